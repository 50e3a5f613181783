/*
 * Tests dragging from the first mouse press to the drop, then window class registration at
 * start-up and panel lookup by name. The ListBoxDetector tests call the mouse handlers directly
 * and judge them by the mouse capture, the CPM_USER3 notice left in the queue and the messages
 * logged by Recorder windows. The DragWindow tests begin with dragStart, send mouse messages to
 * whichever window took the capture, and compare what source and target logged with the fields of
 * one DragRecord. ForeignWindow lays a window of a second thread over the target for one of them.
 * Capture and class registrations outlast a single test, so the tear-down code has to undo them.
 */
#include "library/toolkit/win32/dragdrop.h"

#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/tablectl.h"
#include "library/toolkit/win32/tests/tkrecorder.h"
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace
{

// ---- The list box detector ----

WNDPROC gListProc;
// Stands in front of the list box's own procedure, which must already be in gListProc because the
// other messages are forwarded there.
LRESULT CALLBACK zeroHeightList(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LB_GETITEMHEIGHT)
        return 0;
    return CallWindowProcA(gListProc, window, message, wParam, lParam);
}

class ListBoxDetector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before the window is created, as the first use of the toolkit in each test.
        toolkitTestInstance();
        listBox =
            CreateWindowExA(0, "listbox", nullptr, WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 150, 200,
                            parent.window, reinterpret_cast<HMENU>(77), GetModuleHandleA(nullptr), nullptr);
        for (const char* s : {"one", "two", "three"})
            SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // The row height depends on the font, so it is measured and the tests build their points
        // from it. With a height of 16, row 1 covers y 16 to 31.
        height = static_cast<int>(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(height, 0);
    }
    void TearDown() override
    {
        // Capture belongs to the thread, not to the fixture. Left set, it would break the
        // GetCapture checks of the next test.
        ReleaseCapture();
        pumpMessages();
    }
    // The CPM_USER3 posted to the list box, if any (taken from the queue).
    bool takeDragNotice(MSG* msg) { return PeekMessageA(msg, listBox, CPM_USER3, CPM_USER3, PM_REMOVE) != 0; }
    LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

    // The selection-change notifications the parent got (focus notices aside).
    std::vector<Recorded> selChanges()
    {
        // The parent's log is not cleared between calls, so the result covers the whole test so
        // far.
        std::vector<Recorded> out;
        for (const Recorded& r : parent.of(WM_COMMAND))
            if (HIWORD(r.wParam) == LBN_SELCHANGE)
                out.push_back(r);
        return out;
    }
    Recorder parent;
    HWND listBox = nullptr;
    int height = 0;
};

TEST_F(ListBoxDetector, APressBelowTheLastItemOrWithoutItemHeightDoesNothing)
{
    // Three rows end at 3 * height - 1, so this point is inside the list box but below its last
    // item.
    lbDragLButtonDown(listBox, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 3 * height + 2));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(selChanges().empty());
    // 55 pixels across and 38 down from the press, far more than the usual drag distance. A
    // missing notice therefore means the press never armed a drag.
    lbDragMouseMove(listBox, WM_MOUSEMOVE, MK_LBUTTON, at(60, 3 * height + 40));
    MSG msg;
    EXPECT_FALSE(takeDragNotice(&msg));

    // A list box answering an item height of 0 (an owner-drawn one can): no item, no division by it.
    gListProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(zeroHeightList)));
    // Proves the replaced procedure is in effect. Without it the press at y = 2 would simply hit
    // the first row and the zero case would go untested.
    ASSERT_EQ(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0), 0);
    lbDragLButtonDown(listBox, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 2));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(selChanges().empty());
}

TEST_F(ListBoxDetector, APressSelectsAndAMovePastTheDragDistancePostsTheNotice)
{
    // The thresholds are user settings, so the points are derived from them instead of being fixed
    // numbers.
    int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    // y = height + 2 falls in the second row, index 1. With a height of 16, 18 / 16 gives 1.
    lbDragLButtonDown(listBox, WM_LBUTTONDOWN, MK_LBUTTON, at(20, height + 2));
    EXPECT_EQ(GetCapture(), listBox);
    EXPECT_EQ(SendMessageA(listBox, LB_GETCURSEL, 0, 0), 1);
    std::vector<Recorded> commands = selChanges();
    ASSERT_EQ(commands.size(), 1u);
    // The same form a list box uses for its own notices: control id in the low word, code in the
    // high word, window handle in lParam.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(77, LBN_SELCHANGE));
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(listBox));

    MSG msg;
    // The limit is exclusive on both axes. With a distance of 4, a move from x = 20 to 24 is still
    // a click.
    lbDragMouseMove(listBox, WM_MOUSEMOVE, MK_LBUTTON, at(20 + cx, height + 2 + cy));
    EXPECT_FALSE(takeDragNotice(&msg)); // exactly the drag distance: no drag
    EXPECT_EQ(GetCapture(), listBox);
    // One pixel more on x with y unchanged, so passing the limit on a single axis is enough.
    lbDragMouseMove(listBox, WM_MOUSEMOVE, MK_LBUTTON, at(20 + cx + 1, height + 2));
    ASSERT_TRUE(takeDragNotice(&msg));
    EXPECT_EQ(msg.wParam, 77u);
    // The notice is posted, so it is read after the handler has returned. The DragPress it points
    // to must still exist then and cannot be a local of the handler.
    const DragPress* press = reinterpret_cast<const DragPress*>(msg.lParam);
    // The record holds the point of the move that passed the limit, in screen coordinates, and not
    // the point of the press at x = 20.
    POINT screen{20 + cx + 1, height + 2};
    ClientToScreen(listBox, &screen);
    EXPECT_EQ(press->kind, 0u);
    EXPECT_EQ(press->source, listBox);
    EXPECT_EQ(press->x, screen.x);
    EXPECT_EQ(press->y, screen.y);
    // The capture must be free by the time the notice is handled, since a drag window takes it for
    // itself.
    EXPECT_EQ(GetCapture(), nullptr);
    // No longer pressed: further moves and the release do nothing.
    lbDragMouseMove(listBox, WM_MOUSEMOVE, MK_LBUTTON, at(90, 90));
    EXPECT_FALSE(takeDragNotice(&msg));
}

TEST_F(ListBoxDetector, AReleaseOnTheSelectedItemChangesNothing)
{
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the log still holds no selection change before the
    // press.
    SendMessageA(listBox, LB_SETCURSEL, 2, 0);
    lbDragLButtonDown(listBox, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 2 * height + 1));
    EXPECT_TRUE(selChanges().empty()); // armed, not selected again
    lbDragLButtonUp(listBox, WM_LBUTTONUP, 0, at(5, 2 * height + 1));
    EXPECT_TRUE(selChanges().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // Armed and released over another item: that one is selected.
    lbDragLButtonDown(listBox, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 2 * height + 1));
    // y = 1 is in the first row, so the selection goes from index 2 to 0 at the release, not at
    // the press.
    lbDragLButtonUp(listBox, WM_LBUTTONUP, 0, at(5, 1));
    EXPECT_EQ(SendMessageA(listBox, LB_GETCURSEL, 0, 0), 0);
    // Counts from the start of the test: the first press and release added nothing, this pair
    // added one.
    EXPECT_EQ(selChanges().size(), 1u);
}

TEST_F(ListBoxDetector, TilesAskBeforeTheyArm)
{
    Recorder tile(parent.window, WS_CHILD | WS_VISIBLE, 200, 10, 64, 64, 7970);
    // The tile's answer to CPM_USER1 decides whether a press arms. With 0 the question is asked
    // once and no capture is taken.
    tile.answer = [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    tileDragLButtonDown(tile.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(tile.of(CPM_USER1).size(), 1u);
    EXPECT_EQ(tile.of(CPM_USER1)[0].wParam, 7970u);
    EXPECT_EQ(GetCapture(), nullptr);

    tile.answer = [](UINT, WPARAM, LPARAM) -> LRESULT { return 1; };
    tileDragLButtonDown(tile.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), tile.window);
    int cx = GetSystemMetrics(SM_CXDRAG);
    // Measured from the press at x = 5, this is exactly the drag distance. The next move, to 6 +
    // cx, is one pixel past it.
    tileDragMouseMove(tile.window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5 + cx, 5));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, tile.window, CPM_USER3, CPM_USER3, PM_REMOVE));
    tileDragMouseMove(tile.window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6 + cx, 5));
    ASSERT_TRUE(PeekMessageA(&msg, tile.window, CPM_USER3, CPM_USER3, PM_REMOVE));
    EXPECT_EQ(reinterpret_cast<const DragPress*>(msg.lParam)->source, tile.window);
    EXPECT_EQ(GetCapture(), nullptr);

    // Arms again after a finished drag, then checks that a release without movement gives the
    // capture back.
    tileDragLButtonDown(tile.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    tileDragRelease(tile.window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---- The drag window ----

// A window of another thread at a place (Win32 thread: Wine windows need one), living until the
// object goes; counts the toolkit messages it is sent.
class ForeignWindow
{
public:
    // Returns once the thread has signalled that its window exists, or after five seconds, so that
    // tests can read the window field straight away.
    ForeignWindow(int x, int y, int w, int h) : x(x), y(y), w(w), h(h)
    {
        ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread = CreateThread(nullptr, 0, run, this, 0, &threadId);
        WaitForSingleObject(ready, 5000);
    }
    ~ForeignWindow()
    {
        // Only the thread that created a window can destroy it, so the destructor posts a quit and
        // lets run() do it. It waits before closing the handles because the thread still uses this
        // object until it ends.
        PostThreadMessageA(threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        CloseHandle(ready);
    }
    static std::atomic<int>& queries()
    {
        // Shared by the objects of this class and written on their threads while the test reads
        // it, hence atomic. Tests compare it with an earlier reading, not with 0.
        static std::atomic<int> n{0};
        return n;
    }
    HWND window = nullptr;

private:
    static DWORD WINAPI run(void* self)
    {
        ForeignWindow* f = static_cast<ForeignWindow*>(self);
        WNDCLASSA c{};
        c.lpfnWndProc = proc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "ZuvoTestForeign";
        RegisterClassA(&c);
        // Topmost, so that it covers a Recorder window at the same place and is the one
        // WindowFromPoint finds.
        f->window = CreateWindowExA(WS_EX_TOPMOST, "ZuvoTestForeign", "foreign", WS_POPUP | WS_VISIBLE, f->x,
                                    f->y, f->w, f->h, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before the quit is posted
        SetEvent(f->ready);
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        DestroyWindow(f->window);
        return 0;
    }
    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        // Relies on the CPM_USER values being consecutive from 1 to 6.
        if (m >= CPM_USER1 && m <= CPM_USER6)
            ++queries();
        return DefWindowProcA(w, m, wp, lp);
    }
    int x, y, w, h;
    HANDLE ready = nullptr, thread = nullptr;
    DWORD threadId = 0;
};

class DragWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(dragWindowRegister(toolkitTestInstance()), 0); }
    static void TearDownTestSuite() { dragWindowUnregister(toolkitInstance()); }
    void SetUp() override
    {
        // The drag writes its progress into this record, so each test starts from an empty one. A
        // non-zero kind selects the drags that ask windows with CPM_USER2; the file-style test
        // sets 0.
        record = {};
        record.kind = 2989;
        record.source = source.window;
    }
    void TearDown() override
    {
        dragObserverSet(nullptr);
        // A test may end with its drag still open. The right button cancels it here, while the
        // record and the source window it refers to still exist.
        if (HWND drag = FindWindowA(gDragDropWindowClass, nullptr))
            SendMessageA(drag, WM_RBUTTONDOWN, 0, 0);
        ReleaseCapture();
    }
    HWND start()
    {
        EXPECT_EQ(dragStart(source.window, &record), 0);
        // dragStart does not hand back the drag window, so it is found as the holder of the
        // capture.
        HWND drag = GetCapture();
        EXPECT_NE(drag, nullptr);
        return drag;
    }
    // LoadCursorA returns the same shared handle for the same resource, so cursors can be compared
    // by handle.
    static HCURSOR dragCursor() { return LoadCursorA(toolkitInstance(), MAKEINTRESOURCEA(10012)); }
    static HCURSOR noDropCursor() { return LoadCursorA(toolkitInstance(), MAKEINTRESOURCEA(10013)); }
    // The drag window sits at the screen origin: its client points are screen points.
    static void move(HWND drag, int x, int y)
    {
        // Sent, not posted, so the effects can be checked as soon as this returns.
        SendMessageA(drag, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    static void release(HWND drag, int x, int y) { SendMessageA(drag, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

    // Source spans x 0 to 199 and target 300 to 499, so x = 50 is over the source and x = 350 over
    // the target.
    Recorder source{nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0};
    Recorder target{nullptr, WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, 0};
    DragRecord record{};
};

TEST_F(DragWindow, StartNeedsASource)
{
    EXPECT_EQ(dragStart(nullptr, &record), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragWindow, OverTheSourceTheDragCursorShowsWithoutAQuery)
{
    HWND drag = start();
    EXPECT_EQ(GetCursor(), dragCursor());
    move(drag, 50, 50);
    EXPECT_TRUE(source.of(CPM_USER2).empty());
    ASSERT_EQ(source.of(CPM_USER5).size(), 1u);
    EXPECT_EQ(GetCursor(), dragCursor());
    EXPECT_EQ(record.target, source.window);
    EXPECT_EQ(record.x, 50);

    // A target that refuses: queried, the no-drop cursor, no acceptance.
    move(drag, 350, 50);
    ASSERT_EQ(target.of(CPM_USER2).size(), 1u);
    EXPECT_EQ(target.of(CPM_USER2)[0].lParam, reinterpret_cast<LPARAM>(&record));
    // Still the one from the move over the source. CPM_USER5 reaches the source only for a place
    // that would take the drop, so the refusal adds none.
    EXPECT_EQ(source.of(CPM_USER5).size(), 1u);
    EXPECT_EQ(GetCursor(), noDropCursor());
}

TEST_F(DragWindow, ADropAsksThenDrops)
{
    target.answer = [](UINT message, WPARAM, LPARAM) -> LRESULT { return message == CPM_USER2 ? 1 : 0; };
    HWND drag = start();
    move(drag, 350, 50);
    EXPECT_EQ(source.of(CPM_USER5).size(), 1u);
    EXPECT_EQ(GetCursor(), dragCursor());
    // Drops the query caused by the move, so the two messages counted next come from the release
    // alone.
    target.log.clear();
    // A different point from the last move, which shows that the release updates the record's
    // position itself.
    release(drag, 360, 60);
    ASSERT_EQ(target.log.size(), 2u);
    EXPECT_EQ(target.log[0].message, static_cast<UINT>(CPM_USER2));
    EXPECT_EQ(target.log[1].message, static_cast<UINT>(CPM_USER4));
    EXPECT_EQ(record.target, target.window);
    EXPECT_EQ(record.x, 360);
    EXPECT_EQ(record.y, 60);
    EXPECT_TRUE(source.of(CPM_USER6).empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindow(drag));
}

TEST_F(DragWindow, AReleaseOverTheSourceAsksItLikeAnyTarget)
{
    HWND drag = start();
    move(drag, 50, 50);
    // Moving over the source asks nothing, so the single CPM_USER2 expected next must come from
    // this release.
    release(drag, 50, 50);
    EXPECT_EQ(source.of(CPM_USER2).size(), 1u); // asked; it answers 0
    EXPECT_TRUE(source.of(CPM_USER4).empty());
    ASSERT_EQ(source.of(CPM_USER6).size(), 1u);
    EXPECT_EQ(source.of(CPM_USER6)[0].wParam, 0u);
    EXPECT_EQ(record.target, drag); // a drag without drop names the drag window
    EXPECT_FALSE(IsWindow(drag));
}

TEST_F(DragWindow, FileStyleDragsOverTheSourceOrNoWindowEndWithoutDrop)
{
    record.kind = 0;
    struct Case {
        const char* what;
        int x, y;
    } cases[] = {{"over the source", 50, 50}, {"over no window", -30000, -30000}};
    for (const Case& c : cases) {
        source.log.clear();
        HWND drag = start();
        // -30000 fits the signed 16-bit halves of lParam, whose lowest value is -32768, and lies
        // far off the usual desktop.
        move(drag, c.x, c.y);
        release(drag, c.x, c.y);
        EXPECT_TRUE(source.of(CPM_USER4).empty()) << c.what;
        EXPECT_EQ(source.of(CPM_USER6).size(), 1u) << c.what;
        EXPECT_FALSE(IsWindow(drag)) << c.what;
    }
    // Over a window that accepts files: the source is told to drop there.
    SetWindowLongA(target.window, GWL_EXSTYLE,
                   GetWindowLongA(target.window, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
    source.log.clear();
    HWND drag = start();
    move(drag, 350, 50);
    EXPECT_EQ(GetCursor(), dragCursor());
    EXPECT_TRUE(target.of(CPM_USER2).empty()); // file drags ask nobody
    release(drag, 350, 50);
    // In a file drag CPM_USER4 goes to the source, which learns from the record's target where to
    // drop.
    ASSERT_EQ(source.of(CPM_USER4).size(), 1u);
    EXPECT_EQ(source.of(CPM_USER4)[0].wParam, 0u);
    EXPECT_EQ(record.target, target.window);
    EXPECT_TRUE(source.of(CPM_USER6).empty());
}

TEST_F(DragWindow, WindowsOfAnotherThreadAreNeverQueried)
{
    target.answer = [](UINT message, WPARAM, LPARAM) -> LRESULT { return message == CPM_USER2 ? 1 : 0; };
    HWND drag = start();
    move(drag, 350, 50); // the accepting target becomes the last one
    ForeignWindow foreign(300, 0, 200, 200);
    // Makes sure the foreign window really covers the target. Otherwise the unchanged query count
    // would prove nothing.
    ASSERT_EQ(WindowFromPoint(POINT{350, 50}), foreign.window);
    int before = ForeignWindow::queries();
    move(drag, 360, 60);
    EXPECT_EQ(ForeignWindow::queries(), before);
    EXPECT_EQ(GetCursor(), dragCursor()); // the cursor is left as it was
    target.log.clear();
    release(drag, 360, 60);
    EXPECT_EQ(ForeignWindow::queries(), before);
    // The last target stayed the accepting window: the drop goes there.
    EXPECT_EQ(target.of(CPM_USER4).size(), 1u);
}

TEST_F(DragWindow, TheObserverSeesItemDragsAndACancel)
{
    Recorder observer{nullptr, WS_POPUP | WS_VISIBLE, 0, 250, 100, 100, 0};
    dragObserverSet(observer.window);
    HWND drag = start();
    // Below the source, whose bottom edge is at y = 200, and inside the observer at 0,250.
    move(drag, 10, 260);
    SendMessageA(drag, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 260));
    EXPECT_FALSE(IsWindow(drag));
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(source.of(CPM_USER6).size(), 1u);
    // The window is gone by now; only its handle value is compared, as the mark of a drag without
    // a drop.
    EXPECT_EQ(record.target, drag);
}

// ---- Class registration at start-up ----

bool registered(const char* name)
{
    WNDCLASSA c;
    // Only the result matters: it is zero when the class is not known to the instance.
    return GetClassInfoA(toolkitInstance(), name, &c) != 0;
}

TEST(ToolkitClasses, InitRegistersTableAndDragClassesInOrder)
{
    HINSTANCE instance = toolkitTestInstance();
    HWND main = nullptr, mdi = nullptr;
    HACCEL accelerators = nullptr;
    char iniPath[512] = "";
    EXPECT_EQ(toolkitInit(&instance, "PLENIDOR", nullptr, nullptr, &main, &mdi, iniPath, &accelerators), 0);
    EXPECT_TRUE(registered(gControlPanelWindowClass));
    EXPECT_TRUE(registered(jTableClientWindowClass));
    EXPECT_TRUE(registered(jTableEditBoxWindowClass));
    EXPECT_TRUE(registered(gDragDropWindowClass));
    EXPECT_EQ(toolkitFinish(), 0);
    EXPECT_FALSE(registered(jTableClientWindowClass));
    EXPECT_FALSE(registered(gDragDropWindowClass));
    EXPECT_FALSE(registered(gControlPanelWindowClass));

    // The table class taken already: 2, and the drag window class is not registered.
    WNDCLASSA taken{};
    taken.style = CS_GLOBALCLASS;
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = instance;
    taken.lpszClassName = jTableClientWindowClass;
    // Takes the table's class name under the same instance, so the toolkit's own registration of
    // it has to fail.
    ASSERT_NE(RegisterClassA(&taken), 0);
    EXPECT_EQ(toolkitInit(&instance, "PLENIDOR", nullptr, nullptr, &main, &mdi, iniPath, &accelerators), 2);
    EXPECT_FALSE(registered(gDragDropWindowClass));
    toolkitFinish();
    // The test registered this class itself. Left in place, it would make a later toolkitInit in
    // this process fail in the same way.
    UnregisterClassA(jTableClientWindowClass, instance);
    // The context outlives this test while iniPath is a local array, so no pointer to it may stay
    // behind.
    toolkitContext()->iniPath = nullptr;
}

// ---- Panel lookup ----

using PanelLookup = ToolkitWindows;

TEST_F(PanelLookup, FindAndShowByNameAnyOrAll)
{
    EXPECT_EQ(panelFindWindow(script, "idm_controls"), nullptr); // no window yet
    EXPECT_EQ(panelFindWindow(nullptr, "idm_controls"), nullptr);
    EXPECT_EQ(panelFindWindow(script, nullptr), nullptr);
    // panelShow is expected to return 0 whether or not it opened something, so the lookups around
    // the calls are what show the effect.
    EXPECT_EQ(panelShow(owner, nullptr, "idm_controls", 1), 0);

    EXPECT_EQ(panelShow(owner, script, "idm_controls", 1), 0); // a child panel, the named one only
    // Opened in lower case and found in upper case: panel names ignore case.
    HWND controls = panelFindWindow(script, "IDM_CONTROLS");
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(IsWindowVisible(controls));
    EXPECT_EQ(GetParent(controls), owner);
    EXPECT_FALSE(menu("IDM_CONTROLS")->style & kPanelCaptioned);
    EXPECT_EQ(panelFindWindow(script, "IDM_SWITCHES"), nullptr);
    // An unknown name opens nothing. It does not fall back on the first panel, as a null name does
    // further down.
    EXPECT_EQ(panelShow(owner, script, "nothing", 1), 0);
    EXPECT_EQ(panelFindWindow(script, "IDM_BUTTONS"), nullptr);

    // The last argument chooses the form: 0 gives a captioned window, 1 above gave a child of the
    // owner.
    EXPECT_EQ(panelShow(owner, script, nullptr, 0), 0); // no name: the first, captioned
    EXPECT_NE(panelFindWindow(script, "idm_buttons"), nullptr);
    EXPECT_TRUE(menu("IDM_BUTTONS")->style & kPanelCaptioned);
    EXPECT_EQ(panelFindWindow(script, "IDM_SWITCHES"), nullptr);

    // Two of the four panels are open already; after this call each of them must be found.
    EXPECT_EQ(panelShow(owner, script, "*all", 1), 0);
    for (const char* name : {"IDM_BUTTONS", "IDM_SWITCHES", "IDM_CONTROLS", "IDM_POPUP"})
        EXPECT_NE(panelFindWindow(script, name), nullptr) << name;
}

} // namespace
