#include "engine/kernels/turnspans.h"

#include "engine/geometry/railband.h"
#include "engine/kernels/spokerungs.h"
#include "engine/kernels/tests/radial_fixture.h"
#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

namespace
{

Points turnRungs(float spacing)
{
    TurnColumn turn;
    int32_t closed = 0;
    return takeResult([&](int32_t* n) {
        return radialRungsFromSpokes(turn.a.data(), 3, turn.b.data(), 3, turn.spokes.data(),
                                     (int32_t)turn.spokes.size(), spacing, 0, 1, &closed, n);
    });
}

SpanRecord span(int32_t first, int32_t crossBefore, int32_t last, int32_t crossAfter)
{
    SpanRecord s{};
    s.hub = (first + last) / 2;
    s.first = first;
    s.last = last;
    s.crossBefore = crossBefore;
    s.crossAfter = crossAfter;
    s.exitIndex = -1;
    return s;
}

TEST(TurnSpans, AColumnWithoutCrowdedEndsIsCopied)
{
    Points rungs = straightRungs({0, 4, 8, 12, 16, 20, 24, 28});
    const Points before = rungs;
    int32_t moved = -1;
    PointF exit{-1, -1};
    const Points out = takeResult([&](int32_t* n) {
        return radialTurnSpans(0, (int32_t)rungs.size(), rungs.data(), 10, nullptr, 0, 8, 3, &exit, &moved,
                               n);
    });
    ASSERT_EQ(out.size(), before.size());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_LT(dist(out[i], before[i]), 1e-6) << i;
    EXPECT_EQ(moved, 0);
    int32_t count = 0;
    EXPECT_EQ(radialFindSpans(0, (int32_t)rungs.size(), rungs.data(), 8, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(TurnSpans, TheCornerOfATurningColumnIsRebuiltInsideTheBand)
{
    TurnColumn turn;
    for (float spacing : {4.0f, 8.0f}) {
        Points rungs = turnRungs(spacing);
        int32_t nSpans = 0;
        SpanRecord* spans = radialFindSpans(0, (int32_t)rungs.size(), rungs.data(), spacing, &nSpans);
        ASSERT_EQ(nSpans, 1) << spacing;
        // The hub lies in the middle part of its cluster, the crossings on both sides of it.
        const SpanRecord s = spans[0];
        free(spans);
        EXPECT_TRUE(s.first <= s.hub && s.hub <= s.last) << spacing;
        EXPECT_LT(s.crossBefore, s.hub);
        EXPECT_GT(s.crossAfter, s.hub + 1);
        EXPECT_EQ((s.crossBefore - s.hub) & 1, 1);
        for (float travel : {30.0f, 2.0f}) {
            Points work = rungs;
            const Points out = takeResult([&](int32_t* n) {
                return radialTurnSpans(0, (int32_t)work.size(), work.data(), travel, nullptr, 0, spacing,
                                       (int32_t)work.size() - 1, nullptr, nullptr, n);
            });
            ASSERT_GT(out.size(), 20u) << spacing;
            EXPECT_NE(out.size(), rungs.size()) << spacing << " " << travel;
            for (PointF q : out)
                EXPECT_TRUE(geomPointInRailBand(turn.a.data(), 3, turn.b.data(), 3, q.x, q.y) ||
                            geomNearestOnRailBand(turn.a.data(), 3, turn.b.data(), 3, q, nullptr) < 0.05)
                    << q.x << " " << q.y << " spacing " << spacing;
        }
    }
}

TEST(TurnSpans, AnExitInsideARebuiltTurnMovesToItsNearerCrossing)
{
    Points rungs = turnRungs(8);
    int32_t nSpans = 0;
    SpanRecord* spans = radialFindSpans(0, (int32_t)rungs.size(), rungs.data(), 8, &nSpans);
    ASSERT_EQ(nSpans, 1);
    const SpanRecord s = spans[0];
    const int32_t exitIndex = s.crossBefore + 2;
    PointF exit{-1, -1};
    int32_t moved = 0;
    const Points out = takeResult([&](int32_t* n) {
        return radialRebuildSpans(1, (int32_t)rungs.size(), rungs.data(), 8, 30, nullptr, 0, spans, nSpans,
                                  exitIndex, &exit, &moved, n);
    });
    free(spans);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(moved, 1);
    const PointF c1{s.crossBeforeX, s.crossBeforeY}, c2{s.crossAfterX, s.crossAfterY};
    EXPECT_TRUE(dist(exit, c1) < 1e-3 || dist(exit, c2) < 1e-3) << exit.x << " " << exit.y;
    // The nearer of the two to where the exit was.
    const PointF x = rungs[(size_t)exitIndex];
    EXPECT_LE(dist(exit, x), std::min(dist(c1, x), dist(c2, x)) + 1e-3);
}

TEST(TurnSpans, ARingRestartsAfterTheLastSpan)
{
    // The seam goes half the gap from the last span's end round to the first span's start back from
    // that start: not necessarily the longest stretch between turns.
    const SpanRecord two[] = {span(10, 12, 20, 22), span(50, 48, 60, 62)};
    EXPECT_EQ(radialSpanSeam(two, 2, 100), 86);
    const SpanRecord apart[] = {span(10, 12, 20, 20), span(80, 78, 90, 90)};
    EXPECT_EQ(radialSpanSeam(apart, 2, 100), 0);
    EXPECT_EQ(radialSpanSeam(nullptr, 0, 100), 50);
}

// Eleven rungs whose rail-A ends crowd 0.5 apart and whose rail-B ends fan round them, 0.4 rad from
// one rung to the next about rung `centre`; rung `hub` is the longest.
Points fan(int hub, int centre)
{
    Points rungs;
    for (int k = 0; k < 11; ++k) {
        const float length = k == hub ? 60.0f : 40.0f;
        const float angle = (float)((k - centre) * 0.4);
        rungs.push_back({0.5f * k, 0});
        rungs.push_back({0.5f * k + length * std::sin(angle), length * std::cos(angle)});
    }
    return rungs;
}

TEST(TurnSpans, AHubAtTheEdgeOfItsClusterMakesNoSpan)
{
    // The longest rung first in the core (share 0): no span; in the middle: a span, crossed on both
    // sides where the fan passes the perpendicular.
    for (int hubRung : {1, 5}) {
        const Points rungs = fan(hubRung, 5);
        std::vector<PointF> work(rungs.size());
        SpanRecord out{};
        const int32_t found =
            radialSpanMake((int32_t)rungs.size(), rungs.data(), 0, 20, 8, work.data(), &out);
        EXPECT_EQ(found, hubRung == 5 ? 1 : 0) << hubRung;
        if (found) {
            EXPECT_EQ(out.hub, 10);
            EXPECT_EQ(out.crossBefore, 3);
            EXPECT_EQ(out.crossAfter, 19);
        }
    }
    // A cluster of 17 entries about rung 4: the crossing after the hub is entry 17. It must lie inside
    // the list, as the one before the hub must: with the list cut just after it, there is no span.
    const Points rungs = fan(4, 4);
    std::vector<PointF> work(rungs.size());
    SpanRecord out{};
    ASSERT_EQ(radialSpanMake((int32_t)rungs.size(), rungs.data(), 0, 16, 8, work.data(), &out), 1);
    EXPECT_EQ(out.crossAfter, 17);
    EXPECT_EQ(radialSpanMake(19, rungs.data(), 0, 16, 8, work.data(), &out), 1);
    EXPECT_EQ(radialSpanMake(18, rungs.data(), 0, 16, 8, work.data(), &out), 0);
}

TEST(TurnSpans, SplicingAndEveningAlongARail)
{
    Points list{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}, {0, 0}, {0, 0}};
    const PointF part[] = {{9, 9}, {8, 8}, {7, 7}};
    int32_t n = 0;
    EXPECT_EQ(radialSplice(list.data(), 5, 8, 1, 2, part, 3, &n), 1);
    EXPECT_EQ(n, 6);
    const float xs[] = {0, 9, 8, 7, 3, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[(size_t)i].x, xs[i]) << i;
    EXPECT_EQ(radialSplice(list.data(), 6, 8, 1, 1, part, 3, &n), 0);
    EXPECT_EQ(radialSplice(list.data(), 6, 8, 3, 2, part, 1, &n), 0);

    // Rail ends 0, 1, 5, 6, 10 along y = 0 with partners above: the inner ones are re-placed at the
    // mean step (2.5) from the first; the last two stay.
    Points entries{{0, 0}, {0, 5}, {1, 0}, {1, 5}, {5, 0}, {5, 5}, {6, 0}, {6, 5}, {10, 0}};
    const Points rail{{0, 0}, {20, 0}};
    radialEvenAlongRail(2, rail.data(), (int32_t)entries.size(), entries.data());
    const float want[] = {0, 2.5f, 5, 7.5f, 10};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(entries[2 * (size_t)k].x, want[k], 1e-4) << k;
    EXPECT_EQ(entries[8].x, 10);
}

} // namespace
