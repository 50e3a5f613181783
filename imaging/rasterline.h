// Basic drawing on a RasterCanvas (imaging/raster.h): the integer segment clipper, one-pixel lines
// (Bresenham), the pen pair rasterMoveTo / rasterLineTo, horizontal and vertical spans, rectangle
// outlines and filled rectangles, a line walker with a callback, and reading or writing the pixels
// along a line or a rectangle outline. Everything is in integer pixel coordinates. The lines, the
// rectangle fill and outline, rasterSpanH and rasterLineTo serve both depths (the low byte of the
// colour on 8-bit canvases, the three bytes of it on 24-bit ones); the other operations are one
// depth's and treat a canvas of the other depth as invalid: rasterHSpan, rasterVSpan, their
// protected forms, rasterFrameRect and the transfers are 8-bit, rasterSpanV is 24-bit.
//
// Spans of 8-bit canvases honour the protect table: every operation of the library that fills with spans uses
// the protected variant when options bit 2 is set and a protect table is present. No state outside the
// canvas; nothing here allocates.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// Clips the segment (x0, y0)-(x1, y1) to the inclusive rectangle in place. 0 when a part is left
// (the end points replaced by the clipped ones); -1 when nothing is left, or when a slanted segment
// was clipped to a horizontal or vertical piece or a single point (the end points may then be
// partly rewritten). *endMoved (may be null) is 1 when the end point was moved onto the rectangle.
int32_t rasterClipLine(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t* x0, int32_t* y0,
                       int32_t* x1, int32_t* y1, int32_t* endMoved);

// The clipped segment with both clipped end points, in the colour and draw mode (other modes draw
// nothing but still succeed); the last box becomes the box of the clipped end points. 0 drawn; 1
// for an invalid canvas or when nothing is left.
int32_t rasterLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The 24-bit line core on a pixel block, end points already inside it: horizontal and vertical
// lines are runs that leave out the second end point when endIncluded is 0; slanted lines are the
// Bresenham walk with both end points. Draw mode 0 sets, 1 exclusive-ors, others draw nothing.
void rasterLine24(uint8_t* pixels, uint32_t rowLength, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  int32_t color, int32_t drawMode, int32_t endIncluded);
// Sets the pen position. 0.
int32_t rasterMoveTo(RasterCanvas* canvas, int32_t x, int32_t y);
// Draws from the pen to (x, y) and moves the pen there (before clipping). The end point is drawn
// only when clipping moved it, so a chain paints each inner joint once (on 24-bit canvases only
// horizontal and vertical pieces leave it out). The last box is kept. 0.
int32_t rasterLineTo(RasterCanvas* canvas, int32_t x, int32_t y);

// length pixels from (x, y) to the right, clipped. 0 drawn; 1 invalid canvas or outside the clip;
// 2 nothing left after clipping.
int32_t rasterHSpan(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length);
// As rasterHSpan; in set mode a pixel whose value the protect table marks keeps it (exclusive-or
// ignores the table; without a table the span is plain).
int32_t rasterHSpanProtected(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length);
// length pixels from (x, y) downwards. 0 drawn; 1 invalid, outside or nothing left.
int32_t rasterVSpan(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length);
int32_t rasterVSpanProtected(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length);
// Either depth: rasterHSpan on an 8-bit canvas, the same clipping and results on a 24-bit one.
int32_t rasterSpanH(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length);
// length pixels of a 24-bit canvas from (x, y) downwards. 0 drawn; 1 otherwise.
int32_t rasterSpanV(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length);

// The outline of the rectangle with corners in any order: vertical sides, then horizontal sides,
// so in exclusive-or mode the corners end unchanged. Last box = the ordered rectangle. 0.
int32_t rasterFrameRect(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Either depth: the same four sides (24-bit canvases through rasterSpanV and rasterSpanH).
int32_t rasterRectOutline(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The filled rectangle with corners in any order, row by row (only the rows inside the clip).
// Last box = the ordered rectangle. 0.
int32_t rasterFillRect(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Visits the points of the segment from the start, the end excluded (a single point visits
// nothing). visit returns 0 to go on. 0, or -1 when visit stopped the walk.
typedef int32_t (*RasterVisit)(int32_t x, int32_t y, void* userData);
int32_t rasterWalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RasterVisit visit, void* userData);

// Copy the pixels along the clipped segment (end point included) into the buffer / from it onto
// the canvas: vertical from the start toward the end, horizontal left to right, slanted along the
// Bresenham walk. Return the buffer pointer past the last byte moved; the buffer unchanged for an
// invalid canvas or when nothing is left.
uint8_t* rasterReadLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        uint8_t* buffer);
const uint8_t* rasterWriteLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               const uint8_t* buffer);
// The same along the four sides of the rectangle (top, right, bottom, left, each side without its
// last corner), so every outline pixel of a rectangle at least 2 x 2 moves once.
uint8_t* rasterReadFrame(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         uint8_t* buffer);
const uint8_t* rasterWriteFrame(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                const uint8_t* buffer);
