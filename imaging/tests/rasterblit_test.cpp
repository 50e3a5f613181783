/*
 * Runs block copies, mirrors, shears and buffer transfers and compares them with slow models
 * written in the tests themselves. The random tests take a snapshot of the destination, work out
 * pixel by pixel what should change, make the real call and compare whole canvases, so a stray
 * write outside the area fails as surely as a wrong pixel. The snapshot, the clip and the transfer
 * settings have to be in place before the call. Smaller tests pin return codes, inclusive edges
 * and last boxes with fixed numbers.
 */
#include "imaging/rasterblit.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using rastertest::GuardedCanvas;
using rastertest::inClip;
using rastertest::randomClip;
using rastertest::randomIn;

TEST(RasterBlit, BetweenCanvasesMatchesThePerPixelReference)
{
    random15Seed(106);
    for (int round = 0; round < 600; ++round) {
        GuardedCanvas src(randomIn(1, 12), randomIn(1, 10));
        GuardedCanvas dst(randomIn(1, 12), randomIn(1, 10));
        src.randomize(4);
        dst.randomize(256);
        randomClip(dst);
        // The type cycles through plain store, transparent (source 0 keeps the destination) and
        // XOR. A destination 5 under source 0 ends as 0, 5 and 5; under source 3 it ends as 3, 3
        // and 6.
        int type = round % 3;
        if (type == 1)
            rasterSetTransparentBlit(dst.canvas, 1);
        if (type == 2)
            rasterSetDrawMode(dst.canvas, kRasterXor);
        int sx = randomIn(-6, 12), sy = randomIn(-6, 10), w = randomIn(-1, 14), h = randomIn(-1, 12);
        int dx = randomIn(-6, 12), dy = randomIn(-6, 10);
        std::vector<uint8_t> want = dst.snapshot();
        bool any = false;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                int x = sx + i, y = sy + j, tx = dx + i, ty = dy + j;
                if (x < 0 || y < 0 || x >= src.w || y >= src.h || !inClip(dst.canvas, tx, ty))
                    continue;
                any = true;
                uint8_t s = src.at(x, y);
                uint8_t& d = want[size_t(ty) * dst.w + tx];
                d = type == 0 ? s : type == 1 ? (s ? s : d) : uint8_t(d ^ s);
            }
        // The result tells whether the cut rectangle had a pixel, not whether a value changed: any
        // is set before the type is applied, so a transparent copy of nothing but zeros still
        // expects 0.
        EXPECT_EQ(any ? 0 : -1, rasterBlit(dst.canvas, dx, dy, src.canvas, sx, sy, w, h))
            << "round " << round;
        ASSERT_EQ(want, dst.snapshot()) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact() && src.guardsIntact());
    }
}

TEST(RasterBlit, WithinOneCanvasOverlapsInEveryDirection)
{
    random15Seed(7);
    for (int round = 0; round < 400; ++round) {
        GuardedCanvas g(9, 8);
        g.randomize(256);
        // Transfer types are ignored within one block; the scratch rows give the same result.
        rasterSetDrawMode(g.canvas, kRasterXor);
        rasterSetTransparentBlit(g.canvas, round % 2);
        if (round % 4 >= 2)
            rasterSetFlags(g.canvas, uint16_t(g.canvas->flags | kRasterScratchRows));
        int sx = randomIn(0, 5), sy = randomIn(0, 5), w = randomIn(1, 5), h = randomIn(1, 4);
        int dx = sx + randomIn(-3, 3), dy = sy + randomIn(-3, 3);
        // The model reads from before, not from want, because source and target may overlap. With
        // row a b c d, sx 0, dx 1 and w 3 the result is a a b c; reading from want would spread a
        // over the whole row.
        std::vector<uint8_t> before = g.snapshot(), want = before;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                int x = sx + i, y = sy + j, tx = dx + i, ty = dy + j;
                // The ranges of sx and sy start at 0, so x and y need just an upper bound, while a
                // negative shift can take tx and ty below 0.
                if (x < 9 && y < 8 && tx >= 0 && ty >= 0 && tx < 9 && ty < 8)
                    want[size_t(ty) * 9 + tx] = before[size_t(y) * 9 + x];
            }
        rasterBlit(g.canvas, dx, dy, g.canvas, sx, sy, w, h);
        ASSERT_EQ(want, g.snapshot()) << "round " << round << " shift " << dx - sx << "," << dy - sy;
        ASSERT_TRUE(g.guardsIntact());
    }
}

TEST(RasterBlit, EdgeCases)
{
    GuardedCanvas src(10, 10), dst(12, 12);
    src.randomize(256);
    // A source area starting at (-5, -5) copies only its part inside the source, moved by 5.
    EXPECT_EQ(0, rasterBlit(dst.canvas, 0, 0, src.canvas, -5, -5, 10, 10));
    // Source (0, 0) is reached at step 5 and (4, 4) at step 9, the last of the 10 by 10 area.
    // Destination (4, 4) and (10, 10) touch that block diagonally and keep their 0.
    EXPECT_EQ(src.at(0, 0), dst.at(5, 5));
    EXPECT_EQ(src.at(4, 4), dst.at(9, 9));
    EXPECT_EQ(0, dst.at(4, 4));
    EXPECT_EQ(0, dst.at(10, 10));
    // A clip the moved area misses.
    rasterSetClip(dst.canvas, 11, 11, 11, 11);
    std::vector<uint8_t> before = dst.snapshot();
    EXPECT_EQ(-1, rasterBlit(dst.canvas, 0, 0, src.canvas, 0, 0, 5, 5));
    EXPECT_EQ(before, dst.snapshot());
    EXPECT_EQ(0, rasterBlit(nullptr, 0, 0, src.canvas, 0, 0, 5, 5));
    RasterRect out;
    // Edges are inclusive. Left edge 4 lies past right edge 3, so the result is -1, yet out is
    // still filled in: its left is 4, the larger of the two.
    EXPECT_EQ(-1, rasterIntersectRect(RasterRect{0, 0, 3, 3}, RasterRect{4, 0, 6, 3}, &out));
    EXPECT_EQ(4, out.left);
    // Sharing column 3 already counts as an overlap, one column wide and covering rows 2 and 3.
    EXPECT_EQ(0, rasterIntersectRect(RasterRect{0, 0, 3, 3}, RasterRect{3, 2, 6, 8}, &out));
    EXPECT_TRUE(out.left == 3 && out.top == 2 && out.right == 3 && out.bottom == 3);
}

TEST(RasterBlit, CanvasWithAnOriginStaysInItsBlock)
{
    random15Seed(3);
    GuardedCanvas backing(8, 6);
    RasterCanvas* c = rasterNew(-4, 3, 8, 6, backing.pixels()); // clip (4, -3, 11, 2) cut to (4, 0, 7, 2)
    GuardedCanvas src(8, 8);
    src.randomize(256);
    // C++ leaves open the order in which these random arguments are evaluated, so the copies may
    // differ between compilers. The check below holds for any sequence, as it asks which pixels
    // may change, not what they become.
    for (int round = 0; round < 100; ++round)
        rasterBlit(c, randomIn(-10, 10), randomIn(-10, 10), src.canvas, randomIn(-4, 8), randomIn(-4, 8),
                   randomIn(0, 12), randomIn(0, 12));
    // Columns 4 to 7 of rows 0 to 2 may hold anything; the other 36 of the 48 pixels must still be
    // 0.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE((x >= 4 && y <= 2) || backing.at(x, y) == 0) << x << "," << y;
    EXPECT_TRUE(backing.guardsIntact());
    rasterFree(c);
}

TEST(RasterBlitThroughMask, MaskAreaCutToTheMaskCanvas)
{
    random15Seed(16);
    for (int round = 0; round < 300; ++round) {
        GuardedCanvas src(randomIn(1, 10), randomIn(1, 10)), mask(randomIn(1, 10), randomIn(1, 10));
        GuardedCanvas dst(randomIn(1, 10), randomIn(1, 10));
        src.randomize(256);
        mask.randomize(2);
        dst.randomize(256);
        randomClip(dst);
        int sx = randomIn(-3, 8), sy = randomIn(-3, 8), mx = randomIn(-3, 8), my = randomIn(-3, 8);
        int dx = randomIn(-3, 8), dy = randomIn(-3, 8), w = randomIn(0, 10), h = randomIn(0, 10);
        int invert = round % 2;
        std::vector<uint8_t> want = dst.snapshot();
        bool any = false;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                int x = sx + i, y = sy + j, ax = mx + i, ay = my + j, tx = dx + i, ty = dy + j;
                if (x < 0 || y < 0 || x >= src.w || y >= src.h || ax < 0 || ay < 0 || ax >= mask.w ||
                    ay >= mask.h || !inClip(dst.canvas, tx, ty))
                    continue;
                // Set before the mask is looked at: a rectangle that survives the cutting expects
                // 0 even if the mask holds back each of its pixels.
                any = true;
                // With invert 0 a pixel is copied where the mask is 0, with invert 1 where it is
                // nonzero, so a nonzero mask value blocks in even rounds.
                if ((mask.at(ax, ay) != 0) == (invert != 0))
                    want[size_t(ty) * dst.w + tx] = src.at(x, y);
            }
        EXPECT_EQ(any ? 0 : -1, rasterBlitThroughMask(dst.canvas, dx, dy, mask.canvas, mx, my, src.canvas, sx,
                                                      sy, w, h, invert));
        ASSERT_EQ(want, dst.snapshot()) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterBlitKeyed, TablesAndUpsideDownSource)
{
    random15Seed(21);
    uint8_t key[256] = {}, protect[256] = {};
    key[1] = key[5] = 1;
    protect[2] = 1;
    for (int round = 0; round < 300; ++round) {
        GuardedCanvas src(randomIn(1, 9), randomIn(1, 9)), dst(randomIn(1, 9), randomIn(1, 9));
        src.randomize(6);
        dst.randomize(4);
        randomClip(dst);
        // The three low bits of round pick the switches, so eight rounds cover each combination.
        // Round 5 is upside down, without key, with protect.
        bool upside = round % 2, useKey = (round / 2) % 2, useProtect = (round / 4) % 2;
        if (upside)
            rasterSetFlags(src.canvas, uint16_t(src.canvas->flags | kRasterKeyedUpsideDown));
        rasterSetSourceKeyTable(dst.canvas, 0, key);
        rasterSetProtectTable(dst.canvas, 0, protect);
        rasterSetSourceKeyEnabled(dst.canvas, useKey);
        rasterSetProtectEnabled(dst.canvas, useProtect);
        int sx = randomIn(-3, 8), sy = randomIn(-3, 8), dx = randomIn(-3, 8), dy = randomIn(-3, 8);
        int w = randomIn(1, 9), h = randomIn(1, 9);
        std::vector<uint8_t> want = dst.snapshot();
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // The requested area is turned before it is cut. With sy -1 and h 3 the
                // upside-down rows are read as 1, 0, -1, so the missing row leaves its gap at the
                // bottom of the target, not at the top.
                int x = sx + i, y = upside ? sy + h - 1 - j : sy + j, tx = dx + i, ty = dy + j;
                if (x < 0 || y < 0 || x >= src.w || y >= src.h || !inClip(dst.canvas, tx, ty))
                    continue;
                uint8_t s = src.at(x, y);
                uint8_t& d = want[size_t(ty) * dst.w + tx];
                if (!(useKey && key[s]) && !(useProtect && protect[d]))
                    d = s;
            }
        rasterBlitKeyed(dst.canvas, dx, dy, src.canvas, sx, sy, w, h);
        ASSERT_EQ(want, dst.snapshot()) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterBlit, RowKernels)
{
    const uint8_t source[] = {1, 2, 3, 4};
    const uint8_t mask[] = {0, 1, 0, 1};
    uint8_t key[256] = {}, protect[256] = {};
    key[3] = 1;
    protect[9] = 1;
    // The row starts as 8, 9, 8, 8 in each case. The mask keeps positions 1 and 3, the key skips
    // source value 3 at position 2, protect shields the 9 at position 1, and kernel 3 applies both
    // tables.
    struct Case {
        int kernel;
        std::vector<uint8_t> want;
    } cases[] = {
        {0, {1, 9, 3, 8}},
        {1, {1, 2, 8, 4}},
        {2, {1, 9, 3, 4}},
        {3, {1, 9, 8, 4}},
    };
    for (const Case& k : cases) {
        uint8_t row[] = {8, 9, 8, 8};
        uint8_t* end = k.kernel == 0   ? rasterRowCopyMasked(row, source, 4, mask)
                       : k.kernel == 1 ? rasterRowCopyKeyed(row, source, 4, key)
                       : k.kernel == 2 ? rasterRowCopyProtected(row, source, 4, protect)
                                       : rasterRowCopyKeyedProtected(row, source, 4, key, protect);
        // The returned pointer is past the last pixel of the row even where that pixel was
        // skipped, as in kernel 0, whose mask holds back position 3.
        EXPECT_EQ(row + 4, end);
        EXPECT_EQ(k.want, std::vector<uint8_t>(row, row + 4)) << k.kernel;
    }
    uint8_t row[1] = {7};
    EXPECT_EQ(row, rasterRowCopyMasked(row, source, 0, mask));
}

TEST(RasterBuffers, CopyToAndFromBuffers)
{
    GuardedCanvas g(6, 5);
    g.randomize(256);
    // A bottom-up buffer gets the rectangle's top row as its last row.
    uint8_t buffer[8] = {};
    EXPECT_EQ(0, rasterCopyToBuffer(g.canvas, 1, 2, 4, 2, buffer, 1));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.at(1 + i, 2), buffer[4 + i]);
        EXPECT_EQ(g.at(1 + i, 3), buffer[i]);
    }
    // Partly outside the clip: the visible part lands at its own place in the buffer.
    rasterSetClip(g.canvas, 2, 0, 5, 4);
    uint8_t part[9] = {};
    // The area is columns 0 to 2 and rows 3 to 5, of which the clip leaves column 2 in rows 3 and
    // 4. Their places are 0 * 3 + 2 = 2 and 1 * 3 + 2 = 5; entries 0 and 8 belong to cut pixels
    // and stay untouched.
    EXPECT_EQ(0, rasterCopyToBuffer(g.canvas, 0, 3, 3, 3, part, 0));
    EXPECT_EQ(g.at(2, 3), part[2]);
    EXPECT_EQ(g.at(2, 4), part[5]);
    EXPECT_EQ(0, part[0]);
    EXPECT_EQ(0, part[8]);
    EXPECT_EQ(-1, rasterCopyToBuffer(g.canvas, 0, 0, 2, 2, part, 0));

    // Reading and writing back a flipped buffer restores the rectangle.
    std::vector<uint8_t> before = g.snapshot();
    uint8_t round[12];
    // Columns 2 to 5 and rows 1 to 3 lie inside the clip set above, so the read fills all 12 bytes
    // of round, which starts uninitialized.
    rasterCopyToBuffer(g.canvas, 2, 1, 4, 3, round, 1);
    rasterClear(g.canvas, 0);
    rasterCopyFromBuffer(g.canvas, 2, 1, 4, 3, round, 1);
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 5; ++x)
            EXPECT_EQ(before[size_t(y) * 6 + x], g.at(x, y));
    // Writing uses the transfer type.
    rasterSetDrawMode(g.canvas, kRasterXor);
    rasterCopyFromBuffer(g.canvas, 2, 1, 4, 3, round, 1);
    EXPECT_EQ(0, g.at(3, 2));
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterFlipVertical, RowsExchangedFromTheOutsideIn)
{
    GuardedCanvas g(3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            g.at(x, y) = uint8_t(10 * y + x);
    // The area is columns 1 and 2 of rows 0 to 2. Rows 0 and 2 change places, so 1 and 21 swap,
    // while row 1 is the middle of an odd height and stays. Column 0 and row 3 lie outside.
    EXPECT_EQ(0, rasterFlipVertical(g.canvas, 1, 0, 2, 3));
    EXPECT_EQ(21, g.at(1, 0));
    EXPECT_EQ(11, g.at(1, 1));
    EXPECT_EQ(1, g.at(1, 2));
    EXPECT_EQ(0, g.at(0, 0));
    EXPECT_EQ(30, g.at(0, 3));
    EXPECT_EQ(-1, rasterFlipVertical(g.canvas, 5, 5, 2, 2));
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterMirrorBlit, MatchesThePerPixelReference)
{
    random15Seed(44);
    for (int round = 0; round < 400; ++round) {
        GuardedCanvas src(randomIn(1, 9), randomIn(1, 9)), dst(randomIn(1, 9), randomIn(1, 9));
        src.randomize(256);
        dst.randomize(256);
        randomClip(dst);
        int sx = randomIn(-3, 8), sy = randomIn(-3, 8), dx = randomIn(-3, 8), dy = randomIn(-3, 8);
        int w = randomIn(1, 9), h = randomIn(1, 9), mirror = round % 4;
        std::vector<uint8_t> want = dst.snapshot();
        bool inSource = false, any = false;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Mirroring also comes before the cut. With sx -1, w 3 and mirror 1, columns 1, 0,
                // -1 are read in that order, so the gap falls at the right end.
                int x = sx + (mirror & 1 ? w - 1 - i : i), y = sy + (mirror & 2 ? h - 1 - j : j);
                if (x < 0 || y < 0 || x >= src.w || y >= src.h)
                    continue;
                inSource = true;
                if (!inClip(dst.canvas, dx + i, dy + j))
                    continue;
                any = true;
                want[size_t(dy + j) * dst.w + dx + i] = src.at(x, y);
            }
        // The result is 1 when the area misses the source, 2 when it has source pixels but the
        // clip drops them all, and 0 when at least one was drawn. If both miss, 1 wins.
        EXPECT_EQ(!inSource ? 1
                  : any     ? 0
                            : 2,
                  rasterMirrorBlit(dst.canvas, dx, dy, src.canvas, sx, sy, w, h, mirror));
        ASSERT_EQ(want, dst.snapshot()) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterMirrorBlit, EdgeCasesAndInPlace)
{
    GuardedCanvas src(3, 1), dst(3, 1);
    src.at(0, 0) = 1, src.at(1, 0) = 2, src.at(2, 0) = 3;
    EXPECT_EQ(0, rasterMirrorBlit(dst.canvas, 0, 0, src.canvas, 0, 0, 3, 1, kRasterMirrorX));
    EXPECT_EQ((std::vector<uint8_t>{3, 2, 1}), dst.snapshot());
    RasterRect box = rasterGetLastBox(dst.canvas);
    EXPECT_TRUE(box.left == 0 && box.right == 2);
    // Both mirrors in place turn the area by 180 degrees.
    GuardedCanvas g(4, 3);
    for (int i = 0; i < 12; ++i)
        g.pixels()[i] = uint8_t(i);
    // With one canvas as source and destination the position 99, 99 has no effect, and the area is
    // turned where it lies. Pixel (1, 0) takes its value from (3, 2), which is 2 * 4 + 3 = 11.
    EXPECT_EQ(0, rasterMirrorBlit(g.canvas, 99, 99, g.canvas, 1, 0, 3, 3, kRasterMirrorX | kRasterMirrorY));
    for (int y = 0; y < 3; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ((2 - y) * 4 + (4 - x), g.at(x, y)) << x << "," << y;
    EXPECT_EQ(0, g.at(0, 0));
    EXPECT_EQ(1, rasterMirrorBlit(g.canvas, 0, 0, g.canvas, 10, 10, 2, 2, 1));
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterShearBlit, MatchesThePerPixelReference)
{
    random15Seed(77);
    for (int round = 0; round < 400; ++round) {
        GuardedCanvas src(randomIn(1, 9), randomIn(1, 9)), dst(randomIn(1, 12), randomIn(1, 12));
        src.randomize(256);
        dst.randomize(256);
        randomClip(dst);
        int sx = randomIn(-3, 8), sy = randomIn(-3, 8), dx = randomIn(-3, 8), dy = randomIn(-3, 8);
        int w = randomIn(1, 9), h = randomIn(1, 9);
        // At most one direction is sheared per round. If the random shear comes out as 0, the
        // model draws nothing; the call must then leave the canvas alone and still return 0.
        int shearX = round % 2 ? randomIn(-6, 6) : 0, shearY = round % 2 ? 0 : randomIn(-6, 6);
        std::vector<uint8_t> want = dst.snapshot();
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                int x = sx + i, y = sy + j, tx, ty;
                if (shearX) {
                    tx = dx + rasterMulDiv(j, shearX, h) + i, ty = dy + j;
                } else if (shearY) {
                    tx = dx + i, ty = dy + rasterMulDiv(i, shearY, w) + j;
                } else {
                    continue;
                }
                if (x < 0 || y < 0 || x >= src.w || y >= src.h || !inClip(dst.canvas, tx, ty))
                    continue;
                want[size_t(ty) * dst.w + tx] = src.at(x, y);
            }
        EXPECT_EQ(0, rasterShearBlit(dst.canvas, dx, dy, shearX, shearY, src.canvas, sx, sy, w, h));
        ASSERT_EQ(want, dst.snapshot()) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterShearBlit, RowsShiftAndLastBox)
{
    GuardedCanvas src(10, 10), dst(30, 12);
    src.randomize(250);
    rasterSetLastBox(dst.canvas, 1, 1, 1, 1);
    rasterShearBlit(dst.canvas, 0, 0, 0, 0, src.canvas, 0, 0, 10, 10);
    EXPECT_EQ(1, rasterGetLastBox(dst.canvas).right);
    rasterShearBlit(dst.canvas, 2, 1, 10, 0, src.canvas, 0, 0, 10, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(src.at(0, i), dst.at(2 + i, 1 + i));
    // The box is the target plus the full shear and a margin of one: left 2 - 1, top 1 - 1, right
    // 2 + 10 + 10, bottom 1 + 10. The last row, shifted by 9, ends at column 20, so the box
    // reaches further than the pixels.
    RasterRect box = rasterGetLastBox(dst.canvas);
    EXPECT_TRUE(box.left == 1 && box.top == 0 && box.right == 22 && box.bottom == 11);
}

} // namespace
