// Copies between RasterCanvases (imaging/raster.h) that change the geometry: stretching to any size
// through nearest-pixel tables, integer zooms in sixteenths or 256ths (pixel replication to
// enlarge, sampling to reduce), copies whose source rows come from a table, tiling a destination
// with a source rectangle (also zoomed), and rotation about a point in 16.16 fixed point. They
// write plain copies except where a 1:1 transfer uses the destination's transfer type
// (imaging/rasterblit.h).
//
// Each entry serves one depth and treats a canvas of the other depth as invalid; the 8-bit ones
// (rasterStretchBlit, rasterBlitRowsIndexed, rasterZoomBlit16, rasterZoomBlit256, rasterZoomBlitXY,
// rasterTileBlit, rasterTileZoomBlit, rasterRotateBlit) and their 24-bit twins (rasterStretch,
// rasterCopyRows, rasterZoom16, rasterZoom256, rasterZoomXY16, rasterTileRect, rasterTileZoom16,
// rasterRotate) share one core by pixel size, each twin keeping the results and last boxes given
// here. rasterStretch24 is the stretch on plain 24-bit pixel blocks.
//
// Every operation reads only source pixels inside the source canvas and writes only inside the
// destination: the zooms and tiles inside the destination clip, the stretch and the row-table copy
// inside the destination canvas. Whatever falls outside is dropped; nothing else moves.
//
// The column and row tables are module-wide, grow as needed and are never released; the library is
// used from one thread.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// Destination pixel (dx + j, dy + i) takes source pixel (sx + rasterMulDiv(j, sw, dw),
// sy + rasterMulDiv(i, sh, dh)). Last box (dx - 1, dy - 1, dx + dw, dy + dh). 0 (also when
// nothing is visible, a size is <= 0, a canvas is invalid or the tables cannot grow).
int32_t rasterStretchBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                          RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh);
// The same on 24-bit canvases (last box set whenever both canvases are valid). 0.
int32_t rasterStretch(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh);
// The stretch between 24-bit blocks (width, row length in bytes, height each), cut to both blocks.
// 0 done or a size <= 0; 1 the tables cannot grow; 2 nothing left after cutting.
int32_t rasterStretch24(uint8_t* destination, int32_t destinationWidth, uint32_t destinationRow,
                        int32_t destinationHeight, int32_t x, int32_t y, int32_t w, int32_t h,
                        const uint8_t* source, int32_t sourceWidth, uint32_t sourceRow, int32_t sourceHeight,
                        int32_t sx, int32_t sy, int32_t sw, int32_t sh);
// Destination row dy + i takes columns sx .. sx + width - 1 of source row
// rowNumbers[firstIndex + i]; rows whose number lies outside the source are skipped. Last box
// (dx - 1, dy - 1, dx + width, dy + height). 0.
int32_t rasterBlitRowsIndexed(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source,
                              int32_t sx, int32_t firstIndex, int32_t width, int32_t height,
                              const int32_t* rowNumbers, int32_t rowNumberCount);
int32_t rasterCopyRows(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                       int32_t firstIndex, int32_t width, int32_t height, const int32_t* rowTable,
                       int32_t tableLength);
// Zoom in sixteenths (16 = 1:1). Above 16: each source pixel becomes a (zoom / 16)-pixel square
// (the fraction dropped; any factor), filling dw x dh from (sx, sy); with bottomUpOrder the
// replication is aligned at the bottom (from source row sy + sh - 1). 16: a 1:1 transfer of
// min(dw, sw) x min(dh, sh) by the destination's transfer type. Below 16: step s = 16 / zoom,
// destination pixel (j, i) takes source pixel (sx + s / 2 + j s, sy + s / 2 + i s). 1 when a size
// is <= 0; 0 otherwise (also for an invalid canvas or zoom <= 0, nothing drawn).
int32_t rasterZoomBlit16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                         int32_t bottomUpOrder);
// The same with the zoom in 256ths.
int32_t rasterZoomBlit256(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                          RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                          int32_t bottomUpOrder);
int32_t rasterZoom16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                     int32_t bottomUpOrder);
int32_t rasterZoom256(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                      int32_t bottomUpOrder);
// Separate zooms in sixteenths: both 16 a 1:1 transfer; either above 16 factors zoomX / 16 and
// zoomY / 16 (each at least 1); otherwise steps 16 / zoomX and 16 / zoomY from (sx, sy) without
// the half step. Results as rasterZoomBlit16 (a zoom <= 0 draws nothing).
int32_t rasterZoomBlitXY(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoomX,
                         int32_t zoomY, int32_t bottomUpOrder);
int32_t rasterZoomXY16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                       RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoomX,
                       int32_t zoomY, int32_t bottomUpOrder);
// Writes each of the first destinationLength / factor source bytes factor times, then the remaining
// destinationLength mod factor bytes from the next source byte. A factor of 1 or less copies the
// row. Returns destination.
uint8_t* rasterExpandRow(uint8_t* destination, const uint8_t* source, int32_t destinationLength,
                         int32_t factor);

// Covers (dx, dy, dw, dh) cut to the destination clip with copies of the source rectangle (sx, sy,
// sw, sh) cut to the source: the top-left visible pixel takes the source pixel at the phase
// (reduced into the rectangle), and the source position advances with the destination, wrapping at
// the rectangle's edges; by the destination's transfer type. 0; -1 nothing visible; 0 for an invalid
// canvas.
int32_t rasterTileBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                       RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh);
int32_t rasterTileRect(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                       RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh);
// The same with zooms as rasterZoomBlitXY (one source pixel per factor destination pixels when
// enlarging, step source pixels per destination pixel when reducing), plain copies when zoomed. The
// replication starts at the top-left visible pixel; bottomUpOrder does not change tiling. 0 when a
// zoom is <= 0.
int32_t rasterTileZoomBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                           int32_t sw, int32_t sh, int32_t zoomX, int32_t zoomY, int32_t bottomUpOrder);
// The 24-bit twin tiles with the tile's columns sx .. sx + sw - 2 and rows sy .. sy + sh - 2 (its
// last column and row are not used), except that a tile one pixel wide or high keeps that pixel.
// -1 also for an empty tile.
int32_t rasterTileZoom16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                         int32_t sw, int32_t sh, int32_t zoomX, int32_t zoomY, int32_t bottomUpOrder);

// 16.16 products: (m0 x) >> 16 + (m1 y) >> 16 + m2 for 16.16 x and y, and m2 + m0 x + m1 y for
// integer x and y; every product in 64 bits.
int64_t fixAffine(int32_t m0, int32_t m1, int32_t m2, int64_t x, int64_t y);
int64_t fixAffineInt(int32_t m0, int32_t m1, int32_t m2, int64_t x, int64_t y);

// Rotates the source rectangle by angle (1/65536 degree) about (cx, cy) so that (cx, cy) lands on
// (dx, dy): every destination pixel inside the clip covered by the rotated rectangle takes the
// source pixel its centre maps back to (clamped to the source). Last box: the rotated rectangle's
// box grown by one, cut to the clip. 0; 1 when the rotated rectangle spans fewer than two pixel
// rows, a source coordinate or the centre lies outside -32768..32767 (the 16.16 range), or no
// memory; 0 for an invalid canvas.
int32_t rasterRotateBlit(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                         int32_t sy, int32_t sw, int32_t sh, int32_t cx, int32_t cy, int32_t angle);
int32_t rasterRotate(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh, int32_t cx, int32_t cy, int32_t angle);
