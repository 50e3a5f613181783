/*
 * These tests cover transforms that overwrite arrays of 16-bit, float, double and compact points,
 * followed by line intersection, perpendicular feet, corner ordering and polygon area. A positive
 * angle turns +x toward +y. Because arrays are changed in place, a later call in a test may start
 * from the result of an earlier one. Several transforms also fill a bounding rectangle, and tests
 * that don't need it pass null. Many expected values mark where the point types differ: truncation
 * or rounding, and how a negative angle is taken.
 */
#include "engine/geometry/ptarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(PtArrayRound, HalvesAwayFromZero)
{
    struct Case {
        double in;
        int16_t out;
    };
    // The negative halves tell this rule from floor(x + 0.5), which would give -2 for -2.5 and 0
    // for -0.5.
    const Case cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2},  {-2.49, -2},
                          {0.0, 0}, {1.5, 2},   {-0.5, -1}, {7.0, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(geomRoundToShort(c.in), c.out) << c.in;
}

TEST(PtArrayRotate, ShortPoints)
{
    // The sine of 90 degrees through the degree factor is just below 1: truncated to 9.
    ShortPoint p[] = {{10, 0}};
    ShortRect r{};
    geomRotateShortPoints(ShortPoint{0, 0}, 90, 1, p, &r);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].y, 9);
    // The rectangle is taken from the points after truncation, so its bottom is 9 and not 10.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 9);
    // -90 rotates like 270.
    ShortPoint a[] = {{10, 0}, {0, 20}}, b[] = {{10, 0}, {0, 20}};
    geomRotateShortPoints(ShortPoint{1, 1}, -90, 2, a, nullptr);
    geomRotateShortPoints(ShortPoint{1, 1}, 270, 2, b, &r);
    EXPECT_EQ(a[0].x, b[0].x);
    EXPECT_EQ(a[0].y, b[0].y);
    EXPECT_EQ(a[1].x, b[1].x);
    EXPECT_EQ(r.left, std::min(b[0].x, b[1].x));
    EXPECT_EQ(r.top, std::min(b[0].y, b[1].y));
    // Nothing for a count of 0.
    geomRotateShortPoints(ShortPoint{0, 0}, 90, 0, p, nullptr);
    EXPECT_EQ(p[0].y, 9);
}

TEST(PtArrayRotate, FloatDoubleAndCompactPoints)
{
    // A negative integer angle turns the float points the same way as its absolute value.
    std::vector<PointF> plus = {{10, 0}}, minus = {{10, 0}};
    geomRotatePointsIntAngle(0, 0, 90, 1, plus.data(), nullptr);
    geomRotatePointsIntAngle(0, 0, -90, 1, minus.data(), nullptr);
    EXPECT_NEAR(plus[0].x, minus[0].x, 1e-6);
    EXPECT_NEAR(plus[0].y, 10, 1e-5);
    EXPECT_NEAR(minus[0].y, 10, 1e-5);
    // The double points turn the other way for a negative angle.
    DoublePoint d[] = {{10, 0}};
    EXPECT_EQ(geomRotateDoublePoints(0, 0, -90, 1, d), 1);
    EXPECT_NEAR(d[0].y, -10, 1e-9);
    // The point is already at (0, -10) from the call before, so a quarter turn the other way
    // brings it back to (10, 0).
    EXPECT_EQ(geomRotateDoublePoints(0, 0, 450, 1, d), 1); // 450 = 90
    EXPECT_NEAR(d[0].x, 10, 1e-9);

    std::vector<PointF> box = {{0, 0}, {2, 0}};
    ShortRect r{};
    // About the centre (1, 0), the points (0, 0) and (2, 0) go to (1, -1) and (1, 1), which leaves
    // a rectangle of zero width at x = 1.
    geomRotatePointsBox(1, 0, 90.0, 2, box.data(), &r);
    EXPECT_NEAR(box[0].y, -1, 1e-6);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.bottom, 1);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right, 1);

    // Only the coordinates turn; the kind value must come through unchanged.
    CompactPoint c[] = {{10, 0, 0x2A}};
    geomRotateCompactPoints(c, 1, 0, 0, 90);
    EXPECT_NEAR(c[0].x, 0, 1e-5);
    EXPECT_NEAR(c[0].y, 10, 1e-5);
    EXPECT_EQ(c[0].kind, 0x2A);
    // A null array is accepted even with a count of 1; the test passes if the call returns.
    geomRotateCompactPoints(nullptr, 1, 0, 0, 90);
}

TEST(PtArrayTransform, TranslateScaleAndBounds)
{
    ShortPoint s[] = {{32767, -5}};
    geomTranslateShortPoints(1, 5, 1, s);
    EXPECT_EQ(s[0].x, -32768); // low 16 bits kept
    EXPECT_EQ(s[0].y, 0);

    std::vector<PointF> f = {{0.5f, -0.5f}, {2.2f, 3.7f}};
    geomTranslatePointsInt(2, -1, 2, f.data());
    EXPECT_NEAR(f[0].x, 2.5f, 1e-6);
    EXPECT_NEAR(f[1].y, 2.7f, 1e-6);

    // Scaling (3, 3) by 0.5 gives 1.5, rounded away from zero.
    ShortPoint sp[] = {{3, 3}, {-3, 10}};
    ShortRect r{};
    // The rectangle encloses the rounded points: x runs from -2 to 2, and the largest y is 10 *
    // 0.5 = 5.
    geomScaleShortPoints(ShortPoint{0, 0}, 0.5, 0.5, 2, sp, &r);
    EXPECT_EQ(sp[0].x, 2);
    EXPECT_EQ(sp[0].y, 2);
    EXPECT_EQ(sp[1].x, -2);
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 5);

    // The bounding rectangle of float points: floors of the minima, ceilings of the maxima.
    std::vector<PointF> g = {{0.5f, -0.5f}, {2.2f, 3.7f}};
    // Factors of 1 leave the points as they are, so this call checks the rectangle alone.
    geomScalePoints(0, 0, 1.0, 1.0, 2, g.data(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
    // Scaling is relative to the centre (1, 1): x = 1 + (0.5 - 1) * 2 = 0 and y = 1 + (-0.5 - 1) *
    // 3 = -3.5.
    geomScalePoints(1, 1, 2.0, 3.0, 2, g.data(), nullptr);
    EXPECT_NEAR(g[0].x, 0.0f, 1e-6);
    EXPECT_NEAR(g[0].y, -3.5f, 1e-6);
}

TEST(PtArrayLines, IntersectionAndFoot)
{
    PointF out{};
    EXPECT_EQ(geomLineIntersection(0, 0, 10, 0, 5, -5, 5, 5, &out), 1);
    EXPECT_NEAR(out.x, 5, 1e-6);
    EXPECT_NEAR(out.y, 0, 1e-6);
    // Beyond the segments: the lines meet anyway.
    EXPECT_EQ(geomLineIntersection(0, 0, 1, 1, 10, 0, 9, 1, &out), 1);
    EXPECT_NEAR(out.x, 5, 1e-5);
    EXPECT_NEAR(out.y, 5, 1e-5);
    EXPECT_EQ(geomLineIntersection(0, 0, 10, 0, 0, 1, 10, 1, &out), 0);
    // Short segments at an angle: the determinant (0.005) is not above 0.01, so they count as parallel.
    EXPECT_EQ(geomLineIntersection(0, 0, 0.1f, 0, 0, 1, 0.1f, 1.05f, &out), 0);
    // The determinant is now 1 * 0.05 = 0.05, above the limit. It grows with segment length as
    // well as angle: this pair meets at a smaller angle than the one before, yet counts as
    // crossing.
    EXPECT_EQ(geomLineIntersection(0, 0, 1, 0, 0, 1, 1, 1.05f, &out), 1);

    // Starting kind and flags at 7 shows that the call writes zeros rather than leaving them
    // alone.
    PathPoint o{1, 1, 7, 7};
    EXPECT_EQ(geomLineIntersection10(PathPoint{0, 0, 3, 3}, PathPoint{10, 10, 3, 3}, PathPoint{0, 10, 1, 1},
                                     PathPoint{10, 0, 1, 1}, &o),
              1);
    EXPECT_NEAR(o.x, 5, 1e-5);
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.flags, 0);

    // A nearly vertical line is treated as exactly vertical through its first point, so x is 1;
    // the true foot would be near x = 1.02. The next case does the same for a nearly horizontal
    // line.
    PointF foot = geomPerpendicularFootF(3, 4, 1, 0, 1.05f, 10); // within 0.1 of vertical
    EXPECT_NEAR(foot.x, 1, 1e-6);
    EXPECT_NEAR(foot.y, 4, 1e-6);
    foot = geomPerpendicularFootF(3, 4, 0, 2, 10, 2.09f);
    EXPECT_NEAR(foot.x, 3, 1e-6);
    EXPECT_NEAR(foot.y, 2, 1e-6);
    foot = geomPerpendicularFootF(0, 10, 0, 0, 10, 10);
    EXPECT_NEAR(foot.x, 5, 1e-5);
    EXPECT_NEAR(foot.y, 5, 1e-5);
}

TEST(PtArrayTools, MidpointCornersArea)
{
    double x = 0, y = 0;
    geomMidpointInt(1, 2, 4, 7, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_DOUBLE_EQ(y, 4.5);

    int16_t l = 10, t = 5, r = 2, b = 5;
    // Each pair is swapped only when out of order; the equal top and bottom stay as they are.
    geomOrderShortCorners(&l, &t, &r, &b);
    EXPECT_EQ(l, 2);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(t, 5);
    EXPECT_EQ(b, 5);
    float fl = 1, ft = 9, fr = 3, fb = -1;
    geomOrderCorners(&fl, &ft, &fr, &fb);
    EXPECT_EQ(fl, 1.0f);
    EXPECT_EQ(ft, -1.0f);
    EXPECT_EQ(fb, 9.0f);

    ShortPoint square[] = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    EXPECT_DOUBLE_EQ(geomShortPolygonArea(square, 4), 90000.0);
    // The full 16-bit range gives 65535 * 65535 = 4,294,836,225, more than a signed 32-bit integer
    // can hold.
    ShortPoint big[] = {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}};
    EXPECT_DOUBLE_EQ(geomShortPolygonArea(big, 4), 65535.0 * 65535.0);
    // Fewer than three points, or a null array, give an area of 0.
    EXPECT_DOUBLE_EQ(geomShortPolygonArea(square, 2), 0.0);
    EXPECT_DOUBLE_EQ(geomShortPolygonArea(nullptr, 4), 0.0);
}
