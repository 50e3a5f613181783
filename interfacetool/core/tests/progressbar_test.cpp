// The bar's arithmetic: filled width and figure at the edges of the range, the figure's place on
// the filled part, and the colour ramp's bands.
#include "interfacetool/core/progressbar.h"
#include "interfacetool/core/rotationangle.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{
// The width rounds to the nearest pixel while the figure truncates: 999 of 1000 over 174 pixels is
// 173.8, so 174 pixels are filled beside a figure of 99. A range of zero or less gives 0 for both,
// and INT_MAX of 1 has to come out full without overflowing.
TEST(ProgressBar, FilledWidthAndFigure)
{
    struct Case {
        int position, range, width, filled, percent;
    } cases[] = {
        {0, 100, 200, 0, 0},  {45, 100, 200, 90, 45},    {100, 100, 200, 200, 100},
        {-3, 100, 200, 0, 0}, {999, 1000, 174, 174, 99}, {999, 1000, 1000, 999, 99},
        {1, 3, 10, 3, 33},    {150, 100, 200, 200, 100}, {5, 0, 200, 0, 0},
        {5, -5, 200, 0, 0},   {INT_MAX, 1, 50, 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.range << " over " << c.width);
        EXPECT_EQ(progressFilledWidth(c.position, c.range, c.width), c.filled);
        EXPECT_EQ(progressPercent(c.position, c.range), c.percent);
    }
}

TEST(ProgressBar, FigureStandsOnTheFilledPart)
{
    // Centred, (100 - 20) / 2 = 40, but at least 2 pixels from the left edge: 21 and 20 would
    // otherwise give 0.
    EXPECT_EQ(progressFigureX(100, 20), 40);
    EXPECT_EQ(progressFigureX(21, 20), 2);
    EXPECT_EQ(progressFigureX(0, 20), 2);
    EXPECT_EQ(progressFigureX(174, 24), 75);
}

TEST(ProgressBar, RampFromBlueToRedHas255Bands)
{
    // Red sits in the low byte and blue in the third. Band i is i steps from the start colour, so
    // the last one, 254, is still one step short of pure red.
    const ProgressColour blue = 0xFF0000, red = 0x0000FF;
    ASSERT_EQ(gradientBandCount(blue, red), 255);
    int width = 175, previousRight = 0;
    for (int i = 0; i < 255; i++) {
        GradientBand band = gradientBand(i, 255, width, blue, red);
        SCOPED_TRACE(i);
        EXPECT_EQ(band.colour & 0xFF, (ProgressColour)i);
        EXPECT_EQ((band.colour >> 8) & 0xFF, 0u);
        EXPECT_EQ(band.colour >> 16, (ProgressColour)(255 - i));
        EXPECT_EQ(band.left, previousRight) << "bands follow each other without gaps";
        // 255 bands over 175 pixels leave some bands empty, so left may equal right.
        EXPECT_LE(band.left, band.right);
        previousRight = band.right;
    }
    EXPECT_EQ(previousRight, width);
}

TEST(ProgressBar, EqualColoursRunToBlackOrWhite)
{
    EXPECT_EQ(gradientTarget(0xFFFFFF, 0xFFFFFF), 0x000000u);
    EXPECT_EQ(gradientTarget(0x123456, 0x123456), 0xFFFFFFu);
    EXPECT_EQ(gradientTarget(0x123456, 0x000000), 0x000000u);
    EXPECT_EQ(gradientBandCount(0x101010, 0x101010), 1);
    // A falling channel steps down: green from 200 to 100 over 100 bands.
    GradientBand band = gradientBand(50, 100, 100, 0x00C800, 0x006400);
    EXPECT_EQ((band.colour >> 8) & 0xFF, 150u);
    EXPECT_EQ(band.left, 50);
    EXPECT_EQ(band.right, 51);
}

TEST(RotationAngle, WrapsIntoOneTurnEachWay)
{
    // The remainder keeps the sign of the input, and whole turns stay at 360 instead of falling to
    // 0: 720 gives 360, 721 gives 1. INT_MAX is 5965232 * 360 + 127.
    struct Case {
        int typed, angle;
    } cases[] = {
        {999, 279}, {720, 360},   {721, 1},     {360, 360}, {361, 1}, {-99, -99},     {-360, -360},
        {-361, -1}, {-720, -360}, {-999, -279}, {0, 0},     {90, 90}, {INT_MAX, 127}, {INT_MIN, -128},
    };
    for (const Case& c : cases) {
        int angle = angleWrap(c.typed);
        EXPECT_EQ(angle, c.angle) << c.typed;
        EXPECT_GE(angle, -360);
        EXPECT_LE(angle, 360);
    }
}
} // namespace
