// Circles, arcs and ellipses.
#include "engine/geometry/arcs.h"

#include "engine/geometry/lines.h"
#include "engine/geometry/vec3.h"

#include <cmath>
#include <cstdint>

namespace
{

// Absolute threshold, not scaled to the coordinates: determinants, angle sums and distances below
// it count as zero.
const double kEpsilon = 1.1920929e-7;
const double kPi = 3.141592653589793;
const float kTwoPi = 6.2831855f;
// Rounding of an angle held in single precision (radians up to 4 pi).
const double kAngleRounding = 1e-6;

struct Circle {
    double x, y;
};

// Centre of the circle through three points from their perpendicular bisectors; 1 or 2 (centre p2)
// when a determinant vanishes.
int32_t circumcentre(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy)
{
    // Twice the signed area of the triangle, so it vanishes for points in line or coinciding. For
    // (0,0), (4,0), (4,2) d is -8 and nx is -16, which gives cx = 2.
    double d = (x1 - x3) * (y1 - y2) - (x1 - x2) * (y1 - y3);
    if (std::fabs(d) < kEpsilon) {
        *cx = x2;
        *cy = y2;
        return 1;
    }
    double nx = (x1 * x1 - x3 * x3) * (y1 - y2) / 2 + (y1 + y3) * (y1 - y2) * (y1 - y3) / 2 -
                (x1 * x1 - x2 * x2) * (y1 - y3) / 2 - (y1 + y2) * (y1 - y2) * (y1 - y3) / 2;
    // The same determinant with x and y exchanged, hence of opposite sign; ny is formed with the
    // same exchange, so the signs cancel. In the example above dy is 8 and ny is 8, which gives cy
    // = 1.
    double dy = (y1 - y3) * (x1 - x2) - (y1 - y2) * (x1 - x3);
    if (std::fabs(dy) < kEpsilon) {
        *cx = x2;
        *cy = y2;
        return 2;
    }
    double ny = (y1 * y1 - y3 * y3) * (x1 - x2) / 2 + (x1 + x3) * (x1 - x2) * (x1 - x3) / 2 -
                (y1 * y1 - y2 * y2) * (x1 - x3) / 2 - (x1 + x2) * (x1 - x2) * (x1 - x3) / 2;
    *cx = nx / d;
    *cy = ny / dy;
    return 0;
}

// The same with every product and half formed in integer arithmetic.
int32_t circumcentreI(PointI p1, PointI p2, PointI p3, double* cx, double* cy)
{
    // Widened before multiplying, because the numerators are cubic in the coordinates and would
    // soon outgrow 32 bits.
    int64_t x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    int64_t d = (x1 - x3) * (y1 - y2) - (x1 - x2) * (y1 - y3);
    if (d == 0) {
        *cx = (double)x2;
        *cy = (double)y2;
        return 1;
    }
    // Each halving drops its fraction toward zero, so the centre can differ slightly from the one
    // circumcentre finds for the same points.
    int64_t nx = (x1 * x1 - x3 * x3) * (y1 - y2) / 2 + (y1 + y3) * (y1 - y2) * (y1 - y3) / 2 -
                 (x1 * x1 - x2 * x2) * (y1 - y3) / 2 - (y1 + y2) * (y1 - y2) * (y1 - y3) / 2;
    int64_t dy = (y1 - y3) * (x1 - x2) - (y1 - y2) * (x1 - x3);
    if (dy == 0) {
        *cx = (double)x2;
        *cy = (double)y2;
        return 2;
    }
    int64_t ny = (y1 * y1 - y3 * y3) * (x1 - x2) / 2 + (x1 + x3) * (x1 - x2) * (x1 - x3) / 2 -
                 (y1 * y1 - y2 * y2) * (x1 - x3) / 2 - (x1 + x2) * (x1 - x2) * (x1 - x3) / 2;
    *cx = (double)nx / (double)d;
    *cy = (double)ny / (double)dy;
    return 0;
}

// Computed in double but returned in single precision, so radii taken from it carry float
// rounding.
float dist(double ax, double ay, double bx, double by)
{
    return (float)std::hypot(ax - bx, ay - by);
}

// The coordinates are narrowed to float first; kAngleRounding absorbs the resulting error where
// arcThrough3 compares angles.
float radians2Pi(double cx, double cy, double px, double py)
{
    float a;
    geomDirectionRadians2Pi((float)cx, (float)cy, (float)px, (float)py, &a);
    return a;
}

// Arc sampling shared by the float and integer versions; emit receives each point in order.
template <class Emit>
int32_t arcThrough3(PointF p1, PointF p2, PointF p3, double cx, double cy, int32_t step, Emit emit)
{
    PointF u = {p2.x - p1.x, p2.y - p1.y};
    PointF w = {p3.x - p2.x, p3.y - p2.y};
    float a;
    double stepRad = step / 180.0 * kPi;
    // Without a usable step or chord angle, or when one step exceeds the angle between the chords,
    // the three given points stand in for the arc.
    if (step <= 0 || geomVecAngle(&a, &u, &w) || stepRad > a) {
        emit(p1.x, p1.y);
        emit(p2.x, p2.y);
        emit(p3.x, p3.y);
        return 3;
    }
    double r = dist(cx, cy, p1.x, p1.y);
    // Shoelace sum over the triangle: positive when the angle falls from p1 over p2 to p3,
    // otherwise it rises. p2 only settles this direction and need not be among the sampled points.
    double s = ((double)p2.x - p1.x) * ((double)p2.y + p1.y) + ((double)p3.x - p2.x) * ((double)p3.y + p2.y) +
               ((double)p1.x - p3.x) * ((double)p1.y + p3.y);
    double t1 = radians2Pi(cx, cy, p1.x, p1.y);
    double t3 = radians2Pi(cx, cy, p3.x, p3.y);
    // At most 360 / step points before the end point, whatever rounding does to the angles.
    int32_t limit = 360 / step + 1;
    int32_t n = 0;
    // An angle within rounding of the end angle counts as the end itself, so that a span of whole
    // steps does not get a second point on the end.
    if (s > 0) {
        // Lift the start by a turn so that the falling sweep reaches t3 without crossing zero.
        if (t1 < t3)
            t1 += kTwoPi;
        for (double t = t1; t > t3 + kAngleRounding && n < limit; t -= stepRad, ++n)
            emit(cx + r * std::cos(t), cy + r * std::sin(t));
    } else {
        if (t3 < t1)
            t3 += kTwoPi;
        for (double t = t1; t < t3 - kAngleRounding && n < limit; t += stepRad, ++n)
            emit(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    emit(cx + r * std::cos(t3), cy + r * std::sin(t3));
    return n + 1;
}

// Samples from s to e by rising angle, in degrees, and cuts each coordinate to a whole number
// toward zero. The radius comes from s alone, so the last point lies in the direction of e but not
// necessarily on it.
template <class Emit>
int32_t arcAboutCentre(double cx, double cy, double sx, double sy, double ex, double ey, int32_t step,
                       Emit emit)
{
    float ts, te;
    geomDirectionDegrees((float)cx, (float)cy, (float)sx, (float)sy, &ts);
    geomDirectionDegrees((float)cx, (float)cy, (float)ex, (float)ey, &te);
    if (ts < 0)
        ts += 360;
    if (te < 0)
        te += 360;
    // Keeps the sweep rising across zero: from 350 to 10 degrees ts becomes -10, and step 10 gives
    // -10, 0 and then the end at 10. Equal angles leave the loop empty and give one point.
    if (te < ts)
        ts -= 360;
    double r = dist(cx, cy, sx, sy);
    int32_t n = 0;
    // A step of zero or less would never reach te, so only the end point is made.
    if (step > 0) {
        for (float t = ts; t < te; t += step, ++n)
            emit(std::trunc(cx + r * std::cos(t * kPi / 180)), std::trunc(cy + r * std::sin(t * kPi / 180)));
    }
    emit(std::trunc(cx + r * std::cos(te * kPi / 180)), std::trunc(cy + r * std::sin(te * kPi / 180)));
    return n + 1;
}

// Moves p along its ray from the centre to distance r. A p on the centre itself has direction 0 by
// atan2 and lands to the right of it.
void concentric(double cx, double cy, double r, double px, double py, double* ox, double* oy)
{
    double a = std::atan2(py - cy, px - cx);
    *ox = cx + r * std::cos(a);
    *oy = cy + r * std::sin(a);
}

// Arc lengths along the circle about (cx, cy).
void arcLengths(double cx, double cy, PointF p1, PointF p2, PointF p3, float* l12, float* l23)
{
    double r = dist(cx, cy, p1.x, p1.y);
    double a1 = std::atan2(p1.y - cy, p1.x - cx);
    double a2 = std::atan2(p2.y - cy, p2.x - cx);
    double a3 = std::atan2(p3.y - cy, p3.x - cx);
    // Both spans run in the direction of rising angle. A negative difference means the atan2 seam
    // was crossed: from 170 to -170 degrees is -340, and a full turn makes it 20.
    double d12 = (float)(a2 - a1), d23 = (float)(a3 - a2);
    if (d12 < 0)
        d12 += kTwoPi;
    if (d23 < 0)
        d23 += kTwoPi;
    *l12 = (float)(r * d12);
    *l23 = (float)(r * d23);
}

// The node handle construction once the midpoints are known; returns 0, 1 or 2.
int32_t nodeHandles(PointF p, PointF q, PointF r, PointF s, PointF n, PointF m1, PointF m2, double cx,
                    double cy, int32_t degenerate, double* bx, double* by, double* fx, double* fy)
{
    // There is no circle to follow, so the handles are the plain averages of the two sides: p with
    // r, and q with s.
    if (degenerate) {
        *bx = ((double)p.x + r.x) / 2;
        *by = ((double)p.y + r.y) / 2;
        *fx = ((double)q.x + s.x) / 2;
        *fy = ((double)q.y + s.y) / 2;
        return 1;
    }
    double a1 = radians2Pi(cx, cy, m1.x, m1.y);
    double a2 = radians2Pi(cx, cy, n.x, n.y);
    double a3 = radians2Pi(cx, cy, m2.x, m2.y);
    // f is the span from m1 to n and g the span from n to m2, both by rising angle; they serve as
    // interpolation weights below.
    double f = (float)(a2 - a1), g = (float)(a3 - a2);
    if (f < 0)
        f += kTwoPi;
    if (g < 0)
        g += kTwoPi;
    // Guards the divisions by f + g: with no span between the midpoints both handles fall on n.
    if (f + g < kEpsilon) {
        *bx = *fx = n.x;
        *by = *fy = n.y;
        return 2;
    }
    // Directions of p-q and r-s relative to the radius at their own midpoint, so that the curve's
    // turning drops out before they are blended.
    double d1 = std::atan2((double)q.y - p.y, (double)q.x - p.x) - a1;
    double d2 = std::atan2((double)s.y - r.y, (double)s.x - r.x) - a3;
    // The mean is taken through sines and cosines, so angles on either side of the seam blend
    // correctly. The nearer side weighs more: with f = 1 and g = 3, d1 counts three quarters.
    double t = a2 + std::atan2((f * std::sin(d2) + g * std::sin(d1)) / (f + g),
                               (f * std::cos(d2) + g * std::cos(d1)) / (f + g));
    // Half the weighted mean length, since each handle reaches from n to one side. Lengths 8 and 4
    // with f = 1 and g = 3 give 28 / 4 / 2 = 3.5.
    double len = (g * dist(q.x, q.y, p.x, p.y) + f * dist(s.x, s.y, r.x, r.y)) / (f + g) / 2;
    *bx = n.x - len * std::cos(t);
    *by = n.y - len * std::sin(t);
    *fx = n.x + len * std::cos(t);
    *fy = n.y + len * std::sin(t);
    return 0;
}

// Exact only up to 2^24 in magnitude; larger integers are rounded to the nearest float.
PointF toF(PointI p)
{
    PointF r = {(float)p.x, (float)p.y};
    return r;
}

// An integer coordinate from a computed one: a centre of nearly collinear points or a value that
// is not finite has no integer of its own, so it is held within the 32-bit range (not finite: 0).
int32_t toInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::trunc(v);
    // The bounds are tested before the cast, because converting an out-of-range double to int32_t
    // is undefined.
    if (v <= (double)INT32_MIN)
        return INT32_MIN;
    if (v >= (double)INT32_MAX)
        return INT32_MAX;
    return (int32_t)v;
}

PointI truncI(double x, double y)
{
    PointI r = {toInt(x), toInt(y)};
    return r;
}

PointF makeF(double x, double y)
{
    PointF r = {(float)x, (float)y};
    return r;
}

} // namespace

// Passes on the code of circumcentre: when it is not 0, centre holds p2 and not a real centre.
int32_t geomCircumcentre(PointF p1, PointF p2, PointF p3, PointF* centre)
{
    double cx, cy;
    int32_t rc = circumcentre(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, &cx, &cy);
    *centre = makeF(cx, cy);
    return rc;
}

int32_t geomCircumcentreI(PointI p1, PointI p2, PointI p3, PointI* centre)
{
    double cx, cy;
    int32_t rc = circumcentreI(p1, p2, p3, &cx, &cy);
    *centre = truncI(cx, cy);
    return rc;
}

// With out null only the count is set, so a caller can size the buffer with a first call and fill
// it with a second. The return value is always 0.
int32_t geomArcThrough3(PointF p1, PointF p2, PointF p3, int32_t step, int32_t* count, PointF* out)
{
    double cx, cy;
    circumcentre(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, &cx, &cy);
    int32_t i = 0;
    *count = arcThrough3(p1, p2, p3, (float)cx, (float)cy, step, [&](double x, double y) {
        if (out)
            out[i] = makeF(x, y);
        ++i;
    });
    return 0;
}

// The centre is cut to whole units before sampling, so radius and angles refer to that shifted
// centre and the points can miss p2 and p3 slightly.
int32_t geomArcThrough3I(PointI p1, PointI p2, PointI p3, int32_t step, int32_t* count, PointI* out)
{
    double cx, cy;
    circumcentreI(p1, p2, p3, &cx, &cy);
    int32_t i = 0;
    *count =
        arcThrough3(toF(p1), toF(p2), toF(p3), std::trunc(cx), std::trunc(cy), step, [&](double x, double y) {
            if (out)
                out[i] = truncI(x, y);
            ++i;
        });
    return 0;
}

// The points have whole-number coordinates even in this float version, because arcAboutCentre
// truncates them. A null out only counts; note that out comes before count here, unlike in
// geomArcThrough3.
int32_t geomArcAboutCentre(PointF c, PointF s, PointF e, int32_t step, PointF* out, int32_t* count)
{
    int32_t i = 0;
    *count = arcAboutCentre(c.x, c.y, s.x, s.y, e.x, e.y, step, [&](double x, double y) {
        if (out)
            out[i] = makeF(x, y);
        ++i;
    });
    return 0;
}

int32_t geomArcAboutCentreI(PointI c, PointI s, PointI e, int32_t step, PointI* out, int32_t* count)
{
    int32_t i = 0;
    *count = arcAboutCentre(c.x, c.y, s.x, s.y, e.x, e.y, step, [&](double x, double y) {
        if (out)
            out[i] = truncI(x, y);
        ++i;
    });
    return 0;
}

// Points on a vertical or horizontal line shift by -d across it; others move along their radii,
// outward for positive d. The line tests compare exactly.
int32_t geomConcentricOffset3(PointF p1, PointF p2, PointF p3, float d, PointF* o1, PointF* o2, PointF* o3)
{
    if (p1.x == p2.x && p2.x == p3.x) {
        *o1 = makeF(p1.x - d, p1.y);
        *o2 = makeF(p1.x - d, p2.y);
        *o3 = makeF(p1.x - d, p3.y);
        return 0;
    }
    if (p1.y == p2.y && p2.y == p3.y) {
        *o1 = makeF(p1.x, p1.y - d);
        *o2 = makeF(p2.x, p1.y - d);
        *o3 = makeF(p3.x, p1.y - d);
        return 0;
    }
    // Collinear points on a slant have no circle; the fallback centre keeps the results finite.
    double cx, cy, x, y;
    circumcentre(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, &cx, &cy);
    cx = (float)cx;
    cy = (float)cy;
    // An inward offset larger than the radius stops at the centre: radius 10 with d = -15 gives 0.
    // A negative radius would put the points on the opposite side of the circle.
    double r = (double)dist(cx, cy, p1.x, p1.y) + d;
    if (r < 0)
        r = 0;
    concentric(cx, cy, r, p1.x, p1.y, &x, &y);
    *o1 = makeF(x, y);
    concentric(cx, cy, r, p2.x, p2.y, &x, &y);
    *o2 = makeF(x, y);
    concentric(cx, cy, r, p3.x, p3.y, &x, &y);
    *o3 = makeF(x, y);
    return 0;
}

// Keeps the centre in full double precision and truncates only the resulting points, unlike
// geomArcThrough3I, which truncates the centre too.
int32_t geomConcentricOffset3I(PointI p1, PointI p2, PointI p3, int32_t d, PointI* o1, PointI* o2, PointI* o3)
{
    if (p1.x == p2.x && p2.x == p3.x) {
        *o1 = {p1.x - d, p1.y};
        *o2 = {p1.x - d, p2.y};
        *o3 = {p1.x - d, p3.y};
        return 0;
    }
    if (p1.y == p2.y && p2.y == p3.y) {
        *o1 = {p1.x, p1.y - d};
        *o2 = {p2.x, p1.y - d};
        *o3 = {p3.x, p1.y - d};
        return 0;
    }
    double cx, cy, x, y;
    circumcentreI(p1, p2, p3, &cx, &cy);
    double r = (double)dist(cx, cy, p1.x, p1.y) + d;
    if (r < 0)
        r = 0;
    concentric(cx, cy, r, p1.x, p1.y, &x, &y);
    *o1 = truncI(x, y);
    concentric(cx, cy, r, p2.x, p2.y, &x, &y);
    *o2 = truncI(x, y);
    concentric(cx, cy, r, p3.x, p3.y, &x, &y);
    *o3 = truncI(x, y);
    return 0;
}

// Returns 1 with the straight chord lengths when the points have no circle, and 0 with the arc
// lengths otherwise.
int32_t geomArcLengths3(PointF p1, PointF p2, PointF p3, float* len12, float* len23)
{
    double cx, cy;
    if (circumcentre(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, &cx, &cy)) {
        *len12 = dist(p2.x, p2.y, p1.x, p1.y);
        *len23 = dist(p3.x, p3.y, p2.x, p2.y);
        return 1;
    }
    arcLengths((float)cx, (float)cy, p1, p2, p3, len12, len23);
    return 0;
}

int32_t geomArcLengths3I(PointI p1, PointI p2, PointI p3, float* len12, float* len23)
{
    double cx, cy;
    if (circumcentreI(p1, p2, p3, &cx, &cy)) {
        *len12 = dist(p2.x, p2.y, p1.x, p1.y);
        *len23 = dist(p3.x, p3.y, p2.x, p2.y);
        return 1;
    }
    arcLengths(cx, cy, toF(p1), toF(p2), toF(p3), len12, len23);
    return 0;
}

// Finds the two handles at n from the sides p-q and r-s, using the circle through their midpoints
// and n. Returns 0 for curved handles, 1 for the averages used when those three are in line, and 2
// when both handles equal n.
int32_t geomNodeHandles(PointF p, PointF q, PointF r, PointF s, PointF n, PointF* back, PointF* forward)
{
    PointF m1 = makeF(((double)p.x + q.x) / 2, ((double)p.y + q.y) / 2);
    PointF m2 = makeF(((double)r.x + s.x) / 2, ((double)r.y + s.y) / 2);
    double cx, cy, bx, by, fx, fy;
    int32_t bad = circumcentre(m1.x, m1.y, n.x, n.y, m2.x, m2.y, &cx, &cy);
    int32_t rc = nodeHandles(p, q, r, s, n, m1, m2, (float)cx, (float)cy, bad, &bx, &by, &fx, &fy);
    *back = makeF(bx, by);
    *forward = makeF(fx, fy);
    return rc;
}

int32_t geomNodeHandlesI(PointI p, PointI q, PointI r, PointI s, PointI n, PointI* back, PointI* forward)
{
    // Integer division cuts toward zero, so a sum of 7 gives 3 and a sum of -7 gives -3.
    PointI m1 = {(p.x + q.x) / 2, (p.y + q.y) / 2};
    PointI m2 = {(r.x + s.x) / 2, (r.y + s.y) / 2};
    double cx, cy, bx, by, fx, fy;
    int32_t bad = circumcentreI(m1, n, m2, &cx, &cy);
    int32_t rc = nodeHandles(toF(p), toF(q), toF(r), toF(s), toF(n), toF(m1), toF(m2), std::trunc(cx),
                             std::trunc(cy), bad, &bx, &by, &fx, &fy);
    // Formed again from the integers, because the values from nodeHandles went through toF and may
    // have been rounded.
    if (rc == 1) {
        // Integer midpoints of p and r, q and s.
        *back = {(p.x + r.x) / 2, (p.y + r.y) / 2};
        *forward = {(q.x + s.x) / 2, (q.y + s.y) / 2};
        return rc;
    }
    *back = truncI(bx, by);
    *forward = truncI(fx, fy);
    return rc;
}

// The outputs start as p1 and p2 and stay so, with return value 1, when the points share an x or a
// y within kEpsilon.
int32_t geomArcMidpoints3(PointF p1, PointF p2, PointF p3, PointF* m1, PointF* m2)
{
    *m1 = p1;
    *m2 = p2;
    bool sameX = std::fabs(p1.x - p2.x) < kEpsilon && std::fabs(p2.x - p3.x) < kEpsilon &&
                 std::fabs(p1.x - p3.x) < kEpsilon;
    bool sameY = std::fabs(p1.y - p2.y) < kEpsilon && std::fabs(p2.y - p3.y) < kEpsilon &&
                 std::fabs(p1.y - p3.y) < kEpsilon;
    if (sameX || sameY)
        return 1;
    // Collinear points on a slant have no circle; the fallback centre keeps the results finite.
    double cx, cy;
    circumcentre(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, &cx, &cy);
    double r = dist(cx, cy, p1.x, p1.y);
    double a1 = std::atan2(p1.y - cy, p1.x - cx);
    double a2 = std::atan2(p2.y - cy, p2.x - cx);
    double a3 = std::atan2(p3.y - cy, p3.x - cx);
    *m1 = makeF(cx + r * std::cos((a1 + a2) / 2), cy + r * std::sin((a1 + a2) / 2));
    *m2 = makeF(cx + r * std::cos((a2 + a3) / 2), cy + r * std::sin((a2 + a3) / 2));
    return 0;
}

// b sets the horizontal radius and a the vertical one, each by its distance from the centre c. The
// caller must provide 360 / step entries and work out that count itself; a step of zero or less or
// above 360 writes nothing.
int32_t geomEllipsePoints(PointF a, PointF b, PointF c, int32_t step, PointF* out)
{
    if (step <= 0)
        return 0;
    int32_t n = 360 / step;
    double rx = dist(c.x, c.y, b.x, b.y), ry = dist(c.x, c.y, a.x, a.y);
    for (int32_t i = 0; i < n; ++i) {
        double k = i * step * kPi / 180;
        out[i] = makeF(c.x + rx * std::cos(k), c.y + ry * std::sin(k));
    }
    // Closes the outline within its n entries by replacing the last sample: at step 30 there are
    // 12 entries and out[11] equals out[0].
    if (n > 0)
        out[n - 1] = out[0];
    return 0;
}

int32_t geomEllipsePointsI(PointI a, PointI b, PointI c, int32_t step, PointI* out)
{
    if (step <= 0)
        return 0;
    int32_t n = 360 / step;
    double rx = dist(c.x, c.y, b.x, b.y), ry = dist(c.x, c.y, a.x, a.y);
    for (int32_t i = 0; i < n; ++i) {
        double k = i * step * kPi / 180;
        out[i] = truncI(c.x + rx * std::cos(k), c.y + ry * std::sin(k));
    }
    if (n > 0)
        out[n - 1] = out[0];
    return 0;
}

// Gives the ellipse parameter and not the plain direction. Multiplying crosswise by the radii
// replaces dividing by them, so a zero radius is harmless. With radii 20 and 10 the offset (12, 8)
// gives atan2(160, 120), about 53 degrees, while its direction is about 34. The result is brought
// into 0 to 2 pi.
int32_t geomEllipticAngle(float cx, float cy, float px, float py, float kx, float ky, float* angle)
{
    float a = (float)std::atan2(((double)py - cy) * kx, ((double)px - cx) * ky);
    if (a < 0)
        a += kTwoPi;
    *angle = a;
    return 0;
}

// s and e need not lie on the ellipse; only their directions from c count. out needs up to 360 /
// step + 1 entries, or may be null to get the count alone.
int32_t geomEllipticArc(PointF a, PointF b, PointF c, PointF s, PointF e, int32_t step, int32_t* count,
                        PointF* out)
{
    float rx = dist(c.x, c.y, b.x, b.y), ry = dist(c.x, c.y, a.x, a.y);
    float ts, te;
    geomEllipticAngle(c.x, c.y, s.x, s.y, rx, ry, &ts);
    geomEllipticAngle(c.x, c.y, e.x, e.y, rx, ry, &te);
    // Equal start and end mean the whole ellipse here, whereas arcAboutCentre makes a single point
    // of them.
    if (te <= ts)
        te += kTwoPi;
    int32_t n = 0;
    if (step > 0) {
        // Keeps rounding from adding a sample beyond a full turn; at step 90 a whole ellipse gives
        // 4 samples and the end point.
        int32_t limit = 360 / step;
        for (double t = ts; n < limit && t < te; t += step * kPi / 180, ++n) {
            if (out)
                out[n] = makeF(c.x + rx * std::cos(t), c.y + ry * std::sin(t));
        }
    }
    if (out)
        out[n] = makeF(c.x + rx * std::cos((double)te), c.y + ry * std::sin((double)te));
    *count = n + 1;
    return 0;
}

// Moves p along its ray from the centre onto the ellipse inscribed in the box with opposite
// corners a and b, given in either order. With corners (-20,-10) and (20,10), p = (6,4) becomes
// (12,8).
int32_t geomEllipsePointToward(PointF a, PointF b, PointF* p)
{
    float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
    float rx = std::fabs(cx - a.x), ry = std::fabs(cy - a.y);
    float t;
    geomEllipticAngle(cx, cy, p->x, p->y, rx, ry, &t);
    *p = makeF(cx + rx * std::cos((double)t), cy + ry * std::sin((double)t));
    return 0;
}

int32_t geomArcColumnMiddles(PointI p0, PointI p1, PointI p3, PointI p4, PointI p2, PointI* middleA,
                             PointI* middleB)
{
    // Rounds to the nearest integer with halves going up, so 2.5 gives 3 and -2.5 gives -2; the
    // other integer functions here truncate.
    auto roundI = [](double x, double y) {
        return PointI{toInt(std::floor(x + 0.5)), toInt(std::floor(y + 0.5))};
    };
    // The middles of the end pairs p0-p1 and p3-p4. Converting before the addition keeps the sum
    // from overflowing int32_t.
    const double sx = (p0.x + static_cast<double>(p1.x)) / 2, sy = (p0.y + static_cast<double>(p1.y)) / 2;
    const double ex = (p3.x + static_cast<double>(p4.x)) / 2, ey = (p3.y + static_cast<double>(p4.y)) / 2;
    double cx = 0, cy = 0;
    const int32_t inLine = circumcentre(sx, sy, p2.x, p2.y, ex, ey, &cx, &cy);
    const double toP2 = dist(cx, cy, p2.x, p2.y);
    // Points in line have no circle, and a centre on p2 would leave no direction to divide out;
    // each side then gets the plain middle of its two ends. The negated test also catches a
    // distance that is not a number.
    if (inLine || !(toP2 > kEpsilon)) {
        *middleA = roundI((p0.x + static_cast<double>(p3.x)) / 2, (p0.y + static_cast<double>(p3.y)) / 2);
        *middleB = roundI((p1.x + static_cast<double>(p4.x)) / 2, (p1.y + static_cast<double>(p4.y)) / 2);
        return 1;
    }
    const double ux = (p2.x - cx) / toP2, uy = (p2.y - cy) / toP2;
    // Each side keeps the mean radius of its own ends, measured along the ray through p2. With the
    // centre at (0,0), ends at radius 90 and 110 and p2 = (0,100), the middles are (0,90) and
    // (0,110).
    const double ra = (dist(cx, cy, p0.x, p0.y) + dist(cx, cy, p3.x, p3.y)) / 2;
    const double rb = (dist(cx, cy, p1.x, p1.y) + dist(cx, cy, p4.x, p4.y)) / 2;
    *middleA = roundI(cx + ra * ux, cy + ra * uy);
    *middleB = roundI(cx + rb * ux, cy + rb * uy);
    return 0;
}
