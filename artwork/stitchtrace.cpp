/*
 * Finds the outlines of stitched areas by drawing the stitches into an 8-bit raster and tracing
 * the result. traceCanvasCreate makes the raster and sets the mapping from design units to pixels,
 * the drawing functions fill it with thick lines, canvasOpen removes thin parts,
 * canvasKeepBoundary hollows the areas and canvasTraceAll turns the rims into closed outline nodes
 * in design units. traceObjectRegion runs these steps for one object, optionally limited to the
 * area under a seed point. The mapping and pen width live in one shared state, so a canvas has to
 * be created before points are mapped and the pen set before drawing.
 */
#include "artwork/stitchtrace.h"

#include "artwork/artpoints.h"
#include "artwork/stitchitems.h"
#include "engine/records/contours.h"
#include "engine/records/design.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"
#include "imaging/contourtrace.h"
#include "imaging/punchcontext.h"
#include "imaging/rasterline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Temporary pixel value for the flooded region in traceRegionAt. Neither the drawn colour nor the
// background may be 255 there, or the region could not be told apart from them.
constexpr int32_t kMark = 255;
// Flag bit on stitch points: traceRegionAt sets or clears it, longestInsideStretch reads it.
constexpr uint8_t kInside = 0x20;

// Pen and mapping shared by the drawing and mapping functions. The mapping fits the canvas created
// last, so two canvases cannot be used in turn without saving and restoring it.
struct TraceState {
    // In pixels, at least 1. It decides the drawn line width and also how many steps canvasOpen
    // shrinks and grows.
    int32_t penWidth = 1;
    // Design units per pixel.
    float pixelSize = 1.0f;
    // Free pixels on each side of the drawing. They leave room for the pen's width and for the
    // neighbour tests, which do not write to the outermost columns.
    int32_t marginX = 32, marginY = 32;
    // Pixels per design unit, close to 1 / pixelSize but fitted to the whole number of pixels in
    // the canvas.
    float scaleX = 1.0f, scaleY = 1.0f;
    // The design coordinate that lands on the margin's inner corner.
    float originX = 0, originY = 0;
    // Limits for points mapped back to design units; not the size of the raster.
    float designWidth = 0, designHeight = 0;
    // Nonzero while traceStitchRegion is working; a call made in that time returns null, because
    // it would overwrite the mapping in use.
    int32_t busy = 0;
};

TraceState state;

// The raster's inclusive rectangle.
RasterRect rasterBounds(const RasterCanvas* canvas)
{
    return RasterRect{0, 0, static_cast<int32_t>(canvas->rowLength) - 1, canvas->height - 1};
}

// The rectangle cut to the raster.
RasterRect clipped(const RasterCanvas* canvas, const RasterRect* rect)
{
    RasterRect r = rasterBounds(canvas);
    // The corners may come in either order. A rectangle wholly outside the raster gives right <
    // left or bottom < top, which the callers have to expect.
    if (rect) {
        r.left = std::max(r.left, std::min(rect->left, rect->right));
        r.top = std::max(r.top, std::min(rect->top, rect->bottom));
        r.right = std::min(r.right, std::max(rect->left, rect->right));
        r.bottom = std::min(r.bottom, std::max(rect->top, rect->bottom));
    }
    return r;
}

// Twice the signed area of a traced contour, in 64 bits.
int64_t contourArea16(const TracePoint* points, int32_t count)
{
    // Products of two 16-bit coordinates reach 2^30, so a few of them would overflow 32 bits. The
    // square 0,0 10,0 10,10 0,10 sums to 200, twice its area of 100; the sign is dropped, so the
    // direction of the contour does not matter.
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        TracePoint a = points[i], b = points[(i + 1) % count];
        sum += static_cast<int64_t>(tracePointX(a)) * tracePointY(b) -
               static_cast<int64_t>(tracePointX(b)) * tracePointY(a);
    }
    return sum < 0 ? -sum : sum;
}

// The primary part decides, the secondary stands in when there is none, and -1 for neither makes
// traceObjectRegion give up. Only the low byte is used, since it becomes a pixel value.
int32_t objectColour(EngObject* object)
{
    if (object->primary)
        return object->primary->colour & 0xFF;
    if (object->secondary)
        return object->secondary->colour & 0xFF;
    return -1;
}

} // namespace

void traceSetPenWidth(int32_t pixels)
{
    state.penWidth = pixels < 1 ? 1 : pixels;
}

void traceMapPoint(float x, float y, int32_t* px, int32_t* py)
{
    *px = artPointsTruncate((static_cast<double>(x) - state.originX) * state.scaleX + 0.5) + state.marginX;
    *py = artPointsTruncate((static_cast<double>(y) - state.originY) * state.scaleY + 0.5) + state.marginY;
}

void traceUnmapPoint(int32_t px, int32_t py, PathPoint* out)
{
    // Inverse of traceMapPoint without the rounding half. With origin 100, scale 1 and margin 32,
    // x = 110.4 maps to pixel 42 and pixel 42 maps back to 110, so a round trip can shift a point
    // by about half a pixel.
    double x = (px - state.marginX) / static_cast<double>(state.scaleX) + state.originX;
    double y = (py - state.marginY) / static_cast<double>(state.scaleY) + state.originY;
    // Clamped into the design; a design narrower than one unit only keeps the point at 0 or above.
    x = std::max(0.0, x);
    y = std::max(0.0, y);
    // The largest coordinate is the size minus 1, so 199 in a design 200 wide.
    if (state.designWidth >= 1)
        x = std::min(x, state.designWidth - 1.0);
    if (state.designHeight >= 1)
        y = std::min(y, state.designHeight - 1.0);
    *out = PathPoint{static_cast<float>(x), static_cast<float>(y), 0, 0};
}

RasterCanvas* traceCanvasCreate(float designWidth, float designHeight, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, RasterRect* canvasRect)
{
    // The 2 added units give even a rectangle of zero width a usable raster, and the 64-bit
    // difference cannot overflow.
    int64_t w = std::llabs(static_cast<int64_t>(right) - left) + 2;
    int64_t h = std::llabs(static_cast<int64_t>(bottom) - top) + 2;
    if (w < 1 || h < 1)
        return nullptr;
    // For left 100 and right 300 with pixel size 1: w = 202, m = 203, width = 203 + 64 = 267, and
    // the row length is rounded up to 268.
    int64_t m = static_cast<int64_t>(w / state.pixelSize + 1);
    int64_t n = static_cast<int64_t>(h / state.pixelSize + 1);
    int64_t width = m + 2 * state.marginX, height = n + 2 * state.marginY;
    // Rows rounded up to 4 bytes; traced points hold 16-bit coordinates.
    int64_t rowLength = (width + 3) / 4 * 4;
    // Tested before the allocation; it also keeps the 16-bit casts below exact.
    if (rowLength > 32767 || height > 32767)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(calloc(static_cast<size_t>(rowLength * height), 1));
    RasterCanvas* canvas =
        block ? rasterNew(0, 0, static_cast<uint16_t>(rowLength), static_cast<uint16_t>(height), block)
              : nullptr;
    if (!canvas) {
        // Without a canvas nothing else refers to the block, so it is released here.
        free(block);
        return nullptr;
    }
    // The shared mapping changes only once the canvas exists, so a failed call leaves the previous
    // mapping in force.
    state.originX = static_cast<float>(std::min(left, right));
    state.originY = static_cast<float>(std::min(top, bottom));
    state.designWidth = designWidth;
    state.designHeight = designHeight;
    // m pixels cover w units, so the scale is slightly above 1 / pixelSize; in the example above
    // it is 203 / 202.
    state.scaleX = static_cast<float>(static_cast<double>(m) / w);
    state.scaleY = static_cast<float>(static_cast<double>(n) / h);
    // This rectangle stops at the real width and leaves out the padding columns at the end of each
    // row.
    if (canvasRect)
        *canvasRect = RasterRect{0, 0, static_cast<int32_t>(width - 1), static_cast<int32_t>(height - 1)};
    return canvas;
}

void stitchTraceCanvasFree(RasterCanvas* canvas)
{
    if (!canvas)
        return;
    // The pixel block was allocated separately from the canvas, and its address has to be fetched
    // before the canvas that holds it is gone.
    uint8_t* block = rasterGetPixels(canvas);
    rasterFree(canvas);
    free(block);
}

int32_t canvasFill(RasterCanvas* canvas, int32_t value)
{
    uint8_t* pixels = canvas ? rasterGetPixels(canvas) : nullptr;
    if (!pixels)
        return 0;
    // Uses the row length, so the padding columns are filled along with the rest.
    memset(pixels, value & 0xFF, static_cast<size_t>(canvas->rowLength) * canvas->height);
    return 1;
}

void canvasThickLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth)
{
    rasterLine(canvas, x0, y0, x1, y1);
    // The copies of the line are shifted across its main direction: sideways for a steep line, up
    // and down for a flat one. Shifting along the line would not make it thicker.
    const bool offsetInX =
        std::llabs(static_cast<int64_t>(y1) - y0) >= std::llabs(static_cast<int64_t>(x1) - x0);
    for (int32_t i = 1; i < penWidth; ++i) {
        // The copies alternate around the middle line with offsets +1, -1, +2, -2. A pen of 3
        // covers -1 to +1 and a pen of 4 covers -1 to +2.
        int32_t offset = (i - 1) / 2 + 1;
        if (i % 2 == 0)
            offset = -offset;
        if (offsetInX)
            rasterLine(canvas, x0 + offset, y0, x1 + offset, y1);
        else
            rasterLine(canvas, x0, y0 + offset, x1, y1 + offset);
    }
}

void canvasPolyline(RasterCanvas* canvas, int32_t closed, const PathPoint* points, int32_t count,
                    int32_t colour)
{
    // A single point passes this test but draws nothing, since lines are drawn only between two
    // points.
    if (!canvas || !points || count < 1)
        return;
    // The canvas gets its former drawing colour back at the end, so callers do not notice the
    // change.
    int32_t previous = rasterSetColor(canvas, colour);
    int32_t x0, y0;
    traceMapPoint(points[0].x, points[0].y, &x0, &y0);
    int32_t fx = x0, fy = y0;
    for (int32_t i = 1; i < count; ++i) {
        int32_t x1, y1;
        traceMapPoint(points[i].x, points[i].y, &x1, &y1);
        canvasThickLine(canvas, x0, y0, x1, y1, state.penWidth);
        x0 = x1;
        y0 = y1;
    }
    // The first mapped point was kept for this closing line; the loop itself draws only count - 1
    // segments.
    if (closed && count > 1)
        canvasThickLine(canvas, x0, y0, fx, fy, state.penWidth);
    rasterSetColor(canvas, previous);
}

void canvasDrawPath(RasterCanvas* canvas, Path* path, const int32_t* colour)
{
    if (!canvas || !path)
        return;
    int closed = 0, count = 0;
    PathPoint* points = pathFlatPoints(path, &closed, &count);
    if (!points)
        return;
    // Whether the line is closed is asked of the path itself. Without a colour argument each path
    // is drawn in its own attribute.
    canvasPolyline(canvas, pathIsClosed(path), points, count, colour ? *colour : path->attribute);
    free(points);
}

void canvasDrawPathList(RasterCanvas* canvas, ItemList* paths, const int32_t* colour)
{
    for (Path* p = pathListFirst(paths); p; p = pathListNext(paths))
        canvasDrawPath(canvas, p, colour);
}

void canvasDrawPart(RasterCanvas* canvas, ObjectPart* part, const int32_t* colour)
{
    if (part)
        canvasDrawPathList(canvas, part->paths, colour);
}

void canvasDrawObject(RasterCanvas* canvas, EngObject* object, const int32_t* colour)
{
    // Only the primary part is drawn here; traceDrawDesign handles both parts itself.
    if (object)
        canvasDrawPart(canvas, object->primary, colour);
}

// One step of growing (grow nonzero) or shrinking (grow 0) by a single pixel, judged by the four
// direct neighbours. Shrinking writes the background value into the pixels it removes.
int32_t canvasGrowStep(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t grow,
                       const RasterRect* rect)
{
    uint8_t* pixels = canvas ? rasterGetPixels(canvas) : nullptr;
    if (!pixels)
        return 0;
    RasterRect area = rect ? *rect : rasterBounds(canvas);
    // The rectangle is widened by one pixel so that growth can reach just past its edge, and then
    // cut to the raster.
    RasterRect widened{std::min(area.left, area.right) - 1, std::min(area.top, area.bottom) - 1,
                       std::max(area.left, area.right) + 1, std::max(area.top, area.bottom) + 1};
    RasterRect r = clipped(canvas, &widened);
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return 0;
    const size_t rowLength = canvas->rowLength;
    const uint8_t g = static_cast<uint8_t>(colour), bg = static_cast<uint8_t>(background);
    // The old values of the row above, the row itself and the row below.
    std::vector<uint8_t> above(rowLength), current(rowLength), below(rowLength);
    // The decisions read copies of the old rows, because the raster is changed in place: a pixel
    // grown a moment ago would otherwise make its neighbour grow too and the colour would run
    // across the whole row.
    memcpy(current.data(), pixels + r.top * rowLength, rowLength);
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        const bool hasAbove = y > r.top, hasBelow = y < r.bottom;
        if (hasBelow)
            memcpy(below.data(), pixels + (y + 1) * rowLength, rowLength);
        uint8_t* row = pixels + y * rowLength;
        // Columns stop short of the clipped edges, so x - 1 and x + 1 stay within the row.
        for (int32_t x = r.left + 1; x <= r.right - 2; ++x) {
            const uint8_t v = current[static_cast<size_t>(x)];
            bool left = current[static_cast<size_t>(x - 1)] == g,
                 right = current[static_cast<size_t>(x + 1)] == g;
            bool up = hasAbove && above[static_cast<size_t>(x)] == g;
            bool down = hasBelow && below[static_cast<size_t>(x)] == g;
            if (grow) {
                if (v != g && (left || right || up || down))
                    row[x] = g;
            } else if (v == g) {
                // A row outside the rectangle counts as coloured here, so a shape touching the top
                // or bottom limit is not eaten away from that side. For growing, the same missing
                // row counts as not coloured.
                bool allG = left && right && (!hasAbove || up) && (!hasBelow || down);
                if (!allG)
                    row[x] = bg;
            }
        }
        // The buffers move up one row by swapping: the old current row becomes the one above and
        // the row below becomes current. What ends in below is stale and is loaded again at the
        // next row.
        above.swap(current);
        current.swap(below);
    }
    return 1;
}

int32_t canvasOpen(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t growth,
                   const RasterRect* rect)
{
    // A pen of 3 gives 2 steps. Two shrink steps take 2 pixels off each edge, so a strip up to 4
    // pixels wide, such as a lone stitch line, disappears and cannot grow back, while denser areas
    // survive.
    const int32_t steps = state.penWidth / 2 + 1;
    // Growing and then shrinking by the same number of steps closes gaps up to about twice growth
    // wide while the outer edges return to their place. This comes before the thinning, so that
    // closely set lines have joined into one area by then.
    for (int32_t i = 0; i < growth; ++i)
        if (!canvasGrowStep(canvas, colour, background, 1, rect))
            return 0;
    for (int32_t i = 0; i < growth; ++i)
        if (!canvasGrowStep(canvas, colour, background, 0, rect))
            return 0;
    for (int32_t i = 0; i < steps; ++i)
        if (!canvasGrowStep(canvas, colour, background, 0, rect))
            return 0;
    // Brings the surviving areas back to about their former size.
    for (int32_t i = 0; i < steps; ++i)
        if (!canvasGrowStep(canvas, colour, background, 1, rect))
            return 0;
    return 1;
}

// Sets each pixel that is wholly surrounded by its own colour to the background, so that only the
// rim of an area remains. Success is reported even when the rectangle is too low to have an inner
// row.
int32_t canvasKeepBoundary(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t eightNeighbours,
                           const RasterRect* rect)
{
    uint8_t* pixels = canvas ? rasterGetPixels(canvas) : nullptr;
    if (!pixels)
        return 0;
    RasterRect r = clipped(canvas, rect);
    const size_t rowLength = canvas->rowLength;
    const uint8_t g = static_cast<uint8_t>(colour), bg = static_cast<uint8_t>(background);
    if (r.bottom - r.top < 2)
        return 1;
    std::vector<uint8_t> above(rowLength), current(rowLength), below(rowLength);
    // Old rows are kept in copies as in canvasGrowStep; a pixel already cleared would otherwise
    // make its neighbours look like rim pixels.
    memcpy(above.data(), pixels + r.top * rowLength, rowLength);
    memcpy(current.data(), pixels + (r.top + 1) * rowLength, rowLength);
    for (int32_t y = r.top + 1; y <= r.bottom - 1; ++y) {
        memcpy(below.data(), pixels + (y + 1) * rowLength, rowLength);
        uint8_t* row = pixels + y * rowLength;
        for (int32_t x = r.left + 1; x <= r.right - 2; ++x) {
            const size_t i = static_cast<size_t>(x);
            if (current[i] != g)
                continue;
            bool inside = current[i - 1] == g && current[i + 1] == g && above[i] == g && below[i] == g;
            // With the diagonals included a pixel stays if it touches the background even at a
            // corner, which leaves a rim without gaps across direct neighbours.
            if (inside && eightNeighbours)
                inside = above[i - 1] == g && above[i + 1] == g && below[i - 1] == g && below[i + 1] == g;
            if (inside)
                row[x] = bg;
        }
        above.swap(current);
        current.swap(below);
    }
    return 1;
}

int64_t canvasFindColor(int64_t from, int32_t colour, int64_t byteCount, const uint8_t* pixels,
                        int32_t firstColumn, int32_t lastColumn, int32_t rowLength)
{
    if (!pixels || rowLength < 1 || from < 0)
        return -1;
    const uint8_t g = static_cast<uint8_t>(colour);
    int64_t i = from;
    while (i < byteCount) {
        // Positions are plain byte indices. With a row length of 100 and columns 10 to 20, index
        // 205 is in column 5 and moves on to 210, while index 221 is in column 21 and moves on to
        // 310 in the next row.
        int64_t x = i % rowLength;
        if (x < firstColumn) {
            i += firstColumn - x;
            continue;
        }
        if (x > lastColumn) {
            i += rowLength - x + firstColumn;
            continue;
        }
        if (pixels[i] == g)
            return i;
        ++i;
    }
    return -1;
}

int32_t canvasHasColorNear(const uint8_t* pixels, int32_t rowLength, int32_t height, int32_t x, int32_t y,
                           int32_t colour, int32_t radius)
{
    if (!pixels || rowLength < 1 || height < 1)
        return 0;
    // A point outside the raster is judged by the nearest pixel on its border.
    x = std::clamp(x, 0, rowLength - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t g = static_cast<uint8_t>(colour);
    if (pixels[static_cast<int64_t>(y) * rowLength + x] == g)
        return 1;
    if (radius <= 0)
        return 0;
    // The search covers a square of 2 * radius + 1 pixels a side, cut at the borders; radius 2
    // looks at 5 by 5 pixels.
    for (int32_t yy = std::max(0, y - radius); yy <= std::min(height - 1, y + radius); ++yy)
        for (int32_t xx = std::max(0, x - radius); xx <= std::min(rowLength - 1, x + radius); ++xx)
            if (pixels[static_cast<int64_t>(yy) * rowLength + xx] == g)
                return 1;
    return 0;
}

PathNode* canvasTraceOne(uint8_t* pixels, int32_t rowLength, int32_t height, int32_t colour,
                         int32_t background, int32_t startX, int32_t startY)
{
    int32_t count = 0;
    TracePoint* traced = traceBoundary(pixels, rowLength, height, static_cast<int8_t>(colour),
                                       tracePoint(startX, startY), 0, &count);
    if (!traced)
        return nullptr;
    // The contour is painted over before any test can reject it, so the scan in canvasTraceAll
    // does not find the same rim again, whether it is kept or not.
    tracePaint(pixels, rowLength, height, background, traced, count);
    int32_t cleanCount = 0, mergedCount = 0, greedyCount = 0, longestCount = 0;
    TracePoint* clean = traceCleanContour(traced, count, &cleanCount);
    free(traced);
    TracePoint* merged = clean ? traceMergeRuns(clean, cleanCount, &mergedCount) : nullptr;
    free(clean);
    if (!merged)
        return nullptr;
    // The smallest contour kept grows with the raster: row length x 40 x height / 1728000 pixels.
    const int64_t least = static_cast<int64_t>(rowLength) * 40 * height / 1728000;
    // The contour area is doubled, hence the halving. A raster of 400 by 300 gives 4800000 /
    // 1728000 = 2 in whole numbers; below 43200 pixels the bound is 0 and nothing is dropped by
    // size.
    if (contourArea16(merged, mergedCount) / 2 < least) {
        free(merged);
        return nullptr;
    }
    // The tolerances are in pixels here, unlike sideSmooth, which runs the same two passes on
    // tenths of a unit.
    TracePoint* greedy = traceSimplifyGreedy(merged, mergedCount, 0.75, &greedyCount);
    free(merged);
    TracePoint* longest = greedy ? traceSimplifyLongest(greedy, greedyCount, 1.44, &longestCount) : nullptr;
    free(greedy);
    // Two points or fewer enclose no area.
    if (!longest || longestCount <= 2) {
        free(longest);
        return nullptr;
    }
    std::vector<PathPoint> points;
    for (int32_t i = 0; i < longestCount; ++i) {
        PathPoint p;
        traceUnmapPoint(tracePointX(longest[i]), tracePointY(longest[i]), &p);
        // Pixels beyond the design are all clamped to its edge, so different pixels can become the
        // same point; repeats of the previous point are skipped.
        if (!points.empty() && std::fabs(points.back().x - p.x) < 0.01f &&
            std::fabs(points.back().y - p.y) < 0.01f && points.back().kind == p.kind)
            continue;
        points.push_back(p);
    }
    free(longest);
    PathNode* node =
        nodeNewFromPoints(points.data(), static_cast<int>(points.size()), 1006, static_cast<int16_t>(colour));
    if (node)
        nodeRefreshRect(node);
    return node;
}

ItemList* canvasTraceAll(RasterCanvas* canvas, int32_t colour, int32_t background, const RasterRect* rect)
{
    uint8_t* pixels = canvas ? rasterGetPixels(canvas) : nullptr;
    // With equal values a painted contour would still look like a find, so the scan needs them to
    // differ. The scan uses up the raster: traced contours are gone from it afterwards.
    if (!pixels || colour == background)
        return nullptr;
    RasterRect r = clipped(canvas, rect);
    const int32_t rowLength = static_cast<int32_t>(canvas->rowLength), height = canvas->height;
    // One past the last row of the rectangle, as canvasFindColor stops before this index.
    const int64_t end = static_cast<int64_t>(r.bottom + 1) * rowLength;
    ItemList* kept = nullptr;
    double largest = 0;
    int64_t at = static_cast<int64_t>(r.top) * rowLength;
    for (;;) {
        at = canvasFindColor(at, colour, end, pixels, r.left, r.right, rowLength);
        if (at < 0)
            break;
        PathNode* node =
            canvasTraceOne(pixels, rowLength, height, colour, background,
                           static_cast<int32_t>(at % rowLength), static_cast<int32_t>(at / rowLength));
        // The start pixel is painted by the trace; an untraceable one is skipped.
        ++at;
        if (!node)
            continue;
        double area = nodeArea(node);
        largest = std::max(largest, area);
        // An outline is kept if it has at least a thousandth of the largest area found so far, or
        // at least 800. With a largest area of 50000 the bound is 50. The comparison looks back
        // only: a small outline kept early stays when a larger one turns up later.
        if (!((largest > 0 && area / largest >= 0.001) || area >= 800)) {
            nodeFree(node);
            continue;
        }
        // The list is made with the first kept outline, so null also means that nothing was found.
        if (!kept) {
            kept = nodeListNew(node);
            if (!kept) {
                nodeFree(node);
                return nullptr;
            }
        } else if (!nodeListAppend(kept, node)) {
            nodeFree(node);
            nodeListFree(kept, stitchFreeNodeItem);
            return nullptr;
        }
    }
    return kept;
}

ItemList* traceRegionAt(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t growth,
                        const RasterRect* rect, const int32_t* seedX, const int32_t* seedY, int32_t* found,
                        PathPoint* points, int32_t count)
{
    if (found)
        *found = 0;
    // This also catches a null canvas, as the first step inside fails on it.
    if (!canvasOpen(canvas, colour, background, growth, rect))
        return nullptr;
    uint8_t* pixels = rasterGetPixels(canvas);
    const int32_t rowLength = static_cast<int32_t>(canvas->rowLength), height = canvas->height;
    const size_t size = static_cast<size_t>(rowLength) * height;
    const uint8_t g = static_cast<uint8_t>(colour), bg = static_cast<uint8_t>(background);
    int32_t others = 0;
    if (seedX && seedY) {
        // A seed beyond the raster is taken at its nearest pixel.
        int32_t x = std::clamp(*seedX, 0, rowLength - 1), y = std::clamp(*seedY, 0, height - 1);
        // The seed is tested after the thinning, so one that sits on a lone stitch line finds
        // nothing.
        if (pixels[static_cast<size_t>(y) * rowLength + x] != g)
            return nullptr;
        // Flooding gives the seed's connected region a value of its own. The loop after it turns
        // every other coloured pixel into background and the region back into the colour, noting
        // in others whether there was more than this region.
        if (!punchFloodRegion(pixels, rowLength, height, x, y, kMark, nullptr))
            return nullptr;
        for (size_t i = 0; i < size; ++i) {
            if (pixels[i] == g) {
                pixels[i] = bg;
                others = 1;
            } else if (pixels[i] == kMark) {
                pixels[i] = g;
            }
        }
        // If the seed's region was the only one, the points are not marked at all. The search
        // radius of 2 pixels accepts points on the edge of the region that rounding or thinning
        // has left just outside.
        if (others && points) {
            for (int32_t i = 0; i < count; ++i) {
                int32_t px, py;
                traceMapPoint(points[i].x, points[i].y, &px, &py);
                if (canvasHasColorNear(pixels, rowLength, height, px, py, colour, 2))
                    points[i].flags |= kInside;
                else
                    points[i].flags = static_cast<uint8_t>(points[i].flags & ~kInside);
            }
        }
    }
    if (found)
        *found = others;
    // This has to follow the marking of the points: once the region is hollow, points deep inside
    // it would find no colour within 2 pixels.
    canvasKeepBoundary(canvas, colour, background, 1, rect);
    return canvasTraceAll(canvas, colour, background, rect);
}

namespace
{

// The longest stretch of consecutive inside points (by the sum of its segment lengths; the first of
// equal ones; a single point never), as a stitch path.
Path* longestInsideStretch(const PathPoint* points, int32_t count, int16_t colour)
{
    int32_t bestStart = -1, bestEnd = -1;
    double bestLength = 0;
    int32_t start = -1;
    double length = 0;
    // The loop runs one step past the last point, which counts as outside and so closes a stretch
    // that reaches the end.
    for (int32_t i = 0; i <= count; ++i) {
        bool inside = i < count && (points[i].flags & kInside);
        if (inside) {
            if (start < 0) {
                start = i;
                length = 0;
            } else {
                // Only segments between two inside points are added; the steps into and out of the
                // region do not count.
                length += std::hypot(static_cast<double>(points[i].x) - points[i - 1].x,
                                     static_cast<double>(points[i].y) - points[i - 1].y);
            }
            continue;
        }
        if (start >= 0 && length > bestLength) {
            bestLength = length;
            bestStart = start;
            bestEnd = i - 1;
        }
        start = -1;
    }
    if (bestStart < 0)
        return nullptr;
    // Works on a copy, so the marks on the input points stay.
    std::vector<PathPoint> stretch(points + bestStart, points + bestEnd + 1);
    for (PathPoint& p : stretch)
        p.kind = p.flags = 0;
    return pathFromPoints(stretch.data(), static_cast<int32_t>(stretch.size()), 1004, colour);
}

} // namespace

ItemList* traceObjectRegion(DesignRecord* design, EngObject* object, const PathPoint* seed, int32_t penPixels,
                            int32_t* found, Path** runPath)
{
    if (runPath)
        *runPath = nullptr;
    if (found)
        *found = 0;
    EngRect bounds;
    const int32_t colour = object ? objectColour(object) : -1;
    if (!design || !object || colour < 0 || !objBounds(object, &bounds))
        return nullptr;
    // Raster values: the colour and the next one, away from the temporary mark 255.
    const int32_t drawn = colour <= 253 ? colour : 0;
    // Colour 12 is drawn as 12 on 13; colours 254 and 255 are drawn as 0 on 1, so neither value
    // reaches 255.
    const int32_t background = drawn + 1;
    RasterRect canvasRect;
    RasterCanvas* canvas = traceCanvasCreate(design->width, design->height, bounds.left, bounds.top,
                                             bounds.right, bounds.bottom, &canvasRect);
    if (!canvas)
        return nullptr;
    // The new canvas is all zeros, which may be the drawn value itself, so it has to be filled
    // before anything is drawn.
    canvasFill(canvas, background);
    // Must come before drawing and before the region is traced, since canvasOpen derives its steps
    // from the same width.
    traceSetPenWidth(penPixels);
    canvasDrawObject(canvas, object, &drawn);

    ItemList* nodes = nullptr;
    int32_t others = 0;
    if (seed) {
        // The joined path is needed only to find the run inside the region, so it is made only
        // when the caller asks for that run. It is freed again below.
        Path* joined = runPath && object->primary ? pathListJoin(object->primary->paths) : nullptr;
        if (joined)
            for (int32_t i = 0; i < joined->count; ++i)
                joined->points[i].kind = joined->points[i].flags = 0;
        int32_t px, py;
        // Uses the mapping that traceCanvasCreate has just set for this object.
        traceMapPoint(seed->x, seed->y, &px, &py);
        nodes = traceRegionAt(canvas, drawn, background, 0, &canvasRect, &px, &py, &others,
                              joined ? joined->points : nullptr, joined ? joined->count : 0);
        // A run is returned only when the object has other regions as well; if the seed's region
        // is all there is, runPath stays null.
        if (nodes && others && joined && joined->count > 0)
            *runPath = longestInsideStretch(joined->points, joined->count, static_cast<int16_t>(colour));
        pathFree(joined);
    } else {
        nodes =
            traceRegionAt(canvas, drawn, background, 0, &canvasRect, nullptr, nullptr, nullptr, nullptr, 0);
    }
    stitchTraceCanvasFree(canvas);
    // The outlines carry the object's own colour even when the raster used other values.
    for (PathNode* n = static_cast<PathNode*>(listFirst(nodes, nullptr)); n;
         n = static_cast<PathNode*>(listNext(nodes, nullptr)))
        n->path->attribute = static_cast<int16_t>(colour);
    if (found)
        *found = others;
    return nodes;
}

ItemList* traceStitchRegion(DesignRecord* design, EngObject* object, float penWidth, const PathPoint* seed,
                            EngRect* rect, int32_t* found, Path** runPath)
{
    if (runPath)
        *runPath = nullptr;
    if (state.busy || !design || !object || !(penWidth >= 0.01f))
        return nullptr;
    state.busy = 1;
    // 3.2 pixels per unit of pen width, so a width of 1.0 gives 3 pixels and 2.5 gives 8. The
    // clamp to 1..100 is done on the double, before the cast, so a huge width cannot overflow.
    double pixels = roundHalfAway(penWidth * 8.0 / 2.5);
    int32_t penPixels = static_cast<int32_t>(std::clamp(pixels, 1.0, 100.0));
    int32_t others = 0;
    Path* run = nullptr;
    ItemList* nodes = traceObjectRegion(design, object, seed, penPixels, &others, runPath ? &run : nullptr);
    // Cleared right after the call and ahead of every return below, so a failure does not block
    // later calls.
    state.busy = 0;
    EngRect bounds;
    if (!nodes || !nodeListBoundsRefresh(nodes, nullptr, &bounds)) {
        nodeListFree(nodes, stitchFreeNodeItem);
        pathFree(run);
        return nullptr;
    }
    // The rectangle and found are written only when outlines exist; after a null return they are
    // unchanged.
    if (rect)
        *rect = bounds;
    if (found)
        *found = others;
    if (runPath)
        *runPath = run;
    return nodes;
}

void traceDrawDesign(RasterCanvas* canvas, DesignRecord* design, int32_t marginX, int32_t marginY,
                     float scaleX, float scaleY)
{
    if (!canvas || !design)
        return;
    // The whole state is saved and put back at the end, so that drawing a design does not disturb
    // the mapping of a canvas in use. Any return added in between has to restore it as well.
    const TraceState saved = state;
    state.penWidth = 1;
    state.designWidth = design->width;
    state.designHeight = design->height;
    // Origin 0 means the given margins and scales apply to design coordinates directly.
    state.originX = state.originY = 0;
    state.marginX = marginX;
    state.marginY = marginY;
    state.scaleX = scaleX;
    state.scaleY = scaleY;
    ItemList* objects = design->objects;
    std::vector<EngObject*> drawn;
    for (EngObject* o = static_cast<EngObject*>(listFirst(objects, nullptr)); o;
         o = static_cast<EngObject*>(listNext(objects, nullptr)))
        drawn.push_back(o);
    for (EngObject* o : drawn) {
        EngRect bounds;
        if (!objBounds(o, &bounds))
            continue;
        // The primary part is drawn after the secondary and covers it where they overlap. The null
        // colour lets each path use its own attribute.
        canvasDrawPart(canvas, o->secondary, nullptr);
        canvasDrawPart(canvas, o->primary, nullptr);
    }
    state = saved;
}

int32_t traceAllObjects(DesignRecord* design)
{
    if (!design)
        return 0;
    ItemList* outlines = design->outlines;
    // A design without an outline list gets an empty one, which stays in the design even if no
    // object yields an outline.
    if (!outlines && !(outlines = nodeListNew(nullptr)))
        return 0;
    design->outlines = outlines;
    std::vector<EngObject*> objects;
    ItemList* list = design->objects;
    for (EngObject* o = static_cast<EngObject*>(listFirst(list, nullptr)); o;
         o = static_cast<EngObject*>(listNext(list, nullptr)))
        objects.push_back(o);
    for (EngObject* o : objects) {
        int32_t found = 0;
        // No seed, so every region of the object is outlined, drawn with a pen of 3 pixels.
        ItemList* nodes = traceObjectRegion(design, o, nullptr, 3, &found, nullptr);
        std::vector<PathNode*> made;
        for (PathNode* n = static_cast<PathNode*>(listFirst(nodes, nullptr)); n;
             n = static_cast<PathNode*>(listNext(nodes, nullptr)))
            made.push_back(n);
        // Only the list goes; the nodes are held in made and pass to the design one by one.
        listDestroy(nodes, nullptr);
        for (size_t i = 0; i < made.size(); ++i) {
            if (!nodeListAppend(outlines, made[i])) {
                // The nodes before i already belong to the design, so only those from i on are
                // freed.
                for (size_t j = i; j < made.size(); ++j)
                    nodeFree(made[j]);
                return 0;
            }
        }
    }
    return 1;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundHalfAway(double x)
{
    return std::round(x);
}
