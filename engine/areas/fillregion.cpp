#include "engine/areas/fillregion.h"
#include "engine/areas/fillchain.h"
#include "engine/areas/fillstate.h"
#include "engine/geometry/polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// Vertex marks of the combined polygon (an int per vertex, so that piece numbers above 127 fit).
constexpr int kUnvisited = 1;
constexpr int kVisited = 0;
constexpr int kCut = -1;
constexpr int kDoubleCut = -3; // two cuts start here (split before pairing)
constexpr int kRegular = -2;

// The combined polygon with its marks. Insertions keep the registered walk indices in step.
struct Combined {
    std::vector<PointF> pts;
    std::vector<int> marks;
    // The walk indices that insertions move (the cutting at extremes sets two).
    int* tracked[2] = {};
    int trackedCount = 0;
    int error = 0;

    int n() const { return static_cast<int>(pts.size()); }
    int next(int i) const { return i + 1 < n() ? i + 1 : 0; }
    int prev(int i) const { return i > 0 ? i - 1 : n() - 1; }
    // Inserts p at position pos (before the vertex now there).
    void insertAt(int pos, PointF p, int mark)
    {
        pts.insert(pts.begin() + pos, p);
        if (!marks.empty())
            marks.insert(marks.begin() + pos, mark);
        for (int k = 0; k < trackedCount; ++k)
            if (*tracked[k] >= pos)
                ++*tracked[k];
    }
};

int sideOf(float vy, float y, float tol)
{
    if (vy > y + tol)
        return 1;
    if (vy < y - tol)
        return -1;
    return 0;
}

// Ray from (x, y) towards -x: index k of the vertex ending the met edge (k-1, k) and the meeting x.
bool fillCastLeft(const Combined& c, float x, float y, int* kOut, float* xOut)
{
    const int n = c.n();
    int current = 0;
    for (int i = n - 1; i >= 0 && current == 0; --i)
        current = sideOf(c.pts[i].y, y, 0.001f);
    int candidate = -1;
    float bestX = 0.0f;
    int crossings = 0;
#if defined(__SSE2__)
    const __m128 above = _mm_set1_ps(y + 0.001f), below = _mm_set1_ps(y - 0.001f);
#endif
    for (int i = 0; i < n; ++i) {
#if defined(__SSE2__)
        // Four vertices on the side the boundary is on give nothing (no crossing, none on the
        // ray): they are passed over together.
        if (current != 0) {
            while (i + 4 <= n) {
                const __m128 p01 = _mm_loadu_ps(&c.pts[i].x), p23 = _mm_loadu_ps(&c.pts[i + 2].x);
                const __m128 ys = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
                const int same =
                    _mm_movemask_ps(current > 0 ? _mm_cmpgt_ps(ys, above) : _mm_cmplt_ps(ys, below));
                if (same != 15)
                    break;
                i += 4;
            }
            if (i >= n)
                break;
        }
#endif
        const int p = c.prev(i);
        const int s = sideOf(c.pts[i].y, y, 0.001f);
        if (s != 0 && s == -current) {
            PointF at;
            fillEdgeXAtY(&at, y, &c.pts[p], &c.pts[i]);
            if (at.x < x) {
                ++crossings;
                if (candidate < 0 || at.x > bestX) {
                    candidate = i;
                    bestX = at.x;
                }
            }
            current = s;
        } else if (s == 0 && c.pts[i].x < x) {
            if (candidate < 0 || c.pts[i].x > bestX) {
                candidate = i;
                bestX = c.pts[i].x;
            }
        }
    }
    if (candidate < 0)
        return false;
    const int pc = c.prev(candidate);
    if (sideOf(c.pts[candidate].y, y, 0.001f) != 0 && sideOf(c.pts[pc].y, y, 0.001f) == 0) {
        if (crossings % 2 == 0)
            return false;
        *kOut = pc;
        *xOut = c.pts[pc].x;
        return true;
    }
    if (crossings % 2 == 0)
        return false;
    // The met edge must run upward. A vertex that touches the ray from above (the boundary comes
    // down to it and goes up again) takes the bridge as well.
    if (c.pts[candidate].y > c.pts[pc].y + 0.000001f) {
        const bool touching = sideOf(c.pts[candidate].y, y, 0.001f) == 0 &&
                              c.pts[c.next(candidate)].y < c.pts[candidate].y - 0.000001f;
        if (!touching)
            return false;
    }
    *kOut = candidate;
    *xOut = bestX;
    return true;
}

bool fillBridgeHole(Combined& c, const PointF* hole, int count, int maxIndex)
{
    int h = maxIndex;
    const float hy = hole[maxIndex].y;
    for (int steps = 0; steps < count; ++steps) {
        int b = h > 0 ? h - 1 : count - 1;
        if (std::fabs(hole[b].y - hy) > 0.001f || b == maxIndex)
            break;
        h = b;
    }
    int k = 0;
    float mx = 0.0f;
    if (!fillCastLeft(c, hole[h].x, hole[h].y, &k, &mx))
        return false;
    std::vector<PointF> splice;
    splice.reserve(count + 3);
    const bool onRay = c.pts[k].y >= hole[h].y - 0.001f;
    const PointF meet = onRay ? c.pts[k] : PointF{mx, hole[h].y};
    splice.push_back(meet);
    // The hole from h round to h again.
    splice.insert(splice.end(), hole + h, hole + count);
    splice.insert(splice.end(), hole, hole + h);
    splice.push_back(hole[h]);
    if (!onRay)
        splice.push_back(meet);
    c.pts.insert(c.pts.begin() + k, splice.begin(), splice.end());
    return true;
}

struct HoleInfo {
    int contour;
    int maxIndex;
    float x, y;
};

int fillBridgeHoles(Combined& c, int contourCount, ContourRecord* contours, PointF* points)
{
    std::vector<HoleInfo> holes;
    for (int i = 0; i < contourCount; ++i) {
        PointF* pts = points + contours[i].start;
        int32_t cnt = contours[i].count;
        fillDropRepeats(&cnt, pts);
        contours[i].count = cnt;
        if (cnt < 1)
            continue;
        int maxIndex = 0;
        int orient = fillOrientation(cnt, pts, &maxIndex);
        if (i == 0) {
            if (orient == 0)
                fillReverseContour(cnt, pts, &maxIndex);
            c.pts.assign(pts, pts + cnt);
        } else {
            if (orient == 1)
                fillReverseContour(cnt, pts, &maxIndex);
            holes.push_back({i, maxIndex, pts[maxIndex].x, pts[maxIndex].y});
        }
    }
    std::stable_sort(holes.begin(), holes.end(), [](const HoleInfo& a, const HoleInfo& b) {
        if (std::fabs(a.y - b.y) > 0.001f)
            return a.y > b.y;
        return a.x < b.x - 0.001f;
    });
    for (const HoleInfo& hole : holes) {
        const ContourRecord& r = contours[hole.contour];
        if (!fillBridgeHole(c, points + r.start, r.count, hole.maxIndex))
            return kFillErrHoleBridge;
    }
    return 0;
}

// The edge nearest a point so far, as fillSnapToOutline looks for it.
struct Snap {
    PointF* point;
    int best = -1;
    float dist = 0.0f, t = 0.0f, len = 0.0f;
};

// Takes the edge i, from a to b (differences dx, dy, length len above 0.001), into the search for
// the point's nearest edge.
inline void snapEdge(Snap& s, int i, PointF a, PointF b, float dx, float dy, float len)
{
    const PointF* point = s.point;
    const float t = ((point->x - a.x) * dx + (point->y - a.y) * dy) / (len * len);
    float d;
    // An end surely not nearer than the best edge so far is passed over without its length.
    if (t < -0.001f) {
        if (s.best >= 0 && fillLengthAgainst(point->x - a.x, point->y - a.y, s.dist) > 0)
            return;
        d = std::hypot(point->x - a.x, point->y - a.y);
    } else if (t > 1.001f) {
        if (s.best >= 0 && fillLengthAgainst(point->x - b.x, point->y - b.y, s.dist) > 0)
            return;
        d = std::hypot(point->x - b.x, point->y - b.y);
    } else
        d = std::fabs((point->x - a.x) * dy - (point->y - a.y) * dx) / len;
    if (s.best < 0 || d < s.dist) {
        s.best = i;
        s.dist = d;
        s.t = t;
        s.len = len;
    }
}

// Takes the edge i, from a to b, into each of the searches unless it is no longer than 0.001.
template <typename... Searches> inline void takeEdge(int i, PointF a, PointF b, Searches&... searches)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > 0.001f)
        (snapEdge(searches, i, a, b, dx, dy, len), ...);
}

// Moves the point to the nearer end of its nearest edge, or to its foot on the edge, which becomes
// a vertex of the outline.
void snapTo(Combined& c, const Snap& s)
{
    PointF* point = s.point;
    if (s.best < 0) {
        if (c.n() > 0)
            *point = c.pts[0];
        return;
    }
    const PointF a = c.pts[s.best], b = c.pts[c.next(s.best)];
    if (s.t * s.len < 2.5f) {
        *point = a;
    } else if ((1.0f - s.t) * s.len < 2.5f) {
        *point = b;
    } else {
        const PointF foot{a.x + s.t * (b.x - a.x), a.y + s.t * (b.y - a.y)};
        c.pts.insert(c.pts.begin() + s.best + 1, foot);
        *point = foot;
    }
}

void fillSnapToOutline(Combined& c, PointF* point)
{
    const int n = c.n();
    Snap s{point};
    for (int i = 0; i < n; ++i) {
        takeEdge(i, c.pts[i], c.pts[c.next(i)], s);
    }
    snapTo(c, s);
}

#if defined(__SSE2__)
// The computed distance from the point to the nearer of the two edges at vertex v (the nearest
// edge is no farther), or -1 when neither has a length.
float distanceAtVertex(const Combined& c, PointF* point, int v)
{
    Snap s{point};
    for (const int i : {c.prev(v), v}) {
        takeEdge(i, c.pts[i], c.pts[c.next(i)], s);
    }
    return s.best >= 0 ? s.dist : -1.0f;
}

// What the search of the start and end may pass over: edges whose box lies beyond the reach
// (squared) from the point, among edges at least shortest long (squared).
struct SnapBounds {
    __m128 reach1, reach2, shortest;
};

// Bounds for passing over edges, or false when there are none. Each point's distance to an edge at
// its nearest vertex bounds the distance of its nearest edge. The search takes an edge's distance
// to an end, or to its line where the foot's parameter comes within [-0.001, 1.001]; for an edge at
// least 1/800 of the greatest coordinate long, that parameter is within 0.001 of the exact one, so
// the foot lies in the edge's box widened by 0.002 of its spans, and a distance taken is at least
// the point's distance to that box. The reach adds to the bound a margin for the rounding of the
// distances and of the box test (a few units of the last place of the greatest coordinate). Every
// coordinate must be a finite number below 1e15 (no product overflows).
bool snapBounds(const Combined& c, PointF* start, PointF* end, SnapBounds* bounds)
{
    const int n = c.n();
    const PointF p = *start, q = *end;
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), qx = _mm_set1_ps(q.x), qy = _mm_set1_ps(q.y);
    const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
    __m128 nearest1 = _mm_set1_ps(std::numeric_limits<float>::infinity()), nearest2 = nearest1;
    __m128i at1 = _mm_set1_epi32(-1), at2 = at1, lane = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i four = _mm_set1_epi32(4);
    // The greatest |coordinate|, and the coordinates times zero (not a number for one not finite).
    __m128 greatest = _mm_andnot_ps(sign, _mm_setr_ps(p.x, p.y, q.x, q.y));
    __m128 finite = _mm_mul_ps(greatest, zero);
    // The nearest vertex per lane (any vertex gives a bound; the nearest the best one).
    auto nearer = [](__m128 fromX, __m128 fromY, __m128 x, __m128 y, __m128& nearest, __m128i& at,
                     __m128i lane) {
        const __m128 dx = _mm_sub_ps(x, fromX), dy = _mm_sub_ps(y, fromY);
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        const __m128 closer = _mm_cmplt_ps(d2, nearest);
        nearest = _mm_or_ps(_mm_and_ps(closer, d2), _mm_andnot_ps(closer, nearest));
        at = _mm_or_si128(_mm_and_si128(_mm_castps_si128(closer), lane),
                          _mm_andnot_si128(_mm_castps_si128(closer), at));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4, lane = _mm_add_epi32(lane, four)) {
        const __m128 p01 = _mm_loadu_ps(&c.pts[i].x), p23 = _mm_loadu_ps(&c.pts[i + 2].x);
        const __m128 x = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 y = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
        greatest = _mm_max_ps(greatest, _mm_max_ps(_mm_andnot_ps(sign, x), _mm_andnot_ps(sign, y)));
        finite = _mm_add_ps(finite, _mm_mul_ps(_mm_add_ps(x, y), zero));
        nearer(px, py, x, y, nearest1, at1, lane);
        nearer(qx, qy, x, y, nearest2, at2, lane);
    }
    alignas(16) float g[4], f[4], d1[4], d2[4];
    alignas(16) int32_t v1[4], v2[4];
    _mm_store_ps(g, greatest);
    _mm_store_ps(f, finite);
    _mm_store_ps(d1, nearest1);
    _mm_store_ps(d2, nearest2);
    _mm_store_si128(reinterpret_cast<__m128i*>(v1), at1);
    _mm_store_si128(reinterpret_cast<__m128i*>(v2), at2);
    float most = std::max(std::max(g[0], g[1]), std::max(g[2], g[3]));
    bool numbers = f[0] == 0 && f[1] == 0 && f[2] == 0 && f[3] == 0;
    int best1 = -1, best2 = -1;
    float near1 = std::numeric_limits<float>::infinity(), near2 = near1;
    for (int k = 0; k < 4; ++k) {
        if (v1[k] >= 0 && d1[k] < near1)
            near1 = d1[k], best1 = v1[k];
        if (v2[k] >= 0 && d2[k] < near2)
            near2 = d2[k], best2 = v2[k];
    }
    for (; i < n; ++i) {
        const PointF v = c.pts[i];
        most = std::max(most, std::max(std::fabs(v.x), std::fabs(v.y)));
        numbers = numbers && std::isfinite(v.x) && std::isfinite(v.y);
        const float e1 = (v.x - p.x) * (v.x - p.x) + (v.y - p.y) * (v.y - p.y);
        const float e2 = (v.x - q.x) * (v.x - q.x) + (v.y - q.y) * (v.y - q.y);
        if (e1 < near1)
            near1 = e1, best1 = i;
        if (e2 < near2)
            near2 = e2, best2 = i;
    }
    if (!numbers || !(most < 1e15f) || best1 < 0 || best2 < 0)
        return false;
    const float r1 = distanceAtVertex(c, start, best1), r2 = distanceAtVertex(c, end, best2);
    if (!(r1 >= 0.0f) || !(r2 >= 0.0f))
        return false;
    const float reach1 = r1 + (most + r1) * (1.0f / 16384), reach2 = r2 + (most + r2) * (1.0f / 16384);
    const float shortest = most / 800;
    bounds->reach1 = _mm_set1_ps(reach1 * reach1);
    bounds->reach2 = _mm_set1_ps(reach2 * reach2);
    bounds->shortest = _mm_set1_ps(shortest * shortest);
    return true;
}

// Whether none of the four edges from a (x, y) to b (x, y) can be the first edge of least distance
// of either point (see snapBounds).
inline bool beyondBounds(const SnapBounds& bounds, PointF p, PointF q, __m128 ax, __m128 ay, __m128 bx,
                         __m128 by)
{
    const __m128 sign = _mm_set1_ps(-0.0f), widen = _mm_set1_ps(0.002f), zero = _mm_setzero_ps();
    const __m128 dx = _mm_sub_ps(bx, ax), dy = _mm_sub_ps(by, ay);
    const __m128 wx = _mm_mul_ps(widen, _mm_andnot_ps(sign, dx)),
                 wy = _mm_mul_ps(widen, _mm_andnot_ps(sign, dy));
    const __m128 loX = _mm_sub_ps(_mm_min_ps(ax, bx), wx), hiX = _mm_add_ps(_mm_max_ps(ax, bx), wx);
    const __m128 loY = _mm_sub_ps(_mm_min_ps(ay, by), wy), hiY = _mm_add_ps(_mm_max_ps(ay, by), wy);
    auto beyond = [&](PointF r, __m128 reach) {
        const __m128 x = _mm_set1_ps(r.x), y = _mm_set1_ps(r.y);
        const __m128 ex = _mm_max_ps(_mm_max_ps(_mm_sub_ps(loX, x), _mm_sub_ps(x, hiX)), zero);
        const __m128 ey = _mm_max_ps(_mm_max_ps(_mm_sub_ps(loY, y), _mm_sub_ps(y, hiY)), zero);
        return _mm_cmpgt_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)), reach);
    };
    const __m128 longEnough =
        _mm_cmpge_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), bounds.shortest);
    return _mm_movemask_ps(
               _mm_and_ps(longEnough, _mm_and_ps(beyond(p, bounds.reach1), beyond(q, bounds.reach2)))) == 15;
}
#endif

// fillSnapToOutline of the start and then of the end, with one pass over the edges for both. The
// search keeps the first edge of least distance (an edge passed over is surely farther than the
// best so far), each edge's distance its own. When the start's foot becomes a vertex, splitting
// its edge in two, the end's nearest edge is the nearer of its nearest other edge (before the two
// parts in the walk, which then wins a tie, or after them) and the nearer part; when its nearest
// edge was the split one, or a distance is not a number, the end is searched again. Four edges
// that lie surely farther than both points' bounds (snapBounds) are passed over together. (Kept out
// of line: inlined, it makes fillDecompose too large for the cutting at extremes to be inlined.)
__attribute__((noinline)) void fillSnapBoth(Combined& c, PointF* start, PointF* end)
{
    const int n = c.n();
    Snap first{start}, second{end};
    // Edge k, from a to b, into both searches.
    auto take = [&](int k, PointF a, PointF b) { takeEdge(k, a, b, first, second); };
    int i = 0;
#if defined(__SSE2__)
    SnapBounds bounds;
    if (n >= 8 && snapBounds(c, start, end, &bounds)) {
        const PointF p = *start, q = *end;
        for (; i + 5 <= n; i += 4) {
            const __m128 a01 = _mm_loadu_ps(&c.pts[i].x), a23 = _mm_loadu_ps(&c.pts[i + 2].x);
            const __m128 b01 = _mm_loadu_ps(&c.pts[i + 1].x), b23 = _mm_loadu_ps(&c.pts[i + 3].x);
            if (beyondBounds(bounds, p, q, _mm_shuffle_ps(a01, a23, _MM_SHUFFLE(2, 0, 2, 0)),
                             _mm_shuffle_ps(a01, a23, _MM_SHUFFLE(3, 1, 3, 1)),
                             _mm_shuffle_ps(b01, b23, _MM_SHUFFLE(2, 0, 2, 0)),
                             _mm_shuffle_ps(b01, b23, _MM_SHUFFLE(3, 1, 3, 1))))
                continue;
            for (int k = i; k < i + 4; ++k)
                take(k, c.pts[k], c.pts[k + 1]);
        }
    }
#endif
    for (; i + 1 < n; ++i)
        take(i, c.pts[i], c.pts[i + 1]);
    if (i < n)
        take(i, c.pts[i], c.pts[0]);
    snapTo(c, first);
    if (c.n() == n) {
        snapTo(c, second);
        return;
    }
    const int split = first.best;
    Snap other = second;
    if (other.best < 0 || other.best == split || std::isnan(other.dist)) {
        fillSnapToOutline(c, end);
        return;
    }
    if (other.best > split)
        ++other.best;
    Snap part{end};
    for (int i = split; i <= split + 1; ++i) {
        takeEdge(i, c.pts[i], c.pts[c.next(i)], part);
    }
    if (part.best >= 0 && std::isnan(part.dist)) {
        fillSnapToOutline(c, end);
        return;
    }
    const bool partFirst = other.best > split;
    snapTo(c, part.best >= 0 && (part.dist < other.dist || (partFirst && part.dist == other.dist)) ? part
                                                                                                   : other);
}

struct Entry {
    float x;
    float param; // -2 left run end, -1 right run end, 0..1 crossing
    int vertex;  // vertex of a run end or an on-line vertex, else -1
    int edge;    // start vertex of a crossed edge, else -1
    bool own;    // an end of the extreme's own run
};

void markCut(Combined& c, int v)
{
    c.marks[v] = (c.marks[v] == kCut || c.marks[v] == kDoubleCut) ? kDoubleCut : kCut;
}

// The cuts at one local extreme: the run of vertices first..last at height y.
void fillCutPlateau(Combined& c, int first, int last, int leftEnd, int rightEnd)
{
    const float y = c.pts[first].y;
    const int n = c.n();
    std::vector<Entry> entries;
    entries.push_back({c.pts[leftEnd].x, -2.0f, leftEnd, -1, true});
    entries.push_back({c.pts[rightEnd].x, -1.0f, rightEnd, -1, true});
    const int stop = c.prev(first);
    int v = c.next(last);
#if defined(__SSE2__)
    // Four vertices on one side of the line, with the vertex after them on that side too, give
    // nothing (no run on the line, no edge crossing it): they are passed over together while none of
    // them is first or stop and neither the outline's end nor the step limit lies among them.
    const __m128 above = _mm_set1_ps(y + 0.0005f), below = _mm_set1_ps(y - 0.0005f);
    auto sides = [&](int at) {
        const __m128 p01 = _mm_loadu_ps(&c.pts[at].x), p23 = _mm_loadu_ps(&c.pts[at + 2].x);
        const __m128 ys = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
        return std::make_pair(_mm_movemask_ps(_mm_cmpgt_ps(ys, above)),
                              _mm_movemask_ps(_mm_cmplt_ps(ys, below)));
    };
#endif
    for (int steps = 0; steps < n && v != first; ++steps) {
#if defined(__SSE2__)
        while (v + 5 <= n && steps + 4 <= n && !(first >= v && first < v + 4) &&
               !(stop >= v && stop < v + 4)) {
            const int side = sideOf(c.pts[v + 4].y, y, 0.0005f);
            if (side == 0)
                break;
            const std::pair<int, int> m = sides(v);
            if ((side > 0 ? m.first : m.second) != 15)
                break;
            v += 4;
            steps += 4;
        }
        if (steps >= n || v == first)
            break;
#endif
        if (sideOf(c.pts[v].y, y, 0.0005f) == 0) {
            // A run of the boundary lying on the line.
            const int runStart = v;
            int runEnd = v;
            bool reachedStop = runEnd == stop;
            while (!reachedStop && sideOf(c.pts[c.next(runEnd)].y, y, 0.0005f) == 0 &&
                   c.next(runEnd) != first) {
                runEnd = c.next(runEnd);
                reachedStop = runEnd == stop;
            }
            const int before = sideOf(c.pts[c.prev(runStart)].y, y, 0.0005f);
            const int after = sideOf(c.pts[c.next(runEnd)].y, y, 0.0005f);
            const int l = c.pts[runStart].x <= c.pts[runEnd].x ? runStart : runEnd;
            const int r = l == runStart ? runEnd : runStart;
            if (before == after)
                entries.push_back({c.pts[l].x, -2.0f, l, -1, false}),
                    entries.push_back({c.pts[r].x, -1.0f, r, -1, false});
            else {
                // The boundary passes through the line along the run: the crossing is taken at
                // the run's end on the region's side (right when it goes up, left when down).
                const int at = before > 0 ? r : l;
                entries.push_back({c.pts[at].x, 0.0f, at, -1, false});
            }
            if (reachedStop)
                break;
            v = c.next(runEnd);
            continue;
        }
        if (v == stop)
            break;
        const int w = c.next(v);
        const int sv = sideOf(c.pts[v].y, y, 0.0005f), sw = sideOf(c.pts[w].y, y, 0.0005f);
        if (sv != 0 && sw != 0 && sv != sw) {
            PointF at;
            const float t = fillEdgeXAtY(&at, y, &c.pts[v], &c.pts[w]);
            entries.push_back({at.x, std::min(1.0f, std::max(0.0f, t)), -1, v, false});
        }
        v = w;
    }
    if (entries.size() % 2 != 0) {
        c.error = kFillErrOddCrossings;
        return;
    }
    // Insertion sort by x, ties within 0.001 by increasing parameter.
    for (size_t i = 1; i < entries.size(); ++i) {
        Entry e = entries[i];
        size_t j = i;
        while (j > 0) {
            const Entry& o = entries[j - 1];
            const bool before = std::fabs(o.x - e.x) <= 0.001f ? e.param < o.param : e.x < o.x;
            if (!before)
                break;
            entries[j] = entries[j - 1];
            --j;
        }
        entries[j] = e;
    }
    struct Action {
        int index; // vertex to mark, or edge start to split
        bool split;
        PointF at;
    };
    std::vector<Action> actions;
    auto addCross = [&](const Entry& e) {
        if (e.vertex >= 0) {
            actions.push_back({e.vertex, false, {}});
            return;
        }
        const PointF a = c.pts[e.edge], b = c.pts[c.next(e.edge)];
        const PointF at{e.x, y};
        if (std::fabs(a.x - at.x) <= 0.001f && std::fabs(a.y - at.y) <= 0.001f)
            actions.push_back({e.edge, false, {}});
        else if (std::fabs(b.x - at.x) <= 0.001f && std::fabs(b.y - at.y) <= 0.001f)
            actions.push_back({c.next(e.edge), false, {}});
        else
            actions.push_back({e.edge, true, at});
    };
    for (size_t i = 0; i + 1 < entries.size(); i += 2) {
        const Entry& a = entries[i];
        const Entry& b = entries[i + 1];
        if (a.own && a.param == -2.0f && b.own)
            continue;
        if (!a.own && !b.own) {
            // A vertex on the line inside such a span starts no cut of its own; a cut that an
            // earlier extreme made there stays.
            if (a.vertex >= 0 && a.param == 0.0f && c.marks[a.vertex] == kUnvisited)
                c.marks[a.vertex] = kVisited;
            if (b.vertex >= 0 && b.param == 0.0f && c.marks[b.vertex] == kUnvisited)
                c.marks[b.vertex] = kVisited;
            continue;
        }
        addCross(a);
        addCross(b);
    }
    // Apply from the highest index down so that insertions do not move pending indices.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const Action& p, const Action& q) { return p.index > q.index; });
    for (const Action& a : actions) {
        if (a.split) {
            c.insertAt(a.index + 1, a.at, kCut);
        } else {
            markCut(c, a.index);
        }
    }
}

void fillMarkCuts(Combined& c)
{
    const int n0 = c.n();
    c.marks.assign(n0, kUnvisited);
    if (n0 <= 3) {
        std::fill(c.marks.begin(), c.marks.end(), kRegular);
        return;
    }
    int m = fillIndexOfMaxY(n0, c.pts.data());
    const float my = c.pts[m].y;
    c.marks[m] = kVisited;
    int plateauEnd = m;
    for (int i = c.prev(m), s = 0; s < n0 && i != m && std::fabs(c.pts[i].y - my) <= 0.001f;
         ++s, i = c.prev(i))
        c.marks[i] = kVisited;
    for (int i = c.next(m), s = 0; s < n0 && i != m && std::fabs(c.pts[i].y - my) <= 0.001f;
         ++s, i = c.next(i)) {
        c.marks[i] = kVisited;
        plateauEnd = i;
    }
    int i = c.next(plateauEnd);
    // The walk's stop and the end of the run being cut follow the insertions of the cuts: only
    // cutting inserts, and they are handed to it in copies that insertions move.
    int stop = m, cutEnd = 0;
    c.tracked[0] = &stop;
    c.tracked[1] = &cutEnd;
    c.trackedCount = 2;
#if defined(__SSE2__)
    const __m128 run = _mm_set1_ps(0.0005f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128i unvisited = _mm_set1_epi32(kUnvisited);
    // The heights of vertices k .. k + 3.
    auto heights = [&c](int k) {
        const __m128 p01 = _mm_loadu_ps(&c.pts[k].x), p23 = _mm_loadu_ps(&c.pts[k + 2].x);
        return _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
    };
#endif
    // The walk's bound: four steps per vertex and 16 (the count grows as cuts are inserted).
    int n = c.n(), bound = 4 * n + 16;
    for (int guard = 0; i != m && guard < bound && c.error == 0; ++guard) {
#if defined(__SSE2__)
        // Four vertices that the walk would only mark visited, one by one, are marked together:
        // each unvisited and either at the top's height or a run of its own (the next height more
        // than 0.0005 away) and no extreme (its neighbours' heights not both above it nor both
        // below) -- tested for all four alike --, none of them nor the vertex after them the
        // walk's stop, and the walk's bound not reached.
        if (n >= 16 && i >= 1 && i + 5 <= n && !(m >= i && m <= i + 4) && guard + 3 < bound) {
            const __m128 y = heights(i), before = heights(i - 1), after = heights(i + 1);
            const __m128 joined = _mm_cmple_ps(_mm_andnot_ps(sign, _mm_sub_ps(after, y)), run);
            const __m128 extreme = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(before, y), _mm_cmpgt_ps(after, y)),
                                             _mm_and_ps(_mm_cmplt_ps(before, y), _mm_cmplt_ps(after, y)));
            __m128i* marks = reinterpret_cast<__m128i*>(c.marks.data() + i);
            const __m128i fresh = _mm_cmpeq_epi32(_mm_loadu_si128(marks), unvisited);
            if (_mm_movemask_ps(_mm_or_ps(joined, extreme)) == 0 &&
                _mm_movemask_ps(_mm_castsi128_ps(fresh)) == 15) {
                _mm_storeu_si128(marks, _mm_set1_epi32(kVisited));
                i += 4;
                guard += 3;
                continue;
            }
        }
#endif
        if (std::fabs(c.pts[i].y - my) <= 0.001f) {
            if (c.marks[i] == kUnvisited)
                c.marks[i] = kVisited;
            i = c.next(i);
            continue;
        }
        if (c.marks[i] != kUnvisited) {
            i = c.next(i);
            continue;
        }
        int first = i, last = i;
        const float ry = c.pts[i].y;
        c.marks[i] = kVisited;
        while (c.next(last) != m && c.next(last) != first &&
               std::fabs(c.pts[c.next(last)].y - ry) <= 0.0005f) {
            last = c.next(last);
            c.marks[last] = kVisited;
        }
        const int before = sideOf(c.pts[c.prev(first)].y, ry, 0.0f);
        const int after = sideOf(c.pts[c.next(last)].y, ry, 0.0f);
        if (before != 0 && before == after) {
            const int l = c.pts[first].x <= c.pts[last].x ? first : last;
            const int r = l == first ? last : first;
            stop = m, cutEnd = last;
            fillCutPlateau(c, first, last, l, r);
            m = stop, last = cutEnd;
            n = c.n(), bound = 4 * n + 16;
        }
        i = c.next(last);
    }
    c.trackedCount = 0;
    if (c.error)
        return;
    // Split the vertices where two cuts start.
    for (int v = 0; v < c.n(); ++v) {
        if (c.marks[v] != kDoubleCut)
            continue;
        const PointF p = c.pts[v];
        const bool previousLower = c.pts[c.prev(v)].y > p.y;
        c.marks[v] = kCut;
        if (previousLower) {
            c.pts[v].x = p.x + 0.001f;
            c.insertAt(v + 1, PointF{p.x - 0.001f, p.y}, kCut);
        } else {
            c.pts[v].x = p.x - 0.001f;
            c.insertAt(v + 1, PointF{p.x + 0.001f, p.y}, kCut);
        }
        ++v;
    }
    // (Every vertex but the cuts becomes regular as the pairing lists the cuts.)
}

// The vertex that cut i pairs with: the nearest cut at its height on the side where an odd number
// of cuts lie, or -1. cuts lists, by increasing index, every vertex not marked regular (and may
// list regular ones too): the others would be passed over anyway.
int fillFindPartner(const Combined& c, const std::vector<int>& cuts, int i)
{
    int leftCount = 0, rightCount = 0, left = -1, right = -1;
    float leftGap = 0.0f, rightGap = 0.0f;
    const PointF p = c.pts[i];
    for (const int v : cuts) {
        if (v == i || c.marks[v] == kRegular || std::fabs(c.pts[v].y - p.y) > 0.0005f)
            continue;
        const float dx = c.pts[v].x - p.x;
        if (dx < -0.001f) {
            ++leftCount;
            if (left < 0 || -dx < leftGap)
                left = v, leftGap = -dx;
        } else if (dx > 0.001f) {
            ++rightCount;
            if (right < 0 || dx < rightGap)
                right = v, rightGap = dx;
        }
    }
    if ((leftCount % 2) == (rightCount % 2))
        return -1;
    return (leftCount % 2) ? left : right;
}

// End of the horizontal run through v: the leftmost (towardLeft) or rightmost vertex reached.
int runEnd(const Combined& c, int v, bool towardLeft)
{
    const float y = c.pts[v].y;
    int found = v;
    auto better = [&](int w) {
        return std::fabs(c.pts[w].y - y) <= 0.001f &&
               (towardLeft ? c.pts[w].x < c.pts[found].x : c.pts[w].x > c.pts[found].x);
    };
    for (int w = c.next(v), s = 0; s < c.n() && better(w); ++s, w = c.next(w))
        found = w;
    for (int w = c.prev(v), s = 0; s < c.n() && better(w); ++s, w = c.prev(w))
        found = w;
    return found;
}

// Pairs the cuts; returns how many vertices stay cuts.
int fillPairCuts(Combined& c, std::vector<int>& partner)
{
    // The loop below makes every vertex but the cuts regular: the partner search looks only at the
    // vertices that are or were cuts, kept in order of index as pairs move their cuts to the ends of
    // their runs.
    std::vector<int> cuts;
    for (int i = 0; i < c.n(); ++i) {
        if (c.marks[i] == kCut)
            cuts.push_back(i);
        else
            c.marks[i] = kRegular;
    }
    auto addCut = [&](int v) {
        c.marks[v] = kCut;
        const auto at = std::lower_bound(cuts.begin(), cuts.end(), v);
        if (at == cuts.end() || *at != v)
            cuts.insert(at, v);
    };
    for (int i = 0; i < c.n(); ++i) {
        if (c.marks[i] != kCut)
            continue;
        const int p = fillFindPartner(c, cuts, i);
        if (p < 0) {
            c.marks[i] = kRegular;
            continue;
        }
        if (c.pts[i].x > c.pts[p].x) {
            const int li = runEnd(c, i, true);
            const int rp = runEnd(c, p, false);
            c.marks[i] = kRegular;
            c.marks[p] = kRegular;
            addCut(li);
            addCut(rp);
        }
    }
    // Every cut is listed (in order of index): the partners and the pairs that stay are looked
    // for among the listed vertices only.
    partner.assign(c.n(), -1);
    for (const int i : cuts)
        if (c.marks[i] == kCut)
            partner[i] = fillFindPartner(c, cuts, i);
    int stay = 0;
    for (const int i : cuts) {
        if (c.marks[i] != kCut)
            continue;
        const int p = partner[i];
        if (p < 0 || partner[p] != i)
            c.marks[i] = kRegular;
        else
            ++stay;
    }
    return stay;
}

// Walks the polygon into pieces along the cuts (cuts of them, paired by partner).
int fillSplitPieces(Combined& c, const std::vector<int>& partner, int cuts, int* pieceCount,
                    PieceRecord** piecesOut, PointF** pointsOut, PieceLink** linksOut, int* totalOut)
{
    int linkCap = std::max(200, 2 * (4 + cuts));
    const int pieceCap = linkCap / 2 + 1;
    const int pointCap = 2 * (linkCap + c.n());
    // Every field of a piece is written as the piece is walked; the records past the last piece are
    // never read.
    PieceRecord* pieces = static_cast<PieceRecord*>(std::malloc(sizeof(PieceRecord) * pieceCap));
    PointF* pts = static_cast<PointF*>(std::malloc(sizeof(PointF) * pointCap));
    PieceLink* links = static_cast<PieceLink*>(std::malloc(sizeof(PieceLink) * linkCap));
    int error = 0;
    int np = 0, nl = 0, total = 0;
    if (!pieces || !pts || !links)
        error = kFillErrMemory;
    int start = c.n() > 0 ? fillIndexOfMaxY(c.n(), c.pts.data()) : -1;
    while (error == 0 && start >= 0) {
        if (np >= pieceCap) {
            error = kFillErrLinkCapacity;
            break;
        }
        PieceRecord& pc = pieces[np];
        pc.first = total;
        pc.count = 0;
        pc.firstLink = nl;
        pc.linkCount = 0;
        pc.visited = 0;
        int v = start;
        do {
            const int mk = c.marks[v];
            if (mk == kRegular) {
                // The run of regular vertices from v, up to the walk's start or the outline's end,
                // taken at once.
                const int n = c.n(), limit = start > v ? start : n;
                int k = v;
                do {
                    if (total >= pointCap) {
                        error = kFillErrPointCapacity;
                        break;
                    }
                    pts[total++] = c.pts[k++];
                } while (k < limit && c.marks[k] == kRegular);
                pc.count += k - v;
                v = k < n ? k : 0;
                continue;
            }
            const int w = partner[v];
            if (w < 0) {
                error = kFillErrOddCrossings;
                break;
            }
            if (nl >= linkCap) {
                error = kFillErrLinkCapacity;
                break;
            }
            if (total + 2 > pointCap) {
                error = kFillErrPointCapacity;
                break;
            }
            const int earlier = mk >= 0 ? mk : -1;
            links[nl++] = {earlier, pc.count, v};
            ++pc.linkCount;
            pts[total++] = c.pts[v];
            pts[total++] = c.pts[w];
            pc.count += 2;
            c.marks[v] = np;
            c.marks[w] = np;
            if (earlier >= 0) {
                const PieceRecord& q = pieces[earlier];
                for (int k = 0; k < q.linkCount; ++k) {
                    PieceLink& lk = links[q.firstLink + k];
                    if (lk.vertex == v || lk.vertex == w) {
                        if (q.firstLink + k >= linkCap) {
                            error = kFillErrLinkIndex;
                            break;
                        }
                        lk.neighbour = np;
                    }
                }
            }
            v = c.next(w);
        } while (error == 0 && v != start);
        if (error)
            break;
        ++np;
        start = -1;
        for (int k = 0; k < nl && start < 0; ++k)
            if (links[k].neighbour < 0)
                start = partner[links[k].vertex];
    }
    if (error) {
        std::free(pieces);
        std::free(pts);
        std::free(links);
        return error;
    }
    // Links of each piece in the order of their point index.
    for (int p = 0; p < np; ++p) {
        PieceLink* lk = links + pieces[p].firstLink;
        std::stable_sort(lk, lk + pieces[p].linkCount,
                         [](const PieceLink& a, const PieceLink& b) { return a.point < b.point; });
    }
    *pieceCount = np;
    *piecesOut = pieces;
    *pointsOut = pts;
    *linksOut = links;
    *totalOut = total;
    return 0;
}

} // namespace

float fillEdgeXAtY(PointF* out, float y, const PointF* a, const PointF* b)
{
    if (std::fabs(b->y - a->y) < 0.001f) {
        *out = a->x <= b->x ? *a : *b;
        return 1.0f;
    }
    const float t = (y - a->y) / (b->y - a->y);
    out->x = a->x + t * (b->x - a->x);
    out->y = y;
    return t;
}

int32_t fillIndexOfMaxY(int32_t count, const PointF* points)
{
#if defined(__SSE2__)
    // With a first height that is a number, the walk below ends at the first index of the greatest
    // height (heights that are not numbers never count; 0 and -0 are alike): that height is taken
    // four points a step, then its first index looked for.
    if (count >= 16 && !std::isnan(points[0].y)) {
        __m128 top = _mm_set1_ps(points[0].y);
        int32_t i = 1;
        for (; i + 4 <= count; i += 4) {
            const __m128 p01 = _mm_loadu_ps(&points[i].x), p23 = _mm_loadu_ps(&points[i + 2].x);
            // (The lane of top is kept where the height is not a number.)
            top = _mm_max_ps(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)), top);
        }
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, top);
        float greatest = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
        for (; i < count; ++i)
            if (points[i].y > greatest)
                greatest = points[i].y;
        int32_t first = 0;
        while (points[first].y != greatest)
            ++first;
        return first;
    }
#endif
    int32_t best = 0;
    float greatest = points[0].y;
    for (int32_t i = 1; i < count; ++i)
        if (points[i].y > greatest)
            best = i, greatest = points[i].y;
    return best;
}

int32_t fillIndexOfMinY(int32_t count, const PointF* points)
{
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i)
        if (points[i].y < points[best].y)
            best = i;
    return best;
}

void fillInsertPoint(int32_t* count, PointF* points, PointF point, int32_t position)
{
    const int32_t at = position + 1 < *count ? position + 1 : *count;
    std::memmove(points + at + 1, points + at, sizeof(PointF) * (*count - at));
    points[at] = point;
    ++*count;
}

void fillRemovePoint(int32_t* count, PointF* points, int32_t position)
{
    if (position < 0 || position >= *count)
        return;
    std::memmove(points + position, points + position + 1, sizeof(PointF) * (*count - position - 1));
    --*count;
}

void fillDropRepeats(int32_t* count, PointF* points)
{
    const int32_t n = *count;
    if (n < 2)
        return;
    int32_t kept = 0;
    const PointF last = points[n - 1];
    auto close = [](PointF p, PointF ref) {
        return std::fabs(p.x - ref.x) + std::fabs(p.y - ref.y) < 0.001f;
    };
    // The first point is kept unless it repeats the last one: every later point is measured
    // against the last point kept (the last point while none is).
    int32_t i = 1;
    if (!close(points[0], last)) {
        kept = 1;
#if defined(__SSE2__)
        // As long as no point is dropped, each point's reference is the point before it, in place:
        // four points a step that are all kept stay where they are.
        const __m128 sign = _mm_set1_ps(-0.0f), tiny = _mm_set1_ps(0.001f);
        for (; i + 4 <= n; i += 4) {
            const __m128 d01 = _mm_sub_ps(_mm_loadu_ps(&points[i].x), _mm_loadu_ps(&points[i - 1].x));
            const __m128 d23 = _mm_sub_ps(_mm_loadu_ps(&points[i + 2].x), _mm_loadu_ps(&points[i + 1].x));
            const __m128 a01 = _mm_andnot_ps(sign, d01), a23 = _mm_andnot_ps(sign, d23);
            const __m128 sum = _mm_add_ps(_mm_shuffle_ps(a01, a23, _MM_SHUFFLE(2, 0, 2, 0)),
                                          _mm_shuffle_ps(a01, a23, _MM_SHUFFLE(3, 1, 3, 1)));
            if (_mm_movemask_ps(_mm_cmplt_ps(sum, tiny)) != 0)
                break;
            kept = i + 4;
        }
#endif
    }
    for (; i < n; ++i) {
        const PointF p = points[i];
        if (!close(p, kept > 0 ? points[kept - 1] : last))
            points[kept++] = p;
    }
    if (kept == 0)
        kept = 1;
    *count = kept;
}

void fillReverseContour(int32_t count, PointF* points, int32_t* index)
{
    std::reverse(points, points + count);
    if (index)
        *index = count - 1 - *index;
}

int32_t fillOrientation(int32_t count, const PointF* points, int32_t* maxIndex)
{
    if (count < 1 || !points)
        return 0;
    if (maxIndex)
        *maxIndex = fillIndexOfMaxY(count, points);
    // The sign of the whole sum: a test at the largest-y vertex alone reads a sliver tip whose two
    // sides crossed when the points were rounded as the orientation of the whole contour.
    return geomOrientation(points, count) == 0 ? 1 : 0;
}

int32_t fillDecompose(int32_t contourCount, ContourRecord* contours, PointF* points, int32_t* pieceCount,
                      PieceRecord** pieces, PointF** piecePoints, PieceLink** links, PointF* start,
                      PointF* end)
{
    FillModule& m = fillModule;
    m.error = 0;
    *pieceCount = 0;
    *pieces = nullptr;
    *piecePoints = nullptr;
    *links = nullptr;
    if (contourCount < 1 || !contours || !points)
        return 0;
    int error = 0;
    int total = 0;
    try {
        Combined c;
        error = fillBridgeHoles(c, contourCount, contours, points);
        if (error == 0 && c.n() > 0) {
            if (start && end && start != end) {
                fillSnapBoth(c, start, end);
            } else {
                if (start)
                    fillSnapToOutline(c, start);
                if (end)
                    fillSnapToOutline(c, end);
            }
            fillMarkCuts(c);
            error = c.error;
            std::vector<int> partner;
            if (error == 0) {
                const int cuts = fillPairCuts(c, partner);
                error = fillSplitPieces(c, partner, cuts, pieceCount, pieces, piecePoints, links, &total);
            }
        }
    } catch (const std::bad_alloc&) {
        error = kFillErrMemory;
    }
    if (error) {
        std::free(*pieces);
        std::free(*piecePoints);
        std::free(*links);
        *pieces = nullptr;
        *piecePoints = nullptr;
        *links = nullptr;
        *pieceCount = 0;
        m.error = error;
        return -error;
    }
    return total;
}
