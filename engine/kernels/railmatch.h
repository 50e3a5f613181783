// Matching two rails section by section: turns a column (rails A and B and the rung list that
// crosses it) into two outlines of equal point count in which point i of the first faces point i
// of the second. The rungs cut both rails into sections; within a section every vertex of either
// rail is paired with the point of the other rail at the same fraction of the section's arc length.
// The flat stitch export thins the two matched outlines afterwards.
//
// A rung list is 2n points read as n rungs, rung k = (points[2k] on rail A, points[2k + 1] on rail
// B). Two points are the same when |dx| < 0.01 and |dy| < 0.01. The outputs are growable point
// arrays (engine/kernels/pointarray.h): a data pointer and a count, built in step (every pair goes
// to both or to neither); the caller frees them. The rails are written during a call (a section's
// end points are replaced by the rung ends) and restored before it returns. No state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Both outlines, matched from the first rung to the last: 1. A rung end that does not lie on its
// rail ends the matching there, keeping the sections matched before it (a shortened match, still
// 1). 0 with both outputs null and their counts 0 for a null or empty rail, fewer than 4 rung
// points, a section that cannot be matched, no memory or no section matched at all.
int32_t stitchMatchRailsByRungs(int32_t nA, PointF* railA, int32_t nB, PointF* railB, int32_t rungPoints,
                                const PointF* rungs, int32_t* outCountA, PointF** outA, int32_t* outCountB,
                                PointF** outB);
// Appends the matched pairs of one section (rails A and B from the section's first rung end to its
// last) to the outputs, starting with the pair of first points. A rail shorter than 0.01 pairs its
// last point with the other rail's remaining vertices. 1, or 0 for a null or empty rail, a point
// that cannot be reached along its rail or no memory.
int32_t stitchMatchSection(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t* countA,
                           PointF** outA, int32_t* countB, PointF** outB);
// Appends a to the first output and b to the second, unless both outputs already end with these
// same points (1, nothing appended). 1, or 0 when memory runs out (both counts left as they were).
int32_t stitchAppendMatchedPair(PointF** outA, int32_t* countA, PointF** outB, int32_t* countB, float ax,
                                float ay, float bx, float by);
