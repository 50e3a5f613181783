// Distance and the 0.01 coincidence test between two points of any of the engine's point types
// (anything with float members x and y). Internal to the engine; every form runs the same
// single-precision steps, so results do not depend on the point type.
#pragma once

#include <cmath>

// True when both coordinates differ by less than 0.01.
template <class P> bool pointsCoincide(P a, P b)
{
    return std::fabs(a.x - b.x) < 0.01 && std::fabs(a.y - b.y) < 0.01;
}

template <class P> float pointDistSquared(P a, P b)
{
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    return dx * dx + dy * dy;
}

template <class P> float pointDist(P a, P b)
{
    return std::sqrt(pointDistSquared(a, b));
}
