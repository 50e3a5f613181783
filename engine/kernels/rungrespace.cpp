// Rung respacing along the rails.
#include "engine/kernels/rungrespace.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/rungkernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The evened tail: passes over the last 26, 24, ..., 6 points.
const int32_t kTailLongest = 26;
const int32_t kTailShortest = 6;

// One rail searched from a cursor that only moves forward.
struct RespaceRail {
    // The part of the rail not yet passed. p and n move together, so p + n stays the rail's end,
    // and the indices a search gives count from p, not from the rail's start.
    const PointF* p;
    int32_t n;

    // The point d along the rail from `from` (which lies in the segment `first` of the rest of the
    // rail), searched within the segments up to `last` plus two points.
    PointF place(PointF from, float d, int32_t first, int32_t last)
    {
        first = std::max(0, std::min(first, n - 1));
        p += first;
        n -= first;
        const int32_t within = std::min(std::abs(last - first) + 2, n);
        PointF out = from;
        int32_t index = 0;
        if (geomAdvanceAlongPolyline(&out, from, d, within, p, &index)) {
            index = std::max(0, std::min(index, n - 1));
            p += index;
            n -= index;
            return out;
        }
        // When the advance fails, a distance under 0.01 counts as no move; a longer one ends on
        // the last point of the stretch searched. The cursor then stays at the segment first.
        return d < 0.01 ? from : p[within - 1];
    }
};

} // namespace

PointF* stitchRespaceRungs(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t n,
                           const PointF* rungs, int32_t* outCount, float spacing, int32_t measure)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !railA || !railB || nA < 1 || nB < 1 || !rungs || n < 2 || !((double)spacing > 0.01))
        return nullptr;
    PointF* out = nullptr;
    int32_t count = 0;
    auto append = [&](PointF q) { return pointsAppendNoBacktrack(&out, &count, q.x, q.y) != 0; };
    auto fail = [&]() -> PointF* {
        pointsFree(&out);
        return nullptr;
    };
    PointF p = rungs[0], q = rungs[1];
    if (!append(p) || !append(q))
        return fail();
    // Index of the last input rung passed. remaining counts the points from it to the end, so at
    // least 4 means another whole rung follows; for n = 5 one more rung is read and the lone point
    // is left over.
    int32_t position = 0;
    int32_t remaining = n;
    RespaceRail curA{railA, nA}, curB{railB, nB};
    while (remaining >= 4) {
        double d = 0;
        float s = 0;
        PointF p0 = p, q0 = q;
        while (d < spacing && remaining >= 4) {
            p0 = p;
            q0 = q;
            p = rungs[2 * position + 2];
            q = rungs[2 * position + 3];
            s = measure == 1 ? geomEndGap(p0, p, q0, q) : geomSegmentDistance(p0, p, q0, q);
            d += s;
            ++position;
            remaining -= 2;
        }
        // Back to the last input rung passed before the spacing was reached.
        --position;
        remaining += 2;
        if (!(d >= spacing))
            break;
        PointF pNew = p, qNew = q;
        if (s > 0.01) {
            // Spacing 4 over gaps of 3 and 3 gives d = 6, s = 3 and t = (4 - 3) / 3, so the new
            // rung lies a third of the way through the last gap.
            const double t = (spacing - (d - s)) / s;
            int32_t iA1 = 0, iA2 = 0, iB1 = 0, iB2 = 0;
            const float dA = geomLocateOnPolyline(curA.n, curA.p, &iA1, &iA2, p0, p);
            const float dB = geomLocateOnPolyline(curB.n, curB.p, &iB1, &iB2, q0, q);
            if (dA < -0.01 || dB < -0.01)
                return fail();
            pNew = curA.place(p0, (float)std::fabs(dA * t), iA1, iA2);
            qNew = curB.place(q0, (float)std::fabs(dB * t), iB1, iB2);
        }
        if (!append(pNew) || !append(qNew))
            return fail();
        if (remaining <= 4 && pointsCoincide(pNew, p0) && pointsCoincide(qNew, q0))
            break;
        p = pNew;
        q = qNew;
    }
    const PointF e1 = rungs[n - 2], e2 = rungs[n - 1];
    if (n % 2 == 0) {
        if (!append(e1) || !append(e2))
            return fail();
    } else {
        // With an odd n, point n - 2 is a rail-B end: for n = 7 these are point 5 on B and the
        // lone point 6 on A. Overwriting the last B end keeps the rails alternating.
        if (count > 0)
            out[count - 1] = e1;
        else if (!append(e1))
            return fail();
        if (!append(e2))
            return fail();
    }
    // For 30 points the passes start at g = 4, 6, ..., 24. Six points is the shortest stretch in
    // which an entry moves on both rails, as the relaxation needs more than four. A short result
    // gets only the passes that fit into it.
    for (int32_t g = count - kTailLongest; g <= count - kTailShortest; g += 2) {
        if (g >= 0)
            stitchEvenRungs(nA, railA, nB, railB, count - g, out + g);
    }
    *outCount = count;
    return pointsTakeExact(&out, count);
}

PointF* stitchRespaceRungsOwnRails(int32_t n, const PointF* rungs, int32_t* outCount, float spacing,
                                   int32_t measure)
{
    if (!outCount)
        return nullptr;
    *outCount = 0;
    if (!rungs || n < 1)
        return nullptr;
    const int32_t nA = (n + 1) / 2, nB = n / 2;
    PointF* rails = static_cast<PointF*>(malloc((size_t)(nA + nB + 1) * sizeof(PointF)));
    if (!rails)
        return nullptr;
    // Both rails share one block, so a single free releases them; the respaced list is a block of
    // its own.
    PointF* railA = rails;
    PointF* railB = rails + nA;
    for (int32_t i = 0; i < n; ++i) {
        if (i % 2 == 0)
            railA[i / 2] = rungs[i];
        else
            railB[i / 2] = rungs[i];
    }
    PointF* result = stitchRespaceRungs(nA, railA, nB, railB, n, rungs, outCount, spacing, measure);
    free(rails);
    return result;
}
