// Queries over punch regions.
#include "engine/records/regionhit.h"

#include <climits>

#include "engine/records/itemlistops.h"
#include "engine/records/path.h"

namespace
{

// The node's Path on the chosen side.
const Path* sidePath(const DualPathNode* node, int which)
{
    return which ? node->path : node->path2;
}

bool hasPoints(const Path* path)
{
    return path && path->points && path->count > 0;
}

// Truncation toward zero, held inside the integer range.
int truncToInt(float v)
{
    // The negated test also catches NaN, which fails every comparison, so NaN becomes INT_MIN and
    // never reaches the cast, where it would be undefined.
    if (!(v > static_cast<float>(INT_MIN)))
        return INT_MIN;
    // INT_MAX has no exact float and rounds up to 2147483648, so a value passing this strict test
    // fits an int. For example 12.9 gives 12, -12.9 gives -12 and 3e9 gives INT_MAX.
    if (!(v < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(v);
}

// Returns the points of the first node in marker list order that matches. The matcher runs after
// hasPoints, so it may read the path without a null test of its own.
template <typename Match> PathPoint* findPoints(TouchObject* region, int which, Match match)
{
    if (!region || !region->markers)
        return nullptr;
    for (const ListNode* n = region->markers->first; n; n = n->next) {
        const DualPathNode* node = static_cast<const DualPathNode*>(n->item);
        const Path* path = sidePath(node, which);
        if (hasPoints(path) && match(node, path))
            return path->points;
    }
    return nullptr;
}

bool isMarkType(int type)
{
    return type == REGION_MARK_ON || type == REGION_MARK_OFF;
}

} // namespace

void regionSelectByMarker(TouchObject* region, int flag)
{
    if (!region || !region->markers)
        return;
    for (const ListNode* n = region->markers->first; n; n = n->next) {
        DualPathNode* node = static_cast<DualPathNode*>(n->item);
        int type = 0;
        // A mark type on the second Path wins over the first Path. With path2 of type 1018 and
        // path of type 1017, flag 1 deselects the node. A node with neither mark type keeps its
        // selection.
        if (node->path2 && isMarkType(node->path2->type))
            type = node->path2->type;
        else if (node->path)
            type = node->path->type;
        if (type == REGION_MARK_ON) {
            if (flag)
                dualNodeSelect(node);
            else
                dualNodeDeselect(node);
        } else if (type == REGION_MARK_OFF) {
            if (flag)
                dualNodeDeselect(node);
            else
                dualNodeSelect(node);
        }
    }
}

PathPoint* regionFindTypePoints(TouchObject* region, int which, int type)
{
    return findPoints(region, which,
                      [type](const DualPathNode*, const Path* path) { return path->type == type; });
}

PathPoint* regionFindType1019Points(TouchObject* region, int which)
{
    return regionFindTypePoints(region, which, REGION_MARK_POINTS);
}

PathPoint* regionFindSelectedMarkerPoints(TouchObject* region, int which)
{
    return findPoints(region, which, [](const DualPathNode* node, const Path* path) {
        return isMarkType(path->type) && dualNodeIsSelected(node);
    });
}

int regionBounds(TouchObject* region, int which, int marker, EngRect* out)
{
    return marker ? regionMarkerBounds(region, which, out) : regionGroupBounds(region, which, out);
}

int regionGroupBounds(TouchObject* region, int which, EngRect* out)
{
    if (!region || !region->parts)
        return 0;
    // Rectangle slots are numbered the other way round from the side flag: which 1 reads slot 0,
    // which 0 reads slot 1.
    const int slot = which ? 0 : 1;
    EngRect acc = rectEmpty();
    bool any = false;
    auto add = [&](ItemList* list) {
        EngRect r;
        if (!dualListBounds(list, slot, &r))
            return;
        // The first rectangle found replaces the empty start value, so that value never enters a
        // union.
        if (any)
            rectUnion(&acc, acc, r);
        else
            acc = r;
        any = true;
    };
    for (const ListNode* n = region->parts->first; n; n = n->next) {
        TouchPart* part = static_cast<TouchPart*>(n->item);
        add(part->outlines);
        add(part->markers);
    }
    if (any && out)
        *out = acc;
    return any ? 1 : 0;
}

// Needs all four corner types on the chosen side. If one is missing the result is 0 and the output
// rectangle is left untouched.
int regionMarkerBounds(TouchObject* region, int which, EngRect* out)
{
    if (!region || !region->markers)
        return 0;
    const PathPoint* corner[4] = {nullptr, nullptr, nullptr, nullptr};
    for (const ListNode* n = region->markers->first; n; n = n->next) {
        const Path* path = sidePath(static_cast<const DualPathNode*>(n->item), which);
        // The type picks the slot, so 1022 fills corner[2] and the list order of the corners does
        // not matter. When a type occurs twice, the later node wins.
        if (hasPoints(path) && path->type >= REGION_CORNER_FIRST && path->type <= REGION_CORNER_LAST)
            corner[path->type - REGION_CORNER_FIRST] = &path->points[0];
    }
    for (const PathPoint* p : corner)
        if (!p)
            return 0;
    const int x = truncToInt(corner[0]->x);
    const int y = truncToInt(corner[0]->y);
    // Starts as a rectangle holding just the first corner and grows by the other three, so the
    // corners may lie in any arrangement.
    EngRect r{x, y, x, y};
    for (int i = 1; i < 4; ++i)
        rectAddPoint(&r, truncToInt(corner[i]->x), truncToInt(corner[i]->y));
    if (out)
        *out = r;
    return 1;
}

// The first hit in list order wins, not the nearest. A node without a first Path is passed over
// before the hit test.
DualPathNode* regionHitNode(TouchObject* region, PathPoint q, float tolerance)
{
    if (!region || !region->markers)
        return nullptr;
    for (const ListNode* n = region->markers->first; n; n = n->next) {
        DualPathNode* node = static_cast<DualPathNode*>(n->item);
        int index;
        if (!node->path || !dualNodeHitTest(node, q, tolerance, &index))
            continue;
        // Marker nodes are pickable only while selected.
        if (isMarkType(node->path->type) && (!dualNodeIsSelected(node) || !hasPoints(node->path)))
            continue;
        return node;
    }
    return nullptr;
}

TouchPart* regionHitGroup(TouchObject* region, PathPoint q, float tolerance)
{
    return region ? touchPartListHitTest(region->parts, q, tolerance) : nullptr;
}

TouchObject* regionListHitNode(ItemList* list, PathPoint q, float tolerance, DualPathNode** node)
{
    if (!list)
        return nullptr;
    for (const ListNode* n = list->first; n; n = n->next) {
        TouchObject* region = static_cast<TouchObject*>(n->item);
        DualPathNode* hit = regionHitNode(region, q, tolerance);
        if (hit) {
            // Written on a hit only, so the caller's variable keeps its old value when null is
            // returned.
            if (node)
                *node = hit;
            return region;
        }
    }
    return nullptr;
}

// Gives the region alone; a caller that also needs the part asks regionHitGroup again with the
// same point and tolerance.
TouchObject* regionListHitGroup(ItemList* list, PathPoint q, float tolerance)
{
    return static_cast<TouchObject*>(itemListFindUnmoved(list, [&](void* item) {
        return regionHitGroup(static_cast<TouchObject*>(item), q, tolerance) != nullptr;
    }));
}

// Visits the nodes of the parts first and the region's own markers last, handing the same four
// values to both walks.
void regionForEachNode(TouchObject* region, DualNodeFn function, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (!region || !function)
        return;
    touchPartListForEachNode(region->parts, nullptr, function, a, b, c, d);
    dualListForEach(region->markers, nullptr, function, a, b, c, d);
}

// The predicate is passed to the walk over the regions; within a region the nodes are walked with
// a null predicate.
void regionListForEachNode(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a, int32_t b,
                           int32_t c, int32_t d)
{
    if (!function)
        return;
    itemListEachUnmoved(list, predicate, [&](void* item) {
        regionForEachNode(static_cast<TouchObject*>(item), function, a, b, c, d);
    });
}
