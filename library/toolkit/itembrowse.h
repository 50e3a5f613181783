// The arithmetic of the library item browser: a page of 4 rows of 6 picture tiles showing the used
// entries of a library container file (slots whose id equals their slot number), scrolled a row or a
// page at a time. The browser window itself is library/toolkit/win32/itembrowser.h.
#pragma once

#include "library/libfile.h"

enum : int {
    kBrowserRows = 4,
    kBrowserColumns = 6,
    kBrowserTiles = kBrowserRows * kBrowserColumns,
    kBrowserPanelId = 40,
    kBrowserFirstTile = 7970, // tiles are items 7970 to 7993, row by row
};

// Used entries of the library; 0 for null.
int browserEntryCount(LibFile* lib);
// The n-th used entry (1-based) in slot order, or null (null library, n < 1, past the last).
LibEntry* browserEntryNth(LibFile* lib, int n);
// The entry shown by the tile with that identifier when the first tile shows used entry `first`
// (0-based); null for no tile or a tile past the last used entry.
LibEntry* browserTileEntry(LibFile* lib, int tileId, int first);

// The first index after a scroll-bar code (0 line up .. 7 bottom; others leave it) for `count` used
// entries; a thumb position `pos` is taken within min .. max. Clamped to 0 .. count - 24 (0 when
// everything fits one page).
int browserScrollFirst(int code, int first, int count, int pos, int min, int max);
// The scroll-bar position showing `first`: min + (max - min) x first / (count - 24); 0 when
// everything fits one page.
int browserScrollPos(int first, int count, int min, int max);
