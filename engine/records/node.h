// Outline nodes: a Path with its state, bounding rectangle and the objects that use
// it without owning it; constructors, predicates, rectangles and node lists.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/records.h"

struct Path;
struct PathPoint;
struct PointF;

// The meaning of the three floats depends on the operation: objTransform hands nodeTranslate an
// offset pair, nodeScale a factor pair, and nodeRotate or nodeMirror a centre with the angle or
// mode in c.
typedef void (*NodeListFn)(PathNode* node, float a, float b, float c);

PathNode* nodeInit(PathNode* node);
// objListBoxNodes fills path and rect after this call and frees its Path itself when null comes
// back, because the node takes charge of the Path only once the field is set.
PathNode* nodeNew();
PathNode* nodeNewFromPath(Path* path);
PathNode* nodeNewFromPathCopy(const Path* path);
PathNode* nodeNewFromPointsF(const PointF* points, int n, int type, int16_t attribute);
PathNode* nodeNewFromPoints(const PathPoint* points, int n, int type, int16_t attribute);
PathNode* nodeFromRun(int type, const PathPoint* points, int count, int16_t shapeParam2, int16_t attribute);
PathNode* nodeFromRunF(int type, const PointF* points, int count, int16_t shapeParam2, int16_t attribute);
PathNode* nodeNewEmptyPath(int n, int type, int16_t attribute);
PathNode* nodeNewShape(const PathPoint* points, int n, int type, int16_t attribute, int16_t shapeParam2);
PathNode* nodeCopyMerged(const PathNode* a, const PathNode* b);
void nodeClear(PathNode* node);
// Runs as the listDestroy callback for lists that own their nodes. Lists that merely borrow nodes
// are destroyed with a null callback, since freeing a node used by several objects would leave the
// others with a dangling pointer.
void nodeFree(PathNode* node);
void nodeDropUsers(PathNode* node);

// Predicates; each takes one list item and accepts null.
int nodeIsDeleted(void* item);
// objCopy counts live nodes in the source and in the copy to match them by index, so a change to
// this rule affects which copied node an outline entry is moved to.
int nodeIsLive(void* item);
int nodeIsLocked(void* item);
int nodeIsNotLocked(void* item);
int nodeIsSelected(void* item);
int nodeIsNotSelected(void* item);
int nodeIsEntry(void* item);
int nodeIsExit(void* item);
int nodeIsGuide(void* item);
int nodeIsOutline(void* item);
int nodeIsSelectedUnshared(void* item);
int nodeUsersAllSelected(void* item);
int nodeUsersNotAllSelected(void* item);

int nodeGetRect(const PathNode* node, EngRect* out);
int nodeRefreshRect(PathNode* node);
// objPathBounds leaves its rectangle unset and reads it only after a nonzero return, so out must
// be filled whenever the result is nonzero.
int nodeListBounds(ItemList* list, ListPredicate predicate, EngRect* out);
int nodeListBoundsRefresh(ItemList* list, ListPredicate predicate, EngRect* out);

ItemList* nodeListNew(PathNode* first);
void nodeListFree(ItemList* list, ListItemFn callback);
int nodeListAppend(ItemList* list, PathNode* node);
int nodeListInsertAfter(ItemList* list, PathNode* node);
int nodeListInsertBefore(ItemList* list, PathNode* node);
PathNode* nodeListNth(ItemList* list, ListPredicate predicate, int n);
int nodeListIndexOf(ItemList* list, ListPredicate predicate, PathNode* node);
int nodeListCountLive(ItemList* list);
int nodeListCountSelected(ItemList* list);
PathNode* nodeListFirstLive(ItemList* list);
PathNode* nodeListNextLive(ItemList* list);
PathNode* nodeListNthLive(ItemList* list, int n);
int nodeListIndexOfLive(ItemList* list, PathNode* node);
PathNode* nodeListFirstSelected(ItemList* list);
PathNode* nodeListNextSelected(ItemList* list);
PathNode* nodeListNthSelected(ItemList* list, int n);
int nodeListHas(ItemList* list, PathNode* node);
int nodeListRemoveLive(ItemList* list, PathNode* node);
void nodeListSelectLive(ItemList* list);
void nodeListDeselect(ItemList* list);
PathNode* nodeListSelectNth(ItemList* list, int n);
PathNode* nodeListDeselectNth(ItemList* list, int n);
void nodeListDeleteSelected(ItemList* list);
void nodeListPurgeDeleted(ItemList* list);
int nodeListAppendAll(ItemList* target, ItemList* source);
// objCopy uses this where the new object must own its nodes, and listJoinNew where the outline
// nodes stay shared.
ItemList* nodeListCopy(ItemList* list, ListPredicate predicate);
int nodeListRemoveUnshared(ItemList* list, ListPredicate predicate, int freeNodes, EngRect* out);
int nodeListRemoveMembers(ItemList* list, ItemList* other);
int nodeListSetAttribute(ItemList* list, int16_t value, ListPredicate predicate, EngRect* out);
// objTransform passes a null predicate here, so nodes in the deleted state are moved along with
// the rest.
void nodeListForEach(ItemList* list, ListPredicate predicate, NodeListFn function, float a, float b, float c);
int nodeListAllClosed(ItemList* list, ListPredicate predicate);
int nodeListGetOutlines(ItemList* list, Path** path1, Path** path2);
int nodeListFindType1003(ItemList* list, Path** path);
int nodeListFindTypePair(ItemList* list, PathNode** entry, PathPoint** entryPoints, PathNode** exit,
                         PathPoint** exitPoints);
int nodeListTypePairStarts(ItemList* list, PointF* entry, PointF* exit);
ItemList* nodeListPaths(ItemList* list, ListPredicate predicate);
PathNode* nodeListFindByPath(ItemList* list, ListPredicate predicate, const Path* path);
