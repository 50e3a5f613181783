#include "output/core/resizeplace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ResizePlace, RequestedSidesAreClampedAndNaNRefused)
{
    struct Case {
        double requested;
        bool taken;
        float side;
    } cases[] = {{6000, true, 5000},       {5000, true, 5000},
                 {120.5, true, 120.5f},    {3, true, 10},
                 {-40, true, 10},          {0, true, 10},
                 {std::nan(""), false, 0}, {std::numeric_limits<double>::infinity(), false, 0}};
    for (const Case& c : cases) {
        float side = 0;
        EXPECT_EQ(resizeClampSide(c.requested, 10, 5000, &side), c.taken) << c.requested;
        if (c.taken) {
            EXPECT_FLOAT_EQ(side, c.side) << c.requested;
        }
    }
}

// 10000 pixels per metre: 10 pixels a millimetre.
constexpr int32_t kRes = 10000;

TEST(ResizePlace, CentredGrowthMovesTheTarget)
{
    // 100 x 100 mm to 140 x 100 mm: 20 mm = 200 pixels to the right.
    ResizePlacement p{0, 0, 500, 500, 100, 100, 500, 500};
    resizePlaceCentred(&p, 20, 0, kRes, kRes);
    EXPECT_EQ(p.tx, 300);
    EXPECT_EQ(p.ty, 100);
    EXPECT_EQ(p.sw, 500);
    EXPECT_EQ(p.tw, 500);
}

TEST(ResizePlace, CentredShrinkCutsBothSidesEqually)
{
    // An image covering the whole width of 100 mm (1000 pixels from a 500-pixel source) in a
    // design shrunk to 60 mm: 200 target pixels off each side, and the source's share of them
    // (-100 rounded by adding 0.5 and dropping the fraction: 99).
    ResizePlacement p{0, 0, 500, 400, 0, 0, 1000, 1000};
    resizePlaceCentred(&p, -20, 0, kRes, kRes);
    EXPECT_EQ(p.tx, 0);
    EXPECT_EQ(p.tw, 600);
    EXPECT_EQ(p.sx, 99);
    EXPECT_EQ(p.sw, 302);
    EXPECT_EQ(500 - (p.sx + p.sw), p.sx);
}

TEST(ResizePlace, CentredEmptyTargetIsNotCut)
{
    ResizePlacement p{5, 5, 50, 50, 10, 10, 0, 0};
    resizePlaceCentred(&p, -20, -20, kRes, kRes);
    EXPECT_EQ(p.sx, 5);
    EXPECT_EQ(p.sw, 50);
    EXPECT_EQ(p.tw, 0);
}

TEST(ResizePlace, ScalingDoublesTheTarget)
{
    ResizePlacement p{0, 0, 300, 300, 10, 20, 300, 150};
    resizePlaceScaled(&p, 2, 2);
    EXPECT_EQ(p.tx, 20);
    EXPECT_EQ(p.ty, 40);
    EXPECT_EQ(p.tw, 600);
    EXPECT_EQ(p.th, 300);
    EXPECT_EQ(p.sw, 300);
}

TEST(ResizePlace, KeptImageLosesItsTopWhenTheHeightShrinks)
{
    // A 100 mm high design; the image covers y 10..90 mm (target rows 100..900 from the top).
    // Shrinking to 60 mm keeps the bottom at 10 mm and cuts the top at 60 mm.
    ResizePlacement p{0, 0, 400, 400, 0, 100, 800, 800};
    resizePlaceKept(&p, 100, 100, 60, kRes, kRes);
    EXPECT_EQ(p.th, 500);
    EXPECT_EQ(p.ty, 0);
    EXPECT_EQ(p.sh, 250);
    EXPECT_EQ(p.sy, 150); // the cut comes off the source's top
    // The bottom edge is still 10 mm above the design's bottom: (60 - (ty + th) / 10).
    EXPECT_DOUBLE_EQ(60 - (p.ty + p.th) / 10.0, 10.0);
}

TEST(ResizePlace, KeptImageAboveTheNewTopLosesItsTarget)
{
    // Image at y 70..90 mm in a 100 mm design shrunk to 50 mm.
    ResizePlacement p{0, 0, 100, 100, 0, 100, 200, 200};
    resizePlaceKept(&p, 100, 100, 50, kRes, kRes);
    EXPECT_EQ(p.th, 0);
}

TEST(ResizePlace, KeptImageRightOfTheNewWidthLosesItsTarget)
{
    ResizePlacement p{0, 0, 100, 100, 700, 0, 200, 200};
    resizePlaceKept(&p, 100, 50, 100, kRes, kRes);
    EXPECT_EQ(p.tw, 0);
}

TEST(ResizePlace, KeptAxisWithoutTargetOrResolutionIsLeftAlone)
{
    ResizePlacement p{1, 2, 30, 40, 5, 6, 0, 0};
    resizePlaceKept(&p, 100, 50, 50, kRes, kRes);
    EXPECT_EQ(p.sw, 30);
    EXPECT_EQ(p.sh, 40);
    ResizePlacement q{1, 2, 30, 40, 5, 6, 70, 80};
    resizePlaceKept(&q, 100, 50, 50, 0, 0);
    EXPECT_EQ(q.tw, 70);
    EXPECT_EQ(q.th, 80);
}
