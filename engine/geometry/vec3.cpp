// Vectors and 3x3 transforms.
#include "engine/geometry/vec3.h"

#include <cmath>
#include <cstring>

namespace
{

const double kEpsilon = 1.1920929e-7;
const double kTiny = 1e-9;
const double kDegToRad = 0.01745329252;

// The last row is fixed at 0, 0, 1, so a matrix built here is affine and leaves the divisor w at 1
// for finite points.
void setRows(Matrix3F* m, double a, double b, double c, double d, double e, double f)
{
    m->m00 = (float)a;
    m->m01 = (float)b;
    m->m02 = (float)c;
    m->m10 = (float)d;
    m->m11 = (float)e;
    m->m12 = (float)f;
    m->m20 = 0.0f;
    m->m21 = 0.0f;
    m->m22 = 1.0f;
}

} // namespace

int32_t geomVecNormalize(PointF* out, const PointF* in)
{
    // A length at or below the epsilon would turn rounding noise into a direction. For (3, 4) the
    // length is 5 and the result (0.6, 0.8).
    double len = std::hypot((double)in->x, (double)in->y);
    if (len <= kEpsilon)
        return 1;
    PointF r = {(float)(in->x / len), (float)(in->y / len)};
    *out = r;
    return 0;
}

int32_t geomVecSub(PointF* out, const PointF* a, const PointF* b)
{
    PointF r = {a->x - b->x, a->y - b->y};
    *out = r;
    return 0;
}

int32_t geomVecIsZero(const PointF* v)
{
    return std::fabs(v->x) < kTiny && std::fabs(v->y) < kTiny ? 1 : 0;
}

int32_t geomPointsCoincide(const PointF* a, const PointF* b)
{
    PointF d;
    geomVecSub(&d, a, b);
    return geomVecIsZero(&d);
}

int32_t geomVecDot(float* out, const PointF* a, const PointF* b)
{
    *out = a->x * b->x + a->y * b->y;
    return 0;
}

int32_t geomVecProductPair(PointF* out, const PointF* a, const PointF* b)
{
    PointF r = {a->x * b->y + a->y * b->x, a->x * b->x + a->y * b->y};
    *out = r;
    return 0;
}

int32_t geomVecScale(PointF* out, const PointF* in, float k)
{
    PointF r = {k * in->x, k * in->y};
    *out = r;
    return 0;
}

int32_t geomVecCosAngle(float* c, const PointF* a, const PointF* b)
{
    *c = 0.0f;
    double dot = (double)a->x * b->x + (double)a->y * b->y;
    float la = (float)std::hypot((double)a->x, (double)a->y);
    float lb = (float)std::hypot((double)b->x, (double)b->y);
    // The product is tested, not each length, so two short vectors can fail together: 1e-5 times
    // 1e-5 is 1e-10, below the bound.
    double product = (double)la * lb;
    if (product <= kTiny)
        return 1;
    double r = dot / product;
    // Lengths rounded to float can push the quotient just past 1 for parallel vectors, and acos in
    // geomVecAngle would then return NaN.
    if (r > 1)
        r = 1;
    if (r < -1)
        r = -1;
    *c = (float)r;
    return 0;
}

int32_t geomVecAngle(float* angle, const PointF* a, const PointF* b)
{
    float c;
    if (geomVecCosAngle(&c, a, b)) {
        *angle = 0.0f;
        return 1;
    }
    *angle = (float)std::acos((double)c);
    return 0;
}

int32_t geomVecBisector(PointF* out, const PointF* a, const PointF* b)
{
    PointF ua, ub;
    if (geomVecNormalize(&ua, a))
        return 1;
    if (geomVecNormalize(&ub, b))
        return 2;
    PointF r = {ua.x + ub.x, ua.y + ub.y};
    // Opposite directions cancel. The fallback is a turned by 90 degrees with its length kept: a =
    // (3, 0) and b = (-1, 0) give (0, 3).
    if (std::fabs(r.x) <= kEpsilon && std::fabs(r.y) <= kEpsilon) {
        r.x = -a->y;
        r.y = a->x;
    }
    *out = r;
    return 0;
}

int32_t geomVecMiter(PointF* out, float d, const PointF* a, const PointF* b)
{
    PointF u, v;
    if (geomVecNormalize(&u, a))
        return 1;
    if (geomVecNormalize(&v, b))
        return 2;
    // Straight on or reversed: the offset is the plain perpendicular. Signs are compared, so two
    // directions that are only mirror images of each other take the mitre path below.
    bool parallel = std::fabs(u.x - v.x) <= kEpsilon && std::fabs(u.y - v.y) <= kEpsilon;
    bool opposite = std::fabs(u.x + v.x) <= kEpsilon && std::fabs(u.y + v.y) <= kEpsilon;
    // On a reversal u and v sum to nothing, so there is no bisector to build on; both cases scale
    // the perpendicular of u.
    if (parallel || opposite) {
        PointF r = {-u.y * d, u.x * d};
        *out = r;
        return 0;
    }
    PointF sum = {u.x + v.x, u.y + v.y};
    PointF m;
    if (geomVecNormalize(&m, &sum))
        return 2;
    geomVecPerp(&m);
    float c;
    geomVecCosAngle(&c, &m, &u);
    // m is now perpendicular to the bisector and the root is the sine of its angle to u, so the
    // division stretches m until it reaches both offset lines. From (1, 0) into (0, 1) with d = 1:
    // c = -0.707, k = 1.414, result (-1, 1).
    double k = d / std::sqrt(1.0 - (double)c * c);
    PointF r = {(float)(m.x * k), (float)(m.y * k)};
    *out = r;
    return 0;
}

int32_t geomVecPerp(PointF* v)
{
    float x = v->x;
    v->x = -v->y;
    v->y = x;
    return 0;
}

int32_t geomMat3Multiply(Matrix3F* out, const Matrix3F* a, const Matrix3F* b)
{
    // The copies let out be a or b, and rely on Matrix3F being nine packed floats in row order.
    // The product applies b first, then a.
    float ma[9], mb[9], r[9];
    std::memcpy(ma, a, sizeof ma);
    std::memcpy(mb, b, sizeof mb);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = ma[3 * i] * mb[j] + ma[3 * i + 1] * mb[3 + j] + ma[3 * i + 2] * mb[6 + j];
    std::memcpy(out, r, sizeof r);
    return 0;
}

int32_t geomMat3InvertAffine(Matrix3F* out, const Matrix3F* m)
{
    double a = m->m00, b = m->m01, c = m->m02, d = m->m10, e = m->m11, f = m->m12;
    double det = a * e - b * d;
    if (std::fabs(det) < kEpsilon)
        return 1;
    Matrix3F r;
    // The new translation undoes the old one after the linear part is inverted. For x' = 2x + 6,
    // y' = y the determinant is 2 and m02 becomes -6 / 2 = -3.
    setRows(&r, e / det, -b / det, (b * f - e * c) / det, -d / det, a / det, (d * c - a * f) / det);
    *out = r;
    return 0;
}

int32_t geomTransformPointH(PointF* out, const PointF* in, const Matrix3F* m)
{
    PointF p = *in;
    double x = (double)m->m00 * p.x + (double)m->m01 * p.y + m->m02;
    double y = (double)m->m10 * p.x + (double)m->m11 * p.y + m->m12;
    out->x = (float)x;
    out->y = (float)y;
    double w = (double)m->m20 * p.x + (double)m->m21 * p.y + m->m22;
    if (std::fabs(w) <= kTiny)
        return 1;
    out->x = (float)(x / w);
    out->y = (float)(y / w);
    return 0;
}

int32_t geomMat3Rotation(Matrix3F* out, float degrees)
{
    double r = degrees * kDegToRad;
    double c = std::cos(r), s = std::sin(r);
    setRows(out, c, -s, 0, s, c, 0);
    return 0;
}

int32_t geomMat3RotationAbout(Matrix3F* out, float cx, float cy, float degrees)
{
    double r = degrees * kDegToRad;
    double c = std::cos(r), s = std::sin(r);
    setRows(out, c, -s, cx * (1 - c) + cy * s, s, c, cy * (1 - c) - cx * s);
    return 0;
}

int32_t geomMat3ScaleRotateAbout(Matrix3F* out, float cx, float cy, float sx, float sy, float tx, float ty,
                                 float degrees)
{
    double r = degrees * kDegToRad;
    double c = std::cos(r), s = std::sin(r);
    // The shift comes before scaling and rotation, so it is scaled and turned too: with sx = 2, no
    // rotation and tx = 3 it adds 6 to x.
    setRows(out, sx * c, -sy * s, cx * (1 - sx * c) + cy * sy * s + sx * c * tx - sy * s * ty, sx * s, sy * c,
            cy * (1 - sy * c) - cx * sx * s + sx * s * tx + sy * c * ty);
    return 0;
}

int32_t geomMat3Reflection(Matrix3F* out, float x1, float y1, float x2, float y2)
{
    float len = (float)std::hypot((double)x2 - x1, (double)y2 - y1);
    if (len < kEpsilon) {
        setRows(out, -1, 0, 2.0 * x1, 0, -1, 2.0 * y1);
        return 0;
    }
    // A horizontal line has no single crossing with the x axis, so the division by y1 - y2 below
    // would fail.
    if (std::fabs((double)y1 - y2) < kEpsilon) {
        setRows(out, 1, 0, 0, 0, -1, 2.0 * y1);
        return 0;
    }
    double c = ((double)x2 - x1) / len, s = ((double)y2 - y1) / len;
    double w = c * c - s * s, k = 2 * s * c;
    // f is minus the x where the line crosses y = 0; w and k are the cosine and sine of twice its
    // angle. For the vertical line through (3, 0) and (3, 5), f = -3, w = -1 and k = 0, so x' = 6
    // - x.
    double f = ((double)x1 * y2 - (double)x2 * y1) / ((double)y1 - y2);
    setRows(out, w, k, (w - 1) * f, k, -w, f * k);
    return 0;
}

int32_t geomReflectPoint(const PointF* in, const PointF* a, const PointF* b, PointF* out)
{
    Matrix3F m;
    geomMat3Reflection(&m, a->x, a->y, b->x, b->y);
    // The reflection matrix is affine, so the divisor is 1 and the status can be dropped.
    geomTransformPointH(out, in, &m);
    return 0;
}
