// Rung-list kernels: crossing test, evening, width-driven spacing, count changes, underlay lines and
// the centre walk.
#include "engine/kernels/rungkernels.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/railrelax.h"
#include "platform/random15.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Evenings of the neighbourhood of each rung inserted or removed, and its reach in points.
const int32_t kAdjustEvenings = 80;
const int32_t kAdjustReach = 20;

// A polyline whose first and last points agree within 0.01 in x and in y.
bool isClosed(const PointF* points, int32_t n)
{
    return n > 0 && pointsCoincide(points[0], points[n - 1]);
}

// Both locals are x members, one from each entry. They are compared rather than subtracted because
// qsort wants an int, and a difference of 0.3 would truncate to 0.
int compareWidth(const void* a, const void* b)
{
    const float x = static_cast<const PointF*>(a)->x, y = static_cast<const PointF*>(b)->x;
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

int32_t stitchRungsCrossSegment(const PointF* rungs, int32_t n, PointF a, PointF b)
{
    if (!rungs || n <= 0)
        return 1;
    if (n == 1)
        return geomSegmentIntersection(rungs[0], rungs[0], a, b, nullptr) ? 0 : 1;
    for (int32_t i = 0; i + 1 < n; i += 2) {
        if (!geomSegmentIntersection(rungs[i], rungs[i + 1], a, b, nullptr))
            return 1;
    }
    return 0;
}

void radialRelaxRail(int32_t nRail, const PointF* rail, int32_t n, PointF* entries)
{
    railRelaxEntries(nRail, rail, n, entries, 0.01, false);
}

void stitchEvenRungs(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t n,
                     PointF* rungs)
{
    if (!railA || !railB || nA < 1 || nB < 1 || !rungs || n < 1)
        return;
    const float dA = pointDist(rungs[0], geomNearestPoint(0, railA, nA, rungs[0]));
    const float dB = pointDist(rungs[0], geomNearestPoint(0, railB, nB, rungs[0]));
    if (std::min(dA, dB) > 0.01)
        return;
    const bool firstOnA = dA <= dB;
    // A tie goes to rail A. The second call starts at rungs + 1, which turns the odd entries into
    // the even ones that radialRelaxRail moves, and it already sees the ends moved by the first
    // call.
    radialRelaxRail(firstOnA ? nA : nB, firstOnA ? railA : railB, n, rungs);
    radialRelaxRail(firstOnA ? nB : nA, firstOnA ? railB : railA, n - 1, rungs + 1);
}

void radialSortTable(PointF* table, int32_t n)
{
    if (!table || n <= 0)
        return;
    qsort(table, (size_t)n, sizeof(PointF), compareWidth);
}

float radialTableLookup(const PointF* table, int32_t n, float x)
{
    if (!table || n < 1 || x < -0.01)
        return -1.0f;
    int32_t i = 0;
    // Stops at the first entry wider than x, so among equal widths the last one counts. It also
    // gives hi.x > x >= lo.x below, so the divisor is not zero.
    while (i < n && !(table[i].x > x))
        ++i;
    if (i == 0)
        return table[0].y;
    if (i == n)
        return table[n - 1].y;
    const PointF lo = table[i - 1], hi = table[i];
    // With entries (10, 4) and (20, 6), x = 15 gives 4 + 2 * 5 / 10 = 5.
    return lo.y + (hi.y - lo.y) * (x - lo.x) / (hi.x - lo.x);
}

// Gaps between input rungs are summed until they reach the spacing looked up for the current
// rung's width, and the new rung is placed inside the last gap. That rung then becomes the current
// one and gets its own lookup, so wide gaps receive several rungs and narrow ones are passed over.
PointF* radialSpaceRungs(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t nR,
                         const PointF* rungs, float defaultSpacing, PointF* table, int32_t nT,
                         int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    // A single rung point has no rung to start from: at least one whole rung is read.
    if (!outCount || !railA || !railB || nA < 1 || nB < 1 || !rungs || nR < 2 || !table || nT < 1 ||
        !((double)defaultSpacing >= 0.01))
        return nullptr;
    radialSortTable(table, nT);
    const bool closedAll =
        nA > 1 && nB > 1 && nR > 2 && isClosed(railA, nA) && isClosed(railB, nB) && isClosed(rungs, nR);
    const int32_t whole = nR & ~1;
    // Points from the current rung to the end of the whole rungs, the current rung included; more
    // than 3 means another input rung follows.
    int32_t m = whole;
    PointF* out = nullptr;
    int32_t count = 0;
    auto append = [&](PointF p) { return pointsAppendNoBacktrack(&out, &count, p.x, p.y) != 0; };
    PointF a = rungs[0], b = rungs[1];
    if (!append(a) || !append(b)) {
        pointsFree(&out);
        return nullptr;
    }
    int32_t next = 2; // index of the next input rung's first point
    RailCursor curA{railA, nA}, curB{railB, nB};
    while (m > 3) {
        float s = radialTableLookup(table, nT, pointDist(a, b));
        // Negated so that a NaN from the table also falls back to the default, along with zero and
        // negative spacings.
        if (!(s >= 0.01))
            s = defaultSpacing;
        double acc = 0;
        float d = 0;
        PointF pa = a, pb = b;
        while (acc < s && m > 3) {
            pa = a;
            pb = b;
            a = rungs[next];
            b = rungs[next + 1];
            next += 2;
            d = geomSegmentDistance(pa, a, pb, b);
            acc += d;
            m -= 2;
        }
        // The next pass starts again from the rung just reached.
        next -= 2;
        m += 2;
        PointF na = a, nb = b;
        // The input ended before the spacing was reached: a and b are the last whole rung, and m =
        // 0 ends the loop once they are appended.
        if (!(acc >= s)) {
            m = 0;
        } else if (d > 0.01) {
            // The share of the last gap still needed. For s = 4 and gaps of 3 and 2, acc is 5 and
            // d is 2, so t = (4 - 3) / 2 = 0.5. Both rails' lengths are scaled by the same share,
            // which keeps the two ends in step on a curve where one side is longer.
            const double t = (s - (acc - d)) / d;
            int32_t iA1 = 0, iA2 = 0, iB1 = 0, iB2 = 0;
            const float lA = curA.locate(pa, a, &iA1, &iA2);
            const float lB = curB.locate(pb, b, &iB1, &iB2);
            // A rung end off its rail: the input rung reached stands in for the new one.
            if (lA >= -0.01 && lB >= -0.01) {
                curA.advance(iA1);
                na = curA.advanceFrom(pa, (float)std::fabs(lA * t), std::abs(iA2 - iA1) + 2);
                curB.advance(iB1);
                nb = curB.advanceFrom(pb, (float)std::fabs(lB * t), std::abs(iB2 - iB1) + 2);
            }
        }
        if (!append(na) || !append(nb)) {
            pointsFree(&out);
            return nullptr;
        }
        // With one input rung left, a new rung equal to its start makes no progress, and the loop
        // could repeat it for ever.
        if (m < 5 && pointsCoincide(na, pa) && pointsCoincide(nb, pb))
            m = 0;
        a = na;
        b = nb;
    }
    if (!append(rungs[whole - 2]) || !append(rungs[whole - 1])) {
        pointsFree(&out);
        return nullptr;
    }
    stitchEvenRungs(nA, railA, nB, railB, count, out);
    // Added after the evening, so the closing point takes no part in it. append takes its point by
    // value, so out[0] is read before the array can move by growing.
    if (closedAll && (nR & 1) && pointsCoincide(rungs[0], rungs[nR - 1]) && !append(out[0])) {
        pointsFree(&out);
        return nullptr;
    }
    *outCount = count;
    return pointsTakeExact(&out, count);
}

int32_t radialRungLines(const PointF* rungs, int32_t nR, float f1a, float f2a, PointF** line1,
                        int32_t* count1, float f1b, float f2b, PointF** line2, int32_t* count2, float f1c,
                        float f2c, PointF** line3, int32_t* count3, float f1d, float f2d, PointF** line4,
                        int32_t* count4)
{
    if (!rungs || nR < 1)
        return 0;
    struct Group {
        float f1, f2;
        PointF** line;
        int32_t* count;
    } groups[4] = {{f1a, f2a, line1, count1},
                   {f1b, f2b, line2, count2},
                   {f1c, f2c, line3, count3},
                   {f1d, f2d, line4, count4}};
    auto clamp = [](float f) { return f < 0 ? 0.0f : f > 1 ? 1.0f : f; };
    bool any = false;
    for (Group& g : groups) {
        if (!g.count || !g.line) {
            // A null count marks the group as not requested; the later loops test only that.
            g.count = nullptr;
            continue;
        }
        any = true;
        *g.line = nullptr;
        *g.count = 0;
        g.f1 = clamp(g.f1);
        g.f2 = clamp(g.f2);
    }
    if (!any)
        return 1;
    bool ok = true;
    if (nR == 1) {
        for (Group& g : groups)
            if (g.count)
                ok = ok && pointsAppend(g.line, g.count, rungs[0].x, rungs[0].y);
    } else {
        for (int32_t i = 1; i < nR && ok; i += 2) {
            const PointF a = rungs[i - 1], b = rungs[i];
            const float length = pointDist(a, b);
            for (Group& g : groups) {
                if (!g.count)
                    continue;
                const PointF p = geomPointTowardAtDistance(a, b, length * g.f1);
                const PointF q = geomPointTowardAtDistance(a, b, length * g.f2);
                ok = ok && pointsAppend(g.line, g.count, p.x, p.y) && pointsAppend(g.line, g.count, q.x, q.y);
            }
        }
    }
    if (!ok) {
        for (Group& g : groups) {
            if (g.count) {
                pointsFree(g.line);
                *g.count = 0;
            }
        }
        return 0;
    }
    return 1;
}

PointF* radialAdjustRungCount(const PointF* railA, int32_t nA, const PointF* railB, int32_t nB,
                              const PointF* rungs, int32_t n, int32_t target)
{
    // Fewer than two rungs, or a target below one rung, would make the positions below read points
    // before the list or copy points that were never set.
    if (!rungs || n < 4 || target < 2 || ((target - n) & 1))
        return nullptr;
    PointF* list = static_cast<PointF*>(malloc((size_t)std::max(n, target) * sizeof(PointF)));
    if (!list)
        return nullptr;
    memcpy(list, rungs, (size_t)n * sizeof(PointF));
    if (n == target)
        return list;
    const bool grow = target > n;
    const int32_t half = std::abs(target - n) / 2;
    // Positions are spread over the original list, and offset corrects them for pairs already
    // added or removed. From 20 to 26 points, half is 3 and step is 20 / 4 = 5, giving 5, 10 + 2 =
    // 12 and 15 + 4 = 19; going down to 14 they are 5, 8 and 11.
    const int32_t step = (2 * (n / 2)) / (half + 1);
    int32_t count = n;
    int32_t offset = 0;
    for (int32_t k = 1; k <= half; ++k) {
        int32_t pos = k * step + offset;
        // Both points of the pair must lie in the list.
        pos = std::max(0, std::min(pos, count - 2));
        if (grow) {
            const PointF p = list[pos], q = list[pos + 1];
            // Shifting by a whole pair keeps the later points at indices of the same parity, hence
            // on their own rails, even when pos is odd.
            memmove(list + pos + 2, list + pos, (size_t)(count - pos) * sizeof(PointF));
            list[pos] = p;
            list[pos + 1] = q;
            count += 2;
            offset += 2;
        } else {
            memmove(list + pos, list + pos + 2, (size_t)(count - pos - 2) * sizeof(PointF));
            count -= 2;
            offset -= 2;
        }
        // The window may start at an odd index, a rail-B point; stitchEvenRungs finds out which
        // rail its first point lies on. The window's outermost entries stay put, so the list
        // outside it is undisturbed.
        const int32_t lo = std::max(pos - kAdjustReach, 0);
        const int32_t hi = std::min(pos + kAdjustReach, count - 1);
        for (int32_t e = 0; e < kAdjustEvenings; ++e)
            stitchEvenRungs(nA, railA, nB, railB, hi - lo + 1, list + lo);
    }
    if (count != target) {
        free(list);
        return nullptr;
    }
    return list;
}

PointF* radialCentreWalk(int32_t closeRun, const PointF* rungs, int32_t n, float stitchLength,
                         float firstLength, int32_t randomLength, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n <= 0 || !((double)stitchLength >= 0.01))
        return nullptr;
    if (!((double)firstLength >= 0.01))
        firstLength = stitchLength;
    PointF* run = nullptr;
    int32_t count = 0;
    auto append = [&](PointF p) { return pointsAppendUnique(&run, &count, p.x, p.y) != 0; };
    const PointF start = n == 1 ? rungs[0] : geomMidpoint(rungs[0], rungs[1]);
    bool ok = append(start);
    PointF last = start, candidate = start;
    int32_t from = 0;
    // i is the rail-B index of the rung examined. candidate holds the previous rung's midpoint and
    // is stitched to only once the midpoint after it proves too far or not reachable straight.
    for (int32_t i = 1; ok && i < n;) {
        const PointF mid = geomMidpoint(rungs[i - 1], rungs[i]);
        const float dist = pointDist(last, mid);
        float target = stitchLength;
        // Fewer than two points means the first stitch is still to be made. The random length is
        // drawn afresh for each midpoint examined, not once per stitch; a draw of 50 with length
        // 30 gives 1.5 * 30 * 0.5 = 22.5.
        if (count < 2)
            target = firstLength;
        else if (randomLength)
            target = ((random15Next() % 100) * 0.01f + 1) * stitchLength * 0.5f;
        const bool missesRung = stitchRungsCrossSegment(rungs + from, i - from + 1, last, mid) != 0;
        if (dist > target || i >= n - 1 || missesRung) {
            // At i = n - 1 a midpoint that can be reached straight replaces the candidate even if
            // it lies beyond the target length. If a rung would be missed, the previous midpoint
            // is stitched instead.
            if (i >= n - 1 && !missesRung) {
                candidate = mid;
                i += 2;
            }
            ok = append(candidate);
            // Later crossing tests start at the rung just examined, whose midpoint becomes the
            // next candidate.
            from = i - 1;
            last = candidate;
        }
        candidate = mid;
        i += 2;
    }
    if (ok && closeRun)
        ok = append(run[0]);
    if (!ok) {
        pointsFree(&run);
        return nullptr;
    }
    *outCount = count;
    return run;
}
