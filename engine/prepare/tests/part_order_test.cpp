/*
 * Checks the steps that put the parts of a shape in order and ready their outlines for rungs:
 * sorting parts, moving touching vertices apart, splitting an outline at its column ends,
 * extending cut edges and taking the middle of two rails. Each step is called on its own with
 * small literal data. Several of them steer by flag bits on the points, which the tests set
 * directly instead of running the marking passes. Functions that change points in place are
 * compared with a copy taken beforehand or with fixed coordinates.
 */
#include "engine/prepare/partorder.h"

#include "engine/geometry/pointmetric.h"
#include "engine/prepare/columnends.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/tests/shape_fixture.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

using namespace preptest;

namespace
{

constexpr uint8_t E = MARK_COLUMN_END;

TEST(PartOrder, PartsGoLeftToRightEarlierFirstOnTies)
{
    struct Case {
        const char* name;
        std::vector<float> lefts, widths;
        int centre;
        std::vector<int> order;
    };
    // The last case sorts by centre: 10 + 15 = 25, 12 + 2 = 14 and 0 + 20 = 20 give the order 1,
    // 2, 0. By left edge the same parts would come out as 2, 0, 1.
    const Case cases[] = {
        {"left edges", {30, 10, 20}, {5, 5, 5}, 0, {1, 2, 0}},
        {"equal left edges", {10, 10, 5}, {5, 5, 5}, 0, {2, 0, 1}},
        {"centres", {10, 12, 0}, {30, 4, 40}, 1, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        Nodes in;
        std::vector<PathNode*> nodes;
        for (size_t k = 0; k < c.lefts.size(); ++k) {
            nodes.push_back(in.add(areatest::rectangle(c.lefts[k], 0, c.lefts[k] + c.widths[k], 10)));
            nodeSelect(nodes.back());
        }
        ItemList* ordered = shapeOrderParts(in.list, c.centre);
        std::vector<PathNode*> got;
        for (void* item : itemListItems(ordered))
            got.push_back(static_cast<PathNode*>(item));
        ASSERT_EQ(c.order.size(), got.size()) << c.name;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(nodes[c.order[k]], got[k]) << c.name << " " << k;
            EXPECT_EQ(1, +got[k]->state) << c.name;
        }
        // The ordered list refers to the very nodes of the shape, as the pointer comparison above
        // shows, so it is destroyed without a callback for its items.
        listDestroy(ordered, nullptr);
    }
    Nodes gone;
    // A node with state -1 is left out of the ordering. With no part left the result is null, not
    // an empty list.
    gone.add(areatest::rectangle(0, 0, 1, 1))->state = -1;
    EXPECT_EQ(nullptr, shapeOrderParts(gone.list, 0));
}

TEST(PartOrder, ATouchingVertexMovesTowardItsNeighbours)
{
    // Vertex 5 lies on the middle of edge 1-2.
    std::vector<PathPoint> ring{pt(0, 0),  pt(100, 0),  pt(100, 100), pt(0, 100),
                                pt(0, 60), pt(100, 50), pt(0, 40)};
    const std::vector<PathPoint> before = ring;
    ptsSeparateTouches(1, 7, ring.data());
    for (int k = 0; k < 7; ++k) {
        if (k == 5)
            continue;
        EXPECT_FLOAT_EQ(before[k].x, ring[k].x) << k;
        EXPECT_FLOAT_EQ(before[k].y, ring[k].y) << k;
    }
    // The neighbours (0, 60) and (0, 40) have their middle at (0, 50), so the vertex moves
    // straight left, by 1 at a distance of 100.
    EXPECT_NEAR(99.0f, ring[5].x, 1e-4);
    EXPECT_NEAR(50.0f, ring[5].y, 1e-4);
    // The step is at most 5.0.
    std::vector<PathPoint> large{pt(0, 0),   pt(1000, 0),   pt(1000, 1000), pt(0, 1000),
                                 pt(0, 600), pt(1000, 500), pt(0, 400)};
    // This is the same ring ten times as large. In proportion the vertex would move by 10, and the
    // limit keeps it at 995 instead of 990.
    ptsSeparateTouches(1, 7, large.data());
    EXPECT_NEAR(995.0f, large[5].x, 1e-3);
}

TEST(PartOrder, ARepeatedVertexDoesNotTouchItself)
{
    // Points 1 and 2 coincide, so each lies on an edge that ends in its copy. That must not count
    // as a touch, or a plain doubled point would be pushed off its edge.
    std::vector<PathPoint> ring{pt(0, 0), pt(50, 0), pt(50, 0), pt(100, 0), pt(100, 100), pt(0, 100)};
    const std::vector<PathPoint> before = ring;
    ptsSeparateTouches(1, 6, ring.data());
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(before[k].x, ring[k].x) << k;
        EXPECT_FLOAT_EQ(before[k].y, ring[k].y) << k;
    }
    // A repeated vertex that does touch another edge moves with its copy.
    std::vector<PathPoint> pinched{pt(0, 0),  pt(100, 0),  pt(100, 100), pt(0, 100),
                                   pt(0, 60), pt(100, 50), pt(100, 50),  pt(0, 40)};
    ptsSeparateTouches(1, 8, pinched.data());
    EXPECT_NEAR(99.0f, pinched[5].x, 1e-4);
    // Both copies end at the same place. Moving just one would open a small spike between them.
    EXPECT_NEAR(99.0f, pinched[6].x, 1e-4);
}

TEST(PartOrder, FirstFourMatchesComeOutInTheirOddOrder)
{
    std::vector<PathPoint> ring(24, pt(0, 0));
    for (int k : {2, 10, 14, 20, 22})
        ring[k].flags = E;
    auto isEnd = [](PathPoint* p) -> int { return p->flags & E; };
    int a = 0, b = 0, c = 0, d = 0;
    // The return value counts all five matches although there is room for four. The slots receive
    // the first, fourth, second and third match, so 22 is counted but not reported.
    EXPECT_EQ(5, ptsFirstFourMatching(ring.data(), 24, isEnd, &a, &b, &c, &d));
    EXPECT_EQ((std::vector<int>{2, 20, 10, 14}), (std::vector<int>{a, b, c, d}));
    ring[20].flags = ring[22].flags = 0;
    EXPECT_EQ(3, ptsFirstFourMatching(ring.data(), 24, isEnd, &a, &b, &c, &d));
    // With three matches the second slot is the empty one and holds -1, because it belongs to the
    // fourth match.
    EXPECT_EQ((std::vector<int>{2, -1, 10, 14}), (std::vector<int>{a, b, c, d}));
    EXPECT_EQ(0, ptsFirstFourMatching(nullptr, 24, isEnd, &a, &b, &c, &d));
    EXPECT_EQ(-1, a);
}

std::vector<int> indicesOf(const Path* rail)
{
    // Turns the x values back into point indices, which works for rings built with the index as x.
    std::vector<int> out;
    for (int k = 0; k < rail->count; ++k)
        out.push_back(static_cast<int>(rail->points[k].x));
    return out;
}

TEST(PartOrder, ColumnEndsSplitAPartIntoTwoRails)
{
    struct Case {
        std::vector<int> ends;
        std::vector<int> rail1, rail2;
    };
    // Both rails run the same way along the column, so the second is read backwards through the
    // ring. With two ends it goes from 3 down to 0, wraps to 23 and continues to 9, and the end
    // points belong to both rails. With three ends the rails meet at 9 and the points from 16
    // round to 2 are left out.
    const Case cases[] = {
        {{2, 10, 14, 20}, {2, 3, 4, 5, 6, 7, 8, 9, 10}, {20, 19, 18, 17, 16, 15, 14}},
        {{3, 9},
         {3, 4, 5, 6, 7, 8, 9},
         {3, 2, 1, 0, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9}},
        {{3, 9, 15}, {3, 4, 5, 6, 7, 8, 9}, {15, 14, 13, 12, 11, 10, 9}},
    };
    for (const Case& c : cases) {
        // Point k carries its own index as x, so that the rails show which points they took.
        std::vector<PathPoint> ring;
        for (int k = 0; k < 24; ++k)
            ring.push_back(pt(static_cast<float>(k), 0));
        for (int k : c.ends)
            ring[k].flags = E;
        Path *rail1 = nullptr, *rail2 = nullptr;
        ASSERT_EQ(1, outlineSplitAtColumnEnds(ring.data(), 24, 33, &rail1, &rail2));
        EXPECT_EQ(c.rail1, indicesOf(rail1));
        EXPECT_EQ(c.rail2, indicesOf(rail2));
        EXPECT_EQ(1005, +rail2->type);
        EXPECT_EQ(33, +rail1->attribute);
        pathFree(rail1);
        pathFree(rail2);
    }
    std::vector<PathPoint> few(8, pt(0, 0));
    few[3].flags = E;
    // The pointers start as non-null values, so finding null afterwards proves that a refused
    // split resets its outputs.
    Path* rail1 = reinterpret_cast<Path*>(1);
    Path* rail2 = reinterpret_cast<Path*>(1);
    EXPECT_EQ(0, outlineSplitAtColumnEnds(few.data(), 8, 0, &rail1, &rail2));
    EXPECT_EQ(nullptr, rail1);
    EXPECT_EQ(nullptr, rail2);
    // Together with point 3 this makes six marked points, which is refused just as a single one
    // is.
    for (int k : {0, 1, 4, 6, 7})
        few[k].flags = E;
    EXPECT_EQ(0, outlineSplitAtColumnEnds(few.data(), 8, 0, &rail1, &rail2));
}

TEST(PartOrder, MovedCutEdgesTakeTheirGuidePointsAndDropGuidesTheyPassOver)
{
    // A band whose closing edge (from point 5 to point 0) is a cut edge with a guide segment on it;
    // a second guide segment crosses the way the corner at (0, 0) moves, a third lies far away.
    std::vector<PathPoint> band{pt(0, 0, 0, MARK_CUT), pt(50, 0),  pt(100, 0),
                                pt(100, 10),           pt(50, 10), pt(0, 10, 0, MARK_CUT)};
    std::vector<PathPoint> guides{pt(0, 10), pt(0, 0),   pt(-1, -3), pt(-1, 3),
                                  pt(60, 0), pt(60, 10), pt(9, 9)};
    Path* outline = pathFromPoints(band.data(), 6, 1006, 0);
    Path* guide = pathFromPoints(guides.data(), 7, 1003, 0);
    // The closing edge lies at x = 0 and moves outward by 2, to x = -2, while the other corners of
    // the band stay in place.
    ASSERT_EQ(1, partExtendCutEdges(outline, guide, 2.0f));
    EXPECT_NEAR(-2.0f, outline->points[0].x, 1e-4);
    EXPECT_NEAR(-2.0f, outline->points[5].x, 1e-4);
    // Of seven guide points four remain. The first pair moves along with the cut edge, the pair at
    // x = -1 is dropped because the corner passes over it, the pair at x = 60 is untouched, and
    // the last point has no partner.
    ASSERT_EQ(4, +guide->count);
    EXPECT_NEAR(-2.0f, guide->points[0].x, 1e-4);
    EXPECT_NEAR(-2.0f, guide->points[1].x, 1e-4);
    EXPECT_FLOAT_EQ(60.0f, guide->points[2].x);
    // A distance as small as 0.005 is refused with 0, as is a missing outline.
    EXPECT_EQ(0, partExtendCutEdges(outline, guide, 0.005f));
    EXPECT_EQ(0, partExtendCutEdges(nullptr, guide, 2.0f));
    pathFree(outline);
    pathFree(guide);
}

TEST(PartOrder, MiddleSectionsLeaveTheCapsOut)
{
    constexpr uint8_t S = MARK_CUT_FROM, U = MARK_CUT_TO;
    struct Case {
        const char* name;
        std::vector<PathPoint> a, b;
        int countA, countB;
        bool startSet, endSet;
    };
    // A cap reaches from the end point marked S to the point marked U, and that inner point still
    // belongs to the middle section. With caps at both ends of five points the section runs from x
    // = 5 to x = 25 and has three. In the last case the first rail is still shortened to three
    // points, but no cap is reported because the second rail has none.
    const Case cases[] = {
        {"no caps",
         {pt(0, 0), pt(10, 0), pt(20, 0), pt(30, 0)},
         {pt(0, 10), pt(10, 10), pt(20, 10), pt(30, 10)},
         4,
         4,
         false,
         false},
        {"caps at both ends",
         {pt(0, 0, 0, S), pt(5, 0, 0, U), pt(20, 0), pt(25, 0, 0, U), pt(30, 0, 0, S)},
         {pt(0, 10, 0, S), pt(5, 10, 0, U), pt(20, 10), pt(25, 10, 0, U), pt(30, 10, 0, S)},
         3,
         3,
         true,
         true},
        {"a start cap on the first rail only",
         {pt(0, 0, 0, S), pt(5, 0, 0, U), pt(20, 0), pt(30, 0)},
         {pt(0, 10), pt(10, 10), pt(20, 10), pt(30, 10)},
         3,
         4,
         false,
         false},
    };
    for (const Case& c : cases) {
        Path* a = pathFromPoints(c.a.data(), static_cast<int>(c.a.size()), 1005, 0);
        Path* b = pathFromPoints(c.b.data(), static_cast<int>(c.b.size()), 1005, 0);
        int closedA = -1, closedB = -1, nA = 0, nB = 0;
        PointF *pa = nullptr, *pb = nullptr;
        // These receive pointers into the points of the two paths, not copies, so they must not be
        // used after the paths are freed. The two middle sections are separate buffers that the
        // caller frees.
        PathPoint *s1, *s2, *m1, *m2, *l1, *l2, *u1, *u2;
        ASSERT_EQ(1, railsMiddleSections(a, b, &closedA, &pa, &nA, &closedB, &pb, &nB, &s1, &s2, &m1, &m2,
                                         &l1, &l2, &u1, &u2))
            << c.name;
        EXPECT_EQ(c.countA, nA) << c.name;
        EXPECT_EQ(c.countB, nB) << c.name;
        EXPECT_EQ(0, closedA);
        EXPECT_EQ(c.startSet, s1 != nullptr) << c.name;
        EXPECT_EQ(c.startSet, m2 != nullptr) << c.name;
        EXPECT_EQ(c.endSet, l1 != nullptr) << c.name;
        EXPECT_EQ(c.endSet, u2 != nullptr) << c.name;
        // The cap at the start is described across both rails: s1 is the outer point on the first
        // one and m2 the inner point on the second.
        if (c.startSet) {
            EXPECT_EQ(&a->points[0], s1);
            EXPECT_EQ(&b->points[1], m2);
            EXPECT_FLOAT_EQ(5.0f, pa[0].x);
        }
        free(pa);
        free(pb);
        pathFree(a);
        pathFree(b);
    }
}

} // namespace
