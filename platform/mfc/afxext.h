// Control bars of the class library: the bar base, tool bars on the common tool-bar control, the
// status bar on the common status control, dialog bars, dock bars on the frame's edges, floating
// mini frames, and dragging bars between them.
#ifndef ZUVO_MFC_AFXEXT_H
#define ZUVO_MFC_AFXEXT_H

#include "platform/mfc/afxwin.h"
#include "platform/mfc/bitmapbutton.h"
#include "platform/mfc/toolbarctrl.h"

#include <vector>

// Bar styles (CControlBar::m_dwStyle); the values callers pass as raw numbers.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// Tool-bar button styles (low word: control style) and states (high word: control state, with the
// enabled bit inverted into "disabled").
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_AUTOSIZE MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_NOPREFIX MAKELONG(TBSTYLE_NOPREFIX, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED MAKELONG(0, TBSTATE_WRAP)
#define TBBS_ELLIPSES MAKELONG(0, TBSTATE_ELLIPSES)
#define TBBS_MARKED MAKELONG(0, TBSTATE_MARKED)

// Status-bar pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// The resource type of tool-bar resources.
#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCEA(241)
// Every control-bar object that exists, in order of construction (frames find their bars here).
const std::vector<CControlBar*>& afxControlBars();

#endif

class CControlBar;
class CDockBar;
class CDockContext;
class CStatusBarCtrl;

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    virtual int GetCount() const;
    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CRect GetBorders() const
    {
        return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    }
    // Which edges the bar may dock on (CBRS_ALIGN_*), 0 for none; creates the drag context.
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsFloating() const;
    BOOL IsVisible() const;
    virtual BOOL IsDockBar() const { return FALSE; }
    // The frame the bar docks in (its dock site), or the floating frame it is in when bFloating.
    CFrameWnd* GetDockingFrame() const;
    // The window that receives the bar's commands and notifications: the owner set, else the dock
    // site (or parent frame).
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);

    // The size the bar wants: fixed (docked) or for a length and LM_* mode.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    // The client part of a window rectangle of the bar (borders, gripper and edges removed).
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Idle-time updates of the bar's items through pTarget's command route.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Updates every child control of this window by its id (dialog-bar controls, tool-bar combos).
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, const CRect& rect);
    // Index of the item under a client point, -1 when none (dragging starts there).
    virtual int HitTestItem(CPoint point) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    int m_cxLeftBorder, m_cxRightBorder;
    int m_cyTopBorder, m_cyBottomBorder;
    int m_cxDefaultGap;
    UINT m_nMRUWidth; // the width of the bar when it last floated (dynamic bars)
    BOOL m_bAutoDelete;
    DWORD m_dwStyle;     // CBRS_* styles
    DWORD m_dwDockStyle; // edges it may dock on
    CFrameWnd* m_pDockSite;
    CDockBar* m_pDockBar;
    CDockContext* m_pDockContext;
    HWND m_hWndOwner;

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()

protected:
    // Fly-by prompts (CBRS_FLYBY): the prompt of the tool under the mouse in the message pane of the
    // frame the bar reports to. When the mouse leaves, the pane gets back the text it had before,
    // unless something else wrote there meanwhile (a command started from the bar shows its own
    // prompt, which stays).
    CFrameWnd* messageFrame() const;

public:
    // Shows the prompt of the tool nID (-1: none). The bar takes the prompt back when the mouse
    // leaves it; a child control that follows the mouse itself passes bTrackLeave FALSE and calls
    // again with -1 when the mouse leaves it.
    void showFlyBy(INT_PTR nID, BOOL bTrackLeave = TRUE);

protected:
    // Tool tips (CBRS_TOOLTIPS) for the bar's child controls.
    void addChildTools();
    INT_PTR m_nFlyByID;       // the tool whose prompt shows, -1 for none
    CString m_strBeforeFlyBy; // the pane's text before the first prompt
    CString m_strFlyBy;       // the prompt the pane shows
    CToolTipCtrl* m_pToolTip;
    // The tip the child controls were last all joined to, its tool count after that and the
    // children then, so that a pass in which none of them changed asks the tip only for its count.
    HWND m_hWndChildTip;
    int m_nChildTipTools;
    std::vector<HWND> m_childTools;
};

// The docked and floating positions of a bar, and its dragging between them.
class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext() {}

    // Mouse dragging: starts at a screen point, follows moves, ends docked or floating.
    void StartDrag(CPoint pt);
    void Move(CPoint pt);
    void EndDrag(BOOL bCancel = FALSE);
    // Docks a floating bar where it was docked last, floats a docked bar where it floated last.
    void ToggleDocking();
    // The dock bar a screen rectangle would dock in (by the bar's allowed edges), or NULL.
    CDockBar* CanDock(CRect rect, DWORD dwDockStyle) const;

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle;
    BOOL m_bDragging;
    CPoint m_ptStart;   // where the drag started (screen)
    CRect m_rectStart;  // the bar's rectangle (docked) or floating frame's rectangle there
    CRect m_rectDrag;   // the rectangle being dragged now
    BOOL m_bForceFrame; // Ctrl held: never dock
    // Most recent places.
    CRect m_rectMRUDockPos; // screen rectangle where the bar was last docked
    UINT m_uMRUDockID;      // dock bar id it was docked in
    CPoint m_ptMRUFloatPos; // screen point where its floating frame stood
    DWORD m_dwMRUFloatStyle;

private:
    void drawDragRect(const CRect& rect);
    BOOL m_bDrawn;
    CRect m_rectDrawn;
};

// A row-keeping container of bars on one frame edge (or inside a floating frame).
class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    BOOL IsDockBar() const override { return TRUE; }
    // Docks a bar at a screen rectangle (its row found from the rectangle), or at a new row at the
    // end without one.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    BOOL RemoveControlBar(CControlBar* pBar);
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    int FindBar(CControlBar* pBar) const;
    // The bar at a position of the row list (NULL marks a row's end).
    CControlBar* GetDockedControlBar(int nPos) const;
    void ShowAll(BOOL bShow);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;

    BOOL m_bFloating;
    std::vector<CControlBar*> m_arrBars; // bars, each row ended by NULL; position 0 is always NULL
    BOOL m_bLayoutQuery;
    CRect m_rectLayout;

    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int insertBar(CControlBar* pBar, const CRect& rect, CPoint ptMid);
};

// The small floating frame that holds one floating bar on its dock bar.
class CMiniDockFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    ~CMiniDockFrameWnd() override;
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The bar it holds (the first docked), or NULL.
    CControlBar* GetBar() const;

    CDockBar m_wndDockBar;
    CFrameWnd* m_pDockSite;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The user sizing the frame of a dynamic bar: the bar wraps to the new length and the
    // proposed window rectangle (screen) snaps to the bar's size, the dragged edge moving.
    void OnSizing(UINT nSide, LPRECT lpRect);

    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    // Button and image sizes; images must fit inside buttons.
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    // Buttons and bitmap from a tool-bar resource (type 241) and the bitmap of the same name.
    BOOL LoadToolBar(LPCSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEA(nIDResource)); }
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // Buttons from command ids (0 makes a separator); a null array makes nIDCount separators.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int GetCount() const override;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCSTR lpszText);
    CString GetButtonText(int nIndex) const;
    CToolBarCtrl& GetToolBarCtrl() const { return *(CToolBarCtrl*)this; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    int HitTestItem(CPoint point) const override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    void SetOwner(CWnd* pOwnerWnd);

    CSize m_sizeButton;
    CSize m_sizeImage;
    HBITMAP m_hbmImageWell; // the bitmap the images came from (owned)
    HINSTANCE m_hInstImageWell;
    HRSRC m_hRsrcImageWell;

    // A button as the control holds it, with the enabled bit turned into TBBS_DISABLED's sense.
    void getButton(int nIndex, TBBUTTON* pButton) const;
    void setButton(int nIndex, TBBUTTON* pButton);
    // Counts the messages that reach the control and may change its buttons, so that an idle pass
    // knows whether a button it read is still as read.
    UINT m_nChanges;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CSize calcLayout(DWORD dwMode, int nLength = -1);
    CSize calcSize(TBBUTTON* pData, int nCount) const;
    int wrapToolBar(TBBUTTON* pData, int nCount, int nWidth) const;
    void sizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE) const;
};

struct AFX_STATUSPANE {
    UINT nID;
    UINT nStyle; // SBPS_* styles
    int cxText;  // text width in pixels
    CString strText;
};

class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // Panes from string ids (texts and widths from the strings; 0 is a pane without a string,
    // stretching when first). FALSE when a string is missing.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const override { return m_nPanes; }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    CStatusBarCtrl& GetStatusBarCtrl() const { return *(CStatusBarCtrl*)this; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Sends the panes' widths and texts to the control.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);

    AFX_STATUSPANE* m_pPanes;
    int m_nPanes;
    HFONT m_hFont;
    int m_cxSizeBox; // the size grip's width when the control has one
};

class CStatusBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    BOOL SetText(LPCSTR lpszText, int nPane, int nType)
    {
        return (BOOL)SendMessage(SB_SETTEXTA, (nPane | nType), (LPARAM)lpszText);
    }
    BOOL SetParts(int nParts, int* pWidths)
    {
        return (BOOL)SendMessage(SB_SETPARTS, nParts, (LPARAM)pWidths);
    }
    int GetParts(int nParts, int* pParts) const
    {
        return (int)::SendMessageA(m_hWnd, SB_GETPARTS, nParts, (LPARAM)pParts);
    }
    BOOL GetRect(int nPane, LPRECT lpRect) const
    {
        return (BOOL)::SendMessageA(m_hWnd, SB_GETRECT, nPane, (LPARAM)lpRect);
    }
    void SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, nMin); }
};

class CDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    // A bar from a dialog template of the resource module; its controls talk to the bar's owner.
    virtual BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
    {
        return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    int HitTestItem(CPoint point) const override;

    CSize m_sizeDefault; // the template's size
};

// Every control-bar object that exists, in order of construction (frames find their bars here).
const std::vector<CControlBar*>& afxControlBars();

#endif
