// The fill engine's parameters and fill styles.
//
// The fill engine turns a region (an outer contour with holes) into the needle points of a fill:
// parallel rows at a row spacing, stitches along each row at a stitch length, and travel stitches
// between rows and between the pieces of the region. A caller loads a FillParams block with
// fillSetParams (choosing a fill style) or fillSetRowParams, then calls fillScanRegion.
//
// The engine is a single-instance module: the parameter copy, the style, the row routine, the
// switches, the pattern description, the random phase, the merge target and the row-end recording
// persist between calls in one module record. Only one fill generation may run at a time, and a
// caller must load and scan without another caller loading parameters in between.
//
// Lengths are engine units (0.1 mm), y pointing down; angles are degrees.
#pragma once

#include "engine/records/contours.h"
#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)

// The 68-byte fill parameter block. Callers build it and pass its address; the engine copies it.
struct FillParams {
    float maxStitchLength; // longest stitch the caller allows (clamped only)
    float minStitchLength; // shortest stitch; shorter ones are avoided at row ends and removed
    float spare1;
    float travelLength; // longest travel stitch
    float rowSpacing;   // distance between rows
    float rowSpacing2;  // middle spacing of style 9; exchanged with rowSpacing by mid-line mode 4
    float spare2;
    float stitchLength;     // stitch length along a row
    float stitchShift;      // shift of the stitch grid between rows
    float angle;            // row direction in degrees
    int16_t staggerSteps;   // rows after which the stitch grid repeats
    int16_t trimMaxPercent; // random trim: largest share of a row's width a cut leaves
    int16_t trimMinPercent; // random trim: smallest share of the width a cut leaves
    int16_t spare3;
    int16_t edgeInsetPercent; // style 4: free height above the first and below the last row
    int16_t sideInsetPercent; // style 4: share of each row's width removed, half at each end
    int16_t trimSide;         // styles 5 and 6: -1 left end, 1 right end, else both ends
    int16_t entryGapRows;     // rows left unfilled around a piece entered in its middle
    int16_t pullCompensation; // -200..200 percent of the row width, 10000..10500 absolute + 10000
    float midX;               // a point on the middle line of style 9 (mid-line mode 0)
    float midY;
    int16_t midLineMode; // 0 through (midX, midY), 1 top, 2 bottom, 3 halfway, 4 halfway + swap
};
static_assert(sizeof(FillParams) == 68, "FillParams is 68 bytes");

#pragma pack(pop)

// Fill error codes (kept in the module and returned negated by the scan).
constexpr int kFillErrOddCrossings = 1002; // odd crossings on an extreme's row, or no cut partner
constexpr int kFillErrVisitDepth = 1003;   // piece visits nested deeper than the number of pieces
constexpr int kFillErrHoleBridge = 1004;   // a hole that cannot be bridged to the outer boundary
constexpr int kFillErrNoChain = 1007;      // no chain of linked pieces from start to end
constexpr int kFillErrGridWalk = 1008;     // style 8 without a grid walk to lay its rows
constexpr int kFillErrMemory = 1009;       // memory, or the output would exceed its room
constexpr int kFillErrFlat = 1010;         // a contour no larger than 0.002 in width or height
constexpr int kFillErrTooManyPieces = 1111;
constexpr int kFillErrLinkCapacity = 1112;
constexpr int kFillErrPointCapacity = 1113;
constexpr int kFillErrLinkIndex = 1114;

// Loads the block for a style (0 keeps the stored style), the pattern description (only when style
// itself is 3 or 11; the arrays are kept by address), and the outline-following and exact row-end
// switches. Clears the row-pattern mode and clamps the copy.
void fillSetParams(int32_t style, const FillParams* params, float patternRepeat, int32_t patternRowCount,
                   const int16_t* patternCounts, const int16_t* patternStarts, const float* patternPositions,
                   int32_t followOutline, int32_t exactRowEnds);
// Loads the block for staggered rows in row-pattern mode with the caller's per-row shift table
// (kept by address, one signed byte per row of the stagger cycle). The stored style and the row-end
// switch are kept.
void fillSetRowParams(const FillParams* params, const int8_t* rowShifts, int32_t followOutline);
// The engine's copy of the block.
FillParams* fillGetParams();
// 1 with the pattern's row count, largest count and repeat when the stored style is 3; else 0.
int32_t fillGetPatternInfo(int32_t* rowCount, int32_t* maxCount, float* repeat);
// The stored style.
int32_t fillGetStyle();
// Loads the merge target of style 11: a list of capacity points, its count (updated in place by
// the merge), a keep-first flag and a progress divisor; resets the progress counter. A merge that
// would pass the capacity stops with the error 1009 (the list keeps what was merged before).
void fillSetMergeTarget(int32_t count, PointF* list, int32_t capacity, int32_t keepFirst,
                        int32_t progressDivisor);
// The merge target's count (updated by the merge rows).
int32_t fillMergeTargetCount();

// Bounds the output of row routines called outside a scan (fillPieceRows): they write at most room
// points from out on and stop with the error 1009 (fillLastError) when it is full. Clears the
// engine's error; a null out lifts the bound again.
void fillSetOutputRoom(PointF* out, int32_t room);

// With the switch on (it starts off), a scan ends with a travel inside the region from its last
// stitch to the end point (as moved onto the outline), simplified and cut at the travel length as
// the travels between pieces are: a caller that sews on to its own end point from there sews no
// long stitch, nor one across a hole or the outside.
void fillSetEndTravel(int32_t on);

// Puts the zigzag styles' random state back as the module starts: the random splitter (which
// style 2 replaces by the even one and style 6 keeps), the phase table's first position and a
// previous draw of 0. Called before fillSetParams (which picks the splitter of styles 2 and 7) and
// with the program's random sequence seeded, a scan of styles 6 and 7 gives the same points
// whatever was filled before it.
void fillResetZigzagState();

// Style 5 row-end recording: switching it on or off drops any earlier recording (freed).
void fillSetRowEndRecording(int32_t on);
// Hands the recorded row ends over to the caller (free with free()) and forgets them: left ends top
// to bottom, then right ends bottom to top. Null with count 0 when nothing was recorded.
PointF* fillTakeRowEnds(int32_t* count);

// The pull compensation of a block value: an absolute amount per row end (fraction flag cleared)
// or a fraction of the row width (flag set); see the row routines.
float fillCompensationAmount(int32_t pullCompensation, int32_t* isFraction);

// Hooks of the fill engine: both do nothing. fillRowHook is called after each merge row with the
// progress in percent, fillPointsHook after each batch of points (it returns 1).
void fillRowHook(int32_t percentage);
int32_t fillPointsHook(const PointF* points, int32_t count);

// The grid walk (style 8) lays each piece and the connection between pieces through these
// routines, which it registers before it loads style 8. Piece: writes at most room points to out
// and returns their number (a negative value is an error). Connect: writes the travel from one
// point to another inside a piece, at most room points; returns their number.
typedef int32_t (*FillGridPieceFn)(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                                   int32_t downward, PointF* out, int32_t room);
typedef int32_t (*FillGridConnectFn)(int32_t count, const PointF* piece, const PointF* from, const PointF* to,
                                     float fraction, PointF* out, int32_t room);
void fillSetGridWalk(FillGridPieceFn piece, FillGridConnectFn connect);
