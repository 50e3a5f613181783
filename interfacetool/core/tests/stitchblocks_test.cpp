// The statistics' colour blocks, connecting jumps, maximum jump length and stitch length ranges.
#include "interfacetool/core/stitchblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Exercises the stitch statistics: colour blocks with their stitches, trims, jumps, length and
// bounds, and the sorting of stitch lengths into ranges. The block tests describe objects with
// this small struct, whose xy holds alternating x and y values, and pass them through build, which
// runs the start, add and finish calls on one StitchBlockTable. The table carries the last
// position and colour from one object to the next, so the order of the objects affects the result.
// The length tests work on a plain array of lower bounds instead.
struct Object {
    int colour;
    std::vector<double> xy;
    std::vector<unsigned> attributes; // empty: every point ordinary
};

// The start point must be given before the first object, since the way to that object is measured
// from it, and the end point last, since finishing adds the way to it.
StitchBlockTable build(const std::vector<Object>& objects, double start[2], double end[2], float maxJump = 12)
{
    StitchBlockTable table;
    statsBlocksStart(&table, start[0], start[1], maxJump);
    for (const Object& o : objects) {
        std::vector<unsigned> words = o.attributes;
        // Pads missing attribute words with 0, so there is one word for each point even when the
        // list was left empty.
        words.resize(o.xy.size() / 2, 0);
        statsBlocksAdd(&table, o.colour, o.xy.data(), words.data(), (int)o.xy.size() / 2);
    }
    statsBlocksFinish(&table, end[0], end[1]);
    return table;
}
} // namespace

TEST(StitchBlocks, ConnectingJumps)
{
    // The factors 0.6 and 0.8 make a 3-4-5 triangle, so the points lie exactly the given distance
    // apart. The count is the distance divided by the maximum, rounded up: 30 / 12 gives 3, while
    // 24 / 12 must stay at 2. A gap of 0.004 counts as none.
    const struct {
        double distance;
        float maxJump;
        int jumps;
    } cases[] = {{30, 12, 3}, {24, 12, 2}, {24.01, 12, 3}, {0.004, 12, 0}, {0.0051, 12, 1}, {5, 0.5f, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(statsConnectingJumps(1, 2, 1 + c.distance * 0.6, 2 + c.distance * 0.8, c.maxJump), c.jumps)
            << c.distance;
}

// The way from one object to the next is sewn as one stitch up to the maximum move and as jumps
// beyond it, as the machine files have it; a first point that is a jump itself is the last of them.
TEST(StitchBlocks, WaysBetweenObjectsAreJumpsOnlyBeyondTheMaximum)
{
    // With a gap of 30 the way takes three jumps, and a first point that is itself a jump leaves
    // the count at 3 instead of raising it to 4. The end point equals the last stitch, so
    // finishing adds nothing here.
    const struct {
        double gap;
        bool firstIsJump;
        int jumps; // the second object's block: its way and its own jump points
    } cases[] = {{11.9, false, 0}, {12, false, 0}, {12.01, false, 2}, {30, false, 3},
                 {30, true, 3},    {5, true, 1},   {0, true, 1}};
    for (const auto& c : cases) {
        double start[2] = {0, 0}, end[2] = {20 + c.gap, 10};
        unsigned first = c.firstIsJump ? kStitchCodeJump : 0;
        StitchBlockTable t = build(
            {{1, {0, 0, 10, 0, 20, 0}, {}}, {2, {20 + c.gap, 0, 20 + c.gap, 10}, {first, 0}}}, start, end);
        ASSERT_EQ(t.blocks.size(), 2u);
        EXPECT_EQ(t.blocks[1].jumps, c.jumps) << c.gap << (c.firstIsJump ? " to a jump" : "");
    }
}

TEST(StitchBlocks, MaxJumpLengthOutsideItsRangeIsTwelve)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Both ends of the range, 0.5 and 100, are accepted.
    const struct {
        float stored, used;
    } cases[] = {{0.3f, 12}, {0.5f, 0.5f}, {7, 7}, {100, 100}, {100.5f, 12}, {nan, 12}, {inf, 12}, {-5, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(statsMaxJumpLength(c.stored), c.used) << c.stored;
}

TEST(StitchBlocks, RunsOfOneColourFormOneBlock)
{
    double start[2] = {0, 0}, end[2] = {40, 0};
    // Colour 2 twice, colour 5, colour 2 again; the first object begins 30 mm from the start.
    StitchBlockTable t = build({{2, {30, 0, 33, 4, 36, 0}, {0, kStitchCodeJump, 0x80 | kStitchCodeTrim}},
                                {2, {36, 0, 36, 10}, {}},
                                {5, {36.004, 10, 40, 10}, {kStitchCodeTrim, 0}},
                                {2, {40, 10, 40, 0}, {}}},
                               start, end);
    ASSERT_EQ(t.blocks.size(), 3u);
    const StitchBlock& a = t.blocks[0];
    EXPECT_EQ(a.colour, 2);
    // Three points of the first object plus two of the second; points coded as jump or trim are
    // counted too.
    EXPECT_EQ(a.stitches, 5);
    EXPECT_EQ(a.trims, 1) << "the code is the attribute's low 7 bits";
    EXPECT_EQ(a.jumps, 1 + 3) << "one stored jump and three to reach the first point";
    // The 30 mm from the start point is left out: two slanted stitches of 5 and one of 10 make 20.
    EXPECT_NEAR(a.length, 5 + 5 + 10, 1e-4);
    // The bounds come from the stitches, so the start point at 0 does not widen them.
    EXPECT_FLOAT_EQ(a.minX, 30);
    EXPECT_FLOAT_EQ(a.maxX, 36);
    EXPECT_FLOAT_EQ(a.minY, 0);
    EXPECT_FLOAT_EQ(a.maxY, 10);
    EXPECT_EQ(t.blocks[1].colour, 5);
    EXPECT_EQ(t.blocks[1].jumps, 0) << "0.004 mm from the previous point needs no jump";
    EXPECT_EQ(t.blocks[1].trims, 1);
    EXPECT_EQ(t.blocks[2].colour, 2) << "the same colour after another opens a new block";
    EXPECT_EQ(t.blocks[2].jumps, 0) << "the end point is where the last object ends";
}

TEST(StitchBlocks, TheWayToTheEndPointCountsInTheLastBlock)
{
    // The way back from 25 to 0 takes three jumps of at most 12. The 25 mm stitch inside the
    // object adds none, because long stitches within an object are not split.
    double start[2] = {0, 0}, end[2] = {0, 0};
    StitchBlockTable t = build({{0, {0, 0, 25, 0}, {}}}, start, end);
    ASSERT_EQ(t.blocks.size(), 1u);
    EXPECT_EQ(t.blocks[0].jumps, 3);
    StitchBlockTable none = build({}, start, end);
    // With no object there is no last block to receive the end jumps, and finishing must cope with
    // that.
    EXPECT_TRUE(none.blocks.empty());
}

TEST(StitchLengths, SegmentsCountInTheHighestRangeTheyReach)
{
    double bounds[kStitchLengthRanges];
    std::memcpy(bounds, kStitchLengthBoundsAtStart, sizeof bounds);
    // 11 points on a line, 10 segments: 1, 2, 12, 30 mm, five of 3 mm and 0.1 mm.
    std::vector<double> xy = {0, 0};
    // Appends a point to the right of the last one, whose x is the second value from the end.
    for (double step : {1.0, 2.0, 12.0, 30.0, 3.0, 3.0, 3.0, 3.0, 3.0, 0.1})
        xy.insert(xy.end(), {xy[xy.size() - 2] + step, 0});
    long counts[kStitchLengthRanges] = {};
    statsCountLengths(bounds, xy.data(), (int)xy.size() / 2, counts);
    // A length equal to a bound belongs to the range starting there: 2 and the five 3s give 6 in
    // the fourth range, and 12 and 30 share the last, which has no upper limit.
    const long expected[kStitchLengthRanges] = {1, 0, 1, 6, 0, 0, 0, 2};
    for (int k = 0; k < kStitchLengthRanges; k++)
        EXPECT_EQ(counts[k], expected[k]) << "range " << k + 1;
}

TEST(StitchLengths, EditedBoundsStayOrderedAndNoNumberIsRefused)
{
    // Row 4 edits bounds[3]. Lower rows are pulled down and higher rows pushed up to the new
    // value: 7 replaces 4 and 6 but leaves 8. The sign is dropped, so -3 is taken as 3. Refused
    // text leaves the bounds as they were, as does row 0.
    const struct {
        int row;
        const char* text;
        bool taken;
        double bounds[kStitchLengthRanges];
    } cases[] = {
        {4, "0.1", true, {0, 0.1, 0.1, 0.1, 4, 6, 8, 12}}, {4, "7", true, {0, 0.2, 1, 7, 7, 7, 8, 12}},
        {4, "-3", true, {0, 0.2, 1, 3, 4, 6, 8, 12}},      {4, "12", true, {0, 0.2, 1, 12, 12, 12, 12, 12}},
        {4, "13", false, {0, 0.2, 1, 2, 4, 6, 8, 12}},     {4, "nan", false, {0, 0.2, 1, 2, 4, 6, 8, 12}},
        {4, "inf", false, {0, 0.2, 1, 2, 4, 6, 8, 12}},    {4, "1e999", false, {0, 0.2, 1, 2, 4, 6, 8, 12}},
        {4, "abc", false, {0, 0.2, 1, 2, 4, 6, 8, 12}},    {0, "1", false, {0, 0.2, 1, 2, 4, 6, 8, 12}},
    };
    for (const auto& c : cases) {
        double bounds[kStitchLengthRanges];
        std::memcpy(bounds, kStitchLengthBoundsAtStart, sizeof bounds);
        EXPECT_EQ(statsSetLowerBound(bounds, c.row, c.text), c.taken) << c.text;
        for (int k = 0; k < kStitchLengthRanges; k++)
            EXPECT_DOUBLE_EQ(bounds[k], c.bounds[k]) << c.text << " T" << k + 1;
    }
}
