#include "contour_fixture.h"

#include "engine/areas/contourgrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace contourtest;

namespace
{

void generate(Points& out, const Picture& p, float w, float h, float spacing, ItemList* outlines = nullptr,
              ProgressAdvanceFn advance = nullptr)
{
    out.reset();
    out.data = contourGenerateGrid(outlines, p.palette.data(), p.pixels.data(), p.width, p.height, w, h,
                                   spacing, spacing, spacing, 1, -1, 0, 0, 0, 0, &out.count, nullptr, advance,
                                   nullptr, nullptr);
}

TEST(ContourGrid, SmallDesignGivesFiveByFive)
{
    const Picture p = greyRamp(8, 8);
    Points out;
    generate(out, p, 10, 10, 4);
    EXPECT_EQ(out.count, 50);
}

TEST(ContourGrid, UniformGreySpreadsTheInnerPointsEvenly)
{
    // Spacings of 48 are halved to 24: p = q = 5 over 0..99 (dx = 24.75), and the inner points
    // move to c (p - 1) / p dx.
    const Picture p = greyPalette(16, 16, 70);
    Points out;
    generate(out, p, 100, 100, 48);
    ASSERT_EQ(out.count, 50);
    const float dx = 99.0f / 4;
    for (int c = 0; c < 5; ++c) {
        const float expected = (c == 0 || c == 4) ? c * dx : c * 4.0f / 5 * dx;
        EXPECT_NEAR(out.data[c].x, expected, 0.001f) << c; // the first row, forwards
        EXPECT_NEAR(out.data[c].y, 0, 0.001f);
        EXPECT_NEAR(out.data[9 - c].x, expected, 0.001f) << c; // the second row, backwards
    }
}

TEST(ContourGrid, RowsThenColumnsInOneSerpentine)
{
    const Picture p = greyRamp(32, 32);
    for (float size : {100.0f, 120.0f, 130.0f}) {
        Points out;
        generate(out, p, size, size, 50);
        ASSERT_GT(out.count, 0);
        const int32_t n = static_cast<int32_t>(std::lround(std::sqrt(out.count / 2.0)));
        ASSERT_EQ(2 * n * n, out.count); // square grid
        // The columns start where the rows end, and no jump crosses the grid.
        const int32_t half = out.count / 2;
        EXPECT_EQ(out.data[half - 1].x, out.data[half].x) << size;
        EXPECT_EQ(out.data[half - 1].y, out.data[half].y) << size;
        for (int32_t i = 1; i < out.count; ++i)
            EXPECT_LE(std::hypot(out.data[i].x - out.data[i - 1].x, out.data[i].y - out.data[i - 1].y),
                      size / 2)
                << size << " " << i;
        for (const PointF& q : out.vec())
            EXPECT_TRUE(insideRect(q, size - 1, size - 1));
    }
}

TEST(ContourGrid, LinesCrowdWhereTheGreyIsHigh)
{
    // Dark on the left: the lines of the rows crowd into the light right half, or into the left
    // half when the greys are inverted.
    const Picture p = greyRamp(32, 32);
    for (int32_t invert : {0, 1}) {
        Points out;
        out.data =
            contourGenerateGrid(nullptr, p.palette.data(), p.pixels.data(), 32, 32, 400, 400, 40, 40, 40, 3,
                                -1, invert, 0, 0, 0, &out.count, nullptr, nullptr, nullptr, nullptr);
        ASSERT_GT(out.count, 0);
        int left = 0, right = 0;
        for (int32_t i = 0; i < out.count / 2; ++i)
            (out.data[i].x < 200 ? left : right)++;
        if (invert)
            EXPECT_GT(left, right);
        else
            EXPECT_LT(left, right);
    }
}

TEST(ContourGrid, RefusedInputs)
{
    const Picture p = greyRamp(8, 8);
    const Picture clear = greyPalette(8, 8, 5);
    Points out;
    generate(out, p, 0.005f, 100, 20);
    EXPECT_EQ(out.data, nullptr);
    out.data = contourGenerateGrid(nullptr, clear.palette.data(), clear.pixels.data(), 8, 8, 100, 100, 20, 20,
                                   20, 1, 5, 0, 0, 0, 0, &out.count, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(out.data, nullptr);
    int32_t count = 3;
    EXPECT_EQ(
        contourGridWarp(p.pixels.data(), nullptr, 8, 8, 1.005f, 100, 2, 2, 2, 1, p.pixels.data(), 2, &count),
        nullptr); // the usable width 0.005
    EXPECT_EQ(count, 0);
    // A cancelled mask phase.
    Outlines o({rectangle(10, 10, 90, 90)});
    resetRecorder(1);
    generate(out, p, 100, 100, 20, o.list, recordAdvance);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(recorder.advances, 1);
}

} // namespace
