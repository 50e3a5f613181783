// The video player popup.
#include "library/toolkit/win32/aviplayer.h"

#include "library/toolkit/dlgplace.h"

#include <vfw.h>

// Plays a video file in a popup window that wraps a platform video window. aviPlay checks the
// file, closes the previous player, builds the popup through makePlayer and then installs a mouse
// hook on the thread. The video window reports its mode changes to playerProc, which counts each
// stop and either restarts the video or destroys the popup. Every way of closing ends in
// WM_DESTROY, where the hook, the window handle and the player count are put back. All of this
// shares gPlayer, and the class must be registered before the first aviPlay.
const char gPlayAviWindowClass[] = "jPlayAviWindowClass";

namespace
{

enum : int {
    kVarPlayers = 12, // toolkit variable counting player windows
};
// The video window: a child without play bar, menu or error dialogs, reporting its mode changes.
constexpr DWORD kVideoStyle =
    WS_CHILD | MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOERRORDLG | MCIWNDF_NOTIFYMODE;

// The default maker, a plain function of the AviVideoMaker type around MCIWndCreateA.
HWND platformVideo(HWND parent, HINSTANCE instance, DWORD style, const char* path)
{
    return MCIWndCreateA(parent, instance, style, path);
}

struct Player {
    HWND window;
    HHOOK hook;
    // Pointer position in screen coordinates when playback started; the hook compares against it.
    POINT start;
    int repeat;
    // Stops reported since the last aviPlay; it keeps its value after the player has closed.
    int plays;
    // Null selects platformVideo.
    AviVideoMaker maker;
};
Player gPlayer = {nullptr, nullptr, {0, 0}, 0, 0, nullptr};

// The handle lies in the window's extra bytes, which start as zero, so this is null until
// makePlayer has stored the video.
HWND videoOf(HWND player)
{
    return reinterpret_cast<HWND>(GetWindowLongPtrA(player, 0));
}

LRESULT CALLBACK playerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The video window's report: wParam is its handle, lParam the new mode. A repeated video
    // restarts from position 0.
    case MCIWNDM_NOTIFYMODE:
        if (lParam == MCI_MODE_STOP) {
            gPlayer.plays++;
            if (gPlayer.repeat)
                SendMessageA(reinterpret_cast<HWND>(wParam), MCIWNDM_PLAYFROM, 0, 0);
            else
                DestroyWindow(window);
        }
        break;
    case WM_CREATE:
        toolkitSetVar(kVarPlayers, toolkitGetVar(kVarPlayers) + 1);
        break;
    case WM_DESTROY:
        // Children still exist while their parent handles WM_DESTROY, so the video can be closed
        // here. It is null when makePlayer gave up before storing one.
        if (HWND video = videoOf(window))
            SendMessageA(video, WM_CLOSE, 0, 0);
        if (gPlayer.hook)
            UnhookWindowsHookEx(gPlayer.hook);
        gPlayer.hook = nullptr;
        gPlayer.window = nullptr;
        toolkitSetVar(kVarPlayers, toolkitGetVar(kVarPlayers) - 1);
        toolkitSetVar(kVarActivity, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The popup around the video window of the file, placed and shown; null when either cannot be made.
HWND makePlayer(HWND owner, const char* path, int x, int y, int placement)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    // Created with no size, since the size is known only once the video window exists.
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, gPlayAviWindowClass, "", WS_POPUP, 0, 0, 0,
                                 0, owner, nullptr, instance, nullptr);
    if (!popup)
        return nullptr;
    AviVideoMaker maker = gPlayer.maker ? gPlayer.maker : platformVideo;
    HWND video = maker(popup, instance, kVideoStyle, path);
    if (!video) {
        // WM_DESTROY takes back the player count that WM_CREATE raised.
        DestroyWindow(popup);
        return nullptr;
    }
    SetWindowLongPtrA(popup, 0, reinterpret_cast<LONG_PTR>(video));
    SendMessageA(video, MCI_PLAY, 0, 0);
    RECT r;
    // The popup takes the size of the video window, so no border or gap shows around it.
    GetWindowRect(video, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    DlgPoint p =
        dlgVideoPlace(x, y, w, h, placement, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(popup, nullptr, p.x, p.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(video, SW_SHOW);
    ShowWindow(popup, SW_SHOW);
    return popup;
}

// Button releases are not in the list, so letting go of a button does not end playback.
bool isMouseActivity(WPARAM message)
{
    switch (message) {
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

int aviRegister(HINSTANCE instance)
{
    WNDCLASSA c{};
    // A global class can be used with another module's instance; makePlayer passes the owner's,
    // which may differ from the registering one.
    c.style = CS_GLOBALCLASS;
    c.lpfnWndProc = playerProc;
    // Room for the video handle that videoOf reads at offset 0.
    c.cbWndExtra = sizeof(HWND);
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = gPlayAviWindowClass;
    return RegisterClassA(&c) ? 0 : 1;
}

int aviUnregister(HINSTANCE instance)
{
    UnregisterClassA(gPlayAviWindowClass, instance);
    return 0;
}

int aviPlay(HWND owner, const char* path, int x, int y, int placement, int repeat)
{
    // Tested before aviClose, so a bad path leaves a running player alone.
    DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    aviClose();
    // Set before makePlayer, because playback starts in there and the stop report reads these
    // fields.
    gPlayer.repeat = repeat;
    gPlayer.plays = 0;
    gPlayer.window = makePlayer(owner, path, x, y, placement);
    if (!gPlayer.window)
        return -1;
    GetCursorPos(&gPlayer.start);
    // Limited to the current thread, so no module handle is needed. WM_DESTROY removes it.
    gPlayer.hook = SetWindowsHookExA(WH_MOUSE, aviMouseHook, nullptr, GetCurrentThreadId());
    return 0;
}

void aviClose()
{
    // WM_DESTROY clears the handle, so a second call does nothing.
    if (gPlayer.window)
        DestroyWindow(gPlayer.window);
}

HWND aviPlayer()
{
    return gPlayer.window;
}

int aviPlayCount()
{
    return gPlayer.plays;
}

LRESULT CALLBACK aviMouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    // The hook protocol demands that negative codes are passed on unprocessed.
    if (code < 0)
        return CallNextHookEx(gPlayer.hook, code, wParam, lParam);
    if (isMouseActivity(wParam) && gPlayer.window) {
        const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        // Windows can send a mouse move without real movement, for instance when a window appears
        // under the pointer. With a start of (100, 50), a message at that point is ignored and one
        // at (101, 50) closes the player.
        if (mouse->pt.x != gPlayer.start.x || mouse->pt.y != gPlayer.start.y)
            DestroyWindow(gPlayer.window);
    }
    return 0;
}

AviVideoMaker aviSetVideoMaker(AviVideoMaker maker)
{
    AviVideoMaker previous = gPlayer.maker;
    gPlayer.maker = maker;
    return previous;
}
