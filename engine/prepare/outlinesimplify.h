// Outline simplification and vertex classification for the closed-shape pipeline: the greedy span
// simplifier that thins an outline to the vertices needed within a tolerance, the concave-vertex
// marker, the corner detector with its angle threshold and the removal of corners that only belong
// to a gently turning arc. The passes talk through the marks of pointmarks.h: concave 0x01, corner
// 0x02, and 0x40 as a temporary work bit (the simplifier's keep mark, the arc test's drop mark),
// which every pass clears again before it returns.
//
// Points are PathPoint arrays read as rings when closed (the vertex before index 0 is the last one).
// A candidate predicate restricts a pass to some points; a null predicate accepts every point.
// Angles are degrees.
//
// State: the simplifier and the concave marker walk the points with the geometry's first point-scan
// cursor (ptsFindFirst and its family), which is module-wide. One pass runs at a time, and a
// predicate or mark function handed to a pass must not start a scan of its own. Nothing here
// allocates except outlineSimplify, which replaces the path's points (the path owns them).
#pragma once

#include "engine/geometry/pointrecords.h"
#include "engine/records/points.h"

#include <cstdint>

struct Path;

// Thins a closed outline in place at a tolerance of 0.4 % of the larger side of its integer
// bounding rectangle; a shape path is flattened first. Every flag byte is cleared. 1, or 0 for a
// null path or one without points (or when the flattening fails).
int outlineSimplify(Path* path);

// Greedy span simplification: keeps (through keep) the candidates needed so that every dropped
// candidate lies within the tolerance of the segment joining the kept points around it; the others
// are unkept. 1, or 0 when there is no candidate.
int ptsMarkSimplified(int closed, PathPoint* points, int count, PointPredicate candidate, PointAction keep,
                      PointAction unkeep, float tolerance);
// 1 when a point strictly between indices i and j (walking forward, wrapping when j < i) lies
// farther than the tolerance from segment i-j; 1 for an index outside the array; 0 for fewer than
// three points.
int ptsSpanDeviates(const PathPoint* points, int count, int i, int j, float tolerance);

// Marks (through mark) every candidate where the ring of candidates does not turn the positive way,
// after unmarking every point; on a closed ring the first and last candidates are tested across the
// wrap. 1, or 0 for fewer than two candidates.
int ptsMarkConcave(int closed, PathPoint* points, int count, PointPredicate candidate, PointAction mark,
                   PointAction unmark);

// Sets the corner mark where the outline turns by more than |180 - cornerAngle| degrees, at one
// vertex or gradually over several candidates (then on the sharpest of them). An open outline never
// keeps a corner mark on its first or last point. With dropArcs, ptsDropArcCorners follows. 1 (or
// the result of ptsDropArcCorners), 0 for a null array or no points.
int ptsMarkCorners(int closed, PathPoint* points, int count, PointPredicate candidate, int dropArcs,
                   float cornerAngle);
// Clears the corner marks of candidates that sit in the middle of an arc: the neighbouring corners
// lie at balanced distances along the outline and the chords to them turn by at most
// 2 |180 - cornerAngle| degrees. 1.
int ptsDropArcCorners(int closed, PathPoint* points, int count, PointPredicate candidate, float cornerAngle);
