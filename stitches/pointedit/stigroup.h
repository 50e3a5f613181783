// The stitch group: the clipboard form of needle points copied out of a stitch object and pasted
// into another. A flat list of points with their attribute words and absolute positions; no
// object, type or colour travels with it.
//
// Record (little-endian, no padding), 4 + 20 * count bytes:
//   0         signed 32-bit   count of the point records that follow (at least 1)
//   4 + 20 i  double          x of point i, millimetres, y up
//   12 + 20 i double          y of point i, millimetres
//   20 + 20 i unsigned 32-bit attribute word of point i, without the selection bit
// The points appear in the order of their indices in the object they came from.
//
// The block on the clipboard may come from anywhere: the paste side takes the number of bytes it
// was given, and trusts neither the count nor the coordinates (stiGroupCheck). No state.
#pragma once

#include "stitches/pointedit/pointedit.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kStiGroupHeaderBytes = 4;
constexpr size_t kStiGroupRecordBytes = 20;

#pragma pack(push, 1)
// One point record as stored.
struct StiGroupRecord {
    double x;
    double y;
    uint32_t word;
};
#pragma pack(pop)
static_assert(sizeof(StiGroupRecord) == kStiGroupRecordBytes, "a stitch-group point record is 20 bytes");

// The bytes of a block holding count records (the header alone for a count below 1).
size_t stiGroupSize(int32_t count);

// Writes the records of the selected points (kPointSelected), in index order and with that bit
// cleared, and then their count, into block, which holds at least stiGroupSize(n) bytes. Answers
// the count: 0 when no point is selected, or for no points.
int32_t stiGroupWrite(const CPointD* knots, const uint32_t* words, int32_t n, uint8_t* block);

// The count of a sound stitch group of size bytes: at least the header, 1 <= count <=
// (size - 4) / 20, and every coordinate finite. -1 for anything else (a null block too).
int32_t stiGroupCheck(const uint8_t* block, size_t size);

// Record i of a block that passed stiGroupCheck, read by value.
StiGroupRecord stiGroupRecordAt(const uint8_t* block, int32_t i);

// The paste: into *out the points with the selection cleared and the group's points right after
// point `after` (for no points, just the group's points), each at its stored position with its
// stored word plus kPointSelected, so that the pasted points are the selection. 0; -1 (*out empty)
// for a block that fails stiGroupCheck, `after` outside 0..n-1 when there are points, or an
// allocation failure.
int32_t stiGroupInsert(const CPointD* knots, const uint32_t* words, int32_t n, int32_t after,
                       const uint8_t* block, size_t size, PointArrays* out);
