// Small services on PathPoints: building and unpacking a point from its parts, conversion to the
// 9-byte CompactPoint, swapping, conversions between PathPoint and PointF arrays, and iteration
// over point arrays driven by a predicate, with three independent search cursors.
//
// The cursors (A, B, C) are module-wide indices, each 0 at start-up, each owned by one family of
// searches: a successful first, last, next or previous search, and a count, leave the found index
// in the family's cursor. A walk must not be interleaved with another search of the same family.
// Single-threaded only.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Nonzero accepts the point. A null predicate accepts every point.
typedef int (*PointPredicate)(PathPoint* point);
// Action on one point; its result is ignored.
typedef int (*PointAction)(PathPoint* point);

// out = (x, y) with the low byte of kind and flag byte 0; returns out.
PathPoint* geomPointSet(PathPoint* out, float x, float y, int32_t kind);
// out = (x, y) with the low bytes of kind and flag; returns out.
PathPoint* geomPointSetFlags(PathPoint* out, float x, float y, int32_t kind, int32_t flag);
// x and y of p; *kind (when not null) receives p's kind byte.
PointF geomPointUnpack(PathPoint p, uint8_t* kind);
// Writes p's x, y and kind byte to out; *flag (when not null) receives p's flag byte; returns out.
CompactPoint* geomPointToCompact(CompactPoint* out, PathPoint p, uint8_t* flag);
// Exchanges the two points, all ten bytes.
void ptsSwap10(PathPoint* p, PathPoint* q);

// New PathPoint array with kind and flag bytes 0; null for null points, count < 1 or no memory.
PathPoint* geomPointsTo10(const PointF* points, int32_t count);
// New PointF array (kind and flag dropped); null for null points, count < 1 or no memory.
PointF* geomPointsFrom10(const PathPoint* points, int32_t count);
// New array of 4-byte elements holding a then b (a null array or a count < 1 is empty); null when
// nothing is left or memory runs out. *outCount (when not null) is set to 0 first.
uint32_t* ptsConcatWords(const uint32_t* a, int32_t countA, const uint32_t* b, int32_t countB,
                         int32_t* outCount);

// Calls action on every accepted point in index order; 1, or 0 (nothing called) for null points,
// count < 1 or a null action.
int32_t ptsForEach(PathPoint* points, int32_t count, PointPredicate predicate, PointAction action);
// Number of accepted points with index from a to b inclusive (forward, wrapping when closed); 0 for
// bad arguments, for a == b, and, open, for b < a.
int32_t ptsCountInRange(int32_t closed, int32_t count, PathPoint* points, PointPredicate predicate, int32_t a,
                        int32_t b);

// Cursor A.
int32_t ptsFindFirst(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindLast(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindNext(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindPrev(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindCurrent(PathPoint* points, int32_t count);
int32_t ptsCountMatching(PathPoint* points, int32_t count, PointPredicate predicate);
// Cursor B.
int32_t ptsFindFirstB(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindLastB(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindNextB(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindPrevB(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindCurrentB(PathPoint* points, int32_t count);
int32_t ptsCountMatchingB(PathPoint* points, int32_t count, PointPredicate predicate);
// Cursor C.
int32_t ptsFindFirstC(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindLastC(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindNextC(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindPrevC(PathPoint* points, int32_t count, PointPredicate predicate);
int32_t ptsFindCurrentC(PathPoint* points, int32_t count);
int32_t ptsCountMatchingC(PathPoint* points, int32_t count, PointPredicate predicate);
