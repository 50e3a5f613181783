#include "engine/respace/columnrespace.h"

#include "engine/respace/tests/respace_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

// The re-spaced column of a marked run; the count is -1 when memory ran out, 0 when the run was
// refused.
std::vector<PathPoint> respaced(const std::vector<PathPoint>& run, float sx, float sy, float step,
                                int32_t* count = nullptr)
{
    int32_t n = 0;
    PathPoint* out = respaceColumn(run.data(), static_cast<int32_t>(run.size()), sx, sy, step, &n);
    std::vector<PathPoint> result(out, out + (out ? n : 0));
    free(out);
    if (count)
        *count = n;
    return result;
}

// x of the stitch starts of a zigzag along x that begins at y = 0 (the points near y = 0).
std::vector<float> stitchStarts(const std::vector<PathPoint>& points)
{
    std::vector<float> xs;
    for (const PathPoint& p : points)
        if (std::fabs(p.y) < 1)
            xs.push_back(p.x);
    return xs;
}

bool samePoint(PathPoint a, PathPoint b)
{
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

// A zigzag of upright stitches spacing apart, the returns slanting forward.
std::vector<PathPoint> upright(int count, float width, float spacing)
{
    std::vector<PathPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(needle(static_cast<float>(i / 2) * spacing, i % 2 ? width : 0.0f));
    return points;
}

// The points marked by hand as one column run starting on side A.
std::vector<PathPoint> handMarked(std::vector<PathPoint> points)
{
    for (size_t i = 0; i < points.size(); ++i)
        points[i].flags = i % 2 ? kRespaceSideB : kRespaceSideA;
    points.front().flags |= kRespaceColumnStart;
    points.back().flags |= kRespaceColumnEnd;
    return points;
}

// 20 quads: 21 stitches, 42 turning points, stitch starts 6 apart.
std::vector<PathPoint> twentyQuads()
{
    return marked(zigzag(42, 40, {3}));
}

TEST(ColumnRespaceTest, StepChangesTheStitchCountAndKeepsTheEnds)
{
    std::vector<PathPoint> run = twentyQuads();
    ASSERT_TRUE(run.front().flags & kRespaceColumnStart);
    ASSERT_TRUE(run.back().flags & kRespaceColumnEnd);
    struct Case {
        float step;
        size_t stitches;
    } cases[] = {
        {1.0f, 21}, // every pair at fraction 1: the existing stitches
        {0.5f, 41}, // two per quad; the last quad stops before the final stitch
        {2.0f, 11},
    };
    for (const Case& c : cases) {
        std::vector<PathPoint> out = respaced(run, 1, 1, c.step);
        ASSERT_EQ(out.size(), 2 * c.stitches) << c.step;
        EXPECT_TRUE(samePoint(out[0], run[0]) && samePoint(out[1], run[1])) << c.step;
        EXPECT_TRUE(samePoint(out.end()[-1], run.end()[-1]) && samePoint(out.end()[-2], run.end()[-2]))
            << c.step;
        if (c.step == 1.0f) {
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_TRUE(samePoint(out[i], run[i])) << i;
        }
        // The new stitches keep the column's width and direction (the slanted stitches are anchored
        // on the feet of their ends, a fraction of a unit off the sides).
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            EXPECT_NEAR(out[i].y, 0, 0.3) << c.step << " " << i;
            EXPECT_NEAR(out[i + 1].y - out[i].y, 40, 0.01) << c.step << " " << i;
            EXPECT_NEAR(out[i + 1].x - out[i].x, 3, 0.01) << c.step << " " << i;
        }
    }
}

TEST(ColumnRespaceTest, TunedStepSpacesTheLastStitchLikeTheOthers)
{
    // Steps that do not divide the column evenly: the tuning moves the step so that the existing last
    // stitch follows the last emitted one at about one step, not squeezed in or left behind.
    std::vector<PathPoint> run = twentyQuads();
    for (float step : {0.45f, 0.7f, 0.8f, 1.3f, 1.7f}) {
        std::vector<float> xs = stitchStarts(respaced(run, 1, 1, step));
        ASSERT_GE(xs.size(), 4u) << step;
        float expected = 20 / step + 1;
        EXPECT_LE(std::fabs(static_cast<float>(xs.size()) - expected), 1.5f) << step;
        std::vector<float> gaps;
        for (size_t i = 1; i < xs.size(); ++i)
            gaps.push_back(xs[i] - xs[i - 1]);
        EXPECT_LT(std::fabs(gaps.back() - gaps[0]), gaps[0] / 4) << step;
        for (size_t i = 0; i + 1 < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i], gaps[0], 0.05f) << step << " " << i;
    }
}

TEST(ColumnRespaceTest, StretchedColumnGetsBackItsSpacing)
{
    std::vector<PathPoint> original = zigzag(42, 40, {3});
    std::vector<PathPoint> run = marked(stretched(original, 2, 1));
    std::vector<float> xs = stitchStarts(respaced(run, 2, 1, 1));
    ASSERT_GE(xs.size(), 10u);
    float mean = (xs.back() - xs.front()) / static_cast<float>(xs.size() - 1);
    EXPECT_NEAR(mean, 6.0f, 0.6f);
    // Unscaled, the stretched column keeps its stitches.
    EXPECT_EQ(stitchStarts(respaced(run, 1, 1, 1)).size(), 21u);
}

TEST(ColumnRespaceTest, QuadsAreBuiltAllOrNone)
{
    // Upright stitches 6 apart: the spacing is 6 and scaled in x by sx.
    std::vector<PathPoint> column = marked(upright(12, 40, 6));
    ASSERT_TRUE(column.back().flags & kRespaceColumnEnd);
    // Stitches so far apart that their spacing overflows.
    std::vector<PathPoint> far = handMarked(upright(12, 40, 1e20f));
    struct Case {
        const char* name;
        float sx;
        int32_t quads; // 0: refused
        float ratio;
        const std::vector<PathPoint>* run;
    } cases[] = {
        {"no scaling", 1.005f, 5, 1.0f, &column},
        {"stretched", 2, 5, 0.5f, &column},
        {"scaled to nothing: 0.01 divides", 0, 5, 600.0f, &column},
        {"ratio below 0.01", 200, 0, 0, &column},
        {"ratio not finite", 2, 0, 0, &far},
    };
    for (const Case& c : cases) {
        int32_t n = -1;
        RespaceQuad* quads = respaceBuildQuads(c.run->data(), 12, c.sx, 1, &n);
        EXPECT_EQ(n, c.quads) << c.name;
        EXPECT_EQ(quads != nullptr, c.quads > 0) << c.name;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_NEAR(quads[i].ratio, c.ratio, c.ratio * 0.01f) << c.name;
            EXPECT_NEAR(quads[i].spacing, 6, 0.01f) << c.name;
            EXPECT_EQ(quads[i].l, 2 * i) << c.name;
            EXPECT_EQ(quads[i].r, 2 * i + 3) << c.name;
            EXPECT_EQ(quads[i].prevH, i == 0 ? 0 : 2 * i - 1) << c.name;
        }
        free(quads);
    }
    // The run's last own-side point has no other-side point after it: no quads, the run is refused.
    std::vector<PathPoint> open = column;
    open.resize(11);
    int32_t count = 0;
    EXPECT_TRUE(respaced(open, 1, 1, 0.5f, &count).empty());
    EXPECT_EQ(count, 0);
    // No side on the first point, or no points.
    std::vector<PathPoint> plain = zigzag(12, 40, {3});
    EXPECT_EQ(respaceBuildQuads(plain.data(), 12, 1, 1, &count), nullptr);
    EXPECT_EQ(respaceBuildQuads(nullptr, 12, 1, 1, &count), nullptr);
    EXPECT_TRUE(respaced(column, 1, 1, std::numeric_limits<float>::quiet_NaN(), &count).empty());
}

TEST(ColumnRespaceTest, DegenerateColumnsTerminate)
{
    // A zigzag running back and forth over one stitch: every spacing is 0.
    std::vector<PathPoint> still;
    for (int i = 0; i < 24; ++i)
        still.push_back(needle(0, i % 2 ? 40.0f : 0.0f));
    still = handMarked(still);
    int32_t count = 0;
    // Scaled, its quads have ratio 0, which would emit stitches without end: refused.
    EXPECT_TRUE(respaced(still, 2, 2, 1, &count).empty());
    EXPECT_EQ(count, 0);
    // A step of 0 advances by the least step per stitch.
    std::vector<PathPoint> run = twentyQuads();
    std::vector<PathPoint> dense = respaced(run, 1, 1, 0, &count);
    EXPECT_GT(count, 42);
    EXPECT_LE(count, 2 * (20 * 1000 + 2));
    // Scaled by 0, the spacing divides by 0.01: the column keeps its first and last stitch only.
    std::vector<PathPoint> sparse = respaced(marked(upright(12, 40, 6)), 0, 1, 1, &count);
    EXPECT_EQ(count, 4);
}

TEST(ColumnRespaceTest, RangesAndChainsCheckTheirIndices)
{
    std::vector<PathPoint> run = twentyQuads();
    PathPoint* out = nullptr;
    int32_t n = 0;
    EXPECT_EQ(respaceAppendRange(run.data(), 42, -1, 3, &out, &n), 0);
    EXPECT_EQ(respaceAppendRange(run.data(), 42, 3, 42, &out, &n), 0);
    EXPECT_EQ(respaceAppendRange(run.data(), 42, 4, 3, &out, &n), 0);
    EXPECT_EQ(respaceAppendRange(run.data(), 42, 40, 41, &out, &n), 1);
    EXPECT_EQ(n, 2);
    RespaceQuad bad{4, 3, 5, 6, 0, 6, 1, 0.5f, 0};
    EXPECT_EQ(respaceEmitAt(run.data(), 42, &bad, &out, &n), -1);
    RespaceQuad beyond{0, 1, 2, 3, 0, 6, 1, 1.5f, 1};
    EXPECT_EQ(respaceEmitAt(run.data(), 42, &beyond, &out, &n), -1);
    EXPECT_EQ(respaceMoveChain(run.data(), 42, 0, 1, 1, 2, 42, 0.5f, &out, &n), -1);
    EXPECT_EQ(n, 2);
    free(out);
    EXPECT_EQ(respaceCountPoints(run.data(), 42, respaceIsSideA) +
                  respaceCountPoints(run.data(), 42, respaceIsSideB),
              42);
    EXPECT_EQ(respaceCountPoints(run.data(), 42, nullptr), 42);
    EXPECT_EQ(respaceCountPoints(nullptr, 42, nullptr), 0);
    float step = 1;
    EXPECT_EQ(respaceTuneStep(nullptr, 3, &step), 0);
}

TEST(ColumnRespaceTest, ChainEndLiesHalfwayToTheLastPoint)
{
    // The return leg 0-1 runs 10 above the stitch 2-3 (along x); the previous point lies 4 above.
    std::vector<PathPoint> chain = {needle(0, 10), needle(5, 10), needle(10, 0), needle(20, 0)};
    // The leg 0..2 comes to a mean height of 2, half the previous point's: points 0 and 1 to 3.
    respaceFitChainEnd(chain.data(), 0, 2, 3, needle(-5, 4));
    EXPECT_NEAR(chain[0].y, 3, 1e-4);
    EXPECT_NEAR(chain[1].y, 3, 1e-4);
    EXPECT_NEAR(chain[0].x, 0, 1e-4);
    EXPECT_TRUE(samePoint(chain[2], needle(10, 0)) && samePoint(chain[3], needle(20, 0)));
    EXPECT_EQ(respaceFitChainEnd(chain.data(), 2, 1, 3, needle(0, 0)), 0);
}

} // namespace
