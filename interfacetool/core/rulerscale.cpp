/*
 * Works out where a ruler's ticks and labels fall, what the labels say and how long each tick is.
 * rulerScaleMetrics turns zoom and origin into a tick spacing and the place of the first visible
 * tick. From there a caller can step along the scale, taking lengths from rulerTickLength and
 * texts from rulerLabelText. Unit 1 means inches throughout, with 8 ticks to a label; other units
 * count as millimetres, with 10.
 */
#include "interfacetool/core/rulerscale.h"

#include <cmath>
#include <cstdio>

namespace
{
const double kMinZoom = 0.05;
const double kMaxZoom = 1e4;
const double kMaxOrigin = 1e7;
const double kPixelsPerMm = 96.0 / 25.4;
const double kPixelsPerInch = 96.0;

// The tick spacing by zoom: the upper end of each band (inclusive or not), the millimetre tick
// and twenty times the inch tick.
const struct ZoomBand {
    double upTo;
    bool inclusive;
    double mmTick;
    double inchTick20;
} kZoomBands[] = {
    {0.1, true, 25, 40},         {0.21, true, 10, 20},
    {0.52, true, 5, 5},          {1.05, true, 2, 2.5},
    {2.64, true, 1, 1.25},       {5.3, false, 0.5, 0.625},
    {13.23, false, 0.2, 0.3125}, {HUGE_VAL, false, 0.1, 0.15625},
};

const ZoomBand& bandOf(double zoom)
{
    // The first match wins, so the table must stay in ascending order. A zoom of exactly 0.1 takes
    // the 25 mm tick, while exactly 5.3 already belongs to the next band.
    for (const ZoomBand& band : kZoomBands)
        if (zoom < band.upTo || (band.inclusive && zoom == band.upTo))
            return band;
    return kZoomBands[sizeof kZoomBands / sizeof kZoomBands[0] - 1];
}
} // namespace

RulerScaleMetrics rulerScaleMetrics(int kind, int unit, double zoom, double origin, int height)
{
    RulerScaleMetrics m = {};
    const bool inch = unit == 1;
    m.ticksPerLabel = inch ? 8 : 10;
    // NaN fails every comparison: only a finite zoom and origin within reach draw ticks.
    if (!(zoom <= kMaxZoom) || !(std::fabs(origin) <= kMaxOrigin))
        return m;
    m.ticks = true;
    // Zero and negative zooms are raised too, which keeps the divisions below away from zero.
    m.zoom = zoom <= kMinZoom ? kMinZoom : zoom;
    const ZoomBand& band = bandOf(m.zoom);
    if (inch) {
        m.tick = band.inchTick20 / 20;
        m.labelStep = m.ticksPerLabel * m.tick;
    } else {
        m.tick = band.mmTick;
        // Label steps are whole millimetres, as the label text prints integers.
        m.labelStep = (double)(int)(m.ticksPerLabel * m.tick);
    }
    const double pixelsPerUnit = (inch ? kPixelsPerInch : kPixelsPerMm) * m.zoom;
    m.tickPixels = pixelsPerUnit * m.tick;
    // The horizontal scale counts from its left edge, the vertical one upwards from its bottom.
    m.start = (kind & (kRulerHorizontal | kRulerBlankHorizontal)) ? origin : origin - height / pixelsPerUnit;
    // The first label at or after the start. With a 2 mm tick, a 20 mm label step and a start at
    // 13, it is 20 and u is 3.5: three whole ticks before the label plus half a tick. The first
    // tick therefore has index 10 - 3 = 7 and stands half a tick in, at 14 mm. A start exactly on
    // a label gives index 10 and offset 0.
    m.firstLabel = std::ceil(m.start / m.labelStep) * m.labelStep;
    const double u = (m.firstLabel - m.start) / m.tick;
    const double whole = std::floor(u);
    m.firstIndex = m.ticksPerLabel - (int)whole;
    m.firstOffset = (u - whole) * m.tickPixels;
    return m;
}

// Splits off a fraction by doubling it until it is whole, down to 512ths. For 1.375 the remainder
// .375 becomes .75, 1.5 and 3, giving 1 3/8. Stopping at the first hit keeps the fraction in
// lowest terms. The sign is dropped, and false means no such fraction fits.
bool SplitInchFraction(double value, int* whole, int* num, int* den)
{
    const double tolerance = 0.000002, nudge = 0.000001;
    double v = std::fabs(value);
    *whole = (int)std::floor(v);
    *num = 0;
    *den = 1;
    double f = v - *whole;
    if (std::fabs(std::trunc(f + nudge) - f) < tolerance)
        return true;
    for (int k = 1; k <= 9; k++) {
        f *= 2;
        // The nudge lifts a product just below a whole number, which truncation would otherwise
        // take one too low.
        double n = std::trunc(f + nudge);
        if (std::fabs(n - f) < tolerance) {
            *num = (int)n;
            *den = 1 << k;
            return true;
        }
    }
    return false;
}

void rulerLabelText(int unit, double value, char* buffer, size_t size)
{
    if (buffer == NULL || size == 0)
        return;
    // Emptied first, so the early returns below leave a valid empty text.
    buffer[0] = 0;
    // Labels beyond any design's reach are not drawn (nor converted to int).
    if (!(std::fabs(value) < 1e9))
        return;
    int written;
    if (unit != 1) {
        written = snprintf(buffer, size, "%d", (int)value);
    } else {
        int whole = 0, num = 0, den = 1;
        if (!SplitInchFraction(value, &whole, &num, &den))
            return;
        // Written separately because the split drops it, and a whole part of 0 could not carry it:
        // -0.5 becomes "-1/2".
        const char* sign = value < 0 ? "-" : "";
        if (num == 0)
            written = snprintf(buffer, size, "%s%d", sign, whole);
        else if (whole == 0)
            written = snprintf(buffer, size, "%s%d/%d", sign, num, den);
        else
            written = snprintf(buffer, size, "%s%d %d/%d", sign, whole, num, den);
    }
    // A label that does not fit is blanked, since a cut one would read as a different number, such
    // as 12 for 120.
    if (written < 0 || (size_t)written >= size)
        buffer[0] = 0;
}

int rulerTickLength(int unit, int index)
{
    // Multiples of 8, or of 10 below, are the label ticks when counting on from firstIndex.
    if (unit == 1)
        return index % 8 == 0 ? 7 : index % 4 == 0 ? 5 : index % 2 == 0 ? 3 : 2;
    return index % 10 == 0 ? 6 : index % 5 == 0 ? 4 : 2;
}
