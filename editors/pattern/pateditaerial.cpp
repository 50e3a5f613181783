// The overview pane: its picture of the whole tile, the outline of the canvas's view and the
// two-click rectangle that zooms the canvas.
#include "editors/pattern/pateditaerial.h"

#include <algorithm>
#include <cstdlib>

#include "editors/pattern/pataerialmath.h"
#include "editors/pattern/pateditframe.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patgdidevice.h"
#include "engine/records/path.h"
#include "ornaments/patelements.h"

IMPLEMENT_DYNCREATE(CPatEditAerialWnd, CWnd)

namespace
{
const int kSide = 128;

// The band: one overview exists at a time.
int bandActive = 0;
// The first click in pane pixels; it stays fixed while bandEnd follows the pointer.
POINT anchor = {0, 0};
POINT bandEnd = {0, 0};
POINT secondPoint = {0, 0};
// Counts the pictures copied to the screen. OnMouseMove compares it with lastPaintCount to learn
// whether the band it drew last is still visible or has been painted over.
int paintCount = 0;
int lastPaintCount = -1;

void fill(HDC dc, COLORREF colour, int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    patFillRect(dc, colour, r);
}

// Orders two opposite corners, so a band may be dragged in any direction: (90, 20) and (30, 70)
// give left 30, top 20, right 90, bottom 70.
RECT normalised(POINT a, POINT b)
{
    RECT r = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return r;
}

double screenScale()
{
    return CPatEditDesignWnd::ScreenScale();
}
} // namespace

BEGIN_MESSAGE_MAP(CPatEditAerialWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_MESSAGE(kPatMsgSetPattern, SetPattern)
ON_MESSAGE(kPatMsgRedrawWork, Redraw)
END_MESSAGE_MAP()

CPatEditAerialWnd::CPatEditAerialWnd() : m_pPattern(NULL), m_hPicture(NULL), m_pCanvas(NULL)
{
    SetRect(&m_view, -1, -1, -1, -1);
}

// OnDestroy normally frees the picture first and clears the handle, so this deletes only what is
// left.
CPatEditAerialWnd::~CPatEditAerialWnd()
{
    if (m_hPicture != NULL)
        DeleteObject(m_hPicture);
}

// The default canvas is looked up at each call and not cached. The result can be null, so callers
// test it and its window.
CPatEditDesignWnd* CPatEditAerialWnd::canvas() const
{
    if (m_pCanvas != NULL)
        return m_pCanvas;
    return patDialogCanvas(m_hWnd);
}

int CPatEditAerialWnd::BandActive()
{
    return bandActive;
}

CPoint CPatEditAerialWnd::DesignToDevice(double x, double y) const
{
    if (m_pPattern == NULL)
        return CPoint(0, 0);
    int px, py;
    patAerialToDevice(screenScale(), m_pPattern->m_dWidth, m_pPattern->m_dHeight, x, y, &px, &py);
    return CPoint(px, py);
}

CPoint CPatEditAerialWnd::DesignToDevice(const CPointD& p) const
{
    return DesignToDevice(p.x, p.y);
}

CPointD CPatEditAerialWnd::DeviceToDesign(int x, int y) const
{
    if (m_pPattern == NULL)
        return CPointD(0, 0);
    double dx, dy;
    patAerialToDesign(screenScale(), m_pPattern->m_dWidth, m_pPattern->m_dHeight, x, y, &dx, &dy);
    return CPointD(dx, dy);
}

CPointD CPatEditAerialWnd::DeviceToDesign(CPoint p) const
{
    return DeviceToDesign(p.x, p.y);
}

int CPatEditAerialWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    HDC screen = ::GetDC(NULL);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one made compatible with that would lose its colours.
    m_hPicture = CreateCompatibleBitmap(screen, kSide, kSide);
    HDC dc = CreateCompatibleDC(screen);
    ::ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, m_hPicture);
    fill(dc, GetSysColor(COLOR_BTNFACE), 0, 0, kSide, kSide);
    SelectObject(dc, old);
    DeleteDC(dc);
    return 0;
}

void CPatEditAerialWnd::OnDestroy()
{
    if (m_hPicture != NULL)
        DeleteObject(m_hPicture);
    // The cleared handle makes a later Redraw return early and keeps the destructor from deleting
    // the bitmap twice.
    m_hPicture = NULL;
    // The band state outlives the window, so it is reset here or the next pane would start in the
    // middle of a band.
    bandActive = 0;
    CWnd::OnDestroy();
}

// Only copies the finished picture; all drawing of the pattern happens in Redraw. BeginPaint and
// EndPaint run even without a picture, since they validate the window and end the WM_PAINT
// requests.
void CPatEditAerialWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (m_hPicture != NULL) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, m_hPicture);
        BitBlt(dc, 0, 0, kSide, kSide, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        paintCount++;
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CPatEditAerialWnd::OnEraseBkgnd(CDC*)
{
    // Claims the background is erased, so the copy in OnPaint replaces the old pixels without a
    // flash.
    return TRUE;
}

BOOL CPatEditAerialWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursorA(NULL, MAKEINTRESOURCEA(32515)));
    return TRUE;
}

// A band under way is dropped because its anchor belongs to the previous tile. Only the pointer is
// kept, so the sender must set another pattern or null before freeing this one.
LRESULT CPatEditAerialWnd::SetPattern(WPARAM, LPARAM pattern)
{
    m_pPattern = (PatEditPattern*)pattern;
    bandActive = 0;
    Redraw();
    return 0;
}

// Rebuilds the whole picture off screen, back to front: background, tile and its shadow, elements,
// needles, then the outline of the canvas's view. The window is invalidated at the end so that
// OnPaint shows the result.
LRESULT CPatEditAerialWnd::Redraw(WPARAM, LPARAM)
{
    if (m_hPicture == NULL)
        return 0;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ oldBitmap = SelectObject(dc, m_hPicture);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const PatEditPattern* p = m_pPattern;
    if (p == NULL) {
        fill(dc, face, 0, 0, kSide, kSide);
    } else {
        const double k = screenScale(), w = p->m_dWidth, h = p->m_dHeight;
        const double s = patAerialScale(k, w, h);
        const PatAerialRect t = patAerialTileRect(k, w, h);
        fill(dc, RGB(255, 255, 255), 0, 0, kSide, kSide);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        HGDIOBJ oldBrush = SelectObject(dc, white);
        ::Rectangle(dc, t.left, t.top, t.right, t.bottom);
        SelectObject(dc, oldBrush);
        DeleteObject(white);
        const int tw = t.right - t.left, th = t.bottom - t.top;
        // The two strips form a drop shadow, shifted right below the tile and down beside it.
        fill(dc, face, t.left + 3, t.bottom, t.left + 3 + tw, t.bottom + 2);
        fill(dc, face, t.right, t.top + 2, t.right + 3, t.top + 2 + th);
        const bool locked = p->m_nLocked != 0;
        if (!locked && p->m_pElements != NULL && s > 0) {
            CPatGdiDevice device(dc);
            PatDrawContext context;
            context.Set(&device, 0, t.left, t.top, s, w, h);
            context.scale = k;
            for (POSITION pos = p->m_pElements->GetHeadPosition(); pos != NULL;) {
                CElement* e = (CElement*)p->m_pElements->GetNext(pos);
                if (e != NULL)
                    e->DrawInEditor(&context, R2_COPYPEN);
            }
        }
        const int rows = p->GetRowCount();
        const COLORREF green = RGB(0, 255, 0);
        for (int i = 0; i < rows && s > 0; i++) {
            const Path* row = p->m_pLines->rows[i];
            if (row == NULL || row->points == NULL)
                continue;
            // The first and last points of a row are its end points, not needles, so the loop
            // leaves them out. Coordinates are tenths of a millimetre with y running down, while
            // the pane's design y runs up: y = 25 in a tile 20 mm high becomes 20 - 2.5 = 17.5.
            for (int q = 1; q < row->count - 1; q++) {
                const double x = row->points[q].x / 10.0, y = row->points[q].y / 10.0;
                if (!locked) {
                    CPoint at = DesignToDevice(x, h - y);
                    fill(dc, green, at.x - 1, at.y - 1, at.x + 1, at.y + 1);
                    continue;
                }
                const double f = 0.2;
                // Each needle is drawn 25 times at a fifth of the size, starting from the copy at
                // the top left. Steps are whole pixels: when k * h * s is 96, 19.2 becomes 19 and
                // the rows start at 0, 19, 38, 57 and 76, at most 0.8 pixel short of the exact
                // place.
                const int stepY = patCanvasTrunc(k * h * s * f), stepX = patCanvasTrunc(k * w * s * f);
                CPoint at = DesignToDevice(x * f, h - f * y);
                for (int ty = 0, oy = 0; ty < 5; ty++, oy += stepY)
                    for (int tx = 0, ox = 0; tx < 5; tx++, ox += stepX)
                        fill(dc, green, at.x + ox - 1, at.y + oy - 1, at.x + ox + 1, at.y + oy + 1);
            }
        }
        // Recomputed at every redraw, so the outline follows the canvas's current zoom and scroll.
        UpdateViewRect();
        HPEN pen = CreatePen(PS_SOLID, 1, face);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, m_view.left, m_view.top, m_view.right, m_view.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    // A bitmap can be selected into only one DC at a time, so it must be released here before
    // OnPaint can select it.
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return 0;
}

// Converts the canvas's client corners to millimetres and clamps them before mapping them to the
// pane. Design y runs up, so the top left corner has the larger y: in a 40 x 30 tile, a view from
// (-5, 35) to (25, 10) becomes (0, 30) to (25, 10). Without a pattern or a canvas window the
// previous rectangle stays.
void CPatEditAerialWnd::UpdateViewRect()
{
    CPatEditDesignWnd* c = canvas();
    if (m_pPattern == NULL || c == NULL || c->m_hWnd == NULL)
        return;
    RECT client;
    ::GetClientRect(c->m_hWnd, &client);
    CPointD a = c->DeviceToDesign(client.left, client.top);
    CPointD b = c->DeviceToDesign(client.right, client.bottom);
    const double w = m_pPattern->m_dWidth, h = m_pPattern->m_dHeight;
    if (a.x < 0)
        a.x = 0;
    if (a.y > h)
        a.y = h;
    if (b.x > w)
        b.x = w;
    if (b.y < 0)
        b.y = 0;
    CPoint pa = DesignToDevice(a), pb = DesignToDevice(b);
    SetRect(&m_view, pa.x, pa.y, pb.x, pb.y);
}

int CPatEditAerialWnd::OnEscape(UINT key, UINT)
{
    if (bandActive && key == VK_ESCAPE) {
        bandActive = 0;
        // The redraw brings back the outline of the canvas's view and its paint wipes the band off
        // the screen.
        Redraw();
        return 0;
    }
    return 1;
}

void CPatEditAerialWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pPattern == NULL)
        return;
    if (!bandActive) {
        bandActive = 1;
        anchor = bandEnd = {point.x, point.y};
    } else if (std::abs(point.x - anchor.x) > 5 && std::abs(point.y - anchor.y) > 5) {
        bandActive = 0;
        secondPoint = {point.x, point.y};
        m_view = normalised(anchor, secondPoint);
        const PatAerialRect t = patAerialTileRect(screenScale(), m_pPattern->m_dWidth, m_pPattern->m_dHeight);
        m_view.left = std::max<LONG>(m_view.left, t.left);
        m_view.top = std::max<LONG>(m_view.top, t.top);
        m_view.right = std::min<LONG>(m_view.right, t.right);
        m_view.bottom = std::min<LONG>(m_view.bottom, t.bottom);
        CPointD a = DeviceToDesign(m_view.left, m_view.top);
        CPointD b = DeviceToDesign(m_view.right, m_view.bottom);
        // Width and height in millimetres; the y difference is reversed because design y decreases
        // down the pane.
        double size[2] = {b.x - a.x, a.y - b.y};
        CPatEditDesignWnd* c = canvas();
        // Both parameters point to locals, so the message must be sent and not posted: the canvas
        // has to read them before this returns.
        if (c != NULL && c->m_hWnd != NULL)
            c->SendMessage(kPatMsgShowRect, (WPARAM)&a, (LPARAM)size);
    }
    CWnd::OnLButtonDown(flags, point);
}

void CPatEditAerialWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (bandActive) {
        HDC dc = ::GetDC(m_hWnd);
        // DrawFocusRect inverts pixels, so drawing the same rectangle again erases it. That holds
        // only if no paint came between; after a paint the old band is already gone, and repeating
        // it would leave a stray frame.
        if (paintCount == lastPaintCount) {
            RECT old = normalised(anchor, bandEnd);
            DrawFocusRect(dc, &old);
        } else {
            lastPaintCount = paintCount;
        }
        RECT band = normalised(anchor, {point.x, point.y});
        DrawFocusRect(dc, &band);
        ::ReleaseDC(m_hWnd, dc);
        bandEnd = {point.x, point.y};
    }
    CWnd::OnMouseMove(flags, point);
}

void CPatEditAerialWnd::OnRButtonDown(UINT flags, CPoint point)
{
    if (bandActive) {
        OnEscape(VK_ESCAPE, 0);
        // Returning early keeps the base class from handling the click that cancelled the band.
        return;
    }
    CWnd::OnRButtonDown(flags, point);
}
