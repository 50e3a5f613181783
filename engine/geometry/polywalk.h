// Lengths of polylines and closed outlines and points at a distance along them: run lengths between
// vertices, perimeters, walks on open runs and around closed outlines in either direction, the
// shorter way around between two vertices, the nearest vertex, removal of crowded points, and a
// sparse copy of a polyline with a parallel copy beside it.
//
// Each operation has a PointF form and, with the suffix I, a PointI form whose lengths are ints and
// whose points are truncated toward zero. A walk result is a point and the index of the first
// vertex, in array order, of the segment holding it. On a closed outline the segment after the last
// vertex leads back to vertex 0. The results are 0 unless stated otherwise.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Length of the chain from vertex min(a, b) to vertex max(a, b).
int32_t geomRunLength(const PointF* points, int32_t a, int32_t b, float* length);
// The same, summed in floating point and truncated at the end.
int32_t geomRunLengthI(const PointI* points, int32_t a, int32_t b, int32_t* length);
// Length of the open chain plus the closing segment.
int32_t geomPerimeter(const PointF* points, int32_t count, float* length);
int32_t geomPerimeterI(const PointI* points, int32_t count, int32_t* length);

// Point at a distance from the start vertex along an open polyline, walking toward the vertex
// toward (which only chooses the direction). Past the end: the end point with its own index. A
// distance not above 0 gives the start vertex.
int32_t geomPointAtRunDistance(const PointF* points, int32_t count, int32_t start, int32_t toward,
                               float distance, PointF* point, int32_t* index);
int32_t geomPointAtRunDistanceI(const PointI* points, int32_t count, int32_t start, int32_t toward,
                                int32_t distance, PointI* point, int32_t* index);
// The same at a fraction of the run length between start and toward.
int32_t geomPointAtRunFraction(const PointF* points, int32_t count, int32_t start, int32_t toward,
                               float fraction, PointF* point, int32_t* index);
int32_t geomPointAtRunFractionI(const PointI* points, int32_t count, int32_t start, int32_t toward,
                                float fraction, PointI* point, int32_t* index);

// Point at a distance from the start vertex around a closed outline, forward or (backward non-zero)
// backward, passing the start again when the distance exceeds the perimeter. A distance not above 0,
// or an outline without length, gives the start vertex.
int32_t geomWalkClosed(const PointF* points, int32_t count, int32_t start, int32_t backward, int32_t distance,
                       PointF* point, int32_t* index);
int32_t geomWalkClosedI(const PointI* points, int32_t count, int32_t start, int32_t backward,
                        int32_t distance, PointI* point, int32_t* index);
// Length going forward from vertex a to vertex b around a closed outline.
int32_t geomClosedRunLength(const PointF* points, int32_t count, int32_t a, int32_t b, float* length);
// The same with an integer running sum truncated after every segment.
int32_t geomClosedRunLengthI(const PointI* points, int32_t count, int32_t a, int32_t b, int32_t* length);
// The two ways between vertices a and b around a closed outline: which = 0 when the way through the
// vertices between min(a, b) and max(a, b) is strictly shorter, else 1 (ties included).
int32_t geomShorterWay(const PointF* points, int32_t count, int32_t a, int32_t b, int32_t* which,
                       float* shorter, float* longer);
int32_t geomShorterWayI(const PointI* points, int32_t count, int32_t a, int32_t b, int32_t* which,
                        int32_t* shorter, int32_t* longer);
// Walks from a the given distance along the shorter way toward b (the float distance is truncated).
int32_t geomWalkShorterWayI(const PointI* points, int32_t count, int32_t a, int32_t b, int32_t distance,
                            PointI* point, int32_t* index);
int32_t geomWalkShorterWay(const PointF* points, int32_t count, int32_t a, int32_t b, float distance,
                           PointF* point, int32_t* index);
// Walks from a the fraction of the shorter way's length (truncated) toward b.
int32_t geomWalkShorterWayFraction(const PointF* points, int32_t count, int32_t a, int32_t b, float fraction,
                                   PointF* point, int32_t* index);
int32_t geomWalkShorterWayFractionI(const PointI* points, int32_t count, int32_t a, int32_t b, float fraction,
                                    PointI* point, int32_t* index);
// Walks from a toward b in the given direction by the fraction of that way's length (truncated).
int32_t geomWalkWayFraction(const PointF* points, int32_t count, int32_t a, int32_t b, int32_t backward,
                            float fraction, PointF* point, int32_t* index);

// Index of the first vertex nearest to the target.
int32_t geomClosestVertexIndex(const PointF* points, int32_t count, PointF target, int32_t* index);
// Removes, in place, every point within the distance of the point kept before it; the first point
// always stays.
int32_t geomDropClosePoints(PointF* points, int32_t count, float distance, int32_t* newCount);
int32_t geomDropClosePointsI(PointI* points, int32_t count, int32_t distance, int32_t* newCount);
// Sparse copy of a polyline, a vertex each time the walked length reaches the step, and a copy of it
// moved 30 units to the left of the direction of travel (y up). Both outputs hold n points. Returns
// 0, 1 for fewer than 3 points, or 2 when n points are not enough.
int32_t geomSparseVerticesOffset(const PointF* points, int32_t count, int32_t step, int32_t n, PointF* sparse,
                                 int32_t* sparseCount, PointF* offset);
int32_t geomSparseVerticesOffsetI(const PointI* points, int32_t count, int32_t step, int32_t n,
                                  PointI* sparse, int32_t* sparseCount, PointI* offset);
