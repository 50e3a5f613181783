// Rails and guide rungs for bands.
#include "engine/kernels/bandrails.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/pointlist.h"
#include "engine/kernels/railpair.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// A list of one point does not count as closed, although its front and back are the same point.
bool isClosed(const PointList& p)
{
    return p.size() > 1 && pointsCoincide(p.front(), p.back());
}

// Arc length from the rail's first point to p; below -0.01 when p is not on the rail.
float arcTo(const PointF* rail, int32_t n, PointF p)
{
    int32_t ia = 0, ib = 0;
    // An empty rail gives -1, which lies below the -0.01 limit the callers test, so it reads the
    // same as a point off the rail.
    return n > 0 ? geomLocateOnPolyline(n, rail, &ia, &ib, rail[0], p) : -1.0f;
}
float arcTo(const PointList& rail, PointF p)
{
    return arcTo(rail.data(), (int32_t)rail.size(), p);
}

// Rungs in order of their keys (a selection of the smallest, the earlier rung first on equal keys),
// repeated rungs dropped.
PointF* sortByKeys(const PointList& kept, std::vector<float> keys, int32_t* outCount)
{
    *outCount = 0;
    if (kept.empty())
        return nullptr;
    PointList sorted;
    const size_t m = keys.size();
    std::vector<bool> used(m, false);
    // A selection rather than an unordered sort, because stitchOrderRungs sorts twice and needs
    // equal keys to keep their earlier order. Keys 5, 0, 5 give the rungs 1, 0, 2. The value m in
    // best means that no candidate has been found yet in this round.
    for (size_t round = 0; round < m; ++round) {
        size_t best = m;
        for (size_t i = 0; i < m; ++i)
            if (!used[i] && (best == m || keys[i] < keys[best]))
                best = i;
        used[best] = true;
        sorted.push_back(kept[2 * best]);
        sorted.push_back(kept[2 * best + 1]);
    }
    return pointsDropRepeatedRungs(sorted.data(), (int32_t)sorted.size(), outCount);
}

// Gives each rung a key, the arc length of its own end along the main rail, and leaves the sorting
// to sortByKeys. With endRules the key is corrected where that length is ambiguous: at the start
// of the main rail and on its last point. The block returned is released with free, as
// stitchOrderRungs does.
PointF* ordered(const PointF* mainRail, int32_t nMain, const PointF* otherRail, int32_t nOther,
                const PointF* rungs, int32_t count, int32_t side, bool endRules, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !mainRail || nMain < 1 || !rungs || count < 2)
        return nullptr;
    // Index within a rung of the end that lies on the main rail; 1 - own is then the end on the
    // other rail.
    const int32_t own = side == 1 ? 0 : 1;
    const bool closedMain = nMain > 1 && pointsCoincide(mainRail[0], mainRail[nMain - 1]);
    const float length = geomPolylineLength(nMain, mainRail);
    const int32_t nRungs = count / 2;
    PointList kept;
    std::vector<float> keys;
    for (int32_t r = 0; r < nRungs; ++r) {
        const PointF p = rungs[2 * r + own], q = rungs[2 * r + 1 - own];
        float key = arcTo(mainRail, nMain, p);
        // A rung whose end is off the main rail is dropped here, so the result may hold fewer
        // rungs than came in.
        if (key < -0.01f)
            continue;
        if (endRules && otherRail && nOther > 0 && key < 0.01f) {
            // On a closed rail the start and the end are one place, so a key near 0 may also mean
            // the full length. The other rail decides: if another rung meets it at or before this
            // rung's end there, this rung belongs to the end. With a main length of 100, this rung
            // at 95 on the other rail and another at 42, the key becomes 100.
            if (closedMain) {
                const float qArc = arcTo(otherRail, nOther, q);
                for (int32_t o = 0; o < nRungs; ++o) {
                    const PointF po = rungs[2 * o + own], qo = rungs[2 * o + 1 - own];
                    if (o == r || pointsCoincide(po, p))
                        continue;
                    const float arc = arcTo(otherRail, nOther, qo);
                    if (arc > 0.01f && arc <= qArc) {
                        key = length;
                        break;
                    }
                }
            } else {
                // Leading points equal to the first are skipped, so that the search below starts
                // at a point away from the rail's start and can find a later pass through p.
                int32_t t = 1;
                while (t < nMain && pointsCoincide(mainRail[t], mainRail[0]))
                    ++t;
                if (t < nMain) {
                    int32_t ia = 0, ib = 0;
                    const float u = geomLocateOnPolyline(nMain - t, mainRail + t, &ia, &ib, mainRail[t], p);
                    // The key is the length up to point t plus the distance found from there: with
                    // t = 1, a first segment of 10 and u = 30 it is 40. A rung whose other end is
                    // within 0.1 of the other rail's start keeps its key near 0.
                    if (u >= -0.01f && arcTo(otherRail, nOther, q) > 0.1f)
                        key = geomPolylineLength(t + 1, mainRail) + u;
                }
            }
        }
        // Depends on the order of the input, since it applies to its last rung alone. That rung
        // gets the full length even if the rail also passed the same point earlier.
        if (endRules && !closedMain && r == nRungs - 1 && pointsCoincide(p, mainRail[nMain - 1]))
            key = length;
        kept.push_back(rungs[2 * r]);
        kept.push_back(rungs[2 * r + 1]);
        keys.push_back(key);
    }
    return sortByKeys(kept, keys, outCount);
}

// Moves the entries of one parity onto the rail.
void snapPass(int32_t closed, const PointF* rail, int32_t nRail, PointF* rungs, int32_t n, int32_t parity)
{
    for (int32_t i = parity; i < n; i += 2) {
        // With an odd n the last even entry has no partner and stands in for it, so the crossing
        // test runs on a segment of no length.
        const int32_t partner = parity == 0 ? (i + 1 < n ? i + 1 : i) : i - 1;
        const PointF p = rungs[i];
        if (geomPointOnPolyline(rail, nRail, p))
            continue;
        // The rail array of a closed rail need not repeat its first point, so the segment from the
        // last point back to the first is tested separately here and below.
        if (closed && nRail > 1 && geomPointOnSegment(rail[nRail - 1], rail[0], p))
            continue;
        PointF hit;
        if (geomSegmentHitsPolyline(nRail, rail, p, rungs[partner], &hit) ||
            (closed && nRail > 1 &&
             geomSegmentIntersection(p, rungs[partner], rail[nRail - 1], rail[0], &hit)))
            rungs[i] = hit;
        else
            rungs[i] = geomNearestPoint(closed, rail, nRail, p);
    }
}

// The ring restarted at p (on it), ending with p again; empty when p is not on it.
PointList reopen(const PointList& ring, PointF p)
{
    int32_t m = 0;
    return pointListTake(geomSectionOfClosed(ring.data(), (int32_t)ring.size(), p, &m), m);
}

PointList section(const PointList& rail, PointF a, PointF b, bool wrap)
{
    int32_t m = 0;
    // The final cut of an open band uses the wrap variant; the cut of two reopened rings, which
    // starts at their first point, uses the plain one.
    PointF* s = wrap ? geomPolylineSectionWrap(rail.data(), (int32_t)rail.size(), a, b, &m)
                     : geomPolylineSection(rail.data(), (int32_t)rail.size(), a, b, &m);
    return pointListTake(s, m);
}

// The point at half the rail's length.
PointF halfway(const PointList& rail)
{
    PointF out = rail[0];
    int32_t index = 0;
    geomAdvanceAlongPolyline(&out, rail[0], geomPolylineLength((int32_t)rail.size(), rail.data()) / 2,
                             (int32_t)rail.size(), rail.data(), &index);
    return out;
}

} // namespace

int32_t stitchSnapRowsToRails(int32_t closedA, const PointF* a, int32_t nA, int32_t closedB, const PointF* b,
                              int32_t nB, PointF* rungs, int32_t n)
{
    if (!a || nA < 1 || !b || nB < 1 || !rungs || n < 2)
        return 0;
    // The order matters: the second pass aims each B end at its partner on rail A, which the first
    // pass has already moved.
    snapPass(closedA, a, nA, rungs, n, 0);
    snapPass(closedB, b, nB, rungs, n, 1);
    return 1;
}

PointF* stitchSortRungsAlongRail(const PointF* rail, int32_t nRail, const PointF* rungs, int32_t count,
                                 int32_t side, int32_t* outCount)
{
    // Without the other rail and the end rules the keys are plain arc lengths, so a rung at the
    // start of a ring sorts first.
    return ordered(rail, nRail, nullptr, 0, rungs, count, side, false, outCount);
}

PointF* stitchOrderRungsAlongRail(const PointF* mainRail, int32_t nMain, const PointF* otherRail,
                                  int32_t nOther, const PointF* rungs, int32_t count, int32_t side,
                                  int32_t* outCount)
{
    return ordered(mainRail, nMain, otherRail, nOther, rungs, count, side, true, outCount);
}

PointF* stitchOrderRungs(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* rungs,
                         int32_t count, int32_t* outCount)
{
    // Cleared before the first sort, because the early return below does not reach the second
    // sort, which would clear it.
    if (outCount)
        *outCount = 0;
    int32_t m = 0;
    PointF* alongA = stitchOrderRungsAlongRail(a, nA, b, nB, rungs, count, 1, &m);
    if (!alongA)
        return nullptr;
    // Sorting the A order again along B keeps it among rungs that share a place on B, as in a fan
    // from one point. A rung must lie on both rails to survive both passes.
    PointF* alongB = stitchOrderRungsAlongRail(b, nB, a, nA, alongA, m, 0, outCount);
    free(alongA);
    return alongB;
}

int32_t stitchStartRung(PointF start, const PointF* a, int32_t nA, PointF lastA, PointF firstA,
                        const PointF* b, int32_t nB, PointF lastB, PointF firstB, PointF* outA, PointF* outB)
{
    if (!a || !b || nA < 1 || nB < 1 || !outA || !outB)
        return 0;
    int32_t mA = 0, mB = 0;
    const PointList sa = pointListTake(geomPolylineSection(a, nA, lastA, firstA, &mA), mA);
    const PointList sb = pointListTake(geomPolylineSection(b, nB, lastB, firstB, &mB), mB);
    // Arc length from one rung end to the next along the cut section. An empty section or an end
    // that is not on it counts as a gap of 0, which leads to the early answer below.
    auto gap = [](const PointList& s, PointF from, PointF to) {
        if (s.empty())
            return 0.0f;
        int32_t ia = 0, ib = 0;
        const float len = geomLocateOnPolyline((int32_t)s.size(), s.data(), &ia, &ib, from, to);
        return len < -0.01f ? 0.0f : len;
    };
    const float gA = gap(sa, lastA, firstA), gB = gap(sb, lastB, firstB);
    // Without a measurable gap on both rails the last rung itself is the answer, and the call
    // still succeeds. Past this point both gaps are at least 0.01, so both sections have points
    // and the division by gNear is not by zero.
    if (gA < 0.01f || gB < 0.01f) {
        *outA = lastA;
        *outB = lastB;
        return 1;
    }
    const PointF pa = geomNearestPoint(0, sa.data(), (int32_t)sa.size(), start);
    const PointF pb = geomNearestPoint(0, sb.data(), (int32_t)sb.size(), start);
    // The nearer rail takes its nearest point; the other the same share of its own gap.
    const bool aNearer = pointDist(pb, start) > pointDist(pa, start);
    // When both rails are equally far from the start, rail B counts as the nearer one.
    const PointList& near = aNearer ? sa : sb;
    const PointList& far = aNearer ? sb : sa;
    const float gNear = aNearer ? gA : gB, gFar = aNearer ? gB : gA;
    const PointF pNear = aNearer ? pa : pb;
    int32_t ia = 0, ib = 0;
    const float g = geomLocateOnPolyline((int32_t)near.size(), near.data(), &ia, &ib, near[0], pNear);
    if (g < -0.01f)
        return 0;
    PointF pFar = far[0];
    int32_t index = 0;
    // The same share of the far gap: with g = 10 in a near gap of 40 and a far gap of 60, the far
    // point lies 15 along its section.
    geomAdvanceAlongPolyline(&pFar, far[0], g * gFar / gNear, (int32_t)far.size(), far.data(), &index);
    *outA = aNearer ? pNear : pFar;
    *outB = aNearer ? pFar : pNear;
    return 1;
}

// Pairs the rails on shifted copies, then takes one of two paths. An open band orders the rungs
// and cuts both rails between the first and the last; two closed rails are first opened at the
// first rung. A ring is restarted near the start point, ordered, and closed by repeating its first
// rung. The outputs are filled at the very end, so each failure before that leaves them null or 0.
PointF* stitchFillBetweenRails(float startX, float startY, int32_t closedA, const PointF* a, int32_t nA,
                               int32_t closedB, const PointF* b, int32_t nB, PointF* rungs, int32_t n,
                               int32_t closedBand, PointF** railA, int32_t* nRailA, PointF** railB,
                               int32_t* nRailB, int32_t addStartRung, int32_t* count)
{
    if (!railA || !nRailA || !railB || !nRailB || !count)
        return nullptr;
    *railA = *railB = nullptr;
    *nRailA = *nRailB = *count = 0;
    if (!a || nA < 1 || !b || nB < 1 || !rungs || n < 4)
        return nullptr;
    // A ring needs two closed rails, so the flags passed in are overruled.
    if (closedBand)
        closedA = closedB = 1;

    // Work near the origin, on copies of the rails and the rungs.
    float ox = startX, oy = startY;
    // The smallest coordinates over the start, both rails and the rungs, less 1, become the
    // origin, so every copied coordinate is about 1 or more. A float near 100000 moves in steps of
    // about 0.008, which is close to the 0.01 tolerances used here.
    for (const auto& [p, m] : {std::pair<const PointF*, int32_t>{a, nA}, {b, nB}, {rungs, n}})
        for (int32_t i = 0; i < m; ++i) {
            ox = std::min(ox, p[i].x);
            oy = std::min(oy, p[i].y);
        }
    ox -= 1;
    oy -= 1;
    auto moved = [&](const PointF* p, int32_t m) {
        PointList v(p, p + m);
        for (PointF& q : v)
            q = PointF{q.x - ox, q.y - oy};
        return v;
    };
    const PointList wa = moved(a, nA), wb = moved(b, nB);
    // An odd last point has no partner and is left out; n is at least 4, so two rungs remain.
    PointList guides = moved(rungs, n & ~1);
    const PointF start{startX - ox, startY - oy};

    PointF *pa = nullptr, *pb = nullptr;
    int32_t npa = 0, npb = 0, bothClosed = 0;
    if (!stitchPairLists(closedA, wa.data(), nA, closedB, wb.data(), nB, &pa, &npa, &pb, &npb, &bothClosed))
        return nullptr;
    PointList ra = pointListTake(pa, npa), rb = pointListTake(pb, npb);
    PointList list, outA, outB;

    if (bothClosed && !closedBand) {
        // Three rungs are needed, because two do not tell which way round the rings the band runs;
        // the middle one settles that below.
        if (guides.size() < 6)
            return nullptr;
        // Once restarted at the first rung's ends, both rings measure arc length from that rung,
        // which the comparison of the middle and last rungs needs.
        ra = reopen(ra, guides[0]);
        rb = reopen(rb, guides[1]);
        if (ra.empty() || rb.empty())
            return nullptr;
        // Does the middle guide rung lie beyond the last along the rails? Then they run against them.
        const size_t mid = 2 * (guides.size() / 4), last = guides.size() - 2;
        // With 5 rungs there are 10 points, so mid is 4 (rung 2) and last is 8 (rung 4). The rail
        // on which the middle rung comes sooner is the one used for the comparison.
        const float midA = arcTo(ra, guides[mid]), midB = arcTo(rb, guides[mid + 1]);
        const bool onA = midA <= midB;
        const float midArc = onA ? midA : midB;
        const float lastArc = onA ? arcTo(ra, guides[last]) : arcTo(rb, guides[last + 1]);
        // If the middle rung lies at 70 and the last at 30, the rails run the wrong way. Each ring
        // begins and ends at the first rung, so it still starts there after the reversal.
        if (midArc > lastArc) {
            std::reverse(ra.begin(), ra.end());
            std::reverse(rb.begin(), rb.end());
        }
        ra = section(ra, ra[0], guides[last], false);
        rb = section(rb, rb[0], guides[last + 1], false);
        if (ra.empty() || rb.empty())
            return nullptr;
        bothClosed = 0;
    }

    if (!(closedBand && bothClosed)) {
        int32_t m = 0;
        list = pointListTake(stitchOrderRungs(ra.data(), (int32_t)ra.size(), rb.data(), (int32_t)rb.size(),
                                              guides.data(), (int32_t)guides.size(), &m),
                             m);
        if (list.size() < 2)
            return nullptr;
        // Each rail is cut between the first and last rung's ends on it.
        for (int32_t side = 0; side < 2; ++side) {
            // The side serves both as the choice of rail and as the offset of that rail's end
            // within a rung.
            const PointList& rail = side == 0 ? ra : rb;
            PointList cut = section(rail, list[side], list[list.size() - 2 + side], true);
            // With just two rungs an empty cut is tried again with this rail's two ends exchanged.
            // The exchange stays in the list, so the rungs returned match the rail that was cut.
            if (cut.empty() && list.size() == 4) {
                std::swap(list[side], list[2 + side]);
                cut = section(rail, list[side], list[list.size() - 2 + side], true);
            }
            // One point means that the first and last rungs meet a closed rail at the same place;
            // the whole ring from that point is then used.
            if (cut.size() == 1 && isClosed(rail) && rail.size() > 1)
                cut = reopen(rail, cut[0]);
            if (cut.empty())
                return nullptr;
            (side == 0 ? outA : outB) = cut;
        }
    } else {
        // R1: both rings close on their first points; the ring nearer the start leads.
        if (!isClosed(ra))
            ra.push_back(ra[0]);
        if (!isClosed(rb))
            rb.push_back(rb[0]);
        const PointF na = geomNearestPoint(0, ra.data(), (int32_t)ra.size(), start);
        const PointF nb = geomNearestPoint(0, rb.data(), (int32_t)rb.size(), start);
        const bool aLeads = pointDist(nb, start) > pointDist(na, start);
        PointList& lead = aLeads ? ra : rb;
        PointList& other = aLeads ? rb : ra;
        const PointF nLead = aLeads ? na : nb;
        // The leading ring now has arc length 0 at its point nearest the start, so sorting along
        // it puts the first rung after the start in front.
        lead = reopen(lead, nLead);
        if (lead.empty())
            return nullptr;
        // R2: one guide rung given twice becomes the rung at the start.
        if (guides.size() == 4 && pointDist(guides[0], guides[2]) < 0.01f &&
            pointDist(guides[1], guides[3]) < 0.01f) {
            const PointF q = geomNearestPoint(0, other.data(), (int32_t)other.size(), nLead);
            const PointF ga = aLeads ? nLead : q, gb = aLeads ? q : nLead;
            for (int32_t k = 0; k < 4; k += 2) {
                guides[k] = ga;
                guides[k + 1] = gb;
                // The caller's array gets the new rung too, shifted back by the origin.
                rungs[k] = PointF{ga.x + ox, ga.y + oy};
                rungs[k + 1] = PointF{gb.x + ox, gb.y + oy};
            }
        }
        // R3, R4: ordered along the leading ring, both rings opened at the first rung and, with a start
        // rung, at that rung.
        int32_t m = 0;
        // The end rules are left out here: they compare arc lengths on the other ring, which has
        // not yet been restarted at a matching place.
        PointList v = pointListTake(stitchSortRungsAlongRail(lead.data(), (int32_t)lead.size(), guides.data(),
                                                             (int32_t)guides.size(), aLeads ? 1 : 0, &m),
                                    m);
        if (v.size() < 2)
            return nullptr;
        ra = reopen(ra, v[0]);
        rb = reopen(rb, v[1]);
        if (ra.empty() || rb.empty())
            return nullptr;
        if (addStartRung) {
            PointF sa, sb;
            // The gap runs from the last sorted rung round to the first. With a single rung both
            // are the same one.
            if (!stitchStartRung(start, ra.data(), (int32_t)ra.size(), v[v.size() - 2], v[0], rb.data(),
                                 (int32_t)rb.size(), v[v.size() - 1], v[1], &sa, &sb))
                return nullptr;
            // Appended at the end although it becomes the start of both rings; the ordering below
            // puts it in its place and drops it if it repeats a rung.
            v.push_back(sa);
            v.push_back(sb);
            ra = reopen(ra, sa);
            rb = reopen(rb, sb);
            if (ra.empty() || rb.empty())
                return nullptr;
        }
        // R5 to R7: ordered along both rings and closed.
        list = pointListTake(stitchOrderRungs(ra.data(), (int32_t)ra.size(), rb.data(), (int32_t)rb.size(),
                                              v.data(), (int32_t)v.size(), &m),
                             m);
        if (list.size() < 2)
            return nullptr;
        // A lone rung cannot describe a ring, so a second is made from the half-way points of both
        // rails and the first is repeated: 2 points become 6.
        if (list.size() == 2) {
            list.push_back(halfway(ra));
            list.push_back(halfway(rb));
            list.push_back(list[0]);
            list.push_back(list[1]);
        } else if (!pointsCoincide(list[list.size() - 2], list[0]) || !pointsCoincide(list.back(), list[1])) {
            list.push_back(list[0]);
            list.push_back(list[1]);
        }
        outA = ra;
        outB = rb;
    }

    // Back to the caller's coordinates.
    for (PointList* v : {&list, &outA, &outB})
        for (PointF& q : *v)
            q = PointF{q.x + ox, q.y + oy};
    int32_t cl = 0, ca = 0, cb = 0;
    PointF* l = pointListGive(list, &cl);
    PointF* ga = pointListGive(outA, &ca);
    PointF* gb = pointListGive(outB, &cb);
    // All three blocks or none: what was allocated is released before the outputs are touched, and
    // free accepts null.
    if (!l || !ga || !gb) {
        free(l);
        free(ga);
        free(gb);
        return nullptr;
    }
    *railA = ga;
    *nRailA = ca;
    *railB = gb;
    *nRailB = cb;
    *count = cl;
    return l;
}
