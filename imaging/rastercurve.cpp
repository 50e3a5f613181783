// Ellipses, circles, rounded rectangles and thick frames: the integer walks and their consumers.
#include "imaging/rastercurve.h"

#include "imaging/rastercore.h"
#include "imaging/rasterline.h"
#include "imaging/rasterpen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// Terms such as 2 * a2 * y * (y - 1) grow with the fourth power of the radius: at 32767 each is
// about 2^61, which still leaves room in 64 bits for their sums.
constexpr int64_t kMaxRadius = 32767;

// The midpoint ellipse walk for radii a (x) and b (y): emits the first quadrant's offsets (x, y)
// and returns the final x. 64-bit terms hold for radii up to kMaxRadius; larger radii emit nothing
// and return 0.
template <typename Emit> int64_t ellipseWalk(int64_t a, int64_t b, Emit emit)
{
    if (a > kMaxRadius || b > kMaxRadius || a < 0 || b < 0)
        return 0;
    int64_t a2 = a * a, b2 = b * b;
    int64_t x = 0, y = b;
    // The sign of d tells whether the point half a row below the next column lies outside the
    // ellipse (d >= 0), in which case y drops too. It is scaled to whole numbers, so no rounding
    // builds up along the walk.
    int64_t d = 2 * a2 * y * (y - 1) + a2 + 2 * b2 * (1 - a2);
    // Flat part of the arc: x advances on each step and y only sometimes, so several points may
    // share a row. With a 2 and b 1 it emits (0, 1) and (1, 1) and stops at x 2, y 0, because 1 *
    // 2 < 4 * 0 fails.
    while (b2 * x < a2 * y) {
        emit(x, y);
        if (d >= 0) {
            // Uses y before the decrement, so these two lines must keep their order.
            d -= 4 * a2 * (y - 1);
            --y;
        }
        d += 2 * b2 * (2 * x + 3);
        ++x;
    }
    // In the steep part y falls on each step and the question becomes whether x moves, so d is
    // computed afresh from the point reached. For a 2, b 1 that point is (2, 0), the only one
    // emitted here.
    d = 2 * b2 * (x + 1) * x + 2 * a2 * (y * (y - 2) + 1) + (1 - 2 * a2) * b2;
    while (y >= 0) {
        emit(x, y);
        if (d <= 0) {
            d += 4 * b2 * (x + 1);
            ++x;
        }
        d += 2 * a2 * (5 - 2 * y);
        --y;
    }
    return x;
}

// The circle walk: emits (x, y) while y > 0 and returns the middle row's x (at most r - 1).
template <typename Emit> int64_t circleWalk(int64_t r, Emit emit)
{
    // d is (x + 1)^2 + (y - 1)^2 - r^2, the error of the diagonal neighbour. Below 0 the choice is
    // between a step right and the diagonal, above 0 between a step down and the diagonal, and at
    // 0 the diagonal is exact. The updates use x and y after their step.
    int64_t x = 0, y = r, d = 2 * (1 - r);
    while (y > 0) {
        emit(x, y);
        if (d < 0) {
            int64_t delta = 2 * y + 2 * d - 1;
            ++x;
            d += 2 * x + 1;
            if (delta > 0) {
                --y;
                d -= 2 * y - 1;
            }
        } else if (d > 0) {
            int64_t delta = 2 * x + 2 * d - 1;
            --y;
            d -= 2 * y - 1;
            if (delta <= 0) {
                ++x;
                d += 2 * x + 1;
            }
        } else {
            ++x;
            --y;
            d += 2 * x - 2 * y + 2;
        }
    }
    // Radius 2 emits (0, 2), (1, 2), (1, 1) and leaves the loop at x 2, which is cut to 1 here.
    // The middle row is therefore no wider than r - 1 on each side.
    if (x >= r)
        x = r - 1;
    return x;
}

// The box ellipse walk: a, b the half sizes, (cx, cy) the centre; emits points (cx + t, cy + i)
// from (a, 0) outward, stepping the one of t inward and i outward whose error is smaller (a tie
// steps i). 64-bit integers while the terms stay small, doubles otherwise.
template <typename T, typename Emit> void boxWalkIn(int64_t a, int64_t b, Emit emit)
{
    // e is the error b^2 t^2 + a^2 i^2 - a^2 b^2 at the current point; q and p are what the next
    // inward and outward step take from it or add to it. For a 2, b 1 the walk emits (2, 0), (1,
    // 0), (1, 1), (0, 1).
    T e = 0, p = T(a) * T(a), q = T(b) * T(b) * T(2 * a - 1);
    T twoA2 = 2 * T(a) * T(a), twoB2 = 2 * T(b) * T(b);
    int64_t t = a, i = 0;
    while (t >= 0 && i <= b) {
        emit(t, i);
        T inward = e - q, outward = e + p;
        if ((inward < 0 ? -inward : inward) < (outward < 0 ? -outward : outward)) {
            e = inward;
            --t;
            q -= twoB2;
        } else {
            e = outward;
            ++i;
            p += twoA2;
        }
    }
}

// Needs a >= 1 because it divides by a; the callers handle a half size of 0 themselves.
template <typename Emit> void boxWalk(int64_t a, int64_t b, Emit emit)
{
    // Tests 2 * a * a * b against the 32-bit range by division, so the test itself cannot
    // overflow. With a 1000 the limit is 1073: b 1072 walks in integers, b 1073 in doubles.
    if (b < ((INT32_MAX / a) / a) / 2)
        boxWalkIn<int64_t>(a, b, emit);
    else
        boxWalkIn<double>(a, b, emit);
}

// Widens before taking the absolute value, since INT32_MIN has no positive counterpart in 32 bits.
int64_t magnitude(int32_t v)
{
    return std::llabs(int64_t(v));
}

// One pixel by the draw mode when it lies in the clip.
void plot(RasterCanvas* c, int64_t x, int64_t y)
{
    // The clip test runs on the 64-bit values, so narrowing them afterwards loses nothing. Only
    // the draw mode is applied: unlike row(), a single point does not consult the protect table.
    if (rasterInClip(c, x, y))
        rasterPaintPixel(c, rasterAt(c, int32_t(x), int32_t(y)));
}

// A vertical run of either depth.
void column(RasterCanvas* c, int64_t x, int64_t y, int64_t n)
{
    int32_t cx = rasterClamp32(x), cy = rasterClamp32(y), cn = rasterClamp32(n);
    if (c->bitsPerPixel == 24)
        rasterSpanV(c, cx, cy, cn);
    else
        rasterVSpan(c, cx, cy, cn);
}

// A span with both ends included. An end left of the start draws nothing, and the fills rely on
// this for degenerate shapes; clipping and protection are left to rasterSpanAuto.
void row(RasterCanvas* c, int64_t y, int64_t from, int64_t to)
{
    if (to >= from)
        rasterSpanAuto(c, from, y, to - from + 1);
}

// Clamps each edge, because boxes grown by one pixel around a far centre can leave the 32-bit
// range. The box is not cut to the clip.
void storeBox(RasterCanvas* c, int64_t l, int64_t t, int64_t r, int64_t b)
{
    rasterStoreLastBox(c, rasterClamp32(l), rasterClamp32(t), rasterClamp32(r), rasterClamp32(b));
}

// Visits the outline points of the ellipse in the order of rasterEllipse.
template <typename Visit> void ellipsePoints(int64_t cx, int64_t cy, int64_t rx, int64_t ry, Visit visit)
{
    // Mirrors each offset into four quadrants. Points on an axis coincide with their mirror image
    // and are visited more than once, which any consumer that counts or accumulates visits must
    // expect.
    int64_t x = ellipseWalk(rx, ry, [&](int64_t ex, int64_t ey) {
        visit(cx + ex, cy + ey);
        visit(cx + ex, cy - ey);
        visit(cx - ex, cy + ey);
        visit(cx - ex, cy - ey);
    });
    // An oversized radius emitted nothing and returned 0; without this exit the two visits below
    // would mark the centre.
    if (rx > kMaxRadius || ry > kMaxRadius)
        return;
    visit(cx - x, cy);
    visit(cx + x, cy);
}

// Visits the outline points of the circle in the order of rasterCircle.
template <typename Visit> void circlePoints(int64_t cx, int64_t cy, int64_t r, Visit visit)
{
    int64_t x = circleWalk(r, [&](int64_t ex, int64_t ey) {
        visit(cx + ex, cy + ey);
        visit(cx - ex, cy + ey);
        visit(cx + ex, cy - ey);
        visit(cx - ex, cy - ey);
    });
    // circleWalk stops before y 0, so the middle row's two ends are added here.
    visit(cx + x, cy);
    visit(cx - x, cy);
}

// Hands the pixel to move together with index n and returns the next index. A point outside the
// clip leaves n unchanged, so the buffer is packed and holds no gaps for hidden points.
template <typename Move> int64_t transferPoints(RasterCanvas* c, Move move, int64_t x, int64_t y, int64_t n)
{
    if (!rasterInClip(c, x, y))
        return n;
    move(rasterAt(c, int32_t(x), int32_t(y)), n);
    return n + 1;
}

} // namespace

namespace
{

// Four filled bands inside the ordered rectangle.
int32_t frameBands(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t tx,
                   int32_t ty)
{
    // The bands grow inward from the ordered corners. With x 10 to 30, y 5 to 20 and thickness 3
    // by 2, the top band covers x 12 to 28 and y 5 to 6, the bottom one y 19 to 20, and the side
    // bands x 10 to 12 and 28 to 30 over the full height.
    rasterOrderCorners(&x0, &y0, &x1, &y1);
    rasterFillRect(canvas, rasterClamp32(int64_t(x0) + tx - 1), y0, rasterClamp32(int64_t(x1) - tx + 1),
                   rasterClamp32(int64_t(y0) + ty - 1));
    rasterFillRect(canvas, rasterClamp32(int64_t(x0) + tx - 1), y1, rasterClamp32(int64_t(x1) - tx + 1),
                   rasterClamp32(int64_t(y1) - ty + 1));
    rasterFillRect(canvas, rasterClamp32(int64_t(x0) + tx - 1), y0, x0, y1);
    rasterFillRect(canvas, rasterClamp32(int64_t(x1) - tx + 1), y0, x1, y1);
    // Stored after the fills so that the last box is the whole frame, whatever they leave there.
    rasterStoreLastBox(canvas, x0, y0, x1, y1);
    return 0;
}

// The rounded rectangle's corner arcs pushed outward and its four straight sides.
int32_t roundOutline(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t halfWidth, int32_t halfHeight,
                     int32_t radiusX, int32_t radiusY)
{
    int64_t hw = magnitude(halfWidth), hh = magnitude(halfHeight), rx = magnitude(radiusX),
            ry = magnitude(radiusY);
    // Distance from the centre to each corner arc's own centre. Half width 10 with radius 4 gives
    // ox 6, and adding it to the arc offsets pushes the quadrants apart.
    int64_t ox = hw - rx, oy = hh - ry;
    int64_t x = ellipseWalk(rx, ry, [&](int64_t ex, int64_t ey) {
        plot(canvas, cx + ex + ox, cy + ey + oy);
        plot(canvas, cx + ex + ox, cy - ey - oy);
        plot(canvas, cx - ex - ox, cy + ey + oy);
        plot(canvas, cx - ex - ox, cy - ey - oy);
    });
    // Ends the arcs as ellipsePoints does, and skips this for an oversized radius, whose walk
    // returned only a placeholder 0.
    if (rx <= kMaxRadius && ry <= kMaxRadius) {
        plot(canvas, cx + x + ox, cy + oy);
        plot(canvas, cx + x + ox, cy - oy);
        plot(canvas, cx - x - ox, cy + oy);
        plot(canvas, cx - x - ox, cy - oy);
    }
    // The straight part spans the arc centres inclusively: with ox 6 it is 13 pixels, from cx - 6
    // to cx + 6.
    int32_t across = rasterClamp32(2 * ox + 1);
    rasterSpanH(canvas, rasterClamp32(cx - hw + rx), rasterClamp32(cy + hh), across);
    rasterSpanH(canvas, rasterClamp32(cx - hw + rx), rasterClamp32(cy - hh), across);
    column(canvas, cx - hw, cy - hh + ry, 2 * oy + 1);
    column(canvas, cx + hw, cy - hh + ry, 2 * oy + 1);
    storeBox(canvas, cx - hw - 1, cy - hh - 1, cx + hw + 1, cy + hh + 1);
    return 0;
}

} // namespace

// Serves 8-bit canvases only; rasterRectFrame is the 24-bit twin. A canvas of the other depth is
// left untouched and also gives 0, so the result does not show whether anything was drawn.
int32_t rasterThickFrameRect(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t thicknessX, int32_t thicknessY)
{
    return rasterIs8(canvas) ? frameBands(canvas, x0, y0, x1, y1, thicknessX, thicknessY) : 0;
}

int32_t rasterRectFrame(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        int32_t thicknessX, int32_t thicknessY)
{
    return rasterIs24(canvas) ? frameBands(canvas, x0, y0, x1, y1, thicknessX, thicknessY) : 0;
}

int32_t rasterRoundRect(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t halfWidth, int32_t halfHeight,
                        int32_t radiusX, int32_t radiusY)
{
    return rasterIs8(canvas) ? roundOutline(canvas, cx, cy, halfWidth, halfHeight, radiusX, radiusY) : 0;
}

int32_t rasterRoundRectOutline(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t halfWidth,
                               int32_t halfHeight, int32_t radiusX, int32_t radiusY)
{
    return rasterIs24(canvas) ? roundOutline(canvas, cx, cy, halfWidth, halfHeight, radiusX, radiusY) : 0;
}

int32_t rasterFillRoundRect(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t halfWidth,
                            int32_t halfHeight, int32_t radiusX, int32_t radiusY)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    int64_t hw = magnitude(halfWidth), hh = magnitude(halfHeight), rx = magnitude(radiusX),
            ry = magnitude(radiusY);
    int64_t ox = hw - rx, oy = hh - ry;
    // A radius above the half size gives corner spans of length 0 or less: row() skips them.
    ellipseWalk(rx, ry, [&](int64_t ex, int64_t ey) {
        row(canvas, cy + ey + oy, cx - ex - ox, cx + ex + ox);
        row(canvas, cy - ey - oy, cx - ex - ox, cx + ex + ox);
    });
    // The block between the upper and lower corner spans: half height 10 with radius 4 fills rows
    // cy - 6 to cy + 6 at full width. Radii beyond kMaxRadius produce no corner spans, so this
    // block is then all that is drawn.
    rasterFillRect(canvas, rasterClamp32(cx - hw), rasterClamp32(cy + ry - hh), rasterClamp32(cx + hw),
                   rasterClamp32(cy + hh - ry));
    storeBox(canvas, cx - hw - 1, cy - hh - 1, cx + hw + 1, cy + hh + 1);
    return 0;
}

int32_t rasterEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    int64_t a = magnitude(rx), b = magnitude(ry);
    ellipsePoints(cx, cy, a, b, [&](int64_t x, int64_t y) { plot(canvas, x, y); });
    storeBox(canvas, cx - a - 1, cy - b - 1, cx + a + 1, cy + b + 1);
    return 0;
}

int32_t rasterFillEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    // The walk's y only falls and its x only grows, so a row's last offset is its widest.
    int64_t rowY = -1, rowX = 0;
    // Draws the held row and its mirror; rowY -1 means nothing is held yet. Row 0 is its own
    // mirror and is drawn once, as a second pass would undo it in exclusive-or mode.
    auto flush = [&]() {
        if (rowY < 0)
            return;
        row(canvas, cy + rowY, cx - rowX, cx + rowX);
        if (rowY != 0)
            row(canvas, cy - rowY, cx - rowX, cx + rowX);
    };
    // A row is held until y changes. With radii 2 and 1 the points (0, 1) and (1, 1) become one
    // span of half width 1 on rows cy + 1 and cy - 1, and (2, 0) then starts the middle row.
    ellipseWalk(magnitude(rx), magnitude(ry), [&](int64_t x, int64_t y) {
        if (y != rowY)
            flush();
        rowY = y;
        rowX = x;
    });
    // The last row has no successor to trigger its drawing.
    flush();
    // Only the 24-bit case records the whole ellipse here; on an 8-bit canvas this function sets
    // no box of its own.
    if (canvas->bitsPerPixel == 24)
        storeBox(canvas, int64_t(cx) - magnitude(rx) - 1, int64_t(cy) - magnitude(ry) - 1,
                 int64_t(cx) + magnitude(rx) + 1, int64_t(cy) + magnitude(ry) + 1);
    return 0;
}

int32_t rasterCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    circlePoints(cx, cy, r, [&](int64_t x, int64_t y) { plot(canvas, x, y); });
    return 0;
}

int32_t rasterFillCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    int64_t x = circleWalk(r, [&](int64_t ex, int64_t ey) {
        row(canvas, int64_t(cy) - ey, int64_t(cx) - ex, int64_t(cx) + ex);
        row(canvas, int64_t(cy) + ey, int64_t(cx) - ex, int64_t(cx) + ex);
    });
    // The walk ends above the middle row, so it is filled here: radius 2 gives cx - 1 to cx + 1.
    // For a radius of 0 or less x is negative, the ends are reversed and row() draws nothing.
    row(canvas, cy, int64_t(cx) - x, int64_t(cx) + x);
    return 0;
}

namespace
{

// A box prepared for boxWalk: ordered edges, half sizes a and b, the centre (cx, cy) of the lower
// right quadrant, and edge sums sx and sy. Subtracting a coordinate from its sum mirrors it across
// the box.
struct Box {
    int64_t minX, minY, maxX, maxY, a, b, cx, cy, sx, sy;
};

Box boxOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    Box k;
    k.minX = std::min(x0, x1);
    k.maxX = std::max(x0, x1);
    k.minY = std::min(y0, y1);
    k.maxY = std::max(y0, y1);
    // Halves round down, and measuring the centre from the far edge keeps both edges exact. For x
    // 10 to 15, a is 2, cx 13 and sx 25: t 2 gives 15 and its mirror 10, t 0 gives the two middle
    // columns 13 and 12.
    k.a = (k.maxX - k.minX) / 2;
    k.b = (k.maxY - k.minY) / 2;
    k.cx = k.maxX - k.a;
    k.cy = k.maxY - k.b;
    k.sx = k.minX + k.maxX;
    k.sy = k.minY + k.maxY;
    return k;
}

} // namespace

int32_t rasterEllipseInBox(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    Box k = boxOf(x0, y0, x1, y1);
    // A side of one or two pixels has a half size of 0, which boxWalk cannot divide by, so such a
    // box never enters the walk.
    if (k.a == 0 || k.b == 0) {
        plot(canvas, k.minX, k.minY);
    } else {
        boxWalk(k.a, k.b, [&](int64_t t, int64_t i) {
            int64_t x = k.cx + t, y = k.cy + i;
            plot(canvas, x, y);
            plot(canvas, k.sx - x, y);
            plot(canvas, x, k.sy - y);
            plot(canvas, k.sx - x, k.sy - y);
        });
    }
    storeBox(canvas, k.minX - 1, k.minY - 1, k.maxX + 1, k.maxY + 1);
    return 0;
}

int32_t rasterFillEllipseInBox(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    Box k = boxOf(x0, y0, x1, y1);
    if (k.a == 0 || k.b == 0) {
        row(canvas, k.minY, k.minX, k.maxX);
    } else {
        int64_t lastRow = -1;
        boxWalk(k.a, k.b, [&](int64_t t, int64_t i) {
            // t only falls while i grows, so the first point of a row is its widest. Later points
            // of the same row would only repeat part of the span.
            if (i == lastRow)
                return;
            lastRow = i;
            int64_t y = k.cy + i, x = k.cx + t;
            row(canvas, y, k.sx - x, x);
            // A box of odd height has its middle row on both sides: it is filled once.
            if (k.sy - y != y)
                row(canvas, k.sy - y, k.sx - x, x);
        });
    }
    storeBox(canvas, k.minX - 1, k.minY - 1, k.maxX + 1, k.maxY + 1);
    return 0;
}

int32_t rasterBrushEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    // Each outline point becomes a brush position without a clip test here, so centres outside the
    // clip are passed on too.
    ellipsePoints(cx, cy, magnitude(rx), magnitude(ry), [&](int64_t x, int64_t y) {
        rasterStampBrush(canvas, rasterClamp32(x), rasterClamp32(y));
    });
    return 0;
}

uint8_t* rasterReadCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r, uint8_t* buffer)
{
    if (!rasterIs8(canvas))
        return buffer;
    int64_t n = 0;
    auto move = [&](uint8_t* p, int64_t i) { buffer[i] = *p; };
    // Bytes follow the visiting order, repeated points included. A fully visible circle of radius
    // 2 takes 14 bytes: three walk points by four, plus two for the middle row. The buffer must
    // have room for that count, not just for the distinct pixels.
    circlePoints(cx, cy, r, [&](int64_t x, int64_t y) { n = transferPoints(canvas, move, x, y, n); });
    return buffer + n;
}

const uint8_t* rasterWriteCircle(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t r,
                                 const uint8_t* buffer)
{
    if (!rasterIs8(canvas))
        return buffer;
    int64_t n = 0;
    // Stores the byte directly, with no draw mode or protect table. The order and clip test match
    // rasterReadCircle, so a buffer goes back to the same pixels only if centre, radius and clip
    // are unchanged.
    auto move = [&](uint8_t* p, int64_t i) { *p = buffer[i]; };
    circlePoints(cx, cy, r, [&](int64_t x, int64_t y) { n = transferPoints(canvas, move, x, y, n); });
    return buffer + n;
}

uint8_t* rasterReadEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                           uint8_t* buffer)
{
    if (!rasterIs8(canvas))
        return buffer;
    int64_t n = 0;
    auto move = [&](uint8_t* p, int64_t i) { buffer[i] = *p; };
    // Same packing as rasterReadCircle, with radii taken by magnitude. Radii beyond kMaxRadius
    // visit nothing, and the buffer pointer comes back unmoved.
    ellipsePoints(cx, cy, magnitude(rx), magnitude(ry),
                  [&](int64_t x, int64_t y) { n = transferPoints(canvas, move, x, y, n); });
    return buffer + n;
}

const uint8_t* rasterWriteEllipse(RasterCanvas* canvas, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                                  const uint8_t* buffer)
{
    if (!rasterIs8(canvas))
        return buffer;
    int64_t n = 0;
    auto move = [&](uint8_t* p, int64_t i) { *p = buffer[i]; };
    // Consumes exactly as many bytes as rasterReadEllipse produces for the same shape and clip.
    // The returned pointer is just past them, so several shapes can be chained through one buffer.
    ellipsePoints(cx, cy, magnitude(rx), magnitude(ry),
                  [&](int64_t x, int64_t y) { n = transferPoints(canvas, move, x, y, n); });
    return buffer + n;
}
