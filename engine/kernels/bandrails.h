// Rails and guide rungs for bands. Radial stitches are sewn as a band between two rails, guided by
// rungs that the user or an earlier step placed across the band. Before the radial generator runs,
// its callers put the guide rungs' ends exactly onto the rails (stitchSnapRowsToRails) and prepare
// the band (stitchFillBetweenRails): the rails are paired, the guide rungs ordered along both rails,
// an open band cut to the stretch the rungs cover, and a ring started nearest the object's start
// point with its rung list closed. Neither places dense stitch rows: the spacing of the final stitches
// belongs to the radial generator.
//
// Rails are PointF polylines with closed flags; a rung list is rung k = (rungs[2k] on rail A,
// rungs[2k + 1] on rail B). Engine units (0.1 mm, y down). The ordering is a selection of the smallest
// arc length, quadratic in the number of guide rungs (user guide lines and corner rungs, few).
//
// The caller's rails are only read (the band is prepared on copies moved near the origin). The rung
// array is written by stitchSnapRowsToRails, and by stitchFillBetweenRails in one case: a ring given
// a single guide rung twice gets that rung replaced by the rung at the start point. Arrays returned
// are new malloc'd blocks owned by the caller; on failure every output is null or 0 and nothing is
// left allocated. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Moves every even entry of the rungs onto rail A and every odd entry onto rail B, in place: to where
// the rung crosses the rail, else to the rail's nearest point. 1 when both passes ran; 0 for a null
// or empty rail, null rungs or n < 2.
int32_t stitchSnapRowsToRails(int32_t closedA, const PointF* a, int32_t nA, int32_t closedB, const PointF* b,
                              int32_t nB, PointF* rungs, int32_t n);

// The band between the rails: the ordered rung list (its point count in *count) and the two rails cut
// to match in *railA, *railB. closedBand 1 makes the band a ring, which starts nearest (startX,
// startY) and, with addStartRung, gets a rung there. Null with every output zero for an empty rail,
// fewer than 4 rung points, two closed rails with fewer than 3 guide rungs for an open band, a step
// that fails or no memory.
PointF* stitchFillBetweenRails(float startX, float startY, int32_t closedA, const PointF* a, int32_t nA,
                               int32_t closedB, const PointF* b, int32_t nB, PointF* rungs, int32_t n,
                               int32_t closedBand, PointF** railA, int32_t* nRailA, PointF** railB,
                               int32_t* nRailB, int32_t addStartRung, int32_t* count);

// The rungs whose end on the rail (the A end with side 1, else the B end) lies on it, sorted by arc
// length from the rail's start (earlier rung first on equal lengths), repeated rungs dropped. Null
// with *outCount 0 when none remains or no memory.
PointF* stitchSortRungsAlongRail(const PointF* rail, int32_t nRail, const PointF* rungs, int32_t count,
                                 int32_t side, int32_t* outCount);
// As stitchSortRungsAlongRail on the main rail, with the end rules: a rung at the start of a closed
// main rail that belongs to the ring's end sorts last, one at the start of an open rail that meets it
// again further on sorts there, and a last rung on the open rail's last point sorts last.
PointF* stitchOrderRungsAlongRail(const PointF* mainRail, int32_t nMain, const PointF* otherRail,
                                  int32_t nOther, const PointF* rungs, int32_t count, int32_t side,
                                  int32_t* outCount);
// stitchOrderRungsAlongRail along A, then its result along B.
PointF* stitchOrderRungs(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* rungs,
                         int32_t count, int32_t* outCount);
// The rung at the start point inside the gap of a ring between its last rung (lastA, lastB) and its
// first (firstA, firstB): the nearer rail's point nearest the start, the other at the same share of
// its gap. 1 with the rung; 0 when the gap cannot be cut or measured.
int32_t stitchStartRung(PointF start, const PointF* a, int32_t nA, PointF lastA, PointF firstA,
                        const PointF* b, int32_t nB, PointF lastB, PointF firstB, PointF* outA, PointF* outB);
