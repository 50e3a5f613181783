// Travel runs inside a column.
#include "engine/kernels/travelrun.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/rungkernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// The part of each rung the middle of a travel run keeps to.
const float kInnerFrom = 0.25f;
// On a rung 5 long, these fractions leave the stretch from 1.25 to 3.75.
const float kInnerTo = 0.75f;

// Index of the vertex nearest p.
int32_t nearestVertexIndex(const PointF* points, int32_t n, PointF p)
{
    // The search leaves the number of points from the nearest vertex to the end: 7 remaining of 10
    // means index 3.
    int32_t remaining = n;
    geomNearestVertex(points, n, &remaining, p);
    return n - remaining;
}

// Inserts into the growable walk the point at arc length d from its start, unless it would fall
// within d / 2 of a vertex.
bool insertAtLength(PointF** walk, int32_t* count, float d)
{
    float acc = 0;
    for (int32_t i = 0; i + 1 < *count; ++i) {
        const float s = pointDist((*walk)[i], (*walk)[i + 1]);
        // On a segment spanning lengths 4 to 10, d = 6 is inserted, as 4 remain beyond it and 3
        // are needed; d = 8 is not, as only 2 remain and 4 are needed. A skipped insertion still
        // returns true; false means the append failed.
        if (acc < d && d < acc + s && d / 2 < acc + s - d && d / 2 < s) {
            const PointF p = geomStepToward((*walk)[i], (*walk)[i + 1], d - acc);
            // Grow by one through the append, then open the slot.
            if (!pointsAppend(walk, count, p.x, p.y))
                return false;
            // The count already includes the appended point, so count - i - 2 moves just the old
            // points after i, overwriting the appended copy. The ranges overlap, hence memmove.
            memmove(*walk + i + 2, *walk + i + 1, (size_t)(*count - i - 2) * sizeof(PointF));
            (*walk)[i + 1] = p;
            return true;
        }
        acc += s;
    }
    return true;
}

// The walk through the middle half of the sub-list's rungs (at least three points).
PointF* innerWalk(const PointF* sub, int32_t nSub, float stitchLength, int32_t* count)
{
    *count = 0;
    PointF* line = nullptr;
    int32_t nLine = 0;
    if (!radialRungLines(sub, nSub, 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr,
                         kInnerFrom, kInnerTo, &line, &nLine))
        return nullptr;
    int32_t nWalk = 0;
    PointF* walk = radialCentreWalk(0, line, nLine, stitchLength, stitchLength, 0, &nWalk);
    pointsFree(&line);
    if (!walk)
        return nullptr;
    if (nWalk < 3) {
        // Both ends are saved first because the appends below refill the same list from index 0.
        // Three points give the caller an inner vertex to join at.
        const PointF first = walk[0], last = walk[nWalk - 1];
        nWalk = 0;
        const PointF mid = geomMidpoint(first, last);
        if (!pointsAppend(&walk, &nWalk, first.x, first.y) || !pointsAppend(&walk, &nWalk, mid.x, mid.y) ||
            !pointsAppend(&walk, &nWalk, last.x, last.y)) {
            pointsFree(&walk);
            return nullptr;
        }
    }
    *count = nWalk;
    return walk;
}

// Length of the walk from point i to point j (i <= j).
float lengthBetween(const PointF* walk, int32_t i, int32_t j)
{
    return j > i ? geomPolylineLength(j - i + 1, walk + i) : 0.0f;
}

} // namespace

// Copies the rungs between the two indices, walks their middle, then replaces each end of the walk
// with a slanting stitch from A or to Z. Returns 1 without adding points when the indices are
// equal or out of range, and 0 for unusable arguments or a failed step. Points are appended to
// *out, so it must hold a valid list or null with a zero count.
int32_t radialTravelRun(int32_t n, const PointF* rungs, int32_t from, int32_t to, float stitchLength,
                        PointF** out, int32_t* outCount)
{
    // The negated comparison also refuses NaN.
    if (!rungs || n < 1 || !((double)stitchLength >= 0.01) || !out || !outCount)
        return 0;
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return 1;
    int32_t nSub = 0;
    PointF* sub = geomCopyRangeF(rungs, n, std::min(from, to), std::max(from, to), &nSub);
    if (!sub)
        return 0;
    // From here on the sub-list runs from A to Z, whichever index was larger.
    if (to < from)
        geomReversePoints(sub, nSub);
    const PointF a = sub[0], z = sub[nSub - 1];
    int32_t nWalk = 0;
    PointF* walk = innerWalk(sub, nSub, stitchLength, &nWalk);
    PointF* run = nullptr;
    int32_t nRun = 0;
    bool ok = walk != nullptr;
    if (ok) {
        // Capping both distances at half the walk keeps the entry and exit joins from reaching
        // past its middle.
        const float half = geomPolylineLength(nWalk, walk) / 2;
        const float dA = std::min(pointDist(a, walk[0]), half);
        const float dZ = std::min(pointDist(z, walk[nWalk - 1]), half);
        ok = insertAtLength(&walk, &nWalk, dA);
        if (ok) {
            // Lengths are measured from the start, so the walk is turned round for the exit's
            // point and then turned back.
            geomReversePoints(walk, nWalk);
            ok = insertAtLength(&walk, &nWalk, dZ);
            geomReversePoints(walk, nWalk);
        }
        if (ok) {
            int32_t s = 1;
            // The 0.01 slack lets the vertex inserted at dA qualify despite rounding.
            while (s < nWalk - 1 && lengthBetween(walk, 0, s) < dA - 0.01)
                ++s;
            int32_t e = nWalk - 2;
            while (e > 0 && lengthBetween(walk, e, nWalk - 1) < dZ - 0.01)
                --e;
            // On a short walk the two joins can pass each other; both then fall on the middle
            // vertex.
            if (e < s)
                s = e = nWalk / 2;
            // Back from the entry while the straight stitch from A would leave the column.
            int32_t k = 0;
            // k becomes the place in sub nearest walk[s], so only the rungs between A and that
            // vertex are tested. Stepping s back shortens the stitch until it meets them or no
            // step is left.
            for (;;) {
                PointF foot = a;
                geomNearestOnPolyline(0, nSub, sub, &foot, &k, walk[s]);
                if (stitchRungsCrossSegment(sub, k, a, walk[s]) == 0 || s == 0 || k == 0)
                    break;
                --s;
            }
            // Forward from the exit while the straight stitch to Z would leave the column.
            for (;;) {
                PointF foot = z;
                int32_t rest = 0;
                geomNearestOnPolyline(0, nSub - k, sub + k, &foot, &rest, walk[e]);
                // The search began at k, so rest is relative to it; adding it makes k an index
                // into sub again. The exit's search therefore starts where the entry's ended.
                k += rest;
                if (stitchRungsCrossSegment(sub + k, nSub - k, walk[e], z) == 0 || e == nWalk - 1 ||
                    k >= nSub - 1)
                    break;
                ++e;
            }
            auto append = [&](PointF p) { return pointsAppendUnique(&run, &nRun, p.x, p.y) != 0; };
            ok = append(a) && append(walk[s]);
            for (int32_t i = s; ok && i < e; ++i)
                ok = append(walk[i]);
            ok = ok && append(walk[e]) && append(z);
            // The run is built in its own list, so a failure before this point leaves the caller's
            // list untouched.
            for (int32_t i = 0; ok && i < nRun; ++i)
                ok = pointsAppendUnique(out, outCount, run[i].x, run[i].y) != 0;
        }
    }
    free(sub);
    pointsFree(&walk);
    pointsFree(&run);
    return ok ? 1 : 0;
}

int32_t radialTravelIndices(int32_t n, const PointF* rungs, int32_t nRef, const PointF* ref, int32_t from,
                            int32_t to, float stitchLength, PointF** out, int32_t* outCount)
{
    if (!ref || nRef < 1)
        return radialTravelRun(n, rungs, from, to, stitchLength, out, outCount);
    if (!rungs || n < 1 || !((double)stitchLength >= 0.01) || !out || !outCount)
        return 0;
    // Must precede the lookups below, which read rungs[from] and rungs[to].
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return 1;
    // The run then starts and ends on vertices of ref, not on the rung ends. If both ends map to
    // one vertex, the result is 1 with no points.
    return radialTravelRun(nRef, ref, nearestVertexIndex(ref, nRef, rungs[from]),
                           nearestVertexIndex(ref, nRef, rungs[to]), stitchLength, out, outCount);
}

// Returns a list the caller must free, or null with a zero count.
PointF* radialTravelEntryExit(int32_t closed, int32_t n, const PointF* rungs, int32_t nRef, const PointF* ref,
                              float entryX, float entryY, float exitX, float exitY, int32_t* outCount,
                              float stitchLength)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n < 1 || !((double)stitchLength > 0.01))
        return nullptr;
    const PointF entry{entryX, entryY}, exit{exitX, exitY};
    if (!ref)
        nRef = 0;
    PointF* run = nullptr;
    int32_t nRun = 0;
    int32_t ok = 0;
    if (!closed) {
        ok = radialTravelIndices(n, rungs, nRef, ref, nearestVertexIndex(rungs, n, entry),
                                 nearestVertexIndex(rungs, n, exit), stitchLength, &run, &nRun);
    } else {
        int32_t nRef2 = 0, nRing = 0;
        PointF* ref2 = nullptr;
        if (nRef > 0) {
            ref2 = geomSectionOfClosed(ref, nRef, geomNearestVertex(ref, nRef, nullptr, entry), &nRef2);
            if (!ref2)
                return nullptr;
        }
        // Opening the ring at the vertex nearest the entry is what lets the run start from index 0
        // below.
        PointF* ring = geomSectionOfClosed(rungs, n, geomNearestVertex(rungs, n, nullptr, entry), &nRing);
        if (!ring) {
            free(ref2);
            return nullptr;
        }
        // Turn both so that the exit lies in the first half of the way round.
        const bool reverse = ref2 ? nRef2 - nearestVertexIndex(ref2, nRef2, exit) < nRef2 / 2.0
                                  : nRing - nearestVertexIndex(ring, nRing, exit) < nRing / 2.0;
        if (reverse) {
            geomReversePoints(ring, nRing);
            if (ref2)
                geomReversePoints(ref2, nRef2);
        }
        // The exit's index is looked up after the turn, since reversing moves it.
        ok = radialTravelIndices(nRing, ring, nRef2, ref2, 0, nearestVertexIndex(ring, nRing, exit),
                                 stitchLength, &run, &nRun);
        free(ring);
        free(ref2);
    }
    // Entry and exit at one vertex succeed with no points, which callers see as null, just like a
    // failure.
    if (!ok || nRun < 1) {
        pointsFree(&run);
        return nullptr;
    }
    *outCount = nRun;
    return run;
}
