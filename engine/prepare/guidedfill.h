// The guided shape (object kind 2088): a closed outline filled with rows that all have the shape of
// an open guide path. Copies of the guide, laid end to end across the outline and repeated
// downwards at the row spacing, are cut by the outline, sewn in alternating directions and joined
// along the outline. guidedDriveElement takes the outline and the guide from the prepared object
// and stores the result; guidedGenerate does the geometry.
//
// The guide's chord (first to last point) is turned horizontal (the outline with it) about the
// middle of the outline's box, the rows are laid and the result is turned back. Row offsets move in
// whole units (each step truncated toward zero); a step that truncation would cancel moves the
// offset by one unit instead, so small spacings and short guides still advance. The rows are
// resampled with the line resampler's jitter (random15), so the needle points of a row vary.
//
// Arrays handed out are new malloc'd PointF arrays owned by the caller; the working arrays grow as
// needed and are freed before return. No error codes; null (0 from the driver) on bad input, a
// cancel through progressAdvance, sizes beyond the line kernels' limit or memory failure. The
// progress phase opened by progressBegin is always closed by progressEnd. No state is kept.
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/points.h"

#include <cstdint>

struct EngObject;

// Needs exactly two live outlines, one closed (the shape) and one open (the guide), in either order;
// the entry and exit markers; the primary part, whose stitch length must be a number of at least 0.01.
int guidedDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                       void* user);

// The rows of the outline (n points, taken as closed) shaped by the guide (g points), at row spacing
// s, stitch length L and shortest distance m. entry and exit (optional) add the outline arcs from
// the entry to the first row and from the last row to the exit. Null unless n > 2, g > 1, the
// guide's ends lie at least m apart, s, L and m are at least 0.01 and m <= L. The arrays given are
// not changed.
PointF* guidedGenerate(const PointF* outline, int32_t n, const PointF* guide, int32_t g, float s, float L,
                       float m, const PointF* entry, const PointF* exit, int32_t* count,
                       ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end, void* user);

// Adds dy to every y.
void pointsShiftY(PointF* points, int32_t count, float dy);
// The row as a stitch path with needle points added where it meets the closed outline (merge
// distance 2.1): a new array with its count, or null.
PointF* guidedRowPoints(const PointF* row, int32_t count, const PointF* outline, int32_t n,
                        int32_t* outCount);
