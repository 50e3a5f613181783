// Geometry primitives on 10-byte PathPoints: reversal and concatenation, perpendicular feet and
// closest points, point and segment gaps, the nearest point of an outline, orientation tests,
// angles, midpoint and stepping along a segment, the point-on-segment test, lengths, area and
// rotation. Each mirrors an operation on PointF; what it does with the kind and flag bytes is
// stated with it.
//
// Two coordinates are equal when they differ by less than 0.01. Angles are degrees. Point results
// are written to the caller's out record, whose address is returned. Array results come from malloc.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Reverses the array in place (all ten bytes move); returns count / 2, the number of exchanges.
int32_t geomReversePoints10(PathPoint* points, int32_t count);
// New array holding a, b and c in order (a null array or a count < 1 is empty); null when nothing is
// left or memory runs out. *outCount is set to 0 first.
PathPoint* geomConcatPoints10(const PathPoint* a, int32_t countA, const PathPoint* b, int32_t countB,
                              const PathPoint* c, int32_t countC, int32_t* outCount);

// Foot of the perpendicular from p on the line ab; kind and flag 0.
PathPoint* geomPerpendicularFoot10(PathPoint* out, PathPoint p, PathPoint a, PathPoint b);
// Closest point of segment ab to p: the foot (kind and flag 0) when it lies in the segment's box
// widened by 0.01, otherwise the nearer end with all its bytes (a tie gives a).
PathPoint* geomClosestOnSegment10(PathPoint* out, PathPoint a, PathPoint b, PathPoint p);
float geomPointSegmentDistance10(PathPoint a, PathPoint b, PathPoint p);
// Gap between segment p1-p3 and segment p2-p4: max of min(d(p3, p2p4), d(p4, p1p3)) and
// min(d(p1, p2p4), d(p2, p1p3)).
float geomSegmentDistance10(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4);
// The larger of |p1 - p2| and |p3 - p4|.
float geomEndGap10(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4);

// Distance from p to the outline (the closing segment only when closed is exactly 1); the nearest
// point (a foot has kind and flag 0, a vertex keeps its bytes) and its segment index go to the
// outs. -1 for null points or count < 1 (nothing written).
float geomNearestOnOutline(int32_t closed, int32_t count, const PathPoint* points, PathPoint* nearest,
                           int32_t* index, PathPoint p);
// Nearest point of p on the open outline; *rest points at the start of its segment and *restCount
// counts the points from there. When the search fails, out is the first point and rest is untouched.
PathPoint* geomNearestWithRest10(PathPoint* out, const PathPoint* points, int32_t count,
                                 const PathPoint** rest, int32_t* restCount, PathPoint p);

// 1 when the trapezoid sum of the ring a, b, c is negative.
int32_t geomTriangleTurn(PathPoint a, PathPoint b, PathPoint c);
// 1 when the trapezoid sum of the closed polygon is positive.
int32_t geomPolygonTurn10(const PathPoint* points, int32_t count);
// 1 when the trapezoid sum of the band (rail a forward, rail b backward) is positive.
int32_t geomRingTurn10(const PathPoint* a, int32_t countA, const PathPoint* b, int32_t countB);

// Signed angle in degrees from direction v->a to direction v->b, not normalised.
float geomAngleAt10(PathPoint a, PathPoint v, PathPoint b);
// Angle 0..180 between the directions a - b and c - d; -1 when either is degenerate.
float geomSegmentAngle10(PathPoint a, PathPoint b, PathPoint c, PathPoint d);

// Midpoint of ab with a's kind and flag bytes.
PathPoint* geomMidpoint10(PathPoint* out, PathPoint a, PathPoint b);
// Point at distance d from a on the ray toward b (not clamped), with a's kind and flag bytes.
PathPoint* geomStepToward10(PathPoint* out, PathPoint a, PathPoint b, float d);
// 1 when p lies on segment ab (the 0.01-widened box, then within 0.04 of the line, then the end,
// horizontal and vertical tests).
int32_t geomPointOnSegment10(PathPoint a, PathPoint b, PathPoint p);
// Number of segments on which p lies, a segment ending at p not counted.
int32_t geomSegmentsThroughPoint10(int32_t closed, const PathPoint* points, int32_t count, PathPoint p);

// Sum of the segment lengths (plus the closing one when closed); 0 for fewer than two points.
float geomPolylineLength10(int32_t closed, int32_t count, const PathPoint* points);
// Length from the first point to the point of the outline nearest p; -1 for count < 1.
float geomLengthToPoint10(int32_t closed, int32_t count, const PathPoint* points, PathPoint p);
// Length along the outline from vertex a to vertex b (forward, wrapping when closed); -1 for bad
// arguments or, open, for b < a.
float geomLengthBetweenVertices(int32_t closed, int32_t count, const PathPoint* points, int32_t a, int32_t b);
// Unsigned area; 0 for null points or fewer than 3.
double geomPolygonArea10(const PathPoint* points, int32_t count);
// Rotates in place about (cx, cy) by angle degrees; kind and flag bytes untouched.
void geomRotatePoints10(PathPoint* points, int32_t count, float cx, float cy, float angle);
