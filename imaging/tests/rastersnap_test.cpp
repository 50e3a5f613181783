/*
 * Exercises the canvas's snapshot stack and its loose image blocks. A snapshot is pushed before
 * the pixels change and carries a caller's value that comes back on undo. Plain undo removes the
 * entry, while stepping back and forward keeps it and moves it between the undo and redo sides;
 * the undo count includes the redo entries. Most tests watch a canvas through its callback, so
 * they check the order of reported events as well as pixels and counts.
 */
#include "imaging/rastersnap.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using rastertest::GuardedCanvas;

// In these tests event 1 is a push, 2 an undo, 3 a discarded entry and 4 a step. For a discard, a
// is 1 at the newest end and 2 at the oldest; for a step, it is 2 going back and 1 going forward.
struct Event {
    int event, a;
    bool operator==(const Event& o) const { return event == o.event && a == o.a; }
};

// The user value carries the address of the event list that Watched stores in the canvas. The
// check on b runs for each report, so an unexpected value fails whichever test is running.
int32_t record(RasterCanvas*, int32_t event, int32_t a, int32_t b, intptr_t user)
{
    EXPECT_EQ(1, b);
    reinterpret_cast<std::vector<Event>*>(user)->push_back({event, a});
    return 0;
}

// Members are destroyed in reverse order of declaration, so events has to stay above g.
struct Watched {
    std::vector<Event> events; // outlives the canvas, whose free still reports
    GuardedCanvas g{8, 6};
    Watched()
    {
        g.canvas->callback = record;
        g.canvas->userData = reinterpret_cast<intptr_t>(&events);
    }
    // Fills columns 1..6 and rows 1..4, leaving a border of one pixel untouched.
    void paint(uint8_t v)
    {
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 7; ++x)
                g.at(x, y) = v;
    }
};

TEST(RasterSnapshots, PushChangeUndo)
{
    Watched w;
    w.paint(1);
    std::vector<uint8_t> before = w.g.snapshot();
    EXPECT_EQ(0, rasterPushSnapshot(w.g.canvas, 1, 1, 6, 4, 7));
    w.paint(2);
    uint32_t value = 0;
    EXPECT_EQ(0, rasterUndo(w.g.canvas, &value));
    EXPECT_EQ(7u, value);
    EXPECT_EQ(before, w.g.snapshot());
    // The entry is gone after a plain undo, so the next call finds an empty stack and returns -1.
    EXPECT_EQ(0, rasterGetUndoCount(w.g.canvas));
    EXPECT_EQ((std::vector<Event>{{1, 1}, {2, 1}}), w.events);
    EXPECT_EQ(-1, rasterUndo(w.g.canvas, nullptr));
}

TEST(RasterSnapshots, StepBackAndForwardRestoreTheExactBytes)
{
    Watched w;
    w.paint(1);
    std::vector<uint8_t> s0 = w.g.snapshot();
    rasterPushSnapshot(w.g.canvas, 0, 0, 8, 6, 10);
    w.paint(2);
    std::vector<uint8_t> s1 = w.g.snapshot();
    // Only the 3 x 2 area at (2, 2) is saved, and the change at (3, 3) lies inside it; an edit
    // outside would not be brought back by stepping.
    rasterPushSnapshot(w.g.canvas, 2, 2, 3, 2, 11);
    w.g.at(3, 3) = 9;
    std::vector<uint8_t> s2 = w.g.snapshot();

    uint32_t value = 0;
    EXPECT_EQ(0, rasterUndoRedo(w.g.canvas, 0, &value));
    EXPECT_EQ(11u, value);
    EXPECT_EQ(1, rasterGetRedoCount(w.g.canvas));
    EXPECT_EQ(s1, w.g.snapshot());
    // Right and bottom lie one past the restored area: 2 + 3 = 5 and 2 + 2 = 4.
    RasterRect box = rasterGetLastBox(w.g.canvas);
    EXPECT_TRUE(box.left == 2 && box.top == 2 && box.right == 5 && box.bottom == 4);
    EXPECT_EQ(0, rasterUndoRedo(w.g.canvas, 0, &value));
    EXPECT_EQ(10u, value);
    EXPECT_EQ(2, rasterGetRedoCount(w.g.canvas));
    EXPECT_EQ(s0, w.g.snapshot());
    EXPECT_EQ(-1, rasterUndoRedo(w.g.canvas, 0, nullptr)); // no entry deeper
    EXPECT_EQ(0, rasterUndoRedo(w.g.canvas, 1, nullptr));
    EXPECT_EQ(1, rasterGetRedoCount(w.g.canvas));
    EXPECT_EQ(s1, w.g.snapshot());
    EXPECT_EQ(0, rasterUndoRedo(w.g.canvas, 1, nullptr));
    EXPECT_EQ(s2, w.g.snapshot());
    // With nothing left to redo the result is 1, against -1 at the deep end. Neither refusal
    // reports an event, which is why the list holds just two pushes and four steps.
    EXPECT_EQ(1, rasterUndoRedo(w.g.canvas, 1, nullptr));
    EXPECT_EQ((std::vector<Event>{{1, 1}, {1, 1}, {4, 2}, {4, 2}, {4, 1}, {4, 1}}), w.events);
    EXPECT_TRUE(w.g.guardsIntact());
}

TEST(RasterSnapshots, PushDiscardsTheRedoEntriesFirst)
{
    Watched w;
    rasterPushSnapshot(w.g.canvas, 0, 0, 2, 2, 1);
    rasterPushSnapshot(w.g.canvas, 0, 0, 2, 2, 2);
    rasterPushSnapshot(w.g.canvas, 0, 0, 2, 2, 3);
    rasterUndoRedo(w.g.canvas, 0, nullptr);
    rasterUndoRedo(w.g.canvas, 0, nullptr);
    // Clears the setup events so that only the last push is judged. Of three entries two are redo
    // entries; they go first, newest end first, and the push then leaves 3 - 2 + 1 = 2.
    w.events.clear();
    EXPECT_EQ(0, rasterPushSnapshot(w.g.canvas, 0, 0, 2, 2, 4));
    EXPECT_EQ((std::vector<Event>{{3, 1}, {3, 1}, {1, 1}}), w.events);
    EXPECT_EQ(2, rasterGetUndoCount(w.g.canvas));
    EXPECT_EQ(0, rasterGetRedoCount(w.g.canvas));
}

TEST(RasterSnapshots, DiscardLowersTheRedoCountByTheRedoEntriesRemoved)
{
    // The two newest of the four entries are the redo ones. Removing 3 from the newest end takes
    // both and one undo step, leaving 1 and 0; removing 3 from the oldest end takes two undo steps
    // and one redo entry, leaving 1 and 1. A count of 0 empties the stack, as does one larger than
    // the stack, and a fromOldest of 5 removes nothing yet still returns 0.
    struct Case {
        int count, fromOldest;
        int undo, redo; // after the discard, from 4 entries of which 2 are redo entries
    } cases[] = {
        {1, 0, 3, 1}, {3, 0, 1, 0}, {1, 1, 3, 2}, {3, 1, 1, 1}, {9, 1, 0, 0}, {0, 0, 0, 0}, {2, 5, 4, 2},
    };
    for (const Case& k : cases) {
        Watched w;
        for (uint32_t v = 1; v <= 4; ++v)
            rasterPushSnapshot(w.g.canvas, 0, 0, 2, 2, v);
        rasterUndoRedo(w.g.canvas, 0, nullptr);
        rasterUndoRedo(w.g.canvas, 0, nullptr);
        EXPECT_EQ(0, rasterDiscardSnapshots(w.g.canvas, k.count, k.fromOldest));
        EXPECT_EQ(k.undo, rasterGetUndoCount(w.g.canvas)) << k.count << "," << k.fromOldest;
        EXPECT_EQ(k.redo, rasterGetRedoCount(w.g.canvas)) << k.count << "," << k.fromOldest;
        // A later push never throws away a real undo step.
        int before = rasterGetUndoCount(w.g.canvas) - rasterGetRedoCount(w.g.canvas);
        rasterPushSnapshot(w.g.canvas, 0, 0, 2, 2, 9);
        // For the first case, 3 entries with 1 redo hold 2 real steps, so the push must leave 3.
        EXPECT_EQ(before + 1, rasterGetUndoCount(w.g.canvas)) << k.count << "," << k.fromOldest;
    }
}

TEST(RasterSnapshots, DiscardEventsFromEitherEnd)
{
    Watched w;
    for (uint32_t v = 1; v <= 3; ++v)
        rasterPushSnapshot(w.g.canvas, 0, 0, 2, 2, v);
    w.events.clear();
    rasterDiscardSnapshots(w.g.canvas, 1, 1);
    rasterDiscardSnapshots(w.g.canvas, 1, 0);
    EXPECT_EQ((std::vector<Event>{{3, 2}, {3, 1}}), w.events);
    uint32_t value = 0;
    rasterUndo(w.g.canvas, &value);
    EXPECT_EQ(2u, value); // the oldest and the newest went
}

TEST(RasterSnapshots, TrimKeepsAProperPart)
{
    Watched w;
    for (int i = 0; i < 48; ++i)
        w.g.pixels()[i] = uint8_t(i);
    std::vector<uint8_t> before = w.g.snapshot();
    rasterPushSnapshot(w.g.canvas, 1, 1, 6, 4, 5);
    // The snapshot's own size is not a proper part; nor is a part left of it.
    EXPECT_EQ(-1, rasterTrimSnapshot(w.g.canvas, 1, 1, 6, 4));
    EXPECT_EQ(-1, rasterTrimSnapshot(w.g.canvas, 0, 1, 2, 2));
    // Columns -3 to -1 lie wholly off the canvas; this returns 1 instead of -1, and the entry
    // survives.
    EXPECT_EQ(1, rasterTrimSnapshot(w.g.canvas, -3, 2, 3, 2));
    EXPECT_EQ(1, rasterGetUndoCount(w.g.canvas));
    // The request is cut to the snapshot, leaving columns 3..6 and rows 2..4. The undo then
    // restores just those pixels, and the rest keep the 0 from the clear.
    EXPECT_EQ(0, rasterTrimSnapshot(w.g.canvas, 3, 2, 10, 10));
    rasterClear(w.g.canvas, 0);
    uint32_t value = 0;
    EXPECT_EQ(0, rasterUndo(w.g.canvas, &value));
    EXPECT_EQ(5u, value);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(x >= 3 && x <= 6 && y >= 2 && y <= 4 ? before[size_t(y) * 8 + x] : 0, w.g.at(x, y));
    EXPECT_EQ(-1, rasterTrimSnapshot(w.g.canvas, 0, 0, 1, 1));
}

TEST(RasterSnapshots, RefusalsAndBlocks)
{
    Watched w;
    EXPECT_EQ(-1, rasterPushSnapshot(w.g.canvas, 0, 0, 0, 0, 1));
    EXPECT_EQ(0, rasterGetUndoCount(w.g.canvas));
    EXPECT_EQ(-1, rasterPushSnapshot(w.g.canvas, 20, 20, 2, 2, 1));
    EXPECT_EQ(-1, rasterPushSnapshot(nullptr, 0, 0, 2, 2, 1));
    EXPECT_EQ(1, rasterUndoRedo(w.g.canvas, 1, nullptr));
    EXPECT_EQ(-1, rasterUndoRedo(w.g.canvas, 0, nullptr));

    // Blocks cut to the clip and put back at their place.
    w.g.randomize(256);
    // The clip's right and bottom are inclusive, so the 4 x 4 request at (0, 0) shrinks to columns
    // 2..3 and rows 2..3.
    rasterSetClip(w.g.canvas, 2, 2, 5, 4);
    ImageBlock* b = rasterSaveBlock(w.g.canvas, 0, 0, 4, 4);
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(b->x == 2 && b->y == 2 && b->width == 2 && b->height == 2);
    // Block rows are packed without padding at this width: index 3 is row 1, column 1 of the 2 x 2
    // block, which is canvas pixel (3, 3).
    EXPECT_EQ(w.g.at(3, 3), imageBlockPixels(b)[3]);
    std::vector<uint8_t> before = w.g.snapshot();
    ImageBlock* other = rasterSaveBlock(w.g.canvas, 4, 3, 2, 2);
    // A swap exchanges contents both ways: the canvas takes the block's pixels and the block keeps
    // what was there.
    EXPECT_EQ(0, rasterSwapBlock(w.g.canvas, 2, 2, other));
    EXPECT_EQ(before[size_t(3) * 8 + 4], w.g.at(2, 2));
    EXPECT_EQ(before[size_t(2) * 8 + 2], imageBlockPixels(other)[0]);
    EXPECT_EQ(0, rasterRestoreBlock(w.g.canvas, 2, 2, b));
    EXPECT_EQ(before[size_t(2) * 8 + 2], w.g.at(2, 2));
    EXPECT_EQ(-1, rasterRestoreBlock(w.g.canvas, 7, 7, b));
    EXPECT_EQ(0, rasterRestoreBlock(w.g.canvas, 0, 0, nullptr));
    // A 24-bit block does not fit this canvas and is refused. Restoring and swapping do not take
    // the blocks over, so the test frees all three itself.
    ImageBlock* deep = imageBlockNew(2, 2, 24);
    EXPECT_EQ(-1, rasterRestoreBlock(w.g.canvas, 2, 2, deep));
    imageBlockFree(deep);
    imageBlockFree(b);
    imageBlockFree(other);
    EXPECT_EQ(nullptr, rasterSaveBlock(w.g.canvas, 6, 0, 2, 2));

    // Snapshots from another canvas land on this one's stack.
    GuardedCanvas source(8, 6, 3);
    EXPECT_EQ(0, rasterPushSnapshotFrom(w.g.canvas, source.canvas, 0, 0, 8, 6, 4));
    // Opens the clip to the full 8 x 6 canvas so that the undo can be checked on every pixel.
    rasterSetClip(w.g.canvas, 0, 0, 7, 5);
    rasterUndo(w.g.canvas, nullptr);
    for (uint8_t v : w.g.snapshot())
        EXPECT_EQ(3, v);
    EXPECT_TRUE(w.g.guardsIntact());
}

} // namespace
