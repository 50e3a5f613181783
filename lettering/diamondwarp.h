// The outline of the diamond warp: six pieces built from a lettering's 16-knot envelope (the
// envelope runs counter-clockwise from the bottom-left corner, corners at knots 0, 4, 8 and 12):
// the left and right halves of the bottom side (corner to tip, tip to corner), the right side, the
// right and left halves of the top side, and the left side. The bottom and the top each have a tip
// in the middle, at envelope knots 2 and 10.
//
// Guide kinds: 0 curved sides of 5 knots with curved halves of 3; 1 curved sides of 3 with straight
// halves of 2; 2 and 3 the same counts as polylines. The view's knot-drag tool numbers the knots
// around the outline, each piece's last knot being the next one's first: 16 for kinds 0 and 2, 8
// for kinds 1 and 3; that number is the handle of a drag.
//
// The helpers work on plain elements: no view, no document.
#pragma once

#include "elements/pointd.h"

class CElement;
class CEleGroup;
class CPly;
class CClsCompound;

enum { kDiamondPieces = 6, kDiamondEnvelopeKnots = 16, kDiamondSamples = 41, kDiamondHalfTable = 21 };

// Turns the envelope of a box into a diamond, in place: the bottom tip moves down and the top tip
// up by the mean of the four quarter-side vectors next to the corners, twice over (half the mean
// side height of an undeformed box); knots 1, 3, 9 and 11 move half as far, onto the lines to the
// tips.
void DiamondFromBoxEnvelope(CPointD env[kDiamondEnvelopeKnots]);

// Knots of a piece for a guide kind (0 for a piece out of range).
int DiamondPieceKnotCount(int guideKind, int piece);

// A new piece of the guide kind (CCurve or CPly) holding its envelope knots, derived geometry
// updated; null for a piece out of range.
CPly* DiamondMakePiece(const CPointD env[kDiamondEnvelopeKnots], int guideKind, int piece);

// A new outline of the six pieces with flag bits 0x400 and 0x800 (the renderer marks it without
// group marks, with the alternative pen), its box computed and colour 0.
CClsCompound* DiamondBuildOutline(const CPointD env[kDiamondEnvelopeKnots], int guideKind);

// Writes an outline's pieces back into the envelope, five knots a side (halves of two knots give
// their midpoints as knots 1, 3, 9 and 11, sides of three their two midpoints). False, with the
// envelope unchanged, when the outline does not hold six pieces of the guide kind's knot counts.
bool DiamondStoreEnvelope(CEleGroup* outline, int guideKind, CPointD env[kDiamondEnvelopeKnots]);

// The class of a dragged knot: 3 a corner, 2 a tip or a knot of a bottom or top half, 1 a knot of
// the right or left side; 0 for a handle that is none of these.
int DiamondHandleClass(int guideKind, int handle);

// The pieces made straight again when the handle is dragged (corners, and the tips of the 16-knot
// kinds); their number, 0 to 2.
int DiamondStraightenPieces(int guideKind, int handle, int pieces[2]);

// Spreads a piece's inner knots evenly between its ends and updates its derived geometry.
void DiamondStraightenPiece(CElement* piece);

// A new piece of n knots (2, 3 or 5) made from a piece of another guide kind: a CPly for kinds 2
// and 3 or when n is below 3, else a CCurve; 2 to 3 and 3 to 5 insert midpoints, 3 to 2 and 5 to 3
// keep every other knot, equal counts copy, any other count is resampled evenly along the knots.
// The base fields come from the old piece. Null without knots.
CPly* DiamondConvertPiece(CElement* piece, int guideKind, int n);

// The curve-point parameters at which a three-knot curve through (0, 0), (10, 0), (20, 0) reaches
// x = 0, 1, ..., 20: sampling a curved half there gives evenly spaced samples on a straight half.
void DiamondBuildHalfTable(double table[kDiamondHalfTable]);

// The 41 samples of the bottom (pieces 0 and 1, direction 1) or the top (pieces 3 and 4, direction
// -1) across both halves: from the left corner through the tip to the right corner. Curved halves
// (guide kind 0) are read at the half table's parameters, other kinds uniformly along the joined
// knots. A half's points are read only as far as it has them.
void DiamondSampleHalves(CElement* first, CElement* second, int guideKind,
                         const double half[kDiamondHalfTable], int direction, CPointD out[kDiamondSamples]);

// The point at fractional parameter t of n points given as (x, y) pairs, t clamped into the list.
CPointD DiamondPointAtParam(const double* pairs, int n, double t);

// How far the knot tool's reference is widened while the repaint region of a corner or tip drag is
// taken: false when it is not; else the new start (from the current one) and end parameters.
bool DiamondRefWidening(int guideKind, int knot, double start, double* newStart, double* newEnd);
