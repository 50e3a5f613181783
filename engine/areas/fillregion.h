// Region decomposition of the fill engine: a region (outer contour and holes, in the row frame
// where rows are lines of constant y, y down) is cut into pieces that every row crosses in exactly
// one span. Holes are bridged into the outer boundary, the vertices where the boundary turns in y
// get horizontal cuts to the boundary on their side, and the polygon is walked into pieces along
// the cuts; every cut becomes a link between the two pieces it separates.
//
// Tolerances are absolute engine units. The module error of the fill engine receives the code of
// a failure.
#pragma once

#include "engine/areas/fillparams.h"
#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)
struct PieceRecord {
    int32_t first;     // index of the piece's first point in the piece-point array
    int32_t count;     // number of points (a closed polygon with positive shoelace sum)
    int32_t firstLink; // index of its first link
    int32_t linkCount; // number of links
    int32_t visited;   // 0/1, used by the piece order
};
struct PieceLink {
    int32_t neighbour; // piece on the other side of the cut (-1 while not traced)
    int32_t point;     // index within the piece of the cut's first point (cut = point .. point + 1)
    int32_t vertex;    // index of the cut vertex in the combined polygon
};
#pragma pack(pop)

// Decomposes the region. The contours' points are modified in place (repeats dropped, contours
// reversed; the counts of the ContourRefs are updated). Start and end are moved onto the combined
// boundary. Returns the total number of piece points with the three new arrays (free with free()),
// or a negative error code with null arrays and count 0 (nothing left allocated).
int32_t fillDecompose(int32_t contourCount, ContourRecord* contours, PointF* points, int32_t* pieceCount,
                      PieceRecord** pieces, PointF** piecePoints, PieceLink** links, PointF* start,
                      PointF* end);
// 1 when the contour's shoelace sum is positive (top, right side down, bottom, left side up);
// the index of its largest-y vertex goes to maxIndex when given.
int32_t fillOrientation(int32_t count, const PointF* points, int32_t* maxIndex);
// Reverses in place; index (when given) follows its point.
void fillReverseContour(int32_t count, PointF* points, int32_t* index);
// Removes in place every point whose |dx| + |dy| to the previous kept point (to the last point,
// for the first one) is below 0.001.
void fillDropRepeats(int32_t* count, PointF* points);
// Point of the edge a-b at height y (the end with the smaller x when the edge is level within
// 0.001, parameter 1); returns the edge parameter.
float fillEdgeXAtY(PointF* out, float y, const PointF* a, const PointF* b);
int32_t fillIndexOfMaxY(int32_t count, const PointF* points);
int32_t fillIndexOfMinY(int32_t count, const PointF* points);
// Inserts a copy of the point after position (at the end when position is the last), or removes
// the point at position; the count is updated. The array must have room for the insertion.
void fillInsertPoint(int32_t* count, PointF* points, PointF point, int32_t position);
void fillRemovePoint(int32_t* count, PointF* points, int32_t position);
