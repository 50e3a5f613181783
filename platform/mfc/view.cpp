// Views.
#include "platform/mfc/afxwin.h"

#include <commdlg.h>
#include <limits.h>

// Shows a document in a window, scrolls it and prints it, with OnDraw serving both screen and
// printer. Painting runs from OnPaint through OnPrepareDC to OnDraw; a print job runs from
// OnFilePrint through the same OnPrepareDC to OnPrint, which by default calls OnDraw as well. A
// NULL CPrintInfo pointer tells the hooks that the target is the screen. A view joins its document
// in OnCreate and deletes itself once its window is gone. CScrollView keeps its sizes in pixels
// and its position in the window's own scroll bars, so SetScrollSizes has to supply the sizes
// before there is anything to scroll.
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

CPrintInfo::CPrintInfo()
    : m_bPreview(FALSE), m_bDirect(FALSE), m_bContinuePrinting(TRUE), m_nCurPage(1), m_nNumPreviewPages(0),
      m_lpUserData(NULL), m_nFromPage(1), m_nToPage(0xFFFF), m_nMinPage(1), m_nMaxPage(0xFFFF),
      m_hPrinterDC(NULL)
{
}

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

CView::~CView()
{
    // Covers a view that is deleted without having passed through PostNcDestroy, so the document
    // is not left with a pointer to a dead view.
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The class must be registered before its name is used, or creating the window would fail.
    if (cs.lpszClass == NULL) {
        AfxRegisterStandardClasses();
        cs.lpszClass = afxFrameOrViewClass;
    }
    // A plain border is traded for the sunken client edge, so the view does not get both.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCTA lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The creation parameter must be a CCreateContext or NULL, since it is cast unchecked. Without
    // a current document in it, the view is created unattached and m_pDocument keeps its NULL from
    // the constructor.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must let go of this view while the window still exists; otherwise its active view
    // pointer would outlive the object, which PostNcDestroy deletes.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(NULL, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // Removing the last view closes an auto-deleting document.
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this);
    // Views have to be allocated with new. Nothing may touch the object after this line, so an
    // override does its own work before calling this one.
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    // OnPrepareDC comes first because it sets the map mode and scroll origin that OnDraw's
    // coordinates depend on. It gets no CPrintInfo here, which marks the DC as not printing.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
}

void CView::OnInitialUpdate()
{
    // The first display is treated as an update with no sender and no hint, so an OnUpdate
    // override must accept NULL for both.
    OnUpdate(NULL, 0, NULL);
}

void CView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    (void)pSender, (void)lHint, (void)pHint;
    // The base class ignores the hint and repaints the whole client area; an override can use the
    // hint to invalidate less.
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    (void)pDeactiveView;
    // Focus is left alone when it is already in the view or in one of its child windows. Taking it
    // would, for example, pull the caret out of an edit control inside the view.
    if (bActivate && pActivateView == this && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
        ::SetFocus(m_hWnd);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    (void)pInfo;
    // The presence of print information is what decides m_bPrinting, so OnDraw can tell the two
    // targets apart from the DC alone.
    if (pDC != NULL)
        pDC->m_bPrinting = pInfo != NULL;
}

void CView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    (void)pInfo;
    OnDraw(pDC);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view's own handlers take precedence; a command it does not handle goes on to the
    // document.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click into an inactive view makes it the frame's active view.
    if (message == WM_MOUSEACTIVATE) {
        // The base class runs first because its result decides the rest: when it refuses
        // activation, the frame's active view stays as it was.
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        if (lResult == MA_NOACTIVATE || lResult == MA_NOACTIVATEANDEAT)
            return lResult;
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL && pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this);
        return lResult;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// CScrollView

const SIZE CScrollView::sizeDefault = {0, 0};

// OnCreate is listed again because it is not virtual: the message reaches the handler in the most
// derived map, and CScrollView::OnCreate then calls the CView one itself.
BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() : m_nMapMode(0), m_bInsideUpdate(FALSE) {}

CScrollView::~CScrollView() {}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    // Zero is the constructor's value and means that no sizes have been set. OnCreate and
    // OnPrepareDC test for it, so the mode is stored even when there is no window yet.
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Logical sizes become device sizes through the map mode.
    {
        CWindowDC dc(NULL);
        dc.SetMapMode(m_nMapMode);
        m_totalDev = m_totalLog;
        dc.LPtoDP((LPSIZE)&m_totalDev);
        m_pageDev = sizePage;
        dc.LPtoDP((LPSIZE)&m_pageDev);
        m_lineDev = sizeLine;
        dc.LPtoDP((LPSIZE)&m_lineDev);
    }
    // In map modes whose y axis points up, a positive logical height converts to a negative device
    // height. The scroll code needs plain lengths.
    if (m_totalDev.cy < 0)
        m_totalDev.cy = -m_totalDev.cy;
    if (m_pageDev.cy < 0)
        m_pageDev.cy = -m_pageDev.cy;
    if (m_lineDev.cy < 0)
        m_lineDev.cy = -m_lineDev.cy;
    // A zero page or line size asks for a default: a tenth of the total for a page, a tenth of the
    // page for a line. A total width of 1000 pixels gives a page of 100 and a line of 10. Pages
    // are filled in before lines, which are derived from them.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd != NULL) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    CPoint pt = GetDeviceScrollPosition();
    // With MM_TEXT or no mode set, logical units are pixels and need no conversion. In a mode
    // whose y axis points up, a view scrolled downwards reports a negative y.
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        CWindowDC dc(NULL);
        dc.SetMapMode(m_nMapMode);
        dc.DPtoLP((LPPOINT)&pt);
    }
    return pt;
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        CWindowDC dc(NULL);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP((LPPOINT)&pt);
    }
    // The upper bound is applied before the lower one, so the result is at least 0 whatever the
    // limit is.
    int xMax = GetScrollLimit(SB_HORZ), yMax = GetScrollLimit(SB_VERT);
    if (pt.x > xMax)
        pt.x = xMax;
    if (pt.y > yMax)
        pt.y = yMax;
    if (pt.x < 0)
        pt.x = 0;
    if (pt.y < 0)
        pt.y = 0;
    // The old position is read before the bars change, as the picture moves by old minus new:
    // going from 10 to 30 shifts the contents 20 pixels up or left.
    CPoint orig = GetDeviceScrollPosition();
    SetScrollPos(SB_HORZ, pt.x);
    SetScrollPos(SB_VERT, pt.y);
    ScrollWindow(orig.x - pt.x, orig.y - pt.y);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_nMapMode != 0)
        pDC->SetMapMode(m_nMapMode);
    // The scroll offset applies to the screen alone; a printed page starts at its own origin. The
    // offset is in pixels and therefore goes into the viewport origin, which is in device units.
    if (pInfo == NULL) {
        CPoint ptVpOrg = -GetDeviceScrollPosition();
        pDC->SetViewportOrg(ptVpOrg);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar changes the client area and sends WM_SIZE, whose handler calls this
    // method again. The flag stops that nested call from working with half-updated bars.
    if (m_bInsideUpdate || m_hWnd == NULL)
        return;
    m_bInsideUpdate = TRUE;
    CRect rect;
    GetClientRect(&rect);
    // With both bars possibly shown, decide from the window size without bars.
    DWORD dwStyle = GetStyle();
    int cxBar = ::GetSystemMetrics(SM_CXVSCROLL), cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    // The thickness of bars now visible is added back, so the decision does not depend on the
    // present state and cannot flip on each call.
    CSize sizeClient(rect.Width() + ((dwStyle & WS_VSCROLL) ? cxBar : 0),
                     rect.Height() + ((dwStyle & WS_HSCROLL) ? cyBar : 0));
    BOOL bNeedH = m_totalDev.cx > sizeClient.cx;
    BOOL bNeedV = m_totalDev.cy > sizeClient.cy;
    // One bar takes room from the other direction and may force the second bar. With 17 pixel
    // bars, a 200 by 100 window and a total of 190 by 120, the height needs a vertical bar,
    // leaving a width of 183; 190 no longer fits, so both are shown.
    if (bNeedH && !bNeedV)
        bNeedV = m_totalDev.cy > sizeClient.cy - cyBar;
    if (bNeedV && !bNeedH)
        bNeedH = m_totalDev.cx > sizeClient.cx - cxBar;
    CSize sizeView(sizeClient.cx - (bNeedV ? cxBar : 0), sizeClient.cy - (bNeedH ? cyBar : 0));

    CPoint ptMove = GetDeviceScrollPosition();
    SCROLLINFO info;
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
    info.nMin = 0;
    // Windows lets the position go up to nMax - nPage + 1. A total of 190 with a page of 183 gives
    // 189 - 183 + 1 = 7, the same as xLimit.
    info.nMax = bNeedH ? m_totalDev.cx - 1 : 0;
    info.nPage = bNeedH ? (UINT)sizeView.cx : 0;
    int xLimit = bNeedH ? m_totalDev.cx - sizeView.cx : 0;
    info.nPos = ptMove.x > xLimit ? xLimit : (ptMove.x < 0 ? 0 : ptMove.x);
    // When a larger window lowers the limit, the position drops and the contents must follow. A
    // drop from 50 to 37 gives 13, moving the picture 13 pixels towards the right or bottom.
    int dx = ptMove.x - info.nPos;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    ::ShowScrollBar(m_hWnd, SB_HORZ, bNeedH);
    info.nMax = bNeedV ? m_totalDev.cy - 1 : 0;
    info.nPage = bNeedV ? (UINT)sizeView.cy : 0;
    int yLimit = bNeedV ? m_totalDev.cy - sizeView.cy : 0;
    info.nPos = ptMove.y > yLimit ? yLimit : (ptMove.y < 0 ? 0 : ptMove.y);
    int dy = ptMove.y - info.nPos;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    ::ShowScrollBar(m_hWnd, SB_VERT, bNeedV);
    if (dx != 0 || dy != 0)
        ScrollWindow(dx, dy);
    m_bInsideUpdate = FALSE;
}

int CScrollView::OnCreate(LPCREATESTRUCTA lpcs)
{
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // Sizes set before the window existed take effect now.
    if (m_nMapMode != 0)
        UpdateBars();
    return 0;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A new window size changes the page size and the limits, and can make a bar necessary or
    // superfluous.
    UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && pScrollBar->SendMessage(WM_HSCROLL) != 0)
        return;
    // MAKEWORD keeps one byte of each argument, so -1 becomes the 0xFF that scrollTarget answers
    // with an unchanged position.
    OnScroll(MAKEWORD(nSBCode, -1), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    (void)pScrollBar;
    OnScroll(MAKEWORD(-1, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    (void)nFlags, (void)pt;
    if (!(GetStyle() & WS_VSCROLL))
        return FALSE;
    // Turning the wheel away from the user gives a positive delta and must reduce the position,
    // hence the minus. A delta of -240 is two notches, which makes 6 lines down.
    int nLines = -zDelta / WHEEL_DELTA * 3;
    return OnScrollBy(CSize(0, nLines * m_lineDev.cy), TRUE);
}

namespace
{
// The position one scroll-bar code moves to along one axis from pos; a code with no meaning
// there (such as 0xFF, no scrolling that way) keeps pos.
int scrollTarget(int pos, UINT code, UINT nPos, int line, int page)
{
    // The horizontal codes have the same values as these vertical ones, so one switch serves both
    // axes. The result may lie outside the bar's range, as with INT_MAX for the end; OnScrollBy
    // brings it back.
    switch (code) {
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return INT_MAX;
    case SB_LINEUP:
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_THUMBTRACK:
        return (int)nPos;
    }
    return pos;
}
} // namespace

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // A thumb position comes from the bar, in full: the message's word holds only 16 bits of it.
    SCROLLINFO info;
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    int nBar = LOBYTE(nScrollCode) == SB_THUMBTRACK ? SB_HORZ : SB_VERT;
    // A drag to 100000 would arrive in the message as 34464, what is left after dropping 65536. If
    // the bar cannot be queried, the message's value is used.
    if ((LOBYTE(nScrollCode) == SB_THUMBTRACK || HIBYTE(nScrollCode) == SB_THUMBTRACK) &&
        ::GetScrollInfo(m_hWnd, nBar, &info))
        nPos = (UINT)info.nTrackPos;
    // Low byte: horizontal code, high byte: vertical code (0xFF: no scrolling that way).
    int xOrig = ::GetScrollPos(m_hWnd, SB_HORZ);
    int x = scrollTarget(xOrig, LOBYTE(nScrollCode), nPos, m_lineDev.cx, m_pageDev.cx);
    int yOrig = ::GetScrollPos(m_hWnd, SB_VERT);
    int y = scrollTarget(yOrig, HIBYTE(nScrollCode), nPos, m_lineDev.cy, m_pageDev.cy);
    long dx = (long)x - xOrig, dy = (long)y - yOrig;
    // OnScrollBy adds the distance to the position again, and the cap keeps that sum from
    // overflowing. For SB_BOTTOM from 40 the distance INT_MAX - 40 is halved roughly, which still
    // exceeds a normal range and ends at the limit.
    if (dx > INT_MAX / 2)
        dx = INT_MAX / 2;
    if (dy > INT_MAX / 2)
        dy = INT_MAX / 2;
    return OnScrollBy(CSize((int)dx, (int)dy), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // A direction without a visible bar does not move, even if a distance was asked for.
    DWORD dwStyle = GetStyle();
    if (!(dwStyle & WS_VSCROLL))
        sizeScroll.cy = 0;
    if (!(dwStyle & WS_HSCROLL))
        sizeScroll.cx = 0;
    int xOrig = ::GetScrollPos(m_hWnd, SB_HORZ), x = xOrig + sizeScroll.cx;
    int xMax = GetScrollLimit(SB_HORZ);
    if (x < 0)
        x = 0;
    else if (x > xMax)
        x = xMax;
    int yOrig = ::GetScrollPos(m_hWnd, SB_VERT), y = yOrig + sizeScroll.cy;
    int yMax = GetScrollLimit(SB_VERT);
    if (y < 0)
        y = 0;
    else if (y > yMax)
        y = yMax;
    // The return value says whether the clamped position differs. With bDoScroll FALSE a caller
    // can thus ask whether a scroll would have an effect, without moving anything.
    if (x == xOrig && y == yOrig)
        return FALSE;
    if (bDoScroll) {
        ScrollWindow(-(x - xOrig), -(y - yOrig));
        if (x != xOrig)
            SetScrollPos(SB_HORZ, x);
        if (y != yOrig)
            SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    CRect rect;
    GetClientRect(&rect);
    CPoint pos = GetDeviceScrollPosition();
    // The strip begins where the document ends in the window: a total width of 300 scrolled by 50
    // ends at 250. If the document reaches past the window, left is not below right, the rectangle
    // counts as empty and nothing is filled.
    CRect rectRight(m_totalDev.cx - pos.x, 0, rect.right, rect.bottom);
    CRect rectBottom(0, m_totalDev.cy - pos.y, rect.right, rect.bottom);
    // The strips are in client pixels, so the mode and origin set by OnPrepareDC are put aside for
    // the fill and restored for the caller.
    int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    if (!rectRight.IsRectEmpty())
        pDC->FillRect(&rectRight, pBrush);
    if (!rectBottom.IsRectEmpty())
        pDC->FillRect(&rectBottom, pBrush);
    pDC->RestoreDC(saved);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return;
    CRect rectClient;
    GetWindowRect(&rectClient);
    CRect rect = rectClient;
    CalcWindowRect(&rect);
    rectClient.left += rectClient.left - rect.left;
    rectClient.top += rectClient.top - rect.top;
    rectClient.right = rectClient.left + m_totalDev.cx;
    rectClient.bottom = rectClient.top + m_totalDev.cy;
    CRect rectFrame;
    pFrame->GetWindowRect(&rectFrame);
    CRect rectView;
    GetWindowRect(&rectView);
    // The frame changes by the difference between document and view. A frame of 420 around a view
    // of 400 becomes 320 for a document 300 wide.
    int cx = rectFrame.Width() + m_totalDev.cx - rectView.Width();
    int cy = rectFrame.Height() + m_totalDev.cy - rectView.Height();
    if (bShrinkOnly) {
        if (cx > rectFrame.Width())
            cx = rectFrame.Width();
        if (cy > rectFrame.Height())
            cy = rectFrame.Height();
    }
    pFrame->SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------------------
// Printing

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    PRINTDLGA pd;
    memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = AfxGetMainWnd() != NULL ? AfxGetMainWnd()->m_hWnd : NULL;
    // For a direct print, PD_RETURNDEFAULT yields the default printer without showing a dialog.
    // PD_RETURNDC makes the call create the printer DC that is handed on below.
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | (pInfo->m_bDirect ? PD_RETURNDEFAULT : 0);
    pd.nMinPage = (WORD)pInfo->m_nMinPage;
    // The dialog's page fields are 16 bits wide, so a larger maximum is cut to 0xFFFF rather than
    // wrapping to a small number.
    pd.nMaxPage = (WORD)(pInfo->m_nMaxPage > 0xFFFF ? 0xFFFF : pInfo->m_nMaxPage);
    pd.nFromPage = (WORD)pInfo->m_nMinPage;
    pd.nToPage = (WORD)pd.nMaxPage;
    if (pd.nMinPage > pd.nMaxPage)
        pd.nMaxPage = pd.nMinPage;
    BOOL bOk = ::PrintDlgA(&pd);
    // The dialog call allocates these blocks and leaves them to the caller, also where printing
    // does not go ahead.
    if (pd.hDevMode != NULL)
        ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames != NULL)
        ::GlobalFree(pd.hDevNames);
    if (!bOk || pd.hDC == NULL) {
        if (pd.hDC != NULL)
            ::DeleteDC(pd.hDC);
        return FALSE;
    }
    // The flag is set when the user chose a page range; otherwise the full range applies,
    // including a maximum above 16 bits.
    if (pd.Flags & PD_PAGENUMS) {
        pInfo->m_nFromPage = pd.nFromPage;
        pInfo->m_nToPage = pd.nToPage;
    } else {
        pInfo->m_nFromPage = pInfo->m_nMinPage;
        pInfo->m_nToPage = pInfo->m_nMaxPage;
    }
    // Ownership of the DC passes to the caller through pInfo, and OnFilePrint deletes it.
    pInfo->m_hPrinterDC = pd.hDC;
    return TRUE;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* pMsg = GetCurrentMessage();
    info.m_bDirect = pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT;
    // The base OnPreparePrinting returns FALSE, so a view prints only if it overrides it, usually
    // by calling DoPreparePrinting. A DC obtained before a refusal is still released here.
    if (!OnPreparePrinting(&info) || info.m_hPrinterDC == NULL) {
        if (info.m_hPrinterDC != NULL)
            ::DeleteDC(info.m_hPrinterDC);
        return;
    }
    CDC dc;
    dc.Attach(info.m_hPrinterDC);
    dc.m_bPrinting = TRUE;
    // The string must stay alive until StartDoc has run, since docInfo merely points to its text.
    CString title = m_pDocument != NULL ? m_pDocument->GetTitle() : CString(AfxGetAppName());
    DOCINFOA docInfo;
    memset(&docInfo, 0, sizeof docInfo);
    docInfo.cbSize = sizeof docInfo;
    docInfo.lpszDocName = title;
    // This hook runs before the loop reads the page range, so it can still set the last page from
    // the printer's metrics.
    OnBeginPrinting(&dc, &info);
    BOOL bError = dc.StartDoc(&docInfo) <= 0;
    for (UINT nPage = info.m_nFromPage; !bError && nPage <= info.m_nToPage; nPage++) {
        info.m_nCurPage = nPage;
        // The page is prepared before it is started, so an override that clears
        // m_bContinuePrinting ends the job without an empty sheet. With the default last page of
        // 0xFFFF, that is how a document of unknown length stops.
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (dc.StartPage() <= 0) {
            bError = TRUE;
            break;
        }
        // The printable area is taken in pixels and converted with the map mode that OnPrepareDC
        // has just set, so OnPrint receives it in logical units.
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        OnPrint(&dc, &info);
        if (dc.EndPage() <= 0)
            bError = TRUE;
    }
    if (bError)
        dc.AbortDoc();
    else
        dc.EndDoc();
    // Runs after a failed job too, so whatever OnBeginPrinting allocated can be released here. The
    // DC is still valid at this point and is deleted afterwards.
    OnEndPrinting(&dc, &info);
    dc.DeleteDC();
}
