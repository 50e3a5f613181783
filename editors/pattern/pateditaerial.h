// CPatEditAerialWnd: the Pattern Editor's overview pane. It shows the whole tile of the shown
// pattern reduced into a 128 x 128 picture, with its elements and needles (a 5 x 5 tiled preview
// while the pattern is locked), and outlines the part the canvas shows. Two clicks pick a
// rectangle (a rubber band follows the pointer between them); the canvas then zooms and scrolls
// to it (message 1128). Escape or a right click cancels the band.
//
// Messages: 1125 (lParam the pattern or null) and 1135 (redraw) from the dialog and the design
// frame; it sends 1128 to the canvas it is given. The pattern is only referenced; the picture is
// the pane's. One overview exists at a time (the band state is program-wide).
#pragma once

#include <windows.h>

#include "editors/pattern/pateditpattern.h"
#include "elements/pointd.h"
#include "platform/mfc/wnd.h"

class CPatEditDesignWnd;

class CPatEditAerialWnd : public CWnd
{
    DECLARE_DYNCREATE(CPatEditAerialWnd)
public:
    CPatEditAerialWnd();
    ~CPatEditAerialWnd() override;

    // The canvas whose view the pane outlines and to which picked rectangles go (not owned); by
    // default the one in the design frame beside the pane.
    void SetCanvas(CPatEditDesignWnd* canvas) { m_pCanvas = canvas; }
    PatEditPattern* GetPattern() const { return m_pPattern; }

    CPoint DesignToDevice(const CPointD& p) const;
    CPoint DesignToDevice(double x, double y) const;
    CPointD DeviceToDesign(CPoint p) const;
    CPointD DeviceToDesign(int x, int y) const;

    LRESULT SetPattern(WPARAM, LPARAM pattern);
    LRESULT Redraw(WPARAM = 0, LPARAM = 0);
    // The canvas's visible part of the tile, in pane pixels, clamped to the tile.
    void UpdateViewRect();
    // 0 when it consumed the key (Escape while a band is under way), else 1.
    int OnEscape(UINT key, UINT flags);

    HBITMAP GetPicture() const { return m_hPicture; }
    const RECT& GetViewRect() const { return m_view; }
    // 1 between the first and the second click of a rectangle.
    static int BandActive();

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);

protected:
    CPatEditDesignWnd* canvas() const;

    PatEditPattern* m_pPattern;
    HBITMAP m_hPicture;
    RECT m_view;
    CPatEditDesignWnd* m_pCanvas;

    DECLARE_MESSAGE_MAP()
};
