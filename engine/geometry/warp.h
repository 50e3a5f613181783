// Deformations that move the points of a Path in place: a bulge inside a circle, a lens warp inside
// an ellipse about an off-centre focus (per axis or radial), and a bend that lifts the points by the
// profile of a guide curve. Points outside the affected region stay; kind and flag bytes are never
// changed. A null Path or one without points is left alone.
//
// geomEllipseArcPoint keeps its arc-length table in module storage: not re-entrant.
#pragma once

#include "engine/records/path.h"
#include "engine/records/points.h"

#include <cstdint>

// Points closer to the centre than r (and farther than 0.01) move outward to
// h + (r sin(h / r * pi / 2) - h) s, with the strength s clamped to 0..1.
void pathBulgeCircle(Path* path, PathPoint centre, float r, float s);
// The axis-wise warp for a strength not below -0.0000001, the radial one (with |strength|) otherwise.
void pathLensWarp(Path* path, PathPoint centre, float rx, float ry, float strength, float fx, float fy);
// Lens warp inside the ellipse (rx, ry) about the focus centre + (fx rx, fy ry) (fx and fy clamped to
// -0.5..0.5, the focus kept inside the ellipse of half size), row by row and column by column.
void pathLensWarpAxes(Path* path, PathPoint centre, float rx, float ry, float strength, float fx, float fy);
// The same along the rays from the focus.
void pathLensWarpRadial(Path* path, PathPoint centre, float rx, float ry, float strength, float fx, float fy);
// Lifts the Path's points by the guide's height over its chord (levelled first), times the strength
// (clamped to 0..1). 1 when some point moved.
int32_t pathBendAlongCurve(Path* path, const PathPoint* guide, int32_t count, float strength);
// Point on the quarter ellipse x = a cos u, y = b sin u at the fraction t of its arc measured from
// (0, b) (x is that point's x); a negative t measures |t| from (a, 0) and gives a minus its x. Returns
// out; its kind and flag bytes are 0.
PathPoint* geomEllipseArcPoint(PathPoint* out, float a, float b, float t);
// First chord of the ellipse about centre (walked in 1-degree steps from angle 0) that segment ab
// meets: 1 with the meeting point in out, else 0.
int32_t geomSegmentMeetsEllipse10(PathPoint a, PathPoint b, PathPoint centre, float rx, float ry,
                                  PathPoint* out);
