#include "library/toolkit/filemgrlayout.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t D = kFileMgrUseDefault;
}

TEST(FileMgrSettings, ValuesAsStoredAndHeldOnTheScreen)
{
    struct Case {
        const char* text;
        int result;
        FileMgrSettings want;
    } cases[] = {
        {"10,20,300,200,150,90", 0, {10, 20, 300, 200, 150, 90}},
        {"10 20\t300, 200", 0, {10, 20, 300, 200, 0, 0}},  // blanks part too; no list place
        {"-5,-7,300,200,1,2", 0, {0, 0, 300, 200, 1, 2}},  // negative x and y give 0
        {"900,700,300,200", 0, {900, 700, 124, 68, 0, 0}}, // cut at the screen's edges
        {"0,20,1024,200", 0, {0, 20, 1024, 200, 0, 0}},    // reaching the edge: screen - x
        {"0,0,0,200,5,6", 6, {D, D, D, D, 5, 6}},          // 0 size: the default rectangle
        {"0,0,300,0", 6, {D, D, D, D, 0, 0}},
        {"", 1, {D, D, D, D, 0, 0}},
        {"10", 3, {D, D, D, D, 0, 0}}, // tokens 2 to 4 missing
        {"10,20,30", 5, {D, D, D, D, 0, 0}},
    };
    for (const Case& c : cases) {
        FileMgrSettings s{};
        EXPECT_EQ(fileMgrParseSettings(c.text, 1024, 768, &s), c.result) << c.text;
        EXPECT_EQ(s.x, c.want.x) << c.text;
        EXPECT_EQ(s.y, c.want.y) << c.text;
        EXPECT_EQ(s.width, c.want.width) << c.text;
        EXPECT_EQ(s.height, c.want.height) << c.text;
        EXPECT_EQ(s.listLeft, c.want.listLeft) << c.text;
        EXPECT_EQ(s.listWidth, c.want.listWidth) << c.text;
    }
    // Huge numbers are held at the int range and the edge arithmetic does not overflow.
    FileMgrSettings huge{};
    EXPECT_EQ(fileMgrParseSettings("99999999999,0,2147483647,200", 1024, 768, &huge), 0);
    EXPECT_EQ(huge.x, 2147483647);
    EXPECT_EQ(huge.width, 1024 - 2147483647);
    char text[80];
    fileMgrFormatSettings({-3, 4, 640, 480, 200, 250}, text, sizeof text);
    EXPECT_STREQ(text, "-3,4,640,480,200,250");
}

TEST(FileMgrPanes, CreationFromTheStoredListPlace)
{
    const int32_t s = 2;
    EXPECT_EQ(fileMgrSplitter(0), 2);
    EXPECT_EQ(fileMgrSplitter(3), 3);
    // A list place inside the client area: the tree ends S before it, the preview starts S after it.
    FileMgrPanes p = fileMgrCreatePanes(600, 200, 250, s);
    EXPECT_EQ(p.treeWidth, 198);
    EXPECT_EQ(p.viewLeft, 452);
    EXPECT_EQ(p.viewWidth, 148);
    // A list left below S: a tree of 38 % and a preview of no width at the right edge.
    p = fileMgrCreatePanes(601, 1, 250, s);
    EXPECT_EQ(p.treeWidth, 228);
    EXPECT_EQ(p.viewLeft, 601);
    EXPECT_EQ(p.viewWidth, 0);
    // A list reaching past the right edge: no preview width either.
    p = fileMgrCreatePanes(600, 200, 400, s);
    EXPECT_EQ(p.viewWidth, 0);
}

TEST(FileMgrPanes, ResizingGivesTheChangeToTheList)
{
    const int32_t s = 2;
    FileMgrPanes p = fileMgrCreatePanes(600, 200, 250, s);
    p = fileMgrResizePanes(p, 600, s, 1, 1);
    EXPECT_EQ(p.listLeft, 200);
    EXPECT_EQ(p.listWidth, 250); // 600 - 200 - (148 + 2)
    FileMgrPanes wider = fileMgrResizePanes(p, 800, s, 1, 1);
    EXPECT_EQ(wider.treeWidth, 198);
    EXPECT_EQ(wider.viewWidth, 148);
    EXPECT_EQ(wider.viewLeft, 652);
    EXPECT_EQ(wider.listWidth, 450);
    // Too narrow for the tree: it is held at W - S; the preview's left at S at least.
    FileMgrPanes narrow = fileMgrResizePanes(p, 100, s, 1, 1);
    EXPECT_EQ(narrow.treeWidth, 98);
    EXPECT_EQ(narrow.viewLeft, 2);
    EXPECT_EQ(narrow.viewWidth, 98);
    // A preview of no width keeps a reserve of S; no preview none; no tree puts the list at S.
    FileMgrPanes zero = fileMgrResizePanes(fileMgrCreatePanes(600, 1, 0, s), 600, s, 1, 1);
    EXPECT_EQ(zero.listLeft, 230);
    EXPECT_EQ(zero.listWidth, 600 - 230 - 2);
    FileMgrPanes none = fileMgrResizePanes(zero, 600, s, 0, 0);
    EXPECT_EQ(none.listLeft, 2);
    EXPECT_EQ(none.listWidth, 598);
}

TEST(FileMgrPanes, SplitterRangesAndRelease)
{
    const int32_t s = 3, w = 600;
    FileMgrPanes p = fileMgrResizePanes(fileMgrCreatePanes(w, 200, 250, s), w, s, 1, 1);
    ASSERT_EQ(p.listLeft, 200);
    ASSERT_EQ(p.listWidth, 250);
    // Which bar: left of the list's middle the first, else the second; without preview the first.
    EXPECT_EQ(fileMgrSplitterAt(p, 199, 1), 1);
    EXPECT_EQ(fileMgrSplitterAt(p, 330, 1), 2);
    EXPECT_EQ(fileMgrSplitterAt(p, 590, 0), 1);
    // The first bar stays within [S, list right - S - 1], the second within [list left + S, W - S - 1].
    EXPECT_EQ(fileMgrSplitterPosition(p, 1, -50, w, s, 1), s);
    EXPECT_EQ(fileMgrSplitterPosition(p, 1, 1000, w, s, 1), 450 - s - 1);
    EXPECT_EQ(fileMgrSplitterPosition(p, 2, 0, w, s, 1), 200 + s);
    EXPECT_EQ(fileMgrSplitterPosition(p, 2, 1000, w, s, 1), w - s - 1);
    EXPECT_EQ(fileMgrSplitterPosition(p, 1, 1000, w, s, 0), w - s - 1);
    EXPECT_EQ(fileMgrSplitterPosition(p, 1, 101, w, s, 1), 100);
    // Released at the far left: a tree of S - S / 2, the list S further right up to its old edge.
    FileMgrPanes left = fileMgrSplitterRelease(p, 1, s, w, s, 1);
    EXPECT_EQ(left.treeWidth, s - s / 2);
    EXPECT_EQ(left.listLeft, s - s / 2 + s);
    EXPECT_EQ(left.listLeft + left.listWidth, 450);
    EXPECT_EQ(left.viewLeft, p.viewLeft);
    // The second bar moves the list's right edge and the preview's left.
    FileMgrPanes right = fileMgrSplitterRelease(p, 2, 501, w, s, 1);
    EXPECT_EQ(right.listLeft, 200);
    EXPECT_EQ(right.listWidth, 300);
    EXPECT_EQ(right.viewLeft, 503);
    EXPECT_EQ(right.viewWidth, 97);
    // Without a preview the list runs to the client's right edge.
    FileMgrPanes alone = fileMgrSplitterRelease(p, 1, 101, w, s, 0);
    EXPECT_EQ(alone.treeWidth, 100);
    EXPECT_EQ(alone.listLeft, 103);
    EXPECT_EQ(alone.listWidth, 497);
}

TEST(FileMgrPreview, ImagesFitTheWindow)
{
    struct Case {
        int32_t w, h, cw, ch;
        FileMgrRect want;
    } cases[] = {
        {50, 20, 100, 100, {25, 40, 75, 60}},    // smaller: centred at its own size
        {400, 100, 200, 200, {0, 75, 200, 125}}, // wider: full width, centred vertically
        {100, 400, 200, 200, {75, 0, 125, 200}}, // taller: full height, centred across
        {300, 300, 200, 100, {50, 0, 150, 100}}, // square into a wide window
        {201, 10, 200, 100, {0, 45, 200, 54}},   // larger in one direction only
    };
    for (const Case& c : cases) {
        FileMgrRect r = fileMgrFitImage(c.w, c.h, c.cw, c.ch);
        EXPECT_EQ(r.left, c.want.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.want.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.want.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.w << "x" << c.h;
    }
}
