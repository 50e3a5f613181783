// Point in polygon and polyline hit tests.
#include "engine/geometry/hittest.h"

#include <cmath>

namespace
{

// Whether the upward ray from (x, y) crosses the edge u-v (see the header for the rule).
template <typename P> bool edgeCounts(const P& u, const P& v, float x, float y, double skip)
{
    // The span is half-open so that a vertex at exactly x counts once where the outline runs on
    // past it, and twice or not at all where it turns back; either way the parity holds. A
    // vertical edge spans nothing, so the division below never meets a zero width.
    if (!((u.x <= x && x < v.x) || (v.x <= x && x < u.x)))
        return false;
    if (!(std::fabs(u.x - v.x) > skip))
        return false;
    float ye = u.y + (x - u.x) * (v.y - u.y) / (v.x - u.x);
    return y <= ye;
}

// Counts the edges met by the ray and returns the parity. The last point is joined back to the
// first; if the caller already repeats the first point at the end, that extra edge has no width
// and adds nothing.
template <typename P> int32_t insidePolygon(const P* points, int32_t count, float x, float y, double skip)
{
    if (!points || count <= 0)
        return 0;
    int32_t crossings = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t next = i + 1 < count ? i + 1 : 0;
        if (edgeCounts(points[i], points[next], x, y, skip))
            ++crossings;
    }
    return crossings % 2;
}

// Takes a and b in either order, each alternative covering one of them. Bounds are strict: with a
// = 10, b = 0 and tol = 1, v = -0.5 passes and v = -1 does not.
bool betweenWidened(double v, double a, double b, double tol)
{
    return (a - tol < v && v < b + tol) || (b - tol < v && v < a + tol);
}

// The reach is a square, not a circle: with tol = 1 an offset of (0.9, 0.9) hits although it is
// about 1.27 away.
bool vertexHit(double px, double py, double x, double y, double tol)
{
    return std::fabs(x - px) < tol && std::fabs(y - py) < tol;
}

// The hit rules for the segment from (xj, yj) to (xk, yk).
bool segmentHit(double xj, double yj, double xk, double yk, double x, double y, double tol)
{
    // Tests the start vertex alone; the end is the start of the following segment, or the last
    // vertex that hitSegment checks for an open polyline.
    if (vertexHit(xj, yj, x, y, tol))
        return true;
    // Nearly upright segments are handled apart because the slope below divides by xj - xk.
    if (std::fabs(xj - xk) < 0.1)
        return std::fabs(x - xj) < tol && betweenWidened(y, yj, yk, tol);
    if (std::fabs(yj - yk) < 0.1)
        return std::fabs(y - yj) < tol && betweenWidened(x, xj, xk, tol);
    double minX = xj < xk ? xj : xk, maxX = xj < xk ? xk : xj;
    double minY = yj < yk ? yj : yk, maxY = yj < yk ? yk : yj;
    // The distance below is to the endless line, so this widened box is what keeps hits near the
    // segment itself.
    if (!(minX - tol < x && x < maxX + tol && minY - tol < y && y < maxY + tol))
        return false;
    // Line form y = m * x + c. For (0, 0)-(4, 4) and the point (3, 1), m = 1 and d = 2 / sqrt(2),
    // about 1.41: a hit with tol 2, a miss with tol 1.
    double m = (yj - yk) / (xj - xk);
    double d = std::fabs(x * m - y + (yj - xj * m)) / std::sqrt(m * m + 1);
    return d < tol;
}

template <typename P>
int32_t hitSegment(int32_t closed, int32_t count, const P* points, float x, float y, double tol)
{
    if (!points || count < 1)
        return -1;
    // The last vertex of an open polyline starts no segment, so it is tested here. Coming first,
    // it wins over a lower segment that is also hit.
    if (!closed) {
        const P& last = points[count - 1];
        if (vertexHit(last.x, last.y, x, y, tol))
            return count - 1;
    }
    int32_t segments = closed ? count : count - 1;
    for (int32_t j = 0; j < segments; ++j) {
        const P& a = points[j];
        const P& b = points[(j + 1) % count];
        if (segmentHit(a.x, a.y, b.x, b.y, x, y, tol))
            return j;
    }
    return -1;
}

} // namespace

int32_t geomPointInsidePolygon(float x, float y, const PointF* points, int32_t count)
{
    return insidePolygon(points, count, x, y, 0.01);
}

int32_t geomPointInPolygon10(const PathPoint* points, int32_t count, float x, float y)
{
    return insidePolygon(points, count, x, y, 0.01);
}

int32_t geomPointInOutline(PathPoint p, const PathPoint* points, int32_t count)
{
    return insidePolygon(points, count, p.x, p.y, 1e-15);
}

int32_t geomPointInRailBand10(const PathPoint* railA, int32_t countA, const PathPoint* railB, int32_t countB,
                              float x, float y)
{
    if (!railA || !railB || countA <= 0 || countB <= 0)
        return 0;
    int32_t crossings = 0;
    // The edges must form one closed ring for the parity to mean anything: rail A forward, the
    // link between the last points, rail B backward, the link between the first points.
    for (int32_t i = 0; i + 1 < countA; ++i)
        crossings += edgeCounts(railA[i], railA[i + 1], x, y, 0.01);
    crossings += edgeCounts(railA[countA - 1], railB[countB - 1], x, y, 0.01);
    for (int32_t i = countB - 1; i >= 1; --i)
        crossings += edgeCounts(railB[i], railB[i - 1], x, y, 0.01);
    crossings += edgeCounts(railB[0], railA[0], x, y, 0.01);
    return crossings % 2;
}

int32_t geomHitsPolyline(int32_t closed, int32_t count, const PointF* points, float x, float y,
                         double tolerance)
{
    // Segment 0 is a valid hit, hence the comparison with >= 0.
    return hitSegment(closed, count, points, x, y, tolerance) >= 0 ? 1 : 0;
}

int32_t geomHitPolylineSegment(int32_t closed, int32_t count, const PointF* points, float x, float y,
                               double tolerance)
{
    return hitSegment(closed, count, points, x, y, tolerance);
}

int32_t geomHitsPolyline10(int32_t closed, int32_t count, const PathPoint* points, PathPoint p,
                           double tolerance)
{
    return hitSegment(closed, count, points, p.x, p.y, tolerance) >= 0 ? 1 : 0;
}

int32_t geomHitPolylineSegment10(int32_t closed, int32_t count, const PathPoint* points, PathPoint p,
                                 double tolerance)
{
    return hitSegment(closed, count, points, p.x, p.y, tolerance);
}

int32_t geomHitVertex10(int32_t count, const PathPoint* points, PathPoint p, double tolerance)
{
    if (!points)
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (vertexHit(points[i].x, points[i].y, p.x, p.y, tolerance))
            return i;
    }
    return -1;
}
