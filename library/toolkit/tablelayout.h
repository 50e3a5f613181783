// The records of the toolkit's table control and the arithmetic that needs no window: which cells
// fit the table's window (the visible block of each cell block), the size a sizing drag snaps to,
// and where a scroll request moves a block's first visible row and column. The windows themselves
// (cell windows made and destroyed as they enter and leave the view, scroll bars, edit cells) are
// library/toolkit/win32/tablectl.h.
//
// A table shows a body block of cells, with an optional header row block that scrolls sideways with
// the body and an optional header column block that scrolls up and down with it. A CellBlock is a
// header followed by rows x columns TableCell records, row by row. The caller owns the TableCtl, its
// blocks and cells; nothing here allocates or frees. Window handles and procedures are kept as
// opaque pointers (the Win32 side casts them).
#pragma once

#include <cstdint>

struct CellBlock;

// Cell states.
enum : int32_t { kCellNoWindow = 0, kCellLive = 1, kCellToMove = 2, kCellPlaced = 3 };
// Cell flags.
enum : uint32_t { kCellAttach = 1, kCellWindowless = 2 };
// Cell callback events.
enum : int {
    kCellCreated = 1,
    kCellRemoved = 2,
    kCellMoved = 3,
    kCellPushed = 12,
    kCellReadBack = 13,
    kCellRepaint = 15,
};
typedef int (*CellCallback)(void* user, int event, int a, int b);

struct TableCell {
    CellBlock* block; // set when the block's cells are created
    int32_t state;
    void* window; // null for windowless cells and cells out of view
    int32_t id;   // control identifier of the window; addresses cells
    uint32_t flags;
    uint32_t style, exStyle; // WS_CHILD and WS_CLIPSIBLINGS are always added
    const char* className;   // null: the toolkit's edit cell class
    int32_t slotX, slotY;    // placement of a cell shown in this grid position (top-left block only)
    int32_t width, height;
    int32_t gapX, gapY; // space after the cell, counted when deciding whether it fits
    char* text;         // the cell's value
    int32_t textLength; // bytes of the text buffer
    void* windowProc;   // subclass procedure; holds the previous one while the window lives
    int32_t currentX, currentY;
    void* user;
    CellCallback callback;
};

// The block header; rows x columns TableCell records follow it.
struct CellBlock {
    CellBlock* self;
    int32_t state;
    void* owner;                     // parent of the cell windows; the table window when zero
    int32_t originX, originY;        // client coordinates of the table window
    int32_t rightLimit, bottomLimit; // computed by the layout
    int32_t rows, columns;
    int32_t firstRow, firstColumn;
    int32_t visibleRows, visibleColumns;
};
inline TableCell* cellBlockCells(CellBlock* block)
{
    return reinterpret_cast<TableCell*>(block + 1);
}
// The cell at (row, column); null outside the block or for a null block.
TableCell* cellBlockCell(CellBlock* block, int row, int column);

// Control flags.
enum : uint32_t { kTableHScroll = 1, kTableVScroll = 2 };

struct TableRect {
    int32_t left, top, right, bottom;
};

typedef intptr_t (*TableHook)(void* window, unsigned message, uintptr_t wParam, intptr_t lParam);

struct TableCtl {
    uint32_t flags;
    void* window;
    int32_t left, top, right, bottom; // the parent's client coordinates
    CellBlock* headerRow;             // optional; scrolls sideways with the body
    CellBlock* headerColumn;          // optional; scrolls up and down with the body
    CellBlock* body;
    int32_t rightReserve, bottomReserve;
    TableHook hook;
    void* hBar;
    TableRect hBarRect;
    void* vBar;
    TableRect vBarRect;
};
// A horizontal bar exists only with a header row block and kTableHScroll, a vertical one only with a
// header column block and kTableVScroll.
int tableHasHBar(const TableCtl* table);
int tableHasVBar(const TableCtl* table);

// System sizes the layout counts with.
struct TableMetrics {
    int cxVScroll, cyHScroll, cxBorder, cyBorder;
};

// Lays the table out for a window of width x height: right and bottom, the limits of the blocks,
// the bar rectangles, the visible counts of each block and its first row and column clamped to them.
void tableLayout(TableCtl* table, int width, int height, const TableMetrics& m);
// The outer size that ends exactly after the last column and row that fit a proposed width x height.
void tableSnapSize(TableCtl* table, int width, int height, const TableMetrics& m, int* outWidth,
                   int* outHeight);
// Moves the edges of a sizing rectangle that the drag edge (1 left .. 8 bottom-right) names, so that
// it becomes width x height.
void tableSizingRect(TableRect* rect, int edge, int width, int height);

// Clamps the visible counts to the block size and the first row and column so that the visible
// block stays inside.
void cellBlockClamp(CellBlock* block);

// Scroll directions.
enum : int { kScrollColumnsForward = 1, kScrollColumnsBack = 2, kScrollRowsForward = 3, kScrollRowsBack = 4 };
// Where a scroll request moves the first row and column: 0 moved (outputs set), 1 nothing can scroll
// that way (the block shows all of it), 2 no change. An amount of 0 goes to the last page (forward)
// or to the start (back). Any other direction: 2.
int cellBlockScrollTarget(const CellBlock* block, int direction, int amount, int* firstRow, int* firstColumn);
