// What the machine disk layouts share: the work files (the machine file a disk write copies onto
// the disk and the machine file a disk read gathers from it, each in a private folder of its
// own), the way out of a disk operation, the full-disk question and the names of designs.
//
// A layout never puts a work file in the current folder or at a name another operation could
// share: every write and read makes a new folder with tempfileFolderNew (platform/tempfile.h) and
// removes it with tempfileFolderRemove on every way out. Names that come from a disk or a job
// pass mpathSafeName before they name a file.
#pragma once

#include "machine/mformat.h"

#include <cstdint>
#include <vector>

// A private work folder and the path of its one work file, "<safe name>.wrk".
struct MdiskWork {
    char folder[260];
    char file[260];
};

// Makes a new private folder for a work file named after `name` (reduced to a safe file name).
// 0, or -1 with nothing made.
int mdiskWorkNew(MdiskWork* work, const char* name);
// Removes the folder and everything in it. Safe on a work record that mdiskWorkNew refused.
void mdiskWorkRemove(MdiskWork* work);

// Converts the job's stream ("<stream path>.tap") into the machine file of the codec type at the
// work file (the job is not changed). 0, or the negative result of the conversion with no work
// file left.
int mdiskWorkFromStream(MdiskWork* work, int type, const MachineJob* job);

// Converts the work file (a machine file of the codec type) into a stream at a new unique path in
// the temporary folder: on success the job's stream path is that path without ".tap" and the job
// holds the conversion's extents, colours and points. The conversion's result: 0 or
// kMcodecReadCut, or -1 with the job unchanged and no stream left.
int mdiskWorkToStream(const MdiskWork* work, int type, MachineJob* job);

// The whole work file, when it holds at most `maxBytes` bytes. 0, or -1 (a read error, or a larger
// file).
int mdiskWorkLoad(const MdiskWork* work, long long maxBytes, std::vector<uint8_t>* bytes);

// ---- Disk operations ----

// The way out of a disk operation: ends the progress when it was begun, ends the driver bracket
// and then, when `box` is set, shows the error box. Answers `result`.
int mdiskWorkEnd(bool progress, int result, bool box);

// A write that does not fit: ends the driver bracket, asks "Insert another diskette !" ("DISK
// FULL", OK and Cancel) and on OK selects the preset again for the next diskette. 0 ready; -1
// cancelled; -2 the drive cannot be prepared (error box shown). The bracket is closed unless 0.
int mdiskWorkAskFull(int preset);

// ---- Names ----

// Upper-cases a name in place (ASCII letters).
void mdiskWorkUpper(char* name);
// A stored name field: the name upper-cased, cut or padded with spaces to `width` characters.
void mdiskWorkPutName(uint8_t* field, const char* name, int width);
// The name a listing shows for a stored field: its characters but spaces, upper-cased, into `out`
// (at least width + 1 bytes).
void mdiskWorkShownName(char* out, const uint8_t* field, int width);
