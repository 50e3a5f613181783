// The floppy driver: sector reads, writes and track formats of a diskette, called by the
// machine disk layer only (machine/mdisk.h).
//
// A floppy controller cannot be reached here, so the diskette is an image file: the raw
// sectors of the whole disk in absolute order (sector s of a disk of the last reset's type
// lies at s x bytes per sector). The image is the file named by the environment variable
// "FLOMX_IMAGE" (a program path, e.g. Z:\home\ann\m.img under Wine), else "Floppy.img" in the
// program's folder. Swapping the file while no operation is open is changing the diskette.
//
// Drive types (80 cylinders each):
//   0: 9 sectors x 2 heads x 512 bytes (720 KB)    1: 16 x 2 x 256 (ZSK, Barudan)
//   2: 10 x 1 x 256 (Melco normal, single-sided)   3: 18 x 2 x 512 (1.44 MB)
// Absolute sector = (head + cylinder x heads) x sectors per track + sector - 1, sectors 1-based.
//
// Every call but _flomx_fini takes the active window first (opaque here, never used).
// One operation at a time: init, reset, any reads/writes/formats, fini.
#pragma once

// Keeps the image path of this operation. 0.
int _flomx_init(void* window);
// Opens the image for update with the geometry of the drive type, creating an empty image (a
// blank diskette) when none exists. 0 ready; -1 for a type outside 0-3 or an image that cannot
// be opened or is not a regular file. The image stays open until _flomx_fini.
int _flomx_reset_disk(void* window, int driveType);
// Reads `count` sectors from absolute sector `sector`. 0, or -1 unless count >= 1, sector >= 0,
// the range lies on the disk and the image is exactly the whole-disk size of the type (a blank
// or differently sized image has no readable sector), or the read fails.
int _flomx_read_disk(void* window, int sector, int count, void* buffer);
// Writes `count` sectors; the same conditions as the read.
int _flomx_write_disk(void* window, int sector, int count, const void* buffer);
// Formats one track of the last reset's geometry, filling its sectors with `fill`. Cylinder 0
// head 0 first empties the image, so a format that stops early leaves an unreadable disk and a
// complete one the whole-disk size. 0, or -1 for a cylinder outside 0-79, a head outside the
// type's heads or a failed write. `one` is the constant 1.
int _flomx_format_disk(void* window, int cylinder, int head, int fill, int one);
// Closes the image. 0.
int _flomx_fini();
// The whole-disk size in bytes of a drive type, 0 for an unknown type.
long long flomxDiskBytes(int driveType);
// The image of a drive that is linked to a diskette image (the DOS machine disks on drive A:):
// while set, the operations use it instead of FLOMX_IMAGE and "Floppy.img". Null or empty clears.
void flomxUseImage(const char* path);
// The program's folder, where "Floppy.img" lies when FLOMX_IMAGE is not set; set by the Win32
// side at start-up (null or empty: no folder, and without FLOMX_IMAGE there is no image).
void flomxSetProgramFolder(const char* folder);
