/*
 * Checks how a band-shaped outline is divided by cut segments into two rails, two end caps and a
 * table of chords, and how two given outlines are turned into a guide node of rungs. Literal
 * points become paths, outlineSplitPair writes its many outputs into a Split holder, and the
 * holder frees the buffers when it goes out of scope. Cuts and chords are flat point lists read in
 * pairs, so an odd last point has no partner. The tests leave open which long side becomes the
 * first rail and check the relations between the outputs instead.
 */
#include "engine/prepare/outlinesplit.h"

#include "engine/areas/tests/failing_alloc.h"
#include "engine/geometry/geomprim.h"
#include "engine/kernels/guiderungs.h"
#include "engine/records/node.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

using Points = std::vector<PointF>;

Path* pathOf(const Points& points, int32_t type, int16_t attribute = 0)
{
    return pathFromPointsF(points.data(), static_cast<int32_t>(points.size()), type, attribute);
}

Points take(PointF* points, int count)
{
    // Copies the buffer into a vector and frees it at once, so the caller has nothing to release.
    // A null buffer gives an empty list.
    Points out;
    if (points)
        out.assign(points, points + count);
    free(points);
    return out;
}

bool onLine(const Points& points, float y)
{
    for (const PointF& p : points)
        if (std::fabs(p.y - y) > 0.01f)
            return false;
    // An empty list is not on the line; otherwise a missing rail would pass the check.
    return !points.empty();
}

// The outputs of outlineSplitPair, freed with the holder.
struct Split {
    // The counts and attributes start at -1 to tell an output that was written from one that was
    // not. The pointers start at null so that the destructor can free them even if no run took
    // place. Use one holder for one successful run, since a second would overwrite the buffers
    // without freeing them.
    int aClosed = -1, bClosed = -1, aCount = -1, bCount = -1, cap1Count = -1, cap2Count = -1, cutCount = -1;
    PointF *a = nullptr, *b = nullptr, *cap1 = nullptr, *cap2 = nullptr, *cut = nullptr;
    int16_t aAttr = -1, bAttr = -1, cutAttr = -1;
    int run(const Path* first, const Path* second, const Path* cutPath)
    {
        return outlineSplitPair(first, second, cutPath, &aClosed, &a, &aCount, &aAttr, &bClosed, &b, &bCount,
                                &bAttr, &cap1, &cap1Count, &cap2, &cap2Count, &this->cut, &cutCount,
                                &cutAttr);
    }
    ~Split()
    {
        for (PointF* p : {a, b, cap1, cap2, cut})
            free(p);
    }
};

// The closing edge of the band is its left side at x = 0. The two cuts below lie at x = 5 and x =
// 95 and reach 5 units past the band on either side.
const Points kBand{{0, 0}, {100, 0}, {100, 20}, {0, 20}};
const Points kTwoCuts{{5, -5}, {5, 25}, {95, -5}, {95, 25}};

TEST(OutlineSplit, ABandWithTwoCutsSplitsIntoRailsCapsAndChords)
{
    Path* band = pathOf(kBand, 1006, 11);
    Path* cuts = pathOf(kTwoCuts, 1003, 43);
    Split s;
    ASSERT_EQ(1, s.run(band, nullptr, cuts));
    EXPECT_EQ(0, s.aClosed);
    EXPECT_EQ(0, s.bClosed);
    // The first rail keeps the attribute of the band, while the second rail and the chords take
    // that of the cut path.
    EXPECT_EQ(11, s.aAttr);
    EXPECT_EQ(43, s.bAttr);
    EXPECT_EQ(43, s.cutAttr);
    const Points rail1(s.a, s.a + s.aCount), rail2(s.b, s.b + s.bCount);
    // One rail along each long side, both running from the first chord to the second.
    EXPECT_TRUE(onLine(rail1, 20) || onLine(rail1, 0));
    EXPECT_TRUE(onLine(rail2, 20) || onLine(rail2, 0));
    // Either rail may be the upper one, but they must not both lie on the same side.
    EXPECT_NE(rail1.front().y, rail2.front().y);
    EXPECT_NEAR(rail1.front().x, rail2.front().x, 0.01);
    EXPECT_NEAR(rail1.back().x, rail2.back().x, 0.01);
    // The rails end where the cuts cross, at 5 and 95, so each is 90 long instead of the full 100.
    EXPECT_NEAR(90.0f, std::fabs(rail1.back().x - rail1.front().x), 0.01);
    ASSERT_EQ(4, s.cutCount);
    // Two chords of two points each. In both, the first point lies on the first rail and the
    // second point on the second rail.
    for (int k = 0; k < 4; k += 2) {
        EXPECT_NEAR(rail1.front().y, s.cut[k].y, 0.01);
        EXPECT_NEAR(rail2.front().y, s.cut[k + 1].y, 0.01);
    }
    // The caps are the two short sides with the ends of the long ones.
    ASSERT_GE(s.cap1Count, 3);
    ASSERT_GE(s.cap2Count, 3);
    // Point 0 of a cap lies at the cut and point 1 is the first corner of the short side, so its x
    // tells which end of the band the cap covers.
    const float cap1Side = s.cap1[1].x, cap2Side = s.cap2[1].x;
    EXPECT_TRUE((cap1Side == 0.0f && cap2Side == 100.0f) || (cap1Side == 100.0f && cap2Side == 0.0f));
    pathFree(band);
    pathFree(cuts);
}

TEST(OutlineSplit, OneCutIsNotEnough)
{
    Path* band = pathOf(kBand, 1006);
    Path* cuts = pathOf({{5, -5}, {5, 25}}, 1003);
    Split s;
    EXPECT_EQ(0, s.run(band, nullptr, cuts));
    // A refused split still writes its outputs: null pointers and zero counts take the place of
    // the start values.
    EXPECT_EQ(nullptr, s.a);
    EXPECT_EQ(0, s.aCount);
    EXPECT_EQ(nullptr, s.cut);
    EXPECT_EQ(0, s.cutCount);
    EXPECT_EQ(0, s.run(band, nullptr, nullptr));
    EXPECT_EQ(0, s.run(nullptr, band, cuts));
    pathFree(band);
    pathFree(cuts);
}

TEST(OutlineSplit, CutsBecomeChordsAcrossTheShape)
{
    struct Case {
        const char* name;
        Points outline, cuts;
        Points chords;
    };
    // A cut that stops inside is extended to the outline on both sides. In the third case the cut
    // also meets the notch edge near (9.98, 38.7), just after the start of the chord at (10, 40).
    // The chord passes over that crossing and ends on the bottom edge near x = 9.61.
    const Case cases[] = {
        {"a cut wholly inside", kBand, {{30, 5}, {30, 15}}, {{30, 20}, {30, 0}}},
        {"a cut with both ends on the outline", kBand, {{40, 0}, {40, 20}}, {{40, 0}, {40, 20}}},
        {"a crossing near the start is passed over",
         {{0, 0}, {40, 0}, {40, 40}, {10, 40}, {10.5f, 38}, {9, 40}, {0, 40}},
         {{9.6f, -1}, {10, 41}},
         {{10, 40}, {9.62f, 0}}},
        {"an unpaired last point", kBand, {{40, 0}, {40, 20}, {70, 0}}, {{40, 0}, {40, 20}}},
    };
    for (const Case& c : cases) {
        int count = -1;
        PointF* table = outlineCutChords(c.outline.data(), static_cast<int>(c.outline.size()), c.cuts.data(),
                                         static_cast<int>(c.cuts.size()), &count);
        const Points chords = take(table, count);
        ASSERT_EQ(c.chords.size(), chords.size()) << c.name;
        for (size_t k = 0; k < chords.size(); ++k) {
            EXPECT_NEAR(c.chords[k].x, chords[k].x, 0.01) << c.name;
            EXPECT_NEAR(c.chords[k].y, chords[k].y, 0.01) << c.name;
        }
    }
    int count = -1;
    // A single cut point makes no segment, so there is no table and the count is set to 0.
    EXPECT_EQ(nullptr, outlineCutChords(kBand.data(), 4, kTwoCuts.data(), 1, &count));
    EXPECT_EQ(0, count);
}

TEST(OutlineSplit, AnOpenOutlineLosesTheCapAcrossItsGap)
{
    Path* open = pathOf(kBand, 1005);
    Path* cuts = pathOf(kTwoCuts, 1003);
    Split s;
    ASSERT_EQ(1, s.run(open, nullptr, cuts));
    // The left side is the gap of the open outline (from its last point back to its first).
    const bool cap1Left = s.cap1 == nullptr;
    const bool cap2Left = s.cap2 == nullptr;
    EXPECT_NE(cap1Left, cap2Left);
    const PointF* kept = cap1Left ? s.cap2 : s.cap1;
    ASSERT_NE(nullptr, kept);
    EXPECT_FLOAT_EQ(100.0f, kept[1].x);
    EXPECT_EQ(0, cap1Left ? s.cap1Count : s.cap2Count);
    pathFree(open);
    pathFree(cuts);
}

TEST(OutlineSplit, TwoOutlinesAreHandedOutAsTheyAreWithAnEvenChordTable)
{
    Path* first = pathOf({{0, 0}, {100, 0}}, 1005, 3);
    Path* second = pathOf({{0, 20}, {100, 20}, {100, 30}, {0, 30}}, 1006, 4);
    // The guide has five points. The last one has no partner and is left out, which gives a chord
    // table of four.
    Path* guide = pathOf({{0, 0}, {0, 20}, {50, 0}, {50, 20}, {99, 0}}, 1003, 43);
    Split s;
    ASSERT_EQ(1, s.run(first, second, guide));
    EXPECT_EQ(0, s.aClosed);
    EXPECT_EQ(1, s.bClosed);
    EXPECT_EQ(2, s.aCount);
    EXPECT_EQ(4, s.bCount);
    EXPECT_EQ(3, s.aAttr);
    EXPECT_EQ(4, s.bAttr);
    EXPECT_EQ(4, s.cutCount);
    EXPECT_EQ(nullptr, s.cap1);
    // Every output is optional.
    EXPECT_EQ(1, outlineSplitPair(first, second, guide, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr));
    // One guide point gives no chord, and then the two outlines are not handed out either.
    Path* lone = pathOf({{0, 0}}, 1003);
    Split one;
    EXPECT_EQ(0, one.run(first, second, lone));
    EXPECT_EQ(nullptr, one.a);
    pathFree(first);
    pathFree(second);
    pathFree(guide);
    pathFree(lone);
}

// A wavy line across extent units, waving away from y by up to a tenth of the extent (toward
// larger y when up is set).
Points wave(float extent, float y, bool up)
{
    Points out;
    // The offset runs through 0, 0.05 and 0.1 of the extent. The two waves built below bend toward
    // each other, so their common box stays exactly extent by extent and the chosen scale follows
    // from the extent alone.
    for (int k = 0; k <= 12; ++k)
        out.push_back(PointF{extent * k / 12.0f, y + (up ? 1.0f : -1.0f) * extent * 0.05f * (k % 3)});
    return out;
}

TEST(OutlineSplit, PairsAreComputedAtAScaleThatDependsOnTheirExtent)
{
    struct Case {
        int extent;
        float scale;
    };
    // The scale follows 120 / (extent + 1) in whole numbers, kept between 4 and 16: 120 / 7 = 17
    // is lowered to 16, 120 / 8 gives 15, and 120 / 31 = 3 is raised to 4. From extent 119 on,
    // where the divisor reaches 120, the scale is 1.
    const Case cases[] = {{6, 16}, {7, 15}, {23, 5}, {29, 4}, {30, 4}, {118, 4}, {119, 1}, {300, 1}};
    for (const Case& c : cases) {
        const float e = static_cast<float>(c.extent);
        Points one = wave(e, 0.0f, true), two = wave(e, e, false);
        Path* a = pathOf(one, 1005);
        Path* b = pathOf(two, 1005);
        int status = -1;
        PathNode* node = outlinePairFromOutlines(a, b, &status);
        ASSERT_NE(nullptr, node) << c.extent;
        EXPECT_EQ(1003, +node->path->type);
        EXPECT_EQ(43, +node->path->attribute);
        EXPECT_NE(-1, status);
        // The same rungs sewn directly at the expected scale.
        for (PointF& p : one)
            p = PointF{p.x * c.scale, p.y * c.scale};
        for (PointF& p : two)
            p = PointF{p.x * c.scale, p.y * c.scale};
        int count = 0;
        const Points expected = [&] {
            PointF* rungs = stitchBetweenLists(0, one.data(), 13, 0, two.data(), 13, 5.0f, &count, nullptr);
            Points r = take(rungs, count);
            for (PointF& p : r)
                p = PointF{p.x / c.scale, p.y / c.scale};
            return r;
        }();
        ASSERT_EQ(static_cast<int>(expected.size()), +node->path->count) << c.extent;
        for (int k = 0; k < node->path->count; ++k) {
            EXPECT_NEAR(expected[k].x, node->path->points[k].x, 1e-4) << c.extent;
            EXPECT_NEAR(expected[k].y, node->path->points[k].y, 1e-4) << c.extent;
        }
        nodeFree(node);
        pathFree(a);
        pathFree(b);
    }
}

TEST(OutlineSplit, MemoryFailuresLeaveNothingBehind)
{
    Path* band = pathOf(kBand, 1006);
    Path* cuts = pathOf(kTwoCuts, 1003);
    // Each round lets a later allocation fail. The first round that meets no failure has to
    // succeed and ends the loop, so every earlier failure point has been tried by then.
    for (int n = 1; n < 40; ++n) {
        Split s;
        allocFailAfter(n);
        const int done = s.run(band, nullptr, cuts);
        const int failed = allocFailed();
        // Failing is switched off before the checks, so that allocations made by the test
        // framework are not hit.
        allocFailAfter(0);
        if (!failed) {
            EXPECT_EQ(1, done);
            break;
        }
        // A run may still succeed after a failed allocation. Only a run that reports 0 must have
        // handed out nothing.
        if (!done) {
            EXPECT_EQ(nullptr, s.a) << n;
            EXPECT_EQ(nullptr, s.cut) << n;
            EXPECT_EQ(nullptr, s.cap1) << n;
        }
    }
    pathFree(band);
    pathFree(cuts);
}

} // namespace
