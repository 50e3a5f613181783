/*
 * Checks a pool of reusable scratch buffers whose state is global, which is why the fixture
 * empties it around each test. Acquire hands out a free buffer that is large enough or makes a new
 * one, and release marks it free but keeps its memory for later requests. Release returns 0 on
 * success and 1 when it refuses a pointer.
 */
#include "engine/records/scratchpool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Every test starts and ends with an empty pool.
class ScratchPool : public ::testing::Test
{
protected:
    void SetUp() override { scratchFreeAll(); }
    void TearDown() override { scratchFreeAll(); }
};

TEST_F(ScratchPool, ReleasedBufferGoesToTheNextRequestThatFits)
{
    void* big = scratchAcquire(1000);
    ASSERT_NE(big, nullptr);
    memset(big, 0xAB, 1000);
    EXPECT_EQ(scratchRelease(big), 0);
    EXPECT_EQ(scratchAcquire(500), big) << "a smaller request reuses the free buffer";
    void* other = scratchAcquire(500);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, big) << "a buffer in use is never handed out twice";
    EXPECT_EQ(scratchEntryCount(), 8);
}

TEST_F(ScratchPool, TableGrowsByEightWhenEveryEntryIsInUse)
{
    EXPECT_EQ(scratchEntryCount(), 0);
    std::vector<void*> held;
    // The first eight requests fill a table of 8 entries, and the ninth, at i = 8, makes it grow
    // to 16. Each buffer is filled with its own index, and byte 63 exists in all of them because
    // the smallest has 64 bytes.
    for (int i = 0; i < 9; ++i) {
        held.push_back(scratchAcquire(64 + i));
        ASSERT_NE(held.back(), nullptr);
        memset(held.back(), i, 64 + i);
        EXPECT_EQ(scratchEntryCount(), i < 8 ? 8 : 16) << i;
    }
    // Growing the table keeps the buffers handed out before.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(((unsigned char*)held[i])[63], i) << i;
    for (void* p : held)
        EXPECT_EQ(scratchRelease(p), 0);
}

TEST_F(ScratchPool, ForeignAndUnheldBuffersAreRefused)
{
    int local = 0;
    EXPECT_EQ(scratchRelease(&local), 1) << "no pool yet";
    void* p = scratchAcquire(32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(scratchRelease(&local), 1);
    EXPECT_EQ(scratchRelease(nullptr), 1);
    EXPECT_EQ(scratchResize(&local, 64), nullptr);
    EXPECT_EQ(scratchRelease(p), 0);
    EXPECT_EQ(scratchRelease(p), 1) << "already free";
    EXPECT_EQ(scratchResize(p, 64), nullptr) << "a free buffer cannot be resized";
    // The entry still owns its 32 bytes, so a request for 16 gets the same buffer back.
    EXPECT_EQ(scratchAcquire(16), p) << "the refusals changed nothing";
    scratchFreeAll();
    EXPECT_EQ(scratchEntryCount(), 0);
    EXPECT_EQ(scratchRelease(p), 1) << "after freeing everything";
}

// A request of 0 bytes (or less) is a request of 1: the entry is handed out and comes back free,
// instead of staying marked in use with no buffer.
TEST_F(ScratchPool, EmptyRequestsGetABufferAndReleaseTheirEntry)
{
    for (int32_t size : {0, -5}) {
        void* p = scratchAcquire(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(scratchRelease(p), 0) << size;
        EXPECT_EQ(scratchAcquire(1), p) << "the entry is free again";
        EXPECT_EQ(scratchRelease(p), 0);
    }
    // If each round left its entry in use, 100 rounds would need a table of 104 entries.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(scratchRelease(scratchAcquire(0)), 0) << i;
    EXPECT_EQ(scratchEntryCount(), 8) << "released entries are reused, the table does not grow";
}

TEST_F(ScratchPool, ResizeKeepsTheContents)
{
    char* p = (char*)scratchResize(nullptr, 16);
    ASSERT_NE(p, nullptr) << "a null buffer acquires one";
    // Fifteen characters and the terminating zero fill the 16 bytes exactly.
    memcpy(p, "fifteen chars..", 16);
    char* q = (char*)scratchResize(p, 8);
    EXPECT_EQ(q, p) << "a smaller size changes nothing";
    q = (char*)scratchResize(p, 1 << 20);
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "fifteen chars..");
    // Writes the last byte of the grown buffer to show that the full size is usable.
    q[(1 << 20) - 1] = 1;
    EXPECT_EQ(scratchRelease(p == q ? p : q), 0);
    EXPECT_EQ(scratchAcquire(1 << 20), q) << "the grown capacity is kept";
}

} // namespace
