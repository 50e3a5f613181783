#include "engine/kernels/centreradial.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

namespace
{

// The zigzag and both rails of one column.
struct Column {
    Points zigzag, first, second;
};

Column column(const Points& line, int16_t closed, float width, float spacing, int32_t mode)
{
    PointF *a = nullptr, *b = nullptr;
    int32_t na = -1, nb = -1, n = -1;
    PointF* z = geomCentreLineToRadial(closed, line.data(), (int32_t)line.size(), width, 0.5f, 0, spacing,
                                       mode, &a, &na, &b, &nb, &n);
    Column c;
    c.zigzag = takePoints(z, n);
    c.first = takePoints(a, na);
    c.second = takePoints(b, nb);
    return c;
}

TEST(CentreLineToRadial, AStraightLineGivesRowsTheSpacingApart)
{
    const Column c = column({{0, 0}, {100, 0}}, 0, 20, 4, 0);
    ASSERT_EQ(c.zigzag.size(), 52u);
    for (size_t k = 0; k < 26; ++k) {
        EXPECT_NEAR(c.zigzag[2 * k].x, 4.0f * k, 1e-3) << k;
        EXPECT_NEAR(c.zigzag[2 * k].y, -10, 1e-3) << k;
        EXPECT_NEAR(c.zigzag[2 * k + 1].x, 4.0f * k, 1e-3) << k;
        EXPECT_NEAR(c.zigzag[2 * k + 1].y, 10, 1e-3) << k;
    }
    ASSERT_EQ(c.first.size(), 2u);
    EXPECT_NEAR(c.first[0].y, -10, 1e-4);
    EXPECT_NEAR(c.second[1].y, 10, 1e-4);
    // The mode re-spaces the same rows to the same places.
    const Column m = column({{0, 0}, {100, 0}}, 0, 20, 4, 1);
    ASSERT_EQ(m.zigzag.size(), 52u);
    for (size_t i = 0; i < 52; ++i)
        EXPECT_LT(dist(m.zigzag[i], c.zigzag[i]), 1e-3) << i;
}

TEST(CentreLineToRadial, RefusesBadInputWithEveryOutputCleared)
{
    const Points line{{0, 0}, {100, 0}};
    for (float width : {-0.5f, 2000.5f}) {
        const Column c = column(line, 0, width, 4, 0);
        EXPECT_TRUE(c.zigzag.empty() && c.first.empty() && c.second.empty()) << width;
    }
    EXPECT_TRUE(column({{0, 0}}, 0, 20, 4, 0).zigzag.empty());
    // A spacing below 0.01 fails every piece; with the mode on exactly 0.01 fails too.
    EXPECT_TRUE(column(line, 0, 20, 0.005f, 0).zigzag.empty());
    EXPECT_TRUE(column(line, 0, 20, 0.01f, 1).zigzag.empty());
    // The outputs may be left out.
    int32_t n = 0;
    PointF* z =
        geomCentreLineToRadial(0, line.data(), 2, 20, 0.5f, 0, 4, 0, nullptr, nullptr, nullptr, nullptr, &n);
    EXPECT_EQ(n, 52);
    free(z);
}

TEST(CentreLineToRadial, AClosedLineDoesNotRepeatItsFirstRow)
{
    for (int32_t mode : {0, 1}) {
        const Column c = column(ringPoints(0, 0, 80, 36), 1, 20, 6, mode);
        ASSERT_GE(c.zigzag.size(), 4u) << mode;
        EXPECT_EQ(c.zigzag.size() % 2, 0u) << mode;
        const PointF* z = c.zigzag.data();
        const size_t n = c.zigzag.size();
        EXPECT_FALSE(dist(z[n - 2], z[0]) < 0.01 && dist(z[n - 1], z[1]) < 0.01) << mode;
        // Every row crosses the column: first-rail points outside the line, second-rail inside.
        for (size_t k = 0; k < n; k += 2) {
            EXPECT_GT(std::hypot(z[k].x, z[k].y), 85) << k;
            EXPECT_LT(std::hypot(z[k + 1].x, z[k + 1].y), 75) << k;
        }
    }
}

TEST(RadialRows, RowsFollowTheLongerRailAndCarryTheirRest)
{
    // A piece whose first rail is 40 long and second 20: the first row lies a step in on both rails,
    // then 9 more follow the longer rail 4 apart, the second rail's ends proportionally closer.
    float stepA = 4, stepB = 4, restA = 0, restB = 0;
    PointF* z = nullptr;
    int32_t n = 0;
    ASSERT_EQ(geomRadialRows({0, 0}, {40, 0}, {0, 10}, {20, 10}, 4, &stepA, &stepB, &restA, &restB, &n, &z),
              1);
    const Points rows = takePoints(z, n);
    ASSERT_EQ(rows.size(), 20u);
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_NEAR(rows[2 * k].x, 4.0f * (k + 1), 1e-3) << k;
        EXPECT_NEAR(rows[2 * k + 1].x, 4 + 16.0f / 9 * k, 1e-3) << k;
    }
    EXPECT_NEAR(stepA, 4, 1e-4);
    EXPECT_NEAR(stepB, 16.0f / 9, 1e-4);
    EXPECT_NEAR(restA, 0, 1e-3);

    // A piece shorter than the rest of a step places no row and adds to the rest.
    stepA = stepB = 4;
    restA = restB = 1;
    z = nullptr;
    n = 0;
    ASSERT_EQ(geomRadialRows({0, 0}, {1, 0}, {0, 10}, {1, 10}, 4, &stepA, &stepB, &restA, &restB, &n, &z), 1);
    EXPECT_EQ(n, 0);
    EXPECT_NEAR(restA, 2, 1e-4);
    free(z);
    EXPECT_EQ(
        geomRadialRows({0, 0}, {1, 0}, {0, 10}, {1, 10}, 0.005f, &stepA, &stepB, &restA, &restB, &n, &z), 0);
}

TEST(RadialQuad, AnOverhangIsStitchedAsItsOwnFanFirst)
{
    // The second rail starts 30 behind the first: the first rows fan from B0 along the first rail.
    for (int32_t mode : {0, 1}) {
        float stepA = 4, stepB = 4, restA = 0, restB = 0;
        PointF* z = nullptr;
        int32_t n = 0;
        ASSERT_EQ(geomRadialQuad({0, 0}, {100, 0}, {30, 10}, {100, 10}, 4, mode, &stepA, &stepB, &restA,
                                 &restB, &n, &z),
                  1)
            << mode;
        const Points rows = takePoints(z, n);
        ASSERT_GE(rows.size(), 4u) << mode;
        // Rows before the foot of B0 fan from B0 (mode off); with the mode the fan ends t / 3 beyond
        // the foot on the first rail and t = 4 along the second, and its rows are re-spaced.
        size_t fan = 0;
        while (fan < rows.size() / 2 && rows[2 * fan].x < 30 - 0.01f)
            ++fan;
        ASSERT_GT(fan, 3u) << mode;
        for (size_t k = 0; k < fan; ++k)
            EXPECT_LE(rows[2 * k + 1].x, mode ? 34.5 : 30.01) << mode << " row " << k;
        for (size_t k = 0; k + 1 < rows.size() / 2; ++k)
            EXPECT_LE(rows[2 * k].x, rows[2 * k + 2].x + 1e-3) << mode << " row " << k;
        EXPECT_NEAR(rows[rows.size() - 2].x, 100, 4.01) << mode;
    }
    float s = 0;
    int32_t n = 0;
    PointF* z = nullptr;
    EXPECT_EQ(geomRadialQuad({0, 0}, {1, 0}, {0, 1}, {1, 1}, 0.005f, 0, &s, &s, &s, &s, &n, &z), 0);
}

TEST(ZigzagSmoothing, TailsAndSidesAreEvenedWhereTheyRunStraight)
{
    // One side's points along y = 0 with uneven gaps, the other side along y = 10: the tail is evened.
    Points z;
    const float xs[] = {0, 4, 8, 12, 16, 19, 21, 24, 28};
    for (float x : xs) {
        z.push_back({x, 10});
        z.push_back({x, 0});
    }
    // The gaps of that side, before and after: the evening narrows their spread.
    auto spread = [](const Points& p) {
        double lo = 1e9, hi = 0;
        for (size_t k = 3; k < p.size(); k += 2) {
            lo = std::min(lo, (double)(p[k].x - p[k - 2].x));
            hi = std::max(hi, (double)(p[k].x - p[k - 2].x));
        }
        return hi - lo;
    };
    Points tail = z;
    geomStraightenZigzagTail(tail.data(), (int32_t)tail.size());
    EXPECT_LT(spread(tail), spread(z) / 2);
    EXPECT_EQ(tail[1].x, 0);
    EXPECT_EQ(tail.back().x, 28);
    // A tail that bends is left alone beyond the bend.
    Points bent = z;
    bent[1] = {0, -5};
    geomStraightenZigzagTail(bent.data(), (int32_t)bent.size());
    EXPECT_EQ(bent[1].y, -5);

    // A vertex is evened out when its gaps differ by more than 5 % and it lies within 1 of its
    // neighbours' line, between them.
    const struct {
        PointF v;
        PointF want;
    } cases[] = {{{3, 0}, {5, 0}}, {{5.2f, 0}, {5.2f, 0}}, {{3, 0.5f}, {5, 0}}, {{3, 2}, {3, 2}}};
    for (auto c : cases) {
        PointF v = c.v;
        geomEvenOutVertex({0, 0}, &v, {10, 0});
        EXPECT_LT(dist(v, c.want), 1e-4) << c.v.x << " " << c.v.y;
    }
    Points side{{0, 0}, {0, 9}, {3, 0}, {3, 9}, {10, 0}, {10, 9}};
    geomSmoothZigzagSide(0, side.data(), 6);
    EXPECT_LT(dist(side[2], {5, 0}), 1e-4);
    EXPECT_LT(dist(side[3], {3, 9}), 1e-4);
}

TEST(PairAppend, ARepeatedPairIsNotStoredTwice)
{
    PointF* z = nullptr;
    int32_t n = 0;
    EXPECT_EQ(ptsAppendPairF(&z, &n, {0, 0}, {0, 5}), 0);
    EXPECT_EQ(ptsAppendPairF(&z, &n, {0, 0.005f}, {0, 5}), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ptsAppendPairF(&z, &n, {0, 5}, {0, 0}), 0);
    EXPECT_EQ(n, 4);
    free(z);
}

} // namespace
