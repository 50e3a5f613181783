/*
 * Creates 8-bit palette bitmaps for designs and draws stitches and outlines into them by writing
 * colour indices. The functions that take a bitmap first turn it into a PicCanvas with
 * picGetCanvas, then pass it to the canvas drawing functions. Class-layer objects go through
 * drawElement, which reduces each one to a list of points for picDrawPolyline. That path depends
 * on two pieces of shared state, the stored transform and the colour in g_color, so both must be
 * set before an element is drawn; picDrawElements sets them itself.
 */
#include "output/designpicture.h"

#include "elements/arc.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "engine/records/points.h"
#include "files/designdata.h"
#include "output/dibutil.h"
#include "platform/screendpi.h"
#include "stitches/collectstitches.h"
#include "stitches/stitch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Thread colours of a design data record, and the palette entries shown after them.
const int kDesignThreads = 32;
// These follow the 32 thread colours and so fill entries 32 to 239.
const int kDesignImageEntries = 208;
// Smallest design side and scale of picDrawElements.
const float kMinElementsSide = 0.5f;
const float kMinElementsScale = 0.5f;
// Needle point codes of a stitch object's attribute words.
const DWORD kCodeMask = 0x7F;

// Palette index used by drawPairs. It keeps its value between calls, so after picDrawElements it
// holds the colour of the last object drawn.
int g_color = 0;

// The lowest byte is red, as in a COLORREF: 0x0000FF gives the bytes 255, 0, 0.
void putColour(uint8_t* rgb, uint32_t colour)
{
    rgb[0] = (uint8_t)(colour & 0xFF);
    rgb[1] = (uint8_t)(colour >> 8 & 0xFF);
    rgb[2] = (uint8_t)(colour >> 16 & 0xFF);
}

// Each side is limited on its own, so a picture that is too long in one direction only changes its
// proportions.
HBITMAP whitePicture(int width, int height, const uint8_t* rgb)
{
    if (width <= 0 || height <= 0)
        return NULL;
    if (width > kPicMaxSide)
        width = kPicMaxSide;
    if (height > kPicMaxSide)
        height = kPicMaxSide;
    return dibCreate8Bit256(width, height, rgb, kPicBackground);
}

// The box of an element mapped by the stored transform overlaps the picture.
bool boxOverlaps(const PicCanvas* canvas, CElement* element)
{
    CRectD* box = element->GetBoundingBox();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (box == NULL || !picMapPoint(box->left, box->top, &x0, &y0) ||
        !picMapPoint(box->right, box->bottom, &x1, &y1))
        return false;
    // The minimum and maximum are taken after mapping because the y scale may be negative, which
    // swaps top and bottom. A box that only touches a border from outside does not count as
    // overlapping.
    return std::fmin(x0, x1) < canvas->width && std::fmax(x0, x1) > 0 && std::fmin(y0, y1) < canvas->height &&
           std::fmax(y0, y1) > 0;
}

// Coordinate pairs as points of kind 0 (or of the given kinds), drawn as one polyline.
void drawPairs(const PicCanvas* canvas, const double* xy, int count, const DWORD* codes, int closed)
{
    // When codes is given it must hold at least count entries, as one is read for each point. Only
    // the low 7 bits become the point's kind.
    if (xy == NULL || count < 2)
        return;
    PathPoint* points = (PathPoint*)malloc(sizeof(PathPoint) * (size_t)count);
    if (points == NULL)
        return;
    for (int i = 0; i < count; i++) {
        uint8_t kind = codes != NULL ? (uint8_t)(codes[i] & kCodeMask) : 0;
        points[i] = PathPoint{(float)xy[2 * i], (float)xy[2 * i + 1], kind, 0};
    }
    picDrawPolyline(canvas, points, count, closed, g_color);
    free(points);
}

// Repacks knots as plain coordinate pairs so that knots and generated curve points share
// drawPairs.
void drawKnots(const PicCanvas* canvas, const CPointD* knots, int count, const DWORD* codes, int closed)
{
    if (knots == NULL || count < 2)
        return;
    double* xy = (double*)malloc(sizeof(double) * 2 * (size_t)count);
    if (xy == NULL)
        return;
    for (int i = 0; i < count; i++) {
        xy[2 * i] = knots[i].x;
        xy[2 * i + 1] = knots[i].y;
    }
    drawPairs(canvas, xy, count, codes, closed);
    free(xy);
}

// Declared ahead because drawMade and drawElement call each other.
void drawElement(const PicCanvas* canvas, CElement* element);

// An element made for the drawing, drawn and deleted.
void drawMade(const PicCanvas* canvas, CElement* made)
{
    if (made == NULL)
        return;
    // Takes over the made object and deletes it after drawing. The nested call ends once that
    // object reaches a branch that draws points, or none.
    drawElement(canvas, made);
    delete made;
}

// The first class that matches wins, so a derived class has to be tested before its base. An
// element of none of these classes draws nothing.
void drawElement(const PicCanvas* canvas, CElement* element)
{
    if (element == NULL)
        return;
    int closed = (element->GetKind() & ELEKIND_CLOSED) != 0;
    if (CEllipse* ellipse = DYNAMIC_DOWNCAST(CEllipse, element)) {
        drawMade(canvas, ellipse->MakeClosed());
    } else if (CArc* arc = DYNAMIC_DOWNCAST(CArc, element)) {
        drawMade(canvas, arc->MakeOpen());
    } else if (CCurve* curve = DYNAMIC_DOWNCAST(CCurve, element)) {
        if (boxOverlaps(canvas, curve))
            drawPairs(canvas, curve->GetGeneratedPoints(), curve->GetGeneratedCount(), NULL, closed);
    } else if (CPly* ply = DYNAMIC_DOWNCAST(CPly, element)) {
        // The CPly:: qualifier calls that class's own count, whatever a derived class puts in its
        // place.
        if (boxOverlaps(canvas, ply))
            drawKnots(canvas, ply->GetKnotArray(), ply->CPly::GetKnotCount(), NULL, closed);
    } else if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, element)) {
        // Members are drawn in the current colour, that of the outermost group, since their own
        // colour is not read here.
        CDudList* members = group->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;)
            drawElement(canvas, (CElement*)members->GetNext(pos));
    }
}
} // namespace

bool picGetCanvas(HBITMAP picture, PicCanvas* canvas)
{
    if (picture == NULL || canvas == NULL)
        return false;
    DIBSECTION section;
    memset(&section, 0, sizeof section);
    int got = ::GetObjectA(picture, sizeof section, &section);
    const BITMAP& bitmap = section.dsBm;
    // A bitmap that is not a DIB section reports no pixel pointer and is refused here, as are
    // other colour depths. The row length must cover the width because drawing writes one byte per
    // pixel.
    if (got < (int)sizeof(BITMAP) || bitmap.bmBitsPixel != 8 || bitmap.bmBits == NULL ||
        bitmap.bmWidth <= 0 || bitmap.bmHeight == 0 || bitmap.bmWidthBytes < bitmap.bmWidth)
        return false;
    // Drawing that GDI still holds reaches the pixels first.
    ::GdiFlush();
    // The canvas only borrows the pixels and is valid no longer than the bitmap.
    canvas->pixels = (uint8_t*)bitmap.bmBits;
    canvas->width = bitmap.bmWidth;
    canvas->height = bitmap.bmHeight < 0 ? -bitmap.bmHeight : bitmap.bmHeight;
    canvas->rowBytes = bitmap.bmWidthBytes;
    // Only a full DIBSECTION answer carries the signed height; a negative one there means top-down
    // rows.
    canvas->bottomUp = got == (int)sizeof section && section.dsBmih.biHeight < 0 ? 0 : 1;
    return true;
}

HBITMAP picCreateForDesign(DesignData* design, int width, int height)
{
    ThreadColor* threads = dsgIsValid(design) ? dsgGetThreadColors(design) : NULL;
    if (threads == NULL)
        return NULL;
    uint8_t rgb[768];
    // Entries that no later step fills stay black.
    memset(rgb, 0, sizeof rgb);
    for (int i = 0; i < kDesignThreads; i++)
        putColour(rgb + 3 * i, threads[i].rgb);
    int imageWidth = 0, imageHeight = 0;
    dsgGetBackImage(design, &imageWidth, &imageHeight, NULL, NULL, NULL);
    // Without a background image, the entries between the thread colours and the fixed colours
    // keep the black from above.
    if (imageWidth != 0 && imageHeight != 0)
        dsgGetPalette(design, 0, kDesignImageEntries, rgb + 3 * kDesignThreads);
    const uint32_t* system = palGetImagePalette();
    int fixed = palFixedColorCount();
    for (int i = palFreeColorCount(); i < palFreeColorCount() + fixed && i < 256; i++)
        putColour(rgb + 3 * i, system[i]);
    // Set last so that it overrides the fixed colour at this index; whitePicture fills every pixel
    // with it.
    putColour(rgb + 3 * kPicBackground, 0xFFFFFF);
    return whitePicture(width, height, rgb);
}

HBITMAP picCreateForRecord(DesignRecord* record, int width, int height)
{
    if (record == NULL)
        return NULL;
    uint8_t rgb[768];
    picRecordPalette(record, 0xFFFFFF, rgb);
    return whitePicture(width, height, rgb);
}

int picDrawRecord(HBITMAP picture, DesignRecord* record, int originX, int originY, float zoomX, float zoomY,
                  float offsetX, float offsetY)
{
    PicCanvas canvas;
    if (!picGetCanvas(picture, &canvas))
        return -1;
    // The canvas argument selects the overload from the core header, so this is no recursion.
    return picDrawRecord(&canvas, record, originX, originY, zoomX, zoomY, offsetX, offsetY);
}

void picDrawPolyline(HBITMAP picture, const PathPoint* points, int count, int closed, int index)
{
    PicCanvas canvas;
    if (picGetCanvas(picture, &canvas))
        picDrawPolyline(&canvas, points, count, closed, index);
}

void picDrawLine(HBITMAP picture, int x0, int y0, int x1, int y1, int index)
{
    PicCanvas canvas;
    if (picGetCanvas(picture, &canvas))
        picDrawLine(&canvas, x0, y0, x1, y1, index);
}

int picSetRecordPalette(HBITMAP picture, DesignRecord* record, COLORREF color)
{
    PicCanvas canvas;
    if (record == NULL || !picGetCanvas(picture, &canvas))
        return -1;
    uint8_t rgb[768];
    picRecordPalette(record, color, rgb);
    // Pixels hold indices, so a new table recolours what is already drawn without touching a
    // pixel.
    return dibSetColorTable(picture, 256, rgb) == 0 ? 0 : -1;
}

int picDrawElements(HBITMAP picture, DesignData* design, CDudList* elements, CDudList* stitches, int originX,
                    int originY, float zoomX, float zoomY, float offsetX, float offsetY)
{
    PicCanvas canvas;
    float width = 0, height = 0;
    // The comparisons are negated so that a NaN size is refused too.
    if (!picGetCanvas(picture, &canvas) || !dsgGetDesignSize(design, &width, &height) ||
        !(width >= kMinElementsSide) || !(height >= kMinElementsSide))
        return -1;
    // The finite test is needed because a NaN would pass both comparisons. Negative offsets are
    // accepted.
    if (!std::isfinite(offsetX) || !std::isfinite(offsetY) || offsetX > width || offsetY > height)
        return -1;
    float dpiX = 96, dpiY = 96;
    optGetScreenDpi(&dpiX, &dpiY);
    // Zoom 1 at 96 dpi gives 96 / 25.4 = 3.78 pixels per millimetre. Zoom 0.1 gives 0.378, which
    // is raised to 0.5.
    float scaleX = zoomX * dpiX / 25.4f, scaleY = zoomY * dpiY / 25.4f;
    if (!(scaleX >= kMinElementsScale))
        scaleX = kMinElementsScale;
    if (!(scaleY >= kMinElementsScale))
        scaleY = kMinElementsScale;
    // Design y runs upward: pixel y = originY + round(scaleY x (height - y - offsetY)).
    picSetTransform(scaleX, -scaleY, width, height, offsetX, height - offsetY, originX, originY);

    CDudList* objects = CollectStitchObjects(stitches, FALSE);
    for (POSITION pos = objects != NULL ? objects->GetHeadPosition() : NULL; pos != NULL;) {
        CStitch* stitch = (CStitch*)objects->GetNext(pos);
        int count = stitch->CPly::GetKnotCount();
        // Attribute words are used only when there is one for every knot; otherwise drawPairs
        // would read past their end, so all points get kind 0.
        const DWORD* codes = stitch->GetAttributeCount() >= count ? stitch->GetAttributes() : NULL;
        picSetColor((int)stitch->GetColor());
        if (boxOverlaps(&canvas, stitch))
            drawKnots(&canvas, stitch->GetKnotArray(), count, codes, 0);
    }
    if (objects != NULL) {
        objects->RemoveAll();
        delete objects;
    }
    // Elements come after the stitches and so lie on top where the two cross.
    for (POSITION pos = elements != NULL ? elements->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* element = (CElement*)elements->GetNext(pos);
        picSetColor((int)element->GetColor());
        drawElement(&canvas, element);
    }
    return 0;
}

void picSetColor(int index)
{
    // Kept to one byte because the index becomes a pixel value: -1 gives 0 and 300 gives 255.
    g_color = index < 0 ? 0 : index > 255 ? 255 : index;
}

void picDrawElement(HBITMAP picture, CElement* element)
{
    PicCanvas canvas;
    if (picGetCanvas(picture, &canvas))
        drawElement(&canvas, element);
}
