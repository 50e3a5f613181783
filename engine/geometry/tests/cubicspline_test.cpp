/*
 * Checks a cubic B-spline drawn through given points, in float and integer versions. Solving n
 * points gives n + 4 control points with each end point tripled, and every four neighbours form
 * one of n + 1 segments, each sampled m times. The tests look at the control points, at the
 * sampled curve, and at the variant that turns nearly coinciding points into sharp corners. Output
 * buffers belong to the caller and must hold n + 4 control points or (n + 1) * m samples.
 */
#include "engine/geometry/cubicspline.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(CubicsplineSolve, CollinearEvenPointsAreTheirOwnControlPoints)
{
    const PointF p[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    PointF q[8];
    ASSERT_EQ(0, geomSplineControlPoints(p, 4, q));
    // Q[i + 2] belongs to p[i]. The joint rule holds with the points themselves, for example (0 +
    // 4 * 10 + 20) / 6 = 10.
    const float xs[8] = {0, 0, 0, 10, 20, 30, 30, 30};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(xs[i], q[i].x) << i;
        EXPECT_FLOAT_EQ(0, q[i].y) << i;
    }

    const PointI pi[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    PointI qi[8];
    ASSERT_EQ(0, geomSplineControlPointsI(pi, 4, qi));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ((int)xs[i], qi[i].x) << i;
}

TEST(CubicsplineSolve, ControlPointsSatisfyJointEquationsAndAreTruncated)
{
    // Uneven points: the solved control points are fractional before truncation.
    const PointF p[5] = {{0, 0}, {7, 11}, {19, -4}, {25, 9}, {40, 3}};
    std::vector<PointF> out(6 * 4);
    ASSERT_EQ(0, geomSplineThroughPoints(p, 5, out.data(), 4));
    // Each inner point is the joint (C[i-1] + 4 C[i] + C[i+1]) / 6, i.e. the start of segment i + 1.
    for (int i = 1; i <= 3; ++i) {
        // The curve must use the untruncated solution. In x the inner control points are about
        // 5.07, 21.71 and 22.07; truncated to 5 and 21 they would put the first joint at (0 + 20 +
        // 21) / 6 = 6.83 instead of 7.
        EXPECT_NEAR(p[i].x, out[(i + 1) * 4].x, 1e-4) << i;
        EXPECT_NEAR(p[i].y, out[(i + 1) * 4].y, 1e-4) << i;
    }
    PointF q[9];
    ASSERT_EQ(0, geomSplineControlPoints(p, 5, q));
    // Q[0..2] and Q[6..8] repeat the end points, so only Q[3..5] come from the solution.
    for (int j = 3; j <= 5; ++j) {
        EXPECT_EQ(q[j].x, (float)(int)q[j].x);
        EXPECT_EQ(q[j].y, (float)(int)q[j].y);
    }
}

TEST(CubicsplineSample, CountsAndEnds)
{
    const PointF p[5] = {{0, 0}, {10, 5}, {20, -5}, {30, 5}, {40, 0}};
    // One extra element keeps its -99 only if nothing is written past (5 + 1) * 4 = 24 samples.
    std::vector<PointF> out(24 + 1, PointF{-99, -99});
    ASSERT_EQ(0, geomSplineThroughPoints(p, 5, out.data(), 4));
    EXPECT_FLOAT_EQ(0, out[0].x);
    EXPECT_FLOAT_EQ(0, out[0].y);
    EXPECT_NEAR(40, out[23].x, 1e-4);
    EXPECT_NEAR(0, out[23].y, 1e-4);
    EXPECT_FLOAT_EQ(-99, out[24].x) << "writes exactly (n + 1) m points";

    // Collinear, evenly spaced points give a curve along the x axis through each point.
    const PointF line[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    std::vector<PointF> s(5 * 3);
    ASSERT_EQ(0, geomSplineThroughPoints(line, 4, s.data(), 3));
    for (const PointF& v : s) {
        EXPECT_FLOAT_EQ(0, v.y);
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.x, 30.0001f);
    }
    EXPECT_NEAR(30, s.back().x, 1e-5);
}

TEST(CubicsplineSample, BuffersGrowAndAreReused)
{
    std::vector<PointF> big(50);
    for (int i = 0; i < 50; ++i)
        big[i] = PointF{(float)i * 3, (float)((i * 7) % 11)};
    std::vector<PointF> outBig(51 * 2);
    ASSERT_EQ(0, geomSplineThroughPoints(big.data(), 50, outBig.data(), 2));
    EXPECT_NEAR(147, outBig.back().x, 1e-3);

    const PointF small[4] = {{0, 0}, {1, 2}, {3, 1}, {4, 4}};
    std::vector<PointF> a(5 * 6), b(5 * 6);
    ASSERT_EQ(0, geomSplineThroughPoints(small, 4, a.data(), 6));
    // A larger solve between two equal small ones must leave nothing behind that changes the
    // second result, hence the exact comparison.
    ASSERT_EQ(0, geomSplineThroughPoints(big.data(), 50, outBig.data(), 2));
    ASSERT_EQ(0, geomSplineThroughPoints(small, 4, b.data(), 6));
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

TEST(CubicsplineSample, TooFewPointsAreRefused)
{
    const PointF p[3] = {{0, 0}, {1, 1}, {2, 0}};
    PointF out[8] = {};
    EXPECT_EQ(-1, geomSplineThroughPoints(p, 3, out, 2));
    // The failure codes differ: the plain sampling calls return -1, while the control point and
    // corner calls return 1.
    EXPECT_EQ(1, geomSplineControlPoints(p, 3, out));
    const PointI pi[3] = {{0, 0}, {1, 1}, {2, 0}};
    PointI oi[8] = {};
    EXPECT_EQ(-1, geomSplineThroughPointsI(pi, 3, oi, 2));
    EXPECT_EQ(1, geomSplineThroughPointsCornersI(pi, 3, oi, 2, 1));
    EXPECT_EQ(1, geomSplineControlPointsI(pi, 3, oi));
    EXPECT_EQ(-1, geomSplineThroughPoints(nullptr, 4, out, 2));
}

TEST(CubicsplineCorners, CornerDistance)
{
    const PointI p[5] = {{0, 0}, {100, 40}, {101, 41}, {200, -30}, {300, 0}};
    const int m = 5;
    std::vector<PointI> plain(6 * m), c1(6 * m), c2(6 * m);
    ASSERT_EQ(0, geomSplineThroughPointsI(p, 5, plain.data(), m));
    // p[1] and p[2] differ by exactly 1 in x and y, which is not below c = 1, so no corner forms
    // and the result equals the plain curve.
    ASSERT_EQ(0, geomSplineThroughPointsCornersI(p, 5, c1.data(), m, 1));
    for (int i = 0; i < 6 * m; ++i) {
        EXPECT_EQ(plain[i].x, c1[i].x) << i;
        EXPECT_EQ(plain[i].y, c1[i].y) << i;
    }
    // With c = 2, p[1] and p[2] differ by 1 in each coordinate: Q[2..4] become p[1], so segment 2
    // (control points Q[2] .. Q[5]) begins at p[1] exactly, a sharp corner.
    ASSERT_EQ(0, geomSplineThroughPointsCornersI(p, 5, c2.data(), m, 2));
    bool hitsCorner = false;
    for (const PointI& v : c2)
        hitsCorner = hitsCorner || (v.x == 100 && v.y == 40);
    EXPECT_TRUE(hitsCorner);
    // With three equal control points the joint is (100 + 4 * 100 + 100) / 6 = 100, so the first
    // sample of segment 2 is p[1] itself.
    EXPECT_EQ(100, c2[2 * m].x);
    EXPECT_EQ(40, c2[2 * m].y);
    EXPECT_EQ(300, c2.back().x);
}

} // namespace
