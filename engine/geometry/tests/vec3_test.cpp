/*
 * Checks the 2D vector helpers, the offset vector at a corner, and 3x3 matrices applied to points.
 * Many of these functions write through an output pointer and return a status, 0 for success and a
 * positive value for degenerate input. The tests therefore preset outputs to recognisable values,
 * to tell an output that was left alone from one that was set to 0. Several calls pass the same
 * object as input and output, which has to work.
 */
#include "engine/geometry/vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

PointF pt(float x, float y)
{
    PointF p = {x, y};
    return p;
}

TEST(Vec3Vectors, NormalizeSubDotScaleAndZero)
{
    PointF v = pt(3, 4), out = pt(9, 9);
    EXPECT_EQ(0, geomVecNormalize(&out, &v));
    EXPECT_FLOAT_EQ(0.6f, out.x);
    EXPECT_FLOAT_EQ(0.8f, out.y);
    // In place, and a vector too short to normalise is left as it was.
    EXPECT_EQ(0, geomVecNormalize(&v, &v));
    EXPECT_FLOAT_EQ(0.6f, v.x);
    // A length of 1e-8 is too short to normalise, yet geomVecIsZero below does not call it zero;
    // that takes something like 1e-10. The two limits are separate.
    PointF tiny = pt(1e-8f, 0);
    out = pt(9, 9);
    EXPECT_EQ(1, geomVecNormalize(&out, &tiny));
    EXPECT_EQ(9, out.x);
    PointF a = pt(5, 7), b = pt(2, 3), d;
    geomVecSub(&d, &a, &b);
    EXPECT_EQ(3, d.x);
    EXPECT_EQ(4, d.y);
    float dot;
    geomVecDot(&dot, &a, &b);
    EXPECT_EQ(31, dot);
    geomVecProductPair(&d, &a, &b);
    // The first component is the crosswise sum ax * by + ay * bx = 29, the second the dot product
    // 31.
    EXPECT_EQ(5 * 3 + 7 * 2, d.x);
    EXPECT_EQ(31, d.y);
    geomVecScale(&d, &a, 2);
    EXPECT_EQ(10, d.x);
    PointF tinier = pt(1e-10f, -1e-10f);
    EXPECT_EQ(1, geomVecIsZero(&tinier));
    EXPECT_EQ(0, geomVecIsZero(&tiny));
    PointF a2 = pt(5 + 1e-10f, 7);
    EXPECT_EQ(1, geomPointsCoincide(&a, &a2));
    EXPECT_EQ(0, geomPointsCoincide(&a, &b));
    // Turns the vector in place by 90 degrees, (x, y) to (-y, x).
    geomVecPerp(&a);
    EXPECT_EQ(-7, a.x);
    EXPECT_EQ(5, a.y);
}

TEST(Vec3Vectors, AnglesAndDegenerateVectors)
{
    PointF x = pt(1, 0), y = pt(0, 2), zero = pt(0, 0), back = pt(-3, 0);
    // Starting at 5 shows that a vector without direction sets the result to 0 besides returning
    // 1, unlike geomVecNormalize, which leaves its output alone.
    float c = 5, a = 5;
    EXPECT_EQ(0, geomVecCosAngle(&c, &x, &y));
    EXPECT_NEAR(0, c, 1e-7);
    EXPECT_EQ(0, geomVecAngle(&a, &x, &back));
    EXPECT_FLOAT_EQ((float)M_PI, a);
    EXPECT_EQ(1, geomVecAngle(&a, &x, &zero));
    EXPECT_EQ(0, a);
    EXPECT_EQ(1, geomVecCosAngle(&c, &zero, &x));
    EXPECT_EQ(0, c);
}

TEST(Vec3Vectors, Bisector)
{
    PointF out, a = pt(1, 0), b = pt(-1, 0), c = pt(2, 0), d = pt(0, 2), zero = pt(0, 0);
    EXPECT_EQ(0, geomVecBisector(&out, &a, &b));
    EXPECT_FLOAT_EQ(0, out.x);
    EXPECT_FLOAT_EQ(1, out.y);
    EXPECT_EQ(0, geomVecBisector(&out, &c, &d));
    // The result is not scaled to unit length: (1, 1) has length sqrt 2.
    EXPECT_FLOAT_EQ(1, out.x);
    EXPECT_FLOAT_EQ(1, out.y);
    // Opposite directions: the perpendicular of a itself, not of its unit vector.
    PointF e = pt(-3, 0);
    EXPECT_EQ(0, geomVecBisector(&out, &c, &e));
    EXPECT_FLOAT_EQ(0, out.x);
    EXPECT_FLOAT_EQ(2, out.y);
    // The status tells which argument has no direction, 1 for the first and 2 for the second.
    EXPECT_EQ(1, geomVecBisector(&out, &zero, &a));
    EXPECT_EQ(2, geomVecBisector(&out, &a, &zero));
}

// Two edge directions and the offset expected at the corner between them, for a distance of 2.
struct MiterCase {
    const char* name;
    PointF a, b;
    PointF expect;
};

class Vec3Miter : public ::testing::TestWithParam<MiterCase>
{
};

TEST_P(Vec3Miter, OffsetVectorAtTheCorner)
{
    const MiterCase& m = GetParam();
    PointF out = {};
    EXPECT_EQ(0, geomVecMiter(&out, 2, &m.a, &m.b));
    EXPECT_NEAR(m.expect.x, out.x, 1e-5);
    EXPECT_NEAR(m.expect.y, out.y, 1e-5);
}

const float kR2 = (float)std::sqrt(2.0);

// For the right angle, the edge along x is offset to the line y = 2 and the edge along y to x =
// -2, and these meet at (-2, 2). A reversal has no such meeting point and falls back to the
// perpendicular of the first edge, (0, 2). In the mirrored cases the length is 2 / cos 45 degrees
// = 2 sqrt 2. Edge lengths do not matter, only directions.
INSTANTIATE_TEST_SUITE_P(Cases, Vec3Miter,
                         ::testing::Values(MiterCase{"straight", {1, 0}, {1, 0}, {0, 2}},
                                           MiterCase{"reversed", {1, 0}, {-3, 0}, {0, 2}},
                                           MiterCase{"rightAngle", {1, 0}, {0, 1}, {-2, 2}},
                                           // Mirror images in an axis are corners, not straight on: the
                                           // offset is the mitre of the 90-degree turn, length 2 sqrt 2.
                                           MiterCase{"mirrorInXAxis", {1, 1}, {1, -1}, {0, 2 * kR2}},
                                           MiterCase{"mirrorInYAxis", {1, 1}, {-1, 1}, {-2 * kR2, 0}}),
                         [](const ::testing::TestParamInfo<MiterCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(Vec3Miter, DegenerateDirections)
{
    PointF out = pt(7, 7), a = pt(1, 0), zero = pt(0, 0);
    EXPECT_EQ(1, geomVecMiter(&out, 2, &zero, &a));
    EXPECT_EQ(2, geomVecMiter(&out, 2, &a, &zero));
    // Still 7: a failed call leaves the output as it was.
    EXPECT_EQ(7, out.x);
}

// Values go row by row, with the translation in c and f; the defaults for the last row make the
// matrix affine.
Matrix3F mat(float a, float b, float c, float d, float e, float f, float g = 0, float h = 0, float i = 1)
{
    Matrix3F m = {a, b, c, d, e, f, g, h, i};
    return m;
}

void expectPoint(const Matrix3F& m, PointF in, float x, float y)
{
    PointF out;
    EXPECT_EQ(0, geomTransformPointH(&out, &in, &m));
    EXPECT_NEAR(x, out.x, 1e-4);
    EXPECT_NEAR(y, out.y, 1e-4);
}

TEST(Vec3Matrix, MultiplyAliasingAndInverse)
{
    Matrix3F a = mat(1, 2, 3, 4, 5, 6, 7, 8, 9), b = mat(9, 8, 7, 6, 5, 4, 3, 2, 1), sep, alias = b;
    geomMat3Multiply(&sep, &a, &b);
    // The right operand is also the output. Writing entries before all inputs are read would spoil
    // later ones, and the bytes would differ from the separate result.
    geomMat3Multiply(&alias, &a, &alias);
    EXPECT_EQ(0, memcmp(&sep, &alias, sizeof sep));
    // Row times column: 1 * 9 + 2 * 6 + 3 * 3 = 30.
    EXPECT_EQ(30, sep.m00);
    EXPECT_EQ(24, sep.m01);
    EXPECT_EQ(90, sep.m22);
    Matrix3F m = mat(2, 1, 5, 1, 3, -2), inv, id;
    EXPECT_EQ(0, geomMat3InvertAffine(&inv, &m));
    geomMat3Multiply(&id, &inv, &m);
    EXPECT_NEAR(1, id.m00, 1e-6);
    EXPECT_NEAR(0, id.m01, 1e-6);
    EXPECT_NEAR(0, id.m02, 1e-6);
    EXPECT_NEAR(1, id.m11, 1e-6);
    EXPECT_NEAR(0, id.m12, 1e-6);
    // The upper 2x2 part has determinant 1 * 4 - 2 * 2 = 0, so there is no inverse and keep must
    // stay untouched.
    Matrix3F singular = mat(1, 2, 0, 2, 4, 0), keep = mat(9, 9, 9, 9, 9, 9);
    EXPECT_EQ(1, geomMat3InvertAffine(&keep, &singular));
    EXPECT_EQ(9, keep.m00);
}

TEST(Vec3Matrix, ProjectiveDivisorZeroLeavesTheAffineImage)
{
    Matrix3F m = mat(1, 0, 2, 0, 1, 3, 0, 0, 0);
    PointF p = {1, 1}, out;
    // The last row is all zero, so the divisor is 0. The call reports 1 but still stores the
    // undivided point (1 + 2, 1 + 3).
    EXPECT_EQ(1, geomTransformPointH(&out, &p, &m));
    EXPECT_EQ(3, out.x);
    EXPECT_EQ(4, out.y);
    Matrix3F h = mat(1, 0, 0, 0, 1, 0, 0, 0, 2);
    // Here the divisor is 2, which halves the point, in place.
    EXPECT_EQ(0, geomTransformPointH(&p, &p, &h));
    EXPECT_EQ(0.5f, p.x);
}

TEST(Vec3Matrix, Constructors)
{
    Matrix3F m;
    geomMat3Rotation(&m, 90);
    expectPoint(m, {1, 0}, 0, 1);
    geomMat3RotationAbout(&m, 5, 5, 90);
    expectPoint(m, {6, 5}, 5, 6);
    expectPoint(m, {5, 5}, 5, 5);
    // Translate by (1, 0), scale by 2 about the centre (10, 0), then turn 90 degrees about it.
    geomMat3ScaleRotateAbout(&m, 10, 0, 2, 2, 1, 0, 90);
    // The centre itself moves, since the translation comes first: (11, 0) is 1 from the centre, 2
    // after scaling, and the turn points that along y, giving (10, 2).
    expectPoint(m, {10, 0}, 10, 2);
    expectPoint(m, {11, 0}, 10, 4);
}

TEST(Vec3Matrix, Reflections)
{
    Matrix3F m;
    geomMat3Reflection(&m, 0, 5, 10, 5);
    expectPoint(m, {3, 7}, 3, 3);
    // Two equal points define no line; the result is a reflection through the point, so both signs
    // change.
    geomMat3Reflection(&m, 0, 0, 0, 0);
    expectPoint(m, {3, 7}, -3, -7);
    geomMat3Reflection(&m, 0, 0, 1, 1);
    expectPoint(m, {3, 7}, 7, 3);
    geomMat3Reflection(&m, 5, 0, 5, 10);
    expectPoint(m, {3, 7}, 7, 7);
    PointF in = {3, 7}, a = {0, 5}, b = {10, 5}, out;
    // The direct function must agree with the matrix for the same line y = 5, where 7 goes to 3.
    EXPECT_EQ(0, geomReflectPoint(&in, &a, &b, &out));
    EXPECT_NEAR(3, out.y, 1e-5);
}

} // namespace
