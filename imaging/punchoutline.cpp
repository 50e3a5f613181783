/*
 * Turns the pixels of one value in a bitmap into outline nodes in design units.
 * punchRegionOutlines copies the region's box into a buffer with a margin, optionally grows the
 * shape by a pixel, and hollows it to its rim. punchTraceAll then finds rim pixels row by row and
 * hands each start to punchTraceContour, which traces and erases that contour and converts its
 * points with punchPixelToDesign. The conversion reads the box origin, margins and scales from the
 * shared punching context, so the origin must be stored there before tracing starts.
 */
#include "imaging/punchoutline.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "imaging/contourtrace.h"
#include "imaging/punchcontext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Both corners are inclusive. A box cut to a buffer it does not touch has right below left or
// bottom below top.
struct Box {
    int32_t left, top, right, bottom;
};

// Orders the corners and cuts the box to the buffer.
Box orderedBox(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height)
{
    Box b{left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
          top < bottom ? bottom : top};
    b.left = b.left < 0 ? 0 : b.left;
    b.top = b.top < 0 ? 0 : b.top;
    b.right = b.right > width - 1 ? width - 1 : b.right;
    b.bottom = b.bottom > height - 1 ? height - 1 : b.bottom;
    return b;
}

void freeNodeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

uint8_t* rowOf(uint8_t* buffer, int32_t width, int32_t y)
{
    return buffer + static_cast<size_t>(y) * static_cast<size_t>(width);
}

} // namespace

// The half pixel aims at the pixel's centre; taking off the margin and adding the box origin leads
// from the work buffer back to the picture. With margin 4, box origin 100 and scale 0.5, column 4
// gives (4 + 0.5 - 4 + 100) * 0.5 = 50.25.
void punchPixelToDesign(int32_t x, int32_t y, PathPoint* point)
{
    if (!point)
        return;
    const PunchContext* c = punchContextState();
    float px = (static_cast<float>(x) + 0.5f - static_cast<float>(c->marginX) + c->boxLeft) * c->scaleX;
    float py = (static_cast<float>(y) + 0.5f - static_cast<float>(c->marginY) + c->boxTop) * c->scaleY;
    const float maxX = c->designWidth - 1.0f, maxY = c->designHeight - 1.0f;
    // The lower limit is applied last so that it wins: in a design 0.5 wide maxX is -0.5, and the
    // point still ends at 0.
    px = px > maxX ? maxX : px;
    px = px < 0.0f ? 0.0f : px;
    py = py > maxY ? maxY : py;
    py = py < 0.0f ? 0.0f : py;
    point->x = px;
    point->y = py;
    point->kind = 0;
    point->flags = 0;
}

// The box is in design units. With both minima at 8, a box narrower than 8 fails when it is lower
// than 16, and the same holds with the sides exchanged. A long thin box of 5 x 20 passes that
// test, but its polygon area must still reach 8 * 8 = 64.
int32_t punchContourLargeEnough(const PathPoint* points, int32_t count, int32_t left, int32_t top,
                                int32_t right, int32_t bottom)
{
    if (!points || count < 2)
        return 0;
    const PunchContext* c = punchContextState();
    const double mx = c->minContourX, my = c->minContourY;
    const double w = std::fabs(static_cast<double>(right) - left);
    const double h = std::fabs(static_cast<double>(bottom) - top);
    if ((w < mx && h < 2.0 * my) || (h < my && w < 2.0 * mx))
        return 0;
    return geomPolygonArea10(points, count) >= mx * my ? 1 : 0;
}

// Searches with memchr over whole rows and skips hits outside the columns left to right. Without a
// base, or with an empty column range, the first hit counts wherever it lies.
const uint8_t* punchFindPixel(const uint8_t* start, int32_t value, int64_t length, const uint8_t* base,
                              int32_t left, int32_t right, int32_t rowLength)
{
    if (!start)
        return nullptr;
    while (length > 0) {
        const uint8_t* hit =
            static_cast<const uint8_t*>(std::memchr(start, value & 0xFF, static_cast<size_t>(length)));
        if (!hit)
            return nullptr;
        if (!base || right < left || rowLength <= 0)
            return hit;
        // With rows of 10 and columns 2 to 5, a hit at offset 11 (column 1) restarts at 12 in the
        // same row, and one at offset 17 (column 7) restarts at 22 in the next.
        const int64_t column = (hit - base) % rowLength;
        const uint8_t* restart;
        if (column < left)
            restart = hit - column + left;
        else if (column > right)
            restart = hit - column + rowLength + left;
        else
            return hit;
        if (restart < start)
            return nullptr;
        // A restart beyond the searched range makes length zero or negative, which ends the loop
        // without a hit.
        length -= restart - start;
        start = restart;
    }
    return nullptr;
}

// Dilation gives value to pixels that have a neighbour of that value, so a single pixel grows to a
// 3 x 3 block. Erosion gives fill to pixels of the value that have a different neighbour, so that
// block shrinks back to its centre. All eight neighbours count.
int32_t punchMorphology(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                        int32_t dilate, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!buffer || width <= 0 || height <= 0)
        return 0;
    Box b = orderedBox(left, top, right, bottom, width, height);
    // The box is widened by one pixel so that dilation can grow past its edges. The outermost
    // columns of the widened box serve as neighbours and are not changed themselves.
    b = orderedBox(b.left - 1, b.top - 1, b.right + 1, b.bottom + 1, width, height);
    if (!(b.bottom - b.top > 1) || !(b.right - b.left > 1))
        return 0;
    const size_t w = static_cast<size_t>(width);
    // Decisions are read from copies of the unchanged rows. If they were read from the buffer, a
    // pixel just dilated would count as a neighbour of the next one and the value would smear
    // along the row.
    uint8_t* above = static_cast<uint8_t*>(std::calloc(w, 1));
    uint8_t* here = static_cast<uint8_t*>(std::calloc(w, 1));
    uint8_t* below = static_cast<uint8_t*>(std::calloc(w, 1));
    if (!above || !here || !below) {
        std::free(above);
        std::free(here);
        std::free(below);
        return 0;
    }
    const uint8_t v = static_cast<uint8_t>(value), f = static_cast<uint8_t>(fill);
    std::memcpy(here, rowOf(buffer, width, b.top), w);
    for (int32_t y = b.top; y <= b.bottom; ++y) {
        const bool hasAbove = y > b.top, hasBelow = y < b.bottom;
        if (hasBelow)
            std::memcpy(below, rowOf(buffer, width, y + 1), w);
        uint8_t* row = rowOf(buffer, width, y);
        for (int32_t x = b.left + 1; x <= b.right - 1; ++x) {
            // The first row of the box has no row above and the last none below; the null entry
            // leaves that side out of the neighbour test.
            const uint8_t* rows[3] = {hasAbove ? above : nullptr, here, hasBelow ? below : nullptr};
            bool anyValue = false, anyOther = false;
            for (const uint8_t* r : rows) {
                if (!r)
                    continue;
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    if (r == here && dx == 0)
                        continue;
                    (r[x + dx] == v ? anyValue : anyOther) = true;
                }
            }
            if (dilate && here[x] != v && anyValue)
                row[x] = v;
            else if (!dilate && here[x] == v && anyOther)
                row[x] = f;
        }
        // The copies move up one row, and the oldest buffer is reused for the next row below.
        uint8_t* t = above;
        above = here;
        here = below;
        below = t;
    }
    std::free(above);
    std::free(here);
    std::free(below);
    return 1;
}

// Removes the inside of a shape and keeps its rim: a 5 x 5 block loses its inner 9 pixels and
// keeps 16. With eightMode the diagonal neighbours must hold the value too, so a pixel at an
// inward corner stays on the rim. Pixels on the box's own edge are not changed.
int32_t punchHollow(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                    int32_t eightMode, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!buffer || width <= 0 || height <= 0)
        return 0;
    const Box b = orderedBox(left, top, right, bottom, width, height);
    if (!(b.bottom - b.top > 1) || !(b.right - b.left > 1))
        return 0;
    const size_t w = static_cast<size_t>(width);
    uint8_t* above = static_cast<uint8_t*>(std::malloc(w));
    uint8_t* here = static_cast<uint8_t*>(std::malloc(w));
    if (!above || !here) {
        std::free(above);
        std::free(here);
        return 0;
    }
    const uint8_t v = static_cast<uint8_t>(value), f = static_cast<uint8_t>(fill);
    // The current row and the one above need copies because they are altered as the loop goes
    // down; the row below can be read from the buffer directly.
    std::memcpy(above, rowOf(buffer, width, b.top), w);
    std::memcpy(here, rowOf(buffer, width, b.top + 1), w);
    for (int32_t y = b.top + 1; y <= b.bottom - 1; ++y) {
        const uint8_t* below = rowOf(buffer, width, y + 1); // not yet changed
        uint8_t* row = rowOf(buffer, width, y);
        for (int32_t x = b.left + 1; x <= b.right - 1; ++x) {
            if (here[x] != v)
                continue;
            bool inner = above[x] == v && below[x] == v && here[x - 1] == v && here[x + 1] == v;
            if (inner && eightMode)
                inner = above[x - 1] == v && above[x + 1] == v && below[x - 1] == v && below[x + 1] == v;
            if (inner)
                row[x] = f;
        }
        uint8_t* t = above;
        above = here;
        here = t;
        // This copy is taken before row y + 1 is changed. After the last inner row none is needed.
        if (y + 1 <= b.bottom - 1)
            std::memcpy(here, rowOf(buffer, width, y + 1), w);
    }
    std::free(above);
    std::free(here);
    return 1;
}

// Null can mean a failed trace, a lack of memory or a contour that is too small. In the last case
// the contour has already been erased from the buffer, so the caller can go on searching.
PathNode* punchTraceContour(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                            int32_t colour, int32_t x, int32_t y, int32_t eightDir)
{
    if (!buffer || width <= 0 || height <= 0)
        return nullptr;
    int32_t k = 0;
    TracePoint* simple =
        traceReduceContour(buffer, width, height, value, fill, x, y, eightDir, eightDir ? 0 : 1, &k, nullptr);
    if (!simple)
        return nullptr;
    PathPoint* points = static_cast<PathPoint*>(std::malloc(static_cast<size_t>(k) * sizeof(PathPoint)));
    if (!points) {
        std::free(simple);
        return nullptr;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < k; ++i) {
        PathPoint p;
        punchPixelToDesign(tracePointX(simple[i]), tracePointY(simple[i]), &p);
        // Clamping and small scales can bring neighbouring points together, so a point within 0.01
        // of the last kept one in both axes is dropped. The last point is not compared with the
        // first.
        if (kept > 0) {
            const PathPoint q = points[kept - 1];
            if (std::fabs(q.x - p.x) < 0.01f && std::fabs(q.y - p.y) < 0.01f && q.kind == p.kind)
                continue;
        }
        points[kept++] = p;
    }
    std::free(simple);
    PathNode* node = nodeNewFromPoints(points, kept, 1006, static_cast<int16_t>(colour));
    if (!node) {
        std::free(points);
        return nullptr;
    }
    EngRect rect;
    rectOfPoints10(&rect, points, kept);
    node->rect = rect;
    const EngRect r = node->rect;
    // The size limits apply only when eightDir is zero; otherwise small contours are kept as well.
    const int32_t large =
        eightDir ? 1 : punchContourLargeEnough(points, kept, r.left, r.top, r.right, r.bottom);
    std::free(points);
    if (!large) {
        nodeFree(node);
        return nullptr;
    }
    return node;
}

ItemList* punchTraceAll(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                        int32_t colour, int32_t eightDir, int32_t left, int32_t top, int32_t right,
                        int32_t bottom)
{
    // Equal value and fill are refused because erasing would then change nothing, and the search
    // would keep finding the same pixel.
    if (!buffer || width <= 0 || height <= 0 || static_cast<uint8_t>(value) == static_cast<uint8_t>(fill))
        return nullptr;
    const Box b = orderedBox(left, top, right, bottom, width, height);
    if (!(b.bottom - b.top > 1) || !(b.right - b.left > 1))
        return nullptr;
    const size_t w = static_cast<size_t>(width);
    // The end lies one past the box's bottom right pixel, so later columns of the last row are not
    // searched.
    const uint8_t* end = buffer + static_cast<size_t>(b.bottom) * w + static_cast<size_t>(b.right) + 1;
    const uint8_t* at = buffer + static_cast<size_t>(b.top) * w + static_cast<size_t>(b.left);
    ItemList* list = nullptr;
    while (at < end) {
        const uint8_t* hit = punchFindPixel(at, value, end - at, buffer, b.left, b.right, width);
        if (!hit)
            break;
        const size_t offset = static_cast<size_t>(hit - buffer);
        // The offset gives the start pixel: at width 100, offset 305 is column 5 of row 3.
        PathNode* node =
            punchTraceContour(buffer, width, height, value, fill, colour, static_cast<int32_t>(offset % w),
                              static_cast<int32_t>(offset / w), eightDir);
        // A traced contour is painted over, start pixel included; a pixel still holding the value
        // could not be traced (no memory) and would be found again for ever.
        if (*hit == static_cast<uint8_t>(value)) {
            nodeListFree(list, freeNodeItem);
            return nullptr;
        }
        // The search resumes at the start pixel itself, which no longer holds the value. A missing
        // node here means that the contour was rejected, and the others are still wanted.
        at = hit;
        if (!node)
            continue;
        if (!list) {
            list = nodeListNew(node);
            if (!list) {
                nodeFree(node);
                return nullptr;
            }
        } else if (!nodeListAppend(list, node)) {
            // The node did not get into the list, so it is freed separately from the list.
            nodeFree(node);
            nodeListFree(list, freeNodeItem);
            return nullptr;
        }
    }
    return list;
}

// The caller's bitmap is only read; growing, hollowing and erasing happen in the private buffer.
// Null is returned both when no contour is kept and when a step fails.
ItemList* punchRegionOutlines(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value,
                              int32_t fill, int32_t colour, int32_t dilate, int32_t left, int32_t top,
                              int32_t right, int32_t bottom)
{
    if (!bitmap || width <= 0 || height <= 0)
        return nullptr;
    const Box b = orderedBox(left, top, right, bottom, width, height);
    if (b.right < b.left || b.bottom < b.top)
        return nullptr;
    PunchContext* c = punchContextState();
    // punchPixelToDesign reads this origin during tracing, so it must match the box copied below.
    c->boxLeft = static_cast<float>(b.left);
    c->boxTop = static_cast<float>(b.top);
    const int32_t mx = c->marginX, my = c->marginY;
    // A box from column 10 to 19 with margins of 4 needs 10 + 8 = 18 columns. The margin holds
    // fill, which gives dilation room and keeps the shape off the buffer's edge, where punchHollow
    // changes nothing.
    const int32_t bw = b.right - b.left + 1 + 2 * mx, bh = b.bottom - b.top + 1 + 2 * my;
    const size_t bytes = static_cast<size_t>(bw) * static_cast<size_t>(bh);
    uint8_t* work = static_cast<uint8_t*>(std::malloc(bytes));
    if (!work)
        return nullptr;
    std::memset(work, fill & 0xFF, bytes);
    const size_t rowBytes = static_cast<size_t>(b.right - b.left + 1);
    for (int32_t y = b.top; y <= b.bottom; ++y)
        std::memcpy(work + static_cast<size_t>(y - b.top + my) * static_cast<size_t>(bw) + mx,
                    bitmap + static_cast<size_t>(y) * static_cast<size_t>(width) +
                        static_cast<size_t>(b.left),
                    rowBytes);
    if (dilate && !punchMorphology(work, bw, bh, value, fill, 1, 0, 0, bw - 1, bh - 1)) {
        std::free(work);
        return nullptr;
    }
    if (!punchHollow(work, bw, bh, value, fill, 1, 0, 0, bw - 1, bh - 1)) {
        std::free(work);
        return nullptr;
    }
    // A dilated region is traced with eightDir 0 and therefore filtered by size; an undilated one
    // is traced with 1 and keeps its small contours.
    ItemList* list = punchTraceAll(work, bw, bh, value, fill, colour, dilate ? 0 : 1, 0, 0, bw - 1, bh - 1);
    std::free(work);
    return list;
}
