// The design data record: everything about a design except its objects. Size and margins, the
// start and end points with their mode, creation and modification times, 32 thread colours, the
// 256-entry palette of the background image, the background image with its resolution and
// placement, a thumbnail, the design name, two groups of short texts, a long comment and four
// opaque blocks (packed stitch parameters, packed element data, design summary, auxiliary block).
// Each document owns one record; the design file stores its fields one by one at their own
// offsets, so the in-memory layout below is not a stored form (the sub-records that are stored
// whole, thread colours, times and placement, are packed and checked).
//
// The record is reached through the dsg* functions. Every function first tests the record with
// dsgIsValid and returns its failure value without touching anything when the test fails (0
// unless a function says otherwise); a null caller pointer also gives the failure value, and
// out-pointers may be null unless a function says otherwise. Blocks given back as copies are
// malloc'd and freed by the caller with free(); the record owns its own blocks and frees them in
// dsgDestroy.
//
// Module state: the last error of the design-file operations, one process-wide value. One thread.
#pragma once

#include <cstdint>

enum {
    kDsgMagic = 0x4050,
    kDsgRecordSize = 8993, // the record's size in its original 32-bit form, kept as a check value
    kDsgThreadColorCount = 32,
    kDsgTextSize = 256,         // each text field: at most 255 characters and the terminator
    kDsgInfoTextCount = 7,      // first group, request bits 0x01 .. 0x40
    kDsgNoteTextCount = 5,      // second group, request bits 0x01 .. 0x10
    kDsgCommentBit = 0x20,      // the long comment's request bit in the second group
    kDsgMaxComment = 32766,     // characters: the design file stores the length as 16-bit
    kDsgMaxThumbnailSide = 128, // pixels
    kDsgMaxBackSide = 5000,     // pixels
    kDsgMaxResolution = 150000, // pixels per metre
    kDsgMaxDesignSide = 5000,   // millimetres
};

// Last error codes of the design-file operations.
enum {
    kDsgErrNone = 0,
    kDsgErrArguments = 1, // invalid record, empty file name, no file name can be formed
    kDsgErrMemory = 2,    // no memory for the file buffer or for the element data
    kDsgErrWrite = 4,     // creating or writing the file failed
    kDsgErrDiskSpace = 5, // not enough free disk space
    kDsgErrElements = 7,  // the element data could not be built for another reason
};

#pragma pack(push, 1)
// One thread colour (148 bytes as stored): the colour, red in the low byte, and six
// NUL-terminated texts.
struct ThreadColor {
    uint32_t rgb;
    char name[32];
    char number[32];
    char pantone[32];
    char price[16];
    char aux1[16];
    char aux2[16];
};

// A date and time in the platform's SYSTEMTIME layout (16 bytes): a Win32 caller copies its
// SYSTEMTIME in and out with memcpy.
struct DesignTime {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};

// Which part of the background image is shown where: the source rectangle in image pixels, the
// target rectangle in pixels of the design area (design size in mm x resolution / 1000). Stored in
// this order.
struct DsgPlacement {
    uint16_t sourceX;
    uint16_t sourceY;
    uint16_t targetX;
    uint16_t targetY;
    uint16_t sourceWidth;
    uint16_t sourceHeight;
    uint16_t targetWidth;
    uint16_t targetHeight;
};
#pragma pack(pop)

// An 8-bit bottom-up bitmap to draw into (a DIB section's BITMAP): its colour table holds the 32
// thread colours at indexes 0..31 and palette entry k at index 32 + k. Not owned.
struct DsgBitmap {
    int32_t width;
    int32_t height;
    int32_t bytesPerRow;
    uint8_t* bits;
};
static_assert(sizeof(ThreadColor) == 148, "a thread colour is 148 bytes");
static_assert(sizeof(DesignTime) == 16, "a time is 16 bytes");
static_assert(sizeof(DsgPlacement) == 16, "the placement is eight 16-bit values");

// Invariants: magic kDsgMagic and size kDsgRecordSize; each pointer field and its size (or sides)
// describe one heap block owned by the record, or are both zero; thumbnail sides 0 or 1..128,
// background sides 0 or 1..5000, resolutions 1..150000 while an image is stored; every text field
// is NUL-terminated; the comment is null or holds commentLength (at most 32766) characters.
struct DesignData {
    uint32_t magic;
    uint32_t size;
    float width; // millimetres; the design size includes a margin on each side
    float height;
    float marginX;
    float marginY;
    uint8_t startEndMode; // 0..3; 1 keeps both points at the design centre
    float startX;         // millimetres, Y up
    float startY;
    float endX;
    float endY;
    DesignTime created;
    DesignTime modified; // the last save of a modified design
    ThreadColor threadColors[kDsgThreadColorCount];
    uint8_t palette[256 * 3]; // R, G, B: background pixel value v has colour entry v
    uint32_t thumbnailWidth;
    uint32_t thumbnailHeight;
    uint8_t* thumbnail; // colour indexes of the preview palette, rows top-down
    uint32_t backWidth;
    uint32_t backHeight;
    DsgPlacement placement;
    uint32_t backResolutionX; // pixels per metre
    uint32_t backResolutionY;
    uint8_t* backPixels; // palette indexes, rows top-down
    uint32_t auxSize;
    uint8_t* aux; // read and written by the design file only
    uint32_t paramSize;
    uint8_t* params; // the packed default stitch parameters
    uint32_t elementSize;
    uint8_t* elements; // an element data block, while a file is written or read
    uint32_t summarySize;
    uint8_t* summary;        // the design summary (stitch totals and colour runs)
    char name[kDsgTextSize]; // the design name: file name without folder and extension
    char infoTexts[kDsgInfoTextCount][kDsgTextSize];
    char noteTexts[kDsgNoteTextCount][kDsgTextSize];
    char* comment;
    int32_t commentLength; // characters, without the terminator
};
static_assert(sizeof(DesignData::threadColors) == 4736, "32 thread colours of 148 bytes");
static_assert(sizeof(DesignData::palette) == 768, "256 RGB entries");

// --- Life cycle ---------------------------------------------------------------------------

// Stores a new zeroed record (magic, size, everything else 0) at *record. 0, or -1 when record
// is null or memory runs out.
int dsgCreate(DesignData** record);
// Clears the magic, frees every block the record owns and the record, and sets *record to null.
// 1, or 0 when record is null or *record is not a valid record.
int dsgDestroy(DesignData** record);
// Whether the record is non-null with the right magic and size.
bool dsgIsValid(const DesignData* record);

// --- Size, margins, start and end points ---------------------------------------------------

int dsgGetDesignSize(const DesignData* record, float* width, float* height);
// A width outside (0, 5000] becomes 2500, a height outside it 5000 (values that are not numbers
// are outside). The start and end points are not re-applied. 1.
int dsgSetDesignSize(DesignData* record, float width, float height);
// Both answer 0, also when they succeed. The setter stores each value only when it is above 0.
int dsgGetMargins(const DesignData* record, float* x, float* y);
int dsgSetMargins(DesignData* record, float x, float y);
// 1, or 0 when the out-pointer is null.
int dsgGetStartEndMode(const DesignData* record, uint8_t* mode);
// Takes the low byte of mode, values above 3 becoming 3, then applies it. 1.
int dsgSetStartEndMode(DesignData* record, int mode);
// Mode 1: both points at the design centre. Other modes: each coordinate of both points kept to
// 0..width (x) or 0..height (y), a value that is not a number becoming 0.
void dsgApplyStartEndMode(DesignData* record);
int dsgGetStartPoint(const DesignData* record, float* x, float* y);
int dsgGetEndPoint(const DesignData* record, float* x, float* y);
// x is taken only when 0 < x <= width, y only when 0 < y <= height (else the old value stays);
// then the mode is applied. 1.
int dsgSetStartPoint(DesignData* record, float x, float y);
int dsgSetEndPoint(DesignData* record, float x, float y);
// Null times are left out. 1.
int dsgGetTimes(const DesignData* record, DesignTime* created, DesignTime* modified);
int dsgSetTimes(DesignData* record, const DesignTime* created, const DesignTime* modified);

// --- Thread colours and palette ------------------------------------------------------------

// The 32 colours inside the record (callers read and write through it), or null.
ThreadColor* dsgGetThreadColors(DesignData* record);
// Copies the colour value, and the name when its first character is not NUL; the other texts
// are not copied. Nothing for an index outside 0..31 or a null colour.
void dsgSetThreadColor(DesignData* record, int index, const ThreadColor* color);
// Copy count RGB triples into (or out of) the palette from entry first, stopping after entry 255.
// 1, or 0 when rgb is null, count is not above 0 or first lies outside 0..255.
int dsgSetPalette(DesignData* record, int first, int count, const uint8_t* rgb);
int dsgGetPalette(const DesignData* record, int first, int count, uint8_t* rgb);

// --- Thumbnail and background image --------------------------------------------------------

// Frees the old thumbnail first. Null pixels: 1 (no thumbnail). A side outside 1..128: 0 (no
// thumbnail). Else stores a copy of width x height bytes: 1, or 0 when memory runs out.
int dsgSetThumbnail(DesignData* record, int width, int height, const uint8_t* pixels);
// Zeroes the outputs, then gives the sides and, when pixels is given, a copy of the thumbnail.
// 1 (also without a thumbnail), or 0 when the copy cannot be made.
int dsgGetThumbnail(const DesignData* record, int* width, int* height, uint8_t** pixels);
// Frees the old image and zeroes its size and resolutions first (the placement stays). Null
// pixels: 1 (no image). A side outside 1..5000: 0. Else stores a copy of width x height bytes
// and the resolutions, each one that is not in 1..150000 replaced by the screen's
// (optGetScreenDpi x 1000 / 25.4, truncated): 1, or 0 when memory runs out.
int dsgSetBackImage(DesignData* record, int width, int height, int resolutionX, int resolutionY,
                    const uint8_t* pixels);
// Zeroes the outputs, then gives the sides, the resolutions and, when pixels is given, a copy of
// the image. 1 (also without an image), or 0 when the copy cannot be made.
int dsgGetBackImage(const DesignData* record, int* width, int* height, int* resolutionX, int* resolutionY,
                    uint8_t** pixels);
// 0 and 0 without an image. 1.
int dsgGetBackImageResolution(const DesignData* record, int* resolutionX, int* resolutionY);
// Pixels of the design area along one axis: millimetres x pixels per metre / 1000, truncated
// (0 below one pixel or for a value that is not a number).
int64_t dsgAreaPixels(float millimetres, uint32_t resolution);
// Stores the placement, the source kept inside the image and the target inside the design area
// (sides in pixels: design size x resolution / 1000, truncated), every value within 0..65535.
// 1, or 0 without an image.
int dsgSetBackImagePlacement(DesignData* record, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                             int targetX, int targetY, int targetWidth, int targetHeight);
// With an image: the eight values, 1. Without: each given output 0, and 0.
int dsgGetBackImagePlacement(const DesignData* record, int* sourceX, int* sourceY, int* sourceWidth,
                             int* sourceHeight, int* targetX, int* targetY, int* targetWidth,
                             int* targetHeight);
// Writes rowCount rows of rowWidth bytes (row k at source + k x rowWidth) into the image at the
// placement's source corner, cut to the image; a corner outside the image is first moved to its
// last column or row and stored back. 1, or 0 without an image, with a count not above 0 or a
// null source.
int dsgPutBackImageRows(DesignData* record, int rowWidth, int rowCount, const uint8_t* source);
// Draws the source rectangle of the image (kept inside the placement's source rectangle and the
// image) scaled nearest-neighbour into the target rectangle of the bitmap (moved back inside it
// when it sticks out), each pixel value v as the colour index v + 32 (kept to 8 bits). 1, or 0
// when nothing is drawn: no image or bitmap, a side not above 0, a target wider or higher than
// the bitmap, or a source that lies outside the image (such as the empty placement of a new
// record).
int dsgDrawBackImage(const DesignData* record, const DsgBitmap* bitmap, int targetX, int targetY,
                     int targetWidth, int targetHeight, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight);
// Copies nothing and answers 1: callers call it after creating a display buffer and rely on it
// having no effect.
int dsgCopyBackImageScaled(const DesignData* record, uint8_t* pixels, int width, int height);

// --- Texts ---------------------------------------------------------------------------------

// Copies at most min(length, 256) characters of the design name into buffer and sets
// buffer[length - 1] to NUL. 1, or 0 for a null buffer or a length below 1.
int dsgGetPathName(const DesignData* record, char* buffer, int length);
// Stores the first 255 characters of text as the design name. 1, or 0 for a null text.
int dsgSetPathName(DesignData* record, const char* text);
// For each request bit (0x01 .. 0x40) with a buffer of 256 characters, copies that text of the
// first group. True when at least one was copied.
bool dsgGetInfoTexts(const DesignData* record, unsigned bits, char* text1, char* text2, char* text3,
                     char* text4, char* text5, char* text6, char* text7);
// For each request bit with a text, stores its first 255 characters. True when one was stored.
bool dsgSetInfoTexts(DesignData* record, unsigned bits, const char* text1, const char* text2,
                     const char* text3, const char* text4, const char* text5, const char* text6,
                     const char* text7);
// Texts 6 and 7 of the first group (bits 0x20 and 0x40): at most length - 1 characters, always
// terminated. 0 for a null buffer or a length below 1.
int dsgGetInfoText6(const DesignData* record, char* buffer, int length);
int dsgGetInfoText7(const DesignData* record, char* buffer, int length);
// 0 (text unchanged) for a null or empty text; else stores its first 255 characters, 1.
int dsgSetInfoText6(DesignData* record, const char* text);
int dsgSetInfoText7(DesignData* record, const char* text);
// As dsgGetInfoTexts for the second group (bits 0x01 .. 0x10); bit 0x20 with a comment buffer
// (dsgGetCommentSize characters) empties it and copies the comment into it.
bool dsgGetNoteTexts(const DesignData* record, unsigned bits, char* text1, char* text2, char* text3,
                     char* text4, char* text5, char* comment);
// As dsgSetInfoTexts for the second group; bit 0x20 with a comment replaces the comment by a copy
// of its first 32766 characters (an empty comment leaves none).
bool dsgSetNoteTexts(DesignData* record, unsigned bits, const char* text1, const char* text2,
                     const char* text3, const char* text4, const char* text5, const char* comment);
// *size = comment length + 1, or 0 without a comment. 1, or 0 for a null size.
int dsgGetCommentSize(const DesignData* record, int* size);

// --- Opaque blocks -------------------------------------------------------------------------

// Parameter set, element data and auxiliary block. Set: frees the old block; a zero size or null
// data leaves none and answers 0; else stores a copy, 1 (0 when memory runs out). Get: zeroes
// the outputs, gives the size and, when copy is given, a copy of the block; 1 (also without a
// block), or 0 when the copy cannot be made.
int dsgSetParamBlob(DesignData* record, uint32_t size, const void* data);
int dsgGetParamBlob(const DesignData* record, uint32_t* size, void** copy);
int dsgSetElementBlob(DesignData* record, uint32_t size, const void* data);
int dsgGetElementBlob(const DesignData* record, uint32_t* size, void** copy);
int dsgSetAuxBlob(DesignData* record, uint32_t size, const void* data);
int dsgGetAuxBlob(const DesignData* record, uint32_t* size, void** copy);
// The design summary. Set: null data or a size not above 0 frees the block, 1; else replaces it
// by a copy, 1 (0 when memory runs out, the old block already freed). Get: needs copy (else 0),
// which is set to null first; the size of a new copy of the block, or 0 without a block or memory.
int dsgSetSummaryBlob(DesignData* record, const void* data, int size);
int dsgGetSummaryBlob(const DesignData* record, void** copy);

// --- Last error and disk space -------------------------------------------------------------

// The code of the last failed design-file operation (kDsgErr*), 0 after a success.
int dsgGetLastError();
void dsgSetLastError(int code);
void dsgClearLastError();
// Bytes free to the user in the file system that holds the path's folder (drive and folder of
// the path, or the drive's root when the path names no folder). 0 for a bare file name, a null
// path, a folder that cannot be resolved or a failed query.
uint64_t dsgGetFreeDiskSpace(const char* path);
