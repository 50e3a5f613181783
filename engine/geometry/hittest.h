// Point queries on outlines: even-odd point-in-polygon tests (polygons and the band between two
// rails) and hit tests that decide whether a point lies within a tolerance of a polyline's
// vertices or segments and report which one. Only x and y of the points are read.
//
// The point-in-polygon tests cast a ray from the point toward increasing y; an edge counts when the
// point's x lies half-open in its x span, the span is wider than the variant's threshold, and the
// edge passes at or below the point. The hit tests compare strictly with the caller's tolerance.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// 1 inside, 0 outside; edges no wider than 0.01 in x are ignored.
int32_t geomPointInsidePolygon(float x, float y, const PointF* points, int32_t count);
int32_t geomPointInPolygon10(const PathPoint* points, int32_t count, float x, float y);
// The same with edges down to 1e-15 wide counted.
int32_t geomPointInOutline(PathPoint p, const PathPoint* points, int32_t count);
// 1 inside the band walked along rail a, across to b's last point, back along rail b and across
// to a's first point; 0 for an empty or null rail.
int32_t geomPointInRailBand10(const PathPoint* railA, int32_t countA, const PathPoint* railB, int32_t countB,
                              float x, float y);

// 1 when (x, y) lies within the tolerance of a vertex or segment of the polyline (the closing
// segment included when closed), else 0.
int32_t geomHitsPolyline(int32_t closed, int32_t count, const PointF* points, float x, float y,
                         double tolerance);
// Index of the first segment hit (count - 1 for the last vertex of an open polyline), else -1.
int32_t geomHitPolylineSegment(int32_t closed, int32_t count, const PointF* points, float x, float y,
                               double tolerance);
int32_t geomHitsPolyline10(int32_t closed, int32_t count, const PathPoint* points, PathPoint p,
                           double tolerance);
int32_t geomHitPolylineSegment10(int32_t closed, int32_t count, const PathPoint* points, PathPoint p,
                                 double tolerance);
// Index of the first point within the tolerance of p in x and y; -1 when none or for null points.
int32_t geomHitVertex10(int32_t count, const PathPoint* points, PathPoint p, double tolerance);
