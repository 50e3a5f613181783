// Line patterns: the needle points of the walk, double line, bean and E-type stitches laid over the
// resampled points R[0 .. n - 1] of a line (see lineresample.h), started at the entry index s and
// left at the exit index e. next(k) and prev(k) step around a closed ring (n - 1 is followed by 0).
//
// The walk stitches every resampled point: a closed ring from s to e the shorter way, then one full
// circuit ending on e; an open line back from the entry to one end, over the whole line to the other
// end and back to the exit (or the mirror of that when the entry lies at or after the exit).
//
// The offset patterns put their points beside the line, along the bisector of the corner at each
// resampled point: with incoming direction a and outgoing direction b (atan2 of each segment),
// turn = b - a brought into [-pi, pi), the offset direction is N = a + turn / 2 + pi / 2 and the
// corner factor m = 1 / |cos((b - a) / 2)| (1 when that cosine is 0.001 or less), which keeps the
// offset lines parallel to the line at corners, but at most 2 (the miter limit): at corners sharper
// than 60 degrees the offset point moves in along the bisector and stays within twice its distance
// of the line. At the ends of an open line the missing direction is the other one. The ratio r
// (clamped to 0..1) splits the width: one side lies r x width from the line, the other (1 - r) x
// width, so the two sides are always width apart.
// - Double line: a loop along the first side and back along the other side, then travel along the
//   line to the exit (open); on a ring, a loop on each side joined by travel along the line.
// - Bean: every step sewn forward on one track, diagonally back and forward on the other track; the
//   tracks swap at every step.
// - E-type: a run along a track beside the line with one prong per resampled point across to the
//   other side, spread moving the track points before and after each prong back and forward along the
//   line; a negative width swaps the sides.
//
// Every emitter writes into out, which the caller owns, and never past its capacity (in points): a
// pattern that does not fit returns kLineNoRoom. A line of one point gives that point once. Nothing is
// allocated and no state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Each returns the number of points written (at least 1), 0 when n < 1, R or out is null or s or e
// lies outside 0 .. n - 1, or kLineNoRoom when out's capacity is reached. Room that always suffices:
// 4 n points for the walk, 6 n for the double line, 12 n for the bean and the E-type.
int32_t lineEmitRun(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, PointF* out,
                    int32_t capacity);
int32_t lineEmitDouble(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, float width,
                       float ratio, PointF* out, int32_t capacity);
int32_t lineEmitBean(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, float width,
                     float ratio, PointF* out, int32_t capacity);
// width is signed: the sign chooses the side of the track and of the prongs.
int32_t lineEmitEType(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, float width,
                      float spread, float ratio, PointF* out, int32_t capacity);
