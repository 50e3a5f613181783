// BMP files and packed DIBs in global memory, and pixel rows drawn into windows: the Win32 side of
// imaging/bmp.h. Packed DIBs (a header, its colour table and the rows in one global block, as the
// clipboard's DIB format holds them) are read from and written to BMP files, with the file
// dialogs when no path is given; rows as the program keeps them (top-down, RGB palettes) become
// device bitmaps and are drawn plainly, stretched, tiled or greyed, a palette being realised
// first on palette displays.
//
// Module state (one UI thread): one memory device context per drawing routine, made on first use
// and kept; the palette of the last realisation, the palette it replaced and whether one is
// active. Handles given to these calls are checked against their block's size before any part of
// them is read.
#pragma once

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// ---- Packed DIBs and BMP files ----

// A BMP file as a new movable global block holding its packed DIB (40-byte header, table, rows),
// with width and height; null when the file cannot be read or is not a usable BMP.
HGLOBAL bmpLoadDib(const char* path, int32_t* width, int32_t* height);
// bmpLoadDib's result as a record; free the block with dibFree and the record with free.
struct BmpDibRecord {
    int16_t kind; // 10
    HGLOBAL handle;
    int16_t width;
    int16_t height;
    int16_t bits;
};
// Null when the file cannot be loaded or a side passes 32767.
BmpDibRecord* bmpLoadDibRecord(const char* path, int32_t* width, int32_t* height);

// Writes the packed DIB as a BMP file. Without a path (null or empty) a save dialog asks for one
// (".bmp" added when the name has none). 0; -1 cancelled; -2 the file cannot be created; -3 the
// handle cannot be locked or the DIB is not usable; -4 writing failed.
int32_t dibSaveBmp(HGLOBAL dib, const char* path);
// Reads a BMP file (an open dialog asks for it without a path) into a new fixed global block
// holding its packed DIB; null on failure or cancel.
HGLOBAL dibLoadBmp(const char* path);
// Frees a non-null handle.
void dibFree(HGLOBAL dib);
// Bit count, width, height and colour count (imaging/dib.h, dibColorCount) of a packed DIB; 0
// for a handle that is null, cannot be locked or holds no usable header.
int32_t dibGetBitCount(HGLOBAL dib);
int32_t dibGetWidth(HGLOBAL dib);
int32_t dibGetHeight(HGLOBAL dib);
int32_t dibGetColorCount(HGLOBAL dib);
// A logical palette of the DIB's colour table; a DIB without a table gets the built-in 256-entry
// palette (the twenty static colours at 0-9 and 246-255, the rest marked not to collapse). Null
// on failure.
HPALETTE dibHandleCreatePalette(HGLOBAL dib);
// Draws the DIB's rectangle at (sx, sy) onto (x, y, width, height) through the Video for
// Windows DIB drawing interface. 1 drawn, 0 not.
int32_t dibDrawVfw(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HGLOBAL dib, int32_t sx,
                   int32_t sy);

// ---- Rows to device bitmaps and display ----

// A device bitmap of rows (sourceRowBytes apart; height negative for top row first) at bits per
// pixel with 2^bits palette entries (RGB triples) up to 8 bits. Null on failure.
HBITMAP dibFromRows(HDC hdc, int32_t width, int32_t sourceRowBytes, int32_t height, int32_t bits,
                    const uint8_t* rows, const uint8_t* palette);
// Draws the part (sx, sy, drawWidth, drawHeight) of top-down unpadded rows at (x, y) of hdc, or of
// the window's own DC when hdc is null.
void dibBlit(HWND window, HDC hdc, int32_t x, int32_t y, const uint8_t* rows, int32_t width, int32_t height,
             int32_t sx, int32_t sy, int32_t drawWidth, int32_t drawHeight, int32_t bits,
             const uint8_t* palette);
// The same onto a target rectangle, stretched in COLORONCOLOR mode when the sizes differ.
void dibBlitScaled(HWND window, HDC hdc, int32_t x, int32_t y, int32_t targetWidth, int32_t targetHeight,
                   const uint8_t* rows, int32_t width, int32_t height, int32_t sx, int32_t sy,
                   int32_t sourceWidth, int32_t sourceHeight, int32_t bits, const uint8_t* palette);
// Repeats the tile (sx, sy, tileWidth, tileHeight) over the area: tiles i = 0..areaHeight /
// tileHeight and j = 0..areaWidth / tileWidth at (x + tileWidth j, y + tileHeight i); the last
// ones are clipped by the device. Nothing for a tile side below 1.
void dibTileBlit(HWND window, HDC hdc, int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                 const uint8_t* rows, int32_t width, int32_t height, int32_t sx, int32_t sy,
                 int32_t tileWidth, int32_t tileHeight, int32_t bits, const uint8_t* palette);
// As dibBlit with every palette entry that is not grey drawn as its grey (77 red + 151 green +
// 28 blue) / 256.
void dibGreyBlit(HWND window, HDC hdc, int32_t x, int32_t y, const uint8_t* rows, int32_t width,
                 int32_t height, int32_t sx, int32_t sy, int32_t drawWidth, int32_t drawHeight, int32_t bits,
                 const uint8_t* palette);

// ---- Palette realisation ----

// 1 when the screen is a palette device.
int32_t palIsPaletteDevice();
// SIZEPALETTE, or NUMCOLORS when that is 0.
int32_t palDeviceSize(HDC hdc);
// Restores any active realisation, traces the device's reserved colours and, on a palette
// device, selects and realises a palette of first + count entries (the first ones black, then
// the triples, marked not to collapse). 0.
int32_t palRealize(HDC hdc, int32_t first, int32_t count, const uint8_t* rgb);
// Ends an active realisation: the replaced palette back, the module palette deleted. 0.
int32_t palRestore(HDC hdc);
// The system palette's entries first .. first + count - 1 into RGB triples (count x 3 bytes
// cleared first); the number of entries given.
int32_t palGetSystemEntries(HDC hdc, int32_t first, int32_t count, uint8_t* rgb);
