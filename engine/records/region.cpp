// Dual-path nodes, touch parts and touch objects.
#include "engine/records/region.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/geometry/pathpointgeom.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objhit.h"
#include "engine/records/path.h"
#include "engine/records/rectunite.h"
#include "engine/records/transform.h"

namespace
{

// Returns the pointer by value, since the packed node leaves the field possibly misaligned. Any
// slot other than 0 reads path2, so slot 7 behaves like slot 1.
Path* slotPath(DualPathNode* node, int slot)
{
    return slot == 0 ? node->path : node->path2;
}

// Packed fields are written by value: never bound to references.
void setSlotPath(DualPathNode* node, int slot, Path* path)
{
    // The old pointer is overwritten without being released, so the slot has to be empty or its
    // Path already freed, as dualNodeRotate does before it stores the flattened one.
    if (slot == 0)
        node->path = path;
    else
        node->path2 = path;
}

const Path* slotPath(const DualPathNode* node, int slot)
{
    return slot == 0 ? node->path : node->path2;
}

EngRect slotRect(const DualPathNode* node, int slot)
{
    return slot == 0 ? node->rect : node->rect2;
}

// Keeps a slot's rectangle in step with its Path. The slot transforms in this file end with this
// call, and code that changes a Path's points directly needs it too, because dualNodeHitTest and
// dualListBounds read the stored rectangle.
void refreshSlotRect(DualPathNode* node, int slot)
{
    // Worked out in a local and then assigned, because the packed rect starts at byte 14 (4 + 4 +
    // 4 + 2) and must not be handed out through an ordinary EngRect pointer.
    EngRect r;
    rectOfPath(&r, slotPath(node, slot));
    if (slot == 0)
        node->rect = r;
    else
        node->rect2 = r;
}

// A list copy of a list without items is no list, not a failure.
bool hasItems(const ItemList* list)
{
    // The copy functions ask this first, so that a null result from a list copy can be read as a
    // failure and not as an empty source.
    return list && list->first;
}

// Adapter with the list callback signature: dualNodeFree takes a typed pointer and returns an int,
// so it cannot be passed to listDestroy directly.
void freeDualItem(void* item)
{
    dualNodeFree(static_cast<DualPathNode*>(item));
}

// Releasing a part through this also releases the dual nodes in its two lists, so destroying a
// parts list frees the whole tree below it.
void freePartItem(void* item)
{
    touchPartFree(static_cast<TouchPart*>(item));
}

void freeObjectItem(void* item)
{
    touchObjectFree(static_cast<TouchObject*>(item));
}

void freePathNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// The point data of the first marker of the type with points; null when none.
PathPoint* markerPoints(ItemList* markers, int type)
{
    if (!markers)
        return nullptr;
    // Markers are looked up by their slot 0 Path, the slot setObjectMarker fills. A marker whose
    // first Path was dropped no longer has a type to compare and is passed over.
    for (const ListNode* n = markers->first; n; n = n->next) {
        const DualPathNode* m = static_cast<const DualPathNode*>(n->item);
        if (m->path && m->path->type == type)
            return m->path->count > 0 ? m->path->points : nullptr;
    }
    return nullptr;
}

// A list predicate receives nothing but the item, so the wanted type travels through this
// variable. It has to be set right before the listExtract call that uses hasMarkerType.
int g_markerType; // the type removed by the marker replacement below

int hasMarkerType(void* item)
{
    const DualPathNode* m = static_cast<const DualPathNode*>(item);
    return m && m->path && m->path->type == g_markerType ? 1 : 0;
}

// Shared by the entry and exit setters. The order matters: build the new marker, check it, take
// out the old ones of the same type, then append. The returned pointer leads into the new marker's
// own Path, so it stays usable only until that marker is replaced, dropped or freed.
PathPoint* setObjectMarker(TouchObject* object, float x, float y, int type, int16_t attribute)
{
    if (!object)
        return nullptr;
    // The markers list is made on first use, since touchObjectInit leaves it null. If a later step
    // fails, the empty list stays with the object, and touchObjectCopy treats it as no list.
    if (!object->markers && !(object->markers = listNew(nullptr)))
        return nullptr;
    const PointF p{x, y};
    DualPathNode* node = dualNodeFromPointsF(&p, 1, type, attribute, 0);
    if (!node)
        return nullptr;
    // The caller gets a pointer to the single point, so the node must really hold one point of the
    // requested type. Checking here, before the extraction, keeps the existing marker in place
    // when the new one is unusable.
    if (!node->path || node->path->type != type || !node->path->points || node->path->count != 1) {
        dualNodeFree(node);
        return nullptr;
    }
    g_markerType = type;
    // Extraction has to come before the append, because the new node has the same type and would
    // match hasMarkerType itself. Markers of the other type stay: setting an entry leaves the exit
    // alone.
    ItemList* old = listExtract(object->markers, hasMarkerType);
    listDestroy(old, freeDualItem);
    if (!listAppend(object->markers, node)) {
        dualNodeFree(node);
        return nullptr;
    }
    return node->path->points;
}

// The third 32-bit word position of a record of two words and a list pointer.
ItemList* listAfterTwoWords(void* record)
{
    // Copied out with memcpy since the record is known only as raw bytes: two 4-byte words put the
    // pointer at offset 8, and no alignment or type is assumed there.
    ItemList* list;
    std::memcpy(&list, static_cast<char*>(record) + 8, sizeof(list));
    return list;
}

} // namespace

// ---- Dual-path nodes ----

DualPathNode* dualNodeInit(DualPathNode* node)
{
    // Null passes straight through, which lets dualNodeNew wrap malloc without a check of its own.
    if (!node)
        return node;
    std::memset(node, 0, sizeof(*node));
    // Zeroing alone is not enough: dualNodeSelect acts only on nodes whose state is ITEM_NORMAL,
    // so a node has to start there to be selectable.
    node->state = ITEM_NORMAL;
    node->rect = rectEmpty();
    node->rect2 = rectEmpty();
    return node;
}

DualPathNode* dualNodeNew()
{
    return dualNodeInit(static_cast<DualPathNode*>(std::malloc(sizeof(DualPathNode))));
}

// Releases what the node owns but not the node itself. Each pointer is nulled after its release,
// so a second clear, or dualNodeFree after a clear, does not release it twice.
void dualNodeClear(DualPathNode* node)
{
    if (!node)
        return;
    pathFree(node->path);
    node->path = nullptr;
    listDestroy(node->users, nullptr);
    node->users = nullptr;
    pathFree(node->path2);
    node->path2 = nullptr;
}

// The result tells whether there was a node to free: 1 when it was released, 0 for null.
int dualNodeFree(DualPathNode* node)
{
    if (!node)
        return 0;
    dualNodeClear(node);
    std::free(node);
    return 1;
}

void dualNodeDropFirstPath(DualPathNode* node)
{
    if (!node)
        return;
    pathFree(node->path);
    node->path = nullptr;
}

// Common last step of the constructors that start from points or a Path. The other slot stays as
// dualNodeInit left it, with a null Path and the empty rectangle. After this call the caller must
// not use or free the Path on its own, whatever the result.
DualPathNode* dualNodeFromPath(Path* path, int slot)
{
    if (!path)
        return nullptr;
    DualPathNode* node = dualNodeNew();
    if (!node) {
        pathFree(path);
        return nullptr;
    }
    setSlotPath(node, slot, path);
    refreshSlotRect(node, slot);
    return node;
}

DualPathNode* dualNodeFromPathCopy(const Path* path, int slot)
{
    if (!path)
        return nullptr;
    // The source stays with the caller. The copy is handed to dualNodeFromPath, which frees it if
    // the node cannot be made, so no cleanup is needed here.
    Path* copy = pathCopy(path, nullptr);
    return copy ? dualNodeFromPath(copy, slot) : nullptr;
}

DualPathNode* dualNodeFromPointsF(const PointF* points, int count, int type, int16_t attribute, int slot)
{
    Path* path = pathFromPointsF(points, count, type, attribute);
    return path ? dualNodeFromPath(path, slot) : nullptr;
}

DualPathNode* dualNodeFromPoints(const PathPoint* points, int count, int type, int16_t attribute, int slot)
{
    Path* path = pathFromPoints(points, count, type, attribute);
    return path ? dualNodeFromPath(path, slot) : nullptr;
}

// Gives null both when memory runs out and when the chosen slot has no Path. The other slot and
// the tag have no place in a PathNode and are not carried over.
PathNode* dualNodeToPathNode(const DualPathNode* node, int slot)
{
    if (!node || !slotPath(node, slot))
        return nullptr;
    Path* copy = pathCopy(slotPath(node, slot), nullptr);
    if (!copy)
        return nullptr;
    PathNode* out = nodeNew();
    if (!out) {
        pathFree(copy);
        return nullptr;
    }
    // The three header words go into the reserved words in order, and dualNodeFromPathNode reads
    // them back in the same order. The cast keeps the bits of groupWord, so a negative value
    // survives the round trip.
    out->reserved[0] = node->link0;
    out->reserved[1] = static_cast<uint32_t>(node->groupWord);
    out->reserved[2] = node->link8;
    out->state = node->state;
    out->rect = slotRect(node, slot);
    out->path = copy;
    return out;
}

// Unlike the opposite conversion, this accepts a source without a Path and makes a node whose slot
// is empty. A null copy is therefore a failure only when the source had a Path.
DualPathNode* dualNodeFromPathNode(const PathNode* source, int slot)
{
    if (!source)
        return nullptr;
    Path* copy = nullptr;
    if (source->path && !(copy = pathCopy(source->path, nullptr)))
        return nullptr;
    DualPathNode* node = dualNodeNew();
    if (!node) {
        pathFree(copy);
        return nullptr;
    }
    node->link0 = source->reserved[0];
    node->groupWord = static_cast<int32_t>(source->reserved[1]);
    node->link8 = source->reserved[2];
    node->state = source->state;
    setSlotPath(node, slot, copy);
    // The rectangle is taken over from the source header as it stands, not computed from the
    // copied Path.
    if (slot == 0)
        node->rect = source->rect;
    else
        node->rect2 = source->rect;
    return node;
}

// Both Paths are copied before the node is allocated, so each failure has just the copies made so
// far to free, and the source is never touched.
DualPathNode* dualNodeCopy(const DualPathNode* node)
{
    if (!node)
        return nullptr;
    Path* first = nullptr;
    Path* second = nullptr;
    if (node->path && !(first = pathCopy(node->path, nullptr)))
        return nullptr;
    if (node->path2 && !(second = pathCopy(node->path2, nullptr))) {
        pathFree(first);
        return nullptr;
    }
    DualPathNode* copy = static_cast<DualPathNode*>(std::malloc(sizeof(DualPathNode)));
    if (!copy) {
        pathFree(first);
        pathFree(second);
        return nullptr;
    }
    // The byte copy brings over the header words, state and tag, but also the source's owned
    // pointers. All three must be replaced at once; otherwise both nodes would own the same Paths
    // and user list and release them twice.
    std::memcpy(copy, node, sizeof(*copy));
    copy->users = nullptr;
    copy->path = first;
    copy->path2 = second;
    refreshSlotRect(copy, 0);
    refreshSlotRect(copy, 1);
    return copy;
}

// Looks at slot 0 only. A node made by dualListAddPoints keeps its points in slot 1 and so matches
// none of the type tests below, whatever type it was given.
static int dualNodeHasType(void* item, int type)
{
    const DualPathNode* node = static_cast<const DualPathNode*>(item);
    return node && node->path && node->path->type == type ? 1 : 0;
}

// This and the four tests after it take a void pointer and return an int so that they can serve as
// list predicates; a null item counts as no match.
int dualNodeIsEntryMarker(void* item)
{
    return dualNodeHasType(item, DUAL_ENTRY_MARKER);
}

int dualNodeIsExitMarker(void* item)
{
    return dualNodeHasType(item, DUAL_EXIT_MARKER);
}

int dualNodeIsGuide(void* item)
{
    return dualNodeHasType(item, DUAL_GUIDE);
}

int dualNodeIsObjectEntry(void* item)
{
    return dualNodeHasType(item, DUAL_OBJECT_ENTRY);
}

int dualNodeIsObjectExit(void* item)
{
    return dualNodeHasType(item, DUAL_OBJECT_EXIT);
}

// Only a normal node becomes selected, so locked and deleted nodes keep their state when a whole
// list is walked. dualNodeDeselect is the mirror image and changes only selected nodes.
void dualNodeSelect(DualPathNode* node)
{
    if (node && node->state == ITEM_NORMAL)
        node->state = ITEM_SELECTED;
}

void dualNodeDeselect(DualPathNode* node)
{
    if (node && node->state == ITEM_SELECTED)
        node->state = ITEM_NORMAL;
}

int dualNodeIsSelected(const DualPathNode* node)
{
    return node && node->state == ITEM_SELECTED ? 1 : 0;
}

// The result says only that there is a node. It is 1 even when the slot has no Path, in which case
// the rectangle may be the empty one.
int dualNodeRect(const DualPathNode* node, int slot, EngRect* out)
{
    if (!node)
        return 0;
    if (out)
        *out = slotRect(node, slot);
    return 1;
}

// Works on the Path itself or, for shape types, on a temporary flattened copy that is freed before
// returning. The caller frees the returned array with free. When it is null, count and closed have
// been set to 0.
PointF* dualNodeToPointsF(const DualPathNode* node, int slot, int* closed, int* count)
{
    if (closed)
        *closed = 0;
    if (count)
        *count = 0;
    if (!node || !slotPath(node, slot))
        return nullptr;
    const Path* source = slotPath(node, slot);
    Path* flat = nullptr;
    if (pathTypeIsShape(source->type)) {
        flat = pathFlatten(source);
        if (!flat)
            return nullptr;
    }
    const Path* work = flat ? flat : source;
    PointF* out = nullptr;
    int n = 0;
    // One place more than the point count is reserved for the closing point: a closed path of 4
    // distinct corners needs 5 places and reports a count of 5.
    if (work->points && work->count > 0 &&
        (out = static_cast<PointF*>(std::malloc(sizeof(PointF) * (static_cast<size_t>(work->count) + 1))))) {
        out[0] = PointF{work->points[0].x, work->points[0].y};
        n = 1;
        for (int i = 1; i < work->count; ++i) {
            const PointF p{work->points[i].x, work->points[i].y};
            const PointF& last = out[n - 1];
            // A point within 0.01 of the last kept one only holds the next free place.
            out[n] = p;
            // The comparison is with the last kept point, not the previous one, so small steps add
            // up: with x at 0, 0.006 and 0.012 and equal y, the second is dropped and the third
            // kept. One coordinate differing by 0.01 is enough to keep a point.
            if (std::abs(p.x - last.x) >= 0.01f || std::abs(p.y - last.y) >= 0.01f)
                ++n;
        }
        if (pathTypeIsClosed(work->type)) {
            // n is at most work->count here, so this write stays inside the extra place.
            out[n++] = out[0];
            if (closed)
                *closed = 1;
        }
        if (count)
            *count = n;
    }
    pathFree(flat);
    return out;
}

// The rectangle test is a cheap rejection before the segment walk. With a tolerance of 2 the
// rectangle grows by 3.5, so a point further outside than that never reaches pathHitTest. It
// depends on rect being current for path.
int dualNodeHitTest(const DualPathNode* node, PathPoint q, float tolerance, int* index)
{
    if (index)
        *index = -1;
    if (!node)
        return 0;
    EngRect r = node->rect;
    rectInflate(&r, tolerance + 1.5f, tolerance + 1.5f);
    if (!rectContainsPoint(q, r))
        return 0;
    return pathHitTest(node->path, q, tolerance, HIT_SEGMENT, index) ? 1 : 0;
}

// Moves one slot only. To keep both sides of a node together, call it once for slot 0 and once for
// slot 1; scaling, mirroring and rotating work the same way.
void dualNodeTranslate(DualPathNode* node, float dx, float dy, float unused, int slot)
{
    if (!node || !slotPath(node, slot))
        return;
    pathTranslate(slotPath(node, slot), dx, dy, unused);
    refreshSlotRect(node, slot);
}

void dualNodeScale(DualPathNode* node, float sx, float sy, float unused, int slot)
{
    if (!node || !slotPath(node, slot))
        return;
    pathScale(slotPath(node, slot), sx, sy, unused);
    refreshSlotRect(node, slot);
}

void dualNodeMirror(DualPathNode* node, float cx, float cy, float mode, int slot)
{
    if (!node || !slotPath(node, slot))
        return;
    pathMirror(slotPath(node, slot), cx, cy, mode);
    refreshSlotRect(node, slot);
}

void dualNodeRotate(DualPathNode* node, float cx, float cy, float angle, int slot)
{
    if (!node || !slotPath(node, slot))
        return;
    Path* path = slotPath(node, slot);
    if (pathTypeIsShape(path->type)) {
        // A rotated shape is no longer described by its parameters: keep its points.
        Path* flat = pathFlatten(path);
        if (!flat)
            return;
        // The closed test must read the flattened type before it is overwritten: closed outlines
        // become 1008, open ones 1007.
        flat->type = pathTypeIsClosed(flat->type) ? 1008 : 1007;
        // The old shape is freed only once the flattened copy exists, so a failed flatten returns
        // with the node unrotated and still valid.
        pathFree(path);
        path = flat;
        setSlotPath(node, slot, path);
    }
    if (path->points && path->count > 0)
        geomRotatePoints10(path->points, path->count, cx, cy, angle);
    refreshSlotRect(node, slot);
}

// ---- Lists of dual nodes ----

ItemList* dualListNew(DualPathNode* first)
{
    return listNew(first);
}

void dualListFree(ItemList* list, ListItemFn callback)
{
    listDestroy(list, callback);
}

// The lambda makes DualPathNodes and freeDualItem releases them. Here and in the two conversions
// below, the release function must match the kind of item produced, not the kind read, which is
// why dualListToPathNodes passes freePathNodeItem.
ItemList* dualListCopy(ItemList* list, ListPredicate predicate)
{
    return itemListCopyUnmoved(
        list, predicate, [](void* item) -> void* { return dualNodeCopy(static_cast<DualPathNode*>(item)); },
        freeDualItem);
}

ItemList* dualListToPathNodes(ItemList* list, ListPredicate predicate, int slot)
{
    return itemListCopyUnmoved(
        list, predicate,
        [slot](void* item) -> void* { return dualNodeToPathNode(static_cast<DualPathNode*>(item), slot); },
        freePathNodeItem);
}

ItemList* dualListFromPathNodes(ItemList* list, ListPredicate predicate, int slot)
{
    return itemListCopyUnmoved(
        list, predicate,
        [slot](void* item) -> void* { return dualNodeFromPathNode(static_cast<PathNode*>(item), slot); },
        freeDualItem);
}

// Takes over the node: on any failure it is freed here, so the callers never clean up. A null node
// is passed through before a list is made, so a failed constructor does not leave an empty list
// behind.
static DualPathNode* appendNode(ItemList** list, DualPathNode* node)
{
    if (!node)
        return nullptr;
    const bool made = !*list;
    if (made && !(*list = listNew(nullptr))) {
        dualNodeFree(node);
        return nullptr;
    }
    if (!listAppend(*list, node)) {
        dualNodeFree(node);
        // Only a list made by this call is taken down again, and *list goes back to null; a list
        // the caller already had keeps its items.
        if (made) {
            listDestroy(*list, nullptr);
            *list = nullptr;
        }
        return nullptr;
    }
    return node;
}

DualPathNode* dualListAddPointsTagged(ItemList** list, const PathPoint* points, int count, int type,
                                      int16_t attribute, int32_t tag)
{
    if (!list)
        return nullptr;
    DualPathNode* node = dualNodeFromPoints(points, count, type, attribute, 1);
    // The tag is set before the append because appendNode may free the node; afterwards only its
    // return value may be used.
    if (node)
        node->tag = tag;
    return appendNode(list, node);
}

DualPathNode* dualListAddPoints(ItemList** list, const PathPoint* points, int count, int type,
                                int16_t attribute)
{
    return dualListAddPointsTagged(list, points, count, type, attribute, 0);
}

DualPathNode* dualListAddPointsF(ItemList** list, const PointF* points, int count, int type,
                                 int16_t attribute)
{
    if (!list)
        return nullptr;
    return appendNode(list, dualNodeFromPointsF(points, count, type, attribute, 1));
}

// The first valid rectangle is taken as it is and later ones widen it: spans of 10 to 20 and 40 to
// 50 along one axis give 10 to 50.
int dualListBounds(ItemList* list, int slot, EngRect* out)
{
    if (!list)
        return 0;
    EngRect acc = rectEmpty();
    bool any = false;
    for (const ListNode* n = list->first; n; n = n->next) {
        const EngRect r = slotRect(static_cast<const DualPathNode*>(n->item), slot);
        // A node without a Path on this side has the empty rectangle, which would
        // pull the union toward the origin: only valid rectangles count.
        rectUniteValid(&acc, &any, r);
    }
    if (any && out)
        *out = acc;
    return any ? 1 : 0;
}

PointF* dualListNthToPointsF(ItemList* list, ListPredicate predicate, int n, int slot, int* closed,
                             int* count)
{
    if (closed)
        *closed = 0;
    if (count)
        *count = 0;
    if (!list)
        return nullptr;
    // When no item is found, the null node is handled by dualNodeToPointsF, which returns null
    // with count and closed at 0.
    return dualNodeToPointsF(static_cast<DualPathNode*>(listNth(list, predicate, n)), slot, closed, count);
}

// List order decides when outlines overlap: the first node hit wins and later ones are not tested.
// The index belongs to the returned node, because every test resets it before looking.
DualPathNode* dualListHitTest(ItemList* list, PathPoint q, float tolerance, int* index)
{
    if (index)
        *index = -1;
    if (!list)
        return nullptr;
    for (const ListNode* n = list->first; n; n = n->next) {
        DualPathNode* node = static_cast<DualPathNode*>(n->item);
        if (dualNodeHitTest(node, q, tolerance, index))
            return node;
    }
    return nullptr;
}

void dualListForEach(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a, int32_t b,
                     int32_t c, int32_t d)
{
    if (!list || !function)
        return;
    for (const ListNode* n = list->first; n; n = n->next) {
        if (predicate && !predicate(n->item))
            continue;
        // The next link is read after the call returns, so the function may change the node's
        // contents but must not remove or free its list entry.
        function(static_cast<DualPathNode*>(n->item), a, b, c, d);
    }
}

// ---- Parts ----

TouchPart* touchPartInit(TouchPart* part)
{
    if (part)
        std::memset(part, 0, sizeof(*part));
    return part;
}

TouchPart* touchPartNew()
{
    return touchPartInit(static_cast<TouchPart*>(std::malloc(sizeof(TouchPart))));
}

void touchPartClear(TouchPart* part)
{
    if (!part)
        return;
    listDestroy(part->outlines, freeDualItem);
    part->outlines = nullptr;
    listDestroy(part->markers, freeDualItem);
    part->markers = nullptr;
}

void touchPartFree(TouchPart* part)
{
    if (!part)
        return;
    touchPartClear(part);
    std::free(part);
}

// The copy starts zeroed, so touchPartFree can release it at any stage: a list not copied yet is
// simply null.
TouchPart* touchPartCopy(const TouchPart* part)
{
    if (!part)
        return nullptr;
    TouchPart* copy = touchPartNew();
    if (!copy)
        return nullptr;
    copy->kind = part->kind;
    copy->automatic = part->automatic;
    if ((hasItems(part->outlines) && !(copy->outlines = dualListCopy(part->outlines, nullptr))) ||
        (hasItems(part->markers) && !(copy->markers = dualListCopy(part->markers, nullptr)))) {
        touchPartFree(copy);
        return nullptr;
    }
    return copy;
}

ItemList* touchPartListNew(TouchPart* first)
{
    return listNew(first);
}

void touchPartListFree(ItemList* list, ListItemFn callback)
{
    listDestroy(list, callback);
}

ItemList* touchPartListCopy(ItemList* list, ListPredicate predicate)
{
    return itemListCopyUnmoved(
        list, predicate, [](void* item) -> void* { return touchPartCopy(static_cast<TouchPart*>(item)); },
        freePartItem);
}

// Visits outlines first, then markers, each in list order. The function sees both kinds and has to
// check the type itself if it wants only one.
void touchPartForEachNode(TouchPart* part, DualNodeFn function, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (!part)
        return;
    dualListForEach(part->outlines, nullptr, function, a, b, c, d);
    dualListForEach(part->markers, nullptr, function, a, b, c, d);
}

// The predicate chooses parts, not nodes: every node of a passing part is visited.
void touchPartListForEachNode(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a,
                              int32_t b, int32_t c, int32_t d)
{
    if (!function)
        return;
    itemListEachUnmoved(list, predicate, [&](void* item) {
        touchPartForEachNode(static_cast<TouchPart*>(item), function, a, b, c, d);
    });
}

// Gives dualNodeDropFirstPath the walk signature; the four values are not used.
static void dropFirstPathItem(DualPathNode* node, int32_t, int32_t, int32_t, int32_t)
{
    dualNodeDropFirstPath(node);
}

void touchPartDropFirstPaths(TouchPart* part)
{
    touchPartForEachNode(part, dropFirstPathItem, 0, 0, 0, 0);
}

// Only the outlines count, so a point on a marker alone is no hit. The index is needed by the call
// but not reported, and dualListHitTest sets it before anything reads it.
int touchPartHitTest(TouchPart* part, PathPoint q, float tolerance)
{
    if (!part)
        return 0;
    int index;
    return dualListHitTest(part->outlines, q, tolerance, &index) ? 1 : 0;
}

TouchPart* touchPartListHitTest(ItemList* list, PathPoint q, float tolerance)
{
    return static_cast<TouchPart*>(itemListFindUnmoved(list, [&](void* item) {
        return touchPartHitTest(static_cast<TouchPart*>(item), q, tolerance) != 0;
    }));
}

// ---- Object extra block ----

TouchObjectExtra* touchExtraInit(TouchObjectExtra* extra)
{
    if (!extra)
        return extra;
    std::memset(extra, 0, sizeof(*extra));
    extra->values[2] = 1.0f;
    extra->values[3] = 1.0f;
    extra->values[13] = 1.0f;
    extra->values[14] = 1.0f;
    return extra;
}

TouchObjectExtra* touchExtraNew()
{
    return touchExtraInit(static_cast<TouchObjectExtra*>(std::malloc(sizeof(TouchObjectExtra))));
}

void touchExtraFree(TouchObjectExtra* extra)
{
    std::free(extra);
}

// ---- Objects ----

TouchObject* touchObjectInit(TouchObject* object)
{
    if (object)
        std::memset(object, 0, sizeof(*object));
    return object;
}

TouchObject* touchObjectNew()
{
    return touchObjectInit(static_cast<TouchObject*>(std::malloc(sizeof(TouchObject))));
}

// Walks down the ownership tree: the parts list frees its parts, which free their own outlines and
// markers. The state and the two words stay as they were, and the object can be filled again.
void touchObjectClear(TouchObject* object)
{
    if (!object)
        return;
    touchExtraFree(object->extra);
    object->extra = nullptr;
    listDestroy(object->parts, freePartItem);
    object->parts = nullptr;
    listDestroy(object->markers, freeDualItem);
    object->markers = nullptr;
}

void touchObjectFree(TouchObject* object)
{
    if (!object)
        return;
    touchObjectClear(object);
    std::free(object);
}

// Each step runs only if the ones before it succeeded, and a partial copy is released as a whole
// through touchObjectFree, which relies on touchObjectNew having nulled the pointers.
TouchObject* touchObjectCopy(const TouchObject* object)
{
    if (!object)
        return nullptr;
    TouchObject* copy = touchObjectNew();
    if (!copy)
        return nullptr;
    copy->state = object->state;
    copy->word2 = object->word2;
    copy->word4 = object->word4;
    bool ok = true;
    if (object->extra) {
        // Allocated without touchExtraInit, since the memcpy overwrites every byte of the block
        // anyway.
        copy->extra = static_cast<TouchObjectExtra*>(std::malloc(sizeof(TouchObjectExtra)));
        if (copy->extra)
            std::memcpy(copy->extra, object->extra, sizeof(TouchObjectExtra));
        else
            ok = false;
    }
    if (ok && hasItems(object->parts))
        ok = (copy->parts = touchPartListCopy(object->parts, nullptr)) != nullptr;
    if (ok && hasItems(object->markers))
        ok = (copy->markers = dualListCopy(object->markers, nullptr)) != nullptr;
    if (!ok) {
        touchObjectFree(copy);
        return nullptr;
    }
    return copy;
}

ItemList* touchObjectListNew(TouchObject* first)
{
    return listNew(first);
}

void touchObjectListFree(ItemList* list, ListItemFn callback)
{
    listDestroy(list, callback);
}

ItemList* touchObjectListCopy(ItemList* list, ListPredicate predicate)
{
    return itemListCopyUnmoved(
        list, predicate, [](void* item) -> void* { return touchObjectCopy(static_cast<TouchObject*>(item)); },
        freeObjectItem);
}

// Covers the nodes of all parts and the object's own markers. The nodes stay in their lists with
// their second Paths, but touchObjectEntry and touchObjectExit find nothing afterwards until a
// marker is set again.
void touchObjectDropFirstPaths(TouchObject* object)
{
    if (!object)
        return;
    touchPartListForEachNode(object->parts, nullptr, dropFirstPathItem, 0, 0, 0, 0);
    dualListForEach(object->markers, nullptr, dropFirstPathItem, 0, 0, 0, 0);
}

// Unlike dualNodeSelect this does not look at the current state, so a new object in state 0 can be
// selected. Deselecting then gives ITEM_NORMAL, not 0 again.
void touchObjectSelect(TouchObject* object)
{
    if (object)
        object->state = ITEM_SELECTED;
}

void touchObjectDeselect(TouchObject* object)
{
    if (object && object->state == ITEM_SELECTED)
        object->state = ITEM_NORMAL;
}

int touchObjectIsSelected(const TouchObject* object)
{
    return object && object->state == ITEM_SELECTED ? 1 : 0;
}

// The first part stands for the whole object in the two tests below. An object whose second part
// is a column but whose first is not does not count as a column.
static TouchPart* firstPart(TouchObject* object)
{
    return object && object->parts && object->parts->first
               ? static_cast<TouchPart*>(object->parts->first->item)
               : nullptr;
}

int touchObjectIsColumn(TouchObject* object)
{
    const TouchPart* part = firstPart(object);
    return part && part->kind != 0 ? 1 : 0;
}

int touchObjectIsAutomatic(TouchObject* object)
{
    const TouchPart* part = firstPart(object);
    return part && part->automatic != 0 ? 1 : 0;
}

// Stops at the first column object. touchContainersHaveColumn applies the same layout one level
// up, where each list item is itself such a container, and a null item there counts as having no
// column.
int touchObjectsHaveColumn(void* container)
{
    if (!container)
        return 0;
    ItemList* list = listAfterTwoWords(container);
    for (const ListNode* n = list ? list->first : nullptr; n; n = n->next)
        if (touchObjectIsColumn(static_cast<TouchObject*>(n->item)))
            return 1;
    return 0;
}

int touchContainersHaveColumn(void* record)
{
    if (!record)
        return 0;
    ItemList* list = listAfterTwoWords(record);
    for (const ListNode* n = list ? list->first : nullptr; n; n = n->next)
        if (touchObjectsHaveColumn(n->item))
            return 1;
    return 0;
}

// Each call replaces the earlier entry, so repeated calls do not pile up markers, and pointers
// obtained from touchObjectEntry before the call must not be used after it.
PathPoint* touchObjectSetEntry(TouchObject* object, float x, float y)
{
    return setObjectMarker(object, x, y, DUAL_OBJECT_ENTRY, 43);
}

PathPoint* touchObjectSetExit(TouchObject* object, float x, float y)
{
    return setObjectMarker(object, x, y, DUAL_OBJECT_EXIT, 42);
}

PathPoint* touchObjectEntry(TouchObject* object)
{
    return object ? markerPoints(object->markers, DUAL_OBJECT_ENTRY) : nullptr;
}

PathPoint* touchObjectExit(TouchObject* object)
{
    return object ? markerPoints(object->markers, DUAL_OBJECT_EXIT) : nullptr;
}
