// Circles, arcs and ellipses turned into point lists, and a few questions about the circle through
// three points. Integer twins work on PointI and truncate every output coordinate toward zero.
//
// Point lists go into a caller buffer; where the buffer may be null the operation only counts. The
// buffer must hold 360 / step + 2 points for geomArcThrough3, 360 / step + 1 for geomArcAboutCentre and
// geomEllipticArc, and 360 / step for geomEllipsePoints. Steps are whole degrees, positive.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Centre of the circle through three points; 1 or 2 (centre = p2) when they are collinear.
int32_t geomCircumcentre(PointF p1, PointF p2, PointF p3, PointF* centre);
int32_t geomCircumcentreI(PointI p1, PointI p2, PointI p3, PointI* centre);

// Arc from p1 through p2 to p3, one point per step and then p3; the three points themselves when the
// path turns by less than one step. Always 0.
int32_t geomArcThrough3(PointF p1, PointF p2, PointF p3, int32_t step, int32_t* count, PointF* out);
int32_t geomArcThrough3I(PointI p1, PointI p2, PointI p3, int32_t step, int32_t* count, PointI* out);

// Points on the circle about c through s, from s toward the direction of e (counter-clockwise with y
// up), coordinates truncated to whole numbers. Always 0.
int32_t geomArcAboutCentre(PointF c, PointF s, PointF e, int32_t step, PointF* out, int32_t* count);
int32_t geomArcAboutCentreI(PointI c, PointI s, PointI e, int32_t step, PointI* out, int32_t* count);

// The three points of a circle moved radially by d (a radius below 0 becomes 0). Always 0.
int32_t geomConcentricOffset3(PointF p1, PointF p2, PointF p3, float d, PointF* o1, PointF* o2, PointF* o3);
int32_t geomConcentricOffset3I(PointI p1, PointI p2, PointI p3, int32_t d, PointI* o1, PointI* o2,
                               PointI* o3);

// Lengths p1 to p2 and p2 to p3 along the circle (with increasing angle): 0; along the chords when
// the points are collinear: 1.
int32_t geomArcLengths3(PointF p1, PointF p2, PointF p3, float* len12, float* len23);
int32_t geomArcLengths3I(PointI p1, PointI p2, PointI p3, float* len12, float* len23);

// Control points on either side of node n, from segment p-q before it and r-s after it: 0, or 1 or 2
// for degenerate geometry (see the fallbacks in the source).
int32_t geomNodeHandles(PointF p, PointF q, PointF r, PointF s, PointF n, PointF* back, PointF* forward);
int32_t geomNodeHandlesI(PointI p, PointI q, PointI r, PointI s, PointI n, PointI* back, PointI* forward);

// Points of the circle through the three points halfway (in angle) between p1 and p2 and between p2
// and p3; 1 (outputs p1, p2) for points on one vertical or horizontal line.
int32_t geomArcMidpoints3(PointF p1, PointF p2, PointF p3, PointF* m1, PointF* m2);

// Middle points of the two rails of an arc column: the column starts with the pair (p0, p1), ends
// with the pair (p3, p4), and its centre arc runs through the midpoints of the two pairs and p2.
// Each rail is taken as an arc about the centre arc's centre: its middle point lies on the ray from
// that centre through p2, at the mean of the distances of the rail's two ends from the centre.
// When the three points of the centre arc are in line (or p2 sits on the centre) the middles are
// the midpoints of (p0, p3) and (p1, p4). Outputs are rounded to the nearest whole unit. 0, or 1
// for the in-line fallback.
int32_t geomArcColumnMiddles(PointI p0, PointI p1, PointI p3, PointI p4, PointI p2, PointI* middleA,
                             PointI* middleB);

// Closed axis-parallel ellipse about c with x radius |c - b| and y radius |c - a|: 360 / step points,
// the last equal to the first. Always 0.
int32_t geomEllipsePoints(PointF a, PointF b, PointF c, int32_t step, PointF* out);
int32_t geomEllipsePointsI(PointI a, PointI b, PointI c, int32_t step, PointI* out);

// Ellipse parameter (0..2 pi) of the point in the direction of (px, py) for radii kx, ky. Always 0.
int32_t geomEllipticAngle(float cx, float cy, float px, float py, float kx, float ky, float* angle);

// Part of the ellipse of geomEllipsePoints from the direction of s to that of e. Always 0.
int32_t geomEllipticArc(PointF a, PointF b, PointF c, PointF s, PointF e, int32_t step, int32_t* count,
                        PointF* out);

// p becomes the point of the ellipse inscribed in the box a-b that lies in its direction. Always 0.
int32_t geomEllipsePointToward(PointF a, PointF b, PointF* p);
