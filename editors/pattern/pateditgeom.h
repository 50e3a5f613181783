// The arithmetic of the pattern editor's commands that needs no window: the snapping and corner
// points of the drawing tools, the growth of a selection box dragged by a handle, and the wraps of
// needle positions into the tile (by modulo, never by repeated adding, so any input ends at once).
// Needle positions are engine units: tenths of a millimetre, y downward from the tile's top edge.
#pragma once

#include <cstdint>

#include "elements/pointd.h"

struct PatternRecord;

// ---- Drawing tools ----

// The pointer m snapped to the horizontal, vertical or diagonal through p: within 22.5 degrees of
// the horizontal it goes horizontal, within 22.5 degrees of the vertical vertical, otherwise onto
// the 45-degree diagonal at the larger of its two distances.
CPointD patEditConstrain45(const CPointD& p, const CPointD& m);
// The corner opposite p of the square of the smaller side toward m; p itself when m lies level
// with p on either axis.
CPointD patEditConstrainSquare(const CPointD& p, const CPointD& m);
// The n corners (3 to 8) of the polygon fitted into the rectangle of corners p1 and p2, written to
// `out` (room for 8): 1, or 0 with nothing written for another n. The first corner lies on p1's
// side; ctrl matters for the hexagon only.
int patEditPolygonPoints(const CPointD& p1, const CPointD& p2, int n, CPointD* out, int ctrl);
// Six corners: fitted to the rectangle with vertical sides at p1.x and p2.x, or with ctrl a regular
// hexagon as high as the rectangle, corners up and down.
void patEditHexagonPoints(const CPointD& p1, const CPointD& p2, CPointD* out, int ctrl);
// n = 5, 7 or 8 corners on the rectangle's inscribed ellipse, the first on p1's side: 1, else 0.
int patEditRegularPolygonPoints(const CPointD& p1, const CPointD& p2, int n, CPointD* out);

// ---- Selection handles ----

// How far each of the two sides of an axis moves outward when handle `id` (107-121) of a box of
// w x h mm is dragged by (dx, dy): corners keep the proportions (the smaller relative growth wins)
// and stop at the opposite side, side handles scale one axis without limit, and a box without
// height (or width, below 0.001 mm) changes only its other axis. False, with both set to 0, for a
// handle that scales nothing there.
bool patEditHandleGrowth(int id, double w, double h, double dx, double dy, double* gx, double* gy);
// The scale factor of an axis of `size` mm grown by `grow` on each side; 1 for an axis without
// extent (below 0.001 mm), so the status shows 100% there rather than a huge number.
double patEditGrowthFactor(double grow, double size);

// ---- Needle positions ----

// v brought into [low, low + range) by modulo; low for a value that is not finite or an empty
// range.
double patEditWrap(double v, double low, double range);
// i brought into [0, count) by modulo; 0 for count below 1.
int patEditWrapIndex(long long i, int count);
// A needle at (x, y) moved by (dx, dy) engine units, wrapped into the tile and snapped to a row:
// the new x in [0, width), the row index in [0, row count) and its y. False without a usable
// record.
bool patEditMoveNeedle(const PatternRecord* p, double x, double y, double dx, double dy, double* nx, int* row,
                       double* ny);
// The needle the arrow keys step to from the selected needles (words row << 16 | point index, in
// row order): direction +1 the one after the last, -1 the one before the first, wrapping over the
// rows that have needles; with none selected, from the first needle of the first such row. 0 with
// the target, or -1 when the record has no needle.
int patEditStepTarget(const PatternRecord* p, const uint32_t* selected, int count, int direction, int* row,
                      int* index);
