// The main frame's status bar: the inch measure, the layer pane's bounds, the progress bar over
// the message pane, the icon panes with their tips, and menu prompts kept out while the selection
// tool shows its own.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/services/designoptions.h"
#include "commands/cmdselect.h"

#include <cmath>
#include <string>

namespace
{

// Starts the application with its main frame for each test. The options are set to the factory
// ones before and after, since a test may switch the unit to inches.
class StatusBarTest : public ShellAppTest
{
protected:
    CMainFrame* main = NULL;

    void SetUp() override
    {
        ShellAppTest::SetUp();
        // The document class has to be known before startApp() runs.
        makeApp()->docClass = RUNTIME_CLASS(CZuvoDoc);
        optCommitDialog(optGetFactoryOptions());
        main = startApp();
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        optCommitDialog(optGetFactoryOptions());
        ShellAppTest::TearDown();
    }
    CDudStatusBar& bar() { return main->m_wndStatusBar; }
    // The text is copied into the string before the temporary holding it goes away.
    std::string pane(UINT id) { return (LPCSTR)bar().GetPaneTextById(id); }
};

TEST_F(StatusBarTest, InchMeasuresAndTheLayersBounds)
{
    // Changes a copy and commits it as a whole, the way the fixture sets the factory options.
    DesignOptions options = *optGetOptions();
    options.inchUnit = 1;
    optCommitDialog(&options);
    // In inches these are 25.4 / 25.4 = 1.00 and 50.8 / 25.4 = 2.00.
    CPointD measure(25.4, 50.8);
    main->SetStatusMeasure(&measure, 0);
    EXPECT_EQ(pane(16781), " dx:1.00, dy:2.00");
    main->SetStatusMeasure(&measure, 2);
    EXPECT_EQ(pane(16781), " angle:25.40") << "kind 2 is never converted";
    main->SetStatusPosition(CPointD(0, 0), CPointD(25.4, -12.7));
    EXPECT_EQ(pane(16783), "  1.00, -0.50");

    // Layers run from 0 to 99; anything outside empties the pane and is held as 100. Layer 5 is
    // set first each time, so the pane has a text to lose.
    for (int layer : {100, -1, 250}) {
        main->SetStatusPercent(5);
        main->SetStatusPercent(layer);
        EXPECT_EQ(pane(16772), "") << layer;
        EXPECT_EQ(bar().GetLayer(), 100);
    }
    main->SetStatusPercent(0);
    EXPECT_EQ(pane(16772), " 0");
}

TEST_F(StatusBarTest, ProgressLiesOverTheMessagePaneUntilDone)
{
    CProgressCtrl& progress = bar().m_progress;
    ASSERT_NE(progress.m_hWnd, nullptr);
    EXPECT_FALSE(progress.IsWindowVisible());
    // The position is the percentage cut down to a whole number, so 0.999 gives 99. Negative and
    // NaN fractions show an empty bar, while 1 and above hide it. The cases run on one bar in this
    // order, so 0.1 after 1.0 also checks that it comes back.
    struct Case {
        double fraction;
        bool shown;
        int position;
    } cases[] = {
        {0.5, true, 50},  {0.999, true, 99}, {-0.3, true, 0}, {std::nan(""), true, 0},
        {0.25, true, 25}, {1.0, false, 0},   {0.1, true, 10}, {HUGE_VAL, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(main->SetStatusProgress(c.fraction), 0);
        EXPECT_EQ(progress.IsWindowVisible() != FALSE, c.shown);
        EXPECT_EQ(progress.GetPos(), c.position);
    }
    // It covers the message pane, and a prompt ends it.
    main->SetStatusProgress(0.4);
    CRect first, shown;
    bar().GetItemRect(0, &first);
    // This rectangle is in screen coordinates and the pane's in client ones, hence the conversion
    // before they are compared.
    progress.GetWindowRect(&shown);
    bar().ScreenToClient(&shown);
    EXPECT_EQ(shown, first);
    main->SetStatusText("Ready");
    EXPECT_FALSE(progress.IsWindowVisible());
    EXPECT_EQ(std::string((LPCSTR)bar().GetPaneText(0)), "Ready");
}

TEST_F(StatusBarTest, IconPanesShowTheirIconAndTip)
{
    for (HICON icon : bar().m_icons)
        EXPECT_NE(icon, nullptr);
    ASSERT_NE(bar().m_pToolTip, nullptr);
    EXPECT_EQ(bar().m_pToolTip->GetToolCount(), 3);
    const char* tips[] = {"Measurement of the running tool", "Pointer position from the design start point",
                          "Current layer"};
    for (int i = 0; i < 3; i++) {
        CString tip;
        // The tips are registered on the bar itself under the numbers 0 to 2.
        bar().m_pToolTip->GetText(tip, &bar(), (UINT_PTR)i);
        EXPECT_EQ(std::string((LPCSTR)tip), tips[i]) << i;
    }
    // The icon is drawn at the pane's top left corner.
    bar().RedrawWindow();
    // RedrawWindow repaints at once with its default flags, so the icon is on screen before the
    // pixels are read.
    CRect pane;
    bar().GetItemRect(bar().CommandToIndex(16773), &pane);
    CClientDC dc(&bar());
    int drawn = 0;
    // Counts the pixels that differ from the button face colour in a 16 by 16 square, cut off
    // where the pane ends.
    for (int y = pane.top; y < pane.top + 16 && y < pane.bottom; y++)
        for (int x = pane.left; x < pane.left + 16 && x < pane.right; x++)
            drawn += dc.GetPixel(x, y) != ::GetSysColor(COLOR_BTNFACE);
    EXPECT_GT(drawn, 10) << "the layer icon";
}

TEST_F(StatusBarTest, MenuPromptsStayOutWhileTheSelectionToolShowsItsOwn)
{
    ASSERT_NE(newDocument(), nullptr);
    CZuvoView* view = main->GetActiveZuvoView();
    ASSERT_NE(view, nullptr);
    CCmd* command = view->GetCurrentCmd();
    ASSERT_NE(command, nullptr);
    // The rest relies on the selection tool being current in a new document.
    ASSERT_TRUE(command->IsKindOf(RUNTIME_CLASS(CCmd3Select)));
    main->SetStatusText("Select objects");
    // The message reports success although the prompt is not taken, so only the pane's text shows
    // the difference.
    EXPECT_EQ(bar().SendMessage(WM_SETTEXT, 0, (LPARAM) "Opens a design"), 1);
    EXPECT_EQ(std::string((LPCSTR)bar().GetPaneText(0)), "Select objects");

    // Without it the prompt is shown.
    view->SetCurrentCmd(NULL);
    bar().SendMessage(WM_SETTEXT, 0, (LPARAM) "Opens a design");
    // Puts the tool back so that the view ends the test with the command it had; the prompt
    // checked next was set while there was none.
    view->SetCurrentCmd(command);
    EXPECT_EQ(std::string((LPCSTR)bar().GetPaneText(0)), "Opens a design");
}

} // namespace
