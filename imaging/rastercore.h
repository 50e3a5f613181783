// Internal pieces the raster library's modules share: canvas checks, the clip and last box as
// rectangles, the byte-rectangle copy and exchange cores parameterised by pixel size, the clipped
// span chosen by the protect option, the thin line and the Bresenham walk. Not for callers outside
// imaging/.
#pragma once

#include "imaging/raster.h"
#include "imaging/run24.h"

#include <cstdint>

// A valid canvas of 8 bits per pixel with a pixel block: what the 8-bit operations draw on.
inline bool rasterIs8(const RasterCanvas* c)
{
    return rasterIsValid(c) && c->bitsPerPixel == 8 && c->pixels;
}

// A valid canvas of 24 bits per pixel with a pixel block: what the 24-bit operations draw on.
inline bool rasterIs24(const RasterCanvas* c)
{
    return rasterIsValid(c) && c->bitsPerPixel == 24 && c->pixels;
}

// Either depth: what the operations that serve both depths draw on.
inline bool rasterIsDrawable(const RasterCanvas* c)
{
    return rasterIs8(c) || rasterIs24(c);
}

// Bytes of one pixel of a drawable canvas (1 or 3).
inline int32_t rasterPixelBytes(const RasterCanvas* c)
{
    return c->bitsPerPixel / 8;
}

inline RasterRect rasterClipOf(const RasterCanvas* c)
{
    return RasterRect{c->clipLeft, c->clipTop, c->clipRight, c->clipBottom};
}

inline bool rasterInClip(const RasterCanvas* c, int64_t x, int64_t y)
{
    return x >= c->clipLeft && x <= c->clipRight && y >= c->clipTop && y <= c->clipBottom;
}

inline void rasterStoreLastBox(RasterCanvas* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    c->lastLeft = left;
    c->lastTop = top;
    c->lastRight = right;
    c->lastBottom = bottom;
}

// The address of pixel (x, y) of a drawable canvas.
inline uint8_t* rasterAt(const RasterCanvas* c, int32_t x, int32_t y)
{
    return c->pixels + size_t(y) * c->rowLength + size_t(x) * size_t(rasterPixelBytes(c));
}

// Draws the current colour into one pixel by the draw mode: set, exclusive-or, or nothing.
inline void rasterPaintPixel(const RasterCanvas* c, uint8_t* p)
{
    if (c->bitsPerPixel == 24) {
        if (c->drawMode == kRasterSet)
            run24Put(p, c->color);
        else if (c->drawMode == kRasterXor)
            run24XorPixel(p, c->color);
        return;
    }
    if (c->drawMode == kRasterSet)
        *p = uint8_t(c->color);
    else if (c->drawMode == kRasterXor)
        *p ^= uint8_t(c->color);
}

// An 8-bit brush, tile or mask that has pixels; a block of width or height 0 counts as absent.
inline bool rasterBlockUsable(const ImageBlock* b)
{
    return b && b->width > 0 && b->height > 0 && b->bitsPerPixel == 8;
}

// A 24-bit pattern block or colour sequence that has pixels.
inline bool rasterBlock24Usable(const ImageBlock* b)
{
    return b && b->width > 0 && b->height > 0 && b->bitsPerPixel == 24;
}

// Orders two corners so that x0 <= x1 and y0 <= y1.
inline void rasterOrderCorners(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    if (*x0 > *x1) {
        int32_t t = *x0;
        *x0 = *x1;
        *x1 = t;
    }
    if (*y0 > *y1) {
        int32_t t = *y0;
        *y0 = *y1;
        *y1 = t;
    }
}

// 64-bit a * b / c truncated toward zero; 0 for c = 0.
inline int64_t rasterMulDiv64(int64_t a, int64_t b, int64_t c)
{
    return c == 0 ? 0 : a * b / c;
}

// Clamps a 64-bit value into the 32-bit range.
inline int32_t rasterClamp32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// Transfer modes of the rectangle cores (rasterMoveRect8's mode).
enum : int32_t {
    kRasterMoveCopy = 0,
    kRasterMoveTransparent = 1, // source pixels whose bytes are all 0 are skipped
    kRasterMoveXor = 2,
};

// The transfer type of a destination canvas: transparent with options bit 0, else exclusive-or in
// draw mode 1, else copy.
inline int32_t rasterTransferType(const RasterCanvas* c)
{
    if (c->options & kRasterTransparent)
        return kRasterMoveTransparent;
    return c->drawMode == kRasterXor ? kRasterMoveXor : kRasterMoveCopy;
}

// Copies a rectangle of width pixels by rows rows of pixelBytes bytes each. Within one block the
// mode is ignored and rows and pixels go in the overlap-safe order (through the module scratch
// buffer when viaScratch); between blocks the mode applies.
void rasterMoveRectCore(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y,
                        const uint8_t* source, uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width,
                        int32_t rows, int32_t mode, bool viaScratch, int32_t pixelBytes);

// Exchanges a rectangle of width pixels by rows rows between two different blocks.
void rasterSwapRectCore(uint8_t* a, uint32_t aRow, int32_t ax, int32_t ay, uint8_t* b, uint32_t bRow,
                        int32_t bx, int32_t by, int32_t width, int32_t rows, int32_t pixelBytes);

// The module scratch buffer of the transfers, grown to at least bytes; null when it cannot grow.
uint8_t* rasterScratch(size_t bytes);

// A clipped horizontal span in the colour and draw mode, protected when options bit 2 is set and a
// protect table is present. Results as rasterHSpan.
int32_t rasterSpanAuto(RasterCanvas* c, int64_t x, int64_t y, int64_t length);

// The thin line between two points inside the clip, in the colour and draw mode; the end point is
// drawn when drawEnd.
void rasterThinLine(RasterCanvas* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool drawEnd);

// The Bresenham walk from (x0, y0) toward (x1, y1): major axis x when |dx| > |dy|, else y; error
// 2d - D; after each point, while the error is >= 0 a minor step (error -= 2D), then a major step
// (error += 2d). Visits count points (D + 1 with the end, D without) until visit returns false;
// returns false when it stopped the walk.
template <typename Visit>
bool rasterBresenham(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t count, Visit visit)
{
    int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    bool xMajor = ax > ay;
    int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    int64_t error = 2 * minor - major;
    int64_t x = x0, y = y0;
    for (int64_t i = 0; i < count; ++i) {
        if (!visit(int32_t(x), int32_t(y)))
            return false;
        while (error >= 0 && major > 0) {
            if (xMajor)
                y += sy;
            else
                x += sx;
            error -= 2 * major;
        }
        if (xMajor)
            x += sx;
        else
            y += sy;
        error += 2 * minor;
    }
    return true;
}
