// The grid control under Wine: the record's clamps and cells, numeric cells, the selection with the
// owner's refusals, scroll ranges and line scrolling, painting read back from a DIB section, the
// keyboard tables, drag selection with its timer, resizing by header borders and the in-place
// editor. An owner window records every notification with a copy of its block.
#include <gtest/gtest.h>

#include "interfacetool/filedialogs/gridctrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One notification copied out of the sender's block while the message is handled, so a test can
// read it after the block has gone. The query is filled for GN_SELECT_QUERY alone and the reply
// for GN_END_EDIT alone; both stay zero for other codes.
struct Note {
    int code, row, column;
    GridCellQuery query; // GN_SELECT_QUERY
    GridEditReply reply; // GN_END_EDIT, as the owner answered
};

// The answers the owner window gives and the log of what it was sent. It is one global because a
// window procedure has no test object at hand; SetUp replaces it whole, so no refusal or reply set
// by one test reaches the next.
struct Owner {
    std::vector<Note> notes;
    std::set<std::pair<int, int>> refused; // cells the owner keeps out of the selection
    int refuseEdit = 0;
    GridEditReply reply = {};
} owner;

// The owner's side of the protocol: it answers the grid by writing into the block that data points
// to, then logs the note. The copy is taken after the answer, so a note shows what the grid reads
// back when the message returns.
LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // 77 is the control id given to each grid in these tests; notifications from other controls
    // fall through to the default procedure unlogged.
    if (message == WM_NOTIFY && wParam == 77) {
        GridNotify* notify = (GridNotify*)lParam;
        Note note = {};
        note.code = (int)notify->hdr.code;
        note.row = notify->row;
        note.column = notify->column;
        if (note.code == GN_SELECT_QUERY) {
            GridCellQuery* query = (GridCellQuery*)notify->data;
            // The pairs in refused are (row, column), the order used by the tests' expectations.
            query->refuse = owner.refused.count({query->row, query->column}) ? 1 : 0;
            note.query = *query;
        } else if (note.code == GN_BEGIN_EDIT) {
            ((GridEditQuery*)notify->data)->refuse = owner.refuseEdit;
        } else if (note.code == GN_END_EDIT) {
            GridEditReply* reply = (GridEditReply*)notify->data;
            // Without an accepting reply the block stays as the grid sent it. A test that wants to
            // replace the edited text or colours sets owner.reply.accept first.
            if (owner.reply.accept)
                *reply = owner.reply;
            note.reply = *reply;
        }
        owner.notes.push_back(note);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches until the queue is empty, timer messages included. TranslateMessage is not called, so
// the key posted in TypingOpensTheEditBox has to become a character by the grid's own doing and
// not through this loop.
void pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high word.
LPARAM at(int x, int y)
{
    return MAKELPARAM(x, y);
}

// Replaces the whole key state of this thread: listed keys are down (the 0x80 bit), all others up.
// An empty list therefore releases everything. The state stays until the next call, so a test that
// holds Shift or Ctrl must count on it for each later message.
void setKeys(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    for (int key : keys)
        state[key] = 0x80;
    SetKeyboardState(state);
}

std::string cellText(const GridCtrl* grid, int row, int column)
{
    char buffer[GRID_TEXT_MAX + 1];
    gridGetCellText(grid, row, column, buffer);
    return buffer;
}

// The selection in the order in which the grid stores it. The stored points hold the column in x
// and the row in y; they are turned round here into (row, column), so a comparison with a list
// checks the order as well as the cells.
std::vector<std::pair<int, int>> selection(const GridCtrl* grid)
{
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < grid->selectionCount; ++i)
        cells.push_back({grid->selection[i].y, grid->selection[i].x});
    return cells;
}

// The logged codes in order of arrival without the selection queries. One query is sent for each
// cell offered to the selection, so they would bury the sequence of edit and cell notifications
// that a test compares.
std::vector<int> codes()
{
    std::vector<int> result;
    for (const Note& note : owner.notes)
        if (note.code != GN_SELECT_QUERY)
            result.push_back(note.code);
    return result;
}

// Gives each test its own visible owner window and a clean log and key state. Grids are children
// of that window, so a test may leave its grids open: they go with the owner in TearDown.
class Grid : public testing::Test
{
protected:
    HWND window = nullptr;

    void SetUp() override
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ownerProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "GridTestOwner";
        // The result is not checked: from the second test of a run on, the class exists already
        // and the call fails, while CreateWindowExA still finds the class.
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "GridTestOwner", "grid", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        SetForegroundWindow(window);
        owner = Owner();
        setKeys({});
    }
    void TearDown() override
    {
        // Keys go up before the window is destroyed, so that a Shift or button held by a test that
        // ended early does not change the next one.
        setKeys({});
        DestroyWindow(window);
        pump();
    }

    // A grid of the given client size (the frame adds the bars) with headers "R<row>" and "C<column>".
    GridCtrl* make(int rows, int columns, int fixedRows, int fixedColumns, int width = 300, int height = 200)
    {
        // The corners are inclusive: a width of 300 gives a right edge of 10 + 300 - 1 = 309, just
        // as 0 to 99 measures 100 pixels in CreationClampsTheCounts.
        GridCtrl* grid = gridCreate(window, 77, 10, 10, 10 + width - 1, 10 + height - 1, 0, rows, columns,
                                    fixedRows, fixedColumns);
        // The loops use the counts in the record, not the arguments, because creation clamps them.
        // A failed creation skips the filling and gives the test a null grid.
        for (int row = 0; grid && row < grid->rows; ++row)
            for (int column = 0; column < grid->columns; ++column) {
                // A data cell holds row * 100 + column, so its text names its place: cell 1,1
                // reads "101" and cell 3,2 reads "302". The edit tests rely on this to tell which
                // cell a box was opened on.
                std::string text = row < fixedRows         ? "C" + std::to_string(column)
                                   : column < fixedColumns ? "R" + std::to_string(row)
                                                           : std::to_string(row * 100 + column);
                gridSetCellText(grid, row, column, text.c_str());
            }
        if (grid)
            gridUpdateScrollBars(grid);
        // Whatever the creation and filling posted is handled first and the log cleared after it,
        // so a test sees only notifications that it caused itself.
        pump();
        owner.notes.clear();
        return grid;
    }

    // Sets the current cell as a starting point. The notifications of that move are dropped, and
    // nothing is selected by it.
    void current(GridCtrl* grid, int row, int column)
    {
        int oldRow, oldColumn;
        gridSetCurrentCell(grid, row, column, &oldRow, &oldColumn);
        pump();
        owner.notes.clear();
    }
};

TEST_F(Grid, CreationClampsTheCounts)
{
    struct Case {
        int rows, columns, fixedRows, fixedColumns;
        int wantRows, wantColumns, wantFixedRows, wantFixedColumns;
    };
    // Counts are kept to 0..1000 and fixed counts to 0..count. In the third case -5 rows become 0,
    // which pulls the one fixed row down to 0, and 9 fixed columns become 3; in the last, 9 fixed
    // rows become 4 and -2 fixed columns 0.
    const Case cases[] = {
        {5, 4, 1, 1, 5, 4, 1, 1},
        {2000, 1001, 3, 2, 1000, 1000, 3, 2},
        {-5, 3, 1, 9, 0, 3, 0, 3},
        {4, 4, 9, -2, 4, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
        // The border and caption styles are passed in so that the style check below can show that
        // creation clears them.
        GridCtrl* grid = gridCreate(window, 77, 0, 0, 99, 49, WS_BORDER | WS_CAPTION, c.rows, c.columns,
                                    c.fixedRows, c.fixedColumns);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(gridGetRowCount(grid), c.wantRows);
        EXPECT_EQ(gridGetColumnCount(grid), c.wantColumns);
        EXPECT_EQ(gridGetFixedRowCount(grid), c.wantFixedRows);
        EXPECT_EQ(gridGetFixedColumnCount(grid), c.wantFixedColumns);
        // The cell array exists exactly when there is a cell: 0 rows by 3 columns leaves it null,
        // so each cell function has to check its indexes before it touches the array.
        EXPECT_EQ(grid->cells == nullptr, c.wantRows * c.wantColumns == 0);
        char name[32];
        GetClassNameA(grid->window, name, sizeof(name));
        EXPECT_STREQ(name, "SDKGridCtrl");
        RECT rect;
        GetWindowRect(grid->window, &rect);
        EXPECT_EQ(rect.right - rect.left, 100);
        EXPECT_EQ(rect.bottom - rect.top, 50);
        const LONG style = GetWindowLongA(grid->window, GWL_STYLE);
        EXPECT_EQ(style & 0x00CF0000, 0); // caption, frame and boxes cleared
        EXPECT_EQ(GetDlgCtrlID(grid->window), 77);
        EXPECT_EQ((GridCtrl*)GetWindowLongPtrA(grid->window, GWLP_USERDATA), grid);
        // A new grid has no current cell; key messages go unhandled until one is set.
        EXPECT_EQ(grid->currentRow, -1);
        EXPECT_EQ(grid->timerInterval, 25);
        EXPECT_EQ(grid->wheelLines, 3);
        // The answer is the arrow keys and nothing else. Without it a dialog would use the arrows
        // to move the focus between its controls.
        EXPECT_EQ(SendMessageA(grid->window, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
        if (c.wantRows == 0) {
            EXPECT_EQ(gridSetCellText(grid, 0, 0, "x"), -1);
            EXPECT_EQ(gridGetCellState(grid, 0, 0), -1);
            EXPECT_EQ(gridSetCellFormat(grid, 0, 0, GCF_NUMBER), -1);
        }
        // All cases use the same place and control id in one owner window, so each grid goes
        // before the next is made.
        DestroyWindow(grid->window);
    }
    // A missing parent gives no grid, and a null grid gives -1 from the getters and setters tried
    // here.
    EXPECT_EQ(gridCreate(nullptr, 77, 0, 0, 9, 9, 0, 2, 2, 0, 0), nullptr);
    EXPECT_EQ(gridGetRowCount(nullptr), -1);
    EXPECT_EQ(gridEnableEditing(nullptr, 0), -1);
}

TEST_F(Grid, CellTextsKeepTheirRules)
{
    GridCtrl* grid = make(4, 3, 1, 1);
    EXPECT_EQ(gridSetCellText(grid, 1, 1, "old"), 0);
    // Empty and null texts report success yet leave the cell as it was, so a caller cannot clear a
    // cell this way. Blanks count as text and are stored. Only the edit box can empty a cell, as
    // ACellClearedInTheBoxIsEmpty shows.
    EXPECT_EQ(gridSetCellText(grid, 1, 1, ""), 0);
    EXPECT_EQ(cellText(grid, 1, 1), "old");
    EXPECT_EQ(gridSetCellText(grid, 1, 1, nullptr), 0);
    EXPECT_EQ(cellText(grid, 1, 1), "old");
    EXPECT_EQ(gridSetCellText(grid, 1, 1, "  "), 0);
    EXPECT_EQ(cellText(grid, 1, 1), "  ");
    const std::string longText(300, 'x');
    gridSetCellText(grid, 1, 2, longText.c_str());
    // A longer text is cut without an error: of 300 characters the first 256 remain.
    EXPECT_EQ(cellText(grid, 1, 2), longText.substr(0, 256));
    EXPECT_EQ(gridSetCellText(grid, 4, 0, "x"), -1);
    EXPECT_EQ(gridSetCellText(grid, 0, -1, "x"), -1);

    // The read-only state blocks the setter too, not just the user's editing. Headers are not
    // editable either, yet their text can be set.
    gridSetCellState(grid, 2, 1, GCS_READONLY);
    EXPECT_EQ(gridIsCellEditable(grid, 2, 1), 0);
    EXPECT_EQ(gridSetCellText(grid, 2, 1, "no"), -1);
    EXPECT_EQ(gridIsCellEditable(grid, 0, 1), 0); // a header
    gridEnableEditing(grid, 0);
    // With editing off the setter refuses data cells and still accepts headers, so an owner can
    // retitle a grid that is locked.
    EXPECT_EQ(gridSetCellText(grid, 1, 1, "x"), -1);
    EXPECT_EQ(gridSetCellText(grid, 0, 1, "Title"), 0);
    EXPECT_EQ(cellText(grid, 0, 1), "Title");
    gridEnableEditing(grid, 1);

    // Numeric cells read the number at the start of the text; "nan" and "inf" are no numbers.
    struct Case {
        const char* text;
        const char* shown;
    };
    // Fractions are cut toward zero (-7.9 gives -7). A number beyond the range of int stops at the
    // limit, so 3e12 shows 2147483647, while 1e999, which overflows even a double, counts as no
    // number and gives 0.
    const Case numbers[] = {{"12abc", "12"}, {"-7.9", "-7"}, {" 42", "42"},          {"nan", "0"},
                            {"inf", "0"},    {"1e999", "0"}, {"3e12", "2147483647"}, {"abc", "0"}};
    gridSetCellFormat(grid, 3, 1, GCF_DEFAULT | GCF_NUMBER);
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gridSetCellText(grid, 3, 1, c.text), 0);
        EXPECT_EQ(cellText(grid, 3, 1), c.shown);
    }
    // Text to numeric frees the text; numeric to text leaves none and keeps the number.
    gridSetCellText(grid, 3, 2, "17 mm");
    gridSetCellFormat(grid, 3, 2, GCF_NUMBER);
    // The change of format does not parse the old text: "17 mm" becomes 0, and only a new
    // gridSetCellText reads the 17 from it.
    EXPECT_EQ(cellText(grid, 3, 2), "0");
    gridSetCellText(grid, 3, 2, "17 mm");
    gridSetCellFormat(grid, 3, 2, GCF_DEFAULT);
    EXPECT_EQ(cellText(grid, 3, 2), "");
    // Cells lie row by row, so cell 3,2 of three columns is at 3 * 3 + 2 = 11. The number survives
    // the change to text although the cell now shows nothing.
    EXPECT_EQ(grid->cells[3 * 3 + 2].number, 17);
    gridSetCellText(grid, 2, 2, "kept");
    // Only a change of the number flag drops the content; other format bits can change freely.
    gridSetCellFormat(grid, 2, 2, GCF_DEFAULT | DT_RIGHT); // alignment only
    EXPECT_EQ(cellText(grid, 2, 2), "kept");

    gridSetCellBackColor(grid, 1, 1, RGB(1, 2, 3));
    GridCellInfo info = {};
    info.row = 1;
    info.column = 1;
    // The mask names the fields wanted. A cell whose image and text colour were never set gives
    // 255 and GRID_NO_COLOR.
    info.mask = GCI_TEXT | GCI_IMAGE | GCI_BACKCOLOR | GCI_TEXTCOLOR | GCI_FORMAT | GCI_STATE;
    EXPECT_EQ(gridGetCellInfo(grid, &info), 0);
    EXPECT_STREQ(info.text, "  ");
    EXPECT_EQ(info.image, 255);
    EXPECT_EQ(info.backColor, RGB(1, 2, 3));
    EXPECT_EQ(info.textColor, GRID_NO_COLOR);
    EXPECT_EQ(info.format, GCF_DEFAULT);
    EXPECT_EQ(gridGetCellImage(grid, 1, 1), 255);
}

TEST_F(Grid, SizesRefuseZeroAndSum)
{
    GridCtrl* grid = make(4, 3, 1, 1);
    // A size of 0 or less is refused and the old size stays; it is not clamped.
    EXPECT_EQ(gridSetRowHeight(grid, 1, 0), -1);
    EXPECT_EQ(gridSetColumnWidth(grid, 1, -3), -1);
    EXPECT_EQ(gridSetRowHeight(grid, 4, 10), -1);
    EXPECT_EQ(gridSetRowHeight(grid, 1, 31), 0);
    EXPECT_EQ(gridSetColumnWidth(grid, 0, 40), 0);
    const int row = 20, column = 50; // the sizes before the font came
    EXPECT_EQ(gridGetRowHeight(grid, 1), 31);
    EXPECT_EQ(gridGetFixedHeight(grid), row);
    EXPECT_EQ(gridGetFixedWidth(grid), 40);
    // With row 1 at 31 and the other three at 20 the total is 31 + 3 * 20 = 91. The width is 40 +
    // 2 * 50 = 140, the fixed column included in both the fixed and the total width.
    EXPECT_EQ(gridGetTotalHeight(grid), 31 + 3 * row);
    EXPECT_EQ(gridGetTotalWidth(grid), 40 + 2 * column);
    EXPECT_EQ(gridGetColumnWidth(grid, 3), -1);
}

TEST_F(Grid, CurrentCellAnnouncesLeavingAndEntering)
{
    GridCtrl* grid = make(4, 3, 1, 1);
    // The getter answers 1 although no cell is current yet; the call below still reports -1 as the
    // old row. Code that must tell whether there is a current cell cannot use the getter for it.
    EXPECT_EQ(gridGetCurrentRow(grid), 1);
    int oldRow, oldColumn;
    gridSetCurrentCell(grid, 2, 1, &oldRow, &oldColumn);
    EXPECT_EQ(oldRow, -1);
    EXPECT_EQ(gridGetCellState(grid, 2, 1), GCS_CURRENT);
    gridSetCurrentCell(grid, 3, 2, &oldRow, &oldColumn);
    EXPECT_EQ(oldRow, 2);
    EXPECT_EQ(oldColumn, 1);
    EXPECT_EQ(gridGetCellState(grid, 2, 1), 0);
    // The first move has no cell to leave and sends one notification; the second sends the leaving
    // of 2,1 and then the entering of 3,2.
    ASSERT_EQ(owner.notes.size(), 3u);
    EXPECT_EQ(owner.notes[0].code, GN_CELL_ENTERED);
    EXPECT_EQ(owner.notes[1].code, GN_CELL_LEFT);
    EXPECT_EQ(owner.notes[1].row, 2);
    EXPECT_EQ(owner.notes[2].code, GN_CELL_ENTERED);
    EXPECT_EQ(owner.notes[2].column, 2);
    owner.notes.clear();
    // Setting the cell that is current already must stay silent, or an owner would see the cell
    // entered twice.
    gridSetCurrentCell(grid, 3, 2, &oldRow, &oldColumn);
    EXPECT_TRUE(owner.notes.empty());
    EXPECT_EQ(gridGetCurrentRow(grid), 3);
    EXPECT_EQ(selection(grid).size(), 0u); // no selection, no scrolling
}

TEST_F(Grid, SelectionKeepsOrderAndRefusals)
{
    GridCtrl* grid = make(5, 4, 1, 1);
    current(grid, 2, 2);
    owner.refused = {{2, 2}};
    EXPECT_EQ(gridSelectRange(grid, 3, 3, 0, 1), 0); // reversed, clamped into the non-fixed cells
    // The corners 3,3 and 0,1 are put in order and row 0 is raised to 1, which gives rows 1 to 3
    // by columns 1 to 3. Of these nine cells the owner refuses 2,2, so eight remain.
    const std::vector<std::pair<int, int>> want = {{1, 1}, {1, 2}, {1, 3}, {2, 1},
                                                   {2, 3}, {3, 1}, {3, 2}, {3, 3}};
    EXPECT_EQ(selection(grid), want);
    // A refused current cell keeps its current state without the selected one.
    EXPECT_EQ(gridGetCellState(grid, 2, 2), GCS_CURRENT);
    EXPECT_EQ(gridGetCellState(grid, 3, 3), GCS_SELECTED);
    ASSERT_EQ(owner.notes.size(), 9u); // every cell offered, row by row, with the current cell
    // Three cells are offered per row, so index 4 is the second cell of the second row: cell 2,2.
    EXPECT_EQ(owner.notes[4].query.row, 2);
    EXPECT_EQ(owner.notes[4].query.column, 2);
    EXPECT_EQ(owner.notes[4].query.refuse, 1);
    EXPECT_EQ(owner.notes[4].row, 2);

    // 1 means that nothing was added, for a duplicate and for a refusal alike; -1 is kept for
    // calls that are not allowed, such as a header row or column.
    EXPECT_EQ(gridAddCellToSelection(grid, 1, 1), 1); // already selected
    EXPECT_EQ(gridAddCellToSelection(grid, 2, 2), 1); // refused
    EXPECT_EQ(gridAddCellToSelection(grid, 4, 3), 0);
    EXPECT_EQ(selection(grid).back(), std::make_pair(4, 3));
    EXPECT_EQ(gridAddColumnToSelection(grid, 0), -1);
    EXPECT_EQ(gridAddRowToSelection(grid, 0), -1);

    gridEnableSelection(grid, 0);
    EXPECT_EQ(gridSelectRange(grid, 1, 1, 2, 2), -1);
    gridEnableSelection(grid, 1);
    owner.refused.clear();

    // Row mode: a cell selects its row; single row keeps one; turning row mode off clears.
    gridSetRowMode(grid, 1);
    gridSelectCell(grid, 2, 3);
    EXPECT_EQ(selection(grid), (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(gridAddColumnToSelection(grid, 2), -1);
    gridSetSingleRow(grid, 1);
    EXPECT_TRUE(selection(grid).empty());
    // With single row on, a range of rows keeps the row given first: 3 to 1 selects row 3, not row
    // 1.
    gridSelectRows(grid, 3, 1);
    EXPECT_EQ(selection(grid), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
    // A second row is refused outright; it does not replace the selected one.
    EXPECT_EQ(gridAddRowToSelection(grid, 2), -1);
    gridSetSingleRow(grid, 0);
    gridSetRowMode(grid, 0);
    EXPECT_TRUE(selection(grid).empty());
    gridSelectAll(grid);
    // Headers are left out: (5 - 1) * (4 - 1) = 12 cells.
    EXPECT_EQ(selection(grid).size(), 12u);
    gridClearSelection(grid);
    EXPECT_EQ(gridGetCellState(grid, 4, 3), 0);
}

TEST_F(Grid, ScrollRangesFollowTheContent)
{
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        int rows, columns;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {3, 3, false, false}, {40, 3, true, false}, {3, 30, false, true}, {40, 30, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
        GridCtrl* grid = make(c.rows, c.columns, 1, 1);
        RECT client;
        GetClientRect(grid->window, &client);
        // The client area is measured after the bars are in place, so the view is already smaller
        // by any bar shown.
        const int viewHeight = client.bottom - gridGetFixedHeight(grid);
        const int viewWidth = client.right - gridGetFixedWidth(grid);
        const int contentHeight = gridGetTotalHeight(grid) - gridGetFixedHeight(grid);
        const int contentWidth = gridGetTotalWidth(grid) - gridGetFixedWidth(grid);
        int low, high;
        GetScrollRange(grid->window, SB_VERT, &low, &high);
        // The range is the scrolled content less one, without the headers: 40 rows of 20 pixels
        // give 40 * 20 - 20 = 780 and so a range of 779. A range of 0 means that the direction
        // does not scroll.
        EXPECT_EQ(grid->verticalRange, c.vertical ? contentHeight - 1 : 0);
        EXPECT_EQ(high, grid->verticalRange);
        GetScrollRange(grid->window, SB_HORZ, &low, &high);
        EXPECT_EQ(grid->horizontalRange, c.horizontal ? contentWidth - 1 : 0);
        EXPECT_EQ(high, grid->horizontalRange);
        // A lone bar must be needed by a clear margin: the content exceeds the view by more than
        // the thickness of the bar that is not there.
        if (c.vertical && !c.horizontal) {
            EXPECT_GT(contentHeight, viewHeight + barHeight);
        }
        if (c.horizontal && !c.vertical) {
            EXPECT_GT(contentWidth, viewWidth + barWidth);
        }
        DestroyWindow(grid->window);
    }
}

TEST_F(Grid, LineUpBringsBackTheRowAbove)
{
    GridCtrl* grid = make(30, 3, 1, 1);
    // Uneven heights are the point of this test: row 1 is 31 high, row 2 is 17, row 3 is 44, row 4
    // is 23, row 5 is 10, and so on. Line up must step by the height of the row above; stepping by
    // that of the top row would miss the row starts.
    const int heights[] = {10, 31, 17, 44, 23};
    for (int row = 1; row < 30; ++row)
        gridSetRowHeight(grid, row, heights[row % 5]);
    gridUpdateScrollBars(grid);
    // Finds the top row in view by asking for cell rectangles: a row scrolled out gives -1 and a
    // rectangle of -1 values, so the first success is the answer.
    auto firstRow = [grid] {
        RECT rect;
        for (int row = 1; row < grid->rows; ++row)
            if (gridGetCellRect(grid, row, 1, &rect) == 0)
                return row;
        return -1;
    };
    for (int i = 0; i < 7; ++i)
        SendMessageA(grid->window, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(firstRow(), 8);
    RECT rect;
    EXPECT_EQ(gridGetCellRect(grid, 7, 1, &rect), -1);
    EXPECT_EQ(rect.left, -1);
    for (int want = 7; want >= 1; --want) {
        SendMessageA(grid->window, WM_VSCROLL, SB_LINEUP, 0);
        EXPECT_EQ(firstRow(), want);
        gridGetCellRect(grid, want, 1, &rect);
        // The row brought back must begin right under the headers, not partly hidden behind them.
        EXPECT_EQ(rect.top, gridGetFixedHeight(grid));
    }
    EXPECT_EQ(GetScrollPos(grid->window, SB_VERT), 0);
    // A thumb position at a row start shows that row; line up then shows the one above it.
    SendMessageA(grid->window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 31 + 17 + 44), 0);
    // The thumb position 92 is the height of rows 1 to 3 together, so row 4 starts there.
    EXPECT_EQ(firstRow(), 4);
    SendMessageA(grid->window, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(firstRow(), 3);
    SendMessageA(grid->window, WM_VSCROLL, SB_BOTTOM, 0);
    int row, column;
    RECT client, last;
    GetClientRect(grid->window, &client);
    ASSERT_EQ(gridGetCellRect(grid, 29, 1, &last), 0); // the last row is in view
    EXPECT_LT(last.bottom, client.bottom);
    // The bottom of a cell rectangle is its last pixel, still inside the cell: a hit at that y
    // finds row 29.
    gridHitTest(grid, POINT{gridGetFixedWidth(grid) + 1, last.bottom}, &row, &column);
    EXPECT_EQ(row, 29);
}

TEST_F(Grid, HitTestSpansAreHalfOpen)
{
    GridCtrl* grid = make(6, 6, 1, 1);
    const int h = gridGetRowHeight(grid, 0), w = gridGetColumnWidth(grid, 0);
    struct Case {
        int x, y, row, column;
    };
    // With columns of 50 and rows of 20 pixels, (49, 19) is still cell 0,0 and (50, 20) is already
    // cell 1,1. A point outside in one direction gives -1 for both, so (5, 5000) does not report
    // the valid column 0.
    const Case cases[] = {{0, 0, 0, 0},         {w - 1, h - 1, 0, 0}, {w, h, 1, 1},
                          {2 * w, h - 1, 0, 2}, {-1, 5, -1, -1},      {5, 5000, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int row, column;
        gridHitTest(grid, POINT{c.x, c.y}, &row, &column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

// Paints the grid into a DIB section and reads pixels from it.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    DWORD* bits = nullptr;
    int width = 0, height = 0;
    explicit Canvas(const GridCtrl* grid)
    {
        RECT client;
        GetClientRect(grid->window, &client);
        // The bitmap is one pixel wider and higher than the client area, so width - 2 and height -
        // 2 address the last client pixels.
        width = client.right + 1;
        height = client.bottom + 1;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height stores the top line first, which lets at() use y directly. At 32 bits
        // a line needs no padding, so y * width + x finds the pixel.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
        SelectObject(dc, bitmap);
        gridPaint(grid, dc, &client);
        // GDI may still hold drawing calls in its batch; the bits are only valid to read once they
        // are flushed.
        GdiFlush();
    }
    ~Canvas()
    {
        // The device context goes first because a bitmap cannot be deleted while it is selected
        // into one.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    COLORREF at(int x, int y) const
    {
        DWORD pixel = bits[y * width + x];
        // A DIB pixel has red in bits 16 to 23, a COLORREF has it in the lowest byte, so the
        // channels are taken apart and put together again.
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
};

TEST_F(Grid, PaintsHeadersCellsLinesAndFrame)
{
    GridCtrl* grid = make(3, 3, 1, 1);
    gridSetCellBackColor(grid, 2, 2, RGB(0, 200, 0));
    current(grid, 1, 1);
    gridSelectRange(grid, 1, 2, 1, 2);
    const Canvas canvas(grid);
    const int h = gridGetRowHeight(grid, 0), w = gridGetColumnWidth(grid, 0);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    EXPECT_EQ(canvas.at(0, 50), dark);               // frame, left
    EXPECT_EQ(canvas.at(50, 0), dark);               // frame, top
    EXPECT_EQ(canvas.at(canvas.width - 2, 5), dark); // nothing scrolls: dark right and bottom edges too
    EXPECT_EQ(canvas.at(5, canvas.height - 2), dark);
    EXPECT_EQ(canvas.at(w / 2, 2 * h + h / 2 - 6), grid->fixedBackColor); // row header, away from its text
    // The samples lie 3 pixels inside a cell to miss the grid lines, the frame of the current cell
    // and the text.
    EXPECT_EQ(canvas.at(2 * w + 3, h + 3), GetSysColor(COLOR_HIGHLIGHT)); // selected
    EXPECT_EQ(canvas.at(w, h), RGB(0, 0, 0));                             // the current cell's frame
    EXPECT_EQ(canvas.at(w + 3, h + 3), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(2 * w + 3, 2 * h + 3), RGB(0, 200, 0));
    EXPECT_EQ(canvas.at(2 * w - 1, 2 * h + 5), RGB(0, 0, 0)); // grid line at a column's right edge
    EXPECT_EQ(canvas.at(4 * w + 10, 10), RGB(128, 128, 128)); // gray beyond the cells

    // With scroll bars the right and bottom edges are not framed.
    GridCtrl* big = make(40, 30, 1, 1);
    const Canvas scrolled(big);
    EXPECT_NE(scrolled.at(scrolled.width - 2, 5), dark);
    // Painting disabled leaves the cells gray.
    big->paintingEnabled = 0;
    const Canvas plain(big);
    EXPECT_EQ(plain.at(gridGetColumnWidth(big, 0) + 5, gridGetRowHeight(big, 0) + 3), RGB(128, 128, 128));
}

TEST_F(Grid, CtrlKeysJumpAndSelect)
{
    GridCtrl* grid = make(6, 5, 1, 1);
    current(grid, 3, 2);
    struct Case {
        int key, row, column;
    };
    // Each key starts where the one before ended: from 3,2 End goes to 5,4, Home back to 1,1,
    // Right to 1,4, Down to 5,4, Left to 5,1 and Up to 1,1. A changed order of the cases changes
    // the expected cells.
    const Case cases[] = {{VK_END, 5, 4},  {VK_HOME, 1, 1}, {VK_RIGHT, 1, 4},
                          {VK_DOWN, 5, 4}, {VK_LEFT, 5, 1}, {VK_UP, 1, 1}};
    setKeys({VK_CONTROL});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SendMessageA(grid->window, WM_KEYDOWN, c.key, 0), 1);
        EXPECT_EQ(grid->currentRow, c.row);
        EXPECT_EQ(grid->currentColumn, c.column);
        EXPECT_EQ(selection(grid), (std::vector<std::pair<int, int>>{{c.row, c.column}}));
    }
    // Ctrl is still held from before the loop; 5 rows by 4 columns are selected.
    SendMessageA(grid->window, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(selection(grid).size(), 20u);
}

TEST_F(Grid, KeysMoveTheCurrentCell)
{
    GridCtrl* grid = make(6, 4, 1, 1);
    struct Case {
        int fromRow, fromColumn;
        int key;
        bool shift;
        int row, column;
    };
    // Cells 1,1 to 5,3 are open to the keys. Tab wraps from 2,3 to 3,1 and stops at 5,3; Shift+Tab
    // mirrors it. Home and End without Ctrl keep the column. As all rows fit in the view, the page
    // keys go to the first and last row.
    const Case cases[] = {
        {2, 2, VK_TAB, false, 2, 3},    {2, 3, VK_TAB, false, 3, 1},   {5, 3, VK_TAB, false, 5, 3},
        {3, 1, VK_TAB, true, 2, 3},     {1, 1, VK_TAB, true, 1, 1},    {2, 2, VK_END, false, 5, 2},
        {4, 2, VK_HOME, false, 1, 2},   {1, 1, VK_LEFT, false, 1, 1},  {1, 1, VK_UP, false, 1, 1},
        {2, 2, VK_RIGHT, false, 2, 3},  {2, 2, VK_DOWN, false, 3, 2},  {5, 3, VK_DOWN, false, 5, 3},
        {2, 2, VK_DELETE, false, 2, 2}, {3, 2, VK_PRIOR, false, 1, 2}, {3, 2, VK_NEXT, false, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " from " << c.fromRow << "," << c.fromColumn);
        setKeys({});
        current(grid, c.fromRow, c.fromColumn);
        if (c.shift)
            setKeys({VK_SHIFT});
        // 1 means handled, and it is returned even when the cell does not move, as with Tab on the
        // last cell or Delete. F5 below gives 0.
        EXPECT_EQ(SendMessageA(grid->window, WM_KEYDOWN, c.key, 0), 1);
        EXPECT_EQ(grid->currentRow, c.row);
        EXPECT_EQ(grid->currentColumn, c.column);
    }
    setKeys({});
    EXPECT_EQ(SendMessageA(grid->window, WM_KEYDOWN, VK_F5, 0), 0);

    // Shift with the arrows selects from the anchor; without Shift the anchor moves along.
    current(grid, 2, 1);
    // This move without Shift takes the anchor to 2,2. The two moves with Shift then reach 3,3 and
    // select the square between, without 2,1 where the keys began.
    SendMessageA(grid->window, WM_KEYDOWN, VK_RIGHT, 0);
    setKeys({VK_SHIFT});
    SendMessageA(grid->window, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(grid->window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(selection(grid), (std::vector<std::pair<int, int>>{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    gridSetRowMode(grid, 1);
    SendMessageA(grid->window, WM_KEYDOWN, VK_DOWN, 0);
    // Shift is still down, so the anchor stays in row 2; in row mode the three rows count with all
    // three columns, 3 * 3 = 9.
    EXPECT_EQ(selection(grid).size(), 9u); // rows 2 to 4
    // Without a current cell keys are not handled.
    GridCtrl* none = make(3, 3, 1, 1);
    EXPECT_EQ(SendMessageA(none->window, WM_KEYDOWN, VK_DOWN, 0), 0);
}

TEST_F(Grid, PageDownMovesByTheRowsScrolled)
{
    GridCtrl* grid = make(60, 3, 1, 1);
    current(grid, 2, 1);
    SendMessageA(grid->window, WM_KEYDOWN, VK_NEXT, 0);
    RECT client;
    GetClientRect(grid->window, &client);
    const int page = (client.bottom - gridGetFixedHeight(grid)) / gridGetRowHeight(grid, 1);
    // One row of tolerance allows for a row that is only partly in view. The way back has none:
    // page up must return to row 2 and scroll position 0 exactly.
    EXPECT_NEAR(grid->currentRow, 2 + page, 1);
    EXPECT_GT(GetScrollPos(grid->window, SB_VERT), 0);
    SendMessageA(grid->window, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(grid->currentRow, 2);
    EXPECT_EQ(GetScrollPos(grid->window, SB_VERT), 0);
}

TEST_F(Grid, MousePressesSelect)
{
    GridCtrl* grid = make(6, 5, 1, 1);
    const int h = gridGetRowHeight(grid, 0), w = gridGetColumnWidth(grid, 0);
    auto press = [&](int x, int y, WPARAM flags) {
        SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON | flags, at(x, y));
        SendMessageA(grid->window, WM_LBUTTONUP, flags, at(x, y));
    };
    // No current cell has been set here, so the press selects. A press on the cell that is current
    // already would open the edit box on release.
    press(w + 5, h + 5, 0); // cell 1,1
    EXPECT_EQ(grid->currentRow, 1);
    EXPECT_EQ(selection(grid), (std::vector<std::pair<int, int>>{{1, 1}}));
    press(3 * w + 5, 3 * h + 5, MK_SHIFT); // rectangle to 3,3
    // The rectangle runs from the current cell 1,1 to the pressed 3,3, which makes nine cells.
    EXPECT_EQ(selection(grid).size(), 9u);
    press(4 * w + 5, 5 * h + 5, MK_CONTROL); // adds 5,4
    EXPECT_EQ(selection(grid).size(), 10u);
    EXPECT_EQ(selection(grid).back(), std::make_pair(5, 4));
    owner.notes.clear();
    // A press on a header counts as outside the data cells but still selects, and moves the
    // current cell to the first data column of that row.
    press(5, 2 * h + 5, 0); // row header: the row, with a click outside reported
    EXPECT_EQ(owner.notes.front().code, GN_CLICK_OUTSIDE);
    EXPECT_EQ(selection(grid), (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}, {2, 4}}));
    EXPECT_EQ(grid->currentColumn, 1);
    press(2 * w + 5, 5, 0); // column header
    EXPECT_EQ(selection(grid).size(), 5u);
    EXPECT_EQ(selection(grid).front(), std::make_pair(1, 2));
    press(5, 5, 0); // corner
    EXPECT_EQ(selection(grid).size(), 20u);
    owner.notes.clear();
    // x = 600 lies beyond the 300 pixels of the grid. The owner gets row -1, and no cell is
    // entered or left.
    press(600, 5, 0); // outside every cell
    EXPECT_EQ(codes(), (std::vector<int>{GN_CLICK_OUTSIDE}));
    EXPECT_EQ(owner.notes[0].row, -1);
}

TEST_F(Grid, DragPastTheBottomScrollsEvery25Ms)
{
    GridCtrl* grid = make(60, 3, 1, 1);
    const int h = gridGetRowHeight(grid, 0), w = gridGetColumnWidth(grid, 0);
    // The pointer rests just above the bottom (placed first: the move it makes carries no button).
    RECT client;
    GetClientRect(grid->window, &client);
    POINT bottom = {w + 5, client.bottom - 2};
    ClientToScreen(grid->window, &bottom);
    SetCursorPos(bottom.x, bottom.y);
    Sleep(20);
    // The move made by SetCursorPos arrives through the queue. It must be handled before the press
    // below, or it would come in the middle of the drag as a move without a button.
    pump();
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(w + 5, h + 5));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_CELLS);
    EXPECT_EQ(grid->timer, (UINT_PTR)GRID_SCROLL_TIMER);
    EXPECT_EQ(GetCapture(), grid->window);
    SendMessageA(grid->window, WM_MOUSEMOVE, MK_LBUTTON, at(w + 5, 3 * h + 5));
    // Rows 1 to 3 of column 1. The current cell follows the pointer during the drag.
    EXPECT_EQ(selection(grid).size(), 3u);
    EXPECT_EQ(grid->currentRow, 3);
    // With the button held each tick scrolls a line and extends the selection.
    setKeys({VK_LBUTTON});
    const DWORD start = GetTickCount();
    // The loop runs the messages for 300 ms so that the grid's timer can fire. No mouse moves are
    // sent here, so the scrolling comes from the timer. The checks ask for 4 rows only, which
    // leaves room for a slow machine.
    while (GetTickCount() - start < 300) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        pump();
    }
    const int position = GetScrollPos(grid->window, SB_VERT);
    EXPECT_GE(position, 4 * h); // about 12 ticks in 300 ms
    EXPECT_GT(grid->currentRow, 10);
    // The drag began in row 1 and stayed in column 1, so the number of selected cells equals the
    // current row.
    EXPECT_EQ((int)selection(grid).size(), grid->currentRow);
    // Released: the timer stops with the capture.
    setKeys({});
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(w + 5, client.bottom - 2));
    EXPECT_EQ(grid->timer, 0u);
    EXPECT_EQ(GetCapture(), nullptr);
    const int row = grid->currentRow;
    // 60 ms is more than two timer intervals; a timer still running would have moved the current
    // row.
    Sleep(60);
    pump();
    EXPECT_EQ(grid->currentRow, row);
    // The pointer goes to the screen corner, off the area at 10,10 where the fixture places its
    // grids, so that later tests get no moves from it.
    SetCursorPos(0, 0);
}

TEST_F(Grid, HeaderBordersResize)
{
    GridCtrl* grid = make(4, 4, 1, 1);
    const int h = gridGetRowHeight(grid, 0), w = gridGetColumnWidth(grid, 0);
    // Column 2's right border, then dragged 30 pixels on.
    SendMessageA(grid->window, WM_MOUSEMOVE, 0, at(3 * w - 1, 5));
    // Pixel 3 * w - 1 is the last one of column 2. The move must come before the press: it puts
    // the grid into the border state from which the press starts a resize.
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_COLUMN_BORDER);
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(3 * w - 1, 5));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_COLUMN_RESIZE);
    SendMessageA(grid->window, WM_MOUSEMOVE, MK_LBUTTON, at(3 * w + 30, 5));
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(3 * w + 30, 5));
    // The new width is the distance from the column's start to the pointer, not the distance
    // dragged: (3 * 50 + 30) - 2 * 50 = 80.
    EXPECT_EQ(gridGetColumnWidth(grid, 2), w + 30);
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_IDLE);
    // Column 3's left edge belongs to column 2; dragged left of column 2's start it becomes 1 wide.
    const int left3 = 3 * w + 30;
    SendMessageA(grid->window, WM_MOUSEMOVE, 0, at(left3 + 1, 5));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_COLUMN_BORDER);
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(left3 + 1, 5));
    // The release alone sets the width, with no move before it. At x = 80 it lies 20 pixels left
    // of the column's start at 100, and the width stops at 1.
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(2 * w - 20, 5));
    EXPECT_EQ(gridGetColumnWidth(grid, 2), 1);
    // A release where the press was changes nothing.
    SendMessageA(grid->window, WM_MOUSEMOVE, 0, at(2 * w - 1, 5));
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(2 * w - 1, 5));
    // Measured from the column's start this release would give 99 - 50 = 49, so a plain click on a
    // border would shave off a pixel. A release at the place of the press is therefore ignored.
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(2 * w - 1, 5));
    EXPECT_EQ(gridGetColumnWidth(grid, 1), w);
    // Rows by the row headers; a right click abandons.
    SendMessageA(grid->window, WM_MOUSEMOVE, 0, at(5, 2 * h - 1));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_ROW_BORDER);
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 2 * h - 1));
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(5, 2 * h + 15));
    // Row 1 starts at h = 20 and the release is at 2 * h + 15 = 55, which gives 35.
    EXPECT_EQ(gridGetRowHeight(grid, 1), h + 15);
    SendMessageA(grid->window, WM_MOUSEMOVE, 0, at(5, 3 * h + 14));
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 3 * h + 14));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_ROW_RESIZE);
    SendMessageA(grid->window, WM_RBUTTONDOWN, MK_RBUTTON, at(5, 3 * h + 30));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_IDLE);
    // The resize was given up by the right button, so this release must not set a height.
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(5, 3 * h + 30));
    EXPECT_EQ(gridGetRowHeight(grid, 2), h);
    // Kept fixed widths: no resize over the first non-fixed column.
    gridKeepFixedWidths(grid);
    SendMessageA(grid->window, WM_MOUSEMOVE, 0, at(2 * w - 1, 5));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_IDLE);
    gridEnableRowResize(grid, 0);
    SendMessageA(grid->window, WM_MOUSEMOVE, 0, at(5, 2 * h + 14));
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_IDLE);
}

// Starts each test with cell 1,1 current, text "101" and no edit box. The edit window is fetched
// without naming a grid, so there is one box to look after; it is destroyed before the windows
// under it.
class GridEdit : public Grid
{
protected:
    GridCtrl* grid = nullptr;
    void SetUp() override
    {
        Grid::SetUp();
        grid = make(5, 4, 1, 1);
        current(grid, 1, 1);
    }
    void TearDown() override
    {
        if (HWND edit = gridGetEditWindow())
            DestroyWindow(edit);
        Grid::TearDown();
    }
    std::string editText()
    {
        char text[300] = {};
        GetWindowTextA(gridGetEditWindow(), text, sizeof(text));
        return text;
    }
    void type(const char* text)
    {
        for (; *text; ++text)
            SendMessageA(gridGetEditWindow(), WM_CHAR, (unsigned char)*text, 0);
    }
    // A key pressed and released in the edit box as the hook and the box see it.
    void key(int code)
    {
        // The handle is kept because the key may close the box or open another one; the key-up
        // belongs to the window that got the key-down. A sent message passes by keyboard hooks, so
        // the hook is called by hand, and the box gets the key only when the hook returns 0.
        HWND edit = gridGetEditWindow();
        if (gridEditKeyboardHook(HC_ACTION, code, 1) == 0)
            SendMessageA(edit, WM_KEYDOWN, code, 1);
        SendMessageA(edit, WM_KEYUP, code, 0xC0000001);
        pump();
    }
};

TEST_F(GridEdit, TypingOpensTheEditBox)
{
    gridEnableEditing(grid, 0);
    SendMessageA(grid->window, GM_TYPECHAR, 'x', 0);
    EXPECT_EQ(gridGetEditWindow(), nullptr);
    gridEnableEditing(grid, 1);
    // A posted key goes through the translation to a typed character.
    PostMessageA(grid->window, WM_KEYDOWN, 'K', MAKELPARAM(1, MapVirtualKeyA('K', 0)));
    pump();
    ASSERT_NE(gridGetEditWindow(), nullptr);
    // No Shift is down, so the K key gives a small letter, and it replaces the "101" in the cell.
    EXPECT_EQ(editText(), "k");
    EXPECT_EQ(GetFocus(), gridGetEditWindow());
    EXPECT_EQ(GetDlgCtrlID(gridGetEditWindow()), GRID_EDIT_ID);
    ASSERT_GE(owner.notes.size(), 1u);
    EXPECT_EQ(codes().front(), GN_BEGIN_EDIT);
    key(VK_ESCAPE);
    EXPECT_EQ(cellText(grid, 1, 1), "101");
}

TEST_F(GridEdit, EnterCommitsAndMovesOn)
{
    SendMessageA(grid->window, GM_TYPECHAR, '7', 0);
    type("5");
    EXPECT_EQ(editText(), "75");
    key(VK_RETURN);
    EXPECT_EQ(cellText(grid, 1, 1), "75");
    EXPECT_EQ(grid->modified, 1);
    // The commit is complete, with the owner's reply and the change announced, before the current
    // cell moves. The last GN_BEGIN_EDIT belongs to the next cell, 1,2.
    const std::vector<int> want = {GN_BEGIN_EDIT, GN_END_EDIT,     GN_CELL_CHANGED,
                                   GN_CELL_LEFT,  GN_CELL_ENTERED, GN_BEGIN_EDIT};
    EXPECT_EQ(codes(), want);
    // Editing goes on at the next cell with its whole text selected.
    EXPECT_EQ(grid->currentColumn, 2);
    ASSERT_NE(gridGetEditWindow(), nullptr);
    EXPECT_EQ(editText(), "102");
    DWORD from = 0, to = 0;
    SendMessageA(gridGetEditWindow(), EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    EXPECT_EQ(from, 0u);
    // All three characters of "102" are selected, so the next one typed replaces them.
    EXPECT_EQ(to, 3u);
    // Tab commits too and reopens with nothing typed.
    type("x");
    key(VK_TAB);
    EXPECT_EQ(cellText(grid, 1, 2), "x");
    EXPECT_EQ(grid->currentColumn, 3);
    EXPECT_EQ(editText(), "103");
}

TEST_F(GridEdit, AClickElsewhereCommits)
{
    SendMessageA(grid->window, GM_TYPECHAR, 'q', 0);
    // Drops the GN_BEGIN_EDIT, so that the first code seen is that of the commit.
    owner.notes.clear();
    const int h = gridGetRowHeight(grid, 0), w = gridGetColumnWidth(grid, 0);
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(3 * w + 5, 3 * h + 5));
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(3 * w + 5, 3 * h + 5));
    EXPECT_EQ(gridGetEditWindow(), nullptr);
    EXPECT_EQ(cellText(grid, 1, 1), "q");
    EXPECT_EQ(codes().front(), GN_END_EDIT);
    EXPECT_EQ(codes()[1], GN_CELL_CHANGED);
    EXPECT_EQ(grid->currentRow, 3);
}

TEST_F(GridEdit, EscLeavesTheCellUnchanged)
{
    SendMessageA(grid->window, GM_TYPECHAR, 'z', 0);
    owner.notes.clear();
    key(VK_ESCAPE);
    EXPECT_EQ(gridGetEditWindow(), nullptr);
    EXPECT_EQ(cellText(grid, 1, 1), "101");
    EXPECT_TRUE(codes().empty()); // no GN_END_EDIT, no GN_CELL_CHANGED
    EXPECT_EQ(grid->modified, 0);
    // Esc seen by the box itself (no hook) puts the original text back.
    SendMessageA(grid->window, GM_TYPECHAR, 'z', 0);
    owner.notes.clear();
    // The message is sent straight to the box, past the hook, so this is the box's own handling of
    // the key.
    SendMessageA(gridGetEditWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    pump();
    EXPECT_EQ(cellText(grid, 1, 1), "101");
    EXPECT_TRUE(codes().empty());
}

TEST_F(GridEdit, ACellClearedInTheBoxIsEmpty)
{
    // Other characters replace the text when they open the box; a backspace opens it with the old
    // text less its last character, "101" becoming "10".
    SendMessageA(grid->window, GM_TYPECHAR, 8, 0); // backspace deletes the last character
    EXPECT_EQ(editText(), "10");
    SetWindowTextA(gridGetEditWindow(), "");
    key(VK_RETURN);
    // The commit from the box stores an empty text, which gridSetCellText with "" would ignore.
    EXPECT_EQ(cellText(grid, 1, 1), "");
    const std::vector<int> sent = codes();
    EXPECT_NE(std::find(sent.begin(), sent.end(), GN_CELL_CHANGED), sent.end());
    // A numeric cell cleared holds 0; callers' empty texts still change nothing.
    DestroyWindow(gridGetEditWindow());
    // Enter has opened the box again on cell 1,2; it has to be gone before the test works on
    // another cell.
    pump();
    gridSetCellFormat(grid, 2, 2, GCF_DEFAULT | GCF_NUMBER);
    gridSetCellText(grid, 2, 2, "44");
    current(grid, 2, 2);
    SendMessageA(grid->window, GM_TYPECHAR, 'x', 0);
    SetWindowTextA(gridGetEditWindow(), "");
    key(VK_RETURN);
    EXPECT_EQ(cellText(grid, 2, 2), "0");
    EXPECT_EQ(gridSetCellText(grid, 2, 2, ""), 0);
    EXPECT_EQ(cellText(grid, 2, 2), "0");
    EXPECT_EQ(gridSetCellText(grid, 1, 2, ""), 0);
    EXPECT_EQ(cellText(grid, 1, 2), "102");
}

TEST_F(GridEdit, ParenthesisAndBlankAreTyped)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // These characters share their codes with virtual keys: '(' is VK_DOWN, '%' VK_LEFT, the quote
    // VK_RIGHT and '!' VK_PRIOR. Taken for keys they would move the current cell and never reach
    // the text.
    const Case cases[] = {{"(5)", "(5)"}, {" a", " a"}, {"!", "!"}, {"'x'", "'x'"}, {"%", "%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        current(grid, 2, 1);
        SendMessageA(grid->window, GM_TYPECHAR, (unsigned char)c.typed[0], 0);
        type(c.typed + 1);
        EXPECT_EQ(editText(), c.stored);
        SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5)); // the corner takes the focus
        SendMessageA(grid->window, WM_LBUTTONUP, 0, at(5, 5));
        EXPECT_EQ(cellText(grid, 2, 1), c.stored);
    }
}

TEST_F(GridEdit, ShiftDownCommitsAndEditsTheRowBelow)
{
    SendMessageA(grid->window, GM_TYPECHAR, 'd', 0);
    setKeys({VK_SHIFT});
    // Shift+Down is handled by the box itself, without the hook. Like Enter it commits and goes on
    // editing, but one row down in the same column.
    SendMessageA(gridGetEditWindow(), WM_KEYDOWN, VK_DOWN, 0);
    pump();
    setKeys({});
    EXPECT_EQ(cellText(grid, 1, 1), "d");
    EXPECT_EQ(grid->currentRow, 2);
    ASSERT_NE(gridGetEditWindow(), nullptr);
    EXPECT_EQ(editText(), "201");
}

TEST_F(GridEdit, TheOwnerRefusesAndRepliesAndLimits)
{
    owner.refuseEdit = 1;
    SendMessageA(grid->window, GM_TYPECHAR, 'a', 0);
    EXPECT_EQ(gridGetEditWindow(), nullptr);
    owner.refuseEdit = 0;
    // A blank edit takes the owner's text and colour.
    owner.reply.accept = 1;
    // The mask covers the text and the text colour. The back colour is outside it and stays
    // GRID_NO_COLOR.
    owner.reply.mask = 1 | 2;
    strcpy(owner.reply.text, "from owner");
    owner.reply.textColor = RGB(9, 8, 7);
    owner.reply.backColor = GRID_NO_COLOR;
    SendMessageA(grid->window, GM_TYPECHAR, ' ', 0);
    EXPECT_EQ(editText(), " ");
    key(VK_RETURN);
    // The box held a single blank, yet the cell takes the text of the accepted reply.
    EXPECT_EQ(cellText(grid, 1, 1), "from owner");
    EXPECT_EQ(grid->cells[1 * 4 + 1].textColor, RGB(9, 8, 7));
    EXPECT_EQ(grid->cells[1 * 4 + 1].backColor, GRID_NO_COLOR);
}

TEST_F(GridEdit, DoubleClickAndPressOnTheCurrentCellEdit)
{
    const int h = gridGetRowHeight(grid, 0), w = gridGetColumnWidth(grid, 0);
    SendMessageA(grid->window, WM_LBUTTONDOWN, MK_LBUTTON, at(w + 5, h + 5));
    // The press only marks the current cell; the box opens on the release.
    EXPECT_EQ(grid->mouseState, GRID_MOUSE_ON_CURRENT);
    SendMessageA(grid->window, WM_LBUTTONUP, 0, at(w + 5, h + 5));
    ASSERT_NE(gridGetEditWindow(), nullptr);
    EXPECT_EQ(editText(), "101");
    key(VK_ESCAPE);
    // A double click needs no current cell to start from: it moves to 3,2 and opens the box there
    // at once.
    SendMessageA(grid->window, WM_LBUTTONDBLCLK, MK_LBUTTON, at(2 * w + 5, 3 * h + 5));
    EXPECT_EQ(grid->currentRow, 3);
    ASSERT_NE(gridGetEditWindow(), nullptr);
    EXPECT_EQ(editText(), "302");
}

// Shows a grid with headers, a selection and an open edit box for a screenshot when
// GRID_SHOW_SECONDS is set.
// Not a check, so disabled: run it with --gtest_also_run_disabled_tests.
TEST_F(Grid, DISABLED_ShowForAScreenshot)
{
    const char* seconds = getenv("GRID_SHOW_SECONDS");
    if (seconds == nullptr)
        GTEST_SKIP();
    SetWindowPos(window, nullptr, 100, 100, 640, 480, SWP_NOZORDER);
    GridCtrl* grid = make(30, 8, 1, 1, 560, 380);
    gridSetCellText(grid, 0, 0, "No.");
    gridSetCellBackColor(grid, 4, 3, RGB(255, 230, 160));
    current(grid, 3, 3);
    SendMessageA(grid->window, GM_TYPECHAR, '(', 0);
    SendMessageA(gridGetEditWindow(), WM_CHAR, '5', 0);
    SendMessageA(gridGetEditWindow(), WM_CHAR, ')', 0);
    for (int row = 2; row <= 5; ++row) // the edit selected its cell alone: add a block beside it
        for (int column = 4; column <= 5; ++column)
            gridAddCellToSelection(grid, row, column);
    gridRedraw(grid);
    const DWORD start = GetTickCount();
    // The unsigned difference of tick counts stays right when the counter wraps. The wait wakes at
    // least every 50 ms, so messages are handled and the time limit is noticed even without input.
    while (GetTickCount() - start < (DWORD)atoi(seconds) * 1000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        pump();
    }
}
} // namespace
