// Sliding rung ends along their rail, shared by the PointF and PathPoint forms of the rung-list
// evening: a cursor on the rail that only moves forward, and the relaxation that moves each end
// toward the place where the stitches on both its sides lie equally far apart. Internal to the
// kernels.
#pragma once

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/records/points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// The part of a rail from a start index on; it only moves forward.
struct RailCursor {
    const PointF* p;
    int32_t n;

    void advance(int32_t k)
    {
        k = std::max(0, std::min(k, n - 1));
        p += k;
        n -= k;
    }
    // Distance along the rail from a to b with the segment indices of both; -1 when either is not
    // on the rest of the rail.
    float locate(PointF a, PointF b, int32_t* ia, int32_t* ib) const
    {
        return geomLocateOnPolyline(n, p, ia, ib, a, b);
    }
    // The point d along the rail from `from`, searched within the first `within` points.
    PointF advanceFrom(PointF from, float d, int32_t within) const
    {
        PointF out = from;
        int32_t index = 0;
        geomAdvanceAlongPolyline(&out, from, d, std::min(within, n), p, &index);
        return out;
    }
};

// The gap between the stitch p0-q0 and the stitch q0-p1 (a rung and its return).
inline float railStitchGap(PointF p0, PointF p1, PointF q0)
{
    return std::fabs(geomSegmentDistance(p0, p1, q0, q0));
}
inline float railStitchGap(PathPoint p0, PathPoint p1, PathPoint q0)
{
    return std::fabs(geomSegmentDistance10(p0, p1, q0, q0));
}
inline bool railEndPinned(PointF)
{
    return false;
}
inline bool railEndPinned(PathPoint p)
{
    return p.flags != 0;
}

// Moves entries 2, 4, ... of a rung list (each but the first and the last of the even entries, which
// lie on the rail) toward balanced gaps: skipped while the gaps on both sides differ from their mean
// share by `balance` or less; the gaps are the plain steps along the rail with plainSteps (and for
// the last movable entry always), else the stitch gaps. Pinned entries stay. An entry that cannot be
// located stops the relaxation.
template <class P>
void railRelaxEntries(int32_t nRail, const PointF* rail, int32_t n, P* entries, double balance,
                      bool plainSteps)
{
    if (!rail || !entries || nRail < 1 || n <= 4)
        return;
    auto plain = [](P q) { return PointF{q.x, q.y}; };
    RailCursor cursor{rail, nRail};
    for (int32_t k = 1; n - 2 * k > 2; ++k) {
        const P p0 = entries[2 * k - 2], p1 = entries[2 * k], p2 = entries[2 * k + 2];
        const P q0 = entries[2 * k - 1], q1 = entries[2 * k + 1];
        float d1, d2;
        if (plainSteps || 2 * k + 2 == n - 1) {
            d1 = pointDist(p0, p1);
            d2 = pointDist(p1, p2);
        } else {
            d1 = railStitchGap(p0, p1, q0);
            d2 = railStitchGap(p1, p2, q1);
        }
        if (railEndPinned(p1) || !(std::max(d1, d2) > 0.01 && std::fabs(d1 / (d1 + d2) - 0.5) > balance))
            continue;
        int32_t i0 = 0, i1 = 0, i1b = 0, i2 = 0;
        float l1 = cursor.locate(plain(p0), plain(p1), &i0, &i1);
        float l2 = cursor.locate(plain(p1), plain(p2), &i1b, &i2);
        if (l1 < -0.01 || l2 < -0.01)
            return;
        l1 = std::fabs(l1);
        l2 = std::fabs(l2);
        const float offset = d1 >= d2 ? l1 - l1 * (1 - d2 / d1) / 2 : l1 + (1 - d1 / d2) * l2 / 2;
        cursor.advance(i0);
        const PointF moved = cursor.advanceFrom(plain(p0), offset, std::abs(i2 - i0) + 2);
        entries[2 * k].x = moved.x;
        entries[2 * k].y = moved.y;
    }
}
