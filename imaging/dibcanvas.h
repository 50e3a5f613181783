// The DIB canvas: the 8-bit drawing surface of the views, the HTML report's pictures, the library
// windows and the foreign-file import. A DibCanvas lies over the pixel bits of a top-down 8-bit
// DIB section (so the picture can be selected into a device context and blitted or saved at
// once), with a RasterCanvas (imaging/raster.h) over the same bits through which every pixel is
// drawn, and a dirty rectangle: the area its line and rectangle operations touched since the
// caller last reset it, so that only that area need be copied back or repainted.
//
// This header is the portable side: the record, its drawing operations, the dirty-rectangle
// rules (the platform's RECT union, intersection and subtraction, redone exactly here so that the
// drawing runs and is tested without a window system) and the module-wide dash-dot line pattern.
// Making and deleting the DIB section lives in imaging/win32/dibcanvas_win32.h (dibCanvasCreate,
// dibCanvasFree, dibCanvasResize), which builds on dibCanvasAttach, dibCanvasDetach and
// dibCanvasRebind below.
//
// Geometry: rows are the width rounded up to 4 bytes (the row length); the RasterCanvas is as wide
// as the row length, so its own clip admits the row-end columns. `bounds` is (0, 0, width - 1,
// height - 1): an inclusive clip for the line operations, and, with the platform's exclusive
// meaning, the rectangle the dirty rectangle is cut to (so the last column and row never enter
// it). The single-pixel and filled-rectangle operations clip only to the RasterCanvas.
//
// Ownership: the record owns its RasterCanvas (which borrows the bits) and the section handle;
// the caller owns the record. One thread: the line pattern is module-wide.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// A rectangle with the platform's RECT layout and rules: right and bottom are exclusive and a
// rectangle is empty when right <= left or bottom <= top.
struct DibRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// 1 when the rectangle is empty.
int32_t dibRectIsEmpty(const DibRect* rect);
// out = the smallest rectangle holding both (an empty one counts for nothing); all zero and 0 when
// both are empty, else 1.
int32_t dibRectUnion(DibRect* out, const DibRect* a, const DibRect* b);
// out = the overlap; all zero and 0 when there is none, else 1.
int32_t dibRectIntersect(DibRect* out, const DibRect* a, const DibRect* b);
// out = a without b where the rest is a rectangle: a shrinks only when b covers a whole side of it
// (all of a: empty, 0). An empty a gives an empty out and 0; otherwise 1.
int32_t dibRectSubtract(DibRect* out, const DibRect* a, const DibRect* b);

struct DibCanvas {
    RasterCanvas* canvas; // over bits, flag 0x80 set; owned
    void* bitmap;         // the DIB section's handle (HBITMAP); owned, deleted by the Win32 side
    uint8_t* bits;        // row 0 is the top row; rows of dibCanvasRowLength(width) bytes
    int32_t width;        // as requested (not rounded)
    int32_t height;
    DibRect dirty;  // grown by drawing, cut to bounds; empty (all zero) when made
    DibRect bounds; // (0, 0, width - 1, height - 1)
};

// Bytes per row of a canvas of that width: the width rounded up to a multiple of 4.
int32_t dibCanvasRowLength(int32_t width);

// A new record over the bits of an 8-bit top-down picture of width x height (rows of
// dibCanvasRowLength(width) bytes; the caller keeps them alive): its RasterCanvas (origin 0, 0,
// as wide as the row length, borrowing the bits, flag 0x80), bounds and an empty dirty rectangle;
// bitmap null. Null when a size is below 1, the row length or height pass 65535, or memory runs
// out.
DibCanvas* dibCanvasAttach(uint8_t* bits, int32_t width, int32_t height);
// Frees the RasterCanvas and the record and returns the section handle for the caller to delete.
// Null for a null canvas.
void* dibCanvasDetach(DibCanvas* canvas);
// Puts new bits of width x height under the canvas (a resize): a new RasterCanvas over them (flag
// 0x80), the top-left min(old, new) block of pixels copied across, bounds and size updated, the
// dirty rectangle's right and bottom lowered to the new width and height where they pass them.
// Returns the previous bits (which the caller releases with the previous section), or null when
// the sizes are unusable or memory runs out (the canvas unchanged).
uint8_t* dibCanvasRebind(DibCanvas* canvas, uint8_t* bits, int32_t width, int32_t height);

// With no rectangle every byte of the bits (row-end bytes included) becomes value; otherwise the
// rectangle (corners inclusive, either order) is filled with value, the current colour restored
// afterwards. The dirty rectangle does not change. 0.
int32_t dibCanvasClear(DibCanvas* canvas, const DibRect* rect, int32_t value);
// Set and get the current colour; the setter returns the previous one.
int32_t dibCanvasSetColor(DibCanvas* canvas, int32_t color);
int32_t dibCanvasGetColor(DibCanvas* canvas);
// One pixel, clipped to the RasterCanvas only; dirty unchanged. 0.
int32_t dibCanvasSetPixel(DibCanvas* canvas, int32_t x, int32_t y, int32_t color);
// The pixel, or -1 outside 0 <= x < width, 0 <= y < height.
int32_t dibCanvasGetPixel(DibCanvas* canvas, int32_t x, int32_t y);

// A line clipped to bounds in the current colour; dirty grows by (min x - 1, min y - 1, max x + 2,
// max y + 2) of the end points as given, then is cut to bounds. 0.
int32_t dibCanvasLine(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A dash-dot line (the module pattern) clipped to bounds; dirty grows by (min x, min y, max x + 1,
// max y + 1). 0.
int32_t dibCanvasPatternLine(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The rectangle's outline as four clipped lines (top, right, bottom, left); dirty as the pattern
// line. 0.
int32_t dibCanvasFrame(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// dibCanvasFrame of the square (x - r, y - r)-(x + r, y + r).
int32_t dibCanvasMarker(DibCanvas* canvas, int32_t x, int32_t y, int32_t r);
// A filled rectangle (corners inclusive, either order; the RasterCanvas clip only) in the current
// colour; dirty grows by (min x - 4, min y - 4, max x + 4, max y + 4). 0.
int32_t dibCanvasFillRect(DibCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// dibCanvasLine from each of count (x, y) pairs to the next and, when closed, from the last to
// the first. Nothing for null points or count <= 0. 0.
int32_t dibCanvasPolyline(DibCanvas* canvas, int32_t closed, int32_t count, const int32_t* points);

// Copies the rectangle (corners inclusive; the whole canvas when null) from source to the same
// place, then takes it out of dirty by the subtraction rule. An empty rectangle does nothing. 0.
int32_t dibCanvasRestore(DibCanvas* canvas, DibCanvas* source, const DibRect* rect);
// Copies w x h pixels of source at (sx, sy) to (x, y). The copied area takes the source's state
// there: it leaves dirty by the subtraction rule, and the part of the source's dirty rectangle
// inside it, moved to (x, y), joins dirty (cut to bounds). 0.
int32_t dibCanvasCopyFrom(DibCanvas* canvas, int32_t x, int32_t y, DibCanvas* source, int32_t sx, int32_t sy,
                          int32_t w, int32_t h);
// Copies rows rows of bytes bytes from (sx, sy + i) of source to (dx, dy + i) of destination
// (byte columns; rows of each canvas's row length), through a buffer so that the areas may
// overlap. The area is cut to both canvases. 0; 1 when the buffer cannot be had.
int32_t dibCanvasCopyRows(DibCanvas* destination, int32_t dx, int32_t dy, DibCanvas* source, int32_t sx,
                          int32_t sy, int32_t bytes, int32_t rows);

// The segment clipped to the inclusive rectangle: nothing when nothing is left, one pixel in the
// current colour when both clipped ends meet, else a thin line.
void dibClipLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                 const RasterRect* clip);
// The same as a dash-dot line: along the clipped segment, a dash (drawn), a dot distance (then one
// pixel), a gap (nothing), again and again, and a line from the last point reached to the end. A
// pattern whose three lengths do not add up to more than 0 draws a solid line.
void dibClipPatternLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        const RasterRect* clip);
// Set and read the module-wide pattern (dash 20, dot distance 5, gap 5 at start). 0.
int32_t dibSetLinePattern(int32_t dash, int32_t dotDistance, int32_t gap);
int32_t dibGetLinePattern(int32_t* dash, int32_t* dotDistance, int32_t* gap);
