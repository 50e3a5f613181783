/*
 * Turns the stitches a tracer collects row by row into one continuous path. The tracer adds
 * samples to a current row, thins unstitched stretches through a run, closes each row, and finally
 * asks for the ordering; the diagonal walk supplies the line ends for slanted rows. Closing a row
 * puts kind 1 on its first point, and the ordering finds rows by that mark alone, so a row that
 * was not closed does not reach the result. Flag bytes carry the regions, and split ordering
 * clears them as it collects, which makes them its record of what is still to be laid.
 */
#include "engine/areas/contourrows.h"

#include "engine/areas/contoursample.h"
#include "engine/areas/fillscan.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"
#include "engine/records/contours.h"
#include "engine/records/node.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Travel outlines are resampled at this length, steps below the minimum dropped.
constexpr float kTravelStep = 40.0f;
constexpr float kTravelMinimum = 5.0f;

// Adapter that gives nodeFree the void pointer signature nodeListFree takes for its items.
void freeNodeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// Grows the output so that it holds at least need points. 0 when memory runs out.
int32_t reserve(PointF** out, int64_t* capacity, int64_t need)
{
    if (need <= *capacity)
        return 1;
    // Doubling keeps reallocations rare: capacity 1000 with need 1200 grows to 2000, with need
    // 2500 to 2500. Where doubling would pass INT32_MAX the exact need is tried before giving up,
    // because point counts are int32_t.
    int64_t grown = *capacity * 2;
    if (grown < need)
        grown = need;
    if (grown > INT32_MAX)
        grown = need;
    if (grown > INT32_MAX)
        return 0;
    // When realloc fails the old block stays valid and *out still points to it, so the caller must
    // still free it.
    PointF* bigger = static_cast<PointF*>(std::realloc(*out, sizeof(PointF) * static_cast<size_t>(grown)));
    if (!bigger)
        return 0;
    *out = bigger;
    *capacity = grown;
    return 1;
}

// Rows do not overlap, so together they hold at most n points and the block needs no growth.
// Points before the first row start belong to no row and are left out.
PointF* plainOrder(const ContourRow* rows, int32_t rowCount, int32_t n, int32_t* countOut)
{
    PointF* out = static_cast<PointF*>(std::malloc(sizeof(PointF) * static_cast<size_t>(n)));
    if (!out)
        return nullptr;
    int32_t total = 0;
    for (int32_t r = 0; r < rowCount; ++r) {
        PointF* start = out + total;
        for (int32_t k = 0; k < rows[r].count; ++k)
            out[total++] = PointF{rows[r].first[k].x, rows[r].first[k].y};
        // Turning every second row lets the path continue near the end it has just reached: rows
        // running 0 to 9 come out as 0..9, 9..0, 0..9.
        if (r % 2 == 1)
            geomReversePoints(start, rows[r].count);
    }
    *countOut = total;
    return out;
}

// Lays the rows region by region. Each row offers the region of its first flagged point, which is
// then collected from all rows at once and joined to the path so far by a way along the outline.
// Points with flag 0 are not copied, so they are missing from this order.
PointF* splitOrder(PathPoint* points, int32_t n, ContourRow* rows, int32_t rowCount, int32_t regionCount,
                   ItemList* outlines, int32_t* countOut)
{
    int32_t m = 0;
    PointF* travel = contourTravelOutline(outlines, nodeIsSelected, &m);
    if (!travel || m < 1) {
        std::free(travel);
        return nullptr;
    }
    // Room for every row point plus the travel paths added so far, never less.
    int64_t capacity = n + static_cast<int64_t>(m) * (regionCount > 0 ? regionCount : 0);
    // The travel share is only an estimate, so it may be dropped when too large; reserve grows the
    // block when paths really need room.
    if (capacity > INT32_MAX)
        capacity = n;
    PointF* out = static_cast<PointF*>(std::malloc(sizeof(PointF) * static_cast<size_t>(capacity)));
    int64_t travelled = 0;
    int32_t total = 0;
    bool failed = !out;
    // A row holding regions 1 and 2 gives up only region 1 in one pass, so passes repeat until one
    // adds nothing. This ends because every collected point loses its flag.
    for (int32_t added = 1; added > 0 && !failed;) {
        added = 0;
        for (int32_t i = 0; i < rowCount && !failed; ++i) {
            if (rows[i].count <= 0)
                continue;
            int32_t region = 0;
            for (int32_t k = 0; k < rows[i].count && !region; ++k)
                region = rows[i].first[k].flags;
            if (!region) {
                rows[i].count = 0;
                continue;
            }
            // Writing straight into the output is within bounds because capacity is at least n +
            // travelled, and row points, this batch included, cannot exceed n in total.
            const int32_t got = contourCollectRegion(points, n, rows, rowCount, region, out + total);
            if (got > 0 && total > 0) {
                int32_t t = 0;
                // The region has to be collected first, since its first point is the target of the
                // travel path.
                PointF* path = contourTravelBetween(travel, m, out[total - 1].x, out[total - 1].y,
                                                    out[total].x, out[total].y, &t);
                if (path && t > 0) {
                    if (reserve(&out, &capacity, n + travelled + t)) {
                        // Shifts the collected region up by t to open a gap for the path; the two
                        // ranges can overlap, hence memmove.
                        std::memmove(out + total + t, out + total, sizeof(PointF) * static_cast<size_t>(got));
                        std::memcpy(out + total, path, sizeof(PointF) * static_cast<size_t>(t));
                        total += t;
                        travelled += t;
                    } else {
                        failed = true;
                    }
                }
                // Without a path the region simply follows the previous one directly; that is not
                // treated as a failure.
                std::free(path);
            }
            total += got;
            added += got;
        }
    }
    std::free(travel);
    if (failed || total == 0) {
        std::free(out);
        return nullptr;
    }
    *countOut = total;
    return out;
}

} // namespace

int32_t contourAppendRowPoint(PathPoint** data, int32_t* count, float x, float y, uint16_t kindAndFlag,
                              float extentW, float extentH)
{
    if (x < 0)
        x = 0;
    else if (x >= extentW)
        x = extentW - 1;
    if (y < 0)
        y = 0;
    else if (y > extentH)
        y = extentH - 1;
    // The packed value splits into two bytes: 0x0301 gives kind 1 and flag 3.
    const PathPoint p{x, y, static_cast<uint8_t>(kindAndFlag & 0xFF), static_cast<uint8_t>(kindAndFlag >> 8)};
    return pathPointsAppendNoBacktrack(data, count, p);
}

int32_t contourAppendSample(PathPoint** data, int32_t* count, float x, float y, float extentW, float extentH,
                            int32_t region)
{
    return contourAppendRowPoint(data, count, x, y, static_cast<uint16_t>((region & 0xFF) << 8), extentW,
                                 extentH);
}

// The row table points into the caller's points, so split order changes them: after a complete
// split run, a second one on the same points finds no flags and returns null.
PointF* contourOrderRows(PathPoint* points, int32_t n, int32_t split, int32_t regionCount, ItemList* outlines,
                         int32_t* countOut)
{
    if (countOut)
        *countOut = 0;
    if (!points || n < 1 || !countOut)
        return nullptr;
    int32_t rowCount = 0;
    for (int32_t i = 0; i < n; ++i)
        if (points[i].kind == 1)
            ++rowCount;
    if (rowCount == 0)
        return nullptr;
    ContourRow* rows =
        static_cast<ContourRow*>(std::malloc(sizeof(ContourRow) * static_cast<size_t>(rowCount)));
    if (!rows)
        return nullptr;
    // Starting at -1 skips any points that come before the first row start.
    int32_t r = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (points[i].kind == 1)
            rows[++r] = ContourRow{points + i, 0};
        if (r >= 0)
            ++rows[r].count;
    }
    PointF* out = split && outlines ? splitOrder(points, n, rows, rowCount, regionCount, outlines, countOut)
                                    : plainOrder(rows, rowCount, n, countOut);
    std::free(rows);
    return out;
}

int32_t contourCollectRegion(PathPoint* points, int32_t n, ContourRow* rows, int32_t rowCount, int32_t region,
                             PointF* out)
{
    // Flags are single bytes, so the region is cut to the same width; 256 becomes 0 and collects
    // nothing.
    region &= 0xFF;
    if (region == 0 || !out || !points || n < 1 || !rows || rowCount < 1)
        return 0;
    int32_t got = 0;
    for (int32_t i = 0; i < rowCount; ++i) {
        if (!rows[i].first || rows[i].count <= 0)
            continue;
        const int32_t from = got;
        bool flaggedLeft = false;
        for (int32_t k = 0; k < rows[i].count; ++k) {
            PathPoint& p = rows[i].first[k];
            if (p.flags == region) {
                out[got++] = PointF{p.x, p.y};
                p.flags = 0;
            } else if (p.flags != 0) {
                flaggedLeft = true;
            }
        }
        // Parity follows the row's index in the table, not the number of rows that contributed, so
        // a region keeps the same alternation whichever rows it misses.
        if (i % 2 == 1)
            geomReversePoints(out + from, got - from);
        // A row is retired only when this call took its last flagged points; one that still holds
        // another region stays for a later call.
        if (got > from && !flaggedLeft)
            rows[i].count = 0;
    }
    return got;
}

PointF* contourTravelOutline(ItemList* outlines, ListPredicate predicate, int32_t* countOut)
{
    if (countOut)
        *countOut = 0;
    if (!countOut)
        return nullptr;
    PathNode* first = static_cast<PathNode*>(listFirst(outlines, predicate));
    PathNode* copy = first ? nodeCopyMerged(first, nullptr) : nullptr;
    if (!copy)
        return nullptr;
    // Freeing the list later releases the copy with it, so the copy is freed by hand only when no
    // list could be made.
    ItemList* single = nodeListNew(copy);
    if (!single) {
        nodeFree(copy);
        return nullptr;
    }
    PointF* raw = nullptr;
    ContourRecord* rawRefs = nullptr;
    int rawCount = 0, rawPoints = 0;
    const int made = nodeListToContours(single, &raw, &rawRefs, &rawCount, &rawPoints);
    nodeListFree(single, freeNodeItem);
    PointF* pts = nullptr;
    ContourRecord* refs = nullptr;
    int32_t nc = 0, np = 0;
    const int32_t cleaned = made && fillCleanContours(raw, rawRefs, rawCount, 0, &pts, &refs, &nc, &np);
    std::free(raw);
    std::free(rawRefs);
    PointF* result = nullptr;
    if (cleaned && nc > 0 && refs[0].count > 0) {
        const PointF* contour = pts + refs[0].start;
        int32_t ringCount = 0;
        PointF* ring = geomSectionOfClosed(contour, refs[0].count, contour[0], &ringCount);
        if (ring)
            result = pointsResample(ring, ringCount, kTravelStep, kTravelMinimum, countOut);
        std::free(ring);
    }
    std::free(pts);
    std::free(refs);
    return result;
}

// Opens the outline into a ring that starts and ends at A, then cuts the section from there to B.
PointF* contourTravelBetween(const PointF* outline, int32_t n, float ax, float ay, float bx, float by,
                             int32_t* countOut)
{
    if (countOut)
        *countOut = 0;
    if (!outline || n < 1 || !countOut)
        return nullptr;
    const PointF a = geomNearestPoint(1, outline, n, PointF{ax, ay});
    int32_t ringCount = 0;
    PointF* ring = geomSectionOfClosed(outline, n, a, &ringCount);
    if (!ring)
        return nullptr;
    const float length = geomPolylineLength(ringCount, ring);
    const PointF b = geomNearestPoint(0, ring, ringCount, PointF{bx, by});
    if (std::fabs(b.x - a.x) < 0.01f && std::fabs(b.y - a.y) < 0.01f) {
        // Both ends meet the outline at one point: no way round it is needed.
        std::free(ring);
        PointF* one = static_cast<PointF*>(std::malloc(sizeof(PointF)));
        if (one) {
            one[0] = a;
            *countOut = 1;
        }
        return one;
    }
    int32_t sectionCount = 0;
    PointF* section = geomPolylineSection(ring, ringCount, ring[0], b, &sectionCount);
    // With a ring of length 100 and a forward way of 70, the ring is reversed and the way of 30 is
    // taken. The ring begins and ends at A, so ring[0] is still A after reversing.
    if (section && geomPolylineLength(sectionCount, section) > length / 2) {
        std::free(section);
        geomReversePoints(ring, ringCount);
        section = geomPolylineSection(ring, ringCount, ring[0], b, &sectionCount);
    }
    std::free(ring);
    if (section)
        *countOut = sectionCount;
    return section;
}

// Zeroing gives null arrays and zero counts, the empty state that the appends and contourRowsFree
// start from.
void contourRowsInit(ContourRowSet* rows, float extentW, float extentH)
{
    std::memset(rows, 0, sizeof(*rows));
    rows->extentW = extentW;
    rows->extentH = extentH;
}

int32_t contourRowsAdd(ContourRowSet* rows, PointF p, int32_t region)
{
    return contourAppendSample(&rows->row, &rows->rowCount, p.x, p.y, rows->extentW, rows->extentH, region);
}

int32_t contourRowsLast(const ContourRowSet* rows, PointF* last)
{
    if (rows->rowCount < 1)
        return 0;
    const PathPoint& p = rows->row[rows->rowCount - 1];
    *last = PointF{p.x, p.y};
    return 1;
}

int32_t contourRowsEnd(ContourRowSet* rows)
{
    if (rows->rowCount < 1)
        return 0;
    rows->row[0].kind = 1;
    for (int32_t k = 0; k < rows->rowCount; ++k) {
        const PathPoint& p = rows->row[k];
        if (!contourAppendRowPoint(&rows->points, &rows->count, p.x, p.y,
                                   static_cast<uint16_t>(p.kind | (p.flags << 8)), rows->extentW,
                                   rows->extentH))
            return 0;
    }
    // Only the count is reset; the row's array is kept and reused for the next row.
    rows->rowCount = 0;
    return 1;
}

PointF* contourRowsOrder(ContourRowSet* rows, int32_t split, ItemList* outlines, int32_t* count)
{
    return contourOrderRows(rows->points, rows->count, split, contourCountRegions(rows->used), outlines,
                            count);
}

// Pointers and counts are cleared, so a second call does no harm; the used table and the extents
// stay as they were.
void contourRowsFree(ContourRowSet* rows)
{
    std::free(rows->row);
    std::free(rows->points);
    rows->row = nullptr;
    rows->points = nullptr;
    rows->rowCount = 0;
    rows->count = 0;
}

// With maxLength 10 and steps of 4 from 0, the ends 4 and 8 are only held; at 12 the distance from
// 0 exceeds 10, so 8 is added and becomes the new start. The row gets 0, 8, 16 and so on. Added
// points stay within maxLength of each other only if single steps are no longer than that.
int32_t contourRunStep(ContourRun* run, ContourRowSet* rows, PointF a, PointF b, int32_t region,
                       float maxLength)
{
    if (!run->active) {
        if (!contourRowsAdd(rows, a, region))
            return 0;
        run->active = 1;
        run->start = a;
    } else if (run->holding && std::hypot(b.x - run->start.x, b.y - run->start.y) > maxLength) {
        if (!contourRowsAdd(rows, run->held, run->heldRegion))
            return 0;
        run->start = run->held;
    }
    run->holding = 1;
    run->held = b;
    run->heldRegion = region;
    return 1;
}

int32_t contourRunEnd(ContourRun* run, ContourRowSet* rows, int32_t region)
{
    // An idle run counts as success, so this may be called without checking for a stretch. The run
    // is cleared even when the add fails.
    const int32_t ok =
        !run->holding || contourRowsAdd(rows, run->held, region >= 0 ? region : run->heldRegion);
    *run = ContourRun{};
    return ok;
}

// In a 100 by 50 rectangle, d = 70 runs from (20, 50) to (70, 0), and d = 120 from (70, 50) to
// (100, 20). Requires d between 0 and w + h for both ends to lie on the border.
void contourLine45(float d, float w, float h, PointF* a, PointF* b)
{
    *a = d > h ? PointF{d - h, h} : PointF{0, d};
    *b = d > w ? PointF{w, d - w} : PointF{d, 0};
}

// In a 100 by 50 rectangle, d = 30 runs from (30, 0) to (80, 50), and d = -20 from (0, 20) to (30,
// 50). Requires d between -h and w.
void contourLine135(float d, float w, float h, PointF* a, PointF* b)
{
    *a = d < 0 ? PointF{0, -d} : PointF{d, 0};
    *b = w - d > h ? PointF{d + h, h} : PointF{w, w - d};
}

// Positions come from the line number times the spacing, so rounding does not build up over many
// lines. Going up with w 100, h 50, spacing 40 and endUp 40, the lines before are 0, 40 and 80,
// all below 110, giving d = 40, 80 and 120. An end margin of at least one spacing keeps the last
// line inside the rectangle.
int32_t contourDiagonalNext(ContourDiagonalWalk* walk, PointF* a, PointF* b, double* done)
{
    const double w = walk->w, h = walk->h;
    const double before = walk->up ? walk->line * walk->spacing : w - walk->line * walk->spacing;
    if (walk->up ? !(before < w + h - walk->endUp) : !(before > walk->endDown - h))
        return 0;
    ++walk->line;
    const double d = walk->up ? walk->line * walk->spacing : w - walk->line * walk->spacing;
    *done = (walk->up ? d : w - d) / (w + h);
    if (walk->up)
        contourLine45(static_cast<float>(d), walk->w, walk->h, a, b);
    else
        contourLine135(static_cast<float>(d), walk->w, walk->h, a, b);
    return 1;
}
