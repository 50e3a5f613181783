// The common tool-bar control.
#include "platform/mfc/toolbarctrl.h"

// Creates the common control, adds images to it and passes on tool-tip text requests that its own
// handlers leave unanswered. Create has to run first, as it also tells the control the size of the
// button records.
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    if (!CWnd::Create(TOOLBARCLASSNAMEA, NULL, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    TBADDBITMAP addBitmap = {hInst, nBitmapID};
    return (int)SendMessage(TB_ADDBITMAP, nNumButtons, (LPARAM)&addBitmap);
}

int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap)
{
    // A null module handle tells the control that the second field is a bitmap handle and not a
    // resource id.
    TBADDBITMAP addBitmap = {NULL, (UINT_PTR)afxGdiHandle(pBitmap)};
    return (int)SendMessage(TB_ADDBITMAP, nNumButtons, (LPARAM)&addBitmap);
}

BOOL CToolBarCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    // A tip request of the control's own tool tip that its handlers leave goes to the parent.
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // Only text requests from this control's own tip window are passed on; other notifications
    // stay unhandled here, so the parent does not receive them through this route.
    if ((pNMHDR->code != TTN_NEEDTEXTA && pNMHDR->code != TTN_NEEDTEXTW) ||
        pNMHDR->hwndFrom != (HWND)::SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0))
        return FALSE;
    HWND hWndParent = ::GetParent(m_hWnd);
    if (hWndParent == NULL)
        return FALSE;
    *pResult = ::SendMessageA(hWndParent, WM_NOTIFY, wParam, lParam);
    return TRUE;
}
