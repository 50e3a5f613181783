// Canvas snapshots: saving, restoring and exchanging blocks, and the undo stack.
#include "imaging/rastersnap.h"

#include "engine/records/pstack.h"
#include "imaging/rasterblit.h"
#include "imaging/rastercore.h"

#include <algorithm>

namespace
{

// Does nothing when the canvas has no callback. The detail of the event goes in `a`; the argument
// after it is 1 for every event sent from here.
void notify(RasterCanvas* c, int32_t event, int32_t a)
{
    if (c->callback)
        c->callback(c, event, a, 1, c->userData);
}

int32_t pixelBytes(const RasterCanvas* c)
{
    return c->bitsPerPixel / 8;
}

bool hasPixels(const RasterCanvas* c)
{
    return rasterIsDrawable(c);
}

// A drawable canvas of the given depth.
bool isDepth(const RasterCanvas* c, int32_t bits)
{
    return rasterIsDrawable(c) && c->bitsPerPixel == bits;
}

// The block placed at (x, y) cut to the clip: the visible rectangle, or false.
bool blockVisible(const RasterCanvas* c, int32_t x, int32_t y, const ImageBlock* b, RasterRect* v)
{
    // An empty block is turned away first, since a width of 0 would give a right edge of x - 1,
    // left of its own left edge.
    if (b->bitsPerPixel != c->bitsPerPixel || b->width == 0 || b->height == 0)
        return false;
    // Edges are inclusive, hence the - 1. The sum is taken in 64 bits and clamped, so a block
    // placed near the top of the 32-bit range ends at the limit instead of wrapping to a negative
    // edge.
    RasterRect area{x, y, rasterClamp32(int64_t(x) + b->width - 1),
                    rasterClamp32(int64_t(y) + b->height - 1)};
    return rasterIntersectRect(area, rasterClipOf(c), v) == 0;
}

// Takes the newest entry off the stack and hands its ownership to the caller, who must free it or
// push it back. redoCount is left alone, so the caller has to keep it in step.
ImageBlock* popTop(RasterCanvas* c)
{
    uintptr_t v = 0;
    if (pstackPop(&c->undoStack, &v) != 0)
        return nullptr;
    return reinterpret_cast<ImageBlock*>(v);
}

ImageBlock* saveBlock(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);

// Saves a rectangle of `from` and pushes it on the undo stack of `canvas`; the two may be the same
// canvas. On success the stack owns the block. Returns -1 when the stack cannot be made, nothing
// could be saved or the push fails.
int32_t pushBlock(RasterCanvas* canvas, RasterCanvas* from, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t value)
{
    // Entries already stepped back over sit on top of the stack, so they must go before a new one
    // is pushed; otherwise redoCount would count the new block as a redo entry. The test for > 0
    // matters, because a count of 0 tells rasterDiscardSnapshots to empty the whole stack.
    if (canvas->redoCount > 0) {
        rasterDiscardSnapshots(canvas, canvas->redoCount, 0);
        canvas->redoCount = 0;
    }
    if (!canvas->undoStack && !(canvas->undoStack = pstackNew(0)))
        return -1;
    ImageBlock* block = saveBlock(from, x, y, width, height);
    if (!block)
        return -1;
    block->value = value;
    // A refused push leaves the block with this function, so it is freed here.
    if (pstackPush(&canvas->undoStack, reinterpret_cast<uintptr_t>(block)) != 0) {
        imageBlockFree(block);
        return -1;
    }
    notify(canvas, kRasterEventPushed, 1);
    return 0;
}

// A new block of the part of the rectangle inside the clip, of the canvas's depth.
ImageBlock* saveBlock(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!hasPixels(canvas) || width <= 0 || height <= 0)
        return nullptr;
    RasterRect area{x, y, rasterClamp32(int64_t(x) + width - 1), rasterClamp32(int64_t(y) + height - 1)};
    RasterRect v;
    if (rasterIntersectRect(area, rasterClipOf(canvas), &v) != 0)
        return nullptr;
    ImageBlock* b =
        imageBlockNew(uint16_t(v.right - v.left + 1), uint16_t(v.bottom - v.top + 1), canvas->bitsPerPixel);
    if (!b)
        return nullptr;
    // The position stored is that of the clipped part, not the one asked for. Saving 20 columns
    // from x = -5 with the clip starting at 0 gives a 15-pixel block at x = 0, which can later be
    // put back at its own x and y without further offsets.
    b->x = uint16_t(v.left);
    b->y = uint16_t(v.top);
    int32_t pb = pixelBytes(canvas);
    // Block rows are packed without padding: 10 pixels take 10 bytes at 8 bits and 30 at 24 bits.
    // The canvas side steps by its own rowLength.
    rasterMoveRectCore(imageBlockPixels(b), uint32_t(b->width) * pb, 0, 0, canvas->pixels, canvas->rowLength,
                       v.left, v.top, b->width, b->height, kRasterMoveCopy, false, pb);
    return b;
}

// Copies the block placed at (x, y) onto the canvas, or exchanges the two, over the visible part.
int32_t putBlock(RasterCanvas* canvas, int32_t x, int32_t y, ImageBlock* block, bool exchange)
{
    // A missing block or undrawable canvas counts as nothing to do and gives 0, while a depth
    // mismatch or a block wholly outside the clip gives -1 below.
    if (!hasPixels(canvas) || !block)
        return 0;
    RasterRect v;
    if (!blockVisible(canvas, x, y, block, &v))
        return -1;
    int32_t pb = pixelBytes(canvas);
    int32_t width = v.right - v.left + 1, rows = v.bottom - v.top + 1;
    uint32_t blockRow = uint32_t(block->width) * pb;
    // v.left - x and v.top - y skip the part of the block cut off by the clip: a block placed at x
    // = -3 with the clip starting at 0 is read from its column 3. In an exchange the cut-off part
    // of the block keeps its old pixels.
    if (exchange)
        rasterSwapRectCore(canvas->pixels, canvas->rowLength, v.left, v.top, imageBlockPixels(block),
                           blockRow, v.left - x, v.top - y, width, rows, pb);
    else
        rasterMoveRectCore(canvas->pixels, canvas->rowLength, v.left, v.top, imageBlockPixels(block),
                           blockRow, v.left - x, v.top - y, width, rows, kRasterMoveCopy, false, pb);
    return 0;
}

} // namespace

// The block is only read and stays with the caller.
int32_t rasterRestoreBlock(RasterCanvas* canvas, int32_t x, int32_t y, ImageBlock* block)
{
    return putBlock(canvas, x, y, block, false);
}

// Afterwards the block holds the pixels the canvas had, so a second call with the same place and
// clip brings the first state back. stepSnapshot relies on this to serve undo and redo with a
// single entry.
int32_t rasterSwapBlock(RasterCanvas* canvas, int32_t x, int32_t y, ImageBlock* block)
{
    return putBlock(canvas, x, y, block, true);
}

namespace
{

// Pops the newest snapshot and copies it back at its own place.
int32_t popSnapshot(RasterCanvas* canvas, uint32_t* value)
{
    if (!canvas->undoStack)
        return -1;
    ImageBlock* block = popTop(canvas);
    if (!block)
        return -1;
    // With redo entries present the newest entry is one of them, so the count drops along with it.
    if (canvas->redoCount > 0)
        --canvas->redoCount;
    // The result is not looked at: the snapshot is used up even if the current clip hides it.
    rasterRestoreBlock(canvas, block->x, block->y, block);
    if (value)
        *value = block->value;
    imageBlockFree(block);
    notify(canvas, kRasterEventRestored, 1);
    return 0;
}

// Exchanges the snapshot at the depth the step needs with the canvas.
int32_t stepSnapshot(RasterCanvas* canvas, int32_t forward, uint32_t* value)
{
    // 1 means there is nothing to step forward to, as distinct from the -1 of a failure.
    if (forward && canvas->redoCount == 0)
        return 1;
    if (!canvas->undoStack && !(canvas->undoStack = pstackNew(0)))
        return -1;
    uintptr_t entry = 0;
    // Depth is counted from the newest entry. With A, B, C pushed and redoCount 0, a step back
    // takes depth 0 (C), the next one depth 1 (B), leaving redoCount 2; a step forward then takes
    // depth 2 - 1 = 1, which is B again.
    if (pstackPeek(&canvas->undoStack, forward ? canvas->redoCount - 1 : canvas->redoCount, &entry) != 0)
        return -1;
    ImageBlock* block = reinterpret_cast<ImageBlock*>(entry);
    // The entry stays on the stack and now carries the replaced pixels for the opposite step.
    rasterSwapBlock(canvas, block->x, block->y, block);
    if (value)
        *value = block->value;
    rasterStoreLastBox(canvas, block->x, block->y, block->x + block->width, block->y + block->height);
    canvas->redoCount += forward ? -1 : 1;
    notify(canvas, kRasterEventStepped, forward ? 1 : 2);
    return 0;
}

// Replaces the newest snapshot by its part (x, y, width, height).
int32_t trimSnapshot(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!canvas->undoStack)
        return -1;
    // 64-bit copies keep the additions below from overflowing. A negative start is cut at 0 with
    // the size reduced to match: x = -4, width 10 becomes x = 0, width 6.
    int64_t w = width, h = height;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (w <= 0 || h <= 0)
        return 1;
    ImageBlock* old = popTop(canvas);
    if (!old)
        return -1;
    // A part is made only if the size differs and the corner is not left of or above the old
    // block; otherwise the old entry goes back unchanged and the result is -1.
    if ((w != old->width || h != old->height) && x >= old->x && y >= old->y) {
        // Cuts the size to what the old block holds from x on: a block at 10, 20 wide, trimmed at
        // x = 25 leaves at most 10 + 20 - 25 = 5 columns. A start beyond its edge gives 0 or less,
        // and no part is made.
        w = std::min<int64_t>(w, int64_t(old->x) + old->width - x);
        h = std::min<int64_t>(h, int64_t(old->y) + old->height - y);
        ImageBlock* part =
            (w > 0 && h > 0) ? imageBlockNew(uint16_t(w), uint16_t(h), old->bitsPerPixel) : nullptr;
        if (part) {
            part->x = uint16_t(x);
            part->y = uint16_t(y);
            part->value = old->value;
            int32_t pb = old->bitsPerPixel / 8;
            rasterMoveRectCore(imageBlockPixels(part), uint32_t(part->width) * pb, 0, 0,
                               imageBlockPixels(old), uint32_t(old->width) * pb, x - old->x, y - old->y,
                               part->width, part->height, kRasterMoveCopy, false, pb);
            // The old block is freed only once the part is on the stack, so a failed push can
            // still put it back. One entry replaces another, so redoCount stays right.
            if (pstackPush(&canvas->undoStack, reinterpret_cast<uintptr_t>(part)) == 0) {
                imageBlockFree(old);
                return 0;
            }
            imageBlockFree(part);
        }
    }
    // The stack just gave this entry up, so it has room to take it back.
    pstackPush(&canvas->undoStack, reinterpret_cast<uintptr_t>(old));
    return -1;
}

} // namespace

// The caller owns the returned block. nullptr also when the rectangle is empty or outside the
// clip.
ImageBlock* rasterSaveBlock(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return isDepth(canvas, 8) ? saveBlock(canvas, x, y, width, height) : nullptr;
}

ImageBlock* rasterSaveRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return isDepth(canvas, 24) ? saveBlock(canvas, x, y, width, height) : nullptr;
}

int32_t rasterPushSnapshot(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint32_t value)
{
    // An entirely empty request is refused here, before pushBlock drops the redo entries.
    if (!isDepth(canvas, 8) || (width == 0 && height == 0))
        return -1;
    return pushBlock(canvas, canvas, x, y, width, height, value);
}

int32_t rasterPushUndo(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint32_t value)
{
    return isDepth(canvas, 24) ? pushBlock(canvas, canvas, x, y, width, height, value) : -1;
}

int32_t rasterPushSnapshotFrom(RasterCanvas* canvas, RasterCanvas* source, int32_t x, int32_t y,
                               int32_t width, int32_t height, uint32_t value)
{
    // Both canvases must share a depth, because a block can only be put back on a canvas of its
    // own depth.
    if (!isDepth(canvas, 8) || !isDepth(source, 8))
        return -1;
    return pushBlock(canvas, source, x, y, width, height, value);
}

int32_t rasterPushUndoFrom(RasterCanvas* canvas, RasterCanvas* source, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t value)
{
    if (!isDepth(canvas, 24) || !isDepth(source, 24))
        return -1;
    return pushBlock(canvas, source, x, y, width, height, value);
}

int32_t rasterUndo(RasterCanvas* canvas, uint32_t* value)
{
    return isDepth(canvas, 8) ? popSnapshot(canvas, value) : -1;
}

int32_t rasterPopUndo(RasterCanvas* canvas, uint32_t* value)
{
    return isDepth(canvas, 24) ? popSnapshot(canvas, value) : -1;
}

int32_t rasterUndoRedo(RasterCanvas* canvas, int32_t forward, uint32_t* value)
{
    return isDepth(canvas, 8) ? stepSnapshot(canvas, forward, value) : -1;
}

int32_t rasterUndoStep(RasterCanvas* canvas, int32_t direction, uint32_t* value)
{
    return isDepth(canvas, 24) ? stepSnapshot(canvas, direction, value) : -1;
}

int32_t rasterTrimSnapshot(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return isDepth(canvas, 8) ? trimSnapshot(canvas, x, y, width, height) : -1;
}

int32_t rasterCropUndoTop(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return isDepth(canvas, 24) ? trimSnapshot(canvas, x, y, width, height) : -1;
}

// Serves both depths and returns 0 in every case. A count of 0 empties and frees the stack; a
// positive count removes up to that many entries from the chosen end, stopping early when the
// stack runs out.
int32_t rasterDiscardSnapshots(RasterCanvas* canvas, int32_t count, int32_t fromOldest)
{
    if (!rasterIsValid(canvas) || !canvas->undoStack)
        return 0;
    if (count == 0) {
        while (ImageBlock* block = popTop(canvas)) {
            // Sent once the entry is off the stack but before its block is freed.
            notify(canvas, kRasterEventDiscarded, 1);
            imageBlockFree(block);
        }
        pstackFree(&canvas->undoStack);
        canvas->redoCount = 0;
        return 0;
    }
    if (count < 0 || (fromOldest != 0 && fromOldest != 1))
        return 0;
    for (int32_t i = 0; i < count && canvas->undoStack->count > 0; ++i) {
        // The redo entries are the newest redoCount ones.
        bool redoEntry;
        uintptr_t v = 0;
        if (fromOldest) {
            // Must be worked out before the shift changes the count. With 5 entries and redoCount
            // 2, the three oldest are undo entries; only when 2 remain is the oldest a redo entry,
            // and redoCount then falls with each removal.
            redoEntry = canvas->undoStack->count <= canvas->redoCount;
            // 2 means the value was taken but the stack could not shrink.
            if (pstackShift(&canvas->undoStack, &v) == 1)
                break;
        } else {
            redoEntry = canvas->redoCount > 0;
            if (pstackPop(&canvas->undoStack, &v) != 0)
                break;
        }
        if (redoEntry && canvas->redoCount > 0)
            --canvas->redoCount;
        notify(canvas, kRasterEventDiscarded, fromOldest ? 2 : 1);
        imageBlockFree(reinterpret_cast<ImageBlock*>(v));
    }
    return 0;
}

// Counts every entry on the stack, including those already stepped back over; subtract
// rasterGetRedoCount for the steps still available backwards.
int32_t rasterGetUndoCount(const RasterCanvas* canvas)
{
    return rasterIsValid(canvas) && canvas->undoStack ? canvas->undoStack->count : 0;
}

int32_t rasterGetRedoCount(const RasterCanvas* canvas)
{
    return rasterIsValid(canvas) && canvas->undoStack ? canvas->redoCount : 0;
}
