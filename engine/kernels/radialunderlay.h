// Radial underlay runs: the run of shorter stitches sewn inside a radial column before its zigzag,
// which holds the fabric and gives the top stitching a base. Its input is the column's rung list
// reduced to narrow bands (radialRungLines): for every rung the two points at two fractions of it.
// A walk through the midpoints of a band's pairs (radialCentreWalk) follows the column at that
// fraction of its width without leaving the band.
//
// Modes 1 to 8 combine a run along the column with a zigzag inside it:
//   1 centre run, 2 edge loop, 3 single zigzag, 4 double zigzag, 5 centre run + single zigzag,
//   6 centre run + double zigzag, 7 edge loop + single zigzag, 8 edge loop + double zigzag;
// mode 9 is a set of parallel runs along the middle band (back and forth on an open column, one
// spiral on a ring). The centre run goes from the entry point to an end of rail A; the edge loop runs
// along one side band, across, along the other and back; the zigzags are the crossed zigzag run
// (crossedzigzag.h) over the middle band, its forward half or all of it.
//
// The bands of the generator: side A at (h - 0.04, h + 0.04), side B at (1 - h - 0.04, 1 - h + 0.04),
// middle between them, centre at (0.45, 0.55), h half the underlay inset. Engine units (0.1 mm,
// y down). Inputs are only read; results are new malloc'd arrays owned by the caller; every
// intermediate array is freed inside. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The run of modes 1 to 8, resampled at the stitch length. Null with *outCount 0 for mode 0 or 9 or
// another mode, a stitch length below 0.01, a spacing below 0.01 with mode 3 or more, a band that
// the mode needs and lacks, or no memory.
PointF* radialUnderlay(int32_t closed, const PointF* a, int32_t nA, const PointF* b, int32_t nB,
                       float rungSpacing, const PointF* sideA, int32_t nSideA, const PointF* sideB,
                       int32_t nSideB, const PointF* middle, int32_t nMiddle, const PointF* centre,
                       int32_t nCentre, float entryX, float entryY, float exitX, float exitY, int32_t mode,
                       float stitchLength, float h, float spacing, int32_t* outCount);

// The centre run: the entry point, the walk from its point nearest the entry toward the end of the
// walk that lies on the exit's side (once round a ring), and rail A's end there. 1 with the run, or 0.
int32_t radialCentreRunToEnd(int32_t closed, const PointF* a, int32_t nA, const PointF* walk, int32_t nWalk,
                             float entryX, float entryY, float exitX, float exitY, PointF** out,
                             int32_t* outCount);

// The loop from the entry point along the nearer side walk (walk A on a tie) to its end, across, along
// the other walk (backwards on an open column, forwards round a ring), across and back. Null for an
// empty walk, a stitch length below 0.01 or no memory.
PointF* radialEdgeLoop(int32_t closed, const PointF* walkA, int32_t nA, const PointF* walkB, int32_t nB,
                       float entryX, float entryY, float stitchLength, int32_t* outCount);

// The walks of both side bands and, for zigzagKind 1 (forward half) or 2 (all), the zigzag over the
// middle band, joined on an open column to the entry point by a travel run along the side walks. 1
// with the outputs, or 0 with all six outputs null and 0.
int32_t radialSideWalksAndZigzag(int32_t closed, const PointF* sideA, int32_t nSideA, const PointF* sideB,
                                 int32_t nSideB, const PointF* middle, int32_t nMiddle, float entryX,
                                 float entryY, int32_t zigzagKind, float spacing, float stitchLength, float h,
                                 PointF** walkA, int32_t* nWalkA, PointF** walkB, int32_t* nWalkB,
                                 PointF** zigzag, int32_t* nZigzag);

// The run of mode 9: travel from the entry point, the parallel runs of the middle band, travel to the
// exit point; when no parallel run can be made, the travel run from entry to exit. Null with
// *outCount 0 for a stitch length or spacing below 0.01, or on failure.
PointF* radialUnderlayParallel(int32_t closed, const PointF* a, int32_t nA, const PointF* b, int32_t nB,
                               float rungSpacing, const PointF* middle, int32_t nMiddle, float entryX,
                               float entryY, float exitX, float exitY, float stitchLength, float h,
                               float spacing, int32_t* outCount);

// k + 1 runs along the band at evenly spread fractions of every pair, a quarter spacing wide, the odd
// ones reversed (open), or one spiral of k laps (closed, started at the pair nearest the start point);
// a band narrower than half the spacing gives its vertex nearest the start. 1 with the run, or 0.
int32_t radialParallelRuns(int32_t closed, const PointF* band, int32_t n, float startX, float startY,
                           float spacing, float stitchLength, PointF** out, int32_t* outCount);
// New band of the sub-range [t, t + q] of every pair (both clamped to [0, 1]). Null for a null band,
// n < 1 or no memory.
PointF* radialBandSlice(const PointF* band, int32_t n, double t, double q, int32_t* outCount);
// New band whose sub-range [t, t + q] rises by step per lap over `laps` laps of the ring, spread
// evenly over each lap's pairs. An odd count loses its closing point. Null for a null ring, n < 1 or
// no memory.
PointF* radialBandSpiral(const PointF* ring, int32_t n, int32_t laps, double t0, double step, double q,
                         int32_t* outCount);
// The largest pair length of the band; 0 without a pair.
float radialBandWidth(const PointF* band, int32_t n);

// The centre run alone of a column given by rails and spokes: the walk of the band at the width
// percentage about the middle of the rungs of radialGenerateFromSpokes. Null for missing rails or
// spokes, a stitch length, spacing or percentage below 0.01, or on failure.
PointF* radialCentreRunFromSpokes(int32_t closeRun, int32_t nA, const PointF* a, int32_t nB, const PointF* b,
                                  int32_t nSpokes, const PointF* spokes, float stitchLength, float spacing,
                                  float widthPercent, int32_t* outCount);
