// Characters of a TrueType font as lettering elements. The outlines come from the lettering font
// state (artwork/win32/fontstate.h): whoever types sets it up, these functions read glyphs in it.
// Glyph outlines are made at the state's height in device units, y downward; the characters made
// here are in millimetres, y upward, centred on x = 0 with the baseline at y = 0.
//
// The decomposition option is handed to the text outline service, which uses it when strokes are
// asked for.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

class CEleChar;
class CStdChar;
struct ItemList;

// The outline nodes of the one-character text of the code in the current TrueType font, mirrored
// vertically about the middle of their box (so y grows upward); strokes asks for stroke groups of
// two rails each. A new node list (nodeListFree with nodeFree), or null when nothing results.
ItemList* ttfGlyphNodes(HWND window, int code, int strokes, int option);

// The glyph of the code in font units: one stroke per stroke group of the outline nodes, closed
// outlines in outline mode, two rails with guide lines in strokes mode. A new glyph, or null when
// there are no nodes, no stroke results, or (strokes) a stroke gives no guide lines.
CStdChar* ttfGlyphToStdChar(HWND window, int code, int strokes, int option);

// The character of the code scaled by (xScale, yScale), centred on x = 0 with its top
// metrics->gmptGlyphOrigin.y device units (scaled to millimetres) above the baseline y = 0. A new
// character of colour 0, or null for null or empty metrics or no glyph.
CEleChar* ttfCharToEleChar(HWND window, const GLYPHMETRICS* metrics, int code, float xScale, double yScale,
                           int strokes, int option);

// Rebuilds the character's glyph as strokes inside the box of its frame (the glyph's outline, or its
// cached box when it has none), so a caller may empty the strokes first. 1 when rebuilt, 0 when the
// character has no glyph or the strokes cannot be made.
int ttfRefitAsStrokes(HWND window, CEleChar* ch, int option);

// Scales for typing at the letter height in the current TrueType font: yScale makes the height of
// "A" the letter height, xScale = ratio x yScale; lineHeight (optional) runs from the top of "A" to
// the bottom of "g", blankWidth (optional) is half the scaled width of "O". 1, or 0 when a letter
// gives no outline or "A" measures under one unit.
int ttfProbeMetrics(HWND window, float ratio, float height, float* xScale, float* yScale, float* lineHeight,
                    float* blankWidth);
