/*
 * Edits the kind and flag bytes of points, selects points, turns outlines into stitches and thins
 * points that lie close together. Flag changes and thinning work in place on a Path's own array,
 * and the list forms apply the same operation to each item the predicate accepts. Selection and
 * stitching leave their source alone and return newly allocated results. Point-level functions
 * ignore a null point, and the Path-level ones test the Path and its array before touching a
 * point.
 */
#include "engine/geometry/pathutil.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/geometry/resample.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

int32_t ptKind(PathPoint p)
{
    return p.kind & 63;
}

PathPoint* ptSetKind(PathPoint* p, int32_t code)
{
    if (!p)
        return p;
    // Bits 6 and 7 of the old kind are kept and the low byte of code is ORed over them: kind 0x85
    // with code 42 becomes 0xAA, which ptKind reads as 42. Bits 6 and 7 of code can set the top
    // bits but not clear them.
    p->kind = static_cast<uint8_t>((p->kind & 0xC0) | (code & 0xFF));
    return p;
}

uint8_t ptFlags(PathPoint p)
{
    return p.flags;
}

void ptSetFlagByte(PathPoint* p, uint8_t value)
{
    if (p)
        p->flags = value;
}

void ptAddFlags(PathPoint* p, uint8_t mask)
{
    if (p)
        p->flags = static_cast<uint8_t>(p->flags | mask);
}

void ptClearFlags(PathPoint* p, uint8_t mask)
{
    if (p)
        p->flags = static_cast<uint8_t>(p->flags & ~mask);
}

void pathAddFlags(Path* path, uint8_t mask)
{
    if (!path || !path->points)
        return;
    for (int32_t i = 0; i < path->count; ++i)
        ptAddFlags(&path->points[i], mask);
}

void pathClearFlags(Path* path, uint8_t mask)
{
    if (!path || !path->points)
        return;
    for (int32_t i = 0; i < path->count; ++i)
        ptClearFlags(&path->points[i], mask);
}

void pathListAddFlags(ItemList* list, ListPredicate predicate, uint8_t mask)
{
    // The cast to Path is unchecked, so the predicate must reject list items of another type.
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        pathAddFlags(static_cast<Path*>(it), mask);
}

void pathListClearFlags(ItemList* list, ListPredicate predicate, uint8_t mask)
{
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        pathClearFlags(static_cast<Path*>(it), mask);
}

// One shared bit on one point is enough: mask 0x06 matches flags 0x02. A mask of 0 gives 0.
int32_t pathHasFlags(const Path* path, uint8_t mask)
{
    if (!path || !path->points || path->count < 1)
        return 0;
    for (int32_t i = 0; i < path->count; ++i)
        if (path->points[i].flags & mask)
            return 1;
    return 0;
}

// Tests the low four bits of each kind, so kind 16 passes while kind 41 (0x29) makes the result 0.
// An empty array gives 1.
int32_t ptsHaveNoMarks(int32_t count, const PathPoint* points)
{
    if (!points || count < 1)
        return 1;
    for (int32_t i = 0; i < count; ++i)
        if (points[i].kind & 0x0F)
            return 0;
    return 1;
}

// The predicate sees a copy, so that the caller's points stay as they are.
static bool selects(PointPredicate predicate, PathPoint point)
{
    return !predicate || predicate(&point) != 0;
}

PathPoint* ptsSelect(const PathPoint* points, int32_t count, PointPredicate predicate, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    int32_t n = count;
    // The predicate runs once per point here to size the array and again below to fill it, so it
    // must give the same answer both times.
    if (predicate) {
        n = 0;
        for (int32_t i = 0; i < count; ++i)
            if (selects(predicate, points[i]))
                ++n;
        if (n == 0)
            return nullptr;
    }
    PathPoint* out = static_cast<PathPoint*>(std::malloc(static_cast<size_t>(n) * sizeof(PathPoint)));
    if (!out)
        return nullptr;
    int32_t k = 0;
    // The bound k < n keeps the writes inside the allocation even if this pass accepts more points
    // than the first.
    for (int32_t i = 0; i < count && k < n; ++i)
        if (selects(predicate, points[i]))
            out[k++] = points[i];
    if (outCount)
        *outCount = k;
    return out;
}

Path* pathSelect(const Path* path, PointPredicate predicate)
{
    if (!path)
        return nullptr;
    int32_t n = 0;
    PathPoint* pts = ptsSelect(path->points, path->count, predicate, &n);
    if (!pts)
        return nullptr;
    Path* out = pathNew(n);
    if (out) {
        // The block copy also overwrites the new Path's points pointer with the source's, so the
        // new array's address is saved first and put back afterwards. Without that, both Paths
        // would use one array.
        PathPoint* array = out->points;
        std::memcpy(out, path, sizeof(Path));
        out->points = array;
        out->capacity = n;
        out->count = n;
        std::memcpy(out->points, pts, static_cast<size_t>(n) * sizeof(PathPoint));
    }
    std::free(pts);
    return out;
}

static Path* toStitches(const Path* path, float stitchLength, float minimumLength, int32_t randomMode)
{
    if (!path)
        return nullptr;
    Path* flat = nullptr;
    const Path* work = path;
    // Shape types are resampled from a flattened copy. work only borrows, from the caller's path
    // or from flat, so flat is released after the last use of work.
    if (pathTypeIsShape(path->type)) {
        flat = pathFlatten(path);
        if (!flat)
            return nullptr;
        work = flat;
    }
    Path* out = nullptr;
    if (work->points && work->count > 0) {
        int32_t n = 0;
        PathPoint* pts = geomResampleOutline(pathTypeIsClosed(work->type), work->points, work->count,
                                             stitchLength, minimumLength, randomMode, 0, &n);
        if (pts && n > 0)
            out = pathFromPoints(pts, n, 1004, work->attribute);
        std::free(pts);
    }
    pathFree(flat);
    return out;
}

Path* pathToStitches(const Path* path, float stitchLength, float minimumLength)
{
    return toStitches(path, stitchLength, minimumLength, 0);
}

Path* pathToStitchesB(const Path* path, float stitchLength, float minimumLength)
{
    return toStitches(path, stitchLength, minimumLength, 1);
}

static bool isPlainOrMoveKind(uint8_t k)
{
    return k == 0 || k == 41 || k == 42;
}

// Removes points no farther than a from their predecessor. When b is beyond 0.01 in size, a point
// also has to turn by at most b radians to be removed.
void pathThinPoints(Path* path, float a, float b)
{
    if (!path || !path->points || path->count < 2)
        return;
    PathPoint* pts = path->points;
    int32_t count = path->count;
    const bool turnMode = std::fabs(b) > 0.01f;
    int32_t i = 1;
    while (i < count) {
        const PathPoint& prev = pts[i - 1];
        const PathPoint& cur = pts[i];
        int32_t remove = i;
        // Neighbours of different kinds merge only without the turn test and only among kinds 0,
        // 41 and 42. The 42 before another kind is the one dropped, even when it is the first
        // point.
        if (prev.kind != cur.kind) {
            if (turnMode || !isPlainOrMoveKind(prev.kind) || !isPlainOrMoveKind(cur.kind)) {
                ++i;
                continue;
            }
            remove = prev.kind == 42 ? i - 1 : i;
        }
        const float dx = cur.x - prev.x;
        const float dy = cur.y - prev.y;
        // The per-axis tests also make a negative a keep every point, which the squared test alone
        // would not do.
        if (std::fabs(dx) > a || std::fabs(dy) > a || dx * dx + dy * dy > a * a) {
            ++i;
            continue;
        }
        if (turnMode) {
            // The turn test needs a following point, so the last point is kept in this mode.
            if (i == count - 1) {
                ++i;
                continue;
            }
            const float m = i == 1 ? 0.0f : std::atan2(dy, dx);
            const float n = std::atan2(pts[i + 1].y - cur.y, pts[i + 1].x - cur.x);
            if (std::fabs(n - m) > b) {
                ++i;
                continue;
            }
        }
        // i stays put after a removal, so the next point is measured from the surviving one. With
        // a = 0.5 and equal kinds at x = 0, 0.4, 0.8, 1.2, no turn test, 0.4 and 1.2 go.
        std::memmove(&pts[remove], &pts[remove + 1],
                     static_cast<size_t>(count - remove - 1) * sizeof(PathPoint));
        --count;
    }
    path->count = count;
}

void pathThin(Path* path, float a)
{
    pathThinPoints(path, a, 0.0f);
}

void pathListThinPoints(ItemList* list, ListPredicate predicate, float a, float b)
{
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        pathThinPoints(static_cast<Path*>(it), a, b);
}

void pathListThin(ItemList* list, ListPredicate predicate, float a)
{
    pathListThinPoints(list, predicate, a, 0.0f);
}
