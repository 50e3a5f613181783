// Pairing two rails and the corner-rung walk.
#include "engine/kernels/railpair.h"

#include "engine/geometry/edgeindex.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/polylinenearest.h"
#include "engine/geometry/railband.h"
#include "engine/kernels/pointarray.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

PointF* copyPoints(const PointF* points, int32_t n)
{
    if (!points || n < 1)
        return nullptr;
    PointF* copy = static_cast<PointF*>(malloc((size_t)n * sizeof(PointF)));
    if (copy)
        memcpy(copy, points, (size_t)n * sizeof(PointF));
    return copy;
}

// The closedness a list really has: first and last the same closes it, one point or two that are
// the same leave it open, otherwise the caller's flag stands.
bool listIsClosed(int32_t flag, const PointF* points, int32_t n)
{
    if (n < 2)
        return false;
    const bool ends = pointsCoincide(points[0], points[n - 1]);
    if (n == 2)
        return !ends && flag != 0;
    return ends || flag != 0;
}

// Cuts the explicit ring *ring down to the stretch that faces the ends of the open rail.
bool cutToFacingStretch(PointF** ring, int32_t* n, const PointF* open, int32_t nOpen)
{
    const PointF p = geomNearestPoint(0, *ring, *n, open[0]);
    int32_t m = 0;
    PointF* r = geomSectionOfClosed(*ring, *n, p, &m);
    if (!r)
        return false;
    free(*ring);
    *ring = r;
    *n = m;
    PointF u = geomNearestPoint(0, r, m, open[nOpen - 1]);
    int32_t iP = 0, iU = 0;
    const float length = geomLocateOnPolyline(m, r, &iP, &iU, p, u);
    if (std::fabs(length) <= 0.01) {
        // Both ends of the open rail face one point: the whole ring is used.
        iU = m - 1;
        u = r[m - 1];
    }
    if (iU < iP)
        iU = iP;
    int32_t count = iU < m - 1 ? iU - iP + 2 : iU - iP + 1;
    if (iP + count > m)
        count = m - iP;
    memmove(r, r + iP, (size_t)count * sizeof(PointF));
    r[0] = p;
    r[count - 1] = u;
    *n = count;
    return true;
}

// Replaces *rail by a copy without consecutive repeats.
bool dropRepeatsInPlace(PointF** rail, int32_t* n)
{
    if (*n < 2)
        return true;
    int32_t m = 0;
    PointF* copy = stitchDropRepeatedPoints(*rail, *n, &m);
    if (!copy)
        return false;
    free(*rail);
    *rail = copy;
    *n = m;
    return true;
}

// One rail of the corner walk: a private copy, the index of the current start and the current
// position, which may lie inside the segment that starts there.
struct WalkRail {
    PointF* points = nullptr;
    int32_t total = 0;
    int32_t start = 0;
    PointF current{0, 0};
    bool checkCrossing = true;

    PointF* at() { return points + start; }
    int32_t left() const { return total - start; }
};

// The rung list under construction and its appends.
struct RungList {
    PointF* data = nullptr;
    int32_t count = 0;

    bool rung(PointF onLead, PointF onOther, int32_t order)
    {
        return pointsAppendRung(&data, &count, onLead.x, onLead.y, onOther.x, onOther.y, order) != 0;
    }
};

// The rungs of one straight run L of the leading rail against the section O of the other rail:
// one at L's start, one where each corner of O faces L, and one at the end of both.
bool stitchRungsAtCorners(PointF* l, int32_t nL, PointF* o, int32_t nO, int32_t order, RungList* list)
{
    PointF h = geomNearestOnSection(nL, l, l[0], l[nL - 1], o[0]);
    if (!list->rung(h, o[0], order))
        return false;
    if (pointsCoincide(h, l[0]) && nO > 1) {
        int32_t m = 0;
        stitchStraightRun(nO, o, &m);
        if (!list->rung(h, geomNearestOnSection(nO, o, o[0], o[m], h), order))
            return false;
    }
    PointF from = l[0];
    while (nO > 1) {
        int32_t m = 0;
        stitchStraightRun(nO, o, &m);
        if (m < 1)
            m = 1;
        const PointF u = o[m];
        h = geomNearestOnSection(nL, l, from, l[nL - 1], u);
        if (pointsCoincide(h, l[nL - 1]) && !list->rung(h, geomNearestOnSection(nO, o, o[0], o[m], h), order))
            return false;
        if (!list->rung(h, u, order))
            return false;
        if (pointsCoincide(h, l[0]) && nO - m > 1) {
            int32_t m2 = 0;
            stitchStraightRun(nO - m, o + m, &m2);
            if (!list->rung(h, geomNearestOnSection(nO - m, o + m, o[m], o[m + m2], h), order))
                return false;
        }
        o += m;
        nO -= m;
        from = h;
    }
    return list->rung(l[nL - 1], o[nO - 1], order);
}

// An open polyline whose segments are indexed for the questions the walk asks of one rail for
// every point of the other: segment i runs from points[i] to points[i + 1] (the index's closing
// edge is never asked about). The index is built on the first question and keeps the points by
// address, so they stay unchanged while it is used.
struct IndexedRail {
    const PointF* points = nullptr;
    int32_t count = 0;
    GeomEdgeIndex index;
    bool built = false;

    IndexedRail(const PointF* p, int32_t n) : points(p), count(n) {}
    const GeomEdgeIndex& edges()
    {
        if (!built) {
            // An index that could not be built visits every edge: the answers stay the same.
            geomEdgeIndexBuild(&index, points, count);
            built = true;
        }
        return index;
    }

    // The first segment from `from` on that geomPointOnSegment finds p on, -1 for none. A point on a
    // segment lies within 0.05 of it (0.04 off its line, 0.01 past its box), well inside the
    // distance asked of the index.
    int32_t firstSegmentHolding(PointF p, int32_t from)
    {
        if (count < 2)
            return -1;
        int32_t found = -1;
        geomEdgeIndexNear(edges(), p, 0.1, [&](int32_t i) {
            if (i < from || i + 1 >= count || !geomPointOnSegment(points[i], points[i + 1], p))
                return false;
            found = i;
            return true;
        });
        return found;
    }

    // geomSegmentHitsPolyline(count, points, a, b, out): whether the segment a-b meets the rail,
    // with the first meeting place in the rail's order in *out. Only the segments whose boxes come
    // near a-b can meet it (the intersection test refuses boxes more than 0.01 apart).
    int32_t hits(PointF a, PointF b, PointF* out)
    {
        if (count < 2)
            return 0;
        int32_t hit = 0;
        geomEdgeIndexNearSegment(edges(), a, b, [&](int32_t i) {
            if (i + 1 >= count || !geomSegmentIntersection(a, b, points[i], points[i + 1], out))
                return false;
            hit = 1;
            return true;
        });
        return hit;
    }
};

// The places nearest to p on the sections of a rail that start at a point a on it and end at its
// vertices: nearest(last) is geomNearestOnSection(count, points, a, points[last], p), the same
// place bit for bit. The walk along the sections' shared beginning is taken once, and the segment
// that holds the end is found through the rail's index, so that asking for every vertex in turn
// costs about as much as one plain question.
struct SectionsFromPoint {
    IndexedRail* rail;
    PointF p;
    PointF a{0, 0};
    // The segment of a as the plain locate finds it (the first that holds a, moved past the
    // vertices that coincide with a); -1 when a lies on no segment.
    int32_t start = -1;
    // walks[j]: the nearest walk after a and the rail's vertices start + 1 .. start + j.
    std::vector<NearestWalk<PointF>> walks;

    SectionsFromPoint(IndexedRail* r, PointF to) : rail(r), p(to) {}

    void from(PointF point)
    {
        a = point;
        walks.clear();
        start = rail->firstSegmentHolding(a, 0);
        if (start < 0)
            return;
        while (start < rail->count - 1 && pointsCoincide(a, rail->points[start + 1]))
            ++start;
    }

    PointF nearest(int32_t last)
    {
        const PointF* o = rail->points;
        const int32_t n = rail->count;
        const PointF b = o[last];
        if (pointsCoincide(a, b) || start < 0)
            return a;
        if (start == n - 1) {
            // a at the rail's last vertex: the section is b alone when b is there too, else none.
            if (!pointsCoincide(b, o[n - 1]) || std::isnan(nearestWalkStart(b, p).best))
                return a;
            return b;
        }
        int32_t end = start;
        if (!geomPointOnSegment(o[start], o[start + 1], b)) {
            const int32_t t = rail->firstSegmentHolding(b, start + 1);
            if (t < 0)
                return a;
            end = pointsCoincide(b, o[t + 1]) ? t + 1 : t;
        }
        // The section a, o[start + 1 ..], b, its last vertex in place of o[slot].
        const int32_t slot = end == n - 1 ? end : end + 1;
        const int32_t m = slot - start;
        auto closest = [](PointF s0, PointF s1, PointF q) { return geomClosestOnSegment(s0, s1, q); };
        if (walks.empty())
            walks.push_back(nearestWalkStart(a, p));
        while ((int32_t)walks.size() < m) {
            const int32_t j = (int32_t)walks.size();
            NearestWalk<PointF> next = walks.back();
            nearestWalkStep(&next, j, j == 1 ? a : o[start + j - 1], o[start + j], p, closest);
            walks.push_back(next);
        }
        NearestWalk<PointF> walk = walks[m - 1];
        nearestWalkStep(&walk, m, m == 1 ? a : o[start + m - 1], b, p, closest);
        // A distance that is not a number leaves the section's start, as the plain question does.
        return std::isnan(walk.best) ? a : walk.point;
    }
};

// The rungs of one run of the leading rail. lead is the whole leading rail (its start swapped to the
// current position), l its part from the current position; the run ends at l[iL1], the following
// run at l[iL2]. o is the other rail from its current position, cut to nO points for this lap.
// Finds V, the point of o that faces the run's end, lays the rungs up to it and returns V with its
// segment index in o; false when V cannot be located or memory fails.
bool stitchStretchRungs(const PointF* lead, int32_t leadOffset, PointF* l, int32_t nL, int32_t iL1,
                        int32_t iL2, PointF* o, int32_t nO, int32_t order, int32_t side, RungList* list,
                        PointF* outV, int32_t* outSegment)
{
    const PointF s = l[0], e = l[iL1], e2 = l[iL2];
    const PointF m = geomMidpoint(s, e2);
    // Which side of the line through e and m a point lies on.
    auto f = [&](PointF p) { return (m.y - e.y) * p.x + (e.x - m.x) * p.y + (e.y * m.x - m.y * e.x); };

    // The leading rail after e (points equal to e skipped) and before e (likewise at its end).
    int32_t j = iL1;
    while (j < nL && pointsCoincide(l[j], e))
        ++j;
    const PointF* after = l + j;
    const int32_t nAfter = nL - j;
    const int32_t indexE = leadOffset + iL1;
    int32_t jb = indexE;
    while (jb >= 0 && pointsCoincide(lead[jb], e))
        --jb;
    const int32_t nBefore = jb + 1;

    // Every candidate V is tested against both parts of the leading rail and found on the other
    // rail: the three are indexed once for the whole search.
    IndexedRail afterRail(after, nAfter), beforeRail(lead, nBefore), otherRail(o, nO);
    SectionsFromPoint sections(&otherRail, e);
    PointF o0 = o[0];
    sections.from(o0);
    PointF v = o0;
    int32_t k = nO;
    int32_t reject = 0;
    do {
        int32_t last = k - 1;
        while (last > 0 && pointsCoincide(o[last], o0))
            --last;
        v = sections.nearest(last);
        reject = nAfter >= 2 && afterRail.hits(e, v, nullptr) ? 1 : 0;
        if (iL1 != iL2) {
            const int32_t turn = f(s) * f(v) < 0 ? geomTriangleTurnF(e, e2, v) : geomTriangleTurnF(s, e, v);
            if (turn != side)
                reject = 1;
        }
        --k;
        PointF x{0, 0};
        if (geomSegmentIntersection(e, v, s, o0, &x)) {
            if (indexE > 0) {
                PointF hit{0, 0};
                reject = nBefore >= 2 && beforeRail.hits(e, v, &hit) ? 1 : 0;
                if (reject) {
                    x = hit;
                    // The segment of o0 on the other rail (0 when it lies on none).
                    const int32_t seg = sections.start < 0 ? 0 : sections.start;
                    if (seg + 1 < nO) {
                        o0 = o[seg + 1];
                        sections.from(o0);
                    }
                    if (seg + 1 >= nO - 2)
                        reject = 0;
                }
            }
            if (!pointsCoincide(x, s) && !pointsCoincide(x, e) && !pointsCoincide(x, o0) &&
                !pointsCoincide(x, v))
                reject = 1;
        }
    } while (reject && k > 0);

    int32_t i0 = 0, iV = 0;
    if (geomLocateOnPolyline(nO, o, &i0, &iV, o[0], v) < -0.01)
        return false;
    int32_t nSection = iV + 1 < nO ? iV + 2 : iV + 1;
    PointF* section = copyPoints(o, nSection);
    PointF* run = copyPoints(l, iL1 + 1);
    bool ok = section && run;
    if (ok) {
        section[nSection - 1] = v;
        ok = stitchRungsAtCorners(run, iL1 + 1, section, nSection, order, list);
    }
    free(section);
    free(run);
    *outV = v;
    *outSegment = iV;
    return ok;
}

} // namespace

PointF* stitchDropRepeatedPoints(const PointF* points, int32_t n, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || n < 1)
        return nullptr;
    PointF* copy = static_cast<PointF*>(malloc((size_t)n * sizeof(PointF)));
    if (!copy)
        return nullptr;
    int32_t m = 0;
    copy[m++] = points[0];
    for (int32_t i = 1; i < n; ++i) {
        if (!pointsCoincide(points[i], copy[m - 1]))
            copy[m++] = points[i];
    }
    if (outCount)
        *outCount = m;
    return copy;
}

int32_t stitchPairLists(int32_t closedA, const PointF* a, int32_t nA, int32_t closedB, const PointF* b,
                        int32_t nB, PointF** outA, int32_t* outNA, PointF** outB, int32_t* outNB,
                        int32_t* bothClosed)
{
    if (outA)
        *outA = nullptr;
    if (outB)
        *outB = nullptr;
    if (outNA)
        *outNA = 0;
    if (outNB)
        *outNB = 0;
    if (bothClosed)
        *bothClosed = 0;
    if (!a || !b || nA < 1 || nB < 1 || !outA || !outB || !outNA || !outNB)
        return 0;
    const bool cA = listIsClosed(closedA, a, nA);
    const bool cB = listIsClosed(closedB, b, nB);
    int32_t na = nA, nb = nB;
    PointF* ra = cA ? geomSectionOfClosed(a, nA, a[0], &na) : copyPoints(a, nA);
    PointF* rb = cB ? geomSectionOfClosed(b, nB, b[0], &nb) : copyPoints(b, nB);
    bool ok = ra && rb;
    if (ok) {
        if (cA || cB) {
            if (geomPolygonTurn(ra, na) != geomPolygonTurn(rb, nb)) {
                if (cB)
                    geomReversePoints(rb, nb);
                else
                    geomReversePoints(ra, na);
            }
        } else if (!geomRailsSameDirection(ra, na, rb, nb)) {
            geomReversePoints(rb, nb);
        }
        if (!cA && cB)
            ok = cutToFacingStretch(&rb, &nb, ra, na);
        else if (cA && !cB)
            ok = cutToFacingStretch(&ra, &na, rb, nb);
    }
    ok = ok && dropRepeatsInPlace(&ra, &na) && dropRepeatsInPlace(&rb, &nb);
    if (!ok) {
        free(ra);
        free(rb);
        return 0;
    }
    *outA = ra;
    *outNA = na;
    *outB = rb;
    *outNB = nb;
    if (bothClosed)
        *bothClosed = cA && cB ? 1 : 0;
    return 1;
}

float stitchStraightRun(int32_t n, const PointF* pts, int32_t* end)
{
    int32_t last = 0;
    if (end)
        *end = 0;
    if (!pts || n <= 1)
        return 0.0f;
    const PointF s = pts[0];
    int32_t i = 1;
    while (i < n - 1 && pointsCoincide(pts[i], s))
        ++i;
    const PointF e = pts[i];
    float len = pointDist(s, e);
    last = i;
    if (end)
        *end = last;
    if (pointsCoincide(e, s))
        return len;
    int32_t bp = i;
    for (;;) {
        const double tolerance = (len >= 40.0f || len <= 0.01) ? 15.0 : std::fmin(600.0 / len, 30.0);
        int32_t u = bp + 1;
        while (u < n && pointsCoincide(pts[u], pts[bp]))
            ++u;
        if (u >= n)
            return len;
        float angle = geomSegmentAngle(s, e, pts[u], pts[bp]);
        if (angle < 0)
            angle = 0;
        const double turn = std::fabs(180.0 - std::fabs(angle));
        if (turn >= tolerance || u == n - 1)
            return len;
        len += pointDist(pts[bp], pts[u]);
        bp = u;
        if (end)
            *end = u;
    }
}

int32_t stitchCornerRungs(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t* count,
                          PointF** rungs, int32_t* partial)
{
    if (count)
        *count = 0;
    if (rungs)
        *rungs = nullptr;
    if (partial)
        *partial = 0;
    if (!a || !b || nA < 1 || nB < 1 || !count || !rungs)
        return 0;
    RungList list;
    if (!pointsAppendPair(&list.data, &list.count, a[0], b[0]))
        return 0;
    bool stoppedEarly = false;
    if (nA > 1 && nB > 1) {
        WalkRail ra, rb;
        ra.points = copyPoints(a, nA);
        rb.points = copyPoints(b, nB);
        ra.total = nA;
        rb.total = nB;
        ra.current = a[0];
        rb.current = b[0];
        bool ok = ra.points && rb.points;
        bool firstLap = true;
        int32_t side = 0;
        float runA = 100.0f, runB = 100.0f;
        while (ok && (ra.left() > 1 || rb.left() > 1) && std::fmax(runA, runB) > 0.01) {
            PointF* pa = ra.at();
            PointF* pb = rb.at();
            const int32_t na = ra.left(), nb = rb.left();
            geomSwapPoints(&pa[0], &ra.current);
            geomSwapPoints(&pb[0], &rb.current);
            int32_t iA1 = 0, iA2 = 0, iB1 = 0, iB2 = 0, e = 0;
            runA = stitchStraightRun(na, pa, &iA1);
            const float runA2 = na - iA1 >= 2 ? stitchStraightRun(na - iA1, pa + iA1, &e) : 0.0f;
            iA2 = iA1 + (na - iA1 >= 2 ? e : 0);
            runB = stitchStraightRun(nb, pb, &iB1);
            const float runB2 = nb - iB1 >= 2 ? stitchStraightRun(nb - iB1, pb + iB1, &e) : 0.0f;
            iB2 = iB1 + (nb - iB1 >= 2 ? e : 0);
            const bool aLeads =
                runA >= runB ? !(runB2 > runA2 && runB2 > runA) : (runA2 > runB2 && runA2 > runB);
            WalkRail& lead = aLeads ? ra : rb;
            WalkRail& other = aLeads ? rb : ra;
            PointF* l = aLeads ? pa : pb;
            PointF* o = aLeads ? pb : pa;
            const int32_t nL = aLeads ? na : nb, nO = aLeads ? nb : na;
            const int32_t iL1 = aLeads ? iA1 : iB1, iL2 = aLeads ? iA2 : iB2;
            const int32_t iO1 = aLeads ? iB1 : iA1;
            if (firstLap) {
                // Which side of the leading run the other rail lies on, seen from rail A.
                int32_t s = geomTriangleTurnF(l[0], l[iL1], o[0]);
                const PointF foot = geomProjectOnLine(o[0], l[0], l[iL1]);
                if (geomPointOnSegment(foot, l[0], l[iL1])) {
                    if (iL1 < iL2)
                        s = geomTriangleTurnF(l[iL1], l[iL2], o[iO1]);
                } else if (geomPointOnSegment(foot, l[iL1], l[0])) {
                    s = geomTriangleTurnF(l[0], l[iL1], o[iO1]);
                }
                side = aLeads ? s : 1 - s;
                firstLap = false;
            }
            if (!(runA > 0.01 || runB > 0.01)) {
                geomSwapPoints(&pa[0], &ra.current);
                geomSwapPoints(&pb[0], &rb.current);
                break;
            }
            int32_t nOLap = nO;
            if (other.checkCrossing) {
                const int32_t k = geomPolylineSelfCrossing(nO, o, nullptr);
                if (k > 0)
                    nOLap = k + 1 < nO ? k + 1 : nO;
                else
                    other.checkCrossing = false;
            }
            PointF v{0, 0};
            int32_t segment = 0;
            const bool laid =
                stitchStretchRungs(lead.points, lead.start, l, nL, iL1, iL2, o, nOLap, aLeads ? 1 : 0,
                                   aLeads ? side : 1 - side, &list, &v, &segment);
            geomSwapPoints(&pa[0], &ra.current);
            geomSwapPoints(&pb[0], &rb.current);
            if (!laid) {
                if (list.count < 2) {
                    ok = false;
                    break;
                }
                list.count = 2;
                stoppedEarly = true;
                break;
            }
            lead.start += iL1;
            lead.current = lead.points[lead.start];
            other.start += segment;
            other.current = v;
        }
        free(ra.points);
        free(rb.points);
        if (!ok) {
            pointsFree(&list.data);
            return 0;
        }
    }
    if (nA > 1 && nB > 1 && !pointsAppendPair(&list.data, &list.count, a[nA - 1], b[nB - 1])) {
        pointsFree(&list.data);
        return 0;
    }
    if (list.count < 1) {
        pointsFree(&list.data);
        return 0;
    }
    *count = list.count;
    *rungs = pointsTakeExact(&list.data, list.count);
    if (partial)
        *partial = stoppedEarly ? 1 : 0;
    return 1;
}
