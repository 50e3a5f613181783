#include "engine/geometry/outlinewalk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

PathPoint PP(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    return PathPoint{x, y, kind, flags};
}

void expectPoint(const PathPoint& p, float x, float y, float tol = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// The count is read after the call that fills it.
std::vector<PathPoint> take(PathPoint* points, const int32_t& count)
{
    std::vector<PathPoint> v;
    if (points)
        v.assign(points, points + count);
    free(points);
    return v;
}

const std::vector<PathPoint> kLine = {PP(0, 0), PP(5, 0), PP(10, 0)};
const std::vector<PathPoint> kSquare = {PP(0, 0, 1), PP(10, 0, 2), PP(10, 10, 3), PP(0, 10, 4)};

} // namespace

TEST(OutlineWalkLocate, DistancesAndIndices)
{
    int32_t i1 = -1, i2 = -1;
    EXPECT_NEAR(geomLocateOnPolyline10(3, kLine.data(), &i1, &i2, PP(1, 0), PP(8, 0)), 7.0f, 1e-4f);
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 1);
    // p2 on a vertex takes that vertex's index.
    EXPECT_NEAR(geomLocateOnPolyline10(3, kLine.data(), &i1, &i2, PP(1, 0), PP(10, 0)), 9.0f, 1e-4f);
    EXPECT_EQ(i2, 2);
    // Same segment: the straight distance, even backwards.
    EXPECT_NEAR(geomLocateOnPolyline10(3, kLine.data(), &i1, &i2, PP(4, 0), PP(1, 0)), 3.0f, 1e-4f);
    // p2 before p1 on an earlier segment is not found.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(3, kLine.data(), &i1, &i2, PP(8, 0), PP(1, 0)), -1.0f);
    EXPECT_EQ(i1, 1);
    // Off the polyline, empty input.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(3, kLine.data(), &i1, &i2, PP(1, 1), PP(8, 0)), -1.0f);
    EXPECT_EQ(i1, 0);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(0, kLine.data(), &i1, &i2, PP(1, 0), PP(8, 0)), -1.0f);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(3, nullptr, &i1, &i2, PP(1, 0), PP(8, 0)), -1.0f);
    // One point.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(1, kLine.data(), &i1, &i2, PP(0.005f, 0), PP(0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(1, kLine.data(), &i1, &i2, PP(0, 0), PP(1, 0)), -1.0f);
    // p1 on the last point.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(3, kLine.data(), &i1, &i2, PP(10, 0), PP(10, 0)), 0.0f);
    EXPECT_EQ(i1, 2);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline10(3, kLine.data(), &i1, &i2, PP(10, 0), PP(5, 0)), -1.0f);
}

TEST(OutlineWalkLocate, RepeatedVertexGivesLastRepeat)
{
    std::vector<PathPoint> pts = {PP(0, 0), PP(5, 0), PP(5, 0), PP(5, 0), PP(5, 5)};
    int32_t i1 = -1, i2 = -1;
    EXPECT_NEAR(geomLocateOnPolyline10(5, pts.data(), &i1, &i2, PP(5, 0), PP(5, 3)), 3.0f, 1e-4f);
    EXPECT_EQ(i1, 3);
    EXPECT_EQ(i2, 3);
}

TEST(OutlineWalkAdvance, AlongStraightLine)
{
    struct Case {
        float d;
        float x;
        int32_t result;
        int32_t index;
    } cases[] = {{7, 7, 1, 1}, {12, 10, 0, 2}, {10.005f, 10, 1, 2}, {5, 5, 1, 1}, {2.5f, 2.5f, 1, 0}};
    for (const Case& c : cases) {
        PathPoint out = PP(-1, -1);
        int32_t index = 0;
        EXPECT_EQ(geomAdvanceAlongPolyline10(&out, kLine[0], c.d, 3, kLine.data(), &index), c.result) << c.d;
        expectPoint(out, c.x, 0);
        EXPECT_EQ(index, c.index) << c.d;
    }
}

TEST(OutlineWalkAdvance, ProjectionSmallStepsAndFailures)
{
    PathPoint out;
    int32_t index = 0;
    // Off the polyline: walking starts at the nearest point.
    EXPECT_EQ(geomAdvanceAlongPolyline10(&out, PP(3, 2), 4, 3, kLine.data(), &index), 1);
    expectPoint(out, 7, 0);
    // A step below 0.01 gives back the given point itself and leaves the index.
    index = 0;
    EXPECT_EQ(geomAdvanceAlongPolyline10(&out, PP(3, 2), 0.005f, 3, kLine.data(), &index), 0);
    expectPoint(out, 3, 2);
    EXPECT_EQ(index, 0);
    // Starting at the last vertex: the last point, 0.
    index = 2;
    EXPECT_EQ(geomAdvanceAlongPolyline10(&out, PP(3, 2), 1, 3, kLine.data(), &index), 0);
    expectPoint(out, 10, 0);
    EXPECT_EQ(geomAdvanceAlongPolyline10(&out, PP(3, 2), 1, 3, kLine.data(), nullptr), 0);
    expectPoint(out, 3, 2);
    index = -1;
    EXPECT_EQ(geomAdvanceAlongPolyline10(&out, PP(3, 2), 1, 3, kLine.data(), &index), 0);
    // The interpolated point takes the kind bytes of the segment's end.
    std::vector<PathPoint> kinds = {PP(0, 0, 1, 2), PP(10, 0, 7, 8)};
    index = 0;
    EXPECT_EQ(geomAdvanceAlongPolyline10(&out, kinds[0], 4, 2, kinds.data(), &index), 1);
    expectPoint(out, 4, 0);
    EXPECT_EQ(out.kind, 7);
    EXPECT_EQ(out.flags, 8);
}

TEST(OutlineWalkSections, RingSection)
{
    std::vector<PathPoint> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(PP((float)i, 0, (uint8_t)i));
    int32_t n = -1;
    auto wrapped = take(geomRingSection10(1, six.data(), 6, 4, 1, &n), n);
    ASSERT_EQ(wrapped.size(), 4u);
    EXPECT_EQ(wrapped[0].kind, 4);
    EXPECT_EQ(wrapped[1].kind, 5);
    EXPECT_EQ(wrapped[2].kind, 0);
    EXPECT_EQ(wrapped[3].kind, 1);
    auto plain = take(geomRingSection10(0, six.data(), 6, 1, 3, &n), n);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].kind, 1);
    struct Bad {
        int32_t closed, a, b;
    } bad[] = {{0, 4, 1}, {1, -1, 2}, {1, 2, -1}, {1, 6, 1}, {0, 2, 6}};
    for (const Bad& c : bad) {
        n = -1;
        EXPECT_EQ(geomRingSection10(c.closed, six.data(), 6, c.a, c.b, &n), nullptr);
        EXPECT_EQ(n, 0);
    }
}

TEST(OutlineWalkSections, PolylineSection)
{
    int32_t n = -1;
    auto s = take(geomPolylineSection10(kLine.data(), 3, PP(1, 0, 9), PP(8, 0, 8), &n), n);
    ASSERT_EQ(s.size(), 3u);
    expectPoint(s[0], 1, 0);
    EXPECT_EQ(s[0].kind, 9);
    expectPoint(s[1], 5, 0);
    expectPoint(s[2], 8, 0);
    EXPECT_EQ(s[2].kind, 8);
    // Ending on a vertex: the section ends with the polyline's own vertex.
    s = take(geomPolylineSection10(kLine.data(), 3, PP(1, 0), PP(5, 0, 8), &n), n);
    ASSERT_EQ(s.size(), 2u);
    expectPoint(s[1], 5, 0);
    // A closed ring from its first point to itself is copied whole.
    std::vector<PathPoint> ring = kSquare;
    ring.push_back(kSquare[0]);
    s = take(geomPolylineSection10(ring.data(), 5, PP(0, 0), PP(0, 0), &n), n);
    EXPECT_EQ(s.size(), 5u);
    // Not on the polyline.
    EXPECT_EQ(geomPolylineSection10(kLine.data(), 3, PP(1, 1), PP(8, 0), &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(geomPolylineSection10(kLine.data(), 0, PP(1, 0), PP(8, 0), &n), nullptr);
}

TEST(OutlineWalkSections, OutlineStartAtGivesClosedRing)
{
    int32_t n = -1;
    // P in the middle of the second edge: P, third and fourth corners, first and second, P.
    auto r = take(geomOutlineStartAt(kSquare.data(), 4, PP(10, 5), &n), n);
    ASSERT_EQ(n, 6);
    expectPoint(r[0], 10, 5);
    expectPoint(r[1], 10, 10);
    expectPoint(r[2], 0, 10);
    expectPoint(r[3], 0, 0);
    expectPoint(r[4], 10, 0);
    expectPoint(r[5], 10, 5);
    // P on the closing edge.
    r = take(geomOutlineStartAt(kSquare.data(), 4, PP(0, 5), &n), n);
    ASSERT_EQ(n, 6);
    expectPoint(r[1], 0, 0);
    expectPoint(r[4], 0, 10);
    expectPoint(r[5], 0, 5);
    // P on a corner: the ring starts and ends there, the corner appears only at both ends.
    r = take(geomOutlineStartAt(kSquare.data(), 4, PP(10, 10), &n), n);
    ASSERT_EQ(n, 5);
    expectPoint(r[0], 10, 10);
    expectPoint(r[1], 0, 10);
    expectPoint(r[2], 0, 0);
    expectPoint(r[3], 10, 0);
    expectPoint(r[4], 10, 10);
    r = take(geomOutlineStartAt(kSquare.data(), 4, PP(0, 0), &n), n);
    ASSERT_EQ(n, 5);
    expectPoint(r[4], 0, 0);
    // Off the outline, no points.
    EXPECT_EQ(geomOutlineStartAt(kSquare.data(), 4, PP(5, 5), &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(geomOutlineStartAt(kSquare.data(), 0, PP(0, 0), &n), nullptr);
}

TEST(OutlineWalkSections, RingStartAtIndex)
{
    std::vector<PathPoint> ring = {PP(0, 0, 1), PP(1, 0, 2), PP(1, 1, 3), PP(0, 1, 4), PP(0, 0, 1)};
    int32_t n = -1;
    auto r = take(geomRingStartAtIndex10(ring.data(), 5, 2, &n), n);
    ASSERT_EQ(n, 5);
    uint8_t expected[] = {3, 4, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r[i].kind, expected[i]) << i;
    // A repeated last point with another kind byte is a point of its own.
    ring[4].kind = 9;
    r = take(geomRingStartAtIndex10(ring.data(), 5, 2, &n), n);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(geomRingStartAtIndex10(ring.data(), 5, 5, &n), nullptr);
    EXPECT_EQ(geomRingStartAtIndex10(ring.data(), 5, -1, &n), nullptr);
    EXPECT_EQ(geomRingStartAtIndex10(nullptr, 5, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(OutlineWalkSections, FarthestFromChord)
{
    std::vector<PathPoint> run = {PP(0, 0), PP(2, 1), PP(4, 3), PP(6, -1), PP(8, 0)};
    int32_t index = -1;
    EXPECT_NEAR(geomFarthestFromChord10(5, run.data(), 0, 4, &index), 3.0f, 1e-4f);
    EXPECT_EQ(index, 2);
    EXPECT_FLOAT_EQ(geomFarthestFromChord10(3, kLine.data(), 0, 2, &index), 0.0f);
    EXPECT_EQ(index, 0);
    EXPECT_FLOAT_EQ(geomFarthestFromChord10(5, run.data(), 3, 1, &index), -1.0f);
    EXPECT_FLOAT_EQ(geomFarthestFromChord10(5, run.data(), 0, 5, &index), -1.0f);
    EXPECT_FLOAT_EQ(geomFarthestFromChord10(5, nullptr, 0, 1, &index), -1.0f);
}
