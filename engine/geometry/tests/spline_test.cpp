/*
 * Checks the B-spline, which is pulled toward its control points, and the interpolating spline,
 * which passes through them. Two helpers do the count query and the filling call for either
 * family, so a test sees only the finished points. The expected sizes and indices rest on 15 steps
 * per span. The interpolating code also keeps working buffers from one call to the next, and the
 * last test drives these through growth, reuse and release.
 */
#include "engine/geometry/spline.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

PathPoint pp(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    PathPoint p = {x, y, kind, flags};
    return p;
}

// Runs the count query, fills a buffer of exactly that size (ASan catches overruns) and checks that
// both calls agree.
std::vector<PathPoint> bspline(int16_t closed, const std::vector<PathPoint>& in)
{
    int32_t n = curveBSpline(closed, in.data(), (int32_t)in.size(), nullptr);
    std::vector<PathPoint> out(n);
    EXPECT_EQ(n, curveBSpline(closed, in.data(), (int32_t)in.size(), out.data()));
    return out;
}

std::vector<PathPoint> interpolating(int16_t closed, const std::vector<PathPoint>& in)
{
    int32_t n = curveInterpolatingSpline(closed, in.data(), (int32_t)in.size(), nullptr);
    std::vector<PathPoint> out(n);
    EXPECT_EQ(n, curveInterpolatingSpline(closed, in.data(), (int32_t)in.size(), out.data()));
    return out;
}

void expectAt(const PathPoint& p, float x, float y, float tol = 1e-4f)
{
    EXPECT_NEAR(x, p.x, tol);
    EXPECT_NEAR(y, p.y, tol);
}

// Two points make one span, 15 + 1 = 16 points, and four make three spans, 46. The inputs carry
// kinds and flags other than 0 to show that the output clears them.
TEST(SplineBSpline, OpenCurvesArePinnedToTheirEnds)
{
    std::vector<PathPoint> two = {pp(0, 0, 3, 7), pp(30, 15, 1, 1)};
    std::vector<PathPoint> out = bspline(0, two);
    ASSERT_EQ(16u, out.size());
    // The ends must match exactly, with no tolerance. The unary plus hands the macro a copy and
    // not a reference to the field.
    EXPECT_EQ(0, +out[0].x);
    EXPECT_EQ(30, +out[15].x);
    EXPECT_EQ(15, +out[15].y);
    for (const PathPoint& p : out) {
        EXPECT_NEAR(p.y, p.x / 2, 1e-4); // on the segment
        EXPECT_EQ(0, p.kind);
        EXPECT_EQ(0, p.flags);
    }
    std::vector<PathPoint> four = {pp(0, 0), pp(10, 10), pp(20, -10), pp(30, 0)};
    out = bspline(0, four);
    ASSERT_EQ(46u, out.size());
    expectAt(out[0], 0, 0, 0);
    expectAt(out[45], 30, 0, 0);
}

TEST(SplineBSpline, ClosedCurveEndsWhereItBegan)
{
    std::vector<PathPoint> three = {pp(0, 0), pp(30, 0), pp(15, 30)};
    std::vector<PathPoint> out = bspline(1, three);
    ASSERT_EQ(46u, out.size());
    // A closed curve starts at the blend (last + 4 * first + second) / 6 and not at the first
    // point itself: (15 + 0 + 30) / 6 = 7.5 and (30 + 0 + 0) / 6 = 5.
    expectAt(out[0], (15 + 0 + 30) / 6.0f, (30 + 0 + 0) / 6.0f);
    expectAt(out[45], out[0].x, out[0].y);
}

TEST(SplineBSpline, SinglePointStaysInsideItsArray)
{
    // One point gives the point itself (open) or 16 copies (closed); nothing beyond P[0] is read.
    std::vector<PathPoint> one = {pp(7, 9, 2, 3)};
    std::vector<PathPoint> out = bspline(0, one);
    ASSERT_EQ(1u, out.size());
    expectAt(out[0], 7, 9, 0);
    EXPECT_EQ(0, out[0].kind);
    out = bspline(1, one);
    // The closed curve of one point still has one span of 15 steps plus the end, with all control
    // points equal.
    ASSERT_EQ(16u, out.size());
    for (const PathPoint& p : out)
        expectAt(p, 7, 9, 0);
}

TEST(SplineBSpline, FailuresAndThePointFFamily)
{
    PathPoint p = pp(1, 1);
    EXPECT_EQ(0, curveBSpline(0, nullptr, 3, nullptr));
    EXPECT_EQ(0, curveBSpline(0, &p, 0, nullptr));
    EXPECT_EQ(0, curveBSplineEval(nullptr, 4, nullptr));
    EXPECT_EQ(0, curveBSplineEval(&p, 0, nullptr));
    // Three control points: the one point that exists, read from those three only.
    std::vector<PathPoint> three = {pp(0, 0), pp(6, 6), pp(12, 0)};
    EXPECT_EQ(1, curveBSplineEval(three.data(), 3, nullptr));
    PathPoint one;
    EXPECT_EQ(1, curveBSplineEval(three.data(), 3, &one));
    // The weights are 1/6, 4/6 and 1/6: x = (0 + 24 + 12) / 6 = 6 and y = (0 + 24 + 0) / 6 = 4.
    expectAt(one, 6, 4);

    std::vector<PointF> in = {{0, 0}, {10, 10}, {20, -10}, {30, 0}};
    // In this family the query returns the room to allocate, 135 here, and not the exact count;
    // the filling call then reports the 46 points really written. Never use the queried value as
    // the length of the curve.
    int32_t room = curveBSplineF(0, in.data(), 4, nullptr);
    EXPECT_EQ(15 * 9, room);
    std::vector<PointF> outF(room);
    ASSERT_EQ(46, curveBSplineF(0, in.data(), 4, outF.data()));
    std::vector<PathPoint> in10 = {pp(0, 0), pp(10, 10), pp(20, -10), pp(30, 0)};
    std::vector<PathPoint> out10 = bspline(0, in10);
    // Only the first 46 entries are compared; the rest of the buffer is spare room.
    for (int i = 0; i < 46; ++i) {
        EXPECT_FLOAT_EQ(+out10[i].x, +outF[i].x) << i;
        EXPECT_FLOAT_EQ(+out10[i].y, +outF[i].y) << i;
    }
    EXPECT_EQ(15 * 4, curveBSplineEvalF(in.data(), 4, nullptr));
    std::vector<PointF> single = {{4, 5}};
    PointF sixteen[16 * 6];
    EXPECT_EQ(16, curveBSplineF(1, single.data(), 1, sixteen));
    EXPECT_EQ(4, +sixteen[15].x);
}

TEST(SplineInterpolating, PassesThroughEveryPoint)
{
    std::vector<PathPoint> two = {pp(0, 0), pp(5, 5)};
    EXPECT_EQ(2u, interpolating(0, two).size());
    std::vector<PathPoint> three = {pp(0, 0), pp(5, 5), pp(10, 0)};
    std::vector<PathPoint> out = interpolating(0, three);
    ASSERT_EQ(15u, out.size());
    // Three points give a single block of 15 with the middle point at its centre, index 7.
    expectAt(out[7], 5, 5);
    std::vector<PathPoint> four = {pp(0, 0), pp(10, 20), pp(25, 5), pp(40, 30)};
    out = interpolating(0, four);
    // With four points the first and last spans take 30 points each and the middle one 15. Inner
    // points appear twice, as the end of one span and the start of the next: indices 29 and 30,
    // then 44 and 45.
    ASSERT_EQ(75u, out.size());
    expectAt(out[0], 0, 0);
    expectAt(out[29], 10, 20);
    expectAt(out[30], 10, 20);
    expectAt(out[44], 25, 5);
    expectAt(out[45], 25, 5);
    expectAt(out[74], 40, 30);
    for (const PathPoint& p : out)
        EXPECT_EQ(0, p.kind);
}

TEST(SplineInterpolating, CollinearEvenPointsStayOnTheLine)
{
    std::vector<PathPoint> line = {pp(0, 0), pp(10, 0), pp(20, 0), pp(30, 0), pp(40, 0)};
    std::vector<PathPoint> out = interpolating(0, line);
    ASSERT_EQ(90u, out.size());
    for (const PathPoint& p : out)
        EXPECT_NEAR(0, p.y, 1e-5);
    for (int i = 1; i <= 3; ++i)
        expectAt(out[15 * (i + 1)], 10.0f * i, 0);
}

TEST(SplineInterpolating, ClosedListRunsOnTheRepeatedFirstPoint)
{
    std::vector<PathPoint> three = {pp(0, 0), pp(20, 0), pp(10, 20)};
    std::vector<PathPoint> out = interpolating(1, three);
    // The repeated first point makes four points, so the sizes are those of an open curve of four:
    // 15 * 5 = 75, with the second point at index 29.
    ASSERT_EQ(75u, out.size());
    expectAt(out[0], 0, 0);
    expectAt(out[74], 0, 0);
    expectAt(out[29], 20, 0);
}

TEST(SplineInterpolating, BuffersAreReleasedAndRegrown)
{
    std::vector<PathPoint> small = {pp(0, 0), pp(10, 20), pp(25, 5), pp(40, 30)};
    std::vector<PathPoint> big;
    for (int i = 0; i < 40; ++i)
        big.push_back(pp(i * 10.0f, (i % 3) * 7.0f));
    // 40 points need 15 * (40 + 1) = 615 entries.
    std::vector<PathPoint> a(75), b(15 * 41), c(75);
    // The order small, big, small matters: it makes the buffers grow and then leaves stale values
    // of the larger curve in them for the third call.
    ASSERT_EQ(75, curveInterpolate(small.data(), 4, a.data()));
    ASSERT_EQ(15 * 41, curveInterpolate(big.data(), 40, b.data()));
    // A smaller call after a larger one reuses the buffers and gives the same curve.
    ASSERT_EQ(75, curveInterpolate(small.data(), 4, c.data()));
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ(+a[i].x, +c[i].x);
    // The count query releases the buffers; the next filling call allocates them again.
    EXPECT_EQ(15 * 41, curveInterpolate(big.data(), 40, nullptr));
    ASSERT_EQ(15 * 41, curveInterpolate(big.data(), 40, b.data()));
    // The last input is number 39, at x = 390 and y = (39 % 3) * 7 = 0.
    expectAt(b[15 * 41 - 1], 390, 0);
    EXPECT_EQ(0, curveReleaseBuffers());
    EXPECT_EQ(0, curveInterpolate(nullptr, 4, a.data()));
    EXPECT_EQ(0, curveInterpolatingSpline(1, small.data(), 0, a.data()));
    PointF q[3] = {{0, 0}, {1, 1}, {2, 0}};
    // With points to solve, a null third argument is an error, -1; an empty list has nothing to
    // solve and returns 0.
    EXPECT_EQ(-1, curveSolveControlPoints(q, 3, nullptr, 15));
    EXPECT_EQ(0, curveSolveControlPoints(nullptr, 0, nullptr, 0));
}

} // namespace
