// Melco normal machine disks: single-sided floppies of 800 blocks of 256 bytes (disk preset 4,
// block n = sector n mod 10 + 1 of cylinder n / 10) that hold EXP stitch files (type 3) and CND
// element files (type 4). Lists, reads, writes and formats them through the disk layer
// (machine/mdisk.h).
//
// Disk layout: block 0 the header (10, 20, 24, 799); blocks 10-19 the directory of 160 entries
// of 16 bytes, entries 0-2 the system files "M$DIR", "M$MAP" and "M$BAD"; block 20 the
// allocation map (one bit a block, bytes 0-99, with a copy in bytes 100-199); blocks 21-23 the
// system files' index blocks. A file of D data blocks takes one run of D + (D - 1) / 126 + 1
// blocks: an index block (previous, next, then up to 126 block numbers), the data blocks it
// lists, the next index block and so on.
//
// Directory entry: status 0xAC in use; name of 6 characters, upper case, space padded; int16
// type; int16 index of the last data block; byte bytes used in the last block - 1; int16 first
// index block; 2 zero bytes. Two names are equal when their first 6 characters, each cut at its
// first space, agree ignoring case.
//
// The job's CND flag picks the kind (1 CND, 0 EXP); its machine path is the bare design name on
// writing, the file name of its stream path names the design on reading. Every operation shows
// "ABORT !" / "DISK ERROR" once on a disk error; results: 0 or more success, negative failure.
#pragma once

#include "machine/mformat.h"

// Copies the names (spaces removed) of the designs of the kind (`variant` 1 CND, 0 EXP) in
// directory order into the 256-byte buffers, examining entries 3 up to `limit` (at most 159).
// The number of names, or -1 when the disk cannot be read (the buffers are then untouched).
int melcoDiskList(char** names, int variant, int limit);

// Reads the design named by the file name of the job's stream path. EXP: converted to a stream
// at a new unique path that the job's stream path then names (0, or the conversion's result).
// CND: the element file is put at that unique path with ".tap", and the job's width and height
// become 0 (0). -1 disk error, damaged disk or design not found; -2 stopped by the user; -3 no
// work file.
int melcoDiskRead(MachineJob* job);

// Writes the job's stream (EXP, converted first) or CND element file (the stream path with
// ".tap") under the name of its machine path, cut to 6 characters and made upper case (the
// job's own name too). Capacities are checked before anything is written: a name already in
// use for the kind is refused ("File already exists !" / "NAME ERROR"); a full directory is a
// disk error; with no free run of blocks "Insert another diskette !" / "DISK FULL" asks for
// another diskette (Cancel gives -1). Then the data, the map and its copy, and last the entry:
// a write that fails or is stopped leaves the listing as it was.
// 0; -1 conversion, disk error, name refused or full-disk cancel; -2 stopped; -3 machine file
// not readable.
int melcoDiskWrite(MachineJob* job);

// Asks for a DD diskette, formats the 80 tracks and writes the header, the system entries (in
// use), the map with blocks 0-23 marked and the system index blocks. 0; -1 declined or failed;
// -2 stopped.
int melcoDiskFormat();
