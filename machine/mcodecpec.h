// Brother PEC: the mark "#PEC0001" and one PEC section. A section is a 528-byte description
// block (name, thread colours, sizes), stitch data of one- and two-byte displacements ending
// with the byte 0xFF, and 48 x 38 monochrome pictures of the design and of each colour. The
// same section, without the mark, closes a PES file: the section writer and reader here serve
// both codecs. The codec's file is the job's stream path with ".wrk", or bytes in memory
// (pecWriteOpenMemory).
//
// State: one section writer and one reader per process (one conversion at a time); every open
// starts them afresh.
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>
#include <cstdio>
#include <vector>

constexpr int kPecMarkSize = 8;
constexpr int kPecBlockSize = 528;
// One picture: 48 x 38 pixels, 6 bytes a row, bit 0 the leftmost pixel.
constexpr int kPecPictureSize = 228;
// Pictures the writer draws: the design and the first 32 colours; later colours get the frame.
constexpr int kPecDrawnPictures = 33;
// Colours a section holds (its count byte holds the count less one).
constexpr int kPecMaxColours = 256;
// The writers' refusal of a design with more colours than kPecMaxColours.
constexpr int kPecTooManyColours = -2;
// Largest step of one displacement (12-bit two's complement); longer steps are split.
constexpr int kPecMaxStep = 2047;
// Flag bits of a two-byte displacement: long form, jump, trim.
constexpr uint8_t kPecLong = 0x80;
constexpr uint8_t kPecJump = 0x10;
constexpr uint8_t kPecTrim = 0x20;

// ---- Section writer (PEC and PES) ----

// Opens a section whose block starts at `sectionStart` in the output buffer's file (which the
// caller has opened): block and pictures are prepared from the job, the output moves past the
// block and the start jump from the design's top left corner to its start point is written, as
// one jump even when it is short. 0, or -1 when a seek or write fails.
int pecSectionOpen(MachineJob* job, long sectionStart);
// Codes one record whose steps are within kPecMaxStep (the caller splits longer ones into
// leading jumps with mcodecSplitMove). HIT is a stitch, JUMP and NEEDLE_UP a jump, TRIM a jump
// with the trim bit (its move first, as a plain jump), NEEDLE_CHG a colour change (its move
// first, as a jump), TAPE_END the end byte (its move first, as a stitch); other codes are
// stitches of their move. Records after the end byte are ignored. 0, or -1 once a write failed
// or a colour change would make more than 256 colours.
int pecSectionPut(const MachineStitch* record);
// Writes the end byte when none was written, then the pictures after the stitch data, and the
// block (colour count, thread indexes, data length) at the section's start. 0; kPecTooManyColours
// when there were more than 256 colours; -1 when a write failed or the stitch data outgrew its
// 24-bit length.
int pecSectionClose();
// Colour numbers the section counted so far (1 + the colour changes).
int pecSectionColours();

// ---- Reader (PEC, and the PEC sections of a PES file) ----

// Reader (codec type 9) on "<stream path>.wrk": the block after the 8-byte mark (not checked)
// gives the colours. -1 when the file or the queue cannot be had or the block is not there
// whole.
int pecReadOpen(MachineJob* job);
// The PES reader's road into a section: takes over the open file and reads the block at
// `sectionStart`; the PES additions apply (a vertical offset from block byte 36, further
// sections after the pictures). -1 (the file closed) when the block is not there whole.
int pecReadSectionOfPes(FILE* file, long sectionStart, MachineJob* job);
// The next stream record; after the end byte, a damaged record or the end of the data every
// call gives {32, 0, 0}. A long form with the trim bit reads as TRIM, then the jump.
void pecReadNext(MachineStitch* record);
// 1 when the file ends before the last section's end as its block states it (the stitch data's
// length, then the pictures of the design and of each of the block's colours); 0 also when the
// section's end byte was read away from where the block puts it (a wrong length, not a cut).
int pecReadCut();
// Closes; the hoop is fitted from the PEC list, the start point is (-1, -1) and the colours come
// from the PEC palette (colour mode 2). At most 256 colour runs are kept; an index outside the
// palette reads as unknown (0x80000000).
void pecReadClose(MachineJob* job);

// Writer (codec type 9) on "<stream path>.wrk": the mark, then the section from offset 8. Steps
// beyond kPecMaxStep become leading jumps.
int pecWriteOpen(MachineJob* job);
// The writer making the PEC file in memory: *file receives its bytes at the close (emptied when
// the write fails). Put and close are the same.
int pecWriteOpenMemory(MachineJob* job, std::vector<uint8_t>* file);
int pecWritePut(const MachineStitch* record);
int pecWriteClose(MachineJob* job);
