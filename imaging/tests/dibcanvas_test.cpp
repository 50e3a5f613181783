// The DIB canvas over plain memory: the platform's rectangle rules, the dirty rectangle, clipping
// to bounds, row-end bytes, resizing, pattern lines, row copies, and the world-to-pixel mapping.
#include "imaging/canvasmap.h"
#include "imaging/dibcanvas.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Found by argument lookup, so outside the unnamed namespace.
static bool operator==(const DibRect& a, const DibRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& out, const DibRect& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace
{

// A canvas over its own bits, freed with it.
struct TestCanvas {
    std::vector<uint8_t> bits;
    DibCanvas* c = nullptr;
    TestCanvas(int32_t w, int32_t h) : bits(size_t(dibCanvasRowLength(w)) * h, 0)
    {
        c = dibCanvasAttach(bits.data(), w, h);
    }
    ~TestCanvas() { dibCanvasDetach(c); }
    uint8_t at(int x, int y) const { return bits[size_t(y) * dibCanvasRowLength(c->width) + x]; }
};

TEST(DibRectRules, UnionIntersectionAndSubtraction)
{
    struct Case {
        DibRect a, b;
        DibRect united, meet, rest;
        int32_t unitedResult, meetResult, restResult;
    } cases[] = {
        // An empty rectangle counts for nothing in a union.
        {{0, 0, 0, 0}, {2, 2, 5, 5}, {2, 2, 5, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0, 0},
        {{2, 2, 5, 5}, {7, 7, 7, 9}, {2, 2, 5, 5}, {0, 0, 0, 0}, {2, 2, 5, 5}, 1, 0, 1},
        {{0, 0, 0, 0}, {3, 3, 3, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0},
        // Overlap; the subtraction leaves a only when b does not cover a whole side.
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 15, 15}, {5, 5, 10, 10}, {0, 0, 10, 10}, 1, 1, 1},
        {{0, 0, 10, 10}, {-1, -1, 11, 4}, {-1, -1, 11, 10}, {0, 0, 10, 4}, {0, 4, 10, 10}, 1, 1, 1},
        {{0, 0, 10, 10}, {-1, 6, 11, 12}, {-1, 0, 11, 12}, {0, 6, 10, 10}, {0, 0, 10, 6}, 1, 1, 1},
        {{0, 0, 10, 10}, {-5, -5, 3, 20}, {-5, -5, 10, 20}, {0, 0, 3, 10}, {3, 0, 10, 10}, 1, 1, 1},
        {{0, 0, 10, 10}, {8, 0, 10, 10}, {0, 0, 10, 10}, {8, 0, 10, 10}, {0, 0, 8, 10}, 1, 1, 1},
        {{0, 0, 10, 10}, {3, 0, 6, 10}, {0, 0, 10, 10}, {3, 0, 6, 10}, {0, 0, 10, 10}, 1, 1, 1},
        {{0, 0, 10, 10}, {-1, -1, 20, 20}, {-1, -1, 20, 20}, {0, 0, 10, 10}, {0, 0, 0, 0}, 1, 1, 0},
        // Touching edges do not overlap (right and bottom are exclusive).
        {{0, 0, 5, 5}, {5, 0, 9, 5}, {0, 0, 9, 5}, {0, 0, 0, 0}, {0, 0, 5, 5}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        DibRect out;
        EXPECT_EQ(dibRectUnion(&out, &c.a, &c.b), c.unitedResult) << c.a << c.b;
        EXPECT_EQ(out, c.united) << c.a << c.b;
        EXPECT_EQ(dibRectIntersect(&out, &c.a, &c.b), c.meetResult) << c.a << c.b;
        EXPECT_EQ(out, c.meet) << c.a << c.b;
        EXPECT_EQ(dibRectSubtract(&out, &c.a, &c.b), c.restResult) << c.a << c.b;
        EXPECT_EQ(out, c.rest) << c.a << c.b;
    }
}

TEST(DibCanvas, MadeOverItsBitsWithBoundsAndAnEmptyDirtyRectangle)
{
    TestCanvas t(10, 7);
    ASSERT_NE(t.c, nullptr);
    EXPECT_EQ(dibCanvasRowLength(10), 12);
    EXPECT_EQ(t.c->bounds, (DibRect{0, 0, 9, 6}));
    EXPECT_EQ(t.c->dirty, (DibRect{0, 0, 0, 0}));
    EXPECT_EQ(rasterGetWidth(t.c->canvas), 12);
    EXPECT_TRUE(rasterGetFlags(t.c->canvas) & kRasterDibCanvas);
    EXPECT_EQ(t.c->bitmap, nullptr);

    std::vector<uint8_t> bits(70000);
    EXPECT_EQ(dibCanvasAttach(bits.data(), 0, 5), nullptr);
    EXPECT_EQ(dibCanvasAttach(bits.data(), 5, -1), nullptr);
    EXPECT_EQ(dibCanvasAttach(bits.data(), 65535, 1), nullptr); // the row length passes 65535
    EXPECT_EQ(dibCanvasAttach(nullptr, 5, 5), nullptr);
    EXPECT_EQ(dibCanvasDetach(nullptr), nullptr);
}

TEST(DibCanvas, PixelsClipToTheRasterCanvasAndReadOnlyInside)
{
    TestCanvas t(10, 4);
    dibCanvasSetPixel(t.c, 11, 2, 7); // a row-end byte
    EXPECT_EQ(t.at(11, 2), 7);
    EXPECT_EQ(dibCanvasGetPixel(t.c, 11, 2), -1);
    dibCanvasSetPixel(t.c, 12, 2, 7);
    dibCanvasSetPixel(t.c, -1, 0, 7);
    dibCanvasSetPixel(t.c, 3, 1, 9);
    EXPECT_EQ(dibCanvasGetPixel(t.c, 3, 1), 9);
    EXPECT_EQ(dibCanvasGetPixel(t.c, -1, 1), -1);
    EXPECT_EQ(dibCanvasGetPixel(t.c, 3, 4), -1);
    EXPECT_EQ(t.c->dirty, (DibRect{0, 0, 0, 0}));
    EXPECT_EQ(dibCanvasSetColor(t.c, 5), 0);
    EXPECT_EQ(dibCanvasGetColor(t.c), 5);
}

TEST(DibCanvas, ClearFillsEverythingOrARectangle)
{
    TestCanvas t(10, 3);
    dibCanvasSetColor(t.c, 4);
    dibCanvasClear(t.c, nullptr, 200);
    for (uint8_t b : t.bits)
        EXPECT_EQ(b, 200); // row-end bytes too
    DibRect r{5, 2, 2, 0}; // corners in either order
    dibCanvasClear(t.c, &r, 1);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 12; x++)
            EXPECT_EQ(t.at(x, y), x >= 2 && x <= 5 ? 1 : 200) << x << "," << y;
    EXPECT_EQ(dibCanvasGetColor(t.c), 4);
    EXPECT_EQ(t.c->dirty, (DibRect{0, 0, 0, 0}));
}

TEST(DibCanvas, LinesGrowTheDirtyRectangleWithinBounds)
{
    TestCanvas t(100, 100);
    dibCanvasSetColor(t.c, 3);
    dibCanvasLine(t.c, 5, 5, 10, 8);
    EXPECT_EQ(t.c->dirty, (DibRect{4, 4, 12, 10}));
    EXPECT_EQ(t.at(5, 5), 3);
    EXPECT_EQ(t.at(10, 8), 3);
    dibCanvasLine(t.c, 200, 200, 300, 300); // nothing drawn, but the box still counts
    EXPECT_EQ(t.c->dirty, (DibRect{4, 4, 99, 99}));

    TestCanvas edge(100, 100);
    dibCanvasSetColor(edge.c, 2);
    dibCanvasLine(edge.c, 99, 10, 99, 20);
    EXPECT_EQ(edge.at(99, 15), 2);
    EXPECT_EQ(edge.c->dirty, (DibRect{98, 9, 99, 22})); // the last column never enters it
    dibCanvasLine(edge.c, 100, 10, 100, 20);            // beyond bounds: the row-end column stays
    EXPECT_EQ(edge.at(100, 15), 0);

    TestCanvas frame(50, 50);
    dibCanvasSetColor(frame.c, 6);
    dibCanvasMarker(frame.c, 20, 20, 3);
    EXPECT_EQ(frame.c->dirty, (DibRect{17, 17, 24, 24}));
    for (int i = 17; i <= 23; i++) {
        EXPECT_EQ(frame.at(i, 17), 6);
        EXPECT_EQ(frame.at(i, 23), 6);
        EXPECT_EQ(frame.at(17, i), 6);
        EXPECT_EQ(frame.at(23, i), 6);
    }
    EXPECT_EQ(frame.at(20, 20), 0);
    dibCanvasFillRect(frame.c, 40, 40, 45, 42);
    EXPECT_EQ(frame.c->dirty, (DibRect{17, 17, 49, 46}));
    EXPECT_EQ(frame.at(45, 42), 6);

    TestCanvas poly(30, 30);
    dibCanvasSetColor(poly.c, 8);
    const int32_t points[] = {2, 2, 20, 2, 20, 20};
    dibCanvasPolyline(poly.c, 1, 3, points);
    EXPECT_EQ(poly.at(11, 2), 8);
    EXPECT_EQ(poly.at(20, 11), 8);
    EXPECT_EQ(poly.at(11, 11), 8); // the closing diagonal
    EXPECT_EQ(poly.c->dirty, (DibRect{1, 1, 22, 22}));
    dibCanvasPolyline(poly.c, 1, 0, points);
    dibCanvasPolyline(poly.c, 1, 3, nullptr);
}

TEST(DibCanvas, PatternLinesDashDotAndGap)
{
    TestCanvas t(100, 10);
    dibCanvasSetColor(t.c, 1);
    dibCanvasPatternLine(t.c, 0, 5, 60, 5);
    std::string drawn;
    for (int x = 0; x <= 60; x++)
        drawn += t.at(x, 5) ? '#' : '.';
    // Dash 0..20, dot at 25, gap to 30; dash 30..50, dot at 55; the gap passes the end, so a line
    // joins the dot to the end point.
    EXPECT_EQ(drawn,
              std::string(21, '#') + "....#...." + std::string(21, '#') + "...." + std::string(6, '#'));
    EXPECT_EQ(t.c->dirty, (DibRect{0, 5, 61, 6}));

    int32_t dash, dot, gap;
    dibGetLinePattern(&dash, &dot, &gap);
    EXPECT_EQ(dash + dot + gap, 30);
    // A pattern that never advances draws a solid line instead of looping.
    const int32_t stuck[][3] = {{0, 0, 0}, {-5, 3, 2}, {-10, -1, 0}};
    for (const auto& p : stuck) {
        TestCanvas s(100, 10);
        dibSetLinePattern(p[0], p[1], p[2]);
        dibCanvasSetColor(s.c, 1);
        dibCanvasPatternLine(s.c, 0, 5, 60, 5);
        for (int x = 0; x <= 60; x++)
            EXPECT_EQ(s.at(x, 5), 1) << x;
    }
    dibSetLinePattern(dash, dot, gap);
}

TEST(DibCanvas, RebindKeepsTheTopLeftBlockAndLowersDirty)
{
    std::vector<uint8_t> oldBits(size_t(dibCanvasRowLength(50)) * 40);
    DibCanvas* c = dibCanvasAttach(oldBits.data(), 50, 40);
    ASSERT_NE(c, nullptr);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 50; x++)
            dibCanvasSetPixel(c, x, y, (x + 3 * y) & 0xFF);
    c->dirty = DibRect{0, 0, 49, 39};
    std::vector<uint8_t> newBits(size_t(dibCanvasRowLength(30)) * 60, 0xEE);
    EXPECT_EQ(dibCanvasRebind(c, newBits.data(), 30, 60), oldBits.data());
    EXPECT_EQ(c->width, 30);
    EXPECT_EQ(c->height, 60);
    EXPECT_EQ(c->bounds, (DibRect{0, 0, 29, 59}));
    EXPECT_EQ(c->dirty, (DibRect{0, 0, 30, 39}));
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 30; x++)
            EXPECT_EQ(dibCanvasGetPixel(c, x, y), y < 40 ? (x + 3 * y) & 0xFF : 0xEE) << x << "," << y;
    EXPECT_EQ(dibCanvasRebind(c, newBits.data(), 0, 60), nullptr); // unusable: unchanged
    EXPECT_EQ(c->width, 30);
    dibCanvasDetach(c);
}

TEST(DibCanvas, RestoreAndCopyFromTakeTheSourcesState)
{
    TestCanvas a(20, 20), b(20, 20);
    dibCanvasClear(b.c, nullptr, 9);
    a.c->dirty = DibRect{2, 2, 15, 15};
    DibRect left{0, 0, 7, 19}; // covers the dirty rectangle's left side
    dibCanvasRestore(a.c, b.c, &left);
    EXPECT_EQ(a.at(7, 19), 9);
    EXPECT_EQ(a.at(8, 0), 0);
    EXPECT_EQ(a.c->dirty, (DibRect{7, 2, 15, 15}));
    DibRect empty{5, 5, 5, 9};
    dibCanvasRestore(a.c, b.c, &empty);
    EXPECT_EQ(a.at(10, 10), 0);
    dibCanvasRestore(a.c, b.c, nullptr);
    EXPECT_EQ(a.at(19, 19), 9);
    EXPECT_EQ(a.c->dirty, (DibRect{0, 0, 0, 0}));

    TestCanvas c(20, 20), d(20, 20);
    dibCanvasClear(d.c, nullptr, 4);
    c.c->dirty = DibRect{0, 0, 10, 10};
    d.c->dirty = DibRect{1, 1, 3, 3};
    dibCanvasCopyFrom(c.c, 10, 0, d.c, 0, 0, 5, 10); // right of c's dirty area
    EXPECT_EQ(c.at(14, 9), 4);
    EXPECT_EQ(c.at(15, 9), 0);
    EXPECT_EQ(c.c->dirty, (DibRect{0, 0, 13, 10})); // joined by d's dirty part, moved
}

TEST(DibCanvas, CopyRowsStaysInsideBothCanvases)
{
    TestCanvas src(10, 6), dst(6, 4);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 12; x++)
            src.bits[size_t(y) * 12 + x] = uint8_t(10 * y + x);
    // Far larger than either canvas and starting before them: cut, no overrun.
    EXPECT_EQ(dibCanvasCopyRows(dst.c, -2, -1, src.c, 0, 0, 100, 100), 0);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(dst.bits[size_t(y) * 8 + x], 10 * (y + 1) + x + 2) << x << "," << y;
    // Overlapping areas of one canvas copy as if through a buffer.
    EXPECT_EQ(dibCanvasCopyRows(src.c, 1, 1, src.c, 0, 0, 4, 3), 0);
    EXPECT_EQ(src.bits[12 + 1], 0);
    EXPECT_EQ(src.bits[2 * 12 + 2], 11);
    EXPECT_EQ(src.bits[3 * 12 + 4], 23);
    EXPECT_EQ(dibCanvasCopyRows(dst.c, 50, 0, src.c, 0, 0, 4, 4), 0);
    EXPECT_EQ(dibCanvasCopyRows(dst.c, 0, 0, src.c, 0, 0, 0, 4), 0);
}

TEST(CanvasMapping, FitZoomAndConversions)
{
    CanvasMapping m{};
    int32_t w = 400, h = 400;
    mapFit(&m, &w, &h, 200, 100, 0, 0, 0, 0);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
    EXPECT_FLOAT_EQ(m.scaleX, 2);
    EXPECT_FLOAT_EQ(m.scaleY, 2);
    EXPECT_EQ(m.deviceX, 0);

    w = h = 100;
    mapFit(&m, &w, &h, -10.5f, 5, 9.5f, 5, 0, 2); // a flat rectangle counts as 10 high
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_FLOAT_EQ(m.scaleX, 5);
    EXPECT_EQ(m.deviceX, -53); // floor(-52.5)
    EXPECT_EQ(m.deviceY, 25);
    EXPECT_EQ(m.referenceX, -53);
    EXPECT_EQ(m.referenceY, 15);
    float x = 1, y = 2;
    mapToDevice(&m, &x, &y);
    EXPECT_FLOAT_EQ(x, 58);
    EXPECT_FLOAT_EQ(y, -15);
    mapToWorld(&m, &x, &y);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_FLOAT_EQ(mapLengthToDevice(&m, 3), 15);
    EXPECT_FLOAT_EQ(mapLengthToWorld(&m, 15), 3);
    x = 2, y = 4;
    mapToDeviceLength(&m, &x, &y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 20);
    mapToWorldLength(&m, &x, &y);
    EXPECT_FLOAT_EQ(x, 2);

    // Zooming in by 2 about the centre of a 100-unit view shown at scale 1.
    CanvasMapping z{0, 0, 0, 0, 1, 1};
    w = h = 100;
    mapZoom(&z, &w, &h, 1000, 1000, 2, 0, 0);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(z.deviceX, 50); // the span 25..75 at scale 2
    EXPECT_FLOAT_EQ(z.scaleX, 2);
    // Zooming out past the limits moves the span left to end at the limit, then right to start
    // at 0: -50..150 becomes 0..200.
    w = h = 100;
    mapZoom(&z, &w, &h, 80, 60, 0.5f, 0, 0);
    EXPECT_EQ(z.deviceX, 0);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    EXPECT_FLOAT_EQ(z.scaleY, 0.5f);
    // The view 20..120 (centre 70) zoomed to 2 is 45..95; ending at 90 moves it to 40..90.
    z = CanvasMapping{0, 0, 20, 20, 1, 1};
    w = h = 100;
    mapZoom(&z, &w, &h, 90, 1000, 2, 10, 0);
    EXPECT_EQ(z.deviceX, 80);
    EXPECT_EQ(z.referenceX, 60);
    EXPECT_EQ(z.deviceY, 90);
    EXPECT_EQ(w, 100);
    w = h = 10;
    mapZoom(&z, &w, &h, 1000, 1000, 1e9f, 0, 0); // clamped to 10000
    EXPECT_FLOAT_EQ(z.scaleX, 10000);
    EXPECT_EQ(mapZoom(nullptr, &w, &h, 1, 1, 1, 0, 0), -1);
}

} // namespace
