#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/records/block.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"

namespace
{

// A two-row pattern with 2 and 1 needles.
BlockPattern* makePattern(int16_t row0, int16_t row1)
{
    BlockPattern* p = blockPatternNew();
    p->width = 30;
    p->rowCount = 2;
    p->rowPitch = 4;
    p->rowPoints = static_cast<int16_t*>(std::malloc(2 * sizeof(int16_t)));
    p->rowStart = static_cast<int16_t*>(std::malloc(2 * sizeof(int16_t)));
    p->rowPoints[0] = row0;
    p->rowPoints[1] = row1;
    p->rowStart[0] = 0;
    p->rowStart[1] = row0;
    const int n = row0 + row1;
    p->needleX = n > 0 ? static_cast<float*>(std::malloc(n * sizeof(float))) : nullptr;
    for (int i = 0; i < n; ++i)
        p->needleX[i] = 5.0f * (i + 1);
    return p;
}

Path* makePath(int n, int16_t attribute, float x0 = 0)
{
    Path* p = pathNewWithCount(n, 1004, attribute);
    for (int i = 0; i < n; ++i) {
        p->points[i].x = x0 + 10.0f * i;
        p->points[i].y = 5.0f * i;
    }
    return p;
}

TEST(BlockPattern, InitCopyValidity)
{
    BlockPattern* p = blockPatternNew();
    ASSERT_NE(nullptr, p);
    EXPECT_FLOAT_EQ(2.5f, +p->rowPitch);
    EXPECT_EQ(0, +p->rowCount);
    EXPECT_EQ(0, blockPatternIsValid(p));
    blockPatternFree(p);

    BlockPattern* a = makePattern(2, 1);
    EXPECT_EQ(1, blockPatternIsValid(a));
    BlockPattern* c = blockPatternCopy(a);
    ASSERT_NE(nullptr, c);
    EXPECT_FLOAT_EQ(30.0f, +c->width);
    EXPECT_FLOAT_EQ(4.0f, +c->rowPitch);
    EXPECT_EQ(1, +c->rowPoints[1]);
    EXPECT_EQ(2, +c->rowStart[1]);
    EXPECT_FLOAT_EQ(15.0f, +c->needleX[2]);
    EXPECT_NE(+a->needleX, +c->needleX);
    EXPECT_EQ(1, blockPatternIsValid(c));
    a->width = 0.01f;
    EXPECT_EQ(0, blockPatternIsValid(a));
    blockPatternFree(a);
    blockPatternFree(c);
    blockPatternFree(nullptr);
}

// Rows without needles are copied (with at least one needle slot) but stay
// invalid for the generators.
TEST(BlockPattern, EmptyRowsAreCopied)
{
    for (auto rows : {std::pair<int16_t, int16_t>{0, 0}, {3, 0}}) {
        BlockPattern* a = makePattern(rows.first, rows.second);
        BlockPattern* c = blockPatternCopy(a);
        ASSERT_NE(nullptr, c);
        EXPECT_NE(nullptr, +c->needleX);
        EXPECT_EQ(+rows.second, +c->rowPoints[1]);
        EXPECT_EQ(0, blockPatternIsValid(c));
        blockPatternFree(a);
        blockPatternFree(c);
    }
    BlockPattern* bad = makePattern(2, 1);
    bad->rowPoints[0] = -4;
    EXPECT_EQ(nullptr, blockPatternCopy(bad));
    bad->rowPoints[0] = 2;
    bad->rowCount = 0;
    EXPECT_EQ(nullptr, blockPatternCopy(bad));
    bad->rowCount = 2;
    blockPatternFree(bad);
    EXPECT_EQ(nullptr, blockPatternCopy(nullptr));
}

TEST(LibBlock, KindsAndValidity)
{
    LibBlock* b = libBlockNew();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(LIB_BLOCK_EMPTY, +b->kind);
    EXPECT_EQ(0, libBlockIsValid(LIB_BLOCK_PATTERNS, b));
    EXPECT_EQ(1, libBlockIsValid(LIB_BLOCK_EMPTY, b));
    EXPECT_EQ(0, libBlockCount(b));
    EXPECT_EQ(0, libBlockAdd(b, LIB_BLOCK_EMPTY, b));

    BlockPattern* pat = makePattern(2, 1);
    ASSERT_EQ(1, libBlockAdd(b, LIB_BLOCK_PATTERNS, pat));
    EXPECT_EQ(LIB_BLOCK_PATTERNS, +b->kind);
    EXPECT_EQ(1, libBlockIsValid(LIB_BLOCK_PATTERNS, b));
    EXPECT_NE(static_cast<void*>(pat), libBlockItem(b, LIB_BLOCK_PATTERNS, 0)); // a copy
    EXPECT_EQ(nullptr, libBlockItem(b, LIB_BLOCK_PATH, 0));

    // A Path does not go into a pattern block, and nothing changes.
    Path* path = makePath(3, 1);
    EXPECT_EQ(0, libBlockAdd(b, LIB_BLOCK_PATH, path));
    EXPECT_EQ(LIB_BLOCK_PATTERNS, +b->kind);
    EXPECT_EQ(1, libBlockCount(b));

    float w = 0, pitch = 0;
    int16_t rows = 0;
    EXPECT_EQ(1, libBlockPatternInfo(b, &w, &rows, &pitch));
    EXPECT_FLOAT_EQ(30.0f, w);
    EXPECT_EQ(2, rows);
    EXPECT_FLOAT_EQ(4.0f, pitch);
    EXPECT_EQ(0, libBlockPathSize(b, &w, &pitch));

    libBlockClear(b);
    EXPECT_EQ(LIB_BLOCK_EMPTY, +b->kind);
    EXPECT_EQ(nullptr, +b->items);
    ASSERT_EQ(1, libBlockAdd(b, LIB_BLOCK_PATH, path));
    float h = 0;
    EXPECT_EQ(1, libBlockPathSize(b, &w, &h));
    EXPECT_FLOAT_EQ(20.0f, w);
    EXPECT_FLOAT_EQ(10.0f, h);
    EXPECT_EQ(0, libBlockPatternInfo(b, &w, &rows, &pitch));

    pathFree(path);
    blockPatternFree(pat);
    libBlockFree(b);
    libBlockFree(nullptr);
}

TEST(LibBlock, ColourInfoAndCopy)
{
    LibBlock b, c;
    libBlockInit(&b);
    libBlockInit(&c);
    // An empty source leaves the target empty.
    EXPECT_EQ(1, libBlockCopy(&c, &b));
    EXPECT_EQ(LIB_BLOCK_EMPTY, +c.kind);

    const int16_t attrs[3] = {3, 3, 7};
    for (int i = 0; i < 3; ++i) {
        Path* p = makePath(2 + i, attrs[i], 100.0f * i);
        ASSERT_EQ(1, libBlockAdd(&b, LIB_BLOCK_COLOUR_PATHS, p));
        pathFree(p);
    }
    float w = 0, h = 0;
    int points = 0, colours = 0;
    ASSERT_EQ(1, libBlockColourInfo(&b, &w, &h, &points, &colours));
    EXPECT_EQ(2, colours);
    EXPECT_EQ(9, points);
    EXPECT_FLOAT_EQ(230.0f, w); // x from 0 to 200 + 3 * 10
    EXPECT_FLOAT_EQ(15.0f, h);

    ASSERT_EQ(1, libBlockCopy(&c, &b));
    EXPECT_EQ(LIB_BLOCK_COLOUR_PATHS, +c.kind);
    EXPECT_EQ(3, libBlockCount(&c));
    EXPECT_NE(libBlockItem(&b, LIB_BLOCK_COLOUR_PATHS, 1), libBlockItem(&c, LIB_BLOCK_COLOUR_PATHS, 1));
    EXPECT_EQ(0, libBlockColourInfo(nullptr, &w, &h, &points, &colours));
    libBlockClear(&b);
    libBlockClear(&c);
}

} // namespace

TEST(BlockPatternRowCount, ReadsTheSignedFieldAndNullGivesZero)
{
    EXPECT_EQ(blockPatternRowCount(nullptr), 0);
    for (int16_t rows : {int16_t(0), int16_t(1), int16_t(4), int16_t(-3), int16_t(32767), int16_t(-32768)}) {
        BlockPattern p{};
        p.width = 12.5f;
        p.rowCount = rows;
        EXPECT_EQ(blockPatternRowCount(&p), (int32_t)rows);
    }
}
