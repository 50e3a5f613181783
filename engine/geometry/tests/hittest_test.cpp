#include "engine/geometry/hittest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

PathPoint PP(float x, float y)
{
    return PathPoint{x, y, 0, 0};
}

const std::vector<PointF> kSquareF = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<PathPoint> kSquare = {PP(0, 0), PP(10, 0), PP(10, 10), PP(0, 10)};

} // namespace

TEST(HitTestInside, SquareAndVertices)
{
    struct Case {
        float x, y;
        int32_t inside;
    };
    const Case cases[] = {
        {5, 5, 1},  {5, 10, 1}, // on the top edge: y <= edge's y counts it
        {5, 0, 0},  {5, 0.001f, 1}, {5, -1, 0}, {11, 5, 0}, {0, 5, 1}, // x at the left edge: [0, 10)
        {10, 5, 0},                                                    // x at the right edge: excluded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geomPointInsidePolygon(c.x, c.y, kSquareF.data(), 4), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(geomPointInPolygon10(kSquare.data(), 4, c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(geomPointInOutline(PP(c.x, c.y), kSquare.data(), 4), c.inside) << c.x << "," << c.y;
    }
    EXPECT_EQ(geomPointInsidePolygon(5, 5, kSquareF.data(), 0), 0);
    EXPECT_EQ(geomPointInsidePolygon(5, 5, nullptr, 4), 0);
    EXPECT_EQ(geomPointInPolygon10(nullptr, 4, 5, 5), 0);

    // A ray through a vertex where the outline goes on in x counts one edge; where it turns back,
    // neither.
    std::vector<PathPoint> diamond = {PP(0, 5), PP(5, 0), PP(10, 5), PP(5, 10)};
    EXPECT_EQ(geomPointInPolygon10(diamond.data(), 4, 5, 2), 1);  // below the top vertex
    EXPECT_EQ(geomPointInPolygon10(diamond.data(), 4, 5, -1), 0); // above it
    std::vector<PathPoint> zig = {PP(0, 0), PP(5, 5), PP(10, 0), PP(10, 10), PP(0, 10)};
    EXPECT_EQ(geomPointInPolygon10(zig.data(), 5, 5, 7), 1);
}

TEST(HitTestInside, NarrowEdgesAndThresholds)
{
    // Every edge no wider than 0.01 in x: outside everywhere.
    std::vector<PathPoint> thin = {PP(0, 0), PP(0.005f, 10), PP(0.01f, 0)};
    EXPECT_EQ(geomPointInPolygon10(thin.data(), 3, 0.004f, 5), 0);
    // An edge 0.005 wide counts for the outline test only: above the sliver's steep edge the point
    // is outside, which the polygon test (skipping that edge) misses.
    std::vector<PathPoint> sliver = {PP(0, 0), PP(0.005f, 10), PP(-10, 10)};
    EXPECT_EQ(geomPointInOutline(PP(0.002f, 1), sliver.data(), 3), 0);
    EXPECT_EQ(geomPointInPolygon10(sliver.data(), 3, 0.002f, 1), 1);
    EXPECT_EQ(geomPointInOutline(PP(0.002f, 5), sliver.data(), 3), 1);
    EXPECT_EQ(geomPointInOutline(PP(0.002f, 20), sliver.data(), 3), 0);
}

TEST(HitTestInside, RailBand)
{
    std::vector<PathPoint> railA = {PP(0, 0), PP(5, 1), PP(10, 0)};
    std::vector<PathPoint> railB = {PP(0, 10), PP(5, 9), PP(10, 10)};
    EXPECT_EQ(geomPointInRailBand10(railA.data(), 3, railB.data(), 3, 5, 5), 1);
    EXPECT_EQ(geomPointInRailBand10(railA.data(), 3, railB.data(), 3, 5, 0.5f), 0);
    EXPECT_EQ(geomPointInRailBand10(railA.data(), 3, railB.data(), 3, 11, 5), 0);
    EXPECT_EQ(geomPointInRailBand10(railA.data(), 3, railB.data(), 0, 5, 5), 0);
    EXPECT_EQ(geomPointInRailBand10(nullptr, 3, railB.data(), 3, 5, 5), 0);
}

TEST(HitTestPolyline, SegmentIndices)
{
    std::vector<PointF> open = {{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        float x, y;
        int32_t segment;
    };
    const Case cases[] = {
        {5, 0.3f, 0},   {10.3f, 5, 1}, {10, 10.2f, 2},
        {5, 5, -1},     {0.5f, 0, 0}, // 0.5 from the first vertex in x: not a vertex hit, but on the segment
        {-0.5f, 0, -1},               // 0.5 beyond: a miss (strict)
        {-0.49f, 0, 0}, {5, 4.6f, -1}, {7, 7.3f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geomHitPolylineSegment(0, 3, open.data(), c.x, c.y, 0.5), c.segment) << c.x << "," << c.y;
        EXPECT_EQ(geomHitsPolyline(0, 3, open.data(), c.x, c.y, 0.5), c.segment >= 0 ? 1 : 0);
    }
    // A closed triangle hit near the middle of its closing edge: its last point's index.
    std::vector<PathPoint> tri = {PP(0, 0), PP(10, 0), PP(10, 10)};
    EXPECT_EQ(geomHitPolylineSegment10(1, 3, tri.data(), PP(5, 5.2f), 0.5), 2);
    EXPECT_EQ(geomHitPolylineSegment10(0, 3, tri.data(), PP(5, 5.2f), 0.5), -1);
    EXPECT_EQ(geomHitsPolyline10(1, 3, tri.data(), PP(5, 5.2f), 0.5), 1);
    // The distance to a slanted line decides, strictly.
    EXPECT_EQ(geomHitsPolyline10(1, 3, tri.data(), PP(5, 5.6f), 0.5), 1); // 0.42 away
    EXPECT_EQ(geomHitsPolyline10(1, 3, tri.data(), PP(5, 5.8f), 0.5), 0); // 0.57 away
    EXPECT_EQ(geomHitPolylineSegment(0, 0, open.data(), 0, 0, 0.5), -1);
    EXPECT_EQ(geomHitPolylineSegment(0, 3, nullptr, 0, 0, 0.5), -1);
}

TEST(HitTestPolyline, Vertex)
{
    EXPECT_EQ(geomHitVertex10(4, kSquare.data(), PP(10.4f, 9.6f), 0.5), 2);
    EXPECT_EQ(geomHitVertex10(4, kSquare.data(), PP(10.5f, 10), 0.5), -1);
    EXPECT_EQ(geomHitVertex10(4, nullptr, PP(10, 10), 0.5), -1);
}
