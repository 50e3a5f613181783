/*
 * Moves, scales, rotates and mirrors point arrays in place, and keeps the nodes that own them
 * consistent. The node versions delegate to the matching Path function and then recompute the
 * node's rectangle, so code that transforms a node's Path directly leaves that rectangle stale.
 * Rotation may also replace the Path of a node by a flattened one. The rest changes node state,
 * where a lock shields a node from selection changes, and swaps whole records or pointers between
 * two places.
 */
#include "engine/records/transform.h"

#include <cmath>
#include <cstring>

#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/ptarray.h"
#include "engine/records/compactpath.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

// Bit in a point's flags that selects it for pathTranslateMarked; the mark and unmark functions
// pass the same bit, so all three must agree.
static const uint8_t kMarkBit = 4;

void pathTranslate(Path* path, float dx, float dy, float)
{
    if (!path || !path->points)
        return;
    for (int32_t i = 0; i < path->count; ++i) {
        path->points[i].x += dx;
        path->points[i].y += dy;
    }
}

// Scales about the origin, so a figure away from (0, 0) also shifts: with sx 2, x values 10 and 12
// become 20 and 24.
void pathScale(Path* path, float sx, float sy, float)
{
    if (!path || !path->points)
        return;
    for (int32_t i = 0; i < path->count; ++i) {
        path->points[i].x *= sx;
        path->points[i].y *= sy;
    }
}

void pathRotate(Path* path, float cx, float cy, float angle)
{
    if (!path || !path->points || path->count <= 0)
        return;
    geomRotatePoints10(path->points, path->count, cx, cy, angle);
}

// Which axes a mirror mode flips: within 0.5 of 0 x, of 1 y, of 2 both.
static void mirrorAxes(float mode, bool* mx, bool* my)
{
    *mx = *my = false;
    // The ranges touch and the first match wins: mode 0.5 still flips x and 1.5 still flips y. A
    // mode beyond 2.5 or below -0.5 flips neither axis.
    if (std::fabs(mode - 0.0f) <= 0.5f)
        *mx = true;
    else if (std::fabs(mode - 1.0f) <= 0.5f)
        *my = true;
    else if (std::fabs(mode - 2.0f) <= 0.5f)
        *mx = *my = true;
}

// Mirrors the points, then puts the defining points of arcs back in the order
// that keeps their figure: the two direction points of a 1012 arc swap, and the
// second and third point of a 1014 arc swap with the new second point kept at
// the old distance from the first.
template <typename P>
static void mirrorPoints(P* pts, int32_t count, int32_t type, float cx, float cy, float mode)
{
    if (!pts)
        return;
    bool mx, my;
    mirrorAxes(mode, &mx, &my);
    for (int32_t i = 0; i < count; ++i) {
        // Reflection about the centre line: with cx 10, an x of 13 becomes 10 - 3 = 7.
        if (mx)
            pts[i].x = cx - (pts[i].x - cx);
        if (my)
            pts[i].y = cy - (pts[i].y - cy);
    }
    if (type == 1012 && count == 4) {
        P t = pts[2];
        pts[2] = pts[3];
        pts[3] = t;
    } else if (type == 1014 && count == 3) {
        // The old distance must be taken before the swap, while pts[1] is still the old second
        // point.
        const float f = std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
        P t = pts[1];
        pts[1] = pts[2];
        pts[2] = t;
        const float g = std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
        // Rescales the new second point along its own direction. With the first point at (0, 0),
        // an old second at (3, 0) and an old third at (0, 6), f is 3 and g is 6, so the new second
        // point becomes (0, 3). Below 0.01 there is no usable direction and the division would
        // blow up, so the point stays.
        if (g >= 0.01f) {
            pts[1].x = pts[0].x + (pts[1].x - pts[0].x) * f / g;
            pts[1].y = pts[0].y + (pts[1].y - pts[0].y) * f / g;
        }
    }
}

void pathMirror(Path* path, float cx, float cy, float mode)
{
    if (path)
        mirrorPoints(path->points, path->count, path->type, cx, cy, mode);
}

void pathTranslateMarked(Path* path, float dx, float dy, float)
{
    if (!path || !path->points)
        return;
    for (int32_t i = 0; i < path->count; ++i)
        if (path->points[i].flags & kMarkBit) {
            path->points[i].x += dx;
            path->points[i].y += dy;
        }
}

void pathMarkAll(Path* path)
{
    pathAddFlags(path, kMarkBit);
}

void pathUnmarkAll(Path* path)
{
    pathClearFlags(path, kMarkBit);
}

void compactTranslate(CompactPath* path, float dx, float dy, float)
{
    if (!path || !path->points)
        return;
    for (int32_t i = 0; i < path->count; ++i) {
        path->points[i].x += dx;
        path->points[i].y += dy;
    }
}

void compactScale(CompactPath* path, float sx, float sy, float)
{
    if (!path || !path->points)
        return;
    for (int32_t i = 0; i < path->count; ++i) {
        path->points[i].x *= sx;
        path->points[i].y *= sy;
    }
}

void compactRotate(CompactPath* path, float cx, float cy, float angle)
{
    if (!path || !path->points || path->count <= 0)
        return;
    geomRotateCompactPoints(path->points, path->count, cx, cy, angle);
}

void compactMirror(CompactPath* path, float cx, float cy, float mode)
{
    if (path)
        mirrorPoints(path->points, path->count, path->type, cx, cy, mode);
}

// Recomputes a node's rectangle after its Path changed: the empty rectangle when
// the Path has no points.
static void nodeResetRect(PathNode* node)
{
    rectOfPath(&node->rect, node->path);
}

// The rectangle is derived from the moved points, so it is reset last. A node without a Path keeps
// the rectangle it had.
void nodeTranslate(PathNode* node, float dx, float dy, float c)
{
    if (!node || !node->path)
        return;
    pathTranslate(node->path, dx, dy, c);
    nodeResetRect(node);
}

void nodeScale(PathNode* node, float sx, float sy, float c)
{
    if (!node || !node->path)
        return;
    pathScale(node->path, sx, sy, c);
    nodeResetRect(node);
}

void nodeMirror(PathNode* node, float cx, float cy, float mode)
{
    if (!node || !node->path)
        return;
    pathMirror(node->path, cx, cy, mode);
    nodeResetRect(node);
}

// Moving only some points can change the extent as well as the position, so the rectangle is
// rebuilt from the Path instead of being shifted.
void nodeTranslateMarked(PathNode* node, float dx, float dy, float c)
{
    if (!node || !node->path)
        return;
    pathTranslateMarked(node->path, dx, dy, c);
    nodeResetRect(node);
}

// Turns the stored points whatever the Path's type and never converts it; nodeRotate is the
// variant that replaces parametric figures first.
void nodeRotatePlain(PathNode* node, float cx, float cy, float angle)
{
    if (!node || !node->path)
        return;
    pathRotate(node->path, cx, cy, angle);
    nodeResetRect(node);
}

void nodeRotate(PathNode* node, float cx, float cy, float angle)
{
    if (!node || !node->path)
        return;
    const int32_t type = node->path->type;
    // Both tests are needed: a type that is neither rotatable nor a shape is still turned point by
    // point as it stands.
    if (!pathTypeIsRotatable(type) && pathTypeIsShape(type)) {
        // A parametric figure cannot turn point by point: make it a curve through
        // its expanded corners first.
        Path* flat = pathFlatten(node->path);
        // The old Path is released only once its replacement exists, so a failed flattening leaves
        // the node unrotated but intact.
        if (!flat)
            return;
        // Reads the type the flattening gave before overwriting it: a closed figure becomes 1008,
        // an open one 1007.
        flat->type = pathTypeIsClosed(flat->type) ? 1008 : 1007;
        pathFree(node->path);
        node->path = flat;
    }
    pathRotate(node->path, cx, cy, angle);
    nodeResetRect(node);
}

void nodeSelect(PathNode* node)
{
    if (node && !nodeIsLocked(node))
        node->state = ITEM_SELECTED;
}

void nodeDeselect(PathNode* node)
{
    if (node && !nodeIsLocked(node))
        node->state = ITEM_NORMAL;
}

// An unlocked node in any state other than selected becomes selected.
void nodeToggleSelect(PathNode* node)
{
    if (node && !nodeIsLocked(node))
        node->state = node->state == ITEM_SELECTED ? ITEM_NORMAL : ITEM_SELECTED;
}

// Locking overwrites the state, so a selection is lost: a selected node that is locked and then
// unlocked comes back as normal.
void nodeLock(PathNode* node)
{
    if (node)
        node->state = ITEM_LOCKED;
}

void nodeUnlock(PathNode* node)
{
    if (node && node->state == ITEM_LOCKED)
        node->state = ITEM_NORMAL;
}

// Adapts nodeLock to the untyped item callback of listForEach; the list must therefore hold
// PathNodes.
static void lockItem(void* item)
{
    nodeLock(static_cast<PathNode*>(item));
}
static void unlockItem(void* item)
{
    nodeUnlock(static_cast<PathNode*>(item));
}

// The predicate passes over nodes that are already locked; whatever nonzero result the walk gives
// is reduced to 1.
int nodeListLockAll(ItemList* list)
{
    return listForEach(list, nodeIsNotLocked, lockItem) ? 1 : 0;
}

int nodeListUnlockAll(ItemList* list)
{
    return listForEach(list, nodeIsLocked, unlockItem) ? 1 : 0;
}

// Exchanges every member, the Path pointer and rectangle included, so each Path still has one
// owner while pointers to the two node records stay valid.
void nodeSwap(PathNode* a, PathNode* b)
{
    if (!a || !b)
        return;
    PathNode t = *a;
    *a = *b;
    *b = t;
}

// Pairs the matching nodes of both lists in order and stops when either runs out: with 5 matches
// in one and 3 in the other, 3 pairs are swapped.
void nodeListSwapContents(ItemList* a, ItemList* b, ListPredicate predicate)
{
    if (!a || !b)
        return;
    void* x = listFirst(a, predicate);
    void* y = listFirst(b, predicate);
    while (x && y) {
        nodeSwap(static_cast<PathNode*>(x), static_cast<PathNode*>(y));
        x = listNext(a, predicate);
        y = listNext(b, predicate);
    }
}

// Only the addresses of the two pointers must be non-null; the pointers themselves may be null and
// are swapped like others.
int ptrSwap(void** a, void** b)
{
    if (!a || !b)
        return 0;
    void* t = *a;
    *a = *b;
    *b = t;
    return 1;
}
