// Column-end search: where a column part's two rails start and stop. A part (a closed outline that
// the cutting delivered) is split at two vertices into two chains; the split whose chains lie
// closest to each other everywhere (splitcost.h) marks the ends with the column end mark (0x10).
// How the ends are chosen depends on how many vertices carry the cut mark (0x04), that is, on how
// many cut edges the part has: none or one (the ends come from the convex corners), two or three
// (one cut edge is an end), four (two cut edges) or more. Where useful the part's points are
// re-ordered so that the outline starts at an end.
//
// Marks used (pointmarks.h): concave 0x01, corner 0x02, cut 0x04, twin cut 0x08, column end 0x10,
// cut-from 0x40 (during the search: a candidate end, a convex corner found at 150 degrees), cut-to
// 0x80. The kind-byte bits 0x10 and 0x20 that the cut execution leaves on former cut ends are
// handed on as cut-from and cut-to marks when the search ends.
//
// The search works on the part normalised to a larger side just under 100 and scales it back. The
// chain searches get a scratch buffer of n points from the operation that needs it, released before
// it returns; a scratch that cannot be allocated makes that treatment fail. No state is kept.
#pragma once

#include "engine/geometry/pointrecords.h"
#include "engine/records/points.h"

#include <cstdint>

struct Path;
struct PathNode;

// The pipeline's visitor: classifies the node's corners, normalises, runs outlineFindColumnEnds
// and scales back. Nothing for a null node or a path without points.
void shapeMarkColumnEnds(PathNode* node);
// Marks the column ends of the path's ring, possibly re-ordering or shortening its points. A part
// whose ends cannot be found is emptied: its point array freed, its count 0.
void outlineFindColumnEnds(Path* path);

// The vertex across the part from end e (with partner f): the halfway point toward the nearest
// candidate on either side of e, the cheaper split with f winning (side 1 forward, 0 backward). -1
// when none fits, or, at a sharp end, when the candidate is blunt or lies too far out. The three
// excluded indices (-1 for none) are passed over as candidates.
int outlineOppositeEnd(const PathPoint* ring, int n, int end, int partner, int* side, PathPoint* scratch,
                       int excluded1, int excluded2, int excluded3);
// The point halfway along the ring from vertex a forward to vertex b, with the index of the edge's
// start; -1 when the length cannot be measured.
int outlineHalfwayPoint(const PathPoint* ring, int n, int a, int b, PathPoint* point);
// Folded angle (0..180, 180 straight on) at vertex index (taken modulo n) between its neighbours.
float ptsVertexAngle(const PathPoint* ring, int n, int index);

// Column ends of a part without cut edges: marks them on the ring and returns a new copy restarted
// at an end (count out, without the repeated closing point), or null.
PathPoint* outlineEndsFromCorners(PathPoint* ring, int n, int* outCount);
// Two or three cut marks, the closing edge being a cut edge: marks the chain's two ends, the best
// partner of one of them and the vertex across from that partner. 1, or 0 when no split is found.
int outlineEndsOpen(PathPoint* points, int n);
// 1 when the chain's ends are apart: both end angles below 170 degrees, or the ends farther apart
// than the length from the sharper end to the nearest marked vertex.
int outlineEndsAreApart(const PathPoint* points, int n);
// 1 when l lies so near an end of the chain, seen from b, that it would make a needless end.
int endsTooClose(const PathPoint* points, int n, int b, int l);
// Exactly four cut marks (the closing edge and one other cut edge). 1 when both cut edges become
// the ends; 0 otherwise, after marking the better single cut edge and, when that is the inner one,
// re-ordering the chain to start there (*outCount gets the count in every case).
int outlineEndsFromFourCuts(PathPoint* points, int n, int* outCount);
// Five or more cut marks: the pair of cut edges with the cheapest split becomes the ends; the chain
// is re-ordered to start at the first of them. 1, or 0 when no valid split exists.
int outlineEndsFromManyCuts(PathPoint* points, int n, int* outCount);

// Number of accepted points. The index of the first accepted point goes to first, of the second to
// third, of the third to fourth and of the fourth to second; outputs not reached get -1 (any output
// may be null). Bound as (&e1, &e4, &e2, &e3) it gives the first four in ascending order.
int ptsFirstFourMatching(PathPoint* points, int n, PointPredicate predicate, int* first, int* second,
                         int* third, int* fourth);
