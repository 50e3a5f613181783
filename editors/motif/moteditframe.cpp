// The motif design frame: rulers, scroll bars, the design window and, below the split bar, the
// preview; the scroll set-up for the design window's motif and the scrolling itself.
#include "editors/motif/moteditframe.h"

#include <algorithm>

#include "editors/motif/editorbasedlg.h"
#include "editors/motif/motcanvasmath.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditpreview.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/pattern/pateditframe.h"
#include "editors/pattern/pateditwnd.h"
#include "interfacetool/rulerbar.h"
#include "platform/designoptions.h"

namespace
{
// Thickness of both rulers in pixels, and so also how far the design window is inset from the
// frame's left and top edges.
const int kRulerSide = 24;
// Used only for the bar's first placement; afterwards the height is measured from the bar's own
// window.
const int kSplitHeight = 5;

// Yields 0 for a null pointer or a window not yet created, because the rectangle then stays
// zeroed; callers can add up heights without checking each child.
int heightOf(CWnd* w)
{
    RECT r = {0, 0, 0, 0};
    if (w != NULL && w->m_hWnd != NULL)
        ::GetWindowRect(w->m_hWnd, &r);
    return r.bottom - r.top;
}

// Takes edges, not a size, in the frame's client coordinates. Negative extents become 0, so a
// frame too small for its children gives empty windows.
void place(CWnd* w, int l, int t, int r, int b)
{
    if (w != NULL && w->m_hWnd != NULL)
        w->MoveWindow(l, t, std::max(0, r - l), std::max(0, b - t), TRUE);
}
} // namespace

BEGIN_MESSAGE_MAP(CMotEditSplitBarWnd, CSplitBarWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CMotEditSplitBarWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    patFillRect(dc, GetSysColor(COLOR_BTNFACE), c);
    const struct {
        int colour, y;
    } edges[] = {{COLOR_3DLIGHT, c.top}, {COLOR_3DDKSHADOW, c.bottom - 1}};
    // LineTo leaves out its end point, so drawing to c.right still fills the last column. The old
    // pen goes back into the DC before the deletion, since a selected pen must not be deleted.
    for (const auto& e : edges) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(e.colour));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, c.left, e.y, NULL);
        LineTo(dc, c.right, e.y);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    ::EndPaint(m_hWnd, &ps);
}

BEGIN_MESSAGE_MAP(CMotEditFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_LBUTTONUP()
ON_MESSAGE(kMotMsgUpdateView, OnUpdateView)
ON_MESSAGE(kSplitMsgAreaNS, OnSplitBarLimits)
END_MESSAGE_MAP()

CMotEditFrameWnd::CMotEditFrameWnd()
    : m_pHRuler(NULL), m_pVRuler(NULL), m_pDesign(NULL), m_pPreview(NULL), m_pHBar(NULL), m_pVBar(NULL)
{
    m_split.m_nCursorId = kSplitCursorNS;
}

// OnDestroy has normally deleted the children and cleared the pointers, so these deletes do
// nothing then; they count when the object goes without having received WM_DESTROY.
CMotEditFrameWnd::~CMotEditFrameWnd()
{
    delete m_pHRuler;
    delete m_pVRuler;
    delete m_pDesign;
    delete m_pPreview;
    delete m_pHBar;
    delete m_pVBar;
}

// FromHandlePermanent finds only windows that already have a lasting CWnd object, and the cast
// rejects a pane of another class; either case gives null.
CMotEditDesignWnd* CMotEditFrameWnd::DesignWndOf(HWND dialog)
{
    HWND pane = dialog != NULL ? ::GetDlgItem(dialog, kMotIdFrame) : NULL;
    CMotEditFrameWnd* frame =
        pane != NULL ? dynamic_cast<CMotEditFrameWnd*>(CWnd::FromHandlePermanent(pane)) : NULL;
    return frame != NULL ? frame->m_pDesign : NULL;
}

// Returns the split bar's rectangle in client coordinates without moving the bar. Before the bar
// exists it starts at half height: in a client area 400 high, from 200 to 205. Otherwise it is the
// bar's present place or, when resizing, a new one computed from the heights of the parts.
RECT CMotEditFrameWnd::LayoutSplitBar(const RECT& r, int resizing)
{
    const int h = r.bottom - r.top;
    RECT s = {r.left, r.top + h / 2, r.right, r.top + h / 2 + kSplitHeight};
    if (m_split.m_hWnd == NULL)
        return s;
    if (resizing) {
        // These heights still come from the previous layout: a runs from the top edge to the bar's
        // bottom, b is the preview below it. They must therefore be read before LayoutChildren
        // moves anything.
        const int b = heightOf(m_pPreview);
        const int a = heightOf(m_pHRuler) + heightOf(m_pHBar) + heightOf(m_pDesign) + heightOf(&m_split);
        s.bottom = motSplitBarBottom(r.top, r.bottom, a, b);
        s.top = s.bottom - heightOf(&m_split);
        return s;
    }
    ::GetWindowRect(m_split.m_hWnd, &s);
    ::MapWindowPoints(NULL, m_hWnd, (POINT*)&s, 2);
    return s;
}

// Arranges everything around the split bar's current place and never moves the bar itself, so
// callers place the bar first. With a client area of 400 x 405, the bar at 200 to 205 and sb 17,
// the design window spans 24,24 to 383,183 and the preview 205 to 405.
void CMotEditFrameWnd::LayoutChildren()
{
    RECT r;
    GetClientRect(&r);
    const RECT s = LayoutSplitBar(r, 0);
    const int sb = GetSystemMetrics(SM_CYVSCROLL);
    place(m_pHRuler, r.left, r.top, r.right, r.top + kRulerSide);
    place(m_pVRuler, r.left, r.top + kRulerSide, r.left + kRulerSide, s.top);
    place(m_pVBar, r.right - sb, r.top + kRulerSide, r.right, s.top - sb);
    place(m_pHBar, r.left + kRulerSide, s.top - sb, r.right - sb, s.top);
    place(m_pDesign, r.left + kRulerSide, r.top + kRulerSide, r.right - sb, s.top - sb);
    place(m_pPreview, r.left, s.bottom, r.right, r.bottom);
}

int CMotEditFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    RECT r;
    GetClientRect(&r);
    // No bar window exists yet, so this gives the half-height starting place.
    const RECT s = LayoutSplitBar(r, 0);
    m_split.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, s, this, 0);
    m_pHRuler = new CRulerBar;
    m_pHRuler->Create(this, kRulerHorizontal, 0);
    m_pHRuler->ShowWindow(SW_SHOW);
    m_pVRuler = new CRulerBar;
    m_pVRuler->Create(this, kRulerVertical, 0);
    m_pVRuler->ShowWindow(SW_SHOW);
    // The remaining children start empty; LayoutChildren below gives them their places once all
    // exist.
    const RECT none = {0, 0, 0, 0};
    m_pVBar = new CScrollBar;
    m_pVBar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, none, this, 0);
    m_pHBar = new CScrollBar;
    m_pHBar->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN, none, this, 0);
    m_pDesign = new CMotEditDesignWnd;
    // CS_DBLCLKS is needed for the window to receive double-click messages.
    m_pDesign->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "DesignWnd", WS_CHILD | WS_VISIBLE, none, this,
                        0);
    m_pDesign->ShowWindow(SW_SHOW);
    CMotEditPreviewWnd* preview = new CMotEditPreviewWnd;
    m_pPreview = preview;
    m_pPreview->CreateEx(0, NULL, "PreviewWnd", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, none, this, 0);
    m_pPreview->ShowWindow(SW_SHOW);
    LayoutChildren();
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    // Hands the dialog its edit window and preview. The frame still owns both objects and deletes
    // them in OnDestroy.
    if (CEditorBaseDlg* base = dynamic_cast<CEditorBaseDlg*>(parent))
        base->m_pEditWnd = m_pDesign;
    if (CMotEditDlg* dialog = dynamic_cast<CMotEditDlg*>(parent))
        dialog->m_pPreviewWnd = preview;
    m_pDesign->SetFocus();
    return 0;
}

// Child windows still exist when the parent gets WM_DESTROY. They are destroyed before their C++
// objects are deleted, so their handlers still run on whole objects. Clearing the pointers keeps
// the destructor from deleting twice and makes later handlers see that the children are gone.
void CMotEditFrameWnd::OnDestroy()
{
    CWnd* children[] = {m_pHRuler, m_pVRuler, m_pHBar, m_pVBar, m_pDesign, m_pPreview};
    for (CWnd* w : children)
        if (w != NULL && w->m_hWnd != NULL)
            w->DestroyWindow();
    delete m_pHRuler;
    delete m_pVRuler;
    delete m_pHBar;
    delete m_pVBar;
    delete m_pDesign;
    delete m_pPreview;
    m_pHRuler = m_pVRuler = NULL;
    m_pHBar = m_pVBar = NULL;
    m_pDesign = NULL;
    m_pPreview = NULL;
    CWnd::OnDestroy();
}

void CMotEditFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Without children there is nothing to lay out, as before OnCreate has made them or after
    // OnDestroy.
    if (m_pVRuler == NULL)
        return;
    const RECT r = {0, 0, cx, cy};
    // Order matters: the new bar place is computed from the old child heights, then the bar moves,
    // and only then do the children follow it.
    const RECT s = LayoutSplitBar(r, 1);
    place(&m_split, s.left, s.top, s.right, s.bottom);
    LayoutChildren();
}

void CMotEditFrameWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    // The corner between the scroll bars, and the places of hidden bars and rulers, in the face
    // colour; the children cover the rest.
    RECT r;
    GetClientRect(&r);
    RECT s = LayoutSplitBar(r, 0);
    const int sb = GetSystemMetrics(SM_CYVSCROLL);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    patFillRect(dc, face, RECT{r.right - sb, s.top - sb, r.right, s.top});
    CWnd* hideable[] = {m_pHRuler, m_pVRuler, m_pHBar, m_pVBar};
    // Tests the child's own style bit, which stays independent of whether the frame or dialog is
    // showing. A hidden child no longer covers its area, so the frame must fill it.
    for (CWnd* w : hideable)
        if (w != NULL && w->m_hWnd != NULL && !(w->GetStyle() & WS_VISIBLE)) {
            RECT c;
            ::GetWindowRect(w->m_hWnd, &c);
            ::MapWindowPoints(NULL, m_hWnd, (POINT*)&c, 2);
            patFillRect(dc, face, c);
        }
    ::EndPaint(m_hWnd, &ps);
}

void CMotEditFrameWnd::showBarsAndRulers(BOOL show)
{
    CWnd* children[] = {m_pHRuler, m_pVRuler, m_pHBar, m_pVBar};
    for (CWnd* w : children)
        if (w != NULL && w->m_hWnd != NULL)
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Brings bars, rulers and drawing in line with the motif passed in lParam; null means no motif and
// hides the bars and rulers.
LRESULT CMotEditFrameWnd::OnUpdateView(WPARAM, LPARAM motif)
{
    MotifDoc* m = (MotifDoc*)motif;
    showBarsAndRulers(m != NULL);
    if (m_pDesign == NULL || m_pDesign->m_hWnd == NULL)
        return 0;
    if (m == NULL) {
        m_pDesign->SendMessage(kMotMsgRender);
        // The places of the hidden bars and rulers are filled by OnPaint.
        Invalidate();
        return 0;
    }
    RECT d;
    m_pDesign->GetClientRect(&d);
    const MotScrollSetup s =
        motScrollSetup(MotCanvasView{m->m_dWidth, m->m_dHeight, m->m_dZoom, m->m_dScrollX, m->m_dScrollY},
                       d.right - d.left, d.bottom - d.top);
    // Written back before rendering, so that the motif holds the same scroll position the bars are
    // about to show.
    m->m_dScrollX = s.scrollX;
    m->m_dScrollY = s.scrollY;
    m_pDesign->SendMessage(kMotMsgRender);
    const struct {
        CScrollBar* bar;
        int overflow, pos;
    } bars[] = {{m_pHBar, s.overflowX, s.posX}, {m_pVBar, s.overflowY, s.posY}};
    for (const auto& b : bars) {
        if (b.bar == NULL)
            continue;
        if (b.overflow > 0) {
            b.bar->EnableWindow(TRUE);
            // A scroll bar's highest reachable position is maximum - page + 1, so the extra 49
            // offsets the page of 50. An overflow of 200 gives the range 0 to 249 and a last
            // position of exactly 200.
            SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, b.overflow + 49, 50, b.pos, 0};
            b.bar->SetScrollInfo(&si, TRUE);
        } else {
            b.bar->EnableWindow(FALSE);
        }
        b.bar->Invalidate();
    }
    if (m_pHRuler != NULL && m_pVRuler != NULL) {
        CPointD o = m_pDesign->ClientToDesign(2, 1);
        const int inch = optIsInchUnit() ? 1 : 0;
        if (inch) {
            o.x /= 25.4;
            o.y /= 25.4;
        }
        m_pHRuler->m_nUnit = m_pVRuler->m_nUnit = inch;
        m_pHRuler->m_dOrigin = o.x;
        m_pVRuler->m_dOrigin = o.y;
        m_pHRuler->m_dZoom = m_pVRuler->m_dZoom = m->m_dZoom;
        CRulerBar* rulers[] = {m_pHRuler, m_pVRuler};
        for (CRulerBar* ruler : rulers) {
            ruler->Redraw();
            ruler->Invalidate(FALSE);
        }
    }
    return 0;
}

// Turns a scroll bar event into a new scroll position in the motif, redraws the design and shifts
// only the ruler of that direction.
void CMotEditFrameWnd::scroll(int which, UINT code, UINT thumb)
{
    CScrollBar* bar = which == SB_HORZ ? m_pHBar : m_pVBar;
    if (bar == NULL || code == SB_ENDSCROLL)
        return;
    const long long pos = patScrollBarStep(bar, code, thumb);
    MotifDoc* m = m_pDesign != NULL ? m_pDesign->GetMotif() : NULL;
    // The zoom is a divisor below, so an unusable one must stop here.
    if (m == NULL || !motZoomUsable(m->m_dZoom))
        return;
    // Pixels per millimetre at the current zoom; bar positions are pixels, the motif's scroll
    // values millimetres. If f were 8, position 80 would store 10 mm and put the horizontal origin
    // at (80 - 8) / 8 = 9 mm.
    const double f = kMotPixelsPerMm * m->m_dZoom;
    double origin;
    CRulerBar* ruler;
    if (which == SB_HORZ) {
        m->m_dScrollX = pos / f;
        origin = (pos - 8) / f;
        ruler = m_pHRuler;
    } else {
        m->m_dScrollY = pos / f;
        // The vertical ruler counts upwards from the canvas's bottom edge, so its origin falls as
        // the view scrolls down. With f 8, height 50 and position 80 it is 50 - 71 / 8 = 41.125
        // mm.
        origin = m->m_dHeight - (pos - 9) / f;
        ruler = m_pVRuler;
    }
    m_pDesign->SendMessage(kMotMsgRender);
    if (ruler == NULL)
        return;
    ruler->m_dOrigin = optIsInchUnit() ? origin / 25.4 : origin;
    ruler->Redraw();
    ruler->Invalidate(FALSE);
}

void CMotEditFrameWnd::OnHScroll(UINT code, UINT thumb, CScrollBar*)
{
    scroll(SB_HORZ, code, thumb);
}

void CMotEditFrameWnd::OnVScroll(UINT code, UINT thumb, CScrollBar*)
{
    scroll(SB_VERT, code, thumb);
}

// Fills in the area for the split bar in screen coordinates, keeping a fifth of the frame's height
// free at top and bottom. A frame from 100 to 600 gives 200 to 500.
LRESULT CMotEditFrameWnd::OnSplitBarLimits(WPARAM, LPARAM rect)
{
    RECT* area = (RECT*)rect;
    if (area == NULL || m_split.m_hWnd == NULL)
        return 0;
    RECT bar, frame;
    ::GetWindowRect(m_split.m_hWnd, &bar);
    ::GetWindowRect(m_hWnd, &frame);
    const int h = frame.bottom - frame.top;
    area->left = bar.left;
    area->right = bar.right;
    area->top = frame.top + h / 5;
    area->bottom = frame.bottom - h / 5;
    return 0;
}

// Ends a drag of the split bar: the bar moves by the vertical distance since the drag began,
// keeping its height. It moves before LayoutChildren, which reads the bar's place from its window.
void CMotEditFrameWnd::OnLButtonUp(UINT, CPoint point)
{
    if (m_split.m_hWnd != NULL && m_split.m_bDragging) {
        RECT s;
        ::GetWindowRect(m_split.m_hWnd, &s);
        ::MapWindowPoints(NULL, m_hWnd, (POINT*)&s, 2);
        const int dy = point.y - m_split.m_dragStart.y;
        place(&m_split, s.left, s.top + dy, s.right, s.bottom + dy);
        LayoutChildren();
        Invalidate();
        m_split.Invalidate();
        m_split.m_bDragging = 0;
    }
    Default();
}
