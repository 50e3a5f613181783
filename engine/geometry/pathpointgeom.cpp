// Geometry primitives on PathPoint arrays.
#include "engine/geometry/pathpointgeom.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/pointruns.h"
#include "engine/geometry/polylinenearest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

const double kDegrees = 57.29578018188477;
const double kPi = 3.14159265358979;

// The margin matters for horizontal and vertical segments, whose box has no thickness: without it
// rounding alone would push points on them outside.
bool inWidenedBox(PathPoint a, PathPoint b, PathPoint p)
{
    float minX = a.x < b.x ? a.x : b.x;
    float maxX = a.x < b.x ? b.x : a.x;
    float minY = a.y < b.y ? a.y : b.y;
    float maxY = a.y < b.y ? b.y : a.y;
    return p.x >= minX - 0.01 && p.x <= maxX + 0.01 && p.y >= minY - 0.01 && p.y <= maxY + 0.01;
}

// Trapezoid term of the edge from u to v.
float edgeTerm(PathPoint u, PathPoint v)
{
    // This is twice the signed area between the edge and y = 0, so the sum around a closed ring is
    // twice its area, with a sign that depends on direction.
    return (v.x - u.x) * (u.y + v.y);
}

} // namespace

int32_t geomReversePoints10(PathPoint* points, int32_t count)
{
    if (!points || count < 1)
        return 0;
    // The middle point of an odd count stays put: 5 points need 2 exchanges. A single point
    // returns 0 just as bad arguments do, so 0 is not an error signal.
    int32_t half = count / 2;
    for (int32_t i = 0; i < half; ++i) {
        PathPoint t = points[i];
        points[i] = points[count - 1 - i];
        points[count - 1 - i] = t;
    }
    return half;
}

PathPoint* geomConcatPoints10(const PathPoint* a, int32_t countA, const PathPoint* b, int32_t countB,
                              const PathPoint* c, int32_t countC, int32_t* outCount)
{
    return concatPointRuns(a, countA, b, countB, c, countC, outCount);
}

PathPoint* geomPerpendicularFoot10(PathPoint* out, PathPoint p, PathPoint a, PathPoint b)
{
    if (!out)
        return out;
    out->kind = 0;
    out->flags = 0;
    // Near-vertical and near-horizontal lines are split off because the general case divides by
    // b.x - a.x and by the slope m.
    if (std::fabs(b.x - a.x) < 0.01) {
        out->x = a.x;
        out->y = p.y;
    } else if (std::fabs(b.y - a.y) < 0.01) {
        out->x = p.x;
        out->y = a.y;
    } else {
        float m = (b.y - a.y) / (b.x - a.x);
        float c = a.y - m * a.x;
        // u is where the perpendicular through p crosses x = 0, and the foot is where it meets y =
        // m * x + c. For a = (0,0), b = (10,10), p = (10,0): m = 1, c = 0, u = 10, giving (5,5).
        float u = (m * p.y + p.x) / m;
        out->x = (u - c) * m / (m * m + 1);
        out->y = (m * m * u + c) / (m * m + 1);
    }
    return out;
}

PathPoint* geomClosestOnSegment10(PathPoint* out, PathPoint a, PathPoint b, PathPoint p)
{
    if (!out)
        return out;
    PathPoint foot;
    geomPerpendicularFoot10(&foot, p, a, b);
    // The foot is already on the line through a and b, so being inside their box is enough to
    // place it on the segment.
    if (inWidenedBox(a, b, foot))
        *out = foot;
    else
        *out = pointDistSquared(p, a) > pointDistSquared(p, b) ? b : a;
    return out;
}

float geomPointSegmentDistance10(PathPoint a, PathPoint b, PathPoint p)
{
    // Coinciding ends define no line, and the foot would be built from a.x and p.y alone, so the
    // distance to a is used.
    if (pointsCoincide(a, b))
        return pointDist(p, a);
    PathPoint c;
    geomClosestOnSegment10(&c, a, b, p);
    return pointDist(p, c);
}

float geomSegmentDistance10(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4)
{
    // One scratch point serves all four calls; each closest point is consumed by its distance
    // before the next call overwrites it. Distances stay squared until the end, so a single root
    // is enough.
    PathPoint c;
    // Squared distances of each end to the other segment: S = p1-p3, T = p2-p4.
    float d3T = pointDistSquared(p3, *geomClosestOnSegment10(&c, p2, p4, p3));
    float d4S = pointDistSquared(p4, *geomClosestOnSegment10(&c, p1, p3, p4));
    float d1T = pointDistSquared(p1, *geomClosestOnSegment10(&c, p2, p4, p1));
    float d2S = pointDistSquared(p2, *geomClosestOnSegment10(&c, p1, p3, p2));
    float e = d3T < d4S ? d3T : d4S;
    float s = d1T < d2S ? d1T : d2S;
    return std::sqrt(e > s ? e : s);
}

float geomEndGap10(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4)
{
    float a = pointDistSquared(p1, p2);
    float b = pointDistSquared(p3, p4);
    return std::sqrt(a > b ? a : b);
}

float geomNearestOnOutline(int32_t closed, int32_t count, const PathPoint* points, PathPoint* nearest,
                           int32_t* index, PathPoint p)
{
    // The walk over the segments is left to polylineNearestOf; this function supplies the rule for
    // the closest point on one segment.
    return polylineNearestOf(closed, count, points, nearest, index, p,
                             [](PathPoint a, PathPoint b, PathPoint q) {
                                 PathPoint c;
                                 geomClosestOnSegment10(&c, a, b, q);
                                 return c;
                             });
}

PathPoint* geomNearestWithRest10(PathPoint* out, const PathPoint* points, int32_t count,
                                 const PathPoint** rest, int32_t* restCount, PathPoint p)
{
    if (!out)
        return out;
    PathPoint nearest;
    int32_t index = 0;
    // The search reports failure as -1. The first point then stands in if there is one; with no
    // points, out keeps what it held.
    if (geomNearestOnOutline(0, count, points, &nearest, &index, p) < -0.01) {
        if (points && count > 0)
            *out = points[0];
        return out;
    }
    *out = nearest;
    if (rest)
        *rest = points + index;
    if (restCount)
        *restCount = count - index;
    return out;
}

int32_t geomTriangleTurn(PathPoint a, PathPoint b, PathPoint c)
{
    // The edges are summed as b to a, a to c, c to b, so the answer is opposite to
    // geomPolygonTurn10 for the same order: (0,0), (10,0), (0,10) gives 1 here and 0 there.
    float s = (a.x - b.x) * (a.y + b.y) + (c.x - a.x) * (c.y + a.y) + (b.x - c.x) * (b.y + c.y);
    return s > 0 ? 1 : 0;
}

int32_t geomPolygonTurn10(const PathPoint* points, int32_t count)
{
    if (!points || count < 1)
        return 0;
    float t = 0.0f;
    for (int32_t i = 0; i + 1 < count; ++i)
        t += edgeTerm(points[i], points[i + 1]);
    // The closing edge completes the ring. (0,0), (0,10), (10,10), (10,0) sums to 200 and returns
    // 1, the reverse order sums to -200 and returns 0, and a ring without area also returns 0.
    t += edgeTerm(points[count - 1], points[0]);
    return t > 0 ? 1 : 0;
}

int32_t geomRingTurn10(const PathPoint* a, int32_t countA, const PathPoint* b, int32_t countB)
{
    if (!a)
        countA = 0;
    if (!b)
        countB = 0;
    // The ring runs along a, crosses to the last point of b, comes back along b and crosses to
    // a[0]. If one rail is empty, the other is closed on itself instead.
    float t = 0.0f;
    if (countA > 0) {
        for (int32_t i = 0; i + 1 < countA; ++i)
            t += edgeTerm(a[i], a[i + 1]);
        if (countB > 0)
            t += edgeTerm(a[countA - 1], b[countB - 1]);
        else
            t += edgeTerm(a[countA - 1], a[0]);
    }
    if (countB > 0) {
        for (int32_t i = countB - 1; i >= 1; --i)
            t += edgeTerm(b[i], b[i - 1]);
        if (countA > 0)
            t += edgeTerm(b[0], a[0]);
        else
            t += edgeTerm(b[0], b[countB - 1]);
    }
    return t > 0 ? 1 : 0;
}

float geomAngleAt10(PathPoint a, PathPoint v, PathPoint b)
{
    // Subtracting two atan2 results can give anything from -360 to 360, so callers that need the
    // angle between the directions take the absolute value and fold it at 180.
    return (float)((std::atan2(b.y - v.y, b.x - v.x) - std::atan2(a.y - v.y, a.x - v.x)) * kDegrees);
}

float geomSegmentAngle10(PathPoint a, PathPoint b, PathPoint c, PathPoint d)
{
    if (pointsCoincide(a, b) || pointsCoincide(c, d))
        return -1.0f;
    PathPoint e = b;
    // Shifts the direction c - d to start at b, so the angle at b compares both segments. For a =
    // (0,0), b = (10,0), c = (20,0), d = (20,10), e is (10,-10) and the raw 270 folds to 90.
    e.x = b.x + c.x - d.x;
    e.y = b.y + c.y - d.y;
    float angle = std::fabs(geomAngleAt10(a, b, e));
    if (angle > 180)
        angle = 360 - angle;
    return angle;
}

PathPoint* geomMidpoint10(PathPoint* out, PathPoint a, PathPoint b)
{
    if (!out)
        return out;
    *out = a;
    out->x = (a.x + b.x) / 2;
    out->y = (a.y + b.y) / 2;
    return out;
}

PathPoint* geomStepToward10(PathPoint* out, PathPoint a, PathPoint b, float d)
{
    if (!out)
        return out;
    *out = a;
    if (d <= 0.01)
        return out;
    float len = pointDist(a, b);
    // Ends this close give no usable direction and would make the division below blow up, so b's
    // position is taken whatever d is.
    if (len <= 0.01) {
        out->x = b.x;
        out->y = b.y;
        return out;
    }
    float r = d / len;
    out->x = a.x + (b.x - a.x) * r;
    out->y = a.y + (b.y - a.y) * r;
    return out;
}

int32_t geomPointOnSegment10(PathPoint a, PathPoint b, PathPoint p)
{
    if (!inWidenedBox(a, b, p))
        return 0;
    // Moving the origin to just below the three points keeps the products small, so large
    // coordinates do not swamp the small difference being tested.
    double ox = (double)std::fmin(std::fmin(a.x, b.x), p.x) - 1.0;
    double oy = (double)std::fmin(std::fmin(a.y, b.y), p.y) - 1.0;
    double px = p.x - ox, py = p.y - oy;
    double ax = a.x - ox, ay = a.y - oy;
    double bx = b.x - ox, by = b.y - oy;
    double v = px * (by - ay) + py * (ax - bx) + (ay * bx - ax * by);
    double lenSq = (by - ay) * (by - ay) + (ax - bx) * (ax - bx);
    // v is the distance from the line times the segment length, so squaring both sides tests for
    // 0.04 without a root or division. For (0,0) to (30,40) and p = (15,20.05), v = -1.5 and 2.25
    // <= 0.0016 * 2500 = 4. Identical ends give 0 <= 0, leaving the decision to the box.
    if (v * v <= 0.0016 * lenSq)
        return 1;
    if (pointsCoincide(p, a) || pointsCoincide(p, b))
        return 1;
    if (std::fabs(p.y - a.y) < 0.01 && std::fabs(p.y - b.y) < 0.01) {
        float left = a.x < b.x ? a.x : b.x;
        float right = a.x < b.x ? b.x : a.x;
        return (p.x - left > -0.01 && right - p.x > -0.01) ? 1 : 0;
    }
    if (std::fabs(p.x - a.x) < 0.01 && std::fabs(p.x - b.x) < 0.01) {
        float low = a.y < b.y ? a.y : b.y;
        float high = a.y < b.y ? b.y : a.y;
        return (p.y - low > -0.01 && high - p.y > -0.01) ? 1 : 0;
    }
    return 0;
}

int32_t geomSegmentsThroughPoint10(int32_t closed, const PathPoint* points, int32_t count, PathPoint p)
{
    if (!points || count <= 0)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i + 1 < count; ++i) {
        // A point on a shared vertex touches two segments; ignoring the one that ends there counts
        // it once. The last vertex of an open line therefore counts 0.
        if (geomPointOnSegment10(points[i], points[i + 1], p) && !pointsCoincide(points[i + 1], p))
            ++n;
    }
    if (closed && geomPointOnSegment10(points[count - 1], points[0], p) && !pointsCoincide(points[0], p))
        ++n;
    return n;
}

float geomPolylineLength10(int32_t closed, int32_t count, const PathPoint* points)
{
    if (!points || count < 2)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i + 1 < count; ++i)
        sum += pointDist(points[i], points[i + 1]);
    if (closed)
        sum += pointDist(points[count - 1], points[0]);
    return sum;
}

float geomLengthToPoint10(int32_t closed, int32_t count, const PathPoint* points, PathPoint p)
{
    if (!points || count < 1)
        return -1.0f;
    if (count == 1)
        return 0.0f;
    PathPoint q = p;
    // p is replaced by its nearest outline point, since the walk below needs a point that lies on
    // a segment. On (0,0), (10,0), (10,10), p = (12,4) becomes (10,4) and the length is 10 + 4 =
    // 14. Where the outline touches itself, the first segment holding the point decides.
    geomNearestOnOutline(closed, count, points, &q, nullptr, p);
    float sum = 0.0f;
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (geomPointOnSegment10(points[i], points[i + 1], q))
            return sum + pointDist(points[i], q);
        sum += pointDist(points[i], points[i + 1]);
    }
    // No ordinary segment held the point, so it is taken to lie on the closing one, measured from
    // the last vertex.
    if (closed)
        return sum + pointDist(points[count - 1], q);
    return sum;
}

float geomLengthBetweenVertices(int32_t closed, int32_t count, const PathPoint* points, int32_t a, int32_t b)
{
    if (!points || count <= 0 || a < 0 || a >= count || b < 0 || b >= count)
        return -1.0f;
    // Equal indices mean no travel, so a closed ring gives 0 here and not its full length.
    if (a == b)
        return 0.0f;
    float sum = 0.0f;
    if (closed) {
        // The modulo carries the walk over the end: with count 4, a = 3 and b = 1 it adds segments
        // 3-0 and 0-1.
        for (int32_t i = a; i != b; i = (i + 1) % count)
            sum += pointDist(points[i], points[(i + 1) % count]);
        return sum;
    }
    if (b < a)
        return -1.0f;
    for (int32_t i = a; i < b; ++i)
        sum += pointDist(points[i], points[i + 1]);
    return sum;
}

double geomPolygonArea10(const PathPoint* points, int32_t count)
{
    if (!points || count < 3)
        return 0.0;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const PathPoint& p = points[i];
        const PathPoint& q = points[(i + 1) % count];
        // Terms are formed in double because large products nearly cancel. Loops running in
        // opposite directions cancel too, so a self-crossing outline gives less than the area it
        // covers.
        sum += (double)p.x * q.y - (double)q.x * p.y;
    }
    return std::fabs(sum / 2);
}

void geomRotatePoints10(PathPoint* points, int32_t count, float cx, float cy, float angle)
{
    if (!points || count < 1)
        return;
    double a = angle / 180.0 * kPi;
    double c = std::cos(a);
    double s = std::sin(a);
    for (int32_t i = 0; i < count; ++i) {
        // Both offsets are taken before x is overwritten, since the new y needs the old x. About
        // the origin, 90 degrees takes (1,0) to (0,1).
        double dx = points[i].x - cx;
        double dy = points[i].y - cy;
        points[i].x = (float)(cx + dx * c - dy * s);
        points[i].y = (float)(cy + dx * s + dy * c);
    }
}
