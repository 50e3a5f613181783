/*
 * Turns plain static windows into painted push buttons, framed or flat, and builds a combo box
 * that shows one drive entry. A button keeps its state in its own window style bits and its notify
 * window in the user data. Mouse messages change the bits, a change invalidates the window, and
 * WM_PAINT passes the bits to the paint functions. A release that counts as a click sends
 * WM_COMMAND. The halftone bitmap, the drive image list and the drive name are made on first use
 * and shared until uiFreeControlObjects drops them, so drive boxes must be gone before that call.
 */
#include "Zuvo/services/uicontrols.h"

#include "Zuvo/services/dialogfont.h"

#include <commctrl.h>
#include <cstring>
#include <shellapi.h>

namespace
{
HBITMAP halftone = NULL;
// Shared by the drive boxes. A non-null list also marks driveName as filled in.
HIMAGELIST driveImages = NULL;
char driveName[261] = "";

const char kFloppyName[] = "3.5 Inch Floppy Disk(A:)";

DWORD styleOf(HWND window)
{
    return (DWORD)GetWindowLongA(window, GWL_STYLE);
}

bool has(HWND window, DWORD bit)
{
    return (styleOf(window) & bit) != 0;
}

// Sets or clears one state bit, repainting only on a change.
void setState(HWND window, DWORD bit, bool on)
{
    // Pass a single bit here: has() is already true when one bit of a mask is set, so a mixed mask
    // would compare wrongly.
    if (has(window, bit) == on)
        return;
    uiSetStyleBits(window, bit, on);
    // No background erase is asked for, because both painters fill the whole client area first.
    InvalidateRect(window, NULL, FALSE);
}

void sendCommand(HWND button)
{
    HWND notify = (HWND)GetWindowLongPtrA(button, GWLP_USERDATA);
    if (notify == NULL)
        notify = GetParent(button);
    SendMessageA(notify, WM_COMMAND, (WPARAM)GetDlgCtrlID(button), (LPARAM)button);
}

bool cursorInside(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    // While the mouse is captured, coordinates left of or above the button are negative. The casts
    // keep the sign: -3 arrives as 65533 and becomes -3 again.
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    return PtInRect(&client, p) != FALSE;
}

// This replaces the static class's procedure without chaining to it, so what is not handled here
// gets the default window behaviour. The pressed bit follows the cursor during a drag and decides
// at release whether a command is sent.
LRESULT CALLBACK framedProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        char text[100] = "";
        GetWindowTextA(button, text, sizeof text);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(button, &paint);
        RECT client;
        GetClientRect(button, &client);
        // The font comes from the parent window. If it answers NULL, the painter keeps the font
        // already in the device context.
        HFONT font = (HFONT)SendMessageA(GetParent(button), WM_GETFONT, 0, 0);
        uiPaintFramedButton(dc, client, text, font, has(button, UI_BUTTON_PRESSED), GetFocus() == button);
        EndPaint(button, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // With the capture, moves and the release reach the button even when they happen outside
        // it.
        SetCapture(button);
        SetFocus(button);
        setState(button, UI_BUTTON_PRESSED, true);
        break;
    // The second press of a double click arrives as this message. Without the pressed bit set
    // here, the release after it would send nothing.
    case WM_LBUTTONDBLCLK:
        setState(button, UI_BUTTON_PRESSED, true);
        break;
    case WM_MOUSEMOVE:
        // Both conditions are needed: plain hovering must not press the button, nor must a drag
        // that began in another window.
        if ((wParam & MK_LBUTTON) && GetCapture() == button)
            setState(button, UI_BUTTON_PRESSED, cursorInside(button, lParam));
        break;
    case WM_KILLFOCUS:
        setState(button, UI_BUTTON_PRESSED, false);
        break;
    case WM_LBUTTONUP: {
        ReleaseCapture();
        // The bit is cleared before the command goes out, so the receiver already finds the button
        // released.
        bool pressed = has(button, UI_BUTTON_PRESSED);
        setState(button, UI_BUTTON_PRESSED, false);
        if (pressed)
            sendCommand(button);
        break;
    }
    }
    return DefWindowProcA(button, message, wParam, lParam);
}

// Two bits give four looks: none is plain, hot alone means the mouse is over it, pressed alone
// means held with the cursor inside, and both mean held with the cursor outside. The capture is
// taken for every look but the plain one, and losing it returns the button to plain.
LRESULT CALLBACK flatProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(button);
        uiSetStyleBits(button, UI_BUTTON_PRESSED, TRUE);
        uiSetStyleBits(button, UI_BUTTON_HOT, FALSE);
        InvalidateRect(button, NULL, FALSE);
        break;
    case WM_MOUSEMOVE: {
        bool inside = cursorInside(button, lParam);
        if (has(button, UI_BUTTON_PRESSED)) {
            // While pressed, the hot bit has the opposite sense: it is set when the cursor is
            // outside.
            setState(button, UI_BUTTON_HOT, !inside);
        } else if (has(button, UI_BUTTON_HOT)) {
            if (!inside) {
                // Releasing sends WM_CAPTURECHANGED at once, which already clears the hot bit, so
                // the next line normally finds nothing to change.
                ReleaseCapture();
                setState(button, UI_BUTTON_HOT, false);
            }
        } else {
            setState(button, UI_BUTTON_HOT, true);
            // Without the capture the button would get no message for the move that leaves it, and
            // would stay hot.
            if (GetCapture() != button)
                SetCapture(button);
        }
        break;
    }
    case WM_LBUTTONUP: {
        // This must be read before ReleaseCapture, whose WM_CAPTURECHANGED clears the pressed bit.
        // Read afterwards, it would be false and no click would ever be sent.
        bool pressed = has(button, UI_BUTTON_PRESSED);
        ReleaseCapture();
        POINT cursor;
        // The cursor position and the window rectangle are both in screen coordinates, so they can
        // be compared without conversion.
        GetCursorPos(&cursor);
        RECT window;
        GetWindowRect(button, &window);
        if (pressed && PtInRect(&window, cursor))
            sendCommand(button);
        break;
    }
    case WM_CAPTURECHANGED:
        // Only a capture that goes elsewhere, or to no window, resets the state. A notice that
        // names the button itself is ignored.
        if ((HWND)lParam != button) {
            uiSetStyleBits(button, UI_BUTTON_PRESSED | UI_BUTTON_HOT, FALSE);
            InvalidateRect(button, NULL, FALSE);
        }
        break;
    case WM_STYLECHANGED:
        // Style bits changed from outside through uiSetStyleBits repaint the button this way.
        InvalidateRect(button, NULL, FALSE);
        break;
    case WM_PAINT: {
        char text[51] = "";
        GetWindowTextA(button, text, sizeof text);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(button, &paint);
        RECT client;
        GetClientRect(button, &client);
        uiPaintFlatButton(dc, client, text, IsWindowEnabled(button) != FALSE, has(button, UI_BUTTON_PRESSED),
                          has(button, UI_BUTTON_HOT));
        EndPaint(button, &paint);
        return 0;
    }
    }
    return DefWindowProcA(button, message, wParam, lParam);
}

// The frame of the flat look: top-right along the top and down the left in `first`, then along
// the bottom and up the right in `second`.
void drawFrame(HDC dc, const RECT& r, COLORREF first, COLORREF second)
{
    // LineTo leaves out its end point, and the corners depend on that. For r = 0, 0, 59, 23 the
    // second pen's last line runs up to row -1, so it still colours (59, 0). The right and bottom
    // values are therefore the last pixels drawn, not one past them.
    HPEN firstPen = CreatePen(PS_SOLID, 1, first), secondPen = CreatePen(PS_SOLID, 1, second);
    HGDIOBJ previous = SelectObject(dc, firstPen);
    MoveToEx(dc, r.right, r.top, NULL);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.left, r.bottom);
    SelectObject(dc, secondPen);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.right, r.top - 1);
    // The pens must be out of the device context before they can be deleted.
    SelectObject(dc, previous);
    DeleteObject(firstPen);
    DeleteObject(secondPen);
}

// Whether the shell gave the drive a name: not empty, and more than the bare "(A:)" it gives a
// drive without a label.
bool isNamed(const char* name)
{
    // For example, "Data (A:)" counts as a name, while " (A:)" and a string of spaces do not.
    while (*name == ' ')
        name++;
    return *name != 0 && *name != '(';
}

// Drive A:'s name and small icon, or the fixed name and C:'s icon.
void prepareDriveImage()
{
    // If the list could not be created, the pointer stays null and the next call tries again.
    if (driveImages != NULL)
        return;
    // The extended combo box class has to be registered before such a window can be created.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_USEREX_CLASSES};
    InitCommonControlsEx(&classes);
    SHFILEINFOA info;
    // Zeroing first means that a failed query leaves an empty name and no icon, which selects the
    // fallbacks below.
    std::memset(&info, 0, sizeof info);
    SHGetFileInfoA("A:\\", 0, &info, sizeof info, SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON);
    lstrcpynA(driveName, isNamed(info.szDisplayName) ? info.szDisplayName : kFloppyName, sizeof driveName);
    HICON icon = info.hIcon;
    // Only the icon is taken from C:, since driveName has been copied already.
    if (icon == NULL) {
        std::memset(&info, 0, sizeof info);
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON);
        icon = info.hIcon;
    }
    // The list takes the icon's own size; 16 by 16 holds if that cannot be read, as with an icon
    // that has no colour bitmap.
    int cx = 16, cy = 16;
    ICONINFO parts;
    if (icon != NULL && GetIconInfo(icon, &parts)) {
        BITMAP colour;
        if (parts.hbmColor != NULL && GetObjectA(parts.hbmColor, sizeof colour, &colour)) {
            cx = colour.bmWidth;
            cy = colour.bmHeight;
        }
        if (parts.hbmColor != NULL)
            DeleteObject(parts.hbmColor);
        if (parts.hbmMask != NULL)
            DeleteObject(parts.hbmMask);
    }
    driveImages = ImageList_Create(cx, cy, ILC_MASK, 2, 5);
    if (icon != NULL) {
        if (driveImages != NULL)
            ImageList_AddIcon(driveImages, icon);
        // The image list keeps its own copy of the picture, so the icon can go.
        DestroyIcon(icon);
    }
}
} // namespace

// The bitmap is painted once and kept, but each call makes a new brush that the caller must
// delete. The result is NULL if the bitmap or the brush cannot be made.
HBRUSH uiCreateHalftoneBrush()
{
    if (halftone == NULL) {
        HDC screen = GetDC(NULL);
        // It is made from the screen's context because a new memory context holds a monochrome
        // bitmap and would give a monochrome one here.
        halftone = CreateCompatibleBitmap(screen, 8, 8);
        HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(NULL, screen);
        if (halftone != NULL && dc != NULL) {
            HGDIOBJ previous = SelectObject(dc, halftone);
            COLORREF face = GetSysColor(COLOR_BTNFACE);
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    SetPixel(dc, x, y, (x + y) % 2 == 0 ? RGB(255, 255, 255) : face);
            SelectObject(dc, previous);
        }
        if (dc != NULL)
            DeleteDC(dc);
    }
    return halftone != NULL ? CreatePatternBrush(halftone) : NULL;
}

// The pattern is monochrome, so its two colours come from the text and background colours of the
// context it is used in. The caller deletes the brush.
HBRUSH uiCreateCheckerBrush()
{
    const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP checker = CreateBitmap(8, 8, 1, 1, rows);
    if (checker == NULL)
        return NULL;
    HBRUSH brush = CreatePatternBrush(checker);
    // The brush does not need the bitmap once it has been created.
    DeleteObject(checker);
    return brush;
}

HWND uiCreatePaintedButton(HWND parent, const char* text, DWORD flags, DWORD style, const RECT& rect, int id,
                           HWND notify)
{
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(parent, GWLP_HINSTANCE);
    HWND button =
        CreateWindowExA(0, "static", text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, (HMENU)(INT_PTR)id, instance, NULL);
    if (button == NULL)
        return NULL;
    // The notify window is stored before the procedure is swapped, so the new procedure finds it
    // from its first message on.
    SetWindowLongPtrA(button, GWLP_USERDATA, (LONG_PTR)notify);
    // The swap also makes the window clickable: a static control without SS_NOTIFY reports itself
    // transparent to the mouse, whereas the default procedure does not.
    SetWindowLongPtrA(button, GWLP_WNDPROC, (LONG_PTR)((flags & UI_FLAT_BUTTON) ? flatProc : framedProc));
    return button;
}

// Changes the bits in the mask and keeps the rest. It does not repaint by itself: the flat button
// does so on WM_STYLECHANGED, while a framed one needs its caller to invalidate it.
void uiSetStyleBits(HWND window, DWORD mask, BOOL set)
{
    DWORD style = styleOf(window);
    SetWindowLongA(window, GWL_STYLE, (LONG)(set ? style | mask : style & ~mask));
}

HWND uiCreateDriveCombo(HWND parent, DWORD exStyle, DWORD style, const RECT& rect, int id)
{
    prepareDriveImage();
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(parent, GWLP_HINSTANCE);
    // The height of 180 leaves room for the drop-down list; the height of rect is not used.
    HWND box = CreateWindowExA(exStyle, WC_COMBOBOXEXA, NULL, style | WS_CHILD, rect.left, rect.top,
                               rect.right - rect.left, 180, parent, (HMENU)(INT_PTR)id, instance, NULL);
    if (box == NULL)
        return NULL;
    SendMessageA(box, CBEM_SETIMAGELIST, 0, (LPARAM)driveImages);
    COMBOBOXEXITEMA item;
    // The zeroed fields matter: image 0, selected image 0 and no indent are what the mask hands
    // over.
    std::memset(&item, 0, sizeof item);
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.iItem = 0;
    item.pszText = driveName;
    item.cchTextMax = 260;
    SendMessageA(box, CBEM_INSERTITEMA, 0, (LPARAM)&item);
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    return box;
}

BOOL uiDrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC output, LPARAM data, WPARAM extra, int x, int y, int cx,
                 int cy, UINT flags)
{
    return DrawState(dc, brush, output, data, extra, x, y, cx, cy, flags);
}

// Resetting the pointers makes a second call harmless and lets the next use build everything anew.
int uiFreeControlObjects()
{
    if (driveImages != NULL)
        ImageList_Destroy(driveImages);
    driveImages = NULL;
    driveName[0] = 0;
    if (halftone != NULL)
        DeleteObject(halftone);
    halftone = NULL;
    return 0;
}

void uiPaintFramedButton(HDC dc, const RECT& client, const char* text, HFONT font, bool pressed, bool focused)
{
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (text != NULL && text[0] != 0) {
        HGDIOBJ previous = font != NULL ? SelectObject(dc, font) : NULL;
        int length = (int)std::strlen(text);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, text, length, &size);
        int mode = SetBkMode(dc, TRANSPARENT);
        // The caption is centred: 16 pixels of text in a width of 80 start at (80 - 16) / 2 = 32.
        TextOutA(dc, (client.left + client.right - size.cx) / 2, (client.top + client.bottom - size.cy) / 2,
                 text, length);
        SetBkMode(dc, mode);
        if (previous != NULL)
            SelectObject(dc, previous);
    }
    RECT edge = client;
    DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (focused) {
        RECT focus = client;
        InflateRect(&focus, -4, -4);
        // DrawFocusRect inverts pixels, so a second drawing would erase the first. The fill at the
        // top prevents that on each repaint.
        DrawFocusRect(dc, &focus);
    }
}

void uiPaintFlatButton(HDC dc, const RECT& client, const char* text, bool enabled, bool pressed, bool hot)
{
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The frame is drawn on the last row and column, hence one less on both sides. A 60 by 24
    // client gives 59 and 23.
    RECT inner = {client.left, client.top, client.right - 1, client.bottom - 1};
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    if (enabled) {
        // Held with the cursor inside gives the sunken look; hot gives the raised one, which
        // includes held with the cursor outside.
        if (pressed && !hot) {
            HBRUSH brush = uiCreateHalftoneBrush();
            if (brush != NULL) {
                FillRect(dc, &inner, brush);
                DeleteObject(brush);
            }
            drawFrame(dc, inner, shadow, light);
        } else if (hot) {
            drawFrame(dc, inner, light, shadow);
        }
    }
    if (text == NULL || text[0] == 0)
        return;
    HGDIOBJ previous = SelectObject(dc, uiGetDialogFont());
    int length = (int)std::strlen(text);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, length, &size);
    // Only the right and bottom values enter the centring, so the rectangle must start at 0, 0, as
    // a client rectangle does.
    int x = (client.right - size.cx) / 2, y = (client.bottom - size.cy) / 2;
    int mode = SetBkMode(dc, TRANSPARENT);
    if (enabled)
        TextOutA(dc, x, y, text, length);
    else
        DrawState(dc, NULL, NULL, (LPARAM)text, (WPARAM)length, x, y, size.cx, size.cy,
                  DST_TEXT | DSS_DISABLED);
    SetBkMode(dc, mode);
    SelectObject(dc, previous);
}
