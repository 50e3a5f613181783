#include "engine/kernels/parallelstitch.h"

#include "engine/areas/tests/failing_alloc.h"
#include "engine/areas/tests/ring_fixture.h"
#include "engine/geometry/hittest.h"
#include "engine/kernels/parallelspiral.h"
#include "engine/kernels/tests/outline_fixture.h"
#include "engine/records/tests/trace_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Points = std::vector<PointF>;

const double kPi = 3.141592653589793;
const float kLength = 30; // stitch length of the shape tests
const float kSpacing = 4; // row spacing of the shape tests

// Two discs of radius 150, 500 apart, joined by a neck 60 wide (at scale 1).
Points dumbbell(double scale = 1)
{
    Points p;
    const double from = std::asin(30.0 / 150), to = 2 * kPi - from;
    for (int i = 0; i <= 48; ++i) {
        const double a = from + (to - from) * i / 48;
        p.push_back({(float)(scale * (500 - 150 * std::cos(a))), (float)(scale * 150 * std::sin(a))});
    }
    for (int i = 0; i <= 48; ++i) {
        const double a = from + (to - from) * i / 48;
        p.push_back({(float)(scale * 150 * std::cos(a)), (float)(scale * -150 * std::sin(a))});
    }
    return p;
}

struct Stitches {
    Points points;
    bool made = false;
};

Stitches generate(const Points& outline, PointF entry, double length = kLength, double spacing = kSpacing)
{
    Stitches s;
    int32_t count = -1;
    PointF* r =
        parallelGenerate(outline.data(), (int32_t)outline.size(), length, spacing, entry.x, entry.y, &count);
    s.made = r != nullptr;
    if (r) {
        s.points.assign(r, r + count);
        free(r);
    } else {
        EXPECT_EQ(count, 0);
    }
    return s;
}

// Distances from needle points to the parts of the run more than 100 units away along it: the
// neighbouring turns.
std::vector<double> turnGaps(const Points& run)
{
    std::vector<double> along(run.size(), 0);
    for (size_t i = 1; i < run.size(); ++i)
        along[i] = along[i - 1] + dist(run[i - 1], run[i]);
    std::vector<double> gaps;
    for (size_t i = 0; i < run.size(); i += 3) {
        double best = 1e300;
        for (size_t k = 0; k + 1 < run.size(); ++k)
            if (std::fabs(along[k] - along[i]) > 100 && std::fabs(along[k + 1] - along[i]) > 100)
                best = std::fmin(best, segmentDistance(run[k], run[k + 1], run[i]));
        gaps.push_back(best);
    }
    std::sort(gaps.begin(), gaps.end());
    return gaps;
}

// The run fills the shape: every point of a grid inside it, two spacings or more from the outline,
// lies within a spacing of the run.
void expectFilled(const Points& outline, const Points& run)
{
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (PointF p : outline) {
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
    }
    int holes = 0, samples = 0;
    for (float x = minX; x <= maxX; x += 10) {
        for (float y = minY; y <= maxY; y += 10) {
            const PointF p{x, y};
            if (!geomPointInsidePolygon(x, y, outline.data(), (int32_t)outline.size()) ||
                areatest::ringDistance(outline, p) < 2 * kSpacing)
                continue;
            ++samples;
            double best = 1e300;
            for (size_t k = 0; k + 1 < run.size(); ++k)
                best = std::fmin(best, segmentDistance(run[k], run[k + 1], p));
            if (best > kSpacing) {
                ++holes;
                ADD_FAILURE() << "no stitch near " << x << "," << y;
            }
        }
    }
    EXPECT_GT(samples, 50);
    EXPECT_EQ(holes, 0);
}

// The needle points of shapes with straight and curved edges, a concave corner and two lobes: one
// run from the entry, no stitch longer than the stitch length, every point inside (or within the
// half unit by which the outline's inserted middles are moved), neighbouring turns one spacing
// apart and the whole shape covered.
TEST(ParallelGenerate, ShapesAreFilledWithOneRun)
{
    struct Case {
        const char* name;
        Points outline;
        PointF entry;
    } cases[] = {
        {"rectangle", {{0, 0}, {600, 0}, {600, 400}, {0, 400}}, {0, 0}},
        {"disc", areatest::circle(0, 0, 250, 64), {250, 0}},
        {"L-shape", {{0, 0}, {400, 0}, {400, 150}, {150, 150}, {150, 500}, {0, 500}}, {200, 0}},
        {"dumbbell", dumbbell(), dumbbell()[60]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stitches s = generate(c.outline, c.entry);
        ASSERT_TRUE(s.made);
        ASSERT_GT(s.points.size(), 500u);
        EXPECT_NEAR(s.points.front().x, c.entry.x, 1e-3);
        EXPECT_NEAR(s.points.front().y, c.entry.y, 1e-3);
        for (size_t i = 0; i < s.points.size(); ++i) {
            const PointF p = s.points[i];
            if (i > 0) {
                EXPECT_LE(dist(s.points[i - 1], p), kLength + 0.01) << i;
            }
            if (!geomPointInsidePolygon(p.x, p.y, c.outline.data(), (int32_t)c.outline.size())) {
                EXPECT_LE(areatest::ringDistance(c.outline, p), 0.75) << i << ": " << p.x << "," << p.y;
            }
        }
        const std::vector<double> gaps = turnGaps(s.points);
        EXPECT_NEAR(gaps[gaps.size() / 2], kSpacing, 0.5) << "median gap between turns";
        EXPECT_GE(gaps[gaps.size() / 10], 3.0);
        EXPECT_LE(gaps[gaps.size() * 9 / 10], 5.5);
        expectFilled(c.outline, s.points);
    }
}

// Thin and spiky shapes, where inner turns would come out inverted beyond the middle: every needle
// point lies inside the outline (or within the tolerance) and no stitch is longer than the stitch
// length, with spacings up to that of the shape.
TEST(ParallelGenerate, SharpShapesStayInside)
{
    for (const areatest::SharpShape& shape : areatest::sharpShapes()) {
        for (float spacing : {4.0f, 16.8f}) {
            SCOPED_TRACE(std::string(shape.name) + " at spacing " + std::to_string(spacing));
            const Stitches s = generate(shape.ring, shape.ring[0], kLength, spacing);
            // The first turn of a sliver leaves no room for the wider spacing: it is refused.
            ASSERT_TRUE(s.made || spacing > kSpacing);
            for (size_t i = 0; i < s.points.size(); ++i) {
                const PointF p = s.points[i];
                if (i > 0) {
                    EXPECT_LE(dist(s.points[i - 1], p), kLength + 0.01) << i;
                }
                if (!geomPointInsidePolygon(p.x, p.y, shape.ring.data(), (int32_t)shape.ring.size())) {
                    EXPECT_LE(areatest::ringDistance(shape.ring, p), kParallelOutlineTolerance)
                        << i << ": " << p.x << "," << p.y;
                }
            }
        }
    }
}

// The spiral of a rectangle ends in its middle; its last turn, which would run on across the
// turns laid before, is cut back.
TEST(ParallelGenerate, RectangleEndsInTheMiddle)
{
    const Stitches s = generate({{0, 0}, {600, 0}, {600, 400}, {0, 400}}, {0, 0});
    ASSERT_TRUE(s.made);
    const PointF last = s.points.back();
    EXPECT_GT(last.x, 190);
    EXPECT_LT(last.x, 410);
    EXPECT_NEAR(last.y, 200, 2 * kSpacing);
}

// The narrower side must be more than three spacings; lengths and spacings below 0.01 (the float
// 0.01 included) and broken outlines are refused.
TEST(ParallelGenerate, Refusals)
{
    const Points band{{0, 0}, {200, 0}, {200, 12}, {0, 12}};
    EXPECT_FALSE(generate(band, {0, 0}).made) << "exactly three spacings";
    EXPECT_TRUE(generate({{0, 0}, {200, 0}, {200, 13}, {0, 13}}, {0, 0}).made) << "a little wider";
    const Points square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Case {
        const char* name;
        double length, spacing;
    } cases[] = {
        {"stitch length 0", 0, 4},
        {"negative stitch length", -30, 4},
        {"float 0.01 length", 0.01f, 4},
        {"spacing 0.001", 30, 0.001},
        {"spacing 0", 30, 0},
        {"not a number", NAN, 4},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(generate(square, {0, 0}, c.length, c.spacing).made) << c.name;
    const Points small{{0, 0}, {13, 0}, {13, 13}, {0, 13}};
    EXPECT_TRUE(generate(small, {0, 0}, 0.011, 4).made) << "a length just above 0.01";
    EXPECT_FALSE(generate({}, {0, 0}).made);
    EXPECT_FALSE(generate({{0, 0}, {100, 0}, {100, NAN}, {0, 100}}, {0, 0}).made);
    int32_t count = 5;
    EXPECT_EQ(parallelGenerate(nullptr, 4, 30, 4, 0, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(parallelFits(square.data(), 4, 0.001f), 0);
    EXPECT_EQ(parallelFits(square.data(), 4, 33.3f), 1);
    EXPECT_EQ(parallelFits(square.data(), 4, 33.4f), 0);
}

// Both directions round are built; with equal point counts the reversed outline wins. A square
// entered at a corner spirals the same either way round, so the run leaves along the edge that
// comes last in the outline's own order.
TEST(ParallelGenerate, EqualPassesTakeTheReversedDirection)
{
    const Stitches s = generate({{0, 0}, {300, 0}, {300, 300}, {0, 300}}, {0, 0});
    ASSERT_TRUE(s.made);
    EXPECT_NEAR(s.points[1].x, 0.5, 1) << "down the edge to (0, 300)";
    EXPECT_GT(s.points[1].y, 1);
}

TEST(ParallelStartAtEntry, RingStartsAtTheEntry)
{
    const Points quad{{0, 0}, {100, 0}, {150, 100}, {0, 100}};
    const Points square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Case {
        const char* name;
        const Points& outline;
        PointF entry;
        Points start; // the first points written
    } cases[] = {
        {"on a vertex", quad, {100, 0}, {{100, 0}, {125.5f, 50.5f}, {150, 100}}},
        {"on the first vertex", quad, {0, 0}, {{0, 0}, {50.5f, 0.5f}, {100, 0}}},
        {"on the segment leaving the nearest vertex",
         quad,
         {110, 20},
         {{110, 20}, {150, 100}, {75.5f, 100.5f}}},
        {"on the segment arriving at it", quad, {80, 0}, {{80, 0}, {100, 0}, {125.5f, 50.5f}}},
        // Square to the leaving segment: the ring starts at the corner.
        {"beside a right-angled corner", square, {80, 0}, {{100, 0}, {100.5f, 50.5f}, {100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points out(8);
        int32_t count = 0;
        parallelStartAtEntry(c.outline.data(), 4, c.entry.x, c.entry.y, out.data(), &count);
        ASSERT_GE(count, (int32_t)c.start.size());
        EXPECT_LE(count, 8);
        for (size_t i = 0; i < c.start.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.start[i].x, 1e-4) << i;
            EXPECT_NEAR(out[i].y, c.start[i].y, 1e-4) << i;
        }
    }
}

// Traces of the resampling land in this buffer.
std::string gTraced;

class ParallelResampleTraces : public ::testing::Test
{
protected:
    static int create() { return 1; }
    static void nothing() {}
    static void sink(const char* text) { gTraced += text; }
    void SetUp() override
    {
        static const TraceDisplay display{create, nothing, nothing};
        gTraced.clear();
        traceSetDisplay(&display);
        traceSetDebugSink(sink);
        traceMonitorOpen();
        traceSetThreshold(-1); // echo messages to the debugger output
    }
    void TearDown() override { traceResetForTests(); }
};

Points resample(const Points& spiral, float length, float spacing)
{
    int32_t count = (int32_t)spiral.size();
    PointF* r = parallelResample(spiral.data(), &count, length, spacing);
    Points out;
    if (r)
        out.assign(r, r + count);
    free(r);
    return out;
}

// A zigzag spiral keeps a needle point at every corner, more than the first estimate of the output
// holds: the resampling starts again with more room. The spiral stays as it came in, so the result
// is the one a first attempt with enough room gives: the same spiral with a long tail (a larger
// estimate, no restart) gives the same points up to where the shorter spiral ends.
TEST_F(ParallelResampleTraces, RestartsGiveTheResultOfAFirstAttempt)
{
    Points zigzag;
    for (int i = 0; i <= 2000; ++i)
        zigzag.push_back({i * 2.0f, (i % 2) * 2.0f});
    const Points before = zigzag;
    const Points tight = resample(zigzag, 30, 4);
    EXPECT_NE(gTraced.find("<SP(T"), std::string::npos) << "the first estimate was too small";
    ASSERT_GT(tight.size(), 3000u);
    EXPECT_TRUE(memcmp(zigzag.data(), before.data(), before.size() * sizeof(PointF)) == 0);

    gTraced.clear();
    Points tailed = zigzag;
    tailed.push_back({4000, 100000});
    const Points roomy = resample(tailed, 30, 4);
    EXPECT_EQ(gTraced, "") << "room enough at once";
    // The shorter spiral ends with its last two points where the longer one walks on.
    ASSERT_GT(roomy.size(), tight.size());
    for (size_t i = 0; i + 2 < tight.size(); ++i) {
        ASSERT_EQ(tight[i].x, roomy[i].x) << i;
        ASSERT_EQ(tight[i].y, roomy[i].y) << i;
    }
}

TEST(ParallelResample, CornersStayAndStitchesFollowTheSpiral)
{
    // A sharp corner is a needle point even where the stitch length would pass it.
    const Points corner{{0, 0}, {100, 0}, {110, 0}, {60, 20}, {0, 40}, {-10, 40}};
    const Points withCorner = resample(corner, 30, 4);
    bool found = false;
    for (PointF p : withCorner)
        found = found || dist(p, {110, 0}) < 1e-3;
    EXPECT_TRUE(found) << "the corner at (110, 0)";

    // A stitch length far above the spacing on a tight curve: steps shorten until every stitch stays
    // within a quarter spacing of the spiral.
    Points curve;
    for (int i = 0; i <= 200; ++i)
        curve.push_back({(float)(40 * std::cos(i * 0.03)), (float)(40 * std::sin(i * 0.03))});
    const Points r = resample(curve, 60, 4);
    ASSERT_GT(r.size(), 10u);
    for (size_t i = 1; i + 2 < r.size(); ++i) {
        EXPECT_LE(dist(r[i - 1], r[i]), 60 + 0.01);
        const PointF middle{(r[i - 1].x + r[i].x) / 2, (r[i - 1].y + r[i].y) / 2};
        EXPECT_NEAR(dist(middle, {0, 0}), 40, 1.0 + 1e-3) << i;
    }
    EXPECT_TRUE(resample(curve, 0.001f, 4).empty());
}

TEST(ParallelCleanups, ShortStitchesStraightRunsAndCorners)
{
    EXPECT_FLOAT_EQ(parallelCornerCos({0, 0}, {1, 0}, {2, 0}), -1);
    EXPECT_NEAR(parallelCornerCos({0, 0}, {1, 0}, {1, 1}), 0, 1e-6);
    EXPECT_FLOAT_EQ(parallelCornerCos({1, 0}, {1, 0}, {2, 0}), -1) << "zero vector";

    // Two short stitches in a row: both inner ends move to their neighbours' middles.
    Points s{{0, 0}, {10, 0}, {11, 0}, {12, 0}, {22, 0}, {32, 0}};
    int32_t count = 6;
    parallelSmoothShort(s.data(), 0, &count, 2.828427f);
    EXPECT_EQ(count, 6);
    EXPECT_FLOAT_EQ(s[1].x, 5.5f);
    EXPECT_FLOAT_EQ(s[3].x, 16.5f);

    // Points on a straight run within the length of the point kept before are dropped.
    Points d{{0, 0}, {3, 0}, {6, 0}, {9, 0}, {9, 10}, {9, 12}};
    count = 6;
    parallelDropStraight(d.data(), 0, &count, 6);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(d[1].x, 9);
    EXPECT_EQ(d[2].y, 10);
    EXPECT_EQ(d[3].y, 12);

    // Corners of the spiral between two output points are inserted before the last.
    const Points spiral{{10, 0}, {10, 10}, {5, 10.2f}, {0, 10.4f}};
    Points out{{0, 0}, {0, 10}, {}, {}, {}};
    count = 2;
    EXPECT_EQ(parallelKeepCorners(spiral.data(), 0, 4, out.data(), &count, -0.5f), 1);
    const Points want{{0, 0}, {10, 0}, {10, 10}, {0, 10.4f}, {0, 10}};
    ASSERT_EQ(count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].x, want[i].x) << i;
        EXPECT_EQ(out[i].y, want[i].y) << i;
    }
}

// An allocation that fails makes the generation return null with nothing left allocated, or, where
// the spiral starts again with more room, gives the same run.
TEST(ParallelGenerate, AllocationFailuresLeaveNothing)
{
    const Points outline = dumbbell(0.4);
    const Stitches plain = generate(outline, outline[60]);
    ASSERT_TRUE(plain.made);
    int failures = 0;
    for (int n = 1; n < 500; ++n) {
        allocFailAfter(n);
        const Stitches s = generate(outline, outline[60]);
        const bool hit = allocFailed() != 0;
        allocFailAfter(0);
        if (!hit) {
            EXPECT_TRUE(s.made);
            EXPECT_EQ(s.points.size(), plain.points.size());
            break;
        }
        ++failures;
        if (s.made) {
            ASSERT_EQ(s.points.size(), plain.points.size()) << n;
            EXPECT_TRUE(memcmp(s.points.data(), plain.points.data(), s.points.size() * sizeof(PointF)) == 0)
                << n;
        }
    }
    EXPECT_GT(failures, 5);
}

} // namespace
