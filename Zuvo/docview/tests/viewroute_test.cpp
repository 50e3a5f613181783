// The design view's command routing: tool-box ids by group, the zoom steps, the display options
// with their menu states, grid, background colour and fade, undo and redo, ids passed on to the
// tool or command, tools refused while outlines are hidden, the view's own popup menu update and
// breaking lettering apart.
#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdzoom.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "interfacetool/toolbox.h"
#include "lettering/fontfill.h"
#include "lettering/tests/lettering_fixture.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"

#include <tuple>
#include <vector>

// A main frame that records the messages the view sends it.
class CRouteTestFrame : public CMDIFrameWnd
{
public:
    // Notes the message before the base class handles it, so the list is in order of arrival even
    // when handling one message sends another. Only the three messages the tests ask about are
    // kept; everything still goes on to the real frame procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgColorBarChanged || message == kMsgToolCommand || message == kMsgDefaultTool)
            m_messages.push_back({message, wParam, lParam});
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
    // The comparison gives 0 or 1, so adding it up counts the entries whose first field is the
    // message; the parameters play no part in the count.
    int count(UINT message) const
    {
        int n = 0;
        for (const auto& m : m_messages)
            n += std::get<0>(m) == message;
        return n;
    }
    // Each entry holds message, wParam and lParam in that order, so the tests read wParam with
    // std::get<1> and lParam with std::get<2>.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> m_messages;
};

// The design view with a colour bar given by the test, recording the keys it is sent.
class CRouteTestView : public CZuvoView
{
    // RUNTIME_CLASS in SetUp needs this macro pair: the document template creates the view by its
    // runtime class, not through a constructor call in the test.
    DECLARE_DYNCREATE(CRouteTestView)
public:
    // Stores a plain pointer and takes no ownership. The tests that pass a bar on the stack set
    // NULL again before the bar goes out of scope.
    void SetColorBar(CWnd* bar) { m_pColorBar = bar; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded ahead of the base class, so keys that the view sends to itself in answer to a
        // command show up as well as keys sent by a test.
        if (message == WM_KEYDOWN)
            m_keys.push_back((UINT)wParam);
        return CZuvoView::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> m_keys;
};
IMPLEMENT_DYNCREATE(CRouteTestView, CZuvoView)

namespace
{
// What the test commands were asked, by the command's tag.
struct CmdLog {
    // The commands hold a pointer to the log, not a copy. Assigning a fresh CmdLog empties the
    // lists but keeps the address, so commands already installed go on writing to the same object.
    std::vector<std::tuple<int, LONG_PTR, UINT>> commands; // tag, value, id
    std::vector<int> finished;
    std::vector<int> deleted;
};

class CRouteCmd : public CCmd4
{
public:
    CRouteCmd(CZuvoView* v, CmdLog* log, int tag, BOOL allows = TRUE)
        : CCmd4(v), m_log(log), m_tag(tag), m_allows(allows)
    {
    }
    // The destructor writes to the log, so the log has to outlive the command. As a member of the
    // fixture it is still there for a command deleted as late as TearDown.
    ~CRouteCmd() override { m_log->deleted.push_back(m_tag); }
    void OnCommand(LONG_PTR value, UINT id) override { m_log->commands.push_back({m_tag, value, id}); }
    short OnFinish() override
    {
        m_log->finished.push_back(m_tag);
        return 1;
    }
    // Gives the same answer for each operation asked about. With FALSE the command stands for one
    // that keeps the selection, which makes the view refuse reflection and breaking lettering
    // apart.
    BOOL AllowsDocOperation(UINT) override { return m_allows; }
    CmdLog* m_log;
    int m_tag;
    BOOL m_allows;
};

// The state an update handler gives a command.
struct StateProbe : CCmdUI {
    // Both values start at -1, so a command whose handler never ran can be told from one that was
    // disabled or unchecked, which gives 0.
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL on) override
    {
        enabled = on ? 1 : 0;
        // The base Enable sets this flag, but it also expects a menu or a control to change, and a
        // probe has neither. The override therefore replaces it and sets the flag itself.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int c) override { checked = c; }
};

// The tags name the slot a command was put in, so the order of entries in the deletion log shows
// the order in which the view emptied its slots.
enum { kTool = 1, kCurrent = 2, kHandle = 3 };
} // namespace

class ViewRouting : public MdiAppTest<CRouteTestFrame>
{
protected:
    CZuvoDoc* doc = NULL;
    CRouteTestView* view = NULL;
    CmdLog log;
    AppBeepListener previousBeep = NULL;

    void SetUp() override
    {
        startApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CRouteTestView));
        doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
        ASSERT_NE(doc, nullptr);
        view = (CRouteTestView*)doc->GetFirstView();
        // Opening the document activates its view, which already sends messages to the frame. They
        // are pumped through and cleared here, so that the counts in a test cover only what the
        // test itself caused.
        pumpMessages();
        frame->m_messages.clear();
        beeps.clear();
        previousBeep = appSetBeepListener(recordBeep);
    }
    void TearDown() override
    {
        // The earlier listener comes back before the application is closed down, so later beeps no
        // longer go to this test's recorder.
        appSetBeepListener(previousBeep);
        MdiAppTest<CRouteTestFrame>::TearDown();
    }
    // A test command in each slot.
    void fillSlots(BOOL allows = TRUE)
    {
        // The slots take over the commands: the view deletes them itself, through DeleteCommands
        // or when a tool replaces them, so no test deletes one.
        view->SetTempTool(new CRouteCmd(view, &log, kTool, allows));
        view->SetCurrentCmd(new CRouteCmd(view, &log, kCurrent, allows));
        view->SetHandleCmd(new CRouteCmd(view, &log, kHandle, allows));
    }
    // A tool box id travels in lParam, a menu command id in wParam. Both helpers use SendMessage,
    // which returns only after the view has handled the message, so results can be checked on the
    // next line.
    void tool(UINT id) { view->SendMessage(kMsgToolCommand, 0, id); }
    void command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    StateProbe state(UINT id)
    {
        StateProbe s;
        s.m_nID = id;
        // Asks the update handlers directly, with no menu involved. The view's routing also offers
        // the id to its document, so commands handled there can be probed the same way.
        view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &s, NULL);
        return s;
    }
    void addStitches() { doc->AddStitchObject(makeStitchAt(0)); }
    static CStitch* makeStitchAt(double x) { return makeStitch({x, 0, x + 5, 0, x + 5, 5}); }
    // A colour bar (without a window) whose current slot holds the colour.
    void giveColourBar(CTBarColor& bar, COLORREF colour)
    {
        ThreadColor colours[1] = {};
        colours[0].rgb = colour;
        bar.SetColors(colours, 1);
        bar.SetCurrentIndex(0);
        // The view now points at the caller's bar, so the caller must give it NULL before the bar
        // is destroyed.
        view->SetColorBar(&bar);
    }
    void giveBackgroundImage()
    {
        // A palette of one colour, RGB(200, 100, 0). The view shows it at entry 32 of its colour
        // table, where the fade test reads it back.
        const uint8_t entry[3] = {200, 100, 0};
        HBITMAP bitmap = dibCreate8Bit(2, 2, entry, 1, 0);
        ASSERT_EQ(doc->SetBackImageFromBitmap(bitmap), 1);
    }
};

// The cases sit mostly on the first and last id of a range and on the ids just outside, for
// example 17009 in the main group and 17010 in none. A group need not be one range:
// kToolGroupOptOthers covers 17060-17063, 17080-17081, 17140-17148 and 17222-17223.
TEST(ViewToolGroups, EachRangeGoesToItsGroup)
{
    const struct {
        UINT id;
        CZuvoView::ToolGroup group;
    } cases[] = {
        {16999, CZuvoView::kToolGroupNone},        {17000, CZuvoView::kToolGroupMain},
        {17009, CZuvoView::kToolGroupMain},        {17010, CZuvoView::kToolGroupNone},
        {17020, CZuvoView::kToolGroupBasic},       {17048, CZuvoView::kToolGroupBasic},
        {17049, CZuvoView::kToolGroupNone},        {17059, CZuvoView::kToolGroupNone},
        {17060, CZuvoView::kToolGroupOptOthers},   {17063, CZuvoView::kToolGroupOptOthers},
        {17064, CZuvoView::kToolGroupNone},        {17080, CZuvoView::kToolGroupOptOthers},
        {17081, CZuvoView::kToolGroupOptOthers},   {17082, CZuvoView::kToolGroupNone},
        {17100, CZuvoView::kToolGroupOptStitch},   {17107, CZuvoView::kToolGroupOptStitch},
        {17108, CZuvoView::kToolGroupNone},        {17120, CZuvoView::kToolGroupOptStitch},
        {17123, CZuvoView::kToolGroupOptStitch},   {17124, CZuvoView::kToolGroupNone},
        {17140, CZuvoView::kToolGroupOptOthers},   {17148, CZuvoView::kToolGroupOptOthers},
        {17149, CZuvoView::kToolGroupNone},        {17160, CZuvoView::kToolGroupImage},
        {17165, CZuvoView::kToolGroupImage},       {17166, CZuvoView::kToolGroupNone},
        {17180, CZuvoView::kToolGroupStitch},      {17189, CZuvoView::kToolGroupStitch},
        {17190, CZuvoView::kToolGroupNone},        {17199, CZuvoView::kToolGroupNone},
        {17200, CZuvoView::kToolGroupCommand},     {17204, CZuvoView::kToolGroupCommand},
        {17205, CZuvoView::kToolGroupNone},        {17221, CZuvoView::kToolGroupNone},
        {17222, CZuvoView::kToolGroupOptOthers},   {17223, CZuvoView::kToolGroupOptOthers},
        {17224, CZuvoView::kToolGroupNone},        {17280, CZuvoView::kToolGroupChar},
        {17293, CZuvoView::kToolGroupChar},        {17294, CZuvoView::kToolGroupNone},
        {17310, CZuvoView::kToolGroupStitchEdit},  {17335, CZuvoView::kToolGroupStitchEdit},
        {17336, CZuvoView::kToolGroupNone},        {17350, CZuvoView::kToolGroupStitchTools},
        {17378, CZuvoView::kToolGroupStitchTools}, {17379, CZuvoView::kToolGroupNone},
        {17389, CZuvoView::kToolGroupNone},        {17390, CZuvoView::kToolGroupGraEdit},
        {17399, CZuvoView::kToolGroupGraEdit},     {17400, CZuvoView::kToolGroupNone},
        {17694, CZuvoView::kToolGroupNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CZuvoView::GetToolGroup(c.id), c.group) << c.id;
}

// The steps are 0.25, 0.5, 0.75 and 1, then whole numbers up to 16, then even numbers up to 64.
// Zooming out skips a step that lies only just below: 3.02 goes to 2 and not 3, and 0.6 to 0.25,
// while 0.65 still stops at 0.5. Zooming in has no such skip, so 63 goes to 64. At the ends the
// value stays, and 0.2, already below the range, is not raised.
TEST(ViewZoomSteps, InAndOut)
{
    const struct {
        double from;
        int in;
        double to;
    } cases[] = {
        {3.4, 1, 4},    {20.5, 1, 22},  {0.3, 1, 0.5},   {0.5, 1, 0.75}, {0.75, 1, 1},
        {15.5, 1, 16},  {16, 1, 18},    {63, 1, 64},     {64, 1, 64},    {0.25, 1, 0.5},
        {0.6, 1, 0.75}, {0.9, 1, 1},    {3.4, 0, 3},     {3.02, 0, 2},   {20.03, 0, 18},
        {0.9, 0, 0.75}, {1, 0, 0.75},   {1.1, 0, 0.75},  {1.5, 0, 1},    {0.6, 0, 0.25},
        {0.65, 0, 0.5}, {0.4, 0, 0.25}, {0.25, 0, 0.25}, {0.2, 0, 0.2},  {64, 0, 62},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CZuvoView::NextZoomStep(c.from, c.in), c.to) << c.from << (c.in ? " in" : " out");
}

TEST_F(ViewRouting, ZoomCommandsStepTheViewWithinItsLimits)
{
    setClientSize(view, 400, 300);
    CViewMapping* mapping = view->GetMapping();
    // The starting zoom lies between two steps: in goes from 3.4 to 4, then out twice goes through
    // 3 to 2.
    mapping->SetZoom(3.4);
    ASSERT_NEAR(mapping->GetZoom(), 3.4, 1e-9);
    command(2472);
    EXPECT_NEAR(mapping->GetZoom(), 4.0, 1e-9);
    command(2473);
    command(2473);
    EXPECT_NEAR(mapping->GetZoom(), 2.0, 1e-9);

    mapping->SetZoom(0.25);
    EXPECT_EQ(state(2473).enabled, 0);
    EXPECT_EQ(state(2472).enabled, 1);
    // MFC asks the update handler again before it routes a WM_COMMAND and drops the command when
    // the handler disables it, so the disabled state checked above also stops the command itself.
    command(2473); // disabled: nothing
    EXPECT_NEAR(mapping->GetZoom(), 0.25, 1e-9);
    mapping->SetZoom(64);
    EXPECT_EQ(state(2472).enabled, 0);
    EXPECT_EQ(state(2473).enabled, 1);
}

TEST_F(ViewRouting, IdsPassedOnToTheToolOrTheCurrentCommand)
{
    fillSlots();
    // The tool first.
    tool(17200);
    tool(17204);
    // The value 7 sent as wParam must arrive as the value argument of OnCommand, with the message
    // number standing in for the id.
    view->SendMessage(kMsgParamCommitted, 7, 0);
    command(2221);
    // The current command only.
    tool(17222);
    command(17232);
    // The view translates this id on the way: the current command receives 17677, as the expected
    // list shows.
    command(17692);
    command(17553);
    command(17120);
    tool(17100);
    tool(17101);
    command(2002);
    // This id ends the current command through OnFinish and not OnCommand. That is why nine ids
    // are sent to the current command but only eight entries with its tag are expected, with one
    // entry in the finished list.
    command(2316);
    const std::vector<std::tuple<int, LONG_PTR, UINT>> expected = {
        {kTool, 0, 17200},    {kTool, 0, 17204},    {kTool, 7, kMsgParamCommitted}, {kTool, 0, 2221},
        {kCurrent, 0, 17222}, {kCurrent, 0, 17232}, {kCurrent, 0, 17677},           {kCurrent, 0, 17553},
        {kCurrent, 0, 17120}, {kCurrent, 0, 17100}, {kCurrent, 0, 17101},           {kCurrent, 0, 2002},
    };
    EXPECT_EQ(log.commands, expected);
    EXPECT_EQ(log.finished, std::vector<int>{kCurrent});

    // Without the tool, the tool's ids reach the current command; without any command they drop.
    view->DeleteCommands(1);
    tool(17201);
    EXPECT_EQ(log.commands.back(), std::make_tuple((int)kCurrent, (LONG_PTR)0, 17201u));
    view->DeleteCommands(7);
    log.commands.clear();
    tool(17202);
    command(17233);
    command(2316);
    EXPECT_TRUE(log.commands.empty());
    // Ids that find no command are dropped quietly; the view does not ask the frame for a default
    // tool on their account.
    EXPECT_TRUE(frame->m_messages.empty());
}

TEST_F(ViewRouting, IdsOutsideTheTablesDoNothing)
{
    fillSlots();
    // Being in a group's range is not enough: 17046 lies in the basic group and 17391 in the
    // outline editing group, yet neither has an action. Each id is tried both as a tool and as a
    // menu command.
    for (UINT id : {17694u, 17046u, 16999u, 17391u, 17010u, 17205u, 17749u}) {
        tool(id);
        command(id);
    }
    EXPECT_TRUE(log.commands.empty());
    // An unknown id must leave the running commands alone, so nothing may be deleted before the id
    // has been recognised.
    EXPECT_TRUE(log.deleted.empty());
    EXPECT_TRUE(beeps.empty());
    EXPECT_TRUE(frame->m_messages.empty());
    EXPECT_NE(view->GetCurrentCmd(), nullptr);
}

TEST_F(ViewRouting, OutlineToolsRefuseWhileOutlinesAreHidden)
{
    // Outline editing, lettering shapes (also from the image tool box) and the menu commands of
    // the same tools.
    const std::pair<bool, UINT> cases[] = {
        {true, 17390},  {true, 17392},  {true, 17393},  {true, 17396},  {true, 17397},
        {true, 17398},  {true, 17280},  {true, 17285},  {true, 17162},  {true, 17165},
        {false, 14095}, {false, 16722}, {false, 16723}, {false, 16724},
    };
    for (const auto& c : cases) {
        // Emptied before the slots are filled, so the deletions counted below belong to this case
        // alone.
        log = CmdLog();
        beeps.clear();
        frame->m_messages.clear();
        fillSlots();
        view->SetDisplayMode(kViewShowStitches);
        c.first ? tool(c.second) : command(c.second);
        // A refused tool still ends what was running. The order is fixed: handle command, then
        // temporary tool, then current command.
        EXPECT_EQ(log.deleted, (std::vector<int>{kHandle, kTool, kCurrent})) << c.second;
        EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF}) << c.second;
        EXPECT_EQ(frame->count(kMsgDefaultTool), 1) << c.second;
        EXPECT_EQ(view->GetCurrentCmd(), nullptr);

        // Display mode 64 counts as outlines hidden.
        beeps.clear();
        // The slots are already empty on this second attempt, and the refusal must still beep. The
        // frame's list is not cleared in between, so only the beep is counted here.
        view->SetDisplayMode(64);
        c.first ? tool(c.second) : command(c.second);
        EXPECT_EQ(beeps.size(), 1u) << c.second;
        view->SetDisplayMode(kViewShowStitches | kViewShowOutlines);
    }
}

TEST_F(ViewRouting, InstallingACommandDeletesTheOldOnesFirst)
{
    // The lambda captures nothing, which keeps it convertible to a plain function pointer, so what
    // it shares with the test has to be static. The log pointer is set again on each run because
    // each fixture has its own log.
    static CmdLog* sharedLog;
    static bool slotsEmptyAtMake;
    sharedLog = &log;
    auto make = [](CZuvoView* v) -> CCmd* {
        // Reads the slots at the moment the new command is made. Were the old commands deleted
        // only afterwards, two generations would exist side by side and this would be false.
        slotsEmptyAtMake =
            v->GetTempTool() == NULL && v->GetCurrentCmd() == NULL && v->GetHandleCmd() == NULL;
        return new CRouteCmd(v, sharedLog, 9);
    };
    fillSlots();
    slotsEmptyAtMake = false;
    EXPECT_TRUE(view->InstallCommand(make, TRUE));
    EXPECT_TRUE(slotsEmptyAtMake);
    EXPECT_EQ(log.deleted, (std::vector<int>{kHandle, kTool, kCurrent}));
    ASSERT_NE(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(((CRouteCmd*)view->GetCurrentCmd())->m_tag, 9);
    EXPECT_TRUE(beeps.empty());

    // Refused with outlines hidden: nothing made.
    view->SetDisplayMode(kViewShowStitches);
    // Reset so that a true value can come only from a call of make. The slots are emptied on
    // refusal too, so a call at that point would set it.
    slotsEmptyAtMake = false;
    EXPECT_FALSE(view->InstallCommand(make, TRUE));
    EXPECT_FALSE(slotsEmptyAtMake);
    // The command with tag 9 from the first installation is gone although no new one took its
    // place: refusing also clears the slots.
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
    // Without the outline requirement the tool installs anyway.
    EXPECT_TRUE(view->InstallCommand(make, FALSE));
    EXPECT_NE(view->GetCurrentCmd(), nullptr);
}

TEST_F(ViewRouting, DisplayOptionsToggleAndExcludeEachOther)
{
    addStitches(); // the stitch options are disabled without stitch objects
    view->SetDisplayOptions(0);
    // Each row starts from the result of the row before. 2435 to 2439 flip the bits 0x02, 0x04,
    // 0x08, 0x10 and 0x20, and 2438 and 2439 exclude each other: from 0x16, command 2439 clears
    // 0x10 as it sets 0x20, giving 0x26.
    const struct {
        UINT id;
        WORD options;
    } steps[] = {
        {2435, 0x02}, {2436, 0x06}, {2437, 0x0E}, {2437, 0x06}, {2438, 0x16},
        {2439, 0x26}, {2439, 0x06}, {2438, 0x16}, {2438, 0x06},
    };
    for (const auto& s : steps) {
        command(s.id);
        EXPECT_EQ(view->GetDisplayOptions(), s.options) << s.id;
    }
    EXPECT_TRUE(frame->m_messages.empty());

    // Styles; 2447 hides outlines and gives the previous style back on its second use.
    const struct {
        UINT id;
        WORD style;
    } styles[] = {{2441, 2}, {2443, 8}, {2446, 64}, {2447, 128}, {2447, 64}, {2440, 256}};
    // A style replaces the one before, it is not combined with it. The first 2447 changes 64 to
    // 128 and remembers the 64; the second brings it back.
    for (const auto& s : styles) {
        command(s.id);
        EXPECT_EQ(view->GetStitchFilter(), s.style) << s.id;
    }

    // 2448 flips the stitches and 2449 the outlines, each independently of the other. Both may be
    // off at once, and the same two commands bring them back.
    view->SetDisplayMode(kViewShowStitches | kViewShowOutlines);
    command(2448);
    EXPECT_EQ(view->GetDisplayMode(), kViewShowOutlines);
    command(2449);
    EXPECT_EQ(view->GetDisplayMode(), 0);
    command(2448);
    command(2449);
    EXPECT_EQ(view->GetDisplayMode(), kViewShowStitches | kViewShowOutlines);

    WORD* layers = doc->GetLayerWords();
    // The image has to be there first: without one, command 2450 is disabled and would be dropped.
    // Its visibility is the kLayerVisible bit of layer word 0, and the other bits of the word must
    // not change.
    giveBackgroundImage();
    WORD before = layers[0];
    command(2450);
    EXPECT_EQ(layers[0], before ^ kLayerVisible);
}

TEST_F(ViewRouting, StyleAndVisibilityChangesStartOverWithTheDefaultTool)
{
    // 2441-2446, 2448 and 2449 delete the commands and ask for the default tool; the others keep
    // the commands.
    addStitches();
    for (UINT id : {2441u, 2446u, 2448u, 2449u}) {
        // Set again on each pass, since 2448 and 2449 themselves hide something, and with the
        // stitches hidden the stitch options are disabled and their commands would not run.
        view->SetDisplayMode(kViewShowStitches | kViewShowOutlines);
        log = CmdLog();
        frame->m_messages.clear();
        fillSlots();
        command(id);
        EXPECT_EQ(log.deleted.size(), 3u) << id;
        EXPECT_EQ(frame->count(kMsgDefaultTool), 1) << id;
    }
    view->SetDisplayMode(kViewShowStitches | kViewShowOutlines);
    for (UINT id : {2435u, 2438u, 2440u, 2447u}) {
        log = CmdLog();
        frame->m_messages.clear();
        fillSlots();
        command(id);
        EXPECT_TRUE(log.deleted.empty()) << id;
        EXPECT_EQ(frame->count(kMsgDefaultTool), 0) << id;
        // These commands survived the option change, so they are removed by hand to let the next
        // pass start with empty slots.
        view->DeleteCommands(7);
    }
}

TEST_F(ViewRouting, DisplayOptionStates)
{
    // 0x12 is 0x02 plus 0x10, so exactly 2435 and 2438 of the option commands show a check mark
    // below; the filter value 16 is the style of 2444.
    view->SetDisplayOptions(0x12);
    view->SetStitchFilter(16);
    view->SetDisplayMode(kViewShowStitches | kViewShowOutlines);
    // Without stitch objects only the visibility switches are enabled.
    EXPECT_EQ(state(2435).enabled, 0);
    EXPECT_EQ(state(2447).enabled, 0);
    EXPECT_EQ(state(2448).enabled, 1);
    EXPECT_EQ(state(2449).enabled, 1);
    EXPECT_EQ(state(2450).enabled, 0); // no background image

    addStitches();
    const struct {
        UINT id;
        int checked;
    } checks[] = {
        {2435, 1}, {2436, 0}, {2437, 0}, {2438, 1}, {2439, 0}, {2440, 0},
        {2441, 0}, {2444, 1}, {2446, 0}, {2447, 0}, {2448, 1}, {2449, 1},
    };
    for (const auto& c : checks) {
        StateProbe s = state(c.id);
        EXPECT_EQ(s.enabled, 1) << c.id;
        EXPECT_EQ(s.checked, c.checked) << c.id;
    }
    // Hidden stitches disable the stitch options.
    view->SetDisplayMode(kViewShowOutlines);
    EXPECT_EQ(state(2435).enabled, 0);
    EXPECT_EQ(state(2448).checked, 0);
    // The switch for the stitches stays enabled while they are hidden, otherwise they could not be
    // shown again.
    EXPECT_EQ(state(2448).enabled, 1);

    giveBackgroundImage();
    doc->GetLayerWords()[0] |= kLayerVisible;
    EXPECT_EQ(state(2450).enabled, 1);
    EXPECT_EQ(state(2450).checked, 1);
}

TEST_F(ViewRouting, GridCommandTogglesTheOption)
{
    int before = 0;
    // The grid setting belongs to the application, not to this document, so its value is kept here
    // and put back at the end to leave other tests unaffected.
    optGetGrid(&before, NULL, NULL, NULL, NULL, NULL, NULL);
    optSetGridVisible(0);
    command(2471);
    // Starting at -1 makes the check fail if the call does not write a value at all.
    int shown = -1;
    optGetGrid(&shown, NULL, NULL, NULL, NULL, NULL, NULL);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(state(2471).checked, 1);
    command(2471);
    optGetGrid(&shown, NULL, NULL, NULL, NULL, NULL, NULL);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(state(2471).checked, 0);
    optSetGridVisible(before);
}

TEST_F(ViewRouting, BackgroundColourFromTheColourBar)
{
    command(2003); // no colour bar: nothing
    // Entry 255 of the view's colour table is the background colour.
    EXPECT_EQ(view->GetColorTable()[255], RGB(255, 255, 255));

    CTBarColor bar;
    giveColourBar(bar, RGB(10, 20, 30));
    command(2003);
    EXPECT_EQ(view->GetColorTable()[255], RGB(10, 20, 30));
    view->SetColorBar(NULL);
}

TEST_F(ViewRouting, BackgroundFadeSteps)
{
    view->SetFadeFactor(0.5f);
    view->StepBackgroundFade(17377); // no background image: nothing
    EXPECT_EQ(view->GetFadeFactor(), 0.5f);
    EXPECT_EQ(state(17376).enabled, 0);

    giveBackgroundImage();
    // A step is a sixteenth of the range from 0.005 to 1, that is 0.995 / 16 = 0.0621875, so 0.5
    // becomes 0.5621875 or 0.4378125. The result is held within the range: 0.99 ends at 1 and 0.05
    // at 0.005.
    const struct {
        float from;
        UINT id;
        float to;
    } cases[] = {
        {0.99f, 17376, 1.0f},   {1.0f, 17376, 1.0f},     {0.5f, 17376, 0.5621875f},
        {0.05f, 17377, 0.005f}, {0.005f, 17377, 0.005f}, {0.5f, 17377, 0.4378125f},
    };
    for (const auto& c : cases) {
        view->SetFadeFactor(c.from);
        view->StepBackgroundFade(c.id);
        EXPECT_NEAR(view->GetFadeFactor(), c.to, 1e-6) << c.from << " " << c.id;
    }
    // The image entries follow the fade toward the background (white).
    view->SetFadeFactor(0.99f);
    view->StepBackgroundFade(17376);
    EXPECT_EQ(view->GetColorTable()[32], RGB(200, 100, 0));
    view->SetFadeFactor(0.05f);
    view->StepBackgroundFade(17377);
    // At a fade of 0.005 almost nothing is left of the image colour. Red is 255 - 55 x 0.005 =
    // 254.7, green 255 - 155 x 0.005 = 254.2 and blue 255 - 255 x 0.005 = 253.7; cutting off the
    // fractions gives 254, 254, 253.
    EXPECT_EQ(view->GetColorTable()[32], RGB(254, 254, 253));

    WORD* layers = doc->GetLayerWords();
    layers[0] |= kLayerVisible;
    EXPECT_EQ(state(17377).enabled, 1);
    // An image alone is not enough for the fade commands; its layer must be visible as well.
    layers[0] &= ~kLayerVisible;
    EXPECT_EQ(state(17377).enabled, 0);
}

TEST_F(ViewRouting, ZoomAndPanToolsReplaceEveryCommand)
{
    setClientSize(view, 400, 300);
    // Panning is installed only when the design does not fit the window. When it fits, the slots
    // are still emptied, so the pan command ends the running commands and puts nothing in their
    // place.
    enum Kind { kNone, kZoom, kPan };
    const struct {
        bool fromToolBox; // else the view's own command
        UINT id;
        bool designFits;
        Kind installed;
    } cases[] = {
        {true, 17021, true, kZoom},  {false, 14092, true, kZoom}, {true, 17022, false, kPan},
        {false, 14093, false, kPan}, {true, 17022, true, kNone},  {false, 14093, true, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.designFits);
        log = CmdLog();
        if (c.designFits) {
            view->OnZoomFit();
        } else {
            view->GetMapping()->SetZoom(4.0);
            view->SendMessage(WM_SIZE, 0, 0);
        }
        fillSlots();
        c.fromToolBox ? tool(c.id) : command(c.id);
        EXPECT_EQ(log.deleted, (std::vector<int>{kHandle, kTool, kCurrent}));
        EXPECT_EQ(view->GetCurrentCmd(), nullptr);
        EXPECT_EQ(view->GetHandleCmd(), nullptr);
        // Zoom and pan go into the temporary slot, not the current one. A dynamic_cast of NULL
        // gives NULL, so the checks below also fail when the slot is empty.
        CCmd* installed = view->GetTempTool();
        switch (c.installed) {
        case kNone:
            EXPECT_EQ(installed, nullptr);
            break;
        case kZoom:
            EXPECT_NE(dynamic_cast<CCmdZoom*>(installed), nullptr);
            break;
        case kPan:
            EXPECT_NE(dynamic_cast<CCmdPan*>(installed), nullptr);
            break;
        }
        view->DeleteCommands(7);
    }
}

TEST_F(ViewRouting, OptionBarZoomCommandsRunOnAThrowawayZoomTool)
{
    setClientSize(view, 400, 300);
    CViewMapping* mapping = view->GetMapping();
    view->OnZoomFit();
    // The fitted zoom depends on the client size, so it is measured here and not written into the
    // table as a number.
    const double fitted = mapping->GetZoom();
    const struct {
        UINT id;
        double to; // from 2.0
    } cases[] = {
        {17140, 3.0}, {17141, 1.0}, {17142, fitted},
        {17143, 2.0}, // nothing selected
        {17144, 2.0}, {17146, 1.0}, {17147, (double)optGetZoomPreset()},
        {17148, 2.0}, // the bar's percentage comes through the main frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        log = CmdLog();
        // Each case starts from 2.0, a step of its own, so one step in gives 3 and one step out
        // gives 1. An expected 2.0 means that the id changes nothing here.
        mapping->SetZoom(2.0);
        view->SendMessage(WM_SIZE, 0, 0);
        view->SetViewMode(0);
        view->SetTempTool(new CRouteCmd(view, &log, kTool));
        view->SetCurrentCmd(new CRouteCmd(view, &log, kCurrent));
        tool(c.id);
        EXPECT_NEAR(mapping->GetZoom(), c.to, 1e-9);
        // The tool and the current command stay and see nothing; the view mode is given back.
        EXPECT_TRUE(log.deleted.empty());
        EXPECT_TRUE(log.commands.empty());
        EXPECT_NE(view->GetTempTool(), nullptr);
        EXPECT_NE(view->GetCurrentCmd(), nullptr);
        EXPECT_EQ(view->GetViewMode(), 0);
        view->DeleteCommands(7);
    }
}

TEST_F(ViewRouting, ImageLayerShownAndHiddenFromTheToolBoxes)
{
    WORD* layers = doc->GetLayerWords();
    layers[0] &= ~kLayerVisible;
    for (UINT show : {17160u, 17372u}) {
        tool(show);
        EXPECT_TRUE(layers[0] & kLayerVisible) << show;
        // Sent twice to show that these ids set the layer bit and do not flip it, unlike command
        // 2450.
        tool(show);
        EXPECT_TRUE(layers[0] & kLayerVisible) << show;
    }
    for (UINT hide : {17161u, 17373u}) {
        // Turned on before each id, so that there is something to hide both times.
        layers[0] |= kLayerVisible;
        tool(hide);
        EXPECT_FALSE(layers[0] & kLayerVisible) << hide;
    }
}

TEST_F(ViewRouting, UndoAndRedoWithTheirStates)
{
    EXPECT_EQ(state(57643).enabled, 0);
    EXPECT_EQ(state(57644).enabled, 0);
    command(57643); // nothing to undo
    EXPECT_EQ(frame->count(kMsgDefaultTool), 0);

    // The undo step is taken before the change: it holds the lists without the stitch, which is
    // the state that undo must bring back.
    doc->PushUndo(0, kUndoLists);
    doc->AddStitchObject(makeStitchAt(0));
    EXPECT_EQ(state(57643).enabled, 1);
    EXPECT_EQ(state(57644).enabled, 0);
    // Cut and copy follow the document's objects.
    EXPECT_EQ(state(57634).enabled, 1);
    EXPECT_EQ(state(57635).enabled, 1);

    // The document asks for the default tool too.
    command(57643);
    EXPECT_GE(frame->count(kMsgDefaultTool), 1);
    // Cleared so that the count after the redo cannot be met by the messages of the undo.
    frame->m_messages.clear();
    // An emptied list and no list at all both count as undone.
    EXPECT_TRUE(doc->GetStiList() == NULL || doc->GetStiList()->IsEmpty());
    EXPECT_EQ(state(57643).enabled, 0);
    EXPECT_EQ(state(57644).enabled, 1);
    EXPECT_EQ(state(57634).enabled, 0);

    command(57644);
    EXPECT_GE(frame->count(kMsgDefaultTool), 1);
    ASSERT_NE(doc->GetStiList(), nullptr);
    EXPECT_EQ(doc->GetStiList()->GetCount(), 1);
}

TEST_F(ViewRouting, ReflectionRefusedWhileTheCommandKeepsTheSelection)
{
    fillSlots(FALSE);
    command(17561);
    command(17562);
    EXPECT_EQ(beeps, (std::vector<UINT>{0xFFFFFFFF, 0xFFFFFFFF}));
    view->DeleteCommands(7);
    fillSlots(TRUE);
    command(17561);
    // The count stays at two: a current command that allows the operation lets the reflection
    // through without a beep.
    EXPECT_EQ(beeps.size(), 2u);
}

TEST_F(ViewRouting, KeyCommandsAndStitchCreationRequest)
{
    command(2005);
    command(2006);
    command(2222);
    EXPECT_EQ(view->m_keys, (std::vector<UINT>{VK_ESCAPE, VK_RETURN, VK_BACK}));
    command(17560);
    ASSERT_EQ(frame->count(kMsgToolCommand), 1);
    // The view does not start the stitch creation tool itself. It sends the frame the same message
    // a tool box click uses, with the tool id 17182 in lParam.
    EXPECT_EQ(std::get<2>(frame->m_messages.back()), 17182);
}

TEST_F(ViewRouting, ActivationAsksTheMainFrameToFollow)
{
    // SetUp has cleared the startup messages, so those examined below come from opening and
    // activating this second document.
    CZuvoDoc* second = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(second, nullptr);
    pumpMessages();
    ASSERT_GE(frame->count(kMsgColorBarChanged), 1);
    for (const auto& m : frame->m_messages) {
        if (std::get<0>(m) == kMsgColorBarChanged) {
            EXPECT_EQ(std::get<1>(m), 1u);
        }
    }
}

TEST_F(ViewRouting, ThePopupMenuIsUpdatedByTheView)
{
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(2000));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    HMENU display = NULL;
    // Finds the display submenu by its first command and not by its position. GetSubMenu gives
    // NULL for plain items, which the loop passes over.
    for (int i = 0; i < GetMenuItemCount(popup) && display == NULL; i++)
        if (HMENU sub = GetSubMenu(popup, i))
            if (GetMenuItemID(sub, 0) == 2448)
                display = sub;
    ASSERT_NE(display, nullptr);

    view->SetDisplayMode(kViewShowOutlines);
    view->SetDisplayOptions(0x02);
    // The result 1 says that the view has updated the menu itself.
    EXPECT_EQ(view->SendMessage(WM_INITMENUPOPUP, (WPARAM)display, 0), 1);
    auto flags = [&](UINT id) { return GetMenuState(display, id, MF_BYCOMMAND); };
    EXPECT_FALSE(flags(2448) & MF_CHECKED);
    EXPECT_TRUE(flags(2449) & MF_CHECKED);
    EXPECT_TRUE(flags(2435) & MF_GRAYED); // no stitch objects
    EXPECT_TRUE(flags(2450) & MF_GRAYED); // no background image

    addStitches();
    view->SetDisplayMode(kViewShowOutlines | kViewShowStitches);
    view->SendMessage(WM_INITMENUPOPUP, (WPARAM)display, 0);
    EXPECT_TRUE(flags(2448) & MF_CHECKED);
    EXPECT_FALSE(flags(2435) & MF_GRAYED);
    EXPECT_TRUE(flags(2435) & MF_CHECKED);
    EXPECT_FALSE(flags(2436) & MF_CHECKED);
    EXPECT_TRUE(flags(2440) & MF_CHECKED);

    // Breaking lettering apart stays offered in the view's own menu, though the message map
    // disables it for the frames' menus.
    EXPECT_EQ(state(2008).enabled, 0);
    EXPECT_EQ(view->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup, 0), 1);
    EXPECT_FALSE(GetMenuState(popup, 2008, MF_BYCOMMAND) & MF_GRAYED);
    // A menu that was loaded but not attached to a window is not freed by the system, so the test
    // must destroy it.
    DestroyMenu(menu);
}

TEST_F(ViewRouting, BreakApartWithoutLetteringDoesNothing)
{
    // The object is selected and lies on the current layer, so the one thing that keeps it from
    // being broken apart is that it is not lettering.
    CStitch* plain = makeStitchAt(0);
    plain->SetSelected(TRUE);
    plain->SetLayer(doc->GetCurrentLayer());
    doc->AddStitchObject(plain);
    view->SendMessage(WM_COMMAND, ID_BREAK_LETTERING_APART, 0);
    // The command must find lettering before it saves an undo step; otherwise the user would get
    // an undo entry that changes nothing.
    EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL));
    EXPECT_EQ(doc->GetStiList()->GetCount(), 1);
}

TEST_F(ViewRouting, BreakApartReplacesTheLetteringInPlace)
{
    elementsRegisterClasses();
    stitchesRegisterClasses();
    letteringRegisterClasses();
    int layer = doc->GetCurrentLayer();
    CEleRow* row = typedRow("AB", twoPieceGlyph);
    doc->AddElement(row);
    CStitch_Font_Fill* lettering = stitchFor<CStitch_Font_Fill>(row);
    lettering->BorderType = 0;
    ASSERT_TRUE(lettering->Regenerate(NULL));
    row->SetLayer(layer);
    lettering->SetLayer(layer);
    // Two plain objects frame the lettering in the list. If they are still head and tail
    // afterwards, the new objects went in at its place and were not added at the end.
    CStitch* before = makeStitchAt(-20);
    CStitch* after = makeStitchAt(20);
    doc->AddStitchObject(before);
    doc->AddStitchObject(lettering);
    doc->AddStitchObject(after);
    // Selecting the lettering's stitch object is enough.
    lettering->SetSelected(TRUE);

    view->SendMessage(WM_COMMAND, ID_BREAK_LETTERING_APART, 0);
    EXPECT_TRUE(undoCanUndo(doc->GetUndoRing(), NULL));

    CDudList* elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 4); // two characters of two pieces
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)elements->GetNext(pos);
        EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CEleCharGrp)));
        EXPECT_TRUE(e->IsSelected());
        EXPECT_EQ(e->GetLayer(), layer);
    }
    // The plain stitch objects stand where the lettering's stood.
    CDudList* stitches = doc->GetStiList();
    // More than the two neighbours must remain, so the lettering was replaced by stitch objects
    // and not just removed.
    ASSERT_GT(stitches->GetCount(), 2);
    EXPECT_EQ(stitches->GetHead(), before);
    EXPECT_EQ(stitches->GetTail(), after);
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CObject* s = stitches->GetNext(pos);
        EXPECT_FALSE(s->IsKindOf(RUNTIME_CLASS(CStitch_Font)));
    }
}

TEST_F(ViewRouting, AdjacentStitchObjectsInTurn)
{
    int layer = doc->GetCurrentLayer();
    CStitch* s[3];
    for (int i = 0; i < 3; i++) {
        s[i] = makeStitch({10.0 * i, 0, 10.0 * i + 5, 0}, layer);
        doc->AddStitchObject(s[i]);
    }
    // Returns the indexes of the selected objects, so each step is checked for what it deselected
    // as well as for what it selected.
    auto selected = [&]() {
        std::vector<int> out;
        for (int i = 0; i < 3; i++)
            if (s[i]->IsSelected())
                out.push_back(i);
        return out;
    };
    view->SetCurrentCmd(new CRouteCmd(view, &log, kCurrent));
    const struct {
        UINT id;
        std::vector<int> after;
    } steps[] = {
        {17374, {0}}, {17374, {1}}, {17374, {2}}, {17374, {2}}, // past the end: no change
        {17375, {1}}, {17375, {0}}, {17375, {0}},
    };
    for (const auto& step : steps) {
        view->SelectAdjacentStitch(step.id);
        EXPECT_EQ(selected(), step.after) << step.id;
    }
    // The command heard of each new selection.
    ASSERT_EQ(log.commands.size(), 5u);
    EXPECT_EQ(log.commands[0], std::make_tuple((int)kCurrent, (LONG_PTR)s[0], 1230u));

    // With nothing selected, previous starts from the last.
    doc->DeselectAllStitches();
    view->SelectAdjacentStitch(17375);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // Two selected: next follows the last of them, previous the first.
    s[0]->SetSelected(TRUE);
    s[1]->SetSelected(TRUE);
    s[2]->SetSelected(FALSE);
    view->SelectAdjacentStitch(17374);
    EXPECT_EQ(selected(), std::vector<int>{2});

    // PageUp and PageDown step the same way.
    doc->DeselectAllStitches();
    // PageUp with nothing selected takes the last object, as 17375 did above. PageDown then stays
    // there because no object follows.
    view->SendMessage(WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_EQ(selected(), std::vector<int>{2});
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(selected(), std::vector<int>{2});
    view->SendMessage(WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_EQ(selected(), std::vector<int>{1});

    // Hidden stitches refuse.
    view->SetDisplayMode(kViewShowOutlines);
    view->SelectAdjacentStitch(17375);
    EXPECT_EQ(selected(), std::vector<int>{1});
    // One beep in the whole test: running into either end of the list is silent, and only the
    // hidden stitches are refused aloud.
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
}

TEST(ViewDibInfo, HeaderAndColourTable)
{
    const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    CBitmap eight;
    eight.Attach(dibCreate8Bit(3, 2, rgb, 2, 0));
    BITMAPINFO* info = CZuvoView::GetDibInfo(&eight);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biSize, 40u);
    EXPECT_EQ(info->bmiHeader.biWidth, 3);
    EXPECT_EQ(info->bmiHeader.biBitCount, 8);
    // The input bytes are red, green, blue for each entry, so entry 1 is 40, 50, 60, whereas an
    // RGBQUAD stores blue first. Checking red and blue by name would reveal swapped channels.
    EXPECT_EQ(info->bmiColors[1].rgbRed, 40);
    EXPECT_EQ(info->bmiColors[1].rgbBlue, 60);
    // The caller owns the returned block and releases it with free, not delete.
    free(info);

    // Above 8 bits there is no table; a bitmap that is no DIB section has no info.
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = 2;
    header.bmiHeader.biHeight = 2;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    CBitmap deep;
    deep.Attach(CreateDIBSection(NULL, &header, DIB_RGB_COLORS, &bits, NULL, 0));
    info = CZuvoView::GetDibInfo(&deep);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biBitCount, 24);
    free(info);
    CBitmap plain;
    // CreateBitmap makes a device-dependent bitmap, which has no DIB header to read, so the answer
    // is NULL and there is nothing to free.
    plain.Attach(CreateBitmap(2, 2, 1, 1, NULL));
    EXPECT_EQ(CZuvoView::GetDibInfo(&plain), nullptr);
    EXPECT_EQ(CZuvoView::GetDibInfo(NULL), nullptr);
}

namespace
{
// What the colour dialog showed, read while it was open; the dialog is then given a colour and
// closed with the button.
struct ColourDialogSeen {
    std::string caption;
    std::string okText;
    // Stays at -1 as long as no dialog was answered, which is how the test shows that none was
    // opened.
    int stripWidth = -1;
    UINT button = IDOK;
} colourDialog;

BOOL CALLBACK findColourDialog(HWND wnd, LPARAM out)
{
    char name[32] = "";
    GetClassNameA(wnd, name, sizeof name);
    // "#32770" is the window class Windows gives to dialog boxes. Returning FALSE ends the
    // enumeration at the first visible one.
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(wnd)) {
        *(HWND*)out = wnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK answerColourDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findColourDialog, (LPARAM)&dialog);
    // The timer may fire before the dialog is up. It is left running in that case and the next
    // tick tries again; it is stopped only once a dialog has been found, so each dialog is
    // answered once.
    if (dialog == NULL)
        return;
    KillTimer(NULL, timer);
    char text[64] = "";
    GetWindowTextA(dialog, text, sizeof text);
    colourDialog.caption = text;
    GetDlgItemTextA(dialog, IDOK, text, sizeof text);
    colourDialog.okText = text;
    RECT r = {};
    GetWindowRect(GetDlgItem(dialog, 1352), &r);
    colourDialog.stripWidth = r.right - r.left;
    SetDlgItemTextA(dialog, 706, "10");
    SetDlgItemTextA(dialog, 707, "20");
    SetDlgItemTextA(dialog, 708, "30");
    // Posted and not sent, so this callback returns before the dialog handles the button and
    // closes.
    PostMessageA(dialog, WM_COMMAND, colourDialog.button, 0);
}
} // namespace

TEST_F(ViewRouting, ColourDialogEditsTheColourBarColour)
{
    CTBarColor bar;
    giveColourBar(bar, RGB(200, 200, 200));
    // No bar window: no dialog (a dialog opened anyway would be closed by the timer).
    UINT_PTR guard = SetTimer(NULL, 0, 10, answerColourDialog);
    view->EditColorBarColor();
    KillTimer(NULL, guard);
    COLORREF colour = 0;
    bar.GetCurrentColor(&colour);
    EXPECT_EQ(colour, RGB(200, 200, 200));
    EXPECT_EQ(colourDialog.stripWidth, -1);

    // A window for the bar.
    ASSERT_TRUE(bar.Attach(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL)));
    colourDialog = ColourDialogSeen();
    // A new timer for each dialog, because the callback stops its own after answering.
    SetTimer(NULL, 0, 10, answerColourDialog);
    view->EditColorBarColor();
    EXPECT_EQ(colourDialog.caption, "Edit Color");
    EXPECT_EQ(colourDialog.okText, "OK");
    EXPECT_EQ(colourDialog.stripWidth, 800);
    bar.GetCurrentColor(&colour);
    EXPECT_EQ(colour, RGB(10, 20, 30));

    // Cancelled: the colour stays.
    colourDialog = ColourDialogSeen();
    colourDialog.button = IDCANCEL;
    // The timer types 10, 20, 30 again before it cancels, so a different starting colour is needed
    // to see that the typed values are thrown away.
    bar.SetCurrentColor(RGB(1, 2, 3));
    SetTimer(NULL, 0, 10, answerColourDialog);
    view->EditColorBarColor();
    bar.GetCurrentColor(&colour);
    EXPECT_EQ(colour, RGB(1, 2, 3));

    view->SetColorBar(NULL);
    // The view lets go of the bar first, and the window is detached before it is destroyed, so the
    // bar's destructor has no window left to deal with.
    DestroyWindow(bar.Detach());
}

TEST_F(ViewRouting, ClearingForStitchEditing)
{
    fillSlots();
    // This id only clears the slots to make room for stitch editing. The default tool is asked for
    // only when hidden stitches cause a refusal, not after a successful clearing.
    tool(17326);
    EXPECT_EQ(log.deleted.size(), 3u);
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(frame->count(kMsgDefaultTool), 0);
    fillSlots();
    view->SetDisplayMode(kViewShowOutlines);
    tool(17326);
    // The log was not emptied, so the three deletions of the refused attempt add to the first
    // three.
    EXPECT_EQ(log.deleted.size(), 6u);
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
}

// Breaking lettering apart with a current command.
namespace
{
// Notes at its deletion whether the lettering was still in the element list.
class CLetteringWatchCmd : public CCmd3
{
public:
    CLetteringWatchCmd(CZuvoView* v, CObject* lettering, int* stillThere)
        : CCmd3(v), m_lettering(lettering), m_stillThere(stillThere)
    {
    }
    ~CLetteringWatchCmd() override
    {
        // The lettering pointer is only compared with the list entries and never followed, so the
        // check works even if the object has already gone. The answer is 1 for still listed and 0
        // for gone; the test starts it at -1 for a command that was never deleted.
        CDudList* elements = view->GetDocument()->GetEleList();
        *m_stillThere = elements != NULL && elements->Find(m_lettering) != NULL;
    }
    CObject* m_lettering;
    int* m_stillThere;
};
} // namespace

TEST_F(ViewRouting, BreakApartAsksTheCurrentCommandAndEndsItFirst)
{
    elementsRegisterClasses();
    stitchesRegisterClasses();
    letteringRegisterClasses();
    CEleRow* row = typedRow("AB", twoPieceGlyph);
    row->SetLayer(doc->GetCurrentLayer());
    // Here the lettering element itself is selected and has no stitch object, the other way to
    // choose what is broken apart.
    row->SetSelected(TRUE);
    doc->AddElement(row);

    // A command that keeps the selection refuses with a beep; nothing changes.
    fillSlots(FALSE);
    command(2008);
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL));
    EXPECT_EQ(doc->GetEleList()->GetHead(), row);
    // Unlike tools refused for hidden outlines, this refusal leaves the running commands in place
    // and asks for no default tool.
    EXPECT_TRUE(log.deleted.empty());
    EXPECT_EQ(frame->count(kMsgDefaultTool), 0);

    // Otherwise the commands go before the lists change, and the default tool follows.
    view->DeleteCommands(7);
    int stillThere = -1;
    view->SetCurrentCmd(new CLetteringWatchCmd(view, row, &stillThere));
    command(2008);
    // A current command may hold pointers into the lists, so it has to be deleted while the
    // lettering is still there; 0 would mean that the lists changed first.
    EXPECT_EQ(stillThere, 1);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_TRUE(undoCanUndo(doc->GetUndoRing(), NULL));
    EXPECT_EQ(doc->GetEleList()->GetCount(), 4);
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
}
