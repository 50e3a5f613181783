/*
 * Checks the split cost functions and the marking of column ends on small outlines whose answers
 * can be worked out by hand. The cost tests call the functions straight on point arrays and lend
 * them a scratch buffer as long as the ring. The marking tests build a node from points, run
 * shapeMarkColumnEnds on it, then read the node's path for marks, order and count before freeing
 * the node. The remaining tests cover the geometric helpers for end angles and halfway points.
 */
#include "engine/prepare/columnends.h"

#include "engine/prepare/pointmarks.h"
#include "engine/prepare/splitcost.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr uint8_t C = MARK_CUT;
constexpr uint8_t F = MARK_CUT_FROM;

// A band 100 x 10 with points in the middle of its long sides, all candidate ends.
std::vector<PathPoint> band()
{
    return {pt(0, 0, 0, F),    pt(50, 0, 0, F),  pt(100, 0, 0, F),
            pt(100, 10, 0, F), pt(50, 10, 0, F), pt(0, 10, 0, F)};
}

TEST(SplitCost, ABandSplitAlongItsLengthCostsLessThanAcrossIt)
{
    const std::vector<PathPoint> ring = band();
    PathPoint scratch[6];
    // Swapping b and c only swaps the two chains, so the sum must not change. The pairs with b
    // equal to c are included and must agree as well.
    for (int b = 0; b < 6; ++b)
        for (int c = 0; c < 6; ++c)
            EXPECT_FLOAT_EQ(outlineSplitCost(ring.data(), 6, b, c, -1, 1, scratch),
                            outlineSplitCost(ring.data(), 6, c, b, -1, 1, scratch))
                << b << "," << c;
    // Splitting at 2 and 5 leaves the long sides facing each other, so vertex 4 at (50, 10) is 10
    // away from (50, 0). Splitting at 1 and 4 leaves the corners (100, 0) and (100, 10) at least
    // 50 away from the other chain.
    const float along = outlineSplitCost(ring.data(), 6, 2, 5, -1, 1, scratch);
    const float across = outlineSplitCost(ring.data(), 6, 1, 4, -1, 1, scratch);
    EXPECT_GE(along, 0.0f);
    EXPECT_LT(along, across);
    EXPECT_EQ(-1.0f, outlineSplitCost(ring.data(), 6, 3, 3, -1, 1, scratch));
    // A bound gives up a split that passes it, or leaves its cost as it is; one above the cost
    // changes nothing.
    int stopped = 0;
    for (int b = 0; b < 6; ++b) {
        for (int c = 0; c < 6; ++c) {
            // A bound of -1 is below -0.01 and therefore not in force, which makes this the full
            // cost to compare with.
            const float free = outlineSplitCost(ring.data(), 6, b, c, -1, 1, scratch);
            const float bounded = outlineSplitCost(ring.data(), 6, b, c, along, 1, scratch);
            if (bounded < 0.0f && free > along + 0.01f)
                ++stopped;
            else
                EXPECT_FLOAT_EQ(free, bounded) << b << "," << c;
        }
    }
    // Without this count the loop would also pass if the bound were ignored altogether.
    EXPECT_GT(stopped, 0);
    EXPECT_FLOAT_EQ(along, outlineSplitCost(ring.data(), 6, 2, 5, along + 1, 1, scratch));
    int first = -1, second = -1;
    ASSERT_EQ(1, outlineBestSplitPair(ring.data(), 6, &first, &second, scratch));
    // Costs are compared instead of indices because the band is symmetric: the pair 0, 3 is the
    // mirror image of 2, 5.
    EXPECT_FLOAT_EQ(along, outlineSplitCost(ring.data(), 6, first, second, -1, 1, scratch));
    std::vector<PathPoint> unmarked = ring;
    for (PathPoint& p : unmarked)
        p.flags = 0;
    EXPECT_EQ(0, outlineBestSplitPair(unmarked.data(), 6, &first, &second, scratch));
    // Both first candidates are negative, so each of the four pairings is skipped and no cost
    // remains.
    EXPECT_EQ(-1.0f, splitCostOfPairs(ring.data(), 6, -1, -1, 2, 5, scratch));
    // The pairings are (1, 4), (1, 5), (2, 4) and (2, 5); the last one is the lengthwise split and
    // must win.
    EXPECT_FLOAT_EQ(along, splitCostOfPairs(ring.data(), 6, 1, 2, 4, 5, scratch));
}

TEST(SplitCost, TiesGoToThePairNearerTheMarks)
{
    // A square with candidate marks at 0 and 2 only.
    const std::vector<PathPoint> square{pt(0, 0, 0, F), pt(10, 0), pt(10, 10, 0, F), pt(0, 10)};
    EXPECT_FLOAT_EQ(10.0f, outlineArcToMark(square.data(), 4, 1));
    // The mark on vertex 0 itself does not count: the nearest other one is vertex 2, 20 away in
    // both directions.
    EXPECT_FLOAT_EQ(20.0f, outlineArcToMark(square.data(), 4, 0));
    const std::vector<PathPoint> lone{pt(0, 0, 0, F), pt(10, 0), pt(10, 10), pt(0, 10)};
    EXPECT_FLOAT_EQ(40.0f, outlineArcToMark(lone.data(), 4, 0));
    // The pairs share vertex 3. Vertex 1 has an arc of 10 against 20 for vertex 0, so the new pair
    // wins; the swapped call below must lose.
    EXPECT_EQ(1, outlineSplitTieBreak(square.data(), 4, 3, 1, 3, 0));
    EXPECT_EQ(0, outlineSplitTieBreak(square.data(), 4, 3, 0, 3, 1));
    // These pairs share neither their first nor their second vertex, so the arcs do not decide and
    // the result is 0.
    EXPECT_EQ(0, outlineSplitTieBreak(square.data(), 4, 1, 3, 0, 2));
    PathPoint prev, next;
    int index = -1;
    // The point is about 0.007 from vertex 3, inside the 0.01 tolerance. As that is the last
    // vertex, its next neighbour wraps round to vertex 0.
    ASSERT_EQ(1, ptsFindCoincident(square.data(), 4, pt(0.005f, 9.995f), &prev, &index, &next));
    EXPECT_EQ(3, index);
    EXPECT_FLOAT_EQ(10.0f, prev.x);
    EXPECT_FLOAT_EQ(0.0f, next.y);
    EXPECT_EQ(0, ptsFindCoincident(square.data(), 4, pt(5, 5), nullptr, nullptr, nullptr));
}

struct EndsCase {
    const char* name;
    std::vector<PathPoint> points;
    // Listed in ring order after marking, so a case also fixes where the ring starts: with the cut
    // edge inside the ring, the start moves from (50, 0) to (100, 10), the far end of that edge.
    std::vector<PointF> ends; // the column ends expected, the first one at the part's start
};

TEST(ColumnEnds, EndsDependOnTheCutEdges)
{
    const EndsCase cases[] = {
        {"no cut edge",
         {pt(0, 0), pt(100, 0), pt(100, 20), pt(0, 20)},
         {{0, 0}, {100, 0}, {100, 20}, {0, 20}}},
        {"closing cut edge",
         {pt(0, 0, 0, C), pt(50, 0), pt(100, 0), pt(100, 10), pt(50, 10), pt(0, 10, 0, C)},
         {{0, 0}, {100, 0}, {100, 10}, {0, 10}}},
        {"cut edge inside the ring",
         {pt(50, 0), pt(100, 0, 0, C), pt(100, 10, 0, C), pt(50, 10), pt(0, 10), pt(0, 0)},
         {{100, 10}, {0, 10}, {0, 0}, {100, 0}}},
        {"two cut edges",
         {pt(0, 0, 0, C), pt(50, 0), pt(100, 0, 0, C), pt(100, 10, 0, C), pt(50, 10), pt(0, 10, 0, C)},
         {{0, 0}, {100, 0}, {100, 10}, {0, 10}}},
        {"three cut edges",
         {pt(0, 0, 0, C), pt(30, 0, 0, C), pt(30, -20, 0, C), pt(40, -20, 0, C), pt(40, 0, 0, C), pt(100, 0),
          pt(100, 10), pt(0, 10, 0, C)},
         {{0, 0}, {40, -20}, {40, 0}, {0, 10}}},
    };
    for (const EndsCase& c : cases) {
        PathNode* node = nodeNewFromPoints(c.points.data(), static_cast<int>(c.points.size()), 1006, 0);
        shapeMarkColumnEnds(node);
        const Path* path = node->path;
        ASSERT_GT(path->count, 0) << c.name;
        std::vector<PointF> ends;
        for (int i = 0; i < path->count; ++i)
            if (path->points[i].flags & MARK_COLUMN_END)
                ends.push_back(PointF{path->points[i].x, path->points[i].y});
        // Stops here on a mismatch, because the loop below indexes both lists with the same k.
        ASSERT_EQ(c.ends.size(), ends.size()) << c.name;
        for (size_t k = 0; k < ends.size(); ++k) {
            EXPECT_NEAR(c.ends[k].x, ends[k].x, 0.01) << c.name;
            EXPECT_NEAR(c.ends[k].y, ends[k].y, 0.01) << c.name;
        }
        nodeFree(node);
    }
}

TEST(ColumnEnds, APartWhoseEndsCannotBeFoundIsEmptied)
{
    const std::vector<std::vector<PathPoint>> parts = {
        // Two cut marks, neither the first point, not neighbours.
        {pt(50, 0), pt(100, 0, 0, C), pt(100, 10), pt(50, 10, 0, C), pt(0, 10), pt(0, 0)},
        {pt(0, 0), pt(10, 0)},
    };
    for (const std::vector<PathPoint>& points : parts) {
        PathNode* node = nodeNewFromPoints(points.data(), static_cast<int>(points.size()), 1006, 0);
        shapeMarkColumnEnds(node);
        const Path* path = node->path;
        // The unary plus yields a temporary, so the macro binds no reference to the record's own
        // field.
        EXPECT_EQ(0, +path->count);
        EXPECT_EQ(nullptr, +path->points);
        EXPECT_FALSE(rectIsValid(node->rect));
        nodeFree(node);
    }
}

TEST(ColumnEnds, FormerCutEndsAreHandedOnAsCapMarks)
{
    // The closing edge is the cut edge, so the ring keeps its start and the indices used below
    // still name the same points.
    std::vector<PathPoint> points{pt(0, 0, 0, C), pt(50, 0),  pt(100, 0),
                                  pt(100, 10),    pt(50, 10), pt(0, 10, 0, C)};
    points[1].kind = KIND_NEXT_TO_CUT_END;
    points[2].kind = KIND_AT_CUT_END;
    PathNode* node = nodeNewFromPoints(points.data(), 6, 1006, 0);
    shapeMarkColumnEnds(node);
    const Path* path = node->path;
    ASSERT_EQ(6, +path->count);
    // Masking with both marks also proves that the other one was not set.
    EXPECT_EQ(MARK_CUT_FROM, path->points[1].flags & (MARK_CUT_FROM | MARK_CUT_TO));
    EXPECT_EQ(MARK_CUT_TO, path->points[2].flags & (MARK_CUT_FROM | MARK_CUT_TO));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, path->points[i].kind & (KIND_NEXT_TO_CUT_END | KIND_AT_CUT_END));
    nodeFree(node);
}

TEST(ColumnEnds, EndsAreApartWhenBothEndAnglesAreSharp)
{
    const std::vector<PathPoint> sharp{pt(0, 0), pt(50, 0), pt(100, 0), pt(100, 10), pt(50, 10), pt(0, 10)};
    EXPECT_EQ(1, outlineEndsAreApart(sharp.data(), 6));
    // A chain that runs straight on through both its ends, far apart along it but close across.
    const std::vector<PathPoint> straight{pt(0, 0),    pt(10, 0),  pt(10, 40),
                                          pt(-10, 40), pt(-10, 0), pt(-1, 0)};
    // The ends are 1 apart, while the chain between them is 10 + 40 + 20 + 40 + 9 = 119 long and
    // passes both at 180 degrees.
    EXPECT_EQ(0, outlineEndsAreApart(straight.data(), 6));
    EXPECT_EQ(1, outlineEndsAreApart(straight.data(), 2));
}

TEST(ColumnEnds, HalfwayPointLiesHalfwayAlongTheRing)
{
    const std::vector<PathPoint> square{pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10)};
    PathPoint half;
    // The way from vertex 0 to 3 is 30 long; half of it, 15, uses up the first edge and 5 of the
    // second.
    EXPECT_EQ(1, outlineHalfwayPoint(square.data(), 4, 0, 3, &half));
    EXPECT_NEAR(10.0f, half.x, 0.001);
    EXPECT_NEAR(5.0f, half.y, 0.001);
    EXPECT_EQ(-1, outlineHalfwayPoint(square.data(), 4, 0, 7, &half));
    // An index past the end is accepted here and gives a corner's angle, whereas
    // outlineHalfwayPoint refuses one with -1.
    EXPECT_FLOAT_EQ(90.0f, ptsVertexAngle(square.data(), 4, 5));
}

} // namespace
