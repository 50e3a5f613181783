// The toolkit's table control: a child window (jTableClientWindowClass) showing a large grid of
// cells through a window onto it, with an optional header row and header column that scroll with
// the body, and scroll bars. Records and fitting arithmetic: library/toolkit/tablelayout.h.
//
// Only the cells in view exist as windows: placing the visible block (at creation, on scrolling,
// resizing and relayout) creates the windows that enter the view, moves the ones that stay and
// destroys the ones that leave. Values live in the cells' text buffers: a window gets its text from
// the buffer when made and writes it back before it is destroyed. Cells with kCellAttach get
// CPM_CELLATTACH after every creation and CPM_CELLDETACH before every destruction by scrolling or
// refit and before every collection of values. Windowless cells are drawn by their owner through
// the cell callback.
//
// The caller owns the TableCtl, its blocks and cells; the window keeps a pointer to the TableCtl in
// its user data and frees nothing. One UI thread; the Shift and Ctrl state of the edit cells is
// module-wide.
#pragma once

#include "library/toolkit/tablelayout.h"
#include "library/toolkit/win32/toolkit.h"

extern const char jTableClientWindowClass[];
extern const char jTableEditBoxWindowClass[];

// Messages to cell windows with kCellAttach: wParam 0, lParam the TableCell.
enum : UINT { CPM_CELLATTACH = 0x2001, CPM_CELLDETACH = 0x2002 };
// Control ids of the table window and its bars.
enum : int { kTableId = 2989, kTableHBarId = 10, kTableVBarId = 20 };
// Key-code bits of the CPN_KEY an edit cell sends: Tab with Shift down, Home or End with Ctrl down.
enum : WORD { kCellKeyShift = 0x8000, kCellKeyCtrl = 0x4000 };

// Registers the table class and the edit cell class (a global copy of "edit"): 0, 1 when the first,
// 2 when the second registration fails.
int tableRegister(HINSTANCE instance);
// Removes both (the edit cell class first). 0.
int tableUnregister(HINSTANCE instance);

// Lays the table out for its rectangle and makes its window (id kTableId), the wanted scroll bars
// and the cells in view (header column, header row, body); the hook then gets WM_INITDIALOG. The
// table window, or null when it cannot be made.
HWND tableCreate(HINSTANCE instance, TableCtl* table, HWND parent, TableHook hook);
LRESULT CALLBACK tableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the windows of the block's cells in view (the first placing of the block).
void cellBlockCreateCells(CellBlock* block);
// Sends the message to every cell window of that id (-1: all). 0.
int cellBlockBroadcast(CellBlock* block, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Invalidates the cell windows of that id (-1: all) and gives every live cell's callback event 15. 0.
int cellBlockInvalidate(CellBlock* block, int id, const RECT* rect, BOOL erase);
// Reads the values of every live cell back into the text buffers. 0.
int cellBlockCollect(CellBlock* block);
// Pushes the text buffers of every live cell into their windows. 0.
int cellBlockDistribute(CellBlock* block);
// Removes every live cell's window (text read back first). 0.
int cellBlockDestroyCells(CellBlock* block);
// Scrolls: 0 done, 1 nothing can scroll that way, 2 no change (directions in tablelayout.h).
int cellBlockScroll(CellBlock* block, int direction, int amount);
// Clamps the visible block into the block and places it again. 0.
int cellBlockRefit(CellBlock* block);
// Places the visible block again after the owner changed slots, moving the windows whose slot
// changed. 0.
int cellBlockRelayout(CellBlock* block);

// The procedure owners put in the windowProc field of edit cells: passes navigation keys and
// presses to the cell's parent as WM_COMMAND (CPN_KEY, CPN_PRESSED).
LRESULT CALLBACK tableEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
