// Spreading of bunched rung ends. On the inner side of a tight turn the rung ends of a radial column
// crowd onto a short piece of rail, so that many needle holes land almost on one spot. The finishing
// of the radial generator repairs such clusters in one of three ways:
//
// - radialSpreadBunched spreads the crowded ends along a straight fan with a little random jitter
//   (the default span mode, and span mode 4 after its turn spans);
// - radialFanBunched rebuilds each cluster as a fan around its longest rung, lengthening the fan
//   stitches by two extension lengths (span mode 2);
// - radialChordBunched straightens each cluster along a chord that stays within a tolerance of every
//   rung end (span mode 3).
//
// A cluster is found the same way everywhere: walking the rung ends of one rail (every second entry
// of the rung list), consecutive ends closer than 0.45 x spacing start one. A rung list is a PointF
// array, rung k = (entries[2k] on rail A, entries[2k + 1] on rail B); the operations on one rail take
// the list as it stands (the rail of entry 0) or shifted by one entry with the count reduced by one
// (the other rail). Engine units (0.1 mm, y down).
//
// radialSpreadBunched and the rail operations work in place; radialFanBunched and radialChordBunched
// work on a copy, which they return (new exactly sized malloc'd array owned by the caller). Work
// arrays are allocated and freed inside each call; when one cannot be had the list is left as it is.
// The jitter and nothing else draws from the program's random generator (random15Next). No state is
// kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Consecutive ends of one rail closer than this share of the spacing start a cluster.
constexpr float kBunchedEndShare = 0.45f;

// Spreads the crowded ends of both rails: radialSpreadRail on the list and on the list shifted by
// one. Nothing for null rungs or n <= 0.
void radialSpreadBunched(int32_t n, PointF* rungs, float spacing);
// Spreads the crowded ends of the rail of entry 0, cluster by cluster (at most 16 entries are taken
// into one cluster); nothing for n <= 0 or a spacing below 0.01.
void radialSpreadRail(int32_t n, PointF* entries, float spacing);
// Spreads one cluster of m entries in windows of at most 13 entries overlapping by 3.
void radialSpreadWindow(int32_t m, PointF* entries, float step);
// One window: its first rail end goes to the window's middle and the following rail ends are placed
// along the line from there to the middle of the window's last rung, each at the midpoint of its
// projections onto the stitch before it and onto the window's last stitch, with a jitter of
// -0.25 to +0.245 of the step between them. Nothing unless the window has more than 4 entries.
void radialSpreadWindowPass(int32_t m, PointF* entries, float step);
// The midpoint of the projections of p onto the line a-b and onto the line c-d.
PointF geomMidProjection(PointF a, PointF b, PointF c, PointF d, PointF p);

// New copy of the rungs with every cluster of both rails rebuilt as a fan around its longest rung
// (radialFanRail mode 0; the second rail gets exitIndex - 1). Null with *outCount 0 for a null count
// pointer, null rungs, n <= 0 or no memory.
PointF* radialFanBunched(int32_t closed, int32_t n, const PointF* rungs, int32_t exitIndex, float spacing,
                         float extA, float extB, int32_t* outCount);
// New copy of the rungs with every cluster of both rails straightened along a chord (radialFanRail
// mode 1, extensions 0, exit index n - 1). Null as radialFanBunched.
PointF* radialChordBunched(int32_t closed, int32_t n, const PointF* rungs, float spacing, int32_t* outCount);
// Rebuilds the clusters of the rail of entry 0 in place, with radialFanToHub (mode 0) or
// radialFanToChord (mode 1), and relaxes the ends between rebuilt clusters 20 times along the rail
// as it was. exitIndex is clamped to [0, n - 1], the extensions to [0, 120]. Nothing for n <= 0 or a
// spacing below 0.01.
void radialFanRail(int32_t n, PointF* entries, int32_t exitIndex, int32_t closed, float spacing, float extA,
                   float extB, int32_t mode);
// Rebuilds one cluster of m entries (m made odd; at least 9) as a fan on its longest rung, the
// stitches lengthened by the extensions and clipped where they would cross the cluster's other
// stitches; relExit is the exit's index relative to the cluster, listCount the count of the list.
// 1 when an end was moved, else 0.
int32_t radialFanToHub(int32_t m, PointF* cluster, float extA, float extB, int32_t relExit, int32_t closed,
                       int32_t listCount);
// Rebuilds one cluster along chords from the hub that stay within a tolerance (0 to 4) of every rung
// end they pass. 1 when an end was moved, else 0.
int32_t radialFanToChord(int32_t m, PointF* cluster, int32_t closed, int32_t listCount);
