/*
 * Checks the re-spacing of a rung list along two rails, given by the caller or drawn through the
 * rung ends themselves. New rungs are stepped off from the first at the spacing asked for, the
 * last input rung is kept, and the tail before it is evened. The respace helper runs the kernel
 * and takes over its result, and expectXs compares that with one x per point, rail A and rail B in
 * turn.
 */
#include "engine/kernels/rungrespace.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

namespace
{

// Ten long and five apart, to match the y = 0 and y = 5 of straightRungs: rungs with x from 0 to
// 10 have both ends on these rails.
const Points kRailA{{0, 0}, {10, 0}}, kRailB{{0, 5}, {10, 5}};

Points respace(const Points& rungs, float spacing, int32_t measure = 0, const Points& a = kRailA,
               const Points& b = kRailB)
{
    int32_t n = -1;
    PointF* r = stitchRespaceRungs((int32_t)a.size(), a.data(), (int32_t)b.size(), b.data(),
                                   (int32_t)rungs.size(), rungs.data(), &n, spacing, measure);
    // A null result must come with a count of 0, which is checked for every refused call made
    // through here.
    if (!r) {
        EXPECT_EQ(n, 0);
    }
    return takePoints(r, n);
}

Points elevenRungs()
{
    return straightRungs({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

void expectXs(const Points& got, const std::vector<float>& xs, float tol, const char* what)
{
    // A wrong size ends only this helper, not the calling test, and keeps the loop from reading
    // past the shorter list.
    ASSERT_EQ(got.size(), xs.size()) << what;
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(got[i].x, xs[i], tol) << what << " point " << i;
        EXPECT_NEAR(got[i].y, i % 2 ? 5 : 0, 1e-4) << what << " point " << i;
    }
}

TEST(RespaceRungs, NewRungsAreMadeOnTheRailsAndTheTailIsEvened)
{
    // Rungs at 0, 3, 6, 9 and the last input rung at 10; the evening moves 6 and 9 back.
    const std::vector<float> want{0, 0, 3, 3, 5.62f, 5.59f, 7.81f, 7.80f, 10, 10};
    struct Case {
        const char* what;
        Points rungs;
        int32_t measure;
    } cases[] = {
        {"two rungs", straightRungs({0, 10}), 0},
        {"two rungs, end steps", straightRungs({0, 10}), 1},
        {"eleven rungs 1.0 apart", elevenRungs(), 0},
        {"eleven rungs, end steps", elevenRungs(), 1},
    };
    for (const Case& c : cases)
        expectXs(respace(c.rungs, 3.0f, c.measure), want, 0.01f, c.what);
}

TEST(RespaceRungs, WideSpacingsKeepOnlyTheEnds)
{
    for (float spacing : {100.0f, 10.0f})
        expectXs(respace(elevenRungs(), spacing), {0, 0, 10, 10}, 1e-4f, "first and last rung");
}

TEST(RespaceRungs, LoneLastPointReplacesTheLastRailBEnd)
{
    // The 23 points give 9 where the 22 gave 10: the lone point takes index 8, a rail A place, and
    // the rail B entry before it moves to that rail's end.
    Points rungs = elevenRungs();
    rungs.push_back({10, 0});
    const Points r = respace(rungs, 3.0f);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_LT(dist(r[7], {10, 5}), 1e-4);
    EXPECT_LT(dist(r[8], {10, 0}), 1e-4);
    EXPECT_LT(dist(r[0], {0, 0}), 1e-4);
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_NEAR(r[i].y, i % 2 ? 5 : 0, 1e-4) << i;
}

TEST(RespaceRungs, ShortListsComeBackAsTheyAre)
{
    expectXs(respace(straightRungs({2}), 3.0f), {2, 2}, 0, "one rung");
    const Points lone = respace({{2, 0}, {2, 5}, {4, 0}}, 3.0f);
    ASSERT_EQ(lone.size(), 3u);
    EXPECT_LT(dist(lone[2], {4, 0}), 1e-4);
}

TEST(RespaceRungs, BadInputAndRungEndsOffTheRails)
{
    // The limit itself is refused: 0.01 gives nothing, 0.011 is accepted.
    EXPECT_TRUE(respace(straightRungs({0, 10}), 0.01f).empty());
    EXPECT_FALSE(respace(straightRungs({0, 10}), 0.011f).empty());
    EXPECT_TRUE(respace({{0, 0}}, 3.0f).empty());
    EXPECT_TRUE(respace(straightRungs({0, 10}), 3.0f, 0, {}, kRailB).empty());

    // A rung end that has to be located lies 0.5 off its rail: null.
    Points off = straightRungs({0, 10});
    off[2].y = 0.5f;
    EXPECT_TRUE(respace(off, 3.0f).empty());
    // A rung that is only stepped over is never located.
    Points skipped = elevenRungs();
    skipped[2].y = 0.5f; // the rung at x = 1
    EXPECT_EQ(respace(skipped, 3.0f).size(), 10u);
}

TEST(RespaceRungs, OwnRailsRunThroughTheRungEnds)
{
    int32_t n = -1;
    const Points rungs = elevenRungs();
    PointF* own = stitchRespaceRungsOwnRails((int32_t)rungs.size(), rungs.data(), &n, 3.0f, 0);
    const Points r = takePoints(own, n);
    expectXs(r, {0, 0, 3, 3, 5.62f, 5.59f, 7.81f, 7.80f, 10, 10}, 0.01f, "own rails");
    const PointF one{1, 1};
    // The count still holds 10 from the call above, so the 0 below shows that a refusal resets it.
    EXPECT_EQ(stitchRespaceRungsOwnRails(1, &one, &n, 3.0f, 0), nullptr);
    EXPECT_EQ(n, 0);
}

} // namespace
