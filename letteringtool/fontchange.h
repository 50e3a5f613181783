// The font change of a lettering: the same text rebuilt in another font, a TrueType face (with
// bold and italic) or an embroidery font library, keeping the old lettering's rows and their
// start points, its per-letter edits (each glyph's angle, scales and offset), its layout values,
// colour, layer and flags, its transform and its shape (box, diamond, line or object shape, laid
// out again by the shape command built on the new lettering). The old lettering is left as it is.
//
// Lettering kinds (the type): 0 TrueType outlines, 1 TrueType strokes, 2 embroidery font
// outlines, 3 embroidery font strokes. A lettering keeps its outline or strokes mode.
//
// There is no window: the TrueType rebuild measures and creates its font on the screen. It leaves
// the lettering font state (artwork/win32/fontstate.h) with the new face, weight, italic and
// height; the embroidery rebuild opens the font as the current one and closes it again.
#pragma once

#include "elements/pointd.h"

class CElement;
class CEleCharGrp;
class CEleRow;

// Called between characters with the fraction done (0..1); 0 cancels the rebuild.
typedef int (*LetterProgress)(double fraction);

// Rebuilds the lettering `old` in the font. 1 with the new lettering in *out (the caller's);
// 0 with *out null when old is not a lettering, the name is empty, nothing would change, the font
// cannot be had, the progress callback cancelled or nothing could be built. *completed (optional)
// is 1 when every character was made, 0 when some became blanks.
int letterChangeFont(CElement* old, const char* fontName, int type, int bold, int italic, CEleCharGrp** out,
                     LetterProgress progress, int* completed);

// The start point of a lettering's text: a row's leftmost glyph edge at its first character's
// baseline; a paragraph's top row's. 0 without one.
int letterRowStart(CEleCharGrp* lettering, CPointD* start);
// Trailing blanks and empty lines dropped; a paragraph of one row gives that row (the paragraph
// deleted). The lettering to keep.
CEleCharGrp* letterTidy(CEleCharGrp* lettering);
// Each character of the new row at the same fraction of its frame as its counterpart (same
// position) in the old row.
void letterSpreadRow(CEleRow* row, CEleRow* oldRow);
// The old lettering's shape (its shape objects, its rows' shape lines and its kind) taken over by
// the new one and laid out again.
void letterCopyShape(CEleCharGrp* lettering, CEleCharGrp* old);
