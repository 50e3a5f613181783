// What the machine disk layouts (Melco normal, ZSK) share on top of the disk layer: the work
// files, the way an operation ends on a failure, and the formatting of every track.
//
// Work files: each disk read or write keeps its machine file in a private work folder of its own
// (platform/tempfile.h), removed when the operation ends, so that nothing is left in the current
// folder or at a fixed name.
//
// A write converts the job's stream into the folder and copies the machine file from there onto
// the disk; a read copies the design from the disk into the folder and converts it, and the
// stream leaves the folder for a new unique name that the job then holds (as mcodecReadEntry).
#pragma once

#include "machine/mformat.h"
#include "machine/mpath.h"

#include <cstddef>
#include <cstdio>

struct MlayoutWork {
    char folder[kMachinePathMax];
    char base[kMachinePathMax];     // folder + the safe form of the design name
    char file[kMachinePathMax + 8]; // base + the machine file's extension
};

// Makes the work folder: the design name (from a disk or a user) passes mpathSafeName before it
// names the work files. `ext` is the machine file's extension without its dot. 0, or -1 with no
// folder left.
int mlayoutWorkOpen(MlayoutWork* work, const char* name, const char* ext);
// Removes the folder and everything in it. Nothing happens for a work never opened.
void mlayoutWorkClose(MlayoutWork* work);

// Copies the job's stream (its stream path + ".tap") into the folder and converts it there with
// the codec of `type`, whose machine file is work->file (the extension given to mlayoutWorkOpen
// must be the codec's). 0, or the negative result of the conversion (-1 when the stream cannot
// be copied).
int mlayoutFromStream(MlayoutWork* work, int type, MachineJob* job);
// Converts work->file, which the layout has filled from the disk, into a stream with the codec
// of `type` and moves the stream out to a new unique name; the job then holds its path, and the
// sizes and extents the reader filled. With MCODEC_NONE, work->file is the ".tap" file itself
// and is moved out as it is. The conversion's result (0 or kMcodecReadCut), or -1 with the job
// unchanged.
int mlayoutToStream(MlayoutWork* work, int type, MachineJob* job);

// The start of a disk read: the work folder for the design `name` with the machine file's
// extension, the preset (a failure: the error box, -1) and the work file created for writing
// (-3 when the folder or the file cannot be made). 0 with the bracket and the file open; on a
// failure nothing is left open.
int mlayoutReadBegin(int preset, const char* name, const char* ext, MlayoutWork* work, FILE** out);
// The end of a disk read whose copy from the disk gave `result` (the bracket closed by then):
// closes the work file, converts it when all went well (mlayoutToStream) and removes the work
// folder. The result of the copy or of the conversion (-1 when the file could not be closed).
int mlayoutReadEnd(int result, FILE* out, MlayoutWork* work, int type, MachineJob* job);

// The start of a disk write: selects the preset (a failure: the error box, the bracket closed,
// -1) and opens the machine file (-3 when it cannot be opened or sized, the bracket closed). 0
// with the bracket and the file open and the file's size.
int mlayoutWriteBegin(int preset, const char* file, FILE** in, long long* size);

// The diskette is full: ends the driver bracket and asks "Insert another diskette !" /
// "DISK FULL" (OK and Cancel). OK selects the preset again for the new diskette: 0 with the
// bracket open. Cancel: -1; a failed reset: the error box, -1 (the bracket closed either way).
int mlayoutAnotherDiskette(int preset);

// Ends a disk operation that failed or was stopped: "ABORT !" / "DISK ERROR", the end of the
// progress when it was begun, the end of the driver bracket. Returns `result`.
int mlayoutFail(int result, bool progress);

// Asks for a DD diskette (caption `captionId`), selects the preset and formats every track of
// its heads, one progress step a cylinder under the title `titleId`. 0 with the bracket open and
// the progress begun; else the operation has ended: -1 declined or failed (the error box), -2
// stopped ("ABORT !" with the caption).
int mlayoutFormatTracks(int preset, int captionId, int titleId);
