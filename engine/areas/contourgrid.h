// Warped-grid contour: a regular grid of points over the design rectangle whose lines are pulled
// together or apart by the grey level of the background picture under them, sewn as all grid rows
// and then all grid columns in one continuous serpentine.
//
// Coordinates are engine units in the design rectangle, y down; picture, grey table and mask as in
// contoursample.h. Each call is self-contained; the result is a new PointF array owned by the
// caller (free()).
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

// The warped grid of the picture. The grid spacings are half the given column and row spacings
// (kept in 2..100), the third spacing is kept in 2..120 and only checked, the warp strength is kept
// in 0.1..3. Outline selection, invertGrey and singleOutline as in contourGenerateModulated; the
// reserved ints are not read; any callback may be null. Null with *countOut 0 on bad input, no
// usable grey level, no memory or a failed or cancelled mask.
PointF* contourGenerateGrid(ItemList* outlines, const uint8_t* palette, const uint8_t* picture,
                            int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                            float designHeight, float columnSpacing, float rowSpacing, float thirdSpacing,
                            float warpStrength, int32_t transparentIndex, int32_t invertGrey,
                            int32_t singleOutline, int32_t, int32_t, int32_t* countOut,
                            ProgressBeginFn progressBegin, ProgressAdvanceFn progressAdvance,
                            ProgressEndFn progressEnd, void* userData);
// The generator behind it, on spacings already kept in their ranges: 2 p q points (p columns and q
// rows of the grid), rows first. Null with *countOut 0 on bad input or no memory.
PointF* contourGridWarp(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                        int32_t pictureHeight, float designWidth, float designHeight, float columnSpacing,
                        float rowSpacing, float thirdSpacing, float warpStrength, const uint8_t* grey,
                        int32_t levels, int32_t* countOut);
