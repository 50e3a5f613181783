/*
 * Exercises stitch runs that travel from a point P to a point Q through the band between two
 * rails. pieceRun turns one call of the kernel into a Points list, and expectInBand then checks
 * the band and the stitch length along it. P and Q are part of the result even when they lie
 * outside the band. One more test cuts a single segment without any rails.
 */
#include "engine/kernels/piecerun.h"

#include "engine/geometry/railband.h"
#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

Points pieceRun(const Points& a, const Points& b, PointF p, PointF q, float length)
{
    return takeResult([&](int32_t* n) {
        return stitchPieceRun(a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), p.x, p.y, q.x, q.y,
                              length, 0, n);
    });
}

// Every point inside the band or on its outline, every stitch after the first no longer than the
// stitch length + 0.02.
void expectInBand(const Points& run, const Points& a, const Points& b, float length, const std::string& what)
{
    for (size_t i = 1; i < run.size(); ++i) {
        const PointF p = run[i];
        // P and Q come from the caller and may lie off the band, so only the points between them
        // are tested.
        if (i + 1 < run.size()) {
            EXPECT_TRUE(
                geomPointInRailBand(a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), p.x, p.y) ||
                geomPointOnRailBand(a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), p.x, p.y))
                << what << " point " << i << " (" << p.x << ", " << p.y << ")";
        }
        if (i > 1) {
            EXPECT_LE(dist(run[i - 1], p), length + 0.02) << what << " stitch " << i;
        }
    }
}

TEST(SegmentRun, CutsIntoEqualStepsNoLongerThanTheStitch)
{
    PointF* run = nullptr;
    int32_t n = 0;
    ASSERT_EQ(stitchAppendSegmentRun(&run, &n, 0, 0, 9.9f, 0, 3), 1);
    // Both ends are stored: x = 0, 3.3, 6.6 and 9.9 make four points for three steps.
    const Points r = takePoints(run, n);
    ASSERT_EQ(r.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(r[i].x, 3.3 * i, 1e-4);
}

TEST(PieceRun, TravelsInsideTheBandFromPToQ)
{
    // Five segments against four: apart from the ends, no vertex of one rail faces a vertex of the
    // other.
    const Points a = linePoints(0, 0, 100, 0, 5), b = linePoints(0, 10, 100, 10, 4);
    const Points bendA{{0, 0}, {60, 0}, {100, 40}, {100, 100}}, bendB{{0, 12}, {55, 12}, {88, 45}, {88, 100}};
    struct Case {
        const char* what;
        Points a, b;
        PointF p, q;
    } cases[] = {
        {"straight band", a, b, {5, 5}, {95, 5}},
        {"straight band backwards", a, b, {95, 3}, {5, 7}},
        {"bend", bendA, bendB, {2, 6}, {94, 98}},
        {"one centre segment", {{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}, {40, 5}, {60, 5}},
        {"one centre segment backwards", {{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}, {60, 5}, {40, 5}},
    };
    for (const Case& c : cases) {
        const Points run = pieceRun(c.a, c.b, c.p, c.q, 20);
        ASSERT_GE(run.size(), 2u) << c.what;
        EXPECT_LT(dist(run.front(), c.p), 1e-4) << c.what;
        EXPECT_LT(dist(run.back(), c.q), 1e-4) << c.what;
        EXPECT_EQ(std::count_if(run.begin(), run.end(), [&](PointF x) { return dist(x, c.q) < 0.01; }), 1)
            << c.what << ": Q stored once";
        expectInBand(run, c.a, c.b, 20, c.what);
    }
}

TEST(PieceRun, PointsOutsideEnterAtTheNearerRail)
{
    const Points a = linePoints(0, 0, 100, 0, 2), b = linePoints(0, 10, 100, 10, 2);
    const Points run = pieceRun(a, b, {30, -20}, {70, 30}, 20);
    // At least P, a point on each rail and Q: P enters straight up at (30, 0) on rail A, and Q is
    // reached from (70, 10) on rail B.
    ASSERT_GE(run.size(), 4u);
    EXPECT_LT(dist(run[1], {30, 0}), 1e-3);
    EXPECT_LT(dist(run[run.size() - 2], {70, 10}), 1e-3);
    // An empty rail or a stitch length of 0.01 gives no run at all, not even P and Q.
    EXPECT_TRUE(pieceRun(a, {}, {0, 0}, {1, 1}, 20).empty());
    EXPECT_TRUE(pieceRun(a, b, {0, 0}, {1, 1}, 0.01f).empty());
}

TEST(PieceRun, ConcentricRingsDrawnOppositeWaysTakeTheShortWay)
{
    const Points outer = ringPoints(0, 0, 30, 36);
    Points inner = ringPoints(0, 0, 20, 36);
    // Reversed, the inner ring winds against the outer one, so equal indices no longer face each
    // other.
    std::reverse(inner.begin(), inner.end());
    const PointF p{25, 0}, q{(float)(25 * std::cos(1.9)), (float)(25 * std::sin(1.9))};
    const Points run = pieceRun(outer, inner, p, q, 10);
    ASSERT_GE(run.size(), 3u);
    EXPECT_LT(dist(run.back(), q), 1e-4);
    // The short arc at radius 25 is 25 x 1.9 = 47.5 and the limit 61.75; the other way round would
    // be about 110.
    double length = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        const double r = std::hypot(run[i].x, run[i].y);
        EXPECT_GE(r, 20 - 0.05) << i;
        EXPECT_LE(r, 30 + 0.05) << i;
        if (i)
            length += dist(run[i - 1], run[i]);
    }
    // The way round through angle 0 to 1.9 radians, not the long way.
    EXPECT_LT(length, 25 * 1.9 * 1.3);
}

} // namespace
