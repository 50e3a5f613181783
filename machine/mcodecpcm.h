// Pfaff PCM and PCS: a header (hoop kind, colours) and 9-byte records holding absolute needle
// positions in the hoop, in a fixed-point unit of 1/6 mm, with a flag byte (stitch, jump or colour
// change). PCM is big-endian with 16 palette slots; PCS is little-endian with 16 RGB colours in its
// header. The codecs' file is the job's stream path with ".wrk".
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>

constexpr int kPcmHeaderSize = 38;
constexpr int kPcsHeaderSize = 70;
constexpr int kPcmRecordSize = 9;
// The open step's own failures: more colours than the header holds, a design larger than the
// largest hoop.
constexpr int kPcmTooManyColours = -2;
constexpr int kPcmTooLarge = -3;

// The coordinate field of a position c (0.1 mm): v = 0.6 c split into its integer part I and the
// fraction F = round04((v - I) x 255). PCM: 00, I (big-endian), F; PCS: F, I (little-endian), 00.
// 0, or -1 when I does not fit 16 bits.
int pcmEncodeCoordinate(int32_t c, int pcs, uint8_t field[4]);
// The position of a field: (10 I + 10 F / 255) / 6, both divisions truncating.
int32_t pcmDecodeCoordinate(const uint8_t field[4], int pcs);

// Readers (types 13 PCM, 12 PCS) on "<stream path>.wrk". -1 when the file or the queue cannot be
// had, the header is short, its mark is not 0x32, or (PCS) its hoop kind is not 2 or 3. Reading
// stops after the header's count of coordinate records. Colour records are kept for at most 256
// runs; a colour index outside the header's 16 reads as unknown (0x80000000) at the close.
int pcmReadOpen(MachineJob* job);
int pcsReadOpen(MachineJob* job);
void pcmReadNext(MachineStitch* record);
// 1 when the records ended before the header's count of coordinate records was read.
int pcmReadCut();
// Closes and converts the colours (colour mode 2); the start point is the first position read.
void pcmReadClose(MachineJob* job);

// Writers on "<stream path>.wrk". kPcmTooManyColours for more than 16 colour runs, kPcmTooLarge
// for a design larger than 1200 x 1150; -1 when the file cannot be opened. NEEDLE_UP moves as a
// jump; a needle change with a move has the move written as a jump before its colour record.
// The close fails (-1) when a write failed, a position does not fit its field or there are more
// coordinate records than the header's 16-bit count holds.
int pcmWriteOpen(MachineJob* job);
int pcsWriteOpen(MachineJob* job);
int pcmWritePut(const MachineStitch* record);
int pcmWriteClose(MachineJob* job);
