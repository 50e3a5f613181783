// Rungs from rails and spokes.
#include "engine/kernels/spokerungs.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/pointrecords.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/pointlist.h"
#include "engine/kernels/radialfinish.h"
#include "engine/kernels/railrelax.h"
#include "engine/kernels/rungkernels.h"
#include "engine/kernels/rungrespace.h"
#include "engine/records/block.h"
#include "engine/records/rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The step of a section's rung ends jumps at its centre rung when the blending span is this short.
const float kJumpSlope = 32767.0f;
// Steps below this cannot advance a rung end.
const float kLeastStep = 0.01f;
// Evenings after the ring is closed.
const int32_t kFinalEvenings = 3;
// Rail gaps a seam candidate needs, as a share of the spacing.
const double kSeamGapShare = 0.4;

// Flag 1 on both ends of a rung pins it: radialRespaceBetweenPins cuts the list there and keeps
// the rung.
PathPoint pathPoint(PointF p, uint8_t flag = 0)
{
    return PathPoint{p.x, p.y, 0, flag};
}

PointF plain(PathPoint p)
{
    return PointF{p.x, p.y};
}

bool isClosed(const PointF* p, int32_t n)
{
    return n > 0 && pointsCoincide(p[0], p[n - 1]);
}

// The points moved by (-ox, -oy).
PointList shifted(const PointF* p, int32_t n, double ox, double oy)
{
    PointList v(p, p + n);
    // The offset is subtracted in double and rounded once to float; near the origin a float
    // resolves finer steps than at large coordinates.
    for (PointF& q : v) {
        q.x = (float)(q.x - ox);
        q.y = (float)(q.y - oy);
    }
    return v;
}

// Re-spaces one part between pins, on rails and part moved so that their box starts at (1, 1).
PathPoint* respacePart(int32_t nA, const PointF* a, int32_t nB, const PointF* b, const PathPoint* part,
                       int32_t count, float spacing, int32_t mode, int32_t* outCount)
{
    *outCount = 0;
    PointF* points = geomPointsFrom10(part, count);
    if (!points)
        return nullptr;
    EngRect box, r;
    rectOfPointsF(&box, a, nA);
    rectOfPointsF(&r, b, nB);
    rectUnion(&box, box, r);
    rectOfPointsF(&r, points, count);
    rectUnion(&box, box, r);
    const double ox = std::min(box.left, box.right) - 1, oy = std::min(box.top, box.bottom) - 1;
    const PointList sa = shifted(a, nA, ox, oy), sb = shifted(b, nB, ox, oy);
    for (int32_t i = 0; i < count; ++i) {
        points[i].x = (float)(points[i].x - ox);
        points[i].y = (float)(points[i].y - oy);
    }
    int32_t m = 0;
    PointF* spaced = stitchRespaceRungs(nA, sa.data(), nB, sb.data(), count, points, &m, spacing, mode);
    free(points);
    if (!spaced)
        return nullptr;
    for (int32_t i = 0; i < m; ++i) {
        spaced[i].x = (float)(spaced[i].x + ox);
        spaced[i].y = (float)(spaced[i].y + oy);
    }
    PathPoint* out = geomPointsTo10(spaced, m);
    free(spaced);
    if (!out)
        return nullptr;
    // The spacing ran on bare points, so the part's flags are lost. The first two and last two
    // points get them back, which keeps the pins; the tests on m and count keep short lists from
    // being indexed out of range.
    if (m > 0 && count > 0)
        out[0].flags = part[0].flags;
    if (m > 1 && count > 1)
        out[1].flags = part[1].flags;
    if (m > 2 && count > 2)
        out[m - 2].flags = part[count - 2].flags;
    if (m > 3 && count > 3)
        out[m - 1].flags = part[count - 1].flags;
    *outCount = m;
    return out;
}

} // namespace

// n is the number of steps the longer length needs at the spacing, kept fractional. Both lengths
// are divided by it, so the rails finish together and the shorter side takes smaller steps:
// lengths 30 and 20 at spacing 4 give n = 7.5, stepA = 4 and stepB about 2.67. A length below
// -0.01, or an n of at most 0.01, leaves both steps 0.
float radialSectionSteps(float* stepA, float* stepB, float lengthA, float lengthB, float spacing)
{
    *stepA = *stepB = 0;
    if (!(lengthA >= -0.01f && lengthB >= -0.01f && spacing > 0.01f))
        return 0;
    const float n = std::max(std::fabs(lengthA), std::fabs(lengthB)) / spacing;
    if (n > 0.01f) {
        *stepA = std::fabs(lengthA) / n;
        *stepB = std::fabs(lengthB) / n;
    }
    return n;
}

// Lays rungs from (a0, b0) until one rail's travelled distance reaches its length. The last rung
// laid is then taken off the list and handed back through a0 and b0, where a following section can
// lay it again. With step 4 and length 10 the rungs fall at 0, 4 and 8; 8 is removed and becomes
// the new start. Returns 0 only when an append fails.
int32_t radialRungSection(int32_t limitA, const PointF* a, PointF* a0, float startA, float endA, float incA,
                          float lengthA, int32_t limitB, const PointF* b, PointF* b0, float startB,
                          float endB, float incB, float lengthB, float k0, int32_t* count, PathPoint** rungs)
{
    const float minA = std::min(startA, endA), maxA = std::max(startA, endA);
    const float minB = std::min(startB, endB), maxB = std::max(startB, endB);
    // Without a usable step on either rail nothing is laid, and a0, b0 and the count stay as they
    // were.
    if (!(startA >= kLeastStep) && !(startB >= kLeastStep))
        return 1;
    const int32_t before = *count;
    float travelledA = 0, travelledB = 0;
    for (int32_t i = 0;;) {
        // With a smallest step of 0.01 or less, travel must pass the length by 0.01 before the
        // section ends, so a rail of length 0 does not stop the other one at once.
        if ((travelledA >= lengthA && (travelledA >= lengthA + 0.01f || minA > 0.01f)) ||
            (travelledB >= lengthB && (travelledB >= lengthB + 0.01f || minB > 0.01f)))
            break;
        ++i;
        PointF pa = *a0, pb = *b0;
        int32_t index = 0;
        geomAdvanceAlongPolyline(&pa, *a0, travelledA, limitA, a, &index);
        // Up to rung k0 the clamp holds the step at startA; beyond it the step changes by incA a
        // rung until the clamp holds it at endA. From 4 to 2 with incA = -0.2 and k0 = 2, rung 2
        // still has 4, rung 7 has 3 and rung 12 has 2.
        const float stepA = std::max(minA, std::min(maxA, startA + ((float)i - k0) * incA));
        travelledA += stepA;
        index = 0;
        geomAdvanceAlongPolyline(&pb, *b0, travelledB, limitB, b, &index);
        const float stepB = std::max(minB, std::min(maxB, startB + ((float)i - k0) * incB));
        travelledB += stepB;
        if (!pathPointsAppendNoBacktrack(rungs, count, pathPoint(pa)) ||
            !pathPointsAppendNoBacktrack(rungs, count, pathPoint(pb)))
            return 0;
        // A section whose steps have both fallen to nothing can never reach its length.
        if (!(stepA >= kLeastStep) && !(stepB >= kLeastStep))
            break;
    }
    if (*count >= before + 2) {
        *count -= 2;
        *a0 = plain((*rungs)[*count]);
        *b0 = plain((*rungs)[*count + 1]);
    }
    return 1;
}

namespace
{

// The rung list a builder grows: checked arguments, the rails' cursors and the hand-over.
struct Builder {
    PathPoint* list = nullptr;
    int32_t count = 0;
    RailCursor ca, cb;
    bool ok;

    Builder(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t nS, const PointF* spokes,
            float spacing, int32_t* outCount, PathPoint** out)
        : ca{a, nA}, cb{b, nB}
    {
        // The outputs are cleared before the other arguments are judged, so a rejected call still
        // leaves them zeroed.
        ok = outCount && out;
        if (ok) {
            *outCount = 0;
            *out = nullptr;
        }
        ok = ok && a && b && nA > 0 && nB > 0 && spokes && nS >= 4 && (double)spacing >= 0.01;
    }
    // Early returns of a builder free the list here; finish sets the pointer to null once the list
    // is handed over.
    ~Builder() { free(list); }
    bool append(PointF p, PointF q)
    {
        return pathPointsAppendNoBacktrack(&list, &count, pathPoint(p)) &&
               pathPointsAppendNoBacktrack(&list, &count, pathPoint(q));
    }
    // The rails' last points as the final rung (pinned with pinEnds, as the first rung), and the list
    // handed over exactly sized (the growable array when the copy cannot be had).
    int32_t finish(const PointF* a, int32_t nA, const PointF* b, int32_t nB, bool pinEnds, PathPoint** out,
                   int32_t* outCount)
    {
        if (!append(a[nA - 1], b[nB - 1]))
            return 0;
        if (pinEnds)
            for (int32_t i : {0, 1, count - 2, count - 1})
                list[i].flags = 1;
        PathPoint* exact = static_cast<PathPoint*>(malloc((size_t)count * sizeof(PathPoint)));
        if (exact) {
            memcpy(exact, list, (size_t)count * sizeof(PathPoint));
            free(list);
        } else {
            exact = list;
        }
        list = nullptr;
        *out = exact;
        *outCount = count;
        return 1;
    }
};

// The slope of a step that blends from one value to another over 2m rungs; a jump, in the direction
// of the change, when m is too short.
float blendSlope(float from, float to, float m)
{
    // The jump is so steep that the clamp in radialRungSection goes from one step to the other
    // almost as soon as k0 is passed. A normal blend from 4 to 2 with m = 5 gives -0.2 per rung
    // over 10 rungs.
    if (m <= 0.01f)
        return to < from ? -kJumpSlope : kJumpSlope;
    return (to - from) / (2 * m);
}

} // namespace

// Spokes steer the step here but need not get a rung of their own. The first section covers half
// the way from spoke 0 to spoke 1 at a constant step; an inner section runs from the last rung
// laid to spoke k and on to halfway towards spoke k + 1, blending between the steps of the two
// stretches; the last one runs to the final spoke.
int32_t radialRungsEased(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t nS,
                         const PointF* spokes, int32_t* outCount, PathPoint** out, float spacing)
{
    Builder r(nA, a, nB, b, nS, spokes, spacing, outCount, out);
    if (!r.ok)
        return 0;
    const PointF* s = spokes;
    const int32_t spokeCount = nS / 2;
    RailCursor &ca = r.ca, &cb = r.cb;
    int32_t ia0 = 0, ia2 = 0, ib1 = 0, ib3 = 0;
    float la = ca.locate(s[0], s[2], &ia0, &ia2);
    float lb = cb.locate(s[1], s[3], &ib1, &ib3);
    if (la < -0.01f || lb < -0.01f)
        return 0;
    float dA = 0, dB = 0;
    if (std::fabs(radialSectionSteps(&dA, &dB, la, lb, spacing)) < 0.01f)
        la = lb = 0;
    PointF a0 = s[0], b0 = s[1];
    if (!radialRungSection(std::min(nA, ia2 + 2), a, &a0, dA, dA, 0, la / 2, std::min(nB, ib3 + 2), b, &b0,
                           dB, dB, 0, lb / 2, 0, &r.count, &r.list))
        return 0;
    for (int32_t k = 1; k + 1 < spokeCount; ++k) {
        int32_t iA0 = 0, iA1 = 0, iB0 = 0, iB1 = 0;
        float la1 = ca.locate(a0, s[2 * k], &iA0, &iA1);
        float lb1 = cb.locate(b0, s[2 * k + 1], &iB0, &iB1);
        // a0, b0 and the cursors are untouched here, so the next section runs straight to the
        // following spoke.
        if (la1 < -0.01f || lb1 < -0.01f)
            continue;
        float dA1 = 0, dB1 = 0;
        float n1 = radialSectionSteps(&dA1, &dB1, la1, lb1, spacing);
        if (std::fabs(n1) < 0.01f)
            la1 = lb1 = n1 = 0;
        int32_t jA0 = 0, jA2 = 0, jB0 = 0, jB2 = 0;
        float la2 = ca.locate(s[2 * k], s[2 * k + 2], &jA0, &jA2);
        float lb2 = cb.locate(s[2 * k + 1], s[2 * k + 3], &jB0, &jB2);
        float dA2 = 0, dB2 = 0, n2 = 0;
        // Without a usable next stretch the section ends at spoke k: n2 = 0 makes the slope a
        // jump, and the steps drop to 0 past the spoke, where radialRungSection stops.
        if (la2 < -0.01f || lb2 < -0.01f) {
            la2 = lb2 = 0;
        } else {
            n2 = radialSectionSteps(&dA2, &dB2, la2, lb2, spacing);
            if (std::fabs(n2) < 0.01f)
                la2 = lb2 = n2 = 0;
        }
        // The blend is centred on the spoke and reaches m rungs to each side, limited by the n1
        // steps before it and the n2 / 2 after it. With n1 = 6 and n2 = 8, m is 4 and k0 is 2, so
        // the step changes from rung 2 to rung 10.
        const float m = std::min(n1, n2 / 2);
        const float k0 = n1 - m;
        const float incA = blendSlope(dA1, dA2, m), incB = blendSlope(dB1, dB2, m);
        if (!radialRungSection(std::min(ca.n, jA2 + 2), ca.p, &a0, dA1, dA2, incA, la1 + la2 / 2,
                               std::min(cb.n, jB2 + 2), cb.p, &b0, dB1, dB2, incB, lb1 + lb2 / 2, k0,
                               &r.count, &r.list))
            return 0;
        // The cursors may move only now, because iA0, jA2 and the limits above count from their
        // old position.
        ca.advance(iA0);
        cb.advance(iB0);
    }
    {
        int32_t iA0 = 0, iA1 = 0, iB0 = 0, iB1 = 0;
        const int32_t last = spokeCount - 1;
        float la1 = ca.locate(a0, s[2 * last], &iA0, &iA1);
        float lb1 = cb.locate(b0, s[2 * last + 1], &iB0, &iB1);
        float dA1 = 0, dB1 = 0;
        if (la1 >= -0.01f && lb1 >= -0.01f) {
            radialSectionSteps(&dA1, &dB1, la1, lb1, spacing);
            if (!radialRungSection(ca.n, ca.p, &a0, dA1, dA1, 0, la1, cb.n, cb.p, &b0, dB1, dB1, 0, lb1, 0,
                                   &r.count, &r.list))
                return 0;
        }
    }
    return r.finish(a, nA, b, nB, false, out, outCount);
}

// Spokes become pinned rungs. A section starts exactly on a spoke and runs to the next one located
// at a constant step, so the step may change abruptly at a spoke. A spoke that cannot be located
// is skipped.
int32_t radialRungsPinned(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t nS,
                          const PointF* spokes, int32_t* outCount, PathPoint** out, float spacing)
{
    Builder r(nA, a, nB, b, nS, spokes, spacing, outCount, out);
    if (!r.ok)
        return 0;
    const PointF* s = spokes;
    const int32_t spokeCount = nS / 2;
    RailCursor &ca = r.ca, &cb = r.cb;
    PathPoint*& list = r.list;
    int32_t& count = r.count;
    PointF a0 = s[0], b0 = s[1];
    for (int32_t k = 1; k < spokeCount; ++k) {
        int32_t iA0 = 0, iA1 = 0, iB0 = 0, iB1 = 0;
        float la = ca.locate(a0, s[2 * k], &iA0, &iA1);
        float lb = cb.locate(b0, s[2 * k + 1], &iB0, &iB1);
        if (la < -0.01f || lb < -0.01f)
            continue;
        float dA = 0, dB = 0;
        if (std::fabs(radialSectionSteps(&dA, &dB, la, lb, spacing)) < 0.01f)
            la = lb = 0;
        if (!radialRungSection(std::min(ca.n, iA1 + 2), ca.p, &a0, dA, dA, 0, la, std::min(cb.n, iB1 + 2),
                               cb.p, &b0, dB, dB, 0, lb, 0, &count, &list))
            return 0;
        if (count >= 2) {
            // The larger of the two end distances decides. At spacing 4 an error of 2 moves the
            // last rung onto the spoke, while 2.1 adds the spoke as a rung of its own.
            const float e = std::max(pointDist(plain(list[count - 2]), s[2 * k]),
                                     pointDist(plain(list[count - 1]), s[2 * k + 1]));
            if (2 * e <= spacing) {
                list[count - 2] = pathPoint(s[2 * k]);
                list[count - 1] = pathPoint(s[2 * k + 1]);
            } else if (!r.append(s[2 * k], s[2 * k + 1])) {
                return 0;
            }
            list[count - 2].flags = 1;
            list[count - 1].flags = 1;
        }
        // radialRungSection left its last rung in a0 and b0; restarting on the spoke discards that
        // remainder.
        a0 = s[2 * k];
        b0 = s[2 * k + 1];
        ca.advance(iA0);
        cb.advance(iB0);
    }
    return r.finish(a, nA, b, nB, true, out, outCount);
}

// Cuts the list at rungs whose two points are both flagged 1 and respaces each part on its own.
// Neighbouring parts share the pin: for 12 points with pins at 0, 6 and 10, the parts are points 0
// to 7, 6 to 11 and 10 to 11. A list without inner pins is one part. A single point fails in
// stitchRespaceRungs and gives null.
PathPoint* radialRespaceBetweenPins(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t n,
                                    const PathPoint* rungs, int32_t* outCount, float spacing, int32_t mode)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !a || !b || nA < 1 || nB < 1 || !rungs || n < 1 || !(spacing > 0.01f))
        return nullptr;
    PathPoint* acc = nullptr;
    int32_t accCount = 0;
    bool ok = true;
    auto join = [&](int32_t start, int32_t count) {
        int32_t m = 0;
        PathPoint* part = respacePart(nA, a, nB, b, rungs + start, count, spacing, mode, &m);
        if (!part) {
            ok = false;
            return;
        }
        // The part begins with the pin that ended the list so far; dropping the older copy keeps
        // the rung from appearing twice.
        if (accCount >= 2 && m >= 2 && pointsCoincide(acc[accCount - 2], part[0]) &&
            pointsCoincide(acc[accCount - 1], part[1]))
            accCount -= 2;
        int32_t joined = 0;
        PathPoint* next = geomConcatPoints10(acc, accCount, part, m, nullptr, 0, &joined);
        free(part);
        if (!next) {
            ok = false;
            return;
        }
        free(acc);
        acc = next;
        accCount = joined;
    };
    int32_t start = 0, count = n < 2 ? 1 : 2;
    for (int32_t i = n < 2 ? 1 : 2; i < n && ok;) {
        if (i + 1 < n && rungs[i].flags == 1 && rungs[i + 1].flags == 1) {
            count += 2;
            join(start, count);
            start = i;
            count = 2;
            i += 2;
        } else {
            ++count;
            ++i;
        }
    }
    if (ok && count > 0 && start < n)
        join(start, std::min(count, n - start));
    if (!ok) {
        free(acc);
        return nullptr;
    }
    *outCount = accCount;
    return acc;
}

void radialEvenRungs10(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t n, PathPoint* rungs,
                       int32_t mode)
{
    if (!a || !b || nA < 1 || nB < 1 || !rungs || n < 1)
        return;
    const PointF p = plain(rungs[0]);
    const float dA = pointDist(p, geomNearestPoint(0, a, nA, p));
    const float dB = pointDist(p, geomNearestPoint(0, b, nB, p));
    if (std::min(dA, dB) > 0.01f)
        return;
    const bool firstOnA = dA <= dB;
    railRelaxEntries(firstOnA ? nA : nB, firstOnA ? a : b, n, rungs, 0.05, mode == 1);
    railRelaxEntries(firstOnA ? nB : nA, firstOnA ? b : a, n - 1, rungs + 1, 0.05, mode == 1);
}

PointF* radialRungsFromSpokes(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* spokes,
                              int32_t nS, float spacing, int32_t pinned, int32_t mode, int32_t* outClosed,
                              int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (outClosed)
        *outClosed = 0;
    if (!outCount || !a || !b || nA <= 0 || nB <= 0 || !spokes || nS <= 0 || !((double)spacing >= 0.01))
        return nullptr;
    int32_t closed = isClosed(a, nA) && isClosed(b, nB) ? 1 : 0;
    if (nA == 1 && nB == 1)
        closed = 0;
    // Work near the origin, on copies: the caller's arrays are never written.
    double ox = a[0].x, oy = a[0].y;
    for (const auto& [p, n] : {std::pair<const PointF*, int32_t>{a, nA}, {b, nB}, {spokes, nS}})
        for (int32_t i = 0; i < n; ++i) {
            ox = std::min(ox, (double)p[i].x);
            oy = std::min(oy, (double)p[i].y);
        }
    ox -= 1;
    oy -= 1;
    const PointList sa = shifted(a, nA, ox, oy), sb = shifted(b, nB, ox, oy),
                    ss = shifted(spokes, nS, ox, oy);
    PathPoint* rungs = nullptr;
    int32_t n = 0;
    const int32_t built =
        pinned ? radialRungsPinned(nA, sa.data(), nB, sb.data(), nS, ss.data(), &n, &rungs, spacing)
               : radialRungsEased(nA, sa.data(), nB, sb.data(), nS, ss.data(), &n, &rungs, spacing);
    if (!built)
        return nullptr;
    int32_t m = 0;
    PathPoint* spaced = radialRespaceBetweenPins(nA, sa.data(), nB, sb.data(), n, rungs, &m, spacing, mode);
    free(rungs);
    if (!spaced)
        return nullptr;
    rungs = spaced;
    n = m;
    // Closing the ring reads rungs 0, 1 and the last two: it needs two rungs.
    if (closed && n >= 4) {
        // x compares the last rung with the first, g the first with the second. If x is under half
        // of g, the last rung is overwritten by the first; otherwise a copy of the first is added.
        // For g = 4, x = 1.5 overwrites and x = 2 adds.
        const float x = std::fabs(geomSegmentDistance10(rungs[n - 2], rungs[0], rungs[n - 1], rungs[n - 1]));
        const float g = std::fabs(geomSegmentDistance10(rungs[0], rungs[2], rungs[1], rungs[1]));
        if (g / 2 > x) {
            rungs[n - 2] = rungs[0];
            rungs[n - 1] = rungs[1];
        } else {
            // Into the growable arrays' room, so that the appends may go on.
            PathPoint* grown =
                static_cast<PathPoint*>(realloc(rungs, (size_t)pointsRoom(n + 1) * sizeof(PathPoint)));
            if (!grown) {
                free(rungs);
                return nullptr;
            }
            rungs = grown;
            // Copied out first, because an append may move the block these rungs lie in.
            const PathPoint first = rungs[0], second = rungs[1];
            if (!pathPointsAppendNoBacktrack(&rungs, &n, first) ||
                !pathPointsAppendNoBacktrack(&rungs, &n, second)) {
                free(rungs);
                return nullptr;
            }
        }
    }
    // Done before the points are moved back, since sa and sb are in the shifted coordinates.
    for (int32_t e = 0; e < kFinalEvenings; ++e)
        radialEvenRungs10(nA, sa.data(), nB, sb.data(), n, rungs, mode);
    PointF* out = geomPointsFrom10(rungs, n);
    free(rungs);
    if (!out)
        return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        out[i].x = (float)(out[i].x + ox);
        out[i].y = (float)(out[i].y + oy);
    }
    if (outClosed)
        *outClosed = closed;
    *outCount = n;
    return out;
}

// Finds the rung whose neighbouring gaps differ least, where a ring is best cut. The list must not
// end with a copy of rung 0, or the gap across the wrap would be 0. The index is even, so the new
// start is a rail-A end; 0 is also the answer for an odd list or fewer than three rungs.
int32_t radialSeamIndex(const PointF* p, int32_t n, float spacing)
{
    if (!p || n < 6 || (n & 1))
        return 0;
    auto at = [&](int32_t i) { return p[((i % n) + n) % n]; };
    // Measures the gaps to the next rung on rail A and to the previous rung on both rails, and
    // returns their largest difference: 4, 3.5 and 4.2 give 0.7.
    auto spread = [&](int32_t i, float* d1, float* d2, float* d3) {
        *d1 = pointDist(at(i), at(i + 2));
        *d2 = pointDist(at(i + 1), at(i - 1));
        *d3 = pointDist(at(i), at(i - 2));
        return std::max({std::fabs(*d3 - *d2), std::fabs(*d1 - *d2), std::fabs(*d3 - *d1)});
    };
    float d1, d2, d3;
    float best = spread(0, &d1, &d2, &d3);
    int32_t seam = 0;
    const double least = kSeamGapShare * (double)spacing;
    for (int32_t i = 2; i < n; i += 2) {
        const float s = spread(i, &d1, &d2, &d3);
        // Tiny gaps would look even too, so each must reach its share of the spacing, 1.6 for
        // spacing 4. Rung 0 is the fallback and is not held to this; ties keep the earlier rung.
        if ((double)d1 >= least && (double)d2 >= least && (double)d3 >= least && s < best) {
            best = s;
            seam = i;
        }
    }
    return seam;
}

int32_t radialOrientRungs(PointF* rungs, int32_t n, float entryX, float entryY)
{
    if (!rungs || n < 2)
        return 0;
    int32_t remaining = n;
    geomNearestVertex(rungs, n, &remaining, PointF{entryX, entryY});
    // n - remaining is read as the index of the vertex nearest the entry; 1 is the second end of
    // the first rung. Swapping the pairs makes that end the start, and the returned 1 tells the
    // caller to exchange the rails as well.
    if (n - remaining != 1)
        return 0;
    for (int32_t i = 0; i + 1 < n; i += 2)
        geomSwapPoints(&rungs[i], &rungs[i + 1]);
    return 1;
}

int32_t radialPatternTarget(int32_t pairs, int32_t rows)
{
    if (rows < 1)
        return 2 * pairs;
    // Rounds the pairs to a multiple of rows, an exact half going down, then adds one rung so that
    // m gaps lie between the rungs. For rows = 8, 50 pairs give m = 48 and 98 points; 53 give 56
    // and 114.
    int32_t m = rows * (pairs / rows);
    if (pairs - m > rows / 2)
        m += rows;
    return 2 * m + 2;
}

// The order of the steps matters. A ring gets its new start before the rungs are turned towards
// the entry, the rails follow both changes because the count adjustment relaxes along them, and
// the underlay lines are taken once the rung count is settled.
PointF* radialGenerateFromSpokes(const PointF* a, int32_t nA, const PointF* b, int32_t nB,
                                 const PointF* spokes, int32_t nS, float spacing, int32_t pinned,
                                 float entryX, float entryY, float exitX, float exitY, float stitchLength,
                                 float compensation, int32_t spanMode, float spanValue, PointF* table,
                                 int32_t nT, int32_t bleeds, int32_t bleedDirection, float bleedStart,
                                 float bleedEnd, int32_t splitStitches, float splitLength,
                                 float phasesPerLength, float returnOffset, int32_t midReturns,
                                 const BlockPattern* pattern, int32_t* outCount, float f1a, float f2a,
                                 PointF** line1, int32_t* count1, float f1b, float f2b, PointF** line2,
                                 int32_t* count2, float f1c, float f2c, PointF** line3, int32_t* count3,
                                 float f1d, float f2d, PointF** line4, int32_t* count4)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !a || !b || nA <= 0 || nB <= 0 || !spokes || nS <= 0 || !((double)spacing >= 0.01))
        return nullptr;
    int32_t closed = 0, n = 0;
    PointF* rungs =
        radialRungsFromSpokes(a, nA, b, nB, spokes, nS, spacing, pinned, spanMode > 1 ? 1 : 0, &closed, &n);
    if (!rungs)
        return nullptr;
    PointF *railA = nullptr, *railB = nullptr;
    int32_t cA = 0, cB = 0;
    // Captures by reference, so it frees whatever the three pointers hold when called; the
    // successful path uses it as its clean-up too.
    auto fail = [&]() {
        free(rungs);
        free(railA);
        free(railB);
        return nullptr;
    };
    // The closing rung repeats rung 0: it takes no part in the seam search or the restart.
    if (closed && n >= 4 && pointsCoincide(rungs[0], rungs[n - 2]) && pointsCoincide(rungs[1], rungs[n - 1]))
        n -= 2;
    if (closed && n > 5 && (n & 1) == 0 && spacing > 0.01f) {
        const int32_t seam = radialSeamIndex(rungs, n, spacing);
        int32_t m = 0;
        PointF* ring = geomRingFromIndex(rungs, n, seam, &m);
        if (!ring)
            return fail();
        railA = geomSectionOfClosed(a, nA, ring[0], &cA);
        railB = geomSectionOfClosed(b, nB, ring[1], &cB);
        free(rungs);
        rungs = ring;
        n = m;
    } else {
        // Concatenating with nothing makes plain copies, so railA and railB are owned blocks in
        // both branches and fail may free them.
        railA = geomConcatPoints(a, nA, nullptr, 0, nullptr, 0, &cA);
        railB = geomConcatPoints(b, nB, nullptr, 0, nullptr, 0, &cB);
    }
    if (!railA || !railB || !rungs || n < 2)
        return fail();
    if (radialOrientRungs(rungs, n, entryX, entryY)) {
        // The even entries now lie on what was rail B, so the rails are exchanged to match.
        std::swap(railA, railB);
        std::swap(cA, cB);
    }
    if (pattern && closed) {
        const int32_t rows = blockPatternRowCount(pattern);
        if (rows < 1)
            return fail();
        const int32_t pairs = n / 2;
        const int32_t target = radialPatternTarget(pairs, rows);
        // An odd n loses its lone point here, because the target is even and radialAdjustRungCount
        // rejects an odd difference.
        n = 2 * pairs;
        if (n != target) {
            PointF* adjusted = radialAdjustRungCount(railA, cA, railB, cB, rungs, n, target);
            // A failed adjustment is not an error; the rungs simply keep their count.
            if (adjusted) {
                free(rungs);
                rungs = adjusted;
                n = target;
            }
        }
    }
    if (!radialRungLines(rungs, n, f1a, f2a, line1, count1, f1b, f2b, line2, count2, f1c, f2c, line3, count3,
                         f1d, f2d, line4, count4))
        return fail();
    PointF* result = radialFinish(closed, rungs, n, spacing, entryX, entryY, exitX, exitY, stitchLength,
                                  compensation, spanMode, spanValue, table, nT, bleeds, bleedDirection,
                                  bleedStart, bleedEnd, splitStitches, splitLength, phasesPerLength,
                                  returnOffset, midReturns, pattern, outCount);
    fail();
    return result;
}
