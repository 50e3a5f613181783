// CChildFrame: the design window that holds one view of one document, with a horizontal ruler
// above and a vertical ruler left of the view that the user can hide. It places view and rulers,
// keeps the rulers' unit, zoom and origin in step with the view, cascades new windows, and when it
// becomes the active window brings the main frame's bars and panes in line with its document.
//
// The rulers flag passes from one frame to the next, and from one run to the next, through the
// panel layout. UI thread only.
#pragma once

#include "Zuvo/docview/zuvoview.h"
#include "interfacetool/rulerbar.h"
#include "platform/mfc/afxwin.h"

class CChildFrame : public CMDIChildWnd, public CChildFrameLink
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    enum { kHorizontalRulerId = 21001, kVerticalRulerId = 21002 };
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext) override;
    // The rulers' layout, which places the view too; the class library's first while the view has
    // no size yet. The view asks for it after zooming and scrolling.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // Places the rulers and the view, and updates the rulers' unit, zoom and origin from the view.
    void RecalcRulerLayout();
    // The cursor marks of both rulers (device pixels of the view).
    void SetRulerMarks(int x, int y) override;
    CZuvoView* GetZuvoView();

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnToggleRulers();
    afx_msg void OnUpdateToggleRulers(CCmdUI* pCmdUI);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);

    CRulerBar m_wndHorzRuler;
    CRulerBar m_wndVertRuler;
    int m_nRulers; // 1 while the rulers are shown

    // Whether a design window has been shown in this run (the first one opens maximized).
    static BOOL s_bFirstShown;

    DECLARE_MESSAGE_MAP()
};
