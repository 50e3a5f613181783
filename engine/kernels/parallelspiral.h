// The spiral of the parallel stitch: from a prepared closed outline, a first turn that sinks from
// the outline to one row spacing inside it, then turn after turn inward, each new point advanced
// along the matching part of the turn before as far as it can go while keeping one row spacing from
// the spiral laid so far. Where the shape pinches into two lobes, both are filled in turn. The
// result is one polyline from the outline to the middle, which the parallel stitch generator
// (engine/kernels/parallelstitch.h) cuts into stitches.
//
// Points are PointF (engine units) in flat arrays. The spiral grows at the end of one array whose
// capacity is fixed when it is allocated; parallelSpiral retries with twice the room when a turn
// does not fit, and gives up above kParallelMaxPoints. A "turn" is the range of points added by one
// growth step. Index ranges are [from, to) unless a function says otherwise.
//
// Module state, one generation at a time (not re-entrant), kept in ParallelState:
// - orientation: 1 when the inside of the outline lies where cross(segment direction, point -
//   segment start) >= 0, else 0; set by parallelFirstTurn, read by every side test;
// - recent count: how many of the newest points the distance checks ignore; 1 when a spiral starts,
//   recomputed after every new point;
// - aspect and rings left of the previous turn, refreshed before every growth step.
// The spirals of lobes re-enter parallelSpiral and overwrite these values; the growth step that
// fills lobes ends its spiral right after them.
//
// Arrays returned are malloc'd and owned by the caller (free). Nothing is reported.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// The most points of any array of the parallel stitch; sizes are computed in 64 bits and a call
// that would need more fails.
constexpr int64_t kParallelMaxPoints = int64_t(1) << 24;

// A new array of count points (malloc); null for count < 1, above kParallelMaxPoints or without
// memory.
PointF* parallelNewPoints(int64_t count);

struct ParallelState {
    int32_t orientation;
    int32_t recentCount;
    float aspect;
    int32_t ringsLeft;
};
// The module values (tests may set them).
ParallelState* parallelState();

struct ParallelBounds {
    float minX, maxX, minY, maxY;
};

// Bounds of points[from .. to - 1]; all 0 for an empty range.
void parallelBounds(ParallelBounds* out, int32_t from, int32_t to, const PointF* points);
// Distance from p to the line of the segment from a along (dx, dy), for points whose projection
// parameter lies in (-0.1, 1.1]; -1 for other points and for dx^2 + dy^2 < 0.0001.
float parallelSegmentDistance(PointF a, float dx, float dy, PointF p);
// Keeps, from index from + 1 on, only the points at least minDistance from the last kept point
// (points up to from are kept); *count becomes the number kept.
void parallelDropClose(PointF* points, int32_t from, int32_t* count, float minDistance);
// Length of the polyline through points from .. to - 1.
float parallelLength(const PointF* points, int32_t from, int32_t to);
// Removes the loops of the polyline from index from on: a segment that properly crosses a later
// one (both with a vertical extent of at least 0.0001, not nearly parallel, the crossing strictly
// inside both; the last such later segment counts) is cut at the crossing and the walk goes on from
// the end of the later segment. Returns the new count, also stored in *count.
int32_t parallelCutLoops(PointF* points, int32_t from, int32_t* count);
// Replaces the closed ring (first point repeated at the end) by the first turn: the same points
// moved inward by a distance growing from 0 at the first point to one spacing at the end, the last
// point one spacing inside next to the turn's second point; sets the orientation. 0 for fewer than
// 4 points, a ring shorter than 0.01 without its last two points, or no memory (ring unchanged).
int32_t parallelFirstTurn(PointF* ring, int32_t* count, float spacing);
// New array: the first turn followed by the turns grown inside it, or null (*outCount 0) when the
// first turn leaves no ring to fill, the room needed passes kParallelMaxPoints or memory runs out
// (also while filling a lobe).
// cutFirstTurn removes, after the first growth, the loops between the first turn's second half and
// the first grown turn.
PointF* parallelSpiral(const PointF* firstTurn, int32_t n, double spacing, int32_t* outCount,
                       int32_t cutFirstTurn);
// Grows one turn along the previous turn points[from .. *count - 1]. 0 when the turn might not fit
// in capacity points or filling a lobe failed, 1 when a turn was added, 2 when the spiral is
// complete (both lobes of a pinched shape were filled).
int32_t parallelGrowTurn(PointF* points, int32_t from, int32_t* count, float spacing, int32_t capacity);
// Grows a spiral inside points[from .. to - 1] closed by (extraX, extraY) (none when both are -1)
// and appends it, from the end of that ring on, after *count. False when it would reach capacity
// or memory runs out; true, adding nothing, when the lobe leaves no ring to fill.
int32_t parallelFillLobe(PointF* points, int32_t from, int32_t to, int32_t capacity, float spacing,
                         int32_t* count, float extraX, float extraY);
// Enters and fills the lobe bounded by points[from .. to - 1]: its two ends are moved inward until
// they lie 2.5 spacings apart; when they still enclose 3 points the midpoint of (lastX, lastY) and
// the point M one spacing from the left end towards the right end is appended, followed by the
// spiral of the range closed by M. False when the lobe's spiral does not fit or memory runs out.
int32_t parallelEnterLobe(PointF* points, int32_t* count, int32_t from, int32_t to, int32_t capacity,
                          float spacing, float lastX, float lastY);
// parallelCutLoops on points[from .. to - 1], written back without changing the count: a removed
// loop becomes its crossing point followed by repeats of the point the walk went on from. 1, or 0
// (nothing changed) when memory runs out.
int32_t parallelCutLoopsInPlace(PointF* points, int32_t from, int32_t to);
// The two points at the distance from b on the line bisecting the corner a-b-c.
void parallelOffsetVertex(PointF a, PointF b, PointF c, float distance, PointF* p, PointF* q);
// The corner at b of the lines parallel to a-b and b-c at the distance on their inside side; for
// parallel segments, b moved the distance to the inside of a-b.
void parallelOffsetCorner(PointF a, PointF b, PointF c, float distance, PointF* out);
// The parameters t1, t2 at which p + t (dx, dy) lies the distance from the line through s with
// direction (sdx, sdy), on either side (t1 on the side of the normal (sdy, -sdx) when sdy > 0).
// 1, or 0 (t1, t2 not written) when the motion runs parallel to the line or the line has no
// direction.
int32_t parallelSpacingSolve(PointF p, float dx, float dy, PointF s, float sdx, float sdy, float distance,
                             float* t1, float* t2);
// Unsigned shoelace area of points[from .. to] (to included), closed back to from.
float parallelArea(const PointF* points, int32_t from, int32_t to);
// floor(smaller side of the bounds of points[from .. to - 1] / spacing).
int32_t parallelRingsLeft(const PointF* points, int32_t from, int32_t to, float spacing);
// Width over height of the bounds, or height over width when that is not above 1; 1 for bounds
// without width or height.
float parallelAspect(const PointF* points, int32_t from, int32_t to);
// True when the new bounds reach outside the old ones on any side.
int32_t parallelBoundsEscape(ParallelBounds old, ParallelBounds now);
// Sets *recentCount for the newest point: the points back to where the spiral lies two spacings
// (times the aspect) away, extended further back over points between four spacings and the rings
// left away.
void parallelRecentWindow(const PointF* points, int32_t newest, int32_t lowest, int32_t* recentCount,
                          float spacing);
