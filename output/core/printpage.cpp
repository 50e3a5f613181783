// Page arithmetic of the print job (see printpage.h).
#include "output/core/printpage.h"

#include <algorithm>
#include <cmath>

PrintPage printPageGeometry(int32_t dpiX, int32_t dpiY, int32_t horzRes, int32_t vertRes)
{
    PrintPage page{};
    page.dpiX = dpiX;
    page.dpiY = dpiY;
    // At 600 dpi this is 3000 / 25.4 = 118.1, cut to 118 pixels. The horizontal resolution also
    // sets the top and bottom margins.
    page.margin = static_cast<int32_t>(dpiX * 5 / 25.4);
    page.width = horzRes - 2 * page.margin;
    page.height = vertRes - 2 * page.margin;
    return page;
}

PrintScale printComputeScale(const PrintPage& page, int32_t zoom, double designW, double designH)
{
    PrintScale scale{};
    // A percent zoom ignores the design size: 600 dpi at 50 % gives 11.81 pixels per millimetre.
    if (zoom != PRINT_ZOOM_FIT) {
        scale.sx = page.dpiX / 25.4 * zoom / 100.0;
        scale.sy = page.dpiY / 25.4 * zoom / 100.0;
        scale.zoom = zoom;
        return scale;
    }
    // The square that the fitted drawing keeps to, in millimetres along each axis.
    const int32_t side = std::min(page.width, page.height);
    double aw = side * 25.4 / page.dpiX;
    double ah = side * 25.4 / page.dpiY;
    double fx = designW > 0 ? aw / designW : 0;
    double fy = designH > 0 ? ah / designH : 0;
    // A factor of 0 marks a side without size, so the larger factor is then the usable one.
    // Example: a 254 mm square and a 100 x 50 mm design give 2.54 and 5.08; the smaller is taken
    // so that both sides fit.
    double f = (fx > 0 && fy > 0) ? std::min(fx, fy) : std::max(fx, fy);
    // Reached when both design sides are zero, or when the page has no printable area.
    if (f <= 0)
        f = 1.0;
    scale.sx = f * page.dpiX / 25.4;
    scale.sy = f * page.dpiY / 25.4;
    scale.zoom = static_cast<int32_t>(f * 100 + 0.5);
    return scale;
}

// Both divisions round up: 5000 pixels on pages 2000 wide need 3 columns, 4000 need 2. The sums
// are made in 64 bits because adding the page size could overflow 32.
void printPageGrid(const PrintPage& page, int32_t drawW, int32_t drawH, int32_t* rows, int32_t* columns)
{
    *rows = 0;
    *columns = 0;
    if (page.width <= 0 || page.height <= 0 || drawW <= 0 || drawH <= 0)
        return;
    *rows = static_cast<int32_t>((int64_t{drawH} + page.height - 1) / page.height);
    *columns = static_cast<int32_t>((int64_t{drawW} + page.width - 1) / page.width);
}

static bool inside(int32_t x, int32_t y, const PrintRect& r)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

int32_t printClipSegment(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2, const PrintRect& rect)
{
    if (inside(*x1, *y1, rect) && inside(*x2, *y2, rect))
        return 0;
    // Both ends beyond the same edge means no crossing; other misses, such as a line passing a
    // corner, are found by the loop below.
    if ((*x1 < rect.left && *x2 < rect.left) || (*x1 > rect.right && *x2 > rect.right) ||
        (*y1 < rect.top && *y2 < rect.top) || (*y1 > rect.bottom && *y2 > rect.bottom))
        return -1;
    // Liang-Barsky: the parameters t0 <= t1 along the segment between which it lies inside.
    const double dx = double(*x2) - *x1, dy = double(*y2) - *y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(*x1) - rect.left, double(rect.right) - *x1, double(*y1) - rect.top,
                         double(rect.bottom) - *y1};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either wholly outside it or not limited
        // by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return -1;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters across this edge and can only raise t0; a positive p leaves and can
        // only lower t1. From (-10, 5) to (10, 5) with left 0, t is -10 / -20 = 0.5, so the
        // segment starts at x 0.
        if (p[i] < 0) {
            if (t > t1)
                return -1;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return -1;
            t1 = std::min(t1, t);
        }
    }
    const double ax = *x1 + t0 * dx, ay = *y1 + t0 * dy;
    const double bx = *x1 + t1 * dx, by = *y1 + t1 * dy;
    auto px = [&](double v) {
        return std::clamp(static_cast<int32_t>(std::lround(v)), rect.left, rect.right);
    };
    auto py = [&](double v) {
        return std::clamp(static_cast<int32_t>(std::lround(v)), rect.top, rect.bottom);
    };
    *x1 = px(ax);
    *y1 = py(ay);
    *x2 = px(bx);
    *y2 = py(by);
    return 1;
}

// Gaps between one quadruple's end and the next one's start are not counted.
double printPathLength(const double* quads, int32_t count)
{
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double* q = quads + 4 * i;
        sum += std::sqrt((q[2] - q[0]) * (q[2] - q[0]) + (q[3] - q[1]) * (q[3] - q[1]));
    }
    return sum;
}
