// B-spline and interpolating spline through lists of PathPoints.
#include "engine/geometry/spline.h"

#include "engine/geometry/curveseg.h"

#include <cstdlib>
#include <cstring>

namespace
{

const int32_t kSteps = 15;
// One fifteenth, so that step kSteps lands on the segment's end, t = 1.
const float kStepT = 0.06666667f;

// Coefficients of the current B-spline segment, shared by both evaluators.
struct SegmentCoefficients {
    float ax, bx, cx, dx;
    float ay, by, cy, dy;
} g_seg;

// Work buffers of the interpolating spline: the input copy and the output work array share one
// capacity, the solver's factor and control arrays another.
PointF* g_input = nullptr;
// Holds kSteps * (g_capacity + 1) points; g_capacity itself counts input points.
PointF* g_work = nullptr;
int32_t g_capacity = 0;
float* g_factors = nullptr;
// Holds g_solverCapacity + 4 points, the extra four being the repeated ends.
PointF* g_control = nullptr;
int32_t g_solverCapacity = 0;

// Reads e[0..3]. The coefficients are six times those of the uniform cubic B-spline, and the
// evaluators divide by 6. At t = 0 only d is left, e[0] + 4 e[1] + e[2]; at t = 1 the four add up
// to e[1] + 4 e[2] + e[3], which is the next segment's d, so neighbouring segments meet.
template <class P> void setSegment(const P* e)
{
    g_seg.ax = -e[0].x + 3 * e[1].x - 3 * e[2].x + e[3].x;
    g_seg.bx = 3 * e[0].x - 6 * e[1].x + 3 * e[2].x;
    g_seg.cx = -3 * e[0].x + 3 * e[2].x;
    g_seg.dx = e[0].x + 4 * e[1].x + e[2].x;
    g_seg.ay = -e[0].y + 3 * e[1].y - 3 * e[2].y + e[3].y;
    g_seg.by = 3 * e[0].y - 6 * e[1].y + 3 * e[2].y;
    g_seg.cy = -3 * e[0].y + 3 * e[2].y;
    g_seg.dy = e[0].y + 4 * e[1].y + e[2].y;
}

// The overloads let the templates write either point type. This one also clears kind and flags, so
// nothing of an input point but its position reaches the output.
void setPoint(PathPoint* p, float x, float y)
{
    p->x = x;
    p->y = y;
    p->kind = 0;
    p->flags = 0;
}

void setPoint(PointF* p, float x, float y)
{
    p->x = x;
    p->y = y;
}

template <class P> void segmentPoint(float t, P* out)
{
    setPoint(out, (g_seg.ax * t * t * t + g_seg.bx * t * t + g_seg.cx * t + g_seg.dx) / 6,
             (g_seg.ay * t * t * t + g_seg.by * t * t + g_seg.cy * t + g_seg.dy) / 6);
}

// Evaluates m control points into out (which holds 15 (m - 3) + 1 points, or 1 for m = 3).
template <class P> int32_t evaluate(const P* e, int32_t m, P* out)
{
    if (m < 3)
        return 0;
    if (m == 3) {
        // One point: the start of a segment whose fourth control point does not exist.
        setPoint(&out[0], (e[0].x + 4 * e[1].x + e[2].x) / 6, (e[0].y + 4 * e[1].y + e[2].y) / 6);
        return 1;
    }
    setSegment(e);
    setPoint(&out[0], g_seg.dx / 6, g_seg.dy / 6);
    int32_t n = 1;
    for (int32_t j = 1; j <= m - 3; ++j) {
        // Starts at 1 because t = 0 is the point already written as the previous segment's end.
        // Five control points give 1 + 2 * 15 = 31 points.
        for (int32_t k = 1; k <= kSteps; ++k) {
            segmentPoint(k * kStepT, &out[n]);
            ++n;
        }
        // Loading a segment after the last one would read e[m], past the control points.
        if (j < m - 3)
            setSegment(e + j);
    }
    return n;
}

// Builds the extended control polygon of n > 1 points into e (room for n + 3) and returns its count.
template <class P> int32_t extendControl(int16_t closed, const P* p, int32_t n, P* e)
{
    for (int32_t i = 0; i < n; ++i)
        setPoint(&e[i + 1], p[i].x, p[i].y);
    // Wrapping one point in front and two behind gives n segments, and the last ends on the same
    // weighted sum of P[n - 1], P[0] and P[1] with which the first starts.
    if (closed) {
        setPoint(&e[0], p[n - 1].x, p[n - 1].y);
        setPoint(&e[n + 1], p[0].x, p[0].y);
        setPoint(&e[n + 2], p[1].x, p[1].y);
        return n + 3;
    }
    // The added points continue the first and last legs outward by a quarter of their length: from
    // 0 and 4 comes -1. With them there are n - 1 segments.
    setPoint(&e[0], (5 * p[0].x - p[1].x) / 4, (5 * p[0].y - p[1].y) / 4);
    setPoint(&e[n + 1], (5 * p[n - 1].x - p[n - 2].x) / 4, (5 * p[n - 1].y - p[n - 2].y) / 4);
    return n + 2;
}

// A single point: itself when open, 16 copies when closed.
template <class P> int32_t singlePoint(int16_t closed, const P* p, P* out)
{
    // A closed point follows the general closed count, 15 n + 1 with n = 1.
    int32_t r = closed ? kSteps + 1 : 1;
    if (out) {
        for (int32_t i = 0; i < r; ++i)
            setPoint(&out[i], p[0].x, p[0].y);
    }
    return r;
}

void releaseInterpolationBuffers()
{
    free(g_input);
    free(g_work);
    g_input = nullptr;
    g_work = nullptr;
    g_capacity = 0;
    // Null points take the solver's release path, which frees its two arrays and resets their
    // capacity.
    curveSolveControlPoints(nullptr, 0, nullptr, 0);
}

} // namespace

void curveBSplineSegment(const PathPoint* control, int32_t j)
{
    setSegment(control + j - 1);
}

void curveBSplineSegmentF(const PointF* control, int32_t j)
{
    setSegment(control + j - 1);
}

int32_t curveBSplineEval(const PathPoint* control, int32_t m, PathPoint* out)
{
    if (!control || m <= 0)
        return 0;
    if (!out)
        return m > 3 ? kSteps * (m - 3) + 1 : 1;
    return evaluate(control, m, out);
}

int32_t curveBSplineEvalF(const PointF* control, int32_t m, PointF* out)
{
    if (!control || m <= 0)
        return 0;
    if (!out)
        return kSteps * m;
    return evaluate(control, m, out);
}

int32_t curveBSpline(int16_t closed, const PathPoint* points, int32_t n, PathPoint* out)
{
    if (!points || n < 1)
        return 0;
    if (n == 1)
        return singlePoint(closed, points, out);
    if (!out)
        return closed ? kSteps * n + 1 : kSteps * n - 14;
    PathPoint* e = (PathPoint*)malloc(sizeof(PathPoint) * (size_t)(n + 3));
    if (!e)
        return 0;
    int32_t m = extendControl(closed, points, n, e);
    int32_t r = evaluate(e, m, out);
    // The evaluated curve starts at (7 P[0] + P[1]) / 8, not on P[0], and ends likewise short of
    // P[n - 1]. Shifting by one place and dropping the last two evaluated points makes room for
    // both ends without changing the count. The ranges overlap, hence memmove; r is at least 16
    // here, so r - 2 stays positive.
    if (!closed && r > 0) {
        // Pin the ends: P[0], the first r - 2 evaluated points, P[n - 1].
        memmove(out + 1, out, sizeof(PathPoint) * (size_t)(r - 2));
        setPoint(&out[0], points[0].x, points[0].y);
        setPoint(&out[r - 1], points[n - 1].x, points[n - 1].y);
    }
    free(e);
    return r;
}

int32_t curveBSplineF(int16_t closed, const PointF* points, int32_t n, PointF* out)
{
    if (!points || n < 1)
        return 0;
    // Tested before the single point case, so a count query for n = 1 also gets the upper bound.
    if (!out)
        return kSteps * (n + 5);
    if (n == 1)
        return singlePoint(closed, points, out);
    PointF* e = (PointF*)malloc(sizeof(PointF) * (size_t)(n + 5));
    if (!e)
        return 0;
    int32_t m = extendControl(closed, points, n, e);
    int32_t r;
    if (closed) {
        r = evaluate(e, m, out);
    } else {
        // Evaluated from out[1] on; the pinned ends overwrite out[0] and out[r - 1].
        r = evaluate(e, m, out + 1);
        // evaluate has filled out[1] to out[r], so the buffer needs r + 1 points although r is
        // returned; out[r] is not part of the result.
        if (r > 0) {
            out[0] = points[0];
            out[r - 1] = points[n - 1];
        }
    }
    free(e);
    return r;
}

// Finds control points D with D[i - 1] + 4 D[i] + D[i + 1] = 6 q[i], the condition for the
// B-spline to pass through q[i]. D[0] and D[m - 1] are fixed to the end points, so only the inner
// m - 2 are unknown.
int32_t curveSolveControlPoints(const PointF* q, int32_t m, PointF* out, int32_t steps)
{
    if (!q) {
        free(g_factors);
        free(g_control);
        g_factors = nullptr;
        g_control = nullptr;
        g_solverCapacity = 0;
        return 0;
    }
    // With three points the first and last rows would be the same row, and the second assignment
    // would overwrite the first.
    if (m < 4)
        return -1;
    if (g_solverCapacity < m) {
        float* f = (float*)realloc(g_factors, sizeof(float) * (size_t)m);
        if (f)
            g_factors = f;
        PointF* c = (PointF*)realloc(g_control, sizeof(PointF) * (size_t)(m + 4));
        if (c)
            g_control = c;
        // A successful realloc has already freed the old block, so each result is stored at once.
        // If either fails, capacity 0 makes the next call size both arrays again.
        g_solverCapacity = (f && c) ? m : 0;
        if (!f || !c)
            return -1;
    }
    float* g = g_factors;
    // D[i] (i = 1 .. m - 2) is solved in place at control index i + 2.
    PointF* d = g_control + 2;
    for (int32_t i = 2; i <= m - 3; ++i) {
        d[i].x = 6 * q[i].x;
        d[i].y = 6 * q[i].y;
    }
    // The known end neighbours move to the right-hand side of the first and last rows.
    d[1].x = 6 * q[1].x - q[0].x;
    d[1].y = 6 * q[1].y - q[0].y;
    d[m - 2].x = 6 * q[m - 2].x - q[m - 1].x;
    d[m - 2].y = 6 * q[m - 2].y - q[m - 1].y;
    float beta = 4;
    d[1].x /= beta;
    d[1].y /= beta;
    // Forward elimination: beta is the current pivot, 4, then 3.75, falling towards about 3.73, so
    // it never nears zero and no row exchange is needed. For q = 0, 1, 2, 3 the right-hand sides 6
    // and 9 become 1.5 and 2.
    for (int32_t i = 1; i <= m - 3; ++i) {
        g[i] = 1 / beta;
        beta = 4 - g[i];
        d[i + 1].x = (d[i + 1].x - d[i].x) / beta;
        d[i + 1].y = (d[i + 1].y - d[i].y) / beta;
    }
    // Back substitution runs downwards because d[i] needs the final d[i + 1]. In the same example
    // d[1] = 1.5 - 0.25 * 2 = 1.
    for (int32_t i = m - 3; i >= 1; --i) {
        d[i].x -= g[i] * d[i + 1].x;
        d[i].y -= g[i] * d[i + 1].y;
    }
    // The end points are tripled so that the curve starts and ends on them.
    g_control[0] = g_control[1] = g_control[2] = q[0];
    g_control[m + 1] = g_control[m + 2] = g_control[m + 3] = q[m - 1];
    geomBSplinePolyline(g_control, m + 4, out, steps);
    return 0;
}

int32_t curveInterpolate(const PathPoint* points, int32_t m, PathPoint* out)
{
    // Handled before points is looked at, so a count query or a release may pass null points.
    if (!out) {
        releaseInterpolationBuffers();
        if (m < 1)
            return 0;
        if (m < 3)
            return m;
        return m == 3 ? kSteps : kSteps * (m + 1);
    }
    if (m < 1 || !points)
        return 0;
    if (m < 3) {
        for (int32_t i = 0; i < m; ++i)
            setPoint(&out[i], points[i].x, points[i].y);
        return m;
    }
    if (g_capacity < m) {
        PointF* in = (PointF*)realloc(g_input, sizeof(PointF) * (size_t)m);
        if (in)
            g_input = in;
        PointF* work = (PointF*)realloc(g_work, sizeof(PointF) * (size_t)kSteps * (size_t)(m + 1));
        if (work)
            g_work = work;
        // Whichever array did grow is kept, but capacity 0 forces both through realloc next time.
        if (!in || !work) {
            g_capacity = 0;
            return 0;
        }
        g_capacity = m;
    }
    for (int32_t i = 0; i < m; ++i)
        setPoint(&g_input[i], points[i].x, points[i].y);
    int32_t r;
    // The solver needs four points, so three get a single quadratic piece of kSteps points
    // instead.
    if (m == 3) {
        geomQuadraticThrough3(g_input[0], g_input[1], g_input[2], g_work, kSteps);
        r = kSteps;
    } else {
        if (curveSolveControlPoints(g_input, m, g_work, kSteps) != 0)
            return 0;
        r = kSteps * (m + 1);
    }
    for (int32_t i = 0; i < r; ++i)
        setPoint(&out[i], g_work[i].x, g_work[i].y);
    return r;
}

int32_t curveInterpolatingSpline(int16_t closed, const PathPoint* points, int32_t n, PathPoint* out)
{
    if (!closed)
        return curveInterpolate(points, n, out);
    // n + 1 because the filling call also passes the repeated first point; three closed points
    // count as four, giving 15 * 5 = 75.
    if (!out)
        return curveInterpolate(points, n + 1, nullptr);
    if (n <= 0 || !points)
        return 0;
    // The caller's array has no room for the repeated point, so the ring is a copy. It is solved
    // as an open spline, so the curve closes in position, while no condition links its directions
    // at the seam.
    PathPoint* ring = (PathPoint*)malloc(sizeof(PathPoint) * (size_t)(n + 1));
    if (!ring)
        return 0;
    memcpy(ring, points, sizeof(PathPoint) * (size_t)n);
    ring[n] = points[0];
    int32_t r = curveInterpolate(ring, n + 1, out);
    free(ring);
    return r;
}

int32_t curveReleaseBuffers()
{
    // Open mode with a null output reaches the release branch of curveInterpolate, and n = 0 makes
    // it return before any count is worked out.
    curveInterpolatingSpline(0, nullptr, 0, nullptr);
    return 0;
}
