// Guide rungs between two outlines: the rung list along which a column, a bleed, a lettering stroke
// or a path-guided element is stitched between two point lists A and B.
//
// stitchBetweenLists pairs the two lists (railpair.h), lays a rung at every corner of either rail
// and refines that skeleton with fixed passes that drop crowded, redundant or twisted rungs, pull
// apart rungs that stand too close and balance rungs that fan out. The spacing is not the stitch
// density: it sets the tolerances of the passes (thinning gap min(10 s, 4), fine thinning gap
// min(20 s, 4), pulling gap min(4 s, 4), end pull distance 8 s). Dense stitching along the guide
// rungs is the caller's.
//
// A rung list holds 2n points, rung k = (points[2k] on rail A, points[2k + 1] on rail B). The passes
// work in place on one list: they remove rungs (the count shrinks) or move rung ends along their
// rail, never add rungs. Each pass looks at a window of consecutive rungs and slides it forward; the
// rails are searched from the segment that holds the window's first rung on, so a pass walks each
// rail about once. Two points are the same when |dx| < 0.01 and |dy| < 0.01; gaps between rung ends
// are Euclidean. Spacings are compared in double precision: a spacing given as the float 0.01 lies
// below 0.01.
//
// The rails handed to the passes and to stitchBuildRungs are written during a call (a point is
// swapped in while a section of the rail is searched) and restored before it returns. Arrays
// returned are new malloc'd blocks owned by the caller; on failure nothing is left allocated. No
// state is kept between calls and nothing is reported.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The guide rungs of a column between list A and list B (closedA, closedB: 1 for a closed outline).
// New rung list (at least one rung) with its point count in *count; null with *count 0 for a null or
// empty list, a spacing below 0.01, a pairing that fails or no memory. *partial (when given) is 1
// when the corner walk stopped early; the list is still usable. When both rails are closed and the
// list closes on itself, the repeated last rung is dropped.
PointF* stitchBetweenLists(int32_t closedA, const PointF* a, int32_t nA, int32_t closedB, const PointF* b,
                           int32_t nB, float spacing, int32_t* count, int32_t* partial);

// The rung list of two paired rails: two closed rails are first restarted at their nearest points,
// repeats are dropped, the rungs are built and repeated rungs removed. Null on failure.
PointF* stitchGuideRungs(int32_t bothClosed, int32_t nA, const PointF* a, int32_t nB, const PointF* b,
                         float spacing, int32_t* count, int32_t* partial);

// The corner rungs and the refinement passes in their fixed order. The spacing must be above 0.01
// and both rails non-empty, else null. Fewer than two rungs left gives the rungs (A[0], B[0]) and
// (A[1], B[1]) of the rails themselves (A[0] or B[0] again for a one-point rail).
PointF* stitchBuildRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, float spacing, int32_t* count,
                         int32_t* partial);

// The passes. Each works in place on the rung list and its point count; none runs on a list of 5
// points or fewer (the balancing needs more than 7) or with a spacing below 0.01.
//
// Thinning: drops the middle rung of a window when it crowds the rung before it or is redundant
// (both rails straight there and the rung twisted, lopsided or in proportion with its neighbours),
// and straightens the rung where one rail has a corner (its other end moves to the nearest point of
// the other rail). A rung with no corner takes the place of the rung after it, so that the next
// look drops the repeat. A window is looked at again only while its middle rung really moves.
void stitchThinRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count,
                     float spacing);
// Thinning at the fine gap, without straightening.
void stitchThinRungsByGap(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count,
                          float spacing);
// Moves rung ends that crowd a neighbouring rung a step away from it along their rail, at the two
// ends of the list and in every window between. Mode 0 also moves the rung's other end (a rung that
// would come within a step of its neighbour merges into it); mode 1 moves only very crowded ends
// and keeps the other end. The count does not change.
void stitchPullCrowdedRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count,
                            float spacing, int32_t mode);
// Where two consecutive rungs are at least twice as far apart on one rail as on the other and the
// rail bends less than 30 degrees there, re-aims the near rail's ends at the far rail's ends. The
// count does not change.
void stitchBalanceRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count);
