/*
 * Fits a design rectangle into a bitmap by working out one scale and one origin, which the caller
 * then passes back for each point to be mapped. Nothing is kept between calls.
 */
#include "interfacetool/core/thumbfit.h"

#include <cmath>

namespace
{
const double kTinySide = 1e-7;
const double kTallShape = 100000.0;

int clampPixel(double value)
{
    // Written as a negation because comparisons with NaN are false, which sends NaN to the lower
    // limit. Both limits come before the cast, since converting a double beyond the range of int
    // is undefined.
    if (!(value >= -kThumbPixelLimit))
        return -kThumbPixelLimit;
    if (value > kThumbPixelLimit)
        return kThumbPixelLimit;
    return (int)value;
}
} // namespace

ThumbFit thumbFitRect(int width, int height, double left, double top, double right, double bottom)
{
    ThumbFit fit = {width, height, 1.0, left, bottom};
    double w = right - left;
    double h = top - bottom;
    double areaWidth = width - 2 * kThumbMargin;
    double areaHeight = height - 2 * kThumbMargin;
    // A width near zero would make the quotient explode, so a fixed large shape lets the height
    // decide.
    double shape = w < kTinySide ? kTallShape : h / w;
    double areaShape = areaWidth == 0 ? kTallShape : areaHeight / areaWidth;
    bool heightDecides = shape > areaShape;
    double deciding = heightDecides ? h : w;
    if (!(deciding >= kTinySide)) {
        fit.scale = 1.0;
        fit.originX = (left + right) / 2 - areaWidth / 2;
        fit.originY = (top + bottom) / 2 - areaHeight / 2;
        return fit;
    }
    if (heightDecides) {
        fit.scale = areaHeight / h;
        // Half the spare room goes to the left. A glyph 2 wide from x = 4 in 25 x 16 pixels at
        // scale 1 has 19 across, so the origin is 4 - 17 / 2 = -4.5.
        fit.originX = left - (areaWidth / fit.scale - w) / 2;
        fit.originY = bottom;
    } else {
        fit.scale = areaWidth / w;
        fit.originX = left;
        fit.originY = bottom + (h - areaHeight / fit.scale) / 2;
    }
    return fit;
}

void thumbMapPoint(const ThumbFit& fit, double x, double y, int* px, int* py)
{
    double across = kThumbMargin + std::trunc((x - fit.originX) * fit.scale + 0.5);
    double down = (fit.height - kThumbMargin) - std::trunc((y - fit.originY) * fit.scale + 0.5);
    if (px != nullptr)
        *px = clampPixel(across);
    if (py != nullptr)
        *py = clampPixel(down);
}
