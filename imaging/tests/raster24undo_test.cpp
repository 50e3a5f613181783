// The 24-bit undo history: saved blocks, push, pop, undo and redo steps, crops and discards, with
// the change callback's events and exact bytes restored.
#include "imaging/rastercurve.h"
#include "imaging/rasterline.h"
#include "imaging/rastersnap.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

using rastertest::GuardedCanvas;
using rastertest::GuardedCanvas24;
using rastertest::randomIn;

using Event = std::array<int32_t, 3>; // kind, argument, user value

// The callback is a plain function, so it finds the current test's event list through this
// pointer. Only one History may exist at a time, and the pointer is null outside its lifetime.
std::vector<Event>* gEvents = nullptr;

// Appends each event in the order it arrives. The user value is stored as well, so the comparisons
// also prove that the 77 given at registration comes back.
int32_t record(RasterCanvas*, int32_t kind, int32_t argument, int32_t one, intptr_t user)
{
    EXPECT_EQ(1, one);
    gEvents->push_back({kind, argument, int32_t(user)});
    return 0;
}

struct History {
    // Declared before the events, the canvas is built first and destroyed last; the destructor
    // below has to allow for that.
    GuardedCanvas24 g{12, 10};
    std::vector<Event> events;
    History()
    {
        gEvents = &events;
        rasterSetChangeCallback(g.canvas, record, 77);
    }
    ~History()
    {
        // The callback must go first. Freeing a canvas reports its remaining blocks as discarded,
        // and by then the event list has already been destroyed.
        rasterSetChangeCallback(g.canvas, nullptr, 0);
        gEvents = nullptr;
    }
};

TEST(RasterUndo24, UndoRedoUndoRestoresExactBytesWithEvents)
{
    History h;
    // Random colours have three equal bytes, so 0xFF00FF cannot match one of them, and the drawing
    // surely changes the picture.
    h.g.randomize(250);
    std::vector<int32_t> original = h.g.picture();
    // The arguments are x, y, width and height, then a caller's value: the block covers columns
    // 2-7 and rows 2-6. It has to be pushed before the drawing, which must stay inside it, since
    // an undo puts back nothing else.
    EXPECT_EQ(0, rasterPushUndo(h.g.canvas, 2, 2, 6, 5, 11));
    rasterSetColor(h.g.canvas, 0xFF00FF);
    rasterFillRect(h.g.canvas, 3, 3, 6, 5);
    std::vector<int32_t> drawn = h.g.picture();
    uint32_t value = 0;
    EXPECT_EQ(0, rasterUndoStep(h.g.canvas, 0, &value));
    EXPECT_EQ(11u, value);
    EXPECT_EQ(original, h.g.picture());
    RasterRect box = rasterGetLastBox(h.g.canvas);
    // After an undo the right and bottom sides are one past the block: 2 + 6 = 8 and 2 + 5 = 7.
    // The fills, by contrast, report the last pixel itself.
    EXPECT_TRUE(box.left == 2 && box.top == 2 && box.right == 8 && box.bottom == 7);
    // A step argument of 1 redoes and 0 undoes; the value pointer may be null.
    EXPECT_EQ(0, rasterUndoStep(h.g.canvas, 1, nullptr));
    EXPECT_EQ(drawn, h.g.picture());
    EXPECT_EQ(0, rasterUndoStep(h.g.canvas, 0, nullptr));
    EXPECT_EQ(original, h.g.picture());
    // Every step already undone: no block at that depth.
    EXPECT_EQ(-1, rasterUndoStep(h.g.canvas, 0, nullptr));
    // A push reports {1, 1}, an undo {4, 2} and a redo {4, 1}. The last undo was refused and added
    // no event.
    std::vector<Event> want{{1, 1, 77}, {4, 2, 77}, {4, 1, 77}, {4, 2, 77}};
    EXPECT_EQ(want, h.events);
    EXPECT_TRUE(h.g.guardsIntact());
}

TEST(RasterUndo24, PushAfterUndoDiscardsTheUndoneBlockAndRedoNeedsOne)
{
    History h;
    // A redo with nothing to redo answers 1, whereas an undo with nothing to undo answers -1.
    EXPECT_EQ(1, rasterUndoStep(h.g.canvas, 1, nullptr));
    EXPECT_TRUE(h.events.empty());
    rasterPushUndo(h.g.canvas, 0, 0, 3, 3, 1);
    rasterPushUndo(h.g.canvas, 0, 0, 4, 4, 2);
    rasterUndoStep(h.g.canvas, 0, nullptr);
    EXPECT_EQ(1, rasterGetRedoCount(h.g.canvas));
    // Clearing the log here leaves only the events of the next push in the comparison.
    h.events.clear();
    EXPECT_EQ(0, rasterPushUndo(h.g.canvas, 1, 1, 2, 2, 3));
    EXPECT_EQ(0, rasterGetRedoCount(h.g.canvas));
    EXPECT_EQ(2, rasterGetUndoCount(h.g.canvas));
    // The undone block is reported as discarded before the new one is reported as pushed. The
    // count goes from two blocks to one and back to two.
    EXPECT_EQ((std::vector<Event>{{3, 1, 77}, {1, 1, 77}}), h.events);
    // Pop restores the newest block at its own place and frees it.
    rasterClear(h.g.canvas, 0x123456);
    uint32_t value = 0;
    EXPECT_EQ(0, rasterPopUndo(h.g.canvas, &value));
    EXPECT_EQ(3u, value);
    // The canvas was still 0 when block 3 was saved, so the pop turns its pixels back from
    // 0x123456 to 0, while (0, 0) lies outside the block and keeps the clear colour.
    EXPECT_EQ(0, h.g.at(1, 1));
    EXPECT_EQ(0x123456, h.g.at(0, 0));
    EXPECT_EQ(1, rasterGetUndoCount(h.g.canvas));
    EXPECT_EQ(0, rasterPopUndo(h.g.canvas, nullptr));
    EXPECT_EQ(-1, rasterPopUndo(h.g.canvas, nullptr));
    // A discard of the redo entries lowers the position by what it removed.
    rasterPushUndo(h.g.canvas, 0, 0, 2, 2, 4);
    rasterPushUndo(h.g.canvas, 0, 0, 2, 2, 5);
    rasterPushUndo(h.g.canvas, 0, 0, 2, 2, 6);
    rasterUndoStep(h.g.canvas, 0, nullptr);
    rasterUndoStep(h.g.canvas, 0, nullptr);
    // Of three blocks two are undone, and dropping one leaves a single redo entry. If the position
    // were not lowered as well, the next push would work from a wrong place in the history.
    EXPECT_EQ(0, rasterDiscardSnapshots(h.g.canvas, 1, 0));
    EXPECT_EQ(1, rasterGetRedoCount(h.g.canvas));
    rasterPushUndo(h.g.canvas, 0, 0, 2, 2, 7);
    // The push drops the last undone block and adds its own, so the blocks with values 4 and 7
    // remain.
    EXPECT_EQ(2, rasterGetUndoCount(h.g.canvas));
}

TEST(RasterUndo24, CropsSavedRectsAndRefusals)
{
    History h;
    h.g.randomize(200);
    // Cropping the newest block to its own size is refused and leaves the history as it was.
    EXPECT_EQ(-1, rasterCropUndoTop(h.g.canvas, 0, 0, 4, 4));
    rasterPushUndo(h.g.canvas, 2, 2, 6, 6, 9);
    EXPECT_EQ(-1, rasterCropUndoTop(h.g.canvas, 2, 2, 6, 6));
    EXPECT_EQ(1, rasterGetUndoCount(h.g.canvas));
    // Columns -5 to -2 miss the block, which starts at 2. This case answers 1 rather than -1, and
    // the block stays usable for the real crop that follows.
    EXPECT_EQ(1, rasterCropUndoTop(h.g.canvas, -5, 2, 4, 3));
    std::vector<int32_t> before = h.g.picture();
    // The request spans columns 3-12 and is cut to the block's last column, 7; rows 4 and 5 are
    // kept in full. Cropping trims only the saved pixels, so the value 9 is still there when the
    // block is popped.
    EXPECT_EQ(0, rasterCropUndoTop(h.g.canvas, 3, 4, 10, 2));
    rasterClear(h.g.canvas, 0);
    uint32_t value = 0;
    EXPECT_EQ(0, rasterPopUndo(h.g.canvas, &value));
    EXPECT_EQ(9u, value);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            bool kept = x >= 3 && x <= 7 && y >= 4 && y <= 5;
            EXPECT_EQ(kept ? before[size_t(y) * 12 + x] : 0, h.g.at(x, y)) << x << "," << y;
        }
    // Saved rectangles are cut to the clip; blocks go back cut to it.
    rasterSetClip(h.g.canvas, 2, 2, 5, 4);
    ImageBlock* b = rasterSaveRect(h.g.canvas, 0, 0, 4, 4);
    ASSERT_NE(nullptr, b);
    // Columns and rows 0-3 meet the clip at 2 and 3, which leaves a 2 x 2 block that remembers the
    // cut position, not the requested one.
    EXPECT_TRUE(b->x == 2 && b->y == 2 && b->width == 2 && b->height == 2 && b->bitsPerPixel == 24);
    // A target wholly outside the clip is refused. At (4, 3) the block covers columns 4-5 and rows
    // 3-4, just within the clip.
    EXPECT_EQ(-1, rasterRestoreBlock(h.g.canvas, 9, 9, b));
    EXPECT_EQ(0, rasterSwapBlock(h.g.canvas, 4, 3, b));
    // A saved rectangle belongs to the caller, and neither the restore nor the swap takes it over.
    imageBlockFree(b);
    EXPECT_EQ(nullptr, rasterSaveRect(h.g.canvas, 8, 8, 2, 2));
    EXPECT_EQ(-1, rasterPushUndo(h.g.canvas, 8, 8, 2, 2, 1));
    // The history of another canvas's pixels.
    GuardedCanvas24 other(12, 10, 0x0A0B0C);
    // The full clip has to return first, since saved areas are cut to it and the next push is
    // meant to cover the whole canvas.
    rasterSetClip(h.g.canvas, 0, 0, 11, 9);
    // The pixels come from the other canvas but the block joins this one's history, so the pop
    // paints this canvas with them.
    EXPECT_EQ(0, rasterPushUndoFrom(h.g.canvas, other.canvas, 0, 0, 12, 10, 3));
    EXPECT_EQ(0, rasterPopUndo(h.g.canvas, nullptr));
    for (int32_t v : h.g.picture())
        EXPECT_EQ(0x0A0B0C, v);
    EXPECT_TRUE(h.g.guardsIntact());
}

TEST(RasterUndo24, EachDepthsNamesRefuseTheOther)
{
    GuardedCanvas24 g(4, 4);
    GuardedCanvas g8(4, 4);
    EXPECT_EQ(nullptr, rasterSaveBlock(g.canvas, 0, 0, 2, 2));
    EXPECT_EQ(-1, rasterPushSnapshot(g.canvas, 0, 0, 2, 2, 1));
    EXPECT_EQ(-1, rasterPushSnapshotFrom(g.canvas, g.canvas, 0, 0, 2, 2, 1));
    EXPECT_EQ(nullptr, rasterSaveRect(g8.canvas, 0, 0, 2, 2));
    EXPECT_EQ(-1, rasterPushUndo(g8.canvas, 0, 0, 2, 2, 1));
    EXPECT_EQ(-1, rasterPushUndoFrom(g.canvas, g8.canvas, 0, 0, 2, 2, 1));
    // A block is pushed first so that the refusals on this canvas below cannot be put down to an
    // empty history.
    EXPECT_EQ(0, rasterPushUndo(g.canvas, 0, 0, 2, 2, 1));
    EXPECT_EQ(-1, rasterUndo(g.canvas, nullptr));
    EXPECT_EQ(-1, rasterUndoRedo(g.canvas, 0, nullptr));
    EXPECT_EQ(-1, rasterTrimSnapshot(g.canvas, 0, 0, 1, 1));
    EXPECT_EQ(-1, rasterPopUndo(g8.canvas, nullptr));
    EXPECT_EQ(-1, rasterUndoStep(g8.canvas, 0, nullptr));
    EXPECT_EQ(-1, rasterCropUndoTop(g8.canvas, 0, 0, 1, 1));
    // The refused calls have neither added nor removed a block.
    EXPECT_EQ(1, rasterGetUndoCount(g.canvas));
}

TEST(RasterUndo24, RandomSequencesMatchAModelHistory)
{
    // A model keeps the pictures the steps lead to; every undo or redo must land on one of them.
    random15Seed(209);
    for (int round = 0; round < 30; ++round) {
        GuardedCanvas24 g(9, 7);
        g.randomize(100);
        std::vector<std::vector<int32_t>> states{g.picture()};
        // Index of the picture now on the canvas. Entries before it can be reached by undo,
        // entries after it by redo.
        size_t at = 0;
        for (int step = 0; step < 25; ++step) {
            // Values 0 and 1 both push, so about half of the steps draw and the rest are split
            // between undo and redo.
            int what = randomIn(0, 3);
            if (what <= 1) {
                // Push the whole canvas, then draw: the states beyond the current one are gone.
                ASSERT_EQ(0, rasterPushUndo(g.canvas, 0, 0, 9, 7, uint32_t(step)));
                // The largest product is 65535 * 129 = 0x80FF7F, which fits in 24 bits, and the
                // smallest is above 0.
                rasterSetColor(g.canvas, randomIn(1, 0xFFFF) * 0x81);
                rasterFillEllipse(g.canvas, randomIn(0, 8), randomIn(0, 6), randomIn(0, 4), randomIn(0, 3));
                // With four states and at = 1, two are kept, the new picture becomes the third and
                // at moves to 2. The pictures dropped are those of the blocks the push discarded.
                states.resize(at + 1);
                states.push_back(g.picture());
                ++at;
            } else if (what == 2) {
                int r = rasterUndoStep(g.canvas, 0, nullptr);
                EXPECT_EQ(at > 0 ? 0 : -1, r);
                if (at > 0)
                    --at;
            } else {
                int r = rasterUndoStep(g.canvas, 1, nullptr);
                // Running out of redo entries answers 1 and running out of undo entries -1; in
                // both cases the picture must stay as it was.
                EXPECT_EQ(at + 1 < states.size() ? 0 : 1, r);
                if (at + 1 < states.size())
                    ++at;
            }
            EXPECT_EQ(states[at], g.picture()) << round << " step " << step;
        }
        EXPECT_TRUE(g.guardsIntact());
    }
}

} // namespace
