// The design-level realistic rendering window record: a window with its palette, three DIB
// canvases (the first receives the rendering), the mapping from design units to its pixels, the
// design, and a further bitmap whose colour table follows the palette.
#pragma once

#include "imaging/canvasmap.h"
#include "imaging/dibcanvas.h"

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

struct DesignRecord;

struct RealViewWindow {
    HWND window;
    HPALETTE palette; // owned
    int32_t colorCount;
    uint8_t rgb[768]; // the palette's entries as RGB triples
    int32_t current;  // the entry being edited
    int32_t height;
    int32_t width;
    DibCanvas* canvases[3];
    CanvasMapping mapping;
    DesignRecord* design;
    HBITMAP* extraBitmap; // may be null
};

// Renders the window's design into its first canvas (realViewRender with the window's mapping,
// its palette buffer as the buffer and its first 32 entries as the thread colours), applies the
// resulting palette to the window's bitmaps and palette, then gives the buffer its previous
// content back. The result of realViewRender.
int32_t realViewRenderDesign(RealViewWindow* window, int32_t keepColors);
// Sets the colour tables of the window's canvases and further bitmap from its buffer and
// recreates its palette. 0; 1 when the new palette cannot be made (the old one is kept).
int32_t realViewApplyPalette(RealViewWindow* window);
