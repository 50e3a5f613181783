// Paths: the engine's typed arrays of PathPoints (outlines, entry and exit points, guide lines and
// runs of stitches), their life cycle, conversions to point buffers, and lists of Paths.
//
// Results are new records or null, 1 or 0; nothing is changed half way. Buffers returned to the
// caller come from malloc and are released with free.
#pragma once

#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)

struct Path {
    uint32_t reserved[3];
    int32_t type;        // path type code (see points.h)
    int16_t attribute;   // colour index of a stitch path; the creator's value otherwise
    int32_t shapeParam;  // parameter of the shape expansion; 0 in an expanded path
    int16_t shapeParam2; // second shape parameter (types 1010 and 1025); 0 in an expanded path
    int32_t capacity;    // points allocated
    int32_t count;       // points in use, 0..capacity
    PathPoint* points;   // capacity points owned by the Path; null once released
};

#pragma pack(pop)

// ---- Construction and release ----

// Sets every header field to 0 (no points array).
void pathInit(Path* path);
// New Path with capacity n zero points and count 0; null when n <= 0 or memory fails.
Path* pathNew(int32_t n);
// pathNew with count n and the given type and attribute.
Path* pathNewWithCount(int32_t n, int32_t type, int16_t attribute);
void pathFree(Path* path);
// Releases the points array and sets it to null; the other fields stay.
void pathReleasePoints(Path* path);
// New Path of count n holding the points with kind and flag bytes 0; null for n <= 0 or a null buffer.
Path* pathFromPointsF(const PointF* points, int32_t n, int32_t type, int16_t attribute);
Path* pathFromPoints(const PathPoint* points, int32_t n, int32_t type, int16_t attribute);
// New Path holding the Path's points followed by n more, header from the Path (zero without one),
// capacity = count = total. A null buffer or negative n adds nothing; null when the total is 0.
Path* pathAppendPointsF(const Path* path, const PointF* points, int32_t n);
Path* pathAppendPoints(const Path* path, const PathPoint* points, int32_t n);
// New Path holding a's points followed by b's, header from a (from b when a is null); null when
// both are null or the total is 0.
Path* pathCopy(const Path* a, const Path* b);

// ---- Editing in place: 1 on success or nothing to do, 0 for a null target or memory failure ----

// The target takes a copy of the source's header and points (capacity = count).
int32_t pathAssign(Path* target, const Path* source);
int32_t pathAppendPath(Path* target, const Path* source);
// Inserts n points before index (an index past the last point appends, a negative one inserts at
// the front).
int32_t pathInsertAt(Path* path, int32_t index, const PathPoint* points, int32_t n);
// Removes up to n points from index; capacity and the array stay.
int32_t pathDeletePoints(Path* path, int32_t index, int32_t n);
// Exchanges the two whole records.
int32_t pathSwap(Path* a, Path* b);

// ---- Conversion to buffers ----

// PointF copy of the points; *count is set to 0 first. Null (type and attribute untouched) for a
// null Path, a count <= 0 or a memory failure.
PointF* pathToPointsF(const Path* path, int32_t* type, int16_t* attribute, int32_t* count);
PathPoint* pathToPoints(const Path* path, int32_t* type, int16_t* attribute, int32_t* count);
// pathTypeIsClosed of the type; 0 for null.
int16_t pathIsClosed(const Path* path);

// ---- Lists of Paths ----

typedef void (*PathFn)(Path* path);
// A transform or other action applied to each Path with three values.
typedef void (*PathListFn)(Path* path, float a, float b, float c);

ItemList* pathListNew(Path* first);
// Destroys the list, handing the Paths from the last to the first to the callback (pathFree to
// release them; null to keep them).
void pathListFree(ItemList* list, PathFn callback);
int32_t pathListAppend(ItemList* list, Path* path);
Path* pathListFirst(ItemList* list);
Path* pathListNext(ItemList* list);
Path* pathListNth(ItemList* list, int32_t n);
// Position of the Path, -1 when absent.
int32_t pathListIndexOf(ItemList* list, Path* path);
// Unlinks the Path (not freed); 1 when it was there.
int32_t pathListRemove(ItemList* list, Path* path);
// Calls the function on each passing Path; 1 when it was called at least once.
int32_t pathListForEach(ItemList* list, ListPredicate predicate, PathListFn function, float a, float b,
                        float c);
// New list of pathCopy copies of the passing Paths; null for a null list, when none passes or on any
// failure (every copy made is then freed).
ItemList* pathListCopy(ItemList* list, ListPredicate predicate);
