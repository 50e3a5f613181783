// The resize bars of a library dialog: CLibHResizeBar ("HResizebar", between the folder tree and
// the large preview) and CLibVResizeBar ("VResizebar", between the left column and the thumbnail
// list). A drag inverts a tracker on the screen while the mouse moves, confined to the limits that
// keep every pane usable, and hands the result to the dialog when the button is released.
#pragma once

#include "platform/mfc/afxwin.h"

class CLibraryDlg;

class CLibResizeBar : public CWnd
{
public:
    // horizontal: the bar between tree and preview (moves up and down).
    explicit CLibResizeBar(int horizontal);

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);

    HCURSOR m_hCursor;
    CPoint m_lastPoint;
    CRect m_tracker;

protected:
    CLibraryDlg* Owner() const;
    int& DragFlag() const;

    int m_bHorizontal;

    DECLARE_MESSAGE_MAP()
};

class CLibHResizeBar : public CLibResizeBar
{
public:
    CLibHResizeBar() : CLibResizeBar(1) {}
};

class CLibVResizeBar : public CLibResizeBar
{
public:
    CLibVResizeBar() : CLibResizeBar(0) {}
};

// The window that had the focus before the last drag began (shared by every bar).
HWND libBarsFocusBeforeDrag();

// Inverts one or two rectangles (screen coordinates) on the screen; twice restores it.
void libDlgInvertTracker(const RECT* first, const RECT* second);
// Repaints a window and all its descendants (frames included).
void libDlgRepaintTree(HWND window);
