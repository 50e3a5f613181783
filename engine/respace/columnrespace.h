// Column re-spacing: rebuilds one column run (a zigzag marked by respace.h, from its column-start
// point to its column-end point) with another number of stitches. The run is measured quad by quad
// (two consecutive stitches with the return between them); new stitches are placed at fractions of
// each quad and made by moving and turning a copy of the nearer existing stitch with the return leg
// before it. A run that was stretched keeps its former density when its scale factors are passed.
//
// Coordinates are engine units. The input array is never changed; output arrays come from malloc
// (growable arrays of kernels/pointarray.h) and belong to the caller. No state, nothing reported.
#pragma once

#include "engine/records/points.h"
#include "engine/respace/respace.h"

#include <cstdint>

// One zigzag quad of a column run: the stitch l-h, the return h-o and the stitch o-r. The o and r of
// one quad are the l and h of the next.
struct RespaceQuad {
    int32_t l;        // stitch start on the run's own side (the side of its first point)
    int32_t h;        // end of the stitch l-h, on the other side
    int32_t o;        // next own-side point: start of the stitch o-r
    int32_t r;        // next other-side point: end of the stitch o-r
    int32_t prevH;    // h of the previous quad (0 for the first)
    float spacing;    // spacing between the stitches l-h and o-r
    float ratio;      // spacing before scaling / spacing after scaling (1 without scaling)
    float fraction;   // working: position of the stitch being emitted, 0..1 from l-h towards o-r
    int32_t position; // working: 1 first quad, 2 last quad, 0 otherwise
};

// Smallest ratio a quad may have; a smaller or non-finite ratio makes the quad list unusable.
constexpr float kRespaceMinRatio = 0.01f;
// Least advance of an emitted stitch within a quad, so that every loop over a quad ends.
constexpr float kRespaceMinAdvance = 0.001f;

// Re-spaces one column run at step (the fraction of a quad between two emitted stitches: 0.5
// doubles the stitches, 2 halves them); sx and sy are the scale factors already applied to the run
// (1 and 1 when it was not scaled). New array and *outCount, or null with *outCount 0 when the run
// cannot be re-spaced, or null with *outCount -1 when memory ran out.
PathPoint* respaceColumn(const PathPoint* points, int32_t count, float sx, float sy, float step,
                         int32_t* outCount);
// The quads of the run, all of them or none: null (with *outCount 0) when the run's first point has
// no side, it has fewer than two own-side points, a quad cannot be formed or measured, a quad's ratio
// is not finite or below kRespaceMinRatio; null with *outCount -1 when memory ran out. The array
// comes from malloc.
RespaceQuad* respaceBuildQuads(const PathPoint* points, int32_t count, float sx, float sy, int32_t* outCount);
// The spacing between the segments p1-p3 and p2-p4 with every x multiplied by sx and every y by sy.
float respaceScaledSpacing(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4, float sx, float sy);
// Number of points passing the predicate (all without one); 0 for a null array or count < 1.
int32_t respaceCountPoints(const PathPoint* points, int32_t count, RespacePredicate predicate);
// Moves *step so that the last emitted stitch lands close to the column end while the number of
// stitches stays or changes by one. 1, or 0 for a null list or n < 1.
int32_t respaceTuneStep(const RespaceQuad* quads, int32_t n, float* step);
// Emits the stitch pair of quad at its fraction into the growable array *out, *outCount. 1 when
// appended, -1 when the quad's indices or fraction are out of range (nothing appended), 0 when
// memory ran out.
int32_t respaceEmitAt(const PathPoint* points, int32_t count, const RespaceQuad* quad, PathPoint** out,
                      int32_t* outCount);
// Moves the chain c..e of chain (count points) from the target stitch d-e to the fraction between
// the reference stitch a-b and d-e, joins it to the last output point and appends chain points
// c+1..e. 1, -1 when an index lies outside the chain (nothing appended), 0 when an append failed.
int32_t respaceMoveChain(PathPoint* chain, int32_t count, int32_t a, int32_t b, int32_t c, int32_t d,
                         int32_t e, float fraction, PathPoint** out, int32_t* outCount);
// Pulls the return leg points[start..end-1] so that it lies halfway between p and the stitch
// end-last (points[start..last] are changed in place). 1, or 0 (nothing changed) unless
// 0 <= start <= end <= last.
int32_t respaceFitChainEnd(PathPoint* points, int32_t start, int32_t end, int32_t last, PathPoint p);
// Appends points[from..to] to the growable array. 1, or 0 when from < 0, to > count-1, to < from or
// an append failed.
int32_t respaceAppendRange(const PathPoint* points, int32_t count, int32_t from, int32_t to, PathPoint** out,
                           int32_t* outCount);
