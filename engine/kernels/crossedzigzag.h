// Crossed zigzag run over a rung list: the underlay run of a radial column made of two mirrored
// zigzags. The forward zigzag starts at the rail-A end of the first rung and crosses the column to
// the opposite rail at a sequence of chosen rungs; the backward zigzag uses the same chosen rungs
// with the rails swapped and is sewn in reverse, so that the run comes back to the first rung and
// closes there. Rungs are chosen by distance along the column (the spacing for the first crossing,
// half of it for the later ones, measured with geomSegmentDistance) and so that every diagonal
// crosses each rung it passes, which keeps it inside the column.
//
// A rung list is a PointF array of n points, rung k = (points[2k] on rail A, points[2k + 1] on rail
// B), with a lone rail-A point at the end of an odd count. Engine units (0.1 mm, y down).
//
// The input is only read. The result is a growable point array (pointarray.h) owned by the caller
// (free). Failures return null with both counts 0 and leave nothing allocated. No state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The closed run; its first *forwardCount points are the forward zigzag, all *totalCount points the
// whole run. Null with both counts 0 for null rungs, n < 1, a spacing below 0.01 (a float 0.01 lies
// below it) or no memory; a single point gives that point with both counts 1.
PointF* stitchCrossedZigzagRun(const PointF* rungs, int32_t n, float spacing, int32_t* forwardCount,
                               int32_t* totalCount);
