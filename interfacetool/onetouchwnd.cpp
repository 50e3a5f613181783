/*
 * Runs the tool window in which each colour swatch is given a number, made background or excluded,
 * by dragging or from a popup menu. oneTouchWndOpen fills the list, creates the bar, replaces its
 * window procedure and then sends WM_INITDIALOG itself, from which init sets up the controls and
 * the strip's own procedure. Mouse input changes the list and drag state in win, and painting
 * reads them back. The punch button calls the registered callback. Mode and options are kept
 * outside win, while the list is emptied when the window is destroyed, so results must be fetched
 * before that.
 */
#include "interfacetool/onetouchwnd.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/uicontrols.h"
#include "interfacetool/core/onetouchlist.h"
#include "interfacetool/flatcombo.h"
#include "interfacetool/toolwindowbar.h"
#include "platform/mfc/afxext.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const UINT kCaption = 15190;
const char kCaptionFallback[] = "One Touch";
const int kLabel = 1221, kOption1 = 1222, kOption2 = 1223, kPunch = 1224, kStrip = 1225, kMode = 1226;
// kModeTexts is the first of four consecutive ids, 18125 to 18128, one for each mode.
const UINT kModeTexts = 18125, kBackgroundText = 18122, kExcludeText = 18123, kNumberText = 18124;

// State of the single window. A bar that is not NULL means open. The bar is only borrowed, whereas
// modeCombo is owned and deleted here; callback and argument stay registered from one opening to
// the next.
struct OneTouchWindow {
    CDialogBar* bar = NULL;
    WNDPROC barProc = NULL;
    WNDPROC stripProc = NULL;
    CFlatComboBox* modeCombo = NULL;
    OneTouchList list = {};
    int menuSwatch = -1;
    OneTouchDrag drag = {kOneTouchIdle, -1, -1, 0, 0};
    OneTouchPunch callback = NULL;
    void* argument = NULL;
};
OneTouchWindow win;
// The user's choices: they outlive the window.
int mode = 0;
bool option1 = false, option2 = false;

HWND barWindow()
{
    return win.bar != NULL ? win.bar->m_hWnd : NULL;
}

// Position of a control in the client coordinates of window, or an empty rectangle when there is
// no such control.
RECT itemRect(HWND window, int id)
{
    RECT rect = {0, 0, 0, 0};
    HWND control = GetDlgItem(window, id);
    if (control != NULL) {
        GetWindowRect(control, &rect);
        MapWindowPoints(NULL, window, (POINT*)&rect, 2);
    }
    return rect;
}

bool docked()
{
    return toolWindowIsDocked(win.bar);
}

int screenDpi()
{
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    return dpi;
}

// Moves the left edges of strip and label with the docking state (11 docked, 3 floating) and keeps
// their right edges. Repeated calls therefore do not drift: a strip ending at 200 is 189 wide when
// docked and 197 when floating.
void layout(HWND window)
{
    RECT combo = itemRect(window, kMode);
    RECT strip = itemRect(window, kStrip);
    int left = docked() ? 11 : 3;
    SetWindowPos(GetDlgItem(window, kStrip), NULL, left, combo.bottom + 2, strip.right - left,
                 strip.bottom - strip.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT label = itemRect(window, kLabel);
    SetWindowPos(GetDlgItem(window, kLabel), NULL, left + 2, label.top, label.right - (left + 2),
                 label.bottom - label.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Draws into a bitmap and copies it to the screen in one go, so dragging does not flicker.
void paintStrip(HWND strip)
{
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(strip, &paint);
    RECT client;
    GetClientRect(strip, &client);
    HDC dc = CreateCompatibleDC(screen);
    // At least one pixel each way, so that an empty client area still yields a usable bitmap.
    HBITMAP image = CreateCompatibleBitmap(screen, client.right > 0 ? client.right : 1,
                                           client.bottom > 0 ? client.bottom : 1);
    HGDIOBJ oldImage = SelectObject(dc, image);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, uiGetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < win.list.count; i++) {
        int left = 2 + kOneTouchCellStep * i;
        // Swatches run from left to right, so the first one beyond the edge ends the loop.
        if (left >= client.right)
            break;
        const OneTouchEntry& e = win.list.swatches[i];
        RECT square = {left, 2, left + 18, 20};
        char label[12];
        oneTouchListLabel(e, label);
        toolWindowPaintSwatch(dc, square, e.colour, label);
    }
    // While a swatch is carried, the one it would drop on gets a frame in the caption colour.
    if (win.drag.state == kOneTouchDragging && win.drag.target >= 0) {
        HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_ACTIVECAPTION));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        int t = win.drag.target;
        Rectangle(dc, kOneTouchCellStep * t + 3, 3, kOneTouchCellStep * t + 19, 19);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The old objects go back first: a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldImage);
    DeleteObject(image);
    DeleteDC(dc);
    EndPaint(strip, &paint);
}

void setCursorFor(bool dragging)
{
    HCURSOR cursor = NULL;
    if (dragging)
        cursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_CARRY));
    // Falls back to the arrow when not dragging and also when the carrying cursor cannot be
    // loaded.
    SetCursor(cursor != NULL ? cursor : LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
}

std::string loaded(UINT id)
{
    char text[256];
    LoadStringBuf(id, text, sizeof text);
    return text;
}

// The popup menu of a swatch: background, exclude and one number for each swatch.
void stripMenu(HWND strip, int x, int y)
{
    // A right click during a drag abandons it; the repaint takes the target frame away.
    if (win.drag.state != kOneTouchIdle) {
        win.drag.state = kOneTouchIdle;
        ReleaseCapture();
        InvalidateRect(strip, NULL, FALSE);
    }
    int swatch = oneTouchListHitTest(win.list, x, y);
    // Outside the swatches there is no menu, though a drag has been cancelled all the same.
    if (swatch < 0)
        return;
    win.menuSwatch = swatch;
    const OneTouchEntry& e = win.list.swatches[swatch];
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The assignment already in force is greyed for background and exclude; among the numbers it
    // is ticked instead.
    menu.AppendMenu(MF_STRING | (e.assignment == kOneTouchBackground ? MF_GRAYED : 0),
                    kOneTouchMenuBackground, loaded(kBackgroundText).c_str());
    menu.AppendMenu(MF_STRING | (e.assignment == kOneTouchExcluded ? MF_GRAYED : 0), kOneTouchMenuExclude,
                    loaded(kExcludeText).c_str());
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    std::string format = loaded(kNumberText);
    for (int i = 0; i < win.list.count; i++) {
        char text[300];
        // The text counts from 1, the command id and the assignment from 0: the third entry reads
        // 3, has the id kOneTouchMenuNumber + 2 and is ticked for assignment 2. An empty resource
        // text falls back to the bare number.
        std::snprintf(text, sizeof text, format.empty() ? "%d" : format.c_str(), i + 1);
        menu.AppendMenu(MF_STRING | (e.assignment == i ? MF_CHECKED : 0), (UINT_PTR)(kOneTouchMenuNumber + i),
                        text);
    }
    POINT at = {x, y};
    ClientToScreen(strip, &at);
    // TPM_RETURNCMD returns the chosen id directly instead of posting WM_COMMAND, and 0 when the
    // menu is dismissed.
    UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y,
                                      CWnd::FromHandle(strip));
    menu.DestroyMenu();
    // The menu runs its own message loop, in which the strip can be destroyed, hence the IsWindow
    // test before the list is touched.
    if (chosen != 0 && IsWindow(strip) && oneTouchListCommand(&win.list, win.menuSwatch, (int)chosen))
        InvalidateRect(strip, NULL, FALSE);
}

LRESULT CALLBACK oneTouchStripProc(HWND strip, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: with the mouse captured, positions left of or above the
    // strip are negative.
    int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    switch (message) {
    case WM_PAINT:
        paintStrip(strip);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        // The mouse is captured only if the press starts something, so a drag can go on outside
        // the strip.
        if (oneTouchDragPress(win.list, &win.drag, x, y))
            SetCapture(strip);
        return 0;
    case WM_MOUSEMOVE: {
        // The button state is passed along, so a release that never reached the strip can be
        // noticed on the next move. If the drag is idle afterwards, the capture is given up.
        bool repaint = oneTouchDragMove(&win.list, &win.drag, x, y, (wParam & MK_LBUTTON) != 0);
        if (win.drag.state == kOneTouchIdle && GetCapture() == strip)
            ReleaseCapture();
        setCursorFor(win.drag.state == kOneTouchDragging);
        if (repaint)
            InvalidateRect(strip, NULL, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        // Noted before oneTouchDragRelease, which gets the drag state by pointer and can change
        // it.
        bool dragged = win.drag.state == kOneTouchDragging;
        oneTouchDragRelease(&win.list, &win.drag);
        if (GetCapture() == strip)
            ReleaseCapture();
        setCursorFor(false);
        if (dragged)
            InvalidateRect(strip, NULL, FALSE);
        return 0;
    }
    case WM_RBUTTONDOWN:
        stripMenu(strip, x, y);
        return 0;
    case WM_SETCURSOR:
        setCursorFor(win.drag.state == kOneTouchDragging);
        // TRUE stops Windows from setting the class cursor over the one just chosen.
        return TRUE;
    }
    return DefWindowProcA(strip, message, wParam, lParam);
}

// Swaps the dialog's combo box for a CFlatComboBox with the same id and place. Style and
// rectangles have to be read before the old control is destroyed.
void replaceModeCombo(HWND window)
{
    HWND old = GetDlgItem(window, kMode);
    if (old == NULL)
        return;
    RECT rect = itemRect(window, kMode);
    RECT dropped;
    SendMessageA(old, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
    // A combo box's height at creation includes its drop-down list, so this takes the larger of
    // the dropped and closed heights plus 100: 60 and 21 give 160.
    int height = (dropped.bottom - dropped.top > rect.bottom - rect.top ? dropped.bottom - dropped.top
                                                                        : rect.bottom - rect.top) +
                 100;
    // The row index is the mode's value, so sorting the rows would mix the modes up.
    DWORD style = (DWORD)GetWindowLongA(old, GWL_STYLE) & ~(DWORD)CBS_SORT;
    DestroyWindow(old);
    // Up to 96 dpi the rows are drawn by the bar, in WM_MEASUREITEM and WM_DRAWITEM of
    // oneTouchWndProc, which is why that procedure must be installed by now. CBS_HASSTRINGS lets
    // the drawing ask the combo for its texts.
    if (screenDpi() <= 96)
        style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    delete win.modeCombo;
    win.modeCombo = new CFlatComboBox;
    RECT place = {rect.left, rect.top, rect.right, rect.top + height};
    if (!win.modeCombo->Create(style, place, CWnd::FromHandle(window), kMode))
        return;
    for (UINT i = 0; i < 4; i++)
        win.modeCombo->AddString(loaded(kModeTexts + i).c_str());
    // Brings back the mode of the last opening; setting the selection from code sends no
    // CBN_SELCHANGE.
    win.modeCombo->SetCurSel(mode);
}

void init(HWND window)
{
    static const DialogText texts[] = {{kLabel, 15191}, {kOption1, 15192}, {kOption2, 15193}, {kPunch, 15194},
                                       {kStrip, 15600}, {IDOK, 15601},     {IDCANCEL, 15602}};
    // The caption is saved and restored around dialogSetTexts, so the title given at creation
    // stays.
    char caption[256];
    GetWindowTextA(window, caption, sizeof caption);
    dialogSetTexts(window, 0, texts, sizeof texts / sizeof texts[0]);
    SetWindowTextA(window, caption);
    replaceModeCombo(window);
    CheckDlgButton(window, kOption1, option1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kOption2, option2 ? BST_CHECKED : BST_UNCHECKED);

    RECT combo = itemRect(window, kMode);
    RECT strip = itemRect(window, kStrip);
    HWND stripWindow = GetDlgItem(window, kStrip);
    if (stripWindow != NULL) {
        int top = combo.bottom + (screenDpi() > 96 ? 6 : 4);
        // One cell step for each swatch plus 7 pixels, so the list must be filled before init
        // runs. The layout call at the end of init then settles the left edge.
        SetWindowPos(stripWindow, NULL, strip.left, top, win.list.count * kOneTouchCellStep + 7,
                     strip.bottom - strip.top, SWP_NOZORDER | SWP_NOACTIVATE);
        win.stripProc = (WNDPROC)SetWindowLongPtrA(stripWindow, GWLP_WNDPROC, (LONG_PTR)oneTouchStripProc);
    }
    toolWindowFlatButton(window, kPunch);
    uiSetChildFonts(window, uiGetDialogFont());
    layout(window);
}

LRESULT CALLBACK oneTouchWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A local copy, since oneTouchWndClosed sets win.barProc to NULL and the forwarding at the end
    // must not depend on it.
    WNDPROC previous = win.barProc;
    LRESULT shared = 0;
    // The handling common to the tool windows comes first and can answer a message for good; it
    // gets layout as a function to call.
    if (toolWindowSharedMessage(win.bar, previous, layout, window, message, wParam, lParam, &shared))
        return shared;
    switch (message) {
    case WM_INITDIALOG:
        init(window);
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        layout(window);
        break;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT* measure = (MEASUREITEMSTRUCT*)lParam;
        if (wParam != (WPARAM)kMode)
            break;
        int row = 0;
        uiGetDialogFontMetrics(NULL, &row);
        // Never below 14: a font row of 20 gives 14, one of 26 gives 16, and missing metrics (0)
        // also give 14.
        measure->itemHeight = (UINT)(row - 10 < 14 ? 14 : row - 10);
        return TRUE;
    }
    case WM_DRAWITEM: {
        DRAWITEMSTRUCT* draw = (DRAWITEMSTRUCT*)lParam;
        if (wParam != (WPARAM)kMode)
            break;
        // The closed combo's field is drawn plain even when selected; only rows in the open list
        // are highlighted.
        bool selected = (draw->itemState & ODS_SELECTED) && !(draw->itemState & ODS_COMBOBOXEDIT);
        FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_ACTIVECAPTION : COLOR_WINDOW));
        // An item id of -1 means there is no row to draw, so only the background is filled.
        if (draw->itemID != (UINT)-1) {
            char text[256] = "";
            SendMessageA(draw->hwndItem, CB_GETLBTEXT, draw->itemID, (LPARAM)text);
            SetBkMode(draw->hDC, TRANSPARENT);
            SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            HGDIOBJ old = SelectObject(draw->hDC, uiGetDialogFont());
            TextOutA(draw->hDC, draw->rcItem.left + 1, draw->rcItem.top + 1, text, (int)strlen(text));
            SelectObject(draw->hDC, old);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kMode && code == CBN_SELCHANGE) {
            int chosen = (int)SendMessageA((HWND)lParam, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 without a selection; the old mode then stays.
            if (chosen >= 0)
                mode = chosen;
            return 0;
        }
        if (code == BN_CLICKED && (id == kOption1 || id == kOption2)) {
            bool on = IsDlgButtonChecked(window, id) == BST_CHECKED;
            (id == kOption1 ? option1 : option2) = on;
            return 0;
        }
        // Code 0 is BN_CLICKED.
        if (id == kPunch && code == 0) {
            // Last: the punching may end the command, and with it this window.
            if (win.callback != NULL && win.argument != NULL)
                win.callback(win.argument);
            return 0;
        }
        break;
    }
    // Clearing bar lets a later oneTouchWndOpen start afresh. The former procedure is put back and
    // still gets this message through the call at the end.
    case WM_DESTROY:
        win.bar = NULL;
        win.list.count = 0;
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)previous);
        break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}
} // namespace

// Returns 0 when there are no colours to show, when the window is already open and on success; -1
// for a missing bar or indices, a refused list or a window that could not be created.
int oneTouchWndOpen(CDialogBar* bar, const COLORREF* colours, const BYTE* indices, int count, int background)
{
    if (colours == NULL || count < 1)
        return 0;
    if (indices == NULL || bar == NULL)
        return -1;
    // A second opening only focuses the window; the new colours are not taken over.
    if (win.bar != NULL && IsWindow(barWindow())) {
        SetFocus(barWindow());
        return 0;
    }
    // COLORREF is 32 bits wide but, in a Windows program, not the list's uint32_t type.
    const std::vector<uint32_t> words(colours, colours + count);
    if (oneTouchListOpen(&win.list, words.data(), indices, count, background) != 0)
        return -1;
    win.drag = OneTouchDrag{kOneTouchIdle, -1, -1, 0, 0};
    HWND window = toolWindowCreate(bar, IDD_ONE_TOUCH, kCaption, kCaptionFallback);
    if (window == NULL) {
        // Without a window the list must not look filled to the getters.
        win.list.count = 0;
        return -1;
    }
    // bar and barProc must both stand before WM_INITDIALOG is sent: init asks for the docking
    // state through win.bar, and the message has to arrive in oneTouchWndProc.
    win.bar = bar;
    win.barProc = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)oneTouchWndProc);
    SendMessageA(window, WM_INITDIALOG, 0, 0);
    return 0;
}

// Drops what WM_DESTROY leaves behind, above all the combo object. The bar is forgotten, not
// deleted, and the callback and the user's choices remain.
int oneTouchWndClosed()
{
    win.bar = NULL;
    win.barProc = NULL;
    win.list.count = 0;
    delete win.modeCombo;
    win.modeCombo = NULL;
    toolWindowFrameLayout();
    return 0;
}

int oneTouchWndShow()
{
    return win.bar != NULL ? toolWindowShow(win.bar) : -1;
}

// The argument is not owned and must stay valid for as long as it is registered. The punch button
// does nothing unless both values are set, so passing NULL switches it off.
void oneTouchWndSetCallback(OneTouchPunch function, void* argument)
{
    win.callback = function;
    win.argument = argument;
}

// Index of the mode row, 0 to 3; valid without a window too, as are the two options.
int oneTouchWndGetMode()
{
    return mode;
}

int oneTouchWndGetOption1()
{
    return option1 ? 1 : 0;
}

int oneTouchWndGetOption2()
{
    return option2 ? 1 : 0;
}

// Swatches in the list; 0 once the window is destroyed.
int oneTouchWndGetCount()
{
    return win.list.count;
}

int oneTouchWndGetBackground()
{
    return oneTouchListBackground(win.list);
}

int oneTouchWndGetAssignment(BYTE* table, int size)
{
    return oneTouchListAssignment(win.list, table, size);
}

// Passes the list by pointer, unlike the two getters above, so the call is able to change it.
int oneTouchWndGetOrder(int* list, int size)
{
    return oneTouchListOrder(&win.list, list, size);
}

// NULL while no window is open.
CDialogBar* oneTouchWndGetBar()
{
    return win.bar;
}
