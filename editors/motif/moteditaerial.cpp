// The motif overview: the whole motif in 128 x 128 pixels with the design window's visible part,
// and the two-click band that zooms the design window to it.
#include "editors/motif/moteditaerial.h"

#include <algorithm>
#include <cstdlib>

#include "editors/library/libdlg.h"
#include "editors/motif/motcanvasmath.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/pattern/patcanvasmath.h"
#include "editors/pattern/pateditwnd.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/stitypes.h"

namespace
{
const int kSide = 128;
const COLORREF kViewColour = RGB(192, 192, 192);

// The overview's mapping for the motif, its canvas fitted into (3, 3)-(125, 125).
MotAerialMap mapOf(const MotifDoc* m, RECT* fitted)
{
    const RECT square = {3, 3, 125, 125};
    const double ppm = kMotPixelsPerMm;
    // The aspect comes from the canvas size in whole pixels at zoom 1. Drawing and mouse input
    // both take their map from here, so a click lands on the design point drawn under it.
    libDlgFitAspect(fitted, patCanvasTrunc(ppm * m->m_dWidth), patCanvasTrunc(ppm * m->m_dHeight), square);
    return motAerialMapFor(fitted->left, fitted->top, fitted->right, fitted->bottom, m->m_dWidth,
                           m->m_dHeight);
}

HBITMAP newSquare(HWND window)
{
    HDC screen = ::GetDC(window);
    // Made from the window's device context: a bitmap compatible with a fresh memory context would
    // be monochrome.
    HBITMAP b = CreateCompatibleBitmap(screen, kSide, kSide);
    HDC dc = CreateCompatibleDC(screen);
    ::ReleaseDC(window, screen);
    HGDIOBJ old = SelectObject(dc, b);
    patFillRect(dc, RGB(255, 255, 255), RECT{0, 0, kSide, kSide});
    // The bitmap has to leave this context before it is handed out, since it can be selected into
    // one context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}
} // namespace

BEGIN_MESSAGE_MAP(CMotEditAerialWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
ON_MESSAGE(kMotMsgRender, OnRender)
END_MESSAGE_MAP()

CMotEditAerialWnd::CMotEditAerialWnd() : m_bBand(0), m_hPicture(NULL), m_hDisplay(NULL)
{
    m_bandStart = m_bandEnd = POINT{0, 0};
}

CMotEditAerialWnd::~CMotEditAerialWnd()
{
    if (m_hPicture != NULL)
        DeleteObject(m_hPicture);
    if (m_hDisplay != NULL)
        DeleteObject(m_hDisplay);
}

CMotEditDesignWnd* CMotEditAerialWnd::designWnd() const
{
    // Looked up through the parent on each call, so no pointer to the design window is kept that
    // could outlive it.
    return m_hWnd != NULL ? CMotEditFrameWnd::DesignWndOf(::GetParent(m_hWnd)) : NULL;
}

MotifDoc* CMotEditAerialWnd::motif() const
{
    CMotEditDesignWnd* d = designWnd();
    return d != NULL ? d->GetMotif() : NULL;
}

CPoint CMotEditAerialWnd::DesignToClient(double x, double y) const
{
    MotifDoc* m = motif();
    if (m == NULL)
        return CPoint(kMotNoPoint, kMotNoPoint);
    RECT fitted;
    MotCanvasPoint p = motAerialToClient(mapOf(m, &fitted), x, y);
    return CPoint(p.x, p.y);
}

CPointD CMotEditAerialWnd::ClientToDesign(int x, int y) const
{
    MotifDoc* m = motif();
    if (m == NULL)
        return CPointD(kMotNoPoint, kMotNoPoint);
    RECT fitted;
    double dx, dy;
    motAerialToDesign(mapOf(m, &fitted), x, y, &dx, &dy);
    return CPointD(dx, dy);
}

int CMotEditAerialWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The bitmaps are freed in the destructor, not in OnDestroy, so a window created again on the
    // same object reuses them.
    if (m_hPicture == NULL)
        m_hPicture = newSquare(m_hWnd);
    if (m_hDisplay == NULL)
        m_hDisplay = newSquare(m_hWnd);
    return 0;
}

void CMotEditAerialWnd::OnDestroy()
{
    CWnd::OnDestroy();
    m_bBand = 0;
}

BOOL CMotEditAerialWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased; OnPaint covers it with the bitmap, and skipping the erase
    // avoids flicker.
    return TRUE;
}

void CMotEditAerialWnd::OnPaint()
{
    // Painting only copies the finished m_hDisplay. A change to the motif shows up after Render, a
    // change to the band after Compose.
    patPaintBitmap(m_hWnd, m_hDisplay, kSide, kSide);
}

BOOL CMotEditAerialWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursorA(NULL, MAKEINTRESOURCEA(32515)));
    return TRUE;
}

LRESULT CMotEditAerialWnd::OnRender(WPARAM, LPARAM)
{
    return Render();
}

// Draws the motif into m_hPicture from back to front: background, canvas outline, elements, then
// the frame of the visible part. Compose then carries the result to the display bitmap. Without a
// motif the square is plain button face colour.
LRESULT CMotEditAerialWnd::Render(WPARAM, LPARAM)
{
    CMotEditDesignWnd* design = designWnd();
    if (design == NULL || m_hPicture == NULL)
        return 0;
    MotifDoc* m = design->GetMotif();
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ oldBitmap = SelectObject(dc, m_hPicture);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    patFillRect(dc, m != NULL ? RGB(255, 255, 255) : face, RECT{0, 0, kSide, kSide});
    if (m != NULL) {
        RECT f;
        const MotAerialMap map = mapOf(m, &f);
        const int fw = f.right - f.left, fh = f.bottom - f.top;
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        // Polyline does not close a figure, so the first corner is repeated as the fifth point.
        POINT outline[5] = {
            {f.left, f.bottom}, {f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}};
        Polyline(dc, outline, 5);
        // Two strips just outside the lower and right edges, shifted along them, give the canvas a
        // shadow.
        patFillRect(dc, face, RECT{f.left + 4, f.bottom + 1, f.left + 4 + fw, f.bottom + 3});
        patFillRect(dc, face, RECT{f.right + 1, f.top + 3, f.right + 4, f.top + 3 + fh});
        const uint32_t cyanEntry = palGetImagePalette()[249];
        const COLORREF cyan = RGB(cyanEntry & 0xFF, (cyanEntry >> 8) & 0xFF, (cyanEntry >> 16) & 0xFF);
        for (POSITION pos = m->m_pElements != NULL ? m->m_pElements->GetHeadPosition() : NULL; pos != NULL;) {
            CElement* e = (CElement*)m->m_pElements->GetNext(pos);
            if (e == NULL || !e->IsKindOf(RUNTIME_CLASS(CPly)))
                continue;
            int n = 0;
            const CPointD* k = ((CPly*)e)->GetKnots(&n);
            if (k == NULL || n < 1)
                continue;
            // Colours above 255 use the last entry, so the index stays within 256 triples: colour
            // 300 reads bytes 765 to 767.
            const UINT c = e->GetColor() > 255 ? 255 : e->GetColor();
            HPEN pen = CreatePen(PS_SOLID, 1,
                                 RGB(m->m_Palette[c * 3], m->m_Palette[c * 3 + 1], m->m_Palette[c * 3 + 2]));
            SelectObject(dc, pen);
            for (int i = 0; i < n; i++) {
                const MotCanvasPoint p = motAerialToClient(map, k[i].x, k[i].y);
                if (i == 0)
                    MoveToEx(dc, p.x, p.y, NULL);
                else
                    LineTo(dc, p.x, p.y);
            }
            // A pen must not be deleted while it is selected, so a stock pen takes its place
            // first.
            SelectObject(dc, GetStockObject(BLACK_PEN));
            DeleteObject(pen);
            // The knots get a second pass so that this element's own lines do not cover them.
            for (int i = 0; i < n; i++) {
                const MotCanvasPoint p = motAerialToClient(map, k[i].x, k[i].y);
                SetPixel(dc, p.x, p.y, cyan);
            }
        }
        // The part of the motif the design window shows.
        RECT client;
        design->GetClientRect(&client);
        // The corners of the design window's client area go to design millimetres and from there
        // through the overview's map, so the frame follows both zoom and scroll.
        const CPointD a = design->ClientToDesign(0, 0),
                      b = design->ClientToDesign(client.right, client.bottom);
        const MotCanvasPoint pa = motAerialToClient(map, a.x, a.y), pb = motAerialToClient(map, b.x, b.y);
        SelectObject(dc, oldPen);
        patOutlineRect(dc, PS_SOLID, kViewColour, pa.x, pa.y, pb.x, pb.y);
    }
    // Compose passes m_hPicture to patBlitBitmap, so the picture must be out of this context by
    // then.
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    Compose();
    return 0;
}

// Copies the picture and lays the dotted band over the copy. The picture itself stays free of the
// band, so following the mouse needs no new Render.
void CMotEditAerialWnd::Compose()
{
    if (m_hPicture == NULL || m_hDisplay == NULL)
        return;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ oldDisplay = SelectObject(dc, m_hDisplay);
    patBlitBitmap(dc, m_hPicture, kSide, kSide);
    if (m_bBand)
        patOutlineRect(dc, PS_DOT, kViewColour, m_bandStart.x, m_bandStart.y, m_bandEnd.x, m_bandEnd.y);
    SelectObject(dc, oldDisplay);
    DeleteDC(dc);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CMotEditAerialWnd::CancelBand()
{
    // Cleared before Compose, which would otherwise draw the band once more.
    m_bBand = 0;
    CMotEditDesignWnd* design = designWnd();
    if (design != NULL && design->m_hWnd != NULL)
        design->SetFocus();
    Compose();
}

// The first click sets the start corner and the second closes the band. A second click must be
// more than 5 pixels away on both axes: after a start at (20, 20), a click at (24, 60) is ignored
// and the band stays open.
void CMotEditAerialWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CMotEditDesignWnd* design = designWnd();
    MotifDoc* m = design != NULL ? design->GetMotif() : NULL;
    if (m == NULL)
        return;
    if (!m_bBand) {
        m_bBand = 1;
        m_bandStart = m_bandEnd = POINT{point.x, point.y};
        // Takes the focus so that Esc reaches OnKeyDown.
        SetFocus();
    } else if (std::abs(point.x - m_bandStart.x) > 5 && std::abs(point.y - m_bandStart.y) > 5) {
        // The band may be drawn in any direction; the smaller pixel coordinates give the top-left
        // corner, which has the larger design y that motBandZoom expects in y1.
        const CPointD a =
            ClientToDesign(std::min<int>(point.x, m_bandStart.x), std::min<int>(point.y, m_bandStart.y));
        const CPointD b =
            ClientToDesign(std::max<int>(point.x, m_bandStart.x), std::max<int>(point.y, m_bandStart.y));
        RECT client;
        design->GetClientRect(&client);
        double z, sx, sy;
        // A band that gives no finite zoom leaves the view as it is.
        if (motBandZoom(a.x, a.y, b.x, b.y, m->m_dHeight, client.right, client.bottom, &z, &sx, &sy)) {
            m->m_dScrollX = sx;
            m->m_dScrollY = sy;
            m->m_dZoom = z;
        }
        m_bBand = 0;
        design->SetFocus();
        HWND frame = ::GetParent(design->m_hWnd);
        // Sent after the motif holds its new zoom and scroll position, so that the frame works
        // from the new values. It is sent even when the band gave no zoom.
        if (frame != NULL)
            ::SendMessageA(frame, kMotMsgUpdateView, 0, (LPARAM)m);
    }
    CWnd::OnLButtonDown(flags, point);
}

void CMotEditAerialWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bBand) {
        m_bandEnd = POINT{point.x, point.y};
        Compose();
        SetFocus();
    }
    CWnd::OnMouseMove(flags, point);
}

void CMotEditAerialWnd::OnRButtonDown(UINT flags, CPoint point)
{
    // CancelBand also runs when no band is open; the focus then still goes to the design window.
    CancelBand();
    CWnd::OnRButtonDown(flags, point);
}

void CMotEditAerialWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_ESCAPE)
        CancelBand();
    CWnd::OnKeyDown(key, repeat, flags);
}
