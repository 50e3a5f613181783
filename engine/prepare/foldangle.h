// The angle at a vertex as the closed-shape passes compare it: the signed angle of geomAngleAt10
// taken absolute and folded into 0..180 (180 is a straight run, small values are sharp). Internal
// to the preparation room.
#pragma once

#include "engine/geometry/pathpointgeom.h"

#include <cmath>

inline float foldedAngleAt(PathPoint a, PathPoint vertex, PathPoint b)
{
    const float t = std::fabs(geomAngleAt10(a, vertex, b));
    return t > 180.0f ? 360.0f - t : t;
}
