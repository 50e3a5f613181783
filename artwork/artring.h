// Internal to artwork/: the level-generic machinery of the artwork tree. Each container level (design,
// group, object, contour) keeps its children in a ring of CircNodes; these templates run the ring
// operations on a parent's head pointer, walk children for the stored count and reach each level's
// own operations by overloading, so that every level's public function is one line.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

template <class P> struct ArtLevel;
template <> struct ArtLevel<ArtContour> {
    using Child = ArtStroke;
};
template <> struct ArtLevel<ArtObject> {
    using Child = ArtContour;
};
template <> struct ArtLevel<ArtGroup> {
    using Child = ArtObject;
};
template <> struct ArtLevel<ArtDesign> {
    using Child = ArtGroup;
};
template <class P> using ArtChild = typename ArtLevel<P>::Child;

// A record and its ring link (the link opens the record, so the two convert both ways).
template <class T> CircNode* artLinkOf(T* record)
{
    return record ? &record->link : nullptr;
}
template <class T> T* artRecordOf(CircNode* node)
{
    return reinterpret_cast<T*>(node);
}

// Ring operations on the parent's list; the parent's head pointer follows the ring's head.
template <class P> int artRingInsertAfter(P* parent, ArtChild<P>* child, ArtChild<P>* anchor)
{
    CircNode* head = artLinkOf(parent->first);
    const int result = clistInsertAfter(&head, artLinkOf(anchor), artLinkOf(child));
    parent->first = artRecordOf<ArtChild<P>>(head);
    return result;
}
template <class P> int artRingInsertBefore(P* parent, ArtChild<P>* child, ArtChild<P>* anchor)
{
    CircNode* head = artLinkOf(parent->first);
    const int result = clistInsert(&head, artLinkOf(anchor), artLinkOf(child));
    parent->first = artRecordOf<ArtChild<P>>(head);
    return result;
}
template <class P> int artRingRemove(P* parent, ArtChild<P>* child)
{
    CircNode* head = artLinkOf(parent->first);
    const int result = clistRemove(&head, artLinkOf(child));
    parent->first = artRecordOf<ArtChild<P>>(head);
    return result;
}

// Calls fn(child) for the children in list order for the count stored at the start (last to first
// when backwards), taking each neighbour before the call so that fn may unlink the child. Stops early
// when fn returns true; returns the child it stopped at, else null.
template <class P, class F> ArtChild<P>* artEachChild(P* parent, bool backwards, F fn)
{
    using C = ArtChild<P>;
    if (!parent || !parent->first)
        return nullptr;
    C* child = backwards ? artRecordOf<C>(parent->first->link.prev) : parent->first;
    const int32_t count = parent->count;
    for (int32_t i = 0; i < count && child; ++i) {
        C* neighbour = artRecordOf<C>(backwards ? child->link.prev : child->link.next);
        if (fn(child))
            return child;
        child = neighbour;
    }
    return nullptr;
}

// 1 when the record is one of the parent's children, counting from the first for the stored count.
template <class P> bool artHasChild(P* parent, const ArtChild<P>* record)
{
    if (!record)
        return false;
    return artEachChild(parent, false, [&](ArtChild<P>* child) { return child == record; }) != nullptr;
}

// A stroke's control points (kind 0, through the stroke-type front ends) and their count; no points
// and 0 for a stroke without them or of an unknown type.
inline PointF* artControlPoints(const ArtStroke* stroke)
{
    return static_cast<PointF*>(artStrokePointsData(stroke->points, stroke->type, ART_POINTS_FLOAT));
}
inline int32_t artControlCount(const ArtStroke* stroke)
{
    return artControlPoints(stroke) ? artStrokePointsCount(stroke->points, stroke->type, ART_POINTS_FLOAT)
                                    : 0;
}

// Each level's own operations, reached by overloading from the templates.
inline int32_t artFreeRecord(ArtStroke* r)
{
    return artStrokeFree(r);
}
inline int32_t artFreeRecord(ArtContour* r)
{
    return artContourFree(r);
}
inline int32_t artFreeRecord(ArtObject* r)
{
    return artObjectFree(r);
}
inline int32_t artFreeRecord(ArtGroup* r)
{
    return artGroupFree(r);
}
inline int32_t artFreeRecord(ArtDesign* r)
{
    return artDesignFree(r);
}
inline int32_t artUpdateRecordBox(ArtStroke* r)
{
    return artStrokeUpdateBox(r);
}
inline int32_t artUpdateRecordBox(ArtContour* r)
{
    return artContourUpdateBox(r);
}
inline int32_t artUpdateRecordBox(ArtObject* r)
{
    return artObjectUpdateBox(r);
}
inline int32_t artUpdateRecordBox(ArtGroup* r)
{
    return artGroupUpdateBox(r);
}
inline int32_t artUpdateRecordBox(ArtDesign* r)
{
    return artDesignUpdateBox(r);
}

inline int32_t artRemoveChild(ArtContour* p, ArtStroke* c)
{
    return artContourRemove(p, c);
}
inline int32_t artRemoveChild(ArtObject* p, ArtContour* c)
{
    return artObjectRemove(p, c);
}
inline int32_t artRemoveChild(ArtGroup* p, ArtObject* c)
{
    return artGroupRemove(p, c);
}
inline int32_t artRemoveChild(ArtDesign* p, ArtGroup* c)
{
    return artDesignRemove(p, c);
}
inline int32_t artAppendChild(ArtContour* p, ArtStroke* c)
{
    return artContourAppend(p, c);
}
inline int32_t artAppendChild(ArtObject* p, ArtContour* c)
{
    return artObjectAppend(p, c);
}
inline int32_t artAppendChild(ArtGroup* p, ArtObject* c)
{
    return artGroupAppend(p, c);
}
inline int32_t artAppendChild(ArtDesign* p, ArtGroup* c)
{
    return artDesignAppend(p, c);
}

// Removes the child; the parent's current child falls back to its first when it was the one
// removed (the editing operations' rule).
template <class P> int32_t artRemoveKeepingCurrent(P* parent, ArtChild<P>* child)
{
    const int32_t result = artRemoveChild(parent, child);
    if (result == 0 && parent->current == child)
        parent->current = parent->first;
    return result;
}

// The parent's current child becomes its first when it is not among its children.
template <class P> void artValidateCurrent(P* parent)
{
    if (!artHasChild(parent, parent->current))
        parent->current = parent->first;
}
