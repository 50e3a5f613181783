/*
 * Checks the statistics that tell satin columns from fill-like runs. The first tests feed small
 * hand-made StatArrays to the mode and classify functions, where each expected value can be worked
 * out by hand. The last one takes whole point lists down the full path: classify the points, find
 * the columns, measure the first run, then classify its split and angle arrays. In these tests a
 * result of 1 means mostly unsplit stitches, 0 a run that passes as fill, 2 too many stray
 * directions and -1 too little data.
 */
#include "engine/respace/columnstats.h"

#include "engine/respace/respace.h"
#include "engine/respace/tests/respace_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

struct ArrayDeleter {
    void operator()(StatArray* a) const { statArrayFree(a); }
};
typedef std::unique_ptr<StatArray, ArrayDeleter> ArrayPtr;

// Even an empty list yields a real array, which the tests below tell apart from a null pointer.
ArrayPtr arrayOf(const std::vector<float>& values)
{
    ArrayPtr a(statArrayNew(static_cast<int32_t>(values.size())));
    for (float v : values)
        statArrayPush(a.get(), v);
    return a;
}

TEST(ColumnStatsTest, ModeFindsTheMedianOfTheBusiestWindow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The result is a bin number divided by scale. With scale 10, the value 600 would land in bin
    // 6000, is clamped to 511, the last of 512, and comes back as 51.1.
    struct Case {
        std::vector<float> values;
        float scale;
        int32_t bins, window;
        float expected;
    } cases[] = {
        {{4.0f, 4.0f, 4.1f, 9.0f}, 10, 512, 25, 4.0f},
        {{600.0f}, 10, 512, 25, 51.1f},        // clamped into the last bin
        {{-3.0f}, 10, 512, 25, 0.0f},          // into the first
        {{4.0f}, 10, 512, 25, 4.0f},           // a single value is its own mode
        {{nan, inf, 7.0f}, 10, 512, 25, 7.0f}, // values that are not finite are skipped
        {{nan}, 10, 512, 25, -1.0f},
        {{}, 10, 512, 25, -1.0f},
        {{30.0f, 30.1f, 29.9f, 120.0f}, 4, 720, 20, 30.0f},
    };
    for (const Case& c : cases) {
        ArrayPtr a = arrayOf(c.values);
        EXPECT_NEAR(statArrayMode(a.get(), c.scale, c.bins, c.window), c.expected, 1e-4) << c.values.size();
    }
    // A null array gives the same -1 as one without a finite value.
    EXPECT_EQ(statArrayMode(nullptr, 10, 512, 25), -1.0f);
}

TEST(ColumnStatsTest, ClassifyCountsDirectionsFarFromTheDominantOne)
{
    ArrayPtr split = arrayOf(std::vector<float>(20, 3.0f));
    // Both counts lie 35 degrees off the dominant 45. Two of 20 (10 percent) are tolerated, three
    // (15 percent) are not, so the limit lies between them.
    for (int deviating : {2, 3}) {
        std::vector<float> directions(20, 45.0f);
        for (int i = 0; i < deviating; ++i)
            directions[static_cast<size_t>(i)] = 80.0f;
        ArrayPtr angles = arrayOf(directions);
        EXPECT_EQ(columnStatsClassify(split.get(), angles.get()), deviating == 2 ? 0 : 2);
    }
    // 179.9 and 0.1 degrees are 0.2 apart.
    std::vector<float> wrapped(20, 179.9f);
    // Without the wrap at 180 degrees, half of the values would count as far off and the result
    // would be 2.
    for (size_t i = 0; i < 10; ++i)
        wrapped[i] = 0.1f;
    ArrayPtr angles = arrayOf(wrapped);
    EXPECT_EQ(columnStatsClassify(split.get(), angles.get()), 0);
    // No directions at all: the dominant angle is -1 and the run passes.
    ArrayPtr none = arrayOf({});
    EXPECT_EQ(columnStatsDominantAngle(none.get()), -1.0f);
    EXPECT_EQ(columnStatsClassify(split.get(), none.get()), 0);
    // Null angles mean no data, unlike the empty array above.
    EXPECT_EQ(columnStatsClassify(split.get(), nullptr), -1);
    // Split halves below half of the attempts: mostly unsplit stitches.
    ArrayPtr few = arrayOf({3.0f, 3.0f});
    // Two split values out of five attempts are 40 percent, just under half.
    few->attempts = 5;
    EXPECT_EQ(columnStatsClassify(few.get(), none.get()), 1);
    ArrayPtr empty = arrayOf({});
    EXPECT_EQ(columnStatsClassify(empty.get(), none.get()), -1);
}

TEST(ColumnStatsTest, DirectionIsFoldedIntoHalfATurn)
{
    // Opposite directions must fold together: (10, 0) and (-10, 0) both give 0. Up is negative y
    // here, so (10, -10) is 45 and (10, 10) is 135.
    struct Case {
        float qx, qy, expected;
    } cases[] = {{10, 0, 0}, {0, -10, 90}, {-10, 0, 0}, {10, 10, 135}, {10, -10, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(columnStatDirection(needle(0, 0), needle(c.qx, c.qy)), c.expected, 1e-4)
            << c.qx << "," << c.qy;
    // Halves round away from zero on both sides.
    EXPECT_EQ(respaceRound(2.5), 3.0);
    EXPECT_EQ(respaceRound(-2.5), -3.0);
}

// Classifies and marks the points, then measures the first column run found.
int32_t classifyRun(std::vector<PathPoint> points, float* dominant)
{
    int32_t n = static_cast<int32_t>(points.size());
    respaceClassifyPoints(points.data(), n);
    respaceFindColumns(points.data(), n);
    int32_t start = -1, end = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (start < 0 && (points[i].flags & kRespaceColumnStart))
            start = i;
        if (start >= 0 && (points[i].flags & kRespaceColumnEnd)) {
            end = i;
            break;
        }
    }
    // The codes -2 and -3 lie outside the results of columnStatsClassify expected here, so a
    // missing run or a failed measurement can't pass for a classification. In both cases dominant
    // is left unwritten.
    if (start < 0 || end < 0)
        return -2;
    ColumnStats* stats = columnStatsMeasure(points.data() + start, end - start + 1);
    if (!stats)
        return -3;
    int32_t kind = columnStatsClassify(stats->split, stats->angles);
    *dominant = columnStatsDominantAngle(stats->angles);
    // Kind and angle are taken from the arrays in stats before it is released.
    columnStatsFree(stats);
    return kind;
}

TEST(ColumnStatsTest, MeasuredRunsClassifyAsColumnOrFill)
{
    float dominant = 0;
    // Each zigzag stitch crosses the full width of 40 in one go, hence 1. The fill's 80 long rows
    // are cut into seven stitches of about 11.4 along x, hence 0 and a dominant angle near 0.
    EXPECT_EQ(classifyRun(zigzag(20, 40, {3}), &dominant), 1);
    EXPECT_EQ(classifyRun(fillRows(16, 80, 12, 4), &dominant), 0);
    EXPECT_NEAR(dominant, 0.0f, 0.5f);
    // Fewer than two complete windows: no data.
    std::vector<PathPoint> few = zigzag(6, 40, {3});
    // The marks are set by hand, so the short run is complete in form and only its length is at
    // issue.
    few[0].flags = kRespaceColumnStart | kRespaceSideA;
    for (size_t i = 1; i < few.size(); ++i)
        few[i].flags = i % 2 ? kRespaceSideB : kRespaceSideA;
    few.back().flags |= kRespaceColumnEnd;
    ColumnStats* stats = columnStatsMeasure(few.data(), 6);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(columnStatsClassify(stats->split, stats->angles), -1);
    columnStatsFree(stats);
    // With the end mark gone from the last point, the same six points are refused outright instead
    // of giving empty statistics.
    few.back().flags = kRespaceSideB;
    EXPECT_EQ(columnStatsMeasure(few.data(), 6), nullptr);
}

} // namespace
