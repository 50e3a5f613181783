// Windows metafiles as pictures: any of the three metafile forms (enhanced, placeable Windows,
// plain Windows), from a file or from memory, becomes one enhanced metafile; enhanced metafiles
// are measured, saved as placeable Windows metafiles, given a palette and drawn through an
// off-screen bitmap. The data are checked (imaging/metafile.h) before the platform sees them:
// data shorter than their headers say are refused.
//
// Every enhanced metafile returned belongs to the caller, who deletes it with emfFree.
#pragma once

#include <cstddef>
#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct EmfCacheLoader;

// The metafile of the data by their form: enhanced by the signature at byte 40, placeable by the
// magic number in the first four bytes (wmfPlaceableToEmf), else a plain Windows metafile. Null
// for no data, data shorter than their header announces, or when the platform refuses them.
HENHMETAFILE emfFromBytes(const uint8_t* bytes, size_t size);
// The whole file, mapped read-only, through emfFromBytes. Null when it cannot be mapped.
HENHMETAFILE emfLoadFile(const char* path);
// A placeable metafile of size bytes, with its box turned into a picture description in
// hundredths of a millimetre (MM_ANISOTROPIC) for the screen. Null when the data are too short.
HENHMETAFILE wmfPlaceableToEmf(const uint8_t* bytes, size_t size);
// Writes the metafile as a placeable Windows metafile (1000 units per inch, the box from its
// bounds at the screen's resolution), replacing the file. 1 written; 0 for an empty path, a
// metafile without a header or without Windows metafile bits, or a failed write (the file is then
// deleted).
int32_t emfSaveAsPlaceableWmf(HENHMETAFILE metafile, const char* path);
// The frame's width / height in pixels of the reference device; 0 for null or an unreadable header.
int32_t emfWidthPixels(HENHMETAFILE metafile);
int32_t emfHeightPixels(HENHMETAFILE metafile);
// Deletes it; 0.
int32_t emfFree(HENHMETAFILE metafile);
// A logical palette of the metafile's palette entries; null when it has none.
HPALETTE emfCreatePalette(HENHMETAFILE metafile);
// Draws the metafile into the window through an off-screen bitmap of the clip's size (the
// rectangle's without a clip): the bitmap is filled with the brush, the metafile played into the
// rectangle shifted by the clip's top-left corner, and the bitmap copied to the window at the
// clip's (or the rectangle's) top-left corner. 0.
int32_t emfDrawBuffered(HWND window, HENHMETAFILE metafile, const RECT* rect, const RECT* clip, HBRUSH brush);

// ---- Named metafiles of a script ----
// The metafile of a name comes through the cache of named metafiles (imaging/metafile.h); the
// loader gives a script's metafile of that name and deletes one that leaves the cache.

// Draws the named metafile into the area (0, 0)-(right, bottom) less the margin on every side:
// centred across at the area's height when it is narrower than the area there, else along the
// area's bottom at the area's width (emfFitRect). Nothing is drawn when the metafile cannot be had
// or has no width or height. 0.
int32_t emfDrawFitted(const void* script, HDC dc, int32_t right, int32_t bottom, const char* name,
                      int32_t margin, const EmfCacheLoader* loader);
// Draws the named metafile fitted into the window's client area on dc, over what is there. 0.
int32_t emfDrawInWindow(HWND window, HDC dc, int32_t margin, const void* script, const char* name,
                        const EmfCacheLoader* loader);
// Fills the window's client area with the light grey stock brush and draws the named metafile
// fitted into it. 0.
int32_t emfPaintWindowNamed(HWND window, int32_t margin, const void* script, const char* name,
                            const EmfCacheLoader* loader);
