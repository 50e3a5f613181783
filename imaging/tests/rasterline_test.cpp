/*
 * Checks line clipping, thin lines, spans, rectangles, the line walker and the copying of pixels
 * between canvas and buffer. Most tests draw on a small guarded canvas and compare the set of
 * painted points, the return code or the last box with values worked out by hand. Several draw in
 * exclusive-or mode, where a pixel painted twice goes back to its old value, to show how often a
 * pixel was touched. The clipping tests need no canvas, since rasterClipLine works on four
 * coordinates changed in place.
 */
#include "imaging/rasterline.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace
{

using rastertest::GuardedCanvas;
using rastertest::painted;
using rastertest::Points;

TEST(RasterClipLine, TableOfSegments)
{
    // Each row holds an inclusive clip rectangle, the two ends of a segment, the wanted result and
    // the wanted ends after clipping. endMoved speaks of the second end only: (20, 2)-(5, 2) has
    // its start moved to 9 and still wants 0. In rows with result -1 the trailing zeros are
    // fillers.
    struct Case {
        int l, t, r, b;
        int x0, y0, x1, y1;
        int result, wx0, wy0, wx1, wy1, endMoved;
    } cases[] = {
        // A single point inside and outside.
        {0, 0, 9, 9, 5, 5, 5, 5, 0, 5, 5, 5, 5, 0},
        {6, 0, 9, 9, 5, 5, 5, 5, -1, 0, 0, 0, 0, 0},
        // Horizontal segments in both directions.
        {0, 0, 9, 9, -5, 2, 20, 2, 0, 0, 2, 9, 2, 1},
        {0, 0, 9, 9, 20, 2, -5, 2, 0, 9, 2, 0, 2, 1},
        {0, 0, 9, 9, 20, 2, 5, 2, 0, 9, 2, 5, 2, 0},
        {0, 0, 9, 9, 2, 12, 5, 12, -1, 0, 0, 0, 0, 0},
        // Vertical.
        {0, 0, 9, 9, 3, -4, 3, 4, 0, 3, 0, 3, 4, 0},
        {0, 0, 9, 9, 3, 4, 3, -4, 0, 3, 4, 3, 0, 1},
        {0, 0, 9, 9, 10, 0, 10, 5, -1, 0, 0, 0, 0, 0},
        // Slanted through two corners.
        {0, 0, 9, 9, -10, -10, 20, 20, 0, 0, 0, 9, 9, 1},
        // Intersections from the moved end point, truncated toward zero.
        {0, 0, 9, 4, 0, 0, 3, 10, 0, 0, 0, 2, 4, 1},
        // Both ends beyond one edge.
        {0, 0, 9, 9, -3, 1, -1, 8, -1, 0, 0, 0, 0, 0},
        // Passes by a corner without touching.
        {0, 0, 9, 9, -5, 3, 3, -5, -1, 0, 0, 0, 0, 0},
        // Inside: nothing moves.
        {0, 0, 9, 9, 1, 1, 7, 4, 0, 1, 1, 7, 4, 0},
    };
    // In the row (0, 0)-(3, 10) with bottom 4, the second end is the one that moves, so x is 3 +
    // (4 - 10) * 3 / 10 = 3 - 1 = 2. Reckoned from the first end it would be 12 / 10 = 1.
    for (const Case& k : cases) {
        // The ends are copied because the call overwrites them. The flag starts at -7, neither of
        // its two results, so a flag left unwritten is noticed.
        int32_t x0 = k.x0, y0 = k.y0, x1 = k.x1, y1 = k.y1, moved = -7;
        int32_t result = rasterClipLine(k.l, k.t, k.r, k.b, &x0, &y0, &x1, &y1, &moved);
        SCOPED_TRACE(testing::Message() << "(" << k.x0 << "," << k.y0 << ")-(" << k.x1 << "," << k.y1 << ")");
        EXPECT_EQ(k.result, result);
        // After a refusal the ends are not compared, as they may already have been moved; the next
        // test shows such a case.
        if (result == 0) {
            EXPECT_EQ(k.wx0, x0);
            EXPECT_EQ(k.wy0, y0);
            EXPECT_EQ(k.wx1, x1);
            EXPECT_EQ(k.wy1, y1);
            EXPECT_EQ(k.endMoved, moved);
        }
    }
}

TEST(RasterClipLine, SlantedPieceThatBecameStraightIsDropped)
{
    // The clip is the single row 0, so both ends of the slanted segment are brought to y = 0 and
    // the rest is level. The call refuses it, but the ends have been overwritten by then, so a
    // caller that needs the original segment must keep a copy.
    int32_t x0 = 0, y0 = -100, x1 = 2, y1 = 300;
    EXPECT_EQ(-1, rasterClipLine(0, 0, 9, 0, &x0, &y0, &x1, &y1, nullptr));
    EXPECT_EQ(0, y0);
    EXPECT_EQ(0, y1);
}

TEST(RasterClipLine, ClippedEndsLieOnTheLineAndInside)
{
    random15Seed(11);
    for (int n = 0; n < 2000; ++n) {
        // The range reaches well past the clip of 20 x 15 on all sides, which mixes segments
        // inside, crossing and missing it.
        int32_t x0 = rastertest::randomIn(-40, 60), y0 = rastertest::randomIn(-40, 60);
        int32_t x1 = rastertest::randomIn(-40, 60), y1 = rastertest::randomIn(-40, 60);
        int32_t a = x0, b = y0, c = x1, d = y1;
        if (rasterClipLine(0, 0, 19, 14, &a, &b, &c, &d, nullptr) != 0)
            continue;
        EXPECT_TRUE(a >= 0 && a <= 19 && b >= 0 && b <= 14 && c >= 0 && c <= 19 && d >= 0 && d <= 14);
        // The clipped piece keeps the segment's direction.
        EXPECT_TRUE(x0 == x1 || (c - a) * (x1 - x0) >= 0);
        // A product of zero passes, since a clipped piece may have no extent along an axis; only a
        // negative one, meaning swapped ends, fails.
        EXPECT_TRUE(y0 == y1 || (d - b) * (y1 - y0) >= 0);
    }
}

TEST(RasterLine, BresenhamPixelsAndLastBox)
{
    GuardedCanvas g(8, 6);
    rasterSetColor(g.canvas, 1);
    EXPECT_EQ(0, rasterLine(g.canvas, 0, 0, 4, 2));
    // Exact half rows go on toward the end: at x = 1 the line is at 0.5 and paints row 1, at x = 3
    // it is at 1.5 and paints row 2.
    EXPECT_EQ((Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}), painted(g));
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(4, box.right);
    EXPECT_EQ(2, box.bottom);
}

TEST(RasterLine, ModesAndRefusals)
{
    GuardedCanvas g(8, 6);
    rasterSetColor(g.canvas, 3);
    // Mode 2 paints nothing here, yet the call returns 0 and records the box, whose left side 1
    // comes from the end (1, 1).
    rasterSetDrawMode(g.canvas, 2);
    EXPECT_EQ(0, rasterLine(g.canvas, 7, 5, 1, 1));
    EXPECT_TRUE(painted(g).empty());
    EXPECT_EQ(1, rasterGetLastBox(g.canvas).left);
    rasterSetDrawMode(g.canvas, kRasterXor);
    // The same clipped line twice in exclusive-or mode must cancel out, which works only if both
    // passes touch exactly the same pixels.
    rasterLine(g.canvas, 7, 5, -3, -2);
    rasterLine(g.canvas, 7, 5, -3, -2);
    EXPECT_TRUE(painted(g).empty());
    // A line wholly outside and a null canvas both give 1.
    EXPECT_EQ(1, rasterLine(g.canvas, 20, 20, 30, 30));
    EXPECT_EQ(1, rasterLine(nullptr, 0, 0, 1, 1));
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterLine, LineToPaintsInnerJointsOnce)
{
    GuardedCanvas g(8, 8);
    rasterSetColor(g.canvas, 1);
    rasterSetDrawMode(g.canvas, kRasterXor);
    rasterMoveTo(g.canvas, 0, 0);
    rasterLineTo(g.canvas, 5, 0);
    rasterLineTo(g.canvas, 5, 5);
    // The joint (5, 0) is wanted once, as the start of the second leg; painted by both legs it
    // would cancel to 0. The last end (5, 5) is missing because a line-to leaves out an end that
    // clipping did not move.
    Points want;
    for (int x = 0; x <= 4; ++x)
        want.insert({x, 0});
    for (int y = 0; y <= 4; ++y)
        want.insert({5, y});
    EXPECT_EQ(want, painted(g));
    EXPECT_EQ(5, g.canvas->penX);
    EXPECT_EQ(5, g.canvas->penY);
    // An end moved by clipping is drawn; the pen goes where it was asked.
    rasterLineTo(g.canvas, 5, 40);
    EXPECT_EQ(1, g.at(5, 7));
    EXPECT_EQ(40, g.canvas->penY);
}

TEST(RasterSpan, ClippingResults)
{
    GuardedCanvas g(10, 10);
    RasterCanvas* c = g.canvas;
    rasterSetClip(c, 2, 2, 7, 7);
    rasterSetColor(c, 1);
    // h and v are the wanted results of a horizontal and a vertical span from the same point. 0
    // means drawn. The horizontal span answers 2 when it is empty or ends left of the clip and 1
    // otherwise, while the vertical one answers 1 for every refusal here.
    struct Case {
        int x, y, length, h, v;
    } cases[] = {
        {2 - 3, 4, 3, 2, 1}, // ends just before the clip
        {4, 4, 0, 2, 1},     // nothing to draw
        {8, 4, 3, 1, 1},     // right of the clip
        {4, 1, 3, 1, 0},     // above the clip (the vertical span reaches row 2)
        {4, 9, 3, 1, 1},     // below
        {0, 4, 20, 0, 1},    // over the whole clip (vertical: column 0 is outside)
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.h, rasterHSpan(c, k.x, k.y, k.length)) << k.x << "," << k.y << " " << k.length;
        EXPECT_EQ(k.v, rasterVSpan(c, k.x, k.y, k.length)) << k.x << "," << k.y << " " << k.length;
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_TRUE((x >= 2 && x <= 7 && y >= 2 && y <= 7) || g.at(x, y) == 0) << x << "," << y;
    EXPECT_EQ(1, rasterHSpan(nullptr, 0, 0, 1));
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterSpan, ProtectedSpansKeepMarkedValues)
{
    GuardedCanvas g(6, 2);
    for (int x = 0; x < 6; ++x)
        g.at(x, 0) = g.at(x, 1) = uint8_t(x);
    uint8_t table[256] = {};
    // The table is indexed by the value already in the pixel. As each pixel holds its column
    // number, the marks on 2 and 4 protect columns 2 and 4.
    table[2] = table[4] = 1;
    rasterSetProtectTable(g.canvas, 0, table);
    rasterSetColor(g.canvas, 9);
    rasterHSpanProtected(g.canvas, 0, 0, 6);
    EXPECT_EQ((std::vector<uint8_t>{9, 9, 2, 9, 4, 9}), std::vector<uint8_t>(&g.at(0, 0), &g.at(0, 0) + 6));
    // Exclusive-or ignores the table.
    rasterSetDrawMode(g.canvas, kRasterXor);
    rasterHSpanProtected(g.canvas, 0, 1, 6);
    // The pixel held the protected value 2 and still became 2 ^ 9 = 11.
    EXPECT_EQ(2 ^ 9, g.at(2, 1));
    // Filled rectangles use the protected span when the option is on.
    rasterSetDrawMode(g.canvas, kRasterSet);
    rasterSetProtectEnabled(g.canvas, 1);
    rasterSetColor(g.canvas, 4);
    rasterFillRect(g.canvas, 0, 0, 5, 0);
    // The first rectangle turned all unprotected pixels into 4, which is itself a marked value, so
    // this second one in colour 7 finds nothing it may change.
    rasterSetColor(g.canvas, 7);
    rasterFillRect(g.canvas, 0, 0, 5, 0);
    EXPECT_EQ((std::vector<uint8_t>{4, 4, 2, 4, 4, 4}), std::vector<uint8_t>(&g.at(0, 0), &g.at(0, 0) + 6));
}

TEST(RasterRect, FillAndFrame)
{
    GuardedCanvas g(8, 8);
    rasterSetColor(g.canvas, 1);
    // The corners are given in reverse and both are included, so columns and rows 2 to 5 are
    // filled.
    rasterFillRect(g.canvas, 5, 5, 2, 2);
    Points want;
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x)
            want.insert({x, y});
    EXPECT_EQ(want, painted(g));
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_EQ(2, box.left);
    EXPECT_EQ(5, box.bottom);

    // A frame in exclusive-or mode leaves its corners as they were.
    GuardedCanvas f(8, 8);
    rasterSetColor(f.canvas, 1);
    rasterSetDrawMode(f.canvas, kRasterXor);
    // A corner belongs to a horizontal and a vertical side, and two exclusive-or passes cancel: 1
    // ^ 1 = 0. The other outline pixels are touched once.
    rasterFrameRect(f.canvas, 6, 1, 1, 5);
    for (auto corner :
         {std::make_pair(1, 1), std::make_pair(6, 1), std::make_pair(1, 5), std::make_pair(6, 5)})
        EXPECT_EQ(0, f.at(corner.first, corner.second));
    EXPECT_EQ(1, f.at(3, 1));
    EXPECT_EQ(1, f.at(6, 3));
    EXPECT_EQ(0, f.at(3, 3));
}

TEST(RasterRect, HugeRectanglesStayInTheBlock)
{
    GuardedCanvas g(9, 7);
    rasterSetColor(g.canvas, 5);
    // The width of this rectangle does not fit in 32 bits, so it has to be clipped before any
    // length is worked out from its corners.
    rasterFillRect(g.canvas, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    rasterFrameRect(g.canvas, -100000, -100000, 100000, 100000);
    for (uint8_t v : g.snapshot())
        EXPECT_EQ(5, v);
    EXPECT_TRUE(g.guardsIntact());
    rasterFillRect(nullptr, 0, 0, 1, 1);
    rasterFrameRect(nullptr, 0, 0, 1, 1);
}

TEST(RasterWalkLine, VisitsWithoutTheEnd)
{
    // The start is visited and the end is not: (0, 0)-(4, 2) gives the pixels of the drawn line
    // above without (4, 2), and equal ends give no visit at all.
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> want;
    } cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {0, 0, 0, -2, {{0, 0}, {0, -1}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {2, 2, 0, 0, {{2, 2}, {1, 1}}},
        {5, 5, 5, 5, {}},
    };
    for (const Case& k : cases) {
        std::vector<std::pair<int, int>> seen;
        EXPECT_EQ(0, rasterWalkLine(
                         k.x0, k.y0, k.x1, k.y1,
                         [](int32_t x, int32_t y, void* user) -> int32_t {
                             // A lambda that captures nothing can serve as a plain function
                             // pointer, so the list has to come in through the user argument.
                             static_cast<std::vector<std::pair<int, int>>*>(user)->push_back({x, y});
                             return 0;
                         },
                         &seen));
        EXPECT_EQ(k.want, seen);
    }
    int visits = 0;
    // The callback returns nonzero on its third visit, which ends the walk early with -1; the full
    // walk would have made nine visits.
    EXPECT_EQ(-1, rasterWalkLine(
                      0, 0, 9, 0,
                      [](int32_t, int32_t, void* user) -> int32_t { return ++*static_cast<int*>(user) == 3; },
                      &visits));
    EXPECT_EQ(3, visits);
}

TEST(RasterLineTransfer, ReadAndWriteLinesAndFrames)
{
    GuardedCanvas g(6, 5);
    g.randomize(200);
    std::vector<uint8_t> before = g.snapshot();
    uint8_t buffer[64] = {};
    // The return value points just past the last byte written. The outline of a 4 x 3 rectangle
    // has 12 - 2 = 10 pixels.
    EXPECT_EQ(buffer + 10, rasterReadFrame(g.canvas, 0, 0, 3, 2, buffer));
    // Horizontal lines go left to right whatever their direction.
    uint8_t row[6];
    EXPECT_EQ(row + 4, rasterReadLine(g.canvas, 4, 1, 1, 1, row));
    EXPECT_EQ(g.at(1, 1), row[0]);
    EXPECT_EQ(g.at(4, 1), row[3]);
    // Vertical lines run from the start toward the end.
    EXPECT_EQ(row + 3, rasterReadLine(g.canvas, 2, 4, 2, 2, row));
    // The line goes up from (2, 4) to (2, 2), so the first byte is the bottom pixel; vertical
    // lines are not reordered as horizontal ones are.
    EXPECT_EQ(g.at(2, 4), row[0]);

    uint8_t frame[64];
    const uint8_t* end = rasterReadFrame(g.canvas, 5, 4, 1, 1, frame);
    size_t n = size_t(end - frame);
    EXPECT_EQ(14u, n); // every outline pixel of the 5 x 4 rectangle once
    // The whole rectangle is cleared so that only the write can bring the outline back. It names
    // the corners in the opposite order to the read, so both must walk the outline in the same
    // order whichever corner comes first.
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 5; ++x)
            g.at(x, y) = 0;
    EXPECT_EQ(frame + n, rasterWriteFrame(g.canvas, 1, 1, 5, 4, frame));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // Row 0 and column 0 lie outside the rectangle and keep their old values, while its
            // inner pixels must still be 0. Upper limits are not needed, as the rectangle reaches
            // the last row and column.
            bool outline = (x == 1 || x == 5 || y == 1 || y == 4) && x >= 1 && y >= 1;
            EXPECT_EQ(outline || x == 0 || y == 0 ? before[size_t(y) * 6 + x] : 0, g.at(x, y))
                << x << "," << y;
        }
    // When nothing can be read the buffer pointer comes back unadvanced, so the caller sees a
    // length of zero.
    EXPECT_EQ(buffer, rasterReadLine(nullptr, 0, 0, 1, 1, buffer));
    EXPECT_EQ(buffer, rasterReadLine(g.canvas, 10, 10, 20, 20, buffer));
    EXPECT_TRUE(g.guardsIntact());
}

} // namespace
