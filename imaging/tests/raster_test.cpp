#include "imaging/raster.h"

#include <gtest/gtest.h>

namespace
{

TEST(RasterMulDiv, SixtyFourBitProductTruncatedTowardZero)
{
    struct Case {
        int32_t a, b, c, want;
    } cases[] = {
        {-7, 1, 2, -3},
        {7, 1, 2, 3},
        {7, -1, -2, 3},
        {100000, 100000, 1000, 10000000},
        {0, 5, 3, 0},
        {-100000, 30000, 7, -428571428},
        {46341, 46341, 46341, 46341},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, rasterMulDiv(c.a, c.b, c.c)) << c.a << " " << c.b << " " << c.c;
}

TEST(RasterMulDiv, ZeroDivisorGivesZero)
{
    EXPECT_EQ(0, rasterMulDiv(5, 7, 0));
}

} // namespace
