/*
 * Changes the density of a zigzag column of stitches by laying new stitches between the existing
 * ones. The run is first cut into quads, each spanning two neighbouring stitches, with a ratio
 * that offsets the effect of the scaling on their spacing. The step is then tuned so that the
 * stitches end close to the column's end, and the quads are walked with an accumulator that
 * carries the remainder from one to the next. Each new stitch is a moved copy of a neighbouring
 * one, together with the return leg before it, bent to meet the last point already written. The
 * source points are never changed.
 */
#include "engine/respace/columnrespace.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/kernels/pointarray.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr double kDegrees = 57.29577951308232;

// The advance of one emitted stitch: at least kRespaceMinAdvance, also for a step that is not a
// number, so that a loop over a quad always ends.
double stitchAdvance(double step, float ratio)
{
    // Comparing with >= sends a NaN to the minimum, because the comparison is then false.
    double s = step * ratio;
    return s >= kRespaceMinAdvance ? s : kRespaceMinAdvance;
}

// The stitches a step emits over the quads (the last quad's own stitch not counted) and the gap left
// before the column end (0 or negative).
int32_t simulateStep(const RespaceQuad* quads, int32_t n, double step, double* gap)
{
    // Position is measured in quads, and the overshoot carries over. With step 0.3, two quads and
    // ratio 1, the first takes 0.3, 0.6 and 0.9 and leaves -0.1; the second takes 0.2, 0.5 and
    // 0.8, giving 6 stitches and a gap of -0.2.
    int32_t count = 0;
    double acc = 0;
    for (int32_t i = 0; i < n; ++i) {
        double s = stitchAdvance(step, quads[i].ratio);
        while (acc + s <= 1) {
            acc += s;
            ++count;
        }
        acc -= 1;
    }
    *gap = acc;
    return count;
}

double pointDistance(PathPoint a, PathPoint b)
{
    // Widening to double before subtracting keeps precision for large coordinates that lie close
    // together.
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

PathPoint scaled(PathPoint p, float sx, float sy)
{
    p.x *= sx;
    p.y *= sy;
    return p;
}

// Both ends of the range are included.
void translatePoints(PathPoint* points, int32_t from, int32_t to, float dx, float dy)
{
    for (int32_t i = from; i <= to; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

} // namespace

float respaceScaledSpacing(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4, float sx, float sy)
{
    return geomSegmentDistance10(scaled(p1, sx, sy), scaled(p2, sx, sy), scaled(p3, sx, sy),
                                 scaled(p4, sx, sy));
}

// A null predicate counts every point.
int32_t respaceCountPoints(const PathPoint* points, int32_t count, RespacePredicate predicate)
{
    if (!points || count < 1)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (!predicate || predicate(points[i]))
            ++n;
    return n;
}

// Yields either a quad for each pair of neighbouring stitches or nothing. A null result comes with
// count 0 when the run has no usable zigzag and -1 when memory ran out. The caller frees the
// array.
RespaceQuad* respaceBuildQuads(const PathPoint* points, int32_t count, float sx, float sy, int32_t* outCount)
{
    if (!outCount)
        return nullptr;
    *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    // Scales within 0.01 of 1 count as unscaled, which leaves every ratio at exactly 1.
    bool scaling = !(std::fabs(sx - 1) < 0.01f && std::fabs(sy - 1) < 0.01f);
    // The side of the first point decides which side starts a stitch; a run starting on neither
    // side is refused.
    RespacePredicate own = respaceIsSideA(points[0])   ? respaceIsSideA
                           : respaceIsSideB(points[0]) ? respaceIsSideB
                                                       : nullptr;
    if (!own)
        return nullptr;
    RespacePredicate other = own == respaceIsSideA ? respaceIsSideB : respaceIsSideA;
    int32_t m = respaceCountPoints(points, count, own);
    int32_t h = respaceNextPoint(points, count, other, 0);
    if (m <= 1 || h <= 0)
        return nullptr;
    RespaceQuad* quads = static_cast<RespaceQuad*>(malloc(sizeof(RespaceQuad) * static_cast<size_t>(m - 1)));
    if (!quads) {
        *outCount = -1;
        return nullptr;
    }
    int32_t n = 0;
    int32_t l = 0;
    int32_t prevH = 0;
    // For points alternating A B A B A B, m is 3 and two quads result: l, h, o, r are 0, 1, 2, 3
    // and then 2, 3, 4, 5, with prevH 0 and then 1.
    for (int32_t i = 0; i < m - 1; ++i) {
        int32_t o = respaceNextPoint(points, count, own, h);
        int32_t r = o < 0 ? -1 : respaceNextPoint(points, count, other, o);
        if (o <= h || r <= o)
            break;
        float spacing = geomSegmentDistance10(points[l], points[o], points[h], points[r]);
        if (spacing < -0.01f)
            break;
        float ratio = 1;
        if (scaling) {
            float u = respaceScaledSpacing(points[l], points[o], points[h], points[r], sx, sy);
            if (u < -0.01f)
                break;
            // When scaling doubles a spacing of 4 to 8, the ratio is 0.5, so stitches advance half
            // as far per quad and twice as many fit.
            ratio = spacing / std::fmax(u, 0.01f);
        }
        // A quad that collapsed (or was measured from points that are not numbers) has no density
        // to keep: it would emit stitches without end.
        if (!std::isfinite(ratio) || ratio < kRespaceMinRatio)
            break;
        quads[n] = RespaceQuad{l, h, o, r, prevH, spacing, ratio, 1.0f, 0};
        ++n;
        // The second stitch of this quad becomes the first of the next, and the old h marks where
        // its return leg begins.
        l = o;
        prevH = h;
        h = r;
    }
    // Any early break discards the whole set. A run A B A fails because its last stitch has no far
    // end, and A A B A B fails because the doubled side point raises m without adding a quad.
    if (n != m - 1) {
        free(quads);
        return nullptr;
    }
    *outCount = n;
    return quads;
}

// Searches near the given step for one whose last stitch lands closest to the column's end. The
// step is rewritten only with a candidate that shrinks the gap, so it can come back unchanged with
// result 1.
int32_t respaceTuneStep(const RespaceQuad* quads, int32_t n, float* step)
{
    if (!quads || n < 1 || !step)
        return 0;
    double baseAcc = 0;
    int32_t baseCount = simulateStep(quads, n, *step, &baseAcc);
    float best = *step;
    double bestGap = std::fabs(baseAcc);
    // A last stitch within half a step of the end is pushed towards it by a larger step; otherwise
    // a smaller step makes room for one more.
    bool up = (-*step / 2 < baseAcc && baseAcc <= 0) || baseAcc > *step / 2;
    float delta = 0.03f;
    float cur = *step;
    for (int32_t trial = 1; trial < 20; ++trial) {
        float cand = up ? cur + delta : cur - delta;
        // Neither cur nor delta changes here, so once a candidate falls this low the remaining
        // trials pass without effect.
        if (cand < 0.01f)
            continue;
        double accK = 0;
        int32_t k = simulateStep(quads, n, cand, &accK);
        // An unchanged count moves the search on; a changed one stays at cur and halves the
        // stride, closing in on the point where the count flips. For two quads and step 0.3 (6
        // stitches, gap -0.2), 0.27 gives 7 stitches and gap -0.11, then 0.285 gives 7 and -0.005.
        if (k == baseCount) {
            cur = cand;
        } else {
            delta /= 2;
            if (k != (up ? baseCount - 1 : baseCount + 1))
                continue;
        }
        if (std::fabs(accK) < bestGap) {
            bestGap = std::fabs(accK);
            best = cand;
        }
    }
    *step = best;
    return 1;
}

// Copies from and to inclusive. An empty range is refused with 0, the same result as a failed
// append, so callers must test for it first. Points appended before a failure stay in the output.
int32_t respaceAppendRange(const PathPoint* points, int32_t count, int32_t from, int32_t to, PathPoint** out,
                           int32_t* outCount)
{
    if (!points || from < 0 || to > count - 1 || to < from)
        return 0;
    for (int32_t i = from; i <= to; ++i)
        if (!pathPointsAppend(out, outCount, points[i]))
            return 0;
    return 1;
}

// Bends the return leg start..end so that it begins near p, leaving the stitch end..last in place.
// Bad indices return 0 and change nothing.
int32_t respaceFitChainEnd(PathPoint* points, int32_t start, int32_t end, int32_t last, PathPoint p)
{
    if (!points || start < 0 || start > end || end > last)
        return 0;
    float cx = points[last].x;
    float cy = points[last].y;
    float ang = static_cast<float>(std::atan2(points[end].y - cy, points[end].x - cx) * kDegrees);
    int32_t n = last - start + 1;
    // Turning about the last point lays the stitch level, so that distance from it can be read as
    // y alone; p is a copy and turns along.
    geomRotatePoints10(points + start, n, cx, cy, -ang);
    geomRotatePoints10(&p, 1, cx, cy, -ang);
    double yR = 0;
    for (int32_t i = end; i <= last; ++i)
        yR += points[i].y;
    yR /= last - end + 1;
    double yL = 0;
    for (int32_t i = start; i <= end; ++i)
        yL += points[i].y;
    yL /= end - start + 1;
    double width = yL - yR;
    if (std::fabs(width) > 0.01) {
        // Scales the leg's mean offset to half of p's. With yR 0, yL 2 and p.y 6, k is 1.5: a
        // point at 3 goes to 4.5, while one at 5 would reach 7.5 and is held at 6, level with p.
        double k = ((p.y + yR) / 2 - yR) / width;
        for (int32_t i = start; i < end; ++i) {
            double y = yR + (points[i].y - yR) * k;
            points[i].y = static_cast<float>(std::fabs(p.y - yR) < std::fabs(y - yR) ? p.y : y);
        }
    }
    geomRotatePoints10(points + start, n, cx, cy, ang);
    return 1;
}

// Moves stitch d..e, with its leg from c, towards the fixed stitch a..b until it stands at the
// given fraction of the way from a..b. Returns 1 when done, 0 when appending fails and -1 for
// indices out of range or order; the chain is overwritten, so callers pass a scratch copy.
int32_t respaceMoveChain(PathPoint* chain, int32_t count, int32_t a, int32_t b, int32_t c, int32_t d,
                         int32_t e, float fraction, PathPoint** out, int32_t* outCount)
{
    const int32_t indices[] = {a, b, c, d, e};
    for (int32_t i : indices)
        if (i < 0 || i > count - 1)
            return -1;
    if (c > d || d > e)
        return -1;
    // Feet of each stitch's ends on the other stitch; the closer pair anchors the move.
    PathPoint p1, p2, p3, p4;
    geomClosestOnSegment10(&p1, chain[a], chain[b], chain[d]);
    geomClosestOnSegment10(&p2, chain[d], chain[e], chain[a]);
    geomClosestOnSegment10(&p3, chain[a], chain[b], chain[e]);
    geomClosestOnSegment10(&p4, chain[d], chain[e], chain[b]);
    bool second = pointDistance(p3, p4) < pointDistance(p1, p2);
    PathPoint anchorB = second ? p3 : p1;
    PathPoint anchorE = second ? p4 : p2;
    PathPoint otherH = second ? p1 : p3;
    PathPoint otherI = second ? p2 : p4;

    PathPoint n;
    // With anchors 8 apart and fraction 0.25, the moving anchor lands 2 away from the fixed
    // stitch.
    geomStepToward10(&n, anchorB, anchorE, fraction * static_cast<float>(pointDistance(anchorB, anchorE)));
    float dx = n.x - anchorE.x;
    float dy = n.y - anchorE.y;
    translatePoints(chain, c, e, dx, dy);
    PathPoint movedI = otherI;
    movedI.x += dx;
    movedI.y += dy;
    PathPoint v;
    geomStepToward10(&v, otherH, otherI, fraction * static_cast<float>(pointDistance(otherH, otherI)));
    float w = geomAngleAt10(v, anchorB, movedI);
    // Turning about n leaves the anchor where the shift has just put it.
    geomRotatePoints10(chain + c, e - c + 1, n.x, n.y, -w);

    if (*outCount > 0)
        respaceFitChainEnd(chain, c, d, e, (*out)[*outCount - 1]);
    // The range after c would be empty here, which respaceAppendRange reports as a failure.
    if (c == e)
        return 1;
    // Point c is left out because the last point already written takes its place as the start of
    // the leg.
    return respaceAppendRange(chain, count, c + 1, e, out, outCount);
}

int32_t respaceEmitAt(const PathPoint* points, int32_t count, const RespaceQuad* quad, PathPoint** out,
                      int32_t* outCount)
{
    if (!points || !quad)
        return -1;
    const RespaceQuad& q = *quad;
    float x = q.fraction;
    // The index order guarantees that the rebased chain below covers all five indices; the
    // fraction may stray by 0.01 for rounding.
    if (!(q.prevH <= q.l && q.l <= q.h && q.h <= q.o && q.o <= q.r && q.r < count && q.l >= 0 &&
          x >= -0.01f && x <= 1.01f))
        return -1;
    int32_t base = q.prevH < q.l ? q.prevH : q.l;
    int32_t n = q.r - base + 1;
    PathPoint* chain = static_cast<PathPoint*>(malloc(sizeof(PathPoint) * static_cast<size_t>(n)));
    if (!chain)
        return 0;
    // The move works on a copy with indices relative to base: with base 10, an l of 12 becomes 2.
    memcpy(chain, points + base, sizeof(PathPoint) * static_cast<size_t>(n));
    int32_t result;
    // The stitch nearer to the new position moves, with the return leg before it.
    if (q.position == 1 || (q.position == 0 && x >= 0.5f))
        result = respaceMoveChain(chain, n, q.l - base, q.h - base, q.h - base, q.o - base, q.r - base, x,
                                  out, outCount);
    else
        result = respaceMoveChain(chain, n, q.o - base, q.r - base, q.prevH - base, q.l - base, q.h - base,
                                  1 - x, out, outCount);
    free(chain);
    return result;
}

// Returns a new array that the caller owns, or null with count 0 for unusable input and -1 when
// building the result fails.
PathPoint* respaceColumn(const PathPoint* points, int32_t count, float sx, float sy, float step,
                         int32_t* outCount)
{
    if (!outCount)
        return nullptr;
    *outCount = 0;
    if (!std::isfinite(step))
        return nullptr;
    int32_t n = 0;
    RespaceQuad* quads = respaceBuildQuads(points, count, sx, sy, &n);
    if (!quads) {
        *outCount = n < 0 ? -1 : 0;
        return nullptr;
    }
    respaceTuneStep(quads, n, &step);

    PathPoint* out = nullptr;
    int32_t outN = 0;
    // The first stitch is copied unchanged, which also guarantees a last written point for later
    // legs to join.
    bool ok = respaceAppendRange(points, count, quads[0].l, quads[0].h, &out, &outN) != 0;
    double acc = 0;
    for (int32_t i = 0; ok && i < n; ++i) {
        RespaceQuad& q = quads[i];
        bool lastQuad = i == n - 1;
        double s = stitchAdvance(step, q.ratio);
        // Uses the same advance and carry as simulateStep, so the tuned step fits. In the last
        // quad, with acc 0.5 and s 0.4, the stitch at 0.9 would leave 0.1, less than half of s,
        // and is dropped.
        while (acc + s <= 1) {
            // The last quad keeps its own stitch as the column's end: no new stitch within
            // half a step before it.
            if (lastQuad && s / 2 > 1 - (acc + s))
                break;
            acc += s;
            q.fraction = static_cast<float>(acc);
            // The first quad has no return leg before its l stitch, so 1 makes the o stitch move;
            // 2 makes the l stitch move in the last quad. A single quad counts as first.
            q.position = i == 0 ? 1 : lastQuad ? 2 : 0;
            // Only 0 ends the run; a stitch refused with -1 is skipped and the walk goes on.
            if (respaceEmitAt(points, count, &q, &out, &outN) == 0) {
                ok = false;
                break;
            }
        }
        acc -= 1;
    }

    if (ok) {
        // The existing last stitch, its return leg joined to the last emitted stitch, then whatever
        // follows it in the run.
        const RespaceQuad& last = quads[n - 1];
        int32_t chainCount = last.r - last.h + 1;
        PathPoint* chain =
            static_cast<PathPoint*>(malloc(sizeof(PathPoint) * static_cast<size_t>(chainCount)));
        ok = chain != nullptr;
        if (ok) {
            memcpy(chain, points + last.h, sizeof(PathPoint) * static_cast<size_t>(chainCount));
            respaceFitChainEnd(chain, 0, last.o - last.h, last.r - last.h, out[outN - 1]);
            // Starts at 1 because the last written point replaces the chain's first. The tail test
            // avoids asking for an empty range when the stitch ends the run.
            ok = respaceAppendRange(chain, chainCount, 1, chainCount - 1, &out, &outN) &&
                 (last.r == count - 1 ||
                  respaceAppendRange(points, count, last.r + 1, count - 1, &out, &outN));
            free(chain);
        }
    }
    free(quads);
    if (!ok) {
        free(out);
        *outCount = -1;
        return nullptr;
    }
    *outCount = outN;
    return out;
}
