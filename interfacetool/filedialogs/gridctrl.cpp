// The grid control's record and cell model: creation, settings, cells, sizes, the current cell
// and the selection. The window side is in gridctrl_wnd.cpp.
#include "interfacetool/filedialogs/gridctrl.h"

#include "platform/decimal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A record without a window passes, so the cell functions also work on a grid whose window has not
// been made. Once the window has been destroyed the stored handle fails IsWindow, and the
// functions that test here report failure although the record is still allocated.
bool validGrid(const GridCtrl* grid)
{
    return grid != nullptr && (grid->window == nullptr || IsWindow(grid->window));
}

bool validCell(const GridCtrl* grid, int row, int column)
{
    return validGrid(grid) && grid->cells != nullptr && row >= 0 && row < grid->rows && column >= 0 &&
           column < grid->columns;
}

// Cells lie row after row in one array: with 5 columns, row 2, column 3 is index 2 * 5 + 3 = 13.
// No bounds are tested, so callers check the position with validCell first.
GridCell* cellAt(const GridCtrl* grid, int row, int column)
{
    return &grid->cells[row * grid->columns + column];
}

// One match is enough: with 1 fixed row and 1 fixed column, both (0, 4) and (4, 0) are fixed. The
// counts run from the top and left edges, so fixed cells form a band there.
bool isFixed(const GridCtrl* grid, int row, int column)
{
    return row < grid->fixedRows || column < grid->fixedColumns;
}

int clampCount(int count, int high)
{
    return count < 0 ? 0 : (count > high ? high : count);
}

// The value of typed text as a numeric cell keeps it: the decimal number at its start, cut to an
// int ("12abc" is 12, no number is 0).
int cellNumber(const char* text)
{
    // The limits are tested before the cast because converting a double outside the int range is
    // undefined. A value read as 3000000000 becomes INT_MAX; 2.9 becomes 2, since the cast drops
    // the fraction.
    double value = 0.0;
    if (decimalRead(text, &value) == 0)
        return 0;
    if (value >= (double)INT_MAX)
        return INT_MAX;
    if (value <= (double)INT_MIN)
        return INT_MIN;
    return (int)value;
}

int readWheelLines()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 3;
    // The buffer starts zeroed and the query is offered one byte less than its size, so atoi finds
    // a terminator even when the registry value is stored without one. A value too long for the
    // buffer makes the query fail and gives the default 3.
    char buffer[128] = {};
    DWORD size = sizeof(buffer) - 1;
    LONG result = RegQueryValueExA(key, "WheelScrollLines", nullptr, nullptr, (BYTE*)buffer, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? atoi(buffer) : 3;
}

// Empties state, text and number but leaves image, colours and format as they are. Setting text to
// null after the free lets the cell be cleared or filled again without freeing the same block
// twice.
void clearCell(GridCell* cell)
{
    cell->state = 0;
    free(cell->text);
    cell->text = nullptr;
    cell->number = 0;
}

// Appends a cell to the selection list; false (and the list emptied) when it cannot grow.
bool appendSelection(GridCtrl* grid, int row, int column)
{
    // A failed realloc leaves the old block in place, so gridClearSelection can still walk it to
    // reset the flags and then free it.
    POINT* grown = (POINT*)realloc(grid->selection, (grid->selectionCount + 1) * sizeof(POINT));
    if (grown == nullptr) {
        gridClearSelection(grid);
        return false;
    }
    grid->selection = grown;
    // Column goes into x and row into y; gridClearSelection reads them back in that order.
    grid->selection[grid->selectionCount++] = POINT{column, row};
    // The flag repeats in the cell what the list holds. The two have to change together, because
    // gridAddCellToSelection tests the flag instead of searching the list.
    cellAt(grid, row, column)->state |= GCS_SELECTED;
    return true;
}

// Asks synchronously through the notification. The cell in question travels in the query, while
// the row and column of the notification itself carry the current cell. refuse starts at 0, so a
// grid with nobody to notify, or an owner that ignores the code, accepts the cell.
bool ownerRefuses(const GridCtrl* grid, int row, int column)
{
    GridCellQuery query = {row, column, 0};
    gridSendNotify(grid, GN_SELECT_QUERY, &query, grid->currentRow, grid->currentColumn);
    return query.refuse != 0;
}

// Adds every non-fixed cell of the given rows and columns the owner does not refuse.
int addCells(GridCtrl* grid, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // Fixed cells are not tested for here; the callers' bounds leave them out. Both ends are
    // included, and a first above its last adds nothing. A cell already selected or refused
    // returns 1 and the loop goes on; a negative result ends it before the redraw.
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (gridAddCellToSelection(grid, row, column) < 0)
                return -1;
    gridRedraw(grid);
    return 0;
}

// Redraws the fixed cells that belong to a position: those at the left of its row when ofRow is
// set, those at the top of its column when ofColumn is set.
void redrawHeaders(const GridCtrl* grid, int row, int column, bool ofRow, bool ofColumn)
{
    if (ofRow)
        for (int c = 0; c < grid->fixedColumns; ++c)
            gridRedrawCell(grid, row, c);
    if (ofColumn)
        for (int r = 0; r < grid->fixedRows; ++r)
            gridRedrawCell(grid, r, column);
}
} // namespace

// Null until gridCreate has stored the record in the window, and again after gridFree has reset
// it, so messages arriving outside that span find no grid.
GridCtrl* gridFromWindow(HWND window)
{
    return (GridCtrl*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

LRESULT gridSendNotify(const GridCtrl* grid, int code, void* data, int row, int column)
{
    if (grid->window == nullptr)
        return 0;
    // An owner window takes precedence over the parent. Without either, or without a grid window,
    // the result is 0, the same as from a receiver that does not answer.
    HWND target = GetWindow(grid->window, GW_OWNER);
    if (target == nullptr)
        target = GetParent(grid->window);
    if (target == nullptr)
        return 0;
    GridNotify notify = {};
    notify.hdr.hwndFrom = grid->window;
    notify.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(grid->window);
    notify.hdr.code = (UINT)code;
    notify.data = data;
    notify.row = row;
    notify.column = column;
    // SendMessage returns after the receiver has handled the message, so the notification and
    // whatever data points to may live on the stack. A receiver must not keep either pointer.
    return SendMessageA(target, WM_NOTIFY, notify.hdr.idFrom, (LPARAM)&notify);
}

// Builds the whole record before the window, then ties the two together. Any failure on the way
// releases what exists through gridFree and returns null. The result belongs to the caller until
// gridFree.
GridCtrl* gridCreate(HWND parent, int id, int left, int top, int right, int bottom, DWORD style, int rows,
                     int columns, int fixedRows, int fixedColumns)
{
    if (!IsWindow(parent))
        return nullptr;
    gridRegisterClass();
    rows = clampCount(rows, GRID_MAX_COUNT);
    columns = clampCount(columns, GRID_MAX_COUNT);
    // Zeroed memory matters beyond the fields set below: null pointers and zero counts let
    // gridFree run on a half-built record, and the selection starts empty.
    GridCtrl* grid = (GridCtrl*)calloc(1, sizeof(GridCtrl));
    if (grid == nullptr)
        return nullptr;
    grid->backColor = 0xFFFFFF;
    grid->fixedBackColor = GetSysColor(COLOR_BTNFACE);
    grid->reserved1 = 3;
    grid->editingAllowed = 1;
    grid->paintingEnabled = 1;
    grid->selectionAllowed = 1;
    grid->reserved5[0] = grid->reserved5[1] = 1;
    grid->rows = rows;
    grid->columns = columns;
    // Clamped against the clamped row count, so fixedRows cannot exceed rows; asking for 5 fixed
    // rows in a grid of 3 gives 3.
    grid->fixedRows = clampCount(fixedRows, rows);
    grid->fixedColumns = clampCount(fixedColumns, columns);
    grid->defaultColumnWidth = 50;
    grid->defaultRowHeight = 20;
    // -1 in both means that no cell is current.
    grid->currentRow = grid->currentColumn = -1;
    grid->resizeTolerance = 3;
    grid->rowResizeAllowed = grid->columnResizeAllowed = 1;
    grid->timerInterval = 25;
    grid->reserved9[0] = 1;
    grid->reserved9[1] = -1;
    bool made = true;
    // A grid without rows or columns keeps cells null, which validCell rejects, so made stays true
    // and this is not taken for a lack of memory.
    if (rows * columns > 0) {
        grid->cells = (GridCell*)calloc((size_t)rows * columns, sizeof(GridCell));
        made = grid->cells != nullptr;
    }
    // The extra element keeps the request above zero bytes for an empty grid. malloc(0) may return
    // null, which the test below would treat as a failure.
    grid->rowHeights = (int*)malloc((rows + 1) * sizeof(int));
    grid->columnWidths = (int*)malloc((columns + 1) * sizeof(int));
    if (!made || grid->rowHeights == nullptr || grid->columnWidths == nullptr) {
        gridFree(grid);
        return nullptr;
    }
    for (int r = 0; r < rows; ++r)
        grid->rowHeights[r] = grid->defaultRowHeight;
    for (int c = 0; c < columns; ++c)
        grid->columnWidths[c] = grid->defaultColumnWidth;
    grid->wheelLines = readWheelLines();
    for (int i = 0; i < rows * columns; ++i) {
        GridCell& cell = grid->cells[i];
        cell.image = 255;
        cell.backColor = GRID_NO_COLOR;
        cell.textColor = GRID_NO_COLOR;
        cell.format = GCF_DEFAULT;
    }
    DWORD windowStyle =
        (style & ~0x00CF0000u) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
    // The right and bottom edges are inclusive, hence the + 1: left 10 and right 109 give a width
    // of 100. Messages sent during this call reach the window procedure before the record is
    // attached, so gridFromWindow returns null for them.
    HWND window =
        CreateWindowExA(0, GRID_CLASS_NAME, "", windowStyle, left, top, right - left + 1, bottom - top + 1,
                        parent, (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        gridFree(grid);
        return nullptr;
    }
    grid->window = window;
    // Attached before the focus, font and scroll bar calls below, because the messages they cause
    // need to find the record through gridFromWindow.
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)grid);
    SetFocus(window);
    SendMessageA(window, WM_SETFONT, (WPARAM)SendMessageA(parent, WM_GETFONT, 0, 0), FALSE);
    gridUpdateScrollBars(grid);
    return grid;
}

// Releases the record and all it owns: cell texts, arrays, selection list, timer and font. The
// window is not destroyed, only detached, so it may outlive the record. The pointer is invalid
// afterwards.
void gridFree(GridCtrl* grid)
{
    if (grid == nullptr)
        return;
    if (grid->timer != 0 && grid->window != nullptr)
        KillTimer(grid->window, grid->timer);
    // cells is still null when gridCreate failed to allocate it, although rows and columns are
    // already set.
    if (grid->cells != nullptr)
        for (int i = 0; i < grid->rows * grid->columns; ++i)
            clearCell(&grid->cells[i]);
    free(grid->cells);
    free(grid->rowHeights);
    free(grid->columnWidths);
    free(grid->selection);
    if (grid->font != nullptr)
        DeleteObject(grid->font);
    if (grid->window != nullptr && IsWindow(grid->window))
        SetWindowLongPtrA(grid->window, GWLP_USERDATA, 0);
    free(grid);
}

// Settings.

#define GRID_SETTER(name, field)                                                                             \
    int name(GridCtrl* grid, int flag)                                                                       \
    {                                                                                                        \
        if (!validGrid(grid))                                                                                \
            return -1;                                                                                       \
        grid->field = flag;                                                                                  \
        return 0;                                                                                            \
    }
// Each of these setters just stores the flag: nothing is redrawn, and an existing selection stays
// when selection is turned off.
GRID_SETTER(gridEnableEditing, editingAllowed)
GRID_SETTER(gridSetModified, modified)
GRID_SETTER(gridEnableSelection, selectionAllowed)
GRID_SETTER(gridEnableRowResize, rowResizeAllowed)
GRID_SETTER(gridEnableColumnResize, columnResizeAllowed)
#undef GRID_SETTER

int gridSetRowMode(GridCtrl* grid, int flag)
{
    if (!validGrid(grid))
        return -1;
    // Leaving row mode drops the selection, so whole rows chosen in that mode do not remain
    // selected in cell mode. Turning the mode on keeps what is selected.
    if (grid->rowMode == 1 && flag == 0)
        gridClearSelection(grid);
    grid->rowMode = flag;
    return 0;
}

int gridSetSingleRow(GridCtrl* grid, int flag)
{
    if (!validGrid(grid))
        return -1;
    // Single-row selection implies row mode. The selection is cleared on the change from 0, since
    // it may hold several rows, but not when the flag was already set. Turning the flag off leaves
    // row mode on.
    if (flag == 1) {
        grid->rowMode = 1;
        if (grid->singleRow == 0)
            gridClearSelection(grid);
    }
    grid->singleRow = flag;
    return 0;
}

int gridKeepFixedWidths(GridCtrl* grid)
{
    if (!validGrid(grid))
        return -1;
    grid->fixedWidths = 1;
    return 0;
}

// Queries.

int gridGetRowCount(const GridCtrl* grid)
{
    // The four count queries test for null alone, so they still answer after the window has been
    // destroyed, unlike those using validGrid.
    return grid ? grid->rows : -1;
}
int gridGetFixedRowCount(const GridCtrl* grid)
{
    return grid ? grid->fixedRows : -1;
}
int gridGetColumnCount(const GridCtrl* grid)
{
    return grid ? grid->columns : -1;
}
int gridGetFixedColumnCount(const GridCtrl* grid)
{
    return grid ? grid->fixedColumns : -1;
}
COLORREF gridGetTextColor(const GridCtrl* grid)
{
    // The colour queries return 0 for an invalid grid, which is also the value of black, so the
    // result cannot serve as an error test.
    return validGrid(grid) ? grid->textColor : 0;
}
COLORREF gridGetBackColor(const GridCtrl* grid)
{
    return validGrid(grid) ? grid->backColor : 0;
}
COLORREF gridGetFixedTextColor(const GridCtrl* grid)
{
    return validGrid(grid) ? grid->fixedTextColor : 0;
}
COLORREF gridGetFixedBackColor(const GridCtrl* grid)
{
    return validGrid(grid) ? grid->fixedBackColor : 0;
}

void gridGetCurrentCell(const GridCtrl* grid, int* row, int* column)
{
    bool valid = validGrid(grid);
    *row = valid ? grid->currentRow : -1;
    *column = valid ? grid->currentColumn : -1;
}

// Gives a usable row even without a current cell: with 1 fixed row and currentRow -1 the result is
// 1, the first row below the headers. If all rows are fixed it is the last of them, and -1 for a
// grid without rows.
int gridGetCurrentRow(const GridCtrl* grid)
{
    if (!validGrid(grid))
        return -1;
    if (grid->fixedRows >= grid->rows)
        return grid->fixedRows - 1;
    return grid->currentRow < grid->fixedRows ? grid->fixedRows : grid->currentRow;
}

// Cells.

int gridSetCellText(GridCtrl* grid, int row, int column, const char* text)
{
    if (!validCell(grid, row, column))
        return -1;
    // Fixed cells bypass the editing test, which would reject them, so the program can fill
    // headers even while editing is off.
    if (!isFixed(grid, row, column) && !gridIsCellEditable(grid, row, column))
        return -1;
    // Null or empty text counts as success and leaves the old content in place; gridEmptyCell is
    // the way to clear a cell.
    if (text == nullptr || text[0] == '\0')
        return 0;
    GridCell* cell = cellAt(grid, row, column);
    if (cell->format & GCF_NUMBER) {
        cell->number = cellNumber(text);
        return 0;
    }
    size_t length = strlen(text);
    if (length > GRID_TEXT_MAX)
        length = GRID_TEXT_MAX;
    // The copy is made before the old text is freed, so a failed allocation leaves the cell as it
    // was.
    char* copy = (char*)malloc(length + 1);
    if (copy == nullptr)
        return -1;
    memcpy(copy, text, length);
    copy[length] = '\0';
    free(cell->text);
    cell->text = copy;
    return 0;
}

// Editability is not tested, so read-only and fixed cells can be emptied too. A numeric cell goes
// back to 0 and is then read as "0", not as an empty string.
int gridEmptyCell(GridCtrl* grid, int row, int column)
{
    if (!validCell(grid, row, column))
        return -1;
    GridCell* cell = cellAt(grid, row, column);
    free(cell->text);
    cell->text = nullptr;
    if (cell->format & GCF_NUMBER)
        cell->number = 0;
    return 0;
}

int gridGetCellText(const GridCtrl* grid, int row, int column, char* buffer)
{
    // The buffer must not be null and needs GRID_TEXT_MAX + 1 bytes, the limit both snprintf calls
    // use. It is emptied before the position is checked, so it holds a valid string even when -1
    // is returned.
    buffer[0] = '\0';
    if (!validCell(grid, row, column))
        return -1;
    const GridCell* cell = cellAt(grid, row, column);
    if (cell->format & GCF_NUMBER)
        snprintf(buffer, GRID_TEXT_MAX + 1, "%d", cell->number);
    else if (cell->text != nullptr)
        snprintf(buffer, GRID_TEXT_MAX + 1, "%s", cell->text);
    return 0;
}

// The caller fills in row, column and mask; fields whose mask bit is not set keep their previous
// content.
int gridGetCellInfo(const GridCtrl* grid, GridCellInfo* info)
{
    if (info == nullptr || !validCell(grid, info->row, info->column))
        return -1;
    const GridCell* cell = cellAt(grid, info->row, info->column);
    if (info->mask & GCI_TEXT)
        gridGetCellText(grid, info->row, info->column, info->text);
    if (info->mask & GCI_IMAGE)
        info->image = cell->image;
    if (info->mask & GCI_DATA)
        info->data = cell->data;
    if (info->mask & GCI_STATE)
        info->state = cell->state;
    if (info->mask & GCI_BACKCOLOR)
        info->backColor = cell->backColor;
    if (info->mask & GCI_TEXTCOLOR)
        info->textColor = cell->textColor;
    if (info->mask & GCI_FORMAT)
        info->format = cell->format;
    return 0;
}

int gridGetCellImage(const GridCtrl* grid, int row, int column)
{
    return validCell(grid, row, column) ? cellAt(grid, row, column)->image : -1;
}

int gridGetCellState(const GridCtrl* grid, int row, int column)
{
    return validCell(grid, row, column) ? cellAt(grid, row, column)->state : -1;
}

// Replaces the whole state, including the selected and current bits the grid keeps there. To
// change one bit, read the state first and write it back with the others unchanged. The selection
// list is not updated and nothing is redrawn.
int gridSetCellState(GridCtrl* grid, int row, int column, int state)
{
    if (!validCell(grid, row, column))
        return -1;
    cellAt(grid, row, column)->state = state;
    return 0;
}

int gridSetCellFormat(GridCtrl* grid, int row, int column, int format)
{
    if (!validCell(grid, row, column))
        return -1;
    GridCell* cell = cellAt(grid, row, column);
    // A numeric cell is read through number, so its text is dropped on the change. In the other
    // direction the cell reads as empty until text is set, because the number is not converted.
    if ((format & GCF_NUMBER) && !(cell->format & GCF_NUMBER)) {
        free(cell->text);
        cell->text = nullptr;
    }
    cell->format = format;
    return 0;
}

int gridSetCellBackColor(GridCtrl* grid, int row, int column, COLORREF color)
{
    if (!validCell(grid, row, column))
        return -1;
    cellAt(grid, row, column)->backColor = color;
    return 0;
}

int gridSetCellTextColor(GridCtrl* grid, int row, int column, COLORREF color)
{
    if (!validCell(grid, row, column))
        return -1;
    cellAt(grid, row, column)->textColor = color;
    return 0;
}

// Three conditions must hold: editing is on for the grid, the cell is not fixed, and its read-only
// bit is clear. An invalid position gives 0, not -1, so the result can be used directly as a truth
// value.
int gridIsCellEditable(const GridCtrl* grid, int row, int column)
{
    if (!validCell(grid, row, column) || !grid->editingAllowed || isFixed(grid, row, column))
        return 0;
    return (cellAt(grid, row, column)->state & GCS_READONLY) ? 0 : 1;
}

// Sizes.

int gridGetRowHeight(const GridCtrl* grid, int row)
{
    return validGrid(grid) && row >= 0 && row < grid->rows ? grid->rowHeights[row] : -1;
}

int gridGetColumnWidth(const GridCtrl* grid, int column)
{
    return validGrid(grid) && column >= 0 && column < grid->columns ? grid->columnWidths[column] : -1;
}

// Zero and negative heights are rejected, so a row cannot be hidden this way. Only the stored size
// changes; redrawing and the scroll bars are left to the caller.
int gridSetRowHeight(GridCtrl* grid, int row, int height)
{
    if (!validGrid(grid) || row < 0 || row >= grid->rows || height <= 0)
        return -1;
    grid->rowHeights[row] = height;
    return 0;
}

int gridSetColumnWidth(GridCtrl* grid, int column, int width)
{
    if (!validGrid(grid) || column < 0 || column >= grid->columns || width <= 0)
        return -1;
    grid->columnWidths[column] = width;
    return 0;
}

namespace
{
int sum(const int* sizes, int count)
{
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += sizes[i];
    return total;
}
} // namespace

// Fixed rows are the first ones in rowHeights, so summing that many entries gives the header
// height: two rows of 20 give 40, no fixed rows give 0.
int gridGetFixedHeight(const GridCtrl* grid)
{
    return validGrid(grid) ? sum(grid->rowHeights, grid->fixedRows) : -1;
}
int gridGetFixedWidth(const GridCtrl* grid)
{
    return validGrid(grid) ? sum(grid->columnWidths, grid->fixedColumns) : -1;
}
int gridGetTotalHeight(const GridCtrl* grid)
{
    return validGrid(grid) ? sum(grid->rowHeights, grid->rows) : -1;
}
int gridGetTotalWidth(const GridCtrl* grid)
{
    return validGrid(grid) ? sum(grid->columnWidths, grid->columns) : -1;
}

// Current cell and selection.

void gridSetCurrentCell(GridCtrl* grid, int row, int column, int* oldRow, int* oldColumn)
{
    if (!validGrid(grid)) {
        *oldRow = *oldColumn = -1;
        return;
    }
    const int previousRow = grid->currentRow, previousColumn = grid->currentColumn;
    *oldRow = previousRow;
    *oldColumn = previousColumn;
    if (row == previousRow && column == previousColumn)
        return;
    // These decide which headers need redrawing. From (2, 3) to (2, 5) the row stays, so the
    // column headers of 3 and 5 are redrawn and the row header is left alone.
    const bool rowChanges = row != previousRow, columnChanges = column != previousColumn;
    // Stored before the notifications go out, so an owner that asks for the current cell while
    // handling GN_CELL_LEFT already gets the new one; the cell being left comes in the
    // notification's row and column.
    grid->currentRow = row;
    grid->currentColumn = column;
    if (validCell(grid, previousRow, previousColumn)) {
        gridSendNotify(grid, GN_CELL_LEFT, nullptr, previousRow, previousColumn);
        cellAt(grid, previousRow, previousColumn)->state &= ~GCS_CURRENT;
        gridRedrawCell(grid, previousRow, previousColumn);
        redrawHeaders(grid, previousRow, previousColumn, rowChanges, columnChanges);
    }
    // The entered notification comes last, when the new cell is already flagged and its redraw
    // requested.
    if (validCell(grid, row, column)) {
        cellAt(grid, row, column)->state |= GCS_CURRENT;
        gridRedrawCell(grid, row, column);
        redrawHeaders(grid, row, column, rowChanges, columnChanges);
        gridSendNotify(grid, GN_CELL_ENTERED, nullptr, row, column);
    }
}

// Resets the selected bit of each listed cell, then frees the list. With nothing selected it
// returns early and so avoids redrawing the grid.
int gridClearSelection(GridCtrl* grid)
{
    if (!validGrid(grid))
        return -1;
    if (grid->selectionCount == 0 && grid->selection == nullptr)
        return 0;
    for (int i = 0; i < grid->selectionCount; ++i) {
        const POINT& p = grid->selection[i];
        if (validCell(grid, p.y, p.x))
            cellAt(grid, p.y, p.x)->state &= ~GCS_SELECTED;
    }
    free(grid->selection);
    grid->selection = nullptr;
    grid->selectionCount = 0;
    gridRedraw(grid);
    return 0;
}

// Returns 0 when the cell was added, 1 when it was already selected or the owner refused it, and
// -1 on failure. Testing the flag first keeps duplicates out of the list and spares the owner a
// question about cells already in it. Redrawing is left to the caller.
int gridAddCellToSelection(GridCtrl* grid, int row, int column)
{
    if (!validCell(grid, row, column))
        return -1;
    if ((cellAt(grid, row, column)->state & GCS_SELECTED) || ownerRefuses(grid, row, column))
        return 1;
    return appendSelection(grid, row, column) ? 0 : -1;
}

// Replaces the selection with a rectangle whose corners may come in either order. With 1 fixed row
// and 10 rows, rows 8 to 0 become 0 to 8 and then 1 to 8.
int gridSelectRange(GridCtrl* grid, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (!validGrid(grid) || !grid->selectionAllowed)
        return -1;
    if (firstRow > lastRow) {
        int swap = firstRow;
        firstRow = lastRow;
        lastRow = swap;
    }
    if (firstColumn > lastColumn) {
        int swap = firstColumn;
        firstColumn = lastColumn;
        lastColumn = swap;
    }
    // The corners must be in order before this clipping. A range wholly inside the fixed rows ends
    // with first above last, for example 1 and 0, so the old selection is cleared and nothing is
    // added.
    if (firstRow < grid->fixedRows)
        firstRow = grid->fixedRows;
    if (firstColumn < grid->fixedColumns)
        firstColumn = grid->fixedColumns;
    if (lastRow >= grid->rows)
        lastRow = grid->rows - 1;
    if (lastColumn >= grid->columns)
        lastColumn = grid->columns - 1;
    gridClearSelection(grid);
    addCells(grid, firstRow, firstColumn, lastRow, lastColumn);
    return 0;
}

int gridSelectRow(GridCtrl* grid, int row)
{
    // Column 0 is moved past the fixed columns by gridSelectRange. The test for null protects the
    // read of columns; the callee then rejects the null grid.
    return gridSelectRange(grid, row, 0, row, grid ? grid->columns - 1 : 0);
}

int gridSelectRows(GridCtrl* grid, int first, int last)
{
    if (!validGrid(grid))
        return -1;
    // In single-row mode the range shrinks to its first row, whichever end is higher up.
    if (grid->rowMode && grid->singleRow)
        last = first;
    return gridSelectRange(grid, first, 0, last, grid->columns - 1);
}

int gridSelectCell(GridCtrl* grid, int row, int column)
{
    if (!validGrid(grid))
        return -1;
    // In row mode a cell stands for its whole row, so the column is ignored.
    return grid->rowMode ? gridSelectRow(grid, row) : gridSelectRange(grid, row, column, row, column);
}

int gridSelectAll(GridCtrl* grid)
{
    if (!validGrid(grid))
        return -1;
    // Goes through gridSelectRows, so in single-row mode just the first row below the headers is
    // selected.
    return gridSelectRows(grid, grid->fixedRows, grid->rows - 1);
}

// Extends the selection without clearing it, and is therefore refused in single-row mode, where a
// second row would break the limit.
int gridAddRowToSelection(GridCtrl* grid, int row)
{
    if (!validGrid(grid) || row < grid->fixedRows || row >= grid->rows || grid->singleRow)
        return -1;
    return addCells(grid, row, grid->fixedColumns, row, grid->columns - 1);
}

int gridAddColumnToSelection(GridCtrl* grid, int column)
{
    // Refused in row mode, because a single column would leave rows partly selected.
    if (!validGrid(grid) || grid->rowMode || column < grid->fixedColumns || column >= grid->columns)
        return -1;
    return addCells(grid, grid->fixedRows, column, grid->rows - 1, column);
}
