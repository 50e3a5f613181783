// Shape analysis of a punched region: from the region's closed outline nodes (the outer contour
// first, then its holes) it decides what the region becomes: a band sewn along a path of rungs
// between two sides of the region (kind 2018), an area fill of the contours (kind 2003), or, for a
// band too thin to sew, a run line along the region (kind 2034, chosen by the region punching with
// the functions here). It also gives the entry and exit points, the order of an area's contours
// and the stitch angle of an area fill. Coordinates are engine units.
//
// A column path is a Path whose points come in pairs: points 2j and 2j + 1 are the two ends of
// rung j, one on each side of the region. Its width limit is the punch context's column width
// limit (punchcontext.h).
//
// The column path search tries every pair of contour vertices and is bounded by a time guard: a
// checkpoint every 30 seconds must have handled a tenth of the vertices, and the whole search stops
// after 180 seconds. The guard reads a clock that tests can replace (punchSetClock).
//
// Results are new records owned by the caller. State: the clock pointer; one run at a time.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct ItemList;
struct Path;
struct PathNode;

// Seconds from any fixed origin.
typedef double (*PunchClockFn)();
// Replaces the clock of the time guard; null restores the steady clock.
void punchSetClock(PunchClockFn clock);

// Classifies the region list: kind 2018 with its column path (to the caller, in *columnPath) or
// kind 2003 (no path); entry and exit points with kind and flag 0. A negligible second contour is
// removed from the list and freed. 1, or 0 for a null or empty list or an unusable column path.
int32_t punchClassifyRegion(ItemList* regionList, int32_t* kind, Path** columnPath, PathPoint* entry,
                            PathPoint* exit);
// The best column path through one closed contour (the split into two sides whose widest gap is
// smallest, within the width limit), in a new node, or null.
PathNode* punchFindColumnPath(const Path* contour);
// Of two closed contours, the one that is negligible beside the other (perimeter under a fifth and
// area under a twenty-fifth), or null.
PathNode* punchNegligibleContour(PathNode* first, PathNode* second);
// The longest rung (pairs 0-1, 2-3, ...); 0 for a null path or fewer than 2 points.
float punchMaxRungLength(const Path* columnPath);
// A run along one side of a thin one-contour region, between the ends of the column path: a new
// list with one open node (type 1005), or null.
ItemList* punchRunFromOneContour(ItemList* regionList, const Path* columnPath, PathPoint* entry,
                                 PathPoint* exit);
// A new list with a copy of the list's last node, its end points as entry and exit; or null.
ItemList* punchRunFromLastContour(ItemList* regionList, PathPoint* entry, PathPoint* exit);
// Orders the nodes by decreasing area (the first of equals first). 1, or 0 on memory failure with the
// list unchanged.
int32_t punchSortContoursByArea(ItemList* regionList);
// The direction, in degrees in [0, 360], along which the contour's convex hull splits into its two
// closest sides; 0 when no split qualifies.
float punchFillAngle(const Path* contour);
// The convex hull of the points rounded to a grid of 0.1 (1 for points reaching 4000), as new points
// with kind and flag 0; fewer than 4 grid points are returned as they are. Null on failure.
PathPoint* punchHullPoints(const PathPoint* points, int32_t count, int32_t* hullCount);
