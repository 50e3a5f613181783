/*
 * Thins point paths and marks vertices as kept, concave or corner through the flag byte of each
 * point. The scans in ptsMarkSimplified and ptsMarkConcave step through candidates with
 * ptsFindFirst, ptsFindNext and ptsFindPrev, which take no index and continue from a remembered
 * position, so the order of those calls is part of the logic. outlineSimplify uses the cut-from
 * mark to select the points it keeps, and ptsDropArcCorners uses the same mark as scratch space,
 * so earlier cut-from marks do not survive either of them.
 */
#include "engine/prepare/outlinesimplify.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pathutil.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>

namespace
{

// A null predicate accepts every point.
bool accepts(PointPredicate candidate, PathPoint* point)
{
    return !candidate || candidate(point) != 0;
}

void clearCorners(PathPoint* points, int count)
{
    ptsClearMarks(points, count, MARK_CORNER);
}

// Folded angle at vertex i between its ring neighbours.
float angleAtVertex(const PathPoint* points, int count, int i)
{
    // Adding count before the modulo keeps the index positive: vertex 0 of 5 gets neighbours 4 and
    // 1.
    return foldedAngleAt(points[(i + count - 1) % count], points[i], points[(i + 1) % count]);
}

} // namespace

// Replaces the path's points with a thinned set, in place. All marks are cleared before and after,
// so callers lose whatever flags the points carried.
int outlineSimplify(Path* path)
{
    if (!path || pathRecordPointsIn(path) == 0)
        return 0;
    EngRect r;
    rectOfPoints10(&r, path->points, path->count);
    const double width = std::fabs(static_cast<double>(r.right) - r.left);
    const double height = std::fabs(static_cast<double>(r.bottom) - r.top);
    // The tolerance is 0.4 percent of the longer side of the bounding box: a box of 500 by 200
    // gives 2. It is taken from the points as they were before flattening.
    const float tolerance = static_cast<float>(0.4 * (width > height ? width : height) / 100.0);
    if (pathTypeIsShape(path->type)) {
        Path* flat = pathFlatten(path);
        if (!flat)
            return 0;
        // Swapping contents keeps the caller's Path pointer valid; freeing flat then releases the
        // old contents.
        pathSwap(path, flat);
        pathFree(flat);
        if (pathRecordPointsIn(path) == 0)
            return 0;
    }
    ptsClearMarks(path->points, path->count, 0xFF);
    // The first argument treats the path as a ring whatever its type, so the starting point can be
    // dropped as well.
    ptsMarkSimplified(1, path->points, path->count, nullptr, ptMarkCutFrom, ptUnmarkCutFrom, tolerance);
    Path* kept = pathSelect(path, ptHasCutFrom);
    if (kept) {
        // The path takes over the selected array. Clearing kept->points stops pathFree from
        // releasing it again. If the selection failed, the path simply keeps all its points and
        // the result is still 1.
        free(path->points);
        path->points = kept->points;
        path->count = kept->count;
        path->capacity = kept->capacity;
        kept->points = nullptr;
        pathFree(kept);
    }
    ptsClearMarks(path->points, path->count, 0xFF);
    return 1;
}

// Tests whether a point strictly between i and j lies further than the tolerance from the segment
// joining them. An index out of range counts as deviating.
int ptsSpanDeviates(const PathPoint* points, int count, int i, int j, float tolerance)
{
    if (!points || count < 3)
        return 0;
    if (i < 0 || i >= count || j < 0 || j >= count)
        return 1;
    const PathPoint a = points[i];
    const PathPoint b = points[j];
    // When j is before i the span wraps past the end: with count 10, i 8 and j 2 there are 3
    // steps, over points 9, 0 and 1.
    const int steps = j >= i ? j - i - 1 : count - i - 1 + j;
    for (int s = 1; s <= steps; ++s) {
        const int k = (i + s) % count;
        if (geomPointSegmentDistance10(a, b, points[k]) > tolerance)
            return 1;
    }
    return 0;
}

// Greedy thinning: from the last kept point the span grows candidate by candidate until it
// deviates, and then the candidate before that one is kept. If the span from 0 holds up to 3 but
// fails at 4, point 3 is kept and 4 is tested again from there.
int ptsMarkSimplified(int closed, PathPoint* points, int count, PointPredicate candidate, PointAction keep,
                      PointAction unkeep, float tolerance)
{
    if (!points || count < 1 || !keep || !unkeep)
        return 0;
    for (int i = 0; i < count; ++i)
        unkeep(&points[i]);
    const int first = ptsFindFirst(points, count, candidate);
    if (first < 0)
        return 0;
    keep(&points[first]);
    int recorded = 0;
    int second = first;
    int latest = first;
    int last = first;
    for (;;) {
        const int c = ptsFindNext(points, count, candidate);
        if (c < 0)
            break;
        if (!ptsSpanDeviates(points, count, last, c, tolerance))
            continue;
        // Stepping back also moves the scan position, which is why the next ptsFindNext returns c
        // again.
        int d = ptsFindPrev(points, count, candidate);
        if (d <= 0)
            break;
        if (d <= last) {
            // The candidate before c is the last kept one (non-candidates lie between them): keep c
            // itself, so that the scan always moves on.
            d = c;
            ptsFindNext(points, count, candidate);
        }
        keep(&points[d]);
        // For a ring, the first point kept after the start and the newest one are remembered, as
        // the closing step below needs both.
        if (closed) {
            if (recorded == 0)
                second = d;
            else
                latest = d;
            ++recorded;
        }
        last = d;
    }
    const int e = ptsFindCurrent(points, count);
    if (e < 0)
        return 1;
    if (!closed) {
        keep(&points[e]);
        return 1;
    }
    int p = recorded >= 2 ? latest : recorded == 1 ? second : first;
    // Checks the closing span from the last kept point round to the start, and keeps the point
    // where the scan ended if that span deviates.
    if (ptsSpanDeviates(points, count, p, first, tolerance)) {
        keep(&points[e]);
        p = e;
    }
    if (recorded < 2)
        return 1;
    // The start was kept merely because the scan began there. With 0, 4 and 7 kept of 10 points,
    // the span from 7 round to 4 is tested, and 0 is dropped if the span holds without it. With
    // fewer than two further points the ring would collapse, hence the return above.
    if (!ptsSpanDeviates(points, count, p, second, tolerance))
        unkeep(&points[first]);
    return 1;
}

int ptsMarkConcave(int closed, PathPoint* points, int count, PointPredicate candidate, PointAction mark,
                   PointAction unmark)
{
    if (!points || count < 1 || !mark || !unmark)
        return 0;
    for (int i = 0; i < count; ++i)
        unmark(&points[i]);
    int a = ptsFindFirst(points, count, candidate);
    int b = a >= 0 ? ptsFindNext(points, count, candidate) : -1;
    if (a < 0 || b < 0)
        return 0;
    // A sliding window of three candidates: for candidates 2, 5 and 9 this loop tests only 5. Any
    // turn result other than 1 marks the middle one.
    for (int c = ptsFindNext(points, count, candidate); c >= 0; c = ptsFindNext(points, count, candidate)) {
        if (geomTriangleTurn(points[a], points[b], points[c]) != 1)
            mark(&points[b]);
        a = b;
        b = c;
    }
    if (!closed)
        return 1;
    // The first and last candidates have no full triple in the loop, so a ring handles them here.
    // Each call moves the scan position, so ptsFindNext must follow ptsFindFirst and ptsFindPrev
    // must follow ptsFindLast.
    const int firstIndex = ptsFindFirst(points, count, candidate);
    const int secondIndex = ptsFindNext(points, count, candidate);
    const int lastIndex = ptsFindLast(points, count, candidate);
    const int beforeLast = ptsFindPrev(points, count, candidate);
    // The strict order demands three different candidates; with only two, nothing is marked.
    if (firstIndex < secondIndex && secondIndex < lastIndex &&
        geomTriangleTurn(points[lastIndex], points[firstIndex], points[secondIndex]) != 1)
        mark(&points[firstIndex]);
    if (beforeLast >= 0 && firstIndex < beforeLast && beforeLast < lastIndex &&
        geomTriangleTurn(points[beforeLast], points[lastIndex], points[firstIndex]) != 1)
        mark(&points[lastIndex]);
    return 1;
}

int ptsMarkCorners(int closed, PathPoint* points, int count, PointPredicate candidate, int dropArcs,
                   float cornerAngle)
{
    if (!points || count < 1)
        return 0;
    clearCorners(points, count);
    // The corner angle becomes a limit on the change of direction: 150 gives 30, so a turn above
    // 30 makes a corner.
    const float limit = std::fabs(180.0f - cornerAngle);
    int first = -1;
    bool haveReference = false;
    PathPoint refStart{};
    PathPoint refEnd{};
    int refIndex = -1;
    int i = -1;
    while (i < count - 1) {
        const int j = i + 1;
        // A rejected point ends the current stretch; the next accepted one starts a new reference
        // segment.
        if (!accepts(candidate, &points[j])) {
            haveReference = false;
            i = j;
            continue;
        }
        const int prev = i < 0 ? count - 1 : i;
        int next = (j + 1) % count;
        if (!haveReference) {
            refStart = points[prev];
            refEnd = points[j];
            refIndex = j;
            haveReference = true;
        }
        // At the last point of the ring the next point is not simply index 0: among the points up
        // to the first corner, the one giving the widest turn is used.
        if (j == count - 1 && first >= 0) {
            float widest = 0.0f;
            next = 0;
            for (int k = 0; k <= first; ++k) {
                const float a = std::fabs(geomSegmentAngle10(points[k], points[j], refEnd, refStart));
                if (a > widest) {
                    widest = a;
                    next = k;
                }
            }
        }
        const float d = std::fabs(geomSegmentAngle10(points[next], points[j], refEnd, refStart));
        i = j;
        if (!(d > limit))
            continue;
        // The reference segment ends at this very point, so the turn happens here. The segment
        // leaving it becomes the new reference.
        if (refIndex == j) {
            points[j].flags = static_cast<uint8_t>(points[j].flags | MARK_CORNER);
            if (first < 0)
                first = j;
            refStart = points[j];
            refEnd = points[next];
            refIndex = next;
        } else {
            // The turn built up over several points, so the corner goes to the sharpest vertex
            // since the reference. With the reference ending at 3, the limit passed at 6 and
            // angles 170, 140, 160 and 165, vertex 4 is marked and the scan resumes at 5.
            int m = j;
            if (refIndex >= 0 && refIndex <= j) {
                float sharpest = 0.0f;
                for (int v = refIndex; v <= j; ++v) {
                    const float a = angleAtVertex(points, count, v);
                    if (v == refIndex || a < sharpest) {
                        sharpest = a;
                        m = v;
                    }
                }
            }
            points[m].flags = static_cast<uint8_t>(points[m].flags | MARK_CORNER);
            if (first < 0)
                first = m;
            i = m;
            haveReference = false;
        }
    }
    // The ends of an open path were measured against ring neighbours, which they do not really
    // have, so they cannot be corners.
    if (!closed) {
        points[0].flags = static_cast<uint8_t>(points[0].flags & ~MARK_CORNER);
        points[count - 1].flags = static_cast<uint8_t>(points[count - 1].flags & ~MARK_CORNER);
    }
    if (dropArcs)
        return ptsDropArcCorners(closed, points, count, candidate, cornerAngle);
    return 1;
}

int ptsDropArcCorners(int closed, PathPoint* points, int count, PointPredicate candidate, float cornerAngle)
{
    if (!points || count < 1)
        return 1;
    ptsClearMarks(points, count, MARK_CUT_FROM);
    // Twice the limit of ptsMarkCorners: a corner angle of 150 gives 60 here.
    const float limit = 2.0f * std::fabs(180.0f - cornerAngle);
    for (int i = 0; i < count; ++i) {
        if (!accepts(candidate, &points[i]) || !(points[i].flags & MARK_CORNER))
            continue;
        int before = -1;
        // Walks back at most one lap to the previous corner. A point that is not a candidate stops
        // the search, and the corner is then left alone.
        for (int k = (i + count - 1) % count; k != i; k = (k + count - 1) % count) {
            if (candidate && !accepts(candidate, &points[k]))
                break;
            if (points[k].flags & MARK_CORNER) {
                before = k;
                break;
            }
        }
        if (before < 0)
            continue;
        int after = -1;
        int lastOther = -1;
        for (int k = (i + 1) % count; k != i; k = (k + 1) % count) {
            if (!accepts(candidate, &points[k]))
                lastOther = k;
            if (points[k].flags & MARK_CORNER) {
                after = k;
                break;
            }
        }
        if (after < 0)
            after = lastOther;
        if (after < 0)
            continue;
        const float e = geomLengthBetweenVertices(closed, count, points, before, i);
        const float f = geomLengthBetweenVertices(closed, count, points, i, after);
        const float lo = e < f ? e : f;
        const float hi = e < f ? f : e;
        // The shorter side must be at least half the longer: 4 and 7 pass, 3 and 7 do not. The
        // small addend avoids dividing by zero when both lengths are 0.
        const bool balanced = lo / std::fabs(hi + 0.000001f) >= 0.5f;
        if (balanced && geomSegmentAngle10(points[i], points[after], points[before], points[i]) <= limit)
            points[i].flags = static_cast<uint8_t>(points[i].flags | MARK_CUT_FROM);
    }
    // Removal waits until all corners are judged, so dropping one cannot change the neighbours
    // another is measured against.
    for (int i = 0; i < count; ++i)
        if (points[i].flags & MARK_CUT_FROM)
            points[i].flags = static_cast<uint8_t>(points[i].flags & ~MARK_CORNER);
    ptsClearMarks(points, count, MARK_CUT_FROM);
    return 1;
}
