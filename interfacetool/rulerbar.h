// CRulerBar: a 24-pixel ruler that shows a millimetre or inch scale along one edge of a design
// window, with a dashed marker at the pointer. The design child frame places a horizontal ruler
// above its view and a vertical ruler left of it. The owner writes the origin, zoom, unit and
// marker directly, calls Redraw after changing the first three (or the window's size) and
// invalidates the ruler; the ruler has no input of its own.
//
// The scale is rendered once into a cached bitmap of the client size; a moving marker only
// repaints that cache with the marker over it, through a second bitmap, so the ruler does not
// flicker. UI thread only.
#pragma once

#include "platform/mfc/afxwin.h"

class CRulerBar : public CWnd
{
public:
    // Kinds: a vertical or a horizontal scale, and blank rulers of either direction.
    enum { kVertical = 4096, kHorizontal = 8192, kBlankVertical = 0x4000, kBlankHorizontal = 0x8000 };

    // Where the ticks of a scale fall. Tick indexes count from the first tick; an index that is a
    // multiple of the ticks per label carries a label.
    struct ScaleMetrics {
        int ticksPerLabel;  // 10 for millimetres, 8 for inches
        double zoom;        // the zoom the scale is drawn at (at least 0.05)
        double tick;        // units (millimetres or inches) between ticks
        double labelStep;   // units between labels: a whole number of millimetres, or inches
        double tickPixels;  // pixels between ticks
        double start;       // the value at the reference edge the ticks are counted from
        double firstLabel;  // the value of the first label at or beyond the reference edge
        double firstOffset; // pixels from the reference edge to the first tick
        int firstIndex;     // the index of the first tick
    };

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

    // The scale of a kind for a unit (0 millimetres, 1 inches), a zoom (0.05 or less counts as
    // 0.05) and an origin: the value at the left edge for the horizontal kind, at the top edge for
    // the vertical kind, whose ticks are counted upwards from the bottom edge of a client area of
    // the given height.
    static ScaleMetrics GetScaleMetrics(int kind, int unit, double zoom, double origin, int height);
    // Whole inches and a binary fraction num / den (den a power of two up to 2^9, num 0 without a
    // fraction) of the magnitude of an inch value; false when no such fraction matches it.
    static bool SplitInchFraction(double value, int* whole, int* num, int* den);
    // A label's text: "%d" of whole millimetres; inches as "3", "1/2" or "1 1/2", each led by "-"
    // below zero. Empty for an inch value that has no such fraction.
    static CString LabelText(int unit, double value);
    // The length in pixels of a tick by its index (counted modulo the ticks per label).
    static int TickLength(int unit, int index);

    double m_dOrigin; // in the current unit; see GetScaleMetrics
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
    void drawMarker(CDC* dc, int width, int height);

    CBitmap m_cache;
    CFont m_labelFont;
    CFont m_rotatedFont;
    int m_nKind;
};
