/*
 * Turns a motif's size, zoom and scroll position into pixel positions, scroll ranges and new
 * zooms. The functions hold no state and work from their arguments alone. The canvas conversions
 * need the origin that motCanvasOrigin gives for the same view, and the overview conversions need
 * the map from motAerialMapFor.
 */
#include "editors/motif/motcanvasmath.h"

#include <cmath>

#include "editors/pattern/patcanvasmath.h"

namespace
{
// Pixels per millimetre at zoom 1: 96 pixels to an inch of 25.4 mm, about 3.78.
const double kPpm = 96 / 25.4;

int trunc32(double v)
{
    return patCanvasTrunc(v);
}
} // namespace

bool motZoomUsable(double zoom)
{
    return std::isfinite(zoom) && zoom > 0;
}

MotCanvasPoint motCanvasOrigin(const MotCanvasView& v, int cw, int ch)
{
    const double f = kPpm * v.zoom;
    const double wp = f * v.width, hp = f * v.height;
    MotCanvasPoint o;
    o.x = trunc32(10 - f * v.scrollX);
    o.y = trunc32(10 - f * v.scrollY);
    // A canvas that fits with 20 pixels to spare is centred and the scroll position ignored.
    if (cw >= trunc32(wp + 20))
        o.x = trunc32((cw - wp) / 2);
    // At zoom 1 a canvas 100 mm high takes 377.95 pixels, so a ch of 500 passes the limit of 397
    // and o.y becomes 61.
    if (ch >= trunc32(hp + 20))
        o.y = trunc32((ch - hp) / 2);
    return o;
}

MotCanvasPoint motCanvasToClient(const MotCanvasView& v, MotCanvasPoint origin, double x, double y)
{
    const double f = kPpm * v.zoom;
    // The y axis turns over here: a point at y = height lands on origin.y, and smaller y values
    // lie further down.
    return MotCanvasPoint{trunc32(origin.x + f * x), trunc32(origin.y + f * (v.height - y))};
}

void motCanvasToDesign(const MotCanvasView& v, MotCanvasPoint origin, int px, int py, double* x, double* y)
{
    *x = ((double)px - origin.x) / kPpm / v.zoom;
    *y = v.height - ((double)py - origin.y) / kPpm / v.zoom;
}

double motZoomInStep(const MotCanvasView& v, int cw, int ch)
{
    const double z = v.zoom * 2;
    if (!motZoomUsable(z) || z > kMotZoomMax)
        return 0;
    // A canvas 1000 mm wide going from zoom 8 to 16 needs 60472 pixels, so in a window 800 pixels
    // wide the step is refused.
    if (trunc32(kPpm * v.width * z + 20 - cw) > kMotScrollLimit ||
        trunc32(kPpm * v.height * z + 20 - ch) > kMotScrollLimit)
        return 0;
    return z;
}

double motZoomOutStep(const MotCanvasView& v)
{
    const double z = v.zoom / 2;
    return motZoomUsable(z) && z >= kMotZoomMin ? z : 0;
}

double motZoomToFit(double width, double height, int cw, int ch)
{
    if (!(width > 0) || !(height > 0))
        return 0;
    // A client area of 20 pixels or less gives a zoom of zero or below, which the test at the end
    // turns into 0.
    const double zx = (cw - 20) / kPpm / width, zy = (ch - 20) / kPpm / height;
    const double z = zx < zy ? zx : zy;
    return motZoomUsable(z) ? z : 0;
}

MotScrollSetup motScrollSetup(const MotCanvasView& v, int dw, int dh)
{
    const double f = kPpm * v.zoom;
    MotScrollSetup s;
    s.overflowX = trunc32(f * v.width + 20 - dw);
    s.overflowY = trunc32(f * v.height + 20 - dh);
    if (s.overflowX < 0)
        s.overflowX = 0;
    if (s.overflowY < 0)
        s.overflowY = 0;
    s.posX = trunc32(f * v.scrollX);
    s.posY = trunc32(f * v.scrollY);
    if (s.posX < 0)
        s.posX = 0;
    if (s.posY < 0)
        s.posY = 0;
    if (s.posX > s.overflowX)
        s.posX = s.overflowX;
    if (s.posY > s.overflowY)
        s.posY = s.overflowY;
    // Worked back from the held pixel position, so the millimetres agree with the scroll bar. A
    // 100 mm canvas at zoom 1 in 200 pixels overflows by 197; a scrollX of 80 mm is held to 197
    // pixels and comes back as about 52.12 mm.
    s.scrollX = motZoomUsable(v.zoom) ? s.posX / kPpm / v.zoom : 0;
    s.scrollY = motZoomUsable(v.zoom) ? s.posY / kPpm / v.zoom : 0;
    return s;
}

MotAerialMap motAerialMapFor(int left, int top, int right, int bottom, double width, double height)
{
    MotAerialMap m = {0, 0, kMotNoPoint, kMotNoPoint};
    if (!(width > 0) || !(height > 0))
        return m;
    const double fw = (double)right - left, fh = (double)bottom - top;
    const double kx = fw / width, ky = fh / height;
    const double k = kx < ky ? kx : ky;
    if (!std::isfinite(k) || !(k > 0))
        return m;
    m.usable = 1;
    m.k = k;
    m.x0 = trunc32((fw - k * width) / 2 + left);
    // y0 is the lower edge because design y points up. For 100 x 50 mm in (3, 3)-(125, 125), k is
    // 1.22 and y0 is 94.
    m.y0 = trunc32(bottom - (fh - k * height) / 2);
    return m;
}

MotCanvasPoint motAerialToClient(const MotAerialMap& m, double x, double y)
{
    if (!m.usable)
        return MotCanvasPoint{kMotNoPoint, kMotNoPoint};
    return MotCanvasPoint{trunc32(m.x0 + m.k * x), trunc32(m.y0 - m.k * y)};
}

void motAerialToDesign(const MotAerialMap& m, int px, int py, double* x, double* y)
{
    if (!m.usable) {
        *x = *y = kMotNoPoint;
        return;
    }
    *x = ((double)px - m.x0) / m.k;
    *y = ((double)m.y0 - py) / m.k;
}

int motBandZoom(double x1, double y1, double x2, double y2, double height, int cw, int ch, double* zoom,
                double* scrollX, double* scrollY)
{
    const double w = x2 - x1, h = y1 - y2;
    if (!(w > 0) || !(h > 0))
        return 0;
    const double zx = cw / kPpm / w, zy = ch / kPpm / h;
    const double z = zx < zy ? zx : zy;
    // The outputs are written after this test, so a refused band leaves them untouched. The scroll
    // position is cut to a whole pixel at the new zoom.
    if (!motZoomUsable(z))
        return 0;
    *zoom = z;
    *scrollX = trunc32(x1 * kPpm * z) / kPpm / z;
    *scrollY = trunc32(z * (height - y1) * kPpm) / kPpm / z;
    return 1;
}

int motSplitBarBottom(int top, int bottom, int a, int b)
{
    const long long h = (long long)bottom - top;
    if ((long long)a + b <= 0 || a < 0 || b < 0)
        return (int)(top + h / 2 + 5);
    // With a = 300, b = 100 and a new height of 600 from top 0, the preview keeps a quarter and
    // the bar's bottom is 450.
    return trunc32(bottom - (double)h * b / ((double)a + b));
}
