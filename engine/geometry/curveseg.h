// Sampling of polynomial curve segments into evenly parameterised point runs: the parabola through
// three points, Catmull-Rom, cubic Hermite, cubic Bezier and uniform cubic B-spline segments, and
// drivers that sample a whole control polygon segment by segment.
//
// A segment of count samples is evaluated at t = i / (count - 1), i = 0 .. count - 1, in single
// precision. Integer twins (suffix I) evaluate in floating point and truncate toward zero. Output
// arrays belong to the caller and must hold the number of points stated. All operations return 0.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Parabola through p0 (t = 0), p1 (t = 1/2) and p2 (t = 1); the ends are copied exactly.
int32_t geomQuadraticThrough3(PointF p0, PointF p1, PointF p2, PointF* out, int32_t count);
int32_t geomQuadraticThrough3I(PointI p0, PointI p1, PointI p2, PointI* out, int32_t count);
// Catmull-Rom segment between p1 and p2.
int32_t geomCatmullRomSegment(PointF p0, PointF p1, PointF p2, PointF p3, PointF* out, int32_t count);
int32_t geomCatmullRomSegmentI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* out, int32_t count);
// Catmull-Rom segments of c control points, m samples each: (c - 3) m points.
int32_t geomCatmullRomPolyline(const PointF* control, int32_t c, PointF* out, int32_t m);
int32_t geomCatmullRomPolylineI(const PointI* control, int32_t c, PointI* out, int32_t m);
// Cubic Hermite segment from a to b with tangents ta and tb; the ends are copied exactly.
int32_t geomHermiteSegment(PointF a, PointF b, PointF ta, PointF tb, PointF* out, int32_t count);
int32_t geomHermiteSegmentI(PointI a, PointI b, PointI ta, PointI tb, PointI* out, int32_t count);
// Cubic Bezier segment; the ends are copied exactly.
int32_t geomBezierSegment(PointF p0, PointF p1, PointF p2, PointF p3, PointF* out, int32_t count);
int32_t geomBezierSegmentI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* out, int32_t count);
// Uniform cubic B-spline segment.
int32_t geomBSplineSegment(PointF p0, PointF p1, PointF p2, PointF p3, PointF* out, int32_t count);
int32_t geomBSplineSegmentI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* out, int32_t count);
// The B-spline segment's points at t = 0, 1/2 and 1, each written when its pointer is not null.
int32_t geomBSplineKeyPoints(PointF p0, PointF p1, PointF p2, PointF p3, PointF* start, PointF* middle,
                             PointF* end);
int32_t geomBSplineKeyPointsI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* start, PointI* middle,
                              PointI* end);
// B-spline segments of c control points, m samples each: (c - 3) m points; nothing for c < 4.
int32_t geomBSplinePolyline(const PointF* control, int32_t c, PointF* out, int32_t m);
int32_t geomBSplinePolylineI(const PointI* control, int32_t c, PointI* out, int32_t m);
// Start, middle and end of the first and last segments and the middle of each segment between them:
// c + 1 points; nothing for c < 5.
int32_t geomBSplineCoarse(const PointF* control, int32_t c, PointF* out);
int32_t geomBSplineCoarseI(const PointI* control, int32_t c, PointI* out);
