// One-step undo and redo of an edit made on a design record.
#include "engine/records/snapshot.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rectunite.h"
#include "engine/records/stitchkind.h"
#include "engine/records/transform.h"

namespace
{

// A new list sharing the items of the given one (empty when it has none).
ItemList* shareList(const ItemList* list)
{
    ItemList* out = listNew(nullptr);
    if (!out)
        return nullptr;
    for (void* it : itemListItems(list))
        if (!listAppend(out, it)) {
            // The null callback drops the links only; the items still belong to the list they came
            // from.
            listDestroy(out, nullptr);
            return nullptr;
        }
    return out;
}

// A copy's users name design objects that may be gone by the time the copy is
// released, and no object names the copy; the copy is released without them.
void freeNodeCopy(PathNode* node)
{
    nodeDropUsers(node);
    nodeFree(node);
}

// A copy with shared outlines names design nodes without being their user; those
// links are dropped before the release so it touches no design node.
void freeObjectCopy(EngObject* object)
{
    if (object && !object->ownsOutlines && object->outlines) {
        listDestroy(object->outlines, nullptr);
        // Cleared so that objFree does not meet the list just destroyed.
        object->outlines = nullptr;
    }
    objFree(object);
}

void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

void freeObjectItem(void* item)
{
    objFree(static_cast<EngObject*>(item));
}

// Releases the copies and the four arrays, but not the design items that the objects and nodes
// arrays point to. Pointers and counts are reset, so a second call finds nothing to free and
// snapshotCapture can fill the fields anew.
void freeCaptured(EditSnapshot* s)
{
    for (int i = 0; i < s->objectCount; ++i)
        freeObjectCopy(s->objectCopies ? s->objectCopies[i] : nullptr);
    for (int i = 0; i < s->nodeCount; ++i)
        freeNodeCopy(s->nodeCopies ? s->nodeCopies[i] : nullptr);
    std::free(s->objects);
    std::free(s->objectCopies);
    std::free(s->nodes);
    std::free(s->nodeCopies);
    s->objects = nullptr;
    s->objectCopies = nullptr;
    s->nodes = nullptr;
    s->nodeCopies = nullptr;
    s->objectCount = 0;
    s->nodeCount = 0;
}

// Objects go first: releasing one unlinks it from its nodes, which must still exist.
void freeRemoved(EditSnapshot* s)
{
    // The removed lists own their items, since no list of the design holds them any more; this is
    // the one place where the snapshot frees original items rather than copies.
    listDestroy(s->removedObjects, freeObjectItem);
    s->removedObjects = nullptr;
    listDestroy(s->removedNodes, freeNodeItem);
    s->removedNodes = nullptr;
}

// Zeroed, so entries not yet filled are null when a failed capture is cleaned up. At least one
// element is requested, so an empty selection still gets a non-null array and null can only mean
// that memory ran out.
template <typename T> T** newArray(size_t n)
{
    return static_cast<T**>(std::calloc(n > 0 ? n : 1, sizeof(T*)));
}

} // namespace

// All zero means no copies, no lists, no cursor and state 0, in which snapshotSwap and
// snapshotUndo refuse to run. A null argument is passed through, which lets snapshotNew hand on a
// failed malloc.
EditSnapshot* snapshotInit(EditSnapshot* s)
{
    if (s)
        std::memset(s, 0, sizeof(*s));
    return s;
}

EditSnapshot* snapshotNew()
{
    return snapshotInit(static_cast<EditSnapshot*>(std::malloc(sizeof(EditSnapshot))));
}

void snapshotClear(EditSnapshot* s)
{
    if (!s)
        return;
    freeCaptured(s);
    freeRemoved(s);
    // The kept lists only share their items, which belong to the design or were released with the
    // removed lists above, so just the links go.
    listDestroy(s->keptObjects, nullptr);
    listDestroy(s->keptNodes, nullptr);
    s->keptObjects = nullptr;
    s->keptNodes = nullptr;
    stitchCursorFree(s->cursor);
    s->cursor = nullptr;
}

void snapshotDelete(EditSnapshot* s)
{
    snapshotClear(s);
    std::free(s);
}

void snapshotFree(DesignRecord* design)
{
    if (!design || !design->snapshot)
        return;
    snapshotDelete(design->snapshot);
    // Cleared before the start point is set again, so the design no longer names the deleted
    // snapshot.
    design->snapshot = nullptr;
    designSetStartPoint(design);
}

// Collects the items first, then builds all arrays and copies, and only then touches the design's
// snapshot; a failure on the way returns 0 with an earlier snapshot unchanged. Index -1 means the
// selected items, another index means that one live item.
int snapshotCapture(DesignRecord* design, int nodeFlag, int nodeIndex, int objectFlag, int objectIndex,
                    int previousFlag, int copyFlag)
{
    if (!design)
        return 0;
    std::vector<PathNode*> nodes;
    std::vector<EngObject*> objects;
    if (nodeFlag && design->outlines) {
        if (nodeIndex == -1) {
            for (void* it : itemListItems(design->outlines))
                if (nodeIsSelected(it))
                    nodes.push_back(static_cast<PathNode*>(it));
            if (nodes.empty())
                return 0;
        } else {
            PathNode* n = nodeListNthLive(design->outlines, nodeIndex);
            if (!n)
                return 0;
            nodes.push_back(n);
        }
    }
    if (objectFlag) {
        if (objectIndex == -1) {
            EngObject* lastCaptured = nullptr;
            for (const ListNode* ln = design->objects ? design->objects->first : nullptr; ln; ln = ln->next) {
                if (!objIsSelected(ln->item))
                    continue;
                EngObject* obj = static_cast<EngObject*>(ln->item);
                // Adds the unselected object just before a selected one, except for the first
                // selected object. With A, B, C, D in the list and A, C, D selected, B is added
                // before C, while D adds nothing because C was captured last. The result is A, B,
                // C, D without duplicates.
                if (previousFlag && lastCaptured && ln->prev) {
                    EngObject* prev = static_cast<EngObject*>(ln->prev->item);
                    if (prev != lastCaptured && prev != obj)
                        objects.push_back(prev);
                }
                objects.push_back(obj);
                lastCaptured = obj;
            }
            if (objects.empty())
                return 0;
        } else {
            EngObject* obj = objListNthLive(design->objects, objectIndex);
            if (!obj)
                return 0;
            // With a single index the predecessor is counted among the live objects, and index 0
            // has none.
            if (previousFlag && objectIndex > 0) {
                EngObject* prev = objListNthLive(design->objects, objectIndex - 1);
                if (prev)
                    objects.push_back(prev);
            }
            objects.push_back(obj);
        }
    } else {
        // Without the object flag the last object of the design is captured, so a capture of nodes
        // alone holds an object too. An empty design simply gives none.
        std::vector<void*> all = itemListItems(design->objects);
        if (!all.empty())
            objects.push_back(static_cast<EngObject*>(all.back()));
    }

    PathNode** nodeArray = newArray<PathNode>(nodes.size());
    PathNode** nodeCopies = newArray<PathNode>(nodes.size());
    EngObject** objectArray = newArray<EngObject>(objects.size());
    EngObject** objectCopies = newArray<EngObject>(objects.size());
    bool ok = nodeArray && nodeCopies && objectArray && objectCopies;
    for (size_t i = 0; ok && i < nodes.size(); ++i) {
        nodeArray[i] = nodes[i];
        // Without the copy flag the copy entries stay null, and snapshotSwap and
        // snapshotAffectedBounds pass over such items.
        if (copyFlag)
            ok = (nodeCopies[i] = nodeCopyMerged(nodes[i], nullptr)) != nullptr;
    }
    for (size_t i = 0; ok && i < objects.size(); ++i) {
        objectArray[i] = objects[i];
        if (copyFlag)
            ok = (objectCopies[i] = objCopy(objects[i])) != nullptr;
    }
    // Created last, so a failed copy does not leave an empty snapshot on the design.
    if (ok && !design->snapshot)
        ok = (design->snapshot = snapshotNew()) != nullptr;
    if (!ok) {
        for (size_t i = 0; objectCopies && i < objects.size(); ++i)
            freeObjectCopy(objectCopies[i]);
        for (size_t i = 0; nodeCopies && i < nodes.size(); ++i)
            freeNodeCopy(nodeCopies[i]);
        std::free(nodeArray);
        std::free(nodeCopies);
        std::free(objectArray);
        std::free(objectCopies);
        return 0;
    }
    EditSnapshot* s = design->snapshot;
    // Replaces the captured items only; the kept and removed lists and the cursor of an existing
    // snapshot stay.
    freeCaptured(s);
    s->nodeCount = static_cast<int32_t>(nodes.size());
    s->nodes = nodeArray;
    s->nodeCopies = nodeCopies;
    s->objectCount = static_cast<int32_t>(objects.size());
    s->objects = objectArray;
    s->objectCopies = objectCopies;
    return 1;
}

// Checks the request before dropping the old snapshot: a given node or object that is not live in
// the design returns 0 and leaves the old one in place. A null item stands for the current
// selection.
int snapshotTakeSelection(DesignRecord* design, int nodeFlag, PathNode* node, int objectFlag,
                          EngObject* object)
{
    if (!design)
        return 0;
    bool takeNodes = false, takeObjects = false;
    int nodeIndex = -1, objectIndex = -1;
    if (nodeFlag) {
        if (node) {
            nodeIndex = nodeListIndexOfLive(design->outlines, node);
            if (nodeIndex < 0)
                return 0;
            takeNodes = true;
        } else {
            takeNodes = nodeListCountSelected(design->outlines) > 0;
        }
    }
    if (objectFlag) {
        if (object) {
            objectIndex = objListIndexOfLive(design->objects, object);
            if (objectIndex < 0)
                return 0;
            takeObjects = true;
        } else {
            takeObjects = objListCountSelected(design->objects) > 0;
        }
    }
    snapshotFree(design);
    // Nothing to capture counts as success, but the design then has no snapshot, so callers must
    // test the pointer as well as the result.
    if (!takeNodes && !takeObjects)
        return 1;
    return snapshotCapture(design, takeNodes, nodeIndex, takeObjects, objectIndex, 0, 1);
}

int snapshotTakeLists(DesignRecord* design, int nodeFlag, int objectFlag)
{
    if (!design)
        return 0;
    if (!design->snapshot && !(design->snapshot = snapshotNew()))
        return 0;
    EditSnapshot* s = design->snapshot;
    freeRemoved(s);
    if (nodeFlag) {
        // The new list is made before the old one goes, so when memory runs out the kept list
        // stays as it was.
        ItemList* kept = shareList(design->outlines);
        if (!kept)
            return 0;
        listDestroy(s->keptNodes, nullptr);
        s->keptNodes = kept;
    }
    if (objectFlag) {
        ItemList* kept = shareList(design->objects);
        if (!kept)
            return 0;
        listDestroy(s->keptObjects, nullptr);
        s->keptObjects = kept;
    }
    return 1;
}

// Must run after the capture, because it looks the cursor's object up among the captured objects.
// A cursor on an object that was not captured is stored as it is.
int snapshotTakeCursor(DesignRecord* design)
{
    if (!design || !design->snapshot)
        return 0;
    EditSnapshot* s = design->snapshot;
    if (!s->cursor && !(s->cursor = stitchCursorNew()))
        return 0;
    // A design without a cursor is stored as a blank one; the same blank is left when the position
    // cannot be carried over to the copy.
    std::memset(s->cursor, 0, sizeof(*s->cursor));
    if (!design->cursor)
        return 1;
    *s->cursor = *design->cursor;
    for (int i = 0; i < s->objectCount; ++i) {
        EngObject* obj = s->objects[i];
        if (!obj || obj != s->cursor->object)
            continue;
        EngObject* copy = s->objectCopies ? s->objectCopies[i] : nullptr;
        ObjectPart* part = nullptr;
        if (s->cursor->part && s->cursor->part == obj->primary)
            part = copy ? copy->primary : nullptr;
        else if (s->cursor->part && s->cursor->part == obj->secondary)
            part = copy ? copy->secondary : nullptr;
        else {
            std::memset(s->cursor, 0, sizeof(*s->cursor));
            return 0;
        }
        // The Path is found in the copy by its position in the list. A cursor on Path 2, point 5
        // moves to Path 2 of the copy's matching part, which must have at least 6 points.
        const int index = part ? pathListIndexOf(s->cursor->part->paths, s->cursor->path) : -1;
        Path* path = index >= 0 ? pathListNth(part->paths, index) : nullptr;
        if (!path || s->cursor->index < 0 || s->cursor->index > path->count - 1) {
            std::memset(s->cursor, 0, sizeof(*s->cursor));
            return 0;
        }
        // Items are exchanged by content, so the object keeps its address while its
        // part and stitch Path become those of the copy.
        s->cursor->part = part;
        s->cursor->path = path;
        return 1;
    }
    return 1;
}

// Call this before the edit and snapshotCommit after it. An operation other than the two known
// ones takes nothing and leaves the present snapshot alone.
int snapshotTake(DesignRecord* design, int operation, int nodeFlag, PathNode* node, int objectFlag,
                 EngObject* object)
{
    if (!design)
        return 0;
    int ok = 0;
    if (operation == SNAPSHOT_ITEMS) {
        ok = snapshotTakeSelection(design, nodeFlag, node, objectFlag, object);
    } else if (operation == SNAPSHOT_LISTS) {
        ok = snapshotTakeSelection(design, nodeFlag, node, objectFlag, object);
        if (ok)
            ok = snapshotTakeLists(design, 1, 1);
    }
    if (ok && design->snapshot) {
        design->snapshot->point = design->currentPoint;
        snapshotTakeCursor(design);
        // State 0 keeps undo closed until snapshotCommit sets it to 1.
        design->snapshot->state = 0;
        design->snapshot->operation = operation;
    }
    return 0;
}

// Selects all live items for a moment so that the capture by selection takes them all, then puts
// the recorded states back, even when the capture failed.
int snapshotTakeAll(DesignRecord* design, int operation)
{
    if (!design)
        return 0;
    // Every item's exact state is kept, so that locked and untouched items come
    // back as they were, in the design and in the copies.
    std::vector<std::pair<PathNode*, int16_t>> nodeStates;
    std::vector<std::pair<EngObject*, int16_t>> objectStates;
    for (void* it : itemListItems(design->outlines))
        if (nodeIsLive(it))
            nodeStates.emplace_back(static_cast<PathNode*>(it), static_cast<PathNode*>(it)->state);
    for (void* it : itemListItems(design->objects))
        if (objIsLive(it))
            objectStates.emplace_back(static_cast<EngObject*>(it), static_cast<EngObject*>(it)->state);
    nodeListSelectLive(design->outlines);
    objListSelectLive(design->objects);
    snapshotTake(design, operation, 1, nullptr, 1, nullptr);
    // Success is read from the design's snapshot, not from the return value of snapshotTake.
    EditSnapshot* s = design->snapshot;
    for (const auto& ns : nodeStates) {
        ns.first->state = ns.second;
        // The copies were made while everything was selected, so they need the recorded state too;
        // otherwise an undo would bring that temporary selection into the design.
        for (int i = 0; s && i < s->nodeCount; ++i)
            if (s->nodes[i] == ns.first && s->nodeCopies[i])
                s->nodeCopies[i]->state = ns.second;
    }
    for (const auto& os : objectStates) {
        os.first->state = os.second;
        for (int i = 0; s && i < s->objectCount; ++i)
            if (s->objects[i] == os.first && s->objectCopies[i])
                s->objectCopies[i]->state = os.second;
    }
    return s ? 1 : 0;
}

// Finds the items that are in the kept lists but no longer in the design. With A, B, C kept and A,
// C, D in the design, B is removed; after a swap the roles turn and D is. These are the items that
// freeRemoved will free, so the lists must match the present state.
int snapshotRefreshRemoved(DesignRecord* design)
{
    if (!design || !design->snapshot)
        return 0;
    EditSnapshot* s = design->snapshot;
    if (s->keptNodes) {
        ItemList* removed = listNew(nullptr);
        if (!removed)
            return 0;
        for (void* it : itemListItems(s->keptNodes))
            if (!itemListHolds(design->outlines, it))
                listAppend(removed, it);
        // Dropped without freeing items, since an item listed here before may be back in the
        // design.
        listDestroy(s->removedNodes, nullptr);
        s->removedNodes = removed;
    }
    if (s->keptObjects) {
        ItemList* removed = listNew(nullptr);
        if (!removed)
            return 0;
        for (void* it : itemListItems(s->keptObjects))
            if (!itemListHolds(design->objects, it))
                listAppend(removed, it);
        listDestroy(s->removedObjects, nullptr);
        s->removedObjects = removed;
    }
    return 1;
}

// One function serves undo and redo, because each exchange leaves the other version in the
// snapshot. State 1 means an undo comes next, 2 a redo.
int snapshotSwap(DesignRecord* design)
{
    if (!design || !design->snapshot)
        return 0;
    EditSnapshot* s = design->snapshot;
    if (s->state != 1 && s->state != 2)
        return 0;
    // Contents are exchanged, not pointers, so lists and other holders of an item's address stay
    // valid. The membership test must see the design's lists before they are exchanged below; an
    // item the edit removed is skipped here and returns through the kept list.
    for (int i = 0; i < s->nodeCount; ++i)
        if (s->nodeCopies[i] && itemListHolds(design->outlines, s->nodes[i]))
            nodeSwap(s->nodes[i], s->nodeCopies[i]);
    for (int i = 0; i < s->objectCount; ++i)
        if (s->objectCopies[i] && itemListHolds(design->objects, s->objects[i]))
            objSwap(s->objects[i], s->objectCopies[i]);
    if (s->keptNodes) {
        ItemList* t = design->outlines;
        design->outlines = s->keptNodes;
        s->keptNodes = t;
    }
    if (s->keptObjects) {
        ItemList* t = design->objects;
        design->objects = s->keptObjects;
        s->keptObjects = t;
    }
    const PathPoint p = design->currentPoint;
    design->currentPoint = s->point;
    s->point = p;
    // The cursors change owner along with the contents, as the stored one already names the part
    // and Path that the object has just received from its copy.
    StitchCursor* c = design->cursor;
    design->cursor = s->cursor;
    s->cursor = c;
    // The design and kept lists have changed places, so the old removed lists would name items
    // that are now in use.
    snapshotRefreshRemoved(design);
    s->state = s->state == 1 ? 2 : 1;
    return 1;
}

// Unites the old and the new extent, so the area covers what disappears as well as what appears.
// The result is 0, with the output untouched, when nothing has valid bounds.
int snapshotAffectedBounds(DesignRecord* design, EngRect* out)
{
    if (!design || !design->snapshot)
        return 0;
    EditSnapshot* s = design->snapshot;
    EngRect acc = rectEmpty();
    bool any = false;
    EngRect r;
    for (int i = 0; i < s->nodeCount; ++i)
        if (nodeGetRect(s->nodes[i], &r) && s->nodeCopies[i]) {
            EngRect rc;
            if (nodeGetRect(s->nodeCopies[i], &rc)) {
                rectUniteValid(&acc, &any, r);
                rectUniteValid(&acc, &any, rc);
            }
        }
    for (int i = 0; i < s->objectCount; ++i)
        if (objBounds(s->objects[i], &r) && s->objectCopies[i]) {
            EngRect rc;
            if (objBounds(s->objectCopies[i], &rc)) {
                rectUniteValid(&acc, &any, r);
                rectUniteValid(&acc, &any, rc);
            }
        }
    if (s->removedNodes && nodeListBounds(s->removedNodes, nullptr, &r))
        rectUniteValid(&acc, &any, r);
    // Items in the design but not in the kept list were added. With A, B kept and B, C in the
    // design, A came in through the removed list above and C comes in here.
    if (s->keptNodes)
        for (void* it : itemListItems(design->outlines))
            if (!itemListHolds(s->keptNodes, it) && nodeGetRect(static_cast<PathNode*>(it), &r))
                rectUniteValid(&acc, &any, r);
    if (s->removedObjects && objListBounds(s->removedObjects, nullptr, &r))
        rectUniteValid(&acc, &any, r);
    if (s->keptObjects)
        for (void* it : itemListItems(design->objects))
            if (!itemListHolds(s->keptObjects, it) && objBounds(static_cast<EngObject*>(it), &r))
                rectUniteValid(&acc, &any, r);
    if (any && out)
        *out = acc;
    return any ? 1 : 0;
}

int snapshotUndo(DesignRecord* design, EngRect* out)
{
    if (!design || !design->snapshot)
        return 0;
    EditSnapshot* s = design->snapshot;
    if (s->state != 1 && s->state != 2)
        return 0;
    if (s->operation == SNAPSHOT_ITEMS || s->operation == SNAPSHOT_LISTS) {
        EngRect r = rectEmpty();
        // The area is taken before the exchange, while the lists and copies still describe the
        // step about to be made. If there is no area or the exchange is refused, the snapshot is
        // dropped and neither undo nor redo remains.
        if (!snapshotAffectedBounds(design, &r) || !snapshotSwap(design)) {
            snapshotFree(design);
            return 0;
        }
        if (out)
            *out = r;
    }
    designSetStartPoint(design);
    return 1;
}

int snapshotCommit(DesignRecord* design)
{
    if (!design || !design->snapshot)
        return 0;
    // What the edit removed is known only now, after it has run; without this the removed items
    // would be missing from the affected area and would not be freed with the snapshot.
    if (design->snapshot->operation == SNAPSHOT_LISTS)
        snapshotRefreshRemoved(design);
    design->snapshot->state = 1;
    designSetStartPoint(design);
    // The counters rise once for each commit; undo and redo do not change them here.
    design->editCount1 += 1;
    design->editCount2 += 1;
    return 1;
}
