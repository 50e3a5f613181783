/*
 * Runs the tool window that reduces a design's picture to a few colours, either to a number typed
 * in or to colours picked from its palette. Opening copies pixels and palette into the single
 * state object, subclasses the bar's window and sends it WM_INITDIALOG to set up the controls.
 * Buttons and the public Apply and Undo calls arrive as the same WM_COMMAND messages. Apply
 * computes from the copy into the record and then refreshes the document; Undo puts the copy back.
 * Picks come from outside through colorReduceWndToggleColor, and clicks on the strip toggle those
 * already shown.
 */
#include "interfacetool/colorreducewnd.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/uicontrols.h"
#include "engine/records/design.h"
#include "imaging/colorreduce.h"
#include "interfacetool/core/onetouchlist.h"
#include "interfacetool/toolwindowbar.h"
#include "platform/mfc/afxext.h"

#include <commctrl.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const UINT kCaption = 15200;
const char kCaptionFallback[] = "Image Color Reduction";
const int kAutomatic = 1231, kLabel = 1232, kStrip = 1233, kApply = 1234, kUndo = 1235, kCount = 1236;
const UINT kProgressText = 18106, kNothingPicked = 18121;
const int kDefaultCount = 8;

struct ColorReduceWindow {
    CDialogBar* bar = NULL;
    HWND window = NULL;
    // The bar's procedure from before the subclassing: unhandled messages go on to it, and
    // WM_DESTROY puts it back.
    WNDPROC barProc = NULL;
    WNDPROC stripProc = NULL;
    // Borrowed from the caller of colorReduceWndOpen; it must stay valid until the window is
    // destroyed or reported closed.
    DesignRecord* record = NULL;
    CZuvoDoc* document = NULL;
    // The picture as it was when the window opened: every Apply starts from it, Undo restores it.
    std::vector<uint8_t> backup;
    int width = 0, height = 0;
    // The backup's 256 RGB triples, to which both the backup's pixels and the picks are indexes.
    uint8_t palette[768] = {};
    bool used[256] = {};
    int colourCount = 0;
    ColorPickList picks = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 0};
    bool automatic = true;
    bool applied = false;
    ColorReduceAfterApply afterApply = NULL;
    void* afterApplyArgument = NULL;
};
ColorReduceWindow win;

HWND item(int id)
{
    return GetDlgItem(win.window, id);
}

// Acts only on a real change, so repeated calls cause no repainting.
void enable(int id, bool on)
{
    HWND control = item(id);
    if (control != NULL && (IsWindowEnabled(control) != FALSE) != on) {
        EnableWindow(control, on);
        InvalidateRect(control, NULL, FALSE);
    }
}

bool enabled(int id)
{
    HWND control = item(id);
    return control != NULL && IsWindowEnabled(control);
}

void repaintStrip()
{
    HWND strip = item(kStrip);
    if (strip != NULL)
        InvalidateRect(strip, NULL, FALSE);
}

// The strip's height less a margin of 2 pixels above and below: a height of 24 gives a side of 20.
int swatchSide(HWND strip)
{
    RECT client;
    GetClientRect(strip, &client);
    return client.bottom - 4;
}

bool backup(DesignRecord* record)
{
    // The record is packed: its fields are read by value.
    const uint8_t* pixels = record->image;
    int width = record->imageWidth, height = record->imageHeight;
    // One byte per pixel, a palette index, with no padding between rows.
    win.backup.assign(pixels, pixels + (size_t)width * (size_t)height);
    win.width = width;
    win.height = height;
    std::memcpy(win.palette, record->imagePalette, sizeof win.palette);
    std::memset(win.used, 0, sizeof win.used);
    for (uint8_t p : win.backup)
        win.used[p] = true;
    win.colourCount = 256;
    // Picks are palette indexes and would mean other colours in a new picture.
    colorPickClear(&win.picks);
    return true;
}

void forgetBackup()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(win.backup);
    win.width = win.height = 0;
}

HWND mainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != NULL ? main->m_hWnd : NULL;
}

int32_t reduceProgress(int32_t, double fraction)
{
    // A fraction of 0.25 becomes step 25 of the 100 that reduce opens the progress display with.
    progressStep((int)(fraction * 100));
    return 1;
}

// Reduces the backed-up picture into the record: automatically to the count in the field (kept to
// 1..16 and written back), or to the picked colours. -1 leaves the record as it was.
int reduce()
{
    uint8_t palette[48] = {};
    int n;
    if (win.automatic) {
        n = colorReduceCount((int)GetDlgItemInt(win.window, kCount, NULL, FALSE));
        SetDlgItemInt(win.window, kCount, (UINT)n, FALSE);
    } else {
        n = win.picks.count;
        if (n == 0) {
            char text[256];
            LoadStringBuf(kNothingPicked, text, sizeof text);
            AfxMessageBox(text, MB_OK | MB_ICONERROR);
            return -1;
        }
        // Packs the chosen colours in pick order: for picks 5 and 200, bytes 15-17 and then
        // 600-602 of the old palette become the first two triples.
        for (int i = 0; i < n; i++)
            std::memcpy(palette + 3 * i, win.palette + 3 * win.picks.index[i], 3);
    }
    size_t pixels = (size_t)win.width * (size_t)win.height;
    std::vector<uint8_t> rgb;
    rgb.resize(pixels * 3);
    // The reduction works on true colours, so each index is expanded: index 10 fetches palette
    // bytes 30 to 32.
    for (size_t i = 0; i < pixels; i++)
        std::memcpy(&rgb[3 * i], win.palette + 3 * win.backup[i], 3);
    char text[256];
    LoadStringBuf(kProgressText, text, sizeof text);
    progressOpen(mainWindow(), text, 100, FALSE);
    // The flag is 0 for the automatic mode and 1 for picked colours. Palette and pixel buffer are
    // both read again after the call.
    int32_t done = colorReduceImage(rgb.data(), win.width, win.height, palette, n, win.automatic ? 0 : 1,
                                    reduceProgress);
    progressClose();
    // Nothing has been written to the record yet, so a reduction that did not finish leaves
    // picture and palette matching.
    if (done != 1)
        return -1;
    // The first width * height bytes of the buffer are taken as the new palette indexes, one per
    // pixel; the rest is dropped.
    std::memcpy(win.record->image, rgb.data(), pixels);
    win.record->imagePaletteCount = n;
    // All 768 bytes are replaced: with 8 colours, 24 bytes come from the new palette and the other
    // 744 become zero.
    uint8_t recordPalette[768] = {};
    std::memcpy(recordPalette, palette, (size_t)n * 3);
    std::memcpy(win.record->imagePalette, recordPalette, sizeof recordPalette);
    return 0;
}

int refreshDocument()
{
    uint8_t palette[768];
    std::memcpy(palette, win.record->imagePalette, sizeof palette);
    int count = win.record->imagePaletteCount;
    return win.document->SetBackImagePixels(win.record->image, win.record->imageWidth,
                                            win.record->imageHeight, palette, count);
}

int apply()
{
    if (win.document == NULL || win.record == NULL || reduce() != 0)
        return -1;
    refreshDocument();
    win.applied = true;
    // Has to follow reduce(), which writes the count field in automatic mode; that raises
    // EN_UPDATE, whose handler enables Apply.
    enable(kApply, false);
    enable(kUndo, true);
    // Last: the callback may end the command, and with it this window.
    ColorReduceAfterApply callback = win.afterApply;
    void* argument = win.afterApplyArgument;
    if (callback != NULL)
        callback(argument);
    return 0;
}

int undo()
{
    if (win.document == NULL || win.record == NULL)
        return -1;
    // With nothing applied the record still holds the original, which counts as success.
    if (!win.applied)
        return 0;
    // Copies the whole backup, so the record's image must still have the dimensions it had when
    // the window opened.
    std::memcpy(win.record->image, win.backup.data(), win.backup.size());
    win.record->imagePaletteCount = 256;
    std::memcpy(win.record->imagePalette, win.palette, sizeof win.palette);
    refreshDocument();
    enable(kUndo, false);
    enable(kApply, true);
    win.applied = false;
    return 0;
}

// Switches between a typed count and picked colours. Either way the picks are emptied; in manual
// mode the disabled field merely shows how many colours are picked, starting at 0.
void setAutomatic(bool on)
{
    win.automatic = on;
    HWND count = item(kCount);
    if (!on) {
        EnableWindow(count, FALSE);
        SetDlgItemInt(win.window, kCount, 0, FALSE);
        // After the field is written, because the EN_UPDATE from writing it would turn Apply on
        // again.
        enable(kApply, false);
    } else {
        EnableWindow(count, TRUE);
        SetDlgItemInt(win.window, kCount,
                      (UINT)(win.colourCount < kDefaultCount ? win.colourCount : kDefaultCount), FALSE);
        enable(kApply, win.colourCount > 1);
    }
    colorPickClear(&win.picks);
    repaintStrip();
}

void paintStrip(HWND strip)
{
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(strip, &paint);
    RECT client;
    GetClientRect(strip, &client);
    HDC dc = CreateCompatibleDC(screen);
    // Drawn off screen and copied in one go to avoid flicker; the size is kept to at least 1 by 1.
    HBITMAP image = CreateCompatibleBitmap(screen, client.right > 0 ? client.right : 1,
                                           client.bottom > 0 ? client.bottom : 1);
    HGDIOBJ oldImage = SelectObject(dc, image);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, uiGetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    int side = client.bottom - 4;
    for (int i = 0; i < win.picks.count && side > 0; i++) {
        // With a side of 20 the squares start at 2, 24, 46 and so on; the first one starting
        // beyond the right edge ends the loop.
        int left = 2 + i * (side + 2);
        if (left >= client.right)
            break;
        const uint8_t* c = win.palette + 3 * win.picks.index[i];
        RECT square = {left, 2, left + side, 2 + side};
        char label[12];
        // Labels count from 1, so palette index 0 shows as "1".
        std::snprintf(label, sizeof label, "%d", win.picks.index[i] + 1);
        toolWindowPaintSwatch(dc, square, RGB(c[0], c[1], c[2]), label);
    }
    BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldImage);
    DeleteObject(image);
    DeleteDC(dc);
    EndPaint(strip, &paint);
}

LRESULT CALLBACK colorReduceSwatchProc(HWND strip, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paintStrip(strip);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, since painting covers the whole client area.
        return 1;
    case WM_LBUTTONDOWN: {
        int side = swatchSide(strip);
        // Picks can be changed here only in manual mode and before Apply; after Undo they are open
        // to change again.
        if (win.applied || win.automatic || win.picks.count == 0 || side <= 0)
            return 0;
        RECT client;
        GetClientRect(strip, &client);
        int hit =
            colorPickHitTest(win.picks, side, client.right, (short)LOWORD(lParam), (short)HIWORD(lParam));
        if (hit >= 0) {
            // The hit is a place in the strip, while the toggle wants the palette index stored at
            // that place.
            colorPickToggle(&win.picks, win.picks.index[hit]);
            SetDlgItemInt(win.window, kCount, (UINT)win.picks.count, FALSE);
            repaintStrip();
        }
        return 0;
    }
    }
    return DefWindowProcA(strip, message, wParam, lParam);
}

void init()
{
    static const DialogText texts[] = {{kAutomatic, 15201}, {kLabel, 15202}, {kStrip, 15600},
                                       {kApply, 15203},     {kUndo, 15204},  {IDOK, 15601},
                                       {IDCANCEL, 15602}};
    char caption[256];
    // The caption is saved and set again so that the window's title survives dialogSetTexts.
    GetWindowTextA(win.window, caption, sizeof caption);
    dialogSetTexts(win.window, 0, texts, sizeof texts / sizeof texts[0]);
    SetWindowTextA(win.window, caption);
    win.applied = false;
    uiSetChildFonts(win.window, uiGetDialogFont());

    HWND count = item(kCount);
    RECT rect;
    GetWindowRect(count, &rect);
    // SetWindowPos expects a child's position in its parent's client coordinates, not on the
    // screen.
    MapWindowPoints(NULL, win.window, (POINT*)&rect, 2);
    SetWindowPos(count, NULL, rect.left, rect.top + 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowLongA(count, GWL_STYLE, GetWindowLongA(count, GWL_STYLE) | ES_NUMBER);
    SendMessageA(count, EM_LIMITTEXT, 2, 0);
    // The field is the arrows' buddy: they run from 0 to 16 and write their position into it.
    CreateUpDownControl(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 0, 0, 0, 0,
                        win.window, 0, GetModuleHandleA(NULL), count, 16, 0, 0);
    // The backup sets colourCount to 256, so the field opens at 8.
    SetDlgItemInt(win.window, kCount,
                  (UINT)(win.colourCount < kDefaultCount ? win.colourCount : kDefaultCount), FALSE);
    win.automatic = true;
    CheckDlgButton(win.window, kAutomatic, BST_CHECKED);

    for (int id : {kApply, kUndo})
        toolWindowFlatButton(win.window, id);
    uiSetChildFonts(win.window, uiGetDialogFont());
    enable(kUndo, false);
    enable(kApply, win.colourCount > 1);

    HWND strip = item(kStrip);
    if (strip != NULL)
        win.stripProc = (WNDPROC)SetWindowLongPtrA(strip, GWLP_WNDPROC, (LONG_PTR)colorReduceSwatchProc);
}

// Answers -2 for anything not handled here, which sends the message on to the previous procedure.
// It must stay distinct from 0 and -1, the results of apply and undo that go back to the sender.
LRESULT command(WPARAM wParam)
{
    int id = LOWORD(wParam), code = HIWORD(wParam);
    // Any change of the count offers Apply again, even after one was applied; the next run starts
    // from the backup, not from the reduced picture.
    if (id == kCount && code == EN_UPDATE) {
        if (!enabled(kApply))
            enable(kApply, true);
        return 0;
    }
    if (code != 0)
        return -2;
    switch (id) {
    case kAutomatic:
        setAutomatic(IsDlgButtonChecked(win.window, kAutomatic) == BST_CHECKED);
        return 0;
    case kApply:
        return apply();
    case kUndo:
        return undo();
    }
    return -2;
}

LRESULT CALLBACK colorReduceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken on entry, so the call at the end does not depend on the state that WM_DESTROY clears.
    WNDPROC previous = win.barProc;
    switch (message) {
    case WM_INITDIALOG:
        init();
        return TRUE;
    case WM_COMMAND: {
        LRESULT result = command(wParam);
        if (result != -2)
            return result;
        break;
    }
    // Clears the window's state and takes the subclass off, then still passes the message to the
    // bar's own procedure.
    case WM_DESTROY:
        forgetBackup();
        win.record = NULL;
        win.window = NULL;
        win.bar = NULL;
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)previous);
        break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}
} // namespace

int colorReduceWndOpen(CDialogBar* bar, DesignRecord* record, CZuvoDoc* document)
{
    // Stored before any check, so a call while the window is open renews the document but keeps
    // the record and its backup.
    win.document = document;
    if (bar == NULL)
        return -1;
    if (win.window != NULL && IsWindow(win.window)) {
        SetFocus(win.window);
        return 0;
    }
    if (record == NULL || record->image == NULL || record->imageWidth <= 0 || record->imageHeight <= 0)
        return -1;
    // Before the window is created, because init() derives the starting count and the Apply
    // button's state from the backup.
    backup(record);
    win.record = record;
    HWND window = toolWindowCreate(bar, IDD_COLOR_REDUCTION, kCaption, kCaptionFallback);
    if (window == NULL) {
        forgetBackup();
        win.record = NULL;
        return -1;
    }
    win.bar = bar;
    win.window = window;
    // The old procedure must be stored before the message is sent: init() runs inside the new
    // procedure, which passes other messages on to it.
    win.barProc = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)colorReduceWndProc);
    SendMessageA(window, WM_INITDIALOG, 0, 0);
    // Opening a new window drops the callback, so colorReduceWndSetAfterApply has to be called
    // after this function.
    win.afterApply = NULL;
    win.afterApplyArgument = NULL;
    return 0;
}

// Drops the state without destroying the window, then has the frame laid out again.
void colorReduceWndClosed()
{
    win.bar = NULL;
    win.window = NULL;
    win.record = NULL;
    forgetBackup();
    toolWindowFrameLayout();
}

int colorReduceWndShow()
{
    if (win.window == NULL)
        return -1;
    return toolWindowShow(win.bar);
}

// Adds or removes a palette colour in manual mode; in automatic mode it is refused.
int colorReduceWndToggleColor(int index)
{
    if (win.window == NULL || win.automatic)
        return -1;
    int result = colorPickToggle(&win.picks, index);
    if (result < 0) {
        // Only a valid palette index that was refused beeps; one outside 0 to 255 fails silently.
        if (index >= 0 && index <= 255)
            appMessageBeep((UINT)-1);
        return -1;
    }
    SetDlgItemInt(win.window, kCount, (UINT)win.picks.count, FALSE);
    repaintStrip();
    if (!enabled(kApply))
        enable(kApply, true);
    return 0;
}

int colorReduceWndIsPending()
{
    // Pending and applied exclude each other, and both are 0 while no window is open.
    return win.window != NULL && !win.applied ? 1 : 0;
}

int colorReduceWndIsApplied()
{
    return win.window != NULL && win.applied ? 1 : 0;
}

int colorReduceWndApply()
{
    if (win.window == NULL || win.document == NULL)
        return -1;
    // Takes the same path as a click on the button. SendMessage returns after the work is done,
    // with apply()'s 0 or -1.
    return (int)SendMessageA(win.window, WM_COMMAND, MAKEWPARAM(kApply, 0), 0);
}

int colorReduceWndUndo()
{
    if (win.window == NULL || win.document == NULL)
        return -1;
    return (int)SendMessageA(win.window, WM_COMMAND, MAKEWPARAM(kUndo, 0), 0);
}

void colorReduceWndSetAfterApply(ColorReduceAfterApply function, void* argument)
{
    win.afterApply = function;
    win.afterApplyArgument = argument;
}

CDialogBar* colorReduceWndGetBar()
{
    return win.bar;
}

DesignRecord* colorReduceWndGetRecord()
{
    return win.record;
}

CZuvoDoc* colorReduceWndGetDocument()
{
    return win.document;
}

int colorReduceWndGetPicked(int* indices, int size)
{
    // The return value is the full count whatever was copied: with 5 picks and size 3, three are
    // written and 5 is returned. A null array just asks for the count.
    for (int i = 0; indices != NULL && i < size && i < win.picks.count; i++)
        indices[i] = win.picks.index[i];
    return win.picks.count;
}
