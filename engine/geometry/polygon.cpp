/*
 * Answers geometric questions about point rings and polylines, and builds offset copies of
 * outlines. Containment counts edge crossings of a vertical ray and takes the parity, and the
 * offset functions use the same test on a probe point to learn which side of the outline is
 * inside. Crossing searches compare bounding boxes first, then skip segments that lie beside the
 * other box, and only then intersect pairs. The offset functions read the unmoved input and write
 * to a malloc'd copy that the caller frees. No state is kept between calls.
 */
#include "engine/geometry/polygon.h"

#include "engine/geometry/lines.h"
#include "engine/geometry/vec3.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Single-precision machine epsilon, used as an absolute limit below which two coordinates count as
// equal.
const float kFltEpsilon = 1.1920929e-7f;

// Crossings of the ray from p toward increasing y with the polygon's edges.
int32_t rayCrossings(const PointF* points, int32_t count, PointF p)
{
    int32_t crossings = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PointF& s = points[i];
        const PointF& e = points[(i + 1) % count];
        // One end is tested with <= and the other with >, so a ray through a shared vertex counts
        // a passing outline once. Vertical edges never span, which keeps the division below from
        // dividing by zero.
        bool spans = (s.x <= p.x && e.x > p.x) || (s.x > p.x && e.x <= p.x);
        if (!spans)
            continue;
        float y = s.y + (e.y - s.y) * (p.x - s.x) / (e.x - s.x);
        // A point on the edge counts as crossed. In the square (0,0), (4,0), (4,4), (0,4), the
        // point (1,1) meets only the top edge, giving 1 and so inside; (1,0) meets bottom and top,
        // giving 2 and so outside.
        if (y >= p.y)
            ++crossings;
    }
    return crossings;
}

struct Box {
    float minX, minY, maxX, maxY;
};

// Needs at least one point: geomBounds writes nothing for an empty array, and the box would stay
// uninitialised.
Box boundsOf(const PointF* points, int32_t count)
{
    Box b;
    geomBounds(points, count, &b.minX, &b.minY, &b.maxX, &b.maxY);
    return b;
}

bool boxesOverlap(const Box& a, const Box& b)
{
    // Strict comparisons, so boxes that merely touch do not overlap. Two polylines on one
    // horizontal line are rejected as well, since both boxes have zero height at the same y.
    return a.minX < b.maxX && a.maxX > b.minX && a.minY < b.maxY && a.maxY > b.minY;
}

// Both ends strictly on one outer side of the box.
bool strictlyBeside(const PointF& p, const PointF& q, const Box& b)
{
    return (p.x < b.minX && q.x < b.minX) || (p.x > b.maxX && q.x > b.maxX) ||
           (p.y < b.minY && q.y < b.minY) || (p.y > b.maxY && q.y > b.maxY);
}

// Both ends on or beyond one side of the box.
bool besideOrOn(const PointF& p, const PointF& q, const Box& b)
{
    return (p.x <= b.minX && q.x <= b.minX) || (p.x >= b.maxX && q.x >= b.maxX) ||
           (p.y <= b.minY && q.y <= b.minY) || (p.y >= b.maxY && q.y >= b.maxY);
}

// Indices wrap modulo count but must not be negative, so callers reach the edge before point 0 by
// adding count first.
PointF edge(const PointF* points, int32_t count, int32_t from, int32_t to)
{
    const PointF& s = points[from % count];
    const PointF& e = points[to % count];
    PointF v = {e.x - s.x, e.y - s.y};
    return v;
}

// Copies the input into a new array; null when memory runs out.
PointF* copyPoints(const PointF* points, int32_t count)
{
    PointF* r = (PointF*)malloc(sizeof(PointF) * (size_t)count);
    if (r != nullptr)
        memcpy(r, points, sizeof(PointF) * (size_t)count);
    return r;
}

// Walks the indices first .. end (taken modulo count) and calls f(index, incoming, outgoing): the first
// point uses its outgoing edge for both directions, the last its incoming edge for both.
template <typename F> void walkRange(const PointF* points, int32_t count, int32_t first, int32_t end, F f)
{
    // The end is not wrapped by the caller: with count 5, first 3 and end 6, f receives 3, 4, 0,
    // 1.
    PointF in = edge(points, count, first, first + 1);
    for (int32_t j = first; j <= end; ++j) {
        PointF out = j < end ? edge(points, count, j, j + 1) : in;
        if (j == first)
            in = out;
        f(j % count, in, out);
        in = out;
    }
}

} // namespace

int32_t geomPointInPolygonExact(const PointF* points, int32_t count, PointF p)
{
    if (points == nullptr || count < 1)
        return 0;
    return rayCrossings(points, count, p) % 2;
}

// Uses the same crossing rule as the float form, but the height on the edge is an integer division
// that truncates toward zero: edge (0,0) to (3,2) at x = 1 gives 0.
int32_t geomPointInPolygonExactI(const PointI* points, int32_t count, PointI p)
{
    if (points == nullptr || count < 1)
        return 0;
    int32_t crossings = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PointI& s = points[i];
        const PointI& e = points[(i + 1) % count];
        bool spans = (s.x <= p.x && e.x > p.x) || (s.x > p.x && e.x <= p.x);
        if (!spans)
            continue;
        // Formed in 64 bits: the same value wherever the product fits in 32, and no overflow elsewhere.
        int64_t y = (int64_t)s.y + ((int64_t)e.y - s.y) * ((int64_t)p.x - s.x) / ((int64_t)e.x - s.x);
        if (y >= p.y)
            ++crossings;
    }
    return crossings % 2;
}

int32_t geomPointInRings(const PointF* const* rings, const int32_t* counts, int32_t ringCount, PointF p)
{
    if (rings == nullptr || counts == nullptr)
        return 0;
    // Crossings are summed over all rings before the parity is taken, so ring direction does not
    // matter. A point inside an outer ring and a hole typically collects 1 + 1 = 2 crossings and
    // is outside.
    int32_t crossings = 0;
    for (int32_t r = 0; r < ringCount; ++r) {
        if (rings[r] == nullptr || counts[r] <= 0)
            continue;
        crossings += rayCrossings(rings[r], counts[r], p);
    }
    return crossings % 2;
}

// 1 for a positive trapezoid sum over the closed ring, 0 for a negative one, -1 for zero or no
// points; the sum is kept in S.
template <typename S, typename P> static int32_t orientationOf(const P* points, int32_t count)
{
    if (points == nullptr || count < 1)
        return -1;
    // The sum is minus twice the signed area. The square (0,0), (4,0), (4,4), (0,4) gives -32 and
    // so 0; the reverse order gives 32 and so 1. S is int64_t for integer points, which widens the
    // differences before they are multiplied.
    S s = 0;
    // The edges in ring order, the closing one last (no wrapping of the index per edge).
    auto add = [&s](const P& a, const P& b) { s += ((S)b.x - a.x) * ((S)b.y + a.y); };
    for (int32_t i = 0; i + 1 < count; ++i)
        add(points[i], points[i + 1]);
    add(points[count - 1], points[0]);
    if (s > 0)
        return 1;
    if (s < 0)
        return 0;
    return -1;
}

int32_t geomOrientation(const PointF* points, int32_t count)
{
    return orientationOf<float>(points, count);
}

int32_t geomOrientationI(const PointI* points, int32_t count)
{
    return orientationOf<int64_t>(points, count);
}

// Smallest and largest coordinates of the points; the outputs are left alone for no points.
template <class P, class T>
static int32_t boundsOf(const P* points, int32_t count, T* minX, T* minY, T* maxX, T* maxY)
{
    if (points == nullptr || count < 1)
        return 0;
    // Starting from the first point makes a single point its own box, with no sentinel limits
    // needed.
    T x0 = points[0].x, y0 = points[0].y, x1 = points[0].x, y1 = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
        if (points[i].x < x0)
            x0 = points[i].x;
        if (points[i].y < y0)
            y0 = points[i].y;
        if (points[i].x > x1)
            x1 = points[i].x;
        if (points[i].y > y1)
            y1 = points[i].y;
    }
    *minX = x0;
    *minY = y0;
    *maxX = x1;
    *maxY = y1;
    return 0;
}

// Returns 0 whether or not the outputs were written, so a caller has to check for an empty array
// itself.
int32_t geomBounds(const PointF* points, int32_t count, float* minX, float* minY, float* maxX, float* maxY)
{
    return boundsOf(points, count, minX, minY, maxX, maxY);
}

int32_t geomBoundsI(const PointI* points, int32_t count, int32_t* minX, int32_t* minY, int32_t* maxX,
                    int32_t* maxY)
{
    return boundsOf(points, count, minX, minY, maxX, maxY);
}

// The hit returned is the first in loop order, by segment of a and then segment of b, not the
// nearest along a's segment. The last point is not joined to the first, and the outputs are
// written only when 1 is returned.
int32_t geomFirstCrossingOpen(const PointF* a, int32_t countA, const PointF* b, int32_t countB, PointF* out,
                              int32_t* segmentA, int32_t* segmentB)
{
    if (a == nullptr || b == nullptr || countA < 1 || countB < 1)
        return 0;
    Box boxA = boundsOf(a, countA);
    Box boxB = boundsOf(b, countB);
    if (!boxesOverlap(boxA, boxB))
        return 0;
    for (int32_t i = 0; i + 1 < countA; ++i) {
        if (strictlyBeside(a[i], a[i + 1], boxB))
            continue;
        for (int32_t j = 0; j + 1 < countB; ++j) {
            if (strictlyBeside(b[j], b[j + 1], boxA))
                continue;
            PointF p;
            if (geomIntersectSegments(&a[i], &a[i + 1], &b[j], &b[j + 1], &p) == 0) {
                *out = p;
                *segmentA = i;
                *segmentB = j;
                return 1;
            }
        }
    }
    return 0;
}

// Both rings are closed by wrapping the index. Unlike the open form, segments lying on a side of
// the other ring's box are skipped too, so contact along that side alone is not reported.
int32_t geomFirstCrossingClosed(const PointF* a, int32_t countA, const PointF* b, int32_t countB, PointF* out)
{
    if (a == nullptr || b == nullptr || countA < 1 || countB < 1)
        return 0;
    Box boxA = boundsOf(a, countA);
    Box boxB = boundsOf(b, countB);
    if (!boxesOverlap(boxA, boxB))
        return 0;
    for (int32_t i = 0; i < countA; ++i) {
        const PointF& a0 = a[i];
        const PointF& a1 = a[(i + 1) % countA];
        if (besideOrOn(a0, a1, boxB))
            continue;
        for (int32_t j = 0; j < countB; ++j) {
            const PointF& b0 = b[j];
            const PointF& b1 = b[(j + 1) % countB];
            if (besideOrOn(b0, b1, boxA))
                continue;
            PointF p;
            if (geomIntersectSegments(&a0, &a1, &b0, &b1, &p) == 0) {
                *out = p;
                return 1;
            }
        }
    }
    return 0;
}

// Returns 0 with a new array in *out, 1 for a bad index or no memory, and 2 for no points or an
// outline without an edge of any length. *out is null on each failure.
int32_t geomOffsetOutlineMiter(const PointF* points, int32_t count, int32_t first, int32_t last, float d,
                               PointF** out)
{
    *out = nullptr;
    if (points == nullptr || count < 1)
        return 2;
    if (first < 0 || first >= count || last < 0 || last >= count)
        return 1;
    PointF* r = copyPoints(points, count);
    if (r == nullptr)
        return 1;
    // Which side is inside: probe one step to the left of the first edge that has a length.
    const PointF& pa = points[first];
    // Steps past points that coincide with the first one, because a zero-length edge has no left
    // side. Coming back to first means all points coincide.
    int32_t k = (first + 1) % count;
    while (k != first &&
           !(std::fabs(points[k].x - pa.x) > kFltEpsilon || std::fabs(points[k].y - pa.y) > kFltEpsilon))
        k = (k + 1) % count;
    if (k == first) {
        free(r);
        return 2;
    }
    // The edge turned a quarter left and added to its start, so the step is as long as the edge:
    // from (1,1) to (3,1) the probe is (1,3).
    PointF probe = {pa.x + (pa.y - points[k].y), pa.y + (points[k].x - pa.x)};
    int32_t inside = geomPointInPolygonExact(points, count, probe);

    auto offset = [&](int32_t i, PointF in, PointF outDir) {
        PointF w = {0.0f, 0.0f};
        // A corner without a usable miter keeps its original position from the copy.
        if (geomVecMiter(&w, d, &in, &outDir) != 0)
            return;
        if (inside) {
            r[i].x = points[i].x - w.x;
            r[i].y = points[i].y - w.y;
        } else {
            r[i].x = points[i].x + w.x;
            r[i].y = points[i].y + w.y;
        }
    };
    if (first == last) {
        // The whole closed outline: every corner between its incoming and its outgoing edge.
        for (int32_t i = 0; i < count; ++i)
            offset(i, edge(points, count, i + count - 1, i + count), edge(points, count, i, i + 1));
    } else {
        // A range that wraps gets an end beyond count: count 6, first 4, last 1 gives end 7,
        // visiting 4, 5, 0, 1. Points outside the range stay as copied.
        int32_t end = first < last ? last : last + count;
        walkRange(points, count, first, end, offset);
    }
    *out = r;
    return 0;
}

// Unlike the miter form, it reports every failure as 1.
int32_t geomOffsetOutlineBisector(const PointF* points, int32_t count, int32_t first, int32_t last, float d,
                                  PointF** out)
{
    *out = nullptr;
    if (points == nullptr || count < 1 || first < 0 || first >= count || last < 0 || last >= count)
        return 1;
    PointF* r = copyPoints(points, count);
    if (r == nullptr)
        return 1;
    PointF e = edge(points, count, first, first + 1);
    PointF probe = {points[first].x - e.y, points[first].y + e.x};
    int32_t flag = geomPointInPolygonExact(points, count, probe) ? 0 : 1;

    // Equal first and last walk the full ring and visit that point twice. Each visit computes from
    // points, not r, so the later result replaces the earlier one instead of adding to it.
    int32_t end = first < last ? last : last + count;
    walkRange(points, count, first, end, [&](int32_t i, PointF in, PointF outDir) {
        PointF s = {0.0f, 0.0f};
        if (geomVecBisector(&s, &in, &outDir) != 0)
            return;
        // Both branches turn s by a quarter, right when the probe was outside and left when it was
        // inside. With s = (1,0) and d = 2 the shift is (0,-2) or (0,2).
        if (flag) {
            r[i].x = points[i].x + d * s.y;
            r[i].y = points[i].y - d * s.x;
        } else {
            r[i].x = points[i].x - d * s.y;
            r[i].y = points[i].y + d * s.x;
        }
    });
    *out = r;
    return 0;
}
