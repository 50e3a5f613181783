/*
 * Rates how well an outline can be split between two of its vertices and searches for the cheapest
 * such pair. A split divides the ring into two chains; the marked vertices of each chain are
 * projected onto the other, and the squared distances add up to the cost, so lower means the sides
 * lie closer together. chainProjectPoint picks the nearest projection that passes the angle, side
 * and continuity tests, outlineSplitCost sums and penalises, and the search functions pass their
 * best cost back in as a bound to stop hopeless pairs early. Negative results stand for "none"
 * throughout. Callers supply the ring's marks and a scratch buffer, which is overwritten by each
 * cost call.
 */
#include "engine/prepare/splitcost.h"

#include "engine/geometry/crossings10.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"

#include <cmath>

namespace
{

// The neighbourhood of a vertex within which a projection counts as the vertex itself.
constexpr float kExactSquared = 0.0001f;
// How far from a point the probes toward another point are taken.
constexpr float kProbe = 0.04f;

// The points lie either in the ring itself or in the scratch buffer, so a chain is usable only
// until the scratch is filled again.
struct Chain {
    const PathPoint* points;
    int count;
    int start; // ring index of the chain's first point
};

// Twin cut vertices cannot become an end of a split, though isExamined still lets them add to its
// cost.
bool isCandidate(const PathPoint& p)
{
    return (p.flags & MARK_CUT_FROM) && !(p.flags & MARK_TWIN_CUT);
}

bool isExamined(const PathPoint& p)
{
    return (p.flags & (MARK_CUT_FROM | MARK_CORNER)) != 0;
}

int wrapIndex(int i, int n)
{
    // The remainder keeps the sign of i, so -1 % 5 is -1 and becomes 4.
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// The chain from ring index a forward to b, both included; a chain that wraps is copied to scratch.
Chain chainBetween(const PathPoint* ring, int n, int a, int b, PathPoint* scratch)
{
    // In a ring of 10, a = 2 and b = 5 point straight at 4 ring points, while a = 7 and b = 2 copy
    // the points 7, 8, 9, 0, 1, 2.
    if (a <= b)
        return Chain{ring + a, b - a + 1, a};
    int m = 0;
    for (int k = a; k < n; ++k)
        scratch[m++] = ring[k];
    for (int k = 0; k <= b; ++k)
        scratch[m++] = ring[k];
    return Chain{scratch, m, a};
}

// Folds an angle of 0..180 once more into 0..90.
float foldToRight(float a)
{
    return a > 90.0f ? 180.0f - a : a;
}

float foldToHalf(float a)
{
    // Brings a difference of directions into 0..180: 270 becomes 90 and -200 becomes 160.
    a = std::fabs(a);
    return a > 180.0f ? 360.0f - a : a;
}

PathPoint stepToward(PathPoint from, PathPoint to, float d)
{
    PathPoint out;
    geomStepToward10(&out, from, to, d);
    return out;
}

// True when the point lies on exactly one edge of the ring.
bool onOneEdge(const PathPoint* ring, int n, PathPoint p)
{
    return geomSegmentsThroughPoint10(1, ring, n, p) == 1;
}

bool better(float cost, float best)
{
    // A negative best means that nothing has been found yet, so the first valid cost wins.
    return best < 0.0f || cost < best;
}

} // namespace

int ptsFindCoincident(const PathPoint* ring, int n, PathPoint point, PathPoint* prev, int* index,
                      PathPoint* next)
{
    if (!ring || n < 1)
        return 0;
    // The first match in ring order wins when several vertices share the place. Outputs are left
    // untouched when there is no match.
    for (int i = 0; i < n; ++i) {
        if (!pointsCoincide(ring[i], point))
            continue;
        if (prev)
            *prev = ring[wrapIndex(i - 1, n)];
        if (index)
            *index = i;
        if (next)
            *next = ring[(i + 1) % n];
        return 1;
    }
    return 0;
}

// Accepts a projection line that stands steeply enough to at least one of the edges at v. Each
// angle is folded to 0..90, so 170 counts as 10, and the larger one must reach the limit. Without
// neighbours both stay 0 and the test fails.
int projectionAngleOk(const PathPoint* prev, PathPoint v, const PathPoint* next, PathPoint q)
{
    float rawPrev = 0.0f, rawNext = 0.0f;
    float alpha = 0.0f, beta = 0.0f;
    if (prev) {
        rawPrev = std::fabs(geomAngleAt10(*prev, v, q));
        alpha = foldToRight(foldToHalf(rawPrev));
    }
    if (next) {
        rawNext = std::fabs(geomAngleAt10(*next, v, q));
        beta = foldToRight(foldToHalf(rawNext));
    }
    float limit = 40.0f;
    // A sharp vertex cannot offer 40 degrees to either edge, so the limit shrinks with its
    // opening: 30 on both sides gives 60 * 40 / 180 = 13.3, which 30 passes, while the plain limit
    // of 40 would refuse it.
    if (prev && next && rawPrev + rawNext < 120.0f)
        limit = (rawPrev + rawNext) * 40.0f / 180.0f;
    return (alpha > beta ? alpha : beta) >= limit ? 1 : 0;
}

// Tests whether q, seen from v, lies within the turn between the two edges at v. Both angles are
// measured against prev, so q is inside when its angle is no larger than that of next.
int projectionSideOk(PathPoint q, PathPoint prev, PathPoint v, PathPoint next)
{
    if (pointsCoincide(q, v))
        return 1;
    float a = geomAngleAt10(q, v, prev);
    float c = geomAngleAt10(next, v, prev);
    // Negative angles are brought to 0..360, so -30 counts as 330. Values down to -0.01 are left
    // alone, since rounding noise around 0 would otherwise turn into almost a full circle.
    if (a < -0.01f)
        a += 360.0f;
    if (c < -0.01f)
        c += 360.0f;
    return std::fabs(a) <= std::fabs(c) ? 1 : 0;
}

// The counterpart of projectionSideOk at v: checks that the line arrives at y from the proper side
// of the chain, with y taken as the vertex and v as the point tested. r is the index of the
// segment's second point.
int projectionContinuityOk(int count, const PathPoint* chain, int r, PathPoint y, PathPoint v,
                           const PathPoint* ring, int n, int start)
{
    if (!chain || !ring || n < 1 || r < 1 || r >= count)
        return 0;
    if (pointsCoincide(y, chain[r - 1])) {
        // At the first chain point the neighbour lies outside the chain and comes from the ring,
        // as does the one after the last point: a chain of 4 starting at 7 in a ring of 10 ends at
        // 0, and (4 + 7) % 10 = 1 follows it.
        const PathPoint before = r >= 2 ? chain[r - 2] : ring[wrapIndex(start - 1, n)];
        return projectionSideOk(v, before, chain[r - 1], chain[r]);
    }
    if (pointsCoincide(y, chain[r])) {
        const PathPoint after = r < count - 1 ? chain[r + 1] : ring[wrapIndex(count + start, n)];
        return projectionSideOk(v, chain[r - 1], chain[r], after);
    }
    if (geomPointOnSegment10(chain[r - 1], chain[r], y))
        return projectionSideOk(v, chain[r - 1], y, chain[r]);
    // When y matches neither an end nor the segment, a point 0.04 from y toward v must lie inside
    // the outline.
    return geomPointInOutline(stepToward(y, v, kProbe), ring, n);
}

// Returns the squared distance, or -1 when no point of the segment is admissible. The closest
// point is preferred; if its angle fails, the search moves away from it toward both ends and keeps
// the nearer find.
float segmentProjectPoint(PathPoint s0, PathPoint s1, PathPoint* projection, const PathPoint* prev,
                          PathPoint v, const PathPoint* next)
{
    PathPoint foot;
    geomClosestOnSegment10(&foot, s0, s1, v);
    if (projectionAngleOk(prev, v, next, foot)) {
        if (projection)
            *projection = foot;
        return pointDistSquared(v, foot);
    }
    const float step = pointDist(s0, s1) / 10.0f;
    // The admissible point nearest the foot on the way toward one end: whole steps of a tenth of the
    // segment, else the end itself; none when the end is not admissible.
    auto toward = [&](PathPoint end, PathPoint* found) {
        const float span = pointDist(foot, end);
        // An end that fails the angle test rules out its whole direction, even if a point on the
        // way might pass.
        if (!(span > 0.01f) || !projectionAngleOk(prev, v, next, end))
            return false;
        // For a segment of length 10 with the foot at 3, the step is 1, so 7 points are tried
        // toward the far end and 3 toward the near one. A segment of almost no length makes no
        // steps, which avoids the division by zero.
        int steps = step > 1e-6f ? static_cast<int>(std::floor(span / step)) : 0;
        if (steps > 11)
            steps = 11;
        for (int k = 1; k <= steps; ++k) {
            const PathPoint q = stepToward(foot, end, step * static_cast<float>(k));
            if (projectionAngleOk(prev, v, next, q)) {
                *found = q;
                return true;
            }
        }
        *found = end;
        return true;
    };
    PathPoint q0{}, q1{};
    const bool has0 = toward(s0, &q0);
    const bool has1 = toward(s1, &q1);
    if (!has0 && !has1)
        return -1.0f;
    const float d0 = has0 ? pointDistSquared(v, q0) : 0.0f;
    const float d1 = has1 ? pointDistSquared(v, q1) : 0.0f;
    // On equal distances the point toward s0 is taken.
    const bool takeFirst = has0 && (!has1 || d0 <= d1);
    if (projection)
        *projection = takeFirst ? q0 : q1;
    return takeFirst ? d0 : d1;
}

// Returns the distance to the nearest accepted projection. With none it returns -1 and reports the
// farthest chain vertex and its distance instead, which the caller uses as a penalty. A farthest
// value of 0 or more therefore comes only with a failed projection.
float chainProjectPoint(const PathPoint* chain, int count, PathPoint* projection, int* segment,
                        float* farthest, const PathPoint* prev, PathPoint v, const PathPoint* next,
                        const void* ownChain, const PathPoint* ring, int n, int start)
{
    if (farthest)
        *farthest = -1.0f;
    if (!chain || count < 1)
        return -1.0f;
    PathPoint x = chain[0];
    int index = 0;
    float best = -1.0f;
    for (int r = 1; r < count; ++r) {
        const PathPoint s0 = chain[r - 1];
        const PathPoint s1 = chain[r];
        // The gap to the segment's bounding box cannot exceed the distance to the segment, so a
        // segment whose gap already reaches the best is skipped without projecting.
        if (best >= 0.0f && geomBoxGapSquared(v.x, v.y, v.x, v.y, s0.x, s0.y, s1.x, s1.y) >= best)
            continue;
        PathPoint y;
        float s = segmentProjectPoint(s0, s1, &y, prev, v, next);
        // ownChain serves only as a switch: non-null asks for the side test at v, and its contents
        // are not read.
        if (ownChain && s >= 0.0f && better(s, best) && prev && next && !projectionSideOk(y, *prev, v, *next))
            s = -1.0f;
        if (s < 0.0f || !better(s, best))
            continue;
        bool accept = projectionContinuityOk(count, chain, r, y, v, ring, n, start) != 0;
        // The chain ends are shared with v's own chain, so the connection may run along an outline
        // edge, where the continuity test can refuse it. It still counts when the points 0.04 in
        // from both of its ends lie on one edge.
        if (!accept && (pointsCoincide(y, chain[0]) || pointsCoincide(y, chain[count - 1])))
            accept =
                onOneEdge(ring, n, stepToward(v, y, kProbe)) && onOneEdge(ring, n, stepToward(y, v, kProbe));
        if (!accept)
            continue;
        best = s;
        x = y;
        // The index names the chain vertex at or just before the projection: r when it falls on
        // the segment's second point, otherwise r - 1.
        index = pointsCoincide(y, s1) ? r : r - 1;
        if (best < kExactSquared)
            break;
    }
    if (best >= 0.0f) {
        if (projection)
            *projection = x;
        if (segment)
            *segment = index;
        return std::sqrt(best);
    }
    float far = -1.0f;
    for (int k = 0; k < count; ++k) {
        const float d = pointDist(v, chain[k]);
        if (d > far) {
            far = d;
            index = k;
        }
    }
    if (projection)
        *projection = chain[index];
    if (segment)
        *segment = index;
    if (farthest)
        *farthest = far;
    return -1.0f;
}

// Only projections onto the two ends of the chain can be refused here. One is refused when the
// ring bends by less than 30 degrees at that end and the line from v bends by less than 45 degrees
// into the chain, so that the line almost continues the outline.
int splitProjectionValid(const PathPoint* chain, int count, PathPoint projection, PathPoint v,
                         const PathPoint* ring, int n)
{
    if (!chain || count < 2)
        return 1;
    PathPoint ringPrev, ringNext;
    int at = -1;
    if (pointsCoincide(projection, chain[0])) {
        if (!ptsFindCoincident(ring, n, chain[0], &ringPrev, &at, &ringNext))
            return 0;
        const float t1 = 180.0f - foldedAngleAt(ringPrev, ring[at], chain[1]);
        // For example, a ring angle of 160 bends by 20, and an angle of 150 toward v bends by 30,
        // so the projection is refused; at 90 toward v the bend is 90 and it stands.
        if (t1 < 30.0f && 180.0f - foldedAngleAt(v, chain[0], chain[1]) < 45.0f)
            return 0;
        return 1;
    }
    if (pointsCoincide(projection, chain[count - 1])) {
        if (!ptsFindCoincident(ring, n, chain[count - 1], &ringPrev, &at, &ringNext))
            return 0;
        const float t1 = 180.0f - foldedAngleAt(chain[count - 2], chain[count - 1], ringNext);
        if (t1 >= 30.0f)
            return 1;
        return 180.0f - foldedAngleAt(chain[count - 2], chain[count - 1], v) < 45.0f ? 0 : 1;
    }
    return 1;
}

// Cost of splitting the ring at b and c, or -1 when the split is impossible or exceeds the bound.
// The scratch needs room for n points: of the two chains only one can wrap, so one buffer serves
// both.
float outlineSplitCost(const PathPoint* ring, int n, int b, int c, float bound, int validate,
                       PathPoint* scratch)
{
    if (!ring || !scratch || n < 2 || b < 0 || b >= n || c < 0 || c >= n)
        return -1.0f;
    const Chain chains[2] = {chainBetween(ring, n, b, c, scratch), chainBetween(ring, n, c, b, scratch)};
    // Equal ends give two chains of one point and are refused here.
    if (chains[0].count < 2 || chains[1].count < 2)
        return -1.0f;
    // A search without a best passes -1, which switches the bound off.
    const bool bounded = bound >= -0.01f;
    float total = 0.0f;
    for (int side = 0; side < 2; ++side) {
        const Chain& own = chains[side];
        const Chain& other = chains[1 - side];
        float chainTotal = 0.0f;
        int missing = 0; // vertices without any projection
        float missingLargest = 0.0f;
        int deferred = 0; // vertices whose projection failed validation
        float deferredValue = 0.0f;
        float lastW = 0.0f;
        // The chain ends are left out because both chains share them; they also guarantee that
        // each vertex examined has neighbours on its own chain.
        for (int i = 1; i <= own.count - 2; ++i) {
            const PathPoint v = own.points[i];
            if (!isExamined(v))
                continue;
            const PathPoint p = own.points[i - 1];
            const PathPoint nx = own.points[i + 1];
            PathPoint x;
            int seg = 0;
            float far = -1.0f;
            const float d = chainProjectPoint(other.points, other.count, &x, &seg, &far, &p, v, &nx, &own,
                                              ring, n, other.start);
            if (d < 0.0f) {
                if (far < 0.0f)
                    return -1.0f;
                const float f = far * far;
                ++missing;
                if (f > missingLargest)
                    missingLargest = f;
                // The penalty for missing vertices is added after the loop, but the value is kept
                // as the starting level for vertices deferred next.
                deferredValue = f;
                continue;
            }
            const float w = d * d;
            if (validate && !splitProjectionValid(other.points, other.count, x, v, ring, n)) {
                ++deferred;
                if (w > deferredValue)
                    deferredValue = w;
                PathPoint rp, rn;
                int ri = -1;
                if (ptsFindCoincident(ring, n, x, &rp, &ri, &rn)) {
                    // The ring vertex under the projection, projected back onto this chain (without
                    // the ends it shares with the other chain).
                    const int trim = side == 0 ? 2 : 1;
                    float backFar = -1.0f;
                    const float back =
                        chainProjectPoint(own.points + 1, own.count - trim, nullptr, nullptr, &backFar, &rp,
                                          ring[ri], &rn, nullptr, ring, n, (own.start + 1) % n);
                    const float value = back >= 0.0f      ? back * back
                                        : backFar >= 0.0f ? backFar * backFar
                                                          : 0.0f;
                    if (value > deferredValue)
                        deferredValue = value;
                }
                continue;
            }
            // The margin of 0.01 lets near-equal costs through, which replacesBest needs for its
            // tie-break.
            if (bounded && total + chainTotal + w > bound + 0.01f)
                return -1.0f;
            if (i >= 2 && i <= own.count - 3) {
                PathPoint hit;
                // A connection that crosses the other chain on its way rules out the split as a
                // whole. Vertices next to a chain end are exempt, so in a chain of 6 only the
                // indices 2 and 3 are tested.
                if (geomSegmentCrossesSection10(0, other.count, other.points, 0, other.count - 1, x, v,
                                                &hit) &&
                    !pointsCoincide(hit, v))
                    return -1.0f;
            }
            chainTotal += w;
            if (deferred > 0) {
                // Deferred vertices are charged at the next valid one, each at the larger of the
                // deferred value and w. Two deferred with value 4 before w = 9 add 2 * 9 on top of
                // the 9.
                chainTotal += static_cast<float>(deferred) * (deferredValue > w ? deferredValue : w);
                deferred = 0;
            }
            deferredValue = w;
            lastW = w;
        }
        // Each missing vertex counts as much as the worst of them: farthest distances of 3 and 5
        // give 2 * 25 = 50.
        chainTotal += static_cast<float>(missing) * missingLargest;
        // Vertices deferred after the last valid one have no successor to be charged with, so they
        // are settled here.
        if (deferred > 0)
            chainTotal += static_cast<float>(deferred) * (deferredValue > lastW ? deferredValue : lastW);
        total += chainTotal;
    }
    return total;
}

// Walks both ways from v to the next cut-from vertex and returns the longer of the two lengths.
// The step comes before the test, so a mark on v itself does not stop the walk; with no other mark
// both walks go once round and give the perimeter.
float outlineArcToMark(const PathPoint* ring, int n, int v)
{
    if (!ring || n < 1 || v < 0 || v >= n)
        return 0.0f;
    float forward = 0.0f;
    int k = v;
    do {
        const int next = (k + 1) % n;
        forward += pointDist(ring[k], ring[next]);
        k = next;
    } while (k != v && !(ring[k].flags & MARK_CUT_FROM));
    float backward = 0.0f;
    k = v;
    do {
        const int prev = wrapIndex(k - 1, n);
        backward += pointDist(ring[k], ring[prev]);
        k = prev;
    } while (k != v && !(ring[k].flags & MARK_CUT_FROM));
    return forward > backward ? forward : backward;
}

// Decides only between pairs that share one end in the same position; the end with the shorter arc
// wins. Other pairs, and equal arcs, keep the old pair.
int outlineSplitTieBreak(const PathPoint* ring, int n, int new1, int new2, int old1, int old2)
{
    if (new1 == old1 && new2 != old2)
        return outlineArcToMark(ring, n, new2) < outlineArcToMark(ring, n, old2) ? 1 : 0;
    if (new2 == old2 && new1 != old1)
        return outlineArcToMark(ring, n, new1) < outlineArcToMark(ring, n, old1) ? 1 : 0;
    return 0;
}

namespace
{

// The search rule: a valid cost replaces the best when there is none yet, when it is lower by more
// than 0.01, or when it lies within 0.01 of it and the tie-break prefers the new pair.
bool replacesBest(const PathPoint* ring, int n, float cost, float best, int new1, int new2, int old1,
                  int old2)
{
    if (cost < 0.0f)
        return false;
    if (best < 0.0f || cost < best - 0.01f)
        return true;
    // A preferred pair may cost slightly more than the one it replaces: with a best of 5.000, a
    // cost of 5.005 can win and becomes the new best.
    return std::fabs(cost - best) <= 0.01f && outlineSplitTieBreak(ring, n, new1, new2, old1, old2);
}

} // namespace

int outlineBestSplitPair(const PathPoint* ring, int n, int* first, int* second, PathPoint* scratch)
{
    if (!ring || !scratch || n < 2)
        return 0;
    float best = -1.0f;
    int bi = -1, bj = -1;
    for (int i = 0; i < n; ++i) {
        if (!isCandidate(ring[i]))
            continue;
        // A split is the same in either direction, so pairs are tried once, with the lower index
        // first.
        for (int j = i + 1; j < n; ++j) {
            if (!isCandidate(ring[j]))
                continue;
            const float cost = outlineSplitCost(ring, n, i, j, best, 1, scratch);
            if (replacesBest(ring, n, cost, best, i, j, bi, bj)) {
                best = cost;
                bi = i;
                bj = j;
            }
        }
    }
    if (bi < 0)
        return 0;
    if (first)
        *first = bi;
    if (second)
        *second = bj;
    return 1;
}

float outlineBestPartner(const PathPoint* ring, int n, int start, int* partner, PathPoint* scratch,
                         int excluded)
{
    if (partner)
        *partner = -1;
    if (!ring || !scratch || n < 2 || start < 0 || start >= n)
        return -1.0f;
    float best = -1.0f;
    int bp = -1;
    // Partners are tried in ring order from the vertex after start, which affects ties. The start
    // vertex itself need not be a candidate, and an excluded index of -1 excludes nothing.
    for (int step = 1; step < n; ++step) {
        const int i = (start + step) % n;
        if (i == excluded || !isCandidate(ring[i]))
            continue;
        const float cost = outlineSplitCost(ring, n, start, i, best, 1, scratch);
        if (replacesBest(ring, n, cost, best, start, i, start, bp)) {
            best = cost;
            bp = i;
        }
    }
    if (partner)
        *partner = bp;
    return best;
}

// Lowest cost among the four pairs that take one vertex from a and one from b. A negative index
// marks an absent vertex and drops its pairs; the result is -1 when no pair gives a valid split.
float splitCostOfPairs(const PathPoint* ring, int n, int a1, int a2, int b1, int b2, PathPoint* scratch)
{
    const int pairs[4][2] = {{a1, b1}, {a1, b2}, {a2, b1}, {a2, b2}};
    float best = -1.0f;
    for (const auto& pair : pairs) {
        if (pair[0] < 0 || pair[1] < 0)
            continue;
        const float cost = outlineSplitCost(ring, n, pair[0], pair[1], best, 1, scratch);
        // The bound lets costs up to 0.01 above the best through, so the comparison is still
        // needed.
        if (cost >= 0.0f && better(cost, best))
            best = cost;
    }
    return best;
}
