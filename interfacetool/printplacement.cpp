/*
 * Lets the user place a design on a printer page, by typing offsets, centring an axis or dragging
 * the outline in a preview, and choose a number of copies. Sizes and offsets are in inches,
 * derived from the printer's resolution; the preview scales them to pixels. Typing, centring and
 * dragging all write the offsets straight into the caller's record, then refresh the fields or the
 * preview from it. Each paint stores the outline's rectangle, which the mouse handling uses for
 * hit tests. Copies, the flag and the centring choices are remembered between dialogs.
 */
#include "interfacetool/printplacement.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "platform/mfc/afxwin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const int kCentreX = 1310, kCentreY = 1321, kPreview = 1322, kText = 1323;
const int kDesignWidth = 1324, kDesignHeight = 1325, kOffsetX = 1326, kOffsetY = 1327;
const int kUpDown = 1317, kCopies = 1328, kFlag = 1319;
const int kMaxCopies = 20;

struct Placement {
    // Borrowed from the caller and set only while the dialog runs; the handlers below use it
    // without a check.
    PrintPlacement* record;
    int copies, flag; // remembered
    bool centreX, centreY;
    double pageWidth, pageHeight; // inches
    // The horizontal resolution, used for both axes. It cancels out when inches become preview
    // pixels, because the scale is divided by the same number.
    int dpi;
    RECT designRect; // in the preview's client coordinates, as last painted
    bool dragging;
    POINT last;
    WNDPROC staticProc;
};
Placement place = {NULL, 1, 1, false, false, 0, 0, 0, {0, 0, 0, 0}, false, {0, 0}, NULL};

// Limits an offset to the range from 0 to half the page. On a page of 8 inches, 5 becomes 4 and -1
// becomes 0. The negated test also turns a value that is not a number into 0.
double keepOnPage(double offset, double page)
{
    if (!(offset > 0))
        return 0;
    return offset > page / 2 ? page / 2 : offset;
}

void showOffsets(HWND dialog)
{
    dialogSetNumber(dialog, kOffsetX, "%-6.2f", place.record->offsetX);
    dialogSetNumber(dialog, kOffsetY, "%-6.2f", place.record->offsetY);
}

// Recomputes only the axes marked as centred, then limits both. A 3 inch design on an 8 inch page
// gets offset 2.5; a 10 inch design would get -1 and is put at 0.
void recentre()
{
    PrintPlacement* r = place.record;
    if (place.centreX)
        r->offsetX = (place.pageWidth - r->designWidth) / 2;
    if (place.centreY)
        r->offsetY = (place.pageHeight - r->designHeight) / 2;
    r->offsetX = keepOnPage(r->offsetX, place.pageWidth);
    r->offsetY = keepOnPage(r->offsetY, place.pageHeight);
}

void repaintPreview(HWND dialog)
{
    // No background erase is requested, since the paint handler covers the whole client area and
    // erasing first would flicker.
    InvalidateRect(GetDlgItem(dialog, kPreview), NULL, FALSE);
}

LRESULT CALLBACK previewProc(HWND area, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(area);
    // The casts keep the sign: while the mouse is captured, positions left of or above the area
    // are negative.
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    bool bothCentred = place.centreX && place.centreY;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(area, &ps);
        RECT client;
        GetClientRect(area, &client);
        // The page is drawn off screen and copied in one step, so the user does not see the
        // background before the outline.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP image = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(memory, image);
        FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
        printPlacementPaint(memory, client, place.pageWidth, place.pageHeight, place.dpi, *place.record,
                            &place.designRect);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(image);
        DeleteDC(memory);
        EndPaint(area, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // A drag starts only on the outline's rectangle and only while at least one axis is free
        // to move. Capture keeps the moves coming when the pointer leaves the area.
        if (!bothCentred && PtInRect(&place.designRect, p)) {
            place.dragging = true;
            place.last = p;
            SetCapture(area);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (place.dragging) {
            RECT client;
            GetClientRect(area, &client);
            // Must match the scale in printPlacementPaint, or the outline would drift from the
            // pointer. A page of 8 by 10 inches at 300 dpi in a 240 by 300 preview gives 0.1, so
            // 30 pixels per inch, and a move of 15 pixels shifts the design by half an inch.
            double scale = std::fmin(client.right / (place.pageWidth * place.dpi),
                                     client.bottom / (place.pageHeight * place.dpi));
            double perInch = place.dpi * scale;
            PrintPlacement* r = place.record;
            if (!place.centreX)
                r->offsetX = keepOnPage(r->offsetX + (p.x - place.last.x) / perInch, place.pageWidth);
            if (!place.centreY)
                r->offsetY = keepOnPage(r->offsetY + (p.y - place.last.y) / perInch, place.pageHeight);
            // Updated even when the offset was stopped at a limit, so moving back shifts the
            // design at once instead of first making up the excess distance.
            place.last = p;
            showOffsets(dialog);
            repaintPreview(dialog);
        }
        return 0;
    case WM_LBUTTONUP:
        if (place.dragging) {
            place.dragging = false;
            ReleaseCapture();
        }
        return 0;
    case WM_SETCURSOR: {
        POINT cursor;
        // WM_SETCURSOR carries a hit-test code and no coordinates, so the position is fetched
        // separately.
        GetCursorPos(&cursor);
        ScreenToClient(area, &cursor);
        bool cross = !bothCentred && (place.dragging || PtInRect(&place.designRect, cursor));
        SetCursor(LoadCursorA(NULL, cross ? IDC_CROSS : IDC_ARROW));
        // Returning here keeps the default handling from setting the cursor back.
        return TRUE;
    }
    }
    return CallWindowProcA(place.staticProc, area, message, wParam, lParam);
}

BOOL init(HWND dialog)
{
    PrintPlacement* r = place.record;
    int width = GetDeviceCaps(r->printer, HORZRES), height = GetDeviceCaps(r->printer, VERTRES);
    int dpiX = GetDeviceCaps(r->printer, LOGPIXELSX), dpiY = GetDeviceCaps(r->printer, LOGPIXELSY);
    // Without usable printer measures the divisions below would have no meaning, so the dialog
    // ends as cancelled.
    if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    // A printable width of 2400 pixels at 300 dpi gives 8 inches.
    place.pageWidth = (double)width / dpiX;
    place.pageHeight = (double)height / dpiY;
    place.dpi = dpiX;
    place.dragging = false;
    static const DialogText texts[] = {
        {1311, 15271},     {1312, 15272}, {1313, 15273},    {1314, 15274},     {1315, 15275},
        {1316, 15276},     {1318, 15277}, {kFlag, 15278},   {kCentreX, 15279}, {kCentreY, 15280},
        {kPreview, 15600}, {IDOK, 15281}, {IDCANCEL, 15603}};
    dialogSetTexts(dialog, 15270, texts, sizeof texts / sizeof texts[0]);
    // Needs the page size computed above, and has to come before the offsets are shown. Centring
    // remembered from an earlier dialog replaces the offsets the caller supplied.
    recentre();
    dialogSetNumber(dialog, kDesignWidth, "%-6.2f", r->designWidth);
    dialogSetNumber(dialog, kDesignHeight, "%-6.2f", r->designHeight);
    showOffsets(dialog);
    SendDlgItemMessageA(dialog, kOffsetX, EM_LIMITTEXT, 6, 0);
    SendDlgItemMessageA(dialog, kOffsetY, EM_LIMITTEXT, 6, 0);
    EnableWindow(GetDlgItem(dialog, kOffsetX), !place.centreX);
    EnableWindow(GetDlgItem(dialog, kOffsetY), !place.centreY);
    SetDlgItemTextA(dialog, kText, r->text != NULL ? r->text : "");
    CheckDlgButton(dialog, kCentreX, place.centreX ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kCentreY, place.centreY ? BST_CHECKED : BST_UNCHECKED);
    // This message takes the upper limit in the low word and the lower limit in the high word.
    SendDlgItemMessageA(dialog, kUpDown, UDM_SETRANGE, 0, MAKELPARAM(kMaxCopies, 1));
    SendDlgItemMessageA(dialog, kCopies, EM_LIMITTEXT, 2, 0);
    SetDlgItemInt(dialog, kCopies, (UINT)r->copies, FALSE);
    CheckDlgButton(dialog, kFlag, r->flag ? BST_CHECKED : BST_UNCHECKED);
    place.staticProc =
        (WNDPROC)SetWindowLongPtrA(GetDlgItem(dialog, kPreview), GWLP_WNDPROC, (LONG_PTR)previewProc);
    uiSetChildFonts(dialog, uiGetDialogFont());
    SetFocus(GetDlgItem(dialog, kCopies));
    // FALSE tells the dialog manager that the focus was already set; TRUE would move it to the
    // first control.
    return FALSE;
}

void toggleCentre(HWND dialog, int id)
{
    // A reference picks the axis, so the same steps serve both check boxes.
    bool& centre = id == kCentreX ? place.centreX : place.centreY;
    int field = id == kCentreX ? kOffsetX : kOffsetY;
    centre = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, field), !centre);
    if (centre) {
        recentre();
        showOffsets(dialog);
    } else {
        // The field was enabled just above, which it must be before it can take the focus.
        SetFocus(GetDlgItem(dialog, field));
    }
    repaintPreview(dialog);
}

// A typed offset: kept on the page (no number, or a negative one, is 0) and shown again.
void commitOffset(HWND dialog, int id)
{
    bool horizontal = id == kOffsetX;
    double& offset = horizontal ? place.record->offsetX : place.record->offsetY;
    // The field still showing the offset as written keeps its exact value.
    char shown[64] = "", text[64] = "";
    // The text shown has only two decimals: an offset of 1.23456 appears as 1.23. Leaving the
    // field untouched would otherwise round the stored value.
    std::snprintf(shown, sizeof shown, "%-6.2f", offset);
    GetDlgItemTextA(dialog, id, text, sizeof text);
    if (std::strcmp(shown, text) == 0)
        return;
    double typed = keepOnPage(dialogGetNumber(dialog, id), horizontal ? place.pageWidth : place.pageHeight);
    if (typed != offset) {
        offset = typed;
        repaintPreview(dialog);
    }
    // Shown again even when the offset did not change, because the text typed may have been out of
    // range or not a number.
    dialogSetNumber(dialog, id, "%-6.2f", offset);
}

int clampCopies(int copies)
{
    return copies < 1 ? 1 : copies > kMaxCopies ? kMaxCopies : copies;
}

void checkCopies(HWND dialog)
{
    BOOL read = FALSE;
    int copies = (int)GetDlgItemInt(dialog, kCopies, &read, FALSE);
    char text[8] = "";
    GetDlgItemTextA(dialog, kCopies, text, sizeof text);
    // An empty field is allowed while typing, so that the user can clear it and enter another
    // number; OK turns it into 1.
    if (text[0] == 0)
        return;
    int kept = clampCopies(read ? copies : 1);
    // Typing 25 shows 20 and 0 shows 1, selected so that the next digit replaces it. Setting the
    // text sends EN_UPDATE again, but the number is then in range and the second call changes
    // nothing.
    if (!read || kept != copies) {
        SetDlgItemInt(dialog, kCopies, (UINT)kept, FALSE);
        SendDlgItemMessageA(dialog, kCopies, EM_SETSEL, 0, -1);
    }
}

INT_PTR CALLBACK placementProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return init(dialog);
    if (message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    PrintPlacement* r = place.record;
    switch (id) {
    case kCentreX:
    case kCentreY:
        toggleCentre(dialog, id);
        break;
    case kOffsetX:
    case kOffsetY:
        if (code == EN_KILLFOCUS)
            commitOffset(dialog, id);
        break;
    case kCopies:
        if (code == EN_UPDATE)
            checkCopies(dialog);
        break;
    case kFlag:
        // Remembered as soon as it is clicked, so it carries over to the next dialog even after
        // Cancel.
        r->flag = place.flag = IsDlgButtonChecked(dialog, kFlag) == BST_CHECKED;
        break;
    case IDOK: {
        // A field that still has the focus commits its text as it loses it.
        SetFocus(GetDlgItem(dialog, IDOK));
        r->offsetX = keepOnPage(r->offsetX, place.pageWidth);
        r->offsetY = keepOnPage(r->offsetY, place.pageHeight);
        BOOL read = FALSE;
        // An empty field reads as 0 and becomes one copy. Unlike the flag, the number is
        // remembered only on OK.
        r->copies = place.copies = clampCopies((int)GetDlgItemInt(dialog, kCopies, &read, FALSE));
        EndDialog(dialog, IDOK);
        break;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    }
    return TRUE;
}
} // namespace

void printPlacementPaint(HDC dc, const RECT& client, double pageWidth, double pageHeight, int dpi,
                         const PrintPlacement& placement, RECT* designRect)
{
    // The smaller ratio lets the whole page fit. For 2400 by 3000 printer pixels in 200 by 300,
    // the ratios are 0.083 and 0.1, and the width decides. The right and bottom edges serve as
    // width and height, so client has to start at 0, 0.
    double scale = std::fmin(client.right / (pageWidth * dpi), client.bottom / (pageHeight * dpi));
    double perInch = dpi * scale;
    RECT page = {client.left, client.top, client.left + (LONG)std::lround(pageWidth * perInch),
                 client.top + (LONG)std::lround(pageHeight * perInch)};
    FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT design = {client.left + (LONG)std::lround(placement.offsetX * perInch),
                   client.top + (LONG)std::lround(placement.offsetY * perInch), 0, 0};
    // The size is rounded apart from the position, so the outline does not change size by a pixel
    // as it is dragged.
    design.right = design.left + (LONG)std::lround(placement.designWidth * perInch);
    design.bottom = design.top + (LONG)std::lround(placement.designHeight * perInch);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The empty brush leaves the inside of the outline unfilled, so the page shows through.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, design.left, design.top, design.right, design.bottom);
    SelectObject(dc, oldBrush);
    // The pen has to be out of the DC before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (designRect != NULL)
        *designRect = design;
}

int printPlacementDialogShow(PrintPlacement* record)
{
    if (record == NULL)
        return -1;
    // The remembered values replace whatever the caller put in these two fields; the offsets and
    // sizes are taken as given.
    record->copies = place.copies;
    record->flag = place.flag;
    place.record = record;
    INT_PTR result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_PRINT_PLACEMENT),
                                     record->owner, placementProc, 0);
    place.record = NULL;
    // Cancel, unusable printer measures and a dialog that could not be created all return -1. The
    // offsets in the record may have changed by then, so a caller should use them only after 0.
    return result == IDOK ? 0 : -1;
}
