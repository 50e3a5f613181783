/*
 * Creates, copies, clears and transforms stitch objects, which hold up to two parts, outline
 * nodes, reference nodes, a block and extra objects. Parts and reference nodes belong to the
 * object; outlines belong to it only while ownsOutlines is set, and otherwise are shared and
 * linked back through each node's users list, which objLinkPaths and objUnlinkNodes maintain. The
 * geometric operations run through objTransform, which visits Paths and nodes while
 * partForEachPath rebuilds the part rectangles. Deleting takes two steps: objListDeleteSelected
 * marks objects, and objListPurgeDeleted frees them.
 */
#include "engine/records/object.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/geometry/hittest.h"
#include "engine/geometry/pathutil.h"
#include "engine/records/block.h"
#include "engine/records/itemlistops.h"
#include "engine/records/objaccess.h"
#include "engine/records/params.h"
#include "engine/records/rect.h"
#include "engine/records/rectunite.h"
#include "engine/records/transform.h"

static const uint8_t kMarkBit = 4;

static EngObject* asObj(void* item)
{
    return static_cast<EngObject*>(item);
}
static PathNode* asNode(void* item)
{
    return static_cast<PathNode*>(item);
}
static void freePathItem(void* item)
{
    pathFree(static_cast<Path*>(item));
}
static void freeNodeItem(void* item)
{
    nodeFree(asNode(item));
}
static void freeObjItem(void* item)
{
    objFree(asObj(item));
}

// Brings an angle into 0..360 (360 stays). Angles read from files can be huge or
// not finite: those are reduced with fmod or taken as 0 so the loops end.
static float angleWrap360(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    // For example, -30 gives 330, 725 gives 5, and 7300 goes through fmod to 100. Up to 3600
    // either way the loops need at most ten steps.
    if (a > 3600.0f || a < -3600.0f)
        a = std::fmod(a, 360.0f);
    while (a < 0.0f)
        a += 360.0f;
    while (a > 360.0f)
        a -= 360.0f;
    return a;
}

ObjectPart* partInit(ObjectPart* part)
{
    if (!part)
        return part;
    // Overwrites without freeing, so a part that owns Paths must go through partClear first. The
    // rectangle then gets rectEmpty in place of zeros, so a part without Paths adds nothing to
    // united bounds.
    std::memset(part, 0, sizeof(*part));
    part->rect = rectEmpty();
    paramsInit(&part->params);
    return part;
}

ObjectPart* partNew()
{
    return partInit(static_cast<ObjectPart*>(std::malloc(sizeof(ObjectPart))));
}

// Frees the Paths only; type, colour, parameters and rectangle keep their values.
void partClear(ObjectPart* part)
{
    if (!part)
        return;
    listDestroy(part->paths, freePathItem);
    part->paths = nullptr;
}

void partFree(ObjectPart* part)
{
    if (!part)
        return;
    partClear(part);
    std::free(part);
}

ObjectPart* partCopy(const ObjectPart* part)
{
    if (!part)
        return nullptr;
    ObjectPart* copy = static_cast<ObjectPart*>(std::malloc(sizeof(ObjectPart)));
    if (!copy)
        return nullptr;
    *copy = *part;
    // The assignment also copied the list pointer; clearing it keeps the copy from sharing, and
    // later freeing, the source's Paths. An empty source list becomes null in the copy.
    copy->paths = nullptr;
    if (part->paths && listCountAll(part->paths) > 0) {
        copy->paths = pathListCopy(part->paths, nullptr);
        if (!copy->paths) {
            std::free(copy);
            return nullptr;
        }
    }
    return copy;
}

// Adds one Path or leaves everything as it was: *partRef is written only on success. A null
// *partRef gets a new part whose type and colour come from the Path, while an existing part keeps
// its own.
int partAddPath(ObjectPart** partRef, const PointF* points, int n, int type, int16_t attribute)
{
    if (!partRef)
        return 0;
    Path* path = pathFromPointsF(points, n, type, attribute);
    EngRect r;
    if (!path || !rectOfPath(&r, path)) {
        pathFree(path);
        return 0;
    }
    ObjectPart* part = *partRef;
    ObjectPart* madePart = nullptr;
    if (!part) {
        part = madePart = partNew();
        if (!part) {
            pathFree(path);
            return 0;
        }
        part->type = type;
        part->colour = attribute;
    }
    bool madeList = false;
    bool hadRect = false;
    EngRect acc = rectEmpty();
    // The stored rectangle counts only if a path list is there to back it. With one spanning 0 to
    // 10 across and a new Path from 20 to 30, the part ends up with 0 to 30.
    if (part->paths) {
        rectUniteValid(&acc, &hadRect, part->rect);
    } else {
        part->paths = listNew(nullptr);
        madeList = part->paths != nullptr;
    }
    if (!part->paths || !listAppend(part->paths, path)) {
        pathFree(path);
        if (madeList) {
            listDestroy(part->paths, nullptr);
            part->paths = nullptr;
        }
        partFree(madePart);
        return 0;
    }
    rectUniteValid(&acc, &hadRect, r);
    part->rect = acc;
    *partRef = part;
    return 1;
}

// Replaces the part's first Path by a new one that joins it with the first Path of other, which
// keeps its own. Having nothing to merge counts as success.
int partMergeFirstPaths(ObjectPart* part, ObjectPart* other)
{
    if (!part || !part->paths)
        return 0;
    Path* first = static_cast<Path*>(listFirst(part->paths, nullptr));
    if (!first)
        return 0;
    Path* otherFirst = other ? static_cast<Path*>(listFirst(other->paths, nullptr)) : nullptr;
    if (!otherFirst)
        return 1;
    Path* merged = pathCopy(first, otherFirst);
    if (!merged)
        return 0;
    listFirst(part->paths, nullptr);
    // The old Path is freed only after the list holds the new one; if the replacement fails, the
    // new one is freed and the part is unchanged.
    if (!listReplace(part->paths, first, merged)) {
        pathFree(merged);
        return 0;
    }
    pathFree(first);
    return 1;
}

// Same scheme as partMergeFirstPaths for the last Paths of both parts, followed by a new rectangle
// because the Path may now reach further.
int partAppendLastPath(ObjectPart* part, ObjectPart* other)
{
    Path* last = part ? static_cast<Path*>(listLast(part->paths, nullptr)) : nullptr;
    if (!last)
        return 0;
    Path* otherLast = other ? static_cast<Path*>(listLast(other->paths, nullptr)) : nullptr;
    if (!otherLast)
        return 1;
    Path* joined = pathCopy(last, otherLast);
    if (!joined)
        return 0;
    listLast(part->paths, nullptr);
    if (!listReplace(part->paths, last, joined)) {
        pathFree(joined);
        return 0;
    }
    pathFree(last);
    partRefreshRect(part);
    return 1;
}

int partRefreshRect(ObjectPart* part)
{
    if (!part)
        return 0;
    EngRect r;
    if (!rectOfPathList(&r, part->paths))
        return 0;
    part->rect = r;
    return 1;
}

// A stitch Path with points to give; paths with no array or count < 1 count as none.
static bool hasStitchPoints(const Path* p)
{
    return p && p->points && p->count >= 1;
}

// The pointers lead into the Paths' own arrays, so they end when those are resampled or freed. If
// either end is missing, both outs stay null.
int partStitchEnds(ObjectPart* part, PathPoint** firstPoints, PathPoint** lastPoint)
{
    if (firstPoints)
        *firstPoints = nullptr;
    if (lastPoint)
        *lastPoint = nullptr;
    if (!part || !part->paths)
        return 0;
    Path* first = static_cast<Path*>(listFirst(part->paths, pathIsStitchPath));
    Path* last = static_cast<Path*>(listLast(part->paths, pathIsStitchPath));
    if (!hasStitchPoints(first) || !hasStitchPoints(last))
        return 0;
    if (firstPoints)
        *firstPoints = first->points;
    if (lastPoint)
        *lastPoint = &last->points[last->count - 1];
    return 1;
}

// The rectangle is rebuilt from the Paths visited, so it covers the whole part when the predicate
// is null, as objTransform passes it. If no visited Path gives a valid rectangle, the old one
// stays.
void partForEachPath(ObjectPart* part, ListPredicate predicate, PathListFn function, float a, float b,
                     float c)
{
    if (!part || !function)
        return;
    EngRect acc = rectEmpty();
    bool any = false;
    for (void* it : itemListPassing(part->paths, predicate)) {
        Path* p = static_cast<Path*>(it);
        function(p, a, b, c);
        EngRect r;
        if (rectOfPath(&r, p))
            rectUniteValid(&acc, &any, r);
    }
    if (any)
        part->rect = acc;
    // The rotation is recognised by its address: a wrapper round pathRotate would turn the Paths
    // but not the angle parameter. An angle of 350 turned by 20 becomes 10.
    if (function == pathRotate)
        part->params.angle = angleWrap360(part->params.angle + c);
}

int partHasFlaggedPoint(ObjectPart* part, ListPredicate predicate, uint8_t flags)
{
    if (!part)
        return 0;
    for (void* it = listFirst(part->paths, predicate); it; it = listNext(part->paths, predicate))
        if (pathHasFlags(static_cast<Path*>(it), flags))
            return 1;
    return 0;
}

// A new object owns its outlines until a caller clears ownsOutlines. Like partInit, this
// overwrites without freeing.
EngObject* objInit(EngObject* object)
{
    if (!object)
        return object;
    std::memset(object, 0, sizeof(*object));
    object->ownsOutlines = 1;
    libBlockInit(&object->block);
    return object;
}

EngObject* objNew()
{
    return objInit(static_cast<EngObject*>(std::malloc(sizeof(EngObject))));
}

void objClear(EngObject* object)
{
    if (!object)
        return;
    partFree(object->primary);
    partFree(object->secondary);
    object->primary = nullptr;
    object->secondary = nullptr;
    libBlockClear(&object->block);
    if (object->outlines) {
        ItemList* outlines = object->outlines;
        if (object->ownsOutlines) {
            object->outlines = nullptr;
            listDestroy(outlines, freeNodeItem);
        } else {
            // objUnlinkNodes reads object->outlines, so the field is cleared after the call,
            // unlike in the owning case. This also has to come before the reference nodes are
            // freed, because shared outlines may include them.
            objUnlinkNodes(object);
            object->outlines = nullptr;
            listDestroy(outlines, nullptr);
        }
    }
    ItemList* refs = object->refNodes;
    object->refNodes = nullptr;
    listDestroy(refs, freeNodeItem);
    objFreeExtraObjects(object);
}

// freeObjItem leads back to objFree, so extra objects nested inside extra objects are freed as
// well.
void objFreeExtraObjects(EngObject* object)
{
    if (!object)
        return;
    ItemList* extras = object->extraObjects;
    object->extraObjects = nullptr;
    listDestroy(extras, freeObjItem);
}

void objFree(EngObject* object)
{
    if (!object)
        return;
    objClear(object);
    std::free(object);
}

// Copies the parts, nodes and block; extraObjects stays empty. A copy with shared outlines points
// at the same nodes but is not entered in their users lists, which is what objLinkPaths does. If a
// step fails, the whole copy is freed and null returned.
EngObject* objCopy(EngObject* src)
{
    if (!src)
        return nullptr;
    EngObject* copy = objNew();
    if (!copy)
        return nullptr;
    std::memcpy(copy->reserved, src->reserved, sizeof(copy->reserved));
    copy->state = src->state;
    copy->flags = src->flags;
    // Ownership first, so a failed copy never frees nodes it only shares.
    copy->ownsOutlines = src->ownsOutlines;
    bool ok = true;
    if (src->primary && !(copy->primary = partCopy(src->primary)))
        ok = false;
    if (ok && src->secondary && !(copy->secondary = partCopy(src->secondary)))
        ok = false;
    // Without a live node the copy gets no list at all; with at least one, the null predicate
    // takes deleted nodes too, so the source's order is kept.
    if (ok && listFirst(src->outlines, nodeIsLive)) {
        copy->outlines = src->ownsOutlines ? nodeListCopy(src->outlines, nullptr)
                                           : listJoinNew(src->outlines, nullptr, nullptr, nullptr);
        ok = copy->outlines != nullptr;
    }
    if (ok && listFirst(src->refNodes, nodeIsLive)) {
        copy->refNodes = nodeListCopy(src->refNodes, nullptr);
        ok = copy->refNodes != nullptr;
    }
    if (ok && !copy->ownsOutlines && copy->outlines && src->refNodes && copy->refNodes) {
        // Outline entries that are the source's own reference nodes point at the
        // copy's reference nodes of the same live index.
        for (void* it : itemListPassing(copy->outlines, nullptr)) {
            // With reference node R0 deleted and R1 and R2 live, an outline entry R2 has live
            // index 1, and index 1 in the copy's list is the copy of R2. Entries that are not live
            // reference nodes give a negative index and stay shared.
            const int i = listIndexOf(src->refNodes, nodeIsLive, it);
            if (i < 0)
                continue;
            void* mine = listNth(copy->refNodes, nodeIsLive, i);
            if (mine)
                listReplace(copy->outlines, it, mine);
        }
    }
    if (ok && copy->refNodes) {
        for (void* it : itemListPassing(copy->refNodes, nullptr)) {
            PathNode* node = asNode(it);
            // The users list came over with the source object in it; the copied node must name the
            // new object.
            if (node->users)
                listReplace(node->users, src, copy);
        }
    }
    if (ok && !libBlockCopy(&copy->block, &src->block))
        ok = false;
    if (!ok) {
        objFree(copy);
        return nullptr;
    }
    return copy;
}

void objLinkPaths(EngObject* object)
{
    if (!object || object->ownsOutlines)
        return;
    for (void* it : itemListPassing(object->outlines, nullptr))
        nodeAddUser(asNode(it), object);
}

void objUnlinkNodes(EngObject* object)
{
    if (!object || object->ownsOutlines)
        return;
    for (void* it : itemListPassing(object->outlines, nullptr))
        nodeRemoveUser(asNode(it), object);
}

int nodeAddUser(PathNode* node, EngObject* object)
{
    if (!node || !object)
        return 0;
    // Membership is by pointer, whatever the object's state: a deleted object
    // relinked later must not stand twice in the list.
    if (node->users && listContains(node->users, nullptr, object))
        return 1;
    // Records whether the list was made here, so a failed append takes away just that new list.
    bool made = false;
    if (!node->users) {
        node->users = listNew(nullptr);
        if (!node->users)
            return 0;
        made = true;
    }
    if (!listAppend(node->users, object)) {
        if (made) {
            listDestroy(node->users, nullptr);
            node->users = nullptr;
        }
        return 0;
    }
    return 1;
}

// Clears one side of the link: the node forgets the object, but the object's outlines still hold
// the node. objUnlinkNode clears the other side.
int nodeRemoveUser(PathNode* node, EngObject* object)
{
    if (!node || !object)
        return 0;
    return itemListRemoveItem(node->users, object);
}

int objUnlinkNode(PathNode* node, EngObject* object)
{
    if (!node || !object)
        return 0;
    return itemListRemoveItem(object->outlines, node);
}

int objHasFlaggedPoint(EngObject* object, uint8_t flags)
{
    if (!object)
        return 0;
    return partHasFlaggedPoint(object->secondary, nullptr, flags) ||
                   partHasFlaggedPoint(object->primary, nullptr, flags)
               ? 1
               : 0;
}

// A selected outline node counts only if it is shared; selecting a node the object owns does not
// change the answer.
int objIsSelectedOrUsesSelected(EngObject* object)
{
    if (!object)
        return 0;
    if (object->state == ITEM_SELECTED)
        return 1;
    if (!object->ownsOutlines && listFirst(object->outlines, nodeIsSelected))
        return 1;
    return 0;
}

static int nodeIsRefKind(void* item)
{
    return nodeIsEntry(item) || nodeIsExit(item) || nodeIsGuide(item);
}

static int nodeIsNotRefKind(void* item)
{
    return item && !nodeIsRefKind(item) ? 1 : 0;
}

// Holds also for an object with no nodes at all. Outline entries count in any state, so deleted
// ones still make the answer 0.
int objHasOnlyRefNodes(EngObject* object)
{
    if (!object)
        return 0;
    if (object->outlines && listCountAll(object->outlines) > 0)
        return 0;
    return listFirst(object->refNodes, nodeIsNotRefKind) ? 0 : 1;
}

// Any negative state counts as deleted, not ITEM_DELETED alone.
int objIsDeleted(void* item)
{
    return item && asObj(item)->state < 0 ? 1 : 0;
}
// Null passes as live, and as not locked in objIsNotLocked, because both are plain negations;
// objListRemoveLive therefore tests for null itself.
int objIsLive(void* item)
{
    return objIsDeleted(item) ? 0 : 1;
}
int objIsLocked(void* item)
{
    return item && asObj(item)->state == ITEM_LOCKED ? 1 : 0;
}
int objIsNotLocked(void* item)
{
    return objIsLocked(item) ? 0 : 1;
}
int objIsSelected(void* item)
{
    return item && asObj(item)->state == ITEM_SELECTED ? 1 : 0;
}
int objIsNotSelected(void* item)
{
    return item && asObj(item)->state != ITEM_SELECTED ? 1 : 0;
}

ItemList* objListNew(EngObject* first)
{
    return listNew(first);
}
void objListFree(ItemList* list, ListItemFn callback)
{
    listDestroy(list, callback);
}
int listAppendItem(ItemList* list, void* item)
{
    return listAppend(list, item);
}
int objListInsertAfter(ItemList* list, EngObject* object)
{
    return listInsertAfter(list, object);
}
int objListInsertBefore(ItemList* list, EngObject* object)
{
    return listInsertBefore(list, object);
}
int objListCountSelected(ItemList* list)
{
    return listCount(list, objIsSelected);
}
int objListCountLive(ItemList* list)
{
    return listCount(list, objIsLive);
}
// The search leaves its place in the list for objListNextSelected, so another search of the same
// list in between makes the walk go on from elsewhere.
EngObject* objListFirstSelected(ItemList* list)
{
    return asObj(listFirst(list, objIsSelected));
}
EngObject* objListNextSelected(ItemList* list)
{
    return asObj(listNext(list, objIsSelected));
}
EngObject* objListNthSelected(ItemList* list, int n)
{
    return asObj(listNth(list, objIsSelected, n));
}
EngObject* objListFirstLive(ItemList* list)
{
    return asObj(listFirst(list, objIsLive));
}
EngObject* objListNextLive(ItemList* list)
{
    return asObj(listNext(list, objIsLive));
}
EngObject* objListNthLive(ItemList* list, int n)
{
    return asObj(listNth(list, objIsLive, n));
}
int objListIndexOfLive(ItemList* list, EngObject* object)
{
    return listIndexOf(list, objIsLive, object);
}

// Takes the object off the list without freeing it or unlinking its nodes.
int objListRemoveLive(ItemList* list, EngObject* object)
{
    if (!object || !objIsLive(object))
        return 0;
    return itemListRemoveItem(list, object);
}

int objListHas(ItemList* list, EngObject* object)
{
    if (!list || !object)
        return 0;
    return listContains(list, nullptr, object);
}

void objListSelectLive(ItemList* list)
{
    itemListSetState<EngObject>(list, objIsLive, ITEM_SELECTED);
}

void objListDeselect(ItemList* list)
{
    itemListSetState<EngObject>(list, objIsSelected, ITEM_NORMAL);
}

// Only the state changes; the objects stay in the list and keep their memory until the purge.
void objListDeleteSelected(ItemList* list)
{
    itemListSetState<EngObject>(list, objIsSelected, ITEM_DELETED);
}

void objListPurgeDeleted(ItemList* list)
{
    itemListPurge(list, objIsDeleted, freeObjItem);
}

int objListAppendAll(ItemList* target, ItemList* source)
{
    return itemListAppendAll(target, source);
}

ItemList* objListCopy(ItemList* list, ListPredicate predicate)
{
    return itemListCopy(
        list, predicate, [](void* item) -> void* { return objCopy(asObj(item)); }, freeObjItem);
}

// The result depends on out: with it, 1 means that some object gave a valid rectangle; without it,
// that some object passed the predicate.
int objListSetColour(ItemList* list, int16_t colour, ListPredicate predicate, EngRect* out)
{
    EngRect acc = rectEmpty();
    bool anyRect = false;
    int passed = 0;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        EngObject* obj = asObj(it);
        ++passed;
        objSetPrimaryColor(obj, colour);
        objSetSecondaryColor(obj, colour);
        EngRect r;
        if (objBounds(obj, &r))
            rectUniteValid(&acc, &anyRect, r);
    }
    if (out) {
        *out = acc;
        return anyRect ? 1 : 0;
    }
    return passed > 0 ? 1 : 0;
}

// Makes one node per object, with a two-point Path of type 1009 from the top left to the bottom
// right corner: left 10, top 20, right 110, bottom 70 give the points (10, 20) and (110, 70).
// Objects without a valid rectangle or without a Path colour are skipped. Null means either no
// node or a failure.
ItemList* objListBoxNodes(ItemList* list, ListPredicate predicate)
{
    ItemList* out = nullptr;
    for (void* it : itemListPassing(list, predicate)) {
        EngObject* obj = asObj(it);
        EngRect r;
        if (!objBounds(obj, &r) || !rectIsValid(r))
            continue;
        int colours[256];
        int n = 0;
        if (!objPrimaryColors(obj, colours, &n) && !objSecondaryColors(obj, colours, &n))
            continue;
        const PathPoint corners[2] = {{static_cast<float>(r.left), static_cast<float>(r.top), 0, 0},
                                      {static_cast<float>(r.right), static_cast<float>(r.bottom), 0, 0}};
        Path* path = pathFromPoints(corners, 2, 1009, static_cast<int16_t>(colours[0]));
        PathNode* node = path ? nodeNew() : nullptr;
        bool ok = node != nullptr;
        if (ok) {
            node->path = path;
            node->rect = r;
        } else {
            pathFree(path);
        }
        if (ok && !out) {
            out = listNew(nullptr);
            ok = out != nullptr;
        }
        if (ok)
            ok = listAppend(out, node) != 0;
        if (!ok) {
            nodeFree(node);
            listDestroy(out, freeNodeItem);
            return nullptr;
        }
    }
    return out;
}

// Appends an item to a list made on demand unless it already stands there.
static bool appendDistinct(ItemList** out, void* item)
{
    if (!*out && !(*out = listNew(nullptr)))
        return false;
    if (listContains(*out, nullptr, item))
        return true;
    return listAppend(*out, item) != 0;
}

// The returned list borrows its objects, so it must be destroyed with a null callback. An object
// using two of the nodes appears once.
ItemList* nodeListUsers(ItemList* nodes, ListPredicate nodePredicate, ListPredicate objectPredicate)
{
    ItemList* out = nullptr;
    for (void* n : itemListPassing(nodes, nodePredicate)) {
        for (void* o : itemListPassing(asNode(n)->users, objectPredicate)) {
            if (!appendDistinct(&out, o)) {
                listDestroy(out, nullptr);
                return nullptr;
            }
        }
    }
    return out;
}

// Each object gives its outlines before its reference nodes, and a node shared by several objects
// appears once, at its first place.
ItemList* objListNodes(ItemList* list, int outlines, int refNodes, ListPredicate objectPredicate,
                       ListPredicate nodePredicate)
{
    if (!outlines && !refNodes)
        return nullptr;
    ItemList* out = nullptr;
    for (void* o : itemListPassing(list, objectPredicate)) {
        EngObject* obj = asObj(o);
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0 && !outlines) || (pass == 1 && !refNodes))
                continue;
            for (void* n : itemListPassing(pass == 0 ? obj->outlines : obj->refNodes, nodePredicate)) {
                if (!appendDistinct(&out, n)) {
                    listDestroy(out, nullptr);
                    return nullptr;
                }
            }
        }
    }
    return out;
}

// Takes all Paths of the chosen parts without testing their type, the secondary part's ahead of
// the primary's. The Paths stay owned by their parts.
ItemList* objListStitchPaths(ItemList* list, ListPredicate predicate, int secondary, int primary)
{
    ItemList* out = nullptr;
    for (void* o : itemListPassing(list, predicate)) {
        EngObject* obj = asObj(o);
        ObjectPart* parts[2] = {secondary ? obj->secondary : nullptr, primary ? obj->primary : nullptr};
        for (ObjectPart* part : parts) {
            if (!part)
                continue;
            for (void* p : itemListPassing(part->paths, nullptr)) {
                if ((!out && !(out = listNew(nullptr))) || !listAppend(out, p)) {
                    listDestroy(out, nullptr);
                    return nullptr;
                }
            }
        }
    }
    return out;
}

// Matches by address, so a copy of a Path is not found.
ObjectPart* objListFindPartOfPath(ItemList* list, ListPredicate predicate, const Path* path)
{
    if (!path)
        return nullptr;
    for (void* o : itemListPassing(list, predicate)) {
        EngObject* obj = asObj(o);
        for (ObjectPart* part : {obj->secondary, obj->primary})
            if (part && part->paths && listContains(part->paths, nullptr, const_cast<Path*>(path)))
                return part;
    }
    return nullptr;
}

void objListForEach(ItemList* list, ListPredicate predicate, ObjListFn function, float a, float b, float c)
{
    if (!list || !function)
        return;
    for (void* o : itemListPassing(list, predicate))
        function(asObj(o), a, b, c);
}

void objListFlagStitchesInPolygon(ItemList* list, ListPredicate predicate, const PathPoint* polygon, int n)
{
    if (!polygon || n <= 0)
        return;
    EngRect area;
    rectOfPoints10(&area, polygon, n);
    for (void* o : itemListPassing(list, predicate)) {
        EngObject* obj = asObj(o);
        for (ObjectPart* part : {obj->secondary, obj->primary}) {
            // Rectangles of the part, the Path and the point are compared first to save the
            // costlier polygon test. The part's stored rectangle must be up to date, or stitches
            // inside the polygon are missed.
            if (!part || rectsDisjoint(&part->rect, &area))
                continue;
            for (void* it : itemListPassing(part->paths, nullptr)) {
                Path* p = static_cast<Path*>(it);
                if (!p->points || p->count <= 0)
                    continue;
                EngRect pr;
                rectOfPoints10(&pr, p->points, p->count);
                if (rectsDisjoint(&pr, &area))
                    continue;
                for (int i = 0; i < p->count; ++i)
                    if (rectContainsPoint(p->points[i], area) && geomPointInOutline(p->points[i], polygon, n))
                        ptAddFlags(&p->points[i], kMarkBit);
            }
        }
    }
}

// Shared outlines are left out because every user would move them again: a node used by two
// objects that are both shifted by 5 would end up 10 away. Reference nodes belong to one object
// and move with it.
void objTransform(EngObject* object, PathListFn pathOp, NodeListFn nodeOp, float a, float b, float c)
{
    if (!object)
        return;
    if (pathOp) {
        partForEachPath(object->primary, nullptr, pathOp, a, b, c);
        partForEachPath(object->secondary, nullptr, pathOp, a, b, c);
    }
    if (nodeOp) {
        if (object->ownsOutlines)
            nodeListForEach(object->outlines, nullptr, nodeOp, a, b, c);
        nodeListForEach(object->refNodes, nullptr, nodeOp, a, b, c);
    }
}

void objTranslate(EngObject* object, float dx, float dy, float c)
{
    objTransform(object, pathTranslate, nodeTranslate, dx, dy, c);
}

void objScale(EngObject* object, float sx, float sy, float c)
{
    objTransform(object, pathScale, nodeScale, sx, sy, c);
}

// Passing pathRotate itself, not a wrapper, lets partForEachPath turn the angle parameter of both
// parts too.
void objRotate(EngObject* object, float cx, float cy, float angle)
{
    objTransform(object, pathRotate, nodeRotate, cx, cy, angle);
}

void objMirror(EngObject* object, float cx, float cy, float mode)
{
    objTransform(object, pathMirror, nodeMirror, cx, cy, mode);
}

// No node operation is passed, so outlines and reference nodes stay where they are while the Paths
// change.
void objTranslateFlagged(EngObject* object, float dx, float dy, float c)
{
    objTransform(object, pathTranslateMarked, nullptr, dx, dy, c);
}

// Gives pathMarkAll the PathListFn signature; the three floats go unused.
static void markPath(Path* path, float, float, float)
{
    pathMarkAll(path);
}
static void unmarkPath(Path* path, float, float, float)
{
    pathUnmarkAll(path);
}

// Runs through partForEachPath, so the part rectangles are rebuilt as a side effect.
void objFlagStitches(EngObject* object, float a, float b, float c)
{
    objTransform(object, markPath, nullptr, a, b, c);
}

void objUnflagStitches(EngObject* object, float a, float b, float c)
{
    objTransform(object, unmarkPath, nullptr, a, b, c);
}
