// Turn spans: span mode 4 of the radial finishing. At a sharp turn of a radial column the rung ends
// of the inner rail crowd together around one long rung, the hub. This module finds each such turn
// span and rebuilds the stitches of the turn: the column before the turn, evened and re-spaced up to
// the turn; a short run along the hub rung and rungs across the turn, perpendicular to the hub rung,
// 0.8 x spacing apart; the column after the turn, evened and re-spaced from it. A closed ring is first
// restarted so that its seam lies between turns. The finishing then spreads the ends that are still
// bunched (bunchedends.h).
//
// The perpendicular of a span: the list is rotated about the hub's rail end H so that the hub's other
// end G lies straight above H; in that frame the perpendicular is the horizontal line through H.
//
// A rung list is a PointF array, rung k = (rungs[2k], rungs[2k + 1]); engine units (0.1 mm, y down).
// radialTurnSpans and the span search move crowded ends in place (as radialSpreadRail does) and the
// ring restart rewrites the caller's list; every other input is only read. Arrays returned are new
// malloc'd blocks owned by the caller. The exit point that a rebuilt turn moves is written to
// storage the caller passes. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)
// One turn span; indices into the rung list, -1 for none.
struct SpanRecord {
    int32_t hub;         // the hub rung's rail-side entry (the hub rung is entries hub and hub + 1)
    int32_t first;       // the cluster's first entry
    int32_t last;        // the cluster's last entry
    int32_t crossBefore; // other-rail entry before the hub where the perpendicular crosses that rail
    int32_t crossAfter;  // the same after the hub
    float crossBeforeX, crossBeforeY;
    float crossAfterX, crossAfterY;
    int32_t reserved;  // 0
    int32_t exitIndex; // the exit entry, -1 until set
};
#pragma pack(pop)
static_assert(sizeof(SpanRecord) == 44, "SpanRecord is 44 bytes");

// Records per block of a span list.
constexpr int32_t kSpansBlock = 64;

// Appends a record to a growable span list (null with count 0 to start; blocks of 64 records).
// 1, or 0 when memory runs out (the list is kept).
int32_t radialSpansAppend(SpanRecord** spans, int32_t* count, const SpanRecord* span);
// Adds offset to every index field of the record that is not negative.
void radialSpanShift(SpanRecord* span, int32_t offset);

// New rung list with every turn that can be rebuilt replaced (an exact copy when there is none). For a
// closed ring whose exit index lies inside a rebuilt turn, the nearer crossing point of that turn is
// written to *exitPoint and *exitMoved set to 1 (both may be null). Null with *outCount 0 for a null
// count pointer, null rungs, n < 1 or no memory.
PointF* radialTurnSpans(int32_t closed, int32_t n, PointF* rungs, float travelLength, PointF* table,
                        int32_t nT, float spacing, int32_t exitIndex, PointF* exitPoint, int32_t* exitMoved,
                        int32_t* outCount);
// Where a closed ring of n entries is restarted before its turns are rebuilt (before it is made even
// and moved back by one rung): n / 2 without spans; else from the start s0 of the first span, half the
// smallest gap n - ((e - s0) mod n) back, e the end of each span. The gap is the stretch from a span's
// end round to the first span's start, so the seam falls after the last span.
int32_t radialSpanSeam(const SpanRecord* spans, int32_t nSpans, int32_t n);
// Span list of both rails sorted by hub, or null with *count 0 when there is none.
SpanRecord* radialFindSpans(int32_t closed, int32_t n, PointF* rungs, float spacing, int32_t* count);
// Span list of the rail of entry 0 (indices relative to entries). Null with *count 0 for a spacing
// below 0.01, n < 1, no span or no memory.
SpanRecord* radialFindRailSpans(int32_t closed, int32_t n, PointF* entries, float spacing, int32_t* count);
// The span of the cluster first..last (at least 9 entries), with work holding room for n points:
// 1 with the record, or 0 when the cluster has no usable hub or no crossing on both sides.
int32_t radialSpanMake(int32_t n, const PointF* entries, int32_t first, int32_t last, float spacing,
                       PointF* work, SpanRecord* out);
// New rung list with the given spans rebuilt (see radialTurnSpans). Null with *outCount 0 for bad
// arguments or no memory.
PointF* radialRebuildSpans(int32_t closed, int32_t n, const PointF* rungs, float spacing, float travelLength,
                           PointF* table, int32_t nT, SpanRecord* spans, int32_t nSpans, int32_t exitIndex,
                           PointF* exitPoint, int32_t* exitMoved, int32_t* outCount);
// New point list replacing the window's entries from..to by the rebuilt turn of *span (which a new
// search of the span may update). *outEnd is the count of the part before the turn's far approach.
// Null when the turn cannot be rebuilt.
PointF* radialRebuildTurn(int32_t n, const PointF* window, float spacing, float travelLength, PointF* table,
                          int32_t nT, SpanRecord* span, int32_t from, int32_t to, int32_t* outEnd,
                          int32_t* outCount);
// Replaces entries from..to of a list of n entries and room for capacity by the m entries of part.
// 1 with *outN the new count; 0 when an argument is missing, to < from or it does not fit.
int32_t radialSplice(PointF* list, int32_t n, int32_t capacity, int32_t from, int32_t to, const PointF* part,
                     int32_t m, int32_t* outN);
// Re-places entries 2, 4, ... (up to n - 3) at the mean step between the entries' projections along
// the rail; nothing when a projection cannot be located, for nRail < 1 or n <= 4.
void radialEvenAlongRail(int32_t nRail, const PointF* rail, int32_t n, PointF* entries);
