/*
 * Shows three modal dialogs about a design's stitches: a table of stitch blocks with overall
 * measures, the thread used per colour with its cost, and a count of stitches by length.
 * statsDialogShow notes the document, and the first dialog builds the block table when it starts.
 * The thread dialog is opened from the first one and sums up that same table, while the length
 * dialog collects the stitch objects again for each count. The dialogs share file-level state,
 * which is valid only while they are open and is cleared as they are destroyed; the length bounds
 * alone are kept. Each grid is created in place of a placeholder control and reports edits through
 * WM_NOTIFY.
 */
#include "interfacetool/statsdialog.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "files/designdata.h"
#include "interfacetool/core/stitchblocks.h"
#include "interfacetool/filedialogs/gridctrl.h"
#include "platform/decimal.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxwin.h"
#include "stitches/collectstitches.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"
#include "stitches/stitch.h"
#include "stitches/stitchhost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kStatsGrid = 1427, kOpenLengths = 1428, kOpenThreads = 1429, kPath = 1430;
const int kThreadGrid = 1447, kCount = 1446, kLengthGrid = 1452;
const COLORREF kTotalColour = 0xFFFF00;

// The use of one thread colour, summed over the blocks that have it. The cost is price * length /
// 1000, because the price is per metre and the length in millimetres.
struct ThreadUse {
    int colour;
    char name[32];
    char code[32];
    float length; // mm
    float price;  // per metre
    float cost;
};

// Data of the open statistics dialog. The thread and length dialogs read the document from here
// too, and the thread dialog also reads the block table.
struct Statistics {
    CZuvoDoc* doc;
    StitchBlockTable table;
    GridCtrl* grid;
};
Statistics stats;

struct ThreadConsumption {
    std::vector<ThreadUse> uses;
    GridCtrl* grid;
};
ThreadConsumption threads;

// Lower bounds of the length ranges: each range ends where the next one starts, and the last has
// no upper bound. Edits stay for later openings of the dialog.
double lengthBounds[kStitchLengthRanges] = {0.0, 0.2, 1.0, 2.0, 4.0, 6.0, 8.0, 12.0};
GridCtrl* lengthGrid = NULL;

std::string loadText(UINT id)
{
    char text[256] = "";
    LoadStringBuf(id, text, sizeof text);
    return text;
}

int textWidth(const char* text)
{
    // Measured on the screen's device context with the dialog font, since the grids use that font.
    // The old font must be selected back before the context is released.
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, uiGetDialogFont());
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    return size.cx;
}

bool isLight(COLORREF colour)
{
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    // Compares the squared length of the colour vector with a limit. Grey 122 gives 44652 and
    // counts as dark, grey 123 gives 45387 and counts as light; one full channel alone, 65025, is
    // already light.
    return r * r + g * g + b * b > 44999;
}

// The format must take exactly one double. An infinite or undefined value is shown as 0.
void setCell(GridCtrl* grid, int row, int column, const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, std::isfinite(value) ? value : 0.0);
    gridSetCellText(grid, row, column, text);
}

// A grid in place of the dialog's placeholder control id: same identifier and rectangle.
GridCtrl* replacePlaceholder(HWND dialog, int id, int rows, int columns, int fixedRows, int fixedColumns)
{
    HWND placeholder = GetDlgItem(dialog, id);
    if (placeholder == NULL)
        return NULL;
    // The rectangle has to be taken before the placeholder is destroyed, and in the dialog's
    // client coordinates, where the grid is created. Keeping the identifier lets the dialog
    // procedures recognise the grid's notifications by idFrom.
    RECT r;
    GetWindowRect(placeholder, &r);
    MapWindowPoints(NULL, dialog, (POINT*)&r, 2);
    DestroyWindow(placeholder);
    GridCtrl* grid = gridCreate(dialog, id, r.left, r.top, r.right - 1, r.bottom - 1, WS_BORDER | WS_TABSTOP,
                                rows, columns, fixedRows, fixedColumns);
    if (grid != NULL)
        uiSetChildFonts(dialog, uiGetDialogFont());
    return grid;
}

void setTitles(GridCtrl* grid, const UINT* titles, int count)
{
    for (int c = 0; c < count; c++)
        gridSetCellText(grid, 0, c, loadText(titles[c]).c_str());
}

// A cell on a thread colour: the text black on light colours, white on dark ones.
void paintOnColour(GridCtrl* grid, int row, int column, COLORREF colour)
{
    gridSetCellBackColor(grid, row, column, colour);
    gridSetCellTextColor(grid, row, column, isLight(colour) ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

// --- The block table -------------------------------------------------------------------------

float storedMaxJump(CZuvoDoc* doc)
{
    uint32_t size = 0;
    void* copy = NULL;
    // The limit comes from the parameters stored in the design, else from the frame's defaults,
    // else it is 12. Stored parameters that cannot be unpacked also leave 12; the frame is not
    // asked then.
    double value = 12.0;
    if (dsgGetParamBlob(doc->GetDesignData(), &size, &copy) != 0 && copy != NULL) {
        if (CDefStiPara* set = defStiUnpack(copy, (long)size)) {
            value = set->General.MaxStitchLength;
            delete set;
        }
        // The blob is a copy owned by this function, so it is freed whether or not it could be
        // unpacked.
        std::free(copy);
    } else if (CStitchFrame* frame = stitchGetFrame()) {
        if (CDefStiPara* set = frame->GetDefaults())
            value = set->General.MaxStitchLength;
    }
    return statsMaxJumpLength((float)value);
}

void buildBlocks(CZuvoDoc* doc)
{
    // The table is built in a fixed order: started at the design's start point with the jump
    // limit, fed with each stitch object in list order, then finished at the design's end point.
    DesignData* design = doc->GetDesignData();
    float x = 0, y = 0;
    dsgGetStartPoint(design, &x, &y);
    statsBlocksStart(&stats.table, x, y, storedMaxJump(doc));
    CDudList* objects = CollectStitchObjects(doc->GetStiList(), FALSE);
    if (objects == NULL)
        return;
    std::vector<double> xy;
    std::vector<unsigned> attributes;
    for (POSITION pos = objects->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)objects->GetNext(pos);
        // The CPly:: qualifier calls the base class's count even if CStitch has a function of the
        // same name.
        int count = s->CPly::GetKnotCount();
        const CPointD* knots = s->GetKnotArray();
        xy.resize(2 * (size_t)count);
        attributes.resize((size_t)count);
        for (int i = 0; i < count; i++) {
            // Coordinates are interleaved: knot 3 goes to xy[6] and xy[7].
            xy[2 * i] = knots[i].x;
            xy[2 * i + 1] = knots[i].y;
            // An object may have fewer attributes than knots; the knots beyond them get 0.
            attributes[i] = i < s->GetAttributeCount() ? (unsigned)s->GetAttribute(i) : 0;
        }
        // The remainder keeps the colour number below 32, so 33 becomes 1. The block's colour
        // later serves as an index into the document's colour table.
        statsBlocksAdd(&stats.table, (int)(s->GetColor() % 32), xy.data(), attributes.data(), count);
    }
    objects->RemoveAll();
    delete objects;
    dsgGetEndPoint(design, &x, &y);
    statsBlocksFinish(&stats.table, x, y);
}

// --- Statistics dialog -----------------------------------------------------------------------

void showMeasures(HWND dialog)
{
    DesignData* design = stats.doc->GetDesignData();
    // Measures are in millimetres, and dividing by 25.4 turns them into inches: 50.8 shows as
    // 2.00.
    double unit = optIsInchUnit() ? 25.4 : 1.0;
    float width = 0, height = 0, startX = 0, startY = 0;
    dsgGetDesignSize(design, &width, &height);
    dsgGetStartPoint(design, &startX, &startY);
    // Start values that the first block is meant to replace. They would show up as measures if the
    // table were empty, which initStatistics rules out before calling.
    float minX = 999999, minY = 999999, maxX = -9999, maxY = -9999;
    for (const StitchBlock& b : stats.table.blocks) {
        minX = std::fmin(minX, b.minX);
        minY = std::fmin(minY, b.minY);
        maxX = std::fmax(maxX, b.maxX);
        maxY = std::fmax(maxY, b.maxY);
    }
    // The order is tied to the control identifiers 1431 to 1440. The last four are the distances
    // from the start point to the edges of the blocks' extent: a start x of 10 with an extent from
    // 4 to 30 gives 6 and 20.
    const double values[] = {width,
                             height,
                             startX,
                             startY,
                             maxX - minX,
                             maxY - minY,
                             std::fabs(minX - startX),
                             std::fabs(maxX - startX),
                             std::fabs(minY - startY),
                             std::fabs(maxY - startY)};
    for (int i = 0; i < 10; i++)
        dialogSetNumber(dialog, 1431 + i, "%-7.2f", values[i] / unit);
}

void fillBlockGrid(GridCtrl* grid)
{
    bool inch = optIsInchUnit() != 0;
    const UINT titles[] = {18049, 18097, 18098, 18099, inch ? 18054u : 18053u};
    setTitles(grid, titles, 5);
    const int widths[] = {textWidth(loadText(18049).c_str()), textWidth(loadText(18097).c_str()),
                          textWidth(loadText(18099).c_str()), textWidth(loadText(18099).c_str()),
                          textWidth("WWWWWWWWWWWW")};
    for (int c = 0; c < 5; c++)
        gridSetColumnWidth(grid, c, widths[c] + 20);
    gridKeepFixedWidths(grid);
    gridEnableRowResize(grid, FALSE);

    ThreadColor* colours = stats.doc->GetColorTable();
    long stitches = 0, trims = 0, jumps = 0;
    double length = 0;
    // Block lengths are in millimetres and shown in inches or metres, matching the title chosen
    // above: 2500 shows as 98.43 or 2.50.
    double unit = inch ? 25.4 : 1000.0;
    int row = 1;
    for (const StitchBlock& b : stats.table.blocks) {
        char text[32];
        // The block's number, then its colour counted from 1: the third block with colour 0 reads
        // "3(1)".
        std::snprintf(text, sizeof text, "%d(%d)", row, b.colour + 1);
        gridSetCellText(grid, row, 0, text);
        if (colours != NULL)
            paintOnColour(grid, row, 0, colours[b.colour].rgb);
        setCell(grid, row, 1, "%.0f", b.stitches);
        setCell(grid, row, 2, "%.0f", b.trims);
        setCell(grid, row, 3, "%.0f", b.jumps);
        setCell(grid, row, 4, "%-7.2f", b.length / unit);
        stitches += b.stitches;
        trims += b.trims;
        jumps += b.jumps;
        length += b.length;
        row++;
    }
    // After the loop the row is one past the last block, which is the grid's last row and holds
    // the totals.
    gridSetCellText(grid, row, 0, loadText(18100).c_str());
    setCell(grid, row, 1, "%.0f", (double)stitches);
    setCell(grid, row, 2, "%.0f", (double)trims);
    setCell(grid, row, 3, "%.0f", (double)jumps);
    setCell(grid, row, 4, "%-7.2f", length / unit);
    for (int c = 1; c <= 4; c++)
        gridSetCellBackColor(grid, row, c, kTotalColour);
}

BOOL initStatistics(HWND dialog)
{
    static const DialogText texts[] = {
        {1411, 15361}, {1412, 15362}, {1413, 15363},    {1414, 15364}, {1415, 15365}, {1416, 15366},
        {1417, 15367}, {1418, 15368}, {1419, 15369},    {1420, 15370}, {1421, 15371}, {1422, 15372},
        {1423, 15373}, {1424, 15374}, {1425, 15375},    {1426, 15376}, {1427, 15377}, {1428, 15378},
        {1429, 15379}, {IDOK, 15601}, {IDCANCEL, 15603}};
    dialogSetTexts(dialog, 15360, texts, sizeof texts / sizeof texts[0]);
    // Must come first: the emptiness test, the measures and the grid's row count depend on the
    // table.
    buildBlocks(stats.doc);
    // Without blocks the dialog ends during its initialisation, so it never appears.
    if (stats.table.blocks.empty()) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    char path[kDsgTextSize] = "";
    stats.doc->GetDesignFileName(path);
    SetDlgItemTextA(dialog, kPath, path);
    showMeasures(dialog);
    // Two rows more than there are blocks: the titles at the top and the totals at the bottom.
    stats.grid = replacePlaceholder(dialog, kStatsGrid, (int)stats.table.blocks.size() + 2, 5, 1, 1);
    if (stats.grid != NULL) {
        gridEnableSelection(stats.grid, FALSE);
        gridEnableColumnResize(stats.grid, FALSE);
        fillBlockGrid(stats.grid);
        gridEnableEditing(stats.grid, FALSE);
    }
    uiSetChildFonts(dialog, uiGetDialogFont());
    return TRUE;
}

// --- Thread consumption dialog ---------------------------------------------------------------

void showCost(int row)
{
    // Row 0 holds the titles, so grid row 1 shows uses[0].
    const ThreadUse& use = threads.uses[row - 1];
    setCell(threads.grid, row, 4, "%-8.3f", use.price);
    setCell(threads.grid, row, 5, "%-7.2f", use.cost);
}

void showTotalCost()
{
    // Summed afresh from the uses each time, so repeated price edits leave no rounding drift in
    // the total.
    double total = 0;
    for (const ThreadUse& use : threads.uses)
        total += use.cost;
    setCell(threads.grid, (int)threads.uses.size() + 1, 5, "%-7.2f", total);
}

void collectThreads()
{
    // Blocks are merged by colour in the order the colours first appear: blocks with colours 2, 0,
    // 2 give two entries, 2 and then 0.
    threads.uses.clear();
    ThreadColor* colours = stats.doc->GetColorTable();
    for (const StitchBlock& b : stats.table.blocks) {
        ThreadUse* found = NULL;
        for (ThreadUse& use : threads.uses)
            if (use.colour == b.colour)
                found = &use;
        if (found == NULL) {
            ThreadUse use = {};
            use.colour = b.colour;
            const ThreadColor* colour = colours != NULL ? &colours[b.colour] : NULL;
            // A thread without a name gets one made from a text resource, with the colour counted
            // from 1. That text is used as the format, so it must hold a single integer
            // placeholder; the same goes for the code below.
            if (colour != NULL && colour->name[0] != 0)
                std::snprintf(use.name, sizeof use.name, "%.31s", colour->name);
            else
                std::snprintf(use.name, sizeof use.name, loadText(18188).c_str(), b.colour + 1);
            if (colour != NULL && colour->number[0] != 0)
                std::snprintf(use.code, sizeof use.code, "%.31s", colour->number);
            else
                std::snprintf(use.code, sizeof use.code, loadText(18189).c_str(), b.colour + 1);
            // One byte longer than the stored field and zero-filled, so the text ends properly
            // even when the price fills the whole field.
            char price[sizeof colour->price + 1] = "";
            if (colour != NULL)
                std::memcpy(price, colour->price, sizeof colour->price);
            // A negative price loses its sign here, as it does when the user types one.
            use.price = (float)std::fabs(decimalValue(price));
            threads.uses.push_back(use);
            // Taken only after push_back, which may move the vector's elements. The pointer is not
            // used beyond this block's turn of the loop.
            found = &threads.uses.back();
        }
        found->length += b.length;
    }
    // Costs wait until all lengths are summed: 3500 mm at 2.00 per metre cost 7.00.
    for (ThreadUse& use : threads.uses)
        use.cost = use.price * use.length / 1000;
}

BOOL initThreads(HWND dialog)
{
    static const DialogText texts[] = {{1446, 15391}, {1447, 15392}, {IDOK, 15601}, {IDCANCEL, 15603}};
    dialogSetTexts(dialog, 15390, texts, sizeof texts / sizeof texts[0]);
    // Works on the table the statistics dialog built, and closes at once if that is empty.
    if (stats.table.blocks.empty()) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    collectThreads();
    int rows = (int)threads.uses.size() + 2;
    threads.grid = replacePlaceholder(dialog, kThreadGrid, rows, 6, 1, 1);
    if (threads.grid == NULL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    GridCtrl* grid = threads.grid;
    gridEnableSelection(grid, FALSE);
    const UINT titles[] = {18049, 18050, 18052, 18053, 18056, 18057};
    setTitles(grid, titles, 6);
    // Texts that set the column widths. Columns 1, 3 and 5 are measured with another text than
    // their title.
    const UINT samples[] = {18049, 18051, 18052, 18056, 18056, 18056};
    for (int c = 0; c < 6; c++)
        gridSetColumnWidth(grid, c, textWidth(loadText(samples[c]).c_str()) + 20);
    gridKeepFixedWidths(grid);
    gridEnableRowResize(grid, FALSE);
    ThreadColor* colours = stats.doc->GetColorTable();
    for (int row = 1; row < rows - 1; row++) {
        const ThreadUse& use = threads.uses[row - 1];
        setCell(grid, row, 0, "%.0f", use.colour + 1);
        gridSetCellFormat(grid, row, 0, DT_CENTER | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
        if (colours != NULL)
            paintOnColour(grid, row, 0, colours[use.colour].rgb);
        gridSetCellText(grid, row, 1, use.name);
        gridSetCellText(grid, row, 2, use.code);
        // Adding 5 mm, half of the last shown decimal, makes the rounding go upwards: 1001 mm
        // shows as 1.01 metres. Only the display is raised; the cost uses the plain length. The
        // column stays in metres even when inches are chosen.
        setCell(grid, row, 3, "%-7.2f", (use.length + 5) / 1000);
        showCost(row);
    }
    // The label and the total sit in the last two columns of the bottom row; the button colour
    // leaves only the total highlighted.
    for (int c = 1; c <= 4; c++)
        gridSetCellBackColor(grid, rows - 1, c, GetSysColor(COLOR_BTNFACE));
    gridSetCellText(grid, rows - 1, 4, loadText(18100).c_str());
    gridSetCellBackColor(grid, rows - 1, 5, kTotalColour);
    showTotalCost();
    uiSetChildFonts(dialog, uiGetDialogFont());
    return TRUE;
}

void threadNotify(GridNotify* note)
{
    int colourRows = (int)threads.uses.size();
    // Only prices in the colour rows can be edited, not the titles or the total. The row test also
    // keeps uses[row - 1] within the vector.
    bool priceCell = note->column == 4 && note->row >= 1 && note->row <= colourRows;
    if (note->hdr.code == (UINT)GN_BEGIN_EDIT && note->data != NULL) {
        GridEditQuery* query = (GridEditQuery*)note->data;
        // The grid asks before an edit starts, and the answer goes back through the query: refused
        // or not, and at most 10 characters.
        query->refuse = !priceCell;
        query->limit = 10;
    } else if (note->hdr.code == (UINT)GN_CELL_CHANGED && priceCell) {
        char text[GRID_TEXT_MAX + 1] = "";
        gridGetCellText(threads.grid, note->row, 4, text);
        ThreadUse& use = threads.uses[note->row - 1];
        // Typing "-2.5" for a thread of 4000 mm stores the price 2.5 and the cost 10.00. showCost
        // then replaces the typed text with the formatted price.
        use.price = (float)std::fabs(decimalValue(text));
        use.cost = use.price * use.length / 1000;
        showCost(note->row);
        showTotalCost();
        gridRedraw(threads.grid);
    }
}

// --- Stitch length dialog --------------------------------------------------------------------

void showBounds()
{
    // Row r runs from bound r - 1 to bound r, so with the initial bounds row 2 reads 0.20 to 1.00.
    // The last row gets no upper bound.
    for (int row = 1; row <= kStitchLengthRanges; row++) {
        setCell(lengthGrid, row, 0, "%-5.2f", lengthBounds[row - 1]);
        if (row < kStitchLengthRanges)
            setCell(lengthGrid, row, 1, "%-5.2f", lengthBounds[row]);
        // Counts made with the old bounds would no longer fit, so they are blanked until the next
        // count.
        gridSetCellText(lengthGrid, row, 2, "  ");
    }
}

void countLengths()
{
    // Counted from the document's stitches on every request. The same array is passed for each
    // object, so the counts add up over the design.
    long counts[kStitchLengthRanges] = {};
    CDudList* objects = CollectStitchObjects(stats.doc != NULL ? stats.doc->GetStiList() : NULL, FALSE);
    if (objects != NULL) {
        std::vector<double> xy;
        for (POSITION pos = objects->GetHeadPosition(); pos != NULL;) {
            CStitch* s = (CStitch*)objects->GetNext(pos);
            int count = s->CPly::GetKnotCount();
            const CPointD* knots = s->GetKnotArray();
            xy.resize(2 * (size_t)count);
            for (int i = 0; i < count; i++) {
                xy[2 * i] = knots[i].x;
                xy[2 * i + 1] = knots[i].y;
            }
            statsCountLengths(lengthBounds, xy.data(), count, counts);
        }
        objects->RemoveAll();
        delete objects;
    }
    for (int row = 1; row <= kStitchLengthRanges; row++)
        setCell(lengthGrid, row, 2, "%-6.0f", (double)counts[row - 1]);
    gridRedraw(lengthGrid);
}

BOOL initLengths(HWND dialog)
{
    static const DialogText texts[] = {
        {1451, 15396}, {1452, 15397}, {kCount, 15391}, {IDOK, 15601}, {IDCANCEL, 15603}};
    dialogSetTexts(dialog, 15395, texts, sizeof texts / sizeof texts[0]);
    // A title row and eight ranges. No column is fixed, because column 0 holds the lower bounds
    // that can be edited.
    lengthGrid = replacePlaceholder(dialog, kLengthGrid, 9, 3, 1, 0);
    if (lengthGrid == NULL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    gridEnableSelection(lengthGrid, FALSE);
    const UINT titles[] = {18101, 18102, 18097};
    setTitles(lengthGrid, titles, 3);
    int boundWidth = textWidth(loadText(18101).c_str()) + 18;
    gridSetColumnWidth(lengthGrid, 0, boundWidth);
    gridSetColumnWidth(lengthGrid, 1, boundWidth);
    gridSetColumnWidth(lengthGrid, 2, textWidth(loadText(18097).c_str()) + 18);
    gridKeepFixedWidths(lengthGrid);
    gridEnableRowResize(lengthGrid, FALSE);
    showBounds();
    uiSetChildFonts(dialog, uiGetDialogFont());
    // Does the first count as if the button had been pressed. It comes last because countLengths
    // needs the grid, and showBounds would blank the counts.
    SendMessageA(dialog, WM_COMMAND, kCount, 0);
    return TRUE;
}

void lengthNotify(GridNotify* note)
{
    if (note->hdr.code == (UINT)GN_BEGIN_EDIT && note->data != NULL) {
        GridEditQuery* query = (GridEditQuery*)note->data;
        // Only the lower bounds of rows 2 to 7 can be edited, so the first bound, 0, and the last,
        // 12, stay as they are.
        query->refuse = !(note->column == 0 && note->row >= 2 && note->row <= 7);
        query->limit = 7;
    } else if (note->hdr.code == (UINT)GN_CELL_CHANGED) {
        char text[GRID_TEXT_MAX + 1] = "";
        gridGetCellText(lengthGrid, note->row, note->column, text);
        // A bound that is no number or above the last is refused: the row shows its old bound.
        statsSetLowerBound(lengthBounds, note->row, text);
        // All rows are rewritten because a bound appears twice: the lower bound of row 3 is also
        // the upper bound of row 2.
        showBounds();
        gridRedraw(lengthGrid);
    }
}

INT_PTR CALLBACK lengthProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return initLengths(dialog);
    case WM_COMMAND:
        if (LOWORD(wParam) == kCount && lengthGrid != NULL)
            countLengths();
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_NOTIFY:
        // The pointer is null until the grid has been created, so notifications sent during its
        // creation are ignored.
        if (((NMHDR*)lParam)->idFrom == kLengthGrid && lengthGrid != NULL)
            lengthNotify((GridNotify*)lParam);
        return TRUE;
    case WM_DESTROY:
        // Only the pointer is dropped; the edited bounds stay in lengthBounds.
        lengthGrid = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK threadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return initThreads(dialog);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_NOTIFY:
        if (((NMHDR*)lParam)->idFrom == kThreadGrid && threads.grid != NULL)
            threadNotify((GridNotify*)lParam);
        return TRUE;
    case WM_DESTROY:
        // Typed prices go with the uses. They are not written to the document, so the next opening
        // starts from its prices again.
        threads.uses.clear();
        threads.grid = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK statsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return initStatistics(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kOpenLengths:
            // Both inner dialogs are modal and owned by this one, so stats.doc and the block table
            // stay valid while they run.
            DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_STITCH_LENGTHS), dialog, lengthProc,
                            0);
            break;
        case kOpenThreads:
            DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_THREAD_CONSUMPTION), dialog,
                            threadProc, 0);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        }
        return TRUE;
    case WM_DESTROY:
        stats.table.blocks.clear();
        stats.grid = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}
} // namespace

int statsDialogShow(HWND owner, CDocument* document)
{
    // The class is checked before the cast below, so a document of another kind gives -1.
    if (owner == NULL || document == NULL || !document->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
        return -1;
    CZuvoDoc* doc = (CZuvoDoc*)document;
    if (doc->GetStiList() == NULL || doc->GetStiList()->GetSize() == 0) {
        appMessageBeep(0xFFFFFFFF);
        return -1;
    }
    // Set before the dialog starts, since its initialisation reads the document, and reset only
    // after the modal loop has ended. The result is 0 even when the dialog closed itself for lack
    // of blocks.
    stats.doc = doc;
    stats.table.blocks.clear();
    DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_STITCH_STATISTICS), owner, statsProc, 0);
    stats.doc = NULL;
    return 0;
}
