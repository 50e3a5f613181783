// CSplitBarWnd: a thin child window that the user drags to move the border between two panes of an
// editor dialog. While the button is held it inverts an outline of the bar that follows the
// pointer, confined to an area the parent gives (message 1325 for a bar dragged left and right,
// 1326 for one dragged up and down); at button-up it sends WM_LBUTTONUP to the parent with the
// pointer in screen coordinates. The owner moves the bar, lays out its panes and clears the
// dragging flag; the bar never moves itself.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/win32/appmessages.h"

// At button-down the bar asks its parent for the confinement area: kSplitMsgAreaWE for a bar with
// cursor 32644, kSplitMsgAreaNS for one with cursor 32645.
// The system's sizing cursor ids: west-east (dragged left and right) and north-south.
const int kSplitCursorWE = 32644;
const int kSplitCursorNS = 32645;

class CSplitBarWnd : public CWnd
{
public:
    CSplitBarWnd();

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKillFocus(CWnd* newWnd);

    // Pointer position (screen) when the button went down.
    CPoint m_dragStart;
    // 1 from button-down until the drag ends (the owner clears it after the button-up).
    int m_bDragging;
    // Set by the owner before creation: kSplitCursorWE or kSplitCursorNS.
    int m_nCursorId;
    HCURSOR m_hCursor;
    CPoint m_lastPoint;
    // The outline drawn now (screen coordinates).
    CRect m_rcDrag;
    HWND m_hPrevFocus;

protected:
    void EndCapture();
    void RestoreFocus();

    DECLARE_MESSAGE_MAP()
};
