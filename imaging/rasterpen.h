// Line styles of the raster library beyond the one-pixel line (imaging/rasterline.h): lines of a
// thickness, lines drawn with a rectangular pen, single stamps and lines of the brush image, and
// lines whose pixels come from the fill tile, cycle through the brush's first row as colours or
// follow the line mask's first row as on/off bits. Each clips the centre line to the canvas clip
// first and paints only inside the clip.
//
// Depths: rasterThickLine, rasterPenLine, rasterStampBrush, rasterBrushLine and rasterPatternLine
// serve both; rasterTileLine and rasterMaskLine are 8-bit, rasterSequenceLine and rasterDashLine
// 24-bit, and each treats a canvas of the other depth as invalid. On 24-bit canvases the fill tile
// is the pattern block (24-bit pixels), the brush is an 8-bit stamp mask for the stamps and a row
// of 24-bit colours for rasterSequenceLine, and the line mask is the dash mask (8-bit bytes).
//
// Brush, fill tile and line mask are the canvas's ImageBlocks (not owned); a block of width or
// height 0, or of the wrong depth, counts as absent. Nothing here allocates.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// A line width pixels thick in the colour (a plain set): cross-sections of width pixels from
// centre - width / 2, across the minor axis of the line. A width of 1 or less draws the thin line.
// Last box: the clipped end points' box grown by width. 1 invalid canvas or clipped away; else 0.
// On 24-bit canvases the width > 1 is drawn by rasterThickLine24.
int32_t rasterThickLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width);
// The 24-bit square pen between clipped end points: columns or rows of width pixels from the centre
// minus width / 2, cut to the clip. A slanted line walks its major axis with an error that adds the
// minor count before each step, so the minor step comes before the cross-section (a 45-degree line
// is drawn one pixel further along its minor axis than its end points).
void rasterThickLine24(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width);
// The union of the penWidth x penHeight pen rectangles (top-left at (x - penWidth / 2,
// y - penHeight / 2)) along the walk of the clipped centre line, in the colour (a plain set), cut to
// the inclusive clip on either depth. A pen
// of 1 x 1 or smaller draws the thin line. Last box: the end points' box grown by half the pen
// plus one. 1 invalid canvas or clipped away; else 0.
int32_t rasterPenLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth,
                      int32_t penHeight);
// The pen core of either depth between clipped end points: the union of the pen rectangles along
// the walk (minor steps floor(k * minor / major)), cut to the inclusive clip.
void rasterPenLine24(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth,
                     int32_t penHeight);
// Paints the colour under the brush's non-zero bytes with its top-left at (x - width / 2,
// y - height / 2), inside the clip. 0 (also for an invalid canvas or no brush); -1 when the brush
// lies wholly outside the clip.
int32_t rasterStampBrush(RasterCanvas* canvas, int32_t x, int32_t y);
// Stamps the brush along the Bresenham walk of the clipped segment, one stamp per major step; the
// clipped end gets one only when clipping moved it (on 24-bit canvases never on a diagonal). 0.
int32_t rasterBrushLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Along the clipped segment (end included): the tile pixel for each position. 1 invalid canvas, no
// tile or clipped away; else 0. Last box: the clipped end points' box.
int32_t rasterTileLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// 8 bits: point i of the clipped segment takes the brush's first-row byte i mod brush width.
// 24 bits: point (x, y) takes the pattern block's pixel (x mod width, y mod height). 1 invalid, no
// block or clipped away; else 0. Last box as rasterTileLine.
int32_t rasterPatternLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// 24 bits: point i takes colour i mod width of the brush's first row (24-bit). Results as above.
int32_t rasterSequenceLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Point i takes the colour where the line mask's first-row byte i mod mask width is non-zero and is
// left elsewhere. 1 invalid, no mask or clipped away; else 0. Last box as rasterTileLine.
int32_t rasterMaskLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The same on a 24-bit canvas with the dash mask.
int32_t rasterDashLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
