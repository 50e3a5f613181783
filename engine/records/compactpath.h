// Paths of 9-byte points (no flag byte), as glyph and library data keep their
// outlines, with conversions to and from ordinary Paths and nodes.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/points.h"
#include "engine/records/rect.h"

// Only pointers to these two are used here, so their full definitions are not needed.
struct Path;
struct PathNode;

#pragma pack(push, 1)
// The header of a Path over CompactPoints.
struct CompactPath {
    // Carried along unchanged whenever a header is copied, and zero in a path built without one.
    uint32_t reserved[3];
    int32_t type;
    // Packing matters from here on: the 4-byte field that follows sits at offset 18, with no
    // padding. The fields before the pointer add up to 32 bytes, so the whole is 40 bytes with
    // 8-byte pointers.
    int16_t attribute;
    int32_t shapeParam;
    int16_t shapeParam2;
    // The builders and converters set this equal to count, leaving no spare room.
    int32_t capacity;
    int32_t count;
    // Each path needs an array of its own. Code that copies a whole header must put the target's
    // own pointer back afterwards, or two paths would release the same array.
    CompactPoint* points;
};
#pragma pack(pop)
// Only the size is checked, not the order of the fields. Since the conversions copy the header as
// raw bytes, a field moved or changed in Path must be changed here in the same way.
static_assert(sizeof(CompactPath) == 32 + sizeof(void*), "CompactPath has the Path header");

typedef void (*CompactPathFn)(CompactPath* path);
// The three numbers are handed to each call just as compactPathListForEach received them.
typedef void (*CompactPathListFn)(CompactPath* path, int a, int b, int c);

void compactPathInit(CompactPath* path);
CompactPath* compactPathNew(int32_t n);
CompactPath* compactPathNewWithCount(int32_t n, int32_t type, int16_t attribute);
void compactPathReleasePoints(CompactPath* path);
void compactPathFree(CompactPath* path);
int32_t compactPathSwap(CompactPath* a, CompactPath* b);
int32_t compactPathAssign(CompactPath* target, const CompactPath* source);
int32_t compactPathAppendPath(CompactPath* target, const CompactPath* source);
int32_t compactPathInsertPoints(CompactPath* path, int32_t index, const CompactPoint* points, int32_t n);
int32_t compactPathDeletePoints(CompactPath* path, int32_t index, int32_t n);
CompactPath* compactPathCopy(const CompactPath* a, const CompactPath* b);
// This and the next two return a new path and leave the given one untouched, unlike
// compactPathAppendPath, which changes its target.
CompactPath* compactPathAppendPointsF(const CompactPath* path, const PointF* points, int32_t n);
CompactPath* compactPathAppendPoints10(const CompactPath* path, const PathPoint* points, int32_t n);
CompactPath* compactPathAppendPoints(const CompactPath* path, const CompactPoint* points, int32_t n);
PointF* compactPathFlatPointsF(const CompactPath* path, int32_t* closed, int32_t* count);

ItemList* compactPathListNew(CompactPath* first);
void compactPathListFree(ItemList* list, ListItemFn callback);
int32_t compactPathListAppend(ItemList* list, CompactPath* path);
CompactPath* compactPathListFirst(ItemList* list);
CompactPath* compactPathListNext(ItemList* list);
int32_t compactPathListCount(ItemList* list);
CompactPath* compactPathListNth(ItemList* list, int32_t n);
int32_t compactPathListIndexOf(ItemList* list, CompactPath* path);
int32_t compactPathListRemove(ItemList* list, CompactPath* path);
ItemList* compactPathListCopy(ItemList* list, ListPredicate predicate);
int32_t compactPathListForEach(ItemList* list, ListPredicate predicate, CompactPathListFn function, int a,
                               int b, int c);

// An empty path converts to null in either direction, so null does not by itself mean that memory
// ran out.
CompactPath* compactPathFromPath(const Path* path);
Path* compactPathToPath(const CompactPath* path);
Path* pathAppendCompactPoints(const Path* path, const CompactPoint* points, int32_t n);
Path* pathFromCompactPoints(const CompactPoint* points, int32_t n, int32_t type, int16_t attribute);
PathNode* nodeFromCompactPoints(const CompactPoint* points, int32_t n, int32_t type, int16_t attribute);
CompactPath* compactPathFromPointsF(const PointF* points, int32_t n, int32_t type, int16_t attribute);
CompactPath* compactPathFromPoints10(const PathPoint* points, int32_t n, int32_t type, int16_t attribute);
CompactPath* compactPathFromPoints(const CompactPoint* points, int32_t n, int32_t type, int16_t attribute);
PointF* compactPathToPointsF(const CompactPath* path, int32_t* type, int16_t* attribute, int32_t* count);
PathPoint* compactPathToPoints10(const CompactPath* path, int32_t* type, int16_t* attribute, int32_t* count);
CompactPoint* compactPathToPoints(const CompactPath* path, int32_t* type, int16_t* attribute, int32_t* count);
int16_t compactPathIsClosed(const CompactPath* path);
EngRect* rectOfCompactPoints(EngRect* out, const CompactPoint* points, int32_t count);
