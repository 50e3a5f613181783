#include "artwork/artgeom.h"

#include "artwork/artring.h"

#include "engine/geometry/arcs.h"
#include "engine/geometry/cubicspline.h"
#include "engine/geometry/curveseg.h"

#include <cstdlib>
#include <cstring>

// Circles and ellipses take a point every so many degrees.
static constexpr int32_t kAngleStep = 5;

int32_t artShapeTypeFor(int32_t type, int32_t count)
{
    switch (type) {
    case ART_RECTANGLE:
    case ART_ELLIPSE:
    case ART_FIXED_BOX:
        return count < 2 ? int32_t{ART_POLYLINE} : type;
    case ART_ELLIPTIC_ARC:
        return count < 4 ? int32_t{ART_POLYLINE} : type;
    default:
        return type;
    }
}

int32_t artStrokeShapeType(const ArtStroke* stroke)
{
    if (!stroke)
        return 0;
    return artShapeTypeFor(stroke->type, artControlCount(stroke));
}

// ---- Flattening ----

static void mapPoints(PointF* points, int32_t count, const Matrix3F* m)
{
    for (int32_t i = 0; i < count; ++i)
        geomTransformPointH(&points[i], &points[i], m);
}

// The centre, the point on the vertical radius and the point on the horizontal radius of the box
// spanned by the first two control points.
struct BoxAxes {
    PointF vertical, horizontal, centre;
    float minX, minY, maxX, maxY;
};

static BoxAxes boxAxes(const PointF* p)
{
    BoxAxes a;
    a.minX = p[0].x < p[1].x ? p[0].x : p[1].x;
    a.maxX = p[0].x < p[1].x ? p[1].x : p[0].x;
    a.minY = p[0].y < p[1].y ? p[0].y : p[1].y;
    a.maxY = p[0].y < p[1].y ? p[1].y : p[0].y;
    a.centre = PointF{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
    a.vertical = PointF{a.centre.x, a.maxY};
    a.horizontal = PointF{a.maxX, a.centre.y};
    return a;
}

// A display array of count points, or null when the count is out of range or memory is short.
static ArtPoints* newDisplay(int64_t count)
{
    if (count < 0 || count > INT32_MAX / 8)
        return nullptr;
    ArtPoints* display = artPointsNew(ART_POINTS_FLOAT, static_cast<int32_t>(count));
    if (display && count > 0 && !display->points) {
        artPointsFree(display, ART_POINTS_FLOAT);
        return nullptr;
    }
    return display;
}

static PointF* displayPoints(ArtPoints* display)
{
    return static_cast<PointF*>(display->points);
}

// Fills the display points of the stroke's shape; null when they cannot be made.
static ArtPoints* flattenShape(const ArtStroke* stroke, int32_t steps)
{
    const int32_t n = artControlCount(stroke);
    const PointF* p = artControlPoints(stroke);
    const int64_t s = steps;
    const int32_t type = artStrokeShapeType(stroke);
    const bool curves = steps >= 1;
    ArtPoints* display = nullptr;
    int32_t made = 0;
    switch (type) {
    case ART_CURVE:
        if (curves && n == 3) {
            if ((display = newDisplay(2 * s)))
                geomQuadraticThrough3(p[0], p[1], p[2], displayPoints(display), 2 * steps);
            return display;
        }
        if (curves && n >= 4) {
            if ((display = newDisplay(s * (n + 1))) &&
                geomSplineThroughPoints(p, n, displayPoints(display), steps) != 0) {
                artPointsFree(display, ART_POINTS_FLOAT);
                display = nullptr;
            }
            return display;
        }
        break;
    case ART_RECTANGLE:
        if ((display = newDisplay(5))) {
            const BoxAxes a = boxAxes(p);
            PointF* d = displayPoints(display);
            d[0] = PointF{a.minX, a.minY};
            d[1] = PointF{a.maxX, a.minY};
            d[2] = PointF{a.maxX, a.maxY};
            d[3] = PointF{a.minX, a.maxY};
            d[4] = d[0];
            mapPoints(d, 5, &stroke->matrix);
        }
        return display;
    case ART_ELLIPSE:
        if ((display = newDisplay(360 / kAngleStep))) {
            const BoxAxes a = boxAxes(p);
            geomEllipsePoints(a.vertical, a.horizontal, a.centre, kAngleStep, displayPoints(display));
            mapPoints(displayPoints(display), display->count, &stroke->matrix);
        }
        return display;
    case ART_ARC:
        if (n > 2) {
            if ((display = newDisplay(80))) {
                geomArcThrough3(p[0], p[1], p[2], kAngleStep, &made, displayPoints(display));
                artPointsResize(display, ART_POINTS_FLOAT, made);
            }
            return display;
        }
        break;
    case ART_BSPLINE:
        if (curves && n >= 4) {
            if ((display = newDisplay(s * (n - 3))))
                geomBSplinePolyline(p, n, displayPoints(display), steps);
            return display;
        }
        break;
    case ART_ELLIPTIC_ARC:
        if ((display = newDisplay(360 / kAngleStep + 1))) {
            const BoxAxes a = boxAxes(p);
            geomEllipticArc(a.vertical, a.horizontal, a.centre, p[2], p[3], kAngleStep, &made,
                            displayPoints(display));
            artPointsResize(display, ART_POINTS_FLOAT, made);
            mapPoints(displayPoints(display), display->count, &stroke->matrix);
        }
        return display;
    case ART_PINNED_BSPLINE:
        if (curves && n >= 4) {
            if ((display = newDisplay(s * (n - 3) + 2))) {
                PointF* d = displayPoints(display);
                d[0] = p[0];
                geomBSplinePolyline(p, n, d + 1, steps);
                d[display->count - 1] = p[n - 1];
            }
            return display;
        }
        break;
    default:
        break;
    }
    // Polylines, fixed boxes and the shapes kept as their control points.
    if ((display = newDisplay(n)) && n > 0)
        memcpy(display->points, p, static_cast<size_t>(n) * sizeof(PointF));
    return display;
}

int32_t artStrokeFlatten(ArtStroke* stroke, int32_t steps)
{
    if (!stroke)
        return 0;
    if (stroke->display) {
        free(stroke->display->points);
        free(stroke->display);
    }
    stroke->display = nullptr;
    stroke->displayKind = ART_POINTS_FLOAT;
    if (stroke->type < 1 || stroke->type > 9)
        return 0;
    stroke->display = flattenShape(stroke, steps);
    artPointsUpdateBox(stroke->display, ART_POINTS_FLOAT);
    return 0;
}

static int flattenVisitor(ArtStroke* stroke, void* steps)
{
    return artStrokeFlatten(stroke, *static_cast<int32_t*>(steps));
}

int32_t artContourFlatten(ArtContour* contour, int32_t steps)
{
    return artContourForEachStroke(contour, flattenVisitor, &steps);
}

int32_t artObjectFlatten(ArtObject* object, int32_t steps)
{
    return artObjectForEachStroke(object, flattenVisitor, &steps);
}

int32_t artGroupFlatten(ArtGroup* group, int32_t steps)
{
    return artGroupForEachStroke(group, flattenVisitor, &steps);
}

int32_t artDesignFlatten(ArtDesign* design)
{
    if (!design)
        return 0;
    int32_t steps = design->flattenSteps;
    return artDesignForEachStroke(design, flattenVisitor, &steps);
}

// ---- Display index to control index ----

int32_t artStrokeSegmentToControl(const ArtStroke* stroke, int32_t* index)
{
    if (!stroke || !index || !stroke->display || stroke->displayKind != ART_POINTS_FLOAT)
        return 0;
    const int32_t n = artControlCount(stroke);
    const int32_t d = artPointsCount(stroke->display, ART_POINTS_FLOAT);
    if (n == 0)
        return 0;
    if (stroke->type == ART_CURVE) {
        const int32_t per = n == 3 ? d / 2 : d / (n + 1);
        if (per == 0 || n < 3)
            return 0;
        const int32_t i = n > 3 ? *index / per - 1 : *index / per;
        *index = i < 0 ? 0 : i;
    } else if (stroke->type == ART_BSPLINE || stroke->type == ART_PINNED_BSPLINE) {
        const int32_t per = d / n;
        if (per == 0)
            return 0;
        *index = static_cast<int32_t>((static_cast<int64_t>(*index) + per - 1) / per);
    }
    return 0;
}

// ---- Transforms ----

int32_t artStrokeTransform(ArtStroke* stroke, const Matrix3F* t)
{
    if (!stroke || !t)
        return 0;
    const int32_t n = artControlCount(stroke);
    if (n == 0)
        return 0;
    geomMat3Multiply(&stroke->matrix, t, &stroke->matrix);
    switch (artStrokeShapeType(stroke)) {
    case ART_POLYLINE:
    case ART_CURVE:
    case ART_ARC:
    case ART_BSPLINE:
    case ART_PINNED_BSPLINE:
        mapPoints(artControlPoints(stroke), n, t);
        break;
    default:
        break;
    }
    return 0;
}

static int transformVisitor(ArtStroke* stroke, void* t)
{
    return artStrokeTransform(stroke, static_cast<const Matrix3F*>(t));
}

int32_t artContourTransform(ArtContour* contour, const Matrix3F* t)
{
    return t ? artContourForEachStroke(contour, transformVisitor, const_cast<Matrix3F*>(t)) : 0;
}

int32_t artObjectTransform(ArtObject* object, const Matrix3F* t)
{
    return t ? artObjectForEachStroke(object, transformVisitor, const_cast<Matrix3F*>(t)) : 0;
}

int32_t artGroupTransform(ArtGroup* group, const Matrix3F* t)
{
    return t ? artGroupForEachStroke(group, transformVisitor, const_cast<Matrix3F*>(t)) : 0;
}

int32_t artDesignTransform(ArtDesign* design, const Matrix3F* t)
{
    return t ? artDesignForEachStroke(design, transformVisitor, const_cast<Matrix3F*>(t)) : 0;
}

int32_t artStrokeTransformDisplay(ArtStroke* stroke, const Matrix3F* t)
{
    if (!stroke || !t || !stroke->display || stroke->displayKind != ART_POINTS_FLOAT)
        return 0;
    PointF* d = static_cast<PointF*>(artPointsData(stroke->display, ART_POINTS_FLOAT));
    if (d)
        mapPoints(d, stroke->display->count, t);
    return 0;
}

static int transformDisplayVisitor(ArtStroke* stroke, void* t)
{
    return artStrokeTransformDisplay(stroke, static_cast<const Matrix3F*>(t));
}

int32_t artContourTransformDisplay(ArtContour* contour, const Matrix3F* t)
{
    return t ? artContourForEachStroke(contour, transformDisplayVisitor, const_cast<Matrix3F*>(t)) : 0;
}

int32_t artObjectTransformDisplay(ArtObject* object, const Matrix3F* t)
{
    return t ? artObjectForEachStroke(object, transformDisplayVisitor, const_cast<Matrix3F*>(t)) : 0;
}

int32_t artGroupTransformDisplay(ArtGroup* group, const Matrix3F* t)
{
    return t ? artGroupForEachStroke(group, transformDisplayVisitor, const_cast<Matrix3F*>(t)) : 0;
}

int32_t artDesignTransformDisplay(ArtDesign* design, const Matrix3F* t)
{
    return t ? artDesignForEachStroke(design, transformDisplayVisitor, const_cast<Matrix3F*>(t)) : 0;
}
