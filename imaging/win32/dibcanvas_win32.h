// The DIB canvas's section (imaging/dibcanvas.h): making a canvas over a new top-down 8-bit DIB
// section, freeing it with its section, resizing it into a new section, and setting the colour
// table of a DIB section.
#pragma once

#include "imaging/dibcanvas.h"

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// A canvas of width x height over a new 8-bit top-down section whose table comes from the palette
// (or from hdc's system palette when it is null). Null when the record, the section or the
// RasterCanvas cannot be made; nothing is then left allocated.
DibCanvas* dibCanvasCreate(HDC hdc, int32_t width, int32_t height, HPALETTE palette);
// Frees the RasterCanvas, deletes the section and frees the record; null is ignored.
void dibCanvasFree(DibCanvas* canvas);
// Moves the canvas to a new section of width x height, keeping the top-left pixels both share
// (dibCanvasRebind). A null canvas is created. The canvas, or null with the canvas as it was.
DibCanvas* dibCanvasResize(DibCanvas* canvas, HDC hdc, int32_t width, int32_t height, HPALETTE palette);
// Sets table entries 0..count-1 of a DIB section from count RGB triples through a memory DC
// compatible with hdc; nothing when the DC cannot be made.
void dibSectionSetColors(HDC hdc, HBITMAP bitmap, int32_t count, const uint8_t* rgb);
