#include "engine/geometry/geomprim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Point at perpendicular distance d to the left of the diagonal (0,0)-(100,100), at its middle.
PointF besideDiagonal(float d)
{
    const float s = d / std::sqrt(2.0f);
    return PointF{50 - s, 50 + s};
}

void expectPoint(PointF expected, PointF actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

} // namespace

TEST(GeomPrim, ProjectionAndClosestPoint)
{
    // Nearly vertical and nearly horizontal lines are taken as exactly so.
    expectPoint({3, 7}, geomProjectOnLine({9, 7}, {3, 0}, {3.005f, 10}));
    expectPoint({9, 2}, geomProjectOnLine({9, 7}, {0, 2}, {10, 2.009f}));
    expectPoint({5, 5}, geomProjectOnLine({10, 0}, {0, 0}, {1, 1}));
    expectPoint({2, 4}, geomProjectOnLine({-2, 6}, {0, 0}, {1, 2}));

    const PointF a{0, 0}, b{10, 10};
    expectPoint({5, 5}, geomClosestOnSegment(a, b, {10, 0}));
    expectPoint(b, geomClosestOnSegment(a, b, {20, 12}));
    expectPoint(a, geomClosestOnSegment(a, b, {-3, -1}));
    // A foot just inside the widened box is kept.
    expectPoint({10.005f, 10.005f}, geomClosestOnSegment(a, b, {10.005f, 10.005f}));
    // A zero-length segment: the nearer end, A on a tie.
    expectPoint(a, geomClosestOnSegment(a, a, {3, 5}));
    // An end with a coordinate that is not a number: the segment's box spans the other end's
    // coordinate on that axis, so a foot on the line within the rest of the box is kept.
    expectPoint({10.005f, 0}, geomClosestOnSegment({std::nanf(""), 0}, {10, 0}, {10.005f, 3}));

    EXPECT_NEAR(5 * std::sqrt(2.0f), geomPointSegmentDistance(a, b, {10, 0}), 1e-4);
    EXPECT_NEAR(5, geomPointSegmentDistance({1, 1}, {1.005f, 1}, {4, 5}), 1e-2);
    EXPECT_NEAR(5, geomPointSegmentDistance(a, {10, 0}, {13, 4}), 1e-5);
}

TEST(GeomPrim, PointOnSegmentTolerances)
{
    const PointF d0{0, 0}, d1{100, 100}; // diagonal
    const PointF h0{0, 5}, h1{100, 5};   // horizontal
    const PointF v0{7, -50}, v1{7, 50};  // vertical
    const PointF z{10, 10};              // zero length
    struct Case {
        const char* what;
        PointF a, b, p;
        int32_t expected;
    };
    const Case cases[] = {
        {"diagonal, 0.039 beside", d0, d1, besideDiagonal(0.039f), 1},
        {"diagonal, 0.041 beside", d0, d1, besideDiagonal(0.041f), 0},
        {"diagonal, other side", d0, d1, besideDiagonal(-0.039f), 1},
        {"horizontal, 0.009 above", h0, h1, {50, 4.991f}, 1},
        {"horizontal, 0.011 below", h0, h1, {50, 5.011f}, 0},
        {"horizontal, 0.009 past the end", h0, h1, {100.009f, 5}, 1},
        {"horizontal, 0.011 past the end", h0, h1, {100.011f, 5}, 0},
        {"vertical, 0.009 beside", v0, v1, {7.009f, 0}, 1},
        {"vertical, 0.011 beside", v0, v1, {6.989f, 0}, 0},
        {"zero length, corner of the box", z, z, {10.0099f, 9.9901f}, 1},
        {"zero length, outside the box", z, z, {10.011f, 10}, 0},
        {"endpoint", d0, d1, d1, 1},
        {"beyond the end on the line", d0, d1, {100.5f, 100.5f}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, geomPointOnSegment(c.a, c.b, c.p)) << c.what;

    EXPECT_EQ(1, geomPointOnSegmentTol(d0, d1, besideDiagonal(0.11f), 0.03f));
    EXPECT_EQ(0, geomPointOnSegmentTol(d0, d1, besideDiagonal(0.13f), 0.03f));
    // The box stays 0.01 wide whatever the tolerance.
    EXPECT_EQ(0, geomPointOnSegmentTol(h0, h1, {50, 5.02f}, 0.03f));
    EXPECT_EQ(1, geomPointOnSegmentTol(h0, h1, {50, 5.009f}, 0.03f));
}

TEST(GeomPrim, PointOnPolyline)
{
    const PointF line[3] = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(1, geomPointOnPolyline(line, 3, {10, 4}));
    EXPECT_EQ(0, geomPointOnPolyline(line, 3, {5, 5}));
    EXPECT_EQ(0, geomPointOnPolyline(nullptr, 3, {10, 4}));
    // The closing segment from (10,10) back to (0,0) passes through (5,5).
    EXPECT_EQ(0, geomPointOnPolylineClosable(0, line, 3, {5, 5}));
    EXPECT_EQ(1, geomPointOnPolylineClosable(1, line, 3, {5, 5}));
}

TEST(GeomPrim, PointInPolygon)
{
    const PointF diamond[4] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    struct Case {
        float x, y;
        int32_t expected;
    };
    const Case diamondCases[] = {
        {5, 5, 1},  // on the x of the top and bottom vertices: each counted once
        {5, -1, 0}, // above the top vertex
        {5, 11, 0}, // below the bottom vertex
        {2, 5, 1},  {8, 2, 0}, {12, 5, 0},
    };
    for (const Case& c : diamondCases)
        EXPECT_EQ(c.expected, geomPointInPolygon(diamond, 4, c.x, c.y)) << c.x << "," << c.y;

    // The right edge spans only 0.005 in x and is ignored: a point just right of it still counts
    // as inside because only the top edge's crossing remains.
    const PointF slanted[4] = {{0, 0}, {10, 0}, {10.005f, 10}, {0, 10}};
    EXPECT_EQ(1, geomPointInPolygon(slanted, 4, 10.004f, 2));
    EXPECT_EQ(0, geomPointInPolygon(nullptr, 4, 1, 1));
}

TEST(GeomPrim, ExtentsAndBoxGaps)
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    EXPECT_EQ(0, geomPointsExtent(nullptr, 0, &x0, &y0, &x1, &y1));
    EXPECT_EQ(-1, x0);
    EXPECT_EQ(-1, y0);
    EXPECT_EQ(-2, x1);
    EXPECT_EQ(-2, y1);
    const PointF pts[3] = {{3, -1}, {-2, 4}, {5, 2}};
    EXPECT_EQ(1, geomPointsExtent(pts, 3, &x0, &y0, &x1, &y1));
    EXPECT_EQ(-2, x0);
    EXPECT_EQ(-1, y0);
    EXPECT_EQ(5, x1);
    EXPECT_EQ(4, y1);
    const PathPoint pp[2] = {{1, 2, 9, 9}, {-1, 7, 0, 0}};
    EXPECT_EQ(1, geomPointsExtent10(pp, 2, &x0, &y0, &x1, &y1));
    EXPECT_EQ(-1, x0);
    EXPECT_EQ(7, y1);

    EXPECT_FLOAT_EQ(25, geomBoxGapSquared(0, 0, 10, 10, 13, 14, 20, 20));
    EXPECT_FLOAT_EQ(5, geomBoxGap(10, 10, 0, 0, 20, 20, 13, 14)); // corners in any order
    EXPECT_FLOAT_EQ(5, geomBoxGap(13, 14, 20, 20, 0, 0, 10, 10)); // box 2 on the left
    EXPECT_FLOAT_EQ(0, geomBoxGapSquared(0, 0, 10, 10, 5, 5, 20, 20));
    EXPECT_FLOAT_EQ(9, geomBoxGapSquared(3, 13, 3, 13, 0, 0, 10, 10)); // a point below a box
    // A corner coordinate that is not a number gives way to the other corner's: the box shrinks to
    // that side instead of the gap becoming not a number.
    const float nan = std::nanf("");
    EXPECT_FLOAT_EQ(4, geomBoxGapSquared(nan, 0, 5, 0, 7, 0, 9, 0));
    EXPECT_FLOAT_EQ(4, geomBoxGapSquared(5, 0, nan, 0, 9, 0, 7, 0));
    EXPECT_FLOAT_EQ(9, geomBoxGapSquared(0, nan, 0, 13, 0, 0, 0, 10));
    EXPECT_FLOAT_EQ(0, geomBoxGapSquared(nan, 0, nan, 0, 7, 0, 9, 0));

    EXPECT_EQ(1, geomWithinDistance({0, 0}, {3, 4}, 5));
    EXPECT_EQ(0, geomWithinDistance({0, 0}, {3, 4}, 4.99f));
}

TEST(GeomPrim, LengthsAndAreas)
{
    const PointF pts[3] = {{0, 0}, {3, 4}, {3, 10}};
    EXPECT_FLOAT_EQ(11, geomPolylineLength(3, pts));
    EXPECT_FLOAT_EQ(0, geomPolylineLength(1, pts));
    EXPECT_FLOAT_EQ(11 + std::sqrt(109.0f), geomPolylineLengthClosable(1, 3, pts));
    EXPECT_FLOAT_EQ(11, geomPolylineLengthClosable(0, 3, pts));

    const PointF tri[3] = {{0, 0}, {4, 0}, {0, 3}};
    EXPECT_FLOAT_EQ(6, geomPolygonArea(tri, 3));
    EXPECT_FLOAT_EQ(0, geomPolygonArea(tri, 2));
    EXPECT_FLOAT_EQ(0, geomPolygonArea(nullptr, 3));
    const PointF square[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_FLOAT_EQ(100, geomPolygonArea(square, 4));
}

TEST(GeomPrim, PointsAtADistance)
{
    const PointF a{1, 1}, b{4, 5}; // |AB| = 5
    expectPoint({2, 3}, geomMidpoint({0, 0}, {4, 6}));
    expectPoint(a, geomStepToward(a, b, 0.005f));
    expectPoint(b, geomStepToward(a, b, 5));
    expectPoint(b, geomStepToward(a, b, 4.995f));
    expectPoint(b, geomStepToward(a, b, 9));
    expectPoint({1 + 0.6f * 2, 1 + 0.8f * 2}, geomStepToward(a, b, 2));

    expectPoint(a, geomPointTowardAtDistance(a, b, 0.01f));
    expectPoint({1 + 2 * 3.0f, 1 + 2 * 4.0f}, geomPointTowardAtDistance(a, b, 10));
    expectPoint({1.005f, 1}, geomPointTowardAtDistance(a, {1.005f, 1}, 3)); // too short: B
}

TEST(GeomPrim, Angles)
{
    // Y points down: from +x to +y is +90.
    EXPECT_NEAR(90, geomAngleAt({1, 0}, {0, 0}, {0, 1}), 1e-4);
    EXPECT_NEAR(-90, geomAngleAt({0, 1}, {0, 0}, {1, 0}), 1e-4);
    EXPECT_NEAR(-270, geomAngleAt({-1, 0}, {0, 0}, {0, -1}), 1e-3);

    const PointF a{0, 0}, b{10, 0};
    EXPECT_NEAR(180, geomSegmentAngle(a, b, b, a), 1e-4);
    EXPECT_NEAR(0, geomSegmentAngle(a, b, {0, 5}, {20, 5}), 1e-4);
    EXPECT_NEAR(90, geomSegmentAngle(a, b, {3, 3}, {3, 9}), 1e-4);
    EXPECT_NEAR(135, geomSegmentAngle(a, b, {0, 0}, {-3, -3}), 1e-4);
    EXPECT_EQ(-1, geomSegmentAngle(a, b, {1, 1}, {1.005f, 1}));
    EXPECT_EQ(-1, geomSegmentAngle(a, {0.005f, 0.005f}, a, b));
}

TEST(GeomPrim, OrientationSums)
{
    const PointF a{0, 0}, b{10, 0}, c{0, 10};
    const PointF abc[3] = {a, b, c}, acb[3] = {a, c, b};
    EXPECT_EQ(1, geomTriangleTurnF(a, b, c));
    EXPECT_EQ(0, geomTriangleTurnF(a, c, b));
    // The trapezoid sum has the opposite sign to the shoelace sum.
    EXPECT_EQ(0, geomPolygonTurn(abc, 3));
    EXPECT_EQ(1, geomPolygonTurn(acb, 3));
    EXPECT_EQ(0, geomTriangleTurnF(a, a, a));

    const PointF top[2] = {{0, 0}, {10, 0}}, bottom[2] = {{0, 10}, {10, 10}};
    EXPECT_EQ(0, geomRingTurn(top, 2, bottom, 2)); // (0,0) (10,0) (10,10) (0,10)
    EXPECT_EQ(1, geomRingTurn(bottom, 2, top, 2)); // (0,10) (10,10) (10,0) (0,0)
    EXPECT_EQ(geomPolygonTurn(acb, 3), geomRingTurn(acb, 3, nullptr, 0));
    // Rail 2 alone is walked backward.
    EXPECT_EQ(geomPolygonTurn(abc, 3), geomRingTurn(nullptr, 0, acb, 3));
    EXPECT_EQ(0, geomRingTurn(nullptr, 0, nullptr, 0));
}

TEST(GeomPrim, RungGaps)
{
    // Two parallel rungs 2 apart.
    EXPECT_NEAR(2, geomSegmentDistance({0, 0}, {2, 0}, {0, 10}, {2, 10}), 1e-5);
    // Rungs meeting at one end: the gap is the smaller distance of a far end from the other rung.
    EXPECT_NEAR(40 / std::sqrt(116.0f), geomSegmentDistance({0, 0}, {0, 0}, {0, 10}, {4, 10}), 1e-5);
    EXPECT_NEAR(3, geomEndGap({0, 0}, {2, 0}, {0, 10}, {3, 10}), 1e-5);
    EXPECT_NEAR(5, geomEndGap({0, 0}, {3, 4}, {1, 1}, {1, 2}), 1e-5);
}
