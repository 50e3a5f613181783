// World-to-pixel mappings of canvases.
#include "imaging/canvasmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// The lower limit is above zero, so a clamped scale can be divided by.
constexpr float kMinScale = 0.01f;
constexpr float kMaxScale = 10000.0f;

// Rounds down, saturating into the 32-bit range.
int32_t floorInt(double v)
{
    // Only NaN differs from itself; it has to be caught because converting it to an integer is
    // undefined.
    if (!(v == v))
        return 0;
    double f = std::floor(v);
    return f < INT32_MIN ? INT32_MIN : f > INT32_MAX ? INT32_MAX : int32_t(f);
}

float clampScale(float s)
{
    // NaN gets the smallest scale explicitly, since comparisons with it would not clamp it.
    if (!(s == s))
        return kMinScale;
    return std::min(std::max(s, kMinScale), kMaxScale);
}

// One axis of mapZoom: from the current offset, scale and pixel size to the new span start and
// pixel size.
void zoomAxis(int32_t deviceOffset, float oldScale, int32_t* pixels, float limit, float scale, double* start)
{
    // With offset 0, 100 pixels, old scale 1, new scale 2 and limit 200, the view 0..100 has its
    // centre at 50 and becomes 25..75, still 100 pixels.
    double from = double(deviceOffset) / oldScale;
    double to = from + double(*pixels) / oldScale;
    if (to == from) { // an empty view counts as 10 units about the same centre
        from -= 5;
        to += 5;
    }
    double centre = (from + to) / 2;
    double half = double(*pixels) / scale / 2;
    double lo = centre - half, hi = centre + half;
    // Both corrections shift the span without changing its length. The one at 0 comes last and
    // wins: a view longer than the limit starts at 0 and runs past the limit.
    if (hi > limit) {
        lo -= hi - limit;
        hi = limit;
    }
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    *pixels = floorInt((hi - lo) * scale);
    *start = lo;
}

} // namespace

void mapToDevice(const CanvasMapping* m, float* x, float* y)
{
    *x = *x * m->scaleX - float(m->deviceX);
    *y = *y * m->scaleY - float(m->deviceY);
}

void mapToWorld(const CanvasMapping* m, float* x, float* y)
{
    *x = (*x + float(m->deviceX)) / m->scaleX;
    *y = (*y + float(m->deviceY)) / m->scaleY;
}

// Lengths are only scaled; the device offset applies to positions.
void mapToDeviceLength(const CanvasMapping* m, float* x, float* y)
{
    *x *= m->scaleX;
    *y *= m->scaleY;
}

void mapToWorldLength(const CanvasMapping* m, float* x, float* y)
{
    *x /= m->scaleX;
    *y /= m->scaleY;
}

float mapLengthToWorld(const CanvasMapping* m, float length)
{
    // Mapping the length and zero and taking the difference cancels the offset. Only the
    // horizontal scale counts, and the result is never negative.
    float ax = length, ay = length, bx = 0, by = 0;
    mapToWorld(m, &ax, &ay);
    mapToWorld(m, &bx, &by);
    return std::fabs(ax - bx);
}

float mapLengthToDevice(const CanvasMapping* m, float length)
{
    float ax = length, ay = length, bx = 0, by = 0;
    mapToDevice(m, &ax, &ay);
    mapToDevice(m, &bx, &by);
    return std::fabs(ax - bx);
}

int32_t mapFit(CanvasMapping* m, int32_t* pixelWidth, int32_t* pixelHeight, float x0, float y0, float x1,
               float y1, float refX, float refY)
{
    if (!pixelWidth || !pixelHeight)
        return -1;
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // A side of no extent counts as 10 units, which keeps the divisions below from dividing by
    // zero.
    double worldWidth = x0 == x1 ? 10.0 : double(x1) - x0;
    double worldHeight = y0 == y1 ? 10.0 : double(y1) - y0;
    // The smaller ratio lets both sides fit: a 50 x 50 world in 200 x 100 pixels gives 4 and 2, so
    // the scale is 2 and the size becomes 100 x 100.
    double s = std::min(*pixelWidth / worldWidth, *pixelHeight / worldHeight);
    *pixelWidth = floorInt(s * worldWidth);
    *pixelHeight = floorInt(s * worldHeight);
    // Without a mapping the call still gives back the fitted pixel size.
    if (m) {
        m->scaleX = m->scaleY = float(s);
        // The reference offset is measured from the reference point, the device offset from the
        // world's origin.
        m->referenceX = floorInt(s * (double(x0) - refX));
        m->referenceY = floorInt(s * (double(y0) - refY));
        m->deviceX = floorInt(s * x0);
        m->deviceY = floorInt(s * y0);
    }
    return 0;
}

int32_t mapZoom(CanvasMapping* m, int32_t* pixelWidth, int32_t* pixelHeight, float limitX, float limitY,
                float scale, float refX, float refY)
{
    if (!m || !pixelWidth || !pixelHeight)
        return -1;
    scale = clampScale(scale);
    // The old scales are clamped too, because zoomAxis divides by them.
    float oldX = clampScale(m->scaleX), oldY = clampScale(m->scaleY);
    double startX, startY;
    // Both axes are worked out from the old offsets, so this must come before the mapping is
    // overwritten.
    zoomAxis(m->deviceX, oldX, pixelWidth, limitX, scale, &startX);
    zoomAxis(m->deviceY, oldY, pixelHeight, limitY, scale, &startY);
    m->scaleX = m->scaleY = scale;
    m->referenceX = floorInt((startX - refX) * scale);
    m->referenceY = floorInt((startY - refY) * scale);
    m->deviceX = floorInt(startX * scale);
    m->deviceY = floorInt(startY * scale);
    return 0;
}
