// Small vector operations on PointF values and the 3x3 single-precision transform matrix with its
// constructors, product, affine inverse and point transform.
//
// Every operation returns an int status (0 for success unless stated otherwise) and writes its result
// to the first pointer argument, which may be the same object as an input. Angles given to the matrix
// constructors are degrees; the vector angle is returned in radians.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)
// Row-major 3x3 matrix mapping the column (x, y, 1): x' = m00 x + m01 y + m02,
// y' = m10 x + m11 y + m12, w = m20 x + m21 y + m22.
struct Matrix3F {
    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;
};
#pragma pack(pop)
static_assert(sizeof(Matrix3F) == 36, "Matrix3F is nine floats");

// Unit vector of in; 1 (out unchanged) when its length is not above the float epsilon.
int32_t geomVecNormalize(PointF* out, const PointF* in);
int32_t geomVecSub(PointF* out, const PointF* a, const PointF* b);
// 1 when both components are below 1e-9 in magnitude.
int32_t geomVecIsZero(const PointF* v);
int32_t geomPointsCoincide(const PointF* a, const PointF* b);
int32_t geomVecDot(float* out, const PointF* a, const PointF* b);
// out.x = a.x b.y + a.y b.x, out.y = a.x b.x + a.y b.y.
int32_t geomVecProductPair(PointF* out, const PointF* a, const PointF* b);
int32_t geomVecScale(PointF* out, const PointF* in, float k);
// Cosine of the angle between a and b, clamped to [-1, 1]; 1 (c = 0) when either is degenerate.
int32_t geomVecCosAngle(float* c, const PointF* a, const PointF* b);
// Angle 0..pi between a and b; 1 (angle 0) when either is degenerate.
int32_t geomVecAngle(float* angle, const PointF* a, const PointF* b);
// unit(a) + unit(b), or the perpendicular of a for opposite directions; 1 or 2 when a or b cannot be
// normalised.
int32_t geomVecBisector(PointF* out, const PointF* a, const PointF* b);
// Offset vector of length-d offset lines at a corner from direction a into direction b; 1 or 2 when a
// or b cannot be normalised.
int32_t geomVecMiter(PointF* out, float d, const PointF* a, const PointF* b);
// (x, y) becomes (-y, x).
int32_t geomVecPerp(PointF* v);

// out = a b; out may be a or b.
int32_t geomMat3Multiply(Matrix3F* out, const Matrix3F* a, const Matrix3F* b);
// Inverse of the affine part; 1 (out unchanged) when singular.
int32_t geomMat3InvertAffine(Matrix3F* out, const Matrix3F* m);
// Maps in through m; 1 when the divisor w is not above 1e-9 (out then holds the undivided x', y').
int32_t geomTransformPointH(PointF* out, const PointF* in, const Matrix3F* m);
int32_t geomMat3Rotation(Matrix3F* out, float degrees);
int32_t geomMat3RotationAbout(Matrix3F* out, float cx, float cy, float degrees);
// p maps to centre + R S (p - centre + (tx, ty)).
int32_t geomMat3ScaleRotateAbout(Matrix3F* out, float cx, float cy, float sx, float sy, float tx, float ty,
                                 float degrees);
// Reflection in the line through the two points (a point reflection when they coincide).
int32_t geomMat3Reflection(Matrix3F* out, float x1, float y1, float x2, float y2);
// out = in reflected in the line through a and b. Always 0.
int32_t geomReflectPoint(const PointF* in, const PointF* a, const PointF* b, PointF* out);
