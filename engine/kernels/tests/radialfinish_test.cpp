#include "engine/kernels/radialfinish.h"

#include "engine/kernels/spokerungs.h"
#include "engine/kernels/tests/radial_fixture.h"
#include "engine/kernels/tests/rung_fixture.h"
#include "engine/records/block.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

namespace
{

// The settings of one finish that the tests change; the rest stays off.
struct Finish {
    int32_t closed = 0;
    float spacing = 8;
    PointF entry{0, 0}, exit{0, 0};
    float stitchLength = 0;
    float compensation = 1;
    int32_t spanMode = 0;
    int32_t bleeds = 0, bleedDirection = 0;
    float bleedStart = 0, bleedEnd = 0;
    const BlockPattern* pattern = nullptr;

    Points run(const Points& rungs) const
    {
        return takeResult([&](int32_t* n) {
            return radialFinish(closed, rungs.data(), (int32_t)rungs.size(), spacing, entry.x, entry.y,
                                exit.x, exit.y, stitchLength, compensation, spanMode, 0, nullptr, 0, bleeds,
                                bleedDirection, bleedStart, bleedEnd, 0, 30, 3, 0, 1, pattern, n);
        });
    }
};

// Rungs across a straight column 20 wide: rail A at y = 0, rail B at y = 20, every 8 from x = 0.
Points column(int rungs)
{
    Points r;
    for (int k = 0; k < rungs; ++k) {
        r.push_back({8.0f * k, 0});
        r.push_back({8.0f * k, 20});
    }
    return r;
}

TEST(RadialFinish, CompensationChangesEveryRungsWidth)
{
    const Points rungs = column(6);
    // A factor f (moved halfway to 1) scales every stitch from the opposite end or the midpoint of
    // the two neighbours, so the distance from the other rail scales with it; an amount extends the
    // stitch, along the rung at the two ends and along the slanted stitch (20 across, 4 along) between.
    const double slant = 20 / std::sqrt(416.0);
    const struct {
        float compensation;
        double endA, endB, inner;
    } cases[] = {{1.0f, 0, 20, 20},
                 {0.0f, 0, 20, 20},
                 {-0.005f, 0, 20, 20},
                 {0.5f, 5, 15, 15},
                 {-3.0f, -3, 23, 20 + 3 * slant},
                 {1.5f, -5, 25, 25}};
    for (auto c : cases) {
        Finish f;
        f.compensation = c.compensation;
        const Points out = f.run(rungs);
        ASSERT_EQ(out.size(), rungs.size()) << c.compensation;
        const size_t n = out.size();
        EXPECT_NEAR(out[0].y, c.endA, 1e-3) << c.compensation;
        EXPECT_NEAR(out[n - 1].y, c.endB, 1e-3) << c.compensation;
        for (size_t i = 1; i + 1 < n; ++i)
            EXPECT_NEAR(std::fabs(out[i].y - (i % 2 ? 0 : 20)), c.inner, 1e-3)
                << c.compensation << " point " << i;
    }
}

TEST(RadialFinish, BleedsFoldAPositiveCompensationIntoTheirFactors)
{
    const Points rungs = column(6);
    Finish folded;
    folded.compensation = 1.5f;
    folded.bleeds = 1;
    folded.bleedStart = 0.4f;
    folded.bleedEnd = 0.6f;
    Finish plain = folded;
    plain.compensation = 1;
    plain.bleedStart = 0.6f;
    plain.bleedEnd = 0.9f;
    random15Seed(21);
    const Points a = folded.run(rungs);
    random15Seed(21);
    const Points b = plain.run(rungs);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_LT(dist(a[i], b[i]), 1e-4) << i;
    // The bleed shortens the ends toward the other rail, by factors between the two.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].y >= -1e-3 && a[i].y <= 20 + 1e-3) << i;

    // One side only: bleed direction 1 moves the rail-B ends and keeps rail A.
    Finish side;
    side.bleeds = 1;
    side.bleedDirection = 1;
    side.bleedStart = 0.5f;
    side.bleedEnd = 0.5f;
    const Points one = side.run(rungs);
    ASSERT_EQ(one.size(), rungs.size());
    for (size_t i = 0; i < one.size(); i += 2)
        EXPECT_NEAR(one[i].y, 0, 1e-4) << i;
    for (size_t i = 1; i + 1 < one.size(); i += 2)
        EXPECT_NEAR(one[i].y, 10, 1e-3) << i;
}

TEST(RadialFinish, TravelRunsJoinTheEntryAndTheExit)
{
    const Points rungs = column(10);
    // No stitch length: the zigzag as it is (turned from the entry toward the exit).
    Finish f;
    f.entry = {72, 20};
    f.exit = {0, 0};
    const Points cut = f.run(rungs);
    ASSERT_EQ(cut.size(), rungs.size());
    EXPECT_LT(dist(cut.front(), rungs.back()), 1e-4);
    // With a stitch length the run starts at the rung point nearest the entry and ends at the one
    // nearest the exit.
    f.stitchLength = 30;
    f.entry = {40, 20};
    f.exit = {16, 0};
    const Points run = f.run(rungs);
    ASSERT_GT(run.size(), rungs.size());
    EXPECT_LT(dist(run.front(), {40, 20}), 1e-4);
    EXPECT_LT(dist(run.back(), {16, 0}), 1e-4);
    for (size_t i = 1; i < run.size(); ++i)
        EXPECT_LE(dist(run[i - 1], run[i]), 30) << i;

    // A closed ring whose exit is at its entry is sewn once round, without travel.
    RingColumn ring;
    Points r;
    for (size_t i = 0; i + 1 < ring.a.size(); i += 2) {
        r.push_back(ring.a[i]);
        r.push_back(ring.b[i]);
    }
    r.push_back(ring.a[0]);
    Finish closed;
    closed.closed = 1;
    closed.stitchLength = 30;
    closed.entry = closed.exit = r[10];
    const Points round = closed.run(r);
    ASSERT_EQ(round.size(), r.size());
    EXPECT_LT(dist(round.front(), r[10]), 1e-4);
    EXPECT_LT(dist(round.back(), r[10]), 1e-4);
}

TEST(RadialFinish, EverySpanModeAndAPatternAfterLengthenedTurns)
{
    // The sharply turning column: span mode 4 with a short travel length lengthens the list, and the
    // pattern that follows anchors the entries past the reference's end on the list itself.
    TurnColumn turn;
    int32_t closed = 0;
    const Points rungs = takeResult([&](int32_t* n) {
        return radialRungsFromSpokes(turn.a.data(), 3, turn.b.data(), 3, turn.spokes.data(),
                                     (int32_t)turn.spokes.size(), 4, 0, 1, &closed, n);
    });
    int16_t counts[2] = {2, 2}, starts[2] = {0, 2};
    float needles[4] = {1, 5, 3, 7};
    BlockPattern pattern{};
    pattern.width = 8;
    pattern.rowCount = 2;
    pattern.rowPoints = counts;
    pattern.rowStart = starts;
    pattern.needleX = needles;
    for (int32_t mode = 0; mode <= 5; ++mode) {
        for (bool withPattern : {false, true}) {
            random15Seed(9);
            Finish f;
            f.spacing = 4;
            f.spanMode = mode;
            f.stitchLength = 2;
            f.exit = {200, 160};
            f.pattern = withPattern ? &pattern : nullptr;
            const Points out = f.run(rungs);
            EXPECT_GT(out.size(), rungs.size() / 2) << "mode " << mode << " pattern " << withPattern;
        }
    }
}

TEST(AdjustWidths, ShortListsAndEveryEndOfALongOne)
{
    const Points one{{3, 4}};
    const Points copy =
        takeResult([&](int32_t* n) { return radialAdjustWidths(one.data(), 1, 0, 0.5f, 0.5f, 2, n); });
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].x, 3);
    int32_t n = -1;
    EXPECT_EQ(radialAdjustWidths(nullptr, 4, 0, 1, 1, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
    // An odd list: the lone closing point is moved from the rung before it; side 2 leaves it, as it
    // leaves every rail-B end (without an extension).
    const Points odd{{0, 0}, {0, 20}, {8, 0}, {8, 20}, {16, 0}};
    const Points both =
        takeResult([&](int32_t* c) { return radialAdjustWidths(odd.data(), 5, 0, 1, 1, 2, c); });
    ASSERT_EQ(both.size(), 5u);
    EXPECT_NEAR(both[0].y, -2, 1e-4);
    EXPECT_NEAR(both[3].y, 20 + 2 * 20 / std::sqrt(416.0), 1e-4);
    EXPECT_NEAR(both[4].y, -2 * 20 / std::sqrt(464.0), 1e-4);
    const Points two =
        takeResult([&](int32_t* c) { return radialAdjustWidths(odd.data(), 5, 2, 0.5f, 0.5f, 0, c); });
    ASSERT_EQ(two.size(), 5u);
    EXPECT_NEAR(two[0].y, 10, 1e-4);
    EXPECT_NEAR(two[1].y, 20, 1e-4);
    EXPECT_NEAR(two[2].y, 10, 1e-4);
    EXPECT_LT(dist(two[4], {16, 0}), 1e-4);
}

TEST(OrientToEntry, AnOpenColumnRunsFromTheEntryTowardTheExit)
{
    const Points rungs = column(5);
    PointF *r = nullptr, *s = nullptr;
    int32_t nr = 0, ns = 0, er = -1, es = -1;
    ASSERT_EQ(
        radialOrientToEntry(0, rungs.data(), 10, rungs.data(), 10, 32, 0, 0, 20, &r, &nr, &s, &ns, &er, &es),
        1);
    const Points turned = takePoints(r, nr);
    free(s);
    EXPECT_LT(dist(turned[0], rungs[9]), 1e-4);
    EXPECT_EQ(er, 8);
    EXPECT_EQ(radialOrientToEntry(0, nullptr, 0, rungs.data(), 10, 0, 0, 0, 0, &r, &nr, &s, &ns, &er, &es),
              0);
    EXPECT_EQ(r, nullptr);
}

} // namespace
