/*
 * Checks how path nodes are built, measured, linked to the objects that use them, and kept in
 * lists. Nodes come from small helpers or the constructors under test, go into lists, and are then
 * queried by state, by type or by a filter function. A list holds plain pointers, so one node can
 * sit in several lists, and each test picks one list to free the nodes and drops the others
 * without freeing members. The link between node and object is stored twice, in the node's users
 * and in the object's outlines, and nodeFree relies on the first to clean up the second.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

// Lists the four corners in order round the square without repeating the first one. For square(10,
// 20, 5) they are (10,20), (15,20), (15,25) and (10,25), which gives the bottom of 25 expected
// below.
PathNode* square(float x, float y, float size, int type = 1006)
{
    PathPoint p[4] = {pt(x, y), pt(x + size, y), pt(x + size, y + size), pt(x, y + size)};
    return nodeNewFromPoints(p, 4, type, 0);
}

PathNode* single(int type, float x = 0, float y = 0)
{
    PathPoint p = pt(x, y);
    return nodeNewFromPoints(&p, 1, type, 0);
}

// Adapts nodeFree to the void* callback of the list functions. The cast is valid only for lists
// whose items were stored as PathNode pointers.
void freeNode(void* n)
{
    nodeFree(static_cast<PathNode*>(n));
}

TEST(NodeBuild, ConstructorsAndStates)
{
    PathNode* n = nodeNew();
    ASSERT_NE(nullptr, n);
    // The unary plus copies the field into a temporary, so the reference parameters of EXPECT_EQ
    // bind to that copy and not to the field itself.
    EXPECT_EQ(0, +n->state);
    // A right edge of -1 marks the empty rectangle: the node has no bounds yet. State 0 still
    // counts as live.
    EXPECT_EQ(-1, +n->rect.right);
    EXPECT_EQ(1, nodeIsLive(n));
    EXPECT_EQ(0, nodeIsOutline(n));
    nodeFree(n);
    nodeFree(nullptr);

    PathNode* s = square(10, 20, 5);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1, +s->state);
    EXPECT_EQ(10, +s->rect.left);
    EXPECT_EQ(25, +s->rect.bottom);
    EXPECT_EQ(1, nodeIsOutline(s));
    EXPECT_EQ(0, nodeIsEntry(s));
    nodeFree(s);

    PathNode* e = nodeNewEmptyPath(3, 1005, 2);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(3, +e->path->count);
    // The path already reports three points, but the bounds are not taken from them at creation,
    // so the rectangle stays empty.
    EXPECT_EQ(-1, +e->rect.right);
    nodeFree(e);
    // Neither a count of zero nor a missing path gives a node, so these calls leave nothing to
    // free.
    EXPECT_EQ(nullptr, nodeNewEmptyPath(0, 1005, 0));
    EXPECT_EQ(nullptr, nodeNewFromPath(nullptr));

    PointF fs[3] = {{0, 0}, {10, 5}, {20, 0}};
    PathNode* c = nodeFromRunF(1007, fs, 3, 0, 4);
    ASSERT_NE(nullptr, c);
    // With type 1007 the middle point of three gets kind 2, whereas the type 1005 run further down
    // keeps kind 0. The last argument ends up as the path's attribute.
    EXPECT_EQ(2, +c->path->points[1].kind);
    EXPECT_EQ(4, +c->path->attribute);
    nodeFree(c);
    PointF many[20];
    for (int i = 0; i < 20; ++i)
        many[i] = PointF{float(i), float(i % 3)};
    PathNode* big = nodeFromRunF(1005, many, 20, 0, 0);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(20, +big->path->count);
    EXPECT_EQ(0, +big->path->points[7].kind);
    nodeFree(big);
    EXPECT_EQ(nullptr, nodeFromRunF(1014, fs, 2, 0, 0));
}

TEST(NodeBuild, ShapesAreExpandedAtOnce)
{
    PathPoint box[2] = {pt(0, 0), pt(40, 20)};
    // The two points are opposite corners of a box. Type 1009 becomes a four-corner path of type
    // 1006 straight away, so later code meets an ordinary outline.
    PathNode* r = nodeNewShape(box, 2, 1009, 3, 0);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1006, +r->path->type);
    EXPECT_EQ(4, +r->path->count);
    EXPECT_EQ(3, +r->path->attribute);
    nodeFree(r);
    // For type 1010 the last argument sets the number of corners, here 7.
    PathNode* poly = nodeNewShape(box, 2, 1010, 0, 7);
    ASSERT_NE(nullptr, poly);
    EXPECT_EQ(7, +poly->path->count);
    nodeFree(poly);
    PathNode* ell = nodeNewShape(box, 2, 1011, 0, 0);
    ASSERT_NE(nullptr, ell);
    EXPECT_EQ(1011, +ell->path->type); // kept as a shape
    nodeFree(ell);
}

// The merged node holds the points of both sources, 4 + 4 = 8, and its right edge is 100 + 10 =
// 110. Extra fields come from the first node. Both sources stay intact and are freed separately.
TEST(NodeBuild, CopyMerged)
{
    PathNode* a = square(0, 0, 10);
    PathNode* b = square(100, 0, 10);
    a->extra = 9;
    a->reserved[2] = 5;
    PathNode* m = nodeCopyMerged(a, b);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(8, +m->path->count);
    EXPECT_EQ(110, +m->rect.right);
    EXPECT_EQ(9, +m->extra);
    EXPECT_EQ(5u, +m->reserved[2]);
    // Users are not copied: the objects list the source node, not the copy, so a copied link would
    // have no counterpart on the object's side.
    EXPECT_EQ(nullptr, +m->users);
    nodeFree(m);
    // With no first node the result is built from the second alone; with neither there is nothing
    // to build and the result is null.
    PathNode* onlyB = nodeCopyMerged(nullptr, b);
    ASSERT_NE(nullptr, onlyB);
    EXPECT_EQ(100, +onlyB->rect.left);
    nodeFree(onlyB);
    EXPECT_EQ(nullptr, nodeCopyMerged(nullptr, nullptr));

    PathNode* e1 = nodeNewEmptyPath(2, 1005, 0);
    PathNode* e2 = nodeNewEmptyPath(2, 1005, 0);
    // The count is cleared by hand because nodeNewEmptyPath refuses to create a path with zero
    // points.
    e1->path->count = 0;
    e2->path->count = 0;
    EXPECT_EQ(nullptr, nodeCopyMerged(e1, e2));
    nodeFree(e1);
    nodeFree(e2);
    nodeFree(a);
    nodeFree(b);
}

TEST(NodeRects, BoundsAndRefresh)
{
    PathNode* n = square(0, 0, 10);
    EngRect r = {7, 7, 7, 7};
    ItemList* list = nodeListNew(nullptr);
    PathNode* e1 = nodeNewEmptyPath(2, 1005, 0);
    PathNode* e2 = nodeNewEmptyPath(2, 1005, 0);
    nodeListAppend(list, e1);
    nodeListAppend(list, e2);
    // Both members have empty rectangles, so there is nothing to unite. The call reports 0 and
    // leaves the 7s in the output, which means callers must check the result before reading it.
    EXPECT_EQ(0, nodeListBounds(list, nullptr, &r));
    EXPECT_EQ(7, +r.left); // out untouched
    nodeListAppend(list, n);
    nodeListAppend(list, square(-5, 50, 2));
    // The empty members are skipped. The union of 0..10 by 0..10 and -5..-3 by 50..52 has left -5
    // and bottom 52.
    EXPECT_EQ(1, nodeListBounds(list, nullptr, &r));
    EXPECT_EQ(-5, +r.left);
    EXPECT_EQ(52, +r.bottom);

    // An empty Path keeps the previous rectangle.
    n->path->count = 0;
    EXPECT_EQ(0, nodeRefreshRect(n));
    EXPECT_EQ(10, +n->rect.right);
    // Only the count was changed, so putting 4 back makes the same points visible again.
    n->path->count = 4;
    n->path->points[1].x = 30;
    // Moving a point does not touch the stored rectangle. The refreshing variant recomputes it
    // first, so the corner moved from x 10 to 30 shows up in the result.
    EXPECT_EQ(1, nodeListBoundsRefresh(list, nullptr, &r));
    EXPECT_EQ(30, +r.right);
    EngRect g;
    EXPECT_EQ(1, nodeGetRect(n, &g));
    PathNode* fresh = nodeNew();
    EXPECT_EQ(0, nodeGetRect(fresh, &g));
    nodeFree(fresh);
    EXPECT_EQ(0, nodeRefreshRect(nullptr));
    nodeListFree(list, freeNode);
}

TEST(NodeLists, SelectionAndPurge)
{
    ItemList* list = nodeListNew(nullptr);
    PathNode* n[5];
    for (int i = 0; i < 5; ++i) {
        n[i] = square(10.0f * i, 0, 5);
        nodeListAppend(list, n[i]);
    }
    n[1]->state = ITEM_LOCKED;
    n[3]->state = ITEM_DELETED;
    EXPECT_EQ(4, nodeListCountLive(list));
    // Live positions skip deleted nodes but count locked ones: n[0], n[1], n[2] and n[4] get 0 to
    // 3, so n[4] is at 3 although it is fifth in the list.
    EXPECT_EQ(n[4], nodeListNthLive(list, 3));
    EXPECT_EQ(3, nodeListIndexOfLive(list, n[4]));
    EXPECT_EQ(-1, nodeListIndexOfLive(list, n[3]));
    nodeListSelectLive(list);
    EXPECT_EQ(2, +n[1]->state); // locked nodes are selected too
    EXPECT_EQ(-1, +n[3]->state);
    EXPECT_EQ(4, nodeListCountSelected(list));
    nodeListDeselect(list);
    // The lock does not survive the round trip: a locked node that was selected and deselected
    // ends up as normal, state 1.
    EXPECT_EQ(1, +n[1]->state);
    EXPECT_EQ(n[2], nodeListSelectNth(list, 2));
    EXPECT_EQ(n[2], nodeListFirstSelected(list));
    // The search goes on from the position that nodeListFirstSelected left in the list, so the two
    // calls belong together in this order.
    EXPECT_EQ(nullptr, nodeListNextSelected(list));
    // Deleting only sets the state to -1. The node stays in the list until the purge.
    nodeListDeleteSelected(list);
    EXPECT_EQ(-1, +n[2]->state);
    EXPECT_EQ(0, nodeListRemoveLive(list, n[3]));
    // Takes out n[2] and n[3]. The test does not free them itself, so from here on n[3] serves
    // only as an address to look for.
    nodeListPurgeDeleted(list);
    EXPECT_EQ(3, listCountAll(list));
    EXPECT_EQ(0, nodeListHas(list, n[3]));
    EXPECT_EQ(1, nodeListHas(list, n[4]));
    EXPECT_EQ(1, nodeListRemoveLive(list, n[4]));
    EXPECT_EQ(2, listCountAll(list));
    // nodeListRemoveLive took the node out of the list but did not free it, so the caller has to.
    nodeFree(n[4]);
    nodeListFree(list, freeNode);
}

TEST(NodeLists, QueriesByType)
{
    ItemList* list = nodeListNew(nullptr);
    // An empty list counts as all closed because no member contradicts it, whereas a null list
    // gives 0.
    EXPECT_EQ(1, nodeListAllClosed(list, nullptr));
    EXPECT_EQ(0, nodeListAllClosed(nullptr, nullptr));
    Path* p1 = nullptr;
    Path* p2 = nullptr;
    EXPECT_EQ(0, nodeListGetOutlines(list, &p1, &p2));
    PathNode* guide = single(1003, 1, 1);
    PathNode* entry = single(1001, 2, 3);
    PathNode* exit = single(1002, 4, 5);
    PathNode* o[4];
    for (int i = 0; i < 4; ++i)
        o[i] = square(10.0f * i, 0, 5);
    nodeListAppend(list, guide);
    nodeListAppend(list, o[0]);
    nodeListAppend(list, entry);
    // One outline is enough for success; the second output is then null, so callers must test it.
    EXPECT_EQ(1, nodeListGetOutlines(list, &p1, &p2));
    EXPECT_EQ(+o[0]->path, p1);
    EXPECT_EQ(nullptr, p2);
    PathNode *en = nullptr, *ex = nullptr;
    PathPoint *enp = nullptr, *exp = nullptr;
    // Only the entry is present so far. The pair is reported whole or not at all, so the entry
    // that was found is not handed out.
    EXPECT_EQ(0, nodeListFindTypePair(list, &en, &enp, &ex, &exp));
    EXPECT_EQ(nullptr, en);
    nodeListAppend(list, exit);
    EXPECT_EQ(1, nodeListFindTypePair(list, &en, &enp, &ex, &exp));
    EXPECT_EQ(entry, en);
    EXPECT_EQ(+exit->path->points, exp);
    PointF a, b;
    EXPECT_EQ(1, nodeListTypePairStarts(list, &a, &b));
    EXPECT_FLOAT_EQ(3.0f, +a.y);
    EXPECT_FLOAT_EQ(4.0f, +b.x);
    Path* g = nullptr;
    EXPECT_EQ(1, nodeListFindType1003(list, &g));
    EXPECT_EQ(+guide->path, g);
    // Without a filter the single-point nodes count as not closed. With nodeIsOutline only o[0] is
    // looked at.
    EXPECT_EQ(0, nodeListAllClosed(list, nullptr));
    EXPECT_EQ(1, nodeListAllClosed(list, nodeIsOutline));
    for (int i = 1; i < 4; ++i)
        nodeListAppend(list, o[i]);
    // Four outlines do not fit the two outputs, so the call fails and also clears the pointer left
    // from the earlier success.
    EXPECT_EQ(0, nodeListGetOutlines(list, &p1, &p2)); // four outlines
    EXPECT_EQ(nullptr, p1);
    EXPECT_EQ(o[2], nodeListFindByPath(list, nodeIsOutline, o[2]->path));
    // The path exists in the list, but its node fails the filter, and both must match.
    EXPECT_EQ(nullptr, nodeListFindByPath(list, nodeIsEntry, o[2]->path));

    ItemList* paths = nodeListPaths(list, nodeIsOutline);
    ASSERT_NE(nullptr, paths);
    EXPECT_EQ(4, listCountAll(paths));
    EXPECT_EQ(static_cast<void*>(+o[1]->path), listNth(paths, nullptr, 1));
    // The list only borrows the paths from their nodes, so it is destroyed without a callback.
    listDestroy(paths, nullptr);

    EngRect r;
    // Only members that pass the filter change, and the rectangle covers them: o[3] runs from 30
    // to 35.
    EXPECT_EQ(1, nodeListSetAttribute(list, 9, nodeIsOutline, &r));
    EXPECT_EQ(9, +o[3]->path->attribute);
    EXPECT_EQ(0, +guide->path->attribute);
    EXPECT_EQ(35, +r.right);

    ItemList* copy = nodeListCopy(list, nodeIsOutline);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(4, listCountAll(copy));
    PathNode* c0 = static_cast<PathNode*>(listNth(copy, nullptr, 0));
    EXPECT_NE(o[0], c0);
    // Node and path are both duplicated, so the copy can be freed with its nodes while the
    // originals live on.
    EXPECT_NE(+o[0]->path, +c0->path);
    nodeListFree(copy, freeNode);
    // No match gives null and not an empty list.
    EXPECT_EQ(nullptr, nodeListCopy(list, nodeIsDeleted));
    nodeListFree(list, freeNode);
}

TEST(NodeLists, AppendAllAndRemoveUnshared)
{
    ItemList* a = nodeListNew(nullptr);
    ItemList* b = nodeListNew(nullptr);
    PathNode* n[3];
    for (int i = 0; i < 3; ++i) {
        n[i] = square(10.0f * i, 0, 5);
        nodeListAppend(b, n[i]);
    }
    EXPECT_EQ(0, nodeListAppendAll(a, nullptr));
    // A missing target list still returns 1; only a missing source returns 0.
    EXPECT_EQ(1, nodeListAppendAll(nullptr, b));
    EXPECT_EQ(1, nodeListAppendAll(a, b));
    EXPECT_EQ(3, listCountAll(a));

    // One node used by an object stays; the members of the other list go.
    n[1]->users = listNew(reinterpret_cast<void*>(&a)); // any non-null item
    ItemList* other = nodeListNew(n[0]);
    nodeListAppend(other, n[1]);
    EXPECT_EQ(1, nodeListRemoveMembers(a, other));
    EXPECT_EQ(2, listCountAll(a));
    EXPECT_EQ(0, nodeListHas(a, n[0]));
    EXPECT_EQ(1, nodeListHas(a, n[1]));
    EngRect r;
    // Removes n[2], the one node without users, and reports its rectangle with left 20. The node
    // itself must survive because list b still frees it.
    EXPECT_EQ(1, nodeListRemoveUnshared(a, nullptr, 0, &r));
    EXPECT_EQ(20, +r.left);
    EXPECT_EQ(1, listCountAll(a));
    // The fake user is not an object, so the link must go before nodeFree runs, which would
    // otherwise follow it to an outline list.
    nodeDropUsers(n[1]);
    EXPECT_EQ(nullptr, +n[1]->users);
    listDestroy(other, nullptr);
    nodeListFree(a, nullptr);
    nodeListFree(b, freeNode);
}

// Freeing a node that two objects use takes it out of both objects' outline lists.
TEST(NodeLinks, FreeingUsedNodeUnlinksObjects)
{
    PathNode* shared = square(0, 0, 10);
    PathNode* other = square(50, 0, 10);
    EngObject* objs[2];
    for (EngObject*& o : objs) {
        // Zeroed memory gives null pointers and state 0, so each field the test needs is set by
        // hand, and the outlines are destroyed by hand before std::free.
        o = static_cast<EngObject*>(std::calloc(1, sizeof(EngObject)));
        o->outlines = nodeListNew(shared);
        nodeListAppend(o->outlines, other);
    }
    // Both directions of the link are set up: each object already lists the node, and now the node
    // lists both objects.
    shared->users = listNew(objs[0]);
    listAppend(shared->users, objs[1]);
    shared->state = ITEM_SELECTED;
    EXPECT_EQ(0, nodeUsersAllSelected(shared));
    EXPECT_EQ(1, nodeUsersNotAllSelected(shared));
    // The node itself is selected, but having users is enough to make this 0.
    EXPECT_EQ(0, nodeIsSelectedUnshared(shared));
    objs[0]->state = objs[1]->state = ITEM_SELECTED;
    EXPECT_EQ(1, nodeUsersAllSelected(shared));
    nodeFree(shared);
    for (EngObject* o : objs) {
        EXPECT_EQ(1, listCountAll(o->outlines));
        EXPECT_EQ(other, listFirst(o->outlines, nullptr));
        listDestroy(o->outlines, nullptr);
        std::free(o);
    }
    // This node was never given users, so freeing it after the objects are gone reaches for
    // neither of them.
    nodeFree(other);
}

// Adds the first argument to the node's extra field, so a second call on the same node would show
// up as 6 instead of 3.
void shiftNode(PathNode* n, float a, float, float)
{
    n->extra += static_cast<int32_t>(a);
}

TEST(NodeLists, ForEachAndIndex)
{
    ItemList* list = nodeListNew(nullptr);
    PathNode* n0 = square(0, 0, 1);
    PathNode* n1 = square(5, 0, 1);
    nodeListAppend(list, n0);
    // Puts n1 ahead of n0, so the order becomes n1, n0.
    nodeListInsertBefore(list, n1);
    EXPECT_EQ(n1, nodeListNth(list, nullptr, 0));
    EXPECT_EQ(1, nodeListIndexOf(list, nullptr, n0));
    nodeListForEach(list, nullptr, shiftNode, 3, 0, 0);
    EXPECT_EQ(3, +n0->extra);
    EXPECT_EQ(3, +n1->extra);
    // A null list is accepted and the callback is not run.
    nodeListForEach(nullptr, nullptr, shiftNode, 3, 0, 0);
    nodeListFree(list, freeNode);
}

} // namespace
