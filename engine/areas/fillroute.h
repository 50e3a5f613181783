// The fill's stitches kept inside the region being scanned. Rows lie inside their pieces, but the
// stitches that join them (row connections, joins across thin pieces, short hops and travel between
// pieces, zigzag lines) run straight between points of the region, and such a stitch can still
// leave it where the outline or a hole reaches in between its ends: a reflex corner, a hole's
// corner, a neighbouring arm of the outline; dropping short stitches at the end of a scan can cut
// such a corner again. fillRouteInside tests every stitch of the scan's output against the region's
// outline and holes as segments, and replaces each part that lies outside by the way along the
// boundary (the shorter way round) between the place where the stitch leaves the region and the
// place where it comes back, cut at the travel length.
//
// The region is the scan's, in the row frame, as the decomposition saw it (fillSetRouteRegion,
// called by the scan after the decomposition; module state, released by fillClearRouteRegion when
// the scan ends). Internal to the fill engine.
#pragma once

#include "engine/areas/fillstate.h"
#include "engine/records/contours.h"
#include "engine/records/points.h"

#include <cstddef>
#include <cstdint>

// The routing's reach, resolution and tolerance. The rows' test of their ends (fillrows.cpp,
// endSettled) proves by these same figures that the routing would keep the stitches at a row end as
// they are, so that the routing may pass over them: a change to any of them, or to how an
// excursion is measured against the way along the boundary (from the way's first point, exactly,
// before any projection on its segments), must be carried into that test.
//
// A stitch end within this distance of an edge lies on it (row ends are computed on the edges,
// with float error).
constexpr double kFillRouteOnEdge = 0.005;
// Shorter stretches of a stitch are not told apart.
constexpr double kFillRouteStretch = 1e-4;
// How far an excursion may keep from the way along the boundary and stay as it is (the scan's
// tolerance, before the widening by the pull compensation).
constexpr float kFillRouteTolerance = 0.005f;

// Keeps a copy of the region's contours (outer first, then holes) with an index of its edges by
// height. 1, or 0 on memory failure (nothing kept).
int32_t fillSetRouteRegion(int32_t contourCount, const ContourRecord* contours, const PointF* points);
// Forgets the region.
void fillClearRouteRegion();
// 1 when the region has an edge from c to d or from d to c, bit for bit; 0 otherwise (or without a
// region).
int32_t fillRouteHasEdge(PointF c, PointF d);
// 1 when no edge of the region but the ones from c1 to d1 and from c2 to d2 (either way, bit for bit)
// comes within the routing's reach (fillRouteReach) of any stitch of the path path[0 .. count): its
// stitches then meet the boundary only on those edges. 0 otherwise (or without a region, or with a
// point that is not a finite number); 1 for a path of no stitch.
int32_t fillRouteNearOnly(const PointF* path, int32_t count, PointF c1, PointF d1, PointF c2, PointF d2);
// The routing's reach: kFillRouteOnEdge, twice, and a margin for the single-precision measure of
// the routing (which grows with the region's coordinates). An edge farther than this from a stitch
// does not change how the routing sees it.
double fillRouteReach();
// 1 when the point p lies within the routing's reach of two edges of the region at one place: a
// hole and the outline, two holes, two parts of one contour, or the two sides of a corner sharper
// than 90 degrees (a sliver's tip). The routing may take a stitch end there to lie on another edge
// than the one it was laid on. Two edges that meet at a corner of 90 degrees or more come that near
// only within sqrt(2) times the reach of the corner: a caller that knows p's edge keeps p farther
// than that from the edge's ends. 1 as well without a region, in a scan that does not record its
// stitches, or for a point that is not a number; 0 otherwise.
int32_t fillRouteCrowded(PointF p);
// What the generation knows of its stitches, so that the routing tests only those not known to lie
// inside: while the scan records (fillModule.stitchRecord), the writers of the output note runs of
// stitches known to lie inside at their places in the scan's output, keep the notes in step when they move
// points, and the dropping of short stitches notes the points it drops. A stitch of no note
// (travel, joins, connections not proven inside) is routed. Outside a recording scan (or for a
// buffer other than the scan's output) these do nothing.
//
// Notes the stitches from *from to *to (points of the scan's output, from before to) as known to
// lie inside; a run that starts where the last one noted ends joins it.
void fillNoteStitches(const PointF* from, const PointF* to);
// How many runs are noted (a mark for the two below).
size_t fillStitchMark();
// The points at and after `at` moved by `by` places: the runs noted there move with them.
void fillMoveStitches(const PointF* at, int32_t by);
// The n points from base on were reversed: the runs noted since mark, which lie among them, are
// turned round.
void fillReverseStitches(size_t mark, const PointF* base, int32_t n);
// Forgets the runs noted since mark.
void fillForgetStitches(size_t mark);
// Brings the runs in step with the points dropped (fillModule.stitchDropped): a run is cut where a
// point of it was dropped (the stitch that then joins its neighbours is of no note).
void fillDropStitches();

// Keeps the path points[0..count) inside the region. A run of the path outside the region, from
// the place on the boundary where it leaves to the place where it comes back (within one stitch or
// over several), is replaced by the way along the boundary between the two, the shorter way round,
// cut into stitches no longer than length. A run is kept when it and that way lie within tolerance
// of each other (a stitch along the boundary; rows widened by the pull compensation, which end
// outside by design), and so is a run that does not start or end on the boundary (a path that
// starts or ends outside). Returns the new count; *points is replaced by a new block (the old one
// freed) only when something was routed. -1 on memory failure (*points unchanged). Without a
// region: count.
int32_t fillRouteInside(PointF** points, int32_t count, float length, float tolerance);
