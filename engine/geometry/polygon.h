// Polygons and polylines as plain point arrays: even-odd containment of a point in one polygon or a
// set of rings, orientation, bounding boxes, the first crossing of two polylines or polygons, and
// offset outlines (with miters, or along the corner bisectors).
//
// A polygon is closed implicitly (its last point joins its first) and does not repeat its first
// point. Containment casts a ray from the point toward increasing y and has no tolerance: an edge
// counts when the point's x lies in the half-open range between its end x values, so vertical edges
// never count. Offset outlines are new malloc'd arrays of the input's count, owned by the caller.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// 1 inside, 0 outside (0 for an empty polygon).
int32_t geomPointInPolygonExact(const PointF* points, int32_t count, PointF p);
// Integer twin: the crossing height is computed in integers (multiply, then divide truncating).
int32_t geomPointInPolygonExactI(const PointI* points, int32_t count, PointI p);
// Counts the crossings of all usable rings together (a null ring or a zero count is skipped), so a
// point inside a hole ring of an outer ring is outside.
int32_t geomPointInRings(const PointF* const* rings, const int32_t* counts, int32_t ringCount, PointF p);

// With S the sum over all edges of (x[i+1] - x[i]) (y[i+1] + y[i]): 1 when S > 0 (clockwise with y up),
// 0 when S < 0, -1 when S = 0 (degenerate, also for fewer than three points).
int32_t geomOrientation(const PointF* points, int32_t count);
int32_t geomOrientationI(const PointI* points, int32_t count);

// Bounding box of the points; the outputs are left alone for an empty array. Always 0.
int32_t geomBounds(const PointF* points, int32_t count, float* minX, float* minY, float* maxX, float* maxY);
int32_t geomBoundsI(const PointI* points, int32_t count, int32_t* minX, int32_t* minY, int32_t* maxX,
                    int32_t* maxY);

// First crossing of two open polylines, segment of A by segment of B; the crossing point and both
// segment indices are written. 1 found, 0 none (boxes that only touch never cross).
int32_t geomFirstCrossingOpen(const PointF* a, int32_t countA, const PointF* b, int32_t countB, PointF* out,
                              int32_t* segmentA, int32_t* segmentB);
// The same for two polygons, closing edges included; only the point is written.
int32_t geomFirstCrossingClosed(const PointF* a, int32_t countA, const PointF* b, int32_t countB,
                                PointF* out);

// Offsets points first .. last (wrapping past the end when first > last, the whole outline when
// first == last) by distance d with mitred corners; a positive d moves the outline away from its
// inside. Points outside the range are copied. 0 success, 1 out of memory or an index outside the
// array (nothing is returned), 2 all points coincide (or no points).
int32_t geomOffsetOutlineMiter(const PointF* points, int32_t count, int32_t first, int32_t last, float d,
                               PointF** out);
// Offsets along the unnormalised corner bisectors: a positive d moves the outline toward its inside,
// by 2 d along a straight run. 0 success, 1 out of memory, no points or an index outside the array.
int32_t geomOffsetOutlineBisector(const PointF* points, int32_t count, int32_t first, int32_t last, float d,
                                  PointF** out);
