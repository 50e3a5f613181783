/*
 * Rectangle operations for integer and float coordinates share one set of templates, and the
 * public functions only pick the type. Intersection and union don't reorder their inputs, so
 * reversed corners must be normalised first. Only intersection's return value carries a result;
 * the other two return 0 even for null pointers.
 */
#include "engine/geometry/rectops.h"

namespace
{

template <typename R> int32_t normalize(R* rect)
{
    if (!rect)
        return 0;
    if (rect->right < rect->left) {
        auto t = rect->left;
        rect->left = rect->right;
        rect->right = t;
    }
    if (rect->bottom < rect->top) {
        auto t = rect->top;
        rect->top = rect->bottom;
        rect->bottom = t;
    }
    return 0;
}

template <typename T> T larger(T a, T b)
{
    return a > b ? a : b;
}

template <typename T> T smaller(T a, T b)
{
    return a < b ? a : b;
}

template <typename R> int32_t intersect(R* out, const R* a, const R* b)
{
    if (!a || !b) {
        if (out)
            *out = R{};
        return 1;
    }
    // The copies must precede the zeroing of out, which would wipe an input sharing its storage.
    const R ra = *a;
    const R rb = *b;
    if (out)
        *out = R{};
    // Strict tests let touching edges through: x ranges 0 to 10 and 10 to 20 give left = right =
    // 10.
    if (ra.left > rb.right || ra.right < rb.left || ra.top > rb.bottom || ra.bottom < rb.top)
        return 1;
    if (out)
        *out = R{larger(ra.left, rb.left), larger(ra.top, rb.top), smaller(ra.right, rb.right),
                 smaller(ra.bottom, rb.bottom)};
    return 0;
}

template <typename R> int32_t unite(R* out, const R* a, const R* b)
{
    // A null input leaves out untouched, whereas intersect zeroes it.
    if (!out || !a || !b)
        return 0;
    const R ra = *a;
    const R rb = *b;
    *out = R{smaller(ra.left, rb.left), smaller(ra.top, rb.top), larger(ra.right, rb.right),
             larger(ra.bottom, rb.bottom)};
    return 0;
}

} // namespace

int32_t geomRectNormalize(EngRect* rect)
{
    return normalize(rect);
}

int32_t geomRectNormalizeF(RectF* rect)
{
    return normalize(rect);
}

int32_t geomRectIntersect(EngRect* out, const EngRect* a, const EngRect* b)
{
    return intersect(out, a, b);
}

int32_t geomRectIntersectF(RectF* out, const RectF* a, const RectF* b)
{
    return intersect(out, a, b);
}

int32_t geomRectUnion(EngRect* out, const EngRect* a, const EngRect* b)
{
    return unite(out, a, b);
}

int32_t geomRectUnionF(RectF* out, const RectF* a, const RectF* b)
{
    return unite(out, a, b);
}
