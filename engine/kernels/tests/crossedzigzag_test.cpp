/*
 * Checks a zigzag that runs up a column of rungs and comes back crossing its own diagonals. The
 * tests list rungs as points alternating between rail A and rail B, and a helper returns the run
 * with its forward and total counts. Runs are then compared as text naming the rung ends, or by
 * distance.
 */
#include "engine/kernels/crossedzigzag.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct ZigzagRun {
    Points points;
    int32_t forward = -1, total = -1;
};

ZigzagRun zigzag(const Points& rungs, float spacing)
{
    ZigzagRun r;
    PointF* p = stitchCrossedZigzagRun(rungs.empty() ? nullptr : rungs.data(), (int32_t)rungs.size(), spacing,
                                       &r.forward, &r.total);
    r.points = takePoints(p, r.total);
    return r;
}

// The run as rung ends: "A4" is the rail-A end of rung 4.
std::string names(const Points& run, const Points& rungs)
{
    std::string s;
    for (PointF p : run) {
        std::string name = "?";
        // Rails alternate in the list, so index 8 is A4 and index 9 is B4. A point on no rung end
        // stays "?" and fails the comparison.
        for (size_t i = 0; i < rungs.size(); ++i)
            if (dist(p, rungs[i]) < 1e-3) {
                name = (i % 2 ? "B" : "A") + std::to_string(i / 2);
                break;
            }
        s += (s.empty() ? "" : " ") + name;
    }
    return s;
}

TEST(CrossedZigzag, StraightColumnCrossesAtTheSpacingThenAtHalfOfIt)
{
    Points rungs;
    for (int k = 0; k <= 10; ++k) {
        rungs.push_back({(float)k, 0});
        rungs.push_back({(float)k, 5});
    }
    const ZigzagRun r = zigzag(rungs, 4.0f);
    EXPECT_EQ(r.forward, 5);
    EXPECT_EQ(r.total, 10);
    // The way back meets rungs 7, 4 and 0 at the ends the way up left free, B7 against A7 and A4
    // against B4, which makes the diagonals cross.
    EXPECT_EQ(names(r.points, rungs), "A0 B4 A7 B10 A10 A10 B7 A4 B0 A0");
}

TEST(CrossedZigzag, DiagonalsEndWhereTheyWouldLeaveACurvedColumn)
{
    Points rungs;
    for (int k = 0; k <= 18; ++k) {
        const double t = 10.0 * k * M_PI / 180;
        rungs.push_back({(float)(20 * std::cos(t)), (float)(20 * std::sin(t))});
        rungs.push_back({(float)(25 * std::cos(t)), (float)(25 * std::sin(t))});
    }
    // Both spacings exceed a four-rung span, so the curve sets the limit. The chord A0 to B4
    // passes about 19.97 from the center, just outside rail A's straight piece there (about
    // 19.94); A0 to B5 would cut in to about 19.59.
    for (float spacing : {40.0f, 1000.0f}) {
        const ZigzagRun r = zigzag(rungs, spacing);
        EXPECT_EQ(r.forward, 7) << spacing;
        EXPECT_EQ(r.total, 14) << spacing;
        EXPECT_EQ(names(Points(r.points.begin(), r.points.begin() + 7), rungs), "A0 B4 A8 B12 A16 B18 A18")
            << spacing;
    }
}

TEST(CrossedZigzag, OddListsAndBadInput)
{
    const ZigzagRun one = zigzag({{3, 4}}, 4.0f);
    EXPECT_EQ(one.forward, 1);
    EXPECT_EQ(one.total, 1);
    EXPECT_TRUE(zigzag({{0, 0}, {0, 5}}, 0.01f).points.empty());
    EXPECT_FALSE(zigzag({{0, 0}, {0, 5}}, 0.011f).points.empty());
    EXPECT_TRUE(zigzag({}, 4.0f).points.empty());

    // Three rungs and a lone point: the spans end when the input runs out, and the forward zigzag
    // ends with the last full rung's rail-B end.
    Points rungs{{0, 0}, {0, 5}, {1, 0}, {1, 5}, {2, 0}, {2, 5}, {2, 0}};
    const ZigzagRun r = zigzag(rungs, 100.0f);
    // Stops the test before forward - 1 could index outside the run.
    ASSERT_GE(r.forward, 2);
    EXPECT_LT(dist(r.points[r.forward - 1], {2, 5}), 1e-4);
    EXPECT_LT(dist(r.points.back(), {0, 0}), 1e-4);
}

} // namespace
