// Small helpers shared by the manual-stitch modules (stitchruns, stitchtrace, stitchrecognize,
// stitchsegment): the list item release callbacks and the distance of two needle points.
#pragma once

#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/points.h"

#include <cmath>

// objFree and nodeFree as list item callbacks.
inline void stitchFreeObjectItem(void* item)
{
    objFree(static_cast<EngObject*>(item));
}

inline void stitchFreeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

inline double stitchPointDistance(PathPoint a, PathPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}
