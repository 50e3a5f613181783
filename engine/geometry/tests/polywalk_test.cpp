/*
 * Walks along polylines and closed outlines are checked here on shapes whose answers can be worked
 * out by hand: a square of side 10, whose segment 3 closes from vertex 3 back to vertex 0, and a
 * straight line of three vertices. The tests go from run lengths to points at a distance or
 * fraction, then to the shorter way round, and end with thinning and offsetting vertices. Results
 * come back through pointers to variables reused from call to call, so each check belongs to the
 * call just before it. Integer variants run on the same kind of shapes, and their expected values
 * show where fractions are cut off.
 */
#include "engine/geometry/polywalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

const PointF kSquare[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const PointI kSquareI[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const PointF kLine[3] = {{0, 0}, {10, 0}, {20, 0}};
const PointI kLineI[3] = {{0, 0}, {10, 0}, {20, 0}};

// The point may differ by 1e-4, but the index must match exactly. Callers that have no index to
// check pass 0 for both.
void expectWalk(PointF expected, int32_t expectedIndex, PointF point, int32_t index, const char* what)
{
    EXPECT_NEAR(expected.x, point.x, 1e-4) << what;
    EXPECT_NEAR(expected.y, point.y, 1e-4) << what;
    EXPECT_EQ(expectedIndex, index) << what;
}

} // namespace

TEST(PolyWalk, Lengths)
{
    // Starting at -1, which no length can be, makes a call that writes nothing fail its check.
    float f = -1;
    int32_t i = -1;
    geomPerimeter(kSquare, 4, &f);
    EXPECT_FLOAT_EQ(40, f);
    geomPerimeterI(kSquareI, 4, &i);
    EXPECT_EQ(40, i);
    geomRunLength(kSquare, 0, 2, &f);
    EXPECT_FLOAT_EQ(20, f);
    // An open run never uses the closing segment: 3 to 1 goes back through vertex 2, giving 10 +
    // 10.
    geomRunLength(kSquare, 3, 1, &f);
    EXPECT_FLOAT_EQ(20, f);
    geomRunLength(kSquare, 2, 2, &f);
    EXPECT_FLOAT_EQ(0, f);
    // A closed run goes forward and wraps: 3 to 0 to 1 is 20. With equal ends it is a whole lap of
    // 40, where the open run above gives 0.
    geomClosedRunLength(kSquare, 4, 3, 1, &f);
    EXPECT_FLOAT_EQ(20, f);
    geomClosedRunLength(kSquare, 4, 1, 3, &f);
    EXPECT_FLOAT_EQ(20, f);
    geomClosedRunLength(kSquare, 4, 2, 2, &f);
    EXPECT_FLOAT_EQ(40, f);

    // Diagonal steps of 1.414: a floating-point sum truncated once, or an integer running sum.
    const PointI stairs[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    // The open run adds 3 * 1.414 = 4.24 and truncates once to 4. The closed run truncates after
    // each step, 1, 2, 3, so the same three segments give 3.
    geomRunLengthI(stairs, 0, 3, &i);
    EXPECT_EQ(4, i);
    geomClosedRunLengthI(stairs, 4, 0, 3, &i);
    EXPECT_EQ(3, i);
    geomClosedRunLengthI(stairs, 4, 3, 0, &i); // the closing segment alone
    EXPECT_EQ(4, i);
}

TEST(PolyWalk, PointsAlongAnOpenRun)
{
    struct Case {
        const char* what;
        int32_t start, toward;
        float distance;
        PointF point;
        int32_t index;
    };
    // The index is the lower vertex of the segment holding the point, in either direction: 5 back
    // from x = 20 lies on segment 1. A walk that ends exactly on a vertex stays with the segment
    // just walked, hence index 0 at x = 10. One that overshoots stops at the toward vertex and
    // gives that vertex's index.
    const Case cases[] = {
        {"past the end", 0, 2, 25, {20, 0}, 2},
        {"backward", 2, 0, 5, {15, 0}, 1},
        {"backward past the start", 2, 0, 50, {0, 0}, 0},
        {"exactly one segment", 0, 2, 10, {10, 0}, 0},
        {"inside the second segment", 0, 2, 13, {13, 0}, 1},
        {"no distance", 1, 2, 0, {10, 0}, 1},
    };
    for (const Case& c : cases) {
        PointF p{-1, -1};
        int32_t index = -1;
        geomPointAtRunDistance(kLine, 3, c.start, c.toward, c.distance, &p, &index);
        expectWalk(c.point, c.index, p, index, c.what);
    }
    PointF p{};
    int32_t index = -1;
    geomPointAtRunFraction(kLine, 3, 0, 2, 0.25f, &p, &index);
    expectWalk({5, 0}, 0, p, index, "fraction");
    // The fraction applies to the run between the two given vertices, not to the whole line: half
    // of 10, back from x = 20, is 15.
    geomPointAtRunFraction(kLine, 3, 2, 1, 0.5f, &p, &index);
    expectWalk({15, 0}, 1, p, index, "fraction backward");

    PointI q{};
    geomPointAtRunDistanceI(kLineI, 3, 0, 2, 13, &q, &index);
    EXPECT_EQ(13, q.x);
    EXPECT_EQ(1, index);
    geomPointAtRunFractionI(kLineI, 3, 0, 2, 0.26f, &q, &index); // 20 * 0.26 truncated to 5
    EXPECT_EQ(5, q.x);
    EXPECT_EQ(0, index);
}

TEST(PolyWalk, WalksAroundAClosedOutline)
{
    struct Case {
        const char* what;
        int32_t start, backward, distance;
        PointF point;
        int32_t index;
    };
    // Backward 15 from vertex 0 uses 10 on the closing segment up to (0, 10), then 5 along segment
    // 2 to (5, 10). A distance of 45 is one lap of 40 plus 5 on segment 0.
    const Case cases[] = {
        {"forward", 0, 0, 15, {10, 5}, 1},
        {"backward", 0, 1, 15, {5, 10}, 2},
        {"forward over the closing segment", 3, 0, 4, {0, 6}, 3},
        {"backward over the closing segment", 0, 1, 4, {0, 4}, 3},
        {"past a whole lap", 0, 0, 45, {5, 0}, 0},
    };
    for (const Case& c : cases) {
        PointF p{-1, -1};
        int32_t index = -1;
        geomWalkClosed(kSquare, 4, c.start, c.backward, c.distance, &p, &index);
        expectWalk(c.point, c.index, p, index, c.what);
        PointI q{-1, -1};
        geomWalkClosedI(kSquareI, 4, c.start, c.backward, c.distance, &q, &index);
        // The expected coordinates are whole numbers, so the casts lose nothing and one table
        // serves both variants.
        EXPECT_EQ(static_cast<int32_t>(c.point.x), q.x) << c.what;
        EXPECT_EQ(static_cast<int32_t>(c.point.y), q.y) << c.what;
        EXPECT_EQ(c.index, index) << c.what;
    }

    // An outline without length, or no distance, gives the start vertex instead of walking for ever.
    const PointF dot[3] = {{5, 5}, {5, 5}, {5, 5}};
    PointF p{};
    int32_t index = -1;
    geomWalkClosed(dot, 3, 1, 0, 10, &p, &index);
    expectWalk({5, 5}, 1, p, index, "no length");
    geomWalkClosed(kSquare, 4, 2, 1, 0, &p, &index);
    expectWalk({10, 10}, 2, p, index, "no distance");
}

TEST(PolyWalk, ShorterWay)
{
    int32_t which = -1;
    float shorter = 0, longer = 0;
    // The flag is 0 for the way through the vertices numbered between the two and 1 for the way
    // over the closing segment. It does not give the direction of travel: 3 to 0 below also yields
    // 1, though that walk runs forward.
    geomShorterWay(kSquare, 4, 0, 3, &which, &shorter, &longer);
    EXPECT_EQ(1, which);
    EXPECT_FLOAT_EQ(10, shorter);
    EXPECT_FLOAT_EQ(30, longer);
    geomShorterWay(kSquare, 4, 1, 2, &which, &shorter, &longer);
    EXPECT_EQ(0, which);
    geomShorterWay(kSquare, 4, 0, 2, &which, &shorter, &longer); // a tie goes the outer way
    EXPECT_EQ(1, which);
    EXPECT_FLOAT_EQ(20, shorter);
    int32_t si = 0, li = 0;
    geomShorterWayI(kSquareI, 4, 3, 0, &which, &si, &li);
    EXPECT_EQ(1, which);
    EXPECT_EQ(10, si);
    EXPECT_EQ(30, li);

    // From 0 toward 3 the short way is the closing segment, walked backward.
    PointF p{};
    int32_t index = -1;
    // The distance is cut to whole units before walking: 5.9 ends at y = 5.
    geomWalkShorterWay(kSquare, 4, 0, 3, 5.9f, &p, &index);
    expectWalk({0, 5}, 3, p, index, "shorter way");
    geomWalkShorterWayFraction(kSquare, 4, 0, 3, 0.5f, &p, &index);
    expectWalk({0, 5}, 3, p, index, "shorter way fraction");
    geomWalkShorterWay(kSquare, 4, 1, 2, 4, &p, &index);
    expectWalk({10, 4}, 1, p, index, "shorter way forward");
    PointI q{};
    geomWalkShorterWayI(kSquareI, 4, 3, 0, 5, &q, &index);
    EXPECT_EQ(0, q.x);
    EXPECT_EQ(5, q.y);
    EXPECT_EQ(3, index);
    // The way from 2 to 1 is 10 long, so 0.3 of it goes 3 down from (10, 10) to (10, 7).
    geomWalkShorterWayFractionI(kSquareI, 4, 2, 1, 0.3f, &q, &index);
    EXPECT_EQ(10, q.x);
    EXPECT_EQ(7, q.y);
    EXPECT_EQ(1, index);

    // Here the caller picks the way instead of the shorter one being taken. Both ways are 20 long,
    // so 0.75 walks 15: through vertex 1 to (10, 5), or through vertex 3 to (5, 10).
    geomWalkWayFraction(kSquare, 4, 0, 2, 0, 0.75f, &p, &index);
    expectWalk({10, 5}, 1, p, index, "way forward");
    geomWalkWayFraction(kSquare, 4, 0, 2, 1, 0.75f, &p, &index);
    expectWalk({5, 10}, 2, p, index, "way backward");
}

TEST(PolyWalk, ClosestVertexAndCrowdedPoints)
{
    const PointF pts[4] = {{0, 0}, {10, 0}, {5, 5}, {10, 0}};
    int32_t index = -1;
    geomClosestVertexIndex(pts, 4, {10, 2}, &index);
    EXPECT_EQ(1, index);
    // All four vertices are in fact 5 away, and the lowest index wins.
    geomClosestVertexIndex(pts, 4, {5, 0}, &index); // 0 and 1 both 5 away
    EXPECT_EQ(0, index);
    geomClosestVertexIndex(pts, 1, {50, 50}, &index);
    EXPECT_EQ(0, index);

    PointF crowded[4] = {{0, 0}, {0.5f, 0}, {0.9f, 0}, {2, 0}};
    int32_t n = -1;
    // The array is compacted in place and n receives the new count. The points at 0.5 and 0.9 lie
    // closer than 1 to the kept origin, so (2, 0) moves up to position 1.
    geomDropClosePoints(crowded, 4, 1, &n);
    ASSERT_EQ(2, n);
    EXPECT_EQ(0, float(crowded[0].x));
    EXPECT_EQ(2, float(crowded[1].x));

    // Coordinates whose squares do not fit in 32 bits.
    PointI far[4] = {{0, 0}, {60000, 0}, {60001, 0}, {60000, 60000}};
    geomDropClosePointsI(far, 4, 2, &n);
    ASSERT_EQ(3, n);
    EXPECT_EQ(60000, far[1].x);
    EXPECT_EQ(60000, far[2].y);
}

TEST(PolyWalk, SparseVerticesWithAnOffsetCopy)
{
    const PointF line[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    PointF sparse[10], offset[10];
    int32_t n = -1;
    // With a step of 15, x = 10 is skipped and x = 20 kept. The end vertex stays too, although it
    // is only 10 further on.
    ASSERT_EQ(0, geomSparseVerticesOffset(line, 4, 15, 10, sparse, &n, offset));
    ASSERT_EQ(3, n);
    const PointF wantSparse[3] = {{0, 0}, {20, 0}, {30, 0}};
    const PointF wantOffset[3] = {{0, 30}, {20, 30}, {30, 30}};
    for (int i = 0; i < 3; ++i) {
        expectWalk(wantSparse[i], 0, sparse[i], 0, "sparse");
        expectWalk(wantOffset[i], 0, offset[i], 0, "offset");
    }
    // The result is 2 when the three vertices to be kept exceed the capacity of 2, and 1 when the
    // input has only two vertices.
    EXPECT_EQ(2, geomSparseVerticesOffset(line, 4, 15, 2, sparse, &n, offset));
    EXPECT_EQ(1, geomSparseVerticesOffset(line, 2, 15, 10, sparse, &n, offset));
    // A step not above 0 keeps every vertex.
    ASSERT_EQ(0, geomSparseVerticesOffset(line, 4, 0, 10, sparse, &n, offset));
    EXPECT_EQ(4, n);

    // A dip: the inner point's offset still points up (the half-turn rule across 0 and 2 pi).
    const PointF dip[3] = {{0, 0}, {10, -1}, {20, 0}};
    ASSERT_EQ(0, geomSparseVerticesOffset(dip, 3, 1, 10, sparse, &n, offset));
    ASSERT_EQ(3, n);
    expectWalk({10, 29}, 0, offset[1], 0, "dip");

    // A closed polyline drops its repeated first point; the integer copy truncates each offset.
    const PointI closed[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    PointI sparseI[10], offsetI[10];
    // The length along the outline to (10, 10) is 20 and reaches the step of 15, though the
    // straight distance is only 14.1.
    ASSERT_EQ(0, geomSparseVerticesOffsetI(closed, 5, 15, 10, sparseI, &n, offsetI));
    ASSERT_EQ(2, n);
    EXPECT_EQ(10, sparseI[1].x);
    EXPECT_EQ(10, sparseI[1].y);
    EXPECT_EQ(-21, offsetI[0].x); // 30 along 135 degrees
    EXPECT_EQ(21, offsetI[0].y);
    EXPECT_EQ(10 - 21, offsetI[1].x);
    EXPECT_EQ(10 + 21, offsetI[1].y);
}
