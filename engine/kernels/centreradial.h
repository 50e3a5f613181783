// Radial column along a centre line: the needle points of a column of radial stitches that follows a
// centre line. The rails are built as geomCentreLineToRails builds them (centre line prepared and
// simplified, segments offset to both sides and mitred; here without the untangling pass and with a
// corner limit that pulls a mitre in only when it also lies farther than the centre segment is long),
// and while they are built the four-sided piece between each pair of consecutive rungs is stitched:
// the needle alternates between the first and the second rail, one stitch row per pair of points,
// the rows spaced along the longer rail side. The row state (the step and the length walked since the
// last needle point on each rail) is carried from piece to piece along the whole line.
//
// With the mode on, a piece whose rails overhang each other starts or ends with an adaptive wedge,
// and its rows are re-spaced (stitchRespaceRungsOwnRails), thinned where one rail's gaps are very
// uneven and evened (stitchEvenRungs). This calls up into the rung kernels, which is why the module
// lives in the kernels room rather than beside the other centre-line code of the geometry.
//
// The zigzag is a growing PointF array of even length: points 2k and 2k + 1 are the first-rail and
// second-rail needle points of row k, in sewing order (a rung list). Engine units (0.1 mm, y down),
// single precision. Arrays returned are new malloc'd blocks owned by the caller (free); on failure
// nothing is left allocated. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The zigzag of the column, with the rails (each output may be null). Width 0..2000 (reduced to the
// line's larger extent), ratio clamped to [0, 1], spacing at least 0.01 (above 0.01 with the mode on).
// Null with every output null and 0 for null points, count < 2, a width outside 0..2000 or a failure;
// a column that produced no stitch returns null with the rails delivered.
PointF* geomCentreLineToRadial(int16_t closed, const PointF* points, int32_t count, float width, float ratio,
                               int32_t cornerLimit, float spacing, int32_t mode, PointF** firstRail,
                               int32_t* firstCount, PointF** secondRail, int32_t* secondCount,
                               int32_t* stitchCount);

// Appends the pair p, q unless they repeat the last two stored points. 0, or -1 when memory runs out.
int32_t ptsAppendPairF(PointF** points, int32_t* count, PointF p, PointF q);

// The rows of the piece between the first-rail segment a0-a1 and the second-rail segment b0-b1,
// appended to the zigzag, with the carried row state. 1, or 0 on failure (a spacing below 0.01).
int32_t geomRadialQuad(PointF a0, PointF a1, PointF b0, PointF b1, float spacing, int32_t mode, float* stepA,
                       float* stepB, float* restA, float* restB, int32_t* count, PointF** zigzag);
// The rows of one piece at the spacing along its longer side, continuing the carried state: the
// first row where the walk since the last needle point reaches the step, then rows spacing apart on
// the longer side and proportionally closer on the shorter. 1, or 0 for a spacing below 0.01 or
// missing state.
int32_t geomRadialRows(PointF a0, PointF a1, PointF b0, PointF b1, float spacing, float* stepA, float* stepB,
                       float* restA, float* restB, int32_t* count, PointF** zigzag);
// Evens out the last needle points of the side whose last point is points[n - 1] where they lie
// within 0.1 of a straight line (at most 40 indices back).
void geomStraightenZigzagTail(PointF* points, int32_t n);
// Evens out the needle points of one side (every second point) where a point lies near the line of
// its neighbours but unevenly between them; a closed column also across its seam.
void geomSmoothZigzagSide(int32_t closed, PointF* points, int32_t n);
// Moves current to the midpoint of previous and next when it lies within 1 of their line, between
// them, and more than 5 % off the middle of their gaps.
void geomEvenOutVertex(PointF previous, PointF* current, PointF next);
