// Contour shapes: the grid of cells of the tooth modes, each stitched cell filled with one of
// fourteen fixed figures, from a single peak for the lightest stitched level to a dense lattice
// for the darkest (the shape variant of contour modes 3 to 6). Levels are requantized to 0..14;
// level 0 (and anything from 15 on) is an empty cell crossed by a straight run.
//
// A figure is a polyline of unit points (u along the row, v across it, 0..1) from (0, 0) to
// (1, 0) on the base line, stretched over the cell less its gaps. Points closer than the minimum
// step (2.0) to the last stored point are dropped.
//
// Lengths are engine units in the picture's frame; picture and outlines as in contoursample.h.
// Each call is self-contained; results are new PointF arrays owned by the caller (free()).
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

struct ContourCellGrid;

// Top level of the shape modes (the last figure).
constexpr int32_t kContourShapeTop = 14;

// The figure rows of the picture: the arguments and results of contourGenerateB without
// stitchStep (there is no K to fail on).
int32_t contourGenerateC(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float cellSize, float maxTravel,
                         float gapX, float gapY, int32_t direction, int32_t transparentIndex, int32_t invert,
                         int32_t split, int32_t, int32_t, PointF** pointsOut, int32_t* countOut,
                         ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn,
                         void* user);

// The unit points of the figure of a level (1..14) and their number; null for other levels.
const PointF* contourShapeFigure(int32_t level, int32_t* count);

// The shape layer of a direction (1, 0, 2, 3) over the grid. With fromTop 0 the axis rows lay each
// base line cellH - gapY (columns: cellW - gapX) into the band and draw the figures towards the
// band's start; the diagonals ignore it.
PointF* contourTraceShapes(const ContourCellGrid* grid, int32_t direction, int32_t fromTop, int32_t* count);

// The shape tracers of directions 1, 0, 2 and 3 on a level table requantized to 0..14.
// progressFn may be null. Null with *countOut 0 on failure or cancel.
PointF* contourShapeRows(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                         int32_t height, float extentW, float extentH, float cellW, float cellH,
                         float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                         const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                         ProgressAdvanceFn progressFn);
PointF* contourShapeColumns(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                            int32_t height, float extentW, float extentH, float cellW, float cellH,
                            float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                            const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                            ProgressAdvanceFn progressFn);
PointF* contourShapeDiagonal45(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                               int32_t height, float extentW, float extentH, float cellW, float cellH,
                               float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                               const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                               ProgressAdvanceFn progressFn);
PointF* contourShapeDiagonal135(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                                int32_t height, float extentW, float extentH, float cellW, float cellH,
                                float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                                const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                                ProgressAdvanceFn progressFn);
