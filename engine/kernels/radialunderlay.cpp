// Radial underlay runs.
#include "engine/kernels/radialunderlay.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/connectrun.h"
#include "engine/kernels/crossedzigzag.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/pointlist.h"
#include "engine/kernels/rungkernels.h"
#include "engine/kernels/spokerungs.h"
#include "engine/kernels/travelrun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The walk through the midpoints of the band's pairs at the stitch length.
PointList walkOf(int32_t closeRun, const PointF* band, int32_t n, float stitchLength)
{
    int32_t m = 0;
    return pointListTake(radialCentreWalk(closeRun, band, n, stitchLength, stitchLength, 0, &m), m);
}

// The band restarted at the pair holding its vertex nearest p (a pair is never split, so that every
// pair still joins the two sides of one rung).
PointList restartAtPair(const PointF* band, int32_t n, PointF p)
{
    // remaining counts the points from the nearest vertex to the end of the band, so n - remaining
    // is that vertex's index. Clearing the lowest bit steps back to the first point of its pair:
    // with n 12 and remaining 5 the vertex is 7 and v is 6.
    int32_t remaining = n;
    geomNearestVertex(band, n, &remaining, p);
    const int32_t v = (n - remaining) & ~1;
    int32_t m = 0;
    return pointListTake(geomSectionOfClosed(band, n, band[v], &m), m);
}

// How many points the underlay leaves out at the two ends of an open column.
void endTrim(const PointF* a, int32_t nA, const PointF* b, int32_t nB, float h, float rungSpacing,
             int32_t* k0, int32_t* k1)
{
    *k0 = *k1 = 0;
    // The negated comparison also rejects a NaN spacing. The trim is counted in whole rungs of two
    // points, which keeps the pairs intact: an end rung of 50 with h 0.1 and spacing 4 gives
    // floor(1.25) = 1 rung, so 2 points.
    if (!a || !b || nA < 1 || nB < 1 || !(rungSpacing > 0))
        return;
    *k0 = 2 * (int32_t)std::floor(pointDist(a[0], b[0]) * h / rungSpacing);
    *k1 = 2 * (int32_t)std::floor(pointDist(a[nA - 1], b[nB - 1]) * h / rungSpacing);
}

// A band without its first k0 and last k1 points.
struct Band {
    const PointF* p;
    int32_t n;
    void trim(int32_t k0, int32_t k1)
    {
        if (p && n > 0) {
            p += k0;
            n -= k0 + k1;
        }
    }
    // An absent band counts as fitting, so it does not stop the others from being trimmed; a
    // present one must keep at least one point.
    bool fits(int32_t k) const { return !p || n <= 0 || n > k; }
};

} // namespace

// Goes from the entry to the nearest point of the walk and follows the walk from there: once round
// for a ring, else to one end and on to the matching end of rail a. The exit only picks the
// direction on an open walk; the run does not lead to it.
int32_t radialCentreRunToEnd(int32_t closed, const PointF* a, int32_t nA, const PointF* walk, int32_t nWalk,
                             float entryX, float entryY, float exitX, float exitY, PointF** out,
                             int32_t* outCount)
{
    if (!out || !outCount)
        return 0;
    *out = nullptr;
    *outCount = 0;
    if (!walk || nWalk < 1 || !a || nA < 1)
        return 0;
    const PointF entry{entryX, entryY}, exit{exitX, exitY};
    PointF p1, p2;
    int32_t s1 = 0, s2 = 0;
    if (geomNearestOnPolyline(closed, nWalk, walk, &p1, &s1, entry) < -0.01f ||
        geomNearestOnPolyline(closed, nWalk, walk, &p2, &s2, exit) < -0.01f)
        return 0;
    PointF* run = nullptr;
    int32_t count = 0;
    bool ok = true;
    auto add = [&](PointF p) { ok = ok && pointsAppendUnique(&run, &count, p.x, p.y); };
    add(entry);
    add(p1);
    if (closed) {
        // p1 lies between the vertices s1 and s1 + 1, so the lap starts after s1 and takes s1
        // last. With 5 vertices and s1 3 the order is 4, 0, 1, 2, 3.
        for (int32_t k = 1; k <= nWalk; ++k)
            add(walk[(s1 + k) % nWalk]);
        add(p1);
    } else {
        int32_t dir;
        if (s1 != s2)
            dir = s1 < s2 ? 1 : -1;
        else {
            // Both points lie on one segment, so their distances from its start decide. If these
            // are equal, the run takes the side with more vertices: with 10 vertices and s1 2, 2 <
            // 7 gives forward.
            const float d1 = pointDist(p1, walk[s1]), d2 = pointDist(p2, walk[s1]);
            dir = d1 < d2 ? 1 : d1 > d2 ? -1 : (s1 < nWalk - 1 - s1 ? 1 : -1);
        }
        if (dir > 0) {
            for (int32_t k = s1 + 1; k < nWalk; ++k)
                add(walk[k]);
            add(a[nA - 1]);
        } else {
            for (int32_t k = s1; k >= 0; --k)
                add(walk[k]);
            add(a[0]);
        }
    }
    if (!ok) {
        pointsFree(&run);
        return 0;
    }
    *out = run;
    *outCount = count;
    return 1;
}

// Sews the rest of the nearer edge, crosses over, sews the whole other edge, and returns over the
// first part of the nearer edge to the point where it began. A tie starts on edge A. The caller
// frees the result.
PointF* radialEdgeLoop(int32_t closed, const PointF* walkA, int32_t nA, const PointF* walkB, int32_t nB,
                       float entryX, float entryY, float stitchLength, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !walkA || nA < 1 || !walkB || nB < 1 || !((double)stitchLength >= 0.01))
        return nullptr;
    const PointF entry{entryX, entryY};
    PointF pa, pb;
    int32_t sa = 0, sb = 0;
    const float da = geomNearestOnPolyline(0, nA, walkA, &pa, &sa, entry);
    const float db = geomNearestOnPolyline(0, nB, walkB, &pb, &sb, entry);
    if (da < -0.01f || db < -0.01f)
        return nullptr;
    // The loop takes nA + nB + 7 points wherever it starts: the two parts of x add up to nx, and
    // the entry, px twice and four repeated end points come on top. Further points must fit in the
    // rest of the 22.
    PointF* loop = static_cast<PointF*>(malloc((size_t)(nA + nB + 22) * sizeof(PointF)));
    if (!loop)
        return nullptr;
    const bool startA = da <= db;
    const PointF* x = startA ? walkA : walkB;
    const PointF* y = startA ? walkB : walkA;
    const int32_t nx = startA ? nA : nB, ny = startA ? nB : nA, sx = startA ? sa : sb;
    const PointF px = startA ? pa : pb;
    int32_t c = 0;
    loop[c++] = entry;
    loop[c++] = px;
    for (int32_t k = sx + 1; k < nx; ++k)
        loop[c++] = x[k];
    loop[c++] = x[nx - 1];
    // On a ring the second edge is sewn round the same way as the first. In an open column it is
    // sewn from the far end back, so both crossings lie at the column's ends.
    if (closed) {
        loop[c++] = y[0];
        for (int32_t k = 0; k < ny; ++k)
            loop[c++] = y[k];
        loop[c++] = y[ny - 1];
    } else {
        loop[c++] = y[ny - 1];
        for (int32_t k = ny - 1; k >= 0; --k)
            loop[c++] = y[k];
        loop[c++] = y[0];
    }
    loop[c++] = x[0];
    for (int32_t k = 0; k <= sx; ++k)
        loop[c++] = x[k];
    loop[c++] = px;
    *outCount = c;
    return loop;
}

// Makes the stitched walks of the two side bands and, when zigzagKind is not 0, the zigzag over
// the middle band. The caller frees the arrays; a failure leaves the outputs null and 0.
int32_t radialSideWalksAndZigzag(int32_t closed, const PointF* sideA, int32_t nSideA, const PointF* sideB,
                                 int32_t nSideB, const PointF* middle, int32_t nMiddle, float entryX,
                                 float entryY, int32_t zigzagKind, float spacing, float stitchLength, float,
                                 PointF** walkA, int32_t* nWalkA, PointF** walkB, int32_t* nWalkB,
                                 PointF** zigzag, int32_t* nZigzag)
{
    if (!walkA || !nWalkA || !walkB || !nWalkB || !zigzag || !nZigzag)
        return 0;
    *walkA = *walkB = *zigzag = nullptr;
    *nWalkA = *nWalkB = *nZigzag = 0;
    if (!sideA || nSideA < 1 || !sideB || nSideB < 1 || !((double)stitchLength >= 0.01))
        return 0;
    if (zigzagKind != 0 && (!middle || nMiddle < 1 || !((double)spacing >= 0.01)))
        return 0;
    PointList wa = walkOf(closed, sideA, nSideA, stitchLength),
              wb = walkOf(closed, sideB, nSideB, stitchLength);
    if (wa.empty() || wb.empty())
        return 0;
    PointList zig;
    if (zigzagKind != 0) {
        PointList conn, band;
        if (!closed) {
            // In an open column the zigzag starts at the band's first pair, wherever the entry is,
            // so a connecting run to wa[0] is put before it. A ring is restarted near the entry
            // instead and gets no such run.
            PointListPair pair{wa.data(), (int32_t)wa.size(), wb.data(), (int32_t)wb.size()};
            PointF* run = nullptr;
            int32_t nRun = 0;
            if (!stitchConnectPoints(PointF{entryX, entryY}, wa[0], &pair, 1, &run, &nRun, stitchLength, 0,
                                     nullptr))
                return 0;
            conn = pointListTake(run, nRun);
            band.assign(middle, middle + nMiddle);
        } else {
            band = restartAtPair(middle, nMiddle, PointF{entryX, entryY});
            if (band.empty())
                return 0;
        }
        int32_t forward = 0, total = 0;
        const PointList z = pointListTake(
            stitchCrossedZigzagRun(band.data(), (int32_t)band.size(), spacing, &forward, &total), total);
        if (z.empty())
            return 0;
        if (!closed) {
            const int32_t m = zigzagKind == 2 ? total : forward;
            if (!conn.empty() && pointsCoincide(conn.back(), z[0]))
                conn.pop_back();
            zig = conn;
            zig.insert(zig.end(), z.begin(), z.begin() + m);
        } else {
            zig.assign(z.begin(), z.begin() + forward);
            if (zigzagKind == 2) {
                // The mirrored zigzag, sewn round the ring the same way as the forward one.
                if (forward > 0 && pointsCoincide(z[0], z[(size_t)forward - 1]))
                    zig.pop_back();
                // The return part follows the first forward points of z and runs against them, so
                // it is read from the back. The last two points are skipped, and point forward -
                // 1, dropped above if it met z[0], closes the lap. With forward 10 and total 20
                // the indices go from 17 down to 9.
                for (int32_t i = total - 3; i >= forward - 1; --i)
                    if (i >= 0)
                        zig.push_back(z[(size_t)i]);
            }
        }
    }
    PointF* ga = pointListGive(wa, nWalkA);
    PointF* gb = pointListGive(wb, nWalkB);
    PointF* gz = zigzagKind != 0 ? pointListGive(zig, nZigzag) : nullptr;
    // Nothing is handed out until each wanted copy exists; otherwise those already made are freed
    // and the counts cleared.
    if (!ga || !gb || (zigzagKind != 0 && !gz)) {
        free(ga);
        free(gb);
        free(gz);
        *nWalkA = *nWalkB = *nZigzag = 0;
        return 0;
    }
    *walkA = ga;
    *walkB = gb;
    *zigzag = gz;
    return 1;
}

// Joins up to two parts in sewing order. Mode 1 is a centre run, 2 an edge loop, 3 and 4 a zigzag;
// 5 and 6 put the centre run before a zigzag, 7 and 8 the edge loop. From 3 on, the even modes add
// the return zigzag. If a wanted part fails, the result is null.
PointF* radialUnderlay(int32_t closed, const PointF* a, int32_t nA, const PointF* b, int32_t nB,
                       float rungSpacing, const PointF* sideA, int32_t nSideA, const PointF* sideB,
                       int32_t nSideB, const PointF* middle, int32_t nMiddle, const PointF* centre,
                       int32_t nCentre, float entryX, float entryY, float exitX, float exitY, int32_t mode,
                       float stitchLength, float h, float spacing, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || mode < 1 || mode > 8 || !((double)stitchLength >= 0.01) ||
        (mode >= 3 && !((double)spacing >= 0.01)))
        return nullptr;
    const int32_t zigzagKind = (mode == 3 || mode == 5 || mode == 7)   ? 1
                               : (mode == 4 || mode == 6 || mode == 8) ? 2
                                                                       : 0;
    const bool centreRun = mode == 1 || mode == 5 || mode == 6;
    const bool edgeLoop = mode == 2 || mode == 7 || mode == 8;
    PointList run, loop, zig;
    if (centreRun) {
        const PointList walk = walkOf(closed, centre, nCentre, stitchLength);
        if (walk.empty())
            return nullptr;
        PointF* r = nullptr;
        int32_t nr = 0;
        if (!radialCentreRunToEnd(closed, a, nA, walk.data(), (int32_t)walk.size(), entryX, entryY, exitX,
                                  exitY, &r, &nr))
            return nullptr;
        run = pointListTake(r, nr);
        if (!run.empty()) {
            // The zigzag is planned from the end of the centre run and not from the caller's
            // entry, so that the two parts join.
            entryX = run.back().x;
            entryY = run.back().y;
        }
    }
    if (zigzagKind != 0 || edgeLoop) {
        Band bandA{sideA, nSideA}, bandB{sideB, nSideB}, bandM{middle, nMiddle};
        if (!closed) {
            int32_t k0 = 0, k1 = 0;
            endTrim(a, nA, b, nB, h, rungSpacing, &k0, &k1);
            // Either all the bands present are trimmed or none, so that the same index still means
            // the same rung in each. A column too short for the trim is sewn to its ends.
            if (bandA.fits(k0 + k1) && bandB.fits(k0 + k1) && bandM.fits(k0 + k1)) {
                bandA.trim(k0, k1);
                bandB.trim(k0, k1);
                bandM.trim(k0, k1);
            }
        }
        PointF *wa = nullptr, *wb = nullptr, *z = nullptr;
        int32_t nwa = 0, nwb = 0, nz = 0;
        if (!radialSideWalksAndZigzag(closed, bandA.p, bandA.n, bandB.p, bandB.n, bandM.p, bandM.n, entryX,
                                      entryY, zigzagKind, spacing, stitchLength, h, &wa, &nwa, &wb, &nwb, &z,
                                      &nz))
            return nullptr;
        zig = pointListTake(z, nz);
        if (edgeLoop) {
            int32_t ne = 0;
            loop = pointListTake(radialEdgeLoop(closed, wa, nwa, wb, nwb, entryX, entryY, stitchLength, &ne),
                                 ne);
        }
        free(wa);
        free(wb);
        if (edgeLoop && loop.empty())
            return nullptr;
    }
    // No mode has both a centre run and an edge loop, so nothing is lost by choosing one. For
    // modes 3 and 4 the loop is empty and the zigzag stands alone.
    PointList all = centreRun ? run : loop;
    all.insert(all.end(), zig.begin(), zig.end());
    if (all.empty())
        return nullptr;
    return pointsResample(all.data(), (int32_t)all.size(), stitchLength, 0.01f, outCount);
}

// Cuts a strip out of the band: for each pair, the points at the shares t and t + q of the rung,
// both held within 0 to 1. With t 0.25, q 0.05 and a rung of 40 they lie 10 and 12 from its first
// point. An odd last point is left out.
PointF* radialBandSlice(const PointF* band, int32_t n, double t, double q, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !band || n < 1)
        return nullptr;
    PointF* out = nullptr;
    int32_t count = 0;
    const double t0 = std::clamp(t, 0.0, 1.0), u = std::clamp(t + q, 0.0, 1.0);
    for (int32_t i = 0; i < n - 1; i += 2) {
        const float len = pointDist(band[i], band[i + 1]);
        const PointF p = geomPointTowardAtDistance(band[i], band[i + 1], (float)(len * t0));
        const PointF r = geomPointTowardAtDistance(band[i], band[i + 1], (float)(len * u));
        if (!pointsAppend(&out, &count, p.x, p.y) || !pointsAppend(&out, &count, r.x, r.y)) {
            pointsFree(&out);
            return nullptr;
        }
    }
    *outCount = count;
    return out;
}

// Like radialBandSlice, but the strip drifts across the band as it goes round, so that the laps
// join into one spiral. n is made even before it is tested, which also keeps n / 2 below from
// being 0.
PointF* radialBandSpiral(const PointF* ring, int32_t n, int32_t laps, double t0, double step, double q,
                         int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    n -= n & 1;
    if (!outCount || !ring || n < 1)
        return nullptr;
    PointF* out = nullptr;
    int32_t count = 0;
    // With 40 points and step 0.2 there are 20 pairs and dt is 0.01, so a lap ends at the share
    // where the next begins. Taking t from j again for each lap keeps rounding errors from adding
    // up.
    const double dt = step / (n / 2);
    for (int32_t j = 0; j < laps; ++j) {
        double t = j * step + t0;
        for (int32_t i = 0; i < n - 1; i += 2) {
            const float len = pointDist(ring[i], ring[i + 1]);
            const double lo = std::clamp(t, 0.0, 1.0), hi = std::clamp(t + q, 0.0, 1.0);
            const PointF p = geomPointTowardAtDistance(ring[i], ring[i + 1], (float)(len * lo));
            const PointF r = geomPointTowardAtDistance(ring[i], ring[i + 1], (float)(len * hi));
            if (!pointsAppend(&out, &count, p.x, p.y) || !pointsAppend(&out, &count, r.x, r.y)) {
                pointsFree(&out);
                return nullptr;
            }
            t += dt;
        }
    }
    *outCount = count;
    return out;
}

// Squared lengths are compared and one root is taken at the end. A null band or one of fewer than
// two points gives 0.
float radialBandWidth(const PointF* band, int32_t n)
{
    if (!band)
        return 0;
    float widest = 0;
    for (int32_t i = 0; i < n - 1; i += 2)
        widest = std::max(widest, pointDistSquared(band[i], band[i + 1]));
    return std::sqrt(widest);
}

// Covers the band with runs side by side: back and forth in an open column, one spiral in a ring.
// Returns 1 with a new array, or 0 with the outputs cleared.
int32_t radialParallelRuns(int32_t closed, const PointF* band, int32_t n, float startX, float startY,
                           float spacing, float stitchLength, PointF** out, int32_t* outCount)
{
    if (!out || !outCount)
        return 0;
    *out = nullptr;
    *outCount = 0;
    if (!band || n < 1 || !((double)stitchLength >= 0.01) || !((double)spacing >= 0.01))
        return 0;
    const PointF v = geomNearestVertex(band, n, nullptr, PointF{startX, startY});
    const double w = radialBandWidth(band, n);
    const double q = spacing / 4.0;
    // A band narrower than half the spacing gets a single point, the vertex nearest the start.
    // This also catches a width of 0, which would be a divisor below.
    if (2 * q > w) {
        *out = pointListGive(PointList{v}, outCount);
        return *out ? 1 : 0;
    }
    // Width 40 and spacing 8 give q 2, k 4 from 36 / 8 = 4.5, step 36 / 4 / 40 = 0.225 and qf
    // 0.05. The five runs of an open band then lie 9 apart, as rounding k down widens the gaps.
    // The lower bound of 1 keeps k from being 0 as a divisor.
    const int32_t k = std::max(1, (int32_t)((w - 2 * q) / spacing));
    const double step = (w - 2 * q) / k / w, qf = q / w;
    PointList result;
    if (!closed) {
        for (int32_t i = 0; i <= k; ++i) {
            int32_t m = 0;
            PointList slice = pointListTake(radialBandSlice(band, n, i * step, qf, &m), m);
            if (slice.empty())
                return 0;
            // Every second strip is turned round, so that a run starts at the end of the column
            // where the one before it stopped.
            if (i & 1)
                geomReversePointsInPlace(slice.data(), (int32_t)slice.size());
            const PointList run = walkOf(0, slice.data(), (int32_t)slice.size(), stitchLength);
            if (run.empty())
                return 0;
            result.insert(result.end(), run.begin(), run.end());
        }
    } else {
        const PointList ring = restartAtPair(band, n, PointF{startX, startY});
        if (ring.empty())
            return 0;
        int32_t m = 0;
        const PointList spiral =
            pointListTake(radialBandSpiral(ring.data(), (int32_t)ring.size(), k, 0.0, step, qf, &m), m);
        if (spiral.empty())
            return 0;
        result = walkOf(0, spiral.data(), (int32_t)spiral.size(), stitchLength);
        if (result.empty())
            return 0;
    }
    *out = pointListGive(result, outCount);
    return *out ? 1 : 0;
}

// Travels from the entry to the runs over the middle band and ends at or near the exit. If the
// runs cannot be made, a plain travel from entry to exit takes their place.
PointF* radialUnderlayParallel(int32_t closed, const PointF* a, int32_t nA, const PointF* b, int32_t nB,
                               float rungSpacing, const PointF* middle, int32_t nMiddle, float entryX,
                               float entryY, float exitX, float exitY, float stitchLength, float h,
                               float spacing, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !((double)stitchLength >= 0.01) || !((double)spacing >= 0.01))
        return nullptr;
    Band band{middle, nMiddle};
    if (!closed) {
        int32_t k0 = 0, k1 = 0;
        endTrim(a, nA, b, nB, h, rungSpacing, &k0, &k1);
        if (band.p && band.n > k0 + k1)
            band.trim(k0, k1);
    }
    auto travel = [&](PointF from, PointF to) {
        int32_t m = 0;
        return pointListTake(radialTravelEntryExit(closed, band.n, band.p, band.n, band.p, from.x, from.y,
                                                   to.x, to.y, &m, stitchLength),
                             m);
    };
    const PointF entry{entryX, entryY}, exit{exitX, exitY};
    PointF* z = nullptr;
    int32_t nz = 0;
    PointList result;
    if (!closed) {
        if (!band.p || band.n < 1)
            return nullptr;
        const PointList lead = travel(entry, band.p[0]);
        if (!radialParallelRuns(0, band.p, band.n, band.p[0].x, band.p[0].y, spacing, stitchLength, &z,
                                &nz)) {
            result = travel(entry, exit);
        } else {
            const PointList runs = pointListTake(z, nz);
            const PointList tail = travel(runs.back(), exit);
            result = lead;
            result.insert(result.end(), runs.begin(), runs.end());
            result.insert(result.end(), tail.begin(), tail.end());
        }
    } else {
        // The spiral is built from the pair nearest the exit and then reversed, so the sewing
        // starts at its far end and finishes by the exit.
        const PointF v = band.p && band.n > 0 ? geomNearestVertex(band.p, band.n, nullptr, exit) : exit;
        if (!radialParallelRuns(1, band.p, band.n, v.x, v.y, spacing, stitchLength, &z, &nz)) {
            result = travel(entry, exit);
        } else {
            PointList runs = pointListTake(z, nz);
            std::reverse(runs.begin(), runs.end());
            PointList lead = travel(entry, runs[0]);
            // The lead goes to runs[0], which runs adds itself, so its last point is dropped; a
            // lead of one or two points is kept whole.
            if (lead.size() > 2)
                lead.pop_back();
            result = lead;
            result.insert(result.end(), runs.begin(), runs.end());
        }
    }
    return pointListGive(result, outCount);
}

PointF* radialCentreRunFromSpokes(int32_t closeRun, int32_t nA, const PointF* a, int32_t nB, const PointF* b,
                                  int32_t nSpokes, const PointF* spokes, float stitchLength, float spacing,
                                  float widthPercent, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !a || nA < 1 || !b || nB < 1 || !spokes || nSpokes < 1 ||
        !((double)stitchLength >= 0.01) || !((double)spacing >= 0.01) || !((double)widthPercent >= 0.01))
        return nullptr;
    // The strip lies evenly around the middle of the rung: 20 percent gives p 0.1 and the
    // fractions 0.4 to 0.6, and 100 percent or more gives the whole rung.
    const float p = std::clamp(widthPercent / 100.0f, 0.0f, 1.0f) / 2;
    const float f1 = std::clamp(0.5f - p, 0.0f, 1.0f), f2 = std::clamp(p + 0.5f, 0.0f, 1.0f);
    PointF* line = nullptr;
    int32_t nLine = 0, nStitches = 0;
    // The generator is run only for the line between f1 and f2. Its stitches are thrown away, so
    // entry and exit are simply both b[0].
    PointF* stitches = radialGenerateFromSpokes(
        a, nA, b, nB, spokes, nSpokes, spacing, 0, b[0].x, b[0].y, b[0].x, b[0].y, stitchLength, 1.0f, 0, 0,
        nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, &nStitches, 0, 0, nullptr, nullptr, 0, 0, nullptr,
        nullptr, 0, 0, nullptr, nullptr, f1, f2, &line, &nLine);
    if (!stitches) {
        // The line may have been made before the stitches failed, so it is freed on this exit too.
        free(line);
        return nullptr;
    }
    free(stitches);
    const PointList walk = walkOf(closeRun, line, nLine, stitchLength);
    free(line);
    return pointListGive(walk, outCount);
}
