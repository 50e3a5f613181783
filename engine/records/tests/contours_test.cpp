#include "engine/records/contours.h"

#include "engine/records/node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

PathPoint PP(float x, float y)
{
    return PathPoint{x, y, 0, 0};
}

PathNode* square(float x0, float y0, float size, int type = 1006)
{
    std::vector<PathPoint> pts = {PP(x0, y0), PP(x0 + size, y0), PP(x0 + size, y0 + size), PP(x0, y0 + size)};
    return nodeNewFromPoints(pts.data(), 4, type, 0);
}

void freeNode(void* node)
{
    nodeFree((PathNode*)node);
}

// A node list that owns its nodes.
struct Nodes {
    ItemList* list = nullptr;
    explicit Nodes(std::vector<PathNode*> nodes)
    {
        for (PathNode* n : nodes) {
            if (!list)
                list = nodeListNew(n);
            else
                nodeListAppend(list, n);
        }
    }
    ~Nodes() { nodeListFree(list, freeNode); }
    PathNode* nth(int n) { return (PathNode*)listNth(list, nullptr, n); }
};

struct Contours {
    PointF* points = nullptr;
    ContourRecord* records = nullptr;
    int contours = -1;
    int total = -1;
    ~Contours()
    {
        free(points);
        free(records);
    }
};

} // namespace

TEST(Contours, ThinnedContoursOuterFirst)
{
    // A hole listed before its outer square; the outer square has an extra point in the middle of a
    // side and one 0.5 from its predecessor.
    std::vector<PathPoint> outer = {PP(0, 0),         PP(50, 0),    PP(100, 0),
                                    PP(100.5f, 0.2f), PP(100, 100), PP(0, 100)};
    Nodes nodes({square(20, 20, 10), nodeNewFromPoints(outer.data(), 6, 1006, 0)});
    PathNode* hole = nodes.nth(0);
    PathNode* big = nodes.nth(1);
    ASSERT_EQ(nodeListOuterFirst(nodes.list), 1);
    EXPECT_EQ(nodes.nth(0), big);
    EXPECT_EQ(nodes.nth(1), hole);
    Contours c;
    ASSERT_EQ(nodeListToContours(nodes.list, &c.points, &c.records, &c.contours, &c.total), 1);
    ASSERT_EQ(c.contours, 2);
    EXPECT_EQ((int)c.records[0].type, 1006);
    EXPECT_EQ((int)c.records[0].start, 0);
    EXPECT_EQ((int)c.records[0].count, 4);
    EXPECT_EQ((int)c.records[1].start, 4);
    EXPECT_EQ((int)c.records[1].count, 4);
    EXPECT_EQ(c.total, 8);
    EXPECT_FLOAT_EQ(c.points[1].x, 100);
    EXPECT_FLOAT_EQ(c.points[1].y, 0);
    EXPECT_FLOAT_EQ(c.points[4].x, 20);
}

TEST(Contours, ObjectOutlineBlock)
{
    Nodes nodes({square(20, 20, 10), square(0, 0, 100)});
    EngObject object{};
    object.outlines = nodes.list;
    Contours c;
    ASSERT_EQ(objToContours((ObjectOutlineBlock*)&object.ownsOutlines, &c.points, &c.records, &c.contours,
                            &c.total),
              1);
    EXPECT_EQ(c.contours, 2);
    EXPECT_FLOAT_EQ(c.points[2].x, 100);
    object.outlines = nullptr;
    Contours none;
    EXPECT_EQ(objToContours((ObjectOutlineBlock*)&object.ownsOutlines, &none.points, &none.records,
                            &none.contours, &none.total),
              0);
    EXPECT_EQ(objToContours(nullptr, &none.points, &none.records, &none.contours, &none.total), 0);
}

TEST(Contours, EmptyAndSkippedNodes)
{
    Nodes nodes({nodeNewEmptyPath(4, 1006, 0)});
    nodes.nth(0)->path->count = 0;
    Contours c;
    ASSERT_EQ(nodeListToContours(nodes.list, &c.points, &c.records, &c.contours, &c.total), 1);
    EXPECT_EQ(c.contours, 0);
    EXPECT_EQ(c.total, 0);
    EXPECT_EQ(c.points, nullptr);
    EXPECT_NE(c.records, nullptr);
    // Deleted nodes take no part.
    nodes.nth(0)->state = ITEM_DELETED;
    Contours d;
    EXPECT_EQ(nodeListToContours(nodes.list, &d.points, &d.records, &d.contours, &d.total), 0);
    EXPECT_EQ(nodeListToContours(nullptr, &d.points, &d.records, &d.contours, &d.total), 0);
}

TEST(Contours, OuterFirstRefusals)
{
    Nodes apart({square(0, 0, 10), square(50, 50, 10)});
    PathNode* first = apart.nth(0);
    EXPECT_EQ(nodeListOuterFirst(apart.list), 0);
    EXPECT_EQ(apart.nth(0), first);
    Nodes open({square(0, 0, 100), square(20, 20, 10, 1005)});
    EXPECT_EQ(nodeListOuterFirst(open.list), 0);
    // Overlapping rectangles where a third outline holds both: that one comes first.
    Nodes three({square(10, 10, 30), square(30, 30, 30), square(0, 0, 100)});
    PathNode* big = three.nth(2);
    EXPECT_EQ(nodeListOuterFirst(three.list), 1);
    EXPECT_EQ(three.nth(0), big);
    // A node whose rectangle holds the other but whose outline does not (an L shape around a corner).
    std::vector<PathPoint> ell = {PP(0, 0), PP(100, 0), PP(100, 10), PP(10, 10), PP(10, 100), PP(0, 100)};
    Nodes lshape({nodeNewFromPoints(ell.data(), 6, 1006, 0), square(50, 50, 10)});
    EXPECT_EQ(nodeListOuterFirst(lshape.list), 0);
    EXPECT_EQ(nodeListOuterFirst(nullptr), 0);
}

TEST(Contours, InsideNode)
{
    Nodes nodes({square(0, 0, 100), square(20, 20, 10), square(90, 90, 20)});
    EXPECT_EQ(nodeInsideNode(nodes.nth(1), nodes.nth(0)), 1);
    EXPECT_EQ(nodeInsideNode(nodes.nth(0), nodes.nth(1)), 0);
    EXPECT_EQ(nodeInsideNode(nodes.nth(2), nodes.nth(0)), 0);
    EXPECT_EQ(nodeInsideNode(nullptr, nodes.nth(0)), 1);
    EXPECT_EQ(nodeInsideNode(nodes.nth(1), nullptr), 0);
}

TEST(Contours, PointsClean)
{
    struct Case {
        const char* name;
        std::vector<PointF> in;
        float d;
        std::vector<PointF> out;
    } cases[] = {
        {"straight near point merges", {{0, 0}, {0.5f, 0}, {10, 0}}, 1, {{0, 0}, {10, 0}}},
        {"right angle kept", {{0, 0}, {0.5f, 0}, {0, 5}}, 1, {{0, 0}, {0.5f, 0}, {0, 5}}},
        {"two equal points", {{0, 0}, {0.005f, 0}}, 1, {{0, 0}}},
        {"two distinct points", {{0, 0}, {0.5f, 0}}, 1, {{0, 0}, {0.5f, 0}}},
        {"repeats dropped", {{0, 0}, {0, 0}, {5, 5}, {5, 5}}, 0.001f, {{0, 0}, {5, 5}}},
    };
    for (const Case& c : cases) {
        std::vector<PointF> pts = c.in;
        int n = (int)pts.size();
        pointsClean(pts.data(), &n, c.d);
        ASSERT_EQ(n, (int)c.out.size()) << c.name;
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(pts[i].x, c.out[i].x) << c.name;
            EXPECT_FLOAT_EQ(pts[i].y, c.out[i].y) << c.name;
        }
    }
}

TEST(Contours, ContoursCleanPacksRecords)
{
    std::vector<PointF> pts = {{0, 0}, {0.5f, 0}, {10, 0}, {20, 20}, {20, 20}, {30, 30}};
    ContourRecord recs[2] = {{1005, 0, 3}, {1005, 3, 3}};
    int total = 6;
    contoursClean(pts.data(), recs, 2, &total, 1);
    EXPECT_EQ(total, 4);
    EXPECT_EQ((int)recs[0].count, 2);
    EXPECT_EQ((int)recs[1].start, 2);
    EXPECT_EQ((int)recs[1].count, 2);
    EXPECT_FLOAT_EQ(pts[2].x, 20);
    EXPECT_FLOAT_EQ(pts[3].x, 30);
    // A record reaching past the total is taken as empty.
    ContourRecord bad[1] = {{1005, 2, 50}};
    total = 4;
    contoursClean(pts.data(), bad, 1, &total, 1);
    EXPECT_EQ(total, 0);
    EXPECT_EQ((int)bad[0].count, 0);
    // Without records the whole array is one contour.
    std::vector<PointF> one = {{0, 0}, {0.5f, 0}, {10, 0}};
    total = 3;
    contoursClean(one.data(), nullptr, 0, &total, 1);
    EXPECT_EQ(total, 2);
}

TEST(Contours, AreaTurnAndReverse)
{
    Nodes nodes({square(0, 0, 10)});
    PathNode* n = nodes.nth(0);
    EXPECT_DOUBLE_EQ(nodeArea(n), 100.0);
    int turn = nodeTurn(n);
    nodeReverse(n);
    EXPECT_EQ(nodeTurn(n), 1 - turn);
    EXPECT_FLOAT_EQ(n->path->points[0].y, 10);
    EXPECT_DOUBLE_EQ(nodeArea(nullptr), 0.0);
    EXPECT_EQ(pathTurn(nullptr), 0);
    nodeReverse(nullptr);
}

TEST(Contours, DistancesAndNearest)
{
    Nodes a({square(0, 0, 10), square(100, 0, 10)});
    Nodes b({square(12.7f, 0, 10)});
    PathPoint q = PP(105, -3), nearest;
    EXPECT_EQ(nodeListNearest(a.list, q, &nearest), 1);
    EXPECT_FLOAT_EQ(nearest.x, 105);
    EXPECT_FLOAT_EQ(nearest.y, 0);
    EXPECT_NEAR(nodeDistanceTo(a.nth(0), PP(5, 15), &nearest), 5.0f, 1e-4f);
    PathPoint inA, inB;
    EXPECT_EQ(nodeListsGap(a.list, b.list, &inA, &inB), 2);
    EXPECT_NEAR(inA.x, 10, 1e-4f);
    EXPECT_NEAR(inB.x, 12.7f, 1e-4f);
    EXPECT_NEAR(nodeNodeDistance(a.nth(0), b.nth(0), &inA, &inB), 2.7f, 1e-4f);
    EXPECT_EQ(nodeListNearestToNode(a.list, b.nth(0), &inA, &inB), 0);
    EXPECT_EQ(nodeListsGap(a.list, nullptr, &inA, &inB), -1);
    EXPECT_EQ(nodeListNearest(nullptr, q, &nearest), -1);
    EXPECT_FLOAT_EQ(nodeNodeDistance(nullptr, b.nth(0), &inA, &inB), -1.0f);
    // An open outline has no closing side.
    Nodes open({square(0, 0, 10, 1005)});
    EXPECT_NEAR(nodeDistanceTo(a.nth(0), PP(-3, 5), &nearest), 3.0f, 1e-4f);
    EXPECT_NEAR(nodeDistanceTo(open.nth(0), PP(-3, 5), &nearest), std::sqrt(34.0f), 1e-4f);
}

TEST(Contours, UnitsAndAngles)
{
    EXPECT_FLOAT_EQ(engToMm(25), 2.5f);
    EXPECT_FLOAT_EQ(mmToEng(2.5f), 25);
    struct Case {
        float in, out;
    } cases[] = {{30, 330},        {-400, 40}, {0, 0},      {360, 0},  {-360, 0},
                 {720.5f, 359.5f}, {1e-8f, 0}, {-1e20f, 0}, {1e9f, 80}};
    for (const Case& c : cases) {
        float a = angleFlipNormalize(c.in);
        EXPECT_GE(a, 0.0f) << c.in;
        EXPECT_LT(a, 360.0f) << c.in;
        if (std::fabs(c.in) < 1e6f) {
            EXPECT_NEAR(a, c.out, 1e-3f) << c.in;
        }
    }
    EXPECT_FALSE(std::signbit(angleFlipNormalize(0)));
    EXPECT_FLOAT_EQ(angleFlipNormalize(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(angleFlipNormalize(std::numeric_limits<float>::infinity()), 0);
}
