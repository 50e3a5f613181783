// Polylines of PointF: nearest points, locating points along an outline, lengths between them,
// walking a distance along an outline, cutting out the part between two points, and the small
// point-array tools they are built from (swap, reversal, rotation, copying a range, restarting a
// ring, concatenation).
//
// A polyline is an array of PointF with a count; segment i joins point i to point i + 1 and the
// closing segment of a closed polyline has index count - 1. A point lies on a segment when
// geomPointOnSegment accepts it; two points coincide when they differ by less than 0.01 in x and y.
//
// Failures: -1 for distances and lengths (callers test for a result below -0.01), null for arrays,
// 32767 for geomSectionFarthestFromChord. New arrays come from malloc and are released with free;
// their count goes to an out parameter that is set to 0 first.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Distance from p to the polyline (closed adds the closing segment only when it is exactly 1); the
// nearest point and the vertex index of its segment (the vertex it coincides with, else the start
// of its segment) go to the outs. -1 for null points or count < 1 (outs untouched).
float geomNearestOnPolyline(int32_t closed, int32_t count, const PointF* points, PointF* nearest,
                            int32_t* index, PointF p);
// Nearest point of p on the open polyline; *rest points at the start vertex of its segment and
// *restCount counts the points from there to the end. Needs a non-null array of at least one point.
PointF geomNearestWithRest(const PointF* points, int32_t count, const PointF** rest, int32_t* restCount,
                           PointF p);
// Nearest point of p on the polyline; p itself for null points or count < 1.
PointF geomNearestPoint(int32_t closed, const PointF* points, int32_t count, PointF p);
// Nearest vertex of p; *remaining gets the number of points from that vertex to the end. The scan
// stops at the first vertex nearer than 0.01. For count < 1, p is returned and *remaining is untouched.
PointF geomNearestVertex(const PointF* points, int32_t count, int32_t* remaining, PointF p);
// Length along the polyline from its start to the nearest point of p; -1 for count < 1.
float geomLengthToNearest(int32_t closed, int32_t count, const PointF* points, PointF p);
// Length along the polyline between the nearest points of p1 and p2 (the shorter way round a
// closed one); -1 when either cannot be found.
float geomLengthBetweenNearest(int32_t closed, int32_t count, const PointF* points, PointF p1, PointF p2);
// Length from a to b along the polyline, b searched from a's segment on; -1 when either is not on
// it. *ia gets a's segment (advanced past vertices a coincides with), *ib b's.
float geomLocateOnPolyline(int32_t count, const PointF* points, int32_t* ia, int32_t* ib, PointF a, PointF b);
// The same, to the last place of b along the polyline.
float geomLocateLastOnPolyline(int32_t count, const PointF* points, int32_t* ia, int32_t* ib, PointF a,
                               PointF b);
// Nearest point of p on the part of the polyline from a to b; a when that part cannot be found.
// The array is written during the call and restored before it returns.
PointF geomNearestOnSection(int32_t count, PointF* points, PointF a, PointF b, PointF p);
// Largest distance of the part of the polyline from a to b from the chord ab, with the farthest
// point and its foot on the chord; 32767 on failure. The array is written during the call and
// restored before it returns.
float geomSectionFarthestFromChord(int32_t count, PointF* points, PointF* farPoint, PointF a, PointF b,
                                   PointF* foot);
// Walks d along the polyline from s (projected onto it from vertex *index on); the point reached
// goes to *out and *index to the vertex at or before it. 1 when the distance was reached.
int32_t geomAdvanceAlongPolyline(PointF* out, PointF s, float d, int32_t count, const PointF* points,
                                 int32_t* index);
// New array holding the polyline from a to b, or null.
PointF* geomPolylineSection(const PointF* points, int32_t count, PointF a, PointF b, int32_t* outCount);
// The same, up to the last place of b.
PointF* geomPolylineSectionWrap(const PointF* points, int32_t count, PointF a, PointF b, int32_t* outCount);
// New closed ring of the polygon that starts and ends at a (a point on it), or null.
PointF* geomSectionOfClosed(const PointF* points, int32_t count, PointF a, int32_t* outCount);
// The same, with the place where the ring was cut (when at is given): a lies on the segment from
// points[*at] on (*at == count: on the closing point itself), the ring runs a, points[*at + 1], ...
// round to points[*at], then a again unless points[*at] coincides with it.
PointF* geomSectionOfClosedAt(const PointF* points, int32_t count, PointF a, int32_t* outCount, int32_t* at);
// The ring of geomSectionOfClosedAt once the place of a is known: ia, the first segment of the
// polygon with its first point repeated at its end (0 <= ia <= count) on which a lies.
PointF* geomRingCutAt(const PointF* points, int32_t count, PointF a, int32_t ia, int32_t* outCount);
// New closed ring starting at index a and ending with its first point again (a last point that
// repeats the first is not used), or null.
PointF* geomRingFromIndex(const PointF* points, int32_t count, int32_t a, int32_t* outCount);
// New array of points b..c; null unless 0 <= b <= c < count.
PointF* geomCopyRangeF(const PointF* points, int32_t count, int32_t b, int32_t c, int32_t* outCount);
// New array of the three runs in order (a null run or a count < 1 adds nothing); null when all are
// empty.
PointF* geomConcatPoints(const PointF* points1, int32_t count1, const PointF* points2, int32_t count2,
                         const PointF* points3, int32_t count3, int32_t* outCount);
void geomSwapPoints(PointF* a, PointF* b);
// Reverses in place; returns the number of exchanges (count / 2).
int32_t geomReversePoints(PointF* points, int32_t count);
void geomReversePointsInPlace(PointF* points, int32_t count);
// The largest coordinate of the points in absolute value (0 for none); infinity when any coordinate
// is infinite or not a number.
double geomPointsReach(const PointF* points, int32_t count);
// Rotates in place about (cx, cy) by angle degrees.
void geomRotatePoints(PointF* points, int32_t count, float cx, float cy, float angle);
