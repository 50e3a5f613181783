/*
 * Converts coordinates between a design's window, in artwork units, and its device rectangle, in
 * whole canvas units, and keeps strokes' display points mapped into device points. The scales are
 * worked out when the device rectangle is set, from the window of that moment, so set the window
 * first, then the device, then the aspect, which alters the y scale and moves the device top. The
 * tree functions run artStrokeMapToDevice on the strokes below a record, which needs display
 * points made by an earlier flattening.
 */
#include "artwork/artmap.h"

#include <algorithm>
#include <cmath>

int32_t artDesignSetWindow(ArtDesign* design, float x1, float y1, float x2, float y2)
{
    if (!design)
        return 0;
    design->window.left = std::min(x1, x2);
    design->window.top = std::min(y1, y2);
    design->window.right = std::max(x1, x2);
    design->window.bottom = std::max(y1, y2);
    return 0;
}

// Canvas units per artwork unit for a device span and a window span; the old scale for a negative
// window span, 1 for a zero one.
static float mapScale(int32_t low, int32_t high, float windowLow, float windowHigh, float old)
{
    if (windowHigh < windowLow)
        return old;
    if (windowHigh == windowLow)
        return 1.0f;
    // The device bounds are inclusive, hence the added 1: device 0 to 99 over window 0 to 50 gives
    // 100 / 50 = 2. Working in double keeps the int32 difference from overflowing.
    return static_cast<float>((static_cast<double>(high) - low + 1.0) /
                              (static_cast<double>(windowHigh) - windowLow));
}

int32_t artDesignSetDevice(ArtDesign* design, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!design)
        return 0;
    EngRect& d = design->device;
    d.left = std::min(x1, x2);
    d.top = std::min(y1, y2);
    d.right = std::max(x1, x2);
    d.bottom = std::max(y1, y2);
    const RectF& w = design->window;
    design->xScale = mapScale(d.left, d.right, w.left, w.right, design->xScale);
    design->yScale = mapScale(d.top, d.bottom, w.top, w.bottom, design->yScale);
    return 0;
}

int32_t artDesignSetAspect(ArtDesign* design, double factor)
{
    if (!design)
        return 0;
    const double oldScale = design->yScale;
    const double newScale = factor * design->xScale;
    const double height = static_cast<double>(design->window.bottom) - design->window.top;
    // Half the change in mapped height goes to the top, which keeps the picture centred. With a
    // window height of 100, an old scale of 2 and a new one of 1, the top grows by 50; the bottom
    // stays. The sum is made in 64 bits and then clamped, so it cannot wrap.
    const int64_t moved =
        static_cast<int64_t>(design->device.top) + artPointsTruncate(height * (oldScale - newScale) / 2.0);
    design->device.top = static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
    design->yScale = static_cast<float>(newScale);
    return 0;
}

// The y scale in force: divided by the aspect when the flag asks for it.
static double yFactor(const ArtDesign* design)
{
    double s = design->yScale;
    // With a y scale of 2 and an aspect of 0.5 the factor is 4. Both mapping directions use it, so
    // they stay inverse to each other.
    if ((design->mappingFlags & ART_MAP_ASPECT) != 0)
        s /= design->aspect;
    return s;
}

int32_t artMapToDevice(const ArtDesign* design, double x, double y, int32_t* dx, int32_t* dy)
{
    // A null design leaves the outputs untouched, so callers must check the result. Otherwise,
    // with window left 10, x scale 2 and device left 5, an x of 12.5 becomes 2.5 x 2 + 5 = 10.
    if (!design)
        return 1;
    *dx = artPointsTruncate((x - design->window.left) * design->xScale + design->device.left);
    *dy = artPointsTruncate((y - design->window.top) * yFactor(design) + design->device.top);
    return 0;
}

int32_t artMapFromDevice(const ArtDesign* design, int32_t dx, int32_t dy, double* x, double* y)
{
    if (!design)
        return 1;
    *x = (static_cast<double>(dx) - design->device.left) / design->xScale + design->window.left;
    *y = (static_cast<double>(dy) - design->device.top) / yFactor(design) + design->window.top;
    return 0;
}

int32_t artScaleToDevice(const ArtDesign* design, double x, double y, int32_t* dx, int32_t* dy)
{
    if (!design)
        return 1;
    *dx = artPointsTruncate(x * design->xScale);
    *dy = artPointsTruncate(y * yFactor(design));
    return 0;
}

int32_t artScaleFromDevice(const ArtDesign* design, int32_t dx, int32_t dy, double* x, double* y)
{
    if (!design)
        return 1;
    *x = dx / static_cast<double>(design->xScale);
    *y = dy / yFactor(design);
    return 0;
}

// The kind must match how the block was made, and neither it nor the index is checked here.
// Fixed-point kinds are scaled by their unit: a stored 1536 of kind ART_POINTS_FIX10 gives 1.5.
void artDisplayPoint(const ArtPoints* display, int32_t kind, int32_t i, double* x, double* y)
{
    switch (kind) {
    case ART_POINTS_FLOAT: {
        const PointF p = static_cast<const PointF*>(display->points)[i];
        *x = p.x;
        *y = p.y;
        return;
    }
    case ART_POINTS_INT16: {
        const ArtPoint16 p = static_cast<const ArtPoint16*>(display->points)[i];
        *x = p.x;
        *y = p.y;
        return;
    }
    default: {
        const PointI p = static_cast<const PointI*>(display->points)[i];
        const double unit = kind == ART_POINTS_FIX10   ? 1.0 / 1024
                            : kind == ART_POINTS_FIX16 ? 1.0 / 65536
                                                       : 1.0;
        *x = p.x * unit;
        *y = p.y * unit;
        return;
    }
    }
}

int32_t artStrokeMapToDevice(const ArtDesign* design, ArtStroke* stroke)
{
    if (!design || !stroke || !stroke->display || stroke->display->count <= 0 || !stroke->display->points)
        return 0;
    // Cleared before any work, so an unreadable kind or a failed allocation leaves the device
    // points marked as not valid.
    stroke->deviceValid = 0;
    const int32_t kind = stroke->displayKind;
    if (kind > ART_POINTS_FIX16)
        return 0;
    const int32_t count = stroke->display->count;
    if (!stroke->device) {
        stroke->device = artPointsNew(ART_POINTS_INT32, count);
        if (!stroke->device)
            return 2;
        if (stroke->device->count != count) {
            artPointsFree(stroke->device, ART_POINTS_INT32);
            stroke->device = nullptr;
            return 2;
        }
    } else if (stroke->device->count != count) {
        if (artPointsResize(stroke->device, ART_POINTS_INT32, count) != 0)
            return 3;
    }
    PointI* out = static_cast<PointI*>(stroke->device->points);
    for (int32_t i = 0; i < count; i++) {
        double x, y;
        artDisplayPoint(stroke->display, kind, i, &x, &y);
        int32_t dx, dy;
        artMapToDevice(design, x, y, &dx, &dy);
        out[i] = PointI{dx, dy};
    }
    artPointsUpdateBox(stroke->device, ART_POINTS_INT32);
    stroke->deviceValid = 1;
    return 0;
}

// The result is dropped so that one failing stroke does not stop the walk; its deviceValid of 0
// still shows the failure.
static int mapStroke(ArtStroke* stroke, void* user)
{
    artStrokeMapToDevice(static_cast<const ArtDesign*>(user), stroke);
    return 0;
}

int32_t artContourMapToDevice(const ArtDesign* design, ArtContour* contour)
{
    return artContourForEachStroke(contour, mapStroke, const_cast<ArtDesign*>(design)), 0;
}

int32_t artObjectMapToDevice(const ArtDesign* design, ArtObject* object)
{
    return artObjectForEachStroke(object, mapStroke, const_cast<ArtDesign*>(design)), 0;
}

int32_t artGroupMapToDevice(const ArtDesign* design, ArtGroup* group)
{
    return artGroupForEachStroke(group, mapStroke, const_cast<ArtDesign*>(design)), 0;
}

// The mapping comes from design and the strokes from record, which may be two different designs.
int32_t artDesignMapToDevice(const ArtDesign* design, ArtDesign* record)
{
    return artDesignForEachStroke(record, mapStroke, const_cast<ArtDesign*>(design)), 0;
}
