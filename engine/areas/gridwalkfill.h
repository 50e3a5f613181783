// Grid-walk (cross-stitch) fill: the region is turned so that the squares' diagonals lie along the
// lattice axes (cell size 2 x stitch length), the fill engine (style 8) splits it into pieces, each
// piece is stitched row by row as a chain of square outlines on the cells whose square lies inside
// the region, the pieces are joined by walks over the lattice, and the finished walk is repaired,
// cleaned and turned back. The way out walks the lattice to the cell nearest the end point and goes
// straight on towards it where that line stays inside. Steps that no walk over the lattice joins,
// the ways in from the start point and out to the end point among them, travel by the outline
// (gridWalkTravelGaps); where even that fails the caller's step stays long (a jump).
//
// A region in which no whole square of the given stitch length fits, wherever the lattice lies
// (narrower than a square at the fill's angle), is filled with smaller squares of the same shape,
// down to half the stitch length, of the size whose squares cover the most of it: stitch length and
// row spacing shrink in proportion for that generation.
//
// gridWalkPiece and gridWalkConnect are the fill engine's style-8 row routine and travel; they read the
// state that gridWalkGenerate sets up for a generation (stitch length, row spacing, start point in
// the working frame), which keeps its values until the next generation; before the first one they
// write nothing. Only during a generation do they know the region's outline and leave out the
// cells whose square it passes through. One grid walk runs at a time.
#pragma once

#include "engine/areas/gridwalk.h"
#include "engine/records/points.h"

#include <cstdint>

struct GridWalkParams {
    const GridContour* contours; // outer outline and holes, in any order
    int32_t contourCount;
    double stitchLength; // s: half the cell size, the length of every stitch of the walk
    double rowSpacing;   // g, 0 <= g <= s: twice the per-axis offset of a square's inner points
    double angle;        // fill angle, degrees
    PointF start;
    PointF end;
    int32_t* count; // receives the number of points returned (0 on failure)
};

// The needle points of the fill (a new array owned by the caller) or null with count 0: no contours,
// s not positive and finite, g negative, not finite or above s, a failed scan or memory.
PointF* gridWalkGenerate(GridWalkParams params);

// Side codes of the fill engine: 1 the left end of a row, -1 the right end, 0 either.
// Style-8 row routine: stitches one piece (its outline) into out, at most room points. topSide -1
// starts at the right end of the first run, bottomSide -1 leaves along the last run's row to the
// right (otherwise to the left vertex); downward is not read. The number of points written, or -1009
// when the room runs out.
int32_t gridWalkPiece(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                      int32_t downward, PointF* out, int32_t room);

// Style-8 travel inside a piece: walks its lattice from the inside cell nearest `from` to the one
// nearest `to`. The number of points written; 0 when room < 100, count <= 1, no points, no lattice,
// no inside cell or when the room runs out. `fraction` is not read.
int32_t gridWalkConnect(int32_t count, const PointF* piece, const PointF* from, const PointF* to,
                        float fraction, PointF* out, int32_t room);

// Repairs the steps of a walk that are longer than 1.01 s or slanted between the square's
// directions by walking the lattice between the inside cells nearest their ends. The repaired points
// replace *points (count updated); 1 when something was repaired. Memory failure leaves the input.
int32_t gridWalkRepairGaps(PointF** points, int32_t* count, double s, double g, const GridCell* lattice,
                           int32_t cols, int32_t cellCount);

// Steps still longer than 1.01 s, where no walk over the lattice joins their ends (parts of the
// region that the lattice leaves apart), become travel: from the step's start to the outline
// (outline, n: the outer contour), along it the shorter way and in to the step's end, divided
// evenly into stitches of at most s. The travelled points replace *points (count updated); 1 when
// a step was replaced. Memory failure leaves the input.
int32_t gridWalkTravelGaps(PointF** points, int32_t* count, double s, const PointF* outline, int32_t n);

// Clean-up passes over points[first .. *count - 1], in place (exact comparisons); each returns 1
// when it removed something.
// A, A -> A.
int32_t gridDropDuplicates(PointF* points, int32_t* count, int32_t first);
// A, B, A where B shares x or y with A -> A.
int32_t gridDropSpikes(PointF* points, int32_t* count, int32_t first);
// gridDropSpikes repeated until a pass removes nothing, with the same result in time that grows
// with the points and the spikes rather than with the passes (nested spikes take a pass each).
int32_t gridDropAllSpikes(PointF* points, int32_t* count, int32_t first);
// A, B, C, D, A with |A.x - C.x| = s, |A.y - B.y| = s and |B - D|^2 = 2 s^2 -> A.
int32_t gridDropLoops(PointF* points, int32_t* count, int32_t first, double s);
// A, B, C, D with D - A = (+-s, 0) and B - A = C - D = (0, +-s) of one sign -> A, D; likewise with
// x and y exchanged.
int32_t gridDropDetours(PointF* points, int32_t* count, int32_t first, double s);
