/*
 * Turns the outline of a region in an 8-bit bitmap into a short polygon by passing packed points
 * through a chain of stages, each building a new malloc'd array. traceReduceContour drives them:
 * trace, paint, optional spike removal, merging of straight runs, size test, then the greedy and
 * the longest-run simplifier, with each stage's input freed once the next has run. Arrays grow
 * only through traceAppendPoint, which works out the capacity from the count, so array and count
 * must stay paired while growing. The bitmap is the only thing changed in place, and the painting
 * comes after the trace because the trace needs the old values.
 */
#include "imaging/contourtrace.h"

#include "engine/geometry/geomprim.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The index is the direction code that traceDirectionCode returns. In both tables the opposite of
// entry d lies half a table away, which the turn back in traceBoundary depends on, so the order
// must not change.
const int32_t kDir8[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
const int32_t kDir4[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
// Arrays carry no capacity field: a count that is a multiple of 64 means the block is full.
constexpr int32_t kBlock = 64;

// Pixels outside the bitmap never match, so a region touching the edge has its boundary there.
// Both sides are narrowed to signed bytes, so 255 and -1 match the same pixels.
bool holds(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const size_t offset = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return static_cast<int8_t>(bitmap[offset]) == static_cast<int8_t>(value);
}

// Common failure exit of the builders: a partial array (or null, which free accepts) is released
// and the count zeroed together.
TracePoint* failWith(TracePoint* array, int32_t* outCount)
{
    std::free(array);
    if (outCount)
        *outCount = 0;
    return nullptr;
}

// Signed 16-bit coordinates are exact in a float.
PointF asPointF(TracePoint p)
{
    return PointF{static_cast<float>(tracePointX(p)), static_cast<float>(tracePointY(p))};
}

// Both simplifiers: the first point, the kept points of the walk, the last point. The greedy walk
// keeps the point before the first one that makes the run deviate; the longest-run walk keeps the
// end of the longest run from each kept point.
TracePoint* simplify(const TracePoint* points, int32_t count, double tolerance, bool longest,
                     int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count <= 0 || !outCount)
        return nullptr;
    TracePoint* out = nullptr;
    int32_t m = 0;
    if (traceAppendPoint(&out, &m, points[0]) != 0)
        return failWith(out, outCount);
    if (count > 1) {
        int32_t s = 0;
        if (longest) {
            while (s < count - 1) {
                int32_t len = count - s;
                // Shrinks from the far end, so the first length that passes is the longest. A
                // longer run may pass where a shorter one fails, so growing from s could stop too
                // early. Two points never deviate, so s advances by at least 1.
                while (len > 2 && traceRunDeviates(points + s, len, tolerance))
                    --len;
                if (traceAppendPoint(&out, &m, points[s + len - 1]) != 0)
                    return failWith(out, outCount);
                s += len - 1;
            }
        } else {
            for (int32_t e = 1; e < count; ++e) {
                if (!traceRunDeviates(points + s, e - s + 1, tolerance))
                    continue;
                // The run up to e - 1 still passed, so its end is kept and starts the next run.
                // For (0,0), (5,0), (10,0), (10,5) and tolerance 1 the run fails at e = 3, which
                // keeps (10,0).
                if (traceAppendPoint(&out, &m, points[e - 1]) != 0)
                    return failWith(out, outCount);
                s = e - 1;
            }
        }
        // The greedy walk has not stored the last point yet. The longest-run walk has, and the
        // append then ignores the repeat.
        if (traceAppendPoint(&out, &m, points[count - 1]) != 0)
            return failWith(out, outCount);
    }
    *outCount = m;
    return out;
}

} // namespace

int32_t traceAppendPoint(TracePoint** array, int32_t* count, TracePoint point)
{
    if (!array || !count)
        return -1;
    const int32_t n = *count;
    if (n > 0 && *array && (*array)[n - 1] == point)
        return 0;
    if (!*array || n % kBlock == 0) {
        // At count 64 this gives (64 / 64 + 1) x 64 = 128 points.
        const size_t capacity = static_cast<size_t>(n / kBlock + 1) * kBlock;
        // Held in a separate pointer because a failed realloc leaves the old block valid, and the
        // caller must still be able to free it.
        void* grown = std::realloc(*array, capacity * sizeof(TracePoint));
        if (!grown)
            return -1;
        *array = static_cast<TracePoint*>(grown);
    }
    (*array)[n] = point;
    *count = n + 1;
    return 0;
}

TracePoint* traceBoundary(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value,
                          TracePoint start, int32_t eightDirections, int32_t* count)
{
    if (count)
        *count = 0;
    const int32_t sx = tracePointX(start), sy = tracePointY(start);
    if (!bitmap || !count || !holds(bitmap, width, height, value, sx, sy))
        return nullptr;
    const int32_t n = eightDirections ? 8 : 4;
    const int32_t(*dir)[2] = eightDirections ? kDir8 : kDir4;
    // The walk is a function of (pixel, last move): a chain longer than the number of such states
    // would be a cycle that never meets the stop rule, so it is cut there as a failure.
    const int64_t limit = static_cast<int64_t>(width) * height * n + 4;
    TracePoint* chain = nullptr;
    int32_t m = 0;
    // With last at n - 1 the first search begins at direction 0, east.
    int32_t cx = sx, cy = sy, last = n - 1;
    // Appends the pixel being left, not the one reached, so the chain trails the walk by one
    // point. Without a matching neighbour it appends nothing and stays put.
    auto step = [&]() -> bool {
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t d = (last + k) % n;
            const int32_t nx = cx + dir[d][0], ny = cy + dir[d][1];
            if (holds(bitmap, width, height, value, nx, ny)) {
                if (traceAppendPoint(&chain, &m, tracePoint(cx, cy)) != 0)
                    return false;
                cx = nx;
                cy = ny;
                last = d;
                break;
            }
        }
        // Points last back at the pixel just left, so the next search starts one past it and tries
        // it last. After a move east (0) it is 4, and the order is 5, 6, 7, 0, 1, 2, 3, 4.
        last = (last + n / 2) % n;
        return true;
    };
    for (;;) {
        if (!step())
            return failWith(chain, count);
        if (cx != sx || cy != sy) {
            if (m > limit)
                return failWith(chain, count);
            continue;
        }
        // Still at the start with no chain: the step found no neighbour, so the pixel is isolated
        // and becomes a single point.
        if (m < 2) {
            if (traceAppendPoint(&chain, &m, tracePoint(cx, cy)) != 0)
                return failWith(chain, count);
            break;
        }
        // Reaching the start is not enough to stop, since the boundary can pass through it more
        // than once. One more step appends the start as closing point and shows whether the walk
        // leaves for the same second pixel as at first. Two pixels (0,0) and (1,0) give (0,0),
        // (1,0), (0,0).
        if (!step())
            return failWith(chain, count);
        if (m >= 2 && chain[1] == tracePoint(cx, cy))
            break;
        if (m > limit)
            return failWith(chain, count);
    }
    *count = m;
    return chain;
}

void tracePaint(uint8_t* bitmap, int32_t width, int32_t height, int32_t value, const TracePoint* points,
                int32_t count)
{
    if (!bitmap || !points)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = tracePointX(points[i]), y = tracePointY(points[i]);
        if (x >= 0 && y >= 0 && x < width && y < height)
            bitmap[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(value);
    }
}

TracePoint* traceCopyDistinct(const TracePoint* points, int32_t count, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count <= 0 || !outCount)
        return nullptr;
    TracePoint* copy = nullptr;
    int32_t m = 0;
    for (int32_t i = 0; i < count; ++i)
        if (traceAppendPoint(&copy, &m, points[i]) != 0)
            return failWith(copy, outCount);
    *outCount = m;
    return copy;
}

TracePoint* traceCleanContour(const TracePoint* points, int32_t count, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count <= 2 || !outCount)
        return nullptr;
    int32_t m = 0;
    TracePoint* p = traceCopyDistinct(points, count, &m);
    if (!p)
        return nullptr;
    const bool closed = m > 1 && p[0] == p[m - 1];
    // k leaves out the closing point, so that neighbours can wrap from the last point to the first
    // without meeting the start twice.
    int32_t k = closed ? m - 1 : m;
    if (k < 3)
        return failWith(p, outCount);
    if (k == 3) {
        if (p[0] == p[2])
            return failWith(p, outCount);
        *outCount = m;
        return p;
    }
    // Removing a spike takes two points; below three points there is no contour left, and the
    // callers drop such contours, so the removal stops there with no result.
    auto erase = [&](int32_t at, int32_t n) {
        std::memmove(p + at, p + at + n, static_cast<size_t>(k - at - n) * sizeof(TracePoint));
        k -= n;
    };
    // A removal can expose a new spike behind the current index, so passes repeat until one
    // changes nothing. In x, a, b, c, b, a, y, z the first pass removes b, c and the second a, b,
    // leaving x, a, y, z.
    bool changed = true;
    if (closed) {
        while (changed) {
            changed = false;
            for (int32_t i = 0; i < k;) {
                const TracePoint before = p[(i + k - 1) % k], after = p[(i + 1) % k];
                if (before != after) {
                    ++i;
                    continue;
                }
                if (k - 2 < 3)
                    return failWith(p, outCount);
                // The tip is point 0 and its equal neighbours sit at both ends of the array, so
                // the last and first points go separately: a, b, c, d, b becomes b, c, d.
                if (i == 0) {
                    --k; // the last point
                    erase(0, 1);
                } else {
                    erase(i - 1, 2);
                }
                changed = true;
            }
        }
        p[k] = p[0]; // the array still holds room for the closing point
        *outCount = k + 1;
        return p;
    }
    while (changed) {
        changed = false;
        // The end points are not tested as tips. With i = 1 the first point is erased, but its
        // equal at index 2 takes its place, so the chain keeps its start.
        for (int32_t i = 1; i <= k - 2;) {
            if (p[i - 1] != p[i + 1]) {
                ++i;
                continue;
            }
            if (k - 2 < 3)
                return failWith(p, outCount);
            erase(i - 1, 2);
            changed = true;
        }
    }
    *outCount = k;
    return p;
}

// Only signs count, so offsets (1,1) and (3,1) both give 1. Equal codes mean the same slope only
// for steps between neighbouring pixels.
int32_t traceDirectionCode(TracePoint a, TracePoint b)
{
    const int32_t dx = tracePointX(b) - tracePointX(a), dy = tracePointY(b) - tracePointY(a);
    if (dx > 0)
        return dy > 0 ? 1 : dy == 0 ? 0 : 7;
    if (dx == 0)
        return dy > 0 ? 2 : dy < 0 ? 6 : -1;
    return dy > 0 ? 3 : dy == 0 ? 4 : 5;
}

TracePoint* traceMergeRuns(const TracePoint* points, int32_t count, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    int32_t m = 0;
    TracePoint* p = traceCopyDistinct(points, count, &m);
    if (!p)
        return nullptr;
    if (m > 2) {
        int32_t d = traceDirectionCode(p[0], p[1]);
        for (int32_t i = 2; i < m; ++i) {
            const int32_t code = traceDirectionCode(p[i - 1], p[i]);
            // Overwrites the middle of a straight run with the run's start, and the second
            // distinct copy drops the repeats. For (0,0), (1,0), (2,0), (2,1) point 1 becomes
            // (0,0), and the result is (0,0), (2,0), (2,1).
            if (code == d)
                p[i - 1] = p[i - 2];
            else
                d = code;
        }
    }
    int32_t k = 0;
    TracePoint* merged = traceCopyDistinct(p, m, &k);
    std::free(p);
    if (!merged)
        return nullptr;
    *outCount = k;
    return merged;
}

int32_t traceRunDeviates(const TracePoint* points, int32_t count, double tolerance)
{
    if (!points || count <= 2)
        return 0;
    const PointF a = asPointF(points[0]), b = asPointF(points[count - 1]);
    for (int32_t i = 1; i < count - 1; ++i)
        if (geomPointSegmentDistance(a, b, asPointF(points[i])) > tolerance)
            return 1;
    return 0;
}

TracePoint* traceSimplifyGreedy(const TracePoint* points, int32_t count, double tolerance, int32_t* outCount)
{
    return simplify(points, count, tolerance, false, outCount);
}

TracePoint* traceSimplifyLongest(const TracePoint* points, int32_t count, double tolerance, int32_t* outCount)
{
    return simplify(points, count, tolerance, true, outCount);
}

void traceBounds(const TracePoint* points, int32_t count, int32_t* minX, int32_t* minY, int32_t* maxX,
                 int32_t* maxY)
{
    *minX = *minY = 0;
    *maxX = *maxY = -1;
    if (!points || count <= 0)
        return;
    *minX = *maxX = tracePointX(points[0]);
    *minY = *maxY = tracePointY(points[0]);
    for (int32_t i = 1; i < count; ++i) {
        const int32_t x = tracePointX(points[i]), y = tracePointY(points[i]);
        *minX = x < *minX ? x : *minX;
        *maxX = x > *maxX ? x : *maxX;
        *minY = y < *minY ? y : *minY;
        *maxY = y > *maxY ? y : *maxY;
    }
}

double traceBoxArea(const TracePoint* points, int32_t count)
{
    if (!points || count <= 0)
        return 0.0;
    int32_t minX, minY, maxX, maxY;
    traceBounds(points, count, &minX, &minY, &maxX, &maxY);
    // Adding 1 counts pixels rather than distances: a row of 5 pixels has area 5.
    return (static_cast<double>(maxX) - minX + 1.0) * (static_cast<double>(maxY) - minY + 1.0);
}

TracePoint* traceReduceContour(uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                               int32_t x, int32_t y, int32_t eightDirections, int32_t clean, int32_t* count,
                               int32_t* failed)
{
    // Just above one pixel, so a point exactly one pixel off the chord does not count as
    // deviating.
    constexpr double kTolerance = 1.01;
    int32_t failedHere = 0;
    int32_t* fail = failed ? failed : &failedHere;
    *fail = 0;
    if (count)
        *count = 0;
    if (!bitmap || !count || width <= 0 || height <= 0)
        return nullptr;
    int32_t n = 0;
    TracePoint* chain = traceBoundary(bitmap, width, height, value, tracePoint(x, y), eightDirections, &n);
    if (!chain) {
        *fail = 1;
        return nullptr;
    }
    // Painted before any test that drops the contour, so a dropped contour has changed the
    // caller's bitmap too.
    tracePaint(bitmap, width, height, fill, chain, n);
    if (clean) {
        // A null result here is a contour without area (a pixel, a line): dropped, not a failure.
        int32_t m = 0;
        TracePoint* cleaned = traceCleanContour(chain, n, &m);
        std::free(chain);
        if (!cleaned)
            return nullptr;
        chain = cleaned;
        n = m;
    }
    int32_t m = 0;
    TracePoint* merged = traceMergeRuns(chain, n, &m);
    std::free(chain);
    if (!merged) {
        *fail = 1;
        return nullptr;
    }
    // In double: the product overflows 32 bits for large pictures.
    const double minimum = static_cast<double>(width) * 40.0 * static_cast<double>(height) / 1728000.0;
    // A 1200 x 1440 bitmap gives a minimum of 40: a 6 x 6 box (36) is dropped, a 5 x 8 box (40)
    // stays.
    if (traceBoxArea(merged, m) < minimum) {
        std::free(merged);
        return nullptr;
    }
    int32_t g = 0;
    TracePoint* greedy = traceSimplifyGreedy(merged, m, kTolerance, &g);
    std::free(merged);
    int32_t k = 0;
    // This walk sees only the points the greedy one kept, so the deviations of the two stages can
    // add up to more than the tolerance.
    TracePoint* simple = greedy ? traceSimplifyLongest(greedy, g, kTolerance, &k) : nullptr;
    std::free(greedy);
    if (!simple) {
        *fail = 1;
        return nullptr;
    }
    // Too few points for a polygon: dropped with failed left at 0. The closing point of a closed
    // chain is included in k.
    if (k < 3) {
        std::free(simple);
        return nullptr;
    }
    *count = k;
    return simple;
}
