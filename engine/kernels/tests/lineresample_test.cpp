/*
 * Tests the two line resamplers, one walking in exact steps and one stopping on corners, and the
 * helpers around them that even out the last stitch, size buffers, measure the walk and find the
 * nearest point. Most tests build an outline, send it through one local wrapper that picks the
 * resampler, and check positions or stitch lengths; others call the functions directly where the
 * buffer or its room matters. The jitter test depends on a shared random generator, which it seeds
 * before each run.
 */
#include "engine/kernels/lineresample.h"

#include "engine/kernels/tests/outline_fixture.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

enum Resampler { kExact, kCorners };

// Returns the points, or an empty vector when the resampler gives 0 or an error code. A test that
// must tell those two apart passes result to get the raw return value.
std::vector<PointF> resample(Resampler which, const Outline& o, bool closed, float step, int keepLast = 0,
                             int jitter = 0, int32_t* result = nullptr, int32_t capacity = 4096)
{
    std::vector<PointF> out((size_t)capacity);
    const int32_t n = which == kExact ? lineResampleExact(o.n(), o.contours.data(), o.points.data(), closed,
                                                          step, keepLast, jitter, out.data(), capacity)
                                      : lineResampleCorners(o.n(), o.contours.data(), o.points.data(), closed,
                                                            step, keepLast, jitter, out.data(), capacity);
    if (result)
        *result = n;
    // A negative code cast to size_t would ask for an enormous vector, so anything not above 0
    // becomes an empty one.
    out.resize(n > 0 ? (size_t)n : 0);
    return out;
}

void expectXs(const std::vector<PointF>& got, const std::vector<float>& xs)
{
    // A wrong count ends this helper before the loop could index past got.
    ASSERT_EQ(got.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(got[i].x, xs[i], 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, 0, 1e-3) << "point " << i;
    }
}

TEST(LineResample, StraightLinesGiveTheWorkedPoints)
{
    // At step 40 the 20 left after 80 is exactly half a step, so 80 stays and 100 follows it. In
    // the corner walk at step 30, the 70 left after the first stitch is split into two of 35,
    // which gives 65.
    struct Case {
        Resampler which;
        std::vector<PointF> line;
        float step;
        std::vector<float> xs;
    } cases[] = {
        // Whole steps; the remaining 10 is less than half a step, so the end point replaces 90.
        {kExact, {{0, 0}, {100, 0}}, 30, {0, 30, 60, 100}},
        {kExact, {{0, 0}, {100, 0}}, 40, {0, 40, 80, 100}},
        // The exact walk passes the vertex at 45; the corner walk hits it and divides the rest evenly.
        {kExact, {{0, 0}, {45, 0}, {100, 0}}, 30, {0, 30, 60, 100}},
        {kCorners, {{0, 0}, {45, 0}, {100, 0}}, 30, {0, 45, 72.5f, 100}},
        {kCorners, {{0, 0}, {100, 0}}, 30, {0, 30, 65, 100}},
        // Shorter than half a step: the end point alone.
        {kExact, {{0, 0}, {10, 0}}, 30, {10}},
        {kCorners, {{0, 0}, {10, 0}}, 30, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.which == kExact ? "exact" : "corners") << " step " << c.step);
        expectXs(resample(c.which, Outline().add(c.line), false, c.step), c.xs);
    }
}

// Properties of both resamplers over a table of outlines.
TEST(LineResample, OpenLinesEndOnTheirLastPointWithBoundedStitches)
{
    const std::vector<std::vector<PointF>> lines{
        {{0, 0}, {1000, 0}},
        {{0, 0}, {300, 0}, {300, 250}, {-40, 260}},
        {{5, 5}, {7, 9}, {11, 3}, {200, 40}, {210, 41}, {400, -90}},
    };
    for (Resampler which : {kExact, kCorners}) {
        for (const auto& line : lines) {
            for (float step : {12.0f, 25.0f, 33.3f}) {
                const std::vector<PointF> r = resample(which, Outline().add(line), false, step);
                // The checks below read the point before the last, which needs at least two.
                ASSERT_GE(r.size(), 2u);
                EXPECT_NEAR(r.back().x, line.back().x, 1e-4);
                EXPECT_NEAR(r.back().y, line.back().y, 1e-4);
                EXPECT_EQ(r.front().x, line.front().x);
                // The exact walk never stitches longer than the step but at the end; the corner walk
                // divides each stretch into the nearest whole number of stitches. An end nearer than
                // half a step to the last needle point takes that point's place.
                const double longest = which == kExact ? step : 1.5 * step;
                for (size_t i = 1; i + 1 < r.size(); ++i)
                    EXPECT_LE(dist(r[i - 1], r[i]), longest + 1e-3) << i;
                // The end may take the place of a point less than half a step away, so this stitch
                // can grow to 1.5 steps: at step 12, up to 18.
                EXPECT_LE(dist(r[r.size() - 2], r.back()), 1.5 * step + 1e-3);
                // On a straight line the distance between two points equals the length walked
                // between them, so the step can be checked for equality and not just as an upper
                // bound.
                if (which == kExact && line.size() == 2) { // whole steps apart, but for the end
                    for (size_t i = 1; i + 1 < r.size(); ++i)
                        EXPECT_NEAR(dist(r[i - 1], r[i]), step, 1e-3) << i;
                }
            }
        }
    }
}

TEST(LineResample, CornersKeepARightAngleVertex)
{
    // The edge of 100 is no multiple of 30, so exact steps fall at 60 and 90 and miss the vertex.
    // A step of 25 would land on it and no longer tell the resamplers apart.
    const Outline o = Outline().add({{0, 0}, {100, 0}, {100, 100}});
    auto hasVertex = [](const std::vector<PointF>& r) {
        for (PointF p : r)
            if (dist(p, PointF{100, 0}) < 1e-3)
                return true;
        return false;
    };
    EXPECT_TRUE(hasVertex(resample(kCorners, o, false, 30)));
    EXPECT_FALSE(hasVertex(resample(kExact, o, false, 30)));
}

TEST(LineResample, ClosedWalkWithoutKeepLastNeverEndsOnItsStart)
{
    for (Resampler which : {kExact, kCorners}) {
        // Steps 20 and 25 divide the 400 around the square, so a plain walk would land on its
        // start again; 30 and 47 leave a remainder.
        for (float step : {20.0f, 25.0f, 30.0f, 47.0f}) {
            const Outline o = Outline().add(squarePoints(0, 0, 100), true);
            const std::vector<PointF> r = resample(which, o, true, step, 0);
            ASSERT_GE(r.size(), 4u);
            EXPECT_GT(dist(r.back(), r.front()), 0.01) << step;
            // Keeping the last point may add one but must not lose any, hence the comparison by
            // count alone.
            const std::vector<PointF> kept = resample(which, o, true, step, 1);
            EXPECT_GE(kept.size(), r.size());
        }
    }
}

TEST(LineResample, TheGapBetweenContoursIsWalkedLikeAChord)
{
    const Outline o = Outline().add({{0, 0}, {50, 0}}).add({{150, 0}, {200, 0}});
    const std::vector<PointF> r = resample(kExact, o, false, 20);
    int inGap = 0;
    for (PointF p : r)
        inGap += p.x > 50 && p.x < 150;
    // Steps of 20 from 0 fall at 60, 80, 100, 120 and 140 inside the gap, so five points are
    // expected and four are enough to pass.
    EXPECT_GE(inGap, 4);
    for (size_t i = 1; i + 1 < r.size(); ++i)
        EXPECT_NEAR(dist(r[i - 1], r[i]), 20, 1e-3);
}

TEST(LineResample, JitterDrawsStepsBetweenHalfAndTheFullStep)
{
    random15Seed(7);
    const Outline o = Outline().add({{0, 0}, {2000, 0}});
    const std::vector<PointF> r = resample(kExact, o, false, 40, 0, 1);
    ASSERT_GT(r.size(), 50u);
    // The last stitch is left out because it runs to the line's end, whatever length remains, and
    // not to a drawn step.
    for (size_t i = 1; i + 1 < r.size(); ++i) {
        EXPECT_GE(dist(r[i - 1], r[i]), 20 - 1e-3);
        EXPECT_LE(dist(r[i - 1], r[i]), 39.8 + 1e-3);
    }
    // The generator keeps its state between calls, so without seeding again the second run would
    // continue the sequence and could draw other steps.
    random15Seed(7);
    EXPECT_EQ(resample(kExact, o, false, 40, 0, 1).size(), r.size()); // seeded: the same line again
}

// Bad input fails cleanly: nothing written past the room given, no point from a NaN, no step of 0.
TEST(LineResample, BadInputAndFullOutputFailCleanly)
{
    const Outline line = Outline().add({{0, 0}, {100, 0}});
    for (Resampler which : {kExact, kCorners}) {
        int32_t n = 0;
        resample(which, line, false, 0, 0, 0, &n);
        EXPECT_EQ(n, 0);
        // A step above 0 can still be too small: 0.005 is refused just like 0.
        resample(which, line, false, 0.005f, 0, 0, &n);
        EXPECT_EQ(n, 0);
        resample(which, line, false, NAN, 0, 0, &n);
        EXPECT_EQ(n, 0);
        resample(which, Outline().add({{0, 0}, {NAN, 5}, {100, 0}}), false, 10, 0, 0, &n);
        EXPECT_EQ(n, 0);
        resample(which, Outline().add({{0, 0}, {INFINITY, 5}}), false, 10, 0, 0, &n);
        EXPECT_EQ(n, 0);
        resample(which, Outline(), false, 10, 0, 0, &n);
        EXPECT_EQ(n, 0);

        int32_t full = 0;
        // A first run with ample room tells how many points are needed, 11 for steps of 10 over
        // 100. Room for exactly that many must do, and one less must give kLineNoRoom, not a
        // shortened line.
        const size_t needed = resample(which, line, false, 10).size();
        resample(which, line, false, 10, 0, 0, &full, (int32_t)needed);
        EXPECT_EQ(full, (int32_t)needed);
        resample(which, line, false, 10, 0, 0, &full, (int32_t)needed - 1);
        EXPECT_EQ(full, kLineNoRoom);
        // Coordinates near the float range: the steps do not fit and are refused, not wrapped.
        resample(which, Outline().add({{0, 0}, {3e38f, 0}}), false, 10, 0, 0, &full);
        EXPECT_EQ(full, kLineNoRoom);
    }
}

TEST(LineResample, EvenOutStepMatchesTheLastStitchToTheFirst)
{
    const Outline o = Outline().add({{0, 0}, {100, 0}});
    std::vector<PointF> out(64);
    int32_t n = lineResampleExact(1, o.contours.data(), o.points.data(), 0, 30, 1, 0, out.data(), 64);
    ASSERT_EQ(n, 4); // 0, 30, 60, 100: the last stitch is 40
    // The call takes the earlier points and their count in out and leaves its result there. With
    // the count still 4, the three stitches over 100 are alike only near 33.3 each.
    n = lineEvenOutStep(1, o.contours.data(), o.points.data(), 0, 30, 0, out.data(), n, 64);
    ASSERT_EQ(n, 4);
    EXPECT_NEAR(dist(out[2], out[3]), dist(out[0], out[1]), 0.1);

    // A closed square: the closing stitch evened to the first.
    const Outline sq = Outline().add(squarePoints(0, 0, 100), true);
    n = lineResampleExact(1, sq.contours.data(), sq.points.data(), 1, 30, 1, 0, out.data(), 64);
    const int32_t before = n;
    n = lineEvenOutStep(1, sq.contours.data(), sq.points.data(), 1, 30, 0, out.data(), n, 64);
    ASSERT_EQ(n, before);
    // On a closed line the stitch to even out is the one from the last point back to the first, so
    // it is measured across the ends of the array.
    EXPECT_NEAR(dist(out[0], out[n - 1]), dist(out[0], out[1]), 0.5);
}

// With one point nothing is measured; a try that gives a single point (the step grown past twice
// the line) is rejected without being measured.
TEST(LineResample, EvenOutStepReadsOnlyWhatATryProduced)
{
    const Outline o = Outline().add({{0, 0}, {20, 0}});
    std::vector<PointF> one{{20, 0}};
    EXPECT_EQ(lineEvenOutStep(1, o.contours.data(), o.points.data(), 0, 30, 0, one.data(), 1, 1), 1);

    // Room for exactly two points, 0 and 20. Once a tried step passes 40, half of it is longer
    // than the line and only the end point comes back, so there is no stitch to measure.
    std::vector<PointF> out(2);
    int32_t n = lineResampleExact(1, o.contours.data(), o.points.data(), 0, 30, 1, 0, out.data(), 2);
    ASSERT_EQ(n, 2);
    n = lineEvenOutStep(1, o.contours.data(), o.points.data(), 0, 30, 0, out.data(), n, 2);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(out[1].x, 20, 1e-4);
}

TEST(LineResample, EntryPointsChooseTheResampler)
{
    // The vertex at 45 separates the resamplers: 0, 30, 60, 100 for exact steps against 0, 45,
    // 72.5, 100 with corners. Both give four points, so the count alone would not show a wrong
    // choice; the x values do.
    const std::vector<PointF> line{{0, 0}, {45, 0}, {100, 0}};
    const Outline o = Outline().add(line);
    std::vector<PointF> a(64), b(64);
    for (int corners : {0, 1}) {
        const int32_t n = lineResampleOne(0, line.data(), 3, 30, 0, corners, 0, a.data(), 64);
        const int32_t m =
            lineResample(1, o.contours.data(), o.points.data(), 0, 30, 0, corners, b.data(), 64);
        const std::vector<PointF> direct = resample(corners ? kCorners : kExact, o, false, 30);
        ASSERT_EQ(n, (int32_t)direct.size());
        ASSERT_EQ(m, n);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(a[i].x, direct[i].x);
            EXPECT_EQ(b[i].x, direct[i].x);
        }
    }
}

TEST(LineResample, WorkSizesAndNearestIndex)
{
    // The expected size comes to 1052. A length or step that is not finite, or a length too large
    // to count in steps, must give -1 and not a wrapped number.
    EXPECT_EQ(lineWorkSize(100, 2, 10, 2, 1000), 1000 + 2 * (2 + 2 * 12));
    EXPECT_EQ(lineWorkSize(NAN, 2, 10, 2, 1000), -1);
    EXPECT_EQ(lineWorkSize(INFINITY, 2, 10, 2, 1000), -1);
    EXPECT_EQ(lineWorkSize(1e30, 2, 10, 2, 1000), -1);
    EXPECT_EQ(lineWorkSize(100, 2, NAN, 2, 1000), -1);

    const Outline o = Outline().add({{0, 0}, {30, 40}}).add({{30, 0}});
    // The first contour is 50 long and the chord to the lone point of the second adds 40, which
    // makes 90. Closing the walk adds the 30 back to the start.
    EXPECT_DOUBLE_EQ(lineWalkLength(o.n(), o.contours.data(), o.points.data(), 0), 90);
    EXPECT_DOUBLE_EQ(lineWalkLength(o.n(), o.contours.data(), o.points.data(), 1), 120);

    const std::vector<PointF> r{{0, 0}, {10, 0}, {20, 0}};
    const PointF between{5, 0};
    const PointF far{100, 1};
    // Both neighbours are 5 away. The tie has to go to the lower index, since the entry and exit
    // of a stitched line are looked up this way.
    EXPECT_EQ(lineNearestIndex(3, r.data(), between), 0); // equidistant: the lower index
    EXPECT_EQ(lineNearestIndex(3, r.data(), far), 2);
}

} // namespace
