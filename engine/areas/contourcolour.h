// Contour colour layers: the picture is separated into four inks and each ink is stitched as its
// own layer of cells in its own row direction, like the screen angles of colour printing (contour
// modes 7 and 8). Black comes from the luminance, cyan, magenta and yellow from the inverted red,
// green and blue; the grey part of each colour moves to the black layer. contourGenerateD lays the
// layers with teeth (contourteeth.h), contourGenerateE with figures (contourshape.h).
//
// Layer order and angles by direction (0, 45, 90, 135 degrees are the tracers of directions 1, 2,
// 0, 3; D's step tables in brackets; "lower" lays the shape rows from the band's lower base line):
//   1: D black 0 (x), magenta 45 (x), yellow 90 (y), cyan 135 (y);
//      E black 0, magenta 45, cyan 90, yellow 135
//   0: D black 90 (y), magenta 45 (x), yellow 0 (x), cyan 135 (y);
//      E black 90, magenta 135, cyan 45, yellow 0 lower
//   2: D magenta 0 (x), black 45 (x), cyan 90 (y), yellow 135 (y);
//      E magenta 0, black 45, yellow 90, cyan 135
//   3: D magenta 90 (y), black 135 (y), cyan 0 (x), yellow 45 (x);
//      E magenta 90, black 135, yellow 45, cyan 0 lower
//
// All or nothing: either all four layers are returned or none. Each call is self-contained; the
// four arrays are new PointF arrays owned by the caller (free()).
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

// The four tooth layers (black, cyan, magenta, yellow outputs). The arguments are those of
// contourGenerateB; invert keeps the black layer dark-is-dense. 1 when all four layers were made
// (a direction outside 0..3 gives 1 and no layers); 0 with every output null and count 0 on
// failure or cancel.
int32_t contourGenerateD(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float stitchStep, float cellSize,
                         float maxTravel, float gapX, float gapY, int32_t direction, int32_t transparentIndex,
                         int32_t invert, int32_t split, int32_t, int32_t, PointF** blackOut,
                         int32_t* blackCount, PointF** cyanOut, int32_t* cyanCount, PointF** magentaOut,
                         int32_t* magentaCount, PointF** yellowOut, int32_t* yellowCount,
                         ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn,
                         void* user);
// The four figure layers; the arguments of contourGenerateD without stitchStep.
int32_t contourGenerateE(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float cellSize, float maxTravel,
                         float gapX, float gapY, int32_t direction, int32_t transparentIndex, int32_t invert,
                         int32_t split, int32_t, int32_t, PointF** blackOut, int32_t* blackCount,
                         PointF** cyanOut, int32_t* cyanCount, PointF** magentaOut, int32_t* magentaCount,
                         PointF** yellowOut, int32_t* yellowCount, ProgressBeginFn rangeFn,
                         ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn, void* user);

// The ink tables of a palette (indices 0 black, 1 cyan, 2 magenta, 3 yellow), each requantized to
// 0..top with the grey removed, black dark-is-dense unless invert is 0. The number of picture
// levels; below 1 when there is nothing to stitch.
int32_t contourInkTables(const uint8_t* palette, const uint8_t* pixels, int32_t width, int32_t height,
                         int32_t transparentIndex, int32_t invert, int32_t top, uint8_t inks[4][256]);
