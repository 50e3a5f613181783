// The measuring tool: the status bar's length and direction while the pointer moves, the unit,
// the angle handed to a stitch bar that has one on the second click, and the feedback it leaves
// behind.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdmeasure.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "interfacetool/tbeffects.h"
#include "interfacetool/tbfill.h"
#include "interfacetool/tbline.h"
#include "interfacetool/tbstitch.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <string>

namespace
{
// A stitch bar without a window that counts how often it was told to show its values.
template <class Bar> class CCountingBar : public Bar
{
public:
    int ShowValues(bool save) override
    {
        shown++;
        savedOnShow = save;
        return 1;
    }
    int shown = 0;
    bool savedOnShow = true;
};

const double kPi = 3.14159265358979323846;
} // namespace

class Measure : public ProgramFramesTest
{
protected:
    CZuvoDoc* doc = NULL;
    CZuvoView* view = NULL;
    CCmd3Measure* cmd = NULL;
    CTBStitch* previousBar = NULL;

    void SetUp() override
    {
        ProgramFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
        ASSERT_NE(doc, nullptr);
        pumpMessages();
        view = doc->GetFirstView();
        previousBar = frame->m_pStitchBar;
        // The measure button of the basic tool box makes the command current.
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_MEASURE);
        cmd = DYNAMIC_DOWNCAST(CCmd3Measure, view->GetCurrentCmd());
        ASSERT_NE(cmd, nullptr);
    }
    void TearDown() override
    {
        if (frame != NULL)
            frame->m_pStitchBar = previousBar;
        if (view != NULL)
            view->DeleteCommands(7);
        ProgramFramesTest::TearDown();
    }
    std::string prompt() { return std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)); }
    std::string measurePane() { return std::string((LPCSTR)frame->m_wndStatusBar.GetPaneTextById(16781)); }
    // A first click at `from`, then the pointer moved by (dx, dy).
    void measure(CPointD from, double dx, double dy)
    {
        EXPECT_EQ(cmd->OnLButtonDown(0, from), 1);
        EXPECT_EQ(cmd->OnMouseMove(0, CPointD(from.x + dx, from.y + dy)), 1);
    }
};

TEST_F(Measure, TheStatusBarShowsLengthAndDirection)
{
    struct Case {
        double dx, dy;
        const char* values; // length and angle as shown
        const char* offset;
    } cases[] = {
        {10, 0, "  10.00/ 0.00", " dx:10.00, dy:0.00"},
        {0, 10, "  10.00/ 90.00", " dx:0.00, dy:10.00"},
        {-10, 0, "  10.00/ 180.00", " dx:-10.00, dy:0.00"},
        {0, -10, "  10.00/ 270.00", " dx:0.00, dy:-10.00"},
        {3, 4, "  5.00/ 53.13", " dx:3.00, dy:4.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        measure(CPointD(50, 50), c.dx, c.dy);
        EXPECT_EQ(prompt(), stringOf(16629) + c.values);
        EXPECT_EQ(measurePane(), c.offset);
        EXPECT_EQ(view->GetViewMode(), 1);
        ASSERT_EQ(view->GetFeedbackList()->GetCount(), 1);
        CPly* line = (CPly*)view->GetFeedbackList()->GetHead();
        EXPECT_EQ(line, cmd->line);
        EXPECT_EQ(line->GetColor(), 247u);
        EXPECT_EQ(line->GetPenStyle(), PS_DOT);
        EXPECT_NEAR(line->GetKnot(1).x, 50 + c.dx, 1e-9);
        EXPECT_NEAR(line->GetKnot(1).y, 50 + c.dy, 1e-9);
        // The second click ends the measurement; the command stays for the next one.
        EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(50 + c.dx, 50 + c.dy)), 1);
        EXPECT_EQ(cmd->line, nullptr);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(view->GetViewMode(), 0);
        EXPECT_EQ(prompt(), stringOf(16630));
        EXPECT_EQ(measurePane(), "");
        EXPECT_EQ(view->GetCurrentCmd(), cmd);
    }
    EXPECT_EQ(cmd->OnMouseMove(0, CPointD(60, 60)), 0) << "not measuring";
}

TEST_F(Measure, LengthsInInches)
{
    DesignOptions saved = *optGetOptions();
    DesignOptions options = saved;
    options.inchUnit = 1;
    optCommitDialog(&options);
    measure(CPointD(20, 20), 25.4, 0);
    EXPECT_EQ(prompt(), stringOf(16629) + "  1.00/ 0.00");
    optCommitDialog(&saved);
}

TEST_F(Measure, TheSecondClickHandsTheRoundedAngleToABarThatTakesIt)
{
    CCountingBar<CTBStitch_Fill_Fill> fill;
    CCountingBar<CTBStitch_Special_Cross> cross;
    CCountingBar<CTBStitch_Fill_Motif> motif; // an angle, but not a type that takes the measured one
    CCountingBar<CTBStitch_Line_Walk> line;
    struct Case {
        CTBStitch* bar;
        int* angle; // null: the bar has none
        bool takes;
    } cases[] = {
        {&fill, &fill.Values.Angle, true},
        {&cross, &cross.Values.Angle, true},
        {&motif, &motif.Values.Angle, false},
        {&line, NULL, false},
    };
    const double degrees = 29.6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar->GetTypeId());
        frame->m_pStitchBar = c.bar;
        if (c.angle != NULL)
            *c.angle = 7;
        measure(CPointD(50, 50), 0, 10);
        cmd->OnLButtonDown(
            0, CPointD(50 + 10 * std::cos(degrees * kPi / 180), 50 + 10 * std::sin(degrees * kPi / 180)));
        if (c.angle != NULL) {
            EXPECT_EQ(*c.angle, c.takes ? 30 : 7);
        }
    }
    EXPECT_EQ(fill.shown, 1);
    EXPECT_FALSE(fill.savedOnShow);
    EXPECT_EQ(motif.shown, 1) << "a bar that keeps its values is refreshed as well";
    EXPECT_EQ(line.shown, 1);

    // A second click at the first point hands over angle 0.
    frame->m_pStitchBar = &fill;
    measure(CPointD(50, 50), 10, 10);
    cmd->OnLButtonDown(0, CPointD(50, 50));
    EXPECT_EQ(fill.Values.Angle, 0);
    frame->m_pStitchBar = previousBar;
}

TEST_F(Measure, DeletingTheCommandWhileMeasuringRemovesItsFeedback)
{
    measure(CPointD(50, 50), 5, 5);
    ASSERT_FALSE(view->GetFeedbackList()->IsEmpty());
    view->DeleteCommands(7);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(prompt(), stringOf(16630));
}
