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

// Pixels of value v join and take the colour c (v != c).
struct PaintRegion {
    RasterCanvas* c;
    uint8_t v, color;
    bool joins(int32_t x, int32_t y) const { return *rasterAt(c, x, y) == v; }
    void mark(int32_t x, int32_t y) { *rasterAt(c, x, y) = color; }
};

// Pixels of value v whose mask byte is not yet the mark join and get the mark.
struct MaskRegion {
    const RasterCanvas* c;
    uint8_t* mask;
    uint8_t v, markValue;
    size_t at(int32_t x, int32_t y) const { return size_t(y) * c->rowLength + size_t(x); }
    bool joins(int32_t x, int32_t y) const { return c->pixels[at(x, y)] == v && mask[at(x, y)] != markValue; }
    void mark(int32_t x, int32_t y) { mask[at(x, y)] = markValue; }
};

// Marks the 4-connected region into the mask (laid out like the canvas); false when refused.
bool floodIntoMask(RasterCanvas* c, int32_t x, int32_t y, uint8_t* mask, uint8_t markValue, RasterRect* box)
{
    if (!rasterInClip(c, x, y))
        return false;
    *box = RasterRect{int32_t(c->rowLength), c->height, -1, -1};
    MaskRegion region{c, mask, *rasterAt(c, x, y), markValue};
    return seedWalk(region, rasterClipOf(c), x, y, false, box);
}

uint8_t tilePixel(const ImageBlock* tile, int32_t x, int32_t y)
{
    return imageBlockPixels(tile)[size_t(x % tile->width) + size_t(tile->width) * size_t(y % tile->height)];
}

// Visits every pixel of the clip; change(p) says whether it changed the pixel, and the box grows
// by each changed one.
template <typename Change> void recolourClip(RasterCanvas* c, RasterRect* box, Change change)
{
    for (int32_t y = c->clipTop; y <= c->clipBottom; ++y)
        for (int32_t x = c->clipLeft; x <= c->clipRight; ++x)
            if (change(rasterAt(c, x, y), x, y)) {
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
    if (!rasterIs8(canvas) || !rasterInClip(canvas, x, y))
        return 0;
    RasterRect box{int32_t(canvas->rowLength), canvas->height, -1, -1};
    uint8_t v = *rasterAt(canvas, x, y), color = uint8_t(canvas->color);
    if (v != color) {
        PaintRegion region{canvas, v, color};
        seedWalk(region, rasterClipOf(canvas), x, y, eightConnected != 0, &box);
    }
    storeBox(canvas, box);
    return 0;
}

int32_t rasterFloodFill4(RasterCanvas* canvas, int32_t x, int32_t y)
{
    return rasterFloodFill(canvas, x, y, 0);
}

int32_t rasterFloodMask(RasterCanvas* canvas, int32_t x, int32_t y, RasterCanvas* maskCanvas, int32_t mark)
{
    if (!rasterIs8(canvas) || !rasterIs8(maskCanvas) || maskCanvas->rowLength != canvas->rowLength ||
        maskCanvas->height != canvas->height)
        return -1;
    RasterRect box;
    if (!floodIntoMask(canvas, x, y, maskCanvas->pixels, uint8_t(mark), &box))
        return -1;
    storeBox(maskCanvas, box);
    return 0;
}

int32_t rasterPatternFlood(RasterCanvas* canvas, int32_t x, int32_t y)
{
    if (!rasterIs8(canvas) || !rasterBlockUsable(canvas->fillTile))
        return -1;
    uint8_t* mask =
        static_cast<uint8_t*>(calloc(std::max<size_t>(size_t(canvas->rowLength) * canvas->height, 1), 1));
    if (!mask)
        return -1;
    RasterRect box;
    if (!floodIntoMask(canvas, x, y, mask, 1, &box)) {
        free(mask);
        return -1;
    }
    storeBox(canvas, box);
    for (int32_t py = box.top; py <= box.bottom; ++py)
        for (int32_t px = box.left; px <= box.right; ++px)
            if (mask[size_t(py) * canvas->rowLength + size_t(px)])
                *rasterAt(canvas, px, py) = tilePixel(canvas->fillTile, px, py);
    free(mask);
    return 0;
}

int32_t rasterReplaceColor(RasterCanvas* canvas, int32_t from, int32_t to)
{
    if (!rasterIs8(canvas) || uint8_t(from) == uint8_t(to))
        return 1;
    RasterRect box{canvas->width, canvas->height, 0, 0};
    recolourClip(canvas, &box, [&](uint8_t* p, int32_t, int32_t) {
        if (*p != uint8_t(from))
            return false;
        *p = uint8_t(to);
        return true;
    });
    storeBox(canvas, box);
    return 0;
}

int32_t rasterReplaceColorClip(RasterCanvas* canvas, int32_t from, int32_t to)
{
    if (!rasterIs8(canvas) || from == to)
        return -1;
    RasterRect box{canvas->clipRight + 1, canvas->clipBottom + 1, -1, -1};
    recolourClip(canvas, &box, [&](uint8_t* p, int32_t, int32_t) {
        if (*p != from)
            return false;
        *p = uint8_t(to);
        return true;
    });
    storeBox(canvas, box);
    return 0;
}

int32_t rasterTileColor(RasterCanvas* canvas)
{
    if (!rasterIs8(canvas) || !rasterBlockUsable(canvas->fillTile))
        return -1;
    RasterRect box{canvas->clipRight + 1, canvas->clipBottom + 1, -1, -1};
    recolourClip(canvas, &box, [&](uint8_t* p, int32_t x, int32_t y) {
        if (*p != canvas->color)
            return false;
        *p = tilePixel(canvas->fillTile, x, y);
        return true;
    });
    storeBox(canvas, box);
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
    if (rasterIs8(canvas))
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
    if (rasterIs8(canvas))
        fillClosed(canvas, polygon, xs, offsetX, offsetY);
    free(xs);
    return 0;
}

int32_t rasterFillPolygons(RasterCanvas* canvas, PolyRecord* const* polygons, int32_t polygonCount)
{
    if (!polygons || polygonCount <= 0)
        return -1;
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
    if (rasterIs8(canvas)) {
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
