/*
 * Turns the strokes of a walk, one call per stroke, into outline nodes at the end of a list. Each
 * accepted stroke first becomes a node of its own, gets its point kinds and character number, and
 * passes the range check. It is then merged into the list's last node or appended. Merging needs
 * the same contour as the last open outline and a shared point, so strokes must arrive in contour
 * order. The static variables carry this state between calls, so a walk has to begin with the
 * reset.
 */
#include "artwork/strokewalk.h"

#include "artwork/artring.h"

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/points.h"

#include <cmath>

// Module state of the walk.
static ArtContour* lastContour = nullptr;
static ArtObject* lastCharacter = nullptr;
static uint32_t characterNumber = 0;

// Outlines reaching beyond this many engine units in any direction are dropped.
static constexpr int32_t kOutlineLimit = 50000;

// The state holds bare addresses from the previous walk. Without this reset a new contour or
// object at an old address would be taken for the old one, and its first stroke could join the
// wrong outline.
void strokeWalkReset()
{
    lastContour = nullptr;
    lastCharacter = nullptr;
    characterNumber = 0;
}

// The tolerance is a square, not a circle: (0, 0) and (0.009, 0.009) coincide although they lie
// about 0.013 apart. A difference of the full tolerance no longer counts.
static bool coincide(const PathPoint* a, const PathPoint* b)
{
    return std::fabs(a->x - b->x) < kStrokeJoinTolerance && std::fabs(a->y - b->y) < kStrokeJoinTolerance;
}

// With a single point both results are the same address; callers compare the two pointers to
// recognise that case.
void nodePathEnds(PathNode* node, PathPoint** first, PathPoint** last)
{
    *first = *last = nullptr;
    if (!node || !node->path || !node->path->points || node->path->count <= 0)
        return;
    *first = node->path->points;
    *last = node->path->points + node->path->count - 1;
}

int32_t nodePathHasNoMarks(const PathNode* node)
{
    if (!node || !node->path || !node->path->points)
        return 1;
    for (int32_t i = 0; i < node->path->count; ++i)
        if (node->path->points[i].kind & 0x0F)
            return 0;
    return 1;
}

int32_t pathHasDistinctPoints(const Path* path)
{
    if (!path || !path->points || path->count < 2)
        return 0;
    for (int32_t i = 1; i < path->count; ++i)
        if (!coincide(&path->points[0], &path->points[i]))
            return 1;
    return 0;
}

int32_t nodeAppendNode(PathNode* a, const PathNode* b)
{
    if (!a || !a->path || !b || !b->path || !b->path->points)
        return 1;
    const PathPoint* add = b->path->points;
    int32_t n = b->path->count;
    if (n > 0 && a->path->points && a->path->count > 0) {
        const PathPoint* last = a->path->points + a->path->count - 1;
        // The kind must match too, or a mark would be lost. Spline ends of kind 2 merge, so 2 1 1
        // 2 and 2 1 1 2 give seven points, while a polyline end of kind 0 and a spline start of
        // kind 2 both stay.
        if (coincide(last, add) && last->kind == add->kind) {
            ++add;
            --n;
        }
    }
    Path* joined = pathAppendPoints(a->path, add, n);
    if (!joined)
        return 1;
    // The old path is released only once the joined one exists, which is why a failed append
    // leaves the node as it was.
    pathFree(a->path);
    a->path = joined;
    nodeRefreshRect(a);
    return 0;
}

// The open or closed type of the node's outline by its point kinds.
static int32_t outlineType(const PathNode* node, bool closed)
{
    const bool plain = nodePathHasNoMarks(node);
    return closed ? (plain ? 1006 : 1008) : (plain ? 1005 : 1007);
}

// The last node of the list when the stroke may extend it: an open outline (type 1005 or 1007)
// whose last point coincides with the stroke's first (a one-point outline counts as open).
static PathNode* extendable(ItemList* list, const PathPoint* first)
{
    PathNode* last = static_cast<PathNode*>(dlistLast(list));
    PathPoint *start = nullptr, *end = nullptr;
    // An empty list needs no test of its own: a null node gives null ends, and the next check
    // returns before the path is read.
    nodePathEnds(last, &start, &end);
    if (!start || (last->path->type != 1005 && last->path->type != 1007))
        return nullptr;
    if (!coincide(end, first))
        return nullptr;
    // A lone point trivially coincides with itself, so the pointer comparison has to come first to
    // keep such an outline extendable.
    return (start == end || !coincide(start, end)) ? last : nullptr;
}

// Takes over the node: it is freed when the list does not accept it, and the caller must not use
// it after this call.
static void append(ItemList* list, PathNode* node)
{
    if (!nodeListAppend(list, node))
        nodeFree(node);
}

int strokeToOutlineNode(ArtStroke* stroke, void* nodeList)
{
    ItemList* list = static_cast<ItemList*>(nodeList);
    if (!stroke || !list)
        return 0;
    const int32_t type = stroke->type;
    if (type != ART_POLYLINE && type != ART_PINNED_BSPLINE)
        return 0;
    const PointF* points = artControlPoints(stroke);
    const int32_t count = artControlCount(stroke);
    if (count <= 0)
        return 0;
    PathNode* node = nodeFromRunF(type == ART_POLYLINE ? 1005 : 1007, points, count, 0, kStrokeNodeAttribute);
    if (!node)
        return 0;
    if (!node->path) {
        nodeFree(node);
        return 0;
    }
    if (type == ART_PINNED_BSPLINE)
        for (int32_t i = 0; i < node->path->count; ++i)
            node->path->points[i].kind = (i == 0 || i == node->path->count - 1) ? 2 : 1;
    ArtContour* contour = stroke->parent;
    if (contour) {
        // Strokes of one character arrive in a row, so a change of owner is enough to start a new
        // number. The zero test covers the first stroke after a reset.
        if (contour->parent != lastCharacter || characterNumber == 0) {
            lastCharacter = contour->parent;
            ++characterNumber;
        }
        node->reserved[1] = contour->parent ? characterNumber : 0;
    }
    const EngRect r = node->rect;
    // All four edges are tested against both limits, so the check holds whatever the order of the
    // edges. It looks at the single stroke before any merge, and a dropped stroke leaves the last
    // contour as it was.
    if (r.left < -kOutlineLimit || r.top < -kOutlineLimit || r.right > kOutlineLimit ||
        r.bottom > kOutlineLimit || r.left > kOutlineLimit || r.top > kOutlineLimit ||
        r.right < -kOutlineLimit || r.bottom < -kOutlineLimit) {
        nodeFree(node);
        return 0;
    }
    PathPoint *first = nullptr, *last = nullptr;
    nodePathEnds(node, &first, &last);
    PathNode* previous = contour == lastContour ? extendable(list, first) : nullptr;
    if (!previous) {
        // A single stroke can close itself, such as a square of five points. One whose points all
        // coincide stays open, since it encloses nothing.
        if (node->path->count > 1 && coincide(first, last) && pathHasDistinctPoints(node->path)) {
            node->path->type = outlineType(node, true);
            lastContour = nullptr;
        } else
            lastContour = contour;
        append(list, node);
        return 0;
    }
    if (nodeAppendNode(previous, node) != 0) {
        lastContour = contour;
        append(list, node);
        return 0;
    }
    nodeFree(node);
    PathPoint *start = nullptr, *end = nullptr;
    nodePathEnds(previous, &start, &end);
    const bool closed = start != end && coincide(start, end);
    // The type is worked out again after each merge because the new points may bring marks or
    // close the outline. Four two-point sides of a square grow it to 3, 4 and 5 points, and the
    // last turns 1005 into 1006.
    previous->path->type = outlineType(previous, closed);
    lastContour = closed ? nullptr : contour;
    return 0;
}
