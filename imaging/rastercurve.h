// Curved shapes on a RasterCanvas (imaging/raster.h): ellipse and circle outlines and fills from a
// centre and radii, ellipses inscribed in a box, rounded rectangles and thick rectangle frames, the
// brush stamped along an ellipse, and reading or writing the pixels along a circle or an ellipse.
// Outline pixels are tested against the clip one by one; fills clip each row. Draw mode 0 sets,
// 1 exclusive-ors, other modes paint nothing (the result is the same). The ellipses, circles, the
// rounded-rectangle fill and the brush ellipse serve both depths; rasterThickFrameRect,
// rasterRoundRect and the transfers are 8-bit and rasterRectFrame and rasterRoundRectOutline their
// 24-bit twins, each treating a canvas of the other depth as invalid. Invalid canvases return at
// once (0, or the buffer for the transfers).
//
// The centre-and-radii shapes use the midpoint ellipse walk in 64-bit terms; radii above 32767 draw
// nothing. The fills paint each row once with its widest run. Nothing here allocates.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// Four filled bands inside the rectangle: top and bottom thicknessY rows high, left and right
// thicknessX columns wide. Last box: the ordered rectangle. 0.
int32_t rasterThickFrameRect(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t thicknessX, int32_t thicknessY);
int32_t rasterRectFrame(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        int32_t thicknessX, int32_t thicknessY);
// The rounded rectangle centred on (cx, cy) with half sizes and corner radii (absolute values):
// the outline or the fill. Last box (cx - halfWidth - 1, cy - halfHeight - 1, cx + halfWidth + 1,
// cy + halfHeight + 1). 0.
int32_t rasterRoundRect(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t halfWidth, int32_t halfHeight,
                        int32_t radiusX, int32_t radiusY);
int32_t rasterRoundRectOutline(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t halfWidth,
                               int32_t halfHeight, int32_t radiusX, int32_t radiusY);
int32_t rasterFillRoundRect(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t halfWidth,
                            int32_t halfHeight, int32_t radiusX, int32_t radiusY);
// The ellipse outline (radii as absolute values). Last box (cx - rx - 1, cy - ry - 1, cx + rx + 1,
// cy + ry + 1). 0.
int32_t rasterEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry);
// The filled ellipse, each row once with its widest run. The last box is kept on 8-bit canvases
// and set as for rasterEllipse on 24-bit ones. 0.
int32_t rasterFillEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry);
// The circle outline and fill; the middle row reaches r - 1 from the centre. The last box is kept.
int32_t rasterCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r);
int32_t rasterFillCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r);
// The ellipse inscribed in the box with corners in any order, symmetric for boxes of odd and even
// size; a box one pixel wide or high gives its top-left pixel (outline) or its top row (fill). Last
// box: the ordered box grown by one. 0.
int32_t rasterEllipseInBox(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t rasterFillEllipseInBox(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The brush (imaging/rasterpen.h) stamped at every point of the ellipse outline. 0.
int32_t rasterBrushEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry);
// Move one byte per outline point inside the clip between the canvas and the buffer, in the order
// of rasterCircle / rasterEllipse (points outside use no byte). Return the pointer past the last
// byte moved.
uint8_t* rasterReadCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r, uint8_t* buffer);
const uint8_t* rasterWriteCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r,
                                 const uint8_t* buffer);
uint8_t* rasterReadEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                           uint8_t* buffer);
const uint8_t* rasterWriteEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                                  const uint8_t* buffer);
