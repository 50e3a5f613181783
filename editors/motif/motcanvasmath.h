// The Motif Editor's view arithmetic, window-free: where the canvas lies in the design window, the
// mapping between millimetres (y up) and client pixels, the zoom steps and their limits, the
// scroll range the frame sets, the overview's mapping and its band zoom, and the split of the
// frame's height between the design area and the preview.
//
// Every conversion to pixels truncates toward zero held to the int range (a value that is not a
// number gives 0), so no size or zoom a document holds overflows a conversion; every zoom these
// functions give is positive and finite, or 0 for "no change".
#pragma once

// The view of one motif: its canvas size (mm), zoom and scroll position (mm: the design x at the
// left margin and the distance from the canvas top at the top margin).
struct MotCanvasView {
    double width, height;
    double zoom;
    double scrollX, scrollY;
};

struct MotCanvasPoint {
    int x, y;
};

// The position given for every point when there is no motif.
constexpr int kMotNoPoint = -9999;
// Zoom limits of the zoom-in and zoom-out steps, and the scroll bars' largest range.
constexpr double kMotZoomMax = 64;
constexpr double kMotZoomMin = 0.25;
constexpr int kMotScrollLimit = 32767;
// The margin left free around the content when the canvas is fitted to it (mm, each side).
constexpr double kMotContentMargin = 1.15625;

// A zoom that keeps the view finite: positive and finite.
bool motZoomUsable(double zoom);

// The client position of the canvas's top-left corner: 10 pixels from the corner less the scroll
// position, or centred in each direction in which the canvas fits with 20 pixels to spare.
MotCanvasPoint motCanvasOrigin(const MotCanvasView& v, int cw, int ch);
MotCanvasPoint motCanvasToClient(const MotCanvasView& v, MotCanvasPoint origin, double x, double y);
void motCanvasToDesign(const MotCanvasView& v, MotCanvasPoint origin, int px, int py, double* x, double* y);

// The zoom after a zoom-in step (twice the zoom), or 0 when it would pass 64 or make the scroll
// range exceed 32767 pixels in a client area of cw x ch.
double motZoomInStep(const MotCanvasView& v, int cw, int ch);
// The zoom after a zoom-out step (half the zoom), or 0 below 0.25.
double motZoomOutStep(const MotCanvasView& v);
// The zoom at which a canvas of width x height mm fits a client area of cw x ch with 10 pixels to
// spare on every side; 0 (no change) when a size is not positive or the result is not usable.
double motZoomToFit(double width, double height, int cw, int ch);

// The frame's scroll set-up for a design window of dw x dh pixels: the overflow in each direction
// (the largest scroll position, 0 when the canvas fits), the scroll position in pixels held to
// 0..overflow, and the scroll position in millimetres that this gives.
struct MotScrollSetup {
    int overflowX, overflowY;
    int posX, posY;
    double scrollX, scrollY;
};
MotScrollSetup motScrollSetup(const MotCanvasView& v, int dw, int dh);

// The overview's mapping for a canvas of width x height mm shown in the fitted rectangle
// (left, top, right, bottom): pixels per millimetre k and the pixel of the design origin. usable 0
// when the sizes give no finite positive k; the conversions then give kMotNoPoint.
struct MotAerialMap {
    int usable;
    double k;
    int x0, y0;
};
MotAerialMap motAerialMapFor(int left, int top, int right, int bottom, double width, double height);
MotCanvasPoint motAerialToClient(const MotAerialMap& m, double x, double y);
void motAerialToDesign(const MotAerialMap& m, int px, int py, double* x, double* y);

// The zoom and scroll that make the design rectangle from (x1, y1) (top-left) to (x2, y2)
// (bottom-right) just fit a design window of cw x ch pixels, its top-left corner at the window's
// top-left margin, for a canvas of the given height. 0, changing nothing, when the rectangle has
// no width or height or the zoom would not be usable; else 1.
int motBandZoom(double x1, double y1, double x2, double y2, double height, int cw, int ch, double* zoom,
                double* scrollX, double* scrollY);

// The bottom of the frame's split bar when the frame's client area (top..bottom) is resized: the
// preview (b pixels high before) keeps its share b / (a + b) of the height, a being the height of
// everything above it. Without a height to share the bar goes to the middle.
int motSplitBarBottom(int top, int bottom, int a, int b);
