// Needle-point insertion along guide lines.
#include "engine/geometry/needleinsert.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/resample.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Rebuilds a stitch path into a fresh array, walking it segment by segment from the last point
// kept. A coarse whole-unit box test sends each segment either to a plain copy or to the crossing
// step, which gathers meetings with the guide, sorts them by distance from the segment's start and
// appends them with close neighbours merged. The sort reads its reference point from a file-level
// variable, which must be set before qsort runs. The path takes over the new array only after
// every append has succeeded.
float distPP(PathPoint a, PathPoint b)
{
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Whole units, truncated toward zero; out-of-range values are held at the ends of the range.
int32_t wholeUnits(float v)
{
    // Only NaN differs from itself. It and the range checks come before the cast because
    // converting such values to int32_t is undefined; 2147483520 is the largest float below 2^31.
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483520.0f)
        return INT32_MIN;
    return (int32_t)v;
}

EngRect spanRect(float x1, float y1, float x2, float y2)
{
    EngRect r;
    r.left = wholeUnits(std::fmin(x1, x2));
    r.right = wholeUnits(std::fmax(x1, x2));
    r.top = wholeUnits(std::fmin(y1, y2));
    r.bottom = wholeUnits(std::fmax(y1, y2));
    return r;
}

PathPoint plainPoint(PointF p)
{
    return PathPoint{p.x, p.y, 0, 0};
}

// Reference of the candidate sort.
PointF gSortFrom;

int compareFromReference(const void* l, const void* r)
{
    const PointF* a = (const PointF*)l;
    const PointF* b = (const PointF*)r;
    // Squared distances sort like true ones and need no root. The result comes from comparisons
    // because a difference below 1, cast to int, would look like a tie.
    float da = (a->x - gSortFrom.x) * (a->x - gSortFrom.x) + (a->y - gSortFrom.y) * (a->y - gSortFrom.y);
    float db = (b->x - gSortFrom.x) * (b->x - gSortFrom.x) + (b->y - gSortFrom.y) * (b->y - gSortFrom.y);
    return da < db ? -1 : (da > db ? 1 : 0);
}

// Appends p unless the array's last point lies closer than e to it.
int32_t appendApart(PathPoint** array, int32_t* count, PathPoint p, float e)
{
    // Only the newest point is compared. A merged point also returns 1, so 0 is left to mean that
    // the append failed.
    if (*count > 0 && distPP((*array)[*count - 1], p) < e)
        return 1;
    return ptsAppend10(array, count, p);
}

// Candidates of one guide segment: both ends when both lie on the stitch segment, else the meeting.
void collectSegment(PointF from, PointF to, PointF g0, PointF g1, PointF* candidates, int32_t* n)
{
    // A guide segment running along the stitch has no single crossing, so both its ends become
    // needle points. A vertex shared by two guide segments may be collected twice; the spacing
    // test at append time drops the repeat when e is positive.
    if (geomPointOnSegment(from, to, g0) && geomPointOnSegment(from, to, g1)) {
        candidates[(*n)++] = g0;
        candidates[(*n)++] = g1;
        return;
    }
    PointF m;
    if (geomSegmentIntersection(from, to, g0, g1, &m))
        candidates[(*n)++] = m;
}

int32_t insertPoints(Path* path, int32_t closed, const PathPoint* guide, int32_t guideCount, float e,
                     float clearGap)
{
    if (!path || !guide || guideCount < 1 || path->count < 2 || !path->points)
        return 0;
    PointF* guideF = (PointF*)malloc((size_t)guideCount * sizeof(PointF));
    if (!guideF)
        return 0;
    float minX = guide[0].x, maxX = guide[0].x, minY = guide[0].y, maxY = guide[0].y;
    for (int32_t i = 0; i < guideCount; ++i) {
        guideF[i] = PointF{guide[i].x, guide[i].y};
        minX = std::fmin(minX, guide[i].x);
        maxX = std::fmax(maxX, guide[i].x);
        minY = std::fmin(minY, guide[i].y);
        maxY = std::fmax(maxY, guide[i].y);
    }
    EngRect guideRect = spanRect(minX, minY, maxX, maxY);
    PathPoint* rebuilt = nullptr;
    int32_t n = 0;
    // The first stitch is kept unconditionally, so rebuilt[n - 1] is valid throughout the loop.
    bool ok = ptsAppend10(&rebuilt, &n, path->points[0]) != 0;
    for (int32_t i = 1; ok && i < path->count; ++i) {
        PathPoint q = path->points[i];
        // Taken from the output and not from points[i - 1], because the previous stitch may have
        // been dropped or replaced by a crossing.
        PathPoint last = rebuilt[n - 1];
        EngRect span = spanRect(last.x, last.y, q.x, q.y);
        if (rectsDisjoint(&span, &guideRect)) {
            // Stitches 0.3 apart with e = 0.5 lose the later one when clearGap is e, but keep it
            // when clearGap is 0.01. The path's final point gets no exemption.
            if (!(distPP(last, q) < clearGap))
                ok = ptsAppend10(&rebuilt, &n, q) != 0;
        } else {
            ok = ptsAppendWithCrossings(&rebuilt, &n, closed, guideF, guideCount, last, q, e) != 0;
        }
    }
    free(guideF);
    if (!ok || n == 0) {
        free(rebuilt);
        return 0;
    }
    // Reached only with a complete result, so a failure leaves the path as it was. The old points
    // must come from malloc's heap.
    free(path->points);
    path->points = rebuilt;
    path->count = n;
    path->capacity = n;
    return 1;
}

} // namespace

PathPoint* ptsLast(PathPoint** array, int32_t* count)
{
    return &(*array)[*count - 1];
}

int32_t ptsAppendWithCrossings(PathPoint** array, int32_t* count, int32_t closed, const PointF* guide,
                               int32_t guideCount, PathPoint from, PathPoint to, float e)
{
    if (!array || !count)
        return 0;
    // insertPoints passes the array's own last point as from, which a positive e recognises as
    // already present.
    if (!appendApart(array, count, from, e))
        return 0;
    if (!guide || guideCount < 1) {
        PathPoint* last = ptsLast(array, count);
        // Without a guide, e plays no part in judging the end point: it is dropped only when both
        // coordinates are within 0.01 and the kind matches.
        if (std::fabs(last->x - to.x) < 0.01 && std::fabs(last->y - to.y) < 0.01 && last->kind == to.kind)
            return 1;
        return ptsAppend10(array, count, to);
    }
    PointF f{from.x, from.y};
    PointF t{to.x, to.y};
    if (!geomSegmentMeetsPolyline(closed, guideCount, guide, f, t, nullptr))
        return ptsAppend10(array, count, to);
    // Each guide segment adds at most two candidates, and a closed guide has guideCount segments,
    // so 4 points need at most 8 of the 12 slots.
    PointF* candidates = (PointF*)malloc((size_t)guideCount * 3 * sizeof(PointF));
    if (!candidates)
        return 0;
    int32_t n = 0;
    for (int32_t i = 1; i < guideCount; ++i)
        collectSegment(f, t, guide[i - 1], guide[i], candidates, &n);
    if (closed)
        collectSegment(f, t, guide[0], guide[guideCount - 1], candidates, &n);
    if (n == 0) {
        free(candidates);
        return ptsAppend10(array, count, to);
    }
    // The candidates lie along the stitch, so order of distance from its start is order of travel.
    gSortFrom = f;
    qsort(candidates, (size_t)n, sizeof(PointF), compareFromReference);
    PathPoint* last = ptsLast(array, count);
    // A crossing this near takes the place of the last point, whose kind and flag are lost. With e
    // = 0.5, a stitch from (0,0) to (10,0) and crossings at x = 0.3, 4 and 4.2, the array ends as
    // 0.3, 4, 10.
    if (distPP(*last, plainPoint(candidates[0])) < e)
        *last = plainPoint(candidates[0]);
    for (int32_t i = 0; i < n; ++i) {
        if (!appendApart(array, count, plainPoint(candidates[i]), e)) {
            free(candidates);
            return 0;
        }
    }
    free(candidates);
    // The end point yields to a crossing closer than e, so the needle stays on the guide.
    return appendApart(array, count, to, e);
}

int32_t pathInsertPoints(Path* path, int32_t closed, const PathPoint* guide, int32_t guideCount, float e)
{
    return insertPoints(path, closed, guide, guideCount, e, e);
}

int32_t pathInsertPointsB(Path* path, int32_t closed, const PathPoint* guide, int32_t guideCount, float e)
{
    return insertPoints(path, closed, guide, guideCount, e, 0.01f);
}
