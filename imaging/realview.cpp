// Realistic thread rendering into a DIB canvas.
#include "imaging/realview.h"

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "imaging/palette.h"
#include "imaging/rasterblit.h"
#include "imaging/rastercore.h"
#include "imaging/rasterline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

DibCanvas* gCanvas = nullptr;
uint8_t* gPalette = nullptr;
ItemList* gPaths = nullptr;
CanvasMapping gMapping = {0, 0, 0, 0, 1.0f, 1.0f};
// Ramp slot (0..15) that draws each of the 32 thread slots.
int32_t gRampOf[kRealViewColors];

constexpr int32_t kFirstRamp = 20;  // palette entry of the background ramp's shade 0
constexpr int32_t kBlackFrom = 236; // black from here (the ramps of slot 15 overwrite 236..240)
constexpr int32_t kShortStitch = 10;

// Object kinds whose stitches are not rendered.
constexpr int32_t kSkippedKindA = 2054;
constexpr int32_t kSkippedKindB = 2082;

// Shade tables (shades 0..12).
const int32_t kShort[5] = {1, 3, 7, 9, 12};
const int32_t kRampDown[5] = {8, 9, 10, 11, 12}; // E0, V0, W1
const int32_t kRampUp[5] = {0, 1, 4, 8, 12};     // E1, V1, W0
const int32_t kMiddle[10][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2},
    {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, {0, 0, 1, 1, 2, 3, 3, 4, 5, 5},
    {0, 1, 1, 2, 3, 3, 4, 5, 5, 6}, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 4, 5, 6, 7, 8},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
};
const int32_t kTexture[2][13] = {{1, 3, 7, 10, 12, 12, 12, 12, 12, 12, 10, 7, 3},
                                 {1, 3, 6, 10, 10, 10, 10, 10, 10, 10, 10, 6, 3}};

// Shade twist offsets (first neighbour, centre, second neighbour) in units of the step, by phase.
const int32_t kTwist[5][3] = {{0, 1, 2}, {1, 2, 1}, {2, 1, 0}, {1, 0, 1}, {0, 0, 0}};

// Where the neighbours of a plotted pixel lie, relative to it: first, then second.
struct Layout {
    int32_t dx1, dy1, dx2, dy2;
    bool neighboursTakeCentre; // a level flat stitch: the neighbours get the centre's index
};

const Layout kSideBySide = {-1, 0, 1, 0, false}; // steep stitches: left and right
const Layout kAboveBelow = {0, -1, 0, 1, false}; // flat stitches: above and below

void shadeColor(uint8_t* out, const uint8_t* rgb, int32_t shade)
{
    int32_t d = shade < 12 ? 2 * shade : 40;
    for (int c = 0; c < 3; c++)
        out[c] = uint8_t(std::max((rgb[c] >> 2) - d, 0) * 4);
}

void putInside(int32_t x, int32_t y, int32_t index)
{
    if (x >= 0 && y >= 0 && x < gCanvas->width && y < gCanvas->height)
        rasterPutPixel(gCanvas->canvas, x, y, index);
}

// Plots one pixel of value v = base + shade at its twist phase (the neighbours unless centreOnly).
void plot(int32_t x, int32_t y, int32_t v, const Layout& layout, int32_t phase, bool centreOnly)
{
    int32_t r = (v - 1) % 13;
    int32_t t = r < 8 ? 2 : r < 10 ? 1 : 0;
    const int32_t* twist = kTwist[phase];
    int32_t centre = v + kFirstRamp + twist[1] * t;
    if (!centreOnly) {
        int32_t first = layout.neighboursTakeCentre ? centre : v + kFirstRamp + twist[0] * t;
        int32_t second = layout.neighboursTakeCentre ? centre : v + kFirstRamp + twist[2] * t;
        putInside(x + layout.dx2, y + layout.dy2, second);
        putInside(x + layout.dx1, y + layout.dy1, first);
    }
    putInside(x, y, centre);
}

// Shade of position j (0..n) along a short stitch; the second-last of a diagonal takes S[3].
int32_t shortShade(int32_t j, int32_t n, bool diagonal)
{
    if (diagonal && j == n - 1)
        return kShort[3];
    return kShort[std::abs(4 - 8 * j / n)];
}

// Shade of position j along a long flat or diagonal stitch.
int32_t flatLongShade(int32_t j, int32_t n)
{
    if (j <= 3)
        return kRampDown[4 - j];
    if (j >= n - 4)
        return j == n ? kRampDown[4] : kRampUp[j - (n - 4)];
    return 9 - 9 * (j - 4) / (n - 8);
}

// Shade of row j along a long steep stitch, d the direction, x the row's pixel.
int32_t steepLongShade(int32_t j, int32_t n, int32_t d, int32_t x, int32_t x0, int32_t x1)
{
    const int32_t* start = d ? kRampUp : kRampDown;
    const int32_t* end = d ? kRampDown : kRampUp;
    if (j == 0)
        return start[4];
    if (j <= 2)
        return start[3];
    if (j == 3)
        return start[2];
    if (j >= n - 4)
        return end[j - (n - 4)];
    int32_t slant = std::min(std::abs(x1 - x0), 9);
    int32_t column = 0;
    if (x0 < x1)
        column = int32_t(9 - int64_t(x - x0) * 9 / (x1 - x0));
    else if (x0 > x1)
        column = int32_t(int64_t(x0 - x) * 9 / (x0 - x1));
    return kMiddle[slant][std::min(std::max(column, 0), 9)];
}

// The ramp slot base of a thread slot's base: slots 16..31 borrow the ramp of their nearest slot.
int32_t rampBase(int32_t base)
{
    if (base % kRealViewShades == 0) {
        int32_t slot = base / kRealViewShades - 1;
        if (slot >= kRealViewRamps && slot < kRealViewColors)
            return kRealViewShades * (gRampOf[slot] + 1);
    }
    return base;
}

// The ramp of every thread slot: its own for slots 0..15, the nearest of those for 16..31.
void chooseRamps(const uint8_t* threads)
{
    for (int32_t s = 0; s < kRealViewColors; s++)
        gRampOf[s] = s < kRealViewRamps ? s
                                        : palNearestColor(threads, kRealViewRamps, threads[3 * s],
                                                          threads[3 * s + 1], threads[3 * s + 2]);
}

void paintBackground()
{
    DibCanvas* c = gCanvas;
    int32_t rows = std::min(c->height, 8);
    for (int32_t row = 0; row < rows; row++) {
        int64_t p = int64_t(1024) * row;
        for (int32_t x = 0; x < c->width; x++, p++)
            plot(x, row, kTexture[row & 1][p % 13], kAboveBelow, 0, true);
    }
    int32_t y = 8;
    for (int32_t i = 0; i < (c->height - 8) / 8; i++, y += 8)
        rasterBlit(c->canvas, 0, y, c->canvas, 0, 0, c->width, 8);
    if (y < c->height && c->height > 8)
        rasterBlit(c->canvas, 0, y, c->canvas, 0, 0, c->width, c->height - y);
}

int passesKind(void* item)
{
    const EngObject* object = static_cast<const EngObject*>(item);
    if (!object)
        return 0;
    const ObjectPart* primary = object->primary;
    int32_t kind = primary ? primary->type : 0;
    return kind != kSkippedKindA && kind != kSkippedKindB;
}

void drawList()
{
    for (void* item : itemListPassing(gPaths, nullptr)) {
        const Path* path = static_cast<const Path*>(item);
        if (!path->points || path->count <= 0)
            continue;
        int32_t base = kRealViewShades * (int32_t(path->attribute) + 1);
        bool havePrevious = false;
        float px = 0, py = 0;
        for (int32_t i = 0; i < path->count; i++) {
            PathPoint point = path->points[i];
            if (point.kind != 0 && point.kind != ')')
                continue;
            float x = point.x, y = point.y;
            mapToDevice(&gMapping, &x, &y);
            if (havePrevious)
                realViewDrawStitch(rasterClamp32(int64_t(px)), rasterClamp32(int64_t(py)),
                                   rasterClamp32(int64_t(x)), rasterClamp32(int64_t(y)), base);
            px = x, py = y;
            havePrevious = true;
        }
    }
}

} // namespace

void realViewLiftColor(uint8_t* rgb)
{
    int32_t c[3] = {rgb[0], rgb[1], rgb[2]};
    auto lift = [&](int32_t low, int32_t a, int32_t b) {
        int32_t m = c[b] < c[a] ? c[a] : c[b];
        int32_t add = m < 166 ? 90 - c[low] : 255 - m;
        for (int32_t& v : c)
            v = std::min(v + add, 255);
    };
    if (c[0] < 90)
        lift(0, 1, 2);
    if (c[1] < 90) {
        lift(1, 0, 2);
        if (c[2] < 90)
            lift(2, 0, 1);
    }
    for (int i = 0; i < 3; i++)
        rgb[i] = uint8_t(c[i]);
}

int32_t realViewBegin(DibCanvas* canvas, uint8_t* palette, int32_t keepColors, const uint8_t* colors)
{
    if (!canvas || !palette || !colors || !rasterIsValid(canvas->canvas))
        return 0;
    // The colours may live in the palette buffer itself: take them before anything is written.
    uint8_t threads[3 * kRealViewColors];
    memcpy(threads, colors, sizeof threads);
    gCanvas = canvas;
    gPalette = palette;
    memset(palette + 3 * kBlackFrom, 0, size_t(3 * (256 - kBlackFrom)));
    dibCanvasClear(canvas, nullptr, 255);
    static const uint8_t white[3] = {255, 255, 255};
    for (int32_t i = 0; i < kRealViewShades; i++)
        shadeColor(palette + 3 * (kFirstRamp + i), white, i);
    paintBackground();
    if (!keepColors)
        for (int32_t s = 0; s < kRealViewColors; s++)
            realViewLiftColor(threads + 3 * s);
    for (int32_t s = 0; s < kRealViewRamps; s++)
        for (int32_t i = 0; i < kRealViewShades; i++)
            shadeColor(palette + 3 * (kFirstRamp + kRealViewShades * (s + 1) + i), threads + 3 * s, i);
    chooseRamps(threads);
    return 1;
}

int32_t realViewResume(DibCanvas* canvas, const uint8_t* colors)
{
    if (!canvas || !colors || !rasterIsValid(canvas->canvas))
        return 0;
    gCanvas = canvas;
    chooseRamps(colors);
    return 1;
}

void realViewDrawStitch(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t base)
{
    if (!gCanvas || !rasterIsValid(gCanvas->canvas))
        return;
    const DibRect& b = gCanvas->bounds;
    if (rasterClipLine(b.left, b.top, b.right, b.bottom, &x0, &y0, &x1, &y1, nullptr) != 0)
        return;
    if (x0 == x1 && y0 == y1)
        return;
    base = rampBase(base);
    int32_t ax = std::abs(x1 - x0), ay = std::abs(y1 - y0);
    int32_t k = 0;
    if (ax < ay) {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        int32_t n = y1 - y0;
        int32_t d = x1 <= x0 ? 1 : 0;
        for (int32_t j = 0; j <= n; j++, k++) {
            int32_t x = int32_t(x0 + int64_t(x1 - x0) * j / n);
            int32_t shade = n <= kShortStitch ? (j == 0 || j == n ? kShort[4] : shortShade(j, n, false))
                                              : steepLongShade(j, n, d, x, x0, x1);
            bool end = j == 0 || j == n;
            plot(x, y0 + j, base + shade, kSideBySide, k % 5, end);
        }
        return;
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    int32_t n = x1 - x0;
    bool diagonal = ax == ay;
    Layout layout = kAboveBelow;
    if (diagonal)
        layout = y0 < y1 ? Layout{1, -1, -1, 1, false} : Layout{-1, -1, 1, 1, false};
    else if (y0 == y1)
        layout.neighboursTakeCentre = true;
    for (int32_t j = 0; j <= n; j++, k++) {
        int32_t y = int32_t(y0 + int64_t(y1 - y0) * j / n);
        bool end = j == 0 || j == n;
        int32_t shade =
            n <= kShortStitch ? (end ? kShort[4] : shortShade(j, n, diagonal)) : flatLongShade(j, n);
        plot(x0 + j, y, base + shade, layout, k % 5, end);
    }
}

void realViewClear()
{
    if (gPaths)
        listDestroy(gPaths, nullptr);
    gPaths = nullptr;
    // The rendering is over: later stitches have no target until the next realViewBegin, so a
    // canvas freed after this call is never drawn into.
    gCanvas = nullptr;
    gPalette = nullptr;
}

int32_t realViewAppendPath(Path* path)
{
    if (!path)
        return 0;
    if (!gPaths) {
        gPaths = listNew(nullptr);
        if (!gPaths)
            return 0;
    }
    return listAppend(gPaths, path) ? 1 : 0;
}

void realViewSetMapping(const CanvasMapping* mapping)
{
    if (mapping)
        gMapping = *mapping;
}

int32_t realViewRender(DesignRecord* design, DibCanvas* canvas, uint8_t* palette, int32_t keepColors,
                       const uint8_t* colors)
{
    if (!design)
        return 0;
    ItemList* paths = objListStitchPaths(design->objects, passesKind, 1, 1);
    for (void* item : itemListPassing(paths, nullptr))
        if (!realViewAppendPath(static_cast<Path*>(item)))
            break;
    if (paths)
        listDestroy(paths, nullptr);
    int32_t result = realViewBegin(canvas, palette, keepColors, colors);
    if (result)
        drawList();
    realViewClear();
    return result;
}
