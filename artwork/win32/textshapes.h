// Text (and metafiles) as engine outlines: the lettering road from a TrueType text to the stitch engine. The
// text becomes artwork in the font state's font (fontstate.h), its strokes are walked into outline nodes
// (artwork/strokewalk.h: one closed node per glyph contour, tagged with its character's number) and
// the artwork is freed; the shape builder (engine/prepare/shapepipe.h) then makes each character's
// fill shapes (outer outline with its holes) from those nodes.
//
// Results are new node lists of new nodes; the caller frees them (nodeListFree with nodeFree). One
// walk at a time (the stroke walk's module state).
#pragma once

#include <cstdint>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct ItemList;

// Extra spacing between the letters of lettering outlines.
constexpr int32_t kTextOutlineSpacing = 5;

// The engine shapes of the text: its outline nodes given to the shape builder with decompose =
// normalise reduced to 0 or 1, order = optionA and cutOptions = optionB. Null when the artwork, the
// list or the shapes cannot be made, or no live node results; the intermediate nodes are freed.
ItemList* textToShapes(HWND window, HFONT font, const char* text, int normalise, int optionA, int optionB);

// The outline nodes of the text (its box's minimum corner at (0, 0)) without shape building; null
// when the artwork or the list cannot be made or no live node results.
ItemList* textToOutlineNodes(HWND window, HFONT font, const char* text);

// The outline nodes of a metafile: the enhanced metafile of the path, or when that cannot be read
// the file's bytes as a Windows metafile, imported keeping its orientation and walked. Null for a
// null path, when reading fails or no live node results.
ItemList* metafileToOutlineNodes(const char* path);

// The text box of the font: box = (0, 0, maximum character width, height less both leadings) from
// the font's text metrics; then the bottom becomes the height of the shapes of "ABC" plus the
// descent and the right the width of the shapes of "A", each when those shapes can be made. The
// descent is the metrics' descent. 1; 0 when the metrics are missing or the width or height is not
// positive (the outputs are then zero).
int textBoxMetrics(HWND window, HFONT font, RECT* box, int* descent);
