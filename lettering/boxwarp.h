// The arithmetic of the box warp: a lettering's frame rectangle is carried into the region bounded
// by four sides (bottom, right, top, left) through a bilinearly blended Coons patch tabulated on a
// 41 x 41 grid. Plain functions over plain records; the command (CCmd3FontShapeBox) samples its
// side elements into the record and maps letter knots through it.
//
// Grids are indexed [row][column], 0..40 each: row 0 runs along the bottom side, row 40 along the
// top, column 0 along the left side, column 40 along the right. left[i] and right[i] lie in row i,
// bottom[j] and top[j] in column j; all four run from their low end (bottom or left) upward.
#pragma once

#include "elements/pointd.h"

enum { kWarpCells = 40, kWarpSize = 41 };

struct BoxWarpGrids {
    CPointD corner[kWarpSize][kWarpSize]; // bilinear blend of the four corners
    CPointD ruled[kWarpSize][kWarpSize];  // ruled surface between one pair of opposite sides
    CPointD warp[kWarpSize][kWarpSize];   // the Coons patch: the only grid the mapping reads
    CPointD left[kWarpSize], right[kWarpSize], bottom[kWarpSize], top[kWarpSize];
};

// The steps of a grid update, always run in this order.
enum : unsigned {
    WARP_CORNER = 0x01,      // corner grid from the four corners
    WARP_STRAIGHTEN = 0x02,  // the two sides at a dragged corner made straight
    WARP_SAMPLE_BT = 0x04,   // bottom and top sampled
    WARP_SAMPLE_LR = 0x08,   // right and left sampled
    WARP_RULED_LR = 0x10,    // ruled surface between left and right
    WARP_RULED_BT = 0x20,    // ruled surface between bottom and top
    WARP_COMPLETE_BT = 0x40, // warp = ruled + bottom-top blend - corners
    WARP_COMPLETE_LR = 0x80, // warp = ruled + left-right blend - corners
    WARP_SAMPLE_ALL = WARP_SAMPLE_BT | WARP_SAMPLE_LR,
    // Everything from the sides, nothing straightened.
    WARP_FULL = WARP_CORNER | WARP_SAMPLE_ALL | WARP_RULED_LR | WARP_COMPLETE_BT
};

// The class of a knot of the side outline as the knot tool numbers it around the outline: 3 a
// corner, 2 an inner knot of the bottom or top, 1 an inner knot of the right or left side; 0 for
// a number outside the outline. fiveKnot: sides of five knots (16 knots), else of three (8).
int boxHandleClass(int handle, bool fiveKnot);
// The steps that bring the grids up to date after a drag of a knot of class handleClass when the
// previous update was of class lastClass (0 none yet, 1..3); 0 for the move marker or any other
// last class.
unsigned boxGridSteps(int lastClass, int handleClass);

// Parameters at which a curve's generated points reach x = 0, 1, ..., entries - 1: the curve runs
// along the x axis with evenly spaced knots. Entry i is the fractional index of the first point
// with x > i - 0.00001 (interpolated from the previous point), 0 for the first point; an entry
// that no point reaches keeps its value. pts holds n (x, y) pairs.
void boxParamTable(const double* pts, int n, double* table, int entries);

// 41 samples of a point list of n points into out: sample i at the fractional index table[i], or
// at i (n - 1) / 40 without a table; direction -1 stores sample i at 40 - i. Indexes are clamped
// to the list, so a list of any length is read within its bounds; nothing without points.
void boxSampleSide(const CPointD* pts, int n, const double* table, int direction, CPointD* out);
// The same over (x, y) pairs.
void boxSampleSidePairs(const double* pts, int n, const double* table, int direction, CPointD* out);

// Corner grid from the corners bottom-left a, bottom-right b, top-right c and top-left d.
void boxCornerGrid(BoxWarpGrids* g, CPointD a, CPointD b, CPointD c, CPointD d);
void boxRuledLeftRight(BoxWarpGrids* g);
void boxRuledBottomTop(BoxWarpGrids* g);
void boxCompleteBottomTop(BoxWarpGrids* g);
void boxCompleteLeftRight(BoxWarpGrids* g);

// The reference rectangle that a warp maps from. A rectangle narrower or lower than this cannot
// be warped (the mapping divides by its sides).
const double kWarpMinExtent = 0.01;
bool boxWarpUsable(double width, double height);

// Where the reference point p lands: p in the rectangle (left, bottom, width, height) is placed
// by the cell of the warp grid it falls in, a point beyond the rectangle is extrapolated linearly
// from its border point. An unusable rectangle maps every point to itself.
CPointD boxWarpPoint(const BoxWarpGrids* g, double left, double bottom, double width, double height,
                     CPointD p);

// Puts the inner knots of k[0..n-1] evenly on the segment between the first and the last.
void boxStraighten(CPointD* k, int n);
