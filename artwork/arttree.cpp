/*
 * Builds, links, copies, measures and frees the five-level artwork tree: design, group, object,
 * contour, stroke. Each container operation is one template that walks the children and calls the
 * next level's version by overloading until it reaches a stroke, where the real work is done. A
 * container's first child, count and box and each child's parent pointer must agree with the ring,
 * so linking and unlinking go through linkChild and unlinkChild. Boxes flow upward: a display
 * array's box gives the stroke's, and strokes' boxes are joined into their containers'. Marked
 * copies and marked boxes are chosen by the strokes' marks alone.
 */
#include "artwork/arttree.h"

#include "artwork/artring.h"

#include <cstdlib>
#include <cstring>

// Each minimum lies above its maximum. These are the same values an empty float point array has,
// so a stroke with no display array and one with an empty float display array get equal boxes.
RectF artEmptyBox()
{
    return RectF{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
}

// ---- New and free ----

ArtStroke* artStrokeNew()
{
    // Zeroed memory means no arrays, no parent and no ring links. The type is 0 as well, which the
    // stroke-type front ends refuse, so it must be set before control points are allocated through
    // them.
    ArtStroke* stroke = static_cast<ArtStroke*>(calloc(1, sizeof(ArtStroke)));
    if (stroke)
        stroke->matrix = Matrix3F{1, 0, 0, 0, 1, 0, 0, 0, 1};
    return stroke;
}

ArtContour* artContourNew()
{
    return static_cast<ArtContour*>(calloc(1, sizeof(ArtContour)));
}

ArtObject* artObjectNew()
{
    return static_cast<ArtObject*>(calloc(1, sizeof(ArtObject)));
}

ArtGroup* artGroupNew()
{
    return static_cast<ArtGroup*>(calloc(1, sizeof(ArtGroup)));
}

ArtDesign* artDesignNew()
{
    return static_cast<ArtDesign*>(calloc(1, sizeof(ArtDesign)));
}

// A point array of any kind with its block (the kind-checking operations would keep an array
// whose kind field was damaged).
static void freeArray(ArtPoints* array)
{
    if (!array)
        return;
    free(array->points);
    free(array);
}

// Does not unlink the stroke: one that still has a parent must be removed first, or the parent's
// ring would keep a pointer to freed memory. The same holds for the containers' free functions.
int32_t artStrokeFree(ArtStroke* stroke)
{
    if (!stroke)
        return 1;
    freeArray(stroke->points);
    freeArray(stroke->display);
    freeArray(stroke->device);
    free(stroke);
    return 0;
}

// The overload of artFreeRecord for the child's type frees that child's own children in turn, so
// freeing a design reaches down to the strokes.
template <class C> static int releaseChild(CircNode* node, void*)
{
    artFreeRecord(artRecordOf<C>(node));
    return 0;
}

template <class P> static int32_t freeContainer(P* parent)
{
    if (!parent)
        return 1;
    CircNode* head = artLinkOf(parent->first);
    clistWalk(&head, releaseChild<ArtChild<P>>, nullptr);
    free(parent);
    return 0;
}

int32_t artContourFree(ArtContour* contour)
{
    return freeContainer(contour);
}

int32_t artObjectFree(ArtObject* object)
{
    return freeContainer(object);
}

int32_t artGroupFree(ArtGroup* group)
{
    return freeContainer(group);
}

int32_t artDesignFree(ArtDesign* design)
{
    return freeContainer(design);
}

// ---- Append, insert, remove ----

template <class P> static int32_t linkChild(P* parent, ArtChild<P>* child, ArtChild<P>* anchor, bool before)
{
    // A record with a parent is refused, which keeps it in at most one ring; moving it means
    // removing it first. The append functions pass a null anchor.
    if (!parent || !child || child->parent)
        return 1;
    if (anchor && anchor->parent != parent)
        return 1;
    // The ring is changed first and the count and parent only after it succeeds, so a refused
    // insertion leaves both as they were.
    if (before ? artRingInsertBefore(parent, child, anchor) : artRingInsertAfter(parent, child, anchor))
        return 1;
    parent->count++;
    child->parent = parent;
    geomRectUnionF(&parent->box, &parent->box, &child->box);
    return 0;
}

template <class P> static int32_t unlinkChild(P* parent, ArtChild<P>* child)
{
    // The parent pointer proves membership without searching the ring. The parent's box is not
    // reduced here and its current child is not changed; artRemoveKeepingCurrent handles the
    // latter, and a box update the former.
    if (!parent || !child || parent->count <= 0 || child->parent != parent)
        return 1;
    if (artRingRemove(parent, child))
        return 1;
    child->parent = nullptr;
    parent->count--;
    return 0;
}

int32_t artContourAppend(ArtContour* contour, ArtStroke* stroke)
{
    return linkChild(contour, stroke, nullptr, false);
}

int32_t artObjectAppend(ArtObject* object, ArtContour* contour)
{
    return linkChild(object, contour, nullptr, false);
}

int32_t artGroupAppend(ArtGroup* group, ArtObject* object)
{
    return linkChild(group, object, nullptr, false);
}

int32_t artDesignAppend(ArtDesign* design, ArtGroup* group)
{
    return linkChild(design, group, nullptr, false);
}

int32_t artContourInsertAfter(ArtContour* contour, ArtStroke* stroke, ArtStroke* anchor)
{
    return linkChild(contour, stroke, anchor, false);
}

int32_t artObjectInsertAfter(ArtObject* object, ArtContour* contour, ArtContour* anchor)
{
    return linkChild(object, contour, anchor, false);
}

int32_t artGroupInsertAfter(ArtGroup* group, ArtObject* object, ArtObject* anchor)
{
    return linkChild(group, object, anchor, false);
}

int32_t artDesignInsertAfter(ArtDesign* design, ArtGroup* group, ArtGroup* anchor)
{
    return linkChild(design, group, anchor, false);
}

int32_t artContourInsertBefore(ArtContour* contour, ArtStroke* stroke, ArtStroke* anchor)
{
    return linkChild(contour, stroke, anchor, true);
}

int32_t artObjectInsertBefore(ArtObject* object, ArtContour* contour, ArtContour* anchor)
{
    return linkChild(object, contour, anchor, true);
}

int32_t artGroupInsertBefore(ArtGroup* group, ArtObject* object, ArtObject* anchor)
{
    return linkChild(group, object, anchor, true);
}

int32_t artDesignInsertBefore(ArtDesign* design, ArtGroup* group, ArtGroup* anchor)
{
    return linkChild(design, group, anchor, true);
}

// On success the removed stroke is not freed: it has no parent, belongs to the caller and can be
// appended elsewhere.
int32_t artContourRemove(ArtContour* contour, ArtStroke* stroke)
{
    return unlinkChild(contour, stroke);
}

int32_t artObjectRemove(ArtObject* object, ArtContour* contour)
{
    return unlinkChild(object, contour);
}

int32_t artGroupRemove(ArtGroup* group, ArtObject* object)
{
    return unlinkChild(group, object);
}

int32_t artDesignRemove(ArtDesign* design, ArtGroup* group)
{
    return unlinkChild(design, group);
}

// ---- Copies ----

ArtStroke* artStrokeCopy(const ArtStroke* stroke, int32_t depth)
{
    if (!stroke)
        return nullptr;
    ArtStroke* copy = static_cast<ArtStroke*>(malloc(sizeof(ArtStroke)));
    if (!copy)
        return nullptr;
    *copy = *stroke;
    copy->link = CircNode{nullptr, nullptr};
    copy->parent = nullptr;
    // All three array pointers are cleared before any copy is made, so artStrokeFree on a
    // half-built copy frees only what the copy owns. Depth 0 copies the control points, 1 adds the
    // display points and 2 the device points.
    copy->points = copy->display = copy->device = nullptr;
    bool failed = false;
    if (stroke->points) {
        // The front end returns null for a stroke type outside 1-9, so a stroke that has control
        // points but such a type cannot be copied.
        copy->points = artStrokePointsCopy(stroke->points, stroke->type, ART_POINTS_FLOAT);
        failed = !copy->points;
    }
    if (!failed && depth >= 1 && stroke->display) {
        copy->display = artPointsCopy(stroke->display, stroke->displayKind);
        failed = !copy->display;
    }
    if (!failed && depth >= 2 && stroke->device) {
        copy->device = artPointsCopy(stroke->device, ART_POINTS_INT32);
        failed = !copy->device;
    }
    if (failed) {
        artStrokeFree(copy);
        return nullptr;
    }
    return copy;
}

// The mark is tested only at this level; the containers' overloads pass the choice down and drop
// out when nothing below them was copied.
static ArtStroke* copyChild(const ArtStroke* s, int32_t depth, bool marked)
{
    return (!marked || s->mark) ? artStrokeCopy(s, depth) : nullptr;
}
static ArtContour* copyChild(const ArtContour* c, int32_t depth, bool marked)
{
    return marked ? artContourCopyMarked(c, depth) : artContourCopy(c, depth);
}
static ArtObject* copyChild(const ArtObject* o, int32_t depth, bool marked)
{
    return marked ? artObjectCopyMarked(o, depth) : artObjectCopy(o, depth);
}
static ArtGroup* copyChild(const ArtGroup* g, int32_t depth, bool marked)
{
    return marked ? artGroupCopyMarked(g, depth) : artGroupCopy(g, depth);
}

// A design is the top level and sits in no ring. Overload resolution prefers this plain function
// to the template, which would write link and parent.
static void detach(ArtDesign*) {}
template <class R> static void detach(R* record)
{
    record->link = CircNode{nullptr, nullptr};
    record->parent = nullptr;
}

// Copies the record without children, then a copy of each child at the same depth (a failed
// child copy is skipped). With marked, a copy that received no child is freed.
template <class P> static P* copyContainer(const P* record, int32_t depth, bool marked)
{
    if (!record)
        return nullptr;
    P* copy = static_cast<P*>(malloc(sizeof(P)));
    if (!copy)
        return nullptr;
    *copy = *record;
    detach(copy);
    // The count and child pointers still describe the source's ring, so they are reset before
    // appending. The current child is left null, not mapped to its copy. The box is kept and the
    // appended children's boxes are joined to it, so a marked copy's box may need an update to
    // fit.
    copy->count = 0;
    copy->first = copy->current = nullptr;
    // The cast only satisfies the walker's signature; the source is read, not changed.
    artEachChild(const_cast<P*>(record), false, [&](ArtChild<P>* child) {
        ArtChild<P>* childCopy = copyChild(child, depth, marked);
        // A copy that could not be linked has no owner, so it is freed at once.
        if (childCopy && artAppendChild(copy, childCopy))
            artFreeRecord(childCopy);
        return false;
    });
    // Works from the bottom up: with two contours of which one holds a marked stroke, the other
    // contour's copy is null, and the object's copy has one contour. Only the bare record is
    // freed, as it has no children.
    if (marked && copy->count == 0) {
        free(copy);
        return nullptr;
    }
    return copy;
}

ArtContour* artContourCopy(const ArtContour* contour, int32_t depth)
{
    return copyContainer(contour, depth, false);
}

ArtObject* artObjectCopy(const ArtObject* object, int32_t depth)
{
    return copyContainer(object, depth, false);
}

ArtGroup* artGroupCopy(const ArtGroup* group, int32_t depth)
{
    return copyContainer(group, depth, false);
}

ArtDesign* artDesignCopy(const ArtDesign* design, int32_t depth)
{
    return copyContainer(design, depth, false);
}

ArtContour* artContourCopyMarked(const ArtContour* contour, int32_t depth)
{
    return copyContainer(contour, depth, true);
}

ArtObject* artObjectCopyMarked(const ArtObject* object, int32_t depth)
{
    return copyContainer(object, depth, true);
}

ArtGroup* artGroupCopyMarked(const ArtGroup* group, int32_t depth)
{
    return copyContainer(group, depth, true);
}

ArtDesign* artDesignCopyMarked(const ArtDesign* design, int32_t depth)
{
    return copyContainer(design, depth, true);
}

// ---- Boxes ----

int32_t artStrokeUpdateBox(ArtStroke* stroke)
{
    // Reads the box stored in the display array without scanning its points, so artPointsUpdateBox
    // or artPointsPut must have run since they changed. Fixed-point boxes stay in raw units: 2.5
    // with 10 fraction bits gives 2560.
    if (!stroke)
        return 0;
    const ArtPoints* d = stroke->display;
    if (!d) {
        stroke->box = artEmptyBox();
        return 0;
    }
    if (stroke->displayKind == ART_POINTS_FLOAT)
        stroke->box = RectF{d->box.f[0], d->box.f[1], d->box.f[2], d->box.f[3]};
    else if (stroke->displayKind == ART_POINTS_INT16)
        stroke->box = RectF{static_cast<float>(d->box.s[0]), static_cast<float>(d->box.s[1]),
                            static_cast<float>(d->box.s[2]), static_cast<float>(d->box.s[3])};
    else
        stroke->box = RectF{static_cast<float>(d->box.i[0]), static_cast<float>(d->box.i[1]),
                            static_cast<float>(d->box.i[2]), static_cast<float>(d->box.i[3])};
    return 0;
}

template <class P> static int32_t updateContainerBox(P* parent)
{
    // A container without children keeps the box it had.
    if (!parent || !parent->first)
        return 0;
    bool first = true;
    artEachChild(parent, false, [&](ArtChild<P>* child) {
        artUpdateRecordBox(child);
        // The first child's box replaces the old one instead of joining it, so the result can
        // shrink after children move or leave.
        if (first)
            parent->box = child->box;
        else
            geomRectUnionF(&parent->box, &parent->box, &child->box);
        first = false;
        return false;
    });
    return 0;
}

int32_t artContourUpdateBox(ArtContour* contour)
{
    return updateContainerBox(contour);
}

int32_t artObjectUpdateBox(ArtObject* object)
{
    return updateContainerBox(object);
}

int32_t artGroupUpdateBox(ArtGroup* group)
{
    return updateContainerBox(group);
}

int32_t artDesignUpdateBox(ArtDesign* design)
{
    return updateContainerBox(design);
}

// Uses the stroke's stored box, so boxes must be up to date before asking. A selector other than
// the three tested here picks no stroke, and the caller's box stays empty.
static void widenMarked(const ArtStroke* stroke, RectF* box, int32_t which)
{
    const bool chosen =
        which == ART_ALL || (which == ART_MARKED && stroke->mark) || (which == ART_UNMARKED && !stroke->mark);
    if (chosen)
        geomRectUnionF(box, box, &stroke->box);
}
// Containers add nothing of their own: their boxes and marks are ignored, and only the strokes
// below them count.
template <class R> static void widenMarked(const R* record, RectF* box, int32_t which)
{
    artEachChild(const_cast<R*>(record), false, [&](ArtChild<R>* child) {
        widenMarked(child, box, which);
        return false;
    });
}

template <class R> static int32_t markedBox(const R* record, RectF* box, int32_t which)
{
    if (!box)
        return 0;
    *box = artEmptyBox();
    if (record)
        widenMarked(record, box, which);
    return 0;
}

int32_t artContourMarkedBox(const ArtContour* contour, RectF* box, int32_t which)
{
    return markedBox(contour, box, which);
}

int32_t artObjectMarkedBox(const ArtObject* object, RectF* box, int32_t which)
{
    return markedBox(object, box, which);
}

int32_t artGroupMarkedBox(const ArtGroup* group, RectF* box, int32_t which)
{
    return markedBox(group, box, which);
}

int32_t artDesignMarkedBox(const ArtDesign* design, RectF* box, int32_t which)
{
    return markedBox(design, box, which);
}

// ---- Stroke walk ----

static void eachStroke(ArtStroke* stroke, ArtStrokeFn fn, void* user)
{
    fn(stroke, user);
}
// The walk takes the neighbour before the call and the count at the start, so fn may unlink or
// free the stroke it is given. It should not free that stroke's neighbours, whose address the walk
// may already hold.
template <class R> static void eachStroke(R* record, ArtStrokeFn fn, void* user)
{
    artEachChild(record, false, [&](ArtChild<R>* child) {
        eachStroke(child, fn, user);
        return false;
    });
}

template <class R> static int32_t forEachStroke(R* record, ArtStrokeFn fn, void* user)
{
    if (record && fn)
        eachStroke(record, fn, user);
    return 0;
}

int32_t artContourForEachStroke(ArtContour* contour, ArtStrokeFn fn, void* user)
{
    return forEachStroke(contour, fn, user);
}

int32_t artObjectForEachStroke(ArtObject* object, ArtStrokeFn fn, void* user)
{
    return forEachStroke(object, fn, user);
}

int32_t artGroupForEachStroke(ArtGroup* group, ArtStrokeFn fn, void* user)
{
    return forEachStroke(group, fn, user);
}

int32_t artDesignForEachStroke(ArtDesign* design, ArtStrokeFn fn, void* user)
{
    return forEachStroke(design, fn, user);
}

// ---- Siblings ----

template <class R> static R* nextOf(const R* record)
{
    // The children form a ring, so the one after the last is the first again; a loop over siblings
    // must stop by the parent's count or on returning to the first. A record that was never linked
    // gives null.
    return record ? artRecordOf<R>(record->link.next) : nullptr;
}
template <class R> static R* prevOf(const R* record)
{
    // For the first child this gives the last, which is how artEachChild starts a backward walk.
    return record ? artRecordOf<R>(record->link.prev) : nullptr;
}

ArtStroke* artStrokeNext(const ArtStroke* stroke)
{
    return nextOf(stroke);
}

ArtContour* artContourNext(const ArtContour* contour)
{
    return nextOf(contour);
}

ArtObject* artObjectNext(const ArtObject* object)
{
    return nextOf(object);
}

ArtGroup* artGroupNext(const ArtGroup* group)
{
    return nextOf(group);
}

ArtStroke* artStrokePrev(const ArtStroke* stroke)
{
    return prevOf(stroke);
}

ArtContour* artContourPrev(const ArtContour* contour)
{
    return prevOf(contour);
}

ArtObject* artObjectPrev(const ArtObject* object)
{
    return prevOf(object);
}

ArtGroup* artGroupPrev(const ArtGroup* group)
{
    return prevOf(group);
}
