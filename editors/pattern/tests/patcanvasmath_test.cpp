/*
 * Checks the pattern canvas's arithmetic and handle geometry without opening a window: tile
 * placement, mapping between design millimetres and pixels, scroll limits, the sideways shift of
 * needle rows, the byte block for copied needles, and handle hits and cursors. The helpers in the
 * anonymous namespace build the inputs (a view, a one-row pattern record, a raw block), and the
 * tests compare results with numbers worked out by hand. A record made by a helper belongs to the
 * test, which releases it with patternFree.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "editors/pattern/patcanvasmath.h"
#include "editors/pattern/pathandles.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "ornaments/patcurrent.h"

namespace
{
const double K = 96 / 25.4;

PatCanvasView tile(double zoom = 1)
{
    return PatCanvasView{10, 10, 0.25, zoom, 0, 0, K};
}

// A record of one row holding needles at the given x with the given flags.
PatternRecord* oneRow(double width, std::initializer_list<std::pair<float, int>> needles)
{
    PatternRecord* p = patternNew("t", 0, 2.5f, (float)width, 1);
    for (auto n : needles) {
        PathPoint q{};
        q.x = n.first;
        EXPECT_EQ(1, patternInsertNeedle(p, q, 0, 0));
    }
    // Flags are set in a second pass because a later insertion can move an earlier needle to
    // another index. The first and last points are the row's ends and are skipped. Comparing
    // floats with == works since both sides hold the same stored value.
    for (int k = 1; k < p->rows[0]->count - 1; k++)
        for (auto n : needles)
            if (p->rows[0]->points[k].x == n.first)
                p->rows[0]->points[k].flags = (uint8_t)n.second;
    return p;
}

// Packed points are read by value.
float px(const Path* row, int k)
{
    return row->points[k].x;
}
int pf(const Path* row, int k)
{
    return row->points[k].flags;
}

void expectOrderedRow(const Path* row, double width)
{
    ASSERT_GE(row->count, 2);
    EXPECT_EQ(0.0f, px(row, 0));
    EXPECT_FLOAT_EQ((float)width, px(row, row->count - 1));
    // Needles rise strictly and keep half a unit free at either end: on a row 100 wide they lie
    // between 0.5 and 99.5.
    for (int k = 1; k < row->count - 1; k++) {
        EXPECT_LT(px(row, k - 1), px(row, k));
        EXPECT_GE(px(row, k), 0.5f);
        EXPECT_LE(px(row, k), (float)width - 0.5f);
    }
}

std::vector<uint8_t> block(double n, std::vector<std::pair<double, double>> records, size_t size = 0)
{
    // Records are 20 bytes long. Record 0 carries the count as a double at byte 4; needle k has dx
    // at byte 4 and drow at byte 12 of record k + 1. A size given by the caller replaces the
    // natural one, and needles that do not fit are left out: with 70 bytes the third needle, which
    // ends at 80, is dropped.
    std::vector<uint8_t> b(size != 0 ? size : (records.size() + 1) * 20, 0);
    std::memcpy(&b[4], &n, 8);
    for (size_t k = 0; k < records.size() && (k + 2) * 20 <= b.size(); k++) {
        std::memcpy(&b[(k + 1) * 20 + 4], &records[k].first, 8);
        std::memcpy(&b[(k + 1) * 20 + 12], &records[k].second, 8);
    }
    return b;
}
} // namespace

TEST(PatCanvasMath, TileIsCentredInALargerClientAndTheScrollIgnored)
{
    PatCanvasView v = tile();
    v.scrollX = 3;
    v.scrollY = 4;
    PatCanvasPoint o = patCanvasOriginOf(v, 300, 300);
    EXPECT_EQ(131, o.x);                                  // (300 - 37) / 2
    EXPECT_EQ((int)((300 + 0.25 * K - 10 * K) / 2), o.y); // the band of one spacing above
    EXPECT_NEAR(0.94, 0.25 * K, 0.01);
    // In a small client the scroll position moves the tile.
    PatCanvasPoint s = patCanvasOriginOf(v, 30, 30);
    // The 37-pixel tile is wider than the client, so the origin is the margin of 10 less the
    // scroll: 10 - 3 * 3.78 = -1.34, cut to -1. Downward the band of one spacing is added as well.
    EXPECT_EQ((int)(10 - 3 * K), s.x);
    EXPECT_EQ((int)(10 + 0.25 * K - 4 * K), s.y);
}

TEST(PatCanvasMath, MappingRoundTripsAndSaturates)
{
    PatCanvasView v = tile(2);
    PatCanvasPoint o{131, 100};
    PatCanvasPoint d = patCanvasToDevice(v, o, 5, 10);
    // 5 mm at zoom 2 is 37.8 pixels, cut to 37; going back gives 4.89 mm, hence the loose
    // tolerance for x. Design y grows upward, so y = 10, the top of the tile, lands exactly on the
    // origin.
    EXPECT_EQ(131 + (int)(5 * K * 2), d.x);
    EXPECT_EQ(100, d.y);
    double x, y;
    patCanvasToDesign(v, o, d.x, d.y, &x, &y);
    EXPECT_NEAR(5, x, 1 / K);
    EXPECT_NEAR(10, y, 1e-9);
    struct {
        double x, y;
        int dx, dy;
    } cases[] = {{1e300, -1e300, INT_MAX, INT_MAX},
                 {-1e300, 1e300, INT_MIN, INT_MIN},
                 {std::nan(""), std::nan(""), 0, 0}};
    // Values too large for an int stop at its limits, and y saturates the opposite way from x
    // because its axis is flipped: -1e300 gives INT_MAX. NaN gives 0, as a direct conversion to
    // int would be undefined.
    for (auto& c : cases) {
        PatCanvasPoint p = patCanvasToDevice(v, o, c.x, c.y);
        EXPECT_EQ(c.dx, p.x);
        EXPECT_EQ(c.dy, p.y);
    }
    EXPECT_FALSE(patCanvasZoomUsable(0));
    EXPECT_FALSE(patCanvasZoomUsable(-1));
    EXPECT_FALSE(patCanvasZoomUsable(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(patCanvasZoomUsable(std::nan("")));
    EXPECT_TRUE(patCanvasZoomUsable(1e-9));
}

TEST(PatCanvasMath, ScrollIsClampedToItsLimits)
{
    PatCanvasView v = tile();
    // Zoom 4: 151 pixels wide in a 100-pixel client: the limit is 151 + 20 - 100 = 71.
    PatCanvasScroll s = patCanvasScrollFor(v, 4, 100, -5, 100, 100, false);
    EXPECT_EQ(71, s.posX);
    EXPECT_EQ(0, s.posY);
    EXPECT_EQ(171, s.extentX);
    EXPECT_NEAR(71 / K / 4, s.scrollX, 1e-12);
    // The zoom steps count one more line spacing downward.
    PatCanvasScroll band = patCanvasScrollFor(v, 4, 0, 1000, 100, 100, true);
    EXPECT_EQ((int)(10.25 * 4 * K + 20 - 100), band.posY);
    // A tile smaller than the client cannot scroll.
    PatCanvasScroll none = patCanvasScrollFor(v, 1, 50, 50, 300, 300, false);
    EXPECT_EQ(0, none.posX);
    EXPECT_EQ(0, none.posY);
    EXPECT_EQ(300, none.extentX);
}

TEST(PatCanvasMath, SidewaysShiftWrapsByModuloAndKeepsRowsOrdered)
{
    // Width 100 (10 mm), pitch 2.5: the needle at w - 0.5 - p/2 goes to 0.5 + p/2.
    PatternRecord* p = oneRow(100, {{98.25f, 1}, {50, 0}});
    // The usable span runs from 0.5 to 99.5 and is 99 wide. 98.25 + 2.5 = 100.75 passes its end,
    // and 0.5 + (100.25 mod 99) = 1.75, so the wrapped needle now comes before the one at 52.5.
    ASSERT_EQ(1, patShiftRowsSideways(p, 2.5));
    const Path* row = p->rows[0];
    ASSERT_EQ(4, row->count);
    EXPECT_FLOAT_EQ(1.75f, px(row, 1));
    EXPECT_EQ(1, pf(row, 1)); // the flag went with its needle
    EXPECT_FLOAT_EQ(52.5f, px(row, 2));
    EXPECT_EQ(0, pf(row, 2));
    expectOrderedRow(row, 100);
    EXPECT_EQ(1, patValidateNeedleLines(p)); // the pattern can be applied as it is
    // Back left the same way.
    ASSERT_EQ(1, patShiftRowsSideways(p, -2.5));
    EXPECT_FLOAT_EQ(50, px(row, 1));
    EXPECT_FLOAT_EQ(98.25f, px(row, 2));
    EXPECT_EQ(1, pf(row, 2));
    patternFree(p);

    // A step larger than the row (and one pivot larger) wraps by modulo, in one step.
    PatternRecord* q = oneRow(100, {{10, 0}, {90, 0}});
    ASSERT_EQ(1, patShiftRowsSideways(q, 250));
    expectOrderedRow(q->rows[0], 100);
    EXPECT_FLOAT_EQ(43, px(q->rows[0], 1)); // 90 + 250 = 340, 0.5 + (339.5 mod 99)
    EXPECT_FLOAT_EQ(62, px(q->rows[0], 2));
    EXPECT_EQ(1, patValidateNeedleLines(q));
    ASSERT_EQ(1, patShiftRowsSideways(q, 1e30));
    expectOrderedRow(q->rows[0], 100);
    EXPECT_EQ(0, patShiftRowsSideways(q, std::nan("")));
    patternFree(q);
    EXPECT_EQ(0, patShiftRowsSideways(nullptr, 1));
}

TEST(PatCanvasMath, NeedleBlockOfThreeNeedles)
{
    // x = 12.5, 20, 31 on rows 4, 4, 6 of pitch 2.5 (y = 10, 10, 15).
    const double xs[] = {12.5, 20, 31}, ys[] = {10, 10, 15};
    // Offsets count from the first needle: x becomes 0, 7.5, 18.5, and y divided by the pitch
    // gives rows 4, 4, 6, stored as 0, 0, 2. Three needles and the count record make 4 * 20 = 80
    // bytes.
    std::vector<uint8_t> b = patNeedleBlockWrite(xs, ys, 3, 2.5);
    ASSERT_EQ(80u, b.size());
    std::vector<double> dx;
    std::vector<int> drow;
    ASSERT_EQ(3, patNeedleBlockRead(b.data(), b.size(), &dx, &drow));
    EXPECT_EQ((std::vector<double>{0, 7.5, 18.5}), dx);
    EXPECT_EQ((std::vector<int>{0, 0, 2}), drow);
    for (int i : {0, 1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_EQ(0, b[(size_t)i]) << i;
}

TEST(PatCanvasMath, MalformedNeedleBlocksAreRefused)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than a record", std::vector<uint8_t>(19, 0)},
        {"a count the block cannot hold", block(2, {{0, 0}})},
        {"short block", block(3, {{0, 0}, {1, 0}, {2, 0}}, 70)},
        {"n = 1e9", block(1e9, {{0, 0}})},
        {"n = 0", block(0, {{0, 0}})},
        {"n not whole", block(1.5, {{0, 0}, {1, 0}})},
        {"n negative", block(-1, {{0, 0}})},
        {"n NaN", block(nan, {{0, 0}})},
        {"n infinite", block(inf, {{0, 0}})},
        {"dx NaN", block(1, {{nan, 0}})},
        {"dx = 1e300", block(1, {{1e300, 0}})},
        {"dx beyond 10^6", block(1, {{1000000.5, 0}})},
        {"drow = -2^31", block(1, {{0, -2147483648.0}})},
        {"drow beyond 32767", block(1, {{0, 32768}})},
        {"drow infinite", block(2, {{0, 0}, {0, -inf}})},
    };
    for (auto& c : cases) {
        // The vectors start with one value, so a refused block can be seen to leave them alone.
        std::vector<double> dx{9};
        std::vector<int> drow{9};
        EXPECT_EQ(-1, patNeedleBlockRead(c.bytes.data(), c.bytes.size(), &dx, &drow)) << c.what;
        EXPECT_EQ(1u, dx.size()) << c.what; // nothing handed out
    }
    EXPECT_EQ(-1, patNeedleBlockRead(nullptr, 100, nullptr, nullptr));
    // The limits themselves and a block with room to spare are accepted.
    std::vector<uint8_t> edge = block(1, {{-1e6, 32767}}, 64);
    std::vector<double> dx;
    std::vector<int> drow;
    ASSERT_EQ(1, patNeedleBlockRead(edge.data(), edge.size(), &dx, &drow));
    EXPECT_EQ(-1e6, dx[0]);
    EXPECT_EQ(32767, drow[0]);
}

TEST(PatHandles, NineHandlesOfAZeroSizeSelection)
{
    CRectD box(5, 5, 5, 5);
    CPointD h[kPatHandleCount];
    patHandlePoints(box, h);
    const double o = 8 / K;
    patOffsetHandles(o, h);
    EXPECT_EQ(5, h[kPatHandleCentre].x);
    EXPECT_EQ(5, h[kPatHandleCentre].y);
    int apart = 0;
    for (int i = 1; i < kPatHandleCount; i++) {
        double d = std::max(std::fabs(h[i].x - 5), std::fabs(h[i].y - 5));
        EXPECT_NEAR(o, d, 1e-12) << i;
        apart++;
    }
    EXPECT_EQ(8, apart);
    EXPECT_EQ(5 - o, h[kPatHandleBottomLeft].x);
    EXPECT_EQ(5 + o, h[kPatHandleTop].y);
    EXPECT_EQ(5, h[kPatHandleTop].x);
}

TEST(PatHandles, HitTestOrderAndTolerance)
{
    // A box so small that the centre and every corner are within reach of its centre.
    CRectD box(0, 0, 0.1, 0.1);
    // The tolerance, 0.79 mm, is far larger than the box, so the code returned reveals the order
    // of the tests: in mode 0 the centre (105) wins over the corners, and in mode 1 the same point
    // falls through to a corner.
    const double t = 3 / K, o = 0.01;
    CPointD centre(0.05, 0.05);
    EXPECT_EQ(105, patHitHandle(centre, 0, CPointD(0, 0), t, box, o));
    // Rotation mode: the box centre answers only near the rotation centre (doubled tolerance).
    CPointD pivot(50, 50);
    EXPECT_EQ(107 + 1, patHitHandle(centre, 1, pivot, t, box, o));
    EXPECT_EQ(106, patHitHandle(CPointD(50 + 1.9 * t, 50), 1, pivot, t, box, o));
    EXPECT_EQ(-1, patHitHandle(CPointD(50 + 2.1 * t, 50), 1, pivot, t, box, o));

    CRectD big(0, 0, 10, 10);
    // Corners answer 107, 109, 111 and 113 in mode 0 and one more in mode 1. Side codes are odd
    // and do not change with the mode.
    struct {
        CPointD p;
        int mode, code;
    } cases[] = {
        {CPointD(0 - o, 0 - o), 0, 107},
        {CPointD(0 - o, 0 - o), 1, 108},
        {CPointD(0 - o, 10 + o), 0, 109},
        {CPointD(0 - o, 10 + o), 1, 110},
        {CPointD(10 + o, 10 + o), 0, 111},
        {CPointD(10 + o, 10 + o), 1, 112},
        {CPointD(10 + o, 0 - o), 0, 113},
        {CPointD(10 + o, 0 - o), 1, 114},
        {CPointD(0 - o, 5), 0, 115},
        {CPointD(0 - o, 5), 1, 115},
        {CPointD(10 + o, 5), 0, 117},
        {CPointD(5, 10 + o), 1, 119},
        {CPointD(5, 0 - o), 0, 121},
        {CPointD(5 + t * 1.001, 0 - o), 0, -1},
        {CPointD(3, 3), 0, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.code, patHitHandle(c.p, c.mode, CPointD(5, 5), t, big, o)) << c.p.x << "," << c.p.y;
    // Exactly at the tolerance (values exact in binary) is a hit.
    EXPECT_EQ(121, patHitHandle(CPointD(5.5, -0.25), 0, CPointD(5, 5), 0.5, big, 0.25));
    // The bottom handle is at (5, -0.25), exactly 0.5 from the point: a tolerance of 0.5 hits and
    // 0.4999 misses.
    EXPECT_EQ(-1, patHitHandle(CPointD(5.5, -0.25), 0, CPointD(5, 5), 0.4999, big, 0.25));
}

TEST(PatHandles, CursorTable)
{
    // Opposite corners share a cursor in mode 0 (107 with 111, 109 with 113), while the four
    // corner codes of mode 1 share 507. Codes 0 and -1 get 32512, the system's arrow.
    const int table[][2] = {{101, 508}, {105, 506}, {106, 32515}, {107, 503}, {111, 503}, {109, 502},
                            {113, 502}, {108, 507}, {110, 507},   {112, 507}, {114, 507}, {115, 504},
                            {117, 504}, {119, 505}, {121, 505},   {0, 32512}, {-1, 32512}};
    for (auto& r : table)
        EXPECT_EQ(r[1], patHandleCursor(r[0])) << r[0];
}
