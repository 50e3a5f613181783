// Radial finishing pipeline: the last step of the radial generator, which turns the spaced and
// counted rung list of a radial column into the column's final stitch list. In order it changes the
// column's width (a compensation factor or amount, and the bleed step's random shortening and
// extension of the rung ends), orients the list from the entry point toward the exit point, repairs
// crowded rung ends (span modes, bunchedends.h and turnspans.h), cuts long stitches (split stitches
// or a pattern, stitchsplit.h) and adds travel runs (travelrun.h) so that sewing starts at the entry
// point and ends at the exit point.
//
// Two lists travel through the pipeline: the working list, which every step rewrites, and the
// reference list, a copy taken after the width step that keeps the rung ends where that step put
// them; travel runs follow the reference. The pattern step anchors its phase to a copy taken after
// orientation.
//
// A rung list is a PointF array, rung k = (rungs[2k] on rail A, rungs[2k + 1] on rail B); engine
// units (0.1 mm, y down). Inputs are never modified; every intermediate list is freed inside; results
// are new exactly sized malloc'd arrays owned by the caller. The random factors of the width and
// bleed steps come from the program's random generator (random15Next). No state is kept between
// calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct BlockPattern;

// The column's final stitch list, or null with *outCount 0. spacing must be at least 0.01.
// stitchLength > 0 adds the entry and exit runs (and is the run length of span mode 4).
// compensation: a factor when at least 0.01 (active when it differs from 1 by more than 0.01), an
// amount that extends every end when below -0.01. spanMode: 0 none, 2 fan (spanValue the second
// extension), 3 chord, 4 turn spans (with the width-to-spacing table, may be null), anything else
// spreads crowded ends. bleeds 1 with bleedDirection 0 (both rails), 1 or 2 (one side) and the
// factors bleedStart..bleedEnd. splitStitches 1 cuts at splitLength (phasesPerLength, returnOffset,
// midReturns); else a pattern, when given, cuts at its needles.
PointF* radialFinish(int32_t closed, const PointF* rungs, int32_t n, float spacing, float entryX,
                     float entryY, float exitX, float exitY, float stitchLength, float compensation,
                     int32_t spanMode, float spanValue, PointF* table, int32_t nT, int32_t bleeds,
                     int32_t bleedDirection, float bleedStart, float bleedEnd, int32_t splitStitches,
                     float splitLength, float phasesPerLength, float returnOffset, int32_t midReturns,
                     const BlockPattern* pattern, int32_t* outCount);

// New oriented copies of both lists: an open column runs from the entry toward the exit (both
// reversed when the entry's vertex comes later); a closed ring is reversed when the exit lies in the
// second half of the reference restarted at the entry. The exit's index in each copy goes to
// *exitIndexR and *exitIndexS. 1, or 0 (outputs null and 0) for missing lists or no memory.
int32_t radialOrientToEntry(int32_t closed, const PointF* r, int32_t nR, const PointF* s, int32_t nS,
                            float entryX, float entryY, float exitX, float exitY, PointF** outR,
                            int32_t* outNR, PointF** outS, int32_t* outNS, int32_t* exitIndexR,
                            int32_t* exitIndexS);

// New list with crowded ends repaired by the span mode (see radialFinish). Mode 4 writes the exit
// point that a rebuilt turn moves to *exitPoint with *exitMoved 1 (both may be null). The working
// list r may be rewritten in place. Null with *outCount 0 for a null count pointer, null r, n <= 0,
// a spacing below 0.01, no memory or an empty result.
PointF* radialSpanMode(int32_t closed, int32_t n, PointF* r, int32_t mode, float spanValue,
                       float stitchLength, PointF* table, int32_t nT, float spacing, int32_t exitIndex,
                       PointF* exitPoint, int32_t* exitMoved, int32_t* outCount);

// New list with every end moved along the line from a base point through it (the opposite end of
// its rung, or the midpoint of its neighbours) to its length times a random factor between a and b
// plus ext. side 0 moves both rails (factors first moved halfway to 1: 0 keeps half the width), side
// 1 gives the random factor to the odd entries and extends the even ones by ext, side 2 the reverse.
// Repeated points are dropped. A list of one point is copied. Null with *outCount 0 for null r,
// n < 1 or no memory.
PointF* radialAdjustWidths(const PointF* r, int32_t n, int32_t side, float a, float b, float ext,
                           int32_t* outCount);
// radialAdjustWidths on both rails: a factor clamped to [0.5, 2] when positive, else an extension of
// every end by the factor clamped to [0, 100].
PointF* radialScaleWidths(const PointF* r, int32_t n, float factor, int32_t positive, int32_t* outCount);

// New stitch list that starts at the rung point nearest the entry and ends at the one nearest the
// exit, with travel runs (over the reference s when given) where the zigzag does not reach them. A
// closed ring is sewn once from the exit's vertex round to it. Null with *outCount 0 for a stitch
// length not above 0.01, null r, n < 1 or on failure.
PointF* radialEntryExitRuns(int32_t closed, int32_t n, const PointF* r, int32_t nS, const PointF* s,
                            float entryX, float entryY, float exitX, float exitY, int32_t* outCount,
                            float stitchLength);
