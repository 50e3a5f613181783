#include "engine/geometry/cubicspline.h"

#include "engine/geometry/curveseg.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Work buffers of geomSplineThroughPoints.
float* gFloatFactors = nullptr;
PointF* gFloatControl = nullptr;
int32_t gFloatCapacity = 0;

// Work buffers of geomSplineThroughPointsI.
float* gIntFactors = nullptr;
PointF* gIntRhs = nullptr;
PointI* gIntControl = nullptr;
int32_t gIntCapacity = 0;

// Solves the tridiagonal system (diagonal 4, off-diagonals 1) in place: on entry d[1] .. d[n-2] hold
// the right-hand sides, on return the control points. g receives the sweep factors.
void solveTridiagonal(PointF* d, float* g, int32_t n)
{
    float b = 4.0f;
    d[1].x = d[1].x / b;
    d[1].y = d[1].y / b;
    for (int32_t i = 1; i <= n - 3; ++i) {
        g[i] = 1.0f / b;
        b = 4.0f - g[i];
        d[i + 1].x = (d[i + 1].x - d[i].x) / b;
        d[i + 1].y = (d[i + 1].y - d[i].y) / b;
    }
    for (int32_t i = n - 3; i >= 1; --i) {
        d[i].x = d[i].x - g[i] * d[i + 1].x;
        d[i].y = d[i].y - g[i] * d[i + 1].y;
    }
}

// Right-hand sides d[1] .. d[n-2] from float points.
void rightHandSides(const PointF* p, int32_t n, PointF* d)
{
    for (int32_t i = 1; i <= n - 2; ++i) {
        d[i].x = 6.0f * p[i].x;
        d[i].y = 6.0f * p[i].y;
    }
    d[1].x -= p[0].x;
    d[1].y -= p[0].y;
    d[n - 2].x -= p[n - 1].x;
    d[n - 2].y -= p[n - 1].y;
}

// Right-hand sides formed in integer arithmetic, then converted to float.
void rightHandSidesI(const PointI* p, int32_t n, PointF* d)
{
    for (int32_t i = 1; i <= n - 2; ++i) {
        int32_t x = 6 * p[i].x;
        int32_t y = 6 * p[i].y;
        if (i == 1) {
            x -= p[0].x;
            y -= p[0].y;
        }
        if (i == n - 2) {
            x -= p[n - 1].x;
            y -= p[n - 1].y;
        }
        d[i].x = (float)x;
        d[i].y = (float)y;
    }
}

// Fills the tripled ends of a control polygon of n + 4 points.
template <typename P> void tripleEnds(const P* p, int32_t n, P* q)
{
    q[0] = q[1] = q[2] = p[0];
    q[n + 1] = q[n + 2] = q[n + 3] = p[n - 1];
}

// Solves the control polygon of n + 4 points with allocated temporaries: rhs fills the right-hand
// sides, coord turns a solved value into a coordinate of P. 1 when memory runs out.
template <typename P, typename Rhs, typename Coord>
int32_t solveControl(const P* p, int32_t n, P* q, Rhs rhs, Coord coord)
{
    float* g = (float*)malloc(sizeof(float) * n);
    PointF* d = (PointF*)malloc(sizeof(PointF) * n);
    if (g == nullptr || d == nullptr) {
        free(g);
        free(d);
        return 1;
    }
    rhs(p, n, d);
    solveTridiagonal(d, g, n);
    tripleEnds(p, n, q);
    for (int32_t j = 1; j <= n - 2; ++j) {
        q[j + 2].x = coord(d[j].x);
        q[j + 2].y = coord(d[j].y);
    }
    free(g);
    free(d);
    return 0;
}

// Solves the integer control polygon; 1 when memory runs out.
int32_t solveControlI(const PointI* p, int32_t n, PointI* q)
{
    return solveControl(p, n, q, rightHandSidesI, [](float v) { return (int32_t)v; });
}

} // namespace

int32_t geomSplineThroughPoints(const PointF* points, int32_t n, PointF* out, int32_t m)
{
    if (points == nullptr || out == nullptr || n < 4)
        return -1;
    if (n > gFloatCapacity) {
        float* g = (float*)realloc(gFloatFactors, sizeof(float) * n);
        if (g != nullptr)
            gFloatFactors = g;
        PointF* q = (PointF*)realloc(gFloatControl, sizeof(PointF) * (n + 4));
        if (q != nullptr)
            gFloatControl = q;
        if (g == nullptr || q == nullptr) {
            gFloatCapacity = 0;
            return -1;
        }
        gFloatCapacity = n;
    }
    // The solve runs inside the control polygon: C[j] lands at Q[j + 2].
    PointF* q = gFloatControl;
    PointF* d = q + 2;
    rightHandSides(points, n, d);
    solveTridiagonal(d, gFloatFactors, n);
    tripleEnds(points, n, q);
    return geomBSplinePolyline(q, n + 4, out, m);
}

int32_t geomSplineThroughPointsI(const PointI* points, int32_t n, PointI* out, int32_t m)
{
    if (points == nullptr || out == nullptr || n < 4)
        return -1;
    if (n > gIntCapacity) {
        float* g = (float*)realloc(gIntFactors, sizeof(float) * n);
        if (g != nullptr)
            gIntFactors = g;
        PointF* d = (PointF*)realloc(gIntRhs, sizeof(PointF) * n);
        if (d != nullptr)
            gIntRhs = d;
        PointI* q = (PointI*)realloc(gIntControl, sizeof(PointI) * (n + 4));
        if (q != nullptr)
            gIntControl = q;
        if (g == nullptr || d == nullptr || q == nullptr) {
            gIntCapacity = 0;
            return -1;
        }
        gIntCapacity = n;
    }
    rightHandSidesI(points, n, gIntRhs);
    solveTridiagonal(gIntRhs, gIntFactors, n);
    tripleEnds(points, n, gIntControl);
    for (int32_t j = 1; j <= n - 2; ++j) {
        gIntControl[j + 2].x = (int32_t)gIntRhs[j].x;
        gIntControl[j + 2].y = (int32_t)gIntRhs[j].y;
    }
    return geomBSplinePolylineI(gIntControl, n + 4, out, m);
}

int32_t geomSplineThroughPointsCornersI(const PointI* points, int32_t n, PointI* out, int32_t m, int32_t c)
{
    if (points == nullptr || out == nullptr || n < 4)
        return 1;
    PointI* q = (PointI*)malloc(sizeof(PointI) * (n + 4));
    if (q == nullptr)
        return 1;
    if (solveControlI(points, n, q) != 0) {
        free(q);
        return 1;
    }
    for (int32_t k = 0; k <= n - 2; ++k) {
        if (abs(points[k].x - points[k + 1].x) < c && abs(points[k].y - points[k + 1].y) < c)
            q[k + 1] = q[k + 2] = q[k + 3] = points[k];
    }
    int32_t result = geomBSplinePolylineI(q, n + 4, out, m);
    free(q);
    return result;
}

int32_t geomSplineControlPoints(const PointF* points, int32_t n, PointF* out)
{
    if (points == nullptr || out == nullptr || n < 4)
        return 1;
    return solveControl(points, n, out, rightHandSides, [](float v) { return truncf(v); });
}

int32_t geomSplineControlPointsI(const PointI* points, int32_t n, PointI* out)
{
    if (points == nullptr || out == nullptr || n < 4)
        return 1;
    return solveControlI(points, n, out);
}
