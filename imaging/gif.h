// GIF reading and writing. The reader decodes the first image of a file (signature, screen
// descriptor, colour tables, skipped extensions, variable-width LZW) into a block of palette
// indices, top row first, with the file's 256-entry colour table; the local table, when present,
// overwrites the global one from entry 0. Interlaced images come in the order their rows are
// stored. The writer makes a GIF87a file from an 8-bit image and a 256-entry palette.
//
// Bad or cut data never stops a read half way: a data stream that ends early, or a file that ends
// anywhere inside the image data, leaves the remaining pixels 0, and decoding always delivers
// exactly width x height pixels. Every table is freed and the stream closed on every path. The
// Win32 front end that makes a DIB section (gifLoadSection) is in imaging/win32/gifsection.h.
//
// Files are opened by program path through the path-aware layer. No module state is kept
// between calls; the calls are not re-entrant only in that they share nothing.
#pragma once

#include "imaging/loadedimage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Results of gifReadHeader (the header and everything up to the image data).
enum : int32_t {
    kGifOk = 0,
    kGifNoMemory = 1,
    kGifNotGif = 2,       // the file does not start with "GIF"
    kGifNoScreen = 3,     // the screen descriptor or the global table cannot be read
    kGifNoImage = 4,      // a trailer, or the end of the file, before any image
    kGifNoDescriptor = 5, // the image descriptor or the local table cannot be read
    kGifBadCodeSize = 6,  // a minimum code size outside 2..11
    kGifNoPixels = 7,     // (gifReadStream) the pixel block cannot be allocated
};

// The reader on an open stream: the header up to the image data, then the pixels. On success
// width and height hold the image size and palette (768 bytes) the colour table; pixels (when not
// null) receives width x height indices. Returns a gifReadHeader result. The stream is not closed.
int32_t gifReadStream(FILE* stream, uint8_t* palette, int32_t* width, int32_t* height, uint8_t** pixels);

// 0 done; 1 the file cannot be opened; 2 the header cannot be read; 3 the pixel block cannot be
// allocated. With pixels null only width and height are given back. Otherwise *pixels is a new
// block of width x height bytes and *palette a new 768-byte colour table; both are the caller's
// (free).
int32_t gifLoad(const char* path, uint8_t** pixels, int32_t* width, int32_t* height, uint8_t** palette);
// The picture as a LoadedImage (flags: tagged, owns its blocks; top row first; 8 bits), with the
// size in width and height. Null when gifLoad fails, memory runs out or a side passes 32767.
LoadedImage* gifLoadImage(const char* path, int32_t* width, int32_t* height);
// Size of the first image and length of the file. 0, 1 (cannot open) or 2 (header failure).
int32_t gifGetInfo(const char* path, int32_t* width, int32_t* height, int64_t* fileLength);

// Results of gifWrite.
enum : int32_t {
    kGifWriteOk = 0,
    kGifWriteCannotCreate = 1,
    kGifWriteNoMemory = 2,
    kGifWriteHeader = 3, // the header cannot be written, or a side passes 65535
    kGifWriteData = 4,   // a data sub-block cannot be written
};
// Writes a GIF87a file: width x height palette indices (top row first, rows of width bytes) and a
// palette of 256 RGB triples (null: a grey ramp).
int32_t gifWrite(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
                 const uint8_t* palette);
// The same into an open stream (not closed).
int32_t gifWriteStream(FILE* stream, const uint8_t* pixels, int32_t width, int32_t height,
                       const uint8_t* palette);
