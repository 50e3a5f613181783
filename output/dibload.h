// Image files and packed DIBs into bitmaps: the preview of an image file for the image open
// dialog, an 8-bit palette bitmap from a BMP file, the pixels of a packed DIB as 3-byte pixels,
// and the octree palette of a packed DIB as a logical palette.
//
// Files and blocks come from outside: their sizes, counts and offsets are checked against the
// bytes actually there (output/core/dibpixels.h) before anything is copied, so a damaged file or
// block gives null, never a read past its end. Bitmaps and palettes belong to the caller
// (DeleteObject). The only module state is the resolution of the last packed DIB unpacked.
#pragma once

#include <windows.h>

#include <cstdint>

// A bitmap showing the image file for a preview, or null. The extension chooses the loader (case
// ignored): ".bmp" LoadImage (a device-dependent bitmap, as it is); ".jpg", ".jpeg" and ".png" the
// JPEG decoder; ".gif" the GIF decoder; ".tif" and ".tiff" the TIFF decoder, whose packed DIB is
// read by dibPackedToRgb (so with its limits). Decoded pictures become a bottom-up 24-bit section
// of their size, upright; only 8- and 24-bit records are taken, and only the bytes their sizes
// cover are read. No extension, another extension or a failed decode: null.
HBITMAP dibLoadPreview(const char* path);

// An 8-bit bottom-up section of a BMP file ("BM", a 40- or 12-byte header, 1 to 32 bits,
// uncompressed or bit fields at 16 and 32 bits, sides at most 8000): its colour table is the file's
// for 8 bits or fewer, else an octree palette of at most 256 colours, and the file's pixels are
// drawn into it with SetDIBitsToDevice, which maps them onto the table. Null for a file that cannot
// be read or whose parts pass its end.
HBITMAP dibLoadBmp8(const char* path);

// The pixels of a packed DIB in global memory as width x height 3-byte pixels (blue, green, red),
// rows in the DIB's order, unpadded, in a block from VirtualAlloc (the caller frees it with
// VirtualFree), the size in *width and *height (either may be null). Records the DIB's resolution
// (bkimageGetResolution). Null unless the header is 40 bytes, both sides are 19..9000, the depth
// is 1, 4, 8, 16, 24 or 32 bits, uncompressed or bit fields at 16 and 32 bits, and the colour
// table, masks and rows lie inside the block.
uint8_t* dibPackedToRgb(HGLOBAL packed, int* width, int* height);
// The horizontal and vertical pixels per metre of the last packed DIB that dibPackedToRgb read as
// far as its header (5906 each, 150 dots per inch, when either is 0); 0 before any. Either pointer
// may be null.
void bkimageGetResolution(int* x, int* y);

// A logical palette (version 0x300) of the octree colours (depth 8, at most 256) of a packed DIB of
// size bytes; null when the DIB is not read or on failure.
HPALETTE octreeCreatePalette(const uint8_t* dib, size_t size);
