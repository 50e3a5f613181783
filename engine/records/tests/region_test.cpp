/*
 * Checks region objects, the parts and markers they hold, and the dual nodes that carry two Paths
 * with a rectangle for each. A slot number, 0 or 1, picks the Path, and creating, transforming or
 * copying a node refills the rectangle that the bounds and hit tests depend on. Ownership runs
 * downward, so freeing an object releases its parts, outlines, markers and extra block, and a copy
 * must stay usable after its source is freed. Several cases start from the small region built by
 * sampleRegion, and list frees go through typed callbacks.
 */
#include "engine/records/region.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

// A dual node holding an open two-point line in the first slot and a box in the second.
DualPathNode* lineNode(float x0, float y0, float x1, float y1)
{
    const PathPoint line[] = {pt(x0, y0), pt(x1, y1)};
    DualPathNode* n = dualNodeFromPoints(line, 2, 1005, 0, 0);
    const PathPoint box[] = {pt(x0, y0 - 5), pt(x1, y0 - 5), pt(x1, y1 + 5), pt(x0, y1 + 5)};
    // path2 is assigned directly, so rect2 has to be filled here as well; dualNodeFromPoints fills
    // only the slot it was given. For a line from 0, 0 to 10, 0 the box reaches from -5 to 5 in y.
    n->path2 = pathFromPoints(box, 4, 1006, 0);
    EngRect r;
    rectOfPath(&r, n->path2);
    n->rect2 = r;
    return n;
}

void freeObject(void* item)
{
    touchObjectFree(static_cast<TouchObject*>(item));
}

// Gives dualNodeFree, which returns a value, the void signature that the list frees are called
// with here.
void freeDual(void* item)
{
    dualNodeFree(static_cast<DualPathNode*>(item));
}

int g_walked;
// Adds up the four arguments passed through by a walk, so the total shows how many nodes were
// visited. g_walked has to be set to 0 before a new count, as nothing here resets it.
void countNode(DualPathNode*, int32_t a, int32_t b, int32_t c, int32_t d)
{
    g_walked += a + b + c + d;
}

int isColumnPart(void* item)
{
    return item && static_cast<TouchPart*>(item)->kind ? 1 : 0;
}

// A region with one column part (two outlines, one marker) and two own markers.
TouchObject* sampleRegion()
{
    TouchObject* o = touchObjectNew();
    o->word2 = 7;
    o->word4 = -3;
    o->extra = touchExtraNew();
    o->extra->values[6] = 2.5f;
    TouchPart* part = touchPartNew();
    part->kind = 1;
    part->automatic = 1;
    // The lists take over the nodes and the object takes over the lists, so a single
    // touchObjectFree releases the whole tree.
    part->outlines = dualListNew(lineNode(0, 0, 10, 0));
    listAppend(part->outlines, lineNode(0, 20, 10, 20));
    part->markers = dualListNew(lineNode(5, 5, 6, 5));
    o->parts = touchPartListNew(part);
    // The entry at 1, 2 and the exit at 3, 4 become the two nodes of the object's own marker list,
    // which is separate from the marker list of the part.
    touchObjectSetEntry(o, 1, 2);
    touchObjectSetExit(o, 3, 4);
    return o;
}

} // namespace

TEST(RegionTest, NewNodeAndReleases)
{
    DualPathNode* n = dualNodeNew();
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(1, +n->state);
    EXPECT_EQ(-1, +n->rect.right);
    EXPECT_EQ(-1, +n->rect2.bottom);
    EXPECT_EQ(nullptr, +n->path);
    EXPECT_EQ(nullptr, +n->path2);
    EXPECT_EQ(0, +n->tag);
    EXPECT_EQ(1, dualNodeFree(n));
    EXPECT_EQ(0, dualNodeFree(nullptr));

    // A Path given to a slot is owned and its rectangle computed.
    const PathPoint pts[] = {pt(1, 2), pt(9, 8)};
    // The last argument picks the slot, here the second, so rect2 is filled from 1 to 9 while the
    // first slot keeps no Path and an empty rectangle.
    n = dualNodeFromPoints(pts, 2, 1005, 3, 1);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(nullptr, +n->path);
    ASSERT_NE(nullptr, +n->path2);
    EXPECT_EQ(1, +n->rect2.left);
    EXPECT_EQ(9, +n->rect2.right);
    EXPECT_EQ(-1, +n->rect.right);
    dualNodeFree(n);
    EXPECT_EQ(nullptr, dualNodeFromPath(nullptr, 0));
    EXPECT_EQ(nullptr, dualNodeFromPoints(pts, 0, 1005, 0, 0));

    touchPartFree(nullptr);
    touchObjectFree(nullptr);
    touchExtraFree(nullptr);
    dualNodeClear(nullptr);
}

TEST(RegionTest, SelectionStates)
{
    // Selecting and deselecting switch between 1 and 2. The states 3, -1 and 0 pass through both
    // calls unchanged, and only 2 reads as selected.
    struct Case {
        int16_t state;
        int16_t selected;
        int16_t deselected;
    } cases[] = {{1, 2, 1}, {2, 2, 1}, {3, 3, 3}, {-1, -1, -1}, {0, 0, 0}};
    for (const Case& c : cases) {
        DualPathNode* n = dualNodeNew();
        n->state = c.state;
        dualNodeSelect(n);
        EXPECT_EQ(c.selected, +n->state) << c.state;
        EXPECT_EQ(c.selected == 2 ? 1 : 0, dualNodeIsSelected(n));
        n->state = c.state;
        dualNodeDeselect(n);
        EXPECT_EQ(c.deselected, +n->state) << c.state;
        dualNodeFree(n);
    }
    EXPECT_EQ(0, dualNodeIsSelected(nullptr));

    TouchObject* o = touchObjectNew();
    // An object starts in state 0 and deselecting leaves it there, but unlike a node it can be
    // selected from 0. After that, deselecting gives 1 instead of going back to 0.
    touchObjectDeselect(o);
    EXPECT_EQ(0, +o->state);
    touchObjectSelect(o);
    EXPECT_EQ(1, touchObjectIsSelected(o));
    touchObjectDeselect(o);
    EXPECT_EQ(1, +o->state);
    touchObjectFree(o);
}

TEST(RegionTest, NodeCopyIsDeepWithRecomputedRectangles)
{
    DualPathNode* n = lineNode(0, 0, 10, 4);
    n->link0 = 5;
    n->groupWord = 0x40000101;
    n->tag = 9;
    n->state = 2;
    n->rect = EngRect{100, 100, 200, 200}; // stale: the copy recomputes it
    DualPathNode* c = dualNodeCopy(n);
    ASSERT_NE(nullptr, c);
    EXPECT_NE(+n->path, +c->path);
    EXPECT_NE(+n->path2, +c->path2);
    EXPECT_EQ(nullptr, +c->users);
    EXPECT_EQ(5u, +c->link0);
    EXPECT_EQ(0x40000101, +c->groupWord);
    EXPECT_EQ(9, +c->tag);
    EXPECT_EQ(2, +c->state);
    EXPECT_EQ(0, +c->rect.left);
    EXPECT_EQ(10, +c->rect.right);
    EXPECT_EQ(-5, +c->rect2.top);
    // With the source gone, a Path shared between the two nodes would now be read after its
    // release.
    dualNodeFree(n);
    EXPECT_FLOAT_EQ(10.0f, +c->path->points[1].x);
    EXPECT_EQ(4, +c->path2->count);
    dualNodeFree(c);

    // A node with no Paths copies to one with none.
    DualPathNode* empty = dualNodeNew();
    c = dualNodeCopy(empty);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->path);
    dualNodeFree(c);
    dualNodeFree(empty);
    EXPECT_EQ(nullptr, dualNodeCopy(nullptr));
}

TEST(RegionTest, ObjectCopyIsDeepAndOutlivesTheSource)
{
    TouchObject* o = sampleRegion();
    o->state = 2;
    TouchObject* c = touchObjectCopy(o);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(2, +c->state);
    EXPECT_EQ(7, +c->word2);
    EXPECT_EQ(-3, +c->word4);
    ASSERT_NE(nullptr, +c->extra);
    EXPECT_NE(+o->extra, +c->extra);
    EXPECT_EQ(0, std::memcmp(o->extra, c->extra, sizeof(TouchObjectExtra)));
    TouchPart* op = static_cast<TouchPart*>(o->parts->first->item);
    TouchPart* cp = static_cast<TouchPart*>(c->parts->first->item);
    EXPECT_NE(op, cp);
    EXPECT_EQ(1, +cp->kind);
    EXPECT_EQ(1, +cp->automatic);
    EXPECT_EQ(2, listCountAll(cp->outlines));
    EXPECT_EQ(1, listCountAll(cp->markers));
    EXPECT_NE(+op->outlines->first->item, +cp->outlines->first->item);
    touchObjectFree(o);

    // Everything reached from the copy is its own.
    DualPathNode* second = static_cast<DualPathNode*>(cp->outlines->first->next->item);
    // The second outline was built at y = 20, so its line lies at 20 and its box corner with index
    // 2 at 20 + 5 = 25. The source is already freed, so these reads also show that the nested
    // levels were copied.
    EXPECT_FLOAT_EQ(20.0f, +second->path->points[0].y);
    EXPECT_FLOAT_EQ(25.0f, +second->path2->points[2].y);
    ASSERT_NE(nullptr, touchObjectEntry(c));
    EXPECT_FLOAT_EQ(1.0f, +touchObjectEntry(c)->x);
    EXPECT_FLOAT_EQ(4.0f, +touchObjectExit(c)->y);
    touchObjectFree(c);

    // Lists without items copy to no list rather than failing the copy.
    TouchObject* hollow = touchObjectNew();
    hollow->markers = dualListNew(nullptr);
    hollow->parts = touchPartListNew(touchPartNew());
    static_cast<TouchPart*>(hollow->parts->first->item)->outlines = dualListNew(nullptr);
    c = touchObjectCopy(hollow);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->markers);
    ASSERT_NE(nullptr, +c->parts);
    EXPECT_EQ(nullptr, +static_cast<TouchPart*>(c->parts->first->item)->outlines);
    touchObjectFree(c);
    touchObjectFree(hollow);

    // Missing lists stay missing (not empty).
    TouchObject* bare = touchObjectNew();
    c = touchObjectCopy(bare);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->parts);
    EXPECT_EQ(nullptr, +c->markers);
    EXPECT_EQ(nullptr, +c->extra);
    touchObjectFree(c);
    touchObjectFree(bare);
}

TEST(RegionTest, ListCopiesWithPredicate)
{
    TouchObject* o = sampleRegion();
    TouchPart* plain = touchPartNew();
    listAppend(o->parts, plain);
    ItemList* cols = touchPartListCopy(o->parts, isColumnPart);
    ASSERT_NE(nullptr, cols);
    EXPECT_EQ(1, listCountAll(cols));
    touchPartListFree(cols, [](void* item) { touchPartFree(static_cast<TouchPart*>(item)); });

    // When the predicate accepts nothing the result is null, not an empty list, so a caller has to
    // check before walking it.
    ItemList* none = touchPartListCopy(o->parts, [](void*) { return 0; });
    EXPECT_EQ(nullptr, none);

    ItemList* regions = touchObjectListNew(o);
    listAppend(regions, touchObjectNew());
    ItemList* copy = touchObjectListCopy(regions, nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, listCountAll(copy));
    touchObjectListFree(regions, freeObject);
    EXPECT_EQ(2, listCountAll(static_cast<TouchObject*>(copy->first->item)->parts));
    touchObjectListFree(copy, freeObject);
    EXPECT_EQ(nullptr, touchObjectListCopy(nullptr, nullptr));
    touchObjectListFree(nullptr, freeObject);
}

TEST(RegionTest, ConversionsToAndFromPathNodes)
{
    DualPathNode* n = lineNode(0, 0, 10, 0);
    n->link8 = 4;
    n->groupWord = 77;
    n->state = 3;
    // groupWord travels in reserved[1] and link8 in reserved[2], so a PathNode can carry them; the
    // way back into a dual node is checked below for groupWord.
    PathNode* first = dualNodeToPathNode(n, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(+n->path, +first->path);
    EXPECT_EQ(1005, +first->path->type);
    EXPECT_EQ(77u, +first->reserved[1]);
    EXPECT_EQ(4u, +first->reserved[2]);
    EXPECT_EQ(3, +first->state);
    EXPECT_EQ(10, +first->rect.right);
    PathNode* second = dualNodeToPathNode(n, 1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(1006, +second->path->type);
    EXPECT_EQ(-5, +second->rect.top);

    // The slot argument names the destination, so the Path lands in path2 and the first slot stays
    // empty.
    DualPathNode* back = dualNodeFromPathNode(second, 1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(nullptr, +back->path);
    EXPECT_EQ(1006, +back->path2->type);
    EXPECT_EQ(-5, +back->rect2.top);
    EXPECT_EQ(77, +back->groupWord);
    dualNodeFree(back);
    nodeFree(first);
    nodeFree(second);

    // List conversion skips nodes with nothing in the chosen slot. With the first Path dropped,
    // slot 1 still yields one node, while slot 0 yields none and so returns null.
    dualNodeDropFirstPath(n);
    EXPECT_EQ(nullptr, dualNodeToPathNode(n, 0)); // empty slot
    ItemList* list = dualListNew(n);
    ItemList* nodes = dualListToPathNodes(list, nullptr, 1);
    ASSERT_NE(nullptr, nodes);
    EXPECT_EQ(1, listCountAll(nodes));
    EXPECT_EQ(nullptr, dualListToPathNodes(list, nullptr, 0)); // the only node has no first Path
    ItemList* duals = dualListFromPathNodes(nodes, nullptr, 0);
    ASSERT_NE(nullptr, duals);
    EXPECT_EQ(1006, +static_cast<DualPathNode*>(duals->first->item)->path->type);
    nodeListFree(nodes, [](void* item) { nodeFree(static_cast<PathNode*>(item)); });
    dualListFree(duals, freeDual);
    dualListFree(list, freeDual);
}

TEST(RegionTest, AddingOutlinesToAList)
{
    // The list is passed by address and starts as null; the first outline added creates it.
    // Outlines go into the second slot, so path stays null.
    ItemList* list = nullptr;
    const PathPoint pts[] = {pt(0, 0), pt(4, 4), pt(8, 0)};
    DualPathNode* a = dualListAddPointsTagged(&list, pts, 3, 1005, 2, 42);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, +a->path);
    EXPECT_EQ(3, +a->path2->count);
    EXPECT_EQ(42, +a->tag);
    EXPECT_EQ(8, +a->rect2.right);
    const PointF fpts[] = {{1, 1}, {2, 2}};
    DualPathNode* b = dualListAddPointsF(&list, fpts, 2, 1005, 0);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, +b->tag);
    EXPECT_EQ(2, listCountAll(list));
    // No points: nothing is added and the list stays.
    EXPECT_EQ(nullptr, dualListAddPoints(&list, pts, 0, 1005, 0));
    EXPECT_EQ(2, listCountAll(list));
    ItemList* none = nullptr;
    EXPECT_EQ(nullptr, dualListAddPoints(&none, nullptr, 3, 1005, 0));
    EXPECT_EQ(nullptr, none);
    dualListFree(list, freeDual);
}

TEST(RegionTest, ListBoundsBySlot)
{
    EngRect out{1, 2, 3, 4};
    EXPECT_EQ(0, dualListBounds(nullptr, 0, &out));
    ItemList* empty = dualListNew(nullptr);
    // With no rectangle to report, the call returns 0 and leaves out as it was, so the values 1
    // and 4 survive.
    EXPECT_EQ(0, dualListBounds(empty, 0, &out));
    EXPECT_EQ(1, +out.left);
    EXPECT_EQ(4, +out.bottom);
    dualListFree(empty, freeDual);

    ItemList* list = dualListNew(lineNode(0, 0, 10, 0));
    listAppend(list, lineNode(20, 30, 25, 30));
    ASSERT_EQ(1, dualListBounds(list, 0, &out));
    EXPECT_EQ(0, +out.left);
    EXPECT_EQ(0, +out.top);
    EXPECT_EQ(25, +out.right);
    EXPECT_EQ(30, +out.bottom);
    // Slot 1 joins the boxes rather than the lines: the first starts at 0 - 5 = -5 and the second
    // ends at 30 + 5 = 35.
    ASSERT_EQ(1, dualListBounds(list, 1, &out));
    EXPECT_EQ(-5, +out.top);
    EXPECT_EQ(35, +out.bottom);
    // A node without a Path on the chosen side does not pull the union to the origin.
    listAppend(list, dualNodeNew());
    ASSERT_EQ(1, dualListBounds(list, 0, &out));
    EXPECT_EQ(0, +out.left);
    EXPECT_EQ(0, +out.top);
    ItemList* far = dualListNew(lineNode(100, 100, 110, 100));
    // This node still has a second Path, but its stored rectangle is emptied, so slot 1 of far has
    // nothing to add from either node. The bounds come from the stored rectangles and are not
    // recomputed from the Paths.
    static_cast<DualPathNode*>(far->first->item)->rect2 = rectEmpty();
    listAppend(far, dualNodeNew());
    ASSERT_EQ(1, dualListBounds(far, 0, &out));
    EXPECT_EQ(100, +out.left);
    EXPECT_EQ(100, +out.top);
    out = EngRect{1, 2, 3, 4};
    EXPECT_EQ(0, dualListBounds(far, 1, &out));
    EXPECT_EQ(1, +out.left);
    dualListFree(far, freeDual);
    EngRect r;
    EXPECT_EQ(1, dualNodeRect(static_cast<DualPathNode*>(list->first->item), 1, &r));
    EXPECT_EQ(5, +r.bottom);
    EXPECT_EQ(0, dualNodeRect(nullptr, 0, &r));
    dualListFree(list, freeDual);
}

TEST(RegionTest, HitTestWidensTheRectangleByToleranceAndOneAndAHalf)
{
    // The stored rectangle covers only part of the line, so the pre-test decides.
    DualPathNode* n = lineNode(0, 0, 100, 0);
    n->rect = EngRect{0, -5, 10, 5};
    // The limit on the right is 10 + tolerance + 1.5. At tolerance 0 that is 11.5, so 11.6 misses
    // although it lies on the line; at tolerance 1 it is 12.5, so 12 hits and 12.6 misses. Inside
    // the limit the distance to the line decides, as at 5, 1.2.
    struct Case {
        float x, y, tolerance;
        int hit;
    } cases[] = {
        {5, 0, 0.5f, 1},     // on the line inside the rectangle
        {11, 0, 0.5f, 1},    // one unit outside the rectangle, inside the widened one
        {11.6f, 0, 0, 0},    // 1.6 outside at tolerance 0: no path test
        {12, 0.5f, 1, 1},    // tolerance 1 widens by 2.5
        {12.6f, 0, 1, 0},    // just beyond the widened rectangle
        {5, 0.9f, 1, 1},     // within the tolerance of the segment
        {5, 1.2f, 1, 0},     // inside the rectangle but off the line
        {-1.2f, 0, 0.5f, 0}, // beside the line's start, outside the tolerance
    };
    for (const Case& c : cases) {
        // Preset to 7 so that both outcomes are seen to write it: a hit gives segment 0, a miss
        // gives -1.
        int index = 7;
        EXPECT_EQ(c.hit, dualNodeHitTest(n, pt(c.x, c.y), c.tolerance, &index)) << c.x << "," << c.y;
        if (c.hit)
            EXPECT_EQ(0, index);
        else
            EXPECT_EQ(-1, index);
    }
    // Only the first Path is tested.
    int index;
    // This point lies on the top edge of the box in the second slot, so a test of that Path would
    // report a hit.
    EXPECT_EQ(0, dualNodeHitTest(n, pt(5, -5), 0.5f, &index));
    EXPECT_EQ(0, dualNodeHitTest(nullptr, pt(5, 0), 1, &index));

    ItemList* list = dualListNew(lineNode(0, 50, 10, 50));
    listAppend(list, n);
    EXPECT_EQ(n, dualListHitTest(list, pt(5, 0), 0.5f, &index));
    EXPECT_EQ(nullptr, dualListHitTest(list, pt(5, 25), 0.5f, &index));
    EXPECT_EQ(-1, index);
    dualListFree(list, freeDual);
}

TEST(RegionTest, PointExport)
{
    // A closed Path whose points all lie within 0.01 of the first: the first and the closing copy.
    const PathPoint tight[] = {pt(5, 5), pt(5.005f, 5), pt(5, 5.009f)};
    DualPathNode* n = dualNodeFromPoints(tight, 3, 1006, 0, 0);
    int closed = 9, count = 9;
    PointF* p = dualNodeToPointsF(n, 0, &closed, &count);
    ASSERT_NE(nullptr, p);
    // The points 0.005 and 0.009 away fall under the 0.01 limit and are dropped. That leaves the
    // first point, and closing the Path adds its copy as p[1].
    EXPECT_EQ(2, count);
    EXPECT_EQ(1, closed);
    EXPECT_FLOAT_EQ(5.0f, p[1].x);
    std::free(p);
    dualNodeFree(n);

    // One open point.
    n = dualNodeFromPoints(tight, 1, 1005, 0, 1);
    p = dualNodeToPointsF(n, 1, &closed, &count);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, count);
    EXPECT_EQ(0, closed);
    std::free(p);
    EXPECT_EQ(nullptr, dualNodeToPointsF(n, 0, &closed, &count)); // empty slot
    EXPECT_EQ(0, count);
    dualNodeFree(n);

    // A point within 0.01 of the last kept one is dropped.
    const PathPoint run[] = {pt(0, 0), pt(1, 0), pt(1.005f, 0), pt(2, 0)};
    ItemList* list = dualListNew(dualNodeFromPoints(run, 4, 1005, 0, 0));
    // The point at 1.005 is only 0.005 from the kept point at 1 and goes, the one at 2 is far
    // enough away and stays, so four points become three.
    p = dualListNthToPointsF(list, nullptr, 0, 0, &closed, &count);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(3, count);
    EXPECT_FLOAT_EQ(1.0f, p[1].x);
    EXPECT_FLOAT_EQ(2.0f, p[2].x);
    std::free(p);
    EXPECT_EQ(nullptr, dualListNthToPointsF(list, nullptr, 1, 0, &closed, &count));
    dualListFree(list, freeDual);

    // A shape is expanded first.
    const PathPoint corners[] = {pt(0, 0), pt(10, 10)};
    n = dualNodeFromPoints(corners, 2, 1011, 0, 0);
    p = dualNodeToPointsF(n, 0, &closed, &count);
    ASSERT_NE(nullptr, p);
    EXPECT_GT(count, 4);
    EXPECT_EQ(1, closed);
    std::free(p);
    dualNodeFree(n);
}

TEST(RegionTest, TransformsRecomputeTheSlotRectangle)
{
    DualPathNode* n = lineNode(0, 0, 10, 0);
    // Moving by 5, 1 turns the line into 5, 1 to 15, 1. The slot comes last, and only the Path and
    // rectangle of that slot change.
    dualNodeTranslate(n, 5, 1, 0, 0);
    EXPECT_EQ(5, +n->rect.left);
    EXPECT_EQ(15, +n->rect.right);
    EXPECT_EQ(0, +n->rect2.left); // the other slot stays
    dualNodeScale(n, 2, 1, 0, 1);
    EXPECT_EQ(20, +n->rect2.right);
    // Turning the moved line by 90 degrees about its start 5, 1 sends the end 15, 1 to 5, 11. The
    // allowance of 1 leaves room for outward rounding when the turned coordinates are not exact.
    dualNodeRotate(n, 5, 1, 90, 0);
    EXPECT_EQ(1005, +n->path->type);
    EXPECT_NEAR(1.0, +n->rect.top, 1.0);
    EXPECT_NEAR(11.0, +n->rect.bottom, 1.0);
    dualNodeFree(n);

    // A rotated shape becomes a closed curve through its expanded points.
    const PathPoint corners[] = {pt(0, 0), pt(10, 10)};
    n = dualNodeFromPoints(corners, 2, 1011, 0, 0);
    // The turn about the origin sends the square from 0 to 10 in x to about -10 to 0, so the right
    // edge must come out at 1 or less.
    dualNodeRotate(n, 0, 0, 90, 0);
    EXPECT_EQ(1008, +n->path->type);
    EXPECT_GT(+n->path->count, 2);
    EXPECT_LE(+n->rect.right, 1);
    dualNodeFree(n);
    dualNodeRotate(nullptr, 0, 0, 90, 0);
}

TEST(RegionTest, ObjectMarkersAreReplaced)
{
    TouchObject* o = touchObjectNew();
    EXPECT_EQ(nullptr, touchObjectEntry(o));
    PathPoint* e = touchObjectSetEntry(o, 1, 2);
    ASSERT_NE(nullptr, e);
    EXPECT_FLOAT_EQ(1.0f, +e->x);
    // The second call replaces the first entry instead of adding another. The returned pointer is
    // the stored point itself, which is why it equals touchObjectEntry below, even after the exit
    // is set.
    e = touchObjectSetEntry(o, 3, 4);
    ASSERT_NE(nullptr, e);
    ASSERT_NE(nullptr, touchObjectSetExit(o, 9, 9));
    EXPECT_EQ(1, listCount(o->markers, dualNodeIsObjectEntry));
    EXPECT_EQ(1, listCount(o->markers, dualNodeIsObjectExit));
    EXPECT_EQ(e, touchObjectEntry(o));
    EXPECT_FLOAT_EQ(4.0f, +touchObjectEntry(o)->y);
    EXPECT_FLOAT_EQ(9.0f, +touchObjectExit(o)->x);
    DualPathNode* m = static_cast<DualPathNode*>(listFirst(o->markers, dualNodeIsObjectEntry));
    EXPECT_EQ(43, +m->path->attribute);
    EXPECT_EQ(nullptr, touchObjectSetEntry(nullptr, 0, 0));
    touchObjectFree(o);
}

TEST(RegionTest, WalksDropsAndHitsOverParts)
{
    TouchObject* o = sampleRegion();
    g_walked = 0;
    // The walk covers the part's two outlines and its one marker, which makes 3. The object's own
    // entry and exit do not belong to a part and are not counted.
    touchPartListForEachNode(o->parts, nullptr, countNode, 1, 0, 0, 0);
    EXPECT_EQ(3, g_walked);
    g_walked = 0;
    touchPartListForEachNode(
        o->parts, [](void*) { return 0; }, countNode, 1, 0, 0, 0);
    EXPECT_EQ(0, g_walked);
    dualListForEach(o->markers, nullptr, countNode, 1, 1, 1, 1);
    EXPECT_EQ(8, g_walked);
    dualListForEach(o->markers, nullptr, nullptr, 1, 1, 1, 1);

    EXPECT_EQ(+o->parts->first->item, touchPartListHitTest(o->parts, pt(5, 20), 0.5f));
    EXPECT_EQ(nullptr, touchPartListHitTest(o->parts, pt(5, 10), 0.5f));
    // The marker list of a part is not hit-tested.
    EXPECT_EQ(0, touchPartHitTest(static_cast<TouchPart*>(o->parts->first->item), pt(5.5f, 5), 0.5f));
    EXPECT_EQ(1, touchObjectIsColumn(o));
    EXPECT_EQ(1, touchObjectIsAutomatic(o));

    // Dropping the first Paths keeps the second ones; the sanitizer checks nothing leaks.
    touchObjectDropFirstPaths(o);
    TouchPart* part = static_cast<TouchPart*>(o->parts->first->item);
    for (const ListNode* n = part->outlines->first; n; n = n->next) {
        EXPECT_EQ(nullptr, +static_cast<DualPathNode*>(n->item)->path);
        EXPECT_NE(nullptr, +static_cast<DualPathNode*>(n->item)->path2);
    }
    EXPECT_EQ(nullptr, +static_cast<DualPathNode*>(part->markers->first->item)->path);
    // The entry point is read from the first Path of its marker, and hit tests look at first Paths
    // too, so both come back empty after the drop.
    EXPECT_EQ(nullptr, touchObjectEntry(o));
    EXPECT_EQ(nullptr, touchPartListHitTest(o->parts, pt(5, 20), 0.5f));
    touchObjectFree(o);
}

TEST(RegionTest, ColumnQueriesOverContainers)
{
#pragma pack(push, 1)
    // The queries take a container by address and find the list behind two 32-bit words, so the
    // struct is packed to fix the list pointer at byte 8.
    struct Container {
        int32_t a, b;
        ItemList* objects;
    };
#pragma pack(pop)
    TouchObject* plain = touchObjectNew();
    plain->parts = touchPartListNew(touchPartNew());
    Container c{0, 0, touchObjectListNew(plain)};
    EXPECT_EQ(0, touchObjectsHaveColumn(&c));
    TouchObject* column = sampleRegion();
    listAppend(c.objects, column);
    EXPECT_EQ(1, touchObjectsHaveColumn(&c));
    Container outer{0, 0, listNew(&c)};
    EXPECT_EQ(1, touchContainersHaveColumn(&outer));
    EXPECT_EQ(0, touchContainersHaveColumn(nullptr));
    // The item of this list is c, a local variable, so the list is destroyed without a free
    // callback.
    listDestroy(outer.objects, nullptr);
    touchObjectListFree(c.objects, freeObject);
    EXPECT_EQ(0, touchObjectIsColumn(nullptr));
}

TEST(RegionTest, ExtraBlockDefaults)
{
    TouchObjectExtra* e = touchExtraNew();
    ASSERT_NE(nullptr, e);
    // Values 2, 3, 13 and 14 start at 1 and the other eleven at 0. Both numbers are exact as
    // float, so plain equality holds.
    for (int i = 0; i < 15; ++i) {
        const float want = (i == 2 || i == 3 || i == 13 || i == 14) ? 1.0f : 0.0f;
        EXPECT_EQ(want, +e->values[i]) << i;
    }
    EXPECT_EQ(0u, +e->words[0]);
    EXPECT_EQ(0, +e->last);
    touchExtraFree(e);
}
