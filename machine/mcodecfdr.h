// Barudan FDR/FMC and ZSK: headerless files of 3-byte records, a function byte with two sign
// bits and two magnitude bytes. FDR and FMC are one record format (their difference lies in the
// machine disk layouts); ZSK swaps the byte order, the sign bits and the function values. The
// codecs' file is the job's stream path with ".wrk".
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>

// Largest magnitude a record holds; longer steps are split into leading jumps.
constexpr int kFdrMaxStep = 127;

// The function value a stream code is written with, before the sign bits (FRAME_OUT's first
// record for FDR).
uint8_t fdrFunctionValue(int code);
uint8_t zskFunctionValue(int code);

// Readers (types 1 and 2: FDR; type 5: ZSK) on "<stream path>.wrk", or on any file of such
// records (the Plinz record file). -1 when the file or the queue cannot be had.
int fdrReadOpen(MachineJob* job);
int zskReadOpen(MachineJob* job);
int fdrReadOpenFile(const char* path);
int zskReadOpenFile(const char* path);
void fdrReadNext(MachineStitch* record);
void zskReadNext(MachineStitch* record);
// Close the reader; the start point becomes (-1, -1), colour mode 0.
void fdrReadClose(MachineJob* job);
void zskReadClose(MachineJob* job);

// Writers on "<stream path>.wrk". A record moving more than 127 on an axis is split into leading
// jumps; NEEDLE_UP is written as a jump; an FDR function whose value carries both sign bits
// (0xE0 and up) has its move written as a jump before it. -1 when the file cannot be opened or a
// write fails (the file is then removed at the close).
int fdrWriteOpen(MachineJob* job);
int zskWriteOpen(MachineJob* job);
int fdrWritePut(const MachineStitch* record);
int zskWritePut(const MachineStitch* record);
int fdrWriteClose(MachineJob* job);
