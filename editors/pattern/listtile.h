// The tiles of the editors' lists of open patterns and motifs: an 85 x 85 pixel tile with a
// picture part above a name strip, on the button face; the picture part shows the tile's state.
#pragma once

#include <windows.h>

// A one-pixel frame: the shadow colour left and top, the highlight right and bottom.
void listTileSunken(HDC dc, const RECT& r);
// The same frame the other way round.
void listTileRaised(HDC dc, const RECT& r);
// The tile's face: the button face over the whole tile; when selected or pressed, the picture
// rectangle's inside (1 pixel in) in the half-tone brush and a sunken frame around it; otherwise,
// when hot, a raised frame.
void listTileFace(HDC dc, const RECT& tile, const RECT& picture, BOOL selected, BOOL pressed, BOOL hot);
