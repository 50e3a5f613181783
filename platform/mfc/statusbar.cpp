// The status bar on the common status control: panes from string ids, pane styles, widths and
// texts, the size grip, and idle updates of the panes.
#include "platform/mfc/afxext.h"

#include <algorithm>

// Runs a status bar whose panes are kept in m_pPanes and mirrored into the common status control.
// SetIndicators builds the array, UpdateAllPanes turns widths and stretch styles into part edges,
// and SetPaneText sends texts and drawing styles. The array is the master copy: queries for style,
// text and width answer from it, and the text of a disabled pane stays there while the control
// shows none. Idle updates reach the panes through CStatusCmdUI, and WindowProc lays them out
// again on resizing and maps the window text to the pane with id 0.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

namespace
{

// Space around the text of a pane (three pixels on each side).
const int cxPaneBorder = 6;

// A pane's command-update state: enabling shows the text, checking pops the pane out.
class CStatusCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        // Records that a handler has decided the enabled state.
        m_bEnableChanged = TRUE;
        CStatusBar* pStatusBar = (CStatusBar*)m_pOther;
        // Only the disabled bit changes; the other style bits are carried over. SetPaneStyle
        // returns early when nothing differs, so repeated idle updates do not repaint the pane.
        UINT nNewStyle = pStatusBar->GetPaneStyle(m_nIndex) & ~SBPS_DISABLED;
        if (!bOn)
            nNewStyle |= SBPS_DISABLED;
        pStatusBar->SetPaneStyle(m_nIndex, nNewStyle);
    }
    void SetCheck(int nCheck) override
    {
        CStatusBar* pStatusBar = (CStatusBar*)m_pOther;
        UINT nNewStyle = pStatusBar->GetPaneStyle(m_nIndex) & ~SBPS_POPOUT;
        if (nCheck != 0)
            nNewStyle |= SBPS_POPOUT;
        pStatusBar->SetPaneStyle(m_nIndex, nNewStyle);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR lpszText) override { ((CStatusBar*)m_pOther)->SetPaneText(m_nIndex, lpszText); }
};

} // namespace

CStatusBar::CStatusBar() : m_pPanes(NULL), m_nPanes(0), m_hFont(NULL), m_cxSizeBox(0)
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar()
{
    // The window goes before the array, because WindowProc reads the panes while messages still
    // arrive.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
    delete[] m_pPanes;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (pParentWnd == NULL || pParentWnd->m_hWnd == NULL)
        return FALSE;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The CBRS_ bits describe the bar and stay in m_dwStyle; they are removed from the window
    // style, where the same bits would mean something else.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The CCS_ flags stop the control from sizing and placing itself, which is left to the bar's
    // owner.
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // A frame the user can size gets a size grip.
    if (pParentWnd->GetStyle() & WS_THICKFRAME)
        dwWndStyle |= SBARS_SIZEGRIP;
    if (!CWnd::Create(STATUSCLASSNAMEA, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // A stock font needs no deletion. SetIndicators and CalcFixedLayout measure with it too, so
    // their sizes fit what is drawn.
    m_hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    SendMessage(WM_SETFONT, (WPARAM)m_hFont, FALSE);
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

// Replaces all panes, so earlier texts, styles and widths are lost. Bad arguments leave the old
// panes untouched, whereas a missing string only makes the result FALSE and the remaining panes
// are still set up.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == NULL))
        return FALSE;
    delete[] m_pPanes;
    m_pPanes = nIDCount > 0 ? new AFX_STATUSPANE[nIDCount] : NULL;
    m_nPanes = nIDCount;
    HDC hdc = ::GetDC(NULL);
    // Text extents depend on the selected font, so the bar's own is put into the screen DC and
    // taken out again before the release.
    HGDIOBJ hOldFont = m_hFont != NULL ? ::SelectObject(hdc, m_hFont) : NULL;
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; i++) {
        AFX_STATUSPANE* pSBP = &m_pPanes[i];
        pSBP->nID = lpIDArray[i];
        pSBP->nStyle = SBPS_NORMAL;
        if (pSBP->nID != 0) {
            if (!pSBP->strText.LoadString(pSBP->nID)) {
                bResult = FALSE; // a pane without its string keeps no width
                pSBP->cxText = 0;
                continue;
            }
            SIZE size = {0, 0};
            ::GetTextExtentPoint32A(hdc, pSBP->strText, pSBP->strText.GetLength(), &size);
            pSBP->cxText = size.cx;
        } else {
            // A pane reached by index: a quarter of the screen, stretching when first.
            pSBP->cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            if (i == 0)
                pSBP->nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
        }
    }
    if (hOldFont != NULL)
        ::SelectObject(hdc, hOldFont);
    ::ReleaseDC(NULL, hdc);
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

void CStatusBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    CControlBar::CalcInsideRect(rect, bHorz);
    // The size grip takes the right end (not while the frame is maximized).
    if (m_hWnd != NULL && (GetStyle() & SBARS_SIZEGRIP) && !::IsZoomed(::GetParent(m_hWnd))) {
        // SB_GETBORDERS fills in the horizontal border, the vertical border and the gap between
        // parts, in that order.
        int rgBorders[3] = {0, 0, 0};
        ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, (LPARAM)rgBorders);
        // With a border of 2, a scroll bar 17 wide and a window border of 1, the grip takes 2 + 17
        // + 2 = 21 pixels.
        rect.right -= rgBorders[0] + ::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXBORDER) * 2;
    }
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == NULL)
        return;
    if (bUpdateRects && m_nPanes > 0) {
        CRect rect;
        GetClientRect(&rect);
        CalcInsideRect(rect, TRUE);
        // The control's client is already inside the bar's borders.
        CRect rectBorders(0, 0, 0, 0);
        CControlBar::CalcInsideRect(rectBorders, TRUE);
        rect.right += rectBorders.right - rectBorders.left;
        int rgBorders[3] = {0, 0, 0};
        ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, (LPARAM)rgBorders);
        // Stretching panes share what the others leave.
        int cxExtra = rect.Width() + rgBorders[2];
        // The extra width starts one gap too large because each pane subtracts a gap, though the
        // last has none after it. With 400 pixels, a gap of 2 and text widths of 50 and 94, it is
        // 402 - 58 - 102 = 242.
        int nStretchyCount = 0;
        for (int i = 0; i < m_nPanes; i++) {
            if (m_pPanes[i].nStyle & SBPS_STRETCH)
                nStretchyCount++;
            cxExtra -= m_pPanes[i].cxText + cxPaneBorder + rgBorders[2];
        }
        // SB_SETPARTS wants the right edge of each part, not its width. In the same example, with
        // no left border and the first pane stretching, the edges are 56 + 242 = 298 and 298 + 2 +
        // 100 = 400.
        std::vector<int> rgRights(m_nPanes);
        int right = rgBorders[0];
        for (int i = 0; i < m_nPanes; i++) {
            right += m_pPanes[i].cxText + cxPaneBorder;
            // When the fixed widths already fill the bar, no pane stretches and each keeps its own
            // width.
            if ((m_pPanes[i].nStyle & SBPS_STRETCH) && cxExtra > 0) {
                // Dividing by the stretching panes still left gives the rounding remainder to the
                // last one: 101 pixels for two panes become 50 and 51.
                int cxAddExtra = cxExtra / nStretchyCount;
                right += cxAddExtra;
                nStretchyCount--;
                cxExtra -= cxAddExtra;
            }
            rgRights[i] = right;
            right += rgBorders[2];
        }
        ::SendMessageA(m_hWnd, SB_SETPARTS, m_nPanes, (LPARAM)rgRights.data());
    }
    if (bUpdateText)
        for (int i = 0; i < m_nPanes; i++)
            SetPaneText(i, m_pPanes[i].strText, FALSE);
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins, so an id used twice always leads to the leftmost pane.
    for (int i = 0; i < m_nPanes; i++)
        if (m_pPanes[i].nID == nIDFind)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nPanes ? m_pPanes[nIndex].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // A bad index, no window or a refusal by the control all give an empty rectangle.
    if (m_hWnd == NULL || nIndex < 0 || nIndex >= m_nPanes ||
        !::SendMessageA(m_hWnd, SB_GETRECT, nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= m_nPanes) {
        nID = 0, nStyle = 0, cxWidth = 0;
        return;
    }
    nID = m_pPanes[nIndex].nID;
    nStyle = m_pPanes[nIndex].nStyle;
    cxWidth = m_pPanes[nIndex].cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= m_nPanes)
        return;
    AFX_STATUSPANE* pSBP = &m_pPanes[nIndex];
    BOOL bChanged = FALSE;
    pSBP->nID = nID;
    if (pSBP->nStyle != nStyle) {
        // Only a change of the stretch bit affects the layout; the other style bits only need the
        // text sent again.
        if ((pSBP->nStyle ^ nStyle) & SBPS_STRETCH)
            bChanged = TRUE;
        pSBP->nStyle = nStyle;
        SetPaneText(nIndex, pSBP->strText, TRUE);
    }
    if (cxWidth != pSBP->cxText) {
        pSBP->cxText = cxWidth;
        bChanged = TRUE;
    }
    // The layout waits until both values are stored, so a call that changes stretch and width
    // computes it once.
    if (bChanged)
        UpdateAllPanes(TRUE, FALSE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nPanes ? m_pPanes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= m_nPanes || m_pPanes[nIndex].nStyle == nStyle)
        return;
    BOOL bStretchChanged = ((m_pPanes[nIndex].nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    m_pPanes[nIndex].nStyle = nStyle;
    // The edges are set before the text, so that SetPaneText invalidates the pane's new rectangle.
    if (bStretchChanged)
        UpdateAllPanes(TRUE, FALSE);
    SetPaneText(nIndex, m_pPanes[nIndex].strText, TRUE);
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nPanes ? m_pPanes[nIndex].strText : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= m_nPanes)
        return FALSE;
    AFX_STATUSPANE* pSBP = &m_pPanes[nIndex];
    // The text is copied first, as lpszNewText may point into this pane's own strText:
    // UpdateAllPanes and SetPaneStyle pass exactly that.
    CString text = lpszNewText != NULL ? lpszNewText : "";
    pSBP->strText = text;
    // Without a window the text is just stored, and that counts as success.
    if (m_hWnd == NULL)
        return TRUE;
    // A disabled pane shows no text.
    UINT nType = pSBP->nStyle & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW);
    // strText itself is kept, so enabling the pane again brings the text back.
    LPCSTR shown = (pSBP->nStyle & SBPS_DISABLED) ? "" : (LPCSTR)pSBP->strText;
    ::SendMessageA(m_hWnd, SB_SETTEXTA, (WPARAM)(nIndex | nType), (LPARAM)shown);
    if (bUpdate) {
        RECT rect;
        if (::SendMessageA(m_hWnd, SB_GETRECT, nIndex, (LPARAM)&rect))
            ::InvalidateRect(m_hWnd, &rect, TRUE);
    }
    return TRUE;
}

// The width is simply very large; the height is computed. With a text height of 13, internal
// leading of 2, vertical border of 2 and window border of 1, it is 13 - 2 - 1 + 4 + 2 = 16, plus
// the bar's own borders.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    TEXTMETRICA tm;
    memset(&tm, 0, sizeof tm);
    HDC hdc = ::GetDC(NULL);
    HGDIOBJ hOldFont = m_hFont != NULL ? ::SelectObject(hdc, m_hFont) : NULL;
    ::GetTextMetricsA(hdc, &tm);
    if (hOldFont != NULL)
        ::SelectObject(hdc, hOldFont);
    ::ReleaseDC(NULL, hdc);
    // An empty rectangle shrunk by the borders gets a negative height, so subtracting that height
    // below adds the borders.
    CRect rect(0, 0, 0, 0);
    CControlBar::CalcInsideRect(rect, bHorz);
    int rgBorders[3] = {0, 0, 0};
    if (m_hWnd != NULL)
        ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, (LPARAM)rgBorders);
    // The text's height with the control's borders and the bar's own.
    return CSize(32767, tm.tmHeight - tm.tmInternalLeading - 1 + rgBorders[1] * 2 +
                            ::GetSystemMetrics(SM_CYBORDER) * 2 - rect.Height());
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    // CStatusCmdUI casts m_pOther back to the bar, so it must be set before the first DoUpdate.
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)m_nPanes;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = m_pPanes[state.m_nIndex].nID;
        // FALSE keeps a pane that has no update handler from being disabled.
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, FALSE);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // The base class handles the new size first; the part edges are then computed from the
        // resized client area.
        LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
        UpdateAllPanes(TRUE, FALSE);
        return lResult;
    }
    case WM_SETTEXT: {
        // The window text is the text of the pane without an id (the message pane).
        int nIndex = CommandToIndex(0);
        // Without a message pane the text is refused rather than passed to the control.
        if (nIndex < 0)
            return FALSE;
        SetPaneText(nIndex, (LPCSTR)lParam, TRUE);
        return TRUE;
    }
    case WM_GETTEXT: {
        int nIndex = CommandToIndex(0);
        CString text = nIndex >= 0 ? GetPaneText(nIndex) : CString();
        if (wParam == 0 || lParam == 0)
            return 0;
        // One byte is kept for the terminator: a buffer of 10 takes at most 9 characters, while a
        // text of 5 is copied whole and returns 5.
        int n = std::min((int)wParam - 1, text.GetLength());
        memcpy((char*)lParam, (LPCSTR)text, n);
        ((char*)lParam)[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH: {
        int nIndex = CommandToIndex(0);
        return nIndex >= 0 ? GetPaneText(nIndex).GetLength() : 0;
    }
    case WM_NCHITTEST: {
        // The size grip sizes the frame.
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        // A maximized frame must not be sized by its corner, so the hit counts as ordinary client
        // area.
        if (lResult == HTBOTTOMRIGHT && ::IsZoomed(::GetParent(m_hWnd)))
            return HTCLIENT;
        return lResult;
    }
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
