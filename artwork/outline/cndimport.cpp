/*
 * Builds a design from a list of outline records, each giving outline nodes, entry and exit
 * points, an optional guide and stitch parameters. cndImportRecords goes over the records twice:
 * first to measure them all and find one common shift, then to convert each through
 * cndRecordToObject. That function hands the nodes to the design, makes an object with one or two
 * parts, and gets its stitches from the guide's rows, from the outline itself or from the engine's
 * generator. The design's punch points, guide path and the selected state of the nodes carry the
 * input to these steps, so they must be set before stitching and cleared after it.
 */
#include "artwork/outline/cndimport.h"

#include "artwork/outline/recnodes.h"
#include "artwork/outline/recparams.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/railband.h"
#include "engine/prepare/elemdispatch.h"
#include "engine/prepare/elemprep.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"
#include "engine/records/rectunite.h"
#include "engine/records/stitchkind.h"
#include "engine/records/stitchorder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// Upper limit for the points of one fill, which also keeps the room within the 32-bit count given
// to pathNew.
constexpr int64_t kMaxStitchPoints = 20000000;

void freeNode(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// Takes a snapshot of the pointers, so a caller's loop may unlink or free nodes without upsetting
// a list walk. The nodes still belong to the list.
std::vector<PathNode*> nodesOf(ItemList* list)
{
    std::vector<PathNode*> out;
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr))
        out.push_back(static_cast<PathNode*>(it));
    return out;
}

// Rectangle of the nodes, the two points (truncated) and the guide.
bool cndItemsBounds(ItemList* nodes, const PathPoint& entry, const PathPoint& exit, const Path* guide,
                    EngRect* out)
{
    // The flag tells an empty accumulator from a real rectangle; out is written only when
    // something was united.
    EngRect acc = rectEmpty();
    bool any = false;
    for (PathNode* n : nodesOf(nodes)) {
        EngRect r = rectEmpty();
        if (nodeGetRect(n, &r))
            rectUniteValid(&acc, &any, r);
    }
    for (const PathPoint& p : {entry, exit}) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        rectUniteValid(&acc, &any, EngRect{x, y, x, y});
    }
    EngRect g = rectEmpty();
    if (guide && rectOfPath(&g, guide))
        rectUniteValid(&acc, &any, g);
    if (any)
        *out = acc;
    return any;
}

bool cndRecordBounds(const OutlineRecord* record, int index, EngRect* out)
{
    // The nodes and guide built here serve the measurement only and are freed again. The record is
    // converted afresh in the second pass.
    PathPoint entry{}, exit{};
    Path* guide = nullptr;
    int colours = 0;
    ItemList* nodes = recToOutlineNodes(record, index, &colours, &entry, &exit, &guide);
    const bool any = nodes && cndItemsBounds(nodes, entry, exit, guide, out);
    nodeListFree(nodes, freeNode);
    pathFree(guide);
    return any;
}

void translatePath(Path* path, float dx, float dy)
{
    for (int i = 0; path && path->points && i < path->count; ++i) {
        path->points[i].x += dx;
        path->points[i].y += dy;
    }
}

void cndTranslateItems(ItemList* nodes, PathPoint* entry, PathPoint* exit, Path* guide, float dx, float dy)
{
    // A shift is skipped only when both parts are below 0.01; with dx = 0 and dy = 3 everything is
    // moved.
    if (std::fabs(dx) < 0.01f && std::fabs(dy) < 0.01f)
        return;
    for (PathNode* n : nodesOf(nodes)) {
        translatePath(n->path, dx, dy);
        // The node's stored rectangle has to follow its moved points, since the bounds are taken
        // from it afterwards.
        nodeRefreshRect(n);
    }
    translatePath(guide, dx, dy);
    entry->x += dx;
    entry->y += dy;
    exit->x += dx;
    exit->y += dy;
}

void cndMarkPrevious(DesignRecord* design, const OutlineRecord* record)
{
    // Acts on the last object in the design, so it must run before this record's own object is
    // added.
    if (recMarkFlag(record) && design->objects && listCountAll(design->objects) > 0)
        objMarkKind43(designLastObject(design));
}

bool nearSame(const PathPoint& a, const PathPoint& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f && a.kind == b.kind;
}

// The record's two rails are its outlines and its guide holds their points pair by pair.
bool cndFillHasOwnRows(DesignRecord* design, EngObject* object)
{
    // Decides whether the guide can be stitched as it stands. The record's two nodes must be
    // selected beforehand, because the rails are looked up among the selected outlines.
    if (object->secondary || !object->primary || object->primary->type != 2018 || !design->guidePath)
        return false;
    if (nodeListCountSelected(design->outlines) != 2)
        return false;
    PathNode* a = nodeListNthSelected(design->outlines, 0);
    PathNode* b = nodeListNthSelected(design->outlines, 1);
    if (!a || !b || !a->path || !b->path || pathTypeIsShape(a->path->type) || pathTypeIsShape(b->path->type))
        return false;
    const int m = a->path->count;
    const Path* guide = design->guidePath;
    // The guide alternates between the rails: for m = 3 it has 6 points, and points 4 and 5 are
    // the third points of the first and second rail.
    if (m <= 0 || b->path->count != m || guide->count != 2 * m || !guide->points)
        return false;
    for (int i = 0; i < m; ++i)
        if (!nearSame(guide->points[2 * i], a->path->points[i]) ||
            !nearSame(guide->points[2 * i + 1], b->path->points[i]))
            return false;
    const PathPoint last = b->path->points[m - 1];
    // The row stitches end on the second rail's last point, so the recorded exit has to lie there
    // as well.
    if (std::fabs(design->punchExit.x - last.x) >= 0.01f || std::fabs(design->punchExit.y - last.y) >= 0.01f)
        return false;
    const PathPoint first = a->path->points[0];
    // A match also changes the design: the entry moves to the first rail's first point, where the
    // row stitches begin.
    design->punchEntry = PathPoint{first.x, first.y, first.kind, first.flags};
    return true;
}

// The part's stitch list replaced by the one path.
bool replaceStitches(ObjectPart* part, Path* path)
{
    // The new list is made before the old one is freed, so a failure leaves the part's stitches
    // intact and the path with the caller.
    ItemList* list = pathListNew(path);
    if (!list)
        return false;
    pathListFree(part->paths, pathFree);
    part->paths = list;
    return true;
}

Path* guideOf(EngObject* object)
{
    for (PathNode* n : nodesOf(object->refNodes))
        if (n->path && n->path->type == 1003)
            return n->path;
    return nullptr;
}

bool cndFillFromRows(DesignRecord* design, EngObject* object)
{
    // The steps run in this order and the first failure ends the chain, leaving the caller to
    // treat the record as not stitched.
    return fillPrepareElement(design, object) && designCheckObjectBounds(design, object, 1, 0) &&
           fillStitchRows(object);
}

int runStitchesFromOutline(EngObject* object)
{
    ObjectPart* part = object->primary;
    PathPoint* entry = nullptr;
    PathPoint* exit = nullptr;
    // The ends come from the reference nodes; without both of them, or with other than one live
    // outline, no stitches are made.
    if (!part || !nodeListFindTypePair(object->refNodes, nullptr, &entry, nullptr, &exit) || !entry || !exit)
        return 0;
    if (nodeListCountLive(object->outlines) != 1)
        return 0;
    PathNode* node = nodeListFirstLive(object->outlines);
    if (!node || !node->path)
        return 0;
    // Only shape paths need flattening. The flat copy is owned here, while the node's own path is
    // merely read; that path also serves when flattening gives nothing.
    Path* flat = pathTypeIsShape(node->path->type) ? pathFlatten(node->path) : nullptr;
    const Path* outline = flat ? flat : node->path;
    Path* stitches = nullptr;
    if (outline) {
        // Long outlines are divided by the part's stitch lengths when splitting is on; otherwise
        // every outline point becomes a stitch.
        const StitchParams params = part->params;
        if (params.splitLongStitches)
            stitches = pathToStitches(outline, params.stitchLength, params.minStitchLength);
        else
            stitches = pathCopy(outline, nullptr);
    }
    pathFree(flat);
    if (!stitches || stitches->count < 1) {
        pathFree(stitches);
        return 0;
    }
    // The ends are pinned to the reference points whatever the outline gave. With a single stitch
    // both writes hit the same point and the exit remains.
    stitches->points[0] = PathPoint{entry->x, entry->y, 0, 0};
    stitches->points[stitches->count - 1] = PathPoint{exit->x, exit->y, 0, 0};
    stitches->type = 1004;
    stitches->attribute = part->colour;
    if (!replaceStitches(part, stitches)) {
        pathFree(stitches);
        return 0;
    }
    EngRect r = rectEmpty();
    // The rectangle is that of the outline, not of the stitches with their pinned ends.
    if (rectOfPath(&r, node->path))
        part->rect = r;
    if (part->type == 2054 || part->type == 2082)
        objSetStitchKind42(object);
    object->state = ITEM_NORMAL;
    return 1;
}

bool cndRunFromOutline(DesignRecord* design, EngObject* object)
{
    return linePrepareElement(design, object) && designCheckObjectBounds(design, object, 1, 0) &&
           runStitchesFromOutline(object);
}

bool cndIsPlainRun(EngObject* object)
{
    return !object->secondary && object->primary &&
           (object->primary->type == 2082 || object->primary->type == 2034);
}

// Returns the object's only stitch path, or null when there is a second part or the count differs
// from one. The path stays with the object.
Path* objSingleStitchPath(EngObject* object)
{
    if (!object || object->secondary || !object->primary || !object->primary->paths)
        return nullptr;
    if (listCountAll(object->primary->paths) != 1)
        return nullptr;
    return static_cast<Path*>(listFirst(object->primary->paths, nullptr));
}

// A kept plain run of the second kind whose stitches lie on one straight line.
bool isStraightRun(EngObject* object)
{
    if (!object->primary || object->primary->type != 2082)
        return false;
    const Path* path = objSingleStitchPath(object);
    if (!path || !path->points || path->count < 1)
        return false;
    for (int i = 0; i < path->count; ++i) {
        // A stitch of a kind other than 0 or 42 keeps the run, even when its points are in line.
        const uint8_t k = path->points[i].kind;
        if (k != 0 && k != 42)
            return false;
    }
    // The tolerance of 4 is measured against the chord, so slightly uneven stitches still count as
    // straight.
    return geomPointsWithinChord(nullptr, path->points, path->count, 4.0f) != 0;
}

int importedKind(int kind)
{
    // Applied only after the tests for own rows and plain runs, which look for the kinds on the
    // left. Kinds without a counterpart pass through unchanged.
    switch (kind) {
    case 2018:
        return 2086;
    case 2022:
        return 2085;
    case 2034:
        return 2084;
    case 2082:
        return 2083;
    default:
        return kind;
    }
}

ObjectPart* makePart(int kind, int colour, const StitchParams& params)
{
    ObjectPart* part = partNew();
    if (!part)
        return nullptr;
    part->type = kind;
    part->colour = static_cast<int16_t>(colour);
    part->attribute = static_cast<int16_t>(colour);
    part->params = params;
    return part;
}

void setNodeStates(const std::vector<PathNode*>& nodes, int16_t state)
{
    for (PathNode* n : nodes)
        n->state = state;
}

// Removes the record's nodes that no object uses from the design's list and frees them.
void dropUnusedNodes(DesignRecord* design, const std::vector<PathNode*>& nodes)
{
    for (PathNode* n : nodes) {
        // A node that still has users stays in the design.
        if (n->users && listCountAll(n->users) > 0)
            continue;
        // The search comes first because the removal acts on the list's current item.
        if (listContains(design->outlines, nullptr, n))
            listRemoveCurrent(design->outlines);
        nodeFree(n);
    }
}

void releaseDesign(DesignRecord** design)
{
    designFree(*design);
    *design = nullptr;
}

} // namespace

// Fills the area between two rails by walking the guide, whose points 2r and 2r + 1 are the ends
// of row r. Between neighbouring rows it inserts evenly spaced pairs, and the result replaces the
// part's stitches. Returns 1 on success; on failure the old stitches remain.
int fillStitchRows(EngObject* object)
{
    ObjectPart* part = object ? object->primary : nullptr;
    if (!part)
        return 0;
    const StitchParams params = part->params;
    // The lower limit of 0.1 keeps the divisions below away from zero.
    const float s = params.spacing >= 0.1f ? params.spacing : 0.1f;
    const Path* guide = guideOf(object);
    // Four points are the least that make two rows. With an odd count the last point is left out
    // by the division.
    if (!nodeListFindTypePair(object->refNodes, nullptr, nullptr, nullptr, nullptr) || !guide ||
        !guide->points || guide->count <= 3)
        return 0;
    const PathPoint* g = guide->points;
    const int rows = guide->count / 2;
    auto steps = [s](double l) {
        // Rounds to the nearest whole number of steps, at least one: a length of 10 at spacing 4
        // gives floor(3.0) = 3.
        const double k = std::floor(l / s + 0.5);
        return k < 1.0 ? 1.0 : k;
    };
    auto rowLength = [g](int r) {
        const double a = std::hypot(g[2 * r].x - g[2 * r + 2].x, g[2 * r].y - g[2 * r + 2].y);
        const double b = std::hypot(g[2 * r + 1].x - g[2 * r + 3].x, g[2 * r + 1].y - g[2 * r + 3].y);
        // The longer of the two sides sets the step count, so the shorter side gets the tighter
        // spacing.
        return a > b ? a : b;
    };
    // The room is summed in 64 bits: a crafted file may ask for more than any int holds.
    double room = 4.0;
    // Counts two points per step for all spans, including those skipped later, so the room is an
    // upper bound. The negated comparison also refuses a sum that is not a number.
    for (int r = 0; r < rows - 1; ++r) {
        room += 2.0 * steps(rowLength(r));
        if (!(room <= static_cast<double>(kMaxStitchPoints)))
            return 0;
    }
    Path* path = pathNew(static_cast<int32_t>(room));
    if (!path)
        return 0;
    PathPoint* out = path->points;
    int n = 0;
    for (int r = 0; r < rows - 1; ++r) {
        const double l = rowLength(r);
        // Rows closer than half the spacing add no pair. No drift builds up, since the next span
        // starts from its own guide points.
        if (s / 2 > l)
            continue;
        const int k = static_cast<int>(steps(l));
        const float d1x = (g[2 * r + 2].x - g[2 * r].x) / k, d1y = (g[2 * r + 2].y - g[2 * r].y) / k;
        const float d2x = (g[2 * r + 3].x - g[2 * r + 1].x) / k, d2y = (g[2 * r + 3].y - g[2 * r + 1].y) / k;
        // The pair at the far row is left to the next span or to the closing pair. Rows at x = 0
        // and x = 10 with spacing 4 give pairs at 0, 3.33 and 6.67, then the closing pair at 10: 8
        // points, with room for 10.
        for (int j = 0; j < k; ++j) {
            if (j == 0) {
                out[n] = PathPoint{g[2 * r].x, g[2 * r].y, g[2 * r].kind, 0};
                out[n + 1] = PathPoint{g[2 * r + 1].x, g[2 * r + 1].y, g[2 * r + 1].kind, 0};
            } else {
                // The rails alternate in the output, so the previous point on the same rail is two
                // places back.
                out[n] = PathPoint{out[n - 2].x + d1x, out[n - 2].y + d1y, 0, 0};
                out[n + 1] = PathPoint{out[n - 1].x + d2x, out[n - 1].y + d2y, 0, 0};
            }
            n += 2;
        }
    }
    // The last row is written in any case, even when the spans before it were skipped.
    const int last = 2 * rows - 2;
    out[n++] = PathPoint{g[last].x, g[last].y, g[last].kind, 0};
    out[n++] = PathPoint{g[last + 1].x, g[last + 1].y, g[last + 1].kind, 0};
    path->count = n;
    path->type = 1004;
    path->attribute = part->colour;
    if (!replaceStitches(part, path)) {
        pathFree(path);
        return 0;
    }
    rectOfPath(&part->rect, guide);
    object->state = ITEM_NORMAL;
    return 1;
}

// Adds one record to the design. Returns 1 when it was stitched, including a straight run that is
// then dropped, and 0 otherwise. After a 0 the record's outlines may still be in the design.
int cndRecordToObject(DesignRecord* design, const OutlineRecord* record, int index, float dx, float dy,
                      int exact)
{
    if (!design)
        return 0;
    if (!design->outlines && !(design->outlines = nodeListNew(nullptr)))
        return 0;
    PathPoint entry{}, exit{};
    Path* guide = nullptr;
    int colour = 0;
    ItemList* nodes = recToOutlineNodes(record, index, &colour, &entry, &exit, &guide);
    if (!nodes) {
        pathFree(guide);
        return 0;
    }
    cndTranslateItems(nodes, &entry, &exit, guide, dx, dy);
    EngRect box = rectEmpty();
    if (!cndItemsBounds(nodes, entry, exit, guide, &box)) {
        nodeListFree(nodes, freeNode);
        pathFree(guide);
        return 0;
    }
    // The design only grows here, to 10 units beyond the box; taking the larger side allows for
    // boxes with swapped edges.
    const float right = static_cast<float>(box.left > box.right ? box.left : box.right) + 10.0f;
    const float bottom = static_cast<float>(box.top > box.bottom ? box.top : box.bottom) + 10.0f;
    if (right > design->width)
        design->width = right;
    if (bottom > design->height)
        design->height = bottom;
    // The nodes are remembered before they move to the design, where they can no longer be told
    // from those of other records.
    const std::vector<PathNode*> own = nodesOf(nodes);
    if (!nodeListAppendAll(design->outlines, nodes)) {
        nodeListFree(nodes, freeNode);
        pathFree(guide);
        return 0;
    }
    // Only the emptied list goes. From here on the design owns the nodes, so the failure exits
    // below free the guide but not the outlines.
    listDestroy(nodes, nullptr);

    int primaryKind = 0, secondaryKind = 0, hasSecondary = 0;
    StitchParams primary{}, secondary{};
    if (recObjectKinds(record, &primaryKind, &secondaryKind) != 0 ||
        recToParams(record, design, &primary, &secondary, &hasSecondary) != 0) {
        pathFree(guide);
        return 0;
    }
    if (primaryKind == kRecKindNone || !paramsValidate(design, primaryKind, &primary) ||
        (hasSecondary && secondaryKind == kRecKindNone)) {
        pathFree(guide);
        return 0;
    }
    EngObject* object = objNew();
    ObjectPart* first = makePart(primaryKind, colour, primary);
    ObjectPart* second = secondaryKind != kRecKindNone ? makePart(secondaryKind, colour, secondary) : nullptr;
    if (!object || !first ||
        (secondaryKind != kRecKindNone && (!second || !paramsValidate(design, secondaryKind, &secondary)))) {
        partFree(first);
        partFree(second);
        objFree(object);
        pathFree(guide);
        return 0;
    }
    // The object owns both parts from now on, and freeing it is enough.
    object->primary = first;
    object->secondary = second;

    // The stitching steps read these from the design. The guide changes owner too, so it is later
    // freed through the design.
    design->punchEntry = entry;
    design->punchExit = exit;
    pathFree(design->guidePath);
    design->guidePath = guide;
    // Selecting exactly this record's nodes marks them as the input for stitching; the state is
    // reset whether or not that succeeds.
    setNodeStates(own, ITEM_SELECTED);

    int stitched = 0;
    if (exact && cndFillHasOwnRows(design, object)) {
        stitched = cndFillFromRows(design, object);
    } else if (cndIsPlainRun(object)) {
        stitched = cndRunFromOutline(design, object);
    } else {
        // Everything else goes to the engine's generator under the converted kind. The second part
        // keeps its kind.
        first->type = importedKind(first->type);
        stitched = engineGenerateElement(design, object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    setNodeStates(own, ITEM_NORMAL);

    if (stitched) {
        // Straight runs are dropped only when exact is 0. This is judged from the finished
        // stitches, so it has to wait until they exist.
        const bool drop = !exact && isStraightRun(object);
        pathFree(design->guidePath);
        design->guidePath = nullptr;
        if (drop) {
            // The object is freed before its outlines, so it never holds nodes that are gone.
            objFree(object);
            dropUnusedNodes(design, own);
            return 1;
        }
        objSelect(object);
        if (!designAddItems(design, nullptr, object)) {
            objFree(object);
            return 0;
        }
        // Linking waits until the design has accepted the object; a refused object is freed
        // without links.
        objLinkPaths(object);
        return 1;
    }
    // The outlines of a failed record stay visible without an object: its own nodes coloured 29,
    // its guide as a node coloured 30.
    for (PathNode* n : own)
        if (n->path)
            n->path->attribute = 29;
    if (design->guidePath) {
        Path* copy = pathCopy(design->guidePath, nullptr);
        if (copy) {
            copy->type = 1005;
            copy->attribute = 30;
            PathNode* node = nodeNewFromPath(copy);
            // Once the node exists it owns the copy, so a failure frees either the node or the
            // bare copy, not both.
            if (!node || !nodeListAppend(design->outlines, node)) {
                if (node)
                    nodeFree(node);
                else
                    pathFree(copy);
            }
        }
        pathFree(design->guidePath);
        design->guidePath = nullptr;
    }
    objFree(object);
    return 0;
}

int cndImportRun(const char* path, DesignRecord** design, int exact, MimportRangeFn range,
                 MimportStepFn progress, MimportFinishFn finish, const void* user)
{
    if (design)
        *design = nullptr;
    if (!path || !design)
        return kCndImportTooLarge;
    CircNode* records = nullptr;
    int count = 0;
    if (cndRead(path, &records, &count) != 0) {
        // Frees whatever a failed read may have left in the list.
        recListFree(&records);
        return kCndImportUnreadable;
    }
    // The records are only borrowed for the conversion and are freed here whatever the status.
    const int status = cndImportRecords(&records, count, design, exact, range, progress, finish, user);
    recListFree(&records);
    return status;
}

// The design is handed out only on success; with every other status the caller's pointer is null.
int cndImportRecords(CircNode** records, int count, DesignRecord** design, int exact, MimportRangeFn range,
                     MimportStepFn progress, MimportFinishFn finish, const void* user)
{
    if (design)
        *design = nullptr;
    if (!records || !design)
        return kCndImportTooLarge;
    DesignRecord* d = designCreate();
    if (!d) {
        if (finish)
            finish();
        return kCndImportNoDesign;
    }
    std::vector<OutlineRecord*> list;
    CircNode* node = *records;
    // The count bounds the walk, because a ring of records has no null at its end. The cast relies
    // on the link being the record's first member.
    for (int i = 0; node && i < count; ++i, node = node->next)
        list.push_back(reinterpret_cast<OutlineRecord*>(node));

    // The count is reset before each pass, so both passes convert the records from the same
    // starting state.
    recCountReset();
    EngRect box = rectEmpty();
    bool any = false;
    for (size_t i = 0; i < list.size(); ++i) {
        EngRect r = rectEmpty();
        if (cndRecordBounds(list[i], static_cast<int>(i), &r))
            rectUniteValid(&box, &any, r);
    }
    float dx = 0.0f, dy = 0.0f;
    if (any) {
        // One shift for all records puts the smallest corner at (20, 20) and keeps their relative
        // places: a left edge at -130 gives dx = 150.
        dx = 20.0f - static_cast<float>(box.left < box.right ? box.left : box.right);
        dy = 20.0f - static_cast<float>(box.top < box.bottom ? box.top : box.bottom);
        // The size is computed in double, since the difference of two extreme int edges could
        // overflow.
        if (std::fabs(static_cast<double>(box.right) - box.left) > 15000.0 ||
            std::fabs(static_cast<double>(box.bottom) - box.top) > 15000.0) {
            designFree(d);
            return kCndImportTooLarge;
        }
    }
    if (range)
        range(user, 0.0, 1.0);

    recCountReset();
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        cndMarkPrevious(d, list[i]);
        // The result is not needed: a record that fails leaves at most its outlines, and the
        // import goes on.
        cndRecordToObject(d, list[i], i, dx, dy, exact);
        // Limits the calls to about 50 per import. With 200 records the quotient rises at every
        // fourth one, first at i = 4. A progress result of 0 cancels.
        if ((50 * i) / n > (50 * (i - 1)) / n && progress &&
            progress(user, static_cast<double>(i) / n) == 0) {
            if (finish)
                finish();
            releaseDesign(&d);
            return kCndImportCancelled;
        }
    }
    if (finish)
        finish();

    for (PathNode* p : nodesOf(d->outlines))
        if (p->state == ITEM_SELECTED)
            p->state = ITEM_NORMAL;
    for (void* it = listFirst(d->objects, nullptr); it; it = listNext(d->objects, nullptr)) {
        EngObject* o = static_cast<EngObject*>(it);
        // Adding an object left it selected; the finished design starts with nothing selected.
        if (o->state == ITEM_SELECTED)
            o->state = ITEM_NORMAL;
    }
    EngRect all = rectEmpty(), nodesBox = rectEmpty(), objectsBox = rectEmpty();
    const bool haveNodes = nodeListBounds(d->outlines, nullptr, &nodesBox) && rectIsValid(nodesBox);
    const bool haveObjects = objListBounds(d->objects, nullptr, &objectsBox) && rectIsValid(objectsBox);
    if (!haveNodes && !haveObjects) {
        releaseDesign(&d);
        return kCndImportEmpty;
    }
    if (haveNodes && haveObjects)
        rectUnion(&all, nodesBox, objectsBox);
    else
        all = haveNodes ? nodesBox : objectsBox;
    // The final size replaces the growth made record by record and leaves 20 units on the right
    // and bottom, matching the shift.
    d->width = static_cast<float>(all.left > all.right ? all.left : all.right) + 20.0f;
    d->height = static_cast<float>(all.top > all.bottom ? all.top : all.bottom) + 20.0f;
    d->marginX = 0.0f;
    d->marginY = 0.0f;
    // The centre is the default for all three points; a design with objects gets its start and end
    // from them below.
    d->startPoint = PathPoint{d->width / 2.0f, d->height / 2.0f, 0, 0};
    d->currentPoint = d->startPoint;
    d->endPoint = d->startPoint;
    designSetStartPoint(d);
    if (d->objects && listCountAll(d->objects) > 0) {
        designSetStartPoint(d);
        d->endPoint = d->currentPoint;
        PathPoint entry{};
        if (objEndPoints(static_cast<EngObject*>(listFirst(d->objects, nullptr)), &entry, nullptr))
            d->startPoint = entry;
    }
    *design = d;
    return kCndImportDone;
}

DesignRecord* cndImportDesign(const char* path, const void* option, MimportRangeFn range,
                              MimportStepFn progress, MimportFinishFn finish, const void* user)
{
    DesignRecord* design = nullptr;
    // A null option asks for the exact import, where guide rows are used as they are and straight
    // runs are kept. Failure and cancellation both come back as null.
    if (cndImportRun(path, &design, option == nullptr ? 1 : 0, range, progress, finish, user) !=
        kCndImportDone)
        return nullptr;
    return design;
}
