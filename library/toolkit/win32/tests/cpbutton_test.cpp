// Buttons, switches, backgrounds, tips and quick help.
#include "library/toolkit/win32/sound.h"
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"

#include <cstdlib>
#include <cstring>

namespace
{

std::vector<std::string>& sounds()
{
    static std::vector<std::string> seen;
    return seen;
}
BOOL recordSound(const char* sound, HMODULE, DWORD)
{
    sounds().push_back(sound);
    return TRUE;
}

// Moves the cursor into (or beside) a window; false when the display cannot place it.
bool cursorTo(HWND window, int dx = 4, int dy = 4)
{
    RECT r;
    GetWindowRect(window, &r);
    SetCursorPos(r.left + dx, r.top + dy);
    POINT at;
    GetCursorPos(&at);
    return at.x == r.left + dx && at.y == r.top + dy;
}

SIZE windowSize(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

} // namespace

TEST_F(ToolkitWindows, ButtonsNotifyPressAndReleaseAndPlayTheirSound)
{
    char* wave = static_cast<char*>(std::malloc(8));
    std::strcpy(wave, "beep");
    soundSet(wave, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    SoundPlayer previous = soundSetPlayer(recordSound);
    HWND panel = open("IDM_BUTTONS", 0);
    HWND button = itemWindow("IDM_BUTTONS", 0);
    CpItem* it = item("IDM_BUTTONS", 0);
    ASSERT_NE(button, nullptr);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(GetCapture(), button);
    EXPECT_EQ(SendMessageA(button, CPM_GETCHECK, 0, 0), 1);
    // A second press while held changes nothing.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // Released outside the button: still a release.
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
    EXPECT_NE(GetCapture(), button);
    EXPECT_EQ(SendMessageA(button, CPM_GETCHECK, 0, 0), 0);
    auto pressed = ownerLog().with(CPN_PRESSED), released = ownerLog().with(CPN_RELEASED);
    ASSERT_EQ(pressed.size(), 1u);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(pressed[0].id(), 2001);
    EXPECT_EQ(pressed[0].lParam, LPARAM(it));
    EXPECT_EQ(released[0].lParam, LPARAM(it));
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0], "beep");

    // Disabled: no press, no notification, no sound.
    ownerLog().seen.clear();
    SendMessageA(button, CPM_SETDISABLED, 0, 1);
    EXPECT_EQ(SendMessageA(button, CPM_GETDISABLED, 0, 0), 1);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(ownerLog().with(CPN_PRESSED).empty());
    EXPECT_TRUE(ownerLog().with(CPN_RELEASED).empty());
    EXPECT_EQ(SendMessageA(button, CPM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(sounds().size(), 1u);

    // The right button reports the item; moving the button reports it too.
    SendMessageA(button, WM_RBUTTONDOWN, 0, 0);
    ASSERT_EQ(ownerLog().with(CPN_KEY).size(), 1u);
    EXPECT_EQ(ownerLog().with(CPN_KEY)[0].lParam, LPARAM(it));
    SetWindowPos(button, nullptr, 20, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(ownerLog().with(CPN_MOVED).size(), 1u);
    DestroyWindow(panel);
    soundSetPlayer(previous);
    soundSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

TEST_F(ToolkitWindows, SwitchGroupsKeepTheirSwitchesExclusive)
{
    HWND panel = open("IDM_SWITCHES", 0);
    ASSERT_NE(panel, nullptr);
    CpMenu* m = menu("IDM_SWITCHES");
    ASSERT_EQ(m->groupCount, 1); // the group item of the first cell starts no extra group
    auto on = [&](int cell) { return (item("IDM_SWITCHES", cell)->state & kItemPressed) != 0; };
    auto click = [&](int cell) {
        SendMessageA(itemWindow("IDM_SWITCHES", cell), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    };
    click(1);
    click(4);
    EXPECT_TRUE(on(1));
    EXPECT_TRUE(on(4));
    ownerLog().seen.clear();
    click(5); // turns off cell 4 only
    EXPECT_TRUE(on(1));
    EXPECT_FALSE(on(4));
    EXPECT_TRUE(on(5));
    ASSERT_EQ(ownerLog().seen.size(), 2u);
    EXPECT_EQ(ownerLog().seen[0].code(), CPN_SWITCHON);
    EXPECT_EQ(ownerLog().seen[0].id(), 2015);
    EXPECT_EQ(ownerLog().seen[1].code(), CPN_SWITCHOFF);
    EXPECT_EQ(ownerLog().seen[1].id(), 2014);

    // A switch is never turned off by its own click, nor by CPM_SETCHECK 0.
    ownerLog().seen.clear();
    click(5);
    SendMessageA(itemWindow("IDM_SWITCHES", 5), CPM_SETCHECK, 0, 0);
    SendMessageA(itemWindow("IDM_SWITCHES", 5), WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(on(5));
    EXPECT_TRUE(ownerLog().seen.empty());
    // CPM_SETCHECK 1 turns one on as a click does.
    SendMessageA(panel, CPM_SETCHECK, 2011 + 1, 1);
    EXPECT_TRUE(on(2));
    EXPECT_FALSE(on(1));
    EXPECT_TRUE(on(5)); // the cells before the first group start are a group of their own
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, PlanesAreClampedToTheLast)
{
    HWND panel = open("IDM_BUTTONS", 0);
    HWND button = itemWindow("IDM_BUTTONS", 0); // three planes
    HWND back = itemWindow("IDM_BUTTONS", 3);   // one plane
    struct Case {
        HWND window;
        LPARAM plane;
        LRESULT expected;
    } cases[] = {{button, 1, 1}, {button, 2, 2}, {button, 7, 2}, {button, 0, 0}, {back, 5, 0}, {back, 0, 0}};
    for (const Case& c : cases) {
        SendMessageA(c.window, CPM_SETPLANE, 0, c.plane);
        EXPECT_EQ(SendMessageA(c.window, CPM_GETPLANE, 0, 0), c.expected) << c.plane;
    }
    // A background has neither a pressed nor a disabled bit.
    EXPECT_EQ(SendMessageA(back, CPM_SETDISABLED, 0, 1), 0);
    EXPECT_EQ(SendMessageA(back, CPM_GETDISABLED, 0, 0), 0);
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, HoverPanelsTrackTheHotButton)
{
    HWND panel = open("IDM_BUTTONS", kPanelHoverTracking);
    CpMenu* m = menu("IDM_BUTTONS");
    HWND first = itemWindow("IDM_BUTTONS", 0), second = itemWindow("IDM_BUTTONS", 1);
    HWND back = itemWindow("IDM_BUTTONS", 3);
    SendMessageA(first, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(m->hotItem, 2001);
    SendMessageA(second, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(m->hotItem, 2002);
    SendMessageA(back, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(m->hotItem, 0);
    std::vector<std::pair<WORD, WORD>> order;
    for (const Recorded& r : ownerLog().seen)
        if (r.message == WM_COMMAND && (r.code() == CPN_HOTENTER || r.code() == CPN_HOTLEAVE))
            order.push_back({r.code(), r.id()});
    std::vector<std::pair<WORD, WORD>> expected = {
        {CPN_HOTENTER, 2001}, {CPN_HOTLEAVE, 2001}, {CPN_HOTENTER, 2002}, {CPN_HOTLEAVE, 2002}};
    EXPECT_EQ(order, expected);
    // A disabled button never becomes hot.
    SendMessageA(first, CPM_SETDISABLED, 0, 1);
    SendMessageA(first, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(m->hotItem, 0);
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, TipsWaitASecondAndCloseTwoToThreeLater)
{
    HWND panel = open("IDM_BUTTONS", 0);
    HWND open1 = itemWindow("IDM_BUTTONS", 0), save = itemWindow("IDM_BUTTONS", 1);
    HWND plain = itemWindow("IDM_BUTTONS", 2);
    if (!cursorTo(open1))
        GTEST_SKIP() << "the cursor cannot be placed on this display";
    // Moves with a button held schedule nothing.
    SendMessageA(open1, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(open1, WM_TIMER, kTipDelayTimer, 0);
    EXPECT_EQ(tipWindow(), nullptr);
    // A free move starts the delay; the timer shows the tip.
    SendMessageA(open1, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(tipWindow(), nullptr);
    testNow() += 1000;
    SendMessageA(open1, WM_TIMER, kTipDelayTimer, 0);
    HWND tip = tipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tipOwner(), open1);
    EXPECT_STREQ(tipText(), "Open a design");
    EXPECT_EQ(toolkitGetVar(kVarTipShown), 1);
    RECT tipRect, buttonRect;
    GetWindowRect(tip, &tipRect);
    GetWindowRect(open1, &buttonRect);
    EXPECT_EQ(tipRect.left, buttonRect.left - 4);
    EXPECT_EQ(tipRect.top, buttonRect.bottom + 4);
    // Its own timer keeps it two seconds and closes it at the third.
    for (int second = 1; second <= 2; second++) {
        testNow() += 1000;
        SendMessageA(tip, WM_TIMER, kTipTimer, 0);
        EXPECT_EQ(tipWindow(), tip) << second;
    }
    testNow() += 1000;
    SendMessageA(tip, WM_TIMER, kTipTimer, 0);
    EXPECT_EQ(tipWindow(), nullptr);
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(toolkitGetVar(kVarTipShown), 0);

    // Within a second of that close the next tip shows at once; leaving its button closes it at
    // the next check.
    ASSERT_TRUE(cursorTo(save));
    SendMessageA(save, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
    ASSERT_NE(tipWindow(), nullptr);
    EXPECT_STREQ(tipText(), "Save the design\nCtrl+S");
    ASSERT_TRUE(cursorTo(plain));
    SendMessageA(tipWindow(), WM_TIMER, kTipTimer, 0);
    EXPECT_EQ(tipWindow(), nullptr);
    // A press closes a tip and forgets the close time: the next tip waits the full delay.
    SendMessageA(save, WM_MBUTTONDOWN, 0, 0);
    SendMessageA(save, WM_MOUSEMOVE, 0, MAKELPARAM(7, 7));
    EXPECT_EQ(tipWindow(), nullptr);
    tipClose();
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, TipsMoveOnAtOnceAndFallBackToPlaneZero)
{
    HWND panel = open("IDM_BUTTONS", 0);
    HWND open1 = itemWindow("IDM_BUTTONS", 0), save = itemWindow("IDM_BUTTONS", 1);
    HWND plain = itemWindow("IDM_BUTTONS", 2);
    tipSchedule(open1, item("IDM_BUTTONS", 0), 0);
    ASSERT_EQ(tipOwner(), open1);
    // Another button with a tip shown: its own tip at once.
    SendMessageA(save, WM_MOUSEMOVE, 0, MAKELPARAM(8, 8));
    EXPECT_EQ(tipOwner(), save);
    EXPECT_STREQ(tipText(), "Save the design\nCtrl+S");
    // Plane 1 has no tip: plane 0's stands in; plane 2 has its own.
    struct Case {
        LPARAM plane;
        const char* text;
    } cases[] = {{1, "Open a design"}, {2, "Third plane"}, {0, "Open a design"}};
    for (const Case& c : cases) {
        SendMessageA(open1, CPM_SETPLANE, 0, c.plane);
        tipClose();
        tipSchedule(open1, item("IDM_BUTTONS", 0), 0);
        EXPECT_STREQ(tipText(), c.text) << c.plane;
    }
    // A button without any tip shows none.
    tipClose();
    tipSchedule(plain, item("IDM_BUTTONS", 2), 0);
    EXPECT_EQ(tipWindow(), nullptr);
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, TipsKeepTheirTextAndStayOnTheScreen)
{
    // The tip keeps its own copy of the text.
    char* text = static_cast<char*>(std::malloc(16));
    std::strcpy(text, "Gone soon");
    tipShow(owner, text, 50, 50, 0, 0);
    std::memset(text, 'x', 9);
    std::free(text);
    EXPECT_STREQ(tipText(), "Gone soon");
    InvalidateRect(tipWindow(), nullptr, TRUE);
    UpdateWindow(tipWindow());

    // Near the bottom-right corner, above or below the point: moved fully onto the screen.
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    for (int placement : {0, 1}) {
        tipShow(owner, "A tip near the corner", sw - 5, sh - 5, placement, 0);
        RECT r;
        GetWindowRect(tipWindow(), &r);
        EXPECT_EQ(r.right, sw) << placement;
        EXPECT_LE(r.bottom, sh) << placement;
        EXPECT_GE(r.left, 0) << placement;
    }
    tipShow(owner, "A tip", -40, -40, 0, 0);
    RECT r;
    GetWindowRect(tipWindow(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);

    // Two lines: as wide as the longer line, one line higher than one line.
    tipShow(owner, "Save the design", 10, 10, 0, 0);
    SIZE one = windowSize(tipWindow());
    tipShow(owner, "Save the design\nCtrl+S", 10, 10, 0, 0);
    SIZE two = windowSize(tipWindow());
    tipShow(owner, "Ctrl+S\r\nSave the design", 10, 10, 0, 0);
    SIZE twoOther = windowSize(tipWindow());
    EXPECT_EQ(two.cx, one.cx);
    EXPECT_EQ(twoOther.cx, one.cx);
    TEXTMETRICA metrics;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, tipFont());
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(two.cy - one.cy, metrics.tmHeight);

    // A hooked tip closes at the first mouse action away from where it opened.
    tipShow(owner, "Hooked", 10, 10, 0, 1);
    HWND hooked = tipWindow();
    EXPECT_EQ(tipOwner(), nullptr);
    POINT at;
    GetCursorPos(&at);
    MOUSEHOOKSTRUCT mouse = {};
    mouse.pt = at;
    EXPECT_EQ(tipMouseHook(HC_ACTION, WM_MOUSEMOVE, LPARAM(&mouse)), 0);
    EXPECT_EQ(tipWindow(), hooked);
    mouse.pt.x += 3;
    tipMouseHook(HC_ACTION, WM_KEYDOWN, LPARAM(&mouse));
    EXPECT_EQ(tipWindow(), hooked);
    tipMouseHook(HC_ACTION, WM_NCLBUTTONDOWN, LPARAM(&mouse));
    EXPECT_EQ(tipWindow(), nullptr);
}

TEST_F(ToolkitWindows, QuickHelpSendsHelpOnALeftClickOnly)
{
    HWND target = CreateWindowExA(0, "ToolkitTestOwner", "", WS_CHILD | WS_VISIBLE, 20, 20, 80, 40, owner,
                                  reinterpret_cast<HMENU>(INT_PTR(77)), instance, nullptr);
    RECT r;
    GetWindowRect(target, &r);
    POINT inside = {r.left + 10, r.top + 10};
    if (WindowFromPoint(inside) != target)
        GTEST_SKIP() << "no window lookup by point on this display";
    EXPECT_EQ(fastHelpStart(nullptr, 0, 0, 0), 1);
    for (bool left : {true, false}) {
        ownerLog().seen.clear();
        ownerLog().helpCount = 0;
        ASSERT_EQ(fastHelpStart(owner, WM_USER + 150, 3, 4), 0);
        HWND help = fastHelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(GetCapture(), help);
        POINT client = inside;
        ScreenToClient(help, &client);
        LPARAM at = MAKELPARAM(client.x, client.y);
        SendMessageA(help, WM_MOUSEMOVE, 0, at);
        SendMessageA(help, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, at);
        EXPECT_FALSE(IsWindow(help));
        EXPECT_EQ(fastHelpWindow(), nullptr);
        EXPECT_NE(GetCapture(), help);
        auto closing = ownerLog().messages(WM_USER + 150);
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing[0].wParam, 3u);
        EXPECT_EQ(closing[0].lParam, 4);
        EXPECT_EQ(ownerLog().helpCount, left ? 1 : 0);
        if (left) {
            const HELPINFO& info = ownerLog().help;
            EXPECT_EQ(info.iContextType, HELPINFO_WINDOW);
            EXPECT_EQ(info.iCtrlId, 77);
            EXPECT_EQ(info.hItemHandle, target);
            EXPECT_EQ(info.dwContextId, 0u);
            EXPECT_EQ(info.MousePos.x, inside.x);
            EXPECT_EQ(info.MousePos.y, inside.y);
        }
    }
    DestroyWindow(target);
}

// With ZUVO_PANEL_SHOT naming a BMP file (and a real display), a captioned panel of bitmaps with
// the tip of its first button is written there to be checked by eye.
// Not a check, so disabled: run it with --gtest_also_run_disabled_tests.
TEST_F(ToolkitWindows, DISABLED_PanelWithBitmapsAndTipScreenshot)
{
    const char* shot = std::getenv("ZUVO_PANEL_SHOT");
    if (!shot)
        GTEST_SKIP() << "ZUVO_PANEL_SHOT names no file";
    WritePrivateProfileStringA("control panel", "IDM_BUTTONS", "40,40", iniPath.c_str());
    HWND panel = open("IDM_BUTTONS", kPanelCaptioned);
    SendMessageA(itemWindow("IDM_BUTTONS", 1), CPM_SETDISABLED, 0, 1);
    cursorTo(itemWindow("IDM_BUTTONS", 0)); // the tip stays while the cursor rests on its button
    tipSchedule(itemWindow("IDM_BUTTONS", 0), item("IDM_BUTTONS", 0), 0);
    for (int i = 0; i < 60; ++i) {
        pumpMessages();
        Sleep(50);
    }
    RECT r;
    GetWindowRect(panel, &r);
    r.right += 60;
    r.bottom += 60;
    saveScreen(r, shot);
    tipClose();
    DestroyWindow(panel);
}
