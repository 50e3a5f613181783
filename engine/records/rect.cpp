/*
 * Builds integer rectangles around float points and tests points and rectangles against them.
 * Building rounds outward, so the rectangle covers its points. The containment and overlap tests
 * and the inflation accept edges in either order, while union and point adding compare left with
 * left and right with right and so need ordered edges. The tests count a shared edge as contact.
 */
#include "engine/records/rect.h"

#include <cmath>

#include "engine/records/points.h"
#include "engine/records/rectedge.h"

EngRect* rectUnion(EngRect* out, EngRect a, EngRect b)
{
    if (!out)
        return out;
    // The empty rectangle is not neutral: joined with (10, 10, 20, 20) it gives (0, 0, 20, 20), so
    // callers leave empty ones out. The inputs are copies, so out may point to either source.
    out->left = a.left < b.left ? a.left : b.left;
    out->top = a.top < b.top ? a.top : b.top;
    out->right = a.right > b.right ? a.right : b.right;
    out->bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return out;
}

void rectAddPoint(EngRect* r, int x, int y)
{
    if (!r)
        return;
    // The rectangle must already cover a real point, for the same reason as in rectUnion.
    if (x < r->left)
        r->left = x;
    if (y < r->top)
        r->top = y;
    if (x > r->right)
        r->right = x;
    if (y > r->bottom)
        r->bottom = y;
}

// Covering rectangle of a run of points whose x and y are read through get.
template <typename P> static EngRect* coverPoints(EngRect* out, const P* points, int count)
{
    if (!out)
        return out;
    if (!points || count <= 0) {
        *out = rectEmpty();
        return out;
    }
    // Starting from the first point rather than zero keeps the origin out of the result.
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        const float x = points[i].x, y = points[i].y;
        if (x < minX)
            minX = x;
        if (x > maxX)
            maxX = x;
        if (y < minY)
            minY = y;
        if (y > maxY)
            maxY = y;
    }
    // Edges round outward: x from -1.2 to 3.4 gives -2 to 4. Truncation alone would give -1 to 3
    // and leave both points outside.
    out->left = edgeToInt(std::floor(minX));
    out->top = edgeToInt(std::floor(minY));
    out->right = edgeToInt(std::ceil(maxX));
    out->bottom = edgeToInt(std::ceil(maxY));
    return out;
}

EngRect* rectOfPoints10(EngRect* out, const PathPoint* points, int count)
{
    return coverPoints(out, points, count);
}

EngRect* rectOfPointsF(EngRect* out, const PointF* points, int count)
{
    return coverPoints(out, points, count);
}

int rectContainsPoint(PathPoint p, EngRect r)
{
    const float minX = static_cast<float>(r.left < r.right ? r.left : r.right);
    const float maxX = static_cast<float>(r.left < r.right ? r.right : r.left);
    const float minY = static_cast<float>(r.top < r.bottom ? r.top : r.bottom);
    const float maxY = static_cast<float>(r.top < r.bottom ? r.bottom : r.top);
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY ? 1 : 0;
}

int rectInRect(const EngRect* inner, const EngRect* outer, double dx, double dy)
{
    if (!inner || !outer)
        return 0;
    const int32_t xs[4] = {inner->left, inner->right, inner->right, inner->left};
    const int32_t ys[4] = {inner->top, inner->top, inner->bottom, inner->bottom};
    // A rectangle has no dents, so four shifted corners inside it prove that the whole inner
    // rectangle is inside.
    for (int i = 0; i < 4; ++i) {
        PathPoint p = {static_cast<float>(xs[i] + dx), static_cast<float>(ys[i] + dy), 0, 0};
        if (!rectContainsPoint(p, *outer))
            return 0;
    }
    return 1;
}

int rectsDisjoint(const EngRect* a, const EngRect* b)
{
    if (!a || !b)
        return 1;
    const int32_t aL = a->left < a->right ? a->left : a->right, aR = a->left < a->right ? a->right : a->left;
    const int32_t aT = a->top < a->bottom ? a->top : a->bottom, aB = a->top < a->bottom ? a->bottom : a->top;
    const int32_t bL = b->left < b->right ? b->left : b->right, bR = b->left < b->right ? b->right : b->left;
    const int32_t bT = b->top < b->bottom ? b->top : b->bottom, bB = b->top < b->bottom ? b->bottom : b->top;
    const int32_t maxLeft = aL > bL ? aL : bL, minRight = aR < bR ? aR : bR;
    const int32_t maxTop = aT > bT ? aT : bT, minBottom = aB < bB ? aB : bB;
    // The overlap runs from the larger left to the smaller right. Edges that only meet, 10 and 10,
    // leave a shared line and are not disjoint.
    return maxLeft > minRight || maxTop > minBottom ? 1 : 0;
}

int16_t rectInflate(EngRect* r, float dx, float dy)
{
    if (!r)
        return 0;
    // Reversed edges also move apart: left 10 and right 0 with dx 2 become 12 and -2. Results are
    // cut toward zero, so left 10 and right 20 with dx 1.5 become 8 and 21.
    if (r->left < r->right) {
        r->left = edgeToInt(static_cast<double>(r->left) - dx);
        r->right = edgeToInt(static_cast<double>(r->right) + dx);
    } else {
        r->left = edgeToInt(static_cast<double>(r->left) + dx);
        r->right = edgeToInt(static_cast<double>(r->right) - dx);
    }
    if (r->top < r->bottom) {
        r->top = edgeToInt(static_cast<double>(r->top) - dy);
        r->bottom = edgeToInt(static_cast<double>(r->bottom) + dy);
    } else {
        r->top = edgeToInt(static_cast<double>(r->top) + dy);
        r->bottom = edgeToInt(static_cast<double>(r->bottom) - dy);
    }
    return 1;
}
