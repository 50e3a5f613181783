// Records of the one-touch conversion of punched regions: the dual-path node (an
// outline node that carries two Paths of the same thing side by side, e.g. as
// traced and as processed), the part (its outlines and its entry, exit and guide
// markers) and the object (its parts and its own entry and exit markers), with
// their life cycle, list operations, bounds, hit tests, transforms and markers.
//
// Slots: an operation on one side of a dual node takes a slot; 0 selects rect and
// path, any other value rect2 and path2. A slot's rectangle is recomputed whenever
// its Path is set or changed.
//
// Constructors return null when memory runs out and leave nothing allocated;
// releases accept null. Lists are plain ItemLists; their releases take the item's
// release function.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/points.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"

struct Path;

enum {
    DUAL_ENTRY_MARKER = 1001, // entry point of a part (attribute 43)
    DUAL_EXIT_MARKER = 1002,  // exit point of a part (attribute 42)
    DUAL_GUIDE = 1003,        // guide segments across a column part
    DUAL_OBJECT_ENTRY = 1015, // entry point of the whole object (attribute 43)
    DUAL_OBJECT_EXIT = 1016,  // exit point of the whole object (attribute 42)
};

#pragma pack(push, 1)
// Its first fields are laid out as a PathNode, so the node-header readers work on it.
struct DualPathNode {
    uint32_t link0;
    int32_t groupWord; // group number and grouping bits of the closed-shape pipeline
    uint32_t link8;
    int16_t state;   // -1 deleted, 1 normal, 2 selected, 3 locked
    EngRect rect;    // rectangle of path
    Path* path;      // slot 0, owned
    ItemList* users; // user list of the node layout; never filled for dual nodes
    EngRect rect2;   // rectangle of path2
    Path* path2;     // slot 1, owned
    int32_t tag;     // caller's value given with dualListAddPointsTagged
};

struct TouchPart {
    int32_t kind;       // 1 column part, 0 any other
    int32_t automatic;  // 1 for parts made from traced regions
    ItemList* outlines; // DualPathNodes, owned
    ItemList* markers;  // marker DualPathNodes (1001, 1002, 1003), owned
};

// Optional block carried with an object; copied byte for byte.
struct TouchObjectExtra {
    uint32_t words[4];
    uint8_t bytes[2];
    float values[15]; // the third, fourth, fourteenth and fifteenth start at 1.0
    int32_t last;
};

struct TouchObject {
    int16_t state; // 0 as made, 2 selected, 1 deselected
    int16_t word2;
    int16_t word4;
    TouchObjectExtra* extra; // owned, may be null
    ItemList* parts;         // TouchParts in stitching order, owned
    ItemList* markers;       // marker DualPathNodes (1015, 1016), owned
};
#pragma pack(pop)

static_assert(offsetof(DualPathNode, state) == offsetof(PathNode, state),
              "dual node follows the node layout");
static_assert(offsetof(DualPathNode, rect) == offsetof(PathNode, rect), "dual node follows the node layout");
static_assert(offsetof(DualPathNode, path) == offsetof(PathNode, path), "dual node follows the node layout");
static_assert(offsetof(DualPathNode, users) == offsetof(PathNode, users),
              "dual node follows the node layout");
static_assert(sizeof(DualPathNode) == 12 + 2 + 16 + 2 * sizeof(void*) + 16 + sizeof(void*) + 4,
              "DualPathNode is packed");
static_assert(sizeof(TouchPart) == 8 + 2 * sizeof(void*), "TouchPart is packed");
static_assert(sizeof(TouchObjectExtra) == 82, "TouchObjectExtra is 82 bytes");
static_assert(sizeof(TouchObject) == 6 + 3 * sizeof(void*), "TouchObject is packed");

// Called on every node of a walk with the walk's four values.
typedef void (*DualNodeFn)(DualPathNode* node, int32_t a, int32_t b, int32_t c, int32_t d);

// ---- Dual-path nodes ----

DualPathNode* dualNodeNew();
DualPathNode* dualNodeInit(DualPathNode* node);
void dualNodeClear(DualPathNode* node);
int dualNodeFree(DualPathNode* node);
void dualNodeDropFirstPath(DualPathNode* node);
// The node takes ownership of the Path (also on failure, when the Path is freed).
DualPathNode* dualNodeFromPath(Path* path, int slot);
DualPathNode* dualNodeFromPathCopy(const Path* path, int slot);
DualPathNode* dualNodeFromPointsF(const PointF* points, int count, int type, int16_t attribute, int slot);
DualPathNode* dualNodeFromPoints(const PathPoint* points, int count, int type, int16_t attribute, int slot);
PathNode* dualNodeToPathNode(const DualPathNode* node, int slot);
// Accepts a PathNode or a dual node (only the node header is read).
DualPathNode* dualNodeFromPathNode(const PathNode* source, int slot);
DualPathNode* dualNodeCopy(const DualPathNode* node);

int dualNodeIsEntryMarker(void* item);
int dualNodeIsExitMarker(void* item);
int dualNodeIsGuide(void* item);
int dualNodeIsObjectEntry(void* item);
int dualNodeIsObjectExit(void* item);

void dualNodeSelect(DualPathNode* node);
void dualNodeDeselect(DualPathNode* node);
int dualNodeIsSelected(const DualPathNode* node);
int dualNodeRect(const DualPathNode* node, int slot, EngRect* out);

// Points of the slot's Path (shapes expanded) as a new PointF array: points within
// 0.01 of the last kept one are merged, closed types get the first point again.
PointF* dualNodeToPointsF(const DualPathNode* node, int slot, int* closed, int* count);
// Widened-rectangle pre-test (tolerance + 1.5), then the segment hit test of the
// slot-0 Path; the hit index goes to index.
int dualNodeHitTest(const DualPathNode* node, PathPoint q, float tolerance, int* index);

void dualNodeTranslate(DualPathNode* node, float dx, float dy, float unused, int slot);
void dualNodeScale(DualPathNode* node, float sx, float sy, float unused, int slot);
void dualNodeMirror(DualPathNode* node, float cx, float cy, float mode, int slot);
void dualNodeRotate(DualPathNode* node, float cx, float cy, float angle, int slot);

// ---- Lists of dual nodes ----

ItemList* dualListNew(DualPathNode* first);
void dualListFree(ItemList* list, ListItemFn callback);
ItemList* dualListCopy(ItemList* list, ListPredicate predicate);
// Node list (free with nodeListFree and nodeFree) of the passing nodes' slot.
ItemList* dualListToPathNodes(ItemList* list, ListPredicate predicate, int slot);
ItemList* dualListFromPathNodes(ItemList* list, ListPredicate predicate, int slot);
// New node holding the points in slot 1, appended to *list (made when null).
DualPathNode* dualListAddPointsTagged(ItemList** list, const PathPoint* points, int count, int type,
                                      int16_t attribute, int32_t tag);
DualPathNode* dualListAddPoints(ItemList** list, const PathPoint* points, int count, int type,
                                int16_t attribute);
DualPathNode* dualListAddPointsF(ItemList** list, const PointF* points, int count, int type,
                                 int16_t attribute);
// Union of the slot's rectangles; nodes with an empty rectangle on that side are
// passed over. 0 (out untouched) when no rectangle was found.
int dualListBounds(ItemList* list, int slot, EngRect* out);
PointF* dualListNthToPointsF(ItemList* list, ListPredicate predicate, int n, int slot, int* closed,
                             int* count);
DualPathNode* dualListHitTest(ItemList* list, PathPoint q, float tolerance, int* index);
void dualListForEach(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a, int32_t b,
                     int32_t c, int32_t d);

// ---- Parts ----

TouchPart* touchPartNew();
TouchPart* touchPartInit(TouchPart* part);
void touchPartClear(TouchPart* part);
void touchPartFree(TouchPart* part);
// Lists without items copy to no list.
TouchPart* touchPartCopy(const TouchPart* part);
ItemList* touchPartListNew(TouchPart* first);
void touchPartListFree(ItemList* list, ListItemFn callback);
ItemList* touchPartListCopy(ItemList* list, ListPredicate predicate);
void touchPartForEachNode(TouchPart* part, DualNodeFn function, int32_t a, int32_t b, int32_t c, int32_t d);
void touchPartListForEachNode(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a,
                              int32_t b, int32_t c, int32_t d);
void touchPartDropFirstPaths(TouchPart* part);
int touchPartHitTest(TouchPart* part, PathPoint q, float tolerance);
TouchPart* touchPartListHitTest(ItemList* list, PathPoint q, float tolerance);

// ---- Object extra block ----

TouchObjectExtra* touchExtraNew();
TouchObjectExtra* touchExtraInit(TouchObjectExtra* extra);
void touchExtraFree(TouchObjectExtra* extra);

// ---- Objects ----

TouchObject* touchObjectNew();
TouchObject* touchObjectInit(TouchObject* object);
void touchObjectClear(TouchObject* object);
void touchObjectFree(TouchObject* object);
TouchObject* touchObjectCopy(const TouchObject* object);
ItemList* touchObjectListNew(TouchObject* first);
void touchObjectListFree(ItemList* list, ListItemFn callback);
ItemList* touchObjectListCopy(ItemList* list, ListPredicate predicate);
void touchObjectDropFirstPaths(TouchObject* object);
void touchObjectSelect(TouchObject* object);
void touchObjectDeselect(TouchObject* object);
int touchObjectIsSelected(const TouchObject* object);
int touchObjectIsColumn(TouchObject* object);
int touchObjectIsAutomatic(TouchObject* object);
// container: a record of two 32-bit words followed by a list of TouchObjects.
int touchObjectsHaveColumn(void* container);
// record: two 32-bit words followed by a list of such containers.
int touchContainersHaveColumn(void* record);
// Replaces the object's entry (exit) marker; the new marker's point, or null.
PathPoint* touchObjectSetEntry(TouchObject* object, float x, float y);
PathPoint* touchObjectSetExit(TouchObject* object, float x, float y);
PathPoint* touchObjectEntry(TouchObject* object);
PathPoint* touchObjectExit(TouchObject* object);
