// Guide rungs between two outlines: the corner skeleton and its refinement passes.
#include "engine/kernels/guiderungs.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/railpair.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Turns below this (degrees) are no corner.
const double kCornerLimit = 15.0;
// A rail is straight between two points when its arc is at most this much longer than the chord.
const float kStraightRatio = 1.02f;
// How often one window may be straightened before the pass moves on: a rung settles on the nearest
// point of the other rail at once, so the limit is never reached by a rung that converges.
const int32_t kMaxStraightenings = 16;

// The part of a rail from the segment that holds the window's first rung on.
struct Rail {
    PointF* p;
    int32_t n;

    void moveTo(PointF q)
    {
        int32_t ia = 0;
        if (geomLocateOnPolyline(n, p, &ia, nullptr, q, q) >= -0.01 && ia > 0 && ia < n) {
            p += ia;
            n -= ia;
        }
    }
    PointF nearest(PointF from, PointF to, PointF q) { return geomNearestOnSection(n, p, from, to, q); }
};

bool spacingUsable(float spacing)
{
    return (double)spacing >= 0.01;
}

// stitchRailIsStraight: the rail between p and q is at most 2 % longer than the chord.
bool stitchRailIsStraight(const Rail& rail, PointF p, PointF q)
{
    const float arc = geomLocateOnPolyline(rail.n, rail.p, nullptr, nullptr, p, q);
    if (arc < -0.01)
        return false;
    return pointDist(p, q) * kStraightRatio >= arc;
}

// Three consecutive rungs (a0, b0), (a1, b1), (a2, b2).
struct Window3 {
    PointF a0, b0, a1, b1, a2, b2;
};

// stitchRungIsRedundant: the middle rung may go.
bool stitchRungIsRedundant(const Rail& ra, const Rail& rb, const Window3& w, float gap)
{
    if (!stitchRailIsStraight(ra, w.a0, w.a2) || !stitchRailIsStraight(rb, w.b0, w.b2))
        return false;
    const float a01 = pointDist(w.a0, w.a1), a12 = pointDist(w.a1, w.a2);
    const float b01 = pointDist(w.b0, w.b1), b12 = pointDist(w.b1, w.b2);
    // Twisted: the middle rung crosses over from one neighbour to the other.
    if ((a01 < gap && b12 < gap && a12 >= gap && b01 >= gap) ||
        (a12 < gap && b01 < gap && a01 >= gap && b12 >= gap))
        return true;
    // Lopsided: it leans hard towards one neighbour on one rail and the other on the other.
    if (a01 > 0.01 && b12 > 0.01 && b01 / a01 < 0.3 && a12 / b12 < 0.3)
        return true;
    if (a12 > 0.01 && b01 > 0.01 && b12 / a12 < 0.3 && a01 / b01 < 0.3)
        return true;
    // Proportional: both steps keep the same ratio of the two rails, so it adds nothing.
    float r1 = 0, r2 = 0;
    if (a01 > 0.01 && a12 > 0.01) {
        r1 = b01 / a01;
        r2 = b12 / a12;
    } else if (b01 > 0.01 && b12 > 0.01) {
        r1 = a01 / b01;
        r2 = a12 / b12;
    }
    const float larger = std::max(std::fabs(r1), std::fabs(r2));
    const float smaller = std::min(std::fabs(r1), std::fabs(r2));
    return larger > 0.01 && std::fabs(smaller / larger - 1.0f) < 0.1;
}

// The turn of a rail at the middle rung's end: 0 for straight on, 180 where it cannot be measured.
double cornerTurn(const Rail& rail, PointF p0, PointF p1, PointF p2)
{
    if (!stitchRailIsStraight(rail, p0, p1) || !stitchRailIsStraight(rail, p1, p2))
        return 180.0;
    return std::fabs(180.0 - std::fabs(geomAngleAt(p0, p1, p2)));
}

// stitchStraightenRung: 1 when the middle rung of the window moved.
int32_t stitchStraightenRung(Rail& ra, Rail& rb, Window3* w)
{
    bool degenerate = false;
    double dA, dB;
    if (pointsCoincide(w->a1, w->a0) || pointsCoincide(w->a1, w->a2)) {
        dA = 180.0;
        degenerate = true;
    } else {
        dA = cornerTurn(ra, w->a0, w->a1, w->a2);
    }
    if (pointsCoincide(w->b1, w->b0) || pointsCoincide(w->b1, w->b2)) {
        dB = 180.0;
        degenerate = true;
    } else {
        dB = cornerTurn(rb, w->b0, w->b1, w->b2);
    }
    if (degenerate || (dA < kCornerLimit && dB < kCornerLimit)) {
        if (stitchRailIsStraight(ra, w->a0, w->a2) && stitchRailIsStraight(rb, w->b0, w->b2) &&
            !pointsCoincide(w->a0, w->b0)) {
            const PointF t{w->b0.x + w->a2.x - w->b2.x, w->b0.y + w->a2.y - w->b2.y};
            if (!pointsCoincide(t, w->b0)) {
                // Rungs 0 and 2 nearly parallel: no corner between them.
                dA = dB = std::fabs(geomAngleAt(w->a0, w->b0, t)) < kCornerLimit ? 0.0 : 180.0;
            }
        }
    }
    if (std::min(dA, dB) >= kCornerLimit)
        return 0;
    const PointF oldA = w->a1, oldB = w->b1;
    if (std::max(dA, dB) >= kCornerLimit) {
        if (dA >= dB)
            w->b1 = rb.nearest(w->b0, w->b2, w->a1);
        else
            w->a1 = ra.nearest(w->a0, w->a2, w->b1);
    } else {
        w->a1 = w->a2;
        w->b1 = w->b2;
    }
    return pointsCoincide(oldA, w->a1) && pointsCoincide(oldB, w->b1) ? 0 : 1;
}

void removeRung(PointF* rungs, int32_t* count, int32_t k)
{
    memmove(rungs + 2 * k, rungs + 2 * k + 2, (size_t)(*count - 2 * k - 2) * sizeof(PointF));
    *count -= 2;
}

Window3 window3(const PointF* rungs, int32_t k)
{
    return Window3{rungs[2 * k - 2], rungs[2 * k - 1], rungs[2 * k],
                   rungs[2 * k + 1], rungs[2 * k + 2], rungs[2 * k + 3]};
}

// The thinning passes: straighten = false is the fine pass.
void thinRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count, float gap,
               bool straighten)
{
    Rail ra{a, nA}, rb{b, nB};
    int32_t k = 1;
    int32_t straightened = 0;
    while (k + 1 < *count / 2) {
        Window3 w = window3(rungs, k);
        ra.moveTo(w.a0);
        rb.moveTo(w.b0);
        const float a01 = pointDist(w.a0, w.a1), a12 = pointDist(w.a1, w.a2);
        const float b01 = pointDist(w.b0, w.b1), b12 = pointDist(w.b1, w.b2);
        bool crowded = geomSegmentDistance(w.a0, w.a1, w.b0, w.b1) < gap;
        if (straighten)
            crowded = crowded || (a01 < gap && a12 <= 0.01 && b12 <= gap) ||
                      (b01 < gap && b12 <= 0.01 && a12 <= gap);
        if (crowded || stitchRungIsRedundant(ra, rb, w, gap)) {
            removeRung(rungs, count, k);
            straightened = 0;
            continue;
        }
        if (straighten && straightened < kMaxStraightenings && stitchStraightenRung(ra, rb, &w)) {
            rungs[2 * k] = w.a1;
            rungs[2 * k + 1] = w.b1;
            ++straightened;
            continue;
        }
        straightened = 0;
        ++k;
    }
}

// stitchPullRung: moves x along rail 1 to a step from q towards p; unless keepOther, y follows it
// along rail 2 (or the rung merges into p's rung when it would come within a step of it).
void stitchPullRung(Rail& rail1, PointF p, PointF* x, PointF q, Rail& rail2, PointF r, PointF* y, PointF s,
                    float d, int32_t direction, int32_t keepOther)
{
    const float length = pointDist(*y, s);
    float step = 0.2f * length;
    step = std::max(step, d);
    step = std::min(step, 2 * d);
    step = std::min(step, length);
    step = std::min(step, pointDist(p, q));
    const PointF t = geomStepToward(q, p, step);
    if (pointsCoincide(t, p))
        *x = p;
    else
        *x = direction == 0 ? rail1.nearest(q, p, t) : rail1.nearest(p, q, t);
    if (keepOther)
        return;
    const PointF u = direction == 0 ? rail2.nearest(*y, r, *x) : rail2.nearest(r, *y, *x);
    if (pointDist(u, r) > step) {
        if (direction == 0 ? stitchRailIsStraight(rail2, u, r) : stitchRailIsStraight(rail2, r, u))
            *y = u;
    } else {
        *x = p;
        *y = r;
    }
}

// stitchPullNeighbourRungs over the window of rungs k-1 .. k+3, their ends p[] on rail 1 and q[] on
// rail 2: pulls rung k away from rung k+1 and rung k+2 away from rung k+1. 1 when something moved.
int32_t stitchPullNeighbourRungs(Rail& rail1, Rail& rail2, PointF* p, PointF* q, float gap, int32_t mode)
{
    const PointF oldP1 = p[1], oldQ1 = q[1], oldP3 = p[3], oldQ3 = q[3];
    auto a = [&](int i, int j) { return pointDist(p[i], p[j]); };
    auto b = [&](int i, int j) { return pointDist(q[i], q[j]); };
    auto rung = [&](int i) { return pointDist(p[i], q[i]); };
    bool pull = mode == 0 ? (a(1, 2) < gap && a(1, 2) < b(1, 2) && rung(2) >= rung(1))
                          : (a(1, 2) < gap / 4 && a(0, 1) > gap && b(0, 1) > gap);
    if (pull)
        stitchPullRung(rail1, p[0], &p[1], p[2], rail2, q[0], &q[1], q[2], gap, 1, mode);
    pull = mode == 0 ? (a(2, 3) < gap && a(2, 3) < b(2, 3) && rung(2) >= rung(3))
                     : (a(2, 3) < gap / 4 && a(3, 4) > gap && b(3, 4) > gap);
    if (pull)
        stitchPullRung(rail1, p[4], &p[3], p[2], rail2, q[4], &q[3], q[2], gap, 0, mode);
    return pointsCoincide(oldP1, p[1]) && pointsCoincide(oldQ1, q[1]) && pointsCoincide(oldP3, p[3]) &&
                   pointsCoincide(oldQ3, q[3])
               ? 0
               : 1;
}

// Pulls the end rung x (rung index ix) of one end of the list away from the end rung (index iq),
// with the rung ip beyond it as P. direction 0 at the start, 1 at the end of the list.
void pullEndRung(Rail& ra, Rail& rb, PointF* rungs, int32_t ip, int32_t ix, int32_t iq, float distance,
                 int32_t direction, int32_t mode)
{
    PointF* pa = rungs + 2 * ix;
    PointF* pb = rungs + 2 * ix + 1;
    const PointF a0 = rungs[2 * iq], b0 = rungs[2 * iq + 1], a2 = rungs[2 * ip], b2 = rungs[2 * ip + 1];
    const float a01 = pointDist(a0, *pa), b01 = pointDist(b0, *pb);
    // The rail straightness is read between the two outer rungs in rail order.
    const PointF fromA = direction == 0 ? a0 : a2, toA = direction == 0 ? a2 : a0;
    const PointF fromB = direction == 0 ? b0 : b2, toB = direction == 0 ? b2 : b0;
    if (b01 >= a01 && a01 <= distance) {
        const PointF keep = *pb;
        stitchPullRung(ra, a2, pa, a0, rb, b2, pb, b0, distance, direction, mode);
        if (!stitchRailIsStraight(rb, fromB, toB))
            *pb = keep;
    } else if (b01 <= distance) {
        const PointF keep = *pa;
        stitchPullRung(rb, b2, pb, b0, ra, a2, pa, a0, distance, direction, mode);
        if (!stitchRailIsStraight(ra, fromA, toA))
            *pa = keep;
    }
}

// stitchBalanceRungPair over rungs k-1 .. k+2 with ends p[] on rail 1 and q[] on rail 2: re-aims
// p[1] and p[2] at q[1] and q[2]. 1 when it moved the rungs.
int32_t stitchBalanceRungPair(Rail& rail1, PointF* p, PointF* q)
{
    if (pointDist(q[1], q[2]) < 0.01 || pointDist(p[0], p[1]) < 0.01 || pointDist(p[2], p[3]) < 0.01)
        return 0;
    const float angle = geomSegmentAngle(p[0], p[1], p[3], p[2]);
    if (angle < 0 || !(std::fabs(angle - 180.0f) < 30.0f))
        return 0;
    const PointF old[4] = {p[1], p[2], q[1], q[2]};
    p[1] = rail1.nearest(p[0], p[2], q[1]);
    if (pointsCoincide(p[1], p[0]))
        q[1] = q[0];
    p[2] = rail1.nearest(p[1], p[3], q[2]);
    if (pointsCoincide(p[2], p[3]))
        q[2] = q[3];
    return pointsCoincide(old[0], p[1]) && pointsCoincide(old[1], p[2]) && pointsCoincide(old[2], q[1]) &&
                   pointsCoincide(old[3], q[2])
               ? 0
               : 1;
}

} // namespace

void stitchThinRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count,
                     float spacing)
{
    if (!a || !b || nA < 1 || nB < 1 || !rungs || !count || *count <= 5 || !spacingUsable(spacing))
        return;
    thinRungs(nA, a, nB, b, rungs, count, std::min(10 * spacing, 4.0f), true);
}

void stitchThinRungsByGap(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count,
                          float spacing)
{
    if (!a || !b || nA < 1 || nB < 1 || !rungs || !count || *count <= 5 || !spacingUsable(spacing))
        return;
    thinRungs(nA, a, nB, b, rungs, count, std::min(20 * spacing, 4.0f), false);
}

void stitchPullCrowdedRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count,
                            float spacing, int32_t mode)
{
    if (!a || !b || nA < 1 || nB < 1 || !rungs || !count || *count < 6 || !spacingUsable(spacing))
        return;
    const float gap = std::min(4 * spacing, 4.0f);
    const float endDistance = 8 * spacing;
    const int32_t n = *count / 2;
    Rail ra{a, nA}, rb{b, nB};
    pullEndRung(ra, rb, rungs, 2, 1, 0, endDistance, 0, mode);
    for (int32_t k = 1; k + 2 < n; ++k) {
        ra.moveTo(rungs[2 * k - 2]);
        rb.moveTo(rungs[2 * k - 1]);
        PointF p[5], q[5];
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t r = std::min(k - 1 + i, n - 1);
            p[i] = rungs[2 * r];
            q[i] = rungs[2 * r + 1];
        }
        auto store = [&]() {
            for (int32_t i = 1; i <= 3; ++i) {
                rungs[2 * (k - 1 + i)] = p[i];
                rungs[2 * (k - 1 + i) + 1] = q[i];
            }
        };
        if ((pointDist(p[1], p[2]) <= gap || pointDist(p[2], p[3]) <= gap) &&
            stitchPullNeighbourRungs(ra, rb, p, q, gap, mode))
            store();
        if ((pointDist(q[1], q[2]) <= gap || pointDist(q[2], q[3]) <= gap) &&
            stitchPullNeighbourRungs(rb, ra, q, p, gap, mode))
            store();
    }
    ra.moveTo(rungs[2 * n - 6]);
    rb.moveTo(rungs[2 * n - 5]);
    pullEndRung(ra, rb, rungs, n - 3, n - 2, n - 1, endDistance, 1, mode);
}

void stitchBalanceRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, PointF* rungs, int32_t* count)
{
    if (!a || !b || nA < 1 || nB < 1 || !rungs || !count || *count <= 7)
        return;
    const int32_t n = *count / 2;
    Rail ra{a, nA}, rb{b, nB};
    for (int32_t k = 1; k + 2 < n; ++k) {
        ra.moveTo(rungs[2 * k - 2]);
        rb.moveTo(rungs[2 * k - 1]);
        PointF p[4], q[4];
        for (int32_t i = 0; i < 4; ++i) {
            p[i] = rungs[2 * (k - 1 + i)];
            q[i] = rungs[2 * (k - 1 + i) + 1];
        }
        const float dA = pointDist(p[1], p[2]), dB = pointDist(q[1], q[2]);
        if (std::max(dA, dB) < 0.01)
            continue;
        int32_t moved = 0;
        if (dA >= dB && dB / dA <= 0.5f) {
            // Rail B's ends are re-aimed at rail A's; rail A's straightness decides what stays.
            moved = stitchBalanceRungPair(rb, q, p);
            if (moved && k == 1 && !stitchRailIsStraight(ra, p[0], p[3])) {
                p[1] = rungs[2 * k];
                q[1] = rungs[2 * k + 1];
            }
            if (moved && k + 2 == n - 1 && !stitchRailIsStraight(ra, p[0], p[3])) {
                p[2] = rungs[2 * k + 2];
                q[2] = rungs[2 * k + 3];
            }
        } else if (dB > dA && dA / dB <= 0.5f) {
            moved = stitchBalanceRungPair(ra, p, q);
            if (moved && k == 1 && !stitchRailIsStraight(rb, q[0], q[3])) {
                p[1] = rungs[2 * k];
                q[1] = rungs[2 * k + 1];
            }
            if (moved && k + 2 == n - 1 && !stitchRailIsStraight(rb, q[0], q[3])) {
                p[2] = rungs[2 * k + 2];
                q[2] = rungs[2 * k + 3];
            }
        }
        if (moved) {
            rungs[2 * k] = p[1];
            rungs[2 * k + 1] = q[1];
            rungs[2 * k + 2] = p[2];
            rungs[2 * k + 3] = q[2];
        }
    }
}

PointF* stitchBuildRungs(int32_t nA, PointF* a, int32_t nB, PointF* b, float spacing, int32_t* count,
                         int32_t* partial)
{
    if (count)
        *count = 0;
    if (!count || !a || !b || nA < 1 || nB < 1 || !((double)spacing > 0.01))
        return nullptr;
    int32_t n = 0;
    PointF* rungs = nullptr;
    if (!stitchCornerRungs(nA, a, nB, b, &n, &rungs, partial) || n < 1) {
        free(rungs);
        return nullptr;
    }
    for (int i = 0; i < 4; ++i)
        stitchThinRungs(nA, a, nB, b, rungs, &n, spacing);
    for (int i = 0; i < 3; ++i) {
        stitchPullCrowdedRungs(nA, a, nB, b, rungs, &n, spacing, 0);
        stitchThinRungsByGap(nA, a, nB, b, rungs, &n, spacing);
    }
    for (int i = 0; i < 2; ++i) {
        stitchBalanceRungs(nA, a, nB, b, rungs, &n);
        stitchThinRungsByGap(nA, a, nB, b, rungs, &n, spacing);
    }
    stitchPullCrowdedRungs(nA, a, nB, b, rungs, &n, spacing, 1);
    stitchThinRungsByGap(nA, a, nB, b, rungs, &n, spacing);
    if (n < 4) {
        free(rungs);
        rungs = static_cast<PointF*>(malloc(4 * sizeof(PointF)));
        if (!rungs)
            return nullptr;
        rungs[0] = a[0];
        rungs[1] = b[0];
        rungs[2] = nA > 1 ? a[1] : a[0];
        rungs[3] = nB > 1 ? b[1] : b[0];
        *count = 4;
        return rungs;
    }
    *count = n;
    return pointsTakeExact(&rungs, n);
}

PointF* stitchGuideRungs(int32_t bothClosed, int32_t nA, const PointF* a, int32_t nB, const PointF* b,
                         float spacing, int32_t* count, int32_t* partial)
{
    if (count)
        *count = 0;
    if (!count || !a || !b || nA < 1 || nB < 1)
        return nullptr;
    int32_t na = 0, nb = 0;
    PointF* ra = nullptr;
    PointF* rb = nullptr;
    if (bothClosed) {
        PointF pa = a[0], pb = b[0];
        geomPolylinesDistance(nA, a, &pa, nB, b, &pb);
        ra = geomSectionOfClosed(a, nA, pa, &na);
        rb = geomSectionOfClosed(b, nB, pb, &nb);
    } else {
        ra = stitchDropRepeatedPoints(a, nA, &na);
        rb = stitchDropRepeatedPoints(b, nB, &nb);
    }
    PointF* ca = ra ? stitchDropRepeatedPoints(ra, na, &na) : nullptr;
    PointF* cb = rb ? stitchDropRepeatedPoints(rb, nb, &nb) : nullptr;
    free(ra);
    free(rb);
    PointF* built = nullptr;
    int32_t n = 0;
    if (ca && cb)
        built = stitchBuildRungs(na, ca, nb, cb, spacing, &n, partial);
    free(ca);
    free(cb);
    if (!built)
        return nullptr;
    PointF* filtered = pointsDropRepeatedRungs(built, n, count);
    free(built);
    return filtered;
}

PointF* stitchBetweenLists(int32_t closedA, const PointF* a, int32_t nA, int32_t closedB, const PointF* b,
                           int32_t nB, float spacing, int32_t* count, int32_t* partial)
{
    if (count)
        *count = 0;
    if (partial)
        *partial = 0;
    if (!count || !a || !b || nA < 1 || nB < 1 || !spacingUsable(spacing))
        return nullptr;
    PointF* ra = nullptr;
    PointF* rb = nullptr;
    int32_t na = 0, nb = 0, bothClosed = 0;
    if (!stitchPairLists(closedA, a, nA, closedB, b, nB, &ra, &na, &rb, &nb, &bothClosed))
        return nullptr;
    int32_t n = 0;
    PointF* rungs = stitchGuideRungs(bothClosed, na, ra, nb, rb, spacing, &n, partial);
    free(ra);
    free(rb);
    if (!rungs)
        return nullptr;
    // Two closed rails give a list that ends where it began: the repeat of the first rung goes.
    if (bothClosed && n >= 4 && pointDist(rungs[0], rungs[n - 2]) <= 0.01 &&
        pointDist(rungs[1], rungs[n - 1]) <= 0.01)
        n -= 2;
    if (n < 1) {
        free(rungs);
        return nullptr;
    }
    *count = n;
    return rungs;
}
