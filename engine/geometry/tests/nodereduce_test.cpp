#include "engine/geometry/nodereduce.h"

#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Packed fields cannot bind to the references of the test macros: read them by value.
float X(const PathPoint& p)
{
    return p.x;
}

float Y(const PathPoint& p)
{
    return p.y;
}

PathPoint pp(float x, float y, uint8_t kind = 0)
{
    PathPoint p = {x, y, kind, 0};
    return p;
}

TEST(NodereduceFlattest, CollinearAndTooFew)
{
    std::vector<PathPoint> p = {pp(0, 0), pp(5, 0), pp(10, 0)};
    int32_t n = 3;
    EXPECT_EQ(1, ptsRemoveFlattestNode(0, p.data(), &n, nullptr));
    EXPECT_EQ(2, n);
    EXPECT_EQ(10, X(p[1]));
    EXPECT_EQ(0, ptsRemoveFlattestNode(0, p.data(), &n, nullptr));
    EXPECT_EQ(2, n);
    EXPECT_EQ(0, ptsRemoveFlattestNode(0, nullptr, &n, nullptr));
    EXPECT_EQ(0, ptsRemoveFlattestNode(0, p.data(), nullptr, nullptr));
}

TEST(NodereduceFlattest, SquareKeepsCornersAndFlattestWins)
{
    std::vector<PathPoint> sq = {pp(0, 0), pp(10, 0), pp(10, 10), pp(0, 10), pp(0, 0)};
    int32_t n = 5;
    EXPECT_EQ(0, ptsRemoveFlattestNode(0, sq.data(), &n, nullptr));
    EXPECT_EQ(5, n);

    // Node 1 bends ~11.3 degrees, node 2 ~5.7: node 2 goes first.
    std::vector<PathPoint> p = {pp(0, 0), pp(10, 0), pp(20, 2), pp(30, 3), pp(40, 3)};
    n = 5;
    ASSERT_EQ(1, ptsRemoveFlattestNode(0, p.data(), &n, nullptr));
    EXPECT_EQ(30, X(p[2]));
}

TEST(NodereduceFlattest, PreviousDeviationLimitsGrowth)
{
    // Middle node deviating about 12 degrees.
    float dy = 5.0f * std::tan(6.0f * 3.14159265f / 180.0f);
    std::vector<PathPoint> p = {pp(0, 0), pp(5, dy), pp(10, 0)};
    int32_t n = 3;
    float previous = 4.0f;
    EXPECT_EQ(0, ptsRemoveFlattestNode(0, p.data(), &n, &previous));
    EXPECT_NEAR(12.0f, previous, 0.01f);
    EXPECT_EQ(3, n);
    previous = 180.0f;
    EXPECT_EQ(1, ptsRemoveFlattestNode(0, p.data(), &n, &previous));
    EXPECT_NEAR(12.0f, previous, 0.01f);
    EXPECT_EQ(2, n);
}

TEST(NodereduceFlattest, ClosedCornersAndKinds)
{
    // Closed outline whose only straight node is node 0 (between the last point and point 1).
    std::vector<PathPoint> p = {pp(5, 0), pp(10, 0), pp(10, 10), pp(0, 10), pp(0, 0)};
    int32_t n = 5;
    ASSERT_EQ(1, ptsRemoveFlattestNode(1, p.data(), &n, nullptr));
    EXPECT_EQ(4, n);
    EXPECT_EQ(10, X(p[0]));
    EXPECT_EQ(0, Y(p[0]));
    // Open, node 0 is never a candidate.
    std::vector<PathPoint> q = {pp(5, 0), pp(10, 0), pp(10, 10), pp(0, 10), pp(0, 0)};
    n = 5;
    EXPECT_EQ(0, ptsRemoveFlattestNode(0, q.data(), &n, nullptr));

    // A corner deviating exactly 20 degrees (in float): removable inside an open run, not as a
    // closing corner. The fixture nudges the third point until the measured deviation is 20.
    float r = 20.0f * 3.14159265358979f / 180.0f;
    PathPoint after = pp(10 + 10 * std::cos(r), 10 * std::sin(r));
    float prev = 0;
    for (int step = 0; step < 4000 && prev != 20.0f; ++step) {
        std::vector<PathPoint> inner = {pp(0, 0), pp(10, 0), after};
        n = 3;
        prev = 180;
        ASSERT_EQ(1, ptsRemoveFlattestNode(0, inner.data(), &n, &prev));
        if (prev != 20.0f)
            after.y = std::nextafter(after.y, prev > 20.0f ? 0.0f : 100.0f);
    }
    ASSERT_EQ(20.0f, prev);
    std::vector<PathPoint> ring = {pp(10, 0), after, pp(5, 30), pp(0, 0)};
    n = 4;
    EXPECT_EQ(0, ptsRemoveFlattestNode(1, ring.data(), &n, nullptr));
    EXPECT_EQ(4, n);
    std::vector<PathPoint> kinds = {pp(0, 0), pp(5, 0, 1), pp(10, 0)};
    n = 3;
    EXPECT_EQ(0, ptsRemoveFlattestNode(0, kinds.data(), &n, nullptr));
}

TEST(NodereducePath, BudgetAndTypes)
{
    Path* path = pathNewWithCount(9, 1005, 0);
    ASSERT_NE(nullptr, path);
    for (int i = 0; i < 9; ++i)
        path->points[i] = pp((float)i * 10, 0);
    EXPECT_EQ(1, pathReduceNodes(path));
    EXPECT_EQ(6, path->count);
    EXPECT_EQ(9, path->capacity);
    EXPECT_EQ(80, X(path->points[5]));

    path->type = 1009;
    EXPECT_EQ(0, pathReduceNodes(path));
    path->type = 1004;
    path->count = 2;
    EXPECT_EQ(0, pathReduceNodes(path));
    EXPECT_EQ(0, pathReduceNodes(nullptr));
    pathFree(path);
}

} // namespace
