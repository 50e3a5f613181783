// Motif fill: the lattice of cells and the row passes.
//
// Copies of the motif sit on a lattice of cells: rows at the stitch angle, columns along each row.
// With the lattice directions (cosA, sinA), a lattice coordinate (L along the rows, K across them)
// is the point (originX + L cosA - K sinA, originY + L sinA + K cosA). The cell of column c and row
// r has L = columnShift + c columnPitch (plus the row's shift of the layout mode) and
// K = rowShift + r rowPitch; a motif point (u, v) of a copy placed at cell origin (M, N) goes to
// (u cosA - v sinA + M, u sinA + v cosA + N).
//
// Layout modes: 0 plain; 1 odd rows shifted by half a column pitch, one more column per row; 2 as
// 1 with half the cell height and row gap, two more rows and columns; 3 row r shifted by
// fmod(columnPitch x shiftFraction x r, columnPitch), one more column per row (as 0 when the
// fraction is not above 0.00001).
//
// A row pass walks a range of rows in alternating directions, places one copy per cell and hands
// every segment of the path to the segment handlers of the clipping (motifcontour.h).
//
// State: the lattice fields of motifState (motifcontour.h), set by the placement at the start of
// every generation; one generation at a time.
#pragma once

#include "engine/areas/motifcontour.h"
#include "engine/areas/progress.h"

#include <cstdint>

// Lattice cells a generation may visit at most.
constexpr double kMotifMaxCells = 8.0 * 1024 * 1024;

// First half of the lattice setup of a placement: the lattice angle (returned, radians) from the
// stitch angle (radians), the separate-copies switch (separate exactly 1), the shortest stitch, the
// state reset, the gaps and the outer contour's extent.
double motifLatticeBegin(double angle, int32_t separate, double minStitchLength, double columnGap,
                         double rowGap, const MotifContour* outer);
// Second half, once the motif is measured and the cell size set: the origin, the pitches, the
// shifts and the row and column counts. 1; -9 when the origin cannot be found; -5 when a pitch is
// below 0.01 or the counts are not finite or exceed kMotifMaxCells cells.
int32_t motifLatticeFinish(const MotifContour* outer, double columnShift, double rowShift);

void motifSetLayout(int32_t mode, double fraction);
void motifSetColumnGap(double gap);
void motifSetRowGap(double gap);
void motifSetColumnShift(double shift);
void motifSetRowShift(double shift);

// Height and width of the contour's points and their smallest x and y; 1 when the height is above
// 0.001, else 0 (also for a null or empty contour, whose outputs are then 0).
int32_t motifContourExtent(const MotifContour* contour, double* height, double* width, PointF* min);
// Sets cosA, sinA, tanA and the cell corner from the motif (its extent already in the state) at
// the lattice angle (radians, within [-pi/2, pi/2]). 1, -1 for a null contour, -3 for fewer than 2
// points, -9 when its extreme points cannot be found.
int32_t motifCellFrame(const MotifContour* motif, double angle);
// Sets the lattice origin: the corner of the outer contour's box in the lattice directions where L
// and K are smallest. 1, or 0 when the extreme points cannot be found.
int32_t motifOutlineFrame(const MotifContour* outer);
// The cell of a point, truncated toward zero (the shifts are not subtracted).
void motifPointCell(float x, float y, int32_t* column, int32_t* row);
// 1 when a copy at cell origin (m, n) lies more than one pitch beyond the outer contour's box.
int32_t motifCellFarOutside(float m, float n);

// Walks rows firstRow .. rowEnd - 1 (ascending when forward is non-zero, else descending),
// columns firstColumn .. columnEnd - 1 (one further in the shifted modes), placing the motif in
// each cell. 1, or 0 when the region array cannot be made, progress cancels or an emission fails.
int32_t motifRowPass(int32_t firstColumn, int32_t firstRow, int32_t columnEnd, int32_t rowEnd,
                     MotifContour* outer, MotifContour** holes, int32_t holeCount, const MotifContour* motif,
                     int32_t forward, ProgressAdvanceFn advance);
// The same for a run of motif contours sharing one cell: every contour with points gets its own
// pass over each row's columns, the direction toggling after each. 0 at once for an empty run.
int32_t motifRowPassRun(int32_t firstColumn, int32_t firstRow, int32_t columnEnd, int32_t rowEnd,
                        MotifContour* outer, MotifContour** holes, int32_t holeCount,
                        MotifContour* const* motifs, int32_t motifCount, int32_t forward,
                        ProgressAdvanceFn advance);
