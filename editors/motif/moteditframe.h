// CMotEditFrameWnd ("DesignFrame", dialog pane 1579) holds the design window with a ruler along
// its top and left edges and a scroll bar along its right and bottom edges, and below a horizontal
// split bar the motif preview. It keeps the scroll bars and rulers in step with the design
// window's zoom and scroll position (message 1126) and keeps the preview's share of the height when
// it is resized; the split bar is confined to the middle three fifths of the frame (message 1326).
//
// Ownership: the frame owns its six child windows (the split bar is a member). It reaches the
// motif as the design window's motif.
#pragma once

#include <windows.h>

#include "editors/pattern/splitbar.h"
#include "elements/pointd.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

class CMotEditDesignWnd;
class CMotEditPreviewWnd;
class CRulerBar;
class MotifDoc;

// The split bar between the design area and the preview: a face-coloured bar with a light top edge
// and a dark bottom edge.
class CMotEditSplitBarWnd : public CSplitBarWnd
{
public:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CMotEditFrameWnd : public CWnd
{
public:
    CMotEditFrameWnd();
    ~CMotEditFrameWnd() override;

    // The design window of a dialog (through its pane 1579), or null.
    static CMotEditDesignWnd* DesignWndOf(HWND dialog);

    CMotEditSplitBarWnd* GetSplitBar() { return &m_split; }
    CRulerBar* GetHorizontalRuler() const { return m_pHRuler; }
    CRulerBar* GetVerticalRuler() const { return m_pVRuler; }
    CMotEditDesignWnd* GetDesignWnd() const { return m_pDesign; }
    CWnd* GetPreviewWnd() const { return m_pPreview; }
    CScrollBar* GetHorizontalBar() const { return m_pHBar; }
    CScrollBar* GetVerticalBar() const { return m_pVBar; }

    // The split bar's rectangle for the client rectangle r (see the layout rules in the source).
    RECT LayoutSplitBar(const RECT& r, int resizing);
    // Places the six other children for the split bar's present position.
    void LayoutChildren();

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg LRESULT OnUpdateView(WPARAM, LPARAM motif);
    afx_msg LRESULT OnSplitBarLimits(WPARAM, LPARAM rect);

protected:
    void scroll(int which, UINT code, UINT thumb);
    void showBarsAndRulers(BOOL show);

    CMotEditSplitBarWnd m_split;
    CRulerBar* m_pHRuler;
    CRulerBar* m_pVRuler;
    CMotEditDesignWnd* m_pDesign;
    CWnd* m_pPreview;
    CScrollBar* m_pHBar;
    CScrollBar* m_pVBar;

    DECLARE_MESSAGE_MAP()
};
