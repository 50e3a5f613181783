/*
 * Drives a Win32 table control through real windows and checks it against its cell records. A test
 * builds three cell grids (header column, header row, body), hands them to make(), then sends
 * scroll, size or key messages or calls the cellBlock functions directly. Results are read from
 * block fields, from the live cell windows, and from two process-wide logs: events() for cell
 * messages and callbacks, hookLog() for what reaches the table's hook. SetUp empties both logs and
 * resets the hook's answer, and the window class is registered once for the suite. Each test
 * destroys its table window before its grids go out of scope.
 */
#include "library/toolkit/win32/tablectl.h"

#include "library/toolkit/tests/tablefixture.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/tests/tkrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// A test block whose cells are edit windows that scroll sideways.
struct Block : CellGrid {
    // The style goes into the cell records here, before make() creates the table, because the cell
    // windows are built from those records.
    Block(int rows, int columns, int w, int h, int originX, int originY, uint32_t flags = 0)
        : CellGrid(rows, columns, w, h, originX, originY, flags)
    {
        for (int i = 0; i < rows * columns; ++i)
            cellBlockCells(get())[i].style = ES_AUTOHSCROLL;
    }
    // Every cell in the visible block has a window at its slot and no other cell has one.
    void expectOnlyVisibleWindows()
    {
        // Windows belong to cells but positions belong to slots. With firstRow 5, the cell in row
        // 6 must sit at the slotY stored in row 6 - 5 = 1, so the expected place is read from
        // another record than the one owning the window.
        CellBlock* b = get();
        for (int r = 0; r < b->rows; ++r)
            for (int c = 0; c < b->columns; ++c) {
                TableCell* cell = at(r, c);
                bool visible = r >= b->firstRow && r < b->firstRow + b->visibleRows && c >= b->firstColumn &&
                               c < b->firstColumn + b->visibleColumns;
                EXPECT_EQ(cell->window != nullptr, visible) << r << "," << c;
                // The check above does not stop the test on a mismatch, so a visible cell lacking
                // its window has to be skipped before the handle is used.
                if (!visible || !cell->window)
                    continue;
                EXPECT_TRUE(IsWindow(static_cast<HWND>(cell->window)));
                TableCell* slot = at(r - b->firstRow, c - b->firstColumn);
                RECT rect;
                GetWindowRect(static_cast<HWND>(cell->window), &rect);
                // Treats the RECT as two points and converts them from screen coordinates to the
                // owner's client area, the space in which originX and slotX are expressed.
                MapWindowPoints(nullptr, static_cast<HWND>(b->owner), reinterpret_cast<POINT*>(&rect), 2);
                EXPECT_EQ(rect.left, b->originX + slot->slotX) << r << "," << c;
                EXPECT_EQ(rect.top, b->originY + slot->slotY) << r << "," << c;
            }
    }
};

// Every message the cell subclass or the table hook sees, in order.
std::vector<std::string>& events()
{
    static std::vector<std::string> log;
    return log;
}
std::string cellName(const TableCell* cell)
{
    return std::to_string(cell->id);
}

// Stands in for a cell's own procedure. While it is installed, the record's windowProc field holds
// the procedure it replaced, so chaining through that field reaches the original window behaviour.
// Attach and detach carry the cell record in lParam.
LRESULT CALLBACK recordingCellProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TableCell* cell = reinterpret_cast<TableCell*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == CPM_CELLATTACH)
        events().push_back("attach " + cellName(reinterpret_cast<TableCell*>(lParam)));
    if (message == CPM_CELLDETACH)
        events().push_back("detach " + cellName(reinterpret_cast<TableCell*>(lParam)));
    return CallWindowProcA(reinterpret_cast<WNDPROC>(cell->windowProc), window, message, wParam, lParam);
}

// Works only for cells whose user field points back at their own record, which the tests set up
// before creating the table. The event number is logged raw: in the expected lists 1 follows
// creation, 2 goes with removal, 3 with a move and 13 with collection.
int recordingCallback(void* user, int event, int, int)
{
    events().push_back("event " + std::to_string(event) + " " + cellName(static_cast<TableCell*>(user)));
    return 0;
}

std::vector<Recorded>& hookLog()
{
    static std::vector<Recorded> log;
    return log;
}
LRESULT gHookAnswer = 0;
// Logs just the two messages the tests assert on, so exact log sizes can be checked. gHookAnswer
// applies to WM_COMMAND alone; WM_INITDIALOG and the rest get 0.
intptr_t recordingHook(void*, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_COMMAND || message == WM_INITDIALOG) {
        hookLog().push_back({message, wParam, lParam});
        return message == WM_COMMAND ? gHookAnswer : 0;
    }
    return 0;
}

class TableControl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE instance = toolkitTestInstance();
        ASSERT_EQ(tableRegister(instance), 0);
    }
    static void TearDownTestSuite() { tableUnregister(toolkitInstance()); }
    void SetUp() override
    {
        // The logs are function statics that outlive a test, so leftovers would break the exact
        // comparisons in the next one.
        events().clear();
        hookLog().clear();
        gHookAnswer = 0;
    }
    // A table of `width` x `height` at (10, 10) in the parent, with a header column (cells 40 x 16)
    // and a header row (cells 50 x 16) before the body, both bars wanted.
    HWND make(Block& column, Block& row, Block& body, int width, int height)
    {
        // Clears what an earlier table left in the record. The blocks are stored as pointers, so
        // they must stay alive until the window is destroyed.
        table = {};
        table.flags = kTableHScroll | kTableVScroll;
        table.left = 10;
        table.top = 10;
        // right and bottom are edges, not sizes: a width of 400 gives right = 410.
        table.right = 10 + width;
        table.bottom = 10 + height;
        table.headerColumn = column.get();
        table.headerRow = row.get();
        table.body = body.get();
        return tableCreate(toolkitInstance(), &table, parent.window, recordingHook);
    }
    Recorder parent{nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 800, 600};
    TableCtl table{};
};

// A scroll bar control can be unavailable in two ways: the window itself is disabled, or its bar
// state is marked unavailable while the window stays enabled. Either counts. cbSize must be set or
// GetScrollBarInfo fails.
bool barDisabled(HWND bar)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    GetScrollBarInfo(bar, OBJID_CLIENT, &info);
    return !IsWindowEnabled(bar) || (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(TableControl, ABlockThatFitsNeverScrollsAndDisablesItsBars)
{
    Block column(2, 1, 40, 16, 0, 18), row(1, 3, 50, 16, 42, 0), body(2, 3, 50, 16, 42, 18);
    HWND window = make(column, row, body, 400, 300);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetDlgCtrlID(window), kTableId);
    // Creation must reach the hook exactly once, with no WM_COMMAND beside it.
    ASSERT_EQ(hookLog().size(), 1u);
    EXPECT_EQ(hookLog()[0].message, static_cast<UINT>(WM_INITDIALOG));
    // A result of 1 means the block already fits in that direction. The other tests show 0 for a
    // scroll that happened and 2 for a block already at its edge.
    for (int direction = 1; direction <= 4; ++direction)
        EXPECT_EQ(cellBlockScroll(body.get(), direction, 1), 1) << direction;
    ASSERT_NE(table.hBar, nullptr);
    ASSERT_NE(table.vBar, nullptr);
    EXPECT_TRUE(barDisabled(static_cast<HWND>(table.hBar)));
    EXPECT_TRUE(barDisabled(static_cast<HWND>(table.vBar)));
    body.expectOnlyVisibleWindows();
    // Every cell shows its value.
    char text[32];
    GetWindowTextA(static_cast<HWND>(body.at(1, 2)->window), text, sizeof(text));
    EXPECT_STREQ(text, "r1c2");
    // Neither the table (user data a TableCtl) nor a cell window (user data a TableCell) is taken
    // for a panel item.
    EXPECT_EQ(cpmgrItemFromWindow(window), nullptr);
    EXPECT_EQ(cpmgrItemFromWindow(static_cast<HWND>(body.at(0, 0)->window)), nullptr);
    DestroyWindow(window);
    EXPECT_EQ(table.window, nullptr);
}

TEST_F(TableControl, ScrollBarsScrollBodyAndHeadersAndClamp)
{
    Block column(20, 1, 40, 16, 0, 18), row(1, 10, 50, 16, 42, 0), body(20, 10, 50, 16, 42, 18);
    HWND window = make(column, row, body, 300, 150);
    ASSERT_NE(window, nullptr);
    CellBlock* b = body.get();
    // With 2 to 9 visible rows, lastRow lies between 11 and 18, which leaves room for the page
    // steps below without touching an end by accident.
    ASSERT_GT(b->visibleRows, 1);
    ASSERT_LT(b->visibleRows, 10);
    EXPECT_FALSE(barDisabled(static_cast<HWND>(table.vBar)));
    // The highest first row that still fills the view: 6 visible rows would give 20 - 6 = 14.
    int lastRow = 20 - b->visibleRows, lastColumn = 10 - b->visibleColumns;

    // The steps form a chain, each starting where the previous one ended, so they cannot be
    // reordered. A page moves 4 rows: from row 1, SB_PAGEDOWN gives 5. The horizontal steps reuse
    // the vertical code names because Windows gives both sets the same values.
    struct Step {
        UINT message;
        int code, position, expect;
    } steps[] = {
        {WM_VSCROLL, SB_LINEUP, 0, 0},         // back past row 0 stays there
        {WM_VSCROLL, SB_LINEDOWN, 0, 1},       //
        {WM_VSCROLL, SB_PAGEDOWN, 0, 5},       //
        {WM_VSCROLL, SB_BOTTOM, 0, lastRow},   //
        {WM_VSCROLL, SB_PAGEDOWN, 0, lastRow}, // a page forward at the end stays
        {WM_VSCROLL, SB_PAGEUP, 0, lastRow - 4},
        {WM_VSCROLL, SB_THUMBTRACK, 2, lastRow - 4}, // tracking moves nothing
        {WM_VSCROLL, SB_THUMBPOSITION, 2, 2},
        {WM_VSCROLL, SB_TOP, 0, 0},
        {WM_HSCROLL, SB_PAGEDOWN, 0, 4 < lastColumn ? 4 : lastColumn},
        {WM_HSCROLL, SB_BOTTOM, 0, lastColumn},
        {WM_HSCROLL, SB_LINEDOWN, 0, lastColumn},
        {WM_HSCROLL, SB_THUMBPOSITION, 1, 1},
        {WM_HSCROLL, SB_LEFT, 0, 0},
    };
    for (const Step& s : steps) {
        SendMessageA(window, s.message, MAKEWPARAM(s.code, s.position), 0);
        bool vertical = s.message == WM_VSCROLL;
        int first = vertical ? b->firstRow : b->firstColumn;
        EXPECT_EQ(first, s.expect) << s.message << " " << s.code;
        // The header block of the same direction scrolls with the body; the bar follows.
        EXPECT_EQ(vertical ? column.get()->firstRow : row.get()->firstColumn, first);
        HWND bar = static_cast<HWND>(vertical ? table.vBar : table.hBar);
        // The bar's page (at most 4) keeps its thumb from the last page-1 positions.
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(bar, SB_CTL, &info);
        // Windows limits a bar's position to nMax - page + 1. With nMax 14 and a page of 4 the
        // thumb stops at 11 even when the block's first row is 14, hence the minimum. A page of 0
        // counts as 1, making the limit nMax itself.
        int page = info.nPage > 0 ? static_cast<int>(info.nPage) : 1;
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), std::min(first, info.nMax - page + 1));
        body.expectOnlyVisibleWindows();
    }
    EXPECT_EQ(cellBlockScroll(b, kScrollRowsBack, 3), 2); // already at row 0
    DestroyWindow(window);
}

TEST_F(TableControl, ResizingKeepsAWindowForEveryVisibleCell)
{
    Block column(20, 1, 40, 16, 0, 18), row(1, 10, 50, 16, 42, 0), body(20, 10, 50, 16, 42, 18);
    HWND window = make(column, row, body, 300, 150);
    ASSERT_NE(window, nullptr);
    // Starting from the end makes growth the hard case: no rows remain below, so firstRow has to
    // drop to fill the taller view.
    SendMessageA(window, WM_VSCROLL, SB_BOTTOM, 0);
    int before = body.get()->visibleRows;
    ASSERT_GT(body.get()->firstRow, 0);
    MoveWindow(window, 10, 10, 500, 400, TRUE);
    EXPECT_GT(body.get()->visibleRows, before);
    EXPECT_EQ(body.get()->firstRow + body.get()->visibleRows, 20); // clamped to the end
    body.expectOnlyVisibleWindows();
    column.expectOnlyVisibleWindows();
    row.expectOnlyVisibleWindows();
    // Shrinking is the opposite case: cells that fall outside the view must lose their windows.
    MoveWindow(window, 10, 10, 200, 100, TRUE);
    body.expectOnlyVisibleWindows();
    DestroyWindow(window);
}

TEST_F(TableControl, AttachAfterCreationDetachBeforeRemovalOrCollection)
{
    Block column(6, 1, 40, 16, 0, 18), row(1, 1, 50, 16, 42, 0), body(6, 1, 50, 16, 42, 18, kCellAttach);
    for (int r = 0; r < 6; ++r) {
        TableCell* cell = body.at(r, 0);
        cell->windowProc = reinterpret_cast<void*>(recordingCellProc);
        cell->user = cell;
        cell->callback = recordingCallback;
    }
    // The height is 18 + 54 + 18 + 2 = 92. The event lists below depend on exactly three visible
    // body rows, so the assertion after creation stops the test if that changes.
    HWND window = make(column, row, body, 200, 18 + 3 * 18 + 18 + 2);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(body.get()->visibleRows, 3);
    std::vector<std::string> created = {"attach 100",  "event 1 100", "attach 101",
                                        "event 1 101", "attach 102",  "event 1 102"};
    EXPECT_EQ(events(), created);

    events().clear();
    // The whole order is compared: the incoming row is attached before the staying rows move, and
    // the leaving row goes last, with event 2 ahead of its detach.
    EXPECT_EQ(cellBlockScroll(body.get(), kScrollRowsForward, 1), 0);
    // Rows 1 and 2 move, row 3 comes in, row 0 leaves (detached before its window goes).
    std::vector<std::string> scrolled = {"attach 103",  "event 1 103", "event 3 101",
                                         "event 3 102", "event 2 100", "detach 100"};
    EXPECT_EQ(events(), scrolled);
    EXPECT_EQ(body.at(0, 0)->window, nullptr);
    // The subclass was put back: the field holds the cell's own procedure again.
    EXPECT_EQ(body.at(0, 0)->windowProc, reinterpret_cast<void*>(recordingCellProc));

    events().clear();
    // Only rows 1 to 3 have windows now, so rows 0, 4 and 5 add nothing to the log.
    cellBlockCollect(body.get());
    std::vector<std::string> collected = {"detach 101",   "event 13 101", "detach 102",
                                          "event 13 102", "detach 103",   "event 13 103"};
    EXPECT_EQ(events(), collected);

    events().clear();
    cellBlockDestroyCells(body.get());
    std::vector<std::string> destroyed = {"event 2 101", "event 2 102", "event 2 103"};
    EXPECT_EQ(events(), destroyed); // no detach here
    DestroyWindow(window);
}

TEST_F(TableControl, RelayoutMovesOnlyTheCellsWhoseSlotChanged)
{
    Block column(1, 1, 40, 16, 0, 18), row(1, 3, 50, 16, 42, 0), body(1, 3, 50, 16, 42, 18);
    for (int c = 0; c < 3; ++c) {
        body.at(0, c)->user = body.at(0, c);
        body.at(0, c)->callback = recordingCallback;
    }
    HWND window = make(column, row, body, 400, 100);
    ASSERT_NE(window, nullptr);
    events().clear();
    // The owner swaps the first two slots and renumbers the third cell.
    std::swap(body.at(0, 0)->slotX, body.at(0, 1)->slotX);
    // The new id must reach the live window without a move: had this cell been moved, the log
    // would hold an extra "event 3 555".
    body.at(0, 2)->id = 555;
    cellBlockRelayout(body.get());
    std::vector<std::string> moved = {"event 3 100", "event 3 101"};
    EXPECT_EQ(events(), moved);
    // Expected positions come from the swapped slotX values, so this proves that the two windows
    // really changed places.
    body.expectOnlyVisibleWindows();
    EXPECT_EQ(GetDlgCtrlID(static_cast<HWND>(body.at(0, 2)->window)), 555);
    DestroyWindow(window);
}

TEST_F(TableControl, ValuesSurviveScrolling)
{
    Block column(20, 1, 40, 16, 0, 18), row(1, 1, 50, 16, 42, 0), body(20, 1, 50, 16, 42, 18);
    HWND window = make(column, row, body, 200, 18 + 3 * 18 + 18 + 2);
    ASSERT_NE(window, nullptr);
    // The text is put into the window alone. It reaches the record when scrolling removes the
    // window, and the window made on the way back must be filled from that record.
    SetWindowTextA(static_cast<HWND>(body.at(0, 0)->window), "typed");
    SendMessageA(window, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(body.at(0, 0)->window, nullptr);
    EXPECT_STREQ(body.at(0, 0)->text, "typed");
    SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
    char text[32];
    GetWindowTextA(static_cast<HWND>(body.at(0, 0)->window), text, sizeof(text));
    EXPECT_STREQ(text, "typed");

    // Distribute and collect move values both ways.
    std::snprintf(body.at(1, 0)->text, 32, "pushed");
    // Distribute copies record to window and collect copies window to record. Rows 1 and 2 are
    // used because both have windows after the scroll to the top.
    cellBlockDistribute(body.get());
    GetWindowTextA(static_cast<HWND>(body.at(1, 0)->window), text, sizeof(text));
    EXPECT_STREQ(text, "pushed");
    SetWindowTextA(static_cast<HWND>(body.at(2, 0)->window), "edited");
    cellBlockCollect(body.get());
    EXPECT_STREQ(body.at(2, 0)->text, "edited");
    DestroyWindow(window);
}

TEST_F(TableControl, EditCellsPassNavigationKeysToTheParent)
{
    Block column(2, 1, 40, 16, 0, 18), row(1, 1, 80, 16, 42, 0), body(2, 1, 80, 16, 42, 18);
    for (int r = 0; r < 2; ++r)
        body.at(r, 0)->windowProc = reinterpret_cast<void*>(tableEditProc);
    HWND window = make(column, row, body, 300, 200);
    ASSERT_NE(window, nullptr);
    HWND cell = static_cast<HWND>(body.at(0, 0)->window);
    ASSERT_NE(cell, nullptr);
    // Two characters give the three caret cases used below: 0 is the start, 1 is inside and 2 is
    // the end.
    SetWindowTextA(cell, "ab");

    // Row order matters for the modifiers. Sent messages do not change the system's key state, so
    // Shift and Ctrl are known to the cell only from the key-down and key-up rows around the
    // combined keys. The last row proves that Shift was released.
    struct Key {
        const char* what;
        UINT message;
        WPARAM key;
        int caret;  // caret before the key (-1: leave it)
        int notify; // key code expected in the notification, 0 none
    } keys[] = {
        {"tab", WM_KEYDOWN, VK_TAB, -1, VK_TAB},
        {"enter", WM_KEYDOWN, VK_RETURN, -1, VK_RETURN},
        {"esc", WM_KEYDOWN, VK_ESCAPE, -1, VK_ESCAPE},
        {"page down", WM_KEYDOWN, VK_NEXT, -1, VK_NEXT},
        {"up", WM_KEYDOWN, VK_UP, -1, VK_UP},
        {"left inside the text", WM_KEYDOWN, VK_LEFT, 1, 0},
        {"left at the start", WM_KEYDOWN, VK_LEFT, 0, VK_LEFT},
        {"right inside", WM_KEYDOWN, VK_RIGHT, 1, 0},
        {"right at the end", WM_KEYDOWN, VK_RIGHT, 2, VK_RIGHT},
        {"home at the start is left", WM_KEYDOWN, VK_HOME, 0, VK_LEFT},
        {"end inside is right, kept", WM_KEYDOWN, VK_END, 1, 0},
        {"shift down", WM_KEYDOWN, VK_SHIFT, -1, 0},
        {"shift tab", WM_KEYDOWN, VK_TAB, -1, VK_TAB | kCellKeyShift},
        {"shift up", WM_KEYUP, VK_SHIFT, -1, 0},
        {"ctrl down", WM_KEYDOWN, VK_CONTROL, -1, 0},
        {"ctrl home", WM_KEYDOWN, VK_HOME, 1, VK_HOME | kCellKeyCtrl},
        {"ctrl end", WM_KEYDOWN, VK_END, 1, VK_END | kCellKeyCtrl},
        {"ctrl up", WM_KEYUP, VK_CONTROL, -1, 0},
        {"tab after shift released", WM_KEYDOWN, VK_TAB, -1, VK_TAB},
    };
    for (const Key& k : keys) {
        hookLog().clear();
        // Equal start and end values place the caret without selecting text. Setting it per row
        // matters because a key the edit keeps may move it.
        if (k.caret >= 0)
            SendMessageA(cell, EM_SETSEL, k.caret, k.caret);
        SendMessageA(cell, k.message, k.key, 0);
        if (k.notify == 0) {
            EXPECT_TRUE(hookLog().empty()) << k.what;
            continue;
        }
        ASSERT_EQ(hookLog().size(), 1u) << k.what;
        // The low word carries the key with its modifier flags, not a control id as in an ordinary
        // WM_COMMAND; the sender is identified by lParam.
        EXPECT_EQ(LOWORD(hookLog()[0].wParam), k.notify) << k.what;
        EXPECT_EQ(HIWORD(hookLog()[0].wParam), CPN_KEY) << k.what;
        EXPECT_EQ(hookLog()[0].lParam, reinterpret_cast<LPARAM>(cell)) << k.what;
    }
    // The characters of Tab, Enter and Esc never reach the text.
    for (WPARAM ch : {WPARAM('\t'), WPARAM('\r'), WPARAM(0x1B)})
        SendMessageA(cell, WM_CHAR, ch, 0);
    // Key messages sent directly do not pass through TranslateMessage and so produce no
    // characters, which is why WM_CHAR was sent separately above.
    char text[32];
    GetWindowTextA(cell, text, sizeof(text));
    EXPECT_STREQ(text, "ab");

    // A press is offered to the parent first; a nonzero answer swallows it.
    hookLog().clear();
    // Remains set until the next SetUp puts it back to 0.
    gHookAnswer = 1;
    SendMessageA(cell, WM_RBUTTONDOWN, 0, MAKELPARAM(2, 2));
    ASSERT_EQ(hookLog().size(), 1u);
    // For a press the low word holds the mouse message itself, and CPN_PRESSED in the high word
    // tells it from a key.
    EXPECT_EQ(LOWORD(hookLog()[0].wParam), WM_RBUTTONDOWN);
    EXPECT_EQ(HIWORD(hookLog()[0].wParam), CPN_PRESSED);
    DestroyWindow(window);
}

} // namespace
