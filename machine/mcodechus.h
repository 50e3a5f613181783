// Viking Husqvarna HUS: plain 3-byte records {function, dx, dy} stored as three compressed byte
// planes (machine/mhuspack.h) behind a 42-byte head with the extents and a colour list. The
// writer collects the records in a temporary file and compresses them into "<stream
// path>.wrk" at its close; the reader expands that file into "<stream path>.wk1" and reads the
// records from there, removing it at its close.
//
// State: one writer and one reader per process; every open starts them afresh.
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>

// Function bytes of the records.
constexpr uint8_t kHusStitch = 0x80;
constexpr uint8_t kHusJump = 0x81;
constexpr uint8_t kHusColour = 0x84;
constexpr uint8_t kHusTrim = 0x88;
constexpr uint8_t kHusEnd = 0x90;
// Largest step of one record; longer steps are split into leading jumps.
constexpr int kHusMaxStep = 127;

// Reader (codec type 7). -1 when the file does not expand (see husDecompressFile) or the
// expanded records cannot be opened. The stream starts with {2, 0, 0}; an unknown function byte
// reads as a stitch; the end record gives {30, dx, dy} and then {32, 0, 0}.
int husReadOpen(MachineJob* job);
void husReadNext(MachineStitch* record);
// Closes and removes the expanded records; the hoop is fitted from the HUS list, the start
// point is the centre of the hoop and the colours come from the HUS palette (colour mode 2).
void husReadClose(MachineJob* job);

// Writer (codec type 7): the start jump from the centre of the job's size to the design's
// start, then one record per stream record: HIT a stitch, JUMP and NEEDLE_UP a jump, TRIM a
// trim, TAPE_END the end, every other code a colour change. The close writes the head (extents
// relative to the start point) and compresses. -1 when a file or memory cannot be had, a write
// fails, there are more records than a HUS file holds or the compression fails.
int husWriteOpen(MachineJob* job);
int husWritePut(const MachineStitch* record);
int husWriteClose(MachineJob* job);
