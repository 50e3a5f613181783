// The nearest place on a polyline, shared by the PointF and PathPoint forms of the operation.
// Internal to the engine: the template runs the same single-precision steps for either point type.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"

// Nearest point to p on the polyline (closed when closed is 1), its distance, and the index of the
// vertex that starts the segment it lies on (the segment's end vertex when it falls on that vertex).
// closest(a, b, p) gives the point of segment a-b nearest to p. A vertex or foot within 0.01 ends
// the search at once. -1 for no points.
template <class P, class Closest>
float polylineNearestOf(int32_t closed, int32_t count, const P* points, P* nearest, int32_t* index, P p,
                        Closest closest)
{
    // Squared distances below this count as one point: 0.01 squared, held in single precision.
    const double nearSquared = (double)0.0001f;
    if (!points || count < 1)
        return -1.0f;
    P bestPoint = points[0];
    int32_t bestIndex = 0;
    float best = pointDistSquared(p, points[0]);
    if ((double)best < nearSquared) {
        if (nearest)
            *nearest = bestPoint;
        if (index)
            *index = 0;
        return 0.0f;
    }
    bool done = false;
    for (int32_t i = 1; i < count && !done; ++i) {
        P s0 = points[i - 1];
        P s1 = points[i];
        if (!(geomBoxGapSquared(p.x, p.y, p.x, p.y, s0.x, s0.y, s1.x, s1.y) < best))
            continue;
        P c = closest(s0, s1, p);
        float d = pointDistSquared(p, c);
        if (d < best) {
            best = d;
            bestPoint = c;
            bestIndex = pointsCoincide(c, s1) ? i : i - 1;
            if ((double)best < nearSquared)
                done = true;
        }
    }
    if (!done && closed == 1) {
        P c = closest(points[count - 1], points[0], p);
        float d = pointDistSquared(p, c);
        if (d < best) {
            best = d;
            bestPoint = c;
            bestIndex = pointsCoincide(c, points[0]) ? 0 : count - 1;
        }
    }
    if (nearest)
        *nearest = bestPoint;
    if (index)
        *index = bestIndex;
    return std::sqrt(best);
}
