/*
 * Checks two ways of getting the rungs of a column: pairing two given rails, and deriving both
 * rails and a rung node from a centre line. The first works on plain point lists, the second on
 * path nodes that the caller must free. Bad input must give an empty list or null nodes.
 */
#include "engine/kernels/centrerails.h"

#include "engine/kernels/tests/rung_fixture.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

#include <gtest/gtest.h>

namespace
{

TEST(ZigzagLists, EqualCountsPairPointByPointOthersGetGuideRungs)
{
    const Points a = linePoints(0, 0, 100, 0, 2), b = linePoints(0, 10, 100, 10, 2);
    const Points same =
        takeResult([&](int32_t* n) { return stitchZigzagLists(1005, a.data(), 3, 1005, b.data(), 3, n); });
    ASSERT_EQ(same.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        // Exactly 0, with no tolerance: rails with equal counts must pass their points through
        // unaltered.
        EXPECT_EQ(dist(same[2 * i], a[i]), 0);
        EXPECT_EQ(dist(same[2 * i + 1], b[i]), 0);
    }
    // Four points against three rule out pairing by index, so only the outer ends of the result
    // are checked: it starts at rail A's first point and ends at rail B's last.
    const Points b4 = linePoints(0, 10, 100, 10, 3);
    const Points guided =
        takeResult([&](int32_t* n) { return stitchZigzagLists(1005, a.data(), 3, 1005, b4.data(), 4, n); });
    ASSERT_GE(guided.size(), 4u);
    EXPECT_LT(dist(guided.front(), a.front()), 0.01);
    EXPECT_LT(dist(guided.back(), b4.back()), 0.01);
    EXPECT_TRUE(takeResult([&](int32_t* n) {
                    return stitchZigzagLists(1005, a.data(), 0, 1005, b.data(), 3, n);
                }).empty());
}

// Owns the nodes of one call and frees them when it goes out of scope, also when an ASSERT leaves
// the test early. It must not be copied, as both copies would free the same nodes.
struct Rails {
    PathNode* a = nullptr;
    PathNode* b = nullptr;
    PathNode* rungs = nullptr;
    int32_t result = -1;
    ~Rails()
    {
        nodeFree(a);
        nodeFree(b);
        nodeFree(rungs);
    }
};

PathNode* lineNode(const Points& points, int type)
{
    // The 7 is the attribute that the rails and the rung node are later expected to have taken
    // over from the centre line.
    return nodeNewFromPointsF(points.data(), (int)points.size(), type, 7);
}

TEST(RailsFromCentreLine, OpenLineAndEllipseGiveRailsAndARungNode)
{
    PathNode* line = lineNode({{0, 0}, {100, 0}, {150, 50}}, 1005);
    // An ellipse given by two defining points: a shape path.
    PathNode* ellipse = lineNode({{0, 0}, {100, 60}}, 1011);
    struct Case {
        const char* what;
        PathNode* centre;
        int32_t railType;
    } cases[] = {{"open line", line, 1005}, {"ellipse", ellipse, 1006}};
    for (const Case& c : cases) {
        // Declared inside the loop, so that each case starts from null outputs and its nodes are
        // freed before the next.
        Rails r;
        r.result = stitchRailsFromCentreLine(20, 0.5f, 0, c.centre, &r.a, &r.b, &r.rungs);
        ASSERT_EQ(r.result, 1) << c.what;
        ASSERT_TRUE(r.a && r.b && r.rungs) << c.what;
        // The rails carry the type of the flattened line, never the shape type over plain points.
        EXPECT_EQ(r.a->path->type, c.railType) << c.what;
        EXPECT_EQ(r.b->path->type, c.railType) << c.what;
        EXPECT_EQ(r.rungs->path->type, 1003) << c.what;
        EXPECT_EQ(r.a->path->attribute, 7) << c.what;
        EXPECT_EQ(r.rungs->path->attribute, 7) << c.what;
        EXPECT_GE(r.rungs->path->count, 2) << c.what;
        // A rung takes two points, so the count must be even and at least 2.
        EXPECT_EQ(r.rungs->path->count % 2, 0) << c.what;
    }
    // Without a rung output only the rails are made.
    Rails only;
    EXPECT_EQ(stitchRailsFromCentreLine(20, 0.5f, 0, line, &only.a, &only.b, nullptr), 1);
    EXPECT_TRUE(only.a && only.b);
    nodeFree(line);
    nodeFree(ellipse);
}

TEST(RailsFromCentreLine, BadInputLeavesEveryOutputNull)
{
    Rails r;
    EXPECT_EQ(stitchRailsFromCentreLine(20, 0.5f, 0, nullptr, &r.a, &r.b, &r.rungs), 0);
    // A node that was given no points must be refused just like a null one.
    PathNode* empty = nodeNew();
    EXPECT_EQ(stitchRailsFromCentreLine(20, 0.5f, 0, empty, &r.a, &r.b, &r.rungs), 0);
    EXPECT_EQ(r.a, nullptr);
    EXPECT_EQ(r.b, nullptr);
    EXPECT_EQ(r.rungs, nullptr);
    nodeFree(empty);
}

} // namespace
