// Small helpers shared by the modules of the preparation room. Internal to the room.
#pragma once

#include "engine/geometry/pathpointgeom.h"
#include "engine/records/node.h"
#include "engine/records/rect.h"

#include <cmath>

// The angle at a vertex as the closed-shape passes compare it: the signed angle of geomAngleAt10
// taken absolute and folded into 0..180 (180 is a straight run, small values are sharp).
inline float foldedAngleAt(PathPoint a, PathPoint vertex, PathPoint b)
{
    const float t = std::fabs(geomAngleAt10(a, vertex, b));
    return t > 180.0f ? 360.0f - t : t;
}

// nodeFree as a list item callback.
inline void nodeFreeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// Clears an optional output.
template <class T> void clearOut(T* out, T value)
{
    if (out)
        *out = value;
}

// The normalisation of the closed-shape passes: a shape whose integer bounding rectangle is given
// is moved by (-mx, -my) and scaled by v so that its larger side measures just under 100 (with a
// margin of one unit at its smaller x and y); moving back is scaling by 1 / v and moving by
// (mx, my).
struct ShapeScale {
    float mx, my, v;
};

inline ShapeScale shapeScaleOf(const EngRect& r)
{
    const double width = std::fabs(static_cast<double>(r.right) - r.left);
    const double height = std::fabs(static_cast<double>(r.bottom) - r.top);
    const float side = static_cast<float>(width > height ? width : height);
    return ShapeScale{static_cast<float>(r.left) - 1.0f, static_cast<float>(r.top) - 1.0f,
                      100.0f / (side + 0.01f)};
}
