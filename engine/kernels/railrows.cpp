// Rows between two rails in fixed point, with the result buffer they share.
#include "engine/kernels/railrows.h"

#include "engine/geometry/lines.h"
#include "engine/geometry/polygon.h"
#include "engine/records/scratchpool.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr double kFixUnit = 0.0009765625; // engine units of one fixed-point step
constexpr double kPi = 3.141592653589793;

FixPoint* gResult = nullptr;
int64_t gResultCapacity = 0;

// Grows the result buffer to hold at least count points; a failed growth empties it.
bool resultReserve(int64_t count)
{
    if (count <= gResultCapacity)
        return true;
    FixPoint* grown = (FixPoint*)realloc(gResult, (size_t)count * sizeof(FixPoint));
    if (!grown) {
        free(gResult);
        gResult = nullptr;
        gResultCapacity = 0;
        return false;
    }
    gResult = grown;
    gResultCapacity = count;
    return true;
}

int32_t clampToInt32(double v)
{
    if (!(v > INT32_MIN))
        return v != v ? 0 : INT32_MIN;
    return v < INT32_MAX ? (int32_t)v : INT32_MAX;
}

// A point in engine units as fixed point; the short form first truncates to whole units.
FixPoint fixFromUnits(double x, double y, bool wholeUnits)
{
    if (wholeUnits) {
        x = std::trunc(x);
        y = std::trunc(y);
    }
    return FixPoint{clampToInt32(std::trunc(x * 1024.0)), clampToInt32(std::trunc(y * 1024.0))};
}

// Guide points in both forms: float engine units for the geometry, fixed point for the rows. A
// point moved by the geometry gets its fixed form again; the others keep the caller's exact value.
struct Guide {
    float x, y;
    FixPoint fix;
};

Guide guideOf(FixPoint p)
{
    return Guide{(float)(p.x * kFixUnit), (float)(p.y * kFixUnit), p};
}

int32_t sign(float v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

double fixDistance(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    return std::hypot((double)(ax - bx), (double)(ay - by));
}

bool inRange(FixPoint p)
{
    return std::llabs(p.x) <= kRailsMaxCoordinate && std::llabs(p.y) <= kRailsMaxCoordinate;
}

bool railInRange(const FixPoint* rail, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!inRange(rail[i]))
            return false;
    return true;
}

// Points along s -> e: s, then one every spacing from the offset on (an offset below one engine
// unit moves a spacing on first), then e (mode 1 clear) or the point at the offset reached when it
// does not pass e (mode 1 set). Mode 2 with more than 4 points moves the second point and the
// second-to-last to the middles of their neighbours. *capacity: room in, count out.
void railsSegmentPoints(FixPoint s, FixPoint e, int64_t spacing, int64_t offset, FixPoint* out,
                        int32_t* capacity, uint32_t mode)
{
    const int32_t room = *capacity;
    int32_t n = 0;
    if (room < 1) {
        *capacity = 0;
        return;
    }
    if (spacing < 1)
        spacing = 1;
    const int64_t dx = (int64_t)e.x - s.x, dy = (int64_t)e.y - s.y;
    const int64_t length = (int64_t)std::hypot((double)dx, (double)dy);
    auto at = [&](int64_t d) {
        return FixPoint{(int32_t)(s.x + railsMulDiv(d, dx, length)),
                        (int32_t)(s.y + railsMulDiv(d, dy, length))};
    };
    out[n++] = s;
    if (offset < 1024)
        offset += spacing;
    while (n < room - 1 && offset < length) {
        out[n++] = at(offset);
        offset += spacing;
    }
    if (!(mode & 1)) {
        if (n < room)
            out[n++] = e;
    } else if (n < room && offset <= length && length > 0) {
        out[n++] = at(offset);
    }
    if ((mode & 2) && n > 4) {
        auto middle = [](FixPoint a, FixPoint b) {
            return FixPoint{(int32_t)(((int64_t)a.x + b.x) / 2), (int32_t)(((int64_t)a.y + b.y) / 2)};
        };
        out[1] = middle(out[0], out[2]);
        out[n - 2] = middle(out[n - 1], out[n - 3]);
    }
    *capacity = n;
}

// Crossing of the line through p with direction (dx, dy) and the segment s0-s1: 0 with the point,
// 1 parallel, 3 beyond s1, 4 before s0.
int32_t railsLineCrossing(FixPoint p, int64_t dx, int64_t dy, FixPoint s0, FixPoint s1, FixPoint* out)
{
    const int64_t a = railsMulFix(dx, (int64_t)s0.y - s1.y) - railsMulFix((int64_t)s0.x - s1.x, dy);
    if (a == 0)
        return 1;
    const int64_t b = railsMulFix(dx, (int64_t)s0.y - p.y) - railsMulFix((int64_t)s0.x - p.x, dy);
    if ((a < 0) != (b < 0) && b != 0)
        return 4;
    if (std::llabs(b) > std::llabs(a))
        return 3;
    out->x = (int32_t)(s0.x + railsMulDiv((int64_t)s1.x - s0.x, b, a));
    out->y = (int32_t)(s0.y + railsMulDiv((int64_t)s1.y - s0.y, b, a));
    return 0;
}

// Row ends on a rail: the rail's first point for the first row and its last for the last (the
// other way round when backwards); each inner row's line meets the rail at its first crossing, its
// segments taken from the first on (from the last when backwards); a line that misses the rail
// repeats the previous end.
void railsProjectRows(const FixPoint* base, int32_t n, int64_t dx, int64_t dy, const FixPoint* rail,
                      int32_t railCount, bool backwards, FixPoint* out)
{
    out[0] = backwards ? rail[railCount - 1] : rail[0];
    for (int32_t i = 1; i < n - 1; ++i) {
        bool found = false;
        for (int32_t k = 0; k < railCount - 1 && !found; ++k) {
            const int32_t s = backwards ? railCount - 2 - k : k;
            found = railsLineCrossing(base[i], dx, dy, rail[s], rail[s + 1], &out[i]) == 0;
        }
        if (!found)
            out[i] = out[i - 1];
    }
    out[n - 1] = backwards ? rail[0] : rail[railCount - 1];
}

// The phase of a row's lattice, measured from the row's start, so that the lattice is anchored at
// the reference point f: unchanged rows shorter than a period get phase 0.
void railsRowPhase(FixPoint s, FixPoint e, int64_t fx, int64_t fy, int64_t period, bool odd, int64_t* phase)
{
    const int64_t rowLength = (int64_t)fixDistance(s.x, s.y, e.x, e.y);
    const int64_t cs = (int64_t)fixDistance(s.x, s.y, fx, fy);
    const int64_t ce = (int64_t)fixDistance(e.x, e.y, fx, fy);
    if (period >= rowLength) {
        *phase = 0;
        return;
    }
    int64_t p = cs % period;
    if (cs < ce)
        p = period - p;
    p += odd ? period - *phase : *phase;
    *phase = p % period;
}

// The rail end points written by a generation, restored on every path.
struct RailEnds {
    FixPoint* railA;
    int32_t nA;
    FixPoint* railB;
    int32_t nB;
    FixPoint saved[4];

    void save()
    {
        saved[0] = railA[0];
        saved[1] = railA[nA - 1];
        saved[2] = railB[0];
        saved[3] = railB[nB - 1];
    }
    void restore()
    {
        railB[nB - 1] = saved[3];
        railB[0] = saved[2];
        railA[nA - 1] = saved[1];
        railA[0] = saved[0];
    }
};

// Stitches of a row of the given length (fixed point) at the stitch length: trunc(len x 10 / sl + 1),
// or -1 beyond the size limit.
int64_t rowStitches(double lengthFix, int32_t stitchLength)
{
    const double k = lengthFix * kFixUnit * 10.0 / stitchLength + 1.0;
    return k < (double)kRailsMaxPoints ? (int64_t)k : -1;
}

// The row parameters of a call, brought into their ranges.
struct RowParams {
    uint32_t flags;
    int32_t stitchLength, rowSpacing, patternCount;
    uint32_t pattern;
    int32_t angle;
};

RowParams rowParams(uint32_t flags, int32_t stitchLength, int32_t rowSpacing, int32_t patternCount,
                    uint32_t pattern, int32_t angle)
{
    return RowParams{flags,
                     stitchLength < 1 ? 1 : stitchLength,
                     rowSpacing < 1 ? 1 : rowSpacing,
                     patternCount < 1   ? 1
                     : patternCount > 8 ? 8
                                        : patternCount,
                     pattern,
                     angle < 10     ? 10
                     : angle > 1790 ? 1790
                                    : angle};
}

// The rows of the band into the result buffer; returns the number of points (0: none).
int64_t generateRows(const FixPoint* const guides[4], FixPoint* railA, int32_t nA, FixPoint* railB,
                     int32_t nB, bool wholeUnits, const RowParams& params)
{
    const uint32_t flags = params.flags;
    const int32_t stitchLength = params.stitchLength, rowSpacing = params.rowSpacing;
    const int32_t patternCount = params.patternCount, angle = params.angle;
    const uint32_t pattern = params.pattern;
    Guide g0 = guideOf(*guides[0]), g1 = guideOf(*guides[1]), g2 = guideOf(*guides[2]),
          g3 = guideOf(*guides[3]);
    const double len01 = std::hypot((double)g1.x - g0.x, (double)g1.y - g0.y);
    const double len23 = std::hypot((double)g3.x - g2.x, (double)g3.y - g2.y);
    float w, v;
    if ((flags & kRailsFirstGuide) || len23 < len01) {
        w = g1.x - g0.x;
        v = g1.y - g0.y;
        geomFootOnParallel(g0.x, g0.y, g1.x, g1.y, g3.x, g3.y, g2.x, g2.y, &g2.x, &g2.y);
        g2.fix = fixFromUnits(g2.x, g2.y, wholeUnits);
    } else {
        w = g2.x - g3.x;
        v = g2.y - g3.y;
        geomFootOnParallel(g3.x, g3.y, g2.x, g2.y, g0.x, g0.y, g1.x, g1.y, &g1.x, &g1.y);
        g1.fix = fixFromUnits(g1.x, g1.y, wholeUnits);
    }

    railA[0] = g1.fix;
    railB[nB - 1] = g0.fix;
    const bool sameX = sign(g0.x - g1.x) == sign(g2.x - g3.x) || g0.x == g1.x || g2.x == g3.x;
    const bool sameY = sign(g0.y - g1.y) == sign(g2.y - g3.y) || g0.y == g1.y || g2.y == g3.y;
    const bool crossed = !(sameX && sameY);
    railA[nA - 1] = crossed ? g2.fix : g3.fix;
    railB[0] = crossed ? g3.fix : g2.fix;

    float xx, xy;
    geomFootOnLine(g3.x, g3.y, g3.x + w, g3.y + v, g0.x, g0.y, &xx, &xy);
    const double width = std::hypot((double)xx - g0.x, (double)xy - g0.y);
    const double directionLength = std::hypot((double)w, (double)v);
    const double rows = width * 20.0 / rowSpacing + 1.0;
    if (!(rows < (double)kRailsMaxPoints))
        return 0;
    const int32_t rowCapacity = (int32_t)rows + 1;
    if (rowCapacity < 4 || directionLength <= 0) {
        if (!resultReserve(2))
            return 0;
        gResult[0] = *guides[0];
        gResult[1] = *guides[3];
        return 2;
    }

    FixPoint* work = (FixPoint*)scratchAcquire(3 * rowCapacity * (int32_t)sizeof(FixPoint));
    if (!work)
        return 0;
    FixPoint* base = work;
    FixPoint* endA = work + rowCapacity;
    FixPoint* endB = work + 2 * rowCapacity;
    const FixPoint x = fixFromUnits(xx, xy, false);
    int32_t n = rowCapacity;
    railsSegmentPoints(g0.fix, x, (int64_t)rowSpacing * 1024 / 20, 0, base, &n, 2);
    if (!(flags & kRailsRowEnds) && crossed && n % 2 == 1) {
        n = n - 1;
        railsSegmentPoints(g0.fix, x, (int64_t)(width / (n - 1) * 1024.0), 0, base, &n, 0);
    }
    const int64_t dx = (int64_t)std::trunc(w * 1024.0), dy = (int64_t)std::trunc(v * 1024.0);
    railsProjectRows(base, n, dx, dy, railA, nA, false, endA);
    railsProjectRows(base, n, dx, dy, railB, nB, true, endB);

    int64_t count = 0;
    if (flags & kRailsRowEnds) {
        if (resultReserve(2 * (int64_t)n)) {
            for (int32_t i = 0; i < n; ++i) {
                gResult[count++] = endB[i];
                gResult[count++] = endA[i];
            }
        }
        scratchRelease(work);
        return count;
    }

    int64_t longest = 0, total = 0;
    for (int32_t i = 0; i < n && total >= 0; ++i) {
        const int64_t k = rowStitches(fixDistance(endA[i].x, endA[i].y, endB[i].x, endB[i].y), stitchLength);
        if (k < 0 || total + k + 2 > kRailsMaxPoints) {
            total = -1;
            break;
        }
        longest = k + 1 > longest ? k + 1 : longest;
        total += k + 2;
    }
    if (total < 0 || !resultReserve(total)) {
        scratchRelease(work);
        return 0;
    }

    int32_t step[8];
    bool usable = true;
    for (int32_t j = 0; j < 8; ++j) {
        step[j] = (int32_t)((pattern >> (4 * (7 - j))) & 0xF);
        usable = usable && step[j] < patternCount;
    }
    if (!usable)
        for (int32_t j = 0; j < 8; ++j)
            step[j] = j;
    const int64_t period = (int64_t)stitchLength * 1024 / 10;
    const PointF triangle[3] = {{g0.x, g0.y}, {g1.x, g1.y}, {xx, xy}};
    const bool turned = geomOrientation(triangle, 3) == 1;
    const double reach = (double)longest * stitchLength * 1024.0 / directionLength;
    const int64_t ox = (int64_t)std::trunc(reach * w), oy = (int64_t)std::trunc(reach * v);
    const double theta = (angle / 10) * kPi / 180.0;
    const double slant = std::cos(theta) / std::sin(theta);

    for (int32_t i = 0; i < n; ++i) {
        const bool odd = i % 2 == 1;
        const FixPoint start = odd ? endA[i] : endB[i];
        const FixPoint end = odd ? endB[i] : endA[i];
        const int64_t k = rowStitches(fixDistance(start.x, start.y, end.x, end.y), stitchLength);
        const int64_t shift = railsMulDiv(step[i % patternCount], period, patternCount);
        const int64_t p = ((int64_t)i * rowSpacing / 20) / patternCount;
        const int64_t shear = (int64_t)std::trunc(p * slant * 1024.0);
        int64_t phase = (period - shift + shear) % period;
        if (turned)
            phase = period - phase;
        railsRowPhase(start, end, (int64_t)base[i].x + ox, (int64_t)base[i].y + oy, period, odd, &phase);
        int32_t room = (int32_t)(k + 2);
        railsSegmentPoints(start, end, period, phase, gResult + count, &room, 1);
        count += room;
    }
    scratchRelease(work);
    return count;
}

int32_t finish(int64_t count, FixPoint** out, int32_t* outCount)
{
    if (count <= 0)
        return kRailsNoPoints;
    *out = gResult;
    *outCount = (int32_t)count;
    return kRailsDone;
}

} // namespace

int64_t railsMulDiv(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return 0;
    const uint64_t ua = a < 0 ? 0 - (uint64_t)a : (uint64_t)a;
    const uint64_t ub = b < 0 ? 0 - (uint64_t)b : (uint64_t)b;
    if (ua == 0 || ub <= (uint64_t)INT64_MAX / ua)
        return a * b / c;
    const double q = std::trunc((double)a * (double)b / (double)c);
    return q >= 9.2e18 ? INT64_MAX : q <= -9.2e18 ? INT64_MIN : (int64_t)q;
}

int64_t railsMulFix(int64_t a, int64_t b)
{
    return (a * b) >> 10;
}

int32_t railsGenerate(const FixPoint* g0, const FixPoint* g1, const FixPoint* g2, const FixPoint* g3,
                      FixPoint* railA, int32_t nA, FixPoint* railB, int32_t nB, uint32_t flags,
                      int32_t stitchLength, int32_t rowSpacing, int32_t patternCount, uint32_t pattern,
                      int32_t angle, FixPoint** out, int32_t* outCount)
{
    if (!out || !outCount)
        return kRailsBadRails;
    *out = nullptr;
    *outCount = 0;
    if (!g0 || !g1 || !g2 || !g3 || !railA || !railB || nA < 2 || nB < 2)
        return kRailsBadRails;
    if (!inRange(*g0) || !inRange(*g1) || !inRange(*g2) || !inRange(*g3) || !railInRange(railA, nA) ||
        !railInRange(railB, nB))
        return kRailsNoPoints;
    RailEnds ends{railA, nA, railB, nB, {}};
    ends.save();
    const FixPoint* guides[4] = {g0, g1, g2, g3};
    const int64_t count =
        generateRows(guides, railA, nA, railB, nB, false,
                     rowParams(flags, stitchLength, rowSpacing, patternCount, pattern, angle));
    ends.restore();
    return finish(count, out, outCount);
}

int32_t railsGenerateShort(const ShortPoint* g0, const ShortPoint* g1, const ShortPoint* g2,
                           const ShortPoint* g3, const ShortPoint* railA, int32_t nA, const ShortPoint* railB,
                           int32_t nB, uint32_t flags, int32_t stitchLength, int32_t rowSpacing,
                           int32_t patternCount, uint32_t pattern, int32_t angle, FixPoint** out,
                           int32_t* outCount)
{
    if (!out || !outCount)
        return kRailsBadRails;
    *out = nullptr;
    *outCount = 0;
    if (!g0 || !g1 || !g2 || !g3 || !railA || !railB || nA < 2 || nB < 2)
        return kRailsBadRails;
    FixPoint* rails = (FixPoint*)malloc(((size_t)nA + (size_t)nB) * sizeof(FixPoint));
    if (!rails)
        return kRailsNoPoints;
    auto widen = [](ShortPoint p) { return FixPoint{p.x * 1024, p.y * 1024}; };
    for (int32_t i = 0; i < nA; ++i)
        rails[i] = widen(railA[i]);
    for (int32_t i = 0; i < nB; ++i)
        rails[nA + i] = widen(railB[i]);
    const FixPoint guides[4] = {widen(*g0), widen(*g1), widen(*g2), widen(*g3)};
    const FixPoint* guidePointers[4] = {&guides[0], &guides[1], &guides[2], &guides[3]};
    const int64_t count =
        generateRows(guidePointers, rails, nA, rails + nA, nB, true,
                     rowParams(flags, stitchLength, rowSpacing, patternCount, pattern, angle));
    free(rails);
    return finish(count, out, outCount);
}

void railsFreeResult()
{
    scratchFreeAll();
    free(gResult);
    gResult = nullptr;
    gResultCapacity = 0;
}
