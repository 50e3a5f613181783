/*
 * Converts between design millimetres, whose y grows upwards, and pixels of the scrolled view,
 * whose y grows downwards. Prepare takes the view, its DC and the design size and runs a pending
 * fit; ZoomToFit and ZoomAt set the extent, origin and zoom that the conversions read. Client
 * coordinates are device coordinates less the corner of m_clip, so m_clip has to be refreshed with
 * UpdateClipBox after a scroll. SetZoom and ZoomToRect pick a zoom and a centre and leave the rest
 * to ZoomAt.
 */
#include "Zuvo/docview/viewmapping.h"

#include "elements/rectd.h"

#include <climits>
#include <cmath>

namespace
{
// The extent limit is kMaxPixels plus a margin of 10 pixels on both sides: 32580 + 20 = 32600.
// Change the two together.
const int kMaxExtent = 32600;
const double kMaxPixels = 32580.0;
const double kMinZoom = 0.25;

// Truncates toward zero, kept inside the int range.
int toInt(double v)
{
    // The negated test also catches NaN, which becomes 0. Converting a double outside the int
    // range is undefined, hence the limits before the cast.
    if (!(v > INT_MIN))
        return v != v ? 0 : INT_MIN;
    if (v >= (double)INT_MAX)
        return INT_MAX;
    return (int)v;
}

double clampTo(double v, double lo, double hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Moves the visible span [low, high) of one axis by -d, growing the extent when it passes 0.
void scrollAxis(LONG& low, LONG& high, LONG& extent, int d)
{
    if (low - d < 0) {
        low = 0;
        high -= d;
        extent += d;
    } else {
        low -= d;
        high -= d;
    }
    // With a span of 100 to 600, an extent of 620 and d = -50, the span becomes 150 to 650 and the
    // extent is raised to 650.
    if (extent < high)
        extent = high;
}

void showOnMainFrame(int percent)
{
    CZoomDisplay* display = dynamic_cast<CZoomDisplay*>(AfxGetMainWnd());
    if (display != NULL)
        display->ShowZoomPercent(percent);
}
} // namespace

IMPLEMENT_DYNAMIC(CMappedView, CScrollView)

CViewMapping::CViewMapping()
    : m_pView(NULL), m_pDC(NULL), m_clip(0, 0, 0, 0), m_extent(100, 100), m_designExtent(0, 0),
      m_topLeft(0, 0), m_zoom(1.0), m_previousExtent(0, 0), m_previousZoom(1.0), m_previousClient(0, 0, 0, 0),
      m_previousTopLeft(0, 0), m_fitPending(1), m_secondFlag(1), m_originX(100), m_originY(0)
{
}

CPoint CViewMapping::DesignToDevice(const CPointD& p) const
{
    // At 4 pixels per mm, with origin (60, 10) and a design 100 mm high, design (0, 100) gives
    // (60, 10) and (100, 0) gives (460, 410).
    return CPoint(m_originX + toInt(scale() * p.x + 0.5),
                  m_originY + toInt(scale() * (m_designExtent.y - p.y) + 0.5));
}

CPoint CViewMapping::DesignToDeviceOffset(const CPointD& p) const
{
    CPoint d = DesignToDevice(p);
    return CPoint(d.x - m_clip.left, d.y - m_clip.top);
}

CPoint CViewMapping::DesignToClient(const CPointD& p) const
{
    return DesignToDeviceOffset(p);
}

void CViewMapping::DesignToDeviceOrZero(const CPointD* p, CPoint* out) const
{
    if (out != NULL)
        *out = p != NULL ? DesignToDevice(*p) : CPoint(0, 0);
}

CPoint CViewMapping::DesignXYToDevice(const double* xy) const
{
    return xy != NULL ? DesignToDevice(CPointD(xy[0], xy[1])) : CPoint(0, 0);
}

// The caller owns the returned point and has to delete it.
CPoint* CViewMapping::NewDevicePoint(const CPointD& p) const
{
    return new CPoint(DesignToDevice(p));
}

CPoint* CViewMapping::NewClientPoint(const CPointD& p) const
{
    return new CPoint(DesignToDeviceOffset(p));
}

// Reads 2 * n doubles, x before y. The caller frees the result with delete[].
CPoint* CViewMapping::DesignPointsToClient(const double* pairs, int n) const
{
    if (pairs == NULL || n < 1)
        return NULL;
    CPoint* points = new CPoint[n];
    for (int i = 0; i < n; i++) {
        CPoint d = DesignXYToDevice(pairs + 2 * i);
        points[i] = CPoint(d.x - m_clip.left, d.y - m_clip.top);
    }
    return points;
}

CPointD CViewMapping::DesignToDeviceExact(const CPointD& p) const
{
    return CPointD(scale() * p.x + m_originX, scale() * (m_designExtent.y - p.y) + m_originY);
}

CPointD CViewMapping::DesignToClientExact(const CPointD& p) const
{
    CPointD d = DesignToDeviceExact(p);
    return CPointD(d.x - m_clip.left, d.y - m_clip.top);
}

CPointD CViewMapping::DeviceToDesign(double x, double y) const
{
    return CPointD((x - m_originX) / scale(), m_designExtent.y - (y - m_originY) / scale());
}

// The ruler corner mirrors the axes it names (x for the right corners, y for the top ones);
// ruler coordinates are the mirrored design coordinates less the ruler origin.
CPointD CViewMapping::rulerMap(const CPointD& p, bool toRuler) const
{
    // Without a view these defaults hold: corner 2 mirrors nothing and the origin is zero, so
    // points pass unchanged.
    int corner = 2;
    CPointD r(0, 0);
    if (m_pView != NULL)
        m_pView->GetRulerOrigin(&corner, &r);
    if (corner < 0 || corner > 3)
        return p;
    bool mirrorX = corner == 1 || corner == 3;
    bool mirrorY = corner == 0 || corner == 1;
    double w = m_designExtent.x, h = m_designExtent.y;
    if (toRuler)
        return CPointD((mirrorX ? w - p.x : p.x) - r.x, (mirrorY ? h - p.y : p.y) - r.y);
    // Undoes the steps above in reverse order. With w = 100, corner 1 and r.x = 10, design x 30
    // gives ruler x 60; back again, 60 + 10 = 70 and 100 - 70 = 30.
    double x = p.x + r.x, y = p.y + r.y;
    return CPointD(mirrorX ? w - x : x, mirrorY ? h - y : y);
}

CPointD CViewMapping::DesignToRuler(const CPointD& p) const
{
    return rulerMap(p, true);
}

CPointD CViewMapping::RulerToDesign(const CPointD& p) const
{
    return rulerMap(p, false);
}

CPointD CViewMapping::DeviceToRuler(double x, double y) const
{
    return DesignToRuler(DeviceToDesign(x, y));
}

CPoint CViewMapping::RulerToClient(const CPointD& p) const
{
    return DesignToDeviceOffset(RulerToDesign(p));
}

double CViewMapping::GetPickRadius(int pixels) const
{
    // The subtraction cancels the origin and leaves the length in mm, which is halved: 8 pixels at
    // 4 pixels per mm give 1 mm.
    return std::fabs(DeviceToDesign(pixels, 0).x - DeviceToDesign(0, 0).x) / 2.0;
}

CPointD CViewMapping::GetVisibleTopRight() const
{
    return DeviceToDesign(m_clip.right, m_clip.top);
}

CPointD CViewMapping::GetVisibleBottomLeft() const
{
    return DeviceToDesign(m_clip.left, m_clip.bottom);
}

CPointD CViewMapping::GetVisibleTopRightRuler() const
{
    return DesignToRuler(GetVisibleTopRight());
}

CPointD CViewMapping::GetVisibleBottomLeftRuler() const
{
    return DesignToRuler(GetVisibleBottomLeft());
}

void CViewMapping::Prepare(CMappedView* view)
{
    if (view == NULL)
        return;
    view->GetDesignSize(&m_designExtent.x, &m_designExtent.y);
    m_pView = view;
    m_pDC = view->GetClientDC();
    if (m_fitPending) {
        ZoomToFit();
        // Cleared before WM_SIZE is sent, because SendMessage runs the handler at once and a
        // Prepare reached from there must not fit again.
        m_fitPending = 0;
        view->SendMessage(WM_SIZE, 0, 0);
        view->LayoutParentFrame();
    }
}

void CViewMapping::UpdateClipBox()
{
    if (m_pView == NULL || m_pDC == NULL)
        return;
    // OnPrepareDC moves the DC's origin to the scroll position, so the clip box comes back in
    // scrolled device coordinates rather than client ones.
    m_pView->OnPrepareDC(m_pDC);
    m_pDC->GetClipBox(&m_clip);
}

void CViewMapping::ZoomToFit()
{
    showOnMainFrame(-1);
    if (m_pView == NULL)
        return;
    m_previousExtent = m_extent;
    m_previousZoom = m_zoom;
    m_previousTopLeft = m_topLeft;
    m_pView->GetClientRect(&m_previousClient);
    m_extent = CSize(0, 0);
    // An empty extent removes the scroll bars first, so that the client rectangle read next has
    // its full size.
    m_pView->SetScrollSizes(MM_TEXT, m_extent);
    m_pView->GetClientRect(&m_clip);
    int w = m_clip.Width(), h = m_clip.Height();
    m_extent = CSize(w, h);
    double sx = (w - 20) / m_designExtent.x;
    double sy = (h - 20) / m_designExtent.y;
    double s = sx >= sy ? sy : sx;
    // A client of 20 pixels or less in a direction (or no design size) leaves no scale: the
    // smallest zoom stands in.
    if (!(s > 0) || !std::isfinite(s))
        s = kMinZoom * kPixelsPerMm;
    // The direction with the smaller scale gets the 10 pixel margin, the other is centred. A 520 x
    // 420 client and a 100 x 100 mm design give sx = 5 and sy = 4, so s = 4, m_originY = 10 and
    // m_originX = (520 - 400) / 2 = 60.
    if (sx >= sy) {
        m_originY = 10;
        m_originX = toInt((w - s * m_designExtent.x) / 2 + 0.5);
    } else {
        m_originX = 10;
        m_originY = toInt((h - s * m_designExtent.y) / 2 + 0.5);
    }
    m_zoom = s / kPixelsPerMm;
    m_pView->SetScrollSizes(MM_TEXT, m_extent);
    m_pView->ScrollToPosition(CPoint(0, 0));
    m_topLeft = DeviceToDesign(0, 0);
}

// Compares the client with m_extent as the last zoom left it, so call this before m_extent is
// replaced. The callers make sure that m_pView is set.
CSize CViewMapping::usableClient() const
{
    CRect client;
    m_pView->GetClientRect(&client);
    int aw = client.Width(), ah = client.Height();
    if (aw >= m_extent.cx)
        aw -= GetSystemMetrics(SM_CXVSCROLL);
    if (ah >= m_extent.cy)
        ah -= GetSystemMetrics(SM_CYHSCROLL);
    return CSize(aw, ah);
}

void CViewMapping::ZoomAt(double zoom, CPointD p)
{
    if (m_pView == NULL || !std::isfinite(zoom))
        return;
    double z = std::fabs(zoom);
    if (z < kMinZoom)
        z = kMinZoom;
    double w = m_designExtent.x, h = m_designExtent.y;
    p.x = clampTo(p.x, 0, w);
    p.y = clampTo(p.y, 0, h);
    CSize client = usableClient();
    int aw = client.cx, ah = client.cy;
    // The limit applies to the sizes in floating point, before they become ints.
    double exactX = std::floor(z * w * kPixelsPerMm + 0.5) + 20;
    double exactY = std::floor(z * h * kPixelsPerMm + 0.5) + 20;
    int ex, ey;
    // Lowering z for the width also shrinks the height, so exactY is worked out again before its
    // own test; a limit on the height then recomputes ex. A 1000 x 100 mm design at zoom 10 would
    // need about 37815 pixels across, so z drops to about 8.62 and exactY to 3278.
    if (exactX > kMaxExtent) {
        ex = kMaxExtent;
        z = kMaxPixels / (w * kPixelsPerMm);
        exactY = std::floor(kPixelsPerMm * h * z + 0.5) + 20;
    } else {
        ex = toInt(z * w * kPixelsPerMm + 0.5) + 20;
    }
    if (exactY > kMaxExtent) {
        ey = kMaxExtent;
        z = kMaxPixels / (h * kPixelsPerMm);
        ex = toInt(kPixelsPerMm * w * z + 0.5) + 20;
    } else {
        ey = toInt(kPixelsPerMm * h * z + 0.5) + 20;
    }
    // Where the design fits, the spare pixels are halved into the origin and the extent 0 marks a
    // direction without scrolling: aw = 500 and ex = 400 give origin 50.
    if (aw >= ex) {
        m_originX = (aw - ex) / 2;
        ex = 0;
    } else {
        m_originX = 10;
    }
    if (ah >= ey) {
        m_originY = (ah - ey) / 2;
        ey = 0;
    } else {
        m_originY = 10;
    }
    m_zoom = z;
    // Needs the new origin and zoom, so both are stored before this call.
    CPoint centre = DesignToDevice(p);
    // Puts p in the middle of the client: a device x of 800 in a client 500 wide gives position
    // 550.
    CPoint position(centre.x - toInt(aw / 2.0 + 0.5), centre.y - toInt(ah / 2.0 + 0.5));
    if (position.x < 0 || ex == 0)
        position.x = 0;
    if (position.y < 0 || ey == 0)
        position.y = 0;
    m_extent = CSize(ex, ey);
    // The sizes go first because ScrollToPosition keeps the position within the current scroll
    // range. The DC is prepared again afterwards, as its origin follows the scroll position.
    m_pView->SetScrollSizes(MM_TEXT, m_extent);
    m_pView->ScrollToPosition(position);
    if (m_pDC != NULL)
        m_pView->OnPrepareDC(m_pDC);
    m_pView->InvalidateDesignRect(NULL);
    m_pView->LayoutParentFrame();
    ShowZoomPercent();
    m_topLeft = DeviceToDesign(position.x, position.y);
}

void CViewMapping::SetZoom(double zoom)
{
    // A change of 0.0005 counts even where its binary form comes out a hair smaller.
    if (m_pView == NULL || !(std::fabs(zoom - m_zoom) >= 0.0005 - 1e-12))
        return;
    // Keeps the middle of the visible part in place, taken from m_clip as it was last updated.
    CPointD centre = DeviceToDesign((m_clip.left + m_clip.right) / 2, (m_clip.top + m_clip.bottom) / 2);
    centre.x = clampTo(centre.x, 0, m_designExtent.x);
    centre.y = clampTo(centre.y, 0, m_designExtent.y);
    ZoomAt(zoom, centre);
}

void CViewMapping::ZoomToRect(const CRectD& r)
{
    // The sides may come in either order. A rectangle under 0.005 mm in a direction is ignored,
    // which keeps the divisions below from blowing up.
    double rw = std::fabs(r.right - r.left), rh = std::fabs(r.top - r.bottom);
    if (m_pView == NULL || !(rw >= 0.005) || !(rh >= 0.005))
        return;
    CSize client = usableClient();
    // The smaller ratio lets the whole rectangle fit: a 500 x 400 client and a 50 x 20 mm
    // rectangle give 10 and 20, so 10 is taken.
    double s = client.cx / rw < client.cy / rh ? client.cx / rw : client.cy / rh;
    ZoomAt(s / kPixelsPerMm, CPointD((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

void CViewMapping::ScrollBy(int dx, int dy)
{
    // An origin beyond the 10 pixel margin means the design is centred in that direction, so there
    // is nothing to scroll.
    if (m_originX > 10)
        dx = 0;
    if (m_originY > 10)
        dy = 0;
    if ((dx == 0 && dy == 0) || m_pView == NULL)
        return;
    // scrollAxis works on m_clip in place, so it has to hold the current visible part first.
    UpdateClipBox();
    scrollAxis(m_clip.left, m_clip.right, m_extent.cx, dx);
    scrollAxis(m_clip.top, m_clip.bottom, m_extent.cy, dy);
    m_pView->ScrollToPosition(CPoint(m_clip.left, m_clip.top));
}

void CViewMapping::ShowZoomPercent()
{
    // Rounded to whole percent: a zoom of 1.0583 shows as 106.
    showOnMainFrame(toInt(m_zoom * 100 + 0.5));
}
