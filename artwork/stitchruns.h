// Measurement of manual stitches: cuts a stitch sequence into zigzag runs and the plain runs between
// them, measures the zigzag runs row by row and estimates what object would make them (a column, a
// fill with straight rows or a fill whose rows turn) with its row spacing, stitch length, angle,
// stagger and shift.
//
// Marks in the points' flag bytes (set by the zigzag analysis of stitchtool/respace): 0x20 side A,
// 0x10 side B, 0x08 first point of a zigzag run, 0x04 its last point; a turning point outside both
// sides (0x80) is turned into the plain mark 0x01 before the runs become objects.
//
// Row measurements (runMeasure) read the run through the column pattern test's window of six side
// points w0..w5 (own, other, own, ...); of every complete window but the first, the two halves
// w0-w1 and w1-w2 are rows, and their inner points are the points strictly between the side points
// that are no turning points (no 0x80 or 0x01 mark). Lists:
//   A  one attempt per row; a row with an inner point stores its mean segment length.
//   B  one attempt per window: half the distance of w2 from the line through w0 and w1, the gap
//      between two stitches that go the same way (the row spacing).
//   C  one attempt per row; a row with two inner points or more stores the mean distance between
//      its consecutive inner points (the stitch length inside a row, partial end stitches left out).
//   D  the direction of a row with two inner points or more, from its first to its last inner
//      point (0..180 degrees), as the column pattern test reads it.
//   E, F  stagger ratios of a row's inner points against the next row's: with L the row's C value
//      and g the offset along the row of the next row's first inner point from this row's first,
//      taken modulo L and folded to at most L / 2, the ratio is L / g, or 1 when g is below 5 per
//      cent of L (aligned rows); kept when within 1..20. E holds the rows w0-w1 against w1-w2, F the
//      rows w1-w2 against w2-w3 (one list for each direction of travel).
//   G  the offset g itself (at most 100), for both pairs.
//
// Results are new records owned by the caller (runMeasuresFree, objListFree with objFree, free for
// point arrays). No state.
#pragma once

#include "engine/records/points.h"
#include "engine/respace/columnstats.h"

#include <cstdint>

struct EngObject;
struct ItemList;

constexpr uint8_t kRunPlainMark = 0x01;

struct RunMeasures {
    StatArray* a; // inner segment lengths of the rows
    StatArray* b; // row spacing
    StatArray* c; // stitch length inside the rows
    StatArray* d; // row directions
    StatArray* e; // stagger ratios, one direction of travel
    StatArray* f; // stagger ratios, the other direction
    StatArray* g; // shifts between consecutive rows
};

// The estimates of a run; -1 where none could be made. kind: -1 nothing measurable, 0 column (rows
// keep one direction), 1 fill with straight rows, 2 fill whose rows turn.
struct StitchEstimates {
    int32_t kind;
    float b, c, d, e, f, g;
};

RunMeasures* runMeasuresNew();
void runMeasuresFree(RunMeasures* measures);
// Measures one marked zigzag run into the seven lists; null when the first point lacks the run-start
// mark or a side, the last point lacks the run-end mark, or memory runs out.
RunMeasures* runMeasure(const PathPoint* points, int32_t count);
// Appends count values (none for a negative count) and adds attempts (negative counts 0) through a
// new buffer. 1, or 0 when memory runs out (the list unchanged).
int32_t valueListAppend(StatArray* list, const float* values, int32_t count, int32_t attempts);
// Appends every list of the source to the target's list of the same letter (created when missing).
// 1, or 0 on memory failure.
int32_t measuresMerge(RunMeasures* target, const RunMeasures* source);

// The histogram modes of the lists (statArrayMode): resolution 0.1 with a window of 25 bins up to 51.1
// (fine), 0.1 / 50 bins up to 204.7 (wide), 0.05 / 240 bins up to 20.45 (short) and 0.05 / 500 bins
// up to 102.35 (long). -1 without values.
float valueModeFine(const StatArray* list);
float valueModeWide(const StatArray* list);
float valueModeShort(const StatArray* list);
float valueModeLong(const StatArray* list);

// The estimation proper: B fine, C wide, D the dominant angle, E and F short, G long, each at most
// 0.01 reported as -1; the kind by the column pattern classification of lists A and D, a turning fill
// without stagger and shift becoming a straight one. 1 when any estimate is above 0.01 or the kind is
// 0 or more.
int32_t measuresEstimate(const RunMeasures* measures, StitchEstimates* out);
// Splits the object's stitches into runs, measures the zigzag runs together and estimates. 0 when no
// run or no measurement (out then holds -1 everywhere).
int32_t stitchEstimate(EngObject* object, StitchEstimates* out);
// Measures one marked run given as points and estimates; 0 for no points.
int32_t stitchEstimatePoints(const PathPoint* points, int32_t count, StitchEstimates* out);

// A copy of the points (kind and flag bytes kept), with the count; null and 0 for none.
PathPoint* runCopy(const PathPoint* points, int32_t count, int32_t* outCount);
// The zigzag analysis on a copy of the points (flag bytes cleared first): sides, run starts and ends.
PathPoint* stitchMarkedCopy(const PathPoint* points, int32_t count, int32_t* outCount);
// 1 for a point marked 0x80 with neither side.
int32_t runPointPending(PathPoint point);
// Turns 0x80 into 0x01.
void runMarkPending(PathPoint* point);
void runForEach(PathPoint* points, int32_t count, int32_t (*filter)(PathPoint), void (*action)(PathPoint*));

// The object's primary stitches as run objects (kind 2040 for zigzag runs, 2082 for the plain runs
// between them), in a new list; null without a primary part, stitches or on failure. The factors are
// those of the stitch-list re-spacing; the zigzag analysis takes none, every caller passes 1.0.
ItemList* stitchSplitRuns(EngObject* object, float factor1, float factor2, float factor3, float factor4);
// The run objects of a marked point sequence: a run start closes the piece before it as a plain run,
// a run end closes the piece through it as a zigzag run; null when no object was made.
ItemList* stitchRunsToObjects(const PathPoint* points, int32_t count, EngObject* templ);
// A one-part object of kind 2040 with the source's first primary stitch colour and its stitch
// parameters; null without a primary part or stitch colour.
EngObject* objRunTemplate(EngObject* object);
// A copy of the template of the given kind whose stitches are the points (its guide from entry to
// exit, resampled at the stitch length when the run flag is set); null for no points or on failure.
EngObject* objFromRun(const PathPoint* points, int32_t count, int32_t kind, EngObject* templ);
