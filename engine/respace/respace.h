// Stitch point classification for stitch-list re-spacing: finds, in a plain array of needle points,
// the stretches that form a column (a regular zigzag whose turning points alternate between two
// sides) and marks them in the points' flag bytes. Coordinates are never changed; lengths are engine
// units, angles degrees.
//
// Flag byte marks (the caller clears the flag bytes before classifying; the marks mean nothing
// outside this analysis):
//   0x80 corner        a turning point (respaceMarkCorners); cleared on points that become sides
//   0x20 side A        a turning point on the first side of a zigzag
//   0x10 side B        a turning point on the second side
//   0x08 column start  first point of a column run (respaceFindColumns)
//   0x04 column end    last point of a column run
//   0x01 run mark      temporary, always cleared again by respaceColumnRunAt
//
// Everything works in place on the caller's array; no state, nothing allocated.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

constexpr uint8_t kRespaceCorner = 0x80;
constexpr uint8_t kRespaceSideA = 0x20;
constexpr uint8_t kRespaceSideB = 0x10;
constexpr uint8_t kRespaceColumnStart = 0x08;
constexpr uint8_t kRespaceColumnEnd = 0x04;
constexpr uint8_t kRespaceRunMark = 0x01;

typedef int32_t (*RespacePredicate)(PathPoint point);

int32_t respaceIsCorner(PathPoint point);
int32_t respaceIsSideA(PathPoint point);
int32_t respaceIsSideB(PathPoint point);
int32_t respaceIsSide(PathPoint point);
// Any of corner, side A, side B.
int32_t respaceIsMarked(PathPoint point);

// The unsigned angle at v between the directions towards a and b, folded into 0..180: 180 for a
// straight continuation, 0 for a full reversal.
float respaceFoldedAngle(PathPoint a, PathPoint v, PathPoint b);

// The largest distance of points from+1..to from the chord points[from]-points[to], with the index of
// the farthest point in *index (optional); -1 for invalid indices (from < 0, to > count-1, to < from).
float geomMaxChordDistance10(int32_t count, const PathPoint* points, int32_t from, int32_t to,
                             int32_t* index);

// The smallest index above from whose point lies at least 0.01 from points[from] and passes the
// predicate (any point when null); -1 when there is none or from is outside 0..count-1.
int32_t respaceNextPoint(const PathPoint* points, int32_t count, RespacePredicate predicate, int32_t from);
// 1 when every point from+1..to lies within tolerance of the chord points[from]-points[to]; 0 for
// from < 0, to < 0, from >= to or to > count-1.
int32_t respaceIsNearChord(const PathPoint* points, int32_t count, int32_t from, int32_t to, float tolerance);

// respaceMarkCorners, then respaceMarkSides; 0 as soon as one fails.
int32_t respaceClassifyPoints(PathPoint* points, int32_t count);
// Marks the points where the line turns by 20 degrees or more (10 to 20 when the turn is not within
// 1.0 of the chord), and the first and last points. 1, or 0 for a null array, a count below 1 or
// fewer than two distinct points.
int32_t respaceMarkCorners(PathPoint* points, int32_t count);
// Turns the corners at which the line doubles back (91 degrees or less) into side A or side B points
// by their turn. 1, or 0 for a null array, a count below 1 or when no two corners exist.
int32_t respaceMarkSides(PathPoint* points, int32_t count);
// Walks the side points run by run, marking each column run's first and last points; a side point
// that starts no run loses its side. 1, or 0 for a null array or a count below 1.
int32_t respaceFindColumns(PathPoint* points, int32_t count);
// Index of the last point of the column run (two zigzag quads or more) that begins at start, or -1
// (start's flag byte then as it was).
int32_t respaceColumnRunAt(PathPoint* points, int32_t count, int32_t start);
// Gives a marked point the side opposite to the nearer of the next side-A and side-B points. 1 when
// a side was assigned, 0 when the point is unmarked or either side has no point after it.
int32_t respaceAssignSide(PathPoint* points, int32_t count, int32_t index);
// 1 when the turn p, q, r equals wanted (the triangle turn of the geometry kernel), or when r doubles
// back onto p-q within 0.5 (an overlapping reversal matches either way).
int32_t respaceTurnMatches(PathPoint p, PathPoint q, PathPoint r, int32_t wanted);
