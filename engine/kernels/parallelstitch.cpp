// The parallel stitch generator: preparation, the two passes, resampling and cleanups.
#include "engine/kernels/parallelstitch.h"

#include "engine/geometry/edgeindex.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/parallelspiral.h"
#include "engine/kernels/pointarray.h"
#include "engine/records/trace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr float kTiny = 0.0001f;
constexpr float kCornerCosine = -0.5f;            // corners sharper than 120 degrees are kept
constexpr float kStraightCosine = -0.9998476952f; // a turn of less than about one degree
constexpr float kShrink = 0.75f;                  // a stitch that leaves the spiral is shortened by this

bool finitePoints(const PointF* points, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    return true;
}

enum class Walk { kDone, kNoRoom, kNoMemory };

// One resampling of the spiral into out (capacity points). The spiral is copied first: the corner
// rule moves segment starts, and a new attempt must start from the spiral as it came in.
Walk resampleAttempt(const PointF* spiral, int32_t n, float stitchLength, float tolerance, PointF* out,
                     int32_t capacity, int32_t* outCount)
{
    PointF* p = parallelNewPoints(n);
    if (!p)
        return Walk::kNoMemory;
    memcpy(p, spiral, (size_t)n * sizeof(PointF));
    int32_t count = 0;
    out[count++] = p[0];
    float s = stitchLength; // the running step
    float acc = 0;          // distance from the last output point to the start of segment u
    float saved = 0;        // acc as it was when the last segment that received points was left
    int32_t passed = 0;     // segments passed without a point since the last output point
    Walk result = Walk::kDone;
    int32_t u = 0;
    while (u <= n - 3 && result == Walk::kDone) {
        PointF a = p[u];
        const PointF b = p[u + 1];
        float w = pointDist(a, b);
        float target = s; // measured along the spiral from the last output point
        if (acc + w <= target) {
            ++passed;
            acc += w;
            ++u;
            continue;
        }
        bool first = true, walkAgain = false;
        while (acc + w > target) {
            const bool atStart = target - acc < 0; // a shortened step ending before the segment
            const float t = atStart ? 0 : (target - acc) / w;
            const PointF point = atStart ? a : PointF{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            if (count >= capacity) {
                traceMessage(0, kTraceLeft, "<SP(T3)>");
                result = Walk::kNoRoom;
                break;
            }
            if (!parallelChordFits(p, u - passed, u + 1, out[count - 1], point, tolerance)) {
                // Shorten the step and walk again from the first segment after the last output point.
                s *= kShrink;
                acc = saved;
                u -= passed;
                passed = 0;
                walkAgain = true;
                break;
            }
            if (first && !atStart && (w != s || std::fabs(acc) >= kTiny)) {
                if ((int64_t)count + passed + 2 >= capacity) {
                    traceMessage(0, kTraceLeft, "<SP(T4)>");
                    result = Walk::kNoRoom;
                    break;
                }
                out[count++] = point;
                if (parallelKeepCorners(p, u - passed, u + 1, out, &count, kCornerCosine)) {
                    // The segment now starts at the new point.
                    p[u] = point;
                    a = point;
                    w = pointDist(a, b);
                    target = 0;
                    acc = 0;
                }
            } else {
                out[count++] = point;
            }
            first = false;
            passed = 0;
            if (s < stitchLength)
                s = std::fmin(s / (kShrink * kShrink), stitchLength);
            if (atStart) {
                acc = 0;
                saved = 0;
                walkAgain = true;
                break;
            }
            target += s;
        }
        if (walkAgain || result != Walk::kDone)
            continue;
        // The distance from the last point placed (at target - s) to the segment's end.
        acc = acc + w - (target - s);
        saved = acc;
        ++u;
    }
    if (result == Walk::kDone) {
        if ((int64_t)count + passed + 2 >= capacity) {
            traceMessage(0, kTraceLeft, "<SP(T4)>");
            result = Walk::kNoRoom;
        } else {
            for (int32_t i = n - 2 - passed; i < n; ++i)
                out[count++] = p[i];
            *outCount = count;
        }
    }
    free(p);
    return result;
}

// Whether a point of the segment a-b (its ends aside) lies outside the indexed outline by more than
// the tolerance, looked for every tolerance along it. A segment along the outline stays within it.
bool leavesOutline(const GeomEdgeIndex& edges, PointF a, PointF b)
{
    const int32_t steps = (int32_t)std::ceil(pointDist(a, b) / kParallelOutlineTolerance);
    for (int32_t k = 1; k < steps; ++k) {
        const float t = (float)k / (float)steps;
        const PointF q{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        if (!geomEdgeIndexInside(edges, q.x, q.y) &&
            geomEdgeIndexFartherThan(edges, q, kParallelOutlineTolerance))
            return true;
    }
    return false;
}

} // namespace

int32_t parallelDropInverted(PointF* spiral, int32_t* count, int32_t firstTurn, const PointF* outline,
                             int32_t n, float spacing)
{
    const int32_t m = *count;
    if (!spiral || m < 1 || !outline || n < 2)
        return 1;
    GeomEdgeIndex edges;
    if (!geomEdgeIndexBuild(&edges, outline, n))
        return 0;
    if (firstTurn > m)
        firstTurn = m;
    const float turnLength = parallelLength(spiral, 0, firstTurn);
    double along = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < m; ++i) {
        if (i > 0 && i < firstTurn)
            along += pointDist(spiral[i - 1], spiral[i]);
        const PointF p = spiral[i];
        const double distance =
            i < firstTurn ? (turnLength > 0 ? spacing * along / turnLength : 0.0) : (double)spacing;
        const float least = (float)(distance / 2) - kParallelOutlineTolerance;
        const bool keep = geomEdgeIndexInside(edges, p.x, p.y)
                              ? least < 0.01f || geomEdgeIndexFartherThan(edges, p, least)
                              : !geomEdgeIndexFartherThan(edges, p, kParallelOutlineTolerance);
        if (!keep)
            continue;
        // The stitch from the point kept last must stay inside, also where an inverted turn runs
        // across a notch between two of its points kept.
        if (kept > 0 && leavesOutline(edges, spiral[kept - 1], p))
            continue;
        spiral[kept++] = p;
    }
    *count = kept;
    return 1;
}

float parallelCornerCos(PointF a, PointF b, PointF c)
{
    const double ux = (double)a.x - b.x, uy = (double)a.y - b.y;
    const double vx = (double)c.x - b.x, vy = (double)c.y - b.y;
    const double lengths = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    if (!(lengths > 0))
        return -1;
    return (float)((ux * vx + uy * vy) / lengths);
}

int32_t parallelFits(const PointF* points, int32_t n, float spacing)
{
    if (!points || n < 1 || !((double)spacing >= 0.01))
        return 0;
    ParallelBounds b;
    parallelBounds(&b, 0, n, points);
    const double w = (double)b.maxX - b.minX, h = (double)b.maxY - b.minY;
    return spacing < (w < h ? w : h) / 3 ? 1 : 0;
}

void parallelStartAtEntry(const PointF* outline, int32_t n, float entryX, float entryY, PointF* out,
                          int32_t* count)
{
    *count = 0;
    if (!outline || n < 1)
        return;
    const PointF entry{entryX, entryY};
    // r: the nearer end of the outline segment nearest to the entry (the nearest vertex of all may
    // lie across the shape when the entry is on a long edge).
    int32_t r = 0;
    float nearest = -1;
    for (int32_t i = 0; i < n; ++i) {
        const PointF a = outline[i], b = outline[(i + 1) % n];
        const float d = geomPointSegmentDistance(a, b, entry);
        if (nearest < 0 || d < nearest) {
            nearest = d;
            r = pointDistSquared(entry, b) < pointDistSquared(entry, a) ? (i + 1) % n : i;
        }
    }
    // Projection parameter of the entry on segment i0 -> i1; 2 when not computed or negative.
    auto parameter = [&](int32_t i0, int32_t i1) {
        const PointF a = outline[i0], b = outline[i1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float lengthSquared = dx * dx + dy * dy;
        if (lengthSquared < kTiny)
            return 2.0f;
        const float p = ((entry.x - a.x) * dx + (entry.y - a.y) * dy) / lengthSquared;
        return p < 0 ? 2.0f : p;
    };
    const float arriving = r > 0 ? parameter(r - 1, r) : 2.0f;
    const float leaving = r < n - 1 ? parameter(r, r + 1) : 2.0f;
    // The ring starts at the next vertex when the entry lies on the segment leaving r, not when it
    // is vertex r itself.
    const int32_t start = arriving > leaving && std::fabs(leaving) >= kTiny ? (r + 1) % n : r;
    int32_t c = 0;
    if (std::fabs(arriving) >= kTiny && std::fabs(leaving) >= kTiny && !(arriving == 2 && leaving == 2))
        out[c++] = entry;
    out[c++] = outline[start];
    for (int32_t i = 1; i < n; ++i) {
        const PointF previous = outline[(start + i - 1) % n], vertex = outline[(start + i) % n];
        out[c++] = PointF{(previous.x + vertex.x) / 2 + 0.5f, (previous.y + vertex.y) / 2 + 0.5f};
        out[c++] = vertex;
    }
    parallelDropClose(out, 0, &c, 0.70710677f);
    *count = c;
}

int32_t parallelChordFits(const PointF* points, int32_t from, int32_t to, PointF a, PointF b, float tolerance)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    for (int32_t i = from; i < to; ++i) {
        const float d = parallelSegmentDistance(a, dx, dy, points[i]);
        if (d >= 0 && d >= tolerance)
            return 0;
    }
    return 1;
}

int32_t parallelKeepCorners(const PointF* points, int32_t from, int32_t to, PointF* out, int32_t* count,
                            float cosLimit)
{
    const int32_t c = *count;
    if (c < 2 || to <= from)
        return 0;
    const PointF before = out[c - 2], after = out[c - 1];
    int32_t written = c - 1;
    for (int32_t i = from; i < to; ++i) {
        const PointF previous = i == from ? before : points[i - 1];
        const PointF next = i + 1 == to ? after : points[i + 1];
        if (parallelCornerCos(previous, points[i], next) > cosLimit)
            out[written++] = points[i];
    }
    out[written++] = after;
    *count = written;
    return written > c;
}

void parallelSmoothShort(PointF* points, int32_t from, int32_t* count, float minLength)
{
    const int32_t n = *count;
    auto middle = [](PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    for (int32_t a = from + 1; a < n - 3;) {
        if (pointDist(points[a], points[a + 1]) >= minLength) {
            ++a;
        } else if (pointDist(points[a + 1], points[a + 2]) < minLength) {
            points[a] = middle(points[a - 1], points[a + 1]);
            points[a + 2] = middle(points[a + 1], points[a + 3]);
            a += 3;
        } else {
            if (parallelCornerCos(points[a], points[a + 1], points[a + 2]) >
                parallelCornerCos(points[a - 1], points[a], points[a + 1]))
                points[a] = middle(points[a - 1], points[a + 1]);
            else
                points[a + 1] = middle(points[a], points[a + 2]);
            a += 2;
        }
    }
}

void parallelDropStraight(PointF* points, int32_t from, int32_t* count, float maxLength)
{
    const int32_t n = *count;
    if (from < 0 || n <= from + 2)
        return;
    int32_t kept = from + 1;
    for (int32_t i = from + 1; i < n - 1; ++i) {
        const PointF last = points[kept - 1];
        if (pointDist(last, points[i]) <= maxLength &&
            parallelCornerCos(last, points[i], points[i + 1]) < kStraightCosine)
            continue;
        points[kept++] = points[i];
    }
    points[kept++] = points[n - 1];
    *count = kept;
}

PointF* parallelResample(const PointF* spiral, int32_t* count, float stitchLength, float spacing)
{
    const int32_t n = *count;
    if (!spiral || n < 2 || !((double)stitchLength >= 0.01))
        return nullptr;
    const double length = parallelLength(spiral, 0, n);
    for (double factor = 1.0;; factor *= 1.5) {
        const double h = std::floor(length * factor / (stitchLength * 0.25 * 0.75));
        if (!(h >= 1))
            return nullptr;
        const double capacity = 2 * h + 1000;
        if (!(capacity <= (double)kParallelMaxPoints))
            return nullptr;
        PointF* out = parallelNewPoints((int64_t)capacity);
        if (!out)
            return nullptr;
        int32_t written = 0;
        const Walk walk =
            resampleAttempt(spiral, n, stitchLength, spacing * 0.25f, out, (int32_t)capacity, &written);
        if (walk == Walk::kDone) {
            *count = written;
            return out;
        }
        free(out);
        if (walk == Walk::kNoMemory)
            return nullptr;
    }
}

PointF* parallelGenerate(const PointF* outline, int32_t n, double stitchLength, double spacing, float entryX,
                         float entryY, int32_t* outCount)
{
    if (!outCount)
        return nullptr;
    *outCount = 0;
    const float length = (float)stitchLength, space = (float)spacing;
    if (!outline || n < 1 || !((double)length >= 0.01) || !finitePoints(outline, n) ||
        !parallelFits(outline, n, space))
        return nullptr;
    const int64_t lower = 2 * (int64_t)n + 1000;
    PointF* work = parallelNewPoints(lower + n);
    if (!work)
        return nullptr;
    PointF* copy = work + lower;
    memcpy(copy, outline, (size_t)n * sizeof(PointF));
    PointF* spirals[2] = {nullptr, nullptr};
    int32_t counts[2] = {0, 0};
    int32_t firstTurns[2] = {0, 0};
    bool failed = false;
    for (int32_t pass = 0; pass < 2 && !failed; ++pass) {
        if (pass == 1)
            geomReversePoints(copy, n);
        int32_t c = 0;
        parallelStartAtEntry(copy, n, entryX, entryY, work, &c);
        if (c > 0 && (work[c - 1].x != work[0].x || work[c - 1].y != work[0].y))
            work[c++] = work[0];
        if (c > 0)
            parallelCutLoops(work, 0, &c);
        if (c == 0 || !parallelFirstTurn(work, &c, space) || c == 0) {
            failed = true;
            break;
        }
        firstTurns[pass] = c;
        spirals[pass] = parallelSpiral(work, c, spacing, &counts[pass], 1);
        failed = !spirals[pass];
    }
    free(work);
    PointF* spiral = nullptr;
    int32_t count = 0, firstTurn = 0;
    if (!failed) {
        const int32_t chosen = counts[1] >= counts[0] ? 1 : 0;
        spiral = spirals[chosen];
        count = counts[chosen];
        firstTurn = firstTurns[chosen];
        spirals[chosen] = nullptr;
    }
    free(spirals[0]);
    free(spirals[1]);
    if (!spiral)
        return nullptr;
    if (!parallelDropInverted(spiral, &count, firstTurn, outline, n, space)) {
        free(spiral);
        return nullptr;
    }
    PointF* stitches = parallelResample(spiral, &count, length, space);
    free(spiral);
    if (!stitches)
        return nullptr;
    parallelDropClose(stitches, 0, &count, 1.4142135f);
    parallelSmoothShort(stitches, 0, &count, 2.828427f);
    parallelDropStraight(stitches, 0, &count, 0.2f * length);
    // Joining stitches around dropped points, and the spiral's last segment, which the resampling
    // keeps whole, may pass the stitch length: such stitches are divided evenly.
    int32_t total = 0;
    PointF* run = pointsResample(stitches, count, length, 0, &total);
    free(stitches);
    if (!run)
        return nullptr;
    *outCount = total;
    return run;
}
