// Selection handles of the pattern editor: where the nine handles of a box lie, which handle a
// pointer position hits and which cursor each handle shows. The handle codes are also the ids of
// the transform commands the canvas makes for them. Window-free; the drawing is the canvas's.
//
// Codes: 105 centre (106 the rotation centre in rotation mode); corners 107 bottom-left, 109
// top-left, 111 top-right, 113 bottom-right (one more in rotation mode); edges 115 left, 117
// right, 119 top, 121 bottom in both modes; 101 a knot (a cursor, no handle); -1 none.
#pragma once

#include "elements/pointd.h"
#include "elements/rectd.h"

enum PatHandleIndex {
    kPatHandleCentre,
    kPatHandleBottomLeft,
    kPatHandleTopRight,
    kPatHandleTopLeft,
    kPatHandleBottomRight,
    kPatHandleLeft,
    kPatHandleRight,
    kPatHandleTop,
    kPatHandleBottom,
    kPatHandleCount
};

enum : int {
    kPatCodeKnot = 101,
    kPatCodeMove = 105,
    kPatCodeRotateCentre = 106,
};

// The nine handle positions of a box, in PatHandleIndex order, before the offsets.
void patHandlePoints(const CRectD& box, CPointD points[kPatHandleCount]);
// Moves the handles outward by o (corners on both axes, edges on one; the centre stays).
void patOffsetHandles(double o, CPointD points[kPatHandleCount]);
// (centre.x + cos a x r, centre.y + sin a x r).
void patPointOnCircle(CPointD* out, CPointD centre, double r, double a);
// The handle code at p: the centre (or the rotation centre, with the tolerance doubled in rotation
// mode) first, then the corners and the edges; a point at exactly the tolerance hits.
int patHitHandle(CPointD p, int rotationMode, CPointD rotationCentre, double tolerance, const CRectD& box,
                 double offset);
// The cursor id of a handle code (one of the IDC_CURSOR_ resources or a system cursor id).
int patHandleCursor(int code);
