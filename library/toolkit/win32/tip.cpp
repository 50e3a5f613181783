// Tips and quick help.
#include "library/toolkit/win32/tip.h"

#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/cpmgr.h"

#include <cstdlib>
#include <cstring>

namespace
{

// GetTickCount has the Windows calling convention and TipClock the plain one, so a wrapper stands
// between them.
DWORD tickCount()
{
    return GetTickCount();
}

// ---- Tip state ----

HWND gTip;
// Null while a hooked tip shows, since such a tip is closed by the mouse hook and not by watching
// its owner.
HWND gTipOwner;
char* gTipText; // the tip's own copy
// Holds kTipDelayTimer while a delay runs and 0 otherwise. It changes together with
// gPendingWindow, the window that carries the timer.
UINT_PTR gPending;
HWND gPendingWindow;
DWORD gLastClose;
DWORD gShowTime;
// 1 lets a finished delay show its tip. onTipTimer sets it to 0 when a tip runs out, so a resting
// mouse does not bring the tip back until tipTouch sets 1 again.
int gTipMode = 1;
HFONT gTipFont;
int gShadowX = 3, gShadowY = 3;
HHOOK gHook;
POINT gHookPoint;
TipClock gClock = tickCount;

const char kDefaultTipFace[] = "MS Serif";
const int kDefaultTipHeight = 17;
const DWORD kTipDelay = 1000;

// Turns an empty tip into null, so callers have one case to test. The plane is not checked here
// and must be below the item's plane count.
const char* planeTip(CpItem* item, int plane)
{
    const char* tip = cpItemPlanes(item)[plane].tip;
    return tip && tip[0] ? tip : nullptr;
}

// The rectangle of the tip text in the font: the widest line (with the C-space of its last
// character) and the sum of the line heights (at least one).
SIZE measureText(HDC dc, const char* text)
{
    SIZE total = {0, 0};
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    const char* line = text;
    int lines = 0;
    for (;;) {
        size_t length = std::strcspn(line, "\r\n");
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, line, int(length), &size);
        if (length > 0) {
            ABC abc;
            // Goes through unsigned char because a character above 127 may be negative as a char
            // and would become a huge UINT.
            UINT last = static_cast<unsigned char>(line[length - 1]);
            // Fails for fonts that are not TrueType, and the line then keeps the width measured
            // above.
            if (GetCharABCWidthsA(dc, last, last, &abc))
                size.cx += abc.abcC;
        }
        if (size.cx > total.cx)
            total.cx = size.cx;
        // An empty line has no extent of its own and counts with the font's height, so blank lines
        // still take up room.
        total.cy += size.cy > 0 ? size.cy : metrics.tmHeight;
        lines++;
        if (!line[length])
            break;
        line += length + 1;
    }
    if (lines == 0)
        total.cy = metrics.tmHeight;
    return total;
}

void stopPending()
{
    if (gPending && gPendingWindow)
        KillTimer(gPendingWindow, kTipDelayTimer);
    gPending = 0;
    gPendingWindow = nullptr;
}

// ---- Tip window ----

LRESULT onTipCreate(HWND, UINT, WPARAM, LPARAM)
{
    toolkitSetVar(kVarTipShown, 1);
    return 0;
}

// Cleanup sits here and not in tipClose because the window can also go when its owner is
// destroyed. The hook, the text copy and the shown flag are then released on every path. The test
// against gTip leaves the globals alone when the window being destroyed is not the current tip.
LRESULT onTipDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    if (gHook) {
        UnhookWindowsHookEx(gHook);
        gHook = nullptr;
    }
    if (gTip == window) {
        gTip = nullptr;
        gTipOwner = nullptr;
        std::free(gTipText);
        gTipText = nullptr;
    }
    toolkitSetVar(kVarTipShown, 0);
    return 0;
}

// Runs once a second and keeps the tip while the cursor is over the owner, off the tip itself, and
// less than 2001 ms have passed since gShowTime. With a still mouse, checks at 1000 and 2000 ms
// keep it and the one at 3000 ms closes it; tipTouch moves gShowTime forward and so prolongs it.
// Without an owner the first check closes the tip.
LRESULT onTipTimer(HWND window, UINT, WPARAM wParam, LPARAM)
{
    if (wParam != kTipTimer)
        return 0;
    POINT cursor;
    GetCursorPos(&cursor);
    RECT ownerRect = {}, tipRect = {};
    if (gTipOwner)
        GetWindowRect(gTipOwner, &ownerRect);
    GetWindowRect(window, &tipRect);
    if (gTipOwner && PtInRect(&ownerRect, cursor) && !PtInRect(&tipRect, cursor) &&
        gClock() - gShowTime < 2001)
        return 0;
    gTipMode = 0;
    KillTimer(window, kTipTimer);
    tipClose();
    return 0;
}

LRESULT onTipPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The corners are rounded by half the height: a client height of 30 gives (30 + 1) / 2 = 15.
    int corner = (client.bottom - client.top + 1) / 2;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
    // The shadow comes first, shifted right and down, and the balloon then covers all but its
    // right and lower edges.
    RoundRect(dc, client.left + gShadowX, client.top + gShadowY, client.right, client.bottom, corner, corner);
    SelectObject(dc, oldBrush);
    RoundRect(dc, client.left, client.top, client.right - gShadowX, client.bottom - gShadowY, corner, corner);
    const char* text = reinterpret_cast<const char*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (text) {
        HGDIOBJ oldFont = SelectObject(dc, tipFont());
        SetBkMode(dc, TRANSPARENT);
        // With DT_NOCLIP the empty rectangle serves just as the starting point of the text, inside
        // the balloon's border.
        RECT at = {8, 3, 8, 3};
        DrawTextA(dc, text, -1, &at, DT_NOCLIP);
        SelectObject(dc, oldFont);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT onTipCloseByMouse(HWND, UINT, WPARAM, LPARAM)
{
    tipClose();
    return 0;
}

// Every change of position is forced to leave activation and window order alone, so a tip does not
// take the focus from the window in use.
LRESULT onTipPosChanging(HWND, UINT, WPARAM, LPARAM lParam)
{
    reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER;
    return 0;
}

const MsgEntry kTipEntries[] = {
    {WM_TIMER, onTipTimer},
    {WM_PAINT, onTipPaint},
    {WM_SETCURSOR, onTipCloseByMouse},
    {WM_MOUSEMOVE, onTipCloseByMouse},
    {WM_CREATE, onTipCreate},
    {WM_DESTROY, onTipDestroy},
    {WM_WINDOWPOSCHANGING, onTipPosChanging},
};
// The count comes from the array, so a new entry needs no other change. Messages not listed go to
// DefWindowProcA through kKindWindow.
const MsgTable kTipTable = {int(sizeof kTipEntries / sizeof kTipEntries[0]), kTipEntries, kKindWindow};

// ---- Quick help ----

HWND gHelpStart;
UINT gHelpMessage;
WPARAM gHelpWParam;
LPARAM gHelpLParam;
HWND gHelpWindow;
// Null means that a click ends quick help without sending WM_HELP.
HWND gHelpTarget;
HCURSOR gHelpCursor, gArrowCursor, gCursorBefore;
HWND gCaptureBefore;

// The window under a screen point as quick help sees it: the top-level window, its visible children
// down to the deepest, then any visible window just above it that holds the point.
HWND windowUnder(POINT pt)
{
    HWND window = WindowFromPoint(pt);
    if (!window)
        return nullptr;
    // WindowFromPoint passes over disabled windows, so the search starts again at the root and
    // goes down skipping only invisible children. This way a disabled control can be asked for
    // help too.
    window = GetAncestor(window, GA_ROOT);
    for (;;) {
        POINT client = pt;
        ScreenToClient(window, &client);
        // Gives the window itself when no child holds the point and null when the point lies
        // outside; both end the descent.
        HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE);
        if (!child || child == window)
            break;
        window = child;
    }
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        RECT r;
        if (!IsWindowVisible(above) || !GetWindowRect(above, &r) || !PtInRect(&r, pt))
            break;
        window = above;
    }
    return window;
}

// The casts to short keep the sign. Under capture the mouse may be left of or above the window,
// and a low word of 0xFFF6 then means -10, not 65526.
POINT screenPoint(HWND window, LPARAM lParam)
{
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(window, &pt);
    return pt;
}

// The help window holds the capture, so moves over other windows of the program arrive here as
// well. Only windows of the start window's thread become targets, and the cursor is set again just
// when the target changes.
LRESULT onHelpMouseMove(HWND window, UINT, WPARAM, LPARAM lParam)
{
    HWND under = windowUnder(screenPoint(window, lParam));
    if (!under) {
        SetCursor(gArrowCursor);
        gHelpTarget = nullptr;
    } else if (GetWindowThreadProcessId(under, nullptr) == GetWindowThreadProcessId(gHelpStart, nullptr) &&
               under != gHelpTarget) {
        SetCursor(gHelpCursor);
        gHelpTarget = under;
    }
    return 0;
}

// Ends quick help: restores cursor and capture, destroys the help window and sends the start
// window its closing message.
void endHelp()
{
    gHelpTarget = nullptr;
    SetCursor(gCursorBefore);
    ReleaseCapture();
    // Capture returns to its former holder after the help window has let go of it, or that window
    // would miss the rest of its mouse input.
    if (gCaptureBefore)
        SetCapture(gCaptureBefore);
    // The global is cleared before the window goes, so fastHelpWindow() already reports the mode
    // as over while the destroy messages run.
    HWND help = gHelpWindow;
    gHelpWindow = nullptr;
    DestroyWindow(help);
    // Sent last, when cursor, capture and window are settled, so the start window's handler finds
    // quick help finished.
    SendMessageA(gHelpStart, gHelpMessage, gHelpWParam, gHelpLParam);
}

LRESULT onHelpLButtonUp(HWND window, UINT, WPARAM, LPARAM lParam)
{
    if (gHelpTarget) {
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = GetDlgCtrlID(gHelpTarget);
        info.hItemHandle = gHelpTarget;
        info.dwContextId = 0;
        info.MousePos = screenPoint(window, lParam);
        // SendMessageA returns after the target has handled the message, so info may live on the
        // stack. Quick help is still on during that call.
        SendMessageA(gHelpTarget, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    endHelp();
    return 0;
}

LRESULT onHelpRButtonUp(HWND, UINT, WPARAM, LPARAM)
{
    endHelp();
    return 0;
}

const MsgEntry kHelpEntries[] = {
    {WM_MOUSEMOVE, onHelpMouseMove},
    {WM_LBUTTONUP, onHelpLButtonUp},
    {WM_RBUTTONUP, onHelpRButtonUp},
};
const MsgTable kHelpTable = {int(sizeof kHelpEntries / sizeof kHelpEntries[0]), kHelpEntries, kKindWindow};

} // namespace

LRESULT CALLBACK tipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kTipTable, window, message, wParam, lParam);
}

LRESULT CALLBACK fastHelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kHelpTable, window, message, wParam, lParam);
}

TipClock tipSetClock(TipClock clock)
{
    TipClock previous = gClock;
    gClock = clock ? clock : tickCount;
    return previous;
}

// The old font is deleted, so a handle taken earlier from tipFont() must not be kept across this
// call. A positive height asks for the cell height, a negative one for the character height.
void tipSetFont(const char* face, int height)
{
    if (gTipFont)
        DeleteObject(gTipFont);
    gTipFont = CreateFontA(height ? height : kDefaultTipHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH, face ? face : kDefaultTipFace);
}

HFONT tipFont()
{
    // The ini file is read only while no font exists; a call to tipSetFont beforehand therefore
    // takes precedence over its settings.
    if (!gTipFont) {
        char face[64];
        GetPrivateProfileStringA("control panel", "tip font face", kDefaultTipFace, face, sizeof face,
                                 toolkitIniPath());
        int height =
            int(GetPrivateProfileIntA("control panel", "tip font size", kDefaultTipHeight, toolkitIniPath()));
        tipSetFont(face, height);
    }
    return gTipFont;
}

// The shadow enters both the window size in tipShow and the drawing in onTipPaint. Set it before a
// tip opens, or the two disagree for the tip already showing.
void tipSetShadow(int dx, int dy)
{
    gShadowX = dx;
    gShadowY = dy;
}

HWND tipWindow()
{
    return gTip;
}

HWND tipOwner()
{
    return gTipOwner;
}

const char* tipText()
{
    return gTipText;
}

// onTipDestroy clears the globals during the call. The close time stays as it was, unlike with
// tipClose.
void tipDestroy()
{
    if (gTip)
        DestroyWindow(gTip);
}

int tipClose()
{
    stopPending();
    tipDestroy();
    gTip = nullptr;
    gTipOwner = nullptr;
    // Noted even when no tip was open. For the next 1000 ms a scheduled tip appears at once
    // instead of waiting.
    gLastClose = gClock();
    return 0;
}

void tipForgetClose()
{
    gLastClose = 0;
}

void tipTouch()
{
    gShowTime = gClock();
    gTipMode = 1;
}

void tipCancelPending(HWND itemWindow)
{
    if (gPending && gPendingWindow == itemWindow)
        stopPending();
}

// The old tip goes first, so null text simply closes it, and text must not be the pointer from
// tipText(), which is freed by then. The result is 0 even when no window could be made;
// tipWindow() tells whether a tip shows.
int tipShow(HWND owner, const char* text, int x, int y, int placement, int hooked)
{
    tipDestroy();
    if (!text)
        return 0;
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    if (!copy)
        return 0;
    std::strcpy(copy, text);

    // The tip window does not exist yet, so the text is measured on the screen's device context
    // with the same font that onTipPaint uses.
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, tipFont());
    SIZE size = measureText(dc, copy);
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);

    // Text of 100 by 16 at (200, 300) placed below gives {200, 300, 315, 321}. The default shadow
    // of 3 then moves the right edge to 319 and the bottom to 325. Placed above, the rectangle
    // starts as {200, 274, 325, 300}.
    RECT r;
    if (placement == 1)
        r = {x, y - size.cy - 10, x + size.cx + 25, y};
    else
        r = {x, y, x + size.cx + 15, y + size.cy + 5};
    DWORD style = WS_POPUP | WS_DISABLED;
    AdjustWindowRect(&r, style, FALSE);
    r.right += gShadowX + 1;
    r.bottom += gShadowY + 1;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The tip is shifted, not shrunk, to fit the primary screen: a right edge of 1950 on a width
    // of 1920 moves it 30 to the left.
    if (r.left < 0)
        OffsetRect(&r, -r.left, 0);
    else if (r.right > screenWidth)
        OffsetRect(&r, screenWidth - r.right, 0);
    if (r.top < 0)
        OffsetRect(&r, 0, -r.top);
    else if (r.bottom > screenHeight)
        OffsetRect(&r, 0, screenHeight - r.bottom);

    HINSTANCE instance =
        owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
    HWND tip = CreateWindowExA(0, gTipWindowClass, "", style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, owner, nullptr, instance, nullptr);
    if (!tip) {
        // Without a window onTipDestroy will not free the copy through gTipText, so it is freed
        // here.
        std::free(copy);
        return 0;
    }
    gTip = tip;
    gTipText = copy;
    // Stored before the window is shown, because onTipPaint reads the text from here.
    SetWindowLongPtrA(tip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(copy));
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    if (!hooked) {
        SetTimer(tip, kTipTimer, 1000, nullptr);
        gTipOwner = owner;
    } else {
        // The position is noted before the hook starts, as the hook compares every mouse event
        // with it.
        GetCursorPos(&gHookPoint);
        gHook = SetWindowsHookExA(WH_MOUSE, tipMouseHook, nullptr, GetCurrentThreadId());
        gTipOwner = nullptr;
    }
    return 0;
}

// Either starts the delay timer on the item window or shows the tip right away. The timer ends in
// tipOnItemTimer, which calls back here with delayed 0. Repeated calls during mouse moves do no
// harm: a running delay is not restarted and the item's own tip is left alone.
void tipSchedule(HWND itemWindow, CpItem* item, int delayed)
{
    if (!item || !cpItemHasPlanes(item->type))
        return;
    if (delayed && gPending)
        return;
    if (gTip && gTipOwner == itemWindow)
        return;
    // The cast holds only for items with planes, which the first check made sure of.
    CpPlaneItem* planes = reinterpret_cast<CpPlaneItem*>(item);
    int plane = planes->currentPlane < planes->planeCount ? planes->currentPlane : 0;
    // Another window's tip is open, so it closes and the new one follows without delay as the
    // mouse passes from button to button.
    if (gTip) {
        tipClose();
    } else if (delayed && plane < planes->planeCount && planeTip(item, plane)) {
        // 600 ms after the last close the test fails and the tip shows at once; after 1500 ms the
        // full delay starts. The unsigned difference stays right when the tick count wraps.
        if (gClock() - gLastClose > kTipDelay) {
            SetTimer(itemWindow, kTipDelayTimer, kTipDelay, nullptr);
            gPending = kTipDelayTimer;
            gPendingWindow = itemWindow;
            return;
        }
    }
    if (planes->planeCount == 0)
        return;
    // A plane without text of its own borrows that of plane 0.
    const char* text = planeTip(item, plane);
    if (!text)
        text = planeTip(item, 0);
    if (!text)
        return;
    RECT r;
    GetWindowRect(itemWindow, &r);
    tipShow(itemWindow, text, r.left - 4, r.bottom + 4, 0, 0);
    // onTipTimer measures the tip's life from this moment, and tipShow does not set it.
    gShowTime = gClock();
    stopPending();
}

LRESULT tipOnItemTimer(HWND itemWindow, CpItem* item, UINT_PTR timer)
{
    if (timer != kTipDelayTimer)
        return 0;
    KillTimer(itemWindow, kTipDelayTimer);
    // KillTimer does not remove a WM_TIMER already queued, so a tick may arrive after the delay
    // was cancelled and is dropped here.
    if (!(gPending && gPendingWindow == itemWindow))
        return 0;
    gPending = 0;
    gPendingWindow = nullptr;
    POINT cursor;
    RECT r;
    GetCursorPos(&cursor);
    GetWindowRect(itemWindow, &r);
    // The mouse may have left the button during the delay, in which case no tip appears.
    if (PtInRect(&r, cursor) && gTipMode == 1)
        tipSchedule(itemWindow, item, 0);
    return 0;
}

LRESULT CALLBACK tipMouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0)
        return CallNextHookEx(gHook, code, wParam, lParam);
    switch (wParam) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
        const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        // Windows also reports mouse moves without movement, for instance when a window appears
        // under the cursor. Comparing with the noted position keeps those from closing the tip.
        // The hook removes itself through onTipDestroy.
        if (gTip && mouse && (mouse->pt.x != gHookPoint.x || mouse->pt.y != gHookPoint.y))
            tipDestroy();
        break;
    }
    default:
        break;
    }
    return 0;
}

int fastHelpStart(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return 1;
    gHelpStart = window;
    gHelpMessage = message;
    gHelpWParam = wParam;
    gHelpLParam = lParam;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    // The window has no size and is never shown; it exists to hold the capture and receive the
    // mouse messages.
    gHelpWindow = CreateWindowExA(0, gFastHelpWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    if (!gHelpWindow)
        return 2;
    gHelpTarget = nullptr;
    gHelpCursor = LoadCursorA(nullptr, IDC_HELP);
    gArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Cursor and capture are read before quick help changes them, since endHelp puts these values
    // back.
    gCursorBefore = GetCursor();
    gCaptureBefore = GetCapture();
    SetCapture(gHelpWindow);
    SetCursor(gHelpCursor);
    return 0;
}

HWND fastHelpWindow()
{
    return gHelpWindow;
}
