// The design view's input: presses, moves and releases reaching the temporary tool, the handle
// command or the current command; double click, Escape, the axis lock, the space-bar pan, the
// wheel, Ctrl's constraints, the grid snap, handle hovering, the keyboard nudge and the
// crosshair drawn into the composition buffer and erased.
#include "Zuvo/docview/cmd.h"
#include "Zuvo/frame/childfrm.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Drives a real view with window messages and checks the results in a call log, in the view's
// getters and in the pixels of its buffers. The fixture opens a design and fits it to a 400 x 400
// client; install puts a recording command into one of the view's three slots, and that command
// appends to the fixture's log. SendMessage returns after the view has handled the message, so the
// log can be read on the next line. Installed commands are left to the view: the tests remove them
// with DeleteCommands(7) and must not use a command pointer after that.
const char optionsKey[] = "Software\\Zaravaz\\Dravok8\\DesignOption";

// One logged call. The fields are shared between kinds of call: flags holds the mouse flags, key
// code, character, command id or nudge direction, and x, y hold client pixels for the Dev calls,
// design coordinates for their plain counterparts.
struct Call {
    std::string cmd;
    std::string what;
    UINT flags;
    double x, y;
};

// A command for any slot that records every call the view makes (with its name), answering the
// results it is given.
class CRecordingCmd : public CCmd4
{
public:
    CRecordingCmd(CZuvoView* v, std::vector<Call>* log, const char* name) : CCmd4(v), m_log(log), m_name(name)
    {
    }
    // The Dev variants take integer client pixels and the others a design point. Both end in note
    // under different names, so a test can tell which form the view chose.
    short OnLButtonDownDev(UINT f, int x, int y) override { return note("downDev", f, x, y); }
    short OnLButtonDown(UINT f, CPointD p) override { return note("down", f, p.x, p.y); }
    // Answers m_dblclkResult, which decides whether the view goes on to call OnFinish.
    short OnLButtonDblClk(UINT f, int x, int y) override { return note("dblclk", f, x, y, m_dblclkResult); }
    short OnMouseMoveDev(UINT f, int x, int y) override { return note("moveDev", f, x, y); }
    short OnMouseMove(UINT f, CPointD p) override { return note("move", f, p.x, p.y); }
    short OnLButtonUpDev(UINT f, int x, int y) override { return note("upDev", f, x, y); }
    short OnLButtonUp(UINT f, CPointD p) override { return note("up", f, p.x, p.y, m_upResult); }
    short OnRButtonDown(UINT f, int x, int y) override { return note("rdown", f, x, y); }
    void OnKeyDown(UINT key, UINT, UINT) override { note("key", key, 0, 0); }
    void OnChar(UINT ch, UINT, UINT) override { note("char", ch, 0, 0); }
    // The id goes into flags and the value into x, so SendCommandToCmd(7, id) is logged with x
    // equal to 7.
    void OnCommand(LONG_PTR value, UINT id) override { note("command", id, (double)value, 0); }
    void OnBackspace() override { note("backspace", 0, 0, 0); }
    short OnFinish() override { return note("finish", 0, 0, 0); }
    BOOL IsPersistent() override { return m_persistent; }

    // Appends the call under the command's own name and passes the result through, so each
    // override can log and answer in one expression. The default -1 is the answer of a command
    // that did not take the input.
    short note(const char* what, UINT flags, double x, double y, short result = -1)
    {
        m_log->push_back({m_name, what, flags, x, y});
        return result;
    }
    // Not owned. The log has to outlive the command, so a test with a local log removes its
    // commands before it returns.
    std::vector<Call>* m_log;
    std::string m_name;
    short m_upResult = -1;
    short m_dblclkResult = -1;
    BOOL m_persistent = FALSE;
};

// A handle command that moves the selection with the arrow keys.
class CNudgingCmd : public CRecordingCmd, public CZuvoView::CNudge
{
public:
    using CRecordingCmd::CRecordingCmd;
    // Logs the direction in flags and answers m_startResult: with 1 the nudge runs, with -1 the
    // view gives it up and drops the command.
    int StartNudge(int direction) override { return note("startNudge", direction, 0, 0, m_startResult); }
    int RepeatNudge() override { return note("repeatNudge", 0, 0, 0); }
    int EndNudge() override { return note("endNudge", 0, 0, 0); }
    short m_startResult = 1;
};

// The maker is a plain function without access to the fixture, so the log it hands to new commands
// and the list of its calls live here. SetUp points makerLog at the current test's log and empties
// made, otherwise calls would carry over from one test to the next.
std::vector<Call>* makerLog = NULL;
std::vector<std::pair<int, int>> made;

// Stands in for the program's maker of handle commands. It records which kind and index the view
// asked for, so made.size() also tells how often a command was built.
CCmd4* makeNudging(CZuvoView* view, int kind, int index)
{
    made.push_back({kind, index});
    return new CNudgingCmd(view, makerLog, "handle");
}

// Sets the key in this thread's keyboard state, where 0x80 is the bit for a key held down. Sent
// messages do not change that state, so Ctrl has to be set here before an arrow key is sent. The
// other 255 entries are read first and written back as they were.
void holdKey(int key, bool down)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

// Packs client coordinates the way mouse messages carry them, x in the low word and y in the high
// word.
LPARAM at(int x, int y)
{
    return MAKELPARAM(x, y);
}
} // namespace

// Fixture for the tests on one open design. Its log is a member, so it still exists when TearDown
// closes the view with any commands a failed test left behind.
class ViewInput : public DesignAppTest
{
protected:
    CZuvoDoc* doc = NULL;
    CZuvoView* view = NULL;
    std::vector<Call> log;

    // The client size comes before the fit request and the paint, because the fit is computed from
    // the client as it is when the view paints. In the other order the design would be scaled for
    // the old size.
    void SetUp() override
    {
        DesignAppTest::SetUp();
        doc = openDesign(&view);
        ASSERT_NE(view, nullptr);
        setClientSize(view, 400, 400);
        view->GetMapping()->m_fitPending = 1;
        paint();
        makerLog = &log;
        made.clear();
    }
    // Undoes what would leak into the next test, also after an ASSERT has ended a test early: the
    // held Ctrl key, the maker and the stored options.
    void TearDown() override
    {
        holdKey(VK_CONTROL, false);
        CZuvoView::SetHandleCommandMaker(NULL);
        if (optionsChanged) {
            // The key goes before the reload so that the changed options are not found again. It
            // is deleted once more afterwards, so nothing the reload may have stored there
            // remains.
            RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Zaravaz");
            optReload();
            RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Zaravaz");
        }
        DesignAppTest::TearDown();
    }
    // Invalidates the whole client and paints it at once. UpdateWindow sends WM_PAINT directly, so
    // the paint is finished on return without a message loop.
    void paint()
    {
        view->InvalidateRect(NULL, FALSE);
        view->UpdateWindow();
    }
    // Stores changed design options and loads them.
    void setOptions(const std::function<void(DesignOptions&)>& change)
    {
        DesignOptions o = *optGetFactoryOptions();
        change(o);
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, optionsKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(k, NULL, 0, REG_BINARY, (const BYTE*)&o, sizeof o), ERROR_SUCCESS);
        RegCloseKey(k);
        // Set before the reload is checked, so TearDown removes the stored value even when the
        // reload fails.
        optionsChanged = true;
        ASSERT_EQ(optReload(), 0);
    }
    // Creates a recording command named after its slot and puts it there; a name other than tool
    // or handle means the current command. The returned pointer is for setting results and is
    // valid only while the command stays in its slot.
    CRecordingCmd* install(const char* slot)
    {
        CRecordingCmd* cmd = new CRecordingCmd(view, &log, slot);
        std::string s = slot;
        if (s == "tool")
            view->SetTempTool(cmd);
        else if (s == "handle")
            view->SetHandleCmd(cmd);
        else
            view->SetCurrentCmd(cmd);
        return cmd;
    }
    // Converts a client pixel to the design point a command should receive. DeviceToDesign expects
    // device coordinates, which count from the scrolled origin, so the scroll position is added
    // first.
    CPointD designAt(int x, int y)
    {
        CPoint scroll = view->GetDeviceScrollPosition();
        return view->GetMapping()->DeviceToDesign(x + scroll.x, y + scroll.y);
    }
    // Picks the calls of one kind in the order they were made, whichever command received them.
    // This lets a test ignore other entries in the log.
    std::vector<Call> callsOf(const std::string& what)
    {
        std::vector<Call> out;
        for (const Call& c : log)
            if (c.what == what)
                out.push_back(c);
        return out;
    }
    void send(UINT message, WPARAM wParam, LPARAM lParam) { view->SendMessage(message, wParam, lParam); }

    bool optionsChanged = false;
};

// Sends one press, move and release for each mix of filled slots. The tool comes first; the handle
// command gets the input only in view mode 0 and while another cursor than the saved one is shown;
// the rest goes to the current command.
TEST_F(ViewInput, PressMoveAndReleaseReachTheirSlot)
{
    struct Case {
        const char* name;
        bool tool, handle, current;
        bool handleCursor; // the view shows another cursor than the saved one
        int viewMode;
        const char* down; // receiver and kind of the press
        const char* move;
        const char* up;
    };
    const Case cases[] = {
        {"tool first", true, true, true, true, 0, "tool downDev", "tool moveDev", "tool upDev"},
        {"handle before current", false, true, true, true, 0, "handle down", "handle move", "handle up"},
        {"handle without its cursor", false, true, true, false, 0, "current down", "current move",
         "current up"},
        {"handle outside view mode 0", false, true, true, true, 1, "current down", "current move",
         "current up"},
        {"current alone", false, false, true, false, 0, "current down", "current move", "current up"},
    };
    HCURSOR other = LoadCursorA(NULL, (LPCSTR)IDC_CROSS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The commands of the previous case go first, so each case starts with empty slots and
        // only the ones it names are filled.
        view->DeleteCommands(7);
        view->SetViewMode(c.viewMode);
        if (c.tool)
            install("tool");
        if (c.handle)
            install("handle");
        if (c.current)
            install("current");
        // SetViewCursor returns the cursor it replaces, which is put back after the release so
        // that one case does not decide the next.
        HCURSOR saved = view->SetViewCursor(c.handleCursor ? other : LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
        send(WM_LBUTTONDOWN, MK_LBUTTON, at(120, 130));
        send(WM_MOUSEMOVE, MK_LBUTTON, at(140, 150));
        send(WM_LBUTTONUP, 0, at(160, 170));
        view->SetViewCursor(saved);
        // Three messages give three calls. A larger number would mean that a second command also
        // heard the input, or that one command got both the Dev and the plain form.
        ASSERT_EQ(log.size(), 3u);
        const char* expected[3] = {c.down, c.move, c.up};
        int px[3] = {120, 140, 160}, py[3] = {130, 150, 170};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(log[i].cmd + " " + log[i].what, expected[i]);
            // The tool is given the client pixels untouched, so they compare exactly. The other
            // two slots get a converted design point, compared within a small tolerance.
            if (log[i].what.find("Dev") != std::string::npos) {
                EXPECT_EQ(log[i].x, px[i]);
                EXPECT_EQ(log[i].y, py[i]);
            } else {
                CPointD p = designAt(px[i], py[i]);
                EXPECT_NEAR(log[i].x, p.x, 1e-9);
                EXPECT_NEAR(log[i].y, p.y, 1e-9);
            }
        }
        view->SetViewMode(0);
    }
    view->DeleteCommands(7);
}

// A handle command normally goes away after the release. It stays when its release handler answers
// 10, or when it is persistent, as the last case shows with the result 1 that removes the first
// kind.
TEST_F(ViewInput, HandleCommandAfterRelease)
{
    struct Case {
        short result;
        BOOL persistent;
        bool stays;
    };
    const Case cases[] = {{10, FALSE, true}, {1, FALSE, false}, {-1, FALSE, false}, {1, TRUE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        view->DeleteCommands(7);
        CRecordingCmd* handle = install("handle");
        handle->m_upResult = c.result;
        handle->m_persistent = c.persistent;
        send(WM_LBUTTONUP, 0, at(100, 100));
        EXPECT_EQ(view->GetHandleCmd() != NULL, c.stays);
    }
    view->DeleteCommands(7);
}

// With both slots filled, the right button and the command id go to the tool alone.
// DeleteCommands(1) removes just the tool, and the same two calls then reach the current command.
TEST_F(ViewInput, RightButtonAndCommandIdsGoToTheToolElseTheCurrentCommand)
{
    install("current");
    install("tool");
    send(WM_RBUTTONDOWN, 0, at(10, 20));
    view->SendCommandToCmd(7, kMsgParamCommitted);
    view->DeleteCommands(1);
    send(WM_RBUTTONDOWN, 0, at(10, 20));
    view->SendCommandToCmd(0, ID_OPTION_STITCH_LENGTH_ON);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].cmd + " " + log[0].what, "tool rdown");
    EXPECT_EQ(log[1].cmd + " " + log[1].what, "tool command");
    // The command id is logged in flags and the value 7 in x, so these two lines check that the
    // arguments were not swapped on the way.
    EXPECT_EQ(log[1].flags, 1264u);
    EXPECT_EQ(log[1].x, 7);
    EXPECT_EQ(log[2].cmd + " " + log[2].what, "current rdown");
    EXPECT_EQ(log[3].cmd + " " + log[3].what, "current command");
    view->DeleteCommands(7);
    view->SendCommandToCmd(0, ID_OPTION_STITCH_LENGTH_ON); // nobody to tell
}

// The answer to the double click decides: -1 makes the view call OnFinish, 1 does not. The command
// stays in its slot after being finished, which is why current can be used again for the second
// part.
TEST_F(ViewInput, DoubleClickFinishesACommandThatDoesNotTakeIt)
{
    CRecordingCmd* current = install("current");
    send(WM_LBUTTONDBLCLK, 0, at(50, 60));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].what, "dblclk");
    EXPECT_EQ(log[1].what, "finish");

    log.clear();
    current->m_dblclkResult = 1;
    send(WM_LBUTTONDBLCLK, 0, at(50, 60));
    ASSERT_EQ(log.size(), 1u) << "a command that takes the double click is not finished";

    log.clear();
    // The tool also answers -1, yet no finish follows: a double click that goes to the tool
    // finishes neither it nor the current command.
    install("tool");
    send(WM_LBUTTONDBLCLK, 0, at(50, 60));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].cmd + " " + log[0].what, "tool dblclk");
    view->DeleteCommands(7);
}

// Without a pan or nudge running, Escape empties the three slots and sends the frame one message
// for the default tool. The count is compared with its earlier value, since opening the design may
// have sent that message already.
TEST_F(ViewInput, EscapeDeletesAllThreeAndReturnsToTheDefaultTool)
{
    install("tool");
    install("handle");
    install("current");
    int before = frame->count(kMsgDefaultTool);
    send(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(view->GetTempTool(), nullptr);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(frame->count(kMsgDefaultTool), before + 1);
}

// A key-down for Backspace arrives as OnBackspace and not as OnKeyDown. WM_CHAR is sent separately
// because sent key messages are not translated into characters.
TEST_F(ViewInput, KeysReachTheCurrentCommand)
{
    install("current");
    send(WM_KEYDOWN, 'A', 1);
    send(WM_KEYDOWN, VK_BACK, 1);
    send(WM_CHAR, 'a', 1);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].what, "key");
    EXPECT_EQ(log[0].flags, (UINT)'A');
    EXPECT_EQ(log[1].what, "backspace");
    EXPECT_EQ(log[2].what, "char");
    view->DeleteCommands(7);
}

// F2 steps the lock through 0, 1, 2 and back to 0. Mode 1 holds x and mode 2 holds y.
TEST_F(ViewInput, AxisLockHoldsACoordinateUntilF2CyclesBack)
{
    install("current");
    CPointD first = designAt(100, 200), second = designAt(150, 250), third = designAt(170, 120);
    // The lock holds the last pointer position, so there has to be a move before F2. Here x is
    // held at pixel 100; the move to (150, 250) then reaches the command as the x of pixel 100
    // with the y of pixel 250.
    send(WM_MOUSEMOVE, 0, at(100, 200));
    send(WM_KEYDOWN, VK_F2, 1);
    EXPECT_EQ(view->GetAxisLock(), 1);
    send(WM_MOUSEMOVE, 0, at(150, 250));
    std::vector<Call> moves = callsOf("move");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[1].x, first.x, 1e-9) << "x stays where the lock engaged";
    EXPECT_NEAR(moves[1].y, second.y, 1e-9) << "y follows the pointer";

    send(WM_KEYDOWN, VK_F2, 1);
    EXPECT_EQ(view->GetAxisLock(), 2);
    send(WM_KEYDOWN, VK_F2, 1);
    EXPECT_EQ(view->GetAxisLock(), 0);
    send(WM_MOUSEMOVE, 0, at(170, 120));
    moves = callsOf("move");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_NEAR(moves[2].x, third.x, 1e-9);
    EXPECT_NEAR(moves[2].y, third.y, 1e-9);

    // The menu commands set the mode and check the matching item.
    send(WM_COMMAND, ID_AXIS_HOLD_Y, 0);
    EXPECT_EQ(view->GetAxisLock(), 2);
    view->DeleteCommands(7);
}

// While the space bar is down the view captures the mouse, and dragging with the left button
// scrolls the design instead of reaching a command. The tool and the handle command are dropped at
// the start, the current command is kept.
TEST_F(ViewInput, SpacePansWithTheLeftButtonHeld)
{
    // A fitted design has nothing to scroll. At zoom 4 it is larger than the client, and the
    // ScrollBy moves away from the edge so that the pan below has room; the two ASSERTs confirm
    // it.
    view->GetMapping()->SetZoom(4.0);
    view->SendMessage(WM_SIZE, 0, 0);
    view->LayoutParentFrame();
    view->GetMapping()->ScrollBy(-200, -200);
    CPoint start = view->GetDeviceScrollPosition();
    ASSERT_GT(start.x, 50);
    ASSERT_GT(start.y, 50);
    install("tool");
    install("handle");
    install("current");

    send(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(view->GetKeyDragState(), 1);
    EXPECT_EQ(GetCapture(), view->m_hWnd);
    EXPECT_EQ(view->GetTempTool(), nullptr);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    EXPECT_NE(view->GetCurrentCmd(), nullptr) << "the current command stays";

    send(WM_MOUSEMOVE, 0, at(100, 100)); // without the button nothing scrolls
    EXPECT_EQ(view->GetDeviceScrollPosition(), start);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(100, 100));
    // The design follows the pointer, so the scroll position moves the opposite way: from (100,
    // 100) to (80, 70) is 20 left and 30 up, which adds 20 and 30 to the scroll position.
    send(WM_MOUSEMOVE, MK_LBUTTON, at(80, 70));
    CPoint moved = view->GetDeviceScrollPosition();
    EXPECT_EQ(moved.x, start.x + 20);
    EXPECT_EQ(moved.y, start.y + 30);
    send(WM_LBUTTONUP, 0, at(80, 70));
    EXPECT_TRUE(log.empty()) << "the pan keeps the input from the commands";

    send(WM_KEYUP, VK_SPACE, 1);
    EXPECT_EQ(view->GetKeyDragState(), 0);
    EXPECT_NE(GetCapture(), view->m_hWnd);

    // Escape and a lost capture end the pan too.
    send(WM_KEYDOWN, VK_SPACE, 1);
    send(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(view->GetKeyDragState(), 0);
    EXPECT_NE(view->GetCurrentCmd(), nullptr) << "Escape only ends the pan";
    send(WM_KEYDOWN, VK_SPACE, 1);
    // ReleaseCapture sends WM_CAPTURECHANGED to the window that loses the capture, so the pan has
    // ended before the next line.
    ReleaseCapture();
    EXPECT_EQ(view->GetKeyDragState(), 0);
    view->DeleteCommands(7);
}

// Zoomed in, so that a scroll would be possible and would show up as a changed position.
TEST_F(ViewInput, TheWheelDoesNothing)
{
    view->GetMapping()->SetZoom(4.0);
    view->SendMessage(WM_SIZE, 0, 0);
    CPoint start = view->GetDeviceScrollPosition();
    double zoom = view->GetMapping()->GetZoom();
    install("current");
    // The wheel delta is a signed value in the high word of wParam. Going through short and WORD
    // keeps -120, one notch, as 16 bits without spilling into the low word.
    LRESULT r = view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), at(100, 100));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(view->GetDeviceScrollPosition(), start);
    EXPECT_EQ(view->GetMapping()->GetZoom(), zoom);
    EXPECT_TRUE(log.empty());
    view->DeleteCommands(7);
}

// Each case gives offsets from the anchor. Mode 50 snaps the direction to horizontal, vertical or
// diagonal; mode 40 makes the two sides equal. ConstrainPoint is called directly, so no pixel
// rounding gets into the numbers.
TEST_F(ViewInput, CtrlConstrainsToTheAnchor)
{
    const double r = 10.0, deg = 3.1415926535 / 180;
    struct Case {
        const char* name;
        int mode;
        UINT flags;
        CPointD point;
        CPointD expected;
    };
    // In mode 50 the diagonal takes the longer side for both: at 30 degrees the offset is (8.66,
    // 5) and becomes (8.66, 8.66), and (-8, 6) becomes (-8, 8). At 20 degrees y becomes 0 and x is
    // kept. Mode 40 takes the shorter side: (10, 4) becomes (4, 4) and (-3, -7) becomes (-3, -3).
    const Case cases[] = {
        {"30 degrees snaps to 45",
         50,
         MK_CONTROL,
         {r * cos(30 * deg), r * sin(30 * deg)},
         {r * cos(30 * deg), r * cos(30 * deg)}},
        {"20 degrees snaps to horizontal",
         50,
         MK_CONTROL,
         {r * cos(20 * deg), r * sin(20 * deg)},
         {r * cos(20 * deg), 0}},
        {"70 degrees snaps to vertical",
         50,
         MK_CONTROL,
         {r * cos(70 * deg), r * sin(70 * deg)},
         {0, r * sin(70 * deg)}},
        {"a diagonal keeps each sign", 50, MK_CONTROL, {-8, 6}, {-8, 8}},
        {"10 x 4 becomes 4 x 4", 40, MK_CONTROL, {10, 4}, {4, 4}},
        {"equal sides keep each sign", 40, MK_CONTROL, {-3, -7}, {-3, -3}},
        {"other modes do not constrain", 0, MK_CONTROL, {10, 4}, {10, 4}},
        {"without Ctrl nothing changes", 50, 0, {8.66, 5}, {8.66, 5}},
    };
    CRecordingCmd* cmd = install("current");
    // An anchor away from the origin shows that the constraint works on the offset and not on the
    // point itself.
    CPointD anchor(20, 30);
    cmd->anchor = new CPointD(anchor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmd->constrainMode = c.mode;
        CPointD p(anchor.x + c.point.x, anchor.y + c.point.y);
        view->ConstrainPoint(c.flags, &p, cmd);
        EXPECT_NEAR(p.x, anchor.x + c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, anchor.y + c.expected.y, 1e-9);
    }
    // Without an anchor Ctrl has nothing to constrain to.
    delete cmd->anchor;
    // Cleared after the delete, so the command, which stays in use, does not keep a pointer to
    // freed memory.
    cmd->anchor = NULL;
    CPointD p(31, 33);
    view->ConstrainPoint(MK_CONTROL, &p, cmd);
    EXPECT_EQ(p.x, 31);
    EXPECT_EQ(p.y, 33);
    view->DeleteCommands(7);
}

// Press and move deliver the nearest grid point, while the release delivers the exact one. The
// release is sent at the same pixel as the move, so the two logged points differ by the snap
// alone.
TEST_F(ViewInput, GridSnapOnPressAndMoveNotOnRelease)
{
    setOptions([](DesignOptions& o) {
        o.gridSnap = 1;
        o.gridX = 5;
        o.gridY = 5;
    });
    paint(); // every render takes the grid from the options
    view->InvalidateDesignRect(NULL);
    install("current");
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(123, 131));
    send(WM_MOUSEMOVE, MK_LBUTTON, at(147, 162));
    send(WM_LBUTTONUP, 0, at(147, 162));
    ASSERT_EQ(log.size(), 3u);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(log[i].what);
        CPointD raw = designAt(i == 0 ? 123 : 147, i == 0 ? 131 : 162);
        // Rounds to the nearest multiple of 5: 12.6 / 5 + 0.5 is 3.02, which gives 15, while 12.4
        // gives 2.98 and so 10.
        EXPECT_NEAR(log[i].x, std::floor(raw.x / 5 + 0.5) * 5, 1e-9);
        EXPECT_NEAR(log[i].y, std::floor(raw.y / 5 + 0.5) * 5, 1e-9);
        // Guards the test itself: if the chosen pixel lay on a grid point, the checks above would
        // also pass without any snap.
        EXPECT_GT(std::fabs(raw.x - log[i].x) + std::fabs(raw.y - log[i].y), 1e-6)
            << "the pixel is off the grid";
    }
    CPointD raw = designAt(147, 162);
    EXPECT_NEAR(log[2].x, raw.x, 1e-9);
    EXPECT_NEAR(log[2].y, raw.y, 1e-9);
    view->DeleteCommands(7);
}

// A move onto a selection handle builds a handle command and delivers that same move to it. The
// move that leaves the handle removes the command and already goes to the current one.
TEST_F(ViewInput, HoveringOverASelectionHandleMakesTheHandleCommand)
{
    CZuvoView::SetHandleCommandMaker(makeNudging);
    install("current");
    view->SetHandlePoint(0, CPoint(100, 100));
    view->SetHandlePoint(5, CPoint(200, 150));
    // 4 pixels off handle 5 in both directions still counts as on it; (205, 150), 5 pixels off,
    // does not.
    send(WM_MOUSEMOVE, 0, at(204, 146));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], std::make_pair((int)CZuvoView::kHandleScaleMove, 5));
    EXPECT_NE(view->GetHandleCmd(), nullptr);
    EXPECT_EQ(callsOf("move").back().cmd, "handle");
    send(WM_MOUSEMOVE, 0, at(203, 147));
    EXPECT_EQ(made.size(), 1u) << "one command while the pointer stays";
    send(WM_MOUSEMOVE, 0, at(205, 150)); // past the square
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    EXPECT_EQ(callsOf("move").back().cmd, "current");

    // Handles are not hovered while view flag 2 is set or outside view mode 0.
    view->SetViewFlags(2);
    // Exactly on handle 0, so only the flag, and below only the view mode, can be what prevents a
    // command.
    send(WM_MOUSEMOVE, 0, at(100, 100));
    view->SetViewFlags(0);
    view->SetViewMode(1);
    send(WM_MOUSEMOVE, 0, at(100, 100));
    view->SetViewMode(0);
    EXPECT_EQ(made.size(), 1u);
    view->DeleteCommands(7);
}

// The knots belong to a selected element, so the test needs a real selection before it sets the
// knot positions.
TEST_F(ViewInput, HoveringOverAKnotOfTheSelectionMakesTheKnotCommand)
{
    CZuvoView::SetHandleCommandMaker(makeNudging);
    install("current");
    CRectD* outline = new CRectD(10, 10, 20, 20);
    outline->SetLayer(doc->GetCurrentLayer());
    outline->SetSelectable(TRUE);
    outline->SetSelected(TRUE);
    doc->AddElement(outline);
    // AddElement comes first: the selection is built from the document's elements, and the ASSERT
    // below checks that the outline was picked up.
    doc->RebuildSelection();
    ASSERT_NE(doc->GetSelection(), nullptr);
    view->SetKnotHandles(new CPoint[2]{CPoint(60, 60), CPoint(90, 70)}, 2);
    // Knot 1 is at (90, 70), so (87, 73) is 3 pixels off both ways and hits, while (86, 70) is 4
    // pixels off and misses.
    send(WM_MOUSEMOVE, 0, at(87, 73));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], std::make_pair((int)CZuvoView::kHandleElementKnot, 1));
    send(WM_MOUSEMOVE, 0, at(86, 70)); // past the 3-pixel square
    EXPECT_EQ(view->GetHandleCmd(), nullptr);

    // With outlines hidden knots are not hovered.
    view->SetDisplayMode(kViewShowStitches);
    send(WM_MOUSEMOVE, 0, at(90, 70));
    EXPECT_EQ(made.size(), 1u);
    view->DeleteCommands(7);
}

// Covers a nudge from start to end, one dropped by Escape, one the command refuses, and one
// without handles. A running nudge shows as key drag state 2, where the space-bar pan is 1.
TEST_F(ViewInput, CtrlAndAnArrowNudgeTheSelection)
{
    CZuvoView::SetHandleCommandMaker(makeNudging);
    view->SetHandlePoint(0, CPoint(100, 100));
    holdKey(VK_CONTROL, true);
    send(WM_KEYDOWN, VK_UP, 1);
    ASSERT_EQ(made.size(), 1u);
    // The up arrow asks the maker for scale-move handle 4 and starts the nudge with direction 2,
    // checked below in flags.
    EXPECT_EQ(made[0], std::make_pair((int)CZuvoView::kHandleScaleMove, 4));
    EXPECT_EQ(view->GetKeyDragState(), 2);
    send(WM_KEYDOWN, VK_UP, 1); // auto-repeat
    send(WM_KEYDOWN, 'X', 1);   // other keys do nothing
    send(WM_KEYUP, VK_LEFT, 1); // any arrow's release ends it
    holdKey(VK_CONTROL, false);
    EXPECT_EQ(view->GetKeyDragState(), 0);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].what, "startNudge");
    EXPECT_EQ(log[0].flags, 2u);
    EXPECT_EQ(log[1].what, "repeatNudge");
    EXPECT_EQ(log[2].what, "endNudge");

    // Escape drops a running nudge with its handle command; the current command stays.
    log.clear();
    install("current");
    holdKey(VK_CONTROL, true);
    send(WM_KEYDOWN, VK_DOWN, 1);
    // Ctrl is needed only to start: it is released here and the nudge is still running in the next
    // line.
    holdKey(VK_CONTROL, false);
    ASSERT_EQ(view->GetKeyDragState(), 2);
    send(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(view->GetKeyDragState(), 0);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    EXPECT_NE(view->GetCurrentCmd(), nullptr);
    EXPECT_NE(GetCapture(), view->m_hWnd);
    view->DeleteCommands(7);

    // A move that cannot start leaves no handle command; without handles nothing starts.
    log.clear();
    // This maker builds commands whose StartNudge answers -1. It does not add to made, so the
    // result is read from the view and the log.
    CZuvoView::SetHandleCommandMaker([](CZuvoView* v, int, int) -> CCmd4* {
        CNudgingCmd* cmd = new CNudgingCmd(v, makerLog, "handle");
        cmd->m_startResult = -1;
        return cmd;
    });
    holdKey(VK_CONTROL, true);
    send(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(view->GetKeyDragState(), 0);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    // Handle 0 at (-1024, -1024) stands for a selection without handles. The log is cleared after
    // moving it, because the refused attempt above has logged its startNudge.
    view->SetHandlePoint(0, CPoint(-1024, -1024));
    log.clear();
    send(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_TRUE(log.empty());
}

// Compares two buffers pixel by pixel: the design buffer holds the picture without the cross, the
// composition buffer the picture with it. A pixel is free of the cross when both buffers agree
// there.
TEST_F(ViewInput, CrosshairDrawnIntoTheCompositionBufferAndErased)
{
    struct Case {
        int style;
        std::vector<CPoint> on;  // offsets from the centre drawn in the cursor colour
        std::vector<CPoint> off; // offsets left as the design is
    };
    // Style 0 draws lines reaching at least 150 pixels each way, style 1 upright arms of 20
    // pixels, style 2 diagonal arms of 20, and style 3 nothing. Around the centre (200, 180),
    // offsets of 150 give 50 to 350 and 30 to 330, inside the 400 x 400 client.
    const Case cases[] = {
        {0, {{-150, 0}, {0, -150}, {150, 0}, {0, 150}}, {{5, 5}}},
        {1, {{20, 0}, {-20, 0}, {0, 20}, {0, -20}}, {{21, 0}, {5, 5}}},
        {2, {{20, 20}, {-20, -20}, {20, -20}, {-20, 20}}, {{21, 21}, {5, 0}}},
        {3, {}, {{0, 0}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        setOptions([&c](DesignOptions& o) {
            o.cursorStyle = (uint8_t)c.style;
            o.colours[kOptCursorColour] = RGB(255, 0, 0);
        });
        view->InvalidateDesignRect(NULL);
        send(WM_MOUSEMOVE, 0, at(200, 180));
        // The cross position is kept in design coordinates, so converting it back may land a pixel
        // beside the pointer. The offsets are therefore taken from the converted centre.
        CPoint centre = view->GetMapping()->DesignToClient(view->GetCrossPosition());
        EXPECT_NEAR(centre.x, 200, 1);
        EXPECT_NEAR(centre.y, 180, 1);
        CDC* composition = view->GetCompositionDC();
        CDC* design = view->GetDesignDC();
        // GDI may hold drawing calls back in a batch; flushing makes sure they are carried out
        // before pixels are read. The same holds for the later flushes.
        GdiFlush();
        for (CPoint d : c.on)
            EXPECT_EQ(composition->GetPixel(centre.x + d.x, centre.y + d.y), RGB(255, 0, 0))
                << d.x << "," << d.y;
        for (CPoint d : c.off)
            EXPECT_EQ(composition->GetPixel(centre.x + d.x, centre.y + d.y),
                      design->GetPixel(centre.x + d.x, centre.y + d.y))
                << d.x << "," << d.y;
        // 0 means a cross was erased, -1 that there was none to erase, as with style 3.
        EXPECT_EQ(view->EraseCrossCursor(), c.style == 3 ? -1 : 0);
        GdiFlush();
        for (CPoint d : c.on)
            EXPECT_EQ(composition->GetPixel(centre.x + d.x, centre.y + d.y),
                      design->GetPixel(centre.x + d.x, centre.y + d.y))
                << "erased at " << d.x << "," << d.y;

        // A render draws the cross again where it was, unless the cross is hidden.
        view->InvalidateDesignRect(NULL);
        GdiFlush();
        for (CPoint d : c.on)
            EXPECT_EQ(composition->GetPixel(centre.x + d.x, centre.y + d.y), RGB(255, 0, 0))
                << "rendered at " << d.x << "," << d.y;
        view->SetCrossHidden(1);
        view->InvalidateDesignRect(NULL);
        GdiFlush();
        for (CPoint d : c.on)
            EXPECT_EQ(composition->GetPixel(centre.x + d.x, centre.y + d.y),
                      design->GetPixel(centre.x + d.x, centre.y + d.y))
                << "hidden at " << d.x << "," << d.y;
        // Shown again for the next style, since the view is the same for all four cases.
        view->SetCrossHidden(0);
    }
}

// A command that draws feedback on every move, as the drawing commands do: the design buffer
// back over the composition buffer, then the feedback list (and with it the cross).
class CFeedbackCmd : public CCmd3
{
public:
    explicit CFeedbackCmd(CZuvoView* v) : CCmd3(v) {}
    // The restore has to come first: it copies over the composition buffer and would wipe out
    // feedback drawn before it.
    short OnMouseMove(UINT, CPointD) override
    {
        RestoreBackBuffer();
        DrawFeedback(NULL);
        return 1;
    }
};

// After each move the cross is in the composition buffer at the pointer only, and on the screen
// (nothing of the view waits for a paint), whether a command draws feedback meanwhile or not.
TEST_F(ViewInput, CrosshairKeepsUpWithThePointer)
{
    setOptions([](DesignOptions& o) {
        o.cursorStyle = 1;
        o.colours[kOptCursorColour] = RGB(255, 0, 0);
    });
    CRectD band(0, 0, 1, 1);
    for (bool feedback : {false, true}) {
        SCOPED_TRACE(feedback ? "with feedback" : "without feedback");
        if (feedback) {
            view->SetCurrentCmd(new CFeedbackCmd(view));
            // The list gets the address of a local rectangle, so RemoveAll has to run before band
            // goes out of scope.
            view->GetFeedbackList()->AddTail(&band);
        }
        view->InvalidateDesignRect(NULL);
        send(WM_MOUSEMOVE, 0, at(150, 150));
        send(WM_MOUSEMOVE, 0, at(250, 200));
        GdiFlush();
        CDC* composition = view->GetCompositionDC();
        CDC* design = view->GetDesignDC();
        CPoint now = view->GetMapping()->DesignToClient(view->GetCrossPosition());
        EXPECT_NEAR(now.x, 250, 1);
        EXPECT_NEAR(now.y, 200, 1);
        EXPECT_EQ(composition->GetPixel(now.x + 20, now.y), RGB(255, 0, 0)) << "drawn at the pointer";
        // (170, 150) is the end of the right arm of the first cross. The second cross, at (250,
        // 200) with arms of 20 pixels, does not reach it, so a red pixel here would be left over.
        EXPECT_EQ(composition->GetPixel(150 + 20, 150), design->GetPixel(150 + 20, 150))
            << "gone from before";
        EXPECT_FALSE(GetUpdateRect(view->m_hWnd, NULL, FALSE)) << "painted at once";
        view->GetFeedbackList()->RemoveAll();
        view->DeleteCommands(7);
    }
}

// The pointer leaving the view takes the cross away; no render brings it back until the pointer
// moves in the view again.
TEST_F(ViewInput, CrosshairLeavesWithThePointer)
{
    setOptions([](DesignOptions& o) {
        o.cursorStyle = 1;
        o.colours[kOptCursorColour] = RGB(255, 0, 0);
    });
    view->InvalidateDesignRect(NULL);
    send(WM_MOUSEMOVE, 0, at(150, 150));
    CDC* composition = view->GetCompositionDC();
    CDC* design = view->GetDesignDC();
    CPoint arm(170, 150);
    GdiFlush();
    ASSERT_EQ(composition->GetPixel(arm.x, arm.y), RGB(255, 0, 0));
    send(WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(view->HasPointerLeft());
    GdiFlush();
    EXPECT_EQ(composition->GetPixel(arm.x, arm.y), design->GetPixel(arm.x, arm.y)) << "erased";
    view->InvalidateDesignRect(NULL);
    GdiFlush();
    EXPECT_EQ(composition->GetPixel(arm.x, arm.y), design->GetPixel(arm.x, arm.y)) << "not rendered again";
    send(WM_MOUSEMOVE, 0, at(150, 150));
    EXPECT_FALSE(view->HasPointerLeft());
    GdiFlush();
    EXPECT_EQ(composition->GetPixel(arm.x, arm.y), RGB(255, 0, 0)) << "back with the pointer";
}

// A document that records its delete command.
class CDeleteRecordingDoc : public CZuvoDoc
{
    DECLARE_DYNCREATE(CDeleteRecordingDoc)
public:
    void OnDeleteCommand() { deletes++; }
    // Static, because the template creates the document and the test then counts without needing a
    // pointer of this type. The test resets it before use.
    static int deletes;
    DECLARE_MESSAGE_MAP()
};
int CDeleteRecordingDoc::deletes = 0;
IMPLEMENT_DYNCREATE(CDeleteRecordingDoc, CZuvoDoc)
BEGIN_MESSAGE_MAP(CDeleteRecordingDoc, CZuvoDoc)
ON_COMMAND(ID_DELETE_SELECTION, OnDeleteCommand)
END_MESSAGE_MAP()

class ViewDeleteKey : public MdiAppTest<CDesignTestFrame>
{
protected:
    void SetUp() override { startApp(RUNTIME_CLASS(CDeleteRecordingDoc), RUNTIME_CLASS(CZuvoView)); }
};

// The Delete key is turned into a command that reaches the document. The current command is
// installed to show that it does not see the key.
TEST_F(ViewDeleteKey, DeleteAsksTheDocumentToDeleteTheSelection)
{
    CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    CZuvoView* view = doc->GetFirstView();
    std::vector<Call> log;
    view->SetCurrentCmd(new CRecordingCmd(view, &log, "current"));
    CDeleteRecordingDoc::deletes = 0;
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(CDeleteRecordingDoc::deletes, 1);
    EXPECT_TRUE(log.empty()) << "the key is not the command's";
    // The log is local, so the command that writes to it is removed before the log goes away.
    view->DeleteCommands(7);
}

// In the program's own frames: the status bar shows the pointer and the displacement from the
// anchor.
using ViewInputInMainFrame = ProgramFramesTest;

// Checks two panes: the displacement written by ConstrainPoint and the pointer position written on
// a mouse move.
TEST_F(ViewInputInMainFrame, StatusBarShowsThePointerAndTheDisplacement)
{
    ASSERT_NE(frame, nullptr);
    CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    pumpMessages();
    CZuvoView* view = doc->GetFirstView();
    view->GetMapping()->m_fitPending = 1;
    view->InvalidateRect(NULL, FALSE);
    view->UpdateWindow();
    std::vector<Call> log;
    CRecordingCmd* cmd = new CRecordingCmd(view, &log, "current");
    view->SetCurrentCmd(cmd);
    cmd->anchor = new CPointD(20, 30);
    cmd->constrainMode = 40;

    // The offset from the anchor (20, 30) is (10, 4), which mode 40 makes (4, 4). The pane shows
    // the displacement after the constraint, not the 10 that was passed in.
    CPointD p(30, 34);
    view->ConstrainPoint(MK_CONTROL, &p, cmd);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneTextById(16781), " dx:4.00, dy:4.00");

    CPointD start(0, 0);
    doc->GetStartPoint(start);
    CPoint scroll = view->GetDeviceScrollPosition();
    // The pane shows the pointer relative to the design's start point, so that point is subtracted
    // below. This local hides the helper at, hence the MAKELPARAM in the next line.
    CPointD at = view->GetMapping()->DeviceToDesign(150 + scroll.x, 120 + scroll.y);
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 120));
    CString expected;
    expected.Format("  %.2f, %.2f", at.x - start.x, at.y - start.y);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneTextById(16783), expected);
    view->DeleteCommands(7);
}
