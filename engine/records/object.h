// Engine objects and their parts: life cycle and deep copy, the links between
// objects and the shared outline nodes they use, predicates, object lists and the
// per-object transforms that move stitches and outlines together.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

typedef void (*ObjListFn)(EngObject* object, float a, float b, float c);

ObjectPart* partInit(ObjectPart* part);
ObjectPart* partNew();
void partClear(ObjectPart* part);
void partFree(ObjectPart* part);
ObjectPart* partCopy(const ObjectPart* part);
int partAddPath(ObjectPart** part, const PointF* points, int n, int type, int16_t attribute);
int partMergeFirstPaths(ObjectPart* part, ObjectPart* other);
// Joins the other part's last stitch path onto the end of the part's last stitch path (the part's
// rectangle grows). 1, also when the other part is null or has no path; 0 when the part has no path
// or on memory failure (the part unchanged).
int partAppendLastPath(ObjectPart* part, ObjectPart* other);
int partRefreshRect(ObjectPart* part);
int partStitchEnds(ObjectPart* part, PathPoint** firstPoints, PathPoint** lastPoint);
void partForEachPath(ObjectPart* part, ListPredicate predicate, PathListFn function, float a, float b,
                     float c);
int partHasFlaggedPoint(ObjectPart* part, ListPredicate predicate, uint8_t flags);

EngObject* objInit(EngObject* object);
EngObject* objNew();
// Frees the parts, the library block, the outline nodes the object owns, the reference nodes and
// the extra objects.
void objClear(EngObject* object);
void objFree(EngObject* object);
// A deep copy without the extra objects.
EngObject* objCopy(EngObject* object);
// Frees the object's extra objects and their list; the object has none afterwards.
void objFreeExtraObjects(EngObject* object);
void objLinkPaths(EngObject* object);
void objUnlinkNodes(EngObject* object);
int nodeAddUser(PathNode* node, EngObject* object);
int nodeRemoveUser(PathNode* node, EngObject* object);
int objUnlinkNode(PathNode* node, EngObject* object);
int objHasFlaggedPoint(EngObject* object, uint8_t flags);
int objIsSelectedOrUsesSelected(EngObject* object);
int objHasOnlyRefNodes(EngObject* object);

// Predicates; each takes one list item and accepts null.
int objIsDeleted(void* item);
int objIsLive(void* item);
int objIsLocked(void* item);
int objIsNotLocked(void* item);
int objIsSelected(void* item);
int objIsNotSelected(void* item);

ItemList* objListNew(EngObject* first);
void objListFree(ItemList* list, ListItemFn callback);
int listAppendItem(ItemList* list, void* item);
int objListInsertAfter(ItemList* list, EngObject* object);
int objListInsertBefore(ItemList* list, EngObject* object);
int objListCountSelected(ItemList* list);
int objListCountLive(ItemList* list);
EngObject* objListFirstSelected(ItemList* list);
EngObject* objListNextSelected(ItemList* list);
EngObject* objListNthSelected(ItemList* list, int n);
EngObject* objListFirstLive(ItemList* list);
EngObject* objListNextLive(ItemList* list);
EngObject* objListNthLive(ItemList* list, int n);
int objListIndexOfLive(ItemList* list, EngObject* object);
int objListRemoveLive(ItemList* list, EngObject* object);
int objListHas(ItemList* list, EngObject* object);
void objListSelectLive(ItemList* list);
void objListDeselect(ItemList* list);
void objListDeleteSelected(ItemList* list);
void objListPurgeDeleted(ItemList* list);
int objListAppendAll(ItemList* target, ItemList* source);
ItemList* objListCopy(ItemList* list, ListPredicate predicate);
int objListSetColour(ItemList* list, int16_t colour, ListPredicate predicate, EngRect* out);
ItemList* objListBoxNodes(ItemList* list, ListPredicate predicate);
ItemList* nodeListUsers(ItemList* nodes, ListPredicate nodePredicate, ListPredicate objectPredicate);
ItemList* objListNodes(ItemList* list, int outlines, int refNodes, ListPredicate objectPredicate,
                       ListPredicate nodePredicate);
ItemList* objListStitchPaths(ItemList* list, ListPredicate predicate, int secondary, int primary);
ObjectPart* objListFindPartOfPath(ItemList* list, ListPredicate predicate, const Path* path);
void objListForEach(ItemList* list, ListPredicate predicate, ObjListFn function, float a, float b, float c);
void objListFlagStitchesInPolygon(ItemList* list, ListPredicate predicate, const PathPoint* polygon, int n);

void objTransform(EngObject* object, PathListFn pathOp, NodeListFn nodeOp, float a, float b, float c);
void objTranslate(EngObject* object, float dx, float dy, float c);
void objScale(EngObject* object, float sx, float sy, float c);
void objRotate(EngObject* object, float cx, float cy, float angle);
void objMirror(EngObject* object, float cx, float cy, float mode);
void objTranslateFlagged(EngObject* object, float dx, float dy, float c);
void objFlagStitches(EngObject* object, float a, float b, float c);
void objUnflagStitches(EngObject* object, float a, float b, float c);
