// Needle points against outlines, on a stitch object's plain arrays (see pointedit.h): thinning the
// points that lie inside a closed outline, and adding a point wherever a stitch crosses an outline.
//
// A stitch object may start with a run of underlay points (kPointAuxiliary); both edits leave that
// run as it is and work from the first point after it. Inputs stay unchanged; results are built
// whole into a PointArrays the caller owns (pointArraysFree).
#pragma once

#include "stitches/pointedit/pointedit.h"

#include <cstdint>

class CElement;

// The index of the first point without kPointAuxiliary; n when every point carries it.
int32_t pointsFirstAfterUnderlay(const uint32_t* words, int32_t n);

// The points from the first one after the underlay run on that the area contains (its
// ContainsPoint within 0.00001 mm: inside or on its edge) are left out of *out. When every one of
// them goes, the underlay run and the first point after it stay. Answers 1 when points went, 0 when
// none did (objects of at most 2 points are never thinned; *out empty), -1 when memory runs out.
int32_t pointsDeleteInside(const CPointD* knots, const uint32_t* words, int32_t n, CElement* area,
                           PointArrays* out);

// A point added wherever a stitch after the underlay run crosses the outline (outlineCount knots;
// closed: the edge from the last knot back to the first counts too). The crossing is computed in
// the engine's units of 0.1 mm, where points closer than 0.7 mm to each other merge, so a stitch
// end may move onto a crossing up to 0.7 mm away. Points that did not move keep their exact
// coordinates and their words; new points get word 0, a moved point the code of its word only.
// Answers 1 with *out when the result has more points than before, 0 when not (*out empty), -1
// for no points, fewer than 2 outline knots or when memory runs out.
int32_t pointsInsertOnOutline(const CPointD* knots, const uint32_t* words, int32_t n, const CPointD* outline,
                              int32_t outlineCount, bool closed, PointArrays* out);
