// 24-bit rectangle copies, masks, tiles, buffers, flips and the geometric copies (stretch, zoom,
// mirror, rotation, shear) against per-pixel references.
#include "imaging/rasterblit.h"
#include "imaging/rastercore.h"
#include "imaging/rasterscale.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using rastertest::GuardedCanvas;
using rastertest::GuardedCanvas24;
using rastertest::randomIn;

// A picture where every pixel has its own colour.
void number(GuardedCanvas24& g, int32_t base = 0x100000)
{
    // Row goes in the middle byte and column plus 1 in the low byte, so colours stay distinct up
    // to 256 columns and, with the bases used here, are never 0. With the default base, pixel (2,
    // 3) is 0x100303. A zero read back therefore means a pixel that was not written.
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            g.set(x, y, base + y * 256 + x + 1);
}

// Checks every destination pixel against expected(x, y) (-1: unchanged) and the guards.
void expectPicture(const GuardedCanvas24& d, const std::vector<int32_t>& before,
                   const std::function<int32_t(int, int)>& expected)
{
    // Calls expected exactly once for each pixel, row by row. RasterCopyRect relies on this,
    // because its lambda also records whether any pixel was due to change.
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            int32_t e = expected(x, y);
            // Colours are 24-bit and so never negative, which leaves -1 free as the marker for
            // "keep the old colour". The before picture must have been taken ahead of the call
            // under test.
            EXPECT_EQ(e < 0 ? before[size_t(y) * d.w + x] : e, d.at(x, y)) << x << "," << y;
        }
    EXPECT_TRUE(d.guardsIntact());
}

TEST(RasterCopyRect, BetweenAndWithinCanvasesInEveryDirection)
{
    random15Seed(207);
    for (int round = 0; round < 300; ++round) {
        // Even rounds alias d to s, so source and destination rectangles can overlap; odd rounds
        // copy between two canvases.
        bool same = round % 2 == 0;
        GuardedCanvas24 s(randomIn(1, 12), randomIn(1, 10));
        GuardedCanvas24 other(randomIn(1, 12), randomIn(1, 10));
        GuardedCanvas24& d = same ? s : other;
        number(s);
        // A separate base makes a pixel taken from the wrong canvas differ from all colours in s.
        number(other, 0x200000);
        rastertest::randomClip(d);
        // Starts may be negative and sizes may be 0 or exceed the canvas, so the copy has to cut
        // against source, destination and clip, and sometimes has nothing left to do.
        int sx = randomIn(-3, s.w), sy = randomIn(-3, s.h), w = randomIn(0, 14), h = randomIn(0, 12);
        int dx = randomIn(-3, d.w), dy = randomIn(-3, d.h);
        // Both snapshots come before the copy. In a same-canvas round the copy overwrites s, so
        // the expected colours must come from source and not from s.
        std::vector<int32_t> source = s.picture(), before = d.picture();
        int result = rasterCopyRect(d.canvas, dx, dy, s.canvas, sx, sy, w, h);
        bool any = false;
        expectPicture(d, before, [&](int x, int y) {
            // Maps a destination pixel back to its source pixel: with dx = 2 and sx = 1, x = 5
            // reads column 4. The clip is tested only at the destination; a source pixel needs
            // only to lie on its canvas, even when both are the same canvas.
            int u = x - dx + sx, v = y - dy + sy;
            bool in = x - dx >= 0 && x - dx < w && y - dy >= 0 && y - dy < h && u >= 0 && u < s.w && v >= 0 &&
                      v < s.h && rastertest::inClip(d.canvas, x, y);
            any = any || in;
            return in ? source[size_t(v) * s.w + u] : -1;
        });
        // Valid only after expectPicture has run the lambda over the whole picture: 0 if at least
        // one pixel was to be copied, -1 if clipping left none.
        EXPECT_EQ(any ? 0 : -1, result);
    }
}

TEST(RasterCopyRect, TransferTypesAndDepthRefusal)
{
    GuardedCanvas24 s(4, 1), d(4, 1, 0x0F0F0F);
    s.set(0, 0, 0x000000);
    // These colours have just one non-zero byte each, in different places. They must still be
    // copied, so transparency has to depend on the whole pixel being 0 and not on a single byte.
    s.set(1, 0, 0x010000);
    s.set(2, 0, 0x000001);
    s.set(3, 0, 0x0000F0);
    rasterSetTransparentBlit(d.canvas, 1);
    rasterCopyRect(d.canvas, 0, 0, s.canvas, 0, 0, 4, 1);
    EXPECT_EQ((std::vector<int32_t>{0x0F0F0F, 0x010000, 0x000001, 0x0000F0}), d.picture());
    rasterSetTransparentBlit(d.canvas, 0);
    rasterSetDrawMode(d.canvas, kRasterXor);
    // Builds on the transparent copy above: pixels 1 to 3 already equal the source and cancel to
    // 0, while pixel 0 is combined with 0 and keeps 0x0F0F0F.
    rasterCopyRect(d.canvas, 0, 0, s.canvas, 0, 0, 4, 1);
    EXPECT_EQ((std::vector<int32_t>{0x0F0F0F, 0, 0, 0}), d.picture());
    // Canvases of the other depth are refused by both names.
    GuardedCanvas g8(4, 1, 7);
    // The refusal returns 0, the same value as a successful copy, so only the picture comparison
    // below shows that nothing was drawn.
    EXPECT_EQ(0, rasterCopyRect(d.canvas, 0, 0, g8.canvas, 0, 0, 4, 1));
    // Here both canvases are 24-bit, and it is rasterBlit that must leave them alone.
    EXPECT_EQ(0, rasterBlit(d.canvas, 0, 0, s.canvas, 0, 0, 4, 1));
    EXPECT_EQ((std::vector<int32_t>{0x0F0F0F, 0, 0, 0}), d.picture());
}

TEST(RasterCopyCores, ExchangeAndMoveWithinOneBlock)
{
    // One block, rectangles overlapping one pixel to the right and one down in each direction.
    for (int dx : {-1, 0, 1})
        for (int dy : {-1, 0, 1}) {
            // A fresh canvas for each offset. The 4 x 4 block starts at (1, 1), so a shift of one
            // pixel stays within columns and rows 0 to 5.
            GuardedCanvas24 g(6, 6);
            number(g);
            std::vector<int32_t> before = g.picture();
            rasterMoveRect24(g.pixels(), uint32_t(g.row), 1 + dx, 1 + dy, g.pixels(), uint32_t(g.row), 1, 1,
                             4, 4, kRasterMoveXor);
            // The expected colours are the plain source colours although the move is passed
            // kRasterMoveXor. At offset (0, 0) the block must stay as it was and not cancel to 0.
            expectPicture(g, before, [&](int x, int y) {
                int u = x - dx, v = y - dy;
                bool in = x >= 1 + dx && x <= 4 + dx && y >= 1 + dy && y <= 4 + dy;
                return in ? before[size_t(v) * 6 + u] : -1;
            });
        }
    GuardedCanvas24 a(3, 2), b(3, 2);
    number(a);
    number(b, 0x300000);
    std::vector<int32_t> pa = a.picture(), pb = b.picture();
    rasterSwapRect24(a.pixels(), uint32_t(a.row), 1, 0, b.pixels(), uint32_t(b.row), 0, 1, 2, 1,
                     kRasterMoveCopy);
    // The snapshots are indexed as row * 3 + column, so pb[3] and pb[4] are the first two pixels
    // of row 1 in b.
    EXPECT_EQ(pb[3], a.at(1, 0));
    EXPECT_EQ(pb[4], a.at(2, 0));
    EXPECT_EQ(pa[1], b.at(0, 1));
    EXPECT_EQ(pa[2], b.at(1, 1));
    // Pixel (0, 0) was outside the exchange above on both canvases, so pa[0] and pb[0] are still
    // current. With kRasterMoveXor only the first block changes; the second keeps its colour.
    rasterSwapRect24(a.pixels(), uint32_t(a.row), 0, 0, b.pixels(), uint32_t(b.row), 0, 0, 1, 1,
                     kRasterMoveXor);
    EXPECT_EQ(pa[0] ^ pb[0], a.at(0, 0));
    EXPECT_EQ(pb[0], b.at(0, 0));
    // Within one block the exchange of two disjoint rectangles on one row, in both directions.
    GuardedCanvas24 g(6, 1);
    number(g);
    std::vector<int32_t> p = g.picture();
    rasterSwapRect24(g.pixels(), uint32_t(g.row), 3, 0, g.pixels(), uint32_t(g.row), 0, 0, 3, 1,
                     kRasterMoveCopy);
    EXPECT_EQ((std::vector<int32_t>{p[3], p[4], p[5], p[0], p[1], p[2]}), g.picture());
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterMaskedCopy, MaskSenseStepsAndMaskBounds)
{
    random15Seed(2071);
    for (int round = 0; round < 200; ++round) {
        GuardedCanvas24 s(randomIn(1, 10), randomIn(1, 8)), d(randomIn(1, 10), randomIn(1, 8));
        GuardedCanvas m(randomIn(1, 12), randomIn(1, 10));
        number(s);
        m.randomize(2);
        rastertest::randomClip(d);
        int sx = randomIn(-2, s.w), sy = randomIn(-2, s.h), w = randomIn(1, 10), h = randomIn(1, 8);
        int dx = randomIn(-2, d.w), dy = randomIn(-2, d.h), mx = randomIn(-2, 3), my = randomIn(-2, 3);
        // Every third round forces both steps to 1 and so takes the plain rasterMaskedCopy path. A
        // step of 0 reads the same mask column or row throughout, and 2 skips every other one.
        int cs = round % 3 == 0 ? 1 : randomIn(0, 2), rs = round % 3 == 0 ? 1 : randomIn(0, 2);
        int sense = randomIn(0, 1);
        std::vector<int32_t> source = s.picture(), before = d.picture();
        if (cs == 1 && rs == 1)
            rasterMaskedCopy(d.canvas, dx, dy, m.canvas, mx, my, s.canvas, sx, sy, w, h, sense);
        else
            rasterMaskedCopyStep(d.canvas, dx, dy, m.canvas, mx, my, s.canvas, sx, sy, w, h, cs, rs, sense);
        // The clipped area's first pixel (i0, j0) reads mask (mx + i0, my + j0), then steps.
        int i0 = std::max({0, -sx, d.canvas->clipLeft - dx}), j0 = std::max({0, -sy, d.canvas->clipTop - dy});
        expectPicture(d, before, [&](int x, int y) {
            int i = x - dx, j = y - dy, u = sx + i, v = sy + j;
            if (i < 0 || i >= w || j < 0 || j >= h || u < 0 || u >= s.w || v < 0 || v >= s.h ||
                !rastertest::inClip(d.canvas, x, y))
                return -1;
            // Steps count from the first visible pixel, not from the rectangle's corner. With mx =
            // 1, i0 = 2 and cs = 2, i = 4 reads mask column 1 + 2 + 2 * 2 = 7.
            int mcol = mx + i0 + (i - i0) * cs, mrow = my + j0 + (j - j0) * rs;
            // Outside the mask nothing is copied, whichever sense was asked for.
            if (mcol < 0 || mcol >= m.w || mrow < 0 || mrow >= m.h)
                return -1;
            // Sense 1 copies where the mask is non-zero, sense 0 where it is zero.
            return ((m.at(mcol, mrow) != 0) == (sense != 0)) ? source[size_t(v) * s.w + u] : -1;
        });
    }
}

TEST(RasterTileRect, PlainModuloPhasesAndTheTwoByTwoTile)
{
    GuardedCanvas24 s(2, 2), d(4, 4);
    number(s);
    EXPECT_EQ(0, rasterTileRect(d.canvas, 0, 0, 4, 4, s.canvas, 0, 0, 0, 0, 2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.at(x % 2, y % 2), d.at(x, y));
    random15Seed(2072);
    for (int round = 0; round < 200; ++round) {
        GuardedCanvas24 src(randomIn(1, 8), randomIn(1, 8)), dst(randomIn(1, 12), randomIn(1, 12));
        number(src);
        rastertest::randomClip(dst);
        int tx = randomIn(-2, src.w - 1), ty = randomIn(-2, src.h - 1), tw = randomIn(1, 8),
            th = randomIn(1, 8);
        int px = randomIn(-20, 20), py = randomIn(-20, 20);
        int dx = randomIn(-3, dst.w), dy = randomIn(-3, dst.h), dw = randomIn(1, 14), dh = randomIn(1, 14);
        std::vector<int32_t> before = dst.picture();
        int result = rasterTileRect(dst.canvas, dx, dy, dw, dh, src.canvas, px, py, tx, ty, tw, th);
        // The tile cut to the source; the visible area's top-left pixel takes the phase pixel.
        int l = std::max(tx, 0), t = std::max(ty, 0), r = std::min(tx + tw - 1, src.w - 1),
            b = std::min(ty + th - 1, src.h - 1);
        // The cut tile can be empty: tx = -2 with tw = 2 gives r = -1 and l = 0. The call must
        // then report -1.
        if (r < l || b < t) {
            EXPECT_EQ(-1, result);
            continue;
        }
        int W = r - l + 1, H = b - t + 1;
        // The phase is tied to the first visible pixel, so moving the clip edge inwards shifts the
        // pattern instead of uncovering a fixed one.
        int vl = std::max(dx, dst.canvas->clipLeft), vt = std::max(dy, dst.canvas->clipTop);
        // The % operator keeps the sign of the dividend, and phases go down to -20: -5 % 3 is -2,
        // which this turns into 1.
        auto mod = [](int a, int m) { return ((a % m) + m) % m; };
        expectPicture(dst, before, [&](int x, int y) {
            if (x < dx || x >= dx + dw || y < dy || y >= dy + dh || !rastertest::inClip(dst.canvas, x, y))
                return -1;
            // With l = 1, W = 3 and px = -4, the first visible column reads 1 + mod(-5, 3) = 2,
            // which is -4 moved up by two tile widths.
            return src.at(l + mod(px - l + x - vl, W), t + mod(py - t + y - vt, H));
        });
    }
}

TEST(RasterBuffers24, ReadWriteFlippedWithStrideAndFlipInPlace)
{
    GuardedCanvas24 g(5, 4);
    number(g);
    std::vector<int32_t> before = g.picture();
    std::vector<uint8_t> buffer(4 * 20, 0xEE);
    // Width 3, stride 20, height 3: each row fills 9 bytes and leaves 11 of the 0xEE filler.
    EXPECT_EQ(0, rasterReadRect(g.canvas, 1, 1, 3, 20, 3, buffer.data(), 1));
    // The buffer holds the rectangle bottom row first; the stride's tail is left alone.
    EXPECT_EQ(g.at(1, 3), int32_t(buffer[0] | (buffer[1] << 8) | (buffer[2] << 16)));
    EXPECT_EQ(0xEE, buffer[9]);
    // Clearing first means the colours can only come back from the buffer. Reading and writing
    // both pass 1 as the last argument, so the two row reversals cancel.
    rasterClear(g.canvas, 0);
    EXPECT_EQ(0, rasterWriteRect(g.canvas, 1, 1, 3, 20, 3, buffer.data(), 1));
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            EXPECT_EQ(before[size_t(y) * 5 + x], g.at(x, y));
    EXPECT_EQ(-1, rasterReadRect(g.canvas, 9, 9, 3, 20, 3, buffer.data(), 0));
    // A 3-row flip exchanges rows 1 and 3 and keeps row 2.
    number(g);
    before = g.picture();
    EXPECT_EQ(0, rasterFlipRect(g.canvas, 0, 1, 5, 3));
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(before[size_t(3) * 5 + x], g.at(x, 1));
        EXPECT_EQ(before[size_t(2) * 5 + x], g.at(x, 2));
        EXPECT_EQ(before[size_t(1) * 5 + x], g.at(x, 3));
    }
    EXPECT_EQ(-1, rasterFlipRect(g.canvas, 6, 0, 2, 2));
    GuardedCanvas g8(4, 4);
    EXPECT_EQ(0, rasterFlipRect(g8.canvas, 0, 0, 4, 4));
    EXPECT_EQ(0, rasterFlipVertical(g.canvas, 0, 0, 4, 4));
    // The flip above already put former row 1 into row 3. It is expected to be there still, so
    // rasterFlipVertical returns 0 on this 24-bit canvas without exchanging rows 0 and 3.
    EXPECT_EQ(before[size_t(1) * 5], g.at(0, 3));
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterCopyFromBottomUp, StoredRowsWithTheMirroredPlacement)
{
    GuardedCanvas24 s(3, 10), d(3, 10);
    number(s);
    // Without flag bit 1 a plain copy.
    EXPECT_EQ(0, rasterCopyFromBottomUp(d.canvas, 0, 0, s.canvas, 0, 2, 3, 4));
    EXPECT_EQ(s.at(1, 2), d.at(1, 0));
    // With it, the whole picture is copied as it is stored, and a part of it from its own rows
    // while its placement is mirrored.
    rasterSetFlags(s.canvas, uint16_t(rasterGetFlags(s.canvas) | kRasterKeyedUpsideDown));
    GuardedCanvas24 whole(3, 10);
    EXPECT_EQ(0, rasterCopyFromBottomUp(whole.canvas, 0, 0, s.canvas, 0, 0, 3, 10));
    EXPECT_EQ(s.picture(), whole.picture());
    GuardedCanvas24 part(3, 10);
    EXPECT_EQ(0, rasterCopyFromBottomUp(part.canvas, 0, 0, s.canvas, 0, 8, 3, 4));
    // Request rows 8..11: mirrored to rows -2..1, cut to 0..1, landing 2 rows down; the start row is
    // 10 + 2 - 0 - 3 - 1 = 8.
    EXPECT_EQ(0, part.at(0, 1));
    EXPECT_EQ(s.at(0, 8), part.at(0, 2));
    EXPECT_EQ(s.at(2, 9), part.at(2, 3));
    // Only two of the four requested rows survive the cut, so rows 2 and 3 are filled and their
    // neighbours keep the initial 0.
    EXPECT_EQ(0, part.at(0, 4));
    EXPECT_TRUE(part.guardsIntact());
}

TEST(RasterStretch24, TablesClippingAndResults)
{
    GuardedCanvas24 s(2, 2), d(4, 4);
    number(s);
    EXPECT_EQ(0, rasterStretch(d.canvas, 0, 0, 4, 4, s.canvas, 0, 0, 2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.at(x / 2, y / 2), d.at(x, y));
    RasterRect box = rasterGetLastBox(d.canvas);
    // After a stretch the box lies one pixel outside the drawn area of 0 to 3 on each side.
    EXPECT_TRUE(box.left == -1 && box.top == -1 && box.right == 4 && box.bottom == 4);
    random15Seed(208);
    for (int round = 0; round < 150; ++round) {
        GuardedCanvas24 src(randomIn(1, 9), randomIn(1, 9)), dst(randomIn(1, 12), randomIn(1, 12));
        number(src);
        int sx = randomIn(-3, src.w), sy = randomIn(-3, src.h), sw = randomIn(1, 12), sh = randomIn(1, 12);
        int dx = randomIn(-4, dst.w), dy = randomIn(-4, dst.h), dw = randomIn(1, 16), dh = randomIn(1, 16);
        std::vector<int32_t> before = dst.picture();
        rasterStretch24(dst.pixels(), dst.w, uint32_t(dst.row), dst.h, dx, dy, dw, dh, src.pixels(), src.w,
                        uint32_t(src.row), src.h, sx, sy, sw, sh);
        expectPicture(dst, before, [&](int x, int y) {
            int j = x - dx, i = y - dy;
            if (j < 0 || j >= dw || i < 0 || i >= dh)
                return -1;
            // Multiplying before dividing keeps the fraction until the final truncation: j = 3
            // with sw = 5 and dw = 4 gives 15 / 4 = 3. The source start is added afterwards, so a
            // negative one does not affect the rounding.
            int u = sx + int(int64_t(j) * sw / dw), v = sy + int(int64_t(i) * sh / dh);
            return (u >= 0 && u < src.w && v >= 0 && v < src.h) ? src.at(u, v) : -1;
        });
    }
    EXPECT_EQ(0, rasterStretch24(d.pixels(), 4, uint32_t(d.row), 4, 0, 0, 0, 4, s.pixels(), 2,
                                 uint32_t(s.row), 2, 0, 0, 2, 2));
    // A destination wholly outside the canvas returns 2, whereas the zero width above returns 0.
    EXPECT_EQ(2, rasterStretch24(d.pixels(), 4, uint32_t(d.row), 4, 9, 0, 4, 4, s.pixels(), 2,
                                 uint32_t(s.row), 2, 0, 0, 2, 2));
    // Row-table copies skip rows outside the source and the table.
    GuardedCanvas24 rows(3, 4);
    // Destination row 0 takes source row 1, entry 7 lies beyond the two-row source, and row 2
    // takes source row 0. Four rows are requested, so the last has no entry and stays 0. Column 2
    // also stays 0 because the source is two pixels wide.
    const int32_t table[] = {1, 7, 0};
    std::vector<int32_t> before = rows.picture();
    rasterCopyRows(rows.canvas, 0, 0, s.canvas, 0, 0, 3, 4, table, 3);
    EXPECT_EQ(s.at(0, 1), rows.at(0, 0));
    EXPECT_EQ(0, rows.at(0, 1));
    EXPECT_EQ(s.at(1, 0), rows.at(1, 2));
    EXPECT_EQ(0, rows.at(2, 2));
    EXPECT_EQ(0, rows.at(0, 3));
}

TEST(RasterZoom24, FactorsStepsAndOneToOne)
{
    // The unit is the zoom value that means one to one, and it selects the function to call: 48 /
    // 16 enlarges three times, 4 / 16 reduces to a quarter. When reducing, one pixel is picked
    // from each 4 x 4 block, at offset 2, with no averaging.
    struct Case {
        int zoom, unit;
        std::function<int32_t(const GuardedCanvas24&, int, int)> pick;
    } cases[] = {
        {48, 16, [](const GuardedCanvas24& s, int x, int y) { return s.at(x / 3, y / 3); }},
        {4, 16, [](const GuardedCanvas24& s, int x, int y) { return s.at(2 + 4 * x, 2 + 4 * y); }},
        {512, 256, [](const GuardedCanvas24& s, int x, int y) { return s.at(x / 2, y / 2); }},
        {16, 16, [](const GuardedCanvas24& s, int x, int y) { return s.at(x, y); }},
    };
    for (const Case& k : cases) {
        GuardedCanvas24 s(16, 16), d(4, 4);
        number(s);
        int r = k.unit == 16 ? rasterZoom16(d.canvas, 0, 0, 4, 4, s.canvas, 0, 0, 16, 16, k.zoom, 0)
                             : rasterZoom256(d.canvas, 0, 0, 4, 4, s.canvas, 0, 0, 16, 16, k.zoom, 0);
        EXPECT_EQ(0, r);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(k.pick(s, x, y), d.at(x, y)) << k.zoom << " " << x << "," << y;
        EXPECT_TRUE(d.guardsIntact());
    }
    GuardedCanvas24 s(4, 4), d(8, 8);
    number(s);
    // An empty destination width returns 1.
    EXPECT_EQ(1, rasterZoom16(d.canvas, 0, 0, 0, 8, s.canvas, 0, 0, 4, 4, 32, 0));
    EXPECT_EQ(0, rasterZoomXY16(d.canvas, 0, 0, 8, 8, s.canvas, 0, 0, 4, 4, 32, 16, 0));
    // Factors 2 across and 1 down.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(s.at(x / 2, y), d.at(x, y));
    // Source rectangles beyond the canvas are cut to it.
    GuardedCanvas24 small(2, 2);
    EXPECT_EQ(0, rasterZoom16(d.canvas, 0, 0, 8, 8, small.canvas, 1, 1, 4, 4, 64, 1));
    EXPECT_TRUE(d.guardsIntact());
    // Tiled zoom of a one-pixel tile repeats its pixel; otherwise the tile's last column and row
    // are left out.
    GuardedCanvas24 t(6, 6);
    rasterClear(t.canvas, 0);
    EXPECT_EQ(0, rasterTileZoom16(t.canvas, 0, 0, 6, 6, s.canvas, 0, 0, 2, 1, 1, 1, 32, 32, 0));
    for (int32_t v : t.picture())
        EXPECT_EQ(s.at(2, 1), v);
    // Of the 3 x 3 tile only columns and rows 0 and 1 are used. At twofold zoom, destination
    // columns 0 to 5 read 0, 0, 1, 1, 0, 0.
    EXPECT_EQ(0, rasterTileZoom16(t.canvas, 0, 0, 6, 6, s.canvas, 0, 0, 0, 0, 3, 3, 32, 32, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(s.at((x / 2) % 2, (y / 2) % 2), t.at(x, y)) << x << "," << y;
    EXPECT_EQ(-1, rasterTileZoom16(t.canvas, 0, 0, 6, 6, s.canvas, 0, 0, 9, 9, 2, 2, 32, 32, 0));
}

TEST(RasterMirrorRotateShear24, AgainstReferences)
{
    {
        GuardedCanvas24 s(5, 4), d(5, 4);
        number(s);
        EXPECT_EQ(0, rasterMirror(d.canvas, 0, 0, s.canvas, 0, 0, 5, 4, 3));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(s.at(4 - x, 3 - y), d.at(x, y));
        // In place over the source rectangle, odd height, both flags.
        std::vector<int32_t> p = s.picture();
        // The destination position (0, 0) is not where the result is expected: within one canvas
        // the mirrored pixels land on the source rectangle, columns 1 to 3. With both flags the
        // centre pixel (2, 1) maps to itself.
        EXPECT_EQ(0, rasterMirror(s.canvas, 0, 0, s.canvas, 1, 0, 3, 3, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 1; x <= 3; ++x)
                EXPECT_EQ(p[size_t(2 - y) * 5 + (4 - x)], s.at(x, y));
        EXPECT_EQ(p[0], s.at(0, 0));
        // Return 1 means the source rectangle misses its canvas, 2 that the destination does.
        EXPECT_EQ(1, rasterMirror(d.canvas, 0, 0, s.canvas, 9, 9, 2, 2, 1));
        EXPECT_EQ(2, rasterMirror(d.canvas, 9, 9, s.canvas, 0, 0, 2, 2, 1));
        EXPECT_TRUE(s.guardsIntact());
    }
    {
        // A quarter turn about the centre of a 5 x 5 source maps rows to columns.
        GuardedCanvas24 s(5, 5), d(5, 5);
        number(s);
        // The angle is in degrees scaled by 65536. The source's top-left pixel ends at the top
        // right, a clockwise turn on screen, and the centre (2, 2) stays put.
        EXPECT_EQ(0, rasterRotate(d.canvas, 2, 2, s.canvas, 0, 0, 5, 5, 2, 2, 90 * 65536));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(s.at(y, 4 - x), d.at(x, y)) << x << "," << y;
        // A source rectangle only one row high is refused with 1, even at angle 0.
        EXPECT_EQ(1, rasterRotate(d.canvas, 2, 2, s.canvas, 0, 0, 5, 1, 2, 2, 0));
        EXPECT_TRUE(d.guardsIntact());
    }
    {
        GuardedCanvas24 s(4, 10), d(20, 10);
        number(s);
        // A horizontal shift of 10 spread over 10 rows moves row y right by y pixels. The last row
        // reaches column 9 + 3 = 12, and pixels beside the slanted strip stay 0.
        EXPECT_EQ(0, rasterShear(d.canvas, 0, 0, 10, 0, s.canvas, 0, 0, 4, 10));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ((x >= y && x < y + 4) ? s.at(x - y, y) : 0, d.at(x, y));
        RasterRect box = rasterGetLastBox(d.canvas);
        // The right edge is the full shift plus the width, 10 + 4 = 14, and not the last column
        // drawn, which is 12.
        EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 14 && box.bottom == 9);
        // A source rectangle larger than the source reads only the source.
        GuardedCanvas24 e(20, 20);
        EXPECT_EQ(0, rasterShear(e.canvas, 0, 0, 0, 5, s.canvas, 2, 5, 9, 9));
        EXPECT_TRUE(e.guardsIntact());
    }
}

} // namespace
