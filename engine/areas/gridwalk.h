// Lattice and walker of the grid-walk (cross-stitch) fill.
//
// The region is worked in a frame in which the squares' diagonals lie along the axes. The lattice is
// row-major, cols cells per row: even rows 2j hold cell i at (ox + c i, oy + c j), odd rows 2j + 1 at
// (ox + c (i + 0.5), oy + c (j + 0.5)), c being the cell size. A cell's neighbours: left and right in
// its row, two rows up and down in its column (distance c), and the four diagonal ones in the rows
// directly above and below (distance c / sqrt 2). The half step e of a lattice is c / 2.
//
// The walker emits the stitch points of a way from one cell to another over cells that are not
// blocked (state 0): a move emits a half step (along x, or along y for the moves of two rows) and
// then the centre of the reached cell.
//
// A cell's square (the cross sewn on it) is the square about its centre whose diagonals, along the
// axes, are c long: its corners lie a half step from the centre. Cells whose square an outline
// passes through are blocked (gridBlockCrossed), so that every cross lies inside the region.
//
// Module state: the stack of cell pairs being bisected and the walks' map of passed cells
// (gridWalkRelease). One grid walk runs at a time.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// One lattice position: its centre and its state (0 outside, 1 inside and not yet stitched,
// 3 stitched). Only 0 blocks a walk; only 1 counts as inside for runs and the nearest-cell search.
struct GridCell {
    float x;
    float y;
    uint8_t state;
};

// One outline of the region: its points and their count (closed implicitly).
struct GridContour {
    const PointF* points;
    int32_t count;
};

struct GridBox {
    float minX;
    float maxX;
    float minY;
    float maxY;
};

// Result of a walk that ran out of room in its output (the output count is left as it was).
constexpr int32_t kGridWalkFull = -1;

// Box of points[first .. end - 1]; nothing is written for an empty range.
void gridBounds(GridBox* box, int32_t first, int32_t end, const PointF* points);

// Rotates one point in place by angle radians about (cx, cy).
void gridRotatePoint(PointF* point, double angle, double cx, double cy);

// The same for every point of an array, the cosine and sine taken once.
void gridRotatePoints(PointF* points, int32_t count, double angle, double cx, double cy);

// Chooses the outer contour by the growth of a running box and gives the middle of that box.
// 1, or 0 for no contours.
int32_t gridOuterContour(const GridContour* contours, int32_t count, float* cx, float* cy, int32_t* outer);

// New lattice over the points with cell size c, anchored at (ax, ay) moved by c / 2 according to the
// mode (0 up, 1 right, 2 down, 3 left). Cell states are 0 until gridMark. Null on bad input, on a
// lattice beyond a sane size or when memory runs out; the caller frees it.
GridCell* gridNew(const PointF* points, int32_t count, float c, float ax, float ay, int32_t mode,
                  int32_t* cols, int32_t* rows);

// Sets every cell's state from its centre: 1 inside the outer contour and outside the holes, else 0.
void gridMark(const GridContour* contours, int32_t contourCount, GridCell* lattice, int32_t cellCount,
              int32_t outer);

// Blocks (state 0) every cell of a lattice laid out as gridNew lays it whose square an edge of the
// contours passes through; a square that only touches an edge (within a thousandth of the half
// step) stays as it was.
void gridBlockCrossed(const GridContour* contours, int32_t contourCount, GridCell* lattice, int32_t cols,
                      int32_t cellCount);

// Index of the cell with state 1 nearest (x, y) (first on ties); -1 when there is none. The
// lattice is laid out as gridNew lays it (rows of cols cells by rising height, each row by rising
// x), which lets the search look only at the rows and cells near (x, y).
int32_t gridNearestCell(const GridCell* lattice, int32_t cols, int32_t cellCount, float x, float y);

// 1 when the horizontal row line through (x0, y0) crosses the edge from (ex, ey) along (edx, edy)
// strictly inside the edge, with the crossing point; 0 otherwise (also for rows that are not
// horizontal).
int32_t gridRowCrossing(float x0, float y0, float dx, float dy, float ex, float ey, float edx, float edy,
                        PointF* point);

// Walks from cell `from` to cell `to`, appending points to output at *count while *count < room.
// 1 when walked, 0 when it failed (output count unchanged), kGridWalkFull when the room ran out
// (output count unchanged). Far ends, and with `fallback` a stuck walk, go through gridWalkBisect.
int32_t gridWalkPath(const GridCell* lattice, int32_t cellCount, int32_t cols, PointF* output, int32_t* count,
                     int32_t from, int32_t to, int32_t fallback, int32_t room);

// Walks from `from` to `to` through waypoints found by bisecting at the inside cells nearest the
// midpoints; each leg is walked without fallback. 1 when points were added, 0 when none,
// kGridWalkFull when the room ran out (output count unchanged).
int32_t gridWalkBisect(const GridCell* lattice, int32_t cols, int32_t cellCount, int32_t from, int32_t to,
                       double e, PointF* output, int32_t* count, int32_t room);

// Walks keep a work map of the cells they pass between calls (made when a walk first needs it,
// grown for larger lattices); this frees it.
void gridWalkRelease();
