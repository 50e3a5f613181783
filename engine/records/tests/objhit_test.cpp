/*
 * Exercises point hit tests and polygon containment on paths, then on nodes and objects that hold
 * paths, and on lists of each. Shapes come from literal coordinates, and a test compares the
 * returned flag or pointer as well as the index written through the out parameter, which goes to
 * -1 on a miss. Vertex and segment tests work on a shape's expanded outline, control tests on its
 * stored points, and nodes may reject a probe by their rectangle before the path is examined.
 * Tests share no state; a list destroyed with an item callback also releases the items put in it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/objhit.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

// The caller owns the returned path and must release it with pathFree, directly or through a list
// callback.
Path* makePath(std::initializer_list<PathPoint> pts, int type)
{
    return pathFromPoints(pts.begin(), static_cast<int32_t>(pts.size()), type, 0);
}

// Gives pathFree the void* signature that the list destroy callback needs.
void freePathItem(void* p)
{
    pathFree(static_cast<Path*>(p));
}
void freeNodeItem(void* n)
{
    nodeFree(static_cast<PathNode*>(n));
}

// The square lists its corners once, so the edge from (0, 10) back to (0, 0) exists only because
// type 1006 is treated as closed.
TEST(ObjHitPath, ModesOnAPolygon)
{
    Path* sq = makePath({pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10)}, 1006);
    // The tolerance bound is exclusive: (10.49, 0) is 0.49 from corner (10, 0) and hits, while
    // (10.5, 0) is exactly 0.5 away and misses. The last row passes a mode without a name here and
    // expects the segment result.
    struct Case {
        float x, y;
        int mode;
        int hit, index;
    } cases[] = {
        {10.3f, 0.2f, HIT_VERTEX, 1, 1}, {5, 0.3f, HIT_VERTEX, 0, -1},     {10.49f, 0, HIT_VERTEX, 1, 1},
        {10.5f, 0, HIT_VERTEX, 0, -1},   {10.3f, 0.2f, HIT_CONTROL, 1, 1}, {5, 0.3f, HIT_SEGMENT, 1, 0},
        {0.2f, 5, HIT_SEGMENT, 1, 3},    {5, 5, HIT_SEGMENT, 0, -1},       {5, 0.3f, 7, 1, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no row expects, so a miss has to write -1 and cannot pass by
        // leaving the variable alone.
        int index = 99;
        EXPECT_EQ(c.hit, pathHitTest(sq, pt(c.x, c.y), 0.5f, c.mode, &index))
            << c.x << "," << c.y << " " << c.mode;
        EXPECT_EQ(+c.index, index) << c.x << "," << c.y << " " << c.mode;
    }
    int index = 0;
    EXPECT_EQ(1, pathHitSegment(sq, pt(0.2f, 5), 0.5f, &index));
    EXPECT_EQ(3, index); // the closing segment reports the last point
    // With the same points under an open type, the stretch from last point to first is gone and
    // the previous hit becomes a miss.
    sq->type = 1005;
    EXPECT_EQ(0, pathHitSegment(sq, pt(0.2f, 5), 0.5f, &index));
    pathFree(sq);
    EXPECT_EQ(0, pathHitVertex(nullptr, pt(0, 0), 1, &index));
    EXPECT_EQ(-1, index);
}

TEST(ObjHitPath, ShapesTestTheirExpansion)
{
    // Ellipse of the box (0, 0)-(40, 20): its rightmost point is (40, 10).
    Path* ell = makePath({pt(0, 0), pt(40, 20)}, 1011);
    int index = 5;
    EXPECT_EQ(1, pathHitVertex(ell, pt(40, 10), 0.5f, &index));
    EXPECT_EQ(-1, index); // a hit on the expanded points of a non-curve shape
    // (40, 10) is on the outline, but the closer stored point, (40, 20), is 10 away, so the
    // control test misses.
    EXPECT_EQ(0, pathHitControl(ell, pt(40, 10), 0.5f, &index));
    EXPECT_EQ(1, pathHitControl(ell, pt(40, 20), 0.5f, &index));
    EXPECT_EQ(1, index);
    // The box gives centre (20, 10) and a vertical radius of 10, so the outline reaches (20, 20)
    // and the probe is 0.2 away from it.
    EXPECT_EQ(1, pathHitSegment(ell, pt(20, 20.2f), 0.5f, &index));
    pathFree(ell);
}

TEST(ObjHitPath, CurveHitsMapToControlPoints)
{
    // A polyline-like curve of corners (kind 0): its expansion passes through the
    // control points, so each stretch maps back to the control point starting it.
    Path* curve = makePath({pt(0, 0), pt(100, 0), pt(100, 100)}, 1007);
    int index = -5;
    ASSERT_EQ(1, pathHitSegment(curve, pt(50, 0.2f), 0.5f, &index));
    EXPECT_EQ(0, index);
    // The probe is 0.2 to the right of the second stretch, which starts at control point 1.
    ASSERT_EQ(1, pathHitSegment(curve, pt(100.2f, 60), 0.5f, &index));
    EXPECT_EQ(1, index);
    ASSERT_EQ(1, pathHitVertex(curve, pt(100, 0), 0.5f, &index));
    EXPECT_EQ(1, index);
    ASSERT_EQ(1, pathHitControl(curve, pt(100, 100), 0.5f, &index));
    EXPECT_EQ(2, index);
    Path* line = makePath({pt(0, 0), pt(1, 1)}, 1005);
    // A type that is not a curve has no control mapping and gives -1, while a curve with a single
    // point can only map to 0.
    EXPECT_EQ(-1, curveControlIndex(line, line->points, 2, 0));
    Path* one = makePath({pt(0, 0)}, 1007);
    EXPECT_EQ(0, curveControlIndex(one, one->points, 1, 0));
    for (Path* p : {curve, line, one})
        pathFree(p);
}

TEST(ObjHitPath, NearestAndInside)
{
    Path* empty = pathNew(2);
    PathPoint q = pt(3, 4, 42, 1);
    // With no points to measure against, the query itself comes back, including its kind.
    PathPoint r = pathNearestPoint(empty, q);
    EXPECT_FLOAT_EQ(3.0f, +r.x);
    EXPECT_EQ(42, +r.kind);
    pathFree(empty);
    Path* sq = makePath({pt(0, 0, 5), pt(10, 0, 6), pt(10, 10, 7), pt(0, 10, 8)}, 1006);
    // The nearest place is on the closing edge between two corners, so the result need not be a
    // stored point.
    r = pathNearestPoint(sq, pt(-1, 5));
    EXPECT_FLOAT_EQ(0.0f, +r.x);
    EXPECT_FLOAT_EQ(5.0f, +r.y);
    r = pathNearestPoint(sq, pt(11, -1));
    EXPECT_EQ(6, +r.kind); // a vertex keeps its bytes

    PathPoint poly[4] = {pt(-5, -5), pt(20, -5), pt(20, 20), pt(-5, 20)};
    EXPECT_EQ(1, pathInsidePolygon(sq, poly, 4));
    // Moving one corner to x = 30 puts it past the polygon's right side at 20; one point outside
    // is enough to fail containment.
    sq->points[2].x = 30;
    EXPECT_EQ(0, pathInsidePolygon(sq, poly, 4));
    EXPECT_EQ(0, pathInsidePolygon(sq, poly, 0));
    ItemList* list = listNew(sq);
    Path* small = makePath({pt(1, 1), pt(2, 2)}, 1005);
    listAppend(list, small);
    // The square comes first in the list but now sticks out, so the search has to go on to the
    // second path.
    EXPECT_EQ(small, pathListFindInside(list, poly, 4));
    int index = 0;
    EXPECT_EQ(small, pathListHitVertex(list, pt(2, 2), 0.5f, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(sq, pathListHitControl(list, pt(30, 10), 0.5f, &index));
    EXPECT_EQ(sq, pathListHitSegment(list, pt(5, 0), 0.5f, &index));
    EXPECT_EQ(nullptr, pathListHitSegment(nullptr, pt(5, 0), 0.5f, &index));
    listDestroy(list, freePathItem);
}

TEST(ObjHitNode, RectanglePreTest)
{
    // A circle node's rectangle covers only its two defining points.
    PathPoint circle[2] = {pt(110, 100), pt(100, 100)};
    PathNode* c = nodeNewFromPoints(circle, 2, 1013, 0);
    ASSERT_NE(nullptr, c);
    const PathPoint far = pt(90, 100); // on the circle, left of the centre
    // The centre is (100, 100) and the radius 10, so the path accepts this point. The node's
    // rectangle starts at x = 100, so the node tests below reject the same point at x = 90.
    EXPECT_EQ(1, pathHitVertex(c->path, far, 0.5f, nullptr));
    EXPECT_EQ(0, nodeHitVertex(c, far, 0.5f));
    EXPECT_EQ(0, nodeHitSegment(c, far, 0.5f));
    int index = -1;
    EXPECT_EQ(1, nodeHitControl(c, pt(100, 100), 0.5f, &index)); // no pre-test for shapes
    EXPECT_EQ(1, index);
    EXPECT_EQ(1, nodeHitVertex(c, pt(110, 100), 0.5f));

    PathPoint sq[4] = {pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10)};
    PathNode* s = nodeNewFromPoints(sq, 4, 1006, 0);
    EXPECT_EQ(1, nodeHitControl(s, pt(10.2f, 10), 0.5f, &index));
    EXPECT_EQ(2, index);
    s->rect = rectEmpty(); // no rectangle: nothing is hit
    EXPECT_EQ(0, nodeHitControl(s, pt(10.2f, 10), 0.5f, &index));
    // Rebuilds the rectangle from the path; left empty, it would make the list searches below miss
    // this node.
    nodeRefreshRect(s);

    ItemList* list = nodeListNew(c);
    nodeListAppend(list, s);
    EXPECT_EQ(s, nodeListHitControl(list, pt(0, 10), 0.5f, &index));
    EXPECT_EQ(3, index);
    EXPECT_EQ(c, nodeListHitVertex(list, pt(110, 100), 0.5f));
    EXPECT_EQ(nullptr, nodeListHitVertex(list, pt(50, 50), 0.5f));
    ItemList* hits = nodeListHitSegments(list, nullptr, pt(5, 0), 0.5f, 1);
    ASSERT_NE(nullptr, hits);
    EXPECT_EQ(1, listCountAll(hits));
    // The hit list only refers to nodes still owned by the main list, so no item callback is
    // passed; freeing them here would release them twice.
    listDestroy(hits, nullptr);
    EXPECT_EQ(nullptr, nodeListHitSegments(list, nullptr, pt(50, 50), 0.5f, 1));
    PathPoint poly[4] = {pt(-5, -5), pt(20, -5), pt(20, 20), pt(-5, 20)};
    EXPECT_EQ(1, nodeInsidePolygon(s, poly, 4));
    EXPECT_EQ(0, nodeInsidePolygon(nullptr, poly, 4));
    nodeListFree(list, freeNodeItem);
}

TEST(ObjHitObject, PartsAndLists)
{
    // Builds an object with a primary run at y = 0 and a secondary run at y = 5. The gap of 5 is
    // far wider than the 0.5 tolerance, so a probe can match only one of them.
    auto build = [](float x0) {
        EngObject* o = objNew();
        PointF prim[3] = {{x0, 0}, {x0 + 10, 0}, {x0 + 20, 0}};
        PointF sec[2] = {{x0, 5}, {x0 + 10, 5}};
        partAddPath(&o->primary, prim, 3, 1004, 1);
        partAddPath(&o->secondary, sec, 2, 1004, 2);
        return o;
    };
    EngObject* a = build(0);
    EngObject* b = build(100);
    int index = -1;
    EXPECT_EQ(listFirst(a->primary->paths, nullptr), objHitVertex(a, pt(10, 0), 0.5f, 1, 1, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(listFirst(a->secondary->paths, nullptr), objHitVertex(a, pt(10, 5), 0.5f, 1, 1, &index));
    // The same probe hit just above; clearing the first of the two flags leaves the secondary part
    // out of the search.
    EXPECT_EQ(nullptr, objHitVertex(a, pt(10, 5), 0.5f, 0, 1, &index));
    EXPECT_EQ(-1, index);
    EXPECT_NE(nullptr, objSecondaryHitSegment(a, pt(5, 5.2f), 0.5f, &index));
    EXPECT_EQ(nullptr, objPrimaryHitSegment(a, pt(5, 5.2f), 0.5f, &index));
    EXPECT_NE(nullptr, objPrimaryHitVertex(a, pt(20, 0), 0.5f, &index));
    EXPECT_EQ(nullptr, objSecondaryHitVertex(nullptr, pt(20, 0), 0.5f, &index));

    ItemList* list = objListNew(a);
    listAppend(list, b);
    Path* path = nullptr;
    EXPECT_EQ(b, objListHitVertex(list, nullptr, pt(110, 0), 0.5f, 1, 1, &path, &index));
    EXPECT_EQ(listFirst(b->primary->paths, nullptr), path);
    EXPECT_EQ(a, objListHitSegment(list, nullptr, pt(5, 0.1f), 0.5f, 1, 1, &path, &index));
    // The predicate filters objects before they can match. Neither object is selected, so the
    // earlier hit is lost and the path out parameter is reset to null.
    EXPECT_EQ(nullptr, objListHitSegment(list, objIsSelected, pt(5, 0.1f), 0.5f, 1, 1, &path, &index));
    EXPECT_EQ(nullptr, path);
    ItemList* hits = objListHitSegments(list, nullptr, pt(5, 0.1f), 0.5f, 1, 1, 1);
    ASSERT_NE(nullptr, hits);
    EXPECT_EQ(1, listCountAll(hits));
    listDestroy(hits, nullptr);

    // Reaches only to y = 2, so it encloses the primary run at y = 0 but not the secondary one at
    // y = 5.
    PathPoint poly[4] = {pt(-5, -5), pt(30, -5), pt(30, 2), pt(-5, 2)};
    EXPECT_EQ(listFirst(a->primary->paths, nullptr), partFindPathInside(a->primary, poly, 4));
    EXPECT_EQ(0, objInsidePolygon(a, poly, 4)); // secondary stitches are outside
    PathPoint big[4] = {pt(-5, -5), pt(30, -5), pt(30, 20), pt(-5, 20)};
    EXPECT_EQ(1, objInsidePolygon(a, big, 4));
    EngObject* bare = objNew();
    // An object without stitches is reported as not inside, rather than inside for lack of a point
    // that fails.
    EXPECT_EQ(0, objInsidePolygon(bare, big, 4));
    objFree(bare);
    listDestroy(list, [](void* o) { objFree(static_cast<EngObject*>(o)); });
}

} // namespace
