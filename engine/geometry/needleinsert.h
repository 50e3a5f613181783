// Needle points where a stitch path crosses guide lines: the path is rebuilt point by point,
// segments whose box stays clear of the guides are copied, other segments gain their crossings with
// the guides, and points closer than a merge distance are merged into one.
//
// The guide points form one polyline (closed when the closed flag is set). Inserted crossing points
// have kind and flag bytes 0; copied stitch points keep theirs.
#pragma once

#include "engine/records/path.h"
#include "engine/records/points.h"

#include <cstdint>

// Rebuilds the Path's points with needle points on the guides; a segment clear of the guides keeps
// its end point only when it lies at least e from the previous point. 1 when the Path was rebuilt
// (capacity = count), 0 otherwise (the Path unchanged).
int32_t pathInsertPoints(Path* path, int32_t closed, const PathPoint* guide, int32_t guideCount, float e);
// The same, a segment clear of the guides keeping its end point when at least 0.01 away.
int32_t pathInsertPointsB(Path* path, int32_t closed, const PathPoint* guide, int32_t guideCount, float e);
// Appends the segment from-to to the growing array with its crossings of the guide in between,
// merging points closer than e. 1, or 0 when memory runs out.
int32_t ptsAppendWithCrossings(PathPoint** array, int32_t* count, int32_t closed, const PointF* guide,
                               int32_t guideCount, PathPoint from, PathPoint to, float e);
// Address of the last point (the count must be at least 1).
PathPoint* ptsLast(PathPoint** array, int32_t* count);
