// The parallel stitch (engine object kind 2041): fills a closed shape with one continuous run that
// follows the outline inward, turn after turn one row spacing apart, as a spiral from the outline
// to the middle. parallelGenerate prepares the outline (rotated to start at the entry point, points
// inserted between its vertices, loops cut), builds the spiral both ways round
// (engine/kernels/parallelspiral.h) and keeps the one with more points, then cuts it into stitches
// of at most the stitch length, shortened wherever a straight stitch would leave the spiral by a
// quarter of the row spacing or more, keeping sharp corners as needle points. Cleanups then drop
// points nearer than about 1.4 units, lengthen stitches shorter than about 2.8 and drop points on
// straight runs; a stitch that they (or the spiral's last segment) leave longer than the stitch
// length is divided evenly.
//
// Turns that invert where the shape is thinner than twice their distance from the outline are
// dropped before the resampling (parallelDropInverted); a shape too thin for any turn but the
// first may keep too few points and is refused.
//
// Points are PointF in engine units (0.1 mm, y down). The spiral's module values
// (parallelspiral.h) make this one generation at a time. The only output besides the result is a
// developer trace, "<SP(T3)>" or "<SP(T4)>" through traceMessage, when the resampling's first
// estimate of its output was too small and it starts again with 1.5 times the room. Arrays returned
// are malloc'd and owned by the caller (free).
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// How far a point of the run may lie off its place: outside the outline, or nearer to it than its
// turn allows (the outline's inserted middles are moved by half a unit in x and y).
constexpr float kParallelOutlineTolerance = 1.0f;

// The needle points of the run, entered at the outline point nearest (entryX, entryY), or null
// with *outCount 0 when: the outline is missing or has a point that is not finite; the stitch
// length or the spacing is below 0.01; the shape is not wider than three row spacings in its
// narrower direction; a pass leaves no point; the spiral cannot be grown or keeps fewer than two
// points inside the outline; the room needed passes kParallelMaxPoints; memory runs out. Everything
// allocated on the way is freed.
PointF* parallelGenerate(const PointF* outline, int32_t n, double stitchLength, double spacing, float entryX,
                         float entryY, int32_t* outCount);
// 1 when the spacing is at least 0.01 and less than a third of the smaller side of the points'
// bounds, else 0.
int32_t parallelFits(const PointF* points, int32_t n, float spacing);
// Writes the outline as a ring starting near the entry point: the entry point itself when it lies
// between two vertices, then from the nearer end r of the outline segment nearest to the entry (the
// vertex after r when the entry lies on the segment leaving r) every vertex once, each preceded by the middle
// of the segment that arrives there moved by (+0.5, +0.5); points nearer than 0.70710677 to the point kept
// before are dropped. out holds room for 2n points; *count gets the number written.
void parallelStartAtEntry(const PointF* outline, int32_t n, float entryX, float entryY, PointF* out,
                          int32_t* count);
// The spiral cut into stitches of at most the stitch length, each shortened by factors of 0.75
// until the spiral stays within a quarter spacing of it, sharp corners (more than 60 degrees of
// turn) kept as needle points; the last segment of the spiral is kept as it is. The spiral is read
// only. New array with *count updated, or null for a stitch length below 0.01, a spiral shorter
// than about a stitch, room beyond kParallelMaxPoints or no memory.
PointF* parallelResample(const PointF* spiral, int32_t* count, float stitchLength, float spacing);
// 0 when one of points[from .. to - 1] whose projection falls on the segment a-b lies the
// tolerance or more from it, else 1.
int32_t parallelChordFits(const PointF* points, int32_t from, int32_t to, PointF a, PointF b,
                          float tolerance);
// Examines [out[*count - 2], points[from .. to - 1], out[*count - 1]] and inserts before the last
// output point every inner point whose corner cosine with its neighbours in that list is above
// cosLimit. Returns whether any was inserted; out must have the room.
int32_t parallelKeepCorners(const PointF* points, int32_t from, int32_t to, PointF* out, int32_t* count,
                            float cosLimit);
// Lengthens stitches shorter than minLength in place by moving one end to the middle of its
// neighbours (both ends for two short stitches in a row); the count does not change.
void parallelSmoothShort(PointF* points, int32_t from, int32_t* count, float minLength);
// Drops points within maxLength of the point kept before them where the path runs on straight
// (turns by less than about one degree); the first and the last point are kept.
void parallelDropStraight(PointF* points, int32_t from, int32_t* count, float maxLength);
// Drops the points of the spiral (its first turn spiral[0 .. firstTurn - 1], then the turns grown
// inside it) that an inverted offset left outside the outline or too near it: where the shape is
// thinner than twice a turn's distance from the outline, that turn comes out beyond the middle, on
// the far side or outside. A point stays when it lies inside the outline at least half its turn's
// distance from it (that distance grows from 0 to a spacing along the first turn and is a spacing
// after it), less kParallelOutlineTolerance, or within that tolerance of the outline; and when the
// stitch from the point kept before it nowhere lies outside by more than that tolerance.
// Returns 1, or 0 (nothing changed) when memory runs out.
int32_t parallelDropInverted(PointF* spiral, int32_t* count, int32_t firstTurn, const PointF* outline,
                             int32_t n, float spacing);
// Cosine of the angle at b between b->a and b->c; -1 when either is zero.
float parallelCornerCos(PointF a, PointF b, PointF c);
