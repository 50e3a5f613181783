// Needle point edits on a stitch object's plain arrays: the knots (CPointD, millimetres, array new)
// and one attribute word per knot (array new). The stitch point editor and the trim command call
// these and then swap the results into the object; nothing here touches an object, a document or a
// window.
//
// Every function that builds arrays builds them whole into a PointArrays the caller then owns (free
// with pointArraysFree) and leaves its inputs unchanged unless it says otherwise. On an allocation
// failure it answers -1 and the output holds nothing. A null array or a count below 1 counts as no
// points.
#pragma once

#include "elements/pointd.h"

#include <cstdint>

// Bit 31 of an attribute word: the point is selected (run time only, never stored).
constexpr uint32_t kPointSelected = 0x80000000;
// Bit 29: set on the points of the objects a split makes.
constexpr uint32_t kPointSplit = 0x20000000;
// Bit 28: an auxiliary point.
constexpr uint32_t kPointAuxiliary = 0x10000000;

// A stitch object's points. The arrays hold count entries each; both null when count is 0.
struct PointArrays {
    int32_t count;
    CPointD* knots;
    uint32_t* words;
};

// Frees both arrays and sets the record to no points.
void pointArraysFree(PointArrays* a);
// Both arrays of count entries into *a: 0, or -1 (and *a empty) when memory runs out.
int32_t pointArraysAlloc(PointArrays* a, int32_t count);

// The index of the first point carrying kPointSelected, or -1.
int32_t pointsFirstSelected(const uint32_t* words, int32_t n);

// The unselected points in order, with their words, into *out. *afterLast (optional) gets the index
// of the last selected point plus 1, in the old numbering (0 when none is selected). Answers the
// number of points removed; 0 (nothing selected) leaves *out empty.
int32_t pointsDeleteSelected(const CPointD* knots, const uint32_t* words, int32_t n, PointArrays* out,
                             int32_t* afterLast);

// Every selected point loses kPointSelected in words (changed in place) and is copied; unless it is
// the last point, a midpoint towards the next point follows when their squared distance is above
// 0.001 mm², carrying the point's word plus kPointSelected. *firstMidpoint (optional) gets the
// index of the first midpoint in the new arrays, -1 when none. Answers the number of midpoints; 0
// leaves *out empty (the selection is still cleared).
int32_t pointsSubdivideSelected(const CPointD* knots, uint32_t* words, int32_t n, PointArrays* out,
                                int32_t* firstMidpoint);

// The points with the selection cleared, and p inserted right after point `after` with that point's
// word plus kPointSelected, so that the new point is the only one selected. 0, or -1 for an index
// outside 0..n-1 or an allocation failure.
int32_t pointsInsertAfter(const CPointD* knots, const uint32_t* words, int32_t n, int32_t after, CPointD p,
                          PointArrays* out);

// Splits at interior point k (1 <= k <= n - 2): *first gets points 0..k, *second points k..n-1
// (point k in both). Every copied word gets kPointSplit and loses kPointAuxiliary; its other bits
// stay. 0, or -1 for k outside the interior or an allocation failure (both outputs empty).
int32_t pointsSplitAt(const CPointD* knots, const uint32_t* words, int32_t n, int32_t k, PointArrays* first,
                      PointArrays* second);

// Moves every selected point by offset, in place.
void pointsMoveSelected(CPointD* knots, const uint32_t* words, int32_t n, CPointD offset);

// The point code a code menu command gives (2038-2082), or -1 for another id.
int32_t pointCodeForCommand(int32_t id);

// Closing trim and tie-off stitches (attribute code STI_CODE_TRIM on a trailing copy of the last
// point, tie-off points carrying STI_ATTR_TIEOFF).
//
// pointsTrimOffCount: the knot count once the closing trim is taken off, changing words in place.
// From the last point back, while above index 2, it skips points with the trim code (and, with
// withTieOffs, tie-off points); the point it stops at loses its code (and its tie-off bit). The
// result is never below 3; n (nothing changed) for n <= 2.
int32_t pointsTrimOffCount(uint32_t* words, int32_t n, bool withTieOffs);
// A copy of the points one longer, the new last point repeating the last one with the word exactly
// STI_CODE_TRIM. 0, or -1 for no points or an allocation failure.
int32_t pointsAppendTrim(const CPointD* knots, const uint32_t* words, int32_t n, PointArrays* out);
// Before tie-off stitches are added again, in place: from the second point on, the trim codes at the
// end (among the trailing tie-off points) and every tie-off point's bit and code are cleared. Other
// codes (jumps inside a fill, needle changes) stay.
void pointsClearTieOffs(uint32_t* words, int32_t n);
