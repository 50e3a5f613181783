// The pictures of the design information record (files/designinfo.h): its thumbnail as an 8-bit
// DIB section with the design's palette, copies of thumbnails and palette objects for the callers
// that show them, and the hooks through which the record makes and releases its pictures.
//
// dinfoPictureInstall() installs the hooks once at start-up; until then records get no
// thumbnail. Every handle returned here is new and belongs to the caller (DeleteObject); the
// record keeps and releases its own. Nothing is kept between calls.
#pragma once

#include "files/designinfo.h"

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

#include <cstdint>

// Installs the record's picture hooks: thumbnails made by dinfoMakeThumbnail, palette objects by
// dinfoMakePalette, released with DeleteObject, the workspace colour of the system.
void dinfoPictureInstall();

// An 8-bit bottom-up DIB section of width x height with the 256 RGB entries (red, green, blue) as
// its colour table, filled with the system's button-face colour; with pixels (width x height
// bytes, top row first) their rows are copied in. Null for a side outside 1..8000, a null table
// or when the section cannot be made.
HBITMAP dinfoMakeThumbnail(const uint8_t* pixels, int width, int height, const uint8_t* rgb);
// The palette object of a thumbnail: none is made in this program (null).
HPALETTE dinfoMakePalette(const uint8_t* rgb);
// A new bottom-up DIB section with the bitmap's size, depth and colour table (2^depth entries up
// to 8 bits, none above), its pixels copied. Null for a null or unreadable bitmap or on failure.
HBITMAP dinfoCopyBitmap(HBITMAP bitmap);
// A new 256-entry palette object holding the entries of the palette (the rest black). Null for a
// null palette or on failure.
HPALETTE dinfoCopyPalette(HPALETTE palette);

// A copy of the record's thumbnail; null for an invalid record, without the thumbnail flag,
// without a thumbnail or when the copy fails.
HBITMAP dinfoGetThumbnail(const DesignInfo* info);
// A copy of the record's palette object; null as above or when there is none.
HPALETTE dinfoGetPalette(const DesignInfo* info);
