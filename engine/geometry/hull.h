// Convex hull of integer points by divide and conquer (quickhull): a start polygon of up to four
// extreme points, the points outside each of its edges handed to that edge, each edge split at its
// farthest outside point and its sub-edges in turn; the leaves of the subdivision, read in order,
// are the hull's edges. The subdivision is walked by its parent links, not by recursion, so that no
// input needs stack in proportion to its depth.
//
// The hull starts at the largest-x point (the first in input order among equals) and runs through the
// largest-y, smallest-x and smallest-y sides: counterclockwise with y up, clockwise in the engine's
// y-down frame. Points on a hull edge are not vertices unless they are extreme points of the start.
//
// The point array and the result of the call in progress are module state: not re-entrant.
#pragma once

#include "engine/records/points.h"
#include "engine/records/pstack.h"

#include <cstdint>

// Node of the subdivision: the directed edge from point a (index ia) to point b (index ib), the
// indices of the points outside it and its two sub-edges a->c and c->b once split at c.
struct HullEdge {
    HullEdge* parent;
    HullEdge* first;
    HullEdge* second;
    int32_t ia;
    PointI a;
    int32_t ib;
    PointI b;
    PtrStack* candidates;
};

// Status 0 done (a hull is returned only when it has three vertices or more: count + 1 points, the
// first repeated at the end), 1 fewer than 3 points, 2 fewer than two distinct extreme points, 3 no
// memory for the mark set. The hull is released with geomHullFree.
int32_t geomConvexHull(const PointI* points, int32_t count, PointI** hull, int32_t* hullCount);
void geomHullFree(PointI* hull);
// Even-odd test against a closed polygon of k edges (k + 1 points, the first repeated); a point on
// the crossing height counts as crossing. 1 inside, 0 outside.
int32_t geomHullInsideI(const PointI* polygon, int32_t k, int32_t x, int32_t y);
// Splits an edge with candidates at its farthest candidate, and each sub-edge with candidates in
// turn, down to the leaves. Always 0.
int32_t geomHullSubdivide(HullEdge* edge);
// Appends the start indices of the leaves under edge to the call's result, releasing every node that
// has a parent. Always 0.
int32_t geomHullCollect(HullEdge* edge);
// Bit i of a bit set (bit i % 8 of byte i / 8, least significant first).
void bitsSet(uint8_t* bits, int32_t i);
int32_t bitsTest(const uint8_t* bits, int32_t i);
