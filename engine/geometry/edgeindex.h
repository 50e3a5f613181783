// A closed outline's edges indexed for the questions asked of one outline again and again: whether
// a point lies inside it, whether a point lies farther from it than a distance, and which edges
// come near a box or a point. Edge i runs from points[i] to points[(i + 1) % count].
//
// The edges' boxes are grouped eight by eight in their order, the groups eight by eight again, and
// so on up to eight groups or fewer; a question looks only into the groups whose box can matter.
// The point-in-polygon question uses columns of x instead, each listing the edges that reach into
// it. The box questions that need not go by order of the edges use bands of y: a short segment's
// box meets only the few bands it spans, where the walk down the groups looks at dozens of boxes.
// Each question gives the same answer, bit for bit, as the plain function named with it, in time
// that grows with the edges near the question rather than with all of them.
//
// The index keeps the points by address: they must stay unchanged while it is used. Its boxes are
// its own and go with it. Building allocates; the questions allocate nothing. An index that could
// not be built (memory) answers every question by looking at every edge.
#pragma once

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/rectops.h"
#include "engine/records/points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

// An allocator that leaves the elements a vector adds without a value (default-initialised): the
// index's build writes every element it adds, and filling them with zeros first would be wasted.
template <class T> struct GeomBuildAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = GeomBuildAllocator<U>;
    };
    GeomBuildAllocator() = default;
    template <class U> GeomBuildAllocator(const GeomBuildAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T> using GeomBuildVector = std::vector<T, GeomBuildAllocator<T>>;

struct GeomEdgeIndex {
    const PointF* points = nullptr;
    int32_t count = 0;
    // Level 0 holds one box per edge, level k + 1 one box per eight boxes of level k:
    // boxes[levelStart[k] .. levelStart[k + 1]). A box with a coordinate that is not a number
    // spans everything.
    GeomBuildVector<RectF> boxes;
    GeomBuildVector<int32_t> levelStart;
    // The largest coordinate (absolute value) of the points: single-precision error grows with it.
    double reach = 0;
    // What the columns and bands are sized by: the edges' extent, and the sums of their boxes'
    // widths and heights.
    double extentLeft = 0, extentTop = 0, extentRight = 0, extentBottom = 0, widths = 0, heights = 0;
    // The edges again by columns of x for the point-in-polygon question (only an edge that spans
    // x and is wider than 0.01 counts): column c lists the edges whose x range reaches into it in
    // the blocks columnBlocks[columnStart[c] .. columnStart[c + 1]), four edges to a block, so
    // that the question reads one list and tests four edges at once, the same way; columns start
    // at columnLeft, about 1 / columnScale wide (edgeindex::columnOf places x, in single
    // precision). One spare block after the last column's, spanning no x, lets the question read
    // the blocks two at a time.
    struct ColumnBlock {
        // Per edge: the x range it spans, [left, right); its first end (in the order of the
        // outline); its second end minus the first. A place left over spans no x (left +inf,
        // right -inf).
        float left[4], right[4], x[4], y[4], dx[4], dy[4];
    };
    GeomBuildVector<int32_t> columnStart;
    GeomBuildVector<ColumnBlock> columnBlocks;
    float columnLeft = 0, columnScale = 1;
    // The last column's number, -1 without columns.
    int32_t columnLast = -1;
    // Whether no column has more than one block (the inside test then reads the one block alone,
    // not two at a time).
    bool columnsOfOneBlock = false;
    // The edges again by bands of y for the box questions in any order (when built): band b lists the edges
    // whose y range reaches into it, bandEdges[bandStart[b] .. bandStart[b + 1]): first those
    // listed in an earlier band too, then, from bandFresh[b] on, those whose first band it is (a
    // question over several bands takes all of its first band's edges and only the fresh ones of
    // the others); bands start at bandTop, 1 / bandScale high.
    GeomBuildVector<int32_t> bandStart, bandFresh;
    GeomBuildVector<int32_t> bandEdges;
    // Each listed edge's box beside it (bandBoxes[k] is boxes[bandEdges[k]]), so that the box
    // questions read a band's boxes in one pass, four at a time; three more at the end (spanning
    // nothing) let a read of four start at any listed place.
    GeomBuildVector<RectF> bandBoxes;
    double bandTop = 0, bandScale = 1;
    // The last band's number, -1 without bands.
    int32_t bandLast = -1;
};

// Indexes the outline (count >= 1). 1, or 0 when memory ran out (the index then holds no boxes).
int32_t geomEdgeIndexBuild(GeomEdgeIndex* index, const PointF* points, int32_t count);

// Indexes only the edges' boxes, as geomEdgeIndexBuild makes them, for an outline asked few
// questions: the box questions then walk every box and the inside test reads every edge, with the
// same answers as over the whole index (no groups, columns or bands to build). 1, or 0 (nothing
// indexed) when a coordinate is not finite, the outline is empty or memory ran out.
int32_t geomEdgeIndexBuildBoxes(GeomEdgeIndex* index, const PointF* points, int32_t count);

// Adds the bands of y that the questions in any order use (they walk the groups without them). 1,
// or 0 when memory ran out (the index then has no bands).
int32_t geomEdgeIndexBuildBands(GeomEdgeIndex* index);

// geomPointInPolygon(points, count, x, y).
int32_t geomEdgeIndexInside(const GeomEdgeIndex& index, float x, float y);

// geomNearestOnPolyline(1, count, points, ...) > limit: the distance from p to the closed outline as
// that function measures it is above limit. With hints (two edges, -1 for none), each hinted edge
// and its neighbours are tried before the index (points asked in turn along the outline, or in turn
// along two stretches of it, lie near the same edges); the edge that showed p near becomes hints[0]
// and the former hints[0] moves to hints[1]. The answer does not depend on them.
int32_t geomEdgeIndexFartherThan(const GeomEdgeIndex& index, PointF p, float limit, int32_t* hints = nullptr);

// geomNearestOnPolyline(1, count, points, nearest, at, p): the same place, distance and vertex
// index, bit for bit. Through the index for a point within 0.01 of the outline (where the plain
// walk ends at the first place that near), by the plain walk otherwise.
float geomEdgeIndexNearest(const GeomEdgeIndex& index, PointF p, PointF* nearest, int32_t* at);

// The indexed outline cut open at a place a on its edge `at` (0 <= at < count), as
// geomSectionOfClosedAt gives it: a, the outline's points from at + 1 round to at, and a again
// unless points[at] coincides with it; forwards, or reversed in place. Beside a ring set forwards
// the lengths from its start to each of its points, added in the ring's order (a reversed one,
// asked less, adds them when asked, in the same order). The ring's segments but the pieces of edge
// `at` at its ends are the outline's edges, so the index finds the ones near a place; the
// questions below give the answers of the plain walks along the ring, bit for bit.
struct GeomIndexedRing {
    const GeomEdgeIndex* index = nullptr;
    const PointF* points = nullptr;
    int32_t count = 0;
    int32_t at = 0;
    bool reversed = false;
    std::vector<float> lengths;
};

// geomSectionOfClosedAt(points, count, a, outCount, at): a's place found through the index.
PointF* geomEdgeIndexSectionOfClosed(const GeomEdgeIndex& index, PointF a, int32_t* outCount, int32_t* at);

// Sets up the ring over the index (the ring's points must stay unchanged while it is used): 1, or 0
// when the ring does not have that form (the questions then take the plain walks).
int32_t geomIndexedRingSet(GeomIndexedRing* ring, const GeomEdgeIndex& index, const PointF* points,
                           int32_t count, int32_t at, bool reversed);
// Reverses a ring set forwards, in place: its points (the ones it was set with) and its questions,
// as geomIndexedRingSet would set up the reversed points. The form is the forwards one's read from
// the other end, so it is not checked again.
void geomIndexedRingReverse(GeomIndexedRing* ring, PointF* points);
// geomPolylineLengthClosable(0, count, points).
float geomIndexedRingLength(const GeomIndexedRing& ring);
// geomLengthToNearest(0, count, points, p).
float geomIndexedRingLengthToNearest(const GeomIndexedRing& ring, PointF p);
// geomSegmentMeetsPolyline(0, count, points, a, b, out) (out as that function leaves it when the
// answer is 1).
int32_t geomIndexedRingMeetsSegment(const GeomIndexedRing& ring, PointF a, PointF b, PointF* out);

// 1 when edge i alone shows that p lies within limit of the outline as geomEdgeIndexFartherThan
// measures it (so that question's answer is 0); 0 says nothing. For a point known to lie on or next
// to edge i (a row's end on its edge) it settles the question with one edge. Inline: asked of every
// connection's end.
inline int32_t geomEdgeIndexNearEdge(const GeomEdgeIndex& index, PointF p, float limit, int32_t edge);

// The visits below go by increasing i; a visitor that returns bool stops the visits by returning
// true.

// Calls visit(i) for every edge i whose box meets the box (bounds included), by increasing i; other
// edges' boxes do not meet it.
template <class Visit> void geomEdgeIndexInBox(const GeomEdgeIndex& index, RectF box, Visit visit);

// Calls visit(i), by increasing i, for every edge that may lie within distance of p as the
// geometry's single-precision functions measure it (geomPointSegmentDistance, the closest point of
// geomClosestOnSegment); the others lie farther, by those measures too.
template <class Visit>
void geomEdgeIndexNear(const GeomEdgeIndex& index, PointF p, double distance, Visit visit);

// Calls visit(i), by increasing i, for every edge that may cross or touch the segment a-b as the
// geometry's single-precision steps find it (intersection parameters computed from coordinate
// differences, closest points); the others keep clear of it, by those steps too.
template <class Visit>
void geomEdgeIndexNearSegment(const GeomEdgeIndex& index, PointF a, PointF b, Visit visit);

// geomEdgeIndexInBox and geomEdgeIndexNearSegment visiting the same edges, each once, in no set
// order (by bands of y: quicker for a box that spans few of them). For callers whose answer does
// not depend on the order of the visits.
template <class Visit> void geomEdgeIndexInBoxAnyOrder(const GeomEdgeIndex& index, RectF box, Visit visit);
template <class Visit>
void geomEdgeIndexNearSegmentAnyOrder(const GeomEdgeIndex& index, PointF a, PointF b, Visit visit);
// geomEdgeIndexNear visiting the same edges, each once, in no set order.
template <class Visit>
void geomEdgeIndexNearAnyOrder(const GeomEdgeIndex& index, PointF p, double distance, Visit visit);

// ---- implementation of the templates ----

namespace edgeindex
{

// Calls visit(i); true when a visitor that answers (bool) asks to stop.
template <class Visit> bool call(Visit& visit, int32_t i)
{
    if constexpr (std::is_same<decltype(visit(i)), bool>::value) {
        return visit(i);
    } else {
        visit(i);
        return false;
    }
}

// Walks the boxes of level `level` in [first, end) that `meets` accepts, down to the edges. True
// when the visitor stopped the walk.
template <class Meets, class Visit>
bool walk(const GeomEdgeIndex& index, int level, int32_t first, int32_t end, Meets& meets, Visit& visit)
{
    const RectF* boxes = index.boxes.data() + index.levelStart[level];
    for (int32_t i = first; i < end; ++i) {
        if (!meets(boxes[i]))
            continue;
        if (level == 0) {
            if (call(visit, i))
                return true;
        } else {
            const int32_t below = index.levelStart[level] - index.levelStart[level - 1];
            const int32_t childEnd = 8 * i + 8 < below ? 8 * i + 8 : below;
            if (walk(index, level - 1, 8 * i, childEnd, meets, visit))
                return true;
        }
    }
    return false;
}

template <class Meets, class Visit> void visit(const GeomEdgeIndex& index, Meets meets, Visit visit)
{
    if (index.levelStart.size() < 2) {
        for (int32_t i = 0; i < index.count; ++i)
            if (call(visit, i))
                return;
        return;
    }
    const int top = static_cast<int>(index.levelStart.size()) - 2;
    walk(index, top, 0, index.levelStart[top + 1] - index.levelStart[top], meets, visit);
}

// The margin by which an edge's box must lie farther from a point than a distance for the edge to
// lie farther by the geometry's single-precision measures: the closest point of a segment may lie
// 0.01 outside its box, and the single-precision steps err by a little more than the coordinates'
// last bits.
inline double nearMargin(const GeomEdgeIndex& index, PointF p)
{
    const double ax = p.x < 0 ? -p.x : p.x, ay = p.y < 0 ? -p.y : p.y;
    const double reach = index.reach > ax ? (index.reach > ay ? index.reach : ay) : (ax > ay ? ax : ay);
    return 0.5 + 1e-5 * reach;
}

// The larger of the two points' margins: the margin rises with the largest coordinate, so it is
// the margin of a point with the larger of each (coordinates that are not numbers aside).
inline double nearMargin(const GeomEdgeIndex& index, PointF a, PointF b)
{
    if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y))
        return std::max(nearMargin(index, a), nearMargin(index, b));
    const float x = std::max(std::fabs(a.x), std::fabs(b.x)), y = std::max(std::fabs(a.y), std::fabs(b.y));
    return nearMargin(index, PointF{x, y});
}

// The cell (column or band) of v among cells 0..last that start at origin, 1 / scale wide; values
// before the first cell, and not numbers, fall in the first, values past the last in the last.
inline int32_t cellOf(double v, double origin, double scale, int32_t last)
{
    const double c = (v - origin) * scale;
    if (!(c >= 1))
        return 0;
    return c < last ? static_cast<int32_t>(c) : last;
}

// The column of x (see cellOf), in single precision: any rising function of x places a point in a
// column that lists every edge spanning it, and this one is the cheapest to work out.
inline int32_t columnOf(float x, float left, float scale, int32_t last)
{
    const float c = (x - left) * scale;
    if (!(c >= 1))
        return 0;
    return c < static_cast<float>(last) ? static_cast<int32_t>(c) : last;
}

inline int32_t bandOf(const GeomEdgeIndex& index, double y)
{
    return cellOf(y, index.bandTop, index.bandScale, index.bandLast);
}

// Visits the edges that `meets` accepts among those listed in the bands of [top, bottom], each
// once. Every edge whose y range meets [top, bottom] is listed in one of them (an edge is listed
// in the bands of its top to its bottom, and the band of a height grows with it), so with a
// `meets` that refuses boxes outside [top, bottom] these are the edges that the walk visits. False
// when the index has no bands or the heights are not numbers: the caller walks instead.
template <class Meets, class Visit>
bool visitBands(const GeomEdgeIndex& index, double top, double bottom, Meets& meets, Visit& visit)
{
    if (index.bandLast < 0 || !(top <= bottom))
        return false;
    const RectF* boxes = index.boxes.data();
    const int32_t* edges = index.bandEdges.data();
    const int32_t* start = index.bandStart.data();
    const int32_t first = bandOf(index, top), last = bandOf(index, bottom);
    for (int32_t b = first; b <= last; ++b)
        for (int32_t k = b == first ? start[b] : index.bandFresh[b], end = start[b + 1]; k < end; ++k) {
            const int32_t e = edges[k];
            if (meets(boxes[e]) && call(visit, e))
                return true;
        }
    return true;
}

#if defined(__SSE2__)
// The least floats not below left and top and the greatest not above right and bottom, in the four
// lanes (not numbers stay so): a float lies below left exactly when it lies below the first, above
// right exactly when above the third, and so on. Each bound is rounded to the nearest float and
// moved by one step where that went past it: the float's bits, read as an integer, step up away
// from zero and down towards it (-0 never needs the step up, +0 never the step down; the
// infinities step to the largest finite values).
inline __m128 floatBounds(double left, double top, double right, double bottom)
{
    const __m128d lowHigh = _mm_setr_pd(left, top), highLow = _mm_setr_pd(right, bottom);
    const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(lowHigh), _mm_cvtpd_ps(highLow));
    // Where the nearest float went past the bound: below it for the first two, above for the
    // others.
    const __m128d belowLow = _mm_cmplt_pd(_mm_cvtps_pd(f), lowHigh);
    const __m128d aboveHigh = _mm_cmpgt_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), highLow);
    const __m128i past = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castpd_ps(belowLow), _mm_castpd_ps(aboveHigh), _MM_SHUFFLE(2, 0, 2, 0)));
    // One step up in the first two lanes, down in the others: +1 or -1 in the bits, the other way
    // round for a negative float.
    const __m128i bits = _mm_castps_si128(f), negative = _mm_srai_epi32(bits, 31);
    const __m128i step = _mm_sub_epi32(_mm_xor_si128(_mm_setr_epi32(1, 1, -1, -1), negative), negative);
    return _mm_castsi128_ps(_mm_add_epi32(bits, _mm_and_si128(step, past)));
}

// Which of four boxes, given as their lefts, tops, rights and bottoms side by side, meet the box
// [left, right] x [top, bottom] (bounds included), as bits 0 to 3: a box lies clear of it where
// its right < left, its left > right, its bottom < top or its top > bottom (a comparison with a
// number that is not one is false, so such a box meets).
inline unsigned boxesMeet(__m128 l, __m128 t, __m128 r, __m128 b, __m128 left, __m128 top, __m128 right,
                          __m128 bottom)
{
    const __m128 clear = _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(r, left), _mm_cmpgt_ps(l, right)),
                                   _mm_or_ps(_mm_cmplt_ps(b, top), _mm_cmpgt_ps(t, bottom)));
    return ~static_cast<unsigned>(_mm_movemask_ps(clear)) & 15u;
}
#endif

// visitBands for the box test: the edges whose boxes meet [left, right] x [top, bottom] (bounds
// included), by the same comparisons of the boxes' single-precision bounds with these. The
// listed boxes are read four at a time and tested without a branch per box; only the ones that
// meet are visited, in the order of the list.
template <class Visit>
bool visitBandsInBox(const GeomEdgeIndex& index, double left, double top, double right, double bottom,
                     Visit& visit)
{
#if defined(__SSE2__)
    if (index.bandLast < 0 || !(top <= bottom))
        return false;
    const __m128 bounds = floatBounds(left, top, right, bottom);
    const __m128 upLeft = _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 upTop = _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 downRight = _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 downBottom = _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(3, 3, 3, 3));
    const float* boxes = reinterpret_cast<const float*>(index.bandBoxes.data());
    const int32_t* edges = index.bandEdges.data();
    const int32_t* start = index.bandStart.data();
    const int32_t first = bandOf(index, top), last = bandOf(index, bottom);
    for (int32_t b = first; b <= last; ++b)
        for (int32_t k = b == first ? start[b] : index.bandFresh[b], end = start[b + 1]; k < end; k += 4) {
            // Four boxes, turned into their lefts, tops, rights and bottoms.
            __m128 l = _mm_loadu_ps(boxes + 4 * static_cast<size_t>(k)),
                   t = _mm_loadu_ps(boxes + 4 * static_cast<size_t>(k) + 4),
                   r = _mm_loadu_ps(boxes + 4 * static_cast<size_t>(k) + 8),
                   o = _mm_loadu_ps(boxes + 4 * static_cast<size_t>(k) + 12);
            _MM_TRANSPOSE4_PS(l, t, r, o);
            // The places before the band's end that meet.
            const int32_t listed = end - k;
            uint32_t meets = boxesMeet(l, t, r, o, upLeft, upTop, downRight, downBottom) &
                             ((1u << std::min(listed, 4)) - 1u);
            for (; meets; meets &= meets - 1)
                if (call(visit, edges[k + __builtin_ctz(meets)]))
                    return true;
        }
    return true;
#else
    auto meets = [&](const RectF& r) {
        return !(r.right < left || r.left > right || r.bottom < top || r.top > bottom);
    };
    return visitBands(index, top, bottom, meets, visit);
#endif
}

} // namespace edgeindex

template <class Visit> void geomEdgeIndexInBox(const GeomEdgeIndex& index, RectF box, Visit visit)
{
    edgeindex::visit(
        index,
        [&](const RectF& r) {
            return !(r.right < box.left || r.left > box.right || r.bottom < box.top || r.top > box.bottom);
        },
        visit);
}

namespace edgeindex
{

// The box test of geomEdgeIndexNear: the box lies within reach of p (reach2 = reach squared).
inline bool nearBox(const RectF& r, PointF p, double reach2)
{
    double gx = 0, gy = 0;
    if (p.x < r.left)
        gx = static_cast<double>(r.left) - p.x;
    else if (p.x > r.right)
        gx = static_cast<double>(p.x) - r.right;
    if (p.y < r.top)
        gy = static_cast<double>(r.top) - p.y;
    else if (p.y > r.bottom)
        gy = static_cast<double>(p.y) - r.bottom;
    return !(gx * gx + gy * gy > reach2);
}

} // namespace edgeindex

template <class Visit>
void geomEdgeIndexNear(const GeomEdgeIndex& index, PointF p, double distance, Visit visit)
{
    const double reach = distance + edgeindex::nearMargin(index, p);
    const double reach2 = reach * reach;
    edgeindex::visit(
        index, [&](const RectF& r) { return edgeindex::nearBox(r, p, reach2); }, visit);
}

template <class Visit>
void geomEdgeIndexNearAnyOrder(const GeomEdgeIndex& index, PointF p, double distance, Visit visit)
{
    const double reach = distance + edgeindex::nearMargin(index, p);
    const double reach2 = reach * reach;
    auto meets = [&](const RectF& r) { return edgeindex::nearBox(r, p, reach2); };
    // A box that passes lies at most reach above or below p (its gap in y is at most reach); the
    // heights asked are widened by far more than the rounding of these steps, so that every such
    // box is listed in the bands looked at.
    const double slack = 1e-9 * (std::fabs(static_cast<double>(p.y)) + reach) + 1e-30;
    if (!edgeindex::visitBands(index, p.y - reach - slack, p.y + reach + slack, meets, visit))
        geomEdgeIndexNear(index, p, distance, visit);
}

template <class Visit>
void geomEdgeIndexNearSegment(const GeomEdgeIndex& index, PointF a, PointF b, Visit visit)
{
    const double margin = edgeindex::nearMargin(index, a, b);
    const double left = std::min(a.x, b.x) - margin, right = std::max(a.x, b.x) + margin;
    const double top = std::min(a.y, b.y) - margin, bottom = std::max(a.y, b.y) + margin;
    edgeindex::visit(
        index,
        [&](const RectF& r) {
            return !(r.right < left || r.left > right || r.bottom < top || r.top > bottom);
        },
        visit);
}

template <class Visit> void geomEdgeIndexInBoxAnyOrder(const GeomEdgeIndex& index, RectF box, Visit visit)
{
    if (!edgeindex::visitBandsInBox(index, box.left, box.top, box.right, box.bottom, visit))
        geomEdgeIndexInBox(index, box, visit);
}

template <class Visit>
void geomEdgeIndexNearSegmentAnyOrder(const GeomEdgeIndex& index, PointF a, PointF b, Visit visit)
{
    const double margin = edgeindex::nearMargin(index, a, b);
    const double left = std::min(a.x, b.x) - margin, right = std::max(a.x, b.x) + margin;
    const double top = std::min(a.y, b.y) - margin, bottom = std::max(a.y, b.y) + margin;
    if (!edgeindex::visitBandsInBox(index, left, top, right, bottom, visit))
        geomEdgeIndexNearSegment(index, a, b, visit);
}

inline int32_t geomEdgeIndexNearEdge(const GeomEdgeIndex& index, PointF p, float limit, int32_t edge)
{
    const PointF* v = index.points;
    const int32_t n = index.count;
    // geomEdgeIndexFartherThan's conditions for settling by the near edges (an index with columns
    // has points whose coordinates are all numbers; one without says nothing here), and its bound
    // of one edge: the larger of its squared distance and its squared box gap (none for the
    // closing edge).
    if (n < 2 || index.columnLast < 0 || static_cast<uint32_t>(edge) >= static_cast<uint32_t>(n) ||
        !(limit >= 0.01f) || !std::isfinite(p.x) || !std::isfinite(p.y))
        return 0;
    const PointF s0 = v[edge], s1 = v[edge + 1 < n ? edge + 1 : 0];
    float gap = 0.0f;
    if (edge != n - 1) {
        const float gx = std::max(std::max(std::min(s0.x, s1.x) - p.x, p.x - std::max(s0.x, s1.x)), 0.0f);
        const float gy = std::max(std::max(std::min(s0.y, s1.y) - p.y, p.y - std::max(s0.y, s1.y)), 0.0f);
        gap = gx * gx + gy * gy;
    }
    const float bound = std::max(pointDistSquared(p, geomClosestOnSegment(s0, s1, p)), gap);
    return std::sqrt(bound) > limit ? 0 : 1;
}
