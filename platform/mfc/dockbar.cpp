// Docking: dock bars on the frame's edges keeping bars in rows, floating mini frames, and dragging
// bars between docked and floating places. The frame's docking operations: frame_dock.cpp.
#include "platform/mfc/afxext.h"
#include "platform/mfc/dockbarmap.h"

#include <algorithm>

// Arranges control bars in rows along a frame's edges and lets the user drag them between those
// edges and small floating windows. Each dock bar keeps one array in which NULL entries separate
// the rows; docking, removal and layout all edit it and rely on it beginning and ending with NULL.
// A drag runs through StartDrag, Move and EndDrag, which looks for a target with CanDock and then
// asks the dock site to dock or float the bar. A floating frame contains a dock bar of its own, so
// floating bars go through the same array and layout code. Layout and docking record a bar's last
// docked place, which ToggleDocking reads to send it back.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

namespace
{

// Neighbouring bars and rows overlap by this much, and rows start at minus this much, so that the
// outermost bar borders fall outside the dock bar.
const int cxBorder2 = 2;
const int cyBorder2 = 2;

LPCSTR barClass()
{
    // CS_DBLCLKS is needed for the window to receive double-click messages at all; a system colour
    // plus one is the Win32 form of a class background brush.
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                               (HBRUSH)(COLOR_BTNFACE + 1));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// CDockBar

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_PAINT()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating), m_bLayoutQuery(FALSE), m_rectLayout(0, 0, 0, 0)
{
    // Suits a dock bar created on the heap; CMiniDockFrameWnd turns this off for the one it holds
    // as a member.
    m_bAutoDelete = TRUE;
    // The leading NULL opens the first row and stays for good, so a real bar's index is at least
    // 1. One row with bars A and B is stored as NULL, A, B, NULL.
    m_arrBars.push_back(NULL);
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar()
{
    // Bars still listed forget this dock bar.
    for (CControlBar* pBar : m_arrBars)
        if (pBar != NULL && pBar->m_pDockBar == this)
            pBar->m_pDockBar = NULL;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS flags are kept here and stripped from the style passed to the window, where the
    // same bits would be read as window styles.
    m_dwStyle = dwStyle & CBRS_ALL;
    return CWnd::Create(barClass(), NULL, (dwStyle & ~CBRS_ALL) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd,
                        nID);
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    // NULL comes back both for an index out of range and for a row separator, so it does not mark
    // the end of the array.
    return nPos >= 0 && nPos < (int)m_arrBars.size() ? m_arrBars[nPos] : NULL;
}

int CDockBar::FindBar(CControlBar* pBar) const
{
    for (size_t i = 0; i < m_arrBars.size(); i++)
        if (m_arrBars[i] == pBar)
            return (int)i;
    // Not found is -1, while 0 is the leading separator; callers therefore test for a result above
    // 0 before erasing.
    return -1;
}

int CDockBar::GetDockedCount() const
{
    int n = 0;
    for (CControlBar* pBar : m_arrBars)
        if (pBar != NULL)
            n++;
    return n;
}

int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (CControlBar* pBar : m_arrBars)
        if (pBar != NULL && pBar->IsVisible())
            n++;
    return n;
}

// Goes through the dock site rather than the bars' windows, with no delay asked for; without a
// dock site nothing happens.
void CDockBar::ShowAll(BOOL bShow)
{
    for (CControlBar* pBar : m_arrBars)
        if (pBar != NULL && m_pDockSite != NULL)
            m_pDockSite->ShowControlBar(pBar, bShow, FALSE);
}

// Takes rect and ptMid in this dock bar's client coordinates and returns the index where the bar
// was put. It changes the array alone; moving, reparenting and setting m_pDockBar are left to
// DockControlBar.
int CDockBar::insertBar(CControlBar* pBarIns, const CRect& rect, CPoint ptMid)
{
    // Rows are walked with their running thickness; the bar joins the row that holds the middle
    // of its rectangle, after the last bar that starts before it, or opens a new row at the end.
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nPosInsAfter = 0;
    int nWidth = 0;
    int nTotalWidth = 0;
    for (int nPos = 0; nPos < (int)m_arrBars.size(); nPos++) {
        CControlBar* pBar = m_arrBars[nPos];
        if (pBar != NULL && pBar->IsVisible()) {
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            nWidth = std::max(nWidth, bHorz ? rectBar.Height() : rectBar.Width() - 1);
            if (bHorz ? rect.left > rectBar.left : rect.top > rectBar.top)
                nPosInsAfter = nPos;
        } else if (pBar == NULL) {
            // The running total mirrors the row positions of CalcFixedLayout. With one horizontal
            // row 26 high it is -2 after the leading NULL and 22 after the row, so a middle at y =
            // 10 joins that row and one at y = 30 opens a new row.
            nTotalWidth += nWidth - cyBorder2;
            nWidth = 0;
            if ((bHorz ? ptMid.y : ptMid.x) < nTotalWidth) {
                // The separator goes in first and the bar then takes the same index, pushing it
                // back: NULL, A, NULL becomes NULL, new, NULL, A, NULL.
                if (nPos == 0) // before the first row: a row of its own
                    m_arrBars.insert(m_arrBars.begin() + nPosInsAfter + 1, (CControlBar*)NULL);
                m_arrBars.insert(m_arrBars.begin() + nPosInsAfter + 1, pBarIns);
                return nPosInsAfter + 1;
            }
            // From here the insertion point is just behind this separator, so a bar that starts
            // before everything in the next row becomes its first.
            nPosInsAfter = nPos;
        }
    }
    // Past the last row the insertion point is the final separator; adding a separator and then
    // the bar before it keeps the array ending with NULL.
    m_arrBars.insert(m_arrBars.begin() + nPosInsAfter + 1, (CControlBar*)NULL);
    m_arrBars.insert(m_arrBars.begin() + nPosInsAfter + 1, pBarIns);
    return nPosInsAfter + 1;
}

// Puts the bar into this dock bar, at lpRect in screen coordinates or in a new last row when it is
// NULL. The bar may come from another dock bar, from a floating frame, or from another place in
// this one.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (lpRect == NULL || rectBar == *lpRect))
        return; // already there
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    // The sizing kind follows the bar docked most recently, replacing what an earlier bar left
    // here.
    m_dwStyle &= ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    if (!(m_dwStyle & CBRS_FLOAT_MULTI)) {
        // A floating frame shows its bar's caption.
        CString title;
        pBar->GetWindowText(title);
        SetWindowText(title);
        if (m_bFloating && GetParent() != NULL)
            GetParent()->SetWindowText(title);
    }
    // The bar takes this dock bar's alignment, all borders, and the floating flag.
    DWORD dwStyle = pBar->GetBarStyle();
    dwStyle &= ~CBRS_ALIGN_ANY;
    dwStyle |= (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
    if (m_bFloating)
        dwStyle |= CBRS_FLOATING;
    else
        dwStyle &= ~CBRS_FLOATING;
    pBar->SetBarStyle(dwStyle);

    BOOL bShow = FALSE;
    // A visible bar arriving from elsewhere is hidden while its parent and position change, and
    // shown again once it is in place.
    if (pBar->m_pDockBar != this && pBar->IsWindowVisible()) {
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        bShow = TRUE;
    }
    if (pBar->m_pDockBar == this) {
        // Moving within this dock bar: out of its old place first.
        int nOld = FindBar(pBar);
        if (nOld > 0) {
            m_arrBars.erase(m_arrBars.begin() + nOld);
            // Taking out the last bar of a row leaves two separators side by side, and one must
            // go. NULL, A, NULL, B, NULL without A is NULL, NULL, B, NULL, and then NULL, B, NULL.
            if (nOld < (int)m_arrBars.size() && m_arrBars[nOld - 1] == NULL && m_arrBars[nOld] == NULL)
                m_arrBars.erase(m_arrBars.begin() + nOld);
        }
    }
    if (lpRect != NULL) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        insertBar(pBar, rect, ptMid);
        if (pBar->GetParent() != this)
            pBar->SetParent(this);
        pBar->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    } else {
        // A row of its own at the end, starting off the edge.
        m_arrBars.push_back(pBar);
        // Closes the new row; CalcFixedLayout adds a row's thickness to the total when it meets
        // the separator behind it.
        m_arrBars.push_back(NULL);
        if (pBar->GetParent() != this)
            pBar->SetParent(this);
        // Layout keeps a docked bar where its window stands if that is further along the row, so
        // starting at the border offset leaves no gap before it.
        pBar->SetWindowPos(NULL, -cxBorder2, -cyBorder2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    // The old dock bar lets go after the bar has its new parent, because an emptied floating frame
    // is destroyed in that call and would take its child windows along. It also clears m_pDockBar,
    // so the new owner has to be set afterwards.
    if (pBar->m_pDockBar != NULL && pBar->m_pDockBar != this)
        pBar->m_pDockBar->RemoveControlBar(pBar);
    pBar->m_pDockBar = this;
    // Remembered for ToggleDocking. Floating dock bars are left out, since the id must name a
    // place on the site's edges.
    if (pBar->m_pDockContext != NULL && !m_bFloating)
        pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    if (bShow)
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame != NULL)
        pFrame->RecalcLayout();
}

// Takes the bar out of the array without hiding or destroying the bar's window. TRUE means that
// this was a floating dock bar and its last bar has gone, in which case the frame has been told to
// destroy itself.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar)
{
    int nPos = FindBar(pBar);
    // Covers both a bar that is not listed and the leading separator, which must stay.
    if (nPos <= 0)
        return FALSE;
    m_arrBars.erase(m_arrBars.begin() + nPos);
    if (nPos < (int)m_arrBars.size() && m_arrBars[nPos - 1] == NULL && m_arrBars[nPos] == NULL)
        m_arrBars.erase(m_arrBars.begin() + nPos);
    // The bar may already name another dock bar as its owner; that link is left alone.
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = NULL;
    CFrameWnd* pFrame = GetDockingFrame();
    if (m_bFloating && GetDockedVisibleCount() == 0) {
        // An emptied floating frame goes away; one holding only hidden bars hides.
        if (GetDockedCount() == 0) {
            if (pFrame != NULL)
                pFrame->DestroyWindow();
            // Returns without touching a member, because this dock bar is part of the frame just
            // destroyed.
            return TRUE;
        }
        if (pFrame != NULL)
            pFrame->ShowWindow(SW_HIDE);
    } else if (pFrame != NULL)
        pFrame->RecalcLayout();
    return FALSE;
}

// Lays out the visible bars row by row and returns the size the dock bar needs. Unless
// m_bLayoutQuery is set it also moves the bars' windows and records their docked places.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    CSize sizeMax;
    // The space that rows may fill is m_rectLayout when it has been set, otherwise the parent's
    // client area.
    if (!m_rectLayout.IsRectEmpty())
        sizeMax = m_rectLayout.Size();
    else {
        CRect rectFrame(0, 0, 0, 0);
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->GetClientRect(&rectFrame);
        sizeMax = rectFrame.Size();
    }

    AFX_SIZEPARENTPARAMS layout;
    // Moves are collected and carried out together at the end; with a NULL handle the same
    // arithmetic runs and no window moves.
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.size());
    CPoint pt(-cxBorder2, -cyBorder2);
    int nWidth = 0;
    BOOL bWrapped = FALSE;
    // Bars are laid out along their rows: each keeps its place unless the bar before it reaches
    // further, one pushed off the far end is pulled back, and a bar left wholly outside starts a
    // new row. Neighbours overlap by their two-pixel borders.
    for (int nPos = 0; nPos < (int)m_arrBars.size(); nPos++) {
        CControlBar* pBar = m_arrBars[nPos];
        if (pBar != NULL && pBar->IsVisible()) {
            // The mode tells the bar which shape to report: a floating resizable bar its most
            // recently used width, a docked one its horizontal or vertical form. A length of -1
            // means that none is imposed.
            DWORD dwMode = 0;
            if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
                dwMode |= LM_HORZ | LM_MRUWIDTH;
            else if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
                dwMode |= LM_HORZ | LM_HORZDOCK;
            else
                dwMode |= LM_VERTDOCK;
            CSize sizeBar = pBar->CalcDynamicLayout(-1, dwMode);
            CRect rect(pt, sizeBar);
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            if (bHorz) {
                // A docked bar keeps a gap the user left: with the row filled up to 96 and its
                // window at 150, it stays at 150. Floating bars are packed together instead.
                if (rectBar.left > rect.left && !m_bFloating)
                    rect.OffsetRect(rectBar.left - rect.left, 0);
                if (rect.right > sizeMax.cx && !m_bFloating) {
                    // Pulls the bar back no further than the end of the one before it. With 400
                    // pixels available, a bar 100 wide goes to 302, or stays at 350 and is cut off
                    // if the row is filled up to there.
                    int x = std::max((int)(sizeMax.cx - (rect.Width() - cxBorder2)), (int)pt.x);
                    rect.OffsetRect(x - rect.left, 0);
                }
                if (bWrapped) {
                    bWrapped = FALSE;
                    rect.OffsetRect(-(rect.left + cxBorder2), 0);
                } else if (rect.left >= sizeMax.cx - cxBorder2 && nPos > 0 && m_arrBars[nPos - 1] != NULL) {
                    // The new separator takes this bar's index. The pass then ends the row below,
                    // and the next one meets the same bar again with bWrapped set, which puts it
                    // at the start of the new row.
                    m_arrBars.insert(m_arrBars.begin() + nPos, (CControlBar*)NULL);
                    pBar = NULL;
                    bWrapped = TRUE;
                }
                if (!bWrapped) {
                    if (rect != rectBar) {
                        // Kept in this dock bar's client coordinates for a later return from
                        // floating. A trial layout must not overwrite it, and a floating position
                        // is no docked place.
                        if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) &&
                            pBar->m_pDockContext != NULL)
                            pBar->m_pDockContext->m_rectMRUDockPos = rect;
                        if (layout.hDWP != NULL)
                            layout.hDWP =
                                ::DeferWindowPos(layout.hDWP, pBar->m_hWnd, NULL, rect.left, rect.top,
                                                 rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
                    } else if (!m_bLayoutQuery && !m_bFloating && pBar->m_pDockContext != NULL)
                        pBar->m_pDockContext->m_rectMRUDockPos = rect;
                    // The next bar starts two pixels inside this one: a bar 100 wide at -2 ends at
                    // 98 and its neighbour begins at 96.
                    pt.x = rect.left + sizeBar.cx - cxBorder2;
                    nWidth = std::max(nWidth, (int)sizeBar.cy);
                }
            } else {
                // The same steps as for horizontal rows with the axes exchanged: bars run
                // downwards and each row is a column.
                if (rectBar.top > rect.top && !m_bFloating)
                    rect.OffsetRect(0, rectBar.top - rect.top);
                if (rect.bottom > sizeMax.cy && !m_bFloating) {
                    int y = std::max((int)(sizeMax.cy - (rect.Height() - cyBorder2)), (int)pt.y);
                    rect.OffsetRect(0, y - rect.top);
                }
                if (bWrapped) {
                    bWrapped = FALSE;
                    rect.OffsetRect(0, -(rect.top + cyBorder2));
                } else if (rect.top >= sizeMax.cy - cyBorder2 && nPos > 0 && m_arrBars[nPos - 1] != NULL) {
                    m_arrBars.insert(m_arrBars.begin() + nPos, (CControlBar*)NULL);
                    pBar = NULL;
                    bWrapped = TRUE;
                }
                if (!bWrapped) {
                    if (rect != rectBar) {
                        if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) &&
                            pBar->m_pDockContext != NULL)
                            pBar->m_pDockContext->m_rectMRUDockPos = rect;
                        if (layout.hDWP != NULL)
                            layout.hDWP =
                                ::DeferWindowPos(layout.hDWP, pBar->m_hWnd, NULL, rect.left, rect.top,
                                                 rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
                    } else if (!m_bLayoutQuery && !m_bFloating && pBar->m_pDockContext != NULL)
                        pBar->m_pDockContext->m_rectMRUDockPos = rect;
                    pt.y = rect.top + sizeBar.cy - cyBorder2;
                    nWidth = std::max(nWidth, (int)sizeBar.cx);
                }
            }
        }
        // The leading separator and rows with nothing visible have no thickness and take no room.
        if (m_arrBars[nPos] == NULL && nWidth != 0) {
            // End of a row.
            if (bHorz) {
                // One row 26 high moves the next from -2 to 22, a second one to 46; the total
                // therefore leaves out the outer borders.
                pt.y += nWidth - cyBorder2;
                sizeFixed.cx = std::max(sizeFixed.cx, pt.x);
                sizeFixed.cy = std::max(sizeFixed.cy, pt.y);
                pt.x = -cxBorder2;
            } else {
                pt.x += nWidth - cxBorder2;
                sizeFixed.cx = std::max(sizeFixed.cx, pt.x);
                sizeFixed.cy = std::max(sizeFixed.cy, pt.y);
                pt.y = -cyBorder2;
            }
            nWidth = 0;
        }
    }
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);

    // The dock bar's own borders.
    CRect rect(0, 0, 0, 0);
    // Shrinking an empty rectangle by the borders gives a negative extent, so subtracting it below
    // adds the borders. A dimension of zero is left alone, which keeps an empty dock bar from
    // taking up space.
    CalcInsideRect(rect, bHorz);
    if ((!bStretch || !bHorz) && sizeFixed.cx != 0)
        sizeFixed.cx += -rect.right + rect.left;
    if ((!bStretch || bHorz) && sizeFixed.cy != 0)
        sizeFixed.cy += -rect.bottom + rect.top;
    return sizeFixed;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CDockBar::DrawBorders(CDC* pDC, CRect& rect)
{
    CControlBar::DrawBorders(pDC, rect);
}

LRESULT CDockBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Floating frames are not children of the dock site, so the idle update that reaches the site's
    // first dock bar is passed on to them.
    if (m_bFloating || m_pDockSite == NULL)
        return 0;
    for (const auto& entry : dockBarMap) {
        CDockBar* pFirst = siteDockBar(m_pDockSite, entry.nID);
        if (pFirst == NULL)
            continue;
        // Each dock bar of the site may get this message, and one alone must forward it, or the
        // floating frames would be updated several times per idle pass.
        if (pFirst != this)
            return 0;
        break;
    }
    // The windows are gathered before anything is sent, since handlers may create or destroy bars
    // while the list is being walked; the IsWindow test skips frames that have gone meanwhile.
    std::vector<HWND> frames;
    for (CControlBar* pBar : afxControlBars())
        if (pBar->IsDockBar() && ((CDockBar*)pBar)->m_bFloating && pBar->m_pDockSite == m_pDockSite &&
            pBar->m_hWnd != NULL)
            frames.push_back(::GetParent(pBar->m_hWnd));
    for (HWND hWndFrame : frames)
        if (::IsWindow(hWndFrame) && ::IsWindowVisible(hWndFrame))
            CWnd::SendMessageToDescendants(hWndFrame, WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
    return 0;
}

void CDockBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CRect rect;
    GetClientRect(&rect);
    ::FillRect(hdc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    ::EndPaint(m_hWnd, &ps);
}

// ---------------------------------------------------------------------------------------------------------
// CMiniDockFrameWnd

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
ON_WM_CLOSE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_SIZE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE), m_pDockSite(NULL)
{
    // The dock bar is a member of this frame and must not be deleted on its own.
    m_wndDockBar.m_bAutoDelete = FALSE;
}

CMiniDockFrameWnd::~CMiniDockFrameWnd() {}

// Creates the popup and the dock bar inside it, both empty; FALSE if either window cannot be made.
// The size stays zero until RecalcLayout runs with a bar docked.
BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    m_pDockSite = (CFrameWnd*)pParent;
    LPCSTR lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    if (!CFrameWnd::Create(lpszClass, "",
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           CRect(0, 0, 0, 0), pParent, NULL, WS_EX_TOOLWINDOW))
        return FALSE;
    // The frame's one dock bar: floating, with the bar's alignment, no borders of its own.
    DWORD dwDockStyle = (dwBarStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI)) | CBRS_FLOATING;
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | dwDockStyle, AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    m_wndDockBar.m_pDockSite = m_pDockSite;
    m_wndDockBar.m_dwStyle = dwDockStyle;
    return TRUE;
}

// Returns the first bar, which stands for the whole frame in dragging, resizing and toggling, even
// when several share it; NULL when there is none.
CControlBar* CMiniDockFrameWnd::GetBar() const
{
    for (CControlBar* pBar : m_wndDockBar.m_arrBars)
        if (pBar != NULL)
            return pBar;
    return NULL;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    // Resizing the windows below can lead back here, and the flag stops that recursion.
    if (m_bInRecalcLayout || m_hWnd == NULL || m_wndDockBar.m_hWnd == NULL)
        return;
    m_bInRecalcLayout = TRUE;
    // The frame fits around its dock bar, which fits around its bars.
    BOOL bHorz = (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, bHorz);
    m_wndDockBar.SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rect(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
    // The top left corner stays put and the size alone changes, which OnSizing has to correct for
    // when the left or top edge is dragged.
    SetWindowPos(NULL, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZING:
        // OnSizing replaces the proposed rectangle in place, and TRUE tells Windows that it was
        // handled.
        OnSizing((UINT)wParam, (LPRECT)lParam);
        return TRUE;
    case WM_GETMINMAXINFO: {
        // The frame is as small as its bar, below the system's smallest tracking size.
        LRESULT lResult = CFrameWnd::WindowProc(message, wParam, lParam);
        ((MINMAXINFO*)lParam)->ptMinTrackSize.x = 1;
        ((MINMAXINFO*)lParam)->ptMinTrackSize.y = 1;
        return lResult;
    }
    default:
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
}

// Turns the dragged rectangle into a length for the bar, lets the bar choose the nearest layout it
// has, and hands back the frame size that results. A bar that cannot be resized gets its present
// rectangle, so the drag has no effect.
void CMiniDockFrameWnd::OnSizing(UINT nSide, LPRECT lpRect)
{
    CControlBar* pBar = GetBar();
    CRect rectNow;
    GetWindowRect(&rectNow);
    if (pBar == NULL || !(pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
        *lpRect = rectNow;
        return;
    }
    // Adjusting an empty rectangle yields the thickness of the frame itself. If that is 16 across,
    // a drag to 216 gives 216 - 16 + 4 = 204.
    CRect rectFrame(0, 0, 0, 0);
    ::AdjustWindowRectEx(&rectFrame, GetStyle(), FALSE, GetExStyle());
    // Corners count as a change of width.
    BOOL bVert = nSide == WMSZ_TOP || nSide == WMSZ_BOTTOM;
    // The bar's outer length: the client plus its borders hidden behind the frame's edges.
    int nLength = bVert ? (lpRect->bottom - lpRect->top) - rectFrame.Height() + 4
                        : (lpRect->right - lpRect->left) - rectFrame.Width() + 4;
    // Clamped at zero because -1 stands for no length given. LM_COMMIT makes the bar keep the
    // result, which the layout in RecalcLayout then picks up.
    pBar->CalcDynamicLayout(std::max(nLength, 0), LM_HORZ | LM_COMMIT | (bVert ? LM_LENGTHY : 0));
    RecalcLayout();
    CRect rect;
    GetWindowRect(&rect);
    // The edge being dragged moves; the opposite one stays.
    if (nSide == WMSZ_LEFT || nSide == WMSZ_TOPLEFT || nSide == WMSZ_BOTTOMLEFT)
        rect.OffsetRect(rectNow.right - rect.right, 0);
    if (nSide == WMSZ_TOP || nSide == WMSZ_TOPLEFT || nSide == WMSZ_TOPRIGHT)
        rect.OffsetRect(0, rectNow.bottom - rect.bottom);
    *lpRect = rect;
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    // Skips the CFrameWnd handler, which would lay the frame out again; here the layout decides
    // the size, not the reverse.
    CWnd::OnSize(nType, cx, cy);
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating frame hides its bars; an empty one goes away.
    if (m_wndDockBar.GetDockedCount() == 0) {
        DestroyWindow();
        return;
    }
    // The message is not passed on, so the frame is not destroyed here and the bars remain listed
    // in its dock bar.
    m_wndDockBar.ShowAll(FALSE);
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CControlBar* pBar = GetBar();
    // Takes the place of the system's own window move, so that the bar can be dropped on a dock
    // bar. The point is in screen coordinates, as StartDrag needs.
    if (nHitTest == HTCAPTION && pBar != NULL && pBar->m_pDockContext != NULL) {
        ::SetActiveWindow(m_pDockSite != NULL ? m_pDockSite->m_hWnd : NULL);
        pBar->m_pDockContext->StartDrag(point);
        return;
    }
    CFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CControlBar* pBar = GetBar();
    if (nHitTest == HTCAPTION && pBar != NULL && pBar->m_pDockContext != NULL) {
        pBar->m_pDockContext->ToggleDocking();
        return;
    }
    CFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

// ---------------------------------------------------------------------------------------------------------
// CDockContext

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite), m_dwDockStyle(0), m_bDragging(FALSE), m_ptStart(0, 0),
      m_rectStart(0, 0, 0, 0), m_rectDrag(0, 0, 0, 0), m_bForceFrame(FALSE), m_rectMRUDockPos(0, 0, 0, 0),
      m_uMRUDockID(0), m_ptMRUFloatPos(-1, -1), m_dwMRUFloatStyle(CBRS_ALIGN_TOP), m_bDrawn(FALSE),
      m_rectDrawn(0, 0, 0, 0)
{
}

void CDockContext::drawDragRect(const CRect& rect)
{
    HDC hdc = ::GetDC(NULL);
    if (hdc == NULL)
        return;
    // DrawFocusRect inverts pixels, so drawing the previous rectangle again erases it. An empty
    // rectangle passed in erases without drawing a new one.
    if (m_bDrawn)
        ::DrawFocusRect(hdc, &m_rectDrawn);
    m_bDrawn = !rect.IsRectEmpty();
    m_rectDrawn = rect;
    if (m_bDrawn)
        ::DrawFocusRect(hdc, &m_rectDrawn);
    ::ReleaseDC(NULL, hdc);
}

void CDockContext::StartDrag(CPoint pt)
{
    // The bar may have had no dock site when this context was built, so it is looked up again
    // here.
    if (m_pDockSite == NULL)
        m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL)
        return;
    m_bDragging = TRUE;
    m_ptStart = pt;
    // A floating bar is dragged by the outline of its frame, caption included.
    if (m_pBar->IsFloating() && m_pBar->GetDockingFrame() != NULL)
        m_pBar->GetDockingFrame()->GetWindowRect(&m_rectStart);
    else
        m_pBar->GetWindowRect(&m_rectStart);
    m_rectDrag = m_rectStart;
    m_pBar->SetCapture();
    drawDragRect(m_rectDrag);
}

void CDockContext::Move(CPoint pt)
{
    if (!m_bDragging)
        return;
    // Worked out from the start each time, so steps do not add up. A press at (110, 105) and a
    // mouse now at (150, 100) shift the starting rectangle by 40 and -5.
    m_rectDrag = m_rectStart;
    m_rectDrag.OffsetRect(pt.x - m_ptStart.x, pt.y - m_ptStart.y);
    drawDragRect(m_rectDrag);
}

// Returns the first dock bar that the screen rectangle touches, in the order of dockBarMap, among
// the visible ones whose side is allowed by dwDockStyle; NULL means the bar should float.
CDockBar* CDockContext::CanDock(CRect rect, DWORD dwDockStyle) const
{
    if (m_pDockSite == NULL)
        return NULL;
    for (const auto& entry : dockBarMap) {
        if (!(entry.dwStyle & dwDockStyle & CBRS_ALIGN_ANY))
            continue;
        CDockBar* pDockBar = siteDockBar(m_pDockSite, entry.nID);
        if (pDockBar == NULL || !pDockBar->IsWindowVisible())
            continue;
        // An empty dock bar still catches bars along its edge.
        CRect rectBar;
        pDockBar->GetWindowRect(&rectBar);
        // An empty rectangle intersects nothing, so it is widened by one pixel.
        if (rectBar.Width() == 0)
            rectBar.right++;
        if (rectBar.Height() == 0)
            rectBar.bottom++;
        CRect rectHit;
        if (rectHit.IntersectRect(&rectBar, &rect))
            return pDockBar;
    }
    return NULL;
}

void CDockContext::EndDrag(BOOL bCancel)
{
    if (!m_bDragging)
        return;
    // Cleared before the capture is released, so a call arriving during that release returns at
    // once.
    m_bDragging = FALSE;
    drawDragRect(CRect(0, 0, 0, 0));
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    // A press without movement leaves the bar where it was.
    if (bCancel || m_rectDrag == m_rectStart)
        return;
    // A negative key state means the key is down: holding Ctrl makes the bar float even over a
    // dock bar.
    m_bForceFrame = ::GetKeyState(VK_CONTROL) < 0;
    CDockBar* pDockBar = m_bForceFrame ? NULL : CanDock(m_rectDrag, m_dwDockStyle);
    if (pDockBar != NULL) {
        // Docked at the drop place, sized for the dock bar's orientation.
        BOOL bHorz = (pDockBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        // The dragged outline may have the shape of a floating frame or of another edge, so only
        // its corner is used.
        CSize size = m_pBar->CalcDynamicLayout(-1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
        CRect rect(m_rectDrag.TopLeft(), size);
        m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
        m_pDockSite->RecalcLayout();
    } else {
        // A vertical bar that cannot be resized keeps its alignment while floating; any other bar
        // floats horizontally.
        DWORD dwStyle = (m_pBar->m_dwStyle & CBRS_ORIENT_VERT) && !(m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
                            ? (m_pBar->m_dwStyle & CBRS_ALIGN_ANY)
                            : CBRS_ALIGN_TOP;
        m_pDockSite->FloatControlBar(m_pBar, m_rectDrag.TopLeft(), dwStyle);
    }
}

void CDockContext::ToggleDocking()
{
    if (m_pDockSite == NULL)
        m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL)
        return;
    if (m_pBar->IsFloating()) {
        if (!(m_dwDockStyle & CBRS_ALIGN_ANY))
            return; // may not dock
        // Zero means that no docked place has been recorded yet; the frame is then left to choose
        // one.
        CDockBar* pDockBar = m_uMRUDockID != 0 ? siteDockBar(m_pDockSite, m_uMRUDockID) : NULL;
        if (pDockBar != NULL) {
            // A copy is converted because the stored rectangle is in the dock bar's client
            // coordinates, while DockControlBar expects screen coordinates.
            CRect rect = m_rectMRUDockPos;
            pDockBar->ClientToScreen(&rect);
            m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
        } else
            m_pDockSite->DockControlBar(m_pBar, (CDockBar*)NULL, NULL);
        m_pDockSite->RecalcLayout();
    } else {
        CPoint ptFloat = m_ptMRUFloatPos;
        // The initial (-1, -1) means no floating place is known, so the bar floats where it is
        // now.
        if (ptFloat.x < 0 || ptFloat.y < 0) {
            CRect rect;
            m_pBar->GetWindowRect(&rect);
            ptFloat = rect.TopLeft();
        }
        m_pDockSite->FloatControlBar(m_pBar, ptFloat, m_dwMRUFloatStyle);
    }
}
