#include "engine/kernels/rowfinish.h"

#include "engine/kernels/tests/rung_fixture.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Rungs across a straight column from x = 0 to 80 (every 8), rail A at y = 0, rail B at y = width.
Points column(float width, float step = 8, int rungs = 11)
{
    Points r;
    for (int k = 0; k < rungs; ++k) {
        r.push_back({step * k, 0});
        r.push_back({step * k, width});
    }
    return r;
}

TEST(RowsAndSpiral, RowCountsFollowTheWidestRungAndWhereTheEndsLie)
{
    // Widest step 44.7 (a return stitch) over 8: g = 6, made odd (7) when the entry and the exit lie at
    // the same end, so the last row comes back to the start; kept even at different ends.
    const Points rungs = column(44);
    for (int32_t endFlag : {0, 1}) {
        random15Seed(4);
        PointF *first = nullptr, *last = nullptr;
        int32_t nFirst = 0, nLast = 0;
        const Points body = takeResult([&](int32_t* n) {
            return radialRowsAndSpiral(0, rungs.data(), (int32_t)rungs.size(), nullptr, 0, nullptr, 0, 8, 20,
                                       endFlag, &first, &nFirst, &last, &nLast, n);
        });
        const Points firstRow = takePoints(first, nFirst), lastRow = takePoints(last, nLast);
        ASSERT_FALSE(body.empty()) << endFlag;
        ASSERT_GE(firstRow.size(), 2u);
        ASSERT_GE(lastRow.size(), 2u);
        EXPECT_NEAR(firstRow.front().y, 0, 1e-4) << endFlag;
        EXPECT_NEAR(lastRow.back().y, 44, 1e-4) << endFlag;
        EXPECT_NEAR(lastRow.back().x, endFlag ? 80 : 0, 1e-4) << endFlag;
        // The rows: the body turns at either end g times.
        int turns = 0;
        for (size_t i = 1; i < body.size(); ++i)
            turns += std::fabs(body[i].y - body[i - 1].y) > 3;
        EXPECT_EQ(turns, endFlag ? 6 : 7) << endFlag;
        for (PointF q : body)
            EXPECT_TRUE(q.y > -0.25f && q.y < 44.25f) << q.y;
    }
    int32_t n = -1;
    EXPECT_EQ(radialRowsAndSpiral(0, rungs.data(), 22, nullptr, 0, nullptr, 0, 0.01f, 20, 0, nullptr, nullptr,
                                  nullptr, nullptr, &n),
              nullptr);
    EXPECT_EQ(n, 0);
}

TEST(FinishRows, AColumnNarrowerThanHalfTheSpacing)
{
    // An open column whose g is 0 with the entry and the exit at different ends has no rows: the
    // result is the entry point followed by the exit point.
    const Points narrow = column(2, 2, 11);
    const Points out = takeResult([&](int32_t* n) {
        return radialFinishRows(0, narrow.data(), (int32_t)narrow.size(), nullptr, 0, nullptr, 0, -5, 0, 25,
                                2, 8, 30, n);
    });
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(dist(out[0], {-5, 0}), 1e-5);
    EXPECT_LT(dist(out[1], {25, 2}), 1e-5);

    // A ring as narrow: its two laps take the widest pairs their bounds allow, 0.2 beyond each rail.
    Points ring;
    const Points outer = ringPoints(0, 0, 12, 36), inner = ringPoints(0, 0, 10, 36);
    for (size_t i = 0; i < 36; ++i) {
        ring.push_back(outer[i]);
        ring.push_back(inner[i]);
    }
    ring.push_back(outer[0]);
    random15Seed(8);
    const Points spiral = takeResult([&](int32_t* n) {
        return radialFinishRows(1, ring.data(), (int32_t)ring.size(), nullptr, 0, nullptr, 0, 12, 0, -10, 0,
                                8, 5, n);
    });
    ASSERT_GT(spiral.size(), 10u);
    for (PointF q : spiral) {
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        const double r = std::hypot((double)q.x, (double)q.y);
        EXPECT_TRUE(r > 10 * std::cos(M_PI / 36) - 0.25 && r < 12.25) << r;
    }
    EXPECT_LT(dist(spiral.back(), {-10, 0}), 1e-4);
}

TEST(FinishRows, RunsFromTheEntryToTheExitAndLeavesTheCapsAlone)
{
    // A column 30 wide with caps across both ends, drawn from rail A to rail B. The exit lies nearest a
    // rail-A end, so the rows are turned round, and the caps with them, on copies.
    const Points rungs = column(30);
    Points capC{{0, 0}, {-2, 15}, {0, 30}}, capD{{80, 0}, {82, 15}, {80, 30}};
    const Points c0 = capC, d0 = capD;
    Points first;
    for (int call = 0; call < 2; ++call) {
        random15Seed(6);
        const Points out = takeResult([&](int32_t* n) {
            return radialFinishRows(0, rungs.data(), (int32_t)rungs.size(), capC.data(), 3, capD.data(), 3, 0,
                                    0, 80, 0, 8, 20, n);
        });
        ASSERT_GT(out.size(), 10u);
        EXPECT_LT(dist(out.front(), {0, 0}), 1e-4);
        EXPECT_LT(dist(out.back(), {80, 0}), 1e-4);
        // The centre walk of a row may reach its last midpoint in one stitch of up to two lengths.
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_LE(dist(out[i - 1], out[i]), 2 * 20 + 0.01) << i;
        // The rows reach out to the caps' bulges.
        float minX = 1e9f, maxX = -1e9f;
        for (PointF q : out) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
        }
        EXPECT_LT(minX, -0.5f);
        EXPECT_GT(maxX, 80.5f);
        EXPECT_EQ(std::memcmp(capC.data(), c0.data(), sizeof(PointF) * 3), 0);
        EXPECT_EQ(std::memcmp(capD.data(), d0.data(), sizeof(PointF) * 3), 0);
        if (call == 0)
            first = out;
        else
            EXPECT_EQ(std::memcmp(out.data(), first.data(), sizeof(PointF) * out.size()), 0);
    }
}

TEST(RowRun, TheEdgeRowReachesOverTheRail)
{
    // The first row of a column 10 wide with rows 2 apart: every pair from 0.2 beyond the rail to 0.4
    // inside it.
    const Points cur = linePoints(0, 0, 40, 0, 5), next = linePoints(0, 2, 40, 2, 5);
    Points scratch(12);
    random15Seed(1);
    const Points run = takeResult([&](int32_t* n) {
        return radialRowRun(0, nullptr, 6, cur.data(), 6, next.data(), scratch.data(), 10, n);
    });
    for (size_t s = 0; s < 6; ++s) {
        EXPECT_NEAR(scratch[2 * s].y, -0.2f, 1e-4) << s;
        EXPECT_NEAR(scratch[2 * s + 1].y, 0.4f, 1e-4) << s;
    }
    ASSERT_GE(run.size(), 2u);
    EXPECT_LT(dist(run.front(), cur.front()), 1e-5);
    EXPECT_LT(dist(run.back(), cur.back()), 1e-5);
    // A middle row is walked between pairs 0.3 and 0.7 of the way between its neighbours.
    const Points prev = linePoints(0, -2, 40, -2, 5);
    free(radialRowRun(6, prev.data(), 6, cur.data(), 6, next.data(), scratch.data(), 10, nullptr));
    int32_t n = 0;
    free(radialRowRun(6, prev.data(), 6, cur.data(), 6, next.data(), scratch.data(), 10, &n));
    EXPECT_NEAR(scratch[0].y, -0.8f, 1e-4);
    EXPECT_NEAR(scratch[1].y, 0.8f, 1e-4);
    EXPECT_EQ(radialRowRun(0, nullptr, 1, cur.data(), 6, next.data(), scratch.data(), 10, &n), nullptr);
    EXPECT_EQ(radialRowRun(0, nullptr, 6, cur.data(), 6, next.data(), nullptr, 10, &n), nullptr);
}

TEST(RandomRun, StepsOfHalfToAlmostAWholeLengthEndingOnTheTarget)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        random15Seed(seed);
        const Points run = takeResult([&](int32_t* n) { return radialRandomRun(0, 0, 25, 0, 10, n); });
        ASSERT_GE(run.size(), 3u) << seed;
        EXPECT_EQ(run.front().x, 0);
        EXPECT_EQ(run.back().x, 25);
        for (size_t i = 1; i + 1 < run.size(); ++i) {
            const float step = run[i].x - run[i - 1].x;
            EXPECT_TRUE(step >= 5 - 1e-4 && step <= 9.95 + 1e-4) << seed << " step " << step;
            EXPECT_GE(25 - run[i].x, 2.5 - 1e-4) << seed;
        }
        EXPECT_LE(run.back().x - run[run.size() - 2].x, 10 + 1e-4);
    }
    int32_t n = -1;
    const Points one = takeResult([&](int32_t* c) { return radialRandomRun(3, 3, 3.005f, 3, 10, c); });
    EXPECT_EQ(one.size(), 1u);
    EXPECT_EQ(radialRandomRun(0, 0, 25, 0, 0.005f, &n), nullptr);
}

TEST(ClipRowToCaps, CutAtTheLastStartCrossingAndExtendedToACapNotReached)
{
    const Points row = linePoints(0, 0, 100, 0, 10);
    // The start cap crosses the row at 10 and again at 20: the row keeps the part after 20.
    const Points capC{{10, -5}, {10, 5}, {20, 5}, {20, -5}};
    const Points cut = takeResult(
        [&](int32_t* n) { return radialClipRowToCaps(row.data(), 11, capC.data(), 4, nullptr, 0, 10, n); });
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(dist(cut.front(), {20, 0}), 1e-4);
    EXPECT_LT(dist(cut.back(), {100, 0}), 1e-4);
    // An end cap beyond the row's end: the row is extended straight to it in random steps.
    const Points capD{{130, -5}, {130, 5}};
    random15Seed(3);
    const Points longer = takeResult(
        [&](int32_t* n) { return radialClipRowToCaps(row.data(), 11, nullptr, 0, capD.data(), 2, 10, n); });
    ASSERT_GT(longer.size(), row.size());
    EXPECT_LT(dist(longer.back(), {130, 0}), 1e-4);
    for (size_t i = 1; i < longer.size(); ++i)
        EXPECT_LE(dist(longer[i - 1], longer[i]), 10 + 1e-3) << i;
    // Without caps, a copy.
    const Points copy = takeResult(
        [&](int32_t* n) { return radialClipRowToCaps(row.data(), 11, nullptr, 0, nullptr, 0, 10, n); });
    EXPECT_EQ(copy.size(), row.size());
}

} // namespace
