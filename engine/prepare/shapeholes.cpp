/*
 * Sorts closed outlines into an outer outline and the holes that belong directly to it, then gives
 * the two roles opposite directions. Rectangle tests run ahead of the costlier nodeTurn and
 * nodeInsideNode calls. Holes are found in two steps: shapeHoleCandidates lists what lies inside
 * the outer outline, and shapeCollectHoles drops what sits in an island, using the selected state
 * of the nodes to pass that verdict to the list join.
 */
#include "engine/prepare/shapeholes.h"

#include "engine/records/contours.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"

namespace
{

bool hasValidRect(const PathNode* node)
{
    return node && rectIsValid(node->rect);
}

// Both nodes must be non-null with valid rectangles, so callers test hasValidRect first.
bool rectInside(const PathNode* inner, const PathNode* outer)
{
    return rectInRect(&inner->rect, &outer->rect, 0.0, 0.0) != 0;
}

} // namespace

PathNode* shapeFindContainer(ItemList* list, PathNode* start, PathNode* excluded, int orientation)
{
    if (!list || !list->first || !hasValidRect(start))
        return nullptr;
    const int startTurn = orientation ? nodeTurn(start) : 0;
    PathNode* current = start;
    for (void* item : itemListItems(list)) {
        PathNode* node = static_cast<PathNode*>(item);
        if (node == start || node == excluded || !hasValidRect(node))
            continue;
        if (!rectInside(current, node))
            continue;
        // The turn is compared with that of the start node, not of the node reached so far, so a
        // climb from a hole can stop on outlines turning the other way but not on another hole.
        if (orientation && nodeTurn(node) == startTurn)
            continue;
        // For nested outlines the list order does not matter: with A in B in C listed as A, C, B,
        // the climb goes from A to C, and B then fails the rectangle test against C.
        if (nodeInsideNode(current, node))
            current = node;
    }
    return current != start ? current : nullptr;
}

PathNode* shapeFindOuter(ItemList* list)
{
    if (!list || !list->first)
        return nullptr;
    PathNode* first = static_cast<PathNode*>(list->first->item);
    if (!list->first->next)
        return first;
    PathNode* outer = shapeFindContainer(list, first, nullptr, 0);
    return outer ? outer : first;
}

ItemList* shapeHoleCandidates(ItemList* list, PathNode* outer)
{
    if (!list || !outer)
        return nullptr;
    const int outerTurn = nodeTurn(outer);
    ItemList* out = nullptr;
    for (void* item : itemListItems(list)) {
        PathNode* node = static_cast<PathNode*>(item);
        if (node == outer || !hasValidRect(node) || !hasValidRect(outer) || !rectInside(node, outer))
            continue;
        if (nodeTurn(node) == outerTurn || !nodeInsideNode(node, outer))
            continue;
        // The list is created at the first hit, so null also stands for "no hole found".
        if (!out && !(out = listNew(nullptr)))
            return nullptr;
        if (!listAppend(out, node)) {
            listDestroy(out, nullptr);
            return nullptr;
        }
    }
    return out;
}

ItemList* shapeCollectHoles(ItemList* list, PathNode* outer)
{
    if (!outer)
        return nullptr;
    ItemList* shape = listNew(outer);
    if (!shape)
        return nullptr;
    ItemList* candidates = shapeHoleCandidates(list, outer);
    if (!candidates)
        return shape;
    const std::vector<void*> holes = itemListItems(candidates);
    // Clears selections left by an earlier shape, which would otherwise keep a candidate out of
    // this one.
    for (void* item : holes)
        nodeDeselect(static_cast<PathNode*>(item));
    // A candidate inside an outline of the outer outline's orientation that itself lies in a hole
    // belongs to that island: it stays selected and waits for a later shape.
    for (void* item : holes) {
        PathNode* hole = static_cast<PathNode*>(item);
        if (shapeFindContainer(list, hole, outer, 1))
            nodeSelect(hole);
    }
    // The filter goes with the candidates; the outer node is taken whatever its state.
    ItemList* result = listJoinNew(shape, nullptr, candidates, nodeIsNotSelected);
    listDestroy(shape, nullptr);
    listDestroy(candidates, nullptr);
    return result;
}

int shapeNormalizeOrientation(ItemList* shape)
{
    if (!shape || !shape->first)
        return 0;
    bool first = true;
    for (void* item : itemListItems(shape)) {
        PathNode* node = static_cast<PathNode*>(item);
        if (first) {
            first = false;
            if (node && node->path && nodeTurn(node) == 1)
                nodeReverse(node);
            continue;
        }
        // A failure here leaves the nodes before this one already turned.
        if (!node || !node->path)
            return 0;
        if (nodeTurn(node) != 1)
            nodeReverse(node);
    }
    return 1;
}
