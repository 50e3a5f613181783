/*
 * Checks an object's selected outlines, entry and exit points and guide path, and installs them on
 * it as two fresh node lists. A preparation step first tests the selection, then builds the
 * complete outline and marker lists, and only then hands them to installLists, the one place where
 * the object's lists change. Because nothing is installed until both lists exist, a failed step
 * only has to drop what it made itself. The bounds check at the end installs nothing and only
 * reports whether the object fits the design area.
 */
#include "engine/prepare/elemprep.h"

#include "engine/geometry/pathutil.h"
#include "engine/geometry/pointmetric.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/prepare/railfill.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"
#include "engine/records/rect.h"
#include "engine/records/rectedge.h"

#include <cmath>

namespace
{

// Attribute words of the markers that markerListNew builds.
constexpr int16_t kEntryAttribute = 43;
constexpr int16_t kExitAttribute = 42;

// An object without a primary part counts as kind 0, which equals none of the kinds tested here;
// columnPrepareElement then treats it like an ordinary closed-outline kind, while
// guidedPrepareElement refuses it.
int objectKind(const EngObject* object)
{
    return object->primary ? object->primary->type : 0;
}

// Replaces the object's two lists by the new ones (either may be null). The old outline nodes are
// freed only when the object owned them, and never one that the new lists hold.
void installLists(EngObject* object, ItemList* outlines, ItemList* markers)
{
    ItemList* oldOutlines = object->outlines;
    ItemList* oldMarkers = object->refNodes;
    if (object->ownsOutlines) {
        // Both new lists are consulted because a step may reinstall a node that the object already
        // holds, and freeing it here would leave the new list with a dangling pointer.
        for (void* item : itemListItems(oldOutlines))
            if (!itemListHolds(outlines, item) && !itemListHolds(markers, item))
                nodeFree(static_cast<PathNode*>(item));
    }
    listDestroy(oldOutlines, nullptr);
    for (void* item : itemListItems(oldMarkers))
        if (!itemListHolds(outlines, item) && !itemListHolds(markers, item))
            nodeFree(static_cast<PathNode*>(item));
    listDestroy(oldMarkers, nullptr);
    object->outlines = outlines;
    object->refNodes = markers;
    // The nodes just installed are shared with the design, so the next replacement must not free
    // them.
    object->ownsOutlines = 0;
}

PathNode* selectedNode(DesignRecord* design, int n)
{
    return nodeListNthSelected(design->outlines, n);
}

// A one-point marker node of the given path type.
PathNode* markerNode(PathPoint point, int type, int16_t attribute)
{
    return nodeNewFromPoints(&point, 1, type, attribute);
}

// The selected nodes in order as a new list (shared); null when one is missing or on failure.
ItemList* selectedList(DesignRecord* design, int count)
{
    ItemList* list = listNew(nullptr);
    if (!list)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        PathNode* node = selectedNode(design, i);
        if (!node || !listAppend(list, node)) {
            listDestroy(list, nullptr);
            return nullptr;
        }
    }
    return list;
}

} // namespace

// Null stands both for nothing asked for and for failure, so a caller that may pass three nulls
// has to test for that first, as objSetOutlinesAndMarkers does.
ItemList* markerListNew(const PathPoint* entry, const PathPoint* exit, PathNode* extra)
{
    if (!entry && !exit && !extra)
        return nullptr;
    ItemList* list = listNew(nullptr);
    if (!list)
        return nullptr;
    PathNode* in = entry ? markerNode(*entry, 1001, kEntryAttribute) : nullptr;
    PathNode* out = exit ? markerNode(*exit, 1002, kExitAttribute) : nullptr;
    bool ok = (!entry || in) && (!exit || out);
    if (ok && in)
        ok = listAppend(list, in) != 0;
    if (ok && out)
        ok = listAppend(list, out) != 0;
    if (ok && extra)
        ok = listAppend(list, extra) != 0;
    // Destroying the list leaves its nodes alone, so each marker is freed once here whether or not
    // it had been appended; extra stays with the caller.
    if (!ok) {
        listDestroy(list, nullptr);
        nodeFree(in);
        nodeFree(out);
        return nullptr;
    }
    return list;
}

// Builds both lists completely before installLists touches the object, which is what lets a
// failure leave the object as it was. A list that nobody asked for stays null and is installed as
// null, so the object's previous one is still removed.
int objSetOutlinesAndMarkers(EngObject* object, PathNode* outline1, PathNode* outline2, PathNode* outline3,
                             PathNode* extra, const PathPoint* entry, const PathPoint* exit)
{
    if (!object)
        return 0;
    ItemList* outlines = nullptr;
    if (outline1 || outline2 || outline3) {
        outlines = listNew(nullptr);
        if (!outlines)
            return 0;
        for (PathNode* node : {outline1, outline2, outline3}) {
            if (node && !listAppend(outlines, node)) {
                listDestroy(outlines, nullptr);
                return 0;
            }
        }
    }
    ItemList* markers = nullptr;
    if (extra || entry || exit) {
        markers = markerListNew(entry, exit, extra);
        if (!markers) {
            listDestroy(outlines, nullptr);
            return 0;
        }
    }
    installLists(object, outlines, markers);
    return 1;
}

// Builds its marker list by hand instead of through markerListNew, because both markers must carry
// the object's colour rather than the fixed attributes 43 and 42.
int linePrepareElement(DesignRecord* design, EngObject* object)
{
    if (!design || !object)
        return 0;
    const int selected = nodeListCountSelected(design->outlines);
    if (selected == 0) {
        designSetError(design, 24);
        return 0;
    }
    if (selected > 1) {
        designSetError(design, 53);
        return 0;
    }
    const int16_t colour = object->primary ? object->primary->colour : 0;
    ItemList* outlines = selectedList(design, 1);
    ItemList* markers = listNew(nullptr);
    PathNode* in = markerNode(design->punchEntry, 1001, colour);
    PathNode* out = markerNode(design->punchExit, 1002, colour);
    // The appends come last in the condition, so they run only when all four allocations
    // succeeded. On failure the lists go first without their nodes, then the two markers are freed
    // once each.
    if (!outlines || !markers || !in || !out || !listAppend(markers, in) || !listAppend(markers, out)) {
        listDestroy(outlines, nullptr);
        listDestroy(markers, nullptr);
        nodeFree(in);
        nodeFree(out);
        return 0;
    }
    installLists(object, outlines, markers);
    return 1;
}

int fillPrepareElement(DesignRecord* design, EngObject* object)
{
    if (!design || !object)
        return 0;
    const int selected = nodeListCountSelected(design->outlines);
    if (selected < 1 || selected > 2)
        return 0;
    PathNode* first = selectedNode(design, 0);
    PathNode* second = selected == 2 ? selectedNode(design, 1) : nullptr;
    if (!first || (selected == 2 && !second))
        return 0;
    PathNode* third = nullptr;
    // With a single outline and no stored guide path, third stays null and the step fails, so one
    // outline needs a guide path.
    if (design->guidePath)
        third = nodeNewFromPathCopy(design->guidePath);
    else if (second)
        third = outlinePairFromOutlines(first->path, second->path, nullptr);
    if (!third)
        return 0;
    const PathPoint entry = design->punchEntry;
    const PathPoint exit = design->punchExit;
    if (!objSetOutlinesAndMarkers(object, first, second, nullptr, third, &entry, &exit)) {
        // Ownership of third passes to the marker list only on success, so a failed install must
        // free it here.
        nodeFree(third);
        return 0;
    }
    return 1;
}

int fillGroupPrepareElement(DesignRecord* design, EngObject* object)
{
    if (!design || !object || nodeListCountSelected(design->outlines) != 1)
        return 0;
    PathNode* node = selectedNode(design, 0);
    if (!node)
        return 0;
    const PathPoint entry = design->punchEntry;
    const PathPoint exit = design->punchExit;
    return objSetOutlinesAndMarkers(object, node, nullptr, nullptr, nullptr, &entry, &exit);
}

int columnPrepareElement(DesignRecord* design, EngObject* object)
{
    if (!design || !object)
        return 0;
    const int kind = objectKind(object);
    if (kind == 2001)
        return 0;
    const int selected = nodeListCountSelected(design->outlines);
    if (selected == 0) {
        designSetError(design, 23);
        return 0;
    }
    if (kind == 2042 && selected != 2)
        return 0;
    ItemList* outlines = listNew(nullptr);
    if (!outlines)
        return 0;
    for (int i = 0; i < selected; ++i) {
        PathNode* node = selectedNode(design, i);
        bool ok = node != nullptr;
        if (ok && kind != 2042 && !pathIsClosed(node->path)) {
            designSetError(design, 8);
            ok = false;
        }
        if (ok)
            ok = listAppend(outlines, node) != 0;
        if (!ok) {
            listDestroy(outlines, nullptr);
            return 0;
        }
    }
    PathNode* guide = nullptr;
    // A missing guide path is accepted and leaves guide null; the step fails only when a path
    // exists and copying it fails.
    if (kind == 2042 && design->guidePath && !(guide = nodeNewFromPathCopy(design->guidePath))) {
        listDestroy(outlines, nullptr);
        return 0;
    }
    const PathPoint entry = design->punchEntry;
    const PathPoint exit = design->punchExit;
    ItemList* markers = markerListNew(&entry, &exit, guide);
    if (!markers) {
        listDestroy(outlines, nullptr);
        nodeFree(guide);
        return 0;
    }
    installLists(object, outlines, markers);
    return 1;
}

// The selection is counted here first because columnPrepareElement would accept several closed
// outlines. Its own rules still apply afterwards, so an open outline can still give error 8.
int parallelPrepareElement(DesignRecord* design, EngObject* object)
{
    if (!design || !object)
        return 0;
    const int selected = nodeListCountSelected(design->outlines);
    if (selected == 1)
        return columnPrepareElement(design, object);
    designSetError(design, selected == 0 ? 23 : 53);
    return 0;
}

int guidedPrepareElement(DesignRecord* design, EngObject* object)
{
    if (!design || !object || objectKind(object) != 2088)
        return 0;
    const int selected = nodeListCountSelected(design->outlines);
    if (selected == 0) {
        designSetError(design, 23);
        return 0;
    }
    // One outline is as wrong a selection as three: the step needs the shape and its guide.
    if (selected != 2) {
        designSetError(design, 281);
        return 0;
    }
    PathNode* shape = selectedNode(design, 0);
    PathNode* guide = selectedNode(design, 1);
    if (!shape || !guide)
        return 0;
    // After the swap one test covers every wrong pairing: with two closed outlines the guide is
    // still closed, and with two open ones the shape is still open, so both end in error 281.
    if (pathIsClosed(guide->path)) {
        PathNode* t = shape;
        shape = guide;
        guide = t;
    }
    if (!pathIsClosed(shape->path) || pathIsClosed(guide->path)) {
        designSetError(design, 281);
        return 0;
    }
    if (!object->primary)
        return 0;
    const StitchParams params = object->primary->params;
    const float shortest = params.minStitchLength;
    const float length = params.stitchLength;
    bool usable = false;
    // A trial run of the guide: it is flattened and resampled with the part's stitch length, and
    // its first and last stitches must lie at least the minimum stitch length apart. With a
    // minimum of 4, ends 3 apart give error 282. A guide that cannot be flattened or resampled
    // leaves usable false too.
    if (guide->path) {
        Path* flat = pathFlatten(guide->path);
        Path* stitches = flat ? pathToStitches(flat, length, shortest) : nullptr;
        pathFree(flat);
        usable = stitches && stitches->count >= 2 && stitches->points &&
                 pointDist(stitches->points[0], stitches->points[stitches->count - 1]) >= shortest;
        pathFree(stitches);
    }
    if (!usable) {
        designSetError(design, 282);
        return 0;
    }
    ItemList* outlines = listNew(shape);
    const PathPoint entry = design->punchEntry;
    const PathPoint exit = design->punchExit;
    ItemList* markers =
        outlines && listAppend(outlines, guide) ? markerListNew(&entry, &exit, nullptr) : nullptr;
    if (!markers) {
        listDestroy(outlines, nullptr);
        return 0;
    }
    installLists(object, outlines, markers);
    return 1;
}

// Takes entry and exit from the ends of the guide path itself, not from punchEntry and punchExit.
// Passing no outlines also removes any outline list the object had.
int runPrepareElement(DesignRecord* design, EngObject* object)
{
    if (!design || !object)
        return 0;
    Path* path = design->guidePath;
    if (pathRecordPointsIn(path) < 1)
        return 0;
    pathThin(path, 0.01f);
    // Thinning works on the design's own path and can change its point count, so the count is
    // tested again before the first and last points are read.
    if (pathRecordPointsIn(path) < 1)
        return 0;
    const PathPoint entry = path->points[0];
    const PathPoint exit = path->points[path->count - 1];
    PathNode* copy = nodeNewFromPathCopy(path);
    if (!copy)
        return 0;
    if (!objSetOutlinesAndMarkers(object, nullptr, nullptr, nullptr, copy, &entry, &exit)) {
        nodeFree(copy);
        return 0;
    }
    return 1;
}

// Builds the rails only to read their rectangles, which are copied out before the nodes are freed.
// The cut node is not needed and goes at once. A null out turns the call into a plain test of
// whether valid rails can be built.
int objRailBounds(EngObject* object, EngRect* out)
{
    if (!object || !object->primary)
        return 0;
    const StitchParams params = object->primary->params;
    PathNode *rail1 = nullptr, *rail2 = nullptr, *cut = nullptr;
    if (!objRailsFromCentreLine(object, params.extraLength1, params.extraValue4, params.extraOption3 & 2,
                                &rail1, &rail2, &cut))
        return 0;
    nodeFree(cut);
    const EngRect r1 = rail1->rect;
    const EngRect r2 = rail2->rect;
    nodeFree(rail1);
    nodeFree(rail2);
    if (!rectIsValid(r1) || !rectIsValid(r2))
        return 0;
    EngRect both;
    rectUnion(&both, r1, r2);
    if (out)
        *out = both;
    return 1;
}

int designCheckObjectBounds(DesignRecord* design, EngObject* object, int checkOutlines, int checkStitches)
{
    if (!design || !object)
        return 0;
    // The design area's far edges are the ceilings of its size, saturated so that a damaged size
    // never overflows the conversion.
    const EngRect area{0, 0, edgeToInt(std::ceil(static_cast<double>(design->width))),
                       edgeToInt(std::ceil(static_cast<double>(design->height)))};
    if (checkOutlines) {
        EngRect paths;
        // An object without path bounds passes this test. A box that sticks out both sideways and
        // vertically reports 27, because the horizontal test comes first. For a width of 100.2 the
        // right edge is 101, so a box reaching 102 is rejected.
        if (objPathBounds(object, &paths) && !rectInRect(&paths, &area, 0.0, 0.0)) {
            designSetError(design, paths.left < area.left || paths.right > area.right ? 27 : 28);
            return 0;
        }
        if (object->primary && objTypeIsRadial2027(object->primary->type)) {
            EngRect rails;
            if (!objRailBounds(object, &rails)) {
                designSetError(design, 66);
                return 0;
            }
            if (rails.left < 0 || rails.right > area.right) {
                designSetError(design, 27);
                return 0;
            }
            if (rails.top < 0 || rails.bottom > area.bottom) {
                designSetError(design, 28);
                return 0;
            }
        }
    }
    if (checkStitches) {
        EngRect stitches;
        // A rectangle with its edges in reverse order is treated as empty, so it is skipped rather
        // than reported.
        if (objBounds(object, &stitches) && stitches.left <= stitches.right &&
            stitches.top <= stitches.bottom && !rectInRect(&stitches, &area, 0.0, 0.0)) {
            designSetError(design, 66);
            return 0;
        }
    }
    return 1;
}
