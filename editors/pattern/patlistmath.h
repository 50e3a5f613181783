// The pattern editor's list of open patterns without its window: where the 85-pixel tiles lie in
// the column, which tile a point hits, the column's scroll range and the scroll position that
// brings a tile into view; and the resizing of a pattern's needle lines to new measures, rows
// lined up at the bottom edge.
//
// Geometry: tiles are 85 x 85 pixels, 93 pixels apart, the first at y = 8; their left edge is 8,
// or centred when the usable width is above 101. The column is 93n + 8 pixels high for n tiles.
// Positions are 32-bit: 1600 tiles make a column of 148,808 pixels.
#pragma once

struct PatternRecord;

enum : int {
    kPatListTile = 85,  // a tile's side
    kPatListPitch = 93, // from one tile's top to the next
    kPatListGap = 8,    // above the first tile and between tiles
};

// The tiles' left edge in a usable width w.
int patListTileLeft(int w);
// The column's height for n tiles.
int patListTotalHeight(int n);
// The tile whose picture part holds the client point (x, y) at that scroll offset, or -1. The
// name strip (the tile's lowest 2 + textHeight pixels) and the gaps hit nothing.
int patListHitTest(int x, int y, int w, int scroll, int textHeight, int count);
// The scroll position that brings tile i into a client area of that height, or the scroll as it
// is when the tile is in view already.
int patListScrollToShow(int i, int scroll, int clientHeight);
// A scroll position held to 0..maximum (0 when the maximum is below 0).
int patListClampScroll(long long pos, int maximum);

// The thumb position of a scroll message: the bar's 32-bit tracking position when its low 16 bits
// are the message's position (a drag of the thumb), else the message's own 16-bit position.
int patThumbPosition(unsigned messagePos, int trackPos);

// New needle lines of the given measures (mm) made from the old ones: round(height / spacing)
// rows; the old rows copied from the bottom up into the new rows from the bottom up, each keeping
// the needles whose x is at most (width - 0.05) mm, in order; rows that no old row reaches keep
// their two ends. The name and id are the old lines'. Null when the engine refuses the measures
// (or for no old lines).
PatternRecord* patResizeNeedleLines(const PatternRecord* old, double width, double height, double spacing);
