/*
 * Exercises patterns: stacks of rows in which row i lies at y = i times rowPitch and is a Path
 * from (0, y) to (width, y), with needle points sorted by x between the two ends. makePattern()
 * builds input through patternInsertNeedle and rowXs() reads a row back as x values, so a list
 * such as {0, 25, 75, 100} shows ends and needles together. The tests edit single needles, then
 * rectangles, whole patterns and outlines, and also convert to block patterns and back.
 * Throughout, the row ends must survive each edit, and copies and converted blocks are released
 * separately from their source.
 */
#include "engine/records/pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/records/block.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/tests/pathpoint_fixture.h"
#include "engine/records/transform.h"

namespace
{

// Row i must exist: a row pointer set to null, as in the deep copy test, cannot be read here.
std::vector<float> rowXs(const PatternRecord* p, int i)
{
    std::vector<float> xs;
    const Path* r = p->rows[i];
    // The unary plus passes push_back a plain value instead of a reference into the record.
    for (int k = 0; k < r->count; ++k)
        xs.push_back(+r->points[k].x);
    return xs;
}

// A pattern of width 100 with rows 10 apart, needles given per row.
PatternRecord* makePattern(const std::vector<std::vector<float>>& needles)
{
    // An empty inner list still makes a row, one with just its two ends. Needles can all be given
    // at y = 0 because insertion moves them to the y of their row.
    PatternRecord* p = patternNew("tile", 7, 10.0f, 100.0f, static_cast<int>(needles.size()));
    for (size_t i = 0; i < needles.size(); ++i)
        for (float x : needles[i])
            EXPECT_EQ(1, patternInsertNeedle(p, pt(x, 0.0f), static_cast<int>(i), 0));
    return p;
}

// Adapts nodeFree to the void* callback that nodeListFree takes.
void freeNode(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

} // namespace

TEST(PatternTest, NewRefusesSmallSizesAndMakesRowEnds)
{
    // A pitch or width of 0.009 is too small, and at least one row is needed. NaN compares false
    // with every number, so a plain "less than the minimum" test would let it through.
    EXPECT_EQ(nullptr, patternNew("a", 0, 0.009f, 10.0f, 1));
    EXPECT_EQ(nullptr, patternNew("a", 0, 1.0f, 0.009f, 1));
    EXPECT_EQ(nullptr, patternNew("a", 0, 1.0f, 10.0f, 0));
    EXPECT_EQ(nullptr, patternNew("a", 0, NAN, 10.0f, 1));

    PatternRecord* p = patternNew("one", 3, 2.0f, 50.0f, 1);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, +p->rowCount);
    EXPECT_EQ(1005, +p->rows[0]->type);
    EXPECT_EQ(40, +p->rows[0]->attribute);
    ASSERT_EQ(2, +p->rows[0]->count);
    EXPECT_FLOAT_EQ(0.0f, +p->rows[0]->points[0].x);
    EXPECT_FLOAT_EQ(0.0f, +p->rows[0]->points[0].y);
    EXPECT_FLOAT_EQ(50.0f, +p->rows[0]->points[1].x);
    EXPECT_STREQ("one", p->name);
    patternFree(p);

    p = patternNew(nullptr, 0, 2.0f, 50.0f, 3);
    ASSERT_NE(nullptr, p);
    // Row 2 lies at 2 * 2.0 = 4.
    EXPECT_FLOAT_EQ(4.0f, +p->rows[2]->points[1].y);
    EXPECT_EQ(0, patternNameLength(p));
    patternFree(p);
    patternFree(nullptr);
}

TEST(PatternTest, FullLengthNameKeptWithoutTerminatorAndReadBounded)
{
    char longName[300];
    std::memset(longName, 'n', sizeof(longName));
    // The source string is 299 characters long, more than the 256 bytes of the name field. The
    // stored name fills the field with no terminator, so it has to be compared with memcmp or
    // measured with patternNameLength; strlen would read past its end.
    longName[299] = 0;
    PatternRecord* p = patternNew(longName, 1, 2.0f, 10.0f, 1);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(256, patternNameLength(p));
    EXPECT_EQ('n', p->name[255]);
    PatternRecord* c = patternCopy(p);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, std::memcmp(c->name, p->name, 256));
    // The buffer needs all 256 bytes, since a full name is written without room for a terminator.
    char out[256];
    uint32_t id = 0;
    BlockPattern* b = patternToBlockPattern(p, out, &id);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, std::memcmp(out, p->name, 256));
    EXPECT_EQ(1u, id);
    blockPatternFree(b);
    patternFree(c);
    patternFree(p);
}

TEST(PatternTest, InsertNeedleChecksRangeAndSorts)
{
    PatternRecord* p = patternNew("t", 0, 10.0f, 100.0f, 2);
    // The width is 100, so 100.001 is just outside, while exactly 100 is accepted below. With two
    // rows, the row indices 2 and -1 are refused as well.
    EXPECT_EQ(0, patternInsertNeedle(p, pt(100.001f, 0.0f), 0, 0));
    EXPECT_EQ(0, patternInsertNeedle(p, pt(-0.5f, 0.0f), 0, 0));
    EXPECT_EQ(0, patternInsertNeedle(p, pt(5.0f, 0.0f), 2, 0));
    EXPECT_EQ(0, patternInsertNeedle(p, pt(5.0f, 0.0f), -1, 0));
    // Refused needles leave the row with nothing but its two ends.
    EXPECT_EQ(2, +p->rows[0]->count);

    EXPECT_EQ(1, patternInsertNeedle(p, pt(100.0f, 0.0f), 0, 0));
    EXPECT_EQ(1, patternInsertNeedle(p, pt(30.0f, 99.0f), 1, 5)); // past the end: appended, then sorted
    EXPECT_EQ(1, patternInsertNeedle(p, pt(20.0f, 0.0f), 1, 0));
    // The needle at 100 stands beside the row end as a point of its own; equal x values are not
    // merged here.
    EXPECT_EQ((std::vector<float>{0, 100, 100}), rowXs(p, 0));
    EXPECT_EQ((std::vector<float>{0, 20, 30, 100}), rowXs(p, 1));
    // An index in front of the row start keeps the row start.
    EXPECT_EQ(1, patternInsertNeedle(p, pt(50.0f, 0.0f), 1, -1));
    EXPECT_EQ((std::vector<float>{0, 20, 30, 50, 100}), rowXs(p, 1));
    // This is the needle given with y = 99; it has taken the y of row 1, 1 * 10 = 10.
    EXPECT_FLOAT_EQ(10.0f, +p->rows[1]->points[2].y);
    patternFree(p);
}

TEST(PatternTest, NormalizeRemovesCloseAndOutsidePoints)
{
    PatternRecord* p = patternNew("t", 0, 10.0f, 100.0f, 1);
    const PathPoint extra[] = {pt(50.005f, 3.0f), pt(50.0f, 3.0f), pt(-1.0f, 0.0f), pt(101.0f, 0.0f),
                               pt(99.995f, 0.0f)};
    // Appending to the row's Path directly bypasses the range check and sorting of
    // patternInsertNeedle, which is how the bad points get in. The append returns a new Path, so
    // the old row must be freed and its pointer replaced.
    Path* joined = pathAppendPoints(p->rows[0], extra, 5);
    pathFree(p->rows[0]);
    p->rows[0] = joined;
    // Even with a distance of 0, 50.005 goes because it is just 0.005 from 50. The points at -1
    // and 101 go because they lie outside 0 to 100, and y = 3 is reset to the row's 0.
    EXPECT_EQ(1, patternNormalize(p, 0.0f));
    // 50 is kept before 50.005 in x order; a point within 0.01 of the row's last point stays.
    EXPECT_EQ((std::vector<float>{0, 50, 99.995f, 100}), rowXs(p, 0));
    for (int k = 0; k < p->rows[0]->count; ++k)
        EXPECT_FLOAT_EQ(0.0f, +p->rows[0]->points[k].y);

    EXPECT_EQ(0, patternNormalize(nullptr, 0.01f));
    // The pitch is checked again on each call, so a record spoiled after creation is refused.
    p->rowPitch = 0.005f;
    EXPECT_EQ(0, patternNormalize(p, 0.01f));
    patternFree(p);
}

TEST(PatternTest, DeleteNeedleKeepsRowEnds)
{
    PatternRecord* p = makePattern({{25.0f, 75.0f}});
    // Indices count all points of the row, ends included. In this row of four, 0 and 3 are the
    // ends and cannot be deleted, 1 and 2 are the needles, and row 1 does not exist.
    EXPECT_EQ(0, patternDeleteNeedle(p, 0, 0));
    EXPECT_EQ(0, patternDeleteNeedle(p, 0, 3));
    EXPECT_EQ(0, patternDeleteNeedle(p, 1, 1));
    EXPECT_EQ((std::vector<float>{0, 25, 75, 100}), rowXs(p, 0));
    EXPECT_EQ(1, patternDeleteNeedle(p, 0, 1));
    // Later points move down after a deletion, so 75 now has index 1.
    EXPECT_EQ((std::vector<float>{0, 75, 100}), rowXs(p, 0));
    patternFree(p);
}

TEST(PatternTest, BlockPatternRoundTrip)
{
    PatternRecord* fresh = patternNew("f", 9, 3.0f, 40.0f, 3);
    uint32_t id = 0;
    // A block pattern counts needles without the row ends, so a fresh pattern has 0 in every row.
    BlockPattern* b = patternToBlockPattern(fresh, nullptr, &id);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(9u, id);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, +b->rowPoints[i]);
        EXPECT_EQ(0, +b->rowStart[i]);
    }
    // Name and id are passed in beside the block, and the two ends of each row are made anew,
    // which gives 2 points per row.
    PatternRecord* back = patternFromBlockPattern(b, "f", 9);
    ASSERT_NE(nullptr, back);
    EXPECT_FLOAT_EQ(3.0f, +back->rowPitch);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(2, +back->rows[i]->count);
    patternFree(back);
    blockPatternFree(b);
    patternFree(fresh);

    PatternRecord* p = makePattern({{10.0f, 60.0f}, {}, {30.0f}});
    b = patternToBlockPattern(p, nullptr, nullptr);
    ASSERT_NE(nullptr, b);
    // The needles of all rows lie one after another in needleX: 10, 60, 30. Row 0 takes two and
    // row 1 none, so row 2 starts at 2 + 0 = 2 and finds its needle there.
    EXPECT_EQ(2, +b->rowPoints[0]);
    EXPECT_EQ(0, +b->rowPoints[1]);
    EXPECT_EQ(1, +b->rowPoints[2]);
    EXPECT_EQ(2, +b->rowStart[2]);
    EXPECT_FLOAT_EQ(30.0f, b->needleX[2]);
    back = patternFromBlockPattern(b, "x", 1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ((std::vector<float>{0, 10, 60, 100}), rowXs(back, 0));
    EXPECT_EQ((std::vector<float>{0, 100}), rowXs(back, 1));
    EXPECT_EQ((std::vector<float>{0, 30, 100}), rowXs(back, 2));
    EXPECT_FLOAT_EQ(20.0f, +back->rows[2]->points[1].y);
    patternFree(back);

    // A pitch out of range is read as 2.5.
    for (float pitch : {0.05f, 150.0f}) {
        // The block is edited directly, since patternNew would not be the way to reach the reading
        // side's own range check.
        b->rowPitch = pitch;
        back = patternFromBlockPattern(b, "x", 1);
        ASSERT_NE(nullptr, back);
        EXPECT_FLOAT_EQ(2.5f, +back->rowPitch);
        patternFree(back);
    }
    blockPatternFree(b);
    patternFree(p);
}

TEST(PatternTest, BlockPatternWithRowsOutsideTheNeedlesIsRefused)
{
    // There are three needles in all: row 0 uses entries 0 and 1, row 1 uses entry 2.
    PatternRecord* p = makePattern({{10.0f, 60.0f}, {30.0f}});
    BlockPattern* b = patternToBlockPattern(p, nullptr, nullptr);
    ASSERT_NE(nullptr, b);
    struct Case {
        int16_t start1, count1;
    } cases[] = {{-1, 1}, {3, 1}, {300, 1}, {0, -1}};
    // Each case points row 1 outside those entries: a start before 0, a start of 3 where 3 + 1
    // exceeds 3, a start far beyond, or a negative count. One bad row makes the whole conversion
    // return null.
    for (const Case& c : cases) {
        b->rowStart[1] = c.start1;
        b->rowPoints[1] = c.count1;
        EXPECT_EQ(nullptr, patternFromBlockPattern(b, "x", 0)) << c.start1 << " " << c.count1;
    }
    // Putting back start 2 and count 1 makes the block readable again, as 2 + 1 = 3 just fits.
    // This shows that the row values alone caused the refusals.
    b->rowStart[1] = 2;
    b->rowPoints[1] = 1;
    PatternRecord* ok = patternFromBlockPattern(b, "x", 0);
    EXPECT_NE(nullptr, ok);
    patternFree(ok);
    blockPatternFree(b);
    patternFree(p);
}

TEST(PatternTest, LibBlockPathAcceptsRowsWithoutNeedles)
{
    PatternRecord* p = makePattern({{10.0f}, {}});
    LibBlock* block = patternToLibBlock(p, nullptr, nullptr);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(LIB_BLOCK_PATTERNS, block->kind);
    PatternRecord* back = patternFromLibBlock(block, "b", 2);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ((std::vector<float>{0, 10, 100}), rowXs(back, 0));
    // The row without needles comes back with its two ends and is not treated as an error.
    EXPECT_EQ((std::vector<float>{0, 100}), rowXs(back, 1));
    patternFree(back);
    libBlockFree(block);

    // A newly made block holds no pattern to read, so the result is null, as it is for a null
    // block.
    LibBlock* empty = libBlockNew();
    EXPECT_EQ(nullptr, patternFromLibBlock(empty, "b", 2));
    EXPECT_EQ(nullptr, patternFromLibBlock(nullptr, "b", 2));
    libBlockFree(empty);
    patternFree(p);
}

TEST(PatternTest, CopyIsDeepAndKeepsMissingRows)
{
    PatternRecord* p = makePattern({{10.0f}, {20.0f}});
    // The pointer must be cleared after the free, because both patternCopy and patternFree still
    // visit this record.
    pathFree(p->rows[1]);
    p->rows[1] = nullptr;
    PatternRecord* c = patternCopy(p);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, c->rows[1]);
    ASSERT_NE(p->rows[0], c->rows[0]);
    // The source is freed before the copy is read, so a row shared between the two would be a use
    // of freed memory.
    patternFree(p);
    EXPECT_EQ((std::vector<float>{0, 10, 100}), rowXs(c, 0));
    patternFree(c);
}

TEST(PatternTest, HitTestsReportRowAndIndex)
{
    PatternRecord* p = makePattern({{50.0f}, {30.0f, 70.0f}});
    int row = -1, index = -1;
    // The point (0.5, 10.5) is about 0.71 from the start of row 1 at (0, 10), within the tolerance
    // of 1. patternHitPoint counts row ends; patternHitNeedle skips them, so the same position
    // gives null below.
    PathPoint* hit = patternHitPoint(p, pt(0.5f, 10.5f), 1.0f, &row, &index);
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(1, row);
    EXPECT_EQ(0, index);
    EXPECT_EQ(nullptr, patternHitNeedle(p, pt(0.5f, 10.5f), 1.0f, &row, &index));
    hit = patternHitNeedle(p, pt(70.5f, 10.0f), 1.0f, &row, &index);
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(1, row);
    // The index counts the row start too: in {0, 30, 70, 100} the needle at 70 has index 2.
    EXPECT_EQ(2, index);
    EXPECT_FLOAT_EQ(70.0f, +hit->x);
    // Halfway between rows 0 and 1 the nearest row is 5 away, far more than the tolerance.
    EXPECT_EQ(nullptr, patternHitPoint(p, pt(40.0f, 5.0f), 1.0f, &row, &index));
    patternFree(p);
}

TEST(PatternTest, RectangleCopyDeleteMerge)
{
    PatternRecord* p = makePattern({{10.0f, 50.0f, 90.0f}, {20.0f, 60.0f}, {40.0f}});
    // The rectangle spans x 40 to 100 and y 0 to 10, so it takes in rows 0 and 1 but not row 2 at
    // y = 20. The copy still has all three rows, the last with bare ends.
    PatternRecord* c = patternCopyInRect(p, 40.0f, 0.0f, 100.0f, 10.0f);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ((std::vector<float>{0, 50, 90, 100}), rowXs(c, 0));
    EXPECT_EQ((std::vector<float>{0, 60, 100}), rowXs(c, 1));
    EXPECT_EQ((std::vector<float>{0, 100}), rowXs(c, 2));

    // The row ends at x = 100 lie inside the rectangle too, yet they stay.
    EXPECT_EQ(1, patternDeleteInRect(p, 40.0f, 0.0f, 100.0f, 10.0f));
    EXPECT_EQ((std::vector<float>{0, 10, 100}), rowXs(p, 0));
    EXPECT_EQ((std::vector<float>{0, 20, 100}), rowXs(p, 1));
    EXPECT_EQ((std::vector<float>{0, 40, 100}), rowXs(p, 2));

    // Merging puts the cut needles back in x order and leaves the second pattern to be freed by
    // its owner.
    EXPECT_EQ(1, patternMerge(p, c));
    EXPECT_EQ((std::vector<float>{0, 10, 50, 90, 100}), rowXs(p, 0));
    EXPECT_EQ((std::vector<float>{0, 20, 60, 100}), rowXs(p, 1));
    patternFree(c);
    patternFree(p);
}

TEST(PatternTest, MirrorAndReverse)
{
    PatternRecord* p = makePattern({{10.0f}, {20.0f}, {30.0f}});
    // Both directions at once: x becomes 100 - x and the row order is reversed. The needle at 30
    // in row 2 therefore ends at 70 in row 0, while each row's y follows its new place.
    EXPECT_EQ(1, patternMirror(p, 1, 1));
    EXPECT_EQ((std::vector<float>{0, 70, 100}), rowXs(p, 0));
    EXPECT_EQ((std::vector<float>{0, 80, 100}), rowXs(p, 1));
    EXPECT_EQ((std::vector<float>{0, 90, 100}), rowXs(p, 2));
    EXPECT_FLOAT_EQ(0.0f, +p->rows[0]->points[1].y);
    EXPECT_FLOAT_EQ(20.0f, +p->rows[2]->points[1].y);
    patternFree(p);
}

TEST(PatternTest, ShiftWrapsNeedlesAndRotatesRows)
{
    // row0 is the expected content of row 0; an empty list skips that comparison where the exact x
    // is not worth predicting. A positive dy moves rows upward in index with wraparound: two steps
    // take row 1 to (1 + 2) % 3 = 0, which brings its needle at 20 there.
    struct Case {
        float dx, dy;
        float wantDy;
        std::vector<float> row0;
    } cases[] = {
        {250.0f, 0.0f, 0.0f, {0, 60, 100}},   // 2.5 widths act as half a width
        {-30.0f, 0.0f, 0.0f, {0, 80, 100}},   // wraps below 0
        {1.0e30f, 0.0f, 0.0f, {}},            // far out of range: still ends
        {INFINITY, 0.0f, 0.0f, {0, 10, 100}}, // not finite: no shift
        {0.0f, 15.0f, 20.0f, {0, 20, 100}},   // 1.5 rows: two rows, written back
        {0.0f, -5.0f, -10.0f, {0, 20, 100}},  // -0.5 rows: one row back
        {0.0f, 0.005f, 0.0f, {0, 10, 100}},   // too small: dy set to 0
    };
    for (const Case& c : cases) {
        PatternRecord* p = makePattern({{10.0f}, {20.0f}, {30.0f}});
        float dx = c.dx, dy = c.dy;
        EXPECT_EQ(1, patternShift(p, &dx, &dy));
        // dx is left as the caller gave it; dy comes back as the distance actually applied, a
        // whole number of row pitches.
        EXPECT_FLOAT_EQ(c.dx, dx);
        EXPECT_FLOAT_EQ(c.wantDy, dy) << c.dx << " " << c.dy;
        if (!c.row0.empty()) {
            EXPECT_EQ(c.row0, rowXs(p, 0)) << c.dx << " " << c.dy;
        }
        for (int i = 0; i < p->rowCount; ++i) {
            // Rows that rotated to a new index must also get the y of that index, and wrapped
            // needles must stay within the width.
            EXPECT_FLOAT_EQ(10.0f * i, +p->rows[i]->points[0].y);
            for (int k = 0; k < p->rows[i]->count; ++k) {
                EXPECT_GE(+p->rows[i]->points[k].x, 0.0f);
                EXPECT_LE(+p->rows[i]->points[k].x, 100.0f);
            }
        }
        patternFree(p);
    }
}

TEST(PatternTest, MoveAndCopyRectangleBy)
{
    PatternRecord* p = makePattern({{10.0f, 50.0f}, {20.0f}});
    // The rectangle holds the row start and the needle at 10, but just the needle is copied, to
    // 15, with the original kept.
    EXPECT_EQ(1, patternCopyRectBy(p, 0.0f, 0.0f, 30.0f, 0.0f, 5.0f, 0.0f));
    EXPECT_EQ((std::vector<float>{0, 10, 15, 50, 100}), rowXs(p, 0));
    // The rectangle has no height, yet it catches row 0 because its bounds are inclusive. Moving
    // by one pitch of 10 takes the needle from row 0 to row 1.
    EXPECT_EQ(1, patternMoveRectBy(p, 45.0f, 0.0f, 55.0f, 0.0f, 0.0f, 10.0f));
    EXPECT_EQ((std::vector<float>{0, 10, 15, 100}), rowXs(p, 0));
    EXPECT_EQ((std::vector<float>{0, 20, 50, 100}), rowXs(p, 1));
    patternFree(p);
}

TEST(PatternTest, NeedlesAlongOutlineKeepRowEndsAndNearbyNeedles)
{
    // Needles 1 apart near the crossing would be merged or moved by the insertion's
    // merge distance; every one stays, and the row ends stay where they were.
    PatternRecord* p = makePattern({{39.0f, 41.5f}, {1.0f, 99.0f}});
    // A vertical line at x = 40 from y = -5 to 15 crosses row 0 at y = 0 and row 1 at y = 10,
    // adding one needle to each.
    const PathPoint guide[] = {pt(40.0f, -5.0f), pt(40.0f, 15.0f)};
    EXPECT_EQ(1, patternAddNeedlesAlong(p, 0, guide, 2));
    EXPECT_EQ((std::vector<float>{0, 39, 40, 41.5f, 100}), rowXs(p, 0));
    EXPECT_EQ((std::vector<float>{0, 1, 40, 99, 100}), rowXs(p, 1));

    // An outline near a row end: the end stays at (0, y) and (width, y).
    const PathPoint nearEnds[] = {pt(1.0f, -5.0f), pt(1.0f, 15.0f), pt(99.5f, 15.0f), pt(99.5f, -5.0f)};
    EXPECT_EQ(1, patternAddNeedlesAlong(p, 1, nearEnds, 4));
    EXPECT_FLOAT_EQ(0.0f, +p->rows[0]->points[0].x);
    EXPECT_FLOAT_EQ(100.0f, +p->rows[0]->points[p->rows[0]->count - 1].x);
    EXPECT_EQ((std::vector<float>{0, 1, 39, 40, 41.5f, 99.5f, 100}), rowXs(p, 0));
    // Row 1 already had a needle at 1, so the crossing there adds no second one, while 99.5 is
    // kept although it is just 0.5 from 99.
    EXPECT_EQ((std::vector<float>{0, 1, 40, 99, 99.5f, 100}), rowXs(p, 1));

    EXPECT_EQ(0, patternAddNeedlesAlong(nullptr, 0, guide, 2));
    EXPECT_EQ(0, patternAddNeedlesAlong(p, 0, nullptr, 2));
    EXPECT_EQ(0, patternAddNeedlesAlong(p, 0, guide, 0));
    patternFree(p);
}

TEST(PatternTest, OutlineThroughRowEndRepeatsTheLastPointAsNeedle)
{
    PatternRecord* p = patternNew("t", 0, 10.0f, 100.0f, 1);
    const PathPoint vertical[] = {pt(100.0f, -5.0f), pt(100.0f, 5.0f)};
    EXPECT_EQ(1, patternAddNeedlesAlong(p, 0, vertical, 2));
    EXPECT_EQ((std::vector<float>{0, 100, 100}), rowXs(p, 0));
    // The start behaves differently from the end: a crossing at exactly 0 adds no point, though
    // the call still returns 1.
    const PathPoint atStart[] = {pt(0.0f, -5.0f), pt(0.0f, 5.0f)};
    EXPECT_EQ(1, patternAddNeedlesAlong(p, 0, atStart, 2));
    EXPECT_EQ((std::vector<float>{0, 100, 100}), rowXs(p, 0));
    patternFree(p);
}

TEST(PatternTest, OutlineNeedlesFromSelectedNodes)
{
    PatternRecord* p = patternNew("t", 0, 10.0f, 100.0f, 2);
    // The square reaches from y = -5 to 15, so its two upright sides cross both rows, at x = 20
    // and x = 60.
    const PathPoint square[] = {pt(20.0f, -5.0f), pt(60.0f, -5.0f), pt(60.0f, 15.0f), pt(20.0f, 15.0f)};
    PathNode* node = nodeNewFromPoints(square, 4, 1006, 0);
    ItemList* nodes = nodeListNew(node);
    // The filter accepts selected nodes, and none is selected yet, so nothing is added and the
    // result is 0. The same call works once nodeListSelectLive has run.
    EXPECT_EQ(0, patternAddOutlineNeedles(p, nodes, nodeIsSelected));
    nodeListSelectLive(nodes);
    EXPECT_EQ(1, patternAddOutlineNeedles(p, nodes, nodeIsSelected));
    EXPECT_EQ((std::vector<float>{0, 20, 60, 100}), rowXs(p, 0));
    EXPECT_EQ((std::vector<float>{0, 20, 60, 100}), rowXs(p, 1));
    nodeListFree(nodes, freeNode);
    patternFree(p);
}
