// Smooth curves through a list of PathPoints, 15 points per segment: the approximating uniform cubic
// B-spline (an open curve pinned to its first and last point) and the interpolating cubic spline
// (through every point).
//
// Every operation works in two modes with the same arguments: with a null output it returns the
// number of points it would write, with an output buffer it writes them and returns the count. The
// two counts are equal. Produced points have kind and flag bytes 0. The B-spline coefficients and the
// interpolating spline's work buffers are module state: nothing here is re-entrant. A count query of
// the interpolating spline releases its work buffers; curveReleaseBuffers releases them at exit.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// B-spline with the points as control points; 0 for null points or n < 1. Open: 15 n - 14 points
// (1 for n = 1), closed: 15 n + 1 points, the last equal to the first.
int32_t curveBSpline(int16_t closed, const PathPoint* points, int32_t n, PathPoint* out);
// Interpolating spline through the points (a closed list is closed by repeating its first point);
// 0 on failure.
int32_t curveInterpolatingSpline(int16_t closed, const PathPoint* points, int32_t n, PathPoint* out);
// Releases the interpolating spline's work buffers. Always 0.
int32_t curveReleaseBuffers();
// Samples the B-spline of m control points: 15 (m - 3) + 1 points, 1 for m = 3; 0 for null points,
// m <= 0 and, when filling, m < 3.
int32_t curveBSplineEval(const PathPoint* control, int32_t m, PathPoint* out);
// Sets the module's segment coefficients from control points j - 1 .. j + 2.
void curveBSplineSegment(const PathPoint* control, int32_t j);
// Open interpolating spline of m points: m for m < 3, 15 for m = 3, 15 (m + 1) otherwise; 0 on
// failure. The count query (null out) also releases the work buffers.
int32_t curveInterpolate(const PathPoint* points, int32_t m, PathPoint* out);
// Solves the interpolating spline's control points and samples them with steps points per segment
// into out ((m + 1) steps points); -1 when its buffers cannot be had. Null points release the
// buffers.
int32_t curveSolveControlPoints(const PointF* points, int32_t m, PointF* out, int32_t steps);

// The B-spline on PointF. The count query returns 15 (n + 5), an upper bound: the filling call may
// write one point beyond the returned count.
int32_t curveBSplineF(int16_t closed, const PointF* points, int32_t n, PointF* out);
// As curveBSplineEval; the count query returns 15 m.
int32_t curveBSplineEvalF(const PointF* control, int32_t m, PointF* out);
void curveBSplineSegmentF(const PointF* control, int32_t j);
