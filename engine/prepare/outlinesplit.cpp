/*
 * Snaps short cut segments to chords across a closed outline, splits the outline along them into
 * two rails with end caps, and builds guide rungs between two outlines. The chord cutting off the
 * shortest stretch of outline opens the split, the one spanning the shortest stretch of the
 * remaining arc closes it, and the pieces between them become the rails. The path-level entry
 * converts paths to float lists, then passes two outlines through or splits a single one. The rung
 * builder takes its lists from that entry, scales them up, stitches them and scales the result
 * back.
 */
#include "engine/prepare/outlinesplit.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/guiderungs.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// The rung spacing of the cut path between two outlines: twice the default row spacing of 2.5.
constexpr float kPairSpacing = 5.0f;

// Hands a list to an output pair, or frees it when the caller did not ask for it.
void handOut(PointF** out, int* outCount, PointF* points, int count)
{
    // Ownership moves to the caller here. A null list with count 0 is a normal hand-over, as for a
    // cap that was dropped.
    if (out) {
        *out = points;
        clearOut(outCount, count);
    } else {
        free(points);
    }
}

bool sameSpot(PointF a, PointF b)
{
    return pointsCoincide(a, b);
}

// The point where the ray from start through through leaves the rectangle: on its top or bottom
// edge when the ray is at least as steep in y as in x, else on its left or right edge.
PointF extendToRect(PointF start, PointF through, const EngRect& r)
{
    // The divisor is the larger of the two differences, so it is non-zero as long as start and
    // through differ; coinciding points are skipped before the call. From (0, 0) through (2, 1)
    // with right = 10 the result is (10, 0 + 1 * 10 / 2) = (10, 5). The computed coordinate is not
    // clamped, so the end may lie on the extension of an edge.
    const float dx = through.x - start.x;
    const float dy = through.y - start.y;
    if (std::fabs(dy) >= std::fabs(dx)) {
        const float y = static_cast<float>(dy > 0 ? r.bottom : r.top);
        return PointF{start.x + dx * (y - start.y) / dy, y};
    }
    const float x = static_cast<float>(dx > 0 ? r.right : r.left);
    return PointF{x, start.y + dy * (x - start.x) / dx};
}

// The crossings of segment start-end with the closed outline.
std::vector<PointF> crossings(const PointF* outline, int n, PointF start, PointF end)
{
    const PointF segment[2] = {start, end};
    int count = 0;
    // The segment goes in as an open polyline and the outline as a closed one, so the edge from
    // the last outline point back to the first is tested as well.
    PointF* points = geomPolylineIntersections(0, segment, 2, 1, outline, n, &count);
    std::vector<PointF> out;
    if (points)
        out.assign(points, points + count);
    free(points);
    return out;
}

struct Chord {
    PointF a, b;
};

} // namespace

// Each cut gives at most one chord, in cut order, and a cut that cannot be placed is skipped.
// Chord k therefore need not come from cut k.
PointF* outlineCutChords(const PointF* outline, int outlineCount, const PointF* cuts, int cutsCount,
                         int* count)
{
    clearOut(count, 0);
    if (!outline || outlineCount < 1 || !cuts || cutsCount < 2)
        return nullptr;
    EngRect r;
    rectOfPointsF(&r, outline, outlineCount);
    // The margin puts the end of an extended ray beyond the outline instead of exactly on its
    // outermost edge, where a crossing would be a borderline case.
    rectInflate(&r, 2.0f, 2.0f);
    std::vector<PointF> table;
    for (int i = 0; i + 1 < cutsCount; i += 2) {
        const PointF c0 = cuts[i];
        const PointF c1 = cuts[i + 1];
        if (geomPointOnPolylineClosable(1, outline, outlineCount, c0) &&
            geomPointOnPolylineClosable(1, outline, outlineCount, c1)) {
            table.push_back(c0);
            table.push_back(c1);
            continue;
        }
        // Move the cut, unchanged in length, so that its end nearer the outline lands on it.
        const PointF e = geomNearestPoint(1, outline, outlineCount, c0);
        const PointF l = geomNearestPoint(1, outline, outlineCount, c1);
        PointF start, toward;
        // The end with the smaller gap is snapped and the other end gets the same shift. With c0 =
        // (0, 0), e = (0, 1) and c1 = (10, 0) farther from the outline, start is (0, 1) and toward
        // is (10, 1).
        if (pointDist(l, c1) > pointDist(e, c0)) {
            start = e;
            toward = PointF{c1.x + (e.x - c0.x), c1.y + (e.y - c0.y)};
        } else {
            start = l;
            toward = PointF{l.x + (c0.x - c1.x), l.y + (c0.y - c1.y)};
        }
        // Without a direction there is nothing to extend, and extendToRect would divide by zero
        // for identical points.
        if (sameSpot(start, toward))
            continue;
        // Since start lies on the outline, one hit is normally start itself and a chord needs a
        // second one. The moved cut is tried first, then its extension to the rectangle, then the
        // opposite direction.
        std::vector<PointF> hits = crossings(outline, outlineCount, start, toward);
        if (hits.size() < 2)
            hits = crossings(outline, outlineCount, start, extendToRect(start, toward, r));
        if (hits.size() < 2) {
            // Reflects toward through start, for a cut that was drawn outwards from its snapped
            // end. With start (5, 0) and toward (5, -3) the mirrored point is (5, 3).
            const PointF mirrored{start.x - (toward.x - start.x), start.y - (toward.y - start.y)};
            hits = crossings(outline, outlineCount, start, extendToRect(start, mirrored, r));
        }
        // Last resort when no ray crosses the outline twice: join the two snapped ends directly,
        // but only if that line stays within 15 degrees of the drawn cut. A negative angle result
        // is rejected too.
        if (hits.size() < 2) {
            const PointF q = geomNearestPoint(1, outline, outlineCount, c1);
            if (sameSpot(q, start))
                continue;
            const float angle = geomSegmentAngle(q, start, c1, c0);
            if (angle >= 0.0f && angle < 15.0f) {
                table.push_back(start);
                table.push_back(q);
            }
            continue;
        }
        // Hits closer than a twentieth of the cut's length are taken as start itself or noise
        // around it. For a cut of length 40, reach is 2, so with hits at distances 0, 35 and 60
        // the one at 35 becomes the end.
        const float reach = pointDist(c0, c1) / 20.0f;
        bool found = false;
        PointF end{};
        float nearest = 0.0f;
        for (const PointF& h : hits) {
            const float d = pointDist(start, h);
            if (d >= reach && (!found || d < nearest)) {
                found = true;
                nearest = d;
                end = h;
            }
        }
        if (found) {
            table.push_back(start);
            table.push_back(end);
        }
    }
    if (table.empty())
        return nullptr;
    // One chord at most per pair of cut points means the table never holds more than cutsCount
    // points, so this size always suffices.
    PointF* out = static_cast<PointF*>(malloc(static_cast<size_t>(cutsCount) * sizeof(PointF)));
    if (!out)
        return nullptr;
    for (size_t k = 0; k < table.size(); ++k)
        out[k] = table[k];
    clearOut(count, static_cast<int>(table.size()));
    return out;
}

int outlineSplitByCuts(const PointF* outline, int outlineCount, const PointF* cuts, int cutsCount,
                       PointF** rail1, int* rail1Count, PointF** rail2, int* rail2Count, PointF** chords,
                       int* chordsCount, PointF** cap1, int* cap1Count, PointF** cap2, int* cap2Count)
{
    clearOut(rail1, static_cast<PointF*>(nullptr));
    clearOut(rail2, static_cast<PointF*>(nullptr));
    clearOut(chords, static_cast<PointF*>(nullptr));
    clearOut(cap1, static_cast<PointF*>(nullptr));
    clearOut(cap2, static_cast<PointF*>(nullptr));
    clearOut(rail1Count, 0);
    clearOut(rail2Count, 0);
    clearOut(chordsCount, 0);
    clearOut(cap1Count, 0);
    clearOut(cap2Count, 0);
    // The outputs are cleared before this test, so even a refused call leaves the pointers that
    // were given in a defined state.
    if (!rail1 || !rail1Count || !rail2 || !rail2Count || !chords || !chordsCount)
        return 0;
    const bool wantCap1 = cap1 && cap1Count;
    const bool wantCap2 = cap2 && cap2Count;
    int tableCount = 0;
    PointF* table = outlineCutChords(outline, outlineCount, cuts, cutsCount, &tableCount);
    std::vector<Chord> all;
    for (int k = 0; k + 1 < tableCount; k += 2)
        all.push_back(Chord{table[k], table[k + 1]});
    free(table);
    if (all.empty())
        return 0;
    // Everything made below, freed on every way out but the handing over.
    PointF *ring = nullptr, *arc = nullptr, *c1 = nullptr, *c2 = nullptr, *r1 = nullptr, *r2 = nullptr;
    PointF* out = nullptr;
    // Captures by reference, so it frees whatever the pointers hold at the moment of the call;
    // those not yet filled are null and free ignores them. Returns before the first allocation do
    // not need it.
    auto fail = [&]() {
        for (PointF* p : {ring, arc, c1, c2, r1, r2, out})
            free(p);
        return 0;
    };
    // The opening chord is the one whose ends lie closest along the closed outline, which is the
    // chord nearest to a tip. A negative length means it could not be measured and rules the chord
    // out.
    int first = -1;
    float firstLength = 0.0f;
    for (size_t k = 0; k < all.size(); ++k) {
        const float d = geomLengthBetweenNearest(1, outlineCount, outline, all[k].a, all[k].b);
        if (d >= 0.0f && (first < 0 || d < firstLength)) {
            first = static_cast<int>(k);
            firstLength = d;
        }
    }
    if (first < 0)
        return 0;
    const Chord opening = all[first];
    int ringCount = 0;
    // Opening the ring at the chord's start makes every later distance count from there.
    ring = geomSectionOfClosed(outline, outlineCount, opening.a, &ringCount);
    if (!ring)
        return fail();
    const float total = geomPolylineLength(ringCount, ring);
    const float along = geomLengthToNearest(0, ringCount, ring, opening.b);
    if (along < 0.0f)
        return fail();
    // Orients the ring so that going from opening.a to opening.b takes the longer way round. With
    // total 100 and b at 20, 100 > 40 reverses the ring, b is then at 80 and the arc holds the
    // main body of the shape.
    if (total > 2.0f * along)
        geomReversePoints(ring, ringCount);
    int arcCount = 0;
    arc = geomPolylineSectionWrap(ring, ringCount, opening.a, opening.b, &arcCount);
    if (!arc)
        return fail();
    int c1Count = 0;
    if (wantCap1) {
        // Running the ring the other way gives the short piece between the same two ends, which is
        // the first cap. The arc is a separate list by now, so reversing the ring does not disturb
        // it.
        geomReversePoints(ring, ringCount);
        c1 = geomPolylineSectionWrap(ring, ringCount, opening.a, opening.b, &c1Count);
        if (!c1)
            return fail();
    }
    // Chords that do not have both ends on the long arc lie in the cut-off tip or reach into it,
    // and are dropped. The opening chord stays without a test, and its new index is remembered
    // because dropped chords shift the numbering.
    std::vector<Chord> kept;
    int keptFirst = -1;
    for (size_t k = 0; k < all.size(); ++k) {
        if (static_cast<int>(k) == first) {
            keptFirst = static_cast<int>(kept.size());
            kept.push_back(all[k]);
        } else if (geomPointOnPolyline(arc, arcCount, all[k].a) &&
                   geomPointOnPolyline(arc, arcCount, all[k].b)) {
            kept.push_back(all[k]);
        }
    }
    if (kept.size() < 2)
        return fail();
    // The same search on the open arc finds the chord at the far end. The opening chord is left
    // out because it spans the whole arc.
    int second = -1;
    float secondLength = 0.0f;
    for (size_t k = 0; k < kept.size(); ++k) {
        if (static_cast<int>(k) == keptFirst)
            continue;
        const float d = geomLengthBetweenNearest(0, arcCount, arc, kept[k].a, kept[k].b);
        if (d >= 0.0f && (second < 0 || d < secondLength)) {
            second = static_cast<int>(k);
            secondLength = d;
        }
    }
    if (second < 0)
        return fail();
    Chord closing = kept[second];
    const float d0 = geomLengthToNearest(0, arcCount, arc, closing.a);
    const float d1 = geomLengthToNearest(0, arcCount, arc, closing.b);
    if (d0 < 0.0f || d1 < 0.0f)
        return fail();
    // Puts the end reached first along the arc into closing.a, so that rail 1 leads to a and rail
    // 2, walked from the other end, leads to b.
    if (!(d0 < d1))
        closing = Chord{closing.b, closing.a};
    int c2Count = 0, r1Count = 0, r2Count = 0;
    if (wantCap2) {
        // The second cap has to be taken before the arc is reversed below, while closing.a still
        // comes before closing.b.
        c2 = geomPolylineSection(arc, arcCount, closing.a, closing.b, &c2Count);
        if (!c2)
            return fail();
    }
    // Each rail starts at arc[0], which is opening.a now and opening.b after the reversal, so both
    // run from the opening chord to the closing one. With an arc of 80 and closing ends at 35 and
    // 45, each rail is 35 long and the second cap 10.
    r1 = geomPolylineSection(arc, arcCount, arc[0], closing.a, &r1Count);
    geomReversePoints(arc, arcCount);
    r2 = geomPolylineSection(arc, arcCount, arc[0], closing.b, &r2Count);
    if (!r1 || !r2 || r1Count < 1 || r2Count < 1)
        return fail();
    // Turns each chord so that its first end is on rail 1, keeping the order of the cuts. A chord
    // with both ends on the same rail joins nothing and is dropped.
    std::vector<PointF> rebuilt;
    for (const Chord& c : kept) {
        if (geomPointOnPolyline(r1, r1Count, c.a) && geomPointOnPolyline(r2, r2Count, c.b)) {
            rebuilt.push_back(c.a);
            rebuilt.push_back(c.b);
        } else if (geomPointOnPolyline(r2, r2Count, c.a) && geomPointOnPolyline(r1, r1Count, c.b)) {
            rebuilt.push_back(c.b);
            rebuilt.push_back(c.a);
        }
    }
    // Four points are two chords, the least that bounds a section at both ends.
    if (rebuilt.size() < 4)
        return fail();
    out = static_cast<PointF*>(malloc(rebuilt.size() * sizeof(PointF)));
    if (!out)
        return fail();
    for (size_t k = 0; k < rebuilt.size(); ++k)
        out[k] = rebuilt[k];
    // Nothing can fail from here on, so only the working lists are freed and the rest passes to
    // the caller.
    free(ring);
    free(arc);
    *rail1 = r1;
    *rail1Count = r1Count;
    *rail2 = r2;
    *rail2Count = r2Count;
    *chords = out;
    *chordsCount = static_cast<int>(rebuilt.size());
    if (wantCap1) {
        *cap1 = c1;
        *cap1Count = c1Count;
    }
    if (wantCap2) {
        *cap2 = c2;
        *cap2Count = c2Count;
    }
    return 1;
}

int outlineSplitPair(const Path* a, const Path* b, const Path* cut, int* aClosed, PointF** aPoints,
                     int* aCount, int16_t* aAttr, int* bClosed, PointF** bPoints, int* bCount, int16_t* bAttr,
                     PointF** cap1, int* cap1Count, PointF** cap2, int* cap2Count, PointF** cutPoints,
                     int* cutCount, int16_t* cutAttr)
{
    clearOut(aClosed, 0);
    clearOut(aPoints, static_cast<PointF*>(nullptr));
    clearOut(aCount, 0);
    clearOut(aAttr, static_cast<int16_t>(0));
    clearOut(bClosed, 0);
    clearOut(bPoints, static_cast<PointF*>(nullptr));
    clearOut(bCount, 0);
    clearOut(bAttr, static_cast<int16_t>(0));
    clearOut(cap1, static_cast<PointF*>(nullptr));
    clearOut(cap1Count, 0);
    clearOut(cap2, static_cast<PointF*>(nullptr));
    clearOut(cap2Count, 0);
    clearOut(cutPoints, static_cast<PointF*>(nullptr));
    clearOut(cutCount, 0);
    clearOut(cutAttr, static_cast<int16_t>(0));
    if (!a)
        return 0;
    // One outline as float points with its closed flag and attribute, flattened when a shape.
    auto convert = [](const Path* path, int* closed, int16_t* attribute, int* count) -> PointF* {
        Path* flat = nullptr;
        if (pathTypeIsShape(path->type) && !(flat = pathFlatten(path)))
            return nullptr;
        // When a flattened copy exists, the closed flag, attribute and points come from it, and it
        // may be freed only after the points are extracted.
        const Path* use = flat ? flat : path;
        int32_t type = 0;
        *closed = pathIsClosed(use);
        PointF* points = pathToPointsF(use, &type, attribute, count);
        pathFree(flat);
        return points;
    };
    int closedA = 0, closedB = 0, nA = 0, nB = 0, nCut = 0;
    int16_t attrA = 0, attrB = 0, attrCut = 0;
    PointF* pa = convert(a, &closedA, &attrA, &nA);
    if (!pa)
        return 0;
    PointF* pb = nullptr;
    // An outline that is given but fails to convert is an error; it does not fall back to the
    // one-outline form.
    if (b && !(pb = convert(b, &closedB, &attrB, &nB))) {
        free(pa);
        return 0;
    }
    PointF* pc = nullptr;
    if (cut && cutPoints && cutCount) {
        int32_t type = 0;
        pc = pathToPointsF(cut, &type, &attrCut, &nCut);
        // A chord table has even length: an unpaired last point of the cut path is dropped.
        nCut &= ~1;
        if (!pc || nCut < 2) {
            free(pa);
            free(pb);
            free(pc);
            return 0;
        }
        clearOut(cutAttr, attrCut);
    }
    // With two outlines nothing is split. The cap outputs keep their cleared values, and handOut
    // frees any list the caller gave no pointer for.
    if (b) {
        clearOut(aClosed, closedA);
        clearOut(bClosed, closedB);
        handOut(aPoints, aCount, pa, nA);
        handOut(bPoints, bCount, pb, nB);
        clearOut(aAttr, attrA);
        clearOut(bAttr, attrB);
        handOut(cutPoints, cutCount, pc, nCut);
        return 1;
    }
    // Saved before pa is freed, because the gap test after the split still needs both ends of the
    // original outline.
    const PointF outlineFirst = pa[0];
    const PointF outlineLast = pa[nA - 1];
    PointF *r1 = nullptr, *r2 = nullptr, *chords = nullptr, *c1 = nullptr, *c2 = nullptr;
    int n1 = 0, n2 = 0, nChords = 0, nCap1 = 0, nCap2 = 0;
    // Without cut points a single outline cannot be split, so this form fails when no cut was
    // read.
    const int split = pc ? outlineSplitByCuts(pa, nA, pc, nCut, &r1, &n1, &r2, &n2, &chords, &nChords, &c1,
                                              &nCap1, &c2, &nCap2)
                         : 0;
    free(pa);
    free(pc);
    if (!split) {
        // The cut attribute was already written above and is taken back, so a failure leaves no
        // partial output.
        clearOut(cutAttr, static_cast<int16_t>(0));
        return 0;
    }
    if (!closedA) {
        // On an open outline, the cap that spans the outline's open gap is no cap.
        auto spansGap = [&](const PointF* cap, int count) {
            return cap && geomPointOnPolyline(cap, count, outlineFirst) &&
                   geomPointOnPolyline(cap, count, outlineLast);
        };
        if (spansGap(c1, nCap1)) {
            free(c1);
            c1 = nullptr;
            nCap1 = 0;
        }
        if (spansGap(c2, nCap2)) {
            free(c2);
            c2 = nullptr;
            nCap2 = 0;
        }
    }
    handOut(aPoints, aCount, r1, n1);
    handOut(bPoints, bCount, r2, n2);
    handOut(cutPoints, cutCount, chords, nChords);
    // Both caps are always requested from the split, so one the caller cannot receive, for lack of
    // its list or count pointer, is freed here.
    handOut(cap1 && cap1Count ? cap1 : nullptr, cap1Count, c1, nCap1);
    handOut(cap2 && cap2Count ? cap2 : nullptr, cap2Count, c2, nCap2);
    clearOut(aAttr, attrA);
    clearOut(bAttr, attrCut);
    return 1;
}

float outlinePairScale(const PointF* a, int aCount, const PointF* b, int bCount)
{
    EngRect r1, r2, both;
    rectOfPointsF(&r1, a, aCount);
    rectOfPointsF(&r2, b, bCount);
    rectUnion(&both, r1, r2);
    const int64_t w = std::llabs(static_cast<int64_t>(both.right) - both.left);
    const int64_t h = std::llabs(static_cast<int64_t>(both.bottom) - both.top);
    // Adding one keeps the divisor below positive even when all points fall into one spot; the
    // 64-bit differences cannot overflow.
    const int64_t extent = (w > h ? w : h) + 1;
    int64_t scale = 1;
    if (extent < 120) {
        // Extent 10 gives 12, extent 50 gives 2 and is raised to 4, extent 5 gives 24 and is cut
        // to 16. Any pair below 120 is thus enlarged at least fourfold.
        scale = 120 / extent;
        scale = scale < 4 ? 4 : scale > 16 ? 16 : scale;
    }
    return static_cast<float>(scale);
}

PathNode* outlinePairFromOutlines(const Path* outline1, const Path* outline2, int* status)
{
    int closed1 = 0, closed2 = 0, n1 = 0, n2 = 0;
    PointF *p1 = nullptr, *p2 = nullptr;
    // No cut path is passed, so a null second outline makes this fail.
    if (!outlineSplitPair(outline1, outline2, nullptr, &closed1, &p1, &n1, nullptr, &closed2, &p2, &n2,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const float s = outlinePairScale(p1, n1, p2, n2);
    for (int k = 0; k < n1; ++k)
        p1[k] = PointF{p1[k].x * s, p1[k].y * s};
    for (int k = 0; k < n2; ++k)
        p2[k] = PointF{p2[k].x * s, p2[k].y * s};
    int count = 0;
    // The spacing applies to scaled points: at scale 4 the rungs lie about 1.25 apart in the
    // outlines' own units.
    PointF* rungs = stitchBetweenLists(closed1, p1, n1, closed2, p2, n2, kPairSpacing, &count, status);
    free(p1);
    free(p2);
    if (!rungs)
        return nullptr;
    for (int k = 0; k < count; ++k)
        rungs[k] = PointF{rungs[k].x / s, rungs[k].y / s};
    PathNode* node = nodeNewFromPointsF(rungs, count, 1003, 43);
    free(rungs);
    return node;
}
