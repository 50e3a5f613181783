// Barudan FMC machine disks: list, read, write and format designs on the maker's own layout
// (machine format key 1), through the disk I/O layer (machine/mdisk.h) with preset 2 and tracks
// interleaved by step 3.
//
// The disk is organised like a CP/M disk: block t (4096 bytes) is the track of cylinder
// (t + 4) / 2, head t mod 2; cylinders 0 and 1 are system tracks. Block 0 is the directory, 128
// entries of 32 bytes: the first is the catalogue file's own entry, design entries follow (byte 0
// is 0 for an entry in use, 0xE5 for a free one), each listing up to 16 blocks of its design.
// Block 1 is the catalogue: 36 records of 32 bytes that give designs their slots (slot 1 at
// 0x460, slot 36 at 0). A design's blocks follow the last block of the entry before it; its first
// block starts with a 126-byte header. Designs are named A01 to A36.
//
// Writes stop at block 155, the last one on the 80 cylinders that formatting prepares; the reader
// accepts blocks 2 to 159.
//
// Results: 0 or more success, negative failure; every disk error shows mdiskErrorBox once.
#pragma once

#include "machine/mformat.h"

constexpr int kFmcBlockBytes = 4096;
constexpr int kFmcEntries = 128;
constexpr int kFmcEntryBytes = 32;
constexpr int kFmcBlocksPerEntry = 16;
constexpr int kFmcHeaderBytes = 126;
constexpr int kFmcFirstDataBlock = 2;
constexpr int kFmcLastBlock = 159;      // the highest block the reader accepts
constexpr int kFmcLastWriteBlock = 155; // the highest block a write uses
constexpr int kFmcSlots = 36;
constexpr int kFmcSlot1Offset = 0x460;

// The names of the designs in directory order, each once (at least 9 bytes a buffer), at most
// `limit`. The number of names (0 when the directory cannot be read), or -1 when the drive cannot
// be prepared (error box; the buffers are left as they were).
int fmcDiskList(char** names, int limit);

// Reads the design named by the file name of the job's stream path (ignoring case) and converts
// it to a stream at a new unique path in the temporary folder, which becomes the job's stream
// path. 0 or the conversion's result (kMcodecReadCut for a cut file); -1 not found (also a design
// whose blocks lie outside 2-159) or a disk error; -2 a work file failure or a read error in the
// data; -3 drive not ready or stopped.
int fmcDiskRead(MachineJob* job);

// Writes the job's stream as the design named by the job's machine path, which is upper-cased in
// the job and must be A01-A36 (else "Barudan FMC needs names as A01-A36" / "NAME ERROR", -1); a
// name on the disk already gives "File already exists !" / "NAME ERROR", -6; both before
// anything is converted. Capacities are checked first (blocks up to 155, directory entries, a
// free catalogue slot); a full disk asks "Insert another diskette !" ("DISK FULL") and writes to
// the next diskette on OK. Data blocks go first, then the directory, then the catalogue, so a
// failed or stopped write leaves the listing as it was. A directory whose last entry ends outside
// blocks 1-159 is damaged: error box, nothing written. 0; -1 failures and a full-disk cancel;
// -3 stopped; -6 the name exists.
int fmcDiskWrite(MachineJob* job);

// Asks for a DD diskette, formats all 80 cylinders on both heads, and writes the directory with
// the catalogue file's entry and an empty catalogue. 0; -1 failure or declined; -2 stopped.
int fmcDiskFormat();
