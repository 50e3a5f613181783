// A design's way to and from machine files: the machine job filled from the design data and its
// summary, Save As in the machine file formats, and the switch that reads a machine design (a
// file or a design on a machine disk) into a stitch stream by its format key.
//
// Native: the wait cursor of Save As is the caller's. Boxes go through the disk layer's box hook
// (machine/mdisk.h), so tests answer them; their texts are built in, or come from the string
// loader the program installs (mfmtSetTextLoader). One operation at a time.
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

struct DesignData;
struct DesignRecord;
struct ThreadColor;

// Texts of the boxes of Save As in a machine format (string ids of the resource library).
enum {
    MFMT_TEXT_CAPTION = 18141,       // caption of every box below
    MFMT_TEXT_CND_WIDE = 18146,      // the design is too wide for a CND file
    MFMT_TEXT_CND_HIGH = 18147,      // the design is too high for a CND file
    MFMT_TEXT_PFAFF_COLOURS = 18183, // more colours than a Pfaff file holds
    MFMT_TEXT_PFAFF_HOOP = 18184,    // larger than the largest Pfaff hoop
    MFMT_TEXT_NOT_WRITTEN = 18185,   // the design could not be written
    MFMT_TEXT_PEC_COLOURS = 18186,   // more colours than a PES or PEC file holds
};

// The text of one of the ids above: the loader's when one is installed and gives a text, else
// the built-in English text (empty for other ids). Valid until the next call.
const char* mfmtText(int id);
// Installs the loader of the texts (null: the built-in texts).
void mfmtSetTextLoader(MfuncStringLoader loader, void* context);
// One box through the disk layer's box hook: the text of the id, the caption MFMT_TEXT_CAPTION,
// the icon type (MDISK_BOX_ICONERROR, MDISK_BOX_ICONINFO) with an OK button.
void mfmtShowBox(int textId, unsigned icon);
// The text of a format writer's failure: the Pfaff writers refuse a design with more than 16
// colours (-2) or larger than their largest hoop (-3) without a word; 0 for any other result.
int mfmtPfaffRefusalText(int key, int result);

// Fills the job for output: the stream path and the machine path (both without extension, each
// shorter than 260 characters), the design size, stitch extent, start and end point of the design
// data in 0.1 mm with y downward (sizes and points rounded; the extent's left and bottom
// truncated and kept at or above 0, its right and top rounded and kept at or below the width and
// height), and one colour run per summary entry (at most 256; colour index above 31 stored as 31;
// -1 after the last run) with the thread colour of its index. `summary` is the stored design
// summary (a 100-byte header and 9-byte entries, `summarySize` bytes): its entry count is taken
// no further than its size. CND flag and colour mode 0. 0, or -1 (the job zeroed) for a null
// argument, a path that does not fit, a design data record without size or points, or a summary
// without an entry.
int mfmtFillJob(MachineJob* job, const char* streamPath, const char* machinePath, const DesignData* design,
                const void* summary, int summarySize, const ThreadColor* colours);
// The job's colour runs as the stream last written by the design walk sews them
// (mstreamSewnNeedles): one run per needle, colour index needle - 1 with its thread colour, -1
// after the last run. The stored summary also counts a run for a jump or frame-move object in a
// colour of its own, which the stream leaves out, so that every later run would show the colour
// before it. Nothing changes when the walk recorded no runs.
void mfmtTakeSewnRuns(MachineJob* job, const ThreadColor* colours);

// Writes the design in the machine format of the key to the path (its extension is replaced by
// the writer's own). Keys written only on machine disks are written as Tajima (key 0). The code
// set of the key comes from the system archive of `programFolder` (none for key 4). The stream
// is made in a private work folder that is removed on every path; for PEC and PES (keys 13 and
// 14) the stream and the machine file are made in memory instead, and the file written once.
// The files the writer makes (for Plinz the record file and its ".mon" description) are moved
// aside first and put back unless the writer succeeded and made them, so a failed write keeps
// the old files. 0 when the writer wrote the file; its negative result when it failed; -1 for a
// failure before the writer runs (nothing written). A failure gets exactly one box: the writer's
// own when it showed one, else ours (CND design too wide or too high, a Pfaff refusal: -2 more
// than 16 colours, -3 larger than the hoop, or a general text).
int mfmtSaveDesign(DesignRecord* record, DesignData* design, const char* path, int key,
                   const char* programFolder);

// Reads the design of a machine format key into a stitch stream. The job's stream path names the
// design without extension: for the file formats a machine file's path (the file with the key's
// extension is read; for 0, 4, 7 and 10 a name without drive letter or "\\" is looked for on the
// floppy), for the disk formats the design's name on the disk (ZSK and Barudan FDR take the
// design's position in the disk listing in the CND flag; keys 4, 5, 7 and 8 set the CND flag to
// the kind they read). On success the job's stream path names the stream (its path without
// ".tap") at a new unique name in the temporary folder, which the caller removes, and the job holds
// what the reader found (size, start point, colours). The reader's result: 0 (or the cut-short
// result of the codec dispatch) on success, negative on failure; -1 for keys without a reader (6,
// 9 and keys outside 0-17).
int machineReadToStream(int key, MachineJob* job);
