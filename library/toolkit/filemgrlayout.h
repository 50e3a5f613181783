// The mini file manager's arithmetic: reading its ini settings, the widths of its three panes at
// creation and on resizing, the splitter bars' ranges and what a release does, and fitting the
// preview image into its window. Plain functions over plain records; the window code is
// library/toolkit/win32/filemgr.
#pragma once

#include <cstdint>

constexpr int32_t kFileMgrUseDefault = int32_t(0x80000000); // CW_USEDEFAULT

struct FileMgrSettings {
    int32_t x, y, width, height; // frame, screen coordinates
    int32_t listLeft, listWidth; // list, frame client coordinates (0 when absent)
};

// Reads the "FileMgr" value: x, y, width, height, list left, list width, parted by commas or blanks.
// 0 success; 1 empty text; 2 to 5 when token 1 to 4 is missing (x to height are then left at
// kFileMgrUseDefault); 6 when width or height is 0 (the four values become kFileMgrUseDefault). A
// negative x or y becomes 0, and a frame passing the screen's right or bottom edge is cut at it.
int fileMgrParseSettings(const char* text, int32_t screenWidth, int32_t screenHeight, FileMgrSettings* out);
// The value written back: "x,y,width,height,list left,list width".
void fileMgrFormatSettings(const FileMgrSettings& settings, char* out, int size);

// The splitter width: the system's edge width, or 2 when it reports less than 1.
int32_t fileMgrSplitter(int32_t edgeWidth);

// Pane rectangles as left and width (every pane is as high as the client area).
struct FileMgrPanes {
    int32_t treeWidth; // the tree starts at 0
    int32_t listLeft, listWidth;
    int32_t viewLeft, viewWidth; // viewWidth 0: a preview of no width
};

// At creation: the tree ends S before the stored list left, or takes 38 % of the client width when
// the list left is below S; the preview starts S after the stored list's right edge when that lies
// inside the client area, else at the right edge (no width). The list's rectangle is the whole
// client area until the first resize.
FileMgrPanes fileMgrCreatePanes(int32_t clientWidth, int32_t listLeft, int32_t listWidth, int32_t s);

// On resizing to width W: the tree keeps its right edge (within [S, W - S]), the preview its width
// (its left within [S, W - S]); the list takes the change. Pass hasTree / hasView 0 for a pane that
// does not exist.
FileMgrPanes fileMgrResizePanes(const FileMgrPanes& now, int32_t clientWidth, int32_t s, int hasTree,
                                int hasView);

// Splitter drag. Which bar a press at x takes: 1 (tree/list) left of the list's middle, else 2
// (list/preview); always 1 without a preview.
int fileMgrSplitterAt(const FileMgrPanes& panes, int32_t x, int hasView);
// The bar's position for the pointer at x, held within the bar's range.
int32_t fileMgrSplitterPosition(const FileMgrPanes& panes, int splitter, int32_t x, int32_t clientWidth,
                                int32_t s, int hasView);
// The panes after the bar is released at the position.
FileMgrPanes fileMgrSplitterRelease(const FileMgrPanes& panes, int splitter, int32_t position,
                                    int32_t clientWidth, int32_t s, int hasView);

// Where an image of w x h is painted in a client area of cw x ch: a larger one is scaled down into it
// keeping its proportions and centred across; a smaller one is centred at its own size.
struct FileMgrRect {
    int32_t left, top, right, bottom;
};
FileMgrRect fileMgrFitImage(int32_t w, int32_t h, int32_t cw, int32_t ch);
