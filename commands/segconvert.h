// Conversion of outline segments between straight and curved at marked knots, for the node
// editing command. Knots never move; only the kind of the pieces joining them changes.
//
// A plain element (polyline, polygon, curve, closed curve) whose knots are all marked becomes one
// element of the other kind; a partly marked one becomes a compound of alternating straight and
// curved pieces. A compound has the segment kinds around each marked knot toggled and is rebuilt.
// Every function answers a new element the caller owns, or null; the source is never changed.
#pragma once

class CElement;
class CCompound;

// Converts a plain element with knot count n; flags holds n integers, non-zero at marked knots.
// passPoint (0 or 1) decides the through-knots bit of every newly curved piece. An arc gives an
// unchanged clone; an ellipse, a compound, n below 2 or no flagged knot give null.
CElement* ConvertKnotSegments(CElement* element, int n, const int* flags, int passPoint);

// Toggles the segment kinds around each marked knot of a compound (marks in any order; the largest
// index is handled first) and rebuilds it as a new compound of the same closedness. The end knots of
// an open compound are left alone. Null when the compound has no knots.
CCompound* ConvertCompoundSegments(CCompound* compound, const int* marks, int nMarks);

// The whole conversion of the current element at its marks: the plain or compound conversion, the
// result's geometry and box, and the current element's base fields. A single curve made from a
// straight element keeps the through-knots bit of passPoint. Null when nothing is converted (no
// marks, an ellipse, an empty result). The caller tests the design frame and commits the result.
CElement* ConvertSegmentsAtMarks(CElement* current, const int* marks, int nMarks, int passPoint);

// Gives a converted element the current element's base fields. When the conversion turned a
// straight element into a single curve, the curve's through-knots bit follows passPoint instead of
// the copied kind word. Callers that copy the base fields again (the commit) call it again after.
void SetConvertedBaseFields(CElement* converted, CElement* current, int passPoint);
