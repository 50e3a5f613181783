// Resampling an outline at a stitch length: the outline is cut into pieces no longer than the
// stitch length, evenly or with a random first piece on each long segment. Kind and flag bytes of
// PathPoints are carried through; the input is never changed and a new array is returned.
//
// Also the growing append the resampler builds its result with (blocks of 1024 points) and the
// clamped step along a PathPoint segment.
#pragma once

#include "engine/records/points.h"

#include <cstdint>
#include <vector>

// Resamples the outline (closed: the segment back to the first point too). Points within
// minimum length + 0.01 of the last kept point are dropped; segments longer than the stitch length
// (+ 0.01) between points of the same kind byte are split, the inserted points getting the low byte
// of insertKind. Random mode draws the first piece of each split segment from the program's random
// generator. The result always ends exactly at the final input point (the last one, or the first
// when closed). Null with *outCount 0 for null points, count < 1, stitch length < 0.01 or no memory.
PathPoint* geomResampleOutline(int32_t closed, const PathPoint* points, int32_t count, float stitchLength,
                               float minimumLength, int32_t randomMode, int32_t insertKind,
                               int32_t* outCount);
// The same on PointF arrays (every point of kind 0, so every long segment is split); outCount may
// be null.
PointF* geomResamplePoints(int32_t closed, const PointF* points, int32_t count, float stitchLength,
                           float minimumLength, int32_t randomMode, int32_t* outCount);

// Appends one point to a growing array (*array null with *count 0 to start); the array grows in
// blocks of 1024 points. 1, or 0 when memory runs out (the caller's array is left as it was).
int32_t ptsAppend10(PathPoint** array, int32_t* count, PathPoint point);
// As ptsAppend10, but stores nothing (and returns 1) when the last point lies within 0.01 of the
// new one in x and y and has the same kind byte.
int32_t ptsAppendDistinct10(PathPoint** array, int32_t* count, PathPoint point);
// Point at distance d from a toward b, never beyond b; returns out. At the ends it is a or b with
// all ten bytes, in between it has a's kind and flag bytes.
PathPoint* geomStepTowardClamped10(PathPoint* out, PathPoint a, PathPoint b, float d);

// The points that geomResamplePoints(1, points, count, stitchLength, minimumLength, 0, ...) adds
// for one step of the outline, in a run of its result from index first: the step's end as it is
// (count 1), or the count points splitting the step from `from` to `to` in pieces of `step` along
// its length. last is the run's last point (for the run that ends the result: the first input
// point, which the result ends with).
struct GeomResampleRun {
    int32_t first, count;
    PointF from, to;
    float step, length;
    PointF last;
};
// Plans that resampling without making the split points (each run's points can be made later, on
// their own, by geomResampleRunPoints). Returns the number of points of the result, or 0 when the
// plan can not promise the very same points: a coordinate that is not a number or is 10^4 or more
// in size, a split whose points might be dropped as repeats (pieces of 0.05 or less), fewer than
// two points, or no memory (runs is then empty).
int32_t geomResamplePlanClosed(const PointF* points, int32_t count, float stitchLength, float minimumLength,
                               std::vector<GeomResampleRun>* runs);
// Writes the run's count points to out, as the resampling makes them.
void geomResampleRunPoints(const GeomResampleRun& run, PointF* out);
