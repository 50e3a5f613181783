/*
 * Checks the plain record layer: what designInit writes into a DesignRecord, and how the small
 * helpers for validity, threads, areas, errors, cursors and flag records answer at their limits.
 * The fixture tests share one pattern, in which SetUp fills a record held by value, the test
 * changes a few fields and TearDown releases what designInit allocated. The last two tests need no
 * design and make their own entries, cursors and records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/params.h"

namespace
{

// A design record set to its values when made, released by hand at the end.
struct DesignRecordTest : ::testing::Test {
    DesignRecord d;
    void SetUp() override { designInit(&d); }
    void TearDown() override
    {
        // The record is a member of the fixture, so only what it points to is released. A null
        // callback is enough because these tests put no items in the lists.
        listDestroy(d.outlines, nullptr);
        listDestroy(d.objects, nullptr);
        paramTableFree(d.params);
        paramGroupsFree(d.groups);
        stitchCursorFree(d.cursor);
    }
};

TEST_F(DesignRecordTest, ValuesWhenMade)
{
    EXPECT_EQ(1, designIsValid(&d));
    EXPECT_STREQ("WVESK_dsgnInfo1", +d.guard);
    EXPECT_STREQ("WVESK_dsgnInfo1", +d.guard2);
    EXPECT_STREQ("", +d.name);
    EXPECT_EQ(32, +d.info1Size);
    EXPECT_EQ(64, +d.info2Size);
    EXPECT_EQ(128, +d.info3Size);
    EXPECT_EQ(64, +d.info4Size);
    // ASSERT rather than EXPECT, because the counts below hand these lists on.
    ASSERT_NE(nullptr, +d.outlines);
    ASSERT_NE(nullptr, +d.objects);
    EXPECT_EQ(0, listCountAll(d.outlines));
    EXPECT_EQ(0, listCountAll(d.objects));
    EXPECT_FLOAT_EQ(1500.0f, +d.width);
    EXPECT_FLOAT_EQ(1000.0f, +d.height);
    EXPECT_FLOAT_EQ(0.0f, +d.marginX);
    // The six points start at the middle of the default area: 1500 / 2 = 750 and 1000 / 2 = 500.
    for (const PathPoint* p :
         {&d.startPoint, &d.endPoint, &d.currentPoint, &d.punchEntry, &d.punchExit, &d.punchPoint}) {
        EXPECT_FLOAT_EQ(750.0f, +p->x);
        EXPECT_FLOAT_EQ(500.0f, +p->y);
        EXPECT_EQ(0, +p->kind);
        EXPECT_EQ(0, +p->flags);
    }
    EXPECT_EQ(0, +d.colourWords[0]);
    EXPECT_EQ(48, +d.colourWords[1]);
    EXPECT_EQ(42, +d.colourWords[2]);
    EXPECT_EQ(32, +d.colourCount);
    EXPECT_EQ(0, +d.imagePaletteCount);
    EXPECT_EQ(nullptr, +d.guidePath);
    EXPECT_NE(nullptr, +d.params);
    EXPECT_NE(nullptr, +d.groups);
    EXPECT_EQ(0, +d.errorCode);
    EXPECT_EQ(nullptr, +d.image);
    EXPECT_EQ(1, +d.imageResX);
    EXPECT_EQ(1, +d.imageResY);
    EXPECT_FLOAT_EQ(1.0f, +d.imageScaleX);
    EXPECT_FLOAT_EQ(1.0f, +d.imageScaleY);
    ASSERT_NE(nullptr, +d.cursor);
    EXPECT_EQ(nullptr, +d.cursor->object);
    EXPECT_EQ(0, +d.cursor->index);
    EXPECT_EQ(nullptr, +d.paramsBackup);
    EXPECT_EQ(nullptr, +d.groupsBackup);
}

TEST_F(DesignRecordTest, DefaultPaletteAndThreads)
{
    // Each palette entry takes three bytes in the order r, g, b, so index 31 is read from bytes 93
    // to 95.
    struct Case {
        int index;
        uint8_t r, g, b;
    } cases[] = {{0, 255, 0, 0},    {4, 255, 255, 255}, {7, 255, 160, 0},    {9, 96, 96, 96},
                 {14, 96, 96, 160}, {22, 0, 160, 255},  {29, 160, 255, 160}, {31, 255, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.r, +d.palette[c.index * 3]) << c.index;
        EXPECT_EQ(c.g, +d.palette[c.index * 3 + 1]) << c.index;
        EXPECT_EQ(c.b, +d.palette[c.index * 3 + 2]) << c.index;
    }
    // The 32 default colours fill bytes 0 to 95. The rest, up to 256 * 3 = 768, must be zero, and
    // ASSERT stops at the first byte that is not.
    for (int i = 96; i < 768; ++i)
        ASSERT_EQ(0, +d.palette[i]) << i;
    EXPECT_STREQ("Name0", +d.threads[0].name);
    EXPECT_STREQ("No255", +d.threads[255].number);
    EXPECT_STREQ("PN17", +d.threads[17].partNumber);
    EXPECT_STREQ("Price3", +d.threads[3].price);
    EXPECT_STREQ("1AN100", +d.threads[100].code1);
    EXPECT_STREQ("2AN9", +d.threads[9].code2);
}

TEST_F(DesignRecordTest, DamagedGuardFailsValidity)
{
    // Index 3 is the 'S' of "WVESK_dsgnInfo1". Putting it back makes the record valid again, so
    // validity is worked out from the guards on each call.
    d.guard[3] = 'x';
    EXPECT_EQ(0, designIsValid(&d));
    d.guard[3] = 'S';
    EXPECT_EQ(1, designIsValid(&d));
    // Index 14 is the final '1', so this guard becomes one character shorter. It shows that the
    // second guard is checked to its end, even while the first is intact.
    d.guard2[14] = 0;
    EXPECT_EQ(0, designIsValid(&d));
    EXPECT_EQ(0, designIsValid(nullptr));
}

TEST_F(DesignRecordTest, ThreadIndexRange)
{
    EXPECT_EQ(&d.threads[0], designThread(&d, 0));
    EXPECT_EQ(&d.threads[255], designThread(&d, 255));
    // 256 and -1 are the nearest indexes outside the range 0 to 255, and they give null instead of
    // an address beyond the array.
    EXPECT_EQ(nullptr, designThread(&d, 256));
    EXPECT_EQ(nullptr, designThread(&d, -1));
    EXPECT_EQ(nullptr, designThread(nullptr, 0));
}

TEST_F(DesignRecordTest, WorkRectAndArea)
{
    d.width = 2000;
    d.height = 1000;
    d.marginX = 50;
    d.marginY = 50;
    EngRect r;
    ASSERT_EQ(1, designWorkRect(&d, &r));
    // The margins widen the rectangle on both sides: 0 - 50 = -50 on the left and 2000 + 50 = 2050
    // on the right.
    EXPECT_EQ(-50, +r.left);
    EXPECT_EQ(-50, +r.top);
    EXPECT_EQ(2050, +r.right);
    EXPECT_EQ(1050, +r.bottom);
    EXPECT_EQ(0, designWorkRect(&d, nullptr));

    // The area includes its edges but leaves out the margins: -0.5 lies within the work rectangle,
    // yet is refused here.
    EXPECT_EQ(1, designPointInArea(&d, 0, 0));
    EXPECT_EQ(1, designPointInArea(&d, 2000, 1000));
    EXPECT_EQ(0, designPointInArea(&d, -0.5f, 10));
    EXPECT_EQ(0, designPointInArea(&d, 10, 1000.5f));

    // A rectangle equal to the work rectangle still counts as inside, while one unit more on the
    // left, -51, does not.
    EngRect inside = {-50, -50, 2050, 1050};
    EngRect outside = {-51, 0, 10, 10};
    EXPECT_EQ(1, designRectInWork(&d, &inside));
    EXPECT_EQ(0, designRectInWork(&d, &outside));
}

TEST_F(DesignRecordTest, ErrorCodeAndInfoClear)
{
    EXPECT_EQ(&d, designSetError(&d, 75));
    EXPECT_EQ(75, designGetError(&d));
    EXPECT_EQ(0, designGetError(nullptr));
    EXPECT_EQ(nullptr, designLastObject(&d));

    d.created = 5;
    d.modified = 6;
    std::strcpy(d.info3, "text");
    d.info2Size = 3;
    designInfoClear(&d);
    EXPECT_EQ(0, +d.created);
    EXPECT_EQ(0, +d.modified);
    EXPECT_EQ(0, +d.info3[0]);
    // The size goes back to its initial 64, not to zero as the times do.
    EXPECT_EQ(64, +d.info2Size);
    designInfoClear(nullptr);
}

TEST(DesignThreadEntry, CopyTruncatesAndCompares)
{
    ThreadEntry a, b;
    threadEntryDefaults(&a, 7);
    threadEntryClear(&b);
    EXPECT_NE(0, threadEntryCompare(&a, &b));
    threadEntryCopy(&b, &a);
    EXPECT_EQ(0, threadEntryCompare(&a, &b));
    EXPECT_EQ(-1, threadEntryCompare(&a, nullptr));

    // A full, unterminated source field is cut to 31 or 15 characters.
    std::memset(a.name, 'n', sizeof(a.name));
    std::memset(a.code2, 'c', sizeof(a.code2));
    threadEntryCopy(&b, &a);
    EXPECT_EQ(31u, std::strlen(b.name));
    EXPECT_EQ(15u, std::strlen(b.code2));
    EXPECT_STREQ("No7", +b.number);

    ThreadEntry c;
    threadEntryDefaults(&c, 7);
    std::strcpy(c.price, "Price8");
    // Entry a still holds the filler, so it is set again. Now a and c differ only in price, and
    // "Price7" sorts before "Price8".
    threadEntryDefaults(&a, 7);
    EXPECT_LT(threadEntryCompare(&a, &c), 0);
}

TEST(DesignStitchCursor, SwapAndRecords)
{
    StitchCursor* a = stitchCursorNew();
    StitchCursor* b = stitchCursorNew();
    ASSERT_TRUE(a && b);
    a->index = 4;
    b->index = 9;
    EXPECT_EQ(1, stitchCursorSwap(a, b));
    EXPECT_EQ(9, +a->index);
    EXPECT_EQ(4, +b->index);
    EXPECT_EQ(0, stitchCursorSwap(a, nullptr));
    stitchCursorFree(a);
    stitchCursorFree(b);
    stitchCursorFree(nullptr);

    ThreadRecord* t = threadRecordNew();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(0, +t->entry.name[0]);
    threadRecordFree(t);

    DesignFlagRecord* f = designFlagRecordNew();
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(12289, +f->words[1]);
    EXPECT_EQ(0, designFlagRecordHasBit(f));
    // 12289 is 8192 + 4096 + 1, so bit 16 starts clear. OR sets it and keeps the others.
    f->words[1] |= 65536;
    EXPECT_EQ(1, designFlagRecordHasBit(f));
    designFlagRecordFree(f);
    // These calls return nothing that is checked here; the test only needs them to come back.
    engineIgnoreError(5);
    engineIgnoreErrorNone();
}

} // namespace
