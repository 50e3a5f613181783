#include "engine/geometry/resample.h"

#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

PathPoint PP(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    return PathPoint{x, y, kind, flags};
}

float dist(const PathPoint& a, const PathPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Runs the resampler and hands back the result as a vector (empty for null).
std::vector<PathPoint> resample(int32_t closed, const std::vector<PathPoint>& in, float stitch, float minimum,
                                int32_t randomMode = 0, int32_t insertKind = 0)
{
    int32_t n = -1;
    PathPoint* out = geomResampleOutline(closed, in.data(), (int32_t)in.size(), stitch, minimum, randomMode,
                                         insertKind, &n);
    std::vector<PathPoint> v;
    if (out)
        v.assign(out, out + n);
    else
        EXPECT_EQ(n, 0);
    free(out);
    return v;
}

void expectSame(const PathPoint& p, const PathPoint& q)
{
    EXPECT_EQ((float)p.x, (float)q.x);
    EXPECT_EQ((float)p.y, (float)q.y);
    EXPECT_EQ(p.kind, q.kind);
    EXPECT_EQ(p.flags, q.flags);
}

// A circle of 150 points, radius 1900 around (2000, 2000), each point up to 10 farther out at
// random (random15Next: seed it first).
std::vector<PointF> roughCircle()
{
    std::vector<PointF> circle;
    for (int i = 0; i < 150; ++i) {
        const double a = 2 * 3.14159265358979 * i / 150, r = 1900 + (random15Next() % 100) / 10.0;
        circle.push_back(
            PointF{static_cast<float>(2000 + r * std::cos(a)), static_cast<float>(2000 + r * std::sin(a))});
    }
    return circle;
}

} // namespace

TEST(ResampleEven, SplitsASegmentEvenly)
{
    // 10 long at stitch 3: four pieces of 2.5, the inner points with the insert kind and the
    // first point's flag byte.
    std::vector<PathPoint> in = {PP(0, 0, 5, 0x40), PP(10, 0, 5, 0x80)};
    std::vector<PathPoint> out = resample(0, in, 3, 0, 0, 0x142);
    ASSERT_EQ(out.size(), 5u);
    expectSame(out[0], in[0]);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(out[k].x, 2.5f * k, 1e-4);
        EXPECT_EQ(out[k].kind, 0x42);
        EXPECT_EQ(out[k].flags, 0x40);
    }
    expectSame(out[4], in[1]);
}

TEST(ResampleEven, SplitThresholdAtTolerance)
{
    struct Case {
        float length;
        size_t points;
    };
    // Stitch length 5: up to 5.01 stays whole.
    const Case cases[] = {{5.0f, 2}, {5.005f, 2}, {5.02f, 3}, {10.0f, 3}, {10.02f, 4}};
    for (const Case& c : cases) {
        std::vector<PathPoint> out = resample(0, {PP(0, 0), PP(c.length, 0)}, 5, 0);
        ASSERT_EQ(out.size(), c.points) << c.length;
        for (size_t k = 1; k < out.size(); ++k)
            EXPECT_NEAR(dist(out[k - 1], out[k]), c.length / (c.points - 1), 1e-4) << c.length;
        EXPECT_EQ((float)out.back().x, c.length);
    }
}

TEST(ResampleEven, OpenOutlineAtSeveralLengths)
{
    // An L of 12 and 8.
    std::vector<PathPoint> in = {PP(0, 0, 1, 1), PP(12, 0, 2, 2), PP(12, 8, 3, 3)};
    in[0].kind = in[1].kind = in[2].kind = 1;
    struct Case {
        float stitch;
        int first, second; // pieces on each leg
    };
    const Case cases[] = {{1, 12, 8}, {2.5f, 5, 4}, {4, 3, 2}, {7, 2, 2}, {12, 1, 1}, {20, 1, 1}};
    for (const Case& c : cases) {
        std::vector<PathPoint> out = resample(0, in, c.stitch, 0, 0, 9);
        ASSERT_EQ(out.size(), (size_t)(c.first + c.second + 1)) << c.stitch;
        expectSame(out[0], in[0]);
        expectSame(out[c.first], in[1]);
        expectSame(out.back(), in[2]);
        for (int k = 1; k < c.first; ++k) {
            EXPECT_NEAR(dist(out[k - 1], out[k]), 12.0f / c.first, 1e-4);
            EXPECT_EQ(out[k].kind, 9);
            EXPECT_EQ(out[k].flags, 1);
        }
        for (int k = c.first + 1; k < c.first + c.second; ++k) {
            EXPECT_NEAR(dist(out[k - 1], out[k]), 8.0f / c.second, 1e-4);
            EXPECT_EQ(out[k].kind, 9);
            EXPECT_EQ(out[k].flags, 2);
        }
    }
}

TEST(ResampleEven, ClosedOutlineAtSeveralLengths)
{
    std::vector<PathPoint> square = {PP(0, 0, 4, 1), PP(10, 0, 4, 2), PP(10, 10, 4, 3), PP(0, 10, 4, 4)};
    struct Case {
        float stitch;
        int perSide;
    };
    const Case cases[] = {{10, 1}, {3, 4}, {4, 3}, {2.5f, 4}, {2.49f, 5}, {15, 1}};
    for (const Case& c : cases) {
        std::vector<PathPoint> out = resample(1, square, c.stitch, 0, 0, 7);
        ASSERT_EQ(out.size(), (size_t)(4 * c.perSide + 1)) << c.stitch;
        for (int side = 0; side < 4; ++side)
            expectSame(out[side * c.perSide], square[side]);
        // Ends exactly at the first corner again.
        expectSame(out.back(), square[0]);
        for (size_t k = 1; k < out.size(); ++k) {
            EXPECT_NEAR(dist(out[k - 1], out[k]), 10.0f / c.perSide, 1e-3) << c.stitch;
            if (k % c.perSide) {
                EXPECT_EQ(out[k].kind, 7);
            }
        }
    }
}

TEST(ResampleEven, DropsAndKeeps)
{
    // One point, open or closed.
    EXPECT_EQ(resample(0, {PP(3, 4)}, 5, 0).size(), 1u);
    EXPECT_EQ(resample(1, {PP(3, 4)}, 5, 0).size(), 1u);
    // Different kinds: never split.
    std::vector<PathPoint> out = resample(0, {PP(0, 0, 1), PP(100, 0, 2)}, 10, 0);
    EXPECT_EQ(out.size(), 2u);
    // Points closer than 0.01 with the same kind: one.
    out = resample(0, {PP(0, 0), PP(0.005f, 0), PP(10, 0)}, 20, 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ((float)out[1].x, 10.0f);
    // Within minimum + 0.01 of the last kept point: dropped, but the final point ends the result.
    out = resample(0, {PP(0, 0), PP(10, 0), PP(10.5f, 0, 0, 3)}, 20, 1);
    ASSERT_EQ(out.size(), 2u);
    expectSame(out[1], PP(10.5f, 0, 0, 3));
    out = resample(0, {PP(0, 0), PP(10, 0), PP(11.0f, 0), PP(20, 0)}, 20, 1);
    ASSERT_EQ(out.size(), 3u); // 11 is 1.0 from 10: dropped
    EXPECT_EQ((float)out[1].x, 10.0f);
    out = resample(0, {PP(0, 0), PP(10, 0), PP(11.02f, 0), PP(20, 0)}, 20, 1);
    EXPECT_EQ(out.size(), 4u);
    // The only other point too near the start: appended only beyond a quarter of the drop distance.
    EXPECT_EQ(resample(0, {PP(0, 0), PP(0.4f, 0)}, 20, 1).size(), 1u);
    EXPECT_EQ(resample(0, {PP(0, 0), PP(0.6f, 0)}, 20, 1).size(), 2u);
    // Absurdly long segments are skipped; their end is dropped unless it is the final point.
    out = resample(0, {PP(0, 0), PP(400000, 0), PP(10, 0)}, 20, 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ((float)out[1].x, 10.0f);
    out = resample(0, {PP(0, 0), PP(10, 0), PP(400000, 0)}, 20, 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ((float)out[1].x, 400000.0f);
}

TEST(ResampleEven, MachineMoveSplitting)
{
    // Long moves between points of the same kind split at 118 with insert kind 42.
    std::vector<PathPoint> in = {PP(0, 0, 1), PP(300, 0, 1), PP(300, 50, 0), PP(300, 400, 1)};
    std::vector<PathPoint> out = resample(0, in, 118, 0, 0, 42);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_NEAR(out[1].x, 100, 1e-3);
    EXPECT_EQ(out[1].kind, 42);
    EXPECT_EQ(out[2].kind, 42);
    expectSame(out[3], in[1]);
    expectSame(out[4], in[2]); // kind changes: not split
    expectSame(out[5], in[3]);
}

TEST(ResampleEven, Failures)
{
    int32_t n = 7;
    std::vector<PathPoint> in = {PP(0, 0), PP(10, 0)};
    EXPECT_EQ(geomResampleOutline(0, nullptr, 2, 3, 0, 0, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
    n = 7;
    EXPECT_EQ(geomResampleOutline(0, in.data(), 0, 3, 0, 0, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(geomResampleOutline(0, in.data(), 2, 0.009f, 0, 0, 0, &n), nullptr);
    EXPECT_EQ(geomResamplePoints(0, nullptr, 2, 3, 0, 0, &n), nullptr);
    EXPECT_EQ(geomResamplePoints(0, nullptr, 2, 3, 0, 0, nullptr), nullptr);
}

TEST(ResampleRandom, FirstPieceFromTheProgramsGenerator)
{
    // Stitch 30, minimum 0: low 3.75, high 26.25, spread 22.5 (modulus 22), quarter 5.625.
    random15Seed(1);
    int32_t r = random15Next() % 22;
    float first = r + 3.75f;
    random15Seed(1);
    std::vector<PathPoint> out = resample(0, {PP(0, 0, 0, 2), PP(100, 0, 0, 3)}, 30, 0, 1, 5);
    int whole = (int)((100 - first) / 30);
    ASSERT_EQ(out.size(), (size_t)(whole + 3));
    EXPECT_NEAR(out[1].x, first, 1e-4);
    EXPECT_EQ(out[1].kind, 5);
    EXPECT_EQ(out[1].flags, 2);
    for (int k = 2; k <= whole + 1; ++k) {
        EXPECT_NEAR(out[k].x, first + 30 * (k - 1), 1e-3);
        EXPECT_EQ(out[k].kind, 5);
    }
    expectSame(out.back(), PP(100, 0, 0, 3));

    // The same seed gives the same stitches.
    random15Seed(1);
    std::vector<PathPoint> again = resample(0, {PP(0, 0, 0, 2), PP(100, 0, 0, 3)}, 30, 0, 1, 5);
    ASSERT_EQ(again.size(), out.size());
    for (size_t k = 0; k < out.size(); ++k)
        expectSame(again[k], out[k]);
}

// Random pieces lie between the minimum and the stitch length; the last whole piece of a segment
// takes up a rest shorter than the minimum, so it may reach stitch + minimum.
TEST(ResampleRandom, ClosedOutlinePiecesStayInRange)
{
    std::vector<PathPoint> square = {PP(0, 0), PP(100, 0), PP(100, 100), PP(0, 100)};
    random15Seed(77);
    for (float stitch : {12.0f, 25.0f, 40.0f}) {
        std::vector<PathPoint> out = resample(1, square, stitch, 2, 1, 0);
        ASSERT_GT(out.size(), 8u);
        expectSame(out.front(), square[0]);
        expectSame(out.back(), square[0]);
        for (size_t k = 1; k < out.size(); ++k) {
            EXPECT_LE(dist(out[k - 1], out[k]), stitch + 2.01f) << stitch;
            EXPECT_GE(dist(out[k - 1], out[k]), 2.0f - 1e-3f) << stitch;
        }
    }
    // A spread below 1 still works (the first piece is the low length).
    std::vector<PathPoint> out = resample(0, {PP(0, 0), PP(10, 0)}, 2, 1, 1, 0);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ((float)out.back().x, 10.0f);
}

TEST(ResamplePoints, PointFArrays)
{
    std::vector<PointF> in = {{0, 0}, {10, 0}, {10, 10}};
    int32_t n = 0;
    PointF* out = geomResamplePoints(0, in.data(), 3, 5, 0, 0, &n);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(n, 5);
    EXPECT_EQ((float)out[2].x, 10.0f);
    EXPECT_EQ((float)out[4].y, 10.0f);
    free(out);
    out = geomResamplePoints(1, in.data(), 3, 5, 0, 0, nullptr);
    ASSERT_NE(out, nullptr);
    free(out);
}

TEST(ResamplePoints, SameCoordinatesAsTheRecords)
{
    // Plain points are resampled without going through ten-byte records: every coordinate must
    // come out as the records give it, bit for bit. Outlines with points to drop, segments just
    // under and over the split length, long segments, far coordinates and a point that is not a
    // number, open and closed, at several lengths.
    random15Seed(11);
    std::vector<std::vector<PointF>> outlines = {
        {{0, 0}, {10, 0}, {10, 10}},
        {{0, 0}, {0.005f, 0.003f}, {2.01f, 0}, {2.02f, 0.001f}, {40, 3}, {40.2f, 3.1f}, {0, 80}},
        {{3000.37f, 2999.91f}, {3999.99f, 3000.01f}, {4000.02f, 4000.03f}, {2000.5f, 3999.97f}},
        {{1, 1}, {NAN, 5}, {9, 9}, {1, 9}},
    };
    outlines.push_back(roughCircle());
    for (const std::vector<PointF>& in : outlines)
        for (int32_t closed : {0, 1})
            for (float stitch : {0.5f, 2.0f, 3.3f, 40.0f})
                for (float minimum : {0.0f, 0.1f, 1.5f}) {
                    std::vector<PathPoint> records;
                    for (const PointF& q : in)
                        records.push_back(PP(q.x, q.y));
                    const std::vector<PathPoint> expected = resample(closed, records, stitch, minimum);
                    int32_t n = -1;
                    PointF* out =
                        geomResamplePoints(closed, in.data(), (int32_t)in.size(), stitch, minimum, 0, &n);
                    ASSERT_NE(out, nullptr);
                    ASSERT_EQ((size_t)n, expected.size()) << "stitch " << stitch << " minimum " << minimum;
                    for (int32_t i = 0; i < n; ++i) {
                        EXPECT_EQ(std::memcmp(&out[i].x, &expected[i].x, sizeof(float)), 0) << i;
                        EXPECT_EQ(std::memcmp(&out[i].y, &expected[i].y, sizeof(float)), 0) << i;
                    }
                    free(out);
                }
    int32_t n = -1;
    EXPECT_EQ(geomResamplePoints(1, outlines[0].data(), 0, 2, 0, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(geomResamplePoints(1, outlines[0].data(), 3, 0.001f, 0, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(ResamplePoints, PlannedRunsMakeTheClosedOutlinesPoints)
{
    // A closed outline's resampling planned run by run: the runs' points, each made on its own,
    // are the resampler's points bit for bit (the last run ending at the first point), for outlines
    // with points to drop, near repeats, segments around the split length and long ones, at several
    // lengths. No plan for an outline with a point that is not a number or far out (10^4 or more),
    // with fewer than two points to give, or split in pieces too short to be sure to keep.
    random15Seed(12);
    std::vector<std::vector<PointF>> outlines = {
        {{0, 0}, {10, 0}, {10, 10}},
        {{0, 0}, {0.005f, 0.003f}, {2.01f, 0}, {2.02f, 0.001f}, {40, 3}, {40.2f, 3.1f}, {0, 80}, {0.004f, 0}},
        {{3000.37f, 2999.91f}, {3999.99f, 3000.01f}, {4000.02f, 4000.03f}, {2000.5f, 3999.97f}},
    };
    outlines.push_back(roughCircle());
    for (const std::vector<PointF>& in : outlines)
        for (float stitch : {0.5f, 2.0f, 3.3f, 40.0f})
            for (float minimum : {0.0f, 0.1f, 1.5f}) {
                int32_t n = -1;
                PointF* expected =
                    geomResamplePoints(1, in.data(), (int32_t)in.size(), stitch, minimum, 0, &n);
                ASSERT_NE(expected, nullptr);
                std::vector<GeomResampleRun> runs;
                const int32_t total =
                    geomResamplePlanClosed(in.data(), (int32_t)in.size(), stitch, minimum, &runs);
                ASSERT_EQ(total, n) << "stitch " << stitch << " minimum " << minimum;
                std::vector<PointF> made(total);
                int32_t next = 0;
                for (const GeomResampleRun& run : runs) {
                    EXPECT_EQ(run.first, next);
                    next = run.first + run.count;
                    geomResampleRunPoints(run, made.data() + run.first);
                }
                EXPECT_EQ(next, total);
                EXPECT_EQ(std::memcmp(made.data(), expected, sizeof(PointF) * total), 0)
                    << "stitch " << stitch << " minimum " << minimum;
                free(expected);
            }
    std::vector<GeomResampleRun> runs;
    const std::vector<PointF> notNumber{{1, 1}, {NAN, 5}, {9, 9}, {1, 9}};
    const std::vector<PointF> farOut{{0, 0}, {10000, 0}, {0, 10}};
    const std::vector<PointF> onePoint{{5, 5}, {5.001f, 5}};
    // A number missing or infinite in the middle of an outline whose other points are small.
    const std::vector<PointF> notNumberMiddle{{0, 0},   {20, 0},  {40, 0}, {40, NAN},
                                              {40, 20}, {20, 20}, {0, 20}};
    const std::vector<PointF> infiniteMiddle{{0, 0}, {20, 0}, {INFINITY, 10}, {40, 20}, {0, 20}};
    const std::vector<PointF> negativeInfinite{{0, 0}, {20, 0}, {20, -INFINITY}, {0, 20}};
    for (const std::vector<PointF>* in :
         {&notNumber, &farOut, &onePoint, &notNumberMiddle, &infiniteMiddle, &negativeInfinite}) {
        EXPECT_EQ(geomResamplePlanClosed(in->data(), (int32_t)in->size(), 2, 0.1f, &runs), 0);
        EXPECT_TRUE(runs.empty());
    }
    EXPECT_EQ(geomResamplePlanClosed(outlines[0].data(), 3, 0.05f, 0, &runs), 0);
    EXPECT_TRUE(runs.empty());
}

TEST(ResampleAppend, GrowsInBlocks)
{
    PathPoint* arr = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ptsAppend10(&arr, &count, PP(0, 0)), 1);
    PathPoint* block = arr;
    for (int i = 1; i < 1024; ++i)
        ASSERT_EQ(ptsAppend10(&arr, &count, PP((float)i, 0, (uint8_t)i)), 1);
    EXPECT_EQ(arr, block); // the first block holds 1024 points
    ASSERT_EQ(ptsAppend10(&arr, &count, PP(1024, 0)), 1);
    EXPECT_NE(arr, block); // the 1025th point moved the array
    EXPECT_EQ(count, 1025);
    for (int i = 0; i < 1025; ++i)
        ASSERT_EQ((float)arr[i].x, (float)i);
    EXPECT_EQ(arr[1023].kind, (uint8_t)1023);
    free(arr);

    // The distinct append skips a point within 0.01 of the last with the same kind byte.
    arr = nullptr;
    count = 0;
    ptsAppendDistinct10(&arr, &count, PP(1, 1, 3, 0));
    EXPECT_EQ(ptsAppendDistinct10(&arr, &count, PP(1.009f, 0.991f, 3, 7)), 1);
    EXPECT_EQ(count, 1);
    ptsAppendDistinct10(&arr, &count, PP(1.009f, 0.991f, 4, 0));
    EXPECT_EQ(count, 2);
    ptsAppendDistinct10(&arr, &count, PP(1.02f, 0.991f, 4, 0));
    EXPECT_EQ(count, 3);
    free(arr);
}

TEST(ResampleAppend, ClampedStep)
{
    PathPoint out{};
    PathPoint a = PP(0, 0, 1, 2), b = PP(10, 0, 3, 4);
    geomStepTowardClamped10(&out, a, b, 0.01f);
    expectSame(out, a);
    geomStepTowardClamped10(&out, a, b, 4);
    EXPECT_NEAR(out.x, 4, 1e-5);
    EXPECT_EQ(out.kind, 1);
    EXPECT_EQ(out.flags, 2);
    geomStepTowardClamped10(&out, a, b, 9.995f);
    expectSame(out, b);
    geomStepTowardClamped10(&out, a, b, 25);
    expectSame(out, b);
}
