/*
 * Moves, scales or cuts the placement of a background image when the design's size changes. Each
 * of the three placement functions edits the caller's record in place and treats the two axes
 * independently. Millimetres become pixels through the resolution, and any cut to the target is
 * carried to the source in proportion.
 */
#include "output/core/resizeplace.h"

#include <cmath>

namespace
{

int32_t roundHalf(double v)
{
    return static_cast<int32_t>(v + 0.5);
}
int32_t truncate(double v)
{
    return static_cast<int32_t>(v);
}

// Cuts a target that starts at a negative offset back to the edge: as much comes off the far
// side, and the source loses the same share on both sides.
void cutBothSides(int32_t* source, int32_t* sourceSide, int32_t* target, int32_t* targetSide)
{
    if (*target >= 0 || *targetSide <= 0)
        return;
    // Needs the old target side, so it comes before the updates; u is zero or negative. Source 0,
    // side 100 on target -10, side 50 gives u = -19: source 19, side 62, target 0, side 30.
    const int32_t u = roundHalf(static_cast<double>(*sourceSide) / *targetSide * *target);
    *source -= u;
    *sourceSide += 2 * u;
    *targetSide += 2 * *target;
    *target = 0;
}

} // namespace

bool resizeClampSide(double requested, float lo, float hi, float* out)
{
    // NaN would pass both comparisons below unclamped; infinities are refused too, and out stays
    // untouched.
    if (!std::isfinite(requested))
        return false;
    *out = static_cast<float>(requested < lo ? lo : requested > hi ? hi : requested);
    return true;
}

void resizePlaceCentred(ResizePlacement* p, double dx, double dy, int32_t rx, int32_t ry)
{
    p->tx += truncate(rx * dx / 1000.0);
    p->ty += truncate(ry * dy / 1000.0);
    cutBothSides(&p->sx, &p->sw, &p->tx, &p->tw);
    cutBothSides(&p->sy, &p->sh, &p->ty, &p->th);
}

void resizePlaceScaled(ResizePlacement* p, double qx, double qy)
{
    p->tx = roundHalf(p->tx * qx);
    p->ty = roundHalf(p->ty * qy);
    p->tw = roundHalf(qx * p->tw);
    p->th = roundHalf(qy * p->th);
}

void resizePlaceKept(ResizePlacement* p, double height, double newWidth, double newHeight, int32_t rx,
                     int32_t ry)
{
    if (ry > 0 && p->th > 0) {
        // Measured up from the design's lower edge. Height 100, ty 20, th 30, ry 1000 gives bottom
        // 50; newHeight 70 then leaves th 20, ty 0.
        double bottom = height - (p->ty + p->th) * 1000.0 / ry;
        if (bottom < 0)
            bottom = 0;
        if (newHeight > bottom) {
            double top = height - p->ty * 1000.0 / ry;
            if (top > newHeight)
                top = newHeight;
            int32_t th = truncate((top - bottom) * ry / 1000.0);
            const int32_t y = truncate((newHeight - bottom) * ry / 1000.0);
            int32_t ty = y - th;
            if (ty < 0) {
                th = y;
                ty = 0;
            }
            if (th != p->th) {
                // The cut comes off the top of the source.
                const int32_t sh = roundHalf(static_cast<double>(th) * p->sh / p->th);
                p->sy += p->sh - sh;
                p->sh = sh;
            }
            p->th = th;
            p->ty = ty;
        } else {
            p->th = 0;
        }
    }
    if (rx > 0 && p->tw > 0) {
        const double left = p->tx * 1000.0 / rx;
        if (newWidth >= left) {
            double right = (p->tx + p->tw - 1) * 1000.0 / rx;
            if (right > newWidth)
                right = newWidth;
            const int32_t tw = truncate((right - left) * rx / 1000.0);
            // Divides by the old tw, so it must precede its replacement; sx stays, so the cut
            // comes off the right.
            p->sw = roundHalf(static_cast<double>(tw) * p->sw / p->tw);
            p->tw = tw;
        } else {
            p->tw = 0;
        }
    }
}
