/*
 * Checks how a list of closed outlines is sorted into an outer outline and the holes that belong
 * to it. shapeFindOuter picks the outer outline, and shapeCollectHoles returns a new list with
 * that outline first and its direct holes after it. Subtracting that list from the input leaves
 * the outlines for the next shape. The result lists point to the input's own nodes, so they are
 * destroyed without an item function and the Nodes holder frees the nodes.
 */
#include "engine/prepare/shapeholes.h"

#include "engine/prepare/tests/shape_fixture.h"
#include "engine/records/contours.h"
#include "engine/records/transform.h"

#include <gtest/gtest.h>

using namespace preptest;

namespace
{

std::vector<PathNode*> itemsOf(ItemList* list)
{
    std::vector<PathNode*> out;
    for (void* item : itemListItems(list))
        out.push_back(static_cast<PathNode*>(item));
    return out;
}

// Square rings with side s at (x, y); holes run the other way.
Ring box(float x, float y, float s)
{
    return areatest::rectangle(x, y, x + s, y + s);
}

TEST(ShapeHoles, OuterOutlineAndDirectHoles)
{
    struct Case {
        const char* name;
        std::vector<Ring> rings; // list order
        int outer;               // index of the expected outer outline
        std::vector<int> shape;  // expected shape list after the outer outline
    };
    // The notch of this U spans x from 30 to 70 above y = 30, so a ring can lie within its
    // bounding rectangle and still be outside the outline.
    const Ring u{{0, 0}, {100, 0}, {100, 100}, {70, 100}, {70, 30}, {30, 30}, {30, 100}, {0, 100}};
    // A hole needs the opposite direction and must lie wholly inside. The box at (40, 20) reaches
    // up to y = 40, into the notch, and is left out; the one at (5, 40) fits in the left arm,
    // which is 30 wide. Of two disjoint outlines the first in the list is taken.
    const Case cases[] = {
        {"single outline", {box(0, 0, 10)}, 0, {}},
        {"two disjoint outlines", {box(0, 0, 10), box(20, 0, 10)}, 0, {}},
        {"hole listed first", {reversed(box(10, 10, 20)), box(0, 0, 100)}, 1, {0}},
        {"inner outline of the same orientation", {box(0, 0, 100), box(10, 10, 20)}, 0, {}},
        {"hole reaching into the notch of a U", {u, reversed(box(40, 20, 20))}, 0, {}},
        {"hole inside the U's body", {u, reversed(box(5, 40, 20))}, 0, {1}},
        {"two holes", {box(0, 0, 100), reversed(box(10, 10, 20)), reversed(box(60, 60, 20))}, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        Nodes in(c.rings);
        const std::vector<PathNode*> nodes = in.nodes();
        PathNode* outer = shapeFindOuter(in.list);
        ASSERT_EQ(nodes[c.outer], outer) << c.name;
        ItemList* shape = shapeCollectHoles(in.list, outer);
        const std::vector<PathNode*> got = itemsOf(shape);
        ASSERT_EQ(c.shape.size() + 1, got.size()) << c.name;
        EXPECT_EQ(outer, got[0]) << c.name;
        for (size_t k = 0; k < c.shape.size(); ++k)
            EXPECT_EQ(nodes[c.shape[k]], got[k + 1]) << c.name;
        listDestroy(shape, nullptr);
    }
}

TEST(ShapeHoles, IslandsInHolesWaitForALaterShape)
{
    // O holds hole H, which holds island I, which holds hole J.
    Nodes in({box(0, 0, 100), reversed(box(10, 10, 80)), box(20, 20, 60), reversed(box(30, 30, 40))});
    const std::vector<PathNode*> n = in.nodes();
    ASSERT_EQ(n[0], shapeFindOuter(in.list));
    ItemList* first = shapeCollectHoles(in.list, n[0]);
    EXPECT_EQ((std::vector<PathNode*>{n[0], n[1]}), itemsOf(first));
    EXPECT_EQ(2, +n[3]->state);
    ItemList* rest = listDifferenceNew(in.list, nullptr, first, nullptr);
    ASSERT_EQ(n[2], shapeFindOuter(rest));
    ItemList* second = shapeCollectHoles(rest, n[2]);
    EXPECT_EQ((std::vector<PathNode*>{n[2], n[3]}), itemsOf(second));
    for (ItemList* list : {first, rest, second})
        listDestroy(list, nullptr);
}

TEST(ShapeHoles, AnEmptyRectangleNeverContainsNorIsAHole)
{
    Nodes in({box(0, 0, 100), reversed(box(10, 10, 20))});
    PathNode* outer = in.nodes()[0];
    PathNode* hole = in.nodes()[1];
    // Right and bottom below left and top make the rectangle empty. The points are unchanged, so
    // the answer comes from the stored rectangle.
    hole->rect = EngRect{0, 0, -1, -1};
    ItemList* shape = shapeCollectHoles(in.list, outer);
    EXPECT_EQ(1, listCountAll(shape));
    listDestroy(shape, nullptr);
    outer->rect = EngRect{0, 0, -1, -1};
    EXPECT_EQ(nullptr, shapeFindContainer(in.list, hole, nullptr, 0));
    EXPECT_EQ(nullptr, shapeFindOuter(nullptr));
    EXPECT_EQ(nullptr, shapeCollectHoles(in.list, nullptr));
}

TEST(ShapeHoles, OrientationTurnsTheOuterOutlineToZeroAndHolesToOne)
{
    // The rings start with turns 1, 0 and 1. The outer one and the first inner one have to be
    // reversed, while the last is right already.
    Nodes in({reversed(box(0, 0, 100)), box(10, 10, 20), reversed(box(60, 60, 20))});
    ASSERT_EQ(1, nodeTurn(in.nodes()[0]));
    ASSERT_EQ(1, shapeNormalizeOrientation(in.list));
    const std::vector<PathNode*> n = in.nodes();
    EXPECT_EQ(0, nodeTurn(n[0]));
    EXPECT_EQ(1, nodeTurn(n[1]));
    EXPECT_EQ(1, nodeTurn(n[2]));
    // One node without a path makes the whole call return 0. The pointer is cleared so that the
    // holder does not free the path again.
    pathFree(n[2]->path);
    n[2]->path = nullptr;
    EXPECT_EQ(0, shapeNormalizeOrientation(in.list));
    EXPECT_EQ(0, shapeNormalizeOrientation(nullptr));
}

} // namespace
