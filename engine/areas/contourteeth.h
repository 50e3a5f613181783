// Contour teeth: the picture is divided into a grid of cells and each cell is stitched with a row
// of teeth whose thread length grows with the cell's grey level (contour modes 3 to 6): an empty
// cell is crossed by a straight run, the darkest (after inversion) by K teeth of full height.
//
// K is the number of stitch steps that fit across the smaller usable side of a cell, at most 15:
// the step tables hold 256 entries and a level is one byte in which 255 means transparent, so the
// top level N = 16 K stays at or below 240. Step tables (contourCellSteps) give, for each level
// 0..N, the tooth count and the tooth height at which those teeth use the level's thread length.
//
// Lengths are engine units in the picture's frame; picture and outlines as in contoursample.h.
// Each call is self-contained; results are new PointF arrays owned by the caller (free()).
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

struct ContourCellGrid;

// Stitch steps per tooth level step (N = 16 K).
constexpr int32_t kContourLevelsPerTooth = 16;
// Most teeth in one cell.
constexpr int32_t kContourMaxTeeth = 15;

// The tooth rows of the picture: cells of about cellSize, teeth on a grid of stitchStep. The two
// unnamed ints are not read; any callback may be null. 1 with the points (a direction outside 0..3
// gives 1 and no points); 0 with null and count 0 on bad input (sizes below 0.01, a cell count that
// rounds to 0, cells under 2.0, K = 0), outlines not fit for split, a picture without usable pixels,
// no memory, a failed or cancelled mask, a cancel or a row without points.
int32_t contourGenerateB(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float stitchStep, float cellSize,
                         float maxTravel, float gapX, float gapY, int32_t direction, int32_t transparentIndex,
                         int32_t invert, int32_t split, int32_t, int32_t, PointF** pointsOut,
                         int32_t* countOut, ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn,
                         ProgressEndFn phaseEndFn, void* user);

// The tooth count K of a cell (capped at kContourMaxTeeth); 0 or less when no step fits.
int32_t contourToothCount(float cellW, float cellH, float gapX, float gapY, float stitchStep);
// Fills amp[0..N] and seg[0..N] (N = trunc(perStep x K)) for cells of cellLength with gap at the
// end and teeth up to across high; the entries above N get 0 teeth. 1, or 0 for a null table or
// N outside 1..254.
int32_t contourCellSteps(float cellLength, float gap, float K, float across, int32_t perStep, double* amp,
                         int32_t* seg);

// The tooth layer of a direction (1, 0, 2, 3) over the grid with the given step tables.
PointF* contourTraceTeeth(const ContourCellGrid* grid, int32_t direction, const double* amp,
                          const int32_t* seg, int32_t* count);

// The tooth tracers of directions 1, 0, 2 and 3 on a level table requantized to 0..N with its
// step tables (256 entries each). A level whose step table holds no tooth counts as empty.
// progressFn may be null. Null with *countOut 0 on failure or cancel.
PointF* contourTeethRows(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                         int32_t height, float extentW, float extentH, float cellW, float cellH,
                         float minStep, float maxTravel, float gapX, float gapY, const uint8_t* levelTable,
                         int32_t levels, const double* amp, const int32_t* seg, int32_t split,
                         int32_t* countOut, ProgressAdvanceFn progressFn);
PointF* contourTeethColumns(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                            int32_t height, float extentW, float extentH, float cellW, float cellH,
                            float minStep, float maxTravel, float gapX, float gapY, const uint8_t* levelTable,
                            int32_t levels, const double* amp, const int32_t* seg, int32_t split,
                            int32_t* countOut, ProgressAdvanceFn progressFn);
PointF* contourTeethDiagonal45(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                               int32_t height, float extentW, float extentH, float cellW, float cellH,
                               float minStep, float maxTravel, float gapX, float gapY,
                               const uint8_t* levelTable, int32_t levels, const double* amp,
                               const int32_t* seg, int32_t split, int32_t* countOut,
                               ProgressAdvanceFn progressFn);
PointF* contourTeethDiagonal135(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                                int32_t height, float extentW, float extentH, float cellW, float cellH,
                                float minStep, float maxTravel, float gapX, float gapY,
                                const uint8_t* levelTable, int32_t levels, const double* amp,
                                const int32_t* seg, int32_t split, int32_t* countOut,
                                ProgressAdvanceFn progressFn);
