// Kerning of lettering characters: how much closer a character can move to its left neighbour
// than their glyph boxes allow before their outlines meet. The neighbour's glyph is copied and set
// so that its box touches the character's box from the left; every edge of the neighbour's stroke
// outlines is then measured horizontally against every edge of the character's, over the heights
// the two edges share. The smallest such distance is the kerning gap; outlines that touch give 0.
//
// Distances are in design millimetres. Edges are measured in single precision; 0.0005 is both the
// height difference below which an edge counts as flat and the distance that counts as contact.
// 999999.99 stands for "no edges facing each other". Nothing is kept between calls; the characters
// are only read.
#pragma once

#include "engine/records/points.h"

class CDudList;
class CElement;
class CEleChar;

// The gap between the character and its left neighbour (null: 0). 0 as well when either has no
// glyph, a glyph without a box, or when no edges face each other.
double letterKerning(CEleChar* character, CEleChar* left);

// The smallest gap between the elements of B (the left letter's outlines) and those of A (the
// right letter's): 0 at contact, and 0 when no pair of elements with knots faces each other.
double letterGapLists(CDudList* a, CDudList* b);

// The smallest horizontal distance (absolute) between an edge of e (left) and an edge of f
// (right) that share heights; a closed element (kind bit 0x0008) adds its closing edge. 0 at
// contact, 999999.99 when no edges share heights.
double letterGapElements(CElement* e, CElement* f);

// The horizontal distance from segment a (left letter) to segment b (right letter) over the
// heights they share. *overlap (required) is 1 when neither segment lies wholly above the other
// (touching ranges count); otherwise it is 0 and the answer 999999.99.
double letterGapSegments(PointF a1, PointF a2, PointF b1, PointF b2, int* overlap);
