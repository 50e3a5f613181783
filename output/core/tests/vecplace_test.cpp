#include "output/core/vecplace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const VecRect kDesign100{0, 0, 100, 100};
}

TEST(VecPlace, FactorsOfFlatAndSinglePointArtworkAreFinite)
{
    struct Case {
        VecRect art;
        double rx, ry;
    } cases[] = {
        {{0, 0, 50, 20}, 2, 5},
        {{0, 0, 50, 0}, 2, 2}, // a horizontal line takes the width's factor on both axes
        {{0, 0, 0, 25}, 4, 4}, // a vertical line the height's
        {{3, 3, 3, 3}, 1, 1},  // a single point
    };
    for (const Case& c : cases) {
        double rx = 0, ry = 0;
        vecplaceFactors(kDesign100, c.art, &rx, &ry);
        EXPECT_DOUBLE_EQ(rx, c.rx);
        EXPECT_DOUBLE_EQ(ry, c.ry);
    }
}

TEST(VecPlace, FitScalesAboutTheDesignCentreAfterTheMove)
{
    VecPlacement p;
    // 50 x 20 mm with fit and without keep proportions: 2 across, 5 up.
    ASSERT_EQ(vecplaceDecide(kDesign100, {0, 0, 50, 20}, 1, 0, &p), kVecPlaceTransform);
    EXPECT_DOUBLE_EQ(p.scaleX, 2);
    EXPECT_DOUBLE_EQ(p.scaleY, 5);
    EXPECT_DOUBLE_EQ(p.offsetX, 25);
    EXPECT_DOUBLE_EQ(p.offsetY, 40);
    EXPECT_DOUBLE_EQ(p.centreX, 50);
    EXPECT_DOUBLE_EQ(p.centreY, 50);
    ASSERT_EQ(vecplaceDecide(kDesign100, {0, 0, 50, 20}, 1, 1, &p), kVecPlaceTransform);
    EXPECT_DOUBLE_EQ(p.scaleX, 2);
    EXPECT_DOUBLE_EQ(p.scaleY, 2);
    // Flat artwork fitted: no infinite scale.
    ASSERT_EQ(vecplaceDecide(kDesign100, {0, 0, 40, 0}, 1, 0, &p), kVecPlaceTransform);
    EXPECT_TRUE(std::isfinite(p.scaleX) && std::isfinite(p.scaleY));
}

TEST(VecPlace, WithoutFitSmallArtworkFitsAndLargeAsks)
{
    VecPlacement p;
    EXPECT_EQ(vecplaceDecide(kDesign100, {0, 0, 100, 60}, 0, 1, &p), kVecPlaceFits);
    EXPECT_DOUBLE_EQ(p.scaleX, 1);
    EXPECT_EQ(vecplaceDecide(kDesign100, {0, 0, 120, 80}, 0, 1, &p), kVecPlaceOversize);
    vecplaceShrink(kDesign100, {0, 0, 120, 80}, &p);
    EXPECT_DOUBLE_EQ(p.scaleX, 100.0 / 120);
    EXPECT_DOUBLE_EQ(p.scaleY, 100.0 / 120);
}

TEST(VecPlace, EnlargingGrowsByFiveMillimetresAndStopsAt5000)
{
    double w = 0, h = 0;
    EXPECT_TRUE(vecplaceEnlargedSize(kDesign100, {0, 0, 120, 80}, 5000, &w, &h));
    EXPECT_DOUBLE_EQ(w, 125);
    EXPECT_DOUBLE_EQ(h, 100);
    // Artwork of 4998 mm fits into 5000 mm; artwork of 7000 mm does not, and is shrunk then.
    EXPECT_TRUE(vecplaceEnlargedSize(kDesign100, {0, 0, 4998, 10}, 5000, &w, &h));
    EXPECT_DOUBLE_EQ(w, 5000);
    EXPECT_FALSE(vecplaceEnlargedSize(kDesign100, {0, 0, 7000, 200}, 5000, &w, &h));
    EXPECT_DOUBLE_EQ(w, 5000);
    EXPECT_DOUBLE_EQ(h, 205);
    VecPlacement p;
    vecplaceShrink({0, 0, w, h}, {0, 0, 7000, 200}, &p);
    EXPECT_DOUBLE_EQ(p.scaleX, 5000.0 / 7000);
}
