/*
 * Reads and edits stitch objects through their primary and secondary part: stitch ends, bounds,
 * colours, counts, stitch runs, type codes and state. Colour is stored twice, in the part and in
 * the attribute of its Paths; the setters write both, remapping changes the Paths alone, and
 * objSyncPartColors then derives the part colours again. List walks use a position kept inside the
 * list, so a walk must not be mixed with another search of the same list. Type tests work on bare
 * codes, and the object versions feed them the primary part's code.
 */
#include "engine/records/objaccess.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/geometry/pathutil.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"
#include "engine/records/rectunite.h"

static EngObject* asObj(void* item)
{
    return static_cast<EngObject*>(item);
}
static void freePathItem(void* item)
{
    pathFree(static_cast<Path*>(item));
}

ObjectPart* objPrimaryPart(EngObject* o)
{
    return o ? o->primary : nullptr;
}
ObjectPart* objSecondaryPart(EngObject* o)
{
    return o ? o->secondary : nullptr;
}
// A write through this pointer changes the part's colour but none of its Paths; objSetPrimaryColor
// changes both.
int16_t* objPrimaryColorRef(EngObject* o)
{
    return o && o->primary ? &o->primary->colour : nullptr;
}
int16_t* objSecondaryColorRef(EngObject* o)
{
    return o && o->secondary ? &o->secondary->colour : nullptr;
}
StitchParams* objPrimaryParams(EngObject* o)
{
    return o && o->primary ? &o->primary->params : nullptr;
}
StitchParams* objSecondaryParams(EngObject* o)
{
    return o && o->secondary ? &o->secondary->params : nullptr;
}
EngRect* objPrimaryRect(EngObject* o)
{
    return o && o->primary ? &o->primary->rect : nullptr;
}
EngRect* objSecondaryRect(EngObject* o)
{
    return o && o->secondary ? &o->secondary->rect : nullptr;
}
int16_t* objStateRef(EngObject* o)
{
    return o ? &o->state : nullptr;
}
ItemList* objOutlines(EngObject* o)
{
    return o ? o->outlines : nullptr;
}
ItemList* objRefNodes(EngObject* o)
{
    return o ? o->refNodes : nullptr;
}
LibBlock* objBlockRef(EngObject* o)
{
    return o ? &o->block : nullptr;
}
ItemList* objBlockList(EngObject* o)
{
    return o ? o->block.items : nullptr;
}

// Has the ListPredicate signature, so listFirst and listLast can skip Paths of other types.
// stitchSegment and partSetStitchRun create their Paths with the same code 1004.
int pathIsStitchPath(void* item)
{
    return item && static_cast<Path*>(item)->type == 1004 ? 1 : 0;
}

// The count test matters for the last stitch: without it an empty Path would be read at index -1.
static bool hasPoints(const Path* p)
{
    return p && p->points && p->count > 0;
}

// First and last stitch Path of two lists (the first searched in firstList, the
// last in lastList), with their end points.
static int stitchEnds(ItemList* firstList, ItemList* lastList, Path** firstPath, PathPoint** firstPoint,
                      Path** lastPath, PathPoint** lastPoint)
{
    if (firstPath)
        *firstPath = nullptr;
    if (firstPoint)
        *firstPoint = nullptr;
    if (lastPath)
        *lastPath = nullptr;
    if (lastPoint)
        *lastPoint = nullptr;
    Path* first = nullptr;
    Path* last = nullptr;
    if (firstPath || firstPoint) {
        first = static_cast<Path*>(listFirst(firstList, pathIsStitchPath));
        if (!hasPoints(first))
            return 0;
    }
    if (lastPath || lastPoint) {
        last = static_cast<Path*>(listLast(lastList, pathIsStitchPath));
        if (!hasPoints(last))
            return 0;
    }
    if (firstPath)
        *firstPath = first;
    if (firstPoint)
        *firstPoint = first->points;
    if (lastPath)
        *lastPath = last;
    if (lastPoint)
        *lastPoint = &last->points[last->count - 1];
    return 1;
}

int pathListStitchEnds(ItemList* list, Path** firstPath, PathPoint** firstPoint, Path** lastPath,
                       PathPoint** lastPoint)
{
    return stitchEnds(list, list, firstPath, firstPoint, lastPath, lastPoint);
}

int objFindStitchEnds(EngObject* o, Path** firstPath, PathPoint** firstPoint, Path** lastPath,
                      PathPoint** lastPoint)
{
    if (!o) {
        stitchEnds(nullptr, nullptr, firstPath, firstPoint, lastPath, lastPoint); // clears the outs
        return 0;
    }
    // An object runs from its secondary part to its primary part, so the first stitch is sought in
    // the secondary and the last in the primary. With one part present, both ends come from it.
    ObjectPart* firstPart = o->secondary ? o->secondary : o->primary;
    ObjectPart* lastPart = o->primary ? o->primary : o->secondary;
    return stitchEnds(firstPart ? firstPart->paths : nullptr, lastPart ? lastPart->paths : nullptr, firstPath,
                      firstPoint, lastPath, lastPoint);
}

int objEndPoints(EngObject* o, PathPoint* entry, PathPoint* exit)
{
    PathPoint* first = nullptr;
    PathPoint* last = nullptr;
    if (!objFindStitchEnds(o, nullptr, &first, nullptr, &last))
        return 0;
    if (entry)
        *entry = PathPoint{first->x, first->y, 0, 0};
    if (exit)
        *exit = PathPoint{last->x, last->y, 0, 0};
    return 1;
}

// Unites only valid part rectangles; with parts but none valid the result is the
// empty rectangle, so an empty part never stretches the bounds to the origin.
int objBounds(EngObject* o, EngRect* out)
{
    if (!out || !o || (!o->primary && !o->secondary))
        return 0;
    EngRect acc = rectEmpty();
    bool any = false;
    if (o->primary)
        rectUniteValid(&acc, &any, o->primary->rect);
    if (o->secondary)
        rectUniteValid(&acc, &any, o->secondary->rect);
    *out = acc;
    // This 1 says that a part exists, not that the rectangle is valid; objListBoxNodes therefore
    // tests it with rectIsValid as well.
    return 1;
}

// Measures the outline and reference nodes, where objBounds measures the parts. It fails unless
// one of the two lists gives a valid rectangle, and a null out turns it into a plain test.
int objPathBounds(EngObject* o, EngRect* out)
{
    if (!o)
        return 0;
    EngRect a, b, acc = rectEmpty();
    bool any = false;
    if (nodeListBounds(o->outlines, nullptr, &a))
        rectUniteValid(&acc, &any, a);
    if (nodeListBounds(o->refNodes, nullptr, &b))
        rectUniteValid(&acc, &any, b);
    if (!any)
        return 0;
    if (out)
        *out = acc;
    return 1;
}

int objListBounds(ItemList* list, ListPredicate predicate, EngRect* out)
{
    if (!out)
        return 0;
    EngRect acc = rectEmpty();
    // Two flags are needed: an object with empty parts sets anyBounds but not anyValid, so a list
    // of such objects returns 1 with the empty rectangle, while a list of objects without parts
    // returns 0 and leaves out alone.
    bool anyValid = false, anyBounds = false;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        EngRect r;
        if (!objBounds(asObj(it), &r))
            continue;
        anyBounds = true;
        rectUniteValid(&acc, &anyValid, r);
    }
    if (!anyBounds)
        return 0;
    *out = acc;
    return 1;
}

int objListRemove(ItemList* list, ListPredicate predicate, int freeObjects, EngRect* out)
{
    // The items are collected first because removing an entry and searching the list both move the
    // position that listNext goes on from.
    std::vector<void*> items;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        items.push_back(it);
    EngRect acc = rectEmpty();
    bool any = false;
    int removed = 0;
    for (void* it : items) {
        // listContains is called for its side effect too: it leaves the list standing on the item,
        // which is the entry listRemoveCurrent then takes out.
        if (!listContains(list, nullptr, it) || !listRemoveCurrent(list))
            continue;
        ++removed;
        EngRect r;
        if (objBounds(asObj(it), &r))
            rectUniteValid(&acc, &any, r);
        // A kept object leaves the users lists of its shared outline nodes here; objFree does the
        // same through objClear. Both come after the bounds are read, since objFree releases the
        // parts.
        if (freeObjects)
            objFree(asObj(it));
        else
            objUnlinkNodes(asObj(it));
    }
    if (out)
        *out = acc;
    return removed > 0 ? 1 : 0;
}

// A part without a path list is refused and keeps its colour; with an empty list the part's colour
// alone changes.
static int setPartColour(ObjectPart* part, int16_t colour)
{
    if (!part || !part->paths)
        return 0;
    part->colour = colour;
    for (void* it = listFirst(part->paths, nullptr); it; it = listNext(part->paths, nullptr))
        static_cast<Path*>(it)->attribute = colour;
    return 1;
}

int objSetPrimaryColor(EngObject* o, int16_t colour)
{
    return o ? setPartColour(o->primary, colour) : 0;
}
int objSetSecondaryColor(EngObject* o, int16_t colour)
{
    return o ? setPartColour(o->secondary, colour) : 0;
}

// Lists distinct attributes in order of first appearance, so colours[0] is the colour of the first
// Path: attributes 3, 5, 3 give 3, 5 and a count of 2. The search stops once 256 colours are
// found.
int pathListColors(ItemList* list, int* colours, int* count)
{
    if (count)
        *count = 0;
    if (!colours)
        return 0;
    int n = 0;
    for (void* it = listFirst(list, nullptr); it && n < 256; it = listNext(list, nullptr)) {
        const int a = static_cast<Path*>(it)->attribute;
        bool seen = false;
        for (int i = 0; i < n && !seen; ++i)
            seen = colours[i] == a;
        if (!seen)
            colours[n++] = a;
    }
    if (count)
        *count = n;
    return n > 0 ? 1 : 0;
}

int objPrimaryColors(EngObject* o, int* colours, int* count)
{
    if (count)
        *count = 0;
    return o && o->primary ? pathListColors(o->primary->paths, colours, count) : 0;
}

int objSecondaryColors(EngObject* o, int* colours, int* count)
{
    if (count)
        *count = 0;
    return o && o->secondary ? pathListColors(o->secondary->paths, colours, count) : 0;
}

// Attributes outside 0 to 255 stay as they are. Part colours are not touched, so objSyncPartColors
// has to follow where they matter.
int pathListRemapColors(ItemList* list, const int* table)
{
    if (!list || !table)
        return 0;
    for (void* it = listFirst(list, nullptr); it; it = listNext(list, nullptr)) {
        Path* p = static_cast<Path*>(it);
        // The mask keeps the low 16 bits before the cast: a table entry of 65535 turns into -1,
        // which a later remapping leaves alone.
        if (p->attribute >= 0 && p->attribute <= 255)
            p->attribute = static_cast<int16_t>(table[p->attribute] & 0xFFFF);
    }
    return 1;
}

int objPrimaryRemapColors(EngObject* o, const int* table)
{
    return o && o->primary ? pathListRemapColors(o->primary->paths, table) : 0;
}

int objSecondaryRemapColors(EngObject* o, const int* table)
{
    return o && o->secondary ? pathListRemapColors(o->secondary->paths, table) : 0;
}

// Takes each part's colour from its first Path. A secondary part without Paths follows the primary
// one, which is why the primary is handled first; a primary without Paths keeps its colour.
void objSyncPartColors(EngObject* o)
{
    if (!o)
        return;
    int colours[256];
    int n = 0;
    bool primaryHas = false;
    int primaryFirst = 0;
    if (o->primary && pathListColors(o->primary->paths, colours, &n)) {
        primaryHas = true;
        primaryFirst = colours[0];
        o->primary->colour = static_cast<int16_t>(primaryFirst);
    }
    if (o->secondary) {
        if (pathListColors(o->secondary->paths, colours, &n))
            o->secondary->colour = static_cast<int16_t>(colours[0]);
        else if (primaryHas)
            o->secondary->colour = static_cast<int16_t>(primaryFirst);
    }
}

int partStitchCount(const ObjectPart* part)
{
    if (!part)
        return 0;
    int total = 0;
    for (void* it = listFirst(part->paths, nullptr); it; it = listNext(part->paths, nullptr))
        total += static_cast<Path*>(it)->count;
    return total;
}

int objStitchCount(const EngObject* o)
{
    return o ? partStitchCount(o->secondary) + partStitchCount(o->primary) : 0;
}

// Returns the total stitch count. Three objects whose primary parts have the colours 1, 2 and 2
// give 2 distinct colours and 1 change.
int objListStats(ItemList* list, ListPredicate predicate, int* colourCount, int* changeCount)
{
    int total = 0, changes = 0, distinct = 0;
    int seen[256];
    bool havePrev = false;
    int prev = 0;
    std::vector<void*> items;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        items.push_back(it);
    for (void* it : items) {
        EngObject* o = asObj(it);
        total += objStitchCount(o);
        for (ObjectPart* part : {o->primary, o->secondary}) {
            int colours[256];
            int n = 0;
            // pathListColors merges repeats within a part, so attributes 3, 5, 3 count as the
            // sequence 3, 5 with one change, not two.
            if (!part || !pathListColors(part->paths, colours, &n))
                continue;
            for (int i = 0; i < n; ++i) {
                const int c = colours[i];
                // prev runs on across parts and objects, and havePrev keeps the first colour from
                // counting as a change.
                if (havePrev && c != prev)
                    ++changes;
                bool known = false;
                for (int k = 0; k < distinct && !known; ++k)
                    known = seen[k] == c;
                if (!known && distinct < 256)
                    seen[distinct++] = c;
                prev = c;
                havePrev = true;
            }
        }
    }
    if (colourCount)
        *colourCount = distinct;
    if (changeCount)
        *changeCount = changes;
    return total;
}

// Replaces each stitch Path by its resampling, keeping list and record identity.
static void resampleStitches(ObjectPart* part, float minimum, float length, bool randomMode)
{
    if (!part)
        return;
    for (void* it = listFirst(part->paths, nullptr); it; it = listNext(part->paths, nullptr)) {
        Path* old = static_cast<Path*>(it);
        Path* fresh =
            randomMode ? pathToStitchesB(old, length, minimum) : pathToStitches(old, length, minimum);
        if (!fresh)
            continue;
        // The old record takes over the new points array, so the old array goes first and the new
        // record is released with plain free; pathFree would also release the array that old now
        // uses.
        pathReleasePoints(old);
        *old = *fresh;
        std::free(fresh);
    }
}

void partResampleStitches(ObjectPart* part, float minimum, float length)
{
    resampleStitches(part, minimum, length, false);
}

void partResampleStitchesB(ObjectPart* part, float minimum, float length)
{
    resampleStitches(part, minimum, length, true);
}

// Builds a Path of type 1004 through the points and splits it with pathToStitches. The unsplit
// Path is only a step on the way and is freed here.
Path* stitchSegment(const PointF* points, int count, float length, int16_t attribute)
{
    if (!points || count <= 0)
        return nullptr;
    Path* p = pathFromPointsF(points, count, 1004, attribute);
    if (!p || length < 0.01f)
        return p;
    Path* s = pathToStitches(p, length, 0.0f);
    pathFree(p);
    return s;
}

// Builds one stitch Path from whichever of entry, run and exit are given and puts it in place of
// all Paths of the part. The run's points are taken as they are; length governs only the
// connections, from entry to the first run point, from the last run point to exit, or straight
// from entry to exit.
int partSetStitchRun(ObjectPart* part, const PointF* entry, const PointF* exit, float length,
                     const PointF* run, int runCount, int16_t attribute)
{
    if (!part)
        return 0;
    const bool haveRun = run && runCount > 0;
    Path* result = nullptr;
    if (entry && haveRun) {
        const PointF head[2] = {*entry, run[0]};
        Path* seg = stitchSegment(head, 2, length, attribute);
        result = seg ? pathAppendPointsF(seg, run, runCount) : nullptr;
        pathFree(seg);
        if (result && exit) {
            const PointF tail[2] = {run[runCount - 1], *exit};
            Path* seg2 = stitchSegment(tail, 2, length, attribute);
            // pathCopy with two arguments joins both into a new Path, so the two sources still
            // have to be freed.
            Path* joined = seg2 ? pathCopy(result, seg2) : nullptr;
            pathFree(seg2);
            pathFree(result);
            result = joined;
        }
    } else if (entry) {
        if (exit) {
            const PointF both[2] = {*entry, *exit};
            result = stitchSegment(both, 2, length, attribute);
        } else {
            result = pathFromPointsF(entry, 1, 1004, attribute);
        }
    } else if (haveRun) {
        result = pathFromPointsF(run, runCount, 1004, attribute);
        if (result && exit) {
            const PointF tail[2] = {run[runCount - 1], *exit};
            Path* seg2 = stitchSegment(tail, 2, length, attribute);
            Path* joined = seg2 ? pathCopy(result, seg2) : nullptr;
            pathFree(seg2);
            pathFree(result);
            result = joined;
        }
    } else if (exit) {
        result = pathFromPointsF(exit, 1, 1004, attribute);
    }
    if (!result)
        return 0;
    result->type = 1004;
    result->attribute = attribute;
    // The new list is complete before the old one is destroyed, so a failure up to here leaves the
    // part as it was.
    ItemList* list = listNew(result);
    if (!list) {
        pathFree(result);
        return 0;
    }
    listDestroy(part->paths, freePathItem);
    part->paths = list;
    if (!rectOfPath(&part->rect, result))
        part->rect = rectEmpty();
    return 1;
}

// Exchanges the records by value, so the pointers inside them go along and each still has one
// owner. Addresses stay put: a pointer to a held elsewhere now sees what b held before.
void objSwap(EngObject* a, EngObject* b)
{
    if (!a || !b)
        return;
    EngObject t = *a;
    *a = *b;
    *b = t;
}

static bool in(int t, int lo, int hi)
{
    return t >= lo && t <= hi;
}

int objTypeIsFillFamily(int t)
{
    return in(t, 2002, 2007) || t == 2009 || in(t, 2012, 2017) || t == 2042;
}
int objTypeIsRadial(int t)
{
    return in(t, 2018, 2032) || t == 2089;
}
int objTypeIsRadial2027(int t)
{
    return in(t, 2027, 2032) || t == 2089;
}
int objTypeIsLine(int t)
{
    return in(t, 2033, 2037) || t == 2040 || t == 2054 || t == 2055 || t == 2082;
}
int objTypeIsJump(int t)
{
    return t == 2054 || t == 2082;
}
int objTypeIsMotif(int t)
{
    return t == 2007 || t == 2037;
}
// Differs from the fill family in a few codes: 2007 and 2042 are left out, while 2008, 2010, 2044
// and 2045 are added.
int objTypeNeedsSplit(int t)
{
    return in(t, 2002, 2006) || in(t, 2008, 2010) || in(t, 2012, 2017) || t == 2044 || t == 2045;
}
// Not the same set as the second codes in objTypeAllowsSecond: 2067 to 2076 pass here but go with
// no primary code there, and 2001 is accepted there but fails here.
int objTypeIsSecondaryKind(int t)
{
    return in(t, 2043, 2053) || in(t, 2067, 2076);
}
int objTypeIs2004Set(int t)
{
    return t == 2004 || t == 2009 || t == 2010 || t == 2026 || t == 2032;
}
int objTypeIs2018Set(int t)
{
    return in(t, 2018, 2026) || t == 2042 || t == 2065 || t == 2066;
}

// 0 stands for a missing object or primary part. It lies outside each family, so the object
// predicates below answer 0 without null tests of their own.
static int primaryType(EngObject* o)
{
    return o && o->primary ? o->primary->type : 0;
}

int objIsFillFamily(EngObject* o)
{
    return objTypeIsFillFamily(primaryType(o));
}
int objIsRadial(EngObject* o)
{
    return objTypeIsRadial(primaryType(o));
}
int partIsRadial2027(ObjectPart* part)
{
    return part ? objTypeIsRadial2027(part->type) : 0;
}
int objIsLine(EngObject* o)
{
    return objTypeIsLine(primaryType(o));
}
int objIsJump(EngObject* o)
{
    return objTypeIsJump(primaryType(o));
}
int objIsType2040(EngObject* o)
{
    return primaryType(o) == 2040 ? 1 : 0;
}
int objIsSelectedManual(EngObject* o)
{
    return o && o->state == ITEM_SELECTED && primaryType(o) == 2040 ? 1 : 0;
}
int objIsFrameMove(EngObject* o)
{
    return primaryType(o) == 2055 ? 1 : 0;
}

int objIs2039Mode45(EngObject* o)
{
    if (primaryType(o) != 2039)
        return 0;
    const int32_t mode = o->primary->params.mode;
    return mode == 4 || mode == 5 ? 1 : 0;
}

int objTypeAllowsSecond(int t, int second)
{
    // Which second parts each primary code accepts.
    enum { None, Plain, Underlay, Radial, Extra };
    // The groups share no code, so the order of the tests is free. Codes in no group keep None and
    // accept no second part, not even 2001.
    int list = None;
    if (in(t, 2002, 2006) || in(t, 2008, 2010) || t == 2041 || t == 2042)
        list = Underlay;
    else if (t == 2018 || t == 2022 || t == 2027 || t == 2089)
        list = Radial;
    else if (t == 2026 || t == 2032)
        list = Extra;
    else if (t == 2007 || t == 2011 || in(t, 2012, 2017) || in(t, 2019, 2021) || in(t, 2023, 2025) ||
             in(t, 2028, 2031) || in(t, 2033, 2040) || t == 2054 || t == 2055 || t == 2088)
        list = Plain;
    // For example, 2022 falls in Radial and accepts 2050, while 2019 falls in Plain and refuses
    // it, since Plain takes 2001 alone.
    switch (list) {
    case Plain:
        return second == 2001;
    case Underlay:
        return second == 2001 || second == 2044 || second == 2045;
    case Radial:
        return second == 2001 || in(second, 2046, 2053);
    case Extra:
        return second == 2001 || second == 2043;
    default:
        return 0;
    }
}

void objSelect(EngObject* o)
{
    if (o && !objIsLocked(o))
        o->state = ITEM_SELECTED;
}

void objDeselect(EngObject* o)
{
    if (o && !objIsLocked(o))
        o->state = ITEM_NORMAL;
}

void objToggleSelect(EngObject* o)
{
    if (o && !objIsLocked(o))
        o->state = o->state == ITEM_SELECTED ? ITEM_NORMAL : ITEM_SELECTED;
}

// Lock and selection share the one state field, so locking a selected object loses the selection;
// objUnlock returns it to normal, not to selected.
void objLock(EngObject* o)
{
    if (o)
        o->state = ITEM_LOCKED;
}

void objUnlock(EngObject* o)
{
    if (o && o->state == ITEM_LOCKED)
        o->state = ITEM_NORMAL;
}

static void lockItem(void* item)
{
    objLock(asObj(item));
}
static void unlockItem(void* item)
{
    objUnlock(asObj(item));
}

int objListLockAll(ItemList* list)
{
    return listForEach(list, objIsNotLocked, lockItem) ? 1 : 0;
}
int objListUnlockAll(ItemList* list)
{
    return listForEach(list, objIsLocked, unlockItem) ? 1 : 0;
}

// Borrowed pointers, shared by all lists: each objListMarkLastTwo call replaces both, and
// objIsMarkedEnd compares them without reading the objects.
static EngObject* gMarkedLast = nullptr;
static EngObject* gMarkedBeforeLast = nullptr;

// With A, B and C passing, C and B are marked and B is returned. With a single passing object the
// result is null, though that object is still marked.
EngObject* objListMarkLastTwo(ItemList* list, ListPredicate predicate)
{
    gMarkedLast = nullptr;
    gMarkedBeforeLast = nullptr;
    gMarkedLast = asObj(listLast(list, predicate));
    // listPrev goes on from the place where listLast stopped, so no other search of this list may
    // come between.
    if (gMarkedLast)
        gMarkedBeforeLast = asObj(listPrev(list, predicate));
    return gMarkedBeforeLast;
}

int objIsMarkedEnd(EngObject* o)
{
    return o && (o == gMarkedLast || o == gMarkedBeforeLast) ? 1 : 0;
}
