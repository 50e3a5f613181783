// The colour popup, the modal colour choice and the small dialog services.
#include "library/toolkit/win32/colorpopup.h"

#include "engine/records/trace.h"
#include "library/toolkit/dlgplace.h"
#include "library/toolkit/win32/tkprompt.h"

#include <commdlg.h>

// Runs the platform's colour dialog in two forms and shows a few message boxes. colorPopupOpen
// owns the dialog with an invisible popup and blocks until it ends; meanwhile popupHook places it,
// sends each accepted colour to the receiver and handles Cancel. colorChoose is the plain form
// without a hook. Both take their template from the instance that colorPopupRegister stores in
// gPopup, so registration comes first.
const char gModlessPopupWindowClass[] = "gModlessPopupWindowClass";

namespace
{

const char kTemplate[] = "choosecolor";
enum : int { kRedField = 706, kGreenField = 707, kBlueField = 708 };

struct PopupState {
    HINSTANCE instance;
    // Set while a popup is open, which makes it the guard against a second one. Whoever destroys
    // the window must clear it.
    HWND popup;
    HWND dialog;
    // The owner given to colorPopupOpen, taken over when the dialog initialises.
    HWND receiver;
    // Initial colour of the next popup; colours accepted in the dialog are not written back here.
    COLORREF color;
    UINT okMessage;
    UINT setColorMessage;
    HINSTANCE strings;
};
PopupState gPopup;

// Sees the dialog's messages first: a result other than 0 keeps the dialog from handling the
// message, 0 lets it go on.
UINT_PTR CALLBACK popupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        gPopup.dialog = dialog;
        // The dialog's own owner is the invisible popup, so the real one travels in lCustData.
        gPopup.receiver = reinterpret_cast<HWND>(reinterpret_cast<CHOOSECOLORA*>(lParam)->lCustData);
        // Beside the receiver: its client origin plus the dialog's own position, on the screen.
        POINT origin = {0, 0};
        ClientToScreen(gPopup.receiver, &origin);
        RECT r;
        GetWindowRect(dialog, &r);
        // With a client origin of (200, 150) and the dialog at (10, 20), the wanted corner is
        // (210, 170), which is then held within the full-screen client area.
        DlgPoint p = dlgKeepOnScreen(origin.x + r.left, origin.y + r.top, r.right - r.left, r.bottom - r.top,
                                     GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
        SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        // Report the colour and keep the dialog open.
        UINT red = GetDlgItemInt(dialog, kRedField, nullptr, FALSE);
        UINT green = GetDlgItemInt(dialog, kGreenField, nullptr, FALSE);
        UINT blue = GetDlgItemInt(dialog, kBlueField, nullptr, FALSE);
        SendMessageA(gPopup.receiver, gPopup.okMessage, 0, LPARAM(RGB(red, green, blue)));
        return 1;
    }
    // The fields are cleared before the window goes, so colorPopupOpen finds no popup left to
    // destroy when ChooseColorA returns.
    if (LOWORD(wParam) == IDCANCEL) {
        // Destroying the popup closes the dialog it owns.
        HWND popup = gPopup.popup;
        gPopup.popup = nullptr;
        gPopup.dialog = nullptr;
        DestroyWindow(popup);
    }
    return 0;
}

} // namespace

int colorPopupRegister(HINSTANCE instance)
{
    gPopup.instance = instance;
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = gModlessPopupWindowClass;
    if (!RegisterClassA(&c))
        return 1;
    // The common dialogs register the same strings, and equal strings give equal numbers, so these
    // match what the dialog uses.
    gPopup.okMessage = RegisterWindowMessageA(COLOROKSTRINGA);
    gPopup.setColorMessage = RegisterWindowMessageA(SETRGBSTRINGA);
    return 0;
}

int colorPopupUnregister(HINSTANCE instance)
{
    UnregisterClassA(gModlessPopupWindowClass, instance);
    return 0;
}

int colorPopupOpen(HWND owner)
{
    if (gPopup.popup)
        return 1;
    // Never shown. A modal dialog disables its owner, and here that is this window instead of the
    // real owner.
    HWND popup = CreateWindowExA(0, gModlessPopupWindowClass, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr,
                                 gPopup.instance, nullptr);
    if (!popup) {
        traceMessage(0, kTraceLeft, "dlgcolor failed:<%s>", traceErrorText(GetLastError()));
        return 0;
    }
    gPopup.popup = popup;
    // The custom colours start black on each call and are dropped afterwards.
    COLORREF custom[16] = {};
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = popup;
    choose.hInstance = reinterpret_cast<HWND>(gPopup.instance);
    choose.rgbResult = gPopup.color;
    choose.lpCustColors = custom;
    choose.Flags = CC_SOLIDCOLOR | CC_ENABLETEMPLATE | CC_ENABLEHOOK | CC_FULLOPEN | CC_RGBINIT;
    choose.lCustData = reinterpret_cast<LPARAM>(owner);
    choose.lpfnHook = popupHook;
    choose.lpTemplateName = kTemplate;
    // Blocks in the dialog's own message loop; popupHook and colorPopupSetColor work on gPopup in
    // the meantime.
    BOOL chosen = ChooseColorA(&choose);
    // Read before any other call can replace the error code. It is 0 after a plain Cancel, which
    // then shows no box.
    DWORD error = chosen ? 0 : CommDlgExtendedError();
    // Whichever way the dialog ended, the popup goes with it (Cancel destroyed it already).
    if (gPopup.popup)
        DestroyWindow(gPopup.popup);
    gPopup.popup = nullptr;
    gPopup.dialog = nullptr;
    if (chosen)
        return 0;
    commDlgErrorBox(error, owner);
    return 2;
}

int colorPopupSetColor(COLORREF color)
{
    // Kept even without an open dialog, so the next popup starts with it.
    gPopup.color = color;
    if (!gPopup.dialog)
        return 0;
    return PostMessageA(gPopup.dialog, gPopup.setColorMessage, 0, LPARAM(color));
}

HWND colorPopupDialog()
{
    return gPopup.dialog;
}

UINT colorPopupOkMessage()
{
    return gPopup.okMessage;
}

UINT colorPopupSetColorMessage()
{
    return gPopup.setColorMessage;
}

int colorChoose(HWND owner, COLORREF* color)
{
    COLORREF custom[16] = {};
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.hInstance = reinterpret_cast<HWND>(gPopup.instance);
    // *color is both the initial colour and the result; it stays unchanged when the dialog is
    // cancelled or fails.
    choose.rgbResult = *color;
    choose.lpCustColors = custom;
    choose.Flags = CC_ENABLETEMPLATE | CC_FULLOPEN | CC_RGBINIT;
    choose.lpTemplateName = kTemplate;
    if (ChooseColorA(&choose)) {
        *color = choose.rgbResult;
        return 0;
    }
    // Cancel has code 0 and shows nothing, but the caller still gets 1.
    commDlgErrorBox(CommDlgExtendedError(), owner);
    return 1;
}

BOOL windowCenterOver(HWND window, HWND other)
{
    RECT mine, theirs;
    GetWindowRect(window, &mine);
    GetWindowRect(other, &theirs);
    HDC dc = GetDC(window);
    // The limits are the pixel size of the display, read through the window's device context,
    // which must be released again.
    int screenWidth = GetDeviceCaps(dc, HORZRES), screenHeight = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(window, dc);
    DlgPoint p =
        dlgCenterOver(mine.right - mine.left, mine.bottom - mine.top, theirs.left, theirs.top,
                      theirs.right - theirs.left, theirs.bottom - theirs.top, screenWidth, screenHeight);
    return SetWindowPos(window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int errorBoxFromString(HWND owner, UINT stringId, HWND focus, int result)
{
    // Stays empty when the string is missing; longer strings are cut to 127 characters.
    char text[128] = "";
    LoadStringA(gPopup.instance, stringId, text, sizeof text);
    toolkitMessageBox(owner, text, "!", MB_OK | MB_ICONERROR);
    // Done after the box has closed, since the box takes the focus while it is open.
    if (focus)
        SetFocus(focus);
    return result;
}

void commDlgErrorBox(DWORD code, HWND owner)
{
    UINT id = dlgCommErrorStringId(code);
    if (id == 0)
        return;
    char text[256] = "";
    LoadStringA(gPopup.strings ? gPopup.strings : GetModuleHandleA(nullptr), id, text, sizeof text);
    toolkitMessageBox(owner, text, nullptr, MB_OK);
}

void commDlgSetStringInstance(HINSTANCE instance)
{
    gPopup.strings = instance;
}
