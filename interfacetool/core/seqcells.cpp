// The sewing-sequence view's arithmetic over plain item records.
#include "interfacetool/core/seqcells.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Lays stitch items out as a grid of cells, maps cells to items and back, and works mouse gestures
// and drops on the selection. The block numbers from seqAssignBlocks and the visible flags from
// seqApplyFilter must be set first, because mapping, range selection and drop order read them. In
// mode kSeqModeBlocks cells and hits are block numbers; in the other modes cell n is the n-th
// visible item, while hits are list positions. A press leaves its anchor or pending toggle in
// SeqGesture, and the release or the start of a drag settles the toggle. A drop only yields a
// permutation of positions; the items themselves are not reordered here.
const int kSeqModes[kSeqModeCount] = {kSeqModeBlocks, kSeqModeAll,    kSeqModeSelected, kSeqModeManual,
                                      kSeqModeFill,   kSeqModeRadial, kSeqModeLine};

// A block is a run of neighbours of equal colour, so a colour that returns later opens a new
// block: colours 3, 3, 5, 3 give blocks 0, 0, 1, 2. The numbers never fall along the list, which
// is why the last item's block can stand for the highest one.
void seqAssignBlocks(std::vector<SeqItem>& items)
{
    int block = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && items[i].colour != items[i - 1].colour)
            ++block;
        items[i].block = block;
    }
}

// Family or type alone is enough: an item of type 1071 shows in kSeqModeRadial whatever its
// family. Modes without a case of their own show everything.
bool seqModeShows(int mode, int family, int type)
{
    switch (mode) {
    case kSeqModeManual:
        return family == 1000;
    case kSeqModeFill:
        return family == 1010 || type == 1072 || type == 1073 || type == 1074 || type == 1075 ||
               type == 1077 || type == 1078 || type == 1079;
    case kSeqModeRadial:
        return family == 1030 || type == 1071;
    case kSeqModeLine:
        return family == 1050;
    default:
        return true;
    }
}

int seqApplyFilter(std::vector<SeqItem>& items, int mode, int prevMode)
{
    if (items.empty())
        return 0;
    // Since blocks count from 0 without gaps, the last item's number plus one is the number of
    // cells.
    if (mode == kSeqModeBlocks) {
        for (SeqItem& item : items)
            item.visible = 1;
        return items.back().block + 1;
    }
    int cells = 0;
    for (SeqItem& item : items) {
        if (mode == kSeqModeSelected) {
            // The selection is copied to the marks only when the mode changes. Filtering again in
            // the same mode keeps the cells, even if their objects have been deselected meanwhile;
            // passing a different prevMode takes a fresh copy.
            if (mode != prevMode)
                item.mark = item.selected ? 1 : 0;
            item.visible = item.mark != 0;
        } else {
            item.visible = seqModeShows(mode, item.family, item.type) ? 1 : 0;
        }
        // This sum works because both branches store exactly 0 or 1 in visible.
        cells += item.visible;
    }
    return cells;
}

// Rounds up: with five columns, 5 cells give 4 / 5 + 1 = 1 row and 6 cells give 5 / 5 + 1 = 2.
int seqRows(int cellCount)
{
    return cellCount > 0 ? (cellCount - 1) / kSeqColumns + 1 : 1;
}

int seqScrollHeight(int cellCount)
{
    return seqRows(cellCount) * kSeqPitchY + kSeqMargin;
}

void seqCellOrigin(int cell, int* x, int* y)
{
    *x = kSeqMargin + (cell % kSeqColumns) * kSeqPitchX;
    *y = kSeqMargin + (cell / kSeqColumns) * kSeqPitchY;
}

int seqHitTestCell(int x, int y, int cellCount)
{
    // The margin has to be ruled out before dividing, because integer division truncates towards
    // zero: x = 0 would give (0 - 6) / 137 = 0 and so count as the first column.
    if (x < kSeqMargin || y < kSeqMargin)
        return -1;
    int row = (y - kSeqMargin) / kSeqPitchY;
    int column = (x - kSeqMargin) / kSeqPitchX;
    // Without this test a point right of the fifth column would be taken for a cell of the next
    // row.
    if (column >= kSeqColumns)
        return -1;
    int cell = row * kSeqColumns + column;
    int ox, oy;
    seqCellOrigin(cell, &ox, &oy);
    // The pitch is wider than the cell, so the gaps between cells must miss. At x = 140 the column
    // is 134 / 137 = 0, whose cell ends at 6 + 128 = 134, and the result is -1.
    if (x >= ox + kSeqThumb || y >= oy + kSeqClickHeight)
        return -1;
    return cell < cellCount ? cell : -1;
}

int seqCellToItem(const std::vector<SeqItem>& items, int mode, int cell, int cellCount)
{
    if (cell < 0 || cell >= cellCount)
        return -1;
    if (mode == kSeqModeBlocks)
        return cell;
    int n = 0;
    // The counter advances only on visible items, as the right side of && is skipped for hidden
    // ones. With visible flags 1, 0, 1, cell 1 gives position 2.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].visible && n++ == cell)
            return static_cast<int>(i);
    return -1;
}

// The inverse of seqCellToItem: an item's cell is the number of visible items before it. Block
// numbers pass through without a range check.
int seqItemToCell(const std::vector<SeqItem>& items, int mode, int item)
{
    if (mode == kSeqModeBlocks)
        return item;
    if (item < 0 || item >= static_cast<int>(items.size()) || !items[item].visible)
        return -1;
    int n = 0;
    for (int i = 0; i < item; ++i)
        n += items[i].visible ? 1 : 0;
    return n;
}

SeqCellRange seqVisibleCellRange(int scrollY, int clientHeight, int cellCount)
{
    SeqCellRange range;
    // The top margin counts with row 0. At scrollY 200 the first row is 194 / 156 = 1, so the
    // first cell is 5 and originY is 156 + 6 - 200 = -38: the row begins 38 pixels above the
    // client area.
    int firstRow = scrollY < kSeqMargin ? 0 : (scrollY - kSeqMargin) / kSeqPitchY;
    range.first = firstRow * kSeqColumns;
    // Takes whole rows down to the one at the bottom edge. With scrollY 200 and height 468 that is
    // row 662 / 156 = 4, ending at cell 24; the next line then cuts the range to the cells there
    // are, and no cells leave last at -1.
    range.last = ((scrollY + clientHeight - kSeqMargin) / kSeqPitchY + 1) * kSeqColumns - 1;
    range.last = std::min(range.last, cellCount - 1);
    range.originY = firstRow * kSeqPitchY + kSeqMargin - scrollY;
    return range;
}

SeqBlockInfo seqBlockInfo(const std::vector<SeqItem>& items, int block)
{
    SeqBlockInfo info = {block, -1, -1, 0, 0, 0};
    for (size_t i = 0; i < items.size(); ++i) {
        const SeqItem& item = items[i];
        if (item.block != block)
            continue;
        if (info.first < 0)
            info.first = static_cast<int>(i);
        info.last = static_cast<int>(i);
        info.total += item.points;
        info.anySelected |= item.selected ? 1 : 0;
        info.anyTrim |= item.endsTrim ? 1 : 0;
    }
    return info;
}

bool seqCellSelected(const std::vector<SeqItem>& items, int mode, int cell, int cellCount)
{
    if (mode == kSeqModeBlocks)
        return cell >= 0 && cell < cellCount && seqBlockInfo(items, cell).anySelected;
    int item = seqCellToItem(items, mode, cell, cellCount);
    return item >= 0 && items[item].selected;
}

namespace
{
// Turning an item off always works, turning it on only if it is selectable. Setting the flag
// directly elsewhere would skip that rule.
void select(SeqItem& item, bool on)
{
    item.selected = on && item.selectable ? 1 : 0;
}

void deselectAll(std::vector<SeqItem>& items)
{
    for (SeqItem& item : items)
        item.selected = 0;
}

// Items hidden by the filter keep their selection, so a click in a filtered mode does not disturb
// what the user cannot see.
void deselectVisible(std::vector<SeqItem>& items)
{
    for (SeqItem& item : items)
        if (item.visible)
            item.selected = 0;
}

int lastBlock(const std::vector<SeqItem>& items)
{
    return items.empty() ? -1 : items.back().block;
}

// Selects the objects of blocks a..b (either order, brought inside the blocks there are).
void selectBlocks(std::vector<SeqItem>& items, int a, int b)
{
    // Clamping copes with an anchor left from an earlier list: with last block 2, anchor 7 and hit
    // 1 select blocks 1 to 2, and an anchor of -1 counts as 0.
    int last = lastBlock(items);
    int low = std::max(0, std::min(std::min(a, b), last));
    int high = std::max(0, std::min(std::max(a, b), last));
    for (SeqItem& item : items)
        if (item.block >= low && item.block <= high)
            select(item, true);
}

// Selects the visible items between list positions a and b (either order, inside the list).
void selectVisibleRange(std::vector<SeqItem>& items, int a, int b)
{
    // The list must not be empty, because the clamped bounds are then both 0 and item 0 would be
    // read. The calls in seqButtonDown come after validItem has accepted the hit.
    int last = static_cast<int>(items.size()) - 1;
    int low = std::max(0, std::min(std::min(a, b), last));
    int high = std::max(0, std::min(std::max(a, b), last));
    for (int i = low; i <= high; ++i)
        if (items[i].visible)
            select(items[i], true);
}

bool blockHasSelected(const std::vector<SeqItem>& items, int block)
{
    for (const SeqItem& item : items)
        if (item.block == block && item.selected)
            return true;
    return false;
}

bool validItem(const std::vector<SeqItem>& items, int item)
{
    return item >= 0 && item < static_cast<int>(items.size());
}
} // namespace

void seqButtonDown(std::vector<SeqItem>& items, int mode, int hit, int keys, SeqGesture* gesture)
{
    bool blocks = mode == kSeqModeBlocks;
    // A press on nothing leaves the gesture as it is, so the anchor survives. Block mode drops the
    // whole selection whatever the keys; the other modes drop the visible part, and only without a
    // modifier.
    if (blocks ? (hit < 0 || hit > lastBlock(items)) : !validItem(items, hit)) {
        if (blocks)
            deselectAll(items);
        else if (keys == 0)
            deselectVisible(items);
        return;
    }
    switch (keys & (kSeqShift | kSeqCtrl)) {
    // A press on something already selected keeps the whole selection so that it can be dragged;
    // seqButtonUp narrows it to the hit if no drag followed. In that case block mode also keeps
    // its old anchor, while the other modes move it.
    case 0:
        if (blocks) {
            if (!blockHasSelected(items, hit)) {
                deselectAll(items);
                selectBlocks(items, hit, hit);
                gesture->anchor = hit;
            }
        } else {
            if (!items[hit].selected) {
                deselectVisible(items);
                select(items[hit], true);
            }
            gesture->anchor = hit;
        }
        break;
    // The anchor stays put, so successive Shift clicks stretch or shrink the range around the same
    // end.
    case kSeqShift:
        if (blocks) {
            deselectAll(items);
            selectBlocks(items, gesture->anchor, hit);
        } else {
            deselectVisible(items);
            selectVisibleRange(items, gesture->anchor, hit);
        }
        break;
    // Nothing is toggled yet. A release flips the hit, whereas a drag must include it, which
    // seqSelectPending sees to.
    case kSeqCtrl:
        gesture->pendingToggle = gesture->anchor = hit;
        break;
    // Shift with Ctrl adds the range to the selection instead of replacing it.
    default:
        if (blocks)
            selectBlocks(items, gesture->anchor, hit);
        else
            selectVisibleRange(items, gesture->anchor, hit);
        break;
    }
}

void seqButtonUp(std::vector<SeqItem>& items, int mode, int hit, int keys, SeqGesture* gesture)
{
    bool blocks = mode == kSeqModeBlocks;
    // The toggle acts on what was pressed, not on what lies under the cursor at release. It is
    // reset first, so it is applied once.
    if (gesture->pendingToggle != -1) {
        int pending = gesture->pendingToggle;
        gesture->pendingToggle = -1;
        // Each object flips on its own, so a half-selected block is inverted: flags 1, 0 become 0,
        // 1.
        if (blocks) {
            for (SeqItem& item : items)
                if (item.block == pending)
                    select(item, !item.selected);
        } else if (validItem(items, pending) && items[pending].visible) {
            select(items[pending], !items[pending].selected);
        }
        return;
    }
    // A Shift release must leave the range chosen by the press alone.
    if ((keys & kSeqShift) || hit < 0)
        return;
    if (blocks) {
        if (hit > lastBlock(items))
            return;
        deselectAll(items);
        selectBlocks(items, hit, hit);
    } else if (validItem(items, hit)) {
        deselectVisible(items);
        if (items[hit].visible)
            select(items[hit], true);
    }
}

// Selects rather than flips, so an object that was already selected stays in the drag. The gesture
// is only read; clearing the pending toggle is the caller's part.
void seqSelectPending(std::vector<SeqItem>& items, int mode, const SeqGesture* gesture)
{
    int pending = gesture->pendingToggle;
    if (pending < 0)
        return;
    if (mode == kSeqModeBlocks) {
        for (SeqItem& item : items)
            if (item.block == pending)
                select(item, true);
    } else if (validItem(items, pending) && items[pending].visible) {
        select(items[pending], true);
    }
}

bool seqAnyVisibleSelected(const std::vector<SeqItem>& items)
{
    for (const SeqItem& item : items)
        if (item.visible && item.selected)
            return true;
    return false;
}

// Every position appears once in the result. The moved items keep their relative order and land
// directly before an anchor that stays in place.
std::vector<int> seqDropOrder(const std::vector<SeqItem>& items, int mode, int target, int* anchor)
{
    const int n = static_cast<int>(items.size());
    std::vector<int> order;
    order.reserve(items.size());
    std::vector<int> moved;
    if (mode == kSeqModeBlocks) {
        int last = lastBlock(items);
        // The anchor is the first block from the target on without a selected object. If there is
        // none the last block serves, and its own selected objects stay where they are. With one
        // item in each of blocks 0 to 2, dropping item 0 on block 2 gives 1, 0, 2.
        int anchorBlock = std::max(0, target);
        while (anchorBlock <= last && blockHasSelected(items, anchorBlock))
            ++anchorBlock;
        if (anchorBlock > last)
            anchorBlock = last;
        for (int i = 0; i < n; ++i)
            if (items[i].selected && items[i].block != anchorBlock)
                moved.push_back(i);
        bool placed = false;
        for (int i = 0; i < n; ++i) {
            if (!placed && items[i].block == anchorBlock) {
                order.insert(order.end(), moved.begin(), moved.end());
                placed = true;
            }
            if (!(items[i].selected && items[i].block != anchorBlock))
                order.push_back(i);
        }
        if (!placed)
            order.insert(order.end(), moved.begin(), moved.end());
        // The new anchor is the first block holding a selected object once the blocks follow the
        // new order.
        *anchor = -1;
        // The stored block numbers no longer fit, because moving items can join or split colour
        // runs. Colours 1, 2, 1 with item 0 dropped on block 2 become 2, 1, 1, so the moved item
        // now lies in block 1.
        int block = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            if (k > 0 && items[order[k]].colour != items[order[k - 1]].colour)
                ++block;
            if (items[order[k]].selected) {
                *anchor = block;
                break;
            }
        }
        return order;
    }
    int anchorItem = -1;
    for (int i = std::max(0, target); i < n; ++i)
        if (items[i].visible && !items[i].selected) {
            anchorItem = i;
            break;
        }
    // With no unselected visible item from the target on, the last selected one becomes the anchor
    // and the others gather before it. Of four visible items with 0 and 3 selected, a drop on 3
    // gives 1, 2, 0, 3.
    if (anchorItem < 0)
        for (int i = n - 1; i >= 0; --i)
            if (items[i].visible && items[i].selected) {
                anchorItem = i;
                break;
            }
    // Selected items hidden by the filter are not moved; they keep their order among the items
    // that stay.
    auto moves = [&](int i) { return i != anchorItem && items[i].visible && items[i].selected; };
    for (int i = 0; i < n; ++i)
        if (moves(i))
            moved.push_back(i);
    for (int i = 0; i < n; ++i) {
        if (i == anchorItem)
            order.insert(order.end(), moved.begin(), moved.end());
        if (!moves(i))
            order.push_back(i);
    }
    if (anchorItem < 0)
        order.insert(order.end(), moved.begin(), moved.end());
    *anchor = -1;
    // Here the anchor is a position in the new order, not in the old list; for 1, 2, 0, 3 with
    // items 0 and 3 selected it is 2.
    for (size_t k = 0; k < order.size(); ++k)
        if (items[order[k]].visible && items[order[k]].selected) {
            *anchor = static_cast<int>(k);
            break;
        }
    return order;
}

int seqScrollTarget(const std::vector<SeqItem>& items, int mode, int target, int dir, int cellCount)
{
    if (cellCount <= 0)
        return target;
    int cell = seqItemToCell(items, mode, target);
    // A step is one grid row, held inside the cells: of 12 cells, 9 goes down to 11 and 3 goes up
    // to 0. A hidden target counts as cell -1, so a step up lands on cell 0.
    if (dir == 1)
        cell = std::max(cell - kSeqColumns, 0);
    else if (dir == 2)
        cell = std::min(cell + kSeqColumns, cellCount - 1);
    else
        return target;
    return seqCellToItem(items, mode, cell, cellCount);
}

// Interprets the format itself instead of handing it to printf, so a loaded string with too many
// or unexpected conversions cannot read arguments that were never passed.
void seqFormatInts(char* out, size_t size, const char* format, const long* values, int count)
{
    if (!out || size == 0)
        return;
    size_t used = 0;
    int next = 0;
    auto put = [&](const char* text, size_t length) {
        // One byte is held back for the terminator, so long text is cut and never overruns the
        // buffer.
        size_t room = size - 1 - used;
        length = std::min(length, room);
        memcpy(out + used, text, length);
        used += length;
    };
    for (const char* p = format ? format : ""; *p && used + 1 < size; ++p) {
        if (*p != '%') {
            put(p, 1);
            continue;
        }
        const char* conv = p + 1;
        if (*conv == 'l')
            ++conv;
        if (*conv == 'd' || *conv == 'i' || *conv == 'u') {
            char number[24];
            long value = next < count && values ? values[next] : 0;
            // Counted even after the values have run out, where the conversion prints 0.
            ++next;
            int length = snprintf(number, sizeof number, "%ld", value);
            put(number, static_cast<size_t>(std::max(length, 0)));
            p = conv;
        } else if (p[1] == '%') {
            put("%", 1);
            ++p;
        } else {
            // Only the percent sign is copied here; the characters after it pass through the loop
            // as plain text, so "%s" comes out unchanged.
            put(p, 1);
        }
    }
    out[used] = 0;
}

void seqBlockLabel(char* out, size_t size, const SeqBlockInfo& info, const char* singleTrimFormat,
                   const char* rangeTrimFormat)
{
    // List positions count from 0 and labels from 1: first 4, last 6 and 120 points read "5-7
    // (120)" without a trim.
    long first = info.first + 1, last = info.last + 1;
    if (info.first == info.last) {
        const long values[] = {first, info.total};
        seqFormatInts(out, size, info.anyTrim ? singleTrimFormat : "%d (%ld)", values, 2);
    } else {
        const long values[] = {first, last, info.total};
        seqFormatInts(out, size, info.anyTrim ? rangeTrimFormat : "%d-%d (%ld)", values, 3);
    }
}

void seqItemLabel(char* out, size_t size, const SeqItem& item, const char* trimFormat)
{
    // The number shown is the position stored when the items were built, not the cell, so it does
    // not change with the filter.
    const long values[] = {item.index + 1, item.points};
    seqFormatInts(out, size, item.endsTrim ? trimFormat : "%d (%d)", values, 2);
}
