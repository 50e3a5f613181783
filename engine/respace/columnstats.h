// Column pattern test: measures a marked column run (column start on its first point, column end on
// its last, side flags on its turning points, as respace.h marks them) and tells whether it looks
// like the rows of a fill (mostly split stitches pointing one way) or like a satin column.
//
// The run is read through a window of six side points that alternate between the two sides (own,
// other, own, other, own, other, own being the side of the first point); the window advances by one
// stitch pair, and every complete window but the very first is measured. columnStatsWalk exposes this
// walk to other measurements.
//
// StatArray is also the value list of the manual-stitch measurement, which grows it by replacing its
// buffer. Values that are not finite are kept in the array but skipped by
// the histogram (statArrayMode); they still count as attempts.
//
// Records come from malloc and are freed with their Free function (each accepts null). No state.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct StatArray {
    float* values;    // capacity values, null when none could be had
    int32_t capacity; // room in values
    int32_t count;    // values stored
    int32_t attempts; // measurements tried, those that gave no value included
};

struct ColumnStats {
    StatArray* split;  // one value per stitch half with intermediate points
    StatArray* angles; // one direction per stitch half with at least two intermediate points
};

// A zeroed array with room for capacity values (at least one); null when memory runs out.
StatArray* statArrayNew(int32_t capacity);
void statArrayFree(StatArray* array);
// Counts one attempt and stores the value when there is room. 1 when stored.
int32_t statArrayPush(StatArray* array, float value);
// The histogram mode: every finite value v adds 1 to bin round(v x scale) (halves away from zero,
// clamped to 0..bins-1); the window of `window` bins with the most values wins (the first of equals),
// and the bin inside it at which the running count reaches half the window's count, divided by scale,
// is the result. -1 for a missing array or buffer, or no finite values.
float statArrayMode(const StatArray* array, float scale, int32_t bins, int32_t window);

// Calls visit for every complete window but the first, with the six point indices. 0 without visiting
// when the first point lacks the column start mark or a side, or the last point the column end mark.
typedef void (*ColumnWindowFn)(const PathPoint* points, const int32_t window[6], void* user);
int32_t columnStatsWalk(const PathPoint* points, int32_t count, ColumnWindowFn visit, void* user);

ColumnStats* columnStatsNew();
void columnStatsFree(ColumnStats* stats);
// Measures the run: split and angles, each with room for the run's side points plus 2. Null for an
// unmarked run or on memory failure.
ColumnStats* columnStatsMeasure(const PathPoint* points, int32_t count);
// -1 no data, 0 fill-like, 1 mostly unsplit stitches, 2 directions spread.
int32_t columnStatsClassify(const StatArray* split, const StatArray* angles);
// The dominant direction in degrees (0..179.75) at a resolution of a quarter degree; -1 for a missing
// array or buffer or no values.
float columnStatsDominantAngle(const StatArray* angles);
// Direction of the segment p-q in degrees folded into [0, 180), y down as on the screen.
float columnStatDirection(PathPoint p, PathPoint q);
// x rounded half away from zero.
double respaceRound(double x);
