/*
 * Creates, joins, edits and converts Paths, each of which owns its array of points, and manages
 * lists of them. Joining and copying go through one builder that leaves its inputs untouched,
 * while in-place edits are handed to the shared pathRecord helpers. List walks keep their position
 * inside the list itself, so removal acts on the item last reached and nested walks of one list
 * interfere with each other.
 */
#include "engine/records/path.h"

#include "engine/records/pathrecord.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The points are uninitialised, so the caller must fill all n. Widening n before the
// multiplication keeps the byte count out of 32-bit arithmetic.
PathPoint* newPoints(int32_t n)
{
    return static_cast<PathPoint*>(malloc(static_cast<size_t>(n) * sizeof(PathPoint)));
}

// PathPoint has kind and flags that must be cleared here, since the target may be raw memory from
// newPoints.
void copyFromF(PathPoint* out, const PointF* in, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        out[i].x = in[i].x;
        out[i].y = in[i].y;
        out[i].kind = 0;
        out[i].flags = 0;
    }
}

// New Path whose header comes from header (all zero without one), holding a's n points and then
// either b or bf (n more points each); capacity = count = the total.
Path* buildJoined(const Path* header, const PathPoint* a, int32_t na, const PathPoint* b, const PointF* bf,
                  int32_t nb)
{
    const int32_t total = na + nb;
    if (total <= 0)
        return nullptr;
    // calloc supplies the all-zero header that remains when no header is given.
    Path* path = static_cast<Path*>(calloc(1, sizeof(Path)));
    if (!path)
        return nullptr;
    // Both allocations come before any copying, so a failure here has only the empty record to
    // undo.
    PathPoint* points = newPoints(total);
    if (!points) {
        free(path);
        return nullptr;
    }
    // This also copies the header's points pointer, capacity and count. They must be replaced
    // below, or two Paths would own the same array and both would free it.
    if (header)
        *path = *header;
    if (na > 0)
        memcpy(points, a, static_cast<size_t>(na) * sizeof(PathPoint));
    if (nb > 0) {
        // b takes precedence over bf; when b is null and nb is positive, bf must be a valid
        // buffer.
        if (b)
            memcpy(points + na, b, static_cast<size_t>(nb) * sizeof(PathPoint));
        else
            copyFromF(points + na, bf, nb);
    }
    // With na = 3 and nb = 2, the new Path gets its own array with capacity and count both 5.
    path->points = points;
    path->capacity = total;
    path->count = total;
    return path;
}

} // namespace

void pathInit(Path* path)
{
    if (path)
        memset(path, 0, sizeof(Path));
}

Path* pathNew(int32_t n)
{
    return pathRecordNew<Path>(n);
}

Path* pathNewWithCount(int32_t n, int32_t type, int16_t attribute)
{
    return pathRecordNewWithCount<Path>(n, type, attribute);
}

void pathFree(Path* path)
{
    pathRecordFree(path);
}

void pathReleasePoints(Path* path)
{
    pathRecordReleasePoints(path);
}

Path* pathFromPointsF(const PointF* points, int32_t n, int32_t type, int16_t attribute)
{
    if (!points || n <= 0)
        return nullptr;
    Path* path = pathNewWithCount(n, type, attribute);
    if (path)
        copyFromF(path->points, points, n);
    return path;
}

// Copies whole points, so kind and flags survive, unlike in pathFromPointsF.
Path* pathFromPoints(const PathPoint* points, int32_t n, int32_t type, int16_t attribute)
{
    if (!points || n <= 0)
        return nullptr;
    Path* path = pathNewWithCount(n, type, attribute);
    if (path)
        memcpy(path->points, points, static_cast<size_t>(n) * sizeof(PathPoint));
    return path;
}

Path* pathAppendPointsF(const Path* path, const PointF* points, int32_t n)
{
    // A null buffer or a negative n becomes 0 here, so the builder never reads from a missing
    // array and the result is a plain copy of the path.
    const int32_t nb = (points && n > 0) ? n : 0;
    return buildJoined(path, path ? path->points : nullptr, pathRecordPointsIn(path), nullptr, points, nb);
}

Path* pathAppendPoints(const Path* path, const PathPoint* points, int32_t n)
{
    const int32_t nb = (points && n > 0) ? n : 0;
    return buildJoined(path, path ? path->points : nullptr, pathRecordPointsIn(path), points, nullptr, nb);
}

// With b null this is a deep copy of a, trimmed so that capacity equals the points in use;
// pathListCopy relies on that form.
Path* pathCopy(const Path* a, const Path* b)
{
    if (!a && !b)
        return nullptr;
    return buildJoined(a ? a : b, a ? a->points : nullptr, pathRecordPointsIn(a), b ? b->points : nullptr,
                       nullptr, pathRecordPointsIn(b));
}

int32_t pathAssign(Path* target, const Path* source)
{
    return pathRecordAssign(target, source);
}

// An empty source is a success that changes nothing, but a null target is reported as 0 even then.
int32_t pathAppendPath(Path* target, const Path* source)
{
    if (!target)
        return 0;
    const int32_t nb = pathRecordPointsIn(source);
    if (nb == 0)
        return 1;
    // Inserting at the target's current number of points places the new ones after the last.
    return pathInsertAt(target, pathRecordPointsIn(target), source->points, nb);
}

int32_t pathInsertAt(Path* path, int32_t index, const PathPoint* points, int32_t n)
{
    return pathRecordInsertPoints(path, index, points, n);
}

int32_t pathDeletePoints(Path* path, int32_t index, int32_t n)
{
    return pathRecordDeletePoints(path, index, n);
}

int32_t pathSwap(Path* a, Path* b)
{
    return pathRecordSwap(a, b);
}

// The outputs other than count are written only after the allocation has succeeded, so on failure
// type and attribute keep the caller's values while count reads 0. Kind and flags are dropped in
// the conversion; pathToPoints keeps them.
PointF* pathToPointsF(const Path* path, int32_t* type, int16_t* attribute, int32_t* count)
{
    if (count)
        *count = 0;
    const int32_t n = pathRecordPointsIn(path);
    if (n == 0)
        return nullptr;
    PointF* out = static_cast<PointF*>(malloc(static_cast<size_t>(n) * sizeof(PointF)));
    if (!out)
        return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        out[i].x = path->points[i].x;
        out[i].y = path->points[i].y;
    }
    if (type)
        *type = path->type;
    if (attribute)
        *attribute = path->attribute;
    if (count)
        *count = n;
    return out;
}

PathPoint* pathToPoints(const Path* path, int32_t* type, int16_t* attribute, int32_t* count)
{
    if (count)
        *count = 0;
    const int32_t n = pathRecordPointsIn(path);
    if (n == 0)
        return nullptr;
    PathPoint* out = newPoints(n);
    if (!out)
        return nullptr;
    memcpy(out, path->points, static_cast<size_t>(n) * sizeof(PathPoint));
    if (type)
        *type = path->type;
    if (attribute)
        *attribute = path->attribute;
    if (count)
        *count = n;
    return out;
}

int16_t pathIsClosed(const Path* path)
{
    return path ? pathTypeIsClosed(path->type) : 0;
}

// ---- Lists of Paths ----

ItemList* pathListNew(Path* first)
{
    return listNew(first);
}

// An invalid list returns early, and then the callback is not called at all.
void pathListFree(ItemList* list, PathFn callback)
{
    if (!dlistIsValid(list))
        return;
    if (callback) {
        Path* path;
        // Each Path is unlinked before the callback sees it, so the list never holds a pointer to
        // a Path that pathFree has released. Fetching the last item again each time also avoids
        // stepping on from a removed one.
        while ((path = static_cast<Path*>(dlistLast(list))) != nullptr) {
            dlistRemove(list);
            callback(path);
        }
    }
    dlistFree(list);
}

int32_t pathListAppend(ItemList* list, Path* path)
{
    return listAppend(list, path);
}

Path* pathListFirst(ItemList* list)
{
    return static_cast<Path*>(listFirst(list, nullptr));
}

Path* pathListNext(ItemList* list)
{
    return static_cast<Path*>(listNext(list, nullptr));
}

Path* pathListNth(ItemList* list, int32_t n)
{
    return static_cast<Path*>(listNth(list, nullptr, n));
}

int32_t pathListIndexOf(ItemList* list, Path* path)
{
    return listIndexOf(list, nullptr, path);
}

// The successful search leaves the list positioned on the Path, and dlistRemove then unlinks that
// current item. Nothing may move the position between the two calls.
int32_t pathListRemove(ItemList* list, Path* path)
{
    if (!listContains(list, nullptr, path))
        return 0;
    return dlistRemove(list);
}

int32_t pathListForEach(ItemList* list, ListPredicate predicate, PathListFn function, float a, float b,
                        float c)
{
    if (!dlistIsValid(list) || !function)
        return 0;
    int32_t called = 0;
    // The function must not walk or edit this same list, because dlistNext continues from the
    // position stored in it.
    for (void* it = dlistFirst(list); it; it = dlistNext(list)) {
        if (!predicate || predicate(it)) {
            function(static_cast<Path*>(it), a, b, c);
            // This is a flag rather than a tally: three calls still return 1.
            called = 1;
        }
    }
    return called;
}

ItemList* pathListCopy(ItemList* list, ListPredicate predicate)
{
    if (!dlistIsValid(list))
        return nullptr;
    // The list is created together with the first copy, so when no Path passes the predicate the
    // result stays null.
    ItemList* result = nullptr;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        Path* copy = pathCopy(static_cast<Path*>(it), nullptr);
        bool ok = copy != nullptr;
        if (ok && !result) {
            result = pathListNew(copy);
            ok = result != nullptr;
        } else if (ok) {
            ok = pathListAppend(result, copy) != 0;
        }
        // A copy that failed to enter the list is not reachable through result, so it is freed
        // separately before the list and the earlier copies are released.
        if (!ok) {
            pathFree(copy);
            pathListFree(result, pathFree);
            return nullptr;
        }
    }
    return result;
}
