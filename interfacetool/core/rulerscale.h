// The scale of the rulers beside the design views, without a window: the tick spacing by zoom and
// unit, where the first tick and label fall from the ruler's reference edge, the tick lengths and
// the label texts (whole millimetres, inches with binary fractions). The ruler window draws with
// these.
//
// A ruler's kind says its direction: kRulerHorizontal and kRulerBlankHorizontal count from the
// left edge, kRulerVertical and kRulerBlankVertical upwards from the bottom edge.
#pragma once

#include <cstddef>

enum {
    kRulerVertical = 4096,
    kRulerHorizontal = 8192,
    kRulerBlankVertical = 0x4000,
    kRulerBlankHorizontal = 0x8000
};

// Where the ticks of a scale fall. Tick indexes count from the first tick; an index that is a
// multiple of the ticks per label carries a label.
struct RulerScaleMetrics {
    bool ticks;         // false: the origin or zoom is not finite or beyond any view; no ticks drawn
    int ticksPerLabel;  // 10 for millimetres, 8 for inches
    double zoom;        // the zoom the scale is drawn at (at least 0.05)
    double tick;        // units (millimetres or inches) between ticks
    double labelStep;   // units between labels: a whole number of millimetres, or inches
    double tickPixels;  // pixels between ticks
    double start;       // the value at the edge the ticks are counted from
    double firstLabel;  // the value of the first label at or beyond that edge
    double firstOffset; // pixels from that edge to the first tick
    int firstIndex;     // the index of the first tick
};

// The scale of a kind for a unit (0 millimetres, 1 inches), a zoom (0.05 or less counts as 0.05)
// and an origin in that unit: the value at the left edge for the horizontal kinds, at the top edge
// for the vertical kinds, whose ticks are counted upwards from the bottom edge of a client area of
// the given height. An origin or zoom that is not finite, or so large that no view shows it (an
// origin beyond 10^7 units, a zoom above 10^4), gives ticks false and nothing else set.
RulerScaleMetrics rulerScaleMetrics(int kind, int unit, double zoom, double origin, int height);

// Whole inches and a binary fraction num / den (den a power of two up to 2^9, num 0 without a
// fraction) of the magnitude of an inch value; false when no such fraction matches it.
bool SplitInchFraction(double value, int* whole, int* num, int* den);

// A label's text into the buffer: "%d" of whole millimetres; inches as "3", "1/2" or "1 1/2", each
// led by "-" below zero. Empty for an inch value that has no such fraction, for a value beyond
// 10^9 and when the text does not fit.
void rulerLabelText(int unit, double value, char* buffer, size_t size);

// The length in pixels of a tick by its index (counted modulo the ticks per label): millimetres 6
// at a label, 4 at every fifth tick, else 2; inches 7 at a label, 5 at every fourth, 3 at every
// second, else 2.
int rulerTickLength(int unit, int index);
