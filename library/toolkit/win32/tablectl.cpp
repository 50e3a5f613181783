/*
 * Runs a table window whose cells, grouped in blocks, hold real child windows only while they are
 * in view. tableCreate lays the table out, makes the window and scroll bars, then has each block
 * create its visible cells; scroll and size messages change a block's first row and column or
 * visible size and run placeVisible again. That pass creates, moves and removes cells, and the
 * cell's state field carries its result to the next pass. Text lives in the cell record while a
 * cell is out of view and in its window while it is in view. Edit cells are subclassed so that
 * navigation keys reach the parent as WM_COMMAND. Register the classes before creating a table.
 */
#include "library/toolkit/win32/tablectl.h"

#include "engine/records/trace.h"

#include <vector>

const char jTableClientWindowClass[] = "jTableClientWindowClass";
const char jTableEditBoxWindowClass[] = "jTableEditBoxWindowClass";

namespace
{

TableMetrics systemMetrics()
{
    return {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CXBORDER),
            GetSystemMetrics(SM_CYBORDER)};
}

// Null until tableCreate stores the pointer, which is after CreateWindowExA has returned, so
// messages sent during creation find no table. Callers must test the result.
TableCtl* tableOf(HWND window)
{
    return reinterpret_cast<TableCtl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A cell without a callback answers 0, which placeVisible takes as consent to place a windowless
// cell.
int callCell(TableCell* cell, int event)
{
    return cell->callback ? cell->callback(cell->user, event, 0, 0) : 0;
}

// Calls fn for every cell of the block, row by row.
template <class Fn> void forEachCell(CellBlock* block, Fn fn)
{
    TableCell* cells = cellBlockCells(block);
    for (int i = 0; i < block->rows * block->columns; ++i)
        fn(&cells[i]);
}

// Sent, not posted, so the window has finished with the cell record before the caller goes on to
// read text or destroy it.
void detach(TableCell* cell)
{
    if (cell->flags & kCellAttach)
        SendMessageA(static_cast<HWND>(cell->window), CPM_CELLDETACH, 0, reinterpret_cast<LPARAM>(cell));
}

// Swaps the cell's procedure field with the window's procedure: subclasses a new window, and puts
// the previous procedure back before destruction (the field then holds the cell's own again).
void swapProcedure(TableCell* cell)
{
    // Calls must come in pairs, one after creation and one before destruction. With own procedure
    // P and class procedure E, the first call leaves P in the window and E in the field, the
    // second reverses that. A null field means no subclassing, and the window keeps its class's
    // procedure.
    if (cell->windowProc)
        cell->windowProc = reinterpret_cast<void*>(SetWindowLongPtrA(
            static_cast<HWND>(cell->window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cell->windowProc)));
}

void readBack(TableCell* cell)
{
    // textLength is the size of the buffer with its terminating zero, so longer window text is cut
    // to fit. A cell without a buffer keeps nothing.
    if (cell->text && cell->textLength > 0)
        GetWindowTextA(static_cast<HWND>(cell->window), cell->text, cell->textLength);
}

// Takes a live cell out of view: its window (if any) gives its value back and is destroyed.
void removeCell(TableCell* cell, bool detaching)
{
    // The callback runs first, while the window and its text still exist.
    callCell(cell, kCellRemoved);
    if (cell->window) {
        HWND window = static_cast<HWND>(cell->window);
        readBack(cell);
        if (detaching)
            detach(cell);
        // The previous procedure must be back before DestroyWindow, so the destruction messages
        // bypass the cell's own procedure and the field is ready for the next creation.
        swapProcedure(cell);
        cell->window = nullptr;
        DestroyWindow(window);
    }
    cell->state = kCellNoWindow;
}

// If creation fails, the window field stays null and the state unchanged, so the next placement
// pass tries again.
void createCellWindow(CellBlock* block, TableCell* cell, int x, int y)
{
    HWND window =
        CreateWindowExA(cell->exStyle, cell->className ? cell->className : jTableEditBoxWindowClass,
                        cell->text ? cell->text : "", cell->style | WS_CHILD | WS_CLIPSIBLINGS, x, y,
                        cell->width, cell->height, static_cast<HWND>(block->owner),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(cell->id)), toolkitInstance(), nullptr);
    if (!window)
        return;
    // The window field and the user data are set before the subclassing because tableEditProc
    // checks both to recognise its cell. Attach and the created callback follow, so whatever they
    // send already passes through the cell's own procedure.
    cell->window = window;
    cell->state = kCellPlaced;
    cell->currentX = x;
    cell->currentY = y;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cell));
    swapProcedure(cell);
    if (cell->flags & kCellAttach)
        SendMessageA(window, CPM_CELLATTACH, 0, reinterpret_cast<LPARAM>(cell));
    callCell(cell, kCellCreated);
    InvalidateRect(window, nullptr, TRUE);
}

// Move repositions and repaints every cell that stays in view. Relayout does so only for cells
// whose position differs, and also renews each window's id and back pointer.
enum class Place { Move, Relayout };

// One pass over the visible block: creates the cells entering the view, marks the ones that stay,
// moves them in one batch, then takes every live cell not visited out of view.
void placeVisible(CellBlock* block, Place mode)
{
    // Between passes a cell is either kCellLive or kCellNoWindow. Visited cells become kCellPlaced
    // or kCellToMove, so whatever is still kCellLive at the end has left the view. With 3 visible
    // rows and firstRow going from 2 to 3, rows 3 and 4 are marked to move, row 5 is created, and
    // row 2 stays kCellLive and is removed.
    std::vector<TableCell*> moved;
    for (int r = 0; r < block->visibleRows; ++r)
        for (int c = 0; c < block->visibleColumns; ++c) {
            TableCell* cell = cellBlockCell(block, block->firstRow + r, block->firstColumn + c);
            // Screen positions come from the cells at the block's top left, whatever is scrolled
            // into view: with firstRow 3, the cell of row 5 takes the slot position of row 2.
            TableCell* slot = cellBlockCell(block, r, c);
            if (!cell || !slot)
                continue;
            int x = block->originX + slot->slotX, y = block->originY + slot->slotY;
            bool windowless = (cell->flags & kCellWindowless) != 0;
            // A windowless cell has no handle to test, so its state tells whether it is in view.
            bool live = windowless ? cell->state != kCellNoWindow : cell->window != nullptr;
            if (!live) {
                if (windowless) {
                    cell->currentX = x;
                    cell->currentY = y;
                    // A nonzero answer leaves the cell at kCellNoWindow, and the next pass asks it
                    // again.
                    if (callCell(cell, kCellCreated) == 0)
                        cell->state = kCellPlaced;
                } else {
                    createCellWindow(block, cell, x, y);
                }
                continue;
            }
            // Must be compared before the current position is overwritten below.
            bool atSlot = cell->currentX == x && cell->currentY == y;
            cell->currentX = x;
            cell->currentY = y;
            if (mode == Place::Relayout) {
                cell->state = atSlot ? kCellPlaced : kCellToMove;
                if (cell->window) {
                    // The window may have been created for other contents of this record, or the
                    // record may have moved in memory; tableEditProc finds its cell through this
                    // pointer.
                    SetWindowLongPtrA(static_cast<HWND>(cell->window), GWLP_ID, cell->id);
                    SetWindowLongPtrA(static_cast<HWND>(cell->window), GWLP_USERDATA,
                                      reinterpret_cast<LONG_PTR>(cell));
                }
            } else {
                cell->state = kCellToMove;
            }
            if (cell->state == kCellToMove)
                moved.push_back(cell);
        }

    int windows = 0;
    for (TableCell* cell : moved)
        windows += cell->window != nullptr;
    // Windowless cells need no batch; they only get the moved callback below.
    if (windows > 0) {
        HDWP batch = BeginDeferWindowPos(windows);
        // DeferWindowPos may return a different handle, or null on failure, so each result is
        // carried into the next call and a null one ends the batch.
        for (TableCell* cell : moved)
            if (cell->window && batch)
                batch = DeferWindowPos(batch, static_cast<HWND>(cell->window), nullptr, cell->currentX,
                                       cell->currentY, 0, 0, SWP_NOREDRAW | SWP_NOSIZE | SWP_NOZORDER);
        if (batch)
            EndDeferWindowPos(batch);
    }
    for (TableCell* cell : moved) {
        // The batch moved the windows with SWP_NOREDRAW, so each has to be invalidated here. The
        // callback follows once the windows have been moved.
        if (cell->window)
            InvalidateRect(static_cast<HWND>(cell->window), nullptr, TRUE);
        callCell(cell, kCellMoved);
    }

    // Removes the cells that were not visited and resets the others to kCellLive, the state from
    // which the next pass starts.
    forEachCell(block, [](TableCell* cell) {
        if (cell->state == kCellLive)
            removeCell(cell, true);
        else if (cell->state != kCellNoWindow)
            cell->state = kCellLive;
    });
}

// ---- The table window ----

void setBarRange(HWND bar, int maximum, BOOL redraw)
{
    if (!bar)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // Page and position are left alone. SIF_DISABLENOSCROLL greys the bar instead of hiding it
    // when there is nothing to scroll.
    info.fMask = SIF_RANGE | SIF_DISABLENOSCROLL;
    info.nMax = maximum;
    SetScrollInfo(bar, SB_CTL, &info, redraw);
}

HWND makeBar(HWND table, const TableRect& r, DWORD style, int id, int maximum)
{
    HWND bar =
        CreateWindowExA(0, "ScrollBar", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | style,
                        r.left, r.top, r.right - r.left, r.bottom - r.top, table,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), toolkitInstance(), nullptr);
    if (!bar)
        return nullptr;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMax = maximum;
    info.nPage = maximum < 4 ? maximum : 4;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    return bar;
}

// Body and header get the same step so that their rows or columns stay lined up.
void scrollWith(CellBlock* body, CellBlock* header, int direction, int amount)
{
    cellBlockScroll(body, direction, amount);
    if (header)
        cellBlockScroll(header, direction, amount);
}

// A scroll-bar code as a scroll of the body and its header block; `first` is the body's first
// column or row.
void scrollByCode(TableCtl* t, bool horizontal, int code, int position)
{
    CellBlock* header = horizontal ? t->headerRow : t->headerColumn;
    int forward = horizontal ? kScrollColumnsForward : kScrollRowsForward;
    int back = horizontal ? kScrollColumnsBack : kScrollRowsBack;
    int first = horizontal ? t->body->firstColumn : t->body->firstRow;
    // The vertical code names serve both bars, since Windows gives SB_LINELEFT, SB_PAGELEFT and
    // the like the same values. SB_THUMBTRACK is not handled, so the cells move only when the
    // thumb is released.
    switch (code) {
    case SB_LINEUP:
        scrollWith(t->body, header, back, 1);
        break;
    case SB_LINEDOWN:
        scrollWith(t->body, header, forward, 1);
        break;
    case SB_PAGEUP:
        scrollWith(t->body, header, back, 4);
        break;
    case SB_PAGEDOWN:
        scrollWith(t->body, header, forward, 4);
        break;
    case SB_THUMBPOSITION:
        traceMessage(0, kTraceRight, horizontal ? "hscrol pos:%d" : "vscrol pos:%d", position);
        // The absolute thumb position becomes a relative step: position 7 with first 3 scrolls
        // forward by 4, and an equal position scrolls nothing.
        if (position > first)
            scrollWith(t->body, header, forward, position - first);
        else if (position < first)
            scrollWith(t->body, header, back, first - position);
        break;
    case SB_TOP:
        scrollWith(t->body, header, back, 0);
        break;
    case SB_BOTTOM:
        scrollWith(t->body, header, forward, 0);
        break;
    default:
        break;
    }
    // The bar is set from the body's first column or row after the scroll, so it shows where the
    // body really went, even if the scroll was refused.
    HWND bar = static_cast<HWND>(horizontal ? t->hBar : t->vBar);
    if (bar)
        SetScrollPos(bar, SB_CTL, horizontal ? t->body->firstColumn : t->body->firstRow, TRUE);
}

LRESULT onHScroll(HWND window, UINT, WPARAM wParam, LPARAM)
{
    TableCtl* t = tableOf(window);
    if (t && t->body)
        scrollByCode(t, true, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return 0;
}

LRESULT onVScroll(HWND window, UINT, WPARAM wParam, LPARAM)
{
    TableCtl* t = tableOf(window);
    if (t && t->body)
        scrollByCode(t, false, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return 0;
}

void moveBar(HWND bar, const TableRect& r)
{
    if (bar)
        MoveWindow(bar, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

LRESULT onSize(HWND window, UINT, WPARAM, LPARAM lParam)
{
    TableCtl* t = tableOf(window);
    if (!t || !t->body)
        return 0;
    // The layout comes first because the bar rectangles, the bar ranges and the cell placement
    // below all read the table's fields after it.
    tableLayout(t, LOWORD(lParam), HIWORD(lParam), systemMetrics());
    CellBlock* body = t->body;
    if (HWND bar = static_cast<HWND>(t->hBar)) {
        // Range and position are set without redrawing because moveBar repaints the bar.
        setBarRange(bar, body->columns - body->visibleColumns, FALSE);
        SetScrollPos(bar, SB_CTL, body->firstColumn, FALSE);
        moveBar(bar, t->hBarRect);
    }
    if (HWND bar = static_cast<HWND>(t->vBar)) {
        setBarRange(bar, body->rows - body->visibleRows, FALSE);
        SetScrollPos(bar, SB_CTL, body->firstRow, FALSE);
        moveBar(bar, t->vBarRect);
    }
    if (t->headerRow)
        cellBlockRefit(t->headerRow);
    if (t->headerColumn)
        cellBlockRefit(t->headerColumn);
    cellBlockRefit(body);
    return 0;
}

LRESULT onSizing(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    TableCtl* t = tableOf(window);
    RECT* rect = reinterpret_cast<RECT*>(lParam);
    if (!t || !rect)
        return FALSE;
    int w = 0, h = 0;
    // wParam names the edge or corner being dragged. The snapped size goes back through the
    // rectangle that lParam points to, and TRUE tells Windows that it was handled.
    tableSnapSize(t, rect->right - rect->left, rect->bottom - rect->top, systemMetrics(), &w, &h);
    TableRect r{rect->left, rect->top, rect->right, rect->bottom};
    tableSizingRect(&r, static_cast<int>(wParam), w, h);
    *rect = {r.left, r.top, r.right, r.bottom};
    return TRUE;
}

LRESULT onDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    // Clearing the hook keeps later messages such as WM_NCDESTROY from it, but the user data still
    // points to the table, so the record must outlive the window. Cell text is not read back here;
    // that takes cellBlockCollect or cellBlockDestroyCells beforehand.
    if (TableCtl* t = tableOf(window)) {
        t->window = nullptr;
        t->hook = nullptr;
    }
    return 0;
}

const MsgEntry kTableEntries[] = {
    {WM_SIZE, onSize},     {WM_HSCROLL, onHScroll}, {WM_VSCROLL, onVScroll},
    {WM_SIZING, onSizing}, {WM_DESTROY, onDestroy},
};
const MsgTable kTableMessages = {sizeof(kTableEntries) / sizeof(kTableEntries[0]), kTableEntries,
                                 kKindWindow};

// ---- Edit cells ----

bool gShiftDown = false, gCtrlDown = false;

// The low word carries a key or message code instead of a control id, so the receiver has to tell
// the cell by the window in lParam. The table's own message entries do not list WM_COMMAND; a
// table's hook can answer it.
LRESULT notifyParent(HWND window, WORD low, WORD code)
{
    return SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(low, code),
                        reinterpret_cast<LPARAM>(window));
}

// The caret value is the end of the selection and is written even when nothing is selected.
bool hasSelection(HWND window, DWORD* caret)
{
    DWORD start = 0, end = 0;
    SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    *caret = end;
    return start != end;
}

// The key code a key press sends to the parent, or 0 when the edit control keeps it.
WORD keyToNotify(HWND window, WPARAM key)
{
    switch (key) {
    case VK_TAB:
        return static_cast<WORD>(VK_TAB | (gShiftDown ? kCellKeyShift : 0));
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        return static_cast<WORD>(key);
    case VK_HOME:
    case VK_END:
        if (gCtrlDown)
            return static_cast<WORD>(key | kCellKeyCtrl);
        // Plain Home and End act as Left and Right, so they leave the cell only when the caret is
        // already at that end. In "abc" with the caret at 2, the first Home gives 0 and the edit
        // control moves the caret to 0; the second gives VK_LEFT.
        return keyToNotify(window, key == VK_HOME ? VK_LEFT : VK_RIGHT);
    case VK_LEFT: {
        DWORD caret;
        return !hasSelection(window, &caret) && caret == 0 ? VK_LEFT : 0;
    }
    case VK_RIGHT: {
        DWORD caret;
        bool selection = hasSelection(window, &caret);
        // Measures the line that contains character 0, the first one. With "abc" and no selection,
        // caret 3 sends VK_RIGHT, while caret 2 leaves the key to the edit control.
        LRESULT length = SendMessageA(window, EM_LINELENGTH, 0, 0);
        return !selection && static_cast<LRESULT>(caret) >= length ? VK_RIGHT : 0;
    }
    default:
        return 0;
    }
}

// These are the keys keyToNotify can report, less Left and Right. The release is swallowed whoever
// took the press, so a Home that only moved the caret loses its release too.
bool swallowedRelease(WPARAM key)
{
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Registration and creation ----

int tableRegister(HINSTANCE instance)
{
    WNDCLASSA table{};
    // A global class can be used with any module's instance, which matters because cells and bars
    // are created with toolkitInstance() and not with the instance given here.
    table.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    table.lpfnWndProc = tableWndProc;
    table.cbWndExtra = 16;
    table.hInstance = instance;
    table.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    table.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    table.lpszClassName = jTableClientWindowClass;
    if (!RegisterClassA(&table))
        return 1;
    WNDCLASSA edit{};
    // Copies the system edit class with its procedure and extra bytes, so cells of the renamed
    // class behave as ordinary edit controls.
    if (!GetClassInfoA(nullptr, "edit", &edit))
        return 2;
    edit.style |= CS_GLOBALCLASS;
    edit.hInstance = instance;
    edit.lpszClassName = jTableEditBoxWindowClass;
    if (!RegisterClassA(&edit))
        return 2;
    return 0;
}

int tableUnregister(HINSTANCE instance)
{
    // Windows refuses to unregister a class that still has windows, so destroy the tables first.
    // The result is 0 either way.
    UnregisterClassA(jTableEditBoxWindowClass, instance);
    UnregisterClassA(jTableClientWindowClass, instance);
    return 0;
}

// The table record stays the caller's and must remain valid as long as the window. Without a body
// block nothing is created.
HWND tableCreate(HINSTANCE instance, TableCtl* table, HWND parent, TableHook hook)
{
    if (!table || !table->body)
        return nullptr;
    int width = table->right - table->left, height = table->bottom - table->top;
    tableLayout(table, width, height, systemMetrics());
    HWND window = CreateWindowExA(
        0, jTableClientWindowClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, table->left, table->top,
        width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTableId)), instance, nullptr);
    if (!window)
        return nullptr;
    table->window = window;
    // The hook is set only after creation, so it does not see WM_CREATE. It does see messages sent
    // while bars and cells are made, before its WM_INITDIALOG.
    table->hook = hook;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(table));
    CellBlock* body = table->body;
    // The maximum is the number of columns out of view: 10 columns with 4 visible give 6, the
    // largest first column that still fills the view.
    if (tableHasHBar(table))
        table->hBar =
            makeBar(window, table->hBarRect, SBS_HORZ, kTableHBarId, body->columns - body->visibleColumns);
    if (tableHasVBar(table))
        table->vBar =
            makeBar(window, table->vBarRect, SBS_VERT, kTableVBarId, body->rows - body->visibleRows);
    for (CellBlock* block : {table->headerColumn, table->headerRow, body})
        if (block) {
            // An owner set beforehand is kept, and that block's cells become children of it
            // instead of the table window.
            if (!block->owner)
                block->owner = window;
            cellBlockCreateCells(block);
        }
    // Sent last, so that the hook finds the bars and the visible cells in place.
    if (hook)
        hook(window, WM_INITDIALOG, 0, 0);
    return window;
}

LRESULT CALLBACK tableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TableCtl* t = tableOf(window);
    if (t && t->hook) {
        // A nonzero hook result ends the message. Zero means not handled, so a hook cannot
        // suppress a message by answering 0.
        LRESULT r = t->hook(window, message, wParam, lParam);
        if (r)
            return r;
    }
    return msgDispatch(&kTableMessages, window, message, wParam, lParam);
}

// ---- Block operations ----

void cellBlockCreateCells(CellBlock* block)
{
    if (!block)
        return;
    // Every cell gets its back pointer, not just the visible ones, because the others may enter
    // the view and run their callbacks later.
    forEachCell(block, [block](TableCell* cell) { cell->block = block; });
    placeVisible(block, Place::Move);
}

// An id of -1 addresses all cells. Cells out of view have no window and miss the message; it is
// not repeated when they appear.
int cellBlockBroadcast(CellBlock* block, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (block)
        forEachCell(block, [=](TableCell* cell) {
            if (cell->window && (id == -1 || cell->id == id))
                SendMessageA(static_cast<HWND>(cell->window), message, wParam, lParam);
        });
    return 0;
}

int cellBlockInvalidate(CellBlock* block, int id, const RECT* rect, BOOL erase)
{
    if (block)
        forEachCell(block, [=](TableCell* cell) {
            if (cell->window && (id == -1 || cell->id == id))
                InvalidateRect(static_cast<HWND>(cell->window), rect, erase);
            if (cell->state != kCellNoWindow)
                callCell(cell, kCellRepaint);
        });
    return 0;
}

// Afterwards the records hold the current text of the whole block, since cells that left the view
// gave theirs back in removeCell. The windows stay.
int cellBlockCollect(CellBlock* block)
{
    if (block)
        forEachCell(block, [](TableCell* cell) {
            if (cell->state == kCellNoWindow)
                return;
            if (cell->window)
                detach(cell);
            callCell(cell, kCellReadBack);
            if (cell->window)
                readBack(cell);
        });
    return 0;
}

int cellBlockDistribute(CellBlock* block)
{
    if (block)
        forEachCell(block, [](TableCell* cell) {
            // Cells out of view need no push: createCellWindow takes their text from the record
            // when they appear.
            if (cell->state == kCellNoWindow)
                return;
            callCell(cell, kCellPushed);
            if (cell->window)
                SetWindowTextA(static_cast<HWND>(cell->window), cell->text ? cell->text : "");
        });
    return 0;
}

// Text is read back before each window goes, but no CPM_CELLDETACH is sent on this path;
// cellBlockCollect sends it. Cells end at kCellNoWindow, so a second call does nothing and
// cellBlockCreateCells can build them again.
int cellBlockDestroyCells(CellBlock* block)
{
    if (block)
        forEachCell(block, [](TableCell* cell) {
            if (cell->state != kCellNoWindow)
                removeCell(cell, false);
        });
    return 0;
}

int cellBlockScroll(CellBlock* block, int direction, int amount)
{
    if (!block)
        return 2;
    // The target is worked out on copies, so a refused scroll leaves the block as it was and
    // returns the nonzero code.
    int row = block->firstRow, column = block->firstColumn;
    int result = cellBlockScrollTarget(block, direction, amount, &row, &column);
    if (result != 0)
        return result;
    block->firstRow = row;
    block->firstColumn = column;
    placeVisible(block, Place::Move);
    return 0;
}

int cellBlockRefit(CellBlock* block)
{
    if (!block)
        return 0;
    // Clamping comes before the placement, which reads the first row and column to choose the
    // visible cells.
    cellBlockClamp(block);
    placeVisible(block, Place::Move);
    return 0;
}

int cellBlockRelayout(CellBlock* block)
{
    if (!block)
        return 0;
    placeVisible(block, Place::Relayout);
    return 0;
}

LRESULT CALLBACK tableEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TableCell* cell = reinterpret_cast<TableCell*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Rejects a window without a cell, a record that now belongs to another window, and a cell
    // that was never subclassed, for which there is no previous procedure to call.
    if (!cell || cell->window != window || !cell->windowProc)
        return DefWindowProcA(window, message, wParam, lParam);
    // Read before the parent is notified, because its answer may scroll this cell out of view,
    // which swaps the field back and destroys the window.
    WNDPROC previous = reinterpret_cast<WNDPROC>(cell->windowProc);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (notifyParent(window, static_cast<WORD>(message), CPN_PRESSED))
            return 0;
        break;
    case WM_KEYDOWN:
        // The two flags are shared by all edit cells, so a Shift held while the focus passes from
        // one cell to another still counts.
        if (wParam == VK_SHIFT)
            gShiftDown = true;
        else if (wParam == VK_CONTROL)
            gCtrlDown = true;
        else if (WORD key = keyToNotify(window, wParam)) {
            // Returns at once without touching the window or the cell, since the parent may have
            // removed both.
            notifyParent(window, key, CPN_KEY);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SHIFT)
            gShiftDown = false;
        else if (wParam == VK_CONTROL)
            gCtrlDown = false;
        else if (swallowedRelease(wParam))
            return 0;
        break;
    case WM_CHAR:
        // Tab, Enter and Escape also arrive as characters after their key press, and a single-line
        // edit control would beep at them.
        if (wParam == '\t' || wParam == '\r' || wParam == 0x1B)
            return 0;
        break;
    case WM_DESTROY:
        gShiftDown = gCtrlDown = false;
        break;
    default:
        break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}
