// Growable point arrays: the arrays in which every stitch kernel collects its needle points, with
// the appends that refuse repeats and back-and-forth steps, the rung appends of lists stitched
// across a column, the removal of repeated rungs and the resampling of a polyline at a stitch
// length. The PathPoint twin keeps each point's kind and flag bytes.
//
// A growable array is not a record: the caller owns two variables, a data pointer (null while
// nothing has been appended) and an int32_t count, starts them as null and 0 and passes both by
// address. Storage is always the room pointsRoom(count) gives: 64 points (512 bytes of PointF, 640
// bytes of PathPoint) doubled until it holds the count. There is no capacity field; an append grows
// the storage (to twice its room) when the count fills it, so an array of n points is copied about
// log2(n / 64) times. An array built elsewhere and handed to an append must therefore be allocated
// with pointsRoom of its count.
//
// Memory comes from malloc/realloc. Whoever ends up holding the data pointer frees it, with
// pointsFree or with free. The arrays returned by pointsResample and pointsDropRepeatedRungs are
// such memory, allocated in whole blocks, so the caller may go on appending to them.
//
// Two points are the same when |dx| < 0.01 and |dy| < 0.01 (a square, not a circle); only
// pointsDropRepeatedRungs compares by Euclidean distance.
//
// A rung list is an array of 2n points read as n rungs: rung k is (points[2k] on rail A,
// points[2k + 1] on rail B), one stitch across a column.
//
// No state is kept between calls and nothing is reported. Every failure is a memory failure (or a
// null count pointer): the append returns 0 and leaves the data pointer and the count as they were.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Points per block of a growable array.
constexpr int32_t kPointsBlock = 64;

// The room (points) a growable array of count points holds: 64 doubled until it holds the count.
int32_t pointsRoom(int32_t count);

// Stores (x, y) at index *count. A null data pointer gets a new block and the count is reset to 0
// first, whatever it held. 1, or 0 for a null count or data-pointer address or no memory.
int32_t pointsAppend(PointF** data, int32_t* count, float x, float y);
// As pointsAppend, but a point that is the same as the last one is skipped (result 1).
int32_t pointsAppendUnique(PointF** data, int32_t* count, float x, float y);
// As pointsAppend, but with at least three points, when (x, y) is the same as point count - 2 and
// point count - 1 is the same as point count - 3 (X Y X followed by Y), the last point is dropped
// and nothing is added: X Y X + Y becomes X Y. A plain repeat of the last point is appended.
int32_t pointsAppendNoBacktrack(PointF** data, int32_t* count, float x, float y);
// Appends a then b, unless they are the same as the last two points (result 1, nothing appended).
// When b cannot be appended, a stays at the end and 0 is returned.
int32_t pointsAppendPair(PointF** data, int32_t* count, PointF a, PointF b);
// Appends the rung a-b to a rung list, merging near-parallel neighbours. The previous rung is
// (P, Q) = (point count - 2, point count - 1) when order is not 0, else (point count - 1, point
// count - 2). A degenerate new rung (a same as b) is skipped once the list has a rung. Otherwise the
// rung is appended when the list is empty, when the previous rung is degenerate, when it turns by
// more than 15 degrees from P->Q, or when both its ends lie 2.0 or more from P and Q. When it nearly
// coincides with the previous rung at one end, a longer new rung replaces the previous one (only when
// that is not the first rung) and a shorter one is skipped. Appended as (a, b) when order is not 0,
// else as (b, a), through pointsAppendPair. 1 in every case but a memory failure.
int32_t pointsAppendRung(PointF** data, int32_t* count, float ax, float ay, float bx, float by,
                         int32_t order);
// Frees the data (when not null) and sets the pointer to null; the count is not touched.
void pointsFree(PointF** data);
// Hands the array over as an exactly sized block of count points: a new copy, the growable block
// freed and *data set to null; when the copy cannot be allocated, the growable block itself (which
// holds the same points). Null (and the block freed) for count < 1.
PointF* pointsTakeExact(PointF** data, int32_t count);

// New growable array holding the polyline re-cut so that no step is longer than the stitch length:
// the first point stays; a following point within the minimum length (+ 0.01) of the last kept
// point is dropped, one more than 327670 away is ignored, one within the stitch length (+ 0.01) is
// kept, and a longer step is divided evenly into n pieces (n = distance / stitch length, plus one
// when the remainder exceeds 0.01), its end point included. Open and closed polylines are treated
// alike. Null with *outCount 0 for null points, count <= 0, a stitch length below 0.01 or no memory.
PointF* pointsResample(const PointF* points, int32_t count, float stitchLength, float minimumLength,
                       int32_t* outCount);
// New growable array holding the rungs of the rung list without those that repeat the rung kept
// before them (both ends within 0.01, Euclidean); a trailing odd point is dropped. Null with
// *outCount 0 for null rungs, count < 2 or no memory.
PointF* pointsDropRepeatedRungs(const PointF* rungs, int32_t count, int32_t* outCount);

// The PathPoint twin: stores all ten bytes of the point at index *count, growing as pointsAppend.
// 1, or 0 for a null count or data-pointer address or no memory.
int32_t pathPointsAppend(PathPoint** data, int32_t* count, PathPoint point);
// As pathPointsAppend, but folds X Y X + Y into X Y like pointsAppendNoBacktrack (comparing x and y
// only; the stored Y keeps its own kind and flag). Skipped while the data pointer is null.
int32_t pathPointsAppendNoBacktrack(PathPoint** data, int32_t* count, PathPoint point);
