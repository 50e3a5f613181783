/*
 * Tests normalising, intersecting and uniting rectangles, with integer and float versions held to
 * the same rules. Edges are inclusive, so rectangles that merely touch still intersect. Outputs
 * may alias inputs, which lets a caller clip or grow a rectangle in place.
 */
#include "engine/geometry/rectops.h"

#include <gtest/gtest.h>

namespace
{

void expectRect(EngRect expected, EngRect actual)
{
    EXPECT_EQ(expected.left, int32_t(actual.left));
    EXPECT_EQ(expected.top, int32_t(actual.top));
    EXPECT_EQ(expected.right, int32_t(actual.right));
    EXPECT_EQ(expected.bottom, int32_t(actual.bottom));
}

void expectRectF(RectF expected, RectF actual)
{
    EXPECT_FLOAT_EQ(expected.left, float(actual.left));
    EXPECT_FLOAT_EQ(expected.top, float(actual.top));
    EXPECT_FLOAT_EQ(expected.right, float(actual.right));
    EXPECT_FLOAT_EQ(expected.bottom, float(actual.bottom));
}

} // namespace

TEST(RectOps, Normalize)
{
    // Both axes are reversed and each is swapped on its own: 10 and 0 in x, 20 and 5 in y.
    EngRect r{10, 20, 0, 5};
    EXPECT_EQ(0, geomRectNormalize(&r));
    expectRect({0, 5, 10, 20}, r);
    EngRect ordered{1, 2, 3, 4};
    geomRectNormalize(&ordered);
    expectRect({1, 2, 3, 4}, ordered);
    RectF f{2.5f, 1, -1, 3};
    EXPECT_EQ(0, geomRectNormalizeF(&f));
    expectRectF({-1, 1, 2.5f, 3}, f);
}

TEST(RectOps, IntersectIsInclusive)
{
    struct Case {
        EngRect a, b;
        // 0 means the rectangles meet and 1 means they do not, in which case the output becomes
        // all zeros.
        int32_t result;
        EngRect out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 10, 20, 20}, 0, {10, 10, 10, 10}}, // a shared corner
        {{0, 0, 10, 10}, {11, 0, 20, 10}, 1, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {0, 11, 10, 20}, 1, {0, 0, 0, 0}},
        {{11, 0, 20, 10}, {0, 0, 10, 10}, 1, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {-5, 3, 4, 30}, 0, {0, 3, 4, 10}},
        {{2, 2, 3, 3}, {0, 0, 10, 10}, 0, {2, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        // Filled with 7s so that a miss has to write its zeros to pass.
        EngRect out{7, 7, 7, 7};
        EXPECT_EQ(c.result, geomRectIntersect(&out, &c.a, &c.b));
        expectRect(c.out, out);
    }
    // The output may be an input.
    EngRect a{0, 0, 10, 10}, b{5, -5, 15, 5};
    EXPECT_EQ(0, geomRectIntersect(&a, &a, &b));
    expectRect({5, 0, 10, 5}, a);

    RectF fa{0, 0, 1, 1}, fb{1, 1, 2, 2}, fc{1.01f, 0, 2, 1}, out{};
    EXPECT_EQ(0, geomRectIntersectF(&out, &fa, &fb));
    expectRectF({1, 1, 1, 1}, out);
    EXPECT_EQ(1, geomRectIntersectF(&out, &fa, &fc));
    expectRectF({0, 0, 0, 0}, out);
    // Here the output is the second input, whose right and bottom shrink from 2 to 1.
    EXPECT_EQ(0, geomRectIntersectF(&fb, &fa, &fb));
    expectRectF({1, 1, 1, 1}, fb);
}

TEST(RectOps, UnionGrowsInPlace)
{
    EngRect a{0, 0, 10, 10}, b{-3, 5, 4, 20}, out{};
    EXPECT_EQ(0, geomRectUnion(&out, &a, &b));
    expectRect({-3, 0, 10, 20}, out);

    RectF box{0, 0, 1, 1};
    const RectF children[] = {{2, -1, 3, 0.5f}, {-0.5f, 0.25f, 0.75f, 4}};
    // The box accumulates: the first child makes it {0, -1, 3, 1}, then the second lowers left to
    // -0.5 and raises bottom to 4.
    for (const RectF& c : children)
        EXPECT_EQ(0, geomRectUnionF(&box, &box, &c));
    expectRectF({-0.5f, -1, 3, 4}, box);
}
