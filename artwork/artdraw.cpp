/*
 * Draws and fills the strokes of an artwork tree on a raster canvas, and draws square handles on
 * their points. Outlines come either from a stroke's device array, which must be flagged valid and
 * overlap the clip, or from its display array, whose points are turned into integers while
 * drawing. Calls for a contour, object, group or design walk down the linked lists to the same
 * stroke helpers, so a stroke that cannot be drawn is skipped and the walk goes on. Handles start
 * from design points, are mapped to the device one by one, and share one set of sizes and colours
 * for the whole program. The public functions return 0 whether or not anything was drawn.
 */
#include "artwork/artdraw.h"

#include "artwork/artgeom.h"
#include "artwork/artmap.h"
#include "engine/geometry/rectops.h"
#include "imaging/raster.h"
#include "imaging/rasterfill.h"
#include "imaging/rasterline.h"
#include "imaging/rasterpen.h"

#include <cstddef>
#include <vector>

// Integer point arrays and the canvas fills' polygon record share one layout.
static_assert(offsetof(ArtPoints, box) == offsetof(PolyRecord, minX), "box where the polygon's box is");
static_assert(offsetof(ArtPoints, count) == offsetof(PolyRecord, count),
              "count where the polygon's count is");
static_assert(offsetof(ArtPoints, points) == offsetof(PolyRecord, points),
              "points where the polygon's points are");
static_assert(sizeof(ArtPoints) == sizeof(PolyRecord), "one record size");

namespace
{

// Half sizes are in device units and are added after mapping, so handles keep their size at any
// zoom. The default half of 2 puts the frame 2 units from the centre on each side.
struct HandleSettings {
    int32_t markedHalf = 2;
    int32_t unmarkedHalf = 2;
    int32_t unmarkedInside = 5;
    int32_t markedInside = 2;
    int32_t frame = 0;
};
HandleSettings handles;

// a + b saturated at the 32-bit range.
int32_t addSaturated(int32_t a, int64_t b)
{
    // The sum is formed in 64 bits, so it cannot wrap before the clamp: 2147483647 + 10 gives
    // 2147483647, not a negative coordinate.
    const int64_t v = a + b;
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

bool drawableDepth(const RasterCanvas* canvas)
{
    const uint16_t bits = rasterGetBitsPerPixel(canvas);
    return bits == 8 || bits == 24;
}

// On 24 bits the colour is packed with red in the lowest byte: red 255, green 128, blue 0 gives
// 255 + 32768 = 33023. On the other depth the stroke's own colour value is used.
int32_t strokeColour(const RasterCanvas* canvas, const ArtStroke* stroke)
{
    if (rasterGetBitsPerPixel(canvas) == 24)
        return stroke->red | stroke->green << 8 | stroke->blue << 16;
    return stroke->colour;
}

// The polygon record of an integer point array, its box and points shared with the array.
PolyRecord polygonOf(const ArtPoints* points)
{
    // The box is stored as left, top, right, bottom. Only the numbers are copied; the record still
    // points at the array's own points and must not outlive them.
    const ArtPointsBox box = points->box;
    return PolyRecord{
        0, box.i[0], box.i[1], box.i[2], box.i[3], points->count, static_cast<int32_t*>(points->points)};
}

// A polygon of the display points, truncated to integers, with its box.
struct IntPolygon {
    // x and y alternate. Adding several strokes runs their points on into one polygon, with no
    // break between strokes.
    std::vector<int32_t> xy;
    void add(const ArtStroke* stroke)
    {
        for (int32_t i = 0; i < stroke->display->count; i++) {
            double x, y;
            artDisplayPoint(stroke->display, stroke->displayKind, i, &x, &y);
            xy.push_back(artPointsTruncate(x));
            xy.push_back(artPointsTruncate(y));
        }
    }
    void fill(RasterCanvas* canvas, int32_t colour)
    {
        if (xy.empty())
            return;
        // The record starts with a zero box, so the bounds have to be worked out from the points
        // before the fill gets it. It points into the vector, which must not grow until the fill
        // returns.
        PolyRecord p{0, 0, 0, 0, 0, static_cast<int32_t>(xy.size() / 2), xy.data()};
        polygonUpdateBounds(&p);
        rasterSetColor(canvas, colour);
        rasterFillPolygon(canvas, &p);
    }
};

// Point kinds above the 16-bit fixed kind are refused here, before artDisplayPoint is asked to
// read the array by its kind.
bool hasDisplay(const ArtStroke* stroke)
{
    return stroke->display && stroke->display->count > 0 && stroke->display->points &&
           stroke->displayKind <= ART_POINTS_FIX16;
}

// Only the exact value 1 marks the device points as usable; any other nonzero value counts as not
// valid.
bool hasDevice(const ArtStroke* stroke)
{
    return stroke->deviceValid == 1 && stroke->device && stroke->device->count > 0 && stroke->device->points;
}

// The stroke's device box, moved by the offset, overlaps the canvas clip.
bool visible(const RasterCanvas* canvas, const ArtStroke* stroke, int32_t dx, int32_t dy)
{
    if (!hasDevice(stroke))
        return false;
    const ArtPointsBox b = stroke->device->box;
    // A box from 10 to 20 moved by a dx of 100 is tested as 110 to 120. Saturating keeps a box
    // near the integer limit from wrapping round to the other side of the canvas.
    const EngRect box{addSaturated(b.i[0], dx), addSaturated(b.i[1], dy), addSaturated(b.i[2], dx),
                      addSaturated(b.i[3], dy)};
    const RasterRect c = rasterGetClip(canvas);
    const EngRect clip{c.left, c.top, c.right, c.bottom};
    // An empty clip, with left beyond right or top beyond bottom, is ruled out before the
    // intersection test. That test returns 0 for an overlap, and the null first argument says that
    // the common rectangle is not wanted.
    return c.left <= c.right && c.top <= c.bottom && geomRectIntersect(nullptr, &box, &clip) == 0;
}

// Joins consecutive points with the stroke's pen: the pen line for a pen of 2 x 2 or more, the
// thin line for a width below 2, else the thick line of that width.
template <class PointAt>
void penOutline(RasterCanvas* canvas, const ArtStroke* stroke, int32_t count, PointAt at)
{
    // A single point has no segment and draws nothing. The last point is not joined back to the
    // first, so a closed outline must repeat its first point.
    if (count < 2)
        return;
    rasterSetColor(canvas, strokeColour(canvas, stroke));
    const int32_t w = stroke->penWidth, h = stroke->penHeight;
    int32_t x0, y0;
    at(0, &x0, &y0);
    for (int32_t i = 1; i < count; i++) {
        int32_t x1, y1;
        at(i, &x1, &y1);
        // The order of the tests matters: a 2 x 2 pen takes the pen line, 1 x 5 the thin line
        // because its width is below 2, and 3 x 1 the thick line of width 3.
        if (w >= 2 && h >= 2)
            rasterPenLine(canvas, x0, y0, x1, y1, w, h);
        else if (w < 2)
            rasterLine(canvas, x0, y0, x1, y1);
        else
            rasterThickLine(canvas, x0, y0, x1, y1, w);
        // The end of this segment starts the next one, so each point is fetched and converted only
        // once.
        x0 = x1;
        y0 = y1;
    }
}

// Visits every contour below a record, children in list order for their stored counts.
template <class Fn> void eachContour(ArtContour* contour, Fn fn)
{
    if (contour)
        fn(contour);
}
template <class Fn> void eachContour(ArtObject* object, Fn fn)
{
    if (!object)
        return;
    ArtContour* c = object->first;
    // The walk ends at the stored count or at the end of the list, whichever comes first, so a
    // count larger than the list does no harm. The next link is read after fn returns: fn must not
    // free or unlink the record it is given.
    for (int32_t i = 0; i < object->count && c; i++, c = artContourNext(c))
        fn(c);
}
template <class Fn> void eachObject(ArtGroup* group, Fn fn)
{
    if (!group)
        return;
    ArtObject* o = group->first;
    for (int32_t i = 0; i < group->count && o; i++, o = artObjectNext(o))
        fn(o);
}
template <class Fn> void eachObject(ArtDesign* design, Fn fn)
{
    if (!design)
        return;
    ArtGroup* g = design->first;
    // fn is copied for each group, so a callable that gathers results must hold them by reference.
    for (int32_t i = 0; i < design->count && g; i++, g = artGroupNext(g))
        eachObject(g, fn);
}
template <class Fn> void eachStroke(ArtContour* contour, Fn fn)
{
    if (!contour)
        return;
    ArtStroke* s = contour->first;
    for (int32_t i = 0; i < contour->count && s; i++, s = artStrokeNext(s))
        fn(s);
}

// Calls fn for every stroke below any record through the tree's walks.
template <class Record, class Fn>
void forStrokes(Record* record, int32_t (*walk)(Record*, ArtStrokeFn, void*), Fn fn)
{
    // The tree walks take a plain function pointer, so the lambda captures nothing and gets fn's
    // address through the user pointer. fn lives in this call's frame, which lasts as long as the
    // walk. The callback returns 0 for each stroke, and the walk's own result is dropped.
    walk(
        record, [](ArtStroke* s, void* user) { return (*static_cast<Fn*>(user))(s), 0; }, &fn);
}

void drawHandleAt(const ArtDesign* design, RasterCanvas* canvas, double x, double y, bool marked)
{
    if (!drawableDepth(canvas))
        return;
    int32_t cx, cy;
    // A point that cannot be mapped to the device gets no handle.
    if (artMapToDevice(design, x, y, &cx, &cy) != 0)
        return;
    // The half size is held in 64 bits so that negating it below cannot overflow, whatever value
    // was set.
    const int64_t h = marked ? handles.markedHalf : handles.unmarkedHalf;
    rasterSetColor(canvas, handles.frame);
    rasterRectOutline(canvas, addSaturated(cx, -h), addSaturated(cy, -h), addSaturated(cx, h),
                      addSaturated(cy, h));
    // With a half size of 2 at (100, 50) the frame runs from (98, 48) to (102, 52) and the inside
    // from (99, 49) to (101, 51). A half size of 0 has no inside, only the frame.
    if (h >= 1) {
        rasterSetColor(canvas, marked ? handles.markedInside : handles.unmarkedInside);
        rasterFillRect(canvas, addSaturated(cx, 1 - h), addSaturated(cy, 1 - h), addSaturated(cx, h - 1),
                       addSaturated(cy, h - 1));
    }
}

// Draws one handle for each defining point of a shape. The caller decides whether they look
// marked; the points themselves carry no such state.
void shapeHandles(const ArtDesign* design, RasterCanvas* canvas, const ArtPoints* points, int32_t type,
                  const Matrix3F* matrix, bool marked)
{
    if (!points || points->count <= 0 || !points->points)
        return;
    const PointF* p = static_cast<const PointF*>(points->points);
    const int32_t n = points->count;
    // The matrix is applied only when the shape type asks for it and a matrix was given; otherwise
    // the point is taken as it stands.
    auto handle = [&](PointF q, bool mapped) {
        if (mapped && matrix) {
            PointF out;
            geomTransformPointH(&out, &q, matrix);
            q = out;
        }
        drawHandleAt(design, canvas, q.x, q.y, marked);
    };
    // A box shape without the points it needs shows every point it has, as picking tests them.
    type = artShapeTypeFor(type, n);
    // The switch has to use the type returned above: the box cases read p[1], and the elliptic arc
    // p[2] and p[3], without looking at the count again.
    switch (type) {
    case ART_POLYLINE:
    case ART_CURVE:
    case ART_ARC:
    case ART_BSPLINE:
    case ART_PINNED_BSPLINE:
        for (int32_t i = 0; i < n; i++)
            handle(p[i], false);
        break;
    case ART_RECTANGLE:
    case ART_ELLIPSE:
    case ART_FIXED_BOX:
    case ART_ELLIPTIC_ARC: {
        // Two opposite corners define the box: (0, 0) and (10, 5) give handles at (0, 0), (10, 0),
        // (10, 5) and (0, 5). The corners are built before the matrix is applied, so the handles
        // of a rotated box sit on its rotated corners.
        const PointF a = p[0], b = p[1];
        // The fixed box is the one box shape whose corners ignore the matrix.
        const bool mapped = type != ART_FIXED_BOX;
        for (PointF q : {PointF{a.x, a.y}, PointF{b.x, a.y}, PointF{b.x, b.y}, PointF{a.x, b.y}})
            handle(q, mapped);
        if (type == ART_ELLIPTIC_ARC) {
            // The elliptic arc has two more points of its own after the corners, moved by the same
            // matrix.
            handle(p[2], true);
            handle(p[3], true);
        }
        break;
    }
    default:
        break;
    }
}

// A marked stroke gets marked handles in either mode; an unmarked one gets handles only when `all`
// is set. The handles use the design points, yet a stroke whose device points are not valid shows
// none.
void strokeHandles(const ArtDesign* design, RasterCanvas* canvas, ArtStroke* stroke, bool all)
{
    if (!stroke || stroke->deviceValid != 1 || !stroke->points)
        return;
    const Matrix3F m = stroke->matrix;
    if (stroke->mark)
        shapeHandles(design, canvas, stroke->points, stroke->type, &m, true);
    else if (all)
        shapeHandles(design, canvas, stroke->points, stroke->type, &m, false);
}

// Fills the device arrays together, even-odd across all of them.
void fillTogether(RasterCanvas* canvas, const std::vector<ArtStroke*>& strokes, int32_t colour)
{
    std::vector<PolyRecord> polygons;
    // Callers pass only strokes that hasDevice accepted, because the device array is read here
    // without a check.
    for (ArtStroke* s : strokes)
        polygons.push_back(polygonOf(s->device));
    // The pointers are taken in a second pass, once all records are in place: growing the first
    // vector could move its records and leave earlier pointers dangling.
    std::vector<PolyRecord*> list;
    for (PolyRecord& p : polygons)
        list.push_back(&p);
    if (list.empty())
        return;
    rasterSetColor(canvas, colour);
    rasterFillPolygons(canvas, list.data(), static_cast<int32_t>(list.size()));
}

// Arcs, elliptic arcs and fixed boxes are not filled on their own. The fill of several strokes
// together does not ask this.
bool fillableType(int32_t type)
{
    return type == ART_POLYLINE || type == ART_CURVE || type == ART_RECTANGLE || type == ART_ELLIPSE ||
           type == ART_BSPLINE || type == ART_PINNED_BSPLINE;
}

} // namespace

// Draws the outline moved by an offset without changing the stored points, so one array can be
// shown at several places.
int32_t artStrokeDrawDeviceAt(RasterCanvas* canvas, ArtStroke* stroke, int32_t dx, int32_t dy)
{
    if (!stroke || !drawableDepth(canvas) || !visible(canvas, stroke, dx, dy))
        return 0;
    const PointI* p = static_cast<const PointI*>(stroke->device->points);
    penOutline(canvas, stroke, stroke->device->count, [&](int32_t i, int32_t* x, int32_t* y) {
        // The points saturate just as the box did in the visibility test, so both agree on where
        // the stroke lies.
        const PointI q = p[i];
        *x = addSaturated(q.x, dx);
        *y = addSaturated(q.y, dy);
    });
    return 0;
}

int32_t artStrokeDrawDevice(RasterCanvas* canvas, ArtStroke* stroke)
{
    return artStrokeDrawDeviceAt(canvas, stroke, 0, 0);
}

// Defines a pair of functions for one tree level, the second being the first with a zero offset.
// The level's name is pasted into the name of its stroke walk, so a new level needs a matching
// ForEachStroke function.
#define ART_DRAW_DEVICE_LEVEL(Level, Type)                                                                   \
    int32_t art##Level##DrawDeviceAt(RasterCanvas* canvas, Type* record, int32_t dx, int32_t dy)             \
    {                                                                                                        \
        forStrokes(record, art##Level##ForEachStroke,                                                        \
                   [&](ArtStroke* s) { artStrokeDrawDeviceAt(canvas, s, dx, dy); });                         \
        return 0;                                                                                            \
    }                                                                                                        \
    int32_t art##Level##DrawDevice(RasterCanvas* canvas, Type* record)                                       \
    {                                                                                                        \
        return art##Level##DrawDeviceAt(canvas, record, 0, 0);                                               \
    }
ART_DRAW_DEVICE_LEVEL(Contour, ArtContour)
ART_DRAW_DEVICE_LEVEL(Object, ArtObject)
ART_DRAW_DEVICE_LEVEL(Group, ArtGroup)
ART_DRAW_DEVICE_LEVEL(Design, ArtDesign)
#undef ART_DRAW_DEVICE_LEVEL

int32_t artStrokeDraw(RasterCanvas* canvas, ArtStroke* stroke, uint16_t contourFlags, uint8_t fillColour)
{
    if (!stroke || !hasDisplay(stroke) || !drawableDepth(canvas))
        return 0;
    // Both bits must be set for a fill: flags of 0x02 or 0x04 alone still draw the outline with
    // the stroke's pen and colour.
    if ((contourFlags & 0x06) == 0x06) {
        IntPolygon polygon;
        polygon.add(stroke);
        polygon.fill(canvas, fillColour);
        return 0;
    }
    penOutline(canvas, stroke, stroke->display->count, [&](int32_t i, int32_t* x, int32_t* y) {
        double fx, fy;
        artDisplayPoint(stroke->display, stroke->displayKind, i, &fx, &fy);
        *x = artPointsTruncate(fx);
        *y = artPointsTruncate(fy);
    });
    return 0;
}

int32_t artContourDraw(RasterCanvas* canvas, ArtContour* contour, int32_t which)
{
    if (!contour || !drawableDepth(canvas))
        return 0;
    // 0 takes every stroke, 1 the marked and 2 the unmarked ones. For 2 the left side is false, so
    // only a stroke with a zero mark matches.
    auto chosen = [which](const ArtStroke* s) { return which == 0 || (which == 1) == (s->mark != 0); };
    if (which < 0 || which > 2)
        return 0;
    // The whole flag word is compared, not one bit: a glyph contour with a further flag set is
    // drawn stroke by stroke. Here the chosen strokes are pieces of one outline, so their points
    // are joined into a single polygon before filling.
    if (contour->flags == ART_CONTOUR_GLYPH) {
        IntPolygon polygon;
        eachStroke(contour, [&](ArtStroke* s) {
            if (chosen(s) && hasDisplay(s))
                polygon.add(s);
        });
        polygon.fill(canvas, contour->colour);
        return 0;
    }
    eachStroke(contour, [&](ArtStroke* s) {
        if (chosen(s))
            artStrokeDraw(canvas, s, contour->flags, contour->colour);
    });
    return 0;
}

// The selector is handed down unchanged; artContourDraw turns away values outside 0 to 2.
int32_t artObjectDraw(RasterCanvas* canvas, ArtObject* object, int32_t which)
{
    eachContour(object, [&](ArtContour* c) { artContourDraw(canvas, c, which); });
    return 0;
}

int32_t artGroupDraw(RasterCanvas* canvas, ArtGroup* group, int32_t which)
{
    eachObject(group, [&](ArtObject* o) { artObjectDraw(canvas, o, which); });
    return 0;
}

int32_t artDesignDraw(RasterCanvas* canvas, ArtDesign* design, int32_t which)
{
    eachObject(design, [&](ArtObject* o) { artObjectDraw(canvas, o, which); });
    return 0;
}

int32_t artStrokeFillDevice(RasterCanvas* canvas, ArtStroke* stroke, int32_t colour)
{
    // The visibility test also proves that the device array exists, which polygonOf needs.
    if (!stroke || !fillableType(stroke->type) || !visible(canvas, stroke, 0, 0))
        return 0;
    PolyRecord polygon = polygonOf(stroke->device); // a copy: the stroke's device box stays
    rasterSetColor(canvas, colour);
    rasterFillPolygon(canvas, &polygon);
    return 0;
}

int32_t artContourFillDevice(RasterCanvas* canvas, ArtContour* contour)
{
    if (!contour || !rasterIsValid(canvas))
        return 0;
    // Filling the strokes in one even-odd call keeps holes open: a square inside a square leaves a
    // ring. Filled one after another, as below, the inner square would be painted over in the same
    // colour.
    if (contour->count > 1 && (contour->flags & ART_CONTOUR_SOLID) != 0) {
        std::vector<ArtStroke*> strokes;
        eachStroke(contour, [&](ArtStroke* s) {
            if (hasDevice(s))
                strokes.push_back(s);
        });
        fillTogether(canvas, strokes, contour->colour);
        return 0;
    }
    eachStroke(contour, [&](ArtStroke* s) { artStrokeFillDevice(canvas, s, contour->colour); });
    return 0;
}

int32_t artObjectFillDevice(RasterCanvas* canvas, ArtObject* object, int32_t drawOutlines)
{
    if (!object || !rasterIsValid(canvas))
        return 0;
    // Stays false when the object asks for a common fill but no filled contour has usable device
    // points; the contours then go through their own fill.
    bool together = false;
    if (object->count > 1 && (object->flags & 0x01) != 0) {
        std::vector<ArtStroke*> strokes;
        eachContour(object, [&](ArtContour* c) {
            if ((c->flags & ART_CONTOUR_FILLED) != 0)
                eachStroke(c, [&](ArtStroke* s) {
                    if (hasDevice(s))
                        strokes.push_back(s);
                });
        });
        together = !strokes.empty();
        // The common fill uses the object's colour instead of the contours' colours, and comes
        // before the outlines so that they stay on top of it.
        fillTogether(canvas, strokes, object->colour);
    }
    // Unfilled contours are outlined on request, or else left out. Filled ones are skipped after a
    // common fill, since filling them again would close the holes and replace the object's colour.
    eachContour(object, [&](ArtContour* c) {
        if ((c->flags & ART_CONTOUR_FILLED) == 0) {
            if (drawOutlines)
                artContourDrawDevice(canvas, c);
        } else if (!together) {
            artContourFillDevice(canvas, c);
        }
    });
    return 0;
}

int32_t artGroupFillDevice(RasterCanvas* canvas, ArtGroup* group, int32_t drawOutlines)
{
    eachObject(group, [&](ArtObject* o) { artObjectFillDevice(canvas, o, drawOutlines); });
    return 0;
}

int32_t artDesignFillDevice(RasterCanvas* canvas, ArtDesign* design, int32_t drawOutlines)
{
    eachObject(design, [&](ArtObject* o) { artObjectFillDevice(canvas, o, drawOutlines); });
    return 0;
}

// The sizes apply to handles drawn from now on, for every design and canvas; nothing is redrawn
// here.
int32_t artSetHandleSizes(int32_t markedHalfSize, int32_t unmarkedHalfSize)
{
    handles.markedHalf = markedHalfSize;
    handles.unmarkedHalf = unmarkedHalfSize;
    return 0;
}

// The unmarked colour comes first here, whereas artSetHandleSizes takes the marked size first.
// Swapped arguments would compile without complaint.
int32_t artSetHandleColors(int32_t unmarkedInside, int32_t markedInside, int32_t frame)
{
    handles.unmarkedInside = unmarkedInside;
    handles.markedInside = markedInside;
    handles.frame = frame;
    return 0;
}

// The position is in design coordinates and is mapped by the design; no stroke or matrix is
// involved.
int32_t artDrawMarkedHandle(const ArtDesign* design, RasterCanvas* canvas, double x, double y)
{
    drawHandleAt(design, canvas, x, y, true);
    return 0;
}

int32_t artDrawHandle(const ArtDesign* design, RasterCanvas* canvas, double x, double y)
{
    drawHandleAt(design, canvas, x, y, false);
    return 0;
}

// Works on a bare point array, so a shape that belongs to no stroke can show handles too. A null
// matrix leaves the points where they are.
int32_t artStrokeDrawMarkedHandles(const ArtDesign* design, RasterCanvas* canvas, const ArtPoints* points,
                                   int32_t type, const Matrix3F* matrix)
{
    shapeHandles(design, canvas, points, type, matrix, true);
    return 0;
}

int32_t artStrokeDrawHandles(const ArtDesign* design, RasterCanvas* canvas, const ArtPoints* points,
                             int32_t type, const Matrix3F* matrix)
{
    shapeHandles(design, canvas, points, type, matrix, false);
    return 0;
}

// Draws nothing for an unmarked stroke, unlike artStrokeDrawAllHandles, which gives it unmarked
// handles.
int32_t artStrokeDrawSelectionHandles(const ArtDesign* design, RasterCanvas* canvas, ArtStroke* stroke)
{
    strokeHandles(design, canvas, stroke, false);
    return 0;
}

int32_t artStrokeDrawAllHandles(const ArtDesign* design, RasterCanvas* canvas, ArtStroke* stroke)
{
    strokeHandles(design, canvas, stroke, true);
    return 0;
}

// Each level gets both handle modes from the same stroke walk; marks are read from each stroke,
// not from the record the walk starts at.
#define ART_HANDLES_LEVEL(Level, Type)                                                                       \
    int32_t art##Level##DrawSelectionHandles(const ArtDesign* design, RasterCanvas* canvas, Type* record)    \
    {                                                                                                        \
        forStrokes(record, art##Level##ForEachStroke,                                                        \
                   [&](ArtStroke* s) { strokeHandles(design, canvas, s, false); });                          \
        return 0;                                                                                            \
    }                                                                                                        \
    int32_t art##Level##DrawAllHandles(const ArtDesign* design, RasterCanvas* canvas, Type* record)          \
    {                                                                                                        \
        forStrokes(record, art##Level##ForEachStroke,                                                        \
                   [&](ArtStroke* s) { strokeHandles(design, canvas, s, true); });                           \
        return 0;                                                                                            \
    }
ART_HANDLES_LEVEL(Contour, ArtContour)
ART_HANDLES_LEVEL(Object, ArtObject)
ART_HANDLES_LEVEL(Group, ArtGroup)
ART_HANDLES_LEVEL(Design, ArtDesign)
#undef ART_HANDLES_LEVEL
