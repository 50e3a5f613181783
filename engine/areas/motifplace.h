// Motif fill: the placement sequence.
//
// A placement lays a motif (one contour, or a run of up to 256 contours sharing one cell) over a
// region (an array of closed MotifContour records, the outer contour first, with pointers to the
// hole records): it checks the region and the motif, prepares a copy of the motif (turned to run
// from its left end), sets up the lattice (motiflattice.h), snaps the entry and exit points onto
// the outer contour, orders the row passes so that the stitching ends at the exit, links the start
// point to the first placed point along the outer contour and assembles the point array.
//
// Order of the result: the entry point when it was snapped, the start, the link, the points of
// the row passes, the walk from the last leave point along the outer contour, the exit on it,
// the exit point when it was snapped. Link markers never reach the result; separators do only in
// the separate-copies mode (separate flag 1), where they end every placed copy.
//
// State: motifState (motifcontour.h), one generation at a time; only the remembered cell outlives
// a placement. The result array (malloc) belongs to the caller; everything else is freed before
// return.
//
// Error codes (in *count, with a null result): -1 region or motif missing (run: missing or empty);
// -2 a region contour of an open path type; -3 single: a motif of a closed path type, run: a
// missing run entry, either: fewer than 2 motif points; -5 the motif copy failed, its height is
// not above 0.001, a pitch is below 0.01 or the lattice would be too large; -9 no extreme points
// for the cell or the origin; -4 a row pass failed (memory, or progress cancelled), the final walk
// failed or the result could not be allocated.
#pragma once

#include "engine/areas/motifcontour.h"
#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"

#include <cstdint>

// Runs longer than this are cut to their first kMotifMaxRun contours.
constexpr int32_t kMotifMaxRun = 256;

// Places one motif contour (angle in radians). keepCell: centre the motif in the cell remembered
// from an earlier generation (when its width and height are above 0.01). Any callback may be null.
PointF* motifPlaceSingle(MotifContour* regions, int32_t regionCount, MotifContour* motif,
                         MotifContour** holes, int32_t holeCount, float entryX, float entryY, float exitX,
                         float exitY, double angle, double minStitchLength, int32_t separate,
                         double columnShift, double rowShift, double columnGap, double rowGap,
                         int32_t keepCell, int32_t* count, ProgressBeginFn begin, ProgressAdvanceFn advance,
                         ProgressEndFn end);
// Places a run (an ItemList of MotifContour records) in the remembered cell.
PointF* motifPlaceRun(MotifContour* regions, int32_t regionCount, ItemList* run, MotifContour** holes,
                      int32_t holeCount, float entryX, float entryY, float exitX, float exitY, double angle,
                      double minStitchLength, int32_t separate, double columnShift, double rowShift,
                      double columnGap, double rowGap, int32_t* count, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end);

// Centres the motif (its points and box) in the remembered cell and makes the motif's height,
// width and min corner the cell's. Nothing without points or without a remembered cell.
void motifFitToKeptCell(MotifContour* motif, double* height, double* width, PointF* min);
// The link from `from` to `to`: nothing when `to` lies on the outer contour within 1.0; else the
// contour's vertices from `from` to the point of the contour nearest `to`, then that point, into
// the link chain. 1, or 0 on memory failure.
int32_t motifConnect(MotifContour* outer, PointF from, PointF to);
// The point of the contour nearest the given point: the foot on an edge at the nearest vertex when
// it lies on the contour within 1.0, else that vertex. The point itself for an empty contour.
PointF motifNearestOnContour(const MotifContour* contour, PointF point);
// Like motifWalkContour, into the link chain without the shortest-stitch filter; nothing when a
// point cannot be located or both lie on one segment. 1, or 0 on memory failure.
int32_t motifWalkContourLink(MotifContour* contour, PointF from, PointF to);
// Appends a point to the link chain; 0 (abort set) on memory failure.
int32_t motifEmitLinkPoint(float x, float y);
