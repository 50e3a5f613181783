// Contour arrays, outline ordering and outline queries on nodes and node lists.
#include "engine/records/contours.h"

#include "engine/geometry/crossings10.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/polyline.h"
#include "engine/records/node.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// An outline ready for geometry: the Path itself, or its expansion when it is a shape.
struct Outline {
    // Either a borrowed pointer to the caller's Path or the same pointer as owned. A borrowed Path
    // has to outlive this struct.
    const Path* path = nullptr;
    // Set only when expand made a new Path. The destructor frees it, so an Outline must not be
    // copied: both copies would free the same Path.
    Path* owned = nullptr;
    ~Outline() { pathFree(owned); }
    bool hasPoints() const { return path && path->points && path->count > 0; }
};

// Returns false for a null source or a failed flatten, and path then stays null. Success does not
// promise points, so callers test hasPoints as well.
bool expand(const Path* source, Outline* out)
{
    if (!source)
        return false;
    if (pathTypeIsShape(source->type)) {
        out->owned = pathFlatten(source);
        if (!out->owned)
            return false;
        out->path = out->owned;
    } else {
        out->path = source;
    }
    return true;
}

float distF(PointF a, PointF b)
{
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Thins one contour in place: points closer than 0.8 to the last kept point are dropped, and a
// point is kept only when the run it ends is not straight within 0.02. Returns the kept count.
int thinContour(PointF* p, int n)
{
    if (n < 2)
        return n;
    // The first point is kept without a test. Writing in place works because kept never exceeds l
    // + 1, so the source points after l, which the straightness test still reads, have not been
    // overwritten.
    int kept = 1;
    int l = 0;
    PointF last = p[0];
    for (int i = 1; i < n; ++i) {
        // This also applies to the final point: if it lies within 0.8 of the last kept one it is
        // dropped, although it is otherwise kept without the straightness test.
        if (distF(p[i], last) < 0.8f)
            continue;
        bool take = true;
        if (i != n - 1) {
            take = false;
            // Tests each source point since the last kept one, including those skipped as too
            // close, against the segment from last to the next point. With last (0,0) and next
            // (10,0), a point (5,0.01) is 0.01 away and is dropped, while (5,1) is kept.
            for (int j = l + 1; j <= i && !take; ++j)
                take = geomPointSegmentDistance(last, p[i + 1], p[j]) > 0.02f;
        }
        if (take) {
            last = p[i];
            l = i;
            p[kept++] = p[i];
        }
    }
    return kept;
}

// Moves item to the place of `before`, shifting the items between them back by one place. The
// list's own nodes stay (no item is removed, so an item-free callback is never called).
void moveItemBefore(ItemList* list, void* item, void* before)
{
    ListNode* at = nullptr;
    ListNode* target = nullptr;
    // The item is looked for only from the target onward, so an item standing before the target,
    // or one of the two missing, leaves the list as it is.
    for (ListNode* n = list->first; n; n = n->next) {
        if (!target && n->item == before)
            target = n;
        if (target && n->item == item) {
            at = n;
            break;
        }
    }
    if (!at || !target || at == target)
        return;
    // Walks backwards so that each item is read before its node is overwritten. Moving C before A
    // in A B C D gives A A B D after the loop, and the last assignment makes it C A B D.
    for (ListNode* n = at; n != target; n = n->prev)
        n->item = n->prev->item;
    target->item = item;
}

} // namespace

int nodeListToContours(ItemList* list, PointF** points, ContourRecord** records, int* contourCount,
                       int* pointCount)
{
    // Outputs are cleared before anything can fail, so a caller that gets 0 has null pointers and
    // zero counts and nothing to free.
    if (points)
        *points = nullptr;
    if (records)
        *records = nullptr;
    if (contourCount)
        *contourCount = 0;
    if (pointCount)
        *pointCount = 0;
    int live = nodeListCountLive(list);
    if (live <= 0)
        return 0;
    // One record per live node is an upper bound, because skipped nodes write none. The number
    // actually used is written.
    ContourRecord* recs = (ContourRecord*)calloc((size_t)live, sizeof(ContourRecord));
    if (!recs)
        return 0;
    PointF* shared = nullptr;
    int total = 0;
    int written = 0;
    for (int k = 0; k < live; ++k) {
        PathNode* node = nodeListNthLive(list, k);
        if (!node || !node->path || !node->path->points || node->path->count <= 0)
            continue;
        Outline outline;
        PointF* own = nullptr;
        int32_t type = 0;
        int32_t n = 0;
        // A failed expansion or conversion gives up the whole list, while an outline that expands
        // to no points leaves n at 0 and is merely skipped.
        bool failed = !expand(node->path, &outline);
        if (!failed && outline.hasPoints()) {
            own = pathToPointsF(outline.path, &type, nullptr, &n);
            failed = !own;
        }
        if (failed) {
            free(recs);
            free(shared);
            return 0;
        }
        if (n <= 0)
            continue;
        // Thinning comes before joining, so that starts and counts refer to the thinned points.
        n = thinContour(own, n);
        int32_t joinedCount = 0;
        // Builds a new array from the points gathered so far plus this contour. The old shared
        // array is freed only after success, since the failure branch still has to release it.
        PointF* joined = geomConcatPoints(shared, total, own, n, nullptr, 0, &joinedCount);
        free(own);
        if (!joined) {
            free(recs);
            free(shared);
            return 0;
        }
        free(shared);
        shared = joined;
        recs[written].type = (int16_t)(type & 0xFFFF);
        // The total before this contour is its start. Contours of 4 and 3 thinned points give the
        // records (0,4) and (4,3) and a total of 7.
        recs[written].start = total;
        recs[written].count = n;
        ++written;
        total = joinedCount;
    }
    // Ownership passes to the caller for each array that was asked for, and the others are freed
    // here. When no live node has points the result is still 1, with null points and a record
    // array that holds no used entry but must be freed.
    if (points)
        *points = shared;
    else
        free(shared);
    if (records)
        *records = recs;
    else
        free(recs);
    if (contourCount)
        *contourCount = written;
    if (pointCount)
        *pointCount = total;
    return 1;
}

// Runs the cheap rectangle test first and expands shapes only when it passes. An outer outline
// that is unusable gives 0 at any stage, whereas an inner one without points counts as inside.
int nodeInsideNode(const PathNode* inner, const PathNode* outer)
{
    if (!outer || !outer->path || !rectIsValid(outer->rect))
        return 0;
    if (!inner || !inner->path || !rectIsValid(inner->rect))
        return 1;
    if (!rectInRect(&inner->rect, &outer->rect, 0, 0))
        return 0;
    Outline out, in;
    if (!expand(outer->path, &out) || !out.hasPoints())
        return 0;
    // Checked before expanding, so that an empty inner path gives 1 and only a real expansion
    // failure gives 0.
    if (!inner->path->points || inner->path->count <= 0)
        return 1;
    if (!expand(inner->path, &in))
        return 0;
    if (!in.hasPoints())
        return 1;
    for (int32_t i = 0; i < in.path->count; ++i) {
        if (!geomPointInOutline(in.path->points[i], out.path->points, out.path->count))
            return 0;
    }
    return 1;
}

// Works in two stages: rectangles pick one candidate, then nodeInsideNode confirms it against the
// real outlines. The list is touched only after both have passed, which is why a result of 0
// leaves the order unchanged.
int nodeListOuterFirst(ItemList* list)
{
    int live = nodeListCountLive(list);
    if (live <= 0)
        return 0;
    // This pass also proves that each live index yields a node, which the loops below rely on when
    // they read rect without a null test.
    for (int i = 0; i < live; ++i) {
        PathNode* node = nodeListNthLive(list, i);
        if (!node || !node->path || !pathIsClosed(node->path))
            return 0;
    }
    int candidate = 0;
    EngRect r = nodeListNthLive(list, 0)->rect;
    for (int i = 1; i < live; ++i) {
        EngRect d = nodeListNthLive(list, i)->rect;
        // r is the rectangle of the current candidate. A rectangle inside it changes nothing, and
        // one around it takes over as candidate.
        if (rectInRect(&d, &r, 0, 0))
            continue;
        if (rectInRect(&r, &d, 0, 0)) {
            candidate = i;
            r = d;
            continue;
        }
        // Neither rectangle holds the other, so only a third one around both can be the outer.
        // With x ranges 0..10 and 20..30, a later 0..40 would qualify. Earlier nodes were already
        // settled against r, so the search starts at i.
        int found = -1;
        for (int j = i; j < live && found < 0; ++j) {
            EngRect h = nodeListNthLive(list, j)->rect;
            if (rectInRect(&d, &h, 0, 0) && rectInRect(&r, &h, 0, 0))
                found = j;
        }
        if (found < 0)
            return 0;
        candidate = found;
        r = nodeListNthLive(list, found)->rect;
    }
    // Nested rectangles do not prove nested outlines: a small outline in the notch of an L shape
    // lies within the L's rectangle but outside the L. Hence the check of each other node here.
    PathNode* outer = nodeListNthLive(list, candidate);
    for (int i = 0; i < live; ++i) {
        if (i != candidate && !nodeInsideNode(nodeListNthLive(list, i), outer))
            return 0;
    }
    // The target is the first live node, not the first list item, so items in front of it that are
    // not live keep their places.
    if (candidate != 0)
        moveItemBefore(list, outer, nodeListNthLive(list, 0));
    return 1;
}

// The reordering stays in the block's list even when the conversion afterwards fails.
int objToContours(ObjectOutlineBlock* block, PointF** points, ContourRecord** records, int* contourCount,
                  int* pointCount)
{
    // Cleared here as well, because the early return below never reaches the clearing in
    // nodeListToContours.
    if (points)
        *points = nullptr;
    if (records)
        *records = nullptr;
    if (contourCount)
        *contourCount = 0;
    if (pointCount)
        *pointCount = 0;
    if (!block || !block->outlines || !nodeListOuterFirst(block->outlines))
        return 0;
    return nodeListToContours(block->outlines, points, records, contourCount, pointCount);
}

// Works in two passes: the first moves unwanted points onto their predecessor and keeps the count,
// the second removes the duplicates this creates.
void pointsClean(PointF* points, int* count, float distance)
{
    if (!points || !count || *count <= 1)
        return;
    int n = *count;
    // Two points have no interior point to judge, so they only merge into one when both
    // coordinates differ by less than 0.01.
    if (n == 2) {
        if (std::fabs(points[0].x - points[1].x) < 0.01 && std::fabs(points[0].y - points[1].y) < 0.01)
            *count = 1;
        return;
    }
    // The end points are never moved. The pass runs forward, so points[i - 1] may itself have been
    // moved already, and a whole row of close points can collapse onto one.
    for (int i = 1; i <= n - 2; ++i) {
        if (distF(points[i], points[i - 1]) < distance || distF(points[i], points[i + 1]) < distance) {
            // Both segments end at the point itself, so a straight run measures about 180 degrees.
            // Within 2 degrees counts as straight: 179 moves the point, 170 leaves it. A result
            // below -0.01 moves it too.
            float angle = geomSegmentAngle(points[i - 1], points[i], points[i + 1], points[i]);
            if (angle < -0.01f || std::fabs(angle - 180.0f) <= 2.0f)
                points[i] = points[i - 1];
        }
    }
    int kept = 1;
    // Compares with the last kept point, not the direct neighbour, so small steps add up: for x
    // values 0, 0.006 and 0.012 the second is dropped and the third kept.
    for (int i = 1; i < n; ++i) {
        const PointF& last = points[kept - 1];
        if (std::fabs(points[i].x - last.x) >= 0.01 || std::fabs(points[i].y - last.y) >= 0.01)
            points[kept++] = points[i];
    }
    *count = kept;
}

// The records must be in ascending order of start without overlap, as nodeListToContours writes
// them. Otherwise packing could overwrite points of a contour that has not been read yet.
void contoursClean(PointF* points, ContourRecord* records, int contourCount, int* pointCount, float distance)
{
    if (!points || !pointCount || *pointCount <= 0)
        return;
    int total = *pointCount;
    if (!records || contourCount <= 0) {
        pointsClean(points, pointCount, distance);
        return;
    }
    int packed = 0;
    for (int c = 0; c < contourCount; ++c) {
        ContourRecord& rec = records[c];
        int start = rec.start;
        int n = rec.count;
        // Comparing n with total - start avoids the overflow that start + n could cause. With a
        // total of 10, start 8 and count 5, 5 exceeds 2 and the contour becomes empty.
        if (start < 0 || n < 0 || start > total || n > total - start)
            n = 0;
        if (n > 0) {
            pointsClean(points + start, &n, distance);
            // Source and destination can overlap, hence memmove. If contours (0,5) and (5,4)
            // shrink to 3 and 4 points, the second moves from 5 to 3.
            memmove(points + packed, points + start, (size_t)n * sizeof(PointF));
        }
        // Empty contours keep their record with count 0, so record indices and contourCount remain
        // valid for the caller.
        rec.start = packed;
        rec.count = n;
        packed += n;
    }
    *pointCount = packed;
}

// A result of 0 also stands for a missing path, a failed expansion or fewer than two points.
double nodeArea(const PathNode* node)
{
    if (!node || !node->path)
        return 0;
    Outline outline;
    if (!expand(node->path, &outline) || !outline.hasPoints() || outline.path->count < 2)
        return 0;
    return geomPolygonArea10(outline.path->points, outline.path->count);
}

// 0 is returned both for a sum that is not positive and for an outline that cannot be measured.
int pathTurn(const Path* path)
{
    Outline outline;
    if (!path || !expand(path, &outline) || !outline.hasPoints() || outline.path->count < 2)
        return 0;
    return geomPolygonTurn10(outline.path->points, outline.path->count);
}

int nodeTurn(const PathNode* node)
{
    return node ? pathTurn(node->path) : 0;
}

// Unlike the queries around it this does not expand shapes; it reverses the stored points as they
// are.
void pathReverse(Path* path)
{
    if (!path || !path->points || path->count <= 0)
        return;
    geomReversePoints10(path->points, path->count);
}

void nodeReverse(PathNode* node)
{
    if (node)
        pathReverse(node->path);
}

// The -1 cannot be mistaken for a distance, so the list searches below skip such nodes by testing
// d < 0. Whether the outline is closed is read from the expanded type, not from the source's.
float pathDistanceTo(const Path* path, PathPoint q, PathPoint* nearest)
{
    Outline outline;
    if (!path || !expand(path, &outline) || !outline.hasPoints())
        return -1.0f;
    int32_t index = 0;
    return geomNearestOnOutline(pathTypeIsClosed(outline.path->type), outline.path->count,
                                outline.path->points, nearest, &index, q);
}

float nodeDistanceTo(const PathNode* node, PathPoint q, PathPoint* nearest)
{
    return node ? pathDistanceTo(node->path, q, nearest) : -1.0f;
}

// On -1 neither onA nor onB has been written. Expansions made before a failure are freed when la
// and lb go out of scope.
float pathPathDistance(const Path* a, const Path* b, PathPoint* onA, PathPoint* onB)
{
    Outline la, lb;
    if (!a || !b || !expand(a, &la) || !expand(b, &lb) || !la.hasPoints() || !lb.hasPoints())
        return -1.0f;
    return (float)geomPolylinesDistance10(pathTypeIsClosed(la.path->type), la.path->count, la.path->points,
                                          onA, pathTypeIsClosed(lb.path->type), lb.path->count,
                                          lb.path->points, onB);
}

float nodeNodeDistance(const PathNode* a, const PathNode* b, PathPoint* onA, PathPoint* onB)
{
    if (!a || !b)
        return -1.0f;
    return pathPathDistance(a->path, b->path, onA, onB);
}

int nodeListNearest(ItemList* list, PathPoint q, PathPoint* nearest)
{
    if (!list)
        return -1;
    int best = -1;
    float bestDistance = 0;
    int index = 0;
    // The index advances in the loop header, so skipped nodes are counted too and the result is a
    // position among all items.
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr), ++index) {
        PathPoint point;
        float d = nodeDistanceTo((const PathNode*)it, q, &point);
        if (d < 0)
            continue;
        // The strict comparison lets the earlier node win a tie. The point goes through a local,
        // so a farther node cannot overwrite the best result.
        if (best < 0 || d < bestDistance) {
            best = index;
            bestDistance = d;
            if (nearest)
                *nearest = point;
        }
    }
    return best;
}

// The given node is not excluded: if it is in the list itself, it competes like the others.
int nodeListNearestToNode(ItemList* list, const PathNode* node, PathPoint* onListNode, PathPoint* onNode)
{
    if (!list || !node)
        return -1;
    int best = -1;
    float bestDistance = 0;
    int index = 0;
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr), ++index) {
        PathPoint p1, p2;
        float d = nodeNodeDistance((const PathNode*)it, node, &p1, &p2);
        if (d < 0)
            continue;
        if (best < 0 || d < bestDistance) {
            best = index;
            bestDistance = d;
            if (onListNode)
                *onListNode = p1;
            if (onNode)
                *onNode = p2;
        }
    }
    return best;
}

// Compares each node of a with each node of b, so the cost grows with the product of the two
// counts.
int nodeListsGap(ItemList* a, ItemList* b, PathPoint* inA, PathPoint* inB)
{
    if (!a || !b)
        return -1;
    bool found = false;
    float best = 0;
    int countA = listCountAll(a);
    int countB = listCountAll(b);
    for (int i = 0; i < countA; ++i) {
        const PathNode* na = (const PathNode*)listNth(a, nullptr, i);
        for (int j = 0; j < countB; ++j) {
            const PathNode* nb = (const PathNode*)listNth(b, nullptr, j);
            PathPoint p1, p2;
            float d = nodeNodeDistance(na, nb, &p1, &p2);
            if (d < 0)
                continue;
            if (!found || d < best) {
                found = true;
                best = d;
                if (inA)
                    *inA = p1;
                if (inB)
                    *inB = p2;
            }
        }
    }
    if (!found)
        return -1;
    // 2147483520 is the largest float below 2^31. Converting anything larger to int would be
    // undefined, so such gaps are capped. Otherwise 12.9 becomes 12, and a gap below 1 becomes 0,
    // which is still distinct from -1.
    if (best >= 2147483520.0f)
        return INT32_MAX;
    return (int)best;
}

float engToMm(float value)
{
    return value / 10.0f;
}

float mmToEng(float value)
{
    return value * 10.0f;
}

// For example, 90 becomes -90 and then 270, while -30 becomes 30.
float angleFlipNormalize(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    float a = -angle;
    // Far out of range the stepping loops would run for a very long time (or never end once 360 is
    // below the value's precision): take the remainder first.
    if (std::fabs(a) > 36000.0f)
        a = std::fmod(a, 360.0f);
    while (a < 0)
        a += 360.0f;
    // Has to follow the loop above: a tiny negative value plus 360 can round to exactly 360 in
    // float, and this step turns that into 0.
    while (a >= 360.0f)
        a -= 360.0f;
    return a + 0.0f; // no negative zero
}
