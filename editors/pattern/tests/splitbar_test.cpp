// The split bar between a parent window that records what the bar tells it and a stand-in task
// bar that counts its repaints; the mouse is sent as messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "editors/pattern/splitbar.h"

namespace
{
struct Heard {
    UINT message;
    WPARAM wParam;
    POINT point;
};
std::vector<Heard> heard;
RECT areaGiven = {0, 0, 0, 0};
int trayPaints = 0;
// The bar under test: the parent reads and clears its dragging flag as the editors' dialogs do.
CSplitBarWnd* owned = nullptr;
int draggingAtNotice = -1;

LRESULT CALLBACK parentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lParam carries a pointer to the sender's RECT, which is filled before returning, so the
    // answer is ready when the send comes back.
    if (message == kSplitMsgAreaWE || message == kSplitMsgAreaNS) {
        *(RECT*)lParam = areaGiven;
        heard.push_back({message, wParam, {0, 0}});
        return 0;
    }
    // The flag is copied before it is cleared, so a test can tell that the bar still counted as
    // dragging when the notice came. Without a bar the copy is -1.
    if (message == WM_LBUTTONUP) {
        draggingAtNotice = owned != nullptr ? owned->m_bDragging : -1;
        if (owned != nullptr)
            owned->m_bDragging = 0;
        // The casts to short keep the sign, since screen coordinates can be negative on a monitor
        // left of or above the primary one.
        heard.push_back({message, wParam, {(short)LOWORD(lParam), (short)HIWORD(lParam)}});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK trayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCPAINT)
        trayPaints++;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The parameter is the cursor id, which decides the bar's direction: kSplitCursorWE makes an
// upright bar, the other value a level one.
class SplitBarTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = parentProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SplitBarTestParent";
        // The classes outlive a test, so registering them again in a later one fails and the first
        // registration goes on serving.
        RegisterClassA(&wc);
        wc.lpfnWndProc = trayProc;
        wc.lpszClassName = "Shell_TrayWnd";
        RegisterClassA(&wc);
        parent = CreateWindowA("SplitBarTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                               300, nullptr, nullptr, wc.hInstance, nullptr);
        other = CreateWindowA("Edit", "", WS_CHILD | WS_VISIBLE, 200, 10, 100, 20, parent, nullptr,
                              wc.hInstance, nullptr);
        heard.clear();
        // Set before the bar is created, so that parentProc can reach it from the first message
        // on.
        owned = &bar;
        draggingAtNotice = -1;
        bar.m_nCursorId = GetParam();
        // Both bars are 3 pixels thick: 100 to 103 across, or 100 to 103 down.
        const RECT place =
            bar.m_nCursorId == kSplitCursorWE ? RECT{100, 40, 103, 240} : RECT{10, 100, 300, 103};
        ASSERT_TRUE(bar.Create(AfxRegisterWndClass(0), "Split", WS_CHILD | WS_VISIBLE, place,
                               CWnd::FromHandle(parent), 1578));
        // The area granted is the bar's own screen rectangle grown by 50 pixels on each side, so
        // the tests' moves of 31 and 25 pixels stay inside it.
        bar.GetWindowRect(&areaGiven);
        InflateRect(&areaGiven, 50, 50);
        // The edit control holds the focus first, so a drag has a window to give it back to.
        SetFocus(other);
    }
    void TearDown() override
    {
        // The bar goes before its parent, because destroying the parent would destroy its child
        // windows too.
        bar.DestroyWindow();
        DestroyWindow(parent);
        owned = nullptr;
    }
    bool vertical() const { return bar.m_nCursorId == kSplitCursorWE; }
    POINT screenOf(POINT client) const
    {
        POINT p = client;
        ClientToScreen(bar.m_hWnd, &p);
        return p;
    }
    void send(UINT message, POINT client)
    {
        // SendMessage returns after the bar has handled the message, so the results can be checked
        // at once without a message loop.
        bar.SendMessage(message, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }

    HWND parent = nullptr, other = nullptr;
    CSplitBarWnd bar;
};

TEST_P(SplitBarTest, AReleaseWithoutMovingNotifiesTheStartAndGivesTheFocusBack)
{
    EXPECT_NE(bar.m_hCursor, nullptr) << "the system's sizing cursor";
    const POINT at = {1, 5};
    send(WM_LBUTTONDOWN, at);
    EXPECT_EQ(bar.m_bDragging, 1);
    EXPECT_EQ(GetFocus(), bar.m_hWnd);
    EXPECT_EQ(GetCapture(), bar.m_hWnd);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, vertical() ? kSplitMsgAreaWE : kSplitMsgAreaNS);
    CRect own;
    bar.GetWindowRect(&own);
    EXPECT_EQ(bar.m_rcDrag, own) << "the outline starts on the bar";
    send(WM_LBUTTONUP, at);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].message, (UINT)WM_LBUTTONUP);
    EXPECT_EQ(heard[1].wParam, (WPARAM)MK_LBUTTON);
    // The message takes client coordinates, but the parent is told the release in screen
    // coordinates.
    const POINT start = screenOf(at);
    EXPECT_EQ(heard[1].point.x, start.x);
    EXPECT_EQ(heard[1].point.y, start.y);
    EXPECT_EQ(bar.m_dragStart, CPoint(start));
    EXPECT_EQ(draggingAtNotice, 1) << "the owner reads the drag and clears the flag";
    EXPECT_EQ(GetCapture(), (HWND) nullptr);
    EXPECT_EQ(GetFocus(), other);
}

TEST_P(SplitBarTest, TheOutlineFollowsThePointerAlongItsOwnAxisOnly)
{
    CRect own;
    bar.GetWindowRect(&own);
    send(WM_LBUTTONDOWN, {1, 5});
    send(WM_MOUSEMOVE, {31, 25});
    const POINT moved = screenOf({31, 25});
    // The outline's near edge lands on the pointer itself: an upright bar takes the pointer's x
    // and keeps its top, bottom and width, and a level bar does the same with y.
    if (vertical())
        EXPECT_EQ(bar.m_rcDrag, CRect(moved.x, own.top, moved.x + own.Width(), own.bottom));
    else
        EXPECT_EQ(bar.m_rcDrag, CRect(own.left, moved.y, own.right, moved.y + own.Height()));
    send(WM_LBUTTONUP, {31, 25});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].point.x, moved.x);
    EXPECT_EQ(heard[1].point.y, moved.y);
    CRect after;
    bar.GetWindowRect(&after);
    EXPECT_EQ(after, own) << "the bar never moves itself";
}

TEST_P(SplitBarTest, LosingTheFocusEndsTheDragAndRepaintsTheTaskBar)
{
    HWND tray = CreateWindowA("Shell_TrayWnd", "", WS_POPUP | WS_VISIBLE, 0, 560, 400, 30, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    CreateWindowA("Shell_TrayWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 30, tray, nullptr,
                  GetModuleHandleA(nullptr), nullptr);
    // Creating visible windows can already send WM_NCPAINT, so the count starts again here.
    trayPaints = 0;
    // Without a drag the focus change is plain.
    bar.SetFocus();
    SetFocus(other);
    EXPECT_EQ(trayPaints, 0);
    send(WM_LBUTTONDOWN, {1, 5});
    SetFocus(other);
    EXPECT_EQ(bar.m_bDragging, 0);
    EXPECT_EQ(GetCapture(), (HWND) nullptr);
    EXPECT_EQ(trayPaints, 2) << "the task bar and its child";
    EXPECT_EQ(GetFocus(), other);
    // Copied after the drag has ended, so the later move is compared with the outline as the drag
    // left it.
    const CRect outline = bar.m_rcDrag;
    send(WM_MOUSEMOVE, {31, 25});
    EXPECT_EQ(bar.m_rcDrag, outline) << "no outline moves after the drag ended";
    DestroyWindow(tray);
}

// Runs each test twice, once for each direction.
INSTANTIATE_TEST_SUITE_P(BothDirections, SplitBarTest, ::testing::Values(kSplitCursorWE, kSplitCursorNS));
} // namespace
