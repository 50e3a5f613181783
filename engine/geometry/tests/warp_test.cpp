#include "engine/geometry/warp.h"

#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

PathPoint pp(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    PathPoint p = {x, y, kind, flags};
    return p;
}

float X(const PathPoint& p)
{
    return p.x;
}

float Y(const PathPoint& p)
{
    return p.y;
}

Path* pathOf(const std::vector<PathPoint>& pts, int32_t type = 1005)
{
    Path* path = pathNewWithCount((int32_t)pts.size(), type, 0);
    for (size_t i = 0; i < pts.size(); ++i)
        path->points[i] = pts[i];
    return path;
}

TEST(WarpBulge, CircleProfile)
{
    Path* path = pathOf({pp(5, 0, 3, 1), pp(0, 0), pp(10, 0), pp(0, -12), pp(0, 0.005f)});
    pathBulgeCircle(path, pp(0, 0), 10, 1);
    EXPECT_NEAR(10 * std::sin(3.14159265f / 4), X(path->points[0]), 1e-4);
    EXPECT_EQ(0, Y(path->points[0]));
    EXPECT_EQ(3, path->points[0].kind);
    EXPECT_EQ(1, path->points[0].flags);
    EXPECT_EQ(0, X(path->points[1]));   // the centre stays
    EXPECT_EQ(10, X(path->points[2]));  // on the circle
    EXPECT_EQ(-12, Y(path->points[3])); // beyond it
    EXPECT_EQ(0.005f, Y(path->points[4]));
    // Strength is clamped: 5 acts as 1, and a zero radius does nothing.
    Path* again = pathOf({pp(5, 0)});
    pathBulgeCircle(again, pp(0, 0), 10, 5);
    EXPECT_NEAR(7.0710678f, X(again->points[0]), 1e-4);
    pathBulgeCircle(again, pp(0, 0), 0.001f, 1);
    EXPECT_NEAR(7.0710678f, X(again->points[0]), 1e-4);
    pathBulgeCircle(nullptr, pp(0, 0), 10, 1);
    pathFree(path);
    pathFree(again);
}

TEST(WarpEllipseArc, EndsAndModes)
{
    PathPoint out;
    geomEllipseArcPoint(&out, 10, 5, 1);
    EXPECT_NEAR(10, X(out), 1e-5);
    EXPECT_NEAR(0, Y(out), 1e-5);
    geomEllipseArcPoint(&out, 10, 5, 0);
    EXPECT_NEAR(0, X(out), 0.01);
    EXPECT_NEAR(5, Y(out), 0.01);
    geomEllipseArcPoint(&out, 10, 5, -1);
    EXPECT_NEAR(10, X(out), 0.01);
    EXPECT_NEAR(5, Y(out), 0.01);
    geomEllipseArcPoint(&out, 10, 5, 7); // above 1 counts as 1
    EXPECT_NEAR(10, X(out), 1e-5);
    // On a circle, half the arc is at 45 degrees.
    geomEllipseArcPoint(&out, 10, 10, 0.5f);
    EXPECT_NEAR(7.0710678, X(out), 0.01);
    EXPECT_NEAR(7.0710678, Y(out), 0.01);
}

TEST(WarpEllipseArc, SegmentMeetsEllipse)
{
    PathPoint m;
    ASSERT_EQ(1, geomSegmentMeetsEllipse10(pp(0, 0), pp(20, 0), pp(0, 0), 10, 5, &m));
    EXPECT_NEAR(10, X(m), 0.02);
    EXPECT_NEAR(0, Y(m), 0.02);
    ASSERT_EQ(1, geomSegmentMeetsEllipse10(pp(0, 0), pp(0, -20), pp(0, 0), 10, 5, &m));
    EXPECT_NEAR(-5, Y(m), 0.02);
    EXPECT_EQ(0, geomSegmentMeetsEllipse10(pp(0, 0), pp(1, 1), pp(0, 0), 10, 5, &m));
}

TEST(WarpLens, AxesKeepFocusAndBoundary)
{
    // Focus off centre at (2, 1); points on the ellipse and the focus stay, inner points move.
    const float rx = 20, ry = 10;
    std::vector<PathPoint> pts = {pp(2, 1), pp(20, 0), pp(0, -10), pp(-20, 0), pp(8, 3), pp(30, 30)};
    Path* path = pathOf(pts);
    pathLensWarpAxes(path, pp(0, 0), rx, ry, 0.6f, 0.1f, 0.1f);
    EXPECT_NEAR(2, X(path->points[0]), 0.05);
    EXPECT_NEAR(1, Y(path->points[0]), 0.05);
    EXPECT_NEAR(20, X(path->points[1]), 0.05);
    EXPECT_NEAR(0, Y(path->points[1]), 0.05);
    EXPECT_NEAR(0, X(path->points[2]), 0.05);
    EXPECT_NEAR(-10, Y(path->points[2]), 0.05);
    EXPECT_NEAR(-20, X(path->points[3]), 0.05);
    EXPECT_TRUE(std::fabs(X(path->points[4]) - 8) > 0.1f || std::fabs(Y(path->points[4]) - 3) > 0.1f);
    EXPECT_EQ(30, X(path->points[5]));
    pathFree(path);

    // Zero strength leaves inner points (nearly) in place.
    Path* still = pathOf({pp(8, 3), pp(-5, 4)});
    pathLensWarpAxes(still, pp(0, 0), rx, ry, 0, 0, 0);
    EXPECT_NEAR(8, X(still->points[0]), 0.05);
    EXPECT_NEAR(3, Y(still->points[0]), 0.05);
    EXPECT_NEAR(-5, X(still->points[1]), 0.05);
    pathFree(still);
}

TEST(WarpLens, NegativeStrengthUsesRadial)
{
    std::vector<PathPoint> pts = {pp(5, 2), pp(-3, -4), pp(0, 9.9f)};
    Path* a = pathOf(pts);
    Path* b = pathOf(pts);
    pathLensWarp(a, pp(0, 0), 20, 10, -0.5f, 0.2f, -0.1f);
    pathLensWarpRadial(b, pp(0, 0), 20, 10, 0.5f, 0.2f, -0.1f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(X(b->points[i]), X(a->points[i])) << i;
        EXPECT_EQ(Y(b->points[i]), Y(a->points[i])) << i;
    }
    // The radial warp moves points along their ray from the focus.
    const float fx = 0.2f * 20, fy = -0.1f * 10;
    for (int i = 0; i < 2; ++i) {
        float cross = (pts[i].x - fx) * (Y(a->points[i]) - fy) - (pts[i].y - fy) * (X(a->points[i]) - fx);
        EXPECT_NEAR(0, cross, 0.05) << i;
    }
    EXPECT_TRUE(std::fabs(X(a->points[0]) - 5) > 0.05f || std::fabs(Y(a->points[0]) - 2) > 0.05f);
    // Too small an ellipse: nothing moves.
    Path* c = pathOf(pts);
    pathLensWarp(c, pp(0, 0), 0.001f, 10, -0.5f, 0, 0);
    EXPECT_EQ(5, X(c->points[0]));
    pathFree(a);
    pathFree(b);
    pathFree(c);
}

TEST(WarpBend, GuideProfile)
{
    std::vector<PathPoint> pts = {pp(0, 0), pp(5, 0), pp(10, 0), pp(15, 0), pp(20, 0)};
    // Straight horizontal guide: nothing moves.
    Path* path = pathOf(pts);
    const PathPoint flat[2] = {pp(0, 50), pp(20, 50)};
    EXPECT_EQ(0, pathBendAlongCurve(path, flat, 2, 1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, Y(path->points[i]));
    // A tent guide given right to left: the points rise by the profile above the guide's middle.
    const PathPoint tent[3] = {pp(20, 0), pp(10, 10), pp(0, 0)};
    EXPECT_EQ(1, pathBendAlongCurve(path, tent, 3, 0.5f));
    EXPECT_NEAR(-2.5f, Y(path->points[0]), 1e-4); // guide y 0 minus middle 5, times 0.5
    EXPECT_NEAR(0.0f, Y(path->points[1]), 1e-4);
    EXPECT_NEAR(2.5f, Y(path->points[2]), 1e-4);
    EXPECT_EQ(5, X(path->points[1]));
    pathFree(path);

    // Guide beside the Path: 0, Path unchanged.
    Path* beside = pathOf(pts);
    const PathPoint away[3] = {pp(100, 0), pp(110, 10), pp(120, 5)};
    EXPECT_EQ(0, pathBendAlongCurve(beside, away, 3, 1));
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(pts[i].x, X(beside->points[i]), 1e-4);
        EXPECT_NEAR(0, Y(beside->points[i]), 1e-4);
    }
    EXPECT_EQ(0, pathBendAlongCurve(beside, tent, 3, 0.001f));
    EXPECT_EQ(0, pathBendAlongCurve(beside, tent, 0, 1));
    pathFree(beside);
}

TEST(WarpBend, SlantedGuideIsLevelledFirst)
{
    // A slanted straight guide has no profile over its chord: nothing moves, the Path comes back.
    std::vector<PathPoint> pts = {pp(0, 0), pp(10, 10), pp(20, 20)};
    Path* path = pathOf(pts);
    const PathPoint slant[2] = {pp(0, 0), pp(20, 20)};
    EXPECT_EQ(0, pathBendAlongCurve(path, slant, 2, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pts[i].x, X(path->points[i]), 1e-3);
        EXPECT_NEAR(pts[i].y, Y(path->points[i]), 1e-3);
    }
    pathFree(path);
}

} // namespace
