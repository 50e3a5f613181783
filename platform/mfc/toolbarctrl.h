// The common tool-bar control.
#ifndef ZUVO_MFC_TOOLBARCTRL_H
#define ZUVO_MFC_TOOLBARCTRL_H

#include "platform/mfc/afxwin.h"

// Wraps the common tool-bar control so that nearly every method is one message to the window, with
// no button data kept in the class. The window must exist before they are called, and images and
// buttons are added after Create. State methods such as EnableButton and SetState find a button by
// its command id, while GetButton, InsertButton, DeleteButton, GetItemRect and SetCmdID take its
// position; CommandToIndex turns the first into the second.
class CToolBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    // The control's own tool tip (TBSTYLE_TOOLTIPS) asks this window for its texts: handlers in the
    // map of a subclass answer them; what they leave goes on to the parent.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Must reach the control before any button is added; Create already sends it.
    void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, nSize); }
    // Images cut from a bitmap of the resource module (or a bitmap the caller keeps); the index of
    // the first, -1 on failure.
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    // Reads nNumButtons records placed one after another from lpButtons, in the ANSI form of the
    // message.
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons)
    {
        return (BOOL)SendMessage(TB_ADDBUTTONSA, nNumButtons, (LPARAM)lpButtons);
    }
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CToolTipCtrl* GetToolTips() const
    {
        return (CToolTipCtrl*)CWnd::FromHandle((HWND)::SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0));
    }
    int GetButtonCount() const { return (int)::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0); }
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const
    {
        return (BOOL)::SendMessageA(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)lpButton);
    }
    BOOL EnableButton(int nID, BOOL bEnable = TRUE)
    {
        return (BOOL)SendMessage(TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0));
    }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE)
    {
        return (BOOL)SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0));
    }
    BOOL PressButton(int nID, BOOL bPress = TRUE)
    {
        return (BOOL)SendMessage(TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0));
    }
    BOOL HideButton(int nID, BOOL bHide = TRUE)
    {
        return (BOOL)SendMessage(TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0));
    }
    BOOL IsButtonEnabled(int nID) const { return (BOOL)::SendMessageA(m_hWnd, TB_ISBUTTONENABLED, nID, 0); }
    BOOL IsButtonChecked(int nID) const { return (BOOL)::SendMessageA(m_hWnd, TB_ISBUTTONCHECKED, nID, 0); }
    BOOL IsButtonPressed(int nID) const { return (BOOL)::SendMessageA(m_hWnd, TB_ISBUTTONPRESSED, nID, 0); }
    BOOL IsButtonHidden(int nID) const { return (BOOL)::SendMessageA(m_hWnd, TB_ISBUTTONHIDDEN, nID, 0); }
    int GetState(int nID) const { return (int)::SendMessageA(m_hWnd, TB_GETSTATE, nID, 0); }
    // Replaces the whole state and not single bits: passing TBSTATE_CHECKED without
    // TBSTATE_ENABLED also disables the button.
    BOOL SetState(int nID, UINT nState) { return (BOOL)SendMessage(TB_SETSTATE, nID, MAKELPARAM(nState, 0)); }
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton)
    {
        return (BOOL)SendMessage(TB_INSERTBUTTONA, nIndex, (LPARAM)lpButton);
    }
    BOOL DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, nIndex); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return (BOOL)::SendMessageA(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect);
    }
    // A command that is not found gives -1 from the control, which this unsigned result shows as
    // the largest UINT.
    UINT CommandToIndex(UINT nID) const { return (UINT)::SendMessageA(m_hWnd, TB_COMMANDTOINDEX, nID, 0); }
    BOOL SetCmdID(int nIndex, UINT nID) { return (BOOL)SendMessage(TB_SETCMDID, nIndex, nID); }
    // Width and height are packed into 16 bits each, the width in the low half.
    BOOL SetButtonSize(CSize size)
    {
        return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy));
    }
    BOOL SetBitmapSize(CSize size)
    {
        return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy));
    }
    // Packed like the argument of SetButtonSize: buttons of 24 by 22 answer 0x00160018, with the
    // height in the high word.
    DWORD GetButtonSize() const { return (DWORD)::SendMessageA(m_hWnd, TB_GETBUTTONSIZE, 0, 0); }
    HIMAGELIST GetImageList() const { return (HIMAGELIST)::SendMessageA(m_hWnd, TB_GETIMAGELIST, 0, 0); }
    HIMAGELIST SetImageList(HIMAGELIST hList)
    {
        // Answers the list used before, or NULL; the control does not destroy it, so the caller
        // must keep track of it.
        return (HIMAGELIST)SendMessage(TB_SETIMAGELIST, 0, (LPARAM)hList);
    }
    DWORD GetStyle() const { return (DWORD)::SendMessageA(m_hWnd, TB_GETSTYLE, 0, 0); }
    void SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, dwStyle); }
    // The point is in client coordinates; a negative answer means that it is not on a button.
    int HitTest(LPPOINT ppt) const { return (int)::SendMessageA(m_hWnd, TB_HITTEST, 0, (LPARAM)ppt); }
    void SetOwner(CWnd* pWnd) { SendMessage(TB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd()); }
};

#endif
