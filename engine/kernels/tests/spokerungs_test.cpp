#include "engine/kernels/spokerungs.h"

#include "engine/kernels/tests/radial_fixture.h"
#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// A PathPoint rung list of a builder, as PointF rungs with their pinned flags.
struct Built {
    Points rungs;
    std::vector<int> flags;
};

Built build(bool pinned, const Points& a, const Points& b, const Points& spokes, float spacing)
{
    PathPoint* out = nullptr;
    int32_t n = -1;
    const int32_t ok = pinned ? radialRungsPinned((int32_t)a.size(), a.data(), (int32_t)b.size(), b.data(),
                                                  (int32_t)spokes.size(), spokes.data(), &n, &out, spacing)
                              : radialRungsEased((int32_t)a.size(), a.data(), (int32_t)b.size(), b.data(),
                                                 (int32_t)spokes.size(), spokes.data(), &n, &out, spacing);
    Built r;
    EXPECT_EQ(ok, 1);
    for (int32_t i = 0; i < n; ++i) {
        r.rungs.push_back({out[i].x, out[i].y});
        r.flags.push_back(out[i].flags);
    }
    free(out);
    return r;
}

const Points kRailA{{0, 0}, {200, 0}};
const Points kRailB{{0, 10}, {200, 10}};

TEST(RungsFromSpokes, TwoSpokesEndOnTheRailsLastPoints)
{
    for (bool pinned : {false, true}) {
        const Built r = build(pinned, kRailA, kRailB, {{0, 0}, {0, 10}, {100, 0}, {100, 10}}, 8);
        ASSERT_GE(r.rungs.size(), 4u) << pinned;
        EXPECT_LT(dist(r.rungs[0], {0, 0}), 1e-4) << pinned;
        EXPECT_LT(dist(r.rungs[r.rungs.size() - 2], {200, 0}), 1e-4) << pinned;
        EXPECT_LT(dist(r.rungs.back(), {200, 10}), 1e-4) << pinned;
        // Between the spokes the rungs step by the spacing on both rails.
        for (size_t k = 2; k + 2 < r.rungs.size() && r.rungs[k].x < 95; k += 2)
            EXPECT_NEAR(r.rungs[k].x - r.rungs[k - 2].x, 8, 1e-3) << pinned << " " << k;
    }
    // Fewer than two spokes, or a spacing below 0.01, gives nothing.
    PathPoint* out = nullptr;
    int32_t n = -1;
    const Points one{{0, 0}, {0, 10}};
    EXPECT_EQ(radialRungsEased(2, kRailA.data(), 2, kRailB.data(), 2, one.data(), &n, &out, 8), 0);
    EXPECT_EQ(radialRungsPinned(2, kRailA.data(), 2, kRailB.data(), 2, one.data(), &n, &out, 8), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(n, 0);
}

TEST(RungsFromSpokes, ThePinnedBuilderKeepsEverySpokeAsARung)
{
    const Points spokes{{0, 0},   {0, 10},  {50, 0},   {60, 10}, {53, 0},
                        {63, 10}, {120, 0}, {100, 10}, {200, 0}, {200, 10}};
    const Built r = build(true, kRailA, kRailB, spokes, 8);
    // Each spoke is a pinned rung, except that one closer than half the spacing to the rung before it
    // replaces that rung (the spoke at 53 replaces the one at 50).
    for (size_t s = 0; s < spokes.size(); s += 2) {
        bool found = false;
        for (size_t k = 0; k + 1 < r.rungs.size(); k += 2)
            if (dist(r.rungs[k], spokes[s]) < 1e-3 && dist(r.rungs[k + 1], spokes[s + 1]) < 1e-3) {
                found = true;
                EXPECT_EQ(r.flags[k], 1) << s;
                EXPECT_EQ(r.flags[k + 1], 1) << s;
            }
        EXPECT_EQ(found, s != 2) << "spoke " << s / 2;
    }
    EXPECT_EQ(r.flags[0], 1);
    EXPECT_EQ(r.flags.back(), 1);
    // Re-spacing keeps the pinned rungs where they are.
    const Points rungs = takeResult([&](int32_t* n) {
        int32_t closed = -1;
        return radialRungsFromSpokes(kRailA.data(), 2, kRailB.data(), 2, spokes.data(),
                                     (int32_t)spokes.size(), 8, 1, 0, &closed, n);
    });
    for (size_t s : {4u, 6u}) {
        bool found = false;
        for (size_t k = 0; k + 1 < rungs.size(); k += 2)
            found = found || (dist(rungs[k], spokes[s]) < 1e-3 && dist(rungs[k + 1], spokes[s + 1]) < 1e-3);
        EXPECT_TRUE(found) << s;
    }
}

TEST(RungsFromSpokes, TheLongerRailAdvancesByTheSpacing)
{
    // From x = 0 to 100 on rail A while rail B goes from 0 to 50: 8 per step on A, 4 on B.
    const Built r =
        build(false, kRailA, kRailB, {{0, 0}, {0, 10}, {100, 0}, {50, 10}, {200, 0}, {200, 10}}, 8);
    int steps = 0;
    for (size_t k = 2; k < r.rungs.size() && r.rungs[k].x < 45; k += 2, ++steps) {
        EXPECT_NEAR(r.rungs[k].x - r.rungs[k - 2].x, 8, 1e-3) << k;
        EXPECT_NEAR(r.rungs[k + 1].x - r.rungs[k - 1].x, 4, 1e-3) << k;
    }
    EXPECT_GT(steps, 3);
}

TEST(RungsFromSpokes, AShrinkingStepJumpsOnlyAtItsCentreRung)
{
    // Rail A runs 100 to the second spoke while B runs 50; the third spoke lies a hair further on, with
    // B's part of that hair longer than A's, so that A's step shrinks across the second spoke with no
    // room to blend. A keeps its step until the jump: it does not crawl while B advances.
    const Points spokes{{0, 0}, {0, 10}, {100, 0}, {50, 10}, {100.01f, 0}, {50.07f, 10}, {200, 0}, {200, 10}};
    const Built r = build(false, kRailA, kRailB, spokes, 4);
    ASSERT_GE(r.rungs.size(), 8u);
    for (size_t k = 0; k + 1 < r.rungs.size(); k += 2)
        if (r.rungs[k + 1].x <= 50) {
            EXPECT_NEAR(r.rungs[k].x, 2 * r.rungs[k + 1].x, 8) << "rung " << k / 2;
        }
}

TEST(RungsFromSpokes, ARepeatedSpokeEndsItsSection)
{
    // The section after a spoke given twice has no length: its step falls to nothing after the centre
    // rung, and the builder goes on to the next spoke instead of stepping in place.
    const Points spokes{{0, 0}, {0, 10}, {100, 0}, {50, 10}, {100, 0}, {50, 10}, {200, 0}, {200, 10}};
    const Built r = build(false, kRailA, kRailB, spokes, 8);
    ASSERT_GE(r.rungs.size(), 8u);
    EXPECT_LT(dist(r.rungs[r.rungs.size() - 2], {200, 0}), 1e-4);
    for (size_t k = 2; k < r.rungs.size(); k += 2)
        EXPECT_GE(r.rungs[k].x, r.rungs[k - 2].x) << k;
}

TEST(RungsFromSpokes, ARingIsClosedOnItsFirstRung)
{
    RingColumn ring;
    int32_t closed = -1;
    const Points rungs = takeResult([&](int32_t* n) {
        return radialRungsFromSpokes(ring.a.data(), (int32_t)ring.a.size(), ring.b.data(),
                                     (int32_t)ring.b.size(), ring.spokes.data(), (int32_t)ring.spokes.size(),
                                     8, 0, 0, &closed, n);
    });
    EXPECT_EQ(closed, 1);
    ASSERT_GE(rungs.size(), 8u);
    EXPECT_EQ(rungs.size() % 2, 0u);
    EXPECT_LT(dist(rungs[rungs.size() - 2], rungs[0]), 1e-4);
    EXPECT_LT(dist(rungs.back(), rungs[1]), 1e-4);
    for (size_t k = 2; k + 2 < rungs.size(); k += 2)
        EXPECT_GT(dist(rungs[k], rungs[0]), 1) << k;

    // Degenerate closed rails that give a single rung are not closed (the closing reads two rungs).
    const Points a{{0, 0}, {0, 0}}, b{{0, 10}, {0, 10}}, spokes{{0, 0}, {0, 10}, {0, 0}, {0, 10}};
    const Points one = takeResult([&](int32_t* n) {
        return radialRungsFromSpokes(a.data(), 2, b.data(), 2, spokes.data(), 4, 8, 0, 0, &closed, n);
    });
    EXPECT_EQ(one.size(), 2u);
}

TEST(RungsFromSpokes, TheCallersRailsAndSpokesAreLeftAsTheyCame)
{
    // Far from the origin, where a shift and its return would not be exact in single precision.
    Points a{{1000.1f, 2000.3f}, {1200.7f, 2000.3f}}, b{{1000.1f, 2010.9f}, {1200.7f, 2010.9f}};
    Points spokes{{1000.1f, 2000.3f}, {1000.1f, 2010.9f}, {1100.3f, 2000.3f},
                  {1150.1f, 2010.9f}, {1200.7f, 2000.3f}, {1200.7f, 2010.9f}};
    const Points a0 = a, b0 = b, s0 = spokes;
    for (int32_t pinned : {0, 1}) {
        int32_t closed = 0, n = 0;
        free(radialRungsFromSpokes(a.data(), 2, b.data(), 2, spokes.data(), 6, 3.3f, pinned, 1, &closed, &n));
        EXPECT_GT(n, 0);
        EXPECT_EQ(std::memcmp(a.data(), a0.data(), sizeof(PointF) * 2), 0);
        EXPECT_EQ(std::memcmp(b.data(), b0.data(), sizeof(PointF) * 2), 0);
        EXPECT_EQ(std::memcmp(spokes.data(), s0.data(), sizeof(PointF) * 6), 0);
    }
}

TEST(RungsFromSpokes, RefusesMissingInput)
{
    int32_t closed = -1, n = -1;
    const Points spokes{{0, 0}, {0, 10}, {200, 0}, {200, 10}};
    EXPECT_EQ(radialRungsFromSpokes(nullptr, 0, kRailB.data(), 2, spokes.data(), 4, 8, 0, 0, &closed, &n),
              nullptr);
    EXPECT_EQ(radialRungsFromSpokes(kRailA.data(), 2, kRailB.data(), 2, spokes.data(), 4, 0.005f, 0, 0,
                                    &closed, &n),
              nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(closed, 0);
    float a = -1, b = -1;
    EXPECT_EQ(radialSectionSteps(&a, &b, 10, 5, 0.01f), 0.0f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(radialSectionSteps(&a, &b, 10, 5, 4), 2.5f);
    EXPECT_FLOAT_EQ(a, 4);
    EXPECT_FLOAT_EQ(b, 2);
}

TEST(GenerateFromSpokes, RunsTheWholePipelineWithItsLines)
{
    RingColumn ring;
    PointF* line = nullptr;
    int32_t nLine = 0;
    const Points out = takeResult([&](int32_t* n) {
        return radialGenerateFromSpokes(
            ring.a.data(), (int32_t)ring.a.size(), ring.b.data(), (int32_t)ring.b.size(), ring.spokes.data(),
            (int32_t)ring.spokes.size(), 8, 0, 100, 0, 100, 0, 30, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 1, nullptr, n, 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0.45f,
            0.55f, &line, &nLine);
    });
    EXPECT_GT(out.size(), 50u);
    const Points centre = takePoints(line, nLine);
    ASSERT_GT(centre.size(), 50u);
    for (PointF q : centre)
        EXPECT_NEAR(RingColumn::radius(q), 80, 2.5);
}

} // namespace
