// One quadratic Bezier segment (start P0, control P1, end P2): evaluation, splitting, arc length,
// the apex of the parabola, crossings with a line, a ray, a segment and another segment, and the small
// linear solvers of the offset construction.
//
// Per coordinate a = P0 - 2 P1 + P2 and b = 2 (P1 - P0), so P(t) = P0 + b t + a t^2 and
// P'(t) = b + 2 a t. Coefficients and parameters are computed in double precision, points are stored
// as floats. Nothing here keeps state or allocates.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)
// One piece of a split at several parameters: the piece runs from the previous piece's end (P0 for
// the first) through its control to its end. The last piece ends at P2 and its end is not written.
struct BezierSplit {
    float cx;
    float cy;
    float x;
    float y;
};
#pragma pack(pop)
static_assert(sizeof(BezierSplit) == 16, "BezierSplit is four floats");

double bezierHypot(double a, double b);
// P(t). Always 0.
int32_t bezierPoint(const PointF* p0, const PointF* p1, const PointF* p2, float t, PointF* out);
// De Casteljau at t: the split point and the controls of the left and the right piece. Always 0.
int32_t bezierSplit(const PointF* p0, const PointF* p1, const PointF* p2, float t, PointF* point,
                    PointF* leftControl, PointF* rightControl);
// Splits at count ascending parameters inside (0, 1) into count + 1 pieces. Always 0.
int32_t bezierSplitMany(const PointF* p0, const PointF* p1, const PointF* p2, const float* params,
                        int32_t count, BezierSplit* out);
// Closed-form arc length. A straight segment traversed uniformly (a = 0) has the length of its chord.
double bezierLength(const PointF* p0, const PointF* p1, const PointF* p2);
// The parameter where |P'| is smallest goes to apex. 1 when it is not strictly inside (0, 1) (or the
// segment is straight and uniform), 2 when both ends are equally far from the apex point or no second
// point is found, 3 when second holds the point on the longer side that lies on the parallel to the
// apex tangent through the nearer end.
int32_t bezierApex(const PointF* p0, const PointF* p1, const PointF* p2, double* apex, double* second);
// Crossings with the line through a and b, t in [0, 1]: point and direction (b + a t) of each, in
// the order found. A curve whose quadratic term vanishes along the line's normal gives none.
int32_t bezierCrossLine(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* a,
                        const PointF* b, PointF* point1, float* vx1, float* vy1, PointF* point2, float* vx2,
                        float* vy2);
// Counted crossings (0 to 2) of the ray from q with direction (dx, dy), for even-odd tests; a crossing
// at a segment end counts only when the control point is not left of q.
int32_t bezierRayCrossings(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q, float dx,
                           float dy);
// Parameters of the crossings with the line through a and b, t in [1e-5, 0.99999].
int32_t bezierLineParams(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* a,
                         const PointF* b, float* t1, float* t2);
// Crossings with segment ab, t in [1e-5, 0.99999], inside the segment's box: with two, the parameters
// ascend and the points are ordered by their distance from a (each list on its own).
int32_t bezierCrossSegment(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* a,
                           const PointF* b, float* params, PointF* points);
// Parameters of the crossings with the line through q with direction (dx, dy), t in [0, 1].
int32_t bezierDirLineParams(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q, float dx,
                            float dy, float* t1, float* t2);
// Solves c0 s^2 + c1 s + c2 t^2 + c3 t + c4 = 0 together with the same row of e for the pairs with s and
// t strictly inside (1e-5, 0.99999): t ascending, s following t. At most 4 pairs.
int32_t bezierCrossParams(const double* c, const double* e, double* s, double* t);
// Crossings of two segments: the points P(s_k) with s ascending, each with the direction of the first
// curve there and the direction of the second curve at the k-th t (t ascending on its own).
int32_t bezierCrossBezier(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q0,
                          const PointF* q1, const PointF* q2, PointF* points, float* vx1, float* vy1,
                          float* vx2, float* vy2);
// Crossing parameters of two segments, each list ascending on its own.
int32_t bezierCrossParamLists(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q0,
                              const PointF* q1, const PointF* q2, float* s, float* t);

// a x + b y = c, d x + e y = f: 0 solved, 1 singular (nothing written).
int32_t geomSolve2x2(double a, double b, double c, double d, double e, double f, double* x, double* y);
// Crossing of segments ab and cd: 0 with the point, -1 when they do not cross.
int32_t geomSegmentCrossPoint(const PointF* a, const PointF* b, const PointF* c, const PointF* d,
                              PointF* out);
// Crossing of segment ab with the line through c with direction (dx, dy): 0 with the point, -1 none.
int32_t geomSegmentLineCross(const PointF* a, const PointF* b, const PointF* c, float dx, float dy,
                             PointF* out);
