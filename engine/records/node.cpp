/*
 * Makes, copies, frees and tests path nodes, which tie a path to a state, a stored rectangle and a
 * list of the objects using it, and works on lists of such nodes. A node owns its path:
 * constructors that build one free it when no node can be made, and nodeFree releases it with the
 * node. The link to objects runs both ways, through users here and outlines in the object, and
 * nodeClear undoes both ends. Deletion takes two steps: a node is marked through its state, then
 * nodeListPurgeDeleted removes and frees it. Functions that walk, count or search move the list's
 * shared cursor, so they must not run on a list the caller is walking.
 */
#include "engine/records/node.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/geometry/shape.h"
#include "engine/records/itemlistops.h"
#include "engine/records/path.h"
#include "engine/records/points.h"
#include "engine/records/rect.h"
#include "engine/records/rectunite.h"

PathNode* nodeInit(PathNode* node)
{
    if (!node)
        return node;
    // Must come before the rectangle is set, or it would wipe it. It also drops any path and users
    // pointers without releasing them, so a node in use has to go through nodeClear first.
    std::memset(node, 0, sizeof(*node));
    node->rect = rectEmpty();
    return node;
}

PathNode* nodeNew()
{
    // A failed malloc needs no test here, since nodeInit hands a null straight back.
    return nodeInit(static_cast<PathNode*>(std::malloc(sizeof(PathNode))));
}

// The node takes over the path itself, not a copy. When null is returned the path still belongs to
// the caller; nodeOwningPath covers the case where it should be freed instead.
PathNode* nodeNewFromPath(Path* path)
{
    if (!path)
        return nullptr;
    PathNode* node = nodeNew();
    if (!node)
        return nullptr;
    node->state = ITEM_NORMAL;
    node->path = path;
    rectOfPath(&node->rect, path);
    return node;
}

// A node holding the given new path; the path is freed when no node can be made.
static PathNode* nodeOwningPath(Path* path)
{
    // Lets the constructors below pass on a freshly built path unchecked: a null path simply gives
    // a null node.
    PathNode* node = nodeNewFromPath(path);
    if (!node)
        pathFree(path);
    return node;
}

PathNode* nodeNewFromPathCopy(const Path* path)
{
    if (!path)
        return nullptr;
    return nodeOwningPath(pathCopy(path, nullptr));
}

PathNode* nodeNewFromPointsF(const PointF* points, int n, int type, int16_t attribute)
{
    return nodeOwningPath(pathFromPointsF(points, n, type, attribute));
}

PathNode* nodeNewFromPoints(const PathPoint* points, int n, int type, int16_t attribute)
{
    return nodeOwningPath(pathFromPoints(points, n, type, attribute));
}

PathNode* nodeFromRun(int type, const PathPoint* points, int count, int16_t shapeParam2, int16_t attribute)
{
    return nodeOwningPath(pathFromRun(type, points, count, shapeParam2, attribute));
}

PathNode* nodeFromRunF(int type, const PointF* points, int count, int16_t shapeParam2, int16_t attribute)
{
    if (!points || count <= 0)
        return nullptr;
    // Runs of up to 16 points use the stack and longer ones the heap, so 16 points allocate
    // nothing here and 17 do. The comparison with local at the end decides whether there is
    // anything to free.
    PathPoint local[16];
    PathPoint* buf = local;
    if (count > 16) {
        buf = static_cast<PathPoint*>(std::malloc(static_cast<size_t>(count) * sizeof(PathPoint)));
        if (!buf)
            return nullptr;
    }
    // One kind is given to the whole run, because PointF input carries just coordinates: 2 for
    // types 1007 and 1008, 0 for the others.
    const uint8_t kind = (type == 1007 || type == 1008) ? 2 : 0;
    for (int i = 0; i < count; ++i) {
        buf[i].x = points[i].x;
        buf[i].y = points[i].y;
        buf[i].kind = kind;
        buf[i].flags = 0;
    }
    PathNode* node = nodeFromRun(type, buf, count, shapeParam2, attribute);
    if (buf != local)
        std::free(buf);
    return node;
}

// Unlike nodeNewFromPath this does not measure the path, so the rectangle stays the empty one from
// nodeInit until nodeRefreshRect is called after the points are filled in.
PathNode* nodeNewEmptyPath(int n, int type, int16_t attribute)
{
    if (n <= 0)
        return nullptr;
    Path* path = pathNewWithCount(n, type, attribute);
    if (!path)
        return nullptr;
    PathNode* node = nodeNew();
    if (!node) {
        pathFree(path);
        return nullptr;
    }
    node->state = ITEM_NORMAL;
    node->path = path;
    return node;
}

// Types 1009, 1010 and 1025 are turned into plain points first, and the node gets the type
// reported by that conversion instead of the one passed in. For other types shapeParam2 is not
// used.
PathNode* nodeNewShape(const PathPoint* points, int n, int type, int16_t attribute, int16_t shapeParam2)
{
    if (type != 1009 && type != 1010 && type != 1025)
        return nodeNewFromPoints(points, n, type, attribute);
    if (!points || n <= 0)
        return nullptr;
    // The first call has no output buffer and gives the number of points to allocate; the second,
    // with the same arguments, fills the buffer.
    const int m = shapeToPoints(type, const_cast<PathPoint*>(points), n, 0, shapeParam2, nullptr, nullptr);
    if (m <= 0)
        return nullptr;
    PathPoint* buf = static_cast<PathPoint*>(std::malloc(static_cast<size_t>(m) * sizeof(PathPoint)));
    if (!buf)
        return nullptr;
    int32_t plainType = 0;
    const int got = shapeToPoints(type, const_cast<PathPoint*>(points), n, 0, shapeParam2, &plainType, buf);
    // The second count must fit the buffer sized by the first: with m at 40, a result from 1 to 40
    // is used and 0 or 41 gives null.
    PathNode* node = got > 0 && got <= m ? nodeNewFromPoints(buf, got, plainType, attribute) : nullptr;
    std::free(buf);
    return node;
}

// Either node may be null, and with b null this is a plain copy. State, reserved bytes and extra
// come from a when it is given, else from b; the path is built from both and the rectangle is then
// measured from it.
PathNode* nodeCopyMerged(const PathNode* a, const PathNode* b)
{
    if (!a && !b)
        return nullptr;
    const PathNode* head = a ? a : b;
    PathNode* node = nodeNew();
    if (!node)
        return nullptr;
    std::memcpy(node->reserved, head->reserved, sizeof(node->reserved));
    node->state = head->state;
    node->rect = head->rect;
    node->extra = head->extra;
    node->path = pathCopy(a ? a->path : nullptr, b ? b->path : nullptr);
    if (!node->path) {
        // A plain free is enough, because the new node has neither path nor users yet.
        std::free(node);
        return nullptr;
    }
    rectOfPath(&node->rect, node->path);
    ItemList* usersA = a ? a->users : nullptr;
    ItemList* usersB = b ? b->users : nullptr;
    // The new list shares the object pointers. The objects' outlines lists are not touched, so a
    // caller who needs the link back to the copy must add it. When both lists are empty, users
    // stays null.
    if (usersA || usersB)
        node->users = listJoinNew(usersA, nullptr, usersB, nullptr);
    return node;
}

// Empties the node but keeps the record, its state and its rectangle. The objects themselves
// survive; they just lose this node from their outlines.
void nodeClear(PathNode* node)
{
    if (!node)
        return;
    pathFree(node->path);
    node->path = nullptr;
    if (node->users) {
        // The walk uses the cursor of users while the removal moves that of each object's
        // outlines, so the two do not disturb each other. A caller walking an object's outlines
        // must take a snapshot before clearing nodes in it.
        for (void* it = listFirst(node->users, nullptr); it; it = listNext(node->users, nullptr)) {
            EngObject* obj = static_cast<EngObject*>(it);
            itemListRemoveItem(obj->outlines, node);
        }
        listDestroy(node->users, nullptr);
        node->users = nullptr;
    }
}

void nodeFree(PathNode* node)
{
    if (!node)
        return;
    nodeClear(node);
    std::free(node);
}

// Drops just this side of the link: the objects keep the node in their outlines, and a later
// nodeFree can no longer find them to take it out.
void nodeDropUsers(PathNode* node)
{
    if (!node)
        return;
    listDestroy(node->users, nullptr);
    node->users = nullptr;
}

static PathNode* asNode(void* item)
{
    return static_cast<PathNode*>(item);
}

// Gives nodeFree the exact signature of ListItemFn, as calling it through a cast function pointer
// would be undefined behaviour.
static void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

int nodeIsDeleted(void* item)
{
    return item && asNode(item)->state < 0 ? 1 : 0;
}
// The exact opposite of nodeIsDeleted, so state 0 and even a null item count as live.
int nodeIsLive(void* item)
{
    return nodeIsDeleted(item) ? 0 : 1;
}
int nodeIsLocked(void* item)
{
    return item && asNode(item)->state == ITEM_LOCKED ? 1 : 0;
}
int nodeIsNotLocked(void* item)
{
    return nodeIsLocked(item) ? 0 : 1;
}
int nodeIsSelected(void* item)
{
    return item && asNode(item)->state == ITEM_SELECTED ? 1 : 0;
}
// Not the plain opposite of nodeIsSelected: null fails both. Any other state passes, including
// locked and deleted nodes.
int nodeIsNotSelected(void* item)
{
    return item && asNode(item)->state != ITEM_SELECTED ? 1 : 0;
}

// Gives 0 for a node whose state is 0 or negative, so the type tests below are stricter than
// nodeIsLive: a node fresh from nodeNew is live but matches no type. A match also proves that the
// path is not null, which callers rely on when they use it unchecked.
static int nodePathType(void* item)
{
    const PathNode* n = asNode(item);
    if (!n || n->state <= 0 || !n->path)
        return 0;
    return n->path->type;
}

int nodeIsEntry(void* item)
{
    return nodePathType(item) == 1001 ? 1 : 0;
}
int nodeIsExit(void* item)
{
    return nodePathType(item) == 1002 ? 1 : 0;
}
int nodeIsGuide(void* item)
{
    return nodePathType(item) == 1003 ? 1 : 0;
}

// Types 1005 to 1014 pass as a range, with 1024 and 1025 added; 1004 and 1015 do not.
int nodeIsOutline(void* item)
{
    const int t = nodePathType(item);
    return (t >= 1005 && t <= 1014) || t == 1024 || t == 1025 ? 1 : 0;
}

// Counting moves the cursor of the node's users list, so this predicate must not be applied to a
// node whose users are being walked.
int nodeIsSelectedUnshared(void* item)
{
    if (!nodeIsSelected(item))
        return 0;
    ItemList* users = asNode(item)->users;
    return !users || listCountAll(users) == 0 ? 1 : 0;
}

static int objectIsNotSelected(void* item)
{
    return item && static_cast<EngObject*>(item)->state != ITEM_SELECTED ? 1 : 0;
}

// Searches for a counterexample, an object that is not selected. An existing but empty users list
// therefore gives 1 here and 0 in nodeUsersNotAllSelected, while a null list gives 0 in both.
int nodeUsersAllSelected(void* item)
{
    if (!nodeIsSelected(item) || !asNode(item)->users)
        return 0;
    return listFirst(asNode(item)->users, objectIsNotSelected) ? 0 : 1;
}

int nodeUsersNotAllSelected(void* item)
{
    if (!nodeIsSelected(item) || !asNode(item)->users)
        return 0;
    return listFirst(asNode(item)->users, objectIsNotSelected) ? 1 : 0;
}

// Returns the stored rectangle without measuring the path again, and leaves out untouched when
// that rectangle is not valid.
int nodeGetRect(const PathNode* node, EngRect* out)
{
    if (!node || !rectIsValid(node->rect))
        return 0;
    if (out)
        *out = node->rect;
    return 1;
}

int nodeRefreshRect(PathNode* node)
{
    if (!node)
        return 0;
    // Measured into a local first, so that a failure keeps the node's previous rectangle.
    EngRect r;
    if (!rectOfPath(&r, node->path))
        return 0;
    node->rect = r;
    return 1;
}

// With refresh set, each passing node's stored rectangle is updated on the way; one that cannot be
// measured contributes its old rectangle. When no rectangle was taken in, the result is 0 and out
// keeps its value.
static int boundsOf(ItemList* list, ListPredicate predicate, EngRect* out, bool refresh)
{
    EngRect all = rectEmpty();
    bool any = false;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        PathNode* node = asNode(it);
        if (refresh)
            nodeRefreshRect(node);
        rectUniteValid(&all, &any, node->rect);
    }
    if (!any)
        return 0;
    if (out)
        *out = all;
    return 1;
}

int nodeListBounds(ItemList* list, ListPredicate predicate, EngRect* out)
{
    return boundsOf(list, predicate, out, false);
}

int nodeListBoundsRefresh(ItemList* list, ListPredicate predicate, EngRect* out)
{
    return boundsOf(list, predicate, out, true);
}

ItemList* nodeListNew(PathNode* first)
{
    return listNew(first);
}
void nodeListFree(ItemList* list, ListItemFn callback)
{
    listDestroy(list, callback);
}
int nodeListAppend(ItemList* list, PathNode* node)
{
    return listAppend(list, node);
}
int nodeListInsertAfter(ItemList* list, PathNode* node)
{
    return listInsertAfter(list, node);
}
int nodeListInsertBefore(ItemList* list, PathNode* node)
{
    return listInsertBefore(list, node);
}

PathNode* nodeListNth(ItemList* list, ListPredicate predicate, int n)
{
    return asNode(listNth(list, predicate, n));
}

int nodeListIndexOf(ItemList* list, ListPredicate predicate, PathNode* node)
{
    return listIndexOf(list, predicate, node);
}

int nodeListCountLive(ItemList* list)
{
    return listCount(list, nodeIsLive);
}
int nodeListCountSelected(ItemList* list)
{
    return listCount(list, nodeIsSelected);
}
PathNode* nodeListFirstLive(ItemList* list)
{
    return asNode(listFirst(list, nodeIsLive));
}
PathNode* nodeListNextLive(ItemList* list)
{
    return asNode(listNext(list, nodeIsLive));
}
// The index counts live nodes alone: in a list of a deleted node, A and B, index 0 is A.
PathNode* nodeListNthLive(ItemList* list, int n)
{
    return asNode(listNth(list, nodeIsLive, n));
}
int nodeListIndexOfLive(ItemList* list, PathNode* node)
{
    return listIndexOf(list, nodeIsLive, node);
}
PathNode* nodeListFirstSelected(ItemList* list)
{
    return asNode(listFirst(list, nodeIsSelected));
}
PathNode* nodeListNextSelected(ItemList* list)
{
    return asNode(listNext(list, nodeIsSelected));
}
PathNode* nodeListNthSelected(ItemList* list, int n)
{
    return asNode(listNth(list, nodeIsSelected, n));
}

int nodeListHas(ItemList* list, PathNode* node)
{
    if (!list || !node)
        return 0;
    return listContains(list, nullptr, node);
}

// Takes the node out without freeing it, so the caller must still hold or release it. A deleted
// node is refused and stays for nodeListPurgeDeleted.
int nodeListRemoveLive(ItemList* list, PathNode* node)
{
    if (!node || !nodeIsLive(node))
        return 0;
    return itemListRemoveItem(list, node);
}

// Overwrites whatever non-negative state a node had, so the earlier state cannot be restored from
// the node.
void nodeListSelectLive(ItemList* list)
{
    itemListSetState<PathNode>(list, nodeIsLive, ITEM_SELECTED);
}

void nodeListDeselect(ItemList* list)
{
    itemListSetState<PathNode>(list, nodeIsSelected, ITEM_NORMAL);
}

PathNode* nodeListSelectNth(ItemList* list, int n)
{
    PathNode* node = nodeListNthLive(list, n);
    if (node)
        node->state = ITEM_SELECTED;
    return node;
}

// The index counts live nodes, as in nodeListSelectNth, not selected ones: with A, B and C live
// and just C selected, 2 deselects C.
PathNode* nodeListDeselectNth(ItemList* list, int n)
{
    PathNode* node = nodeListNthLive(list, n);
    if (node)
        node->state = ITEM_NORMAL;
    return node;
}

// Marks the nodes and nothing more; they stay in the list, linked to their objects, until
// nodeListPurgeDeleted runs.
void nodeListDeleteSelected(ItemList* list)
{
    itemListSetState<PathNode>(list, nodeIsSelected, ITEM_DELETED);
}

void nodeListPurgeDeleted(ItemList* list)
{
    // Each node leaves the list before it is freed, and nodeFree then also takes it out of the
    // outlines of its objects.
    itemListPurge(list, nodeIsDeleted, freeNodeItem);
}

// Afterwards both lists hold the same nodes, so just one of them may free them.
int nodeListAppendAll(ItemList* target, ItemList* source)
{
    return itemListAppendAll(target, source);
}

ItemList* nodeListCopy(ItemList* list, ListPredicate predicate)
{
    return itemListCopy(
        list, predicate, [](void* item) -> void* { return nodeCopyMerged(asNode(item), nullptr); },
        freeNodeItem);
}

static int nodeHasNoUsers(PathNode* node)
{
    return !node->users || listCountAll(node->users) == 0;
}

// Removes the passing nodes that no object uses; the union of their rectangles goes
// to out when given.
static int removeUnshared(ItemList* list, ListPredicate predicate, int freeNodes, EngRect* out)
{
    EngRect all = rectEmpty();
    bool anyRect = false;
    int removed = 0;
    // Works on a snapshot, since removing a node moves the cursor and freeing it would pull the
    // current item from under a live walk.
    for (void* it : itemListPassing(list, predicate)) {
        PathNode* node = asNode(it);
        // A node that some object still uses is skipped and stays in the list, even though it
        // passes the predicate.
        if (!nodeHasNoUsers(node) || !itemListRemoveItem(list, node))
            continue;
        ++removed;
        // Has to come before nodeFree, which releases the rectangle along with the node.
        rectUniteValid(&all, &anyRect, node->rect);
        if (freeNodes)
            nodeFree(node);
    }
    // Written even when nothing was removed, and then holds the empty rectangle, unlike in
    // boundsOf.
    if (out)
        *out = all;
    return removed > 0 ? 1 : 0;
}

int nodeListRemoveUnshared(ItemList* list, ListPredicate predicate, int freeNodes, EngRect* out)
{
    return removeUnshared(list, predicate, freeNodes, out);
}

// Carries the second list to nodeIsMemberOfOther, because a ListPredicate receives just the item.
// It is set for the length of one nodeListRemoveMembers call, so such calls must not overlap.
static ItemList* gMembersOf = nullptr;

static int nodeIsMemberOfOther(void* item)
{
    return gMembersOf && listContains(gMembersOf, nullptr, item) ? 1 : 0;
}

int nodeListRemoveMembers(ItemList* list, ItemList* other)
{
    gMembersOf = other;
    // The nodes are not freed, because the other list still holds them.
    const int r = removeUnshared(list, nodeIsMemberOfOther, 0, nullptr);
    gMembersOf = nullptr;
    return r;
}

int nodeListSetAttribute(ItemList* list, int16_t value, ListPredicate predicate, EngRect* out)
{
    EngRect all = rectEmpty();
    bool anyRect = false;
    int changed = 0;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        PathNode* node = asNode(it);
        if (!node->path)
            continue;
        node->path->attribute = value;
        ++changed;
        rectUniteValid(&all, &anyRect, node->rect);
    }
    if (out)
        *out = all;
    return changed > 0 ? 1 : 0;
}

void nodeListForEach(ItemList* list, ListPredicate predicate, NodeListFn function, float a, float b, float c)
{
    if (!list || !function)
        return;
    // The snapshot lets the function remove or free the node it is given, or move the list's
    // cursor. It must not free a node that comes later in the walk, as that pointer is still to be
    // used.
    for (void* it : itemListPassing(list, predicate))
        function(asNode(it), a, b, c);
}

// Stops at the first node that has no path or an open one. A list in which no node passes the
// predicate gives 1; a null list gives 0.
int nodeListAllClosed(ItemList* list, ListPredicate predicate)
{
    if (!list)
        return 0;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        const PathNode* node = asNode(it);
        if (!node->path || !pathTypeIsClosed(node->path->type))
            return 0;
    }
    return 1;
}

int nodeListGetOutlines(ItemList* list, Path** path1, Path** path2)
{
    if (path1)
        *path1 = nullptr;
    if (path2)
        *path2 = nullptr;
    const int n = listCount(list, nodeIsOutline);
    // One to three outlines are accepted. With one, path2 stays null; with three, the first two
    // are returned and the third is ignored; four give 0.
    if (n < 1 || n > 3)
        return 0;
    if (path1)
        *path1 = asNode(listNth(list, nodeIsOutline, 0))->path;
    if (n >= 2 && path2)
        *path2 = asNode(listNth(list, nodeIsOutline, 1))->path;
    return 1;
}

int nodeListFindType1003(ItemList* list, Path** path)
{
    if (path)
        *path = nullptr;
    PathNode* node = asNode(listFirst(list, nodeIsGuide));
    if (!node)
        return 0;
    if (path)
        *path = node->path;
    return 1;
}

// The outputs are cleared first and filled only when both nodes exist, so finding just one leaves
// all of them null. The point arrays are borrowed from the nodes' paths and must not be freed by
// the caller.
int nodeListFindTypePair(ItemList* list, PathNode** entry, PathPoint** entryPoints, PathNode** exit,
                         PathPoint** exitPoints)
{
    if (entry)
        *entry = nullptr;
    if (entryPoints)
        *entryPoints = nullptr;
    if (exit)
        *exit = nullptr;
    if (exitPoints)
        *exitPoints = nullptr;
    PathNode* in = asNode(listFirst(list, nodeIsEntry));
    PathNode* out = asNode(listFirst(list, nodeIsExit));
    if (!in || !out)
        return 0;
    if (entry)
        *entry = in;
    if (entryPoints)
        *entryPoints = in->path->points;
    if (exit)
        *exit = out;
    if (exitPoints)
        *exitPoints = out->path->points;
    return 1;
}

// Unlike nodeListFindTypePair, this leaves both outputs untouched on failure. The test for points
// comes first because element 0 of each path is read.
int nodeListTypePairStarts(ItemList* list, PointF* entry, PointF* exit)
{
    PathNode* in = asNode(listFirst(list, nodeIsEntry));
    PathNode* out = asNode(listFirst(list, nodeIsExit));
    if (!in || !out || !pathHasPoints(in->path) || !pathHasPoints(out->path))
        return 0;
    if (entry) {
        entry->x = in->path->points[0].x;
        entry->y = in->path->points[0].y;
    }
    if (exit) {
        exit->x = out->path->points[0].x;
        exit->y = out->path->points[0].y;
    }
    return 1;
}

// The new list shares the paths, which still belong to their nodes, so release it with listDestroy
// and a null callback. Null means either that no passing node has a path or that memory ran out.
ItemList* nodeListPaths(ItemList* list, ListPredicate predicate)
{
    ItemList* out = nullptr;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        Path* path = asNode(it)->path;
        if (!path)
            continue;
        if (!out && !(out = listNew(nullptr)))
            return nullptr;
        if (!listAppend(out, path)) {
            listDestroy(out, nullptr);
            return nullptr;
        }
    }
    return out;
}

PathNode* nodeListFindByPath(ItemList* list, ListPredicate predicate, const Path* path)
{
    // Without this test a null path would match the first node that has none.
    if (!path)
        return nullptr;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        if (asNode(it)->path == path)
            return asNode(it);
    return nullptr;
}
