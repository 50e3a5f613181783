/*
 * Checks the lines drawn with a width, a rectangular pen, a brush, a repeating pattern, a mask or
 * a tile. Most expectations are short rows or point sets written by hand; the pen line is instead
 * compared with a model that clips the centre line, walks it and joins the pen rectangles. Brush,
 * line mask and fill tile are settings of the canvas, so they have to be set before the line that
 * uses them.
 */
#include "imaging/rasterline.h"
#include "imaging/rasterpen.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

using rastertest::Block;
using rastertest::GuardedCanvas;
using rastertest::painted;
using rastertest::Points;

using rastertest::rect;
TEST(RasterThickLine, CrossSections)
{
    GuardedCanvas g(24, 24);
    rasterSetColor(g.canvas, 1);
    // Width 4 around x = 10 starts at 10 - 4 / 2 = 8 and covers columns 8 to 11, one more on the
    // left than on the right.
    EXPECT_EQ(0, rasterThickLine(g.canvas, 10, 10, 10, 20, 4));
    EXPECT_EQ(rect(8, 10, 11, 20), painted(g));
    RasterRect box = rasterGetLastBox(g.canvas);
    // The box is grown by the full width on each side, 10 - 4 = 6 to 10 + 4 = 14, so it is larger
    // than the painted area.
    EXPECT_TRUE(box.left == 6 && box.top == 6 && box.right == 14 && box.bottom == 24);

    GuardedCanvas d(8, 8);
    rasterSetColor(d.canvas, 1);
    rasterSetDrawMode(d.canvas, kRasterXor); // thick lines set whatever the mode
    rasterThickLine(d.canvas, 0, 0, 5, 5, 3);
    // If the exclusive-or mode applied, this repeat would erase the first line.
    rasterThickLine(d.canvas, 0, 0, 5, 5, 3);
    Points want;
    for (int x = 0; x <= 5; ++x)
        for (int y = x - 1; y <= x + 1; ++y)
            if (y >= 0)
                want.insert({x, y});
    EXPECT_EQ(want, painted(d));

    // Width 1 is the thin line, in the draw mode.
    GuardedCanvas t(8, 8);
    rasterSetColor(t.canvas, 1);
    rasterThickLine(t.canvas, 0, 0, 4, 2, 1);
    EXPECT_EQ((Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}), painted(t));
    EXPECT_EQ(1, rasterThickLine(t.canvas, 20, 20, 30, 30, 3));
    EXPECT_EQ(1, rasterThickLine(nullptr, 0, 0, 1, 1, 3));
}

TEST(RasterPenLine, UnionOfPenRectangles)
{
    random15Seed(103);
    for (int round = 0; round < 200; ++round) {
        GuardedCanvas g(20, 16);
        int l = rastertest::randomIn(0, 19), t = rastertest::randomIn(0, 15);
        rasterSetClip(g.canvas, l, t, rastertest::randomIn(l, 19), rastertest::randomIn(t, 15));
        rasterSetColor(g.canvas, 1);
        int x0 = rastertest::randomIn(-4, 23), y0 = rastertest::randomIn(-4, 19);
        int x1 = rastertest::randomIn(-4, 23), y1 = rastertest::randomIn(-4, 19);
        int pw = rastertest::randomIn(1, 5), ph = rastertest::randomIn(2, 5);
        int cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
        RasterRect clip = rasterGetClip(g.canvas);
        // The centre line is clipped before the pen is applied. A line whose centre misses the
        // clip is therefore refused with 1, even where the pen's rectangle would have reached
        // inside.
        if (rasterClipLine(clip.left, clip.top, clip.right, clip.bottom, &cx0, &cy0, &cx1, &cy1, nullptr) !=
            0) {
            EXPECT_EQ(1, rasterPenLine(g.canvas, x0, y0, x1, y1, pw, ph));
            continue;
        }
        // The pen's centre walk: one step along the major axis, the minor one by floor division.
        Points want;
        int ax = std::abs(cx1 - cx0), ay = std::abs(cy1 - cy0), major = std::max(ax, ay);
        for (int k = 0; k <= major; ++k) {
            int px = cx0, py = cy0;
            if (ax >= ay) {
                px += (cx1 > cx0 ? k : -k);
                // With ax = 5 and ay = 2 the minor steps for k = 0 to 5 are 0, 0, 0, 1, 1, 2. The
                // test on major guards a line clipped to one point, where it is 0; the other
                // branch has ay > ax and cannot divide by zero.
                py += (cy1 > cy0 ? 1 : -1) * (major ? k * ay / major : 0);
            } else {
                py += (cy1 > cy0 ? k : -k);
                px += (cx1 > cx0 ? 1 : -1) * (k * ax / major);
            }
            // An even size reaches one pixel further up or left: height 4 covers py - 2 to py + 1,
            // height 3 covers py - 1 to py + 1.
            for (int y = py - ph / 2; y < py - ph / 2 + ph; ++y)
                for (int x = px - pw / 2; x < px - pw / 2 + pw; ++x)
                    if (x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom)
                        want.insert({x, y});
        }
        EXPECT_EQ(0, rasterPenLine(g.canvas, x0, y0, x1, y1, pw, ph));
        ASSERT_EQ(want, painted(g)) << "round " << round;
        ASSERT_TRUE(g.guardsIntact());
    }
}

TEST(RasterBrush, StampAndBrushLine)
{
    GuardedCanvas g(10, 10);
    rasterSetColor(g.canvas, 4);
    EXPECT_EQ(0, rasterStampBrush(g.canvas, 0, 0)); // no brush
    Block brush(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    rasterSetBrush(g.canvas, brush.block);
    // The brush is centred on the point, so at (0, 0) it covers -1 to 1 and only a 2 x 2 corner
    // remains on the canvas.
    EXPECT_EQ(0, rasterStampBrush(g.canvas, 0, 0));
    EXPECT_EQ(rect(0, 0, 1, 1), painted(g));
    // A stamp wholly outside gives -1, while a missing brush gives 0.
    EXPECT_EQ(-1, rasterStampBrush(g.canvas, 20, 20));

    // A brush line stamps each step but not the end left in place.
    Block dot(1, 1, {1});
    GuardedCanvas l(10, 3);
    rasterSetColor(l.canvas, 1);
    rasterSetBrush(l.canvas, dot.block);
    EXPECT_EQ(0, rasterBrushLine(l.canvas, 0, 1, 4, 1));
    EXPECT_EQ(rect(0, 1, 3, 1), painted(l));
    rasterBrushLine(l.canvas, 5, 1, 40, 1); // the clipped end gets its stamp
    EXPECT_EQ(1, l.at(9, 1));
    Block none(0, 0, {});
    rasterSetBrush(l.canvas, none.block);
    // A brush without pixels counts as no brush: the stamp returns 0 as before, but the pattern
    // line reports 1.
    EXPECT_EQ(0, rasterStampBrush(l.canvas, 2, 2));
    EXPECT_EQ(1, rasterPatternLine(l.canvas, 0, 0, 3, 0));
}

TEST(RasterStyledLines, PatternMaskAndTile)
{
    GuardedCanvas g(8, 3);
    Block colours(3, 1, {1, 2, 3});
    rasterSetBrush(g.canvas, colours.block);
    // The brush supplies the colours here, one per step and repeating after three. Unlike the
    // brush line, this line paints its end, so x = 6 gets 1 and only x = 7 stays 0.
    EXPECT_EQ(0, rasterPatternLine(g.canvas, 0, 0, 6, 0));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1, 0}),
              std::vector<uint8_t>(&g.at(0, 0), &g.at(0, 0) + 8));

    Block mask(2, 1, {1, 0});
    rasterSetLineMask(g.canvas, mask.block);
    rasterSetColor(g.canvas, 9);
    // Steps that meet a 0 in the mask leave the pixel alone; the others get the current colour.
    EXPECT_EQ(0, rasterMaskLine(g.canvas, 0, 1, 6, 1));
    EXPECT_EQ((std::vector<uint8_t>{9, 0, 9, 0, 9, 0, 9, 0}),
              std::vector<uint8_t>(&g.at(0, 1), &g.at(0, 1) + 8));

    Block tile(2, 2, {5, 6, 7, 8});
    rasterSetFillTile(g.canvas, tile.block);
    // Row 2 is even and so uses the tile's first row, 5 and 6. The end at 20 is clipped to column
    // 7, which is also where the box ends.
    EXPECT_EQ(0, rasterTileLine(g.canvas, 0, 2, 20, 2));
    EXPECT_EQ((std::vector<uint8_t>{5, 6, 5, 6, 5, 6, 5, 6}),
              std::vector<uint8_t>(&g.at(0, 2), &g.at(0, 2) + 8));
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 0 && box.right == 7 && box.top == 2 && box.bottom == 2);
    // Setting a null mask removes it, and the mask line is then refused.
    rasterSetLineMask(g.canvas, nullptr);
    EXPECT_EQ(1, rasterMaskLine(g.canvas, 0, 1, 6, 1));
    EXPECT_TRUE(g.guardsIntact());
}

} // namespace
