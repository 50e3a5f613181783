// Travel runs inside a column: runs of short stitches from one rung of a radial column to another
// that stay inside the column, so that the zigzag sewn after them covers them. The finishing of the
// radial generator, its underlay and its guided finish lay them where the entry and exit points of
// a column are not at the ends of its zigzag.
//
// radialTravelRun builds the run between two indices of a rung list: a centre walk through the
// middle half of the rungs in between (each rung cut to its part from 25 % to 75 %), with the run's
// ends stepped into it and pulled back where a straight stitch would leave the column.
// radialTravelIndices does the same on a reference rung list (the list as it was before the
// finishing moved its ends), radialTravelEntryExit from the rung point nearest an entry point to
// the one nearest an exit point.
//
// A rung list is a PointF array; an index is any point index (the consecutive pairs of the list
// between the two indices are taken as its rungs). Engine units (0.1 mm, y down). Runs are appended
// with pointsAppendUnique, so a point equal to the array's last point is not repeated. Working
// arrays are freed before return; points already appended to the caller's array stay there when an
// operation fails. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Appends to the caller's growable array (*out, *outCount) the run from rungs[from] to rungs[to].
// 1 when appended or when there is nothing to do (from = to, or an index not inside the list); 0 for
// null rungs, n < 1, a stitch length below 0.01 or no memory.
int32_t radialTravelRun(int32_t n, const PointF* rungs, int32_t from, int32_t to, float stitchLength,
                        PointF** out, int32_t* outCount);

// As radialTravelRun; with a reference list (ref not null, nRef >= 1) the indices are carried over
// to the reference vertices nearest rungs[from] and rungs[to], and the run follows the reference.
int32_t radialTravelIndices(int32_t n, const PointF* rungs, int32_t nRef, const PointF* ref, int32_t from,
                            int32_t to, float stitchLength, PointF** out, int32_t* outCount);

// New run from the rung point nearest the entry point to the one nearest the exit point (over the
// reference list when one is given). A closed ring is travelled from its point nearest the entry,
// the way round on which the exit lies in the first half. The run is a growable array owned by the
// caller (free). Null with *outCount 0 when entry and exit fall on the same point, for null rungs,
// n < 1, a stitch length not above 0.01, or on failure.
PointF* radialTravelEntryExit(int32_t closed, int32_t n, const PointF* rungs, int32_t nRef, const PointF* ref,
                              float entryX, float entryY, float exitX, float exitY, int32_t* outCount,
                              float stitchLength);
