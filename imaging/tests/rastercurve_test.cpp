/*
 * Draws circles, ellipses and rounded rectangles, and moves outline pixels to and from a buffer,
 * checking each result by the means that suits its size. Tiny shapes are compared with exact point
 * lists; others are tested against a related call, such as fill against outline, or against
 * symmetry and the ellipse equation. Colour 1 on a canvas that starts at 0 makes painted pixels
 * visible, and in XOR mode a pixel painted twice falls back to 0, which is how double painting
 * shows.
 */
#include "imaging/rastercurve.h"
#include "imaging/rasterline.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

using rastertest::GuardedCanvas;
using rastertest::painted;
using rastertest::Points;

TEST(RasterCircle, RadiusTwoStopsTheMiddleRowShort)
{
    GuardedCanvas g(20, 20);
    rasterSetColor(g.canvas, 1);
    EXPECT_EQ(0, rasterCircle(g.canvas, 10, 10, 2));
    // The outline reaches two rows up and down, to 8 and 12, but in row 10 just one column to each
    // side, to 9 and 11.
    EXPECT_EQ((Points{{10, 8},
                      {10, 12},
                      {9, 8},
                      {11, 8},
                      {9, 12},
                      {11, 12},
                      {9, 9},
                      {11, 9},
                      {9, 11},
                      {11, 11},
                      {9, 10},
                      {11, 10}}),
              painted(g));
    // The fill covers the outline's rows between its ends.
    GuardedCanvas f(20, 20);
    rasterSetColor(f.canvas, 1);
    rasterFillCircle(f.canvas, 10, 10, 2);
    for (auto [x, y] : painted(g))
        EXPECT_EQ(1, f.at(x, y));
    EXPECT_EQ(1, f.at(10, 10));
}

TEST(RasterEllipseInBox, ThinBoxesAndSymmetry)
{
    GuardedCanvas g(12, 12);
    rasterSetColor(g.canvas, 1);
    // The corners may come in either order, here y 9 before 2. A box of zero width paints a single
    // pixel at its top, yet the last box spans the whole height with a margin of one, from 2 - 1
    // to 9 + 1.
    rasterEllipseInBox(g.canvas, 3, 9, 3, 2);
    EXPECT_EQ((Points{{3, 2}}), painted(g));
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 2 && box.top == 1 && box.right == 4 && box.bottom == 10);

    // The sizes are the last column and row, so 4 by 2 means 5 by 3 pixels. An even size has its
    // centre on a pixel, an odd one between two, and 9 by 6 mixes both.
    for (auto size :
         {std::make_pair(4, 2), std::make_pair(5, 3), std::make_pair(9, 6), std::make_pair(10, 10)}) {
        GuardedCanvas f(12, 12);
        rasterSetColor(f.canvas, 1);
        rasterSetDrawMode(f.canvas, kRasterXor); // each row once: no pixel cancels
        rasterFillEllipseInBox(f.canvas, 0, 0, size.first, size.second);
        int w = size.first, h = size.second;
        bool top = false, bottom = false, left = false, right = false;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                bool in = f.at(x, y) != 0;
                if (x > w || y > h) {
                    EXPECT_FALSE(in);
                    continue;
                }
                EXPECT_EQ(in, f.at(w - x, y) != 0) << w << "x" << h << " " << x << "," << y;
                EXPECT_EQ(in, f.at(x, h - y) != 0) << w << "x" << h << " " << x << "," << y;
                top |= in && y == 0, bottom |= in && y == h, left |= in && x == 0, right |= in && x == w;
            }
        EXPECT_TRUE(top && bottom && left && right) << w << "x" << h;
        // Every row of the box is filled as one run.
        for (int y = 0; y <= h; ++y) {
            // A run starts at a set pixel whose left neighbour is unset or missing. A gap inside
            // the row would give 2, a blank row 0.
            int runs = 0;
            for (int x = 0; x <= w; ++x)
                runs += f.at(x, y) && (x == 0 || !f.at(x - 1, y));
            EXPECT_EQ(1, runs) << w << "x" << h << " row " << y;
        }
    }
}

TEST(RasterEllipse, FillPaintsEachRowOnceWithItsWidestRun)
{
    struct Case {
        int rx, ry;
    } cases[] = {{1, 1}, {3, 2}, {7, 7}, {12, 5}, {2, 13}, {0, 4}, {5, 0}};
    for (const Case& k : cases) {
        GuardedCanvas outline(40, 40), set(40, 40), xored(40, 40);
        rasterSetColor(outline.canvas, 1);
        rasterSetColor(set.canvas, 1);
        rasterSetColor(xored.canvas, 1);
        rasterSetDrawMode(xored.canvas, kRasterXor);
        rasterEllipse(outline.canvas, 20, 20, k.rx, k.ry);
        rasterFillEllipse(set.canvas, 20, 20, k.rx, k.ry);
        // Negative radii must act like positive ones, and the XOR result can equal the plain fill
        // just when no pixel has cancelled out.
        rasterFillEllipse(xored.canvas, 20, 20, -k.rx, -k.ry);
        EXPECT_EQ(set.snapshot(), xored.snapshot()) << k.rx << "," << k.ry;
        // Each filled row runs between the outline's outermost pixels of that row.
        for (int y = 0; y < 40; ++y) {
            // A row the outline does not touch keeps lo 99 and hi -1, so no x fits between them
            // and the fill must be empty there too.
            int lo = 99, hi = -1;
            for (int x = 0; x < 40; ++x)
                if (outline.at(x, y))
                    lo = std::min(lo, x), hi = std::max(hi, x);
            for (int x = 0; x < 40; ++x)
                EXPECT_EQ(x >= lo && x <= hi ? 1 : 0, set.at(x, y))
                    << k.rx << "," << k.ry << " " << x << "," << y;
        }
    }
}

TEST(RasterEllipse, LargeRadiiKeepTheirShape)
{
    // Radii of a few hundred overflow 32-bit midpoint terms; the points must stay on the ellipse.
    struct Case {
        int rx, ry;
    } cases[] = {{250, 180}, {600, 400}, {2000, 30}, {32767, 32767}};
    for (const Case& k : cases) {
        // A canvas over the ellipse's width and a band of rows around its centre.
        int w = 2 * k.rx + 3, h = std::min(2 * k.ry + 3, 200);
        GuardedCanvas c(std::min(w, 65535), h);
        rasterSetColor(c.canvas, 1);
        rasterEllipse(c.canvas, k.rx + 1, h / 2, k.rx, k.ry);
        double worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (c.at(x, y)) {
                    double u = double(x - (k.rx + 1)) / k.rx, v = double(y - h / 2) / k.ry;
                    double r = std::sqrt(u * u + v * v);
                    // On the ideal curve r is 1, and the smaller radius turns the deviation into
                    // rough pixels. For 250 by 180, one pixel too far right gives r = 251 / 250 =
                    // 1.004 and off = 0.72.
                    double off = std::abs(r - 1.0) * std::min(k.rx, k.ry);
                    worst = std::max(worst, off);
                }
        EXPECT_LT(worst, 1.5) << k.rx << "," << k.ry;
        EXPECT_TRUE(c.guardsIntact());
    }
    GuardedCanvas g(8, 8);
    rasterSetColor(g.canvas, 1);
    // A radius of 40000 on either axis must paint nothing. The outline's top, (4, 1), would lie on
    // the canvas, so an empty result means the shape was refused, not clipped.
    rasterEllipse(g.canvas, 4, 4, 40000, 3);
    rasterFillEllipse(g.canvas, 4, 4, 3, 40000);
    EXPECT_TRUE(painted(g).empty());
}

TEST(RasterRoundRect, OutlineFillAndThickFrame)
{
    GuardedCanvas a(20, 20), b(20, 20);
    rasterSetColor(a.canvas, 1);
    rasterSetColor(b.canvas, 1);
    // Radii equal to the half sizes: the ellipse outline (the sides are single pixels at its ends).
    rasterRoundRect(a.canvas, 10, 10, 6, 4, 6, 4);
    rasterEllipse(b.canvas, 10, 10, 6, 4);
    EXPECT_EQ(painted(b), painted(a));
    RasterRect box = rasterGetLastBox(a.canvas);
    EXPECT_TRUE(box.left == 3 && box.top == 5 && box.right == 17 && box.bottom == 15);

    GuardedCanvas r(20, 20);
    rasterSetColor(r.canvas, 1);
    rasterFillRoundRect(r.canvas, 10, 10, 6, 4, 2, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 4 && x <= 16 && y >= 6 && y <= 14;
            EXPECT_TRUE(inside || r.at(x, y) == 0) << x << "," << y;
        }
    EXPECT_EQ(1, r.at(10, 6));
    EXPECT_EQ(1, r.at(4, 10));
    EXPECT_EQ(0, r.at(4, 6)); // the corner is rounded

    // Thickness 1 paints the frame of rasterFrameRect.
    GuardedCanvas t(12, 12), f(12, 12);
    rasterSetColor(t.canvas, 1);
    rasterSetColor(f.canvas, 1);
    rasterThickFrameRect(t.canvas, 9, 8, 2, 1, 1, 1);
    rasterFrameRect(f.canvas, 2, 1, 9, 8);
    EXPECT_EQ(painted(f), painted(t));
    box = rasterGetLastBox(t.canvas);
    EXPECT_TRUE(box.left == 2 && box.top == 1 && box.right == 9 && box.bottom == 8);
}

TEST(RasterCurveTransfer, ReadThenWriteLeavesTheCanvas)
{
    GuardedCanvas g(30, 30);
    g.randomize(256);
    rasterSetClip(g.canvas, 3, 3, 24, 26);
    std::vector<uint8_t> before = g.snapshot();
    std::vector<uint8_t> buffer(1000, 0);
    uint8_t* end = rasterReadEllipse(g.canvas, 15, 15, 12, 7, buffer.data());
    const uint8_t* back = rasterWriteEllipse(g.canvas, 15, 15, 12, 7, buffer.data());
    EXPECT_EQ(end, back);
    // More than 20 bytes must have moved, so the unchanged canvas checked next cannot come from
    // two calls that did nothing.
    EXPECT_GT(end - buffer.data(), 20);
    EXPECT_EQ(before, g.snapshot());
    // This read serves to find out how many bytes the circle takes. They are set to 0, and writing
    // them back must blank the pixels that rasterCircle paints under the same clip, and no others.
    end = rasterReadCircle(g.canvas, 10, 10, 9, buffer.data());
    for (uint8_t* p = buffer.data(); p < end; ++p)
        *p = 0;
    rasterWriteCircle(g.canvas, 10, 10, 9, buffer.data());
    GuardedCanvas c(30, 30);
    rasterSetColor(c.canvas, 1);
    rasterSetClip(c.canvas, 3, 3, 24, 26);
    rasterCircle(c.canvas, 10, 10, 9);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(c.at(x, y) ? 0 : before[size_t(y) * 30 + x], g.at(x, y)) << x << "," << y;
    EXPECT_EQ(buffer.data(), rasterReadCircle(nullptr, 0, 0, 3, buffer.data()));
    EXPECT_TRUE(g.guardsIntact());
}

} // namespace
