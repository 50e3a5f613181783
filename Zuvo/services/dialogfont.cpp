/*
 * Makes and shares one dialog font with the heights derived from it, applies it to child controls,
 * and runs a single progress window that long work drives step by step. The progress record links
 * the parts: progressOpen fills it, the dialog and bar procedures read it while messages are
 * handled, and progressStep updates the position, asks for a repaint and pumps messages. Every way
 * of closing goes through the dialog's WM_DESTROY, which resets the record and enables the parent.
 * The bar paints into a memory bitmap, with its ramp built once when the window is laid out.
 */
#include "Zuvo/services/dialogfont.h"

#include "Zuvo/services/stringload.h"
#include "Zuvo/services/uicontrols.h"
#include "interfacetool/core/progressbar.h"
#include "platform/win32/appmessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The single-byte form of the non-client metrics, as the system knows it.
const UINT kNonClientMetricsSize = 340;
const int kMetricWidth = 40;

HFONT dialogFont = NULL;
int rowHeight = 20;
int editHeight = 40;

const int kTextLineId = 257;
const int kBarId = 256;
const UINT kCancelCaption = 18104;
const int kTextSize = 1024;

// State of the one progress window. A null window means none is open; while one is open, position
// stays from 0 to range - 1. The gradient belongs to the bar, which deletes it on destruction.
struct Progress {
    HWND window;
    HWND parent;
    int range;
    int position;
    bool cancelAllowed;
    bool cancelRequested;
    char text[kTextSize];
    HBITMAP gradient;
};
Progress progress = {};

void copyText(const char* text)
{
    std::snprintf(progress.text, sizeof progress.text, "%s", text != NULL ? text : "");
}

// Called for each descendant by EnumChildWindows; returning FALSE ends the enumeration.
BOOL CALLBACK setChildFont(HWND child, LPARAM font)
{
    if (!IsWindow(child))
        return FALSE;
    SendMessageA(child, WM_SETFONT, (WPARAM)font, TRUE);
    char className[100] = "";
    GetClassNameA(child, className, sizeof className);
    // Multi-line edits keep their own height. GetWindowRect gives screen coordinates while
    // MoveWindow wants those of the direct parent, which for a nested control is not the window
    // the enumeration began with.
    if (lstrcmpiA(className, "Edit") == 0 && !(GetWindowLongA(child, GWL_STYLE) & ES_MULTILINE)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(NULL, GetParent(child), (POINT*)&r, 2);
        MoveWindow(child, r.left, r.top, r.right - r.left, editHeight, TRUE);
    }
    return TRUE;
}

// Replaces the static control's own procedure for the bar, so all drawing happens here and other
// messages get the default handling.
LRESULT CALLBACK barProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMsgBuildGradient: {
        if (progress.gradient != NULL)
            DeleteObject(progress.gradient);
        RECT client;
        GetClientRect(bar, &client);
        // Colours are 0x00BBGGRR, so the ramp runs from blue to red. It spans the whole bar, and
        // painting uncovers its left part.
        progress.gradient = uiCreateGradientBitmap(client.right + 1, client.bottom + 1, 0xFF0000, 0x0000FF);
        return 1;
    }
    // Claims the background as erased. WM_PAINT covers the full client area, and erasing first
    // would make the bar flicker at each step.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(bar, &paint);
        RECT client;
        GetClientRect(bar, &client);
        HDC target = dc;
        HDC memory = CreateCompatibleDC(dc);
        // Made compatible with the window's context, not the memory one: a new memory context
        // holds a monochrome bitmap. If either object cannot be made, the bar is painted straight
        // to the window.
        HBITMAP image = memory != NULL ? CreateCompatibleBitmap(dc, client.right, client.bottom) : NULL;
        HGDIOBJ previous = NULL;
        if (image != NULL) {
            previous = SelectObject(memory, image);
            target = memory;
        }
        progressPaintBar(target, client, progress.gradient, progress.position, progress.range,
                         uiGetDialogFont());
        if (image != NULL) {
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while selected, so the former one goes back first.
            SelectObject(memory, previous);
            DeleteObject(image);
        }
        if (memory != NULL)
            DeleteDC(memory);
        EndPaint(bar, &paint);
        return 1;
    }
    case WM_DESTROY:
        if (progress.gradient != NULL)
            DeleteObject(progress.gradient);
        progress.gradient = NULL;
        break;
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}

void layOutProgress(HWND window)
{
    const int c = GetSystemMetrics(SM_CYCAPTION);
    // Two rows with margins of 4. For a caption height of 23 the client height is 23 + 24 + 12 =
    // 59. With Cancel the bar is 174 wide and the button runs from 182 to 246, level with the end
    // of the text line.
    const int clientWidth = 250, clientHeight = c + std::max(c, 24) + 12;
    const int barWidth = progress.cancelAllowed ? 242 - 64 - 4 : 242;
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
    CreateWindowExA(0, "Static", progress.text, WS_CHILD | WS_VISIBLE, 4, 4, 242, c, window,
                    (HMENU)(INT_PTR)kTextLineId, instance, NULL);
    HWND bar = CreateWindowExA(WS_EX_CLIENTEDGE, "Static", "", WS_CHILD | WS_VISIBLE, 4, c + 8, barWidth, c,
                               window, (HMENU)(INT_PTR)kBarId, instance, NULL);
    if (progress.cancelAllowed) {
        char caption[100];
        LoadStringBuf(kCancelCaption, caption, sizeof caption);
        CreateWindowExA(0, "Button", caption, WS_CHILD | WS_VISIBLE | WS_BORDER, barWidth + 8, c + 8, 64, 24,
                        window, (HMENU)(INT_PTR)IDCANCEL, instance, NULL);
    }
    uiSetChildFonts(window, uiGetDialogFont());

    // The sizes above are for the client area; this adds the frame before the window is centred
    // over its parent. Without a parent the rectangle is all zeros, and the limit of 0 puts the
    // window in the top left corner.
    RECT r = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, (DWORD)GetWindowLongA(window, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(window, GWL_EXSTYLE));
    int width = r.right - r.left, height = r.bottom - r.top;
    RECT parent = {0, 0, 0, 0};
    if (progress.parent != NULL)
        GetWindowRect(progress.parent, &parent);
    int left = std::max(0, (int)((parent.left + parent.right - width) / 2));
    int top = std::max(0, (int)((parent.top + parent.bottom - height) / 2));
    MoveWindow(window, left, top, width, height, TRUE);

    // The procedure must be in place before the message is sent, since the static control would
    // not build the ramp.
    if (bar != NULL) {
        SetWindowLongPtrA(bar, GWLP_WNDPROC, (LONG_PTR)barProc);
        SendMessageA(bar, kMsgBuildGradient, 0, 0);
    }
}

INT_PTR CALLBACK progressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Arrives while the window is still being created, before progress.window is set. The layout
    // therefore uses the handle passed in, and progressOpen must already have filled the text,
    // parent and cancel choice.
    case WM_INITDIALOG:
        progress.cancelRequested = false;
        progress.position = 0;
        layOutProgress(window);
        SetFocus(window);
        return TRUE;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(NULL, IDC_WAIT));
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && progress.cancelAllowed) {
            progress.cancelRequested = true;
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        // A non-zero lParam means the command came from a control, here the Cancel button. The
        // click only sets the flag; progressStep acts on it.
        if (progress.cancelAllowed && LOWORD(wParam) == IDCANCEL && lParam != 0) {
            progress.cancelRequested = true;
            return TRUE;
        }
        return FALSE;
    // Resets everything the next progressOpen tests or shows. cancelRequested is left alone, so a
    // step that pumped this message can still report the cancel.
    case WM_DESTROY:
        progress.text[0] = 0;
        progress.window = NULL;
        progress.range = 0;
        if (progress.parent != NULL) {
            EnableWindow(progress.parent, TRUE);
            BringWindowToTop(progress.parent);
        }
        progress.parent = NULL;
        return FALSE;
    }
    return FALSE;
}

// The empty modeless template the window is made from: a modal frame, no controls, no title.
HWND createProgressWindow(HWND parent)
{
    // The zeros after the header read as no menu, the standard dialog class and an empty title,
    // and the control count is 0 too. The block is fixed memory, so the pointer stays valid after
    // GlobalUnlock.
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 1024);
    if (block == NULL)
        return NULL;
    DLGTEMPLATE* head = (DLGTEMPLATE*)GlobalLock(block);
    head->style = WS_POPUP | DS_MODALFRAME;
    GlobalUnlock(block);
    HINSTANCE instance = parent != NULL ? (HINSTANCE)GetWindowLongPtrA(parent, GWLP_HINSTANCE) : NULL;
    HWND window = CreateDialogIndirectParamA(instance, (LPCDLGTEMPLATEA)head, parent, progressProc, 0);
    GlobalFree(block);
    return window;
}
} // namespace

HFONT uiGetDialogFont()
{
    if (dialogFont != NULL)
        return dialogFont;
    NONCLIENTMETRICSA metrics;
    std::memset(&metrics, 0, sizeof metrics);
    static_assert(sizeof metrics >= kNonClientMetricsSize, "the single-byte metrics fit");
    // The system checks this figure against the sizes it knows, so it is the constant and not the
    // size of the structure, which may be larger.
    metrics.cbSize = kNonClientMetricsSize;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0);
    dialogFont = CreateFontIndirectA(&metrics.lfMessageFont);
    // A caption height of 22 gives rows of 26 and edits of 24. Code that needs these heights must
    // request the font first, or it gets the initial 20 and 40.
    rowHeight = metrics.iCaptionHeight + 4;
    editHeight = metrics.iCaptionHeight + 2;
    return dialogFont;
}

int uiSetChildFonts(HWND window, HFONT font)
{
    // The edits are resized to the current edit height, so the shared font should exist before
    // this call.
    EnumChildWindows(window, setChildFont, (LPARAM)font);
    return 0;
}

int uiGetDialogFontMetrics(int* width, int* row)
{
    if (width != NULL)
        *width = kMetricWidth;
    if (row != NULL)
        *row = rowHeight;
    return 0;
}

int uiGetDialogEditHeight()
{
    return editHeight;
}

void uiFreeDialogFont()
{
    // Forgetting the handle lets a later request make a new font instead of returning a deleted
    // one.
    if (dialogFont != NULL)
        DeleteObject(dialogFont);
    dialogFont = NULL;
    uiFreeControlObjects();
}

HBITMAP uiCreateGradientBitmap(int width, int height, COLORREF start, COLORREF target)
{
    if (width <= 0 || height <= 0)
        return NULL;
    // The target is settled before the bands are counted, so that the count and each band's colour
    // rest on the same pair.
    target = gradientTarget(start, target);
    int bands = gradientBandCount(start, target);
    HDC screen = GetDC(NULL);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    // If only the context failed, the caller still gets the bitmap, without the ramp, and must
    // delete it.
    if (bitmap == NULL || dc == NULL) {
        if (dc != NULL)
            DeleteDC(dc);
        return bitmap;
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    // Gives a defined colour to any column the bands do not cover.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < bands; i++) {
        GradientBand band = gradientBand(i, bands, width, start, target);
        RECT r = {band.left, 0, band.right, height};
        HBRUSH brush = CreateSolidBrush(band.colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

void progressPaintBar(HDC dc, const RECT& client, HBITMAP gradient, int position, int range, HFONT font)
{
    const int width = client.right - client.left, height = client.bottom - client.top;
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    int filled = progressFilledWidth(position, range, width);
    if (filled > 0) {
        HDC source = gradient != NULL ? CreateCompatibleDC(dc) : NULL;
        if (source != NULL) {
            HGDIOBJ previous = SelectObject(source, gradient);
            // Copies the ramp unscaled from its left edge, so a colour keeps its place as the bar
            // grows.
            BitBlt(dc, client.left, client.top, filled, height, source, 0, 0, SRCCOPY);
            SelectObject(source, previous);
            DeleteDC(source);
        } else {
            RECT part = {client.left, client.top, client.left + filled, client.bottom};
            FillRect(dc, &part, GetSysColorBrush(COLOR_ACTIVECAPTION));
        }
    }
    char figure[16];
    std::snprintf(figure, sizeof figure, "%d%c", progressPercent(position, range), '%');
    HGDIOBJ previousFont = font != NULL ? SelectObject(dc, font) : NULL;
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, figure, (int)std::strlen(figure), &size);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColour = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    int x = progressFigureX(filled, size.cx);
    // Centres the figure vertically: a height of 20 and text of 13 give 3. Text taller than the
    // bar starts at its top edge.
    int y = std::max(0, (int)((height - size.cy) / 2));
    TextOutA(dc, client.left + x, client.top + y, figure, (int)std::strlen(figure));
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    if (previousFont != NULL)
        SelectObject(dc, previousFont);
}

int progressOpen(HWND parent, const char* text, int range, BOOL allowCancel)
{
    // The range must be positive because the window opens at position 0, which has to lie below
    // the end.
    if (progress.window != NULL || range <= 0)
        return -1;
    // Filled before creation because WM_INITDIALOG reads these fields during it.
    progress.cancelAllowed = allowCancel != FALSE;
    progress.range = range;
    progress.parent = parent;
    copyText(text);
    HWND window = createProgressWindow(parent);
    if (window == NULL) {
        progress.range = 0;
        progress.parent = NULL;
        progress.text[0] = 0;
        return -1;
    }
    progress.window = window;
    // The template lacks the visible style, so the window appears only now, already laid out. The
    // parent is disabled last, so a failed creation never leaves it disabled.
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    if (parent != NULL)
        EnableWindow(parent, FALSE);
    return 0;
}

int progressStep(int position)
{
    if (progress.window == NULL)
        return -1;
    // Tested before the end of the range, so a cancel noted earlier is reported even when the work
    // has just finished.
    if (progress.cancelRequested) {
        progressClose();
        return 1;
    }
    if (position >= progress.range) {
        progressClose();
        return 0;
    }
    progress.position = std::max(0, position);
    // Only marks the bar for painting; the loop below delivers the WM_PAINT. No erase is asked
    // for, as the bar covers itself.
    InvalidateRect(GetDlgItem(progress.window, kBarId), NULL, FALSE);

    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The caller's message loop must still see the request to quit.
            PostQuitMessage((int)message.wParam);
            // Without leaving the loop, the next PeekMessageA would take the request just posted
            // again, without end.
            break;
        }
        // Esc is caught here whichever window of the thread has the focus. The window closes at
        // once, and the message is not dispatched.
        if (progress.cancelAllowed && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            progressClose();
            progress.cancelRequested = true;
            return 1;
        }
        if (progress.cancelRequested && progress.window != NULL &&
            IsDialogMessageA(progress.window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // After a click on Cancel the window is still open at this point; the next step or
    // progressClose closes it.
    return progress.cancelRequested ? 1 : 0;
}

int progressSetText(const char* text)
{
    if (text == NULL || text[0] == 0)
        return -1;
    copyText(text);
    if (progress.window != NULL)
        SetDlgItemTextA(progress.window, kTextLineId, progress.text);
    // Steps without moving, so that the pump paints the new text. The stored position is below the
    // range, so this cannot end the work as finished.
    progressStep(progress.position);
    return 0;
}

int progressClose()
{
    if (progress.window == NULL)
        return -1;
    // WM_DESTROY is handled before this returns, so the record is already free for a new
    // progressOpen.
    DestroyWindow(progress.window);
    return 0;
}
