/*
 * Checks the geometry, state and swap operations on paths, compact paths, nodes and node lists by
 * applying them to tiny shapes and comparing coordinates worked out by hand. Many tests chain
 * their steps on one object, so each expected value depends on the calls before it and moving a
 * step changes the later numbers. The node tests also read the node's rectangle after each change,
 * to show that it follows the points. What a test builds it also frees, with nodes that were
 * appended to a list released through that list.
 */
#include <gtest/gtest.h>

#include "engine/records/compactpath.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/transform.h"

namespace
{

PathPoint pt(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    return PathPoint{x, y, kind, flags};
}

Path* makePath(std::initializer_list<PathPoint> pts, int type)
{
    return pathFromPoints(pts.begin(), static_cast<int32_t>(pts.size()), type, 0);
}

// The unary plus hands the macro a promoted copy instead of the field itself; elsewhere it also
// makes small integer fields compare and print as ints.
void expectPoint(const PathPoint& p, float x, float y)
{
    EXPECT_NEAR(x, +p.x, 1e-4);
    EXPECT_NEAR(y, +p.y, 1e-4);
}

TEST(TransformPath, MoveScaleRotate)
{
    Path* p = makePath({pt(1, 2), pt(3, 4)}, 1005);
    pathTranslate(p, 10, -1, 99);
    expectPoint(p->points[1], 13, 3);
    // Point 0 has moved from (1, 2) to (11, 1), so scaling about the origin gives (22, 0.5), and
    // the quarter turn below maps (x, y) to (-y, x).
    pathScale(p, 2, 0.5f, 0);
    expectPoint(p->points[0], 22, 0.5f);
    pathRotate(p, 0, 0, 90); // +x turns toward +y
    expectPoint(p->points[0], -0.5f, 22);
    pathTranslate(nullptr, 1, 1, 0);
    pathFree(p);
}

TEST(TransformPath, MirrorModes)
{
    // Mirroring (12, 3) about (10, 10) gives x = 20 - 12 = 8 in mode 0, y = 20 - 3 = 17 in mode 1
    // and both in mode 2. The fractions behave as rounded to the nearest mode, and 2.6 and -0.6
    // then match none, so the point stays.
    struct Case {
        float mode;
        float x, y;
    } cases[] = {{0, 8, 3},  {0.4f, 8, 3},  {1, 12, 17},   {1.4f, 12, 17},
                 {2, 8, 17}, {2.6f, 12, 3}, {-0.6f, 12, 3}};
    for (const Case& c : cases) {
        Path* p = makePath({pt(12, 3)}, 1005);
        pathMirror(p, 10, 10, c.mode);
        expectPoint(p->points[0], c.x, c.y);
        pathFree(p);
    }
}

TEST(TransformPath, MirrorReordersArcs)
{
    // With exactly four points, the last two trade places as well as being mirrored, and the kind
    // travels with its point. The five-point path below keeps its order.
    Path* arc4 = makePath({pt(0, 0), pt(10, 10), pt(1, 2, 5), pt(3, 4, 6)}, 1012);
    pathMirror(arc4, 0, 0, 0);
    expectPoint(arc4->points[2], -3, 4);
    EXPECT_EQ(6, +arc4->points[2].kind);
    expectPoint(arc4->points[3], -1, 2);
    pathFree(arc4);
    Path* arc5 = makePath({pt(0, 0), pt(10, 10), pt(1, 2), pt(3, 4), pt(5, 6)}, 1012);
    pathMirror(arc5, 0, 0, 0);
    expectPoint(arc5->points[2], -1, 2);
    pathFree(arc5);

    // The ends trade places, yet the new point 1 is (0, 10) and not (0, 5): it takes the direction
    // of the old point 2 at the distance 10 of the old point 1.
    Path* arc3 = makePath({pt(0, 0), pt(10, 0), pt(0, 5)}, 1014);
    pathMirror(arc3, 0, 0, 0);
    expectPoint(arc3->points[0], 0, 0);
    expectPoint(arc3->points[1], 0, 10);
    expectPoint(arc3->points[2], -10, 0);
    pathFree(arc3);

    CompactPath* c = compactPathNewWithCount(3, 1014, 0);
    c->points[1] = CompactPoint{10, 0, 0};
    c->points[2] = CompactPoint{0, 5, 0};
    compactMirror(c, 0, 0, 0);
    EXPECT_NEAR(10.0f, +c->points[1].y, 1e-4);
    EXPECT_NEAR(-10.0f, +c->points[2].x, 1e-4);
    // Point 2 goes from (-10, 0) to (-9, 1), then (-18, 2), and the half turn brings its x to 18.
    compactTranslate(c, 1, 1, 0);
    compactScale(c, 2, 2, 0);
    EXPECT_NEAR(-18.0f, +c->points[2].x, 1e-4);
    compactRotate(c, 0, 0, 180);
    EXPECT_NEAR(18.0f, +c->points[2].x, 1e-3);
    compactPathFree(c);
}

TEST(TransformPath, MarkedPoints)
{
    // Bit 4 is the mark and bit 1 is independent of it: marking turns 1 into 5, and unmarking
    // brings back 1.
    Path* p = makePath({pt(0, 0), pt(1, 1, 0, 4), pt(2, 2, 0, 1)}, 1004);
    pathTranslateMarked(p, 10, 0, 0);
    expectPoint(p->points[0], 0, 0);
    expectPoint(p->points[1], 11, 1);
    expectPoint(p->points[2], 2, 2);
    pathMarkAll(p);
    EXPECT_EQ(5, +p->points[2].flags);
    pathUnmarkAll(p);
    EXPECT_EQ(1, +p->points[2].flags);
    EXPECT_EQ(0, +p->points[1].flags);
    pathFree(p);
}

TEST(TransformNode, RectanglesFollow)
{
    PathPoint sq[2] = {pt(0, 0), pt(10, 10)};
    PathNode* n = nodeNewFromPoints(sq, 2, 1005, 0);
    nodeTranslate(n, 5, 5, 0);
    EXPECT_EQ(5, +n->rect.left);
    EXPECT_EQ(15, +n->rect.bottom);
    nodeScale(n, 2, 2, 0);
    EXPECT_EQ(30, +n->rect.right);
    nodeMirror(n, 0, 0, 0);
    EXPECT_EQ(-30, +n->rect.left);
    n->path->points[0].flags = 4;
    nodeTranslateMarked(n, 0, -100, 0);
    EXPECT_EQ(-90, +n->rect.top);
    nodeRotatePlain(n, 0, 0, 180);
    EXPECT_EQ(30, +n->rect.right);
    // Emptying the path by hand shows that the rectangle is recomputed from the points, not
    // shifted by the offset.
    n->path->count = 0;
    nodeTranslate(n, 1, 1, 0);
    EXPECT_EQ(-1, +n->rect.right); // no points: the empty rectangle
    nodeFree(n);
}

TEST(TransformNode, RotatingAShapeMakesACurve)
{
    PathPoint box[2] = {pt(0, 0), pt(20, 10)};
    PathNode* n = nodeNewFromPoints(box, 2, 1009, 0);
    // The box corners (20, 0), (20, 10) and (0, 10) turn to (0, 20), (-10, 20) and (-10, 0), which
    // two opposite corners could not describe at other angles, hence four points.
    nodeRotate(n, 0, 0, 90);
    EXPECT_EQ(1008, +n->path->type);
    ASSERT_EQ(4, +n->path->count);
    EXPECT_EQ(0, +n->path->points[1].kind);
    EXPECT_EQ(-10, +n->rect.left);
    EXPECT_LE(+n->rect.right, 1); // rotated corners carry float rounding
    EXPECT_EQ(20, +n->rect.bottom);
    nodeFree(n);

    // A curve turns as it is.
    PathPoint curve[2] = {pt(10, 0, 2), pt(20, 0, 2)};
    PathNode* c = nodeNewFromPoints(curve, 2, 1007, 0);
    nodeRotate(c, 0, 0, 90);
    EXPECT_EQ(1007, +c->path->type);
    expectPoint(c->path->points[1], 0, 20);
    nodeFree(c);
}

TEST(TransformNode, StatesAndSwaps)
{
    PathNode* n = nodeNew();
    // State 3 is locked and resists selecting and toggling; unlocking acts on 3 alone and leads to
    // the plain state 1.
    nodeLock(n);
    nodeSelect(n);
    EXPECT_EQ(3, +n->state);
    nodeToggleSelect(n);
    EXPECT_EQ(3, +n->state);
    nodeUnlock(n);
    EXPECT_EQ(1, +n->state);
    nodeToggleSelect(n);
    EXPECT_EQ(2, +n->state);
    nodeUnlock(n);
    EXPECT_EQ(2, +n->state); // a selected node stays selected
    nodeDeselect(n);
    EXPECT_EQ(1, +n->state);

    ItemList* list = nodeListNew(nullptr);
    EXPECT_EQ(0, nodeListLockAll(list));
    PathNode* m = nodeNew();
    m->state = 2;
    nodeListAppend(list, n);
    nodeListAppend(list, m);
    EXPECT_EQ(1, nodeListLockAll(list));
    EXPECT_EQ(3, +m->state);
    EXPECT_EQ(1, nodeListUnlockAll(list));
    EXPECT_EQ(1, +m->state);

    m->extra = 7;
    n->extra = 8;
    // The swap exchanges the contents of the nodes, so both pointers and their places in the list
    // stay valid.
    nodeSwap(n, m);
    EXPECT_EQ(7, +n->extra);
    nodeSwap(n, nullptr);
    ItemList* other = nodeListNew(nullptr);
    PathNode* o = nodeNew();
    o->extra = 1;
    nodeListAppend(other, o);
    nodeListSwapContents(list, other, nullptr);
    EXPECT_EQ(7, +o->extra);
    EXPECT_EQ(1, +n->extra);
    EXPECT_EQ(8, +m->extra); // the longer list's tail is left

    void* a = n;
    void* b = m;
    // Here just the two pointer variables change places; the nodes and the lists that own them are
    // untouched.
    EXPECT_EQ(1, ptrSwap(&a, &b));
    EXPECT_EQ(static_cast<void*>(m), a);
    EXPECT_EQ(0, ptrSwap(&a, nullptr));
    nodeListFree(list, [](void* x) { nodeFree(static_cast<PathNode*>(x)); });
    nodeListFree(other, [](void* x) { nodeFree(static_cast<PathNode*>(x)); });
}

} // namespace
