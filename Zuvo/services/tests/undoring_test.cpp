// The undo ring: capacities, overflow, undo and redo by exchange, discarding undone steps, the
// release callback and argument checks.
#include "Zuvo/services/undoring.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
// Kinds of the entries released, in order.
std::vector<uint32_t> released;

// Logging in call order lets a test check both which steps were released and in what sequence.
int recordRelease(UndoEntry* entry)
{
    released.push_back(entry->kind);
    return 0;
}

// The kind is logged before the throw, so a test can tell that the callback was reached.
int throwingRelease(UndoEntry* entry)
{
    released.push_back(entry->kind);
    throw std::runtime_error("release failed");
}

// The fixture destroys its ring after each test and expects success. A test that destroys the ring
// itself must set the pointer to null, or it would be destroyed twice.
class UndoRingTest : public ::testing::Test
{
protected:
    UndoRing* ring = nullptr;

    void SetUp() override { released.clear(); }
    void TearDown() override
    {
        if (ring != nullptr) {
            EXPECT_EQ(undoDestroyRing(ring), 0);
        }
    }

    void makeRing(int32_t capacity)
    {
        ring = undoCreateRing(capacity);
        ASSERT_NE(ring, nullptr);
        ASSERT_EQ(undoSetReleaseCallback(ring, recordRelease), 0);
    }

    void push(uint32_t kind, uint8_t flags = kUndoLists)
    {
        // The entry stays the caller's after the push: the ring takes its contents and the emptied
        // record still has to be freed.
        UndoEntry* entry = undoNewEntry(ring);
        ASSERT_NE(entry, nullptr);
        entry->kind = kind;
        entry->flags = flags;
        ASSERT_EQ(undoPush(ring, entry), 0);
        // The pushed record is left empty: freeing it releases nothing.
        EXPECT_EQ(entry->kind, 0u);
        EXPECT_EQ(entry->flags, 0);
        EXPECT_EQ(entry->owner, ring);
        size_t before = released.size();
        EXPECT_EQ(undoFreeEntry(entry), 0);
        EXPECT_EQ(released.size(), before + 1); // the callback runs on the (empty) record
        // The log entry for the emptied record is dropped, so the list holds just what the ring
        // itself released.
        released.pop_back();
    }

    // Undoes (or redoes) one step and answers the kind the exchange gave back.
    uint32_t step(bool undo, uint32_t currentKind)
    {
        UndoEntry* entry = nullptr;
        // The query also hands out a new entry when a step is available, which this helper must
        // free.
        EXPECT_TRUE(undo ? undoCanUndo(ring, &entry) : undoCanRedo(ring, &entry));
        if (entry == nullptr)
            return 0xFFFFFFFF;
        // The kind plays the part of the caller's current state. The exchange stores it in the
        // ring and leaves the stored step's kind in the entry.
        entry->kind = currentKind;
        EXPECT_EQ(undo ? undoUndo(ring, entry) : undoRedo(ring, entry), 0);
        uint32_t got = entry->kind;
        // The entry is blanked before it is freed. The callback still logs it, and that record is
        // removed again.
        entry->kind = 0;
        entry->flags = 0;
        undoFreeEntry(entry);
        released.pop_back();
        return got;
    }
};

// Both limits are tried from either side: 1 is raised to 2 and 101 is lowered to 100. A new ring
// offers nothing to undo or redo.
TEST_F(UndoRingTest, CapacityIsClampedToTwoThroughHundred)
{
    const struct {
        int32_t asked, got;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {20, 20}, {100, 100}, {101, 100}, {500, 100}};
    for (const auto& c : cases) {
        UndoRing* r = undoCreateRing(c.asked);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->capacity, c.got) << c.asked;
        EXPECT_EQ(r->count, 0);
        EXPECT_EQ(r->cursor, 0u);
        EXPECT_FALSE(undoCanUndo(r, nullptr));
        EXPECT_FALSE(undoCanRedo(r, nullptr));
        EXPECT_EQ(undoDestroyRing(r), 0);
    }
}

TEST_F(UndoRingTest, OverflowKeepsTheNewestStepsAndReleasesTheOldest)
{
    makeRing(20);
    for (uint32_t k = 1; k <= 25; k++)
        push(k);
    // Slot 0 holds the newest step. After 25 pushes into 20 slots, slot 0 has kind 25 and slot 19
    // has kind 6, while 1 to 5 were released, oldest first.
    EXPECT_EQ(ring->count, 20);
    EXPECT_EQ(released, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    for (int32_t i = 0; i < 20; i++)
        EXPECT_EQ(ring->slots[i].kind, 25u - (uint32_t)i);
    released.clear();
    EXPECT_EQ(undoDestroyRing(ring), 0);
    // Null keeps TearDown from destroying the ring a second time.
    ring = nullptr;
    EXPECT_EQ(released.size(), 20u);
}

TEST_F(UndoRingTest, UndoAndRedoExchangeTheCallersState)
{
    makeRing(5);
    push(1);
    push(2);
    EXPECT_TRUE(undoCanUndo(ring, nullptr));
    EXPECT_FALSE(undoCanRedo(ring, nullptr));
    // Undo gives back step 2 and keeps the current state (100) in its place.
    EXPECT_EQ(step(true, 100), 2u);
    // The cursor counts undone steps: it was 0 after the pushes and is 1 now.
    EXPECT_EQ(ring->cursor, 1u);
    EXPECT_TRUE(undoCanRedo(ring, nullptr));
    EXPECT_EQ(step(true, 200), 1u);
    EXPECT_FALSE(undoCanUndo(ring, nullptr));
    // Redo gives back what the undos stored, newest undone first.
    EXPECT_EQ(step(false, 300), 200u);
    EXPECT_EQ(step(false, 400), 100u);
    EXPECT_FALSE(undoCanRedo(ring, nullptr));
    // An exchange hands contents over in both directions, so nothing is released on the way.
    EXPECT_TRUE(released.empty());
}

TEST_F(UndoRingTest, ShapedEntriesCarryTheStepsKindAndFlags)
{
    makeRing(4);
    push(7, kUndoBackImage);
    push(9, kUndoSize | kUndoLists);
    UndoEntry* e = nullptr;
    ASSERT_TRUE(undoCanUndo(ring, &e));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, 9u);
    EXPECT_EQ(e->flags, kUndoSize | kUndoLists);
    EXPECT_EQ(e->owner, ring);
    // The flags announce lists, but the pointers start out null: filling them with the current
    // state is left to the caller.
    EXPECT_EQ(e->elements, nullptr);
    ASSERT_EQ(undoUndo(ring, e), 0);
    undoFreeEntry(e);
    ASSERT_TRUE(undoCanRedo(ring, &e));
    EXPECT_EQ(e->kind, 9u); // the state the undo stored keeps the shape it was made with
    undoFreeEntry(e);
    ASSERT_TRUE(undoCanUndo(ring, &e));
    EXPECT_EQ(e->kind, 7u);
    EXPECT_EQ(e->flags, kUndoBackImage);
    undoFreeEntry(e);
}

// After the two undos the slots hold 40, 30, 2, 1 with the cursor at 2. The push releases the
// first two and puts 5 in front of the rest.
TEST_F(UndoRingTest, PushAfterUndoReleasesTheUndoneStepsAndForbidsRedo)
{
    makeRing(10);
    for (uint32_t k = 1; k <= 4; k++)
        push(k);
    EXPECT_EQ(step(true, 40), 4u);
    EXPECT_EQ(step(true, 30), 3u);
    push(5);
    // The two states the undos stored are released; count 4 - 2 + 1.
    EXPECT_EQ(released, (std::vector<uint32_t>{40, 30}));
    EXPECT_EQ(ring->count, 3);
    EXPECT_EQ(ring->cursor, 0u);
    EXPECT_FALSE(undoCanRedo(ring, nullptr));
    const uint32_t kinds[] = {5, 2, 1};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(ring->slots[i].kind, kinds[i]);
    // The slot that fell out of use is cleared down to its magic number.
    EXPECT_EQ(ring->slots[3].magic, 0u);
}

TEST_F(UndoRingTest, ListSnapshotsComeBackAsTheSameObjects)
{
    makeRing(3);
    // The test relies on the ring moving these pointers without following them; four distinct
    // addresses are enough to tell the lists apart.
    int a, b, c, d;
    CDudList* before1 = (CDudList*)&a;
    CDudList* before2 = (CDudList*)&b;
    UndoEntry* e = undoNewEntry(ring);
    e->flags = kUndoLists;
    e->elements = before1;
    e->stitches = before2;
    ASSERT_EQ(undoPush(ring, e), 0);
    undoFreeEntry(e);
    // Undo: the current lists move into the entry and the step's come back.
    CDudList* current1 = (CDudList*)&c;
    CDudList* current2 = (CDudList*)&d;
    ASSERT_TRUE(undoCanUndo(ring, &e));
    e->elements = current1;
    e->stitches = current2;
    ASSERT_EQ(undoUndo(ring, e), 0);
    EXPECT_EQ(e->elements, before1);
    EXPECT_EQ(e->stitches, before2);
    // The lists now belong to the caller again, so the entry lets go of them before it is freed.
    e->elements = e->stitches = nullptr;
    undoFreeEntry(e);
    // Redo: the lists that were current before the undo come back, not copies.
    ASSERT_TRUE(undoCanRedo(ring, &e));
    e->elements = before1;
    e->stitches = before2;
    ASSERT_EQ(undoRedo(ring, e), 0);
    EXPECT_EQ(e->elements, current1);
    EXPECT_EQ(e->stitches, current2);
    e->elements = e->stitches = nullptr;
    undoFreeEntry(e);
}

TEST_F(UndoRingTest, InvalidRingsAndEntriesAnswerMinusOne)
{
    makeRing(2);
    // These are copies of valid records that differ in the magic number alone, so a refusal can
    // only come from that check.
    UndoRing wrongRing = *ring;
    wrongRing.magic = 68;
    UndoEntry* good = undoNewEntry(ring);
    UndoEntry wrongEntry = *good;
    wrongEntry.magic = 71;
    UndoRing* badRings[] = {nullptr, &wrongRing};
    for (UndoRing* r : badRings) {
        EXPECT_FALSE(undoIsValidRing(r));
        EXPECT_EQ(undoDestroyRing(r), -1);
        EXPECT_EQ(undoSetReleaseCallback(r, recordRelease), -1);
        EXPECT_EQ(undoNewEntry(r), nullptr);
        EXPECT_EQ(undoPush(r, good), -1);
        EXPECT_EQ(undoUndo(r, good), -1);
        EXPECT_EQ(undoRedo(r, good), -1);
        // Starting from a non-null pointer shows that a refused query sets it to null.
        UndoEntry* out = good;
        EXPECT_FALSE(undoCanUndo(r, &out));
        EXPECT_EQ(out, nullptr);
        EXPECT_FALSE(undoCanRedo(r, nullptr));
        EXPECT_EQ(undoResize(r, 5), -1);
        EXPECT_EQ(undoDropNewest(r, 1), -1);
    }
    UndoEntry* badEntries[] = {nullptr, &wrongEntry};
    for (UndoEntry* e : badEntries) {
        EXPECT_FALSE(undoIsValidEntry(e));
        EXPECT_EQ(undoPush(ring, e), -1);
        EXPECT_EQ(undoUndo(ring, e), -1);
        EXPECT_EQ(undoRedo(ring, e), -1);
        EXPECT_EQ(undoFreeEntry(e), -1);
    }
    EXPECT_EQ(undoSetReleaseCallback(ring, nullptr), -1);
    EXPECT_EQ(undoClearSlot(nullptr), -1);
    UndoEntry empty = {};
    EXPECT_EQ(undoClearSlot(&empty), -1);
    // Nothing to undo or redo in an empty ring.
    EXPECT_EQ(undoUndo(ring, good), -1);
    EXPECT_EQ(undoRedo(ring, good), -1);
    // None of the refused calls may have run the release callback.
    EXPECT_TRUE(released.empty());
    undoFreeEntry(good);
}

// The ring is full with two steps, so the third push must release the oldest. The exception must
// not escape from the push, from freeing the entry, or from the ring's destruction in TearDown,
// which still uses this callback.
TEST_F(UndoRingTest, AThrowingReleaseStillFreesTheStep)
{
    makeRing(2);
    push(1);
    push(2);
    ASSERT_EQ(undoSetReleaseCallback(ring, throwingRelease), 0);
    UndoEntry* e = undoNewEntry(ring);
    e->kind = 3;
    EXPECT_EQ(undoPush(ring, e), 0); // releases step 1, whose callback throws
    EXPECT_EQ(released, (std::vector<uint32_t>{1}));
    EXPECT_EQ(undoFreeEntry(e), 0);
    EXPECT_EQ(ring->count, 2);
}

TEST_F(UndoRingTest, ResizeLosesEveryStepUnlessTheCapacityStays)
{
    makeRing(5);
    push(1);
    push(2);
    EXPECT_EQ(undoResize(ring, 5), 0);
    EXPECT_EQ(ring->count, 2);
    EXPECT_TRUE(released.empty());
    // The request for 1 is raised to 2. Both steps would fit the new capacity, yet they are
    // released all the same.
    EXPECT_EQ(undoResize(ring, 1), 0);
    EXPECT_EQ(ring->capacity, 2);
    EXPECT_EQ(ring->count, 0);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_FALSE(undoCanUndo(ring, nullptr));
}

// With kind 40 stored by the undo, dropping is refused until the redo brings the cursor back.
// Dropping two then releases 4 and 3, leaving 2 and 1.
TEST_F(UndoRingTest, DropNewestIsRefusedWhileAStepIsUndone)
{
    makeRing(6);
    for (uint32_t k = 1; k <= 4; k++)
        push(k);
    EXPECT_EQ(step(true, 40), 4u);
    EXPECT_EQ(undoDropNewest(ring, 1), -1);
    EXPECT_EQ(step(false, 4), 40u);
    EXPECT_EQ(undoDropNewest(ring, 2), 0);
    EXPECT_EQ(released, (std::vector<uint32_t>{4, 3})); // the redo stored kind 4 again
    EXPECT_EQ(ring->count, 2);
    EXPECT_EQ(ring->slots[0].kind, 2u);
    // Asking for more than the two steps left is no error: it empties the ring.
    EXPECT_EQ(undoDropNewest(ring, 9), 0);
    EXPECT_EQ(ring->count, 0);
}
} // namespace
