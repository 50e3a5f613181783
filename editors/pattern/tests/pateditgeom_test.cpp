#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "editors/pattern/pateditgeom.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"

namespace
{
const double kEps = 1e-9;

struct PatternFree {
    void operator()(PatternRecord* p) const { patternFree(p); }
};
using Pattern = std::unique_ptr<PatternRecord, PatternFree>;

// A 10 mm tile at 0.25 mm: 40 rows of 100 engine units; needles by (row, x).
Pattern tile(std::initializer_list<std::pair<int, float>> needles)
{
    Pattern p(patternNew("t", 0, 2.5f, 100.0f, 40));
    for (const auto& n : needles) {
        PathPoint q = {n.second, 0.0f, 0, 0};
        EXPECT_EQ(1, patternInsertNeedle(p.get(), q, n.first, 0));
    }
    return p;
}

TEST(PatEditDrawShapes, Constrain45SnapsByAngle)
{
    const CPointD p(1.0, 1.0);
    struct Case {
        double degrees;
        double x, y; // expected, from a pointer at distance 10
    } cases[] = {
        {30.0, 1.0 + 8.660254037844386, 1.0 + 8.660254037844386}, // diagonal at the larger distance
        {20.0, 1.0 + 9.396926207859083, 1.0},                     // horizontal
        {80.0, 1.0, 1.0 + 9.84807753012208},                      // vertical
        {90.0, 1.0, 11.0},
        {180.0 + 30.0, 1.0 - 8.660254037844386, 1.0 - 8.660254037844386},
    };
    for (const Case& c : cases) {
        const double a = c.degrees * 3.141592653589793 / 180.0;
        const CPointD m(p.x + 10.0 * std::cos(a), p.y + 10.0 * std::sin(a));
        const CPointD r = patEditConstrain45(p, m);
        EXPECT_NEAR(c.x, r.x, 1e-9) << c.degrees;
        EXPECT_NEAR(c.y, r.y, 1e-9) << c.degrees;
    }
}

TEST(PatEditDrawShapes, SquareTakesTheSmallerSideOrCollapses)
{
    const CPointD a(2.0, 2.0);
    const CPointD c = patEditConstrainSquare(a, CPointD(8.0, -1.0));
    EXPECT_NEAR(5.0, c.x, kEps);
    EXPECT_NEAR(-1.0, c.y, kEps);
    const CPointD flat = patEditConstrainSquare(a, CPointD(2.0, 7.0));
    EXPECT_EQ(a.x, flat.x);
    EXPECT_EQ(a.y, flat.y);
}

TEST(PatEditDrawShapes, PolygonsStartOnTheFirstCornersSide)
{
    // Drawn from a lower corner to an upper one: the triangle's apex and the pentagon's first
    // corner lie at the bottom.
    const CPointD low(0.0, 0.0), high(4.0, 6.0);
    CPointD pts[8];
    ASSERT_EQ(1, patEditPolygonPoints(low, high, 3, pts, 0));
    EXPECT_NEAR(2.0, pts[0].x, kEps);
    EXPECT_NEAR(0.0, pts[0].y, kEps);
    EXPECT_NEAR(6.0, pts[1].y, kEps);
    EXPECT_NEAR(6.0, pts[2].y, kEps);
    ASSERT_EQ(1, patEditPolygonPoints(low, high, 5, pts, 0));
    EXPECT_NEAR(2.0, pts[0].x, 1e-6);
    EXPECT_NEAR(0.0, pts[0].y, 1e-6);
    for (int k = 1; k < 5; ++k)
        EXPECT_GT(pts[k].y, pts[0].y);
    // Corner counts outside 3..8 leave the points alone.
    const CPointD mark(-7.0, -7.0);
    for (int n : {2, 9}) {
        pts[0] = mark;
        EXPECT_EQ(0, patEditPolygonPoints(low, high, n, pts, 0));
        EXPECT_EQ(mark.x, pts[0].x);
    }
    // The regular hexagon is as high as the rectangle, corners up and down.
    ASSERT_EQ(1, patEditPolygonPoints(low, high, 6, pts, 1));
    EXPECT_NEAR(0.0, pts[2].y, kEps);
    EXPECT_NEAR(6.0, pts[5].y, kEps);
}

TEST(PatEditHandleGrowth, TableOfDrags)
{
    struct Case {
        int id;
        double w, h, dx, dy;
        bool scales;
        double fx, fy; // factors
    } cases[] = {
        {107, 20, 10, -5, -5, true, 1.5, 1.5},  // lower-left outward: the smaller growth wins
        {107, 20, 10, 25, 0, true, -1.0, -1.0}, // stops at the opposite side: mirrored through the centre
        {111, 20, 10, 10, -2, true, 0.6, 0.6},  // one grows, the other shrinks: the shrink wins
        {117, 20, 10, 50, 9, true, 6.0, 1.0},   // a side scales one axis without limit
        {115, 20, 10, 30, 0, true, -2.0, 1.0},  // the left side past the right side mirrors
        {119, 20, 10, 3, 5, true, 1.0, 2.0},
        {107, 20, 0, -5, -5, true, 1.5, 1.0}, // a flat selection only widens
        {119, 20, 0, 0, 5, false, 1.0, 1.0},  // nor can it get taller
        {109, 0, 10, -4, 5, true, 1.0, 2.0},  // a thin one only lengthens
        {117, 0, 10, 5, 0, false, 1.0, 1.0},
        {105, 20, 10, 5, 5, false, 1.0, 1.0}, // the move handle scales nothing
    };
    for (const Case& c : cases) {
        double gx = -99, gy = -99;
        EXPECT_EQ(c.scales, patEditHandleGrowth(c.id, c.w, c.h, c.dx, c.dy, &gx, &gy)) << c.id;
        EXPECT_NEAR(c.fx, patEditGrowthFactor(gx, c.w), 1e-12) << c.id << " " << c.dx;
        EXPECT_NEAR(c.fy, patEditGrowthFactor(gy, c.h), 1e-12) << c.id << " " << c.dy;
    }
}

TEST(PatEditNeedleWrap, ModuloForEveryInput)
{
    EXPECT_NEAR(8.0, patEditWrap(-2.0, 0.0, 10.0), kEps);
    EXPECT_NEAR(0.0, patEditWrap(10.0, 0.0, 10.0), kEps);
    const double huge = patEditWrap(1e300, 0.0, 10.0);
    EXPECT_GE(huge, 0.0);
    EXPECT_LT(huge, 10.0);
    EXPECT_EQ(0.0, patEditWrap(std::numeric_limits<double>::quiet_NaN(), 0.0, 10.0));
    EXPECT_EQ(3.0, patEditWrap(5.0, 3.0, 0.0));
    EXPECT_EQ(39, patEditWrapIndex(-1, 40));
    EXPECT_EQ(0, patEditWrapIndex(-2147483648LL * 40, 40));
    EXPECT_EQ(0, patEditWrapIndex(7, 0));
}

TEST(PatEditNeedleWrap, DraggedNeedleWrapsAndSnapsToARow)
{
    Pattern p = tile({});
    double nx = 0, ny = 0;
    int row = -1;
    // 9 mm moved 3 mm right on a 10 mm tile lands at 2 mm, on its own row.
    ASSERT_TRUE(patEditMoveNeedle(p.get(), 90.0, 25.0, 30.0, 0.0, &nx, &row, &ny));
    EXPECT_NEAR(20.0, nx, 1e-9);
    EXPECT_EQ(10, row);
    EXPECT_NEAR(25.0, ny, 1e-9);
    // Up from the top row wraps to the bottom rows; far drags end at once.
    ASSERT_TRUE(patEditMoveNeedle(p.get(), 10.0, 0.0, 0.0, -2.6, &nx, &row, &ny));
    EXPECT_EQ(39, row);
    ASSERT_TRUE(patEditMoveNeedle(p.get(), 10.0, 0.0, 1e200, -1e200, &nx, &row, &ny));
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 40);
    EXPECT_FALSE(patEditMoveNeedle(nullptr, 0, 0, 0, 0, &nx, &row, &ny));
}

TEST(PatEditNeedleStep, ArrowsWalkTheRowsThatHaveNeedles)
{
    Pattern p = tile({{2, 10.0f}, {2, 20.0f}, {5, 30.0f}});
    int row = -1, index = -1;
    // Nothing selected: the right arrow takes the first needle of the first row with needles.
    ASSERT_EQ(0, patEditStepTarget(p.get(), nullptr, 0, 1, &row, &index));
    EXPECT_EQ(2, row);
    EXPECT_EQ(1, index);
    const uint32_t second = (2u << 16) | 2u, last = (5u << 16) | 1u, first = (2u << 16) | 1u;
    ASSERT_EQ(0, patEditStepTarget(p.get(), &second, 1, 1, &row, &index));
    EXPECT_EQ(5, row);
    EXPECT_EQ(1, index);
    // Past the last needle of the last such row: back to the first.
    ASSERT_EQ(0, patEditStepTarget(p.get(), &last, 1, 1, &row, &index));
    EXPECT_EQ(2, row);
    EXPECT_EQ(1, index);
    // Left from the first needle wraps to the last needle of the last such row; from the second
    // it takes the one before.
    ASSERT_EQ(0, patEditStepTarget(p.get(), &first, 1, -1, &row, &index));
    EXPECT_EQ(5, row);
    EXPECT_EQ(1, index);
    const uint32_t both[] = {second, last};
    ASSERT_EQ(0, patEditStepTarget(p.get(), both, 2, -1, &row, &index));
    EXPECT_EQ(2, row);
    EXPECT_EQ(1, index);
    // Words that name no point count as no selection; a record without needles has no target.
    const uint32_t stale = (77u << 16) | 3u;
    ASSERT_EQ(0, patEditStepTarget(p.get(), &stale, 1, 1, &row, &index));
    EXPECT_EQ(2, row);
    Pattern empty = tile({});
    EXPECT_EQ(-1, patEditStepTarget(empty.get(), nullptr, 0, 1, &row, &index));
}
} // namespace
