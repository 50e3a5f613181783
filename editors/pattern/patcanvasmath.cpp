/*
 * Holds the canvas arithmetic apart from any window: placing the tile, mapping points, scroll
 * ranges, shifting rows with wrap-around, and packing needle positions into bytes. Both mappings
 * take an origin that patCanvasOriginOf derives from the view and client size; using the same one
 * for both makes them inverses up to pixel truncation. Design y runs upward and device y downward.
 */
#include "editors/pattern/patcanvasmath.h"

#include <cmath>
#include <cstring>

#include "engine/records/path.h"
#include "engine/records/pattern.h"

int patCanvasTrunc(double v)
{
    // NaN and values outside int are dealt with first, since casting them is undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}

PatCanvasPoint patCanvasOriginOf(const PatCanvasView& v, int cw, int ch)
{
    const double f = v.zoom * v.scale;
    const double a = v.spacing * f;
    const int w = patCanvasTrunc(v.width * f);
    const int h = patCanvasTrunc(v.height * f);
    PatCanvasPoint o;
    o.x = patCanvasTrunc(10 - v.scrollX * f);
    o.y = patCanvasTrunc(10 + a - v.scrollY * f);
    // A tile narrower (lower) than the client area is centred; the scroll position is then ignored.
    if ((double)cw >= (double)w + 20)
        o.x = (int)(((long long)cw - w) / 2);
    // The spacing above the tile counts towards the fit. With a tile 200 pixels high, a = 30 and
    // ch = 400, y is (400 + 30 - 200) / 2 = 115, which leaves 85 pixels above the spacing and 85
    // below the tile.
    if ((double)ch >= (double)patCanvasTrunc(h + a + 20))
        o.y = patCanvasTrunc((ch + a - v.height * f) / 2);
    return o;
}

PatCanvasPoint patCanvasToDevice(const PatCanvasView& v, PatCanvasPoint origin, double x, double y)
{
    const double f = v.scale * v.zoom;
    PatCanvasPoint p;
    p.x = patCanvasTrunc(origin.x + x * f);
    p.y = patCanvasTrunc(origin.y + (v.height - y) * f);
    return p;
}

void patCanvasToDesign(const PatCanvasView& v, PatCanvasPoint origin, int px, int py, double* x, double* y)
{
    // Both results are divided by f, so scale and zoom must not be zero; patCanvasZoomUsable tests
    // the zoom.
    const double f = v.scale * v.zoom;
    *x = ((double)px - origin.x) / f;
    *y = v.height - ((double)py - origin.y) / f;
}

bool patCanvasZoomUsable(double zoom)
{
    return std::isfinite(zoom) && zoom > 0;
}

int patCanvasClampPos(double pos, double limit)
{
    // The comparisons are negated so that NaN, which fails every comparison, also ends at 0.
    if (!(limit > 0) || !(pos > 0))
        return 0;
    return pos > limit ? patCanvasTrunc(limit) : patCanvasTrunc(pos);
}

PatCanvasScroll patCanvasScrollFor(const PatCanvasView& v, double z, double scrollX, double scrollY, int cw,
                                   int ch, bool bandRow)
{
    const double f = z * v.scale;
    const double tall = bandRow ? v.height + v.spacing : v.height;
    // A tile 500 pixels wide in a client of 300 can scroll by 500 + 20 - 300 = 220, and its extent
    // below is 220 + 300 = 520. When it fits, the limit is 0 and the extent equals the client
    // size.
    int limitX = patCanvasTrunc(v.width * f + 20 - cw);
    int limitY = patCanvasTrunc(tall * f + 20 - ch);
    if (limitX < 0)
        limitX = 0;
    if (limitY < 0)
        limitY = 0;
    PatCanvasScroll s;
    s.posX = patCanvasClampPos(std::trunc(scrollX * f), limitX);
    s.posY = patCanvasClampPos(std::trunc(scrollY * f), limitY);
    // The design offset is worked out again from the clamped whole-pixel position, so the view and
    // the scroll bar agree.
    s.scrollX = s.posX / v.scale / z;
    s.scrollY = s.posY / v.scale / z;
    s.extentX = patCanvasTrunc((double)limitX + cw);
    s.extentY = patCanvasTrunc((double)limitY + ch);
    return s;
}

double patWrapInto(double v, double lo, double hi)
{
    const double period = hi - lo;
    if (!(period > 0) || !std::isfinite(v))
        return lo;
    // fmod keeps the sign of its first argument, so a negative rest is moved up by one period.
    // Between 0.5 and 9.5, 10 wraps to 1, and 0 gives -0.5, then 8.5, and so 9.
    double r = std::fmod(v - lo, period);
    if (r < 0)
        r += period;
    return lo + r;
}

int patShiftRowsSideways(PatternRecord* lines, double s)
{
    if (lines == nullptr || lines->rows == nullptr || lines->rowCount < 1 || !(lines->width >= 1) ||
        !std::isfinite(s))
        return 0;
    const double lo = 0.5, hi = lines->width - 0.5;
    for (int i = 0; i < lines->rowCount; i++) {
        Path* row = lines->rows[i];
        if (row == nullptr || row->points == nullptr)
            continue;
        // The first and last points of a row stay where they are; only the inner ones wrap.
        for (int k = 1; k < row->count - 1; k++)
            row->points[k].x = (float)patWrapInto(row->points[k].x + s, lo, hi);
    }
    // Wrapping can put a later point to the left of an earlier one, so normalizing waits until the
    // rows have moved, and its result is returned.
    return patternNormalize(lines, 0.01f);
}

namespace
{
void putDouble(uint8_t* at, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Shifting writes the lowest byte first whatever the machine's byte order, and getDouble reads
    // it back the same way.
    for (int i = 0; i < 8; i++)
        at[i] = (uint8_t)(bits >> (8 * i));
}

double getDouble(const uint8_t* at)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++)
        bits |= (uint64_t)at[i] << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
} // namespace

std::vector<uint8_t> patNeedleBlockWrite(const double* xs, const double* ys, int n, double pitch)
{
    if (n < 1 || xs == nullptr || ys == nullptr)
        return {};
    // Record 0 is the header with the count, and needle k goes into record k + 1; bytes not
    // written stay zero.
    std::vector<uint8_t> block((size_t)(n + 1) * kPatNeedleRecordSize, 0);
    double minX = xs[0], minY = ys[0];
    for (int k = 1; k < n; k++) {
        if (xs[k] < minX)
            minX = xs[k];
        if (ys[k] < minY)
            minY = ys[k];
    }
    putDouble(&block[4], (double)n);
    for (int k = 0; k < n; k++) {
        uint8_t* rec = &block[(size_t)(k + 1) * kPatNeedleRecordSize];
        putDouble(rec + 4, xs[k] - minX);
        // Offsets count from the smallest x and y: ys of 4 and 10 with pitch 2 give rows 0 and 3.
        // A pitch of 0 puts every needle in row 0 instead of dividing by it.
        putDouble(rec + 12, pitch != 0 ? (ys[k] - minY) / pitch : 0.0);
    }
    return block;
}

int patNeedleBlockRead(const void* data, size_t size, std::vector<double>* dx, std::vector<int>* drow)
{
    if (data == nullptr || size < kPatNeedleRecordSize)
        return -1;
    const uint8_t* bytes = (const uint8_t*)data;
    const double n = getDouble(bytes + 4);
    // One whole record is the header, so a block of three records allows at most 2 needles. The
    // count is checked against this before it is cast or sizes a vector.
    const double most = (double)(size / kPatNeedleRecordSize) - 1;
    if (!std::isfinite(n) || n < 1 || n != std::floor(n) || n > most)
        return -1;
    const int count = (int)n;
    std::vector<double> xs((size_t)count);
    std::vector<int> rows((size_t)count);
    for (int k = 0; k < count; k++) {
        const uint8_t* rec = bytes + (size_t)(k + 1) * kPatNeedleRecordSize;
        const double x = getDouble(rec + 4), r = getDouble(rec + 12);
        if (!std::isfinite(x) || !std::isfinite(r) || std::fabs(x) > kPatNeedleMaxDx ||
            std::fabs(r) > kPatNeedleMaxDrow)
            return -1;
        xs[(size_t)k] = x;
        rows[(size_t)k] = (int)std::trunc(r);
    }
    // The caller's vectors are replaced only after every record has passed, so a rejected block
    // leaves them unchanged.
    if (dx != nullptr)
        dx->swap(xs);
    if (drow != nullptr)
        drow->swap(rows);
    return count;
}
