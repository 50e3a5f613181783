// The design information record: a self-contained summary of one design for the places that show
// a design without opening it (name, size, margins, start and end points, stitch counts, 32 thread
// colours, dates, texts and long comment, a copy of the design summary). It is filled from a
// design data record in memory or from a file (a native design file, an older stitch or packed
// design file).
//
// A section flag word selects which parts the getters answer; a getter whose flag is missing
// answers -1 and copies nothing. Every function first checks the record (dinfoIsValid) and answers
// -1 (0 for dinfoGetFlags, null for handles) when it fails.
//
// Ownership: the record owns its long comment, its summary copy and the thumbnail and palette
// handles; dinfoClear and dinfoFree release them. Getters give copies the caller owns (free() for
// the summary copy). One thread.
//
// The handles are the platform's pictures: the record makes and releases them through the picture
// hooks, which the platform's picture layer installs (files/win32/dinfopicture.h). Without hooks
// no thumbnail is made and the rest of every fill stands.
#pragma once

#include "files/designdata.h"

#include <cstdint>

enum {
    kDinfoMagic = 16464,
    kDinfoTextCount = 13, // first group (7), the extra text, second group (5)
    kDinfoColorCount = 32,
    kDinfoExtraText = 7, // index of the extra text, filled only from older files
};

// Section flags.
enum : uint32_t {
    kDinfoName = 0x0001,
    kDinfoSize = 0x0002,
    kDinfoStart = 0x0004,
    kDinfoEnd = 0x0008,
    kDinfoCounts = 0x0010,
    kDinfoMargins = 0x0020,
    kDinfoDates = 0x0040,
    kDinfoTexts = 0x0080,
    kDinfoThumbnail = 0x0100,
    kDinfoColors = 0x0200,
    kDinfoSummary = 0x0400,
    kDinfoAll = 0xFFFF,
};

// File kinds of dinfoReadFile.
enum {
    kDinfoNativeFile = 0,
    kDinfoOlderStitchFile = 1,
    kDinfoOlderPackedFile = 2,
};

struct DesignInfo {
    uint32_t magic;
    uint32_t flags;
    char name[256];
    float width, height;
    float marginX, marginY;
    float startX, startY;
    float endX, endY;
    int32_t stitches, colorsUsed, colorBlocks;
    uint32_t colors[kDinfoColorCount]; // red in the low byte, then green, then blue
    DesignTime created;
    DesignTime saved;
    void* palette;   // palette object handle: never made in this program
    void* thumbnail; // bitmap handle of the thumbnail, owned
    char texts[kDinfoTextCount][256];
    char* comment;         // owned, zero-terminated, or null
    int32_t commentLength; // length + 1, 0 without comment
    uint8_t* summary;      // owned copy of the design summary, or null
    uint32_t summarySize;
};

// The picture hooks. The palette tables are 256 entries of red, green, blue (768 bytes).
struct DinfoPictureHooks {
    // A thumbnail of width x height 8-bit pixels (top row first; null pixels: a blank picture)
    // with the palette as its colour table; null on failure.
    void* (*makeThumbnail)(const uint8_t* pixels, int width, int height, const uint8_t* rgb);
    // The palette object of a thumbnail; null when none is made.
    void* (*makePalette)(const uint8_t* rgb);
    // Releases a thumbnail or palette handle. 0, or -1 when it cannot be released.
    int (*release)(void* handle);
    // The application-workspace colour: red in the low byte, then green, then blue.
    uint32_t (*workspaceColor)();
};
// Installs the hooks (copied; null removes them). Records keep the handles they hold.
void dinfoSetPictureHooks(const DinfoPictureHooks* hooks);

// A new zero-filled record with the magic and flags 0; null when out of memory.
DesignInfo* dinfoNew();
// Releases the owned parts and the record. 0, -1 for an invalid record or when a picture could not
// be released (the record is freed all the same).
int dinfoFree(DesignInfo* info);
// 1 for a record with its magic, else 0.
int dinfoIsValid(const DesignInfo* info);
uint32_t dinfoGetFlags(const DesignInfo* info);
int dinfoSetFlags(DesignInfo* info, uint32_t flags);
// Releases the owned parts, zero-fills the record and sets the magic again with flags 0. 0, or -1
// when a picture could not be released (the record is emptied all the same).
int dinfoClear(DesignInfo* info);

// Fills the record from a design data record. With the thumbnail flag the old thumbnail and
// palette are released and, when the design holds a thumbnail, a new one is made with the drawing
// palette of design pictures (thread colours at 0..31, design palette entries 0..222 at 32..254,
// the application-workspace colour at 255). 0, or -1 also for an invalid design.
int dinfoFillFromDesign(DesignInfo* info, const DesignData* design);
// Fills the record from a file of a kind above, keeping the flag word (an older file's preview
// picture becomes the thumbnail, with the file's own 256 palette entries). 0; -1 for an invalid record,
// an empty path, an unknown kind or a file that cannot be read (the record is then empty).
int dinfoReadFile(DesignInfo* info, const char* path, int kind);
int dinfoReadNativeFile(DesignInfo* info, const char* path);
int dinfoReadOlderFile(DesignInfo* info, const char* path);

// Copies the name into buffer (at most 256 characters), the buffer's last character forced to 0.
int dinfoGetName(const DesignInfo* info, char* buffer, int length);
int dinfoGetSize(const DesignInfo* info, float* width, float* height);
int dinfoGetMargins(const DesignInfo* info, float* x, float* y);
int dinfoGetStartPoint(const DesignInfo* info, float* x, float* y);
int dinfoGetEndPoint(const DesignInfo* info, float* x, float* y);
int dinfoGetCounts(const DesignInfo* info, int32_t* stitches, int32_t* colorsUsed, int32_t* colorBlocks);
int dinfoGetDates(const DesignInfo* info, DesignTime* created, DesignTime* saved);
// Copies `count` colours (0..32); -1 for a null buffer or a count outside 0..32.
int dinfoGetColors(const DesignInfo* info, uint32_t* buffer, int count);
// A new copy of the summary in *copy (free()), the result its size; -1 with *copy null when there
// is no summary or no memory.
int dinfoGetSummary(const DesignInfo* info, uint8_t** copy);
// Copies whole (256 characters) the first group's texts whose selector bit (0x01 .. 0x40) is set
// and whose buffer is given. 0 when at least one text was copied, else -1.
int dinfoGetTextsA(const DesignInfo* info, unsigned selector, char* t1, char* t2, char* t3, char* t4,
                   char* t5, char* t6, char* t7);
// The second group's texts for bits 0x01 .. 0x10 (256 characters each) and the long comment for
// bit 0x20 (empty without one; the buffer holds dinfoGetCommentLength characters). 0.
int dinfoGetTextsB(const DesignInfo* info, unsigned selector, char* t1, char* t2, char* t3, char* t4,
                   char* t5, char* comment);
// 0 with *length = comment length + 1; 1 with 0 without comment; -1 for a null out pointer.
int dinfoGetCommentLength(const DesignInfo* info, int32_t* length);
// The first group's sixth text, the extra text and the first group's seventh text, each cut to its
// buffer; null buffers or lengths of 0 are skipped. 0.
int dinfoGetComments(const DesignInfo* info, char* sixth, int sixthLength, char* extra, int extraLength,
                     char* seventh, int seventhLength);

// A calendar time in local time from seconds since 1970; zeroed for a negative time or one the
// calendar cannot hold.
DesignTime dinfoLocalTime(int64_t seconds);
