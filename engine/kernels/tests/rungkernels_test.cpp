/*
 * Exercises the rung-list kernels on small straight columns and rings whose right answers can be
 * worked out by hand. A rung list is a flat array in which even entries lie on rail A and odd
 * entries on rail B, so a list of odd length ends in a lone point. The helpers turn vectors into
 * the pointer and count pairs the kernels take, and hand each malloc'd result to takePoints, which
 * copies and frees it. Kernels that work in place are instead checked on the caller's own array.
 * The walk with random lengths needs its seed set first to be repeatable.
 */
#include "engine/kernels/rungkernels.h"

#include "engine/kernels/tests/rung_fixture.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

namespace
{

// Rungs of the half ring: rung k from (20 cos 10k, 20 sin 10k) to (25 cos 10k, 25 sin 10k).
Points halfRingRungs(int last = 18)
{
    Points r;
    // The end index is included: the default gives 19 rungs from 0 to 180 degrees, and the last
    // one has its midpoint at (-22.5, 0), where the centre walk is expected to end.
    for (int k = 0; k <= last; ++k) {
        const double t = 10.0 * k * M_PI / 180;
        r.push_back({(float)(20 * std::cos(t)), (float)(20 * std::sin(t))});
        r.push_back({(float)(25 * std::cos(t)), (float)(25 * std::sin(t))});
    }
    return r;
}

// Each stitch of the run crosses every rung between the rungs nearest its two ends.
void expectInsideColumn(const Points& run, const Points& rungs, const char* what)
{
    // The strict comparison keeps the lower index when two rungs are equally near.
    auto nearestRung = [&](PointF p) {
        int best = 0;
        for (int k = 0; k < (int)rungs.size() / 2; ++k)
            if (segmentDistance(rungs[2 * k], rungs[2 * k + 1], p) <
                segmentDistance(rungs[2 * best], rungs[2 * best + 1], p))
                best = k;
        return best;
    };
    for (size_t i = 1; i < run.size(); ++i) {
        int r1 = nearestRung(run[i - 1]), r2 = nearestRung(run[i]);
        // Ordering the two indices lets the loop below serve a stitch that runs back towards the
        // first rung as well.
        if (r1 > r2)
            std::swap(r1, r2);
        // Both nearest rungs are tested too, so a stitch end that stops more than 0.02 short of
        // its nearest rung counts as a miss. The check therefore suits runs whose points lie on
        // rungs, not runs with points midway between them.
        for (int k = r1; k <= r2; ++k)
            EXPECT_TRUE(meets(run[i - 1], run[i], rungs[2 * k], rungs[2 * k + 1]))
                << what << ": stitch " << i << " misses rung " << k;
    }
}

// The answer works as a miss flag: 0 when all the rungs tested are met, 1 on a miss and also for
// an empty list. A lone point is tested only when it is the whole list; after full rungs it is
// ignored, as the point at (50, 50) shows.
TEST(RungsCrossSegment, AnswersZeroOnlyWhenEveryFullRungIsMet)
{
    const Points two = straightRungs({0, 2});
    struct Case {
        const char* what;
        Points rungs;
        PointF a, b;
        int32_t want;
    } cases[] = {
        {"an empty list", {}, {0, 0}, {1, 1}, 1},
        {"a lone point on the segment", {{1, 1}}, {0, 0}, {2, 2}, 0},
        {"a lone point off it", {{1, 2}}, {0, 0}, {2, 2}, 1},
        {"stops short of the second rung", two, {0, 1}, {1, 4}, 1},
        {"reaches the second rung", two, {0, 1}, {2, 4}, 0},
        {"touching a rung at its end counts", two, {-1, 0}, {2, 0}, 0},
        {"lying along a rung and overlapping it", {{0, 0}, {0, 5}}, {0, 1}, {0, 7}, 0},
        {"a lone fifth point is not tested", {{0, 0}, {0, 5}, {2, 0}, {2, 5}, {50, 50}}, {0, 1}, {2, 4}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stitchRungsCrossSegment(c.rungs.empty() ? nullptr : c.rungs.data(), (int32_t)c.rungs.size(),
                                          c.a, c.b),
                  c.want)
            << c.what;
}

// Each rail's entries are spread evenly between the first and last entry of that rail, which stay
// put. With five points rail A holds x = 0, 1, 5, so the middle one moves to 2.5, while rail B
// holds only two entries and has nothing between them to move. The first point decides which rail
// the even entries follow, and rail A wins when it lies on both.
TEST(EvenRungs, EvensTheEntriesOfEachRailBetweenTheirEnds)
{
    const Points a{{0, 0}, {20, 0}}, b{{0, 5}, {20, 5}};
    struct Case {
        const char* what;
        Points railA, railB, list, want;
    } cases[] = {
        {"five points: only the even entries move",
         a,
         b,
         {{0, 0}, {0, 5}, {1, 0}, {1, 5}, {5, 0}},
         {{0, 0}, {0, 5}, {2.5f, 0}, {1, 5}, {5, 0}}},
        {"four points are left alone",
         a,
         b,
         {{0, 0}, {0, 5}, {1, 0}, {1, 5}},
         {{0, 0}, {0, 5}, {1, 0}, {1, 5}}},
        {"a first point 0.02 off both rails: nothing",
         a,
         b,
         {{0, 0.02f}, {0, 5}, {1, 0}, {1, 5}, {5, 0}},
         {{0, 0.02f}, {0, 5}, {1, 0}, {1, 5}, {5, 0}}},
        {"a first point on both rails: the even entries go along rail A",
         a,
         {{0, 0}, {20, 5}},
         {{0, 0}, {0, 0}, {1, 0}, {1, 0.25f}, {5, 0}},
         {{0, 0}, {0, 0}, {2.5f, 0}, {1, 0.25f}, {5, 0}}},
    };
    // Taken by non-const reference because the kernel rewrites the list in place; the result is
    // read back from the same array.
    for (Case& c : cases) {
        stitchEvenRungs((int32_t)c.railA.size(), c.railA.data(), (int32_t)c.railB.size(), c.railB.data(),
                        (int32_t)c.list.size(), c.list.data());
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_LT(dist(c.list[i], c.want[i]), 1e-4) << c.what << " entry " << i;
    }
}

// The lookup needs the table in ascending x, hence the sort first. Between entries it
// interpolates: x = 15 lies halfway from (10, 1) to (20, 2.5) and gives 1.75. An x a hair below
// zero (-0.005) still gets the first value, but -0.02 gives -1, the same answer as a null or empty
// table.
TEST(SpacingTable, LooksUpLinearlyAndFlatBeyondItsEnds)
{
    PointF table[] = {{30, 3}, {10, 1}, {20, 2.5f}};
    radialSortTable(table, 3);
    EXPECT_EQ(table[0].x, 10);
    EXPECT_EQ(table[1].x, 20);
    EXPECT_EQ(table[2].x, 30);
    struct Case {
        float x, want;
    } cases[] = {{5, 1}, {10, 1}, {15, 1.75f}, {25, 2.75f}, {40, 3}, {-0.005f, 1}, {-0.02f, -1}};
    for (const Case& c : cases)
        EXPECT_NEAR(radialTableLookup(table, 3, c.x), c.want, 1e-5) << c.x;
    EXPECT_EQ(radialTableLookup(nullptr, 3, 5), -1);
    EXPECT_EQ(radialTableLookup(table, 0, 5), -1);
}

// The count starts at -1, so a 0 read back must have been written by the kernel.
struct Spaced {
    Points rungs;
    int32_t count = -1;
};

// The table comes in by value, so the kernel gets a writable array of its own and the caller's
// table cannot change.
Spaced spaceRungs(const Points& a, const Points& b, const Points& rungs, float fallback, Points table)
{
    Spaced s;
    PointF* r =
        radialSpaceRungs((int32_t)a.size(), a.data(), (int32_t)b.size(), b.data(), (int32_t)rungs.size(),
                         rungs.data(), fallback, table.data(), (int32_t)table.size(), &s.count);
    s.rungs = takePoints(r, s.count);
    return s;
}

TEST(SpaceRungs, PlacesRungsAtTheTablesSpacingFromFirstToLastRung)
{
    const Points a{{0, 0}, {20, 0}}, b{{0, 5}, {20, 5}};
    const Points input = straightRungs({0, 4, 8, 12, 16, 20});
    // The table gives 3 for width 5; a table that gives less than 0.01 falls back to the default.
    for (const Points& table : {Points{{0, 3}, {100, 3}}, Points{{0, 0.005f}, {100, 0.005f}}}) {
        const Spaced s = spaceRungs(a, b, input, 3, table);
        ASSERT_GE(s.rungs.size(), 12u);
        EXPECT_LT(dist(s.rungs[0], {0, 0}), 0.01);
        EXPECT_LT(dist(s.rungs[s.rungs.size() - 2], {20, 0}), 0.01);
        EXPECT_LT(dist(s.rungs.back(), {20, 5}), 0.01);
        // A list of n points has (n - 2) / 2 gaps, so 16 points would mean 7 gaps of about 2.86
        // over the length of 20. The last gap is left out of the loop.
        for (size_t k = 2; k + 2 < s.rungs.size(); k += 2)
            EXPECT_NEAR(s.rungs[k].x - s.rungs[k - 2].x, 20.0 / ((s.rungs.size() - 2) / 2), 0.8) << k;
    }
    // A single point, a default spacing below 0.01 (even beside a usable table) and an empty table
    // each give no rungs.
    EXPECT_EQ(spaceRungs(a, b, {{0, 0}}, 3, {{0, 3}}).count, 0);
    EXPECT_TRUE(spaceRungs(a, b, input, 0.005f, {{0, 3}}).rungs.empty());
    EXPECT_TRUE(spaceRungs(a, b, input, 3, {}).rungs.empty());
}

TEST(SpaceRungs, RungEndOffItsRailKeepsTheInputRungAndTheListGoesOn)
{
    const Points a{{0, 0}, {20, 0}}, b{{0, 5}, {20, 5}};
    Points input = straightRungs({0, 4, 8, 12, 16, 20});
    input[4].y = 0.5f; // the rung at x = 8 starts 0.5 off rail A
    const Spaced s = spaceRungs(a, b, input, 3, {{0, 3}, {100, 3}});
    // The list still runs to the last input rung, passing through the rung that cannot be located:
    // no gap is wider than the spacing plus the input's own gap of 4.
    ASSERT_GE(s.rungs.size(), 4u);
    EXPECT_LT(dist(s.rungs[s.rungs.size() - 2], {20, 0}), 0.01);
    EXPECT_LT(dist(s.rungs.back(), {20, 5}), 0.01);
    bool throughOffRung = false;
    for (size_t k = 2; k < s.rungs.size(); k += 2) {
        EXPECT_LE(s.rungs[k].x - s.rungs[k - 2].x, 3 + 4.01) << k;
        EXPECT_LE(s.rungs[k + 1].x - s.rungs[k - 1].x, 3 + 4.01) << k;
        // The rung is looked for at its input position, 0.5 off the rail, and not at (8, 0): it is
        // passed on as it came instead of being moved onto rail A.
        throughOffRung = throughOffRung || dist(s.rungs[k], {8, 0.5f}) < 0.01;
    }
    EXPECT_TRUE(throughOffRung);
}

TEST(SpaceRungs, ClosedRingWithAClosingPointEndsOnItsFirstPoint)
{
    const Points ringA = ringPoints(0, 0, 20, 36), ringB = ringPoints(0, 0, 25, 36);
    Points rungs;
    for (int k = 0; k < 36; ++k) {
        rungs.push_back(ringA[k]);
        rungs.push_back(ringB[k]);
    }
    // The 36 rungs plus their first point make 73 entries, and this odd count is what marks the
    // ring as closed by a point. The result must keep the odd length and end where it began. The
    // table's single entry gives 5 at any width from zero up, so the default of 3 is not used.
    Points odd = rungs;
    odd.push_back(rungs[0]);
    const Spaced closed = spaceRungs(ringA, ringB, odd, 3, {{0, 5}});
    ASSERT_GE(closed.rungs.size(), 3u);
    EXPECT_LT(dist(closed.rungs.back(), closed.rungs.front()), 0.01);
    EXPECT_EQ(closed.rungs.size() % 2, 1u);

    // Repeating the whole first rung instead makes 74 entries, and the result then consists of
    // full rungs only.
    Points even = rungs;
    even.push_back(rungs[0]);
    even.push_back(rungs[1]);
    const Spaced open = spaceRungs(ringA, ringB, even, 3, {{0, 5}});
    EXPECT_EQ(open.rungs.size() % 2, 0u);
}

// Each of the four slots takes two fractions, an output pointer and a count, and a slot with null
// pointers is skipped; with all four skipped the call still returns 1. Fractions beyond 0 to 1
// stop at the rung ends: on these rungs of width 5, -0.5 and 1.5 give y = 0 and 5, not -2.5 and
// 7.5.
TEST(RungLines, PutsPointsAtTheFractionsOfEveryRung)
{
    const Points rungs = straightRungs({0, 4, 8});
    PointF* l1 = nullptr;
    PointF* l4 = nullptr;
    int32_t n1 = -1, n4 = -1;
    ASSERT_EQ(radialRungLines(rungs.data(), 6, -0.5f, 1.5f, &l1, &n1, 0, 0, nullptr, nullptr, 0, 0, nullptr,
                              nullptr, 0.25f, 0.75f, &l4, &n4),
              1);
    const Points ends = takePoints(l1, n1), inner = takePoints(l4, n4);
    ASSERT_EQ(ends.size(), 6u);
    ASSERT_EQ(inner.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(dist(ends[2 * k], rungs[2 * k]), 1e-4);
        EXPECT_LT(dist(ends[2 * k + 1], rungs[2 * k + 1]), 1e-4);
        EXPECT_NEAR(inner[2 * k].y, 1.25, 1e-4);
        EXPECT_NEAR(inner[2 * k + 1].y, 3.75, 1e-4);
    }
    // A list of one point has no rung to divide, so the slot receives one point and not two.
    const Points one{{3, 4}};
    PointF* l2 = nullptr;
    int32_t n2 = 0;
    ASSERT_EQ(radialRungLines(one.data(), 1, 0, 0, nullptr, nullptr, 0.2f, 0.8f, &l2, &n2, 0, 0, nullptr,
                              nullptr, 0, 0, nullptr, nullptr),
              1);
    EXPECT_EQ(takePoints(l2, n2).size(), 1u);
    EXPECT_EQ(radialRungLines(one.data(), 1, 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0, nullptr,
                              nullptr, 0, 0, nullptr, nullptr),
              1);
    EXPECT_EQ(radialRungLines(nullptr, 1, 0, 0, &l2, &n2, 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0,
                              0, nullptr, nullptr),
              0);
}

// The kernel reports no count: a result that is not null holds exactly target points. Target
// counts points, not rungs, and empty rails are passed as null.
Points adjust(const Points& a, const Points& b, const Points& rungs, int32_t target)
{
    PointF* r = radialAdjustRungCount(a.empty() ? nullptr : a.data(), (int32_t)a.size(),
                                      b.empty() ? nullptr : b.data(), (int32_t)b.size(), rungs.data(),
                                      (int32_t)rungs.size(), target);
    return takePoints(r, r ? target : 0);
}

TEST(AdjustRungCount, InsertsAndRemovesPairsSpreadAlongTheList)
{
    std::vector<float> xs;
    for (int k = 0; k < 10; ++k)
        xs.push_back((float)k);
    const Points rungs = straightRungs(xs);
    // Without rails nothing is evened: the inserted copies stand as they are.
    const Points grown = adjust({}, {}, rungs, 24);
    // Going from 20 to 24 points inserts two rungs, copies of rungs 3 and 6. The order becomes 0,
    // 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, so behind the first copy each input point sits two entries
    // later, hence the i - 2 below.
    ASSERT_EQ(grown.size(), 24u);
    for (int i : {6, 7}) {
        EXPECT_EQ(dist(grown[i], rungs[i]), 0) << i;
        EXPECT_EQ(dist(grown[i + 2], rungs[i]), 0) << i;
    }
    for (int i : {14, 15}) {
        EXPECT_EQ(dist(grown[i], rungs[i - 2]), 0) << i;
        EXPECT_EQ(dist(grown[i + 2], rungs[i - 2]), 0) << i;
    }
    const Points same = adjust({}, {}, rungs, 20);
    ASSERT_EQ(same.size(), rungs.size());
    for (size_t i = 0; i < same.size(); ++i)
        EXPECT_EQ(dist(same[i], rungs[i]), 0) << i;
    const Points shrunk = adjust({}, {}, rungs, 16);
    ASSERT_EQ(shrunk.size(), 16u);

    // With rails the changed neighbourhoods are evened but every rung keeps its ends on its rails.
    const Points a{{0, 0}, {9, 0}}, b{{0, 5}, {9, 5}};
    const Points evened = adjust(a, b, rungs, 24);
    ASSERT_EQ(evened.size(), 24u);
    for (size_t i = 0; i < evened.size(); ++i)
        EXPECT_NEAR(evened[i].y, i % 2 ? 5 : 0, 1e-4) << i;
}

TEST(AdjustRungCount, RefusesCountsThatWouldReadOutsideTheList)
{
    const Points two = straightRungs({0});
    const Points four = straightRungs({0, 1});
    EXPECT_TRUE(adjust({}, {}, two, 6).empty());  // one rung: growth would copy a point never set
    EXPECT_TRUE(adjust({}, {}, four, 0).empty()); // target 0: positions before the list
    EXPECT_TRUE(adjust({}, {}, four, 7).empty()); // an odd difference
    // Many insertions into a short list: every point is one of the input's, rails still alternate.
    const Points grown = adjust({}, {}, four, 10);
    ASSERT_EQ(grown.size(), 10u);
    for (size_t i = 0; i < grown.size(); ++i) {
        EXPECT_NEAR(grown[i].y, i % 2 ? 5 : 0, 0) << i;
        EXPECT_TRUE(grown[i].x == 0 || grown[i].x == 1) << i;
    }
}

// The kernel takes the close flag first; here it comes last so that most calls can leave it out.
Points centreWalk(const Points& rungs, float length, float first = 0, int32_t random = 0, int32_t close = 0)
{
    int32_t n = -1;
    PointF* r = radialCentreWalk(close, rungs.data(), (int32_t)rungs.size(), length, first, random, &n);
    return takePoints(r, n);
}

// With 21 rungs one apart, a length of 4 stops at x = 0, 4, 8, 12, 16 and 20. On the half ring a
// length of 100 exceeds the whole centre line, about 70.7, so there the column and not the length
// has to limit the stitches.
TEST(CentreWalk, RunsThroughTheMidpointsInsideTheColumn)
{
    std::vector<float> xs;
    for (int k = 0; k <= 20; ++k)
        xs.push_back((float)k);
    const Points straight = straightRungs(xs);
    const Points w = centreWalk(straight, 4);
    ASSERT_EQ(w.size(), 6u);
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_NEAR(w[i].x, 4.0f * i, 1e-4);
        EXPECT_NEAR(w[i].y, 2.5, 1e-4);
    }
    // The first stitch alone takes the first length.
    const Points firstShort = centreWalk(straight, 4, 1);
    ASSERT_GE(firstShort.size(), 3u);
    EXPECT_NEAR(firstShort[1].x, 1, 1e-4);
    EXPECT_NEAR(firstShort[2].x, 5, 1e-4);

    const Points ring = halfRingRungs();
    for (float length : {3.0f, 10.0f, 100.0f}) {
        const Points run = centreWalk(ring, length);
        ASSERT_GE(run.size(), 2u);
        expectInsideColumn(run, ring, "half ring");
        EXPECT_LT(dist(run.back(), {-22.5f, 0}), 0.01);
    }
    random15Seed(7);
    const Points drawn = centreWalk(ring, 6, 0, 1);
    expectInsideColumn(drawn, ring, "random lengths");
    // Random lengths stay within 0.995 of the full length, 5.97 here. The first and the last
    // stitch are left out of the check.
    for (size_t i = 2; i + 1 < drawn.size(); ++i)
        EXPECT_LE(dist(drawn[i - 1], drawn[i]), 6 * 0.995 + 0.01) << i;
}

TEST(CentreWalk, SinglePointAndBadInput)
{
    const Points one{{3, 4}};
    EXPECT_EQ(centreWalk(one, 4).size(), 1u);
    EXPECT_EQ(centreWalk(one, 4, 0, 0, 1).size(), 1u);
    // A closed walk must return to its first point exactly, so the distance is compared with 0 and
    // no tolerance.
    const Points closed = centreWalk(straightRungs({0, 10, 20}), 4, 0, 0, 1);
    ASSERT_GE(closed.size(), 3u);
    EXPECT_EQ(dist(closed.front(), closed.back()), 0);
    EXPECT_TRUE(centreWalk(one, 0.005f).empty());
    EXPECT_TRUE(centreWalk({}, 4).empty());
}

} // namespace
