// Typed point arrays of the vector artwork tree: a small header (box, count) and a separately
// allocated block of points of one of five kinds, with conversion between the kinds.
//
// Kinds: 0 float pairs (PointF), 1 32-bit integer pairs (PointI), 2 16-bit integer pairs
// (ArtPoint16), 3 and 4 32-bit fixed-point pairs with 10 and 16 fraction bits (PointI holding
// value x 1024 or value x 65536). Every operation takes the kind beside the array; a kind outside
// 0-4 makes it do nothing and return 0 or null. The box is what the last box update found, in the
// kind's own raw units; an array without points has the empty box of its kind.
//
// Ownership: an array owns its point block (null exactly when it holds no points); artPointsFree
// releases both. The stroke-type front ends take a stroke type (1-9) before the kind and refuse
// any other type; stroke code reaches a stroke's control points (kind 0) only through them.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

enum : int32_t {
    ART_POINTS_FLOAT = 0,
    ART_POINTS_INT32 = 1,
    ART_POINTS_INT16 = 2,
    ART_POINTS_FIX10 = 3,
    ART_POINTS_FIX16 = 4,
};

struct ArtPoint16 {
    int16_t x;
    int16_t y;
};

// Box of an array: min x, min y, max x, max y as floats (kind 0), 16-bit integers (kind 2) or
// 32-bit integers (the other kinds).
union ArtPointsBox {
    float f[4];
    int32_t i[4];
    int16_t s[4];
};

struct ArtPoints {
    uint8_t reserved[2]; // carried by copies and by the flat image
    ArtPointsBox box;
    int32_t count;
    void* points; // count points of the array's kind; null when count is 0
};

// Bytes of one point of the kind (0 for an unknown kind).
int32_t artPointSize(int32_t kind);

// New array with count points (a negative count counts as 0), box and points zero. Null when the
// header cannot be had; a header without points (count 0) when the block cannot be had.
ArtPoints* artPointsNew(int32_t kind, int32_t count);
// Frees the block and the header; null accepted. 0.
int32_t artPointsFree(ArtPoints* array, int32_t kind);
// Count above 0: the block is reallocated to count points (new points zero) and the count set;
// 1 when it cannot be had (block and count unchanged). Count 0 or less: the block is freed and
// the count set to 0. 0 otherwise; 1 for a null array.
int32_t artPointsResize(ArtPoints* array, int32_t kind, int32_t count);
// Point count; 0 for a null array.
int32_t artPointsCount(const ArtPoints* array, int32_t kind);
// The points, null when there are none.
void* artPointsData(const ArtPoints* array, int32_t kind);
// Converts count points of sourceKind into the array from index first on (the count cut to what
// the array holds from there), then updates the array's box. Float values become integers
// truncated toward zero and saturated at the 32-bit range; integers narrowed to 16 bits keep
// their low 16 bits. 0; 1 for a null array or source or a negative first index.
int32_t artPointsPut(ArtPoints* array, int32_t kind, const void* source, int32_t first, int32_t count,
                     int32_t sourceKind);
// A new array of the same kind with the same reserved bytes, box, count and points; null on
// failure or for a null array.
ArtPoints* artPointsCopy(const ArtPoints* array, int32_t kind);
// Recomputes the box from the points (the empty box when there are none). 0.
int32_t artPointsUpdateBox(ArtPoints* array, int32_t kind);

// A coordinate truncated toward zero and saturated at the 32-bit range; NaN gives 0. Every float
// that becomes an integer point or canvas coordinate goes through it.
int32_t artPointsTruncate(double v);

// The stroke-type front ends: the operations above for a stroke type 1-9.
ArtPoints* artStrokePointsNew(int32_t type, int32_t kind, int32_t count);
int32_t artStrokePointsFree(ArtPoints* array, int32_t type, int32_t kind);
int32_t artStrokePointsResize(ArtPoints* array, int32_t type, int32_t kind, int32_t count);
int32_t artStrokePointsCount(const ArtPoints* array, int32_t type, int32_t kind);
void* artStrokePointsData(const ArtPoints* array, int32_t type, int32_t kind);
int32_t artStrokePointsPut(ArtPoints* array, int32_t type, int32_t kind, const void* source, int32_t first,
                           int32_t count, int32_t sourceKind);
ArtPoints* artStrokePointsCopy(const ArtPoints* array, int32_t type, int32_t kind);
