/*
 * Solves quadratic Bezier problems by turning the control points into polynomial coefficients and
 * working on those. Crossings with a line share one path: the line becomes an implicit equation,
 * the curve is substituted into it, and the candidate parameters are filtered to a range before
 * points are computed. Crossings of two curves go through a pair of quadratic equations that
 * reduce to one quartic in a single parameter. Line and curve crossing functions return how many
 * results they found and write only that many entries. The segment helpers at the end reduce to a
 * 2x2 linear system.
 */
#include "engine/geometry/bezier.h"

#include "engine/geometry/solve.h"

#include <cmath>
#include <cstdlib>

namespace
{

const double kFltEpsilon = 1.1920929e-7;
// Crossings kept to this inner range leave out the curve's ends, so a curve that merely starts or
// stops on the other shape reports nothing there.
const double kInnerLow = 1e-5;
const double kInnerHigh = 0.99999;

// Polynomial form of one segment, in double precision: start point, quadratic term a and linear
// term b. A control point exactly halfway between the ends gives a = 0: for x values 0, 1, 2, ax =
// 0 - 2 + 2 = 0 and bx = 2.
struct Quad {
    double p0x, p0y, ax, ay, bx, by;
};

Quad quadOf(const PointF* p0, const PointF* p1, const PointF* p2)
{
    Quad q;
    q.p0x = p0->x;
    q.p0y = p0->y;
    q.ax = (double)p0->x - 2.0 * p1->x + p2->x;
    q.ay = (double)p0->y - 2.0 * p1->y + p2->y;
    q.bx = 2.0 * ((double)p1->x - p0->x);
    q.by = 2.0 * ((double)p1->y - p0->y);
    return q;
}

PointF at(const Quad& q, double t)
{
    PointF p = {(float)(q.p0x + q.bx * t + q.ax * t * t), (float)(q.p0y + q.by * t + q.ay * t * t)};
    return p;
}

// Candidate parameters where the curve meets the line la x + lb y + lc = 0, in the order tried:
// (r - qb) / (2 qa) first. A vanishing quadratic term gives none.
int32_t lineCandidates(const Quad& q, double la, double lb, double lc, double* t)
{
    // Inserting P(t) into the line equation gives qa t^2 + qb t + qc = 0. The sign of qa decides
    // which root comes first: qa = 1, qb = -1, qc = 0.1875 has r = 0.5 and yields 0.75 and then
    // 0.25, while a negative qa yields the smaller root first. Callers that need ascending
    // parameters must sort.
    double qa = la * q.ax + lb * q.ay;
    double qb = la * q.bx + lb * q.by;
    double qc = la * q.p0x + lb * q.p0y + lc;
    if (qa == 0.0)
        return 0;
    double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0)
        return 0;
    double r = std::sqrt(disc);
    // Two roots this close are treated as one touching point, so a tangent line yields a single
    // candidate.
    if (r < kFltEpsilon) {
        t[0] = -qb / (2.0 * qa);
        return 1;
    }
    t[0] = (r - qb) / (2.0 * qa);
    t[1] = (-qb - r) / (2.0 * qa);
    return 2;
}

// Keeps the candidates inside [low, high], in order.
int32_t window(double* t, int32_t n, double low, double high)
{
    // Compacting in place works because k never runs ahead of i. Both limits are inclusive, and a
    // NaN fails the comparison and is dropped.
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (t[i] >= low && t[i] <= high)
            t[k++] = t[i];
    }
    return k;
}

// Line through a and b as la x + lb y + lc = 0.
void lineThrough(const PointF* a, const PointF* b, double* la, double* lb, double* lc)
{
    *la = (double)b->y - a->y;
    *lb = (double)a->x - b->x;
    *lc = -*lb * a->y - *la * a->x;
}

// Three-way comparison for qsort. Returning the difference as an int would truncate 0.75 - 0.25 to
// 0 and make distinct parameters look equal.
int compareDoubles(const void* a, const void* b)
{
    double x = *(const double*)a;
    double y = *(const double*)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Corners a and b may come in any order, and points on the border count as inside. For a point
// already known to lie on the line through a and b, this decides whether it lies between them.
bool insideBox(const PointF& p, const PointF* a, const PointF* b)
{
    float x0 = a->x < b->x ? a->x : b->x;
    float x1 = a->x < b->x ? b->x : a->x;
    float y0 = a->y < b->y ? a->y : b->y;
    float y1 = a->y < b->y ? b->y : a->y;
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// The crossing system of two segments, curve 1 in s, curve 2 in t: t ascending, s following. When the
// first curve is straight (no s^2 term in either row) the curves change roles, so that the eliminated
// parameter is the one with the quadratic term; the lists are then sorted on their own.
int32_t crossPairs(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q0, const PointF* q1,
                   const PointF* q2, double* s, double* t)
{
    Quad a = quadOf(p0, p1, p2);
    Quad b = quadOf(q0, q1, q2);
    // Two straight curves do not take this branch. They reach the general form below with both
    // squared coefficients 0, which makes G zero in bezierCrossParams, so no pair is reported.
    if (a.ax == 0.0 && a.ay == 0.0 && (b.ax != 0.0 || b.ay != 0.0)) {
        double c[5] = {-b.ax, -b.bx, a.ax, a.bx, (double)p0->x - q0->x};
        double e[5] = {-b.ay, -b.by, a.ay, a.by, (double)p0->y - q0->y};
        int32_t n = bezierCrossParams(c, e, t, s);
        // The swapped call returns s ascending with t following, so t must be sorted to keep the
        // promised order. After that, t[k] need not belong to the same crossing as s[k].
        qsort(t, (size_t)n, sizeof(double), compareDoubles);
        return n;
    }
    // Each row is Q(t) - P(s) = 0 for one coordinate, with the coefficients ordered s^2, s, t^2,
    // t, constant as bezierCrossParams expects.
    double c[5] = {-a.ax, -a.bx, b.ax, b.bx, (double)q0->x - p0->x};
    double e[5] = {-a.ay, -a.by, b.ay, b.by, (double)q0->y - p0->y};
    return bezierCrossParams(c, e, s, t);
}

} // namespace

double bezierHypot(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

int32_t bezierPoint(const PointF* p0, const PointF* p1, const PointF* p2, float t, PointF* out)
{
    *out = at(quadOf(p0, p1, p2), t);
    return 0;
}

int32_t bezierSplit(const PointF* p0, const PointF* p1, const PointF* p2, float t, PointF* point,
                    PointF* leftControl, PointF* rightControl)
{
    // All three results are computed before the first one is stored, so an output may point at one
    // of the input points.
    double u = t;
    PointF m = at(quadOf(p0, p1, p2), u);
    PointF l = {(float)((1.0 - u) * p0->x + u * p1->x), (float)((1.0 - u) * p0->y + u * p1->y)};
    PointF r = {(float)(p1->x + u * ((double)p2->x - p1->x)), (float)(p1->y + u * ((double)p2->y - p1->y))};
    *point = m;
    *leftControl = l;
    *rightControl = r;
    return 0;
}

// Cuts the left piece off repeatedly and carries on with the remainder, whose end is p2
// throughout. The out array needs count + 1 entries; with count 0 the single entry receives just
// the original control. No parameter except the last may be 1, because the next rescaling would
// divide by zero.
int32_t bezierSplitMany(const PointF* p0, const PointF* p1, const PointF* p2, const float* params,
                        int32_t count, BezierSplit* out)
{
    PointF s = *p0;
    PointF c = *p1;
    double prev = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        // Converts a parameter of the whole curve into one of the remaining piece. For parameters
        // 0.25 and 0.5 the second cut is at (0.5 - 0.25) / (1 - 0.25) = 1/3 of what the first cut
        // left.
        double u = (params[i] - prev) / (1.0 - prev);
        PointF point, left, right;
        bezierSplit(&s, &c, p2, (float)u, &point, &left, &right);
        out[i].x = point.x;
        out[i].y = point.y;
        out[i].cx = left.x;
        out[i].cy = left.y;
        s = point;
        c = right;
        prev = params[i];
    }
    out[count].cx = c.x;
    out[count].cy = c.y;
    return 0;
}

double bezierLength(const PointF* p0, const PointF* p1, const PointF* p2)
{
    Quad q = quadOf(p0, p1, p2);
    // The squared speed |P'(t)|^2 equals A t^2 + B t + C, so s0 and s1 are the speeds at t = 0 and
    // t = 1. The length is the integral of the square root of that polynomial over 0..1.
    double A = 4.0 * (q.ax * q.ax + q.ay * q.ay);
    double B = 4.0 * (q.ax * q.bx + q.ay * q.by);
    double C = q.bx * q.bx + q.by * q.by;
    double s0 = std::sqrt(C);
    double s1 = std::sqrt(A + B + C);
    if (A == 0.0)
        return s0; // uniform straight segment: |P'| is constant
    double sa = std::sqrt(A);
    double lnArg1 = B + 2.0 * A + 2.0 * sa * s1;
    double lnArg0 = B + 2.0 * sa * s0;
    double scale = std::fabs(B) + 2.0 * A + 2.0 * sa * (s0 + s1);
    // The closed form takes logarithms of both values, which fails at or near zero. The limit is
    // relative to the size of the terms, so it does not depend on the curve's scale. For x values
    // 0, 1, 0 on a line, A = 16, B = -16, C = 4 and lnArg0 = -16 + 16 = 0. The branch then finds
    // tStar = 0.5 and length 0.5 + 0.5 = 1, the way out to 0.5 and back.
    if (lnArg1 <= 1e-9 * scale || lnArg0 <= 1e-9 * scale) {
        // The derivative runs against the direction a (the curve doubles back along a straight line,
        // or starts with zero speed): |P'(t)| = sqrt(A) |t - t*|, integrated directly.
        double tStar = -B / (2.0 * A);
        auto antiderivative = [&](double t) { return 0.5 * sa * (t - tStar) * std::fabs(t - tStar); };
        return antiderivative(1.0) - antiderivative(0.0);
    }
    double k = (B * B - 4.0 * A * C) / (8.0 * A * sa);
    return s1 * (B / (4.0 * A) + 0.5) - s0 * B / (4.0 * A) - k * (std::log(lnArg1) - std::log(lnArg0));
}

// Apex is written in every case, even when it lies outside the segment, but second only when the
// result is 3. For (0,0), (1,2), (4,0), a = (2,-4) and b = (2,4), so apex = 12 / 40 = 0.3. The
// start is the nearer end, and the parallel through it meets the curve again at 0.6.
int32_t bezierApex(const PointF* p0, const PointF* p1, const PointF* p2, double* apex, double* second)
{
    Quad q = quadOf(p0, p1, p2);
    double aa = q.ax * q.ax + q.ay * q.ay;
    if (aa == 0.0) {
        *apex = 0.0;
        return 1;
    }
    // Zero of the derivative of |P'|^2, which is where the tangent is perpendicular to a.
    double t = -(q.ax * q.bx + q.ay * q.by) / (2.0 * aa);
    *apex = t;
    if (!(t > 0.0 && t < 1.0))
        return 1;
    double hx = q.p0x + q.bx * t + q.ax * t * t;
    double hy = q.p0y + q.by * t + q.ay * t * t;
    double d0 = (p0->x - hx) * (p0->x - hx) + (p0->y - hy) * (p0->y - hy);
    double d2 = (p2->x - hx) * (p2->x - hx) + (p2->y - hy) * (p2->y - hy);
    if (std::fabs(d0 - d2) < kFltEpsilon)
        return 2;
    float tx = (float)(q.bx + 2.0 * q.ax * t);
    float ty = (float)(q.by + 2.0 * q.ay * t);
    float t1 = 0.0f, t2 = 0.0f;
    if (d0 >= d2) {
        // The line passes through p2, so one crossing is that end itself at t = 1. The smaller
        // parameter is therefore the other point; in the branch below, p0 sits at t = 0 and the
        // larger one is taken.
        if (bezierDirLineParams(p0, p1, p2, p2, tx, ty, &t1, &t2) < 2)
            return 2;
        *second = t1 < t2 ? t1 : t2;
    } else {
        if (bezierDirLineParams(p0, p1, p2, p0, tx, ty, &t1, &t2) < 2)
            return 2;
        *second = t1 > t2 ? t1 : t2;
    }
    return 3;
}

int32_t bezierCrossLine(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* a,
                        const PointF* b, PointF* point1, float* vx1, float* vy1, PointF* point2, float* vx2,
                        float* vy2)
{
    Quad q = quadOf(p0, p1, p2);
    double la, lb, lc, t[2];
    lineThrough(a, b, &la, &lb, &lc);
    int32_t n = window(t, lineCandidates(q, la, lb, lc, t), 0.0, 1.0);
    if (n >= 1) {
        *point1 = at(q, t[0]);
        *vx1 = (float)(q.bx + q.ax * t[0]);
        *vy1 = (float)(q.by + q.ay * t[0]);
    }
    if (n >= 2) {
        *point2 = at(q, t[1]);
        *vx2 = (float)(q.bx + q.ax * t[1]);
        *vy2 = (float)(q.by + q.ay * t[1]);
    }
    return n;
}

int32_t bezierRayCrossings(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q, float dx,
                           float dy)
{
    Quad c = quadOf(p0, p1, p2);
    double t[2];
    // These coefficients describe the whole line through q along (dx, dy), including the part
    // behind q, which is sorted out further down.
    int32_t n = lineCandidates(c, dy, -(double)dx, (double)dx * q->y - (double)dy * q->x, t);
    int32_t counted = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (t[i] < 0.0 || t[i] > 1.0)
            continue;
        if (!((t[i] >= kFltEpsilon && t[i] <= 0.9999998807907104) || p1->x >= q->x))
            continue;
        PointF p = at(c, t[i]);
        // Position along the ray as a multiple of the direction, taken from x unless dx is close
        // to zero. Negative values lie behind q. The starting value of -1 keeps a crossing
        // uncounted when both components are too small to divide by.
        double ray = -1.0;
        if (std::fabs(dx) > kFltEpsilon)
            ray = ((double)p.x - q->x) / dx;
        else if (std::fabs(dy) > kFltEpsilon)
            ray = ((double)p.y - q->y) / dy;
        if (ray >= 0.0)
            ++counted;
    }
    return counted;
}

int32_t bezierLineParams(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* a,
                         const PointF* b, float* t1, float* t2)
{
    double la, lb, lc, t[2];
    lineThrough(a, b, &la, &lb, &lc);
    int32_t n = window(t, lineCandidates(quadOf(p0, p1, p2), la, lb, lc, t), kInnerLow, kInnerHigh);
    if (n >= 1)
        *t1 = (float)t[0];
    if (n >= 2)
        *t2 = (float)t[1];
    return n;
}

int32_t bezierCrossSegment(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* a,
                           const PointF* b, float* params, PointF* points)
{
    Quad q = quadOf(p0, p1, p2);
    double la, lb, lc, t[2];
    lineThrough(a, b, &la, &lb, &lc);
    int32_t n = window(t, lineCandidates(q, la, lb, lc, t), kInnerLow, kInnerHigh);
    PointF pt[2];
    for (int32_t i = 0; i < n; ++i)
        pt[i] = at(q, t[i]);
    // The second point is tested first so that the first can then be replaced by it. If only the
    // first is outside, the second moves into its place; if both are outside, n goes from 2 to 1
    // to 0.
    if (n == 2 && !insideBox(pt[1], a, b))
        n = 1;
    if (n >= 1 && !insideBox(pt[0], a, b)) {
        if (n == 2) {
            t[0] = t[1];
            pt[0] = pt[1];
        }
        --n;
    }
    if (n == 2) {
        if (t[1] < t[0]) {
            double x = t[0];
            t[0] = t[1];
            t[1] = x;
        }
        // Points are ordered by distance from a, independently of the parameters. When the curve
        // runs against the direction from a to b, params[0] belongs to points[1], so the two
        // arrays must not be read as pairs.
        double d0 = bezierHypot((double)pt[0].x - a->x, (double)pt[0].y - a->y);
        double d1 = bezierHypot((double)pt[1].x - a->x, (double)pt[1].y - a->y);
        if (d1 < d0) {
            PointF x = pt[0];
            pt[0] = pt[1];
            pt[1] = x;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        params[i] = (float)t[i];
        points[i] = pt[i];
    }
    return n;
}

int32_t bezierDirLineParams(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q, float dx,
                            float dy, float* t1, float* t2)
{
    double t[2];
    int32_t n = window(
        t, lineCandidates(quadOf(p0, p1, p2), dy, -(double)dx, (double)dx * q->y - (double)dy * q->x, t), 0.0,
        1.0);
    if (n >= 1)
        *t1 = (float)t[0];
    if (n >= 2)
        *t2 = (float)t[1];
    return n;
}

// Outputs need room for four pairs. Here, unlike in the sorted lists of the callers, s[k] and t[k]
// belong to the same crossing.
int32_t bezierCrossParams(const double* cIn, const double* eIn, double* s, double* t)
{
    // s^2 is eliminated with the row whose s^2 coefficient is larger and the result substituted back
    // into that row: substituting into a row without an s^2 term would only reproduce the eliminated
    // equation and leave a quartic that vanishes identically. Both rows state the same crossing.
    const double* c = cIn;
    const double* e = eIn;
    if (std::fabs(c[0]) < std::fabs(e[0])) {
        c = eIn;
        e = cIn;
    }
    // Cross-multiplying the rows by their s^2 coefficients cancels s^2 and leaves G s = H t^2 + L
    // t + M.
    double G = c[1] * e[0] - e[1] * c[0];
    double H = c[0] * e[2] - e[0] * c[2];
    double L = c[0] * e[3] - e[0] * c[3];
    double M = c[0] * e[4] - e[0] * c[4];
    double k[5];
    // Putting s = (H t^2 + L t + M) / G into row c and multiplying by G^2 gives a quartic in t,
    // where k[i] is the coefficient of t^i.
    k[4] = c[0] * H * H;
    k[3] = 2.0 * c[0] * H * L;
    k[2] = c[0] * (2.0 * H * M + L * L) + c[1] * G * H + c[2] * G * G;
    k[1] = 2.0 * c[0] * L * M + c[1] * G * L + c[3] * G * G;
    k[0] = c[0] * M * M + c[1] * G * M + c[4] * G * G;
    double roots[4];
    int32_t n = solveQuartic(k, roots);
    qsort(roots, (size_t)n, sizeof(double), compareDoubles);
    int32_t pairs = 0;
    for (int32_t i = 0; i < n; ++i) {
        double r = roots[i];
        // With G zero, s has dropped out of the combined equation and cannot be recovered from t,
        // so the root is skipped before the division.
        if (!(r > kInnerLow && r < kInnerHigh) || G == 0.0)
            continue;
        double sv = (H * r * r + L * r + M) / G;
        if (sv > kInnerLow && sv < kInnerHigh) {
            s[pairs] = sv;
            t[pairs] = r;
            ++pairs;
        }
    }
    return pairs;
}

int32_t bezierCrossBezier(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q0,
                          const PointF* q1, const PointF* q2, PointF* points, float* vx1, float* vy1,
                          float* vx2, float* vy2)
{
    double s[4], t[4];
    int32_t n = crossPairs(p0, p1, p2, q0, q1, q2, s, t);
    qsort(s, (size_t)n, sizeof(double), compareDoubles);
    Quad a = quadOf(p0, p1, p2);
    Quad b = quadOf(q0, q1, q2);
    for (int32_t k = 0; k < n; ++k) {
        points[k] = at(a, s[k]);
        vx1[k] = (float)(a.bx + a.ax * s[k]);
        vy1[k] = (float)(a.by + a.ay * s[k]);
        vx2[k] = (float)(b.bx + b.ax * t[k]);
        vy2[k] = (float)(b.by + b.ay * t[k]);
    }
    return n;
}

int32_t bezierCrossParamLists(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q0,
                              const PointF* q1, const PointF* q2, float* s, float* t)
{
    double sd[4], td[4];
    int32_t n = crossPairs(p0, p1, p2, q0, q1, q2, sd, td);
    qsort(sd, (size_t)n, sizeof(double), compareDoubles);
    for (int32_t k = 0; k < n; ++k) {
        s[k] = (float)sd[k];
        t[k] = (float)td[k];
    }
    return n;
}

int32_t geomSolve2x2(double a, double b, double c, double d, double e, double f, double* x, double* y)
{
    // Cramer's rule. A determinant near zero means the two rows are parallel or nearly so, and x
    // and y stay untouched.
    double det = a * e - d * b;
    if (std::fabs(det) < kFltEpsilon)
        return 1;
    *x = (e * c - b * f) / det;
    *y = (a * f - d * c) / det;
    return 0;
}

int32_t geomSegmentCrossPoint(const PointF* a, const PointF* b, const PointF* c, const PointF* d, PointF* out)
{
    double u, v;
    // Solves a + u (b - a) = c + v (d - c). With a = (0,0), b = (4,0), c = (1,-1), d = (1,3), the
    // determinant is -16 and u = v = 0.25, giving the point (1,0). Parallel segments return -1
    // even when they overlap.
    if (geomSolve2x2((double)b->x - a->x, (double)c->x - d->x, (double)c->x - a->x, (double)b->y - a->y,
                     (double)c->y - d->y, (double)c->y - a->y, &u, &v) != 0)
        return -1;
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0)
        return -1;
    out->x = (float)(a->x + u * ((double)b->x - a->x));
    out->y = (float)(a->y + u * ((double)b->y - a->y));
    return 0;
}

int32_t geomSegmentLineCross(const PointF* a, const PointF* b, const PointF* c, float dx, float dy,
                             PointF* out)
{
    double u, v;
    if (geomSolve2x2((double)b->x - a->x, -(double)dx, (double)c->x - a->x, (double)b->y - a->y, -(double)dy,
                     (double)c->y - a->y, &u, &v) != 0)
        return -1;
    // Only u is limited, because the second shape is an endless line; v may be negative or exceed
    // 1.
    if (u < 0.0 || u > 1.0)
        return -1;
    out->x = (float)(c->x + v * dx);
    out->y = (float)(c->y + v * dy);
    return 0;
}
