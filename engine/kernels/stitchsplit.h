// Stitch splitting: two steps of the radial finishing that cut the stitches of a column's final
// zigzag into shorter pieces. radialSplitStitches cuts every stitch into pieces of one stitch length
// and shifts the cuts from row to row, so that they form diagonal lines across the column.
// radialPatternSplit cuts every stitch at the needle positions of one row of a BlockPattern (the
// pattern of the radial pattern-fill type), so that the cuts of many rows draw the pattern.
//
// Input is a rung list (rung k = (points[2k] on rail A, points[2k + 1] on rail B)) read as the
// stitches a0 -> b0 (rung), b0 -> a1 (return), a1 -> b1, ... A BlockPattern row r holds
// rowPoints[r] needle positions from needleX[rowStart[r]] on, each measured within one repeat of
// length width; the row's positions repeat every width along a stitch.
//
// Phases are brought into one period by whole periods (geomReduceToPeriod: quick for any value, a
// value that is not finite counts as 0), and no stitch is cut into more than kSplitMaxCuts pieces, so
// that damaged input (huge or NaN coordinates) ends with a result or null, never a hang. Results are
// new malloc'd arrays owned by the caller (free), built with pointsAppendUnique so that no point
// repeats the one before it. Failures return null with the count 0 and leave nothing allocated. No
// state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct BlockPattern;

// The most cut points one stitch may get; a stitch that would get more fails the split.
constexpr int32_t kSplitMaxCuts = 1 << 20;

// The k-th needle position of row `row` (taken modulo the row count) along a stitch:
// (k / c) x width + needleX[rowStart[r] + k mod c] with c the row's count; -1 for a null pattern, no
// rows, a width not above 0.01, a missing array, a row without needles or k < 0.
float blockPatternPosition(const BlockPattern* pattern, int32_t row, int32_t k);

// New array of the cut points of row `row` on the stitch p -> q: the needle positions less the
// offset that fall on the stitch (0 to |p - q|). Null with *outCount 0 when there are none, the
// stitch is no longer than 0.01, or on failure.
PointF* radialPatternSplitSegment(const BlockPattern* pattern, int32_t row, PointF p, PointF q, float offset,
                                  int32_t* outCount);

// New point list: each rung a -> b cut at the positions of row i (i its rail-B index), phased by how
// far a has moved from the reference rung end reference[i - 1]; each return stitch cut at row i + 1
// and sewn from the next rung's side; closed runs round to rungs[0]. reference holds nRef points read
// at the same indices; an index at or beyond nRef reads the rung list itself (a rung there has phase
// 0), so a reference shorter than the list is never read past its end. Null with *outCount 0 for
// null rungs or reference, n < 1, an unusable pattern or on failure.
PointF* radialPatternSplit(int32_t closed, const PointF* rungs, int32_t n, const PointF* reference,
                           int32_t nRef, const BlockPattern* pattern, int32_t* outCount);

// New point list: every rung and return stitch cut one stitch length apart, the cuts of each stitch
// aligned with those of the stitch before it and shifted by stitchLength / phasesPerLength; return
// stitches are cut returnOffset further on. With midReturns the return stitches run through the
// midpoints between neighbouring rung ends. Null with *outCount 0 for null rungs, n < 1, a stitch
// length or phases-per-length not above 0.01, or on failure.
PointF* radialSplitStitches(const PointF* rungs, int32_t n, float stitchLength, float phasesPerLength,
                            float returnOffset, int32_t midReturns, int32_t* outCount);
