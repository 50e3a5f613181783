// The sewing-sequence view's grid, filters, selection gestures, drop order and labels.
#include "interfacetool/core/seqcells.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Items from a colour string ("aab" = two objects of colour a, one of b), all selectable; family
// 1010 unless given.
std::vector<SeqItem> makeItems(const std::string& colours, const std::string& selected = "",
                               const std::vector<int>& families = {})
{
    std::vector<SeqItem> items;
    for (size_t i = 0; i < colours.size(); ++i) {
        SeqItem item = {};
        item.index = static_cast<int>(i);
        item.colour = colours[i] - 'a';
        item.family = i < families.size() ? families[i] : 1010;
        item.type = 1011;
        item.selected = i < selected.size() && selected[i] == 'x';
        item.selectable = 1;
        item.points = 10 * static_cast<long>(i + 1);
        items.push_back(item);
    }
    seqAssignBlocks(items);
    return items;
}

std::string selection(const std::vector<SeqItem>& items)
{
    std::string s;
    for (const SeqItem& item : items)
        s += item.selected ? 'x' : '.';
    return s;
}

std::vector<int> positions(const std::vector<SeqItem>& items, const std::vector<int>& order)
{
    std::vector<int> out;
    for (int k : order)
        out.push_back(items[k].index);
    return out;
}

TEST(SeqCells, BlocksRiseAtEveryColourChange)
{
    auto items = makeItems("aabaac");
    std::vector<int> blocks;
    for (const SeqItem& item : items)
        blocks.push_back(item.block);
    EXPECT_EQ(blocks, (std::vector<int>{0, 0, 1, 2, 2, 3}));
    EXPECT_EQ(seqApplyFilter(items, kSeqModeBlocks, 0), 4);
    SeqBlockInfo info = seqBlockInfo(items, 2);
    EXPECT_EQ(info.first, 3);
    EXPECT_EQ(info.last, 4);
    EXPECT_EQ(info.total, 40 + 50);
}

TEST(SeqCells, ModesFilterByFamilyTypeAndTheCapturedSelection)
{
    auto items = makeItems("abcdef", "x.x...", {1000, 1010, 1030, 1050, 1090, 1090});
    items[4].type = 1071; // radial lettering
    items[5].type = 1072; // fill lettering
    const struct {
        int mode;
        int cells;
        std::string visible;
    } cases[] = {
        {kSeqModeBlocks, 6, "111111"}, {kSeqModeAll, 6, "111111"},  {kSeqModeSelected, 2, "101000"},
        {kSeqModeManual, 1, "100000"}, {kSeqModeFill, 2, "010001"}, {kSeqModeRadial, 2, "001010"},
        {kSeqModeLine, 1, "000100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(seqApplyFilter(items, c.mode, 0), c.cells);
        std::string visible;
        for (const SeqItem& item : items)
            visible += item.visible ? '1' : '0';
        EXPECT_EQ(visible, c.visible);
    }
    // The selected mode keeps its set while the selection changes, until it is entered afresh.
    seqApplyFilter(items, kSeqModeSelected, 0);
    items[1].selected = 1;
    EXPECT_EQ(seqApplyFilter(items, kSeqModeSelected, kSeqModeSelected), 2);
    EXPECT_EQ(seqApplyFilter(items, kSeqModeSelected, 0), 3);
}

TEST(SeqCells, HitTestingKeepsToTheClickableRectanglesAndTheCellCount)
{
    const struct {
        int x, y, cells, hit;
    } cases[] = {
        {6, 6, 10, 0},
        {133, 155, 10, 0},   // last pixel of the first rectangle
        {134, 10, 10, -1},   // between thumbnails
        {6 + 137, 6, 10, 1}, // second column
        {6 + 4 * 137 + 127, 6, 10, 4},
        {686, 10, 10, -1}, // margin right of the fifth column
        {690, 10, 10, -1},
        {6, 156, 10, -1}, // below the clickable band of the first row
        {6, 162, 10, 5},  // second row
        {6, 162, 5, -1},  // no fifth cell
        {3, 3, 10, -1},   // top-left margin
        {-20, 10, 10, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(seqHitTestCell(c.x, c.y, c.cells), c.hit);
    }
}

TEST(SeqCells, VisibleRangeAndScrollHeight)
{
    EXPECT_EQ(seqScrollHeight(0), 162);
    EXPECT_EQ(seqScrollHeight(5), 162);
    EXPECT_EQ(seqScrollHeight(6), 318);
    const struct {
        int scrollY, height, cells, first, last, originY;
    } cases[] = {
        {0, 468, 30, 0, 14, 6},
        {5, 468, 30, 0, 14, 1},
        {162, 468, 30, 5, 24, 0},
        {200, 468, 12, 5, 11, -38},
    };
    for (const auto& c : cases) {
        SeqCellRange r = seqVisibleCellRange(c.scrollY, c.height, c.cells);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
        EXPECT_EQ(r.originY, c.originY);
    }
}

TEST(SeqCells, CellsMapToVisibleItems)
{
    auto items = makeItems("abcd", "", {1000, 1010, 1000, 1010});
    int cells = seqApplyFilter(items, kSeqModeManual, 0);
    EXPECT_EQ(seqCellToItem(items, kSeqModeManual, 1, cells), 2);
    EXPECT_EQ(seqCellToItem(items, kSeqModeManual, 2, cells), -1);
    EXPECT_EQ(seqItemToCell(items, kSeqModeManual, 2), 1);
    EXPECT_EQ(seqItemToCell(items, kSeqModeManual, 1), -1);
    EXPECT_EQ(seqItemToCell(items, kSeqModeManual, 9), -1);
}

// The selection table of a button press, items mode (all visible) and blocks mode.
TEST(SeqCells, ButtonDownFollowsTheSelectionTable)
{
    const struct {
        int mode;
        std::string colours, before;
        int anchor, hit, keys;
        std::string after;
        int anchorAfter, pending;
    } cases[] = {
        {kSeqModeAll, "abcde", "x....", 0, 2, 0, "..x..", 2, -1},
        {kSeqModeAll, "abcde", "x.x..", 0, 2, 0, "x.x..", 2, -1}, // already selected: kept
        {kSeqModeAll, "abcde", "x....", 1, 3, kSeqShift, ".xxx.", 1, -1},
        {kSeqModeAll, "abcde", "....x", 3, 1, kSeqShift, ".xxx.", 3, -1},
        {kSeqModeAll, "abcde", "x....", 0, 3, kSeqCtrl, "x....", 3, 3},
        {kSeqModeAll, "abcde", "....x", 1, 2, kSeqCtrl | kSeqShift, ".xx.x", 1, -1},
        {kSeqModeAll, "abcde", "xx...", 0, -1, 0, ".....", 0, -1},
        {kSeqModeAll, "abcde", "xx...", 0, -1, kSeqCtrl, "xx...", 0, -1},
        {kSeqModeAll, "abcde", "xx...", 9, 3, kSeqShift, "...xx", 9, -1}, // range stops at the end
        {kSeqModeBlocks, "aabbc", "x....", 0, 1, 0, "..xx.", 1, -1},
        {kSeqModeBlocks, "aabbc", ".x...", 2, 0, 0, ".x...", 2, -1}, // block holds a selection
        {kSeqModeBlocks, "aabbc", "....x", 0, 1, kSeqShift, "xxxx.", 0, -1},
        {kSeqModeBlocks, "aabbc", "....x", 0, 1, kSeqCtrl, "....x", 1, 1},
        {kSeqModeBlocks, "aabbc", "....x", 0, 1, kSeqCtrl | kSeqShift, "xxxxx", 0, -1},
        {kSeqModeBlocks, "aabbc", "xx..x", 0, -1, kSeqCtrl, ".....", 0, -1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        auto items = makeItems(c.colours, c.before);
        seqApplyFilter(items, c.mode, 0);
        SeqGesture g = {c.anchor, -1};
        seqButtonDown(items, c.mode, c.hit, c.keys, &g);
        EXPECT_EQ(selection(items), c.after);
        EXPECT_EQ(g.anchor, c.anchorAfter);
        EXPECT_EQ(g.pendingToggle, c.pending);
    }
}

TEST(SeqCells, ButtonUpNarrowsAPlainClickAndResolvesACtrlClick)
{
    auto items = makeItems("abcde", "xxx..");
    seqApplyFilter(items, kSeqModeAll, 0);
    SeqGesture g = {0, -1};
    seqButtonDown(items, kSeqModeAll, 1, 0, &g);
    EXPECT_EQ(selection(items), "xxx..");
    seqButtonUp(items, kSeqModeAll, 1, 0, &g);
    EXPECT_EQ(selection(items), ".x...");

    seqButtonDown(items, kSeqModeAll, 1, kSeqCtrl, &g);
    seqButtonUp(items, kSeqModeAll, 1, kSeqCtrl, &g);
    EXPECT_EQ(selection(items), ".....");
    EXPECT_EQ(g.pendingToggle, -1);

    // Blocks: a plain click on a block holding a selection narrows to that block on release.
    auto blocks = makeItems("aabbc", "xxxx.");
    seqApplyFilter(blocks, kSeqModeBlocks, 0);
    SeqGesture b = {0, -1};
    seqButtonDown(blocks, kSeqModeBlocks, 1, 0, &b);
    EXPECT_EQ(selection(blocks), "xxxx.");
    EXPECT_EQ(b.anchor, 0);
    seqButtonUp(blocks, kSeqModeBlocks, 1, 0, &b);
    EXPECT_EQ(selection(blocks), "..xx.");

    // An unselectable object stays unselected.
    auto locked = makeItems("ab");
    locked[1].selectable = 0;
    seqApplyFilter(locked, kSeqModeAll, 0);
    SeqGesture l = {0, -1};
    seqButtonDown(locked, kSeqModeAll, 1, 0, &l);
    EXPECT_EQ(selection(locked), "..");
}

TEST(SeqCells, DropOrders)
{
    const struct {
        int mode;
        std::string colours, selected;
        std::vector<int> families;
        int target;
        std::vector<int> order;
        int anchor;
    } cases[] = {
        // Items before the target.
        {kSeqModeAll, "abcde", "x....", {}, 3, {1, 2, 0, 3, 4}, 2},
        // On a selected cell: before the next unselected one after it.
        {kSeqModeAll, "abcde", ".xx..", {}, 1, {0, 1, 2, 3, 4}, 1},
        {kSeqModeAll, "abcde", "x.x..", {}, 2, {1, 0, 2, 3, 4}, 1},
        // On the last cell while selected: gathered at the end.
        {kSeqModeAll, "abcde", "x...x", {}, 4, {1, 2, 3, 0, 4}, 3},
        // Hidden items (family 1000 in the fill mode) keep their places.
        {kSeqModeFill, "abcde", "x....", {1010, 1000, 1010, 1000, 1010}, 4, {1, 2, 3, 0, 4}, 3},
        {kSeqModeFill, "abcde", "....x", {1010, 1000, 1010, 1000, 1010}, 0, {4, 0, 1, 2, 3}, 0},
        // Blocks: the first object of a block moves, the rest stays; moved blocks merge.
        {kSeqModeBlocks, "abab", "x....", {}, 3, {1, 2, 0, 3}, 1},
        {kSeqModeBlocks, "aba", ".x.", {}, 0, {1, 0, 2}, 0},
        {kSeqModeBlocks, "aab", "xx.", {}, 0, {0, 1, 2}, 0}, // onto itself: nothing moves
        // Dropping on the last block while it holds a selection: before its first object.
        {kSeqModeBlocks, "abc", "x.x", {}, 2, {1, 0, 2}, 1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        auto items = makeItems(c.colours, c.selected, c.families);
        seqApplyFilter(items, c.mode, 0);
        int anchor = -2;
        EXPECT_EQ(positions(items, seqDropOrder(items, c.mode, c.target, &anchor)), c.order);
        EXPECT_EQ(anchor, c.anchor);
    }
}

TEST(SeqCells, AutoScrollStopsAtTheFirstAndLastVisibleCell)
{
    std::vector<int> families(14, 1010);
    families[13] = 1000; // hidden last object
    auto items = makeItems(std::string(14, 'a'), "", families);
    int cells = seqApplyFilter(items, kSeqModeFill, 0);
    ASSERT_EQ(cells, 13);
    EXPECT_EQ(seqScrollTarget(items, kSeqModeFill, 9, 2, cells), 12);
    EXPECT_EQ(seqScrollTarget(items, kSeqModeFill, 12, 2, cells), 12);
    EXPECT_EQ(seqScrollTarget(items, kSeqModeFill, 3, 1, cells), 0);
    EXPECT_EQ(seqScrollTarget(items, kSeqModeFill, 7, 1, cells), 2);
}

TEST(SeqCells, LabelsAreBoundedAndTakeOnlyWholeNumbers)
{
    char out[64];
    SeqBlockInfo single = {0, 2, 2, 30, 0, 0};
    seqBlockLabel(out, sizeof out, single, "%d T (%ld)", "%d-%d T (%ld)");
    EXPECT_STREQ(out, "3 (30)");
    SeqBlockInfo range = {1, 0, 3, 100, 0, 1};
    seqBlockLabel(out, sizeof out, range, "%d T (%ld)", "%d-%d T (%ld)");
    EXPECT_STREQ(out, "1-4 T (100)");
    SeqItem item = {};
    item.index = 4;
    item.points = 7;
    item.endsTrim = 1;
    seqItemLabel(out, sizeof out, item, "%d (%d) trim");
    EXPECT_STREQ(out, "5 (7) trim");

    const struct {
        const char* format;
        size_t size;
        const char* expect;
    } cases[] = {
        {"%s%n%x 100%% %d", 64, "%s%n%x 100% 1"}, // nothing but whole numbers is read
        {"%d %d %d %d", 64, "1 2 0 0"},           // values run out: 0
        {"%d-%d", 4, "1-2"},
        {"abcdef", 3, "ab"},
        {"%d", 1, ""},
    };
    const long values[] = {1, 2};
    for (const auto& c : cases) {
        char small[64];
        seqFormatInts(small, c.size, c.format, values, 2);
        EXPECT_STREQ(small, c.expect);
    }
}
} // namespace
