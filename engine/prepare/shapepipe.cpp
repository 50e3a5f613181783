/*
 * Turns runs of closed outlines into numbered outline nodes, either as simplified copies or as
 * column parts cut from each shape. shapeProcessGroups splits the input into runs,
 * shapeProcessGroup peels one shape after another off a run, shapeProcessShape copies the shape or
 * scales it for the passes, and shapeRunPasses does the marking, bridging and cutting. Results
 * travel back by moving nodes from list to list, so a list is destroyed without its items after a
 * successful move and freed with them on failure. The group counter is shared by all calls.
 */
#include "engine/prepare/shapepipe.h"

#include "engine/prepare/columnends.h"
#include "engine/prepare/cutsearch.h"
#include "engine/prepare/holebridge.h"
#include "engine/prepare/outlinesimplify.h"
#include "engine/prepare/partorder.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"
#include "engine/prepare/shapeholes.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"

#include <cmath>

namespace
{

// Group numbers run from 0 to 8191, which fits both the 16-bit counter and kGroupNumberMask.
constexpr int kGroupNumbers = 8192;
// The next group number handed out.
uint16_t gGroupCounter = 256;

// Runs fn on the points of every node of the list that has some.
template <class Fn> void eachRing(ItemList* list, Fn fn)
{
    itemListEachUnmoved(list, nullptr, [&](void* item) {
        PathNode* node = static_cast<PathNode*>(item);
        if (node && pathRecordPointsIn(node->path) > 0)
            fn(node->path->points, node->path->count);
    });
}

void setGroupBit(PathNode* node, uint32_t bit, bool on)
{
    node->reserved[1] = on ? (node->reserved[1] | bit) : (node->reserved[1] & ~bit);
}

// Marks the first node of the list with bit and clears it on the others.
void markFirst(ItemList* list, uint32_t bit)
{
    bool first = true;
    itemListEachUnmoved(list, nullptr, [&](void* item) {
        setGroupBit(static_cast<PathNode*>(item), bit, first);
        first = false;
    });
}

// Moves the items of the source list to the end of the target (creating it on demand) and destroys
// the source list. On failure the target keeps what it had and the source is left whole.
bool appendAll(ItemList** target, ItemList* source)
{
    if (!*target && !(*target = listNew(nullptr)))
        return false;
    if (!itemListAppendAll(*target, source))
        return false;
    listDestroy(source, nullptr);
    return true;
}

// The two orders undo each other. With scale 2 and offset 10, x = 30 goes to (30 - 10) * 2 = 40,
// and scaling first on the way back gives 40 / 2 + 10 = 30; translating first would give 25.
void transformAll(ItemList* list, float scale, float dx, float dy, bool scaleFirst)
{
    itemListEachUnmoved(list, nullptr, [&](void* item) {
        PathNode* node = static_cast<PathNode*>(item);
        if (scaleFirst) {
            nodeScale(node, scale, scale, 0.0f);
            nodeTranslate(node, dx, dy, 0.0f);
        } else {
            nodeTranslate(node, dx, dy, 0.0f);
            nodeScale(node, scale, scale, 0.0f);
        }
    });
}

} // namespace

void groupIdAssign(PathNode* node)
{
    if (!node)
        return;
    node->reserved[1] = (node->reserved[1] & ~kGroupNumberMask) | gGroupCounter;
    gGroupCounter = static_cast<uint16_t>((gGroupCounter + 1) % kGroupNumbers);
}

void groupIdBack()
{
    // Adding 8191 instead of subtracting 1 keeps the value from going negative: 256 gives 8447 %
    // 8192 = 255, and 0 gives 8191.
    gGroupCounter = static_cast<uint16_t>((gGroupCounter + kGroupNumbers - 1) % kGroupNumbers);
}

int groupIdCurrent()
{
    return gGroupCounter;
}

ItemList* shapeRunPasses(ItemList* shape, int order, int cutOptions)
{
    itemListEachUnmoved(shape, nullptr, [](void* item) {
        PathNode* node = static_cast<PathNode*>(item);
        outlineSimplify(node->path);
        // Simplifying can change the points, so the stored rectangle has to be rebuilt from them.
        nodeRefreshRect(node);
    });
    if (!shapeNormalizeOrientation(shape))
        return nullptr;
    // The order of these passes matters: orientation is settled before concavity is judged, old
    // marks go before new ones are set, and the corner pass takes ptIsConcave as its test, so the
    // concave marks must exist by then.
    eachRing(shape, [](PathPoint* p, int n) { ptsClearMarks(p, n, 0xFF); });
    eachRing(shape,
             [](PathPoint* p, int n) { ptsMarkConcave(1, p, n, nullptr, ptMarkConcave, ptUnmarkConcave); });
    eachRing(shape, [](PathPoint* p, int n) { ptsMarkCorners(1, p, n, ptIsConcave, 1, 165.0f); });
    ItemList* parts = shapeBridgeHoles(shape);
    if (!parts)
        return nullptr;
    // Bridging leaves either one merged outline, which is cut below, or two outlines, which are
    // kept as a ring and not cut. Another count is treated as failure.
    const int count = listCountAll(parts);
    if (count == 2) {
        eachRing(parts, [](PathPoint* p, int n) { ptsClearMarks(p, n, 0xFF); });
        PathNode* outer = nodeListFirstLive(parts);
        groupIdAssign(outer);
        PathNode* hole = nodeListNextLive(parts);
        if (hole) {
            // Both outlines of a ring carry one group number; the counter ends one past it.
            groupIdBack();
            groupIdAssign(hole);
        }
        markFirst(parts, kGroupObjectStart);
        return parts;
    }
    if (count != 1) {
        nodeListFree(parts, nodeFreeItem);
        return nullptr;
    }
    // The node is taken out before its list is destroyed without freeing items; from here on this
    // function owns it and frees it after the cut.
    PathNode* merged = static_cast<PathNode*>(parts->first->item);
    listDestroy(parts, nullptr);
    if (pathRecordPointsIn(merged->path) > 0) {
        PathPoint* p = merged->path->points;
        const int n = merged->path->count;
        for (int i = 0; i < n; ++i)
            p[i].kind = static_cast<uint8_t>(p[i].kind & ~(KIND_NEXT_TO_CUT_END | KIND_AT_CUT_END));
        // The cut search works from its own marks, so the corner marks supply the cut-from marks
        // and the concave marks the cut-to marks.
        ptsCopyMark(p, n, MARK_CORNER, MARK_CUT_FROM);
        ptsCopyMark(p, n, MARK_CONCAVE, MARK_CUT_TO);
    }
    parts = shapeCutIntoParts(merged, cutOptions);
    // The merged outline goes whether or not the cut succeeded, so the parts must not refer to its
    // points.
    nodeFree(merged);
    if (!parts)
        return nullptr;
    itemListEachUnmoved(parts, nullptr, [](void* item) {
        PathNode* part = static_cast<PathNode*>(item);
        if (pathRecordPointsIn(part->path) > 0)
            ptsClearMarks(part->path->points, part->path->count, MARK_CUT_FROM | MARK_CUT_TO);
        shapeMarkColumnEnds(part);
        // The points are checked again because choosing the column ends can leave the part without
        // any. The cut-end bits of the kind bytes stay in place until that choice is made and are
        // cleared here.
        if (pathRecordPointsIn(part->path) > 0) {
            PathPoint* p = part->path->points;
            for (int i = 0; i < part->path->count; ++i)
                p[i].kind = static_cast<uint8_t>(p[i].kind & ~(KIND_NEXT_TO_CUT_END | KIND_AT_CUT_END));
        }
        // Numbers are handed out before the parts are ordered, so they follow the order of cutting
        // and not the final list order.
        groupIdAssign(part);
    });
    if (order) {
        ItemList* ordered = shapeOrderParts(parts, 1);
        if (!ordered) {
            nodeListFree(parts, nodeFreeItem);
            return nullptr;
        }
        // The ordered list holds the same nodes, so just the old list is destroyed.
        listDestroy(parts, nullptr);
        parts = ordered;
    }
    itemListEachUnmoved(parts, nullptr, [](void* item) {
        setGroupBit(static_cast<PathNode*>(item), kGroupObjectStart, true);
    });
    return parts;
}

int shapeProcessShape(ItemList* output, ItemList* shape, int decompose, int order, int cutOptions)
{
    if (!output || !shape)
        return 0;
    // Plain mode works on copies and leaves the points of the input nodes as they are.
    if (!decompose) {
        ItemList* copies = nodeListCopy(shape, nullptr);
        if (!copies)
            return 1;
        int visited = 0;
        itemListEachUnmoved(copies, nullptr, [&](void* item) {
            PathNode* node = static_cast<PathNode*>(item);
            outlineSimplify(node->path);
            nodeRefreshRect(node);
            ++visited;
        });
        if (visited == 0) {
            nodeListFree(copies, nodeFreeItem);
            return 0;
        }
        itemListEachUnmoved(copies, nullptr,
                            [](void* item) { nodeSeparateTouches(static_cast<PathNode*>(item)); });
        // Every copy takes its own number, holes included, unlike the ring in shapeRunPasses; the
        // object-start bit on the first copy shows where the shape begins.
        itemListEachUnmoved(copies, nullptr, [](void* item) { groupIdAssign(static_cast<PathNode*>(item)); });
        markFirst(copies, kGroupObjectStart);
        // The output list is known to exist, so appendAll does not replace this local pointer and
        // the items land in the caller's list.
        ItemList* target = output;
        if (!appendAll(&target, copies)) {
            nodeListFree(copies, nodeFreeItem);
            return 0;
        }
        return 1;
    }
    EngRect bounds;
    if (!nodeListBounds(shape, nullptr, &bounds))
        return 0;
    const ShapeScale scale = shapeScaleOf(bounds);
    transformAll(shape, scale.v, -scale.mx, -scale.my, false);
    ItemList* results = shapeRunPasses(shape, order, cutOptions);
    transformAll(results, 1.0f / scale.v, scale.mx, scale.my, true);
    // The passes worked on the caller's nodes, so these are scaled back even when there are no
    // results. The results are separate nodes and need their own way back.
    transformAll(shape, 1.0f / scale.v, scale.mx, scale.my, true);
    if (!results)
        return 0;
    ItemList* target = output;
    if (!results->first || !appendAll(&target, results)) {
        nodeListFree(results, nodeFreeItem);
        return 0;
    }
    return 1;
}

ItemList* shapeProcessGroup(ItemList* run, int decompose, int order, int cutOptions)
{
    // Works on a second list so that the caller's run keeps its items.
    ItemList* work = listJoinNew(run, nullptr, nullptr, nullptr);
    ItemList* result = listNew(nullptr);
    if (!result) {
        listDestroy(work, nullptr);
        return nullptr;
    }
    while (work && work->first) {
        PathNode* outer = shapeFindOuter(work);
        ItemList* shape = outer ? shapeCollectHoles(work, outer) : nullptr;
        if (!shape)
            break;
        ItemList* rest = listDifferenceNew(work, nullptr, shape, nullptr);
        listDestroy(work, nullptr);
        work = rest;
        const int ok = shapeProcessShape(result, shape, decompose, order, cutOptions);
        listDestroy(shape, nullptr);
        if (!ok) {
            // One failed shape discards the results of the whole run, including shapes already
            // finished.
            listDestroy(work, nullptr);
            nodeListFree(result, nodeFreeItem);
            return nullptr;
        }
    }
    listDestroy(work, nullptr);
    if (!result->first) {
        listDestroy(result, nullptr);
        return nullptr;
    }
    return result;
}

ItemList* shapeProcessGroups(ItemList* list, int decompose, int order, int cutOptions)
{
    if (!list)
        return nullptr;
    ItemList* output = nullptr;
    ItemList* run = nullptr;
    bool failed = false;
    // Processes the open run and moves its results to the output.
    auto finishRun = [&]() {
        ItemList* results = shapeProcessGroup(run, decompose, order, cutOptions);
        listDestroy(run, nullptr);
        run = nullptr;
        // A run without results is passed over without setting failed, so the runs after it are
        // still processed.
        if (!results)
            return;
        markFirst(results, kGroupRunStart);
        if (!appendAll(&output, results)) {
            nodeListFree(results, nodeFreeItem);
            failed = true;
        }
    };
    uint32_t previous = 0;
    for (void* item : itemListItems(list)) {
        PathNode* node = static_cast<PathNode*>(item);
        const uint32_t word = node->reserved[1];
        // Only neighbours are compared: the words 5, 5, 7, 5 give three runs, not two. The word is
        // kept in previous because the node's own copy is zeroed below.
        if (run && word != previous)
            finishRun();
        if (failed)
            break;
        if (!run && !(run = listNew(nullptr))) {
            failed = true;
            break;
        }
        if (!listAppend(run, node)) {
            failed = true;
            break;
        }
        previous = word;
        // A run is processed when a node with another word arrives or after the loop, so by then
        // the words of its nodes are 0 and the group bits are set on an empty word.
        node->reserved[1] = 0;
    }
    if (!failed && run)
        finishRun();
    listDestroy(run, nullptr);
    if (failed) {
        nodeListFree(output, nodeFreeItem);
        return nullptr;
    }
    return output;
}
