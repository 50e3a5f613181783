/*
 * Turns a design's stitches into pictures of shaded thread and puts them on screen or paper. A
 * rendering packs the thread colours, opens a canvas, sets the module-wide context and walks the
 * stitch objects, sending each pair of needle points through a converter to the thread renderer.
 * Standalone images copy the finished canvas into a bitmap of their own. An overlay keeps its
 * canvas, so stitch ranges can be added later, then copied to its bitmap and from there to the
 * view's composition buffer. The context, transform and layer filter are shared state, so
 * renderings must not overlap. Printing works separately on a finished DIB section.
 */
#include "Zuvo/docview/zuvoviewreal.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "engine/records/rectedge.h"
#include "imaging/realview.h"
#include "imaging/win32/dibcanvas_win32.h"
#include "imaging/win32/dibsection.h"
#include "output/core/printinfo.h"
#include "output/dibutil.h"
#include "outputtool/printjob.h"
#include "stitches/collectstitches.h"
#include "stitches/stitch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The low seven bits of a needle point's attribute hold its code; flags such as kMarkedPoint lie
// above them, so codes are compared only after masking.
const DWORD kCodeMask = 0x7F;
const DWORD kJump = 0x2A;
const DWORD kMarkedPoint = 0x10000000;
const WORD kAllNeedlePoints = 0x20;
// First palette index after the 32 thread colours; renderImage makes it white before clearing the
// canvas with it.
const int kCanvasFill = 32;
const int kMaxOverlaySide = 5000;

// The rendering in progress.
struct RealContext {
    // Read by DrawRealisticStitches for the first view's options and the layer words; null outside
    // a rendering, which leaves the needle point option off and the layer words missing.
    CZuvoDoc* doc;
    CZuvoView* view;
    const BYTE* remap;
    int width;
    int height;
    int offsetX;
    int offsetY;
};
RealContext gContext = {};
int gLayerFilter = 0;
// RealPointConverter is a plain function pointer with no room for extra data, so
// transformConverter finds its transform here. DrawRealisticStitches sets it for one call and then
// restores the previous value.
const RealTransform* gTransform = NULL;

bool validRecord(const RealisticOverlay* record)
{
    return record != NULL && !IsBadReadPtr(record, sizeof *record) && record->magic == kRealisticOverlayMagic;
}

// Palette index where a thread colour's shades begin. The colour wraps at 32, and slot 0 starts
// one whole ramp in: with 13 shades and no remap table, colour 37 becomes slot 5 and starts at 6 x
// 13 = 78.
int shadeBase(const BYTE* remap, int colour)
{
    int slot = remap != NULL ? remap[colour & 31] : (colour & 31);
    return (slot + 1) * kRealViewShades;
}

// The transform in use when no converter is given.
int transformConverter(double x, double y, int* outX, int* outY)
{
    // RealTransformPoint changes its arguments in place, so it works on float copies and the
    // outputs are written only on success.
    float fx = (float)x, fy = (float)y;
    if (RealTransformPoint(gTransform, &fx, &fy) != 0)
        return -1;
    *outX = edgeToInt(fx);
    *outY = edgeToInt(fy);
    return 0;
}

// One stitch between two needle points through the converter.
void drawStitch(RealPointConverter convert, const CPointD& a, const CPointD& b, int base)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Both ends must convert; if either fails, this one stitch is left out and the caller carries
    // on with the next.
    if (convert(a.x, a.y, &x0, &y0) != 0 || convert(b.x, b.y, &x1, &y1) != 0)
        return;
    realViewDrawStitch(x0, y0, x1, y1, base);
}

// The document's 32 thread colours as RGB triples.
void threadRgb(CZuvoDoc* doc, BYTE* rgb)
{
    ThreadColor* threads = doc->GetColorTable();
    for (int i = 0; i < 32; i++) {
        // A document without a colour table gives 32 black entries.
        DWORD c = threads != NULL ? threads[i].rgb : 0;
        rgb[3 * i] = GetRValue(c);
        rgb[3 * i + 1] = GetGValue(c);
        rgb[3 * i + 2] = GetBValue(c);
    }
}

// Null for a view of another class or one without a document, so callers that pass this check can
// use GetDocument directly.
CZuvoView* designView(CView* view)
{
    CZuvoView* zuvo = DYNAMIC_DOWNCAST(CZuvoView, view);
    return zuvo != NULL && zuvo->GetDocument() != NULL ? zuvo : NULL;
}

// Renders the document's stitches into a new canvas of w x h (w rounded up to 4) and hands back a
// copy of its section; the transform (when given) replaces the view's mapping.
HBITMAP renderImage(CZuvoView* view, int w, int h, int offsetX, int offsetY, const RealTransform* transform,
                    BYTE* paletteOut)
{
    CZuvoDoc* doc = view->GetDocument();
    int rounded = dibCanvasRowLength(w);
    BYTE palette[768] = {0};
    // Entry 32 becomes the white background. CompactThreadColors writes only entries 0 to 31, so
    // it survives the next call.
    palette[3 * 32] = palette[3 * 32 + 1] = palette[3 * 32 + 2] = 255;
    BYTE remap[32];
    CompactThreadColors(doc, remap, palette);
    HDC screen = ::GetDC(NULL);
    HPALETTE hpal = dibCreatePalette(screen, 256, palette);
    DibCanvas* canvas = hpal != NULL ? dibCanvasCreate(screen, rounded, h, hpal) : NULL;
    if (canvas != NULL)
        dibCanvasClear(canvas, NULL, kCanvasFill);
    // One exit for a missing palette, a missing canvas and a renderer that won't start, so
    // dibCanvasFree is also reached with a null canvas. From here on, a successful begin is
    // matched by realViewClear below.
    if (canvas == NULL || !realViewBegin(canvas, palette, 1, palette)) {
        dibCanvasFree(canvas);
        if (hpal != NULL)
            ::DeleteObject(hpal);
        ::ReleaseDC(NULL, screen);
        return NULL;
    }
    // Must be filled before drawing: the stitch walk takes the document and remap table from it,
    // and RealViewPointToClient the view and offsets. The remap array is local, so the context is
    // emptied again before this function returns.
    gContext = {doc, view, remap, w, h, offsetX, offsetY};
    // Exactly one of transform and converter is passed. The result is ignored, so a design without
    // stitches still yields a picture of the empty canvas.
    DrawRealisticStitches(transform, doc->GetStiList(), transform != NULL ? NULL : RealViewPointToClient);
    gContext = {};
    realViewClear();
    ::ReleaseDC(NULL, screen);
    ::DeleteObject(hpal);
    HBITMAP copy = NULL;
    // The colour table is written before the copy is taken; if that fails there is no copy and the
    // caller gets null.
    if (dibSetColorTable((HBITMAP)canvas->bitmap, 256, palette) == 0)
        copy = dibCopySection((HBITMAP)canvas->bitmap);
    dibCanvasFree(canvas);
    if (copy != NULL && paletteOut != NULL)
        memcpy(paletteOut, palette, sizeof palette);
    return copy;
}

// Copies w x h pixels from one bitmap into a DC through a memory DC of the screen.
int blitBitmap(HDC target, int x, int y, int w, int h, HBITMAP source)
{
    HDC memory = ::CreateCompatibleDC(NULL);
    if (memory == NULL)
        return -1;
    // The source is selected out again before the memory DC is deleted. GDI lets a bitmap be
    // selected into only one DC at a time, so the source must not be selected elsewhere during
    // this call.
    HGDIOBJ old = ::SelectObject(memory, source);
    BOOL done = old != NULL && ::BitBlt(target, x, y, w, h, memory, 0, 0, SRCCOPY);
    if (old != NULL)
        ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return done ? 0 : -1;
}
} // namespace

// Splits the colours into used and unused, keeping ascending order within each group. With only 3
// and 20 in use, 3 goes to slot 0 and 20 to slot 1, then 0, 1, 2 and 4 follow in slots 2, 3, 4 and
// 5. The palette is permuted in the same way, so slot and RGB triple stay matched.
int CompactThreadColors(CZuvoDoc* doc, BYTE* remap, BYTE* palette)
{
    if (doc == NULL || remap == NULL || palette == NULL)
        return -1;
    BYTE rgb[96];
    threadRgb(doc, rgb);
    for (int i = 0; i < 32; i++)
        remap[i] = (BYTE)i;
    // The document's order is the starting result and also the final one when no colour of 16 or
    // above is in use.
    memcpy(palette, rgb, sizeof rgb);
    bool used[32] = {false};
    bool upper = false;
    if (CDudList* list = CollectStitchObjects(doc->GetStiList(), FALSE)) {
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CStitch* stitch = (CStitch*)list->GetNext(pos);
            // An object with fewer than two points draws no thread, so its colour must not claim
            // one of the first slots.
            if (stitch->CPly::GetKnotCount() < 2)
                continue;
            int colour = stitch->GetColor() & 31;
            used[colour] = true;
            upper = upper || (colour & 0x10);
        }
        // The collected list belongs to the caller and is deleted here.
        delete list;
    }
    if (!upper)
        return 0;
    int slot = 0;
    // The first pass takes the used colours and the second the rest, so each of the 32 gets
    // exactly one slot.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < 32; i++)
            if (used[i] == (pass == 0)) {
                remap[i] = (BYTE)slot;
                // Copies from the rgb snapshot, not from palette, whose earlier slots have already
                // been overwritten.
                memcpy(palette + 3 * slot, rgb + 3 * i, 3);
                slot++;
            }
    return 0;
}

// Joins the needle points of each object by lines that pass over jumps. It takes the remap table
// and document from the current context; without a context the colours keep their own slots. A
// given converter wins over the transform.
int DrawRealisticStitches(const RealTransform* transform, CDudList* list, RealPointConverter converter)
{
    if (converter == NULL && transform == NULL)
        return -1;
    CDudList* stitches = CollectStitchObjects(list, FALSE);
    if (stitches == NULL)
        return -1;
    const RealTransform* previousTransform = gTransform;
    if (converter == NULL) {
        gTransform = transform;
        converter = transformConverter;
    }
    CZuvoDoc* doc = gContext.doc;
    CZuvoView* first = doc != NULL ? doc->GetFirstView() : NULL;
    // The option is read from the document's first view, which need not be the view being
    // rendered.
    bool allPoints = first != NULL && (first->GetDisplayOptions() & kAllNeedlePoints);
    WORD* layers = doc != NULL ? doc->GetLayerWords() : NULL;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = (CStitch*)stitches->GetNext(pos);
        if (gLayerFilter) {
            int layer = stitch->GetLayer();
            // With the filter on, an object is also skipped when there are no layer words or its
            // layer number is out of range.
            if (layers == NULL || layer < 0 || layer >= kLayerCount || !(layers[layer] & kLayerVisible))
                continue;
        }
        int count = stitch->CPly::GetKnotCount();
        const CPointD* points = stitch->GetKnotArray();
        if (count < 2 || points == NULL || stitch->GetAttributes() == NULL)
            continue;
        int base = shadeBase(gContext.remap, (int)stitch->GetColor());
        int k = 0;
        // Only the unbroken run of marked points at the start is dropped; a marked point after the
        // first unmarked one is drawn like any other.
        if (!allPoints)
            while (k < count && (stitch->GetAttribute(k) & kMarkedPoint))
                k++;
        while (k < count && (stitch->GetAttribute(k) & kCodeMask) == kJump)
            k++;
        // The last drawn point stays put while jumps are passed, so points A, jump, B give one
        // line from A to B. If the loops above used up all points, k is already past count and
        // nothing is drawn.
        for (int last = k++; k < count; k++) {
            if ((stitch->GetAttribute(k) & kCodeMask) == kJump)
                continue;
            drawStitch(converter, points[last], points[k], base);
            last = k;
        }
    }
    delete stitches;
    gTransform = previousTransform;
    return 0;
}

HBITMAP RenderRealisticImage(CView* view, int w, int h, int offsetX, int offsetY, BYTE* paletteOut)
{
    CZuvoView* zuvo = designView(view);
    if (zuvo == NULL || w < 1 || h < 1)
        return NULL;
    // The filter is module-wide and keeps this setting after the call, until the next
    // SetRealLayerFilter.
    SetRealLayerFilter(1);
    return renderImage(zuvo, w, h, offsetX, offsetY, NULL, paletteOut);
}

HBITMAP RenderDesignRealistic(CView* view)
{
    CZuvoView* zuvo = designView(view);
    if (zuvo == NULL)
        return NULL;
    double width = 0, height = 0;
    zuvo->GetDesignSize(&width, &height);
    // The negated test also refuses sizes that are not a number. Sides above 10000 mm are refused
    // too, which bounds the canvas.
    if (!(width > 1.0 && height > 1.0) || width > 10000.0 || height > 10000.0)
        return NULL;
    // Millimetres to pixels at 96 per inch: 100 mm gives 377.95, cut to 377 and rounded up to 380.
    // The height is only cut, so 50 mm gives 188.
    int w = dibCanvasRowLength((int)(width * 96.0 / 25.4));
    int h = (int)(height * 96.0 / 25.4);
    RealTransform transform;
    // The vertical offset is the image height because design y grows upwards: y = 0 lands on the
    // bottom edge and y = height on the top. The scale uses the rounded width, so the design fills
    // the whole row.
    InitRealTransform(&transform, w, h, 0, h, width, height, 0, 0);
    SetRealLayerFilter(0);
    return renderImage(zuvo, w, h, 0, 0, &transform, NULL);
}

int InitRealTransform(RealTransform* record, int width, int height, int offsetX, int offsetY,
                      double designWidth, double designHeight, int originX, int originY)
{
    // Guards the divisions below; written as negations so that a value that is not a number fails
    // as well.
    if (record == NULL || !(designWidth > 0.0) || !(designHeight > 0.0))
        return -1;
    record->offsetX = offsetX;
    record->offsetY = offsetY;
    record->originX = originX;
    record->originY = originY;
    record->scaleX = (float)(width / designWidth);
    record->scaleY = (float)(height / designHeight);
    return 0;
}

// Y is flipped by subtracting from offsetY. With offsetY 188, originY 0 and scaleY 3.76, design y
// = 25 gives 188 - 94 = 94.
int RealTransformPoint(const RealTransform* record, float* x, float* y)
{
    if (record == NULL || x == NULL || y == NULL)
        return -1;
    *x = (*x - record->originX) * record->scaleX + record->offsetX;
    *y = record->offsetY - (*y - record->originY) * record->scaleY;
    return 0;
}

int RealViewPointToClient(double x, double y, int* outX, int* outY)
{
    if ((outX == NULL && outY == NULL) || gContext.view == NULL)
        return -1;
    // The view's mapping gives a client position, and taking off the context's offset makes it a
    // canvas position: client x 150 with offset 100 is canvas column 50.
    CPoint p = gContext.view->GetMapping()->DesignToDeviceOffset(CPointD(x, y));
    if (outX != NULL)
        *outX = p.x - gContext.offsetX;
    if (outY != NULL)
        *outY = p.y - gContext.offsetY;
    return 0;
}

void SetRealLayerFilter(int flag)
{
    gLayerFilter = flag != 0;
}

int IsRealLayerFilter()
{
    return gLayerFilter;
}

RealisticOverlay* CreateRealisticOverlay(CZuvoView* view, int w, int h, int x, int y)
{
    if (view == NULL || view->GetDocument() == NULL || w < 1 || w > kMaxOverlaySide || h < 1 ||
        h > kMaxOverlaySide)
        return NULL;
    // The parentheses zero the whole record, so canvas and bitmap are null until created and the
    // failure test below can rely on that.
    RealisticOverlay* record = new RealisticOverlay();
    record->magic = kRealisticOverlayMagic;
    record->view = view;
    record->x = x;
    record->y = y;
    record->width = w;
    record->height = h;
    // The table and palette stay in the record because later calls to DrawStitchRangeRealistic
    // draw with them.
    CompactThreadColors(view->GetDocument(), record->remap, record->palette);
    HDC screen = ::GetDC(NULL);
    HPALETTE hpal = dibCreatePalette(screen, 256, record->palette);
    // The canvas row is rounded up to a multiple of 4 while the record keeps the asked width, so
    // the copying calls move only the asked columns.
    record->canvas = hpal != NULL ? dibCanvasCreate(screen, dibCanvasRowLength(w), h, hpal) : NULL;
    if (hpal != NULL)
        ::DeleteObject(hpal);
    ::ReleaseDC(NULL, screen);
    if (record->canvas != NULL && realViewBegin(record->canvas, record->palette, 1, record->palette)) {
        realViewClear();
        if (dibSetColorTable((HBITMAP)record->canvas->bitmap, 256, record->palette) == 0)
            record->bitmap = dibCopySection((HBITMAP)record->canvas->bitmap);
    }
    // Every failure above ends with a null bitmap, so this one test releases whatever was made.
    if (record->bitmap == NULL) {
        dibCanvasFree(record->canvas);
        record->magic = 0;
        delete record;
        return NULL;
    }
    return record;
}

int FreeRealisticOverlay(RealisticOverlay* record)
{
    if (!validRecord(record))
        return -1;
    try {
        // The magic is cleared before anything is released. Bitmap and canvas are separate
        // objects, so both are freed.
        record->magic = 0;
        if (record->bitmap != NULL)
            ::DeleteObject(record->bitmap);
        dibCanvasFree(record->canvas);
        delete record;
    } catch (...) {
        return -1;
    }
    return 0;
}

HBITMAP GetOverlayBitmap(RealisticOverlay* record)
{
    return validRecord(record) ? record->bitmap : NULL;
}

BYTE* GetOverlayPalette(RealisticOverlay* record)
{
    return validRecord(record) ? record->palette : NULL;
}

// Stitches drawn into the canvas show in the bitmap only after this copy, so the order is
// DrawStitchRangeRealistic, this call, then BlitOverlayToView.
int UpdateOverlayBitmap(RealisticOverlay* record)
{
    if (!validRecord(record) || record->canvas == NULL || record->bitmap == NULL)
        return -1;
    HDC target = ::CreateCompatibleDC(NULL);
    if (target == NULL)
        return -1;
    HGDIOBJ old = ::SelectObject(target, record->bitmap);
    int result =
        old != NULL ? blitBitmap(target, 0, 0, record->width, record->height, (HBITMAP)record->canvas->bitmap)
                    : -1;
    if (old != NULL)
        ::SelectObject(target, old);
    ::DeleteDC(target);
    return result;
}

int BlitOverlayToView(RealisticOverlay* record)
{
    if (!validRecord(record) || record->view == NULL || record->bitmap == NULL)
        return -1;
    CDC* composition = record->view->GetCompositionDC();
    if (composition == NULL || composition->m_hDC == NULL)
        return -1;
    return blitBitmap(composition->m_hDC, record->x, record->y, record->width, record->height,
                      record->bitmap);
}

// Adds stitches to what the canvas already holds, using the given colour rather than the object's
// own. Unlike DrawRealisticStitches, it looks at neither the layer filter nor marked points.
int DrawStitchRangeRealistic(RealisticOverlay* record, CElement* element, int first, int last, int colour)
{
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, element);
    if (!validRecord(record) || stitch == NULL || record->canvas == NULL)
        return -1;
    int count = stitch->CPly::GetKnotCount();
    const CPointD* points = stitch->GetKnotArray();
    if (points == NULL || count < 2)
        return -1;
    // The range is trimmed to the object's points: with 10 points, 3 to 50 becomes 3 to 9. A range
    // needs at least two points to make a line.
    if (first < 0)
        first = 0;
    if (first >= count - 1)
        return -1;
    if (last > count - 1)
        last = count - 1;
    if (last <= first)
        return -1;
    // The canvas lies at the record's place in the client area.
    gContext = {record->view != NULL ? record->view->GetDocument() : NULL,
                record->view,
                record->remap,
                record->width,
                record->height,
                record->x,
                record->y};
    // Resuming continues on the existing canvas, where realViewBegin is used for a new one. On
    // failure the context must be emptied before leaving.
    if (!realViewResume(record->canvas, record->palette)) {
        gContext = {};
        return -1;
    }
    auto jump = [stitch](int i) { return (stitch->GetAttribute(i) & kCodeMask) == kJump; };
    // Stepping back from a jump lets the line start at the last real needle point: if 4 and 5 are
    // jumps and first is 5, drawing starts from 3. If only jumps lie before it, the second loop
    // moves forward instead.
    int k = first;
    while (k > 0 && jump(k))
        k--;
    while (k < last && jump(k))
        k++;
    int base = shadeBase(record->remap, colour);
    for (int previous = k++; k <= last; k++) {
        if (jump(k))
            continue;
        drawStitch(RealViewPointToClient, points[previous], points[k], base);
        previous = k;
    }
    realViewClear();
    gContext = {};
    return 0;
}

int PrintCaption(HDC dc, const DOCINFOA* docInfo, CZuvoView* view, int x, int y)
{
    HFONT font = printCreateFont(dc);
    if (font == NULL)
        return -1;
    HGDIOBJ old = SelectObject(dc, font);
    SIZE eights = {0, 0};
    GetTextExtentPoint32A(dc, "8888", 4, &eights);
    // Line spacing is 8/7 of the text height, so 70 gives 80. For heights below 7 the division
    // adds nothing, so one pixel is added.
    int lh = 8 * eights.cy / 7;
    if (lh <= eights.cy)
        lh = eights.cy + 1;
    const int bottom = GetDeviceCaps(dc, VERTRES) - 10;
    char lines[3][512];
    int count = 0;
    // The name is cut to 499 characters to fit its buffer; without a name, the size line moves up
    // to first place.
    if (docInfo != NULL && docInfo->lpszDocName != NULL && docInfo->lpszDocName[0] != '\0')
        snprintf(lines[count++], sizeof lines[0], "%.499s", docInfo->lpszDocName);
    double w = 0, h = 0;
    if (view != NULL)
        view->GetDesignSize(&w, &h);
    snprintf(lines[count++], sizeof lines[0], "X-Size(mm): %5.2f; Y-Size(mm): %5.2f", w, h);
    printDateTextChecked(lines[count++], sizeof lines[0]);
    // The first line starts half a line below y, and a line that would pass the bottom limit ends
    // the output.
    int line = y + lh / 2;
    for (int i = 0; i < count && line + lh <= bottom; i++, line += lh)
        TextOutA(dc, x, line, lines[i], (int)strlen(lines[i]));
    SelectObject(dc, old);
    DeleteObject(font);
    return 0;
}

int PrintBitmap(HDC dc, const DOCINFOA* docInfo, CZuvoView* view, HBITMAP bitmap, double leftMargin,
                double topMargin, UINT copies, BOOL caption)
{
    if (dc == NULL || docInfo == NULL)
        return -1;
    const int pageW = GetDeviceCaps(dc, HORZRES), pageH = GetDeviceCaps(dc, VERTRES);
    if (pageW <= 20 || pageH <= 20)
        return -1;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // Inches to printer pixels, then held between 10 and half the page: 0.5 inch at 600 dpi gives
    // 300.
    const int mx = std::min(std::max((int)(dpiX * leftMargin + 0.5), 10), pageW / 2);
    const int my = std::min(std::max((int)(dpiY * topMargin + 0.5), 10), pageH / 2);
    const double kx = dpiX / 96.0, ky = dpiY / 96.0;
    // Room right of and below the margins, keeping 9 pixels free at the far edges.
    const int pw = pageW - mx - 9, ph = pageH - my - 9;
    if (pw <= 9 || ph <= 10)
        return -1;
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
    // smaller size, which fails the test.
    if (bitmap == NULL || GetObjectA(bitmap, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBits == NULL)
        return -1;
    // The section's header and its colour table, read through a memory DC.
    const int bits = ds.dsBmih.biBitCount;
    // Up to 8 bits per pixel the section has a colour table, 256 entries at 8 bits; deeper pixels
    // carry their colour directly.
    const int colours = bits <= 8 ? 1 << bits : 0;
    std::vector<BYTE> infoBytes(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
    BITMAPINFO* info = (BITMAPINFO*)infoBytes.data();
    info->bmiHeader = ds.dsBmih;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    if (colours > 0) {
        HDC memory = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(memory, bitmap);
        GetDIBColorTable(memory, 0, colours, info->bmiColors);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    const int bw = ds.dsBm.bmWidth, bh = std::abs(ds.dsBmih.biHeight);
    if (bw <= 0 || bh <= 0)
        return -1;
    // Used only to choose between one page and tiles. At 600 dpi the scale is 6.25, so 1000 pixels
    // become 6250 and need two pages across when 4700 fit.
    const int nx = (int)std::ceil(bw * kx / pw), ny = (int)std::ceil(bh * ky / ph);
    if (copies == 0)
        copies = 1;
    if (copies > 20)
        copies = 20;
    // All refusals come before this point, so a return of -1 leaves no started document behind.
    if (StartDocA(dc, docInfo) <= 0)
        return -1;
    const void* pixels = ds.dsBm.bmBits;
    bool stop = false;
    for (UINT copy = 0; copy < copies && !stop; copy++) {
        if (nx <= 1 && ny <= 1) {
            if (StartPage(dc) <= 0)
                break;
            const int iw = (int)(bw * kx), ih = (int)(bh * ky);
            StretchDIBits(dc, mx, my, iw, ih, 0, 0, bw, bh, pixels, info, DIB_RGB_COLORS, SRCCOPY);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, mx, my, mx + iw, my + ih);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            if (caption && my + ih + 10 < pageH)
                PrintCaption(dc, docInfo, view, mx, my + ih);
            EndPage(dc);
            continue;
        }
        // Tile size in source pixels: 4700 printer pixels at scale 6.25 hold 752. Pages run left
        // to right, then down.
        const int tw = std::min(bw, (int)(pw / kx)), th = std::min(bh, (int)(ph / ky));
        for (int j = 0; j * th < bh && !stop; j++)
            for (int k = 0; k * tw < bw; k++) {
                if (StartPage(dc) <= 0) {
                    // The break leaves only the inner loop; the flag ends the rows and the
                    // remaining copies.
                    stop = true;
                    break;
                }
                // Tiles at the right and bottom edges take what is left: 1000 pixels in tiles of
                // 752 leave 248 for the second.
                const int w = std::min(tw, bw - k * tw), h = std::min(th, bh - j * th);
                // Source rows count from the bottom of a bottom-up section.
                const int sy = ds.dsBmih.biHeight > 0 ? bh - j * th - h : j * th;
                const int printedH = (int)(h * ky);
                StretchDIBits(dc, mx, my, (int)(w * kx), printedH, k * tw, sy, w, h, pixels, info,
                              DIB_RGB_COLORS, SRCCOPY);
                const bool lastTile = (k + 1) * tw >= bw && (j + 1) * th >= bh;
                if (lastTile && caption && my + printedH + 10 < ph)
                    PrintCaption(dc, docInfo, view, mx, my + printedH);
                EndPage(dc);
                ResetDCA(dc, NULL);
            }
    }
    // Also reached when a page could not start, so 0 says the document was started, not that every
    // page was printed.
    EndDoc(dc);
    return 0;
}
