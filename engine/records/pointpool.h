// The point pool: a module-wide table of 20 rows, each an append-only chain of blocks of 500
// PathPoints, for collecting runs of points whose length shows only when they end (a machine stitch
// file read stitch by stitch). A finished run is copied out as one array.
//
// A row goes free -> in use (poolAcquire) -> free (poolRelease, or as the source of poolMerge).
// Every operation checks its row index: outside 0-19 it does nothing and returns 0 or null. The
// pool is for the application thread only.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

constexpr int32_t kPoolRows = 20;
constexpr int32_t kPoolBlockPoints = 500;
// poolAcquire's answer when every row is in use.
constexpr int32_t kPoolNoRow = 999;

#pragma pack(push, 1)

struct PoolBlock {
    int16_t count; // points used, 0-500
    PathPoint points[kPoolBlockPoints];
    PoolBlock* next; // null at the end of the chain
};

struct PoolRow {
    int16_t inUse;      // 1 while a caller owns the row
    int32_t pointCount; // points appended to the row
    int16_t blockCount; // blocks in the chain
    PoolBlock* first;   // null when none
    PoolBlock* last;    // null when none
};

#pragma pack(pop)

// Clears all 20 rows without freeing anything (the start-up state).
void poolReset();
// Index of the first row not in use, after releasing whatever it still held, now marked in use;
// kPoolNoRow when all rows are in use.
int32_t poolAcquire();
// Frees the row's blocks and clears all its fields.
void poolRelease(int32_t row);
void poolReleaseAll();
// Appends the points; 1, or 0 when the row is not in use or a block cannot be allocated (the points
// appended so far are kept).
int32_t poolAppend(const PathPoint* points, int32_t count, int32_t row);
// Moves the source row's chain to the end of the target row (which becomes in use) and clears the
// source. 1 when done; 0 for an index outside 0-19 or a row merged with itself.
int32_t poolMerge(int32_t target, int32_t source);
// Address of the row record (the index taken as a 16-bit value); null outside 0-19.
PoolRow* poolRowRef(int32_t row);
// New malloc'd array of all the row's points in append order, with *count = pointCount. 1 when
// every point was copied; 0 (and *points null) for an empty or null row or a memory failure.
int32_t poolCopyOut(const PoolRow* row, PathPoint** points, int32_t* count);
