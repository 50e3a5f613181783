#include "engine/geometry/edgeindex.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace
{

// Columns: about as many as edges, fewer when wide edges would be listed in too many of them. The
// edges are listed by their boxes; the column of a point is a rising function of its x, so an
// edge that spans x is listed in x's column.
void buildColumns(GeomEdgeIndex* index)
{
    const RectF* const boxes = index->boxes.data();
    const int32_t n = index->count;
    const double left = index->extentLeft, right = index->extentRight, span = index->widths;
    const double width = right - left;
    double columns = std::min<double>(n, 65536);
    if (span > 0)
        columns = std::min(columns, 4.0 * n * width / span);
    const int32_t nc = std::isfinite(columns) && columns >= 1 ? static_cast<int32_t>(columns) : 1;
    index->columnLeft = static_cast<float>(left);
    index->columnScale = static_cast<float>(width > 0 && std::isfinite(width) ? nc / width : 1.0);
    index->columnLast = nc - 1;
    // Each edge's columns (none for one that never counts), the edges per column counted in
    // columnStart[c + 1], then blocks per column and each column's next place (four to a block).
    GeomBuildVector<int32_t>& columnStart = index->columnStart;
    columnStart.assign(static_cast<size_t>(nc) + 1, 0);
    GeomBuildVector<int32_t> work(2 * static_cast<size_t>(n) + static_cast<size_t>(nc));
    int32_t* const reaches = work.data();
    int32_t* const next = reaches + 2 * static_cast<size_t>(n);
    int32_t* const start = columnStart.data();
    const PointF* v = index->points;
    // The column of x, as the inside test works it out.
    const float columnLeft = index->columnLeft, columnScale = index->columnScale;
    auto column = [&](float x) { return edgeindex::columnOf(x, columnLeft, columnScale, nc - 1); };
    for (int32_t i = 0; i < n; ++i) {
        int32_t first = 0, last = -1;
        // An edge no wider than 0.01 never counts in the point-in-polygon question
        // (geomEdgeBelow); its box's width is its |q.x - p.x| as that test takes it (the
        // difference of two floats either way round is rounded alike).
        if (!(boxes[i].right - boxes[i].left <= 0.01)) {
            first = column(boxes[i].left);
            last = column(boxes[i].right);
        }
        reaches[2 * static_cast<size_t>(i)] = first;
        reaches[2 * static_cast<size_t>(i) + 1] = last;
        for (int32_t c = first; c <= last; ++c)
            ++start[c + 1];
    }
    int32_t most = 0;
    for (int32_t c = 0; c < nc; ++c) {
        const int32_t listed = start[c + 1];
        next[c] = 4 * start[c];
        start[c + 1] = start[c] + (listed + 3) / 4;
        most = std::max(most, listed);
    }
    index->columnsOfOneBlock = most <= 4;
    // One block more than the columns list: the inside test reads blocks two at a time and may
    // read one past the last column's.
    index->columnBlocks.resize(static_cast<size_t>(start[nc]) + 1);
    GeomEdgeIndex::ColumnBlock* const blocks = index->columnBlocks.data();
    // Each column's last block spans no x until its edges are written into it: the places left
    // over stay so. The spare block spans none.
    const float inf = std::numeric_limits<float>::infinity();
    for (int32_t c = 0; c <= nc; ++c)
        if (c == nc || start[c + 1] > start[c]) {
            GeomEdgeIndex::ColumnBlock& b = blocks[c == nc ? start[nc] : start[c + 1] - 1];
            for (int32_t k = 0; k < 4; ++k) {
                b.left[k] = inf;
                b.right[k] = -inf;
                b.x[k] = b.y[k] = b.dy[k] = 0;
                b.dx[k] = 1;
            }
        }
    for (int32_t i = 0; i < n; ++i) {
        const PointF p = v[i], q = v[i + 1 < n ? i + 1 : 0];
        const RectF box = boxes[i];
        const float dx = q.x - p.x, dy = q.y - p.y;
        for (int32_t c = reaches[2 * static_cast<size_t>(i)], last = reaches[2 * static_cast<size_t>(i) + 1];
             c <= last; ++c) {
            const uint32_t at = static_cast<uint32_t>(next[c]++);
            GeomEdgeIndex::ColumnBlock& b = blocks[at / 4];
            const uint32_t k = at % 4;
            b.left[k] = box.left;
            b.right[k] = box.right;
            b.x[k] = p.x;
            b.y[k] = p.y;
            b.dx[k] = dx;
            b.dy[k] = dy;
        }
    }
}

// Bands of y about as high as the edges are on average (as many bands as edges at most): an edge is
// listed in two bands or so, and a short segment's box meets one or two, whose boxes the walk tests
// four at a time. (An outline that goes down and up once has half as many bands as edges.)
void buildBands(GeomEdgeIndex* index)
{
    const RectF* const boxes = index->boxes.data();
    const int32_t n = index->count;
    const double top = index->extentTop, bottom = index->extentBottom, rise = index->heights;
    const double height = bottom - top;
    double bands = std::min<double>(n, 65536);
    if (rise > 0)
        bands = std::min(bands, n * height / rise);
    const int32_t nb = std::isfinite(bands) && bands >= 1 ? static_cast<int32_t>(bands) : 1;
    index->bandTop = top;
    index->bandScale = height > 0 && std::isfinite(height) ? nb / height : 1.0;
    index->bandLast = nb - 1;
    GeomBuildVector<int32_t>& start = index->bandStart;
    GeomBuildVector<int32_t>& fresh = index->bandFresh;
    start.resize(static_cast<size_t>(nb) + 1);
    fresh.resize(static_cast<size_t>(nb));
    // Each edge's bands, then the edges per band: those listed above it too first, then those
    // whose first band it is.
    GeomBuildVector<int32_t> work(2 * static_cast<size_t>(n) + 2 * static_cast<size_t>(nb));
    int32_t* const reaches = work.data();
    int32_t* const fillOld = reaches + 2 * static_cast<size_t>(n);
    int32_t* const fillNew = fillOld + nb;
    std::fill(fillOld, fillOld + 2 * static_cast<size_t>(nb), 0);
    // bandOf with the number of bands at hand.
    const double bandTop = index->bandTop, bandScale = index->bandScale;
    auto band = [&](double y) { return edgeindex::cellOf(y, bandTop, bandScale, nb - 1); };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t first = band(boxes[i].top), last = band(boxes[i].bottom);
        reaches[2 * static_cast<size_t>(i)] = first;
        reaches[2 * static_cast<size_t>(i) + 1] = last;
        ++fillNew[first];
        for (int32_t b = first + 1; b <= last; ++b)
            ++fillOld[b];
    }
    start[0] = 0;
    for (int32_t b = 0; b < nb; ++b) {
        fresh[b] = start[b] + fillOld[b];
        start[b + 1] = fresh[b] + fillNew[b];
        fillOld[b] = start[b];
        fillNew[b] = fresh[b];
    }
    index->bandEdges.resize(static_cast<size_t>(start[nb]));
    index->bandBoxes.resize(static_cast<size_t>(start[nb]) + 3);
    int32_t* const listed = index->bandEdges.data();
    RectF* const listedBoxes = index->bandBoxes.data();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t first = reaches[2 * static_cast<size_t>(i)];
        const RectF box = boxes[i];
        listedBoxes[fillNew[first]] = box;
        listed[fillNew[first]++] = i;
        for (int32_t b = first + 1, last = reaches[2 * static_cast<size_t>(i) + 1]; b <= last; ++b) {
            listedBoxes[fillOld[b]] = box;
            listed[fillOld[b]++] = i;
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (size_t k = static_cast<size_t>(start[nb]); k < index->bandBoxes.size(); ++k)
        listedBoxes[k] = RectF{inf, inf, -inf, -inf};
}

// Empties the index's bands.
void clearBands(GeomEdgeIndex* index)
{
    index->bandStart.clear();
    index->bandFresh.clear();
    index->bandEdges.clear();
    index->bandBoxes.clear();
    index->bandLast = -1;
}

// Empties the index's boxes, columns and bands (its points, count and extent stay).
void clearLists(GeomEdgeIndex* index)
{
    index->boxes.clear();
    index->levelStart.clear();
    index->columnStart.clear();
    index->columnBlocks.clear();
    index->columnLast = -1;
    index->columnsOfOneBlock = false;
    clearBands(index);
}

// Empties the index and points it at points[0..count) (nothing listed yet).
void resetIndex(GeomEdgeIndex* index, const PointF* points, int32_t count)
{
    index->points = points;
    index->count = points && count > 0 ? count : 0;
    clearLists(index);
    index->reach = 0;
    index->extentLeft = index->extentTop = index->extentRight = index->extentBottom = 0;
    index->widths = index->heights = 0;
}

} // namespace

int32_t geomEdgeIndexBuildBoxes(GeomEdgeIndex* index, const PointF* points, int32_t count)
{
    resetIndex(index, points, count);
    const int32_t n = index->count;
    const double reach = geomPointsReach(points, n);
    if (!std::isfinite(reach)) {
        resetIndex(index, points, 0);
        return 0;
    }
    try {
        index->boxes.resize(static_cast<size_t>(n));
        index->levelStart.assign({0, n});
    } catch (const std::bad_alloc&) {
        resetIndex(index, points, 0);
        return 0;
    }
    index->reach = reach;
    RectF* box = index->boxes.data();
    for (int32_t i = 0; i < n; ++i) {
        const PointF p = points[i], q = points[i + 1 < n ? i + 1 : 0];
        // The lesser (greater) end, p's on a tie, as the whole build takes it.
        box[i] =
            RectF{q.x < p.x ? q.x : p.x, q.y < p.y ? q.y : p.y, q.x > p.x ? q.x : p.x, q.y > p.y ? q.y : p.y};
    }
    return n > 0 ? 1 : 0;
}

int32_t geomEdgeIndexBuild(GeomEdgeIndex* index, const PointF* points, int32_t count)
{
    resetIndex(index, points, count);
    const int32_t n = index->count;
    try {
        // The boxes of every level at once: n, then an eighth (rounded up) of the level below
        // until a level has eight or fewer.
        size_t total = static_cast<size_t>(n);
        for (int32_t size = n; size > 8; size = (size + 7) / 8)
            total += static_cast<size_t>((size + 7) / 8);
        GeomBuildVector<RectF>& boxes = index->boxes;
        boxes.resize(total);
        RectF* box = boxes.data();
        index->levelStart.push_back(0);
        // The edges' boxes, their extent and the sums of their widths and heights in one pass.
        // A box with a coordinate that is not a number spans everything, so that the extent, and
        // the largest coordinate taken from it, are not numbers or infinite whenever a point's
        // coordinate is.
        const float inf = std::numeric_limits<float>::infinity();
        double left = inf, top = inf, right = -inf, bottom = -inf, widths = 0, heights = 0;
#if defined(__SSE2__)
        // Both ends' x and y at once: a lane takes q's value where q < p (q > p for the greater),
        // as std::min and std::max with p first do; the extent likewise, in single precision,
        // which holds the same values as the double one.
        __m128 low = _mm_set1_ps(inf), high = _mm_set1_ps(-inf);
        const __m128 spansAll = _mm_setr_ps(-inf, -inf, inf, inf);
        for (int32_t i = 0; i < n; ++i) {
            double pBits, qBits;
            std::memcpy(&pBits, points + i, sizeof pBits);
            std::memcpy(&qBits, points + (i + 1 < n ? i + 1 : 0), sizeof qBits);
            const __m128 p = _mm_castpd_ps(_mm_set_sd(pBits)), q = _mm_castpd_ps(_mm_set_sd(qBits));
            __m128 r = _mm_movelh_ps(_mm_min_ps(q, p), _mm_max_ps(q, p));
            if (_mm_movemask_ps(_mm_cmpunord_ps(_mm_movelh_ps(p, q), _mm_movelh_ps(p, q))))
                r = spansAll;
            _mm_storeu_ps(reinterpret_cast<float*>(box + i), r);
            low = _mm_min_ps(r, low);
            high = _mm_max_ps(r, high);
            const RectF& b = box[i];
            widths += static_cast<double>(b.right) - b.left;
            heights += static_cast<double>(b.bottom) - b.top;
        }
        float lows[4], highs[4];
        _mm_storeu_ps(lows, low);
        _mm_storeu_ps(highs, high);
        left = lows[0];
        top = lows[1];
        right = highs[2];
        bottom = highs[3];
#else
        for (int32_t i = 0; i < n; ++i) {
            const PointF p = points[i], q = points[i + 1 < n ? i + 1 : 0];
            RectF r{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(q.x) || std::isnan(q.y))
                r = RectF{-inf, -inf, inf, inf};
            box[i] = r;
            left = std::min(left, static_cast<double>(r.left));
            top = std::min(top, static_cast<double>(r.top));
            right = std::max(right, static_cast<double>(r.right));
            bottom = std::max(bottom, static_cast<double>(r.bottom));
            widths += static_cast<double>(r.right) - r.left;
            heights += static_cast<double>(r.bottom) - r.top;
        }
#endif
        // Every point is an end of its edge: the largest coordinate is the extent's.
        if (n > 0)
            index->reach = std::max(std::max(std::fabs(left), std::fabs(right)),
                                    std::max(std::fabs(top), std::fabs(bottom)));
        index->extentLeft = left;
        index->extentTop = top;
        index->extentRight = right;
        index->extentBottom = bottom;
        index->widths = widths;
        index->heights = heights;
        index->levelStart.push_back(n);
        // Eight boxes of a level make one of the next, until a level has eight or fewer.
        for (int32_t first = 0, size = n; size > 8;) {
            const int32_t groups = (size + 7) / 8;
            RectF* out = box + first + size;
            for (int32_t g = 0; g < groups; ++g) {
                const int32_t end = std::min(8 * g + 8, size);
#if defined(__SSE2__)
                // The lesser of left and top and the greater of right and bottom, four at once: a
                // lane takes b's value where b < u (b > u for the greater), as std::min and
                // std::max with u first do.
                const float* from = reinterpret_cast<const float*>(box + first + 8 * g);
                __m128 lo = _mm_loadu_ps(from), hi = lo;
                for (int32_t k = 8 * g + 1; k < end; ++k) {
                    from += 4;
                    const __m128 b = _mm_loadu_ps(from);
                    lo = _mm_min_ps(b, lo);
                    hi = _mm_max_ps(b, hi);
                }
                _mm_storeu_ps(reinterpret_cast<float*>(out + g),
                              _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 2, 1, 0)));
#else
                RectF u = box[first + 8 * g];
                for (int32_t k = 8 * g + 1; k < end; ++k) {
                    const RectF b = box[first + k];
                    u = RectF{std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
                              std::max(u.bottom, b.bottom)};
                }
                out[g] = u;
#endif
            }
            first += size;
            size = groups;
            index->levelStart.push_back(first + size);
        }
        // Columns only for coordinates that are all numbers (an edge with one that is not spans
        // every column otherwise).
        if (n > 0 && std::isfinite(index->reach))
            buildColumns(index);
    } catch (const std::bad_alloc&) {
        clearLists(index);
        return 0;
    }
    return 1;
}

int32_t geomEdgeIndexBuildBands(GeomEdgeIndex* index)
{
    clearBands(index);
    // Like the columns, only for coordinates that are all numbers.
    if (index->count < 1 || index->levelStart.size() < 2 || !std::isfinite(index->reach))
        return 1;
    try {
        buildBands(index);
    } catch (const std::bad_alloc&) {
        clearBands(index);
        return 0;
    }
    return 1;
}

int32_t geomEdgeIndexInside(const GeomEdgeIndex& index, float x, float y)
{
    // Only an edge that spans x counts: its x range holds x, so it is listed in x's column. Each
    // listed edge is tested as geomEdgeBelow tests it (the same single-precision steps; spanning x
    // is left <= x < right whichever way the edge runs), four at a time.
    int32_t crossings = 0;
    if (index.columnLast >= 0) {
        // x's column, as the build works it out.
        const int32_t c = edgeindex::columnOf(x, index.columnLeft, index.columnScale, index.columnLast);
        const GeomEdgeIndex::ColumnBlock* b = index.columnBlocks.data() + index.columnStart[c];
        const GeomEdgeIndex::ColumnBlock* end = index.columnBlocks.data() + index.columnStart[c + 1];
#if defined(__SSE2__)
        // Only the count's parity matters: a lane keeps the parity of its edges' crossings.
        const __m128 px = _mm_set1_ps(x), py = _mm_set1_ps(y);
        auto below = [&](const GeomEdgeIndex::ColumnBlock* at) {
            const __m128 yEdge =
                _mm_add_ps(_mm_loadu_ps(at->y),
                           _mm_div_ps(_mm_mul_ps(_mm_sub_ps(px, _mm_loadu_ps(at->x)), _mm_loadu_ps(at->dy)),
                                      _mm_loadu_ps(at->dx)));
            return _mm_and_ps(_mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(at->left), px),
                                         _mm_cmplt_ps(px, _mm_loadu_ps(at->right))),
                              _mm_cmpge_ps(yEdge, py));
        };
        __m128 parity = _mm_setzero_ps();
        if (index.columnsOfOneBlock) {
            // No column has more than one block (an outline of few edges): that block alone. An
            // empty column reads the next column's block (or a spare one), whose edges all lie
            // right of x (an edge reaching x's column would be listed in it): none counts.
            parity = below(b);
        } else {
            // Two blocks a turn, the second counted only when it is the column's: most columns
            // have one or two, so the loop mostly runs once whatever their number (the block read
            // past a column's end is the next column's, or a spare one at the end of all).
            for (; b < end; b += 2) {
                const __m128 second = _mm_castsi128_ps(_mm_set1_epi32(-static_cast<int32_t>(b + 1 < end)));
                parity = _mm_xor_ps(_mm_xor_ps(parity, below(b)), _mm_and_ps(below(b + 1), second));
            }
        }
        // The parity of the four lanes' bits, read from a table of the sixteen masks' parities.
        crossings = (0x6996 >> _mm_movemask_ps(parity)) & 1;
#else
        for (; b < end; ++b)
            for (int32_t k = 0; k < 4; ++k) {
                const float yEdge = b->y[k] + (x - b->x[k]) * b->dy[k] / b->dx[k];
                crossings += static_cast<int32_t>(b->left[k] <= x) & static_cast<int32_t>(x < b->right[k]) &
                             static_cast<int32_t>(yEdge >= y);
            }
#endif
        return crossings % 2;
    }
    const PointF* v = index.points;
    const int32_t n = index.count;
    if (!v || n < 1)
        return 0;
    for (int32_t i = 0; i < n; ++i)
        if (geomEdgeBelow(v[i], v[i + 1 < n ? i + 1 : 0], x, y))
            ++crossings;
    return crossings % 2;
}

float geomEdgeIndexNearest(const GeomEdgeIndex& index, PointF p, PointF* nearest, int32_t* at)
{
    const PointF* v = index.points;
    const int32_t n = index.count;
    auto plain = [&]() { return geomNearestOnPolyline(1, n, v, nearest, at, p); };
    if (!v || n < 2 || !std::isfinite(index.reach) || !std::isfinite(p.x) || !std::isfinite(p.y))
        return plain();
    // The plain walk ends at the first point within 0.01 (squared below nearSquared): the first
    // vertex, or the first segment before the closing one whose closest point lies that near, as
    // long as the walk does not skip it for its box; a box no farther than nearSquared is never
    // skipped (the best so far is not below it). The edges not visited lie farther than 0.02.
    const double nearSquared = static_cast<double>(0.0001f);
    if (static_cast<double>(pointDistSquared(p, v[0])) < nearSquared) {
        if (nearest)
            *nearest = v[0];
        if (at)
            *at = 0;
        return 0.0f;
    }
    bool settled = false, found = false;
    PointF c{};
    int32_t seg = 0;
    geomEdgeIndexNear(index, p, 0.02, [&](int32_t i) {
        if (i == n - 1)
            return true;
        const PointF s0 = v[i], s1 = v[i + 1];
        c = geomClosestOnSegment(s0, s1, p);
        if (!(static_cast<double>(pointDistSquared(p, c)) < nearSquared))
            return false;
        found = true;
        settled =
            static_cast<double>(geomBoxGapSquared(p.x, p.y, p.x, p.y, s0.x, s0.y, s1.x, s1.y)) < nearSquared;
        seg = pointsCoincide(c, s1) ? i + 1 : i;
        return true;
    });
    // Otherwise (nothing that near, or a box farther than its closest point) the plain walk.
    if (!found || !settled)
        return plain();
    if (nearest)
        *nearest = c;
    if (at)
        *at = seg;
    return std::sqrt(pointDistSquared(p, c));
}

PointF* geomEdgeIndexSectionOfClosed(const GeomEdgeIndex& index, PointF a, int32_t* outCount, int32_t* at)
{
    const PointF* v = index.points;
    const int32_t n = index.count;
    auto plain = [&]() { return geomSectionOfClosedAt(v, n, a, outCount, at); };
    if (!v || n < 2 || index.levelStart.size() < 2 || !std::isfinite(index.reach) || !std::isfinite(a.x) ||
        !std::isfinite(a.y))
        return plain();
    // The first edge that a lies on (the outline's segments in order, the closing one last): a
    // lies in its box widened by 0.01, so the edges whose boxes lie farther than 0.05 are not it.
    int32_t seg = -1;
    const RectF box{a.x - 0.05f, a.y - 0.05f, a.x + 0.05f, a.y + 0.05f};
    geomEdgeIndexInBoxAnyOrder(index, box, [&](int32_t i) {
        if ((seg < 0 || i < seg) && geomPointOnSegment(v[i], v[i + 1 < n ? i + 1 : 0], a))
            seg = i;
    });
    if (seg < 0) {
        if (outCount)
            *outCount = 0;
        return nullptr;
    }
    // Past the points that a coincides with, as the plain search goes; where a is then not on the
    // segment it stops at, the plain search goes on.
    while (seg < n && pointsCoincide(a, v[seg + 1 < n ? seg + 1 : 0]))
        ++seg;
    if (seg < n && !geomPointOnSegment(v[seg], v[seg + 1 < n ? seg + 1 : 0], a))
        return plain();
    PointF* ring = geomRingCutAt(v, n, a, seg, outCount);
    if (ring && at)
        *at = seg;
    return ring;
}

int32_t geomIndexedRingSet(GeomIndexedRing* ring, const GeomEdgeIndex& index, const PointF* points,
                           int32_t count, int32_t at, bool reversed)
{
    ring->index = nullptr;
    ring->points = points;
    ring->count = count;
    ring->at = at;
    ring->reversed = reversed;
    ring->lengths.clear();
    const int32_t n = index.count;
    if (!points || count < 2)
        return 0;
    // The lengths of a ring set forwards, added as the plain walks add them.
    if (!reversed) {
        ring->lengths.resize(static_cast<size_t>(count));
        float* lengths = ring->lengths.data();
        float sum = 0;
        lengths[0] = 0;
        for (int32_t k = 0; k + 1 < count; ++k) {
            sum += std::sqrt(pointDistSquared(points[k], points[k + 1]));
            lengths[k + 1] = sum;
        }
    }
    // The form: n + 1 or n + 2 points, the outline's between the ends. Without boxes and columns
    // (memory, or coordinates that are not numbers) the plain walks answer.
    if (!index.points || n < 2 || at < 0 || at >= n || (count != n + 1 && count != n + 2) ||
        index.levelStart.size() < 2 || !std::isfinite(index.reach))
        return 0;
    // Forwards the ring holds the outline's points after `at` to its end, then from its start to
    // `at`; reversed, the same read from the ring's other end.
    const PointF* v = index.points;
    if (!reversed) {
        if (std::memcmp(points + 1, v + at + 1, sizeof(PointF) * static_cast<size_t>(n - 1 - at)) != 0 ||
            std::memcmp(points + n - at, v, sizeof(PointF) * static_cast<size_t>(at + 1)) != 0)
            return 0;
    } else {
        for (int32_t j = 1, i = at + 1 < n ? at + 1 : 0; j <= n; ++j, i = i + 1 < n ? i + 1 : 0)
            if (std::memcmp(points + count - 1 - j, v + i, sizeof(PointF)) != 0)
                return 0;
    }
    ring->index = &index;
    return 1;
}

void geomIndexedRingReverse(GeomIndexedRing* ring, PointF* points)
{
    geomReversePointsInPlace(points, ring->count);
    ring->reversed = true;
    ring->lengths.clear();
}

namespace
{

// The ring's segments (from point j to j + 1) that edge e of the outline gives, one or two (the
// two pieces of edge `at`); the count.
int32_t ringSegmentsOf(const GeomIndexedRing& ring, int32_t e, int32_t* segments)
{
    const int32_t n = ring.index->count;
    int32_t k = 0;
    if (e == ring.at) {
        segments[k++] = 0;
        if (ring.count == n + 2)
            segments[k++] = n;
    } else {
        segments[k++] = (e - ring.at + n) % n;
    }
    if (ring.reversed)
        for (int32_t i = 0; i < k; ++i)
            segments[i] = ring.count - 2 - segments[i];
    return k;
}

// The first of the ring's segments, by their order along it, among those of the edges visited,
// that `take` accepts (-1 for none).
template <class Walk, class Take> int32_t firstRingSegment(const GeomIndexedRing& ring, Walk walk, Take take)
{
    int32_t first = -1;
    auto consider = [&](int32_t j) {
        if ((first < 0 || j < first) && take(j))
            first = j;
    };
    // The pieces of edge `at` always (their ends are not the edge's).
    int32_t own[2];
    for (int32_t k = 0, m = ringSegmentsOf(ring, ring.at, own); k < m; ++k)
        consider(own[k]);
    walk([&](int32_t e) {
        if (e == ring.at)
            return;
        int32_t j;
        ringSegmentsOf(ring, e, &j);
        consider(j);
    });
    return first;
}

// The length along the ring to its point k: kept, or added as the plain walks add it.
float ringLengthTo(const GeomIndexedRing& ring, int32_t k)
{
    if (!ring.lengths.empty())
        return ring.lengths[static_cast<size_t>(k)];
    float sum = 0;
    for (int32_t i = 0; i < k; ++i)
        sum += std::sqrt(pointDistSquared(ring.points[i], ring.points[i + 1]));
    return sum;
}

} // namespace

float geomIndexedRingLength(const GeomIndexedRing& ring)
{
    if (!ring.points || ring.count < 2)
        return 0;
    return ringLengthTo(ring, ring.count - 1);
}

float geomIndexedRingLengthToNearest(const GeomIndexedRing& ring, PointF p)
{
    const PointF* R = ring.points;
    const int32_t count = ring.count;
    auto plain = [&]() { return geomLengthToNearest(0, count, R, p); };
    if (!ring.index || !std::isfinite(p.x) || !std::isfinite(p.y))
        return plain();
    const GeomEdgeIndex& index = *ring.index;
    // The nearest place: the ring's start, or the first segment whose closest point lies within
    // 0.01 as long as the walk does not skip it for its box (see geomEdgeIndexNearest); the
    // segments of edges not visited lie farther than 0.02.
    const double nearSquared = static_cast<double>(0.0001f);
    PointF nearest = R[0];
    if (!(static_cast<double>(pointDistSquared(p, R[0])) < nearSquared)) {
        const int32_t j = firstRingSegment(
            ring, [&](auto visit) { geomEdgeIndexNearAnyOrder(index, p, 0.02, visit); },
            [&](int32_t k) {
                return static_cast<double>(pointDistSquared(p, geomClosestOnSegment(R[k], R[k + 1], p))) <
                       nearSquared;
            });
        if (j < 0 || !(static_cast<double>(geomBoxGapSquared(p.x, p.y, p.x, p.y, R[j].x, R[j].y, R[j + 1].x,
                                                             R[j + 1].y)) < nearSquared))
            return plain();
        nearest = geomClosestOnSegment(R[j], R[j + 1], p);
    }
    // The length to the first segment that the nearest place lies on: its box widened by 0.01
    // holds the place, so the edges whose boxes lie farther than 0.05 from it are not it.
    const RectF box{nearest.x - 0.05f, nearest.y - 0.05f, nearest.x + 0.05f, nearest.y + 0.05f};
    const int32_t i = firstRingSegment(
        ring, [&](auto visit) { geomEdgeIndexInBoxAnyOrder(index, box, visit); },
        [&](int32_t k) {
            return geomprim::inSegmentBox(R[k], R[k + 1], nearest) &&
                   geomPointOnSegment(R[k], R[k + 1], nearest);
        });
    if (i < 0)
        return ringLengthTo(ring, count - 1);
    return ringLengthTo(ring, i) + pointDist(R[i], nearest);
}

int32_t geomIndexedRingMeetsSegment(const GeomIndexedRing& ring, PointF a, PointF b, PointF* out)
{
    const PointF* R = ring.points;
    const int32_t count = ring.count;
    if (!ring.index || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
        !std::isfinite(b.y))
        return geomSegmentMeetsPolyline(0, count, R, a, b, out);
    // The plain walk takes the first segment along the ring whose box lies within 0.01 of the
    // segment's and that it meets: the edges whose boxes lie farther than 0.05 are not it. Which
    // one is first is settled before any is met, so that out is written once.
    const RectF box{std::min(a.x, b.x) - 0.05f, std::min(a.y, b.y) - 0.05f, std::max(a.x, b.x) + 0.05f,
                    std::max(a.y, b.y) + 0.05f};
    PointF at{};
    const int32_t j = firstRingSegment(
        ring, [&](auto visit) { geomEdgeIndexInBoxAnyOrder(ring.index[0], box, visit); },
        [&](int32_t k) {
            const PointF p = R[k], q = R[k + 1];
            if (geomBoxGapSquared(a.x, a.y, b.x, b.y, p.x, p.y, q.x, q.y) > 0.0001)
                return false;
            PointF hit{};
            return geomSegmentIntersection(a, b, p, q, &hit) != 0;
        });
    if (j >= 0) {
        geomSegmentIntersection(a, b, R[j], R[j + 1], &at);
        if (out)
            *out = at;
        return 1;
    }
    // None met: the plain walk's checks of the ends.
    if (geomPointOnPolylineClosable(0, R, count, a)) {
        if (out)
            *out = a;
        return 1;
    }
    if (geomPointOnPolylineClosable(0, R, count, b)) {
        if (out)
            *out = b;
        return 1;
    }
    return 0;
}

int32_t geomEdgeIndexFartherThan(const GeomEdgeIndex& index, PointF p, float limit, int32_t* hints)
{
    const PointF* v = index.points;
    const int32_t n = index.count;
    auto plain = [&]() { return geomNearestOnPolyline(1, n, v, nullptr, nullptr, p) > limit ? 1 : 0; };
    // The plain walk takes the distance to the first point, then each segment in turn whose box
    // lies nearer than the best distance so far, and stops at a distance below 0.01 (squared:
    // nearSquared); the closing segment comes last. So its squared result is at least the least
    // of all the squared distances (low), and for every segment at most the larger of its distance
    // and its box gap, or below nearSquared (high). Far segments are farther than limit by every
    // measure: when the near ones settle the question, it is settled.
    const double nearSquared = static_cast<double>(0.0001f);
    if (!v || n < 2 || !(limit >= 0.01f) || !std::isfinite(index.reach) || !std::isfinite(p.x) ||
        !std::isfinite(p.y))
        return plain();
    const float first = pointDistSquared(p, v[0]);
    if (static_cast<double>(first) < nearSquared)
        return 0.0f > limit ? 1 : 0;
    // A result below nearSquared is at most 0.01 once its root is taken, and limit is not below:
    // once high settles the question the other segments do not matter.
    float low = first, high = first;
    bool near = !(std::sqrt(high) > limit);
    // The squared gap between p and segment i's box as the plain walk takes it (0 for the closing
    // segment, which it takes without one): geomBoxGapSquared's steps, for coordinates that are
    // numbers.
    auto gapTo = [&](int32_t i) {
        if (i == n - 1)
            return 0.0f;
        const PointF s0 = v[i], s1 = v[i + 1];
        const float gx = std::max(std::max(std::min(s0.x, s1.x) - p.x, p.x - std::max(s0.x, s1.x)), 0.0f);
        const float gy = std::max(std::max(std::min(s0.y, s1.y) - p.y, p.y - std::max(s0.y, s1.y)), 0.0f);
        return gx * gx + gy * gy;
    };
    auto distanceTo = [&](int32_t i) {
        return pointDistSquared(p, geomClosestOnSegment(v[i], v[i + 1 < n ? i + 1 : 0], p));
    };
    // Segment i's squared distance as the plain walk takes it, and the bound it sets on the walk's
    // result.
    auto measure = [&](int32_t i, float* bound) {
        const float d = distanceTo(i);
        *bound = std::max(d, gapTo(i));
        return d;
    };
    auto remember = [&](int32_t i) {
        if (hints[0] != i)
            hints[1] = hints[0];
        hints[0] = i;
    };
    // A bound at most limit settles the question whichever segment sets it: the hinted edges
    // first, then their neighbours.
    if (!near && hints)
        for (int32_t k : {0, -1, 1})
            for (int32_t h = 0; h < 2; ++h) {
                const int32_t at = hints[h];
                if (at < 0 || at >= n)
                    continue;
                const int32_t i = at + k < 0 ? n - 1 : (at + k >= n ? 0 : at + k);
                // The bound is at least the gap: a gap above limit settles this edge without its
                // distance.
                const float gap = gapTo(i);
                if (std::sqrt(gap) > limit)
                    continue;
                const float bound = std::max(distanceTo(i), gap);
                if (!(std::sqrt(bound) > limit)) {
                    remember(i);
                    return 0;
                }
            }
    // The answer does not depend on the order of the visits.
    if (!near)
        geomEdgeIndexNearAnyOrder(index, p, limit, [&](int32_t i) {
            float bound;
            low = std::min(low, measure(i, &bound));
            high = std::min(high, bound);
            near = !(std::sqrt(high) > limit);
            if (near && hints)
                remember(i);
            return near;
        });
    if (near)
        return 0;
    if (std::sqrt(low) > limit)
        return 1;
    return plain();
}
