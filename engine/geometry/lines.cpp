// Straight lines and segments of the plane.
#include "engine/geometry/lines.h"

#include <algorithm>
#include <cmath>

namespace
{

// Pure functions on caller-supplied coordinates: nothing is kept between calls, and answers go out
// through pointers while the return value carries a code. The segment entry points feed one shared
// solver and differ in tolerance and parallel limit. The floating-point feet share one
// double-precision projection, and the float offsets share one quarter-turn step, whereas the
// integer twins repeat the arithmetic so they can truncate. The near tests build on the normalised
// line equation, but only after ruling out segments too short to give one.
const float kFltMin = 1.1754943508222875e-38f;
const float kFltEpsilon = 1.1920929e-7f;
// Compared with a squared length in the foot functions, so a direction shorter than about 3.2e-5
// counts as degenerate there; offsetAcross compares it with the plain components instead.
const double kDegenerate = 1e-9;
const double kPi = 3.141592653589793;

// Shared body of the four segment intersections. e widens every comparison; the parallel test is
// |det| <= parallelLimit, or |det| < parallelLimit when strict is set.
int32_t intersectSegments(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x,
                          float q2y, float e, float parallelLimit, bool strict, float* x, float* y)
{
    // Boxes that merely touch pass, because the comparisons are strict. This cheap rejection comes
    // first, so parallel segments lying far apart yield 1 and not 2.
    if (std::min(p1x, p2x) > std::max(q1x, q2x) + e || std::max(p1x, p2x) < std::min(q1x, q2x) - e ||
        std::min(p1y, p2y) > std::max(q1y, q2y) + e || std::max(p1y, p2y) < std::min(q1y, q2y) - e)
        return 1;
    // Cramer's rule for p1 + t(p2 - p1) = q1 + s(q2 - q1). For (0,0)-(4,0) and (1,-1)-(1,1), det
    // is -8 and t is -2 / -8 = 0.25, giving the point (1,0). det grows with both segment lengths,
    // so the parallel limit is not a pure angle.
    float det = (p2x - p1x) * (q1y - q2y) - (q1x - q2x) * (p2y - p1y);
    // Must precede the division by det. Collinear segments that overlap end here as well, without
    // a point.
    if (strict ? std::fabs(det) < parallelLimit : std::fabs(det) <= parallelLimit)
        return 2;
    float t = ((q1x - p1x) * (q1y - q2y) - (q1x - q2x) * (q1y - p1y)) / det;
    // t is a fraction of the first segment, so here e widens by a share of its length, while in
    // the box tests it is a distance in coordinate units.
    if (t < -e || t > 1 + e)
        return 3;
    float ix = p1x + t * (p2x - p1x);
    float iy = p1y + t * (p2y - p1y);
    // The point already lies on the second segment's line, so testing it against that segment's
    // box replaces solving for the second parameter.
    if (ix > std::max(q1x, q2x) + e || ix < std::min(q1x, q2x) - e || iy > std::max(q1y, q2y) + e ||
        iy < std::min(q1y, q2y) - e)
        return 4;
    *x = ix;
    *y = iy;
    return 0;
}

// Foot of the perpendicular from p on the line through base with direction (dx, dy), in double.
int32_t footOnLine(double bx, double by, double dx, double dy, double px, double py, double* x, double* y)
{
    // Expanded form of base + ((p - base) . d / |d|^2) d. With base (0,0), direction (1,1) and p
    // (2,0), len is 2 and the foot is (2/2, 2/2) = (1,1).
    double len = dx * dx + dy * dy;
    if (len < kDegenerate)
        return 1;
    *x = (bx * dy * dy + px * dx * dx + dx * dy * (py - by)) / len;
    *y = (by * dx * dx + py * dy * dy + dx * dy * (px - bx)) / len;
    return 0;
}

} // namespace

int32_t geomIntersectSegments(const PointF* p1, const PointF* p2, const PointF* q1, const PointF* q2,
                              PointF* out)
{
    return intersectSegments(p1->x, p1->y, p2->x, p2->y, q1->x, q1->y, q2->x, q2->y, 0.0f, kFltMin, false,
                             &out->x, &out->y);
}

int32_t geomIntersectSegmentsTol(const PointF* p1, const PointF* p2, const PointF* q1, const PointF* q2,
                                 float e, PointF* out)
{
    return intersectSegments(p1->x, p1->y, p2->x, p2->y, q1->x, q1->y, q2->x, q2->y, e, kFltEpsilon, false,
                             &out->x, &out->y);
}

int32_t geomIntersectSegmentsXY(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x,
                                float q2y, float* x, float* y)
{
    return intersectSegments(p1x, p1y, p2x, p2y, q1x, q1y, q2x, q2y, 0.0f, kFltMin, false, x, y);
}

int32_t geomIntersectSegmentsTolXY(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y,
                                   float q2x, float q2y, float e, float* x, float* y)
{
    // e serves twice, as the widening and as the parallel limit. The test is strict, so with e = 0
    // even det = 0 would get through to the division; e has to be positive for parallel input to
    // be caught.
    return intersectSegments(p1x, p1y, p2x, p2y, q1x, q1y, q2x, q2y, e, e, true, x, y);
}

int32_t geomIntersectLines(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x,
                           float q2y, float* x, float* y)
{
    float det = (p2x - p1x) * (q1y - q2y) - (q1x - q2x) * (p2y - p1y);
    if (std::fabs(det) <= kFltEpsilon)
        return 1;
    // The same t as in intersectSegments, but left unbounded because the lines have no ends.
    float t = ((q1x - p1x) * (q1y - q2y) - (q1x - q2x) * (q1y - p1y)) / det;
    *x = p1x + t * (p2x - p1x);
    *y = p1y + t * (p2y - p1y);
    return 0;
}

int32_t geomLineEquation(float x1, float y1, float x2, float y2, float* a, float* b, float* c)
{
    // (la, lb) is the direction turned a quarter to the left, and dividing by its length makes the
    // result a distance. For (0,0) to (3,4) this gives a = -0.8, b = 0.6, c = 0, so (0,5)
    // evaluates to 3. Equal points make n zero and leave no usable equation.
    float la = y1 - y2;
    float lb = x2 - x1;
    float lc = x1 * y2 - x2 * y1;
    float n = std::sqrt(la * la + lb * lb);
    *a = la / n;
    *b = lb / n;
    *c = lc / n;
    return 0;
}

int32_t geomLineEquationI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* a, float* b, float* c)
{
    int32_t la = y1 - y2;
    int32_t lb = x2 - x1;
    // Products of two coordinates can pass 32 bits, for instance 100000 * 100000, so they are
    // formed in 64 bits.
    int64_t lc = (int64_t)x1 * y2 - (int64_t)x2 * y1;
    float n = std::sqrt((float)la * (float)la + (float)lb * (float)lb);
    *a = (float)la / n;
    *b = (float)lb / n;
    *c = (float)lc / n;
    return 0;
}

int32_t geomFootOnLine(float x1, float y1, float x2, float y2, float px, float py, float* x, float* y)
{
    double fx, fy;
    if (footOnLine(x1, y1, (double)x2 - x1, (double)y2 - y1, px, py, &fx, &fy)) {
        *x = px;
        *y = py;
        return 1;
    }
    *x = (float)fx;
    *y = (float)fy;
    return 0;
}

int32_t geomFootOnLineI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py, int32_t* x,
                        int32_t* y)
{
    float dx = (float)(x2 - x1), dy = (float)(y2 - y1);
    float len = dx * dx + dy * dy;
    // With integer input the squared length is zero or at least 1, so only coinciding points are
    // caught. Otherwise the foot is cut toward zero: (3,0) on the line (0,0)-(1,1) has its foot at
    // (1.5,1.5) and yields (1,1).
    if (len < kDegenerate) {
        *x = px;
        *y = py;
        return 1;
    }
    *x = (int32_t)((x1 * dy * dy + px * dx * dx + dx * dy * (py - y1)) / len);
    *y = (int32_t)((y1 * dx * dx + py * dy * dy + dx * dy * (px - x1)) / len);
    return 0;
}

int32_t geomFootOnParallel(float x1, float y1, float x2, float y2, float ax, float ay, float px, float py,
                           float* x, float* y)
{
    double fx, fy;
    // The first two points supply only the direction; the line itself runs through the anchor,
    // which is also the fallback result.
    if (footOnLine(ax, ay, (double)x2 - x1, (double)y2 - y1, px, py, &fx, &fy)) {
        *x = ax;
        *y = ay;
        return 1;
    }
    *x = (float)fx;
    *y = (float)fy;
    return 0;
}

int32_t geomFootOnParallelI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t ax, int32_t ay,
                            int32_t px, int32_t py, int32_t* x, int32_t* y)
{
    float dx = (float)(x2 - x1), dy = (float)(y2 - y1);
    float len = dx * dx + dy * dy;
    if (len < kDegenerate) {
        *x = ax;
        *y = ay;
        return 1;
    }
    *x = (int32_t)((ax * dy * dy + px * dx * dx + dx * dy * (py - ay)) / len);
    *y = (int32_t)((ay * dx * dx + py * dy * dy + dx * dy * (px - ax)) / len);
    return 0;
}

// The point at distance d from (x2, y2) along (-dy, dx), the direction (dx, dy) turned a quarter;
// 1 (nothing written) for a degenerate direction.
static int32_t offsetAcross(float dx, float dy, float x2, float y2, float d, float* x, float* y)
{
    // Keeps len from being zero below. For (0,0) to (3,4) with d = 10, len is 5 and the result is
    // (3 - 8, 4 + 6) = (-5,10). A negative d goes to the other side.
    if (std::fabs(dx) < kDegenerate && std::fabs(dy) < kDegenerate)
        return 1;
    float len = std::sqrt(dx * dx + dy * dy);
    *x = x2 - dy * d / len;
    *y = y2 + dx * d / len;
    return 0;
}

int32_t geomPerpendicularOffset(float x1, float y1, float x2, float y2, float d, float* x, float* y)
{
    return offsetAcross(x2 - x1, y2 - y1, x2, y2, d, x, y);
}

int32_t geomPerpendicularOffsetI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t* x,
                                 int32_t* y)
{
    int32_t dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0)
        return 1;
    // The displacement is truncated before it is added, so rounding pulls toward the second point
    // whatever the sign of its coordinates. For (0,0) to (1,1) with d = 1, both parts are 0.707
    // and the point stays at (1,1).
    float len = std::sqrt((float)dx * (float)dx + (float)dy * (float)dy);
    *x = x2 - (int32_t)((float)d * (float)dy / len);
    *y = y2 + (int32_t)((float)d * (float)dx / len);
    return 0;
}

int32_t geomPerpendicularOffsetBack(float x1, float y1, float x2, float y2, float d, float* x, float* y)
{
    // Reversing the direction while keeping the second point as origin flips the side the quarter
    // turn leads to.
    return offsetAcross(x1 - x2, y1 - y2, x2, y2, d, x, y);
}

int32_t geomNearSegment(float x1, float y1, float x2, float y2, float px, float py, float g)
{
    // The grown box limits the answer along the segment, since the last test measures the distance
    // from the endless line.
    if (px < std::min(x1, x2) - g || px > std::max(x1, x2) + g || py < std::min(y1, y2) - g ||
        py > std::max(y1, y2) + g)
        return 0;
    // For a segment this short the box alone decides. It also keeps coinciding points away from
    // geomLineEquation, which would divide by zero.
    if (std::fabs(x2 - x1) <= 2 * g && std::fabs(y2 - y1) <= 2 * g)
        return 1;
    float a, b, c;
    geomLineEquation(x1, y1, x2, y2, &a, &b, &c);
    return std::fabs(a * px + b * py + c) <= g ? 1 : 0;
}

int32_t geomNearSegmentI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py, int32_t g)
{
    if (px < std::min(x1, x2) - g || px > std::max(x1, x2) + g || py < std::min(y1, y2) - g ||
        py > std::max(y1, y2) + g)
        return 0;
    if (std::abs(x2 - x1) <= 2 * g && std::abs(y2 - y1) <= 2 * g)
        return 1;
    float a, b, c;
    geomLineEquationI(x1, y1, x2, y2, &a, &b, &c);
    return std::fabs(a * (float)px + b * (float)py + c) <= (float)g ? 1 : 0;
}

int32_t geomDirectionDegrees(float x1, float y1, float x2, float y2, float* angle)
{
    *angle = (float)(std::atan2((double)y2 - y1, (double)x2 - x1) * 180.0 / kPi);
    return 0;
}

int32_t geomDirectionDegreesI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* angle)
{
    *angle = (float)(std::atan2((double)y2 - y1, (double)x2 - x1) * 180.0 / kPi);
    return 0;
}

int32_t geomDirectionRadians(float x1, float y1, float x2, float y2, float* angle)
{
    *angle = (float)std::atan2((double)y2 - y1, (double)x2 - x1);
    return 0;
}

int32_t geomDirectionRadians2Pi(float x1, float y1, float x2, float y2, float* angle)
{
    float a = (float)std::atan2((double)y2 - y1, (double)x2 - x1);
    // Lifts the negative half of atan2's range: straight down the y axis, -1.5708 becomes 4.7124.
    // A tiny negative angle can round to 6.2831855 itself, so the upper end can occur.
    if (a < 0)
        a += 6.2831855f;
    *angle = a;
    return 0;
}
