// ZSK machine disks: double-sided floppies of 640 blocks of 1024 bytes (disk preset 3; block b
// is sectors 4 (b mod 4) + 1 to 4 (b mod 4) + 4 of cylinder b / 8, head (b mod 8) / 4) on which
// a design is known by a number of up to eight digits. Lists, reads, writes and formats them
// through the disk layer (machine/mdisk.h).
//
// Disk layout: blocks 0 and 1 zero; blocks 2-3 the system area of 2048 bytes ("ZSK-DISK  KS"
// at 512, the block table W[0..639] of int16 at 768: W[0] free blocks + 1, W[1] the first free
// block, W[b] the block after b for a block of a design, 0 for its last); block 8 the directory
// (int16 0x4000, int16 6 + 22 n, n int16 offsets, 4 zero bytes, n entries of 20 bytes: position
// from 1, blocks, first block, last block, uint32 number in BCD, 8 zero bytes; entry i starts at
// its offset + 2); designs from block 9, in consecutive blocks: two zero bytes and the first
// 1022 bytes of the ZSK file, then 1024 bytes a block, zero filled.
//
// A directory word 1 other than 6 + 22 n (0 <= n <= 46), an entry outside the block, W[1] below
// 9, or a design outside blocks 9-639 is a damaged disk: listing gives -1, reading and writing
// show "ABORT !" / "DISK ERROR" and give -1.
#pragma once

#include "machine/mformat.h"

// Copies the 8-digit numbers of the designs in directory order into the 256-byte buffers, at
// most `limit`. The number of names, or -1 when the disk cannot be read or is damaged (the
// buffers are then untouched).
int zskDiskList(char** names, int limit);

// Reads the design at the listing position of the job's CND flag (0 for the first), which must
// carry the number of the file name of the job's stream path, and converts it to a stream at a
// new unique path that the job's stream path then names. 0 or the conversion's result; -1 disk
// error or damaged disk; -2 no work file or stopped by the user; -3 design not found.
int zskDiskRead(MachineJob* job);

// Writes the job's stream, converted to a ZSK file, under the number its machine path (digits
// only, else "ZSK needs number for file name" / "NAME ERROR") gives. Capacities come first:
// with fewer free blocks than the design needs, or 46 designs on the disk, "Insert another
// diskette !" / "DISK FULL" asks for another diskette (Cancel gives -1). Then the data, the
// block table, and last the directory: a write that fails or is stopped leaves the listing as
// it was. 0; -1 bad name, conversion, disk error, damaged disk or full-disk cancel; -2 stopped;
// -3 machine file not readable.
int zskDiskWrite(MachineJob* job);

// Asks for a DD diskette, formats both sides of the 80 cylinders and writes the system area,
// the empty directory and zero blocks 0, 1 and 9-11. 0; -1 declined or failed; -2 stopped.
int zskDiskFormat();
