// Nearest points between point-list pairs.
#include "engine/kernels/pairnearest.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Finds where one pair of point lists comes closest to a set of pairs. For each source list that
// has points, the gaps from its box to the boxes of the set are put in a map and sorted, and the
// set is then scanned in that order, so near entries lower the best distance early and far ones
// are rejected by their box alone. The best distance, its two points and its index pass from the
// scan of one source list to the scan of the other, which replaces them only with something
// nearer. A best of -1 means no result yet.
struct Box {
    float x1, y1, x2, y2;
};

// The box of a list; the kernel's empty box for no points.
Box boxOf(const PointF* points, int32_t n)
{
    Box b{0, 0, 0, 0};
    // The pointer is passed on only when there is at least one point, and a null list goes with a
    // count of 0.
    geomPointsExtent(points && n > 0 ? points : nullptr, points ? n : 0, &b.x1, &b.y1, &b.x2, &b.y2);
    return b;
}

float gap(const Box& p, const Box& q)
{
    return geomBoxGap(p.x1, p.y1, p.x2, p.y2, q.x1, q.y1, q.x2, q.y2);
}

float mapKey(const PairMapEntry& e)
{
    // Copied to locals because std::min takes references and the fields of a packed struct need
    // not be aligned for them. With gaps of 40 and 3 the key is 3: one near list is enough to
    // bring the entry forward.
    const float a = e.boxDistanceA, b = e.boxDistanceB;
    return std::min(a, b);
}

} // namespace

void stitchFreePointListPairs(PointListPair* pairs, int32_t count)
{
    if (!pairs || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        PointF* a = pairs[i].a;
        PointF* b = pairs[i].b;
        free(a);
        // A single line carries one block in both fields, which must be freed only once.
        if (b != a)
            free(b);
    }
    free(pairs);
}

void stitchGetPair(const PointListPair* pairs, int32_t index, PointF** a, int32_t* na, PointF** b,
                   int32_t* nb)
{
    // There is no upper check: index must lie below the length of the array.
    const PointListPair p = pairs[index < 0 ? 0 : index];
    if (a)
        *a = p.a;
    if (na)
        *na = p.nA;
    if (b)
        *b = p.b;
    if (nb)
        *nb = p.nB;
}

void stitchFillPairMap(const PointF* list, int32_t n, const PointListPair* set, int32_t setCount,
                       PairMapEntry* map)
{
    const Box source = boxOf(list, n);
    for (int32_t i = 0; i < setCount; ++i) {
        const PointListPair p = set[i];
        map[i].pairIndex = i;
        map[i].boxDistanceA = gap(source, boxOf(p.a, p.nA));
        map[i].boxDistanceB = gap(source, boxOf(p.b, p.nB));
    }
}

void stitchSortPairMap(PairMapEntry* map, int32_t count)
{
    // Insertion sort. The strict comparison keeps equal keys in set order: with keys 5, 2, 2 the
    // last 2 moves past the 5 and stops behind the first 2.
    for (int32_t i = 1; i < count; ++i) {
        const PairMapEntry e = map[i];
        int32_t j = i;
        while (j > 0 && mapKey(e) < mapKey(map[j - 1])) {
            map[j] = map[j - 1];
            --j;
        }
        map[j] = e;
    }
}

float stitchNearestInMap(const PointF* list, int32_t n, const PointListPair* set, int32_t setCount,
                         const PairMapEntry* map, PointF* outSourcePoint, PointF* outSetPoint,
                         int32_t* outSetIndex, float best)
{
    if (!list || n <= 0)
        return best;
    const Box source = boxOf(list, n);
    auto take = [&](float d, PointF onSource, PointF onSet, int32_t i) {
        // best is the function's own parameter, captured by reference, so each distance taken here
        // tightens the box tests of the lists that follow.
        best = d;
        if (outSourcePoint)
            *outSourcePoint = onSource;
        if (outSetPoint)
            *outSetPoint = onSet;
        if (outSetIndex)
            *outSetIndex = i;
    };
    auto measure = [&](const PointF* m, int32_t nm, int32_t i) {
        PointF onSource = list[0], onSet = m[0];
        const float d = geomPolylinesDistance(n, list, &onSource, nm, m, &onSet);
        if (d >= 0 && d < best)
            take(d, onSource, onSet, i);
    };
    for (int32_t k = 0; k < setCount; ++k) {
        const int32_t i = map[k].pairIndex;
        // Skips indexes outside the set, such as the -1 that stitchNearestPoints first puts in its
        // maps.
        if (i < 0 || i >= setCount)
            continue;
        const PointListPair p = set[i];
        const bool hasA = p.a && p.nA > 0, hasB = p.b && p.nB > 0;
        // Seed from the first entry that has points: a list without points has no first point.
        if (best < -0.01 && (hasA || hasB)) {
            // Without a seed, best would stay at -1 and no gap of 0 or more could pass the tests
            // below.
            const PointF seed = hasA ? p.a[0] : p.b[0];
            take(pointDist(list[0], seed), list[0], seed, i);
        }
        // The map decides only the visiting order; the gaps are computed again here.
        const float dA = gap(source, boxOf(p.a, p.nA)), dB = gap(source, boxOf(p.b, p.nB));
        if (dA < dB) {
            // With best at 5 and gaps of 2 and 7, list A is measured and B is left out. Equal gaps
            // take the other branch, so B goes first.
            if (dA < best && hasA) {
                measure(p.a, p.nA, i);
                if (dB < 0.01 && hasB)
                    measure(p.b, p.nB, i);
            }
        } else if (dB < best && hasB) {
            measure(p.b, p.nB, i);
            if (dA < 0.01 && hasA)
                measure(p.a, p.nA, i);
        }
    }
    return best;
}

float stitchNearestPoints(const PointListPair* source, const PointListPair* set, int32_t setCount,
                          PointF* outSourcePoint, PointF* outSetPoint, int32_t* outSetIndex)
{
    if (!source || !set || setCount < 1)
        return -1.0f;
    const PointListPair s = *source;
    const bool hasA = s.a && s.nA > 0, hasB = s.b && s.nB > 0;
    if (!hasA && !hasB)
        return -1.0f;
    PairMapEntry* mapA = static_cast<PairMapEntry*>(malloc((size_t)setCount * sizeof(PairMapEntry)));
    PairMapEntry* mapB = static_cast<PairMapEntry*>(malloc((size_t)setCount * sizeof(PairMapEntry)));
    // free accepts null, so this also covers the case where just one allocation failed.
    if (!mapA || !mapB) {
        free(mapA);
        free(mapB);
        return -1.0f;
    }
    for (int32_t i = 0; i < setCount; ++i)
        mapA[i] = mapB[i] = PairMapEntry{-1, 0, 0};
    if (hasA) {
        stitchFillPairMap(s.a, s.nA, set, setCount, mapA);
        stitchSortPairMap(mapA, setCount);
    }
    if (hasB) {
        stitchFillPairMap(s.b, s.nB, set, setCount, mapB);
        stitchSortPairMap(mapB, setCount);
    }
    PointF onSource{0, 0}, onSet{0, 0};
    int32_t index = -1;
    float best = -1.0f;
    if (hasA && hasB) {
        // Starting with the source list that has the closer first entry gives the second scan a
        // tighter bound. With first keys of 8 for A and 3 for B, B is scanned first.
        const bool aFirst = mapKey(mapA[0]) < mapKey(mapB[0]);
        best = stitchNearestInMap(aFirst ? s.a : s.b, aFirst ? s.nA : s.nB, set, setCount,
                                  aFirst ? mapA : mapB, &onSource, &onSet, &index, best);
        best = stitchNearestInMap(aFirst ? s.b : s.a, aFirst ? s.nB : s.nA, set, setCount,
                                  aFirst ? mapB : mapA, &onSource, &onSet, &index, best);
    } else {
        best = stitchNearestInMap(hasA ? s.a : s.b, hasA ? s.nA : s.nB, set, setCount, hasA ? mapA : mapB,
                                  &onSource, &onSet, &index, best);
    }
    free(mapA);
    free(mapB);
    // A set whose entries hold no points gives no result.
    if (best < -0.01)
        return -1.0f;
    if (outSourcePoint)
        *outSourcePoint = onSource;
    if (outSetPoint)
        *outSetPoint = onSet;
    if (outSetIndex)
        *outSetIndex = index;
    return best;
}
