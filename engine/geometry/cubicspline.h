// Interpolating cubic spline: a uniform cubic B-spline whose segment joints are the given points.
//
// The control points C[1] .. C[n-2] solve C[i-1] + 4 C[i] + C[i+1] = 6 P[i] with C[0] = P[0] and
// C[n-1] = P[n-1]. The control polygon of n + 4 points triples the first and the last point, so the
// sampled curve starts exactly at P[0] and ends exactly at P[n-1]. At least four points are needed;
// shorter lists are refused with the failure result and nothing is written.
//
// The two sampling operations keep their work buffers in module storage that grows to the largest n
// seen: they are not re-entrant.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Samples the spline through n points, m points per segment: (n + 1) m points into out. 0, or -1 when
// the work buffers cannot be grown (or fewer than four points are given).
int32_t geomSplineThroughPoints(const PointF* points, int32_t n, PointF* out, int32_t m);
// Integer twin: right-hand sides in integers, control points truncated toward zero.
int32_t geomSplineThroughPointsI(const PointI* points, int32_t n, PointI* out, int32_t m);
// As the integer twin, but wherever two consecutive points differ by less than c in both coordinates
// the first of them becomes a corner of the curve. 0, or 1 when memory runs out.
int32_t geomSplineThroughPointsCornersI(const PointI* points, int32_t n, PointI* out, int32_t m, int32_t c);
// Writes the control polygon of n + 4 points, the solved points truncated to whole numbers. 0, or 1
// when memory runs out.
int32_t geomSplineControlPoints(const PointF* points, int32_t n, PointF* out);
int32_t geomSplineControlPointsI(const PointI* points, int32_t n, PointI* out);
