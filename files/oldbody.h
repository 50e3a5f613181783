// The body of an older stitch file: the sections after the header and table that hold one whole
// engine design (colour table, stitch parameters with the font settings, background picture,
// outline node list, object list), the whole-design reader with its progress reports, and the
// writer, which is the reader's mirror and fixes the format.
//
// Section layouts (little-endian, packed; offsets from the section's or record's start):
//   colour table: u16 count, 3 bytes per colour.
//   parameters: 64-byte head (u16 version), 21 parameter records of 128 bytes, 3 font blocks of 22.
//   background: u16 bytes per row, u16 rows, f32 x and y resolution, two u32 further values, u16
//     palette count, u32 palette offset, u32 rows offset, palette, rows.
//   list frame (node list, object list, the stitch paths of a part): u32 0, u32 item count, then
//     link words, each the frame offset of the next link word (0 ends the list) followed by its item.
//   node record (64-byte head), path block (26-byte head and 10-byte points), index block (u32
//   length 6 + 2k, u16 k, k i16 positions), object record (64-byte head), part block (38-byte head),
//   and the library block in its entry form.
//
// The file is read into memory and nothing of it is trusted: every record, block, point count and
// index count must lie inside its section and the file, list links must move forward inside their
// section, colour tables and palettes keep their first 256 entries, and the blocks of all records
// together may not decode to more bytes than the file holds (no record is read twice over). After
// linking, every node has exactly one owner: the design's node list, or the one object that lists
// it among its reference nodes or its own outlines; the read lists are then safe to free.
//
// State: the warning hook (none at start) and the call's progress callbacks. One call at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DesignRecord;
struct OldFileInfo;
struct OldPreviewPicture;

// Progress reports of a whole-design read or write; every member may be null.
struct OldProgress {
    void* strings;                                      // the string module of the warnings
    void (*title)(const char* text, int low, int high); // announces the operation
    void (*step)(const char* text, int percent);        // a new step (text) or its percentage (null)
    void (*finish)();                                   // ends the operation
    const char* backgroundText;
    const char* objectText;
    const char* nodeText;
};

// String ids of the warnings.
enum {
    kOldWarnCaption = 61838,
    kOldWarnNoBlocks = 61839,
    kOldWarnWrite = 61840,
};

// Shows a warning (caption and text ids of the string module); a beep alone when textId is 0.
typedef void (*OldWarningFn)(void* strings, int captionId, int textId);
void oldFileSetWarningHook(OldWarningFn hook);

// Developer traces of damaged links found by the preview reader (the level-3 and level-4 trace
// entries); no-ops until the program binds them.
typedef int (*OldTraceFn)(const char* format, ...);
void oldFileSetTraceHooks(OldTraceFn level3, OldTraceFn level4);

// Results of oldFileReadDesign.
enum {
    kOldReadOk = 0,
    kOldReadOpen = 1,       // missing path or design, not openable, header shorter than 128 bytes
    kOldReadHeader = 2,     // header not accepted or not a stitch file, table shorter than 512 bytes
    kOldReadEnd = 3,        // end of file or read error after the table
    kOldReadSummary = 4,    // summary shorter than its layout
    kOldReadColours = 5,    // colour table unreadable
    kOldReadParams = 6,     // parameter head unreadable
    kOldReadBackground = 7, // background picture unreadable, or no memory for its pixels
    kOldReadNodes = 8,      // node list malformed (or no memory for it)
    kOldReadObjects = 9,    // object list malformed (or no memory for it)
};

// Reads an older stitch file into the design. On success the design's node and object lists are
// replaced (the old ones freed) and the summary applied; on failure the design keeps its lists,
// though its colour table, parameters and background may already be replaced (results 7 to 9).
// A file on drive A: or B: is copied to a private work folder first.
int oldFileReadDesign(const char* path, DesignRecord* design, const OldProgress* progress);

// Writes the design as an older stitch file with the preview picture (may be null). 0 written; 1
// not written (missing path or design, a design that fails designIsValid, no memory, a short
// write), with the warning shown. The target is replaced only by a whole file.
int oldFileWriteDesign(const char* path, DesignRecord* design, const OldPreviewPicture* preview,
                       const OldProgress* progress);

// The bytes of a stitch file for the design, as oldFileWriteDesign writes them (the design's
// last-saved time is stamped). False when the design fails designIsValid or memory is short.
bool oldFileDesignBytes(DesignRecord* design, const OldPreviewPicture* preview, std::vector<uint8_t>* out,
                        const OldProgress* progress);

// The full summary (9576 bytes) of the design, as the writers build it: the design's last-saved
// time is set to now and its creation time, when 0, to the same time.
void oldSummaryBuild(DesignRecord* design, uint8_t* out);

// Fills the information record from the design through the medium summary that the writer builds
// (which stamps the design's last-saved time); width and height only when not negative. 1, or 0
// when an argument is missing.
int oldFileFillInfo(DesignRecord* design, OldFileInfo* info);

// Applies a summary of the header's layout to the design: sizes, start and end point clamped to
// the design area, thread entries cleared, texts and times (medium and full), margins, current
// point, colour settings and the first 64 thread entries (full).
void oldSummaryApply(DesignRecord* design, const uint8_t* header, const uint8_t* summary);

// Reads the body of a stitch file held in memory into the design (the header is accepted and
// tells the summary layout). Lenient reading is the preview reader's: short reads leave zeros and
// go on, only unreadable link words end a list, nodes without points are kept, damaged links are
// traced, no progress and no message boxes. Results as oldFileReadDesign (3 and up).
int oldBodyRead(const uint8_t* file, uint64_t size, DesignRecord* design, bool lenient,
                const OldProgress* progress);

// Copies the source into the target through memory, in one write. True only when every byte
// was written; a short write leaves no partial target (the old one stays whole). False for a
// source that cannot be read.
bool oldFileCopy(const char* source, const char* target);

// For a path on drive A: or B: (either case): a new private work folder and the path of a work
// file in it; true. False (nothing made) for any other path or when no folder can be made. The
// caller removes the folder (tempfileFolderRemove).
bool oldFileRemovableTemp(const char* path, char* folder, char* name, size_t size);
