/*
 * Measures cells against the window by adding up origin, placement, size and gap until one crosses
 * a limit. Layout and size snapping share that measurement: tableLayout stores the counts in the
 * blocks, while tableSnapSize turns the last fitting cell back into an outer size and leaves the
 * table unchanged. Measuring starts at cell 0 however far a block is scrolled, because placements
 * belong to the grid position. cellBlockScrollTarget relies on the visible counts, so they must be
 * set before it is called, and the caller stores the position it returns.
 */
#include "library/toolkit/tablelayout.h"

#include <algorithm>

// The null for an index past the end is also what stops the counting loops below. With 5 columns,
// row 2 and column 3 give index 13.
TableCell* cellBlockCell(CellBlock* block, int row, int column)
{
    if (!block || row < 0 || column < 0 || row >= block->rows || column >= block->columns)
        return nullptr;
    return cellBlockCells(block) + static_cast<long>(row) * block->columns + column;
}

int tableHasHBar(const TableCtl* table)
{
    return table->headerRow && (table->flags & kTableHScroll) ? 1 : 0;
}

int tableHasVBar(const TableCtl* table)
{
    return table->headerColumn && (table->flags & kTableVScroll) ? 1 : 0;
}

namespace
{

// Columns of `row` that fit left of `limit`, counted from the first.
int fitColumns(CellBlock* block, int row, int limit)
{
    int n = 0;
    // A cell that ends exactly on the limit still fits. With originX 10, cells 45 wide, gaps of 5
    // and slots at 0, 50 and 100, the ends are 60, 110 and 160, so a limit of 120 gives 2.
    for (TableCell* cell; (cell = cellBlockCell(block, row, n)) != nullptr; ++n)
        if (block->originX + cell->slotX + cell->width + cell->gapX > limit)
            break;
    return n;
}

// Rows of `column` that fit above `limit`, counted from the first.
int fitRows(CellBlock* block, int column, int limit)
{
    int n = 0;
    for (TableCell* cell; (cell = cellBlockCell(block, n, column)) != nullptr; ++n)
        if (block->originY + cell->slotY + cell->height + cell->gapY > limit)
            break;
    return n;
}

// Needs an up-to-date visibleRows. With 20 rows, 6 visible and firstRow 17, the view would end at
// 23, so firstRow becomes 14.
void clampFirstRow(CellBlock* block)
{
    if (block->firstRow + block->visibleRows > block->rows)
        block->firstRow = std::max(0, block->rows - block->visibleRows);
}

void clampFirstColumn(CellBlock* block)
{
    if (block->firstColumn + block->visibleColumns > block->columns)
        block->firstColumn = std::max(0, block->columns - block->visibleColumns);
}

struct Fit {
    int rightLimit, bottomLimit; // of the body (and the header blocks)
    TableRect hBar, vBar;
    int columns, rows; // of the body
};

// Counts what fits a window of width x height; changes nothing.
Fit fitTable(TableCtl* table, int width, int height, const TableMetrics& m)
{
    // The body must exist; both callers return early without one.
    CellBlock* body = table->body;
    int w = width - body->originX, h = height - body->originY;
    if (tableHasVBar(table))
        w -= m.cxVScroll + 2 * m.cxBorder;
    if (tableHasHBar(table))
        h -= m.cyHScroll + 2 * m.cyBorder;
    int bx = body->originX, by = body->originY;
    Fit fit{};
    fit.rightLimit = bx + w - table->rightReserve;
    fit.bottomLimit = by + h - table->bottomReserve;
    // The bar starts two borders inside the space left over. For width 400, originX 20, a 16 wide
    // bar and borders of 1, w is 380 - 18 = 362 and the bar runs from 380 to 399. Both rectangles
    // are filled in even when the table has no such bar.
    fit.vBar = {bx + w - 2 * m.cxBorder, by, width - 1, by + h};
    fit.hBar = {bx, by + h - 2 * m.cyBorder, bx + w, height - 1};
    // The header blocks decide first, since they scroll together with the body. A count of 0, from
    // a missing header or one where nothing fits, falls back to measuring the body.
    int rows = table->headerColumn ? fitRows(table->headerColumn, 0, fit.bottomLimit) : 0;
    int columns = table->headerRow ? fitColumns(table->headerRow, 0, fit.rightLimit) : 0;
    if (columns == 0)
        columns = fitColumns(body, 0, fit.rightLimit);
    if (rows == 0)
        rows = fitRows(body, 0, fit.bottomLimit);
    // A header may have more cells than the body, so the counts are cut to the body's own size.
    fit.columns = std::min(columns, body->columns);
    fit.rows = std::min(rows, body->rows);
    return fit;
}

} // namespace

// The outer right and bottom are stored even for a table without a body; the rest is then left
// alone.
void tableLayout(TableCtl* table, int width, int height, const TableMetrics& m)
{
    table->right = table->left + width;
    table->bottom = table->top + height;
    CellBlock* body = table->body;
    if (!body)
        return;
    Fit fit = fitTable(table, width, height, m);
    body->rightLimit = fit.rightLimit;
    body->bottomLimit = fit.bottomLimit;
    if (CellBlock* column = table->headerColumn) {
        column->bottomLimit = fit.bottomLimit;
        table->vBarRect = fit.vBar;
        column->visibleRows = fitRows(column, 0, fit.bottomLimit);
        column->visibleColumns = 1;
        clampFirstRow(column);
    }
    if (CellBlock* row = table->headerRow) {
        row->rightLimit = fit.rightLimit;
        table->hBarRect = fit.hBar;
        row->visibleColumns = fitColumns(row, 0, fit.rightLimit);
        row->visibleRows = 1;
        clampFirstColumn(row);
    }
    // The counts go in before the clamps that read them. If a taller window raises the visible
    // rows from 5 to 8 of 20 while firstRow is 15, it moves back to 12 and no empty space shows.
    body->visibleRows = fit.rows;
    body->visibleColumns = fit.columns;
    clampFirstRow(body);
    clampFirstColumn(body);
}

void tableSnapSize(TableCtl* table, int width, int height, const TableMetrics& m, int* outWidth,
                   int* outHeight)
{
    *outWidth = width;
    *outHeight = height;
    CellBlock* body = table->body;
    if (!body)
        return;
    Fit fit = fitTable(table, width, height, m);
    // When not even one column fits, the proposed width stands; the height is decided separately
    // in the same way.
    if (fit.columns > 0) {
        TableCell* last = cellBlockCell(body, 0, fit.columns - 1);
        // Adds back what fitTable took off. A last column ending at 320 with no reserve and
        // borders of 1 gives 322, and a 16 wide bar makes it 340.
        int w = body->originX + last->slotX + last->width + last->gapX + table->rightReserve + 2 * m.cxBorder;
        if (tableHasVBar(table))
            w += m.cxVScroll + 2 * m.cxBorder;
        *outWidth = w;
    }
    if (fit.rows > 0) {
        TableCell* last = cellBlockCell(body, fit.rows - 1, 0);
        int h =
            body->originY + last->slotY + last->height + last->gapY + table->bottomReserve + 2 * m.cyBorder;
        if (tableHasHBar(table))
            h += m.cyHScroll + 2 * m.cyBorder;
        *outHeight = h;
    }
}

// The edge opposite the dragged one stays put: for edge 4 with right at 500 and width 340, left
// becomes 160. Edges 1 and 2 leave the height alone, 3 and 6 the width, and a value outside 1 to 8
// changes nothing.
void tableSizingRect(TableRect* rect, int edge, int width, int height)
{
    bool left = edge == 1 || edge == 4 || edge == 7;
    bool right = edge == 2 || edge == 5 || edge == 8;
    bool top = edge == 3 || edge == 4 || edge == 5;
    bool bottom = edge == 6 || edge == 7 || edge == 8;
    if (left)
        rect->left = rect->right - width;
    if (right)
        rect->right = rect->left + width;
    if (top)
        rect->top = rect->bottom - height;
    if (bottom)
        rect->bottom = rect->top + height;
}

// Visible counts are corrected first because the bounds of the first row and column depend on
// them: 10 rows with 12 visible and firstRow 3 become 10 visible and firstRow 0. Unlike the
// layout's clamps, this also lifts negative values to 0.
void cellBlockClamp(CellBlock* block)
{
    block->visibleRows = std::max(0, std::min(block->visibleRows, block->rows));
    block->visibleColumns = std::max(0, std::min(block->visibleColumns, block->columns));
    block->firstRow = std::max(0, std::min(block->firstRow, block->rows - block->visibleRows));
    block->firstColumn = std::max(0, std::min(block->firstColumn, block->columns - block->visibleColumns));
}

int cellBlockScrollTarget(const CellBlock* block, int direction, int amount, int* firstRow, int* firstColumn)
{
    int row = block->firstRow, column = block->firstColumn;
    // The furthest first row that still fills the view: 14 for 20 rows with 6 visible.
    int lastRow = std::max(0, block->rows - block->visibleRows);
    int lastColumn = std::max(0, block->columns - block->visibleColumns);
    bool columns = direction == kScrollColumnsForward || direction == kScrollColumnsBack;
    bool rows = direction == kScrollRowsForward || direction == kScrollRowsBack;
    if ((columns && lastColumn == 0) || (rows && lastRow == 0))
        return 1;
    switch (direction) {
    case kScrollColumnsForward:
        column = amount == 0 ? lastColumn : column + amount;
        break;
    case kScrollColumnsBack:
        column = amount == 0 ? 0 : column - amount;
        break;
    case kScrollRowsForward:
        row = amount == 0 ? lastRow : row + amount;
        break;
    case kScrollRowsBack:
        row = amount == 0 ? 0 : row - amount;
        break;
    default:
        return 2;
    }
    // An amount that overshoots stops at the end: row 12 plus 5 becomes 14 when lastRow is 14.
    // Asking again from there changes nothing and returns 2 with the outputs untouched.
    row = std::max(0, std::min(row, lastRow));
    column = std::max(0, std::min(column, lastColumn));
    if (row == block->firstRow && column == block->firstColumn)
        return 2;
    *firstRow = row;
    *firstColumn = column;
    return 0;
}
