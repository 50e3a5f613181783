// Radial row finish: the alternative finish of a radial column, which fills the column with running
// stitches that follow its length instead of crossing it. An open column is divided across its width
// into g + 1 rows parallel to the rails, from rail A (row 0) to rail B (row g); each row is sewn as a
// run of random stitch lengths that stays close to it, the rows alternate in direction, and each row
// is cut or extended to end on the column's start cap and end cap (guide lines C and D). A closed ring
// is sewn as one spiral from rail A across the ring, lap by lap, to rail B. Travel runs join the entry
// point to the first row (or the spiral) and the last row to the exit point.
//
// A rung list is rung k = (rungs[2k] on rail A, rungs[2k + 1] on rail B); g, the number of row gaps,
// is the widest step of the list over the rung spacing, rounded. A cap C is used only when it runs
// from the first rung's rail-A end to its rail-B end, D only when it runs so across the last rung
// (after the list is oriented); otherwise the rows end where the column ends. Engine units (0.1 mm,
// y down).
//
// Inputs are only read: the rung list and the cap lines are turned on copies. Results are new malloc'd
// arrays owned by the caller. Stitch lengths are drawn from the program's random generator
// (random15Next). No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The needle points of the finished column, from the entry point to the exit point. An odd n loses
// its closing point. Null with *outCount 0 for null rungs, fewer than 2 points or no memory.
PointF* radialFinishRows(int32_t closed, const PointF* rungs, int32_t n, const PointF* capC, int32_t nC,
                         const PointF* capD, int32_t nD, float entryX, float entryY, float exitX, float exitY,
                         float rungSpacing, float stitchLength, int32_t* outCount);

// The body: the rows of an open column (g made even with endFlag, odd without) or the spiral of a
// ring, with copies of the first and last row runs (open columns). Null with every output 0 for null
// rungs, n < 2, a rung spacing not above 0.01, no row (a column narrower than half the spacing
// ending at its far end) or no memory.
PointF* radialRowsAndSpiral(int32_t closed, const PointF* rungs, int32_t n, const PointF* capC, int32_t nC,
                            const PointF* capD, int32_t nD, float rungSpacing, float stitchLength,
                            int32_t endFlag, PointF** first, int32_t* nFirst, PointF** last, int32_t* nLast,
                            int32_t* outCount);

// One row as a run of random stitches between its neighbours: pairs reaching 0.2 of the way toward
// each neighbouring row (0.1 beyond the rail and 0.2 inside at a column's edge) are walked through,
// from and to the row's ends. scratch holds two points for every pair. A row without neighbours is
// copied. Null for a current row of at most one point, no scratch or on failure.
PointF* radialRowRun(int32_t nPrev, const PointF* prev, int32_t nCur, const PointF* cur, int32_t nNext,
                     const PointF* next, PointF* scratch, float stitchLength, int32_t* outCount);

// The run cut at its last crossing with the start cap and its first with the end cap, or extended
// straight to a cap it does not reach. A copy without caps. Null for a null run, n < 1 or no memory.
PointF* radialClipRowToCaps(const PointF* run, int32_t n, const PointF* capC, int32_t nC, const PointF* capD,
                            int32_t nD, float stitchLength, int32_t* outCount);

// A straight run from one point to the other in random steps of 0.5 to 0.995 stitch lengths, none
// leaving less than a quarter stitch length before the end, ending exactly on `to`. Null for a stitch
// length below 0.01 or no memory.
PointF* radialRandomRun(float fromX, float fromY, float toX, float toY, float stitchLength,
                        int32_t* outCount);
