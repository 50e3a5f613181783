// Tajima DST: a 512-byte text header and 3-byte stitch records in balanced-ternary bit coding.
// The file is the job's stream path with ".dst".
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>

// Record kinds in byte 2 (masked with 0xC3), and the end record.
constexpr uint8_t DST_STITCH = 0x03;
constexpr uint8_t DST_JUMP = 0x83;
constexpr uint8_t DST_COLOR = 0xC3;
constexpr uint8_t DST_END = 0xF3;
// Largest step one record codes on each axis.
constexpr int kDstMaxStep = 121;
// Bytes of the text header before the first record.
constexpr int kDstHeaderSize = 512;

// Codes one record: the kind bits and the steps dx, dy (each clamped to -121..121).
void dstEncodeStep(uint8_t kind, int dx, int dy, uint8_t bytes[3]);
// The steps of a record (kind bits ignored).
void dstDecodeStep(const uint8_t bytes[3], int* dx, int* dy);

// The 512-byte header: the fields separated by CR, 0x1A after the last CR (offset 124 with the
// usual widths), a zero byte, then spaces. `name` is cut or padded to 16 characters, upper case,
// with non-printable characters as '_'. Positions are the running sums of the records written,
// y upward, the origin included.
void dstMakeHeader(uint8_t header[kDstHeaderSize], const char* name, int32_t records, int32_t colorChanges,
                   int32_t maxX, int32_t minX, int32_t maxY, int32_t minY, int32_t endX, int32_t endY);

// Reader (codec type 0): opens "<stream path>.dst" past its header; -1 when the file or the
// queue cannot be had, or when the file is shorter than its header (not a DST file).
int dstReadOpen(MachineJob* job);
// The same reader on any file of DST records, past a header when `header` is non-zero (the
// Plinz record file has none).
int dstReadOpenFile(const char* path, int header);
// The next stream record; after the end mark, a bad kind byte or the end of the file every call
// gives {32, 0, 0}.
void dstReadNext(MachineStitch* record);
// Closes; the start point becomes (-1, -1), colour mode 0.
void dstReadClose(MachineJob* job);

// The record writer's running state: the position and extents of the records written (y
// upward, the origin included), their count and the colour changes among them.
struct DstWriterState {
    int32_t x, y, minX, maxX, minY, maxY;
    int32_t records;
    int32_t colorChanges;
    bool ended;  // the end record is written; later records are ignored
    bool failed; // a write failed
};
// Clears the record writer's state (the output buffer is opened by the caller).
void dstWriterReset();
// Writes the end record when none was written; the state of the records written.
const DstWriterState* dstWriterFinish();

// Writer: creates "<stream path>.dst" and leaves room for the header; -1 on failure.
int dstWriteOpen(MachineJob* job);
// Codes one stream record into the output buffer. Steps beyond +-121 become leading jumps; NEEDLE_UP is a
// jump, 4-21 colour changes, TAPE_END one end record (its move as a jump before it); other codes a jump with
// their move, or nothing without one. Records after the first TAPE_END are ignored.
int dstWritePut(const MachineStitch* record);
// Adds the end record when none was written, writes the header and closes. 0, or -1 when a write
// failed (the file is then removed).
int dstWriteClose(MachineJob* job);
