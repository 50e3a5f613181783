// Rectangle transfers between RasterCanvases (imaging/raster.h), within one canvas and between a
// canvas and a plain buffer: the clipped blit (copy, transparent or exclusive-or by the
// destination's transfer type), blits through a mask canvas or the source-key and protect tables,
// mirrored and sheared copies, vertical flipping in place, the rectangle cores and the row
// kernels. Each entry serves one depth and treats a canvas of the other depth as invalid: the
// 8-bit ones (rasterBlit, rasterBlitThroughMask, rasterBlitKeyed, rasterCopyToBuffer,
// rasterCopyFromBuffer, rasterFlipVertical, rasterMirrorBlit, rasterShearBlit) and their 24-bit
// twins (rasterCopyRect, rasterMaskedCopy, rasterReadRect, rasterWriteRect, rasterFlipRect,
// rasterMirror, rasterShear) share one core by pixel size; rasterMaskedCopyStep and
// rasterCopyFromBottomUp are 24-bit only. Masks are 8-bit canvases.
//
// Transfer type of a destination: transparent when options bit 0 is set (source value 0 is
// skipped), otherwise exclusive-or in draw mode 1, otherwise copy. Same-block copies are plain
// copies in an overlap-safe order; a canvas with flag bit 2 sends them through the module scratch
// buffer, which grows to the longest row and is never released (the library is used from one
// thread). Invalid canvases give 0, not -1: callers that must tell them apart check first.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// out = the intersection of a and b (written either way); 0, or -1 when it is empty.
int32_t rasterIntersectRect(RasterRect a, RasterRect b, RasterRect* out);

// Copies a rectangle of width bytes by rows rows from the source block to the destination block
// (row lengths in bytes). Within one block the mode is ignored and the copy is made in the
// overlap-safe order (through the scratch buffer when viaScratch); between blocks mode 0 copies,
// 1 skips source bytes 0, 2 exclusive-ors.
void rasterMoveRect8(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y,
                     const uint8_t* source, uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width,
                     int32_t rows, int32_t mode, int32_t viaScratch);

// The same for 24-bit pixels (width in pixels). Within one block a plain overlap-safe copy; between
// blocks mode 0 copies, 1 skips black source pixels, 2 exclusive-ors.
void rasterMoveRect24(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y,
                      const uint8_t* source, uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width,
                      int32_t rows, int32_t mode);
// The 24-bit exchange core: between blocks mode 0 exchanges the rectangles, 1 copies the source into
// the destination skipping black pixels, 2 exclusive-ors the source into the destination; within
// one block the rows are exchanged in the overlap-safe order (from the ends of the rows when the
// destination lies to the right on the same row), whatever the mode.
void rasterSwapRect24(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y, uint8_t* source,
                      uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width, int32_t rows, int32_t mode);

// The source rectangle (sx, sy, width, height) cut to the source canvas, moved to (dx, dy), cut
// to the destination clip, transferred by the destination's transfer type (a plain overlap-safe
// copy when both share one block). 0 done; -1 nothing visible; 0 for an invalid canvas. The last
// box is kept.
int32_t rasterBlit(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                   int32_t sy, int32_t width, int32_t height);
int32_t rasterCopyRect(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                       int32_t sy, int32_t width, int32_t height);
// As rasterBlit, copying a source byte where the mask pixel (mx + i, my + j) of source pixel
// (sx + i, sy + j) is 0 (non-zero with invert); the mask area is cut to the mask canvas too. No
// transfer type.
int32_t rasterBlitThroughMask(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* mask,
                              int32_t mx, int32_t my, RasterCanvas* source, int32_t sx, int32_t sy,
                              int32_t width, int32_t height, int32_t invert);
// The 24-bit twin: copies where the mask byte is 0 (sense 0) or non-zero (other senses).
int32_t rasterMaskedCopy(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* mask, int32_t mx,
                         int32_t my, RasterCanvas* source, int32_t sx, int32_t sy, int32_t width,
                         int32_t height, int32_t sense);
// As rasterMaskedCopy, reading the mask every columnStep bytes along a row and rowStep mask rows per
// destination row; when clipping moves the source start by (i, j) pixels the mask start moves by
// i bytes and j rows. Mask positions outside the mask canvas copy nothing.
int32_t rasterMaskedCopyStep(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* mask,
                             int32_t mx, int32_t my, RasterCanvas* source, int32_t sx, int32_t sy,
                             int32_t width, int32_t height, int32_t columnStep, int32_t rowStep,
                             int32_t sense);
// As rasterBlit through the destination's source-key (options bit 1) and protect (bit 2) tables;
// a source with flag bit 1 is read upside down (destination row dy + j takes source row
// sy + height - 1 - j). Rows top to bottom, no transfer type.
int32_t rasterBlitKeyed(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                        int32_t sy, int32_t width, int32_t height);

// A plain 24-bit copy as rasterCopyRect from a source whose flag bit 1 says its rows are stored
// bottom-up: the requested source y is first mirrored (source height - y - height); after clipping
// the source start row is source height + (moved destination top before clipping) - (clipped source
// top) - (clipped destination bottom) - 1, and rows are copied top to bottom. 0; -1 nothing visible;
// 0 for invalid canvases or an empty size.
int32_t rasterCopyFromBottomUp(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source,
                               int32_t sx, int32_t sy, int32_t width, int32_t height);

// The visible part of (x, y, width, height) into a width x height buffer (width bytes a row) at
// its own place; with bottomUp the buffer is the rectangle bottom row first. 0; -1 outside the
// clip; 0 for an invalid canvas.
int32_t rasterCopyToBuffer(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint8_t* buffer, int32_t bottomUp);
// The reverse, by the canvas's transfer type.
int32_t rasterCopyFromBuffer(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* buffer, int32_t bottomUp);
// The 24-bit twins with the buffer's stride in bytes (flip: the buffer holds the rectangle bottom
// row first).
int32_t rasterReadRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t stride,
                       int32_t height, uint8_t* buffer, int32_t flip);
int32_t rasterWriteRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t stride,
                        int32_t height, const uint8_t* buffer, int32_t flip);

// Turns the visible part of the rectangle upside down. 0; -1 outside the clip or no memory; 0 for an
// invalid canvas.
int32_t rasterFlipVertical(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t rasterFlipRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height);

// Mirror bits.
enum : int32_t {
    kRasterMirrorX = 1, // left to right
    kRasterMirrorY = 2, // top to bottom
};
// Destination pixel (dx + i, dy + j) takes source pixel (sx + (bit 0 ? width - 1 - i : i),
// sy + (bit 1 ? height - 1 - j : j)) where that pixel lies in the source and the destination pixel
// in the clip; a plain copy. When both canvases share one block the source area (cut to the source
// and the clip) is mirrored in place and (dx, dy) is not used. Last box = the written rectangle.
// 0; 1 nothing of the area in the source; 2 nothing visible; 5 no memory; 0 for an invalid canvas.
int32_t rasterMirrorBlit(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                         int32_t sy, int32_t width, int32_t height, int32_t mirror);
int32_t rasterMirror(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                     int32_t sy, int32_t width, int32_t height, int32_t mirror);
// With shearX non-zero source row sy + i goes to row dy + i from column dx + rasterMulDiv(i,
// shearX, height); otherwise with shearY non-zero source column sx + i goes to column dx + i from
// row dy + rasterMulDiv(i, shearY, width). The source is cut to its canvas, the destination to its
// clip; a plain copy. The last box is the sheared area grown by one pixel, cut to the clip (kept
// when both shears are 0). 0.
int32_t rasterShearBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t shearX, int32_t shearY,
                        RasterCanvas* source, int32_t sx, int32_t sy, int32_t width, int32_t height);
int32_t rasterShear(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t shearX, int32_t shearY,
                    RasterCanvas* source, int32_t sx, int32_t sy, int32_t width, int32_t height);

// Row kernels; each returns the destination pointer past the row. Masked: byte i is copied where
// mask byte i is 0. Keyed: unless keyTable[source byte] is non-zero. Protected: unless
// protectTable[destination byte] is non-zero. Keyed and protected: when neither forbids it.
uint8_t* rasterRowCopyMasked(uint8_t* destination, const uint8_t* source, int32_t length,
                             const uint8_t* mask);
uint8_t* rasterRowCopyKeyed(uint8_t* destination, const uint8_t* source, int32_t length,
                            const uint8_t* keyTable);
uint8_t* rasterRowCopyProtected(uint8_t* destination, const uint8_t* source, int32_t length,
                                const uint8_t* protectTable);
uint8_t* rasterRowCopyKeyedProtected(uint8_t* destination, const uint8_t* source, int32_t length,
                                     const uint8_t* keyTable, const uint8_t* protectTable);
