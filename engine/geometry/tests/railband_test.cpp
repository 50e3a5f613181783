/*
 * Tests the closed band formed by joining two polylines start to start and end to end, mostly on
 * two parallel rails 10 long and 4 apart. The inside, on-edge and nearest-point checks can
 * therefore be worked out on a 10 by 4 rectangle. The other tests cover rail direction and sampled
 * gap, a segment crossing a rail, and how far a run of points strays from its chord.
 */
#include "engine/geometry/railband.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

PointF P(float x, float y)
{
    return PointF{x, y};
}

PathPoint PP(float x, float y)
{
    return PathPoint{x, y, 0, 0};
}

const std::vector<PointF> kRail1 = {P(0, 0), P(5, 0), P(10, 0)};
const std::vector<PointF> kRail2 = {P(0, 4), P(5, 4), P(10, 4)};
// Against kRail1 this order turns the joins into the diagonals (0, 0)-(10, 4) and (10, 0)-(0, 4).
const std::vector<PointF> kRail2Reversed = {P(10, 4), P(5, 4), P(0, 4)};

} // namespace

TEST(RailBand, InsideAndOnTheBand)
{
    struct Case {
        float x, y;
        // The two answers are independent: (5, 4) on rail 2 is both inside and on, while (5, 0) on
        // rail 1 is on but not inside.
        int32_t inside, on;
    } cases[] = {
        {5, 2, 1, 0},       {5, 5, 0, 0},  {5, -1, 0, 0},     {11, 2, 0, 0},
        {5, 0, 0, 1},       {5, 4, 1, 1},  {0.005f, 2, 1, 1}, // within 0.01 of the start join
        {-0.005f, 2, 0, 1}, {10, 2, 0, 1}, {-0.02f, 2, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geomPointInRailBand(kRail1.data(), 3, kRail2.data(), 3, c.x, c.y), c.inside)
            << c.x << "," << c.y;
        EXPECT_EQ(geomPointOnRailBand(kRail1.data(), 3, kRail2.data(), 3, c.x, c.y), c.on)
            << c.x << "," << c.y;
    }
    // Rail 2 reversed: the band crosses itself at (5, 2); the even-odd count decides.
    EXPECT_EQ(geomPointInRailBand(kRail1.data(), 3, kRail2Reversed.data(), 3, 2.5f, 1), 1);
    // At x = 2.5 the diagonal joins pass through y = 1 and y = 3, so both probes lie exactly on an
    // edge and pin down how ties are counted.
    EXPECT_EQ(geomPointInRailBand(kRail1.data(), 3, kRail2Reversed.data(), 3, 2.5f, 3), 0);
    EXPECT_EQ(geomPointInRailBand(kRail1.data(), 0, kRail2.data(), 3, 5, 2), 0);
    EXPECT_EQ(geomPointInRailBand(nullptr, 3, kRail2.data(), 3, 5, 2), 0);
    EXPECT_EQ(geomPointOnRailBand(kRail1.data(), 3, kRail2.data(), 0, 5, 0), 0);
}

TEST(RailBand, NearestOnBand)
{
    PointF out = P(-7, -7);
    EXPECT_NEAR(geomNearestOnRailBand(kRail1.data(), 3, kRail2.data(), 3, P(5, 1), &out), 1.0f, 1e-5f);
    EXPECT_NEAR(out.x, 5, 1e-5f);
    EXPECT_NEAR(out.y, 0, 1e-5f);
    // The end join x = 10 belongs to the outline: (12, 3) is 2 from it, but about 2.24 from the
    // nearest rail point (10, 4).
    EXPECT_NEAR(geomNearestOnRailBand(kRail1.data(), 3, kRail2.data(), 3, P(12, 3), &out), 2.0f, 1e-5f);
    EXPECT_NEAR(out.x, 10, 1e-5f);
    EXPECT_NEAR(geomNearestOnRailBand(kRail1.data(), 3, kRail2.data(), 3, P(-1, 2), nullptr), 1.0f, 1e-5f);
    // Reset so that the last check can tell an untouched output from one written before the -1
    // return.
    out = P(-7, -7);
    EXPECT_FLOAT_EQ(geomNearestOnRailBand(kRail1.data(), 3, kRail2.data(), 0, P(5, 1), &out), -1.0f);
    EXPECT_FLOAT_EQ(out.x, -7);
}

TEST(RailBand, Direction)
{
    std::vector<PointF> rail1 = kRail1;
    EXPECT_EQ(geomRailsSameDirection(rail1.data(), 3, kRail2.data(), 3), 1);
    EXPECT_EQ(geomRailsSameDirection(rail1.data(), 3, kRail2Reversed.data(), 3), 0);
    // Rail 1 is restored.
    EXPECT_FLOAT_EQ(rail1[0].x, 0);
    EXPECT_FLOAT_EQ(rail1[2].x, 10);
    // Rails of different lengths and point counts.
    std::vector<PointF> shortRail = {P(1, 3), P(9, 3)};
    EXPECT_EQ(geomRailsSameDirection(rail1.data(), 3, shortRail.data(), 2), 1);
    std::vector<PointF> shortBack = {P(9, 3), P(1, 3)};
    EXPECT_EQ(geomRailsSameDirection(rail1.data(), 3, shortBack.data(), 2), 0);
    EXPECT_FLOAT_EQ(geomRailsSampledGap(kRail1.data(), 3, kRail1.data(), 3), 0.0f);
    // The gap is a sum, not a mean: 49 times the constant distance 4 gives 196.
    EXPECT_NEAR(geomRailsSampledGap(kRail1.data(), 3, kRail2.data(), 3), 49 * 4.0f, 1e-2f);
}

TEST(RailBand, SegmentHitsRailInterior)
{
    // A join from the rail's own first point does not count; one crossing the rail does.
    EXPECT_EQ(geomSegmentHitsRailInterior(3, kRail1.data(), P(0, 0), P(0, 4)), 0);
    EXPECT_EQ(geomSegmentHitsRailInterior(3, kRail1.data(), P(10, 0), P(10, 4)), 0);
    // The crossing is at (5, 0), the rail's middle vertex, which counts although the end points do
    // not.
    EXPECT_EQ(geomSegmentHitsRailInterior(3, kRail1.data(), P(0, 4), P(10, -4)), 1);
    EXPECT_EQ(geomSegmentHitsRailInterior(0, kRail1.data(), P(0, 4), P(10, -4)), 0);
    std::vector<PointF> one = {P(0, 0), P(0, 0)};
    EXPECT_EQ(geomSegmentHitsRailInterior(2, one.data(), P(0, 0), P(0, 4)), 0);
}

TEST(RailBand, PointsWithinChord)
{
    std::vector<PathPoint> two = {PP(0, 0), PP(10, 0)};
    std::vector<PathPoint> bulge = {PP(0, 0), PP(5, 0.5f), PP(10, 0)};
    EXPECT_EQ(geomPointsWithinChord(nullptr, two.data(), 2, 0.1f), 1);
    // The middle point stands 0.5 off the chord, between the two tolerances.
    EXPECT_EQ(geomPointsWithinChord(nullptr, bulge.data(), 3, 0.4f), 0);
    EXPECT_EQ(geomPointsWithinChord(nullptr, bulge.data(), 3, 0.6f), 1);
    // With a first point the chord runs from it, and point 0 is tested too.
    PathPoint first = PP(0, 2);
    EXPECT_EQ(geomPointsWithinChord(&first, two.data(), 2, 0.5f), 0);
    first = PP(-5, 0);
    EXPECT_EQ(geomPointsWithinChord(&first, two.data(), 2, 0.5f), 1);
    EXPECT_EQ(geomPointsWithinChord(&first, two.data(), 1, 0.5f), 1);
    // A null array passes whatever count is given.
    EXPECT_EQ(geomPointsWithinChord(nullptr, nullptr, 5, 0.5f), 1);
    // A chord shorter than 0.01 measures from its start.
    std::vector<PathPoint> loop = {PP(0, 0), PP(3, 4), PP(0.005f, 0)};
    // (3, 4) is 5 from the start; measured square to the chord it would be 4 and pass here.
    EXPECT_EQ(geomPointsWithinChord(nullptr, loop.data(), 3, 4.9f), 0);
    EXPECT_EQ(geomPointsWithinChord(nullptr, loop.data(), 3, 5.1f), 1);
}
