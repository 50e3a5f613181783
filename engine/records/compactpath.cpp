/*
 * Builds, edits and converts paths of 9-byte points. Editing in place is handed to the shared
 * pathRecord helpers, while the append and copy functions leave their inputs alone and go through
 * buildFrom, which allocates one array of the exact size and fills it. Conversions to and from
 * Path copy the header as raw bytes, since both types share its layout, and then the points one by
 * one, since those differ in size. The list functions pass compact paths through the general
 * ItemList calls. New paths and arrays belong to the caller, and null stands for an empty result
 * as well as for failed memory.
 */
#include "engine/records/compactpath.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"

// Meant for raw memory: an array the path already holds is forgotten, not released.
void compactPathInit(CompactPath* path)
{
    if (path)
        std::memset(path, 0, sizeof(*path));
}

CompactPath* compactPathNew(int32_t n)
{
    return pathRecordNew<CompactPath>(n);
}

CompactPath* compactPathNewWithCount(int32_t n, int32_t type, int16_t attribute)
{
    return pathRecordNewWithCount<CompactPath>(n, type, attribute);
}

void compactPathReleasePoints(CompactPath* path)
{
    pathRecordReleasePoints(path);
}

void compactPathFree(CompactPath* path)
{
    pathRecordFree(path);
}

int32_t compactPathSwap(CompactPath* a, CompactPath* b)
{
    return pathRecordSwap(a, b);
}

int32_t compactPathAssign(CompactPath* target, const CompactPath* source)
{
    // A path assigned to itself keeps its array and capacity.
    if (target && target == source)
        return 1;
    return pathRecordAssign(target, source);
}

int32_t compactPathInsertPoints(CompactPath* path, int32_t index, const CompactPoint* points, int32_t n)
{
    return pathRecordInsertPoints(path, index, points, n);
}

int32_t compactPathAppendPath(CompactPath* target, const CompactPath* source)
{
    if (!target)
        return 0;
    const int32_t n = pathRecordPointsIn(source);
    // Nothing to append counts as success, unlike a null target.
    if (n == 0)
        return 1;
    // The insertion changes the very array it would be reading from, so the points are taken out
    // first; a path of 3 points ends with 6.
    if (target == source) {
        // Appending a path to itself: insert from a copy of its points.
        std::vector<CompactPoint> copy(source->points, source->points + n);
        return compactPathInsertPoints(target, pathRecordPointsIn(target), copy.data(), n);
    }
    return compactPathInsertPoints(target, pathRecordPointsIn(target), source->points, n);
}

int32_t compactPathDeletePoints(CompactPath* path, int32_t index, int32_t n)
{
    return pathRecordDeletePoints(path, index, n);
}

// New path with the header of head (all zero without one) holding the points of
// the head followed by n more produced by fill(dst).
template <typename Fill>
static CompactPath* buildFrom(const CompactPath* head, const CompactPath* first, int32_t n, Fill fill)
{
    const int32_t a = pathRecordPointsIn(first);
    // A negative count adds nothing, so the result is a plain copy of the first path.
    if (n < 0)
        n = 0;
    const int32_t total = a + n;
    // A path without points is never built; callers get null instead.
    if (total <= 0)
        return nullptr;
    CompactPath* out = compactPathNew(total);
    if (!out)
        return nullptr;
    // The new array's address is kept aside because the header copy overwrites the points field.
    // Without putting it back, the new path would share the head's array and lose its own.
    CompactPoint* pts = out->points;
    if (head)
        *out = *head;
    out->points = pts;
    out->capacity = total;
    out->count = total;
    // With no points to copy, first may be null and must not be read.
    if (a > 0)
        std::memcpy(pts, first->points, static_cast<size_t>(a) * sizeof(CompactPoint));
    fill(pts + a, n);
    return out;
}

// The points of a are followed by those of b under a's header; b's header serves only when a is
// null. With 4 points in a and 3 in b the result has 7 and the type of a. Two paths without points
// give null.
CompactPath* compactPathCopy(const CompactPath* a, const CompactPath* b)
{
    if (!a && !b)
        return nullptr;
    const int32_t nb = pathRecordPointsIn(b);
    return buildFrom(a ? a : b, a, nb, [b](CompactPoint* dst, int32_t n) {
        if (n > 0)
            std::memcpy(dst, b->points, static_cast<size_t>(n) * sizeof(CompactPoint));
    });
}

// The added points carry no kind of their own and get 0. Without a path the header is all zero,
// which the callers that need a type fill in afterwards.
CompactPath* compactPathAppendPointsF(const CompactPath* path, const PointF* points, int32_t n)
{
    if (!points)
        n = 0;
    return buildFrom(path, path, n, [points](CompactPoint* dst, int32_t k) {
        for (int32_t i = 0; i < k; ++i)
            dst[i] = CompactPoint{points[i].x, points[i].y, 0};
    });
}

// The kind is kept, but the flag byte of the 10-byte points has no place here and is dropped.
CompactPath* compactPathAppendPoints10(const CompactPath* path, const PathPoint* points, int32_t n)
{
    if (!points)
        n = 0;
    return buildFrom(path, path, n, [points](CompactPoint* dst, int32_t k) {
        for (int32_t i = 0; i < k; ++i)
            dst[i] = CompactPoint{points[i].x, points[i].y, points[i].kind};
    });
}

CompactPath* compactPathAppendPoints(const CompactPath* path, const CompactPoint* points, int32_t n)
{
    if (!points)
        n = 0;
    return buildFrom(path, path, n, [points](CompactPoint* dst, int32_t k) {
        if (k > 0)
            std::memcpy(dst, points, static_cast<size_t>(k) * sizeof(CompactPoint));
    });
}

PointF* compactPathFlatPointsF(const CompactPath* path, int32_t* closed, int32_t* count)
{
    // Both outputs are cleared first, so every failure below leaves them at 0.
    if (closed)
        *closed = 0;
    if (count)
        *count = 0;
    // The work is done on an ordinary Path, because flattening takes that type.
    Path* p = compactPathToPath(path);
    if (!p)
        return nullptr;
    if (pathTypeIsShape(p->type)) {
        Path* flat = pathFlatten(p);
        // The flattened path is a separate one, so the unflattened one is released whether or not
        // flattening succeeded.
        pathFree(p);
        if (!flat)
            return nullptr;
        p = flat;
    }
    const int32_t n = p->count;
    // One element more than the points, as room for the closing point.
    PointF* out = static_cast<PointF*>(std::malloc(static_cast<size_t>(n + 1) * sizeof(PointF)));
    if (out) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = PointF{p->points[i].x, p->points[i].y};
        int32_t total = n;
        const int isClosed = pathTypeIsClosed(p->type) ? 1 : 0;
        // A closed path repeats its first point at the end and the count includes it: 4 points
        // come back as 5.
        if (isClosed)
            out[total++] = out[0];
        if (closed)
            *closed = isClosed;
        if (count)
            *count = total;
    }
    pathFree(p);
    return out;
}

ItemList* compactPathListNew(CompactPath* first)
{
    return listNew(first);
}
void compactPathListFree(ItemList* list, ListItemFn callback)
{
    listDestroy(list, callback);
}
int32_t compactPathListAppend(ItemList* list, CompactPath* path)
{
    return listAppend(list, path);
}
CompactPath* compactPathListFirst(ItemList* list)
{
    return static_cast<CompactPath*>(listFirst(list, nullptr));
}
// The list itself remembers where the walk stands, so a second walk over the same list in between
// would move this one.
CompactPath* compactPathListNext(ItemList* list)
{
    return static_cast<CompactPath*>(listNext(list, nullptr));
}
int32_t compactPathListCount(ItemList* list)
{
    return listCountAll(list);
}
CompactPath* compactPathListNth(ItemList* list, int32_t n)
{
    return static_cast<CompactPath*>(listNth(list, nullptr, n));
}
int32_t compactPathListIndexOf(ItemList* list, CompactPath* path)
{
    return listIndexOf(list, nullptr, path);
}

int32_t compactPathListRemove(ItemList* list, CompactPath* path)
{
    if (!list || !path || !listContains(list, nullptr, path))
        return 0;
    // This call names no item: it acts on the position that the search in listContains has just
    // set, so nothing may touch the list between the two.
    return listRemoveCurrent(list);
}

static void freeCompactItem(void* item)
{
    compactPathFree(static_cast<CompactPath*>(item));
}

// Each item is copied alone, with its header. An item without points yields null from
// compactPathCopy.
ItemList* compactPathListCopy(ItemList* list, ListPredicate predicate)
{
    return itemListCopy(
        list, predicate,
        [](void* item) -> void* { return compactPathCopy(static_cast<CompactPath*>(item), nullptr); },
        freeCompactItem);
}

// The result is 0 in every case, so it does not tell whether the function was called. The next
// item is looked up after the call, so the function must not disturb the list's position.
int32_t compactPathListForEach(ItemList* list, ListPredicate predicate, CompactPathListFn function, int a,
                               int b, int c)
{
    if (!list || !function)
        return 0;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        function(static_cast<CompactPath*>(it), a, b, c);
    return 0;
}

CompactPath* compactPathFromPath(const Path* path)
{
    if (!path || !path->points || path->count <= 0)
        return nullptr;
    const int32_t n = path->count;
    CompactPath* out = compactPathNew(n);
    if (!out)
        return nullptr;
    // As in buildFrom, the new array must survive the header copy, which brings in the address of
    // the source's array.
    CompactPoint* pts = out->points;
    std::memcpy(out, path, sizeof(CompactPath)); // same header layout
    out->points = pts;
    out->capacity = n;
    out->count = n;
    // The strides differ, 10 bytes against 9, so a block copy would not do. The flag byte is lost.
    for (int32_t i = 0; i < n; ++i)
        pts[i] = CompactPoint{path->points[i].x, path->points[i].y, path->points[i].kind};
    return out;
}

Path* compactPathToPath(const CompactPath* path)
{
    const int32_t n = pathRecordPointsIn(path);
    if (n == 0)
        return nullptr;
    Path* out = pathNew(n);
    if (!out)
        return nullptr;
    PathPoint* pts = out->points;
    std::memcpy(out, path, sizeof(Path));
    out->points = pts;
    out->capacity = n;
    out->count = n;
    // The flags start at 0, so a Path converted to compact form and back does not regain the ones
    // it had.
    for (int32_t i = 0; i < n; ++i)
        pts[i] = PathPoint{path->points[i].x, path->points[i].y, path->points[i].kind, 0};
    return out;
}

Path* pathAppendCompactPoints(const Path* path, const CompactPoint* points, int32_t n)
{
    if (!points || n < 0)
        n = 0;
    // pathAppendPoints takes 10-byte points, so the compact ones are widened into a temporary
    // array first.
    std::vector<PathPoint> buf(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        buf[i] = PathPoint{points[i].x, points[i].y, points[i].kind, 0};
    return pathAppendPoints(path, n > 0 ? buf.data() : nullptr, n);
}

Path* pathFromCompactPoints(const CompactPoint* points, int32_t n, int32_t type, int16_t attribute)
{
    if (!points || n <= 0)
        return nullptr;
    Path* p = pathAppendCompactPoints(nullptr, points, n);
    // The path was built without a head to copy from, so its type and attribute are set here.
    if (p) {
        p->type = type;
        p->attribute = attribute;
    }
    return p;
}

PathNode* nodeFromCompactPoints(const CompactPoint* points, int32_t n, int32_t type, int16_t attribute)
{
    Path* p = pathFromCompactPoints(points, n, type, attribute);
    PathNode* node = nodeNewFromPath(p);
    // Without a node nothing else holds the path, so it is released here; otherwise it is left to
    // the node.
    if (!node)
        pathFree(p);
    return node;
}

// Null is passed through, so the callers can wrap a builder directly without testing for failed
// memory.
static CompactPath* withHeader(CompactPath* p, int32_t type, int16_t attribute)
{
    if (p) {
        p->type = type;
        p->attribute = attribute;
    }
    return p;
}

CompactPath* compactPathFromPointsF(const PointF* points, int32_t n, int32_t type, int16_t attribute)
{
    if (!points || n <= 0)
        return nullptr;
    return withHeader(compactPathAppendPointsF(nullptr, points, n), type, attribute);
}

CompactPath* compactPathFromPoints10(const PathPoint* points, int32_t n, int32_t type, int16_t attribute)
{
    if (!points || n <= 0)
        return nullptr;
    return withHeader(compactPathAppendPoints10(nullptr, points, n), type, attribute);
}

CompactPath* compactPathFromPoints(const CompactPoint* points, int32_t n, int32_t type, int16_t attribute)
{
    if (!points || n <= 0)
        return nullptr;
    return withHeader(compactPathAppendPoints(nullptr, points, n), type, attribute);
}

// Hands out a new array made by convert from the path's points, with the type,
// attribute and count; null with count 0 for an empty path.
template <typename T, typename Convert>
static T* toArray(const CompactPath* path, int32_t* type, int16_t* attribute, int32_t* count, Convert convert)
{
    // Only the count is cleared up front. Type and attribute are written on success alone, so
    // after a null result they still hold what the caller had in them.
    if (count)
        *count = 0;
    const int32_t n = pathRecordPointsIn(path);
    if (n == 0)
        return nullptr;
    // The array comes from malloc and is to be released with free.
    T* out = static_cast<T*>(std::malloc(static_cast<size_t>(n) * sizeof(T)));
    if (!out)
        return nullptr;
    for (int32_t i = 0; i < n; ++i)
        out[i] = convert(path->points[i]);
    if (type)
        *type = path->type;
    if (attribute)
        *attribute = path->attribute;
    if (count)
        *count = n;
    return out;
}

PointF* compactPathToPointsF(const CompactPath* path, int32_t* type, int16_t* attribute, int32_t* count)
{
    return toArray<PointF>(path, type, attribute, count, [](const CompactPoint& p) {
        return PointF{p.x, p.y};
    });
}

PathPoint* compactPathToPoints10(const CompactPath* path, int32_t* type, int16_t* attribute, int32_t* count)
{
    return toArray<PathPoint>(path, type, attribute, count, [](const CompactPoint& p) {
        return PathPoint{p.x, p.y, p.kind, 0};
    });
}

CompactPoint* compactPathToPoints(const CompactPath* path, int32_t* type, int16_t* attribute, int32_t* count)
{
    return toArray<CompactPoint>(path, type, attribute, count, [](const CompactPoint& p) { return p; });
}

int16_t compactPathIsClosed(const CompactPath* path)
{
    return path ? pathTypeIsClosed(path->type) : 0;
}

EngRect* rectOfCompactPoints(EngRect* out, const CompactPoint* points, int32_t count)
{
    if (!out)
        return out;
    if (!points || count <= 0) {
        *out = rectEmpty();
        return out;
    }
    // The coordinates are copied out because rectOfPointsF expects adjacent PointF values, while
    // here a kind byte follows each pair.
    std::vector<PointF> pts(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        pts[i] = PointF{points[i].x, points[i].y};
    return rectOfPointsF(out, pts.data(), count);
}
