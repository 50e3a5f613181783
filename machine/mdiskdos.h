// DOS-formatted machine disks: FAT12 floppies read by Plinz machines (a record file ".tap" with
// its description ".mon" on a 720 KB disk), Melco machines in DOS mode (a ".cnd" element file or
// an ".exp" stitch file on a 1.44 MB disk) and Tajima machines (G001.dst upwards on a 720 KB
// disk). On a floppy drive that is a folder of the file system, designs are written and read as
// ordinary files; on a drive linked to a diskette image (mdiskDriveImage) they go into the image's
// root folder through our FAT12 layer (machine/mdiskfat.h), under DOS short names. Formatting
// acts on the image only: it writes the tracks through the disk layer (machine/mdisk.h) and lays
// down a FAT12 file system of its own; a folder is not formatted.
//
// Names: a name with a drive letter ("C:\out\x") or beginning with two backslashes is a path and
// is used as it is; any other name is a plain design name and goes to the root of the floppy
// ("A:\name"). The floppy is B: when the environment variable "DISKETTE3" is "B", A: for any
// other value (the drive must then hold a readable medium); without the variable it is the
// first drive of A: and B: that is linked to a diskette image or is a 3.5-inch drive. A failure
// shows a box titled "DISK ERROR" that says what failed (no drive, not a floppy drive,
// write-protected, not formatted, not on the diskette, full).
//
// Work files: every conversion runs in a private work folder of its own (platform/tempfile.h),
// removed on every path; nothing is written to the current folder. Boxes, progress and texts
// are the disk layer's. Results: 0 success, negative failure.
#pragma once

#include "machine/mformat.h"
#include "machine/mpath.h"

// Writers: the job's stream (stream path + ".tap") goes to the job's machine path under the
// name rule. 0, or -1 on failure or cancel (a failed conversion shows no box, a failed drive
// choice or copy the disk error box).
// Plinz: "<name>.tap" (the record file) and "<name>.mon". When "<name>.mon" exists the user is
// asked ("File already exists !", "Write File", OK and Cancel) first; the old pair is replaced
// only once both new files are complete, so a failed write leaves it as it was.
int plinzDiskWrite(MachineJob* job);
// Melco DOS: "<name>.exp" converted from the stream (CND flag 0), or "<name>.cnd" (CND flag 1):
// the job's stream file is then the element file the flat CND writer made. Replaces silently.
int melcoDosWrite(MachineJob* job);
// Tajima: "<path>.dst" for a path; for a plain name the first of A:\G001.dst to A:\G998.dst that
// does not exist yet (the name is not used).
int tajimaDiskWrite(MachineJob* job);

// Readers: the design named (without extension; a plain name is looked for on the floppy) is
// copied into a private work folder and converted there; the stream is moved to a new unique
// path in the temporary folder, which the caller deletes. A missing file or a failed drive
// choice shows the disk error box.
// `path` is a buffer of kMachinePathMax characters holding the name; on success it receives the
// stream's path without ".tap". The conversion's result (0, or 1 for a file cut short), or -1.
int plinzDiskRead(char* path);
int tajimaDiskRead(char* path);
// The job's stream path names the design. CND flag 1: the element file "<name>.cnd" is copied
// unconverted to the new stream path (for the CND element reader) and the design's width and
// height are set to 0; CND flag 0: "<name>.exp" is converted. The job is filled only on success.
// 0 or -1.
int melcoDosRead(MachineJob* job);

// Formatting of the floppy image: after the DD (Plinz, Tajima) or HD (Melco DOS) question, all
// 80 cylinders on both heads are formatted under a progress bar, then the boot sector, the two
// FATs and the root directory are written (720 KB: 2 sectors a cluster, 112 root entries;
// 1.44 MB: 1 sector a cluster, 224 root entries). The Plinz disk alone gets the volume label
// PLINZ. 0; -1 on failure or when declined; -2 when stopped.
int plinzDiskFormat();
int melcoDosFormat();
int tajimaDiskFormat();

// The MS-DOS format of a drive linked to the diskette image `image` (a program path): the image
// becomes an empty 1.44 MB FAT12 disk (the Melco DOS layout), with no question asked. 0; -1
// after the box that says what failed; -2 when stopped.
int msdosImageFormat(const char* image);
