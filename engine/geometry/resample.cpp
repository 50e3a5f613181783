// Resampling at a stitch length.
#include "engine/geometry/resample.h"

#include "engine/geometry/pointmetric.h"
#include "engine/geometry/pointrecords.h"
#include "engine/geometry/polyline.h"
#include "platform/random15.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

const int32_t kAppendBlock = 1024;

// The kind byte of a point: plain points have none (kind 0 throughout).
uint8_t kindOf(const PathPoint& p)
{
    return p.kind;
}
uint8_t kindOf(const PointF&)
{
    return 0;
}
void setKind(PathPoint& p, uint8_t kind)
{
    p.kind = kind;
}
void setKind(PointF&, uint8_t) {}

// stepToward for a distance d known to be above 0.01.
template <class P> void stepTowardBeyondStart(P* out, P a, P b, float d, float len)
{
    if (len - d <= 0.01) {
        *out = b;
        return;
    }
    float r = d / (len - d);
    *out = a;
    out->x = (r * b.x + a.x) / (1 + r);
    out->y = (r * b.y + a.y) / (1 + r);
}

// geomStepTowardClamped10 with the length of a-b given.
template <class P> void stepToward(P* out, P a, P b, float d, float len)
{
    if (d <= 0.01) {
        *out = a;
        return;
    }
    stepTowardBeyondStart(out, a, b, d, len);
}
// Squared segments longer than this (327670 squared, as f32) are skipped as nonsense.
const float kCapSquared = 107367628800.0f;

// Per-call working state of the resampler, over ten-byte records or plain points (whose kinds are
// all 0: the same steps then give the same coordinates).
template <class P> struct Resampler {
    float stitch;
    float minimum;
    uint8_t insertKind;
    float low, high, spread, quarter;
    float splitSquared, dropSquared;
    float lastRest;
    P* out;
    int32_t count;
    int32_t capacity;

    // As ptsAppendDistinct10 (a point within 0.01 of the last one, of its kind, is not stored),
    // into a buffer that doubles when full (the output is made point by point: growing it by
    // fixed blocks copied it over and over).
    bool append(P p)
    {
        if (count > 0) {
            const P last = out[count - 1];
            if (std::fabs(last.x - p.x) < 0.01 && std::fabs(last.y - p.y) < 0.01 && kindOf(last) == kindOf(p))
                return true;
        }
        if (count == capacity) {
            if (capacity > INT32_MAX / 2)
                return false;
            const int32_t grown = capacity > 0 ? 2 * capacity : kAppendBlock;
            P* block = (P*)realloc(out, (size_t)grown * sizeof(P));
            if (!block)
                return false;
            out = block;
            capacity = grown;
        }
        out[count++] = p;
        return true;
    }
    P last() const { return out[count - 1]; }

    bool splitEven(P p, P c, float d)
    {
        int32_t n = (int32_t)(d / stitch);
        if (d - n * stitch > 0.01)
            ++n;
        float step = d / n;
        // Every step runs from p towards c: the segment's length is taken once.
        const float len = std::sqrt(pointDistSquared(p, c));
        // k * step is at least step (a positive float times a whole number, rounded), so when
        // step is beyond 0.01 every step is.
        const bool beyondStart = step > 0.01;
        int32_t k = 1;
#if defined(__SSE2__)
        if constexpr (std::is_same<P, PointF>::value) {
            if (beyondStart && apart(p, c, step) && n <= capacity - count)
                k = splitFour(p, c, step, len, n);
        }
#endif
        for (; k <= n; ++k) {
            P q;
            if (beyondStart)
                stepTowardBeyondStart(&q, p, c, k * step, len);
            else
                stepToward(&q, p, c, k * step, len);
            setKind(q, k < n ? insertKind : kindOf(c));
            if (!append(q))
                return false;
        }
        return true;
    }

    // Whether the points stepped from p to c, step apart, are kept one and all: with coordinates
    // below 10^4 in size each point lies within a few thousandths of its place, so two of them (or
    // the first and p) are more than 0.01 apart in x or in y when the step is beyond 0.05, and
    // append's test drops none.
    static bool apart(P p, P c, float step)
    {
        const float reach =
            std::max(std::max(std::fabs(p.x), std::fabs(p.y)), std::max(std::fabs(c.x), std::fabs(c.y)));
        return step > 0.05f && reach < 1e4f;
    }

#if defined(__SSE2__)
    // The steps 1 .. n from p to c four at a time, in stepTowardBeyondStart's operations (each lane
    // rounds as the single-precision step does), stored without append's tests (see apart; the room
    // is there). Returns the first step left to take one by one.
    int32_t splitFour(PointF p, PointF c, float step, float len, int32_t n)
    {
        const __m128 steps = _mm_set1_ps(step), lens = _mm_set1_ps(len), near = _mm_set1_ps(0.01f);
        const __m128 ax = _mm_set1_ps(p.x), ay = _mm_set1_ps(p.y), bx = _mm_set1_ps(c.x),
                     by = _mm_set1_ps(c.y);
        const __m128 one = _mm_set1_ps(1.0f);
        __m128i ks = _mm_setr_epi32(1, 2, 3, 4);
        const __m128i four = _mm_set1_epi32(4);
        int32_t k = 1;
        for (; k + 3 <= n; k += 4) {
            const __m128 d = _mm_mul_ps(_mm_cvtepi32_ps(ks), steps);
            const __m128 rest = _mm_sub_ps(lens, d);
            // Within 0.01 of c the step is c itself.
            const __m128 atEnd = _mm_cmple_ps(rest, near);
            const __m128 r = _mm_div_ps(d, rest);
            const __m128 r1 = _mm_add_ps(one, r);
            const __m128 x = _mm_div_ps(_mm_add_ps(_mm_mul_ps(r, bx), ax), r1);
            const __m128 y = _mm_div_ps(_mm_add_ps(_mm_mul_ps(r, by), ay), r1);
            const __m128 xs = _mm_or_ps(_mm_and_ps(atEnd, bx), _mm_andnot_ps(atEnd, x));
            const __m128 ys = _mm_or_ps(_mm_and_ps(atEnd, by), _mm_andnot_ps(atEnd, y));
            float* at = &out[count].x;
            _mm_storeu_ps(at, _mm_unpacklo_ps(xs, ys));
            _mm_storeu_ps(at + 4, _mm_unpackhi_ps(xs, ys));
            count += 4;
            ks = _mm_add_epi32(ks, four);
        }
        return k;
    }
#endif

    bool splitRandom(PathPoint p, PathPoint c, float d)
    {
        int32_t modulus = (int32_t)spread;
        int32_t r = std::abs(random15Next());
        // A spread below 1 leaves no room for a random part: the first piece is the low length.
        r = modulus >= 1 ? r % modulus : 0;
        float s = r + low;
        if (std::fabs(s - lastRest) < quarter) {
            if (s < lastRest)
                s = (s - quarter > low) ? s - quarter : s + 2 * quarter;
            else
                s = (s + quarter < high) ? s + quarter : s - 2 * quarter;
        }
        uint8_t kind = insertKind;
        if (d - s < minimum) {
            s = d;
            kind = c.kind;
        }
        PathPoint q;
        geomStepTowardClamped10(&q, p, c, s);
        q.kind = kind;
        if (!append(q))
            return false;
        float rest = d - s;
        if (rest - minimum > 0.01) {
            int32_t n = (int32_t)(rest / stitch);
            if (rest - n * stitch < minimum)
                --n;
            for (int32_t k = 1; k <= n; ++k) {
                PathPoint piece;
                geomStepTowardClamped10(&piece, q, c, k * stitch);
                piece.kind = insertKind;
                if (!append(piece))
                    return false;
            }
            lastRest = rest - n * stitch;
            if (!append(c))
                return false;
        }
        return true;
    }
};

} // namespace

int32_t ptsAppend10(PathPoint** array, int32_t* count, PathPoint point)
{
    if (!array || !count)
        return 0;
    if (!*array) {
        PathPoint* block = (PathPoint*)malloc((size_t)kAppendBlock * sizeof(PathPoint));
        if (!block)
            return 0;
        *array = block;
        *count = 0;
    } else if (*count > 0 && *count % kAppendBlock == 0) {
        PathPoint* grown = (PathPoint*)malloc(((size_t)*count + kAppendBlock) * sizeof(PathPoint));
        if (!grown)
            return 0;
        memcpy(grown, *array, (size_t)*count * sizeof(PathPoint));
        free(*array);
        *array = grown;
    }
    (*array)[*count] = point;
    ++*count;
    return 1;
}

int32_t ptsAppendDistinct10(PathPoint** array, int32_t* count, PathPoint point)
{
    if (array && count && *array && *count > 0) {
        PathPoint last = (*array)[*count - 1];
        if (std::fabs(last.x - point.x) < 0.01 && std::fabs(last.y - point.y) < 0.01 &&
            last.kind == point.kind)
            return 1;
    }
    return ptsAppend10(array, count, point);
}

PathPoint* geomStepTowardClamped10(PathPoint* out, PathPoint a, PathPoint b, float d)
{
    if (!out)
        return out;
    stepToward(out, a, b, d, d <= 0.01 ? 0.0f : std::sqrt(pointDistSquared(a, b)));
    return out;
}

namespace
{

// The resampling of geomResampleOutline (random mode only over ten-byte records).
template <class P>
P* resample(int32_t closed, const P* points, int32_t count, float stitchLength, float minimumLength,
            int32_t randomMode, int32_t insertKind, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1 || stitchLength < 0.01)
        return nullptr;

    Resampler<P> rs;
    rs.stitch = stitchLength;
    rs.minimum = minimumLength;
    rs.insertKind = (uint8_t)(insertKind & 0xFF);
    rs.low = stitchLength / 8;
    if (minimumLength > rs.low)
        rs.low = minimumLength;
    rs.high = stitchLength - rs.low;
    rs.spread = std::fabs(rs.high - rs.low);
    rs.quarter = rs.spread / 4;
    rs.splitSquared = (float)((stitchLength + 0.01) * (stitchLength + 0.01));
    rs.dropSquared = (float)((minimumLength + 0.01) * (minimumLength + 0.01));
    rs.lastRest = rs.low;
    rs.out = nullptr;
    rs.count = 0;
    rs.capacity = 0;

    int32_t steps = closed ? count : count - 1;
    // The even split stores at most d / stitch + 1 points for a step of length d: the output is
    // given room for them all at once (|dx| + |dy| stands for d, at most 1.5 times as long),
    // instead of growing by doubling through the long outlines. Only a first size: appending still
    // grows it when it is too small.
    if (!randomMode && count > 1) {
        // The lengths are summed first and divided once: one division a step would cost more
        // than the resampling itself.
        double reach = 0;
        for (int32_t i = 1; i <= steps; ++i) {
            const P a = points[i - 1], b = points[i == count ? 0 : i];
            reach += std::fabs((double)b.x - a.x) + std::fabs((double)b.y - a.y);
        }
        const double room = 2 + reach / stitchLength + 2.0 * steps;
        if (room > kAppendBlock && room < (1 << 24)) {
            rs.capacity = (int32_t)room;
            rs.out = (P*)malloc((size_t)rs.capacity * sizeof(P));
            if (!rs.out)
                return nullptr;
        }
    }

    // geomResamplePlanClosed follows this loop (even split, closed) test for test: a change here
    // goes there too (the resampling test compares the plan's points with these).
    bool ok = rs.append(points[0]);
    for (int32_t i = 1; ok && i <= steps; ++i) {
        P c = points[i == count ? 0 : i];
        P p = rs.last();
        if (kindOf(p) != kindOf(c)) {
            ok = rs.append(c);
            continue;
        }
        float d2 = pointDistSquared(p, c);
        if (d2 > kCapSquared || d2 <= rs.dropSquared)
            continue;
        if (d2 <= rs.splitSquared) {
            ok = rs.append(c);
            continue;
        }
        float d = std::sqrt(d2);
        if constexpr (std::is_same<P, PathPoint>::value)
            ok = randomMode ? rs.splitRandom(p, c, d) : rs.splitEven(p, c, d);
        else
            ok = rs.splitEven(p, c, d);
    }
    if (ok) {
        P finalPoint = closed ? points[0] : points[count - 1];
        if (rs.count > 1)
            rs.out[rs.count - 1] = finalPoint;
        else if (pointDistSquared(rs.last(), finalPoint) > rs.dropSquared / 4)
            ok = rs.append(finalPoint);
    }
    if (!ok) {
        free(rs.out);
        return nullptr;
    }
    if (outCount)
        *outCount = rs.count;
    return rs.out;
}

} // namespace

PathPoint* geomResampleOutline(int32_t closed, const PathPoint* points, int32_t count, float stitchLength,
                               float minimumLength, int32_t randomMode, int32_t insertKind, int32_t* outCount)
{
    return resample(closed, points, count, stitchLength, minimumLength, randomMode, insertKind, outCount);
}

PointF* geomResamplePoints(int32_t closed, const PointF* points, int32_t count, float stitchLength,
                           float minimumLength, int32_t randomMode, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    // The even split on the plain points themselves: the same steps without the copies to and
    // from ten-byte records.
    if (!randomMode) {
        int32_t n = 0;
        PointF* result = resample(closed, points, count, stitchLength, minimumLength, 0, 0, &n);
        if (result && outCount)
            *outCount = n;
        return result;
    }
    PathPoint* in = geomPointsTo10(points, count);
    if (!in)
        return nullptr;
    int32_t n = 0;
    PathPoint* resampled =
        geomResampleOutline(closed, in, count, stitchLength, minimumLength, randomMode, 0, &n);
    free(in);
    if (!resampled)
        return nullptr;
    PointF* result = geomPointsFrom10(resampled, n);
    free(resampled);
    if (!result)
        return nullptr;
    if (outCount)
        *outCount = n;
    return result;
}

int32_t geomResamplePlanClosed(const PointF* points, int32_t count, float stitchLength, float minimumLength,
                               std::vector<GeomResampleRun>* runs)
{
    if (!runs)
        return 0;
    runs->clear();
    if (!points || count < 1 || stitchLength < 0.01)
        return 0;
    // Coordinates below 10^4 in size (numbers all): the points of a split step more than 0.05 apart
    // are then kept one and all (Resampler::apart), and no step is too long.
    // An infinite coordinate or one that is not a number makes the reach infinite: no plan.
    if (!(geomPointsReach(points, count) < 9999.0))
        return 0;
    // The resampler's loop (resample above, even split, closed) with its tests, storing for each
    // step only where its points go and how they are made. Every point lies between the input
    // points (a split point on its step), so within the reach.
    const float splitSquared = (float)((stitchLength + 0.01) * (stitchLength + 0.01));
    const float dropSquared = (float)((minimumLength + 0.01) * (minimumLength + 0.01));
    try {
        runs->reserve((size_t)count + 1);
        runs->push_back(GeomResampleRun{0, 1, points[0], points[0], 0, 0, points[0]});
        int32_t total = 1;
        PointF last = points[0];
        for (int32_t i = 1; i <= count; ++i) {
            const PointF p = last, c = points[i == count ? 0 : i];
            const float d2 = pointDistSquared(p, c);
            if (d2 > kCapSquared) {
                runs->clear();
                return 0;
            }
            if (d2 <= dropSquared)
                continue;
            if (d2 <= splitSquared) {
                // append's test against the last point.
                if (std::fabs(last.x - c.x) < 0.01 && std::fabs(last.y - c.y) < 0.01)
                    continue;
                runs->push_back(GeomResampleRun{total, 1, p, c, 0, 0, c});
                ++total;
                last = c;
                continue;
            }
            const float d = std::sqrt(d2);
            int32_t n = (int32_t)(d / stitchLength);
            if (d - n * stitchLength > 0.01)
                ++n;
            const float step = d / n;
            if (!(step > 0.05f) || n > INT32_MAX / 2 - total) {
                runs->clear();
                return 0;
            }
            // The split takes d as its length (the same steps).
            PointF end;
            stepTowardBeyondStart(&end, p, c, n * step, d);
            runs->push_back(GeomResampleRun{total, n, p, c, step, d, end});
            total += n;
            last = end;
        }
        if (total < 2) {
            runs->clear();
            return 0;
        }
        runs->back().last = points[0];
        return total;
    } catch (const std::bad_alloc&) {
        runs->clear();
        return 0;
    }
}

void geomResampleRunPoints(const GeomResampleRun& run, PointF* out)
{
    if (!out || run.count < 1)
        return;
    int32_t k = 1;
#if defined(__SSE2__)
    if (run.count > 1) {
        // The resampler's own four steps at a time, into out.
        Resampler<PointF> rs;
        rs.out = out;
        rs.count = 0;
        rs.capacity = run.count;
        k = rs.splitFour(run.from, run.to, run.step, run.length, run.count);
    }
#endif
    for (; k < run.count; ++k)
        stepTowardBeyondStart(&out[k - 1], run.from, run.to, k * run.step, run.length);
    out[run.count - 1] = run.last;
}
