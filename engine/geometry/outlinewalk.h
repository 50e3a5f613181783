// Sections of PathPoint outlines and walking along them: locating two points on an open polyline,
// the point a distance farther along, a ring's section between two vertices, the piece of a
// polyline between two points on it, a closed outline restarted at a point or at a vertex, and the
// point of a run farthest from its chord.
//
// Two points are equal when they differ by less than 0.01 in x and in y. New arrays come from
// malloc and belong to the caller; their count goes to an out parameter that is set to 0 first.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Length along the open polyline from p1 to p2 (p2 after p1); -1 when either is not on it. *index1
// gets the segment of p1 (the last vertex of a run of vertices equal to p1), *index2 that of p2
// (the vertex it equals, else the start of its segment). Both outs are set to 0 first.
float geomLocateOnPolyline10(int32_t count, const PathPoint* points, int32_t* index1, int32_t* index2,
                             PathPoint p1, PathPoint p2);
// Walks d along the polyline from p, searched from vertex *index on (p is projected onto the rest
// when it does not lie on its first segment); the point reached goes to *out and *index to the vertex
// at or before it. 1 when the distance was reached.
int32_t geomAdvanceAlongPolyline10(PathPoint* out, PathPoint p, float d, int32_t count,
                                   const PathPoint* points, int32_t* index);
// New array of the points from index a to index b; a closed ring wraps when b < a.
PathPoint* geomRingSection10(int32_t closed, const PathPoint* points, int32_t count, int32_t a, int32_t b,
                             int32_t* outCount);
// New array holding the open polyline from p1 to p2 (both on it), starting with p1 and ending with p2
// (or with the vertex p2 equals).
PathPoint* geomPolylineSection10(const PathPoint* points, int32_t count, PathPoint p1, PathPoint p2,
                                 int32_t* outCount);
// New closed outline that starts and ends at p, a point lying on the closed outline.
PathPoint* geomOutlineStartAt(const PathPoint* points, int32_t count, PathPoint p, int32_t* outCount);
// New closed ring starting at vertex a and ending with it again: count + 1 points (a last point that
// repeats the first, kind byte included, is not used).
PathPoint* geomRingStartAtIndex10(const PathPoint* points, int32_t count, int32_t a, int32_t* outCount);
// Largest distance of points b+1..c from the chord between points b and c, with its index in *index
// (b when every distance is 0); -1 for bad arguments.
float geomFarthestFromChord10(int32_t count, const PathPoint* points, int32_t b, int32_t c, int32_t* index);
