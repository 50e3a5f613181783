#include "engine/geometry/crossings10.h"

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

const std::vector<PathPoint> kSquare = {PP(0, 0), PP(10, 0), PP(10, 10), PP(0, 10)};

int acceptKindOne(PathPoint* p)
{
    return p->kind == 1;
}

} // namespace

TEST(Crossings10Segment, IntersectionAtAndAroundTolerance)
{
    struct Case {
        const char* name;
        PathPoint a, b, c, d;
        int32_t result;
        float x, y;
    } cases[] = {
        {"plain crossing", PP(0, 0), PP(10, 0), PP(5, -5, 3, 4), PP(5, 5, 3, 4), 1, 5, 0},
        {"boxes 0.005 apart", PP(0, 0), PP(10, 0), PP(10.005f, -5), PP(10.005f, 5), 0, 0, 0},
        {"boxes touch", PP(0, 0), PP(10, 0), PP(10, -5), PP(10, 5), 1, 10, 0},
        {"overshoot within tolerance", PP(0, 0), PP(10, 10), PP(9, 11.005f), PP(11.005f, 9), 1, 10.0025f,
         10.0025f},
        {"overshoot too large", PP(0, 0), PP(10, 10), PP(9, 11.1f), PP(11.1f, 9), 0, 0, 0},
        {"collinear overlap", PP(0, 0), PP(10, 0), PP(5, 0), PP(15, 0), 1, 5, 0},
        {"collinear apart in y", PP(0, 0), PP(10, 0), PP(0, 0.5f), PP(10, 0.5f), 0, 0, 0},
        {"end on segment", PP(0, 0), PP(10, 0), PP(4, 0), PP(4, 6), 1, 4, 0},
    };
    for (const Case& c : cases) {
        PathPoint out = PP(-1, -1, 9, 9);
        EXPECT_EQ(geomSegmentIntersection10(c.a, c.b, c.c, c.d, &out), c.result) << c.name;
        if (c.result) {
            expectPoint(out, c.x, c.y, 1e-3f);
            EXPECT_EQ(out.kind, 0) << c.name;
            EXPECT_EQ(out.flags, 0) << c.name;
        }
    }
    EXPECT_EQ(geomSegmentIntersection10(PP(0, 0), PP(10, 0), PP(5, -5), PP(5, 5), nullptr), 1);
}

TEST(Crossings10Segment, ExactCrossing)
{
    PathPoint out;
    EXPECT_EQ(geomSegmentsCross10(PP(0, 0), PP(10, 10), PP(0, 10), PP(10, 0), &out), 1);
    expectPoint(out, 5, 5);
    EXPECT_EQ(geomSegmentsCross10(PP(0, 0), PP(10, 0), PP(3, 1), PP(5, 2), &out), 0);
    EXPECT_EQ(geomSegmentsCross10(PP(0, 0), PP(10, 0), PP(11, -1), PP(11, 1), &out), 0);
    // Parallel lines have no crossing point.
    EXPECT_EQ(geomSegmentsCross10(PP(0, 0), PP(10, 0), PP(2, 0), PP(5, 0), &out), 0);
    // Touching at an end counts.
    EXPECT_EQ(geomSegmentsCross10(PP(0, 0), PP(10, 0), PP(4, 0), PP(4, 3), &out), 1);
    expectPoint(out, 4, 0);
}

TEST(Crossings10Polyline, SegmentAgainstPolylineAndOutline)
{
    PathPoint out;
    EXPECT_EQ(geomSegmentHitsPolyline10(4, kSquare.data(), PP(5, -5), PP(5, 5), &out), 1);
    expectPoint(out, 5, 0);
    // Open: the closing side is not there.
    EXPECT_EQ(geomSegmentHitsPolyline10(4, kSquare.data(), PP(-5, 5), PP(-1, 5), &out), 0);
    EXPECT_EQ(geomSegmentHitsPolyline10(0, kSquare.data(), PP(5, -5), PP(5, 5), &out), 0);
    EXPECT_EQ(geomSegmentCrossesOutline10(0, 4, kSquare.data(), PP(-5, 5), PP(5, 5), &out), 0);
    EXPECT_EQ(geomSegmentCrossesOutline10(1, 4, kSquare.data(), PP(-5, 5), PP(5, 5), &out), 1);
    expectPoint(out, 0, 5);
    // Starting on the outline and leaving it: that start alone is no crossing.
    EXPECT_EQ(geomSegmentCrossesOutline10(1, 4, kSquare.data(), PP(5, 0), PP(5, -5), &out), 0);
    // ... but leaving inward crosses the far side.
    EXPECT_EQ(geomSegmentCrossesOutline10(1, 4, kSquare.data(), PP(5, 0), PP(5, 15), &out), 1);
    expectPoint(out, 5, 10);
    // Two points: one segment.
    EXPECT_EQ(geomSegmentCrossesOutline10(1, 2, kSquare.data(), PP(5, -5), PP(5, 5), &out), 1);
}

TEST(Crossings10Polyline, Sections)
{
    PathPoint out;
    // A vertical cut at x = 5 meets the sides 0-1 and 2-3.
    PathPoint a = PP(5, -5), b = PP(5, 15);
    struct Case {
        int32_t closed, from, to, result;
        float y;
    } cases[] = {{1, 0, 1, 1, 0}, {1, 1, 2, 0, 0},  {1, 1, 3, 1, 10}, {1, 3, 1, 1, 0},
                 {0, 3, 1, 0, 0}, {0, 1, 3, 1, 10}, {1, 3, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(geomSegmentCrossesSection10(c.closed, 4, kSquare.data(), c.from, c.to, a, b, &out),
                  c.result)
            << c.closed << " " << c.from << "-" << c.to;
        if (c.result)
            expectPoint(out, 5, c.y);
    }
    // One vertex lying inside AB, and the same vertex as A.
    EXPECT_EQ(geomSegmentCrossesSection10(1, 4, kSquare.data(), 1, 1, PP(10, -5), PP(10, 5), &out), 1);
    expectPoint(out, 10, 0);
    EXPECT_EQ(geomSegmentCrossesSection10(1, 4, kSquare.data(), 1, 1, PP(10, 0), PP(10, 5), &out), 0);
    EXPECT_EQ(geomSegmentCrossesSection10(1, 4, kSquare.data(), 0, 4, a, b, &out), 0);
    EXPECT_EQ(geomSegmentCrossesSection10(1, 4, nullptr, 0, 1, a, b, &out), 0);
}

TEST(Crossings10Polyline, SectionOfAcceptedPoints)
{
    // Only kind-1 points form the section: 0 -> 2 skips the corner 1 and runs along the diagonal.
    std::vector<PathPoint> pts = {PP(0, 0, 1), PP(10, 0, 0), PP(10, 10, 1), PP(0, 10, 1)};
    PathPoint out;
    PathPoint a = PP(8, -1), b = PP(8, 1);
    EXPECT_EQ(geomSegmentCrossesSectionIf10(0, 4, pts.data(), 0, 2, nullptr, a, b, &out), 1);
    EXPECT_EQ(geomSegmentCrossesSectionIf10(0, 4, pts.data(), 0, 2, acceptKindOne, a, b, &out), 0);
    EXPECT_EQ(geomSegmentCrossesSectionIf10(0, 4, pts.data(), 0, 2, acceptKindOne, PP(0, 5), PP(10, 5), &out),
              1);
    expectPoint(out, 5, 5);
    // Closed, wrapping from 3 to 0.
    EXPECT_EQ(geomSegmentCrossesSectionIf10(1, 4, pts.data(), 3, 0, acceptKindOne, PP(-1, 5), PP(1, 5), &out),
              1);
    EXPECT_EQ(geomSegmentCrossesSectionIf10(0, 4, pts.data(), 3, 0, acceptKindOne, PP(-1, 5), PP(1, 5), &out),
              0);
    // a = b: the vertex test, predicate ignored.
    EXPECT_EQ(
        geomSegmentCrossesSectionIf10(0, 4, pts.data(), 1, 1, acceptKindOne, PP(10, -1), PP(10, 1), &out), 1);
}

TEST(Crossings10Polyline, StrictCrossingIgnoresEndContact)
{
    PathPoint out;
    std::vector<PathPoint> line = {PP(0, 0), PP(10, 0)};
    // Touching at the segment's end, or at the polyline's end, does not count.
    EXPECT_EQ(geomSegmentCrossesPolylineStrict10(0, 2, line.data(), PP(5, 0), PP(5, 5), &out), 0);
    EXPECT_EQ(geomSegmentCrossesPolylineStrict10(0, 2, line.data(), PP(10, -5), PP(10, 5), &out), 0);
    EXPECT_EQ(geomSegmentCrossesPolylineStrict10(0, 2, line.data(), PP(5, -5), PP(5, 5), &out), 1);
    expectPoint(out, 5, 0);
    // Very short runs and segments.
    std::vector<PathPoint> dots = {PP(0, 0), PP(0.01f, 0), PP(0.015f, 0)};
    EXPECT_EQ(geomSegmentCrossesPolylineStrict10(0, 3, dots.data(), PP(0, -5), PP(0, 5), &out), 0);
    EXPECT_EQ(geomSegmentCrossesPolylineStrict10(0, 2, line.data(), PP(5, -0.01f), PP(5, 0.005f), &out), 0);
    // The closing segment of a closed polyline counts.
    EXPECT_EQ(geomSegmentCrossesPolylineStrict10(1, 4, kSquare.data(), PP(-5, 5), PP(5, 5), &out), 1);
    expectPoint(out, 0, 5);
    EXPECT_EQ(geomSegmentCrossesPolylineStrict10(0, 4, kSquare.data(), PP(-5, 5), PP(5, 5), &out), 0);
}

TEST(Crossings10Polyline, LinkCrossesRail)
{
    std::vector<PathPoint> rail = {PP(0, 0), PP(5, 0), PP(10, 0)};
    // A link starting at the rail's first point leaves the rail without crossing it.
    EXPECT_EQ(geomLinkCrossesRail10(3, rail.data(), PP(0, 0), PP(0, 5)), 0);
    EXPECT_EQ(geomLinkCrossesRail10(3, rail.data(), PP(10, 0), PP(10, 5)), 0);
    // A link from the far end back along the rail meets it.
    EXPECT_EQ(geomLinkCrossesRail10(3, rail.data(), PP(10, 0), PP(2, 0)), 1);
    EXPECT_EQ(geomLinkCrossesRail10(3, rail.data(), PP(7, -5), PP(7, 5)), 1);
    std::vector<PathPoint> same = {PP(1, 1), PP(1, 1)};
    EXPECT_EQ(geomLinkCrossesRail10(2, same.data(), PP(1, 1), PP(3, 3)), 0);
}

TEST(Crossings10Whole, PolylineCrossings)
{
    int32_t n = -1;
    std::vector<PathPoint> h = {PP(0, 5), PP(10, 5)};
    std::vector<PathPoint> v = {PP(5, 0), PP(5, 10)};
    auto x = take(geomPolylineCrossings10(0, h.data(), 2, 0, v.data(), 2, &n), n);
    ASSERT_EQ(x.size(), 1u);
    expectPoint(x[0], 5, 5);
    // A closed square against a line through it: two points, in the order of the line's segments.
    std::vector<PathPoint> line = {PP(-5, 5), PP(5, 5), PP(15, 5)};
    x = take(geomPolylineCrossings10(1, kSquare.data(), 4, 0, line.data(), 3, &n), n);
    ASSERT_EQ(x.size(), 2u);
    expectPoint(x[0], 0, 5);
    expectPoint(x[1], 10, 5);
    // Open square: the closing side is missing.
    x = take(geomPolylineCrossings10(0, kSquare.data(), 4, 0, line.data(), 3, &n), n);
    ASSERT_EQ(x.size(), 1u);
    // A vertex of one lying on a segment of the other is taken whole, kind byte included.
    std::vector<PathPoint> bent = {PP(2, 8), PP(4, 5, 7, 3), PP(6, 8)};
    x = take(geomPolylineCrossings10(0, h.data(), 2, 0, bent.data(), 3, &n), n);
    ASSERT_EQ(x.size(), 1u);
    expectPoint(x[0], 4, 5);
    EXPECT_EQ(x[0].kind, 7);
    EXPECT_EQ(x[0].flags, 3);
    // Nothing found.
    std::vector<PathPoint> far = {PP(20, 20), PP(30, 30)};
    EXPECT_EQ(geomPolylineCrossings10(0, h.data(), 2, 0, far.data(), 2, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(geomPolylineCrossings10(0, h.data(), 0, 0, far.data(), 2, &n), nullptr);
}

TEST(Crossings10Whole, FirstSelfCrossing)
{
    PathPoint out = PP(-1, -1);
    std::vector<PathPoint> eight = {PP(0, 0), PP(10, 10), PP(10, 0), PP(0, 10)};
    EXPECT_EQ(geomFirstSelfCrossing10(0, 4, eight.data(), &out), 2);
    expectPoint(out, 5, 5);
    std::vector<PathPoint> ring = kSquare;
    ring.push_back(kSquare[0]);
    EXPECT_EQ(geomFirstSelfCrossing10(0, 5, ring.data(), &out), 0);
    // Open and not closed by its ends: returning to the start is a crossing.
    std::vector<PathPoint> back = {PP(0, 0), PP(10, 0), PP(10, 10), PP(0, 10), PP(0, -5)};
    EXPECT_EQ(geomFirstSelfCrossing10(0, 5, back.data(), &out), 3);
    expectPoint(out, 0, 0);
    // A repeated point is stepped over.
    std::vector<PathPoint> repeat = {PP(0, 0), PP(10, 10), PP(10, 10), PP(10, 0), PP(0, 10)};
    EXPECT_EQ(geomFirstSelfCrossing10(0, 5, repeat.data(), &out), 3);
    EXPECT_EQ(geomFirstSelfCrossing10(0, 2, eight.data(), &out), 0);
}

TEST(Crossings10Whole, PolylinesDistance)
{
    PathPoint oa, ob;
    std::vector<PathPoint> a = {PP(0, 0), PP(10, 0)};
    std::vector<PathPoint> b = {PP(3, 4), PP(3, 10)};
    EXPECT_NEAR(geomPolylinesDistance10(0, 2, a.data(), &oa, 0, 2, b.data(), &ob), 4.0f, 1e-4f);
    expectPoint(oa, 3, 0);
    expectPoint(ob, 3, 4);
    std::vector<PathPoint> c = {PP(3, -4), PP(3, 10)};
    EXPECT_FLOAT_EQ(geomPolylinesDistance10(0, 2, a.data(), &oa, 0, 2, c.data(), &ob), 0.0f);
    expectPoint(oa, 3, 0);
    // Closed a: its closing side is nearest.
    std::vector<PathPoint> left = {PP(-3, 5), PP(-3, 6)};
    EXPECT_NEAR(geomPolylinesDistance10(1, 4, kSquare.data(), &oa, 0, 2, left.data(), &ob), 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(geomPolylinesDistance10(0, 0, a.data(), &oa, 0, 2, b.data(), &ob), -1.0f);
}

TEST(Crossings10Rails, Direction)
{
    std::vector<PathPoint> p = {PP(0, 0), PP(5, 0), PP(10, 0)};
    std::vector<PathPoint> q = {PP(0, 5), PP(5, 5), PP(10, 5)};
    std::vector<PathPoint> reversed = {PP(10, 5), PP(5, 5), PP(0, 5)};
    EXPECT_FLOAT_EQ(geomRailGapSum10(p.data(), 3, p.data(), 3), 0.0f);
    // Samples 1..49 each 5 apart.
    EXPECT_NEAR(geomRailGapSum10(p.data(), 3, q.data(), 3), 49 * 5.0f, 1e-2f);
    EXPECT_EQ(geomRailsSameDirection10(p.data(), 3, q.data(), 3), 1);
    EXPECT_EQ(geomRailsSameDirection10(p.data(), 3, reversed.data(), 3), 0);
    // Rail p is left as it was.
    expectPoint(p[0], 0, 0);
    expectPoint(p[2], 10, 0);
}

TEST(Crossings10Cut, CutPointsOrderedFromFirstPoint)
{
    int32_t n = -1;
    // A cut across the square from right to left: ordered from P1.
    auto cut = take(geomSegmentCutPoints10(1, kSquare.data(), 4, PP(15, 5, 4, 4), PP(-5, 5), 1.0f, &n), n);
    ASSERT_EQ(cut.size(), 2u);
    expectPoint(cut[0], 10, 5);
    expectPoint(cut[1], 0, 5);
    // A cut ending just short of the outline: no crossing, the nearest point within reach.
    cut = take(geomSegmentCutPoints10(1, kSquare.data(), 4, PP(5, 5), PP(9.5f, 5), 1.0f, &n), n);
    ASSERT_EQ(cut.size(), 1u);
    expectPoint(cut[0], 10, 5);
    // Out of reach: nothing.
    EXPECT_EQ(geomSegmentCutPoints10(1, kSquare.data(), 4, PP(5, 5), PP(8, 5), 1.0f, &n), nullptr);
    EXPECT_EQ(n, 0);
    // A crossing plus the nearest point of the inner end when it is far enough from the crossing.
    cut = take(geomSegmentCutPoints10(1, kSquare.data(), 4, PP(5, -5), PP(5, 9.5f), 1.0f, &n), n);
    ASSERT_EQ(cut.size(), 2u);
    expectPoint(cut[0], 5, 0);
    expectPoint(cut[1], 5, 10);
    EXPECT_EQ(geomSegmentCutPoints10(1, nullptr, 4, PP(5, -5), PP(5, 9.5f), 1.0f, &n), nullptr);
}
