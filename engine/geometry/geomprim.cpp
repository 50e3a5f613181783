/*
 * Measures points, segments, polylines and polygons with stateless functions that can be called in
 * any order. The public functions largely feed a few shared workers: both on-segment tests end in
 * onSegment, both extents in extent, and both polygon turns in geomRingTurn. Null or too short
 * point lists get a fixed answer instead of being read. The edge index promises the same bits as
 * geomPointInPolygon and geomPolylineLengthClosable, so a change to their arithmetic or order of
 * steps must be matched there.
 */
#include "engine/geometry/geomprim.h"

#include "engine/geometry/pointmetric.h"

#include <cmath>

namespace
{

// Degrees per radian, as a single-precision value.
constexpr float kDegrees = 57.29578f;

using geomprim::greater;
using geomprim::inSegmentBox;
using geomprim::lesser;

// The on-segment test: inside the 0.01 box, then the line test c^2 <= lineFactor * |ab|^2, then the
// end, horizontal and vertical tests with the tolerance end.
int32_t onSegment(PointF a, PointF b, PointF p, double lineFactor, float end)
{
    if (!inSegmentBox(a, b, p))
        return 0;

    // Shifted so that every coordinate is at least 1, for a well-conditioned cross value.
    const double gx = std::fmin(std::fmin(a.x, b.x), p.x) - 1.0;
    const double gy = std::fmin(std::fmin(a.y, b.y), p.y) - 1.0;
    const double ax = a.x - gx, ay = a.y - gy;
    const double bx = b.x - gx, by = b.y - gy;
    const double px = p.x - gx, py = p.y - gy;
    // c is the cross product, so |c| / |ab| is p's distance from the line; comparing squares
    // avoids the root and the division. A lineFactor of 0.0016 therefore allows 0.04. When a
    // equals b both sides are 0 and the box test alone has decided.
    const double c = px * (by - ay) + py * (ax - bx) + (ay * bx - ax * by);
    if (c * c <= lineFactor * ((by - ay) * (by - ay) + (ax - bx) * (ax - bx)))
        return 1;

    if ((std::fabs(p.y - a.y) < end && std::fabs(p.x - a.x) < end) ||
        (std::fabs(p.y - b.y) < end && std::fabs(p.x - b.x) < end))
        return 1;
    if (std::fabs(p.y - b.y) < end && std::fabs(p.y - a.y) < end)
        return (p.x - std::fmin(a.x, b.x) > -end && std::fmax(a.x, b.x) - p.x > -end) ? 1 : 0;
    if (std::fabs(p.x - b.x) < end && std::fabs(p.x - a.x) < end)
        return (p.y - std::fmin(a.y, b.y) > -end && std::fmax(a.y, b.y) - p.y > -end) ? 1 : 0;
    return 0;
}

template <typename P>
int32_t extent(const P* points, int32_t count, float* minX, float* minY, float* maxX, float* maxY)
{
    // Without points the box comes out inverted, -1 to -2, so its maximum lies below its minimum.
    float x0 = -1, y0 = -1, x1 = -2, y1 = -2;
    int32_t ok = 0;
    if (points && count >= 1) {
        x0 = x1 = points[0].x;
        y0 = y1 = points[0].y;
        for (int32_t i = 1; i < count; ++i) {
            // fmin and fmax pass over a NaN when the other value is a number, so one bad
            // coordinate does not spoil the extent.
            x0 = std::fmin(x0, points[i].x);
            x1 = std::fmax(x1, points[i].x);
            y0 = std::fmin(y0, points[i].y);
            y1 = std::fmax(y1, points[i].y);
        }
        ok = 1;
    }
    if (minX)
        *minX = x0;
    if (minY)
        *minY = y0;
    if (maxX)
        *maxX = x1;
    if (maxY)
        *maxY = y1;
    return ok;
}

} // namespace

int32_t geomPointsExtent(const PointF* points, int32_t count, float* minX, float* minY, float* maxX,
                         float* maxY)
{
    return extent(points, count, minX, minY, maxX, maxY);
}

int32_t geomPointsExtent10(const PathPoint* points, int32_t count, float* minX, float* minY, float* maxX,
                           float* maxY)
{
    return extent(points, count, minX, minY, maxX, maxY);
}

float geomBoxGap(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    return std::sqrt(geomBoxGapSquared(x1, y1, x2, y2, x3, y3, x4, y4));
}

int32_t geomWithinDistance(PointF p, PointF q, float d)
{
    return pointDistSquared(p, q) <= d * d ? 1 : 0;
}

float geomPolylineLength(int32_t count, const PointF* points)
{
    return geomPolylineLengthClosable(0, count, points);
}

float geomPolylineLengthClosable(int32_t closed, int32_t count, const PointF* points)
{
    if (!points || count < 2)
        return 0;
    float sum = 0;
    // Added in single precision from the first segment on; another order or a wider sum would
    // change the last bits.
    for (int32_t i = 0; i + 1 < count; ++i)
        sum += std::sqrt(pointDistSquared(points[i], points[i + 1]));
    if (closed)
        sum += std::sqrt(pointDistSquared(points[count - 1], points[0]));
    return sum;
}

float geomPolygonArea(const PointF* points, int32_t count)
{
    if (!points || count < 3)
        return 0;
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PointF& p = points[i];
        const PointF& q = points[(i + 1) % count];
        // Each term is twice a signed triangle area: the unit square sums to 2 or -2 by its
        // direction, and gives 1 either way.
        sum += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(std::fabs(sum) / 2);
}

PointF geomMidpoint(PointF a, PointF b)
{
    return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

PointF geomStepToward(PointF a, PointF b, float d)
{
    if (d <= 0.01)
        return a;
    const float length = std::sqrt(pointDistSquared(a, b));
    if (length - d <= 0.01)
        return b;
    // Weights that put the result d from a: with a at 0, b at 10 and d = 4, r = 4/6 and the result
    // is 4. The returns above keep length - d over 0.01 and stop the step at b.
    const float r = d / (length - d);
    return PointF{(r * b.x + a.x) / (1 + r), (r * b.y + a.y) / (1 + r)};
}

PointF geomPointTowardAtDistance(PointF a, PointF b, float d)
{
    if (d <= 0.01)
        return a;
    const float length = std::sqrt(pointDistSquared(a, b));
    if (length <= 0.01)
        return b;
    // Not limited to the segment: with b 10 away and d = 15, the result lies 5 past b.
    const float f = d / length;
    return PointF{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

int32_t geomPointOnSegment(PointF a, PointF b, PointF p)
{
    return onSegment(a, b, p, 0.0016, 0.01f);
}

// With t = 0.01 the line tolerance (4t) equals geomPointOnSegment's 0.04, but the end tolerance is
// half of its 0.01. A larger t does not widen the box test that comes first.
int32_t geomPointOnSegmentTol(PointF a, PointF b, PointF p, float t)
{
    const double t2 = static_cast<double>(t) * t;
    return onSegment(a, b, p, 16 * t2, t / 2);
}

int32_t geomPointOnPolyline(const PointF* points, int32_t count, PointF p)
{
    return geomPointOnPolylineClosable(0, points, count, p);
}

int32_t geomPointOnPolylineClosable(int32_t closed, const PointF* points, int32_t count, PointF p)
{
    if (!points || count < 1)
        return 0;
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (geomPointOnSegment(points[i], points[i + 1], p))
            return 1;
    }
    // For a single point this tests a segment of no length, so a closed outline of one point can
    // still answer 1, an open one cannot.
    if (closed && geomPointOnSegment(points[count - 1], points[0], p))
        return 1;
    return 0;
}

int32_t geomPointInPolygon(const PointF* points, int32_t count, float x, float y)
{
    if (!points || count < 1)
        return 0;
    int32_t crossings = 0;
    for (int32_t i = 0; i < count; ++i)
        if (geomEdgeBelow(points[i], points[i + 1 < count ? i + 1 : 0], x, y))
            ++crossings;
    // Even-odd rule: a region the outline winds round twice counts as outside.
    return crossings % 2;
}

// The difference is not brought into a half turn: directions of -170 and 170 degrees give 340, not
// -20. geomSegmentAngle folds it.
float geomAngleAt(PointF p1, PointF v, PointF p2)
{
    return (std::atan2(p2.y - v.y, p2.x - v.x) - std::atan2(p1.y - v.y, p1.x - v.x)) * kDegrees;
}

float geomSegmentAngle(PointF a1, PointF b1, PointF a2, PointF b2)
{
    if (pointsCoincide(a1, b1) || pointsCoincide(a2, b2))
        return -1;
    // The second segment is moved so that b2 falls on b1; the angle at b1 is then 0 for segments
    // pointing the same way and 180 for opposite ones.
    const PointF tip{b1.x + a2.x - b2.x, b1.y + a2.y - b2.y};
    const float a = std::fabs(geomAngleAt(a1, b1, tip));
    return a > 180 ? 360 - a : a;
}

// The x differences run opposite to geomRingTurn's, so (0,0), (1,0), (0,1) gives 1 here and 0 from
// geomPolygonTurn.
int32_t geomTriangleTurnF(PointF a, PointF b, PointF c)
{
    const float s = (b.x - c.x) * (b.y + c.y) + (c.x - a.x) * (c.y + a.y) + (a.x - b.x) * (b.y + a.y);
    return s > 0 ? 1 : 0;
}

int32_t geomPolygonTurn(const PointF* points, int32_t count)
{
    return geomRingTurn(points, count, nullptr, 0);
}

// A null or empty rail adds no vertices. With two points on each, the order is rail1[0], rail1[1],
// rail2[1], rail2[0]; a sum of exactly 0 answers 0.
int32_t geomRingTurn(const PointF* rail1, int32_t count1, const PointF* rail2, int32_t count2)
{
    const int32_t k = (rail1 && count1 > 0) ? count1 : 0;
    const int32_t m = (rail2 && count2 > 0) ? count2 : 0;
    const int32_t n = k + m;
    if (n == 0)
        return 0;
    // The band: rail 1 forward, then rail 2 backward, closed to the first point.
    auto vertex = [&](int32_t j) -> const PointF& { return j < k ? rail1[j] : rail2[m - 1 - (j - k)]; };
    double sum = 0;
    for (int32_t j = 0; j < n; ++j) {
        const PointF& u = vertex(j);
        const PointF& v = vertex(j + 1 < n ? j + 1 : 0);
        sum += (static_cast<double>(v.x) - u.x) * (static_cast<double>(v.y) + u.y);
    }
    return sum > 0 ? 1 : 0;
}

// The segments are p1-p3 and p2-p4. Each pair of ends, p1 with p2 and p3 with p4, takes its
// smaller distance to the opposite segment, and the larger of the two is returned. Segments that
// touch can thus be apart: (0,0)-(10,0) and (0,0)-(0,10) give 10.
float geomSegmentDistance(PointF p1, PointF p2, PointF p3, PointF p4)
{
    const float d1 = pointDistSquared(p3, geomClosestOnSegment(p2, p4, p3));
    const float d2 = pointDistSquared(p4, geomClosestOnSegment(p1, p3, p4));
    const float d3 = pointDistSquared(p1, geomClosestOnSegment(p2, p4, p1));
    const float d4 = pointDistSquared(p2, geomClosestOnSegment(p1, p3, p2));
    const float e = std::fmin(d1, d2);
    const float s = std::fmin(d3, d4);
    return std::sqrt(std::fmax(e, s));
}

float geomEndGap(PointF p1, PointF p2, PointF p3, PointF p4)
{
    return std::sqrt(std::fmax(pointDistSquared(p1, p2), pointDistSquared(p3, p4)));
}

// The 64-bit product cannot overflow, but the quotient must fit in 32 bits. Division drops the
// fraction towards zero: -7 * 1 / 2 gives -3.
int32_t rasterMulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return 0;
    return (int32_t)((int64_t)a * (int64_t)b / (int64_t)c);
}
