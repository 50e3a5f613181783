/*
 * Runs the modal layer dialog: a list with a visibility box, a current-layer mark and a name per
 * layer, beside a preview of one layer's stitches. layerWindowShow resets the shared record win
 * and opens the dialog; init loads choices from the document, subclasses the preview control and
 * puts a custom list window in place of a placeholder. Clicks and scrolling change choices, then
 * redraw an off-screen image that WM_PAINT copies to the window. Apply and OK send the view a
 * command, and the choices can be read through the functions at the end, even after the dialog has
 * closed.
 */
#include "interfacetool/layerwindow.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "interfacetool/core/layerstate.h"
#include "stitches/stitch.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const int kList = 1211, kPreview = 1212, kShowAll = 1213, kOnlyCurrent = 1214, kApply = 1215;
const UINT kLayersChanged = 12321;
const int kRowHeight = 30;
// Limits both painting and clicking: 20 rows of 30 pixels cover a list up to 600 pixels high.
const int kHitRows = 20;
const char kListClass[] = "Tovrin Layer List Window Class";
// These values index the second dimension of LayerWindow::hits, and clickList loops from the first
// to the last, so they must stay consecutive.
enum { kVisibleBox, kCurrentBox, kNameArea };

// The user's choices: they outlive the window for the layer command to read.
LayerWindowState choices = {{0}, 0, 0, 0};

// The state of the one open dialog. The window procedures reach it as a global, so two layer
// windows cannot be open together.
struct LayerWindow {
    CZuvoView* view;
    HWND dialog, list, preview;
    int visibleRows;
    // Click areas in the list's client coordinates, by row on screen and not by layer; paintList
    // rewrites them at each redraw.
    RECT hits[kHitRows][3];
    HBITMAP listImage, previewImage;
    HICON icons[3]; // 553 tick, 554 (not drawn), 555 current-layer mark
    WNDPROC previewProc;
};
LayerWindow win;

CZuvoDoc* document()
{
    return win.view != NULL ? win.view->GetDocument() : NULL;
}

void raisedFace(HDC dc, int left, int top, int right, int bottom)
{
    RECT face = {left, top, right, bottom};
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = {left, top, right, top + 1};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    edge = {left, top, left + 1, bottom};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    // The dark edges are drawn after the light ones and so take the corners they share, at the
    // bottom left and top right.
    edge = {left, bottom - 1, right, bottom};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_3DDKSHADOW));
    edge = {right - 1, top, right, bottom};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_3DDKSHADOW));
}

// Draws one layer's row and records where its three parts can be clicked, so that the drawing and
// the click areas come from the same numbers.
void paintRow(HDC dc, int layer, int y, int width, RECT* hits)
{
    raisedFace(dc, 0, y, 45, y + kRowHeight);
    if (choices.visible[layer] && win.icons[0] != NULL)
        DrawIconEx(dc, 2, y + 7, win.icons[0], 0, 0, 0, NULL, DI_NORMAL);
    hits[kVisibleBox] = {3, y + 6, 20, y + 23};
    DrawEdge(dc, &hits[kVisibleBox], BDR_SUNKENOUTER, BF_RECT);
    if (layer == choices.current && win.icons[2] != NULL)
        DrawIconEx(dc, 24, y + 6, win.icons[2], 0, 0, 0, NULL, DI_NORMAL);
    hits[kCurrentBox] = {24, y + 6, 41, y + 23};
    DrawEdge(dc, &hits[kCurrentBox], BDR_SUNKENOUTER, BF_RECT);

    RECT name = {45, y, width, y + kRowHeight};
    FillRect(dc, &name, (HBRUSH)GetStockObject(WHITE_BRUSH));
    hits[kNameArea] = {47, y + 2, width, y + 28};
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // The coloured bar marks the layer shown in the preview, which can be another than the current
    // layer.
    if (layer == choices.preview) {
        RECT mark = {47, y + 2, 47 + width - 45, y + 2 + 26};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_ACTIVECAPTION));
        ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    char text[32];
    std::snprintf(text, sizeof text, "Layer %d", layer);
    HGDIOBJ oldFont = SelectObject(dc, uiGetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    RECT line = {50, y, width, y + kRowHeight};
    DrawTextA(dc, text, -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

// The list's rows from the first row down, at most the hit table's 20, into an image of
// width x height pixels.
void paintList(HDC dc, int width, int height)
{
    // A rectangle without area contains no point for PtInRect, so places where no row is painted
    // below do not react to clicks.
    for (auto& row : win.hits)
        for (RECT& r : row)
            r = {-1, -1, -1, -1};
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
    for (int row = 0; row < kHitRows; row++) {
        int layer = choices.firstRow + row, y = row * kRowHeight;
        // A row that is cut off at the bottom is still painted: in an image 241 high, row 8 at y
        // 240 is drawn and row 9 at 270 ends the loop.
        if (y >= height || layer >= kLayerWindowLayers)
            break;
        paintRow(dc, layer, y, width, win.hits[row]);
    }
}

// Draws into the kept off-screen image through a memory DC, then asks the window to show it.
void drawImage(HWND window, HBITMAP image, void (*paint)(HDC, int, int))
{
    BITMAP info;
    // The painter gets its size from the bitmap itself; a null image, left by a failed creation,
    // is skipped.
    if (image == NULL || GetObjectA(image, sizeof info, &info) == 0)
        return;
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(window, screen);
    HGDIOBJ old = SelectObject(dc, image);
    paint(dc, info.bmWidth, info.bmHeight);
    // The image must leave this DC, since showImage selects the same bitmap into another one when
    // WM_PAINT arrives.
    SelectObject(dc, old);
    DeleteDC(dc);
    // No erasing is asked for because the copied image covers the client area, which avoids
    // flicker.
    InvalidateRect(window, NULL, FALSE);
}

HBITMAP makeImage(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    // The extra pixel each way keeps the size above zero even when the client area is empty. The
    // window's own WM_DESTROY handling deletes the image.
    HBITMAP image = CreateCompatibleBitmap(screen, client.right + 1, client.bottom + 1);
    ReleaseDC(window, screen);
    return image;
}

void drawList()
{
    drawImage(win.list, win.listImage, paintList);
}

void paintPreviewImage(HDC dc, int width, int height)
{
    // The view supplies the design size and the colours. A missing document is left to
    // layerWindowPaintPreview, which then draws the background alone.
    if (win.view == NULL)
        return;
    double designWidth = 0, designHeight = 0;
    win.view->GetDesignSize(&designWidth, &designHeight);
    layerWindowPaintPreview(dc, width, height, document(), choices.preview, designWidth, designHeight,
                            win.view->GetColorTable());
}

void drawPreview()
{
    // Made at the first drawing and reused afterwards; previewProc deletes it with the control.
    if (win.previewImage == NULL)
        win.previewImage = makeImage(win.preview);
    drawImage(win.preview, win.previewImage, paintPreviewImage);
}

// Copies an off-screen image into the window, or fills it with `fill` without one.
void showImage(HWND window, HBITMAP image, int fill)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint are needed even without an image: they validate the window, and
    // otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    if (image != NULL) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, image);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        FillRect(dc, &client, GetSysColorBrush(fill));
    }
    EndPaint(window, &ps);
}

// Replaces the preview control's painting with the off-screen image and passes other messages,
// WM_DESTROY included, to the procedure saved by init.
LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        showImage(window, win.previewImage, COLOR_BTNSHADOW);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, so the control does not flash before the image is
        // copied.
        return 1;
    case WM_DESTROY:
        if (win.previewImage != NULL)
            DeleteObject(win.previewImage);
        win.previewImage = NULL;
        break;
    default:
        break;
    }
    return CallWindowProcA(win.previewProc, window, message, wParam, lParam);
}

void initList(HWND list)
{
    RECT client;
    GetClientRect(list, &client);
    // Counts whole rows only: a client height of 250 gives 8.
    win.visibleRows = client.bottom / kRowHeight;
    int max = layerStateScrollMax(win.visibleRows);
    // The list opens at the current layer, as far as the bar's range lets it.
    choices.firstRow = layerStateScroll(choices.current, max, SB_THUMBTRACK, choices.current);
    // With a page of 5, Windows limits the position to max - 4, so a max of 20 stops at 16.
    // SIF_DISABLENOSCROLL keeps a bar that is not needed visible but disabled, so the list's width
    // does not change.
    SCROLLINFO bar = {
        sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, max, 5, choices.firstRow, 0};
    SetScrollInfo(list, SB_VERT, &bar, TRUE);
    choices.firstRow = GetScrollPos(list, SB_VERT); // the bar keeps its page within the range
    layerStateSetCurrent(&choices, choices.current);
    drawPreview();
    win.listImage = makeImage(list);
    drawList();
}

void clickList(int x, int y)
{
    POINT p = {x, y};
    for (int row = 0; row < kHitRows; row++) {
        for (int part = kVisibleBox; part <= kNameArea; part++) {
            if (!PtInRect(&win.hits[row][part], p))
                continue;
            // The table holds screen rows, so the first row is added: with firstRow 7, a click in
            // row 2 means layer 9. This works because each change of firstRow is followed by
            // drawList.
            int layer = choices.firstRow + row;
            if (part == kVisibleBox)
                layerStateToggleVisible(&choices, layer);
            else if (part == kCurrentBox && !layerStateSetCurrent(&choices, layer))
                return;
            else if (part == kNameArea) {
                // A refused change returns without a redraw, as for the current box; an accepted
                // one draws the preview again, which walks the document's stitches.
                if (!layerStateSetPreview(&choices, layer))
                    return;
                drawPreview();
            }
            drawList();
            return;
        }
    }
}

void scrollList(HWND list, int request, int thumb)
{
    SCROLLINFO bar = {sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &bar);
    int position = layerStateScroll(bar.nPos, bar.nMax, request, thumb);
    // Both values are compared, so the work is skipped only if the list and the bar already agree
    // on the position.
    if (position == choices.firstRow && position == bar.nPos)
        return;
    choices.firstRow = position;
    bar.fMask = SIF_POS;
    bar.nPos = position;
    SetScrollInfo(list, SB_VERT, &bar, TRUE);
    // Read back as in initList, because the bar may have limited the position and the rows must
    // match it.
    choices.firstRow = GetScrollPos(list, SB_VERT);
    drawList();
    // During a drag, painting would otherwise wait until the message queue is empty and the rows
    // would lag behind the thumb.
    if (request == SB_THUMBTRACK)
        UpdateWindow(list);
}

LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Windows sends this message to dialogs, not to a plain window; makeList sends it by hand once
    // win.list is set, which drawList needs.
    case WM_INITDIALOG:
        initList(list);
        return 0;
    case WM_LBUTTONDOWN:
        // The casts keep the sign of the coordinates, which a WORD would turn into large positive
        // numbers.
        clickList((short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case WM_VSCROLL:
        scrollList(list, LOWORD(wParam), (short)HIWORD(wParam));
        return 0;
    case WM_PAINT:
        showImage(list, win.listImage, COLOR_WINDOW);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        if (win.listImage != NULL)
            DeleteObject(win.listImage);
        win.listImage = NULL;
        return 0;
    default:
        return DefWindowProcA(list, message, wParam, lParam);
    }
}

bool registerList()
{
    // The class stays registered for the life of the process and a second registration would fail.
    // The flag stays false after a failure, so the next opening tries again.
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSA c = {};
    c.lpfnWndProc = listProc;
    c.hInstance = GetModuleHandleA(NULL);
    c.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    c.lpszClassName = kListClass;
    registered = RegisterClassA(&c) != 0;
    return registered;
}

// Puts the list window in place of its placeholder; false when that cannot be done.
bool makeList(HWND dialog)
{
    HINSTANCE resources = AfxGetResourceHandle();
    // Loaded before the list exists because its first drawing, inside this function, uses them.
    // The three icon ids must be consecutive.
    for (int i = 0; i < 3; i++)
        win.icons[i] = (HICON)LoadImageA(resources, MAKEINTRESOURCEA(IDI_LAYER_VISIBLE + i), IMAGE_ICON, 0, 0,
                                         LR_DEFAULTSIZE);
    HWND placeholder = GetDlgItem(dialog, kList);
    if (!registerList() || placeholder == NULL)
        return false;
    RECT r;
    GetWindowRect(placeholder, &r);
    // Passing 2 points converts both corners of the rectangle from screen to dialog coordinates.
    MapWindowPoints(NULL, dialog, (POINT*)&r, 2);
    if (IsRectEmpty(&r))
        return false;
    // Destroyed after the checks above have passed; the new window takes over its place and its
    // control id.
    DestroyWindow(placeholder);
    win.list = CreateWindowExA(WS_EX_CLIENTEDGE, kListClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, dialog, (HMENU)(INT_PTR)kList,
                               GetModuleHandleA(NULL), NULL);
    if (win.list == NULL)
        return false;
    SendMessageA(win.list, WM_INITDIALOG, 0, 0);
    return true;
}

BOOL init(HWND dialog)
{
    static const DialogText texts[] = {{kList, 15600},        {kPreview, 15600}, {kShowAll, 15181},
                                       {kOnlyCurrent, 15182}, {kApply, 15183},   {IDOK, 15601},
                                       {IDCANCEL, 15602}};
    win.dialog = dialog;
    dialogSetTexts(dialog, 15180, texts, sizeof texts / sizeof texts[0]);
    CZuvoDoc* doc = document();
    // Must come before makeList, whose list opens at choices.current. Without a document there are
    // no layer words and layer 0 is current.
    layerStateOpen(&choices, doc != NULL ? doc->GetLayerWords() : NULL, kLayerCount,
                   doc != NULL ? doc->GetCurrentLayer() : 0);
    win.preview = GetDlgItem(dialog, kPreview);
    // Done before makeList too, because the list's start draws the first preview, and previewProc
    // has to be in place to show and delete that image.
    win.previewProc = (WNDPROC)SetWindowLongPtrA(win.preview, GWLP_WNDPROC, (LONG_PTR)previewProc);
    uiSetChildFonts(dialog, uiGetDialogFont());
    if (!makeList(dialog))
        EndDialog(dialog, -1);
    return TRUE;
}

BOOL command(HWND dialog, int id)
{
    switch (id) {
    // The two visibility buttons redraw just the list: the preview depends on the chosen layer and
    // not on the visibility flags.
    case kShowAll:
        layerStateShowAll(&choices);
        drawList();
        return TRUE;
    case kOnlyCurrent:
        layerStateShowOnlyCurrent(&choices);
        drawList();
        return TRUE;
    case kApply:
        // The dialog stays open, so the choices can be applied several times.
        win.view->SendCommandToCmd(0, kLayersChanged);
        return TRUE;
    case IDOK:
        win.view->SendCommandToCmd(0, kLayersChanged);
        EndDialog(dialog, 0);
        return TRUE;
    // Sends no command, so the view is not told of changes made since the last Apply.
    case IDCANCEL:
        EndDialog(dialog, -1);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK layerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return init(dialog);
    case WM_COMMAND:
        return command(dialog, LOWORD(wParam));
    case WM_DESTROY:
        // The icons were loaded without LR_SHARED, so they belong to the dialog and have to be
        // destroyed.
        for (HICON& icon : win.icons) {
            if (icon != NULL)
                DestroyIcon(icon);
            icon = NULL;
        }
        // The dialog gets WM_DESTROY before its children do. The images and previewProc are
        // therefore left in win: the children still need them in their own WM_DESTROY.
        win.dialog = win.list = NULL;
        win.view = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}

// One polyline through the points, in the object's pen.
void drawPolyline(HDC dc, const CPointD* points, int count, double scale, int offsetX, int offsetY,
                  double designHeight)
{
    // A line needs two points; this also covers a null array with a count of 0.
    if (count < 2)
        return;
    std::vector<POINT> pixels((size_t)count);
    for (int i = 0; i < count; i++) {
        pixels[i].x = (LONG)(points[i].x * scale + 0.5) + offsetX;
        // Design y points up and pixel y down. With a design height of 100 and a scale of 2, y =
        // 30 becomes (100 - 30) * 2 = 140, plus the offset; adding 0.5 rounds positive values to
        // the nearest pixel.
        pixels[i].y = (LONG)((designHeight - points[i].y) * scale + 0.5) + offsetY;
    }
    Polyline(dc, pixels.data(), count);
}

// Makes a pen one pixel wide that the caller must delete. An index of 32 or more, or a missing
// colour table, gives black.
HPEN penOf(CElement* e, const COLORREF* colours)
{
    UINT index = e->GetColor();
    COLORREF colour = colours != NULL && index < 32 ? colours[index] : RGB(0, 0, 0);
    return CreatePen(e->GetPenStyle(), 1, colour);
}
} // namespace

void layerWindowPaintPreview(HDC dc, int width, int height, CZuvoDoc* doc, int layer, double designWidth,
                             double designHeight, const COLORREF* colours)
{
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
    // Written as a negation so that a NaN size is refused as well as zero and negative ones,
    // before the size is used as a divisor.
    if (!(designWidth > 0) || !(designHeight > 0))
        return;
    double scale;
    int offsetX = 0, offsetY = 0;
    RECT area = all;
    // The longer side of the design sets the scale and the other is centred. In a 200 x 200
    // preview a 100 x 50 design gets scale 2 and offsetY 50, so the white area runs from 50 to
    // 150.
    if (designWidth > designHeight) {
        scale = width / designWidth;
        offsetY = (int)(height - designHeight * scale) / 2;
        area.top = offsetY;
        area.bottom = height - offsetY;
    } else {
        scale = height / designHeight;
        offsetX = (int)(width - designWidth * scale) / 2;
        area.left = offsetX;
        area.right = width - offsetX;
    }
    FillRect(dc, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    if (list == NULL)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = dynamic_cast<CStitch*>(list->GetNext(pos));
        // Elements that are not stitches are skipped along with other layers; GetNext has already
        // moved on, so the loop cannot stall.
        if (stitch == NULL || stitch->GetLayer() != layer)
            continue;
        HPEN pen = penOf(stitch, colours);
        HGDIOBJ old = SelectObject(dc, pen);
        CEleGroup* group = stitch->GetMemberGroup();
        CDudList* members = group != NULL ? group->GetMemberList() : NULL;
        if (members == NULL) {
            int count = 0;
            CPointD* points = stitch->GetKnots(&count);
            drawPolyline(dc, points, count, scale, offsetX, offsetY, designHeight);
            // GetKnots hands over an array that this function has to free.
            delete[] points;
        } else {
            // Starts as the colour of the pen already selected, so a new pen is made only when a
            // member's colour differs from the one before.
            UINT lastColour = stitch->GetColor();
            for (POSITION m = members->GetHeadPosition(); m != NULL;) {
                CElement* member = dynamic_cast<CElement*>(members->GetNext(m));
                if (member == NULL)
                    continue;
                if (member->GetColor() != lastColour) {
                    lastColour = member->GetColor();
                    // A pen cannot be deleted properly while it is selected, so the DC's original
                    // pen goes back in first.
                    SelectObject(dc, old);
                    DeleteObject(pen);
                    pen = penOf(member, colours);
                    SelectObject(dc, pen);
                }
                int count = 0;
                CPointD* points = member->GetKnots(&count);
                drawPolyline(dc, points, count, scale, offsetX, offsetY, designHeight);
                delete[] points;
            }
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

int layerWindowShow(CWnd* owner, CZuvoView* view)
{
    if (owner == NULL || !IsWindow(owner->m_hWnd) || view == NULL)
        return -1;
    // Clears handles and click areas from an earlier opening; choices is separate and is not
    // touched here.
    win = LayerWindow();
    win.view = view;
    // Returns once the dialog has closed, so win.view is needed no longer than this call.
    DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_LAYERS), owner->m_hWnd, layerDialogProc, 0);
    win = LayerWindow();
    return 0;
}

void layerWindowGetVisibleFlags(WORD* words, int count)
{
    layerStateCopyVisible(&choices, words, count);
}

int layerWindowGetCurrent()
{
    // Stays readable after the dialog has closed; before the first opening it is 0.
    return choices.current;
}
