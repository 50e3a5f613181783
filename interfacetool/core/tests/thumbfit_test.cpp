// Fitting world rectangles into thumbnails and mapping points to their pixels.
#include "interfacetool/core/thumbfit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
TEST(ThumbFit, WidthDecidesAndCentresUpAndDown)
{
    // The design area 200 x 100 in an 80 x 80 thumbnail: 74 / 200 pixels per millimetre.
    ThumbFit fit = thumbFitRect(80, 80, 0, 100, 200, 0);
    EXPECT_DOUBLE_EQ(fit.scale, 0.37);
    EXPECT_DOUBLE_EQ(fit.originX, 0);
    EXPECT_NEAR(fit.originY, (100 - 74 / 0.37) / 2, 1e-9);
    int x, y;
    thumbMapPoint(fit, 0, 0, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 77 - 19); // 37 pixels of design height centred in 74
    thumbMapPoint(fit, 200, 100, &x, &y);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 77 - 56);
}

TEST(ThumbFit, TallGlyphIsCentredAcross)
{
    // A glyph 2 wide and 10 tall in 25 x 16 pixels: the height decides (10 / 10 px per mm).
    ThumbFit fit = thumbFitRect(25, 16, 4, 10, 6, 0);
    EXPECT_DOUBLE_EQ(fit.scale, 1.0);
    int left, right, top, bottom;
    thumbMapPoint(fit, 4, 10, &left, &top);
    thumbMapPoint(fit, 6, 0, &right, &bottom);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(bottom, 13);
    EXPECT_NEAR(left - 3, (25 - 3) - right, 1); // the same room on both sides, to a rounding
}

TEST(ThumbFit, DegenerateSidesDrawAtScaleOneCentred)
{
    struct Case {
        double left, top, right, bottom;
    } cases[] = {
        {5, 5, 5, 5},          // one point
        {0, 3, 1e-9, 3},       // shorter than the tolerance both ways
        {-2, 7, -2, 7 - 1e-8}, // a sliver
    };
    for (const Case& c : cases) {
        ThumbFit fit = thumbFitRect(80, 80, c.left, c.top, c.right, c.bottom);
        EXPECT_DOUBLE_EQ(fit.scale, 1.0);
        int x, y;
        thumbMapPoint(fit, c.left, c.top, &x, &y);
        EXPECT_NEAR(x, 40, 1);
        EXPECT_NEAR(y, 40, 1);
    }
    // A bitmap without drawing room still gives finite numbers.
    ThumbFit flat = thumbFitRect(6, 6, 0, 1, 1, 0);
    EXPECT_TRUE(std::isfinite(flat.scale));
}

TEST(ThumbFit, FarPointsStayWithinTheLimit)
{
    ThumbFit fit = thumbFitRect(80, 80, 0, 1, 1, 0);
    double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
        int px, py;
    } cases[] = {
        {1e12, -1e12, kThumbPixelLimit, kThumbPixelLimit},
        {-1e300, 1e300, -kThumbPixelLimit, -kThumbPixelLimit},
        {nan, nan, -kThumbPixelLimit, -kThumbPixelLimit},
        {std::numeric_limits<double>::infinity(), 0.5, kThumbPixelLimit, 40},
    };
    for (const Case& c : cases) {
        int x, y;
        thumbMapPoint(fit, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.px);
        EXPECT_EQ(y, c.py);
    }
}
} // namespace
