// The line stitch generator: the needle points of a walk, double line, bean or E-type stitch along
// the outline of a line object. The outline is resampled at the stitch length (lineresample.h), the
// needle points nearest to the requested entry and exit are found, and the pattern of the object kind
// (lineemit.h) is laid from the entry to the exit.
//
// Stateless. Every array lineGenerate allocates is freed before it returns, except the result, which
// passes to the caller (free it with free()). Work sizes come from the walk length and are computed
// in 64 bits: a line whose length is not finite, or whose arrays would exceed kLineMaxPoints, gives
// kLineNoRoom.
#pragma once

#include "engine/kernels/lineresample.h"
#include "engine/records/contours.h"
#include "engine/records/points.h"

#include <cstdint>

// Object kinds of the line stitches; any other kind is stitched as a walk.
constexpr int32_t kLineKindEType = 2033;
constexpr int32_t kLineKindWalk = 2034;
constexpr int32_t kLineKindDouble = 2035;
constexpr int32_t kLineKindBean = 2036;

// Parameters of one line stitch, passed by value; lineGenerate clamps its own copy. Callers fill the
// fields a kind ignores with any value. Lengths are engine units.
struct LineParams {
    int32_t nContours;
    const ContourRecord* contours; // contour table of the flattened outline list
    const PointF* points;          // the shared point array of the outline
    int32_t closed;                // not 0: the walk includes the chord back to the first point
    int32_t kind;                  // kLineKind*
    float step;                    // stitch length; clamped to 0.5..240
    // Double: distance between the two lines; bean: between its tracks; E-type: prong length, signed
    // (the sign chooses the side). Clamped to 0.5..200 (the E-type's magnitude, its sign kept).
    float width;
    float spread;        // E-type: how far the run points beside each prong move along the line
    float ratio;         // double, bean, E-type: share of the width on the first side, 0..1
    PointF entry;        // entry point
    PointF exit;         // exit point
    int32_t evenEnds;    // E-type: not 0 evens the step so that the last stitch matches the first;
                         // 0 resamples keeping the corners
    int32_t keepCorners; // walk, double, bean: not 0 resamples keeping the corners, 0 exactly
    PointF** out;        // receives the result array
};

// Number of needle points (at least 1) with *out set to a new array of them, starting at the
// resampled point nearest the entry and ending at (or, for the offset patterns, beside) the one
// nearest the exit. kLineBadArguments for missing points, contours or out;
// kLineNoRoom when memory runs out or the line's size is out of range; kLineNoPoints when resampling
// gave nothing (no points to walk). *out is untouched on failure.
int32_t lineGenerate(LineParams params);
