// The rectangle and flattening operations that expand shape outlines.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/geometry/intersect.h"
#include "engine/geometry/shape.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/points.h"
#include "engine/records/rect.h"
#include "engine/records/rectedge.h"

int rectTouchesSegment(PathPoint a, PathPoint b, EngRect r)
{
    // r is a copy, so ordering its edges does not affect the caller.
    if (r.left > r.right) {
        const int32_t t = r.left;
        r.left = r.right;
        r.right = t;
    }
    if (r.top > r.bottom) {
        const int32_t t = r.top;
        r.top = r.bottom;
        r.bottom = t;
    }
    auto inside = [&r](const PathPoint& p) {
        return p.x >= static_cast<float>(r.left) && p.x <= static_cast<float>(r.right) &&
               p.y >= static_cast<float>(r.top) && p.y <= static_cast<float>(r.bottom);
    };
    // A segment wholly inside crosses no edge, so the outline test at the end could not find it.
    if (inside(a) && inside(b))
        return 1;
    EngRect box;
    box.left = edgeToInt(a.x < b.x ? a.x : b.x);
    box.right = edgeToInt(a.x < b.x ? b.x : a.x);
    box.top = edgeToInt(a.y < b.y ? a.y : b.y);
    box.bottom = edgeToInt(a.y < b.y ? b.y : a.y);
    // A cheap rejection before the exact test. Cutting the box to integers hides no contact,
    // because rectangle edges are whole: an edge at or below 10.5 is also at or below 10.
    if (rectsDisjoint(&box, &r))
        return 0;
    // The first corner is repeated so that the polyline includes the left edge.
    PointF outline[5] = {{static_cast<float>(r.left), static_cast<float>(r.top)},
                         {static_cast<float>(r.right), static_cast<float>(r.top)},
                         {static_cast<float>(r.right), static_cast<float>(r.bottom)},
                         {static_cast<float>(r.left), static_cast<float>(r.bottom)},
                         {static_cast<float>(r.left), static_cast<float>(r.top)}};
    const PointF fa = {a.x, a.y}, fb = {b.x, b.y};
    return geomSegmentHitsPolyline(5, outline, fa, fb, nullptr) ? 1 : 0;
}

// Types whose rectangle is taken from their expanded figure.
static bool rectFromExpansion(int type)
{
    // A curve or arc can bulge beyond the rectangle of its defining points. The other types are
    // measured from their points directly.
    return type == 1007 || type == 1008 || type == 1012 || type == 1014 || type == 1024;
}

int rectOfShapePoints(EngRect* out, int type, const PathPoint* points, int count)
{
    if (!out)
        return 0;
    // The result is built in a local, so a failed expansion leaves *out untouched. An empty run of
    // a type that is not expanded does store the empty rectangle, and also returns 0.
    EngRect r;
    if (rectFromExpansion(type)) {
        // The first call, without a buffer, gives the number of points to allocate; the second
        // fills the buffer.
        const int n = shapeToPoints(type, const_cast<PathPoint*>(points), count, 0, 0, nullptr, nullptr);
        if (n <= 0)
            return 0;
        PathPoint* buf = static_cast<PathPoint*>(std::malloc(static_cast<size_t>(n) * sizeof(PathPoint)));
        if (!buf)
            return 0;
        const int m = shapeToPoints(type, const_cast<PathPoint*>(points), count, 0, 0, nullptr, buf);
        rectOfPoints10(&r, buf, m < n ? m : n);
        std::free(buf);
    } else {
        rectOfPoints10(&r, points, count);
    }
    *out = r;
    return rectIsValid(r) ? 1 : 0;
}

int rectOfPath(EngRect* out, const Path* path)
{
    if (!out)
        return 0;
    *out = rectEmpty();
    if (!path || !path->points || path->count <= 0)
        return 0;
    return rectOfShapePoints(out, path->type, path->points, path->count);
}

int rectOfPathList(EngRect* out, ItemList* list)
{
    if (!out)
        return 0;
    *out = rectEmpty();
    EngRect all = rectEmpty();
    bool any = false;
    for (Path* p = static_cast<Path*>(listFirst(list, nullptr)); p;
         p = static_cast<Path*>(listNext(list, nullptr))) {
        EngRect r;
        if (!rectOfPath(&r, p))
            continue;
        // The first usable rectangle replaces the empty start value, which would otherwise pull
        // the union to the origin. Paths without a rectangle are skipped and do not fail the list.
        if (any)
            rectUnion(&all, all, r);
        else
            all = r;
        any = true;
    }
    if (!any)
        return 0;
    *out = all;
    return 1;
}

Path* pathFlatten(const Path* source)
{
    if (!source || !source->points || source->count <= 0)
        return nullptr;
    const int n = shapeToPoints(source->type, source->points, source->count, source->shapeParam,
                                source->shapeParam2, nullptr, nullptr);
    if (n <= 0)
        return nullptr;
    Path* flat = pathNew(n);
    if (!flat)
        return nullptr;
    const int32_t capacity = flat->capacity;
    PathPoint* points = flat->points;
    // Copying the whole record carries over the source's remaining fields, but also its capacity
    // and points pointer. Both are saved before and restored after; otherwise the new Path would
    // share the source's points and lose its own block.
    std::memcpy(flat, source, sizeof(Path));
    flat->capacity = capacity;
    flat->points = points;
    int32_t type = 0;
    const int m = shapeToPoints(source->type, source->points, source->count, source->shapeParam,
                                source->shapeParam2, &type, flat->points);
    if (m <= 0 || m > capacity) {
        pathFree(flat);
        return nullptr;
    }
    // The points are now the expanded figure, so the type becomes the one reported by the
    // expansion, and the shape parameters, already used up by it, are cleared.
    flat->type = type;
    flat->count = m;
    flat->shapeParam = 0;
    flat->shapeParam2 = 0;
    return flat;
}

Path* pathFromRun(int type, const PathPoint* points, int count, int16_t shapeParam2, int16_t attribute)
{
    if (!points)
        return nullptr;
    // keep is the number of points the type is defined by. A 1012 run of 6 points keeps the first
    // 4, and one of 3 points gives null. Polylines and unlisted types keep the whole run.
    int keep = count;
    bool clearBytes = false;
    bool setParam = false;
    switch (type) {
    case 1005:
    case 1006:
        clearBytes = true;
        break;
    case 1009:
    case 1011:
    case 1013:
        keep = 2;
        clearBytes = true;
        break;
    case 1010:
    case 1025:
        keep = 2;
        clearBytes = true;
        setParam = true;
        break;
    case 1012:
        keep = 4;
        clearBytes = true;
        break;
    case 1014:
    case 1024:
        keep = 3;
        clearBytes = true;
        break;
    // Types not listed, stitch points (1004) among them, keep the kind and flag bytes of their
    // points.
    default:
        break;
    }
    if (count < 1 || count < keep)
        return nullptr;
    Path* p = pathFromPoints(points, keep, type, attribute);
    if (!p)
        return nullptr;
    // Only the new Path's points are cleared; the caller's run is const and keeps its bytes.
    if (clearBytes)
        for (int i = 0; i < p->count; ++i) {
            p->points[i].kind = 0;
            p->points[i].flags = 0;
        }
    if (setParam)
        p->shapeParam2 = shapeParam2;
    p->type = type;
    p->attribute = attribute;
    return p;
}

PathPoint* pathFlatPoints(const Path* path, int* closed, int* count)
{
    // Both outputs are zeroed first, so every null return leaves them at 0.
    if (closed)
        *closed = 0;
    if (count)
        *count = 0;
    if (!path || !path->points || path->count <= 0)
        return nullptr;
    Path* flat = nullptr;
    const Path* use = path;
    if (pathTypeIsShape(path->type)) {
        flat = pathFlatten(path);
        if (!flat)
            return nullptr;
        use = flat;
    }
    // Closedness is read from the flattened Path where there is one, because flattening can change
    // the type.
    const int isClosed = pathTypeIsClosed(use->type) ? 1 : 0;
    // A closed outline gets its first point again at the end: 4 points come back as 5, with *count
    // 5. Callers can then walk the edges without a special case for the last one. The array is
    // malloc'd and theirs to free.
    const int n = use->count + isClosed;
    PathPoint* out = static_cast<PathPoint*>(std::malloc(static_cast<size_t>(n) * sizeof(PathPoint)));
    if (out) {
        std::memcpy(out, use->points, static_cast<size_t>(use->count) * sizeof(PathPoint));
        if (isClosed)
            out[n - 1] = use->points[0];
        if (closed)
            *closed = isClosed;
        if (count)
            *count = n;
    }
    pathFree(flat);
    return out;
}

PointF* pathFlatPointsF(const Path* path, int* closed, int* count)
{
    int c = 0, n = 0;
    PathPoint* pts = pathFlatPoints(path, &c, &n);
    // The counts go to locals and are passed on only once the second array exists, so a failed
    // allocation here also reports 0.
    if (closed)
        *closed = 0;
    if (count)
        *count = 0;
    if (!pts)
        return nullptr;
    PointF* out = static_cast<PointF*>(std::malloc(static_cast<size_t>(n) * sizeof(PointF)));
    if (out) {
        for (int i = 0; i < n; ++i) {
            out[i].x = pts[i].x;
            out[i].y = pts[i].y;
        }
        if (closed)
            *closed = c;
        if (count)
            *count = n;
    }
    std::free(pts);
    return out;
}

Path* pathListJoin(ItemList* list)
{
    Path* joined = nullptr;
    // Joins all or nothing: if one Path fails to flatten, copy or append, the partial result is
    // freed and null returned. An empty list gives null too.
    for (Path* p = static_cast<Path*>(listFirst(list, nullptr)); p;
         p = static_cast<Path*>(listNext(list, nullptr))) {
        Path* flat = nullptr;
        if (pathTypeIsShape(p->type)) {
            flat = pathFlatten(p);
            if (!flat) {
                pathFree(joined);
                return nullptr;
            }
        }
        const Path* use = flat ? flat : p;
        if (!joined) {
            // The first Path is copied rather than used directly, so appending leaves the list's
            // own Path unchanged. The copy also supplies the fields the joined Path starts with.
            joined = pathCopy(use, nullptr);
            pathFree(flat);
            if (!joined)
                return nullptr;
            continue;
        }
        // The result is held in ok so that the temporary flat Path is released on success and
        // failure alike.
        const int ok = pathAppendPath(joined, use);
        pathFree(flat);
        if (!ok) {
            pathFree(joined);
            return nullptr;
        }
    }
    return joined;
}
