/*
 * Exercises the steps that turn a raw point list into a clean centre line: growing point arrays,
 * testing a run against its chord, simplifying a polyline, and preparing an open or closed line
 * with its sharp corners. The functions that build a line return a new array and write its length
 * through a pointer, and the tests hand that array to Owned, which frees it.
 * geomStraightenNearCorner instead moves points in place and leaves the array length alone. Most
 * inputs use round coordinates, so results can be compared exactly.
 */
#include "engine/geometry/centreline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Holds an array that the tested code allocates and frees it at the end of the scope, also when an
// ASSERT leaves the test early. It starts as null and 0, which the append functions take as an
// empty list. Do not copy one: both copies would free the same block.
struct Owned {
    PointF* p = nullptr;
    int32_t n = 0;
    ~Owned() { free(p); }
};

PointF pt(float x, float y)
{
    PointF p = {x, y};
    return p;
}

TEST(CentrelineAppend, GrowsInBlocksAndSkipsExactRepeats)
{
    Owned a;
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(0, ptsAppendF(&a.p, &a.n, (float)i, 1));
    EXPECT_EQ(200, a.n);
    EXPECT_EQ(199, a.p[199].x);
    // A skipped repeat still returns 0, so only the count tells whether the point was added.
    EXPECT_EQ(0, ptsAppendDistinctF(&a.p, &a.n, 199, 1));
    EXPECT_EQ(200, a.n);
    EXPECT_EQ(0, ptsAppendDistinctF(&a.p, &a.n, 199, 1.001f));
    EXPECT_EQ(201, a.n);
    Owned b;
    // An empty list has no last point to compare with, so even (0, 0) is added.
    EXPECT_EQ(0, ptsAppendDistinctF(&b.p, &b.n, 0, 0));
    EXPECT_EQ(1, b.n);
}

TEST(CentrelineRun, LeavesChordOnlyBeyondTheTolerance)
{
    std::vector<PointF> run = {{0, 0}, {5, 0.1f}, {10, 0}};
    // The middle point lies 0.1 from the chord y = 0, exactly the tolerance, and that still counts
    // as on the chord; 0.11 does not.
    EXPECT_EQ(0, geomRunLeavesChord(run.data(), 3, 0.1f));
    run[1].y = 0.11f;
    EXPECT_EQ(1, geomRunLeavesChord(run.data(), 3, 0.1f));
    EXPECT_EQ(0, geomRunLeavesChord(run.data(), 2, 0.1f));
    EXPECT_EQ(0, geomRunLeavesChord(nullptr, 3, 0.1f));
}

TEST(CentrelineSimplify, CollinearPointsGoEndsStay)
{
    // The wobble of 0.05 stays under the tolerance of 0.1, and (4, 0) is repeated, so only the two
    // ends survive.
    std::vector<PointF> line = {{0, 0}, {1, 0.05f}, {2, 0}, {3, -0.05f}, {4, 0}, {4, 0}, {10, 0}};
    Owned s;
    s.p = geomSimplifyPolyline(line.data(), (int32_t)line.size(), 0.1f, &s.n);
    ASSERT_EQ(2, s.n);
    EXPECT_EQ(0, s.p[0].x);
    EXPECT_EQ(10, s.p[1].x);
    // A real corner stays.
    std::vector<PointF> corner = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}};
    Owned c;
    c.p = geomSimplifyPolyline(corner.data(), 5, 0.1f, &c.n);
    ASSERT_EQ(3, c.n);
    EXPECT_EQ(10, c.p[1].x);
    EXPECT_EQ(0, c.p[1].y);
}

TEST(CentrelineSimplify, PassesNeverKeepExactDuplicates)
{
    std::vector<PointF> dup = {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {5, 5}};
    for (auto pass : {geomSimplifyAnchored, geomSimplifyLongestChord, geomSimplifyPolyline}) {
        Owned s;
        s.p = pass(dup.data(), 5, 0.1f, &s.n);
        ASSERT_EQ(2, s.n);
        EXPECT_EQ(5, s.p[1].x);
    }
    Owned one;
    one.p = geomSimplifyPolyline(dup.data(), 1, 0.1f, &one.n);
    EXPECT_EQ(1, one.n);
    // Starts at 7 so that the check for 0 proves the count is written on failure too.
    int32_t n = 7;
    EXPECT_EQ(nullptr, geomSimplifyPolyline(nullptr, 3, 0.1f, &n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, geomSimplifyPolyline(dup.data(), 0, 0.1f, nullptr));
}

TEST(CentrelinePrepare, OpenLineIsOnlyDeduplicatedWithoutSharpVertices)
{
    std::vector<PointF> line = {{0, 0}, {10, 0}, {10.05f, 0}, {20, 5}, {30, 0}};
    Owned p;
    p.p = geomPrepareCentreLine(0, line.data(), 5, 4, &p.n);
    // (10.05, 0) lies only 0.05 from the point before it and is dropped; the earlier of the two
    // stays.
    ASSERT_EQ(4, p.n);
    EXPECT_EQ(10, p.p[1].x);
    EXPECT_EQ(20, p.p[2].x);
}

TEST(CentrelinePrepare, ClosedSquareReopensAtTheMiddleOfItsFirstEdge)
{
    std::vector<PointF> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Owned p;
    p.p = geomPrepareCentreLine(1, square.data(), 4, 0, &p.n);
    // All edges are 10 long and the first one wins the tie. Its middle M = (5, 0) becomes both
    // ends: M, p1, p2, p3, p0, M, which makes 4 + 2 points.
    ASSERT_EQ(6, p.n);
    EXPECT_EQ(5, p.p[0].x);
    EXPECT_EQ(0, p.p[0].y);
    EXPECT_EQ(10, p.p[1].x);
    EXPECT_EQ(0, p.p[4].x);
    EXPECT_EQ(0, p.p[4].y);
    EXPECT_EQ(5, p.p[5].x);
    // The closing edge as the longest one: M, p0 .. p3, M.
    std::vector<PointF> slant = {{0, 0}, {10, 0}, {10, 10}, {0, 40}};
    // The edges measure 10, 10, about 31.6 and 40, so the closing edge from (0, 40) to (0, 0) is
    // split at (0, 20).
    Owned q;
    q.p = geomPrepareCentreLine(1, slant.data(), 4, 0, &q.n);
    ASSERT_EQ(6, q.n);
    EXPECT_EQ(0, q.p[0].x);
    EXPECT_EQ(20, q.p[0].y);
    EXPECT_EQ(0, q.p[1].y);
    EXPECT_EQ(40, q.p[4].y);
    EXPECT_EQ(20, q.p[5].y);
}

TEST(CentrelinePrepare, StraightensTheApproachToASharpCorner)
{
    // Evenly spaced points into a 60-degree hairpin at (50, 0): the nearly straight points within
    // reach of the corner collapse and are dropped as duplicates.
    std::vector<PointF> line;
    for (int i = 0; i <= 10; ++i)
        line.push_back(pt(5.0f * i, 0));
    // Starts at i = 1 because the first loop already added the corner.
    for (int i = 1; i <= 10; ++i)
        line.push_back(pt(50 - 5.0f * i * 0.5f, 5.0f * i * (float)std::sqrt(0.75)));
    Owned p;
    p.p = geomPrepareCentreLine(0, line.data(), (int32_t)line.size(), 20, &p.n);
    ASSERT_NE(nullptr, p.p);
    // Reach 20: two points on each side of the corner collapse onto it.
    EXPECT_EQ((int32_t)line.size() - 4, p.n);
    EXPECT_EQ(0, p.p[0].x);
    EXPECT_NEAR(25, p.p[p.n - 1].x, 1e-4);
    bool hasCorner = false;
    for (int i = 0; i < p.n; ++i)
        hasCorner = hasCorner || (p.p[i].x == 50 && p.p[i].y == 0);
    EXPECT_TRUE(hasCorner);
    for (int i = 1; i < p.n; ++i)
        EXPECT_GE(std::hypot(p.p[i].x - p.p[i - 1].x, p.p[i].y - p.p[i - 1].y), 0.1f);
}

TEST(CentrelinePrepare, StraightenNearCornerWalksWithinReach)
{
    std::vector<PointF> p = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 10}, {40, 20}, {40, 30}};
    // The arguments after the array are the first index, the corner, the last index and the reach.
    // A collapsed vertex takes the corner's position but keeps its slot.
    geomStraightenNearCorner(p.data(), 0, 4, 7, 35);
    // Back: the walk passes 35 at index 1, so the straight vertex 3 collapses onto the corner and 2
    // stays.
    EXPECT_EQ(40, p[3].x);
    EXPECT_EQ(20, p[2].x);
    // Forward: the walk stays within reach up to the end, so vertex 5 collapses and 6 stays.
    EXPECT_EQ(0, p[5].y);
    EXPECT_EQ(20, p[6].y);
    // A reach of two segments or less moves nothing.
    std::vector<PointF> q = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 10}, {40, 20}, {40, 30}};
    geomStraightenNearCorner(q.data(), 0, 4, 7, 15);
    EXPECT_EQ(30, q[3].x);
    EXPECT_EQ(10, q[5].y);
}

TEST(CentrelinePrepare, Failures)
{
    PointF one = {1, 1};
    int32_t n = 5;
    EXPECT_EQ(nullptr, geomPrepareCentreLine(0, &one, 1, 5, &n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, geomPrepareCentreLine(1, nullptr, 4, 5, nullptr));
}

} // namespace
