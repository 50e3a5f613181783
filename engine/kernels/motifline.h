// The motif line: a small stitched figure, the motif, repeated along a line. The line is resampled at
// a step derived from the motif's extent, and one copy of the motif, turned to the direction of the
// line, is laid on every step from the resampled point nearest the entry to the one nearest the exit.
// The placed points are finally resampled at the maximum stitch length (geomResamplePoints).
//
// The motif is a list of Paths in engine units, one per colour layer. Before it is laid, a private
// copy of its points is normalised: a motif that returns to its start (last point within 1.0 of the
// first) is opened by repeating its second-last point at the end, or else its second point at the
// front (a motif whose first, second, second-last and last points all lie within 1.0 is degenerate);
// a baseline from the first point F to the last point L that is vertical within 0.01 has L.x moved
// 0.01 further from F.x; then every point is turned about F by phi = angle - atan2(L - F) and moved so
// that F is the origin. The motif then starts at the origin, its baseline points in the direction
// angle, and t = |x of its last point| is its extent along the line. Layers after the first placed one
// are not normalised on their own: they are moved and turned with that layer's F and phi, so that all
// layers stay where they lie relative to each other.
//
// The step g is the spacing when the spacing is at least t (the distance between copies), else
// |t + spacing| (a gap between copies). A step below 0.01 or not finite lays nothing.
//
// Module state: lineMotifLastStep, the step of the last motif line, which lets a caller lay several
// motif lines with one common step (the first normally, the next ones with reuseStep set). One motif
// line is generated at a time. Everything else is allocated and freed within a call, except the
// results, which pass to the caller.
//
// Result codes of the placement functions: kLineNoPoints (-1) no motif, fewer than 2 motif points, a
// step that cannot be used or no resampled point; kLineDegenerate (-2) a degenerate motif, or no line
// points or contours; kLineNoRoom (-9) no memory, or a size beyond kLineMaxPoints. The two entries
// turn every failure into null, and a degenerate motif also sets *degenerate.
#pragma once

#include "engine/records/contours.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

// The step of the last motif line laid by lineMotifAlongLine; 0 at program start.
extern double lineMotifLastStep;

// Parameters of one motif line, passed by value; the entries clamp their own copy. Lengths are engine
// units.
struct MotifLineParams {
    int32_t closed;       // the line is a closed ring; only the low 16 bits are read
    const PointF* points; // the line
    int32_t count;        // number of line points
    ItemList* motif;      // the motif: a list of Paths, one per colour layer
    union {
        int32_t reuseStep; // lineMotifGenerate: not 0 resamples at lineMotifLastStep (when above 0.01)
        int32_t layered;   // lineMotifGenerateList: not 0 asks for one Path per colour layer
    };
    float entryX, entryY;
    float exitX, exitY;
    float angle;       // radians: direction of the motif's baseline relative to the line
    float maxStitch;   // stitch length of the final resampling; clamped to 0.5..240
    float minStitch;   // its minimum length; lineMotifGenerate clamps it to 0.5..240
    float startOffset; // when positive, the line starts this far along its own length
    float spacing;     // distance or gap between copies (see the step above)
    int32_t evenEnds;  // not 0: the step is evened so that the last (or closing) step matches the first
    union {
        int32_t* outCount;      // lineMotifGenerate: receives the number of result points (0 first)
        const uint8_t* colours; // lineMotifGenerateList: one colour index per motif Path, or null
    };
    int32_t* degenerate; // or null; set to 0 first, to 1 when the motif is degenerate
};

// New array of needle points (free with free()) with its count in *outCount; null on failure.
PointF* lineMotifGenerate(MotifLineParams params);
// New list of stitch Paths (type 1004, attribute the colour index), freed with pathListFree(list,
// pathFree); null on failure. Without layered, or for a motif of one Path, one Path whose colour is
// the first colour byte (0xFF and no colours give 0). With layered, one Path per colour layer that
// produced points, all laid on the same resampled line with the same entry and exit; a layer whose
// colour byte is 0xFF, or that has no points, is skipped.
ItemList* lineMotifGenerateList(MotifLineParams params);

// Lays the K motif points along the flattened outline list: normalises a copy of the motif, resamples
// the walk (lineWalkLength, lineResampleExact with keepLast 1) at the step g (or at lineMotifLastStep
// when reuseStep is set and it is above 0.01), drops a closing point within g / 2 of the start of a
// closed line without evenEnds, or evens the step with it, records the step in lineMotifLastStep and
// places the copies with lineMotifPlace. Returns the number of placed points with *out a new array
// (null when none was placed), or a result code. outClosed, outPathCount and outPath may be null and
// are cleared first; when outPath is given and reuseStep is 0, the resampled line is handed out
// through them (the caller frees it).
int32_t lineMotifAlongLine(int32_t nContours, const ContourRecord* contours, const PointF* points,
                           int32_t closed, int32_t K, const PointF* motif, int32_t mode, PointF entry,
                           PointF exit, float spacing, float angle, int32_t evenEnds, int32_t reuseStep,
                           int32_t* outClosed, int32_t* outPathCount, PointF** outPath, PointF** out);
// Lays the K motif points, normalised, along an already resampled path of count points; the path stays
// with its owner. Results as lineMotifAlongLine.
int32_t lineMotifAlongPath(int32_t closed, int32_t count, const PointF* path, int32_t K, const PointF* motif,
                           int32_t mode, PointF entry, PointF exit, float angle, PointF** out);
// Writes one copy of the K normalised motif points per step of the walk over R[0 .. n - 1] from the
// entry index s to the exit index e: the step between R(a) and R(b) = next(a) places the motif turned
// to the direction a->b and moved to R(a), its points reversed when the walk goes from R(b) to R(a).
// A ring is walked once round and then to the exit the other way; an open line from the entry to one
// end, over the whole line and back to the exit. With mode set (and K > 1) each copy's first point
// becomes its second and its last point is dropped. Returns the number of points written; out needs
// room for 4 x K x n points. 0 for bad arguments.
int32_t lineMotifPlace(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, int32_t K,
                       const PointF* motif, int32_t mode, PointF* out);
// Reverses the n points in place; nothing for null points or n < 2.
void lineReversePoints(int32_t n, PointF* points);
// Each point becomes (a x + b y + e, c x + d y + f), computed in double from the old x and y.
void lineTransformPoints(double a, double b, double c, double d, double e, double f, int32_t n,
                         PointF* points);
// New array (and its count) of the line started offset further along it: an open line from the point
// at that distance on, a closed ring re-opened at that point so that it starts and ends there. Null
// with *count 0 for null points, n <= 0 or a line shorter than the offset.
PointF* lineMotifShiftStart(int32_t closed, const PointF* points, int32_t n, double offset, int32_t* count);
