// The grid control: a spreadsheet-like child control for plain dialogs. A rectangle of cells with
// optional fixed (header) rows at the top and fixed (header) columns at the left, a current cell,
// a selection, per-cell text or integer values with their own colours and text format, in-place
// editing through a temporary edit box, resizing of rows and columns by dragging header borders,
// and notifications to the owner through WM_NOTIFY.
//
// One plain record per control (GridCtrl), owned by its window of class "SDKGridCtrl": made by
// gridCreate together with the window and freed when the window is destroyed, so owners keep the
// pointer only while the window lives. Every operation takes the record first, checks it (not
// null and, once it has a window, that window still exists) and returns 0 or a value on success,
// -1 (or null) on failure. Rows and columns are always given in that order; a cell is valid when
// 0 <= row < rows and 0 <= column < columns. gridctrl.cpp holds the record and the cell model,
// gridctrl_wnd.cpp the window: painting, scrolling, keyboard, mouse and the in-place editor (one per
// process: only one cell of one grid is edited at a time). UI thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#define GRID_CLASS_NAME "SDKGridCtrl"
#define GRID_NO_COLOR 0xFF000000u // a cell colour that means "the control's default"
#define GRID_MAX_COUNT 1000       // rows and columns
#define GRID_TEXT_MAX 256         // characters of a cell's text
#define GRID_EDIT_ID 8            // control identifier of the in-place edit box
#define GRID_SCROLL_TIMER 513     // identifier of the drag-scroll timer

// Cell state bits.
#define GCS_CURRENT 0x1
#define GCS_SELECTED 0x2
#define GCS_READONLY 0x4

// Cell format: DrawText flags, plus the numeric bit.
#define GCF_DEFAULT (DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER)
#define GCF_NUMBER 0x100000

// GridCellInfo mask bits.
#define GCI_TEXT 0x1
#define GCI_IMAGE 0x2
#define GCI_DATA 0x4
#define GCI_STATE 0x8
#define GCI_BACKCOLOR 0x10
#define GCI_TEXTCOLOR 0x20
#define GCI_FORMAT 0x40

// Notification codes (GridNotify.hdr.code).
#define GN_SELECT_QUERY (-99)
#define GN_CLICK_OUTSIDE (-100)
#define GN_CELL_CHANGED (-101)
#define GN_CELL_ENTERED (-103)
#define GN_CELL_LEFT (-104)
#define GN_BEGIN_EDIT (-105)
#define GN_END_EDIT (-106)

// A typed character, dispatched to the control by its keyboard handling.
#define GM_TYPECHAR 0x0420

// First keys of gridBeginEdit: 1 selects the whole text, 8 deletes the last character, any other
// character replaces the text. A navigation key that ended the previous edit (Tab, Page Up, ...,
// the arrows) comes with GRID_KEY_NAVIGATION added: the whole text is selected and nothing typed,
// so a typed blank or "(" (whose codes are those of the keys) is typed.
#define GRID_KEY_NAVIGATION 0x10000

// Mouse states (GridCtrl.mouseState).
enum GridMouseState {
    GRID_MOUSE_IDLE = 0,
    GRID_MOUSE_CORNER = 1,        // a press on the corner selected everything
    GRID_MOUSE_COLUMNS = 2,       // dragging a column selection
    GRID_MOUSE_ROWS = 3,          // dragging a row selection
    GRID_MOUSE_CELLS = 4,         // dragging a rectangular cell selection
    GRID_MOUSE_ROW_BORDER = 6,    // over a row border in the row headers
    GRID_MOUSE_ROW_RESIZE = 7,    // resizing a row
    GRID_MOUSE_COLUMN_BORDER = 8, // over a column border in the column headers
    GRID_MOUSE_COLUMN_RESIZE = 9, // resizing a column
    GRID_MOUSE_ON_CURRENT = 10,   // a press hit the current cell; the release starts editing
};

#pragma pack(push, 1)
struct GridCell {
    unsigned char image; // 255: none
    COLORREF backColor;  // GRID_NO_COLOR: the control's default
    COLORREF textColor;
    char* text; // heap copy, at most GRID_TEXT_MAX characters; null when empty
    int number; // the value of a numeric cell
    int state;  // GCS_*
    int format; // DrawText flags and GCF_NUMBER
    int data;   // the owner's
    unsigned char reserved;
};
#pragma pack(pop)

struct GridCellInfo {
    int row, column;
    unsigned char image;
    char text[GRID_TEXT_MAX + 1];
    int mask; // GCI_*
    int state;
    int format;
    COLORREF backColor, textColor;
    int data;
};

struct GridNotify {
    NMHDR hdr;  // the control's window, its identifier, the GN_* code
    void* data; // the notification's block, or null
    int row, column;
};

struct GridCellQuery { // GN_SELECT_QUERY
    int row, column;   // the candidate cell
    int refuse;        // the owner sets non-zero to keep it out of the selection
};

struct GridEditQuery {   // GN_BEGIN_EDIT
    int refuse;          // non-zero forbids the edit
    int style;           // added to the edit box's window style
    unsigned char limit; // 1..255 limit the typed text; 0 means GRID_TEXT_MAX
};

struct GridEditReply {             // GN_END_EDIT
    int accept;                    // non-zero applies the fields below
    unsigned char mask;            // 1 text, 2 text colour, 4 back colour
    char text[GRID_TEXT_MAX + 1];  // replaces a blank edited text when not empty
    COLORREF textColor, backColor; // GRID_NO_COLOR: unchanged
    unsigned char pad[2];
};

struct GridCtrl {
    HWND window;
    COLORREF textColor, backColor, fixedTextColor, fixedBackColor, lineColor;
    int reserved1;
    int editingAllowed;
    int modified;
    int reserved2;
    int rowMode;
    int singleRow;
    int reserved3;
    int paintingEnabled;
    int selectionAllowed;
    int reserved4;
    int reserved5[2];
    int fixedWidths; // no column resize over the fixed columns and the first non-fixed one
    int reserved6;
    int rows, fixedRows, columns, fixedColumns;
    int* rowHeights;
    int* columnWidths;
    int margin; // the width of a blank in the control's font
    int defaultColumnWidth, defaultRowHeight;
    int verticalRange, horizontalRange; // scroll range maxima in pixels, 0: no scrolling
    LOGFONTA logFont;
    HFONT font; // owned
    HIMAGELIST imageList;
    GridCell* cells; // rows x columns, row-major; null when empty
    int mouseState;  // GridMouseState
    POINT downPoint, lastPoint;
    int downRow, downColumn;
    int anchorRow, anchorColumn;
    int currentRow, currentColumn; // -1, -1: none
    int resizeTolerance;
    int rowResizeAllowed, columnResizeAllowed;
    int wheelLines;
    int reserved7[4];
    int selectionCount;
    POINT* selection; // (row, column) pairs in the order selected; owned
    int reserved8;
    UINT_PTR timer; // the running drag-scroll timer, 0 when none
    int timerInterval;
    int reserved9[2];
};

// Creation. Registers the class once, clamps the counts (0..1000, fixed counts 0..the counts),
// creates the child window with the given rectangle (inclusive: width right - left + 1), takes the
// parent's font and the focus and updates the scroll bars. Null when the parent is not a window or
// something cannot be made; then nothing stays allocated.
GridCtrl* gridCreate(HWND parent, int id, int left, int top, int right, int bottom, DWORD style, int rows,
                     int columns, int fixedRows, int fixedColumns);

// Settings: 0, or -1 for an invalid record.
int gridEnableEditing(GridCtrl* grid, int flag);
int gridSetModified(GridCtrl* grid, int flag);
int gridSetRowMode(GridCtrl* grid, int flag);   // turning it off clears the selection
int gridSetSingleRow(GridCtrl* grid, int flag); // 1 sets row mode too
int gridEnableSelection(GridCtrl* grid, int flag);
int gridEnableRowResize(GridCtrl* grid, int flag);
int gridEnableColumnResize(GridCtrl* grid, int flag);
int gridKeepFixedWidths(GridCtrl* grid);

// Queries: counts (-1 for a null record), default colours (0 for an invalid record).
int gridGetRowCount(const GridCtrl* grid);
int gridGetFixedRowCount(const GridCtrl* grid);
int gridGetColumnCount(const GridCtrl* grid);
int gridGetFixedColumnCount(const GridCtrl* grid);
COLORREF gridGetTextColor(const GridCtrl* grid);
COLORREF gridGetBackColor(const GridCtrl* grid);
COLORREF gridGetFixedTextColor(const GridCtrl* grid);
COLORREF gridGetFixedBackColor(const GridCtrl* grid);
// The current cell, both -1 for an invalid record.
void gridGetCurrentCell(const GridCtrl* grid, int* row, int* column);
// The current row, at least the fixed row count (fixed rows - 1 without non-fixed rows).
int gridGetCurrentRow(const GridCtrl* grid);

// Cells: -1 for an invalid record or cell.
// Refuses a non-fixed cell that is not editable. A null or empty text changes nothing (callers
// write blanks to show an empty cell); a numeric cell takes the text's decimal value; a longer
// text is cut to GRID_TEXT_MAX characters.
int gridSetCellText(GridCtrl* grid, int row, int column, const char* text);
// Writes the text ("%d" of a numeric cell) into a buffer of GRID_TEXT_MAX + 1 bytes, emptied first.
int gridGetCellText(const GridCtrl* grid, int row, int column, char* buffer);
// Fills what info->mask asks for, for the cell info->row, info->column.
int gridGetCellInfo(const GridCtrl* grid, GridCellInfo* info);
int gridGetCellImage(const GridCtrl* grid, int row, int column);
int gridGetCellState(const GridCtrl* grid, int row, int column);
int gridSetCellState(GridCtrl* grid, int row, int column, int state);
// Text to numeric frees the text; numeric to text leaves no text; the number is kept.
int gridSetCellFormat(GridCtrl* grid, int row, int column, int format);
int gridSetCellBackColor(GridCtrl* grid, int row, int column, COLORREF color);
int gridSetCellTextColor(GridCtrl* grid, int row, int column, COLORREF color);
// 1 when editing is allowed and the cell is non-fixed and not read-only, else 0.
int gridIsCellEditable(const GridCtrl* grid, int row, int column);

// Sizes in pixels. Setters refuse 0 or less and do not repaint; callers then update the bars.
int gridGetRowHeight(const GridCtrl* grid, int row);
int gridGetColumnWidth(const GridCtrl* grid, int column);
int gridSetRowHeight(GridCtrl* grid, int row, int height);
int gridSetColumnWidth(GridCtrl* grid, int column, int width);
int gridGetFixedHeight(const GridCtrl* grid);
int gridGetFixedWidth(const GridCtrl* grid);
int gridGetTotalHeight(const GridCtrl* grid);
int gridGetTotalWidth(const GridCtrl* grid);

// Current cell and selection. gridSetCurrentCell returns the previous cell (-1, -1 for an invalid
// record), announces the change with GN_CELL_LEFT and GN_CELL_ENTERED, does not select or scroll.
// The selections offer each cell to the owner (GN_SELECT_QUERY) and fail with -1 while selection
// is not allowed; they keep to the non-fixed cells.
void gridSetCurrentCell(GridCtrl* grid, int row, int column, int* oldRow, int* oldColumn);
int gridSelectRange(GridCtrl* grid, int firstRow, int firstColumn, int lastRow, int lastColumn);
int gridSelectCell(GridCtrl* grid, int row, int column); // its row in row mode
int gridSelectRow(GridCtrl* grid, int row);
int gridSelectRows(GridCtrl* grid, int first, int last); // single-row mode: the first only
int gridSelectAll(GridCtrl* grid);
// 1 when already selected or refused, 0 when added, -1 when the list cannot grow (then emptied).
int gridAddCellToSelection(GridCtrl* grid, int row, int column);
int gridAddRowToSelection(GridCtrl* grid, int row);       // refused in single-row mode
int gridAddColumnToSelection(GridCtrl* grid, int column); // refused in row mode
int gridClearSelection(GridCtrl* grid);

// View (gridctrl_wnd.cpp).
int gridUpdateScrollBars(GridCtrl* grid);
int gridEnsureVisible(GridCtrl* grid, int row, int column);
int gridRedraw(GridCtrl* grid);
// The cell's rectangle in client coordinates (right and bottom inclusive); -1 with all four -1
// for a scrollable cell scrolled out to the left or above.
int gridGetCellRect(const GridCtrl* grid, int row, int column, RECT* rect);
// The row and column under a client point; -1 where none.
void gridHitTest(const GridCtrl* grid, POINT point, int* row, int* column);

// Drawing and editing (gridctrl_wnd.cpp). gridPaint draws the control's client area into dc (client
// coordinates; cells outside clip are skipped); WM_PAINT draws through it into an off-screen bitmap.
void gridPaint(const GridCtrl* grid, HDC dc, const RECT* clip);
// Opens the edit box over the cell with its first key (see GRID_KEY_NAVIGATION); -1 when the cell
// is not editable, the owner refuses or an edit is already open.
int gridBeginEdit(GridCtrl* grid, int row, int column, int firstKey);
// The in-place editor's thread keyboard hook: takes Tab, Enter and Esc from the edit box.
LRESULT CALLBACK gridEditKeyboardHook(int code, WPARAM wParam, LPARAM lParam);
// The open edit box, or null.
HWND gridGetEditWindow();

// Shared by the control's two files.
GridCtrl* gridFromWindow(HWND window);
void gridFree(GridCtrl* grid); // the window's WM_DESTROY
void gridRegisterClass();
LRESULT gridSendNotify(const GridCtrl* grid, int code, void* data, int row, int column);
// Empties a cell whatever it holds (a numeric cell becomes 0).
int gridEmptyCell(GridCtrl* grid, int row, int column);
void gridRedrawCell(const GridCtrl* grid, int row, int column);
