// Radial finishing pipeline.
#include "engine/kernels/radialfinish.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/bunchedends.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/stitchsplit.h"
#include "engine/kernels/travelrun.h"
#include "engine/kernels/turnspans.h"
#include "platform/random15.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The largest compensation amount and extension of the width step.
const float kMaxAmount = 100.0f;

// Limits v to lo..hi. Both comparisons are false for a NaN, which therefore comes back unchanged.
float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Null means an empty list or no memory. The callers here rule out the empty list first, so to
// them it means no memory.
PointF* copyOf(const PointF* points, int32_t n)
{
    if (!points || n < 1)
        return nullptr;
    PointF* c = static_cast<PointF*>(malloc((size_t)n * sizeof(PointF)));
    if (c)
        memcpy(c, points, (size_t)n * sizeof(PointF));
    return c;
}

// geomNearestVertex reports how many points are left from the found vertex on, itself included:
// with n = 10 and remaining = 3 the index is 7.
int32_t nearestIndex(const PointF* points, int32_t n, PointF p)
{
    int32_t remaining = n;
    geomNearestVertex(points, n, &remaining, p);
    return n - remaining;
}

// Replaces *list (count *n) by next (count m, read after next was made) when next is not null; frees
// the old list. False (the
// old list kept) when next is null.
bool replaceList(PointF** list, int32_t* n, PointF* next, const int32_t& m)
{
    // Keeping the old list on failure leaves the caller's pointer valid, so fail() in radialFinish
    // can still free it.
    if (!next)
        return false;
    free(*list);
    *list = next;
    *n = m;
    return true;
}

} // namespace

// Treats the list as a zigzag in which the neighbours of an entry lie on the opposite rail, and
// measures each moved end from that rail. Base points are read from the input r, not from out, so
// moving one end does not disturb the next.
PointF* radialAdjustWidths(const PointF* r, int32_t n, int32_t side, float a, float b, float ext,
                           int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !r || n < 1)
        return nullptr;
    // One point has no rung to measure against.
    if (n < 2) {
        *outCount = n;
        return copyOf(r, n);
    }
    // The remainder runs from 0 to 99, so b itself is not reached: a = 0.5 and b = 0.9 give 0.5 to
    // 0.896. A number is drawn even when a equals b, which still advances the shared generator.
    auto factor = [&]() { return a + (b - a) * (float)(random15Next() % 100) * 0.01f; };
    // p moved along the line from base through it to its length times f plus e.
    auto scaled = [&](PointF base, PointF p, float f, float e) {
        // An end 40 from its base with f = 0.8 and e = 5 lands 37 from it.
        return geomPointTowardAtDistance(base, p, pointDist(base, p) * f + e);
    };
    // Needs a neighbour on both sides, so i must lie in 1..n - 2; the first and last entries use
    // their single neighbour as base instead.
    auto mid = [&](int32_t i) { return geomMidpoint(r[i - 1], r[i + 1]); };
    PointF* out = nullptr;
    int32_t count = 0, produced = 0;
    bool ok = true;
    auto add = [&](PointF p) {
        // Counts the entries handled, not the points stored, because the append skips repeats; the
        // tail test below depends on that difference.
        ++produced;
        ok = ok && pointsAppendUnique(&out, &count, p.x, p.y);
    };
    const bool extend = ext > 0.01f;
    // With n = 5 the loop runs for k = 2 and 4 and handles all entries, the last one unextended
    // for want of a following point. With n = 4 it stops after r[2], leaving r[3] to the tail
    // step.
    if (side == 1) {
        add(extend ? scaled(r[1], r[0], 1, ext) : r[0]);
        for (int32_t k = 2; k < n; k += 2) {
            add(scaled(mid(k - 1), r[k - 1], factor(), 0));
            add(extend && k < n - 1 ? scaled(r[k + 1], r[k], 1, ext) : r[k]);
        }
    } else if (side == 2) {
        // The first rung has no earlier neighbour, so its odd-rail end serves as the base. From
        // then on each pass handles a pair, and an odd n leaves one entry over.
        add(scaled(r[1], r[0], factor(), 0));
        add(extend ? scaled(r[0], r[1], 1, ext) : r[1]);
        for (int32_t k = 3; k < n; k += 2) {
            add(scaled(mid(k - 1), r[k - 1], factor(), 0));
            add(extend ? scaled(r[k - 1], r[k], 1, ext) : r[k]);
        }
    } else {
        // Both ends of a rung move, so each takes half the change: a factor of 0.5 becomes 0.75
        // per end, and a rung of 40 loses 10 at each end, leaving 20. The extension is not halved.
        a += (1 - a) / 2;
        b += (1 - b) / 2;
        add(scaled(r[1], r[0], factor(), ext));
        for (int32_t i = 1; i <= n - 2; ++i)
            add(scaled(mid(i), r[i], factor(), ext));
        add(scaled(r[n - 2], r[n - 1], factor(), ext));
    }
    // Sides 1 and 2 work in pairs and can leave the last entry unhandled; it is kept where it was.
    if (produced < n)
        add(r[n - 1]);
    if (!ok) {
        pointsFree(&out);
        return nullptr;
    }
    *outCount = count;
    return pointsTakeExact(&out, count);
}

PointF* radialScaleWidths(const PointF* r, int32_t n, float factor, int32_t positive, int32_t* outCount)
{
    // The factor is shared between the two ends by side 0: for a two-point rung of 40, a factor of
    // 1.5 puts each end 50 from the other's old place, making 60. An amount of 5 makes the same
    // rung 50.
    if (positive) {
        const float a = clampf(factor, 0.5f, 2.0f);
        return radialAdjustWidths(r, n, 0, a, a, 0, outCount);
    }
    return radialAdjustWidths(r, n, 0, 1.0f, 1.0f, clampf(factor, 0, kMaxAmount), outCount);
}

// Direction is decided on the reference s alone and applied to both lists, so they keep running
// the same way. The exit is then looked up in each copy separately, since dropped repeats can give
// the lists different lengths.
int32_t radialOrientToEntry(int32_t closed, const PointF* r, int32_t nR, const PointF* s, int32_t nS,
                            float entryX, float entryY, float exitX, float exitY, PointF** outR,
                            int32_t* outNR, PointF** outS, int32_t* outNS, int32_t* exitIndexR,
                            int32_t* exitIndexS)
{
    if (!outR || !outNR || !outS || !outNS || !exitIndexR || !exitIndexS)
        return 0;
    *outR = *outS = nullptr;
    *outNR = *outNS = 0;
    *exitIndexR = *exitIndexS = 0;
    if (!r || nR < 1 || !s || nS < 1)
        return 0;
    const PointF entry{entryX, entryY}, exit{exitX, exitY};
    bool reverse = false;
    if (!closed) {
        reverse = nearestIndex(s, nS, entry) > nearestIndex(s, nS, exit);
    } else {
        // The restarted ring only serves to measure how far the exit lies from the entry; the
        // returned copies keep their own starting point.
        const PointF start = geomNearestVertex(s, nS, nullptr, entry);
        int32_t m = 0;
        PointF* restarted = geomSectionOfClosed(s, nS, start, &m);
        if (!restarted)
            return 0;
        int32_t remaining = m;
        geomNearestVertex(restarted, m, &remaining, exit);
        // remaining - 1 is the number of steps from the exit to the end. For m = 10, an exit at
        // index 7 gives 4 < 10 and reverses, while index 4 gives 10 < 10 and does not.
        reverse = 2 * (remaining - 1) < m;
        free(restarted);
    }
    PointF* rc = copyOf(r, nR);
    PointF* sc = copyOf(s, nS);
    if (!rc || !sc) {
        free(rc);
        free(sc);
        return 0;
    }
    if (reverse) {
        geomReversePoints(rc, nR);
        geomReversePoints(sc, nS);
    }
    *outR = rc;
    *outS = sc;
    *outNR = nR;
    *outNS = nS;
    *exitIndexR = std::min(nearestIndex(rc, nR, exit), nR - 1);
    *exitIndexS = std::min(nearestIndex(sc, nS, exit), nS - 1);
    return 1;
}

PointF* radialSpanMode(int32_t closed, int32_t n, PointF* r, int32_t mode, float spanValue,
                       float stitchLength, PointF* table, int32_t nT, float spacing, int32_t exitIndex,
                       PointF* exitPoint, int32_t* exitMoved, int32_t* outCount)
{
    if (exitMoved)
        *exitMoved = 0;
    if (outCount)
        *outCount = 0;
    // The negated comparison also refuses a NaN spacing.
    if (!outCount || !r || n <= 0 || !((double)spacing >= 0.01))
        return nullptr;
    int32_t count = 0;
    PointF* out = nullptr;
    if (n < 2) {
        out = copyOf(r, n);
        count = out ? n : 0;
    } else if (mode == 2) {
        out = radialFanBunched(closed, n, r, exitIndex, spacing, spacing / 2, spanValue, &count);
    } else if (mode == 3) {
        out = radialChordBunched(closed, n, r, spacing, &count);
    } else if (mode == 4) {
        // Rebuilding the turns comes first, and the spreading then works on the new list rather
        // than on r.
        out = radialTurnSpans(closed, n, r, stitchLength, table, nT, spacing, exitIndex, exitPoint, exitMoved,
                              &count);
        if (out)
            radialSpreadBunched(count, out, spacing);
    } else {
        // Spreads the caller's list in place before copying it, so r stays changed even if the
        // copy fails.
        radialSpreadBunched(n, r, spacing);
        out = copyOf(r, n);
        count = out ? n : 0;
    }
    if (!out || count < 1) {
        free(out);
        return nullptr;
    }
    *outCount = count;
    return out;
}

// Builds the path in sewing order through one unique append, so pieces that meet at a shared point
// do not repeat it. Once an append fails, ok turns the remaining ones into no-ops and the partial
// list is freed at the end.
PointF* radialEntryExitRuns(int32_t closed, int32_t n, const PointF* r, int32_t nS, const PointF* s,
                            float entryX, float entryY, float exitX, float exitY, int32_t* outCount,
                            float stitchLength)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !r || n < 1 || !((double)stitchLength > 0.01))
        return nullptr;
    const PointF entry{entryX, entryY}, exit{exitX, exitY};
    PointF* out = nullptr;
    int32_t count = 0;
    bool ok = true;
    auto add = [&](PointF p) { ok = ok && pointsAppendUnique(&out, &count, p.x, p.y); };
    if (!closed) {
        const int32_t ia = nearestIndex(r, n, entry), ib = nearestIndex(r, n, exit);
        if (!pointsCoincide(r[ia], r[0]))
            add(r[ia]);
        // From index 1 a single step leads back to r[0], so only a more distant entry needs a run.
        if (ok && ia >= 2)
            ok = radialTravelIndices(n, r, nS, s, ia, 0, stitchLength, &out, &count) != 0;
        // Sewing goes one point past the exit, then travels to the far end and zigzags back. With
        // n = 10 and ib = 6, c is 8: points 0 to 7 are sewn, a run leads from 7 to 9, and 9 down
        // to 6 follow.
        const int32_t c = ib < n - 1 ? ib + 2 : ib + 1;
        for (int32_t i = 0; i < c; ++i)
            add(r[i]);
        if (ok && n - c > 1)
            ok = radialTravelIndices(n, r, nS, s, c - 1, n - 1, stitchLength, &out, &count) != 0;
        for (int32_t i = n - 1; i >= ib; --i)
            add(r[i]);
    } else {
        int32_t m = 0, mS = 0;
        PointF* ring = geomSectionOfClosed(r, n, geomNearestVertex(r, n, nullptr, entry), &m);
        PointF* ringS =
            s && nS > 0 ? geomSectionOfClosed(s, nS, geomNearestVertex(s, nS, nullptr, entry), &mS) : nullptr;
        // A missing reference is allowed, but one that was given and could not be restarted is a
        // failure. Nothing has been appended to out yet, so only the rings need freeing.
        if (!ring || (s && nS > 0 && !ringS)) {
            free(ring);
            free(ringS);
            return nullptr;
        }
        const int32_t ib = nearestIndex(ring, m, exit);
        // An exit at either end of the restarted ring needs no run, as one round already begins
        // and ends there.
        if (ib == 0 || ib == m - 1) {
            for (int32_t i = 0; i < m; ++i)
                add(ring[i]);
        } else {
            // With m = 10 and ib = 4 the run leads from 0 to 4, then 4 to 9 and 0 to 4 are sewn,
            // closing the round at the exit.
            ok = radialTravelIndices(m, ring, mS, ringS, 0, ib, stitchLength, &out, &count) != 0;
            for (int32_t i = ib; i < m; ++i)
                add(ring[i]);
            for (int32_t i = 0; i <= ib; ++i)
                add(ring[i]);
        }
        free(ring);
        free(ringS);
    }
    if (!ok || count < 1) {
        pointsFree(&out);
        return nullptr;
    }
    *outCount = count;
    return pointsTakeExact(&out, count);
}

PointF* radialFinish(int32_t closed, const PointF* rungs, int32_t n, float spacing, float entryX,
                     float entryY, float exitX, float exitY, float stitchLength, float compensation,
                     int32_t spanMode, float spanValue, PointF* table, int32_t nT, int32_t bleeds,
                     int32_t bleedDirection, float bleedStart, float bleedEnd, int32_t splitStitches,
                     float splitLength, float phasesPerLength, float returnOffset, int32_t midReturns,
                     const BlockPattern* pattern, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n <= 0 || !((double)spacing >= 0.01))
        return nullptr;
    int32_t nR = n, nS = 0, nD = 0;
    PointF* r = copyOf(rungs, n);
    PointF *s = nullptr, *d = nullptr;
    // Each of the three pointers is either null or owned here, so this can be called at any stage.
    auto fail = [&]() {
        free(r);
        free(s);
        free(d);
        return nullptr;
    };
    if (!r)
        return fail();

    // Width step.
    const bool active =
        (compensation >= 0.01f && std::fabs(compensation - 1) > 0.01f) || compensation < -0.01f;
    float ext = 0;
    if (active) {
        // A bleed on both rails absorbs the compensation, so the ends are moved in one pass
        // instead of two.
        if (bleeds != 1 || bleedDirection != 0) {
            int32_t m = 0;
            if (!replaceList(&r, &nR,
                             radialScaleWidths(r, nR, std::fabs(compensation), compensation >= 0.01f, &m), m))
                return fail();
        } else if (compensation >= 0.01f) {
            // A compensation of 1.2 turns a bleed of 0.5 to 0.9 into 0.6 to 1.08.
            bleedStart *= compensation;
            bleedEnd *= compensation;
        } else {
            ext = clampf(std::fabs(compensation), 0, kMaxAmount);
        }
    }
    s = copyOf(r, nR);
    nS = nR;
    if (!s)
        return fail();

    // Bleed step: the reference takes the fixed factor, the working list the random one.
    if (bleeds == 1) {
        int32_t m = 0;
        // Both lists are derived from the same r, so the reference must be made before the next
        // call replaces r.
        if (!replaceList(&s, &nS, radialAdjustWidths(r, nR, bleedDirection, bleedStart, bleedStart, ext, &m),
                         m))
            return fail();
        if (!replaceList(&r, &nR, radialAdjustWidths(r, nR, bleedDirection, bleedStart, bleedEnd, ext, &m),
                         m))
            return fail();
    }

    // Orientation.
    {
        PointF *orR = nullptr, *orS = nullptr;
        int32_t oNR = 0, oNS = 0, exitS = 0, exitR = 0;
        if (!radialOrientToEntry(closed, r, nR, s, nS, entryX, entryY, exitX, exitY, &orR, &oNR, &orS, &oNS,
                                 &exitR, &exitS))
            return fail();
        free(r);
        free(s);
        r = orR;
        s = orS;
        nR = oNR;
        nS = oNS;

        // Taken before the span step can move or rebuild rung ends, so the pattern's anchor stays
        // independent of it.
        if (pattern) {
            d = copyOf(r, nR);
            nD = nR;
            if (!d)
                return fail();
        }

        // Span step: a mode that produces nothing leaves the list as it is.
        if (spanMode != 0) {
            PointF exitPoint{exitX, exitY};
            int32_t exitMoved = 0, m = 0;
            PointF* r2 = radialSpanMode(closed, nR, r, spanMode, spanValue, stitchLength, table, nT, spacing,
                                        exitR, &exitPoint, &exitMoved, &m);
            if (r2 && m > 0) {
                replaceList(&r, &nR, r2, m);
                // The travel step searches for the vertex nearest the exit, so it must be given
                // the moved point.
                if (closed && spanMode == 4 && exitMoved) {
                    exitX = exitPoint.x;
                    exitY = exitPoint.y;
                }
            } else {
                free(r2);
            }
        }
    }

    // Cutting step.
    if (splitStitches == 1) {
        int32_t m = 0;
        if (!replaceList(
                &r, &nR,
                radialSplitStitches(r, nR, splitLength, phasesPerLength, returnOffset, midReturns, &m), m))
            return fail();
    } else if (pattern) {
        int32_t m = 0;
        if (!replaceList(&r, &nR, radialPatternSplit(closed, r, nR, d, nD, pattern, &m), m))
            return fail();
    }
    // Cleared after freeing because a failure in the travel step still goes through fail(), which
    // would free it again.
    free(d);
    d = nullptr;

    // Travel step.
    if (stitchLength > 0) {
        int32_t m = 0;
        if (!replaceList(
                &r, &nR,
                radialEntryExitRuns(closed, nR, r, nS, s, entryX, entryY, exitX, exitY, &m, stitchLength), m))
            return fail();
    }
    free(s);
    s = nullptr;
    if (nR < 1)
        return fail();
    *outCount = nR;
    return r;
}
