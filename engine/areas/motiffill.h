// Motif fill generator: covers a closed shape with copies of a small running-stitch figure (the
// motif) laid on a lattice of rows at the stitch angle; the stitching runs along the rows in
// alternating directions, follows the shape's contour wherever a copy leaves the shape, and starts
// and ends at the shape's entry and exit points.
//
// The outline node list must hold one closed outer outline and closed holes inside it (the outer
// node is moved to the front of the list). The motif Paths are never changed: the generator works
// on copies moved so that their smallest x and y are 0. Units are engine units (0.1 mm, y down).
//
// State: the motif modules' motifState (motifcontour.h), one generation at a time; the remembered
// cell outlives a generation (motifFillGenerateRuns sets it to the motif list's box, a single
// placement to its motif's). Results belong to the caller; everything else is freed before return.
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"

#include <cstdint>

// The motif Paths joined into one polyline and placed over the shape. layoutMode 0-3 (see
// motiflattice.h; mode 3 shifts no row here), keepCell: centre the motif in the remembered cell,
// angle in degrees. A new array of *count points (caller frees), or null with *count 0 (missing
// lists, no outer outline holding the others, a motif of a closed type or too flat, a failed
// placement, memory). Any callback may be null.
PointF* motifFillGenerate(ItemList* outlines, ItemList* motifPaths, int32_t layoutMode, int32_t keepCell,
                          float entryX, float entryY, float exitX, float exitY, float angle,
                          float minStitchLength, float columnShift, float rowShift, float columnGap,
                          float rowGap, int32_t* count, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end);

// The motif Paths placed per colour run: consecutive Paths of one colour (colours holds one colour
// index per motif Path, read as 0-255) are placed together in the cell of the whole motif list
// (perPath non-zero), or all Paths joined into one (perPath 0, colours[0] its colour). The angle
// is taken modulo 360 and the shortest stitch clamped to [0.5, 240]; shiftFraction applies to
// layout mode 3. A new list (free with pathListFree and pathFree) of one stitch Path (type 1004,
// attribute the run's colour) per run in run order, a failed run giving a Path without points;
// null when the setup fails, no run made a Path or memory runs out while building the list.
ItemList* motifFillGenerateRuns(ItemList* outlines, ItemList* motifPaths, int32_t layoutMode, int32_t perPath,
                                float entryX, float entryY, float exitX, float exitY, float angle,
                                float minStitchLength, float columnShift, float rowShift, float columnGap,
                                float rowGap, float shiftFraction, const uint8_t* colours,
                                ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end);

// Moves the Path so that its smallest x and y become 0. 1, or 0 for a null Path, one without point
// data or with a negative count.
int32_t motifPathToOrigin(Path* path);
// Moves every Path of the list by the list's smallest x and y and gives the list's width, height
// and min corner (now 0, 0). 1, or 0 (outputs untouched) when no Path of the list has point data.
int32_t motifPathsToOrigin(ItemList* list, double* width, double* height, PointF* min);
