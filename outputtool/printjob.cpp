// The print job (see printjob.h).
#include "outputtool/printjob.h"

#include "Zuvo/services/designdoc.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "elements/rectd.h"
#include "files/designdata.h"
#include "stitches/collectstitches.h"
#include "stitches/stitch.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Static storage starts out all zero, so document is null until something fills it, and
// printRunJob returns -1 in that state. The options dialog and the job share this one instance
// through printSettings().
PrintSettings gSettings;

// Strings of the information block.
const UINT kSizeFormat = 18255;     // design width and height (mm)
const UINT kZoomFormat = 18257;     // zoom (int) and '%'
const UINT kStitchesFormat = 18190; // total stitches
const UINT kLengthFormat = 18192;   // total length (m)
const UINT kChangesFormat = 18193;  // colour changes
const UINT kSequenceText = 18194;   // followed by the colour numbers of the runs
const UINT kColoursFormat = 18195;  // distinct colours
const UINT kColoursHeader = 18196;  // the line the colour names go on
const UINT kLengthLabel = 18197;
const UINT kColourLabel = 18198;
const UINT kRunsHeader = 18199;
const UINT kStitchesLabel = 18071;

PrintPage pageOf(HDC dc)
{
    // For a printer, HORZRES and VERTRES give the printable area in pixels. The geometry is read
    // from the device again at each call, so the page start, the row checks and the page grid
    // agree without passing it around.
    return printPageGeometry(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY),
                             GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
}

int textWidth(HDC dc, const char* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size.cx;
}

void line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, NULL);
    LineTo(dc, x2, y2);
}

// A string of the resource library used as a format for the values that follow.
void formatString(char* buffer, size_t size, UINT id, ...)
{
    // Varargs are not type-checked, so the arguments must match the conversions in the resource
    // string. That is why printInfoBlock casts the zoom to int, while sizes and lengths go in as
    // doubles.
    char format[256];
    LoadStringBuf(id, format, sizeof format);
    va_list args;
    va_start(args, id);
    vsnprintf(buffer, size, format, args);
    va_end(args);
}

// Ends the page and starts the next when rows more lines from *y would pass the page's bottom.
void keepRows(HDC dc, int* y, int rows, int lh)
{
    // With 85-pixel lines and a page 1000 high, four rows from 660 end exactly at 1000 and stay.
    // From 700 they would reach 1040, so the page is turned and *y restarts at PRINT_PAGE_TOP.
    if (*y + rows * lh <= pageOf(dc).height)
        return;
    EndPage(dc);
    printBeginPage(dc);
    *y = PRINT_PAGE_TOP;
}

// The "%6.2f" length of a colour without its leading blanks.
void lengthText(char* buffer, size_t size, double millimetres)
{
    char text[64];
    // 12500 mm becomes 12.5 m, which prints as " 12.50" and leaves as "12.50". The blanks would
    // otherwise shift the number away from the left edge of its column.
    snprintf(text, sizeof text, "%6.2f", millimetres / 1000.0);
    const char* p = text;
    while (*p == ' ')
        p++;
    snprintf(buffer, size, "%s", p);
}

// One table of colours in columns from x1: the swatch and colour number on row y, the stitch count
// one line lower, the length two lines lower; names (when asked) one line above the swatches.
void colourTable(HDC dc, const PrintColorRun* colours, int count, bool names, int x1, int y, int cw, int th,
                 int lh)
{
    int x = x1;
    for (int i = 0; i < count; i++) {
        const PrintColorRun& c = colours[i];
        // The column grows to the widest of the name, the stitch count and the length, plus two
        // characters of gap. With cw 34 and texts 120, 100 and 90 wide, the next column starts 188
        // further right.
        int w = 0;
        if (names) {
            TextOutA(dc, x, y - lh, c.name, (int)strlen(c.name));
            w = textWidth(dc, c.name) + 2 * cw;
        }
        // The swatch is a little smaller than the text height because the number starts at x + th.
        // With th 75 and cw 34 it is 69 wide, which leaves 6 pixels between them.
        printSwatch(dc, x, y, th - (int)(0.2 * cw), c.color);
        char text[64];
        snprintf(text, sizeof text, "%d", c.colorNumber);
        TextOutA(dc, x + th, y, text, (int)strlen(text));
        snprintf(text, sizeof text, "%ld", (long)c.stitches);
        TextOutA(dc, x, y + lh, text, (int)strlen(text));
        w = std::max(w, textWidth(dc, text) + 2 * cw);
        lengthText(text, sizeof text, c.length);
        TextOutA(dc, x, y + 2 * lh, text, (int)strlen(text));
        w = std::max(w, textWidth(dc, text) + 2 * cw);
        x += w;
    }
}

// The three row labels of a colour table at x0.
void tableLabels(HDC dc, int x0, int y, int lh)
{
    // The order must match the rows colourTable writes: number on y, stitches one line lower,
    // length two lines lower.
    const UINT ids[] = {kColourLabel, kStitchesLabel, kLengthLabel};
    for (int i = 0; i < 3; i++) {
        char text[256];
        LoadStringBuf(ids[i], text, sizeof text);
        TextOutA(dc, x0, y + i * lh, text, (int)strlen(text));
    }
}
} // namespace

PrintSettings* printSettings()
{
    return &gSettings;
}

int printBeginPage(HDC dc)
{
    int result = StartPage(dc);
    const PrintPage page = pageOf(dc);
    // From here on drawing uses coordinates relative to the margin corner. A clip region is taken
    // in device units and is not moved by the viewport origin, so the rectangle below has to
    // include the margin itself.
    SetViewportOrgEx(dc, page.margin, page.margin, NULL);
    HRGN clip = CreateRectRgn(page.margin, page.margin, page.margin + page.width, page.margin + page.height);
    SelectClipRgn(dc, clip);
    // SelectClipRgn works with a copy of the region, so the handle can be deleted at once.
    DeleteObject(clip);
    return result;
}

HFONT printCreateFont(HDC dc)
{
    HFONT base = uiGetDialogFont();
    if (dc == NULL || base == NULL)
        return NULL;
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiY <= 0)
        return NULL;
    LOGFONTA font;
    if (GetObjectA(base, sizeof font, &font) != sizeof font)
        return NULL;
    // 96 dpi gives 15, 200 dpi gives 25, 600 dpi gives 75, and from 2400 dpi on it stays at 300.
    // lfHeight may be negative in a LOGFONT, hence the abs: width 6 with height -12 becomes 6 * 75
    // / 12 = 37 at 600 dpi.
    const int height = dpiY <= 100 ? 15 : dpiY <= 200 ? 25 : std::min(dpiY / 8, 300);
    // The width keeps its proportion to the height; a font of no height has no width to scale.
    if (font.lfHeight != 0)
        font.lfWidth = (LONG)((long long)font.lfWidth * height / std::abs(font.lfHeight));
    font.lfHeight = height;
    return CreateFontIndirectA(&font);
}

int printTextLine(HDC dc, const char* text, int x, int y, int cw, int lh, int* xOut, int* line)
{
    // An empty text leaves *xOut and *line untouched, so it takes up no line in the block.
    if (text == NULL || text[0] == '\0')
        return -1;
    const int length = (int)strlen(text);
    TextOutA(dc, x, y, text, length);
    if (xOut != NULL)
        *xOut = x + cw * (length + 2);
    if (line != NULL) {
        // The page is turned after the text is drawn, so this text stays on the old page and the
        // next one starts on the new. Callers may pass the address of their own y as line, because
        // y itself came in by value.
        bool newPage = false;
        *line = printNextLine(y, lh, pageOf(dc).height, &newPage);
        if (newPage) {
            EndPage(dc);
            printBeginPage(dc);
        }
    }
    return 0;
}

void printSwatch(HDC dc, int x, int y, int size, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, x, y, x + size, y + size);
    // A GDI object must not be deleted while it is selected, so the old pen and brush go back
    // first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void printCentreCross(HDC dc, int x, int y)
{
    // Whole pixels per millimetre times five, at least 5, then made odd. 600 dpi gives 23 * 5 =
    // 115; 360 dpi gives 14 * 5 = 70, raised to 71.
    int a = std::max((int)(GetDeviceCaps(dc, LOGPIXELSX) / 25.4) * 5, 5);
    if (a % 2 == 0)
        a++;
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    line(dc, x - a, y, x + a, y);
    line(dc, x, y - a, x, y + a);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void printEndpointMarker(HDC dc, int x, int y, int kind)
{
    // The radius is 3 pixels per full 96 dpi, raised by one when that would be even. 96 dpi gives
    // 3; 600 dpi gives q = 6, so 18 becomes 19, and the arms of the X reach 19 + 6 = 25.
    const int q = GetDeviceCaps(dc, LOGPIXELSX) / 96;
    int b = 3 * std::max(q, 1);
    if (q > 0 && q % 2 == 0)
        b++;
    const COLORREF colour = kind == 1 ? RGB(0, 255, 0) : RGB(0, 0, 255);
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HBRUSH brush = kind == 1 ? CreateSolidBrush(colour) : (HBRUSH)GetStockObject(NULL_BRUSH);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, x - b, y - b, x + b, y + b);
    if (kind == 0) {
        const int c = b + b / 3;
        line(dc, x - c, y - c, x + c, y + c);
        line(dc, x - c, y + c, x + c, y - c);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    // Only the green brush was created here; the hollow one is a stock object and is not ours to
    // delete.
    if (kind == 1)
        DeleteObject(brush);
}

// Overwrites info->blocks without freeing it, so info must not still hold an earlier collection.
// The description, the zoom and the design size are left for the caller to fill.
int printCollectDesign(PrintInfo* info, CDesignDoc* doc, int selectedOnly, CRectD* box, double sx, double sy)
{
    if (info == NULL || doc == NULL)
        return -1;
    if (box != NULL)
        box->SetRect(0, 0, 0, 0);
    DesignData* design = doc->GetDesignData();
    float W = 0, H = 0;
    dsgGetDesignSize(design, &W, &H);
    const ThreadColor* colours = doc->GetColorTable();
    CDudList* list = CollectStitchObjects(doc->GetStiList(), selectedOnly ? TRUE : FALSE);
    if (list == NULL)
        return -1;
    if (list->GetCount() == 0) {
        delete list;
        return -1;
    }
    info->blocks = (PrintBlock*)calloc(list->GetCount(), sizeof(PrintBlock));
    if (info->blocks == NULL) {
        delete list;
        return -1;
    }
    float x = 0, y = 0;
    dsgGetStartPoint(design, &x, &y);
    info->startX = x * sx;
    // The design's y runs up and the page's runs down. In a design 100 high, a point at y 30 lies
    // 70 below the top edge, and that distance is then scaled to pixels.
    info->startY = (H - y) * sy;
    dsgGetEndPoint(design, &x, &y);
    info->endX = x * sx;
    info->endY = (H - y) * sy;

    bool haveBox = false;
    double left = 0, right = 0, top = 0, bottom = 0; // y up: top > bottom
    int n = 0;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = (CStitch*)list->GetNext(pos);
        const int points = stitch->CPly::GetKnotCount();
        const CPointD* knots = stitch->GetKnotArray();
        if (points < 1 || knots == NULL)
            continue;
        // n knots give n - 1 segments. A single knot still gets one segment, from the knot to
        // itself, so each block has at least one and segs[0] below is valid; its stitch count is
        // 0.
        const int segments = points > 1 ? points - 1 : 1;
        PrintSegment* segs = (PrintSegment*)calloc(segments, sizeof(PrintSegment));
        if (segs == NULL)
            continue;
        PrintBlock& block = info->blocks[n];
        // The mask keeps the index within 0 to 31, and the printed number counts from 1: a colour
        // value of 33 gives index 1 and number 2.
        const int index = (int)(stitch->GetColor() & 31);
        block.colorNumber = index + 1;
        if (colours != NULL) {
            // The top byte of a COLORREF selects palette forms of a colour, so it is cleared to
            // leave a plain RGB value.
            block.color = colours[index].rgb & 0xFFFFFF;
            memcpy(block.name, colours[index].name, sizeof block.name);
            block.name[sizeof block.name - 1] = '\0';
        }
        block.stitches = points - 1;
        block.segmentCount = segments;
        block.segments = segs;
        for (int k = 0; k < segments; k++) {
            const CPointD& a = knots[k];
            const CPointD& b = points > 1 ? knots[k + 1] : knots[k];
            segs[k].x1 = a.x;
            segs[k].y1 = H - a.y;
            segs[k].x2 = b.x;
            segs[k].y2 = H - b.y;
        }
        block.length = 0;
        for (int k = 0; k < segments; k++) {
            // The length is summed before the coordinates are scaled, so it stays in millimetres.
            // Afterwards it would be in pixels and would change with the zoom and the device.
            const double q[4] = {segs[k].x1, segs[k].y1, segs[k].x2, segs[k].y2};
            block.length += printPathLength(q, 1);
            segs[k].x1 *= sx;
            segs[k].x2 *= sx;
            segs[k].y1 *= sy;
            segs[k].y2 *= sy;
        }
        if (n == 0) {
            info->firstX = segs[0].x1;
            info->firstY = segs[0].y1;
        }
        info->lastX = segs[segments - 1].x2;
        info->lastY = segs[segments - 1].y2;
        if (CRectD* r = stitch->ComputeBoundingBox()) {
            // The sides are sorted first, so the result doesn't depend on which way round the
            // rectangle stores them.
            const double l = std::min(r->left, r->right), rr = std::max(r->left, r->right);
            const double b = std::min(r->top, r->bottom), t = std::max(r->top, r->bottom);
            if (!haveBox || right - left < 0.0005) {
                left = l, right = rr, top = t, bottom = b;
                haveBox = true;
            } else {
                left = std::min(left, l), right = std::max(right, rr);
                top = std::max(top, t), bottom = std::min(bottom, b);
            }
        }
        // Counts only the objects that were stored; skipped ones leave no gap. The filled blocks
        // are therefore 0 to n - 1, which is the range printFreeInfo walks.
        n++;
    }
    delete list;
    info->blockCount = n;
    if (n == 0) {
        printFreeInfo(info);
        return -1;
    }
    info->centreX = sx * (left + right) / 2;
    info->centreY = sy * (H - (top + bottom) / 2);
    if (box != NULL)
        box->SetRect(left, top, right, bottom);
    return 0;
}

void printFreeInfo(PrintInfo* info)
{
    if (info == NULL || info->blocks == NULL)
        return;
    // Depends on blockCount being the number of filled blocks. Clearing the pointer and the count
    // afterwards makes a second call do nothing.
    for (int i = 0; i < info->blockCount; i++)
        free(info->blocks[i].segments);
    free(info->blocks);
    info->blocks = NULL;
    info->blockCount = 0;
}

int printInfoBlock(HDC dc, const PrintInfo* info, const DOCINFOA* docInfo, int x, int y)
{
    if (dc == NULL || info == NULL || info->blockCount <= 0)
        return -1;
    const int count = info->blockCount;
    // One entry per block is enough for both arrays even when no two blocks share a colour.
    std::vector<PrintColorRun> runs(count), distinct(count);
    int totalStitches = 0;
    double totalLength = 0;
    const int runCount = printColorRuns(info->blocks, count, runs.data(), &totalStitches, &totalLength);
    const int distinctCount = printDistinctColors(runs.data(), runCount, distinct.data());

    HFONT font = printCreateFont(dc);
    if (font == NULL)
        return -1;
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE eights = {0, 0};
    GetTextExtentPoint32A(dc, "8888", 4, &eights);
    const int cw = eights.cx / 4, th = eights.cy;
    // A line is 8/7 of the text height: 75 gives 85. Below a height of 7 the division adds
    // nothing, so one pixel is added to keep rows apart.
    int lh = 8 * th / 7;
    if (lh <= th)
        lh = th + 1;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));

    // A block that starts below the page's last line starts on the next page.
    keepRows(dc, &y, 1, lh);
    const int x0 = x;
    char text[1024];
    if (docInfo != NULL && docInfo->lpszDocName != NULL && docInfo->lpszDocName[0] != '\0') {
        snprintf(text, sizeof text, "Name: %s", docInfo->lpszDocName);
        printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    }
    snprintf(text, sizeof text, "Descript: %s", info->description);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    formatString(text, sizeof text, kSizeFormat, info->designWidth, info->designHeight);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    formatString(text, sizeof text, kZoomFormat, (int)info->zoom, '%');
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    formatString(text, sizeof text, kStitchesFormat, totalStitches);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    formatString(text, sizeof text, kLengthFormat, totalLength / 1000.0);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    // The first run needs no change, so three runs make two colour changes.
    formatString(text, sizeof text, kChangesFormat, runCount - 1);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    char prefix[256];
    LoadStringBuf(kSequenceText, prefix, sizeof prefix);
    printSequenceText(prefix, runs.data(), runCount, text, sizeof text);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    formatString(text, sizeof text, kColoursFormat, distinctCount);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);

    // The colour header, the names on its line and the three rows of the table stay together.
    keepRows(dc, &y, 4, lh);
    LoadStringBuf(kColoursHeader, text, sizeof text);
    TextOutA(dc, x0, y, text, (int)strlen(text));
    // colourTable puts the names one line above the y it is given, so moving down first places
    // them beside the header just drawn.
    y += lh;
    LoadStringBuf(kLengthLabel, text, sizeof text);
    const int x1 = x0 + 5 * cw + textWidth(dc, text);
    colourTable(dc, distinct.data(), distinctCount, true, x1, y, cw, th, lh);
    tableLabels(dc, x0, y, lh);
    // Neither colourTable nor tableLabels moves y, so their three rows are skipped here.
    y += 3 * lh;

    y += th / 2;
    keepRows(dc, &y, 1, lh);
    printDateTextChecked(text, sizeof text);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    keepRows(dc, &y, 1, lh);
    LoadStringBuf(kRunsHeader, text, sizeof text);
    printTextLine(dc, text, x0, y, cw, lh, NULL, &y);
    // The run table: its swatch row is the line of the colour label.
    keepRows(dc, &y, 3, lh);
    colourTable(dc, runs.data(), std::min(runCount, PRINT_MAX_RUNS), false, x1, y, cw, th, lh);
    tableLabels(dc, x0, y, lh);

    SelectObject(dc, oldFont);
    DeleteObject(font);
    return 0;
}

int printRunJob(HDC dc, const DOCINFOA* docInfo)
{
    PrintSettings* settings = printSettings();
    if (dc == NULL || settings->document == NULL)
        return -1;
    PrintInfo info;
    memset(&info, 0, sizeof info);
    DesignData* design = settings->document->GetDesignData();
    dsgGetInfoText6(design, info.description, sizeof info.description);
    float W = 0, H = 0;
    dsgGetDesignSize(design, &W, &H);
    info.designWidth = W;
    info.designHeight = H;

    const PrintPage page = pageOf(dc);
    if (page.width <= 0 || page.height <= 0)
        return -1;
    const PrintScale scale = printComputeScale(page, settings->zoom, W, H);
    info.zoom = scale.zoom;
    CRectD box;
    // Collecting comes before StartDoc, so a document with nothing to print starts no print job.
    // The collected blocks must be freed on each way out after this.
    if (printCollectDesign(&info, settings->document, settings->selectedOnly, &box, scale.sx, scale.sy) != 0)
        return -1;
    info.boxWidth = std::fabs(box.right - box.left);
    info.boxHeight = std::fabs(box.top - box.bottom);
    const int DW = (int)(scale.sx * W + 0.5), DH = (int)(scale.sy * H + 0.5);

    if (StartDocA(dc, docInfo) <= 0) {
        printFreeInfo(&info);
        return -1;
    }
    int rows = 0, columns = 0;
    printPageGrid(page, DW, DH, &rows, &columns);
    const PrintRect pageRect = {0, 0, page.width - 1, page.height - 1};
    bool failed = false;
    for (int r = 0; r < rows && !failed; r++) {
        // ox and oy are this page's corner within the whole drawing. With pages 4000 wide, a point
        // at x 4500 lands at 500 on the second column.
        const int oy = r * page.height;
        for (int c = 0; c < columns && !failed; c++) {
            const int ox = c * page.width;
            if (printBeginPage(dc) <= 0) {
                failed = true;
                break;
            }
            for (int b = 0; b < info.blockCount; b++) {
                PrintBlock& block = info.blocks[b];
                HPEN pen = CreatePen(PS_SOLID, 1, block.color);
                HGDIOBJ old = SelectObject(dc, pen);
                for (int k = 0; k < block.segmentCount; k++) {
                    PrintSegment& s = block.segments[k];
                    // A segment drawn uncut is marked and left out of later pages. One that was
                    // cut at the edge stays unmarked, so the neighbouring page can draw the rest
                    // of it.
                    if (s.drawn)
                        continue;
                    int x1 = (int)s.x1 - ox, y1 = (int)s.y1 - oy, x2 = (int)s.x2 - ox, y2 = (int)s.y2 - oy;
                    const int clip = printClipSegment(&x1, &y1, &x2, &y2, pageRect);
                    if (clip == -1)
                        continue;
                    line(dc, x1, y1, x2, y2);
                    if (clip == 0)
                        s.drawn = 1;
                }
                SelectObject(dc, old);
                DeleteObject(pen);
            }
            const int cx = (int)info.centreX - ox, cy = (int)info.centreY - oy;
            // The range includes 0 but not the width or height, so a centre exactly on a page
            // boundary gets its cross on one page, not two.
            if (cx >= 0 && cx < page.width && cy >= 0 && cy < page.height)
                printCentreCross(dc, cx, cy);

            HPEN frame = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
            HGDIOBJ old = SelectObject(dc, frame);
            // The side lines end at the design's edge or at the page's, whichever comes first.
            // With DH 5000 and pages 3000 high, the first page draws down to 2999 and the second
            // to 2000.
            const int yEnd = DH - oy > page.height ? page.height - 1 : DH - oy;
            const int xEnd = DW - ox > page.width ? page.width - 1 : DW - ox;
            if (columns == 1) {
                line(dc, 0, 0, 0, yEnd);
                line(dc, DW - 2, 0, DW - 2, yEnd);
            } else {
                if (c == 0)
                    line(dc, 0, 0, 0, yEnd);
                if (c == columns - 1)
                    line(dc, DW - ox, 0, DW - ox, yEnd);
            }
            if (rows == 1) {
                line(dc, 0, 0, xEnd, 0);
                line(dc, 0, DH - 1, xEnd, DH - 1);
            } else {
                if (r == 0)
                    line(dc, 0, 0, xEnd, 0);
                if (r == rows - 1)
                    line(dc, 0, DH - oy, xEnd, DH - oy);
            }
            SelectObject(dc, old);
            DeleteObject(frame);

            // The block may end this page and begin others; the EndPage after it then closes
            // whichever page is open. It has to come last, since drawing after it could land on
            // the wrong page.
            if (r == rows - 1 && c == columns - 1)
                printInfoBlock(dc, &info, docInfo, 0, DH - oy + 15);
            EndPage(dc);
        }
    }
    EndDoc(dc);
    SelectClipRgn(dc, NULL);
    printFreeInfo(&info);
    return 0;
}
