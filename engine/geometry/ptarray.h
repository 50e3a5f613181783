// Transforms and small tools on the other point forms the engine handles: 16-bit integer points,
// double points, PointF and CompactPoint arrays (rotation, translation, scaling, each optionally
// reporting an integer bounding rectangle), rounding to 16 bits, the intersection of two infinite
// lines, a perpendicular foot with a coarser threshold, integer midpoints, corner ordering and the
// area of an integer polygon.
//
// Integer angles are degrees turned into radians by dividing by 57.29578018188477; f32 and f64
// angles by angle / 180 * 3.14159265358979. Transforms are computed in double precision.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)

struct ShortPoint {
    int16_t x;
    int16_t y;
};
static_assert(sizeof(ShortPoint) == 4, "ShortPoint is 4 bytes");

// left and top the minimum x and y, right and bottom the maximum.
struct ShortRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};
static_assert(sizeof(ShortRect) == 8, "ShortRect is 8 bytes");

struct DoublePoint {
    double x;
    double y;
};
static_assert(sizeof(DoublePoint) == 16, "DoublePoint is 16 bytes");

#pragma pack(pop)

// Nearest i16, halves away from zero.
int16_t geomRoundToShort(double value);

// In-place transforms; nothing happens for count <= 0. A non-null rect receives the bounding
// rectangle after the transform: the extreme coordinates for 16-bit points, the floor of the minima
// and the ceiling of the maxima (truncated to 16 bits) for float points.

// Rotation about centre by angle (normalised to 0..359); results truncated toward zero.
void geomRotateShortPoints(ShortPoint centre, int32_t angle, int32_t count, ShortPoint* points,
                           ShortRect* rect);
// Rotation by angle mod 360; a negative angle turns the same way as its absolute value.
void geomRotatePointsIntAngle(float cx, float cy, int32_t angle, int32_t count, PointF* points,
                              ShortRect* rect);
void geomRotatePointsBox(float cx, float cy, double angle, int32_t count, PointF* points, ShortRect* rect);
// Rotation by angle mod 360 (sign kept); returns count.
int32_t geomRotateDoublePoints(double cx, double cy, int32_t angle, int32_t count, DoublePoint* points);
// Rotation of x and y; kind bytes untouched; nothing for null points or count < 1.
void geomRotateCompactPoints(CompactPoint* points, int32_t count, float cx, float cy, float angle);
// Adds dx and dy, keeping the low 16 bits.
void geomTranslateShortPoints(int32_t dx, int32_t dy, int32_t count, ShortPoint* points);
void geomTranslatePointsInt(int32_t dx, int32_t dy, int32_t count, PointF* points);
// Scaling about centre by (sx, sy), results rounded with geomRoundToShort.
void geomScaleShortPoints(ShortPoint centre, double sx, double sy, int32_t count, ShortPoint* points,
                          ShortRect* rect);
void geomScalePoints(float cx, float cy, double sx, double sy, int32_t count, PointF* points,
                     ShortRect* rect);

// Intersection of the line through a and b with the line through c and d: 1 with the point in out,
// 0 when the lines are parallel (|determinant| not above 0.01).
int32_t geomLineIntersection(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
                             PointF* out);
// The same on PathPoints; out's kind and flag bytes are 0.
int32_t geomLineIntersection10(PathPoint a, PathPoint b, PathPoint c, PathPoint d, PathPoint* out);

// Foot of the perpendicular from p on line ab; lines within 0.1 of vertical or horizontal count as
// exactly so.
PointF geomPerpendicularFootF(float px, float py, float ax, float ay, float bx, float by);
void geomMidpointInt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double* outX, double* outY);
// Exchanges left and right when right < left, top and bottom when bottom < top.
void geomOrderShortCorners(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom);
void geomOrderCorners(float* left, float* top, float* right, float* bottom);
// Unsigned area of the integer polygon; 0 for null points or fewer than 3.
double geomShortPolygonArea(const ShortPoint* points, int32_t count);
