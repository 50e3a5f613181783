// The motif editor's list of open motifs without its window: the scroll bar's range, page and
// position as the list lays out its column, the limits of a scroll position, which entry becomes
// current when one is removed, and where a motif's design points land in a tile's picture.
//
// The column's tiles are those of the pattern editor's list (editors/pattern/patlistmath.h: 85
// pixels, 93 apart from y = 8). The motif list's scroll bar has a real page of 425 pixels: its
// range is 0 .. overflow + 424 for a column that overflows the client height by `overflow`, so
// its largest position is the overflow itself. Positions are 32-bit throughout.
#pragma once

enum : int {
    kMotListPage = 425, // the scroll bar's page, pixels
};

// The scroll bar as the list lays it out.
struct MotListBar {
    int shown;  // 1 when the column overflows the client height
    int max;    // the range's upper end (0 when not shown); the lower end is 0
    int page;   // kMotListPage (0 when not shown)
    int scroll; // the new scroll offset, 0 .. overflow
};

// The bar for count tiles in a client area clientHeight high. position is the wanted scroll offset,
// or -1 to keep the old offset's distance from the column's end (the old bar's range oldMin ..
// oldMax, the old offset oldScroll).
MotListBar motListLayout(int count, int clientHeight, int oldScroll, int oldMin, int oldMax,
                         long long position);
// A scroll position held to at least min and at most max - (page - 1) (max itself for a page of
// 1 or less).
int motListClampToBar(long long pos, int min, int max, int page);
// The current entry after entry index was removed from a list of count entries (count before the
// removal): it stays, but moves up with the entries after the removed one, and the entry before
// the last becomes current when the last one was current. -1 when the list became empty.
int motListCurrentAfterRemoval(int current, int index, int count);

// Where design points (mm, y upward) land in a tile's fitted picture rectangle (pixels, y
// downward) for a motif of the given size: scale s pixels per mm, the smaller of (W - 2) / width
// and (H - 2) / height; the motif centred. Unusable sizes (not positive or not finite) give a
// scale of 0, so every point lands on one pixel.
struct MotTileMap {
    double s;
    int x0;
    int y0;
};
MotTileMap motListTileMap(int left, int top, int right, int bottom, double width, double height);
// A design point's pixel, truncated toward zero and held to the int range.
void motListTilePoint(const MotTileMap& map, double x, double y, int* px, int* py);
