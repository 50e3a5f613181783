/*
 * Turns a dialog bar into the short-stitch tool window by putting its own window procedure in
 * front of the bar's. Opening registers a callback and its argument, creates the bar, swaps the
 * procedure and then sends WM_INITDIALOG itself to fill the controls. Leaving the length field or
 * pressing the remove button reads the controls into file-level values, and the button then hands
 * these to the callback. The window's state sits in one shared struct, so a single window is
 * served at a time, and shortStiWndClosed clears that struct.
 */
#include "interfacetool/shortstiwnd.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/uicontrols.h"
#include "interfacetool/core/onetouchlist.h"
#include "interfacetool/toolwindowbar.h"
#include "platform/mfc/afxext.h"

#include <cstdio>

namespace
{
const UINT kCaption = 18129;
const char kCaptionFallback[] = "Short stitch remove";
const int kLabel = 1466, kStrict = 1467, kRemove = 1468, kLength = 1469;

struct ShortStiWindow {
    CDialogBar* bar = NULL;
    WNDPROC barProc = NULL;
    ShortStiRemove callback = NULL;
    void* argument = NULL;
};
ShortStiWindow win;
// The user's choices: they outlive the window.
float length = 0.5f;
bool strict = false;

HWND barWindow()
{
    return win.bar != NULL ? win.bar->m_hWnd : NULL;
}

void showLength(HWND window)
{
    // Left-aligned with two decimals and padded to five characters: 0.5 shows as "0.50" and one
    // trailing space.
    char text[32];
    std::snprintf(text, sizeof text, "%-5.2f", length);
    SetDlgItemTextA(window, kLength, text);
}

// The typed length kept to 0.01..12 mm and shown again.
void readLength(HWND window)
{
    char text[64] = "";
    GetDlgItemTextA(window, kLength, text, sizeof text);
    length = shortStiLengthRead(text);
    showLength(window);
}

void layout(HWND window)
{
    // Only the left edge depends on docking, 12 when docked and 5 when floating; each control
    // keeps its top and size.
    int x = toolWindowIsDocked(win.bar) ? 12 : 5;
    for (int id : {kLabel, kStrict}) {
        HWND control = GetDlgItem(window, id);
        if (control == NULL)
            continue;
        RECT rect;
        GetWindowRect(control, &rect);
        // SetWindowPos on a child wants parent client coordinates, while GetWindowRect gives
        // screen ones.
        MapWindowPoints(NULL, window, (POINT*)&rect, 2);
        SetWindowPos(control, NULL, x, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void init(HWND window)
{
    static const DialogText texts[] = {{kLabel, 15405},  {kStrict, 15406}, {kRemove, 15407},
                                       {kLength, 15408}, {IDOK, 15601},    {IDCANCEL, 15602}};
    // The caption is read before dialogSetTexts and put back after it, so the bar keeps the title
    // it was created with.
    char caption[256];
    GetWindowTextA(window, caption, sizeof caption);
    dialogSetTexts(window, 0, texts, sizeof texts / sizeof texts[0]);
    SetWindowTextA(window, caption);
    showLength(window);
    SendDlgItemMessageA(window, kLength, EM_LIMITTEXT, 8, 0);
    CheckDlgButton(window, kStrict, strict ? BST_CHECKED : BST_UNCHECKED);
    toolWindowFlatButton(window, kRemove);
    uiSetChildFonts(window, uiGetDialogFont());
    layout(window);
    HWND edit = GetDlgItem(window, kLength);
    // Focus with everything selected lets the first typed digit replace the old length.
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

LRESULT CALLBACK shortStiWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Kept in a local, so this call can still use it if shortStiWndClosed clears win.barProc
    // meanwhile.
    WNDPROC previous = win.barProc;
    LRESULT shared = 0;
    if (toolWindowSharedMessage(win.bar, previous, layout, window, message, wParam, lParam, &shared))
        return shared;
    switch (message) {
    case WM_INITDIALOG:
        init(window);
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        layout(window);
        break;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kLength && code == EN_KILLFOCUS) {
            readLength(window);
            return 0;
        }
        if (id == kStrict && code == BN_CLICKED) {
            strict = IsDlgButtonChecked(window, kStrict) == BST_CHECKED;
            return 0;
        }
        if (id == kRemove && code == 0) {
            // Read here again because shortStiWndApply sends this command without moving the
            // focus, so EN_KILLFOCUS need not have come first.
            readLength(window);
            strict = IsDlgButtonChecked(window, kStrict) == BST_CHECKED;
            // Last: the removal may end the command, and with it this window.
            if (win.callback != NULL)
                return win.callback(win.argument, length, strict ? 1 : 0);
            return 0;
        }
        break;
    }
    case WM_DESTROY:
        // The bar counts as closed from here on; its own procedure is put back and still receives
        // this message below.
        win.bar = NULL;
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)previous);
        break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}
} // namespace

int shortStiWndOpen(CDialogBar* bar, ShortStiRemove function, void* argument)
{
    if (bar == NULL)
        return -1;
    win.callback = function;
    win.argument = argument;
    if (win.bar != NULL && IsWindow(barWindow())) {
        SetFocus(barWindow());
        return 0;
    }
    HWND window = toolWindowCreate(bar, IDD_SHORT_STITCH_REMOVE, kCaption, kCaptionFallback);
    if (window == NULL)
        return -1;
    // Set before the procedure is swapped, since shortStiWndProc and layout read win.bar.
    win.bar = bar;
    win.barProc = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)shortStiWndProc);
    SendMessageA(window, WM_INITDIALOG, 0, 0);
    return 0;
}

int shortStiWndApply()
{
    if (win.bar == NULL || !IsWindow(barWindow()))
        return -1;
    // The same message as a click on the button. It is sent, not posted, so the callback has run
    // by the time this returns.
    SendMessageA(barWindow(), WM_COMMAND, MAKEWPARAM(kRemove, 0), 0);
    return 0;
}

int shortStiWndClosed()
{
    win.bar = NULL;
    win.barProc = NULL;
    win.callback = NULL;
    win.argument = NULL;
    toolWindowFrameLayout();
    return 0;
}

int shortStiWndShow()
{
    return win.bar != NULL ? toolWindowShow(win.bar) : -1;
}

float shortStiWndGetLength()
{
    return length;
}

int shortStiWndGetStrict()
{
    return strict ? 1 : 0;
}

CDialogBar* shortStiWndGetBar()
{
    return win.bar;
}
