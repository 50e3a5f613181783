#include "engine/respace/respace.h"

#include "engine/respace/tests/respace_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

std::vector<uint8_t> flagsAfterMarking(std::vector<PathPoint> points)
{
    EXPECT_EQ(respaceClassifyPoints(points.data(), static_cast<int32_t>(points.size())), 1);
    EXPECT_EQ(respaceFindColumns(points.data(), static_cast<int32_t>(points.size())), 1);
    std::vector<uint8_t> flags;
    for (const PathPoint& p : points)
        flags.push_back(p.flags);
    return flags;
}

int countWith(const std::vector<uint8_t>& flags, uint8_t mask)
{
    int n = 0;
    for (uint8_t f : flags)
        n += (f & mask) != 0;
    return n;
}

TEST(RespaceTest, NextPointSkipsCoincidentPointsAndChecksItsStart)
{
    std::vector<PathPoint> p = {needle(0, 0), needle(0.005f, 0), needle(1, 0), needle(2, 0)};
    p[3].flags = kRespaceSideA;
    EXPECT_EQ(respaceNextPoint(p.data(), 4, nullptr, 0), 2);
    EXPECT_EQ(respaceNextPoint(p.data(), 4, respaceIsSideA, 0), 3);
    EXPECT_EQ(respaceNextPoint(p.data(), 4, nullptr, 3), -1);
    EXPECT_EQ(respaceNextPoint(p.data(), 4, nullptr, 4), -1);
    EXPECT_EQ(respaceNextPoint(p.data(), 4, nullptr, -1), -1);
}

// A bend of the given deviation from straight at the middle of three points, both arms 100 long.
std::vector<PathPoint> bend(double degrees)
{
    double r = degrees * M_PI / 180.0;
    return {needle(-100, 0), needle(0, 0),
            needle(static_cast<float>(100 * std::cos(r)), static_cast<float>(100 * std::sin(r)))};
}

TEST(RespaceTest, CornersByDeviationWithTheChordTestBetweenTenAndTwenty)
{
    struct Case {
        double degrees;
        bool corner;
    } cases[] = {
        {9.5, false}, // straight enough
        {10.5, true}, // the chord test: the middle point lies far (about 9 units) off the chord
        {19.5, true},
        {20.5, true}, // a corner without the chord test
    };
    for (const Case& c : cases) {
        std::vector<PathPoint> p = bend(c.degrees);
        ASSERT_EQ(respaceMarkCorners(p.data(), 3), 1);
        EXPECT_EQ(respaceIsCorner(p[1]), c.corner) << c.degrees;
        EXPECT_TRUE(respaceIsCorner(p[0]) && respaceIsCorner(p[2]));
    }
    // Short arms keep a 15 degree bend within 1.0 of the chord: no corner.
    std::vector<PathPoint> p = {
        needle(-5, 0), needle(0, 0),
        needle(static_cast<float>(5 * std::cos(0.26)), static_cast<float>(5 * std::sin(0.26)))};
    ASSERT_EQ(respaceMarkCorners(p.data(), 3), 1);
    EXPECT_FALSE(respaceIsCorner(p[1]));
    // One distinct point only: nothing to classify.
    std::vector<PathPoint> single = {needle(1, 1), needle(1, 1)};
    EXPECT_EQ(respaceClassifyPoints(single.data(), 2), 0);
    EXPECT_EQ(respaceClassifyPoints(nullptr, 3), 0);
}

TEST(RespaceTest, SidePointsNeedATurnOfNinetyOneDegreesOrLess)
{
    for (double angle : {90.5, 91.5}) {
        // Corners at both ends and the bend between: the bend becomes a side point only up to 91.
        double r = (180.0 - angle) * M_PI / 180.0;
        std::vector<PathPoint> p = {
            needle(-50, 0), needle(0, 0),
            needle(static_cast<float>(50 * std::cos(r)), static_cast<float>(50 * std::sin(r)))};
        ASSERT_EQ(respaceClassifyPoints(p.data(), 3), 1);
        EXPECT_EQ(respaceIsSide(p[1]), angle < 91.0) << angle;
        EXPECT_EQ(respaceIsCorner(p[1]), angle > 91.0) << angle;
    }
}

TEST(RespaceTest, ZigzagColumnIsMarkedFromFirstToLastPoint)
{
    std::vector<uint8_t> flags = flagsAfterMarking(zigzag(12, 40, {3}));
    EXPECT_TRUE(flags.front() & kRespaceColumnStart);
    EXPECT_TRUE(flags.back() & kRespaceColumnEnd);
    EXPECT_EQ(countWith(flags, kRespaceColumnStart), 1);
    EXPECT_EQ(countWith(flags, kRespaceColumnEnd), 1);
    EXPECT_EQ(countWith(flags, kRespaceRunMark), 0);
    // The sides alternate all along the run.
    for (size_t i = 1; i < flags.size(); ++i) {
        ASSERT_TRUE(flags[i] & (kRespaceSideA | kRespaceSideB)) << i;
        EXPECT_NE(flags[i] & kRespaceSideA, flags[i - 1] & kRespaceSideA) << i;
    }
}

TEST(RespaceTest, RepeatedNeedlePointsDoNotBreakTheZigzag)
{
    std::vector<PathPoint> points = zigzag(12, 40, {3});
    points.insert(points.begin() + 5, points[5]);
    points.insert(points.begin() + 8, points[8]);
    std::vector<uint8_t> flags = flagsAfterMarking(points);
    EXPECT_TRUE(flags.front() & kRespaceColumnStart);
    EXPECT_TRUE(flags.back() & kRespaceColumnEnd);
}

TEST(RespaceTest, ShortOrIrregularZigzagsAreNoColumn)
{
    struct Case {
        const char* name;
        std::vector<PathPoint> points;
        int lastColumnPoint; // -1: no column at all
    } cases[] = {
        {"one quad only", zigzag(4, 40, {3}), -1},
        {"spacing above 2 mm", zigzag(12, 40, {25}), -1},
        // The spacing jumps from 3 to 9 after point 7: the column ends there.
        {"spacing jump", zigzag(14, 40, {3, 3, 3, 3, 3, 3, 3, 9}), 7},
    };
    for (Case& c : cases) {
        std::vector<uint8_t> flags = flagsAfterMarking(c.points);
        if (c.lastColumnPoint < 0) {
            EXPECT_EQ(countWith(flags, kRespaceColumnStart | kRespaceColumnEnd), 0) << c.name;
            continue;
        }
        EXPECT_TRUE(flags.front() & kRespaceColumnStart) << c.name;
        int end = -1;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] & kRespaceColumnEnd) {
                end = static_cast<int>(i);
                break;
            }
        EXPECT_EQ(end, c.lastColumnPoint) << c.name;
    }
}

TEST(RespaceTest, OverlappingReversalTakesTheOppositeSide)
{
    // The third stitch doubles back on the second within 0.5: its side alternates instead of
    // following the computed turn.
    std::vector<PathPoint> p = {needle(0, 0), needle(3, 40), needle(3.2f, 0.3f), needle(3.3f, 40),
                                needle(6, 0)};
    ASSERT_EQ(respaceClassifyPoints(p.data(), 5), 1);
    EXPECT_TRUE(respaceIsSide(p[2]));
    EXPECT_NE(respaceIsSideA(p[1]), respaceIsSideA(p[2]));
    // The turn test matches an overlapping reversal either way.
    PathPoint a = needle(0, 0), b = needle(10, 0), back = needle(2, 0.1f);
    EXPECT_EQ(respaceTurnMatches(a, b, back, 0), 1);
    EXPECT_EQ(respaceTurnMatches(a, b, back, 1), 1);
    PathPoint down = needle(0, 5);
    EXPECT_NE(respaceTurnMatches(a, b, down, 0), respaceTurnMatches(a, b, down, 1));
}

TEST(RespaceTest, AssignSideAndChordTestRefuseBadIndices)
{
    std::vector<PathPoint> p = zigzag(6, 40, {3});
    EXPECT_EQ(respaceAssignSide(p.data(), 6, 2), 0); // unmarked
    EXPECT_EQ(respaceAssignSide(p.data(), 6, 7), 0);
    EXPECT_EQ(respaceColumnRunAt(p.data(), 6, -1), -1);
    EXPECT_EQ(respaceIsNearChord(p.data(), 6, 3, 3, 100), 0);
    EXPECT_EQ(respaceIsNearChord(p.data(), 6, 0, 6, 100), 0);
    EXPECT_EQ(respaceIsNearChord(p.data(), 6, 0, 2, 0.5f), 0);
    EXPECT_EQ(respaceIsNearChord(p.data(), 6, 0, 2, 41), 1);
    EXPECT_EQ(geomMaxChordDistance10(6, p.data(), 2, 1, nullptr), -1.0f);
}

} // namespace
