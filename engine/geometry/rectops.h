// Normalisation, intersection and union of axis-parallel rectangles, in an integer form on EngRect
// and a single-precision form on RectF. Bounds are inclusive: rectangles sharing only an edge or a
// corner intersect. Each operation reads both inputs before it writes, so the output may be either
// input.
#pragma once

#include "engine/records/rect.h"

#include <cstdint>

#pragma pack(push, 1)

// Float rectangle; with Y pointing down, top is the smaller y.
struct RectF {
    float left;
    float top;
    float right;
    float bottom;
};
static_assert(sizeof(RectF) == 16, "RectF is four floats");

#pragma pack(pop)

// Puts the corners in order (swaps left/right and top/bottom when reversed). Returns 0.
int32_t geomRectNormalize(EngRect* rect);
int32_t geomRectNormalizeF(RectF* rect);
// Overlap of a and b into out: 0 when they overlap, 1 (with out all zero) when not.
int32_t geomRectIntersect(EngRect* out, const EngRect* a, const EngRect* b);
int32_t geomRectIntersectF(RectF* out, const RectF* a, const RectF* b);
// Smallest rectangle holding a and b (no test for empty or unordered input). Returns 0.
int32_t geomRectUnion(EngRect* out, const EngRect* a, const EngRect* b);
int32_t geomRectUnionF(RectF* out, const RectF* a, const RectF* b);
