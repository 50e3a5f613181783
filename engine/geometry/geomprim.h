// Point and segment primitives of the plane geometry on PointF: projections and closest points,
// extents and box gaps, lengths and areas, points at a distance, on-segment, on-polyline and
// point-in-polygon tests, angles, orientation sums and rung gaps.
//
// Tolerances: two points coincide when |dx| < 0.01 and |dy| < 0.01. The box of a segment AB is its
// bounding box widened by 0.01 on every side, bounds included. A point lies on a segment when it is
// inside that box and within 0.04 of the segment's line. Arithmetic is single precision; angles are
// degrees. Nothing here allocates or keeps state.
#pragma once

#include "engine/geometry/pointmetric.h"
#include "engine/records/points.h"

#include <cmath>
#include <cstdint>

namespace geomprim
{

// The lesser and the greater of two values as std::fmin and std::fmax give them (a value that is not
// a number yields to the other), without the library call those are on this target. Of two zeros
// either may come back: the callers only compare the result or subtract it from a value that
// differs from it, where the sign of a zero changes nothing.
inline float lesser(float a, float b)
{
    return a < b || b != b ? a : b;
}

inline float greater(float a, float b)
{
    return a > b || b != b ? a : b;
}

// Whether p lies in the box of segment ab widened by 0.01, bounds included.
inline bool inSegmentBox(PointF a, PointF b, PointF p)
{
    const float loX = lesser(a.x, b.x);
    const float hiX = greater(a.x, b.x);
    const float loY = lesser(a.y, b.y);
    const float hiY = greater(a.y, b.y);
    return p.x >= loX - 0.01 && p.x <= hiX + 0.01 && p.y >= loY - 0.01 && p.y <= hiY + 0.01;
}

// Gap between the intervals [lo1, hi1] and [lo2, hi2] given in any order; 0 when they overlap.
inline float intervalGap(float a1, float a2, float b1, float b2)
{
    const float lo1 = lesser(a1, a2), hi1 = greater(a1, a2);
    const float lo2 = lesser(b1, b2), hi2 = greater(b1, b2);
    if (hi1 < lo2)
        return lo2 - hi1;
    if (hi2 < lo1)
        return lo1 - hi2;
    return 0;
}

} // namespace geomprim

// Foot of the perpendicular from p on the line ab (a nearly vertical or horizontal line, within 0.01,
// is taken as exactly so). Inline, as the two below: the distance questions of the fill engine ask
// them hundreds of thousands of times.
inline PointF geomProjectOnLine(PointF p, PointF a, PointF b)
{
    if (std::fabs(b.x - a.x) < 0.01)
        return PointF{a.x, p.y};
    if (std::fabs(b.y - a.y) < 0.01)
        return PointF{p.x, a.y};
    const float m = (b.y - a.y) / (b.x - a.x);
    const float k = a.y - m * a.x;
    const float d = (m * p.y + p.x) / m;
    const float m2 = m * m;
    return PointF{m * (d - k) / (m2 + 1), (m2 * d + k) / (m2 + 1)};
}
// Closest point of segment ab to p.
inline PointF geomClosestOnSegment(PointF a, PointF b, PointF p)
{
    const PointF foot = geomProjectOnLine(p, a, b);
    if (geomprim::inSegmentBox(a, b, foot))
        return foot;
    return pointDistSquared(p, a) <= pointDistSquared(p, b) ? a : b;
}
// Extent of the points; for count < 1 writes -1, -1, -2, -2 and returns 0.
int32_t geomPointsExtent(const PointF* points, int32_t count, float* minX, float* minY, float* maxX,
                         float* maxY);
int32_t geomPointsExtent10(const PathPoint* points, int32_t count, float* minX, float* minY, float* maxX,
                           float* maxY);
// Squared gap between box (x1,y1)-(x2,y2) and box (x3,y3)-(x4,y4), corners in any order. Inline:
// the nearest-point walks ask it of every segment.
inline float geomBoxGapSquared(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    const float gx = geomprim::intervalGap(x1, x2, x3, x4);
    const float gy = geomprim::intervalGap(y1, y2, y3, y4);
    return gx * gx + gy * gy;
}
float geomBoxGap(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
// 1 when q lies within distance d of p (bounds included).
int32_t geomWithinDistance(PointF p, PointF q, float d);
// Sum of the segment lengths; 0 for count < 2.
float geomPolylineLength(int32_t count, const PointF* points);
// The same, plus the closing segment when closed is non-zero.
float geomPolylineLengthClosable(int32_t closed, int32_t count, const PointF* points);
// Unsigned area; 0 for null points or count < 3.
float geomPolygonArea(const PointF* points, int32_t count);
PointF geomMidpoint(PointF a, PointF b);
// Point at distance d from a toward b, never beyond b.
PointF geomStepToward(PointF a, PointF b, float d);
// Point at distance d from a on the ray toward b, not clamped.
PointF geomPointTowardAtDistance(PointF a, PointF b, float d);
// 1 when p lies on segment ab.
int32_t geomPointOnSegment(PointF a, PointF b, PointF p);
// The same test with tolerance t: within 4t of the line, end tests at t/2 (the box stays 0.01).
int32_t geomPointOnSegmentTol(PointF a, PointF b, PointF p, float t);
// 1 when p lies on one of the polyline's segments; 0 for null points.
int32_t geomPointOnPolyline(const PointF* points, int32_t count, PointF p);
int32_t geomPointOnPolylineClosable(int32_t closed, const PointF* points, int32_t count, PointF p);
// 1 inside, 0 outside (even-odd rule; edges no wider than 0.01 in x never count).
int32_t geomPointInPolygon(const PointF* points, int32_t count, float x, float y);
// The step of geomPointInPolygon for the edge p-q: it spans x (p.x <= x < q.x or q.x <= x < p.x), is
// wider than 0.01 in x and meets the vertical through x at or below y.
inline bool geomEdgeBelow(PointF p, PointF q, float x, float y)
{
    const bool straddles = (p.x <= x && x < q.x) || (q.x <= x && x < p.x);
    if (!straddles || std::fabs(q.x - p.x) <= 0.01)
        return false;
    const float yEdge = p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x);
    return yEdge >= y;
}
// Distance from p to the segment ab (to a when a and b coincide).
inline float geomPointSegmentDistance(PointF a, PointF b, PointF p)
{
    if (pointsCoincide(a, b))
        return std::sqrt(pointDistSquared(p, a));
    return std::sqrt(pointDistSquared(p, geomClosestOnSegment(a, b, p)));
}
// Signed angle in degrees from direction v->p1 to direction v->p2, in (-360, 360), not normalised.
float geomAngleAt(PointF p1, PointF v, PointF p2);
// Angle 0..180 between the directions of the two segments; -1 when either is degenerate.
float geomSegmentAngle(PointF a1, PointF b1, PointF a2, PointF b2);
// 1 when the shoelace sum of the triangle is positive.
int32_t geomTriangleTurnF(PointF a, PointF b, PointF c);
// 1 when the trapezoid sum (minus the shoelace sum) of the polygon is positive.
int32_t geomPolygonTurn(const PointF* points, int32_t count);
// 1 when the trapezoid sum of the band rail 1 forward, rail 2 backward is positive.
int32_t geomRingTurn(const PointF* rail1, int32_t count1, const PointF* rail2, int32_t count2);
// Spacing of rung p1-p3 and rung p2-p4.
float geomSegmentDistance(PointF p1, PointF p2, PointF p3, PointF p4);
// The larger of |p1 - p2| and |p3 - p4|.
float geomEndGap(PointF p1, PointF p2, PointF p3, PointF p4);

// a * b / c with the product formed in 64 bits and the quotient truncated toward zero
// (-7 * 1 / 2 = -3). c must not be 0; a zero divisor gives 0 instead of a fault. The convex hull
// and the raster code share it.
int32_t rasterMulDiv(int32_t a, int32_t b, int32_t c);
