#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "editors/motif/motlistmath.h"

namespace
{
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(MotListLayout, BarRangeKeepsAPageOf425)
{
    struct Case {
        int count, height, oldScroll, oldMin, oldMax;
        long long position;
        MotListBar want;
    } cases[] = {
        // 5 tiles (473 pixels) in 400: range 0 .. 497, so the largest position is 73.
        {5, 400, 0, 0, 0, 0, {1, 497, 425, 0}},
        {5, 400, 0, 0, 0, 1000, {1, 497, 425, 73}},
        {5, 400, 0, 0, 0, -5, {1, 497, 425, 0}},
        // -1 keeps the distance from the end: at the end of 5 tiles, at the end of 6.
        {6, 400, 73, 0, 497, -1, {1, 590, 425, 166}},
        // A shorter client keeps the offset 10 pixels above the end.
        {5, 380, 63, 0, 497, -1, {1, 517, 425, 83}},
        // A column that fits: no bar, no scroll.
        {4, 400, 50, 0, 497, -1, {0, 0, 0, 0}},
        {0, 400, 0, 0, 0, 0, {0, 0, 0, 0}},
        // 1600 tiles: positions beyond 16 bits.
        {1600, 400, 0, 0, 0, 148408, {1, 148832, 425, 148408}},
    };
    for (const Case& c : cases) {
        const MotListBar got = motListLayout(c.count, c.height, c.oldScroll, c.oldMin, c.oldMax, c.position);
        EXPECT_EQ(c.want.shown, got.shown) << c.count << " " << c.position;
        EXPECT_EQ(c.want.max, got.max) << c.count << " " << c.position;
        EXPECT_EQ(c.want.page, got.page) << c.count << " " << c.position;
        EXPECT_EQ(c.want.scroll, got.scroll) << c.count << " " << c.position;
    }
}

TEST(MotListLayout, PositionsHeldToTheBar)
{
    struct Case {
        long long pos;
        int min, max, page, want;
    } cases[] = {
        {200, 0, 497, 425, 73},
        {-5, 0, 497, 425, 0},
        {40, 0, 497, 425, 40},
        {600, 0, 497, 1, 497},
        {600, 0, 497, 0, 497},
        {5, 10, 497, 425, 10},
        {LLONG_MAX, 0, 148832, 425, 148408},
        {LLONG_MIN, 0, 497, 425, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, motListClampToBar(c.pos, c.min, c.max, c.page)) << c.pos << " page " << c.page;
}

TEST(MotListLayout, CurrentAfterRemoval)
{
    struct Case {
        int current, index, count, want;
    } cases[] = {
        {4, 4, 5, 3},   // the current last one: the one before it
        {0, 0, 1, -1},  // the only one: none
        {2, 2, 5, 2},   // the current one in the middle: its successor moves up
        {3, 1, 5, 2},   // above the current one
        {1, 3, 5, 1},   // below it
        {-1, 0, 3, -1}, // none current
        {2, 5, 5, 2},   // no such entry
        {2, -1, 5, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, motListCurrentAfterRemoval(c.current, c.index, c.count))
            << c.current << " " << c.index << " " << c.count;
}

TEST(MotListTile, MotifCentredInTheFittedPicture)
{
    // 20 x 10 mm in 70 x 35 pixels: s = min(68 / 20, 33 / 10) = 3.3.
    const MotTileMap map = motListTileMap(10, 20, 80, 55, 20, 10);
    EXPECT_DOUBLE_EQ(3.3, map.s);
    EXPECT_EQ(12, map.x0); // 10 + (70 - 66) / 2
    EXPECT_EQ(54, map.y0); // 55 - (35 - 33) / 2
    int x = 0, y = 0;
    motListTilePoint(map, 20, 10, &x, &y);
    EXPECT_EQ(78, x);
    EXPECT_EQ(21, y);
    motListTilePoint(map, 0, 0, &x, &y);
    EXPECT_EQ(12, x);
    EXPECT_EQ(54, y);
}

TEST(MotListTile, UnusableSizesAndPointsStayInRange)
{
    const double sizes[][2] = {{0, 10}, {10, 0}, {-3, 10}, {kNan, 10}, {10, kInf}, {kInf, kInf}};
    for (const auto& s : sizes) {
        const MotTileMap map = motListTileMap(10, 20, 80, 55, s[0], s[1]);
        EXPECT_EQ(0, map.s) << s[0] << " x " << s[1];
        int x = 0, y = 0;
        motListTilePoint(map, 5, 5, &x, &y);
        EXPECT_EQ(map.x0, x);
        EXPECT_EQ(map.y0, y);
    }
    // A tiny motif in a picture: huge scale, points far off saturate instead of overflowing.
    const MotTileMap map = motListTileMap(0, 0, 70, 35, 1e-300, 1e-300);
    int x = 0, y = 0;
    motListTilePoint(map, 1, 1, &x, &y);
    EXPECT_EQ(INT_MAX, x);
    EXPECT_EQ(INT_MIN, y);
    motListTilePoint(map, kNan, kNan, &x, &y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
}
