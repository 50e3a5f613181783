// Thick, pen, brush, tile, pattern and mask lines.
#include "imaging/rasterpen.h"

#include "imaging/rasterblit.h"
#include "imaging/rastercore.h"
#include "imaging/rasterline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Sets the pixels of the rectangle [x0, x1] x [y0, y1] that lie in the clip to the colour.
void setRect(RasterCanvas* c, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    // The bounds are 64-bit so that a centre plus or minus a pen size cannot overflow; a range
    // that is not empty after the cut fits the 32-bit casts below.
    x0 = std::max<int64_t>(x0, c->clipLeft);
    x1 = std::min<int64_t>(x1, c->clipRight);
    y0 = std::max<int64_t>(y0, c->clipTop);
    y1 = std::min<int64_t>(y1, c->clipBottom);
    // An empty column range must stop here, because a negative count cast to size_t would become a
    // huge length for memset. An empty row range needs no test: the loop simply makes no turns.
    if (x1 < x0)
        return;
    for (int64_t y = y0; y <= y1; ++y) {
        uint8_t* p = rasterAt(c, int32_t(x0), int32_t(y));
        if (c->bitsPerPixel == 24)
            run24Fill(p, int32_t(x1 - x0 + 1), c->color);
        else
            memset(p, uint8_t(c->color), size_t(x1 - x0 + 1));
    }
}

// The segment clipped to the canvas clip; false when nothing is left.
bool clipped(RasterCanvas* c, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* moved = nullptr)
{
    // Zero from rasterClipLine means that part of the segment is left. The end points are
    // rewritten through the pointers, so callers go on to walk and measure the clipped line, not
    // the one they were given.
    return rasterClipLine(c->clipLeft, c->clipTop, c->clipRight, c->clipBottom, x0, y0, x1, y1, moved) == 0;
}

void storeGrownBox(RasterCanvas* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t gx, int64_t gy)
{
    // The end points come in either order, hence the min and max. The growth is added in 64 bits
    // and clamped afterwards.
    rasterStoreLastBox(c, rasterClamp32(std::min(x0, x1) - gx), rasterClamp32(std::min(y0, y1) - gy),
                       rasterClamp32(std::max(x0, x1) + gx), rasterClamp32(std::max(y0, y1) + gy));
}

int64_t sign(int64_t v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Declared ahead because rasterPenLine calls it before its definition in the reopened namespace.
void penRects(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth,
              int32_t penHeight);

// Walks the clipped segment (end included), giving each point and its index.
template <typename Visit>
int32_t walkClipped(RasterCanvas* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Visit visit)
{
    if (!clipped(c, &x0, &y0, &x1, &y1))
        return 1;
    // The number of points along the longer axis with both ends counted: (2, 3) to (7, 5) gives
    // max(5, 2) + 1 = 6.
    int64_t count = std::max(std::llabs(int64_t(x1) - x0), std::llabs(int64_t(y1) - y0)) + 1;
    int64_t i = 0;
    rasterBresenham(x0, y0, x1, y1, count, [&](int32_t x, int32_t y) {
        // The index is 0 at the clipped start, so a pattern that cycles by index begins anew where
        // the line enters the clip.
        visit(rasterAt(c, x, y), x, y, i++);
        return true;
    });
    storeGrownBox(c, x0, y0, x1, y1, 0, 0);
    return 0;
}

} // namespace

int32_t rasterThickLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width)
{
    // The canvas test must come first, since clipped reads the clip fields.
    if (!rasterIsDrawable(canvas) || !clipped(canvas, &x0, &y0, &x1, &y1))
        return 1;
    // Stored before the branches so that each way of drawing leaves the same kind of box.
    storeGrownBox(canvas, x0, y0, x1, y1, width, width);
    if (width <= 1) {
        rasterThinLine(canvas, x0, y0, x1, y1, true);
        return 0;
    }
    if (canvas->bitsPerPixel == 24) {
        rasterThickLine24(canvas, x0, y0, x1, y1, width);
        return 0;
    }
    // The section runs from centre - r to centre - r + w - 1. A width of 5 covers -2 to +2; an
    // even width of 4 covers -2 to +1, with the extra pixel on the low side.
    int64_t r = width / 2, w = width;
    if (x0 == x1) {
        setRect(canvas, x0 - r, std::min(y0, y1), x0 - r + w - 1, std::max(y0, y1));
    } else if (y0 == y1) {
        setRect(canvas, std::min(x0, x1), y0 - r, std::max(x0, x1), y0 - r + w - 1);
    } else {
        int64_t sx = sign(int64_t(x1) - x0), sy = sign(int64_t(y1) - y0);
        int64_t n = std::llabs(int64_t(x1) - x0) + 1, m = std::llabs(int64_t(y1) - y0) + 1;
        // Fewer columns than rows: one horizontal run per row, so that no row of the line is left
        // without paint.
        if (n < m) {
            for (int64_t i = 0; i < m; ++i) {
                // Point counts rather than distances are used, which spreads the minor steps
                // evenly and still ends on the end point: n = 3 and m = 6 give offsets 0, 0, 1, 1,
                // 2, 2.
                int64_t cx = x0 + sx * (i * n / m), y = y0 + i * sy;
                setRect(canvas, cx - r, y, cx - r + w - 1, y);
            }
        } else {
            // Diagonals come here too; with n == m the minor offset is simply i.
            for (int64_t i = 0; i < n; ++i) {
                int64_t cy = y0 + sy * (i * m / n), x = x0 + i * sx;
                setRect(canvas, x, cy - r, x, cy - r + w - 1);
            }
        }
    }
    return 0;
}

void rasterThickLine24(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width)
{
    int64_t t = width / 2, w = width;
    if (x0 == x1) {
        setRect(canvas, x0 - t, std::min(y0, y1), x0 - t + w - 1, std::max(y0, y1));
        return;
    }
    if (y0 == y1) {
        setRect(canvas, std::min(x0, x1), y0 - t, std::max(x0, x1), y0 - t + w - 1);
        return;
    }
    // The counting walk: the minor step is taken before each cross-section is drawn.
    int64_t sx = sign(int64_t(x1) - x0), sy = sign(int64_t(y1) - y0);
    int64_t ax = std::llabs(int64_t(x1) - x0), ay = std::llabs(int64_t(y1) - y0);
    bool xMajor = ax >= ay;
    // As minor is at most major, one subtraction per turn keeps the error below major.
    int64_t major = (xMajor ? ax : ay) + 1, minor = (xMajor ? ay : ax) + 1;
    int64_t x = x0, y = y0, error = 0;
    for (int64_t i = 0; i < major; ++i) {
        // Over the whole walk major * minor is added, so the minor axis takes minor steps, one
        // more than the distance. With ax = 5 and ay = 2 the counts are 6 and 3, and the y offsets
        // are 0, 1, 1, 2, 2, 3.
        error += minor;
        if (error >= major) {
            error -= major;
            if (xMajor)
                y += sy;
            else
                x += sx;
        }
        if (xMajor) {
            setRect(canvas, x, y - t, x, y - t + w - 1);
            x += sx;
        } else {
            setRect(canvas, x - t, y, x - t + w - 1, y);
            y += sy;
        }
    }
}

int32_t rasterPenLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth,
                      int32_t penHeight)
{
    if (!rasterIsDrawable(canvas) || !clipped(canvas, &x0, &y0, &x1, &y1))
        return 1;
    storeGrownBox(canvas, x0, y0, x1, y1, penWidth / 2 + 1, penHeight / 2 + 1);
    // Both sides must be 1 or less for the thin line; a 1 x 5 pen still goes to penRects.
    if (penWidth <= 1 && penHeight <= 1)
        rasterThinLine(canvas, x0, y0, x1, y1, true);
    else
        penRects(canvas, x0, y0, x1, y1, penWidth, penHeight);
    return 0;
}

namespace
{

// The union of the pen rectangles along the walk of the clipped line (minor steps
// floor(k * minor / major)), cut to the inclusive clip; either depth.
void penRects(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth,
              int32_t penHeight)
{
    int64_t pw = penWidth, ph = penHeight;
    int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    int64_t sx = sign(dx), sy = sign(dy), ax = std::llabs(dx), ay = std::llabs(dy);
    bool xMajor = ax >= ay;
    int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    auto penAt = [&](int64_t k, int64_t* x, int64_t* y) {
        // A single point has major 0 and must not divide by it. Otherwise the walk ends exactly on
        // the end point: major 5 and minor 2 give steps 0, 0, 0, 1, 1, 2.
        int64_t step = major ? k * minor / major : 0;
        *x = x0 + sx * (xMajor ? k : step);
        *y = y0 + sy * (xMajor ? step : k);
    };
    int64_t px, py;
    penAt(0, &px, &py);
    // The first position paints the whole pen; the loop relies on it and adds only the edges
    // uncovered by each move.
    setRect(canvas, px - pw / 2, py - ph / 2, px - pw / 2 + pw - 1, py - ph / 2 + ph - 1);
    for (int64_t k = 1; k <= major; ++k) {
        int64_t nx, ny;
        penAt(k, &nx, &ny);
        int64_t left = nx - pw / 2, top = ny - ph / 2, right = left + pw - 1, bottom = top + ph - 1;
        // The pen moved by at most one pixel on each axis: only its leading column and row are new.
        if (nx != px)
            setRect(canvas, nx > px ? right : left, top, nx > px ? right : left, bottom);
        if (ny != py)
            setRect(canvas, left, ny > py ? bottom : top, right, ny > py ? bottom : top);
        px = nx;
        py = ny;
    }
}

} // namespace

int32_t rasterStampBrush(RasterCanvas* canvas, int32_t x, int32_t y)
{
    if (!rasterIsDrawable(canvas) || !rasterBlockUsable(canvas->brush))
        return 0;
    const ImageBlock* b = canvas->brush;
    // The corner stays unclamped in 64 bits because the brush offsets below are measured from it.
    int64_t left = int64_t(x) - b->width / 2, top = int64_t(y) - b->height / 2;
    RasterRect area{rasterClamp32(left), rasterClamp32(top), rasterClamp32(left + b->width - 1),
                    rasterClamp32(top + b->height - 1)};
    RasterRect v;
    if (rasterIntersectRect(area, rasterClipOf(canvas), &v) != 0)
        return -1;
    uint8_t color = uint8_t(canvas->color);
    for (int32_t py = v.top; py <= v.bottom; ++py) {
        // Brush rows are width bytes apart, one byte per pixel. The start skips what the clip cut
        // off: a brush 5 wide at x = 1 has left = -1, so with a clip from 0 reading begins at
        // brush column 1.
        const uint8_t* row = imageBlockPixels(b) + size_t(py - top) * b->width + size_t(v.left - left);
        uint8_t* p = rasterAt(canvas, v.left, py);
        int32_t n = v.right - v.left + 1;
        if (canvas->bitsPerPixel == 24) {
            run24FillWhereMask(p, row, n, canvas->color);
            continue;
        }
        for (int32_t i = 0; i < n; ++i)
            if (row[i])
                p[i] = color;
    }
    return 0;
}

int32_t rasterBrushLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t moved = 0;
    if (!rasterIsDrawable(canvas) || !rasterBlockUsable(canvas->brush) ||
        !clipped(canvas, &x0, &y0, &x1, &y1, &moved))
        return 0;
    int64_t ax = std::llabs(int64_t(x1) - x0), ay = std::llabs(int64_t(y1) - y0);
    // A 24-bit diagonal never stamps its end point, moved or not.
    bool endStamp = moved && !(canvas->bitsPerPixel == 24 && ax == ay);
    // The count leaves out the end point unless endStamp adds it: (0, 0) to (5, 2) makes 5 stamps,
    // or 6 when clipping moved the end.
    rasterBresenham(x0, y0, x1, y1, std::max(ax, ay) + (endStamp ? 1 : 0), [&](int32_t x, int32_t y) {
        // The result is ignored, as a stamp wholly outside the clip must not end the line.
        rasterStampBrush(canvas, x, y);
        return true;
    });
    return 0;
}

namespace
{

// Point (x, y) takes the block pixel (x mod width, y mod height): 8-bit tiles on 8-bit canvases,
// 24-bit pattern blocks on 24-bit ones.
int32_t tileWalk(RasterCanvas* c, const ImageBlock* t, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t pb = rasterPixelBytes(c);
    return walkClipped(c, x0, y0, x1, y1, [&](uint8_t* p, int32_t x, int32_t y, int64_t) {
        // The tile is anchored at the canvas origin, not at the line, so neighbouring lines join
        // into one picture. In a 4 x 3 tile, point (5, 4) takes pixel 1 + 4 * 1 = 5.
        size_t at = size_t(x % t->width) + size_t(t->width) * size_t(y % t->height);
        memcpy(p, imageBlockPixels(t) + at * size_t(pb), size_t(pb));
    });
}

// Point i takes pixel i mod width of the block's first row.
int32_t cycleWalk(RasterCanvas* c, const ImageBlock* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t pb = rasterPixelBytes(c);
    return walkClipped(c, x0, y0, x1, y1, [&](uint8_t* p, int32_t, int32_t, int64_t i) {
        memcpy(p, imageBlockPixels(b) + size_t(i % b->width) * size_t(pb), size_t(pb));
    });
}

// Point i takes the colour where mask byte i mod width is non-zero.
int32_t maskWalk(RasterCanvas* c, const ImageBlock* m, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return walkClipped(c, x0, y0, x1, y1, [&](uint8_t* p, int32_t, int32_t, int64_t i) {
        // Zero bytes leave the canvas as it was, but the index still advances, so gaps keep their
        // length.
        if (!imageBlockPixels(m)[i % m->width])
            return;
        if (c->bitsPerPixel == 24)
            run24Put(p, c->color);
        else
            *p = uint8_t(c->color);
    });
}

} // namespace

int32_t rasterTileLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIs8(canvas) || !rasterBlockUsable(canvas->fillTile))
        return 1;
    return tileWalk(canvas, canvas->fillTile, x0, y0, x1, y1);
}

int32_t rasterPatternLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The source block differs by depth: the fill tile by position on 24 bits, the brush's first
    // row by index on 8 bits.
    if (rasterIs24(canvas))
        return rasterBlock24Usable(canvas->fillTile) ? tileWalk(canvas, canvas->fillTile, x0, y0, x1, y1) : 1;
    if (!rasterIs8(canvas) || !rasterBlockUsable(canvas->brush))
        return 1;
    return cycleWalk(canvas, canvas->brush, x0, y0, x1, y1);
}

int32_t rasterSequenceLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIs24(canvas) || !rasterBlock24Usable(canvas->brush))
        return 1;
    return cycleWalk(canvas, canvas->brush, x0, y0, x1, y1);
}

int32_t rasterMaskLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIs8(canvas) || !rasterBlockUsable(canvas->lineMask))
        return 1;
    return maskWalk(canvas, canvas->lineMask, x0, y0, x1, y1);
}

int32_t rasterDashLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The mask holds one byte per pixel even on a 24-bit canvas, hence the 8-bit block test here.
    if (!rasterIs24(canvas) || !rasterBlockUsable(canvas->lineMask))
        return 1;
    return maskWalk(canvas, canvas->lineMask, x0, y0, x1, y1);
}
