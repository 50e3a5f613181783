/*
 * Pins down the growable arrays of plain points and of path points, and the rules by which an
 * append stores, skips or folds what it is given. An array is just a data pointer and a count held
 * by the caller: null data means an empty array, whatever the count says. The appends return 1
 * when they succeed, even if nothing was added, so the tests read the count and the points to see
 * the outcome. Resampling and dropping repeated rungs return new blocks that the caller must free,
 * or null with a count of 0.
 */
#include "engine/kernels/pointarray.h"

#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// A growable array that frees itself.
struct Array {
    PointF* data = nullptr;
    int32_t count = 0;
    // pointsFree takes the address and leaves null behind, so a test may free the array early and
    // still let this run.
    ~Array() { pointsFree(&data); }
    std::vector<PointF> points() const { return std::vector<PointF>(data, data + count); }
};

void expectPoints(const std::vector<PointF>& got, const std::vector<PointF>& want, float tol = 1e-3f)
{
    // A failed ASSERT leaves only this helper, before got is indexed past its end; the calling
    // test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
    }
}

TEST(PointArray, FirstAppendIgnoresStaleCountAndGrowthKeepsEveryPoint)
{
    Array a;
    // With data still null the first append must start again at index 0; counting on from 77 would
    // end at 277.
    a.count = 77; // left over by the caller
    // Opposite signs in x and y make swapped coordinates show up as well as lost points.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(pointsAppend(&a.data, &a.count, (float)i, (float)-i), 1);
    ASSERT_EQ(a.count, 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(a.data[i].x, (float)i);
        EXPECT_EQ(a.data[i].y, (float)-i);
    }
    EXPECT_EQ(pointsAppend(&a.data, nullptr, 1, 1), 0);
    pointsFree(&a.data);
    EXPECT_EQ(a.data, nullptr);
}

TEST(PointArray, AppendUniqueUsesAStrictSquareTest)
{
    struct Case {
        float x, y;
        int32_t count;
    } cases[] = {
        {10.005f, 20.0f, 1}, // within 0.01 in both axes: a repeat
        {10.01f, 20.0f, 2},  // exactly 0.01 apart counts as different
        {10.0f, 20.009f, 1},
        {10.009f, 20.009f, 1}, // a square, not a circle: 0.0127 apart diagonally is still the same
    };
    for (const Case& c : cases) {
        Array a;
        pointsAppend(&a.data, &a.count, 10, 20);
        // A skipped repeat is a success too and returns 1; only the count tells it from a stored
        // point.
        EXPECT_EQ(pointsAppendUnique(&a.data, &a.count, c.x, c.y), 1);
        EXPECT_EQ(a.count, c.count) << c.x << "," << c.y;
    }
}

TEST(PointArray, NoBacktrackFoldsOnlyABackAndForthStep)
{
    // A fold needs X, Y, X at the end and Y as the new point. A, B, A plus B drops the last A and
    // leaves A, B, while A, B, C plus B steps back only once and is stored.
    const PointF A{0, 0}, B{10, 0}, C{20, 0};
    struct Case {
        std::vector<PointF> start;
        PointF add;
        std::vector<PointF> want;
    } cases[] = {
        {{A, B, A}, B, {A, B}},
        {{A, B}, A, {A, B, A}},
        {{A, B, C}, B, {A, B, C, B}},
        {{A, B}, B, {A, B, B}}, // a plain repeat is appended
    };
    for (const Case& c : cases) {
        Array a;
        for (PointF p : c.start)
            pointsAppend(&a.data, &a.count, p.x, p.y);
        EXPECT_EQ(pointsAppendNoBacktrack(&a.data, &a.count, c.add.x, c.add.y), 1);
        expectPoints(a.points(), c.want);
    }
}

TEST(PointArray, AppendPairSkipsTheLastRungOnly)
{
    Array a;
    const PointF p{0, 0}, q{0, 10};
    pointsAppendPair(&a.data, &a.count, p, q);
    EXPECT_EQ(pointsAppendPair(&a.data, &a.count, p, q), 1);
    EXPECT_EQ(a.count, 2);
    // Points are compared in order, so the same rung turned round counts as new and is stored.
    EXPECT_EQ(pointsAppendPair(&a.data, &a.count, q, p), 1);
    expectPoints(a.points(), {p, q, q, p});
}

// Rung lists: a previous rung (0,0)-(0,10) (or the two given) and the outcome of one more rung.
TEST(PointArray, AppendRungMergesNearParallelNeighbours)
{
    // The turned rung keeps the length 10 and starts only 1 away, ending near (4.42, 9.40), so its
    // direction alone keeps it from being merged.
    const float deg20 = 20.0f * 3.14159265f / 180;
    // Of two merged rungs the longer one stays: 12 against 10 replaces, 8 against 10 is dropped.
    // The opening rung of the list is the exception and stays even against 12.
    struct Case {
        const char* name;
        std::vector<PointF> rungs;
        PointF a, b;
        std::vector<PointF> want;
    } cases[] = {
        {"longer and 1.0 away replaces a later rung",
         {{-20, 0}, {-20, 10}, {0, 0}, {0, 10}},
         {1, 0},
         {1, 12},
         {{-20, 0}, {-20, 10}, {1, 0}, {1, 12}}},
        {"longer does not replace the first rung", {{0, 0}, {0, 10}}, {1, 0}, {1, 12}, {{0, 0}, {0, 10}}},
        {"shorter is dropped",
         {{-20, 0}, {-20, 10}, {0, 0}, {0, 10}},
         {1, 0},
         {1, 8},
         {{-20, 0}, {-20, 10}, {0, 0}, {0, 10}}},
        {"turned by 20 degrees is appended",
         {{0, 0}, {0, 10}},
         {1, 0},
         {1 + 10 * std::sin(deg20), 10 * std::cos(deg20)},
         {{0, 0}, {0, 10}, {1, 0}, {1 + 10 * std::sin(deg20), 10 * std::cos(deg20)}}},
        {"parallel and 2.0 away is appended",
         {{0, 0}, {0, 10}},
         {2, 0},
         {2, 10},
         {{0, 0}, {0, 10}, {2, 0}, {2, 10}}},
        {"degenerate new rung is skipped", {{0, 0}, {0, 10}}, {5, 5}, {5, 5}, {{0, 0}, {0, 10}}},
        {"first rung is appended even when degenerate", {}, {0, 0}, {0, 0}, {{0, 0}, {0, 0}}},
        // A degenerate previous rung (two rails meeting at a tip) has nothing to merge with.
        {"after a degenerate rung a proper one follows",
         {{0, 0}, {0, 0}},
         {10, 0},
         {10, 5},
         {{0, 0}, {0, 0}, {10, 0}, {10, 5}}},
    };
    for (const Case& c : cases) {
        Array a;
        for (PointF p : c.rungs)
            pointsAppend(&a.data, &a.count, p.x, p.y);
        EXPECT_EQ(pointsAppendRung(&a.data, &a.count, c.a.x, c.a.y, c.b.x, c.b.y, 1), 1) << c.name;
        // expectPoints reports only point numbers, so the trace adds the name of the case.
        SCOPED_TRACE(c.name);
        expectPoints(a.points(), c.want);
    }
}

TEST(PointArray, AppendRungOrderZeroStoresRailBFirst)
{
    Array a;
    pointsAppendRung(&a.data, &a.count, 0, 0, 0, 10, 0);
    pointsAppendRung(&a.data, &a.count, 20, 0, 20, 10, 0);
    expectPoints(a.points(), {{0, 10}, {0, 0}, {20, 10}, {20, 0}});
    // Read in the same order, a near-coincident longer rung replaces the second one.
    pointsAppendRung(&a.data, &a.count, 21, 0, 21, 12, 0);
    // The new rung is 1 away and 12 long against 10, so it overwrites two points in place and the
    // count stays 4.
    expectPoints(a.points(), {{0, 10}, {0, 0}, {21, 12}, {21, 0}});
}

TEST(PointArray, ResampleCutsLongStepsEvenly)
{
    const std::vector<PointF> line{{0, 0}, {100, 0}};
    const std::vector<PointF> fifths{{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}};
    // With a minimum of 5, the point at 3 is too close to 0 and goes, while 10 stays. In the last
    // case the far point is left out and 10 is joined straight to 0.
    struct Case {
        std::vector<PointF> input;
        float stitch, minimum;
        std::vector<PointF> want;
    } cases[] = {
        {line, 30, 0, fifths},                                  // 100 - 3 x 30 > 0.01: four pieces
        {line, 25, 0, fifths},                                  // 100 - 4 x 25 = 0: four pieces
        {{{0, 0}, {10, 0}, {13, 0}}, 20, 5, {{0, 0}, {10, 0}}}, // the last point within the minimum goes
        {{{0, 0}, {3, 0}, {10, 0}}, 20, 5, {{0, 0}, {10, 0}}},
        {{{0, 0}, {400000, 0}, {10, 0}}, 20, 0, {{0, 0}, {10, 0}}}, // a jump beyond 32.767 m is ignored
    };
    for (const Case& c : cases) {
        // Starting at -1 reveals a call that leaves the count unwritten.
        int32_t n = -1;
        PointF* out = pointsResample(c.input.data(), (int32_t)c.input.size(), c.stitch, c.minimum, &n);
        ASSERT_NE(out, nullptr);
        expectPoints(std::vector<PointF>(out, out + n), c.want);
        free(out);
    }
    int32_t n = -1;
    EXPECT_EQ(pointsResample(line.data(), 2, 0.005f, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
    // NaN compares false with everything, so a plain "smaller than the least length" test would
    // let it through.
    EXPECT_EQ(pointsResample(line.data(), 2, NAN, 0, &n), nullptr);
    EXPECT_EQ(pointsResample(line.data(), 0, 10, 0, &n), nullptr);
    // More points than a design can hold: refused at once, not cut one by one.
    const std::vector<PointF> far{{0, 0}, {300000, 0}};
    // 300000 / 0.01 would be 30 million pieces.
    EXPECT_EQ(pointsResample(far.data(), 2, 0.01f, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
    // The NaN point is left out and its neighbours are joined; 10 is below the stitch of 20, so
    // nothing is cut between them.
    const std::vector<PointF> bad{{0, 0}, {NAN, 0}, {10, 0}};
    PointF* out = pointsResample(bad.data(), 3, 20, 0, &n);
    ASSERT_NE(out, nullptr);
    expectPoints(std::vector<PointF>(out, out + n), {{0, 0}, {10, 0}});
    free(out);
}

TEST(PointArray, DropRepeatedRungsKeepsWholeDistinctRungs)
{
    // The second rung differs from the first by only 0.005 at one end and counts as a repeat. The
    // seventh point has no partner and is dropped, leaving two rungs.
    const std::vector<PointF> rungs{{0, 0}, {0, 10}, {0.005f, 0}, {0, 10}, {5, 0}, {5, 10}, {9, 9}};
    int32_t n = -1;
    PointF* out = pointsDropRepeatedRungs(rungs.data(), (int32_t)rungs.size(), &n);
    ASSERT_NE(out, nullptr);
    expectPoints(std::vector<PointF>(out, out + n), {{0, 0}, {0, 10}, {5, 0}, {5, 10}});
    free(out);

    out = pointsDropRepeatedRungs(rungs.data(), 5, &n); // five points: the fifth is dropped
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(n, 2);
    free(out);

    // A single point makes no whole rung, so there is no result to free.
    EXPECT_EQ(pointsDropRepeatedRungs(rungs.data(), 1, &n), nullptr);
    EXPECT_EQ(n, 0);
}

// The result is a growable array: rungs appended to it stay inside its block.
TEST(PointArray, DropRepeatedRungsResultTakesFurtherRungs)
{
    const std::vector<PointF> rungs{{0, 0}, {0, 10}, {5, 0}, {5, 10}, {10, 0}, {10, 10}};
    Array a;
    a.data = pointsDropRepeatedRungs(rungs.data(), 6, &a.count);
    ASSERT_EQ(a.count, 6);
    // The append is told the count but no capacity, so the returned block must already have the
    // room that an append expects behind six points.
    EXPECT_EQ(pointsAppendPair(&a.data, &a.count, PointF{15, 0}, PointF{15, 10}), 1);
    EXPECT_EQ(pointsAppendPair(&a.data, &a.count, PointF{20, 0}, PointF{20, 10}), 1);
    ASSERT_EQ(a.count, 10);
    EXPECT_EQ(a.data[9].x, 20);
}

TEST(PathPointArray, AppendKeepsAllTenBytesAcrossBlocks)
{
    PathPoint* data = nullptr;
    int32_t count = 5; // stale
    // Kind repeats after 64 points and flags after 7, so a shifted or swapped byte shows: point
    // 100 carries 36 and 2.
    for (int i = 0; i < 130; ++i)
        ASSERT_EQ(pathPointsAppend(&data, &count, pt((float)i, 1, (uint8_t)(i & 63), (uint8_t)(i % 7))), 1);
    ASSERT_EQ(count, 130);
    for (int i = 0; i < 130; ++i) {
        const PathPoint p = data[i];
        EXPECT_EQ(p.x, (float)i);
        EXPECT_EQ(p.kind, i & 63);
        EXPECT_EQ(p.flags, i % 7);
    }
    EXPECT_EQ(pathPointsAppend(&data, nullptr, pt(0, 0)), 0);
    free(data);
}

TEST(PathPointArray, NoBacktrackFoldsBackSteps)
{
    // B2 is within 0.01 of B but has another kind and flag, which shows that the fold compares
    // positions only.
    const PathPoint A = pt(0, 0), B = pt(10, 0, 3, 1), B2 = pt(10.005f, 0, 9, 9);
    struct Case {
        std::vector<PathPoint> adds;
        int32_t count;
    } cases[] = {
        {{A, B, A, B2}, 2}, {{A, B, A, B, A}, 3}, {{A, B, A}, 3}, {{A, B, B}, 3}, // a repeat is stored
    };
    // In the second case A, B, A plus B folds to A, B, and the last A is then stored again, giving
    // 3.
    for (const Case& c : cases) {
        PathPoint* data = nullptr;
        int32_t count = 0;
        for (const PathPoint& p : c.adds)
            ASSERT_EQ(pathPointsAppendNoBacktrack(&data, &count, p), 1);
        EXPECT_EQ(count, c.count);
        free(data);
    }
    // The folded Y keeps its own kind and flag.
    PathPoint* data = nullptr;
    int32_t count = 0;
    for (const PathPoint& p : {A, B, A, B2})
        pathPointsAppendNoBacktrack(&data, &count, p);
    // The fold removes the last A and discards B2, so the B stored first remains with 3 and 1, not
    // 9 and 9.
    EXPECT_EQ(data[1].kind, 3);
    EXPECT_EQ(data[1].flags, 1);
    free(data);
    // A null data pointer skips the test whatever the count says.
    data = nullptr;
    count = 40;
    // Looking back from a count of 40 would read through the null pointer; instead the array
    // starts afresh with one point.
    ASSERT_EQ(pathPointsAppendNoBacktrack(&data, &count, A), 1);
    EXPECT_EQ(count, 1);
    free(data);
}

} // namespace
