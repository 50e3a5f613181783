// The arithmetic of the progress window's bar, without a window: how much of the bar is filled,
// the figure it shows and where the figure stands, and the bands of the colour ramp behind the
// filled part. The window module draws with these; they are plain functions over ints.
#pragma once

#include <cstdint>

// Width of the filled part of a bar `width` pixels wide at `position` of `range`: the integer part
// of width * position / range + 0.5, clamped to 0..width. A range of 0 or less fills nothing.
int progressFilledWidth(int position, int range, int width);

// The figure shown on the bar: the integer part of position / range * 100, within 0..100 (0 for a
// range of 0 or less).
int progressPercent(int position, int range);

// Left edge of a figure `textWidth` pixels wide, centred on a filled part `filled` pixels wide:
// (filled - textWidth) / 2, raised to 2 when smaller.
int progressFigureX(int filled, int textWidth);

// A colour in the platform's 0x00BBGGRR order.
typedef uint32_t ProgressColour;

// One band of a colour ramp: the columns left..right (right excluded) in one colour.
struct GradientBand {
    int left;
    int right;
    ProgressColour colour;
};

// The target a ramp really runs to: `target`, or, when it equals `start`, black after white and
// white after any other colour.
ProgressColour gradientTarget(ProgressColour start, ProgressColour target);

// Number of bands of a ramp from `start` to `target` (after gradientTarget): the largest difference
// of the three channels, at least 1.
int gradientBandCount(ProgressColour start, ProgressColour target);

// Band `index` of `count` of a ramp `width` pixels wide from `start` to `target` (after
// gradientTarget): columns trunc(i * width / n) to trunc((i + 1) * width / n), each channel the start
// channel plus trunc(i * difference / n), in single precision as the painter computes them.
GradientBand gradientBand(int index, int count, int width, ProgressColour start, ProgressColour target);
