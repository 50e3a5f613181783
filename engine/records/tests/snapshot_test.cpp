/*
 * Checks the edit snapshot that gives a design one level of undo and redo. A take call captures
 * items or lists before an edit and leaves the snapshot in state 0, and snapshotCommit moves it to
 * state 1 after the edit. From then on snapshotUndo exchanges the captured and the current
 * contents and flips the state between 1 and 2, so a second call is the redo. The fixture design
 * has one shared node and a mix of normal and locked items, which lets the tests check pointers,
 * states and ownership after each exchange.
 */
#include "engine/records/snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/tests/pathpoint_fixture.h"
#include "engine/records/transform.h"

namespace
{

PathNode* square(float x, float size, int16_t state)
{
    // The corners run around the square from (x, 0) to (x, size), so the first point's x tells how
    // far the node has been moved.
    const PathPoint pts[] = {pt(x, 0), pt(x + size, 0), pt(x + size, size), pt(x, size)};
    PathNode* n = nodeNewFromPoints(pts, 4, 1006, 0);
    n->state = state;
    return n;
}

EngObject* stitched(float x, int16_t state)
{
    // Three stitches that span x to x + 20. The part is passed by the address of its pointer.
    EngObject* o = objNew();
    const PointF stitches[] = {{x, 0.0f}, {x + 10.0f, 5.0f}, {x + 20.0f, 0.0f}};
    partAddPath(&o->primary, stitches, 3, 1004, 1);
    o->state = state;
    return o;
}

std::vector<void*> items(ItemList* list)
{
    // Flattens the list into raw pointers, so comparisons test identity and not content. A null
    // list gives an empty vector.
    std::vector<void*> out;
    if (list)
        for (ListNode* n = list->first; n; n = n->next)
            out.push_back(n->item);
    return out;
}

// Nodes A (normal) and B (locked); objects O1 sharing A, O2 (locked).
struct Fixture {
    DesignRecord* d;
    PathNode *a, *b;
    EngObject *o1, *o2;
};

Fixture makeDesign()
{
    Fixture f;
    f.d = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
    f.a = square(0.0f, 100.0f, ITEM_NORMAL);
    f.b = square(200.0f, 50.0f, ITEM_LOCKED);
    designAddItems(f.d, f.a, nullptr);
    designAddItems(f.d, f.b, nullptr);
    f.o1 = stitched(0.0f, ITEM_NORMAL);
    // A also stands in the design's own node list, so O1 refers to it without owning it. The
    // outlines must be set before objLinkPaths, which enters O1 among the users of A.
    f.o1->ownsOutlines = 0;
    f.o1->outlines = listNew(f.a);
    objLinkPaths(f.o1);
    f.o2 = stitched(300.0f, ITEM_LOCKED);
    designAddItems(f.d, nullptr, f.o1);
    designAddItems(f.d, nullptr, f.o2);
    return f;
}

float firstX(PathNode* n)
{
    return n->path->points[0].x;
}

} // namespace

TEST(SnapshotTest, UndoNeedsACommittedSnapshot)
{
    Fixture f = makeDesign();
    EngRect r;
    EXPECT_EQ(0, snapshotUndo(f.d, &r));
    f.a->state = ITEM_SELECTED;
    // The arguments after the mode come in pairs, a switch and an item, first for nodes and then
    // for objects. With the switch on, a null item means the selected ones, here A.
    EXPECT_EQ(0, snapshotTake(f.d, SNAPSHOT_ITEMS, 1, nullptr, 0, nullptr)); // always 0
    ASSERT_NE(nullptr, +f.d->snapshot);
    EXPECT_EQ(0, +f.d->snapshot->state);
    nodeTranslate(f.a, 10.0f, 0.0f, 0.0f);
    // An uncommitted snapshot is refused, and the edit stays in place: A remains at x = 10.
    EXPECT_EQ(0, snapshotUndo(f.d, &r));
    EXPECT_FLOAT_EQ(10.0f, firstX(f.a));
    designFree(f.d);
}

TEST(SnapshotTest, NothingSelectedLeavesNoSnapshot)
{
    Fixture f = makeDesign();
    // The call reports success although nothing was captured, so a caller has to look at the
    // snapshot pointer to know whether one exists.
    EXPECT_EQ(1, snapshotTakeSelection(f.d, 1, nullptr, 1, nullptr));
    EXPECT_EQ(nullptr, +f.d->snapshot);
    snapshotTake(f.d, SNAPSHOT_ITEMS, 1, nullptr, 1, nullptr);
    EXPECT_EQ(nullptr, +f.d->snapshot);
    // A node that is not in the design fails the call.
    PathNode* stranger = square(0.0f, 1.0f, ITEM_NORMAL);
    EXPECT_EQ(0, snapshotTakeSelection(f.d, 1, stranger, 0, nullptr));
    // The design never took this node over, so the test has to free it.
    nodeFree(stranger);
    designFree(f.d);
}

TEST(SnapshotTest, UndoAndRedoOfAnItemEdit)
{
    Fixture f = makeDesign();
    // Naming A captures it although it is not selected.
    snapshotTake(f.d, SNAPSHOT_ITEMS, 1, f.a, 0, nullptr);
    ASSERT_NE(nullptr, +f.d->snapshot);
    EXPECT_EQ(1, +f.d->snapshot->nodeCount);
    nodeTranslate(f.a, 500.0f, 0.0f, 0.0f);
    // Brings the node's rectangle to 500-600 after the move. The undo rectangle joins it with the
    // old place at 0-100, which gives 0-600.
    nodeRefreshRect(f.a);
    const int before1 = f.d->editCount1;
    ASSERT_EQ(1, snapshotCommit(f.d));
    EXPECT_EQ(before1 + 1, +f.d->editCount1);

    EngRect r;
    ASSERT_EQ(1, snapshotUndo(f.d, &r));
    EXPECT_FLOAT_EQ(0.0f, firstX(f.a));
    EXPECT_EQ(0, r.left); // both the old and the new place
    EXPECT_EQ(600, r.right);
    EXPECT_EQ(2, +f.d->snapshot->state);
    // The node kept its address, so the object sharing it still sees it.
    EXPECT_EQ(f.a, items(f.o1->outlines)[0]);
    EXPECT_EQ(f.o1, items(f.a->users)[0]);

    // The second call acts as the redo: the edited x of 500 returns and the state goes back to 1.
    // The third call undoes it again.
    ASSERT_EQ(1, snapshotUndo(f.d, &r));
    EXPECT_FLOAT_EQ(500.0f, firstX(f.a));
    EXPECT_EQ(1, +f.d->snapshot->state);
    ASSERT_EQ(1, snapshotUndo(f.d, &r));
    EXPECT_FLOAT_EQ(0.0f, firstX(f.a));
    designFree(f.d);
}

TEST(SnapshotTest, UndoAndRedoOfAddingAndRemovingItems)
{
    // Pass 0 frees the design after a redo and pass 1 while the edit is undone, so the snapshot
    // holds a different object when it is released.
    for (int freeUndone = 0; freeUndone < 2; ++freeUndone) {
        Fixture f = makeDesign();
        ASSERT_EQ(1, snapshotTakeAll(f.d, SNAPSHOT_LISTS));
        ItemList* before = f.d->objects;
        // The edit: O2 leaves the design (kept by the snapshot), a new object comes.
        EngObject* added = stitched(600.0f, ITEM_NORMAL);
        // Takes O2 out of the list without freeing it. It must stay alive, because the undo puts
        // the same object back.
        ASSERT_EQ(1, objListRemoveLive(f.d->objects, f.o2));
        designAddItems(f.d, nullptr, added);
        ASSERT_EQ(1, snapshotCommit(f.d));
        EXPECT_EQ(1, listCountAll(f.d->snapshot->removedObjects));
        EXPECT_EQ(f.o2, items(f.d->snapshot->removedObjects)[0]);

        EngRect r;
        ASSERT_EQ(1, snapshotUndo(f.d, &r));
        EXPECT_EQ((std::vector<void*>{f.o1, f.o2}), items(f.d->objects));
        EXPECT_EQ(added, items(f.d->snapshot->removedObjects)[0]);
        // The undo puts another list object into the design, so a list pointer saved before the
        // call no longer names the current list.
        EXPECT_NE(before, +f.d->objects);
        // The added object spans 600 to 620, and its old place has to be part of the rectangle to
        // redraw.
        EXPECT_GE(r.right, 620);

        if (!freeUndone) {
            ASSERT_EQ(1, snapshotUndo(f.d, &r));
            EXPECT_EQ((std::vector<void*>{f.o1, added}), items(f.d->objects));
        }
        // Whichever side the snapshot holds is released with it, once.
        designFree(f.d);
    }
}

TEST(SnapshotTest, DeletedCaptureIsNotExchanged)
{
    Fixture f = makeDesign();
    snapshotTake(f.d, SNAPSHOT_ITEMS, 0, nullptr, 1, f.o1);
    ASSERT_NE(nullptr, +f.d->snapshot);
    ASSERT_EQ(1, +f.d->snapshot->objectCount);
    objTranslate(f.o1, 7.0f, 0.0f, 0.0f);
    snapshotCommit(f.d);
    // O1 is taken out of the design after the snapshot: it is left alone.
    objListRemoveLive(f.d->objects, f.o1);
    EngRect r;
    snapshotUndo(f.d, &r);
    // The x of 7 is the edited value. An exchange would have brought back 0.
    EXPECT_FLOAT_EQ(7.0f, static_cast<Path*>(items(f.o1->primary->paths)[0])->points[0].x);
    designFree(f.d);
    // O1 no longer belongs to the design, so designFree does not release it.
    objFree(f.o1);
}

TEST(SnapshotTest, TakeAllKeepsExactStates)
{
    Fixture f = makeDesign();
    // The capture now covers normal, locked and selected items, and neither the originals nor the
    // copies may change state.
    f.o1->state = ITEM_SELECTED;
    ASSERT_EQ(1, snapshotTakeAll(f.d, SNAPSHOT_ITEMS));
    EditSnapshot* s = f.d->snapshot;
    ASSERT_EQ(2, +s->nodeCount);
    ASSERT_EQ(2, +s->objectCount);
    EXPECT_EQ(ITEM_NORMAL, +f.a->state);
    EXPECT_EQ(ITEM_LOCKED, +f.b->state);
    EXPECT_EQ(ITEM_SELECTED, +f.o1->state);
    EXPECT_EQ(ITEM_LOCKED, +f.o2->state);
    EXPECT_EQ(ITEM_NORMAL, +s->nodeCopies[0]->state);
    EXPECT_EQ(ITEM_LOCKED, +s->nodeCopies[1]->state);
    EXPECT_EQ(ITEM_SELECTED, +s->objectCopies[0]->state);
    EXPECT_EQ(ITEM_LOCKED, +s->objectCopies[1]->state);
    snapshotCommit(f.d);
    EngRect r;
    ASSERT_EQ(1, snapshotUndo(f.d, &r));
    EXPECT_EQ(ITEM_LOCKED, +f.b->state);
    EXPECT_EQ(ITEM_LOCKED, +f.o2->state);
    designFree(f.d);
}

TEST(SnapshotTest, CursorFollowsTheCopiedPart)
{
    Fixture f = makeDesign();
    Path* stitches = static_cast<Path*>(items(f.o1->primary->paths)[0]);
    f.d->cursor->object = f.o1;
    f.d->cursor->part = f.o1->primary;
    f.d->cursor->path = stitches;
    // Index 2 is the last of the three stitches and therefore the highest valid one.
    f.d->cursor->index = 2;
    snapshotTake(f.d, SNAPSHOT_ITEMS, 0, nullptr, 1, f.o1);
    EditSnapshot* s = f.d->snapshot;
    ASSERT_NE(nullptr, s);
    // The snapshot's cursor must point into the copied part and Path. Otherwise it would name the
    // design's own part, which the exchange moves away.
    EXPECT_EQ(s->objectCopies[0]->primary, +s->cursor->part);
    EXPECT_EQ(items(s->objectCopies[0]->primary->paths)[0], +s->cursor->path);
    EXPECT_EQ(2, +s->cursor->index);
    snapshotCommit(f.d);
    EngRect r;
    ASSERT_EQ(1, snapshotUndo(f.d, &r));
    // After the exchange the cursor names the part now standing in the design's object.
    EXPECT_EQ(f.o1, +f.d->cursor->object);
    EXPECT_EQ(f.o1->primary, +f.d->cursor->part);
    EXPECT_EQ(items(f.o1->primary->paths)[0], +f.d->cursor->path);

    // A point index past the Path's end clears the cursor copy.
    f.d->cursor->index = 3;
    f.d->cursor->object = f.o1;
    f.d->cursor->part = f.o1->primary;
    f.d->cursor->path = static_cast<Path*>(items(f.o1->primary->paths)[0]);
    snapshotTake(f.d, SNAPSHOT_ITEMS, 0, nullptr, 1, f.o1);
    ASSERT_NE(nullptr, +f.d->snapshot);
    EXPECT_EQ(nullptr, +f.d->snapshot->cursor->object);
    EXPECT_EQ(0, snapshotTakeCursor(f.d));
    designFree(f.d);
}
