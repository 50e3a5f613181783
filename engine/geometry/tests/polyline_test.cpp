#include "engine/geometry/polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

bool operator==(const PointF& a, const PointF& b)
{
    return a.x == b.x && a.y == b.y;
}

namespace
{

PointF P(float x, float y)
{
    return PointF{x, y};
}

// Open square path (0,0) -> (10,0) -> (10,10) -> (0,10).
const std::vector<PointF> kSquare = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
// The same with the first point repeated at the end.
const std::vector<PointF> kSquareRing = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};

void expectPoint(PointF p, float x, float y, float tol = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

} // namespace

TEST(PolylineNearest, FindsFootAndVertexIndex)
{
    PointF n{};
    int32_t idx = -5;
    EXPECT_FLOAT_EQ(geomNearestOnPolyline(0, 4, kSquare.data(), &n, &idx, P(5, -3)), 3.0f);
    expectPoint(n, 5, 0);
    EXPECT_EQ(idx, 0);

    // Nearest point is vertex 2, reached from segment 1: the index names the vertex.
    EXPECT_NEAR(geomNearestOnPolyline(0, 4, kSquare.data(), &n, &idx, P(12, 12)), 2.828427f, 1e-5);
    expectPoint(n, 10, 10);
    EXPECT_EQ(idx, 2);

    // A foot within 0.01 of vertex 1 reports index 1, not 0.
    EXPECT_FLOAT_EQ(geomNearestOnPolyline(0, 4, kSquare.data(), &n, &idx, P(10.005f, -3)), 3.0f);
    expectPoint(n, 10.005f, 0);
    EXPECT_EQ(idx, 1);
    EXPECT_FLOAT_EQ(geomNearestOnPolyline(0, 4, kSquare.data(), &n, &idx, P(9.98f, -3)), 3.0f);
    EXPECT_EQ(idx, 0);

    // Within 0.01 of point 0: 0 at once even though a later segment passes nearer still.
    std::vector<PointF> pts = {P(0, 0), P(10, 0), P(0.005f, 5), P(0.005f, -5)};
    EXPECT_EQ(geomNearestOnPolyline(0, 4, pts.data(), &n, &idx, P(0.005f, 0)), 0.0f);
    expectPoint(n, 0, 0);
    EXPECT_EQ(idx, 0);
}

TEST(PolylineNearest, ClosingSegmentOnlyForClosedOne)
{
    PointF n{};
    int32_t idx = 0;
    // (-1, 5) is nearest to the closing segment (0,10)-(0,0).
    EXPECT_FLOAT_EQ(geomNearestOnPolyline(1, 4, kSquare.data(), &n, &idx, P(-1, 5)), 1.0f);
    EXPECT_EQ(idx, 3);
    expectPoint(n, 0, 5);
    // Closed must be exactly 1.
    EXPECT_GT(geomNearestOnPolyline(2, 4, kSquare.data(), &n, &idx, P(-1, 5)), 1.0f);
    // On the closing segment at point 0 the index is 0.
    std::vector<PointF> tri = {P(0, 0), P(10, 10), P(0, 10)};
    geomNearestOnPolyline(1, 3, tri.data(), &n, &idx, P(-1, 0.005f));
    EXPECT_EQ(idx, 0);
}

TEST(PolylineNearest, Failures)
{
    PointF n{7, 7};
    int32_t idx = 9;
    EXPECT_EQ(geomNearestOnPolyline(0, 0, kSquare.data(), &n, &idx, P(1, 1)), -1.0f);
    EXPECT_EQ(geomNearestOnPolyline(0, 3, nullptr, &n, &idx, P(1, 1)), -1.0f);
    expectPoint(n, 7, 7);
    EXPECT_EQ(idx, 9);
    expectPoint(geomNearestPoint(0, nullptr, 3, P(4, 5)), 4, 5);
    expectPoint(geomNearestPoint(0, kSquare.data(), 0, P(4, 5)), 4, 5);
}

TEST(PolylineNearest, WithRestAndVertex)
{
    const PointF* rest = nullptr;
    int32_t restCount = 0;
    PointF n = geomNearestWithRest(kSquare.data(), 4, &rest, &restCount, P(11, 5));
    expectPoint(n, 10, 5);
    EXPECT_EQ(rest, kSquare.data() + 1);
    EXPECT_EQ(restCount, 3);

    int32_t remaining = 0;
    PointF v = geomNearestVertex(kSquare.data(), 4, &remaining, P(9, 9));
    expectPoint(v, 10, 10);
    EXPECT_EQ(remaining, 2);
    v = geomNearestVertex(kSquare.data(), 4, &remaining, P(0.005f, 0));
    expectPoint(v, 0, 0);
    EXPECT_EQ(remaining, 4);
}

TEST(PolylineLength, ToNearest)
{
    EXPECT_FLOAT_EQ(geomLengthToNearest(0, 4, kSquare.data(), P(12, 5)), 15.0f);
    EXPECT_FLOAT_EQ(geomLengthToNearest(1, 4, kSquare.data(), P(-1, 5)), 35.0f);
    EXPECT_FLOAT_EQ(geomLengthToNearest(0, 1, kSquare.data(), P(3, 3)), 0.0f);
    EXPECT_FLOAT_EQ(geomLengthToNearest(0, 0, kSquare.data(), P(3, 3)), -1.0f);
}

TEST(PolylineLength, BetweenNearest)
{
    // Opposite corners of a closed square: 20 either way round.
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(1, 4, kSquare.data(), P(0, 0), P(10, 10)), 20.0f);
    // Five apart along one side, whichever comes first.
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(1, 4, kSquare.data(), P(2, 0), P(7, 0)), 5.0f);
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(1, 4, kSquare.data(), P(7, 0), P(2, 0)), 5.0f);
    // The shorter way round: from (0,2) on the closing side to (2,0) on the first side is 4.
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(1, 4, kSquare.data(), P(2, 0), P(-1, 2)), 4.0f);
    // Both on the closing segment.
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(1, 4, kSquare.data(), P(-1, 2), P(-1, 7)), 5.0f);
    // Open: the walk along the polyline.
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(0, 4, kSquare.data(), P(5, -1), P(5, 11)), 20.0f);
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(0, 4, kSquare.data(), P(5, 0), P(5, 0.005f)), 0.0f);
    EXPECT_FLOAT_EQ(geomLengthBetweenNearest(0, 0, kSquare.data(), P(5, 0), P(5, 1)), -1.0f);
}

TEST(PolylineLocate, FirstPlace)
{
    int32_t ia = -1, ib = -1;
    // A on a vertex reports the segment after it.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, kSquare.data(), &ia, &ib, P(10, 0), P(10, 10)), 10.0f);
    EXPECT_EQ(ia, 1);
    EXPECT_EQ(ib, 1); // B on A's own segment
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, kSquare.data(), &ia, &ib, P(5, 0), P(5, 10)), 20.0f);
    EXPECT_EQ(ia, 0);
    EXPECT_EQ(ib, 2);
    // A and B on one segment in reverse order: their distance.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, kSquare.data(), &ia, &ib, P(8, 0), P(3, 0)), 5.0f);
    EXPECT_EQ(ib, 0);
    // B before A is not located.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, kSquare.data(), &ia, &ib, P(10, 5), P(3, 0)), -1.0f);
    // Points off the polyline.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, kSquare.data(), &ia, &ib, P(5, 1), P(10, 5)), -1.0f);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, kSquare.data(), &ia, &ib, P(5, 0), P(5, 5)), -1.0f);
    // A at the last point.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, kSquare.data(), &ia, &ib, P(0, 10), P(0, 10)), 0.0f);
    EXPECT_EQ(ia, 3);
    // One point, empty and null.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(1, kSquare.data(), &ia, &ib, P(0, 0), P(0.005f, 0)), 0.0f);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(1, kSquare.data(), &ia, &ib, P(0, 0), P(1, 0)), -1.0f);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(0, kSquare.data(), &ia, &ib, P(0, 0), P(0, 0)), -1.0f);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, nullptr, &ia, &ib, P(0, 0), P(0, 0)), -1.0f);
}

TEST(PolylineLocate, LastPlace)
{
    int32_t ia = -1, ib = -1;
    // A ring whose last point repeats the first locates B = A at its end: the perimeter.
    EXPECT_FLOAT_EQ(geomLocateLastOnPolyline(5, kSquareRing.data(), &ia, &ib, P(0, 0), P(0, 0)), 40.0f);
    EXPECT_EQ(ia, 0);
    EXPECT_EQ(ib, 4);
    // The first place of the same B is A itself.
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(5, kSquareRing.data(), &ia, &ib, P(0, 0), P(0, 0)), 0.0f);
    // Later segments accept B within 0.12 of a diagonal line (tolerance 0.03), where the first-place
    // search keeps to 0.04.
    std::vector<PointF> tri = {P(0, 0), P(10, 0), P(0, 10), P(0, 0)};
    PointF near = P(5.0707107f, 5.0707107f); // 0.1 beside the diagonal
    PointF far = P(5.1414214f, 5.1414214f);  // 0.2 beside it
    EXPECT_NEAR(geomLocateLastOnPolyline(4, tri.data(), &ia, &ib, P(5, 0), near),
                5 + std::hypot(10 - near.x, near.y), 1e-3);
    EXPECT_EQ(ib, 1);
    EXPECT_FLOAT_EQ(geomLocateOnPolyline(4, tri.data(), &ia, &ib, P(5, 0), near), -1.0f);
    EXPECT_FLOAT_EQ(geomLocateLastOnPolyline(4, tri.data(), &ia, &ib, P(5, 0), far), -1.0f);
}

TEST(PolylineSection, NearestOnSection)
{
    std::vector<PointF> pts = kSquare;
    // Section from (5,0) to (10,5): the nearest point of (12,8) is its end (10,5).
    expectPoint(geomNearestOnSection(4, pts.data(), P(5, 0), P(10, 5), P(12, 8)), 10, 5);
    expectPoint(geomNearestOnSection(4, pts.data(), P(5, 0), P(10, 5), P(7, -2)), 7, 0);
    EXPECT_EQ(pts, kSquare);
    // Failures give A.
    expectPoint(geomNearestOnSection(4, pts.data(), P(5, 0), P(5, 0), P(7, -2)), 5, 0);
    expectPoint(geomNearestOnSection(4, pts.data(), P(10, 5), P(5, 0), P(7, -2)), 10, 5);
    expectPoint(geomNearestOnSection(0, pts.data(), P(10, 5), P(5, 0), P(7, -2)), 10, 5);
}

TEST(PolylineSection, NearestOnSectionRestoresArrayWhenBothEndsShareASlot)
{
    // A and B both at the last point: both are exchanged into the same slot. The caller's array
    // must come back unchanged.
    std::vector<PointF> pts = kSquare;
    PointF a = P(0.008f, 10), b = P(-0.008f, 10); // each within 0.01 of the last point, not of each other
    PointF r = geomNearestOnSection(4, pts.data(), a, b, P(3, 3));
    expectPoint(r, b.x, b.y);
    EXPECT_EQ(pts, kSquare);
}

TEST(PolylineSection, FarthestFromChord)
{
    std::vector<PointF> pts = {P(0, 0), P(5, 4), P(10, 0), P(15, -1)};
    PointF far{}, foot{};
    EXPECT_FLOAT_EQ(geomSectionFarthestFromChord(4, pts.data(), &far, P(0, 0), P(10, 0), &foot), 4.0f);
    expectPoint(far, 5, 4);
    expectPoint(foot, 5, 0);
    EXPECT_EQ(pts[1], P(5, 4));
    EXPECT_EQ(pts[3], P(15, -1));
    // Off the polyline: A becomes point 0, B the last point; the chord stays the caller's.
    EXPECT_NEAR(geomSectionFarthestFromChord(4, pts.data(), &far, P(0, 20), P(10, 20), &foot),
                std::sqrt(466.0f), 1e-4);
    expectPoint(far, 15, -1);
    expectPoint(foot, 10, 20);
    // B before A: exchanged for locating.
    EXPECT_FLOAT_EQ(geomSectionFarthestFromChord(4, pts.data(), &far, P(10, 0), P(0, 0), &foot), 4.0f);
    EXPECT_EQ(geomSectionFarthestFromChord(0, pts.data(), &far, P(0, 0), P(10, 0), &foot), 32767.0f);
    std::vector<PointF> orig = {P(0, 0), P(5, 4), P(10, 0), P(15, -1)};
    EXPECT_EQ(pts, orig);
    // Both exchanged points in the last slot: restored.
    EXPECT_NEAR(geomSectionFarthestFromChord(4, pts.data(), &far, P(15.005f, -1), P(15, -1.004f), &foot),
                0.005f, 1e-4);
    EXPECT_EQ(pts, orig);
}

TEST(PolylineAdvance, WalksAlongTheOutline)
{
    struct Case {
        PointF start;
        float d;
        int32_t index;
        int32_t result;
        PointF out;
        int32_t newIndex;
    };
    const Case cases[] = {
        {P(2, 0), 3, 0, 1, P(5, 0), 0},         // inside the first segment
        {P(2, 0), 8, 0, 1, P(10, 0), 1},        // exactly to a vertex
        {P(2, 0), 12, 0, 1, P(10, 4), 1},       // round a corner
        {P(10, 4), 5, 0, 1, P(10, 9), 1},       // start found on a later segment
        {P(2, 0), 0.005f, 0, 0, P(2, 0), 0},    // too short: the projected start
        {P(2, 0.5f), 0.005f, 0, 0, P(2, 0), 0}, // projected onto the outline
        {P(2, 0), 40, 0, 0, P(0, 10), 3},       // past the end
        {P(2, 0), 28.005f, 0, 1, P(0, 10), 3},  // shortfall below 0.01
        {P(2, 0), 3, 3, 0, P(0, 10), 3},        // only the last point left
    };
    for (const Case& c : cases) {
        PointF out{};
        int32_t index = c.index;
        EXPECT_EQ(geomAdvanceAlongPolyline(&out, c.start, c.d, 4, kSquare.data(), &index), c.result)
            << c.start.x << "," << c.start.y << " d " << c.d;
        expectPoint(out, c.out.x, c.out.y, 1e-3f);
        EXPECT_EQ(index, c.newIndex) << c.d;
    }
    PointF out{};
    EXPECT_EQ(geomAdvanceAlongPolyline(&out, P(1, 1), 3, 4, kSquare.data(), nullptr), 0);
    expectPoint(out, 1, 1);
    int32_t index = 0;
    EXPECT_EQ(geomAdvanceAlongPolyline(&out, P(1, 1), 3, 4, nullptr, &index), 0);
}

TEST(PolylineSection, CutBetweenTwoPoints)
{
    int32_t n = -1;
    PointF* s = geomPolylineSection(kSquare.data(), 4, P(5, 0), P(10, 5), &n);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(n, 3);
    expectPoint(s[0], 5, 0);
    expectPoint(s[1], 10, 0);
    expectPoint(s[2], 10, 5);
    free(s);
    // On one segment: two points.
    s = geomPolylineSection(kSquare.data(), 4, P(2, 0), P(7, 0), &n);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(n, 2);
    free(s);
    // B on a vertex: the point before B repeats it and is dropped.
    s = geomPolylineSection(kSquare.data(), 4, P(5, 0), P(10, 10), &n);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(n, 3);
    expectPoint(s[2], 10, 10);
    free(s);
    // A = B at the start of a closed polyline: a copy of it.
    s = geomPolylineSection(kSquareRing.data(), 5, P(0, 0), P(0, 0), &n);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(n, 5);
    free(s);
    // The wrap form goes to the last place of B.
    s = geomPolylineSectionWrap(kSquareRing.data(), 5, P(5, 0), P(0, 0), &n);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(n, 5);
    expectPoint(s[0], 5, 0);
    expectPoint(s[4], 0, 0);
    free(s);
    // Failures.
    EXPECT_EQ(geomPolylineSection(kSquare.data(), 4, P(10, 5), P(5, 0), &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(geomPolylineSection(kSquare.data(), 0, P(0, 0), P(5, 0), &n), nullptr);
    EXPECT_EQ(geomPolylineSection(kSquare.data(), 4, P(3, 3), P(5, 0), &n), nullptr);
}

TEST(PolylineSection, RingsAndRanges)
{
    int32_t n = -1;
    PointF* r = geomSectionOfClosed(kSquare.data(), 4, P(10, 5), &n);
    ASSERT_NE(r, nullptr);
    std::vector<PointF> got(r, r + n);
    std::vector<PointF> want = {P(10, 5), P(10, 10), P(0, 10), P(0, 0), P(10, 0), P(10, 5)};
    EXPECT_EQ(got, want);
    free(r);
    // A polygon that repeats its first point keeps one pair of coinciding points.
    r = geomSectionOfClosed(kSquareRing.data(), 5, P(10, 5), &n);
    ASSERT_NE(r, nullptr);
    got.assign(r, r + n);
    want = {P(10, 5), P(10, 10), P(0, 10), P(0, 0), P(0, 0), P(10, 0), P(10, 5)};
    EXPECT_EQ(got, want);
    free(r);
    EXPECT_EQ(geomSectionOfClosed(kSquare.data(), 4, P(5, 5), &n), nullptr);
    EXPECT_EQ(n, 0);

    // A ring of five whose last point repeats the first, from index 2.
    r = geomRingFromIndex(kSquareRing.data(), 5, 2, &n);
    ASSERT_NE(r, nullptr);
    got.assign(r, r + n);
    want = {P(10, 10), P(0, 10), P(0, 0), P(10, 0), P(10, 10)};
    EXPECT_EQ(got, want);
    free(r);
    // The dropped last point as start: starts at point 0.
    r = geomRingFromIndex(kSquareRing.data(), 5, 4, &n);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(n, 5);
    expectPoint(r[0], 0, 0);
    free(r);
    EXPECT_EQ(geomRingFromIndex(kSquare.data(), 4, 4, &n), nullptr);
    EXPECT_EQ(geomRingFromIndex(kSquare.data(), 4, -1, &n), nullptr);

    r = geomCopyRangeF(kSquare.data(), 4, 1, 2, &n);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(n, 2);
    expectPoint(r[1], 10, 10);
    free(r);
    EXPECT_EQ(geomCopyRangeF(kSquare.data(), 4, 2, 1, &n), nullptr);
    EXPECT_EQ(geomCopyRangeF(kSquare.data(), 4, 0, 4, &n), nullptr);
}

TEST(PolylineArrays, ConcatReverseRotate)
{
    int32_t n = -1;
    EXPECT_EQ(geomConcatPoints(nullptr, 3, nullptr, 2, nullptr, 1, &n), nullptr);
    EXPECT_EQ(n, 0);
    PointF* c = geomConcatPoints(kSquare.data(), 2, nullptr, 5, kSquare.data() + 2, 2, &n);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::vector<PointF>(c, c + n), kSquare);
    free(c);

    std::vector<PointF> five = {P(1, 0), P(2, 0), P(3, 0), P(4, 0), P(5, 0)};
    EXPECT_EQ(geomReversePoints(five.data(), 5), 2);
    expectPoint(five[0], 5, 0);
    expectPoint(five[2], 3, 0);
    geomReversePointsInPlace(five.data(), 5);
    expectPoint(five[0], 1, 0);
    EXPECT_EQ(geomReversePoints(five.data(), 0), 0);

    PointF a = P(1, 2), b = P(3, 4);
    geomSwapPoints(&a, &b);
    expectPoint(a, 3, 4);

    std::vector<PointF> pts = {P(11, 1)};
    geomRotatePoints(pts.data(), 1, 1, 1, 90);
    expectPoint(pts[0], 1, 11);
}
