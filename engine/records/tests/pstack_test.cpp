// Pointer stack, pointer queue and record array: growth and shrink steps, order of values,
// the wrapped queue, record moves and failures.
#include "engine/records/pstack.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(PstackTest, GrowsAtTheTwoHundredFiftySixthPush)
{
    PtrStack* s = pstackNew(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->capacity, 256);
    // Growth comes one push before the block is full: 255 values fit in 256 slots, and the 256th
    // push, which would take the last slot, already moves the stack to 512.
    for (uintptr_t i = 1; i <= 255; ++i)
        ASSERT_EQ(pstackPush(&s, i), 0);
    EXPECT_EQ(s->capacity, 256) << "the 255th push fits";
    ASSERT_EQ(pstackPush(&s, 256), 0);
    EXPECT_EQ(s->capacity, 512);
    EXPECT_EQ(s->count, 256);
    uintptr_t v = 0;
    EXPECT_EQ(pstackPeek(&s, 0, &v), 0);
    EXPECT_EQ(v, 256u) << "depth 0 is the last value pushed";
    EXPECT_EQ(pstackPeek(&s, 255, &v), 0);
    EXPECT_EQ(v, 1u);
    // Depth counts down from the top, so with 256 values 255 is the deepest valid depth. 256 and
    // -1 give 2, which differs from the 1 returned for an empty stack.
    EXPECT_EQ(pstackPeek(&s, 256, &v), 2);
    EXPECT_EQ(pstackPeek(&s, -1, &v), 2);
    EXPECT_EQ(pstackFree(&s), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(pstackFree(&s), 1);
}

TEST(PstackTest, PopsShrinkUnlessKept)
{
    for (int16_t keep : {0, 1}) {
        PtrStack* s = pstackNew(keep);
        for (uintptr_t i = 0; i < 1000; ++i)
            ASSERT_EQ(pstackPush(&s, i), 0);
        EXPECT_EQ(s->capacity, 1024);
        uintptr_t v = 0;
        // 487 pops leave 513 of 1024 slots in use and 511 spare, one short of a shrink. The next
        // pop takes value 512 and shrinks the block to 769, which is 513 + 256: the count before
        // that pop, not after it.
        for (int i = 0; i < 487; ++i)
            ASSERT_EQ(pstackPop(&s, &v), 0);
        EXPECT_EQ(s->count, 513);
        EXPECT_EQ(s->capacity, 1024);
        ASSERT_EQ(pstackPop(&s, &v), 0);
        EXPECT_EQ(v, 512u);
        EXPECT_EQ(s->capacity, keep ? 1024 : 769) << "keep " << keep;
        uintptr_t peeked = 0;
        EXPECT_EQ(pstackPeek(&s, 0, &peeked), 0);
        EXPECT_EQ(peeked, 511u) << "values kept across the shrink";
        pstackFree(&s);
    }
}

TEST(PstackTest, ShiftTakesTheBottom)
{
    PtrStack* s = pstackNew(0);
    uintptr_t v = 0;
    EXPECT_EQ(pstackPop(&s, &v), 1);
    EXPECT_EQ(pstackShift(&s, &v), 1);
    EXPECT_EQ(pstackPeek(&s, 0, &v), 1);
    int values[3];
    for (int& x : values)
        pstackPush(&s, reinterpret_cast<uintptr_t>(&x)); // pointers survive whole
    // Shift takes from the bottom and pop from the top, so of the three addresses the first, the
    // last and then the middle one come out.
    EXPECT_EQ(pstackShift(&s, &v), 0);
    EXPECT_EQ(v, reinterpret_cast<uintptr_t>(&values[0]));
    EXPECT_EQ(pstackPop(&s, &v), 0);
    EXPECT_EQ(v, reinterpret_cast<uintptr_t>(&values[2]));
    EXPECT_EQ(pstackShift(&s, &v), 0);
    EXPECT_EQ(v, reinterpret_cast<uintptr_t>(&values[1]));
    EXPECT_EQ(s->count, 0);
    pstackPush(&s, 9);
    EXPECT_EQ(pstackClear(&s), 0);
    EXPECT_EQ(s->count, 0);
    EXPECT_EQ(s->capacity, 256);
    pstackFree(&s);
    EXPECT_EQ(pstackPush(&s, 1), 1);
    EXPECT_EQ(pstackClear(nullptr), 1);
}

TEST(PqueueTest, SixHundredValuesComeBackInOrder)
{
    for (int16_t keep : {0, 1}) {
        PtrQueue* q = pqueueNew(keep);
        ASSERT_NE(q, nullptr);
        // 600 values pass the 256 and 512 marks, and growth in steps of 256 ends at 768; doubling
        // would have given 1024.
        for (uintptr_t i = 0; i < 600; ++i)
            ASSERT_EQ(pqueuePut(&q, i), 0);
        EXPECT_EQ(q->capacity, 768);
        uintptr_t v = 0;
        for (uintptr_t i = 0; i < 600; ++i) {
            ASSERT_EQ(pqueueGet(&q, &v), 0);
            ASSERT_EQ(v, i) << "keep " << keep;
        }
        EXPECT_EQ(pqueueGet(&q, &v), 1);
        if (keep)
            EXPECT_EQ(q->capacity, 768);
        else
            EXPECT_LE(q->capacity, 512) << "shrunk on the way";
        pqueueFree(&q);
    }
}

TEST(PqueueTest, EmptyOversizedQueueIsReplacedAtCompaction)
{
    PtrQueue* q = pqueueNew(1);
    // Filling and draining with keep set leaves an empty queue on a 768 block. Clearing keep
    // afterwards lets the compaction swap it for a 256 block, with head and tail back at 0.
    for (uintptr_t i = 0; i < 600; ++i)
        pqueuePut(&q, i);
    uintptr_t v = 0;
    while (pqueueGet(&q, &v) == 0) {
    }
    EXPECT_EQ(q->capacity, 768);
    q->keep = 0;
    EXPECT_EQ(pqueueCompact(&q), 0);
    EXPECT_EQ(q->capacity, 256);
    EXPECT_EQ(q->head, 0);
    EXPECT_EQ(q->tail, 0);
    EXPECT_EQ(q->keep, 0);
    pqueueFree(&q);
}

TEST(PqueueTest, WrappedQueueGrowsAroundItsGap)
{
    PtrQueue* q = pqueueNew(1);
    uintptr_t v = 0;
    uintptr_t next = 0, expect = 0;
    // Move the window round the ring so that the queue wraps, then fill it to the brim.
    for (int i = 0; i < 200; ++i)
        pqueuePut(&q, next++);
    for (int i = 0; i < 150; ++i) {
        pqueueGet(&q, &v);
        ASSERT_EQ(v, expect++);
    }
    // 50 values are left at this point. The 300 further puts run past slot 255 and round to the
    // start, and as 350 values do not fit in 256 slots, the ring has to grow while it is wrapped.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(pqueuePut(&q, next++), 0);
    EXPECT_LT(q->tail, q->head) << "wrapped";
    EXPECT_EQ(q->capacity, 512) << "grew once, moving the upper part";
    while (pqueueGet(&q, &v) == 0)
        ASSERT_EQ(v, expect++);
    EXPECT_EQ(expect, next);

    // A wrapped queue with a gap of more than 512 entries is copied into a smaller block.
    pqueueClear(&q);
    for (int i = 0; i < 1000; ++i)
        pqueuePut(&q, static_cast<uintptr_t>(i));
    int32_t capacity = q->capacity;
    // 980 gets leave the values 980 to 999 at the front, so 980 must be the first one out after
    // the compaction.
    for (int i = 0; i < 1000 - 20; ++i)
        pqueueGet(&q, &v);
    for (int i = 0; i < capacity - q->head + 5; ++i) // fill up to the end and wrap 5 past it
        pqueuePut(&q, 5000 + static_cast<uintptr_t>(i));
    ASSERT_LT(q->tail, q->head);
    // A wrapped queue holds the slots from head to the end plus those below tail. The count is
    // taken first because compaction rewrites head, tail and capacity.
    int32_t count = q->capacity - q->head + q->tail;
    EXPECT_EQ(pqueueCompact(&q), 0);
    EXPECT_EQ(q->head, 0);
    EXPECT_EQ(q->tail, count);
    EXPECT_EQ(q->capacity, count + 256);
    EXPECT_EQ(pqueueGet(&q, &v), 0);
    EXPECT_EQ(v, 980u);
    pqueueFree(&q);
    EXPECT_EQ(pqueuePut(&q, 1), 1);
    EXPECT_EQ(pqueueFree(&q), 1);
}

struct Rec {
    char tag;
    int value;
};

// Writes the tags as a string, with a zero tag shown as '0', so a freshly inserted record is
// visible by its position. This relies on new records being zeroed.
std::string tags(RecArray* a)
{
    std::string out;
    for (int i = 0; i < a->count; ++i) {
        Rec* r = static_cast<Rec*>(recArrayGetAt(a, i));
        out += r->tag ? r->tag : '0';
    }
    return out;
}

RecArray* abc()
{
    RecArray* a = recArrayNew(0, sizeof(Rec));
    for (char t : {'A', 'B', 'C'}) {
        // Index -1 appends. The record is looked up after the insert because the insert may
        // replace the block, which is why it takes the address of a.
        recArrayInsertAt(&a, -1);
        static_cast<Rec*>(recArrayGetAt(a, a->count - 1))->tag = t;
    }
    return a;
}

TEST(RecArrayTest, InsertPositions)
{
    // Inserting after index 1 puts the new record between B and C, inserting at index 1 puts it
    // between A and B. Indexes out of range are not refused: -1, 3 and -5 append.
    struct Case {
        bool after; // recArrayInsert, else recArrayInsertAt
        int index;
        const char* result;
    } cases[] = {
        {true, 1, "AB0C"},  {true, -1, "ABC0"}, {true, 2, "ABC0"},  {true, 3, "ABC0"},
        {false, 1, "A0BC"}, {false, 0, "0ABC"}, {false, 3, "ABC0"}, {false, -5, "ABC0"},
    };
    for (const Case& c : cases) {
        RecArray* a = abc();
        EXPECT_EQ(c.after ? recArrayInsert(&a, c.index) : recArrayInsertAt(&a, c.index), 0);
        EXPECT_EQ(tags(a), c.result) << (c.after ? "insert after " : "insert at ") << c.index;
        recArrayFree(&a);
    }
}

TEST(RecArrayTest, RemoveGetAtAndShrink)
{
    RecArray* a = abc();
    EXPECT_EQ(recArrayGetAt(a, 3), nullptr) << "index equal to the count";
    EXPECT_EQ(recArrayGetAt(a, -1), nullptr);
    EXPECT_EQ(recArrayGetAt(nullptr, 0), nullptr);
    EXPECT_EQ(recArrayRemove(&a, 3), 1);
    EXPECT_EQ(recArrayRemove(&a, 1), 0);
    EXPECT_EQ(tags(a), "AC");
    EXPECT_EQ(recArrayClear(&a), 0);
    EXPECT_EQ(a->count, 0);

    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(recArrayInsertAt(&a, -1), 0);
    EXPECT_EQ(a->capacity, 1024);
    static_cast<Rec*>(recArrayGetAt(a, 799))->value = 42;
    // 288 removals from the front bring 800 records down to 512, so the record marked at 799 ends
    // at 511. With 1024 slots that leaves 512 spare, and the block shrinks to 512 + 256.
    while (a->count > 512)
        ASSERT_EQ(recArrayRemove(&a, 0), 0);
    EXPECT_EQ(a->capacity, 768) << "shrunk to count + 256 when 512 records were spare";
    EXPECT_EQ(static_cast<Rec*>(recArrayGetAt(a, 511))->value, 42);
    recArrayFree(&a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(recArrayFree(&a), 1);
    EXPECT_EQ(recArrayInsert(&a, 0), 1);
}

TEST(RecArrayTest, KeptArrayNeverShrinksAndGrowthIsZeroed)
{
    RecArray* a = recArrayNew(1, sizeof(Rec));
    // 300 inserts cross the 256 boundary, so zeroing is checked both in the first block and in the
    // part gained by growth. A record is made non-zero only after its own check.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(recArrayInsert(&a, -1), 0);
        Rec* r = static_cast<Rec*>(recArrayGetAt(a, i));
        EXPECT_EQ(r->tag, 0);
        EXPECT_EQ(r->value, 0);
        r->value = i + 1;
    }
    EXPECT_EQ(a->capacity, 512);
    while (a->count > 0)
        recArrayRemove(&a, a->count - 1);
    EXPECT_EQ(a->capacity, 512);
    recArrayFree(&a);
}

TEST(PtrIdentityTest, ReturnsItsArgument)
{
    const char* name = "rose.dxf";
    EXPECT_EQ(ptrIdentity(name), name);
    EXPECT_EQ(ptrIdentity(nullptr), nullptr);
}

} // namespace
