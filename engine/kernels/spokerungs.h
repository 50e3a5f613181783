// Rungs from rails and spokes. A radial object is a column between two rails A and B whose stitch
// direction is steered by spokes: guide segments across the column, spoke k = (spokes[2k] on rail A,
// spokes[2k + 1] on rail B). radialRungsFromSpokes turns rails, spokes and a spacing into the rung
// list of the column: between consecutive spokes the rung ends advance along both rails in the same
// number of steps, so that every rung leans from the direction of one spoke to that of the next. The
// eased builder blends the step sizes across each spoke; the pinned builder puts a rung exactly on
// every spoke and keeps it there. The list is then re-spaced, closed when the column is a ring, and
// evened three times.
//
// The radial generator (radialgen.h) builds its rung list here and uses the helpers below for the
// seam, orientation and pattern repeat; radialGenerateFromSpokes runs a whole radial pipeline over
// the rungs of this module.
//
// Working rung lists are PathPoint arrays whose flag byte 1 marks a pinned rung end (a rung lying
// exactly on a spoke, and the first and last rung of the pinned builder); pinned ends are never moved
// by the evening of this module. A rung list is rung k = (points[2k] on A, points[2k + 1] on B). The
// spacing is measured by the measure mode: 1 the plain steps between rung ends, any other value the
// gap between neighbouring stitches (geomSegmentDistance10). Engine units (0.1 mm, y down).
//
// The caller's rails and spokes are only read: the builders work on copies moved near the origin.
// Every array returned is a new malloc'd block owned by the caller; every intermediate array is freed
// inside. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct BlockPattern;

// New PointF rung list of the column, *outClosed 1 for a closed ring (both rails closed). Null with
// *outCount 0 for missing or empty rails or spokes, a spacing below 0.01, a builder that fails or no
// memory.
PointF* radialRungsFromSpokes(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* spokes,
                              int32_t nS, float spacing, int32_t pinned, int32_t mode, int32_t* outClosed,
                              int32_t* outCount);

// The eased builder: 1 with a new exactly sized PathPoint rung list in *out, or 0. Needs at least two
// spokes.
int32_t radialRungsEased(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t nS,
                         const PointF* spokes, int32_t* outCount, PathPoint** out, float spacing);
// The pinned builder, with the same arguments and result.
int32_t radialRungsPinned(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t nS,
                          const PointF* spokes, int32_t* outCount, PathPoint** out, float spacing);

// One section of rungs: from the current points *a0 and *b0, steps along each rail from its start
// step toward its end step (slope inc per rung, the change centred on rung k0), until the section's
// length is travelled; each rail is searched within its limit of points. The last rung appended is
// taken off again and becomes the new current points. A section in which neither step can advance
// ends at once. 1, or 0 when memory runs out.
int32_t radialRungSection(int32_t limitA, const PointF* a, PointF* a0, float startA, float endA, float incA,
                          float lengthA, int32_t limitB, const PointF* b, PointF* b0, float startB,
                          float endB, float incB, float lengthB, float k0, int32_t* count, PathPoint** rungs);
// The real number of steps N of a section: the longer side advances by the spacing per step, the
// other side proportionally less (*stepA, *stepB; both 0 when there is no step).
float radialSectionSteps(float* stepA, float* stepB, float lengthA, float lengthB, float spacing);

// New rung list re-spaced part by part between the pinned rungs (which stay). Null with *outCount 0
// for missing or empty inputs, a spacing not above 0.01, a part that cannot be re-spaced or no memory.
PathPoint* radialRespaceBetweenPins(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t n,
                                    const PathPoint* rungs, int32_t* outCount, float spacing, int32_t mode);
// Evens the unpinned rung ends along their rails in place, when the first point lies within 0.01 of a
// rail (stitchEvenRungs on PathPoints; a rung end moves only when the gaps on its two sides differ by
// more than 5 %).
void radialEvenRungs10(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t n, PathPoint* rungs,
                       int32_t mode);

// Index (even) of the rung at which a closed ring of n rung points (n even, no closing rung) sews
// most evenly across its seam; 0 unless a later rung whose three rail gaps are each at least
// 0.4 x spacing spreads them strictly less.
int32_t radialSeamIndex(const PointF* rungs, int32_t n, float spacing);
// Turns the zigzag so that it starts at the rung end nearest the entry point: when that is point 1,
// the two points of every rung are swapped (a lone last point stays) and 1 is returned, telling the
// caller to exchange its rails; else 0.
int32_t radialOrientRungs(PointF* rungs, int32_t n, float entryX, float entryY);
// The point count of a ring of `pairs` rungs rounded to a whole number of pattern repeats of `rows`
// rows, plus the closing rung (an exact half rounds down).
int32_t radialPatternTarget(int32_t pairs, int32_t rows);

// A whole radial pipeline over the rungs of the spokes: seam of a ring, orientation, pattern repeat,
// the four underlay lines of radialRungLines (f1, f2, line, count; a null count pointer asks for no
// line) and radialFinish with the finishing parameters. New stitch list, or null with *outCount 0.
PointF* radialGenerateFromSpokes(const PointF* a, int32_t nA, const PointF* b, int32_t nB,
                                 const PointF* spokes, int32_t nS, float spacing, int32_t pinned,
                                 float entryX, float entryY, float exitX, float exitY, float stitchLength,
                                 float compensation, int32_t spanMode, float spanValue, PointF* table,
                                 int32_t nT, int32_t bleeds, int32_t bleedDirection, float bleedStart,
                                 float bleedEnd, int32_t splitStitches, float splitLength,
                                 float phasesPerLength, float returnOffset, int32_t midReturns,
                                 const BlockPattern* pattern, int32_t* outCount, float f1a, float f2a,
                                 PointF** line1, int32_t* count1, float f1b, float f2b, PointF** line2,
                                 int32_t* count2, float f1c, float f2c, PointF** line3, int32_t* count3,
                                 float f1d, float f2d, PointF** line4, int32_t* count4);
