/*
 * Exercises the region functions on small hand-built regions: selecting nodes by marker type,
 * finding marker points, computing bounds, hit testing and walking nodes. The helpers make heap
 * nodes with straight horizontal Paths and put them into a region's markers or into the outlines
 * and markers of its parts. Ownership moves along that chain, so a test releases the region, or
 * the list of regions, and not the nodes. A side argument of 1 means a node's first Path and 0 its
 * second.
 */
#include "engine/records/regionhit.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

// A node with a first Path of type1 at (x, y)-(x + 10, y) and, when type2 is not 0,
// a second Path of type2 at (x, y + 100)-(x + 10, y + 100).
DualPathNode* node(int type1, int type2, float x = 0, float y = 0)
{
    const PathPoint a[] = {pt(x, y), pt(x + 10, y)};
    DualPathNode* n = type1 ? dualNodeFromPoints(a, 2, type1, 0, 0) : dualNodeNew();
    // The second Path is attached directly to the node, so its rectangle has to be computed here
    // as well. With y = -20 it lies at y = 80, which the bounds test relies on.
    if (type2) {
        const PathPoint b[] = {pt(x, y + 100), pt(x + 10, y + 100)};
        n->path2 = pathFromPoints(b, 2, type2, 0);
        rectOfPath(&n->rect2, n->path2);
    }
    return n;
}

// Adapter with the void* signature that touchObjectListFree expects, so that freeing a list also
// frees its regions.
void freeObject(void* item)
{
    touchObjectFree(static_cast<TouchObject*>(item));
}

TouchObject* regionWithNodes(std::initializer_list<DualPathNode*> nodes)
{
    // The markers list is created even for an empty initializer, which gives a region that has a
    // list but no nodes.
    TouchObject* r = touchObjectNew();
    r->markers = dualListNew(nullptr);
    for (DualPathNode* n : nodes)
        listAppend(r->markers, n);
    return r;
}

TouchPart* partWith(DualPathNode* outline, DualPathNode* marker)
{
    // A null argument leaves that list pointer null instead of creating an empty list, so tests
    // can build groups that lack one or both lists.
    TouchPart* p = touchPartNew();
    p->outlines = outline ? dualListNew(outline) : nullptr;
    p->markers = marker ? dualListNew(marker) : nullptr;
    return p;
}

int g_order[16];
int g_count;
// Stores the node's first x plus the first and last extra arguments, so one number proves both the
// visiting order and the forwarding of arguments. A node at x = 100 walked with a = 1 and d = 2 is
// stored as 103. Nodes beyond the sixteenth are not counted.
void record(DualPathNode* n, int32_t a, int32_t, int32_t, int32_t d)
{
    if (g_count < 16)
        g_order[g_count++] = static_cast<int>(n->path->points[0].x) + a + d;
}

} // namespace

TEST(RegionHitTest, SelectByMarker)
{
    // State 2 is selected and 1 is not. Type 1017 is selected by flag 1 and deselected by flag 0,
    // while 1018 reacts the other way round. A node with no marker type, such as 1005, keeps its
    // state.
    struct Case {
        int first, second;
        int16_t state;
        int flag;
        int16_t want;
    } cases[] = {
        {1017, 0, 1, 1, 2},
        {1017, 0, 2, 0, 1},
        {1018, 0, 2, 1, 1},
        {1018, 0, 1, 0, 2},
        {1018, 1017, 1, 1, 2}, // the second Path's marker type decides
        {1017, 1018, 2, 1, 1},
        {1005, 0, 1, 1, 1},
        {1017, 1005, 1, 1, 2}, // second not a marker: first
                               // decides
        {1017, 0, 3, 1, 3},    // locked stays
    };
    for (const Case& c : cases) {
        DualPathNode* n = node(c.first, c.second);
        n->state = c.state;
        TouchObject* r = regionWithNodes({n});
        regionSelectByMarker(r, c.flag);
        // The unary plus promotes the 16-bit state to an int value, so the macro does not bind a
        // reference to the field itself.
        EXPECT_EQ(c.want, +n->state) << c.first << "/" << c.second << " flag " << c.flag;
        touchObjectFree(r);
    }
    regionSelectByMarker(nullptr, 1);
}

TEST(RegionHitTest, MarkerPointsBySide)
{
    // Type 1019 is the second Path of a but the first Path of b, so the two sides must find
    // different nodes. The distinct x values keep the Paths apart.
    DualPathNode* a = node(1005, 1019, 1);
    DualPathNode* b = node(1019, 0, 2);
    DualPathNode* c = node(1018, 0, 3);
    DualPathNode* d = node(1017, 0, 4);
    // Makes d the selected marker. It has no second Path, so the same lookup on side 0 finds
    // nothing.
    d->state = 2;
    TouchObject* r = regionWithNodes({a, b, c, d});
    EXPECT_EQ(+b->path->points, regionFindType1019Points(r, 1));
    EXPECT_EQ(+a->path2->points, regionFindType1019Points(r, 0));
    EXPECT_EQ(+d->path->points, regionFindSelectedMarkerPoints(r, 1));
    EXPECT_EQ(nullptr, regionFindSelectedMarkerPoints(r, 0));
    EXPECT_EQ(+c->path->points, regionFindTypePoints(r, 1, 1018));
    EXPECT_EQ(nullptr, regionFindTypePoints(r, 1, 1021));
    // A marker Path without points is passed over.
    b->path->count = 0;
    EXPECT_EQ(nullptr, regionFindType1019Points(r, 1));
    b->path->count = 2;
    EXPECT_EQ(nullptr, regionFindType1019Points(nullptr, 1));
    touchObjectFree(r);
}

TEST(RegionHitTest, MarkerBoundsNeedAllFourCorners)
{
    // Each index is one corner, with types 1020 to 1023 in order. The loop adds three of them and
    // leaves 1023 for later.
    const float xs[] = {1.7f, 30.2f, 30.9f, -2.6f};
    const float ys[] = {-2.7f, 0.5f, 40.9f, 20.0f};
    TouchObject* r = regionWithNodes({});
    for (int i = 0; i < 3; ++i) {
        const PathPoint p = pt(xs[i], ys[i]);
        listAppend(r->markers, dualNodeFromPoints(&p, 1, 1020 + i, 0, 0));
    }
    // The sevens show that a failed call leaves the output rectangle untouched.
    EngRect out{7, 7, 7, 7};
    EXPECT_EQ(0, regionMarkerBounds(r, 1, &out));
    EXPECT_EQ(7, +out.left);
    EXPECT_EQ(7, +out.bottom);
    EXPECT_EQ(0, regionBounds(r, 1, 1, &out));

    // An earlier corner of the same type is replaced by a later one.
    const PathPoint early = pt(-50, -50);
    // This corner goes to the front of the list. If it were used, left and top would come out as
    // -50.
    listInsertBefore(r->markers, dualNodeFromPoints(&early, 1, 1023, 0, 0));
    const PathPoint p = pt(xs[3], ys[3]);
    listAppend(r->markers, dualNodeFromPoints(&p, 1, 1023, 0, 0));
    // The extremes are x from -2.6 to 30.9 and y from -2.7 to 40.9. Cutting off the fraction gives
    // -2, -2, 30 and 40, whereas rounding down would give -3 for left and top.
    ASSERT_EQ(1, regionMarkerBounds(r, 1, &out));
    EXPECT_EQ(-2, +out.left); // truncated toward zero
    EXPECT_EQ(-2, +out.top);
    EXPECT_EQ(30, +out.right);
    EXPECT_EQ(40, +out.bottom);
    EngRect viaBounds;
    ASSERT_EQ(1, regionBounds(r, 1, 1, &viaBounds));
    EXPECT_EQ(40, +viaBounds.bottom);
    // The corners are first-side Paths: the second side has none.
    EXPECT_EQ(0, regionMarkerBounds(r, 0, &out));
    touchObjectFree(r);
}

TEST(RegionHitTest, GroupBoundsUniteBothListsOfEveryGroup)
{
    TouchObject* r = touchObjectNew();
    EngRect out{7, 7, 7, 7};
    EXPECT_EQ(0, regionGroupBounds(r, 1, &out));
    // The first group has only outlines, the second only markers and the third neither, so null
    // lists must be skipped. The first Paths cover (0, 0)-(10, 0) and (50, -20)-(60, -20), which
    // unite to (0, -20)-(60, 0).
    r->parts = touchPartListNew(partWith(node(1005, 1005, 0, 0), nullptr));
    listAppend(r->parts, partWith(nullptr, node(1005, 1005, 50, -20)));
    listAppend(r->parts, partWith(nullptr, nullptr));
    ASSERT_EQ(1, regionGroupBounds(r, 1, &out));
    EXPECT_EQ(0, +out.left);
    EXPECT_EQ(-20, +out.top);
    EXPECT_EQ(60, +out.right);
    EXPECT_EQ(0, +out.bottom);
    // On side 0 the second Paths count, each 100 lower: y = 100 and y = -20 + 100 = 80.
    ASSERT_EQ(1, regionBounds(r, 0, 0, &out));
    EXPECT_EQ(80, +out.top);
    EXPECT_EQ(100, +out.bottom);
    touchObjectFree(r);
    EXPECT_EQ(0, regionGroupBounds(nullptr, 1, &out));
}

TEST(RegionHitTest, HitNodeCountsMarkersOnlyWhenSelected)
{
    DualPathNode* marker = node(1017, 0, 0, 0);
    // Half a unit below the marker, so the point (5, 0) is near enough to hit both nodes.
    DualPathNode* plain = node(1005, 0, 0, 0.5f);
    TouchObject* r = regionWithNodes({marker, plain});
    // The unselected marker is hit first but does not count; the next node does.
    EXPECT_EQ(plain, regionHitNode(r, pt(5, 0), 1));
    dualNodeSelect(marker);
    EXPECT_EQ(marker, regionHitNode(r, pt(5, 0), 1));
    EXPECT_EQ(nullptr, regionHitNode(r, pt(5, 30), 1));

    // A node without a first Path is never hit.
    TouchObject* bare = regionWithNodes({node(0, 1005)});
    EXPECT_EQ(nullptr, regionHitNode(bare, pt(5, 100), 1));

    ItemList* list = touchObjectListNew(bare);
    listAppend(list, r);
    // A marker value that is never dereferenced. It shows that a miss does not write to the output
    // pointer.
    DualPathNode* hit = reinterpret_cast<DualPathNode*>(1);
    EXPECT_EQ(nullptr, regionListHitNode(list, pt(5, 30), 1, &hit));
    EXPECT_EQ(reinterpret_cast<DualPathNode*>(1), hit);
    // The marker is still selected from above, so it wins over the plain node. The bare region
    // comes first in the list and is passed over.
    EXPECT_EQ(r, regionListHitNode(list, pt(5, 0.2f), 1, &hit));
    EXPECT_EQ(marker, hit);
    EXPECT_EQ(r, regionListHitNode(list, pt(5, 0.2f), 1, nullptr));
    touchObjectListFree(list, freeObject);
    EXPECT_EQ(nullptr, regionHitNode(nullptr, pt(0, 0), 1));
}

TEST(RegionHitTest, HitGroupUsesTheGroupsOutlines)
{
    TouchObject* a = touchObjectNew();
    a->parts = touchPartListNew(partWith(nullptr, node(1005, 0, 0, 0)));
    TouchObject* b = touchObjectNew();
    TouchPart* far = partWith(node(1005, 0, 0, 40), nullptr);
    TouchPart* near = partWith(node(1005, 0, 0, 0), nullptr);
    // The group at y = 40 comes first in the list, so finding the other one shows that the search
    // goes on after a miss.
    b->parts = touchPartListNew(far);
    listAppend(b->parts, near);
    EXPECT_EQ(nullptr, regionHitGroup(a, pt(5, 0), 1)); // markers of a group are not tested
    EXPECT_EQ(near, regionHitGroup(b, pt(5, 0), 1));
    ItemList* list = touchObjectListNew(a);
    listAppend(list, b);
    EXPECT_EQ(b, regionListHitGroup(list, pt(5, 40), 1));
    // The point lies 20 away from both outlines of b, which is too far for a hit.
    EXPECT_EQ(nullptr, regionListHitGroup(list, pt(5, 20), 1));
    EXPECT_EQ(nullptr, regionListHitGroup(nullptr, pt(5, 20), 1));
    touchObjectListFree(list, freeObject);
}

TEST(RegionHitTest, WalksVisitGroupsThenOwnNodes)
{
    // The x values name the nodes. The expected order is the outlines and markers of p1, then p2,
    // then the region's own node, each value raised by 1 + 2 = 3.
    TouchObject* r = regionWithNodes({node(1005, 0, 500)});
    TouchPart* p1 = partWith(node(1005, 0, 100), node(1005, 0, 200));
    TouchPart* p2 = partWith(node(1005, 0, 300), nullptr);
    r->parts = touchPartListNew(p1);
    listAppend(r->parts, p2);
    g_count = 0;
    regionForEachNode(r, record, 1, 0, 0, 2);
    ASSERT_EQ(4, g_count);
    EXPECT_EQ(103, g_order[0]);
    EXPECT_EQ(203, g_order[1]);
    EXPECT_EQ(303, g_order[2]);
    EXPECT_EQ(503, g_order[3]);

    ItemList* list = touchObjectListNew(r);
    listAppend(list, regionWithNodes({node(1005, 0, 900)}));
    g_count = 0;
    // A null filter accepts both regions: four nodes from the first and one from the second.
    regionListForEachNode(list, nullptr, record, 0, 0, 0, 0);
    EXPECT_EQ(5, g_count);
    g_count = 0;
    // The filter accepts regions that have parts, so the second region's node is left out and four
    // remain.
    regionListForEachNode(
        list, [](void* item) { return item && static_cast<TouchObject*>(item)->parts ? 1 : 0; }, record, 0, 0,
        0, 0);
    EXPECT_EQ(4, g_count);
    regionListForEachNode(list, nullptr, nullptr, 0, 0, 0, 0);
    touchObjectListFree(list, freeObject);
}
