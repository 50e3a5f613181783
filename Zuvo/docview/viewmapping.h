// CViewMapping: the conversions between design coordinates (millimetres as doubles, Y up, origin
// at the bottom-left of the design area) and the pixels of a scroll view, with the zoom, the scroll
// extent and the offsets that centre a small design in the window. Every renderer holds one; the
// main view's is the one the view, its commands and its tools use.
//
// Pixel spaces: device pixels (the whole scrollable area, origin at its top-left), client pixels
// (device pixels minus the scroll position) and ruler coordinates (design millimetres from the
// ruler origin corner the view chose). The scale is K = 96 / 25.4 pixels per millimetre times the
// zoom: zoom 1.0 shows a design at 96 pixels per inch.
//
// The mapping owns nothing: the view and its client DC belong to the view. Without a view, the
// fitting and zooming operations do nothing and the conversions use the stored state.
#pragma once

#include "elements/pointd.h"
#include "platform/mfc/afxwin.h"

class CRectD;

// What the mapping needs of the view it maps, besides the scroll view's own operations. The
// design view derives from it.
class CMappedView : public CScrollView
{
    DECLARE_DYNAMIC(CMappedView)
public:
    // The design width and height in millimetres.
    virtual void GetDesignSize(double* width, double* height) = 0;
    // The view's client DC (null before the view made one).
    virtual CDC* GetClientDC() = 0;
    // Renders the design again (null: all of it) and repaints.
    virtual void InvalidateDesignRect(CRectD* rect) = 0;
    // Lays out the view and its rulers again.
    virtual void LayoutParentFrame() = 0;
    // The ruler origin corner (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) and the
    // ruler origin's offset in design millimetres.
    virtual void GetRulerOrigin(int* corner, CPointD* offset) = 0;
};

// What the mapping needs of the main frame: its zoom percentage (-1 for none) shown in the zoom
// box. The mapping finds it on the main window by a run-time type test, so it does nothing while
// the main window is of another class.
class CZoomDisplay
{
public:
    virtual ~CZoomDisplay() = default;
    virtual void ShowZoomPercent(int percent) = 0;
};

class CViewMapping
{
public:
    // Pixels per millimetre at zoom 1.0.
    static constexpr double kPixelsPerMm = 96.0 / 25.4;

    CViewMapping();

    // Conversions.
    CPoint DesignToDevice(const CPointD& p) const;
    CPoint DesignToDeviceOffset(const CPointD& p) const; // client pixels
    CPoint DesignToClient(const CPointD& p) const;       // the same
    void DesignToDeviceOrZero(const CPointD* p, CPoint* out) const;
    CPoint DesignXYToDevice(const double* xy) const; // (0, 0) for null
    CPoint* NewDevicePoint(const CPointD& p) const;  // the caller deletes it
    CPoint* NewClientPoint(const CPointD& p) const;
    // n (x, y) pairs in client pixels, a new array the caller deletes (null for n < 1 or null pairs).
    CPoint* DesignPointsToClient(const double* pairs, int n) const;
    CPointD DesignToDeviceExact(const CPointD& p) const;
    CPointD DesignToClientExact(const CPointD& p) const;
    CPointD DeviceToDesign(double x, double y) const;
    CPointD DesignToRuler(const CPointD& p) const;
    CPointD RulerToDesign(const CPointD& p) const;
    CPointD DeviceToRuler(double x, double y) const;
    CPoint RulerToClient(const CPointD& p) const;
    CPoint GetClipOrigin() const { return CPoint(m_clip.left, m_clip.top); }
    double GetZoom() const { return m_zoom; }
    // Half the design distance of n pixels.
    double GetPickRadius(int pixels) const;
    CPointD GetVisibleTopRight() const;
    CPointD GetVisibleBottomLeft() const;
    CPointD GetVisibleTopRightRuler() const;
    CPointD GetVisibleBottomLeftRuler() const;

    // State.
    void Prepare(CMappedView* view);
    void UpdateClipBox();
    void ZoomToFit();
    void ZoomAt(double zoom, CPointD centre);
    void SetZoom(double zoom);
    void ZoomToRect(const CRectD& rect);
    void ScrollBy(int dx, int dy);
    void ShowZoomPercent();

    CMappedView* m_pView;
    CDC* m_pDC;
    CRect m_clip;           // device pixels; its top-left is the scroll position
    CSize m_extent;         // scroll size last given to the view (0 where the design fits)
    CPointD m_designExtent; // design width and height, mm
    CPointD m_topLeft;      // design point at the scroll position after each zoom and fit
    double m_zoom;
    CSize m_previousExtent; // recorded by ZoomToFit
    double m_previousZoom;
    CRect m_previousClient;
    CPointD m_previousTopLeft;
    BYTE m_fitPending; // the next Prepare fits the design into the window
    BYTE m_secondFlag;
    int m_originX; // device x of design x = 0
    int m_originY; // device y of design y = height

private:
    double scale() const { return kPixelsPerMm * m_zoom; }
    CPointD rulerMap(const CPointD& p, bool toRuler) const;
    CSize usableClient() const;
};
