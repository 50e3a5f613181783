/*
 * Answers position queries on paths, outline nodes, parts and objects: the nearest point on a
 * path, what lies under a query point, and what lies inside a polygon. The hit queries of every
 * level end in pathHitTest, which tests a shape through a temporary expansion and frees it before
 * returning. Queries on nodes and parts mostly compare the point with a stored rectangle first, so
 * that rectangle must be up to date or a path under the point is missed. Lists are searched in
 * list order, and a search for a single item returns the first hit, not the nearest.
 */
#include "engine/records/objhit.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/geometry/geomprim.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/polyline.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

// The points to test of a Path: its expansion when it is a shape and expand is
// set (owned by *flat, freed by the caller), else its own.
static const Path* testedPath(const Path* path, bool expand, Path** flat)
{
    *flat = nullptr;
    if (expand && pathTypeIsShape(path->type)) {
        *flat = pathFlatten(path);
        // A null from pathFlatten is passed on rather than replaced by the unexpanded path, so
        // callers check the result before reading points and then report no hit.
        return *flat;
    }
    return path;
}

// Returns q unchanged when the path is null or empty, cannot be expanded, or gives no nearest
// point, so the caller cannot tell these cases from a q that already lies on the path.
PathPoint pathNearestPoint(const Path* path, PathPoint q)
{
    if (!path)
        return q;
    Path* flat = nullptr;
    const Path* use = testedPath(path, true, &flat);
    PathPoint result = q;
    if (use && use->points && use->count > 0) {
        PathPoint nearest = q;
        int32_t index = 0;
        // A negative result means nothing was found. The search writes to nearest, and result
        // takes it over only on success.
        if (geomNearestOnOutline(pathTypeIsClosed(path->type) ? 1 : 0, use->count, use->points, &nearest,
                                 &index, q) >= 0.0f)
            result = nearest;
    }
    pathFree(flat);
    return result;
}

// Tests the points only, not the segments between them: one point outside the polygon is enough
// for 0. For a shape these are the points of its expansion, not its control points.
int pathInsidePolygon(const Path* path, const PathPoint* polygon, int n)
{
    if (!path || !polygon || n <= 0)
        return 0;
    Path* flat = nullptr;
    const Path* use = testedPath(path, true, &flat);
    // A path without points starts at 0, otherwise the loop would have nothing to reject and an
    // empty path would count as inside.
    int inside = use && use->points && use->count > 0 ? 1 : 0;
    for (int32_t i = 0; inside && i < use->count; ++i)
        if (!geomPointInOutline(use->points[i], polygon, n))
            inside = 0;
    pathFree(flat);
    return inside;
}

static bool coincide(PointF a, PointF b)
{
    // The limit holds for each axis separately, so points 0.009 apart in both x and y still
    // coincide although their distance is about 0.013.
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// Translates a hit on the expansion of a curve into an index into its control points. It walks the
// controls in order, cuts the expansion into the stretch between each control and the next, and
// returns the control that starts the stretch holding the hit, or the one that ends it when the
// hit coincides with it. For example, with controls at x = 0, 10, 20 and expanded points at 0, 4,
// 8, 12, 16, 20, hit 3 (x = 12) is not on the stretch 0 to 10 but is on 10 to 20, so the result is
// 1; hit 5 (x = 20) gives 2.
int curveControlIndex(const Path* curve, const PathPoint* expanded, int count, int hit)
{
    if (!curve || (curve->type != 1007 && curve->type != 1008) || !curve->points || !expanded || count <= 0)
        return -1;
    const int n = curve->count;
    // This comes before the range check on hit, so a curve with a single control gives 0 for any
    // hit.
    if (n < 2)
        return 0;
    if (hit < 0 || hit >= count)
        return -1;
    // The hit is remembered by position because the ring may be rotated below, after which the
    // index would refer to another point.
    const PointF target = {expanded[hit].x, expanded[hit].y};
    std::vector<PointF> ring(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ring[i] = PointF{expanded[i].x, expanded[i].y};
    if (curve->type == 1008) {
        // Start the ring at the point nearest the first control point.
        PointF start = ring[0];
        int32_t k = 0;
        const PointF c0 = {curve->points[0].x, curve->points[0].y};
        // The walk below takes control 0 as the start of the first stretch, so a closed expansion
        // has to begin there too. If no start or section is found, the ring keeps its original
        // order.
        if (geomNearestOnPolyline(1, count, ring.data(), &start, &k, c0) >= 0.0f) {
            int32_t m = 0;
            PointF* rotated = geomSectionOfClosed(ring.data(), count, start, &m);
            // The section may have a different number of points than count, which is why the
            // window size below comes from ring.size(). The points are copied, so the returned
            // buffer can be freed at once.
            if (rotated && m > 0)
                ring.assign(rotated, rotated + m);
            std::free(rotated);
        }
    }
    size_t windowStart = 0;
    for (int i = 1; i < n; ++i) {
        const int32_t windowCount = static_cast<int32_t>(ring.size() - windowStart);
        if (windowCount <= 0)
            break;
        PointF* window = ring.data() + windowStart;
        const PointF control = {curve->points[i].x, curve->points[i].y};
        PointF nearest = window[0];
        int32_t k = 0;
        // Searching only from the previous control onwards keeps the stretches in order where the
        // curve passes close to itself.
        if (geomNearestOnPolyline(0, windowCount, window, &nearest, &k, control) < 0.0f)
            break;
        if (k < 0 || k >= windowCount)
            k = windowCount - 1;
        // The nearest point lies on the segment from k to k + 1, so the stretch ends by replacing
        // point k + 1; at the last point there is no following one and k itself is replaced.
        const int32_t j = k != windowCount - 1 ? k + 1 : k;
        const PointF saved = window[j];
        // Temporarily cuts the window off at the control, so that points 0 to j are exactly the
        // stretch from the previous control to this one.
        window[j] = nearest;
        if (geomPointOnPolyline(window, j + 1, target))
            return coincide(target, control) ? i : i - 1;
        // The next stretch still needs the overwritten point. Point k, already passed, is then
        // replaced by the control's position and becomes the start of the next window.
        window[j] = saved;
        window[k] = nearest;
        windowStart += static_cast<size_t>(k);
    }
    // No stretch up to the last control holds the hit. On a closed curve this is the closing
    // stretch, from the last control back to the first, which belongs to the last control.
    return n - 1;
}

// Returns 1 on a hit, else 0. HIT_CONTROL tests the path's own points; the other modes test the
// expansion of a shape.
int pathHitTest(const Path* path, PathPoint q, float tolerance, int mode, int* index)
{
    if (index)
        *index = -1;
    if (!path)
        return 0;
    Path* flat = nullptr;
    const Path* use = testedPath(path, mode != HIT_CONTROL, &flat);
    if (!use || !use->points || use->count <= 0) {
        pathFree(flat);
        return 0;
    }
    int32_t result;
    if (mode == HIT_VERTEX || mode == HIT_CONTROL)
        result = geomHitVertex10(use->count, use->points, q, static_cast<double>(tolerance));
    else
        result = geomHitPolylineSegment10(pathTypeIsClosed(use->type) ? 1 : 0, use->count, use->points, q,
                                          static_cast<double>(tolerance));
    const int hit = result >= 0 ? 1 : 0;
    // Without an expansion the result already indexes the path's own points. A hit on an expanded
    // path is translated for types 1007 and 1008 only; for other shapes the function returns 1
    // with *index still -1, so a caller must check the index before using it.
    if (hit && index) {
        if (!flat)
            *index = result;
        else if (path->type == 1007 || path->type == 1008)
            *index = curveControlIndex(path, flat->points, flat->count, result);
    }
    pathFree(flat);
    return hit;
}

int pathHitVertex(const Path* path, PathPoint q, float tolerance, int* index)
{
    return pathHitTest(path, q, tolerance, HIT_VERTEX, index);
}

int pathHitControl(const Path* path, PathPoint q, float tolerance, int* index)
{
    return pathHitTest(path, q, tolerance, HIT_CONTROL, index);
}

int pathHitSegment(const Path* path, PathPoint q, float tolerance, int* index)
{
    return pathHitTest(path, q, tolerance, HIT_SEGMENT, index);
}

Path* pathListFindInside(ItemList* list, const PathPoint* polygon, int n)
{
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr))
        if (pathInsidePolygon(static_cast<Path*>(it), polygon, n))
            return static_cast<Path*>(it);
    return nullptr;
}

static Path* listHit(ItemList* list, PathPoint q, float tolerance, int mode, int* index)
{
    if (index)
        *index = -1;
    // The position is not passed to listNext, so the loop body must not start another walk over
    // the same list.
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr))
        if (pathHitTest(static_cast<Path*>(it), q, tolerance, mode, index))
            return static_cast<Path*>(it);
    return nullptr;
}

Path* pathListHitVertex(ItemList* list, PathPoint q, float tolerance, int* index)
{
    return listHit(list, q, tolerance, HIT_VERTEX, index);
}

Path* pathListHitControl(ItemList* list, PathPoint q, float tolerance, int* index)
{
    return listHit(list, q, tolerance, HIT_CONTROL, index);
}

Path* pathListHitSegment(ItemList* list, PathPoint q, float tolerance, int* index)
{
    return listHit(list, q, tolerance, HIT_SEGMENT, index);
}

// The stored rectangle, widened by tolerance + 1.5 on every side, must hold the
// point; an empty (invalid) rectangle holds nothing.
static bool preTest(EngRect r, PathPoint q, float tolerance)
{
    if (!rectIsValid(r))
        return false;
    // Works on a copy, so the stored rectangle keeps its size. With tolerance 2, a side from 10 to
    // 20 accepts 6.5 to 23.5.
    rectInflate(&r, tolerance + 1.5f, tolerance + 1.5f);
    return rectContainsPoint(q, r) != 0;
}

int nodeInsidePolygon(const PathNode* node, const PathPoint* polygon, int n)
{
    return node ? pathInsidePolygon(node->path, polygon, n) : 0;
}

int nodeHitControl(const PathNode* node, PathPoint q, float tolerance, int* index)
{
    if (index)
        *index = -1;
    if (!node || !node->path)
        return 0;
    // A shape skips the rectangle test, so its control points can be hit even where the stored
    // rectangle does not reach; other types must pass it.
    if (!pathTypeIsShape(node->path->type) && !preTest(node->rect, q, tolerance))
        return 0;
    return pathHitControl(node->path, q, tolerance, index);
}

int nodeHitVertex(const PathNode* node, PathPoint q, float tolerance)
{
    if (!node || !node->path || !preTest(node->rect, q, tolerance))
        return 0;
    return pathHitVertex(node->path, q, tolerance, nullptr);
}

int nodeHitSegment(const PathNode* node, PathPoint q, float tolerance)
{
    if (!node || !node->path || !preTest(node->rect, q, tolerance))
        return 0;
    return pathHitSegment(node->path, q, tolerance, nullptr);
}

PathNode* nodeListHitControl(ItemList* list, PathPoint q, float tolerance, int* index)
{
    if (index)
        *index = -1;
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr))
        if (nodeHitControl(static_cast<PathNode*>(it), q, tolerance, index))
            return static_cast<PathNode*>(it);
    return nullptr;
}

PathNode* nodeListHitVertex(ItemList* list, PathPoint q, float tolerance)
{
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr))
        if (nodeHitVertex(static_cast<PathNode*>(it), q, tolerance))
            return static_cast<PathNode*>(it);
    return nullptr;
}

// New list sharing the passing items for which hit(item) is true: the first one, or all of them
// when all is set; null when none hits or memory fails.
template <class Hit> static ItemList* collectHits(ItemList* list, ListPredicate predicate, int all, Hit hit)
{
    if (!list)
        return nullptr;
    std::vector<void*> hits;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        if (!hit(it))
            continue;
        hits.push_back(it);
        if (!all)
            break;
    }
    if (hits.empty())
        return nullptr;
    ItemList* out = listNew(nullptr);
    if (!out)
        return nullptr;
    for (void* it : hits)
        if (!listAppend(out, it)) {
            // The items still belong to the source list, so only the new list is destroyed, with
            // no callback for its items.
            listDestroy(out, nullptr);
            return nullptr;
        }
    return out;
}

ItemList* nodeListHitSegments(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance, int all)
{
    return collectHits(list, predicate, all, [&](void* it) {
        return nodeHitSegment(static_cast<PathNode*>(it), q, tolerance) != 0;
    });
}

Path* partFindPathInside(ObjectPart* part, const PathPoint* polygon, int n)
{
    return part ? pathListFindInside(part->paths, polygon, n) : nullptr;
}

// Each part the object has must hold at least one path lying wholly inside the polygon; its other
// paths may lie outside. A missing part is ignored, but an object with neither part gives 0, as
// does a part without paths.
int objInsidePolygon(EngObject* object, const PathPoint* polygon, int n)
{
    if (!object || (!object->primary && !object->secondary))
        return 0;
    for (ObjectPart* part : {object->secondary, object->primary})
        if (part && !partFindPathInside(part, polygon, n))
            return 0;
    return 1;
}

static Path* partHit(ObjectPart* part, PathPoint q, float tolerance, int mode, int* index)
{
    if (index)
        *index = -1;
    if (!part || !preTest(part->rect, q, tolerance))
        return nullptr;
    return listHit(part->paths, q, tolerance, mode, index);
}

Path* partHitVertex(ObjectPart* part, PathPoint q, float tolerance, int* index)
{
    return partHit(part, q, tolerance, HIT_VERTEX, index);
}

Path* partHitSegment(ObjectPart* part, PathPoint q, float tolerance, int* index)
{
    return partHit(part, q, tolerance, HIT_SEGMENT, index);
}

Path* objPrimaryHitVertex(EngObject* o, PathPoint q, float tolerance, int* index)
{
    return o ? partHitVertex(o->primary, q, tolerance, index) : nullptr;
}

Path* objSecondaryHitVertex(EngObject* o, PathPoint q, float tolerance, int* index)
{
    return o ? partHitVertex(o->secondary, q, tolerance, index) : nullptr;
}

Path* objPrimaryHitSegment(EngObject* o, PathPoint q, float tolerance, int* index)
{
    return o ? partHitSegment(o->primary, q, tolerance, index) : nullptr;
}

Path* objSecondaryHitSegment(EngObject* o, PathPoint q, float tolerance, int* index)
{
    return o ? partHitSegment(o->secondary, q, tolerance, index) : nullptr;
}

// Tries the primary part first and the secondary only when that gives no hit, so the primary wins
// where both lie under q. The two flags come in the opposite order, secondary first, which matters
// when passing them on. With both flags 0 the result is null.
static Path* objHit(EngObject* o, PathPoint q, float tolerance, int searchSecondary, int searchPrimary,
                    int mode, int* index)
{
    if (index)
        *index = -1;
    if (!o)
        return nullptr;
    Path* hit = nullptr;
    if (searchPrimary)
        hit = partHit(o->primary, q, tolerance, mode, index);
    if (!hit && searchSecondary)
        hit = partHit(o->secondary, q, tolerance, mode, index);
    return hit;
}

Path* objHitVertex(EngObject* o, PathPoint q, float tolerance, int searchSecondary, int searchPrimary,
                   int* index)
{
    return objHit(o, q, tolerance, searchSecondary, searchPrimary, HIT_VERTEX, index);
}

Path* objHitSegment(EngObject* o, PathPoint q, float tolerance, int searchSecondary, int searchPrimary,
                    int* index)
{
    return objHit(o, q, tolerance, searchSecondary, searchPrimary, HIT_SEGMENT, index);
}

// On a hit, *path and *index describe the path found within the returned object; otherwise they
// are null and -1. A null predicate is not replaced here but handed to the list walk as it is.
static EngObject* listObjHit(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance,
                             int searchSecondary, int searchPrimary, int mode, Path** path, int* index)
{
    if (path)
        *path = nullptr;
    if (index)
        *index = -1;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        Path* hit =
            objHit(static_cast<EngObject*>(it), q, tolerance, searchSecondary, searchPrimary, mode, index);
        if (hit) {
            if (path)
                *path = hit;
            return static_cast<EngObject*>(it);
        }
    }
    return nullptr;
}

EngObject* objListHitVertex(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance,
                            int searchSecondary, int searchPrimary, Path** path, int* index)
{
    return listObjHit(list, predicate, q, tolerance, searchSecondary, searchPrimary, HIT_VERTEX, path, index);
}

EngObject* objListHitSegment(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance,
                             int searchSecondary, int searchPrimary, Path** path, int* index)
{
    return listObjHit(list, predicate, q, tolerance, searchSecondary, searchPrimary, HIT_SEGMENT, path,
                      index);
}

ItemList* objListHitSegments(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance,
                             int searchSecondary, int searchPrimary, int all)
{
    // An object enters the list once, however many of its paths are hit, because objHitSegment
    // stops at its first hit.
    return collectHits(list, predicate, all, [&](void* it) {
        return objHitSegment(static_cast<EngObject*>(it), q, tolerance, searchSecondary, searchPrimary,
                             nullptr) != nullptr;
    });
}
