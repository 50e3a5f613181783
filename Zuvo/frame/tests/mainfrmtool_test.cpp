// The main frame's tool commands with the program's application object: tool commands from the
// bars reaching the active view (whose window is watched for message 1236), the pressed buttons,
// the busy flag, the colour bar's changes, held-button variants, the stitch drop-down and the
// enabled state of the tool commands.
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/shell_fixture.h"
#include "platform/tests/modal_answer.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/cmd.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "commands/cmdplycurve.h"
#include "commands/cmdselect.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/plygon.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"
#include "interfacetool/tbstitchpopup.h"
#include "letteringtool/typingtool.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

// What a test command heard from the view and the frame; it outlives the command, which the view
// may delete when a tool replaces it.
struct Heard {
    std::vector<UINT> commands;
    int toolChanges = 0;
    bool deleted = false;
};

class CHeardCmd : public CCmd3
{
public:
    CHeardCmd(CZuvoView* owner, Heard* heard) : CCmd3(owner), m_heard(heard) {}
    ~CHeardCmd() override { m_heard->deleted = true; }
    void OnCommand(LONG_PTR, UINT id) override { m_heard->commands.push_back(id); }
    void OnToolChanged() override { m_heard->toolChanges++; }
    Heard* m_heard;
};

// The tool commands (sender, id) the view's window receives.
std::vector<std::pair<WPARAM, LPARAM>> viewToolCommands;
WNDPROC viewProc = NULL;

LRESULT CALLBACK watchView(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgToolCommand)
        viewToolCommands.push_back({wParam, lParam});
    return CallWindowProcA(viewProc, window, message, wParam, lParam);
}

std::vector<LPARAM> viewIds()
{
    std::vector<LPARAM> ids;
    for (const auto& c : viewToolCommands)
        ids.push_back(c.second);
    return ids;
}

// What the frame's update handler decides for a command on a bar (null: a menu): 1 enabled,
// 0 disabled, -1 left to the class library.
int updateState(CMainFrame* main, UINT id, CWnd* bar = NULL)
{
    struct Probe : CCmdUI {
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    } probe;
    probe.m_nID = id;
    probe.m_pOther = bar;
    main->OnUpdateToolCommand(&probe);
    EXPECT_EQ(probe.enabled == -1, probe.m_bContinueRouting == TRUE) << id;
    return probe.enabled;
}

bool pressed(CToolBar* bar, UINT id)
{
    return bar->GetToolBarCtrl().IsButtonPressed((int)id) != 0;
}

} // namespace

class ToolCommandTest : public ShellAppTest
{
protected:
    CMainFrame* main = NULL;
    CZuvoDoc* doc = NULL;
    CZuvoView* view = NULL;
    Heard heard;

    // The program with one design window whose view is watched and runs a test command.
    void startDesign()
    {
        main = startApp();
        ASSERT_NE(main, nullptr);
        doc = newDocument();
        ASSERT_NE(doc, nullptr);
        view = main->GetActiveZuvoView();
        ASSERT_NE(view, nullptr);
        viewToolCommands.clear();
        viewProc = (WNDPROC)SetWindowLongPtrA(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)watchView);
        view->SetCurrentCmd(new CHeardCmd(view, &heard));
    }
    void TearDown() override
    {
        if (view != NULL && ::IsWindow(view->m_hWnd))
            SetWindowLongPtrA(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)viewProc);
        ShellAppTest::TearDown();
    }
    LRESULT send(UINT message, CWnd* bar, LPARAM value)
    {
        return main->SendMessage(message, (WPARAM)bar, value);
    }
};

TEST_F(ToolCommandTest, ToggleCommandReachesTheViewAndReturnsToTheSelectionTool)
{
    startDesign();
    // Tool box C carries a toggle in place of its first button, shown pressed: showing the
    // background image, which leaves the view's command in place.
    CTBox* box = &main->m_wndToolBoxC;
    box->GetToolBarCtrl().SetCmdID(box->CommandToIndex(ID_TOOL_STITCH_OBJECT), ID_TOOL_SHOW_BACKGROUND_IMAGE);
    box->GetToolBarCtrl().PressButton(ID_TOOL_SHOW_BACKGROUND_IMAGE, TRUE);

    send(kMsgToolCommand, box, ID_TOOL_SHOW_BACKGROUND_IMAGE);

    ASSERT_EQ(viewIds(), (std::vector<LPARAM>{ID_TOOL_SHOW_BACKGROUND_IMAGE, ID_TOOL_SELECT}));
    EXPECT_EQ(viewToolCommands[0].first, (WPARAM)box);
    EXPECT_EQ(viewToolCommands[1].first, (WPARAM)&main->m_wndToolBoxA);
    EXPECT_FALSE(pressed(box, ID_TOOL_SHOW_BACKGROUND_IMAGE)) << "a toggle is not the current tool";
    EXPECT_TRUE(pressed(&main->m_wndToolBoxA, ID_TOOL_SELECT));
    EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_SELECT);
    // The toggle told the command; the selection tool then took its place.
    EXPECT_TRUE(heard.deleted);
    EXPECT_EQ(heard.toolChanges, 1);
    EXPECT_NE(DYNAMIC_DOWNCAST(CCmd3Select, view->GetCurrentCmd()), nullptr);
}

TEST_F(ToolCommandTest, ToolFromToolBoxIsPressedAndForwarded)
{
    startDesign();
    CTBox* box = &main->m_wndToolBoxA;
    box->GetToolBarCtrl().PressButton(ID_TOOL_SELECT, TRUE);

    send(kMsgToolCommand, box, ID_TOOL_LETTERING);

    EXPECT_EQ(viewIds(), std::vector<LPARAM>{ID_TOOL_LETTERING});
    EXPECT_TRUE(pressed(box, ID_TOOL_LETTERING));
    EXPECT_FALSE(pressed(box, ID_TOOL_SELECT));
    EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_LETTERING);
    ASSERT_NE(main->m_pOptionBar, nullptr);
    EXPECT_TRUE(main->m_pOptionBar->IsKindOf(RUNTIME_CLASS(COptBarFont)))
        << "the lettering tool's option bar";
    // The view made the lettering tool in place of the command.
    EXPECT_TRUE(heard.deleted);
    EXPECT_NE(DYNAMIC_DOWNCAST(CCmd3Typing, view->GetCurrentCmd()), nullptr);

    // A tool picked on the variants popup is forwarded without telling the command.
    heard.toolChanges = 0;
    main->SendMessage(kMsgShowVariants, (WPARAM)box, box->CommandToIndex(ID_TOOL_POLYLINE));
    ASSERT_NE(main->m_pVariantsPopup, nullptr);
    send(kMsgToolCommand, main->m_pVariantsPopup, ID_TOOL_CURVE);
    EXPECT_EQ(viewIds().back(), ID_TOOL_CURVE);
    EXPECT_EQ(heard.toolChanges, 0);
}

TEST_F(ToolCommandTest, StandardCommandsReturnToTheSelectionToolButPasteDoesNothing)
{
    startDesign();
    CTBox* box = &main->m_wndToolBoxA;
    for (int id : {57600, 57601, 57603, 57607, 57634, 57635, 57643, 57644}) {
        SCOPED_TRACE(id);
        send(kMsgToolCommand, box, ID_TOOL_LETTERING);
        viewToolCommands.clear();
        send(kMsgToolCommand, &main->m_wndMainToolBox, id);
        EXPECT_EQ(viewIds(), std::vector<LPARAM>{ID_TOOL_SELECT});
        EXPECT_TRUE(pressed(box, ID_TOOL_SELECT));
        EXPECT_FALSE(pressed(box, ID_TOOL_LETTERING));
        EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_SELECT);
    }

    send(kMsgToolCommand, box, ID_TOOL_LETTERING);
    viewToolCommands.clear();
    send(kMsgToolCommand, &main->m_wndMainToolBox, 57637);
    EXPECT_TRUE(viewToolCommands.empty());
    EXPECT_TRUE(pressed(box, ID_TOOL_LETTERING));
    EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_LETTERING);
}

TEST_F(ToolCommandTest, AdjacentStitchObjectAndBackgroundFadeReachTheView)
{
    startDesign();
    CStitch* first = makeStitch({0, 0, 5, 0, 5, 5}, doc->GetCurrentLayer());
    doc->AddStitchObject(first);
    send(kMsgToolCommand, &main->m_wndToolBoxB, ID_TOOL_NEXT_STITCH_OBJECT);
    EXPECT_TRUE(first->IsSelected());

    const uint8_t entry[3] = {200, 100, 0};
    ASSERT_EQ(doc->SetBackImageFromBitmap(dibCreate8Bit(2, 2, entry, 1, 0)), 1);
    view->SetFadeFactor(0.5f);
    send(kMsgToolCommand, &main->m_wndToolBoxB, ID_BACKGROUND_FADE_DARKER);
    EXPECT_NEAR(view->GetFadeFactor(), 0.4378125f, 1e-6);
}

TEST_F(ToolCommandTest, CommandsTheFrameKeepsFromTheView)
{
    startDesign();
    CTBox* box = &main->m_wndToolBoxA;
    int last = main->m_nLastToolCommand;
    // Ignored ids, the frame's own commands and the colour bar's buttons (the settings sheet of
    // ID_TOOL_STITCH_SETTINGS is shown by the settings sheet's tests).
    for (int id : {0, ID_NO_ACTION_BAR_COMMAND, 754, 755, ID_NO_ACTION_ACCELERATOR, ID_TOOL_STITCH_BROWSER,
                   57664, 17530, ID_TOOL_NEXT_STITCH_OBJECT, ID_BACKGROUND_FADE_DARKER}) {
        SCOPED_TRACE(id);
        send(kMsgToolCommand, box, id);
        EXPECT_TRUE(viewToolCommands.empty());
        EXPECT_EQ(main->m_nLastToolCommand, last);
    }
    EXPECT_EQ(heard.toolChanges, 0);

    // While the frame is busy a tool is taken (pressed, last tool) but goes no further, not even
    // back to the selection tool after a toggle.
    main->m_bBusy = 1;
    send(kMsgToolCommand, box, ID_TOOL_LETTERING);
    EXPECT_TRUE(pressed(box, ID_TOOL_LETTERING));
    EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_LETTERING);
    send(kMsgToolCommand, box, ID_TOOL_MIRROR_HORIZONTALLY);
    EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_MIRROR_HORIZONTALLY);
    EXPECT_TRUE(viewToolCommands.empty());
    EXPECT_EQ(heard.toolChanges, 0);
    main->m_bBusy = 0;

    // ID_TOOL_FIRST and ID_PLAY_WINDOW go to the view, and nothing else happens.
    send(kMsgToolCommand, &main->m_wndMainToolBox, ID_TOOL_FIRST);
    EXPECT_EQ(viewIds(), std::vector<LPARAM>{ID_TOOL_FIRST});
    EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_MIRROR_HORIZONTALLY);
    EXPECT_EQ(heard.toolChanges, 0);
}

namespace
{
std::vector<UINT> beepsHeard;
void hearBeep(UINT type)
{
    beepsHeard.push_back(type);
}
} // namespace

TEST_F(ToolCommandTest, StatisticsOpenForTheActiveDesignAndAnEmptyOneBeeps)
{
    startDesign();
    beepsHeard.clear();
    AppBeepListener previous = appSetBeepListener(hearBeep);
    std::string seenDialog;
    ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &seenDialog));
    send(kMsgToolCommand, &main->m_wndMainToolBox, ID_TOOL_STITCH_STATISTICS);
    EXPECT_EQ(beepsHeard, std::vector<UINT>{0xFFFFFFFF});
    EXPECT_EQ(seenDialog, "");

    double points[] = {0, 0, 5, 5, 9, 2};
    doc->AddStitchObject(new CStitch(points, 3));
    send(kMsgToolCommand, &main->m_wndMainToolBox, ID_TOOL_STITCH_STATISTICS);
    appSetBeepListener(previous);
    EXPECT_EQ(seenDialog, "Stitch Statistics");
    EXPECT_EQ(beepsHeard.size(), 1u);
    EXPECT_TRUE(viewToolCommands.empty()) << "the statistics are the frame's";
}

TEST_F(ToolCommandTest, LayerControlAndColourButtonsAreTheViewsOwn)
{
    startDesign();
    int last = main->m_nLastToolCommand;
    // The layer control reaches the view as its own tool command: it opens the layer window, and
    // when that closes the selection tool comes back.
    std::string seenDialog;
    {
        ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &seenDialog));
        send(kMsgToolCommand, &main->m_wndMainToolBox, ID_TOOL_LAYERS);
    }
    EXPECT_EQ(seenDialog, "Layers");
    EXPECT_EQ(viewIds(), (std::vector<LPARAM>{ID_TOOL_LAYERS, ID_TOOL_SELECT}));
    EXPECT_EQ(main->m_nLastToolCommand, last);

    // The colour bar's first button edits the current colour in the colour dialog.
    viewToolCommands.clear();
    main->m_wndColorBar.SetCurrentColor(RGB(1, 2, 3));
    seenDialog.clear();
    {
        ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &seenDialog));
        send(kMsgToolCommand, &main->m_wndColorBar, ID_TOOL_EDIT_COLOR);
    }
    EXPECT_EQ(seenDialog, "Edit Color");
    EXPECT_TRUE(viewToolCommands.empty());
    EXPECT_EQ(main->m_nLastToolCommand, last);
    COLORREF colour = 0;
    main->m_wndColorBar.GetCurrentColor(&colour);
    EXPECT_EQ(colour, RGB(1, 2, 3)) << "a cancelled dialog leaves the colour";
}

TEST_F(ToolCommandTest, ReturnToSelectionToolSendsItFromToolBoxA)
{
    startDesign();
    send(kMsgToolCommand, &main->m_wndToolBoxA, ID_TOOL_LETTERING);
    viewToolCommands.clear();

    main->SendMessage(kMsgDefaultTool);

    ASSERT_EQ(viewToolCommands.size(), 1u);
    EXPECT_EQ(viewToolCommands[0], std::make_pair((WPARAM)&main->m_wndToolBoxA, (LPARAM)ID_TOOL_SELECT));
    EXPECT_TRUE(pressed(&main->m_wndToolBoxA, ID_TOOL_SELECT));
    EXPECT_EQ(main->m_nLastToolCommand, ID_TOOL_SELECT);
}

TEST_F(ToolCommandTest, ColourBarChangesSetTheSwatch)
{
    main = startApp();
    ASSERT_NE(main, nullptr);
    // Without a design window nothing changes.
    main->SetStatusColor(RGB(9, 9, 9));
    main->SendMessage(kMsgColorBarChanged, 4, RGB(1, 1, 1));
    EXPECT_EQ(main->m_wndStatusBar.GetSwatchColor(), RGB(9, 9, 9));

    doc = newDocument();
    view = main->GetActiveZuvoView();
    ASSERT_NE(view, nullptr);
    view->SetCurrentCmd(new CHeardCmd(view, &heard));
    main->m_wndColorBar.SetCurrentColor(RGB(10, 20, 30));

    struct Case {
        int kind;
        LPARAM value;
        COLORREF swatch;
        int viewColour;
        size_t told; // 1227 heard by the current command so far
    };
    const Case cases[] = {
        {1, 0, RGB(10, 20, 30), 0, 0},
        {2, 5, 0, 5, 1},
        {2, 5, 0, 5, 1},              // the same slot again: the command is not told
        {2, 40, 0, 31, 2},            // slot 32 and above name no thread colour
        {2, -1, RGB(9, 9, 9), 31, 2}, // no slot: nothing changes
        // The bar takes the colour into its current slot (0) and names that slot as the current one.
        {3, RGB(40, 50, 60), RGB(40, 50, 60), 0, 3},
        {4, RGB(70, 80, 90), RGB(70, 80, 90), 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.value);
        main->SetStatusColor(RGB(9, 9, 9));
        main->SendMessage(kMsgColorBarChanged, (WPARAM)c.kind, c.value);
        EXPECT_EQ(main->m_wndStatusBar.GetSwatchColor(), c.swatch);
        EXPECT_EQ(view->GetCurrentColor(), c.viewColour);
        EXPECT_EQ(heard.commands.size(), c.told);
    }
    for (UINT id : heard.commands)
        EXPECT_EQ(id, 1227u);
    COLORREF current = 0;
    main->m_wndColorBar.GetCurrentColor(&current);
    EXPECT_EQ(current, RGB(40, 50, 60)) << "kind 3 sets the bar's colour, kind 4 does not";
}

TEST_F(ToolCommandTest, VariantPickedReplacesTheButtonInItsSet)
{
    startDesign();
    CTBox* box = &main->m_wndToolBoxA;
    int index = box->CommandToIndex(ID_TOOL_POLYLINE);
    ASSERT_EQ(index, 3);
    main->SendMessage(kMsgShowVariants, (WPARAM)box, index);
    CDudTBar* popup = main->m_pVariantsPopup;
    ASSERT_NE(popup, nullptr);
    popup->GetToolBarCtrl().SetCmdID(0, ID_TOOL_CURVE);

    main->SendMessage(kMsgToolVariantChosen, (WPARAM)popup, 0);

    EXPECT_EQ(box->GetItemID(index), 17025u);
    EXPECT_EQ(main->FindToolBoxSet(106)->m_pIds[1], ID_TOOL_CURVE);
    EXPECT_TRUE(pressed(box, ID_TOOL_CURVE));
    EXPECT_EQ(heard.toolChanges, 1);
    EXPECT_TRUE(viewToolCommands.empty()) << "the pick itself is no tool command";

    // No pick, and a pick for a bar that has gone since, change nothing.
    main->SendMessage(kMsgToolVariantChosen, (WPARAM)popup, -1);
    send(kMsgToolCommand, box, ID_TOOL_ZOOM); // the zoom tool's option bar
    // The zoom tool replaced every command of the view: the next tool goes to a new one.
    ASSERT_TRUE(heard.deleted);
    view->SetCurrentCmd(new CHeardCmd(view, &heard));
    ASSERT_NE(main->m_pOptionBar, nullptr);
    main->SendMessage(kMsgShowVariants, (WPARAM)main->m_pOptionBar, 0);
    send(kMsgToolCommand, box, ID_TOOL_LETTERING); // replaces the option bar and makes the lettering tool
    EXPECT_EQ(heard.toolChanges, 1) << "only the pick told the command";
    view->DeleteCommands(7);
    heard = Heard();
    view->SetCurrentCmd(new CHeardCmd(view, &heard));
    popup = main->m_pVariantsPopup;
    main->SendMessage(kMsgToolVariantChosen, (WPARAM)popup, 0);
    EXPECT_EQ(box->GetItemID(index), 17025u);
    EXPECT_EQ(heard.toolChanges, 0) << "a pick for a bar that has gone tells no command";
}

TEST_F(ToolCommandTest, VariantPickedOnTheStitchOptionBarReplacesItInTheStitchTypesSet)
{
    startDesign();
    // Making stitches shows the option buttons of the current stitch type (fill). A selected
    // closed outline gets its fill command (without one the frame returns to its default tool);
    // the listening command takes its place afterwards.
    const double square[] = {10, 10, 30, 10, 30, 30, 10, 30};
    CPlygon* outline = new CPlygon(square, 4);
    outline->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(outline);
    outline->SetSelected(TRUE);
    doc->RebuildSelection();
    send(kMsgToolCommand, &main->m_wndToolBoxC, ID_TOOL_CREATE_STITCHES);
    view->DeleteCommands(7);
    view->SetCurrentCmd(new CHeardCmd(view, &heard));
    COptBar* options = main->m_pOptionBar;
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->m_nKind, 3);
    ASSERT_EQ(options->GetItemID(1), 17202u);
    main->SendMessage(kMsgShowVariants, (WPARAM)options, 1);
    main->m_pVariantsPopup->GetToolBarCtrl().SetCmdID(0, ID_OPTION_TIE_OFF_ALWAYS);
    heard.toolChanges = 0;

    main->SendMessage(kMsgToolVariantChosen, (WPARAM)main->m_pVariantsPopup, 0);

    EXPECT_EQ(main->m_pOptionBar, options);
    EXPECT_EQ(options->GetItemID(1), 17203u);
    EXPECT_EQ(main->FindStitchOptionSet(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL)->m_pIds[1],
              ID_OPTION_TIE_OFF_ALWAYS);
    EXPECT_EQ(main->FindStitchOptionSet(ID_STITCH_GROUP_FILL, ID_STITCH_PATTERN_FILL)->m_pIds[1],
              ID_OPTION_TIE_OFF_AT_TRIM)
        << "other types keep theirs";
    EXPECT_EQ(heard.toolChanges, 1);
}

TEST_F(ToolCommandTest, DropDownPickReplacesTheStitchBarOnlyForAnotherPair)
{
    startDesign();
    CTBStitch* first = main->GetStitchToolBar();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetTypeId(), ID_STITCH_TATAMI_FILL);
    auto pick = [&](int button, int index) {
        main->SendMessage(kMsgStitchDrop, (WPARAM)main->GetStitchToolBar(), button);
        main->SendMessage(kMsgStitchDropPick, (WPARAM)main->m_pStitchDrop, index);
    };

    pick(1, 0); // the current type
    EXPECT_EQ(main->GetStitchToolBar(), first);
    pick(0, 0); // the current group with its last type
    EXPECT_EQ(main->GetStitchToolBar(), first);

    pick(1, 1);
    ASSERT_NE(main->GetStitchToolBar(), first);
    EXPECT_EQ(main->GetStitchToolBar()->GetTypeId(), ID_STITCH_FILL_BLEEDS);

    // Indexes outside the tables, or no pick, leave the bar and the remembered types alone.
    CTBStitch* second = main->GetStitchToolBar();
    for (auto [button, index] : {std::pair{1, 7}, {1, 20}, {0, 5}, {0, 99}, {1, -1}}) {
        SCOPED_TRACE(testing::Message() << button << " " << index);
        pick(button, index);
        EXPECT_EQ(main->GetStitchToolBar(), second);
    }

    // A group comes back with the type last picked in it.
    pick(0, 2);
    EXPECT_EQ(main->GetStitchToolBar()->GetTypeId(), ID_STITCH_WALK);
    pick(0, 0);
    EXPECT_EQ(main->GetStitchToolBar()->GetTypeId(), ID_STITCH_FILL_BLEEDS);
    EXPECT_EQ(heard.deleted, false) << "the current command stays";
}

TEST_F(ToolCommandTest, EnabledStatesWithoutDesignWindow)
{
    main = startApp();
    ASSERT_NE(main, nullptr);
    CWnd* boxA = &main->m_wndToolBoxA;
    main->SendMessage(kMsgShowVariants, (WPARAM)boxA, 3);
    CWnd* popup = main->m_pVariantsPopup;
    struct Case {
        UINT id;
        CWnd* bar;
        int state;
    };
    const Case cases[] = {
        {ID_TOOL_POLYLINE, boxA, 0},        {ID_TOOL_ARC, boxA, 0},
        {ID_TOOL_CIRCLE, boxA, 0},          {ID_TOOL_SQUARE, boxA, 0},
        {ID_TOOL_POLYLINE, popup, 1},       {ID_TOOL_SQUARE, popup, 1},
        {ID_TOOL_LETTERING, boxA, -1},      {ID_TOOL_POLYLINE, NULL, -1},
        {ID_TOOL_STITCH_BROWSER, NULL, -1}, {2474, NULL, 1},
        {ID_TOOL_STITCH_SETTINGS, NULL, 1}, {2496, NULL, 1},
        {ID_TOOL_DISABLED, NULL, 0},        {ID_TOOL_CREATE_STITCHES, boxA, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateState(main, c.id, c.bar), c.state) << c.id;
}

TEST_F(ToolCommandTest, EnabledStatesFollowTheDocument)
{
    startDesign();
    struct Case {
        UINT id;
        int empty;    // a design without objects
        int stitches; // with a stitch object
        int outlines; // with an outline too
        int contour;  // with the contour type current (outlines, no background image)
    };
    const Case cases[] = {
        {ID_TOOL_STITCH_BROWSER, 0, 1, 1, 1},      {2499, 0, 1, 1, 1},
        {ID_TOOL_STITCH_STATISTICS, 0, 1, 1, 1},   {ID_COLORBAR_DISABLED, 0, 0, 0, 0},
        {ID_TOOL_SELECT, 0, -1, -1, -1},           {ID_TOOL_STITCH_OBJECT, 0, -1, -1, -1},
        {ID_TOOL_MIRROR_HORIZONTALLY, 0, 1, 1, 1}, {ID_TOOL_CREATE_STITCHES, 0, 0, 1, 0},
        {ID_TOOL_POLYLINE, -1, -1, -1, -1},
    };
    auto check = [&](int Case::*column) {
        for (const Case& c : cases)
            EXPECT_EQ(updateState(main, c.id, &main->m_wndToolBoxA), c.*column) << c.id;
    };
    check(&Case::empty);
    doc->AddStitchObject(makeStitch({0, 0, 10, 10}));
    check(&Case::stitches);
    CElePoint* outline = new CElePoint(CPointD(5, 5));
    doc->AddElement(outline);
    check(&Case::outlines);

    // The contour type makes stitches from the background image.
    CTBStitch* fill = main->m_pStitchBar;
    CTBStitch* contour = CreateStitchToolBarByCmdId(ID_STITCH_GROUP_SPECIAL, ID_STITCH_CONTOUR);
    ASSERT_NE(contour, nullptr);
    main->m_pStitchBar = contour;
    check(&Case::contour);
    uint8_t rgb[3 * 2] = {10, 20, 30, 40, 50, 60};
    HBITMAP bitmap = dibCreate8Bit(4, 4, rgb, 2, 1);
    ASSERT_EQ(doc->SetBackImageFromBitmap(bitmap), 1);
    EXPECT_EQ(updateState(main, ID_TOOL_CREATE_STITCHES), 1);
    main->m_pStitchBar = fill;
    delete contour;

    // While making stitches, a selection marked 0x20 or 0x40 rules out some stitch groups.
    main->m_nLastToolCommand = ID_TOOL_CREATE_STITCHES;
    outline->SetSelected(TRUE);
    doc->RebuildSelection();
    CEleGroup* selection = doc->GetSelection();
    ASSERT_NE(selection, nullptr);
    WORD flags = selection->GetFlags();
    selection->SetFlags(flags | 0x20);
    for (UINT id : {17420u, 17427u, 17433u, 17440u, 17454u})
        EXPECT_EQ(updateState(main, id), 0) << id;
    EXPECT_EQ(updateState(main, ID_STITCH_LETTERING_FILL), -1);
    selection->SetFlags(flags | 0x40);
    for (UINT id : {17420u, 17441u, 17448u, 17453u, 17454u})
        EXPECT_EQ(updateState(main, id), 0) << id;
    EXPECT_EQ(updateState(main, ID_STITCH_LETTERING_RADIAL), -1);
    main->m_nLastToolCommand = ID_TOOL_SELECT;
    EXPECT_EQ(updateState(main, ID_STITCH_LETTERING_FILL), -1);
}

TEST_F(ToolCommandTest, ActualSizeTogglesWithTheZoomItLeft)
{
    startDesign();
    CViewMapping* mapping = view->GetMapping();
    auto centre = [&]() {
        CRect client;
        view->GetClientRect(&client);
        CPoint scroll = view->GetDeviceScrollPosition();
        return mapping->DeviceToDesign(client.Width() / 2 + scroll.x, client.Height() / 2 + scroll.y);
    };
    auto actualSize = [&]() { main->SendMessage(WM_COMMAND, ID_ACTUAL_SIZE, 0); };

    // At 100 % with nothing remembered nothing happens.
    mapping->SetZoom(1.0);
    view->SendMessage(WM_SIZE, 0, 0);
    main->m_wndMainToolBox.m_nZoomValue = -1;
    actualSize();
    EXPECT_NEAR(mapping->GetZoom(), 1.0, 1e-9);
    EXPECT_EQ(main->m_wndMainToolBox.m_nZoomValue, -1);

    double w = 0, h = 0;
    view->GetDesignSize(&w, &h);
    const CPointD looked(w / 3, h / 3);
    mapping->ZoomAt(3.0, looked);
    view->SendMessage(WM_SIZE, 0, 0);
    CPointD before = centre();
    actualSize();
    EXPECT_NEAR(mapping->GetZoom(), 1.0, 1e-9);
    EXPECT_EQ(main->m_wndMainToolBox.m_nZoomValue, 100);
    char zoomText[32] = "";
    main->m_wndMainToolBox.m_zoomBox.GetWindowText(zoomText, sizeof zoomText);
    EXPECT_STREQ(zoomText, "100%");
    // The zoom tool was a throwaway: the slots are as they were.
    EXPECT_EQ(view->GetTempTool(), nullptr);
    EXPECT_FALSE(heard.deleted);

    // Back to the zoom and the point it left; a second toggle goes to 100 % again.
    actualSize();
    EXPECT_NEAR(mapping->GetZoom(), 3.0, 1e-9);
    CPointD after = centre();
    EXPECT_NEAR(after.x, before.x, 0.5);
    EXPECT_NEAR(after.y, before.y, 0.5);
    actualSize();
    EXPECT_NEAR(mapping->GetZoom(), 1.0, 1e-9);
}

// Clicks on a bar's button at the centre of its rectangle, as the mouse does: down, then up.
void clickButton(CToolBar* bar, UINT id, bool held = false)
{
    CRect rect;
    bar->GetItemRect(bar->CommandToIndex(id), &rect);
    LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (held)
        bar->SendMessage(WM_TIMER, kHoldTimer, 0);
    bar->SendMessage(WM_LBUTTONUP, 0, at);
}

TEST_F(ToolCommandTest, CurvePickedOnTheVariantsPopupBecomesTheViewsTool)
{
    startDesign();
    CTBox* box = &main->m_wndToolBoxA;
    send(kMsgToolCommand, box, ID_TOOL_SELECT);
    ASSERT_NE(DYNAMIC_DOWNCAST(CCmd3Select, view->GetCurrentCmd()), nullptr);
    int index = box->CommandToIndex(ID_TOOL_POLYLINE);

    // The polyline button held until its variants pop up, then the curve clicked on them.
    clickButton(box, ID_TOOL_POLYLINE, true);
    CDudTBarPopup* popup = main->m_pVariantsPopup;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsWindowVisible());
    clickButton(popup, ID_TOOL_CURVE);

    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_NE(DYNAMIC_DOWNCAST(CCmd3DrawPlyCurve, view->GetCurrentCmd()), nullptr);
    EXPECT_EQ(box->GetItemID(index), 17025u);
    EXPECT_TRUE(pressed(box, ID_TOOL_CURVE));
}

TEST_F(ToolCommandTest, TypeButtonOpensTheStitchPopupAndAPickReplacesTheBar)
{
    startDesign();
    CTBStitch* first = main->GetStitchToolBar();
    ASSERT_NE(first, nullptr);
    clickButton(first, ID_STITCH_TATAMI_FILL);
    CTBStitchPopup* popup = main->m_pStitchDrop;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsWindowVisible());
    EXPECT_EQ(popup->GetCount(), 4);

    clickButton(popup, ID_STITCH_FILL_BLEEDS);
    EXPECT_FALSE(popup->IsWindowVisible());
    ASSERT_NE(main->GetStitchToolBar(), first);
    EXPECT_EQ(main->GetStitchToolBar()->GetTypeId(), ID_STITCH_FILL_BLEEDS);

    // The group popup released on no button (a separator put in for it): the bar, the tool and
    // its option bar stay.
    send(kMsgToolCommand, &main->m_wndToolBoxC, ID_TOOL_CREATE_STITCHES);
    const int lastTool = main->m_nLastToolCommand;
    CTBStitch* second = main->GetStitchToolBar();
    COptBar* options = main->m_pOptionBar;
    ASSERT_NE(options, nullptr);
    clickButton(second, ID_STITCH_GROUP_FILL);
    popup = main->m_pStitchDrop;
    ASSERT_TRUE(popup->IsWindowVisible());
    EXPECT_EQ(popup->GetCount(), 5);
    popup->InsertSeparator(1, 8, 0);
    popup->GetParentFrame()->RecalcLayout();
    CRect gap;
    popup->GetItemRect(1, &gap);
    LPARAM at = MAKELPARAM(gap.CenterPoint().x, gap.CenterPoint().y);
    popup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    popup->SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(main->GetStitchToolBar(), second);
    EXPECT_EQ(main->m_nLastToolCommand, lastTool);
    EXPECT_EQ(main->m_pOptionBar, options);
}

TEST_F(ToolCommandTest, ChangeBarTypeButtonOffersTheThreeWaysOfChanging)
{
    startDesign();
    ASSERT_TRUE(main->ShowChangeStitchBar(0));
    CTBStitch* bar = main->GetStitchToolBar();
    ASSERT_EQ(bar->GetGroupId(), ID_STITCH_GROUP_CHANGE);
    clickButton(bar, (UINT)bar->GetTypeId());
    CTBStitchPopup* popup = main->m_pStitchDrop;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsWindowVisible());
    std::vector<UINT> ids;
    for (int i = 0; i < popup->GetCount(); i++)
        ids.push_back(popup->GetItemID(i));
    EXPECT_EQ(ids,
              (std::vector<UINT>{ID_STITCH_CHANGE_COUNT, ID_STITCH_CHANGE_SIZE, ID_STITCH_CHANGE_FAMILIES}));

    clickButton(popup, ID_STITCH_CHANGE_FAMILIES);
    EXPECT_EQ(main->GetStitchToolBar()->GetTypeId(), ID_STITCH_CHANGE_FAMILIES);
}
