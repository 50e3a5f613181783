// Split cost of a part outline: the measure by which the column-end search chooses where a column
// part's two rails meet. Splitting a closed ring at vertices b and c gives chain 1 (b forward to c)
// and chain 2 (c forward to b); every interior vertex of a chain that carries the cut-from mark
// (0x40, a candidate end) or the corner mark (0x02) is projected onto the other chain, and the cost
// is the sum of the squared distances. A low cost means that the two chains lie close to each other
// everywhere, as the two sides of a narrow band do.
//
// A ring is an array of n PathPoints closed by the implied edge from the last point back to the
// first. Chains are contiguous arrays: the one that wraps past the ring's end is copied into a
// scratch buffer of n points that the caller provides (and frees). Costs are sums of squares; -1
// means that no valid cost exists. Nothing is allocated and no state is kept.
//
// Candidate vertices of the searches carry the cut-from mark and not the twin cut mark (0x08).
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The cost of splitting at b and c, or -1. bound: the search's best cost so far, in force when not
// below -0.01 (a split stops with -1 once its running cost passes it by more than 0.01); validate
// turns on splitProjectionValid.
float outlineSplitCost(const PathPoint* ring, int n, int b, int c, float bound, int validate,
                       PathPoint* scratch);

// Distance from vertex v (with its neighbours prev and next in its own chain, either may be null) to
// its admissible projection on the other chain, with the projection and the index of its segment's
// start (or of the vertex it coincides with). ownChain (any non-null value) adds the side test.
// -1 when no admissible projection exists: the projection is then the chain vertex farthest from v
// and *farthest (when given) receives that distance (-1 for an empty chain). start is the ring index
// where the other chain begins.
float chainProjectPoint(const PathPoint* chain, int count, PathPoint* projection, int* segment,
                        float* farthest, const PathPoint* prev, PathPoint v, const PathPoint* next,
                        const void* ownChain, const PathPoint* ring, int n, int start);
// Squared distance from v to an admissible point of segment s0-s1 (the foot of the perpendicular,
// else the admissible point found stepping toward either end), with that point; -1 when none.
float segmentProjectPoint(PathPoint s0, PathPoint s1, PathPoint* projection, const PathPoint* prev,
                          PathPoint v, const PathPoint* next);

// 1 when the projection q of v is not too close in direction to the chain's own edges at v.
int projectionAngleOk(const PathPoint* prev, PathPoint v, const PathPoint* next, PathPoint q);
// 1 when q coincides with v or the ray from v toward q lies within the angle from next round to prev.
int projectionSideOk(PathPoint q, PathPoint prev, PathPoint v, PathPoint next);
// 1 when the projection y on segment (r - 1, r) of the chain leaves the chain on the side of v.
int projectionContinuityOk(int count, const PathPoint* chain, int r, PathPoint y, PathPoint v,
                           const PathPoint* ring, int n, int start);
// 1 unless the projection lands on an end of the other chain where the ring turns sharply and the
// vertex lies nearly along the chain's first or last edge.
int splitProjectionValid(const PathPoint* chain, int count, PathPoint projection, PathPoint v,
                         const PathPoint* ring, int n);

// 1 when a ring vertex lies within 0.01 of the point (the first one), with its index and its ring
// neighbours (each output optional).
int ptsFindCoincident(const PathPoint* ring, int n, PathPoint point, PathPoint* prev, int* index,
                      PathPoint* next);

// The candidate pair i < j of lowest cost; 1, or 0 when no pair has a valid cost.
int outlineBestSplitPair(const PathPoint* ring, int n, int* first, int* second, PathPoint* scratch);
// The lowest cost of pairing start with a candidate other than itself and excluded (walked forward
// from start + 1 round to start - 1), with that partner; -1 when none.
float outlineBestPartner(const PathPoint* ring, int n, int start, int* partner, PathPoint* scratch,
                         int excluded);
// The lowest valid cost among the pairings (a1, b1), (a1, b2), (a2, b1), (a2, b2); a negative index
// is skipped. -1 when none.
float splitCostOfPairs(const PathPoint* ring, int n, int a1, int a2, int b1, int b2, PathPoint* scratch);
// For two pairs sharing their first or their second vertex: 1 when the new pair's other vertex
// lies nearer to candidate marks (outlineArcToMark) than the old pair's. 0 otherwise.
int outlineSplitTieBreak(const PathPoint* ring, int n, int new1, int new2, int old1, int old2);
// The larger of the lengths along the ring from v forward and backward to the nearest other vertex
// with the cut-from mark (each a full round when there is none).
float outlineArcToMark(const PathPoint* ring, int n, int v);
