// Older design files: the stitch file ("WVESK95_STI", one whole engine design in sections) and
// the packed design file ("WVESK99_QDP", the same summary and preview with the stitch file stored
// packed inside). Both open with a 128-byte header and a 512-byte table of eight (size, offset)
// section pairs. This module accepts and tells apart their headers, writes the creator fields of
// new headers, and reads the design summary and the preview picture without loading the design,
// which is what the open and save dialogs and the design browser show.
//
// Readers trust no size, count or offset of the file: a section is read only as far as it lies
// inside the file, a preview picture only when its rows lie inside its section (else there is
// none), and a palette of more than 256 entries gives its first 256. The files are reached by
// their program paths through the file layer and never modified by the readers.
//
// State: the program name and the program's own file for new headers (set at start-up). Pixel
// rows given out are malloc'd and the caller's (free). One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum {
    kOldHeaderSize = 128,
    kOldTableSize = 512,
    kOldTableAt = 128,
    kOldSectionCount = 8,
    kOldVersion = 200,
    kOldSubVersion = 10,
    kOldSummaryFull = 9576,
    kOldSummaryMedium = 336,
    kOldSummaryShort = 38,
    kOldFileSummarySize = 1860, // check value in OldFileSummary::size
    kOldPaletteBytes = 768,
    kOldProgramNameMax = 15,
};

// Section pairs of the table.
enum {
    kOldSectionSummary = 0,
    kOldSectionColours = 1,
    kOldSectionParams = 2,
    kOldSectionPreview = 3,
    kOldSectionBackground = 4,
    kOldSectionNodes = 5,
    kOldSectionObjects = 6,
    kOldSectionPayload = 7,
};

// Kinds of older file.
enum {
    kOldKindStitch = 1,
    kOldKindPacked = 2,
};

// Byte offsets of the header fields.
enum {
    kOldAtTag = 0,
    kOldAtVersion = 12,
    kOldAtSubVersion = 14,
    kOldAtReserved = 100,
    kOldAtBuildTime = 104,
    kOldAtProgramName = 108,
};

// Byte offsets of the summary fields (the short layout ends at 38, the medium one at 336).
enum {
    kOldSumWidth = 0,
    kOldSumHeight = 4,
    kOldSumStitches = 8,
    kOldSumColours = 12,
    kOldSumNodes = 14,
    kOldSumObjects = 16,
    kOldSumStart = 18,
    kOldSumEnd = 28,
    kOldSumColourChanges = 38,
    kOldSumCreated = 40,
    kOldSumSaved = 44,
    kOldSumText1 = 48,
    kOldSumName = 80,
    kOldSumDescription = 144,
    kOldSumText4 = 272,
    kOldSumMarginX = 336,
    kOldSumMarginY = 340,
    kOldSumCurrent = 344,
    kOldSumColourSettings = 354,
    kOldSumThreads = 360,
};

// A section of the table.
struct OldSection {
    uint32_t size;
    uint32_t offset;
};

// An 8-bit preview picture in memory: one palette index per pixel, rows top first.
struct OldPreviewPicture {
    int32_t bytesPerRow;
    int32_t rows;
    uint8_t palette[kOldPaletteBytes]; // 256 entries of red, green, blue
    uint8_t* pixels;                   // bytesPerRow x rows bytes, owned (free)
};

// What oldFileReadSummary gives: sizes and points in millimetres, engine orientation.
struct OldFileSummary {
    int32_t size; // kOldFileSummarySize, set by the caller
    char designName[256];
    float width, height, marginX, marginY, startX, startY, endX, endY;
    int32_t created, saved;
    int32_t stitches, colours, colourChanges;
    char name[256];
    char description[256];
    char firstText[256];
    uint8_t* pixels; // copy of the preview's rows (the caller frees it), null without one
    int32_t bytesPerRow, rows;
    uint8_t palette[kOldPaletteBytes];
};

// A summary as the design information of older releases kept it (engine units).
#pragma pack(push, 1)
struct OldFileInfo {
    float width, height;
    int32_t stitches;
    int16_t colours;
    int32_t colourChanges;
    int32_t created, saved;
    char firstText[32];
    int32_t firstTextSize;
    char name[64];
    int32_t nameSize;
    char description[128];
    int32_t descriptionSize;
    char fourthText[64];
    int32_t fourthTextSize;
};
#pragma pack(pop)
static_assert(sizeof(OldFileInfo) == 330, "OldFileInfo is 330 bytes");

// Sizes 0, the three counts -1, times 0, texts empty with their capacities.
void oldFileInfoClear(OldFileInfo* info);
// Fills the record from an older file's summary. 0; 7 no record; 1 cannot open or header shorter
// than 128 bytes; 2 not accepted or table shorter than 512 bytes; 3 read error; 4 no summary;
// 5, 6, 7 the medium, short or full summary shorter than its layout.
int oldFileReadInfo(const char* path, OldFileInfo* info);
// Fills the record from the summary layout bytes of a header's layout (texts and times for the
// medium and full layouts).
void oldFileInfoFromSummary(OldFileInfo* info, const uint8_t* header, const uint8_t* summary);

// ---- Headers ----

// The tag is one of the two, its NUL included, and the version is at most 200.
bool oldFileHeaderAccepted(const uint8_t* header);
bool oldFileIsStitch(const uint8_t* header);
bool oldFileIsPacked(const uint8_t* header);
// Version 200 with sub-version 10 (full) or 0 (medium); neither is the short layout.
bool oldSummaryIsFull(const uint8_t* header);
bool oldSummaryIsMedium(const uint8_t* header);
// The summary length of the header's layout: 9576, 336 or 38.
uint32_t oldSummaryLength(const uint8_t* header);

// Clears the header, writes the kind's tag, version 200, sub-version 10 and the creator fields.
void oldFileMakeHeader(uint8_t* header, int kind);
// Clears offsets 100 to 123 and stores the reserved word, the program's build time (0 when it
// cannot be read) and the program name.
void oldFileFillCreator(uint8_t* header);
// Keeps the first 15 characters of a non-empty name for new headers.
void oldFileSetProgramName(const char* text);
// Keeps the path of the program's own file, whose link time stamp new headers carry (none at
// start: the build time is then 0).
void oldFileSetProgramFile(const char* path);
// The link time stamp of an executable file. 0 with the stamp; 1 cannot be opened, 2 no
// mapping (also an empty file), 3 no view, 4 not an executable image.
int oldFileExeBuildTime(const char* path, uint32_t* time);
// Sends the build time (as text, empty for 0) and program name to the developer trace.
void oldFileTraceCreator(const uint8_t* header);

// The table's pair n from the 512 table bytes.
OldSection oldFileSection(const uint8_t* table, int n);

// ---- Readers ----

// Reads the summary and preview picture of an older file of either kind. 0 ok; -1 the record is
// missing or its size word is not 1860, or the path is empty (the record is then untouched, but
// for an empty path); 1 cannot open; 2 header not accepted; 3 end of file or read error after the
// table; 4 no summary section. The record is cleared in every case but -1 for the record.
int oldFileReadSummary(const char* path, OldFileSummary* summary);

// Reads only the preview picture. 0 (new pixels, the caller frees them); 1 cannot open or short
// header; 2 not accepted or short table; 3 read error; 4 no preview picture; 5 the section does
// not hold a whole picture (no pixels, sides 0).
int oldFileReadPicture(const char* path, OldPreviewPicture* picture);

// 1 when the file carries the kind's tag with an accepted version, a whole table and a non-empty
// packed payload, else 0.
int oldFileProbe(const char* path, int kind);

// Reads the preview picture section at `section` of an open file of `fileSize` bytes. 0 with new
// pixels; 1 when the section (inside the file) does not hold a whole picture: no pixels, sides 0.
int oldFileReadPreviewAt(FILE* file, uint64_t fileSize, OldSection section, OldPreviewPicture* picture);

// The bytes of a preview picture section for a picture (null for a picture without pixels), in
// `out` when given; the section's length.
uint64_t oldFilePreviewBytes(const OldPreviewPicture* picture, uint8_t* out);
