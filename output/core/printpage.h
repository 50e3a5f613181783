// Page arithmetic of the print job: the printable area of a page, the scale of the drawing, the
// split of the drawing into pages and the clipping of stitch segments to one page. All in device
// pixels of the printer; y grows downward. No device context here: the Win32 print job
// (outputtool/printjob.h) draws what these functions compute.
#pragma once

#include <cstdint>

// Zoom value that asks for the design fitted to the page.
constexpr int32_t PRINT_ZOOM_FIT = -1024;

// Inclusive integer rectangle.
struct PrintRect {
    int32_t left, top, right, bottom;
};

// The printable area of a page: margin m = trunc(dpi x * 5 / 25.4) on all four sides, width
// horzRes - 2m, height vertRes - 2m (both may be 0 or less: nothing can be printed).
struct PrintPage {
    int32_t dpiX, dpiY;
    int32_t margin;
    int32_t width, height;
};
PrintPage printPageGeometry(int32_t dpiX, int32_t dpiY, int32_t horzRes, int32_t vertRes);

// Scale of the drawing in device pixels per millimetre and the zoom percent printed. A zoom in
// percent scales the millimetres by dpi / 25.4 * zoom / 100. PRINT_ZOOM_FIT fits the design of
// designW x designH millimetres into a square of side min(width, height) of the page, so the
// fitted drawing is one page in portrait and in landscape; its zoom is the fitted percent rounded.
// A design of zero width or height is fitted by its other side (both zero: 100 %).
struct PrintScale {
    double sx, sy;
    int32_t zoom;
};
PrintScale printComputeScale(const PrintPage& page, int32_t zoom, double designW, double designH);

// Number of pages across (columns) and down (rows) that a drawing of drawW x drawH pixels needs
// on pages of the printable area (0 for an empty drawing).
void printPageGrid(const PrintPage& page, int32_t drawW, int32_t drawH, int32_t* rows, int32_t* columns);

// Clips the segment (x1, y1)-(x2, y2) to rect. 0: both endpoints inside, nothing changed. 1: the
// endpoints replaced by the part inside rect (intersections rounded to the nearest pixel and
// clamped to rect). -1: no part of the segment lies inside rect.
int32_t printClipSegment(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2, const PrintRect& rect);

// Sum of the lengths of count segments given as (x1, y1, x2, y2) quadruples.
double printPathLength(const double* quads, int32_t count);
