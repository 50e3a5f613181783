// Preparation of a centre line for offsetting (a closed line reopened where a seam does least harm,
// near-duplicate points dropped, the approach to sharp corners straightened) and the two-pass
// polyline simplification, with the growing point array they append to.
//
// Arrays returned here are new malloc'd blocks owned by the caller (release with free). Growing
// arrays start at 64 points and grow by 64. Arithmetic is single precision; the angle at a vertex is
// 180 for straight on and small for a hairpin, and a vertex is sharp at 90 or less.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Prepared copy of the centre line for a column of width w; null for null points, count < 2 or no
// memory. outCount may be null.
PointF* geomPrepareCentreLine(int16_t closed, const PointF* points, int32_t count, float width,
                              int32_t* outCount);
// Collapses nearly straight vertices within the reach around the corner onto the corner's neighbours.
void geomStraightenNearCorner(PointF* points, int32_t from, int32_t corner, int32_t to, float reach);
// Both simplification passes; null for null points, count < 1 or no memory. The first and the last
// point always stay.
PointF* geomSimplifyPolyline(const PointF* points, int32_t count, float tolerance, int32_t* outCount);
// First pass: a new anchor wherever the run from the anchor leaves its chord.
PointF* geomSimplifyAnchored(const PointF* points, int32_t count, float tolerance, int32_t* outCount);
// Second pass: from each kept point, the longest run that stays within its chord.
PointF* geomSimplifyLongestChord(const PointF* points, int32_t count, float tolerance, int32_t* outCount);
// 1 when an interior point of the run lies farther than the tolerance from the chord of its ends.
int32_t geomRunLeavesChord(const PointF* points, int32_t count, float tolerance);
// Appends (x, y) to a growing array; -1 (array unchanged) when memory runs out.
int32_t ptsAppendF(PointF** points, int32_t* count, float x, float y);
// The same, except that a point equal to the last stored one is not stored again (result 0).
int32_t ptsAppendDistinctF(PointF** points, int32_t* count, float x, float y);
