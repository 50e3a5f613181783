// Growable containers in one block each: a pointer stack, a pointer queue and an array of
// fixed-size records. The block holds a small header followed by the entries and is grown
// and shrunk with realloc in steps of 256 entries (with 512 spare entries of hysteresis), so
// every operation takes the address of the caller's pointer variable: a reallocation can
// move the block.
//
// Stack and queue entries are pointer-sized (pointers, or packed 32-bit values).
// Status codes: 0 success; 1 a null pointer variable, a null block or an empty container;
// 2, 3 and 4 memory failures as each operation says.
#pragma once

#include <cstddef>
#include <cstdint>

// Header of a PtrStack; `capacity` entries follow.
struct PtrStack {
    uint8_t reserved[10]; // 0
    int16_t keep;         // non-zero: never shrink
    int32_t capacity;     // entries
    int32_t count;
};

// Header of a PtrQueue; `capacity` entries follow. Empty when head equals tail.
struct PtrQueue {
    uint8_t reserved[10];
    int16_t keep;
    int32_t capacity;
    int32_t head; // index of the oldest entry
    int32_t tail; // index where the next entry goes
};

// Header of a RecArray; `capacity` records of elemSize bytes follow.
struct RecArray {
    uint8_t reserved[10];
    int16_t keep;
    uint16_t elemSize;
    int32_t capacity;
    int32_t count;
};

// New zero-filled stack of 256 entries; null on memory failure.
PtrStack* pstackNew(int16_t keep);
// Releases the block (not what the values point to) and sets the variable to null.
int pstackFree(PtrStack** stack);
// Count 0, storage kept.
int pstackClear(PtrStack** stack);
// Stores the value on top, growing by 256 entries first when count + 1 reaches the capacity
// (2 when that fails, the stack unchanged).
int pstackPush(PtrStack** stack, uintptr_t value);
// Takes the top value; then, unless keep is set, shrinks (its result is not reported).
int pstackPop(PtrStack** stack, uintptr_t* value);
// Takes the bottom value, moving the others down; unless keep is set, shrinks (failure 2).
int pstackShift(PtrStack** stack, uintptr_t* value);
// The value `depth` places below the top (0 is the top). 2 when depth is negative or not
// below the count.
int pstackPeek(PtrStack** stack, int depth, uintptr_t* value);
// When the capacity is at least count + 512, reallocates to count + 257 entries (2 on
// memory failure).
int pstackShrink(PtrStack** stack);

// New zero-filled queue of 256 entries; null on memory failure.
PtrQueue* pqueueNew(int16_t keep);
int pqueueFree(PtrQueue** queue);
// Head and tail 0.
int pqueueClear(PtrQueue** queue);
// Adds the value at the tail, growing by 256 entries first when the tail would come back
// onto the head (2, or 3 for a wrapped queue, when that fails).
int pqueuePut(PtrQueue** queue, uintptr_t value);
// Takes the oldest value; then, unless keep is set, compacts (failure 2).
int pqueueGet(PtrQueue** queue, uintptr_t* value);
// Gives back spare room: 2, 3 or 4 on memory failure (unwrapped, wrapped, empty queue).
int pqueueCompact(PtrQueue** queue);

// New zero-filled array of 256 records; null on memory failure.
RecArray* recArrayNew(int16_t keep, uint16_t elemSize);
int recArrayFree(RecArray** array);
// Count 0.
int recArrayClear(RecArray** array);
// A new zeroed record at the index (at the end when the index is negative or not below the
// count); the records from there on move up. 2 when growing fails.
int recArrayInsertAt(RecArray** array, int index);
// A new zeroed record after the record at the index (at the end when the index is negative
// or not below the count). 2 when growing fails.
int recArrayInsert(RecArray** array, int index);
// Removes the record; 1 for an index out of range; unless keep is set, shrinks (failure 2).
int recArrayRemove(RecArray** array, int index);
// Address of the record; null for a null array or an index out of range.
void* recArrayGetAt(RecArray* array, int index);
// When the capacity is at least count + 512, reallocates to count + 256 records (2 on
// memory failure).
int recArrayShrink(RecArray** array);

// Returns its argument unchanged.
const void* ptrIdentity(const void* value);
