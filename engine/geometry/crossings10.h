// Where segments and polylines of PathPoints meet: the tolerant segment intersection, the exact
// crossing of two segments, tests of a segment against a polyline, an outline or a section of it,
// all meeting points of two polylines, the first self-crossing, the distance between two polylines,
// the direction of two rails and the points where a cut meets an outline.
//
// Two points are equal when they differ by less than 0.01 in x and in y. A found point is written
// to the caller's out record (nothing is written to a null out); its kind and flag bytes are 0
// unless an input point is taken whole. New arrays come from malloc and belong to the caller.
#pragma once

#include "engine/geometry/pointrecords.h"
#include "engine/records/points.h"

#include <cstdint>

// 1 when segment ab meets segment cd (boxes must overlap or touch; an overshoot whose squared
// length is within 0.0001 still counts; parallel segments meet where an end of one lies on the
// other); the meeting point goes to out.
int32_t geomSegmentIntersection10(PathPoint a, PathPoint b, PathPoint c, PathPoint d, PathPoint* out);
// 1 with the crossing point when neither segment has both ends strictly on one side of the other's
// line and the lines are not parallel.
int32_t geomSegmentsCross10(PathPoint a, PathPoint b, PathPoint c, PathPoint d, PathPoint* out);

// 1 at the first segment of the open polyline that segment ab meets.
int32_t geomSegmentHitsPolyline10(int32_t count, const PathPoint* points, PathPoint a, PathPoint b,
                                  PathPoint* out);
// 1 when ab meets the polyline (closing segment when closed) at a point other than a.
int32_t geomSegmentCrossesOutline10(int32_t closed, int32_t count, const PathPoint* points, PathPoint a,
                                    PathPoint b, PathPoint* out);
// The same, restricted to the section from vertex from to vertex to (wrapping when closed).
int32_t geomSegmentCrossesSection10(int32_t closed, int32_t count, const PathPoint* points, int32_t from,
                                    int32_t to, PathPoint a, PathPoint b, PathPoint* out);
// The same, the section made only of the points the predicate accepts (all with a null predicate).
int32_t geomSegmentCrossesSectionIf10(int32_t closed, int32_t count, PathPoint* points, int32_t from,
                                      int32_t to, PointPredicate predicate, PathPoint a, PathPoint b,
                                      PathPoint* out);
// 1 when ab, shortened by 0.02 at each end, meets the polyline, contact at the ends ignored.
int32_t geomSegmentCrossesPolylineStrict10(int32_t closed, int32_t count, const PathPoint* points,
                                           PathPoint a, PathPoint b, PathPoint* out);
// 1 when the link ab meets the rail away from the rail's ends that equal a or b.
int32_t geomLinkCrossesRail10(int32_t count, const PathPoint* points, PathPoint a, PathPoint b);

// New array of the points where two polylines meet, ordered by b's segments; null when none.
PathPoint* geomPolylineCrossings10(int32_t closedA, const PathPoint* a, int32_t countA, int32_t closedB,
                                   const PathPoint* b, int32_t countB, int32_t* outCount);
// Index of the first segment that crosses the part of the polyline before it, 0 when none.
int32_t geomFirstSelfCrossing10(int32_t closed, int32_t count, const PathPoint* points, PathPoint* out);
// Smallest distance between two polylines with their nearest points (0 where they meet); -1 when
// either count is below 1.
float geomPolylinesDistance10(int32_t closedA, int32_t countA, const PathPoint* a, PathPoint* outA,
                              int32_t closedB, int32_t countB, const PathPoint* b, PathPoint* outB);

// Sum of the gaps between 50 matching sample points along the two rails.
float geomRailGapSum10(const PathPoint* p, int32_t countP, const PathPoint* q, int32_t countQ);
// 1 when rail q runs the same way as rail p, 0 when the other way. p is reversed and restored
// during the call.
int32_t geomRailsSameDirection10(PathPoint* p, int32_t countP, const PathPoint* q, int32_t countQ);

// New array of the points where the cut p1-p2 meets the outline, with the outline's nearest points
// to p1 and p2 when within reach, ordered from p1 toward p2.
PathPoint* geomSegmentCutPoints10(int32_t closed, const PathPoint* points, int32_t count, PathPoint p1,
                                  PathPoint p2, float reach, int32_t* outCount);
