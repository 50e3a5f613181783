// Straight lines and segments of the plane: segment and line intersections with result codes,
// normalised line equations, feet of perpendiculars, perpendicular offsets, the near-segment test
// and direction angles. Integer twins take PointI coordinates, compute in floating point and
// truncate their integer results toward zero.
//
// Result codes of the segment intersections: 0 found (the point is written), 1 the bounding boxes do
// not meet, 2 parallel, 3 the crossing lies outside the first segment, 4 it lies outside the second
// segment's box. Outputs are written only for result 0.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

int32_t geomIntersectSegments(const PointF* p1, const PointF* p2, const PointF* q1, const PointF* q2,
                              PointF* out);
// The same with every comparison widened by e; parallel when |det| is not above 1.1920929e-7.
int32_t geomIntersectSegmentsTol(const PointF* p1, const PointF* p2, const PointF* q1, const PointF* q2,
                                 float e, PointF* out);
int32_t geomIntersectSegmentsXY(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x,
                                float q2y, float* x, float* y);
// Widened by e; parallel when |det| is below e itself.
int32_t geomIntersectSegmentsTolXY(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y,
                                   float q2x, float q2y, float e, float* x, float* y);
// Crossing of the two infinite lines: 0 found, 1 parallel.
int32_t geomIntersectLines(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x,
                           float q2y, float* x, float* y);

// A x + B y + C is the signed distance from the line (positive to the left of the direction with y
// up). The two points must differ. Always 0.
int32_t geomLineEquation(float x1, float y1, float x2, float y2, float* a, float* b, float* c);
int32_t geomLineEquationI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* a, float* b, float* c);

// Foot of the perpendicular from (px, py) on the line through the two points; 1 (and the point
// itself) for a degenerate line.
int32_t geomFootOnLine(float x1, float y1, float x2, float y2, float px, float py, float* x, float* y);
int32_t geomFootOnLineI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py, int32_t* x,
                        int32_t* y);
// Foot of the perpendicular from P on the line through the anchor parallel to the direction; 1 (and
// the anchor) for a degenerate direction.
int32_t geomFootOnParallel(float x1, float y1, float x2, float y2, float ax, float ay, float px, float py,
                           float* x, float* y);
int32_t geomFootOnParallelI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t ax, int32_t ay,
                            int32_t px, int32_t py, int32_t* x, int32_t* y);

// The second point moved by d to the left of the direction (y up); 1 for a degenerate direction.
int32_t geomPerpendicularOffset(float x1, float y1, float x2, float y2, float d, float* x, float* y);
int32_t geomPerpendicularOffsetI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t* x,
                                 int32_t* y);
// The second point moved by d to the right of the direction.
int32_t geomPerpendicularOffsetBack(float x1, float y1, float x2, float y2, float d, float* x, float* y);

// 1 when (px, py) lies within g of the segment.
int32_t geomNearSegment(float x1, float y1, float x2, float y2, float px, float py, float g);
int32_t geomNearSegmentI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py, int32_t g);

// Direction of the second point seen from the first: degrees in -180..180, radians in -pi..pi, and
// radians in 0..2 pi. Always 0.
int32_t geomDirectionDegrees(float x1, float y1, float x2, float y2, float* angle);
int32_t geomDirectionDegreesI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* angle);
int32_t geomDirectionRadians(float x1, float y1, float x2, float y2, float* angle);
int32_t geomDirectionRadians2Pi(float x1, float y1, float x2, float y2, float* angle);
