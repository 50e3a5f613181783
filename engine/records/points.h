// Point records shared by the engine and its geometry, and the classes of the path type codes.
//
// Coordinates are engine units (0.1 mm), x to the right and y downwards. Every record is packed
// without gaps.
//
// Path type codes (the type of a Path):
//   1001 entry point, 1002 exit point, 1003 guide lines (pairs), 1004 stitch points,
//   1005 open polyline, 1006 closed polyline, 1007 open curve, 1008 closed curve,
//   1009-1011, 1013, 1025 closed figures from two defining points (1010 and 1025 also use
//   shapeParam2), 1012 open arc from four points, 1014 and 1024 open arcs from three points,
//   1015-1023 punch-region markers; any other code is taken as plain points.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

// The plain point of the geometry kernel.
struct PointF {
    float x;
    float y;
};
static_assert(sizeof(PointF) == 8, "PointF is 8 bytes");

// Integer point of the artwork geometry and the convex hull.
struct PointI {
    int32_t x;
    int32_t y;
};
static_assert(sizeof(PointI) == 8, "PointI is 8 bytes");

// A point of a Path. The low 6 bits of kind hold the point-kind code, the top 2 bits are flags;
// flags holds further point flag bits.
struct PathPoint {
    float x;
    float y;
    uint8_t kind;
    uint8_t flags;
};
static_assert(sizeof(PathPoint) == 10, "PathPoint is 10 bytes");

// A PathPoint without its flag byte.
struct CompactPoint {
    float x;
    float y;
    uint8_t kind;
};
static_assert(sizeof(CompactPoint) == 9, "CompactPoint is 9 bytes");

#pragma pack(pop)

// 1 for the closed types: 1006, 1008, 1009, 1010, 1011, 1013, 1025.
int16_t pathTypeIsClosed(int32_t type);

// 1 for the shape types that are expanded into plain polylines before geometry: 1007-1014, 1024, 1025.
int16_t pathTypeIsShape(int32_t type);

// 1 for the curves 1007 and 1008.
int16_t pathTypeIsCurve(int32_t type);

// 1 for every type whose points may be rotated one by one: all but 1009-1014, 1024 and 1025.
int16_t pathTypeIsRotatable(int32_t type);
