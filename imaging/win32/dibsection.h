// The small Win32 layer under the raster side: DIB sections with a colour table, logical palettes
// (with the built-in 256-colour default palette), and drawing bitmaps, BMP file images and packed
// DIBs into a device context, plainly or washed out for disabled pictures.
//
// Sections are made through one module-wide header scratch (a 40-byte header and 256 colour
// entries, 1,064 bytes), allocated on first use and kept until dibFreeScratch; two section
// creations must not overlap (one UI thread). BMP file images and packed DIBs come with their
// size: a header, table or rows that would lie past it is refused, never read. The portable
// layouts and colour-table rules are imaging/dib.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// Results of the section makers.
enum : int32_t {
    kDibSectionOk = 0,
    kDibSectionNoScratch = 1,
    kDibSectionFailed = 3, // CreateDIBSection failed, gave no bits, or the size cannot be
};

// A DIB section of width x height (a negative height makes it top-down) at bitsPerPixel: header
// with 1 plane, no compression, image size ((width x bits + 31) / 32) x 4 x |height| (refused past
// INT32_MAX), colours used 2^bits up to 8 bits (else 0). Its table (up to 8 bits) comes from the
// palette's first 2^bits entries or, without a palette, from hdc's system palette; entries not
// filled stay black.
int32_t dibCreateSection(HDC hdc, int32_t width, int32_t height, int32_t bitsPerPixel, HPALETTE palette,
                         HBITMAP* bitmap, void** bits);
// The same with the table from 2^bits RGB triples (red first; null: black).
int32_t dibCreateSectionRgb(HDC hdc, int32_t width, int32_t height, int32_t bitsPerPixel, const uint8_t* rgb,
                            HBITMAP* bitmap, void** bits);
// Frees the header scratch. 0.
int32_t dibFreeScratch();
// DeleteObject. 0.
int32_t dibDeleteBitmap(HBITMAP bitmap);
int32_t dibDeletePalette(HPALETTE palette);

// A palette of count entries from RGB triples; with count 0 or no triples the default palette.
// hdc is not used. Null on failure.
HPALETTE dibCreatePalette(HDC hdc, int32_t count, const uint8_t* rgb);
// A palette (version 0x300) of count (1..256) entries as given, flags included; null on failure.
HPALETTE dibPaletteFromEntries(const PALETTEENTRY* entries, int32_t count);
// A global block (GlobalAlloc flags) holding a copy of size bytes; null when memory runs out.
HGLOBAL dibGlobalCopy(const void* data, size_t size, UINT flags);
// A file decoded by read (which gives a malloc'd packed DIB and its size, or null) into a global
// block; null when the file cannot be opened or read.
typedef uint8_t* (*DibFileReader)(FILE* stream, size_t* size);
HGLOBAL dibGlobalFromFile(const char* path, DibFileReader read, UINT flags);
// The 256 default entries (imaging/dib.h, dibDefaultPaletteRgb).
HPALETTE dibDefaultPalette();
// count entries (at most 256) of a palette from start into RGB triples. The number read.
int32_t dibPaletteToRgb(HPALETTE palette, int32_t start, int32_t count, uint8_t* rgb);
// A palette of the header's colour-table entries; null without a 40-byte header or a table.
HPALETTE dibPaletteFromInfo(const BITMAPINFOHEADER* info);

// Results of the drawing calls.
enum : int32_t {
    kDibDrawOk = 0,
    kDibDrawNotBmp = 1,     // (BMP file images) not "BM", or too short to tell
    kDibDrawHeader = 2,     // the info header is not 40 bytes
    kDibDrawNoBitmap = 3,   // the device bitmap cannot be made, or a part passes the block's end
    kDibDrawNoMemoryDc = 1, // (dibDrawBitmap)
    kDibDrawBlitFailed = 2, // (dibDrawBitmap)
};
// Draws the source rectangle of the bitmap onto the destination rectangle (right and bottom
// exclusive) through a memory DC: BitBlt when both have one size, else StretchBlt in
// COLORONCOLOR mode. With a palette, it is selected (not forced to the background) and realised
// first. Every selection is restored.
int32_t dibDrawBitmap(HDC hdc, const RECT* destination, HBITMAP bitmap, HPALETTE palette, const RECT* source);
// Draws a whole BMP file image of size bytes: its rows at the file header's pixel offset, its
// palette from its table; the device bitmap and the palette are deleted afterwards.
int32_t dibDrawBmpFile(HDC hdc, const RECT* destination, const uint8_t* image, size_t size,
                       const RECT* source);
// The same washed out: the table goes through dibFadeColorTable and no palette is used. When the
// temporary header cannot be allocated nothing is drawn and the result is 0.
int32_t dibDrawBmpFileFaded(HDC hdc, const RECT* destination, const uint8_t* image, size_t size,
                            const RECT* source);
// Draws a packed DIB of size bytes (header, table, rows). 0, 2 or 3.
int32_t dibDrawPackedDib(HDC hdc, const RECT* destination, const void* dib, size_t size, const RECT* source);
