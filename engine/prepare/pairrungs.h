// Guide rungs between the two rails of a column part: a zigzag polyline of rungs from one rail to
// the other along the whole column, kept as a guide node (path type 1003, attribute 43) along which
// the one-touch conversion sews a traced column part as a fill object.
//
// The rails' middle sections (without the end caps that the closed-shape pipeline marked, when both
// rails carry them; else the rails as they are) are worked on at a scale that brings small columns to
// about 120 units (outlinePairScale, outlinesplit.h), so that the fixed rung spacing 5.0 stays fine on
// small shapes; the rungs come back in the rails' own units. Two open sides are first made to run the
// same way, thinned (points closer than 0.5 dropped) and kept from starting or ending on the other
// side or on themselves (such an end moves 0.5 along its own side). Rungs that begin or end on the
// inner points of a cap get the cap's outer points in front or behind.
//
// Arrays handed out are new malloc'd PointF arrays owned by the caller; every temporary list is
// freed on every path. No error codes, no state.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct Path;
struct PathNode;

// The rung polyline and its count, or null. status (optional) receives the rung builder's status (1
// when its pairing stopped early). The side outputs are optional; when all four are given the two
// sides are handed out unscaled (the middle sections as split, or, without caps, the sides as
// thinned in the rails' units), with their closed flags.
PointF* outlinePairToStitches(const Path* railA, const Path* railB, int* closedA, PointF** sideA,
                              int* sideACount, int* closedB, PointF** sideB, int* sideBCount, int32_t* status,
                              int* count);
// A new guide node (type 1003, attribute 43) holding the rungs, or null.
PathNode* outlinePairToGuideNode(const Path* railA, const Path* railB, int32_t* status);
