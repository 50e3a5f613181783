// Curve segment sampling.
#include "engine/geometry/curveseg.h"

#include <cmath>

namespace
{

// Cubic c0 + c1 t + c2 t^2 + c3 t^3 per coordinate, in single precision.
struct Cubic {
    float x0, x1, x2, x3;
    float y0, y1, y2, y3;
    // Evaluated in single precision at each call, so at t = 1 the four coefficients are summed and
    // the result can miss the segment's end by a rounding error. That is why sampleInner and
    // sampleInnerI copy the ends instead of computing them.
    float x(float t) const { return x0 + x1 * t + x2 * t * t + x3 * t * t * t; }
    float y(float t) const { return y0 + y1 * t + y2 * t * t + y3 * t * t * t; }
    // The polynomial part without the constant term.
    float dx(float t) const { return x1 * t + x2 * t * t + x3 * t * t * t; }
    float dy(float t) const { return y1 * t + y2 * t * t + y3 * t * t * t; }
};

float param(int32_t i, int32_t count)
{
    // A run of one sample would divide 0 by 0, so it is placed at t = 0. With count 5 the samples
    // fall at 0, 0.25, 0.5, 0.75 and 1.
    return count < 2 ? 0.0f : (float)i / (float)(count - 1);
}

// Samples all count points of the cubic.
void sampleAll(const Cubic& c, PointF* out, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        float t = param(i, count);
        out[i].x = c.x(t);
        out[i].y = c.y(t);
    }
}

void sampleAllI(const Cubic& c, PointI* out, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        float t = param(i, count);
        // The whole coordinate is truncated here, constant term included, so rounding goes toward
        // the origin: 7.5 becomes 7 and -7.5 becomes -7. sampleInnerI rounds differently.
        out[i].x = (int32_t)c.x(t);
        out[i].y = (int32_t)c.y(t);
    }
}

// Samples the inner points of the cubic and copies the given ends.
void sampleInner(const Cubic& c, PointF first, PointF last, PointF* out, int32_t count)
{
    if (count < 1)
        return;
    out[0] = first;
    for (int32_t i = 1; i < count - 1; ++i) {
        float t = param(i, count);
        out[i].x = c.x(t);
        out[i].y = c.y(t);
    }
    // With count 1 the only slot already holds the first point; without this test the last point
    // would overwrite it.
    if (count > 1)
        out[count - 1] = last;
}

// Inner points as the first point plus the truncated polynomial part.
void sampleInnerI(const Cubic& c, PointI first, PointI last, PointI* out, int32_t count)
{
    if (count < 1)
        return;
    out[0] = first;
    for (int32_t i = 1; i < count - 1; ++i) {
        float t = param(i, count);
        // Only the offset from the first point is truncated, so rounding goes toward that point:
        // from 10 with an offset of -2.5 the result is 8, where truncating the sum 7.5 would give
        // 7. Adding first.x as an integer also keeps large coordinates out of float, which cannot
        // hold every integer above 2^24.
        out[i].x = first.x + (int32_t)c.dx(t);
        out[i].y = first.y + (int32_t)c.dy(t);
    }
    if (count > 1)
        out[count - 1] = last;
}

// Coefficients from integer (or float) coordinate combinations; T is int32_t or float.
template <class P> Cubic quadratic(P p0, P p1, P p2)
{
    Cubic c;
    c.x0 = (float)p0.x;
    // These coefficients make the curve reach p1 at t = 1/2. For x values 0, 3, 4 they are x1 = 8
    // and x2 = -4, which gives 4 - 1 = 3 at the middle and 8 - 4 = 4 at the end.
    c.x1 = (float)(4 * p1.x - 3 * p0.x - p2.x);
    c.x2 = (float)(2 * p0.x + 2 * p2.x - 4 * p1.x);
    c.x3 = 0;
    c.y0 = (float)p0.y;
    c.y1 = (float)(4 * p1.y - 3 * p0.y - p2.y);
    c.y2 = (float)(2 * p0.y + 2 * p2.y - 4 * p1.y);
    c.y3 = 0;
    return c;
}

// The curve leaves p1 with slope (p2 - p0) / 2 and reaches p2 with slope (p3 - p1) / 2, so
// consecutive segments of a polyline agree in both position and direction at their joint.
template <class P> Cubic catmullRom(P p0, P p1, P p2, P p3)
{
    Cubic c;
    c.x0 = (float)p1.x;
    // The cast comes before the division, so integer points keep their halves: a difference of 3
    // gives 1.5, not 1. The sum inside the cast is still formed in the point's own type and must
    // fit it.
    c.x1 = (float)(p2.x - p0.x) / 2;
    c.x2 = (float)(2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) / 2;
    c.x3 = (float)(3 * p1.x - p0.x - 3 * p2.x + p3.x) / 2;
    c.y0 = (float)p1.y;
    c.y1 = (float)(p2.y - p0.y) / 2;
    c.y2 = (float)(2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) / 2;
    c.y3 = (float)(3 * p1.y - p0.y - 3 * p2.y + p3.y) / 2;
    return c;
}

// ta and tb are derivatives over the whole range t = 0 to 1, so they scale with the segment. From
// 0 to 10 with both tangents 10, x2 and x3 vanish and the samples are evenly spaced; with both
// tangents 0 the curve eases in and out.
template <class P> Cubic hermite(P a, P b, P ta, P tb)
{
    Cubic c;
    c.x0 = (float)a.x;
    c.x1 = (float)ta.x;
    c.x2 = (float)(3 * b.x - 3 * a.x - 2 * ta.x - tb.x);
    c.x3 = (float)(2 * a.x - 2 * b.x + ta.x + tb.x);
    c.y0 = (float)a.y;
    c.y1 = (float)ta.y;
    c.y2 = (float)(3 * b.y - 3 * a.y - 2 * ta.y - tb.y);
    c.y3 = (float)(2 * a.y - 2 * b.y + ta.y + tb.y);
    return c;
}

// p1 and p2 only steer the curve: it leaves p0 with slope 3 (p1 - p0) and reaches p3 with slope 3
// (p3 - p2).
template <class P> Cubic bezier(P p0, P p1, P p2, P p3)
{
    Cubic c;
    c.x0 = (float)p0.x;
    c.x1 = (float)(3 * (p1.x - p0.x));
    c.x2 = (float)(3 * (p0.x - 2 * p1.x + p2.x));
    c.x3 = (float)(p3.x - 3 * p2.x + 3 * p1.x - p0.x);
    c.y0 = (float)p0.y;
    c.y1 = (float)(3 * (p1.y - p0.y));
    c.y2 = (float)(3 * (p0.y - 2 * p1.y + p2.y));
    c.y3 = (float)(p3.y - 3 * p2.y + 3 * p1.y - p0.y);
    return c;
}

// The segment starts at (p0 + 4 p1 + p2) / 6 and ends at (p1 + 4 p2 + p3) / 6, which is the next
// segment's start. It generally misses the control points, but three equal ones in a row pull it
// onto them: (p + 4p + p) / 6 = p.
template <class P> Cubic bspline(P p0, P p1, P p2, P p3)
{
    Cubic c;
    c.x0 = (float)(p0.x + 4 * p1.x + p2.x) / 6;
    c.x1 = (float)(p2.x - p0.x) / 2;
    c.x2 = (float)(3 * p0.x - 6 * p1.x + 3 * p2.x) / 6;
    c.x3 = (float)(3 * p1.x - p0.x - 3 * p2.x + p3.x) / 6;
    c.y0 = (float)(p0.y + 4 * p1.y + p2.y) / 6;
    c.y1 = (float)(p2.y - p0.y) / 2;
    c.y2 = (float)(3 * p0.y - 6 * p1.y + 3 * p2.y) / 6;
    c.y3 = (float)(3 * p1.y - p0.y - 3 * p2.y + p3.y) / 6;
    return c;
}

PointF at(const Cubic& c, float t)
{
    PointF p = {c.x(t), c.y(t)};
    return p;
}

} // namespace

// p1 itself appears among the samples only for an odd count: count 5 has a sample at t = 1/2,
// count 4 steps from 1/3 to 2/3.
int32_t geomQuadraticThrough3(PointF p0, PointF p1, PointF p2, PointF* out, int32_t count)
{
    sampleInner(quadratic(p0, p1, p2), p0, p2, out, count);
    return 0;
}

int32_t geomQuadraticThrough3I(PointI p0, PointI p1, PointI p2, PointI* out, int32_t count)
{
    sampleInnerI(quadratic(p0, p1, p2), p0, p2, out, count);
    return 0;
}

int32_t geomCatmullRomSegment(PointF p0, PointF p1, PointF p2, PointF p3, PointF* out, int32_t count)
{
    sampleAll(catmullRom(p0, p1, p2, p3), out, count);
    return 0;
}

int32_t geomCatmullRomSegmentI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* out, int32_t count)
{
    sampleAllI(catmullRom(p0, p1, p2, p3), out, count);
    return 0;
}

int32_t geomCatmullRomPolyline(const PointF* control, int32_t c, PointF* out, int32_t m)
{
    // Each segment samples both its ends, so every inner joint is written twice when m is at least
    // 2. With c = 6 and m = 10, out[9] and out[10] are the same joint up to rounding.
    for (int32_t k = 0; k + 3 < c; ++k)
        geomCatmullRomSegment(control[k], control[k + 1], control[k + 2], control[k + 3], out + k * m, m);
    return 0;
}

int32_t geomCatmullRomPolylineI(const PointI* control, int32_t c, PointI* out, int32_t m)
{
    // Control points are read while earlier segments are already written, so out must not overlap
    // control.
    for (int32_t k = 0; k + 3 < c; ++k)
        geomCatmullRomSegmentI(control[k], control[k + 1], control[k + 2], control[k + 3], out + k * m, m);
    return 0;
}

int32_t geomHermiteSegment(PointF a, PointF b, PointF ta, PointF tb, PointF* out, int32_t count)
{
    sampleInner(hermite(a, b, ta, tb), a, b, out, count);
    return 0;
}

int32_t geomHermiteSegmentI(PointI a, PointI b, PointI ta, PointI tb, PointI* out, int32_t count)
{
    sampleInnerI(hermite(a, b, ta, tb), a, b, out, count);
    return 0;
}

int32_t geomBezierSegment(PointF p0, PointF p1, PointF p2, PointF p3, PointF* out, int32_t count)
{
    sampleInner(bezier(p0, p1, p2, p3), p0, p3, out, count);
    return 0;
}

int32_t geomBezierSegmentI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* out, int32_t count)
{
    sampleInnerI(bezier(p0, p1, p2, p3), p0, p3, out, count);
    return 0;
}

int32_t geomBSplineSegment(PointF p0, PointF p1, PointF p2, PointF p3, PointF* out, int32_t count)
{
    sampleAll(bspline(p0, p1, p2, p3), out, count);
    return 0;
}

int32_t geomBSplineSegmentI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* out, int32_t count)
{
    sampleAllI(bspline(p0, p1, p2, p3), out, count);
    return 0;
}

int32_t geomBSplineKeyPoints(PointF p0, PointF p1, PointF p2, PointF p3, PointF* start, PointF* middle,
                             PointF* end)
{
    Cubic c = bspline(p0, p1, p2, p3);
    if (start)
        *start = at(c, 0.0f);
    if (middle)
        *middle = at(c, 0.5f);
    if (end)
        *end = at(c, 1.0f);
    return 0;
}

int32_t geomBSplineKeyPointsI(PointI p0, PointI p1, PointI p2, PointI p3, PointI* start, PointI* middle,
                              PointI* end)
{
    // Wholly in integers, every division truncating toward zero.
    auto key = [](int32_t a, int32_t b, int32_t c, int32_t d, int which) {
        // Each coefficient is truncated before the sum, so results can differ from
        // geomBSplineSegmentI. For 0, 0, 5, 0 the terms are -2, 2, 2 and 0, giving an end of 2,
        // while the float evaluation gives 3.33, truncated to 3.
        int32_t k3 = (3 * b - a - 3 * c + d) / 6;
        int32_t k2 = (3 * a - 6 * b + 3 * c) / 6;
        int32_t k1 = (c - a) / 2;
        int32_t k0 = (a + 4 * b + c) / 6;
        if (which == 0)
            return k0;
        if (which == 1)
            return k3 / 8 + k2 / 4 + k1 / 2 + k0;
        return k3 + k2 + k1 + k0;
    };
    PointI* outs[3] = {start, middle, end};
    for (int which = 0; which < 3; ++which) {
        if (outs[which]) {
            outs[which]->x = key(p0.x, p1.x, p2.x, p3.x, which);
            outs[which]->y = key(p0.y, p1.y, p2.y, p3.y, which);
        }
    }
    return 0;
}

int32_t geomBSplinePolyline(const PointF* control, int32_t c, PointF* out, int32_t m)
{
    // The k + 3 < c bound keeps the four-point window inside control; fewer than four points write
    // nothing and still return 0.
    for (int32_t k = 0; k + 3 < c; ++k)
        geomBSplineSegment(control[k], control[k + 1], control[k + 2], control[k + 3], out + k * m, m);
    return 0;
}

int32_t geomBSplinePolylineI(const PointI* control, int32_t c, PointI* out, int32_t m)
{
    for (int32_t k = 0; k + 3 < c; ++k)
        geomBSplineSegmentI(control[k], control[k + 1], control[k + 2], control[k + 3], out + k * m, m);
    return 0;
}

int32_t geomBSplineCoarse(const PointF* control, int32_t c, PointF* out)
{
    // With four points the first and last segment would be the same one, and its two sets of three
    // outputs would collide at out[2].
    if (c < 5)
        return 0;
    const PointF* e = control;
    geomBSplineKeyPoints(e[0], e[1], e[2], e[3], &out[0], &out[1], &out[2]);
    // Segment k puts its middle at out[k + 2], right after the first segment's three points. For c
    // = 7 this fills out[3] and out[4], and the last segment takes out[5] to out[7]; for c = 5 the
    // loop does not run.
    for (int32_t k = 1; k <= c - 5; ++k)
        geomBSplineKeyPoints(e[k], e[k + 1], e[k + 2], e[k + 3], nullptr, &out[k + 2], nullptr);
    int32_t l = c - 4;
    geomBSplineKeyPoints(e[l], e[l + 1], e[l + 2], e[l + 3], &out[c - 2], &out[c - 1], &out[c]);
    return 0;
}

int32_t geomBSplineCoarseI(const PointI* control, int32_t c, PointI* out)
{
    if (c < 5)
        return 0;
    const PointI* e = control;
    geomBSplineKeyPointsI(e[0], e[1], e[2], e[3], &out[0], &out[1], &out[2]);
    for (int32_t k = 1; k <= c - 5; ++k)
        geomBSplineKeyPointsI(e[k], e[k + 1], e[k + 2], e[k + 3], nullptr, &out[k + 2], nullptr);
    // For c = 5 the two segments are neighbours, so out[2] and out[3] stand for the same joint,
    // yet they can differ because end and start are truncated differently.
    int32_t l = c - 4;
    geomBSplineKeyPointsI(e[l], e[l + 1], e[l + 2], e[l + 3], &out[c - 2], &out[c - 1], &out[c]);
    return 0;
}
