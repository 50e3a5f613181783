/*
 * Checks seed floods, colour replacement and polygon fills, partly with fixed examples and partly
 * against slow reference models. The random flood test labels the seed's component on the
 * untouched canvas and then compares it with what the flood painted. The random polygon tests
 * build an edge list beside the polygon records; referenceFill turns it into a bitmap by pairing
 * the crossings of each row, and expectFill compares that bitmap with a zeroed canvas drawn in
 * colour 1. Return codes, the last box kept by the canvas and the guards around the pixels are
 * checked along the way.
 */
#include "imaging/rasterfill.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using rastertest::Block;
using rastertest::GuardedCanvas;
using rastertest::randomIn;

// The 4- or 8-connected component of the seed's value inside the clip.
std::vector<bool> component(GuardedCanvas& g, RasterRect clip, int sx, int sy, bool eight)
{
    // The reference value is read from the live canvas, and so is every pixel in the predicate
    // below. The call must therefore come before the flood: afterwards the seed would hold the new
    // colour and the component could come out different.
    uint8_t v = g.at(sx, sy);
    return rastertest::componentOf(g.w, g.h, clip, sx, sy, eight,
                                   [&](int x, int y) { return g.at(x, y) == v; });
}

TEST(RasterFloodFill, MatchesBreadthFirstSearchWithSeedsOnEveryClipEdge)
{
    // The fixed seed repeats the same sequence of rounds, so the round number in a failure message
    // is enough to find the case again.
    random15Seed(38);
    for (int round = 0; round < 400; ++round) {
        int w = randomIn(1, 14), h = randomIn(1, 12);
        GuardedCanvas g(w, h);
        g.randomize(randomIn(2, 3));
        RasterRect clip = rastertest::randomClipRect(w, h);
        rasterSetClip(g.canvas, clip.left, clip.top, clip.right, clip.bottom);
        // Seeds on the four edges of the clip come first, then anywhere inside.
        int sx, sy;
        // Rounds 0 to 3 of every five put the seed on the right, bottom, left and top edge in that
        // order, where an off-by-one in the inclusive clip would show. The fifth takes any point
        // of the clip.
        switch (round % 5) {
        case 0:
            sx = clip.right, sy = randomIn(clip.top, clip.bottom);
            break;
        case 1:
            sx = randomIn(clip.left, clip.right), sy = clip.bottom;
            break;
        case 2:
            sx = clip.left, sy = randomIn(clip.top, clip.bottom);
            break;
        case 3:
            sx = randomIn(clip.left, clip.right), sy = clip.top;
            break;
        default:
            sx = randomIn(clip.left, clip.right), sy = randomIn(clip.top, clip.bottom);
        }
        // Connectivity changes every five rounds, not every round, so each seed placement meets
        // both kinds: rounds 0 to 4 are 4-connected, rounds 5 to 9 are 8-connected, and so on.
        bool eight = (round / 5) % 2 == 1;
        // Both the snapshot and the wanted component have to be taken here, while the canvas still
        // holds its old values.
        std::vector<uint8_t> before = g.snapshot();
        std::vector<bool> want = component(g, clip, sx, sy, eight);
        rasterSetColor(g.canvas, 7);
        EXPECT_EQ(0, rasterFloodFill(g.canvas, sx, sy, eight ? 1 : 0));
        // An inverted box is the neutral start for min and max: the first wanted pixel replaces
        // all four sides. With w = 6 and a first pixel at x = 2, left becomes min(6, 2) = 2 and
        // right max(-1, 2) = 2.
        RasterRect box{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * w + x;
                // Pixels outside the component, including those beyond the clip, must keep their
                // old value, so overpainting fails here just as a missed pixel does.
                ASSERT_EQ(want[i] ? 7 : before[i], g.at(x, y))
                    << "round " << round << " pixel " << x << "," << y << " seed " << sx << "," << sy;
                if (want[i])
                    box = RasterRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                                     std::max(box.bottom, y)};
            }
        RasterRect last = rasterGetLastBox(g.canvas);
        // The recorded box must fit the painted pixels exactly; a box that merely contains them is
        // not enough.
        EXPECT_TRUE(last.left == box.left && last.top == box.top && last.right == box.right &&
                    last.bottom == box.bottom)
            << "round " << round;
        ASSERT_TRUE(g.guardsIntact());
    }
}

TEST(RasterFloodFill, EdgeCases)
{
    // A diagonal chain: the whole chain 8-connected, the seed alone 4-connected.
    for (int eight : {1, 0}) {
        GuardedCanvas g(5, 5, 0);
        for (int i = 0; i < 5; ++i)
            g.at(i, i) = 3;
        rasterSetColor(g.canvas, 9);
        // From (2, 2) the 8-connected flood follows the corners to all five pixels of the
        // diagonal. The four direct neighbours of the seed hold 0, so the 4-connected one stops at
        // once.
        rasterFloodFill(g.canvas, 2, 2, eight);
        int painted = 0;
        for (uint8_t v : g.snapshot())
            painted += v == 9;
        EXPECT_EQ(eight ? 5 : 1, painted);
    }
    // A one-pixel picture is flooded.
    GuardedCanvas one(1, 1, 4);
    rasterSetColor(one.canvas, 5);
    rasterFloodFill4(one.canvas, 0, 0);
    EXPECT_EQ(5, one.at(0, 0));
    // A seed already of the colour paints nothing and leaves (rowLength, height, -1, -1).
    GuardedCanvas same(6, 3, 2);
    rasterSetColor(same.canvas, 2);
    rasterFloodFill(same.canvas, 1, 1, 1);
    RasterRect box = rasterGetLastBox(same.canvas);
    EXPECT_TRUE(box.left == 6 && box.top == 3 && box.right == -1 && box.bottom == -1);
    // A seed outside the clip is refused; the last box stays.
    rasterSetColor(same.canvas, 8);
    // The marker box has right = 1, while a flood that ran and painted nothing would leave right =
    // -1. The check after the calls can thus tell a refusal from an empty flood.
    rasterSetLastBox(same.canvas, 1, 1, 1, 1);
    // The clip covers columns 0 to 3 and rows 0 to 1. The three seeds miss it on the right, below
    // and on the left; the first two are still inside the 6 x 3 canvas, so the clip decides and
    // not the canvas size.
    rasterSetClip(same.canvas, 0, 0, 3, 1);
    rasterFloodFill(same.canvas, 4, 1, 0);
    rasterFloodFill(same.canvas, 1, 2, 0);
    rasterFloodFill(same.canvas, -1, 0, 0);
    EXPECT_EQ(2, same.at(1, 1));
    EXPECT_EQ(1, rasterGetLastBox(same.canvas).right);
    // A region confined to the seed row.
    GuardedCanvas row(6, 3, 0);
    // Ones at x = 1 to 4 of the middle row, with zeros above and below. The seed at x = 4 is the
    // right end, so the whole run has to be found by going left and no other row may join in.
    for (int x = 1; x < 5; ++x)
        row.at(x, 1) = 1;
    rasterSetColor(row.canvas, 2);
    rasterFloodFill(row.canvas, 4, 1, 0);
    box = rasterGetLastBox(row.canvas);
    EXPECT_TRUE(box.left == 1 && box.right == 4 && box.top == 1 && box.bottom == 1);
    // A null canvas gives 0 here, the same result as a flood that was carried out, so the return
    // value does not tell the two apart.
    EXPECT_EQ(0, rasterFloodFill(nullptr, 0, 0, 0));
}

TEST(RasterFloodFill, WideCanvasSeedsBeyond32767)
{
    // The seed at x = 39000 and the right edge at 39999 are both above 32767, the largest signed
    // 16-bit value. A flood keeping x in 16 signed bits anywhere would fail the checks below.
    const int w = 40000, h = 3;
    GuardedCanvas g(w, h, 0);
    // A wall at x = 38990 on every row: the region right of it is the flood's.
    for (int y = 0; y < h; ++y)
        g.at(38990, y) = 1;
    rasterSetColor(g.canvas, 5);
    rasterFloodFill(g.canvas, 39000, 1, 1);
    // The columns on both sides of the wall are checked: 38989 keeps its 0, 38990 keeps the wall's
    // 1, and 38991 is the first painted column and the left side of the box.
    EXPECT_EQ(0, g.at(38989, 1));
    EXPECT_EQ(1, g.at(38990, 0));
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(5, g.at(38991, y));
        EXPECT_EQ(5, g.at(w - 1, y));
    }
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 38991 && box.top == 0 && box.right == w - 1 && box.bottom == h - 1);
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterFloodMask, MarksWithoutChangingTheCanvas)
{
    // The wall in column 3 leaves columns 0 to 2 on one side and 4 to 5 on the other; the seed (5,
    // 3) selects the right-hand part.
    GuardedCanvas g(6, 4, 0);
    for (int y = 0; y < 4; ++y)
        g.at(3, y) = 1;
    GuardedCanvas mask(6, 4, 0);
    std::vector<uint8_t> before = g.snapshot();
    EXPECT_EQ(0, rasterFloodMask(g.canvas, 5, 3, mask.canvas, 9));
    EXPECT_EQ(before, g.snapshot());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(x > 3 ? 9 : 0, mask.at(x, y));
    // The box of a mask flood is recorded on the mask canvas, the one that was written, and is
    // read from there.
    RasterRect box = rasterGetLastBox(mask.canvas);
    EXPECT_TRUE(box.left == 4 && box.right == 5 && box.top == 0 && box.bottom == 3);
    // A mask of another size, an invalid canvas or a seed outside are refused.
    GuardedCanvas small(5, 4, 0);
    EXPECT_EQ(-1, rasterFloodMask(g.canvas, 0, 0, small.canvas, 1));
    EXPECT_EQ(-1, rasterFloodMask(g.canvas, 0, 0, nullptr, 1));
    // Column 6 is one past the last column of the 6 x 4 canvas, the nearest seed that has to be
    // refused.
    EXPECT_EQ(-1, rasterFloodMask(g.canvas, 6, 0, mask.canvas, 1));
    EXPECT_TRUE(small.guardsIntact() && mask.guardsIntact());
}

TEST(RasterPatternFlood, PaintsTheRegionFromTheTile)
{
    // Row 3 is a wall, so a flood from (6, 2) can fill rows 0 to 2 but must leave the zeros of row
    // 4 alone.
    GuardedCanvas g(7, 5, 0);
    for (int x = 0; x < 7; ++x)
        g.at(x, 3) = 1;
    Block tile(2, 2, {10, 11, 12, 13});
    // Without a tile the flood is refused; the same canvas accepts the call once a tile is set.
    EXPECT_EQ(-1, rasterPatternFlood(g.canvas, 1, 1));
    rasterSetFillTile(g.canvas, tile.block);
    EXPECT_EQ(0, rasterPatternFlood(g.canvas, 6, 2));
    // The tile is laid from the canvas origin, not from the seed. Pixel (3, 1) takes 10 + 1 + 2 =
    // 13, and the seed pixel (6, 2) takes 10 + 0 + 0 = 10.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(y < 3 ? 10 + (x % 2) + 2 * (y % 2) : (y == 3 ? 1 : 0), g.at(x, y)) << x << "," << y;
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 0 && box.right == 6 && box.top == 0 && box.bottom == 2);
    // A tile without pixels counts as absent.
    Block empty(0, 2, {});
    rasterSetFillTile(g.canvas, empty.block);
    EXPECT_EQ(-1, rasterPatternFlood(g.canvas, 0, 4));
    EXPECT_EQ(-1, rasterTileColor(g.canvas));
}

TEST(RasterRecolour, ReplaceAndTileColour)
{
    GuardedCanvas g(5, 4, 1);
    rasterSetClip(g.canvas, 1, 1, 3, 2);
    // The low byte of 0x101 is 1, the colour being replaced, so there is nothing to change and the
    // result is 1. The clip variant on the next line reports equal colours with -1 instead.
    EXPECT_EQ(1, rasterReplaceColor(g.canvas, 1, 0x101));
    EXPECT_EQ(-1, rasterReplaceColorClip(g.canvas, 4, 4));
    // No pixel holds 7, which counts as success. The two replace calls leave different inverted
    // boxes in that case, (4, 3, -1, -1) here and (5, 4, 0, 0) below, so a caller cannot test for
    // one fixed empty box.
    EXPECT_EQ(0, rasterReplaceColorClip(g.canvas, 7, 4));
    RasterRect box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 4 && box.top == 3 && box.right == -1 && box.bottom == -1);
    EXPECT_EQ(0, rasterReplaceColor(g.canvas, 7, 4));
    box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 5 && box.top == 4 && box.right == 0 && box.bottom == 0);
    g.at(2, 2) = 3;
    // 0x101 is matched by its low byte, so the ones turn into 6, but only inside the clip of
    // columns 1 to 3 and rows 1 to 2. The 3 at (2, 2) stays.
    EXPECT_EQ(0, rasterReplaceColor(g.canvas, 0x101, 6));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ((x == 2 && y == 2) ? 3 : (x >= 1 && x <= 3 && y >= 1 && y <= 2 ? 6 : 1), g.at(x, y));
    box = rasterGetLastBox(g.canvas);
    EXPECT_TRUE(box.left == 1 && box.top == 1 && box.right == 3 && box.bottom == 2);

    Block tile(1, 1, {42});
    rasterSetFillTile(g.canvas, tile.block);
    rasterSetColor(g.canvas, 0x103); // colours above 255 never match
    // The low byte of 0x103 is 3, the value at (2, 2), yet the pixel stays: the tile recolour
    // compares the whole colour, unlike rasterReplaceColor above.
    EXPECT_EQ(0, rasterTileColor(g.canvas));
    EXPECT_EQ(3, g.at(2, 2));
    rasterSetColor(g.canvas, 3);
    EXPECT_EQ(0, rasterTileColor(g.canvas));
    EXPECT_EQ(42, g.at(2, 2));
}

// The even-odd reference: crossings of row y by the listed edges on half-open rows, filled in
// sorted pairs; a lone crossing is one pixel when loneOne.
std::vector<bool> referenceFill(const std::vector<std::array<int, 4>>& edges, int w, int h, bool loneOne)
{
    std::vector<bool> set(size_t(w) * h, false);
    for (int y = 0; y < h; ++y) {
        std::vector<long long> xs;
        for (const auto& e : edges) {
            long long x0 = e[0], y0 = e[1], x1 = e[2], y1 = e[3];
            // A row belongs to an edge from its upper end up to, but not including, its lower end:
            // (0, 0)-(4, 4) crosses rows 0 to 3. A vertex passed on the way down is thus counted
            // once, and a horizontal edge never gets through, which keeps the divisor below from
            // being zero.
            if (!((y0 <= y && y < y1) || (y1 <= y && y < y0)))
                continue;
            // The offset from the first point is truncated toward zero, so the direction of an
            // edge matters. In row 4, (0, 0)-(3, 10) gives 0 + 12 / 10 = 1, while (3, 10)-(0, 0)
            // gives 3 + 18 / -10 = 2.
            xs.push_back(y == y0 ? x0 : x0 + (y - y0) * (x1 - x0) / (y1 - y0));
        }
        std::sort(xs.begin(), xs.end());
        auto paint = [&](long long a, long long b) {
            for (long long x = std::max(0LL, a); x <= std::min<long long>(w - 1, b); ++x)
                set[size_t(y) * w + size_t(x)] = true;
        };
        // Closed outlines cross every row an even number of times, so this case arises only with
        // open chains.
        if (xs.size() == 1 && loneOne)
            paint(xs[0], xs[0]);
        // An odd crossing left at the end paints nothing: 2, 5, 9 fills columns 2 to 5 and ignores
        // 9.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            paint(xs[i], xs[i + 1]);
    }
    return set;
}

// Expects a canvas that was all 0 and drawn in colour 1. A failing ASSERT leaves only this helper,
// so the calling test goes on with its next round.
void expectFill(GuardedCanvas& g, const std::vector<bool>& want, int round)
{
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            ASSERT_EQ(want[size_t(y) * g.w + x] ? 1 : 0, g.at(x, y))
                << "round " << round << " " << x << "," << y;
    ASSERT_TRUE(g.guardsIntact());
}

TEST(RasterFillPolygon, RandomPolygonsFollowTheEvenOddRule)
{
    random15Seed(5);
    for (int round = 0; round < 300; ++round) {
        int n = randomIn(3, 9);
        std::vector<int32_t> points;
        for (int i = 0; i < n; ++i) {
            // The points may lie outside the 20 x 15 canvas on every side, so clipped edges and
            // spans are part of the test.
            points.push_back(randomIn(-8, 28));
            points.push_back(randomIn(-8, 22));
        }
        // The stored box starts as zeros. The rasterFillPolygon call below fills it in, and it has
        // to run before rasterFillPolygonAt, which draws from the stored box.
        PolyRecord poly{0, 0, 0, 0, 0, n, points.data()};
        std::vector<std::array<int, 4>> edges;
        for (int i = 0; i < n; ++i) {
            // The modulo joins the last point to the first, as the polygon is closed without
            // repeating a point.
            int j = (i + 1) % n;
            edges.push_back({points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1]});
        }
        GuardedCanvas g(20, 15, 0);
        rasterSetColor(g.canvas, 1);
        ASSERT_EQ(0, rasterFillPolygon(g.canvas, &poly));
        expectFill(g, referenceFill(edges, 20, 15, false), round);
        // The same shape drawn shifted by an offset from its stored box.
        GuardedCanvas s(20, 15, 0);
        rasterSetColor(s.canvas, 1);
        ASSERT_EQ(0, rasterFillPolygonAt(s.canvas, &poly, 3, -2));
        // Moving both ends of an edge alike leaves its truncated offset unchanged, so every
        // crossing moves by exactly 3 columns and -2 rows and the reference stays exact.
        for (auto& e : edges) {
            e[0] += 3, e[2] += 3, e[1] -= 2, e[3] -= 2;
        }
        expectFill(s, referenceFill(edges, 20, 15, false), round);
    }
}

TEST(RasterFillPolygons, OpenChainsTogetherFollowTheEvenOddRule)
{
    random15Seed(9);
    for (int round = 0; round < 300; ++round) {
        int chains = randomIn(1, 3);
        // Both vectors get their full size now because the records keep pointers into storage and
        // the pointer list keeps addresses of records; growing either vector later could leave
        // these dangling.
        std::vector<std::vector<int32_t>> storage(static_cast<size_t>(chains));
        std::vector<PolyRecord> polys(static_cast<size_t>(chains));
        std::vector<PolyRecord*> pointers;
        std::vector<std::array<int, 4>> edges;
        for (int c = 0; c < chains; ++c) {
            int n = randomIn(2, 8);
            for (int i = 0; i < n; ++i) {
                storage[size_t(c)].push_back(randomIn(-5, 24));
                storage[size_t(c)].push_back(randomIn(-5, 19));
            }
            // Close some of the chains by repeating the first point.
            if (randomIn(0, 1)) {
                storage[size_t(c)].push_back(storage[size_t(c)][0]);
                storage[size_t(c)].push_back(storage[size_t(c)][1]);
            }
            const std::vector<int32_t>& p = storage[size_t(c)];
            // The data pointer is taken only after the last push_back for this chain, since
            // another one could move the points.
            polys[size_t(c)] = PolyRecord{0, 0, 0, 0, 0, int32_t(p.size() / 2), storage[size_t(c)].data()};
            polygonUpdateBounds(&polys[size_t(c)]);
            pointers.push_back(&polys[size_t(c)]);
            // No edge runs from the last point back to the first: three points, six numbers, give
            // i = 0 and 2 and so two edges.
            for (size_t i = 0; i + 3 < p.size(); i += 2)
                edges.push_back({p[i], p[i + 1], p[i + 2], p[i + 3]});
        }
        GuardedCanvas g(20, 15, 0);
        rasterSetColor(g.canvas, 1);
        ASSERT_EQ(0, rasterFillPolygons(g.canvas, pointers.data(), chains));
        // The edges of all chains go into one list, so a crossing of one chain may pair with that
        // of another. An open chain can leave a row with a single crossing, hence the last
        // argument.
        expectFill(g, referenceFill(edges, 20, 15, true), round);
    }
}

TEST(RasterFillPolygons, CrowdedRowKeepsEveryCrossing)
{
    // A zigzag chain of 12 edges inside columns 2..4: each row is crossed many times within a
    // narrow range of x, more than the range's width.
    std::vector<int32_t> p;
    for (int i = 0; i <= 12; ++i) {
        p.push_back(i % 2 ? 4 : 2);
        p.push_back(i % 2 ? 9 : 0);
    }
    PolyRecord poly{0, 0, 0, 0, 0, int32_t(p.size() / 2), p.data()};
    polygonUpdateBounds(&poly);
    PolyRecord* list[] = {&poly};
    GuardedCanvas g(8, 10, 0);
    rasterSetColor(g.canvas, 1);
    rasterSetDrawMode(g.canvas, kRasterXor);
    ASSERT_EQ(0, rasterFillPolygons(g.canvas, list, 1));
    std::vector<std::array<int, 4>> edges;
    for (size_t i = 0; i + 3 < p.size(); i += 2)
        edges.push_back({p[i], p[i + 1], p[i + 2], p[i + 3]});
    // Twelve crossings pair up into six spans over the same few pixels; in exclusive-or mode the
    // pairing decides every pixel.
    for (int y = 0; y < 10; ++y) {
        std::vector<long long> xs;
        for (const auto& e : edges)
            if ((e[1] <= y && y < e[3]) || (e[3] <= y && y < e[1]))
                xs.push_back(e[1] == y ? e[0] : e[0] + (long long)(y - e[1]) * (e[2] - e[0]) / (e[3] - e[1]));
        std::sort(xs.begin(), xs.end());
        // Every edge spans rows 0 to 8 under the half-open rule and none reaches row 9.
        ASSERT_EQ(y < 9 ? 12u : 0u, xs.size());
        std::vector<int> want(8, 0);
        // Each span toggles its pixels, which referenceFill cannot express. In row 0 all twelve
        // crossings fall on column 2, so six toggles give 0; in row 3 six fall on column 2 and six
        // on column 3, so three toggles each give 1. A lost pair would flip a pixel.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (long long x = xs[i]; x <= xs[i + 1]; ++x)
                want[size_t(x)] ^= 1;
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(want[size_t(x)], g.at(x, y)) << x << "," << y;
    }
}

TEST(RasterFillPolygon, EdgeCases)
{
    GuardedCanvas g(8, 8, 0);
    rasterSetColor(g.canvas, 1);
    int32_t square[] = {0, 0, 4, 0, 4, 4, 0, 4};
    PolyRecord poly{0, 0, 0, 0, 0, 4, square};
    EXPECT_EQ(0, rasterFillPolygon(g.canvas, &poly));
    // The record went in with a zero box, so these values show that the fill computed and stored
    // the bounds itself.
    EXPECT_TRUE(poly.minX == 0 && poly.maxX == 4 && poly.maxY == 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(y <= 3 && x <= 4 ? 1 : 0, g.at(x, y)) << x << "," << y;
    // Two points are too few for a closed polygon, whereas rasterFillPolygons takes a chain of two
    // points, as shown below.
    PolyRecord two{0, 0, 0, 0, 0, 2, square};
    EXPECT_EQ(-1, rasterFillPolygon(g.canvas, &two));
    EXPECT_EQ(-1, rasterFillPolygon(g.canvas, nullptr));
    EXPECT_EQ(-1, rasterFillPolygons(g.canvas, nullptr, 1));
    PolyRecord* list[] = {&poly};
    EXPECT_EQ(-1, rasterFillPolygons(g.canvas, list, 0));

    // One open chain (0, 0)-(4, 4): one pixel per row 0..3.
    GuardedCanvas c(6, 6, 0);
    rasterSetColor(c.canvas, 1);
    int32_t chain[] = {0, 0, 4, 4};
    PolyRecord open{0, 0, 0, 0, 0, 2, chain};
    polygonUpdateBounds(&open);
    PolyRecord* chains[] = {&open};
    EXPECT_EQ(0, rasterFillPolygons(c.canvas, chains, 1));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(x == y && y <= 3 ? 1 : 0, c.at(x, y)) << x << "," << y;

    // A stored box reaching far beyond the canvas walks only the clip's rows.
    GuardedCanvas far(4, 4, 0);
    rasterSetColor(far.canvas, 1);
    int32_t big[] = {-1000000, -1000000, 1000000, -1000000, 1000000, 1000000, -1000000, 1000000};
    // The box's rows run from INT32_MIN to INT32_MAX, so their difference does not fit in 32 bits
    // and walking them all would take about four billion steps.
    PolyRecord huge{0, -1000000, INT32_MIN, 1000000, INT32_MAX, 4, big};
    EXPECT_EQ(0, rasterFillPolygonAt(far.canvas, &huge, 0, 0));
    for (uint8_t v : far.snapshot())
        EXPECT_EQ(1, v);
    EXPECT_TRUE(far.guardsIntact());
}

} // namespace
