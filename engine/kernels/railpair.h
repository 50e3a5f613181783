// Pairing two rails and their corner rungs: the first steps of every column, bleed and band that is
// stitched between two outlines A and B.
//
// stitchPairLists settles how two point lists face each other: which is closed, that both run the
// same way, which stretch of a closed rail faces the ends of an open one, and it drops repeated
// points. stitchCornerRungs then walks both rails from their starts to their ends and lays the
// skeleton rung list: a rung at the start, a rung at every corner of either rail (joined to the
// nearest point of the other rail) and a rung at the end. The guide-rung passes (guiderungs.h),
// the band rows and the travel run along a piece (piecerun.h) build on them.
//
// Rails are PointF arrays in engine units (0.1 mm, y down). A rung list holds 2n points, rung k =
// (points[2k] on rail A, points[2k + 1] on rail B). Two points are the same when |dx| < 0.01 and
// |dy| < 0.01.
//
// The caller's arrays are only read. Every array returned is a new malloc'd block owned by the
// caller (free or pointsFree). On failure nothing is left allocated and the outputs are null with
// their counts 0. No state is kept between calls and nothing is reported.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Prepares two point lists as a pair of rails. A list whose first and last points are the same is
// closed whatever the caller says (closedA, closedB: 1 closed, 0 open); one point, or two that are
// the same, is open. A closed rail is restarted at its first point as an explicit ring; when either
// rail is closed and the two turn opposite ways, the closed B (else A) is reversed; two open rails
// that run opposite ways get B reversed. An open rail facing a closed one cuts the closed one down
// to the stretch between the nearest points to the open rail's ends (the whole ring when both ends
// face one point). Consecutive repeats are dropped. 1 with both new rails and *bothClosed (1 when
// both rails are closed), 0 for a null or empty list or no memory.
int32_t stitchPairLists(int32_t closedA, const PointF* a, int32_t nA, int32_t closedB, const PointF* b,
                        int32_t nB, PointF** outA, int32_t* outNA, PointF** outB, int32_t* outNB,
                        int32_t* bothClosed);

// Length of the nearly straight run at the start of the polyline, and in *end the index of its last
// point. A segment belongs to the run while it turns from the first segment by less than the
// tolerance: 15 degrees once the run is 40 long (or no longer than 0.01), else 600 / length degrees,
// at most 30. The polyline's last segment never joins a run that started before it. 0 with *end 0
// for fewer than 2 points.
float stitchStraightRun(int32_t n, const PointF* pts, int32_t* end);

// The skeleton rung list of two rails: (A[0], B[0]), a rung at each corner of either rail and
// (A's last point, B's last point), in order along both rails; rungs that nearly repeat their
// neighbour are merged (pointsAppendRung). With one point on either rail it is the single rung
// (A[0], B[0]). 1 with the new list in *rungs (exactly sized) and its point count in *count; 0 for
// a null or empty rail, no memory or no rung. *partial (when given) is 1 when the walk stopped
// early, in which case the list is its first rung and the closing rung.
int32_t stitchCornerRungs(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t* count,
                          PointF** rungs, int32_t* partial);

// New copy of the polyline without consecutive repeats (the first point always stays); null with
// *outCount 0 for no points or no memory.
PointF* stitchDropRepeatedPoints(const PointF* points, int32_t n, int32_t* outCount);
