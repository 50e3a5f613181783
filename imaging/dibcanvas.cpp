// DIB canvas: drawing through the raster library with a dirty rectangle kept by the platform's
// rectangle rules.
#include "imaging/dibcanvas.h"

#include "imaging/rasterblit.h"
#include "imaging/rastercore.h"
#include "imaging/rasterline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Lengths in pixels along the line, shared by all canvases. With 20, 5 and 5 a cycle is 30 pixels
// long: a dash over 0 to 20, one pixel at 25, the next dash from 30.
int32_t gDash = 20;
int32_t gDotDistance = 5;
int32_t gGap = 5;

void setEmpty(DibRect* r)
{
    *r = DibRect{0, 0, 0, 0};
}

// The corners pass over unchanged, so this fits only a rectangle whose right and bottom already
// name the last pixel, as `bounds` does.
RasterRect inclusive(const DibRect& r)
{
    return RasterRect{r.left, r.top, r.right, r.bottom};
}

// dirty := (dirty united with box) cut to bounds.
void growDirty(DibCanvas* c, DibRect box)
{
    // An empty dirty rectangle counts for nothing, so the first box replaces it. The cut comes
    // after the union: on a 10 x 10 canvas a dirty (0, 0, 2, 2) joined with a box at (20, 0, 25,
    // 2) stretches to the edge, (0, 0, 9, 2).
    DibRect joined;
    dibRectUnion(&joined, &c->dirty, &box);
    dibRectIntersect(&c->dirty, &joined, &c->bounds);
}

// The box of two end points in either order, widened by before and after. The sums run in 64 bits
// and are clamped, so coordinates near the int32 limits do not wrap. (5, 9)-(2, 3) with 1 and 2
// gives (1, 2, 7, 11).
DibRect boxOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t before, int32_t after)
{
    return DibRect{
        rasterClamp32(int64_t(std::min(x0, x1)) - before), rasterClamp32(int64_t(std::min(y0, y1)) - before),
        rasterClamp32(int64_t(std::max(x0, x1)) + after), rasterClamp32(int64_t(std::max(y0, y1)) + after)};
}

// Rounds toward minus infinity.
int32_t floorToInt(double v)
{
    // A plain cast would turn -0.5 into 0 where -1 is wanted, and converting a double outside the
    // int32 range is undefined, hence the limits before the cast.
    double f = std::floor(v);
    return f < INT32_MIN ? INT32_MIN : f > INT32_MAX ? INT32_MAX : int32_t(f);
}

RasterCanvas* newRaster(uint8_t* bits, int32_t width, int32_t height)
{
    int32_t row = dibCanvasRowLength(width);
    // These limits must hold before the casts to uint16_t below, which would silently drop the
    // high bits. A width of 65533 makes a row of 65536 bytes and is refused.
    if (width < 1 || height < 1 || row > 0xFFFF || height > 0xFFFF || !bits)
        return nullptr;
    RasterCanvas* raster = rasterNew(0, 0, uint16_t(row), uint16_t(height), bits);
    if (raster)
        rasterSetFlags(raster, uint16_t(rasterGetFlags(raster) | kRasterDibCanvas));
    return raster;
}

bool usable(const DibCanvas* c)
{
    return c && rasterIsValid(c->canvas);
}

} // namespace

int32_t dibRectIsEmpty(const DibRect* rect)
{
    // A null pointer counts as empty, so the union, intersection and subtraction accept null
    // inputs without a test of their own.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

int32_t dibRectUnion(DibRect* out, const DibRect* a, const DibRect* b)
{
    bool emptyA = dibRectIsEmpty(a), emptyB = dibRectIsEmpty(b);
    if (emptyA && emptyB) {
        setEmpty(out);
        return 0;
    }
    // The other rectangle is taken whole, because an empty one still has coordinates: (50, 50, 50,
    // 50) would otherwise stretch the result out to 50.
    if (emptyA) {
        *out = *b;
        return 1;
    }
    if (emptyB) {
        *out = *a;
        return 1;
    }
    *out = DibRect{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                   std::max(a->bottom, b->bottom)};
    return 1;
}

int32_t dibRectIntersect(DibRect* out, const DibRect* a, const DibRect* b)
{
    if (dibRectIsEmpty(a) || dibRectIsEmpty(b)) {
        setEmpty(out);
        return 0;
    }
    // Built in a local and stored last, so out may be the same rectangle as a or b. Rectangles
    // that only touch, one ending at 5 and the other starting at 5, give right == left and count
    // as no overlap.
    DibRect r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
              std::min(a->bottom, b->bottom)};
    if (dibRectIsEmpty(&r)) {
        setEmpty(out);
        return 0;
    }
    *out = r;
    return 1;
}

int32_t dibRectSubtract(DibRect* out, const DibRect* a, const DibRect* b)
{
    if (dibRectIsEmpty(a)) {
        setEmpty(out);
        return 0;
    }
    // Starts from all of a, which is also the answer when b is empty or misses a.
    DibRect r = *a, cut;
    if (dibRectIntersect(&cut, a, b)) {
        if (cut.left == r.left && cut.top == r.top && cut.right == r.right && cut.bottom == r.bottom) {
            setEmpty(out);
            return 0;
        }
        // The cut spans the full height, so one side can move: (0, 0, 10, 10) without (6, 0, 12,
        // 10) leaves (0, 0, 6, 10). A strip through the middle, such as (4, 0, 6, 10), would leave
        // two pieces, so neither branch applies and a stays whole. The next case does the same for
        // a cut of full width.
        if (cut.top == r.top && cut.bottom == r.bottom) {
            if (cut.left == r.left)
                r.left = cut.right;
            else if (cut.right == r.right)
                r.right = cut.left;
        } else if (cut.left == r.left && cut.right == r.right) {
            if (cut.top == r.top)
                r.top = cut.bottom;
            else if (cut.bottom == r.bottom)
                r.bottom = cut.top;
        }
    }
    *out = r;
    return 1;
}

int32_t dibCanvasRowLength(int32_t width)
{
    // Adding 3 and clearing the two low bits rounds up: 5 becomes 8, and 8 stays 8.
    return width <= 0 ? 0 : int32_t((int64_t(width) + 3) & ~int64_t(3));
}

DibCanvas* dibCanvasAttach(uint8_t* bits, int32_t width, int32_t height)
{
    // Goes first because it holds the size and null checks. If the record then cannot be had, only
    // the raster is freed; the bits stay with the caller.
    RasterCanvas* raster = newRaster(bits, width, height);
    if (!raster)
        return nullptr;
    // Zeroed memory already gives the null bitmap and the empty dirty rectangle.
    DibCanvas* c = static_cast<DibCanvas*>(calloc(1, sizeof(DibCanvas)));
    if (!c) {
        rasterFree(raster);
        return nullptr;
    }
    c->canvas = raster;
    c->bits = bits;
    c->width = width;
    c->height = height;
    c->bounds = DibRect{0, 0, width - 1, height - 1};
    return c;
}

void* dibCanvasDetach(DibCanvas* canvas)
{
    if (!canvas)
        return nullptr;
    // Read before the record is freed. The bits are not released here, since they belong to the
    // section whose handle is returned.
    void* bitmap = canvas->bitmap;
    rasterFree(canvas->canvas);
    free(canvas);
    return bitmap;
}

uint8_t* dibCanvasRebind(DibCanvas* canvas, uint8_t* bits, int32_t width, int32_t height)
{
    if (!usable(canvas))
        return nullptr;
    // Made before the canvas is touched, so a failure leaves the old raster, bits and sizes in
    // use.
    RasterCanvas* raster = newRaster(bits, width, height);
    if (!raster)
        return nullptr;
    // Needs both sets of bits alive and the old width and height still in the record, so it runs
    // before the fields change.
    rasterBlit(raster, 0, 0, canvas->canvas, 0, 0, std::min(width, canvas->width),
               std::min(height, canvas->height));
    uint8_t* old = canvas->bits;
    rasterFree(canvas->canvas);
    canvas->canvas = raster;
    canvas->bits = bits;
    canvas->width = width;
    canvas->height = height;
    canvas->bounds = DibRect{0, 0, width - 1, height - 1};
    // Only right and bottom are lowered. Shrinking from 100 to 40 turns a dirty right of 70 into
    // 40, and the next growDirty cuts it to 39. If left was 50, the rectangle now counts as empty.
    canvas->dirty.right = std::min(canvas->dirty.right, width);
    canvas->dirty.bottom = std::min(canvas->dirty.bottom, height);
    return old;
}

int32_t dibCanvasClear(DibCanvas* canvas, const DibRect* rect, int32_t value)
{
    if (!usable(canvas))
        return 0;
    if (!rect) {
        memset(canvas->bits, uint8_t(value), size_t(dibCanvasRowLength(canvas->width)) * canvas->height);
        return 0;
    }
    int32_t previous = rasterSetColor(canvas->canvas, value);
    rasterFillRect(canvas->canvas, rect->left, rect->top, rect->right, rect->bottom);
    rasterSetColor(canvas->canvas, previous);
    return 0;
}

int32_t dibCanvasSetColor(DibCanvas* canvas, int32_t color)
{
    return canvas ? rasterSetColor(canvas->canvas, color) : 0;
}

int32_t dibCanvasGetColor(DibCanvas* canvas)
{
    return canvas ? rasterGetColor(canvas->canvas) : 0;
}

int32_t dibCanvasSetPixel(DibCanvas* canvas, int32_t x, int32_t y, int32_t color)
{
    if (canvas)
        rasterPutPixel(canvas->canvas, x, y, color);
    return 0;
}

int32_t dibCanvasGetPixel(DibCanvas* canvas, int32_t x, int32_t y)
{
    // The raster is as wide as the padded row, so the width is tested here: at width 5 the row has
    // 8 bytes, and x = 6 gives -1 instead of a row-end byte.
    if (!usable(canvas) || x < 0 || y < 0 || x >= canvas->width || y >= canvas->height)
        return -1;
    return rasterGetPixel(canvas->canvas, x, y);
}

int32_t dibCanvasLine(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!usable(canvas))
        return 0;
    RasterRect clip = inclusive(canvas->bounds);
    dibClipLine(canvas->canvas, x0, y0, x1, y1, &clip);
    // The ends as given are used, not the clipped ones, as growDirty cuts the box anyway. Since
    // right and bottom are exclusive, 2 means the end pixel and one more: (3, 4)-(8, 4) adds (2,
    // 3, 10, 6).
    growDirty(canvas, boxOf(x0, y0, x1, y1, 1, 2));
    return 0;
}

int32_t dibCanvasPatternLine(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!usable(canvas))
        return 0;
    RasterRect clip = inclusive(canvas->bounds);
    dibClipPatternLine(canvas->canvas, x0, y0, x1, y1, &clip);
    // The 1 makes the exclusive right and bottom take in the end pixel; without it a vertical or
    // horizontal line would give an empty box and leave no trace in dirty.
    growDirty(canvas, boxOf(x0, y0, x1, y1, 0, 1));
    return 0;
}

int32_t dibCanvasFrame(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!usable(canvas))
        return 0;
    RasterRect clip = inclusive(canvas->bounds);
    dibClipLine(canvas->canvas, x0, y0, x1, y0, &clip);
    dibClipLine(canvas->canvas, x1, y0, x1, y1, &clip);
    dibClipLine(canvas->canvas, x1, y1, x0, y1, &clip);
    dibClipLine(canvas->canvas, x0, y1, x0, y0, &clip);
    // dibClipLine does not touch dirty, so one box covers all four sides.
    growDirty(canvas, boxOf(x0, y0, x1, y1, 0, 1));
    return 0;
}

int32_t dibCanvasMarker(DibCanvas* canvas, int32_t x, int32_t y, int32_t r)
{
    // A radius of 3 at (10, 10) frames 7 to 13, seven pixels a side. A negative r only swaps the
    // corners and gives the same square.
    return dibCanvasFrame(canvas, rasterClamp32(int64_t(x) - r), rasterClamp32(int64_t(y) - r),
                          rasterClamp32(int64_t(x) + r), rasterClamp32(int64_t(y) + r));
}

int32_t dibCanvasFillRect(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!usable(canvas))
        return 0;
    rasterFillRect(canvas->canvas, x0, y0, x1, y1);
    growDirty(canvas, boxOf(x0, y0, x1, y1, 4, 4));
    return 0;
}

int32_t dibCanvasPolyline(DibCanvas* canvas, int32_t closed, int32_t count, const int32_t* points)
{
    if (!usable(canvas) || !points || count <= 0)
        return 0;
    // Each segment adds its own box to dirty. A single point draws nothing here, but when closed
    // it becomes a line to itself, which is one pixel.
    for (int32_t i = 0; i + 1 < count; i++)
        dibCanvasLine(canvas, points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
    if (closed)
        dibCanvasLine(canvas, points[2 * (count - 1)], points[2 * (count - 1) + 1], points[0], points[1]);
    return 0;
}

int32_t dibCanvasRestore(DibCanvas* canvas, DibCanvas* source, const DibRect* rect)
{
    if (!usable(canvas) || !usable(source))
        return 0;
    DibRect r = rect ? *rect : DibRect{0, 0, canvas->width, canvas->height};
    // Emptiness follows the exclusive rule although the copy below includes both corners: (2, 2,
    // 5, 5) copies 4 x 4 pixels, while a rectangle with left == right copies nothing.
    if (dibRectIsEmpty(&r))
        return 0;
    int32_t left = std::min(r.left, r.right), top = std::min(r.top, r.bottom);
    int64_t w = int64_t(std::max(r.left, r.right)) - left + 1,
            h = int64_t(std::max(r.top, r.bottom)) - top + 1;
    rasterBlit(canvas->canvas, left, top, source->canvas, left, top, rasterClamp32(w), rasterClamp32(h));
    DibRect rest;
    dibRectSubtract(&rest, &canvas->dirty, &r);
    canvas->dirty = rest;
    return 0;
}

int32_t dibCanvasCopyFrom(DibCanvas* canvas, int32_t x, int32_t y, DibCanvas* source, int32_t sx, int32_t sy,
                          int32_t w, int32_t h)
{
    if (!usable(canvas) || !usable(source) || w <= 0 || h <= 0)
        return 0;
    rasterBlit(canvas->canvas, x, y, source->canvas, sx, sy, w, h);
    DibRect area{sx, sy, rasterClamp32(int64_t(sx) + w), rasterClamp32(int64_t(sy) + h)};
    DibRect moved, target{x, y, rasterClamp32(int64_t(x) + w), rasterClamp32(int64_t(y) + h)};
    DibRect rest;
    // The target must leave dirty before the source's part joins it; the other way round the
    // subtraction could remove what was just added.
    dibRectSubtract(&rest, &canvas->dirty, &target);
    canvas->dirty = rest;
    if (dibRectIntersect(&moved, &source->dirty, &area)) {
        // Moves the shared part by the copy's offset. With 5 x 10 pixels copied from (10, 0) to
        // (30, 0), a source dirty of (12, 5, 20, 9) is cut to (12, 5, 15, 9) and joins as (32, 5,
        // 35, 9).
        int64_t ox = int64_t(x) - sx, oy = int64_t(y) - sy;
        growDirty(canvas, DibRect{rasterClamp32(moved.left + ox), rasterClamp32(moved.top + oy),
                                  rasterClamp32(moved.right + ox), rasterClamp32(moved.bottom + oy)});
    }
    return 0;
}

int32_t dibCanvasCopyRows(DibCanvas* destination, int32_t dx, int32_t dy, DibCanvas* source, int32_t sx,
                          int32_t sy, int32_t bytes, int32_t rows)
{
    if (!usable(destination) || !usable(source) || bytes <= 0 || rows <= 0)
        return 0;
    int64_t dRow = dibCanvasRowLength(destination->width), sRow = dibCanvasRowLength(source->width);
    // Cut columns and rows so that both areas lie inside their canvases.
    int64_t x0 = dx, y0 = dy, u0 = sx, v0 = sy, w = bytes, h = rows;
    // Takes the larger overhang past the left edge and moves both starts by it, so source and
    // destination columns stay paired: dx = -3, sx = 2 and 10 bytes become 0, 5 and 7. Rows follow
    // the same rule.
    int64_t skip = std::max({int64_t(0), -x0, -u0});
    x0 += skip, u0 += skip, w -= skip;
    skip = std::max({int64_t(0), -y0, -v0});
    y0 += skip, v0 += skip, h -= skip;
    // A start beyond the right or bottom edge makes the size negative, which the test below turns
    // into a copy of nothing.
    w = std::min({w, dRow - x0, sRow - u0});
    h = std::min({h, int64_t(destination->height) - y0, int64_t(source->height) - v0});
    if (w <= 0 || h <= 0)
        return 0;
    uint8_t* buffer = static_cast<uint8_t*>(malloc(size_t(w * h)));
    if (!buffer)
        return 1;
    // All source rows are read before the first is written; with overlapping areas a direct copy
    // could read rows it had already replaced. The dirty rectangles stay as they are.
    for (int64_t i = 0; i < h; i++)
        memcpy(buffer + i * w, source->bits + (v0 + i) * sRow + u0, size_t(w));
    for (int64_t i = 0; i < h; i++)
        memcpy(destination->bits + (y0 + i) * dRow + x0, buffer + i * w, size_t(w));
    free(buffer);
    return 0;
}

void dibClipLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const RasterRect* clip)
{
    // rasterClipLine moves the local end points onto the clip, and a result other than 0 means
    // nothing is left to draw.
    if (!clip ||
        rasterClipLine(clip->left, clip->top, clip->right, clip->bottom, &x0, &y0, &x1, &y1, nullptr) != 0)
        return;
    if (x0 == x1 && y0 == y1)
        rasterPutPixel(canvas, x0, y0, rasterGetColor(canvas));
    else
        rasterLine(canvas, x0, y0, x1, y1);
}

void dibClipPatternLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        const RasterRect* clip)
{
    if (!clip ||
        rasterClipLine(clip->left, clip->top, clip->right, clip->bottom, &x0, &y0, &x1, &y1, nullptr) != 0)
        return;
    if (x0 == x1 && y0 == y1) {
        rasterPutPixel(canvas, x0, y0, rasterGetColor(canvas));
        return;
    }
    // The last point reached, from which the next line starts. The pattern begins at the clipped
    // start, so a different clip shifts the dashes along the same segment.
    int32_t cx = x0, cy = y0;
    // Each cycle must move s forward, or the loop would not end. When the sum is 0 or less, the
    // loop is skipped and the last line runs from start to end.
    if (int64_t(gDash) + gDotDistance + gGap > 0) {
        double dx = double(x1) - x0, dy = double(y1) - y0;
        double length = std::sqrt(dx * dx + dy * dy);
        // The length is not 0 here, because equal end points returned above.
        double ux = dx / length, uy = dy / length;
        double s = 0;
        // Each position is computed from the start point and s, so rounding errors do not add up
        // along the line.
        auto at = [&](int32_t* px, int32_t* py) {
            *px = floorToInt(x0 + s * ux);
            *py = floorToInt(y0 + s * uy);
        };
        while (s < length) {
            s += gDash;
            if (s >= length)
                break;
            int32_t px, py;
            at(&px, &py);
            rasterLine(canvas, cx, cy, px, py);
            cx = px, cy = py;
            s += gDotDistance;
            if (s >= length)
                break;
            at(&cx, &cy);
            rasterPutPixel(canvas, cx, cy, rasterGetColor(canvas));
            s += gGap;
            if (s >= length)
                break;
            at(&cx, &cy);
        }
    }
    // Where the loop stopped decides what this draws: the rest of a dash, or a line from the last
    // dash end or dot. A horizontal line of length 28 gets a dash to 20, a pixel at 25, then this
    // line from 25 to 28.
    rasterLine(canvas, cx, cy, x1, y1);
}

int32_t dibSetLinePattern(int32_t dash, int32_t dotDistance, int32_t gap)
{
    // Stored unchecked; dibClipPatternLine tests the sum at each call, so a new pattern applies
    // from the next line drawn, on every canvas.
    gDash = dash;
    gDotDistance = dotDistance;
    gGap = gap;
    return 0;
}

int32_t dibGetLinePattern(int32_t* dash, int32_t* dotDistance, int32_t* gap)
{
    if (dash)
        *dash = gDash;
    if (dotDistance)
        *dotDistance = gDotDistance;
    if (gap)
        *gap = gGap;
    return 0;
}
