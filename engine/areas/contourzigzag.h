// Contour zigzag: covers the background picture, or the selected outlines laid over it, with
// parallel rows of zigzag stitches whose width follows the grey level under them, so that the
// stitch density reproduces the picture (contour modes 1 and 2).
//
// Rows run along x (direction 1), along y (0), at 45 degrees from the left or bottom edge up to the
// top or right edge (2) or at 135 degrees from the top or left edge down to the right or bottom
// edge (3); the row pitch is maxWidth + rowGap. Each step of a row makes one stitch pair whose
// width grows from minWidth (level 0) to maxWidth (the top level); over cells outside the
// stitched area the row runs straight, in travel stitches no longer than maxWidth.
//
// Lengths are engine units in the picture's frame (origin at its top-left corner, y down); the
// picture and outlines are as in contoursample.h. Each call is self-contained. The result is a new
// PointF array owned by the caller (free()).
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

// The zigzag rows of the picture. invert makes dark wide; split lays the rows of the one selected
// closed outline piece by piece. The two unnamed ints are not read; any callback may be null. Null
// with *countOut 0 on bad input (a size or length below 0.01, maxWidth < minWidth, a row pitch below
// 0.01), outlines not fit for split, a picture without usable pixels, no memory, a failed or
// cancelled mask, a cancel, a row without points or a direction outside 0..3.
PointF* contourGenerateA(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float stitchStep, float maxWidth,
                         float minWidth, float rowGap, int32_t direction, int32_t transparentIndex,
                         int32_t invert, int32_t split, int32_t, int32_t, int32_t* countOut,
                         ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn,
                         void* user);

// The row tracers of the four directions (1, 0, 2, 3), on a grey table of the given levels and an
// optional region mask. progressFn may be null. Null with *countOut 0 on failure or cancel.
PointF* contourZigzagRows(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                          int32_t height, float extentW, float extentH, float stitchStep, float maxWidth,
                          float minWidth, float rowGap, const uint8_t* greyTable, int32_t levels,
                          int32_t split, int32_t* countOut, ProgressAdvanceFn progressFn);
PointF* contourZigzagColumns(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                             int32_t height, float extentW, float extentH, float stitchStep, float maxWidth,
                             float minWidth, float rowGap, const uint8_t* greyTable, int32_t levels,
                             int32_t split, int32_t* countOut, ProgressAdvanceFn progressFn);
PointF* contourZigzagDiagonal45(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                                int32_t height, float extentW, float extentH, float stitchStep,
                                float maxWidth, float minWidth, float rowGap, const uint8_t* greyTable,
                                int32_t levels, int32_t split, int32_t* countOut,
                                ProgressAdvanceFn progressFn);
PointF* contourZigzagDiagonal135(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask,
                                 int32_t width, int32_t height, float extentW, float extentH,
                                 float stitchStep, float maxWidth, float minWidth, float rowGap,
                                 const uint8_t* greyTable, int32_t levels, int32_t split, int32_t* countOut,
                                 ProgressAdvanceFn progressFn);
