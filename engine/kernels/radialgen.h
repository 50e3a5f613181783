// Radial stitch generator: the engine entry of the radial stitch types, which sew a column between
// two rails as a zigzag of rungs (a ring around a centre, a band along a guide line). It builds the
// rung list, chooses where a closed ring starts, turns the zigzag toward the entry point, fits the
// rung count to a pattern, sews the optional underlay first (radialunderlay.h) and hands the rung
// list to a finish: the standard one (radialfinish.h) or the row finish (rowfinish.h).
//
// radialGenerate takes rails, spokes and the two cap guide lines that the caller prepared (the rung
// list comes from radialRungsFromSpokes, spokerungs.h); radialGenerateFromLine takes one centre line
// with a width and builds rails and rung list itself (geomCentreLineToRadial, centreradial.h).
//
// A progress callback, when given, is called at most five times with 0 and the fractions 0.1, 0.4,
// 0.5, 0.7 and 1.0; a result of 0 cancels the generation, which then returns null.
//
// Engine units (0.1 mm, y down). The result, the underlay run and radialDropSpoke's copy are new
// malloc'd arrays owned by the caller; every other array made during a generation is freed before
// the entry returns (the rails once, whichever step ends the generation). The caller's arrays are
// never freed or modified, except that a caller's width-to-spacing table is sorted in place. The
// parameter blocks are in-memory records passed by value; their clamps work on the copy. No state is
// kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct BlockPattern;

// Progress and cancel: called with 0 and a fraction in [0, 1]; 0 cancels.
typedef int32_t (*RadialProgress)(int32_t zero, double fraction);

// The parameters of radialGenerate, in their fixed order.
struct RadialParams {
    PointF* railA;
    int32_t countA;
    PointF* railB;
    int32_t countB;
    PointF* guideC; // start-cap guide line, or null (row finish only)
    int32_t countC;
    PointF* guideD; // end-cap guide line, or null (row finish only)
    int32_t countD;
    PointF* spokes; // spoke list, two points per spoke
    int32_t spokeCount;
    float rungSpacing; // distance between consecutive rungs; clamped to 0.5..200
    int32_t pinned;    // the pinned builder of radialRungsFromSpokes
    float entryX;
    float entryY;
    float exitX;
    float exitY;
    float stitchLength; // entry and exit runs, row finish; clamped to 0.5..240
    float compensation; // factor when positive (clamped to 1..2), else an amount (-500..0)
    int32_t spanMode;   // span mode of the finish; above 1 also the measure mode 1 of the rungs
    float spanValue;
    int32_t bleeds;
    int32_t bleedDirection;
    float bleedStart;
    float bleedEnd;
    int32_t splitStitches;
    float splitLength;
    float phasesPerLength;
    float returnOffset;
    int32_t midReturns;
    int32_t useSpacingTable; // re-space by a width-to-spacing table before the finish
    float innerSpacing;      // the table's spacing for the shortest rungs; clamped to 0.5..200
    float tableWidth;        // rung length at which the table reaches rungSpacing (below 0.01: the widest)
    PointF* table;           // a caller's table, or null
    int32_t tableCount;
    BlockPattern* pattern;      // pattern of the pattern-fill kinds, or null
    int32_t rowFinish;          // finish with the row finish
    int32_t* outCount;          // receives the number of needle points
    int32_t underlayMode;       // 0 none, 1 to 9
    float underlayStitchLength; // clamped to 0.5..240 with an underlay
    float underlayInset;        // fraction of the rung, 0..1
    float underlaySpacing;      // clamped to 0.5..200 with an underlay
    PointF** outUnderlay;       // receives the underlay run, or null
    int32_t* outUnderlayCount;
    RadialProgress progress; // or null
};

// The parameters of radialGenerateFromLine: a centre line in place of rails, guides and spokes, then
// the fields of RadialParams from rungSpacing on (without pinned).
struct RadialLineParams {
    int32_t closed; // the line is a closed ring
    PointF* line;
    int32_t lineCount;
    float width;
    float ratio;        // share of the width on one side, 0..1
    int32_t railOption; // corner limit of the rails builder
    float rungSpacing;
    float entryX;
    float entryY;
    float exitX;
    float exitY;
    float stitchLength;
    float compensation;
    int32_t spanMode;
    float spanValue;
    int32_t bleeds;
    int32_t bleedDirection;
    float bleedStart;
    float bleedEnd;
    int32_t splitStitches;
    float splitLength;
    float phasesPerLength;
    float returnOffset;
    int32_t midReturns;
    int32_t useSpacingTable;
    float innerSpacing;
    float tableWidth;
    PointF* table;
    int32_t tableCount;
    BlockPattern* pattern;
    int32_t rowFinish;
    int32_t* outCount;
    int32_t underlayMode;
    float underlayStitchLength;
    float underlayInset;
    float underlaySpacing;
    PointF** outUnderlay;
    int32_t* outUnderlayCount;
    RadialProgress progress;
};

// The needle points of the column between the rails, or null (failure or cancel) with the underlay
// run freed. On success *outUnderlay holds the underlay run for modes 1 to 9 (its last point is where
// the top stitching starts), else null.
PointF* radialGenerate(RadialParams params);
// The same for a column built along a centre line.
PointF* radialGenerateFromLine(RadialLineParams params);

// The next spoke to drop after the attempt that dropped the spoke at point index k (0: none) failed:
// the second to fifth spokes, each while its index is below half the count, then up to three from the
// end; -1 when the retries are over (at once for fewer than 8 points). The first and the last spoke
// are never dropped.
int32_t radialNextSpokeDrop(int32_t k, int32_t spokeCount);
// New copy of the spoke list without the spoke at the point index j = 2 x (k / 2) (nothing dropped
// when k / 2 <= 0 or j > count - 2). Null with *outCount 0 for a null list, a negative count, an
// empty copy or no memory.
PointF* radialDropSpoke(const PointF* spokes, int32_t count, int32_t k, int32_t* outCount);
