// Rows between two rails in fixed point: fills the band between rail A and rail B with parallel
// rows of needle points, consecutive rows running in opposite directions, so that the result is one
// back-and-forth path. Two guide lines fix the row direction: the first joins the start of rail A
// (g1) to the end of rail B (g0), the second the other ends (g2, g3). Rows are one row spacing
// apart across the guide direction. The needle points of every row sit on a lattice of the stitch
// length anchored at a reference line common to all rows, shifted row by row by a repeating
// pattern of up to eight steps and by a slant, so that neighbouring rows line up in a chosen
// arrangement. The drivers of the Melco-style fill and of object kind 2042 convert their outlines to
// fixed point, call railsGenerate, copy the result and call railsFreeResult.
//
// Units: FixPoint coordinates are 1/1024 engine unit (engine unit 0.1 mm, y down); a coordinate v
// in engine units is stored as trunc(v x 1024). Products of two fixed values are kept in 64 bits.
// Coordinates are accepted up to kRailsMaxCoordinate in magnitude.
//
// State, one generation at a time (not re-entrant):
// - The result buffer: one program-wide FixPoint array that grows to the size a call needs and
//   never shrinks. *out points into it and stays valid until the next railsGenerate,
//   railsGenerateShort or railsFreeResult; copy the result before calling again. Nobody frees it but
//   railsFreeResult, which callers call after every generation, also a failed one.
// - The work arrays (row base points and their crossings with both rails) are borrowed from the
//   scratch buffer pool (engine/records/scratchpool.h) and handed back before returning;
//   railsFreeResult empties that pool as well.
// - The caller's rails are written during railsGenerate (their first and last points are replaced
//   by guide points) and restored before it returns, on every path.
#pragma once

#include "engine/geometry/ptarray.h"

#include <cstdint>

#pragma pack(push, 1)
struct FixPoint {
    int32_t x;
    int32_t y;
};
static_assert(sizeof(FixPoint) == 8, "FixPoint is 8 bytes");
#pragma pack(pop)

// Result codes of railsGenerate.
constexpr int32_t kRailsDone = 0;     // *out and *outCount hold the points
constexpr int32_t kRailsBadRails = 1; // a missing rail or guide point, or a rail of fewer than 2 points
constexpr int32_t kRailsNoPoints = 2; // no point produced: no memory, sizes or coordinates too large

// Flags of railsGenerate.
constexpr uint32_t kRailsFirstGuide = 0x40; // the first guide line gives the row direction
constexpr uint32_t kRailsRowEnds = 0x20;    // only the row end points, as pairs (rail B end, rail A end)

// The most points of any array of the generator (rows, their ends, the result): a call that would
// need more returns kRailsNoPoints and writes nothing.
constexpr int64_t kRailsMaxPoints = int64_t(1) << 24;
// The largest coordinate magnitude accepted (1/1024 units; about 100 m).
constexpr int64_t kRailsMaxCoordinate = int64_t(1) << 30;

// a x b / c with a 64-bit product and truncating division (a product that would not fit is taken
// in double precision); 0 for c = 0.
int64_t railsMulDiv(int64_t a, int64_t b, int64_t c);
// The product of two fixed-point values, (a x b) >> 10, computed in 64 bits.
int64_t railsMulFix(int64_t a, int64_t b);

// Fills the band. g0, g1: the first guide line (g1 on rail A's start, g0 on rail B's end); g2, g3:
// the second. The guide line that is longer, or the first when flags has kRailsFirstGuide, gives
// the row direction; the other guide point is moved onto the line parallel to it. When the two guide
// lines point opposite ways (crossed), g2 goes on rail A's end and g3 on rail B's start, else the
// reverse; crossed guides always get an even number of rows (unless only row ends are asked for).
// stitchLength: 1/10 engine unit; rowSpacing: 1/20 engine unit; values below 1 count as 1.
// patternCount: steps used, 1..8 (clamped); pattern: eight 4-bit steps, the first in the top
// nibble; when any step is patternCount or more, step j is j. Row i starts its lattice
// step[i mod patternCount] / patternCount of a stitch length further on. angle: the slant in tenths
// of a degree, clamped to 10..1790 (900 adds none).
// Guide lines less than two row spacings apart give the two points g0 and g3. With kRailsRowEnds the
// result is the n row ends (rail B end, rail A end), 2n points. Otherwise row i runs from rail B to
// rail A when i is even, back when odd; it starts on its rail and its last needle point lies within
// a stitch length of the other rail. A row whose line misses a rail repeats the previous row's end
// there.
int32_t railsGenerate(const FixPoint* g0, const FixPoint* g1, const FixPoint* g2, const FixPoint* g3,
                      FixPoint* railA, int32_t nA, FixPoint* railB, int32_t nB, uint32_t flags,
                      int32_t stitchLength, int32_t rowSpacing, int32_t patternCount, uint32_t pattern,
                      int32_t angle, FixPoint** out, int32_t* outCount);
// The same generator for guide points and rails in whole engine units (16 bits): guide points moved
// onto a rail are truncated to whole units; the result is in fixed point, in the same buffer, and
// the two-point result is g0 and g3 times 1024. The caller's rails are read only.
int32_t railsGenerateShort(const ShortPoint* g0, const ShortPoint* g1, const ShortPoint* g2,
                           const ShortPoint* g3, const ShortPoint* railA, int32_t nA, const ShortPoint* railB,
                           int32_t nB, uint32_t flags, int32_t stitchLength, int32_t rowSpacing,
                           int32_t patternCount, uint32_t pattern, int32_t angle, FixPoint** out,
                           int32_t* outCount);
// Frees the result buffer and empties the scratch buffer pool.
void railsFreeResult();
