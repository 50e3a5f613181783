// Characters of the current embroidery font as lettering elements, and the two line operations on a
// stroke that building them needs.
//
// A glyph of the font holds its strokes in font units with y growing downward; the character made
// of it has its geometry in design millimetres, y upward, its horizontal centre at x = 0 and its
// baseline at y = 0. In outline mode every path of a stroke becomes a closed outline; in strokes
// mode closed path types stay closed and the others become open rails, with guide lines between
// the stroke's first and last member.
#pragma once

#include "elements/pointd.h"

class CEleChar;
class CStdChar;
class CStrike;
struct ItemList;

// The character of the code in the current embroidery font: one stroke per glyph stroke that has
// paths, moved down by baselineShift font units and scaled by (xScale, yScale) into millimetres.
// A new character of colour 0 (the caller's), or null without a current font, without the glyph
// or when no stroke gives a piece.
CEleChar* fontGlyphToEleChar(int code, int strokes, float baselineShift, float xScale, float yScale);

// Appends a guide line from p projected onto the strike's first member to q projected onto its
// last member, keeping both parameters; nothing for a strike without members.
void strikeAddGuideLine(CStrike* strike, CPointD p, CPointD q);

// Replaces the stroke guide by one from the member point nearest start to the member point nearest
// end, naming those two members; without members the old guide is deleted and none set.
void strikeSetEntryExit(CStrike* strike, CPointD start, CPointD end);

// The glyph of outline nodes as the shape builder leaves them (engine/prepare/shapepipe.h): a node
// whose group word has the object-start bit begins a stroke, a node with group number 0 carries no
// outline and a run-start bit after the first node ends the glyph. In outline mode every node
// becomes a closed outline of its stroke; in strokes mode a stroke's first node is its first rail
// and its last node the second (one node alone is split at its column ends), and the stroke's guide
// lines are paired between them. Every stroke gets its stroke guide; the strokes are connected at
// the end. A new glyph with the code (the nodes stay the caller's), or null without strokes or when,
// in strokes mode, a stroke gives no guide lines.
CStdChar* strokeNodesToStdChar(ItemList* nodes, int code, int strokes);

// A new character of colour 0 owning the glyph (placed as its fields say): the glyph's frame from
// its box, the character's pieces and its entry and exit points.
CEleChar* stdCharToEleChar(CStdChar* glyph);
