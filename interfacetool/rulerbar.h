// CRulerBar: a 24-pixel ruler that shows a millimetre or inch scale along one edge of a design
// window, with a dashed marker at the pointer. The design child frame places a horizontal ruler
// above its view and a vertical ruler left of it. The owner writes the origin, zoom, unit and
// marker directly, calls Redraw after changing the first three (or the window's size) and
// invalidates the ruler; the ruler has no input of its own. Kinds: kRulerHorizontal,
// kRulerVertical and the blank kRulerBlankHorizontal and kRulerBlankVertical
// (interfacetool/core/rulerscale.h). An origin or zoom that is not finite or beyond any view draws the band
// without ticks.
//
// The scale is rendered once into a cached bitmap of the client size; a moving marker only
// repaints that cache with the marker over it, through a second bitmap, so the ruler does not
// flicker. UI thread only.
#pragma once

#include "interfacetool/core/rulerscale.h"
#include "platform/mfc/afxwin.h"

class CRulerBar : public CWnd
{
public:
    CRulerBar();
    ~CRulerBar() override;

    // Makes the hidden child window of class "RulerBarWindow32", with an empty rectangle; the owner
    // places and shows it. Non-zero on success.
    using CWnd::Create;
    BOOL Create(CWnd* parent, int kind, UINT id);
    // Registers the window class on first use and gives it to the ruler.
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // The ruler's thickness, by which owners lay out rulers and view.
    int GetBarSize() const { return 24; }
    int GetKind() const { return m_nKind; }
    // Renders the scale into the cache; nothing while the client area is empty.
    void Redraw();
    // The scale as last rendered (null before the first render).
    CBitmap* GetScaleCache() { return m_cache.m_hObject != NULL ? &m_cache : NULL; }

    double m_dOrigin; // in the current unit; see rulerScaleMetrics
    double m_dZoom;   // the view's zoom; stored as 0.05 when a render finds it at 0.05 or less
    int m_nUnit;      // 0 millimetres, 1 inches
    int m_nMark;      // the marker, in pixels of the owner's view

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void drawHorizontal(CDC* dc, int width, int height);
    void drawVertical(CDC* dc, int width, int height);
    // The ticks and numbers of either scale, from its reference edge to its other end.
    void drawTicks(CDC* dc, int width, int height);
    // The dashed marker at m_nMark, over the scale (none on blank rulers).
    void DrawMarker(CDC* dc, int width, int height);

    CBitmap m_cache;
    CFont m_labelFont;
    CFont m_rotatedFont;
    int m_nKind;
};
