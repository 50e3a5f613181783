#include "library/toolkit/tablelayout.h"

#include "library/toolkit/itembrowse.h"
#include "library/toolkit/tests/tablefixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

const TableMetrics kMetrics{16, 16, 1, 1};

using Block = CellGrid;

TEST(TableLayout, ABlockThatFitsCannotScrollAnyWay)
{
    Block body(2, 3, 20, 10);
    TableCtl table{};
    table.body = body.get();
    tableLayout(&table, 200, 100, kMetrics);
    EXPECT_EQ(body.get()->visibleRows, 2);
    EXPECT_EQ(body.get()->visibleColumns, 3);
    for (int direction = 1; direction <= 4; ++direction)
        for (int amount : {0, 1, 5}) {
            int row = -1, column = -1;
            EXPECT_EQ(cellBlockScrollTarget(body.get(), direction, amount, &row, &column), 1) << direction;
        }
}

TEST(TableLayout, CountsWhatFitsBesideTheBarsAndClampsTheFirstRow)
{
    // Header column at x 0 (cells 30 wide), header row at y 0 (cells 10 high), body from (32, 12).
    Block column(20, 1, 30, 10, 0, 12), row(1, 10, 20, 10, 32, 0), body(20, 10, 20, 10, 32, 12);
    TableCtl table{};
    table.flags = kTableHScroll | kTableVScroll;
    table.headerColumn = column.get();
    table.headerRow = row.get();
    table.body = body.get();
    body.get()->firstRow = 18;
    // W = 200 - 32 - 18 = 150, limit 32 + 150: columns end at 32 + 22 k + 22 <= 182 -> 6 columns.
    // H = 100 - 12 - 18 = 70, limit 82: rows end at 12 + 12 k + 12 <= 82 -> 5 rows.
    tableLayout(&table, 200, 100, kMetrics);
    EXPECT_EQ(body.get()->rightLimit, 182);
    EXPECT_EQ(body.get()->bottomLimit, 82);
    EXPECT_EQ(body.get()->visibleColumns, 6);
    EXPECT_EQ(body.get()->visibleRows, 5);
    EXPECT_EQ(column.get()->visibleRows, 5);
    EXPECT_EQ(row.get()->visibleColumns, 6);
    EXPECT_EQ(body.get()->firstRow, 15); // 18 + 5 passes 20 rows
    EXPECT_EQ(table.vBarRect.left, 180);
    EXPECT_EQ(table.vBarRect.right, 199);
    EXPECT_EQ(table.hBarRect.top, 80);
    EXPECT_EQ(table.hBarRect.bottom, 99);
    EXPECT_EQ(table.right, 200);

    // Without the wanted flags there are no bars and more fits.
    table.flags = 0;
    tableLayout(&table, 200, 100, kMetrics);
    EXPECT_EQ(body.get()->visibleColumns, 7);
    EXPECT_EQ(body.get()->visibleRows, 7);
}

TEST(TableLayout, ScrollingClamps)
{
    Block body(20, 10, 20, 10);
    TableCtl table{};
    table.body = body.get();
    tableLayout(&table, 110, 60, kMetrics); // 5 columns, 5 rows
    CellBlock* b = body.get();
    ASSERT_EQ(b->visibleRows, 5);
    ASSERT_EQ(b->visibleColumns, 5);
    b->firstRow = 2;
    b->firstColumn = 3;
    struct Case {
        int direction, amount, row, column, result;
    } cases[] = {
        {kScrollRowsBack, 9, 0, 3, 0},       // back past row 0 stops there
        {kScrollRowsForward, 4, 6, 3, 0},    // plain
        {kScrollRowsForward, 14, 15, 3, 0},  // a page near the end stops at rows - visible
        {kScrollRowsForward, 0, 15, 3, 0},   // 0: the last page
        {kScrollRowsBack, 0, 0, 3, 0},       // 0: the first row
        {kScrollColumnsForward, 4, 2, 5, 0}, // columns stop at 10 - 5
        {kScrollColumnsBack, 3, 2, 0, 0},
        {kScrollColumnsBack, 0, 2, 0, 0},
        {9, 1, 2, 3, 2}, // no such direction
    };
    for (const Case& c : cases) {
        int row = -1, column = -1;
        int result = cellBlockScrollTarget(b, c.direction, c.amount, &row, &column);
        EXPECT_EQ(result, c.result) << c.direction << " " << c.amount;
        if (result == 0) {
            EXPECT_EQ(row, c.row) << c.direction << " " << c.amount;
            EXPECT_EQ(column, c.column) << c.direction << " " << c.amount;
        }
    }
    // Already at the end: no change.
    b->firstRow = 15;
    int row, column;
    EXPECT_EQ(cellBlockScrollTarget(b, kScrollRowsForward, 3, &row, &column), 2);

    // Refit after the block shrank: the visible block stays inside.
    b->visibleRows = 30;
    b->firstRow = 12;
    cellBlockClamp(b);
    EXPECT_EQ(b->visibleRows, 20);
    EXPECT_EQ(b->firstRow, 0);
}

TEST(TableLayout, SizingSnapsToTheLastFittingCell)
{
    Block column(20, 1, 30, 10, 0, 12), body(20, 10, 20, 10, 32, 12);
    TableCtl table{};
    table.flags = kTableVScroll;
    table.headerColumn = column.get();
    table.body = body.get();
    table.rightReserve = 3;
    int w = 0, h = 0;
    tableSnapSize(&table, 205, 103, kMetrics, &w, &h);
    // W = 205 - 32 - 18 = 155, limit 32 + 155 - 3: 6 columns, the last ending at 32 + 110 + 22.
    EXPECT_EQ(w, 164 + 3 + 18 + 2);
    // H = 91, limit 103 (no horizontal bar): 7 rows, the last ending at 12 + 72 + 12.
    EXPECT_EQ(h, 96 + 2);
    EXPECT_EQ(body.get()->rightLimit, 0); // the live layout is left alone

    struct Case {
        int edge;
        TableRect rect;
    } cases[] = {
        {1, {60, 10, 100, 50}}, {2, {10, 10, 50, 50}},  {3, {10, 20, 100, 50}}, {4, {60, 20, 100, 50}},
        {5, {10, 20, 50, 50}},  {6, {10, 10, 100, 40}}, {7, {60, 10, 100, 40}}, {8, {10, 10, 50, 40}},
    };
    for (const Case& c : cases) {
        TableRect r{10, 10, 100, 50};
        tableSizingRect(&r, c.edge, 40, 30);
        EXPECT_EQ(r.left, c.rect.left) << c.edge;
        EXPECT_EQ(r.top, c.rect.top) << c.edge;
        EXPECT_EQ(r.right, c.rect.right) << c.edge;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.edge;
    }
}

TEST(ItemBrowserScroll, FirstIndexAndBarPosition)
{
    struct Case {
        int code, first, count, pos, expect;
    } cases[] = {
        {1, 0, 24, 0, 0},                         // exactly one page never scrolls
        {3, 0, 10, 0, 0},                         // nor fewer
        {7, 0, 20, 0, 0},     {1, 0, 40, 0, 6},   // a row
        {1, 12, 40, 0, 16},                       // clamped to count - 24
        {0, 4, 40, 0, 0},                         // negative becomes 0
        {3, 0, 100, 0, 24},                       // a page
        {2, 30, 100, 0, 6},   {6, 30, 100, 0, 0}, // top
        {7, 0, 100, 0, 76},                       // bottom
        {4, 0, 100, 50, 38},                      // thumb: 50 x 76 / 100
        {5, 12, 100, 50, 12},                     // thumb tracking moves nothing
        {8, 12, 100, 50, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(browserScrollFirst(c.code, c.first, c.count, c.pos, 0, 100), c.expect)
            << c.code << " " << c.first;
    EXPECT_EQ(browserScrollFirst(4, 3, 100, 7, 5, 5), 0); // empty range
    EXPECT_EQ(browserScrollPos(38, 100, 0, 76), 38);
    EXPECT_EQ(browserScrollPos(5, 24, 0, 76), 0);
    EXPECT_EQ(browserScrollPos(10, 44, 10, 30), 20);
}

} // namespace
