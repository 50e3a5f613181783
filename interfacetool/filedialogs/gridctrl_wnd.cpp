// The grid control's window: geometry and scroll bars that always show whole rows and columns,
// double-buffered painting, keyboard navigation, mouse selection with drag scrolling, resizing by
// header borders, and the in-place edit box with its keyboard hook.
#include "interfacetool/filedialogs/gridctrl.h"

#include <cstring>

namespace
{
// Accepts a null grid and a grid without cells, so callers can pass on what they were given. A
// current cell of -1, -1 fails here too, which is how onKeyDown notices that there is none.
bool validCell(const GridCtrl* grid, int row, int column)
{
    return grid != nullptr && grid->cells != nullptr && row >= 0 && row < grid->rows && column >= 0 &&
           column < grid->columns;
}

// GetKeyState returns a short whose top bit means pressed, so a held key reads as negative. The
// state belongs to the input message being handled, not to the hardware at this instant.
bool keyDown(int key)
{
    return GetKeyState(key) < 0;
}

// Left and top are 0, so right and bottom are the width and height and lie one pixel past the last
// visible one. The zeroed start gives an empty rectangle when the call fails.
RECT clientRect(const GridCtrl* grid)
{
    RECT client = {};
    GetClientRect(grid->window, &client);
    return client;
}

// Geometry: the view starts at a whole non-fixed row and column, found from the scroll position.

int firstVisible(const int* sizes, int fixed, int count, int position)
{
    // Adds up sizes after the fixed ones until they reach the position, so a position inside a row
    // rounds up to the next one. With non-fixed sizes of 20 and position 30 the sums run 0, 20, 40
    // and the result is fixed + 2. It stops at count - 1, but returns count itself when everything
    // is fixed, so callers must not index with it unchecked.
    int index = fixed, sum = 0;
    while (index < count - 1 && sum < position)
        sum += sizes[index++];
    return index;
}

int firstVisibleRow(const GridCtrl* grid)
{
    // A range of 0 means no scrolling, so whatever position the bar still holds is ignored and the
    // view starts at the first non-fixed row.
    int position = grid->verticalRange > 0 ? GetScrollPos(grid->window, SB_VERT) : 0;
    return firstVisible(grid->rowHeights, grid->fixedRows, grid->rows, position);
}

int firstVisibleColumn(const GridCtrl* grid)
{
    int position = grid->horizontalRange > 0 ? GetScrollPos(grid->window, SB_HORZ) : 0;
    return firstVisible(grid->columnWidths, grid->fixedColumns, grid->columns, position);
}

int lastVisible(const int* sizes, int count, int first, int start, int end)
{
    // The last visible entry is the first whose end reaches the client edge, so one that is partly
    // cut off counts as visible. With the start at 20, sizes of 30 and the edge at 100 the ends
    // are 50, 80, 110 and the third entry is returned. When they all fit, the last entry is the
    // answer, -1 for a count of 0.
    for (int index = first; index < count; ++index) {
        start += sizes[index];
        if (start >= end)
            return index;
    }
    return count - 1;
}

int lastVisibleRow(const GridCtrl* grid)
{
    return lastVisible(grid->rowHeights, grid->rows, firstVisibleRow(grid), gridGetFixedHeight(grid),
                       clientRect(grid).bottom);
}

int lastVisibleColumn(const GridCtrl* grid)
{
    return lastVisible(grid->columnWidths, grid->columns, firstVisibleColumn(grid), gridGetFixedWidth(grid),
                       clientRect(grid).right);
}

// The start of a row or column in client pixels, -1 when it is scrolled out.
int spanStart(const int* sizes, int fixed, int first, int index)
{
    int start = 0;
    if (index < fixed) {
        for (int i = 0; i < index; ++i)
            start += sizes[i];
        return start;
    }
    // Non-fixed entries before the first visible one have no place on screen. Those beyond the far
    // edge still get a coordinate, so -1 means scrolled out to the left or above and nothing else.
    if (index < first)
        return -1;
    for (int i = 0; i < fixed; ++i)
        start += sizes[i];
    for (int i = first; i < index; ++i)
        start += sizes[i];
    return start;
}

int rowTop(const GridCtrl* grid, int row)
{
    return spanStart(grid->rowHeights, grid->fixedRows, firstVisibleRow(grid), row);
}

int columnLeft(const GridCtrl* grid, int column)
{
    return spanStart(grid->columnWidths, grid->fixedColumns, firstVisibleColumn(grid), column);
}

int hitSpan(const int* sizes, int fixed, int count, int first, int at)
{
    // Walks the same layout as spanStart: the fixed entries, then directly the first visible one.
    // An entry owns its start but not its end, so with sizes of 20 the coordinate 19 hits entry 0
    // and 20 hits entry 1. Beyond the last entry the result is -1.
    int start = 0;
    for (int i = 0; i < fixed; ++i) {
        if (at < start + sizes[i])
            return i;
        start += sizes[i];
    }
    for (int i = first; i < count; ++i) {
        if (at < start + sizes[i])
            return i;
        start += sizes[i];
    }
    return -1;
}

// The font selected before is not handed back, so a caller that must restore the device context
// has to save it first, as gridPaint does.
void selectFont(HDC dc, const GridCtrl* grid)
{
    SelectObject(dc, grid->font != nullptr ? (HGDIOBJ)grid->font : GetStockObject(SYSTEM_FONT));
}
} // namespace

// View.

int gridGetCellRect(const GridCtrl* grid, int row, int column, RECT* rect)
{
    *rect = RECT{-1, -1, -1, -1};
    if (!validCell(grid, row, column) || grid->window == nullptr)
        return -1;
    // Either start being -1 means the cell is scrolled out. A cell beyond the right or bottom edge
    // still gets a rectangle, which gridEnsureVisible compares with the client area.
    int top = rowTop(grid, row), left = columnLeft(grid, column);
    if (top < 0 || left < 0)
        return -1;
    *rect = RECT{left, top, left + grid->columnWidths[column] - 1, top + grid->rowHeights[row] - 1};
    return 0;
}

void gridHitTest(const GridCtrl* grid, POINT point, int* row, int* column)
{
    *row = *column = -1;
    if (grid == nullptr || grid->window == nullptr)
        return;
    // Points outside the client area hit nothing, even while the mouse is captured; onTimer
    // therefore pulls the pointer back inside before it asks. Row and column are found separately,
    // so below the last row the column can be valid while the row is -1.
    RECT client = clientRect(grid);
    if (!PtInRect(&client, point))
        return;
    *column =
        hitSpan(grid->columnWidths, grid->fixedColumns, grid->columns, firstVisibleColumn(grid), point.x);
    *row = hitSpan(grid->rowHeights, grid->fixedRows, grid->rows, firstVisibleRow(grid), point.y);
}

int gridRedraw(GridCtrl* grid)
{
    if (grid == nullptr || grid->window == nullptr)
        return -1;
    // No erase is asked for, because onPaint copies a finished picture over the invalid area.
    InvalidateRect(grid->window, nullptr, FALSE);
    return 0;
}

void gridRedrawCell(const GridCtrl* grid, int row, int column)
{
    RECT rect;
    if (gridGetCellRect(grid, row, column, &rect) < 0)
        return;
    // The cell's right and bottom are inclusive while InvalidateRect excludes its edges: one pixel
    // makes up for that, the other takes in the neighbour's first pixel. A cell over pixels 0 to
    // 59 invalidates 0 to 60.
    rect.right += 2;
    rect.bottom += 2;
    InvalidateRect(grid->window, &rect, FALSE);
}

// Derives the two scroll ranges from the sizes and the client area and stores them in the record,
// where firstVisibleRow, firstVisibleColumn and onScroll read them. It has to run after a change
// of row or column sizes, since the setters leave the bars alone.
int gridUpdateScrollBars(GridCtrl* grid)
{
    if (grid == nullptr || grid->window == nullptr || !IsWindow(grid->window))
        return -1;
    RECT client = clientRect(grid);
    const int fixedHeight = gridGetFixedHeight(grid), fixedWidth = gridGetFixedWidth(grid);
    // Only the part beyond the headers scrolls, so view and content are both measured without the
    // fixed rows and columns.
    const int viewHeight = client.bottom - fixedHeight, viewWidth = client.right - fixedWidth;
    const int contentHeight = gridGetTotalHeight(grid) - fixedHeight;
    const int contentWidth = gridGetTotalWidth(grid) - fixedWidth;
    SCROLLINFO page = {};
    page.cbSize = sizeof(SCROLLINFO);
    page.fMask = SIF_PAGE;
    // The page is the view size, kept from going negative when the headers are larger than the
    // client area. These two calls do not redraw the bars; the range calls at the end do.
    page.nPage = viewWidth > 0 ? viewWidth : 0;
    SetScrollInfo(grid->window, SB_HORZ, &page, FALSE);
    page.nPage = viewHeight > 0 ? viewHeight : 0;
    SetScrollInfo(grid->window, SB_VERT, &page, FALSE);
    const bool vertical = contentHeight >= viewHeight, horizontal = contentWidth >= viewWidth;
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL), barWidth = GetSystemMetrics(SM_CXVSCROLL);
    int verticalMax = 0, horizontalMax = 0;
    // When one direction alone seems to overflow, the other bar may be what takes up the space.
    // The content is therefore compared again with that bar's thickness given back: a view of 100,
    // content of 110 and a bar of 17 need no bars, since 110 < 117.
    bool none = (!vertical && !horizontal) ||
                (vertical && !horizontal && contentHeight < viewHeight + barHeight) ||
                (horizontal && !vertical && contentWidth < viewWidth + barWidth);
    if (!none) {
        if (vertical) {
            int view = horizontal ? viewHeight : viewHeight + barHeight;
            // The maximum is the last content pixel, because Windows limits the position to
            // maximum - page + 1. Content of 300 in a view of 100 gives 299 and a furthest
            // position of 200, which puts the content's end at the edge of the view.
            verticalMax = contentHeight > view ? contentHeight - 1 : 1;
        }
        if (horizontal) {
            int view = vertical ? viewWidth : viewWidth + barWidth;
            horizontalMax = contentWidth > view ? contentWidth - 1 : 1;
        }
    }
    // Stored before SetScrollRange, which can show or hide a bar and so send messages to this
    // window while it runs.
    grid->verticalRange = verticalMax;
    grid->horizontalRange = horizontalMax;
    SetScrollRange(grid->window, SB_VERT, 0, verticalMax, TRUE);
    SetScrollRange(grid->window, SB_HORZ, 0, horizontalMax, TRUE);
    return 0;
}

int gridEnsureVisible(GridCtrl* grid, int row, int column)
{
    if (!validCell(grid, row, column) || grid->window == nullptr)
        return -1;
    // Scrolls by sending the window its own scroll messages, so that the bars, the shifting of
    // pixels and the repainting stay in onScroll. A count of 0 or less sends nothing, which lets
    // the calls below pass plain differences. Note that onScroll also moves the focus to the grid.
    auto send = [grid](UINT message, WPARAM request, int count) {
        for (int i = 0; i < count; ++i)
            SendMessageA(grid->window, message, request, 0);
    };
    // With the first visible column 5 and column 3 wanted, two steps left are sent and the next
    // call gets a negative count. Each difference is computed when its call is reached, so it
    // takes the earlier scrolling into account.
    send(WM_HSCROLL, SB_LINELEFT, firstVisibleColumn(grid) - column);
    send(WM_HSCROLL, SB_LINERIGHT, column - lastVisibleColumn(grid));
    send(WM_VSCROLL, SB_LINEDOWN, row - lastVisibleRow(grid));
    send(WM_VSCROLL, SB_LINEUP, firstVisibleRow(grid) - row);
    RECT rect, client = clientRect(grid);
    // The last visible row or column may be cut off by the edge and still count as visible, so one
    // more step is made when the cell's far side lies outside the client area.
    if (gridGetCellRect(grid, row, column, &rect) == 0) {
        if (rect.right >= client.right)
            send(WM_HSCROLL, SB_LINERIGHT, 1);
        if (rect.bottom >= client.bottom)
            send(WM_VSCROLL, SB_LINEDOWN, 1);
    }
    return 0;
}

namespace
{
// Scrolling, one direction: vertical moves rows, horizontal columns.
LRESULT onScroll(GridCtrl* grid, bool vertical, WPARAM wParam)
{
    // Taking the focus ends an open in-place edit before the cells move, so the edit box cannot
    // stay behind over a different cell.
    SetFocus(grid->window);
    const int bar = vertical ? SB_VERT : SB_HORZ;
    const int range = vertical ? grid->verticalRange : grid->horizontalRange;
    const int* sizes = vertical ? grid->rowHeights : grid->columnWidths;
    const int fixed = vertical ? grid->fixedRows : grid->fixedColumns;
    const int first = vertical ? firstVisibleRow(grid) : firstVisibleColumn(grid);
    // The view is the client area without the headers of the scrolled direction. ScrollWindow gets
    // it both as the area to move and as the clip, so those headers stay in place.
    RECT client = clientRect(grid), view = client;
    const int fixedSize = vertical ? gridGetFixedHeight(grid) : gridGetFixedWidth(grid);
    (vertical ? view.top : view.left) = fixedSize;
    const int viewSize = vertical ? view.bottom - view.top : view.right - view.left;
    const int position = GetScrollPos(grid->window, bar);
    auto moveBy = [&](int delta) {
        if (vertical)
            ScrollWindow(grid->window, 0, delta, &view, &view);
        else
            ScrollWindow(grid->window, delta, 0, &view, &view);
    };
    int next = position;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        // Goes back by the size of the entry before the first visible one, which keeps the view on
        // a whole row or column. The test on first also keeps the index from running into the
        // fixed entries.
        if (position > 0 && first > fixed) {
            const int step = sizes[first - 1];
            next = position - step < 0 ? 0 : position - step;
            SetScrollPos(grid->window, bar, next, TRUE);
            moveBy(step);
            // The strip uncovered by the move holds no valid picture and has to be painted again.
            RECT strip = view;
            (vertical ? strip.bottom : strip.right) = fixedSize + step;
            InvalidateRect(grid->window, &strip, FALSE);
        }
        break;
    case SB_LINEDOWN:
        // The second test guards sizes[first]: first equals the count when there are no non-fixed
        // entries.
        if (position < range && first < (vertical ? grid->rows : grid->columns)) {
            SetScrollPos(grid->window, bar, position + sizes[first], TRUE);
            // Windows may cut the position back at the end of the range, so it is read again and
            // the pixels move by the real difference. With maximum 299 and page 100, a step of 20
            // from 190 ends at 200 and moves by 10.
            next = GetScrollPos(grid->window, bar);
            if (next != position) {
                moveBy(-(next - position));
                InvalidateRect(grid->window, nullptr, FALSE);
            }
        }
        break;
    case SB_PAGEUP:
        next = position - viewSize < 0 ? 0 : position - viewSize;
        break;
    case SB_PAGEDOWN:
        next = position + viewSize > range ? range : position + viewSize;
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = range;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = HIWORD(wParam);
        break;
    // Other requests, such as the end of a scroll, change nothing but count as handled.
    default:
        return 1;
    }
    const int request = LOWORD(wParam);
    // The line requests have already set their position; for the others it is set here and read
    // back, since Windows may have limited it.
    if (request != SB_LINEUP && request != SB_LINEDOWN) {
        SetScrollPos(grid->window, bar, next, TRUE);
        next = GetScrollPos(grid->window, bar);
    }
    // A jump to either end repaints the headers along with the cells; the other requests
    // invalidate just the view.
    if (next != position)
        InvalidateRect(grid->window, request == SB_TOP || request == SB_BOTTOM ? nullptr : &view, TRUE);
    return 1;
}

// Painting.

void fill(HDC dc, const RECT& rect, COLORREF color)
{
    // The brush lives for this one call; without the delete each painted cell would use up a GDI
    // handle.
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A line is a filled rectangle whose right and bottom are excluded, so the thickness comes from
// the coordinates: x to x + 1 is one pixel wide.
void line(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    RECT rect = {left, top, right, bottom};
    fill(dc, rect, color);
}

void drawCellText(const GridCtrl* grid, HDC dc, const GridCell& cell, int row, int column, RECT rect,
                  COLORREF color)
{
    char text[GRID_TEXT_MAX + 1];
    gridGetCellText(grid, row, column, text);
    if (text[0] == '\0')
        return;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // Half of the spare height goes above and half below the text, because DT_VCENTER works on
    // single-line text only. A height of 20 with a font of 16 moves both edges in by 2. The
    // rectangle is a copy, so the caller's stays as it was.
    const int spare = (rect.bottom - rect.top) - metrics.tmHeight;
    rect.top += spare / 2;
    rect.bottom -= spare / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    // The numeric bit belongs to the grid and must be removed, or DrawText would take it for one
    // of its own flags.
    DrawTextA(dc, text, -1, &rect, (UINT)((cell.format & ~GCF_NUMBER) | DT_VCENTER));
}

void paintHeaderCell(const GridCtrl* grid, HDC dc, int row, int column, const RECT& rect)
{
    const GridCell& cell = grid->cells[row * grid->columns + column];
    RECT filled = {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    fill(dc, filled, cell.backColor != GRID_NO_COLOR ? cell.backColor : grid->fixedBackColor);
    // The header of the current row and that of the current column get a raised edge. Both
    // therefore need repainting when the current cell moves.
    const bool raised = (row == grid->currentRow && column < grid->fixedColumns) ||
                        (column == grid->currentColumn && row < grid->fixedRows);
    if (raised) {
        DrawEdge(dc, &filled, EDGE_RAISED, BF_RECT);
    } else {
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
        line(dc, rect.left, rect.top, rect.right + 1, rect.top + 1, light);
        line(dc, rect.left, rect.top, rect.left + 1, rect.bottom + 1, light);
        line(dc, rect.right, rect.top, rect.right + 1, rect.bottom + 1, dark);
        line(dc, rect.left, rect.bottom, rect.right + 1, rect.bottom + 1, dark);
    }
    RECT text = {rect.left + grid->margin + 1, rect.top + 1, rect.right - grid->margin - 1, rect.bottom - 1};
    drawCellText(grid, dc, cell, row, column, text,
                 cell.textColor != GRID_NO_COLOR ? cell.textColor : grid->fixedTextColor);
}

void paintCell(const GridCtrl* grid, HDC dc, int row, int column, const RECT& rect)
{
    const GridCell& cell = grid->cells[row * grid->columns + column];
    const COLORREF back = cell.backColor != GRID_NO_COLOR ? cell.backColor : grid->backColor;
    COLORREF color = cell.textColor != GRID_NO_COLOR ? cell.textColor : grid->textColor;
    RECT filled = {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    RECT text = {rect.left + grid->margin, rect.top, rect.right - grid->margin, rect.bottom};
    // The current cell is tested first, so it keeps its own colours and a black frame even when it
    // is also selected.
    if (cell.state & GCS_CURRENT) {
        fill(dc, filled, back);
        HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
        FrameRect(dc, &filled, black);
        // Keeps the text off the one-pixel frame.
        InflateRect(&text, -1, -1);
    } else if (cell.state & GCS_SELECTED) {
        fill(dc, filled, GetSysColor(COLOR_HIGHLIGHT));
        // The highlight colour replaces the cell's own text colour, which might be unreadable on
        // the selection background.
        color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        fill(dc, filled, back);
    }
    drawCellText(grid, dc, cell, row, column, text, color);
}

// Calls paint for every cell of rows [firstRow, rowEnd) and columns [firstColumn, columnEnd) inside the
// clip box, the rows starting at top and the columns at left.
template <typename Paint>
void paintBlock(const GridCtrl* grid, const RECT& clip, int firstRow, int rowEnd, int top, int firstColumn,
                int columnEnd, int left, Paint paint)
{
    for (int row = firstRow, y = top; row < rowEnd; y += grid->rowHeights[row++]) {
        // Positions only grow, so once one lies past the clip box the later rows, or columns
        // below, cannot touch it either.
        if (y > clip.bottom)
            break;
        for (int column = firstColumn, x = left; column < columnEnd; x += grid->columnWidths[column++]) {
            if (x > clip.right)
                break;
            RECT rect = {x, y, x + grid->columnWidths[column] - 1, y + grid->rowHeights[row] - 1};
            RECT inside, filled = {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
            // IntersectRect excludes right and bottom, hence the widened copy; paint itself
            // receives the inclusive rectangle.
            if (IntersectRect(&inside, &filled, &clip))
                paint(row, column, rect);
        }
    }
}
} // namespace

void gridPaint(const GridCtrl* grid, HDC dc, const RECT* clip)
{
    const RECT client = clientRect(grid);
    // The grey stays visible wherever the cells do not reach.
    FillRect(dc, &client, (HBRUSH)GetStockObject(GRAY_BRUSH));
    const int fixedHeight = gridGetFixedHeight(grid), fixedWidth = gridGetFixedWidth(grid);
    const int firstRow = firstVisibleRow(grid), firstColumn = firstVisibleColumn(grid);
    const int lastRow = lastVisibleRow(grid), lastColumn = lastVisibleColumn(grid);
    // Row and column ends are exclusive and limited to the counts. Without rows the last visible
    // row is -1 and the end 0, so none of the loops below runs.
    const int rowEnd = lastRow + 1 < grid->rows ? lastRow + 1 : grid->rows;
    const int columnEnd = lastColumn + 1 < grid->columns ? lastColumn + 1 : grid->columns;
    // Selecting a stock font is the way to learn which font the device context had, since
    // selectFont does not return it.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    selectFont(dc, grid);
    // With painting disabled the background, the grid lines and the frame are still drawn, but no
    // cells.
    if (grid->paintingEnabled && grid->cells != nullptr) {
        auto header = [&](int row, int column, const RECT& rect) {
            paintHeaderCell(grid, dc, row, column, rect);
        };
        auto normal = [&](int row, int column, const RECT& rect) { paintCell(grid, dc, row, column, rect); };
        // Four blocks: the corner stays put, the row headers follow the vertical position, the
        // column headers the horizontal one and the normal cells both. A header block and the
        // cells beside it share the same start and end, which keeps them aligned.
        paintBlock(grid, *clip, 0, grid->fixedRows, 0, 0, grid->fixedColumns, 0, header);
        paintBlock(grid, *clip, firstRow, rowEnd, fixedHeight, 0, grid->fixedColumns, 0, header);
        paintBlock(grid, *clip, 0, grid->fixedRows, 0, firstColumn, columnEnd, fixedWidth, header);
        paintBlock(grid, *clip, firstRow, rowEnd, fixedHeight, firstColumn, columnEnd, fixedWidth, normal);
    }
    // Grid lines between the visible non-fixed cells.
    int bottom = fixedHeight, right = fixedWidth;
    for (int row = firstRow; row < rowEnd; ++row)
        bottom += grid->rowHeights[row];
    for (int column = firstColumn; column < columnEnd; ++column)
        right += grid->columnWidths[column];
    // Each line takes the last pixel column of its cells, not a gap between them, so it must be
    // drawn after the cells or their background would cover it.
    for (int column = firstColumn, x = fixedWidth; column < columnEnd; ++column) {
        x += grid->columnWidths[column];
        line(dc, x - 1, fixedHeight, x, bottom, grid->lineColor);
    }
    for (int row = firstRow, y = fixedHeight; row < rowEnd; ++row) {
        y += grid->rowHeights[row];
        line(dc, fixedWidth, y - 1, right, y, grid->lineColor);
    }
    // The frame; dark on all four sides when nothing scrolls.
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    line(dc, 0, 0, client.right, 1, dark);
    line(dc, 0, 0, 1, client.bottom, dark);
    line(dc, 1, 1, client.right - 1, 2, light);
    line(dc, 1, 1, 2, client.bottom - 1, light);
    if (grid->verticalRange <= 0 && grid->horizontalRange <= 0) {
        line(dc, client.right - 1, 0, client.right, client.bottom, dark);
        line(dc, 0, client.bottom - 1, client.right, client.bottom, dark);
    }
    SelectObject(dc, oldFont);
}

namespace
{
LRESULT onPaint(GridCtrl* grid, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(grid->window, &ps);
    // Drawing goes to a bitmap of the client's size, and the invalid part is then copied in one
    // step, so half-drawn cells do not show. The bitmap has client coordinates, so source and
    // target positions are the same.
    RECT client = clientRect(grid);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right + 1, client.bottom + 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    gridPaint(grid, memory, &ps.rcPaint);
    RECT copy;
    if (IntersectRect(&copy, &ps.rcPaint, &client))
        BitBlt(dc, copy.left, copy.top, copy.right - copy.left, copy.bottom - copy.top, memory, copy.left,
               copy.top, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(grid->window, &ps);
    return 1;
}

LRESULT onSetFont(GridCtrl* grid, WPARAM wParam, LPARAM)
{
    // The grid makes its own copy from the font's description, so the handle passed in stays with
    // its owner and the copy can be deleted freely. A null handle means the system font. If the
    // font cannot be described, the old one stays in use.
    HFONT given = wParam != 0 ? (HFONT)wParam : (HFONT)GetStockObject(SYSTEM_FONT);
    LOGFONTA description;
    if (GetObjectA(given, sizeof(description), &description) != sizeof(description))
        return 1;
    grid->logFont = description;
    if (grid->font != nullptr)
        DeleteObject(grid->font);
    grid->font = CreateFontIndirectA(&grid->logFont);
    HDC dc = GetDC(grid->window);
    HGDIOBJ old = SelectObject(dc, grid->font);
    SIZE blank;
    // The width of a blank is the unit for the spacing around the text, in painting and in
    // measuring.
    if (GetTextExtentPoint32A(dc, " ", 1, &blank))
        grid->margin = blank.cx;
    TEXTMETRICA metrics;
    if (GetTextMetricsA(dc, &metrics)) {
        // With a font height of 16, no external leading, a margin of 4 and an average character of
        // 7, the default row height is 24 and the default column width 2 * (4 + 42) = 92. Rows and
        // columns that already exist are not resized here.
        grid->defaultRowHeight = metrics.tmHeight + metrics.tmExternalLeading + 2 * grid->margin;
        grid->defaultColumnWidth = 2 * (grid->margin + 6 * metrics.tmAveCharWidth);
    }
    SelectObject(dc, old);
    ReleaseDC(grid->window, dc);
    return 1;
}

// Keyboard.

void scrollTo(GridCtrl* grid, UINT message, WPARAM request)
{
    // SendMessage returns after onScroll has finished, so callers can read the new view at once;
    // the page keys in onKeyDown depend on that.
    SendMessageA(grid->window, message, request, 0);
}

// Sets the current cell after a move, makes it visible and scrolls to the ends it reached.
void moveTo(GridCtrl* grid, int row, int column)
{
    int oldRow, oldColumn;
    gridSetCurrentCell(grid, row, column, &oldRow, &oldColumn);
    gridEnsureVisible(grid, row, column);
    // With a single non-fixed row or column both ends apply and the last request wins: rows finish
    // at the bottom, columns at the left.
    if (row <= grid->fixedRows)
        scrollTo(grid, WM_VSCROLL, SB_TOP);
    if (row == grid->rows - 1)
        scrollTo(grid, WM_VSCROLL, SB_BOTTOM);
    if (column == grid->columns - 1)
        scrollTo(grid, WM_HSCROLL, SB_BOTTOM);
    if (column <= grid->fixedColumns)
        scrollTo(grid, WM_HSCROLL, SB_TOP);
}

// Handles the Ctrl jumps and returns false for other keys and for a jump that leads nowhere.
// onKeyDown then goes on with the plain meaning of the key, so Ctrl+Tab still moves by one cell,
// and Ctrl+Left in the first column finds nothing to do.
bool ctrlMove(GridCtrl* grid, WPARAM key)
{
    const int lastRow = grid->rows - 1, lastColumn = grid->columns - 1;
    int row = grid->currentRow, column = grid->currentColumn;
    switch (key) {
    case VK_END:
        row = lastRow, column = lastColumn;
        break;
    case VK_HOME:
        row = grid->fixedRows, column = grid->fixedColumns;
        break;
    case VK_LEFT:
        column = grid->fixedColumns;
        break;
    case VK_UP:
        row = grid->fixedRows;
        break;
    case VK_RIGHT:
        column = lastColumn;
        break;
    case VK_DOWN:
        row = lastRow;
        break;
    default:
        return false;
    }
    if (row == grid->currentRow && column == grid->currentColumn)
        return false;
    // Scrolls only in the direction that changed, so Ctrl+Left does not disturb the visible rows.
    if (row != grid->currentRow)
        scrollTo(grid, WM_VSCROLL, row == lastRow ? SB_BOTTOM : SB_TOP);
    if (column != grid->currentColumn)
        scrollTo(grid, WM_HSCROLL, column == lastColumn ? SB_BOTTOM : SB_TOP);
    int oldRow, oldColumn;
    gridSetCurrentCell(grid, row, column, &oldRow, &oldColumn);
    gridSelectCell(grid, row, column);
    return true;
}

// Dispatches the character a key types as GM_TYPECHAR; true when it typed one.
bool typeKey(GridCtrl* grid, WPARAM key, LPARAM lParam)
{
    // The handler has only the message parameters, so the key message is rebuilt for
    // TranslateMessage, which posts a character message if the key has one. Arrows, Home, End and
    // the page keys post none, and the function then returns false.
    MSG message = {};
    message.hwnd = grid->window;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = lParam;
    TranslateMessage(&message);
    MSG typed;
    // The character is looked at but left in the queue. It goes to GM_TYPECHAR by SendMessage, so
    // an edit it starts is open when this returns.
    if (PeekMessageA(&typed, grid->window, WM_CHAR, WM_CHAR, PM_NOREMOVE)) {
        SendMessageA(grid->window, GM_TYPECHAR, typed.wParam, typed.lParam);
        return true;
    }
    // Dead keys and Alt combinations are taken out of the queue and dispatched as usual; they
    // count as typed, so the key is not also used for navigation.
    if (PeekMessageA(&typed, grid->window, WM_DEADCHAR, WM_DEADCHAR, PM_REMOVE) ||
        PeekMessageA(&typed, grid->window, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
        DispatchMessageA(&typed);
        return true;
    }
    return false;
}

LRESULT onKeyDown(GridCtrl* grid, WPARAM key, LPARAM lParam)
{
    // Without a current cell there is nothing to move from, and the key goes to the default
    // handling.
    if (!validCell(grid, grid->currentRow, grid->currentColumn))
        return 0;
    const bool ctrl = keyDown(VK_CONTROL), shift = keyDown(VK_SHIFT);
    if (ctrl) {
        // With Ctrl held no character is typed, so Ctrl combinations do not start an edit.
        if (key == 'A') {
            gridSelectAll(grid);
            return 1;
        }
        if (ctrlMove(grid, key))
            return 1;
    } else if (key > 31 && typeKey(grid, key, lParam)) {
        return 1;
    }
    const int firstRow = grid->fixedRows, firstColumn = grid->fixedColumns;
    const int lastRow = grid->rows - 1, lastColumn = grid->columns - 1;
    int row = grid->currentRow, column = grid->currentColumn;
    switch (key) {
    case VK_TAB:
        // Tab runs through the non-fixed cells like text: past the last column it goes on in the
        // next row, with Shift past the first column in the previous one. At the very first or
        // last cell it stays.
        if (shift) {
            if (column > firstColumn)
                --column;
            else if (row > firstRow)
                --row, column = lastColumn;
        } else {
            if (column < lastColumn)
                ++column;
            else if (row < lastRow)
                ++row, column = firstColumn;
        }
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // The current row moves by as many rows as the view did: if the first visible row goes
        // from 5 to 15, row 7 becomes 17, limited to the last row. If the view could not move, the
        // first or last row is taken instead.
        const int before = firstVisibleRow(grid);
        scrollTo(grid, WM_VSCROLL, key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
        const int moved = firstVisibleRow(grid) - before;
        if (key == VK_PRIOR)
            row = moved < 0 ? (row + moved < firstRow ? firstRow : row + moved) : firstRow;
        else
            row = moved > 0 ? (row + moved > lastRow ? lastRow : row + moved) : lastRow;
        break;
    }
    case VK_END:
        row = lastRow;
        break;
    case VK_HOME:
        row = firstRow;
        break;
    case VK_LEFT:
        column = column > firstColumn ? column - 1 : column;
        break;
    case VK_RIGHT:
        column = column < lastColumn ? column + 1 : column;
        break;
    case VK_UP:
        row = row > firstRow ? row - 1 : row;
        break;
    case VK_DOWN:
        row = row < lastRow ? row + 1 : row;
        break;
    // Swallowed without changing the cell.
    case VK_DELETE:
        return 1;
    default:
        return 0;
    }
    if (row == grid->currentRow && column == grid->currentColumn)
        return 1;
    // The selection follows the keys only while no mouse action is under way, so that a drag keeps
    // its own anchor. Shift extends from the anchor, except with Tab, where it means backwards;
    // without Shift the new cell becomes the anchor.
    if (grid->mouseState == GRID_MOUSE_IDLE) {
        if (!shift || key == VK_TAB) {
            grid->anchorRow = row;
            grid->anchorColumn = column;
            gridSelectCell(grid, row, column);
        } else if (grid->rowMode) {
            gridSelectRows(grid, row, grid->anchorRow);
        } else {
            gridSelectRange(grid, grid->anchorRow, grid->anchorColumn, row, column);
        }
    }
    moveTo(grid, row, column);
    return 1;
}

LRESULT onTypeChar(GridCtrl* grid, WPARAM character, LPARAM)
{
    // The typed character becomes the first key of the edit and replaces the text. Tab is left out
    // because it navigates.
    if (!keyDown(VK_CONTROL) && grid->mouseState == GRID_MOUSE_IDLE && character != '\t')
        gridBeginEdit(grid, grid->currentRow, grid->currentColumn, (int)character);
    return 1;
}

// Mouse.

POINT pointOf(LPARAM lParam)
{
    // The casts to short keep the sign: during a capture the pointer can be left of or above the
    // window, and -5 would otherwise arrive as 65531.
    return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
}

void startTimer(GridCtrl* grid)
{
    // Stops a running timer first, so a press without a matching release leaves no second one
    // behind.
    if (grid->timer != 0)
        KillTimer(grid->window, grid->timer);
    grid->timer = SetTimer(grid->window, GRID_SCROLL_TIMER, grid->timerInterval, nullptr);
}

void stopTimer(GridCtrl* grid)
{
    if (grid->timer != 0)
        KillTimer(grid->window, grid->timer);
    // Cleared so that a second call does nothing; both button handlers and onTimer may call this.
    grid->timer = 0;
}

// Inverts the 2-pixel resize line at a client y (row resize) or x (column resize).
void invertLine(const GridCtrl* grid, int at)
{
    RECT client = clientRect(grid);
    HDC dc = GetDC(grid->window);
    // The direction comes from the mouse state, so the state must be set before the first call and
    // reset after the last. Inverting the same place twice restores the pixels, which is how the
    // line is erased.
    if (grid->mouseState == GRID_MOUSE_ROW_RESIZE)
        PatBlt(dc, 0, at, client.right, 2, DSTINVERT);
    else
        PatBlt(dc, at, 0, 2, client.bottom, DSTINVERT);
    ReleaseDC(grid->window, dc);
}

// The row or column whose border a point at `at` rests on: the one under it, or the one before
// when the point is within the tolerance of its start. -1 when none can be resized.
int borderIndex(const GridCtrl* grid, bool rows, int index, int at)
{
    const int start = rows ? rowTop(grid, index) : columnLeft(grid, index);
    // Close to its start the point belongs to the border of the entry before. If that one is
    // scrolled out, the visible neighbour is the last fixed entry: with one fixed row and row 5
    // first in view, the start of row 5 resizes row 0. Without fixed entries the result is -1.
    if (index > 0 && at - start <= grid->resizeTolerance) {
        --index;
        const int fixed = rows ? grid->fixedRows : grid->fixedColumns;
        const int first = rows ? firstVisibleRow(grid) : firstVisibleColumn(grid);
        if (index >= fixed && index < first)
            index = fixed - 1;
    }
    return index;
}

void startResize(GridCtrl* grid, bool rows, int row, int column, POINT point)
{
    const int index = borderIndex(grid, rows, rows ? row : column, rows ? point.y : point.x);
    if (index < 0) {
        grid->mouseState = GRID_MOUSE_IDLE;
        return;
    }
    // Set before invertLine, which reads the direction from it.
    grid->mouseState = rows ? GRID_MOUSE_ROW_RESIZE : GRID_MOUSE_COLUMN_RESIZE;
    (rows ? grid->downRow : grid->downColumn) = index;
    invertLine(grid, rows ? point.y : point.x);
    // The cursor is confined between the start of the resized row or column and the client edge,
    // so the new size cannot turn negative. ClipCursor takes screen coordinates, hence the
    // mapping. Both button handlers lift the confinement.
    RECT confine = clientRect(grid);
    (rows ? confine.top : confine.left) = rows ? rowTop(grid, index) : columnLeft(grid, index);
    MapWindowPoints(grid->window, nullptr, (POINT*)&confine, 2);
    ClipCursor(&confine);
    SetCapture(grid->window);
    // Remembers where the line is drawn, because the next move erases it at this point.
    grid->lastPoint = point;
}

void finishResize(GridCtrl* grid, POINT point)
{
    const bool rows = grid->mouseState == GRID_MOUSE_ROW_RESIZE;
    // Inverting once more at the last place removes the line before the layout changes.
    invertLine(grid, rows ? grid->lastPoint.y : grid->lastPoint.x);
    // A press without movement leaves the size alone; otherwise merely clicking near a border
    // would shift it by the distance to the pointer.
    if (point.x != grid->downPoint.x || point.y != grid->downPoint.y) {
        if (rows) {
            // The new size runs from the start of the row to the pointer: top 40 and release at 75
            // give 35. It is kept at 1 or more because the setter refuses 0 and below.
            const int height = point.y - rowTop(grid, grid->downRow);
            gridSetRowHeight(grid, grid->downRow, height < 1 ? 1 : height);
        } else {
            const int width = point.x - columnLeft(grid, grid->downColumn);
            gridSetColumnWidth(grid, grid->downColumn, width < 1 ? 1 : width);
        }
    }
    gridUpdateScrollBars(grid);
    InvalidateRect(grid->window, nullptr, TRUE);
}

// Extends the selection of a drag to the cell under a point.
void extendTo(GridCtrl* grid, POINT point)
{
    int row, column;
    gridHitTest(grid, point, &row, &column);
    // Over the area without cells the selection stays as it was.
    if (!validCell(grid, row, column))
        return;
    if (grid->mouseState == GRID_MOUSE_COLUMNS)
        gridSelectRange(grid, grid->fixedRows, grid->anchorColumn, grid->rows - 1, column);
    else if (grid->mouseState == GRID_MOUSE_ROWS)
        gridSelectRows(grid, row, grid->anchorRow);
    else if (grid->mouseState == GRID_MOUSE_CELLS)
        gridSelectRange(grid, grid->anchorRow, grid->anchorColumn, row, column);
    // Over a header the selection may grow, but the current cell stays among the non-fixed cells.
    if (row >= grid->fixedRows && column >= grid->fixedColumns) {
        int oldRow, oldColumn;
        gridSetCurrentCell(grid, row, column, &oldRow, &oldColumn);
    }
    gridEnsureVisible(grid, grid->currentRow, grid->currentColumn);
}

LRESULT onButtonDown(GridCtrl* grid, WPARAM flags, LPARAM lParam)
{
    // If an edit is open, losing the focus finishes it here, before the press is interpreted, so
    // its text is already stored when the current cell changes.
    SetFocus(grid->window);
    const POINT point = pointOf(lParam);
    grid->downPoint = point;
    int row, column;
    gridHitTest(grid, point, &row, &column);
    grid->downRow = row;
    grid->downColumn = column;
    // A press beyond the cells is reported to the owner and does nothing else; neither capture nor
    // timer is started.
    if (!validCell(grid, row, column)) {
        gridSendNotify(grid, GN_CLICK_OUTSIDE, nullptr, -1, -1);
        return 1;
    }
    const bool fixedRow = row < grid->fixedRows, fixedColumn = column < grid->fixedColumns;
    if (fixedRow || fixedColumn)
        gridSendNotify(grid, GN_CLICK_OUTSIDE, nullptr, -1, -1);
    // A press on a header acts on the first non-fixed row or column in its place, since a fixed
    // cell is not made current.
    const int raisedRow = fixedRow ? grid->fixedRows : row;
    const int raisedColumn = fixedColumn ? grid->fixedColumns : column;
    // Shift extends from the current cell; otherwise the pressed cell becomes the new anchor. The
    // anchor is raised to the non-fixed area in both cases.
    if (flags & MK_SHIFT) {
        grid->anchorRow = grid->currentRow < grid->fixedRows ? grid->fixedRows : grid->currentRow;
        grid->anchorColumn =
            grid->currentColumn < grid->fixedColumns ? grid->fixedColumns : grid->currentColumn;
    } else {
        grid->anchorRow = raisedRow;
        grid->anchorColumn = raisedColumn;
    }
    // Pressing the current cell again starts an edit, but only on release, in onButtonUp; no drag
    // is begun.
    if (row == grid->currentRow && column == grid->currentColumn) {
        grid->mouseState = GRID_MOUSE_ON_CURRENT;
        return 1;
    }
    // The border state was set by the last mouse move without a button. It is tested before the
    // current cell changes, so that resizing leaves current cell and selection alone.
    if (grid->mouseState == GRID_MOUSE_COLUMN_BORDER || grid->mouseState == GRID_MOUSE_ROW_BORDER) {
        startResize(grid, grid->mouseState == GRID_MOUSE_ROW_BORDER, row, column, point);
        return 1;
    }
    int oldRow, oldColumn;
    gridSetCurrentCell(grid, raisedRow, raisedColumn, &oldRow, &oldColumn);
    gridEnsureVisible(grid, raisedRow, raisedColumn);
    const bool ctrl = (flags & MK_CONTROL) != 0;
    if (fixedRow && fixedColumn) {
        grid->mouseState = GRID_MOUSE_CORNER;
        gridSelectAll(grid);
    } else if (fixedColumn) {
        grid->mouseState = GRID_MOUSE_ROWS;
        if (ctrl && !grid->singleRow) {
            gridAddRowToSelection(grid, raisedRow);
            // After adding to the selection the state is idle, so moving on with the button held
            // does not replace the collected selection by a dragged range.
            grid->mouseState = GRID_MOUSE_IDLE;
        } else {
            gridSelectRows(grid, grid->anchorRow, raisedRow);
        }
    } else if (fixedRow) {
        if (grid->rowMode) {
            grid->mouseState = GRID_MOUSE_IDLE;
            gridSelectRow(grid, raisedRow);
        } else {
            grid->mouseState = GRID_MOUSE_COLUMNS;
            if (ctrl)
                gridAddColumnToSelection(grid, column);
            else
                gridSelectRange(grid, grid->fixedRows, grid->anchorColumn, grid->rows - 1, raisedColumn);
        }
    } else {
        grid->mouseState = grid->rowMode ? GRID_MOUSE_ROWS : GRID_MOUSE_CELLS;
        // Pressing a cell that is already selected reduces the selection to it, or to its row in
        // row mode, even with Ctrl held.
        if (gridGetCellState(grid, row, column) & GCS_SELECTED) {
            gridSelectCell(grid, row, column);
        } else if (ctrl && !grid->singleRow) {
            if (grid->rowMode)
                gridAddRowToSelection(grid, row);
            else if (gridAddCellToSelection(grid, row, column) == 0)
                gridRedraw(grid);
            grid->mouseState = GRID_MOUSE_IDLE;
        } else if (grid->rowMode) {
            gridSelectRows(grid, grid->anchorRow, row);
        } else {
            gridSelectRange(grid, grid->anchorRow, grid->anchorColumn, row, column);
        }
    }
    // The capture keeps mouse messages coming when the drag leaves the window, and the timer
    // scrolls while the pointer rests at an edge. onButtonUp ends both.
    SetCapture(grid->window);
    startTimer(grid);
    return 1;
}

// The resize state a pointer without a button takes over the headers.
int hoverState(GridCtrl* grid, POINT point)
{
    int row, column;
    gridHitTest(grid, point, &row, &column);
    const int tolerance = grid->resizeTolerance;
    if (point.y < gridGetFixedHeight(grid) && grid->columnResizeAllowed) {
        // With fixed widths the border of the first non-fixed column is locked too, hence the
        // comparison with <=.
        if (column < 0 || (grid->fixedWidths && column <= grid->fixedColumns))
            return GRID_MOUSE_IDLE;
        const int left = columnLeft(grid, column), right = left + grid->columnWidths[column] - 1;
        // Both sides of a border count, except the left side of column 0, which has no column
        // before it. With left 100, width 50 and a tolerance of 2, x from 100 to 102 or from 147
        // to 149 is on a border.
        if ((column != 0 && point.x - left <= tolerance) || right - point.x <= tolerance)
            return GRID_MOUSE_COLUMN_BORDER;
    } else if (point.x < gridGetFixedWidth(grid) && grid->rowResizeAllowed) {
        if (row < 0)
            return GRID_MOUSE_IDLE;
        const int top = rowTop(grid, row), bottom = top + grid->rowHeights[row] - 1;
        if ((row != 0 && point.y - top <= tolerance) || bottom - point.y <= tolerance)
            return GRID_MOUSE_ROW_BORDER;
    }
    return GRID_MOUSE_IDLE;
}

LRESULT onMouseMove(GridCtrl* grid, WPARAM flags, LPARAM lParam)
{
    const POINT point = pointOf(lParam);
    RECT client = clientRect(grid);
    // Moves outside the client area are not used; scrolling during a drag is the work of onTimer.
    if (!PtInRect(&client, point))
        return 0;
    if (flags & MK_LBUTTON) {
        switch (grid->mouseState) {
        case GRID_MOUSE_COLUMNS:
        case GRID_MOUSE_ROWS:
        case GRID_MOUSE_CELLS:
            extendTo(grid, point);
            break;
        case GRID_MOUSE_ROW_RESIZE:
            // The first call erases the line at its old place, the second draws the new one. This
            // works only because lastPoint is updated after the switch.
            invertLine(grid, grid->lastPoint.y);
            invertLine(grid, point.y);
            break;
        case GRID_MOUSE_COLUMN_RESIZE:
            invertLine(grid, grid->lastPoint.x);
            invertLine(grid, point.x);
            break;
        }
    } else {
        // The state found here decides what the next press does: onButtonDown starts a resize and
        // onDoubleClick fits the size when it is one of the border states.
        const int state = hoverState(grid, point);
        if (state == GRID_MOUSE_COLUMN_BORDER)
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        else if (state == GRID_MOUSE_ROW_BORDER)
            SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
        else if (grid->mouseState != GRID_MOUSE_IDLE)
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        grid->mouseState = state;
    }
    grid->lastPoint = point;
    return 1;
}

LRESULT onButtonUp(GridCtrl* grid, WPARAM, LPARAM lParam)
{
    ReleaseCapture();
    ClipCursor(nullptr);
    stopTimer(grid);
    // Resizing is finished before the state is reset, because finishResize and invertLine read the
    // direction from it.
    if (grid->mouseState == GRID_MOUSE_ROW_RESIZE || grid->mouseState == GRID_MOUSE_COLUMN_RESIZE)
        finishResize(grid, pointOf(lParam));
    else if (grid->mouseState == GRID_MOUSE_ON_CURRENT)
        gridBeginEdit(grid, grid->currentRow, grid->currentColumn, 1);
    grid->mouseState = GRID_MOUSE_IDLE;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return 1;
}

// The size a cell's text needs in the control's font (semi-bold for headers).
SIZE measureCell(const GridCtrl* grid, int row, int column)
{
    char text[GRID_TEXT_MAX + 1];
    gridGetCellText(grid, row, column, text);
    // A copy of the description is changed, so the control's own font keeps its weight. The font
    // made from it is deleted again before returning.
    LOGFONTA description = grid->logFont;
    if (row < grid->fixedRows || column < grid->fixedColumns)
        description.lfWeight = FW_SEMIBOLD;
    HFONT font = CreateFontIndirectA(&description);
    HDC dc = GetDC(grid->window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    SelectObject(dc, old);
    ReleaseDC(grid->window, dc);
    DeleteObject(font);
    // An empty cell still asks for the default size, so fitting does not shrink an empty row or
    // column to nothing.
    if (text[0] == '\0')
        return SIZE{grid->defaultColumnWidth, grid->defaultRowHeight};
    // With a text of 40 by 16 and a margin of 4 the cell needs 56 by 24.
    return SIZE{size.cx + 4 * grid->margin, size.cy + 2 * grid->margin};
}

void fitRow(GridCtrl* grid, int row)
{
    // The height is the largest that one of the row's cells needs, headers and columns out of view
    // included.
    int height = 0;
    for (int column = 0; column < grid->columns; ++column) {
        const int cell = measureCell(grid, row, column).cy;
        height = cell > height ? cell : height;
    }
    if (height > 0 && height != grid->rowHeights[row]) {
        gridSetRowHeight(grid, row, height);
        gridUpdateScrollBars(grid);
        gridRedraw(grid);
    }
}

void fitColumn(GridCtrl* grid, int column)
{
    int width = 0;
    for (int row = 0; row < grid->rows; ++row) {
        const int cell = measureCell(grid, row, column).cx;
        width = cell > width ? cell : width;
    }
    if (width > 0 && width != grid->columnWidths[column]) {
        gridSetColumnWidth(grid, column, width);
        gridUpdateScrollBars(grid);
        gridRedraw(grid);
    }
}

LRESULT onDoubleClick(GridCtrl* grid, WPARAM, LPARAM lParam)
{
    const POINT point = pointOf(lParam);
    int row, column;
    gridHitTest(grid, point, &row, &column);
    if (grid->mouseState == GRID_MOUSE_ROW_BORDER) {
        if (grid->rowResizeAllowed && point.x < gridGetFixedWidth(grid) && row >= 0) {
            fitRow(grid, borderIndex(grid, true, row, point.y));
            gridRedraw(grid);
        }
    } else if (grid->mouseState == GRID_MOUSE_COLUMN_BORDER) {
        if (grid->columnResizeAllowed && point.y < gridGetFixedHeight(grid) && column >= 0) {
            fitColumn(grid, borderIndex(grid, false, column, point.x));
            gridRedraw(grid);
        }
    } else if (grid->mouseState == GRID_MOUSE_IDLE && validCell(grid, row, column) &&
               row >= grid->fixedRows && column >= grid->fixedColumns) {
        // A double click on a cell makes it current, selects it and opens the editor with the
        // whole text selected.
        int oldRow, oldColumn;
        gridSetCurrentCell(grid, row, column, &oldRow, &oldColumn);
        gridSelectCell(grid, row, column);
        gridBeginEdit(grid, row, column, 1);
    }
    // The release that follows a double click then finds an idle state and neither resizes nor
    // edits.
    grid->mouseState = GRID_MOUSE_IDLE;
    return 1;
}

LRESULT onRightButton(GridCtrl* grid, WPARAM, LPARAM)
{
    ReleaseCapture();
    ClipCursor(nullptr);
    SetFocus(grid->window);
    stopTimer(grid);
    // The right button abandons a resize: the size is left alone and the repaint wipes out the
    // inverted line. The result is 0, so the default handling still sees the click.
    if (grid->mouseState == GRID_MOUSE_ROW_RESIZE || grid->mouseState == GRID_MOUSE_COLUMN_RESIZE) {
        grid->mouseState = GRID_MOUSE_IDLE;
        InvalidateRect(grid->window, nullptr, TRUE);
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
    return 0;
}

LRESULT onSetCursor(GridCtrl* grid, WPARAM wParam, LPARAM)
{
    // Windows also asks the parent about the cursor over a child window; returning 0 lets the edit
    // box keep its own.
    if ((HWND)wParam != grid->window)
        return 0;
    LPCSTR cursor = IDC_ARROW;
    if (grid->mouseState == GRID_MOUSE_ROW_BORDER || grid->mouseState == GRID_MOUSE_ROW_RESIZE)
        cursor = IDC_SIZENS;
    else if (grid->mouseState == GRID_MOUSE_COLUMN_BORDER || grid->mouseState == GRID_MOUSE_COLUMN_RESIZE)
        cursor = IDC_SIZEWE;
    SetCursor(LoadCursorA(nullptr, cursor));
    return 1;
}

LRESULT onTimer(GridCtrl* grid, WPARAM id, LPARAM)
{
    if (id != GRID_SCROLL_TIMER)
        return 0;
    // The capture can be lost and the button released without this window hearing of it, so both
    // are checked before scrolling on.
    if (GetCapture() != grid->window || !keyDown(VK_LBUTTON)) {
        stopTimer(grid);
        return 1;
    }
    POINT point;
    // A pointer held still sends no move messages, so its position is asked for at each tick.
    GetCursorPos(&point);
    ScreenToClient(grid->window, &point);
    RECT client = clientRect(grid);
    const int fixedHeight = gridGetFixedHeight(grid), fixedWidth = gridGetFixedWidth(grid);
    auto clamp = [](int value, int low, int high) {
        return value < low ? low : (value > high ? high : value);
    };
    // Beyond the window the hit test finds nothing, so the pointer is pulled back to the nearest
    // client pixel.
    const int x = clamp(point.x, 0, client.right - 1), y = clamp(point.y, 0, client.bottom - 1);
    // Also true below the window, where the difference is negative. The view moves one row and the
    // selection is extended to the row now at the edge; on reaching the last row it scrolls right
    // to the end. The horizontal test is separate, so a corner scrolls both ways.
    if (client.bottom - point.y < 5) {
        scrollTo(grid, WM_VSCROLL, SB_LINEDOWN);
        extendTo(grid, POINT{x, client.bottom - 1});
        if (grid->currentRow == grid->rows - 1)
            scrollTo(grid, WM_VSCROLL, SB_BOTTOM);
    } else if (point.y - fixedHeight < 5) {
        scrollTo(grid, WM_VSCROLL, SB_LINEUP);
        extendTo(grid, POINT{x, fixedHeight + 1});
        if (grid->currentRow <= grid->fixedRows)
            scrollTo(grid, WM_VSCROLL, SB_TOP);
    }
    if (client.right - point.x < 5) {
        scrollTo(grid, WM_HSCROLL, SB_LINERIGHT);
        extendTo(grid, POINT{client.right - 1, y});
        if (grid->currentColumn == grid->columns - 1)
            scrollTo(grid, WM_HSCROLL, SB_BOTTOM);
    } else if (point.x - fixedWidth < 5) {
        scrollTo(grid, WM_HSCROLL, SB_LINELEFT);
        extendTo(grid, POINT{fixedWidth + 1, y});
        if (grid->currentColumn <= grid->fixedColumns)
            scrollTo(grid, WM_HSCROLL, SB_TOP);
    }
    return 1;
}

// The in-place editor, one per process.

struct EditEnd {
    // The header comes first so that the block can travel as the lParam of WM_NOTIFY and be read
    // back as a notification.
    NMHDR hdr;
    GridCellInfo info;
};

// State of the open edit, shared by gridBeginEdit, which fills it, the edit box's window procedure
// and the keyboard hook. A null edit means that none is open, and gridBeginEdit relies on this to
// refuse a second one.
struct Editor {
    HWND edit;
    // The edit box's own procedure, called for what the editor does not handle itself and put back
    // on destruction.
    WNDPROC editProc;
    HHOOK hook;
    HWND gridWindow;
    int row, column;
    // The text before editing, put back when Esc reaches the edit box as a key press.
    char original[GRID_TEXT_MAX + 1];
    int key; // the key that ended the edit, 0 when it lost the focus
} editor;

void removeHook()
{
    // May be called repeatedly: the hook removes itself, and the edit box's destruction calls this
    // again.
    if (editor.hook != nullptr)
        UnhookWindowsHookEx(editor.hook);
    editor.hook = nullptr;
}

// Gives the focus back to the grid, which ends the edit.
void endWithKey(int key)
{
    // The key must be stored first, because SetFocus sends WM_KILLFOCUS before it returns, and
    // that handler reads the key and destroys the box.
    editor.key = key;
    SetFocus(editor.gridWindow);
}

void widenEdit(HWND edit)
{
    char text[GRID_TEXT_MAX + 1];
    GetWindowTextA(edit, text, sizeof(text));
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(edit, WM_GETFONT, 0, 0));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    RECT rect, gridClient;
    GetWindowRect(edit, &rect);
    MapWindowPoints(nullptr, editor.gridWindow, (POINT*)&rect, 2);
    GetClientRect(editor.gridWindow, &gridClient);
    // The box grows with the text but does not shrink, and it stops at the grid's right edge. At
    // left 50 and width 60, a text of 100 asks for 105; with the client ending at 120 it becomes
    // 70.
    int width = size.cx + 5;
    if (width <= rect.right - rect.left)
        return;
    if (rect.left + width > gridClient.right)
        width = gridClient.right - rect.left;
    if (width > rect.right - rect.left)
        SetWindowPos(edit, nullptr, 0, 0, width, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT CALLBACK editWindowProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC original = editor.editProc;
    switch (message) {
    case WM_KEYUP:
        // The hook has swallowed the press of these keys, so the edit ends on their release.
        // Ending it on the press would let the release arrive at the edit box that onNotify opens
        // next, and end that one too.
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) {
            removeHook();
            endWithKey((int)wParam);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        // Page keys and Shift with an arrow leave the cell at once. Plain arrows, Home and End
        // stay with the edit box and move its caret.
        if (wParam == VK_PRIOR || wParam == VK_NEXT ||
            (keyDown(VK_SHIFT) && wParam >= VK_LEFT && wParam <= VK_DOWN)) {
            endWithKey((int)wParam);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            SetWindowTextA(edit, editor.original);
            endWithKey(VK_ESCAPE);
            return 0;
        }
        break;
    case WM_CHAR: {
        // The character has to be inserted first, so that the measured text includes it.
        LRESULT result = CallWindowProcA(original, edit, message, wParam, lParam);
        widenEdit(edit);
        return result;
    }
    // The end of an edit runs through here, whether a key or a click elsewhere took the focus. The
    // text is read before the box is destroyed, and the grid is told afterwards, when editor.edit
    // is null again and onNotify can open the next edit. The block may lie on the stack because
    // SendMessage waits for the grid.
    case WM_KILLFOCUS: {
        CallWindowProcA(original, edit, message, wParam, lParam);
        EditEnd end = {};
        end.hdr.hwndFrom = edit;
        end.hdr.idFrom = GRID_EDIT_ID;
        end.hdr.code = (UINT)GN_END_EDIT;
        end.info.row = editor.row;
        end.info.column = editor.column;
        GetWindowTextA(edit, end.info.text, sizeof(end.info.text));
        end.info.mask = GCI_TEXT | GCI_DATA;
        end.info.data = editor.key;
        const HWND gridWindow = editor.gridWindow;
        DestroyWindow(edit);
        SendMessageA(gridWindow, WM_NOTIFY, GRID_EDIT_ID, (LPARAM)&end);
        return 0;
    }
    // Reached as well when the box goes down together with the grid, so hook and state are cleared
    // here too.
    case WM_DESTROY:
        removeHook();
        editor.edit = nullptr;
        SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)original);
        break;
    }
    return CallWindowProcA(original, edit, message, wParam, lParam);
}

bool blank(const char* text)
{
    for (; *text != '\0'; ++text)
        if ((unsigned char)*text > 32)
            return false;
    return true;
}

LRESULT onNotify(GridCtrl* grid, WPARAM id, LPARAM lParam)
{
    if (id != GRID_EDIT_ID || lParam == 0)
        return 0;
    EditEnd* end = (EditEnd*)lParam;
    if (end->hdr.code != (UINT)GN_END_EDIT)
        return 0;
    const int row = end->info.row, column = end->info.column, key = end->info.data;
    char* edited = end->info.text;
    // After Esc the owner is not asked and the cell keeps its content.
    if (key != VK_ESCAPE) {
        GridEditReply reply = {};
        // The reply starts out as not accepted and without colours, so an owner that ignores the
        // notification changes nothing and the typed text is stored.
        reply.textColor = reply.backColor = GRID_NO_COLOR;
        gridSendNotify(grid, GN_END_EDIT, &reply, row, column);
        if (reply.accept) {
            // The owner's text fills in for a blank entry; it does not override something typed.
            if (blank(edited) && reply.text[0] != '\0')
                memcpy(edited, reply.text, sizeof(reply.text));
            if ((reply.mask & 2) && reply.textColor != GRID_NO_COLOR)
                gridSetCellTextColor(grid, row, column, reply.textColor);
            if ((reply.mask & 4) && reply.backColor != GRID_NO_COLOR)
                gridSetCellBackColor(grid, row, column, reply.backColor);
        }
        char current[GRID_TEXT_MAX + 1];
        gridGetCellText(grid, row, column, current);
        // The owner hears of a change only when the text really differs from what the cell holds.
        if (strcmp(current, edited) != 0) {
            // gridSetCellText ignores an empty text, so emptying a cell needs its own call.
            if (edited[0] == '\0')
                gridEmptyCell(grid, row, column);
            else
                gridSetCellText(grid, row, column, edited);
            grid->modified = 1;
            gridSendNotify(grid, GN_CELL_CHANGED, nullptr, row, column);
        }
    }
    gridRedrawCell(grid, row, column);
    switch (key) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // The key is replayed to the grid, where onKeyDown moves the current cell, and editing
        // goes on there. At the edge the cell stays the same and is opened again. The added flag
        // keeps the key code from being typed: VK_DOWN is 40, the code of "(".
        SendMessageA(grid->window, WM_KEYDOWN, key, 0);
        gridBeginEdit(grid, grid->currentRow, grid->currentColumn, key | GRID_KEY_NAVIGATION);
        break;
    // Enter moves on like Tab. Esc and a plain loss of focus (key 0) match no case, so no further
    // edit is opened.
    case VK_RETURN:
        SendMessageA(grid->window, WM_KEYDOWN, VK_TAB, 0);
        gridBeginEdit(grid, grid->currentRow, grid->currentColumn, 1);
        break;
    }
    return 1;
}

LRESULT onCreate(GridCtrl*, WPARAM, LPARAM)
{
    return 0;
}
LRESULT onDestroy(GridCtrl* grid, WPARAM, LPARAM)
{
    // Saved because the record is gone after gridFree; clearing the user data then leaves no
    // pointer to it on the window.
    HWND window = grid->window;
    gridFree(grid);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return 1;
}
LRESULT onEraseBackground(GridCtrl*, WPARAM, LPARAM)
{
    // Reports the background as erased, since onPaint covers the whole area itself and erasing
    // first would flicker.
    return 1;
}
LRESULT onHScroll(GridCtrl* grid, WPARAM wParam, LPARAM)
{
    return onScroll(grid, false, wParam);
}
LRESULT onVScroll(GridCtrl* grid, WPARAM wParam, LPARAM)
{
    return onScroll(grid, true, wParam);
}
LRESULT onGetDlgCode(GridCtrl*, WPARAM, LPARAM)
{
    // Asks the dialog for the arrow keys, which it would otherwise use to move between controls.
    return DLGC_WANTARROWS;
}

struct Handler {
    UINT message;
    // Non-zero means handled; 0 passes the message on to DefWindowProc.
    LRESULT (*handle)(GridCtrl*, WPARAM, LPARAM);
};

const Handler kHandlers[] = {
    {WM_CREATE, onCreate},
    {WM_DESTROY, onDestroy},
    {WM_PAINT, onPaint},
    {WM_ERASEBKGND, onEraseBackground},
    {WM_HSCROLL, onHScroll},
    {WM_VSCROLL, onVScroll},
    {WM_SETFONT, onSetFont},
    {WM_KEYDOWN, onKeyDown},
    {GM_TYPECHAR, onTypeChar},
    {WM_GETDLGCODE, onGetDlgCode},
    {WM_SETCURSOR, onSetCursor},
    {WM_TIMER, onTimer},
    {WM_NOTIFY, onNotify},
    {WM_LBUTTONDOWN, onButtonDown},
    {WM_MOUSEMOVE, onMouseMove},
    {WM_LBUTTONUP, onButtonUp},
    {WM_LBUTTONDBLCLK, onDoubleClick},
    {WM_RBUTTONDOWN, onRightButton},
};

LRESULT CALLBACK gridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    GridCtrl* grid = gridFromWindow(window);
    // Kept out of the table because the answer is a handle, while a handled table message answers
    // 1.
    if (message == WM_GETFONT)
        return grid != nullptr ? (LRESULT)grid->font : 0;
    // A tick may still arrive when the window has no record; the timer is then stopped by its
    // identifier.
    if (message == WM_TIMER && grid == nullptr) {
        KillTimer(window, wParam);
        return 0;
    }
    for (const Handler& handler : kHandlers) {
        if (handler.message != message)
            continue;
        // A handler's result is reduced to 1. For WM_GETDLGCODE that is just the value of
        // DLGC_WANTARROWS, so a further flag returned there would be lost.
        if (grid != nullptr && handler.handle(grid, wParam, lParam) != 0)
            return 1;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

void gridRegisterClass()
{
    WNDCLASSA existing;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (GetClassInfoA(instance, GRID_CLASS_NAME, &existing))
        return;
    WNDCLASSA windowClass = {};
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK. The redraw styles repaint
    // everything after a change of size, as the frame follows the edges.
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = gridWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = (HBRUSH)1;
    windowClass.lpszClassName = GRID_CLASS_NAME;
    RegisterClassA(&windowClass);
}

// In-place editing.

HWND gridGetEditWindow()
{
    return editor.edit;
}

int gridBeginEdit(GridCtrl* grid, int row, int column, int firstKey)
{
    if (!gridIsCellEditable(grid, row, column) || editor.edit != nullptr)
        return -1;
    // Must come before the edit box exists: scrolling takes the focus to the grid, which would end
    // the edit, and moves the cell to the place the box is to cover.
    gridEnsureVisible(grid, row, column);
    RECT rect;
    if (gridGetCellRect(grid, row, column, &rect) < 0)
        return -1;
    char text[GRID_TEXT_MAX + 1];
    gridGetCellText(grid, row, column, text);
    const int format = grid->cells[row * grid->columns + column].format;
    // Starts zeroed, so an owner that does not answer allows the edit with no extra style and the
    // full text length.
    GridEditQuery query = {};
    gridSendNotify(grid, GN_BEGIN_EDIT, &query, row, column);
    if (query.refuse != 0)
        return -1;
    gridSelectCell(grid, row, column);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | (DWORD)query.style;
    if (format & DT_RIGHT)
        style |= ES_RIGHT;
    else if (format & DT_CENTER)
        style |= ES_CENTER;
    HWND edit = CreateWindowExA(0, "Edit", "", style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, grid->window, (HMENU)(INT_PTR)GRID_EDIT_ID,
                                GetModuleHandleA(nullptr), nullptr);
    // The shared state is not yet touched, so after a failure the next attempt is free to start.
    if (edit == nullptr)
        return -1;
    SendMessageA(edit, WM_SETFONT, (WPARAM)grid->font, FALSE);
    // The state is filled before the box receives the focus, because its window procedure and the
    // hook work from it.
    editor.edit = edit;
    editor.gridWindow = grid->window;
    editor.row = row;
    editor.column = column;
    editor.key = 0;
    memcpy(editor.original, text, sizeof(text));
    editor.editProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)editWindowProc);
    // Installed for this thread only. It sees Tab, Enter and Esc before the dialog's message loop
    // can use them to change controls or close the dialog.
    editor.hook = SetWindowsHookExA(WH_KEYBOARD, gridEditKeyboardHook, nullptr, GetCurrentThreadId());
    SendMessageA(edit, EM_LIMITTEXT, query.limit != 0 ? query.limit : GRID_TEXT_MAX, 0);
    SetWindowTextA(edit, text);
    SetFocus(edit);
    if (firstKey == 8) {
        // The caret goes behind the text and a backspace is sent, which removes the last
        // character.
        const int length = (int)strlen(text);
        SendMessageA(edit, EM_SETSEL, length, length);
        SendMessageA(edit, WM_CHAR, 8, 0);
    } else {
        // With the whole text selected, a typed character sent next replaces it. Codes 1 and 13
        // and the navigation keys send nothing and leave the text selected.
        SendMessageA(edit, EM_SETSEL, 0, -1);
        if (!(firstKey & GRID_KEY_NAVIGATION) && firstKey != 1 && firstKey != 13)
            SendMessageA(edit, WM_CHAR, (WPARAM)firstKey, 0);
    }
    return 0;
}

LRESULT CALLBACK gridEditKeyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = editor.hook;
    // A negative code must be passed on untouched. The test of the focus leaves these keys alone
    // while another control has it.
    if (code >= 0 && editor.edit != nullptr && GetFocus() == editor.edit &&
        (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        // The hook removes itself and swallows the press, so the release passes through to the
        // edit box, whose WM_KEYUP handling ends the edit.
        removeHook();
        editor.key = (int)wParam;
        return 1;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}
