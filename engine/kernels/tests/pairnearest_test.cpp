#include "engine/kernels/pairnearest.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

PointListPair pairOf(Points& a, Points& b)
{
    return PointListPair{a.empty() ? nullptr : a.data(), (int32_t)a.size(), b.empty() ? nullptr : b.data(),
                         (int32_t)b.size()};
}

PointListPair lineOf(Points& line)
{
    return pairOf(line, line);
}

struct Nearest {
    float d;
    PointF onSource{-99, -99}, onSet{-99, -99};
    int32_t index = -99;
};

Nearest nearest(const PointListPair& source, const std::vector<PointListPair>& set)
{
    Nearest r;
    r.d = stitchNearestPoints(&source, set.data(), (int32_t)set.size(), &r.onSource, &r.onSet, &r.index);
    return r;
}

TEST(NearestPoints, FindsTheClosestApproachOverTheSet)
{
    Points src{{0, 0}, {10, 0}};
    Points far{{0, 50}, {10, 50}}, near{{12, 3}, {20, 3}}, crossing{{5, -5}, {5, 5}};
    Nearest r = nearest(lineOf(src), {lineOf(far), lineOf(near)});
    EXPECT_NEAR(r.d, std::hypot(2, 3), 1e-4);
    EXPECT_EQ(r.index, 1);
    EXPECT_LT(dist(r.onSource, {10, 0}), 1e-4);
    EXPECT_LT(dist(r.onSet, {12, 3}), 1e-4);

    r = nearest(lineOf(src), {lineOf(far), lineOf(near), lineOf(crossing)});
    EXPECT_EQ(r.d, 0);
    EXPECT_EQ(r.index, 2);
    EXPECT_LT(dist(r.onSource, {5, 0}), 1e-4);
    EXPECT_LT(dist(r.onSet, {5, 0}), 1e-4);
}

TEST(NearestPoints, TiesKeepTheEarlierEntryAndTheSourcesListBFirst)
{
    Points src{{0, 0}, {10, 0}};
    Points above{{0, -5}, {10, -5}}, below{{0, 5}, {10, 5}};
    // Equal boxes and equal distances: set order decides.
    Nearest r = nearest(lineOf(src), {lineOf(below), lineOf(above)});
    EXPECT_EQ(r.index, 0);
    r = nearest(lineOf(src), {lineOf(above), lineOf(below)});
    EXPECT_EQ(r.index, 0);

    // A source whose lists lie equally far from the set: list B is scanned first and keeps the tie.
    Points la{{0, 0}, {10, 0}}, lb{{0, 10}, {10, 10}};
    Points middle{{0, 5}, {10, 5}};
    r = nearest(pairOf(la, lb), {lineOf(middle)});
    EXPECT_NEAR(r.d, 5, 1e-4);
    EXPECT_NEAR(r.onSource.y, 10, 1e-4);
}

TEST(NearestPoints, SeedsFromTheFirstEntryWithPoints)
{
    // Entry 0 has no points; its empty box (-2, -2)..(-1, -1) lies nearest the source at the origin
    // and is visited first.
    Points src{{0, 0}, {1, 0}};
    Points none;
    Points away{{30, 30}, {40, 30}};
    const Nearest r = nearest(lineOf(src), {pairOf(none, none), lineOf(away)});
    EXPECT_EQ(r.index, 1);
    EXPECT_NEAR(r.d, dist({1, 0}, {30, 30}), 1e-3);

    // Every box at least as far as the seed: the seed stands (source's first point, the nearest
    // box's entry's first point).
    Points s2{{0, 0}, {100, 0}};
    Points e1{{50, 10}, {50, 200}}, e2{{-30, 10}, {200, 10}};
    const Nearest seed = nearest(lineOf(s2), {lineOf(e1), lineOf(e2)});
    EXPECT_NEAR(seed.d, 10, 1e-4);
    EXPECT_EQ(seed.index, 0);
}

TEST(NearestPoints, SourceListsAndBadInput)
{
    Points empty, b{{0, 0}, {10, 0}};
    Points target{{5, 4}, {6, 4}};
    const Nearest r = nearest(pairOf(empty, b), {lineOf(target)});
    EXPECT_NEAR(r.d, 4, 1e-4);
    Nearest none = nearest(pairOf(empty, empty), {lineOf(target)});
    EXPECT_EQ(none.d, -1);
    EXPECT_EQ(none.index, -99);
    EXPECT_EQ(stitchNearestPoints(nullptr, nullptr, 1, nullptr, nullptr, nullptr), -1);
    PointListPair src = lineOf(b);
    EXPECT_EQ(stitchNearestPoints(&src, &src, 0, nullptr, nullptr, nullptr), -1);
}

TEST(FreePointListPairs, FreesEveryListAndTheArray)
{
    stitchFreePointListPairs(nullptr, 3);
    PointListPair* pairs = static_cast<PointListPair*>(malloc(2 * sizeof(PointListPair)));
    for (int i = 0; i < 2; ++i) {
        pairs[i].a = static_cast<PointF*>(malloc(sizeof(PointF)));
        pairs[i].nA = 1;
        pairs[i].b = i ? static_cast<PointF*>(malloc(sizeof(PointF))) : nullptr;
        pairs[i].nB = i;
    }
    stitchFreePointListPairs(pairs, 0); // a count of 0 frees nothing, not even the array
    stitchFreePointListPairs(pairs, 2); // the sanitizer reports anything left or freed twice
}

} // namespace
