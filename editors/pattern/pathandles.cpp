/*
 * Works out where a box's handles lie, which one a point touches and which cursor belongs to it.
 * patHitHandle builds the points with patHandlePoints, pushes them outward with patOffsetHandles
 * and tests them in a fixed order; patHandleCursor takes the code it returns. Y grows upward, so a
 * box's top is its larger value.
 */
#include "editors/pattern/pathandles.h"
#include "Zuvo/res/resource.h"

#include <cmath>

void patHandlePoints(const CRectD& box, CPointD points[kPatHandleCount])
{
    const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    points[kPatHandleCentre] = CPointD(cx, cy);
    points[kPatHandleBottomLeft] = CPointD(box.left, box.bottom);
    points[kPatHandleTopRight] = CPointD(box.right, box.top);
    points[kPatHandleTopLeft] = CPointD(box.left, box.top);
    points[kPatHandleBottomRight] = CPointD(box.right, box.bottom);
    points[kPatHandleLeft] = CPointD(box.left, cy);
    points[kPatHandleRight] = CPointD(box.right, cy);
    points[kPatHandleTop] = CPointD(cx, box.top);
    points[kPatHandleBottom] = CPointD(cx, box.bottom);
}

void patOffsetHandles(double o, CPointD points[kPatHandleCount])
{
    // Rows follow PatHandleIndex order, so a change to the enum must be matched here. With o = 3
    // the top-left handle, {-1, 1}, moves 3 left and 3 up.
    static const int sign[kPatHandleCount][2] = {{0, 0},  {-1, -1}, {1, 1}, {-1, 1}, {1, -1},
                                                 {-1, 0}, {1, 0},   {0, 1}, {0, -1}};
    for (int i = 0; i < kPatHandleCount; i++) {
        points[i].x += sign[i][0] * o;
        points[i].y += sign[i][1] * o;
    }
}

void patPointOnCircle(CPointD* out, CPointD centre, double r, double a)
{
    out->x = centre.x + std::cos(a) * r;
    out->y = centre.y + std::sin(a) * r;
}

namespace
{
bool within(CPointD p, CPointD q, double t)
{
    const double dx = p.x - q.x, dy = p.y - q.y;
    return dx * dx + dy * dy <= t * t;
}
} // namespace

int patHitHandle(CPointD p, int rotationMode, CPointD rotationCentre, double tolerance, const CRectD& box,
                 double offset)
{
    CPointD h[kPatHandleCount];
    patHandlePoints(box, h);
    patOffsetHandles(offset, h);
    double t = tolerance;
    // Rotation mode tests the separate rotation centre in place of the box centre, and the doubled
    // tolerance carries on to the corners and edges below.
    if (rotationMode) {
        t *= 2;
        if (within(p, rotationCentre, t))
            return kPatCodeRotateCentre;
    } else if (within(p, h[kPatHandleCentre], t)) {
        return kPatCodeMove;
    }
    const int r = rotationMode ? 1 : 0;
    static const struct {
        int handle, code, rotates;
    } order[] = {{kPatHandleBottomLeft, 107, 1},  {kPatHandleTopRight, 111, 1}, {kPatHandleTopLeft, 109, 1},
                 {kPatHandleBottomRight, 113, 1}, {kPatHandleLeft, 115, 0},     {kPatHandleRight, 117, 0},
                 {kPatHandleTop, 119, 0},         {kPatHandleBottom, 121, 0}};
    // The first match wins, so where the handles of a small box overlap, corners beat edges.
    // Top-right gives 111, or 112 in rotation mode, while the top edge stays 119.
    for (const auto& o : order)
        if (within(p, h[o.handle], t))
            return o.code + (o.rotates ? r : 0);
    return -1;
}

int patHandleCursor(int code)
{
    switch (code) {
    case 101:
        return IDC_CURSOR_POINT;
    case 105:
        return IDC_CURSOR_MOVE;
    case 106:
        return 32515;
    case 107:
    case 111:
        return IDC_CURSOR_SIZE_NESW;
    case 109:
    case 113:
        return IDC_CURSOR_SIZE_NWSE;
    case 108:
    case 110:
    case 112:
    case 114:
        return IDC_CURSOR_ROTATE;
    case 115:
    case 117:
        return IDC_CURSOR_SIZE_WE;
    case 119:
    case 121:
        return IDC_CURSOR_SIZE_NS;
    // A miss (-1) also ends up here, so callers can pass on patHitHandle's result unchecked.
    default:
        return 32512;
    }
}
