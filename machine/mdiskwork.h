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

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// A disk write of a converted design: the job's stream becomes a work file of the codec type
// named after the job's machine path (mdiskWorkFromStream), which `write` puts on the disk; the
// work is removed afterwards. -1 when the conversion fails, else the result of `write`.
int mdiskWorkWrite(int type, const MachineJob* job, int (*write)(const char* file, const MachineJob* job));

// Converts the work file (a machine file of the codec type) into a stream at a new unique path in
// the temporary folder: on success the job's stream path is that path without ".tap" and the job
// holds the conversion's extents, colours and points. The conversion's result: 0 or
// kMcodecReadCut, or -1 with the job unchanged and no stream left. With MCODEC_NONE the work file
// is not converted but moved out as it is (a Melco CND element file), as "<new path>.tap".
int mdiskWorkToStream(const MdiskWork* work, int type, MachineJob* job);

// The start of a disk write: selects the preset (a failure: the bracket closed, the error box,
// -1) and opens the machine file (-3 when it cannot be opened or sized, the bracket closed). 0
// with the bracket and the file open and the file's size.
int mdiskWorkWriteBegin(int preset, const char* path, FILE** in, long long* size);

// The whole work file, when it holds at most `maxBytes` bytes. 0, or -1 (a read error, or a larger
// file).
int mdiskWorkLoad(const MdiskWork* work, long long maxBytes, std::vector<uint8_t>* bytes);

// A design being gathered from a disk into a work file, then converted into a stream.
struct MdiskGather {
    MdiskWork work;
    FILE* file;    // the work file, open for writing
    int result;    // 0 while all goes well, else the operation's failure
    bool box;      // a disk error to report at the end
    bool progress; // progress was begun
};

// Makes the work folder and opens the work file named after `name`. 0, or -1 with nothing left.
int mdiskGatherBegin(MdiskGather* gather, const char* name);
// Appends bytes to the work file; a short write fails the gathering with -2.
void mdiskGatherPut(MdiskGather* gather, const void* bytes, size_t count);
// Fails the gathering with the result (the first failure stays), with an error box when `box`.
void mdiskGatherFail(MdiskGather* gather, int result, bool box);
// Closes the work file, ends the progress and the driver bracket and shows the error box when
// due; then, when all went well, converts the work file of the codec type into the job's stream
// (mdiskWorkToStream). Removes the work folder. The gathering's failure or the conversion's result.
int mdiskGatherEnd(MdiskGather* gather, int type, MachineJob* job);

// ---- Disk operations ----

// The way out of a disk operation: ends the progress when it was begun, ends the driver bracket
// and then, when `box` is set, shows the error box. Answers `result`.
int mdiskWorkEnd(bool progress, int result, bool box);

// A write that does not fit: ends the driver bracket, asks "Insert another diskette !" ("DISK
// FULL", OK and Cancel) and on OK selects the preset again for the next diskette. 0 ready; -1
// cancelled; -2 the drive cannot be prepared (error box shown). The bracket is closed unless 0.
int mdiskWorkAskFull(int preset);

// The first part of a format: asks for a DD diskette ("Please insert DD diskette" under the
// caption), selects the preset and formats both heads of every cylinder under a progress titled by
// `titleId`. 0 with the driver bracket open and the progress begun, for the layout to write its
// system tracks and end with mdiskWorkEnd(true, ...); else, with everything ended: -1 declined or
// failed (error box), -2 stopped ("ABORT !" under the caption).
int mdiskWorkFormat(int preset, int captionId, int titleId);

// ---- Names ----

// Upper-cases a name in place (ASCII letters).
void mdiskWorkUpper(char* name);
// A stored name field: the name upper-cased, cut or padded with spaces to `width` characters.
void mdiskWorkPutName(uint8_t* field, const char* name, int width);
// The name a listing shows for a stored field: its characters but spaces, upper-cased, into `out`
// (at least width + 1 bytes).
void mdiskWorkShownName(char* out, const uint8_t* field, int width);
