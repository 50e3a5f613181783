/*
 * Fits a tile into the overview square and converts points both ways. The rectangle, its origin
 * and both mappings rest on the same scale, so they agree with each other. Design y runs upward
 * and pixel y downward, which is why the mappings measure y from the height.
 */
#include "editors/pattern/pataerialmath.h"

#include <cmath>

namespace
{
bool usable(double v)
{
    return v > 0 && std::isfinite(v);
}

// Truncation toward zero held to the int range; NaN gives 0.
int toInt(double v)
{
    // Only NaN differs from itself; it and values beyond int must be caught before the cast, which
    // is undefined for them.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}
} // namespace

double patAerialScale(double k, double width, double height)
{
    if (!usable(k) || !usable(width) || !usable(height))
        return 0;
    const double s = std::fmin(122 / (k * width), 122 / (k * height));
    return usable(s) ? s : 0;
}

PatAerialRect patAerialTileRect(double k, double width, double height)
{
    const double s = patAerialScale(k, width, height);
    const int w = s > 0 ? toInt(width * s * k) : 0, h = s > 0 ? toInt(height * s * k) : 0;
    // Fitted into (3, 3)-(125, 125) keeping the aspect, rounded and centred.
    const int left = 3, top = 3, side = 122;
    // A side that truncates to 0 pixels gives an empty rectangle at (64, 64), and the divisions
    // below never see a zero.
    if (w <= 0 || h <= 0)
        return {left + side / 2, top + side / 2, left + side / 2, top + side / 2};
    double fw = side, fh = side;
    if ((double)w * side > (double)h * side) // wider than high
        fh = (double)h * side / w;
    else
        fw = (double)w * side / h;
    // With k = 1 and 122 x 61, s is 1, fh is 61 and y is 3 + trunc(30.5 + 0.5) = 34, giving (3,
    // 34)-(125, 95).
    const int rw = toInt(fw + 0.5), rh = toInt(fh + 0.5);
    const int x = left + toInt((side - rw) / 2.0 + 0.5), y = top + toInt((side - rh) / 2.0 + 0.5);
    return {x, y, x + rw, y + rh};
}

void patAerialOrigin(double k, double width, double height, int* x, int* y)
{
    PatAerialRect t = patAerialTileRect(k, width, height);
    *x = t.left;
    *y = t.top;
}

void patAerialToDevice(double k, double width, double height, double x, double y, int* px, int* py)
{
    int ox, oy;
    patAerialOrigin(k, width, height, &ox, &oy);
    const double s = patAerialScale(k, width, height);
    *px = toInt(ox + k * x * s);
    *py = toInt(oy + s * (height - y) * k);
}

void patAerialToDesign(double k, double width, double height, int px, int py, double* x, double* y)
{
    int ox, oy;
    patAerialOrigin(k, width, height, &ox, &oy);
    const double s = patAerialScale(k, width, height);
    // Scale 0 has no inverse, so the point becomes (0, 0) instead of a division by zero.
    if (s <= 0) {
        *x = 0;
        *y = 0;
        return;
    }
    *x = (px - ox) / k / s;
    *y = height - (py - oy) / k / s;
}
