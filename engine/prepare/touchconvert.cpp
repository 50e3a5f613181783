/*
 * Turns the outlines of a region into stitched objects in a design. touchConvertRegion orients the
 * outlines, runs them through shapeProcessGroups, gathers the resulting nodes into the parts of a
 * temporary TouchObject and settles its two ends. touchObjectToElements then walks the parts in
 * list order with the current point in C: it joins C to the next part, makes the part's object and
 * reads the new C from its stitches. Parts are built in slot 1 of their dual nodes and swapped to
 * slot 0 before ends and rails are read. Objects enter the design one by one.
 */
#include "engine/prepare/touchconvert.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pathutil.h"
#include "engine/kernels/connectrun.h"
#include "engine/prepare/elemdispatch.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/prepare/pairrungs.h"
#include "engine/prepare/partorder.h"
#include "engine/prepare/prephelpers.h"
#include "engine/prepare/shapepipe.h"
#include "engine/prepare/touchends.h"
#include "engine/records/contours.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/region.h"
#include "engine/records/stitchkind.h"
#include "engine/records/stitchorder.h"
#include "engine/records/transform.h"

#include <cmath>
#include <cstdlib>

namespace
{

// The cut edges move outward by this much before any rail is taken, so the parts on both sides of
// a cut can reach into each other.
constexpr float kCutOverlap = 1.5f;
constexpr float kRunLength = 40.0f;
// Used in two ways: per axis when deciding whether a part needs a connecting run, and as a
// straight distance when deciding whether a run that was not fully found is still sewn. An offset
// of 8 by 8 passes the first test although it is about 11.3 long.
constexpr float kNear = 10.0f;
constexpr float kShortestRun = 3.0f;
constexpr int kPartKind = 2018;
constexpr int kRunKind = 2040;

void freeDualItem(void* item)
{
    dualNodeFree(static_cast<DualPathNode*>(item));
}

void growBounds(EngRect* total, bool* any, const EngRect& r)
{
    if (!rectIsValid(r))
        return;
    // The first valid rectangle replaces the total instead of being united with it, so the
    // starting value of the total does not matter while any is false.
    if (*any)
        rectUnion(total, *total, r);
    else
        *total = r;
    *any = true;
}

// Swaps the slots of every node of the list.
void swapAll(ItemList* list)
{
    for (void* item = listFirst(list, nullptr); item; item = listNext(list, nullptr))
        dualNodeSwapSlots(static_cast<DualPathNode*>(item));
}

// Closes the current group into a part appended to the object. false only when the append fails
// (the caller then gives up); a group that gives no part is dropped.
bool closeGroup(ItemList* group, TouchObject* object, int16_t attribute, EngRect* bounds, bool* any)
{
    if (listCount(group, nullptr) < 1)
        return true;
    // The part takes the attribute of its first node's path; the argument serves only when that
    // node has no path.
    PathNode* first = static_cast<PathNode*>(listFirst(group, nullptr));
    if (first && first->path)
        attribute = first->path->attribute;
    TouchPart* part = touchPartFromNodes(group, attribute, 1);
    // The list is emptied without freeing the nodes, which belong to the processed list. The same
    // group list then collects the next part.
    while (listFirst(group, nullptr))
        listRemoveCurrent(group);
    // A group of three or more nodes also ends here, because touchPartFromNodes takes only one or
    // two for kind 1.
    if (!part)
        return true;
    if (!listAppend(object->parts, part)) {
        touchPartFree(part);
        return false;
    }
    EngRect r;
    // The bounds are read from slot 1, since the swap to slot 0 comes only after all groups are
    // closed.
    if (dualListBounds(part->outlines, 1, &r))
        growBounds(bounds, any, r);
    return true;
}

} // namespace

void dualNodeSwapSlots(DualPathNode* node)
{
    if (!node)
        return;
    // Each rectangle has to move with its path, because it holds the bounds of that path. Swapping
    // twice restores the node.
    Path* path = node->path;
    const EngRect rect = node->rect;
    node->path = node->path2;
    node->rect = node->rect2;
    node->path2 = path;
    node->rect2 = rect;
}

int objMarkLastObject(DesignRecord* design)
{
    EngObject* last = designLastObject(design);
    if (!last)
        return 0;
    objMarkKind43(last);
    return 1;
}

EngObject* touchRunObjectNew(DesignRecord* design, int16_t attribute)
{
    // The parameters are copied into the new part, so a change to the design's record counts only
    // when it is made before this call. touchRunElement relies on that.
    const StitchParams* defaults = designParamsForType(design, kRunKind);
    if (!defaults)
        return nullptr;
    EngObject* object = objNew();
    ObjectPart* part = object ? partNew() : nullptr;
    if (!part) {
        objFree(object);
        return nullptr;
    }
    object->primary = part;
    part->type = kRunKind;
    part->colour = attribute;
    part->params = *defaults;
    part->params.splitLongStitches = 1;
    part->params.extraFlag = 1;
    if (!paramsValidate(design, kRunKind, &part->params)) {
        objFree(object);
        return nullptr;
    }
    return object;
}

EngObject* touchRunElement(DesignRecord* design, const PointF* points, int32_t count, int16_t attribute)
{
    // The length test is negated so that a NaN length is refused too. Two points 2.5 apart are too
    // short, while 3.0 is enough. A null run is also refused here, which lets
    // touchObjectToElements call this method when no run was needed.
    if (!design || !points || count < 1 || !(geomPolylineLength(count, points) >= kShortestRun))
        return nullptr;
    StitchParams* params = designParamsForType(design, kRunKind);
    if (!params)
        return nullptr;
    Path* run = pathFromPointsF(points, count, 1005, attribute);
    if (!run)
        return nullptr;
    // The points reach the generator as the design's guide path, since the call below passes only
    // the design and the object. A guide path the design already held is freed, and afterwards the
    // design has none.
    pathFree(design->guidePath);
    design->guidePath = run;
    const float stitchLength = params->stitchLength;
    // This must come before touchRunObjectNew, which copies the parameters, and it is undone below
    // on success and failure alike, or later runs would start from the wrong value. With
    // stitchLength 25 and extraValue4 40, the run gets 40 and the design is back at 25 afterwards.
    params->stitchLength = params->extraValue4;
    EngObject* object = touchRunObjectNew(design, attribute);
    bool kept = false;
    // Only the low 16 bits of the generator's result decide. The object is added last, so one that
    // could not be generated or added is still owned here and is freed below.
    if (object &&
        (engineGenerateElement(design, object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr) & 0xFFFF) &&
        designAddItems(design, nullptr, object)) {
        kept = true;
        objSelect(object);
        objLinkPaths(object);
        designSetStartPoint(design);
    }
    pathFree(design->guidePath);
    design->guidePath = nullptr;
    params->stitchLength = stitchLength;
    if (!kept) {
        objFree(object);
        return nullptr;
    }
    return object;
}

TouchPart* touchPartFromNodes(ItemList* nodes, int16_t attribute, int partKind)
{
    PathNode* first = nodeListFirstLive(nodes);
    if (!first || !first->path || !first->path->points || first->path->count < 1)
        return nullptr;
    const int count = listCount(nodes, nullptr);
    // A column comes either from one outline, which is split into two rails, or from two outlines
    // that serve as the rails.
    if (partKind == 1 && (count < 1 || count > 2))
        return nullptr;
    TouchPart* part = touchPartNew();
    if (!part)
        return nullptr;
    part->automatic = 1;
    part->kind = partKind == 1 ? 1 : 0;
    for (void* item = listFirst(nodes, nullptr); item; item = listNext(nodes, nullptr)) {
        const Path* path = static_cast<PathNode*>(item)->path;
        // One unusable node fails the whole part, and the outlines added so far go with it. For
        // partKind 2 each path must also be closed.
        if (!path || !path->points || path->count < 1 || (partKind == 2 && !pathIsClosed(path)) ||
            !dualListAddPoints(&part->outlines, path->points, path->count, path->type, attribute)) {
            touchPartFree(part);
            return nullptr;
        }
    }
    // Two outlines get no stored guide here; touchPartGuide makes one on demand. A single outline
    // that yields no guide still gives a part, but a guide that cannot be stored fails it.
    if (part->kind == 1 && count == 1) {
        DualPathNode* guide = touchPartAutoGuide(part, attribute, 1);
        if (guide) {
            if (!part->markers)
                part->markers = listNew(nullptr);
            // The part owns the guide only after the append succeeds, so on failure the two are
            // freed separately.
            if (!part->markers || !listAppend(part->markers, guide)) {
                dualNodeFree(guide);
                touchPartFree(part);
                return nullptr;
            }
        }
    }
    return part;
}

DualPathNode* touchPartAutoGuide(TouchPart* part, int16_t attribute, int slot)
{
    if (!part)
        return nullptr;
    // The slot must be the one that holds the outlines at the time: 1 while touchPartFromNodes
    // builds the part, 0 once touchObjectAddGroups has swapped the slots.
    ItemList* nodes = dualListToPathNodes(part->outlines, nullptr, slot);
    const int count = listCount(nodes, nullptr);
    DualPathNode* guide = nullptr;
    if (count == 2) {
        guide = touchPartPairGuide(part, slot);
    } else if (count == 1) {
        const Path* outline = static_cast<PathNode*>(listFirst(nodes, nullptr))->path;
        Path *rail1 = nullptr, *rail2 = nullptr;
        // Both rails stay owned by this method and are freed below, whether or not a guide came
        // out of them.
        if (outline && outlineSplitAtColumnEnds(outline->points, outline->count, attribute, &rail1, &rail2)) {
            PathNode* node = outlinePairToGuideNode(rail1, rail2, nullptr);
            guide = node ? dualNodeFromPathNode(node, slot) : nullptr;
            nodeFree(node);
        }
        pathFree(rail1);
        pathFree(rail2);
    }
    nodeListFree(nodes, nodeFreeItem);
    return guide;
}

DualPathNode* touchPartPairGuide(TouchPart* part, int slot)
{
    if (!part)
        return nullptr;
    ItemList* nodes = dualListToPathNodes(part->outlines, nullptr, slot);
    Path *first = nullptr, *second = nullptr;
    DualPathNode* guide = nullptr;
    // The two outlines still belong to the node list, so the guide has to be built before that
    // list is freed.
    if (nodeListGetOutlines(nodes, &first, &second) && first && second) {
        PathNode* node = outlinePairFromOutlines(first, second, nullptr);
        guide = node ? dualNodeFromPathNode(node, slot) : nullptr;
        nodeFree(node);
    }
    nodeListFree(nodes, nodeFreeItem);
    return guide;
}

Path* touchPartGuide(TouchPart* part)
{
    if (!part)
        return nullptr;
    // A stored guide wins over a new one, so the changes touchObjectExtendCuts made to its path
    // are kept.
    if (DualPathNode* guide = static_cast<DualPathNode*>(listFirst(part->markers, dualNodeIsGuide)))
        return guide->path;
    DualPathNode* outline = static_cast<DualPathNode*>(listFirst(part->outlines, nullptr));
    DualPathNode* guide = nullptr;
    // Slot 0 is right here because finished parts have been swapped. A single-outline automatic
    // column is split at its ends; any other part needs two outlines, or no guide is made.
    if (part->automatic && part->kind != 0 && listCount(part->outlines, nullptr) == 1)
        guide = touchPartAutoGuide(part, outline && outline->path ? outline->path->attribute : 0, 0);
    else
        guide = touchPartPairGuide(part, 0);
    if (!guide)
        return nullptr;
    if (!part->markers && !(part->markers = listNew(nullptr))) {
        dualNodeFree(guide);
        return nullptr;
    }
    listDestroy(listExtract(part->markers, dualNodeIsGuide), freeDualItem);
    if (!listAppend(part->markers, guide)) {
        dualNodeFree(guide);
        return nullptr;
    }
    // The path belongs to the marker in the part. touchPartToElement therefore copies it before
    // passing it to the maker.
    return guide->path;
}

ItemList* touchPartRailNodes(TouchPart* part)
{
    if (!part || listCount(part->outlines, nullptr) < 1)
        return nullptr;
    ItemList* rails = nullptr;
    // This is the same condition as in touchPartGuide. The two must agree, or the guide and the
    // rails of a part would come from different shapes.
    if (part->automatic && part->kind != 0 && listCount(part->outlines, nullptr) == 1) {
        PathNode* outline =
            dualNodeToPathNode(static_cast<DualPathNode*>(listFirst(part->outlines, nullptr)), 0);
        Path *rail1 = nullptr, *rail2 = nullptr;
        if (outline && outline->path &&
            outlineSplitAtColumnEnds(outline->path->points, outline->path->count, outline->path->attribute,
                                     &rail1, &rail2)) {
            PathNode* n1 = nodeNewFromPath(rail1);
            PathNode* n2 = n1 ? nodeNewFromPath(rail2) : nullptr;
            rails = n2 ? nodeListNew(n1) : nullptr;
            // On failure each path is freed exactly once: through its node when the node was made,
            // directly when it was not. The list is therefore dropped without its nodes first.
            if (!rails || !nodeListAppend(rails, n2)) {
                nodeListFree(rails, nullptr);
                rails = nullptr;
                if (n1)
                    nodeFree(n1);
                else
                    pathFree(rail1);
                if (n2)
                    nodeFree(n2);
                else
                    pathFree(rail2);
            }
        } else {
            pathFree(rail1);
            pathFree(rail2);
        }
        nodeFree(outline);
    } else {
        rails = dualListToPathNodes(part->outlines, nullptr, 0);
        if (!part->automatic)
            return rails;
    }
    for (void* item = listFirst(rails, nullptr); item; item = listNext(rails, nullptr)) {
        PathNode* node = static_cast<PathNode*>(item);
        pathClearFlags(node->path, 0xFF);
    }
    return rails;
}

int touchObjectExtendCuts(TouchObject* object, float distance)
{
    // The negated test also refuses a NaN distance. A result of 1 says only that the object
    // qualified, even when none of its parts was changed.
    if (!touchObjectIsColumn(object) || !(distance >= 0.01f))
        return 0;
    for (void* item = listFirst(object->parts, nullptr); item; item = listNext(object->parts, nullptr)) {
        TouchPart* part = static_cast<TouchPart*>(item);
        if (!part->automatic || part->kind == 0 || listCount(part->outlines, nullptr) != 1)
            continue;
        DualPathNode* guide = static_cast<DualPathNode*>(listFirst(part->markers, dualNodeIsGuide));
        DualPathNode* outline = static_cast<DualPathNode*>(listFirst(part->outlines, nullptr));
        if (guide && outline && outline->path && guide->path) {
            // Both paths change in place, so both stored rectangles are recomputed for slot 0.
            // Each further call would push the edges out again.
            partExtendCutEdges(outline->path, guide->path, distance);
            dualNodeRect(outline, 0, &outline->rect);
            dualNodeRect(guide, 0, &guide->rect);
        }
    }
    return 1;
}

EngObject* touchPartToElement(DesignRecord* design, TouchPart* part, int16_t attribute, EngRect* bounds,
                              TouchMaker maker)
{
    if (!design || !part || !part->outlines || !maker.make)
        return nullptr;
    // Either call may add a default marker to the part. They come first so that a part without
    // usable ends fails before anything enters the design.
    PathPoint* entry = touchPartEntry(part);
    PathPoint* exit = touchPartExit(part);
    if (!entry || !exit)
        return nullptr;
    Path* guide = nullptr;
    if (objTypeIs2018Set(kPartKind)) {
        Path* own = touchPartGuide(part);
        if (!own || !(guide = pathCopy(own, nullptr)))
            return nullptr;
    }
    ItemList* rails = touchPartRailNodes(part);
    EngRect railBounds;
    if (!rails || !nodeListBounds(rails, nullptr, &railBounds)) {
        nodeListFree(rails, nodeFreeItem);
        pathFree(guide);
        return nullptr;
    }
    for (void* item = listFirst(rails, nullptr); item; item = listNext(rails, nullptr)) {
        PathNode* node = static_cast<PathNode*>(item);
        if (!designAddItems(design, node, nullptr)) {
            // The nodes not yet in the design are freed; those added stay the design's.
            for (void* rest = item; rest; rest = listNext(rails, nullptr))
                nodeFree(static_cast<PathNode*>(rest));
            listDestroy(rails, nullptr);
            pathFree(guide);
            return nullptr;
        }
        // The maker finds the rails through the selection. They stay selected until it returns and
        // are deselected right after, or the next part would be made from these rails as well.
        nodeSelect(node);
    }
    const PathPoint in = *entry;
    const PathPoint out = *exit;
    EngObject* object = maker.make(design, kPartKind, &in, &out, guide, attribute, nullptr, maker.hook);
    for (void* item = listFirst(rails, nullptr); item; item = listNext(rails, nullptr))
        nodeDeselect(static_cast<PathNode*>(item));
    // Only the list is destroyed. Its nodes belong to the design by now, even when the maker
    // returned no object.
    listDestroy(rails, nullptr);
    pathFree(guide);
    if (!object)
        return nullptr;
    if (!designAddItems(design, nullptr, object)) {
        objFree(object);
        return nullptr;
    }
    objLinkPaths(object);
    designSetStartPoint(design);
    // The bounds are written only once the object is in the design, so on failure the caller's
    // rectangle is untouched.
    if (bounds) {
        EngRect r = railBounds;
        EngRect own;
        if (objBounds(object, &own))
            rectUnion(&r, r, own);
        *bounds = r;
    }
    return object;
}

int touchObjectToElements(DesignRecord* design, TouchObject* object, int16_t attribute, EngRect* bounds,
                          TouchMaker maker)
{
    PathPoint* objectEntry = object ? touchObjectEntry(object) : nullptr;
    PathPoint* objectExit = object ? touchObjectExit(object) : nullptr;
    if (!design || !object || listCount(object->parts, nullptr) < 1 || !objectEntry || !objectExit)
        return 0;
    const PointF E{objectEntry->x, objectEntry->y};
    const PointF X{objectExit->x, objectExit->y};
    // This has to precede the rail pairs and the placing of ends below, since both are derived
    // from the outlines it moves.
    touchObjectExtendCuts(object, kCutOverlap);

    PointF* run = nullptr;
    int32_t runCount = 0;
    {
        int pairCount = 0;
        PointListPair* pairs = touchObjectRailPairs(object, 1, 0, &pairCount);
        int32_t found = 0;
        // Looks for a run from the object's entry to the rails. Its last point becomes C, from
        // which the first part is placed; without a run C stays at the entry.
        if (pairs)
            stitchConnectPoint(E.x, E.y, nullptr, pairs, pairCount, &run, &runCount, kRunLength, &found);
        stitchFreePointListPairs(pairs, pairCount);
    }
    PointF C = run && runCount > 0 ? run[runCount - 1] : E;

    EngRect total = rectEmpty();
    bool any = false;
    bool made = false;
    const int parts = listCount(object->parts, nullptr);
    for (int i = 0; i < parts; ++i) {
        PathPoint *entry = nullptr, *exit = nullptr;
        // Placing can succeed and still leave an end null, so the ends are tested separately. A
        // skipped part leaves C unchanged, and the following part is joined from there.
        if (!touchPartPlaceEnds(object, i, C.x, C.y, X.x, X.y, &entry, &exit) || !entry || !exit)
            continue;
        int32_t runFlag = 1;
        // While nothing has been made, the run found from the object's entry is still waiting to
        // be used. Later a new run is sought only when C and the entry differ by more than kNear
        // on at least one axis.
        if (made && !(std::fabs(C.x - entry->x) <= kNear && std::fabs(C.y - entry->y) <= kNear)) {
            int pairCount = 0;
            PointListPair* pairs = touchObjectRailPairs(object, 1, i, &pairCount);
            if (!pairs)
                continue;
            std::free(run);
            run = nullptr;
            runCount = 0;
            stitchConnectPoints(C, PointF{entry->x, entry->y}, pairs, pairCount, &run, &runCount, kRunLength,
                                1, &runFlag);
            stitchFreePointListPairs(pairs, pairCount);
        }
        // Writing through the pointer moves the marker stored in the part, so touchPartToElement
        // starts the object exactly where the run ends.
        if (run && runCount > 0) {
            entry->x = run[runCount - 1].x;
            entry->y = run[runCount - 1].y;
        }
        // The last part in the list has to finish at the object's exit, whatever exit was chosen
        // when its ends were placed.
        if (i == parts - 1) {
            exit->x = X.x;
            exit->y = X.y;
        }
        // The flag stays 1 when no connecting run was needed. When it comes back 0, the run is
        // still sewn if its end lies within kNear of C: with C at (0, 0), an entry at (30, 0) and
        // a run ending at (6, 0), the entry has just been moved to (6, 0), so the distance is 6.
        if (runFlag || std::hypot(C.x - entry->x, C.y - entry->y) <= kNear) {
            if (EngObject* r = touchRunElement(design, run, runCount, attribute)) {
                made = true;
                EngRect rb;
                if (objBounds(r, &rb))
                    growBounds(&total, &any, rb);
            }
        } else {
            objMarkLastObject(design);
        }
        // The run is used once: the next part makes its own.
        std::free(run);
        run = nullptr;
        runCount = 0;
        EngRect partBounds = rectEmpty();
        if (EngObject* o =
                touchPartToElement(design, static_cast<TouchPart*>(listNth(object->parts, nullptr, i)),
                                   attribute, &partBounds, maker)) {
            made = true;
            growBounds(&total, &any, partBounds);
            Path *firstPath = nullptr, *lastPath = nullptr;
            PathPoint *first = nullptr, *last = nullptr;
            // The next join starts from the last stitch really made, not from the exit marker. If
            // no stitch is found, C keeps its value.
            if (objFindStitchEnds(o, &firstPath, &first, &lastPath, &last) && last)
                C = PointF{last->x, last->y};
        }
    }
    std::free(run);
    if (!made)
        return 0;
    if (bounds && any)
        *bounds = total;
    return 1;
}

int touchObjectAddGroups(TouchObject* object, ItemList* processed, int16_t attribute, EngRect* bounds)
{
    if (!object || !object->parts)
        return 0;
    ItemList* group = listNew(nullptr);
    if (!group)
        return 0;
    // A valid rectangle passed in is extended; otherwise the first valid part bounds replace it.
    bool any = bounds && rectIsValid(*bounds);
    EngRect total = bounds ? *bounds : rectEmpty();
    bool ok = true;
    uint32_t previous = 0;
    for (void* item : itemListItems(processed)) {
        PathNode* node = static_cast<PathNode*>(item);
        // Equal words in a row stay in one part, and a changed word opens a new part only with the
        // start bit set. The words 0x40000001, 0x40000001, 0x40000002 give a part of two nodes and
        // a part of one. The first node closes an empty group, which closeGroup accepts.
        const uint32_t word = node->reserved[1];
        // A failed part no longer keeps its group open: the node starts a new group either way.
        if (word != previous && (word & kGroupObjectStart))
            ok = closeGroup(group, object, attribute, &total, &any);
        if (ok)
            ok = listAppend(group, node) != 0;
        previous = word;
        node->reserved[1] = 0;
        if (!ok)
            break;
    }
    // No later node closes the last group, so it is closed here.
    if (ok)
        ok = closeGroup(group, object, attribute, &total, &any);
    // The group only borrowed its nodes; the processed list still owns them.
    listDestroy(group, nullptr);
    // Every node of every part, outline or marker, moves to slot 0, so that the automatic guide
    // made in slot 1 is found where the guide markers are looked for.
    for (void* item = listFirst(object->parts, nullptr); item; item = listNext(object->parts, nullptr)) {
        TouchPart* part = static_cast<TouchPart*>(item);
        // The swap covers all parts of the object, not just the new ones. A second call on the
        // same object would move the earlier parts back to slot 1.
        swapAll(part->outlines);
        swapAll(part->markers);
    }
    if (bounds && any)
        *bounds = total;
    return ok ? 1 : 0;
}

int touchConvertRegion(DesignRecord* design, ItemList* nodes, const PathPoint* entry, const PathPoint* exit,
                       int16_t attribute, EngRect* bounds, TouchMaker maker)
{
    if (!design || listCount(nodes, nullptr) < 1)
        return 0;
    PathNode* firstNode = static_cast<PathNode*>(listFirst(nodes, nullptr));
    // The first outline sets the turn, and each other outline with the same turn is reversed, so
    // that inner outlines run against the outer one. This changes the caller's nodes in place.
    const int turn = nodeTurn(firstNode);
    for (int k = 1, n = listCount(nodes, nullptr); k < n; ++k) {
        PathNode* node = static_cast<PathNode*>(listNth(nodes, nullptr, k));
        if (nodeTurn(node) == turn)
            nodeReverse(node);
    }
    ItemList* processed = shapeProcessGroups(nodes, 1, 0, 0);
    if (listCount(processed, nullptr) < 1) {
        nodeListFree(processed, nodeFreeItem);
        return 0;
    }
    TouchObject* object = touchObjectNew();
    if (object)
        object->parts = listNew(nullptr);
    if (!object || !object->parts) {
        touchObjectFree(object);
        nodeListFree(processed, nodeFreeItem);
        return 0;
    }
    touchObjectDeselect(object);

    EngRect total = rectEmpty();
    const bool ok = touchObjectAddGroups(object, processed, attribute, &total);
    nodeListFree(processed, nodeFreeItem);
    int result = 0;
    // A failed append gives up the whole region, even when some parts were made; they are freed
    // with the object below.
    if (ok && listCount(object->parts, nullptr) > 0) {
        PathPoint in{}, out{};
        // Given ends win. Otherwise the ends come from the first and last part, which are read
        // from slot 0 and so depend on the swap in touchObjectAddGroups.
        const bool haveEntry = entry ? (in = *entry, true) : touchObjectFirstEntry(object, &in) != 0;
        const bool haveExit = exit ? (out = *exit, true) : touchObjectLastExit(object, &out) != 0;
        if (haveEntry && haveExit && touchObjectSetEntry(object, in.x, in.y) &&
            touchObjectSetExit(object, out.x, out.y))
            result = touchObjectToElements(design, object, attribute, &total, maker);
        // The total held the bounds of the parts until touchObjectToElements replaced it with
        // those of the objects it made.
        if (result && bounds)
            *bounds = total;
    }
    touchObjectFree(object);
    return result;
}
