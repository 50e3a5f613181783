/*
 * Checks the life of a whole design: making, filling, copying, clearing and freeing it, with most
 * tests starting from the linked design that makeDesign builds. The difficulty lies in shared
 * nodes, which sit in the design's outline list, are pointed to by objects and point back at those
 * objects through their users. A copy must rebuild these links among its own items and a release
 * must free each node once. The helpers walk the links in both directions, and reading or freeing
 * a design after its counterpart has gone exposes a link left behind.
 */
#include "engine/records/designlife.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "engine/records/records.h"
#include "engine/records/snapshot.h"
#include "engine/records/tests/pathpoint_fixture.h"
#include "engine/records/textblock.h"

namespace
{

// The corners run from (x, y) along x first, and the path holds four points without repeating the
// first. The state is written after the node is made, so it replaces whatever the constructor set.
PathNode* square(float x, float y, float size, int16_t state)
{
    const PathPoint pts[] = {pt(x, y), pt(x + size, y), pt(x + size, y + size), pt(x, y + size)};
    PathNode* n = nodeNewFromPoints(pts, 4, 1006, 0);
    n->state = state;
    return n;
}

// Makes three stitches that span 20 units from x, with the middle one 5 higher. Different x values
// keep the objects apart in the sums of touchAll. No outlines are attached here; the caller adds
// them.
EngObject* stitchedObject(float x, int16_t state)
{
    EngObject* o = objNew();
    const PointF stitches[] = {{x, 0.0f}, {x + 10.0f, 5.0f}, {x + 20.0f, 0.0f}};
    partAddPath(&o->primary, stitches, 3, 1004, 1);
    o->state = state;
    return o;
}

// Takes the item pointers out of the linked list, in order, without owning them. A null list gives
// an empty vector, so callers can loop over optional lists without a check of their own.
std::vector<void*> items(ItemList* list)
{
    std::vector<void*> out;
    if (list)
        for (ListNode* n = list->first; n; n = n->next)
            out.push_back(n->item);
    return out;
}

PathNode* nodeAt(ItemList* list, size_t i)
{
    // at() throws on a missing index, so a list that is too short fails the test instead of
    // reading past the end.
    return static_cast<PathNode*>(items(list).at(i));
}

EngObject* objAt(ItemList* list, size_t i)
{
    return static_cast<EngObject*>(items(list).at(i));
}

// Compares addresses, not contents: an equal copy of an item does not count as contained. The
// tests for separate ownership depend on this.
bool contains(ItemList* list, const void* item)
{
    for (void* it : items(list))
        if (it == item)
            return true;
    return false;
}

// Nodes: A (normal), D (deleted), B (locked), C (as made).
// Objects: O1 (selected) sharing A and B; O2 (locked) owning its outline, with a
// reference node; O3 deleted; O4 normal, sharing the deleted node and B.
struct Fixture {
    DesignRecord* d;
    PathNode *a, *b, *c, *del;
    EngObject *o1, *o2, *o3, *o4;
};

Fixture makeDesign()
{
    Fixture f;
    f.d = designNew(2000.0f, 1000.0f, 50.0f, 50.0f);
    f.a = square(0.0f, 0.0f, 100.0f, ITEM_NORMAL);
    f.del = square(500.0f, 0.0f, 10.0f, ITEM_DELETED);
    f.b = square(200.0f, 0.0f, 100.0f, ITEM_LOCKED);
    f.c = square(400.0f, 0.0f, 50.0f, ITEM_MADE);
    // The order decides the indexes used later. With the deleted node second, the live nodes A, B
    // and C stand at 0, 1 and 2 in a copy, but at 0, 2 and 3 here.
    for (PathNode* n : {f.a, f.del, f.b, f.c})
        EXPECT_EQ(1, designAddItems(f.d, n, nullptr));

    f.o1 = stitchedObject(0.0f, ITEM_SELECTED);
    // The outlines belong to the design's list, so the object must not own them, or A and B would
    // have two owners. Both are in the list before objLinkPaths runs, so that the links can cover
    // them.
    f.o1->ownsOutlines = 0;
    f.o1->outlines = listNew(f.a);
    listAppend(f.o1->outlines, f.b);
    objLinkPaths(f.o1);

    f.o2 = stitchedObject(100.0f, ITEM_LOCKED);
    // This outline is only in the object's own list and never in the design's, which is the
    // opposite case to O1 and O4.
    f.o2->outlines = listNew(square(600.0f, 0.0f, 20.0f, ITEM_NORMAL));
    f.o3 = stitchedObject(200.0f, ITEM_DELETED);
    f.o4 = stitchedObject(300.0f, ITEM_NORMAL);
    f.o4->ownsOutlines = 0;
    f.o4->outlines = listNew(f.del);
    listAppend(f.o4->outlines, f.b);
    objLinkPaths(f.o4);
    PathNode* entry = square(700.0f, 0.0f, 5.0f, ITEM_NORMAL);
    f.o2->refNodes = listNew(entry);
    // The reference node is not in the design's outline list either, so its link back to O2 is
    // made by hand. A copy has to point this link at the copied O2.
    nodeAddUser(entry, f.o2);
    for (EngObject* o : {f.o1, f.o2, f.o3, f.o4})
        EXPECT_EQ(1, designAddItems(f.d, nullptr, o));
    return f;
}

// Everything reachable from the copy must be the copy's own: object outlines are
// nodes of the copy's list, every node user is an object of the copy's list.
void expectSelfContained(DesignRecord* c)
{
    for (void* it : items(c->objects)) {
        EngObject* o = static_cast<EngObject*>(it);
        // Owned outlines are not expected in the design's list, so the membership check would
        // wrongly fail for them.
        if (o->ownsOutlines)
            continue;
        // Each shared outline is checked both ways: the node is in the copy's list, and the node
        // names this object as a user.
        for (void* n : items(o->outlines)) {
            EXPECT_TRUE(contains(c->outlines, n));
            EXPECT_TRUE(contains(static_cast<PathNode*>(n)->users, o));
        }
    }
    // The reverse walk catches a user left over from the source, which the walk from the objects
    // would miss.
    for (void* it : items(c->outlines))
        for (void* user : items(static_cast<PathNode*>(it)->users))
            EXPECT_TRUE(contains(c->objects, user));
    // Reference nodes are reached only through their objects, so the walk over the outline list
    // does not cover their users.
    for (void* it : items(c->objects))
        for (void* ref : items(static_cast<EngObject*>(it)->refNodes))
            for (void* user : items(static_cast<PathNode*>(ref)->users))
                EXPECT_TRUE(contains(c->objects, user));
}

// Reads every Path and rectangle of the copy, so that the sanitizer sees any link
// into a released source.
float touchAll(DesignRecord* c)
{
    // The sum makes every read count and gives a value to compare before and after the other
    // design is freed. Rectangles, points and states all go into it.
    float sum = 0.0f;
    for (void* it : items(c->outlines)) {
        PathNode* n = static_cast<PathNode*>(it);
        for (int k = 0; n->path && k < n->path->count; ++k)
            sum += n->path->points[k].x;
        for (void* user : items(n->users))
            sum += static_cast<EngObject*>(user)->state;
    }
    for (void* it : items(c->objects)) {
        EngObject* o = static_cast<EngObject*>(it);
        for (void* n : items(o->outlines))
            sum += static_cast<PathNode*>(n)->rect.right;
        for (void* n : items(o->refNodes))
            for (void* user : items(static_cast<PathNode*>(n)->users))
                sum += static_cast<EngObject*>(user)->state;
        for (void* p : items(o->primary ? o->primary->paths : nullptr))
            sum += static_cast<Path*>(p)->points[0].x;
    }
    return sum;
}

} // namespace

TEST(DesignLifeTest, NewSetsSizeMarginsAndCentre)
{
    DesignRecord* d = designNew(2000.0f, 1000.0f, 50.0f, 50.0f);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, designIsValid(d));
    // The start, end and current points follow the given size, not the defaults: 2000 / 2 = 1000
    // and 1000 / 2 = 500.
    for (const PathPoint& p : {d->startPoint, d->endPoint, d->currentPoint}) {
        EXPECT_FLOAT_EQ(1000.0f, +p.x);
        EXPECT_FLOAT_EQ(500.0f, +p.y);
    }
    EngRect work;
    ASSERT_EQ(1, designWorkRect(d, &work));
    EXPECT_EQ(-50, work.left);
    EXPECT_EQ(-50, work.top);
    EXPECT_EQ(2050, work.right);
    EXPECT_EQ(1050, work.bottom);
    ASSERT_NE(nullptr, +d->outlines);
    ASSERT_NE(nullptr, +d->objects);
    designFree(d);
    designFree(nullptr);
}

TEST(DesignLifeTest, FreeReleasesEveryAttachmentAndSharedNodesOnce)
{
    Fixture f = makeDesign();
    DesignRecord* d = f.d;
    // The vector is a temporary that is gone after this statement, so the path can only keep
    // working if it holds its own points.
    d->guidePath = pathFromPoints(std::vector<PathPoint>{pt(0, 0), pt(5, 5)}.data(), 2, 1003, 0);
    // 2 by 2 pixels at one byte each make the 4 bytes. The buffer comes from the C allocator, like
    // the other image buffers in these tests.
    d->image = static_cast<uint8_t*>(std::calloc(4, 1));
    d->imageWidth = 2;
    d->imageHeight = 2;
    d->editPaths = pathListNew(pathFromPoints(std::vector<PathPoint>{pt(1, 1)}.data(), 1, 1004, 0));
    d->editObject = stitchedObject(0.0f, ITEM_NORMAL);
    d->editNodes = nodeListNew(square(0, 0, 5, ITEM_NORMAL));
    d->pattern1 = patternNew("p", 0, 2.0f, 10.0f, 2);
    d->pattern2 = patternNew("q", 0, 2.0f, 10.0f, 1);
    d->text = textBlockNew();
    d->text->layout = textLayoutNew();
    d->text->layout->params = textParamsNew();
    // The backups are made from the live parameters and groups, so this has to come before
    // designClear.
    designSaveParamBackup(d);
    ASSERT_NE(nullptr, +d->paramsBackup);
    ASSERT_NE(nullptr, +d->groupsBackup);
    snapshotTakeAll(d, SNAPSHOT_LISTS);
    ASSERT_NE(nullptr, +d->snapshot);

    // Clearing releases the attachments but leaves the record itself usable. Node B is the
    // critical one: it is in the design's list and shared by both O1 and O4, yet may be freed only
    // once.
    designClear(d);
    EXPECT_EQ(nullptr, +d->outlines);
    EXPECT_EQ(nullptr, +d->objects);
    EXPECT_EQ(nullptr, +d->snapshot);
    EXPECT_EQ(nullptr, +d->image);
    EXPECT_EQ(1, +d->imageResX);
    EXPECT_FLOAT_EQ(1.0f, +d->imageScaleY);
    EXPECT_EQ(nullptr, +d->text);
    EXPECT_EQ(nullptr, +d->pattern1);
    // Even the cursor is gone, though designInit makes one, so a cleared record is not the same as
    // a new one.
    EXPECT_EQ(nullptr, +d->cursor);
    EXPECT_EQ(nullptr, +d->paramsBackup);
    designFree(d); // a cleared record releases again without harm
}

TEST(DesignLifeTest, CopyIsDeepAndSurvivesTheSourceInEitherOrder)
{
    // Both orders are needed: freeing the source first exposes links from the copy into the
    // source, and freeing the copy first exposes damage done to the source.
    for (int sourceFirst = 0; sourceFirst < 2; ++sourceFirst) {
        Fixture f = makeDesign();
        std::strcpy(f.d->name, "rose");
        f.d->threads[3].name[0] = 'X';
        f.d->errorCode = 7;
        DesignRecord* c = designCopy(f.d);
        ASSERT_NE(nullptr, c);
        EXPECT_STREQ("rose", c->name);
        EXPECT_EQ('X', +c->threads[3].name[0]);
        EXPECT_EQ(7, +c->errorCode);

        // Live items only, and the deleted node O4 shares, copied once at the end.
        ASSERT_EQ(4u, items(+c->outlines).size());
        // O1, O2 and O4 remain; the deleted O3 is dropped, as no other item needs it.
        ASSERT_EQ(3u, items(+c->objects).size());
        for (void* it : items(c->outlines))
            EXPECT_FALSE(contains(f.d->outlines, it));
        for (void* it : items(c->objects))
            EXPECT_FALSE(contains(f.d->objects, it));
        expectSelfContained(c);

        // The shared outlines of O1 are the copies of A and B.
        EngObject* o1 = objAt(c->objects, 0);
        EXPECT_EQ(0, +o1->ownsOutlines);
        ASSERT_EQ(2u, items(o1->outlines).size());
        // O1 lists A and B at 0 and 1, and so does the copy's outline list, because the deleted
        // node between them has moved to the end. The same addresses show that the sharing was
        // kept and no second pair was made.
        EXPECT_EQ(nodeAt(+c->outlines, 0), nodeAt(o1->outlines, 0));
        EXPECT_EQ(nodeAt(+c->outlines, 1), nodeAt(o1->outlines, 1));
        EXPECT_NE(nullptr, +c->params);
        EXPECT_NE(+c->params, +f.d->params);

        // Taken while both designs exist, so that the later sum has something to match.
        const float expected = touchAll(c);
        if (sourceFirst) {
            designFree(f.d);
            EXPECT_FLOAT_EQ(expected, touchAll(c));
            designFree(c);
        } else {
            designFree(c);
            // The source was not summed before, so the test only asks that it can still be read
            // and gives a positive value.
            EXPECT_GT(touchAll(f.d), 0.0f);
            designFree(f.d);
        }
    }
}

TEST(DesignLifeTest, CopyKeepsExactStatesInSourceAndCopy)
{
    Fixture f = makeDesign();
    DesignRecord* c = designCopy(f.d);
    ASSERT_NE(nullptr, c);
    // The source is unchanged: locked and as-made items are not unlocked.
    EXPECT_EQ(ITEM_NORMAL, +f.a->state);
    EXPECT_EQ(ITEM_DELETED, +f.del->state);
    EXPECT_EQ(ITEM_LOCKED, +f.b->state);
    EXPECT_EQ(ITEM_MADE, +f.c->state);
    EXPECT_EQ(ITEM_SELECTED, +f.o1->state);
    EXPECT_EQ(ITEM_LOCKED, +f.o2->state);
    EXPECT_EQ(ITEM_DELETED, +f.o3->state);
    EXPECT_EQ(ITEM_NORMAL, +f.o4->state);
    // The copy's items have the states of their sources, counted among live items
    // (the deleted node and object are not copied).
    EXPECT_EQ(ITEM_NORMAL, +nodeAt(+c->outlines, 0)->state);
    // Index 1 is B, although B stands third in the source list, since the deleted node before it
    // is not copied in place.
    EXPECT_EQ(ITEM_LOCKED, +nodeAt(+c->outlines, 1)->state);
    EXPECT_EQ(ITEM_MADE, +nodeAt(+c->outlines, 2)->state);
    EXPECT_EQ(ITEM_SELECTED, +objAt(+c->objects, 0)->state);
    EXPECT_EQ(ITEM_LOCKED, +objAt(+c->objects, 1)->state);
    // Index 2 is O4, as the deleted O3 before it has no copy.
    EXPECT_EQ(ITEM_NORMAL, +objAt(+c->objects, 2)->state);
    // 400 is the left edge given to C, so index 2 is proved to be C by its geometry as well as by
    // its state.
    EXPECT_FLOAT_EQ(400.0f, +nodeAt(+c->outlines, 2)->path->points[0].x);
    designFree(c);
    designFree(f.d);
}

TEST(DesignLifeTest, CopyOfImageAndOfEmptyDesign)
{
    DesignRecord* d = designNew(100.0f, 100.0f, 0.0f, 0.0f);
    d->image = static_cast<uint8_t*>(std::malloc(100));
    // Different byte values make a shifted or partial copy visible; 10 by 10 pixels take up the
    // 100 bytes.
    for (int i = 0; i < 100; ++i)
        d->image[i] = static_cast<uint8_t>(i);
    d->imageWidth = 10;
    d->imageHeight = 10;
    d->imageResX = 300;
    d->imageScaleX = 2.0f;
    d->imagePaletteCount = 2;
    d->imagePalette[5] = 77;
    DesignRecord* c = designCopy(d);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, +c->image);
    EXPECT_NE(+d->image, +c->image);
    EXPECT_EQ(0, std::memcmp(+d->image, +c->image, 100));
    EXPECT_EQ(300, +c->imageResX);
    EXPECT_FLOAT_EQ(2.0f, +c->imageScaleX);
    EXPECT_EQ(2, +c->imagePaletteCount);
    EXPECT_EQ(77, +c->imagePalette[5]);
    // Nothing in the lists: both lists of the copy exist and are empty.
    ASSERT_NE(nullptr, +c->outlines);
    ASSERT_NE(nullptr, +c->objects);
    EXPECT_EQ(0, listCountAll(+c->outlines));
    EXPECT_EQ(0, listCountAll(+c->objects));
    designFree(c);

    std::free(d->image);
    // The pointer must be nulled here, or the next copy would read the freed buffer and designFree
    // would release it again.
    d->image = nullptr;
    c = designCopy(d);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->image);
    // The source still holds 300 and 2.0 at this point. Without an image the copy does not take
    // them over, but keeps the initial values of 1.
    EXPECT_EQ(1, +c->imageResX);
    EXPECT_FLOAT_EQ(1.0f, +c->imageScaleX);
    designFree(c);
    designFree(d);
    EXPECT_EQ(nullptr, designCopy(nullptr));
}

TEST(DesignLifeTest, CopyLeavesSnapshotTextAndPatternsBehindButKeepsBackups)
{
    Fixture f = makeDesign();
    f.d->pattern1 = patternNew("p", 0, 2.0f, 10.0f, 2);
    f.d->text = textBlockNew();
    f.d->patternWord = 5;
    f.d->params->records[3].angle = 33.0f;
    designSaveParamBackup(f.d);
    // Changing the angle after the backup gives the two tables different values, 33 and 44. The
    // checks below can then tell whether the copy mixed them up or made both from the live table.
    f.d->params->records[3].angle = 44.0f;
    snapshotTakeAll(f.d, SNAPSHOT_ITEMS);
    DesignRecord* c = designCopy(f.d);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->snapshot);
    EXPECT_EQ(nullptr, +c->pattern1);
    EXPECT_EQ(nullptr, +c->text);
    // The word is left behind along with the patterns, so the 5 set above must not appear in the
    // copy.
    EXPECT_EQ(0, +c->patternWord);
    EXPECT_FLOAT_EQ(44.0f, +c->params->records[3].angle);
    ASSERT_NE(nullptr, +c->paramsBackup);
    EXPECT_FLOAT_EQ(33.0f, +c->paramsBackup->records[3].angle);
    // The source goes first, so releasing the copy afterwards also tests that its backups are its
    // own.
    designFree(f.d);
    designFree(c);
}

TEST(DesignLifeTest, CopyItemsOfASelectedObjectBringsItsSharedNodes)
{
    Fixture f = makeDesign();
    // Both outputs start as a non-null value that is no list, so the function may only write them
    // and must not read them as input.
    ItemList* nodes = reinterpret_cast<ItemList*>(1);
    ItemList* objects = reinterpret_cast<ItemList*>(1);
    // Only O1 is selected; its nodes A and B are not, so they are copied alongside.
    ASSERT_EQ(1, designCopyItems(f.d, &nodes, &objects));
    ASSERT_NE(nullptr, nodes);
    ASSERT_NE(nullptr, objects);
    ASSERT_EQ(1u, items(objects).size());
    ASSERT_EQ(2u, items(nodes).size());
    EngObject* o1 = objAt(objects, 0);
    EXPECT_EQ(nodeAt(nodes, 0), nodeAt(o1->outlines, 0));
    EXPECT_EQ(nodeAt(nodes, 1), nodeAt(o1->outlines, 1));
    EXPECT_TRUE(contains(nodeAt(nodes, 0)->users, o1));
    // Just one user: the copied node lists the copied O1 and has not kept the source object as
    // well.
    EXPECT_EQ(1, listCountAll(nodeAt(nodes, 0)->users));
    EXPECT_FALSE(contains(f.a->users, o1)); // the source node did not gain the copy as a user
    // The caller owns the lists and their items. The objects go first, while the nodes that their
    // outlines point to still exist.
    listDestroy(objects, [](void* o) { objFree(static_cast<EngObject*>(o)); });
    listDestroy(nodes, [](void* n) { nodeFree(static_cast<PathNode*>(n)); });

    // A selected node shared by the selected object is copied once.
    f.a->state = ITEM_SELECTED;
    ASSERT_EQ(1, designCopyItems(f.d, &nodes, &objects));
    // Still two nodes: A now comes in through its own selection and B through O1. Copying A once
    // for each reason would give three.
    ASSERT_EQ(2u, items(nodes).size());
    EXPECT_EQ(nodeAt(nodes, 0), nodeAt(objAt(objects, 0)->outlines, 0));
    listDestroy(objects, [](void* o) { objFree(static_cast<EngObject*>(o)); });
    listDestroy(nodes, [](void* n) { nodeFree(static_cast<PathNode*>(n)); });

    objListDeselect(f.d->objects);
    nodeListDeselect(f.d->outlines);
    // Both variables still hold the addresses of lists freed above, so the null checks prove that
    // the outputs are reset when nothing is selected.
    EXPECT_EQ(0, designCopyItems(f.d, &nodes, &objects));
    EXPECT_EQ(nullptr, nodes);
    EXPECT_EQ(nullptr, objects);
    designFree(f.d);
}

TEST(DesignLifeTest, AddItemsMakesMissingLists)
{
    DesignRecord* d = designCreate();
    ASSERT_NE(nullptr, d);
    // The lists are empty, so no callback is needed. Nulling the pointers afterwards lets
    // designAddItems see them as missing.
    listDestroy(d->outlines, nullptr);
    listDestroy(d->objects, nullptr);
    d->outlines = nullptr;
    d->objects = nullptr;
    EXPECT_EQ(1, designAddItems(d, square(0, 0, 1, ITEM_NORMAL), nullptr));
    // Only the list that is needed gets made: adding a node leaves the object list null until an
    // object arrives.
    EXPECT_EQ(nullptr, +d->objects);
    EXPECT_EQ(1, designAddItems(d, nullptr, stitchedObject(0.0f, ITEM_NORMAL)));
    EXPECT_EQ(1, listCountAll(+d->outlines));
    EXPECT_EQ(1, listCountAll(+d->objects));
    EXPECT_EQ(0, designAddItems(nullptr, nullptr, nullptr));
    designFree(d);
}

TEST(DesignLifeTest, CopyFailsWhenASharedNodeCannotBeCopied)
{
    // The deleted node O4 shares has no Path, so it cannot be copied: the copy fails
    // as a whole instead of leaving O4's copy pointing at the source node.
    Fixture f = makeDesign();
    pathFree(f.del->path);
    // Without this, the node would keep the address of a freed path, and freeing the design would
    // release it twice.
    f.del->path = nullptr;
    EXPECT_EQ(nullptr, designCopy(f.d));
    // O1 is already selected and could be copied alone, as an earlier test shows. Adding O4, which
    // needs the node without a path, must make the whole call fail and leave no partial lists.
    f.o4->state = ITEM_SELECTED;
    ItemList* nodes = nullptr;
    ItemList* objects = nullptr;
    EXPECT_EQ(0, designCopyItems(f.d, &nodes, &objects));
    EXPECT_EQ(nullptr, nodes);
    EXPECT_EQ(nullptr, objects);
    // The source is untouched.
    EXPECT_EQ(ITEM_LOCKED, +f.b->state);
    EXPECT_EQ(ITEM_SELECTED, +f.o1->state);
    // Also shows that a design can be freed when one of its nodes has no path.
    designFree(f.d);
}
