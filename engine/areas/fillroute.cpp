#include "engine/areas/fillroute.h"
#include "engine/areas/fillchain.h"
#include "engine/areas/fillstate.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace
{

// A place where a stitch meets the boundary: its parameter t on the stitch and the point there,
// the ring and the edge (from point `edge` of the ring to the next).
struct Meet {
    double t;
    PointF at;
    int ring;
    int edge;
};

// The places where one stitch meets the boundary: meets[0 .. size). The storage only grows, so
// that adding a place is a store in all but the first stitches.
struct MeetList {
    std::vector<Meet> at;
    size_t size = 0, room = 0; // room: at.size()
    void clear() { size = 0; }
    bool empty() const { return size == 0; }
    Meet& operator[](size_t k) { return at[k]; }
    Meet& back() { return at[size - 1]; }
    void push_back(const Meet& p)
    {
        if (size == room) {
            at.resize(size ? 2 * size : 16);
            room = at.size();
        }
        at[size++] = p;
    }
};

struct Ring {
    const PointF* v;
    int n;
    int next(int i) const { return i + 1 < n ? i + 1 : 0; }
    int prev(int i) const { return i > 0 ? i - 1 : n - 1; }
};

Ring ringOf(int r)
{
    const FillModule& m = fillModule;
    return Ring{m.routePoints.data() + m.routeRings[r], m.routeRings[r + 1] - m.routeRings[r]};
}

int bandCount()
{
    return static_cast<int>(fillModule.routeBandStart.size()) - 1;
}

// The bands' top, height and last band as doubles (set with the bands), for the listing of the
// edges, the walk of a path and the look-up of an edge. The band of y; heights above or below the
// bands fall in the first or the last.
struct WalkBands {
    double top = 0, height = 1, last = 0;
};
WalkBands walkBands;

inline int walkBandOf(double y)
{
    const double b = (y - walkBands.top) / walkBands.height;
    if (!(b >= 1))
        return 0;
    return static_cast<int>(b < walkBands.last ? b : walkBands.last);
}

// Band lists laid out by counting: each run of bands first..last listed adds one where its bands
// begin and takes one away after they end (start has nb + 2 entries, zero at first); summing then
// gives where each band's list starts, start[b] .. start[b + 1] for band b and start[nb] in all,
// the spare last entry dropped.
inline void countBands(std::vector<int32_t>& start, int first, int last)
{
    if (first <= last) {
        ++start[first + 1];
        --start[last + 2];
    }
}

void sumBandStarts(std::vector<int32_t>& start, int nb)
{
    for (int b = 0, lists = 0; b < nb; ++b) {
        lists += start[b + 1];
        start[b + 1] = start[b] + lists;
    }
    start.pop_back();
}

// Even-odd test over every ring: inside the outline and outside the holes. Only the edges of the
// band of y can cross the line y. Every edge's crossing is worked out and counted when the edge
// crosses the line: a branch per edge on a side that changes from edge to edge costs more than
// the quotients.
bool insideRegion(double x, double y)
{
    const FillModule& m = fillModule;
    const int b = walkBandOf(y);
    const FillBandEdge* e = m.routeBandEdges.data() + m.routeBandStart[b];
    const FillBandEdge* const end = m.routeBandEdges.data() + m.routeBandStart[b + 1];
#if defined(__SSE2__)
    // Two edges at a time, in doubles, with the same operations in the same order as one at a
    // time below (so the same bits): lanes 0 and 1 are the two edges.
    const __m128d xx = _mm_set1_pd(x), yy = _mm_set1_pd(y);
    __m128d odd = _mm_setzero_pd();
    for (; end - e >= 2; e += 2) {
        const __m128 from =
            _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&e[0].from)),
                         reinterpret_cast<const __m64*>(&e[1].from));
        const __m128 to =
            _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&e[0].to)),
                         reinterpret_cast<const __m64*>(&e[1].to));
        const __m128 dx = _mm_sub_ps(from, to); // p.x - q.x in single precision, lanes 0 and 2
        const __m128d py = _mm_cvtps_pd(_mm_shuffle_ps(from, from, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128d qy = _mm_cvtps_pd(_mm_shuffle_ps(to, to, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128d qx = _mm_cvtps_pd(_mm_shuffle_ps(to, to, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128d ex = _mm_cvtps_pd(_mm_shuffle_ps(dx, dx, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128d crosses = _mm_xor_pd(_mm_cmpgt_pd(py, yy), _mm_cmpgt_pd(qy, yy));
        const __m128d c = _mm_add_pd(qx, _mm_mul_pd(_mm_div_pd(_mm_sub_pd(yy, qy), _mm_sub_pd(py, qy)), ex));
        odd = _mm_xor_pd(odd, _mm_and_pd(crosses, _mm_cmplt_pd(xx, c)));
    }
    const int lanes = _mm_movemask_pd(odd);
    bool in = ((lanes ^ (lanes >> 1)) & 1) != 0;
#else
    bool in = false;
#endif
    for (; e < end; ++e) {
        const PointF p = e->from, q = e->to;
        const bool crosses = (p.y > y) != (q.y > y);
        const double c = q.x + (y - q.y) / (static_cast<double>(p.y) - q.y) * (p.x - q.x);
        in ^= crosses & (x < c);
    }
    return in;
}

// The thin bands' reciprocal height and last band (set with them). The thin bands are a filter
// only, widened by routeClear (about one unit) beyond their heights: the band of a height is taken
// from the product with the reciprocal, whose rounding that widening dwarfs, in place of a
// quotient.
double nearPerHeight = 1.0;
int nearLast = 0;

int nearBandOf(double y)
{
    const double b = (y - fillModule.routeNearTop) * nearPerHeight;
    if (!(b >= 1))
        return 0;
    return b < nearLast ? static_cast<int>(b) : nearLast;
}

// The thin bands and the stretches of x near the edges in each (routeNear): the part of each edge
// whose height lies within routeClear of the band's heights, widened by routeClear, merged. The
// bands are about four times routeClear high, fewer when the edges would be listed in too many
// (more than four times as many listings as edges, or than 512 for a region of few edges: with a
// handful of long slanted edges, a few tall bands would leave every stitch near an edge).
void nearStretches(float top, float bottom, double rise)
{
    FillModule& m = fillModule;
    const double reach = m.routeClear, inf = std::numeric_limits<double>::infinity();
    const double height = static_cast<double>(bottom) - top;
    const int edges = static_cast<int>(m.routeEdges.size());
    double bands = std::min(65536.0, height / (4 * reach));
    if (rise > 0)
        bands = std::min(bands, 4.0 * std::max(edges, 128) * height / rise);
    const int nb = std::isfinite(bands) && bands >= 1 ? static_cast<int>(bands) : 1;
    m.routeNearTop = top;
    m.routeNearHeight = height > 0 && std::isfinite(height) ? height / nb : 1.0;
    nearPerHeight = 1.0 / m.routeNearHeight;
    nearLast = nb - 1;
    m.routeNearStart.assign(nb + 2, 0);
    // The stretches of each band go by band, then are sorted and merged in place. Each band gets
    // room for every edge whose heights reach it (counted first, from the edges' bands alone);
    // an edge that reaches a band without a stretch in it leaves its room unused. The stretches
    // only keep stitches off the search when they are surely clear, so they are worked out with
    // a product in place of a quotient: their widening by routeClear dwarfs the rounding.
    std::vector<int32_t>& start = m.routeNearStart;
    std::vector<std::pair<int32_t, int32_t>> reached(edges);
    for (int i = 0; i < edges; ++i) {
        const FillRouteEdge& e = m.routeEdges[i];
        const double py = e.from.y, dy = static_cast<double>(e.to.y) - py;
        const double low = std::min(py, py + dy), high = std::max(py, py + dy);
        // Not numbers: near everywhere. Otherwise the bands of the heights within routeClear of
        // the edge's: a stitch in one band that meets the edge has a height there, and the band
        // of height is monotone, so the stitch's band is among them.
        const int first = !(low <= high) ? 0 : nearBandOf(low - reach);
        const int last = !(low <= high) ? nb - 1 : nearBandOf(high + reach);
        reached[i] = {first, last};
        countBands(start, first, last);
    }
    sumBandStarts(start, nb);
    std::vector<std::pair<double, double>>& near = m.routeNear;
    near.resize(start[nb]);
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    const double top0 = m.routeNearTop, h = m.routeNearHeight;
    // Each band's heights widened by routeClear, the first open above and the last below: worked
    // out once per band rather than once per edge that reaches it.
    std::vector<double> widened(2 * static_cast<size_t>(nb));
    for (int b = 0; b < nb; ++b) {
        widened[2 * b] = top0 + h * b - reach;
        widened[2 * b + 1] = top0 + h * (b + 1) + reach;
    }
    widened[0] = -inf;
    widened[2 * nb - 1] = inf;
    for (int i = 0; i < edges; ++i) {
        const FillRouteEdge& e = m.routeEdges[i];
        const double px = e.from.x, py = e.from.y, dx = static_cast<double>(e.to.x) - px,
                     dy = static_cast<double>(e.to.y) - py;
        const int first = reached[i].first, last = reached[i].second;
        if (!(std::min(py, py + dy) <= std::max(py, py + dy))) {
            for (int b = first; b <= last; ++b)
                near[fill[b]++] = {-inf, inf};
            continue;
        }
        const double left = std::min(px, px + dx) - reach, right = std::max(px, px + dx) + reach;
        if (dy == 0) { // level: within every band its height reaches
            for (int b = first; b <= last; ++b)
                near[fill[b]++] = {left, right};
            continue;
        }
        // The part of the edge within the band's heights widened by routeClear: t from the
        // band's top to its bottom when the edge goes down, the other way round when it goes up.
        const double per = 1.0 / dy;
        for (int b = first; b <= last; ++b) {
            const double ta = (widened[2 * b] - py) * per, tb = (widened[2 * b + 1] - py) * per;
            const double t0 = std::max(0.0, dy > 0 ? ta : tb), t1 = std::min(1.0, dy > 0 ? tb : ta);
            if (!(t0 <= t1))
                continue;
            const double xa = px + t0 * dx, xb = px + t1 * dx;
            near[fill[b]++] = dx >= 0 ? std::pair<double, double>{xa - reach, xb + reach}
                                      : std::pair<double, double>{xb - reach, xa + reach};
        }
    }
    int32_t kept = 0;
    for (int b = 0; b < nb; ++b) {
        const int32_t first = start[b], last = fill[b];
        // By where they start only (ties merge alike in either order); a band mostly holds a
        // handful, put in order without a call.
        if (last - first > 16)
            std::sort(near.begin() + first, near.begin() + last,
                      [](const std::pair<double, double>& p, const std::pair<double, double>& q) {
                          return p.first < q.first;
                      });
        for (int32_t k = first + 1; k < last && last - first <= 16; ++k) {
            const std::pair<double, double> s = near[k];
            int32_t j = k;
            for (; j > first && near[j - 1].first > s.first; --j)
                near[j] = near[j - 1];
            near[j] = s;
        }
        start[b] = kept;
        for (int32_t k = first; k < last;) {
            std::pair<double, double> merged = near[k];
            for (++k; k < last && near[k].first <= merged.second; ++k)
                merged.second = std::max(merged.second, near[k].second);
            near[kept++] = merged;
        }
    }
    start[nb] = kept;
    near.resize(kept);
}

// The gap between stretches last found for a row of stitches at one height (rows are most of a
// fill): within it a stitch of that row is clear without a search.
struct NearGap {
    bool valid = false;
    float y = 0;
    bool oneBand = false;
    bool found = false;           // after and before hold a gap (and not the empty one)
    double after = 0, before = 0; // the gap: x above after and below before
};

// True when the stitch a-b lies at the height of the gap last found and within it (the quick
// answer of clearOfEdges for most stitches of a row).
inline bool withinGap(PointF a, PointF b, const NearGap& gap)
{
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    return a.y == b.y && gap.valid && gap.y == a.y && gap.oneBand && x0 > gap.after && x1 < gap.before;
}

// True when the stitch a-b lies within one thin band, away from the stretches near the edges: it
// then meets no edge (meetsOf finds nothing). False when unsure.
bool clearOfEdges(PointF a, PointF b, NearGap& gap)
{
    const FillModule& m = fillModule;
    if (m.routeNearStart.empty())
        return false;
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    if (!(x0 <= x1))
        return false;
    const bool level = a.y == b.y;
    if (level && gap.valid && gap.y == a.y) {
        if (!gap.oneBand)
            return false;
        if (x0 > gap.after && x1 < gap.before)
            return true;
        // Reaching into a stretch next to the gap (a row's last stitch, which ends on the
        // boundary): not clear.
        if (gap.found && ((x0 < gap.before && gap.before <= x1) || (x0 <= gap.after && gap.after < x1)))
            return false;
    }
    const double y0 = static_cast<double>(std::min(a.y, b.y)) - kFillRouteOnEdge;
    const double y1 = static_cast<double>(std::max(a.y, b.y)) + kFillRouteOnEdge;
    const int band = nearBandOf(y0);
    const bool oneBand = band == nearBandOf(y1);
    if (level) {
        gap.valid = true;
        gap.y = a.y;
        gap.oneBand = oneBand;
        gap.found = false;
        gap.after = gap.before = 0; // an empty gap until one is found
    }
    if (!oneBand)
        return false;
    // The first stretch that ends at or after x0 must start after x1.
    int lo = m.routeNearStart[band], hi = m.routeNearStart[band + 1];
    const int first = lo, end = hi;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m.routeNear[mid].second < x0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const bool clear = lo == end || m.routeNear[lo].first > x1;
    if (level && clear) {
        const double inf = std::numeric_limits<double>::infinity();
        gap.found = true;
        gap.after = lo > first ? m.routeNear[lo - 1].second : -inf;
        gap.before = lo < end ? m.routeNear[lo].first : inf;
    }
    return clear;
}

// True when the box (left, -right, top, -bottom) lies clear of the query box (right, -left,
// bottom, -top): left of its left side, right of its right side, above or below it. Not numbers
// are not clear of anything.
inline bool boxClear(const float* box, const float* query)
{
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(box), _mm_loadu_ps(query))) != 0;
#else
    return (box[0] > query[0]) | (box[1] > query[1]) | (box[2] > query[2]) | (box[3] > query[3]);
#endif
}

// True when p lies within kFillRouteOnEdge of the edge c-d.
bool onEdge(PointF c, PointF d, PointF p)
{
    return geomPointSegmentDistance(c, d, p) < kFillRouteOnEdge;
}

// Which edges a point of the path was found on (or off), as the search for the stitch that ends
// there measured them, so that the next stitch, which starts there, does not measure them again.
struct EndsOnEdges {
    static constexpr int kMost = 8;
    int32_t point = -1; // the index of the point in the path (-1: none)
    int count = 0;
    int32_t edge[kMost];
    bool on[kMost];
    // The answer for an edge when it is known: 1 on, 0 off, -1 unknown.
    int find(int32_t e) const
    {
        for (int k = 0; k < count; ++k)
            if (edge[k] == e)
                return on[k];
        return -1;
    }
    void keep(int32_t e, bool isOn)
    {
        if (count < kMost) {
            edge[count] = e;
            on[count++] = isOn;
        }
    }
};

// The places where a-b meets the boundary (where it crosses or touches an edge, and its ends when
// they lie on an edge), by increasing t. atA holds what is known of a (the end of the stitch
// before, when it was searched); what is measured of b is left in atB.
void meetsOf(PointF a, PointF b, MeetList& meets, const EndsOnEdges* atA, EndsOnEdges& atB)
{
    const FillModule& m = fillModule;
    constexpr double kEps = 1e-9;
    meets.clear();
    const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
    const double len = std::sqrt(ex * ex + ey * ey);
    const float x0 = static_cast<float>(std::min(a.x, b.x) - kFillRouteOnEdge);
    const float x1 = static_cast<float>(std::max(a.x, b.x) + kFillRouteOnEdge);
    const float y0 = static_cast<float>(std::min(a.y, b.y) - kFillRouteOnEdge);
    const float y1 = static_cast<float>(std::max(a.y, b.y) + kFillRouteOnEdge);
    const int b0 = walkBandOf(y0), b1 = walkBandOf(y1);
    const float query[4] = {x1, -x0, y1, -y0};
    atB.count = 0;
    // The module's tables in locals: the places written on the way could otherwise be taken to
    // change them.
    const int32_t* start = m.routeBandStart.data();
    const FillBandEdge* listed = m.routeBandEdges.data();
    const FillRouteEdge* edges = m.routeEdges.data();
    const double clear = m.routeClear;
    for (int band = b0; band <= b1; ++band) {
        for (int32_t k = start[band], end = start[band + 1]; k < end; ++k) {
            const FillBandEdge& be = listed[k];
            if (boxClear(be.box, query))
                continue;
            const PointF c = be.from, d = be.to;
            // An edge listed in several bands is taken in the first of them the stitch visits.
            if (band > b0 && be.firstBand < band)
                continue;
            const FillRouteEdge& e = edges[be.edge];
            // Both ends well to one side of the edge's line: the stitch neither crosses the edge
            // nor ends on it (a long slanted edge has a box that holds many stitches).
            const double sa = e.nx * a.x + e.ny * a.y - e.offset, sb = e.nx * b.x + e.ny * b.y - e.offset;
            if ((sa > clear && sb > clear) || (sa < -clear && sb < -clear))
                continue;
            // An end farther than routeClear from the edge's line is farther than kFillRouteOnEdge from the
            // edge by the single-precision measure too (as above): its distance is not taken.
            if (!(std::fabs(sa) > clear)) {
                const int known = atA ? atA->find(be.edge) : -1;
                if (known > 0 || (known < 0 && onEdge(c, d, a)))
                    meets.push_back(Meet{0.0, a, e.ring, e.index});
            }
            if (!(std::fabs(sb) > clear)) {
                const bool on = onEdge(c, d, b);
                atB.keep(be.edge, on);
                if (on)
                    meets.push_back(Meet{1.0, b, e.ring, e.index});
            }
            const double fx = static_cast<double>(d.x) - c.x, fy = static_cast<double>(d.y) - c.y;
            const double den = ex * fy - ey * fx;
            if (std::fabs(den) <= 1e-12 * len * e.length)
                continue; // parallel: a part along the edge lies on the boundary
            const double cx = static_cast<double>(c.x) - a.x, cy = static_cast<double>(c.y) - a.y;
            const double t = (cx * fy - cy * fx) / den;
            const double u = (cx * ey - cy * ex) / den;
            if (t < -kEps || t > 1 + kEps || u < -kEps || u > 1 + kEps)
                continue;
            const double tc = std::max(0.0, std::min(1.0, t));
            meets.push_back(Meet{tc,
                                 PointF{static_cast<float>(a.x + tc * ex), static_cast<float>(a.y + tc * ey)},
                                 e.ring, e.index});
        }
    }
    // Most stitches meet the boundary once or twice: those are put in order without a call.
    const size_t n = meets.size;
    if (n == 2) {
        if (meets[1].t < meets[0].t)
            std::swap(meets[0], meets[1]);
    } else if (n > 2) {
        std::sort(meets.at.begin(), meets.at.begin() + n,
                  [](const Meet& p, const Meet& q) { return p.t < q.t; });
    }
}

double wayLength(const std::vector<PointF>& w)
{
    double l = 0;
    for (size_t i = 1; i < w.size(); ++i)
        l += pointDist(w[i - 1], w[i]);
    return l;
}

// The way along the ring from p to q (on the same ring), both ends included, the shorter way round
// (forwards when both are as long).
void wayAlong(const Meet& p, const Meet& q, std::vector<PointF>& way)
{
    const Ring g = ringOf(p.ring);
    const bool sameEdge = p.edge == q.edge;
    const bool ahead = pointDist(g.v[p.edge], q.at) >= pointDist(g.v[p.edge], p.at);
    auto forward = [&](std::vector<PointF>& w) {
        w.assign(1, p.at);
        if (!sameEdge || !ahead) {
            for (int j = p.edge, s = 0; s < g.n; ++s) {
                j = g.next(j);
                w.push_back(g.v[j]);
                if (j == q.edge)
                    break;
            }
        }
        w.push_back(q.at);
    };
    auto backward = [&](std::vector<PointF>& w) {
        w.assign(1, p.at);
        if (!sameEdge || ahead) {
            int j = p.edge;
            w.push_back(g.v[j]);
            for (int s = 0; s < g.n && j != g.next(q.edge); ++s) {
                j = g.prev(j);
                w.push_back(g.v[j]);
            }
        }
        w.push_back(q.at);
    };
    // The two lengths from the ring's summed lengths: one way is often far longer than the other
    // (round the whole ring), and only the shorter one is built. Sums taken in another order may
    // differ in their last bits: when the two come that close, both ways are built and measured
    // point by point, as the choice is made on those sums.
    const FillModule& m = fillModule;
    const double* along = m.routeLengths.data() + m.routeRings[p.ring] + p.ring;
    const double ring = along[g.n];
    auto between = [&](int from, int to) { // from point `from` forwards to point `to`
        return to >= from ? along[to] - along[from] : ring - along[from] + along[to];
    };
    double f, b;
    if (sameEdge && ahead) {
        f = pointDist(p.at, q.at);
        b = pointDist(p.at, g.v[p.edge]) + (ring - between(p.edge, g.next(p.edge))) +
            pointDist(g.v[g.next(p.edge)], q.at);
    } else if (sameEdge) {
        f = pointDist(p.at, g.v[g.next(p.edge)]) + (ring - between(p.edge, g.next(p.edge))) +
            pointDist(g.v[p.edge], q.at);
        b = pointDist(p.at, q.at);
    } else {
        f = pointDist(p.at, g.v[g.next(p.edge)]) + between(g.next(p.edge), q.edge) +
            pointDist(g.v[q.edge], q.at);
        b = pointDist(p.at, g.v[p.edge]) + between(g.next(q.edge), p.edge) +
            pointDist(g.v[g.next(q.edge)], q.at);
    }
    const double close = 1e-9 * (f + b + ring + 1);
    if (f < b - close) {
        forward(way);
    } else if (b < f - close) {
        backward(way);
    } else {
        std::vector<PointF> other;
        forward(way);
        backward(other);
        if (!(wayLength(way) <= wayLength(other)))
            way.swap(other);
    }
}

// The routed path, in a block of malloc that is handed to the caller as it is (no copy at the end).
// Running out of memory throws std::bad_alloc, as the other storage of the pass does.
struct PathBuffer {
    PointF* at = nullptr;
    size_t size = 0, room = 0;
    PathBuffer() = default;
    PathBuffer(const PathBuffer&) = delete;
    PathBuffer& operator=(const PathBuffer&) = delete;
    ~PathBuffer() { std::free(at); }
    // Out of line: the writes only call it when the block is full.
    __attribute__((noinline)) void reserve(size_t need)
    {
        if (need <= room)
            return;
        if (need > SIZE_MAX / sizeof(PointF))
            throw std::bad_alloc();
        PointF* grown = static_cast<PointF*>(std::realloc(at, need * sizeof(PointF)));
        if (!grown)
            throw std::bad_alloc();
        at = grown;
        room = need;
    }
    void push_back(PointF p)
    {
        if (size == room)
            reserve(room ? 2 * room : 64);
        at[size++] = p;
    }
    void append(const PointF* from, const PointF* to)
    {
        const size_t n = static_cast<size_t>(to - from);
        if (n == 0)
            return;
        if (size + n > room)
            reserve(std::max(size + n, 2 * room));
        std::memcpy(at + size, from, n * sizeof(PointF));
        size += n;
    }
    PointF& back() { return at[size - 1]; }
    // The block, now the caller's.
    PointF* release()
    {
        PointF* block = at;
        at = nullptr;
        size = room = 0;
        return block;
    }
};

// Appends p to w, cut into stitches no longer than length from the last point; a point on the last
// one is not repeated.
void appendCut(PathBuffer& w, PointF p, float length)
{
    if (pointDist(w.back(), p) < kFillRouteStretch)
        return;
    fillCutStitch(w.back(), p, length, [&](PointF q) { w.push_back(q); });
    w.push_back(p);
}

// The greatest squared distance whose square root (in single precision, as the distances are
// measured) is not beyond limit: a distance is beyond limit exactly when its square is beyond
// this. Not a number: no distance is beyond it.
float squaredLimit(float limit)
{
    const float inf = std::numeric_limits<float>::infinity();
    if (!(limit >= 0))
        return limit < 0 ? -1.0f : inf;
    if (limit == inf)
        return inf;
    if (!(limit < std::sqrt(std::numeric_limits<float>::max())))
        return std::numeric_limits<float>::max();
    float s = limit * limit;
    while (s > 0 && std::sqrt(s) > limit)
        s = std::nextafter(s, 0.0f);
    while (std::sqrt(std::nextafter(s, inf)) <= limit)
        s = std::nextafter(s, inf);
    return s;
}

// Squared distance from p to the segment a-b (the square of geomPointSegmentDistance).
float segmentDistanceSquared(PointF a, PointF b, PointF p)
{
    if (pointsCoincide(a, b))
        return pointDistSquared(p, a);
    return pointDistSquared(p, geomClosestOnSegment(a, b, p));
}

// True when p lies farther from the polyline w than the distance whose squared limit is given
// (squaredLimit). The square root is monotone, so the nearest segment is the one of least square;
// the search stops at the first segment within the limit.
bool fartherThan(const PointF* w, size_t n, PointF p, float limitSquared)
{
    if (n == 0)
        return 0.0f > limitSquared;
    float best = pointDistSquared(w[0], p);
    for (size_t i = 1; i < n && !(best <= limitSquared); ++i)
        best = std::min(best, segmentDistanceSquared(w[i - 1], w[i], p));
    return best > limitSquared;
}

// Walks the stitches of a path piece by piece between the places where they meet the boundary.
// The side of the region can change only at such a place, so only the piece that starts there is
// tested. A run of pieces outside between two places on the boundary (an excursion, over one
// stitch or several) is replaced by the way along the boundary, unless it keeps within the
// tolerance of that way. The routed path is only written out from the first change on (before
// it, it is the path itself).
struct Router {
    const PointF* path;
    int count; // of the path's points
    float length, tolerance;
    float toleranceSquared; // squaredLimit(tolerance)
    int index = 0;          // of the stitch walked (from path[index] to path[index + 1])
    PathBuffer result;
    bool changed = false;
    bool routedTo = false; // the last point written ends a way along the boundary
    // The excursion under way: where it left the region (when it did so on the boundary), the
    // stitch it left on, and the path's points it passed.
    bool outside = false;
    bool leftOnBoundary = false;
    Meet left{};
    int leftIndex = 0;
    std::vector<PointF> passed;
    MeetList meets;
    std::vector<PointF> way, run;
    NearGap gap;
    // What is known of the path's points on edges: ends[i % 2] of point i.
    EndsOnEdges ends[2];
    bool endsOnBoundary = false; // the last stitch walked ends on the boundary, at endMeet
    Meet endMeet{};

    void write(PointF p)
    {
        if (changed)
            result.push_back(p);
    }
    void writePassed()
    {
        if (changed)
            result.append(passed.data(), passed.data() + passed.size());
    }
    void leave(const Meet* at)
    {
        outside = true;
        leftOnBoundary = at != nullptr;
        if (at)
            left = *at;
        leftIndex = index;
        passed.clear();
    }
    // The excursion ends on the boundary (at) or with the path (null). Out of line: inlined, it
    // crowds the walk of the stitches, which seldom calls it.
    __attribute__((noinline)) void enter(const Meet* at)
    {
        outside = false;
        if (at && leftOnBoundary && left.ring == at->ring && !keptAsIs(*at)) {
            if (!changed) {
                // Routed paths come out a little longer than they went in: room for all at once.
                result.reserve(static_cast<size_t>(count) + count / 4 + 64);
                result.append(path, path + leftIndex + 1);
            }
            changed = true;
            for (const PointF& w : way)
                appendCut(result, w, length);
            routedTo = true;
            return;
        }
        writePassed();
    }
    // True when the excursion to `at` may stay as it is: it keeps within the tolerance of the way
    // along the boundary, and the way within the tolerance of it (the way is left in `way`). Each
    // point is measured from the other's first point before its segments: the rows' end test
    // (fillrows.cpp, endSettled) relies on that exact first measure (fillroute.h).
    bool keptAsIs(const Meet& at)
    {
        wayAlong(left, at, way);
        // The excursion's own points: where it left, the points it passed and where it came back.
        // Most pass one point or none: those are put in a local block.
        constexpr size_t kShort = 6;
        PointF shortRun[kShort + 2];
        const size_t passedCount = passed.size();
        PointF* r = shortRun;
        if (passedCount > kShort) {
            run.resize(passedCount + 2);
            r = run.data();
        }
        r[0] = left.at;
        for (size_t k = 0; k < passedCount; ++k)
            r[k + 1] = passed[k];
        r[passedCount + 1] = at.at;
        const size_t runCount = passedCount + 2;
        const PointF* w = way.data();
        const size_t wayCount = way.size();
        // Both start at the same point, at no distance from the other: beyond no tolerance but a
        // negative one.
        const size_t from = toleranceSquared >= 0 ? 1 : 0;
        for (size_t k = from; k < runCount; ++k)
            if (fartherThan(w, wayCount, r[k], toleranceSquared))
                return false;
        // A way of two points (its ends) from an excursion of one stitch is the excursion itself:
        // the test the other way round asks the same.
        if (wayCount == 2 && passedCount == 0)
            return true;
        for (size_t k = from; k < wayCount; ++k)
            if (fartherThan(r, runCount, w[k], toleranceSquared))
                return false;
        return true;
    }
    // Walks the stitches from i on while they stay inside, away from the boundary (most of a
    // fill), with what they need in locals; returns the first stitch that is not (count - 1 when
    // all are). Only when inside and not on the boundary: a stitch that starts where the last one
    // ended on the boundary is not clear of it.
    int clearRun(int i)
    {
        NearGap g = gap;
        const int last = count - 1;
        if (i < last && clearOfEdges(path[i], path[i + 1], g)) {
            // The first one may start where a way along the boundary ended.
            if (!routedTo || pointDist(result.back(), path[i + 1]) > 0)
                write(path[i + 1]);
            routedTo = false;
            ++i;
            auto clear = [&](int k) {
                return withinGap(path[k], path[k + 1], g) || clearOfEdges(path[k], path[k + 1], g);
            };
            if (changed) {
                for (; i < last && clear(i); ++i)
                    result.push_back(path[i + 1]);
            } else {
                while (i < last && clear(i))
                    ++i;
            }
        }
        gap = g;
        return i;
    }
    // The stitches from point i to point to, known to lie inside the region, while the walk is
    // inside: none of them leaves the region, so they are written as they are (the first one may
    // start where a way along the boundary ended).
    void passInside(int i, int to)
    {
        if (changed) {
            if (!routedTo || pointDist(result.back(), path[i + 1]) > 0)
                result.push_back(path[i + 1]);
            result.append(path + i + 2, path + to + 1);
        }
        routedTo = false;
        endsOnBoundary = false;
    }
    // The stitch i when it is not known to stay clear of the boundary.
    void stitch(int i)
    {
        index = i;
        const PointF a = path[i], b = path[i + 1];
        const double len = pointDist(a, b);
        if (len > kFillRouteStretch && std::isfinite(len)) {
            EndsOnEdges& atB = ends[(i + 1) % 2];
            atB.point = i + 1;
            meetsOf(a, b, meets, ends[i % 2].point == i ? &ends[i % 2] : nullptr, atB);
        } else
            meets.clear();
        double from = 0.0;
        const Meet* fromMeet = nullptr;
        // The places do not change on the way (leaving and entering do not search).
        const Meet* place = meets.at.data();
        const size_t places = meets.size;
        for (size_t k = 0; k <= places; ++k) {
            const bool last = k == places;
            const double to = last ? 1.0 : place[k].t;
            const bool stretch = (to - from) * len >= kFillRouteStretch;
            if (stretch && fromMeet) {
                const double t = (from + to) / 2;
                const bool in = insideRegion(a.x + t * (static_cast<double>(b.x) - a.x),
                                             a.y + t * (static_cast<double>(b.y) - a.y));
                if (outside) {
                    enter(fromMeet);
                    if (!in)
                        leave(fromMeet); // it touched the boundary from outside
                } else if (!in) {
                    leave(fromMeet);
                }
            }
            if (stretch)
                from = to;
            if (!last)
                fromMeet = &place[k];
        }
        endsOnBoundary = places > 0 && place[places - 1].t >= 1.0;
        if (endsOnBoundary)
            endMeet = place[places - 1];
        if (!outside) {
            if (!routedTo || pointDist(result.back(), b) > 0)
                write(b);
            routedTo = false;
            return;
        }
        // The points an excursion passes lie outside; one found inside means that a place on the
        // boundary was missed: the excursion is given up and the path kept as it is.
        if (!endsOnBoundary && insideRegion(b.x, b.y)) {
            writePassed();
            write(b);
            outside = false;
            routedTo = false;
            return;
        }
        passed.push_back(b);
    }
    // The end of the path: an excursion under way ends there, on the boundary or not.
    void finish()
    {
        if (outside)
            enter(endsOnBoundary ? &endMeet : nullptr);
    }
};

// Squared distance from (px, py) to the segment from (sx, sy) to (ex, ey).
double gapSquared(double px, double py, double sx, double sy, double ex, double ey)
{
    const double fx = ex - sx, fy = ey - sy, l2 = fx * fx + fy * fy;
    const double t = l2 > 0 ? std::max(0.0, std::min(1.0, ((px - sx) * fx + (py - sy) * fy) / l2)) : 0.0;
    const double gx = sx + t * fx - px, gy = sy + t * fy - py;
    return gx * gx + gy * gy;
}

// Whether two edges of the region cross: contours that overlap, or a contour that crosses itself.
// The pieces of the decomposition then need not lie inside the region as the even-odd test takes
// it. Edges that only touch do not count (so neither do neighbours on a contour, which share an
// end). Each pair is taken once, in the first band of height that lists both, boxes first. Past a
// bound on the number of pairs the bands list (`pairs`: a region of many tall edges) the answer is
// yes, without a look.
bool edgesCross(int64_t pairs)
{
    const FillModule& m = fillModule;
    if (pairs > 64 * static_cast<int64_t>(m.routeEdges.size()) + 4096)
        return true;
    const int32_t* start = m.routeBandStart.data();
    const FillBandEdge* listed = m.routeBandEdges.data();
    auto turn = [](PointF a, PointF b, PointF c) {
        return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
               (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
    };
    auto meet = [](PointF a, PointF b) { return a.x == b.x && a.y == b.y; };
    // A box is (least x, -greatest x, least y, -greatest y): two are apart when an entry of one
    // exceeds the negated other entry of its pair in the other, four comparisons at once.
#if defined(__SSE2__)
    using Box = __m128;
    auto boxOf = [](const FillBandEdge* p) { return _mm_loadu_ps(p->box); };
    const __m128 negate = _mm_set1_ps(-0.0f);
    auto apart = [&](Box pBox, const FillBandEdge* q) {
        const __m128 qBox = _mm_loadu_ps(q->box);
        const __m128 limit = _mm_xor_ps(_mm_shuffle_ps(qBox, qBox, _MM_SHUFFLE(2, 3, 0, 1)), negate);
        return _mm_movemask_ps(_mm_cmpgt_ps(pBox, limit)) != 0;
    };
#else
    using Box = const float*;
    auto boxOf = [](const FillBandEdge* p) { return p->box; };
    auto apart = [](Box pBox, const FillBandEdge* q) {
        const float* qBox = q->box;
        return (pBox[0] > -qBox[1]) | (pBox[1] > -qBox[0]) | (pBox[2] > -qBox[3]) | (pBox[3] > -qBox[2]);
    };
#endif
    auto cross = [&](const FillBandEdge* p, const FillBandEdge* q) {
        // Neighbours on a contour share an end: they touch.
        if (meet(p->to, q->from) || meet(p->from, q->to))
            return false;
        return turn(p->from, p->to, q->from) * turn(p->from, p->to, q->to) < 0 &&
               turn(q->from, q->to, p->from) * turn(q->from, q->to, p->to) < 0;
    };
    const int bands = bandCount();
    for (int b = 0; b < bands; ++b) {
        // Only pairs with an edge that begins in this band are new here: each such edge against
        // every edge listed after it, and against those before it that began in an earlier band.
        const FillBandEdge* const first = listed + start[b];
        const FillBandEdge* const end = listed + start[b + 1];
        for (const FillBandEdge* p = first; p < end; ++p) {
            if (p->firstBand != b)
                continue;
            const Box pBox = boxOf(p);
            for (const FillBandEdge* q = first; q < p; ++q)
                if (q->firstBand != b && !apart(pBox, q) && cross(p, q))
                    return true;
            for (const FillBandEdge* q = p + 1; q < end; ++q)
                if (!apart(pBox, q) && cross(p, q))
                    return true;
        }
    }
    return false;
}

// Lists the places where two edges of the region come within twice the routing's reach r of each
// other (routeCrowded, fillRouteCrowded), in a region whose edges do not cross: for each such pair
// a box that holds every point within r of both (such a point lies within r of a point of one edge
// that lies within 2 r of the other), rounded to single precision (which the margin of the reach
// dwarfs).
// - Two edges that follow one another on a contour meet at their common end v; a point of one at a
//   distance s from v lies s sin(angle) or more from the other (s when the angle is 90 degrees or
//   more), so only their parts within 2 r / sin(angle) of v (2 r) come that near: the box of those
//   parts, widened by r (a corner), listed for corners sharper than 90 degrees only.
// - Two other edges that do not cross come nearest at an end of one of them: each vertex is taken
//   against the edges listed in the bands within 2 r of its height, boxes first, and an edge within
//   2 r of it but not its own gives the boxes of the vertex's two edges and of that edge, widened by
//   r, where they overlap.
// 0 when a place is not a number (the region is then routed stitch by stitch), else 1.
int listCrowdedPlaces()
{
    FillModule& m = fillModule;
    const double r = fillRouteReach(), near2 = 4 * r * r;
    std::vector<FillCrowdedPlace> places;
    places.reserve(m.routePoints.size()); // a corner at each vertex, a few places apart
    auto place = [&](double x0, double y0, double x1, double y1) {
        places.push_back(FillCrowdedPlace{{static_cast<float>(x0 - r), -static_cast<float>(x1 + r),
                                           static_cast<float>(y0 - r), -static_cast<float>(y1 + r)}});
    };
    const int32_t* start = m.routeBandStart.data();
    const FillBandEdge* listed = m.routeBandEdges.data();
    for (int g = 0; g + 1 < static_cast<int>(m.routeRings.size()); ++g) {
        const Ring ring = ringOf(g);
        const int first = m.routeRings[g]; // the ring's first edge
        for (int j = 0; j < ring.n; ++j) {
            const PointF v = ring.v[j], u = ring.v[ring.prev(j)], w = ring.v[ring.next(j)];
            const double ux = static_cast<double>(u.x) - v.x, uy = static_cast<double>(u.y) - v.y;
            const double wx = static_cast<double>(w.x) - v.x, wy = static_cast<double>(w.y) - v.y;
            const double lu2 = ux * ux + uy * uy, lw2 = wx * wx + wy * wy, dot = ux * wx + uy * wy;
            // The corner: how far from v along each edge (the whole edges when one has no length).
            // Corners of 90 degrees or more are not listed (most: no root taken): a point within r
            // of both their edges lies within sqrt(2) r of v (fillroute.h).
            if (!(lu2 > 0 && lw2 > 0 && dot <= 0)) {
                const double lu = std::sqrt(lu2), lw = std::sqrt(lw2);
                double su = 1, sw = 1;
                if (lu > 0 && lw > 0) {
                    const double across = std::fabs(ux * wy - uy * wx);
                    const double reach = across > 0 ? 2 * r * lu * lw / across : lu + lw;
                    su = std::min(lu, reach) / lu;
                    sw = std::min(lw, reach) / lw;
                }
                const double px = v.x + su * ux, py = v.y + su * uy, qx = v.x + sw * wx, qy = v.y + sw * wy;
                place(std::min({static_cast<double>(v.x), px, qx}),
                      std::min({static_cast<double>(v.y), py, qy}),
                      std::max({static_cast<double>(v.x), px, qx}),
                      std::max({static_cast<double>(v.y), py, qy}));
            }
            // Other edges near v.
            const float query[4] = {static_cast<float>(v.x + 2 * r), -static_cast<float>(v.x - 2 * r),
                                    static_cast<float>(v.y + 2 * r), -static_cast<float>(v.y - 2 * r)};
            const int own = first + j, before = first + ring.prev(j);
            const int b0 = walkBandOf(v.y - 2 * r), b1 = walkBandOf(v.y + 2 * r);
            for (int band = b0; band <= b1; ++band) {
                for (int32_t k = start[band], end = start[band + 1]; k < end; ++k) {
                    const FillBandEdge& be = listed[k];
                    if ((band > b0 && be.firstBand < band) || boxClear(be.box, query) || be.edge == own ||
                        be.edge == before ||
                        gapSquared(v.x, v.y, be.from.x, be.from.y, be.to.x, be.to.y) >= near2)
                        continue;
                    const double left = std::min({u.x, v.x, w.x}), right = std::max({u.x, v.x, w.x});
                    const double top = std::min({u.y, v.y, w.y}), bottom = std::max({u.y, v.y, w.y});
                    place(std::max(left, static_cast<double>(be.box[0])),
                          std::max(top, static_cast<double>(be.box[2])),
                          std::min(right, static_cast<double>(-be.box[1])),
                          std::min(bottom, static_cast<double>(-be.box[3])));
                }
            }
        }
    }
    // Listed by the bands of height they reach.
    const int nb = bandCount();
    m.routeCrowdStart.assign(nb + 2, 0);
    for (const FillCrowdedPlace& c : places) {
        if (!(std::isfinite(c.box[0]) && std::isfinite(c.box[1]) && std::isfinite(c.box[2]) &&
              std::isfinite(c.box[3])))
            return 0;
        countBands(m.routeCrowdStart, walkBandOf(c.box[2]), walkBandOf(-c.box[3]));
    }
    sumBandStarts(m.routeCrowdStart, nb);
    m.routeCrowded.resize(m.routeCrowdStart[nb]);
    std::vector<int32_t> fill(m.routeCrowdStart.begin(), m.routeCrowdStart.end() - 1);
    for (const FillCrowdedPlace& c : places)
        for (int b = walkBandOf(c.box[2]), last = walkBandOf(-c.box[3]); b <= last; ++b)
            m.routeCrowded[fill[b]++] = c;
    return 1;
}

} // namespace

// The routing takes a stitch end to lie on an edge when its single-precision distance is below
// kFillRouteOnEdge, and a crossing within a few billionths beyond the segments' ends to be one.
// routeClear's part that grows with the coordinates bounds the single-precision error (as in
// meetsOf); the reach is kept well beyond both.
double fillRouteReach()
{
    return 2 * kFillRouteOnEdge + (fillModule.routeClear - 1.0);
}

int32_t fillSetRouteRegion(int32_t contourCount, const ContourRecord* contours, const PointF* points)
{
    FillModule& m = fillModule;
    fillClearRouteRegion();
    try {
        // Room for all at once (the counts of the contours kept).
        size_t total = 0, rings = 0;
        for (int c = 0; c < contourCount; ++c)
            if (contours[c].count >= 3) {
                total += static_cast<size_t>(contours[c].count);
                ++rings;
            }
        m.routePoints.reserve(total);
        m.routeEdges.reserve(total);
        m.routeLengths.reserve(total + rings);
        m.routeRings.reserve(rings + 1);
        m.routeRings.push_back(0);
        // One pass over the points and edges: the edges, the rings' lengths, the greatest
        // coordinate (for routeClear), the least and greatest height and the edges' total rise.
        double reach = 0, rise = 0;
        float top = 0, bottom = 0;
        for (int c = 0; c < contourCount; ++c) {
            if (contours[c].count < 3)
                continue;
            const int r = static_cast<int>(m.routeRings.size()) - 1;
            const PointF* v = points + contours[c].start;
            const int n = contours[c].count;
            if (r == 0)
                top = bottom = v[0].y;
            m.routePoints.insert(m.routePoints.end(), v, v + n);
            m.routeRings.push_back(static_cast<int32_t>(m.routePoints.size()));
            double sum = 0;
            m.routeLengths.push_back(0);
            for (int i = 0; i < n; ++i) {
                const PointF p = v[i], q = v[i + 1 < n ? i + 1 : 0];
                const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
                const double len = std::sqrt(dx * dx + dy * dy);
                const double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
                m.routeEdges.push_back(FillRouteEdge{p, q, r, i, 0, nx, ny, nx * p.x + ny * p.y, len});
                sum += pointDist(p, q);
                m.routeLengths.push_back(sum);
                reach = std::max(reach, std::max(std::fabs(static_cast<double>(p.x)),
                                                 std::fabs(static_cast<double>(p.y))));
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
                rise += std::fabs(dy);
            }
        }
        const int edges = static_cast<int>(m.routeEdges.size());
        if (edges < 3) {
            fillClearRouteRegion();
            return 1;
        }
        // A stitch end counts as on an edge within kFillRouteOnEdge of it, as measured in single precision,
        // whose error grows with the size of the coordinates: one unit, and a little more for far
        // coordinates, leaves room for both. (An edge of no length has the line 0 = 0, which keeps
        // it.)
        m.routeClear = 1.0 + 1e-5 * reach;
        // Bands of height: about as many as edges, fewer when tall edges would be listed in too
        // many of them.
        const double height = static_cast<double>(bottom) - top;
        double bands = std::min<double>(edges, 65536);
        if (rise > 0)
            bands = std::min(bands, 4.0 * edges * height / rise);
        const int nb = std::isfinite(bands) && bands >= 1 ? static_cast<int>(bands) : 1;
        m.routeTop = top;
        m.routeBandHeight = height > 0 && std::isfinite(height) ? static_cast<float>(height / nb) : 1.0f;
        m.routeBandStart.assign(nb + 2, 0);
        walkBands = WalkBands{m.routeTop, m.routeBandHeight, static_cast<double>(nb - 1)};
        // Each edge's first and last band (the last kept for the listing below), counted into
        // where each band's list starts. One block, left unset (every entry is written before it
        // is read), holds the last bands and, after them, where each band's listing has got to.
        const std::unique_ptr<int32_t[]> scratch(new int32_t[static_cast<size_t>(edges) + nb]);
        int32_t* const lastBand = scratch.get();
        int32_t* const fill = lastBand + edges;
        for (int i = 0; i < edges; ++i) {
            FillRouteEdge& e = m.routeEdges[i];
            e.firstBand = walkBandOf(std::min(e.from.y, e.to.y));
            lastBand[i] = walkBandOf(std::max(e.from.y, e.to.y));
            countBands(m.routeBandStart, e.firstBand, lastBand[i]);
        }
        sumBandStarts(m.routeBandStart, nb);
        // The pairs of edges the bands list, for the bound of the look for crossing edges.
        int64_t pairs = 0;
        for (int b = 0; b < nb; ++b) {
            const int64_t lists = m.routeBandStart[b + 1] - m.routeBandStart[b];
            pairs += lists * (lists - 1) / 2;
        }
        m.routeBandEdges.resize(m.routeBandStart[nb]);
        std::copy(m.routeBandStart.begin(), m.routeBandStart.end() - 1, fill);
        for (int i = 0; i < edges; ++i) {
            const FillRouteEdge& e = m.routeEdges[i];
            const FillBandEdge listed{{std::min(e.from.x, e.to.x), -std::max(e.from.x, e.to.x),
                                       std::min(e.from.y, e.to.y), -std::max(e.from.y, e.to.y)},
                                      e.from,
                                      e.to,
                                      i,
                                      e.firstBand};
            for (int b = e.firstBand; b <= lastBand[i]; ++b)
                m.routeBandEdges[fill[b]++] = listed;
        }
        // A region whose edges cross is routed stitch by stitch (what the generation knows of its
        // pieces does not hold for it).
        if (m.stitchRecord && (edgesCross(pairs) || !listCrowdedPlaces()))
            m.stitchRecord = false;
        // In a scan that records its stitches, the routing passes over the runs known to lie
        // inside; what it tests lies mostly at the boundary, where the stretches clear nothing.
        if (!m.stitchRecord)
            nearStretches(top, bottom, rise);
    } catch (const std::bad_alloc&) {
        fillClearRouteRegion();
        return 0;
    }
    return 1;
}

namespace
{

// The next float above v (std::nextafter(v, infinity)) for a finite v, without the library call:
// the step of the bit pattern away from zero above it, toward zero below it, from either zero the
// least positive float.
inline float nextFloatUp(float v)
{
    if (v == 0)
        return std::numeric_limits<float>::denorm_min();
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits += 1u - ((bits >> 31) << 1); // one up, or one down (minus one) with the sign bit set
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Whether the listed edge runs from c to d or from d to c, bit for bit.
bool isEdge(const FillBandEdge& e, PointF c, PointF d)
{
    auto same = [](PointF p, PointF q) { return std::memcmp(&p, &q, sizeof(PointF)) == 0; };
    return (same(e.from, c) && same(e.to, d)) || (same(e.from, d) && same(e.to, c));
}

} // namespace

int32_t fillRouteHasEdge(PointF c, PointF d)
{
    const FillModule& m = fillModule;
    if (m.routeBandStart.size() < 2)
        return 0;
    // An edge is listed first in the band of its least height.
    const int band = walkBandOf(std::min(c.y, d.y));
    for (int32_t k = m.routeBandStart[band]; k < m.routeBandStart[band + 1]; ++k)
        if (isEdge(m.routeBandEdges[k], c, d))
            return 1;
    return 0;
}

namespace
{

// The query box of a stitch a-b for fillRouteNearOnly: its box widened by the reach, in single
// precision (right, -left, bottom, -top), and its first and last band. False when an end is not a
// finite number or lies near the float range's end (its box would not fit single precision).
struct NearQuery {
    // (Left unset until set: a few of them are made for each stitch.)
    double ax, ay, bx, by;
    float box[4];
    int b0, b1;
    bool set(PointF a, PointF b, double reach)
    {
        ax = a.x, ay = a.y, bx = b.x, by = b.y;
        const double x0 = std::min(ax, bx) - reach, x1 = std::max(ax, bx) + reach;
        const double y0 = std::min(ay, by) - reach, y1 = std::max(ay, by) + reach;
        constexpr double kFar = 1e30;
        if (!(x0 <= x1 && y0 <= y1 && std::fabs(x0) < kFar && std::fabs(x1) < kFar && std::fabs(y0) < kFar &&
              std::fabs(y1) < kFar)) {
            box[0] = box[1] = box[2] = box[3] = 0;
            b0 = b1 = 0;
            return false;
        }
        // Widened by a step so that its rounding does not narrow it ((-nextafter(v, -infinity) is
        // nextafter(-v, infinity)).
#if defined(__SSE2__)
        // nextFloatUp of the four at once, stored at once (the box is read as one block).
        const __m128 v = _mm_movelh_ps(_mm_cvtpd_ps(_mm_set_pd(-x0, x1)), _mm_cvtpd_ps(_mm_set_pd(-y0, y1)));
        const __m128i bits = _mm_castps_si128(v);
        const __m128i up = _mm_add_epi32(bits, _mm_or_si128(_mm_srai_epi32(bits, 31), _mm_set1_epi32(1)));
        const __m128i zero = _mm_castps_si128(_mm_cmpeq_ps(v, _mm_setzero_ps()));
        _mm_storeu_ps(box, _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(zero, _mm_set1_epi32(1)),
                                                         _mm_andnot_si128(zero, up))));
#else
        box[0] = nextFloatUp(static_cast<float>(x1));
        box[1] = nextFloatUp(-static_cast<float>(x0));
        box[2] = nextFloatUp(static_cast<float>(y1));
        box[3] = nextFloatUp(-static_cast<float>(y0));
#endif
        b0 = walkBandOf(y0);
        b1 = walkBandOf(y1);
        return true;
    }
    // Whether the edge p-q comes within the reach (reach2 its square) of a-b: the segments meet
    // (touching or along one line counts), or an end of one lies within the reach of the other.
    bool near(PointF p, PointF q, double reach2) const
    {
        auto turn = [](double px, double py, double qx, double qy, double rx, double ry) {
            return (qx - px) * (ry - py) - (qy - py) * (rx - px);
        };
        const double cx = p.x, cy = p.y, dx = q.x, dy = q.y;
        const double t1 = turn(ax, ay, bx, by, cx, cy), t2 = turn(ax, ay, bx, by, dx, dy);
        const double t3 = turn(cx, cy, dx, dy, ax, ay), t4 = turn(cx, cy, dx, dy, bx, by);
        if (!((t1 > 0 && t2 > 0) || (t1 < 0 && t2 < 0) || (t3 > 0 && t4 > 0) || (t3 < 0 && t4 < 0)))
            return true;
        return !(
            gapSquared(ax, ay, cx, cy, dx, dy) >= reach2 && gapSquared(bx, by, cx, cy, dx, dy) >= reach2 &&
            gapSquared(cx, cy, ax, ay, bx, by) >= reach2 && gapSquared(dx, dy, ax, ay, bx, by) >= reach2);
    }
};

// Whether an edge listed in the bands comes within the reach of the stitch of q: the edges whose
// boxes reach q's box, each once (an edge listed in several bands is taken in the first of them
// visited), but the two given, are measured.
bool nearStitch(const NearQuery& q, double reach2, PointF c1, PointF d1, PointF c2, PointF d2)
{
    const FillModule& m = fillModule;
    const int32_t* start = m.routeBandStart.data();
    const FillBandEdge* listed = m.routeBandEdges.data();
    for (int band = q.b0; band <= q.b1; ++band) {
        for (int32_t k = start[band], end = start[band + 1]; k < end; ++k) {
            const FillBandEdge& be = listed[k];
            if (boxClear(be.box, q.box) || (band > q.b0 && be.firstBand < band))
                continue;
            if (isEdge(be, c1, d1) || isEdge(be, c2, d2))
                continue;
            if (q.near(be.from, be.to, reach2))
                return true;
        }
    }
    return false;
}

} // namespace

namespace
{

// Whether an edge but the two given comes within the reach of a stitch of a short path,
// path[0 .. count) with at most kNearRun stitches: the edges that reach the box of them all are
// gathered once (the box of each stitch lies in it, its bands among its bands); each stitch then
// measures those of them that its own bands list and whose boxes reach its own box, the edges it
// would meet in its bands. Most paths have none near but the two given. False as well when a point
// is not a finite number (bad set).
constexpr int kNearRun = 6;
bool nearRun(const PointF* path, int count, double reach, double reach2, PointF c1, PointF d1, PointF c2,
             PointF d2, bool* bad)
{
    const FillModule& m = fillModule;
    const int stitches = count - 1;
    if (stitches < 1 || stitches > kNearRun)
        return false;
    NearQuery q[kNearRun];
    bool finite = q[0].set(path[0], path[1], reach);
    for (int i = 1; i < stitches; ++i)
        finite &= q[i].set(path[i], path[i + 1], reach);
    if (!finite) {
        *bad = true;
        return false;
    }
    float box[4];
    int b0 = q[0].b0, b1 = q[0].b1;
#if defined(__SSE2__)
    // (No box holds a zero or a number that is not one.)
    __m128 most = _mm_loadu_ps(q[0].box);
    for (int i = 1; i < stitches; ++i) {
        most = _mm_max_ps(most, _mm_loadu_ps(q[i].box));
        b0 = std::min(b0, q[i].b0);
        b1 = std::max(b1, q[i].b1);
    }
    _mm_storeu_ps(box, most);
#else
    std::copy(q[0].box, q[0].box + 4, box);
    for (int i = 1; i < stitches; ++i) {
        for (int k = 0; k < 4; ++k)
            box[k] = std::max(box[k], q[i].box[k]);
        b0 = std::min(b0, q[i].b0);
        b1 = std::max(b1, q[i].b1);
    }
#endif
    constexpr int kRoom = 8;
    const FillBandEdge* found[kRoom];
    int bandsOf[kRoom][2];
    int n = 0;
    const int32_t* start = m.routeBandStart.data();
    const FillBandEdge* listed = m.routeBandEdges.data();
    for (int band = b0; band <= b1; ++band) {
        for (int32_t k = start[band], end = start[band + 1]; k < end; ++k) {
            const FillBandEdge& be = listed[k];
            if (boxClear(be.box, box) || (band > b0 && be.firstBand < band))
                continue;
            if (isEdge(be, c1, d1) || isEdge(be, c2, d2))
                continue;
            if (n == kRoom) {
                // Too many to keep: each stitch searches its bands.
                for (int i = 0; i < stitches; ++i)
                    if (nearStitch(q[i], reach2, c1, d1, c2, d2))
                        return true;
                return false;
            }
            // The bands that list the edge: from its first to that of its greatest height.
            bandsOf[n][0] = be.firstBand;
            bandsOf[n][1] = walkBandOf(-be.box[3]);
            found[n++] = &be;
        }
    }
    for (int i = 0; n > 0 && i < stitches; ++i)
        for (int j = 0; j < n; ++j)
            if (bandsOf[j][0] <= q[i].b1 && bandsOf[j][1] >= q[i].b0 && !boxClear(found[j]->box, q[i].box) &&
                q[i].near(found[j]->from, found[j]->to, reach2))
                return true;
    return false;
}

} // namespace

int32_t fillRouteNearOnly(const PointF* path, int32_t count, PointF c1, PointF d1, PointF c2, PointF d2)
{
    const FillModule& m = fillModule;
    if (count < 2)
        return 1;
    if (m.routeBandStart.size() < 2)
        return 0;
    const double reach = fillRouteReach(), reach2 = reach * reach;
    if (count == 2) {
        NearQuery q;
        return q.set(path[0], path[1], reach) && !nearStitch(q, reach2, c1, d1, c2, d2) ? 1 : 0;
    }
    // A few stitches at a time (over a long row the box of them all would gather the edges near
    // either end).
    for (int32_t i = 0; i + 1 < count; i += kNearRun) {
        bool bad = false;
        const int n = static_cast<int>(std::min<int32_t>(kNearRun, count - 1 - i)) + 1;
        if (nearRun(path + i, n, reach, reach2, c1, d1, c2, d2, &bad) || bad)
            return 0;
    }
    return 1;
}

int32_t fillRouteCrowded(PointF p)
{
    const FillModule& m = fillModule;
    if (m.routeCrowdStart.size() < 2 || !(p.x == p.x && p.y == p.y))
        return 1;
    const float query[4] = {p.x, -p.x, p.y, -p.y};
    const FillCrowdedPlace* places = m.routeCrowded.data();
    const int band = walkBandOf(p.y);
    for (int32_t k = m.routeCrowdStart[band], end = m.routeCrowdStart[band + 1]; k < end; ++k)
        if (!boxClear(places[k].box, query))
            return 1;
    return 0;
}

void fillClearRouteRegion()
{
    FillModule& m = fillModule;
    std::vector<PointF>().swap(m.routePoints);
    std::vector<int32_t>().swap(m.routeRings);
    std::vector<FillRouteEdge>().swap(m.routeEdges);
    std::vector<int32_t>().swap(m.routeBandStart);
    std::vector<FillBandEdge>().swap(m.routeBandEdges);
    std::vector<double>().swap(m.routeLengths);
    std::vector<int32_t>().swap(m.routeNearStart);
    std::vector<std::pair<double, double>>().swap(m.routeNear);
    std::vector<int32_t>().swap(m.routeCrowdStart);
    std::vector<FillCrowdedPlace>().swap(m.routeCrowded);
}

namespace
{

// The place of p in the scan's output, or -1 when the scan records no stitches or p lies outside
// its output.
int64_t outputPlace(const PointF* p)
{
    const FillModule& m = fillModule;
    if (!m.stitchRecord || !m.outBase || p < m.outBase || (m.outLimit && p > m.outLimit))
        return -1;
    return p - m.outBase;
}

} // namespace

void fillNoteStitches(const PointF* from, const PointF* to)
{
    const int64_t a = outputPlace(from), b = outputPlace(to);
    if (a < 0 || b <= a || b > INT32_MAX)
        return;
    std::vector<FillStitchRun>& runs = fillModule.stitchRuns;
    const FillStitchRun run{static_cast<int32_t>(a), static_cast<int32_t>(b)};
    try {
        if (!runs.empty() && runs.back().to == a) {
            runs.back().to = run.to;
        } else if (runs.empty() || runs.back().to <= a) {
            runs.push_back(run);
        } else {
            // Before runs noted earlier: in its place, so that the runs stay in order.
            auto at = std::lower_bound(
                runs.begin(), runs.end(), run,
                [](const FillStitchRun& p, const FillStitchRun& q) { return p.from < q.from; });
            runs.insert(at, run);
        }
    } catch (const std::bad_alloc&) {
        // Without the note the stitches are routed as unknown ones.
    }
}

size_t fillStitchMark()
{
    return fillModule.stitchRuns.size();
}

void fillMoveStitches(const PointF* at, int32_t by)
{
    const int64_t a = outputPlace(at);
    if (a < 0 || by == 0)
        return;
    std::vector<FillStitchRun>& runs = fillModule.stitchRuns;
    size_t k = runs.size();
    for (; k > 0 && runs[k - 1].from >= a; --k) {
        runs[k - 1].from += by;
        runs[k - 1].to += by;
    }
    // A run across the place loses its stitch into it (points now lie between).
    if (k > 0 && runs[k - 1].to >= a) {
        runs[k - 1].to = static_cast<int32_t>(a - 1);
        if (runs[k - 1].to <= runs[k - 1].from)
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(k - 1));
    }
}

void fillReverseStitches(size_t mark, const PointF* base, int32_t n)
{
    const int64_t b = outputPlace(base);
    std::vector<FillStitchRun>& runs = fillModule.stitchRuns;
    if (b < 0 || mark >= runs.size())
        return;
    const int64_t turn = 2 * b + n - 1; // point p goes to turn - p
    for (size_t k = mark; k < runs.size(); ++k) {
        const int32_t from = runs[k].from;
        runs[k].from = static_cast<int32_t>(turn - runs[k].to);
        runs[k].to = static_cast<int32_t>(turn - from);
    }
    std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(mark), runs.end());
}

void fillForgetStitches(size_t mark)
{
    std::vector<FillStitchRun>& runs = fillModule.stitchRuns;
    if (mark < runs.size())
        runs.resize(mark);
}

void fillDropStitches()
{
    FillModule& m = fillModule;
    const std::vector<int32_t>& dropped = m.stitchDropped;
    if (dropped.empty())
        return;
    // The runs' points are asked for in rising order: the points dropped before each are counted
    // on from the last one asked.
    const size_t drops = dropped.size();
    size_t before = 0; // the points dropped before the point last asked
    auto place = [&](int32_t p) {
        while (before < drops && dropped[before] < p)
            ++before;
        return p - static_cast<int32_t>(before);
    };
    std::vector<FillStitchRun>& runs = m.stitchRuns;
    try {
        std::vector<FillStitchRun> cut;
        cut.reserve(runs.size() + drops);
        size_t d = 0; // the first point dropped at or after the run's start
        for (const FillStitchRun& r : runs) {
            while (d > 0 && dropped[d - 1] >= r.from)
                --d; // (runs share their ends: a drop may cut two)
            while (d < drops && dropped[d] < r.from)
                ++d;
            // A dropped point ends the run's part before it; the part after it starts past it.
            int32_t a = r.from;
            for (; d < drops && dropped[d] <= r.to; ++d) {
                if (dropped[d] - 1 > a) {
                    const int32_t from = place(a);
                    cut.push_back(FillStitchRun{from, place(dropped[d] - 1)});
                }
                a = std::max(a, dropped[d] + 1);
            }
            if (r.to > a) {
                const int32_t from = place(a);
                cut.push_back(FillStitchRun{from, place(r.to)});
            }
        }
        runs.swap(cut);
    } catch (const std::bad_alloc&) {
        runs.clear(); // every stitch is then routed
    }
    m.stitchDropped.clear();
}

int32_t fillRouteInside(PointF** points, int32_t count, float length, float tolerance)
{
    if (!points || !*points || count < 2 || fillModule.routeEdges.empty() || bandCount() < 1)
        return count;
    const PointF* p = *points;
    Router r;
    r.path = p;
    r.count = count;
    r.length = length;
    r.tolerance = tolerance;
    r.toleranceSquared = squaredLimit(tolerance);
    try {
        // The stitches known to lie inside, runs next to each other joined.
        std::vector<std::pair<int32_t, int32_t>> known;
        if (fillModule.stitchRecord) {
            for (const FillStitchRun& run : fillModule.stitchRuns) {
                if (run.to > count - 1)
                    continue;
                if (!known.empty() && known.back().second == run.from)
                    known.back().second = run.to;
                else
                    known.emplace_back(run.from, run.to);
            }
        }
        size_t next = 0; // the first known run that does not end before the stitch walked
        // The stitch i when it lies in a known run and the walk is inside: the run's stitches are
        // passed over (written as they are); returns the run's last point, or i.
        auto passKnown = [&](int i) {
            while (next < known.size() && known[next].second <= i)
                ++next;
            if (r.outside || next == known.size() || known[next].first > i)
                return i;
            const int to = known[next].second;
            r.passInside(i, to);
            return to;
        };
        if (!insideRegion(p[0].x, p[0].y))
            r.leave(nullptr);
        for (int i = 0; i + 1 < count; ++i) {
            i = passKnown(i);
            if (i + 1 >= count)
                break;
            if (!r.outside && !r.endsOnBoundary) {
                const int from = i;
                i = r.clearRun(i);
                if (i + 1 >= count)
                    break;
                // A known run reached by the clear ones: passed, and the walk goes on after it.
                if (i != from) {
                    const int stop = i;
                    i = passKnown(i);
                    if (i + 1 >= count)
                        break;
                    if (i != stop) {
                        --i;
                        continue;
                    }
                }
            }
            r.stitch(i);
        }
        r.finish();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (!r.changed)
        return count;
    if (r.result.size > 0x7fffffffu)
        return -1;
    const int32_t routed = static_cast<int32_t>(r.result.size);
    std::free(*points);
    *points = r.result.release();
    return routed;
}
