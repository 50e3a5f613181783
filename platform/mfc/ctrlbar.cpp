// Control bars: the base class (layout in the frame, idle updates, forwarding of control messages to
// the owner, borders and gripper, dragging) and dialog bars.
#include "platform/mfc/afxext.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace
{

// Widths of the border lines (two pixels) and of the gripper with its margins.
const int cxBorder2 = 2;
const int cyBorder2 = 2;
const int cxGripperAll = 2 + 3 + 2;

std::vector<CControlBar*>& liveBars()
{
    static std::vector<CControlBar*> bars;
    return bars;
}

} // namespace

const std::vector<CControlBar*>& afxControlBars()
{
    return liveBars();
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_cxLeftBorder(6), m_cxRightBorder(6), m_cyTopBorder(2), m_cyBottomBorder(2), m_cxDefaultGap(2),
      m_nMRUWidth(32767), m_bAutoDelete(FALSE), m_dwStyle(0), m_dwDockStyle(0), m_pDockSite(NULL),
      m_pDockBar(NULL), m_pDockContext(NULL), m_hWndOwner(NULL), m_nFlyByID(-1), m_pToolTip(NULL),
      m_hWndChildTip(NULL), m_nChildTipTools(0)
{
    liveBars().push_back(this);
}

CControlBar::~CControlBar()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
    delete m_pDockContext;
    m_pDockContext = NULL;
    delete m_pToolTip;
    std::vector<CControlBar*>& bars = liveBars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

int CControlBar::GetCount() const
{
    return 0;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle == dwStyle)
        return;
    DWORD dwOldStyle = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(dwOldStyle, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // Borders and the gripper are part of the window frame: recalculate it when they change.
    const DWORD frameBits = CBRS_BORDER_ANY | CBRS_GRIPPER | CBRS_FLOATING | CBRS_ORIENT_ANY;
    if (m_hWnd != NULL && ((dwOldStyle ^ dwNewStyle) & frameBits))
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    if (m_pDockContext == NULL)
        m_pDockContext = new CDockContext(this);
    m_pDockContext->m_dwDockStyle = dwDockStyle;
    if (m_hWndOwner == NULL && m_hWnd != NULL)
        m_hWndOwner = ::GetParent(m_hWnd);
}

BOOL CControlBar::IsFloating() const
{
    if (IsDockBar())
        return ((const CDockBar*)this)->m_bFloating;
    return m_pDockBar != NULL && m_pDockBar->m_bFloating;
}

BOOL CControlBar::IsVisible() const
{
    return m_hWnd != NULL && (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame != NULL ? pFrame : m_pDockSite;
}

CWnd* CControlBar::GetOwner() const
{
    if (m_hWndOwner != NULL && ::IsWindow(m_hWndOwner))
        return CWnd::FromHandle(m_hWndOwner);
    if (m_pDockSite != NULL && m_pDockSite->m_hWnd != NULL)
        return m_pDockSite;
    return GetParent();
}

void CControlBar::SetOwner(CWnd* pOwnerWnd)
{
    m_hWndOwner = pOwnerWnd->GetSafeHwnd();
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CSize(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
}

CSize CControlBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    (void)nLength;
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += cxBorder2;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += cyBorder2;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= cxBorder2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= cyBorder2;
    BOOL bGripper = (m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if (bGripper)
            rect.left += cxGripperAll;
    } else {
        // A vertical bar turns its borders with it.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if (bGripper)
            rect.top += cxGripperAll;
    }
}

int CControlBar::HitTestItem(CPoint point) const
{
    (void)point;
    return -1;
}

void CControlBar::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nID = (UINT)::GetDlgCtrlID(hWndChild);
        if (nID == 0 || LOWORD(nID) == 0xFFFF)
            continue;
        CCmdUI state;
        state.m_nID = nID;
        state.m_pOther = CWnd::FromHandle(hWndChild);
        // Handlers of the bar itself (a dialog bar's own update handlers) come first.
        if (CWnd::OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;
        // Only push buttons are disabled for lack of a handler: edits, lists, static text, group
        // boxes and automatic check boxes and radio buttons work without one.
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            if (!(::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
                bDisable = FALSE;
            else {
                UINT nStyle = (UINT)(::GetWindowLongA(hWndChild, GWL_STYLE) & 0x0F);
                if (nStyle == (UINT)BS_AUTOCHECKBOX || nStyle == (UINT)BS_AUTO3STATE ||
                    nStyle == (UINT)BS_GROUPBOX || nStyle == (UINT)BS_AUTORADIOBUTTON)
                    bDisable = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisable);
    }
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    DWORD dwStyle = (m_dwStyle & CBRS_ALL) | (GetStyle() & WS_VISIBLE);
    if (!(dwStyle & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY))
        return 0;
    CRect rect(lpLayout->rect);
    CSize sizeAvail = rect.Size();
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);
    size.cx = std::min(size.cx, sizeAvail.cx);
    size.cy = std::min(size.cy, sizeAvail.cy);
    if (dwStyle & CBRS_ORIENT_HORZ) {
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP)
            lpLayout->rect.top += size.cy;
        else if (dwStyle & CBRS_ALIGN_BOTTOM) {
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else if (dwStyle & CBRS_ORIENT_VERT) {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT)
            lpLayout->rect.left += size.cx;
        else if (dwStyle & CBRS_ALIGN_RIGHT) {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    if (lpLayout->hDWP != NULL)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, NULL, rect.left, rect.top, rect.Width(),
                                          rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A hidden bar, or one docked in a hidden dock bar, is not updated.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    if (m_pDockBar != NULL && !(m_pDockBar->GetStyle() & WS_VISIBLE))
        return 0;
    CWnd* pOwner = GetOwner();
    CFrameWnd* pTarget =
        pOwner != NULL && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pOwner : GetParentFrame();
    if (pTarget != NULL)
        OnUpdateCmdUI(pTarget, (BOOL)wParam);
    if (m_dwStyle & CBRS_TOOLTIPS)
        addChildTools();
    return 0;
}

int CControlBar::OnCreate(LPCREATESTRUCTA lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // A bar made directly in a frame docks there.
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (m_pDockSite == NULL && pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        m_pDockSite = (CFrameWnd*)pParent;
    return 0;
}

void CControlBar::OnDestroy()
{
    if (m_pDockContext != NULL && m_pDockContext->m_bDragging)
        m_pDockContext->EndDrag(TRUE);
    // Leave the dock bar quietly: no layout and no frame destruction while windows go away.
    if (m_pDockBar != NULL && !IsDockBar()) {
        CDockBar* pDockBar = m_pDockBar;
        m_pDockBar = NULL;
        int nPos = pDockBar->FindBar(this);
        if (nPos > 0) {
            std::vector<CControlBar*>& arr = pDockBar->m_arrBars;
            arr.erase(arr.begin() + nPos);
            if (nPos < (int)arr.size() && arr[nPos - 1] == NULL && arr[nPos] == NULL)
                arr.erase(arr.begin() + nPos);
        }
        if (pDockBar->m_bFloating && pDockBar->GetDockedCount() == 0) {
            CWnd* pFrame = pDockBar->GetParent();
            if (pFrame != NULL) {
                pFrame->ShowWindow(SW_HIDE);
                pFrame->PostMessage(WM_CLOSE);
            }
        }
    }
    CWnd::OnDestroy();
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDockContext != NULL && !IsDockBar() && HitTestItem(point) < 0) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pDockContext != NULL && m_pDockContext->m_bDragging) {
        ClientToScreen(&point);
        m_pDockContext->Move(point);
        return;
    }
    if (m_dwStyle & CBRS_FLYBY)
        showFlyBy(OnToolHitTest(point, NULL));
    CWnd::OnMouseMove(nFlags, point);
}

CFrameWnd* CControlBar::messageFrame() const
{
    if (m_pDockSite != NULL)
        return m_pDockSite;
    // A bar inside a frame's children (a view, a pane) reports to the outermost of them; a bar in a
    // dialog or a plain window has no frame to report to.
    CFrameWnd* pFrame = NULL;
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            pFrame = (CFrameWnd*)pWnd;
        if (!(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return pFrame;
}

void CControlBar::showFlyBy(INT_PTR nID, BOOL bTrackLeave)
{
    if (nID == m_nFlyByID)
        return;
    BOOL bWasShowing = m_nFlyByID >= 0;
    m_nFlyByID = nID;
    CFrameWnd* pFrame = messageFrame();
    CWnd* pMessageBar = pFrame != NULL ? pFrame->GetMessageBar() : NULL;
    if (nID >= 0) {
        // The prompt stays until the mouse leaves the bar or moves off the tool.
        TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
        if (bTrackLeave)
            ::TrackMouseEvent(&tme);
        if (pMessageBar == NULL)
            return;
        CString current;
        pMessageBar->GetWindowText(current);
        if (!bWasShowing || current != m_strFlyBy)
            m_strBeforeFlyBy = current;
        pFrame->SetMessageText((UINT)nID);
        pMessageBar->GetWindowText(m_strFlyBy);
    } else if (bWasShowing && pMessageBar != NULL) {
        CString current;
        pMessageBar->GetWindowText(current);
        if (current == m_strFlyBy)
            pFrame->SetMessageText((LPCSTR)m_strBeforeFlyBy);
    }
}

void CControlBar::addChildTools()
{
    // The tool bar control's own tool tip serves the buttons; child controls join it (or the bar's
    // own tool tip) as tools named by their handles, whose texts the owner gives.
    HWND hWndTip =
        IsKindOf(RUNTIME_CLASS(CToolBar)) ? (HWND)::SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0) : NULL;
    if (hWndTip == NULL) {
        // The bar's own tool tip goes with the bar's window (it owns it) and comes again with a new one.
        if (m_pToolTip == NULL)
            m_pToolTip = new CToolTipCtrl;
        if (m_pToolTip->m_hWnd == NULL && !m_pToolTip->Create(this))
            return;
        hWndTip = m_pToolTip->m_hWnd;
    }
    std::vector<HWND> children;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
        if (::GetDlgCtrlID(hWndChild) != 0)
            children.push_back(hWndChild);
    // The tip holds every child already when neither the children nor the tip's tools have changed
    // since the last pass that joined them all; the tip's tool count tells the latter in one
    // message. A child that comes or goes, a tool that is added or deleted (buttons inserted or
    // deleted with theirs) or another tip makes the pass ask about each child again.
    int nTools = (int)::SendMessageA(hWndTip, TTM_GETTOOLCOUNT, 0, 0);
    if (hWndTip == m_hWndChildTip && nTools == m_nChildTipTools && children == m_childTools)
        return;
    bool bAllJoined = true;
    for (HWND hWndChild : children) {
        TOOLINFOA ti;
        memset(&ti, 0, sizeof ti);
        ti.cbSize = sizeof ti;
        ti.hwnd = m_hWnd;
        ti.uId = (UINT_PTR)hWndChild;
        ti.uFlags = TTF_IDISHWND;
        if (::SendMessageA(hWndTip, TTM_GETTOOLINFOA, 0, (LPARAM)&ti))
            continue;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.lpszText = LPSTR_TEXTCALLBACKA;
        if (!::SendMessageA(hWndTip, TTM_ADDTOOLA, 0, (LPARAM)&ti))
            bAllJoined = false;
    }
    // A child the tip refused is tried again at the next pass.
    m_hWndChildTip = bAllJoined ? hWndTip : NULL;
    m_childTools.swap(children);
    m_nChildTipTools = (int)::SendMessageA(hWndTip, TTM_GETTOOLCOUNT, 0, 0);
}

void CControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pDockContext != NULL && m_pDockContext->m_bDragging) {
        ClientToScreen(&point);
        m_pDockContext->Move(point);
        m_pDockContext->EndDrag(FALSE);
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockContext != NULL && !IsDockBar() && HitTestItem(point) < 0) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

LRESULT CControlBar::OnNcHitTest(CPoint point)
{
    // Borders and gripper of a dockable bar belong to it: a press there starts dragging.
    if (m_pDockContext != NULL && !IsDockBar())
        return HTCLIENT;
    return CWnd::OnNcHitTest(point);
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    HDC hdc = pDC->m_hDC;
    COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    HBRUSH hbrHilite = ::CreateSolidBrush(hilite);
    HBRUSH hbrShadow = ::CreateSolidBrush(shadow);
    // Each bordered side: a shadow line outside a highlight line (etched).
    if (m_dwStyle & CBRS_BORDER_TOP) {
        RECT r = {rect.left, rect.top, rect.right, rect.top + 1};
        ::FillRect(hdc, &r, hbrShadow);
        r.top++, r.bottom++;
        ::FillRect(hdc, &r, hbrHilite);
        rect.top += cyBorder2;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        RECT r = {rect.left, rect.bottom - 2, rect.right, rect.bottom - 1};
        ::FillRect(hdc, &r, hbrShadow);
        r.top++, r.bottom++;
        ::FillRect(hdc, &r, hbrHilite);
        rect.bottom -= cyBorder2;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        RECT r = {rect.left, rect.top, rect.left + 1, rect.bottom};
        ::FillRect(hdc, &r, hbrShadow);
        r.left++, r.right++;
        ::FillRect(hdc, &r, hbrHilite);
        rect.left += cxBorder2;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        RECT r = {rect.right - 2, rect.top, rect.right - 1, rect.bottom};
        ::FillRect(hdc, &r, hbrShadow);
        r.left++, r.right++;
        ::FillRect(hdc, &r, hbrHilite);
        rect.right -= cxBorder2;
    }
    ::DeleteObject(hbrHilite);
    ::DeleteObject(hbrShadow);
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    HDC hdc = pDC->m_hDC;
    HBRUSH hbrHilite = ::CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT));
    HBRUSH hbrShadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    RECT r;
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        ::SetRect(&r, rect.left + m_cxLeftBorder + 2, rect.top + m_cyTopBorder,
                  rect.left + m_cxLeftBorder + 5, rect.bottom - m_cyBottomBorder);
    else
        ::SetRect(&r, rect.left + m_cyTopBorder, rect.top + m_cxLeftBorder + 2, rect.right - m_cyBottomBorder,
                  rect.top + m_cxLeftBorder + 5);
    // A raised bar: highlight on the top-left, shadow on the bottom-right.
    ::FillRect(hdc, &r, hbrShadow);
    RECT inner = r;
    inner.right--, inner.bottom--;
    ::FillRect(hdc, &inner, hbrHilite);
    inner.left++, inner.top++;
    HBRUSH hbrFace = ::GetSysColorBrush(COLOR_BTNFACE);
    if (inner.left < inner.right && inner.top < inner.bottom)
        ::FillRect(hdc, &inner, hbrFace);
    ::DeleteObject(hbrHilite);
    ::DeleteObject(hbrShadow);
}

void CControlBar::OnNcPaint()
{
    CRect rectClient, rectWindow;
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    GetWindowRect(&rectWindow);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    HDC hdc = ::GetWindowDC(m_hWnd);
    if (hdc == NULL)
        return;
    CDC* pDC = CDC::FromHandle(hdc);
    ::ExcludeClipRect(hdc, rectClient.left, rectClient.top, rectClient.right, rectClient.bottom);
    ::FillRect(hdc, &rectWindow, ::GetSysColorBrush(COLOR_BTNFACE));
    CRect rect = rectWindow;
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rectWindow);
    ::ReleaseDC(m_hWnd, hdc);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // A child control's messages: the control itself (reflection) first, then the bar's own
        // handlers, then the bar's owner. Nothing of the bar is touched after a handler that may
        // have deleted it.
        LRESULT lResult = 0;
        HWND hWndChild = childOfNotification(m_hWnd, message, wParam, lParam);
        if (hWndChild != NULL && hWndChild != m_hWnd && ReflectLastMsg(hWndChild, &lResult))
            return message == WM_COMMAND ? 1 : lResult;
        if (message == WM_COMMAND && lParam != 0) {
            UINT nID = LOWORD(wParam);
            if (nID != 0 && CWnd::OnCmdMsg(nID, HIWORD(wParam), NULL, NULL))
                return 1;
        }
        if (message == WM_NOTIFY && lParam != 0 &&
            ::GetAncestor(((NMHDR*)lParam)->hwndFrom, GA_PARENT) != m_hWnd) {
            // Notifications of the bar's own pop-ups (tool tips) go to the bar's own handlers; the
            // tips of a bar with CBRS_TOOLTIPS are then asked from its owner (a frame or a dialog).
            UINT code = ((NMHDR*)lParam)->code;
            if (!(m_dwStyle & CBRS_TOOLTIPS) || (code != TTN_NEEDTEXTA && code != TTN_NEEDTEXTW))
                break;
            if (CWnd::OnNotify(wParam, lParam, &lResult))
                return lResult;
        }
        CWnd* pOwner = GetOwner();
        if (pOwner != NULL && pOwner->m_hWnd != m_hWnd)
            return pOwner->SendMessage(message, wParam, lParam);
        break;
    }
    case WM_MOUSELEAVE:
        showFlyBy(-1);
        break;
    case WM_NCCALCSIZE: {
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        CRect rect(0, 0, 0, 0);
        CControlBar::CalcInsideRect(rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
        RECT* prc = (RECT*)lParam;
        prc->left += rect.left;
        prc->top += rect.top;
        prc->right += rect.right;
        prc->bottom += rect.bottom;
        if (prc->right < prc->left)
            prc->right = prc->left;
        if (prc->bottom < prc->top)
            prc->bottom = prc->top;
        return lResult;
    }
    case WM_CANCELMODE:
        if (m_pDockContext != NULL && m_pDockContext->m_bDragging)
            m_pDockContext->EndDrag(TRUE);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// Dialog bars

CDialogBar::CDialogBar() : m_sizeDefault(0, 0)
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
}

CDialogBar::~CDialogBar() {}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    if (pParentWnd == NULL || pParentWnd->m_hWnd == NULL)
        return FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
    HGLOBAL hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    const BYTE* pTemplate = hTemplate != NULL ? (const BYTE*)::LockResource(hTemplate) : NULL;
    DWORD cbTemplate = hResource != NULL ? ::SizeofResource(hInst, hResource) : 0;
    if (pTemplate == NULL || cbTemplate < sizeof(DLGTEMPLATE))
        return FALSE;
    // The bar is a child of the frame whatever the template says: no caption, no popup frame.
    std::vector<BYTE> copy(pTemplate, pTemplate + cbTemplate);
    BOOL bExtended =
        cbTemplate >= 16 && ((const WORD*)pTemplate)[0] == 1 && ((const WORD*)pTemplate)[1] == 0xFFFF;
    DWORD* pStyle = (DWORD*)(copy.data() + (bExtended ? 12 : 0));
    DWORD dwStyle = *pStyle;
    dwStyle &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME | WS_BORDER);
    dwStyle |= WS_CHILD | WS_CLIPSIBLINGS;
    *pStyle = dwStyle;
    m_dwStyle = nStyle & CBRS_ALL;

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), (LPCDLGTEMPLATEA)copy.data(),
                                             pParentWnd->m_hWnd, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == NULL)
        return FALSE;
    if (m_hWnd == NULL)
        Attach(hWnd);
    SetDlgCtrlID((int)nID);
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    // The frame is recalculated so that the borders of the bar's style take effect.
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                       ((nStyle & WS_VISIBLE) ? SWP_SHOWWINDOW : 0));
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Stretched across the frame when docked, else the template's size.
    if (bStretch)
        return CSize(bHorz ? 32767 : m_sizeDefault.cx, bHorz ? m_sizeDefault.cy : 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

int CDialogBar::HitTestItem(CPoint point) const
{
    // Over a control the press belongs to the control; elsewhere it drags the bar.
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    return hWndChild != NULL && hWndChild != m_hWnd ? ::GetDlgCtrlID(hWndChild) : -1;
}
