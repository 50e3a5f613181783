#include "engine/kernels/parallelspiral.h"

#include "engine/kernels/tests/outline_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Points = std::vector<PointF>;

// Rings of one to three points, and rings without length, reach the first turn only by mistake:
// they are refused instead of dividing by their length or reading past their end.
TEST(ParallelFirstTurn, ShortRingsAreRefused)
{
    const Points rings[] = {
        {{0, 0}},
        {{0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, {0, 0}},
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {{5, 5}, {5.001f, 5}, {40, 5}, {5, 5}},
    };
    for (const Points& ring : rings) {
        Points turn = ring;
        int32_t count = (int32_t)turn.size();
        EXPECT_EQ(parallelFirstTurn(turn.data(), &count, 4), 0) << ring.size();
        EXPECT_EQ(count, (int32_t)ring.size());
        for (size_t i = 0; i < ring.size(); ++i) {
            EXPECT_EQ(turn[i].x, ring[i].x);
            EXPECT_EQ(turn[i].y, ring[i].y);
        }
    }
}

// The turn sinks from the outline at its first point to one spacing inside at its end; each point
// moves along the bisector of the ring's own corner (a point on a straight edge moves straight
// across it), the offsets growing with the length walked.
TEST(ParallelFirstTurn, SinksAlongTheOriginalCorners)
{
    Points ring;
    for (int i = 0; i < 10; ++i)
        ring.push_back({i * 20.0f, 0});
    for (int i = 0; i < 5; ++i)
        ring.push_back({200, i * 20.0f});
    for (int i = 0; i < 10; ++i)
        ring.push_back({200 - i * 20.0f, 100});
    for (int i = 0; i < 5; ++i)
        ring.push_back({0, 100 - i * 20.0f});
    ring.push_back(ring.front());
    Points turn = ring;
    int32_t count = (int32_t)turn.size();
    ASSERT_EQ(parallelFirstTurn(turn.data(), &count, 4), 1);
    ASSERT_EQ(count, (int32_t)ring.size());
    EXPECT_EQ(turn[0].x, 0);
    EXPECT_EQ(turn[0].y, 0);
    EXPECT_EQ(parallelState()->orientation, 1) << "cross(direction, inside) >= 0 on this ring";
    double length = 0;
    for (int32_t i = 0; i + 1 < count - 2; ++i)
        length += dist(ring[i], ring[i + 1]);
    double along = 0;
    for (int32_t k = 1; k <= count - 2; ++k) {
        along += dist(ring[k - 1], ring[k]);
        const double want = 4 * along / length;
        EXPECT_NEAR(dist(turn[k], ring[k]), want, 1e-3) << k;
        // On a straight edge the move is square to the edge and inward.
        const bool straight = std::fabs((ring[k].x - ring[k - 1].x) * (ring[k + 1].y - ring[k].y) -
                                        (ring[k].y - ring[k - 1].y) * (ring[k + 1].x - ring[k].x)) < 1e-6;
        if (straight) {
            const double ex = ring[k + 1].x - ring[k - 1].x, ey = ring[k + 1].y - ring[k - 1].y;
            const double mx = turn[k].x - ring[k].x, my = turn[k].y - ring[k].y;
            EXPECT_NEAR((ex * mx + ey * my) / std::hypot(ex, ey), 0, 1e-3) << k;
        }
        EXPECT_GT(turn[k].x, -1e-3) << k;
        EXPECT_LT(turn[k].x, 200 + 1e-3) << k;
        EXPECT_GT(turn[k].y, -1e-3) << k;
        EXPECT_LT(turn[k].y, 100 + 1e-3) << k;
    }
    // The last point lies one spacing inside the start, beside the turn's second point.
    EXPECT_NEAR(turn[count - 1].x, 4, 1e-3);
    EXPECT_NEAR(turn[count - 1].y, 4, 0.1);
}

TEST(ParallelCutLoops, LoopsBecomeTheirCrossing)
{
    Points p{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 20}};
    int32_t count = (int32_t)p.size();
    EXPECT_EQ(parallelCutLoops(p.data(), 0, &count), 4);
    const Points want{{0, 0}, {5, 5}, {0, 10}, {0, 20}};
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].x, want[i].x, 1e-4) << i;
        EXPECT_NEAR(p[i].y, want[i].y, 1e-4) << i;
    }
    // In place over a range: the count stays, the loop becomes its crossing and repeats.
    Points q{{-5, -5}, {0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 20}};
    parallelCutLoopsInPlace(q.data(), 1, 6);
    const Points wantQ{{-5, -5}, {0, 0}, {5, 5}, {0, 10}, {0, 10}, {0, 20}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(q[i].x, wantQ[i].x, 1e-4) << i;
        EXPECT_NEAR(q[i].y, wantQ[i].y, 1e-4) << i;
    }
    // Horizontal segments never count as crossings.
    Points flat{{0, 0}, {10, 0}, {10, 5}, {5, -5}};
    count = 4;
    EXPECT_EQ(parallelCutLoops(flat.data(), 0, &count), 4);
}

// The parameters at which a moving point lies one spacing from a line, for lines of every slope:
// a line without vertical extent gives finite parameters (found from the line's normal).
TEST(ParallelSpacingSolve, PointsOneSpacingFromTheLine)
{
    struct Case {
        PointF p;
        float dx, dy;
        PointF s;
        float sdx, sdy;
    } cases[] = {
        {{3, 20}, 0, -1, {0, 0}, 10, 0},     // down onto a horizontal line
        {{3, 20}, 1, -1, {-4, 0}, -7, 0},    // slanted onto a horizontal line drawn backwards
        {{20, 3}, -2, 0, {0, 0}, 0, 5},      // across a vertical line
        {{10, 10}, -1, -0.5f, {0, 0}, 3, 1}, // a slanted line
    };
    for (const Case& c : cases) {
        float t1 = NAN, t2 = NAN;
        ASSERT_EQ(parallelSpacingSolve(c.p, c.dx, c.dy, c.s, c.sdx, c.sdy, 4, &t1, &t2), 1);
        for (float t : {t1, t2}) {
            ASSERT_TRUE(std::isfinite(t));
            const double x = c.p.x + t * c.dx - c.s.x, y = c.p.y + t * c.dy - c.s.y;
            EXPECT_NEAR(std::fabs(x * c.sdy - y * c.sdx) / std::hypot(c.sdx, c.sdy), 4, 1e-3);
        }
        EXPECT_NE(t1, t2);
        if (c.sdy != 0) {
            // Where the line has a vertical extent, the line's own form x = s.x + h (y - s.y) holds.
            const double h = c.sdx / c.sdy, l = std::sqrt(h * h + 1) * 4;
            const double m = c.s.x - c.p.x + h * c.p.y - h * c.s.y, n = c.dx - h * c.dy;
            EXPECT_NEAR(t1, (m + l) / n, 1e-4);
            EXPECT_NEAR(t2, (m - l) / n, 1e-4);
        }
    }
    float t1 = 0, t2 = 0;
    EXPECT_EQ(parallelSpacingSolve({0, 5}, 1, 0, {0, 0}, 1, 0, 4, &t1, &t2), 0) << "moving along the line";
    EXPECT_EQ(parallelSpacingSolve({0, 5}, 1, 0, {0, 0}, 0, 0, 4, &t1, &t2), 0) << "no line";
}

TEST(ParallelOffsets, CornersAndBisectors)
{
    // Inside to the left of the walk in x right, y up terms: orientation 1.
    parallelState()->orientation = 1;
    PointF out;
    parallelOffsetCorner({0, 0}, {10, 0}, {10, 10}, 2, &out);
    EXPECT_NEAR(out.x, 8, 1e-4);
    EXPECT_NEAR(out.y, 2, 1e-4);
    parallelOffsetCorner({0, 0}, {10, 0}, {20, 0}, 2, &out);
    EXPECT_NEAR(out.x, 10, 1e-4) << "parallel segments: straight across";
    EXPECT_NEAR(out.y, 2, 1e-4);
    parallelOffsetCorner({0, 0}, {0, 10}, {-10, 10}, 2, &out);
    EXPECT_NEAR(out.x, -2, 1e-4) << "a vertical first segment";
    EXPECT_NEAR(out.y, 8, 1e-4);
    parallelState()->orientation = 0;
    parallelOffsetCorner({0, 0}, {10, 0}, {10, -10}, 2, &out);
    EXPECT_NEAR(out.x, 8, 1e-4);
    EXPECT_NEAR(out.y, -2, 1e-4);

    PointF p, q;
    parallelOffsetVertex({0, 0}, {10, 0}, {10, 10}, std::sqrt(8.0f), &p, &q);
    EXPECT_NEAR(std::fmin(dist(p, {8, 2}), dist(q, {8, 2})), 0, 1e-3);
    EXPECT_NEAR(std::fmin(dist(p, {12, -2}), dist(q, {12, -2})), 0, 1e-3);
    parallelOffsetVertex({0, 0}, {10, 0}, {20, 0}, 3, &p, &q);
    EXPECT_NEAR(p.x, 10, 1e-4) << "a straight corner's bisector is vertical";
    EXPECT_NEAR(std::fabs(p.y), 3, 1e-4);
    EXPECT_NEAR(p.y, -q.y, 1e-4);
}

TEST(ParallelMeasures, BoundsAreasAndWindows)
{
    const Points p{{0, 0}, {40, 0}, {40, 10}, {0, 10}};
    ParallelBounds b;
    parallelBounds(&b, 0, 4, p.data());
    EXPECT_EQ(b.minX, 0);
    EXPECT_EQ(b.maxX, 40);
    EXPECT_EQ(b.maxY, 10);
    EXPECT_FLOAT_EQ(parallelArea(p.data(), 0, 3), 400);
    EXPECT_EQ(parallelRingsLeft(p.data(), 0, 4, 3), 3);
    EXPECT_FLOAT_EQ(parallelAspect(p.data(), 0, 4), 4);
    EXPECT_FLOAT_EQ(parallelAspect(p.data(), 0, 2), 1) << "no height";
    EXPECT_FLOAT_EQ(parallelLength(p.data(), 0, 4), 90);
    EXPECT_FALSE(parallelBoundsEscape(b, ParallelBounds{1, 39, 1, 9}));
    EXPECT_TRUE(parallelBoundsEscape(b, ParallelBounds{1, 41, 1, 9}));
    EXPECT_FLOAT_EQ(parallelSegmentDistance({0, 0}, 10, 0, {5, 3}), 3);
    EXPECT_FLOAT_EQ(parallelSegmentDistance({0, 0}, 10, 0, {10.9f, -3}), 3) << "projection within 1.1";
    EXPECT_EQ(parallelSegmentDistance({0, 0}, 10, 0, {12, 3}), -1);
    EXPECT_EQ(parallelSegmentDistance({0, 0}, 10, 0, {-1, 3}), -1);
    EXPECT_EQ(parallelSegmentDistance({0, 0}, 0.001f, 0, {0, 3}), -1);

    Points close{{0, 0}, {1, 0}, {1.5f, 0}, {3, 0}, {3.5f, 0}, {9, 0}};
    int32_t count = 6;
    parallelDropClose(close.data(), 0, &count, 1.4142135f);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(close[1].x, 1.5f);
    EXPECT_EQ(close[2].x, 3);
    EXPECT_EQ(close[3].x, 9);
}

// Spirals from first turns: the turns grow one spacing apart to the middle; the array holds the
// first turn unchanged at its start.
TEST(ParallelSpiral, TurnsGrowToTheMiddle)
{
    Points ring{{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}};
    int32_t count = 5;
    ASSERT_EQ(parallelFirstTurn(ring.data(), &count, 4), 1);
    int32_t n = 0;
    PointF* spiral = parallelSpiral(ring.data(), count, 4, &n, 1);
    ASSERT_NE(spiral, nullptr);
    ASSERT_GT(n, 20);
    for (int32_t i = 0; i < count / 2; ++i) {
        EXPECT_EQ(spiral[i].x, ring[i].x) << i;
        EXPECT_EQ(spiral[i].y, ring[i].y) << i;
    }
    // The spiral reaches the middle line and stays inside.
    double nearest = 1e9;
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_GE(spiral[i].x, -1e-3);
        EXPECT_LE(spiral[i].x, 100 + 1e-3);
        EXPECT_GE(spiral[i].y, -1e-3);
        EXPECT_LE(spiral[i].y, 60 + 1e-3);
        nearest = std::fmin(nearest, std::fabs(spiral[i].y - 30));
    }
    EXPECT_LT(nearest, 4);
    free(spiral);

    Points thin{{0, 0}, {100, 0}, {100, 3}, {0, 3}, {0, 0}};
    EXPECT_EQ(parallelSpiral(thin.data(), 5, 4, &n, 1), nullptr) << "no ring left";
    EXPECT_EQ(n, 0);
}

} // namespace
