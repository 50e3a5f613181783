/*
 * Computes the progress bar's filled width, its figure and the colour ramp from plain numbers. For
 * the ramp, gradientTarget picks the end colour, gradientBandCount derives the number of bands
 * from it, and gradientBand is then asked for one index after another with those same values.
 */
#include "interfacetool/core/progressbar.h"

#include <cstdlib>

namespace
{
int channel(ProgressColour c, int shift)
{
    return (int)((c >> shift) & 0xFF);
}
} // namespace

int progressFilledWidth(int position, int range, int width)
{
    if (range <= 0 || width <= 0)
        return 0;
    double f = (double)position / range;
    // Half a pixel is added so the cast rounds: 2 of 3 on 100 pixels gives 67.
    double filled = width * f + 0.5;
    if (filled < 0)
        return 0;
    if (filled > width)
        return width;
    return (int)filled;
}

int progressPercent(int position, int range)
{
    if (range <= 0 || position <= 0)
        return 0;
    double f = (double)position / range;
    // Cut, not rounded, so 100 appears only once position reaches range; 2 of 3 shows 66.
    return f >= 1 ? 100 : (int)(f * 100);
}

int progressFigureX(int filled, int textWidth)
{
    int x = (filled - textWidth) / 2;
    return x < 2 ? 2 : x;
}

ProgressColour gradientTarget(ProgressColour start, ProgressColour target)
{
    if (start != target)
        return target;
    return start == 0xFFFFFF ? 0x000000 : 0xFFFFFF;
}

int gradientBandCount(ProgressColour start, ProgressColour target)
{
    int n = 1;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = std::abs(channel(target, shift) - channel(start, shift));
        if (d > n)
            n = d;
    }
    return n;
}

GradientBand gradientBand(int index, int count, int width, ProgressColour start, ProgressColour target)
{
    GradientBand band = {0, 0, start};
    if (count <= 0)
        return band;
    // One band's right edge and the next one's left come from the same product, so no column is
    // skipped. With more bands than pixels some are empty.
    float bandWidth = (float)width / (float)count;
    band.left = (int)(index * bandWidth);
    band.right = (int)((index + 1) * bandWidth);
    ProgressColour colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // The step is signed, so channels may fall. The last index is count - 1, one step short of
        // the target: 0 to 255 in 255 bands ends at 254.
        float step = (float)(channel(target, shift) - channel(start, shift)) / (float)count;
        int value = channel(start, shift) + (int)(index * step);
        colour |= (ProgressColour)(value & 0xFF) << shift;
    }
    band.colour = colour;
    return band;
}
