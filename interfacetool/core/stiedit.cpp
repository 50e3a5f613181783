/*
 * Computes, from plain numbers and flags, the decisions behind stitch editing: which rows a list
 * of objects gives and what each row allows, how lettering is fitted into a design, and how a
 * zoomable point view maps between millimetres and pixels. No state is kept here; a PointView
 * built by pointViewMake carries the design size, zoom and scroll extents, and the mapping, zoom
 * and overview functions read it. Zoom and scroll extents must change together, so
 * pointViewSetZoom recomputes both. Design y grows upward and pixel y downward, hence the flips in
 * the mapping functions.
 */
#include "interfacetool/core/stiedit.h"
#include "elements/stitchtypeids.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <strings.h>

namespace
{
// Scale changes and shifts no larger than this count as none, so lettering that already fits is
// left untouched by rounding noise.
const double kFitTolerance = 0.0005;
// The tolerance of a design-frame containment test, in millimetres.
const double kFrameTolerance = 0.0001;

bool validSize(double v)
{
    return std::isfinite(v) && v > 0;
}

// trunc(v + 0.5) kept within the int range (not a number gives lo).
int roundClamp(double v, int lo, int hi)
{
    double r = std::trunc(v + 0.5);
    // Written as a negated comparison so that not a number, which fails every comparison, also
    // ends here. Both limits are tested before the cast, since converting an out-of-range double
    // to int is undefined.
    if (!(r >= lo))
        return lo;
    if (r > hi)
        return hi;
    return (int)r;
}

// A millionth of a pixel keeps a point mapped back and forth on its pixel.
int truncClamp(double v)
{
    // The nudge points away from zero: 2.9999999 becomes 3 instead of 2, and -2.9999999 becomes
    // -3.
    double r = std::trunc(v + (v >= 0 ? 1e-6 : -1e-6));
    if (!(r >= -kPointMaxScrollExtent))
        return -kPointMaxScrollExtent;
    if (r > kPointMaxScrollExtent)
        return kPointMaxScrollExtent;
    return (int)r;
}

PixRect normalised(PixRect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Derives the scroll extents from the unzoomed extents, so repeated zooming adds up no rounding
// error. The lower limit of 1 keeps later divisions by an extent valid.
void setExtents(PointView* view)
{
    view->scrollX = roundClamp(view->extentX * view->zoom, 1, kPointMaxScrollExtent);
    view->scrollY = roundClamp(view->extentY * view->zoom, 1, kPointMaxScrollExtent);
}
} // namespace

// Plans the rows in object order; unlisted objects give none, and a row keeps its object's index
// in `objects`, not its place in the list. The flags start from `editable`, and the tests below
// then override them in sequence, so their order matters.
std::vector<StiRowPlan> stiEditPlanRows(const std::vector<StiRowSource>& objects, int* someNotEditable)
{
    std::vector<StiRowPlan> rows;
    if (someNotEditable != nullptr)
        *someNotEditable = 0;
    for (size_t i = 0; i < objects.size(); i++) {
        const StiRowSource& o = objects[i];
        if (!o.listed)
            continue;
        if (!o.editable && someNotEditable != nullptr)
            *someNotEditable = 1;
        StiRowPlan row = {(int)i, -1, o.editable, o.editable, o.editable};
        if (o.manual)
            row.typeChangeable = 0;
        if (o.frameMove)
            row.editable = row.typeChangeable = row.pointWindow = 0;
        if (o.melco)
            row.typeChangeable = row.pointWindow = 0;
        // An object with members gives one row per member, numbered from 0. Three members give
        // parts 0, 1 and 2, and only part 0 opens the point window, even where an earlier test had
        // cleared that flag.
        if (o.memberCount > 0) {
            row.part = 0;
            row.typeChangeable = 0;
            row.pointWindow = 1;
            rows.push_back(row);
            for (int m = 1; m < o.memberCount; m++)
                rows.push_back(StiRowPlan{(int)i, m, o.editable, 0, 0});
            continue;
        }
        if (o.lettering)
            row.pointWindow = 0;
        rows.push_back(row);
    }
    return rows;
}

int stiEditScrollRow(int code, int first, int thumb, int rowCount)
{
    // Held in 64 bits so that stepping from a row near the int limits cannot overflow before the
    // clamping.
    long long row = first;
    switch (code) {
    case 0:
        row -= 1;
        break;
    case 1:
        row += 1;
        break;
    case 2:
        row -= kStiEditVisibleRows;
        break;
    case 3:
        row += kStiEditVisibleRows;
        break;
    case 4:
        row = thumb;
        break;
    default:
        break;
    }
    // With fewer rows than are visible this bound is negative, so the lower limit of 0 has to be
    // applied last.
    row = std::min<long long>(row, (long long)rowCount - kStiEditVisibleRows);
    return (int)std::max<long long>(row, 0);
}

bool stiEditPointsMoved(double entrySquaredDistance, double exitSquaredDistance)
{
    // Compares squared distances, which avoids a square root; a move of either end beyond the
    // limit is enough, and one exactly at the limit is not.
    return entrySquaredDistance > kStiEditPointMoveSq || exitSquaredDistance > kStiEditPointMoveSq;
}

// Names compare without regard to case, and a null name counts as a change. Bold and italic matter
// only when both fonts are TrueType (`kind` 0 or 1, or below); between two other fonts they are
// ignored.
bool stiEditFontUnchanged(const char* oldName, bool oldTrueType, bool oldBold, bool oldItalic,
                          const char* newName, int kind, int bold, int italic)
{
    if (oldName == nullptr || newName == nullptr || strcasecmp(oldName, newName) != 0)
        return false;
    bool trueType = kind <= 1;
    if (oldTrueType && trueType)
        return oldBold == (bold != 0) && oldItalic == (italic != 0);
    return !oldTrueType && !trueType;
}

bool stiEditBoxCoversDesign(double left, double top, double right, double bottom, double width, double height)
{
    return left <= 0 && bottom <= 0 && right >= width && top >= height;
}

// Allows a small tolerance on every side, unlike the covering test above, so a box lying on the
// design's edge is not rejected by rounding.
bool stiEditBoxInsideDesign(double left, double top, double right, double bottom, double width, double height)
{
    return left >= -kFrameTolerance && bottom >= -kFrameTolerance && right <= width + kFrameTolerance &&
           top <= height + kFrameTolerance;
}

LetterFit stiEditFitLettering(double left, double top, double right, double bottom, double width,
                              double height)
{
    LetterFit fit = {1.0, 0.0, 0.0};
    double roomW = width - kLetterFitMargin;
    double roomH = height - kLetterFitMargin;
    double boxW = right - left;
    double boxH = top - bottom;
    double sx = boxW > roomW && boxW > 0 ? roomW / boxW : 1.0;
    double sy = boxH > roomH && boxH > 0 ? roomH / boxH : 1.0;
    // The smaller ratio serves both directions, which keeps the lettering's proportions. A design
    // no larger than the margin gives a ratio of zero or less, and the test below then skips the
    // scaling.
    double s = std::min(sx, sy);
    if (std::isfinite(s) && s > 0 && std::fabs(s - 1.0) > kFitTolerance) {
        fit.scale = s;
        // Scales the box about its centre, so the shift computed next holds for the scaled box: at
        // scale 0.5, edges 0 and 200 become 50 and 150.
        double cx = (left + right) / 2, cy = (top + bottom) / 2;
        left = cx + (left - cx) * s;
        right = cx + (right - cx) * s;
        bottom = cy + (bottom - cy) * s;
        top = cy + (top - cy) * s;
    }
    double dx = 0, dy = 0;
    // The left edge is tested first and wins when both sides are too far out; the bottom edge does
    // the same below.
    if (left < kLetterFitMargin)
        dx = kLetterFitMargin - left;
    else if (right > roomW)
        dx = roomW - right;
    if (bottom < kLetterFitMargin)
        dy = kLetterFitMargin - bottom;
    else if (top > roomH)
        dy = roomH - top;
    if (std::fabs(dx) > kFitTolerance || std::fabs(dy) > kFitTolerance) {
        fit.dx = dx;
        fit.dy = dy;
    }
    return fit;
}

bool stiEditPopupEnables(bool letteringRow, bool radialLettering, int id)
{
    if (!letteringRow)
        return id != ID_STITCH_GROUP_LETTERING;
    if (id == ID_STITCH_GROUP_FILL || id == ID_STITCH_GROUP_RADIAL || id == ID_STITCH_GROUP_LINE ||
        id == ID_STITCH_GROUP_SPECIAL)
        return false;
    if (id == ID_STITCH_LETTERING_RADIAL)
        return radialLettering;
    // Relies on the eight ids after ID_STITCH_LETTERING_RADIAL being consecutive. These and the
    // radial id exclude each other, so a lettering row offers either the radial type or the
    // others.
    if ((id >= ID_STITCH_LETTERING_RADIAL + 1 && id <= ID_STITCH_LETTERING_RADIAL + 8) ||
        id == ID_STITCH_LETTERING_MOTIF_LINE)
        return !radialLettering;
    // Any id still inside the lettering range was matched by no case above and stays disabled; ids
    // outside the range are enabled.
    return id < ID_STITCH_LETTERING_RADIAL || id > ID_STITCH_LETTERING_MOTIF_LINE;
}

int stiEditVariantSide(int buttons, int barRows, int barLeft, int barTop, int viewWidth, int viewHeight)
{
    int rows = std::max(barRows, 1);
    // Division rounded up: 5 buttons in 2 rows need (5 + 1) / 2 = 3 columns. A bar with fewer
    // columns than rows is treated as upright and opens sideways, any other opens up or down,
    // towards the roomier half of the view.
    int columns = (std::max(buttons, 0) + rows - 1) / rows;
    if (columns < rows)
        return barLeft < viewWidth / 2 ? kPopRight : kPopLeft;
    return barTop > viewHeight / 2 ? kPopUp : kPopDown;
}

PixRect stiEditDesignArea(double width, double height)
{
    PixRect t = {3, 3, 77, 77};
    if (!validSize(width) || !validSize(height))
        return t;
    // The longer side fills 74 pixels and the other keeps the proportion: a 100 by 50 design gives
    // a bottom of 74 / 100 * 50 + 3 = 40. An invalid size returns the full square.
    if (width > height)
        t.bottom = roundClamp(74.0 / width * height + 3, 3, 77);
    else
        t.right = roundClamp(74.0 / height * width + 3, 3, 77);
    return t;
}

PointView pointViewMake(double width, double height)
{
    // These values stand when either size is zero, negative or not finite, so such a view still
    // has usable extents and zoom.
    PointView view = {0, 0, 1.0, 1.0, 1.0, 1, 1};
    if (validSize(width) && validSize(height)) {
        view.designW = width;
        view.designH = height;
        view.extentX = std::min(std::max(width * kPointPixelsPerMm, 1.0), kPointMaxDesignExtent);
        view.extentY = std::min(std::max(height * kPointPixelsPerMm, 1.0), kPointMaxDesignExtent);
    }
    setExtents(&view);
    return view;
}

void pointViewSetZoom(PointView* view, double zoom)
{
    // Also catches a zoom that is not a number, which would otherwise spread into the extents.
    if (!(zoom > 0))
        zoom = 1.0;
    view->zoom = std::min(zoom, kPointMaxZoom);
    setExtents(view);
}

void pointViewToPixels(const PointView& view, double x, double y, int* px, int* py)
{
    double k = view.zoom * kPointPixelsPerMm;
    if (px != nullptr)
        *px = truncClamp(x * k);
    if (py != nullptr)
        *py = truncClamp((view.designH - y) * k);
}

void pointViewToDesign(const PointView& view, int px, int py, double* x, double* y)
{
    double k = view.zoom * kPointPixelsPerMm;
    if (x != nullptr)
        *x = px / k;
    if (y != nullptr)
        *y = view.designH - py / k;
}

bool pointViewInDesign(const PointView& view, double x, double y)
{
    return x >= 0 && x <= view.designW && y >= 0 && y <= view.designH;
}

bool pointMarkHit(int px, int py, int markX, int markY)
{
    long long dx = (long long)px - markX, dy = (long long)py - markY;
    // The target is 3 pixels wide and 5 high, centred on the mark.
    return dx >= -1 && dx <= 1 && dy >= -2 && dy <= 2;
}

// Enlarges one side until the rectangle has the client's proportions, keeping its left and top: 50
// by 50 in a 200 by 100 client becomes 100 by 50. Nothing selected is cut off, and an empty
// rectangle counts as one pixel each way.
PixRect pointFitToClient(PixRect r, int clientW, int clientH)
{
    r = normalised(r);
    long long w = std::max<long long>((long long)r.right - r.left, 1);
    long long h = std::max<long long>((long long)r.bottom - r.top, 1);
    if (clientW > 0 && clientH > 0) {
        double client = (double)clientW / clientH;
        if (client > (double)w / h)
            w = std::max<long long>((long long)std::trunc(h * client + 0.5), 1);
        else
            h = std::max<long long>((long long)std::trunc(w / client + 0.5), 1);
    }
    r.right = (int)std::min<long long>(r.left + w, INT_MAX);
    r.bottom = (int)std::min<long long>(r.top + h, INT_MAX);
    return r;
}

PointZoom pointZoomTo(const PointView& view, PixRect r, int clientW, int clientH)
{
    PointZoom z = {false, view.zoom, view.scrollX, view.scrollY, 0, 0};
    if (clientW <= 0 || clientH <= 0)
        return z;
    r = pointFitToClient(r, clientW, clientH);
    // Growing may have pushed the rectangle past the extent, so it is moved back whole, keeping
    // its size. Its left or top can then turn negative, which is why both are raised to 0 before
    // the mapping.
    if (r.right > view.scrollX) {
        int excess = r.right - view.scrollX;
        r.left -= excess;
        r.right -= excess;
    }
    if (r.bottom > view.scrollY) {
        int excess = r.bottom - view.scrollY;
        r.top -= excess;
        r.bottom -= excess;
    }
    // A 100 pixel wide rectangle in a 400 pixel client gives a factor of 4. At the largest zoom a
    // further enlargement changes nothing, while a reduction still goes through.
    double f = (double)clientW / (r.right - r.left);
    if (view.zoom >= kPointMaxZoom && f > 1)
        return z;
    double x, y;
    // The corner is taken to design millimetres under the old zoom and back to pixels under the
    // new one, so the same design point becomes the scroll position, as far as the scroll range
    // allows.
    pointViewToDesign(view, std::max(r.left, 0), std::max(r.top, 0), &x, &y);
    PointView zoomed = view;
    double zoom = view.zoom * f;
    pointViewSetZoom(&zoomed, zoom >= kPointMaxZoom ? kPointMaxZoom : zoom);
    int px, py;
    pointViewToPixels(zoomed, x, y, &px, &py);
    z.changed = true;
    z.zoom = zoomed.zoom;
    z.scrollX = zoomed.scrollX;
    z.scrollY = zoomed.scrollY;
    z.posX = std::min(std::max(px, 0), std::max(zoomed.scrollX - clientW, 0));
    z.posY = std::min(std::max(py, 0), std::max(zoomed.scrollY - clientH, 0));
    return z;
}

// Converts a frame drawn on the small overview into view pixels, the reverse of pointVisibleArea.
// The fixed 3 is the left and top that stiEditDesignArea gives its area, so the two must agree.
PixRect pointRectFromVisible(const PointView& view, PixRect visible, PixRect designArea)
{
    PixRect v = normalised(visible);
    double tw = std::max(designArea.right - designArea.left, 1);
    double th = std::max(designArea.bottom - designArea.top, 1);
    double sx = view.scrollX / tw, sy = view.scrollY / th;
    return PixRect{
        roundClamp((v.left - 3) * sx, INT_MIN, INT_MAX), roundClamp((v.top - 3) * sy, INT_MIN, INT_MAX),
        roundClamp((v.right - 3) * sx, INT_MIN, INT_MAX), roundClamp((v.bottom - 3) * sy, INT_MIN, INT_MAX)};
}

PixRect pointVisibleArea(const PointView& view, PixRect t, int posX, int posY, int clientW, int clientH)
{
    if (view.scrollX <= 0 || view.scrollY <= 0)
        return t;
    double sx = (double)(t.right - t.left) / view.scrollX;
    double sy = (double)(t.bottom - t.top) / view.scrollY;
    PixRect v;
    // Limiting to half the int range leaves room for adding the area's offset without overflow.
    v.left = t.left + roundClamp(posX * sx, INT_MIN / 2, INT_MAX / 2);
    v.top = t.top + roundClamp(posY * sy, INT_MIN / 2, INT_MAX / 2);
    v.right = std::min(t.left + roundClamp(((double)posX + clientW) * sx, INT_MIN / 2, INT_MAX / 2), t.right);
    v.bottom =
        std::min(t.top + roundClamp(((double)posY + clientH) * sy, INT_MIN / 2, INT_MAX / 2), t.bottom);
    return v;
}

int pointScrollPosition(int code, int pos, int thumb, int client, int extent)
{
    long long p = pos;
    switch (code) {
    case 0:
        // A line step is a tenth of the client size in whole pixels: 405 gives 40, and a client
        // below 10 gives no movement.
        p -= client / 10;
        break;
    case 1:
        p += client / 10;
        break;
    case 2:
        p -= client;
        break;
    case 3:
        p += client;
        break;
    case 4:
        p = thumb;
        break;
    default:
        break;
    }
    // A client larger than the extent makes the highest position 0, so the view then stays at its
    // start whatever the code or thumb.
    long long top = std::max<long long>(0, (long long)extent - client);
    return (int)std::min(std::max<long long>(p, 0), top);
}
