#include "engine/geometry/arcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

PointF pt(float x, float y)
{
    PointF p = {x, y};
    return p;
}

PointI pi(int32_t x, int32_t y)
{
    PointI p = {x, y};
    return p;
}

TEST(ArcsCircumcentre, CentreAndCollinearFallback)
{
    PointF c;
    EXPECT_EQ(0, geomCircumcentre(pt(0, 0), pt(10, 0), pt(0, 10), &c));
    EXPECT_FLOAT_EQ(5, c.x);
    EXPECT_FLOAT_EQ(5, c.y);
    EXPECT_EQ(1, geomCircumcentre(pt(0, 0), pt(5, 5), pt(10, 10), &c));
    EXPECT_FLOAT_EQ(5, c.x);
    EXPECT_FLOAT_EQ(5, c.y);
    PointI ci;
    EXPECT_EQ(0, geomCircumcentreI(pi(0, 0), pi(10, 0), pi(0, 10), &ci));
    EXPECT_EQ(5, ci.x);
    EXPECT_EQ(5, ci.y);
    EXPECT_EQ(1, geomCircumcentreI(pi(0, 0), pi(3, 3), pi(9, 9), &ci));
    EXPECT_EQ(3, ci.x);
}

// A centre beyond the 32-bit range (points nearly in line) is held at its end, not converted out of
// range.
TEST(ArcsCircumcentre, IntegerCentreBeyondTheRangeIsHeldAtItsEnd)
{
    PointI c;
    EXPECT_EQ(0, geomCircumcentreI(pi(-100000, 0), pi(0, 1), pi(100000, 0), &c));
    EXPECT_EQ(0, c.x);
    EXPECT_EQ(INT32_MIN, c.y);
}

TEST(ArcsThrough3, NearlyStraightPathGivesTheThreePoints)
{
    int32_t count = 0;
    PointF out[74];
    geomArcThrough3(pt(0, 0), pt(10, 0.1f), pt(20, 0), 5, &count, out);
    ASSERT_EQ(3, count);
    EXPECT_FLOAT_EQ(0.1f, out[1].y);
    // Coinciding points cannot turn either.
    geomArcThrough3(pt(0, 0), pt(0, 0), pt(20, 0), 5, &count, out);
    EXPECT_EQ(3, count);
}

TEST(ArcsThrough3, HalfCircleEverySevenDegrees)
{
    int32_t query = 0, count = 0;
    geomArcThrough3(pt(10, 0), pt(0, 10), pt(-10, 0), 7, &query, nullptr);
    std::vector<PointF> out(360 / 7 + 2);
    geomArcThrough3(pt(10, 0), pt(0, 10), pt(-10, 0), 7, &count, out.data());
    ASSERT_EQ(27, count);
    EXPECT_EQ(query, count);
    for (int i = 0; i < 26; ++i) {
        double a = i * 7 * M_PI / 180;
        EXPECT_NEAR(10 * std::cos(a), out[i].x, 1e-4) << i;
        EXPECT_NEAR(10 * std::sin(a), out[i].y, 1e-4) << i;
    }
    EXPECT_NEAR(-10, out[26].x, 1e-4);
    EXPECT_NEAR(0, out[26].y, 1e-4);
}

TEST(ArcsThrough3, OtherTurnRunsWithDecreasingAngle)
{
    int32_t count = 0;
    std::vector<PointF> out(74);
    geomArcThrough3(pt(-10, 0), pt(0, 10), pt(10, 0), 7, &count, out.data());
    ASSERT_EQ(27, count);
    EXPECT_NEAR(-10, out[0].x, 1e-4);
    EXPECT_NEAR(10 * std::cos(173 * M_PI / 180), out[1].x, 1e-4);
    EXPECT_NEAR(10 * std::sin(173 * M_PI / 180), out[1].y, 1e-4);
    EXPECT_NEAR(10, out[26].x, 1e-4);
    EXPECT_NEAR(0, out[26].y, 1e-4);
    PointI outI[74];
    geomArcThrough3I(pi(-10, 0), pi(0, 10), pi(10, 0), 7, &count, outI);
    ASSERT_EQ(27, count);
    // Truncation toward zero may take a coordinate one unit inward.
    EXPECT_NEAR(-10, outI[0].x, 1);
    EXPECT_NEAR(10, outI[26].x, 1);
}

TEST(ArcsThrough3, SpanOfWholeStepsEndsOnce)
{
    // 180 degrees in steps of 5 or 10: the steps before the end, then the end, with no second point
    // on the end from the rounding of pi.
    struct {
        PointF p1, p2, p3;
        int32_t step, count;
    } cases[] = {{pt(10, 0), pt(0, 10), pt(-10, 0), 5, 37},
                 {pt(10, 0), pt(0, 10), pt(-10, 0), 10, 19},
                 {pt(-10, 0), pt(0, 10), pt(10, 0), 10, 19},
                 {pt(0, -10), pt(10, 0), pt(0, 10), 30, 7}};
    for (auto& c : cases) {
        PointF out[74];
        int32_t count = 0;
        geomArcThrough3(c.p1, c.p2, c.p3, c.step, &count, out);
        ASSERT_EQ(c.count, count) << c.step;
        float gap = std::hypot(out[count - 1].x - out[count - 2].x, out[count - 1].y - out[count - 2].y);
        EXPECT_GT(gap, 0.5f) << c.step;
    }
}

TEST(ArcsAboutCentre, WholeNumberPointsUpToTheEndDirection)
{
    PointF out[37];
    int32_t count = 0;
    geomArcAboutCentre(pt(0, 0), pt(10, 0), pt(0, 10), 10, out, &count);
    ASSERT_EQ(10, count);
    EXPECT_EQ(10, out[0].x);
    EXPECT_EQ(0, out[9].x);
    EXPECT_EQ(10, out[9].y);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(std::trunc(out[i].x), out[i].x);
    // The end direction lies behind the start: the arc goes on through 0 degrees.
    int32_t query = 0;
    geomArcAboutCentre(pt(0, 0), pt(0, 10), pt(10, 0), 10, nullptr, &query);
    EXPECT_EQ(28, query);
    PointI outI[37];
    geomArcAboutCentreI(pi(0, 0), pi(0, 10), pi(10, 0), 10, outI, &count);
    EXPECT_EQ(28, count);
    EXPECT_EQ(10, outI[27].x);
}

TEST(ArcsConcentric, MovesRadiallyAndOnAxisLines)
{
    PointF a, b, c;
    geomConcentricOffset3(pt(10, 0), pt(0, 10), pt(-10, 0), 5, &a, &b, &c);
    EXPECT_NEAR(15, a.x, 1e-4);
    EXPECT_NEAR(15, b.y, 1e-4);
    EXPECT_NEAR(-15, c.x, 1e-4);
    geomConcentricOffset3(pt(10, 0), pt(0, 10), pt(-10, 0), -20, &a, &b, &c);
    EXPECT_NEAR(0, a.x, 1e-4);
    EXPECT_NEAR(0, b.y, 1e-4);
    geomConcentricOffset3(pt(3, 0), pt(3, 5), pt(3, 9), 2, &a, &b, &c);
    EXPECT_EQ(1, b.x);
    EXPECT_EQ(5, b.y);
    PointI ai, bi, ci;
    geomConcentricOffset3I(pi(0, 4), pi(5, 4), pi(9, 4), 2, &ai, &bi, &ci);
    EXPECT_EQ(2, ci.y);
    geomConcentricOffset3I(pi(10, 0), pi(0, 10), pi(-10, 0), 5, &ai, &bi, &ci);
    EXPECT_EQ(15, ai.x);
    // Collinear points on a slant have no circle; the results stay finite.
    geomConcentricOffset3(pt(0, 0), pt(5, 5), pt(10, 10), 2, &a, &b, &c);
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(c.y));
}

TEST(ArcsLengths, CounterClockwiseMeasureAndChords)
{
    float l1, l2;
    EXPECT_EQ(0, geomArcLengths3(pt(10, 0), pt(0, 10), pt(-10, 0), &l1, &l2));
    EXPECT_NEAR(5 * M_PI, l1, 1e-3);
    EXPECT_NEAR(5 * M_PI, l2, 1e-3);
    EXPECT_EQ(0, geomArcLengths3(pt(-10, 0), pt(0, 10), pt(10, 0), &l1, &l2));
    EXPECT_NEAR(15 * M_PI, l1, 1e-3);
    EXPECT_NEAR(15 * M_PI, l2, 1e-3);
    EXPECT_EQ(1, geomArcLengths3(pt(0, 0), pt(3, 4), pt(6, 8), &l1, &l2));
    EXPECT_FLOAT_EQ(5, l1);
    EXPECT_EQ(1, geomArcLengths3I(pi(0, 0), pi(3, 4), pi(6, 8), &l1, &l2));
    EXPECT_FLOAT_EQ(5, l2);
    EXPECT_EQ(0, geomArcLengths3I(pi(10, 0), pi(0, 10), pi(-10, 0), &l1, &l2));
    EXPECT_NEAR(5 * M_PI, l1, 1e-3);
}

TEST(ArcsNodeHandles, SymmetricNodeOnACircle)
{
    // Segments before and after a node at the top of the circle of radius 10 about the origin.
    PointF back, fwd;
    float s = (float)(10 * std::sin(M_PI / 4)), c = (float)(10 * std::cos(M_PI / 4));
    EXPECT_EQ(0, geomNodeHandles(pt(10, 0), pt(c, s), pt(-c, s), pt(-10, 0), pt(0, 10), &back, &fwd));
    // The handles lie on the tangent at the node, symmetric about it.
    EXPECT_NEAR(10, back.y, 1e-3);
    EXPECT_NEAR(10, fwd.y, 1e-3);
    EXPECT_NEAR(-back.x, fwd.x, 1e-3);
    EXPECT_GT(std::fabs(back.x), 1);
    // A node on the line of both midpoints: the midpoints of p and r, q and s.
    EXPECT_EQ(1, geomNodeHandles(pt(0, 0), pt(2, 0), pt(4, 0), pt(6, 0), pt(3, 0), &back, &fwd));
    EXPECT_FLOAT_EQ(2, back.x);
    EXPECT_FLOAT_EQ(4, fwd.x);
    PointI bi, fi;
    EXPECT_EQ(1, geomNodeHandlesI(pi(0, 0), pi(2, 0), pi(4, 0), pi(6, 0), pi(3, 0), &bi, &fi));
    EXPECT_EQ(2, bi.x);
    EXPECT_EQ(4, fi.x);
    EXPECT_EQ(0, geomNodeHandlesI(pi(10, 0), pi(7, 7), pi(-7, 7), pi(-10, 0), pi(0, 10), &bi, &fi));
    EXPECT_EQ(-bi.x, fi.x);
}

TEST(ArcsMidpoints, HalfwayAnglesAndAxisLines)
{
    PointF m1, m2;
    EXPECT_EQ(0, geomArcMidpoints3(pt(10, 0), pt(0, 10), pt(-10, 0), &m1, &m2));
    float h = (float)(10 * std::cos(M_PI / 4));
    EXPECT_NEAR(h, m1.x, 1e-4);
    EXPECT_NEAR(h, m1.y, 1e-4);
    EXPECT_NEAR(-h, m2.x, 1e-4);
    EXPECT_EQ(1, geomArcMidpoints3(pt(1, 0), pt(1, 5), pt(1, 9), &m1, &m2));
    EXPECT_EQ(0, m1.y);
    EXPECT_EQ(5, m2.y);
}

TEST(ArcsEllipse, ClosedTableEllipse)
{
    PointF out[4];
    geomEllipsePoints(pt(0, 5), pt(10, 0), pt(0, 0), 90, out);
    EXPECT_NEAR(10, out[0].x, 1e-5);
    EXPECT_NEAR(0, out[1].x, 1e-5);
    EXPECT_NEAR(5, out[1].y, 1e-5);
    EXPECT_NEAR(-10, out[2].x, 1e-5);
    EXPECT_EQ(out[0].x, out[3].x);
    EXPECT_EQ(out[0].y, out[3].y);
    PointI outI[72];
    geomEllipsePointsI(pi(0, 5), pi(10, 0), pi(0, 0), 5, outI);
    EXPECT_EQ(10, outI[0].x);
    EXPECT_EQ(5, outI[18].y);
    EXPECT_EQ(outI[0].x, outI[71].x);
}

TEST(ArcsEllipse, EllipticArcAndPointToward)
{
    PointF out[10];
    int32_t count = 0;
    geomEllipticArc(pt(0, 5), pt(10, 0), pt(0, 0), pt(10, 0), pt(0, 5), 40, &count, out);
    ASSERT_EQ(4, count);
    EXPECT_NEAR(10 * std::cos(80 * M_PI / 180), out[2].x, 1e-4);
    EXPECT_NEAR(5 * std::sin(80 * M_PI / 180), out[2].y, 1e-4);
    EXPECT_NEAR(0, out[3].x, 1e-4);
    EXPECT_NEAR(5, out[3].y, 1e-4);
    int32_t query = 0;
    geomEllipticArc(pt(0, 5), pt(10, 0), pt(0, 0), pt(10, 0), pt(0, 5), 40, &query, nullptr);
    EXPECT_EQ(4, query);
    float angle;
    geomEllipticAngle(0, 0, 0, -3, 10, 5, &angle);
    EXPECT_FLOAT_EQ((float)(3 * M_PI / 2), angle);
    PointF p = pt(100, 100);
    geomEllipsePointToward(pt(-10, -5), pt(10, 5), &p);
    // The ellipse point whose parameter t has tan t = 2 lies in the direction (1, 1).
    EXPECT_NEAR(10 / std::sqrt(5.0), p.x, 1e-4);
    EXPECT_NEAR(10 / std::sqrt(5.0), p.y, 1e-4);
}

TEST(Arcs, ArcColumnMiddlesLieOnTheRailArcs)
{
    struct Case {
        const char* name;
        PointI p0, p1, p3, p4, p2;
        PointI a, b;
        int32_t result;
    };
    const Case cases[] = {
        // Quarter ring about (0, 0): rail A of radius 100, rail B of radius 120, centre arc 110.
        {"quarter ring", {100, 0}, {120, 0}, {0, 100}, {0, 120}, {78, 78}, {71, 71}, {85, 85}, 0},
        // Rail ends at different radii: each middle takes its rail's mean radius (90 and 130).
        {"uneven rails", {100, 0}, {120, 0}, {0, 80}, {0, 140}, {78, 78}, {64, 64}, {92, 92}, 0},
        // A straight column: the centre arc is a line, the rails' own midpoints are taken.
        {"straight", {0, 0}, {0, 20}, {100, 0}, {100, 20}, {50, 10}, {50, 0}, {50, 20}, 1},
    };
    for (const Case& c : cases) {
        PointI a{}, b{};
        EXPECT_EQ(c.result, geomArcColumnMiddles(c.p0, c.p1, c.p3, c.p4, c.p2, &a, &b)) << c.name;
        EXPECT_EQ(c.a.x, a.x) << c.name;
        EXPECT_EQ(c.a.y, a.y) << c.name;
        EXPECT_EQ(c.b.x, b.x) << c.name;
        EXPECT_EQ(c.b.y, b.y) << c.name;
    }
}

} // namespace
