/*
 * Checks the scaling, table-driven, tiling and rotating copies against slow per-pixel models and
 * small hand-worked cases. Except for free rotation, a random round derives the wanted bytes from
 * the destination as it stands before the call, runs the copy once, then compares the whole
 * destination and the guards. Pixels that should stay untouched are part of that comparison, so a
 * stray write fails just like a missed one. Random offsets and sizes let the rectangles hang over
 * the edges, which exercises clipping together with the mapping. Fixed seeds and the round number
 * in the messages help to find a failing case again.
 */
#include "imaging/rasterscale.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using rastertest::GuardedCanvas;
using rastertest::inClip;
using rastertest::randomClip;
using rastertest::randomIn;

// The reference of a geometric copy: destination pixel (dx + j, dy + i) of the dw x dh area takes
// source pixel map(j, i) when that lies in the source and the destination pixel is allowed.
std::vector<uint8_t> reference(GuardedCanvas& dst, GuardedCanvas& src, int dx, int dy, int dw, int dh,
                               const std::function<std::pair<long long, long long>(int, int)>& map,
                               const std::function<bool(int, int)>& allowed)
{
    // Starts from the destination's present bytes, so this has to run before the copy under test;
    // a pixel skipped below keeps its old value in the result.
    std::vector<uint8_t> want = dst.snapshot();
    for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j) {
            auto [x, y] = map(j, i);
            int tx = dx + j, ty = dy + i;
            // The source test uses the wide values, before they are narrowed to int. The allowed
            // callback must reject coordinates outside the destination, because the write below
            // indexes want without a check of its own.
            if (x < 0 || y < 0 || x >= src.w || y >= src.h || !allowed(tx, ty))
                continue;
            want[size_t(ty) * dst.w + tx] = src.at(int(x), int(y));
        }
    return want;
}

TEST(RasterStretchBlit, MatchesTheTablesAndStaysInside)
{
    random15Seed(107);
    for (int round = 0; round < 400; ++round) {
        GuardedCanvas src(randomIn(1, 10), randomIn(1, 10)), dst(randomIn(1, 14), randomIn(1, 14));
        src.randomize(256);
        int sx = randomIn(-4, 9), sy = randomIn(-4, 9), sw = randomIn(1, 12), sh = randomIn(1, 12);
        int dx = randomIn(-5, 12), dy = randomIn(-5, 12), dw = randomIn(1, 16), dh = randomIn(1, 16);
        // Column j reads sx + j * sw / dw, rounded down: with sw 4 and dw 8, column 3 reads source
        // column 1. No clip is set here, so the canvas bounds alone decide what may be written.
        auto want = reference(
            dst, src, dx, dy, dw, dh,
            [&](int j, int i) {
                return std::make_pair((long long)sx + rasterMulDiv(j, sw, dw),
                                      (long long)sy + rasterMulDiv(i, sh, dh));
            },
            [&](int x, int y) { return x >= 0 && y >= 0 && x < dst.w && y < dst.h; });
        // The result is 0 even in rounds where the rectangle misses the canvas or the source
        // altogether.
        EXPECT_EQ(0, rasterStretchBlit(dst.canvas, dx, dy, dw, dh, src.canvas, sx, sy, sw, sh));
        ASSERT_EQ(want, dst.snapshot()) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact());
        // The box reaches one pixel beyond the area on each side and is not cut to the canvas: dx
        // -5 with dw 3 covers columns -5 to -3 and gives left -6 and right -2.
        RasterRect box = rasterGetLastBox(dst.canvas);
        EXPECT_TRUE(box.left == dx - 1 && box.top == dy - 1 && box.right == dx + dw && box.bottom == dy + dh);
    }
    // A 4-pixel row stretched to 8 doubles each pixel.
    GuardedCanvas src(4, 1), dst(8, 1);
    for (int x = 0; x < 4; ++x)
        src.at(x, 0) = uint8_t(x + 1);
    rasterStretchBlit(dst.canvas, 0, 0, 8, 1, src.canvas, 0, 0, 4, 1);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 4, 4}), dst.snapshot());
}

TEST(RasterBlitRowsIndexed, RowsFromTheTable)
{
    random15Seed(17);
    for (int round = 0; round < 300; ++round) {
        GuardedCanvas src(randomIn(1, 9), randomIn(1, 9)), dst(randomIn(1, 9), randomIn(1, 9));
        src.randomize(256);
        if (randomIn(0, 1))
            rasterSetClip(dst.canvas, 0, 0, 0, 0); // the clip is not used
        // The table may be empty; then each lookup misses and the destination must stay as it was.
        // Entries run from -3 to 11, so some name rows the source does not have.
        std::vector<int32_t> rows(size_t(randomIn(0, 8)));
        for (int32_t& r : rows)
            r = randomIn(-3, 11);
        int sx = randomIn(-3, 8), first = randomIn(-3, 8), dx = randomIn(-3, 8), dy = randomIn(-3, 8);
        // Zero width or height is a valid request that copies nothing and still returns 0.
        int w = randomIn(0, 9), h = randomIn(0, 9);
        auto want = reference(
            dst, src, dx, dy, w, h,
            [&](int j, int i) {
                // Destination row i looks up entry first + i. Outside the table the row becomes
                // -1, which the reference drops as lying outside the source: with first -1, row 0
                // is skipped and row 1 uses rows[0].
                long long at = (long long)first + i;
                long long row = at >= 0 && at < (long long)rows.size() ? rows[size_t(at)] : -1;
                return std::make_pair((long long)sx + j, row);
            },
            [&](int x, int y) { return x >= 0 && y >= 0 && x < dst.w && y < dst.h; });
        EXPECT_EQ(0, rasterBlitRowsIndexed(dst.canvas, dx, dy, src.canvas, sx, first, w, h, rows.data(),
                                           int32_t(rows.size())));
        ASSERT_EQ(want, dst.snapshot()) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterExpandRow, FactorsIncludingLargeOnes)
{
    const uint8_t source[] = {1, 2, 3, 4};
    uint8_t row[200];
    // The third argument is the output length, not the source length. Eight bytes at factor 3 use
    // three source bytes, and the last run is cut to two copies.
    rasterExpandRow(row, source, 8, 3);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 2, 2, 2, 3, 3}), std::vector<uint8_t>(row, row + 8));
    rasterExpandRow(row, source, 4, 1);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(row, row + 4));
    // Three source bytes fill 150 outputs in runs of 50, so index 149 holds 1 + 149 / 50 = 3.
    rasterExpandRow(row, source, 150, 50);
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(1 + i / 50, row[i]);
}

// The zoom reference: factor n enlarges (bottom-aligned rows with bottomUp), step s reduces.
std::pair<long long, long long> zoomSource(int j, int i, int sx, int sy, int sh, int dh, int fx, int fy,
                                           int stepX, int stepY, bool half, bool bottomUp)
{
    // A nonzero fx means enlarging and leaves the step unused. When reducing, half moves the
    // sample to the middle of each step: step 4, sx 0 and j 1 give 0 + 2 + 4 = 6. The width of the
    // source rectangle plays no part, so a wide destination reads on past it up to the edge of the
    // source.
    long long x = fx ? sx + j / fx : sx + (half ? stepX / 2 : 0) + (long long)j * stepX;
    long long y;
    // Ties the last destination row to the last source row and counts upwards, so a partly shown
    // row falls at the top. With sh 4, dh 7 and fy 2, row 6 reads sy + 3 and row 0 alone reads sy
    // + 0. Reducing ignores bottomUp.
    if (fy && bottomUp)
        y = (long long)sy + sh - 1 - (dh - 1 - i) / fy;
    else
        y = fy ? sy + i / fy : sy + (half ? stepY / 2 : 0) + (long long)i * stepY;
    return {x, y};
}

TEST(RasterZoomBlit, SixteenthsAnd256thsMatchTheReference)
{
    random15Seed(160);
    for (int round = 0; round < 600; ++round) {
        GuardedCanvas src(randomIn(1, 10), randomIn(1, 10)), dst(randomIn(1, 14), randomIn(1, 14));
        src.randomize(256);
        dst.randomize(256);
        randomClip(dst);
        // Odd rounds use zooms in 256ths, even rounds in sixteenths; the table is written in
        // sixteenths and scaled to the unit, so both entry points meet the same ratios.
        bool big = round % 2;
        int unit = big ? 256 : 16;
        const int zooms[] = {1, 3, 4, 8, 12, 24, 32, 48, 100, 800, 1000};
        int zoom = zooms[randomIn(0, 10)] * unit / 16;
        if (zoom == 0 || zoom == unit)
            zoom = unit * 2;
        bool bottomUp = randomIn(0, 1);
        int sx = randomIn(-4, 9), sy = randomIn(-4, 9), sw = randomIn(1, 10), sh = randomIn(1, 10);
        int dx = randomIn(-5, 12), dy = randomIn(-5, 12), dw = randomIn(1, 14), dh = randomIn(1, 14);
        // Exactly one of f and s is nonzero, which is how zoomSource tells the direction. Both
        // divisions round down: zoom 24 of 16 acts as factor 1, zoom 100 as factor 6, and zoom 12
        // as step 1.
        int f = zoom > unit ? zoom / unit : 0, s = zoom < unit ? unit / zoom : 0;
        auto want = reference(
            dst, src, dx, dy, dw, dh,
            [&](int j, int i) { return zoomSource(j, i, sx, sy, sh, dh, f, f, s, s, true, bottomUp); },
            [&](int x, int y) { return inClip(dst.canvas, x, y); });
        int32_t result =
            big ? rasterZoomBlit256(dst.canvas, dx, dy, dw, dh, src.canvas, sx, sy, sw, sh, zoom, bottomUp)
                : rasterZoomBlit16(dst.canvas, dx, dy, dw, dh, src.canvas, sx, sy, sw, sh, zoom, bottomUp);
        EXPECT_EQ(0, result);
        ASSERT_EQ(want, dst.snapshot()) << "round " << round << " zoom " << zoom;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterZoomBlit, EdgeCases)
{
    GuardedCanvas src(4, 4), dst(8, 8);
    for (int i = 0; i < 16; ++i)
        src.pixels()[i] = uint8_t(i + 1);
    // Zoom 32: each source pixel a 2 x 2 block.
    EXPECT_EQ(0, rasterZoomBlit16(dst.canvas, 0, 0, 8, 8, src.canvas, 0, 0, 4, 4, 32, 0));
    // Destination (5, 3), for example, has to show source (2, 1).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(src.at(x / 2, y / 2), dst.at(x, y));
    // Zoom 4 (step 4) samples (sx + 2, sy + 2).
    rasterZoomBlit16(dst.canvas, 0, 0, 1, 1, src.canvas, 0, 0, 4, 4, 4, 0);
    EXPECT_EQ(src.at(2, 2), dst.at(0, 0));
    // Zoom 16 is a 1:1 transfer by the transfer type.
    rasterClear(dst.canvas, 0);
    rasterSetDrawMode(dst.canvas, kRasterXor);
    rasterZoomBlit16(dst.canvas, 1, 1, 8, 8, src.canvas, 0, 0, 2, 3, 16, 0);
    // The second identical XOR cancels the first, so an all-zero canvas shows that the draw mode
    // was obeyed; a plain copy would leave the nonzero source values behind.
    rasterZoomBlit16(dst.canvas, 1, 1, 8, 8, src.canvas, 0, 0, 2, 3, 16, 0);
    for (uint8_t v : dst.snapshot())
        EXPECT_EQ(0, v);
    // An empty or negative rectangle returns 1, whereas zoom 0 and a null canvas return 0, the
    // same value as a finished copy.
    EXPECT_EQ(1, rasterZoomBlit16(dst.canvas, 0, 0, 0, 4, src.canvas, 0, 0, 4, 4, 32, 0));
    EXPECT_EQ(1, rasterZoomBlitXY(dst.canvas, 0, 0, 4, 4, src.canvas, 0, 0, 4, -1, 32, 32, 0));
    EXPECT_EQ(0, rasterZoomBlit16(dst.canvas, 0, 0, 4, 4, src.canvas, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(0, rasterZoomBlit16(nullptr, 0, 0, 4, 4, src.canvas, 0, 0, 4, 4, 32, 0));
    EXPECT_TRUE(dst.guardsIntact());
}

TEST(RasterZoomBlitXY, SeparateZoomsMatchTheReference)
{
    random15Seed(161);
    const int zooms[] = {2, 4, 8, 16, 24, 32, 48, 64, 700};
    for (int round = 0; round < 400; ++round) {
        GuardedCanvas src(randomIn(1, 10), randomIn(1, 10)), dst(randomIn(1, 14), randomIn(1, 14));
        src.randomize(256);
        int zx = zooms[randomIn(0, 8)], zy = zooms[randomIn(0, 8)];
        // With both axes at 16 the copy neither enlarges nor reduces, so the pair is changed to
        // one that enlarges vertically.
        if (zx == 16 && zy == 16)
            zy = 32;
        bool bottomUp = randomIn(0, 1);
        int sx = randomIn(-4, 9), sy = randomIn(-4, 9), sw = randomIn(1, 10), sh = randomIn(1, 10);
        int dx = randomIn(-5, 12), dy = randomIn(-5, 12), dw = randomIn(1, 14), dh = randomIn(1, 14);
        // One enlarging axis makes the whole copy an enlargement, and the other axis is then held
        // at factor 1 instead of being reduced: zooms 4 and 32 give fx 1 and fy 2. Steps apply
        // only when neither axis exceeds 16.
        bool enlarge = zx > 16 || zy > 16;
        int fx = enlarge ? std::max(1, zx / 16) : 0, fy = enlarge ? std::max(1, zy / 16) : 0;
        int stx = enlarge ? 0 : 16 / zx, sty = enlarge ? 0 : 16 / zy;
        // Half is false here: with separate zooms the first pixel of each step is sampled, not the
        // middle one as with a single zoom.
        auto want = reference(
            dst, src, dx, dy, dw, dh,
            [&](int j, int i) { return zoomSource(j, i, sx, sy, sh, dh, fx, fy, stx, sty, false, bottomUp); },
            [&](int x, int y) { return inClip(dst.canvas, x, y); });
        EXPECT_EQ(0,
                  rasterZoomBlitXY(dst.canvas, dx, dy, dw, dh, src.canvas, sx, sy, sw, sh, zx, zy, bottomUp));
        ASSERT_EQ(want, dst.snapshot()) << "round " << round << " zooms " << zx << "," << zy;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

// The % operator keeps the sign of the dividend, so a negative phase needs the second step to wrap
// into 0..m-1: for -1 and 3 it gives -1, then 2. m must be positive.
long long floorMod(long long a, long long m)
{
    return ((a % m) + m) % m;
}

TEST(RasterTileBlit, TilesMatchTheReference)
{
    random15Seed(162);
    // 16 is listed three times so that both axes are often 1:1, the one case that rasterTileBlit
    // can also handle.
    const int zooms[] = {4, 8, 16, 16, 16, 32, 48};
    for (int round = 0; round < 500; ++round) {
        GuardedCanvas src(randomIn(1, 8), randomIn(1, 8)), dst(randomIn(1, 14), randomIn(1, 14));
        src.randomize(256);
        dst.randomize(256);
        randomClip(dst);
        int zx = zooms[randomIn(0, 6)], zy = zooms[randomIn(0, 6)];
        int sx = randomIn(-3, 7), sy = randomIn(-3, 7), sw = randomIn(1, 9), sh = randomIn(1, 9);
        int dx = randomIn(-5, 12), dy = randomIn(-5, 12), dw = randomIn(1, 16), dh = randomIn(1, 16);
        int px = randomIn(-20, 20), py = randomIn(-20, 20);
        // The source rectangle cut to the source, the destination to the clip.
        int rl = std::max(sx, 0), rt = std::max(sy, 0), rr = std::min(sx + sw - 1, src.w - 1),
            rb = std::min(sy + sh - 1, src.h - 1);
        int vl = std::max(dx, dst.canvas->clipLeft), vt = std::max(dy, dst.canvas->clipTop);
        int vr = std::min(dx + dw - 1, dst.canvas->clipRight),
            vb = std::min(dy + dh - 1, dst.canvas->clipBottom);
        // If either rectangle is empty after cutting, the call must return -1 and leave the
        // destination alone.
        bool visible = rl <= rr && rt <= rb && vl <= vr && vt <= vb;
        std::vector<uint8_t> want = dst.snapshot();
        if (visible) {
            bool enlarge = zx > 16 || zy > 16, plain = zx == 16 && zy == 16;
            int fx = std::max(1, zx / 16), fy = std::max(1, zy / 16), stx = 16 / std::min(zx, 16),
                sty = 16 / std::min(zy, 16);
            for (int y = vt; y <= vb; ++y)
                for (int x = vl; x <= vr; ++x) {
                    // Tiling is counted from the first visible pixel, not from dx. With dx -5 and
                    // the clip starting at 0, column 0 still has offset 0, so moving the clip
                    // moves the pattern.
                    long long a = x - vl, b = y - vt;
                    long long ax = plain ? a : enlarge ? a / fx : a * stx;
                    long long by = plain ? b : enlarge ? b / fy : b * sty;
                    // The phase is a coordinate in the source, taken relative to the cut rectangle
                    // and wrapped by its size. With rl 1, a width of 3 and px 5, the first column
                    // is 1 + (4 mod 3) = 2; px -2 gives 1 + (-3 mod 3) = 1.
                    long long cx = rl + floorMod(px - rl + ax, rr - rl + 1);
                    long long cy = rt + floorMod(py - rt + by, rb - rt + 1);
                    want[size_t(y) * dst.w + x] = src.at(int(cx), int(cy));
                }
        }
        // Odd rounds at 1:1 use the plain call and other rounds the zoom call, holding both to one
        // model.
        int32_t result = (zx == 16 && zy == 16 && round % 2)
                             ? rasterTileBlit(dst.canvas, dx, dy, dw, dh, src.canvas, px, py, sx, sy, sw, sh)
                             : rasterTileZoomBlit(dst.canvas, dx, dy, dw, dh, src.canvas, px, py, sx, sy, sw,
                                                  sh, zx, zy, 0);
        EXPECT_EQ(visible ? 0 : -1, result) << "round " << round;
        ASSERT_EQ(want, dst.snapshot()) << "round " << round << " zooms " << zx << "," << zy;
        ASSERT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterTileBlit, PhaseAndTransferType)
{
    GuardedCanvas src(5, 5), dst(7, 7);
    for (int i = 0; i < 25; ++i)
        src.pixels()[i] = uint8_t(i + 1);
    // A 3 x 3 source at (1, 1) with phase (1 + 4, 1) starts at source column 2.
    EXPECT_EQ(0, rasterTileBlit(dst.canvas, 0, 0, 7, 7, src.canvas, 5, 1, 1, 1, 3, 3));
    EXPECT_EQ(src.at(2, 1), dst.at(0, 0));
    EXPECT_EQ(src.at(3, 1), dst.at(1, 0));
    // The third column wraps from source column 3 back to 1, the left edge of the rectangle and
    // not of the source.
    EXPECT_EQ(src.at(1, 1), dst.at(2, 0));
    EXPECT_EQ(src.at(2, 2), dst.at(0, 1));
    // Transparent tiling keeps the destination under source zeros.
    src.at(1, 1) = 0;
    rasterClear(dst.canvas, 9);
    rasterSetTransparentBlit(dst.canvas, 1);
    // Phase (1, 1) puts the zeroed pixel at the tile's corner, so the 9 shows through at (0, 0)
    // and again three pixels on at (3, 3).
    rasterTileBlit(dst.canvas, 0, 0, 7, 7, src.canvas, 1, 1, 1, 1, 3, 3);
    EXPECT_EQ(9, dst.at(0, 0));
    EXPECT_EQ(9, dst.at(3, 3));
    EXPECT_EQ(src.at(2, 1), dst.at(1, 0));
    // A rectangle starting at (6, 6) has nothing left in a 5 x 5 source and is refused with -1,
    // while a zoom of 0 returns 0.
    EXPECT_EQ(-1, rasterTileBlit(dst.canvas, 0, 0, 7, 7, src.canvas, 0, 0, 6, 6, 3, 3));
    EXPECT_EQ(0, rasterTileZoomBlit(dst.canvas, 0, 0, 7, 7, src.canvas, 0, 0, 0, 0, 3, 3, 0, 16, 0));
}

TEST(RasterRotateBlit, QuarterTurnsAndIdentity)
{
    GuardedCanvas src(7, 7);
    for (int i = 0; i < 49; ++i)
        src.pixels()[i] = uint8_t(i + 1);
    struct Case {
        int degrees;
    } cases[] = {{0}, {90}, {180}, {270}, {-90}};
    for (const Case& k : cases) {
        GuardedCanvas dst(11, 11);
        // Angles are degrees in 16.16 fixed point. Source pixel (3, 3) is the pivot and lands on
        // (5, 5).
        EXPECT_EQ(0, rasterRotateBlit(dst.canvas, 5, 5, src.canvas, 1, 1, 5, 5, 3, 3, k.degrees * 65536));
        // Source (x, y) lands on (5, 5) + R(x - 3, y - 3).
        int turns = ((k.degrees / 90) % 4 + 4) % 4;
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 5; ++x) {
                int u = x - 3, v = y - 3;
                // Each pass is one quarter turn, (u, v) to (-v, u): at 90 degrees source (4, 3)
                // has offset (1, 0), which becomes (0, 1) and lands on (5, 6). For -90, turns is
                // -1 + 4 = 3, the same as 270.
                for (int t = 0; t < turns; ++t) {
                    int nu = -v, nv = u;
                    u = nu, v = nv;
                }
                EXPECT_EQ(src.at(x, y), dst.at(5 + u, 5 + v)) << k.degrees << " source " << x << "," << y;
            }
        int painted = 0;
        for (uint8_t v : dst.snapshot())
            painted += v != 0;
        // The source values are all nonzero, so 25 painted pixels mean that each source pixel
        // landed once, without gaps, overlaps or extra pixels.
        EXPECT_EQ(25, painted) << k.degrees;
        EXPECT_TRUE(dst.guardsIntact());
    }
}

TEST(RasterRotateBlit, AnyAngleStaysInTheClip)
{
    random15Seed(208);
    for (int round = 0; round < 200; ++round) {
        GuardedCanvas src(randomIn(1, 12), randomIn(1, 12)), dst(randomIn(1, 16), randomIn(1, 16));
        // The bound of 254 leaves room for the increment below, since 255 + 1 would wrap to 0 in a
        // byte.
        src.randomize(254);
        for (int i = 0; i < src.w * src.h; ++i)
            ++src.pixels()[i]; // no zeros: painted pixels show
        randomClip(dst);
        int angle = randomIn(-360, 360) * 65536 + randomIn(0, 65535);
        // The result is not checked because some draws are refused, such as a source height of 1.
        // The clip must hold either way.
        rasterRotateBlit(dst.canvas, randomIn(-5, 20), randomIn(-5, 20), src.canvas, randomIn(-5, 10),
                         randomIn(-5, 10), randomIn(1, 15), randomIn(1, 15), randomIn(-5, 15),
                         randomIn(-5, 15), angle);
        for (int y = 0; y < dst.h; ++y)
            for (int x = 0; x < dst.w; ++x)
                ASSERT_TRUE(inClip(dst.canvas, x, y) || dst.at(x, y) == 0) << "round " << round;
        ASSERT_TRUE(dst.guardsIntact());
    }
    GuardedCanvas src(4, 4), dst(4, 4);
    // A source one pixel high and a source origin of 40000 are refused with 1; a null canvas
    // returns 0.
    EXPECT_EQ(1, rasterRotateBlit(dst.canvas, 0, 0, src.canvas, 0, 0, 4, 1, 0, 0, 0));
    EXPECT_EQ(1, rasterRotateBlit(dst.canvas, 0, 0, src.canvas, 40000, 0, 4, 4, 0, 0, 0));
    EXPECT_EQ(0, rasterRotateBlit(nullptr, 0, 0, src.canvas, 0, 0, 4, 4, 0, 0, 0));
}

TEST(RasterFixedPoint, AffineProducts)
{
    // The factors and coordinates are 16.16, so each product is scaled back by 65536 before the
    // offset is added: 1.0 * 3.0 + 7 units here.
    EXPECT_EQ(3 * 65536 + 7, fixAffine(65536, 0, 7, 3 * 65536, 5 * 65536));
    EXPECT_EQ(-2 * 65536 + 1, fixAffine(0, -65536, 1, 9, 2 * 65536));
    // Whole-number coordinates need no scaling back. 65536 * 40000 is 2621440000, above the 32-bit
    // signed limit, so the sum has to be carried in 64 bits.
    EXPECT_EQ(100 + 65536 * 40000LL + 2 * 3, fixAffineInt(65536, 2, 100, 40000, 3));
}

} // namespace
