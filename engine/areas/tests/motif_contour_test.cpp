#include "engine/areas/motifcontour.h"

#include "failing_alloc.h"
#include "motif_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace motiftest;

namespace
{

class MotifContourTest : public ::testing::Test
{
protected:
    void SetUp() override { resetState(0.0); }
    void TearDown() override { resetState(0.0); }
};

// Crossings in the state's list, in order.
std::vector<MotifCrossing> listed()
{
    std::vector<MotifCrossing> out;
    for (const MotifCrossing* c = motifState.crossings; c; c = c->next)
        out.push_back(*c);
    return out;
}

// A comb: a base 10 high and `teeth` teeth 10 wide, 10 apart, reaching to y = 40.
Ring comb(int teeth)
{
    Ring ring{{0, 0}, {20.0f * teeth - 10, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        const float x = 20.0f * t;
        ring.push_back(PointF{x + 10, 10});
        ring.push_back(PointF{x + 10, 40});
        ring.push_back(PointF{x, 40});
        if (t > 0)
            ring.push_back(PointF{x, 10});
    }
    return ring;
}

} // namespace

TEST_F(MotifContourTest, RecordsFromPathsOwnTheirPoints)
{
    // Two records made one after the other stay independent: each owns its array.
    Path* a = pathFromPointsF(rectangle(0, 0, 10.7f, 5).data(), 4, 1006, 0);
    Path* b = pathFromPointsF(rectangle(-3.5f, 1, 4, 2).data(), 4, 1005, 0);
    MotifContour first = motifContourFromPath(a);
    MotifContour second = motifContourFromPath(b);
    pathFree(a);
    pathFree(b);
    ASSERT_NE(first.points, second.points);
    EXPECT_EQ(first.pathType, 1006u);
    EXPECT_EQ(first.count, 4);
    EXPECT_EQ(first.maxX, 10); // truncated toward zero
    EXPECT_EQ(second.minX, -3);
    EXPECT_FLOAT_EQ(first.points[2].x, 10.7f);
    motifContourClear(&first);
    motifContourClear(&second);

    const MotifContour empty = motifContourFromPath(nullptr);
    EXPECT_EQ(empty.pathType, 1000u);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.points, nullptr);
    EXPECT_EQ(empty.maxX, -1);

    Contour c(Ring{{0, 0}, {1, 2}, {3, 4}}, 1005);
    MotifContour* reversed = motifContourCopy(&c.record, 1);
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->points[0].x, 3);
    EXPECT_FLOAT_EQ(reversed->points[2].y, 0);
    EXPECT_EQ(reversed->pathType, 1005u);
    EXPECT_EQ(motifContourFree(reversed), 1);
    EXPECT_EQ(motifContourFree(nullptr), 0);
    EXPECT_EQ(motifContourCopy(&empty, 0), nullptr);
}

TEST_F(MotifContourTest, InsideTests)
{
    Contour square(rectangle(0, 0, 10.7f, 10));
    Contour hole(rectangle(3, 3, 6, 6));
    MotifContour* region[] = {&square.record, &hole.record};
    struct Case {
        const char* name;
        PointF p;
        int32_t contour;       // with onBoundary 7
        int32_t inRegion;      // outer square alone
        int32_t inHoledRegion; // square with the hole
    } cases[] = {
        {"inside", {1, 1}, 1, 1, 1},
        {"inside the hole", {4, 4}, 1, 1, 0},
        {"on the left edge", {0, 5}, 7, 0, 0},
        {"outside", {-1, 5}, 0, 0, 0},
        {"beyond the truncated box by less than a unit", {10.4f, 5}, 0, 0, 0},
        {"on the hole's edge", {3, 4}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(motifPointInContour(c.p.x, c.p.y, &square.record, 7), c.contour) << c.name;
        EXPECT_EQ(motifPointInRegion(c.p.x, c.p.y, region, 1), c.inRegion) << c.name;
        EXPECT_EQ(motifPointInRegion(c.p.x, c.p.y, region, 2), c.inHoledRegion) << c.name;
    }
    // A point exactly on a slanted edge gives the caller's boundary answer.
    Contour triangle(Ring{{0, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(motifPointInContour(5, 5, &triangle.record, 3), 3);
    EXPECT_EQ(motifPointInContour(5, 5, &triangle.record, 0), 0);
}

TEST_F(MotifContourTest, SegmentCrossings)
{
    // Through a vertex: the two edges meeting there cross at one distance; one is listed, both
    // count.
    Contour diamond(Ring{{10, 0}, {20, 10}, {10, 20}, {0, 10}});
    MotifContour* region[] = {&diamond.record};
    EXPECT_EQ(motifSegmentCrossings(PointF{-5, 10}, PointF{15, 10}, region, 1), 2);
    std::vector<MotifCrossing> got = listed();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].x, 0);
    EXPECT_FLOAT_EQ(got[0].y, 10);
    EXPECT_DOUBLE_EQ(got[0].key, 25);

    // A segment shorter than 0.1 in both axes starting inside: one crossing at its start, key 0.
    EXPECT_EQ(motifSegmentCrossings(PointF{10, 10}, PointF{10.05f, 10.05f}, region, 1), 1);
    got = listed();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].x, 10);
    EXPECT_DOUBLE_EQ(got[0].key, 0);

    // A segment beyond the box and one parallel to an edge meet nothing.
    EXPECT_EQ(motifSegmentCrossings(PointF{30, 0}, PointF{30, 20}, region, 1), 0);
    Contour square(rectangle(0, 0, 10, 10));
    MotifContour* squareRegion[] = {&square.record};
    EXPECT_EQ(motifSegmentCrossings(PointF{-5, 0}, PointF{15, 0}, squareRegion, 1), 2); // the two sides
    motifFreeCrossings();

    // A comb crossed 12 times by one segment: all twelve are kept, in order of distance.
    Contour teeth(comb(6));
    MotifContour* combRegion[] = {&teeth.record};
    EXPECT_EQ(motifSegmentCrossings(PointF{-5, 25}, PointF{125, 25}, combRegion, 1), 12);
    got = listed();
    ASSERT_EQ(got.size(), 12u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, 10.0f * i) << i;
        EXPECT_EQ(got[i].index, 0);
        if (i > 0) {
            EXPECT_GT(got[i].key, got[i - 1].key);
        }
    }
    motifFreeCrossings();
}

TEST_F(MotifContourTest, ShortestStitchFilterAndMarkers)
{
    resetState(3.0);
    ASSERT_EQ(motifEmitPoint(0, 0, kMotifPointStitch), 1);
    EXPECT_EQ(motifEmitPoint(3, 0, kMotifPointStitch), 1);    // exactly 3.0 away: dropped
    EXPECT_EQ(motifEmitPoint(0, 7, kMotifPointLink), 1);      // the link marker
    EXPECT_EQ(motifEmitPoint(0, 0, kMotifPointSeparator), 1); // a separator, as given
    EXPECT_EQ(motifEmitPoint(3.01f, 0, kMotifPointStitch), 1);
    EXPECT_EQ(motifEmitPoint(9, 9, 5), 1); // no such kind: nothing
    const std::vector<ChainPoint> c = chain();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(motifState.pointCount, 4); // every node counts
    EXPECT_FLOAT_EQ(c[1].x, kMotifLinkMarker);
    EXPECT_FLOAT_EQ(c[1].y, kMotifLinkMarker);
    EXPECT_EQ(c[2].kind, kMotifPointSeparator);
    EXPECT_FLOAT_EQ(c[3].x, 3.01f);
    // Markers and separators do not move the last stitch point.
    EXPECT_FLOAT_EQ(motifState.lastX, 3.01f);
    EXPECT_FLOAT_EQ(motifState.lastY, 0);
}

TEST_F(MotifContourTest, WalksFollowTheShorterSide)
{
    // An octagon-like ring of 8 vertices along a 40 x 40 square.
    Contour ring(Ring{{0, 0}, {20, 0}, {40, 0}, {40, 20}, {40, 40}, {20, 40}, {0, 40}, {0, 20}});
    struct Case {
        const char* name;
        PointF from, to;
        std::vector<PointF> expected;
    } cases[] = {
        {"forward without the wrap", {10, 0}, {40, 30}, {{20, 0}, {40, 0}, {40, 20}}},
        {"backward without the wrap", {40, 30}, {10, 0}, {{40, 20}, {40, 0}, {20, 0}}},
        {"round the wrap when shorter", {10, 0}, {0, 30}, {{0, 0}, {0, 20}}},
        {"round the wrap the other way", {0, 30}, {10, 0}, {{0, 20}, {0, 0}}},
        // Segments 0 and 4: four vertices either way; a tie keeps the direct way.
        {"a tie keeps the direct way", {10, 0}, {30, 40}, {{20, 0}, {40, 0}, {40, 20}, {40, 40}}},
        {"same segment", {5, 0}, {15, 0}, {}},
    };
    for (const Case& c : cases) {
        resetState(0.0);
        EXPECT_EQ(motifWalkContour(&ring.record, c.from.x, c.from.y, &ring.record, c.to.x, c.to.y), 1)
            << c.name;
        const std::vector<ChainPoint> got = chain();
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, c.expected[i].x) << c.name << " " << i;
            EXPECT_FLOAT_EQ(got[i].y, c.expected[i].y) << c.name << " " << i;
        }
    }
    Contour other(rectangle(100, 100, 110, 110));
    EXPECT_EQ(motifWalkContour(&ring.record, 10, 0, &other.record, 100, 105), 0);
    EXPECT_EQ(motifWalkContour(&ring.record, 10, 5, &ring.record, 40, 30), 0); // not on the ring
    EXPECT_TRUE(chain().empty());
}

TEST_F(MotifContourTest, HandlersReplaceOutsidePartsByContourRuns)
{
    // A U-shape: a horizontal segment inside its left arm leaves through the arm, crosses the gap
    // and comes back into the right arm.
    Contour u(Ring{{0, 0}, {60, 0}, {60, 40}, {40, 40}, {40, 10}, {20, 10}, {20, 40}, {0, 40}});
    Contour hole(rectangle(45, 15, 55, 20));
    MotifContour* region[] = {&u.record, &hole.record};
    motifState.leave = MotifContourPoint{&u.record, 0, 0};
    motifState.prevInside = 1;
    motifClipInIn(10, 30, 50, 30, region, 2);
    std::vector<ChainPoint> got = chain();
    // Leave at (20, 30), walk down the gap's sides (20, 10), (40, 10), re-enter at (40, 30), then
    // the current point.
    const std::vector<PointF> expected{{20, 30}, {20, 10}, {40, 10}, {40, 30}, {50, 30}};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(motifState.crossings, nullptr);

    // Leaving into the hole and coming back through its other side: round the hole.
    resetState(0.0);
    motifState.prevInside = 1;
    motifClipInOut(50, 25, 50, 17, region, 2);
    EXPECT_EQ(motifState.prevInside, 0);
    EXPECT_EQ(motifState.leave.contour, &hole.record);
    motifClipOutOut(50, 17, 50, 16, region, 2);
    motifClipOutIn(50, 16, 50, 12, region, 2);
    EXPECT_EQ(motifState.prevInside, 1);
    got = chain();
    const std::vector<PointF> round{{50, 20}, {55, 20}, {55, 15}, {50, 15}, {50, 12}};
    ASSERT_EQ(got.size(), round.size());
    for (size_t i = 0; i < round.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, round[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, round[i].y) << i;
    }

    // Left through the hole, entering through the outer contour: straight from the leave point.
    resetState(0.0);
    motifState.leave = MotifContourPoint{&hole.record, 50, 20};
    motifClipOutIn(50, -5, 50, 5, region, 2);
    got = chain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FLOAT_EQ(got[0].y, 0);
    EXPECT_FLOAT_EQ(got[1].y, 5);
}

TEST_F(MotifContourTest, HandlersStopAtTheEndOfTheList)
{
    // A block with a low strip to its right whose spike's tip (18, 5) touches the line y = 5: a
    // segment along that line meets the block's edge once and the tip on two edges at one distance.
    // Three crossings are counted, two are listed.
    Contour shape(Ring{{0, 0}, {30, 0}, {30, 2}, {20, 2}, {18, 5}, {16, 2}, {10, 2}, {10, 10}, {0, 10}});
    MotifContour* region[] = {&shape.record};
    ASSERT_EQ(motifSegmentCrossings(PointF{5, 5}, PointF{30, 5}, region, 1), 3);
    motifFreeCrossings();

    motifState.prevInside = 1;
    motifClipInOut(5, 5, 30, 5, region, 1);
    std::vector<ChainPoint> got = chain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].x, 10); // the leave through the block's edge
    EXPECT_FLOAT_EQ(motifState.leave.x, 10);

    resetState(0.0);
    motifState.leave = MotifContourPoint{&shape.record, 30, 1};
    motifClipOutIn(30, 5, 5, 5, region, 1);
    got = chain();
    ASSERT_FALSE(got.empty());
    EXPECT_FLOAT_EQ(got.back().x, 5); // the current point ends the handling
    EXPECT_EQ(motifState.abort, 0);

    // A comb crossed twelve times from outside to outside: six entries, six leaves, each entry
    // reached along the comb from the leave before it.
    Contour teeth(comb(6));
    MotifContour* combRegion[] = {&teeth.record};
    resetState(0.0);
    motifState.leave = MotifContourPoint{&teeth.record, 0, 25};
    motifClipOutOut(-5, 25, 125, 25, combRegion, 1);
    got = chain();
    std::vector<float> onLine;
    for (const ChainPoint& p : got)
        if (p.y == 25)
            onLine.push_back(p.x);
    ASSERT_EQ(onLine.size(), 12u);
    for (size_t i = 0; i < onLine.size(); ++i)
        EXPECT_FLOAT_EQ(onLine[i], 10.0f * i);
    // Between a leave at x = 10(2k+1) and the next entry the run goes down the gap and back up.
    EXPECT_GT(got.size(), 12u);
    for (const ChainPoint& p : got)
        EXPECT_GE(p.y, 10);
}

TEST_F(MotifContourTest, MemoryFailureWhileListingAborts)
{
    Contour teeth(comb(6));
    MotifContour* region[] = {&teeth.record};
    int failures = 0;
    for (int n = 1; n < 1000; ++n) {
        resetState(0.0);
        allocFailAfter(n);
        const int32_t found = motifSegmentCrossings(PointF{-5, 25}, PointF{125, 25}, region, 1);
        const bool hit = allocFailed() != 0;
        allocFailAfter(0);
        if (!hit) {
            EXPECT_EQ(found, 12);
            break;
        }
        ++failures;
        EXPECT_EQ(found, -1) << n;
        EXPECT_EQ(motifState.abort, 1) << n;
        EXPECT_EQ(motifState.crossings, nullptr) << n;
    }
    EXPECT_GE(failures, 12);
    motifFreeCrossings();
    // A handler whose crossings cannot be listed emits nothing, not even its current point.
    resetState(0.0);
    allocFailAfter(1);
    motifClipOutIn(-5, 25, 5, 25, region, 1);
    allocFailAfter(0);
    EXPECT_EQ(motifState.abort, 1);
    EXPECT_TRUE(chain().empty());
}
