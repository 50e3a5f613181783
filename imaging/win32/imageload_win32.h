// The image loaders' Win32 entries: TIFF files as packed DIBs in movable global memory and as
// LoadedImage records for the image-open preview, and the JPEG and TIFF steps of the clipboard
// loading chain, which take the argument list of LoadImageA and give DIB sections. The decoding
// is portable (imaging/tiffload.h, imaging/jpegload.h).
#pragma once

#include "imaging/loadedimage.h"

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// A movable, zero-filled global block holding a packed DIB of width x height whose 40-byte header
// is filled (imaging/dib.h, dibPackedInit) with the bit count mapped to 1, 4, 8 or 24 (the least
// of them that holds it); table and rows zero. Null for a bit count above 24, an unusable size or
// no memory.
HGLOBAL dibAlloc(int32_t width, int32_t height, int32_t bitCount);

// The TIFF file as a packed DIB in a movable global block, or null.
HGLOBAL imageLoadTiffDib(const char* path);
// The TIFF file as a LoadedImage (flags: tagged, global block; data the packed DIB's block,
// palette null) with the size in width and height; null when the file cannot be loaded or a side
// passes the record's 32767.
LoadedImage* imageLoadTiff(const char* path, int32_t* width, int32_t* height);

// The JPEG file at full size as a top-down DIB section (24 bits, or 8 with a grey table), rows
// padded to 4 bytes; null on any failure. Only the path is used.
HBITMAP imageLoadJpegBitmap(HINSTANCE module, const char* path, UINT type, int cx, int cy, UINT flags);
// The TIFF file as a DIB section made from imageLoadTiffDib's packed DIB; null on any failure.
// Only the path is used.
HBITMAP imageLoadTiffBitmap(HINSTANCE module, const char* path, UINT type, int cx, int cy, UINT flags);
