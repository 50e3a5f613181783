// The pattern editor canvas's arithmetic, window-free: where the tile lies in the client area,
// the mapping between millimetres and device pixels (saturated to the int range), the zoom and
// scroll limits, the sideways shift of needle rows and the needle clipboard block.
//
// Needle clipboard block: (n + 1) records of 20 bytes, little-endian. Record 0 holds n (a double
// at byte 4); record k holds dx (byte 4) and drow (byte 12) of needle k: its x minus the smallest
// x (tenths of a millimetre) and its row minus the smallest row. The block comes from the
// clipboard, so the reader trusts nothing in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PatternRecord;

// The view of one pattern: its measures and view state with the screen scale.
struct PatCanvasView {
    double width;   // mm
    double height;  // mm
    double spacing; // mm
    double zoom;
    double scrollX, scrollY; // mm
    double scale;            // screen pixels per mm (K)
};

struct PatCanvasPoint {
    int x, y;
};

// Truncation toward zero held to the int range; NaN gives 0.
int patCanvasTrunc(double v);
// The device position of the tile's top-left corner in a client area of cw x ch pixels.
PatCanvasPoint patCanvasOriginOf(const PatCanvasView& v, int cw, int ch);
PatCanvasPoint patCanvasToDevice(const PatCanvasView& v, PatCanvasPoint origin, double x, double y);
void patCanvasToDesign(const PatCanvasView& v, PatCanvasPoint origin, int px, int py, double* x, double* y);

// A zoom that keeps the view finite: positive and finite. (Zero or a non-number is refused.)
bool patCanvasZoomUsable(double zoom);

// The result of a zoom or scroll step: the new scroll (mm) and what the frame is told.
struct PatCanvasScroll {
    double scrollX, scrollY;
    int extentX, extentY; // largest position + client size
    int posX, posY;
};
// Clamps a pixel position to 0..limit (0 when the limit is 0 or less).
int patCanvasClampPos(double pos, double limit);
// Scroll limits and positions for the pattern at zoom z; `bandRow` adds one line spacing to the
// vertical limit (the zoom steps do, the size and rectangle steps do not).
PatCanvasScroll patCanvasScrollFor(const PatCanvasView& v, double z, double scrollX, double scrollY, int cw,
                                   int ch, bool bandRow);

// Moves every needle of every row by s (tenths of a millimetre), wrapping by modulo into
// [0.5, width - 0.5], then sorts each row again (patternNormalize, 0.01). Flags go with their
// needles. 1, or 0 for a record without rows or a row width below 1.
int patShiftRowsSideways(PatternRecord* lines, double s);
// Wraps v into [lo, hi) by modulo (a period of hi - lo).
double patWrapInto(double v, double lo, double hi);

enum : int {
    kPatNeedleRecordSize = 20,
};
// Limits of a needle block's values: a row offset beyond a 16-bit row count, an x offset beyond
// 100 m, a count the block cannot hold, or a non-number makes the block unusable.
constexpr double kPatNeedleMaxDx = 1e6;
constexpr double kPatNeedleMaxDrow = 32767;

// The block for needles at engine positions (x, y) with the row pitch: n and the records.
std::vector<uint8_t> patNeedleBlockWrite(const double* xs, const double* ys, int n, double pitch);
// Reads a block of `size` bytes: the x offsets (tenths of a millimetre) and the row offsets. The
// count of needles, or -1 when the block is malformed (short, a count that is not a whole number
// from 1 up or does not fit, an offset that is not finite or out of range).
int patNeedleBlockRead(const void* data, size_t size, std::vector<double>* dx, std::vector<int>* drow);
