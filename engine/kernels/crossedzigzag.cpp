// Crossed zigzag run over a rung list.
#include "engine/kernels/crossedzigzag.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/rungkernels.h"

// Builds both zigzags in one walk: at a chosen rung f is given one end and g the other, and kind
// flips between 1 and 2 to swap the rails. g is then appended to f in reverse, so f alone is
// returned.
PointF* stitchCrossedZigzagRun(const PointF* rungs, int32_t n, float spacing, int32_t* forwardCount,
                               int32_t* totalCount)
{
    if (forwardCount)
        *forwardCount = 0;
    if (totalCount)
        *totalCount = 0;
    // The negated comparison also turns away a NaN spacing.
    if (!forwardCount || !totalCount || !rungs || n < 1 || !((double)spacing >= 0.01))
        return nullptr;
    PointF* f = nullptr;
    PointF* g = nullptr;
    int32_t nf = 0, ng = 0;
    auto fail = [&]() -> PointF* {
        pointsFree(&f);
        pointsFree(&g);
        return nullptr;
    };
    if (!pointsAppendNoBacktrack(&f, &nf, rungs[0].x, rungs[0].y))
        return fail();
    if (n == 1) {
        *forwardCount = *totalCount = 1;
        return f;
    }
    if (!pointsAppendNoBacktrack(&g, &ng, rungs[1].x, rungs[1].y))
        return fail();
    PointF u = rungs[0], v = rungs[1];
    PointF up = u, vp = v;
    int32_t i = 1, j = 1;
    bool firstSpan = true;
    int32_t kind = 1;
    while (i < n) {
        float d = 0;
        const int32_t s = j - 1;
        const PointF sa = up, sb = vp;
        if (kind == 2)
            firstSpan = false;
        const float threshold = firstSpan ? spacing : spacing / 2;
        bool stopped = false, misses = false;
        while (i < n) {
            // up and vp trail one rung behind u and v, so a stop chooses the rung before the one
            // that failed.
            up = u;
            vp = v;
            u = rungs[i - 1];
            v = rungs[i];
            d += geomSegmentDistance(up, u, vp, v);
            // Tests only the forward diagonal, against the rungs after the last chosen one: s = 10
            // and i = 13 pass 4 points, two rungs.
            misses = kind == 1 ? stitchRungsCrossSegment(rungs + s, i - s + 1, sa, v) != 0
                               : stitchRungsCrossSegment(rungs + s, i - s + 1, sb, u) != 0;
            if (d > threshold || i >= n - 1 || misses) {
                stopped = true;
                break;
            }
            i += 2;
        }
        // Reached only with an odd n, where i skips from n - 2 to n; the tail below finishes the
        // run.
        if (!stopped)
            break;
        if (i >= n - 1 && !misses) {
            // The last rung itself can be reached: it is chosen.
            up = u;
            vp = v;
            i += 2;
        }
        const PointF toF = kind == 1 ? vp : up, toG = kind == 1 ? up : vp;
        if (!pointsAppendUnique(&f, &nf, toF.x, toF.y) || !pointsAppendNoBacktrack(&g, &ng, toG.x, toG.y))
            return fail();
        // i stays on the rung that stopped the span, so the next span starts there. With spacing 4
        // and rungs 1 apart, rung 5 stops the first span and rung 4 is chosen.
        j = i;
        kind = 3 - kind;
    }
    const PointF ea = rungs[n - 2], eb = rungs[n - 1];
    const PointF end = pointsCoincide(f[nf - 1], ea) ? eb : ea;
    if (!pointsAppendNoBacktrack(&f, &nf, end.x, end.y))
        return fail();
    // Taken before g is appended, since nf then counts both zigzags.
    const int32_t forward = nf;
    for (int32_t k = ng - 1; k >= 0; --k) {
        if (!pointsAppendNoBacktrack(&f, &nf, g[k].x, g[k].y))
            return fail();
    }
    pointsFree(&g);
    if (!pointsAppendNoBacktrack(&f, &nf, f[0].x, f[0].y))
        return fail();
    *forwardCount = forward;
    *totalCount = nf;
    return f;
}
