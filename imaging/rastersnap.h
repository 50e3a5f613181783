// Snapshots of a RasterCanvas (imaging/raster.h): rectangles of pixels saved as ImageBlocks on a
// stack that the canvas owns, restored destructively (rasterUndo) or exchanged with the canvas to
// step back and forward (rasterUndoRedo), with the canvas callback told of every change; and the
// block operations they are built on (save a rectangle into a new block, copy a block back,
// exchange a block with the canvas). Blocks keep the canvas's depth. rasterRestoreBlock,
// rasterSwapBlock, rasterDiscardSnapshots and the counts serve both depths; the other operations
// come in twins that share one core, an 8-bit one (rasterSaveBlock, rasterPushSnapshot,
// rasterPushSnapshotFrom, rasterUndo, rasterUndoRedo, rasterTrimSnapshot) and a 24-bit one
// (rasterSaveRect, rasterPushUndo, rasterPushUndoFrom, rasterPopUndo, rasterUndoStep,
// rasterCropUndoTop), each treating a canvas of the other depth as invalid. A push whose block
// cannot go on the stack frees the block and fails.
//
// The stack (canvas->undoStack, newest on top) is made by the first push or step and shrinks as
// it empties. Its top redoCount entries have been exchanged back (undone) and can be stepped
// forward again; the entries below them can be stepped back to. rasterDiscardSnapshots(canvas, 0,
// 0), which rasterFree calls, frees every snapshot and the stack.
//
// Callback events: callback(canvas, event, a, 1, userData), only when a callback is set:
//   1 (a = 1) a snapshot was pushed;
//   2 (a = 1) the newest snapshot was restored onto the canvas and removed;
//   3 (a = 1 from the newest end, 2 from the oldest) a snapshot is discarded, before it is freed;
//   4 (a = 2 stepping back, 1 stepping forward) a snapshot was exchanged with the canvas.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

enum : int32_t {
    kRasterEventPushed = 1,
    kRasterEventRestored = 2,
    kRasterEventDiscarded = 3,
    kRasterEventStepped = 4,
};

// A new block (the canvas's depth) of the part of (x, y, width, height) inside the clip, its x and
// y that part's top-left corner, value 0; the caller frees it with imageBlockFree. Null for an
// invalid canvas, nothing inside the clip or no memory.
ImageBlock* rasterSaveBlock(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);
ImageBlock* rasterSaveRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);
// Copies the block placed at (x, y), cut to the clip, onto the canvas / exchanges it with the
// canvas byte for byte. 0; -1 nothing inside the clip or a block of another depth; 0 for an
// invalid canvas or a null block.
int32_t rasterRestoreBlock(RasterCanvas* canvas, int32_t x, int32_t y, ImageBlock* block);
int32_t rasterSwapBlock(RasterCanvas* canvas, int32_t x, int32_t y, ImageBlock* block);

// Discards the redo entries (event 3 each), then saves the rectangle with the value on top of the
// stack (event 1). 0; -1 invalid canvas, width and height both 0, no memory, nothing inside the
// clip.
int32_t rasterPushSnapshot(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint32_t value);
// The 24-bit twin: -1 invalid canvas, no memory or nothing of the rectangle inside the clip.
int32_t rasterPushUndo(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint32_t value);
// The same with the pixels taken from source (its clip), kept on this canvas's stack.
int32_t rasterPushSnapshotFrom(RasterCanvas* canvas, RasterCanvas* source, int32_t x, int32_t y,
                               int32_t width, int32_t height, uint32_t value);
int32_t rasterPushUndoFrom(RasterCanvas* canvas, RasterCanvas* source, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t value);
// Pops the newest snapshot, restores it at its own place, gives its value (value may be null),
// frees it (event 2). 0; -1 invalid canvas, no stack or an empty stack.
int32_t rasterUndo(RasterCanvas* canvas, uint32_t* value);
int32_t rasterPopUndo(RasterCanvas* canvas, uint32_t* value);
// Steps back (forward 0: the entry at depth redoCount) or forward (the entry at depth
// redoCount - 1) by exchanging the entry with the canvas at its own place; gives its value, sets
// the last box to (x, y, x + width, y + height), moves redoCount (event 4). 0; 1 forward with
// nothing to step forward; -1 invalid canvas, no memory for the stack or no entry at that depth.
int32_t rasterUndoRedo(RasterCanvas* canvas, int32_t forward, uint32_t* value);
// direction 0 undo, 1 redo.
int32_t rasterUndoStep(RasterCanvas* canvas, int32_t direction, uint32_t* value);
// Replaces the newest snapshot by its part (x, y, width, height) (negative x or y cut to 0). 0; 1
// an empty size; -1 invalid canvas, no stack, an empty stack, no memory, or a rectangle that is
// not a proper part of the snapshot (the snapshot then stays as it was).
int32_t rasterTrimSnapshot(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t rasterCropUndoTop(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);
// count 0: every snapshot (event 3, a = 1) and the stack itself. count > 0: up to count snapshots
// from the newest end (fromOldest 0) or the oldest end (fromOldest 1, event 3 with a = 2); other
// values of fromOldest do nothing. redoCount drops by the redo entries removed. 0.
int32_t rasterDiscardSnapshots(RasterCanvas* canvas, int32_t count, int32_t fromOldest);
// Snapshots on the stack (0 without a stack or for an invalid canvas).
int32_t rasterGetUndoCount(const RasterCanvas* canvas);
// redoCount while a stack exists, else 0.
int32_t rasterGetRedoCount(const RasterCanvas* canvas);
