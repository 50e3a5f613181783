/*
 * Checks the arithmetic that turns a printer's resolution and sheet size into a printable area, a
 * scale, a page count and clipped lines. The steps build on each other: the geometry feeds the
 * scale, the scale turns millimetres into pixels, and the grid divides those pixels into pages.
 * The fit-to-page test runs this whole chain, while the others pin single steps with tables of
 * numbers. Clipping and path length are checked alone, with no page geometry.
 */
#include "output/core/printpage.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PrintPage, GeometryKeepsAFiveMillimetreMargin)
{
    // 300 dpi A4: margin trunc(300 * 5 / 25.4) = 59.
    PrintPage p = printPageGeometry(300, 300, 2480, 3508);
    EXPECT_EQ(p.margin, 59);
    EXPECT_EQ(p.width, 2480 - 118);
    EXPECT_EQ(p.height, 3508 - 118);
    // The two margins take 118 pixels out of 100, so the width must come out at zero or below and
    // not as some positive size.
    PrintPage tiny = printPageGeometry(300, 300, 100, 100);
    EXPECT_LE(tiny.width, 0);
}

TEST(PrintPage, ZoomScalesMillimetresToPixels)
{
    // The two resolutions differ so that swapped axes show up: at 50 % the scales are about 5.91
    // and 11.81 pixels per millimetre.
    PrintPage p = printPageGeometry(300, 600, 2480, 3508);
    PrintScale s = printComputeScale(p, 50, 100, 100);
    EXPECT_DOUBLE_EQ(s.sx, 300 / 25.4 * 0.5);
    EXPECT_DOUBLE_EQ(s.sy, 600 / 25.4 * 0.5);
    EXPECT_EQ(s.zoom, 50);
}

TEST(PrintPage, FitToPageStaysOnOnePageInBothOrientations)
{
    struct Case {
        int32_t horz, vert;
        double w, h;
    } cases[] = {
        {2480, 3508, 100, 100}, {3508, 2480, 100, 100}, {2480, 3508, 400, 100}, {3508, 2480, 400, 100},
        {2480, 3508, 100, 400}, {3508, 2480, 100, 400}, {2480, 3508, 5, 3000},  {3508, 2480, 3000, 5},
    };
    for (const Case& c : cases) {
        PrintPage p = printPageGeometry(300, 300, c.horz, c.vert);
        PrintScale s = printComputeScale(p, PRINT_ZOOM_FIT, c.w, c.h);
        // Rounded to the nearest pixel. For 400 x 100 mm on the upright sheet, 2362 / 400 = 5.905
        // pixels per millimetre gives 2362 x 591.
        const int32_t dw = static_cast<int32_t>(s.sx * c.w + 0.5),
                      dh = static_cast<int32_t>(s.sy * c.h + 0.5);
        int32_t rows = 0, cols = 0;
        printPageGrid(p, dw, dh, &rows, &cols);
        EXPECT_EQ(rows, 1) << c.horz << "x" << c.vert << " " << c.w << "x" << c.h;
        EXPECT_EQ(cols, 1) << c.horz << "x" << c.vert << " " << c.w << "x" << c.h;
        // The longer side of the design fills the square's side.
        const int32_t side = std::min(p.width, p.height);
        EXPECT_NEAR(std::max(dw, dh), side, 1);
        // The zoom is the whole percentage nearest to the fitted scale; 5.905 pixels per
        // millimetre at 300 dpi gives 50.
        EXPECT_EQ(s.zoom, static_cast<int32_t>(s.sx * 25.4 / 300 * 100 + 0.5));
    }
    // Portrait pages fit as before: to the printable width.
    PrintPage portrait = printPageGeometry(300, 300, 2480, 3508);
    EXPECT_DOUBLE_EQ(printComputeScale(portrait, PRINT_ZOOM_FIT, 100, 100).sx, portrait.width / 100.0);
    // A design without extent prints at 100 %.
    EXPECT_EQ(printComputeScale(portrait, PRINT_ZOOM_FIT, 0, 0).zoom, 100);
}

TEST(PrintPage, GridRoundsUpAndIsEmptyForNothing)
{
    PrintPage p{300, 300, 59, 100, 200};
    struct Case {
        int32_t w, h, rows, cols;
    } cases[] = {{100, 200, 1, 1}, {101, 200, 1, 2}, {300, 401, 3, 3}, {0, 10, 0, 0}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        // No case expects -1, so a count the function leaves unwritten fails.
        int32_t rows = -1, cols = -1;
        printPageGrid(p, c.w, c.h, &rows, &cols);
        EXPECT_EQ(rows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(cols, c.cols) << c.w << "x" << c.h;
    }
}

TEST(PrintPage, ClipSegmentToPage)
{
    // Right and bottom belong to the rectangle: x = 99 and y = 49 are still inside.
    const PrintRect r{0, 0, 99, 49};
    struct Case {
        int32_t x1, y1, x2, y2;
        int32_t result;
        int32_t cx1, cy1, cx2, cy2;
    } cases[] = {
        {10, 10, 20, 20, 0, 10, 10, 20, 20},               // inside
        {0, 0, 99, 49, 0, 0, 0, 99, 49},                   // corner to corner
        {-10, 10, 50, 10, 1, 0, 10, 50, 10},               // crosses the left edge
        {50, 10, 150, 10, 1, 50, 10, 99, 10},              // crosses the right edge
        {50, -20, 50, 80, 1, 50, 0, 50, 49},               // crosses top and bottom
        {-10, -10, -1, 30, -1, 0, 0, 0, 0},                // wholly left
        {120, 60, 200, 300, -1, 0, 0, 0, 0},               // wholly beyond
        {-20, 40, 40, 100, -1, 0, 0, 0, 0},                // passes the bottom-left corner outside
        {-50, 25, 149, 25, 1, 0, 25, 99, 25},              // crosses both sides
        {-100, -50, 200, 100, 1, 0, 0, 99, 50 * 99 / 100}, // diagonal through
    };
    for (const Case& c : cases) {
        int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        const int32_t res = printClipSegment(&x1, &y1, &x2, &y2, r);
        // 0 means unchanged, 1 shortened, -1 nothing left; after -1 the coordinates are not
        // compared.
        ASSERT_EQ(res, c.result) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (res == 1 || res == 0) {
            EXPECT_NEAR(x1, c.cx1, 1);
            EXPECT_NEAR(y1, c.cy1, 1);
            EXPECT_NEAR(x2, c.cx2, 1);
            EXPECT_NEAR(y2, c.cy2, 1);
            // The ends may be a pixel off through rounding, but never outside the rectangle.
            EXPECT_TRUE(x1 >= r.left && x1 <= r.right && x2 >= r.left && x2 <= r.right);
            EXPECT_TRUE(y1 >= r.top && y1 <= r.bottom && y2 >= r.top && y2 <= r.bottom);
        }
    }
}

TEST(PrintPage, PathLengthSumsSegments)
{
    // Three segments of x1, y1, x2, y2: 5, then 0 for the repeated point, then 10.
    const double quads[] = {0, 0, 3, 4, 3, 4, 3, 4, 3, 4, 3, 14};
    EXPECT_DOUBLE_EQ(printPathLength(quads, 3), 15.0);
    EXPECT_DOUBLE_EQ(printPathLength(quads, 0), 0.0);
}
