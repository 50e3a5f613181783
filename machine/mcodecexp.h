// Melco EXP: a headerless file of 2-byte stitch records (signed dx, dy) in which a 0x80 byte
// escapes 4-byte records: jumps, needle changes and selections, needle-up moves, and functions
// without a move. The codec's file is the job's stream path with ".exp".
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

// Largest step a record holds on each axis (a stitch's dx of -128 would be the escape byte).
constexpr int kExpMaxStep = 127;

// Reader (codec type 4) on "<stream path>.exp". -1 when the file or the queue cannot be had.
int expReadOpen(MachineJob* job);
void expReadNext(MachineStitch* record);
// Closes; the start point becomes (-1, -1), colour mode 0.
void expReadClose(MachineJob* job);

// Writer on "<stream path>.exp". Steps beyond +-127 become leading jumps; a function written as
// a record without a move (trim, speed, border, sequence, take-up) has its move written as a jump
// before it. -1 when the file cannot be opened or a write fails.
int expWriteOpen(MachineJob* job);
int expWritePut(const MachineStitch* record);
int expWriteClose(MachineJob* job);
