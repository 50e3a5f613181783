/*
 * Finds, places and links the points where parts and whole objects start and end. A part's end is
 * a one-point marker in its marker list, and the pointers returned lead into that marker, so
 * writing through them moves the end. touchPartPlaceEnds keeps existing markers; otherwise it
 * picks a point with the connecting kernels or by nearness, and falls back on the first or last
 * outline point. touchObjectRailPairs supplies the point lists for this, to be freed with
 * stitchFreePointListPairs. touchObjectsConnect uses the same lists to link consecutive objects.
 */
#include "engine/prepare/touchends.h"

#include "engine/kernels/connectrun.h"
#include "engine/prepare/outlinesimplify.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/prepare/partorder.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/contours.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"
#include "engine/records/region.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr float kRunLength = 40.0f;

TouchPart* partAt(TouchObject* object, int index)
{
    // A negative index gives null, which covers the last part of an object without parts, where
    // the count minus one is -1.
    return object && index >= 0 ? static_cast<TouchPart*>(listNth(object->parts, nullptr, index)) : nullptr;
}

int partCount(TouchObject* object)
{
    return object ? listCount(object->parts, nullptr) : 0;
}

// The outline a part starts (first) or ends (last) on.
DualPathNode* mainOutline(TouchPart* part, bool last)
{
    if (!part || !part->outlines)
        return nullptr;
    // A part of kind 0 starts and ends on the same outline. Other kinds start on the first outline
    // and end on the last, which are the same one when there is only one.
    if (part->kind == 0)
        return dualListWidest(part->outlines, 1);
    return static_cast<DualPathNode*>(last ? listLast(part->outlines, nullptr)
                                           : listFirst(part->outlines, nullptr));
}

int outlinePoint(TouchPart* part, bool last, PathPoint* out)
{
    DualPathNode* node = mainOutline(part, last);
    if (!node || !node->path)
        return 0;
    int closed = 0, count = 0;
    // The points are a flattened copy that is freed here, so the wanted one is copied out by
    // value: the first point for a start, the last for an end.
    PathPoint* points = pathFlatPoints(node->path, &closed, &count);
    if (!points || count < 1) {
        std::free(points);
        return 0;
    }
    *out = points[last ? count - 1 : 0];
    std::free(points);
    return 1;
}

// Appends a one-point marker of the type at (x, y); its point, or null.
PathPoint* appendMarker(TouchPart* part, float x, float y, int type, int16_t attribute)
{
    if (!part->markers && !(part->markers = listNew(nullptr)))
        return nullptr;
    const PointF p{x, y};
    // The marker goes into slot 0, the slot that markerOf and hasMarker look at.
    DualPathNode* node = dualNodeFromPointsF(&p, 1, type, attribute, 0);
    if (!node || !node->path || !node->path->points || node->path->count < 1 ||
        !listAppend(part->markers, node)) {
        dualNodeFree(node);
        return nullptr;
    }
    // The point belongs to the marker now held by the part, so the pointer is good only as long as
    // the part keeps that marker.
    return node->path->points;
}

PathPoint* markerOf(TouchPart* part, int type)
{
    if (!part || !part->markers)
        return nullptr;
    for (void* item = listFirst(part->markers, nullptr); item; item = listNext(part->markers, nullptr)) {
        DualPathNode* m = static_cast<DualPathNode*>(item);
        // The first marker of the type decides. If it has no points the result is null, and later
        // markers of that type are not tried.
        if (m->path && m->path->type == type)
            return m->path->points && m->path->count > 0 ? m->path->points : nullptr;
    }
    return nullptr;
}

bool hasMarker(TouchPart* part, int type)
{
    if (!part || !part->markers)
        return false;
    for (void* item = listFirst(part->markers, nullptr); item; item = listNext(part->markers, nullptr)) {
        DualPathNode* m = static_cast<DualPathNode*>(item);
        // Unlike markerOf, this also counts a marker whose path has no points.
        if (m->path && m->path->type == type)
            return true;
    }
    return false;
}

PathPoint* defaultMarker(TouchPart* part, bool exit)
{
    const int type = exit ? DUAL_EXIT_MARKER : DUAL_ENTRY_MARKER;
    // The default is stored as a marker when it is first made, so asking again returns the same
    // point, including any move made through the pointer.
    if (PathPoint* p = markerOf(part, type))
        return p;
    PathPoint at{};
    if (!part || !outlinePoint(part, exit, &at))
        return nullptr;
    return appendMarker(part, at.x, at.y, type, exit ? 42 : 43);
}

// The point of the part's outlines nearest q, or q itself.
PointF nearestOnPart(TouchPart* part, PointF q)
{
    PathPoint nearest{};
    // A negative result means that no nearest point was found, and q is then returned unchanged.
    if (nodeListNearest(part->outlines, PathPoint{q.x, q.y, 0, 0}, &nearest) < 0)
        return q;
    return PointF{nearest.x, nearest.y};
}

// Rail pairs shared by the placing of one part's entry and exit, built on first need and freed
// with the struct. One instance must serve a single object and index, because get ignores its
// arguments after the first call.
struct Pairs {
    PointListPair* list = nullptr;
    int count = 0;
    bool tried = false;
    ~Pairs() { stitchFreePointListPairs(list, count); }
    bool get(TouchObject* object, int index)
    {
        if (!tried) {
            // Set before the attempt, so that a build that failed for the entry is not repeated
            // for the exit.
            tried = true;
            list = touchObjectRailPairs(object, 1, index, &count);
        }
        return list != nullptr;
    }
};

PathPoint* placeEntry(TouchObject* object, TouchPart* part, int index, PointF previous, Pairs& pairs)
{
    PointF at = previous;
    if (touchObjectIsColumn(object)) {
        if (!pairs.get(object, index))
            return touchPartEntry(part);
        PointF* run = nullptr;
        int32_t runCount = 0, found = 0;
        const int ok = stitchConnectPoint(previous.x, previous.y, nullptr, pairs.list, pairs.count, &run,
                                          &runCount, kRunLength, &found);
        // The end of the run is the point where the connection from the previous position reaches
        // the rails. When the kernel fails, finds nothing or gives an empty run, the outline point
        // nearest that position takes its place.
        at = ok && found && run && runCount > 0 ? run[runCount - 1] : nearestOnPart(part, previous);
        std::free(run);
    } else {
        at = nearestOnPart(part, previous);
    }
    PathPoint* marker = appendMarker(part, at.x, at.y, DUAL_ENTRY_MARKER, 43);
    return marker ? marker : touchPartEntry(part);
}

PathPoint* placeExit(TouchObject* object, TouchPart* part, int index, PointF next, Pairs& pairs)
{
    const bool last = index == partCount(object) - 1;
    PointF at = next;
    if (touchObjectIsColumn(object)) {
        if (!pairs.get(object, index))
            return touchPartExit(part);
        // With a single pair there is no later part to head for, so the exit goes to the outline
        // point nearest the next position.
        if (pairs.count < 2) {
            at = nearestOnPart(part, next);
        } else {
            bool found = false;
            float best = 0.0f;
            for (int d = 1; d < pairs.count; ++d) {
                PointF onThis{}, onOthers{};
                int32_t which = 0;
                const float r =
                    stitchNearestPoints(&pairs.list[0], &pairs.list[1], d, &onThis, &onOthers, &which);
                // Results below -0.01 are refused, and only a strictly smaller distance replaces
                // the best one, so a tie keeps the earlier point. The search ends once the best is
                // below 1.0: distances of 6.0 and then 0.4 take the second point and stop there.
                if (r >= -0.01f && (!found || r < best)) {
                    found = true;
                    best = r;
                    at = onThis;
                }
                if (found && best < 1.0f)
                    break;
            }
            if (!found)
                return touchPartExit(part);
        }
    } else if (!last) {
        TouchPart* following = partAt(object, index + 1);
        PathPoint onThis{}, onNext{};
        // The exit is this part's side of the gap to the following part. A missing follower or a
        // gap below 1 leads to the default exit instead.
        const int gap = following ? nodeListsGap(part->outlines, following->outlines, &onThis, &onNext) : -1;
        if (gap < 1)
            return touchPartExit(part);
        at = PointF{onThis.x, onThis.y};
    } else {
        at = nearestOnPart(part, next);
    }
    PathPoint* marker = appendMarker(part, at.x, at.y, DUAL_EXIT_MARKER, 42);
    return marker ? marker : touchPartExit(part);
}

ItemList* listAfterTwoWords(void* record)
{
    ItemList* list;
    // The list pointer is read 8 bytes into the record, so the records passed in must keep it at
    // that offset. Copying the bytes avoids reading the record through an unrelated type.
    std::memcpy(&list, static_cast<char*>(record) + 8, sizeof(list));
    return list;
}

} // namespace

DualPathNode* dualListWidest(ItemList* list, int slotZero)
{
    DualPathNode* best = nullptr;
    EngRect bestRect{};
    for (void* item = listFirst(list, nullptr); item; item = listNext(list, nullptr)) {
        DualPathNode* node = static_cast<DualPathNode*>(item);
        const EngRect r = slotZero ? node->rect : node->rect2;
        // The sizes are computed in 64 bits so that edges lying far apart cannot overflow the
        // subtraction.
        const int64_t w = static_cast<int64_t>(r.right) - r.left;
        const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
        const int64_t bw = static_cast<int64_t>(bestRect.right) - bestRect.left;
        const int64_t bh = static_cast<int64_t>(bestRect.bottom) - bestRect.top;
        // A node replaces the best one when it is larger in either direction, so the list order
        // matters. After a 100 by 10 rectangle, one of 5 by 20 wins through its height.
        if (!best || w > bw || h > bh) {
            best = node;
            bestRect = r;
        }
    }
    return best;
}

int touchPartStartPoint(TouchPart* part, PathPoint* out)
{
    return out && outlinePoint(part, false, out);
}

int touchPartEndPoint(TouchPart* part, PathPoint* out)
{
    return out && outlinePoint(part, true, out);
}

PathPoint* touchPartEntry(TouchPart* part)
{
    return defaultMarker(part, false);
}

PathPoint* touchPartExit(TouchPart* part)
{
    return defaultMarker(part, true);
}

int touchObjectFirstEntry(TouchObject* object, PathPoint* out)
{
    // Asking for the entry may add a default marker to the first part, so the object can change
    // here even though only a copy is returned.
    PathPoint* p = touchPartEntry(partAt(object, 0));
    if (!p || !out)
        return 0;
    *out = *p;
    return 1;
}

int touchObjectLastExit(TouchObject* object, PathPoint* out)
{
    PathPoint* p = touchPartExit(partAt(object, partCount(object) - 1));
    if (!p || !out)
        return 0;
    *out = *p;
    return 1;
}

int touchPartPlaceEnds(TouchObject* object, int index, float previousX, float previousY, float nextX,
                       float nextY, PathPoint** entry, PathPoint** exit)
{
    TouchPart* part = partAt(object, index);
    if (!part)
        return 0;
    // Both ends use one set of pairs. Placing the entry only adds a marker and leaves the outlines
    // alone, so the set still holds for the exit.
    Pairs pairs;
    // An existing marker is kept wherever the previous point lies. The result can be null although
    // the method returns 1, so callers have to test the pointer.
    if (entry)
        *entry = hasMarker(part, DUAL_ENTRY_MARKER)
                     ? touchPartEntry(part)
                     : placeEntry(object, part, index, PointF{previousX, previousY}, pairs);
    if (exit)
        *exit = hasMarker(part, DUAL_EXIT_MARKER)
                    ? touchPartExit(part)
                    : placeExit(object, part, index, PointF{nextX, nextY}, pairs);
    return 1;
}

PointListPair* touchObjectRailPairs(TouchObject* object, int all, int start, int* count)
{
    clearOut(count, 0);
    const int parts = partCount(object);
    if (parts < 1)
        return nullptr;
    const int n = all ? parts : 1;
    PointListPair* pairs =
        static_cast<PointListPair*>(std::calloc(static_cast<size_t>(n), sizeof(PointListPair)));
    if (!pairs)
        return nullptr;
    const bool column = touchObjectIsColumn(object) != 0;
    int filled = 0;
    // Without all, only the last part is converted and start is ignored. With all, five parts and
    // a start of 3 reserve room for five pairs and fill at most two.
    for (int i = all ? start : parts - 1; i < parts && filled < n; ++i) {
        TouchPart* part = partAt(object, i);
        PointListPair& entry = pairs[filled];
        if (column) {
            // A part without rails is skipped and the next one takes its place, so a position in
            // the array does not always equal the part number minus start.
            if (touchPartRails(part, &entry.a, &entry.nA, &entry.b, &entry.nB))
                ++filled;
            continue;
        }
        // For an object that is not a column only the widest outline is given, in the first list
        // of the pair; the second list stays null from calloc.
        DualPathNode* widest = dualListWidest(part->outlines, 1);
        int closed = 0;
        entry.a = part->automatic ? dualNodeToPointsFSimplified(widest, 0, &closed, &entry.nA)
                                  : dualNodeToPointsF(widest, 0, &closed, &entry.nA);
        if (entry.a)
            ++filled;
    }
    if (filled == 0) {
        std::free(pairs);
        return nullptr;
    }
    clearOut(count, filled);
    return pairs;
}

int touchPartRails(TouchPart* part, PointF** rail1, int* count1, PointF** rail2, int* count2)
{
    *rail1 = *rail2 = nullptr;
    *count1 = *count2 = 0;
    if (!part || !part->outlines)
        return 0;
    int closed = 0;
    PointF* a = dualListNthToPointsF(part->outlines, nullptr, 0, 0, &closed, count1);
    if (!a)
        return 0;
    PointF* b = dualListNthToPointsF(part->outlines, nullptr, 1, 0, &closed, count2);
    // With a single outline, the first list holds all of it and still has to be split into two
    // rails.
    if (!b) {
        DualPathNode* outline = static_cast<DualPathNode*>(listFirst(part->outlines, nullptr));
        const Path* path = outline ? outline->path : nullptr;
        if (part->automatic) {
            Path *p1 = nullptr, *p2 = nullptr;
            if (path && outlineSplitAtColumnEnds(path->points, path->count, 0, &p1, &p2)) {
                // The list of the whole outline is freed before the first rail takes its place,
                // and its count is replaced along with it.
                std::free(a);
                a = pathToPointsF(p1, nullptr, nullptr, count1);
                b = pathToPointsF(p2, nullptr, nullptr, count2);
            }
            pathFree(p1);
            pathFree(p2);
        } else {
            DualPathNode* guide = static_cast<DualPathNode*>(listFirst(part->markers, dualNodeIsGuide));
            int32_t cutCount = 0;
            PointF* cuts = guide ? pathToPointsF(guide->path, nullptr, nullptr, &cutCount) : nullptr;
            PointF *r1 = nullptr, *r2 = nullptr, *chords = nullptr;
            int n1 = 0, n2 = 0, nChords = 0;
            // The points of the guide marker serve as the cuts. On success the two new lists pass
            // to a and b, while the chords are only freed. Without a guide or a successful cut, b
            // stays null and the check below reports the failure.
            if (cuts && outlineSplitByCuts(a, *count1, cuts, cutCount, &r1, &n1, &r2, &n2, &chords, &nChords,
                                           nullptr, nullptr, nullptr, nullptr)) {
                std::free(a);
                a = r1;
                *count1 = n1;
                b = r2;
                *count2 = n2;
            }
            std::free(cuts);
            std::free(chords);
        }
    }
    // Rails are handed out only as a pair. If either is missing or empty, both are freed and both
    // counts return to zero, so the caller never sees a count without its list.
    if (!a || !b || *count1 < 1 || *count2 < 1) {
        std::free(a);
        std::free(b);
        *count1 = *count2 = 0;
        return 0;
    }
    *rail1 = a;
    *rail2 = b;
    return 1;
}

PointF* dualNodeToPointsFSimplified(const DualPathNode* node, int slot, int* closed, int* count)
{
    clearOut(closed, 0);
    clearOut(count, 0);
    const Path* source = node ? (slot == 0 ? node->path : node->path2) : nullptr;
    Path* flat = source ? pathFlatten(source) : nullptr;
    if (!flat)
        return nullptr;
    // The simplifying works on a flattened path of its own, so the outline held by the node keeps
    // all its points.
    outlineSimplify(flat);
    DualPathNode* work = dualNodeFromPath(flat, slot);
    PointF* out = work ? dualNodeToPointsF(work, slot, closed, count) : nullptr;
    dualNodeFree(work);
    return out;
}

int touchObjectsConnect(void* container)
{
    ItemList* objects = container ? listAfterTwoWords(container) : nullptr;
    if (!objects || listCount(objects, nullptr) < 1)
        return 0;
    PointListPair* previous = nullptr;
    int previousCount = 0;
    TouchObject* previousObject = nullptr;
    const int n = listCount(objects, nullptr);
    for (int k = 0; k < n; ++k) {
        TouchObject* object = static_cast<TouchObject*>(listNth(objects, nullptr, k));
        // Each object first gets the ends of its own first and last part. A connection found below
        // then replaces its entry, and the next turn of the loop may replace its exit, so a lone
        // object keeps its own ends.
        PathPoint first{}, last{};
        if (touchObjectFirstEntry(object, &first))
            touchObjectSetEntry(object, first.x, first.y);
        if (touchObjectLastExit(object, &last))
            touchObjectSetExit(object, last.x, last.y);
        int setCount = 0;
        PointListPair* set = touchObjectRailPairs(object, 1, 0, &setCount);
        if (previous && set) {
            PointF exitPoint{};
            PointF* run = nullptr;
            int32_t runCount = 0, found = 0;
            // The search starts from the last part of the previous object and first covers all
            // pairs of this one. If that fails and there are several, it is repeated with the
            // first pair alone, after freeing whatever run the first attempt left.
            int ok = stitchConnectSets(previous, set, setCount, nullptr, &exitPoint, &run, &runCount,
                                       kRunLength, &found);
            if (!ok && setCount > 1) {
                std::free(run);
                run = nullptr;
                ok = stitchConnectSets(previous, set, 1, nullptr, &exitPoint, &run, &runCount, kRunLength,
                                       &found);
            }
            if (ok) {
                touchObjectSetExit(previousObject, exitPoint.x, exitPoint.y);
                if (run && runCount > 0)
                    touchObjectSetEntry(object, run[0].x, run[0].y);
            }
            std::free(run);
        }
        stitchFreePointListPairs(set, setCount);
        stitchFreePointListPairs(previous, previousCount);
        // Only the rails of the last part are kept, since the next object is joined from there. If
        // they cannot be made, the next object is not connected to this one.
        previous = touchObjectRailPairs(object, 0, 0, &previousCount);
        previousObject = object;
    }
    stitchFreePointListPairs(previous, previousCount);
    // This says that there were objects to handle, not that a connection between them was found.
    return 1;
}

int touchContainersConnect(void* record, int32_t)
{
    ItemList* containers = record ? listAfterTwoWords(record) : nullptr;
    int any = 0;
    // Each container is linked on its own, so no connection passes from the last object of one to
    // the first of the next. One container with objects is enough for a result of 1.
    for (int k = 0, n = listCount(containers, nullptr); k < n; ++k)
        if (touchObjectsConnect(listNth(containers, nullptr, k)) == 1)
            any = 1;
    return any;
}
