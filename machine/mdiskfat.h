// Files in the root folder of a FAT12 diskette reached sector by sector through the disk layer
// (machine/mdisk.h): the DOS machine disks when the floppy drive is a diskette image, which the
// platform's file system cannot open as a drive.
//
// Each call opens the driver bracket with the preset of the disk kind (0: 720 KB, 1: 1.44 MB),
// reads the boot sector's parameter block and checks it against the disk before anything else,
// and closes the bracket on every way out. Nothing is written unless the whole file fits: a
// failure leaves the disk as it was. Names are DOS short names (mdiskFatShortName).
#pragma once

#include <cstddef>

enum {
    MDISKFAT_OK = 0,
    MDISKFAT_NOT_FORMATTED = -1, // no readable diskette of the kind, or no FAT12 file system on it
    MDISKFAT_FULL = -2,          // no room for the file's clusters or its directory entry
    MDISKFAT_NOT_FOUND = -3,     // no such file on the diskette
    MDISKFAT_FAILED = -4,        // a sector or the local file could not be read or written
};

// The 11-character directory name of a file name ("g001.dst" -> "G001    DST"): upper case, the
// part before the last dot cut to 8 characters and the extension to 3, characters a DOS name
// cannot hold turned into '_'. `out` receives 11 characters and a terminating zero. 0, or -1
// for an empty name.
int mdiskFatShortName(char out[12], const char* name);
// 1 when the file is on the diskette, 0 when not, or a negative MDISKFAT_ code.
int mdiskFatExists(int preset, const char* name);
// Writes the local file `source` to the diskette under `name`, replacing a file of that name,
// with one progress step per cluster under `progressName`. MDISKFAT_OK or a negative code.
int mdiskFatWrite(int preset, const char* name, const char* source, const char* progressName);
// Copies the file `name` of the diskette to the local file `target`. MDISKFAT_OK or a negative
// code (MDISKFAT_NOT_FOUND when the diskette does not hold it).
int mdiskFatRead(int preset, const char* name, const char* target);
