#include "contour_fixture.h"

#include "engine/areas/contourcells.h"
#include "engine/areas/contourshape.h"
#include "engine/areas/contourteeth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace contourtest;

namespace
{

// A level table that reads palette index i as level i (255 stays transparent).
struct IdentityTable {
    uint8_t t[256];
    IdentityTable()
    {
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<uint8_t>(i);
    }
};

struct StepTables {
    double amp[256];
    int32_t seg[256];
};

TEST(ContourCellSize, WholeCellsTileTheRectangle)
{
    float w = 0, h = 0;
    ASSERT_EQ(contourCellSize(100, 60, 30, &w, &h), 1);
    EXPECT_NEAR(w, 33.333f, 0.001f); // three cells along x
    EXPECT_NEAR(h, 30.0f, 0.001f);
    // Above twice an extent no cell is left along it.
    EXPECT_EQ(contourCellSize(100, 1000, 300, &w, &h), 0);
    EXPECT_EQ(contourCellSize(100, 100, 0, &w, &h), 1); // the cells are then tiny (and refused later)
    EXPECT_EQ(contourCellSize(100, 100, -5, &w, &h), 0);
    EXPECT_EQ(contourCellSize(100, 100, NAN, &w, &h), 0);
}

TEST(ContourToothCount, StepsAcrossTheSmallerSideCappedAt15)
{
    const struct {
        float cellW, cellH, gapX, gapY, step;
        int32_t expected;
    } cases[] = {
        {20, 20, 2, 2, 4, 4},    // the usable 18 holds 4 steps of 4
        {20, 40, 2, 2, 4, 4},    // the smaller side decides
        {100, 100, 0, 0, 4, 15}, // 25 steps: capped so that 16 K stays within the byte-wide levels
        {20, 20, 2, 2, 19, 0},   // no step fits
    };
    for (const auto& c : cases)
        EXPECT_EQ(contourToothCount(c.cellW, c.cellH, c.gapX, c.gapY, c.step), c.expected) << c.cellW;
}

TEST(ContourCellSteps, FullLevelGivesKTeethOfFullHeight)
{
    StepTables s;
    ASSERT_EQ(contourCellSteps(20, 2, 4, 18, 16, s.amp, s.seg), 1);
    EXPECT_EQ(s.seg[0], 0);
    EXPECT_EQ(s.amp[0], 0);
    EXPECT_EQ(s.seg[64], 4);
    EXPECT_NEAR(s.amp[64], 18, 0.001);
    for (int i = 2; i <= 64; ++i) {
        EXPECT_GE(s.seg[i], s.seg[i - 1]) << i;
        EXPECT_GE(s.seg[i], 1);
    }
    // Every level's teeth use the level's thread length: 2 m sqrt((U / m / 2)^2 + a^2) = U + i l.
    const double U = 18, h = std::sqrt(2.25 * 2.25 + 18 * 18), l = (8 * h - U) / 64;
    for (int i = 1; i <= 64; ++i) {
        const double half = U / s.seg[i] / 2;
        EXPECT_NEAR(2 * s.seg[i] * std::sqrt(half * half + s.amp[i] * s.amp[i]), U + i * l, 1e-6) << i;
    }
    EXPECT_EQ(s.seg[65], 0); // beyond N
    EXPECT_EQ(s.seg[255], 0);
}

TEST(ContourCellSteps, RefusesTablesBeyondTheByteWideLevels)
{
    StepTables s;
    EXPECT_EQ(contourCellSteps(100, 0, 16, 100, 16, s.amp, s.seg), 0); // N = 256
    EXPECT_EQ(contourCellSteps(100, 0, 0, 100, 16, s.amp, s.seg), 0);
    EXPECT_EQ(contourCellSteps(100, 0, 4, 100, 16, nullptr, s.seg), 0);
    EXPECT_EQ(contourCellSteps(100, 0, 15, 100, 16, s.amp, s.seg), 1); // N = 240
}

// One row of 5 cells of 20 x 20 over a 100 x 20 rectangle, two pixels per cell. A cell's window
// reaches one pixel into the next cell, so the cells are set in pairs of pixels over a
// transparent background (index 255): a window with one pixel set is mostly outside.
struct OneRow {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(10, 255);
    IdentityTable table;
    StepTables steps;
    OneRow() { contourCellSteps(20, 2, 4, 18, 16, steps.amp, steps.seg); }
    void set(int32_t cell, uint8_t level) { pixels[2 * cell] = pixels[2 * cell + 1] = level; }
};

TEST(ContourTeeth, ACellGetsTheTeethOfItsLevel)
{
    OneRow r;
    r.set(2, 64); // the full level in the middle cell
    Points out;
    out.data = contourTeethRows(nullptr, r.pixels.data(), nullptr, 10, 1, 100, 20, 20, 20, 2, 90, 2, 2,
                                r.table.t, 65, r.steps.amp, r.steps.seg, 0, &out.count, nullptr);
    ASSERT_NE(out.data, nullptr);
    const std::vector<PointF> expected = {{0, 0},       {40, 0}, {42.25f, 18}, {44.5f, 0},
                                          {46.75f, 18}, {49, 0}, {51.25f, 18}, {53.5f, 0},
                                          {55.75f, 18}, {60, 0}, {99, 0}};
    ASSERT_EQ(out.count, static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(out.data[i].x, expected[i].x, 0.001f) << i;
        EXPECT_NEAR(out.data[i].y, expected[i].y, 0.001f) << i;
    }
}

TEST(ContourTeeth, EmptyCellsAreCrossedStraight)
{
    OneRow r;
    r.set(1, 16);
    r.set(3, 16);
    Points out;
    // maxTravel 90: the empty cell between the stitched ones takes one straight stitch.
    out.data = contourTeethRows(nullptr, r.pixels.data(), nullptr, 10, 1, 100, 20, 20, 20, 2, 90, 2, 2,
                                r.table.t, 65, r.steps.amp, r.steps.seg, 0, &out.count, nullptr);
    ASSERT_NE(out.data, nullptr);
    int32_t across = 0;
    for (int32_t i = 1; i < out.count; ++i)
        if (out.data[i - 1].x <= 40 && out.data[i].x >= 60 && out.data[i].y == 0 && out.data[i - 1].y == 0)
            ++across;
    EXPECT_EQ(across, 1);
}

TEST(ContourTeeth, ColumnsPointTowardsIncreasingX)
{
    OneRow r;
    r.set(2, 64);
    Points out;
    out.data = contourTeethColumns(nullptr, r.pixels.data(), nullptr, 1, 10, 20, 100, 20, 20, 2, 90, 2, 2,
                                   r.table.t, 65, r.steps.amp, r.steps.seg, 0, &out.count, nullptr);
    ASSERT_NE(out.data, nullptr);
    int32_t peaks = 0;
    for (int32_t i = 0; i < out.count; ++i) {
        EXPECT_TRUE(out.data[i].x == 0 || std::fabs(out.data[i].x - 18) < 0.001f);
        peaks += out.data[i].x > 17;
    }
    EXPECT_EQ(peaks, 4);
    EXPECT_NEAR(out.data[out.count - 1].y, 100, 0.001f); // the column ends on the picture's edge
}

TEST(ContourTeeth, OneIndexGivesStraightRowsAcross)
{
    const Picture p = greyPalette(8, 8, 33);
    Points out;
    ASSERT_EQ(contourGenerateB(nullptr, p.palette.data(), p.pixels.data(), 8, 8, 400, 400, 4, 50, 90, 5, 5, 1,
                               -1, 1, 0, 0, 0, &out.data, &out.count, nullptr, nullptr, nullptr, nullptr),
              1);
    ASSERT_GT(out.count, 0);
    // Rows of the same y, each from x = 0 to the right edge, every second one reversed.
    EXPECT_EQ(out.data[0].x, 0);
    for (int32_t i = 1; i < out.count; ++i) {
        const PointF a = out.data[i - 1], b = out.data[i];
        EXPECT_TRUE(a.y == b.y || a.x == b.x) << i;
        EXPECT_LE(std::fabs(b.x - a.x), 90.01f) << i;
    }
}

TEST(ContourTeeth, RefusedCellsAndSteps)
{
    const Picture p = greyRamp(8, 8);
    const struct {
        const char* what;
        float step, cell;
        int32_t direction, result;
    } cases[] = {
        {"cells under 2.0", 1, 1.5f, 1, 0}, {"a cell above twice the extent", 4, 1200, 1, 0},
        {"no step fits", 60, 50, 1, 0},     {"no stitch step", 0.001f, 50, 1, 0},
        {"direction 4", 4, 50, 4, 1},
    };
    for (const auto& c : cases) {
        Points out;
        EXPECT_EQ(contourGenerateB(nullptr, p.palette.data(), p.pixels.data(), 8, 8, 400, 400, c.step, c.cell,
                                   90, 5, 5, c.direction, -1, 0, 0, 0, 0, &out.data, &out.count, nullptr,
                                   nullptr, nullptr, nullptr),
                  c.result)
            << c.what;
        EXPECT_EQ(out.data, nullptr) << c.what;
        EXPECT_EQ(out.count, 0) << c.what;
    }
}

TEST(ContourTeeth, ManyStepsPerCellStayWithinTheTables)
{
    // 10 mm cells without gaps and a stitch step of 0.4 mm: 25 steps, capped at 15 teeth.
    const Picture p = greyRamp(32, 32);
    for (int32_t direction = 0; direction < 4; ++direction) {
        Points out;
        ASSERT_EQ(contourGenerateB(nullptr, p.palette.data(), p.pixels.data(), 32, 32, 1000, 1000, 4, 100, 90,
                                   0, 0, direction, -1, 1, 0, 0, 0, &out.data, &out.count, nullptr, nullptr,
                                   nullptr, nullptr),
                  1)
            << direction;
        EXPECT_GT(out.count, 100) << direction;
    }
}

TEST(ContourShapes, FiguresOfTheLevels)
{
    int32_t n = 0;
    EXPECT_EQ(contourShapeFigure(0, &n), nullptr);
    EXPECT_EQ(contourShapeFigure(15, &n), nullptr);
    for (int32_t level = 1; level <= 14; ++level) {
        const PointF* f = contourShapeFigure(level, &n);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(n, level + 2);
        EXPECT_EQ(f[0].x, 0);
        EXPECT_EQ(f[0].y, 0);
        EXPECT_EQ(f[n - 1].x, 1);
        EXPECT_EQ(f[n - 1].y, 0);
    }
    const PointF* f = contourShapeFigure(13, &n);
    EXPECT_FLOAT_EQ(f[9].y, 0.75f);
    EXPECT_FLOAT_EQ(f[10].y, 0.7f);
}

TEST(ContourShapes, ALevelOneCellIsOnePeakInTheMiddle)
{
    OneRow r;
    r.set(2, 1);
    for (int32_t fromTop : {1, 0}) {
        Points out;
        out.data = contourShapeRows(nullptr, r.pixels.data(), nullptr, 10, 1, 100, 20, 20, 20, 2, 90, 2, 2,
                                    fromTop, r.table.t, 15, 0, &out.count, nullptr);
        ASSERT_NE(out.data, nullptr);
        const float base = fromTop ? 0 : 18, peak = fromTop ? 18 : 0;
        const std::vector<PointF> expected = {{0, base},  {40, base}, {49, peak},
                                              {58, base}, {60, base}, {99, base}};
        ASSERT_EQ(out.count, static_cast<int32_t>(expected.size())) << fromTop;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(out.data[i].x, expected[i].x, 0.001f) << i;
            EXPECT_NEAR(out.data[i].y, expected[i].y, 0.001f) << i;
        }
    }
}

TEST(ContourShapes, PointsNearTheLastOneAreDropped)
{
    // Cells of 4 x 2 with gaps of 1: the level-5 figure over a usable 3 x 1 keeps only the points
    // at least the minimum step (2.0) from the point stored before them.
    const uint8_t pixels[6] = {255, 255, 5, 5, 255, 255};
    IdentityTable table;
    Points out;
    out.data = contourShapeRows(nullptr, pixels, nullptr, 6, 1, 12, 2, 4, 2, 2, 90, 1, 1, 1, table.t, 15, 0,
                                &out.count, nullptr);
    ASSERT_NE(out.data, nullptr);
    const std::vector<PointF> expected = {{0, 0}, {4, 0}, {7, 1}, {4, 1}, {7, 0}, {11, 0}};
    ASSERT_EQ(out.count, static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(out.data[i].x, expected[i].x, 0.001f) << i;
        EXPECT_NEAR(out.data[i].y, expected[i].y, 0.001f) << i;
    }
}

TEST(ContourShapes, EntryRefusesCellsAboveTwiceTheExtent)
{
    const Picture p = greyRamp(8, 8);
    Points out;
    EXPECT_EQ(contourGenerateC(nullptr, p.palette.data(), p.pixels.data(), 8, 8, 400, 400, 1200, 90, 5, 5, 1,
                               -1, 0, 0, 0, 0, &out.data, &out.count, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(contourGenerateC(nullptr, p.palette.data(), p.pixels.data(), 8, 8, 400, 400, 50, 90, 5, 5, 7,
                               -1, 0, 0, 0, 0, &out.data, &out.count, nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(out.data, nullptr);
}

} // namespace
