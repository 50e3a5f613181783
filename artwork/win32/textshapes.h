// Text as engine outlines: the lettering road from a TrueType text to the stitch engine. The text
// becomes artwork in the font state's font (fontstate.h), its strokes are walked into outline nodes
// (artwork/strokewalk.h: one closed node per glyph contour, tagged with its character's number) and
// the artwork is freed.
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

// The outline nodes of the text (its box's minimum corner at (0, 0)) without shape building; null
// when the artwork or the list cannot be made or no live node results.
ItemList* textToOutlineNodes(HWND window, HFONT font, const char* text);
