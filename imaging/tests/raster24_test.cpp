// 24-bit canvases: creation, pixels, spans, recolouring, lines, pens, brushes and shapes, and the
// names both depths share drawing each depth by its own rules.
#include "imaging/rastercurve.h"
#include "imaging/rasterfill.h"
#include "imaging/rasterline.h"
#include "imaging/rasterpen.h"
#include "imaging/run24.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{

using rastertest::Block;
using rastertest::Block24;
using rastertest::GuardedCanvas;
using rastertest::GuardedCanvas24;
using rastertest::painted;
using rastertest::Points;
using rastertest::randomIn;

constexpr int32_t kInk = 0x123456;

using rastertest::rect;
TEST(RasterCreate, RowLengthsWidthsAndClipsByDepth)
{
    struct Case {
        int bits, width, height;
        uint32_t rowLength;
        int widthField, clipRight;
    } cases[] = {
        {8, 10, 5, 12, 12, 9}, {24, 10, 5, 32, 10, 9}, {24, 1, 1, 4, 1, 0},
        {8, 4, 2, 4, 4, 3},    {24, 4, 2, 12, 4, 3},
    };
    for (const Case& k : cases) {
        RasterCanvas* c = rasterCreate(k.bits, uint16_t(k.width), uint16_t(k.height), nullptr);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(k.rowLength, rasterGetRowLength(c));
        EXPECT_EQ(k.widthField, rasterGetWidth(c));
        EXPECT_EQ(k.bits, rasterGetBitsPerPixel(c));
        RasterRect clip = rasterGetClip(c);
        EXPECT_TRUE(clip.left == 0 && clip.top == 0 && clip.right == k.clipRight &&
                    clip.bottom == k.height - 1);
        EXPECT_EQ(kRasterPaddedRows, rasterGetFlags(c));
        rasterFree(c);
    }
    // Other depths, rows above 65535 bytes: refused.
    EXPECT_EQ(nullptr, rasterCreate(16, 10, 10, nullptr));
    EXPECT_EQ(nullptr, rasterCreate(24, 21845, 1, nullptr));
    RasterCanvas* widest = rasterCreate(24, 21844, 1, nullptr);
    ASSERT_NE(nullptr, widest);
    EXPECT_EQ(65532u, rasterGetRowLength(widest));
    EXPECT_EQ(-1, rasterResize(widest, 21845, 2, kRasterResizeClear));
    rasterFree(widest);
    EXPECT_EQ(0u, rasterGetRowLength(nullptr));
    EXPECT_EQ(0, rasterGetBitsPerPixel(nullptr));
}

TEST(RasterPixels, SetGetClearAndCloneOnBothDepths)
{
    GuardedCanvas24 g(5, 3);
    EXPECT_EQ(0x12, rasterSetPixel(g.canvas, 4, 2, kInk));
    EXPECT_EQ(kInk, rasterGetPixel(g.canvas, 4, 2));
    EXPECT_EQ(kInk, g.at(4, 2));
    // Bits 24-31 are not stored.
    rasterSetPixel(g.canvas, 0, 0, int32_t(0x7F00FF00));
    EXPECT_EQ(0x00FF00, rasterGetPixel(g.canvas, 0, 0));
    rasterSetClip(g.canvas, 1, 1, 3, 1);
    EXPECT_EQ(0, rasterSetPixel(g.canvas, 0, 0, 5));
    EXPECT_EQ(0x00FF00, g.at(0, 0));
    rasterClear(g.canvas, 0xABCDEF);
    for (int32_t v : g.picture())
        EXPECT_EQ(0xABCDEF, v);
    EXPECT_TRUE(g.guardsIntact());

    GuardedCanvas g8(4, 2, 9);
    EXPECT_EQ(9, rasterSetPixel(g8.canvas, 1, 1, 0x1234));
    EXPECT_EQ(0x34, g8.at(1, 1));

    RasterCanvas* copy = rasterClone(g.canvas, 1);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(24, rasterGetBitsPerPixel(copy));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(g.at(x, y), rasterGetPixel(copy, x, y));
    rasterFree(copy);
    g8.canvas->palette[5] = 77;
    copy = rasterClone(g8.canvas, 1);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0, rasterGetFlags(copy) & kRasterPaddedRows);
    EXPECT_EQ(0x34, rasterGetPixel(copy, 1, 1));
    EXPECT_EQ(77, rasterGetPalette(copy)[5]);
    rasterFree(copy);
    EXPECT_EQ(nullptr, rasterClone(nullptr, 1));
}

TEST(RasterResize, TwentyFourBitModesAndBorrowedBlocks)
{
    GuardedCanvas24 g(3, 100);
    for (int y = 0; y < 100; ++y)
        g.set(1, y, y + 1);
    std::vector<uint8_t> caller(g.memory);
    // Same size: refused, nothing changes.
    EXPECT_EQ(-1, rasterResize(g.canvas, 3, 100, kRasterResizeKeep | kRasterResizeBottom));
    EXPECT_EQ(0, rasterResize(g.canvas, 3, 80, kRasterResizeKeep | kRasterResizeBottom));
    // The bottom 80 rows are kept in a new block of the canvas's own; the caller's block is left.
    EXPECT_EQ(0, rasterGetFlags(g.canvas) & kRasterBorrowed);
    EXPECT_NE(g.pixels(), rasterGetPixels(g.canvas));
    EXPECT_EQ(caller, g.memory);
    for (int y = 0; y < 80; ++y)
        EXPECT_EQ(y + 21, rasterGetPixel(g.canvas, 1, y));
    EXPECT_EQ(79, rasterGetClip(g.canvas).bottom);
    // Growing keeps the old clip; new rows take the background colour.
    rasterSetBackColor(g.canvas, 0x050505);
    EXPECT_EQ(0, rasterResize(g.canvas, 5, 90, kRasterResizeKeep));
    EXPECT_EQ(16u, rasterGetRowLength(g.canvas));
    EXPECT_EQ(0x050505, rasterGetPixel(g.canvas, 4, 89));
    EXPECT_EQ(21, rasterGetPixel(g.canvas, 1, 0));
    EXPECT_EQ(2, rasterGetClip(g.canvas).right);
    EXPECT_EQ(0, rasterResize(g.canvas, 2, 2, kRasterResizeClear));
    EXPECT_EQ(0x050505, rasterGetPixel(g.canvas, 1, 1));
}

TEST(RasterSpans, ClippingResultsAndDepthRefusals)
{
    struct Case {
        int x, y, length, result, from, to; // painted columns from..to (none when from > to)
    } cases[] = {
        {2, 1, 3, 0, 2, 4}, {-2, 1, 4, 0, 0, 1}, {-5, 1, 3, 1, 1, 0}, {6, 1, 9, 0, 6, 7},
        {8, 1, 1, 1, 1, 0}, {0, 3, 2, 1, 1, 0},  {3, 1, 0, 2, 1, 0},  {-3, 1, 3, 2, 1, 0},
    };
    for (const Case& k : cases) {
        GuardedCanvas24 g(8, 3);
        rasterSetColor(g.canvas, kInk);
        EXPECT_EQ(k.result, rasterSpanH(g.canvas, k.x, k.y, k.length)) << k.x << "," << k.length;
        EXPECT_EQ(k.from <= k.to ? rect(k.from, k.y, k.to, k.y) : Points(), painted(g));
        EXPECT_TRUE(g.guardsIntact());
    }
    GuardedCanvas24 g(4, 6);
    rasterSetColor(g.canvas, kInk);
    rasterSetClip(g.canvas, 0, 1, 3, 4);
    EXPECT_EQ(0, rasterSpanV(g.canvas, 2, -3, 20));
    EXPECT_EQ(rect(2, 1, 2, 4), painted(g));
    EXPECT_EQ(1, rasterSpanV(g.canvas, 2, 5, 2));
    EXPECT_EQ(1, rasterSpanV(g.canvas, 2, -3, 3));
    // Exclusive-or twice restores; other draw modes draw nothing and still succeed.
    g.randomize(200);
    std::vector<int32_t> before = g.picture();
    rasterSetDrawMode(g.canvas, kRasterXor);
    rasterSpanH(g.canvas, -1, 2, 9);
    rasterSpanV(g.canvas, 1, 0, 9);
    EXPECT_NE(before, g.picture());
    rasterSpanH(g.canvas, -1, 2, 9);
    rasterSpanV(g.canvas, 1, 0, 9);
    EXPECT_EQ(before, g.picture());
    rasterSetDrawMode(g.canvas, 7);
    EXPECT_EQ(0, rasterSpanH(g.canvas, 0, 2, 3));
    EXPECT_EQ(before, g.picture());
    // The 8-bit span names refuse a 24-bit canvas; rasterSpanV refuses an 8-bit one, while
    // rasterSpanH hands it to the 8-bit span.
    EXPECT_EQ(1, rasterHSpan(g.canvas, 0, 2, 3));
    EXPECT_EQ(1, rasterVSpan(g.canvas, 0, 2, 3));
    GuardedCanvas g8(4, 4);
    rasterSetColor(g8.canvas, 3);
    EXPECT_EQ(1, rasterSpanV(g8.canvas, 0, 0, 3));
    EXPECT_EQ(0, rasterSpanH(g8.canvas, 1, 1, 2));
    EXPECT_EQ(rect(1, 1, 2, 1), painted(g8));
    EXPECT_EQ(before, g.picture());
}

TEST(RasterRecolour, ReplaceColourAndMaskColouring)
{
    GuardedCanvas24 g(6, 4, 0x111111);
    g.set(2, 1, kInk);
    g.set(4, 2, kInk);
    rasterSetClip(g.canvas, 1, 1, 4, 3);
    EXPECT_EQ(0, rasterReplaceColor(g.canvas, kInk, 0x222222));
    EXPECT_EQ(0x222222, g.at(2, 1));
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 2 && box.top == 1 && box.right == 4 && box.bottom == 2);
    // No match leaves the empty box (right below left); equal colours are refused.
    EXPECT_EQ(0, rasterReplaceColor(g.canvas, kInk, 0x333333));
    box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 5 && box.top == 4 && box.right == -1 && box.bottom == -1);
    EXPECT_EQ(-1, rasterReplaceColor(g.canvas, 5, 5));
    EXPECT_EQ(1, rasterReplaceColorInCanvas(g.canvas, 5, 5));
    EXPECT_EQ(0, rasterReplaceColorInCanvas(g.canvas, 0x222222, kInk));
    box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 2 && box.top == 1 && box.right == 4 && box.bottom == 2);
    EXPECT_EQ(0, rasterReplaceColorInCanvas(g.canvas, 0x999999, kInk));
    box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 6 && box.top == 4 && box.right == 0 && box.bottom == 0);
    // Pixels outside the clip keep their colour.
    EXPECT_EQ(0x111111, g.at(0, 0));

    GuardedCanvas mask(6, 4);
    mask.at(1, 1) = 9;
    mask.at(3, 2) = 4;
    mask.at(5, 3) = 9;
    rasterSetColor(mask.canvas, 9);
    rasterSetBackColor(mask.canvas, 4);
    rasterSetClip(mask.canvas, 0, 0, 4, 3);
    rasterSetColor(g.canvas, 0xAAAAAA);
    rasterSetBackColor(g.canvas, 0xBBBBBB);
    rasterSetClip(g.canvas, 0, 0, 5, 3);
    mask.at(0, 0) = 1;
    EXPECT_EQ(0, rasterColorizeFromMask(g.canvas, mask.canvas));
    EXPECT_EQ(0xAAAAAA, g.at(1, 1));
    EXPECT_EQ(0xBBBBBB, g.at(3, 2));
    EXPECT_EQ(0x111111, g.at(5, 3)); // outside the mask's clip
    box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 1 && box.top == 1 && box.right == 3 && box.bottom == 2);
    rasterSetColor(mask.canvas, 200);
    rasterSetBackColor(mask.canvas, 201);
    rasterColorizeFromMask(g.canvas, mask.canvas);
    box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == -1 && box.top == -1 && box.right == 5 && box.bottom == 4);
    EXPECT_EQ(0, rasterColorizeFromMask(nullptr, mask.canvas));
    EXPECT_TRUE(g.guardsIntact());
}

int32_t noteCallback(RasterCanvas*, int32_t, int32_t, int32_t, intptr_t)
{
    return 0;
}

TEST(RasterChangeCallback, StoredWithItsUserValue)
{
    GuardedCanvas24 g(2, 2);
    EXPECT_EQ(nullptr, rasterSetChangeCallback(g.canvas, noteCallback, 42));
    intptr_t user = 0;
    EXPECT_EQ(&noteCallback, rasterGetChangeCallback(g.canvas, &user));
    EXPECT_EQ(42, user);
    EXPECT_EQ(&noteCallback, rasterSetChangeCallback(g.canvas, nullptr, 0));
    EXPECT_EQ(nullptr, rasterGetChangeCallback(nullptr, &user));
    EXPECT_EQ(0, user);
}

TEST(RasterRuns, PrimitivesMoveWholePixels)
{
    uint8_t a[12], b[12];
    for (int i = 0; i < 12; ++i) {
        a[i] = uint8_t(i + 1);
        b[i] = uint8_t(100 + i);
    }
    EXPECT_EQ(0, run24Swap(a, b, 4));
    EXPECT_EQ(100, a[0]);
    EXPECT_EQ(12, b[11]);
    EXPECT_EQ(0, run24SwapBackward(a + 9, b + 9, 4));
    EXPECT_EQ(1, a[0]);
    EXPECT_EQ(111, b[11]);
    // Overlapping backward copy one pixel to the right.
    uint8_t row[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0};
    run24CopyBackward(row + 3, row, 4);
    EXPECT_EQ(1, row[3]);
    EXPECT_EQ(12, row[14]);
    const uint8_t source[9] = {0, 0, 0, 5, 5, 5, 0, 7, 0};
    uint8_t d[9];
    memset(d, 9, sizeof d);
    run24CopyTransparent(d, source, 3);
    EXPECT_EQ(9, d[0]);
    EXPECT_EQ(5, d[3]);
    EXPECT_EQ(7, d[7]);
    const uint8_t mask[6] = {1, 9, 0, 9, 1, 9};
    memset(d, 0, sizeof d);
    run24CopyWhereMaskStep(d, source + 0, mask, 3, 2);
    EXPECT_EQ(0, d[3]);
    EXPECT_EQ(7, d[7]);
    memset(d, 0, sizeof d);
    run24CopyWhereMaskZeroStep(d, source, mask, 3, 2);
    EXPECT_EQ(5, d[3]);
    EXPECT_EQ(0, d[7]);
    const int32_t table[3] = {2, 2, 1};
    run24Gather(d, source, table, 3);
    EXPECT_EQ(7, d[1]);
    EXPECT_EQ(5, d[6]);
    run24CopyStep(d, source, 2, 2);
    EXPECT_EQ(7, d[4]);
    run24FillWhereMask(d, mask + 1, 3, 0x010203);
    EXPECT_EQ(0x010203, run24Get(d));
    EXPECT_EQ(0x010203, run24Get(d + 6));
}

TEST(RasterLine24, EndPointsModesAndLineTo)
{
    {
        GuardedCanvas24 g(12, 8);
        rasterSetColor(g.canvas, kInk);
        EXPECT_EQ(0, rasterLine(g.canvas, 10, 5, 3, 5));
        EXPECT_EQ(rect(3, 5, 10, 5), painted(g));
        RasterRect box = rasterGetLastBox(g.canvas);
        EXPECT_TRUE(box.left == 3 && box.top == 5 && box.right == 10 && box.bottom == 5);
        EXPECT_EQ(1, rasterLine(g.canvas, 20, 0, 30, 0));
    }
    {
        GuardedCanvas24 g(12, 8);
        rasterSetColor(g.canvas, kInk);
        rasterMoveTo(g.canvas, 10, 5);
        EXPECT_EQ(0, rasterLineTo(g.canvas, 3, 5));
        EXPECT_EQ(rect(4, 5, 10, 5), painted(g));
        // A slanted line-to keeps both end points on 24-bit canvases.
        rasterLineTo(g.canvas, 0, 2);
        EXPECT_EQ(kInk, g.at(0, 2));
        EXPECT_EQ(kInk, g.at(3, 5));
    }
    // Exclusive-or twice leaves the canvas as before.
    GuardedCanvas24 g(16, 16);
    g.randomize(250);
    std::vector<int32_t> before = g.picture();
    rasterSetDrawMode(g.canvas, kRasterXor);
    rasterSetColor(g.canvas, 0x0F0F0F);
    rasterLine(g.canvas, -3, 2, 20, 11);
    rasterLine(g.canvas, -3, 2, 20, 11);
    EXPECT_EQ(before, g.picture());
    EXPECT_TRUE(g.guardsIntact());
}

// Draws with the same shared-name call on an 8-bit and a 24-bit canvas of the same size and clip
// and gives both sets of painted pixels.
void bothDepths(int w, int h, RasterRect clip, const std::function<void(RasterCanvas*)>& draw, Points* p8,
                Points* p24)
{
    GuardedCanvas g8(w, h);
    GuardedCanvas24 g24(w, h);
    rasterSetClip(g8.canvas, clip.left, clip.top, clip.right, clip.bottom);
    rasterSetClip(g24.canvas, clip.left, clip.top, clip.right, clip.bottom);
    rasterSetColor(g8.canvas, 1);
    rasterSetColor(g24.canvas, kInk);
    draw(g8.canvas);
    draw(g24.canvas);
    *p8 = painted(g8);
    *p24 = painted(g24);
    EXPECT_TRUE(g8.guardsIntact());
    EXPECT_TRUE(g24.guardsIntact());
}

TEST(RasterSharedNames, ShapesWhoseRulesAgreePaintTheSamePixelsOnBothDepths)
{
    random15Seed(203);
    for (int round = 0; round < 300; ++round) {
        int w = randomIn(1, 30), h = randomIn(1, 30);
        RasterRect clip{randomIn(0, w - 1), randomIn(0, h - 1), 0, 0};
        clip.right = randomIn(clip.left, w - 1);
        clip.bottom = randomIn(clip.top, h - 1);
        int a = randomIn(-10, 40), b = randomIn(-10, 40), c = randomIn(-10, 40), d = randomIn(-10, 40);
        int r = randomIn(0, 12), s = randomIn(0, 12);
        std::function<void(RasterCanvas*)> draws[] = {
            [&](RasterCanvas* k) { rasterLine(k, a, b, c, d); },
            [&](RasterCanvas* k) { rasterFillRect(k, a, b, c, d); },
            [&](RasterCanvas* k) { rasterRectOutline(k, a, b, c, d); },
            [&](RasterCanvas* k) { rasterEllipse(k, a, b, r, s); },
            [&](RasterCanvas* k) { rasterFillEllipse(k, a, b, r, s); },
            [&](RasterCanvas* k) { rasterCircle(k, a, b, r); },
            [&](RasterCanvas* k) { rasterFillCircle(k, a, b, r); },
            [&](RasterCanvas* k) { rasterEllipseInBox(k, a, b, c, d); },
            [&](RasterCanvas* k) { rasterFillEllipseInBox(k, a, b, c, d); },
            [&](RasterCanvas* k) { rasterFillRoundRect(k, a, b, r + 2, s + 2, r / 2 + 1, s); },
            [&](RasterCanvas* k) { rasterPenLine(k, a, b, c, d, r % 5 + 1, s % 4 + 1); },
        };
        Points p8, p24;
        int which = round % int(sizeof draws / sizeof draws[0]);
        bothDepths(w, h, clip, draws[which], &p8, &p24);
        EXPECT_EQ(p8, p24) << "shape " << which;
        for (auto [x, y] : p24)
            EXPECT_TRUE(x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom);
    }
}

TEST(RasterSharedNames, TwinNamesRefuseTheOtherDepth)
{
    GuardedCanvas24 g(8, 8);
    GuardedCanvas g8(8, 8);
    Block mask(2, 1, {1, 0});
    Block24 colours(2, 1, {kInk, 0x00FF00});
    rasterSetColor(g.canvas, kInk);
    rasterSetColor(g8.canvas, 5);
    rasterSetLineMask(g.canvas, mask.block);
    rasterSetLineMask(g8.canvas, mask.block);
    rasterSetBrush(g.canvas, colours.block);
    EXPECT_EQ(0, rasterFrameRect(g.canvas, 0, 0, 3, 3));
    EXPECT_EQ(0, rasterThickFrameRect(g.canvas, 0, 0, 5, 5, 2, 2));
    EXPECT_EQ(0, rasterRoundRect(g.canvas, 4, 4, 3, 3, 1, 1));
    EXPECT_EQ(1, rasterMaskLine(g.canvas, 0, 0, 7, 0));
    EXPECT_EQ(1, rasterTileLine(g.canvas, 0, 0, 7, 0));
    EXPECT_EQ(-1, rasterReplaceColorClip(g.canvas, 0, 1));
    EXPECT_TRUE(painted(g).empty());
    EXPECT_EQ(0, rasterRectFrame(g8.canvas, 0, 0, 5, 5, 2, 2));
    EXPECT_EQ(0, rasterRoundRectOutline(g8.canvas, 4, 4, 3, 3, 1, 1));
    EXPECT_EQ(1, rasterDashLine(g8.canvas, 0, 0, 7, 0));
    EXPECT_EQ(1, rasterSequenceLine(g8.canvas, 0, 0, 7, 0));
    EXPECT_EQ(-1, rasterPatternReplace(g8.canvas));
    EXPECT_TRUE(painted(g8).empty());
    // The 24-bit twins draw what the 8-bit ones draw on their own depth.
    Points p8, p24;
    RasterRect all{0, 0, 19, 19};
    bothDepths(
        20, 20, all,
        [](RasterCanvas* k) {
            if (rasterGetBitsPerPixel(k) == 24)
                rasterRectFrame(k, 2, 3, 17, 15, 3, 2);
            else
                rasterThickFrameRect(k, 2, 3, 17, 15, 3, 2);
        },
        &p8, &p24);
    EXPECT_EQ(p8, p24);
    bothDepths(
        20, 20, all,
        [](RasterCanvas* k) {
            if (rasterGetBitsPerPixel(k) == 24)
                rasterRoundRectOutline(k, 10, 9, 8, 6, 3, 2);
            else
                rasterRoundRect(k, 10, 9, 8, 6, 3, 2);
        },
        &p8, &p24);
    EXPECT_EQ(p8, p24);
}

TEST(RasterBlocks24, BlocksWithoutPixelsCountAsAbsent)
{
    GuardedCanvas24 g(6, 6);
    rasterSetColor(g.canvas, kInk);
    ImageBlock* empty = imageBlockNew(0, 3, 8);
    ImageBlock* flat = imageBlockNew(2, 0, 24);
    rasterSetLineMask(g.canvas, empty);
    rasterSetBrush(g.canvas, flat);
    rasterSetFillTile(g.canvas, flat);
    EXPECT_EQ(1, rasterDashLine(g.canvas, 0, 0, 5, 0));
    EXPECT_EQ(1, rasterSequenceLine(g.canvas, 0, 0, 5, 0));
    EXPECT_EQ(1, rasterPatternLine(g.canvas, 0, 0, 5, 0));
    EXPECT_EQ(0, rasterStampBrush(g.canvas, 2, 2));
    EXPECT_EQ(-1, rasterPatternFloodFill(g.canvas, 2, 2));
    EXPECT_EQ(-1, rasterPatternReplace(g.canvas));
    EXPECT_TRUE(painted(g).empty());
    imageBlockFree(empty);
    imageBlockFree(flat);
}

TEST(RasterShapes24, PartEdgeCases)
{
    {
        // Corners given in either order fill the same pixels; the outline in exclusive-or leaves
        // the corners as they were.
        GuardedCanvas24 a(10, 10), b(10, 10);
        rasterSetColor(a.canvas, kInk);
        rasterSetColor(b.canvas, kInk);
        rasterFillRect(a.canvas, 7, 8, 2, 1);
        rasterFillRect(b.canvas, 2, 1, 7, 8);
        EXPECT_EQ(a.picture(), b.picture());
        EXPECT_EQ(rect(2, 1, 7, 8), painted(a));
        GuardedCanvas24 x(10, 10);
        rasterSetDrawMode(x.canvas, kRasterXor);
        rasterSetColor(x.canvas, kInk);
        rasterRectOutline(x.canvas, 1, 1, 6, 5);
        EXPECT_EQ(0, x.at(1, 1));
        EXPECT_EQ(0, x.at(6, 5));
        EXPECT_EQ(kInk, x.at(3, 1));
        RasterRect box = rasterGetLastBox(x.canvas);
        EXPECT_TRUE(box.left == 1 && box.top == 1 && box.right == 6 && box.bottom == 5);
    }
    {
        GuardedCanvas24 g(12, 12);
        rasterSetColor(g.canvas, kInk);
        rasterEllipseInBox(g.canvas, 2, 3, 2, 12);
        EXPECT_EQ(rect(2, 3, 2, 3), painted(g));
        GuardedCanvas24 f(12, 12);
        rasterSetColor(f.canvas, kInk);
        rasterFillEllipseInBox(f.canvas, 2, 3, 11, 3);
        EXPECT_EQ(rect(2, 3, 11, 3), painted(f));
    }
    {
        // A circle of radius 1 plots its pixels twice: exclusive-or leaves the canvas unchanged.
        GuardedCanvas24 g(5, 5, 0x404040);
        rasterSetDrawMode(g.canvas, kRasterXor);
        rasterSetColor(g.canvas, kInk);
        rasterCircle(g.canvas, 2, 2, 1);
        for (int32_t v : g.picture())
            EXPECT_EQ(0x404040, v);
    }
    {
        // The filled ellipse records its box on 24-bit canvases.
        GuardedCanvas24 g(20, 20);
        rasterSetColor(g.canvas, kInk);
        rasterFillEllipse(g.canvas, 10, 10, 4, 3);
        RasterRect box = rasterGetLastBox(g.canvas);
        EXPECT_TRUE(box.left == 5 && box.top == 6 && box.right == 15 && box.bottom == 14);
        // Radii above 32767 draw nothing.
        GuardedCanvas24 big(8, 8);
        rasterSetColor(big.canvas, kInk);
        rasterEllipse(big.canvas, 4, 4, 40000, 3);
        rasterFillEllipse(big.canvas, 4, 4, 3, 40000);
        EXPECT_TRUE(painted(big).empty());
    }
    {
        // A corner radius above the half size: corner spans of no length are skipped.
        GuardedCanvas24 g(16, 16);
        rasterSetColor(g.canvas, kInk);
        EXPECT_EQ(0, rasterFillRoundRect(g.canvas, 8, 8, 2, 2, 9, 9));
        EXPECT_TRUE(g.guardsIntact());
        for (auto [x, y] : painted(g))
            EXPECT_TRUE(x >= 6 && x <= 10) << x;
    }
}

TEST(RasterPens24, SquarePenRectangularPenAndPatternedLines)
{
    {
        GuardedCanvas24 g(24, 24);
        rasterSetColor(g.canvas, kInk);
        EXPECT_EQ(0, rasterThickLine(g.canvas, 10, 10, 10, 20, 4));
        EXPECT_EQ(rect(8, 10, 11, 20), painted(g));
        RasterRect box = rasterGetLastBox(g.canvas);
        EXPECT_TRUE(box.left == 6 && box.top == 6 && box.right == 14 && box.bottom == 24);
    }
    {
        // The minor step comes first: the centres of a 45-degree line sit one row lower.
        GuardedCanvas24 g(8, 8);
        rasterSetColor(g.canvas, kInk);
        rasterThickLine(g.canvas, 0, 0, 3, 3, 3);
        Points want;
        for (int x = 0; x <= 3; ++x)
            for (int y = x; y <= x + 2; ++y)
                want.insert({x, y});
        EXPECT_EQ(want, painted(g));
    }
    {
        // The rectangular pen reaches the clip's last column and row.
        GuardedCanvas24 g(10, 10);
        rasterSetColor(g.canvas, kInk);
        rasterSetClip(g.canvas, 0, 0, 7, 7);
        EXPECT_EQ(0, rasterPenLine(g.canvas, 2, 7, 7, 7, 3, 3));
        EXPECT_EQ(rect(1, 6, 7, 7), painted(g));
    }
    {
        GuardedCanvas24 g(12, 4);
        Block dash(4, 1, {1, 1, 0, 0});
        rasterSetLineMask(g.canvas, dash.block);
        rasterSetColor(g.canvas, kInk);
        EXPECT_EQ(1, rasterDashLine(nullptr, 0, 0, 1, 0));
        EXPECT_EQ(0, rasterDashLine(g.canvas, 1, 1, 10, 1));
        Points want{{1, 1}, {2, 1}, {5, 1}, {6, 1}, {9, 1}, {10, 1}};
        EXPECT_EQ(want, painted(g));
    }
    {
        GuardedCanvas24 g(8, 4);
        Block24 sequence(3, 1, {0x01, 0x02, 0x03});
        EXPECT_EQ(1, rasterSequenceLine(g.canvas, 0, 0, 5, 0));
        rasterSetBrush(g.canvas, sequence.block);
        EXPECT_EQ(0, rasterSequenceLine(g.canvas, 5, 2, 0, 2));
        int32_t want[] = {0x03, 0x02, 0x01, 0x03, 0x02, 0x01};
        for (int x = 0; x <= 5; ++x)
            EXPECT_EQ(want[x], g.at(x, 2));
        Block24 pattern(2, 2, {0x10, 0x20, 0x30, 0x40});
        rasterSetFillTile(g.canvas, pattern.block);
        EXPECT_EQ(0, rasterPatternLine(g.canvas, 0, 3, 3, 0));
        // Pattern pixel (x mod 2, y mod 2) along (0, 3) .. (3, 0).
        EXPECT_EQ(0x30, g.at(0, 3));
        EXPECT_EQ(0x20, g.at(1, 2));
        EXPECT_EQ(0x30, g.at(2, 1));
        EXPECT_EQ(0x20, g.at(3, 0));
    }
    {
        // Brush stamps: the 24-bit diagonal leaves its end point without a stamp.
        GuardedCanvas24 g(10, 10);
        Block dot(1, 1, {1});
        rasterSetBrush(g.canvas, dot.block);
        rasterSetColor(g.canvas, kInk);
        EXPECT_EQ(0, rasterBrushLine(g.canvas, 0, 0, 5, 5));
        Points want;
        for (int i = 0; i <= 4; ++i)
            want.insert({i, i});
        EXPECT_EQ(want, painted(g));
        GuardedCanvas24 clipped(10, 10);
        rasterSetBrush(clipped.canvas, dot.block);
        rasterSetColor(clipped.canvas, kInk);
        rasterSetClip(clipped.canvas, 0, 0, 3, 3);
        rasterBrushLine(clipped.canvas, 0, 0, 8, 8);
        EXPECT_EQ(0, clipped.at(3, 3));
        Block square(3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1});
        rasterSetBrush(g.canvas, square.block);
        EXPECT_EQ(-1, rasterStampBrush(g.canvas, 20, 20));
        EXPECT_EQ(0, rasterStampBrush(g.canvas, 9, 0));
        EXPECT_EQ(kInk, g.at(8, 1));
        EXPECT_TRUE(g.guardsIntact());
    }
}

} // namespace
