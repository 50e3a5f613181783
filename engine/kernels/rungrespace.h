// Rung respacing along the rails: a column's rung list re-made so that consecutive rungs lie a fixed
// spacing apart. Where the given rungs are farther apart, new rungs are placed between them on the
// rails; where they are closer, rungs are skipped. The result begins with the first rung and ends
// with the last one, and its last stretch is evened (stitchEvenRungs, rungkernels.h).
//
// A rung list is a PointF array of n points, rung k = (points[2k] on rail A, points[2k + 1] on rail
// B), with a lone rail-A point at the end of an odd count. Rails are open polylines on which the rung
// ends lie (within 0.01). The measure mode decides how far one rung is from the next: 1 takes the
// longer of the two end steps, any other value the gap between the rungs (geomSegmentDistance).
// Engine units (0.1 mm, y down).
//
// Each rail is searched from where the previous search ended, so a respacing walks each rail about
// once. Inputs are only read; the result is a new exactly sized malloc'd array owned by the caller
// (free). Failures return null with the count 0 and leave nothing allocated. No state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The respaced rung list and its count. Null with *outCount 0 for a missing or empty rail, fewer
// than 2 rung points, a spacing of 0.01 or less, a rung end to be located that lies off its rail, or
// no memory. With an odd n the rail-B end of the last output rung becomes the last full input rung's,
// and the lone point follows.
PointF* stitchRespaceRungs(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t n,
                           const PointF* rungs, int32_t* outCount, float spacing, int32_t measure);

// The same for a rung list without rails of its own: rail A runs through points 0, 2, 4, ... and
// rail B through points 1, 3, 5, ... A one-point list has no rail B and gives null.
PointF* stitchRespaceRungsOwnRails(int32_t n, const PointF* rungs, int32_t* outCount, float spacing,
                                   int32_t measure);
