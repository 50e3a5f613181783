#include "engine/areas/fillscan.h"
#include "engine/areas/fillchain.h"
#include "engine/areas/fillorder.h"
#include "engine/areas/fillregion.h"
#include "engine/areas/fillroute.h"
#include "engine/areas/fillstate.h"
#include "engine/geometry/geomprim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

#if defined(__SSE2__)
// The squared lengths, in single precision, of the four stitches whose differences are in d01
// (two) and d23 (two), in order.
inline __m128 squaredLengths4(__m128 d01, __m128 d23)
{
    const __m128 s01 = _mm_mul_ps(d01, d01), s23 = _mm_mul_ps(d23, d23);
    return _mm_add_ps(_mm_shuffle_ps(s01, s23, _MM_SHUFFLE(2, 0, 2, 0)),
                      _mm_shuffle_ps(s01, s23, _MM_SHUFFLE(3, 1, 3, 1)));
}
#endif

// Largest output the engine allocates for one scan (points).
constexpr int64_t kMaxOutputPoints = 20000000;

// Holes whose vertices lie at the very heights of the outer contour's or an earlier hole's
// vertices (a row of equal holes, a hole's bottom level with a notch of the outline) leave several
// extremes, bridges and cuts on one line, which the decomposition cannot always pair; such a hole
// is moved down by steps of 0.002 (at most 20) until no vertex shares a height with an earlier
// contour within 0.0015.
void separateHoleHeights(int32_t contourCount, const ContourRecord* contours, PointF* points)
{
    // Without a hole there is nothing to move (the outline's own heights are only looked at).
    if (contourCount < 2)
        return;
    std::vector<float> earlier;
    {
        for (int i = 0; i < contours[0].count; ++i)
            earlier.push_back(points[contours[0].start + i].y);
        std::sort(earlier.begin(), earlier.end());
    }
    for (int c = 1; c < contourCount; ++c) {
        PointF* p = points + contours[c].start;
        const int n = contours[c].count;
        auto clash = [&]() {
            for (int i = 0; i < n; ++i) {
                auto it = std::lower_bound(earlier.begin(), earlier.end(), p[i].y - 0.0015f);
                if (it != earlier.end() && *it <= p[i].y + 0.0015f)
                    return true;
            }
            return false;
        };
        for (int step = 0; step < 20 && clash(); ++step)
            for (int i = 0; i < n; ++i)
                p[i].y += 0.002f;
        const size_t before = earlier.size();
        for (int i = 0; i < n; ++i)
            earlier.push_back(p[i].y);
        std::sort(earlier.begin() + before, earlier.end());
        std::inplace_merge(earlier.begin(), earlier.begin() + before, earlier.end());
    }
}

// Widens the bounds x0..x1, y0..y1 to take in p, unless p lies within 0.001 beyond them (what
// fillBounds counts as within).
inline void widenBounds(PointF p, float& x0, float& y0, float& x1, float& y1)
{
    if (p.x < x0 - 0.001f)
        x0 = p.x;
    if (p.x > x1 + 0.001f)
        x1 = p.x;
    if (p.y < y0 - 0.001f)
        y0 = p.y;
    if (p.y > y1 + 0.001f)
        y1 = p.y;
}

// Whether the bounds fillBounds gives the points span no more than 0.002 across or down. Its
// bounds only ever widen from point to point (in the same order here), so once both spans pass,
// they stay so and the rest need not be looked at.
bool contourFlat(int32_t count, const PointF* points)
{
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (int i = count - 1; i >= 1; --i) {
        widenBounds(points[i], x0, y0, x1, y1);
        if (y1 - y0 > 0.002f && x1 - x0 > 0.002f)
            return false;
    }
    return !(y1 - y0 > 0.002f) || !(x1 - x0 > 0.002f);
}

void freeDecomposition()
{
    FillModule& m = fillModule;
    std::free(m.pieces);
    std::free(m.piecePoints);
    std::free(m.links);
    m.pieces = nullptr;
    m.piecePoints = nullptr;
    m.links = nullptr;
    m.pieceCount = 0;
}

PointF mapPoint(const FillTransform& t, PointF p)
{
    return PointF{static_cast<float>(t.a * p.x + t.b * p.y + t.e),
                  static_cast<float>(t.c * p.x + t.d * p.y + t.f)};
}

PointF roundPoint(PointF p)
{
    return PointF{static_cast<float>(fillRoundHalfAway(p.x * 100.0) / 100.0),
                  static_cast<float>(fillRoundHalfAway(p.y * 100.0) / 100.0)};
}

// Ends the record of the generation's stitches.
void forgetStitches()
{
    FillModule& m = fillModule;
    m.stitchRecord = false;
    std::vector<FillStitchRun>().swap(m.stitchRuns);
    std::vector<int32_t>().swap(m.stitchDropped);
}

// Releases what the routing keeps: the record of the stitches and the region.
void releaseRouting()
{
    forgetStitches();
    fillClearRouteRegion();
}

// Ends the scan: releases its state (the region of the routing only when asked: the generated
// points are routed after the rest is released).
void endScan(bool keepRouteRegion = false)
{
    FillModule& m = fillModule;
    freeDecomposition();
    fillFreeRowTable();
    if (!keepRouteRegion) {
        fillClearRouteRegion();
        forgetStitches();
    }
    m.outBase = nullptr;
    m.outLimit = nullptr;
}

// The pull compensation's widening of a row end at most (0 when rows are shortened): stitches may
// lie outside the outline by that much.
float widening(float regionWidth)
{
    int32_t fraction = 0;
    const float amount = fillCompensationAmount(fillModule.params.pullCompensation, &fraction);
    const float a = fraction ? regionWidth * amount / 2 : amount;
    return a > 0 && std::isfinite(a) ? a : 0.0f;
}

// Whether the scan's last step splits stitches longer than the loaded lengths allow: not for the
// pattern styles, whose needles lie where the pattern puts them, nor for the grid walk's lattice.
bool splitsLongStitches()
{
    const int style = fillModule.style;
    return style != 3 && style != 8 && style != 11;
}

// Splits every stitch longer than limit into equal stitches short enough to stay within it after
// the new points are rounded to 0.01. A row's stitches are a stitch length apart, its first and
// last up to the minimum stitch longer, and travel is cut at the travel length; but some stitches
// come out longer: the end of a piece's last row replaces a needle point short of it even when
// that point was the row's only one, a zigzag line is cut at stitch lengths measured along x, and
// dropping a short stitch joins its neighbours. Returns the new count (*points replaced by a new
// block when something was split), -1 on memory failure.
int32_t splitLong(PointF** points, int32_t count, float limit)
{
    const PointF* p = *points;
    const double step = limit - 0.02;
    if (!(step > 0.01) || !std::isfinite(step))
        return count;
    const double limit2 = static_cast<double>(limit) * limit;
    // Nothing changes before the first stitch longer than the limit: it is looked for several
    // stitches at a time, in the end in the same double-precision steps.
    int from = 1;
#if defined(__SSE2__)
    // First four stitches a step in single precision, whose squared lengths are within a few
    // units of 2^-24 of those taken in double: four below the limit with a margin are surely not
    // longer. (A length that overflows, or is not a number, is not below it.)
    const __m128 shortOnes = _mm_set1_ps(static_cast<float>(limit2 * (1 - 2e-6)));
    for (; from + 4 <= count; from += 4) {
        const __m128 d01 = _mm_sub_ps(_mm_loadu_ps(&p[from].x), _mm_loadu_ps(&p[from - 1].x));
        const __m128 d23 = _mm_sub_ps(_mm_loadu_ps(&p[from + 2].x), _mm_loadu_ps(&p[from + 1].x));
        const __m128 sq = squaredLengths4(d01, d23);
        if (_mm_movemask_ps(_mm_cmple_ps(sq, shortOnes)) != 15)
            break;
    }
    const __m128d longest = _mm_set1_pd(limit2);
    for (; from + 2 <= count; from += 2) {
        const __m128d x =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + from - 1))));
        const __m128d y =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + from))));
        const __m128d z =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + from + 1))));
        // (dx, dy) of the stitches ending at from and at from + 1.
        const __m128d d1 = _mm_sub_pd(y, x), d2 = _mm_sub_pd(z, y);
        const __m128d dx = _mm_unpacklo_pd(d1, d2), dy = _mm_unpackhi_pd(d1, d2);
        const __m128d sq = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
        if (_mm_movemask_pd(_mm_cmpgt_pd(sq, longest)) != 0)
            break;
    }
#endif
    std::vector<PointF> out;
    try {
        for (int i = from; i < count; ++i) {
            const double dx = static_cast<double>(p[i].x) - p[i - 1].x,
                         dy = static_cast<double>(p[i].y) - p[i - 1].y;
            const double d2 = dx * dx + dy * dy;
            const double d = d2 > limit2 ? std::sqrt(d2) : 0.0;
            if (!(d2 > limit2) || !std::isfinite(d) || d / step > 1e6) {
                if (!out.empty())
                    out.push_back(p[i]);
                continue;
            }
            if (out.empty())
                out.assign(p, p + i);
            const int pieces = static_cast<int>(std::ceil(d / step));
            for (int k = 1; k < pieces; ++k) {
                const double t = static_cast<double>(k) / pieces;
                out.push_back(roundPoint(PointF{static_cast<float>(p[i - 1].x + t * (p[i].x - p[i - 1].x)),
                                                static_cast<float>(p[i - 1].y + t * (p[i].y - p[i - 1].y))}));
            }
            out.push_back(p[i]);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (out.empty())
        return count;
    PointF* block = static_cast<PointF*>(std::malloc(sizeof(PointF) * out.size()));
    if (!block)
        return -1;
    std::memcpy(block, out.data(), sizeof(PointF) * out.size());
    std::free(*points);
    *points = block;
    return static_cast<int32_t>(out.size());
}

// The distance from a point to the line through a contour's a and b beyond which
// geomPointSegmentDistance(a, b, point) surely exceeds 0.02. That test measures to a segment end
// (never nearer than the line) or to its own foot on the line, which lies off the line by up to
// 0.02 where it takes a segment within 0.01 of an axis for that axis, and elsewhere by its
// single-precision rounding: bounded by about 30 units of 2^-24 of the largest coordinate (the
// slope, intercept and foot each round a few times; measured, under 4), allowed 64 here. Infinite
// (no shortcut) for a contour with a coordinate that is not finite.
double offLineMargin(const PointF* p, int n)
{
    float size = 0;
    for (int k = 0; k < n; ++k)
        size = std::max(size, std::max(std::fabs(p[k].x), std::fabs(p[k].y)));
    if (!std::isfinite(size))
        return HUGE_VAL;
    return 0.04 + 64.0 * std::ldexp(1.0, -24) * size;
}

// Whether p lies farther than the margin (squared: margin2) from the line through a and b, in
// double precision; false for coinciding a and b or a coordinate that is not a number.
inline bool surelyOffLine(PointF a, PointF b, PointF p, double margin2)
{
    const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
    const double cross = ex * (static_cast<double>(p.y) - a.y) - ey * (static_cast<double>(p.x) - a.x);
    return cross * cross > margin2 * (ex * ex + ey * ey);
}

// The first point from `from` on that repeats the one before it (from at least 1), or count.
int32_t nextRepeat(const PointF* points, int32_t from, int32_t count)
{
    int32_t i = from;
#if defined(__SSE2__)
    // Four points a step, each point's two coordinates against those of the one before it.
    for (; i + 4 <= count; i += 4) {
        const __m128 same01 = _mm_cmpeq_ps(_mm_loadu_ps(&points[i].x), _mm_loadu_ps(&points[i - 1].x));
        const __m128 same23 = _mm_cmpeq_ps(_mm_loadu_ps(&points[i + 2].x), _mm_loadu_ps(&points[i + 1].x));
        const int same = _mm_movemask_ps(same01) | (_mm_movemask_ps(same23) << 4);
        if ((same & (same >> 1) & 0x55) != 0)
            break;
    }
#endif
    while (i < count && !(points[i].x == points[i - 1].x && points[i].y == points[i - 1].y))
        ++i;
    return i;
}

// Drops every point that repeats the one before it: a stitch of no length is a second penetration
// at one hole. The fill asks for none (short stitches are dropped before the routing), but the
// routing's way along the boundary starts where a stitch leaves the region, a few thousandths from
// the row end before it, and rounding to hundredths can bring the two onto one point. Returns the
// new count.
int32_t dropRepeatedPoints(PointF* points, int32_t count)
{
    // A point that repeats the one before it repeats the last one kept as well: the points between
    // two repeats move down together.
    int32_t kept = nextRepeat(points, 1, count);
    for (int32_t from = kept + 1; from < count;) {
        const int32_t to = nextRepeat(points, from, count);
        std::memmove(points + kept, points + from, sizeof(PointF) * (to - from));
        kept += to - from;
        from = to + 1;
    }
    return std::min(kept, count);
}

} // namespace

int32_t fillLastError()
{
    return fillModule.error;
}

int32_t fillCleanContours(const PointF* points, const ContourRecord* contours, int32_t contourCount, int32_t,
                          PointF** newPoints, ContourRecord** newContours, int32_t* newContourCount,
                          int32_t* newPointCount)
{
    *newPoints = nullptr;
    *newContours = nullptr;
    *newContourCount = 0;
    if (newPointCount)
        *newPointCount = 0;
    if (!points || !contours || contourCount <= 0)
        return 0;
    int64_t total = 0;
    for (int i = 0; i < contourCount; ++i)
        total += contours[i].count > 0 ? contours[i].count : 0;
    PointF* out = static_cast<PointF*>(std::malloc(sizeof(PointF) * (total + contourCount)));
    ContourRecord* refs = static_cast<ContourRecord*>(std::malloc(sizeof(ContourRecord) * contourCount));
    if (!out || !refs) {
        std::free(out);
        std::free(refs);
        return 0;
    }
    int written = 0, nc = 0;
    for (int c = 0; c < contourCount; ++c) {
        const int n = contours[c].count;
        if (n <= 0 || contours[c].start < 0)
            continue;
        const PointF* p = points + contours[c].start;
        // Most points that are kept lie well off the line of their neighbours: told in double
        // precision without the full single-precision test (see offLineMargin).
        const double margin = offLineMargin(p, n), margin2 = margin * margin;
        const int first = written;
        out[written++] = p[0];
        int b = 0; // index of the last kept input point
#if defined(__SSE2__)
        // Two points a step while each is kept after the one before it: the stitch to it surely
        // reaches 0.8 and it lies surely off the line from the point before to the point after
        // (the same double-precision steps as fillLengthAgainst and surelyOffLine).
        const __m128d longest = _mm_set1_pd(static_cast<double>(0.8f) * 0.8f * (1 + 1e-6));
        const __m128d offBy = _mm_set1_pd(margin2);
        // The x and the y of points i and i + 1 in double precision.
        auto pair = [p](int i, __m128d& x, __m128d& y) {
            const __m128 f = _mm_loadu_ps(&p[i].x);
            x = _mm_cvtps_pd(_mm_shuffle_ps(f, f, _MM_SHUFFLE(2, 0, 2, 0)));
            y = _mm_cvtps_pd(_mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 1, 3, 1)));
        };
#endif
        for (int k = 1; k < n; ++k) {
#if defined(__SSE2__)
            if (b == k - 1 && k + 2 < n) {
                const __m128 d = _mm_sub_ps(_mm_loadu_ps(&p[k].x), _mm_loadu_ps(&p[k - 1].x));
                const __m128d dx = _mm_cvtps_pd(_mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128d dy = _mm_cvtps_pd(_mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 1, 3, 1)));
                const __m128d farEnough =
                    _mm_cmpgt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), longest);
                __m128d ax, ay, qx, qy, bx, by;
                pair(k - 1, ax, ay);
                pair(k, qx, qy);
                pair(k + 1, bx, by);
                const __m128d ex = _mm_sub_pd(bx, ax), ey = _mm_sub_pd(by, ay);
                const __m128d cross =
                    _mm_sub_pd(_mm_mul_pd(ex, _mm_sub_pd(qy, ay)), _mm_mul_pd(ey, _mm_sub_pd(qx, ax)));
                const __m128d off =
                    _mm_cmpgt_pd(_mm_mul_pd(cross, cross),
                                 _mm_mul_pd(offBy, _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey))));
                if (_mm_movemask_pd(_mm_and_pd(farEnough, off)) == 3) {
                    _mm_storeu_ps(&out[written].x, _mm_loadu_ps(&p[k].x));
                    written += 2;
                    b = ++k;
                    continue;
                }
            }
#endif
            const PointF last = p[b];
            const float dx = p[k].x - last.x, dy = p[k].y - last.y;
            const int against = fillLengthAgainst(dx, dy, 0.8f);
            if (against < 0 || (against == 0 && std::hypot(dx, dy) < 0.8f))
                continue;
            if (k < n - 1) {
                bool keep = false;
                for (int j = b + 1; j <= k && !keep; ++j)
                    if (surelyOffLine(last, p[k + 1], p[j], margin2) ||
                        geomPointSegmentDistance(last, p[k + 1], p[j]) > 0.02f)
                        keep = true;
                if (!keep)
                    continue;
            }
            out[written++] = p[k];
            b = k;
        }
        fillRoundPoints(out + first, written - first);
        refs[nc].type = contours[c].type;
        refs[nc].start = first;
        refs[nc].count = written - first;
        ++nc;
    }
    *newPoints = out;
    *newContours = refs;
    *newContourCount = nc;
    if (newPointCount)
        *newPointCount = written;
    return 1;
}

namespace
{

// Whether fillSeparateRows surely moves no height: fewer than four heights are finite numbers, or
// no four of them (in order of height) lie within 0.0201 of one another. A height moves only when
// three earlier ones lie within 0.01 of it in single precision (less than 0.0100001 apart), so the
// first height to move would lie with three others, none of them moved yet, within 0.0200002.
// The heights are put in order by a counting pass into as many
// slots over their range as there are heights (which leaves them in order of slot), then an
// insertion pass that puts each slot in order; heights crowded into few slots (more than eight
// places moved per height) give up, as do heights all equal: false then, and the table decides.
bool noHeightMoves(int32_t contourCount, const ContourRecord* contours, const PointF* points)
{
    int64_t total = 0;
    for (int c = 0; c < contourCount; ++c)
        total += contours[c].count > 0 ? contours[c].count : 0;
    // Most outlines have at most this many points: their heights are ordered on the stack.
    constexpr int32_t kOnStack = 1024;
    float heightsOnStack[kOnStack], orderedOnStack[kOnStack];
    int32_t slotsOnStack[kOnStack + 1], atOnStack[kOnStack];
    std::unique_ptr<float[]> heightsHeap, orderedHeap;
    std::unique_ptr<int32_t[]> slotsHeap, atHeap;
    float* heights = heightsOnStack;
    float* ordered = orderedOnStack;
    int32_t* slots = slotsOnStack;
    int32_t* at = atOnStack; // the slot of each height
    if (total > kOnStack) {
        heightsHeap.reset(new float[total]);
        orderedHeap.reset(new float[total]);
        slotsHeap.reset(new int32_t[total + 1]);
        atHeap.reset(new int32_t[total]);
        heights = heightsHeap.get();
        ordered = orderedHeap.get();
        slots = slotsHeap.get();
        at = atHeap.get();
    }
    int32_t m = 0;
    float lo = INFINITY, hi = -INFINITY;
    for (int c = 0; c < contourCount; ++c) {
        const PointF* p = points + contours[c].start;
        for (int i = 0; i < contours[c].count; ++i) {
            const float y = p[i].y;
            const bool finite = std::isfinite(y);
            heights[m] = y;
            m += finite;
            lo = std::min(lo, finite ? y : lo);
            hi = std::max(hi, finite ? y : hi);
        }
    }
    if (m < 4)
        return true;
    const float range = hi - lo;
    if (!(range > 0) || !std::isfinite(range))
        return false;
    // The slots only make the insertion pass short: any rounding of them leaves the order right.
    const float scale = m / range, lastSlot = static_cast<float>(m - 1);
    // A range so small that the scale overflows would make the lowest height's slot 0 * inf, not
    // a number: such heights go to the table.
    if (!std::isfinite(scale))
        return false;
    for (int32_t k = 0; k < m; ++k)
        at[k] = static_cast<int32_t>(std::min((heights[k] - lo) * scale, lastSlot));
    std::fill(slots, slots + m + 1, 0);
    for (int32_t k = 0; k < m; ++k)
        ++slots[at[k] + 1];
    for (int32_t k = 1; k <= m; ++k)
        slots[k] += slots[k - 1];
    for (int32_t k = 0; k < m; ++k)
        ordered[slots[at[k]]++] = heights[k];
    // (The greatest height so far is kept at hand: most heights are not below it and stay.)
    int64_t moves = 0;
    float greatest = ordered[0];
    for (int32_t k = 1; k < m; ++k) {
        const float y = ordered[k];
        if (!(y < greatest)) {
            greatest = y;
            continue;
        }
        int32_t j = k;
        for (; j > 0 && ordered[j - 1] > y; --j)
            ordered[j] = ordered[j - 1];
        ordered[j] = y;
        moves += k - j;
        if (moves > 8 * static_cast<int64_t>(m))
            return false;
    }
    // (A difference of floats taken in single precision is within 2^-24 of it of the exact one.)
    int32_t close = 0;
    for (int32_t k = 0; k + 3 < m; ++k)
        close += ordered[k + 3] - ordered[k] < 0.0201f;
    return close == 0;
}

} // namespace

void fillSeparateRows(int32_t contourCount, const ContourRecord* contours, PointF* points)
{
    int total = 0;
    for (int c = 0; c < contourCount; ++c)
        total += contours[c].count;
    if (total < 2)
        return;
    // An outline without holes seldom has heights to separate: told without the table. (Holes
    // are often copies of one shape side by side, whose heights repeat: the table at once.)
    if (contourCount == 1 && noHeightMoves(contourCount, contours, points))
        return;
    // Two heights are near when their buckets of 0.01 are neighbours and they differ by less than
    // 0.01 in single precision. The earlier heights are kept in a hash table by bucket (a chain of
    // heights per bucket), so a height looks only at the three buckets around its own.
    // floor(y / 0.01) kept within +-1e15, for a finite y: below 1e15 in size, the conversion's
    // truncation less one where it went up.
    auto bucketOf = [](float y) {
        const double q = y / 0.01;
        if (!(std::fabs(q) < 1e15))
            return static_cast<int64_t>(q < 0 ? -1e15 : 1e15);
        const int64_t t = static_cast<int64_t>(q);
        return static_cast<double>(t) > q ? t - 1 : t;
    };
    int slots = 16;
    while (slots < 2 * total)
        slots *= 2;
    const uint64_t mask = static_cast<uint64_t>(slots) - 1;
    auto slotOf = [mask](int64_t bucket) {
        return static_cast<size_t>((static_cast<uint64_t>(bucket) * 0x9E3779B97F4A7C15ull) >> 40 & mask);
    };
    struct Slot {
        int64_t bucket;
        int32_t first; // first height of the bucket's chain, -1 for an empty slot
    };
    struct Height {
        float y;
        int32_t next;
    };
    std::vector<Slot> table(slots, Slot{0, -1});
    // (Each height is written when it is taken, before it is read: the storage is not cleared,
    // as a vector sized to hold them all would be, and no height pays the capacity check of a
    // reserved vector's push_back, which takes up to 0.2% more instructions on a whole scan. It
    // comes from operator new, as a vector's would, failing alike.)
    struct Release {
        void operator()(Height* h) const { ::operator delete(h); }
    };
    const std::unique_ptr<Height, Release> heightBlock(
        static_cast<Height*>(::operator new(sizeof(Height) * total)));
    Height* const heights = heightBlock.get();
    int32_t used = 0; // heights taken
    // The slot of a bucket: its own, or the empty one where it would go.
    auto find = [&](int64_t bucket) {
        size_t s = slotOf(bucket);
        while (table[s].first >= 0 && table[s].bucket != bucket)
            s = (s + 1) & mask;
        return s;
    };
    // The heights near y in the buckets around b, and the slot of b itself (own).
    auto nearCount = [&](float y, int64_t b, size_t& own) {
        int n = 0;
        auto count = [&](size_t at) {
            for (int32_t h = table[at].first; h >= 0; h = heights[h].next)
                n += std::fabs(heights[h].y - y) < 0.01f;
        };
        count(find(b - 1));
        own = find(b);
        count(own);
        count(find(b + 1));
        return n;
    };
    for (int c = 0; c < contourCount; ++c) {
        for (int i = 0; i < contours[c].count; ++i) {
            PointF& p = points[contours[c].start + i];
            if (std::isfinite(p.y)) {
                // The bucket is worked out again only when the height moves; the slot of the
                // bucket last counted is where the height goes.
                int64_t bucket = bucketOf(p.y);
                size_t own = 0;
                int step = 0;
                for (; step < 50 && nearCount(p.y, bucket, own) > 2; ++step) {
                    p.y += 0.01f;
                    bucket = bucketOf(p.y);
                }
                if (step == 50)
                    own = find(bucket);
                Slot& slot = table[own];
                slot.bucket = bucket;
                heights[used] = Height{p.y, slot.first};
                slot.first = used++;
            }
        }
    }
}

void fillBounds(int32_t count, const PointF* points, float* minX, float* minY, float* maxX, float* maxY)
{
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (int i = count - 1; i >= 1; --i) {
        widenBounds(points[i], x0, y0, x1, y1);
    }
    *minX = x0;
    *minY = y0;
    *maxX = x1;
    *maxY = y1;
}

#if defined(__SSE2__)
// A transform's six coefficients in double-precision pairs, for two points a step.
struct PairTransform {
    __m128d a, b, c, d, e, f;
};

static PairTransform pairTransform(const FillTransform& t)
{
    return PairTransform{_mm_set1_pd(t.a), _mm_set1_pd(t.b), _mm_set1_pd(t.c),
                         _mm_set1_pd(t.d), _mm_set1_pd(t.e), _mm_set1_pd(t.f)};
}

// The points p (x0 y0 x1 y1) mapped in mapPoint's double-precision steps, (a x + b y) + e and
// (c x + d y) + f, each rounded to single precision: their x in *nx, their y in *ny (lanes 0, 1).
static inline void mapPair(const PairTransform& m, __m128 p, __m128* nx, __m128* ny)
{
    const __m128d x = _mm_cvtps_pd(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 1, 2, 0)));
    const __m128d y = _mm_cvtps_pd(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 0, 3, 1)));
    *nx = _mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(_mm_mul_pd(m.a, x), _mm_mul_pd(m.b, y)), m.e));
    *ny = _mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(_mm_mul_pd(m.c, x), _mm_mul_pd(m.d, y)), m.f));
}
#endif

int32_t fillTransformPoints(FillTransform t, int32_t count, PointF* points)
{
    int i = 0;
#if defined(__SSE2__)
    // Two points at a time, their x in one register and their y in another, in mapPoint's
    // double-precision steps: (a x + b y) + e and (c x + d y) + f, each rounded to single precision.
    const PairTransform m = pairTransform(t);
    for (; i + 2 <= count; i += 2) {
        __m128 nx, ny;
        mapPair(m, _mm_loadu_ps(&points[i].x), &nx, &ny);
        _mm_storeu_ps(&points[i].x, _mm_unpacklo_ps(nx, ny));
    }
#endif
    for (; i < count; ++i)
        points[i] = mapPoint(t, points[i]);
    return count;
}

void fillRotateToFrame(int32_t count, PointF* points, float angle, float shiftX, float shiftY, float* minX,
                       float* minY, float* maxX, float* maxY, FillTransform* transform)
{
    FillTransform t{1, 0, 0, 1, 0, 0};
    if (angle != 0.0f) {
        const double th = angle / 180.0 * 3.14159265358979;
        t.a = t.d = std::cos(th);
        t.b = std::sin(th);
        t.c = -std::sin(th);
        fillTransformPoints(t, count, points);
    }
    fillBounds(count, points, minX, minY, maxX, maxY);
    const float dx = shiftX - *minX + (*maxX - *minX) / 2;
    const float dy = shiftY - *minY;
    for (int i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    *minX += dx;
    *maxX += dx;
    *minY += dy;
    *maxY += dy;
    t.e = dx;
    t.f = dy;
    *transform = t;
}

void fillInvertTransform(FillTransform t, FillTransform* inverse)
{
    const double det = t.a * t.d - t.b * t.c;
    FillTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    r.e = -(r.a * t.e + r.b * t.f);
    r.f = -(r.c * t.e + r.d * t.f);
    *inverse = r;
}

int32_t fillCapacity(float width, float height, int32_t piecePoints)
{
    const FillModule& m = fillModule;
    const FillParams& P = m.params;
    double v = 4.0 * piecePoints;
    if (m.style == 3 || m.style == 11) {
        const bool usable = m.patternRowCount >= 1 && m.patternRepeat > 0.01f &&
                            std::isfinite(m.patternRepeat) && m.patternCounts && m.patternStarts &&
                            m.patternPositions;
        if (usable)
            v += (std::trunc(width / m.patternRepeat + 0.5) + 5) * m.patternMaxCount *
                 std::trunc(height / P.rowSpacing + 0.5) * 2;
    } else if (m.style == 8) {
        v += std::trunc(width / P.stitchLength + 0.5) * 8 * std::trunc(height / P.stitchLength + 0.5);
    } else {
        v += (std::trunc(width / P.stitchLength + 0.5) + 5) * std::trunc(height / P.rowSpacing + 0.5) * 2;
    }
    if (v < 1000)
        v = 1000;
    v = std::trunc(1.5 * v);
    if (!(v <= static_cast<double>(kMaxOutputPoints)))
        return -1;
    return static_cast<int32_t>(v);
}

int32_t fillBuildRowTable(float top, float middle, float bottom)
{
    FillModule& m = fillModule;
    fillFreeRowTable();
    const FillParams& P = m.params;
    const float H = bottom - top;
    const float avg = (P.rowSpacing + P.rowSpacing2) / 2;
    std::vector<float> e;
    if (m.style == 4) {
        const float t = H * P.edgeInsetPercent / 100.0f / 2;
        const double nn = std::trunc((H - 2 * t) / P.rowSpacing) + 3;
        if (!(nn > 0) || nn > 1e7)
            return 0;
        const int n = static_cast<int>(nn);
        const float t2 = (H - (n - 3) * P.rowSpacing) / 2;
        e.resize(n);
        e[0] = top - 0.004f;
        for (int i = 1; i <= n - 2; ++i)
            e[i] = top + t2 + (i - 1) * P.rowSpacing;
        e[n - 1] = bottom + 0.004f;
    } else if (m.style == 9) {
        if (middle <= top)
            middle = top + 0.001f;
        if (middle >= bottom)
            middle = bottom - 0.001f;
        const double ff = std::trunc((middle - top) / avg), gg = std::trunc((bottom - middle) / avg);
        if (!(ff + gg + 3 > 0) || ff + gg > 1e7)
            return 0;
        const int F = static_cast<int>(ff), G = static_cast<int>(gg);
        const int n = F + G + 3;
        e.resize(n);
        e[F + 1] = middle;
        float step = P.rowSpacing2;
        float inc = F > 1 ? ((middle - top) / F - P.rowSpacing2) * 2 / (F - 1) : 0.0f;
        for (int i = 1; i <= F; ++i) {
            e[F + 1 - i] = e[F + 2 - i] - step;
            step += inc;
        }
        e[0] = top - 0.004f;
        step = P.rowSpacing2;
        inc = G > 1 ? ((bottom - middle) / G - P.rowSpacing2) * 2 / (G - 1) : 0.0f;
        for (int i = F + 1; i <= F + G; ++i) {
            e[i + 1] = e[i] + step;
            step += inc;
        }
        e[F + G + 2] = bottom + 0.004f;
    } else if (m.style == 10) {
        const double nn = std::trunc(H / avg) + 4;
        if (!(nn > 0) || nn > 1e7)
            return 0;
        const int n = static_cast<int>(nn);
        e.resize(n);
        e[0] = P.rowSpacing * std::trunc(top / P.rowSpacing - 0.5f);
        float step = P.rowSpacing;
        for (int i = 1; i < n; ++i) {
            e[i] = e[i - 1] + step;
            step += (P.rowSpacing2 - P.rowSpacing) / n;
        }
    } else {
        return 1;
    }
    m.rowTable = static_cast<float*>(std::malloc(sizeof(float) * e.size()));
    if (!m.rowTable)
        return 0;
    std::memcpy(m.rowTable, e.data(), sizeof(float) * e.size());
    m.rowTableCount = static_cast<int32_t>(e.size());
    return 1;
}

void fillFreeRowTable()
{
    std::free(fillModule.rowTable);
    fillModule.rowTable = nullptr;
    fillModule.rowTableCount = 0;
}

void fillDropShort(int32_t* count, PointF* points)
{
    if (!count || !points || *count <= 0)
        return;
    const FillParams& P = fillModule.params;
    const float threshold = std::min(P.minStitchLength, P.rowSpacing);
    // A stitch kept is one whose single-precision length plus 0.01 reaches the threshold. The
    // length is within a few units of its last place of the root of the squared length taken in
    // double, so a squared length well above the threshold's square, or well below that of the
    // threshold less 0.01, settles the test without the library's hypot; only stitches near the
    // threshold are measured as the test states it.
    const double sure = static_cast<double>(threshold) * threshold * (1 + 1e-5);
    const double low = (static_cast<double>(threshold) - 0.0101) * (1 - 1e-5);
    const double never = low > 0 ? low * low : -1.0;
    int kept = 1;
    // The points dropped are noted for the routing when the scan records its stitches.
    FillModule& m = fillModule;
    bool note = m.stitchRecord;
    // The stitch from the last kept point to point i.
    auto next = [&](int i) {
        const PointF l = points[kept - 1];
        const float dx = points[i].x - l.x, dy = points[i].y - l.y;
        const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
        const bool keep = d2 >= sure ? true : (d2 < never ? false : std::hypot(dx, dy) + 0.01f >= threshold);
        if (keep)
            points[kept++] = points[i];
        else if (note) {
            try {
                m.stitchDropped.push_back(i);
            } catch (const std::bad_alloc&) {
                // Without the record every stitch is routed.
                m.stitchRecord = note = false;
            }
        }
    };
    int i = 1;
#if defined(__SSE2__)
    // Two stitches at a time, from the last kept point to the next and from that to the one after,
    // in the same steps (single-precision differences, squared and added in double precision): when
    // both are surely kept, both points are; otherwise the next point takes the full test below.
    const __m128d sureLength = _mm_set1_pd(sure);
    // Squared lengths of the two stitches whose differences are in d, compared with the sure one.
    auto bothSure = [&](__m128 d) {
        const __m128d first = _mm_cvtps_pd(d), second = _mm_cvtps_pd(_mm_movehl_ps(d, d));
        const __m128d dx = _mm_unpacklo_pd(first, second), dy = _mm_unpackhi_pd(first, second);
        const __m128d d2 = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
        return _mm_cmpge_pd(d2, sureLength);
    };
    // The squared lengths taken in single precision are within a few units of 2^-24 of those
    // taken in double: four that reach the sure length with a margin are surely kept, told four
    // lanes at a time before the double-precision test (not when that length is beyond single
    // precision: a squared length that overflows there might not reach it).
    const float sureMargin = static_cast<float>(sure * (1 + 2e-6));
    const __m128 sureSingle =
        _mm_set1_ps(std::isfinite(sureMargin) ? sureMargin : std::numeric_limits<float>::quiet_NaN());
    while (i + 1 < *count) {
        // Four stitches at once in the same steps: from the last kept point to the next, and on
        // through the three after it.
        if (i + 3 < *count) {
            const __m128 from01 = _mm_castsi128_ps(
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + kept - 1)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + i))));
            const __m128 from23 = _mm_loadu_ps(&points[i + 1].x);
            const __m128 to01 = _mm_loadu_ps(&points[i].x), to23 = _mm_loadu_ps(&points[i + 2].x);
            const __m128 d01 = _mm_sub_ps(to01, from01), d23 = _mm_sub_ps(to23, from23);
            const __m128 single = squaredLengths4(d01, d23);
            if (_mm_movemask_ps(_mm_cmpge_ps(single, sureSingle)) == 15 ||
                _mm_movemask_pd(_mm_and_pd(bothSure(d01), bothSure(d23))) == 3) {
                _mm_storeu_ps(&points[kept].x, to01);
                _mm_storeu_ps(&points[kept + 2].x, to23);
                kept += 4;
                i += 4;
                continue;
            }
        }
        const __m128 from = _mm_castsi128_ps(
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + kept - 1)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + i))));
        const __m128 to = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(points + i)));
        if (_mm_movemask_pd(bothSure(_mm_sub_ps(to, from))) == 3) {
            points[kept] = points[i];
            points[kept + 1] = points[i + 1];
            kept += 2;
            i += 2;
            continue;
        }
        next(i++);
    }
#endif
    while (i < *count)
        next(i++);
    *count = kept;
    if (note)
        fillDropStitches();
}

void fillZeroTiny(int32_t count, PointF* points)
{
    for (int i = 0; i < count; ++i) {
        if (points[i].x < 0 && points[i].x > -0.01f)
            points[i].x = 0;
        if (points[i].y < 0 && points[i].y > -0.01f)
            points[i].y = 0;
    }
}

int32_t fillRoundPoints(PointF* points, int32_t count)
{
    if (!points || count <= 0)
        return 0;
    int i = 0;
#if defined(__SSE2__)
    // Both coordinates of a point at once, in the same double-precision steps as roundPoint.
    // |v| + 0.5 below 2^31 (v the coordinate times 100) is truncated by the conversion as
    // fillRoundHalfAway's floor would take it; a point with a coordinate beyond (or not a number),
    // which the conversion marks with its one value out of range, takes roundPoint's way.
    const __m128d hundred = _mm_set1_pd(100.0), half = _mm_set1_pd(0.5);
    const __m128d sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
    const __m128i outOfRange = _mm_set1_epi32(INT32_MIN);
    // The truncation of |v| + 0.5, and the rounded coordinates from it and v.
    auto whole = [&](__m128d v) { return _mm_cvttpd_epi32(_mm_add_pd(_mm_andnot_pd(sign, v), half)); };
    auto rounded = [&](__m128d v, __m128i w) {
        const __m128d r = _mm_xor_pd(_mm_cvtepi32_pd(w), _mm_and_pd(_mm_cmplt_pd(v, zero), sign));
        return _mm_cvtpd_ps(_mm_div_pd(r, hundred));
    };
    // Two points a step while every truncation w is at most 2^24, then one at a time. The last
    // step, +-w / 100 in double rounded to single precision, is then the single-precision
    // +-w / 100 (w is exact as a float, and a quotient of floats taken in double and rounded to
    // float is the rounded quotient): the four coordinates are divided at once. v is below zero
    // where the coordinate is.
    const __m128 hundredF = _mm_set1_ps(100.0f), signF = _mm_set1_ps(-0.0f), zeroF = _mm_setzero_ps();
    // w - 1 above 2^24 - 1 (wrapping): w above 2^24 or the conversion's mark.
    const __m128i one = _mm_set1_epi32(1), largest = _mm_set1_epi32((1 << 24) - 1);
    for (; i + 2 <= count; i += 2) {
        const __m128 f = _mm_loadu_ps(&points[i].x);
        const __m128d v0 = _mm_mul_pd(_mm_cvtps_pd(f), hundred);
        const __m128d v1 = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), hundred);
        const __m128i w = _mm_unpacklo_epi64(whole(v0), whole(v1));
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(_mm_sub_epi32(w, one), largest)) != 0)
            break;
        const __m128 negative = _mm_and_ps(_mm_cmplt_ps(f, zeroF), signF);
        _mm_storeu_ps(&points[i].x, _mm_div_ps(_mm_xor_ps(_mm_cvtepi32_ps(w), negative), hundredF));
    }
    for (; i < count; ++i) {
        const __m128 f = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + i)));
        const __m128d v = _mm_mul_pd(_mm_cvtps_pd(f), hundred);
        const __m128i w = whole(v);
        // (The upper half of w is zero, never the mark.)
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, outOfRange)) != 0) {
            points[i] = roundPoint(points[i]);
            continue;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(points + i), _mm_castps_si128(rounded(v, w)));
    }
#endif
    for (; i < count; ++i)
        points[i] = roundPoint(points[i]);
    return count;
}

namespace
{

// std::round of a float (halves away from zero, the sign of a zero kept) without the library
// call: the truncation by conversion is exact below 2^23, and above it (or for a value that is not
// a number) the value is returned as it is.
float roundFloat(float v)
{
    const float a = std::fabs(v);
    const bool whole = !(a < 8388608.0f);
    const float t = static_cast<float>(static_cast<int32_t>(whole ? 0.0f : a));
    const float r = std::copysign(a - t >= 0.5f ? t + 1.0f : t, v);
    return whole ? v : r;
}

} // namespace

void fillRoundHundredthsF(PointF* points, int32_t count)
{
    fillRoundHundredthsBounds(points, count, 0, nullptr);
}

void fillRoundHundredthsBounds(PointF* points, int32_t count, int32_t bounded, FillHeightBounds* bounds)
{
    if (!points || count <= 0)
        return;
    bounded = bounds ? std::min(std::max(bounded, 0), count) : 0;
    int done = 0; // bounded points whose heights are taken
    float* v = &points[0].x;
    const int n = 2 * count;
    int i = 0;
#if defined(__SSE2__)
    // Four coordinates at once, in roundFloat's steps.
    const __m128 hundred = _mm_set1_ps(100.0f), half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
    const __m128 limit = _mm_set1_ps(8388608.0f), sign = _mm_set1_ps(-0.0f);
    auto round4 = [&](int at) {
        const __m128 x = _mm_mul_ps(_mm_loadu_ps(v + at), hundred);
        const __m128 a = _mm_andnot_ps(sign, x);
        const __m128 part = _mm_cmplt_ps(a, limit); // not whole (and a number)
        const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_and_ps(part, a)));
        // t + 1 where the part is a half or more, else t + 0 (which is t).
        const __m128 up = _mm_and_ps(_mm_cmpge_ps(_mm_sub_ps(a, t), half), one);
        const __m128 r = _mm_or_ps(_mm_add_ps(t, up), _mm_and_ps(sign, x));
        const __m128 rounded = _mm_div_ps(_mm_or_ps(_mm_and_ps(part, r), _mm_andnot_ps(part, x)), hundred);
        _mm_storeu_ps(v + at, rounded);
        return rounded;
    };
    if (bounded >= 2) {
        // The bounded points two at a time: their heights in lanes 1 and 3; a coordinate that is
        // not a finite number shows as not a number in the sum of the coordinates times zero.
        __m128 lo = round4(0), hi = lo, sum = _mm_mul_ps(lo, _mm_setzero_ps());
        for (i = 4; i + 4 <= 2 * bounded; i += 4) {
            const __m128 r = round4(i);
            lo = _mm_min_ps(lo, r);
            hi = _mm_max_ps(hi, r);
            sum = _mm_add_ps(sum, _mm_mul_ps(r, _mm_setzero_ps()));
        }
        *bounds = fillLaneBounds(lo, hi, sum);
        done = i / 2;
    }
    for (; i + 4 <= n; i += 4)
        round4(i);
#endif
    for (; i < n; ++i)
        v[i] = roundFloat(v[i] * 100.0f) / 100.0f;
    // The bounded points not taken above (all of them without SSE2, else at most the last one).
    if (bounded > done) {
        if (done == 0)
            *bounds = FillHeightBounds{points[0].y, points[0].y, true};
        for (int k = done; k < bounded; ++k) {
            const PointF q = points[k];
            bounds->finite = bounds->finite && std::isfinite(q.x) && std::isfinite(q.y);
            bounds->least = std::min(bounds->least, q.y);
            bounds->greatest = std::max(bounds->greatest, q.y);
        }
    }
}

void fillMapAndRound(FillTransform t, int32_t count, const PointF* from, PointF* to)
{
    int i = 0;
#if defined(__SSE2__)
    // Two points a step, their x in one register and their y in another, in the same
    // double-precision steps as mapPoint and roundPoint up to the truncation w of |v| + 0.5 (v the
    // coordinate times 100), which is fillRoundHalfAway's floor below 2^31. The last step, +-w / 100
    // in double rounded to single precision, is the single-precision +-w / 100 when w is at most
    // 2^24 (w is then exact as a float, and a quotient of floats taken in double and rounded to
    // float is the rounded quotient): the four coordinates of the pair are divided at once. A pair
    // with a coordinate beyond (or not a number, which the conversion marks with its one value out
    // of range) takes their own way.
    const PairTransform m = pairTransform(t);
    const __m128d hundred = _mm_set1_pd(100.0), half = _mm_set1_pd(0.5), sign = _mm_set1_pd(-0.0);
    const __m128 hundredF = _mm_set1_ps(100.0f), signF = _mm_set1_ps(-0.0f), zeroF = _mm_setzero_ps();
    // w - 1 above 2^24 - 1 (wrapping): w above 2^24 or the conversion's mark.
    const __m128i one = _mm_set1_epi32(1), largest = _mm_set1_epi32((1 << 24) - 1);
    for (; i + 2 <= count; i += 2) {
        __m128 fx, fy; // the mapped coordinates in single precision, then times 100 in double
        mapPair(m, _mm_loadu_ps(&from[i].x), &fx, &fy);
        const __m128d vx = _mm_mul_pd(_mm_cvtps_pd(fx), hundred), vy = _mm_mul_pd(_mm_cvtps_pd(fy), hundred);
        const __m128i wx = _mm_cvttpd_epi32(_mm_add_pd(_mm_andnot_pd(sign, vx), half));
        const __m128i wy = _mm_cvttpd_epi32(_mm_add_pd(_mm_andnot_pd(sign, vy), half));
        const __m128i w = _mm_unpacklo_epi32(wx, wy); // x0 y0 x1 y1
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(_mm_sub_epi32(w, one), largest)) != 0) {
            to[i] = roundPoint(mapPoint(t, from[i]));
            to[i + 1] = roundPoint(mapPoint(t, from[i + 1]));
            continue;
        }
        // v is below zero where the mapped coordinate is.
        const __m128 negative = _mm_and_ps(_mm_cmplt_ps(_mm_unpacklo_ps(fx, fy), zeroF), signF);
        _mm_storeu_ps(&to[i].x, _mm_div_ps(_mm_xor_ps(_mm_cvtepi32_ps(w), negative), hundredF));
    }
#endif
    for (; i < count; ++i)
        to[i] = roundPoint(mapPoint(t, from[i]));
}

int32_t fillScanRegion(int32_t contourCount, const ContourRecord* contours, const PointF* points,
                       const PointF* start, const PointF* end, PointF** result)
{
    FillModule& m = fillModule;
    if (result)
        *result = nullptr;
    if (!result || !start || !end)
        return 0;
    PointF* pts = nullptr;
    ContourRecord* refs = nullptr;
    int nc = 0, np = 0;
    if (!fillCleanContours(points, contours, contourCount, 0, &pts, &refs, &nc, &np) || nc < 1 || !pts ||
        !refs) {
        std::free(pts);
        std::free(refs);
        return 0;
    }
    for (int c = 0; c < nc; ++c) {
        if (refs[c].count < 1 || contourFlat(refs[c].count, pts + refs[c].start)) {
            std::free(pts);
            std::free(refs);
            m.error = kFillErrFlat;
            return -kFillErrFlat;
        }
    }
    m.error = 0;
    PointF S = *start, E = *end, M{m.params.midX, m.params.midY};
    float minX, minY, maxX, maxY;
    FillTransform back{1, 0, 0, 1, 0, 0};
    const bool grid = m.style == 8;
    if (!grid) {
        FillTransform t;
        fillRotateToFrame(np, pts, m.params.angle, m.params.stitchLength, m.params.stitchLength, &minX, &minY,
                          &maxX, &maxY, &t);
        fillRoundPoints(pts, np);
        S = roundPoint(mapPoint(t, S));
        E = roundPoint(mapPoint(t, E));
        M = roundPoint(mapPoint(t, M));
        fillInvertTransform(t, &back);
    } else {
        fillBounds(np, pts, &minX, &minY, &maxX, &maxY);
    }
    const float w = maxX - minX, h = maxY - minY;
    if (h < m.params.rowSpacing + 0.001f) {
        std::free(pts);
        std::free(refs);
        PointF* two = static_cast<PointF*>(std::malloc(sizeof(PointF) * 2));
        if (!two) {
            m.error = kFillErrMemory;
            return -kFillErrMemory;
        }
        two[0] = grid ? S : mapPoint(back, S);
        two[1] = grid ? E : mapPoint(back, E);
        *result = two;
        return 2;
    }
    freeDecomposition();
    fillSeparateRows(nc, refs, pts);
    separateHoleHeights(nc, refs, pts);
    const int total =
        fillDecompose(nc, refs, pts, &m.pieceCount, &m.pieces, &m.piecePoints, &m.links, &S, &E);
    // The generation notes which of its stitches lie inside, for the routing (whose set-up
    // depends on it). The record starts empty: every scan that kept one forgot it on its way out.
    m.stitchRecord = !grid && !m.routeEveryStitch;
    const bool routeFailed = total >= 0 && m.pieceCount <= 500 && !grid && !fillSetRouteRegion(nc, refs, pts);
    std::free(pts);
    std::free(refs);
    if (total < 0) {
        endScan();
        return total;
    }
    if (routeFailed) {
        endScan();
        m.error = kFillErrMemory;
        return -kFillErrMemory;
    }
    if (m.pieceCount > 500) {
        endScan();
        return -kFillErrTooManyPieces;
    }
    const int32_t cap = fillCapacity(w + 5 * m.params.stitchLength, h + 5 * m.params.rowSpacing, total);
    const int64_t room = cap < 0 ? -1 : 3 * static_cast<int64_t>(cap) + 4000;
    PointF* out = room > 0 && room <= kMaxOutputPoints * 3 + 4000
                      ? static_cast<PointF*>(std::malloc(sizeof(PointF) * room))
                      : nullptr;
    if (!out) {
        endScan();
        m.error = kFillErrMemory;
        return -kFillErrMemory;
    }
    m.outBase = out;
    m.outLimit = out + room;
    float middle;
    switch (m.params.midLineMode) {
    case 1:
        middle = minY;
        break;
    case 2:
        middle = maxY;
        break;
    case 3:
        middle = (minY + maxY) / 2;
        break;
    case 4:
        std::swap(m.params.rowSpacing, m.params.rowSpacing2);
        middle = (minY + maxY) / 2;
        break;
    default:
        middle = M.y;
        break;
    }
    if (!fillBuildRowTable(minY, middle, maxY)) {
        std::free(out);
        endScan();
        m.error = kFillErrMemory;
        return -kFillErrMemory;
    }
    for (int p = 0; p < m.pieceCount; ++p)
        m.pieces[p].visited = 0;
    int32_t count = fillGenerate(&S, &E, out);
    endScan(true);
    if (m.error || count < 0) {
        releaseRouting();
        std::free(out);
        return m.error ? -m.error : count;
    }
    fillDropShort(&count, out);
    // The C library's allocator gives a large block a mapping of its own. Shrunk in place, the work
    // block (sized for the most the fill could make) stays one, the caller's free unmaps it, and the
    // next scan writes to fresh pages, each a page fault. Up to 32 MB the allocator takes a block
    // freed whole back into its heap for the next scan, so there the result moves to a block of its
    // own size instead.
    constexpr int64_t kReusedRoom = (int64_t{32} << 20) / static_cast<int64_t>(sizeof(PointF));
    bool exactSize = false; // out is a block of its own size (less any repeats dropped)
    if (!grid) {
        // Every stitch is tested against the region, after the short ones are gone: dropping a
        // point can cut the corner that it turned.
        const uintptr_t generated = reinterpret_cast<uintptr_t>(out); // replaced when routed
        count = fillRouteInside(&out, count, m.params.travelLength, kFillRouteTolerance + widening(w));
        releaseRouting();
        if (count < 0) {
            std::free(out);
            m.error = kFillErrMemory;
            return -kFillErrMemory;
        }
        // Back to the caller's frame, rounded to hundredths; a result that moves to a block of its
        // own size at the end (below) moves in the same pass.
        PointF* sized = count > 0 && room <= kReusedRoom
                            ? static_cast<PointF*>(std::malloc(sizeof(PointF) * count))
                            : nullptr;
        fillMapAndRound(back, count, out, sized ? sized : out);
        // Rounding moves each end of a stitch by at most 0.005 in each coordinate, so a stitch kept
        // by the dropping of short ones (no shorter than its threshold less 0.01) cannot shrink to
        // nothing unless the threshold is below 0.025: only then, or where the routing wrote points
        // of its own, can a point come to repeat the one before it.
        const bool routed = reinterpret_cast<uintptr_t>(out) != generated;
        if (routed || std::min(m.params.minStitchLength, m.params.rowSpacing) < 0.025f)
            count = dropRepeatedPoints(sized ? sized : out, count);
        if (sized) {
            std::free(out);
            out = sized;
            exactSize = true;
        }
    }
    if (splitsLongStitches()) {
        // No stitch longer than the stitch length plus the minimum stitch, nor than the travel
        // length that the travel may take.
        const FillParams& P = m.params;
        count = splitLong(&out, count, std::max(P.stitchLength + P.minStitchLength, P.travelLength));
        if (count < 0) {
            std::free(out);
            m.error = kFillErrMemory;
            return -kFillErrMemory;
        }
    }
    // Points rounded to hundredths (all of them here but the grid walk's: the split's new points
    // are rounded too) are a signed zero or at least 0.01 (as a float) from it: none is tiny.
    if (grid)
        fillZeroTiny(count, out);
    fillPointsHook(out, count);
    if (count <= 0) {
        std::free(out);
        return 0;
    }
    if (exactSize) {
        *result = out;
        return count;
    }
    // A block of its own size (see kReusedRoom), or the work block shrunk.
    PointF* exact = room <= kReusedRoom ? static_cast<PointF*>(std::malloc(sizeof(PointF) * count)) : nullptr;
    if (exact) {
        std::memcpy(exact, out, sizeof(PointF) * count);
        std::free(out);
        *result = exact;
        return count;
    }
    PointF* shrunk = static_cast<PointF*>(std::realloc(out, sizeof(PointF) * count));
    *result = shrunk ? shrunk : out;
    return count;
}
