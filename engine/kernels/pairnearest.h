// Nearest points between point-list pairs. A piece of a column or lettering object (the two rails
// of a stroke, or one line given twice) is a PointListPair; stitchNearestPoints finds where one
// piece (the source) comes closest to a set of pieces: the distance, the point on the source, the
// point on the set and the index of the set entry that holds it. Candidates are visited nearest
// bounding box first, and a list is measured exactly only while its box could still beat the best
// distance; within one entry the list with the farther box is measured only when its box overlaps
// or touches the source's box (so a nearer point on it can be missed).
//
// Coordinates are engine units (0.1 mm, y down), single precision. The search allocates only its two
// index maps and frees them before returning; no state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// One piece: two point lists. A single line carries the same list in both (a == b, nA == nB); a
// single point is a pair of one-point lists. When an array of pairs is owned by its builder, each
// non-null list and the array itself are separate malloc'd blocks (stitchFreePointListPairs). An
// in-memory record only, laid out naturally so that callers may point at its fields.
struct PointListPair {
    PointF* a;
    int32_t nA;
    PointF* b;
    int32_t nB;
};

#pragma pack(push, 1)
// Index map entry of the search: a set entry and the gaps between the source list's box and the
// boxes of the entry's lists A and B.
struct PairMapEntry {
    int32_t pairIndex;
    float boxDistanceA;
    float boxDistanceB;
};
#pragma pack(pop)
static_assert(sizeof(PairMapEntry) == 12, "PairMapEntry is 12 bytes");

// Frees each entry's non-null lists and then the array; nothing for a null array or count <= 0.
void stitchFreePointListPairs(PointListPair* pairs, int32_t count);

// The smallest distance (>= 0) between the source's lists and the set's lists, with the point on the
// source, the point on the set and the set index that holds it; 0 with the crossing point in both
// outputs where lists cross. The first entry visited seeds the result (the source's first point and
// that entry's first point, from its list A, else its list B; entries without points are skipped for
// the seed). Entries with equal box gaps are visited in set order and a distance equal to the best
// does not replace it. -1, outputs untouched, for a null source or set, setCount < 1, a source with
// both lists empty, or no memory.
float stitchNearestPoints(const PointListPair* source, const PointListPair* set, int32_t setCount,
                          PointF* outSourcePoint, PointF* outSetPoint, int32_t* outSetIndex);

// The four fields of entry index (entry 0 for a negative index).
void stitchGetPair(const PointListPair* pairs, int32_t index, PointF** a, int32_t* na, PointF** b,
                   int32_t* nb);
// Fills map entry i with i and the box gaps from the list to set[i]'s lists.
void stitchFillPairMap(const PointF* list, int32_t n, const PointListPair* set, int32_t setCount,
                       PairMapEntry* map);
// Stable sort of the map by the smaller of an entry's two box gaps.
void stitchSortPairMap(PairMapEntry* map, int32_t count);
// The pruned scan of one source list against the set in map order, from the best distance so far
// (below -0.01: no result yet, the first entry with points seeds it). Returns the new best.
float stitchNearestInMap(const PointF* list, int32_t n, const PointListPair* set, int32_t setCount,
                         const PairMapEntry* map, PointF* outSourcePoint, PointF* outSetPoint,
                         int32_t* outSetIndex, float best);
