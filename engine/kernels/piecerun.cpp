// Travel run along a two-rail piece.
#include "engine/kernels/piecerun.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/railband.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/railpair.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Pieces whose larger side lies in this range get their centre line worked out at this scale.
const float kCentreScale = 1000.0f;
// A point this near a rail's end counts as standing at that end.
const float kNearEnd = 0.1f;
// The step unit: stitch length / 20, within these bounds.
const float kStepDivisor = 20.0f;
// Also taken when the division gives NaN, because the test on the quotient is written negated. A
// stitch length of 25 gives a unit of 1.25, while 0.1 gives 0.005 and so ends up here.
const float kStepFallback = 0.1f;
const float kStepMost = 10.0f;
// Applied inside stitchJoinDistance and stitchCentreStep, not where the unit is computed: a stitch
// length of 0.3 yields 0.015, which those two raise to 0.02 before they loop by it.
const float kStepLeast = 0.02f;

// Arc length along the polyline from its first point to p (-1 when p is not on it).
float arcTo(const PointF* points, int32_t n, PointF p)
{
    return n > 0 ? geomLocateOnPolyline(n, points, nullptr, nullptr, points[0], p) : -1.0f;
}

// The point d along the polyline from its start; *reached tells whether the distance was reached and
// *segment the index of the point at or before it.
PointF pointAtArc(const PointF* points, int32_t n, float d, bool* reached = nullptr,
                  int32_t* segment = nullptr)
{
    // An empty polyline yields the origin, index 0 and a reached flag of false.
    PointF out = n > 0 ? points[0] : PointF{0, 0};
    int32_t index = 0;
    const int32_t ok = n > 0 ? geomAdvanceAlongPolyline(&out, points[0], d, n, points, &index) : 0;
    if (reached)
        *reached = ok != 0;
    if (segment)
        *segment = index;
    return out;
}

bool segmentHits(const PointF* rail, int32_t n, PointF a, PointF b, PointF* hit)
{
    // A rail of fewer than two points has no segment to hit; *hit is then left as the caller set
    // it.
    return n >= 2 && geomSegmentHitsPolyline(n, rail, a, b, hit) != 0;
}

// A section of a polyline as a copy that can grow at both ends.
struct Section {
    std::vector<PointF> points;

    int32_t n() const { return (int32_t)points.size(); }
    PointF* data() { return points.data(); }
    float length() const { return geomPolylineLength(n(), points.data()); }
    void reverse() { std::reverse(points.begin(), points.end()); }
    void dropFront(int32_t k)
    {
        // At least one point survives, so callers can overwrite points[0] straight afterwards.
        // They pass the index of the vertex at or before a new start: the vertices before it go,
        // and it is then replaced by the exact start. Dropping 5 from a section of 3 removes 2.
        k = std::max(0, std::min(k, n() - 1));
        points.erase(points.begin(), points.begin() + k);
    }
};

// Reopens the explicit ring *ring at p, replacing it.
bool reopenAt(PointF** ring, int32_t* n, PointF p)
{
    int32_t m = 0;
    PointF* r = geomSectionOfClosed(*ring, *n, p, &m);
    if (!r)
        return false;
    // The old ring is released only once the new one exists, so after a failure the caller still
    // owns a valid ring and has to free it.
    free(*ring);
    *ring = r;
    *n = m;
    return true;
}

// The places on the two rings that face the point p: the nearer rail's nearest point and its
// answer on the other rail.
void pairedPlaces(const PointF* a, int32_t nA, const PointF* b, int32_t nB, PointF p, PointF* onA,
                  PointF* onB)
{
    *onA = geomNearestPoint(0, a, nA, p);
    *onB = geomNearestPoint(0, b, nB, p);
    // The nearer place is the trusted measurement; the other is derived from it through the corner
    // rungs, so that both lie on the same cross-section rather than at two unrelated nearest
    // points. A tie goes to rail b.
    if (pointDist(*onB, p) <= pointDist(*onA, p))
        *onA = stitchCorrespondingPoint(b, nB, onB->x, onB->y, a, nA);
    else
        *onB = stitchCorrespondingPoint(a, nA, onA->x, onA->y, b, nB);
}

// Where the point p enters the band: p inside it, else the nearer of its nearest rail points.
PointF bandEntry(const PointF* a, int32_t nA, const PointF* b, int32_t nB, PointF p)
{
    if (geomPointInRailBand(a, nA, b, nB, p.x, p.y))
        return p;
    const PointF onA = geomNearestWithRest(a, nA, nullptr, nullptr, p);
    const PointF onB = geomNearestWithRest(b, nB, nullptr, nullptr, p);
    return pointDist(onA, p) <= pointDist(onB, p) ? onA : onB;
}

// The reference point of an end: p, or the midpoint of the rails' first (last) points when p
// stands at that end.
PointF endReference(const PointF* a, int32_t nA, const PointF* b, int32_t nB, PointF p)
{
    // Both rails need at least one point. The tests run in order, so a point near both ends takes
    // the midpoint of the last points.
    PointF ref = p;
    if (pointDist(p, a[0]) <= kNearEnd || pointDist(p, b[0]) <= kNearEnd)
        ref = geomMidpoint(a[0], b[0]);
    if (pointDist(p, a[nA - 1]) <= kNearEnd || pointDist(p, b[nB - 1]) <= kNearEnd)
        ref = geomMidpoint(a[nA - 1], b[nB - 1]);
    return ref;
}

// The section of a rail between the places that face the two ends of the centre section.
void railSection(const std::vector<PointF>& rail, PointF from, PointF to, const PointF** start,
                 int32_t* count)
{
    const int32_t n = (int32_t)rail.size();
    // The counts ta and tb run from the segment holding the place to the rail's end, so the larger
    // count is the earlier place. This makes the order of from and to irrelevant.
    int32_t ta = n, tb = n;
    geomNearestWithRest(rail.data(), n, nullptr, &ta, from);
    geomNearestWithRest(rail.data(), n, nullptr, &tb, to);
    // With 10 points and counts 8 and 3, the section starts at index 2 and has 8 - 3 + 2 = 7
    // points, ending at index 8, the far end of the later segment. A count of 1 means the last
    // point itself, which has no segment after it, hence one point fewer. The result points into
    // the vector, which must outlive it and not be resized.
    const int32_t most = std::max(ta, tb), least = std::min(ta, tb);
    *start = rail.data() + (n - most);
    *count = std::min(most - least + (least == 1 ? 1 : 2), most);
}

} // namespace

int32_t stitchAppendSegmentRun(PointF** run, int32_t* runCount, float ax, float ay, float bx, float by,
                               float stitchLength)
{
    const PointF a{ax, ay}, b{bx, by};
    if (!pointsAppendUnique(run, runCount, ax, ay))
        return 0;
    const double d = pointDist(a, b);
    const double limit = (double)stitchLength + 0.01 + 0.01;
    if (d > limit) {
        // The number of inner points, not of steps: for a distance of 60 and a stitch length of 25
        // the limit is 25.02, the quotient 2.4 and n is 2, giving three steps of 20.
        const double steps = std::trunc(std::trunc(d) / limit);
        // Written negated so that NaN and infinity are refused too, before the conversion to
        // int32_t.
        if (!(steps <= kPieceMaxSteps))
            return 0;
        const int32_t n = (int32_t)steps;
        const double step = d / (n + 1);
        for (int32_t k = 1; k <= n; ++k) {
            // Each point is measured from a rather than from the previous point, so rounding does
            // not build up along the run.
            const PointF p = geomStepToward(a, b, (float)(k * step));
            if (!pointsAppendUnique(run, runCount, p.x, p.y))
                return 0;
        }
    }
    return pointsAppendUnique(run, runCount, bx, by);
}

PointF stitchCorrespondingPoint(const PointF* x, int32_t nX, float px, float py, const PointF* y, int32_t nY)
{
    const PointF p{px, py};
    // An empty Y gives back p whatever X holds; an empty X with a usable Y gives Y[0].
    if (!x || !y || nX < 1 || nY < 1)
        return y && nY > 0 ? y[0] : p;
    PointF* r = nullptr;
    int32_t count = 0;
    if (!stitchCornerRungs(nX, x, nY, y, &count, &r, nullptr) || count < 2) {
        free(r);
        return y[0];
    }
    // The given point may lie off the rail, so it is first moved onto X; the arc positions below
    // need a point on the polyline.
    const PointF q = geomNearestPoint(0, x, nX, p);
    const float dP = arcTo(x, nX, q);
    PointF a0 = x[0], a1 = x[0], b0 = y[0], b1 = y[0];
    // Rungs lie flat in pairs, r[k] on X and r[k + 1] on Y. With two rungs or more and dP above
    // zero the loop runs at least once, so k is at least 2 and r[k - 2] exists; its bound keeps
    // r[k + 1] in range. With rungs at arcs 0, 10 and 30 and dP at 15 it stops at 30, and the
    // bracket is 10 to 30.
    if (count >= 4 && dP >= 0.01) {
        int32_t k = 0;
        float d = 0;
        while (k + 2 < count - 1 && d < dP) {
            k += 2;
            d = arcTo(x, nX, r[k]);
        }
        a0 = r[k - 2];
        b0 = r[k - 1];
        a1 = r[k];
        b1 = r[k + 1];
    }
    free(r);
    // All three lengths are measured from the lower rung of the bracket, so the proportion is
    // local to that stretch and rails of different length stay matched rung by rung.
    const float dq = geomLocateOnPolyline(nX, x, nullptr, nullptr, a0, q);
    const float dX = geomLocateOnPolyline(nX, x, nullptr, nullptr, a0, a1);
    const float dY = geomLocateOnPolyline(nY, y, nullptr, nullptr, b0, b1);
    // Guards the division and also catches a failed location or NaN. A place practically on the
    // lower rung maps to that rung's own point on Y. Without a bracket both rungs are the first
    // points, so Y[0] results.
    if (!(dX >= 0.01 && dY >= 0.01 && dq >= 0.01))
        return b0;
    PointF out = b0;
    int32_t index = 0;
    // If q lies 5 into a stretch of 20 on X and the matching stretch on Y is 40 long, the answer
    // is 10 beyond b0.
    geomAdvanceAlongPolyline(&out, b0, dq * dY / dX, nY, y, &index);
    return out;
}

int32_t stitchPrepareRails(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* p,
                           const PointF* q, PointF** a2, int32_t* nA2, PointF** b2, int32_t* nB2,
                           int32_t* bothClosed)
{
    // Cleared before the arguments are checked, so a refused call leaves null pointers behind and
    // not stale ones.
    if (a2)
        *a2 = nullptr;
    if (b2)
        *b2 = nullptr;
    if (!a || !b || nA < 1 || nB < 1 || !a2 || !b2 || !nA2 || !nB2)
        return 0;
    // The count test matters because a single point would coincide with itself and pass for a
    // ring.
    const int32_t closedA = nA > 1 && pointsCoincide(a[0], a[nA - 1]) ? 1 : 0;
    const int32_t closedB = nB > 1 && pointsCoincide(b[0], b[nB - 1]) ? 1 : 0;
    int32_t both = 0;
    if (!stitchPairLists(closedA, a, nA, closedB, b, nB, a2, nA2, b2, nB2, &both))
        return 0;
    if (bothClosed)
        *bothClosed = both;
    // If the rails are not both closed, the paired copies are already the result, and p and q have
    // no influence.
    if (!both)
        return 1;
    // References to the outputs, so each reopening updates the caller's pointers and counts
    // directly and the failure branch frees the current arrays.
    PointF*& ra = *a2;
    PointF*& rb = *b2;
    int32_t& na = *nA2;
    int32_t& nb = *nB2;
    PointF pa = ra[0], pb = rb[0];
    geomPolylinesDistance(na, ra, &pa, nb, rb, &pb);
    // Both rings are re-opened from their paired copies, which run the same way.
    bool ok = reopenAt(&ra, &na, pa) && reopenAt(&rb, &nb, pb);
    if (ok && p && q) {
        PointF onA, onB;
        pairedPlaces(ra, na, rb, nb, *p, &onA, &onB);
        ok = reopenAt(&ra, &na, onA) && reopenAt(&rb, &nb, onB);
        if (ok) {
            // Q is located only after the rings start at P, since its arc positions are to be
            // distances from P.
            pairedPlaces(ra, na, rb, nb, *q, &onA, &onB);
            const float dA = arcTo(ra, na, onA), dB = arcTo(rb, nb, onB);
            ok = dA >= -0.01 && dB >= -0.01;
            // On a ring of length 100 with Q at 70, 100 < 140 holds and turning brings Q to 30.
            // Both rings must agree, and both are turned together, because the rails have to keep
            // running the same way.
            if (ok && geomPolylineLength(na, ra) < 2 * dA && geomPolylineLength(nb, rb) < 2 * dB) {
                geomReversePoints(ra, na);
                geomReversePoints(rb, nb);
            }
        }
    }
    if (!ok) {
        pointsFree(a2);
        pointsFree(b2);
        *nA2 = *nB2 = 0;
        return 0;
    }
    return 1;
}

PointF* stitchCentreLine(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t* count)
{
    if (count)
        *count = 0;
    if (!count || !a || !b || nA < 1 || nB < 1)
        return nullptr;
    float x1, y1, x2, y2, u1, v1, u2, v2;
    geomPointsExtent(a, nA, &x1, &y1, &x2, &y2);
    geomPointsExtent(b, nB, &u1, &v1, &u2, &v2);
    const float minX = std::min(x1, u1), minY = std::min(y1, v1);
    const float side = std::max(std::max(x2, u2) - minX, std::max(y2, v2) - minY);
    // The lower bound keeps the division by side away from zero; pieces of 1000 or more are used
    // at their own size.
    const bool scale = side > 0.01 && side < kCentreScale;
    // A side of 200 gives k = 5: with minX at 40, x = 90 becomes 250 and is mapped back as 250 / 5
    // + 40 = 90. Both rails share one offset and one factor, which keeps their relative position.
    const float k = scale ? kCentreScale / side : 1.0f;
    std::vector<PointF> sa(a, a + nA), sb(b, b + nB);
    if (scale) {
        for (PointF& p : sa)
            p = PointF{(p.x - minX) * k, (p.y - minY) * k};
        for (PointF& p : sb)
            p = PointF{(p.x - minX) * k, (p.y - minY) * k};
    }
    PointF* r = nullptr;
    int32_t n = 0;
    if (!stitchCornerRungs(nA, sa.data(), nB, sb.data(), &n, &r, nullptr) || n < 2) {
        free(r);
        return nullptr;
    }
    PointF* centre = nullptr;
    int32_t m = 0;
    bool ok = true;
    // Each pair is one rung, and its midpoint is one centre point. Coordinates are scaled back
    // before the append, so the coincidence tolerance applies in engine units.
    for (int32_t i = 0; ok && i + 1 < n; i += 2) {
        PointF mid = geomMidpoint(r[i], r[i + 1]);
        if (scale)
            mid = PointF{mid.x / k + minX, mid.y / k + minY};
        ok = pointsAppendUnique(&centre, &m, mid.x, mid.y) != 0;
    }
    free(r);
    if (!ok) {
        pointsFree(&centre);
        return nullptr;
    }
    *count = m;
    return pointsTakeExact(&centre, m);
}

PointF stitchCentreEntry(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* c,
                         int32_t nC, int32_t* tailCount, float px, float py)
{
    const PointF t{px, py};
    // *tailCount is not written on this path.
    if (!c || nC < 1)
        return t;
    int32_t tail = nC;
    const PointF near = geomNearestWithRest(c, nC, nullptr, &tail, t);
    if (tailCount)
        *tailCount = tail;
    // The way from t to a candidate is clear when it crosses no rail, or meets one only at its ends.
    auto clear = [&](PointF to) {
        PointF hitA{0, 0}, hitB{0, 0};
        const bool onA = segmentHits(a, nA, t, to, &hitA);
        const bool onB = segmentHits(b, nB, t, to, &hitB);
        if (!onA && !onB)
            return true;
        // The start t often lies on a rail itself, as bandEntry returns rail points, so contact
        // there must not count as a barrier.
        auto atEnd = [&](PointF h) { return pointsCoincide(h, t) || pointsCoincide(h, to); };
        return (onA && atEnd(hitA)) || (onB && atEnd(hitB));
    };
    if (clear(near))
        return near;
    // A single point has no segments to search, so it is taken even though the way to it is
    // blocked; the tail count from the nearest-point search stands.
    if (nC < 2)
        return c[0];
    // The fallback when no segment offers a clear way: the start of C with the whole line as its
    // tail. Candidates at a distance of 32767 or more are not considered.
    PointF result = c[0];
    int32_t resultTail = nC;
    float best = 32767.0f;
    for (int32_t k = 0; k + 1 < nC; ++k) {
        const PointF ck = geomClosestOnSegment(c[k], c[k + 1], t);
        const float d = pointDist(ck, t);
        // The cheap distance test comes first, so rails are tested only for a candidate that would
        // improve the result. On equal distances the earlier segment stays.
        if (d < best && clear(ck)) {
            best = d;
            result = ck;
            // A place on a shared vertex is counted with the following segment. For nC = 6 and k =
            // 2, a place inside the segment gives 4 and one at c[3] gives 3.
            resultTail = pointsCoincide(ck, c[k + 1]) ? nC - k - 1 : nC - k;
        }
    }
    if (tailCount)
        *tailCount = resultTail;
    return result;
}

float stitchJoinDistance(const PointF* sa, int32_t nSA, const PointF* sb, int32_t nSB, const PointF* s,
                         int32_t nS, float wx, float wy, float stitchLength, float approach, float stepUnit,
                         float halfLength)
{
    const PointF w{wx, wy};
    const float u = std::max(stepUnit, kStepLeast);
    float r = approach;
    if (!s || nS < 1)
        return r;
    if (approach >= halfLength) {
        r = halfLength;
    } else {
        bool reached = false;
        const PointF at = pointAtArc(s, nS, approach, &reached);
        if (reached && stitchLength > 0) {
            // The next multiple of the stitch length above the straight distance: 30 at a stitch
            // length of 25 gives 50. The join point may move along the section until the approach
            // would exceed this, which flattens the approach without costing another stitch.
            const float reach = (std::trunc(pointDist(w, at) / stitchLength) + 1) * stitchLength;
            for (;;) {
                const PointF next = pointAtArc(s, nS, r + u, &reached);
                if (!reached || pointDist(next, w) > reach)
                    break;
                r += u;
            }
        }
    }
    // The local band width, taken between the rail points nearest to the start of the section.
    const float width = pointDist(geomNearestPoint(0, sa, nSA, s[0]), geomNearestPoint(0, sb, nSB, s[0]));
    if (3 * width < r)
        r = 3 * width;
    // Comes after the width limit, so even a very narrow band starts the crossing test with a
    // positive length.
    if (r < 2 * u)
        r = 2 * u;
    bool crossed = true;
    while (crossed && r > 0) {
        const PointF t = pointAtArc(s, nS, r);
        // The test begins one unit away from w because w usually lies on a rail, where testing
        // from w itself would report a crossing every time.
        const PointF from = geomStepToward(w, t, u);
        float rA = r, rB = r;
        PointF hit{0, 0};
        crossed = false;
        if (segmentHits(sa, nSA, from, t, &hit)) {
            crossed = true;
            // A hit right at the shifted start says nothing about how far the way is open, so then
            // the length shrinks by just one unit.
            if (!pointsCoincide(hit, from))
                rA = pointDist(hit, w);
        }
        if (segmentHits(sb, nSB, from, t, &hit)) {
            crossed = true;
            if (!pointsCoincide(hit, from))
                rB = pointDist(hit, w);
        }
        // Subtracted on the clear pass as well, so the result is one unit below the length that
        // passed. Each pass shortens r by at least u, which ends the loop; the result can go down
        // to -u.
        r = std::min(r, std::min(rA, rB)) - u;
    }
    return r;
}

float stitchCentreStep(const PointF* sa, int32_t nSA, const PointF* sb, int32_t nSB, PointF* s, int32_t nS,
                       float px, float py, float length, float stepUnit, float clearance)
{
    if (!s || nS < 1)
        return 0.0f;
    const float u = std::max(stepUnit, kStepLeast);
    const PointF* rest = s;
    int32_t nRest = nS;
    const PointF start = geomNearestWithRest(s, nS, &rest, &nRest, PointF{px, py});
    // The same address as rest, but reached through s so that the pointer is not const.
    PointF* tail = s + (rest - s);
    // The point r along the tail from the start.
    auto at = [&](float r, bool* reached) {
        PointF out = start;
        int32_t index = 0;
        *reached = geomAdvanceAlongPolyline(&out, start, r, nRest, tail, &index) != 0;
        return out;
    };
    // A chord is no longer than its arc, so an arc of the full length is a valid start; on a curve
    // it can be extended until the chord itself reaches the length.
    float r = length;
    bool reached = false;
    for (;;) {
        const PointF next = at(r + u, &reached);
        if (!reached || pointDist(start, next) > length)
            break;
        r += u;
    }
    bool accepted = false;
    while (!accepted && r > u) {
        const PointF t = at(r, &reached);
        const PointF chord[2] = {start, t};
        const float dA = geomPolylinesDistance(2, chord, nullptr, nSA, sa, nullptr);
        const float dB = geomPolylinesDistance(2, chord, nullptr, nSB, sb, nullptr);
        const float d = dA < dB ? dA : dB;
        const float bulge = geomSectionFarthestFromChord(nRest, tail, nullptr, start, t, nullptr);
        // The rail must be at least as far from the chord as the centre line strays from it. With
        // a clearance of 3, a rail distance of 4 and a bulge of 5 the stitch is still shortened.
        if (d < clearance || d < bulge)
            r -= u;
        else
            accepted = true;
    }
    // With no acceptable chord the stitch goes to the next vertex and so follows the centre line's
    // own segment; this length is not tested against the clearance. With a single point left the
    // step is 0.
    if (!accepted)
        r = nRest >= 2 ? pointDist(start, tail[1]) : 0.0f;
    return r;
}

int32_t stitchRunAlongPiece(const PointF* a, int32_t nA, const PointF* b, int32_t nB, float px, float py,
                            float qx, float qy, PointF** run, int32_t* runCount, float stitchLength,
                            float clearance)
{
    if (!run || !runCount)
        return 0;
    const PointF p{px, py}, q{qx, qy};
    PointF* ra = nullptr;
    PointF* rb = nullptr;
    int32_t na = 0, nb = 0;
    if (!stitchPrepareRails(a, nA, b, nB, &p, &q, &ra, &na, &rb, &nb, nullptr))
        return 0;
    float u = stitchLength / kStepDivisor;
    if (!(u >= 0.01))
        u = kStepFallback;
    u = std::min(u, kStepMost);
    const PointF p1 = bandEntry(ra, na, rb, nb, p);
    const PointF q1 = bandEntry(ra, na, rb, nb, q);
    auto append = [&](PointF x) { return pointsAppendUnique(run, runCount, x.x, x.y) != 0; };
    auto segment = [&](PointF x, PointF y) {
        return stitchAppendSegmentRun(run, runCount, x.x, x.y, y.x, y.y, stitchLength) != 0;
    };
    int32_t nC = 0;
    PointF* c = nullptr;
    // Both points go in before the centre line is built, which is why the fallback below has just
    // Q' to add; stitchPieceRun appends Q itself.
    bool ok = append(p) && append(p1);
    if (ok)
        c = stitchCentreLine(na, ra, nb, rb, &nC);
    if (ok && !c) {
        free(ra);
        free(rb);
        return append(q1) ? 1 : 0;
    }
    if (!ok) {
        free(ra);
        free(rb);
        return 0;
    }
    // A point at a rail's end sits in a corner of the band; looking up the entry from the middle
    // of that end avoids a way that runs along the rail.
    const PointF startRef = endReference(ra, na, rb, nb, p1);
    const PointF endRef = endReference(ra, na, rb, nb, q1);
    int32_t tS = nC, tE = nC;
    PointF cS = stitchCentreEntry(ra, na, rb, nb, c, nC, &tS, startRef.x, startRef.y);
    PointF cE = stitchCentreEntry(ra, na, rb, nb, c, nC, &tE, endRef.x, endRef.y);
    // The extended rails: each rail with the centre line's ends before and after it.
    std::vector<PointF> ea, eb;
    // These copies keep the original direction even if c is reversed below. That does no harm, as
    // railSection accepts its two places in either order.
    ea.push_back(c[0]);
    ea.insert(ea.end(), ra, ra + na);
    ea.push_back(c[nC - 1]);
    eb.push_back(c[0]);
    eb.insert(eb.end(), rb, rb + nb);
    eb.push_back(c[nC - 1]);
    free(ra);
    free(rb);
    const int32_t nEA = (int32_t)ea.size(), nEB = (int32_t)eb.size();
    // A smaller tail count lies further along, so tS = 3 and tE = 7 mean that the walk would run
    // backwards. On a shared segment the distances from its first vertex decide. Counts and places
    // refer to the old order, so both are looked up again after the reversal.
    if (tS < tE || (tS == tE && pointDist(c[nC - tS], cE) < pointDist(c[nC - tS], cS))) {
        geomReversePoints(c, nC);
        cS = stitchCentreEntry(ea.data(), nEA, eb.data(), nEB, c, nC, &tS, startRef.x, startRef.y);
        cE = stitchCentreEntry(ea.data(), nEA, eb.data(), nEB, c, nC, &tE, endRef.x, endRef.y);
    }
    Section s;
    // Counted as in railSection: tS = 8 and tE = 3 give 7 points, the vertices around both places
    // included. The outer two are then replaced by the exact entry and exit.
    const int32_t nS = tE == 1 ? tS - tE + 1 : tS - tE + 2;
    if (tS < tE || nS < 2 || nC - tS < 0) {
        // Entry and exit meet on one centre segment (or cross over it): the section is the two.
        s.points = {cS, cE};
    } else {
        s.points.assign(c + (nC - tS), c + (nC - tS) + std::min(nS, tS));
        s.points.front() = cS;
        s.points.back() = cE;
    }
    free(c);
    const PointF* sa = nullptr;
    const PointF* sb = nullptr;
    int32_t nSA = 0, nSB = 0;
    railSection(ea, cS, cE, &sa, &nSA);
    railSection(eb, cS, cE, &sb, &nSB);

    // The approach from P'.
    PointF w = cS;
    // w is where the straight approach meets the band's edge: P' if it lies on a rail, else the
    // entry itself. A crossing found below overrides this, the second rail's last.
    if (geomPointOnPolyline(ea.data(), nEA, p1) || geomPointOnPolyline(eb.data(), nEB, p1))
        w = p1;
    PointF hit{0, 0};
    if (segmentHits(ea.data(), nEA, p1, cS, &hit))
        w = hit;
    if (segmentHits(eb.data(), nEB, p1, cS, &hit))
        w = hit;
    // From inside the band the walk can begin at P' directly. P' replaces the entry if the way to
    // the next vertex is free, and otherwise goes before it. Setting w and cS equal makes the join
    // step below drop out.
    if (geomPointInRailBand(ea.data(), nEA, eb.data(), nEB, p1.x, p1.y) && s.n() >= 3) {
        if (geomSegmentCrossesPolyline(nEA, ea.data(), p1, s.points[1], nullptr) ||
            geomSegmentCrossesPolyline(nEB, eb.data(), p1, s.points[1], nullptr))
            s.points.insert(s.points.begin(), p1);
        else
            s.points[0] = p1;
        w = cS = p1;
    }
    ok = segment(p1, w);
    if (ok && pointDist(w, cS) > 0.01) {
        const float j = stitchJoinDistance(sa, nSA, sb, nSB, s.data(), s.n(), w.x, w.y, stitchLength,
                                           pointDist(w, cS), u, s.length() / 2);
        int32_t z = 0;
        // The join point is cut out of the section: z vertices are dropped and the remaining first
        // one becomes w, so the walk resumes exactly where the approach ended.
        const PointF v = pointAtArc(s.data(), s.n(), j, nullptr, &z);
        ok = segment(w, v);
        w = v;
        s.dropFront(z);
    }
    s.points[0] = w;

    // The approach to Q', the mirror of the start.
    PointF e = cE;
    if (geomPointOnPolyline(ea.data(), nEA, q1) || geomPointOnPolyline(eb.data(), nEB, q1))
        e = q1;
    if (segmentHits(ea.data(), nEA, q1, cE, &hit))
        e = hit;
    if (segmentHits(eb.data(), nEB, q1, cE, &hit))
        e = hit;
    // The size is tested again because the start may have shortened the section. Nothing is
    // appended for the exit yet, as the walk has to come first in the run.
    if (geomPointInRailBand(ea.data(), nEA, eb.data(), nEB, q1.x, q1.y) && s.n() >= 3) {
        const PointF before = s.points[s.n() - 2];
        if (geomSegmentCrossesPolyline(nEA, ea.data(), q1, before, nullptr) ||
            geomSegmentCrossesPolyline(nEB, eb.data(), q1, before, nullptr))
            s.points.push_back(q1);
        else
            s.points.back() = q1;
        e = cE = q1;
    }
    if (ok && pointDist(e, cE) > 0.01) {
        // stitchJoinDistance measures from the first point, so the section is turned for the exit
        // and turned back before the walk.
        s.reverse();
        const float j = stitchJoinDistance(sa, nSA, sb, nSB, s.data(), s.n(), e.x, e.y, stitchLength,
                                           pointDist(e, cE), u, s.length() / 2);
        bool reached = false;
        int32_t z = 0;
        const PointF v = pointAtArc(s.data(), s.n(), j, &reached, &z);
        s.dropFront(z);
        if (reached)
            s.points[0] = v;
        s.reverse();
    }
    // Keeps the closing segments valid when the section is down to one point and the loop below
    // does not run.
    PointF g = s.points.back();

    // The walk along the centre section.
    bool full = true;
    while (ok && s.n() > 1 && full) {
        const float len = s.length();
        // Halving the rest avoids a tiny last stitch. At a stitch length of 25, a remainder of 60
        // gives 25, one of 40 gives 20 and one of 20 is taken whole.
        const float l = 2 * stitchLength < len ? stitchLength : stitchLength < len ? len / 2 : len;
        const float r = stitchCentreStep(sa, nSA, sb, nSB, s.data(), s.n(), s.points[0].x, s.points[0].y, l,
                                         u, clearance);
        int32_t z = 0;
        // A step past the end clears full and makes this the last round; otherwise the section
        // shrinks to start at g.
        g = pointAtArc(s.data(), s.n(), r, &full, &z);
        ok = segment(s.points[0], g);
        s.dropFront(z);
        s.points[0] = g;
    }
    ok = ok && segment(g, e) && segment(e, q1) && append(q1) && append(q);
    return ok ? 1 : 0;
}

PointF* stitchPieceRun(const PointF* a, int32_t nA, const PointF* b, int32_t nB, float px, float py, float qx,
                       float qy, float stitchLength, float clearance, int32_t* count)
{
    if (count)
        *count = 0;
    // The negated comparison refuses a NaN stitch length as well.
    if (!count || !a || !b || nA < 1 || nB < 1 || !((double)stitchLength > 0.01))
        return nullptr;
    PointF* run = nullptr;
    int32_t n = 0;
    bool ok = pointsAppendUnique(&run, &n, px, py) &&
              stitchRunAlongPiece(a, nA, b, nB, px, py, qx, qy, &run, &n, stitchLength, clearance) &&
              pointsAppendUnique(&run, &n, qx, qy);
    // A partly built run is discarded here, unlike in stitchRunAlongPiece, which leaves it in the
    // caller's array.
    if (!ok) {
        pointsFree(&run);
        return nullptr;
    }
    *count = n;
    return pointsTakeExact(&run, n);
}
