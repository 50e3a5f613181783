/*
 * Checks the plane geometry helpers for lines and segments: intersections, line equations,
 * perpendicular feet and offsets, nearness and direction angles. The segment cases sit in one
 * table and run through a pointer form and a by-value form, which must agree on code and point.
 * Intersections, feet and offsets return 0 on success and nonzero for a special case, whereas the
 * nearness checks return 1 for a hit.
 */
#include "engine/geometry/lines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct SegmentCase {
    // Becomes the test name suffix, so it must be unique and made of letters and digits.
    const char* name;
    PointF p1, p2, q1, q2;
    int32_t code;
    PointF at;
};

class LinesSegments : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(LinesSegments, CodeAndPointAgreeInPointerAndValueForms)
{
    const SegmentCase& c = GetParam();
    // No row expects -99, so an output still at -99 shows that the call wrote nothing.
    PointF out = {-99, -99};
    EXPECT_EQ(c.code, geomIntersectSegments(&c.p1, &c.p2, &c.q1, &c.q2, &out));
    float x = -99, y = -99;
    EXPECT_EQ(c.code, geomIntersectSegmentsXY(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.q1.x, c.q1.y, c.q2.x, c.q2.y,
                                              &x, &y));
    if (c.code == 0) {
        EXPECT_FLOAT_EQ(c.at.x, out.x);
        EXPECT_FLOAT_EQ(c.at.y, out.y);
        EXPECT_FLOAT_EQ(c.at.x, x);
        EXPECT_FLOAT_EQ(c.at.y, y);
    } else {
        // Outputs are left alone on failure.
        EXPECT_EQ(-99, out.x);
        EXPECT_EQ(-99, x);
    }
}

// The codes show the order of the checks: disjointBoxes is parallel as well, yet expects 1,
// because the box test comes before the parallel test that gives 2. In beyondFirst the boxes touch
// at x = 4 but the lines meet at (5, 0), past the first segment, hence 3. In outsideSecondBox they
// meet at (4.8, 4.8), past x = 3 of the second, hence 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesSegments,
    ::testing::Values(SegmentCase{"cross", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 0, {5, 0}},
                      SegmentCase{"touchAtEnd", {0, 0}, {10, 0}, {10, 0}, {10, 5}, 0, {10, 0}},
                      SegmentCase{"disjointBoxes", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 1, {}},
                      SegmentCase{"parallel", {0, 0}, {10, 10}, {1, 0}, {11, 10}, 2, {}},
                      SegmentCase{"boxesApart", {0, 0}, {4, 4}, {6, 0}, {6, 10}, 1, {}},
                      SegmentCase{"diagonals", {0, 0}, {4, 4}, {0, 6}, {6, 0}, 0, {3, 3}},
                      SegmentCase{"beyondFirst", {0, 0}, {4, 0}, {6, -1}, {4, 1}, 3, {}},
                      SegmentCase{"outsideSecondBox", {0, 0}, {10, 10}, {0, 4}, {3, 4.5f}, 4, {}}),
    [](const ::testing::TestParamInfo<SegmentCase>& i) { return std::string(i.param.name); });

TEST(LinesTolerance, WidenedComparisonsAcceptNearMisses)
{
    PointF p1 = {0, 0}, p2 = {10, 0}, q1 = {10.3f, -5}, q2 = {10.3f, 5}, out = {};
    EXPECT_EQ(1, geomIntersectSegments(&p1, &p2, &q1, &q2, &out));
    // The lines meet 0.3 past the end of the first segment: within 0.5, but not within the 0.2
    // tried below. The accepted point stays at x = 10.3 and is not pulled back to 10.
    EXPECT_EQ(0, geomIntersectSegmentsTol(&p1, &p2, &q1, &q2, 0.5f, &out));
    EXPECT_NEAR(10.3f, out.x, 1e-5);
    EXPECT_NEAR(0.0f, out.y, 1e-5);
    EXPECT_EQ(1, geomIntersectSegmentsTol(&p1, &p2, &q1, &q2, 0.2f, &out));
    float x = 0, y = 0;
    EXPECT_EQ(0, geomIntersectSegmentsTolXY(0, 0, 10, 0, 10.3f, -5, 10.3f, 5, 0.5f, &x, &y));
    EXPECT_NEAR(10.3f, x, 1e-5);
}

TEST(LinesTolerance, ParallelLimitDiffersBetweenForms)
{
    // det = 0.5: parallel for the by-value form with e = 1 (|det| < e), not for the pointer form.
    PointF p1 = {0, 0}, p2 = {1, 0}, q1 = {0.5f, -0.25f}, q2 = {0.5f, 0.25f}, out = {};
    EXPECT_EQ(0, geomIntersectSegmentsTol(&p1, &p2, &q1, &q2, 1.0f, &out));
    float x, y;
    // The segments do cross, at (0.5, 0), so code 2 here comes from the limit alone.
    EXPECT_EQ(2, geomIntersectSegmentsTolXY(0, 0, 1, 0, 0.5f, -0.25f, 0.5f, 0.25f, 1.0f, &x, &y));
}

TEST(LinesInfinite, CrossingOutsideTheSegmentsAndParallel)
{
    float x = 0, y = 0;
    EXPECT_EQ(0, geomIntersectLines(0, 0, 1, 0, 5, 5, 5, 6, &x, &y));
    EXPECT_FLOAT_EQ(5, x);
    EXPECT_FLOAT_EQ(0, y);
    EXPECT_EQ(1, geomIntersectLines(0, 0, 1, 1, 0, 1, 1, 2, &x, &y));
}

TEST(LinesEquation, SignedDistanceIsPositiveToTheLeft)
{
    float a, b, c;
    geomLineEquation(0, 0, 10, 0, &a, &b, &c);
    EXPECT_FLOAT_EQ(3, a * 4 + b * 3 + c);
    geomLineEquationI(0, 0, 0, 10, &a, &b, &c);
    EXPECT_FLOAT_EQ(-2, a * 2 + b * 7 + c);
    // Squared deltas of 10^10 do not fit in 32 bits, so squaring them as 32-bit integers would
    // overflow. The tolerance covers float rounding where terms of about 35355 and 70711 cancel.
    geomLineEquationI(100000, 0, 0, 100000, &a, &b, &c);
    EXPECT_NEAR(0, a * 50000 + b * 50000 + c, 0.05);
}

TEST(LinesFeet, ProjectionsAndDegenerateFallbacks)
{
    float x, y;
    EXPECT_EQ(0, geomFootOnLine(0, 0, 10, 0, 5, 5, &x, &y));
    EXPECT_FLOAT_EQ(5, x);
    EXPECT_FLOAT_EQ(0, y);
    // With no direction to project on, the code is 1 but the outputs are still written: here the
    // query point itself, in the parallel form below the point (0, 2) it passes through.
    EXPECT_EQ(1, geomFootOnLine(3, 3, 3, 3, 5, 5, &x, &y));
    EXPECT_FLOAT_EQ(5, x);
    EXPECT_FLOAT_EQ(5, y);
    EXPECT_EQ(0, geomFootOnParallel(0, 0, 10, 0, 0, 2, 5, 5, &x, &y));
    EXPECT_FLOAT_EQ(5, x);
    EXPECT_FLOAT_EQ(2, y);
    EXPECT_EQ(1, geomFootOnParallel(1, 1, 1, 1, 0, 2, 5, 5, &x, &y));
    EXPECT_FLOAT_EQ(0, x);
    EXPECT_FLOAT_EQ(2, y);
    int32_t ix, iy;
    // The exact foot is (3.5, 3.5); the integer form drops the fraction.
    EXPECT_EQ(0, geomFootOnLineI(0, 0, 10, 10, 7, 0, &ix, &iy));
    EXPECT_EQ(3, ix);
    EXPECT_EQ(3, iy);
    EXPECT_EQ(1, geomFootOnLineI(2, 2, 2, 2, 7, 0, &ix, &iy));
    EXPECT_EQ(7, ix);
    EXPECT_EQ(0, geomFootOnParallelI(0, 0, 10, 0, 0, 2, 5, 5, &ix, &iy));
    EXPECT_EQ(5, ix);
    EXPECT_EQ(2, iy);
}

TEST(LinesOffsets, LeftAndRightOfTheDirection)
{
    float x, y;
    EXPECT_EQ(0, geomPerpendicularOffset(0, 0, 10, 0, 3, &x, &y));
    EXPECT_FLOAT_EQ(10, x);
    EXPECT_FLOAT_EQ(3, y);
    EXPECT_EQ(0, geomPerpendicularOffsetBack(0, 0, 10, 0, 3, &x, &y));
    EXPECT_FLOAT_EQ(10, x);
    EXPECT_FLOAT_EQ(-3, y);
    x = y = -7;
    EXPECT_EQ(1, geomPerpendicularOffset(4, 4, 4, 4, 3, &x, &y));
    EXPECT_EQ(1, geomPerpendicularOffsetBack(4, 4, 4, 4, 3, &x, &y));
    EXPECT_EQ(-7, x);
    int32_t ix, iy;
    // 5 * 3 / 5 and 5 * 4 / 5 truncated before adding.
    EXPECT_EQ(0, geomPerpendicularOffsetI(0, 0, 3, 4, 5, &ix, &iy));
    EXPECT_EQ(-1, ix);
    EXPECT_EQ(7, iy);
    EXPECT_EQ(1, geomPerpendicularOffsetI(1, 1, 1, 1, 5, &ix, &iy));
}

TEST(LinesNear, BoxShortSegmentAndLineDistance)
{
    EXPECT_EQ(1, geomNearSegment(0, 0, 10, 0, 5, 0.5f, 1));
    EXPECT_EQ(0, geomNearSegment(0, 0, 10, 0, 5, 0.5f, 0.25f));
    EXPECT_EQ(1, geomNearSegment(0, 0, 10, 0, 11, 0, 1));
    EXPECT_EQ(0, geomNearSegment(0, 0, 10, 0, 11.5f, 0, 1));
    // A segment no longer than 2g is a point-sized target: its whole widened box counts.
    EXPECT_EQ(1, geomNearSegment(0, 0, 1, 1, 1.9f, -0.9f, 1));
    EXPECT_EQ(1, geomNearSegmentI(0, 0, 10, 0, 5, 1, 1));
    // (5, 0) lies inside the segment's box but about 3.54 from the line, so passing the box test
    // is not enough.
    EXPECT_EQ(0, geomNearSegmentI(0, 0, 10, 10, 5, 0, 1));
    EXPECT_EQ(0, geomNearSegmentI(0, 0, 10, 0, 12, 0, 1));
}

TEST(LinesDirections, DegreesRadiansAndFullTurn)
{
    float a;
    geomDirectionDegrees(0, 0, 0, 10, &a);
    EXPECT_FLOAT_EQ(90, a);
    geomDirectionDegrees(0, 0, 0, -10, &a);
    EXPECT_FLOAT_EQ(-90, a);
    geomDirectionDegreesI(0, 0, -5, 0, &a);
    EXPECT_FLOAT_EQ(180, a);
    geomDirectionRadians(0, 0, 0, 10, &a);
    EXPECT_FLOAT_EQ((float)(M_PI / 2), a);
    geomDirectionRadians(0, 0, 0, -10, &a);
    EXPECT_FLOAT_EQ((float)(-M_PI / 2), a);
    geomDirectionRadians2Pi(0, 0, 0, 10, &a);
    EXPECT_FLOAT_EQ((float)(M_PI / 2), a);
    // The signed angle is -pi/2; this form adds a full turn, giving 3 * pi / 2.
    geomDirectionRadians2Pi(0, 0, 0, -10, &a);
    EXPECT_FLOAT_EQ((float)(3 * M_PI / 2), a);
}

} // namespace
