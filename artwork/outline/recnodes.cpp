/*
 * Converts one outline record into a list of path nodes, with a guide path that ties its rails
 * together and the points where sewing enters and leaves. recToOutlineNodes validates the record,
 * hands it to the builder for its type, and either passes on the collected Outputs or frees them.
 * The entry of most records is the exit of the one converted before, held in file-wide state with
 * the colour count, so records must be converted in sequence, starting at index 0. recListJoin is
 * separate and moves one record list onto the end of another.
 */
#include "artwork/outline/recnodes.h"

#include "artwork/outline/recparams.h"
#include "engine/geometry/arcs.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// Carried from one conversion to the next and shared by all callers, so two sequences must not be
// interleaved.
struct RecNodesState {
    PathPoint lastExit;
    int colourCount;
};
RecNodesState state = {};

PathPoint toPathPoint(OutlinePoint p, uint8_t kind = 0)
{
    return PathPoint{static_cast<float>(p.x), static_cast<float>(p.y), kind, 0};
}

// Record points are compared exactly, whereas nearPoint allows under 0.01 per axis for the float
// points of a path.
bool samePoint(OutlinePoint a, OutlinePoint b)
{
    return a.x == b.x && a.y == b.y;
}

bool nearPoint(const PathPoint& a, const PathPoint& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// Gives nodeFree the void pointer signature that nodeListFree is called with.
void freeNode(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// Adds the node (tagged with the identifier) to the list; false (node freed) on failure.
bool appendNode(ItemList* list, PathNode* node, uint32_t ident)
{
    // A null node counts as failure, which lets callers pass the result of recNodeFromPoints
    // straight in.
    if (!node)
        return false;
    node->reserved[2] = ident;
    if (!nodeListAppend(list, node)) {
        nodeFree(node);
        return false;
    }
    return true;
}

// Flattened point list of a path (shapes expanded) for the closing measurements.
struct FlatRail {
    // flat is the owned copy made for shape paths; use is what gets measured, either that copy or
    // the caller's path, which must outlive this object.
    Path* flat = nullptr;
    const Path* use = nullptr;
    explicit FlatRail(const Path* path)
    {
        use = path;
        if (path && pathTypeIsShape(path->type)) {
            flat = pathFlatten(path);
            use = flat;
        }
    }
    ~FlatRail() { pathFree(flat); }
    bool ends(PathPoint* first, PathPoint* last) const
    {
        // Also covers a null path and a flattening that returned nothing.
        if (!use || !use->points || use->count < 1)
            return false;
        *first = use->points[0];
        *last = use->points[use->count - 1];
        return true;
    }
    float length() const
    {
        return use && use->points ? geomPolylineLength10(0, use->count, use->points) : 0.0f;
    }
};

// Turns 1005 into 1006 and 1007 into 1008; other types, closed ones included, come back unchanged.
int closedTypeOf(int type)
{
    return type == 1005 ? 1006 : (type == 1007 ? 1008 : type);
}

// A rail pair that almost closes is closed: a rail whose ends coincide becomes a closed type, and
// when exactly one rail is closed the other follows if its gap is under 4 units, not longer than
// the rail and under 5 % of its length.
void recCloseRails(Path* a, Path* b)
{
    if (pathTypeIsClosed(a->type) || pathTypeIsClosed(b->type))
        return;
    Path* rails[2] = {a, b};
    bool closed[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        FlatRail flat(rails[i]);
        PathPoint first{}, last{};
        // A single point trivially coincides with itself, so the count test keeps it from being
        // closed.
        if (flat.ends(&first, &last) && rails[i]->count > 1 && nearPoint(first, last)) {
            rails[i]->type = closedTypeOf(rails[i]->type);
            closed[i] = true;
        }
    }
    // Both closed needs no more work, and with neither closed there is no partner to follow.
    if (closed[0] == closed[1])
        return;
    Path* open = closed[0] ? b : a;
    FlatRail flat(open);
    PathPoint first{}, last{};
    if (!flat.ends(&first, &last))
        return;
    const float gap = std::hypot(first.x - last.x, first.y - last.y);
    const float length = flat.length();
    // For a length of 60 the 5 % limit is 3, so a gap of 2.9 closes and 3.5 does not. For a length
    // of 200 it would be 10, and the limit of 4 decides.
    if (gap < 4.0f && gap <= length && gap < 0.05f * length)
        open->type = closedTypeOf(open->type);
}

Path* guideFromPairs(const OutlinePoint* a, const OutlinePoint* b, int pairs)
{
    // Null here means nothing to pair, while below it means a failed allocation; columnNodes tells
    // them apart by the pair count.
    if (pairs <= 0)
        return nullptr;
    Path* guide = pathNewWithCount(2 * pairs, 1003, 0);
    if (!guide)
        return nullptr;
    // Points 2i and 2i + 1 of the guide are the two ends of pair i.
    for (int i = 0; i < pairs; ++i) {
        guide->points[2 * i] = toPathPoint(a[i]);
        guide->points[2 * i + 1] = toPathPoint(b[i]);
    }
    return guide;
}

Path* guideFromPoints(const OutlinePoint* const* points, int n)
{
    Path* guide = pathNewWithCount(n, 1003, 0);
    if (!guide)
        return nullptr;
    for (int i = 0; i < n; ++i)
        guide->points[i] = toPathPoint(*points[i]);
    return guide;
}

// Filled by the builders. After a failure they just clear ok and return, and recToOutlineNodes
// releases whatever list and guide exist.
struct Outputs {
    ItemList* list = nullptr;
    Path* guide = nullptr;
    PathPoint exit{};
    bool ok = true;
};

// Columns of types 11 and 14: two rails, each closed on its own; a closed rail that runs back
// over its second point drops its repeated ends.
void columnNodes(const OutlineRecord* r, OutlinePoint* pts, uint32_t code, Outputs* out)
{
    const int countA = r->column.countA, countB = r->column.countB;
    // The record stores rail B directly behind rail A.
    const OutlinePoint* rails[2] = {pts, pts + countA};
    const int counts[2] = {countA, countB};
    int from[2] = {0, 0}, used[2] = {countA, countB};
    bool closed[2] = {false, false}, dropped = false;
    for (int i = 0; i < 2; ++i) {
        const OutlinePoint* p = rails[i];
        const int n = counts[i];
        closed[i] = n > 1 && samePoint(p[0], p[n - 1]);
        // Points P0 P1 P2 P1 P0 become P1 P2 P1: the rail is still closed, one point in from its
        // old ends. More than three points are needed for the second and the last but one to be
        // different entries.
        if (closed[i] && n > 3 && samePoint(p[1], p[n - 2])) {
            from[i] = 1;
            used[i] = n - 2;
            dropped = true;
        }
    }
    PathNode* nodes[2] = {};
    for (int i = 0; i < 2; ++i) {
        nodes[i] = recNodeFromPoints(rails[i] + from[i], used[i], 0, closed[i] ? 1006 : 1005, 0);
        // Bit 16 of the tag marks rail B.
        if (!appendNode(out->list, nodes[i], code + (i ? 0x10000u : 0u))) {
            out->ok = false;
            return;
        }
    }
    // Changes path types in place, so both nodes have to exist first.
    recCloseRails(nodes[0]->path, nodes[1]->path);
    // Pairs from the same start on both rails, as many as the shorter rail has points left.
    const int start = dropped ? 1 : 0;
    // One rail dropping its ends shifts the start on both, which keeps the pairs aligned. Counts
    // of 7 and 5 with start 1 give 4 pairs.
    const int pairs = std::min(countA - start, countB - start);
    out->guide = guideFromPairs(rails[0] + start, rails[1] + start, pairs);
    if (pairs > 0 && !out->guide)
        out->ok = false;
    const Path* railB = nodes[1]->path;
    // Read from the finished path, so dropped end points are taken into account.
    out->exit = railB->points[railB->count - 1];
}

void arcColumnNodes(OutlinePoint* p, uint32_t code, Outputs* out)
{
    PointI middleA{}, middleB{};
    auto asI = [](OutlinePoint q) { return PointI{q.x, q.y}; };
    // Points 0 and 3 are the ends of rail A, 1 and 4 those of rail B. Point 2 lies on neither rail
    // and serves to work out their middles.
    geomArcColumnMiddles(asI(p[0]), asI(p[1]), asI(p[3]), asI(p[4]), asI(p[2]), &middleA, &middleB);
    const OutlinePoint ma{recSatI16(middleA.x), recSatI16(middleA.y)};
    const OutlinePoint mb{recSatI16(middleB.x), recSatI16(middleB.y)};
    const OutlinePoint railA[3] = {p[0], ma, p[3]};
    const OutlinePoint railB[3] = {p[1], mb, p[4]};
    if (!appendNode(out->list, recNodeFromPoints(railA, 3, 0, 1024, 0), code) ||
        !appendNode(out->list, recNodeFromPoints(railB, 3, 0, 1024, 0), code)) {
        out->ok = false;
        return;
    }
    const OutlinePoint* guide[4] = {&p[0], &p[1], &p[3], &p[4]};
    out->guide = guideFromPoints(guide, 4);
    out->ok = out->guide != nullptr;
}

void curvedColumnNodes(const OutlineRecord* r, OutlinePoint* pts, uint32_t code, Outputs* out)
{
    const int countA = r->column.countA, countB = r->column.countB;
    PathNode* a = recNodeFromPoints(pts, countA, 2, 1007, 0);
    if (!appendNode(out->list, a, code)) {
        out->ok = false;
        return;
    }
    PathNode* b = recNodeFromPoints(pts + countA, countB, 2, 1007, 0);
    if (!appendNode(out->list, b, code + 0x10000u)) {
        out->ok = false;
        return;
    }
    recCloseRails(a->path, b->path);
    // With the mark set, the points correspond one to one and every pair goes into the guide;
    // otherwise just the two starts and the two ends are tied together.
    if (r->marks & kRecPairs) {
        out->guide = guideFromPairs(pts, pts + countA, std::min(countA, countB));
    } else {
        const OutlinePoint* ends[4] = {&pts[0], &pts[countA], &pts[countA - 1], &pts[countA + countB - 1]};
        out->guide = guideFromPoints(ends, 4);
    }
    out->ok = out->guide != nullptr;
    out->exit = toPathPoint(pts[countA + countB - 1]);
}

void fillNodes(const OutlineRecord* r, OutlinePoint* pts, uint32_t code, Outputs* out)
{
    const int countA = r->fill.countA, countB = r->fill.countB;
    if (!appendNode(out->list, recNodeFromPoints(pts, countA, 0, 1005, 0), code) ||
        !appendNode(out->list, recNodeFromPoints(pts + countA, countB, 0, 1005, 0), code + 0x10000u)) {
        out->ok = false;
        return;
    }
    // The guide comes from the record's four corners, not from the rails; recToOutlineNodes takes
    // the entry and exit from the same corners.
    const OutlinePoint* c = r->fill.corners;
    const OutlinePoint* corners[4] = {&c[0], &c[1], &c[2], &c[3]};
    out->guide = guideFromPoints(corners, 4);
    out->ok = out->guide != nullptr;
}

// Whether the record holds the points its type needs.
bool enoughPoints(const OutlineRecord* r)
{
    // The builders index without further checks, for instance p[4] for an arc column and pts[total
    // - 1] for a chain, so this test must pass before they run.
    switch (r->type) {
    case kCndChain:
    case kCndCurveChain:
        return r->chain.count >= 1;
    case kCndArcColumn:
        return r->column.countA + r->column.countB >= 5;
    case kCndColumn:
    case kCndCurvedColumn:
    case kCndBlockColumn:
        return r->column.countA >= 1 && r->column.countB >= 1;
    case kCndFill:
        return r->fill.countA >= 1 && r->fill.countB >= 1;
    default:
        return false;
    }
}

} // namespace

// The last exit stays as it is; converting index 0 is what stops it from being used.
void recCountReset()
{
    state.colourCount = 0;
}

PathNode* recNodeFromPoints(const OutlinePoint* points, int count, uint8_t kind, int pathType,
                            int16_t attribute)
{
    // Must precede the cast below, which would turn a negative count into a huge size.
    if (!points || count <= 0)
        return nullptr;
    std::vector<PathPoint> converted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        converted[static_cast<size_t>(i)] = toPathPoint(points[i], kind);
    return nodeNewFromPoints(converted.data(), count, pathType, attribute);
}

ItemList* recToOutlineNodes(const OutlineRecord* record, int index, int* colourCount, PathPoint* entry,
                            PathPoint* exit, Path** guide)
{
    // Cleared first so that every failing return leaves the caller with a null guide.
    if (guide)
        *guide = nullptr;
    // Counted before the points are checked, so a colour change on a record that yields no nodes
    // still shows in the count.
    if (record && (record->marks & kRecColourChange) && recTypeKnown(record->type))
        ++state.colourCount;
    if (colourCount)
        *colourCount = state.colourCount;
    if (!record || !recTypeKnown(record->type) || !enoughPoints(record))
        return nullptr;
    // The cast is needed to call recPoints; the points are only read here and in the builders.
    OutlinePoint* pts = recPoints(const_cast<OutlineRecord*>(record));
    Outputs out;
    out.list = nodeListNew(nullptr);
    if (!out.list)
        return nullptr;
    // The tag holds the low 16 bits of the index under a type code in the top byte. Rail B of a
    // column at index 5 gets 0x0B010005, and index 65537 wraps to 1.
    const uint32_t ident = static_cast<uint32_t>(index) & 0xFFFFu;
    int total = 0;
    switch (record->type) {
    case kCndChain:
    case kCndCurveChain:
        total = record->chain.count;
        out.ok =
            appendNode(out.list, recNodeFromPoints(pts, total, 0, record->type == kCndChain ? 1005 : 1024, 0),
                       ident | (record->type == kCndChain ? 0x01000000u : 0x02000000u));
        out.exit = toPathPoint(pts[total - 1]);
        break;
    case kCndColumn:
    case kCndBlockColumn:
        columnNodes(record, pts, ident | 0x0B000000u, &out);
        break;
    case kCndArcColumn:
        total = record->column.countA + record->column.countB;
        arcColumnNodes(pts, ident | 0x0C000000u, &out);
        out.exit = toPathPoint(pts[total - 1]);
        break;
    case kCndCurvedColumn:
        curvedColumnNodes(record, pts, ident | 0x0D000000u, &out);
        break;
    case kCndFill:
        fillNodes(record, pts, ident | 0x15000000u, &out);
        break;
    default:
        break;
    }
    // The entry, the exit and the remembered last exit stay untouched on failure, so the next
    // record continues from the last one that succeeded.
    if (!out.ok) {
        pathFree(out.guide);
        nodeListFree(out.list, freeNode);
        return nullptr;
    }
    PathPoint in{};
    // A fill runs from its first corner to its fourth whatever came before. Other records start at
    // the previous exit, or at their own first point when the index is 0.
    if (record->type == kCndFill) {
        in = toPathPoint(record->fill.corners[0]);
        out.exit = toPathPoint(record->fill.corners[3]);
    } else {
        in = index != 0 ? state.lastExit : toPathPoint(pts[0]);
    }
    state.lastExit = out.exit;
    if (entry)
        *entry = in;
    if (exit)
        *exit = out.exit;
    // Ownership of the guide passes to a caller that asked for it; otherwise it is freed here.
    if (guide)
        *guide = out.guide;
    else
        pathFree(out.guide);
    return out.list;
}

int recListJoin(CircNode** list, int* count, CircNode** added, int* addedCount)
{
    // An empty added list is refused with 1 like a null argument. The counts change only after the
    // append has succeeded, so they keep matching the lists.
    if (!list || !count || !added || !addedCount || !*added || *addedCount <= 0)
        return 1;
    if (clistAppendList(list, added) != 0)
        return 1;
    *count += *addedCount;
    *addedCount = 0;
    return 0;
}
