/*
 * Tests a fixed table of rows, each holding its points in a chain of blocks of up to 500. A row is
 * acquired, appended to, perhaps merged into another, copied out as one flat buffer and released.
 * The table outlives a single test, so the fixture empties it before and after each one. run()
 * derives each point from its index and expectRun() checks against the same rule, which exposes
 * lost or swapped points.
 */
#include "engine/records/pointpool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

std::vector<PathPoint> run(int32_t n, int32_t from = 0)
{
    std::vector<PathPoint> pts;
    // The remainders by 64 and by 3 repeat at different rates, so kind and flags help tell
    // neighbouring points apart.
    for (int32_t i = 0; i < n; ++i)
        pts.push_back(PathPoint{static_cast<float>(from + i), static_cast<float>(-(from + i)),
                                static_cast<uint8_t>((from + i) % 64), static_cast<uint8_t>((from + i) % 3)});
    return pts;
}

class PointPool : public ::testing::Test
{
protected:
    void SetUp() override { poolReleaseAll(); }
    void TearDown() override { poolReleaseAll(); }

    // Copies the row out and checks it holds from, from + 1, ... in order.
    void expectRun(int32_t row, int32_t n, int32_t from = 0)
    {
        PathPoint* out = nullptr;
        int32_t count = -1;
        // An empty row is reported as 0 with a count of 0, not as a successful empty copy.
        EXPECT_EQ(n > 0 ? 1 : 0, poolCopyOut(poolRowRef(row), &out, &count));
        EXPECT_EQ(n, count);
        // Mismatches are counted and checked once, so a broken chain gives one failure instead of
        // hundreds.
        int32_t wrong = 0;
        for (int32_t i = 0; out && i < n; ++i) {
            const int32_t v = from + i;
            if (out[i].x != float(v) || out[i].kind != v % 64 || out[i].flags != v % 3)
                ++wrong;
        }
        EXPECT_EQ(0, wrong);
        free(out);
    }
};

} // namespace

TEST_F(PointPool, BlocksOfFiveHundred)
{
    const int32_t row = poolAcquire();
    ASSERT_EQ(0, row);
    std::vector<PathPoint> pts = run(1234);
    // Exactly 500 points fill the first block without opening a second; the next single point does
    // that.
    ASSERT_EQ(1, poolAppend(pts.data(), 500, row));
    PoolRow* r = poolRowRef(row);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1, int16_t(r->blockCount));
    EXPECT_EQ(500, int16_t(r->first->count));
    ASSERT_EQ(1, poolAppend(pts.data() + 500, 1, row));
    EXPECT_EQ(2, int16_t(r->blockCount));
    EXPECT_EQ(1, int16_t(r->last->count));
    // The rest point by point, as a stitch reader appends them.
    for (int32_t i = 501; i < 1234; ++i)
        ASSERT_EQ(1, poolAppend(&pts[i], 1, row));
    // 1234 points make 500 + 500 + 234, hence three blocks.
    EXPECT_EQ(3, int16_t(r->blockCount));
    EXPECT_EQ(1234, int32_t(r->pointCount));
    expectRun(row, 1234);

    poolRelease(row);
    // r stays valid after the release because it refers to a table entry, not to the freed blocks.
    EXPECT_EQ(0, int16_t(r->inUse));
    EXPECT_EQ(nullptr, r->first);
    EXPECT_EQ(0, int32_t(r->pointCount));
}

TEST_F(PointPool, TwentyRows)
{
    for (int32_t i = 0; i < kPoolRows; ++i)
        ASSERT_EQ(i, poolAcquire());
    EXPECT_EQ(kPoolNoRow, poolAcquire());
    // With every other row taken, the released one must be handed out again.
    poolRelease(7);
    EXPECT_EQ(7, poolAcquire());
}

TEST_F(PointPool, AppendNeedsARowInUse)
{
    std::vector<PathPoint> pts = run(3);
    // Row 4 was never acquired, so the append is refused and the row stays empty.
    EXPECT_EQ(0, poolAppend(pts.data(), 3, 4));
    EXPECT_EQ(0, int32_t(poolRowRef(4)->pointCount));
    EXPECT_EQ(nullptr, poolRowRef(4)->first);
    const int32_t row = poolAcquire();
    EXPECT_EQ(1, poolAppend(pts.data(), 0, row));
    EXPECT_EQ(0, poolAppend(nullptr, 3, row));
    EXPECT_EQ(0, int32_t(poolRowRef(row)->pointCount));
}

TEST_F(PointPool, RowIndicesOutsideTheTableAreRefused)
{
    std::vector<PathPoint> pts = run(3);
    const int32_t row = poolAcquire();
    ASSERT_EQ(1, poolAppend(pts.data(), 3, row));
    // 65536 + 20 is 20 in its low 16 bits, still one past the last row, 19.
    for (int32_t bad : {-1, 20, kPoolNoRow, 65536 + 20}) {
        EXPECT_EQ(0, poolAppend(pts.data(), 3, bad)) << bad;
        EXPECT_EQ(0, poolMerge(row, bad)) << bad;
        EXPECT_EQ(0, poolMerge(bad, row)) << bad;
        poolRelease(bad);
        EXPECT_EQ(nullptr, poolRowRef(bad)) << bad;
    }
    // The index of a row reference is a 16-bit value.
    EXPECT_EQ(poolRowRef(row), poolRowRef(65536 + row));
    expectRun(row, 3);
}

TEST_F(PointPool, MergeMovesTheChain)
{
    const int32_t a = poolAcquire();
    const int32_t b = poolAcquire();
    std::vector<PathPoint> pts = run(700);
    ASSERT_EQ(1, poolAppend(pts.data(), 600, a));
    ASSERT_EQ(1, poolAppend(pts.data() + 600, 100, b));
    ASSERT_EQ(1, poolMerge(a, b));
    EXPECT_EQ(0, int16_t(poolRowRef(b)->inUse));
    EXPECT_EQ(nullptr, poolRowRef(b)->first);
    // Merging links the chains without repacking: 500 + 100 and 100 remain three blocks, though
    // 700 points would fit in two.
    EXPECT_EQ(3, int16_t(poolRowRef(a)->blockCount));
    expectRun(a, 700);

    // An empty source leaves the target's chain and its next appends intact.
    const int32_t empty = poolAcquire();
    ASSERT_EQ(1, poolMerge(a, empty));
    std::vector<PathPoint> more = run(5, 700);
    ASSERT_EQ(1, poolAppend(more.data(), 5, a));
    expectRun(a, 705);

    // Merging into a free row takes the chain over.
    const int32_t c = 10;
    ASSERT_EQ(1, poolMerge(c, a));
    EXPECT_EQ(1, int16_t(poolRowRef(c)->inUse));
    expectRun(c, 705);

    // A row merged with itself is refused and stays as it was.
    EXPECT_EQ(0, poolMerge(c, c));
    EXPECT_EQ(nullptr, poolRowRef(c)->last->next);
    expectRun(c, 705);
}

TEST_F(PointPool, CopyOutOfAnEmptyRow)
{
    // A non-null start value shows that the call clears the pointer; it is never dereferenced.
    PathPoint* out = reinterpret_cast<PathPoint*>(1);
    int32_t count = -1;
    EXPECT_EQ(0, poolCopyOut(poolRowRef(poolAcquire()), &out, &count));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, poolCopyOut(nullptr, &out, &count));
}
