// A program-wide pool of large scratch buffers, so that generators which need big temporary arrays
// on every call (the rail generator of the stitch kernels) do not allocate anew each time. A buffer
// handed back keeps its memory and its size and goes to the next request that fits.
//
// State: one table of entries for the whole program (absent at start), grown 8 entries at a time.
// Each entry holds a buffer (null until first used), its capacity in bytes and an in-use mark. The
// pool owns every buffer: a caller borrows one from scratchAcquire until scratchRelease and never
// frees it. Release never frees memory; only scratchFreeAll does, after which the pool starts again
// from nothing. Not re-entrant and not thread-safe: one user at a time, on the engine's thread.
#pragma once

#include <cstdint>

// A buffer of at least size bytes (a size below 1 counts as 1), marked in use: the first free
// entry in table order, its buffer reallocated to exactly the size when smaller (contents not
// kept). Null when the table cannot grow or the buffer cannot be enlarged; the entry stays free.
void* scratchAcquire(int32_t size);
// A null buffer acquires a new one. Otherwise the in-use entry holding the buffer is grown to the
// size when smaller (contents kept, the buffer may move) and the buffer returned. Null when the
// buffer is not an in-use buffer of the pool or cannot be grown (it then stays as it was).
void* scratchResize(void* buffer, int32_t size);
// Marks the entry holding the buffer free, keeping its memory; 0. 1 when there is no pool or the
// buffer is not an in-use buffer of the pool (nothing changes).
int32_t scratchRelease(void* buffer);
// Frees every buffer and the table; the pool is empty afterwards.
void scratchFreeAll();
// Number of entries of the table (a multiple of 8; 0 while there is no pool).
int32_t scratchEntryCount();
