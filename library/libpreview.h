// Library previews: the small picture the library manager shows of an entry, an 8-bit bitmap of
// a requested size with a fixed four-colour palette. A fill pattern is drawn as rows of needle
// marks, a motif or path as polylines with start and end squares, a glyph or an object record as
// its outlines. Rendering is portable: a DibCanvas (imaging/dibcanvas.h) lies over the
// thumbnail's own pixels; library/win32/libpreview_win32.h turns a thumbnail into a DIB section.
//
// Degenerate content draws safely: a box of zero extent on one axis takes the other axis' scale
// (both zero: scale 1, centred); a pattern with fewer than one row or a spacing or row pitch that
// is not finite draws the background only; coordinates are held inside the int range and every
// pixel and line is clipped to the bitmap.
//
// Thumbnails are one malloc'd block each (libThumbFree). No state.
#pragma once

#include "engine/records/block.h"
#include "engine/records/path.h"
#include "imaging/dibcanvas.h"
#include "library/libitem.h"

#include <cstddef>
#include <cstdint>

// Preview palette indices; 4-255 are black as well.
enum {
    PREVIEW_BLACK = 0,
    PREVIEW_WHITE = 1,
    PREVIEW_GREY = 2,
    PREVIEW_LIGHT_GREY = 3,
};

struct LibThumb {
    int16_t reserved;
    uint8_t* pixels; // top-down rows of `width` bytes, inside the same block
    int16_t width;   // a multiple of 4
    int16_t height;
    uint16_t bitsPerPixel; // 8
    uint8_t* palette;      // 256 RGB triples, inside the same block
};

// A point maps to (x * scale - offsetX, y * scaleY - offsetY).
struct PreviewTransform {
    float scale;
    float scaleY;
    int32_t offsetX;
    int32_t offsetY;
};

// A zeroed thumbnail of width (rounded up to a multiple of 4) x height with the preview palette;
// null for sizes below 1, a rounded width or height above 32767, or no memory.
LibThumb* libThumbNew(int width, int height);
void libThumbFree(LibThumb* thumb);

// Fits the box into 90% of the tighter dimension of width x height, centred; flipY mirrors y.
void previewFitTransform(PreviewTransform* transform, int width, int height, float minX, float minY,
                         float maxX, float maxY, int flipY);
// Draws the path, expanded into a polyline, in the canvas's current colour (a closed type also
// joins its last point to its first). 0; 1 for a path without points; 2 when it cannot be
// expanded.
int previewDrawPath(DibCanvas* canvas, const Path* path, const PreviewTransform* transform);

// A thumbnail of a block (left unchanged): the first pattern of kind 3001, the paths of kinds 3002 and 3003,
// the background (index 0) for anything else. `flags` is not used. Null when memory is short.
LibThumb* previewRenderBlock(LibBlock* block, int width, int height, int flags);
// A thumbnail of the glyph of the stored kind-2 item at `item` (`available` readable bytes) on the
// given background index; null for other kinds or a payload that does not read.
LibThumb* previewRenderGlyphItem(const void* item, size_t available, int width, int height, int background);
// A thumbnail of the object record of the stored kind-3 item; null as above.
LibThumb* previewRenderObjectItem(const void* item, size_t available, int width, int height, int flags);
// A thumbnail of the library entry (`available` readable bytes); null when it does not read as a
// block.
LibThumb* libEntryThumbnail(const uint8_t* entry, size_t available, int width, int height, int flags);
