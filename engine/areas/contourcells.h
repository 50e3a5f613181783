// The grid of cells walked by the tooth and shape contour tracers: the picture rectangle is tiled
// by whole cells of cellW x cellH; each row of cells (along x, along y, or along a 45- or 135-degree
// line) samples one grey level per cell and lays a stitched cell through a painter, or crosses an
// empty cell (level 0) with a straight run whose stitches stay within maxTravel.
//
// Axis walks work in (along, across) coordinates: rows have along = x and across = y, columns the
// other way round. Diagonal walks lay cells along the row line; a cell's points are start +
// R(t, -a), t along the line from the cell's start, a across it towards the previous line, R the
// rotation by the walk's turn (-45 degrees for 45-degree rows, +45 for 135-degree rows).
//
// No state is kept between calls. Results are new PointF arrays owned by the caller (free()).
#pragma once

#include "engine/areas/contourrows.h"
#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

// Smallest cell side and the smallest distance between stored points the entries pass.
constexpr float kContourMinCell = 2.0f;

// The arguments of a cell tracer.
struct ContourCellGrid {
    ItemList* outlines;
    const uint8_t* pixels;
    const uint8_t* mask;
    int32_t width, height;
    float extentW, extentH;
    float cellW, cellH;
    float minStep;   // smallest distance between two stored points
    float maxTravel; // longest straight run over empty cells
    float gapX, gapY;
    const uint8_t* levels; // level table (255 transparent)
    int32_t levelCount;
    int32_t split;
    ProgressAdvanceFn progress;
};

// Paints one stitched cell (level >= 1). 1, 0 when memory runs out, -1 to cross it as empty.
// Axis: the cell starts at along on the base line (columns: x and y exchanged).
typedef int32_t (*ContourAxisPainter)(const ContourCellGrid* grid, const void* context, ContourRowSet* rows,
                                      int32_t columns, float along, float base, int32_t level,
                                      int32_t region);
// Diagonal: the cell runs from start towards end on the row line; turn as in the file comment.
typedef int32_t (*ContourDiagonalPainter)(const ContourCellGrid* grid, const void* context,
                                          ContourRowSet* rows, PointF start, PointF end, float turn,
                                          int32_t level, int32_t region);

// Traces one layer of cells in a direction (1, 0, 2, 3) with the tracer's own context.
typedef PointF* (*ContourCellTracer)(const ContourCellGrid* grid, int32_t direction, const void* context,
                                     int32_t* count);

// The checks shared by the tooth and shape entries: the cells of cellSize (contourCellSize), pixels
// given, sizes >= 1, extents and cells >= 0.01, cells >= 2.0, outlines fit for split. 1 with the
// cell sizes.
int32_t contourCellEntryReady(ItemList* outlines, const uint8_t* pixels, int32_t width, int32_t height,
                              float extentW, float extentH, float cellSize, int32_t split, float* cellW,
                              float* cellH);
// The last steps of the tooth and shape entries: the mask phase (split angle of the direction), the
// tracer over the rest of the progress bar, the phase end. 1 with the points (1 and none for a
// direction outside 0..3); 0 with null on a failed mask, a cancel or a tracer without result.
int32_t contourCellEntryTrace(const ContourCellGrid* grid, int32_t direction, ContourCellTracer trace,
                              const void* context, const ProgressCallbacks& cb, void* user,
                              PointF** pointsOut, int32_t* countOut);
// The whole cells that tile the rectangle nearest to cellSize: extent / round(extent / cellSize)
// each way. 0 when a cell count rounds to 0 or below (a cellSize above twice an extent).
int32_t contourCellSize(float extentW, float extentH, float cellSize, float* cellW, float* cellH);
// Raises minStep to 1.2, maxTravel to cellW and the gaps to 1.0, then 1 when the grid is usable:
// levelCount >= 1, pixels given, sizes >= 1, extents, cells and minStep >= 0.01, cells not below
// minStep and not below their gaps.
int32_t contourCellGridReady(ContourCellGrid* grid);
// Rows (columns 0) or columns of cells; each row's base line lies baseOffset beyond its cells'
// start. Null with *count 0 on a bad grid, memory failure, cancel or a row without points.
PointF* contourWalkAxis(const ContourCellGrid* grid, int32_t columns, float baseOffset,
                        ContourAxisPainter paint, const void* context, int32_t* count);
// 45-degree (up non-zero) or 135-degree rows of cells one cellStep apart along the row.
PointF* contourWalkDiagonal(const ContourCellGrid* grid, int32_t up, float cellStep,
                            ContourDiagonalPainter paint, const void* context, int32_t* count);

// The engine point of (along, across).
PointF contourAxisPoint(int32_t columns, float along, float across);
// start + R(t, -a), R the rotation by turn degrees.
PointF contourCellPoint(PointF start, float t, float a, float turn);
// Adds p to the row when the row is empty or p lies away from its last point: farther than minStep
// when farther is non-zero, else not closer than minStep. 1 also when p is skipped; 0 when memory
// runs out. *stored (when given) tells whether p was added.
int32_t contourAddAway(ContourRowSet* rows, PointF p, int32_t region, float minStep, int32_t farther,
                       int32_t* stored);
// p kept inside the picture rectangle.
PointF contourClampPoint(PointF p, float extentW, float extentH);
