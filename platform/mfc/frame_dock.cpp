// The frame's docking operations: its control bars by identifier, the dock bars on its edges,
// docking, floating and showing bars.
#include "platform/mfc/frame.h"

#include "platform/mfc/afxext.h"
#include "platform/mfc/dockbarmap.h"

// Docks, floats, shows and finds a frame's control bars by moving them between dock bars on its
// edges and small floating frames. EnableDocking has to run first, since docking at an edge needs
// a dock bar already made there. A bar's m_pDockSite ties it to the frame: docking or floating
// sets it when empty, and GetControlBar returns the first bar with this site, a live window and
// the given identifier, else NULL. Floating docks the bar too, into the dock bar inside the
// floating frame.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (CControlBar* pBar : afxControlBars())
        if (pBar->m_pDockSite == this && pBar->m_hWnd != NULL && (UINT)::GetDlgCtrlID(pBar->m_hWnd) == nID)
            return pBar;
    return NULL;
}

// Walks the table of edges and makes a dock bar for each requested alignment the frame lacks, so a
// second call adds just the missing edges.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (const auto& entry : dockBarMap) {
        if (!(entry.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) || siteDockBar(this, entry.nID) != NULL)
            continue;
        CDockBar* pDock = new CDockBar;
        pDock->m_pDockSite = this;
        if (!pDock->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | entry.dwStyle,
                           entry.nID)) {
            delete pDock;
            continue;
        }
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // NULL, for identifier 0 or an edge without a dock bar, lets the other overload choose.
    CDockBar* pDockBar = nDockBarID == 0 ? NULL : siteDockBar(this, nDockBarID);
    DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    if (pDockBar == NULL) {
        // The dock bar of the bar's own alignment, else the first one it may dock on.
        for (const auto& entry : dockBarMap)
            if ((entry.dwStyle & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY)) {
                pDockBar = siteDockBar(this, entry.nID);
                // Stops at the matching alignment even if that edge has no dock bar; the next loop
                // then tries the edges the bar permits. A left-aligned bar on a frame with just a
                // top dock bar lands on top if m_dwDockStyle includes it.
                break;
            }
        if (pDockBar == NULL)
            for (const auto& entry : dockBarMap)
                if ((entry.dwStyle & pBar->m_dwDockStyle & CBRS_ALIGN_ANY) &&
                    (pDockBar = siteDockBar(this, entry.nID)) != NULL)
                    break;
        if (pDockBar == NULL)
            return;
    }
    if (pBar->m_pDockSite == NULL)
        pBar->m_pDockSite = this;
    pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    if (pBar->m_pDockSite == NULL)
        pBar->m_pDockSite = this;
    if (pBar->m_pDockContext != NULL) {
        // Recorded before the early return below, so a plain move updates it as well.
        pBar->m_pDockContext->m_ptMRUFloatPos = point;
        pBar->m_pDockContext->m_dwMRUFloatStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
    }
    // A bar alone in a floating frame of the same orientation: the frame just moves.
    CDockBar* pOld = pBar->m_pDockBar;
    if (pOld != NULL && pOld->m_bFloating && pOld->GetDockedCount() == 1 &&
        (dwStyle & pOld->m_dwStyle & CBRS_ALIGN_ANY) != 0) {
        CMiniDockFrameWnd* pFrame = (CMiniDockFrameWnd*)pOld->GetParent();
        pFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pFrame->RecalcLayout(TRUE);
        pFrame->UpdateWindow();
        return;
    }
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        // Dynamic bars float horizontally and wrap to their width.
        dwStyle |= CBRS_SIZE_DYNAMIC;
        // CBRS_ALIGN_LEFT becomes CBRS_ALIGN_TOP here, while bits outside the alignment mask, such
        // as CBRS_FLOAT_MULTI, survive.
        if (dwStyle & CBRS_ORIENT_VERT) {
            dwStyle &= ~CBRS_ALIGN_ANY;
            dwStyle |= CBRS_ALIGN_TOP;
        }
    }
    CMiniDockFrameWnd* pFrame = new CMiniDockFrameWnd;
    if (!pFrame->Create(this, dwStyle)) {
        if (pFrame->m_hWnd == NULL)
            delete pFrame;
        else
            pFrame->DestroyWindow();
        return;
    }
    pFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->m_wndDockBar.DockControlBar(pBar);
    pFrame->RecalcLayout(TRUE);
    // A hidden bar leaves its new frame hidden; ShowControlBar shows it later.
    if (pBar->GetStyle() & WS_VISIBLE) {
        pFrame->ShowWindow(SW_SHOWNA);
        pFrame->UpdateWindow();
    }
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    (void)bDelay; // shown or hidden at once
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    CFrameWnd* pParentFrame = pBar->GetDockingFrame();
    // Must precede the count below, which depends on the new visibility: with two visible bars in
    // a floating frame, hiding one leaves 1 and the frame stays; hiding the other gives 0 and
    // hides it.
    pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (pBar->IsFloating()) {
        // The floating frame shows while it holds a visible bar.
        int nVisible = pBar->m_pDockBar->GetDockedVisibleCount();
        if (pParentFrame != NULL) {
            if (nVisible > 0) {
                pParentFrame->RecalcLayout();
                pParentFrame->ShowWindow(SW_SHOWNA);
            } else
                pParentFrame->ShowWindow(SW_HIDE);
        }
    } else if (pParentFrame != NULL)
        pParentFrame->RecalcLayout();
}
