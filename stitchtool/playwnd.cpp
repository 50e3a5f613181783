// The play window: a modeless dialog over program-wide state.
#include "stitchtool/playwnd.h"

#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "interfacetool/optbar.h"
#include "stitchtool/cmdstiplay.h"

#include <algorithm>
#include <commctrl.h>

namespace
{
const UINT kTitle = 15400, kRestartText = 15402, kPauseText = 15403, kOkText = 15601, kCancelText = 15602;
const UINT kRunningText = 18047, kPausedText = 18048;

// The dialog procedure and the playWnd functions share one instance of this. The handle and the
// command last as long as a window does; speed, place and placed outlive it, so the next window
// starts with them.
struct PlayWindowState {
    HWND window = NULL;
    CCmdStiViewPlay* command = NULL;
    int paused = 1;
    int speed = 5;
    POINT place = {0, 0};
    bool placed = false; // the place is one the window had: it opens there again
};

PlayWindowState state;

// The first time centred on its owner, later where it was last; wholly on the screen's work area
// either way (a window left over the menus or off a smaller screen comes back).
void placeWindow(HWND dialog)
{
    // With an owner spanning 100 to 900 and a window 300 wide, a first opening gives x = (100 +
    // 900 - 300) / 2 = 350. Without an owner the place stays at 0, 0 until the clamp below.
    RECT own;
    ::GetWindowRect(dialog, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    POINT at = state.place;
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    RECT ownerRect;
    if (!state.placed && owner != NULL && ::GetWindowRect(owner, &ownerRect)) {
        at.x = (ownerRect.left + ownerRect.right - w) / 2;
        at.y = (ownerRect.top + ownerRect.bottom - h) / 2;
    }
    // The full screen size stands in if the work area cannot be read.
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The minimum is taken first, so a window larger than the work area ends at its left and top
    // edges, with the title bar in reach. With a work area of 0 to 1280 and a width of 300, x =
    // 1200 becomes 980.
    at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - w));
    at.y = std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - h));
    ::SetWindowPos(dialog, NULL, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A text of at most 98 characters, when the string is not empty.
void setText(HWND window, UINT string)
{
    // When nothing is loaded the window keeps the text it already has.
    char text[99];
    if (LoadStringBuf(string, text, sizeof text) > 0 && text[0] != 0)
        ::SetWindowTextA(window, text);
}

void setButtonText(HWND dialog, int id, UINT string)
{
    setText(::GetDlgItem(dialog, id), string);
}

// The pause button: inverts the paused flag and starts or stops the replay.
void togglePause(HWND dialog)
{
    // The flag and the button text change even without a command, so the two stay in step.
    state.paused = state.paused ? 0 : 1;
    if (!state.paused) {
        setButtonText(dialog, kPlayWndPause, kRunningText);
        if (state.command != NULL)
            state.command->StartAutoPlay(state.speed);
    } else {
        if (state.command != NULL)
            state.command->StopAutoPlay();
        setButtonText(dialog, kPlayWndPause, kPausedText);
    }
}

// Also ends a pause: the flag is set directly rather than toggled, because the replay may be
// running already.
void restart(HWND dialog)
{
    if (state.command != NULL) {
        state.command->Rewind();
        state.command->StartAutoPlay(state.speed);
    }
    state.paused = 0;
    setButtonText(dialog, kPlayWndPause, kRunningText);
}

void uncheckPlayBarButton()
{
    CMainFrame* main = GetMainFrame();
    COptBar* bar = main != NULL ? main->m_pOptionBar : NULL;
    if (bar != NULL && bar->m_hWnd != NULL && ::IsWindow(bar->m_hWnd))
        ::SendMessageA(bar->m_hWnd, TB_CHECKBUTTON, ID_PLAY_WINDOW, MAKELPARAM(FALSE, 0));
}

INT_PTR CALLBACK playProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        state.window = dialog;
        setText(dialog, kTitle);
        setButtonText(dialog, kPlayWndRestart, kRestartText);
        setButtonText(dialog, kPlayWndPause, kPauseText);
        setButtonText(dialog, IDOK, kOkText);
        setButtonText(dialog, IDCANCEL, kCancelText);
        HWND slider = ::GetDlgItem(dialog, kPlayWndSpeed);
        ::SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELPARAM(1, 5));
        ::SendMessageA(slider, TBM_SETPOS, TRUE, state.speed);
        uiSetChildFonts(dialog, uiGetDialogFont());
        placeWindow(dialog);
        // The flag is forced to 1 so that the simulated click below toggles it to 0 and starts the
        // replay. A 0 left by the previous window would make the same click pause instead. The
        // click also replaces the pause button's first text with the running one.
        state.paused = 1;
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPlayWndPause, 0),
                       (LPARAM)::GetDlgItem(dialog, kPlayWndPause));
        return 0;
    }
    case WM_COMMAND:
        // Only plain clicks, whose notification code is 0, go further.
        if (HIWORD(wParam) != 0)
            return 0;
        if (LOWORD(wParam) == kPlayWndRestart)
            restart(dialog);
        else if (LOWORD(wParam) == kPlayWndPause)
            togglePause(dialog);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        HWND slider = ::GetDlgItem(dialog, kPlayWndSpeed);
        if ((HWND)lParam != slider)
            return 0;
        int position = (int)::SendMessageA(slider, TBM_GETPOS, 0, 0);
        // A slider reports the same position several times during one drag; the comparison keeps
        // the replay from being started again for each. While paused the new speed is only stored,
        // and togglePause passes it on when resuming.
        if (position != state.speed && position >= 1 && position <= 5) {
            state.speed = position;
            if (!state.paused && state.command != NULL)
                state.command->StartAutoPlay(state.speed);
        }
        return 1;
    }
    case WM_CLOSE:
        ::DestroyWindow(dialog);
        uncheckPlayBarButton();
        return 1;
    // Reached by the close box and by playWndClose alike. The window still exists here, so its
    // place can be read, and the command must be stopped before its pointer is cleared.
    case WM_DESTROY: {
        RECT r;
        if (::GetWindowRect(dialog, &r)) {
            state.place.x = r.left;
            state.place.y = r.top;
            state.placed = true;
        }
        if (state.command != NULL)
            state.command->StopAutoPlay();
        state.window = NULL;
        state.command = NULL;
        return 0;
    }
    }
    (void)lParam;
    return 0;
}
} // namespace

int playWndOpen(CWnd* owner, CCmd* command)
{
    // Stored before the window is created, because WM_INITDIALOG runs inside CreateDialogParamA
    // and already starts the replay through this pointer.
    if (CCmdStiViewPlay* play = dynamic_cast<CCmdStiViewPlay*>(command))
        state.command = play;
    if (state.window != NULL && ::IsWindow(state.window)) {
        ::SetFocus(state.window);
        return 0;
    }
    HWND parent = owner != NULL ? owner->GetSafeHwnd() : NULL;
    HWND window =
        ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kPlayWndTemplate), parent, playProc, 0);
    // Drops the command stored above, since no window will be destroyed later to clear it.
    if (window == NULL) {
        state.window = NULL;
        state.command = NULL;
        return -1;
    }
    state.window = window;
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
    return 0;
}

void playWndClose()
{
    if (state.window != NULL && ::IsWindow(state.window))
        ::DestroyWindow(state.window);
    state.window = NULL;
    state.command = NULL;
}

int playWndIsOpen()
{
    return state.window != NULL && ::IsWindow(state.window) ? 1 : 0;
}

// While the replay runs, a call with 1 pauses it and returns 0; a second call with 1 changes
// nothing and returns 1. A caller can hand the result back to restore the earlier state.
int playWndSetPaused(int pause)
{
    if (!playWndIsOpen())
        return -1;
    int wanted = pause != 0 ? 1 : 0;
    if (state.paused == wanted)
        return state.paused;
    int previous = state.paused;
    togglePause(state.window);
    return previous;
}

HWND__* playWndGetWindow()
{
    return state.window;
}

CCmd* playWndGetCommand()
{
    return state.command;
}

int playWndIsPaused()
{
    return state.paused;
}

int playWndGetSpeed()
{
    return state.speed;
}
