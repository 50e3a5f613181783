// Area operations on a RasterCanvas (imaging/raster.h): the scan-line seed fill that replaces a
// connected region of one value by the current colour (4- or 8-connected), the variants that mark
// the region in a separate mask and paint it with the fill tile, recolouring inside the clip, and
// even-odd scan-line filling of integer polygons.
//
// Depths: rasterFloodFill, rasterReplaceColor and the polygon fills serve both, each depth by its
// own rules below; rasterReplaceColorInCanvas and rasterColorizeFromMask take a target of either
// depth; rasterFloodFill4, rasterFloodMask, rasterPatternFlood, rasterReplaceColorClip and
// rasterTileColor are 8-bit and rasterMarkRegion, rasterPatternFloodFill and rasterPatternReplace
// their 24-bit twins (the fill tile is then the 24-bit pattern block), each treating a canvas of the
// other depth as invalid. rasterFloodFill24 and rasterMarkRegion24 work on a 24-bit pixel block.
//
// Seed fills accept a seed anywhere in the inclusive clip and reach every pixel of the clip. Pending
// seeds live on a persistent PtrStack (engine/records/pstack.h) made for the call, one 32-bit item
// each: x in the low 16 bits and y in the high 16 bits, both unsigned, so canvases up to 65535
// pixels wide and high are covered. A stack that cannot grow drops the rest of one neighbour row's
// seeds and the fill goes on (the region may stay partly unfilled).
//
// rasterFillPolygon keeps its crossing list in a module-wide buffer that grows as needed and is
// never released; the library is used from one thread. Polygon and rectangle fills walk only the
// rows inside the clip.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// A polygon made by the caller.
struct PolyRecord {
    uint16_t kind;                  // 0 from the library's callers; not read
    int32_t minX, minY, maxX, maxY; // bounding box of the points, inclusive
    int32_t count;                  // points
    int32_t* points;                // count pairs (x, y)
};

// Sets the polygon's bounding box from its points; nothing for null or a polygon without points.
void polygonUpdateBounds(PolyRecord* polygon);

// Fills the region of the seed pixel's value, 8-connected when eightConnected is non-zero, else
// 4-connected, with the colour (a plain set whatever the draw mode) and records the region's box
// as the last box. A seed outside the clip is refused (nothing painted, last box kept); a seed
// whose value is the colour paints nothing and leaves the last box (rowLength, height, -1, -1) on
// 8-bit canvases and keeps it on 24-bit ones. 0 always.
int32_t rasterFloodFill(RasterCanvas* canvas, int32_t x, int32_t y, int32_t eightConnected);
// The 4-connected form. 0 always.
int32_t rasterFloodFill4(RasterCanvas* canvas, int32_t x, int32_t y);
// Marks the 4-connected region of the seed's value in the mask canvas's bytes (laid out like the
// canvas: same size) with mark; a pixel joins while its mask byte is not yet mark. The canvas is
// not changed; the region's box goes to the mask canvas's last box. 0; -1 when either canvas is
// invalid, the sizes differ, the seed lies outside the clip or no memory.
int32_t rasterFloodMask(RasterCanvas* canvas, int32_t x, int32_t y, RasterCanvas* maskCanvas, int32_t mark);
// The 4-connected seed fill on a 24-bit block: the region of the seed's colour inside the clip
// (cut to the block) takes the colour; the bounds go through the pointers (any may be null),
// starting from (width, height, -1, -1). 0; -1 for a seed outside the clip, a seed that already
// has the colour, a null block or no memory.
int32_t rasterFloodFill24(uint8_t* pixels, int32_t width, uint32_t rowLength, int32_t height, int32_t x,
                          int32_t y, int32_t color, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                          int32_t clipBottom, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// The same walk marking the mask (width x height bytes, row step width) with mark instead of
// painting; a pixel whose mask byte already holds the mark is a boundary. -1 for a seed outside the
// clip, a null block or mask, or no memory.
int32_t rasterMarkRegion24(const uint8_t* pixels, uint8_t* mask, int32_t width, uint32_t rowLength,
                           int32_t height, int32_t x, int32_t y, int32_t mark, int32_t clipLeft,
                           int32_t clipTop, int32_t clipRight, int32_t clipBottom, int32_t* left,
                           int32_t* top, int32_t* right, int32_t* bottom);
// rasterMarkRegion24 on a 24-bit canvas into the mask canvas's block (at least width x height
// bytes); the bounds go to the mask canvas's last box. 0; -1 invalid canvases or a refused seed.
int32_t rasterMarkRegion(RasterCanvas* canvas, int32_t x, int32_t y, RasterCanvas* maskCanvas, int32_t mark);
// Floods the 4-connected region of the seed's value into a mask and paints its pixels from the fill
// tile (tile pixel (x mod width, y mod height)); the last box is the region's box. 0; -1 invalid
// canvas, no fill tile, no memory or a refused seed.
int32_t rasterPatternFlood(RasterCanvas* canvas, int32_t x, int32_t y);
int32_t rasterPatternFloodFill(RasterCanvas* canvas, int32_t x, int32_t y);

// 8 bits: every pixel of the clip whose value is the low byte of from takes the low byte of to;
// the last box starts at (width, height, 0, 0) and grows by each replaced pixel. 0; 1 invalid
// canvas, no pixel block, or from and to equal as bytes. 24 bits: as rasterReplaceColorClip.
int32_t rasterReplaceColor(RasterCanvas* canvas, int32_t from, int32_t to);
// Either depth: every pixel of the clip equal to from takes to; the last box starts at (width,
// height, 0, 0) and grows by each replaced pixel. 0; 1 invalid canvas, no pixel block or from = to.
int32_t rasterReplaceColorInCanvas(RasterCanvas* canvas, int32_t from, int32_t to);
// Over the mask canvas's (8-bit) clip: a mask byte equal to the mask's colour sets the target
// pixel at the same place to the target's colour, one equal to the mask's background colour to the
// target's background colour (rasterSetPixel, so the target's clip applies). The target's last box
// becomes the box of the matched mask pixels, or (-1, -1, mask clip right + 1, mask clip bottom + 1)
// when none matched. 0.
int32_t rasterColorizeFromMask(RasterCanvas* target, RasterCanvas* mask);
// Every pixel of the clip equal to from takes to; the last box starts at (clipRight + 1,
// clipBottom + 1, -1, -1) and grows by each replaced pixel. 0; -1 invalid canvas or from = to.
int32_t rasterReplaceColorClip(RasterCanvas* canvas, int32_t from, int32_t to);
// Every pixel of the clip equal to the colour (the whole value: colours above 255 never match) takes
// the fill-tile pixel for its position; last box as rasterReplaceColorClip. 0; -1 invalid canvas or
// no fill tile.
int32_t rasterTileColor(RasterCanvas* canvas);
int32_t rasterPatternReplace(RasterCanvas* canvas);

// Even-odd fill of the closed polygon (the last point joins the first) on half-open rows: an edge
// crosses row y when y lies from its smaller end y (included) to its larger (excluded), at
// x0 + rasterMulDiv(y - y0, x1 - x0, y1 - y0) measured from its first point; sorted crossings are
// filled in pairs as spans (protected when the option is on). The bounding box is recomputed and
// stored first. 0; -1 null polygon, fewer than 3 points or no memory.
int32_t rasterFillPolygon(RasterCanvas* canvas, PolyRecord* polygon);
// The same on the stored bounding box (not recomputed), every span shifted by the offset.
int32_t rasterFillPolygonAt(RasterCanvas* canvas, PolyRecord* polygon, int32_t offsetX, int32_t offsetY);
// All polygons together over the union of their stored bounding boxes (on 24-bit canvases those
// of every polygon after the first are recomputed first); each adds the edges of its points as an
// open chain (no closing edge). Every edge's crossing counts; a row with exactly one
// crossing paints that pixel. 0; -1 null array, polygonCount <= 0 or no memory.
int32_t rasterFillPolygons(RasterCanvas* canvas, PolyRecord* const* polygons, int32_t polygonCount);
