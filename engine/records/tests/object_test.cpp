/*
 * Checks objects, which combine stitch parts, outline nodes and reference nodes, together with the
 * lists that hold them. An object's primary and secondary parts own their stitch paths, while its
 * outlines are either its own or shared with a common list, as ownsOutlines tells. Sharing needs
 * registration: objLinkPaths enters the object in each outline node's users, and freeing either
 * side uses that link to remove itself from the other. Most fixture tests therefore count users
 * and list members before and after a step. The later tests cover bounds, end points, colours,
 * stitch runs, type families and selection states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

// Builds a node of type 1006, which nodeIsOutline accepts, so it can play the part of an outline.
PathNode* square(float x, float y, float size)
{
    PathPoint p[4] = {pt(x, y), pt(x + size, y), pt(x + size, y + size), pt(x, y + size)};
    return nodeNewFromPoints(p, 4, 1006, 0);
}

// Builds the one-point nodes that the objects below hold as reference nodes.
PathNode* single(int type, float x, float y)
{
    PathPoint p = pt(x, y);
    return nodeNewFromPoints(&p, 1, type, 0);
}

// Adds a stitch Path of n points from (x, y) stepping 10 in x.
void addStitches(ObjectPart** part, float x, float y, int n, int16_t colour, int type = 2002)
{
    std::vector<PointF> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back(PointF{x + 10.0f * i, y});
    // partAddPath creates the part when the pointer is null and gives it the path's type 1004, so
    // the type is replaced after the call. On failure the ASSERT leaves only this helper, not the
    // calling test, and it compiles only because the helper returns void.
    ASSERT_EQ(1, partAddPath(part, pts.data(), n, 1004, colour));
    (*part)->type = type;
}

void freeNodeItem(void* n)
{
    nodeFree(static_cast<PathNode*>(n));
}
// Releases an object through a list callback. It suits only lists that own their objects; those
// that borrow them from the fixture are destroyed without it.
void freeObjItem(void* o)
{
    objFree(static_cast<EngObject*>(o));
}

TEST(ObjectPart, AddPathGrowsRectangle)
{
    ObjectPart* part = nullptr;
    PointF a[2] = {{0, 0}, {10, 5}};
    // The part pointer is null here, so the call creates the part and passes the path's type and
    // colour on to it.
    ASSERT_EQ(1, partAddPath(&part, a, 2, 1004, 7));
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(1004, +part->type);
    EXPECT_EQ(7, +part->colour);
    EXPECT_EQ(10, +part->rect.right);
    PointF b[1] = {{50, -20}};
    // The single point (50, -20) stretches the rectangle from 0..10 by 0..5 to 0..50 by -20..5.
    ASSERT_EQ(1, partAddPath(&part, b, 1, 1004, 7));
    EXPECT_EQ(0, +part->rect.left);
    EXPECT_EQ(-20, +part->rect.top);
    EXPECT_EQ(50, +part->rect.right);
    EXPECT_EQ(5, +part->rect.bottom);
    EXPECT_EQ(2, listCountAll(part->paths));
    // A count without points is refused before anything is added, so the part still has two paths.
    EXPECT_EQ(0, partAddPath(&part, nullptr, 2, 1004, 7));
    EXPECT_EQ(2, listCountAll(part->paths));
    partFree(part);

    // An existing list whose rectangle is still empty does not pull the bounds to
    // the origin.
    ObjectPart* p2 = partNew();
    // Gives the part a list without members, a different starting point from the null pointer used
    // above.
    p2->paths = listNew(nullptr);
    PointF far[1] = {{100, 100}};
    ASSERT_EQ(1, partAddPath(&p2, far, 1, 1004, 1));
    EXPECT_EQ(100, +p2->rect.left);
    EXPECT_EQ(100, +p2->rect.top);
    partFree(p2);
}

TEST(ObjectPart, StitchEndsTreatEmptyPathsAsNone)
{
    ObjectPart* part = nullptr;
    addStitches(&part, 0, 0, 3, 1);
    PathPoint* first = nullptr;
    PathPoint* last = nullptr;
    ASSERT_EQ(1, partStitchEnds(part, &first, &last));
    // Three points stepping 10 from x 0 end at 20.
    EXPECT_FLOAT_EQ(20.0f, +last->x);
    // A last Path emptied to no points and no array gives "none".
    Path* empty = pathNew(1);
    pathReleasePoints(empty);
    empty->type = 1004;
    listAppend(part->paths, empty);
    // The last path has no points, so the whole query fails and both outputs are cleared, although
    // the first path could have supplied a start.
    EXPECT_EQ(0, partStitchEnds(part, &first, &last));
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(nullptr, last);
    empty->points = nullptr;
    empty->count = 0;
    partFree(part);
    EXPECT_EQ(0, partStitchEnds(nullptr, &first, &last));
}

TEST(ObjectPart, CopyMergeRefresh)
{
    ObjectPart* part = nullptr;
    addStitches(&part, 0, 0, 2, 3);
    addStitches(&part, 0, 50, 2, 3);
    part->params.spacing = 9;
    // The copy has its own paths and parameters, so both parts are freed at the end.
    ObjectPart* copy = partCopy(part);
    ASSERT_NE(nullptr, copy);
    EXPECT_FLOAT_EQ(9.0f, +copy->params.spacing);
    EXPECT_EQ(2, listCountAll(copy->paths));
    EXPECT_NE(listFirst(part->paths, nullptr), listFirst(copy->paths, nullptr));
    // The points of the copy's first path are appended to the part's first path, 2 + 2 = 4. The
    // number of paths stays at two.
    EXPECT_EQ(1, partMergeFirstPaths(part, copy));
    EXPECT_EQ(4, +static_cast<Path*>(listFirst(part->paths, nullptr))->count);
    EXPECT_EQ(2, listCountAll(part->paths));
    // With no second part there is nothing to merge, which counts as success. A target without a
    // first path, as in the bare part below, is a failure.
    EXPECT_EQ(1, partMergeFirstPaths(part, nullptr));
    part->rect = rectEmpty();
    // Rebuilds the cleared rectangle from the paths; the second one lies at y 50, hence the bottom
    // edge.
    EXPECT_EQ(1, partRefreshRect(part));
    EXPECT_EQ(50, +part->rect.bottom);
    ObjectPart* bare = partNew();
    EXPECT_EQ(0, partRefreshRect(bare));
    EXPECT_EQ(0, partMergeFirstPaths(bare, part));
    ObjectPart* bareCopy = partCopy(bare);
    ASSERT_NE(nullptr, bareCopy);
    // A part without a path list is copied as such: the pointer stays null and no empty list is
    // made.
    EXPECT_EQ(nullptr, +bareCopy->paths);
    for (ObjectPart* p : {part, copy, bare, bareCopy})
        partFree(p);
}

TEST(ObjectRotate, AngleWrapsAndSurvivesWildValues)
{
    struct Case {
        // A negative expect means that only the range is checked, because 5 + 1e30 has no
        // meaningful exact remainder in float. The first cases show the wrapping: 300 + 90 = 390
        // becomes 30, 10 - 20 = -10 becomes 350, and a sum of exactly 360 stays 360. An infinite
        // turn or a start that is not a number resets the angle to 0.
        float start, turn, expect;
    } cases[] = {
        {300, 90, 30},
        {10, -20, 350},
        {0, 360, 360},
        {5, 1e30f, -1}, // far out of range: reduced, then in 0..360
        {5, std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 10, 0},
    };
    for (const Case& c : cases) {
        EngObject* o = objNew();
        addStitches(&o->primary, 0, 0, 2, 1);
        o->primary->params.angle = c.start;
        objRotate(o, 0, 0, c.turn);
        const float a = o->primary->params.angle;
        if (c.expect >= 0) {
            EXPECT_FLOAT_EQ(+c.expect, a) << c.start << " " << c.turn;
        } else {
            // A comparison with a value that is not a number is false, so these two checks reject
            // that result as well.
            EXPECT_GE(a, 0.0f);
            EXPECT_LE(a, 360.0f);
        }
        objFree(o);
    }
}

// Builds a design-like setting: a shared outline list and an object that uses two
// of its nodes (plus one of its own reference nodes), and an owning object.
struct ObjectShared : ::testing::Test {
    // Owns n0 and n1, which user only borrows.
    ItemList* design = nullptr;
    PathNode* n0 = nullptr;
    PathNode* n1 = nullptr;
    // A test that frees this object must set the pointer to null, or TearDown would free it a
    // second time.
    EngObject* user = nullptr;
    // Keeps its own outline square, so it serves as the counterpart to user in the copy and
    // transform tests.
    EngObject* owner = nullptr;

    void SetUp() override
    {
        n0 = square(0, 0, 10);
        n1 = square(20, 0, 10);
        design = nodeListNew(n0);
        nodeListAppend(design, n1);

        user = objNew();
        // New objects own their outlines. Without this line objFree would release n0 and n1, and
        // the design list would free them again.
        user->ownsOutlines = 0;
        user->state = ITEM_NORMAL;
        user->outlines = nodeListNew(n0);
        nodeListAppend(user->outlines, n1);
        // Reference nodes belong to the object even when it shares its outlines: they are copied,
        // moved and freed with it.
        user->refNodes = nodeListNew(single(1001, 1, 1));
        nodeListAppend(user->refNodes, single(1002, 2, 2));
        // One outline entry is the object's own exit node.
        nodeListAppend(user->outlines, static_cast<PathNode*>(listNth(user->refNodes, nullptr, 1)));
        // Must come after the outlines are complete, because it registers the object with the
        // nodes that are in the list at that moment.
        objLinkPaths(user);
        // The primary part gets 3 stitch points of colour 4, the secondary 2 points of colour 5.
        // Later counts and colour checks rest on these numbers.
        addStitches(&user->primary, 0, 0, 3, 4);
        addStitches(&user->secondary, 0, 5, 2, 5, 2044);

        owner = objNew();
        owner->outlines = nodeListNew(square(100, 100, 5));
        owner->refNodes = nodeListNew(single(1003, 3, 3));
        addStitches(&owner->primary, 100, 100, 2, 6);
    }

    void TearDown() override
    {
        // Freeing the user first takes it out of the users of n0 and n1, so the design list then
        // frees nodes without links. The pointer may be null here.
        objFree(user);
        objFree(owner);
        nodeListFree(design, freeNodeItem);
    }
};

TEST_F(ObjectShared, LinksAreRegistered)
{
    ASSERT_NE(nullptr, +n0->users);
    EXPECT_EQ(1, listCountAll(n0->users));
    EXPECT_EQ(1, listCountAll(n1->users));
    PathNode* exitNode = static_cast<PathNode*>(listNth(user->refNodes, nullptr, 1));
    // The exit node is registered too, because it stands in the outlines as well as in the
    // reference nodes.
    EXPECT_EQ(1, listCountAll(exitNode->users));

    // Relinking a deleted object adds no duplicate.
    user->state = ITEM_DELETED;
    // Adding a user that is already there returns 1 but does not add a second entry, which would
    // outlive a single nodeRemoveUser.
    EXPECT_EQ(1, nodeAddUser(n0, user));
    objLinkPaths(user);
    EXPECT_EQ(1, listCountAll(n0->users));
    user->state = ITEM_NORMAL;
}

TEST_F(ObjectShared, CopiesShareOrOwnAndFreeCleanly)
{
    EngObject* userCopy = objCopy(user);
    EngObject* ownerCopy = objCopy(owner);
    ASSERT_NE(nullptr, userCopy);
    ASSERT_NE(nullptr, ownerCopy);

    // The shared copy holds the same nodes but is not yet their user.
    EXPECT_EQ(0, +userCopy->ownsOutlines);
    EXPECT_EQ(n0, listNth(userCopy->outlines, nullptr, 0));
    EXPECT_EQ(1, listCountAll(n0->users));
    // Its entry that was the source's reference node is the copy's own.
    void* copiedExit = listNth(userCopy->refNodes, nullptr, 1);
    EXPECT_NE(listNth(user->refNodes, nullptr, 1), copiedExit);
    // Outline entry 2 was the source's exit node. The copy must point to its own exit node
    // instead, or it would depend on a node that goes away with the source.
    EXPECT_EQ(copiedExit, listNth(userCopy->outlines, nullptr, 2));
    // Unlike the shared nodes, the copied exit node is already linked to the new object.
    EXPECT_EQ(userCopy, listFirst(static_cast<PathNode*>(copiedExit)->users, nullptr));
    // Registering is a separate step after copying; only now does n0 have two users.
    objLinkPaths(userCopy);
    EXPECT_EQ(2, listCountAll(n0->users));
    EXPECT_NE(+user->primary, +userCopy->primary);
    // The count covers both parts, 3 + 2 = 5, so taking off the secondary's 2 leaves the primary's
    // 3.
    EXPECT_EQ(3, objStitchCount(userCopy) - 2);

    // The owning copy has its own nodes.
    EXPECT_EQ(1, +ownerCopy->ownsOutlines);
    // An object that owns its outlines is copied together with its nodes, so each copy can free
    // its own.
    EXPECT_NE(listFirst(owner->outlines, nullptr), listFirst(ownerCopy->outlines, nullptr));

    // Freeing the shared copy leaves the nodes and the source's links.
    objFree(userCopy);
    EXPECT_EQ(1, listCountAll(n0->users));
    EXPECT_EQ(user, listFirst(n0->users, nullptr));
    EXPECT_EQ(2, listCountAll(design));
    objFree(ownerCopy);
    // The source still has its outline after the copy and the copy's nodes are gone.
    EXPECT_EQ(1, listCountAll(owner->outlines));
}

TEST_F(ObjectShared, FreeingTheSharingObjectThenTheNodes)
{
    objFree(user);
    // TearDown passes this pointer to objFree again, so it must not keep the old address.
    user = nullptr;
    EXPECT_EQ(0, listCountAll(n0->users));
    EXPECT_EQ(0, listCountAll(n1->users));
    // The design's nodes are still there and free without touching the object.
    EXPECT_EQ(2, listCountAll(design));
}

TEST_F(ObjectShared, FreeingASharedNodeFirst)
{
    // The node goes first: it leaves the object's outline list, and the object then
    // frees cleanly.
    listContains(design, nullptr, n0);
    // The listContains call above left the list's current position on n0, and that is the entry
    // removed here. nodeFree clears the node from its users' outlines, not from the design list,
    // so without this step TearDown would free n0 twice.
    listRemoveCurrent(design);
    nodeFree(n0);
    // Of the three entries n1 and the exit node remain.
    EXPECT_EQ(2, listCountAll(user->outlines));
    EXPECT_EQ(n1, listFirst(user->outlines, nullptr));
}

TEST_F(ObjectShared, UnlinkAndPredicates)
{
    EXPECT_EQ(0, objIsSelectedOrUsesSelected(user));
    n1->state = ITEM_SELECTED;
    // The object itself is not selected; one selected outline node is enough.
    EXPECT_EQ(1, objIsSelectedOrUsesSelected(user));
    EXPECT_EQ(0, objIsSelectedOrUsesSelected(owner));
    // Only removes n1 from the object's outlines, so a second call finds nothing and returns 0.
    EXPECT_EQ(1, objUnlinkNode(n1, user));
    EXPECT_EQ(0, objUnlinkNode(n1, user));
    // The node still lists the object after objUnlinkNode. Each call handles one direction, and a
    // full separation takes both.
    EXPECT_EQ(1, nodeRemoveUser(n1, user));
    EXPECT_EQ(0, nodeRemoveUser(n1, user));
    EXPECT_EQ(0, objHasOnlyRefNodes(user));
    EngObject* refsOnly = objNew();
    refsOnly->refNodes = nodeListNew(single(1001, 0, 0));
    EXPECT_EQ(1, objHasOnlyRefNodes(refsOnly));
    // An outline square among the reference nodes is enough to turn the answer to 0, so the kind
    // of node matters and not just the list it is in.
    nodeListAppend(refsOnly->refNodes, square(0, 0, 1));
    EXPECT_EQ(0, objHasOnlyRefNodes(refsOnly));
    objFree(refsOnly);
    EXPECT_EQ(0, objHasOnlyRefNodes(nullptr));
}

TEST_F(ObjectShared, ListsOfObjects)
{
    ItemList* objs = objListNew(user);
    listAppendItem(objs, owner);
    owner->state = ITEM_SELECTED;
    EXPECT_EQ(1, objListCountSelected(objs));
    EXPECT_EQ(2, objListCountLive(objs));
    EXPECT_EQ(owner, objListFirstSelected(objs));

    // Within an object the secondary part's paths come before the primary's, giving user
    // secondary, user primary, owner primary. The list borrows the paths and is destroyed without
    // freeing them.
    ItemList* paths = objListStitchPaths(objs, nullptr, 1, 1);
    ASSERT_NE(nullptr, paths);
    EXPECT_EQ(3, listCountAll(paths));
    EXPECT_EQ(listFirst(user->secondary->paths, nullptr), listNth(paths, nullptr, 0));
    EXPECT_EQ(listFirst(user->primary->paths, nullptr), listNth(paths, nullptr, 1));
    Path* ownerPath = static_cast<Path*>(listNth(paths, nullptr, 2));
    listDestroy(paths, nullptr);
    EXPECT_EQ(owner->primary, objListFindPartOfPath(objs, nullptr, ownerPath));

    ItemList* users = nodeListUsers(design, nullptr, nullptr);
    ASSERT_NE(nullptr, users);
    EXPECT_EQ(1, listCountAll(users)); // one distinct user of both nodes
    listDestroy(users, nullptr);
    // The filter drops the entry and exit nodes.
    ItemList* nodes = objListNodes(objs, 1, 1, nullptr, nodeIsOutline);
    ASSERT_NE(nullptr, nodes);
    EXPECT_EQ(3, listCountAll(nodes)); // n0, n1 and the owner's square
    listDestroy(nodes, nullptr);
    // With both switches off no nodes are gathered, and the result is null instead of an empty
    // list.
    EXPECT_EQ(nullptr, objListNodes(objs, 0, 0, nullptr, nullptr));

    EngRect r;
    // Only the selected owner is recoloured, and the rectangle covers just what changed, hence
    // left 100.
    EXPECT_EQ(1, objListSetColour(objs, 9, objIsSelected, &r));
    EXPECT_EQ(9, +owner->primary->colour);
    EXPECT_EQ(4, +user->primary->colour);
    EXPECT_EQ(100, +r.left);

    // Makes one new node per object: a two-point path of type 1009 whose corners are the object's
    // bounds and whose attribute is its colour. The owner's stitches run from x 100 to 110, so the
    // second corner has x 110.
    ItemList* boxes = objListBoxNodes(objs, nullptr);
    ASSERT_NE(nullptr, boxes);
    EXPECT_EQ(2, listCountAll(boxes));
    PathNode* box = static_cast<PathNode*>(listNth(boxes, nullptr, 1));
    EXPECT_EQ(0, +box->state);
    EXPECT_EQ(1009, +box->path->type);
    EXPECT_EQ(9, +box->path->attribute);
    EXPECT_EQ(110, +box->path->points[1].x);
    // These nodes were created for the list and are in no other list, so they are freed with it.
    nodeListFree(boxes, freeNodeItem);

    ItemList* copies = objListCopy(objs, objIsSelected);
    ASSERT_NE(nullptr, copies);
    EXPECT_EQ(1, listCountAll(copies));
    objListFree(copies, freeObjItem);

    objListDeleteSelected(objs);
    EXPECT_EQ(-1, +owner->state);
    // The deleted object is no longer live, so it is not removed and stays in the list.
    EXPECT_EQ(0, objListRemoveLive(objs, owner));
    EXPECT_EQ(1, objListHas(objs, owner));
    // Both objects belong to the fixture, so only the list goes.
    listDestroy(objs, nullptr);
}

TEST_F(ObjectShared, TransformsMoveStitchesAndOwnedNodes)
{
    // Moves the stitches and the object's reference nodes, the entry from x 1 to 6. The shared
    // outlines stay because other objects may use them.
    objTranslate(user, 5, 0, 0);
    EXPECT_FLOAT_EQ(5.0f, +static_cast<Path*>(listFirst(user->primary->paths, nullptr))->points[0].x);
    EXPECT_EQ(5, +user->primary->rect.left);
    EXPECT_EQ(0, +n0->rect.left); // shared nodes stay
    PathNode* entry = static_cast<PathNode*>(listFirst(user->refNodes, nullptr));
    EXPECT_FLOAT_EQ(6.0f, +entry->path->points[0].x);
    objTranslate(owner, 0, 10, 0);
    // The owner's outline is its own, so it moves along: 100 + 10 = 110.
    EXPECT_EQ(110, +static_cast<PathNode*>(listFirst(owner->outlines, nullptr))->rect.top);

    objFlagStitches(owner, 0, 0, 0);
    EXPECT_EQ(1, objHasFlaggedPoint(owner, 4));
    // Moves only flagged points. All of the owner's stitches were flagged above, so x goes from
    // 100 to 101.
    objTranslateFlagged(owner, 1, 0, 0);
    EXPECT_FLOAT_EQ(101.0f, +static_cast<Path*>(listFirst(owner->primary->paths, nullptr))->points[0].x);
    objUnflagStitches(owner, 0, 0, 0);
    EXPECT_EQ(0, objHasFlaggedPoint(owner, 4));
    // With these arguments x changes sign, so the stitches at 101 and 111 land at -101 and -111,
    // and the former right edge becomes the left one.
    objMirror(owner, 0, 0, 0);
    EXPECT_EQ(-111, +owner->primary->rect.left);
    // Doubling gives x from -222 to -202 and y 220. The second polygon below is laid round exactly
    // these points.
    objScale(owner, 2, 2, 0);
    EXPECT_EQ(-222, +owner->primary->rect.left);

    ItemList* objs = objListNew(owner);
    PathPoint farAway[3] = {pt(1000, 1000), pt(1010, 1000), pt(1000, 1010)};
    objListFlagStitchesInPolygon(objs, nullptr, farAway, 3);
    // None of the stitches lies in the far triangle, so nothing is flagged.
    EXPECT_EQ(0, objHasFlaggedPoint(owner, 4));
    PathPoint around[4] = {pt(-250, 200), pt(0, 200), pt(0, 240), pt(-250, 240)};
    objListFlagStitchesInPolygon(objs, nullptr, around, 4);
    EXPECT_EQ(1, objHasFlaggedPoint(owner, 4));
    listDestroy(objs, nullptr);
}

TEST_F(ObjectShared, PurgeAndRemoveFromLists)
{
    // Removing without freeing unregisters the object from the shared nodes.
    ItemList* objs = objListNew(user);
    listAppend(objs, owner);
    EngRect r;
    // The predicate picks objects that share their outlines, which is only user. The 0 means it is
    // taken out but not freed, and the rectangle reports its bounds.
    EXPECT_EQ(
        1, objListRemove(
               objs, [](void* o) { return static_cast<EngObject*>(o)->ownsOutlines == 0 ? 1 : 0; }, 0, &r));
    EXPECT_EQ(0, listCountAll(n0->users));
    EXPECT_EQ(0, +r.left);
    EXPECT_EQ(1, listCountAll(objs));
    // The object is still alive, so it can be registered again, as is needed when it goes back
    // into use.
    objLinkPaths(user);
    EXPECT_EQ(1, listCountAll(n0->users));

    // Purging a deleted sharing object frees it and leaves the shared nodes alive.
    ItemList* more = objListNew(nullptr);
    // Both lists now hold owner, so neither of them may free it; TearDown does.
    EXPECT_EQ(1, objListAppendAll(more, objs));
    EXPECT_EQ(0, objListAppendAll(more, nullptr));
    listAppend(more, user);
    user->state = ITEM_DELETED;
    // Frees user, which also drops it from the users of n0, so the pointer has to be cleared next.
    objListPurgeDeleted(more);
    user = nullptr;
    EXPECT_EQ(1, listCountAll(more));
    EXPECT_EQ(0, listCountAll(n0->users));
    EXPECT_EQ(2, listCountAll(design));
    // Takes the object out without freeing it.
    EXPECT_EQ(1, objListRemoveLive(more, owner));
    listDestroy(more, nullptr);
    listDestroy(objs, nullptr);
}

TEST(ObjectAccess, BoundsUniteOnlyValidRectangles)
{
    EngObject* o = objNew();
    EngRect r;
    EXPECT_EQ(0, objBounds(o, &r)); // no parts
    o->primary = partNew();
    o->secondary = partNew();
    // Success only says that a part exists. Callers must still look for right -1 before using the
    // rectangle.
    ASSERT_EQ(1, objBounds(o, &r)); // parts, none valid: the empty rectangle
    EXPECT_EQ(-1, +r.right);
    EXPECT_EQ(0, +r.left);
    o->primary->rect = EngRect{100, 200, 150, 250};
    ASSERT_EQ(1, objBounds(o, &r));
    EXPECT_EQ(100, +r.left); // not stretched to the origin by the empty secondary
    EXPECT_EQ(200, +r.top);
    o->secondary->rect = EngRect{90, 300, 95, 310};
    // Unites 100..150 by 200..250 with 90..95 by 300..310, giving left 90 and bottom 310.
    ASSERT_EQ(1, objBounds(o, &r));
    EXPECT_EQ(90, +r.left);
    EXPECT_EQ(310, +r.bottom);
    EXPECT_EQ(0, objBounds(o, nullptr));

    EngObject* empty = objNew();
    empty->primary = partNew();
    ItemList* list = objListNew(empty);
    listAppend(list, o);
    // The first object succeeds with an empty rectangle, which must be left out of the union or
    // left and top would drop to 0.
    ASSERT_EQ(1, objListBounds(list, nullptr, &r));
    EXPECT_EQ(90, +r.left);
    EXPECT_EQ(200, +r.top);

    EngRect removed;
    // A null filter matches both objects, and the 1 frees them on removal, so only the list is
    // left to destroy. Their bounds are still reported.
    EXPECT_EQ(1, objListRemove(list, nullptr, 1, &removed));
    EXPECT_EQ(0, listCountAll(list));
    EXPECT_EQ(90, +removed.left);
    listDestroy(list, nullptr);
}

TEST(ObjectAccess, StitchEndsAndEndPoints)
{
    EngObject* o = objNew();
    addStitches(&o->primary, 0, 0, 3, 1);
    Path* fp = nullptr;
    PathPoint* first = nullptr;
    PathPoint* last = nullptr;
    // Outputs that are not wanted may be null, here the path of the last point.
    ASSERT_EQ(1, objFindStitchEnds(o, &fp, &first, nullptr, &last));
    EXPECT_FLOAT_EQ(0.0f, +first->x);
    EXPECT_FLOAT_EQ(20.0f, +last->x);
    // Set to a nonzero kind to show that objEndPoints hands out a point with the kind cleared and
    // the position kept.
    first->kind = 43;
    PathPoint in, out;
    ASSERT_EQ(1, objEndPoints(o, &in, &out));
    EXPECT_EQ(0, +in.kind);
    EXPECT_FLOAT_EQ(20.0f, +out.x);

    // A secondary part without stitches fails the first end.
    o->secondary = partNew();
    o->secondary->paths = listNew(nullptr);
    EXPECT_EQ(0, objFindStitchEnds(o, nullptr, &first, nullptr, nullptr));
    EXPECT_EQ(nullptr, first);
    // Asking for the last end alone succeeds, because it comes from the primary part, which does
    // have stitches.
    EXPECT_EQ(1, objFindStitchEnds(o, nullptr, nullptr, nullptr, &last));
    EXPECT_EQ(0, objFindStitchEnds(nullptr, nullptr, &first, nullptr, &last));
    objFree(o);
}

TEST(ObjectAccess, ColoursAndStats)
{
    EngObject* o = objNew();
    o->primary = partNew();
    // Without stitch paths there is nothing to colour, so the call fails and the part's own colour
    // stays 0.
    EXPECT_EQ(0, objSetPrimaryColor(o, 5));
    EXPECT_EQ(0, +o->primary->colour);
    addStitches(&o->primary, 0, 0, 2, 3);
    addStitches(&o->primary, 0, 0, 2, 8);
    // The object has no secondary part yet, so the setter returns 0.
    EXPECT_EQ(1, objSetSecondaryColor(o, 1) == 0);

    int colours[256], n = 0;
    ASSERT_EQ(1, objPrimaryColors(o, colours, &n));
    // The colours appear in the order of the paths, 3 and then 8.
    EXPECT_EQ(2, n);
    EXPECT_EQ(3, colours[0]);
    EXPECT_EQ(8, colours[1]);
    o->primary->colour = 0;
    // Takes the part's colour from its first path. The secondary part added below has no paths and
    // falls back on the primary's colour.
    objSyncPartColors(o);
    EXPECT_EQ(3, +o->primary->colour);
    o->secondary = partNew();
    objSyncPartColors(o);
    EXPECT_EQ(3, +o->secondary->colour);

    // Each entry is index + 100 plus a multiple of 0x10000. The colour is stored in 16 bits, so
    // the high part drops out and 3 becomes 103.
    int table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = i + 0x10000 * 7 + 100;
    EXPECT_EQ(1, objPrimaryRemapColors(o, table));
    EXPECT_EQ(103, +static_cast<Path*>(listFirst(o->primary->paths, nullptr))->attribute);
    EXPECT_EQ(1, objSetPrimaryColor(o, 12));
    // Setting the colour reaches the second path too, which had just been remapped from 8 to 108.
    EXPECT_EQ(12, +static_cast<Path*>(listNth(o->primary->paths, nullptr, 1))->attribute);
    objFree(o);

    ItemList* many = listNew(nullptr);
    std::vector<Path*> made;
    for (int i = 0; i < 300; ++i) {
        Path* p = pathNewWithCount(1, 1004, static_cast<int16_t>(i));
        made.push_back(p);
        listAppend(many, p);
    }
    EXPECT_EQ(1, pathListColors(many, colours, &n));
    // There are 300 different colours, but collecting stops at 256, the size of the caller's
    // array.
    EXPECT_EQ(256, n);
    listDestroy(many, [](void* p) { pathFree(static_cast<Path*>(p)); });

    struct Case {
        // Two objects of colour 3 give one colour and no change. Colours 0 and 5 give two colours
        // and one change, so 0 counts as a colour like the others.
        int16_t c1, c2;
        int colours, changes;
    } cases[] = {{3, 3, 1, 0}, {0, 5, 2, 1}};
    for (const Case& c : cases) {
        EngObject* a = objNew();
        EngObject* b = objNew();
        addStitches(&a->primary, 0, 0, 2, c.c1);
        addStitches(&b->primary, 0, 0, 3, c.c2);
        ItemList* list = objListNew(a);
        listAppend(list, b);
        // Starting at -1 makes an output that is not written stand out from a real 0.
        int nc = -1, ch = -1;
        // The return value is the number of stitch points, 2 + 3.
        EXPECT_EQ(5, objListStats(list, nullptr, &nc, &ch));
        EXPECT_EQ(+c.colours, nc);
        EXPECT_EQ(+c.changes, ch);
        objListFree(list, freeObjItem);
    }
}

TEST(ObjectAccess, StitchRuns)
{
    ObjectPart* part = partNew();
    PointF entry = {0, 0}, exit = {250, 0};
    // With an entry but no exit the run is a single point.
    ASSERT_EQ(1, partSetStitchRun(part, &entry, nullptr, 100, nullptr, 0, 4));
    Path* p = static_cast<Path*>(listFirst(part->paths, nullptr));
    EXPECT_EQ(1, +p->count);
    EXPECT_EQ(1004, +p->type);
    EXPECT_EQ(4, +p->attribute);
    ASSERT_EQ(1, partSetStitchRun(part, &entry, &exit, 100, nullptr, 0, 4));
    p = static_cast<Path*>(listFirst(part->paths, nullptr));
    EXPECT_EQ(4, +p->count); // 250 at length 100: three stitches
    EXPECT_EQ(250, +part->rect.right);
    // Dividing 250 by 0.005 would give 50000 stitches. So short a length is not used, and just
    // entry and exit remain.
    ASSERT_EQ(1, partSetStitchRun(part, &entry, &exit, 0.005f, nullptr, 0, 4));
    EXPECT_EQ(2, +static_cast<Path*>(listFirst(part->paths, nullptr))->count);
    PointF run[2] = {{10, 0}, {20, 0}};
    // Entry stitch, run and exit stitch each bring both of their ends, so the joints appear twice:
    // 2 + 2 + 2 = 6 points.
    ASSERT_EQ(1, partSetStitchRun(part, &entry, &exit, 0, run, 2, 4));
    p = static_cast<Path*>(listFirst(part->paths, nullptr));
    EXPECT_EQ(6, +p->count); // entry, run[0] | run | run[1], exit
    // Each successful call replaces the previous run, which is why the path is fetched again after
    // it.
    EXPECT_EQ(1, listCountAll(part->paths));
    // Without an entry its stitch falls away, leaving 2 + 2 points.
    ASSERT_EQ(1, partSetStitchRun(part, nullptr, &exit, 0, run, 2, 4));
    EXPECT_EQ(4, +static_cast<Path*>(listFirst(part->paths, nullptr))->count);
    ASSERT_EQ(1, partSetStitchRun(part, nullptr, &exit, 0, nullptr, 0, 4));
    EXPECT_EQ(1, +static_cast<Path*>(listFirst(part->paths, nullptr))->count);
    // With no points at all the call fails and keeps the run that was there, so the count below is
    // still 1.
    EXPECT_EQ(0, partSetStitchRun(part, nullptr, nullptr, 0, nullptr, 0, 4));
    EXPECT_EQ(1, partStitchCount(part));

    // The segment is a new Path that belongs to the caller.
    Path* seg = stitchSegment(run, 2, 4, 2);
    ASSERT_NE(nullptr, seg);
    EXPECT_EQ(4, +seg->count);
    pathFree(seg);
    EXPECT_EQ(nullptr, stitchSegment(nullptr, 2, 4, 2));

    ASSERT_EQ(1, partSetStitchRun(part, &entry, &exit, 0, nullptr, 0, 4));
    Path* before = static_cast<Path*>(listFirst(part->paths, nullptr));
    // Splits the 250 long stitch at length 50 into five, so the path has 6 points. The Path record
    // is changed in place, and pointers to it stay valid.
    partResampleStitches(part, 0, 50);
    EXPECT_EQ(before, listFirst(part->paths, nullptr)); // record identity kept
    EXPECT_EQ(6, +before->count);
    partResampleStitchesB(part, 0, 50);
    EXPECT_EQ(1004, +before->type);
    partFree(part);
}

// Every code 2001-2089 against the family table.
TEST(ObjectTypes, FamiliesOfEveryKind)
{
    // Both ends of the range are included.
    auto in = [](int t, int lo, int hi) { return t >= lo && t <= hi; };
    for (int t = 2001; t <= 2089; ++t) {
        const bool fill = in(t, 2002, 2007) || t == 2009 || in(t, 2012, 2017) || t == 2042;
        const bool radial = in(t, 2018, 2032) || t == 2089;
        const bool radial2027 = in(t, 2027, 2032) || t == 2089;
        const bool line = in(t, 2033, 2037) || t == 2040 || t == 2054 || t == 2055 || t == 2082;
        const bool jump = t == 2054 || t == 2082;
        const bool motif = t == 2007 || t == 2037;
        const bool split =
            in(t, 2002, 2006) || in(t, 2008, 2010) || in(t, 2012, 2017) || t == 2044 || t == 2045;
        const bool secondary = in(t, 2043, 2053) || in(t, 2067, 2076);
        const bool setA = t == 2004 || t == 2009 || t == 2010 || t == 2026 || t == 2032;
        const bool setB = in(t, 2018, 2026) || t == 2042 || t == 2065 || t == 2066;
        // The functions return int, so only zero against nonzero is compared. The code is printed
        // on failure because the loop alone would not show which one broke.
        EXPECT_EQ(fill, objTypeIsFillFamily(t) != 0) << t;
        EXPECT_EQ(radial, objTypeIsRadial(t) != 0) << t;
        EXPECT_EQ(radial2027, objTypeIsRadial2027(t) != 0) << t;
        EXPECT_EQ(line, objTypeIsLine(t) != 0) << t;
        EXPECT_EQ(jump, objTypeIsJump(t) != 0) << t;
        EXPECT_EQ(motif, objTypeIsMotif(t) != 0) << t;
        EXPECT_EQ(split, objTypeNeedsSplit(t) != 0) << t;
        EXPECT_EQ(secondary, objTypeIsSecondaryKind(t) != 0) << t;
        EXPECT_EQ(setA, objTypeIs2004Set(t) != 0) << t;
        EXPECT_EQ(setB, objTypeIs2018Set(t) != 0) << t;

        // Second parts by the table's column.
        const bool underlay = in(t, 2002, 2006) || in(t, 2008, 2010) || t == 2041 || t == 2042;
        const bool radialSecond = t == 2018 || t == 2022 || t == 2027 || t == 2089;
        const bool extra = t == 2026 || t == 2032;
        const bool plain = t == 2007 || t == 2011 || in(t, 2012, 2017) || in(t, 2019, 2021) ||
                           in(t, 2023, 2025) || in(t, 2028, 2031) || in(t, 2033, 2040) || t == 2054 ||
                           t == 2055 || t == 2088;
        const bool any = underlay || radialSecond || extra || plain;
        EXPECT_EQ(any, objTypeAllowsSecond(t, 2001) != 0) << t;
        EXPECT_EQ(underlay, objTypeAllowsSecond(t, 2044) != 0) << t;
        EXPECT_EQ(underlay, objTypeAllowsSecond(t, 2045) != 0) << t;
        EXPECT_EQ(radialSecond, objTypeAllowsSecond(t, 2046) != 0) << t;
        EXPECT_EQ(radialSecond, objTypeAllowsSecond(t, 2053) != 0) << t;
        EXPECT_EQ(extra, objTypeAllowsSecond(t, 2043) != 0) << t;
        // Type 2002 is a first part only, so it is refused as second part for each code in the
        // loop.
        EXPECT_EQ(0, objTypeAllowsSecond(t, 2002)) << t;

        // The object versions must give the same answers by looking at the type of the primary
        // part.
        EngObject* o = objNew();
        o->primary = partNew();
        o->primary->type = t;
        EXPECT_EQ(fill, objIsFillFamily(o) != 0);
        EXPECT_EQ(radial, objIsRadial(o) != 0);
        EXPECT_EQ(radial2027, partIsRadial2027(o->primary) != 0);
        EXPECT_EQ(line, objIsLine(o) != 0);
        EXPECT_EQ(jump, objIsJump(o) != 0);
        EXPECT_EQ(t == 2040, objIsType2040(o) != 0);
        EXPECT_EQ(t == 2055, objIsFrameMove(o) != 0);
        objFree(o);
    }
    // Kind 2050 lies between the two kinds tried in the loop and follows the same rule: 2018
    // accepts it, 2019 does not.
    EXPECT_EQ(1, objTypeAllowsSecond(2018, 2050));
    EXPECT_EQ(0, objTypeAllowsSecond(2019, 2050));
    // A code that is itself a second part takes no second part of its own.
    EXPECT_EQ(0, objTypeAllowsSecond(2043, 2001));
    EXPECT_EQ(0, objIsFillFamily(nullptr));
}

TEST(ObjectTypes, ModesStatesAndMarks)
{
    EngObject* o = objNew();
    o->primary = partNew();
    o->primary->type = 2039;
    for (int mode : {3, 4, 5, 6}) {
        o->primary->params.mode = mode;
        EXPECT_EQ(mode == 4 || mode == 5, objIs2039Mode45(o) != 0) << mode;
    }
    o->primary->type = 2040;
    o->state = ITEM_NORMAL;
    EXPECT_EQ(0, objIsSelectedManual(o));
    objSelect(o);
    // Needs both the primary type 2040 and the selected state.
    EXPECT_EQ(1, objIsSelectedManual(o));
    objLock(o);
    // A locked object ignores select and toggle and keeps state 3. This differs from
    // nodeListSelectLive, which selects locked nodes too.
    objSelect(o);
    objToggleSelect(o);
    EXPECT_EQ(3, +o->state);
    // Unlocking leads to normal, not back to the selection the object had before it was locked.
    objUnlock(o);
    EXPECT_EQ(1, +o->state);
    objToggleSelect(o);
    EXPECT_EQ(2, +o->state);
    objDeselect(o);
    EXPECT_EQ(1, +o->state);

    EngObject* a = objNew();
    EngObject* b = objNew();
    ItemList* list = objListNew(a);
    listAppend(list, b);
    listAppend(list, o);
    EXPECT_EQ(1, objListLockAll(list));
    EXPECT_EQ(3, +a->state);
    EXPECT_EQ(1, objListUnlockAll(list));
    EXPECT_EQ(1, +a->state);
    // Marks b and o, the last two members, and returns the earlier of them.
    EXPECT_EQ(b, objListMarkLastTwo(list, nullptr));
    EXPECT_EQ(1, objIsMarkedEnd(o));
    EXPECT_EQ(1, objIsMarkedEnd(b));
    EXPECT_EQ(0, objIsMarkedEnd(a));
    a->extra2 = 1;
    b->extra2 = 2;
    // Exchanges the contents of the two records while their addresses stay, so list entries that
    // point to a and b now show each other's data.
    objSwap(a, b);
    EXPECT_EQ(2, +a->extra2);
    objListFree(list, freeObjItem);
}

} // namespace
