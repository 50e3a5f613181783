// Helpers over the platform's DIB sections: creating 8-bit palette bitmaps, copying them, reading
// and writing their colour tables, and moving rectangles of palette indices between bitmaps and
// plain index buffers with nearest-neighbour scaling.
//
// RGB tables are byte triples red, green, blue (256 entries: 768 bytes); the platform's colour
// tables hold blue, green, red and a zero byte. Index buffers are top-down rows of width bytes, not
// padded. Rectangles of sections are in top-down pixel coordinates whatever the section's row
// order. Bitmaps made here are bottom-up and belong to the caller (DeleteObject); index buffers too
// (free). Nothing is kept between calls; every handle and device context made is released on the
// failure paths.
#pragma once

#include <windows.h>

#include <cstdint>

// A bitmap of width x height (each 1..8000) whose first count (1..256) colour-table entries come
// from rgb and the rest are black, every pixel set to fill. Null on bad arguments or failure.
HBITMAP dibCreate8Bit(int width, int height, const uint8_t* rgb, int count, int fill);
// The same with a full 256-entry table (768 bytes); sides 1..8000. Null on failure.
HBITMAP dibCreate8Bit256(int width, int height, const uint8_t* rgb768, int fill);
// A new section of the same size, depth and colour table for a section of at most 8 bits per
// pixel, its pixels copied; null for a deeper section or on failure.
HBITMAP dibCopySection(HBITMAP section);
// The same for a section of at most maximumBits bits per pixel: a copy of a section deeper than 8
// bits has no colour table. Null for a deeper section or on failure.
HBITMAP dibCopySectionUpTo(HBITMAP section, int maximumBits);
// Sets entries 0..count-1 (count at most 256) of a section's colour table through a memory device
// context (the section must not be selected into another one). 0, or -1 for bad arguments or
// without a screen device context.
int dibSetColorTable(HBITMAP section, int count, const uint8_t* rgb);
// Sets entries of the section selected into dc: start clamped to 0..255, a count of 0 or above 256
// taken as 256, then cut to 256 - start. 0, or -1 for null arguments or when the table cannot be
// set.
int dibSetDcColorTable(HDC dc, int start, int count, const uint8_t* rgb);
// The number of colour-table entries (the header's used colours, or 2^bits up to 8 bits); 0 when
// that is 0 or above 256. With an output table, min(number, maximum, 256) entries are copied as
// RGB. -1 for a null section or a maximum below 1.
int dibGetColorTable(HBITMAP section, uint8_t* rgb, int maximum);
// Entries from start (clamped to 0..255) of a section's colour table as RGB: count triples of rgb
// are zeroed, then triple i gets entry start + i while i < count and start + i < 256. 0, or -1 for
// a null argument, a count below 1 or a section that cannot be selected.
int dibGetColorTableAt(HBITMAP section, int start, int count, uint8_t* rgb);
// Sets count entries from start (clamped to 0..255) of a section's colour table from RGB triples,
// never past entry 255. 0, or -1 for a null argument, a count below 1 or a section that cannot be
// selected.
int dibSetColorTableAt(HBITMAP section, int start, int count, const uint8_t* rgb);
// A bottom-up 8-bit section of width x height (each 1..9999) made on dc whose colour table is the
// logical palette's entries (at most 256; the rest black), flags dropped; its pixels in *bits when
// bits is given. Null on bad arguments or failure.
HBITMAP dibFromLogPalette(HDC dc, int width, int height, const LOGPALETTE* palette, void** bits);
// A logical palette (version 0x300) of a section's colour-table entries (the used colours, else
// 2^bits); null for a section without entries or with more than 256, or on failure.
HPALETTE dibCreateLogPalette(HBITMAP section);
// A new section of the same depth and colour table (2^bits entries up to 8 bits) at width x height
// (each 1..9999), the picture stretched into it in the device context's default stretch mode. Null
// on bad arguments or failure.
HBITMAP dibStretchCopy(HBITMAP section, int width, int height);
// Copies the rectangle at (sourceX, sourceY) of an 8-bit source into the rectangle (x, y, width,
// height) of an 8-bit target, adding 32 to every index (at most 255). Both origins are clamped
// into their sections and the size cut so that the rectangle fits both. 0, or -1 for bad
// arguments, an empty rectangle or a section that is not 8-bit with pixels.
int dibCopyRectShifted(HBITMAP source, int x, int y, int width, int height, HBITMAP target, int sourceX,
                       int sourceY);
// A new buffer of the rectangle of an 8-bit section, top row first. The rectangle is clamped in
// place (x to 0..width-1, y likewise; a width of 0 or less, or above the section's, becomes the
// section's, height likewise; then x and y are pulled back so that it fits). With an output table
// the first count entries (0 or less, or above 256: 256) are written as RGB. Null for a null
// argument, a section without pixels, not 8-bit or without a side.
uint8_t* dibExtractRect(HBITMAP section, int* x, int* y, int* width, int* height, uint8_t* rgb, int count);
// Copies the source rectangle of an index buffer into the target rectangle of an 8-bit section by
// nearest neighbour (truncated), adding offset to each index and keeping it to 0..255; both
// rectangles are cut to their images. 0, or -1 for bad arguments, an empty rectangle or a section
// that is not 8-bit with pixels.
int dibDrawIndexRect(HBITMAP section, const uint8_t* pixels, int pixelsWidth, int pixelsHeight, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight, int targetX, int targetY,
                     int targetWidth, int targetHeight, int offset);
// A new section of bitmapWidth x bitmapHeight (each 1..9999) with the RGB table (256 entries; null:
// black) into whose target rectangle the source rectangle of the buffer is scaled by nearest
// neighbour (rounded); pixels outside the target are not written. A target without width or
// height gives the untouched section; a source without width or height gives null, as do a null
// buffer and a bad side.
HBITMAP dibScaleIndexRect(const uint8_t* pixels, const uint8_t* rgb, int pixelsWidth, int pixelsHeight,
                          int bitmapWidth, int bitmapHeight, int targetX, int targetY, int targetWidth,
                          int targetHeight, int sourceX, int sourceY, int sourceWidth, int sourceHeight);
