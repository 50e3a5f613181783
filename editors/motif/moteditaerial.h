// CMotEditAerialWnd ("AerialWnd", dialog pane 1576): the Motif Editor's overview. It shows the
// whole motif in a 128 x 128 picture with the outline of the part the design window shows. Two
// clicks pick a band there; the design window then zooms and scrolls so that the band just fits.
// Esc or a right click cancels the band. Message 1134 draws the picture again.
//
// Ownership: the two bitmaps are the overview's. It reaches the design window through its dialog
// (pane 1579) and the motif as the design window's motif.
#pragma once

#include <windows.h>

#include "elements/pointd.h"
#include "platform/mfc/wnd.h"

class CMotEditDesignWnd;
class MotifDoc;

class CMotEditAerialWnd : public CWnd
{
public:
    CMotEditAerialWnd();
    ~CMotEditAerialWnd() override;

    // Design millimetres to overview pixels and back; (-9999, -9999) without the design window or
    // a motif.
    CPoint DesignToClient(double x, double y) const;
    CPointD ClientToDesign(int x, int y) const;

    LRESULT Render(WPARAM = 0, LPARAM = 0);
    void Compose();
    // Ends a band without zooming (Esc, a right click, a new motif).
    void CancelBand();

    int IsBandActive() const { return m_bBand; }
    void SetBandActive(int active) { m_bBand = active; }
    HBITMAP GetPicture() const { return m_hPicture; }
    HBITMAP GetDisplay() const { return m_hDisplay; }

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg LRESULT OnRender(WPARAM, LPARAM);

protected:
    CMotEditDesignWnd* designWnd() const;
    MotifDoc* motif() const;

    int m_bBand;
    HBITMAP m_hPicture;
    HBITMAP m_hDisplay;
    POINT m_bandStart;
    POINT m_bandEnd;

    DECLARE_MESSAGE_MAP()
};
