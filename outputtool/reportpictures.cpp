/*
 * Renders a design's stitch objects off screen in two ways, as plain coloured lines and as shaded
 * thread, and saves both images. Saving goes through reportRenderPicture once per mode; it checks
 * the sides, builds a 256-entry RGB table and hands over to the line drawing or the simulation.
 * Both paths collect the stitch objects themselves and place points with mapX and mapY, so the two
 * images line up. The table is shared along the way: the simulation replaces its contents with its
 * own colours. Simulation stitches must be drawn between realViewBegin and realViewClear.
 */
#include "outputtool/reportpictures.h"

#include "Zuvo/services/designdoc.h"
#include "imaging/gif.h"
#include "imaging/realview.h"
#include "imaging/rgb555.h"
#include "imaging/win32/dibcanvas_win32.h"
#include "imaging/win32/dibsection.h"
#include "imaging/win32/imageclip.h"
#include "output/dibutil.h"
#include "platform/imagekit/imagekit.h"
#include "stitches/collectstitches.h"
#include "stitches/stitch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Only the low seven bits of an attribute word are compared, so 0xAA counts as a jump just as 0x2A
// does.
const DWORD kCodeMask = 0x7F;
const DWORD kJump = 0x2A;
const int kGifFormat = 2;
const int kBackgroundIndex = 255;
// Every pixel of the simulation canvas before the renderer clears it.
const int kCanvasFill = 32;
// Needle points further out than this are kept there, so that the mapping stays an int.
const double kMaxPixel = 1000000.0;
// Smallest design side of each picture, millimetres.
const float kMinDesignSide = 0.05f;
// Matters only to direct callers of reportRenderSimulation, since reportRenderPicture has already
// refused sides up to 0.05.
const float kMinSimulationSide = 0.005f;

int toPixel(double value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here
    // instead of reaching the int cast.
    if (!(value > -kMaxPixel))
        return (int)-kMaxPixel;
    if (value > kMaxPixel)
        return (int)kMaxPixel;
    // The cast cuts toward zero. With the 0.5 added by the callers, 12.4 gives 12 and 12.5 gives
    // 13, while -1.2 becomes -0.7 and gives 0.
    return (int)value;
}

int mapX(double x, double sx)
{
    return toPixel(sx * x + 0.5);
}

// Turns the y axis over, because design y grows upward and pixel rows grow downward. With a height
// of 100 and 2 pixels per millimetre, y = 30 gives row 140 and y = 100 gives row 0.
int mapY(double y, double sy, double designHeight)
{
    return toPixel((designHeight - y) * sy + 0.5);
}

// The object's needle points when it has at least two and its attribute words.
const CPointD* stitchPoints(CStitch* stitch, int* count)
{
    *count = stitch->CPly::GetKnotCount();
    const CPointD* points = stitch->GetKnotArray();
    // The attribute check lets reportDrawStitchLines read attributes without testing again. The
    // count is already set when null is returned, so callers must go by the pointer.
    if (*count < 2 || points == NULL || stitch->GetAttributes() == NULL)
        return NULL;
    return points;
}

// Each colour owns a run of kRealViewShades entries, and the first run is left free ahead of
// colour 0. Colour 33 wraps to 1 and so starts at 2 * kRealViewShades.
int shadeBase(UINT colorIndex)
{
    int i = (int)(colorIndex & 31);
    return kRealViewShades * i + kRealViewShades;
}

// The document's design data with both sides above minimum; the sides go out.
bool designSize(CDesignDoc* doc, float minimum, float* width, float* height)
{
    DesignData* design = doc->GetDesignData();
    *width = *height = 0;
    if (design == NULL || !dsgGetDesignSize(design, width, height))
        return false;
    // Strict, so a side equal to the minimum is refused; a minimum of 0 lets every positive side
    // through.
    return *width > minimum && *height > minimum;
}
} // namespace

int reportWritePictures(const ReportPictureRequest* request)
{
    if (request == NULL)
        return 1;
    // Indexed by the mode value, so the order must follow the enum: design 0, simulation 1.
    const char* paths[2] = {request->designPath, request->simulationPath};
    for (int mode = kReportDesignPicture; mode <= kReportSimulationPicture; mode++) {
        if (paths[mode] == NULL)
            continue;
        uint8_t palette[768] = {0};
        HBITMAP picture = reportRenderPicture(request->document, request->width, request->height, mode,
                                              palette, 256, ::GetSysColor(COLOR_APPWORKSPACE));
        if (picture == NULL)
            continue;
        int x = 0, y = 0, w = 0, h = 0;
        uint8_t table[768] = {0};
        uint8_t* rows = dibExtractRect(picture, &x, &y, &w, &h, table, 256);
        if (rows != NULL) {
            // A result other than 0 means the kit did not save the file.
            if (imageKitSaveFile(paths[mode], kGifFormat, w, w, h, 8, rows, table) != 0)
                gifWrite(paths[mode], rows, w, h, table);
            free(rows);
        }
        ::DeleteObject(picture);
    }
    return 1;
}

HBITMAP reportRenderPicture(CDocument* document, int width, int height, int mode, uint8_t* palette,
                            int paletteEntries, COLORREF background)
{
    if (width < kReportMinSide || width > kReportMaxSide || height < kReportMinSide ||
        height > kReportMaxSide)
        return NULL;
    CDesignDoc* doc = designDocOf(document);
    float w = 0, h = 0;
    if (doc == NULL || doc->GetStiList() == NULL || !designSize(doc, kMinDesignSide, &w, &h))
        return NULL;
    uint8_t table[768] = {0};
    int colors = doc->GetColorCount();
    // The table has room for 256 triples; more colours would write past its 768 bytes.
    if (colors > 256)
        colors = 256;
    for (int i = 0; i < colors; i++) {
        COLORREF c = doc->GetThreadColor(i);
        table[3 * i] = GetRValue(c);
        table[3 * i + 1] = GetGValue(c);
        table[3 * i + 2] = GetBValue(c);
    }
    // Set after the thread colours, so entry 255 is the background even for a document with 256
    // colours.
    table[3 * kBackgroundIndex] = GetRValue(background);
    table[3 * kBackgroundIndex + 1] = GetGValue(background);
    table[3 * kBackgroundIndex + 2] = GetBValue(background);

    HBITMAP picture = NULL;
    if (mode == kReportDesignPicture) {
        picture = dibCreate8Bit(width, height, table, 256, kBackgroundIndex);
        if (picture == NULL)
            return NULL;
        // The result is not looked at: without a list of stitch objects the picture is still
        // returned, just with no lines.
        reportDrawDesign(picture, doc, table, colors, w, h);
    } else if (mode == kReportSimulationPicture) {
        // Table comes back holding the simulation's colours, and these are what the caller's
        // palette receives below.
        picture = reportRenderSimulation(doc, width, height, table, colors);
        if (picture == NULL)
            return NULL;
    } else {
        return NULL;
    }
    if (palette != NULL && paletteEntries > 0) {
        int entries = paletteEntries < 256 ? paletteEntries : 256;
        memcpy(palette, table, 3 * (size_t)entries);
    }
    return picture;
}

int reportDrawDesign(HBITMAP picture, CDesignDoc* doc, const uint8_t* palette, int colorCount,
                     float designWidth, float designHeight)
{
    BITMAP info;
    if (picture == NULL || doc == NULL || palette == NULL || designWidth <= 0 || designHeight <= 0 ||
        ::GetObjectA(picture, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return -1;
    // Pixels per millimetre, separately for each axis: 400 pixels for 100 mm give 4. Unequal
    // scales stretch the design to fill the picture.
    double sx = info.bmWidth / (double)designWidth;
    double sy = info.bmHeight / (double)designHeight;
    CDudList* list = CollectStitchObjects(doc->GetStiList(), FALSE);
    if (list == NULL)
        return -1;
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ oldBitmap = dc != NULL ? ::SelectObject(dc, picture) : NULL;
    if (oldBitmap != NULL) {
        ::PatBlt(dc, 0, 0, info.bmWidth, info.bmHeight, WHITENESS);
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CStitch* stitch = (CStitch*)list->GetNext(pos);
            // Colour 37 wraps to 5. With four colours it is then limited to 3, and with none the
            // limit of -1 is raised to 0, so the palette read stays inside the table.
            int index = (int)(stitch->GetColor() & 31);
            if (index > colorCount - 1)
                index = colorCount - 1;
            if (index < 0)
                index = 0;
            const uint8_t* rgb = palette + 3 * index;
            HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(rgb[0], rgb[1], rgb[2]));
            HGDIOBJ oldPen = pen != NULL ? ::SelectObject(dc, pen) : NULL;
            int count = 0;
            if (oldPen != NULL && stitchPoints(stitch, &count) != NULL)
                reportDrawStitchLines(dc, stitch, sx, sy, designHeight);
            // The pen has to leave the device context before it is deleted, as GDI does not delete
            // a pen that is still selected.
            if (oldPen != NULL)
                ::SelectObject(dc, oldPen);
            if (pen != NULL)
                ::DeleteObject(pen);
        }
        ::SelectObject(dc, oldBitmap);
    }
    if (dc != NULL)
        ::DeleteDC(dc);
    delete list;
    return 0;
}

int reportDrawStitchLines(HDC dc, CStitch* stitch, double sx, double sy, double designHeight)
{
    int count = 0;
    const CPointD* points = stitch != NULL ? stitchPoints(stitch, &count) : NULL;
    if (dc == NULL || points == NULL)
        return 0;
    for (int i = 0; i + 1 < count; i++) {
        // The attribute of the starting point decides. For points A, B, C with a jump at B, A-B is
        // drawn and B-C is not. Each segment therefore sets its own start instead of continuing
        // from the last line.
        if ((stitch->GetAttribute(i) & kCodeMask) == kJump)
            continue;
        ::MoveToEx(dc, mapX(points[i].x, sx), mapY(points[i].y, sy, designHeight), NULL);
        ::LineTo(dc, mapX(points[i + 1].x, sx), mapY(points[i + 1].y, sy, designHeight));
    }
    return 0;
}

HBITMAP reportRenderSimulation(CDesignDoc* doc, int width, int height, uint8_t* palette, int colorCount)
{
    float w = 0, h = 0;
    if (doc == NULL || palette == NULL || width <= 9 || height <= 9 || !designSize(doc, 0, &w, &h) ||
        w < kMinSimulationSide || h < kMinSimulationSide)
        return NULL;
    double sx = width / (double)w;
    double sy = height / (double)h;
    uint8_t local[768] = {0};
    if (colorCount > 256)
        colorCount = 256;
    if (colorCount > 0)
        memcpy(local, palette, 3 * (size_t)colorCount);
    // The renderer takes the 32 thread colours from the given palette.
    uint8_t colors[3 * kRealViewColors] = {0};
    // Reads 96 bytes whatever colorCount says, so the palette must be filled that far;
    // reportRenderPicture leaves zeros, thus black, after the last thread colour.
    memcpy(colors, palette, sizeof colors);

    HDC screen = ::GetDC(NULL);
    HPALETTE logical = dibCreatePalette(screen, 256, local);
    DibCanvas* canvas = logical != NULL ? dibCanvasCreate(screen, width, height, logical) : NULL;
    if (screen != NULL)
        ::ReleaseDC(NULL, screen);
    // A canvas without pixel memory is treated like no canvas, because the fill below and the
    // renderer need somewhere to write.
    if (canvas != NULL && canvas->bits == NULL) {
        dibCanvasFree(canvas);
        canvas = NULL;
    }
    if (canvas != NULL)
        reportFillCanvas(canvas, kCanvasFill);
    if (canvas == NULL || !realViewBegin(canvas, local, 1, colors)) {
        dibCanvasFree(canvas);
        if (logical != NULL)
            dibDeletePalette(logical);
        return NULL;
    }
    reportDrawSimulation(doc, sx, sy, h);
    // Ends the renderer's use of the canvas while the canvas and its palette still exist; both are
    // freed only afterwards.
    realViewClear();
    dibDeletePalette(logical);

    HBITMAP copy = NULL;
    // The colour table must be set first, since reportCopyDib takes the colours from the section
    // itself. The copy is what outlives the canvas freed below.
    if (dibSetColorTable((HBITMAP)canvas->bitmap, 256, local) == 0)
        copy = reportCopyDib((HBITMAP)canvas->bitmap);
    dibCanvasFree(canvas);
    // The palette is untouched by the earlier null returns, but is overwritten here even when the
    // copy failed.
    memcpy(palette, local, sizeof local);
    return copy;
}

int reportDrawSimulation(CDesignDoc* doc, double sx, double sy, double designHeight)
{
    CDudList* list = doc != NULL ? CollectStitchObjects(doc->GetStiList(), FALSE) : NULL;
    if (list == NULL)
        return -1;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = (CStitch*)list->GetNext(pos);
        int count = 0;
        // Objects without attribute words are skipped here too, although the simulation does not
        // read them, so both pictures show the same objects.
        if (stitchPoints(stitch, &count) != NULL)
            reportDrawSimStitches(stitch, sx, sy, designHeight, shadeBase(stitch->GetColor()));
    }
    delete list;
    return 0;
}

// Inside the body the parameter hides the function of the same name, so the caller has to turn the
// colour into a shade base.
int reportDrawSimStitches(CStitch* stitch, double sx, double sy, double designHeight, int shadeBase)
{
    int count = 0;
    const CPointD* points = stitch != NULL ? stitchPoints(stitch, &count) : NULL;
    if (points == NULL)
        return 0;
    for (int i = 0; i + 1 < count; i++)
        realViewDrawStitch(mapX(points[i].x, sx), mapY(points[i].y, sy, designHeight),
                           mapX(points[i + 1].x, sx), mapY(points[i + 1].y, sy, designHeight), shadeBase);
    return 0;
}

HBITMAP reportCopyDib(HBITMAP section)
{
    DIBSECTION ds;
    // GetObjectA gives the full DIBSECTION size only for a DIB section; an ordinary bitmap yields
    // just a BITMAP and is refused.
    if (section == NULL || GetObjectA(section, sizeof ds, &ds) != (int)sizeof ds ||
        ds.dsBmih.biBitCount < 1 || ds.dsBmih.biBitCount > 8)
        return NULL;
    // BITMAPINFO declares a single colour entry, so this layout makes room for the 256 that 8 bits
    // can need.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info = {};
    info.header = ds.dsBmih;
    info.header.biSize = sizeof info.header;
    // A top-down section has a negative height. BitBlt works in device coordinates, so changing
    // the row order in memory does not turn the image over.
    info.header.biHeight = std::abs(ds.dsBmih.biHeight);
    info.header.biSizeImage = 0;
    HDC from = CreateCompatibleDC(NULL);
    HDC to = CreateCompatibleDC(NULL);
    HGDIOBJ oldFrom = from != NULL ? SelectObject(from, section) : NULL;
    HBITMAP copy = NULL;
    // The section must be selected for its table to be read; the count is 2 for 1 bit, 16 for 4
    // and 256 for 8.
    if (oldFrom != NULL && GetDIBColorTable(from, 0, 1u << ds.dsBmih.biBitCount, info.colors) > 0) {
        void* bits = NULL;
        copy = CreateDIBSection(from, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, NULL, 0);
    }
    HGDIOBJ oldTo = copy != NULL && to != NULL ? SelectObject(to, copy) : NULL;
    // Both sections carry the same colour table, so the pixels keep their indexes.
    bool copied = oldTo != NULL && BitBlt(to, 0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight, from, 0, 0, SRCCOPY);
    if (oldTo != NULL)
        SelectObject(to, oldTo);
    if (oldFrom != NULL)
        SelectObject(from, oldFrom);
    if (from != NULL)
        DeleteDC(from);
    if (to != NULL)
        DeleteDC(to);
    // A copy whose pixels did not arrive is discarded; it was deselected above, so it can be
    // deleted.
    if (!copied && copy != NULL) {
        DeleteObject(copy);
        copy = NULL;
    }
    return copy;
}

int reportFillCanvas(DibCanvas* canvas, int index)
{
    // memset uses only the low byte of index, so meaningful values are 0 to 255. A canvas 103 wide
    // and 20 high has 104 * 20 = 2080 bytes set.
    if (canvas != NULL && canvas->bits != NULL)
        memset(canvas->bits, index, (size_t)dibCanvasRowLength(canvas->width) * (size_t)canvas->height);
    return 1;
}

int imageTestStub()
{
    // None of the four results is looked at, so the 0 returned does not tell whether an image was
    // found or placed.
    imageKitAcquireToClipboard(NULL);
    imageKitFileToClipboard(GetDesktopWindow(), "c:\\3.jpg");
    dibImageToClipboard(NULL, "c:\\fg.jgf");
    imageReduceRgb555(NULL, 0, 0, NULL, 0, 0, NULL);
    return 0;
}
