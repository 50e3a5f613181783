// The nearest place on a polyline, shared by the PointF and PathPoint forms of the operation.
// Internal to the engine: the template runs the same single-precision steps for either point type.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"

// Squared distances below this count as one point: 0.01 squared, held in single precision.
constexpr double kNearestSquared = (double)0.0001f;

// The walk of polylineNearestOf along an open polyline, one segment at a time, so that a caller
// asking about many sections that share their beginning can take up the walk where the shared part
// ends: the best place so far, its squared distance and vertex index, and whether a place within
// 0.01 ended the walk.
template <class P> struct NearestWalk {
    P point;
    int32_t index;
    float best;
    bool done;
};

// The walk after the polyline's first vertex.
template <class P> NearestWalk<P> nearestWalkStart(P first, P p)
{
    const float best = pointDistSquared(p, first);
    return NearestWalk<P>{first, 0, best, (double)best < kNearestSquared};
}

// The walk after segment i (from vertex i - 1 to vertex i, s0 to s1).
template <class P, class Closest>
void nearestWalkStep(NearestWalk<P>* walk, int32_t i, P s0, P s1, P p, Closest closest)
{
    if (walk->done || !(geomBoxGapSquared(p.x, p.y, p.x, p.y, s0.x, s0.y, s1.x, s1.y) < walk->best))
        return;
    P c = closest(s0, s1, p);
    float d = pointDistSquared(p, c);
    if (d < walk->best) {
        walk->best = d;
        walk->point = c;
        walk->index = pointsCoincide(c, s1) ? i : i - 1;
        walk->done = (double)d < kNearestSquared;
    }
}

// Nearest point to p on the polyline (closed when closed is 1), its distance, and the index of the
// vertex that starts the segment it lies on (the segment's end vertex when it falls on that vertex).
// closest(a, b, p) gives the point of segment a-b nearest to p. A vertex or foot within 0.01 ends
// the search at once. -1 for no points.
template <class P, class Closest>
float polylineNearestOf(int32_t closed, int32_t count, const P* points, P* nearest, int32_t* index, P p,
                        Closest closest)
{
    if (!points || count < 1)
        return -1.0f;
    NearestWalk<P> walk = nearestWalkStart(points[0], p);
    if (walk.done) {
        if (nearest)
            *nearest = walk.point;
        if (index)
            *index = 0;
        return 0.0f;
    }
    for (int32_t i = 1; i < count && !walk.done; ++i)
        nearestWalkStep(&walk, i, points[i - 1], points[i], p, closest);
    if (!walk.done && closed == 1) {
        P c = closest(points[count - 1], points[0], p);
        float d = pointDistSquared(p, c);
        if (d < walk.best) {
            walk.best = d;
            walk.point = c;
            walk.index = pointsCoincide(c, points[0]) ? 0 : count - 1;
        }
    }
    if (nearest)
        *nearest = walk.point;
    if (index)
        *index = walk.index;
    return std::sqrt(walk.best);
}
