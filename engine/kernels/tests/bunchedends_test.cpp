/*
 * Checks how rung lists with crowded rail ends are evened out, by spreading the ends in place or
 * by rebuilding clusters as a fan or along a chord. Evenly spaced rungs must come back unchanged,
 * while the rungs of a sharply turning column must change without changing in number. The
 * rebuilding calls return new lists, so one input can serve several calls; the spreading works on
 * a copy.
 */
#include "engine/kernels/bunchedends.h"

#include "engine/kernels/spokerungs.h"
#include "engine/kernels/tests/radial_fixture.h"
#include "engine/kernels/tests/rung_fixture.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

namespace
{

// The rungs of the sharply turning column at spacing 4: the inner rail's ends crowd at the corner.
Points turnRungs()
{
    TurnColumn turn;
    int32_t closed = 0;
    return takeResult([&](int32_t* n) {
        return radialRungsFromSpokes(turn.a.data(), 3, turn.b.data(), 3, turn.spokes.data(),
                                     (int32_t)turn.spokes.size(), 4, 0, 1, &closed, n);
    });
}

// The smallest gap between consecutive ends of one rail.
double smallestGap(const Points& rungs, size_t parity)
{
    // Stays 1e9 when the rail has fewer than two ends. Parity 0 measures rail A and 1 rail B,
    // since entries two apart lie on the same rail.
    double gap = 1e9;
    for (size_t i = parity + 2; i < rungs.size(); i += 2)
        gap = std::min(gap, dist(rungs[i], rungs[i - 2]));
    return gap;
}

bool same(const Points& a, const Points& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (dist(a[i], b[i]) > 1e-5)
            return false;
    return true;
}

TEST(BunchedEnds, ListsWithoutCrowdedEndsStayAsTheyAre)
{
    const Points rungs = straightRungs({0, 4, 8, 12, 16, 20, 24, 28});
    Points spread = rungs;
    // The positions are 4 apart against a spacing argument of 8, so ends at half the spacing must
    // not yet count as crowded.
    radialSpreadBunched((int32_t)spread.size(), spread.data(), 8);
    EXPECT_TRUE(same(spread, rungs));
    const int32_t n = (int32_t)rungs.size();
    EXPECT_TRUE(
        same(takeResult([&](int32_t* c) { return radialFanBunched(0, n, rungs.data(), n - 1, 8, 4, 4, c); }),
             rungs));
    EXPECT_TRUE(
        same(takeResult([&](int32_t* c) { return radialChordBunched(0, n, rungs.data(), 8, c); }), rungs));
    int32_t c = -1;
    EXPECT_EQ(radialFanBunched(0, 0, rungs.data(), 0, 8, 0, 0, &c), nullptr);
    EXPECT_EQ(c, 0);
}

TEST(BunchedEnds, CrowdedEndsAreSpreadOut)
{
    const Points rungs = turnRungs();
    ASSERT_GT(rungs.size(), 40u);
    // The inner rail (B, the odd entries) crowds at the corner.
    EXPECT_LT(smallestGap(rungs, 1), 0.45 * 4);
    // A fixed seed puts the shared random generator in a known state, so the result does not
    // depend on which tests ran before.
    random15Seed(2);
    Points spread = rungs;
    radialSpreadBunched((int32_t)spread.size(), spread.data(), 4);
    EXPECT_GT(smallestGap(spread, 1), smallestGap(rungs, 1));
    const int32_t n = (int32_t)rungs.size();
    // Mode 0 rebuilds as a fan, mode 1 along a chord. Both start from the original rungs, not from
    // the spread copy.
    for (int32_t mode = 0; mode < 2; ++mode) {
        const Points rebuilt = takeResult([&](int32_t* c) {
            return mode ? radialChordBunched(0, n, rungs.data(), 4, c)
                        : radialFanBunched(0, n, rungs.data(), n - 1, 4, 2, 2, c);
        });
        ASSERT_EQ(rebuilt.size(), rungs.size()) << mode;
        EXPECT_FALSE(same(rebuilt, rungs)) << mode;
    }
}

TEST(BunchedEnds, SmallClustersAreNotRebuiltAndExtensionsAreClamped)
{
    // A cluster of 7 entries (4 ends on the rail) is left to the spreading.
    Points seven = straightRungs({0, 0.5f, 1, 1.5f});
    // Dropping the last entry of four rungs leaves 4 ends on rail A and 3 on rail B.
    seven.pop_back();
    const Points before = seven;
    EXPECT_EQ(radialFanToHub(7, seven.data(), 5, 5, 3, 0, 7), 0);
    EXPECT_EQ(radialFanToChord(7, seven.data(), 0, 7), 0);
    EXPECT_TRUE(same(seven, before));

    // Extensions above 120 act as 120, negative ones as 0.
    const Points rungs = turnRungs();
    const int32_t n = (int32_t)rungs.size();
    auto fan = [&](float extA, float extB) {
        return takeResult(
            [&](int32_t* c) { return radialFanBunched(0, n, rungs.data(), 5, 4, extA, extB, c); });
    };
    EXPECT_TRUE(same(fan(500, 700), fan(120, 120)));
    EXPECT_TRUE(same(fan(-5, -1), fan(0, 0)));
}

TEST(BunchedEnds, TheMidProjectionLiesBetweenTheTwoLines)
{
    // The feet of (3, 4) on the lines y = 0 and y = 10 are (3, 0) and (3, 10); their midpoint is
    // (3, 5), whatever the height of the point.
    const PointF m = geomMidProjection({0, 0}, {10, 0}, {0, 10}, {10, 10}, {3, 4});
    EXPECT_LT(dist(m, {3, 5}), 1e-5);
}

} // namespace
