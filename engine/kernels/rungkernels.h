// Rung-list kernels: the operations that reshape a column's rung list before it is sewn, shared by
// the radial generator, its underlay and finish, the respacing and the zigzag runs.
//
// - stitchRungsCrossSegment tells whether a straight stitch crosses every rung of a stretch, the
//   test that keeps diagonals and centre runs inside the column;
// - radialRelaxRail slides the rung ends of one rail along it so that the stitches on both sides of
//   each end lie equally far apart; stitchEvenRungs applies it to both rails;
// - radialSortTable and radialTableLookup read a width-to-spacing table;
// - radialSpaceRungs re-places the rungs at the spacing the table gives for the local width;
// - radialAdjustRungCount changes the number of rung points to a target;
// - radialRungLines derives up to four underlay lines at fixed fractions of every rung;
// - radialCentreWalk runs through the rung midpoints at a stitch length without leaving the column.
//
// A rung list is a PointF array of 2n points: rung k = (points[2k] on rail A, points[2k + 1] on rail
// B); sewing it in order gives the zigzag A0, B0, A1, B1, ... An odd count ends with a lone rail-A
// point (a closing point); operations that walk rungs use the count rounded down to even. Rails are
// open polylines on which the rung ends lie (within 0.01). A width-to-spacing table is a PointF array
// read as (x = rung width, y = spacing), sorted by x. Engine units (0.1 mm, y down).
//
// Every array returned is a new malloc'd block owned by the caller (free or pointsFree). Inputs are
// only read, except that radialRelaxRail and stitchEvenRungs move entries of the list they are given
// and radialSortTable (also through radialSpaceRungs) reorders the caller's table. Failures return
// null with the count 0, or 0, and leave nothing allocated. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// 0 when the segment a-b meets every full rung of the n points (a segment that ends on a rung, or
// lies along it, meets it); 1 when one rung is missed or n <= 0. A lone last point of an odd count
// is not tested; a one-point list is tested as a rung from the point to itself.
int32_t stitchRungsCrossSegment(const PointF* rungs, int32_t n, PointF a, PointF b);

// Evens the rung ends along their rails, in place: the rail of points[0] (A when it is as near to A
// as to B, within 0.01 of one of them, else nothing happens) relaxes the entries 0, 2, 4, ...,
// the other rail the entries 1, 3, 5, ... First and last entries of each parity stay. Nothing
// happens for null or empty rails or list.
void stitchEvenRungs(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t n,
                     PointF* rungs);

// Moves entries 2, 4, ... (each but the first and the last of the even entries, which lie on the
// rail; the odd entries are their partners on the other rail) along the rail towards the place where
// the stitches on both sides are equally far apart. The entries must follow the rail's direction;
// an entry that cannot be located on the rail stops the operation, keeping the moves made. Nothing
// happens for a null rail or list, nRail < 1 or n <= 4.
void radialRelaxRail(int32_t nRail, const PointF* rail, int32_t n, PointF* entries);

// Sorts the table in place by x ascending (ties in any order); nothing for null or n <= 0.
void radialSortTable(PointF* table, int32_t n);
// The spacing y for width x, linear between entries and flat beyond the first and last; -1 for a
// null table, n < 1 or x < -0.01.
float radialTableLookup(const PointF* table, int32_t n, float x);

// New rung list between rails A and B whose consecutive rungs lie the table's spacing for their
// width apart (defaultSpacing where the table gives less than 0.01); gaps are measured with
// geomSegmentDistance. It starts with the first input rung, ends with the last whole one and is
// evened (stitchEvenRungs); a closed ring (A, B and the list closed, nR odd) ends with its first
// point again. A rung end that cannot be located on its rail keeps the input rung reached there, so
// the list always runs to the last input rung. The table is sorted in place. Null with *outCount 0
// for missing or empty rails or table, fewer than 2 rung points, defaultSpacing below 0.01 or no
// memory.
PointF* radialSpaceRungs(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t nR,
                         const PointF* rungs, float defaultSpacing, PointF* table, int32_t nT,
                         int32_t* outCount);

// Up to four underlay lines: for each group whose line and count pointers are given, the line holds,
// for every rung (a, b), the points at f1 and at f2 of the way from a to b (fractions clamped to
// [0, 1]); with one point, that point once. 1 on success (also when no line is asked for); 0 for
// null rungs, nR < 1 or no memory, with every requested line null and its count 0.
int32_t radialRungLines(const PointF* rungs, int32_t nR, float f1a, float f2a, PointF** line1,
                        int32_t* count1, float f1b, float f2b, PointF** line2, int32_t* count2, float f1c,
                        float f2c, PointF** line3, int32_t* count3, float f1d, float f2d, PointF** line4,
                        int32_t* count4);

// New rung list of exactly target points made from the n points by inserting copies of, or
// removing, pairs of consecutive points spread evenly along the list, each change relaxed along the
// rails around it (80 evenings of the 41 points about it). An unchanged copy when n = target. Null
// (the caller keeps its list) for null rungs, n < 4, target < 2, an odd difference or no memory.
// Each rail is given as array then count, unlike the other kernels.
PointF* radialAdjustRungCount(const PointF* railA, int32_t nA, const PointF* railB, int32_t nB,
                              const PointF* rungs, int32_t n, int32_t target);

// New run through the midpoints of the rungs: a midpoint is stitched to when the next one would lie
// farther than the stitch length (firstLength for the first stitch; with randomLength a length drawn
// from random15Next between 0.5 and 0.995 of the stitch length) or a straight stitch to it would miss
// a rung in between; the last midpoint ends the run when it can be reached straight. closeRun adds
// the first point again. A firstLength below 0.01 is the stitch length. Null with *outCount 0 for
// null rungs, n <= 0, a stitch length below 0.01 or no memory.
PointF* radialCentreWalk(int32_t closeRun, const PointF* rungs, int32_t n, float stitchLength,
                         float firstLength, int32_t randomLength, int32_t* outCount);
