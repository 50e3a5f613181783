/*
 * Turns a palette picture into grey levels and selected outlines into a per-pixel region mask, the
 * two inputs from which contourSampleWindow averages one level per window. For the levels,
 * contourLevelTable runs contourGreyTables and may invert the result, after which
 * contourRequantize can squeeze it; the value 255 means "not sampled" throughout, so real levels
 * are capped at 254. For the mask, contourEntryMask allocates, contourMaskPhase brackets the
 * progress, and contourBuildRegionMask paints scaled copies of the outlines, first cut by
 * contourSplitOutline when a split is asked for.
 */
#include "engine/areas/contoursample.h"

#include "engine/areas/fillregion.h"
#include "engine/areas/fillscan.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/polyline.h"
#include "engine/records/contours.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Most pieces one outline may be cut into.
constexpr int32_t kMaxPieces = 500;

// Gives nodeFree the void* signature that nodeListFree takes for its per-item callback.
void freeNodeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// Needs size >= 1, since a size of 0 would give -1. With size 10, -3 becomes 0 and 10 becomes 9.
int32_t clampIndex(int32_t v, int32_t size)
{
    return v < 0 ? 0 : (v >= size ? size - 1 : v);
}

// A component of 0 would invert to 255, the mark for transparent entries, so it is held at 254.
uint8_t invertedComponent(uint8_t c)
{
    const int32_t v = 255 - c;
    return static_cast<uint8_t>(v >= 255 ? 254 : v);
}

// The pieces of one outline copy, appended to *result; the piece number runs on across calls.
void splitOne(PathNode* copy, float angle, ItemList** result, int32_t* pieceNumber)
{
    // The rectangle is read before the turn, so cx, cy stays the one pivot for turning the outline
    // and later turning its pieces back.
    const EngRect r = copy->rect;
    const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
    PointF corners[2] = {{static_cast<float>(r.left), static_cast<float>(r.top)},
                         {static_cast<float>(r.right), static_cast<float>(r.bottom)}};
    const bool turned = std::fabs(angle) > 0.01f;
    if (turned) {
        nodeRotate(copy, cx, cy, angle);
        geomRotatePoints(corners, 2, cx, cy, angle);
    }
    // On success the list holds the copy and nodeListFree releases both; on failure the copy is
    // still loose and must be freed here. Either way splitOne consumes it.
    ItemList* single = nodeListNew(copy);
    if (!single) {
        nodeFree(copy);
        return;
    }
    PointF* raw = nullptr;
    ContourRecord* rawRefs = nullptr;
    int rawCount = 0, rawPoints = 0;
    PointF* pts = nullptr;
    ContourRecord* refs = nullptr;
    int32_t nc = 0, np = 0;
    const int made = nodeListToContours(single, &raw, &rawRefs, &rawCount, &rawPoints);
    nodeListFree(single, freeNodeItem);
    if (made)
        fillCleanContours(raw, rawRefs, rawCount, 0, &pts, &refs, &nc, &np);
    std::free(raw);
    std::free(rawRefs);
    // When the conversion failed, pts and refs are still null, so every later stage is skipped and
    // control runs straight to the frees at the end.
    bool usable = pts && refs && nc > 0;
    for (int32_t c = 0; usable && c < nc; ++c) {
        // One contour that is too flat rejects the whole outline, not just itself. A contour
        // without points keeps zero bounds and so fails the same test.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (refs[c].count > 0)
            fillBounds(refs[c].count, pts + refs[c].start, &x0, &y0, &x1, &y1);
        usable = x1 - x0 > 0.002f && y1 - y0 > 0.002f;
    }
    int32_t pieceCount = 0;
    PieceRecord* pieces = nullptr;
    PointF* piecePoints = nullptr;
    PieceLink* links = nullptr;
    if (usable) {
        fillSeparateRows(nc, refs, pts);
        // The corners were turned together with the outline, so they are in the same frame as pts.
        // A negative total or more than kMaxPieces pieces drops the outline whole.
        const int32_t total = fillDecompose(nc, refs, pts, &pieceCount, &pieces, &piecePoints, &links,
                                            &corners[0], &corners[1]);
        usable = total >= 0 && pieceCount <= kMaxPieces;
    }
    for (int32_t p = 0; usable && p < pieceCount; ++p) {
        // The number is taken before the node exists, so a node that cannot be made leaves a gap
        // in the numbering instead of shifting later pieces.
        const int16_t number = static_cast<int16_t>((*pieceNumber)++);
        PathNode* node = nodeNewFromPointsF(piecePoints + pieces[p].first, pieces[p].count, 1006, number);
        if (!node)
            continue;
        // The cut was made in the turned frame; the opposite angle about the same pivot puts the
        // piece back where the outline lies.
        if (turned)
            nodeRotate(node, cx, cy, -angle);
        // The list is created by the first piece that succeeds, from whichever outline. A node
        // that no list accepted has no other owner and is freed on the spot.
        if (!*result) {
            *result = nodeListNew(node);
            if (!*result)
                nodeFree(node);
        } else if (!nodeListAppend(*result, node)) {
            nodeFree(node);
        }
    }
    std::free(pieces);
    std::free(piecePoints);
    std::free(links);
    std::free(pts);
    std::free(refs);
}

// Toggles the pixels of one outline (in pixel units) between 0 and its region index. 0 on cancel.
int32_t paintOutline(const PathPoint* points, int32_t count, const EngRect& r, uint8_t* mask, int32_t width,
                     int32_t height, uint8_t region, double share, double base, double* last,
                     ProgressAdvanceFn progress)
{
    // Counts rows inclusively: top 10 and bottom 19 give 10. It uses the unclipped rectangle, so
    // rows outside the mask still count in the fraction.
    const double span = std::fabs(static_cast<double>(r.bottom) - r.top + 1.0);
    // Clipping to the mask keeps the writes below in bounds; a rectangle wholly outside gives an
    // empty loop and still returns 1.
    const int32_t y0 = r.top < 0 ? 0 : r.top;
    const int32_t y1 = r.bottom >= height ? height - 1 : r.bottom;
    const int32_t x0 = r.left < 0 ? 0 : r.left;
    const int32_t x1 = r.right >= width ? width - 1 : r.right;
    for (int32_t y = y0; y <= y1; ++y) {
        // With base 0.5, share 0.5, top 10 and span 10, row 15 gives 0.5 + 0.5 * 0.5 = 0.75. last
        // is shared by all outlines of a mask, so the 0.02 spacing holds across them.
        const double p = base + (static_cast<double>(y) - r.top) / span * share;
        if (p > *last + 0.02) {
            *last = p;
            if (progress && progress(0, p) == 0)
                return 0;
        }
        uint8_t* row = mask + static_cast<size_t>(y) * static_cast<size_t>(width);
        // Any non-zero byte is cleared, whoever set it, so a pixel covered by two outlines ends at
        // 0 and not at the later index.
        for (int32_t x = x0; x <= x1; ++x)
            if (geomPointInPolygon10(points, count, static_cast<float>(x), static_cast<float>(y)))
                row[x] = row[x] ? 0 : region;
    }
    return 1;
}

} // namespace

int32_t contourRound(double v)
{
    // NaN fails every comparison below and would reach the integer cast, where the result is
    // undefined.
    if (std::isnan(v))
        return 0;
    // Adding the half with the sign of v makes it symmetric: 2.5 gives 3 and -2.5 gives -3.
    const double r = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    // The range is tested while the value is still a double, because casting one that does not
    // fit, infinity included, is undefined.
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int32_t>(r);
}

int32_t contourGreyTables(const uint8_t* palette, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t transparentIndex, uint8_t* lum, uint8_t* cyan, uint8_t* magenta,
                          uint8_t* yellow)
{
    if (!palette || !pixels || width < 1 || height < 1 || !lum)
        return -1;
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
        const int32_t v = contourRound(0.299 * r + 0.587 * g + 0.114 * b);
        // White comes out as 255 and is lowered to 254 to keep 255 free for the transparent mark.
        lum[i] = static_cast<uint8_t>(v < 0 ? 0 : (v >= 255 ? 254 : v));
        if (cyan)
            cyan[i] = invertedComponent(r);
        if (magenta)
            magenta[i] = invertedComponent(g);
        if (yellow)
            yellow[i] = invertedComponent(b);
    }
    // Start values that no pixel can have: hi stays -1 when every pixel is transparent, which is
    // the 0 return below. The tables are then filled but neither shifted nor marked.
    int32_t lo = 256, hi = -1;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < total; ++i) {
        const int32_t index = pixels[i];
        if (index == transparentIndex)
            continue;
        if (index < lo)
            lo = index;
        if (index > hi)
            hi = index;
    }
    if (hi < 0)
        return 0;
    uint8_t* tables[4] = {lum, cyan, magenta, yellow};
    // One minimum and one maximum serve all tables, so they keep a common scale. If lum spans
    // 40..200 and cyan 30..120, m is 30, top is 200, and the result is 171 levels with lum at
    // 10..170.
    int32_t m = 255, top = 0;
    for (uint8_t* t : tables) {
        if (!t)
            continue;
        for (int32_t i = lo; i <= hi; ++i) {
            if (t[i] < m)
                m = t[i];
            if (t[i] > top)
                top = t[i];
        }
    }
    for (uint8_t* t : tables) {
        if (!t)
            continue;
        // Only lo..hi is shifted, where m is the minimum and nothing can go below 0. Entries
        // outside that range keep their unshifted values.
        for (int32_t i = lo; i <= hi; ++i)
            t[i] = static_cast<uint8_t>(t[i] - m);
        // Must follow the shift, which would otherwise turn the mark into 255 - m.
        if (transparentIndex >= 0 && transparentIndex < 255)
            t[transparentIndex] = 255;
    }
    return top - m + 1;
}

int32_t contourSampleWindow(const uint8_t* pixels, const uint8_t* mask, int32_t width, int32_t height,
                            const uint8_t* table, float x, float y, float rx, float ry, uint8_t* regionOut)
{
    // Without a mask *regionOut is left untouched, so the caller's value stands.
    if (mask && regionOut) {
        const int32_t cx = clampIndex(contourRound(x), width), cy = clampIndex(contourRound(y), height);
        *regionOut = mask[static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)];
    }
    // With x = 10 and rx = 1.5 the ends 8.5 and 11.5 round to columns 9..12. A window beyond the
    // picture collapses onto the nearest edge column or row rather than becoming empty.
    const int32_t x0 = clampIndex(contourRound(static_cast<double>(x) - rx), width);
    const int32_t x1 = clampIndex(contourRound(static_cast<double>(x) + rx), width);
    const int32_t y0 = clampIndex(contourRound(static_cast<double>(y) - ry), height);
    const int32_t y1 = clampIndex(contourRound(static_cast<double>(y) + ry), height);
    int64_t inside = 0, outside = 0, sum = 0;
    for (int32_t row = y0; row <= y1; ++row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t col = x0; col <= x1; ++col) {
            const uint8_t v = table[pixels[at + static_cast<size_t>(col)]];
            const bool in = mask ? mask[at + static_cast<size_t>(col)] != 0 : v < 255;
            if (in) {
                ++inside;
                sum += v;
            } else {
                ++outside;
            }
        }
    }
    // Reached only when an end lies before its start, as negative half-sizes can cause.
    if (inside + outside == 0)
        return 0;
    // A tie counts as outside: 3 inside of 6 gives 255, 4 of 6 gives the mean. Past this point
    // inside is at least 1, so the division is defined.
    if (outside >= inside)
        return 255;
    return static_cast<int32_t>(static_cast<float>(sum) / static_cast<float>(inside) + 0.5f);
}

ItemList* contourSplitOutline(ItemList* outlines, ListPredicate predicate, float angle)
{
    ItemList* result = nullptr;
    int32_t pieceNumber = 1;
    for (void* item = listFirst(outlines, predicate); item; item = listNext(outlines, predicate)) {
        // A failed copy ends the walk, but the pieces already made are still returned.
        PathNode* copy = nodeCopyMerged(static_cast<PathNode*>(item), nullptr);
        if (!copy)
            break;
        splitOne(copy, angle, &result, &pieceNumber);
    }
    return result;
}

int32_t contourBuildRegionMask(ItemList* outlines, float extentW, float extentH, uint8_t* mask, int32_t width,
                               int32_t height, int32_t split, float angle, ProgressAdvanceFn progress)
{
    if (!mask || width < 1 || height < 1)
        return 0;
    // Cleared before the other checks, so a failure further down leaves an all-zero mask until
    // painting starts.
    std::memset(mask, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    // Written as !(x > 0) so that a NaN extent is refused along with zero and negative ones.
    if (!outlines || listCountAll(outlines) == 0 || !(extentW > 0) || !(extentH > 0))
        return 0;
    // Work happens on new nodes because they are scaled to pixels below; the caller's outlines
    // keep their engine units. From here on every node in work takes part.
    ItemList* work =
        split ? contourSplitOutline(outlines, nodeIsSelected, angle) : nodeListCopy(outlines, nodeIsSelected);
    if (!work)
        return 0;
    const int32_t n = listCountAll(work);
    int32_t painted = 0;
    for (void* item = listFirst(work, nullptr); item; item = listNext(work, nullptr)) {
        const Path* path = static_cast<PathNode*>(item)->path;
        if (path && path->points && path->count > 0)
            ++painted;
    }
    // The region index is one byte: more regions than it can number would read as outside.
    if (n == 0 || painted > kContourMaxRegions) {
        nodeListFree(work, freeNodeItem);
        return 0;
    }
    // An extent of 200 over 100 pixels scales by 0.5. It must precede painting, which reads both
    // the points and node->rect as pixels.
    nodeListForEach(work, nullptr, nodeScale, width / extentW, height / extentH, 0);
    uint8_t region = 1;
    double last = 0;
    int32_t k = 0;
    int32_t ok = 1;
    // k advances for every node to keep the progress even, while region advances only for painted
    // ones, so the indices have no gaps.
    for (void* item = listFirst(work, nullptr); item && ok; item = listNext(work, nullptr), ++k) {
        PathNode* node = static_cast<PathNode*>(item);
        Path* flat = nullptr;
        const Path* path = node->path;
        // The flattened path is a temporary owned by this loop and freed after painting. If
        // flattening yields null, the node is skipped without using up an index.
        if (path && pathTypeIsShape(path->type))
            path = flat = pathFlatten(path);
        if (path && path->points && path->count > 0) {
            ok = paintOutline(path->points, path->count, node->rect, mask, width, height, region, 1.0 / n,
                              static_cast<double>(k) / n, &last, progress);
            ++region;
        }
        pathFree(flat);
    }
    nodeListFree(work, freeNodeItem);
    return ok;
}

int32_t contourCountRegions(const uint8_t* usedRegions)
{
    if (!usedRegions)
        return 0;
    int32_t n = 0;
    // Starts at 1 because 0 stands for outside; the table must have 256 entries.
    for (int32_t i = 1; i < 256; ++i)
        if (usedRegions[i])
            ++n;
    return n;
}

int32_t contourSplitReady(ItemList* outlines, int32_t split)
{
    if (!split)
        return 1;
    return listCount(outlines, nodeIsSelected) == 1 && nodeListAllClosed(outlines, nodeIsSelected);
}

int32_t contourLevelTable(const uint8_t* palette, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t transparentIndex, int32_t invert, uint8_t* table)
{
    const int32_t levels =
        contourGreyTables(palette, pixels, width, height, transparentIndex, table, nullptr, nullptr, nullptr);
    if (levels >= 1 && invert)
        for (int32_t i = 0; i < 256; ++i)
            if (table[i] != 255) {
                // With 171 levels, 0 becomes 170 and 170 becomes 0. Entries outside the picture's
                // index range were not shifted and can exceed levels - 1, hence the floor at 0.
                const int32_t v = levels - 1 - table[i];
                table[i] = static_cast<uint8_t>(v < 0 ? 0 : v);
            }
    return levels;
}

void contourRequantize(uint8_t* table, int32_t levels, int32_t top)
{
    for (int32_t i = 0; i < 256; ++i) {
        if (table[i] >= 255)
            continue;
        // With 171 levels and top 14, entry 85 becomes 85 * 14 / 170 = 7. A single level is
        // handled apart to avoid dividing by zero.
        const int32_t v = levels > 1 ? contourRound(static_cast<double>(table[i]) * top / (levels - 1)) : 0;
        table[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > top ? top : v));
    }
}

float contourSplitAngle(int32_t direction)
{
    // Direction 1, the rows, lands in the default and needs no turn.
    switch (direction) {
    case 0:
        return 90;
    case 2:
        return 45;
    case 3:
        return 135;
    default:
        return 0;
    }
}

int32_t contourMaskPhase(ItemList* outlines, float extentW, float extentH, uint8_t* mask, int32_t width,
                         int32_t height, int32_t split, float angle, const ProgressCallbacks& cb, void* user,
                         double from, double to)
{
    cb.begin(user, from, to);
    const int32_t ok =
        contourBuildRegionMask(outlines, extentW, extentH, mask, width, height, split, angle, cb.advance);
    // Runs on failure and cancel too, so each begin has its end.
    cb.end();
    return ok;
}

int32_t contourEntryMask(ItemList* outlines, float extentW, float extentH, int32_t width, int32_t height,
                         int32_t split, float angle, const ProgressCallbacks& cb, void* user, uint8_t** mask,
                         double* traceFrom)
{
    *mask = nullptr;
    *traceFrom = 0;
    // Success with a null mask: callers must test *mask as well as the return value.
    if (nodeListCountSelected(outlines) <= 0)
        return 1;
    uint8_t* m = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height)));
    if (!m)
        return 0;
    // The outputs are set only after this succeeds, so a failure leaves *mask null and *traceFrom
    // 0.
    if (!contourMaskPhase(outlines, extentW, extentH, m, width, height, split, angle, cb, user, 0, 0.5)) {
        std::free(m);
        return 0;
    }
    *mask = m;
    *traceFrom = 0.5;
    return 1;
}
