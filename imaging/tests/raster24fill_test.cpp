// 24-bit seed fills, region marks, pattern fills and polygon fills against plain references.
#include "imaging/rasterfill.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using rastertest::Block24;
using rastertest::GuardedCanvas;
using rastertest::GuardedCanvas24;
using rastertest::painted;
using rastertest::Points;
using rastertest::randomIn;

// Every colour made by randomize() is a multiple of 0x010101, and so is the fill of the
// block-entry test, so this ink differs from the seed's colour there and the fill is not refused.
// Its low byte comes first in memory: 0xDE, 0xC0, 0x00.
constexpr int32_t kInk = 0x00C0DE;

// The 4-connected component of the seed's colour inside the clip.
std::vector<bool> component(const GuardedCanvas24& g, RasterRect clip, int sx, int sy)
{
    // The seed's colour is read here, so this must run before the fill under test repaints the
    // seed.
    int32_t v = g.at(sx, sy);
    return rastertest::componentOf(g.w, g.h, clip, sx, sy, false,
                                   [&](int x, int y) { return g.at(x, y) == v; });
}

RasterRect boxOf(const std::vector<bool>& in, int w, int h)
{
    // The box starts inverted, so the first pixel found sets all four sides. An empty set would
    // come back as {w, h, -1, -1}; a component always holds its seed, so that does not arise in
    // these tests.
    RasterRect box{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (in[size_t(y) * w + x])
                box = RasterRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                                 std::max(box.bottom, y)};
    return box;
}

bool sameRect(RasterRect a, RasterRect b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A seed on one of the clip's four edges (rounds 0-3) or anywhere inside it.
void seedFor(int round, RasterRect clip, int* sx, int* sy)
{
    *sx = randomIn(clip.left, clip.right);
    *sy = randomIn(clip.top, clip.bottom);
    // Each edge gets one round in five and overrides only one coordinate; the other stays random.
    // Round 4, 9, 14 and so on keep both random values. Both coordinates stay within the clip, as
    // the searches require.
    if (round % 5 == 0)
        *sx = clip.right;
    else if (round % 5 == 1)
        *sy = clip.bottom;
    else if (round % 5 == 2)
        *sx = clip.left;
    else if (round % 5 == 3)
        *sy = clip.top;
}

TEST(RasterFloodFill24, MatchesBreadthFirstSearchWithSeedsOnEveryClipEdge)
{
    // A fixed seed gives the same canvases, clips and seeds on each run, so a failing round can be
    // repeated.
    random15Seed(206);
    for (int round = 0; round < 400; ++round) {
        int w = randomIn(1, 16), h = randomIn(1, 12);
        GuardedCanvas24 g(w, h);
        // With only two or three colours on at most 16 x 12 pixels, components grow large and
        // winding instead of breaking up into single pixels.
        g.randomize(randomIn(2, 3));
        RasterRect clip = rastertest::randomClipRect(w, h);
        rasterSetClip(g.canvas, clip.left, clip.top, clip.right, clip.bottom);
        int sx, sy;
        seedFor(round, clip, &sx, &sy);
        // Both the old picture and the expected component have to be taken before the fill, which
        // overwrites the colours they are computed from.
        std::vector<int32_t> before = g.picture();
        std::vector<bool> want = component(g, clip, sx, sy);
        rasterSetColor(g.canvas, kInk);
        EXPECT_EQ(0, rasterFloodFill(g.canvas, sx, sy, 0));
        // Comparing the whole canvas, not just the component, also catches paint that leaks past
        // the clip or across a diagonal.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(want[size_t(y) * w + x] ? kInk : before[size_t(y) * w + x], g.at(x, y));
        // The box uses inclusive sides: a component of one pixel at (3, 2) gives {3, 2, 3, 2}.
        EXPECT_TRUE(sameRect(boxOf(want, w, h), rasterGetLastBox(g.canvas)));
        EXPECT_TRUE(g.guardsIntact());
    }
}

TEST(RasterFloodFill24, BlockEntryRefusalsAndWideCanvases)
{
    // Six pixels take 18 bytes, padded to a row of 20, so the row length passed below is not
    // simply width times 3.
    GuardedCanvas24 g(6, 4, 0x010101);
    int32_t l = 99, t = 99, r = 99, b = 99;
    // A seed that already has the colour, or lies outside the clip: refused, bounds untouched.
    EXPECT_EQ(
        -1, rasterFloodFill24(g.pixels(), 6, uint32_t(g.row), 4, 2, 2, 0x010101, 0, 0, 5, 3, &l, &t, &r, &b));
    // x = 6 is the first column past the clip's right side of 5. The bounds still hold 99 after
    // both refusals, which shows they are written only on success.
    EXPECT_EQ(-1,
              rasterFloodFill24(g.pixels(), 6, uint32_t(g.row), 4, 6, 2, kInk, 0, 0, 5, 3, &l, &t, &r, &b));
    EXPECT_EQ(99, l);
    // A clip passed beyond the block is cut to it.
    EXPECT_EQ(
        0, rasterFloodFill24(g.pixels(), 6, uint32_t(g.row), 4, 5, 3, kInk, -4, -4, 40, 40, &l, &t, &r, &b));
    // The canvas is one colour, so a seed in its last pixel (5, 3) reaches the opposite corner,
    // and the bounds are those of the cut clip rather than -4 and 40.
    EXPECT_TRUE(l == 0 && t == 0 && r == 5 && b == 3);
    EXPECT_TRUE(g.guardsIntact());
    // A one-row area has equal top and bottom; the canvas entry still answers 0 for a refused seed.
    GuardedCanvas24 row(5, 3);
    // Two neighbouring pixels of colour 7 on a zero background make an area one row high and two
    // columns wide.
    row.set(1, 1, 7);
    row.set(2, 1, 7);
    rasterSetColor(row.canvas, 7);
    // A recognisable box is planted first, so the check after the refused fill can tell "left
    // alone" from "reset".
    rasterSetLastBox(row.canvas, 1, 2, 3, 4);
    EXPECT_EQ(0, rasterFloodFill(row.canvas, 1, 1, 0));
    EXPECT_TRUE(sameRect(RasterRect{1, 2, 3, 4}, rasterGetLastBox(row.canvas)));
    // Colour 9 differs from the area's 7, so this time the fill runs. From (2, 1) it goes left to
    // (1, 1), and the box becomes {1, 1, 2, 1}.
    rasterSetColor(row.canvas, 9);
    rasterFloodFill(row.canvas, 2, 1, 0);
    EXPECT_TRUE(sameRect(RasterRect{1, 1, 2, 1}, rasterGetLastBox(row.canvas)));

    // Seeds past x = 32767 in a wide block (wider than a 24-bit canvas may be).
    std::vector<uint8_t> wide(size_t(40000) * 3 * 2, 0);
    // Setting only the low byte gives 21 pixels of colour 5 on row 0, with zero on both sides and
    // on row 1. The seed x of 39000 does not fit a signed 16-bit value, so narrowed coordinates
    // would land elsewhere.
    for (int x = 38990; x <= 39010; ++x)
        wide[size_t(x) * 3] = 5;
    EXPECT_EQ(
        0, rasterFloodFill24(wide.data(), 40000, 120000, 2, 39000, 0, kInk, 0, 0, 39999, 1, &l, &t, &r, &b));
    // 0xDE is the low byte of the ink. Both ends of the run have it, while pixel 39011, one past
    // the run, keeps its 0.
    EXPECT_EQ(0xDE, wide[size_t(38990) * 3]);
    EXPECT_EQ(0xDE, wide[size_t(39010) * 3]);
    EXPECT_EQ(0, wide[size_t(39011) * 3]);
    EXPECT_TRUE(l == 38990 && t == 0 && r == 39010 && b == 0);
}

TEST(RasterMarkRegion24, MarksTheComponentAndStopsAtMarks)
{
    random15Seed(2061);
    for (int round = 0; round < 200; ++round) {
        int w = randomIn(1, 12), h = randomIn(1, 10);
        GuardedCanvas24 g(w, h);
        g.randomize(2);
        // No clip is set on the canvas in this test, so the expected component is searched over
        // the full canvas.
        RasterRect clip{0, 0, w - 1, h - 1};
        int sx, sy;
        seedFor(round, clip, &sx, &sy);
        std::vector<bool> want = component(g, clip, sx, sy);
        // The mask starts at 0, meaning unmarked; a nonzero start would act as a barrier, as the
        // second half of the test shows.
        GuardedCanvas mask(w, h);
        std::vector<int32_t> before = g.picture();
        EXPECT_EQ(0, rasterMarkRegion(g.canvas, sx, sy, mask.canvas, 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(want[size_t(y) * w + x] ? 3 : 0, mask.at(x, y));
        // Marking reads the 24-bit canvas and writes only to the mask. The box of the marked area
        // is likewise recorded on the mask canvas, not on the source.
        EXPECT_EQ(before, g.picture());
        EXPECT_TRUE(sameRect(boxOf(want, w, h), rasterGetLastBox(mask.canvas)));
        EXPECT_TRUE(mask.guardsIntact());
    }
    // A pixel already marked is a boundary.
    GuardedCanvas24 g(5, 1);
    std::vector<uint8_t> mask(5, 0);
    // The canvas is one colour, so only this mark can stop the walk from x = 0. Pixels 0 and 1 get
    // the value 4, pixels 3 and 4 are cut off, and the right bound is 1 because the old mark is
    // not part of the new area.
    mask[2] = 4;
    int32_t l, t, r, b;
    EXPECT_EQ(0, rasterMarkRegion24(g.pixels(), mask.data(), 5, uint32_t(g.row), 1, 0, 0, 4, 0, 0, 4, 0, &l,
                                    &t, &r, &b));
    EXPECT_EQ((std::vector<uint8_t>{4, 4, 4, 0, 0}), mask);
    EXPECT_TRUE(l == 0 && r == 1);
    // A mask canvas smaller than width x height, or an 8-bit canvas, is refused.
    GuardedCanvas small(2, 2);
    // The 2 x 2 mask is too narrow for a canvas 5 pixels wide, although it is tall enough.
    EXPECT_EQ(-1, rasterMarkRegion(g.canvas, 0, 0, small.canvas, 1));
    GuardedCanvas eight(5, 1);
    EXPECT_EQ(-1, rasterMarkRegion(eight.canvas, 0, 0, eight.canvas, 1));
}

TEST(RasterPatternFill24, PatternAnchoredAtTheOriginFillsTheRegion)
{
    // The area lies on and above the seed row; a 2 x 2 pattern repeats with period 2.
    GuardedCanvas24 g(8, 6, 0x777777);
    for (int y = 0; y <= 3; ++y)
        for (int x = 1; x <= 6; ++x)
            g.set(x, y, 0);
    Block24 pattern(2, 2, {0x11, 0x22, 0x33, 0x44});
    // Without a tile the call fails, and the region must keep its colour 0 for the successful fill
    // that follows.
    EXPECT_EQ(-1, rasterPatternFloodFill(g.canvas, 3, 3));
    rasterSetFillTile(g.canvas, pattern.block);
    EXPECT_EQ(0, rasterPatternFloodFill(g.canvas, 3, 3));
    // The cell is picked by canvas coordinates, not by distance from the region's corner: the
    // region's first pixel (1, 0) takes cell[0][1] = 0x22, not 0x11.
    const int32_t cell[2][2] = {{0x11, 0x22}, {0x33, 0x44}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ((y <= 3 && x >= 1 && x <= 6) ? cell[y % 2][x % 2] : 0x777777, g.at(x, y));
    EXPECT_TRUE(sameRect(RasterRect{1, 0, 6, 3}, rasterGetLastBox(g.canvas)));
    // The replace pass takes every pixel of the colour inside the clip.
    rasterSetColor(g.canvas, 0x777777);
    // The clip narrows the replacement to row 4, which the fill above left at 0x777777. Row 4 is
    // even and takes the pattern's first row; row 5 has the same colour but lies outside the clip
    // and must stay.
    rasterSetClip(g.canvas, 0, 4, 7, 4);
    EXPECT_EQ(0, rasterPatternReplace(g.canvas));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(cell[0][x % 2], g.at(x, 4));
    EXPECT_EQ(0x777777, g.at(0, 5));
    EXPECT_TRUE(sameRect(RasterRect{0, 4, 7, 4}, rasterGetLastBox(g.canvas)));
    EXPECT_TRUE(g.guardsIntact());
}

// Even-odd inside test on half-open rows, as the fills count crossings.
template <typename Edges> bool insideEvenOdd(const Edges& edges, int x, int y)
{
    // Each edge is {x0, y0, x1, y1}. The steps are to gather where the edges cross row y, sort the
    // crossings and test x against them in pairs.
    std::vector<int64_t> xs;
    for (const auto& e : edges) {
        int64_t x0 = e[0], y0 = e[1], x1 = e[2], y1 = e[3];
        // An edge counts from its smaller y up to but not including its larger one, in either
        // direction. Two edges that meet at a vertex and carry on downwards are thus counted once
        // there, and a horizontal edge is skipped, which also keeps the division below from
        // dividing by zero.
        if (!((y0 <= y && y < y1) || (y1 <= y && y < y0)))
            continue;
        // End points give their exact x. Between them the offset is truncated toward zero: the
        // edge (0, 0)-(7, 3) crosses row 1 at 7 / 3 = 2 and row 2 at 14 / 3 = 4, and the reversed
        // slope (7, 0)-(0, 3) crosses row 1 at 7 - 2 = 5.
        int64_t cx = y == y0 ? x0 : y == y1 ? x1 : x0 + (int64_t(y) - y0) * (x1 - x0) / (y1 - y0);
        xs.push_back(cx);
    }
    std::sort(xs.begin(), xs.end());
    // A lone crossing can come from an open chain; it covers just its own pixel.
    if (xs.size() == 1)
        return x == xs[0];
    // Both ends of a pair belong to the inside, so crossings at 0 and 10 cover eleven pixels. With
    // an odd count above one, the last crossing has no partner and is left out.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
        if (x >= xs[i] && x <= xs[i + 1])
            return true;
    return false;
}

TEST(RasterPolygons24, EvenOddRowsOnRandomAndZigZagPolygons)
{
    {
        GuardedCanvas24 g(16, 16);
        rasterSetColor(g.canvas, kInk);
        int32_t square[] = {0, 0, 10, 0, 10, 10, 0, 10};
        // The bounds go in as zeros, yet ten rows are expected, so the fill cannot depend on the
        // caller having updated them. Row 10 stays empty by the half-open rule, while column 10 is
        // painted: 11 x 10 pixels.
        PolyRecord p{0, 0, 0, 0, 0, 4, square};
        EXPECT_EQ(0, rasterFillPolygon(g.canvas, &p));
        Points want;
        for (int y = 0; y <= 9; ++y)
            for (int x = 0; x <= 10; ++x)
                want.insert({x, y});
        EXPECT_EQ(want, painted(g));
        PolyRecord two{0, 0, 0, 0, 0, 2, square};
        EXPECT_EQ(-1, rasterFillPolygon(g.canvas, &two));
        EXPECT_EQ(-1, rasterFillPolygon(g.canvas, nullptr));
    }
    random15Seed(205);
    for (int round = 0; round < 120; ++round) {
        int n = randomIn(3, 12);
        std::vector<int32_t> pts;
        for (int i = 0; i < n; ++i) {
            // Points range past all four sides of the 22 x 18 canvas, so the fill has to cut spans
            // and rows on every side.
            pts.push_back(randomIn(-3, 24));
            pts.push_back(randomIn(-3, 20));
        }
        std::vector<std::array<int32_t, 4>> edges;
        // The modulo joins the last point back to the first: with n = 3, edge 2 runs from point 2
        // to point 0.
        for (int i = 0; i < n; ++i)
            edges.push_back({pts[2 * i], pts[2 * i + 1], pts[2 * ((i + 1) % n)], pts[2 * ((i + 1) % n) + 1]});
        GuardedCanvas24 g(22, 18);
        rasterSetColor(g.canvas, kInk);
        rastertest::randomClip(g);
        PolyRecord p{0, 0, 0, 0, 0, n, pts.data()};
        polygonUpdateBounds(&p);
        // The shift is drawn in even rounds too and then zeroed, which keeps the random sequence
        // the same whichever entry is used.
        int dx = randomIn(-2, 2), dy = randomIn(-2, 2);
        if (round % 2) {
            EXPECT_EQ(0, rasterFillPolygonAt(g.canvas, &p, dx, dy));
        } else {
            dx = dy = 0;
            EXPECT_EQ(0, rasterFillPolygon(g.canvas, &p));
        }
        polygonUpdateBounds(&p);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                // The clip is tested in canvas coordinates, but the polygon's own points were not
                // shifted, so dx and dy are taken off before its bounds and edges are consulted.
                bool want = rastertest::inClip(g.canvas, x, y) && y - dy >= p.minY && y - dy <= p.maxY &&
                            insideEvenOdd(edges, x - dx, y - dy);
                EXPECT_EQ(want ? kInk : 0, g.at(x, y)) << round << " " << x << "," << y;
            }
        EXPECT_TRUE(g.guardsIntact());
    }
}

TEST(RasterPolygons24, ZigZagChainsOfTwoHundredEdgesInThreeColumns)
{
    // 201 points alternating between columns 2 and 4 with a step down each edge: many crossings in
    // a narrow range of x, as one closed polygon and as open chains filled together.
    std::vector<int32_t> pts;
    for (int i = 0; i <= 200; ++i) {
        pts.push_back(i % 2 ? 4 : 2);
        pts.push_back(i % 3);
    }
    std::vector<std::array<int32_t, 4>> closed, open;
    for (int i = 0; i <= 200; ++i) {
        // The modulo adds the closing edge from point 200, (2, 2), to point 0, (2, 0). It crosses
        // rows 0 and 1 and brings each from 133 crossings to 134. The open list leaves it out.
        int j = (i + 1) % 201;
        std::array<int32_t, 4> e{pts[2 * i], pts[2 * i + 1], pts[2 * j], pts[2 * j + 1]};
        closed.push_back(e);
        if (i < 200)
            open.push_back(e);
    }
    GuardedCanvas24 g(8, 4);
    rasterSetColor(g.canvas, kInk);
    PolyRecord p{0, 0, 0, 0, 0, 201, pts.data()};
    EXPECT_EQ(0, rasterFillPolygon(g.canvas, &p));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(y <= 2 && insideEvenOdd(closed, x, y) ? kInk : 0, g.at(x, y)) << x << "," << y;
    GuardedCanvas24 h(8, 4);
    rasterSetColor(h.canvas, kInk);
    // As an open chain this single edge adds one crossing to rows 0, 1 and 2. Rows 0 and 1 thereby
    // reach an even 134, while row 2 has only this one, at x = 4, so just that pixel is painted
    // there.
    std::vector<int32_t> second = {0, 0, 7, 3};
    PolyRecord q{0, 0, 0, 0, 0, 2, second.data()};
    PolyRecord* list[] = {&p, &q};
    EXPECT_EQ(0, rasterFillPolygons(h.canvas, list, 2));
    // The second chain's bounds were brought up to date before the fill.
    EXPECT_EQ(3, q.maxY);
    open.push_back({0, 0, 7, 3});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(y <= 2 && insideEvenOdd(open, x, y) ? kInk : 0, h.at(x, y)) << x << "," << y;
    EXPECT_TRUE(g.guardsIntact());
    EXPECT_TRUE(h.guardsIntact());
    EXPECT_EQ(-1, rasterFillPolygons(h.canvas, nullptr, 2));
    EXPECT_EQ(-1, rasterFillPolygons(h.canvas, list, 0));
}

} // namespace
