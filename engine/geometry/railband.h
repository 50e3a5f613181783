// Tests on two rails of PointF that run side by side, and on a run of points against its chord.
//
// The band of rail 1 (k points) and rail 2 (m points) is the closed polygon that walks rail 1
// forward, joins rail 1's last point to rail 2's last point, walks rail 2 backward and joins its
// first point to rail 1's first point. Two points coincide when they differ by less than 0.01 in x
// and in y.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// 1 when (x, y) lies inside the band (even-odd rule); 0 for an empty or null rail.
int32_t geomPointInRailBand(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m, float x, float y);
// 1 when (x, y) lies within 0.01 of the band's boundary.
int32_t geomPointOnRailBand(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m, float x, float y);
// Distance from p to the band's boundary with the nearest point in out (may be null); -1 for an
// empty or null rail (out untouched).
float geomNearestOnRailBand(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m, PointF p,
                            PointF* out);
// 1 when the rails run the same way, 0 when rail 1 should be reversed. Rail 1 is reversed and
// restored during the call.
int32_t geomRailsSameDirection(PointF* rail1, int32_t k, const PointF* rail2, int32_t m);
// 1 when segment ab meets the rail away from the rail's ends that coincide with a or b.
int32_t geomSegmentHitsRailInterior(int32_t count, const PointF* rail, PointF a, PointF b);
// Sum of the gaps between the points 1/50, 2/50 ... 49/50 of the way along each rail.
float geomRailsSampledGap(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m);
// 1 when no interior point lies farther than the tolerance from the chord: from first (when given)
// to the last point over points 0..count-2, else from point 0 to the last over points 1..count-2.
int32_t geomPointsWithinChord(const PathPoint* first, const PathPoint* points, int32_t count,
                              float tolerance);
