// Stitch splitting at a stitch length and at pattern needle positions.
#include "engine/kernels/stitchsplit.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/period.h"
#include "engine/geometry/pointmetric.h"
#include "engine/kernels/pointarray.h"
#include "engine/records/block.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Gate for reading a pattern. A NaN width fails the comparison as well, and the three arrays must
// exist because blockPatternPosition indexes them without further checks.
bool patternUsable(const BlockPattern* pattern)
{
    if (!pattern)
        return false;
    const float width = pattern->width;
    const int16_t rows = pattern->rowCount;
    return width > 0.01 && rows >= 1 && pattern->rowPoints && pattern->rowStart && pattern->needleX;
}

// A growable result and its appends.
struct Cuts {
    // A failed append clears ok for good: later adds do nothing and take frees the block and
    // returns null, so a partial list never reaches the caller.
    PointF* data = nullptr;
    int32_t count = 0;
    bool ok = true;

    void add(PointF p)
    {
        if (ok && !pointsAppendUnique(&data, &count, p.x, p.y))
            ok = false;
    }
    // Writes *outCount only on success, so callers must zero it beforehand.
    PointF* take(int32_t* outCount)
    {
        if (!ok || count < 1) {
            pointsFree(&data);
            return nullptr;
        }
        *outCount = count;
        return pointsTakeExact(&data, count);
    }
};

// The first position phase + k x length (k >= 0) at or beyond `end`; how many cuts lie before it.
double firstAtOrBeyond(double phase, double length, double end, double* cuts)
{
    // With phase 3, length 10 and end 25, ceil(2.2) gives k = 3: the cuts 3, 13 and 23 lie before
    // the end and 33 is returned. A phase already past the end gives k = 0 and comes back
    // unchanged.
    double k = std::ceil((end - phase) / length);
    if (!(k > 0))
        k = 0;
    *cuts = k;
    return phase + k * length;
}

} // namespace

float blockPatternPosition(const BlockPattern* pattern, int32_t row, int32_t k)
{
    // The result -1 means no position; radialPatternSplitSegment ends its walk on it, which is
    // also how a row without needles yields no cuts.
    if (!patternUsable(pattern) || k < 0)
        return -1.0f;
    const int16_t* counts = pattern->rowPoints;
    const int16_t* starts = pattern->rowStart;
    const float* positions = pattern->needleX;
    const int32_t rows = pattern->rowCount;
    // The second modulo brings negative rows into range: with 3 rows, row -1 becomes row 2.
    const int32_t r = ((row % rows) + rows) % rows;
    const int32_t c = counts[r];
    if (c < 1)
        return -1.0f;
    // The integer quotient counts whole pattern widths and the remainder picks the needle: with 3
    // needles and width 40, k = 7 lies 80 beyond needle 1.
    return (float)(k / c) * pattern->width + positions[starts[r] + k % c];
}

PointF* radialPatternSplitSegment(const BlockPattern* pattern, int32_t row, PointF p, PointF q, float offset,
                                  int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    const float length = pointDist(p, q);
    if (!outCount || !(length > 0.01) || !std::isfinite(length) || !std::isfinite(offset))
        return nullptr;
    Cuts cuts;
    for (int32_t k = 0; cuts.ok; ++k) {
        const float pos = blockPatternPosition(pattern, row, k);
        // Stopping at the first position past the end relies on the needles of a row being stored
        // in ascending order. With needles 0 and 20, width 40, offset 5 and length 50, the cuts
        // fall at 15 and 35, and 55 ends the walk.
        if (!std::isfinite(pos) || pos < -0.01 || pos - offset > length)
            break;
        // The cap counts skipped positions too, so a large offset cannot keep the loop running.
        if (k >= kSplitMaxCuts) {
            cuts.ok = false;
            break;
        }
        if (pos - offset < 0)
            continue;
        cuts.add(geomStepToward(p, q, pos - offset));
    }
    return cuts.take(outCount);
}

PointF* radialPatternSplit(int32_t closed, const PointF* rungs, int32_t n, const PointF* reference,
                           int32_t nRef, const BlockPattern* pattern, int32_t* outCount)
{
    // Past the end of the reference a rung point is its own reference, which makes the distance of
    // a rung start, and so its phase, zero.
    auto ref = [&](int32_t k) { return k < nRef ? reference[k] : rungs[k]; };
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || !reference || n < 1 || !patternUsable(pattern))
        return nullptr;
    const float period = pattern->width;
    Cuts cuts;
    // Appends the cut points of one stitch, in order or reversed.
    auto addCuts = [&](int32_t row, PointF p, PointF q, float phase, bool reversed) {
        int32_t m = 0;
        PointF* points = radialPatternSplitSegment(pattern, row, p, q, phase, &m);
        for (int32_t j = 0; j < m; ++j)
            cuts.add(points[reversed ? m - 1 - j : j]);
        free(points);
    };
    for (int32_t i = 1; i <= n - 1 && cuts.ok; i += 2) {
        const PointF a = rungs[i - 1], a0 = ref(i - 1), b = rungs[i];
        cuts.add(a);
        // Rung stitches use the odd pattern rows i and return stitches the even rows i + 1. The
        // phase is how far the rung start has moved from its reference.
        addCuts(i, a, b, geomReduceToPeriod(pointDist(a, a0), period), false);
        cuts.add(b);
        if (!closed && i >= n - 1)
            break;
        // The modulo wraps the last return stitch of a closed ring to the first rung; an open list
        // has left the loop by then or still has a point i + 1.
        const PointF next = rungs[(i + 1) % n];
        PointF rs = b;
        if (i < n - 2 || closed)
            rs = geomMidpoint(b, geomProjectOnLine(b, next, rungs[(i + 2) % n]));
        // The return stitch's needles are placed on a line midway between the two rungs: each end
        // is the midpoint of a rung end and its projection on the other rung's line.
        const PointF foot = geomProjectOnLine(next, a, b);
        const PointF re = geomMidpoint(next, foot);
        const bool inside = foot.x >= std::fmin(a.x, b.x) - 0.01f && foot.x <= std::fmax(a.x, b.x) + 0.01f &&
                            foot.y >= std::fmin(a.y, b.y) - 0.01f && foot.y <= std::fmax(a.y, b.y) + 0.01f;
        const float distance = pointDist(re, geomMidpoint(ref(i - 1), ref((i + 1) % n)));
        // The phase turns negative when the foot falls outside the rung. Positions are measured
        // from re, on the side of the next rung's start, but the thread travels from b, hence the
        // reversed order.
        addCuts(i + 1, re, rs, geomReduceToPeriod(inside ? distance : -distance, period), true);
    }
    cuts.add(closed ? rungs[0] : rungs[n - 1]);
    return cuts.take(outCount);
}

PointF* radialSplitStitches(const PointF* rungs, int32_t n, float stitchLength, float phasesPerLength,
                            float returnOffset, int32_t midReturns, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n < 1 || !((double)stitchLength > 0.01) || !((double)phasesPerLength > 0.01))
        return nullptr;
    const float length = stitchLength;
    const float shift = stitchLength / phasesPerLength;
    // Half the shift is applied at the rung and half at the return. With length 40, 4 phases and
    // parallel rows of 100, h is 5: the first rung is cut at 0, 40, 80, the return at 15, 55, 95
    // from its start (85, 45, 5 from the rung side), and the next rung at 10, 50, 90.
    const float h = shift / 2;
    const float offset = std::isfinite(returnOffset) ? returnOffset : 0.0f;
    auto into = [&](float v) { return geomReduceToPeriod(v, length); };
    // The phase measured back from the row's end: rowLen less the last cut position below it.
    auto remeasure = [&](float phase, float rowLen) {
        double cuts = 0;
        const double beyond = firstAtOrBeyond(phase, length, rowLen, &cuts);
        const double measured = rowLen - (beyond - length);
        return std::isfinite(measured) ? (float)measured : 0.0f;
    };
    // Cuts the stitch p -> q at from + extra, from + extra + length, ... below rowLen. The cuts are
    // counted first and placed by index, so that a phase far from the stitch cannot stall the walk;
    // a stitch that would take too many cuts fails the split.
    Cuts cuts;
    auto cut = [&](PointF p, PointF q, float from, float extra, float rowLen) {
        double count = 0;
        firstAtOrBeyond((double)from + extra, length, rowLen, &count);
        // Tested before the cast below, since an infinite or huge count cannot be converted to
        // int32_t.
        if (!(count <= kSplitMaxCuts)) {
            cuts.ok = false;
            return;
        }
        for (int32_t k = 0; cuts.ok && k < (int32_t)count; ++k) {
            const double at = (double)from + (double)k * length + extra;
            if (at >= 0 && at < rowLen)
                cuts.add(geomStepToward(p, q, (float)at));
        }
    };
    // The position of the last cut: one length before the first position at or beyond rowLen.
    auto lastCut = [&](float from, float rowLen) {
        double count = 0;
        double last = firstAtOrBeyond(from, length, rowLen, &count) - length;
        // A row too short for a cut would give a negative position; one length is added back,
        // which keeps the phase for the next row.
        if (last < 0)
            last += length;
        return std::isfinite(last) ? (float)last : 0.0f;
    };

    cuts.add(rungs[0]);
    PointF prevA = rungs[0], prevB = rungs[0];
    // Starting last at h cancels the h added for the first rung, so its phase is 0.
    float rowLen = 0, last = h, phase = 0;
    for (int32_t i = 1; i < n && cuts.ok; i += 2) {
        const PointF a = rungs[i - 1], b = rungs[i];
        // Align the rung with the return stitch before it.
        if (pointDist(b, prevB) < pointDist(a, prevA)) {
            // s is the signed lead between the row ends: positive when prevB projects inside the
            // rung, otherwise the negative distance by which prevB overshoots b.
            float s = pointDist(b, geomClosestOnSegment(a, b, prevB));
            if (s <= 0.01)
                s = -pointDist(prevB, geomClosestOnSegment(prevB, prevA, b));
            rowLen = pointDist(a, b);
            // Here the rows are matched at their b ends, so the sum is a distance from b and must
            // be turned into one from a, where cutting starts.
            phase = remeasure(into(phase - h + s), rowLen);
        } else {
            float s = pointDist(a, geomClosestOnSegment(a, b, prevA));
            if (s <= 0.01)
                s = -pointDist(prevA, geomClosestOnSegment(prevB, prevA, a));
            // rowLen and last still belong to the previous row here; rowLen may be replaced only
            // afterwards.
            phase = into(rowLen - last + h + s);
            rowLen = pointDist(a, b);
        }
        cut(a, b, phase, 0, rowLen);
        last = lastCut(phase, rowLen);
        if (i >= n - 1) {
            cuts.add(b);
            break;
        }
        // The return stitch.
        prevB = b;
        PointF next = rungs[i + 1];
        if (midReturns) {
            if (i < n - 2) {
                const PointF m = geomMidpoint(b, rungs[i + 2]);
                // b keeps its own needle point only if the next rung's start is nearer to the edge
                // than half the edge's length; otherwise the midpoint replaces it.
                if (geomSegmentDistance(b, rungs[i + 2], rungs[i + 1], rungs[i + 1]) < pointDist(b, m))
                    cuts.add(b);
                prevB = m;
            }
            next = geomMidpoint(a, rungs[i + 1]);
        }
        cuts.add(prevB);
        // Without midReturns prevB equals b, so the else branch always runs, with s zero.
        if (pointDist(a, next) < pointDist(b, prevB)) {
            float s = pointDist(a, geomClosestOnSegment(a, b, next));
            if (s <= 0.01)
                s = -pointDist(next, geomClosestOnSegment(prevB, next, a));
            rowLen = pointDist(prevB, next);
            phase = remeasure(into(phase + h - s), rowLen);
        } else {
            float s = pointDist(b, geomClosestOnSegment(a, b, prevB));
            if (s <= 0.01)
                s = -pointDist(prevB, geomClosestOnSegment(prevB, next, b));
            phase = into(rowLen - last - s - h);
            rowLen = pointDist(prevB, next);
        }
        // Reduces the shifted phase but stores it without the offset, so the offset moves only the
        // return cuts and does not build up in later rungs. With length 40, phase 30 and offset
        // 15, 45 reduces to 5 and phase becomes -10, equivalent to 30.
        phase = into(phase + offset) - offset;
        cut(prevB, next, phase, offset, rowLen);
        last = lastCut(phase, rowLen);
        prevA = next;
        cuts.add(rungs[i + 1]);
    }
    return cuts.take(outCount);
}
