#include "engine/geometry/hull.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<PointI> hullOf(const std::vector<PointI>& pts, int32_t* status)
{
    PointI* hull = reinterpret_cast<PointI*>(1);
    int32_t n = -1;
    *status = geomConvexHull(pts.data(), (int32_t)pts.size(), &hull, &n);
    std::vector<PointI> out(hull, hull + n);
    if (n == 0) {
        EXPECT_EQ(nullptr, hull);
    }
    geomHullFree(hull);
    return out;
}

void expectHull(const std::vector<PointI>& want, const std::vector<PointI>& got)
{
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].x, got[i].x) << i;
        EXPECT_EQ(want[i].y, got[i].y) << i;
    }
}

TEST(HullConvex, SquareStartsAtLargestX)
{
    int32_t status;
    std::vector<PointI> h = hullOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}, h);
}

TEST(HullConvex, InnerAndEdgePointsAreDropped)
{
    int32_t status;
    // Centre point, points on the hull's edges (collinear), and an outside bulge.
    std::vector<PointI> h = hullOf(
        {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 5}, {0, 10}, {3, 3}, {-5, 5}, {0, 5}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{10, 0}, {10, 10}, {0, 10}, {-5, 5}, {0, 0}, {10, 0}}, h);
}

TEST(HullConvex, RecursiveSplitsOnACircle)
{
    // Points of an octagon, shuffled, plus inner points: all eight are vertices, in boundary order.
    std::vector<PointI> pts = {{70, 70},  {0, 100},  {-70, -70}, {100, 0}, {1, 1}, {-100, 0},
                               {70, -70}, {0, -100}, {-70, 70},  {20, 30}, {-5, 9}};
    int32_t status;
    std::vector<PointI> h = hullOf(pts, &status);
    EXPECT_EQ(0, status);
    expectHull(
        {{100, 0}, {70, 70}, {0, 100}, {-70, 70}, {-100, 0}, {-70, -70}, {0, -100}, {70, -70}, {100, 0}}, h);
}

TEST(HullConvex, DegenerateInputs)
{
    int32_t status;
    EXPECT_TRUE(hullOf({{0, 0}, {5, 0}}, &status).empty());
    EXPECT_EQ(1, status);
    EXPECT_TRUE(hullOf({{3, 3}, {3, 3}, {3, 3}, {3, 3}}, &status).empty());
    EXPECT_EQ(2, status);
    // Three collinear points: two start points, nothing outside, no hull.
    EXPECT_TRUE(hullOf({{0, 0}, {5, 0}, {10, 0}}, &status).empty());
    EXPECT_EQ(0, status);
    // Ties: the first point in input order with the largest x starts the hull.
    std::vector<PointI> h = hullOf({{0, 0}, {10, 5}, {10, 0}, {10, 10}, {0, 10}}, &status);
    EXPECT_EQ(0, status);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(10, h[0].x);
    EXPECT_EQ(5, h[0].y);
}

TEST(HullConvex, TwoStartPointsWithAPointBeside)
{
    // Largest x and y coincide, as do smallest x and y: the start is a two-edge polygon.
    int32_t status;
    std::vector<PointI> h = hullOf({{0, 0}, {10, 10}, {3, 7}, {6, 6}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{10, 10}, {3, 7}, {0, 0}, {10, 10}}, h);
}

TEST(HullConvex, LargeCoordinatesDoNotOverflow)
{
    int32_t status;
    std::vector<PointI> h = hullOf(
        {{-200000, -200000}, {200000, -200000}, {200000, 200000}, {-200000, 200000}, {0, 250000}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{200000, -200000},
                {200000, 200000},
                {0, 250000},
                {-200000, 200000},
                {-200000, -200000},
                {200000, -200000}},
               h);
}

TEST(HullInside, HalfOpenEdges)
{
    const PointI tri[4] = {{10, 0}, {10, 10}, {0, 0}, {10, 0}};
    EXPECT_EQ(1, geomHullInsideI(tri, 3, 8, 3));
    EXPECT_EQ(0, geomHullInsideI(tri, 3, 2, 8));
    EXPECT_EQ(0, geomHullInsideI(tri, 3, 10, 5)); // on the right edge: x = 10 is outside the half-open range
    EXPECT_EQ(0, geomHullInsideI(tri, 3, 11, 5));
}

TEST(HullBits, SetAndTest)
{
    uint8_t bits[2] = {0, 0};
    bitsSet(bits, 0);
    bitsSet(bits, 9);
    EXPECT_EQ(0x01, bits[0]);
    EXPECT_EQ(0x02, bits[1]);
    EXPECT_EQ(1, bitsTest(bits, 9));
    EXPECT_EQ(0, bitsTest(bits, 8));
}

} // namespace
