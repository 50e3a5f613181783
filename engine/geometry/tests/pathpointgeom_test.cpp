#include "engine/geometry/pathpointgeom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

PathPoint PP(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    return PathPoint{x, y, kind, flags};
}

void expectPoint(const PathPoint& p, float x, float y, int kind, int flags, float tol = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_EQ(p.kind, kind);
    EXPECT_EQ(p.flags, flags);
}

const std::vector<PathPoint> kSquare = {PP(0, 0, 1, 11), PP(10, 0, 2, 12), PP(10, 10, 3, 13),
                                        PP(0, 10, 4, 14)};

} // namespace

TEST(PathPointGeomArrays, ReverseAndConcat)
{
    std::vector<PathPoint> five = {PP(1, 0, 1), PP(2, 0, 2), PP(3, 0, 3), PP(4, 0, 4), PP(5, 0, 5, 9)};
    EXPECT_EQ(geomReversePoints10(five.data(), 5), 2);
    expectPoint(five[0], 5, 0, 5, 9);
    expectPoint(five[2], 3, 0, 3, 0);
    EXPECT_EQ(geomReversePoints10(nullptr, 5), 0);

    int32_t n = -1;
    EXPECT_EQ(geomConcatPoints10(nullptr, 2, kSquare.data(), 0, kSquare.data(), -1, &n), nullptr);
    EXPECT_EQ(n, 0);
    PathPoint* c = geomConcatPoints10(kSquare.data(), 1, nullptr, 3, kSquare.data() + 1, 3, &n);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(n, 4);
    expectPoint(c[3], 0, 10, 4, 14);
    free(c);
}

TEST(PathPointGeomClosest, FootAndEnds)
{
    PathPoint out = PP(0, 0, 7, 7);
    // Vertical, horizontal and slanted lines; the foot has kind and flag 0.
    expectPoint(*geomPerpendicularFoot10(&out, PP(3, 4, 5, 5), PP(1, 0), PP(1.005f, 10)), 1, 4, 0, 0);
    expectPoint(*geomPerpendicularFoot10(&out, PP(3, 4), PP(0, 2), PP(10, 2)), 3, 2, 0, 0);
    expectPoint(*geomPerpendicularFoot10(&out, PP(0, 10), PP(0, 0), PP(10, 10)), 5, 5, 0, 0);

    // Beyond an end: the end with its own bytes. A foot 0.005 beyond the end: the foot.
    PathPoint a = PP(0, 0, 1, 2), b = PP(10, 0, 3, 4);
    expectPoint(*geomClosestOnSegment10(&out, a, b, PP(12, 3)), 10, 0, 3, 4);
    expectPoint(*geomClosestOnSegment10(&out, a, b, PP(10.005f, 3)), 10.005f, 0, 0, 0);
    expectPoint(*geomClosestOnSegment10(&out, a, b, PP(-3, 1)), 0, 0, 1, 2);
    // Zero-length segment, point equally far from both ends: a.
    expectPoint(*geomClosestOnSegment10(&out, a, PP(0, 0, 9, 9), PP(3, 4)), 0, 0, 1, 2);

    EXPECT_FLOAT_EQ(geomPointSegmentDistance10(a, b, PP(5, 3)), 3.0f);
    EXPECT_FLOAT_EQ(geomPointSegmentDistance10(a, PP(0.005f, 0), PP(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(geomEndGap10(PP(0, 0), PP(3, 4), PP(0, 0), PP(6, 8)), 10.0f);
}

TEST(PathPointGeomClosest, SegmentDistance)
{
    // Two parallel rungs 2 apart.
    EXPECT_FLOAT_EQ(geomSegmentDistance10(PP(0, 0), PP(2, 0), PP(0, 10), PP(2, 10)), 2.0f);
    // p3 = p4: the smaller of p1 to segment p2-C and p2 to segment p1-C.
    PathPoint c = PP(0, 10);
    EXPECT_FLOAT_EQ(geomSegmentDistance10(PP(0, 0), PP(4, 0), c, c),
                    std::min(4.0f * 10 / std::sqrt(116.0f), 4.0f));
}

TEST(PathPointGeomNearest, OutlineSearch)
{
    PathPoint n{};
    int32_t idx = -1;
    // On the first point: 0 and index 0 at once, all ten bytes of that point.
    EXPECT_EQ(geomNearestOnOutline(0, 4, kSquare.data(), &n, &idx, PP(0.005f, 0.005f)), 0.0f);
    expectPoint(n, 0, 0, 1, 11);
    EXPECT_EQ(idx, 0);
    // A foot: kind and flag 0.
    EXPECT_FLOAT_EQ(geomNearestOnOutline(0, 4, kSquare.data(), &n, &idx, PP(5, -2)), 2.0f);
    expectPoint(n, 5, 0, 0, 0);
    EXPECT_EQ(idx, 0);
    // Nearest to the shared vertex of two segments: the vertex's bytes and its own index.
    EXPECT_NEAR(geomNearestOnOutline(0, 4, kSquare.data(), &n, &idx, PP(11, 11)), 1.41421f, 1e-4);
    expectPoint(n, 10, 10, 3, 13);
    EXPECT_EQ(idx, 2);
    // The closing segment only with closed exactly 1.
    EXPECT_FLOAT_EQ(geomNearestOnOutline(1, 4, kSquare.data(), &n, &idx, PP(-1, 5)), 1.0f);
    EXPECT_EQ(idx, 3);
    EXPECT_GT(geomNearestOnOutline(2, 4, kSquare.data(), &n, &idx, PP(-1, 5)), 1.0f);
    // Failures write nothing.
    n = PP(7, 7, 7, 7);
    idx = 5;
    EXPECT_EQ(geomNearestOnOutline(0, 0, kSquare.data(), &n, &idx, PP(1, 1)), -1.0f);
    EXPECT_EQ(geomNearestOnOutline(0, 4, nullptr, &n, &idx, PP(1, 1)), -1.0f);
    expectPoint(n, 7, 7, 7, 7);
    EXPECT_EQ(idx, 5);

    const PathPoint* rest = nullptr;
    int32_t restCount = 0;
    geomNearestWithRest10(&n, kSquare.data(), 4, &rest, &restCount, PP(5, 11));
    expectPoint(n, 5, 10, 0, 0);
    EXPECT_EQ(rest, kSquare.data() + 2);
    EXPECT_EQ(restCount, 2);
}

TEST(PathPointGeomTurn, OrientationSums)
{
    PathPoint a = PP(0, 0), b = PP(10, 0), c = PP(0, 10);
    EXPECT_EQ(geomTriangleTurn(a, b, c), 1);
    EXPECT_EQ(geomTriangleTurn(a, c, b), 0);
    std::vector<PathPoint> tri = {a, b, c};
    EXPECT_EQ(geomPolygonTurn10(tri.data(), 3), 0);
    std::vector<PathPoint> rev = {a, c, b};
    EXPECT_EQ(geomPolygonTurn10(rev.data(), 3), 1);

    // The band of rail A forward and rail B backward is the polygon a0, a1, b1, b0.
    std::vector<PathPoint> railA = {PP(0, 0), PP(10, 0)};
    std::vector<PathPoint> railB = {PP(0, 10), PP(10, 10)};
    std::vector<PathPoint> band = {PP(0, 0), PP(10, 0), PP(10, 10), PP(0, 10)};
    EXPECT_EQ(geomRingTurn10(railA.data(), 2, railB.data(), 2), geomPolygonTurn10(band.data(), 4));
    EXPECT_EQ(geomRingTurn10(railB.data(), 2, railA.data(), 2), 1 - geomPolygonTurn10(band.data(), 4));
    // One rail missing: the other closed on itself.
    EXPECT_EQ(geomRingTurn10(tri.data(), 3, nullptr, 0), geomPolygonTurn10(tri.data(), 3));
    EXPECT_EQ(geomRingTurn10(nullptr, 0, rev.data(), 3), geomPolygonTurn10(tri.data(), 3));
}

TEST(PathPointGeomAngles, AnglesBetweenDirections)
{
    EXPECT_NEAR(geomAngleAt10(PP(10, 0), PP(0, 0), PP(0, 10)), 90.0f, 1e-4);
    EXPECT_NEAR(geomAngleAt10(PP(0, 10), PP(0, 0), PP(10, 0)), -90.0f, 1e-4);
    // Same way 0, opposite ways 180, a degenerate segment -1.
    EXPECT_NEAR(geomSegmentAngle10(PP(0, 0), PP(10, 0), PP(0, 5), PP(10, 5)), 0.0f, 1e-4);
    EXPECT_NEAR(geomSegmentAngle10(PP(0, 0), PP(10, 0), PP(10, 5), PP(0, 5)), 180.0f, 1e-4);
    EXPECT_NEAR(geomSegmentAngle10(PP(0, 0), PP(10, 0), PP(0, 0), PP(0, 10)), 90.0f, 1e-4);
    EXPECT_EQ(geomSegmentAngle10(PP(0, 0), PP(0.005f, 0.005f), PP(0, 0), PP(0, 10)), -1.0f);
    EXPECT_EQ(geomSegmentAngle10(PP(0, 0), PP(10, 0), PP(3, 3), PP(3.009f, 3)), -1.0f);
}

TEST(PathPointGeomAlong, MidpointAndStep)
{
    PathPoint out{};
    PathPoint a = PP(0, 0, 5, 6), b = PP(4, 3, 7, 8);
    expectPoint(*geomMidpoint10(&out, a, b), 2, 1.5f, 5, 6);
    expectPoint(*geomStepToward10(&out, a, b, 0.005f), 0, 0, 5, 6);
    expectPoint(*geomStepToward10(&out, a, b, 2.5f), 2, 1.5f, 5, 6);
    // d = 2L: the reflection of a through b, a's bytes.
    expectPoint(*geomStepToward10(&out, a, b, 10), 8, 6, 5, 6);
    // A segment too short: b's position with a's bytes.
    expectPoint(*geomStepToward10(&out, a, PP(0.005f, 0, 9, 9), 3), 0.005f, 0, 5, 6);
}

TEST(PathPointGeomOnSegment, Tolerances)
{
    struct Case {
        PathPoint a, b, p;
        int32_t on;
    };
    const float off03 = 0.03f / std::sqrt(2.0f), off05 = 0.05f / std::sqrt(2.0f);
    const Case cases[] = {
        {PP(0, 0), PP(100, 100), PP(50 + off03, 50 - off03), 1}, // 0.03 off a diagonal
        {PP(0, 0), PP(100, 100), PP(50 + off05, 50 - off05), 0}, // 0.05 off it
        {PP(0, 0), PP(100, 0), PP(50, 0.03f), 0},                // above a horizontal: outside the box
        {PP(0, 0), PP(100, 0), PP(50, 0.009f), 1},               // inside the box
        {PP(0, 0), PP(100, 0), PP(100.009f, 0), 1},              // just past the end
        {PP(0, 0), PP(100, 0), PP(100.011f, 0), 0},              // beyond the box
        {PP(5, 5), PP(5, 5), PP(5.009f, 4.991f), 1},             // zero-length segment
        {PP(0, 0), PP(0, 100), PP(0.009f, 50), 1},               // vertical
    };
    for (const Case& c : cases)
        EXPECT_EQ(geomPointOnSegment10(c.a, c.b, c.p), c.on) << c.p.x << "," << c.p.y;
}

TEST(PathPointGeomOnSegment, SegmentsThroughPoint)
{
    // A vertex counts once, on the segment that starts there.
    EXPECT_EQ(geomSegmentsThroughPoint10(0, kSquare.data(), 4, PP(10, 0)), 1);
    EXPECT_EQ(geomSegmentsThroughPoint10(0, kSquare.data(), 4, PP(5, 0)), 1);
    EXPECT_EQ(geomSegmentsThroughPoint10(0, kSquare.data(), 4, PP(0, 5)), 0);
    EXPECT_EQ(geomSegmentsThroughPoint10(1, kSquare.data(), 4, PP(0, 5)), 1);
    // The first point: counted on segment 0, the closing segment ending there is not.
    EXPECT_EQ(geomSegmentsThroughPoint10(1, kSquare.data(), 4, PP(0, 0)), 1);
    // A figure crossing itself.
    std::vector<PathPoint> cross = {PP(0, 0), PP(10, 10), PP(10, 0), PP(0, 10)};
    EXPECT_EQ(geomSegmentsThroughPoint10(0, cross.data(), 4, PP(5, 5)), 2);
    EXPECT_EQ(geomSegmentsThroughPoint10(0, nullptr, 4, PP(5, 5)), 0);
}

TEST(PathPointGeomLength, LengthsAreaRotation)
{
    EXPECT_FLOAT_EQ(geomPolylineLength10(0, 4, kSquare.data()), 30.0f);
    EXPECT_FLOAT_EQ(geomPolylineLength10(1, 4, kSquare.data()), 40.0f);
    EXPECT_FLOAT_EQ(geomPolylineLength10(1, 1, kSquare.data()), 0.0f);

    EXPECT_FLOAT_EQ(geomLengthToPoint10(0, 4, kSquare.data(), PP(11, 5)), 15.0f);
    EXPECT_FLOAT_EQ(geomLengthToPoint10(1, 4, kSquare.data(), PP(-1, 5)), 35.0f);
    // Open: (-1, 0) is nearest to the start.
    EXPECT_FLOAT_EQ(geomLengthToPoint10(0, 4, kSquare.data(), PP(-1, 0)), 0.0f);
    EXPECT_FLOAT_EQ(geomLengthToPoint10(0, 1, kSquare.data(), PP(3, 3)), 0.0f);
    EXPECT_FLOAT_EQ(geomLengthToPoint10(0, 0, kSquare.data(), PP(3, 3)), -1.0f);

    EXPECT_FLOAT_EQ(geomLengthBetweenVertices(1, 4, kSquare.data(), 3, 1), 20.0f);
    EXPECT_FLOAT_EQ(geomLengthBetweenVertices(0, 4, kSquare.data(), 3, 1), -1.0f);
    EXPECT_FLOAT_EQ(geomLengthBetweenVertices(0, 4, kSquare.data(), 1, 3), 20.0f);
    EXPECT_FLOAT_EQ(geomLengthBetweenVertices(0, 4, kSquare.data(), 2, 2), 0.0f);
    EXPECT_FLOAT_EQ(geomLengthBetweenVertices(1, 4, kSquare.data(), 0, 4), -1.0f);

    EXPECT_DOUBLE_EQ(geomPolygonArea10(kSquare.data(), 4), 100.0);
    EXPECT_DOUBLE_EQ(geomPolygonArea10(kSquare.data(), 2), 0.0);

    std::vector<PathPoint> pts = {PP(10, 0, 3, 4)};
    geomRotatePoints10(pts.data(), 1, 0, 0, 90);
    expectPoint(pts[0], 0, 10, 3, 4);
}
