#include "engine/geometry/intersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

PointF P(float x, float y)
{
    return PointF{x, y};
}

void expectPoint(PointF p, float x, float y, float tol = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// A point `gap` past (5,5) along the direction (1,-1)/sqrt(2), i.e. short of the diagonal
// y = x by that distance.
PointF shortOfDiagonal(float gap)
{
    float s = gap / std::sqrt(2.0f);
    return P(5 + s, 5 - s);
}

} // namespace

TEST(IntersectSegments, Tolerances)
{
    PointF out{};
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 10), P(0, 10), P(10, 0), &out), 1);
    expectPoint(out, 5, 5);
    // Ending 0.008 short of the other segment: they meet at that end (clamped); 0.012 short: not.
    PointF end = shortOfDiagonal(0.008f);
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 10), P(10, 0), end, &out), 1);
    expectPoint(out, end.x, end.y);
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 10), P(10, 0), shortOfDiagonal(0.012f), &out), 0);
    // The same for segment 1 falling short (the point is taken on segment 2).
    EXPECT_EQ(geomSegmentIntersection(P(10, 0), end, P(0, 0), P(10, 10), &out), 1);
    expectPoint(out, 5, 5, 1e-2f);
    EXPECT_EQ(geomSegmentIntersection(P(10, 0), shortOfDiagonal(0.012f), P(0, 0), P(10, 10), &out), 0);
    // Axis-parallel near misses fail the box test first.
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 0), P(5, 5), P(5, 0.008f), &out), 1);
    expectPoint(out, 5, 0.008f);
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 0), P(5, 5), P(5, 0.012f), &out), 0);
    // A null out is allowed.
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 10), P(0, 10), P(10, 0), nullptr), 1);
}

TEST(IntersectSegments, ParallelCases)
{
    PointF out{};
    // Collinear overlap: B2 first, even when A2 lies on segment 1 too.
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 0), P(2, 0), P(5, 0), &out), 1);
    expectPoint(out, 5, 0);
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 0), P(2, 0), P(15, 0), &out), 1);
    expectPoint(out, 2, 0);
    EXPECT_EQ(geomSegmentIntersection(P(2, 0), P(5, 0), P(0, 0), P(10, 0), &out), 1);
    expectPoint(out, 2, 0); // A1 on segment 2
    // A short segment 0.03 beside a long diagonal, within its span: meets at B2.
    float s = 0.03f / std::sqrt(2.0f);
    PointF a2 = P(50 + s, 50 - s), b2 = P(50.05f + s, 50.05f - s);
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(100, 100), a2, b2, &out), 1);
    expectPoint(out, b2.x, b2.y);
    // Parallel to an axis instead: the boxes are 0.03 apart.
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(100, 0), P(50, 0.03f), P(50.05f, 0.03f), &out), 0);
    // Parallel and apart.
    EXPECT_EQ(geomSegmentIntersection(P(0, 0), P(10, 0), P(12, 0), P(15, 0), &out), 0);
}

TEST(IntersectPolyline, SegmentAgainstPolyline)
{
    std::vector<PointF> pl = {P(0, 0), P(10, 0), P(10, 10)};
    PointF out{};
    EXPECT_EQ(geomSegmentHitsPolyline(3, pl.data(), P(5, 5), P(15, 5), &out), 1);
    expectPoint(out, 10, 5);
    EXPECT_EQ(geomSegmentHitsPolyline(3, pl.data(), P(5, 5), P(8, 5), &out), 0);
    EXPECT_EQ(geomSegmentHitsPolyline(0, pl.data(), P(5, 5), P(15, 5), &out), 0);
    EXPECT_EQ(geomSegmentHitsPolyline(3, nullptr, P(5, 5), P(15, 5), &out), 0);

    // Crosses: only meetings away from the ends count.
    EXPECT_EQ(geomSegmentCrossesPolyline(3, pl.data(), P(5, -5), P(5, 5), &out), 1);
    expectPoint(out, 5, 0);
    EXPECT_EQ(geomSegmentCrossesPolyline(3, pl.data(), P(10, 10), P(20, 20), &out), 0); // polyline's end
    EXPECT_EQ(geomSegmentCrossesPolyline(3, pl.data(), P(-5, -5), P(0, 0), &out), 0);   // polyline's start
    EXPECT_EQ(geomSegmentCrossesPolyline(3, pl.data(), P(5, 0), P(5, 10), &out), 0);    // its own end
    EXPECT_EQ(geomSegmentCrossesPolyline(3, pl.data(), P(5, -5), P(5, 0.005f), &out), 0);
    EXPECT_EQ(geomSegmentCrossesPolyline(1, pl.data(), P(5, -5), P(5, 5), &out), 0);
    EXPECT_EQ(geomSegmentCrossesPolyline(3, pl.data(), P(5, -0.01f), P(5, 0), &out), 0); // too short
    // Leading and trailing points closer than 0.02 are passed over.
    std::vector<PointF> fuzzy = {P(0, 0), P(0.01f, 0), P(10, 0), P(10, 0.01f)};
    EXPECT_EQ(geomSegmentCrossesPolyline(4, fuzzy.data(), P(5, -5), P(5, 5), &out), 1);
    std::vector<PointF> tiny = {P(0, 0), P(0.01f, 0), P(0.02f, 0.005f)};
    EXPECT_EQ(geomSegmentCrossesPolyline(3, tiny.data(), P(0.01f, -5), P(0.01f, 5), &out), 0);
}

TEST(IntersectPolyline, SegmentMeetsPolyline)
{
    PointF out{};
    // A single point on the segment meets through the degenerate closing segment.
    PointF one[] = {P(5, 0)};
    EXPECT_EQ(geomSegmentMeetsPolyline(0, 1, one, P(0, 0), P(10, 0), &out), 1);
    expectPoint(out, 5, 0);
    // The closing segment counts when closed.
    std::vector<PointF> pl = {P(0, 0), P(10, 0), P(10, 10)};
    EXPECT_EQ(geomSegmentMeetsPolyline(0, 3, pl.data(), P(2, 5), P(8, 1), &out), 0);
    EXPECT_EQ(geomSegmentMeetsPolyline(1, 3, pl.data(), P(2, 5), P(8, 1), &out), 1);
    // An end of the segment 0.03 beside a diagonal lies on it, although the segment itself stops
    // short of the line by more than 0.01.
    std::vector<PointF> diag = {P(0, 0), P(100, 100)};
    float s = 0.03f / std::sqrt(2.0f);
    PointF a = P(50 + s, 50 - s);
    EXPECT_EQ(geomSegmentMeetsPolyline(0, 2, diag.data(), a, P(a.x + 10, a.y - 10), &out), 1);
    expectPoint(out, a.x, a.y);
    EXPECT_EQ(geomSegmentMeetsPolyline(0, 2, diag.data(), P(a.x + 10, a.y - 10), a, &out), 1);
    EXPECT_EQ(geomSegmentMeetsPolyline(0, 0, diag.data(), a, P(0, 0), &out), 0);
}

TEST(IntersectPolyline, SelfCrossing)
{
    PointF out{};
    std::vector<PointF> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    EXPECT_EQ(geomPolylineSelfCrossing(5, square.data(), &out), 0);
    std::vector<PointF> eight = {P(0, 0), P(10, 10), P(10, 0), P(0, 10), P(0, 0)};
    EXPECT_EQ(geomPolylineSelfCrossing(5, eight.data(), &out), 2);
    expectPoint(out, 5, 5);
    std::vector<PointF> open = {P(0, 0), P(10, 0), P(10, 10), P(5, -5)};
    EXPECT_EQ(geomPolylineSelfCrossing(4, open.data(), &out), 2);
    expectPoint(out, 20.0f / 3, 0);
    // Repeated points are passed over.
    std::vector<PointF> dup = {P(0, 0), P(10, 0), P(10, 0.005f), P(10, 10), P(0, 10)};
    EXPECT_EQ(geomPolylineSelfCrossing(5, dup.data(), &out), 0);
    EXPECT_EQ(geomPolylineSelfCrossing(2, square.data(), &out), 0);
}

TEST(IntersectPolyline, DistanceBetweenPolylines)
{
    PointF o1{}, o2{};
    std::vector<PointF> a = {P(0, 0), P(10, 0)};
    std::vector<PointF> b = {P(2, 5), P(8, 5)};
    EXPECT_FLOAT_EQ(geomPolylinesDistance(2, a.data(), &o1, 2, b.data(), &o2), 5.0f);
    expectPoint(o1, 2, 0);
    expectPoint(o2, 2, 5);
    EXPECT_FLOAT_EQ(geomPolylinesDistance(2, b.data(), &o1, 2, a.data(), &o2), 5.0f);
    expectPoint(o1, 2, 5);
    expectPoint(o2, 2, 0);
    std::vector<PointF> c = {P(5, -5), P(5, 5)};
    EXPECT_FLOAT_EQ(geomPolylinesDistance(2, c.data(), &o1, 2, a.data(), &o2), 0.0f);
    expectPoint(o1, 5, 0);
    expectPoint(o2, 5, 0);
    EXPECT_FLOAT_EQ(geomPolylinesDistance(0, c.data(), &o1, 2, a.data(), &o2), -1.0f);
    EXPECT_FLOAT_EQ(geomPolylinesDistance(2, c.data(), &o1, 0, a.data(), &o2), -1.0f);
    // Single points.
    EXPECT_FLOAT_EQ(geomPolylinesDistance(1, a.data(), &o1, 1, b.data(), &o2), std::sqrt(29.0f));
}

TEST(IntersectPolyline, AllMeetingPoints)
{
    std::vector<PointF> a = {P(0, 0), P(10, 0), P(10, 10)};
    std::vector<PointF> b = {P(5, -5), P(5, 5), P(15, 5)};
    int32_t n = -1;
    PointF* pts = geomPolylineIntersections(0, a.data(), 3, 0, b.data(), 3, &n);
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(n, 2);
    expectPoint(pts[0], 5, 0);
    expectPoint(pts[1], 10, 5);
    free(pts);
    // Ordered by the second polyline's segments.
    std::vector<PointF> rb(b.rbegin(), b.rend());
    pts = geomPolylineIntersections(0, a.data(), 3, 0, rb.data(), 3, &n);
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(n, 2);
    expectPoint(pts[0], 10, 5);
    free(pts);
    // A crossing exactly at a shared vertex is reported once.
    std::vector<PointF> through = {P(5, -5), P(15, 5)};
    pts = geomPolylineIntersections(0, a.data(), 3, 0, through.data(), 2, &n);
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(n, 1);
    expectPoint(pts[0], 10, 0);
    free(pts);
    // Closed polylines get their closing segment.
    std::vector<PointF> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    std::vector<PointF> line = {P(-5, 5), P(15, 5)};
    pts = geomPolylineIntersections(1, square.data(), 4, 0, line.data(), 2, &n);
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(n, 2);
    expectPoint(pts[0], 10, 5);
    expectPoint(pts[1], 0, 5);
    free(pts);
    pts = geomPolylineIntersections(0, square.data(), 4, 0, line.data(), 2, &n);
    ASSERT_NE(pts, nullptr);
    EXPECT_EQ(n, 1);
    free(pts);
    // None.
    std::vector<PointF> above = {P(-5, 20), P(15, 20)};
    EXPECT_EQ(geomPolylineIntersections(0, a.data(), 3, 0, above.data(), 2, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(geomPolylineIntersections(0, nullptr, 3, 0, line.data(), 2, &n), nullptr);
    EXPECT_EQ(geomPolylineIntersections(0, a.data(), 1, 0, line.data(), 2, &n), nullptr);
}

TEST(IntersectSegments, ExactCrossing)
{
    PointF out{};
    EXPECT_EQ(geomSegmentCrossing(0, 0, 10, 10, 0, 10, 10, 0, &out), 1);
    expectPoint(out, 5, 5);
    // End to end at an angle: the shared point.
    EXPECT_EQ(geomSegmentCrossing(0, 0, 10, 0, 10, 0, 10, 10, &out), 1);
    expectPoint(out, 10, 0);
    // Collinear: the lines' denominator is 0.
    EXPECT_EQ(geomSegmentCrossing(0, 0, 10, 0, 5, 0, 15, 0, &out), 0);
    // Apart, even by a hair: no tolerance.
    EXPECT_EQ(geomSegmentCrossing(0, 0, 10, 0, 5, 0.001f, 5, 5, &out), 0);
    EXPECT_EQ(geomSegmentCrossing(0, 0, 10, 0, 10.001f, -5, 10.001f, 5, &out), 0);
}
