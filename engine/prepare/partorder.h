// The smaller services around the decomposition of shapes into column parts: the left-to-right
// order of a shape's parts, the separation of vertices that touch another edge of their own ring,
// the two rails of a column part split at its column end marks, the overlap of neighbouring parts
// at their cut edges, and the middle sections of two rails without their end caps.
//
// Marks (pointmarks.h): cut 0x04, column end 0x10, and 0x40/0x80 as the cap marks that the
// column-end search hands on (a point with 0x40 followed by one with 0x80 starts a cap). A guide path
// of a column part has type 1003 and is read two points at a time (an odd last point is ignored).
// Rails made here are open polylines of type 1005. Points are equal within 0.01.
//
// Ownership: shapeOrderParts returns a new list sharing the input's nodes; outlineSplitAtColumnEnds
// returns two new Paths; railsMiddleSections hands out the lists of outlineSplitPair and pointers
// into the rails' own points. No state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct ItemList;
struct Path;
struct PathNode;

// A new list holding every live node once, by increasing left edge (with centreOption, by the integer
// centre (left + right) / 2), the earlier node first on equal keys; the nodes end deselected. Null
// for an empty list or on memory failure.
ItemList* shapeOrderParts(ItemList* list, int centreOption);

// Visitor: pathSeparateTouches on the node's path, then its rectangle refreshed.
void nodeSeparateTouches(PathNode* node);
// ptsSeparateTouches with the path's closed flag, count and points.
void pathSeparateTouches(Path* path);
// Pushes every vertex that lies on another edge of its own ring (edges incident to the vertex or to
// its coincident copies are not looked at) a step toward the middle of its neighbours. An open ring
// whose last point repeats its first is taken as closed. Nothing for two points or fewer.
void ptsSeparateTouches(int closed, int count, PathPoint* points);
// Moves vertex index (with its coincident copies) by 1 % of the larger side of the ring's bounding
// box, at most 5.0, toward the midpoint of its nearest distinct neighbours (an open ring: within
// the index range; toward the one neighbour when the run of copies reaches an end).
void ptsPushTouchingVertex(int closed, int count, PathPoint* points, int index);

// The two rails of a column part at its 2 to 4 column end marks, both running the same way: rail 1
// from the first mark to the second, rail 2 from the third (or, for two marks, from the second round
// to the first) to the last, reversed. 1 with two new Paths of type 1005 and the attribute, else 0
// with both outputs null.
int outlineSplitAtColumnEnds(const PathPoint* points, int count, int16_t attribute, Path** rail1,
                             Path** rail2);

// Pushes every cut edge of the part outline outward by distance along its neighbouring edges,
// together with the matching ends of the guide segments; guide segments that a moved corner passes
// through or over are deleted (the guide's count shrinks, even). 1 after the pass; 0 for a null
// path, a distance below 0.01 or a path of at most one point. Both paths change in place.
int partExtendCutEdges(Path* outline, Path* guide, float distance);

// Separates the start and end caps (marked by a 0x40 point followed by a 0x80 point) from two rails
// of at least two points and hands the middle sections to outlineSplitPair in its two-outline form
// (its six outputs are required). The eight point outputs (each optional) point into the rails:
// both starts and the first points after the start caps (set only when both rails have a start
// cap), both last points and the last points before the end caps (set only when both have an end
// cap). The result of outlineSplitPair, or 0 with every output cleared.
int railsMiddleSections(const Path* rail1, const Path* rail2, int* aClosed, PointF** aPoints, int* aCount,
                        int* bClosed, PointF** bPoints, int* bCount, PathPoint** rail1Start,
                        PathPoint** rail2Start, PathPoint** rail1AfterCap, PathPoint** rail2AfterCap,
                        PathPoint** rail1Last, PathPoint** rail2Last, PathPoint** rail1BeforeCap,
                        PathPoint** rail2BeforeCap);
