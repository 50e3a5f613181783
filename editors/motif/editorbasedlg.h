// CEditorBaseDlg: the window skeleton of an editor dialog (template 1575). Placeholder controls of
// the template become a tool bar along the top (1495), a status bar along the bottom (1494) with a
// read-only name field over its first pane, and a vertical split bar (1578) that parts the overview
// (1576, top left) and the list (1577, below it) from the work pane (1579, right). The base keeps
// them laid out when the dialog is resized or the bar dragged, gives the tool bar its tips, sends
// every key-down to the window with the focus and deletes the three pane windows when it goes.
//
// What fills the panes, which tool bar and status panes are used and where the window opens is
// the subclass's: it answers the four hooks and creates the pane windows, which the base deletes.
#pragma once

#include <windows.h>

#include "editors/pattern/splitbar.h"
#include "platform/mfc/afxext.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

enum : int {
    kEditorDlgStatusBar = 1494,
    kEditorDlgOverview = 1576,
    kEditorDlgList = 1577,
    kEditorDlgSplitBar = 1578,
    kEditorDlgWork = 1579,
    // Height of the tool bar that replaces its placeholder, and of the overview pane.
    kEditorDlgToolBarHeight = 31,
    kEditorDlgOverviewHeight = 132,
};

class CEditorBaseDlg : public CDialog
{
public:
    CEditorBaseDlg(UINT templateId, CWnd* parent);
    ~CEditorBaseDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The hooks, in this order. 0 from either create hook stops the dialog's set-up.
    virtual int CreateToolBar();
    virtual int CreateStatusBar();
    virtual void LayoutStatusPanes();
    virtual void InitPlacement();

    // Replaces the placeholder control by the tool bar loaded from the resource; 1, or 0 when the
    // bar cannot be made or its resource loaded.
    int ReplaceWithToolBar(int id, int resource);
    // Replaces the placeholder control by the status bar with the indicators; 1, or 0 on failure.
    int ReplaceWithStatusBar(int id, const UINT* indicators, int count);
    // Lays the name field over status pane 0, which is width pixels wide.
    void PlaceNameEdit(int width);

    void LayoutStatusBar();
    void LayoutToolBar();
    void LayoutSplitBar();
    void LayoutLeftPanes();
    void LayoutWorkPane();

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnSplitBarLimits(WPARAM wParam, LPARAM rect);

    CSplitBarWnd m_splitBar;
    CStatusBar m_statusBar;
    CToolBar m_toolBar;
    CEdit m_nameEdit;
    // The work pane's window (owned).
    CWnd* m_pFrameWnd;
    // The list pane's window (owned).
    CWnd* m_pListWnd;
    // The window that takes the user's editing input inside the work pane; set by the frame window
    // when it is created (not owned).
    CWnd* m_pEditWnd;
    // The overview pane's window (owned).
    CWnd* m_pAerialWnd;
    // The subclass's interface-update timer; 0 when none runs.
    UINT_PTR m_nTimer;

protected:
    // The window rectangle of a child in client coordinates; empty when there is no such child.
    CRect childRect(int id) const;
    // Moves a child window (by id) and repaints it.
    void moveChild(int id, const CRect& rect);

    DECLARE_MESSAGE_MAP()
};
