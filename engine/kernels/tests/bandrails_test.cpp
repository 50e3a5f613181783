#include "engine/kernels/bandrails.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The band of one call and its two rails.
struct Band {
    Points rungs, a, b;
    bool made = false;
};

Band fill(float sx, float sy, int32_t closedA, const Points& a, int32_t closedB, const Points& b,
          Points& rungs, int32_t closedBand)
{
    PointF *ra = nullptr, *rb = nullptr;
    int32_t na = -1, nb = -1, n = -1;
    PointF* out = stitchFillBetweenRails(sx, sy, closedA, a.data(), (int32_t)a.size(), closedB, b.data(),
                                         (int32_t)b.size(), rungs.data(), (int32_t)rungs.size(), closedBand,
                                         &ra, &na, &rb, &nb, 1, &n);
    Band r;
    r.made = out != nullptr;
    r.rungs = takePoints(out, n);
    r.a = takePoints(ra, na);
    r.b = takePoints(rb, nb);
    if (!r.made) {
        EXPECT_TRUE(n == 0 && na == 0 && nb == 0 && !ra && !rb);
    }
    return r;
}

const Points kA = linePoints(0, 0, 100, 0, 4);
const Points kB = linePoints(0, 10, 100, 10, 4);

TEST(SnapRowsToRails, EndsMoveToWhereTheRungCrossesElseToTheNearestPoint)
{
    Points rungs{{50, -2}, {50, 12}, {30, 2}, {30, 8}};
    EXPECT_EQ(stitchSnapRowsToRails(0, kA.data(), 5, 0, kB.data(), 5, rungs.data(), 4), 1);
    EXPECT_LT(dist(rungs[0], {50, 0}), 1e-4);
    EXPECT_LT(dist(rungs[1], {50, 10}), 1e-4);
    EXPECT_LT(dist(rungs[2], {30, 0}), 1e-4);
    EXPECT_LT(dist(rungs[3], {30, 10}), 1e-4);
    // A rung reaching off the rail diagonally is cut where it crosses, not at its foot.
    Points slanted{{40, -2}, {50, 8}};
    stitchSnapRowsToRails(0, kA.data(), 5, 0, kB.data(), 5, slanted.data(), 2);
    EXPECT_LT(dist(slanted[0], {42, 0}), 1e-3);
    EXPECT_LT(dist(slanted[1], {50, 10}), 1e-3);
    Points one{{1, 1}};
    EXPECT_EQ(stitchSnapRowsToRails(0, kA.data(), 5, 0, kB.data(), 5, one.data(), 1), 0);
    EXPECT_EQ(stitchSnapRowsToRails(0, nullptr, 0, 0, kB.data(), 5, rungs.data(), 4), 0);
}

TEST(FillBetweenRails, RefusesTooFewRungsOrAnEmptyRail)
{
    Points two{{10, 0}, {10, 10}};
    EXPECT_FALSE(fill(0, 0, 0, kA, 0, kB, two, 0).made);
    Points rungs{{10, 0}, {10, 10}, {90, 0}, {90, 10}};
    EXPECT_FALSE(fill(0, 0, 0, Points{}, 0, kB, rungs, 0).made);
    // Two closed rails with only two guide rungs cannot be an open band.
    const Points ra = ringPoints(0, 0, 100, 36), rb = ringPoints(0, 0, 60, 36);
    Points ringRungs{ra[0], rb[0], ra[9], rb[9]};
    EXPECT_FALSE(fill(0, 0, 1, ra, 1, rb, ringRungs, 0).made);
}

TEST(FillBetweenRails, AnOpenBandIsCutBetweenItsOuterRungs)
{
    Points rungs{{60, 0}, {60, 10}, {20, 0}, {20, 10}, {40, 0}, {40, 10}};
    const Band band = fill(0, 0, 0, kA, 0, kB, rungs, 0);
    ASSERT_TRUE(band.made);
    ASSERT_EQ(band.rungs.size(), 6u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(band.rungs[2 * k].x, 20.0f * (k + 1), 1e-4) << k;
    ASSERT_GE(band.a.size(), 2u);
    EXPECT_NEAR(band.a.front().x, 20, 1e-4);
    EXPECT_NEAR(band.a.back().x, 60, 1e-4);
    EXPECT_NEAR(band.b.front().x, 20, 1e-4);
    EXPECT_NEAR(band.b.back().x, 60, 1e-4);

    // Two crossing rungs: the order follows rail B, and their A ends are exchanged to cut rail A.
    Points crossing{{20, 0}, {80, 10}, {80, 0}, {20, 10}};
    const Band crossed = fill(0, 0, 0, kA, 0, kB, crossing, 0);
    ASSERT_TRUE(crossed.made);
    ASSERT_EQ(crossed.rungs.size(), 4u);
    EXPECT_LT(dist(crossed.rungs[0], {20, 0}), 1e-4);
    EXPECT_LT(dist(crossed.rungs[1], {20, 10}), 1e-4);
    EXPECT_LT(dist(crossed.rungs[2], {80, 0}), 1e-4);
    EXPECT_LT(dist(crossed.rungs[3], {80, 10}), 1e-4);
    EXPECT_NEAR(crossed.a.front().x, 20, 1e-4);
    EXPECT_NEAR(crossed.a.back().x, 80, 1e-4);
}

TEST(FillBetweenRails, TwoRingsOpenedAlongTheirGuideRungs)
{
    // Three guide rungs on two concentric rings, listed with the rings' direction or against it: the
    // re-opened rails run from the first rung to the last by way of the middle one.
    const Points ra = ringPoints(0, 0, 100, 36), rb = ringPoints(0, 0, 60, 36);
    for (int middle : {9, 27}) {
        Points rungs{ra[0], rb[0], ra[(size_t)middle], rb[(size_t)middle], ra[18], rb[18]};
        const Band band = fill(0, 0, 1, ra, 1, rb, rungs, 0);
        ASSERT_TRUE(band.made) << middle;
        ASSERT_GE(band.a.size(), 2u);
        EXPECT_LT(dist(band.a.front(), ra[0]), 0.01) << middle;
        EXPECT_LT(dist(band.a.back(), ra[18]), 0.01) << middle;
        EXPECT_LT(toPolyline(band.a, ra[(size_t)middle]), 0.01) << middle;
        EXPECT_GT(toPolyline(band.a, ra[(size_t)(36 - middle)]), 10) << middle;
        ASSERT_EQ(band.rungs.size(), 6u) << middle;
        EXPECT_LT(dist(band.rungs[2], ra[(size_t)middle]), 0.01) << middle;
    }
}

TEST(FillBetweenRails, ARingStartsAtTheStartPointAndCloses)
{
    const Points ra = ringPoints(0, 0, 100, 36), rb = ringPoints(0, 0, 60, 36);
    Points rungs{ra[0], rb[0], ra[9], rb[9], ra[18], rb[18], ra[27], rb[27]};
    const Band band = fill(-5, 110, 1, ra, 1, rb, rungs, 1);
    ASSERT_TRUE(band.made);
    // A start rung near (0, 100), then the guide rungs, then the first rung again.
    ASSERT_GE(band.rungs.size(), 12u);
    const size_t n = band.rungs.size();
    EXPECT_LT(dist(band.rungs[n - 2], band.rungs[0]), 0.01);
    EXPECT_LT(dist(band.rungs[n - 1], band.rungs[1]), 0.01);
    // The start rung: rail A's point nearest the start, about 10 away.
    EXPECT_LT(toPolyline(ra, band.rungs[0]), 0.01);
    EXPECT_LT(dist(band.rungs[0], {-5, 110}), 10.5);
    EXPECT_LT(dist(band.a.front(), band.rungs[0]), 0.01);
    EXPECT_LT(dist(band.b.front(), band.rungs[1]), 0.01);

    // A single guide rung given twice becomes the rung at the start point, in the caller's array too,
    // and the band gets the rung halfway round and the first rung again: three rungs.
    Points single{ra[0], rb[0], ra[0], rb[0]};
    const Band one = fill(0, -110, 1, ra, 1, rb, single, 1);
    ASSERT_TRUE(one.made);
    ASSERT_EQ(one.rungs.size(), 6u);
    EXPECT_LT(dist(single[0], {0, -100}), 0.5);
    EXPECT_LT(dist(single[1], {0, -60}), 0.5);
    EXPECT_LT(dist(single[2], single[0]), 1e-4);
    EXPECT_LT(dist(one.rungs[0], single[0]), 0.01);
    EXPECT_LT(dist(one.rungs[2], {0, 100}), 0.5);
    EXPECT_LT(dist(one.rungs[3], {0, 60}), 0.5);
    EXPECT_LT(dist(one.rungs[4], one.rungs[0]), 0.01);
}

TEST(FillBetweenRails, TheRailsAreLeftAsTheyCame)
{
    Points a = linePoints(1000.1f, 2000.3f, 1100.7f, 2000.3f, 4),
           b = linePoints(1000.1f, 2010.9f, 1100.7f, 2010.9f, 4);
    const Points a0 = a, b0 = b;
    Points rungs{{1020.3f, 2000.3f}, {1020.3f, 2010.9f}, {1080.1f, 2000.3f}, {1080.1f, 2010.9f}};
    EXPECT_TRUE(fill(1000.1f, 2000.3f, 0, a, 0, b, rungs, 0).made);
    EXPECT_EQ(std::memcmp(a.data(), a0.data(), a.size() * sizeof(PointF)), 0);
    EXPECT_EQ(std::memcmp(b.data(), b0.data(), b.size() * sizeof(PointF)), 0);
}

TEST(OrderRungs, SortedByArcLengthWithTheEndRules)
{
    Points rungs{{60, 0}, {60, 10}, {20, 0}, {20, 10}, {20, 0}, {20, 10}, {150, 0}, {150, 10}};
    // The rung off the rail is dropped and the repeated one kept once.
    const Points sorted =
        takeResult([&](int32_t* n) { return stitchSortRungsAlongRail(kA.data(), 5, rungs.data(), 8, 1, n); });
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].x, 20);
    EXPECT_EQ(sorted[2].x, 60);
    // On a closed rail a rung at its start that belongs to the ring's end sorts last.
    const Points ra = ringPoints(0, 0, 100, 36), rb = ringPoints(0, 0, 60, 36);
    Points ring{ra[0], rb[35], ra[9], rb[9], ra[18], rb[18]};
    const Points ordered = takeResult([&](int32_t* n) {
        return stitchOrderRungsAlongRail(ra.data(), 37, rb.data(), 37, ring.data(), 6, 1, n);
    });
    ASSERT_EQ(ordered.size(), 6u);
    EXPECT_LT(dist(ordered[0], ra[9]), 0.01);
    EXPECT_LT(dist(ordered[4], ra[0]), 0.01);
}

} // namespace
