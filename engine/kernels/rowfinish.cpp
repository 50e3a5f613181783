// Radial row finish.
#include "engine/kernels/rowfinish.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/resample.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/pointlist.h"
#include "engine/kernels/rungkernels.h"
#include "engine/kernels/travelrun.h"
#include "platform/random15.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// How far the pairs of a row reach toward its neighbours, and beyond and inside a column's edge.
const float kPairReach = 0.2f;
// The least distance of a spiral point from the rail it starts from.
const float kSpiralEdge = 0.2f;
// The rays that extend a row to a cap reach this far.
const float kCapRay = 10000.0f;

// Compares p with the last point alone, so a path may still return to a place it visited earlier;
// what is dropped is a step of practically no length.
void appendUnique(PointList& v, PointF p)
{
    if (v.empty() || !pointsCoincide(v.back(), p))
        v.push_back(p);
}

// The search reports its answer as the number of points left from the nearest vertex to the end of
// the array, hence the subtraction: with n = 8 and 3 remaining, the index is 5. Because remaining
// starts at n, a search that leaves it untouched yields index 0.
int32_t nearestIndex(const PointF* points, int32_t n, PointF p)
{
    int32_t remaining = n;
    geomNearestVertex(points, n, &remaining, p);
    return n - remaining;
}

// True when the line runs from p to q (each end within 0.01 in x and y).
bool capFits(const PointF* cap, int32_t n, PointF p, PointF q)
{
    return cap && n > 0 && pointsCoincide(cap[0], p) && pointsCoincide(cap[n - 1], q);
}

} // namespace

PointF* radialRandomRun(float fromX, float fromY, float toX, float toY, float stitchLength, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    // The comparison is negated so that a NaN stitch length is refused together with the short
    // ones.
    if (!outCount || !((double)stitchLength >= 0.01))
        return nullptr;
    const float half = stitchLength / 2;
    const PointF from{fromX, fromY}, to{toX, toY};
    PointList run{from};
    const float d = pointDist(to, from);
    if (d > 0.01f) {
        float pos = 0;
        for (;;) {
            // The last stitch may be as long as a full stitch length. From here on more than one
            // stitch length is left, so the shortest draw of half a stitch always passes the test
            // below and the redraw loop can end.
            if (d - pos <= stitchLength) {
                appendUnique(run, to);
                break;
            }
            // The draw of 0 to 99 scales the upper half of the stitch length. With stitchLength
            // 30, a draw of 50 gives 0.5 x 15 + 15 = 22.5.
            const float step = (float)(random15Next() % 100) * 0.01f * (stitchLength - half) + half;
            // Redraws without advancing when the rest would be under a quarter stitch. With
            // stitchLength 30 and 31 left, a draw of 99 steps 29.85 and leaves 1.15, below 7.5, so
            // it is rejected; a draw of 50 leaves 8.5 and is taken.
            if (d - (pos + step) < half * 0.5f)
                continue;
            pos += step;
            appendUnique(run, geomStepToward(from, to, pos));
        }
    }
    return pointListGive(run, outCount);
}

// Builds a corridor of point pairs around the current row and lets radialCentreWalk lay the
// stitches through it. With two neighbours the corridor comes from them alone, and the current row
// then supplies just the two end points; in an edge row it also fixes where the pairs lie.
PointF* radialRowRun(int32_t nPrev, const PointF* prev, int32_t nCur, const PointF* cur, int32_t nNext,
                     const PointF* next, PointF* scratch, float stitchLength, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !cur || nCur <= 1 || !scratch)
        return nullptr;
    const float half = stitchLength / 2;
    // Between 0.5 and 0.995 of a stitch, drawn anew per row and handed to the walk. The draw
    // precedes the copy case below, so even a row without neighbours advances the random sequence
    // by one.
    const float firstLength = half + (float)(random15Next() % 100) * half * 0.01f;
    const bool hasPrev = prev && nPrev > 0, hasNext = next && nNext > 0;
    if (!hasPrev && !hasNext)
        return pointListGive(PointList(cur, cur + nCur), outCount);
    int32_t count = 0;
    // t0 and t1 are fractions of the distance from e to f; a fraction above 1 lands beyond f. Two
    // scratch entries are written per call, which sets the room the caller must provide.
    auto pair = [&](PointF e, PointF f, float t0, float t1) {
        const float len = pointDist(e, f);
        scratch[count++] = geomPointTowardAtDistance(e, f, t0 * len);
        scratch[count++] = geomPointTowardAtDistance(e, f, t1 * len);
    };
    if (hasPrev && hasNext) {
        // The shorter neighbour limits the pairs. With the neighbours at 0 and 8 across the
        // column, the pair lies at 0.3 x 8 = 2.4 and 0.7 x 8 = 5.6, on both sides of a row at 4.
        for (int32_t s = 0; s < std::min(nPrev, nNext); ++s)
            pair(prev[s], next[s], 0.5f - kPairReach, 0.5f + kPairReach);
    } else {
        // The edge row: from the neighbouring row out over the rail and back inside.
        const PointF* other = hasNext ? next : prev;
        // Here the pairs also read the current row, so its length limits them too. With the
        // neighbour 4 away from the rail, the pair lies 4.4 and 3.2 from the neighbour: 0.4
        // outside the rail and 0.8 inside.
        const int32_t m = std::min(hasNext ? nNext : nPrev, nCur);
        for (int32_t s = 0; s < m; ++s)
            pair(other[s], cur[s], 1 + kPairReach / 2, 1 - kPairReach);
    }
    int32_t nWalk = 0;
    PointList walk =
        pointListTake(radialCentreWalk(0, scratch, count, stitchLength, firstLength, 1, &nWalk), nWalk);
    if (walk.empty())
        return nullptr;
    // The walk need not touch the row's ends, so they are added where missing. Clipping and the
    // travel runs rely on the run spanning the whole row.
    PointList run;
    if (!pointsCoincide(walk.front(), cur[0]))
        run.push_back(cur[0]);
    run.insert(run.end(), walk.begin(), walk.end());
    if (!pointsCoincide(walk.back(), cur[nCur - 1]))
        run.push_back(cur[nCur - 1]);
    return pointListGive(run, outCount);
}

// Treats the start cap first and the end cap second, the latter on the already changed run. A cap
// that is neither crossed nor hit by the extending ray leaves its end of the run as it was.
PointF* radialClipRowToCaps(const PointF* run, int32_t n, const PointF* capC, int32_t nC, const PointF* capD,
                            int32_t nD, float stitchLength, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !run || n < 1)
        return nullptr;
    PointList r(run, run + n);
    auto crossings = [&](const PointF* cap, int32_t nCap) {
        int32_t m = 0;
        return pointListTake(geomPolylineIntersections(0, r.data(), (int32_t)r.size(), 0, cap, nCap, &m), m);
    };
    auto extension = [&](PointF from, PointF to) {
        int32_t m = 0;
        return pointListTake(radialRandomRun(from.x, from.y, to.x, to.y, stitchLength, &m), m);
    };
    if (capC && nC > 0) {
        // Keeping what follows the last crossing removes any earlier weaving of the run back and
        // forth over the cap.
        const PointList hits = crossings(capC, nC);
        if (!hits.empty()) {
            int32_t m = 0;
            PointList cut = pointListTake(
                geomPolylineSectionWrap(r.data(), (int32_t)r.size(), hits.back(), r.back(), &m), m);
            if (!cut.empty())
                r = cut;
        } else {
            // Finds the first point clearly apart from the start, since a coinciding point would
            // give the ray no direction. The ray runs from r[j] back through r[0] and onward.
            size_t j = 1;
            while (j < r.size() && !(pointDist(r[j], r[0]) > 0.01f))
                ++j;
            PointF h;
            if (j < r.size() &&
                geomSegmentHitsPolyline(nC, capC, r[0], geomPointTowardAtDistance(r[j], r[0], kCapRay), &h) &&
                !pointsCoincide(h, r[0])) {
                // The extension replaces everything before r[j], the old start included, with
                // fresh random stitches from the cap. Its last point is r[j] itself, so it is
                // removed before the rest of the run is joined on.
                PointList e = extension(h, r[j]);
                if (!e.empty()) {
                    e.pop_back();
                    e.insert(e.end(), r.begin() + (long)j, r.end());
                    r = e;
                }
            }
        }
    }
    if (capD && nD > 0 && !r.empty()) {
        const PointList hits = crossings(capD, nD);
        if (!hits.empty()) {
            int32_t m = 0;
            PointList cut = pointListTake(
                geomPolylineSectionWrap(r.data(), (int32_t)r.size(), r[0], hits.front(), &m), m);
            if (!cut.empty())
                r = cut;
        } else if (r.size() >= 2) {
            // The mirror of the start: the direction comes from the last point clearly apart from
            // the end, and the ray leaves through the end.
            long j = (long)r.size() - 2;
            while (j >= 0 && !(pointDist(r[(size_t)j], r.back()) > 0.01f))
                --j;
            PointF h;
            if (j >= 0 &&
                geomSegmentHitsPolyline(nD, capD, r.back(),
                                        geomPointTowardAtDistance(r[(size_t)j], r.back(), kCapRay), &h) &&
                !pointsCoincide(h, r.back())) {
                const PointList e = extension(r[(size_t)j], h);
                if (!e.empty()) {
                    r.pop_back();
                    for (PointF p : e)
                        appendUnique(r, p);
                }
            }
        }
    }
    return pointListGive(r, outCount);
}

// Both shapes start from the same gap count g. A ring collects the pairs of its laps in one list
// and walks them once, ignoring the caps and leaving first and last null. An open column sends its
// rows one by one through radialRowRun and radialClipRowToCaps and chains the results.
PointF* radialRowsAndSpiral(int32_t closed, const PointF* rungs, int32_t n, const PointF* capC, int32_t nC,
                            const PointF* capD, int32_t nD, float rungSpacing, float stitchLength,
                            int32_t endFlag, PointF** first, int32_t* nFirst, PointF** last, int32_t* nLast,
                            int32_t* outCount)
{
    if (first && nFirst) {
        *first = nullptr;
        *nFirst = 0;
    }
    if (last && nLast) {
        *last = nullptr;
        *nLast = 0;
    }
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n < 2 || !(rungSpacing > 0.01f))
        return nullptr;
    float widest = 0;
    // Steps through the list as a zigzag, so the diagonal from one rung's rail B end to the next
    // rung's rail A end counts as well as the rungs themselves.
    for (int32_t i = 1; i < n; ++i)
        widest = std::max(widest, pointDist(rungs[i - 1], rungs[i]));
    // Rounds to the nearest count: a widest step of 43 at spacing 4 gives 10.75 and so g = 11.
    int32_t g = (int32_t)std::floor(widest / rungSpacing + 0.5f);
    const int32_t pairsCount = n / 2;
    PointList body, firstRow, lastRow;

    if (closed) {
        // The spiral: lap 0 on rail A, laps 1..g across the ring, lap g + 1 on rail B.
        PointList pairs;
        auto lapPoint = [&](PointF from, PointF to, float d) {
            pairs.push_back(geomPointTowardAtDistance(from, to, d));
        };
        for (int32_t lap = 0; lap <= g + 1; ++lap) {
            for (int32_t k = 0; k < pairsCount; ++k) {
                const PointF a = rungs[2 * k], b = rungs[2 * k + 1];
                const float w = pointDist(a, b);
                const int32_t i = 2 * k + 1;
                // A ring narrower than half the spacing has no middle laps: its edge laps take their bounds.
                const float tEdge = g > 0 ? w / (float)g / 8 : kSpiralEdge;
                if (lap == 0) {
                    // Measured from rail B, so w is rail A itself. With w = 40 and g = 10, tEdge
                    // is 0.5: the pair lies at 40.2, capped just outside the rail, and 39.5,
                    // inside it.
                    lapPoint(b, a, std::min(w + tEdge, w + kSpiralEdge));
                    lapPoint(b, a, std::max(w - tEdge, kSpiralEdge));
                } else if (lap == g + 1) {
                    lapPoint(a, b, std::max(w - tEdge, kSpiralEdge));
                    lapPoint(a, b, std::min(w + tEdge, w + kSpiralEdge));
                } else {
                    const float f0 = (float)(lap - 1) / (float)g, f1 = (float)lap / (float)g;
                    const float t = w / (float)g / 4;
                    // The position drifts by one gap during a lap, so a lap ends about where the
                    // next begins. With w = 40, g = 10, n = 8, lap 3 and k = 2, it is 8 + 4 x 5 /
                    // 8 = 10.5 from rail A, and with t = 1 the pair lies at 9.5 and 11.5.
                    const float s = f0 * w + (f1 - f0) * w * (float)i / (float)n;
                    // Near rail A the lower bound matters: in lap 1 at k = 0 the same ring has s =
                    // 0.5 and t = 1, and -0.5 is raised to 0.2.
                    lapPoint(a, b, std::max(s - t, kSpiralEdge));
                    lapPoint(a, b, std::min(s + t, w + kSpiralEdge));
                }
            }
        }
        int32_t m = 0;
        body = pointListTake(radialCentreWalk(0, pairs.data(), (int32_t)pairs.size(), stitchLength, 0, 1, &m),
                             m);
    } else {
        // The parity of g decides where the path ends, as rows alternate. An even g gives an odd
        // number of rows, so the last runs like the first and ends at the far end; an odd g brings
        // the path back to the starting end. For example, 11 becomes 12 with endFlag, which makes
        // 13 rows.
        if (endFlag)
            g += g & 1;
        else
            g += (g & 1) ? 0 : 1;
        // With g = 0 there is a single row and no neighbour to walk it by: no body.
        if (g < 1)
            return nullptr;
        // The direction of a cap matters here: one drawn from rail B to rail A does not fit, which
        // is why radialFinishRows turns the caps whenever it swaps the rails.
        const bool useC = capFits(capC, nC, rungs[0], rungs[1]);
        const bool useD = capFits(capD, nD, rungs[2 * pairsCount - 2], rungs[2 * pairsCount - 1]);
        std::vector<PointList> rows((size_t)g + 1);
        for (int32_t m = 0; m <= g; ++m)
            for (int32_t k = 0; k < pairsCount; ++k) {
                const PointF a = rungs[2 * k], b = rungs[2 * k + 1];
                rows[(size_t)m].push_back(
                    m == 0 ? a : geomStepToward(a, b, (float)m / (float)g * pointDist(a, b)));
            }
        // One buffer serves the rows in turn; radialRowRun fills at most two points per rung.
        PointList scratch(2 * (size_t)pairsCount + 2);
        int32_t appended = 0;
        for (int32_t m = 0; m <= g; ++m) {
            const PointList* prev = m >= 1 ? &rows[(size_t)m - 1] : nullptr;
            const PointList* next = m < g ? &rows[(size_t)m + 1] : nullptr;
            const PointList& cur = rows[(size_t)m];
            int32_t np = 0;
            PointList piece =
                pointListTake(radialRowRun(prev ? (int32_t)prev->size() : 0, prev ? prev->data() : nullptr,
                                           (int32_t)cur.size(), cur.data(), next ? (int32_t)next->size() : 0,
                                           next ? next->data() : nullptr, scratch.data(), stitchLength, &np),
                              np);
            if (piece.empty())
                continue;
            int32_t nc = 0;
            PointList clipped = pointListTake(
                radialClipRowToCaps(piece.data(), (int32_t)piece.size(), useC ? capC : nullptr, useC ? nC : 0,
                                    useD ? capD : nullptr, useD ? nD : 0, stitchLength, &nc),
                nc);
            if (clipped.empty())
                continue;
            // Counts the rows really appended rather than m, so the directions still alternate
            // after a skipped row. The copies below are taken after the turn and so hold the rows
            // in sewing direction.
            if (appended++ & 1)
                std::reverse(clipped.begin(), clipped.end());
            body.insert(body.end(), clipped.begin(), clipped.end());
            if (m == 0)
                firstRow = clipped;
            if (m == g)
                lastRow = clipped;
        }
    }
    if (body.empty())
        return nullptr;
    if (first && nFirst)
        *first = pointListGive(firstRow, nFirst);
    if (last && nLast)
        *last = pointListGive(lastRow, nLast);
    return pointListGive(body, outCount);
}

// Reorders the rungs so that the body starts near the entry and finishes on the rail nearest the
// exit, then joins three parts: lead, body and tail. An open column too narrow for any row still
// yields a path, made of the entry and exit points.
PointF* radialFinishRows(int32_t closed, const PointF* rungs, int32_t n, const PointF* capC, int32_t nC,
                         const PointF* capD, int32_t nD, float entryX, float entryY, float exitX, float exitY,
                         float rungSpacing, float stitchLength, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount)
        return nullptr;
    n -= n & 1;
    if (!rungs || n < 2)
        return nullptr;
    const PointF entry{entryX, entryY}, exit{exitX, exitY};
    PointList lead, body, tail;
    if (closed) {
        const int32_t iv = nearestIndex(rungs, n, exit);
        const PointF v = rungs[iv];
        PointList work((size_t)n);
        // Rotates the list so that v comes last. With n = 6 and iv = 3 the order is 4, 5, 0, 1, 2,
        // 3. An even iv shifts the pairing by one, so each rail B end is paired with the following
        // rail A end; the spiral then runs from B to A and still finishes on the rail of v.
        for (int32_t f = 0; f < n; ++f)
            work[(size_t)f] = rungs[(f + iv + 1) % n];
        int32_t c = 0;
        lead = pointListTake(radialTravelEntryExit(1, n, work.data(), n, work.data(), entryX, entryY,
                                                   work[0].x, work[0].y, &c, stitchLength),
                             c);
        int32_t nb = 0;
        body = pointListTake(radialRowsAndSpiral(1, work.data(), n, capC, nC, capD, nD, rungSpacing,
                                                 stitchLength, 0, nullptr, nullptr, nullptr, nullptr, &nb),
                             nb);
        const PointF line[2] = {v, exit};
        int32_t nt = 0;
        tail = pointListTake(pointsResample(line, 2, stitchLength, 0, &nt), nt);
    } else {
        PointList work(rungs, rungs + n);
        // The caps are turned with the rungs on copies: the caller's lines keep their direction.
        PointList c(capC ? capC : rungs, capC ? capC + std::max(nC, 0) : rungs);
        PointList d(capD ? capD : rungs, capD ? capD + std::max(nD, 0) : rungs);
        const int32_t rE = n - nearestIndex(rungs, n, exit);
        // As n is even, an even rE means the nearest vertex has an even index and lies on rail A.
        // Swapping the rails puts the exit on the side of the last row; the caps are reversed to
        // keep fitting the swapped rungs.
        if ((rE & 1) == 0) {
            for (int32_t i = 0; i + 1 < n; i += 2)
                std::swap(work[(size_t)i], work[(size_t)i + 1]);
            std::reverse(c.begin(), c.end());
            std::reverse(d.begin(), d.end());
        }
        const int32_t rI = n - nearestIndex(rungs, n, entry);
        const int32_t h = n / 2;
        // Set when entry and exit lie in opposite halves of the list. With n = 8, an entry at
        // index 1 gives rI = 7 and an exit at index 6 gives rE = 2, on either side of h = 4.
        const int32_t endFlag = ((rI > h && rE < h) || (rI < h && rE > h)) ? 1 : 0;
        if (rI < h) {
            // A full reversal also exchanges the rails, and the pair swap puts them back: a0 b0 a1
            // b1 becomes b1 a1 b0 a0, then a1 b1 a0 b0. The caps trade places but keep their
            // direction.
            std::reverse(work.begin(), work.end());
            for (int32_t i = 0; i + 1 < n; i += 2)
                std::swap(work[(size_t)i], work[(size_t)i + 1]);
            std::swap(c, d);
        }
        PointF *first = nullptr, *last = nullptr;
        int32_t nFirst = 0, nLast = 0, nb = 0;
        body = pointListTake(radialRowsAndSpiral(0, work.data(), n, c.empty() ? nullptr : c.data(),
                                                 (int32_t)c.size(), d.empty() ? nullptr : d.data(),
                                                 (int32_t)d.size(), rungSpacing, stitchLength, endFlag,
                                                 &first, &nFirst, &last, &nLast, &nb),
                             nb);
        const PointList firstRow = pointListTake(first, nFirst), lastRow = pointListTake(last, nLast);
        lead.push_back(entry);
        PointF p;
        int32_t seg = 0;
        // The lead joins the first row at its point nearest the entry and follows the row
        // backwards to its start, where the body sets off over the same stretch. The row's start
        // is dropped from the lead because the body begins with it.
        if (!firstRow.empty() &&
            geomNearestOnPolyline(0, (int32_t)firstRow.size(), firstRow.data(), &p, &seg, entry) > -0.01f) {
            int32_t m = 0;
            PointList s = pointListTake(
                geomPolylineSection(firstRow.data(), (int32_t)firstRow.size(), firstRow[0], p, &m), m);
            std::reverse(s.begin(), s.end());
            if (!s.empty())
                s.pop_back();
            lead.insert(lead.end(), s.begin(), s.end());
        }
        // Likewise the tail goes back along the last row to its point nearest the exit and leaves
        // the row there.
        if (!lastRow.empty() &&
            geomNearestOnPolyline(0, (int32_t)lastRow.size(), lastRow.data(), &p, &seg, exit) > -0.01f) {
            int32_t m = 0;
            PointList s = pointListTake(
                geomPolylineSection(lastRow.data(), (int32_t)lastRow.size(), p, lastRow.back(), &m), m);
            if (!s.empty())
                s.pop_back();
            std::reverse(s.begin(), s.end());
            tail = s;
        }
        tail.push_back(exit);
    }
    if (stitchLength > 0.01f) {
        for (PointList* part : {&lead, &tail}) {
            // A part of a single point has no length to divide. A failed resampling abandons the
            // whole result rather than returning a path with a gap.
            if (part->size() <= 1)
                continue;
            int32_t m = 0;
            PointF* resampled =
                geomResamplePoints(0, part->data(), (int32_t)part->size(), stitchLength, 0, 1, &m);
            if (!resampled)
                return nullptr;
            *part = pointListTake(resampled, m);
        }
    }
    if (!body.empty())
        body.pop_back();
    PointList all(lead);
    all.insert(all.end(), body.begin(), body.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return pointListGive(all, outCount);
}
