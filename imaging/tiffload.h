// TIFF images into packed DIBs, through libtiff: the portable decoder under the TIFF entries of
// the image loaders (imageLoadTiffDib, imageLoadTiff and imageLoadTiffBitmap, in
// imaging/win32/imageload_win32.h), which move its block into global memory or a DIB section.
//
// Accepted layouts: one sample of 1, 4 or 8 bits, or three 8-bit samples, stored contiguously in
// strips; everything else (16-bit samples, two or four samples, separate planes, tiles, rows
// whose stored length is not the picture's) is refused. The DIB: a 40-byte header, bottom row
// first, 1, 4, 8 or 24 bits, 2834 pixels per metre; colour table from the colour map (palette
// pictures; 16-bit maps scaled to 8 bits), a grey ramp for grey pictures (descending when white
// is zero), none for colour pictures; 24-bit pixels blue first; the first TIFF row at the top.
//
// libtiff's messages are silenced (the program shows none). No state; not re-entrant only as far
// as libtiff's handlers are process-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Decodes the TIFF file open on the stream (the stream is left open; libtiff reads a duplicate of
// its descriptor) into a new packed DIB (malloc'd) of *size bytes. Null for a refused layout, a
// size of 0 or past INT32_MAX, an unreadable strip, or no memory.
uint8_t* tiffReadDib(FILE* stream, size_t* size);

// 16 when any of the first count entries of the three 16-bit colour maps is 256 or more, else 8.
int32_t tiffColormapBits(int32_t count, const uint16_t* red, const uint16_t* green, const uint16_t* blue);
