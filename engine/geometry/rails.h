// Two rails on either side of a centre line: polylines of equal point count whose points i form rung
// i across a column of the given width. The second rail lies along the normal of each centre segment
// (to the right of the direction of travel as the design is seen, y down), the first rail on the
// other side; the ratio gives the share of the width on the normal's side.
//
// A rung array holds pairs of points: first-rail point, second-rail point. Arrays returned here are
// new malloc'd blocks owned by the caller (release with free). Arithmetic is single precision.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Builds the rails of a centre line. Width 0 to 2000 (reduced to the line's larger extent), ratio
// clamped to [0, 1], corner limit nonzero to keep mitre points within twice the offset of the
// corner. 1 with two new arrays of equal count, else 0 with both rails null and both counts 0.
int32_t geomCentreLineToRails(double width, double ratio, int32_t cornerLimit, int16_t closed,
                              const PointF* points, int32_t count, PointF** firstRail, int32_t* firstCount,
                              PointF** secondRail, int32_t* secondCount);
// Mitred rungs of a prepared centre line (open nonzero for an open line); null for count < 2 or no
// memory.
PointF* geomBuildRungs(int32_t count, const PointF* points, int32_t open, float width, float ratio,
                       int32_t cornerLimit, int32_t* rungCount);
// Fills rungs 0 .. count - 1 (the buffer holds at least count rungs, 2 count points).
void geomOffsetRungs(int32_t count, const PointF* points, float width, float ratio, int32_t cornerLimit,
                     PointF* rungs);
// The same for the radial column along a centre line: no untangling, and with the corner limit a
// mitre point is pulled in only when it also lies farther from the start of its rail's offset segment
// than the centre segment is long. cornerMade (count entries, may be null) gets 1 for each rung made
// at a corner between two segments longer than 0.001, else 0.
void geomOffsetRungsRadial(int32_t count, const PointF* points, float width, float ratio, int32_t cornerLimit,
                           PointF* rungs, uint8_t* cornerMade);
// The width reduced to the line's larger extent, and the clamp box (minX, minY, maxX, maxY) of the
// rails: the line's extent enlarged by twice its size and the width. 0 for no points.
int32_t geomCentreLineBox(const PointF* points, int32_t count, float* width, float* box);
// The rails of a rung buffer: every rung point clamped into the box (in place), repeated rungs
// dropped, kinks repaired. 1 with two new arrays of equal count, or 0 with both null.
int32_t geomRailsFromRungs(PointF* rungs, int32_t rungCount, const float* box, PointF** firstRail,
                           int32_t* firstCount, PointF** secondRail, int32_t* secondCount);
// Unit normal ((y1 - y2), (x2 - x1)) / length; left unscaled when the length is not above 0.001.
void geomUnitNormal(float x1, float y1, float x2, float y2, PointF* out);
// Crossing of the lines AB and CD with its parameters t on AB and u on CD; for (nearly) parallel
// lines the midpoint of the two segments' midpoints, t = 1, u = 0. t and u may be null.
void geomLineIntersection4(PointF a, PointF b, PointF c, PointF d, PointF* out, float* t, float* u);
// Draws rail stretches that run against their centre segments onto one fold point.
void geomUntangleRails(int32_t count, const PointF* centre, PointF* rungs);
// 1 when segment AB crosses segment CD; t (may be null) is the parameter on AB.
int32_t geomRungsCross(PointF a, PointF b, PointF c, PointF d, float* t);
// 1 when AB and CD point the same way (positive dot product).
int32_t geomSameDirection(PointF a, PointF b, PointF c, PointF d);
// Merges the live rail's points where the other rail collapsed into a point, then drops repeated
// rungs and writes the new count.
void geomRailsRepairKinks(PointF* firstRail, PointF* secondRail, int32_t* count);
// New array from the start index to the end and on from index 0; null for null points, count < 1,
// start outside 0 .. count - 1 or no memory.
PointF* geomRotateCopyF(const PointF* points, int32_t count, int32_t start, int32_t* outCount);
// Splits corner rungs of two rails into two rungs each. 1 when at least one rung was split, else 0
// with null outputs.
int32_t geomRailsSplitCorners(int16_t closed, const PointF* firstRail, const PointF* secondRail,
                              int32_t count, PointF** outFirst, PointF** outSecond, int32_t* outCount,
                              double ratio, double width, int32_t angleMode, int32_t areaMode);
