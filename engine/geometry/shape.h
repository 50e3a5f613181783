// Expansion of shape paths (types 1007-1025) into plain polylines of PathPoints.
//
// Every routine works in two modes with the same arguments: with a null output it returns the number
// of points it would write, with an output it writes them and returns the count. The two counts are
// equal for every type (the closed mixed curve 1008 included), so a caller can size its buffer with
// the first call. Points produced by a shape routine have kind and flag bytes 0; points passed
// through unchanged keep them. Angles are degrees measured from +x toward +y (engine units, y down).
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Expands the points of a path of the given type; writes the plain type of the result (1005 open,
// 1006 closed, or the input type for types that are not shapes) to outType when given. Returns the
// number of points, 0 when the input has fewer points than the type needs. shapeParam is not read;
// shapeParam2 is the corner count of types 1010 and 1025.
int32_t shapeToPoints(int32_t type, const PathPoint* points, int32_t count, int32_t shapeParam,
                      int16_t shapeParam2, int32_t* outType, PathPoint* out);

// The four corners of the box (x0, y0)-(x1, y1), from its minimum corner. Returns 4.
int32_t shapeRectangle(float x0, float y0, float x1, float y1, PathPoint* out);
// Regular n-gon inscribed in the ellipse of the box and pushed against two of its sides. Returns n.
int32_t shapePolygon(float x0, float y0, float x1, float y1, int16_t n, PathPoint* out);
// Star of n points (5 to 360) visiting the polygon's corners with a fixed step; 0 when the step does
// not reach every corner.
int32_t shapeStar(float x0, float y0, float x1, float y1, int16_t n, PathPoint* out);
// Ellipse of the box: 72 points, 5 degrees apart, starting at angle 0.
int32_t shapeEllipse(float x0, float y0, float x1, float y1, PathPoint* out);
// Circle about (cx, cy) through (x0, y0): 72 points, 5 degrees apart, starting at angle 0.
int32_t shapeCircle(float x0, float y0, float cx, float cy, PathPoint* out);
// Direction of P seen from C in degrees, 0 to 360.
double shapeAngleOf(float cx, float cy, float px, float py);
// Arc of the box's ellipse from start toward decreasing angles to end: n + 1 points, n the whole
// 5-degree steps of the sweep (at least 1).
int32_t shapeEllipseArc(float x0, float y0, float x1, float y1, float start, float end, PathPoint* out);
// The same with the angles given by direction points seen from the box's centre.
int32_t shapeEllipseArcByPoints(float x0, float y0, float x1, float y1, float sx, float sy, float ex,
                                float ey, PathPoint* out);
// Circular arc about C through S toward the direction of E.
int32_t shapeCircleArc(float cx, float cy, float sx, float sy, float ex, float ey, PathPoint* out);
// Arc from p0 through p1 to p2 in 5-degree steps (at most 74 points), or the three points themselves.
int32_t shapeArc3(float x0, float y0, float x1, float y1, float x2, float y2, PathPoint* out);

// Curve through points whose kind bytes give each stretch's mode: 0 straight, 1 B-spline, 2
// interpolating spline. Returns the point count, 0 on failure.
int32_t curveFitMixed(int16_t closed, const PathPoint* points, int32_t count, PathPoint* out);
// Run record of curveFitMixed: one maximal stretch of points with equal kind bytes.
struct CurveRun {
    int16_t kind;
    int32_t first;
    int32_t count;
};
// Produces the runs one after another; returns the total.
int32_t curveFitRuns(const PathPoint* points, const CurveRun* runs, int32_t runCount, PathPoint* out);
// Fits the points at even and at odd positions as two separate curves. 1, or 0 for null points,
// count < 1 or no memory.
int32_t curveFitInterleaved(int16_t closed, const PathPoint* points, int32_t count, int16_t* closedA,
                            PathPoint* outA, int32_t* countA, int16_t* closedB, PathPoint* outB,
                            int32_t* countB);
