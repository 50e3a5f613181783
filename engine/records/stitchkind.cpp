/*
 * Reads, sets, adds and removes the kind codes of the points at either end of an object's
 * stitches, and moves through a design stitch by stitch. The object functions get the first or
 * last stitch Path from objFindStitchEnds and then work on that Path's point array. The cursor
 * functions first check the design's cursor against the current lists, and only then follow its
 * pointers. Adding a point replaces the array and removing one shifts it, so a PathPoint pointer
 * obtained earlier must be fetched again afterwards.
 */
#include "engine/records/stitchkind.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pathutil.h"
#include "engine/records/design.h"
#include "engine/records/objaccess.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

// Compares the low byte only, so bits above it are ignored. Bits 6 and 7 still count: 43 matches,
// but 107 (43 with bit 6 set) does not. Pass a code taken with ptKind rather than a raw kind byte.
int isTrimCode(int code)
{
    return (code & 0xFF) == KIND_TRIM ? 1 : 0;
}

int isNeedleCode(int code)
{
    const int c = code & 0xFF;
    return (c >= 1 && c <= 32) || c == KIND_NEEDLE_CHANGE ? 1 : 0;
}

// Callers index points[0] or points[count - 1] with no check of their own, so they rely on
// objFindStitchEnds succeeding only for a Path that has points.
static Path* firstStitchPath(EngObject* o)
{
    Path* p = nullptr;
    return objFindStitchEnds(o, &p, nullptr, nullptr, nullptr) ? p : nullptr;
}

static Path* lastStitchPath(EngObject* o)
{
    Path* p = nullptr;
    return objFindStitchEnds(o, nullptr, nullptr, &p, nullptr) ? p : nullptr;
}

// On failure *code keeps its old value, so test the result before reading it.
int objFirstKind(EngObject* o, char* code)
{
    Path* p = firstStitchPath(o);
    if (!p || !code)
        return 0;
    *code = static_cast<char>(ptKind(p->points[0]));
    return 1;
}

int objLastKind(EngObject* o, char* code)
{
    Path* p = lastStitchPath(o);
    if (!p || !code)
        return 0;
    *code = static_cast<char>(ptKind(p->points[p->count - 1]));
    return 1;
}

int objSetFirstKind(EngObject* o, int code)
{
    Path* p = firstStitchPath(o);
    if (!p)
        return 0;
    ptSetKind(&p->points[0], code);
    return 1;
}

int objSetLastKind(EngObject* o, int code)
{
    Path* p = lastStitchPath(o);
    if (!p)
        return 0;
    ptSetKind(&p->points[p->count - 1], code);
    return 1;
}

// Puts a copy of an end point, with the given code, before or after the Path's
// points; the Path keeps its old array when memory runs out.
static int addMarkedCopy(Path* p, int code, bool atEnd)
{
    if (!p)
        return 0;
    // The mark has the same coordinates as the end point, so adding it introduces no new position.
    // Taking it by value leaves the original point's kind unchanged.
    PathPoint mark = atEnd ? p->points[p->count - 1] : p->points[0];
    ptSetKind(&mark, code);
    int32_t n = 0;
    PathPoint* joined = atEnd ? geomConcatPoints10(p->points, p->count, &mark, 1, nullptr, 0, &n)
                              : geomConcatPoints10(&mark, 1, p->points, p->count, nullptr, 0, &n);
    if (!joined)
        return 0;
    // The old array is an input of the join, so it can be released only once the joined one
    // exists.
    std::free(p->points);
    p->points = joined;
    p->count = n;
    p->capacity = n;
    return 1;
}

int objPrependMarked(EngObject* o, int code)
{
    return addMarkedCopy(firstStitchPath(o), code, false);
}

int objAppendMarked(EngObject* o, int code)
{
    return addMarkedCopy(lastStitchPath(o), code, true);
}

// A null code accepts every point, plain ones included, while KIND_ANY accepts only points with a
// nonzero code.
static bool kindMatches(const PathPoint& p, const int* code)
{
    if (!code)
        return true;
    const int k = ptKind(p);
    if (*code == KIND_ANY)
        return k != 0;
    return k == *code;
}

// Removes point i; a Path left without points releases its array.
static void dropPoint(Path* p, int32_t i)
{
    pathDeletePoints(p, i, 1);
    if (p->count <= 0) {
        p->count = 0;
        pathReleasePoints(p);
        p->capacity = 0;
    }
}

int objDropFirstIfKind(EngObject* o, const int* code)
{
    Path* p = firstStitchPath(o);
    if (!p || !kindMatches(p->points[0], code))
        return 0;
    dropPoint(p, 0);
    return 1;
}

// Tests and removes a single point per call. With trailing codes 5, 43 a call for 5 does nothing
// until the 43 behind it has been dropped.
int objDropLastIfKind(EngObject* o, const int* code)
{
    Path* p = lastStitchPath(o);
    if (!p || !kindMatches(p->points[p->count - 1], code))
        return 0;
    dropPoint(p, p->count - 1);
    return 1;
}

// Searches the run of nonzero codes at the start and stops at the first plain point. The Path's
// last point is not examined, so a one-point Path gives null.
PathPoint* objFindLeadingKind(EngObject* o, int code)
{
    Path* p = firstStitchPath(o);
    if (!p)
        return nullptr;
    for (int32_t i = 0; i < p->count - 1; ++i) {
        const int k = ptKind(p->points[i]);
        if (k == 0)
            break;
        if (k == code)
            return &p->points[i];
    }
    return nullptr;
}

// Walks inward from the last point to the nearest plain one, and unlike the leading search it can
// examine the whole Path. With codes 0, 43, 5 a search for 43 steps over the 5 and finds it.
PathPoint* objFindTrailingKind(EngObject* o, int code)
{
    Path* p = lastStitchPath(o);
    if (!p)
        return nullptr;
    for (int32_t i = p->count - 1; i >= 0; --i) {
        const int k = ptKind(p->points[i]);
        if (k == 0)
            break;
        if (k == code)
            return &p->points[i];
    }
    return nullptr;
}

// Brings the flag bit in line with the points: a trim anywhere in the trailing run sets it,
// otherwise it is cleared. An object without a stitch Path also ends up with the bit clear.
int objUpdateTrimFlag(EngObject* o)
{
    if (!o)
        return 0;
    if (objFindTrailingKind(o, KIND_TRIM))
        o->flags = static_cast<int16_t>(o->flags | 0x10);
    else
        o->flags = static_cast<int16_t>(o->flags & ~0x10);
    return 1;
}

// Marks the points of the leading (or trailing) marked run whose code the
// predicate accepts, walking from the end inward until a plain point, and removes
// them. Marks are kept beside the points, so no kind byte value is reserved.
static int stripMarks(Path* p, KindPredicate predicate, bool leading)
{
    if (!p || !p->points || p->count <= 0)
        return 0;
    std::vector<bool> marked(static_cast<size_t>(p->count), false);
    bool any = false;
    for (int32_t step = 0; step < p->count; ++step) {
        const int32_t i = leading ? step : p->count - 1 - step;
        const int k = ptKind(p->points[i]);
        if (k == 0)
            break;
        // A rejected code does not end the walk. With trailing codes 0, 5, 43 and isNeedleCode,
        // the 43 is stepped over and kept while the 5 is removed. A null predicate takes the whole
        // run.
        if (!predicate || predicate(k)) {
            marked[i] = true;
            any = true;
        }
    }
    if (!any)
        return 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < p->count; ++i)
        if (!marked[i])
            p->points[kept++] = p->points[i];
    // Only the count shrinks. If every point was removed, the Path stays in its list with a count
    // of 0 and its array still allocated.
    p->count = kept;
    return 1;
}

int pathStripLeadingMarks(Path* path, KindPredicate predicate)
{
    return stripMarks(path, predicate, true);
}

int pathStripTrailingMarks(Path* path, KindPredicate predicate)
{
    return stripMarks(path, predicate, false);
}

int objStripLeadingMarks(EngObject* o, KindPredicate predicate)
{
    return pathStripLeadingMarks(firstStitchPath(o), predicate);
}

int objStripTrailingMarks(EngObject* o, KindPredicate predicate)
{
    return pathStripTrailingMarks(lastStitchPath(o), predicate);
}

// 1 when the cursor's object, part and path still stand where it says.
static bool cursorIsValid(DesignRecord* d, const StitchCursor& c)
{
    if (!d || !d->objects || !c.object || !c.part || !c.path || c.index < 0)
        return false;
    // The checks go from the outside in: the object must be found in the design before its parts
    // are read, and the part must belong to it before its Path list is searched.
    if (!listContains(d->objects, nullptr, c.object))
        return false;
    if (c.part != c.object->primary && c.part != c.object->secondary)
        return false;
    if (!c.part->paths || !listContains(c.part->paths, nullptr, c.path))
        return false;
    return c.path->points && c.path->count > c.index;
}

PathPoint* designCursorPoint(DesignRecord* d)
{
    if (!d || !d->cursor || !cursorIsValid(d, *d->cursor))
        return nullptr;
    return &d->cursor->path->points[d->cursor->index];
}

int designSetCursorKind(DesignRecord* d, int code)
{
    PathPoint* p = designCursorPoint(d);
    if (!p)
        return 0;
    ptSetKind(p, code);
    return 1;
}

// The cursor's index is not changed. Inserting before makes the cursor stand on the new point;
// inserting after leaves it on the old one.
int designInsertAtCursor(DesignRecord* d, const PathPoint* point, int after)
{
    PathPoint* at = designCursorPoint(d);
    if (!at)
        return 0;
    StitchCursor& c = *d->cursor;
    Path* p = c.path;
    const PathPoint inserted = point ? *point : *at;
    // k points go before the new one and the rest behind it. With index 3 of 10 points and after
    // set, k is 4, so 4 + 1 + 6 gives 11.
    const int32_t k = c.index + (after ? 1 : 0);
    int32_t n = 0;
    PathPoint* joined = geomConcatPoints10(p->points, k, &inserted, 1, p->points + k, p->count - k, &n);
    if (!joined)
        return 0;
    std::free(p->points);
    p->points = joined;
    p->count = n;
    p->capacity = n;
    if (point) {
        // The part's rectangle grows to cover the Path; it is never narrowed to it.
        EngRect r;
        rectOfPoints10(&r, p->points, p->count);
        if (rectIsValid(c.part->rect))
            rectUnion(&c.part->rect, c.part->rect, r);
        else
            c.part->rect = r;
    }
    return 1;
}

static bool partHasPaths(const ObjectPart* part)
{
    return part && part->paths && listFirst(part->paths, nullptr);
}

// The neighbour of an item in its list (by pointer); null at the end or when absent.
static void* neighbour(ItemList* list, void* item, bool forward)
{
    if (!list || !listContains(list, nullptr, item))
        return nullptr;
    // listContains has just placed the list's position on the item, and listNext and listPrev move
    // on from there.
    return forward ? listNext(list, nullptr) : listPrev(list, nullptr);
}

// Shared result of designCursorStep: the returned pointer refers to this one object, and the next
// successful step overwrites it. Copy it if it must last.
static StitchCursor gStepCursor;

// Moves a copy of the design's cursor by a signed number of points; the design's own cursor stays
// put. Within an object the secondary part comes before the primary. The predicate is asked only
// about objects entered on the way, not about the starting one. Returns null when the cursor is
// invalid or the design ends first.
StitchCursor* designCursorStep(DesignRecord* d, ListPredicate predicate, int steps)
{
    if (!designCursorPoint(d))
        return nullptr;
    gStepCursor = *d->cursor;
    StitchCursor& c = gStepCursor;
    if (steps == 0)
        return &c;
    long index = static_cast<long>(c.index) + steps;
    if (steps < 0) {
        // A negative index counts back from the end of the previous Path. From index 2 with -5
        // steps it is -3, and a previous Path of 8 points makes it 5. An empty Path adds nothing
        // and is passed over.
        while (index < 0) {
            Path* prev = static_cast<Path*>(neighbour(c.part->paths, c.path, false));
            if (!prev && c.part == c.object->primary && partHasPaths(c.object->secondary)) {
                c.part = c.object->secondary;
                prev = static_cast<Path*>(listLast(c.part->paths, nullptr));
            }
            if (!prev) {
                // The previous passing object with stitches: its last part in
                // sewing order that has a stitch Path.
                if (!listContains(d->objects, nullptr, c.object)) {
                    c.index = 0;
                    return nullptr;
                }
                EngObject* o = nullptr;
                while ((o = static_cast<EngObject*>(listPrev(d->objects, predicate))) != nullptr)
                    if (partHasPaths(o->primary) || partHasPaths(o->secondary))
                        break;
                if (!o) {
                    c.index = 0;
                    return nullptr;
                }
                c.object = o;
                // Going backward, an object is entered at its end, so the primary part is
                // preferred; the forward branch prefers the secondary.
                c.part = partHasPaths(o->primary) ? o->primary : o->secondary;
                prev = static_cast<Path*>(listLast(c.part->paths, nullptr));
            }
            c.path = prev;
            index += prev->count;
        }
    } else {
        // Each Path left behind takes its count off the index. From index 7 of 10 points with 6
        // steps, 13 becomes 3 in the next Path.
        while (index >= c.path->count) {
            index -= c.path->count;
            Path* next = static_cast<Path*>(neighbour(c.part->paths, c.path, true));
            if (!next && c.part == c.object->secondary && partHasPaths(c.object->primary)) {
                c.part = c.object->primary;
                next = static_cast<Path*>(listFirst(c.part->paths, nullptr));
            }
            if (!next) {
                // The next passing object with stitches: its first part in sewing
                // order that has a stitch Path.
                EngObject* o = nullptr;
                if (listContains(d->objects, nullptr, c.object))
                    while ((o = static_cast<EngObject*>(listNext(d->objects, predicate))) != nullptr)
                        if (partHasPaths(o->secondary) || partHasPaths(o->primary))
                            break;
                if (!o) {
                    c.index = c.path->count > 0 ? c.path->count - 1 : 0;
                    return nullptr;
                }
                c.object = o;
                c.part = partHasPaths(o->secondary) ? o->secondary : o->primary;
                next = static_cast<Path*>(listFirst(c.part->paths, nullptr));
            }
            c.path = next;
        }
    }
    c.index = static_cast<int32_t>(index);
    return &c;
}

// Sets the current point to the exit of the last object, or to the design's start point when there
// is no object or it yields no end points.
void designSetStartPoint(DesignRecord* d)
{
    if (!d)
        return;
    d->currentPoint = d->startPoint;
    EngObject* last = designLastObject(d);
    PathPoint exit;
    if (last && objEndPoints(last, nullptr, &exit))
        d->currentPoint = exit;
}
