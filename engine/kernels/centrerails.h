// Rails and rung list from a centre line: a column drawn as one line with a width is turned into
// two rail outlines, one on each side, and the rung list that joins them, before it is stitched.
//
// stitchRailsFromCentreLine builds both rails as new outline nodes (and, when asked, a third node of
// type 1003 holding the rung list); stitchZigzagLists joins two point lists into a rung list, rung
// by rung when they have as many points, else through the guide rungs of guiderungs.h.
//
// Points are PointF in engine units (0.1 mm, y down). A rung list holds 2n points, rung k =
// (points[2k] on rail A, points[2k + 1] on rail B). The caller owns what is returned: the rung array
// (free) and the nodes (nodeFree). Every intermediate array is freed before return; on failure
// every output is null and nothing is left allocated. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct PathNode;

// The rung list joining A and B: A[0], B[0], A[1], B[1], ... when nA = nB; otherwise the guide rungs
// of the two lists (stitchBetweenLists at spacing 5.0, each list closed when its path type code,
// typeA or typeB, is a closed type). Null with *count 0 for a list that is null or empty, or no
// memory.
PointF* stitchZigzagLists(int32_t typeA, const PointF* a, int32_t nA, int32_t typeB, const PointF* b,
                          int32_t nB, int32_t* count);

// Builds the rails of the centre line held by the node's path: width and ratio (the share of the
// width on the second rail's side) and mode (the corner limit) go to geomCentreLineToRails, with the
// line's closedness. A shape path (an ellipse, a curve) is flattened first. Both rail nodes carry
// the path type of the flattened line (1005 open, 1006 closed; a plain line keeps its own type) and
// the line's attribute. When rungs is given, it receives a node of type 1003 with the rung list
// (stitchZigzagLists of the rails). 1 on success; 0 for a null node, a node without a path or
// points, rails that cannot be built, a rung list of fewer than 2 points or no memory, with every
// output null.
int32_t stitchRailsFromCentreLine(float width, float ratio, int32_t mode, const PathNode* centre,
                                  PathNode** railA, PathNode** railB, PathNode** rungs);
