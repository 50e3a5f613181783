// Janome SEW: a 7544-byte header with the thread colours, per-colour record counts and
// monochrome pictures of the design and of each colour, then two-byte stitch records with a
// 0x80 escape for jumps, colour changes and the end. The codec's file is the job's stream path
// with ".wrk".
//
// State: one writer and one reader per process; every open starts them afresh.
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>

constexpr int kSewHeaderSize = 7544;
// Colour slots of the header: thread indexes for 24 colours, counts and pictures for 12.
constexpr int kSewIndexSlots = 24;
constexpr int kSewPictureSlots = 12;
// Largest step of one record; longer steps are split into leading jumps.
constexpr int kSewMaxStep = 127;
// The writer's fixed point, from the centre of the job's size, and the reader's start point.
constexpr int kSewPointX = 159;
constexpr int kSewPointY = 97;

// Reader (codec type 8): the header gives the colours (at most 24; an index of 0 reads as an
// unknown colour). -1 when the file or the queue cannot be had or the header is not there
// whole. A stitch needs both its bytes; the end record and any unknown escape end the stream.
int sewReadOpen(MachineJob* job);
void sewReadNext(MachineStitch* record);
// 1 when the records ended without a whole end record and before the header's per-colour
// counts (the records of the first 12 colours, each in 16 bits) were read.
int sewReadCut();
// Closes; the hoop is fitted from the SEW list, the start point is the writer's fixed point in
// it and the colours come from the SEW palette (colour mode 2).
void sewReadClose(MachineJob* job);

// Writer (codec type 8): the start jump from the fixed point (the centre of the job's size, 159
// left and 97 up) to the design's start, then one record per stream record: HIT a stitch,
// JUMP and NEEDLE_UP a jump, NEEDLE_CHG a colour change, TAPE_END the end, other codes a
// stitch. Colour changes beyond the header's slots are written but not described. -1 when the
// file or memory cannot be had or a write fails.
int sewWriteOpen(MachineJob* job);
int sewWritePut(const MachineStitch* record);
int sewWriteClose(MachineJob* job);
