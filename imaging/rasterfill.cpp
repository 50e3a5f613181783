// Seed fills, mask floods, recolouring and even-odd polygon fills.
#include "imaging/rasterfill.h"

#include "engine/records/pstack.h"
#include "imaging/rastercore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

uintptr_t packSeed(int32_t x, int32_t y)
{
    return uintptr_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

// The scan-line seed walk over the clip (l, t, r, b). The region decides which pixels join and
// marks them; box receives the region's box. false when the first seed cannot be pushed.
template <typename Region>
bool seedWalk(Region& region, RasterRect clip, int32_t x, int32_t y, bool eight, RasterRect* box)
{
    PtrStack* stack = pstackNew(1);
    if (!stack)
        return false;
    if (pstackPush(&stack, packSeed(x, y)) != 0) {
        pstackFree(&stack);
        return false;
    }
    // Pushes one seed per stretch of joining pixels of row ny within [lo, hi], at its rightmost
    // pixel; stops the row when the stack cannot grow.
    auto scanRow = [&](int32_t ny, int32_t lo, int32_t hi) {
        for (int32_t nx = lo; nx <= hi;) {
            if (!region.joins(nx, ny)) {
                ++nx;
                continue;
            }
            while (nx + 1 <= hi && region.joins(nx + 1, ny))
                ++nx;
            if (pstackPush(&stack, packSeed(nx, ny)) != 0)
                return;
            ++nx;
        }
    };
    uintptr_t item = 0;
    while (pstackPop(&stack, &item) == 0) {
        int32_t sx = int32_t(item & 0xFFFF), sy = int32_t((item >> 16) & 0xFFFF);
        region.mark(sx, sy);
        int32_t a = sx, b = sx;
        while (b + 1 <= clip.right && region.joins(b + 1, sy))
            region.mark(++b, sy);
        while (a - 1 >= clip.left && region.joins(a - 1, sy))
            region.mark(--a, sy);
        box->left = std::min(box->left, a);
        box->right = std::max(box->right, b);
        box->top = std::min(box->top, sy);
        box->bottom = std::max(box->bottom, sy);
        int32_t lo = eight ? std::max(a - 1, clip.left) : a;
        int32_t hi = eight ? std::min(b + 1, clip.right) : b;
        if (sy < clip.bottom)
            scanRow(sy + 1, lo, hi);
        if (sy > clip.top)
            scanRow(sy - 1, lo, hi);
    }
    pstackFree(&stack);
    return true;
}

// A pixel block of one or three bytes a pixel, read through a 32-bit value.
struct Plane {
    uint8_t* pixels;
    uint32_t rowLength;
    int32_t pixelBytes;
    uint8_t* at(int32_t x, int32_t y) const
    {
        return pixels + size_t(y) * rowLength + size_t(x) * size_t(pixelBytes);
    }
    int32_t get(int32_t x, int32_t y) const { return pixelBytes == 3 ? run24Get(at(x, y)) : *at(x, y); }
    void put(int32_t x, int32_t y, int32_t v) const
    {
        if (pixelBytes == 3)
            run24Put(at(x, y), v);
        else
            *at(x, y) = uint8_t(v);
    }
};

Plane planeOf(const RasterCanvas* c)
{
    return Plane{c->pixels, c->rowLength, rasterPixelBytes(c)};
}

// Pixels of value v join and take the colour (v != colour).
struct PaintRegion {
    Plane plane;
    int32_t v, color;
    bool joins(int32_t x, int32_t y) const { return plane.get(x, y) == v; }
    void mark(int32_t x, int32_t y) { plane.put(x, y, color); }
};

// Pixels of value v whose mask byte is not yet the mark join and get the mark; the mask has
// maskRow bytes a row.
struct MaskRegion {
    Plane plane;
    uint8_t* mask;
    size_t maskRow;
    int32_t v;
    uint8_t markValue;
    size_t at(int32_t x, int32_t y) const { return size_t(y) * maskRow + size_t(x); }
    bool joins(int32_t x, int32_t y) const { return plane.get(x, y) == v && mask[at(x, y)] != markValue; }
    void mark(int32_t x, int32_t y) { mask[at(x, y)] = markValue; }
};

// Marks the 4-connected region of the seed's value inside the clip into the mask; box receives the
// region's box, starting from (boxRight, boxBottom, -1, -1). false when refused.
bool floodIntoMask(Plane plane, RasterRect clip, int32_t x, int32_t y, uint8_t* mask, size_t maskRow,
                   uint8_t markValue, int32_t boxRight, int32_t boxBottom, RasterRect* box)
{
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
        return false;
    *box = RasterRect{boxRight, boxBottom, -1, -1};
    MaskRegion region{plane, mask, maskRow, plane.get(x, y), markValue};
    return seedWalk(region, clip, x, y, false, box);
}

// A caller's clip cut to the block.
RasterRect clipToBlock(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                       int32_t height)
{
    return RasterRect{std::max(left, 0), std::max(top, 0), std::min(right, width - 1),
                      std::min(bottom, height - 1)};
}

void storeBounds(RasterRect b, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    if (left)
        *left = b.left;
    if (top)
        *top = b.top;
    if (right)
        *right = b.right;
    if (bottom)
        *bottom = b.bottom;
}

// The pixel of a tile or pattern block (either depth) for canvas position (x, y).
int32_t tilePixel(const ImageBlock* tile, int32_t x, int32_t y)
{
    size_t at = size_t(x % tile->width) + size_t(tile->width) * size_t(y % tile->height);
    const uint8_t* p = imageBlockPixels(tile);
    return tile->bitsPerPixel == 24 ? run24Get(p + at * 3) : p[at];
}

// Paints the marked pixels of the box from the tile.
void paintFromTile(RasterCanvas* c, const uint8_t* mask, size_t maskRow, RasterRect box)
{
    Plane plane = planeOf(c);
    for (int32_t py = box.top; py <= box.bottom; ++py)
        for (int32_t px = box.left; px <= box.right; ++px)
            if (mask[size_t(py) * maskRow + size_t(px)])
                plane.put(px, py, tilePixel(c->fillTile, px, py));
}

// Visits every pixel of the clip; change(x, y) says whether it changed the pixel, and the box grows
// by each changed one.
template <typename Change> void recolourClip(RasterCanvas* c, RasterRect* box, Change change)
{
    for (int32_t y = c->clipTop; y <= c->clipBottom; ++y)
        for (int32_t x = c->clipLeft; x <= c->clipRight; ++x)
            if (change(x, y)) {
                box->left = std::min(box->left, x);
                box->top = std::min(box->top, y);
                box->right = std::max(box->right, x);
                box->bottom = std::max(box->bottom, y);
            }
}

void storeBox(RasterCanvas* c, RasterRect b)
{
    rasterStoreLastBox(c, b.left, b.top, b.right, b.bottom);
}

// Every pixel of the clip equal to from takes to; the box starts at start.
void replaceInClip(RasterCanvas* c, int32_t from, int32_t to, RasterRect start)
{
    Plane plane = planeOf(c);
    recolourClip(c, &start, [&](int32_t x, int32_t y) {
        if (plane.get(x, y) != from)
            return false;
        plane.put(x, y, to);
        return true;
    });
    storeBox(c, start);
}

// Every pixel of the clip equal to the colour takes the tile pixel for its position.
void tileColour(RasterCanvas* c)
{
    Plane plane = planeOf(c);
    RasterRect box{c->clipRight + 1, c->clipBottom + 1, -1, -1};
    recolourClip(c, &box, [&](int32_t x, int32_t y) {
        if (plane.get(x, y) != c->color)
            return false;
        plane.put(x, y, tilePixel(c->fillTile, x, y));
        return true;
    });
    storeBox(c, box);
}

// The 4-connected region of the seed into a new mask of width x height bytes, painted from the
// fill tile. false when refused or out of memory.
bool patternFlood(RasterCanvas* c, int32_t x, int32_t y)
{
    size_t maskRow = c->bitsPerPixel == 24 ? c->width : c->rowLength;
    uint8_t* mask = static_cast<uint8_t*>(calloc(std::max<size_t>(maskRow * c->height, 1), 1));
    if (!mask)
        return false;
    RasterRect box;
    if (!floodIntoMask(planeOf(c), rasterClipOf(c), x, y, mask, maskRow, 1,
                       c->bitsPerPixel == 24 ? c->width : int32_t(c->rowLength), c->height, &box)) {
        free(mask);
        return false;
    }
    storeBox(c, box);
    paintFromTile(c, mask, maskRow, box);
    free(mask);
    return true;
}

// The module-wide crossing buffer of rasterFillPolygon: grows as needed, never released.
int64_t* gCrossings = nullptr;
size_t gCrossingCount = 0;

// One edge's crossing of row y under the half-open rule.
bool edgeCrossing(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t y, int64_t* x)
{
    if (!((y0 <= y && y < y1) || (y1 <= y && y < y0)))
        return false;
    if (y == y0)
        *x = x0;
    else if (y == y1)
        *x = x1;
    else
        *x = x0 + rasterMulDiv64(y - y0, x1 - x0, y1 - y0);
    return true;
}

// Fills the sorted crossings of one row in pairs; a lone crossing paints its pixel when asked.
void fillCrossings(RasterCanvas* c, int64_t* xs, size_t n, int64_t y, int64_t shiftX, bool loneOne)
{
    std::sort(xs, xs + n);
    if (n == 1 && loneOne) {
        rasterSpanAuto(c, xs[0] + shiftX, y, 1);
        return;
    }
    for (size_t i = 0; i + 1 < n; i += 2)
        rasterSpanAuto(c, xs[i] + shiftX, y, xs[i + 1] - xs[i] + 1);
}

// The closed polygon's rows minY..maxY shifted by (shiftX, shiftY), only those inside the clip.
void fillClosed(RasterCanvas* c, const PolyRecord* p, int64_t* xs, int64_t shiftX, int64_t shiftY)
{
    int64_t from = std::max<int64_t>(p->minY, int64_t(c->clipTop) - shiftY);
    int64_t to = std::min<int64_t>(p->maxY, int64_t(c->clipBottom) - shiftY);
    for (int64_t y = from; y <= to; ++y) {
        size_t n = 0;
        for (int32_t k = 0; k < p->count; ++k) {
            const int32_t* a = p->points + 2 * k;
            const int32_t* b = p->points + 2 * ((k + 1) % p->count);
            int64_t x;
            if (edgeCrossing(a[0], a[1], b[0], b[1], y, &x))
                xs[n++] = x;
        }
        fillCrossings(c, xs, n, y + shiftY, shiftX, false);
    }
}

} // namespace

void polygonUpdateBounds(PolyRecord* polygon)
{
    if (!polygon || polygon->count <= 0 || !polygon->points)
        return;
    const int32_t* p = polygon->points;
    polygon->minX = polygon->maxX = p[0];
    polygon->minY = polygon->maxY = p[1];
    for (int32_t i = 1; i < polygon->count; ++i) {
        polygon->minX = std::min(polygon->minX, p[2 * i]);
        polygon->maxX = std::max(polygon->maxX, p[2 * i]);
        polygon->minY = std::min(polygon->minY, p[2 * i + 1]);
        polygon->maxY = std::max(polygon->maxY, p[2 * i + 1]);
    }
}

int32_t rasterFloodFill(RasterCanvas* canvas, int32_t x, int32_t y, int32_t eightConnected)
{
    if (!rasterIsDrawable(canvas) || !rasterInClip(canvas, x, y))
        return 0;
    Plane plane = planeOf(canvas);
    int32_t v = plane.get(x, y), color = canvas->color;
    if (canvas->bitsPerPixel == 24) {
        // A seed of the fill colour is refused and leaves the last box alone.
        color &= 0xFFFFFF;
        if (v == color)
            return 0;
        RasterRect box{canvas->width, canvas->height, -1, -1};
        PaintRegion region{plane, v, color};
        if (seedWalk(region, rasterClipOf(canvas), x, y, eightConnected != 0, &box))
            storeBox(canvas, box);
        return 0;
    }
    RasterRect box{int32_t(canvas->rowLength), canvas->height, -1, -1};
    color = uint8_t(color);
    if (v != color) {
        PaintRegion region{plane, v, color};
        seedWalk(region, rasterClipOf(canvas), x, y, eightConnected != 0, &box);
    }
    storeBox(canvas, box);
    return 0;
}

int32_t rasterFloodFill4(RasterCanvas* canvas, int32_t x, int32_t y)
{
    return rasterFloodFill(canvas, x, y, 0);
}

int32_t rasterFloodFill24(uint8_t* pixels, int32_t width, uint32_t rowLength, int32_t height, int32_t x,
                          int32_t y, int32_t color, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                          int32_t clipBottom, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    RasterRect clip = clipToBlock(clipLeft, clipTop, clipRight, clipBottom, width, height);
    if (!pixels || x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
        return -1;
    Plane plane{pixels, rowLength, 3};
    int32_t v = plane.get(x, y);
    color &= 0xFFFFFF;
    if (v == color)
        return -1;
    RasterRect box{width, height, -1, -1};
    PaintRegion region{plane, v, color};
    if (!seedWalk(region, clip, x, y, false, &box))
        return -1;
    storeBounds(box, left, top, right, bottom);
    return 0;
}

int32_t rasterMarkRegion24(const uint8_t* pixels, uint8_t* mask, int32_t width, uint32_t rowLength,
                           int32_t height, int32_t x, int32_t y, int32_t mark, int32_t clipLeft,
                           int32_t clipTop, int32_t clipRight, int32_t clipBottom, int32_t* left,
                           int32_t* top, int32_t* right, int32_t* bottom)
{
    if (!pixels || !mask)
        return -1;
    RasterRect box;
    Plane plane{const_cast<uint8_t*>(pixels), rowLength, 3};
    if (!floodIntoMask(plane, clipToBlock(clipLeft, clipTop, clipRight, clipBottom, width, height), x, y,
                       mask, size_t(width), uint8_t(mark), width, height, &box))
        return -1;
    storeBounds(box, left, top, right, bottom);
    return 0;
}

int32_t rasterFloodMask(RasterCanvas* canvas, int32_t x, int32_t y, RasterCanvas* maskCanvas, int32_t mark)
{
    if (!rasterIs8(canvas) || !rasterIs8(maskCanvas) || maskCanvas->rowLength != canvas->rowLength ||
        maskCanvas->height != canvas->height)
        return -1;
    RasterRect box;
    if (!floodIntoMask(planeOf(canvas), rasterClipOf(canvas), x, y, maskCanvas->pixels, canvas->rowLength,
                       uint8_t(mark), int32_t(canvas->rowLength), canvas->height, &box))
        return -1;
    storeBox(maskCanvas, box);
    return 0;
}

int32_t rasterMarkRegion(RasterCanvas* canvas, int32_t x, int32_t y, RasterCanvas* maskCanvas, int32_t mark)
{
    // The mask is width x height bytes with the canvas width as its row step.
    if (!rasterIs24(canvas) || !rasterIsValid(maskCanvas) || !maskCanvas->pixels ||
        size_t(maskCanvas->rowLength) * maskCanvas->height < size_t(canvas->width) * canvas->height)
        return -1;
    RasterRect box;
    if (!floodIntoMask(planeOf(canvas), rasterClipOf(canvas), x, y, maskCanvas->pixels, canvas->width,
                       uint8_t(mark), canvas->width, canvas->height, &box))
        return -1;
    storeBox(maskCanvas, box);
    return 0;
}

int32_t rasterPatternFlood(RasterCanvas* canvas, int32_t x, int32_t y)
{
    if (!rasterIs8(canvas) || !rasterBlockUsable(canvas->fillTile))
        return -1;
    return patternFlood(canvas, x, y) ? 0 : -1;
}

int32_t rasterPatternFloodFill(RasterCanvas* canvas, int32_t x, int32_t y)
{
    if (!rasterIs24(canvas) || !rasterBlock24Usable(canvas->fillTile))
        return -1;
    return patternFlood(canvas, x, y) ? 0 : -1;
}

int32_t rasterReplaceColor(RasterCanvas* canvas, int32_t from, int32_t to)
{
    if (rasterIs24(canvas)) {
        if (from == to)
            return -1;
        replaceInClip(canvas, from, to, RasterRect{canvas->clipRight + 1, canvas->clipBottom + 1, -1, -1});
        return 0;
    }
    if (!rasterIs8(canvas) || uint8_t(from) == uint8_t(to))
        return 1;
    replaceInClip(canvas, uint8_t(from), to, RasterRect{canvas->width, canvas->height, 0, 0});
    return 0;
}

int32_t rasterReplaceColorClip(RasterCanvas* canvas, int32_t from, int32_t to)
{
    if (!rasterIs8(canvas) || from == to)
        return -1;
    replaceInClip(canvas, from, to, RasterRect{canvas->clipRight + 1, canvas->clipBottom + 1, -1, -1});
    return 0;
}

int32_t rasterReplaceColorInCanvas(RasterCanvas* canvas, int32_t from, int32_t to)
{
    if (!rasterIsDrawable(canvas) || from == to)
        return 1;
    replaceInClip(canvas, from, to, RasterRect{canvas->width, canvas->height, 0, 0});
    return 0;
}

int32_t rasterTileColor(RasterCanvas* canvas)
{
    if (!rasterIs8(canvas) || !rasterBlockUsable(canvas->fillTile))
        return -1;
    tileColour(canvas);
    return 0;
}

int32_t rasterPatternReplace(RasterCanvas* canvas)
{
    if (!rasterIs24(canvas) || !rasterBlock24Usable(canvas->fillTile))
        return -1;
    tileColour(canvas);
    return 0;
}

int32_t rasterColorizeFromMask(RasterCanvas* target, RasterCanvas* mask)
{
    if (!rasterIsDrawable(target) || !rasterIs8(mask))
        return 0;
    RasterRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = mask->clipTop; y <= mask->clipBottom; ++y)
        for (int32_t x = mask->clipLeft; x <= mask->clipRight; ++x) {
            int32_t m = *rasterAt(mask, x, y);
            if (m == mask->color)
                rasterSetPixel(target, x, y, target->color);
            else if (m == mask->backColor)
                rasterSetPixel(target, x, y, target->backColor);
            else
                continue;
            box = RasterRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                             std::max(box.bottom, y)};
        }
    if (box.right < box.left)
        box = RasterRect{-1, -1, mask->clipRight + 1, mask->clipBottom + 1};
    storeBox(target, box);
    return 0;
}

int32_t rasterFillPolygon(RasterCanvas* canvas, PolyRecord* polygon)
{
    if (!polygon || polygon->count < 3 || !polygon->points)
        return -1;
    polygonUpdateBounds(polygon);
    if (gCrossingCount < size_t(polygon->count)) {
        int64_t* grown = static_cast<int64_t*>(realloc(gCrossings, sizeof(int64_t) * size_t(polygon->count)));
        if (!grown)
            return -1;
        gCrossings = grown;
        gCrossingCount = size_t(polygon->count);
    }
    if (rasterIsDrawable(canvas))
        fillClosed(canvas, polygon, gCrossings, 0, 0);
    return 0;
}

int32_t rasterFillPolygonAt(RasterCanvas* canvas, PolyRecord* polygon, int32_t offsetX, int32_t offsetY)
{
    if (!polygon || polygon->count < 3 || !polygon->points)
        return -1;
    int64_t* xs = static_cast<int64_t*>(malloc(sizeof(int64_t) * size_t(polygon->count)));
    if (!xs)
        return -1;
    if (rasterIsDrawable(canvas))
        fillClosed(canvas, polygon, xs, offsetX, offsetY);
    free(xs);
    return 0;
}

int32_t rasterFillPolygons(RasterCanvas* canvas, PolyRecord* const* polygons, int32_t polygonCount)
{
    if (!polygons || polygonCount <= 0)
        return -1;
    // On 24-bit canvases every polygon after the first has its bounds brought up to date.
    if (rasterIs24(canvas))
        for (int32_t i = 1; i < polygonCount; ++i)
            polygonUpdateBounds(polygons[i]);
    // One entry per edge of every open chain, none dropped.
    size_t edges = 0;
    int64_t minY = INT64_MAX, maxY = INT64_MIN;
    for (int32_t i = 0; i < polygonCount; ++i) {
        const PolyRecord* p = polygons[i];
        if (!p)
            continue;
        minY = std::min<int64_t>(minY, p->minY);
        maxY = std::max<int64_t>(maxY, p->maxY);
        if (p->points && p->count > 1)
            edges += size_t(p->count) - 1;
    }
    int64_t* xs = static_cast<int64_t*>(malloc(sizeof(int64_t) * std::max<size_t>(edges, 1)));
    if (!xs)
        return -1;
    if (rasterIsDrawable(canvas)) {
        int64_t from = std::max<int64_t>(minY, canvas->clipTop),
                to = std::min<int64_t>(maxY, canvas->clipBottom);
        for (int64_t y = from; y <= to; ++y) {
            size_t n = 0;
            for (int32_t i = 0; i < polygonCount; ++i) {
                const PolyRecord* p = polygons[i];
                if (!p || !p->points)
                    continue;
                for (int32_t k = 0; k + 1 < p->count; ++k) {
                    const int32_t* a = p->points + 2 * k;
                    int64_t x;
                    if (edgeCrossing(a[0], a[1], a[2], a[3], y, &x))
                        xs[n++] = x;
                }
            }
            fillCrossings(canvas, xs, n, y, 0, true);
        }
    }
    free(xs);
    return 0;
}
