// Plinz: a pair of files, the stitch records ("<stream path>.plz", no header) and a 1024-byte
// description ("<stream path>.mon") whose variant byte says how the records are coded: 1 as DST
// records, 2 as FDR records, 3 as ZSK records. The writer always writes DST records.
#pragma once

#include "machine/mcodecdst.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>

constexpr int kPlinzDescriptionSize = 1024;
// The variant byte's offset; a description too short to hold it counts as absent.
constexpr int kPlinzVariantOffset = 68;

// The description of a written record file: its name (the stream path's file name), the records'
// state (count, colour changes, extents and end, relative to the start) and the variant 1.
void plzMakeDescription(uint8_t out[kPlinzDescriptionSize], const char* name, const DstWriterState* state);

// Reader (codec type 6): the variant from the description (1 when it is missing or shorter than
// 69 bytes), then the DST reader without a header, the FDR reader or the ZSK reader on the
// record file. -1 for another variant or when the record file cannot be opened.
int plzReadOpen(MachineJob* job);
void plzReadNext(MachineStitch* record);
void plzReadClose(MachineJob* job);

// Writer: the description file and the record file; records as the DST writer codes them.
// -1 when either file cannot be opened or a write fails (both files are then removed).
int plzWriteOpen(MachineJob* job);
int plzWritePut(const MachineStitch* record);
int plzWriteClose(MachineJob* job);
