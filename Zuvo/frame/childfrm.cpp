// The design child frame with its rulers.
#include "Zuvo/frame/childfrm.h"

#include "Zuvo/docview/overview.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/frame/panellayout.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/designoptions.h"
#include "platform/win32/appmessages.h"

#include <algorithm>
#include <cmath>

// Arranges a design view beside a horizontal and a vertical ruler and feeds the rulers from the
// view's mapping. Layout requests, size changes and the toggle command all end in
// RecalcRulerLayout, which reads client size, zoom and scroll position, passes them to the rulers
// and moves the windows. The rulers must exist before a layout runs, so OnCreateClient makes them
// ahead of the view. The ruler flag is read from the panel layout on construction and written back
// on toggling and destruction, so the value saved last is the one the next frame starts with.
// Activation refreshes the main frame's bars from this window's document.
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BOOL CChildFrame::s_bFirstShown = FALSE;

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_CREATE()
ON_COMMAND(ID_TOGGLE_RULERS, OnToggleRulers)
ON_UPDATE_COMMAND_UI(ID_TOGGLE_RULERS, OnUpdateToggleRulers)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CChildFrame::CChildFrame() : m_nRulers(layoutGetRulerFlag()) {}

CChildFrame::~CChildFrame()
{
    layoutSaveRulerFlag(m_nRulers);
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    return CMDIChildWnd::PreCreateWindow(cs) ? TRUE : FALSE;
}

int CChildFrame::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    return CMDIChildWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext)
{
    // Both rulers are created before the base class makes the view, so that a layout started by
    // the view's creation finds their windows. Returning FALSE makes the creation of the whole
    // frame fail.
    if (!m_wndHorzRuler.Create(this, kRulerHorizontal, kHorizontalRulerId) ||
        !m_wndVertRuler.Create(this, kRulerVertical, kVerticalRulerId))
        return FALSE;
    return CMDIChildWnd::OnCreateClient(lpcs, pContext);
}

CZuvoView* CChildFrame::GetZuvoView()
{
    CView* view = GetActiveView();
    return view != NULL && view->IsKindOf(RUNTIME_CLASS(CZuvoView)) ? (CZuvoView*)view : NULL;
}

void CChildFrame::RecalcLayout(BOOL bNotify)
{
    // The ruler layout places the view as well, once the class library's has given it a size:
    // the view is moved once, not to the whole window and back beside the rulers.
    CZuvoView* view = GetZuvoView();
    CRect viewRect(0, 0, 0, 0);
    if (view != NULL && view->m_hWnd != NULL)
        view->GetClientRect(&viewRect);
    // The view is empty or not there yet, so the class library has to size it first; otherwise
    // RecalcRulerLayout would return at its own empty check and the view would never get a place.
    if (viewRect.IsRectEmpty())
        CMDIChildWnd::RecalcLayout(bNotify);
    RecalcRulerLayout();
}

void CChildFrame::RecalcRulerLayout()
{
    CZuvoView* view = GetZuvoView();
    if (view == NULL || view->m_hWnd == NULL)
        return;
    CRect viewRect;
    view->GetClientRect(&viewRect);
    if (viewRect.IsRectEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    int w = client.Width(), h = client.Height();
    // Without rulers the view takes the whole client area, and the rulers' unit, zoom and origin
    // are left stale until the rulers are shown again.
    if (!m_nRulers) {
        m_wndHorzRuler.ShowWindow(SW_HIDE);
        m_wndVertRuler.ShowWindow(SW_HIDE);
        view->MoveWindow(0, 0, w, h);
        return;
    }
    // The horizontal ruler's thickness serves both rulers. With a client area of 800 by 600 and t
    // = 20, the horizontal ruler gets 800 by 20 at (0, 0), the vertical one 20 by 580 at (0, 20),
    // and the view 780 by 580 at (20, 20).
    int t = m_wndHorzRuler.GetBarSize();
    m_wndHorzRuler.MoveWindow(0, 0, w, t);
    m_wndVertRuler.MoveWindow(0, t, t, h - t);

    // The design point at the top left corner of what the view shows.
    CViewMapping* mapping = view->GetMapping();
    CPoint scroll = view->GetDeviceScrollPosition();
    CPointD origin = mapping->DeviceToDesign(scroll.x, scroll.y);
    int inch = optIsInchUnit() ? 1 : 0;
    // An origin of 50.8 becomes 2.0 in inch units.
    if (inch) {
        origin.x /= 25.4;
        origin.y /= 25.4;
    }
    bool changed = false;
    double zoom = mapping->GetZoom();
    for (CRulerBar* ruler : {&m_wndHorzRuler, &m_wndVertRuler}) {
        if (ruler->m_nUnit != inch) {
            ruler->m_nUnit = inch;
            changed = true;
        }
        if (ruler->m_dZoom != zoom) {
            ruler->m_dZoom = zoom;
            changed = true;
        }
    }
    // Differences up to 0.001 cause no redraw. The comparison is with the origin last stored, not
    // the last one seen, so small scroll steps add up until they pass the limit.
    if (std::fabs(m_wndHorzRuler.m_dOrigin - origin.x) > 0.001) {
        m_wndHorzRuler.m_dOrigin = origin.x;
        changed = true;
    }
    if (std::fabs(m_wndVertRuler.m_dOrigin - origin.y) > 0.001) {
        m_wndVertRuler.m_dOrigin = origin.y;
        changed = true;
    }
    if (changed) {
        m_wndHorzRuler.Redraw();
        m_wndVertRuler.Redraw();
        m_wndHorzRuler.Invalidate(FALSE);
        m_wndVertRuler.Invalidate(FALSE);
    }
    m_wndHorzRuler.ShowWindow(SW_SHOWNA);
    m_wndVertRuler.ShowWindow(SW_SHOWNA);
    view->MoveWindow(t, t, w - t, h - t);
}

void CChildFrame::SetRulerMarks(int x, int y)
{
    // The marks are stored even while a ruler has no window; only the repaint needs a window
    // handle.
    m_wndHorzRuler.m_nMark = x;
    m_wndVertRuler.m_nMark = y;
    if (m_wndHorzRuler.m_hWnd != NULL)
        m_wndHorzRuler.Invalidate(FALSE);
    if (m_wndVertRuler.m_hWnd != NULL)
        m_wndVertRuler.Invalidate(FALSE);
}

void CChildFrame::OnToggleRulers()
{
    m_nRulers = !m_nRulers;
    // Design windows opened from now on show the rulers as this one does.
    layoutSaveRulerFlag(m_nRulers);
    RecalcRulerLayout();
}

void CChildFrame::OnUpdateToggleRulers(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nRulers ? 1 : 0);
}

void CChildFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    CZuvoView* view = GetZuvoView();
    // A view that has no composition bitmap yet is left alone here.
    if (view != NULL && view->GetCompositionBitmap() != NULL)
        RecalcRulerLayout();
}

void CChildFrame::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!s_bFirstShown) {
        // Set before ShowWindow, which can send WM_SHOWWINDOW to this handler again; the nested
        // call must not take the first-window branch.
        s_bFirstShown = TRUE;
        ShowWindow(SW_SHOWMAXIMIZED);
        UpdateWindow();
    } else if (bShow) {
        CMDIFrameWnd* main = GetMDIFrame();
        HWND clientWnd = main != NULL ? main->m_hWndMDIClient : NULL;
        if (clientWnd != NULL) {
            BOOL maximized = FALSE;
            CMDIChildWnd* active = main->MDIGetActive(&maximized);
            // The window below this one: the next in z-order, else (while this one is still
            // hidden at the bottom) the active one it is going to cover.
            HWND below = NULL;
            // With a maximized active window there is nothing to cascade from: below stays NULL
            // and the new window gets the whole client area.
            if (active != NULL && !maximized) {
                below = ::GetWindow(m_hWnd, GW_HWNDNEXT);
                if (below == NULL && active != this)
                    below = active->m_hWnd;
            }
            CRect area;
            ::GetClientRect(clientWnd, &area);
            CRect place = area;
            if (below != NULL) {
                CRect other;
                ::GetWindowRect(below, &other);
                ::ScreenToClient(clientWnd, (LPPOINT)&other.left);
                ::ScreenToClient(clientWnd, (LPPOINT)&other.right);
                // Each window is set 20 pixels right of and below the other one. Past the middle
                // of the area the coordinate starts again at 0: in an area 1000 wide, a left edge
                // of 490 gives 510, which is over 500, so x becomes 0.
                int x = other.left + 20, y = other.top + 20;
                if (x > area.Width() / 2)
                    x = 0;
                if (y > area.Height() / 2)
                    y = 0;
                // As large as the window below or the area less 30 pixels, but never past the
                // area's right and bottom edges.
                int width = std::min(std::max(other.Width(), area.Width() - 30), area.Width() - x);
                // With an area 700 high, a window below 400 high and y = 120, the larger of 400
                // and 670 is cut to 580, which ends exactly at the bottom edge.
                int height = std::min(std::max(other.Height(), area.Height() - 30), area.Height() - y);
                place = CRect(x, y, x + width, y + height);
            }
            SetWindowPos(NULL, place.left, place.top, place.Width(), place.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    CMDIChildWnd::OnShowWindow(bShow, nStatus);
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The end of a drag or resize repaints the view, and the message stops here without reaching
    // the base class.
    if (message == WM_EXITSIZEMOVE) {
        if (CZuvoView* view = GetZuvoView())
            view->InvalidateDesignRect(NULL);
        return 0;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

// Windows sends this message to the window losing activation as well as to the one gaining it, so
// the handler compares both pointers with this to learn which side it is on.
void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    CMainFrame* main = GetMainFrame();
    if (main == NULL)
        return;
    if (pActivateWnd == NULL) {
        // The last design window is going away.
        if (main->m_pOverview != NULL)
            main->m_pOverview->DetachView();
        main->ClearStatusPanes();
        // Nothing is left for the message pane to speak of.
        main->SetStatusTextId(IDS_PROMPT_BLANK);
        return;
    }
    if (pActivateWnd == this) {
        main->RefreshOverview();
        CZuvoDoc* doc = (CZuvoDoc*)GetActiveDocument();
        if (doc != NULL && !doc->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
            doc = NULL;
        if (main->m_wndMainToolBox.m_hWnd != NULL)
            main->m_wndMainToolBox.ReloadOnFileSet(doc);
        if (doc != NULL) {
            CTBarColor* bar = main->GetColorBar();
            if (bar->m_hWnd != NULL) {
                // The slot is read before the new colour table goes in and set again afterwards,
                // so that the user's choice of slot carries over from one design to the next.
                int slot = bar->GetCurrentSlot();
                bar->SetColors(doc->GetColorTable(), doc->GetColorCount());
                bar->SetCurrentIndex(slot);
            }
            main->SetStatusPercent(doc->GetCurrentLayer());
            COLORREF colour = 0;
            if (bar->GetCurrentColor(&colour))
                main->SetStatusColor(colour);
        }
        if (CZuvoView* view = GetZuvoView())
            view->GetMapping()->ShowZoomPercent();
        // Sent, not posted: the tool change is finished before the selection text is written
        // below, so that text is the last one in the message pane.
        main->SendMessage(kMsgDefaultTool, 0, 0);
        // The message pane speaks of the design now in front, not of the one before or of a
        // file just saved.
        FormatSelectionStatus(GetActiveDocument());
        return;
    }
    // Reached only when another design window takes over, because the closing of the last one has
    // returned above.
    if (pDeactivateWnd == this) {
        if (CZuvoView* view = GetZuvoView()) {
            view->HideCrossCursor();
            view->DeleteCommands(7);
        }
    }
}
