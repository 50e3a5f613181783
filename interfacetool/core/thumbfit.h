// The arithmetic of the thumbnail renderer without a window: fitting a world rectangle in design
// millimetres into a bitmap of a given size with a fixed margin of 3 pixels on every side, and
// mapping design points to the bitmap's pixels (design y points up, pixel y down). Plain records,
// no state.
#pragma once

constexpr int kThumbMargin = 3;
// Mapped pixels stay within this distance of 0, so that far points still give lines GDI can draw.
constexpr int kThumbPixelLimit = 30000;

struct ThumbFit {
    int width, height;       // bitmap size in pixels
    double scale;            // pixels per millimetre
    double originX, originY; // design point at the fit's lower left corner (pixel 3, height - 3)
};

// Fits the rectangle (left, top, right, bottom; top the larger y) into a bitmap width x height: the
// side whose proportion decides gives the scale, and the drawing is centred along the other. A
// deciding side shorter than 1e-7 mm (a point, or a straight line along the other axis) is drawn at
// scale 1, centred on the rectangle's middle.
ThumbFit thumbFitRect(int width, int height, double left, double top, double right, double bottom);

// The pixel of a design point: 3 + trunc((x - originX) * scale + 0.5) across and
// (height - 3) - trunc((y - originY) * scale + 0.5) down, each kept within +-kThumbPixelLimit (a
// value that is not a number counts as the lower limit).
void thumbMapPoint(const ThumbFit& fit, double x, double y, int* px, int* py);
