#include "engine/kernels/radialunderlay.h"

#include "engine/kernels/rungkernels.h"
#include "engine/kernels/tests/radial_fixture.h"
#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

namespace
{

// A straight column (rail A at y = 0, rail B at y = width, rungs every `step` from x = 0 to `length`)
// and its four underlay bands for half inset h.
struct Column {
    Points a, b, rungs, sideA, sideB, middle, centre;
    int32_t closed = 0;

    Column(float width, float step, float length, float h)
    {
        a = linePoints(0, 0, length, 0, 1);
        b = linePoints(0, width, length, width, 1);
        for (float x = 0; x <= length + 1e-3f; x += step) {
            rungs.push_back({x, 0});
            rungs.push_back({x, width});
        }
        lines(h);
    }
    // A ring between radii 100 (rail A) and 60.
    explicit Column(float h)
    {
        RingColumn ring;
        a = ring.a;
        b = ring.b;
        for (size_t i = 0; i + 1 < ring.a.size(); ++i) {
            rungs.push_back(ring.a[i]);
            rungs.push_back(ring.b[i]);
        }
        closed = 1;
        lines(h);
    }
    void lines(float h)
    {
        PointF *l1 = nullptr, *l2 = nullptr, *l3 = nullptr, *l4 = nullptr;
        int32_t n1 = 0, n2 = 0, n3 = 0, n4 = 0;
        radialRungLines(rungs.data(), (int32_t)rungs.size(), h - 0.04f, h + 0.04f, &l1, &n1, 1 - h - 0.04f,
                        1 - h + 0.04f, &l2, &n2, h + 0.04f, 1 - h - 0.04f, &l3, &n3, 0.45f, 0.55f, &l4, &n4);
        sideA = takePoints(l1, n1);
        sideB = takePoints(l2, n2);
        middle = takePoints(l3, n3);
        centre = takePoints(l4, n4);
    }
    Points underlay(int32_t mode, PointF entry, PointF exit, float h, float spacing,
                    float stitchLength = 10) const
    {
        return takeResult([&](int32_t* n) {
            return radialUnderlay(closed, a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), 4,
                                  sideA.data(), (int32_t)sideA.size(), sideB.data(), (int32_t)sideB.size(),
                                  middle.data(), (int32_t)middle.size(), centre.data(),
                                  (int32_t)centre.size(), entry.x, entry.y, exit.x, exit.y, mode,
                                  stitchLength, h, spacing, n);
        });
    }
};

TEST(RadialUnderlay, EveryModeStaysInsideTheColumn)
{
    const Column open(40, 4, 200, 0.25f);
    const Column ring(0.25f);
    for (int32_t mode = 1; mode <= 8; ++mode) {
        const Points run = open.underlay(mode, {0, 20}, {200, 20}, 0.25f, 12);
        ASSERT_FALSE(run.empty()) << mode;
        // The runs along the column start at the entry; a zigzag alone starts where its travel from the
        // entry joins the side walks.
        if (mode != 3 && mode != 4) {
            EXPECT_LT(dist(run.front(), {0, 20}), 1e-4) << mode;
        }
        for (size_t i = 0; i < run.size(); ++i) {
            EXPECT_TRUE(run[i].y >= -1e-3 && run[i].y <= 40 + 1e-3) << mode << " " << i;
            if (i > 0) {
                EXPECT_LE(dist(run[i - 1], run[i]), 10 + 0.02) << mode << " " << i;
            }
        }
        const Points round = ring.underlay(mode, {100, 0}, {-100, 0}, 0.25f, 12);
        ASSERT_FALSE(round.empty()) << mode;
        for (PointF q : round)
            EXPECT_TRUE(RingColumn::radius(q) > 59.8 && RingColumn::radius(q) < 100.01) << mode;
    }
    // Mode 3 and above need a spacing; modes 1 and 2 do not. Mode 9 has its own operation.
    EXPECT_TRUE(open.underlay(3, {0, 20}, {200, 20}, 0.25f, 0.005f).empty());
    EXPECT_FALSE(open.underlay(1, {0, 20}, {200, 20}, 0.25f, 0.005f).empty());
    EXPECT_FALSE(open.underlay(2, {0, 20}, {200, 20}, 0.25f, 0).empty());
    EXPECT_TRUE(open.underlay(9, {0, 20}, {200, 20}, 0.25f, 12).empty());
    EXPECT_TRUE(open.underlay(1, {0, 20}, {200, 20}, 0.25f, 12, 0.005f).empty());
}

TEST(RadialUnderlay, AnOpenColumnsBandsStopShortOfItsEnds)
{
    // 40 wide at both ends, h = 0.25, rung spacing 4: k0 = k1 = 2 x floor(10 / 4) = 4 points, two pairs
    // at each end, so the edge loop turns at x = 8 and x = 192.
    const Column open(40, 4, 200, 0.25f);
    const Points loop = open.underlay(2, {100, 10}, {100, 10}, 0.25f, 12);
    float minX = 1e9f, maxX = -1e9f;
    for (PointF q : loop) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
    }
    EXPECT_NEAR(minX, 8, 1e-3);
    EXPECT_NEAR(maxX, 192, 1e-3);
    // A middle band of only 8 points is not trimmed, nor are the others.
    const Column shortOne(40, 4, 12, 0.25f);
    ASSERT_EQ(shortOne.middle.size(), 8u);
    const Points all = shortOne.underlay(2, {6, 10}, {6, 10}, 0.25f, 12);
    maxX = -1e9f;
    for (PointF q : all)
        maxX = std::max(maxX, q.x);
    EXPECT_NEAR(maxX, 12, 1e-3);
}

TEST(RadialUnderlay, TheZigzagOfMode5StartsWhereTheCentreRunEnds)
{
    const Column open(40, 4, 200, 0.25f);
    const Points centre = open.underlay(1, {100, 20}, {200, 20}, 0.25f, 12);
    const Points both = open.underlay(5, {100, 20}, {200, 20}, 0.25f, 12);
    ASSERT_GT(both.size(), centre.size());
    // The centre run goes on to rail A's end; the entry is not visited again.
    EXPECT_LT(dist(centre.back(), {200, 0}), 1e-3);
    for (size_t i = 1; i < both.size(); ++i)
        EXPECT_GT(dist(both[i], {100, 20}), 0.01) << i;
}

TEST(RadialUnderlay, ParallelRunsAtEvenlySpreadShares)
{
    // A widest pair of 20 and a spacing of 4: q = 1, k = 4, five runs at 0.025, 0.25, 0.475, 0.7 and
    // 0.925 of every pair, the second and fourth reversed.
    Points band;
    for (int k = 0; k <= 10; ++k) {
        band.push_back({4.0f * k, 0});
        band.push_back({4.0f * k, 20});
    }
    EXPECT_FLOAT_EQ(radialBandWidth(band.data(), (int32_t)band.size()), 20);
    PointF* out = nullptr;
    int32_t n = 0;
    ASSERT_EQ(radialParallelRuns(0, band.data(), (int32_t)band.size(), 0, 0, 4, 12, &out, &n), 1);
    const Points runs = takePoints(out, n);
    std::vector<std::pair<float, float>> levels; // y and the x where each run starts
    for (size_t i = 0; i < runs.size(); ++i)
        if (i == 0 || std::fabs(runs[i].y - runs[i - 1].y) > 1e-3)
            levels.push_back({runs[i].y, runs[i].x});
    const float want[] = {0.5f, 5, 9.5f, 14, 18.5f};
    ASSERT_EQ(levels.size(), 5u);
    for (int r = 0; r < 5; ++r) {
        EXPECT_NEAR(levels[(size_t)r].first, want[r], 1e-3) << r;
        EXPECT_NEAR(levels[(size_t)r].second, r % 2 ? 40 : 0, 1e-3) << r;
    }
    // A band narrower than half the spacing gives its vertex nearest the start.
    Points narrow{{0, 0}, {0, 1.5f}, {4, 0}, {4, 1.5f}};
    ASSERT_EQ(radialParallelRuns(0, narrow.data(), 4, 4, 2, 4, 12, &out, &n), 1);
    ASSERT_EQ(n, 1);
    EXPECT_LT(dist(out[0], {4, 1.5f}), 1e-5);
    free(out);
    EXPECT_EQ(radialParallelRuns(0, band.data(), 22, 0, 0, 0.005f, 12, &out, &n), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(RadialUnderlay, ParallelUnderlayFromEntryToExit)
{
    const Column open(40, 4, 200, 0.25f);
    const Column ring(0.25f);
    for (const Column* c : {&open, &ring}) {
        const PointF entry = c->closed ? PointF{100, 0} : PointF{0, 20};
        const PointF exit = c->closed ? PointF{-80, 0} : PointF{200, 20};
        const Points run = takeResult([&](int32_t* n) {
            return radialUnderlayParallel(c->closed, c->a.data(), (int32_t)c->a.size(), c->b.data(),
                                          (int32_t)c->b.size(), 4, c->middle.data(),
                                          (int32_t)c->middle.size(), entry.x, entry.y, exit.x, exit.y, 10,
                                          0.25f, 8, n);
        });
        ASSERT_GT(run.size(), 10u) << c->closed;
        EXPECT_LT(dist(run.front(), entry), 20.5) << c->closed;
        EXPECT_LT(dist(run.back(), exit), 20.5) << c->closed;
    }
}

TEST(RadialUnderlay, ARingBandRestartsAtAWholePair)
{
    // Eight rungs 45 degrees apart between radii 100 and 60, their middle band, and a start nearest a
    // rail-B end: the band restarts at that rung's pair, so every stitch of the spiral lies on a rung.
    Points band;
    for (int k = 0; k < 8; ++k) {
        const double t = k * M_PI / 4;
        const PointF dir{(float)std::cos(t), (float)std::sin(t)};
        band.push_back({70 * dir.x, 70 * dir.y});
        band.push_back({90 * dir.x, 90 * dir.y});
    }
    for (PointF start : {PointF{0, 95}, PointF{0, 65}}) {
        PointF* out = nullptr;
        int32_t n = 0;
        ASSERT_EQ(radialParallelRuns(1, band.data(), 16, start.x, start.y, 4, 5, &out, &n), 1);
        const Points run = takePoints(out, n);
        ASSERT_GT(run.size(), 8u);
        for (PointF q : run) {
            const double a = std::atan2(q.y, q.x) / (M_PI / 4);
            EXPECT_NEAR(a, std::round(a), 1e-3) << q.x << " " << q.y;
        }
    }
}

TEST(RadialUnderlay, LoopsAndCentreRunsChooseTheirWay)
{
    // Equally near both walks: the loop starts on walk A.
    const Points walkA = linePoints(0, 0, 40, 0, 4), walkB = linePoints(0, 10, 40, 10, 4);
    const Points loop = takeResult(
        [&](int32_t* n) { return radialEdgeLoop(0, walkA.data(), 5, walkB.data(), 5, 20, 5, 10, n); });
    ASSERT_GT(loop.size(), 4u);
    EXPECT_LT(dist(loop[1], {20, 0}), 1e-4);
    EXPECT_LT(dist(loop.back(), {20, 0}), 1e-4);

    // Entry and exit both on segment 2 of a 10-point walk, equally far from its start: toward the end,
    // finishing at rail A's last point.
    const Points walk = linePoints(0, 5, 90, 5, 9);
    const Points rail = linePoints(0, 0, 90, 0, 1);
    PointF* run = nullptr;
    int32_t n = 0;
    ASSERT_EQ(radialCentreRunToEnd(0, rail.data(), 2, walk.data(), 10, 25, 0, 25, 10, &run, &n), 1);
    const Points r = takePoints(run, n);
    EXPECT_LT(dist(r.back(), {90, 0}), 1e-4);
    EXPECT_LT(dist(r[1], {25, 5}), 1e-4);
    ASSERT_EQ(radialCentreRunToEnd(0, rail.data(), 2, walk.data(), 10, 25, 0, 5, 10, &run, &n), 1);
    EXPECT_LT(dist(run[n - 1], {0, 0}), 1e-4);
    free(run);
}

TEST(RadialUnderlay, ARingsDoubleZigzagGoesRoundOneWay)
{
    const Column ring(0.25f);
    PointF *wa = nullptr, *wb = nullptr, *z = nullptr;
    int32_t na = 0, nb = 0, nz = 0;
    ASSERT_EQ(radialSideWalksAndZigzag(1, ring.sideA.data(), (int32_t)ring.sideA.size(), ring.sideB.data(),
                                       (int32_t)ring.sideB.size(), ring.middle.data(),
                                       (int32_t)ring.middle.size(), 100, 0, 2, 24, 10, 0.25f, &wa, &na, &wb,
                                       &nb, &z, &nz),
              1);
    free(wa);
    free(wb);
    const Points zig = takePoints(z, nz);
    ASSERT_GT(zig.size(), 10u);
    // The angle round the ring never steps back by more than a little.
    double back = 0, prev = std::atan2(zig[0].y, zig[0].x);
    double turned = 0;
    for (PointF q : zig) {
        double a = std::atan2(q.y, q.x), d = a - prev;
        d -= 2 * M_PI * std::round(d / (2 * M_PI));
        turned += d;
        back = std::min(back, d * (turned >= 0 ? 1 : -1));
        prev = a;
    }
    EXPECT_GT(std::fabs(turned), 3 * M_PI);
    EXPECT_GT(back, -0.3);
}

TEST(RadialUnderlay, BandSlicesAndSpirals)
{
    const Points band{{0, 0}, {0, 10}, {4, 0}, {4, 10}};
    const Points slice = takeResult([&](int32_t* n) { return radialBandSlice(band.data(), 4, 0.9, 0.3, n); });
    ASSERT_EQ(slice.size(), 4u);
    EXPECT_NEAR(slice[0].y, 9, 1e-4);
    EXPECT_NEAR(slice[1].y, 10, 1e-4);
    // Two laps rising by 0.25 a lap: each pair a quarter of the step further than the one before.
    Points ring = band;
    ring.push_back(band[0]);
    const Points spiral =
        takeResult([&](int32_t* n) { return radialBandSpiral(ring.data(), 5, 2, 0, 0.25, 0.1, n); });
    ASSERT_EQ(spiral.size(), 8u);
    const float starts[] = {0, 1.25f, 2.5f, 3.75f};
    for (int p = 0; p < 4; ++p)
        EXPECT_NEAR(spiral[2 * (size_t)p].y, starts[p], 1e-4) << p;
    EXPECT_EQ(radialBandWidth(nullptr, 0), 0);
}

TEST(RadialUnderlay, TheCentreRunOfSpokes)
{
    RingColumn ring;
    const Points run = takeResult([&](int32_t* n) {
        return radialCentreRunFromSpokes(1, (int32_t)ring.a.size(), ring.a.data(), (int32_t)ring.b.size(),
                                         ring.b.data(), (int32_t)ring.spokes.size(), ring.spokes.data(), 10,
                                         8, 10, n);
    });
    ASSERT_GT(run.size(), 20u);
    for (PointF q : run)
        EXPECT_NEAR(RingColumn::radius(q), 80, 2.5);
    int32_t n = -1;
    EXPECT_EQ(
        radialCentreRunFromSpokes(1, 0, nullptr, 1, ring.b.data(), 2, ring.spokes.data(), 10, 8, 10, &n),
        nullptr);
    EXPECT_EQ(n, 0);
}

} // namespace
