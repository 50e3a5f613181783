#include "engine/geometry/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{

const PointF kSquare[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(PolygonContainment, HalfOpenRuleOnTheSquare)
{
    struct Case {
        float x, y;
        int inside;
    } cases[] = {
        {5, 5, 1},  {0, 5, 1},  {10, 5, 0}, // on the vertical edges: left counts, right does not
        {5, 0, 0},  {5, 10, 1},             // lower edge outside, upper edge inside
        {-1, 5, 0}, {11, 5, 0}, {5, -1, 0}, {5, 11, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.inside, geomPointInPolygonExact(kSquare, 4, PointF{c.x, c.y})) << c.x << "," << c.y;
        const PointI sq[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        EXPECT_EQ(c.inside, geomPointInPolygonExactI(sq, 4, PointI{(int32_t)c.x, (int32_t)c.y}))
            << c.x << "," << c.y;
    }
    EXPECT_EQ(0, geomPointInPolygonExact(kSquare, 0, PointF{5, 5}));
}

TEST(PolygonContainment, IntegerCrossingHeightTruncates)
{
    // Edge from (0,0) to (3,10): at x = 1 the crossing height is 10/3, truncated to 3.
    const PointI tri[3] = {{0, 0}, {3, 10}, {3, 0}};
    EXPECT_EQ(1, geomPointInPolygonExactI(tri, 3, PointI{1, 3}));
    EXPECT_EQ(0, geomPointInPolygonExactI(tri, 3, PointI{1, 4}));
    // Large coordinates whose product leaves 32 bits do not overflow.
    const PointI big[4] = {
        {-2000000, -2000000}, {2000000, -2000000}, {2000000, 2000000}, {-2000000, 2000000}};
    EXPECT_EQ(1, geomPointInPolygonExactI(big, 4, PointI{1999999, 1999999}));
}

TEST(PolygonContainment, RingsWithAHole)
{
    const PointF hole[4] = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    const PointF* rings[3] = {kSquare, nullptr, hole};
    const int32_t counts[3] = {4, 5, 4};
    EXPECT_EQ(0, geomPointInRings(rings, counts, 3, PointF{5, 5}));
    EXPECT_EQ(1, geomPointInRings(rings, counts, 3, PointF{1, 5}));
    EXPECT_EQ(0, geomPointInRings(rings, counts, 3, PointF{12, 5}));
    const int32_t noHole[3] = {4, 5, 0};
    EXPECT_EQ(1, geomPointInRings(rings, noHole, 3, PointF{5, 5}));
}

TEST(PolygonOrientation, SignsAndDegenerate)
{
    EXPECT_EQ(0, geomOrientation(kSquare, 4));
    const PointF rev[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(1, geomOrientation(rev, 4));
    const PointF line[3] = {{0, 0}, {5, 5}, {10, 10}};
    EXPECT_EQ(-1, geomOrientation(line, 3));
    EXPECT_EQ(-1, geomOrientation(line, 2));
    EXPECT_EQ(-1, geomOrientation(line, 1));

    const PointI sq[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PointI sqRev[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(0, geomOrientationI(sq, 4));
    EXPECT_EQ(1, geomOrientationI(sqRev, 4));
    const PointI huge[3] = {{0, 0}, {100000, 100000}, {100000, 0}};
    EXPECT_EQ(1, geomOrientationI(huge, 3));
}

TEST(PolygonBounds, FromAllPoints)
{
    const PointF p[3] = {{3, -2}, {-1, 7}, {5, 4}};
    float x0 = 99, y0 = 99, x1 = 99, y1 = 99;
    EXPECT_EQ(0, geomBounds(p, 3, &x0, &y0, &x1, &y1));
    EXPECT_EQ(-1, x0);
    EXPECT_EQ(-2, y0);
    EXPECT_EQ(5, x1);
    EXPECT_EQ(7, y1);
    const PointI q[2] = {{4, 4}, {-3, 9}};
    int32_t a, b, c, d;
    geomBoundsI(q, 2, &a, &b, &c, &d);
    EXPECT_EQ(-3, a);
    EXPECT_EQ(4, b);
    EXPECT_EQ(4, c);
    EXPECT_EQ(9, d);
}

TEST(PolygonCrossing, OpenPolylines)
{
    const PointF a[3] = {{0, 0}, {10, 0}, {10, 10}};
    const PointF b[3] = {{20, 5}, {5, 5}, {5, -5}};
    PointF p;
    int32_t i = -1, j = -1;
    ASSERT_EQ(1, geomFirstCrossingOpen(a, 3, b, 3, &p, &i, &j));
    // The first segment of A meets the second of B at (5,0).
    EXPECT_EQ(0, i);
    EXPECT_EQ(1, j);
    EXPECT_NEAR(5, p.x, 1e-5);
    EXPECT_NEAR(0, p.y, 1e-5);

    // Boxes that only touch along a side: no crossing, even though the polylines meet at (10,5).
    const PointF c[2] = {{10, 5}, {20, 5}};
    EXPECT_EQ(0, geomFirstCrossingOpen(a, 3, c, 2, &p, &i, &j));
    const PointF far[2] = {{30, 30}, {40, 40}};
    EXPECT_EQ(0, geomFirstCrossingOpen(a, 3, far, 2, &p, &i, &j));
}

TEST(PolygonCrossing, ClosingEdgesOfEitherPolygon)
{
    // A's closing edge (0,10)-(0,0) is the only edge that B's first edge crosses; B has more points.
    const PointF a[3] = {{0, 0}, {10, 5}, {0, 10}};
    const PointF b[5] = {{-5, 6}, {1, 6}, {1, 7}, {-3, 8}, {-5, 7}};
    PointF p;
    ASSERT_EQ(1, geomFirstCrossingClosed(a, 3, b, 5, &p));
    EXPECT_NEAR(0, p.x, 1e-5);
    EXPECT_NEAR(6, p.y, 1e-5);
    // A's first edge is crossed only by B's closing edge (from its last point back to its first); A has
    // more points than B.
    const PointF sq5[5] = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PointF tri[3] = {{3, 5}, {7, 5}, {5, -5}};
    ASSERT_EQ(1, geomFirstCrossingClosed(sq5, 5, tri, 3, &p));
    EXPECT_NEAR(4, p.x, 1e-4);
    EXPECT_NEAR(0, p.y, 1e-4);
    // Disjoint polygons.
    const PointF away[3] = {{20, 20}, {30, 20}, {25, 30}};
    EXPECT_EQ(0, geomFirstCrossingClosed(sq5, 5, away, 3, &p));
}

void expectPoints(const PointF* got, const PointF* want, int n)
{
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(want[i].x, got[i].x, 1e-4) << i;
        EXPECT_NEAR(want[i].y, got[i].y, 1e-4) << i;
    }
}

TEST(PolygonOffset, MiterGrowsAndShrinksTheSquare)
{
    const PointF grown[4] = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};
    const PointF shrunk[4] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    const PointF rev[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const PointF grownRev[4] = {{-1, 11}, {11, 11}, {11, -1}, {-1, -1}};
    PointF* out = nullptr;
    ASSERT_EQ(0, geomOffsetOutlineMiter(kSquare, 4, 0, 0, 1, &out));
    expectPoints(out, grown, 4);
    free(out);
    ASSERT_EQ(0, geomOffsetOutlineMiter(kSquare, 4, 0, 0, -1, &out));
    expectPoints(out, shrunk, 4);
    free(out);
    ASSERT_EQ(0, geomOffsetOutlineMiter(rev, 4, 1, 1, 1, &out));
    expectPoints(out, grownRev, 4);
    free(out);
}

TEST(PolygonOffset, MiterRangesKeepTheOtherPoints)
{
    // A pentagon whose side probes land well inside it.
    const PointF pent[5] = {{0, 0}, {10, 0}, {14, 8}, {5, 14}, {-4, 8}};
    PointF* out = nullptr;
    // Points 0 .. 1: both move along the outward normal of edge 0-1 only.
    ASSERT_EQ(0, geomOffsetOutlineMiter(pent, 5, 0, 1, 1, &out));
    const PointF want[5] = {{0, -1}, {10, -1}, {14, 8}, {5, 14}, {-4, 8}};
    expectPoints(out, want, 5);
    free(out);
    // Wrapping range 3 .. 0: point 3 along edge 3-4's outward normal, point 0 along edge 4-0's, point
    // 4 mitred between them and now outside; points 1 and 2 untouched.
    ASSERT_EQ(0, geomOffsetOutlineMiter(pent, 5, 3, 0, 1, &out));
    EXPECT_NEAR(5 - 6 / std::sqrt(117.0f), out[3].x, 1e-4);
    EXPECT_NEAR(14 + 9 / std::sqrt(117.0f), out[3].y, 1e-4);
    EXPECT_NEAR(-8 / std::sqrt(80.0f), out[0].x, 1e-4);
    EXPECT_NEAR(-4 / std::sqrt(80.0f), out[0].y, 1e-4);
    EXPECT_EQ(0, geomPointInPolygonExact(pent, 5, out[4]));
    expectPoints(out + 1, pent + 1, 2);
    free(out);
}

TEST(PolygonOffset, MiterFailures)
{
    const PointF same[3] = {{2, 2}, {2, 2}, {2, 2}};
    PointF* out = reinterpret_cast<PointF*>(1);
    EXPECT_EQ(2, geomOffsetOutlineMiter(same, 3, 0, 0, 1, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(1, geomOffsetOutlineMiter(kSquare, 4, 0, 4, 1, &out));
    EXPECT_EQ(1, geomOffsetOutlineMiter(kSquare, 4, -1, 2, 1, &out));
    EXPECT_EQ(nullptr, out);
    // A repeated first point is skipped by the side probe.
    const PointF dup[5] = {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ASSERT_EQ(0, geomOffsetOutlineMiter(dup, 5, 0, 0, 1, &out));
    EXPECT_NEAR(11, out[3].x, 1e-4);
    EXPECT_NEAR(11, out[3].y, 1e-4);
    free(out);
}

TEST(PolygonOffset, BisectorStraightRunAndSquare)
{
    const PointF run[3] = {{0, 0}, {10, 0}, {20, 0}};
    PointF* out = nullptr;
    ASSERT_EQ(0, geomOffsetOutlineBisector(run, 3, 0, 2, 1, &out));
    const PointF moved[3] = {{0, -2}, {10, -2}, {20, -2}};
    expectPoints(out, moved, 3);
    free(out);

    // Whole square (a = b): a positive distance moves inward, sqrt(2) d at each corner; point 0 is
    // visited twice, the second time along its incoming edge only.
    ASSERT_EQ(0, geomOffsetOutlineBisector(kSquare, 4, 0, 0, 1, &out));
    EXPECT_NEAR(9, out[1].x, 1e-5);
    EXPECT_NEAR(1, out[1].y, 1e-5);
    EXPECT_NEAR(9, out[2].x, 1e-5);
    EXPECT_NEAR(9, out[2].y, 1e-5);
    EXPECT_NEAR(1, out[3].x, 1e-5);
    EXPECT_NEAR(9, out[3].y, 1e-5);
    EXPECT_NEAR(2, out[0].x, 1e-5);
    EXPECT_NEAR(0, out[0].y, 1e-5);
    free(out);
    EXPECT_EQ(1, geomOffsetOutlineBisector(kSquare, 4, 0, 7, 1, &out));
}

} // namespace
