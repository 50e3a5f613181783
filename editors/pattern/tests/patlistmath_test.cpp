#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "editors/pattern/pataerialmath.h"
#include "editors/pattern/patlistmath.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"

namespace
{
const double K = 96 / 25.4;
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct RecordFree {
    void operator()(PatternRecord* p) const { patternFree(p); }
};
using Record = std::unique_ptr<PatternRecord, RecordFree>;

// Needles as stored (packed points read by value).
std::vector<float> needles(const PatternRecord* p, int row)
{
    std::vector<float> xs;
    const Path* r = p->rows[row];
    for (int k = 1; k < r->count - 1; k++) {
        PathPoint q = r->points[k];
        xs.push_back(q.x);
    }
    return xs;
}

// 10 x 10 mm, spacing 0.25 (40 rows): row j holds needles at 10 + j and 59.5, 60 and 95.
Record tenByTen()
{
    Record p(patternNew("Brick", 7, 2.5f, 100.0f, 40));
    for (int j = 0; j < 40; j++)
        for (float x : {10.0f + j, 59.5f, 60.0f, 95.0f}) {
            PathPoint q{};
            q.x = x;
            EXPECT_EQ(1, patternInsertNeedle(p.get(), q, j, 0));
        }
    return p;
}
} // namespace

TEST(PatternListGeometry, TilesScrollAndHits)
{
    // 5 tiles in 400 pixels: a column of 473, a range of 73; 4 tiles (380) fit.
    EXPECT_EQ(473, patListTotalHeight(5));
    EXPECT_EQ(380, patListTotalHeight(4));
    // Centred only above 101 pixels.
    EXPECT_EQ(8, patListTileLeft(101));
    EXPECT_EQ(8, patListTileLeft(60));
    EXPECT_EQ((200 - 85) / 2, patListTileLeft(200));

    const int h = 13; // text height: the picture part of a tile is 83 - 13 = 70 high
    struct Hit {
        int x, y, scroll, expect;
    } hits[] = {
        {8, 8, 0, 0},
        {92, 8, 0, 0},
        {93, 8, 0, -1},
        {7, 8, 0, -1},  // left and right edges
        {20, 7, 0, -1}, // the gap above the first
        {20, 78, 0, 0},
        {20, 79, 0, -1}, // the name strip
        {20, 101, 0, 1},
        {20, 95, 0, -1},         // the gap between tiles
        {20, 8, 93, 1},          // scrolled by one tile
        {20, 8 + 93 * 5, 0, -1}, // below the last tile
        {20, -10, 0, -1},
    };
    for (const Hit& c : hits)
        EXPECT_EQ(c.expect, patListHitTest(c.x, c.y, 60, c.scroll, h, 5)) << c.x << "," << c.y;

    // Bringing a tile into view: below the visible bottom it comes up to 8 pixels above the
    // bottom edge; above the top it comes to the top; in view nothing moves.
    EXPECT_EQ(93 * 4 + 93 + 8 - 400, patListScrollToShow(4, 0, 400));
    EXPECT_EQ(93, patListScrollToShow(1, 200, 400));
    EXPECT_EQ(50, patListScrollToShow(2, 50, 400));
    // 1600 tiles reach beyond a 16-bit position.
    EXPECT_EQ(93 * 1599 + 101 - 400, patListScrollToShow(1599, 0, 400));
    EXPECT_GT(patListScrollToShow(1599, 0, 400), 65535);

    EXPECT_EQ(0, patListClampScroll(-5, 73));
    EXPECT_EQ(73, patListClampScroll(500, 73));
    EXPECT_EQ(0, patListClampScroll(10, 0));
    EXPECT_EQ(INT_MAX, patListClampScroll((long long)INT_MAX + 10, INT_MAX));
}

TEST(PatternListGeometry, ThumbPositionsKeepTheirHighBits)
{
    // A drag to 74,000: the message carries 74,000 & 0xFFFF, the bar the whole value.
    EXPECT_EQ(74000, patThumbPosition(74000 & 0xFFFF, 74000));
    EXPECT_EQ(300, patThumbPosition(300, 300));
    // A message that did not come from the bar's drag keeps its own position.
    EXPECT_EQ(120, patThumbPosition(120, 0));
}

TEST(PatternListResize, RowsLineUpAtTheBottomAndNeedlesBeyondTheEdgeGo)
{
    Record old = tenByTen();
    // Half the height: the bottom 20 rows stay (old rows 20..39 become rows 0..19).
    Record half(patResizeNeedleLines(old.get(), 10, 5, 0.25));
    ASSERT_NE(nullptr, half);
    ASSERT_EQ(20, half->rowCount);
    EXPECT_EQ(7u, half->id);
    EXPECT_STREQ("Brick", half->name);
    for (int j = 0; j < 20; j++) {
        EXPECT_EQ(needles(old.get(), 20 + j), needles(half.get(), j)) << j;
        PathPoint first = half->rows[j]->points[0];
        EXPECT_FLOAT_EQ(j * 2.5f, first.y);
    }

    // Width 6: needles up to engine x 59.5 stay, the rest go; the row ends at 0 and 60.
    Record narrow(patResizeNeedleLines(old.get(), 6, 10, 0.25));
    ASSERT_NE(nullptr, narrow);
    for (int j = 0; j < 40; j++) {
        std::vector<float> kept = needles(narrow.get(), j);
        ASSERT_FALSE(kept.empty());
        EXPECT_FLOAT_EQ(59.5f, kept.back()) << j;
        EXPECT_EQ(2u, kept.size());
        const Path* row = narrow->rows[j];
        PathPoint end = row->points[row->count - 1];
        EXPECT_FLOAT_EQ(60.0f, end.x);
    }

    // Taller: the old rows fill the bottom, the new top rows have only their ends.
    Record tall(patResizeNeedleLines(old.get(), 10, 12, 0.25));
    ASSERT_NE(nullptr, tall);
    ASSERT_EQ(48, tall->rowCount);
    for (int j = 0; j < 8; j++)
        EXPECT_EQ(2, tall->rows[j]->count) << j;
    EXPECT_EQ(needles(old.get(), 0), needles(tall.get(), 8));

    // round(height / spacing) rows, as new patterns get: 10.2 / 0.25 = 40.8 gives 41.
    Record odd(patResizeNeedleLines(old.get(), 10, 10.2, 0.25));
    ASSERT_NE(nullptr, odd);
    EXPECT_EQ(41, odd->rowCount);
    EXPECT_EQ(2, odd->rows[0]->count);
    EXPECT_EQ(needles(old.get(), 39), needles(odd.get(), 40));
}

TEST(PatternListResize, MeasuresTheEngineCannotHoldAreRefused)
{
    Record old = tenByTen();
    const double bad[][3] = {{kNan, 10, 0.25}, {10, kInf, 0.25}, {10, 10, 0},      {10, 10, -1},
                             {0, 10, 0.25},    {10, 10, kNan},   {10, 1e9, 0.001}, {10, 0.1, 0.25}};
    for (const auto& m : bad)
        EXPECT_EQ(nullptr, patResizeNeedleLines(old.get(), m[0], m[1], m[2]))
            << m[0] << " " << m[1] << " " << m[2];
    EXPECT_EQ(nullptr, patResizeNeedleLines(nullptr, 10, 10, 0.25));
}

TEST(PatternOverview, ScaleTileAndMapping)
{
    // 20 x 10 mm: 122 x 61 pixels, centred vertically (margin (122 - 61) / 2 + 0.5 = 31).
    EXPECT_DOUBLE_EQ(122 / (K * 20), patAerialScale(K, 20, 10));
    PatAerialRect t = patAerialTileRect(K, 20, 10);
    EXPECT_EQ(3, t.left);
    EXPECT_EQ(34, t.top);
    EXPECT_EQ(125, t.right);
    EXPECT_EQ(95, t.bottom);
    int x, y;
    patAerialToDevice(K, 20, 10, 0, 10, &x, &y); // the tile's top-left corner
    EXPECT_EQ(3, x);
    EXPECT_EQ(34, y);
    patAerialToDevice(K, 20, 10, 20, 0, &x, &y);
    EXPECT_NEAR(125, x, 1);
    EXPECT_NEAR(95, y, 1);
    double dx, dy;
    patAerialToDesign(K, 20, 10, 3, 34, &dx, &dy);
    EXPECT_NEAR(0, dx, 1e-9);
    EXPECT_NEAR(10, dy, 1e-9);

    // A square tile fills the whole area.
    t = patAerialTileRect(K, 10, 10);
    EXPECT_EQ(3, t.left);
    EXPECT_EQ(125, t.bottom);
}

TEST(PatternOverview, UnusableMeasuresGiveNoScaleAndMappingSaturates)
{
    const double bad[][2] = {{kNan, 10}, {10, kInf}, {0, 10}, {10, -2}};
    for (const auto& m : bad) {
        EXPECT_EQ(0, patAerialScale(K, m[0], m[1])) << m[0] << " " << m[1];
        PatAerialRect t = patAerialTileRect(K, m[0], m[1]);
        EXPECT_EQ(t.left, t.right);
        int x = 1, y = 1;
        patAerialToDevice(K, m[0], m[1], 5, 5, &x, &y);
        double dx = 1, dy = 1;
        patAerialToDesign(K, m[0], m[1], 5, 5, &dx, &dy);
        EXPECT_TRUE(std::isfinite(dx) && std::isfinite(dy));
    }
    // Positions far outside the tile saturate instead of overflowing.
    int x, y;
    patAerialToDevice(K, 10, 10, 1e300, -1e300, &x, &y);
    EXPECT_EQ(INT_MAX, x);
    EXPECT_EQ(INT_MAX, y);
    patAerialToDevice(K, 10, 10, kNan, 5, &x, &y);
    EXPECT_EQ(0, x);
}
