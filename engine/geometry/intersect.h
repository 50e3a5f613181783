// Where segments and polylines of PointF meet: the tolerant segment intersection used by the
// generators (boxes may be up to 0.01 apart, a crossing may lie up to 0.01 beyond an end, parallel
// segments meet only where an end of one lies on the other), the tests of a segment against a
// polyline, self-crossing, the distance between two polylines, all meeting points of two polylines,
// and the exact segment crossing.
//
// Out points may be null where stated; nothing is written to a null out.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// 1 when segment a1-b1 meets segment a2-b2; the meeting point (taken on segment 2) goes to out.
int32_t geomSegmentIntersection(PointF a1, PointF b1, PointF a2, PointF b2, PointF* out);
// 1 at the first polyline segment that segment ab meets.
int32_t geomSegmentHitsPolyline(int32_t count, const PointF* points, PointF a, PointF b, PointF* out);
// 1 when segment ab meets the polyline other than at their ends (both shortened by 0.02).
int32_t geomSegmentCrossesPolyline(int32_t count, const PointF* points, PointF a, PointF b, PointF* out);
// 1 when segment ab meets the polyline (a single point counts as closed) or one of its ends lies on it.
int32_t geomSegmentMeetsPolyline(int32_t closed, int32_t count, const PointF* points, PointF a, PointF b,
                                 PointF* out);
// Index of the first segment that crosses the polyline before it, 0 when none.
int32_t geomPolylineSelfCrossing(int32_t count, const PointF* points, PointF* out);
// Smallest distance between two open polylines with the nearest points; 0 with the meeting point
// when they cross; -1 when either count is below 1.
float geomPolylinesDistance(int32_t count1, const PointF* points1, PointF* out1, int32_t count2,
                            const PointF* points2, PointF* out2);
// New array of all meeting points of the two polylines (ordered by the segments of the second),
// or null when there are none or memory fails.
PointF* geomPolylineIntersections(int32_t closed1, const PointF* points1, int32_t count1, int32_t closed2,
                                  const PointF* points2, int32_t count2, int32_t* outCount);
// Exact test: 1 with the crossing point when segment ab meets segment cd.
int32_t geomSegmentCrossing(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
                            PointF* out);
