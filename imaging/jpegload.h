// JPEG images through libjpeg: a reduced 8-bit palette picture in a LoadedImage for the image-open
// dialog's preview (imageLoadJpeg), and the full-size decode behind the bitmap entry of the
// clipboard loading chain (imageReadJpegBitmap; the entry that makes the DIB section,
// imageLoadJpegBitmap, is in imaging/win32/imageload_win32.h).
//
// libjpeg reports errors by a jump back into the decoding call: each decode runs in one function
// that holds no C++ object needing destruction, destroys the library object and frees what it
// made on every path, and leaves the stream open. The library prints its message before the jump.
// No state is kept between calls.
#pragma once

#include "imaging/loadedimage.h"

#include <cstdint>
#include <cstdio>

// Results of the decoding steps.
enum : int32_t {
    kJpegOk = 0,
    kJpegCannotOpen = 1,
    kJpegLibraryError = 2, // corrupt data or a layout the library or the loader cannot give
    kJpegNoHeader = 3,     // the header was not read, or memory ran out
};

// Decodes the JPEG on the stream at one half or one quarter of its size, whichever comes nearer
// (by squared distance; a tie takes the quarter) to target width x height, as 8-bit palette
// indices (the library's quantised colour map, or a grey ramp for grey pictures). *image: one
// allocation holding the record (flags 0, top row first, 8 bits), the 768-byte palette and the
// rows, freed with the record. The file's full size in fullWidth and fullHeight.
int32_t imageReadJpeg(FILE* stream, int32_t targetWidth, int32_t targetHeight, LoadedImage** image,
                      int32_t* fullWidth, int32_t* fullHeight);
// The same by program path. On entry width and height are the target size; on success they get
// the file's full size (not the reduced size in the record). Null on any failure (the ints
// unchanged).
LoadedImage* imageLoadJpeg(const char* path, int32_t* width, int32_t* height);

// Where the full-size decode puts its rows: called once with the output size, the bit count (8 for
// grey, 24 for colour) and a 768-byte palette (a grey ramp for grey pictures, else zero); returns
// the top row of a top-down block whose rows are padded to 4 bytes, or null to give up.
typedef uint8_t* (*JpegRowsTarget)(void* context, int32_t width, int32_t height, int32_t bitCount,
                                   const uint8_t* palette);
// Decodes the JPEG on the stream at full size into the target's rows, colour pixels blue first.
// A kJpeg result; the target's block may have been asked for also when the result is not 0.
int32_t imageReadJpegBitmap(FILE* stream, JpegRowsTarget target, void* context);
