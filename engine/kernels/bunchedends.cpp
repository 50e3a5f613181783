// Spreading of bunched rung ends.
#include "engine/kernels/bunchedends.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/kernels/rungkernels.h"
#include "platform/random15.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Extensions are clamped to this length.
const float kMaxExtension = 120.0f;
// Relaxation and smoothing passes after a rebuild.
const int32_t kRelaxPasses = 20;
// The hub should lie within these shares of its cluster.
const float kHubLow = 0.2f;
const float kHubHigh = 0.8f;
// A first or last core rung this long against the hub may stand in for it.
const float kHubStandIn = 0.9f;
// Chord tolerances tried, from 0 in steps of 1.
const float kChordMaxTolerance = 4.0f;

float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The core of a cluster and its hub (FanToHub steps 1 to 3, shared with the chord).
struct Core {
    // The pointer refers into the caller's cluster, so writing through it changes the rungs
    // themselves. Even core indices are ends on the rail being treated, and each odd one is the
    // partner of the even index before it.
    PointF* p = nullptr; // first core entry
    int32_t count = 0;
    int32_t hub = 0; // core index of the hub rung's rail end
    float hubLen = 0;
    bool trimmed = false;
};

// Leaves out two entries at either end of the cluster and takes the longest remaining rung as the
// hub. A hub too near one side is then replaced by a middle rung or by the first or last one. m
// must be odd and at least 9, which both callers ensure, so the core has an odd count of at least
// 5.
Core findCore(int32_t m, PointF* cluster, int32_t closed, int32_t listCount)
{
    Core c;
    c.p = cluster + 2;
    c.count = m - 4;
    for (int32_t j = 0; j + 1 < c.count; j += 2) {
        const float len = pointDist(c.p[j], c.p[j + 1]);
        // The strict comparison keeps the first of equally long rungs.
        if (len > c.hubLen) {
            c.hubLen = len;
            c.hub = j;
        }
    }
    const float share = (float)c.hub / (float)m;
    // Applies to an open list that is little more than this one cluster: the hub is then forced to
    // the middle. The share divides a core index by the size of the whole cluster, not by the
    // core's count.
    if (!closed && std::abs(listCount - m) <= 3 && (share < kHubLow || share > kHubHigh)) {
        // Three more rungs are taken off each side of a long core. For m = 27 the count goes from
        // 23 to 11, mid from 5 to the even 6, and the hub is core index 6. The entries taken off
        // are what smoothTrimmedSides later evens out.
        if (c.count > 20) {
            c.p += 6;
            c.count -= 12;
            c.trimmed = true;
        }
        int32_t mid = c.count / 2;
        mid += mid & 1;
        if (mid + 1 >= c.count)
            mid -= 2;
        c.hub = std::max(mid, 0);
        c.hubLen = pointDist(c.p[c.hub], c.p[c.hub + 1]);
    } else if (share < kHubLow && pointDist(c.p[0], c.p[1]) > kHubStandIn * c.hubLen) {
        c.hub = 0;
        c.hubLen = pointDist(c.p[0], c.p[1]);
    } else if (share > kHubHigh && c.count >= 3 &&
               pointDist(c.p[c.count - 3], c.p[c.count - 2]) > kHubStandIn * c.hubLen) {
        // The count is odd, so count - 3 is the last even index that has a partner: 8 with partner
        // 9 in a core of 11.
        c.hub = c.count - 3;
        c.hubLen = pointDist(c.p[c.hub], c.p[c.hub + 1]);
    }
    return c;
}

// Smooths the entries left between the cluster's ends and a trimmed core: each becomes the midpoint
// of the entries two before and two after it, walking from the core outward.
void smoothTrimmedSides(int32_t m, PointF* cluster, const Core& c)
{
    const int32_t coreStart = (int32_t)(c.p - cluster);
    const int32_t coreEnd = coreStart + c.count - 1;
    for (int32_t pass = 0; pass < kRelaxPasses; ++pass) {
        // Steps of two keep each rail among its own points. The two outermost entries at either
        // end of the cluster are read but not changed, and the midpoints use values already
        // updated in the same pass.
        for (int32_t i = coreStart - 1; i >= 2; --i)
            cluster[i] = geomMidpoint(cluster[i - 2], cluster[i + 2]);
        for (int32_t i = coreEnd + 1; i + 2 < m; ++i)
            cluster[i] = geomMidpoint(cluster[i - 2], cluster[i + 2]);
    }
}

// The point where the stitch from `from` to `to` first meets the polyline, or `to`.
PointF clipStitch(PointF from, PointF to, const std::vector<PointF>& line, int32_t skipFirst,
                  int32_t skipLast)
{
    const int32_t n = (int32_t)line.size() - skipFirst - skipLast;
    PointF hit;
    // A segment needs two points, so a line shorter than that after the skips clips nothing and
    // the stitch keeps its end.
    if (n >= 2 && geomSegmentHitsPolyline(n, line.data() + skipFirst, from, to, &hit))
        return hit;
    return to;
}

// Re-places end `end` on the line from its partner through it, at the stitch's length plus ext.
PointF extendFrom(PointF partner, PointF end, float ext)
{
    return geomPointTowardAtDistance(partner, end, pointDist(partner, end) + ext);
}

} // namespace

PointF geomMidProjection(PointF a, PointF b, PointF c, PointF d, PointF p)
{
    // The point lies halfway between the feet of p on the two lines, which places a new end
    // between two neighbouring rungs.
    return geomMidpoint(geomProjectOnLine(p, a, b), geomProjectOnLine(p, c, d));
}

void radialSpreadBunched(int32_t n, PointF* rungs, float spacing)
{
    if (!rungs || n <= 0)
        return;
    radialSpreadRail(n, rungs, spacing);
    // Starting one entry later makes the other rail's ends the even ones, so the same routine
    // serves both rails. It sees the ends the first call has already moved.
    radialSpreadRail(n - 1, rungs + 1, spacing);
}

// Walks the rail ends, which are the even entries, and gathers runs whose summed gaps stay below
// the threshold; each run goes to radialSpreadWindow. The next run begins at the last rail end of
// the one before. Contrast radialFanRail, which tests each gap by itself.
void radialSpreadRail(int32_t n, PointF* entries, float spacing)
{
    // Written as a negated comparison so that a spacing that is not a number is refused as well.
    if (!entries || n <= 0 || !((double)spacing >= 0.01))
        return;
    const float thr = kBunchedEndShare * spacing;
    const float step = 0.02f * thr;
    PointF* p = entries;
    int32_t c = n;
    while (c > 2) {
        int32_t k = 0;
        float d = pointDist(p[0], p[2]);
        if (d < thr) {
            do {
                // The next step reads p[k + 4], so at least 5 entries must remain. The loop
                // condition also ends a run once k reaches 16, which is a window of 19 entries.
                if (d >= thr || c - k < 5)
                    break;
                k += 2;
                d += pointDist(p[k], p[k + 2]);
            } while (k <= 14);
            if (d > thr) {
                // The run overshot the threshold, so its last end is shifted to cut the length to
                // about thr. With thr 4 and gaps 1, 1 and 3 the sum is 5, and p[4] is put 1 away
                // from p[6]; k drops to 2 and the window is p[0] to p[4].
                p[k] = geomStepToward(p[k + 2], p[k], d - thr);
                k -= 2;
            }
            if (c - k < 3)
                k -= 2;
            if (k + 3 > 4)
                radialSpreadWindow(k + 3, p, step);
        }
        p += k + 2;
        c -= k + 2;
    }
}

void radialSpreadWindow(int32_t m, PointF* entries, float step)
{
    if (!entries)
        return;
    PointF* p = entries;
    // An odd count makes both the first and the last entry ends on this rail.
    int32_t left = m - ((m & 1) ? 0 : 1);
    while (left >= 5) {
        const int32_t w = std::min(left, 13);
        // Read before the pass, which overwrites this entry along with the other inner rail ends.
        const PointF e = p[w - 3];
        const int32_t h = (w - 1) / 2;
        // The window's first end is put at its middle rail end. For w = 13, h is 6 and p[6] is
        // taken; for w = 7, h is 3, a partner, so the midpoint of p[2] and p[4] is used.
        p[0] = (h & 1) ? geomMidpoint(p[h - 1], p[h + 1]) : p[h];
        radialSpreadWindowPass(w, p, step);
        if (left - w >= 2) {
            // Neighbouring windows share three entries: 19 entries are handled as 13, then as 9
            // starting at entry 10.
            p += w - 3;
            left -= w - 3;
        } else {
            left -= w;
        }
        p[0] = e;
    }
}

// Spaces the inner rail ends along the line from the first end to a point on the last rung, then
// moves each between its neighbouring rungs by geomMidProjection. The partners and the last end
// stay. It draws one random number per end moved, so the result depends on the state of
// random15Next.
void radialSpreadWindowPass(int32_t m, PointF* entries, float step)
{
    int32_t left = m - ((m & 1) ? 0 : 1);
    if (!entries || left <= 4)
        return;
    PointF* p = entries;
    const int32_t h2 = (m - 2) / 2;
    const PointF a = p[0];
    PointF e = p[left - 1];
    const PointF f = p[left - 2];
    // If the ends would lie closer than step, the target moves nearer to the partner side. Just
    // the local copy of the last end changes.
    if (pointDist(a, e) / (float)(h2 + 1) < step)
        e = geomMidpoint(f, e);
    const PointF t = geomMidpoint(f, e);
    const float s = pointDist(a, t) / (float)(h2 + 1);
    float acc = s;
    while (left > 4) {
        p += 2;
        left -= 2;
        // The shift lies between -0.25 s and just under 0.25 s, so neighbouring targets on the
        // line keep their order.
        const float jitter = ((random15Next() % 100) * 0.01f * s) / 2 - 0.25f * s;
        const PointF q = geomStepToward(a, t, acc + jitter);
        // p[-2] was placed in the previous round, so the ends must be handled from the front. p
        // and left change together, so p[left - 1] stays the last end of the window.
        p[0] = geomMidProjection(p[-2], p[-1], p[left - 1], p[left - 2], q);
        acc += s;
    }
}

// Spreads the cluster's ends along its longest rung, the hub, instead of leaving them bunched on
// the rail. If the sewing leaves inside the core, a second stage clips and extends the stitches
// around that exit. Returns 1 when something moved, which radialFanRail uses to decide on relaxing
// the rail beside the cluster.
int32_t radialFanToHub(int32_t m, PointF* cluster, float extA, float extB, int32_t relExit, int32_t closed,
                       int32_t listCount)
{
    m -= (m & 1) ? 0 : 1;
    if (!cluster || m < 9)
        return 0;
    const Core c = findCore(m, cluster, closed, listCount);
    PointF* core = c.p;
    const int32_t cc = c.count, hub = c.hub;
    const PointF H = core[hub], G = core[hub + 1];
    const bool extActive = std::fabs(extA) > 0.1f || std::fabs(extB) > 0.1f;

    // Clip polylines: the other rail before the hub up to G, from G after it, and a U around the core.
    std::vector<PointF> before, after, edge;
    // These lines are built before any end moves, so the fan is clipped against the rungs as they
    // came in.
    for (int32_t j = 1; j < hub; j += 2)
        before.push_back(core[j]);
    before.push_back(G);
    after.push_back(G);
    for (int32_t j = hub + 3; j < cc; j += 2)
        after.push_back(core[j]);
    edge.push_back(core[1]);
    for (int32_t j = 0; j < cc; j += 2)
        edge.push_back(core[j]);
    edge.push_back(core[cc - 2]);

    // The core starts 2 entries into the cluster, or 8 when trimmed, so r is the exit as a core
    // index. With a core of 11 and hub 4, r = 3 gives state 1 (up to the hub rung), r = 7 gives 2
    // (after it), and r = -1 gives 0 (outside).
    const int32_t shift = c.trimmed ? 8 : 2;
    const int32_t r = relExit - shift;
    const int32_t state = (r >= 0 && r <= hub + 1) ? 1 : (r > hub + 1 && r < cc) ? 2 : 0;
    const int32_t follow = cc - hub - 2;
    bool moved = false;

    // The fan: the ends before the hub spread on the hub rung from H, those after it from G.
    if (hub > 0) {
        // Counts the rail ends up to and including the hub. For hub 4 the ends 0, 2 and 4 go to
        // 1/4, 2/4 and 3/4 of the hub rung from H. The original H and G were copied beforehand
        // because the hub's own end moves too.
        const int32_t k1 = hub / 2 + 1;
        for (int32_t i = 0; i < k1; ++i) {
            const int32_t j = 2 * i;
            core[j] = geomStepToward(H, G, (float)(i + 1) * c.hubLen / (float)(k1 + 1));
            if (extActive) {
                const float ext = state != 0 ? 0.0f : (closed || i <= relExit - shift - shift) ? extB : extA;
                // The stitch extended here comes from the partner before the end. For j = 0 that
                // is core[-1], which exists because the core starts inside the cluster.
                PointF end = extendFrom(core[j - 1], core[j], ext);
                end = clipStitch(core[j - 1], end, after, 0, 0);
                end = clipStitch(core[j - 1], end, edge, 1, 0);
                core[j] = end;
            }
            moved = true;
        }
    }
    if (follow > 2) {
        // With a core of 11 and hub 4 there are 5 entries after the hub rung, so the ends 6, 8 and
        // 10 are placed from G back toward H. The partner is now the entry after the end; for the
        // last end it is one of the cluster entries left out of the core.
        const int32_t k2 = follow / 2 + 1;
        const int32_t o = hub + 2 + shift;
        for (int32_t i = 0; i < k2; ++i) {
            const int32_t j = hub + 2 + 2 * i;
            core[j] = geomStepToward(G, H, (float)(i + 1) * c.hubLen / (float)(k2 + 1));
            if (extActive) {
                const float ext = state != 0 ? 0.0f : (closed || i <= relExit - shift - o) ? extA : extB;
                PointF end = extendFrom(core[j + 1], core[j], ext);
                end = clipStitch(core[j + 1], end, before, 0, 0);
                end = clipStitch(core[j + 1], end, edge, 0, 1);
                core[j] = end;
            }
            moved = true;
        }
    }

    if (state == 0) {
        if (moved) {
            // Both outer ends go onto the hub before the smoothing, which reads them as its fixed
            // ends.
            cluster[0] = H;
            cluster[m - 1] = H;
            if (c.trimmed)
                smoothTrimmedSides(m, cluster, c);
        }
        return moved ? 1 : 0;
    }

    // The exit lies in the cluster: the stitches around it keep their lengths, extended by extB only
    // on the side the sewing leaves by, each clipped against the other half.
    bool placed = false;
    auto replace = [&](int32_t j, float ext, const std::vector<PointF>& clip) {
        const PointF end = clipStitch(core[j + 1], extendFrom(core[j + 1], core[j], ext), clip, 0, 0);
        // Records whether the end really changed, since an extension of 0 with nothing to clip
        // leaves it in place.
        placed = placed || !pointsCoincide(end, core[j]);
        core[j] = end;
    };
    int32_t x = -1, y = -1;
    if (state == 1) {
        // Clearing the low bit turns a partner index into its rail end, so 5 becomes 4. y becomes
        // the closest end on the far side of the hub, or stays -1 when that side was not fanned.
        x = r & ~1;
        if (follow > 2) {
            float best = -1;
            for (int32_t j = hub + 2; j < cc; j += 2) {
                const float d = pointDist(core[j], core[x]);
                if (best < 0 || d < best) {
                    best = d;
                    y = j;
                }
            }
        }
    } else {
        y = r & ~1;
        if (hub > 0) {
            float best = -1;
            for (int32_t j = 0; j <= hub; j += 2) {
                const float d = pointDist(core[j], core[y]);
                if (best < 0 || d < best) {
                    best = d;
                    x = j;
                }
            }
        }
    }
    // With no fanned half on the other side there is nothing to pair the exit with, so the
    // stitches are clipped but not extended.
    if (state == 1 && y < 0) {
        for (int32_t j = 0; j <= hub; j += 2)
            replace(j, 0, after);
    } else if (state == 2 && x < 0) {
        for (int32_t j = hub + 2; j < cc; j += 2)
            replace(j, 0, before);
    } else if (state == 1) {
        // The clip line is rebuilt from the fanned ends up to the exit and the partners beyond it.
        // This comes before the loops below, which move those ends again.
        if (!closed) {
            before.clear();
            for (int32_t j = 0; j <= hub; j += 2)
                before.push_back(j > x ? core[j + 1] : core[j]);
        }
        for (int32_t j = 0; j <= hub; j += 2)
            replace(j, ((!closed && j < x) || (closed && j > x)) ? extB : 0.0f, after);
        for (int32_t j = hub + 2; j < cc; j += 2)
            replace(j, ((!closed && j <= y) || (closed && j > y)) ? extB : 0.0f, before);
    } else {
        if (closed) {
            after.clear();
            after.push_back(core[hub + 1]);
            for (int32_t j = hub + 2; j < cc; j += 2)
                after.push_back(j < y ? core[j + 1] : core[j]);
        }
        for (int32_t j = 0; j <= hub; j += 2)
            replace(j, (!closed || j > x) ? extB : 0.0f, after);
        for (int32_t j = hub + 2; j < cc; j += 2)
            replace(j, (closed && j > y) ? extB : 0.0f, before);
    }
    if (moved) {
        cluster[0] = H;
        cluster[m - 1] = H;
    }
    return moved || placed ? 1 : 0;
}

// Looks for a straight chord from the cluster's outer rail end to a far partner that crosses the
// rungs between, or passes close to their rail ends. The ends are then spaced between the hub and
// that partner. The two sides of the hub are handled one after the other and share one tolerance.
int32_t radialFanToChord(int32_t m, PointF* cluster, int32_t closed, int32_t listCount)
{
    m -= (m & 1) ? 0 : 1;
    if (!cluster || m < 9)
        return 0;
    const Core c = findCore(m, cluster, closed, listCount);
    PointF* core = c.p;
    const int32_t cc = c.count, hub = c.hub;
    const PointF H = core[hub];
    bool moved = false;
    float tol = 0;

    if (hub > 0) {
        const PointF s0 = core[0];
        int32_t found = -1;
        for (; found < 0 && tol <= kChordMaxTolerance; tol += 1.0f) {
            // Partners are tried from the far end of the core inward, so the chord reaching
            // furthest wins at a given tolerance.
            for (int32_t v = cc - 2; v > hub && found < 0; v -= 2) {
                bool pass = true;
                for (int32_t j = 0; j <= hub && pass; j += 2) {
                    if (geomSegmentIntersection(s0, core[v], core[j], core[j + 1], nullptr))
                        continue;
                    pass = pointDist(core[j], geomClosestOnSegment(s0, core[v], core[j])) <= tol;
                }
                if (pass)
                    found = v;
            }
            // Leaves before the loop raises tol, so the second side starts from the tolerance that
            // worked here instead of from 0.
            if (found >= 0)
                break;
        }
        if (found >= 0) {
            const PointF e = core[found];
            const int32_t k1 = (hub + 1) / 2 + 1;
            const float len = pointDist(H, e);
            // For hub 4, k1 is 3 and the ends 0, 2 and 4 go to 1/4, 2/4 and 3/4 of the way from H
            // to the partner found.
            for (int32_t i = 0; i < k1; ++i)
                core[2 * i] = geomStepToward(H, e, (float)(i + 1) * len / (float)(k1 + 1));
            moved = true;
        } else {
            // The failed loop leaves tol at 5, which would shut out the second side; set back to
            // 4, that side still gets one try.
            tol = kChordMaxTolerance;
        }
    }

    if (cc - hub - 2 > 0) {
        const PointF s1 = core[cc - 1];
        int32_t found = -1;
        for (; found < 0 && tol <= kChordMaxTolerance; tol += 1.0f) {
            for (int32_t v = 1; v <= hub + 1 && found < 0; v += 2) {
                bool pass = true;
                for (int32_t pos = cc - 1; pos >= hub + 2; pos -= 2) {
                    if (geomSegmentIntersection(s1, core[v], core[pos], core[pos - 1], nullptr))
                        continue;
                    pass = pointDist(core[pos], geomClosestOnSegment(s1, core[v], core[pos])) <= tol;
                    break;
                }
                if (pass)
                    found = v;
            }
            if (found >= 0)
                break;
        }
        if (found >= 0) {
            const PointF mPoint = core[found];
            const int32_t k2 = (cc - hub - 2) / 2 + 1;
            const float len = pointDist(H, mPoint);
            // The spacing runs from the partner toward H, the reverse of the first side, so the
            // last end comes nearest the hub.
            for (int32_t i = 0; i < k2; ++i)
                core[hub + 2 + 2 * i] = geomStepToward(mPoint, H, (float)(i + 1) * len / (float)(k2 + 1));
            moved = true;
        }
    }

    if (moved) {
        cluster[0] = H;
        cluster[m - 1] = H;
        if (c.trimmed)
            smoothTrimmedSides(m, cluster, c);
    }
    return moved ? 1 : 0;
}

// Finds runs of close ends on the even entries, rebuilds each with the hub fan or the chord, and
// relaxes the stretches of rail between rebuilt clusters. The entries are changed in place, and
// odd entries serve as the partners.
void radialFanRail(int32_t n, PointF* entries, int32_t exitIndex, int32_t closed, float spacing, float extA,
                   float extB, int32_t mode)
{
    if (!entries || n <= 0 || !((double)spacing >= 0.01))
        return;
    const float thr = kBunchedEndShare * spacing;
    // The callers may pass an exit one before the first entry or one past the last, as rebuildCopy
    // does for the second rail.
    exitIndex = std::max(0, std::min(exitIndex, n - 1));
    extA = clampf(extA, 0, kMaxExtension);
    extB = clampf(extB, 0, kMaxExtension);
    // The rail as it was: the relaxation slides the ends along it.
    std::vector<PointF> rail;
    for (int32_t i = 0; i < n; i += 2)
        rail.push_back(entries[i]);
    int32_t last = 0;
    bool lastRebuilt = false;
    int32_t at = 0, c = n;
    auto relax = [&](int32_t from, int32_t to) {
        for (int32_t pass = 0; pass < kRelaxPasses; ++pass)
            radialRelaxRail((int32_t)rail.size(), rail.data(), to - from + 1, entries + from);
    };
    while (c > 2) {
        PointF* p = entries + at;
        int32_t k = 0;
        float d = pointDist(p[0], p[2]);
        if (d < thr) {
            while (c - k > 4) {
                k += 2;
                // Replaces the distance instead of adding to it, so a run goes on as long as each
                // single gap is below the threshold, however long it gets.
                d = pointDist(p[k], p[k + 2]);
                if (d >= thr)
                    break;
            }
            if (d > thr) {
                // The wide gap is shared out: with thr 4 and a gap of 10, p[k] moves to 6 from p[k
                // + 2]. It then becomes the last end of this cluster.
                p[k] = geomStepToward(p[k + 2], p[k], d - thr);
                k -= 2;
            }
            if (c - k < 3)
                k -= 2;
            const int32_t m = k + 3;
            if (m > 4) {
                const int32_t rebuilt = mode == 0
                                            ? radialFanToHub(m, p, extA, extB, exitIndex - at, closed, n)
                                            : radialFanToChord(m, p, closed, n);
                lastRebuilt = rebuilt != 0;
                if (rebuilt) {
                    // Runs after the rebuild, which has already moved the cluster's first entry,
                    // and covers the stretch from the end of the previous rebuilt cluster to that
                    // entry. Then last moves to this cluster's final entry: 34 for at = 20 and m =
                    // 15.
                    relax(last, at);
                    last = at + m - 1;
                }
            }
        }
        // The next run starts on the last rail end of this one, so neighbouring clusters share
        // that entry.
        at += k + 2;
        c -= k + 2;
    }
    if (lastRebuilt)
        relax(last, n - 1);
}

namespace
{

PointF* rebuildCopy(int32_t closed, int32_t n, const PointF* rungs, int32_t exitA, int32_t exitB,
                    float spacing, float extA, float extB, int32_t mode, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n <= 0)
        return nullptr;
    PointF* copy = static_cast<PointF*>(malloc((size_t)n * sizeof(PointF)));
    if (!copy)
        return nullptr;
    memcpy(copy, rungs, (size_t)n * sizeof(PointF));
    radialFanRail(n, copy, exitA, closed, spacing, extA, extB, mode);
    // The second rail starts at entry 1, so its exit index counts from there, and it works on the
    // copy as the first call left it. For n = 1 this call returns at once.
    radialFanRail(n - 1, copy + 1, exitB, closed, spacing, extA, extB, mode);
    *outCount = n;
    return copy;
}

} // namespace

PointF* radialFanBunched(int32_t closed, int32_t n, const PointF* rungs, int32_t exitIndex, float spacing,
                         float extA, float extB, int32_t* outCount)
{
    return rebuildCopy(closed, n, rungs, exitIndex, exitIndex - 1, spacing, extA, extB, 0, outCount);
}

PointF* radialChordBunched(int32_t closed, int32_t n, const PointF* rungs, float spacing, int32_t* outCount)
{
    // The exit and the extensions do not affect this mode, because radialFanToChord is not given
    // them.
    return rebuildCopy(closed, n, rungs, n - 1, n - 1, spacing, 0, 0, 1, outCount);
}
