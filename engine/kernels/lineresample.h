// Line resampling: cutting a flattened outline list into needle points one stitch length apart, the
// first step of every line stitch (walk, double, bean, E-type, motif line). Also the walk length and
// the nearest-point search the line generators share, and their result codes.
//
// An outline list is one shared PointF array with a table of ContourRecords; only each record's start
// and count are read. The walk covers the contours in table order and the points of each in index
// order, without a break between contours: the chord from the last point of one contour to the first
// of the next is walked like any other. Distances are computed in double precision (hypot); points
// are stored as floats.
//
// Two resamplers share one interface:
// - lineResampleExact puts each needle point one step (a straight chord) after the previous one; the
//   outline's vertices are needle points only where a step happens to land on them.
// - lineResampleCorners keeps the shape: a vertex that the chord would cut off by step / 20 or more
//   becomes a needle point, and each stitched stretch is divided evenly so that its end vertex is hit.
// With jitter the step d is redrawn as 0.5 step + ((r mod 100) / 100) 0.5 step from the program's
// random generator (random15Next): Exact at the start of each contour, Corners at every source point,
// both once more before the closing or end rule.
//
// The resamplers write into out, which the caller owns, and never past its capacity (in points): when
// the line does not fit they stop and return kLineNoRoom, never a shortened line. They allocate
// nothing, report nothing and keep no state.
#pragma once

#include "engine/records/contours.h"
#include "engine/records/points.h"

#include <cstdint>

// Result codes of the line generators (negative; a count is never negative).
constexpr int32_t kLineBadArguments = -101; // missing points or contours
constexpr int32_t kLineNoRoom = -9;         // no memory, an output full, or a size beyond kLineMaxPoints
constexpr int32_t kLineDegenerate = -2;     // a motif that cannot be laid, or no line
constexpr int32_t kLineNoPoints = -1;       // nothing to lay: no motif, no step, no resampled point

// The most points any working or result array of the line generators may hold. Sizes derived from
// a walk length are computed in 64 bits and refused above it: a line from a file with huge or
// non-finite coordinates fails with kLineNoRoom instead of wrapping a size.
constexpr int64_t kLineMaxPoints = int64_t(1) << 24;

// Resampled points; count of points written to out (at least 1), 0 when there is nothing to walk
// (null arrays, no contour with points, a contour beyond its table), the step is below 0.01 or not a
// number, or a point is not finite; kLineNoRoom when out's capacity is reached.
// closed: the walk closes back onto its first point. keepLast (closed walks only): 0 lets the closing
// rule drop a last point that lies too near the start; any other value keeps it. An open walk always
// ends exactly on its last source point.
int32_t lineResampleExact(int32_t nContours, const ContourRecord* contours, const PointF* points,
                          int32_t closed, float step, int32_t keepLast, int32_t jitter, PointF* out,
                          int32_t capacity);
int32_t lineResampleCorners(int32_t nContours, const ContourRecord* contours, const PointF* points,
                            int32_t closed, float step, int32_t keepLast, int32_t jitter, PointF* out,
                            int32_t capacity);
// Searches for a step at which the last stitch (the closing one of a closed line) is as long as the
// first, without changing the number of points: out holds count points that lineResampleExact made at
// the given step with keepLast 1, and is rewritten at the best step found (100 accepted tries, each
// growing or shrinking the step by a fraction h that halves on every rejected try). Returns the new
// count (kLineNoRoom when the final resampling does not fit), or count unchanged when out is null or
// count < 2.
int32_t lineEvenOutStep(int32_t nContours, const ContourRecord* contours, const PointF* points,
                        int32_t closed, float step, int32_t jitter, PointF* out, int32_t count,
                        int32_t capacity);
// lineResampleCorners when useCorners is not 0, else lineResampleExact; no jitter.
int32_t lineResample(int32_t nContours, const ContourRecord* contours, const PointF* points, int32_t closed,
                     float step, int32_t keepLast, int32_t useCorners, PointF* out, int32_t capacity);
// One polyline of n points as a single contour (type 1006 closed, 1005 open), resampled by the
// resampler that useCorners chooses, with the given jitter.
int32_t lineResampleOne(int32_t closed, const PointF* points, int32_t n, float step, int32_t keepLast,
                        int32_t useCorners, int32_t jitter, PointF* out, int32_t capacity);

// Length of the walk: the chords between consecutive points over all contours in table order, the
// chords between contours included, starting from the last point of the last contour when closed
// (so the closing chord counts), else from the first point. 0 for null arrays or no points; not
// finite when a coordinate is not.
double lineWalkLength(int32_t nContours, const ContourRecord* contours, const PointF* points, int32_t closed);
// Points of a work array for resampling a walk of the given length and point total at the step:
// extra + factor x (nPoints + 2 x floor(length / step + 2)), computed in 64 bits. -1 when the length
// or the step is not finite or the size exceeds kLineMaxPoints.
int64_t lineWorkSize(double length, int64_t nPoints, double step, int64_t factor, int64_t extra);
// Index of the first of the points nearest to p (a strictly smaller distance replaces the best); 0
// for n < 1.
int32_t lineNearestIndex(int32_t n, const PointF* points, PointF p);
