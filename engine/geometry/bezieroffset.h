// The curve at a fixed distance beside one quadratic Bezier segment, approximated by one to three
// quadratic pieces. The segment is cut at its apex (and once more where the apex test finds a second
// point); each piece has the exact offset curve's end points and end tangents, with its control point
// where the two tangents meet. A piece whose end normal (from the curve to the offset point) is
// crossed by the apex normal is dropped, since the offset folds back there.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)
// A point of the offset curve and the control point of the piece that starts there.
struct BezierNode {
    float x;
    float y;
    float cx;
    float cy;
};
#pragma pack(pop)
static_assert(sizeof(BezierNode) == 16, "BezierNode is four floats");

// Offset to the left of the direction of travel (the side of (-vy, vx) for a direction (vx, vy)). n
// pieces occupy out[0 .. n] (room for 4): piece i runs from out[i] through out[i]'s control to
// out[i + 1]. Returns n, 0 to 3.
int32_t bezierOffsetLeft(const PointF* p0, const PointF* p1, const PointF* p2, float d, BezierNode* out);
// Offset to the right: the left offset by -d.
int32_t bezierOffsetRight(const PointF* p0, const PointF* p1, const PointF* p2, float d, BezierNode* out);
// Both sides; the counts are set to 0 first. 0 when either side has a piece, -1 when neither has.
int32_t bezierOffsetBoth(const PointF* p0, const PointF* p1, const PointF* p2, float d, BezierNode* left,
                         int32_t* leftCount, BezierNode* right, int32_t* rightCount);
