#include "engine/kernels/guiderungs.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

Points between(int32_t closedA, const Points& a, int32_t closedB, const Points& b, float spacing,
               int32_t* partial = nullptr)
{
    int32_t n = -1;
    PointF* r = stitchBetweenLists(closedA, a.empty() ? nullptr : a.data(), (int32_t)a.size(), closedB,
                                   b.empty() ? nullptr : b.data(), (int32_t)b.size(), spacing, &n, partial);
    if (!r) {
        EXPECT_EQ(n, 0);
    }
    return takePoints(r, n);
}

// Every rung end lies on its rail and no two rungs cross.
void expectRungsOnRails(const Points& r, const Points& a, const Points& b, const std::string& what)
{
    ASSERT_FALSE(r.empty()) << what;
    ASSERT_EQ(r.size() % 2, 0u) << what;
    for (size_t k = 0; k < r.size(); k += 2) {
        EXPECT_LT(toPolyline(a, r[k]), 0.05) << what << " rung " << k / 2;
        EXPECT_LT(toPolyline(b, r[k + 1]), 0.05) << what << " rung " << k / 2;
    }
    for (auto c : crossingRungs(r))
        ADD_FAILURE() << what << ": rungs " << c.first << " and " << c.second << " cross";
}

TEST(BetweenLists, OpenRailsGetRungsFromEndToEndThatNeverCross)
{
    struct Case {
        const char* what;
        Points a, b;
    } cases[] = {
        {"parallel lines", linePoints(0, 0, 200, 0, 20), linePoints(0, 30, 200, 30, 13)},
        {"a leaf: two arcs from one start point", arcPoints(100, 80, 128, 218.7, 321.3, 24),
         arcPoints(100, -70, 122, 145, 35, 17)},
        {"a bend", {{0, 0}, {100, 0}, {150, 50}, {150, 150}}, {{0, 30}, {90, 30}, {120, 60}, {120, 150}}},
    };
    for (Case& c : cases) {
        // The leaf's rails share their start point.
        if (std::string(c.what).find("leaf") != std::string::npos)
            c.b[0] = c.a[0];
        int32_t partial = -1;
        const Points r = between(0, c.a, 0, c.b, 1.0f, &partial);
        expectRungsOnRails(r, c.a, c.b, c.what);
        ASSERT_GE(r.size(), 4u) << c.what;
        EXPECT_LT(dist(r.front(), c.a.front()), 0.05) << c.what;
        EXPECT_LT(dist(r[1], c.b.front()), 0.05) << c.what;
        EXPECT_LT(dist(r[r.size() - 2], c.a.back()), 0.05) << c.what;
        EXPECT_LT(dist(r.back(), c.b.back()), 0.05) << c.what;
        EXPECT_EQ(partial, 0) << c.what;
    }
}

TEST(BetweenLists, ConcentricRingsAreOpenedAtTheirNearestPointsAndGoRound)
{
    const Points outer = ringPoints(0, 0, 50, 36);
    const Points inner = ringPoints(0, 0, 40, 36);
    const Points r = between(1, outer, 1, inner, 1.0f);
    expectRungsOnRails(r, outer, inner, "rings");
    // The rungs go all the way round: no gap of more than a quarter turn between neighbours, and the
    // last rung does not repeat the first.
    ASSERT_GE(r.size(), 8u);
    for (size_t k = 2; k < r.size(); k += 2) {
        const double a0 = std::atan2(r[k - 2].y, r[k - 2].x), a1 = std::atan2(r[k].y, r[k].x);
        double gap = std::fabs(a1 - a0);
        gap = std::fmin(gap, 2 * M_PI - gap);
        EXPECT_LT(gap, M_PI / 2) << k;
    }
    EXPECT_FALSE(dist(r[0], r[r.size() - 2]) <= 0.01 && dist(r[1], r.back()) <= 0.01);

    // Squares 20 apart: the first rung joins the rings' nearest points.
    const Points big{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    const Points small{{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}};
    const Points s = between(1, big, 1, small, 1.0f);
    expectRungsOnRails(s, big, small, "squares");
    ASSERT_GE(s.size(), 2u);
    EXPECT_NEAR(dist(s[0], s[1]), 20, 0.05);
}

TEST(BetweenLists, ProportionalMiddleRungIsDropped)
{
    const Points r = between(0, linePoints(0, 0, 100, 0, 2), 0, linePoints(0, 10, 100, 10, 2), 1.0f);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_LT(dist(r[0], {0, 0}), 0.01);
    EXPECT_LT(dist(r[1], {0, 10}), 0.01);
    EXPECT_LT(dist(r[2], {100, 0}), 0.01);
    EXPECT_LT(dist(r[3], {100, 10}), 0.01);
}

TEST(BetweenLists, BadInputAndSmallSpacingsGiveNull)
{
    const Points a = linePoints(0, 0, 100, 0, 4), b = linePoints(0, 10, 100, 10, 4);
    EXPECT_TRUE(between(0, a, 0, b, 0.005f).empty());
    // The float 0.01 lies just below 0.01: refused at the entry.
    EXPECT_TRUE(between(0, a, 0, b, 0.01f).empty());
    EXPECT_FALSE(between(0, a, 0, b, 0.011f).empty());
    EXPECT_TRUE(between(0, {}, 0, b, 1.0f).empty());
    EXPECT_TRUE(between(0, a, 0, {}, 1.0f).empty());

    // One point on each rail: the padded second rung repeats the first and is filtered out.
    const Points one = between(0, {{5, 5}}, 0, {{5, 15}}, 1.0f);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_LT(dist(one[0], {5, 5}), 0.01);
    EXPECT_LT(dist(one[1], {5, 15}), 0.01);
}

TEST(ThinRungs, ARungWithoutACornerThatCannotBeDroppedEndsTheLook)
{
    // The middle rung has no corner on either straight rail and is not redundant: it takes the place
    // of the last rung, which the look must not keep storing again and again.
    Points a{{0, 0}, {100, 0}}, b{{0, 10}, {100, 10}};
    Points r{{0, 0}, {0, 10}, {50, 0}, {30, 10}, {100, 0}, {100, 10}};
    int32_t n = (int32_t)r.size();
    stitchThinRungs(2, a.data(), 2, b.data(), r.data(), &n, 1.0f);
    ASSERT_EQ(n, 6);
    EXPECT_LT(dist(r[2], {100, 0}), 0.01);
    EXPECT_LT(dist(r[3], {100, 10}), 0.01);
    // The rails are restored after every search.
    EXPECT_EQ(a[0].x, 0);
    EXPECT_EQ(b[1].x, 100);
}

TEST(ThinRungs, PassesLeaveShortListsAlone)
{
    Points a = linePoints(0, 0, 100, 0, 1), b = linePoints(0, 10, 100, 10, 1);
    const Points two{{0, 0}, {0, 10}, {100, 0}, {100, 10}, {100, 0}};
    Points r = two;
    int32_t n = 5;
    stitchThinRungs(2, a.data(), 2, b.data(), r.data(), &n, 1.0f);
    stitchThinRungsByGap(2, a.data(), 2, b.data(), r.data(), &n, 1.0f);
    stitchPullCrowdedRungs(2, a.data(), 2, b.data(), r.data(), &n, 1.0f, 0);
    stitchBalanceRungs(2, a.data(), 2, b.data(), r.data(), &n);
    EXPECT_EQ(n, 5);
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(dist(r[i], two[i]), 0) << i;
}

TEST(PullCrowdedRungs, RungCrowdingTheFirstIsPulledAStepAway)
{
    // Rung 1 stands 1.0 from rung 0 on rail A and 2.0 on rail B: with spacing 1 the end distance is
    // 8, so it is pulled along rail A to a step (0.2 of its rail-B gap, raised to 8) from rung 0.
    Points a = linePoints(0, 0, 100, 0, 1), b = linePoints(0, 10, 100, 10, 1);
    Points r{{0, 0}, {0, 10}, {1, 0}, {2, 10}, {50, 0}, {50, 10}, {100, 0}, {100, 10}};
    int32_t n = 8;
    stitchPullCrowdedRungs(2, a.data(), 2, b.data(), r.data(), &n, 1.0f, 1);
    EXPECT_EQ(n, 8);
    EXPECT_NEAR(r[2].x, 2.0, 0.02); // the step is lowered to the rung's own rail-B gap, 2
    EXPECT_NEAR(r[2].y, 0, 0.01);
    EXPECT_NEAR(r[3].x, 2.0, 0.01); // mode 1 keeps the other end
}

} // namespace
