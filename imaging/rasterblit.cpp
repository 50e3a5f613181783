// Rectangle transfers: the shared byte-rectangle cores, clipped blits, buffers, flips, mirrors,
// shears and the row kernels.
#include "imaging/rasterblit.h"

#include "imaging/rastercore.h"
#include "imaging/rasterrange.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// The module scratch buffer: grown to the longest row it has had to hold, never released.
uint8_t* gScratch = nullptr;
// Bytes held by gScratch. It changes together with the pointer, after a successful realloc, so the
// pair stays consistent when memory runs out.
size_t gScratchSize = 0;

// Copies one row between different blocks by the transfer mode.
void moveRow(uint8_t* d, const uint8_t* s, size_t pixels, int32_t mode, int32_t pixelBytes)
{
    // Length in bytes, so the copy and xor branches need no notion of pixels. The transparent
    // branch steps by pixelBytes instead, because it must accept or reject a pixel as a whole.
    size_t n = pixels * size_t(pixelBytes);
    switch (mode) {
    case kRasterMoveCopy:
        memmove(d, s, n);
        break;
    case kRasterMoveTransparent:
        // A pixel counts as transparent when all its bytes are 0. At three bytes a pixel, (0, 0,
        // 5) is therefore copied whole, its zero bytes included, and (0, 0, 0) leaves the
        // destination pixel as it was.
        for (size_t i = 0; i < n; i += size_t(pixelBytes)) {
            bool zero = true;
            for (int32_t b = 0; b < pixelBytes; ++b)
                zero = zero && s[i + size_t(b)] == 0;
            if (!zero)
                memcpy(d + i, s + i, size_t(pixelBytes));
        }
        break;
    case kRasterMoveXor:
        for (size_t i = 0; i < n; ++i)
            d[i] ^= s[i];
        break;
    default:
        break;
    }
}

// A rectangle given by position and size, as an inclusive rectangle (64-bit safe).
RasterRect rectOf(int64_t x, int64_t y, int64_t width, int64_t height)
{
    // The sums are formed in 64 bits and then narrowed, so a position near the int32 limit plus a
    // size does not wrap to the other side. A width of 0 gives right = left - 1, which the
    // inclusive convention reads as empty.
    return RasterRect{rasterClamp32(x), rasterClamp32(y), rasterClamp32(x + width - 1),
                      rasterClamp32(y + height - 1)};
}

// Both canvases drawable at the given depth.
bool bothAt(const RasterCanvas* a, const RasterCanvas* b, int32_t bits)
{
    // The drawable tests come first, so the depth fields are read after both canvases have passed
    // them. Requiring the same depth on both sides lets callers use one pixel size for source and
    // destination.
    return rasterIsDrawable(a) && rasterIsDrawable(b) && a->bitsPerPixel == bits && b->bitsPerPixel == bits;
}

// The offsets i (columns) or j (rows) of a transfer that lie in the source canvas and in the
// destination clip: i in [0, size - 1], s + i in [0, sourceSize - 1], d + i in [clipLow, clipHigh].
RasterRange visibleRange(int64_t size, int64_t s, int64_t sourceSize, int64_t d, int64_t clipLow,
                         int64_t clipHigh)
{
    // Three inclusive ranges are met in offset space, so one result serves source and destination
    // alike. With size 10, s = -2, sourceSize 5, d = 3 and a clip of 0..5, the ranges are [0, 9],
    // [2, 6] and [-3, 2]. They meet at [2, 2]: source column 0 goes to destination column 5.
    RasterRange r{0, size - 1};
    r = rasterRangeMeet(r, RasterRange{-s, sourceSize - 1 - s});
    return rasterRangeMeet(r, RasterRange{clipLow - d, clipHigh - d});
}

} // namespace

// Returns the shared buffer with room for at least the given bytes, growing it when needed. The
// pointer holds until the next call that grows the buffer, since realloc may move it, and its
// contents are whatever the last user left.
uint8_t* rasterScratch(size_t bytes)
{
    if (bytes > gScratchSize) {
        // The result goes to a local first: on failure realloc leaves the old block allocated, and
        // gScratch must still point to it.
        uint8_t* grown = static_cast<uint8_t*>(realloc(gScratch, bytes));
        if (!grown)
            return nullptr;
        gScratch = grown;
        gScratchSize = bytes;
    }
    return gScratch;
}

// Moves a rectangle between two pixel blocks, or within one, without any clipping. The caller must
// have cut both rectangles to their blocks, because the coordinates are turned into unsigned
// offsets. The mode applies between different blocks; within one block the move is a plain copy
// whatever the mode.
void rasterMoveRectCore(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y,
                        const uint8_t* source, uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width,
                        int32_t rows, int32_t mode, bool viaScratch, int32_t pixelBytes)
{
    if (width <= 0 || rows <= 0)
        return;
    size_t n = size_t(width) * size_t(pixelBytes);
    uint8_t* d0 = destination + size_t(y) * destinationRow + size_t(x) * size_t(pixelBytes);
    const uint8_t* s0 = source + size_t(sy) * sourceRow + size_t(sx) * size_t(pixelBytes);
    // The base pointers decide whether this is one block. Different bases take the row-by-row path
    // with no care for row order, so two bases that lead into overlapping memory do not get the
    // overlap handling below.
    if (destination != source) {
        for (int32_t r = 0; r < rows; ++r)
            moveRow(d0 + size_t(r) * destinationRow, s0 + size_t(r) * sourceRow, size_t(width), mode,
                    pixelBytes);
        return;
    }
    // Source and destination coincide, so a copy would change nothing.
    if (d0 == s0)
        return;
    // Within one block: when the destination lies after the source, rows go bottom to top.
    bool upward = d0 > s0;
    // The row order keeps a source row from being overwritten before it has been read. Moving rows
    // 0..3 to 1..4 starts with row 3 going to row 4, then row 2 to row 3; top to bottom would
    // spread row 0 over the whole area. Overlap inside a single row is left to memmove or to the
    // scratch buffer.
    for (int32_t k = 0; k < rows; ++k) {
        int32_t r = upward ? rows - 1 - k : k;
        uint8_t* d = d0 + size_t(r) * destinationRow;
        const uint8_t* s = s0 + size_t(r) * sourceRow;
        // The detour reads the full row before writing any of it, which gives the same pixels as
        // memmove. The buffer is asked for again on each row, but after the first success it is
        // already large enough.
        if (viaScratch) {
            uint8_t* buffer = rasterScratch(n);
            if (!buffer)
                continue;
            memcpy(buffer, s, n);
            memcpy(d, buffer, n);
        } else {
            memmove(d, s, n);
        }
    }
}

// Exchanges two rectangles byte by byte, so no row buffer is needed. Nothing is clipped, and the
// rectangles must not overlap: a byte lying in both would be exchanged more than once.
void rasterSwapRectCore(uint8_t* a, uint32_t aRow, int32_t ax, int32_t ay, uint8_t* b, uint32_t bRow,
                        int32_t bx, int32_t by, int32_t width, int32_t rows, int32_t pixelBytes)
{
    if (width <= 0 || rows <= 0)
        return;
    size_t n = size_t(width) * size_t(pixelBytes);
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* p = a + size_t(ay + r) * aRow + size_t(ax) * size_t(pixelBytes);
        uint8_t* q = b + size_t(by + r) * bRow + size_t(bx) * size_t(pixelBytes);
        for (size_t i = 0; i < n; ++i)
            std::swap(p[i], q[i]);
    }
}

// Works on inclusive edges, so rectangles sharing a single column still meet: 0..9 and 9..20 give
// 9..9 and the result 0. The output is written even when the result is -1, and then holds an empty
// rectangle. Both inputs are taken by value, so out may point to either of the caller's
// rectangles.
int32_t rasterIntersectRect(RasterRect a, RasterRect b, RasterRect* out)
{
    out->left = std::max(a.left, b.left);
    out->top = std::max(a.top, b.top);
    out->right = std::min(a.right, b.right);
    out->bottom = std::min(a.bottom, b.bottom);
    return (out->right < out->left || out->bottom < out->top) ? -1 : 0;
}

// One byte a pixel. The viaScratch choice has an effect when both block pointers are equal;
// between different blocks the core ignores it.
void rasterMoveRect8(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y,
                     const uint8_t* source, uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width,
                     int32_t rows, int32_t mode, int32_t viaScratch)
{
    rasterMoveRectCore(destination, destinationRow, x, y, source, sourceRow, sx, sy, width, rows, mode,
                       viaScratch != 0, 1);
}

// Three bytes a pixel, with the scratch detour switched off, so moves within one block rely on
// memmove for overlap inside a row.
void rasterMoveRect24(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y,
                      const uint8_t* source, uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width,
                      int32_t rows, int32_t mode)
{
    rasterMoveRectCore(destination, destinationRow, x, y, source, sourceRow, sx, sy, width, rows, mode, false,
                       3);
}

// Between different blocks the mode selects the row kernel: the copy mode exchanges the two rows,
// while the transparent and xor modes call kernels of their own, and any other mode leaves the
// rows alone. Within one block the rows are exchanged whatever the mode. Coordinates are not
// clipped here.
void rasterSwapRect24(uint8_t* destination, uint32_t destinationRow, int32_t x, int32_t y, uint8_t* source,
                      uint32_t sourceRow, int32_t sx, int32_t sy, int32_t width, int32_t rows, int32_t mode)
{
    if (width <= 0 || rows <= 0)
        return;
    uint8_t* d0 = destination + size_t(y) * destinationRow + size_t(x) * 3;
    uint8_t* s0 = source + size_t(sy) * sourceRow + size_t(sx) * 3;
    if (destination != source) {
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* d = d0 + size_t(r) * destinationRow;
            uint8_t* s = s0 + size_t(r) * sourceRow;
            if (mode == kRasterMoveCopy)
                run24Swap(d, s, width);
            else if (mode == kRasterMoveTransparent)
                run24CopyTransparent(d, s, width);
            else if (mode == kRasterMoveXor)
                run24XorCopy(d, s, width);
        }
        return;
    }
    if (d0 == s0)
        return;
    // Byte offset of the last pixel in a row, needed by the backward kernel, which is handed the
    // right end of both runs instead of the left.
    size_t last = size_t(width - 1) * 3;
    // Rows in the overlap-safe order: top to bottom when the destination row lies above.
    bool upward = y > sy;
    for (int32_t k = 0; k < rows; ++k) {
        int32_t r = upward ? rows - 1 - k : k;
        uint8_t* d = d0 + size_t(r) * destinationRow;
        uint8_t* s = s0 + size_t(r) * sourceRow;
        // With both rectangles on the same rows, row order cannot help against overlap, so the
        // direction inside the row matters. A destination to the right of its source is worked
        // from the right end; the other cases run from the left.
        if (y == sy && x > sx)
            run24SwapBackward(d + last, s + last, width);
        else
            run24Swap(d, s, width);
    }
}

namespace
{

// The clipped copy of either depth: source cut to its canvas, destination to its clip, by the
// destination's transfer type (a plain overlap-safe copy within one block).
int32_t copyClipped(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                    int32_t sy, int32_t width, int32_t height)
{
    // Columns and rows are cut separately, as offsets from the unclipped corner. Adding the same
    // lo to source and destination below keeps each pixel paired with its partner, whichever side
    // did the cutting.
    RasterRange columns =
        visibleRange(width, sx, source->width, dx, destination->clipLeft, destination->clipRight);
    RasterRange rows =
        visibleRange(height, sy, source->height, dy, destination->clipTop, destination->clipBottom);
    if (columns.empty() || rows.empty())
        return -1;
    // Canvases sharing a pixel block count as one block even when the canvas records differ. The
    // transfer type is then set aside, since the core's same-block path makes a plain copy.
    bool sameBlock = destination->pixels == source->pixels;
    int32_t mode = sameBlock ? kRasterMoveCopy : rasterTransferType(destination);
    // Narrowing to 32 bits loses nothing here: the ranges were met with the source size and the
    // clip, so the sums are coordinates inside the two canvases.
    rasterMoveRectCore(destination->pixels, destination->rowLength, int32_t(dx + columns.lo),
                       int32_t(dy + rows.lo), source->pixels, source->rowLength, int32_t(sx + columns.lo),
                       int32_t(sy + rows.lo), int32_t(columns.size()), int32_t(rows.size()), mode,
                       (destination->flags & kRasterScratchRows) != 0, rasterPixelBytes(destination));
    return 0;
}

// The masked copy of either depth: mask pixel (mx + i * columnStep, my + j * rowStep) decides for
// the pixel at offset (i, j) of the clipped area; a mask position outside the mask canvas copies
// nothing.
int32_t maskedCopy(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* mask, int32_t mx,
                   int32_t my, RasterCanvas* source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                   int32_t columnStep, int32_t rowStep, int32_t sense)
{
    RasterRange columns =
        visibleRange(width, sx, source->width, dx, destination->clipLeft, destination->clipRight);
    RasterRange rows =
        visibleRange(height, sy, source->height, dy, destination->clipTop, destination->clipBottom);
    // With both steps 1, offset i reads mask column mx + i, so the mask's bounds can be met as one
    // more range, and a mask that misses the area altogether gives -1. For other steps the bounds
    // are tested as the loops go, and a mask that is missed entirely still ends in 0.
    if (columnStep == 1 && rowStep == 1) {
        columns = rasterRangeMeet(columns, RasterRange{-int64_t(mx), int64_t(mask->width) - 1 - mx});
        rows = rasterRangeMeet(rows, RasterRange{-int64_t(my), int64_t(mask->height) - 1 - my});
    }
    if (columns.empty() || rows.empty())
        return -1;
    size_t pb = size_t(rasterPixelBytes(destination));
    for (int64_t j = rows.lo; j <= rows.hi; ++j) {
        // Clipping moves the mask start by the same number of bytes and rows as the source start.
        int64_t maskRow = int64_t(my) + rows.lo + (j - rows.lo) * rowStep;
        // Computed in 64 bits and tested before use, because a large or negative step can carry
        // the position off the mask at any row. With my = 0, rows.lo = 2 and rowStep = 2, the rows
        // at j = 2, 3, 4 use mask rows 2, 4, 6.
        if (maskRow < 0 || maskRow >= mask->height)
            continue;
        uint8_t* d = rasterAt(destination, int32_t(dx + columns.lo), int32_t(dy + j));
        const uint8_t* s = rasterAt(source, int32_t(sx + columns.lo), int32_t(sy + j));
        const uint8_t* m = mask->pixels + size_t(maskRow) * mask->rowLength;
        for (int64_t i = 0; i < columns.size(); ++i) {
            // Here i counts from the first visible column, so the clipped-off part advances the
            // mask by columns.lo and not by columns.lo * columnStep.
            int64_t maskColumn = int64_t(mx) + columns.lo + i * columnStep;
            if (maskColumn < 0 || maskColumn >= mask->width)
                continue;
            // Both sides are reduced to true or false, so any non-zero mask byte and any non-zero
            // sense count alike. A non-zero sense copies where the mask is set, a zero sense where
            // it is 0. The copy is plain: the draw mode and the transparent option are not
            // consulted.
            if ((m[maskColumn] != 0) == (sense != 0))
                memcpy(d + size_t(i) * pb, s + size_t(i) * pb, pb);
        }
    }
    return 0;
}

} // namespace

// The 8-bit entry to copyClipped. Canvases that fail the depth test give 0 with nothing drawn, so
// the result -1 tells specifically that clipping left nothing to copy.
int32_t rasterBlit(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                   int32_t sy, int32_t width, int32_t height)
{
    return bothAt(destination, source, 8) ? copyClipped(destination, dx, dy, source, sx, sy, width, height)
                                          : 0;
}

// The 24-bit counterpart of rasterBlit; the clipping and the result codes are the same.
int32_t rasterCopyRect(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                       int32_t sy, int32_t width, int32_t height)
{
    return bothAt(destination, source, 24) ? copyClipped(destination, dx, dy, source, sx, sy, width, height)
                                           : 0;
}

// The invert argument is passed on as the sense of maskedCopy: 0 copies where the mask byte is 0,
// non-zero where it is set. The mask is stepped along with the pixels, one column and one row at a
// time.
int32_t rasterBlitThroughMask(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* mask,
                              int32_t mx, int32_t my, RasterCanvas* source, int32_t sx, int32_t sy,
                              int32_t width, int32_t height, int32_t invert)
{
    if (!bothAt(destination, source, 8) || !rasterIs8(mask))
        return 0;
    return maskedCopy(destination, dx, dy, mask, mx, my, source, sx, sy, width, height, 1, 1, invert);
}

// Source and destination are 24-bit, but the mask stays an 8-bit canvas, since maskedCopy reads
// one mask byte for each pixel.
int32_t rasterMaskedCopy(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* mask, int32_t mx,
                         int32_t my, RasterCanvas* source, int32_t sx, int32_t sy, int32_t width,
                         int32_t height, int32_t sense)
{
    if (!bothAt(destination, source, 24) || !rasterIs8(mask))
        return 0;
    return maskedCopy(destination, dx, dy, mask, mx, my, source, sx, sy, width, height, 1, 1, sense);
}

// The steps let the mask be walked at another pace or direction than the picture: a columnStep of
// 2 takes every second mask column, 0 repeats one column, and -1 reads the mask right to left from
// its start position.
int32_t rasterMaskedCopyStep(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* mask,
                             int32_t mx, int32_t my, RasterCanvas* source, int32_t sx, int32_t sy,
                             int32_t width, int32_t height, int32_t columnStep, int32_t rowStep,
                             int32_t sense)
{
    if (!bothAt(destination, source, 24) || !rasterIs8(mask))
        return 0;
    return maskedCopy(destination, dx, dy, mask, mx, my, source, sx, sy, width, height, columnStep, rowStep,
                      sense);
}

int32_t rasterCopyFromBottomUp(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source,
                               int32_t sx, int32_t sy, int32_t width, int32_t height)
{
    if (!bothAt(destination, source, 24) || width <= 0 || height <= 0)
        return 0;
    bool bottomUp = (source->flags & kRasterKeyedUpsideDown) != 0;
    // For a source flagged upside down, sy counts from the opposite edge, so the rectangle is
    // restated from the other end before it is cut. With a source of 10 rows, sy = 2 and height =
    // 3, y becomes 5.
    int64_t y = bottomUp ? int64_t(source->height) - sy - height : sy;
    RasterRect inSource;
    if (rasterIntersectRect(rectOf(sx, y, width, height),
                            RasterRect{0, 0, int32_t(source->width) - 1, int32_t(source->height) - 1},
                            &inSource) != 0)
        return -1;
    // Cutting the source at its left or top moves the destination corner by the same amount,
    // otherwise the remaining pixels would slide toward the requested corner. With sx = -3 the
    // source starts at column 0 and the destination at dx + 3.
    int64_t movedLeft = int64_t(dx) + inSource.left - sx, movedTop = dy + inSource.top - y;
    RasterRect target;
    if (rasterIntersectRect(rectOf(movedLeft, movedTop, int64_t(inSource.right) - inSource.left + 1,
                                   int64_t(inSource.bottom) - inSource.top + 1),
                            rasterClipOf(destination), &target) != 0)
        return -1;
    // The clip may cut the destination further, and the first source column follows by the same
    // distance.
    int64_t columnStart = inSource.left + (target.left - movedLeft);
    int64_t rowStart = bottomUp ? int64_t(source->height) + movedTop - inSource.top - target.bottom - 1
                                : inSource.top + (target.top - movedTop);
    rasterMoveRectCore(destination->pixels, destination->rowLength, target.left, target.top, source->pixels,
                       source->rowLength, int32_t(columnStart), int32_t(rowStart),
                       target.right - target.left + 1, target.bottom - target.top + 1, kRasterMoveCopy, false,
                       3);
    return 0;
}

int32_t rasterBlitKeyed(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                        int32_t sy, int32_t width, int32_t height)
{
    if (!bothAt(destination, source, 8))
        return 0;
    // The flag is read from the source canvas, while the key and protect tables further down come
    // from the destination.
    bool upsideDown = (source->flags & kRasterKeyedUpsideDown) != 0;
    RasterRange columns =
        visibleRange(width, sx, source->width, dx, destination->clipLeft, destination->clipRight);
    // Destination row dy + j reads source row sy + j, or sy + height - 1 - j upside down.
    int64_t firstRow = upsideDown ? int64_t(sy) + height - 1 : sy;
    // The values of j whose source row exists. Upside down with sy = 0, height = 4 and a source of
    // 3 rows, firstRow is 3 and the range is [1, 3]: j = 1 reads row 2 and j = 3 reads row 0,
    // while j = 0 would read row 3, which is not there.
    RasterRange inSource = upsideDown ? RasterRange{firstRow - (source->height - 1), firstRow}
                                      : RasterRange{-firstRow, int64_t(source->height) - 1 - firstRow};
    RasterRange rows = rasterRangeMeet(RasterRange{0, int64_t(height) - 1}, inSource);
    rows = rasterRangeMeet(
        rows, RasterRange{int64_t(destination->clipTop) - dy, int64_t(destination->clipBottom) - dy});
    if (columns.empty() || rows.empty())
        return -1;
    // A table takes part when its option bit is set and the pointer is non-null, so a bit set
    // without a table falls back to the unfiltered row copy.
    const uint8_t* key = (destination->options & kRasterSourceKey) ? destination->sourceKeyTable : nullptr;
    const uint8_t* protect = (destination->options & kRasterProtect) ? destination->protectTable : nullptr;
    int32_t n = int32_t(columns.size());
    for (int64_t j = rows.lo; j <= rows.hi; ++j) {
        int64_t sourceRow = upsideDown ? firstRow - j : firstRow + j;
        uint8_t* d = rasterAt(destination, int32_t(dx + columns.lo), int32_t(dy + j));
        const uint8_t* s = rasterAt(source, int32_t(sx + columns.lo), int32_t(sourceRow));
        // The case with both tables must be tested first, or one of the single-table branches
        // would catch it and drop the other filter.
        if (key && protect)
            rasterRowCopyKeyedProtected(d, s, n, key, protect);
        else if (protect)
            rasterRowCopyProtected(d, s, n, protect);
        else if (key)
            rasterRowCopyKeyed(d, s, n, key);
        else
            memmove(d, s, size_t(n));
    }
    return 0;
}

namespace
{

// The visible part of (x, y, width, height) and, for each of its rows, the buffer row it uses
// (stride bytes a row).
template <typename Row>
int32_t bufferTransfer(RasterCanvas* c, int32_t x, int32_t y, int32_t width, int32_t height, size_t stride,
                       int32_t bottomUp, Row row)
{
    RasterRect visible;
    // The sizes are tested before the rectangle is built. Clipping is against the canvas clip, for
    // reads as well as writes, so pixels outside the clip are never fetched into a buffer.
    if (width <= 0 || height <= 0 ||
        rasterIntersectRect(rectOf(x, y, width, height), rasterClipOf(c), &visible) != 0)
        return -1;
    size_t pb = size_t(rasterPixelBytes(c));
    // The buffer is laid out for the whole requested rectangle, not for its visible part. Columns
    // cut off at the left are therefore skipped in the buffer too, and the buffer places of
    // clipped pixels are left untouched on a read.
    int64_t column = int64_t(visible.left) - x;
    int64_t n = int64_t(visible.right) - visible.left + 1;
    for (int32_t cy = visible.top; cy <= visible.bottom; ++cy) {
        // Bottom-up, the last requested row is buffer row 0. With y = 10 and height = 4, canvas
        // row 10 uses buffer row 3 and canvas row 13 uses row 0; otherwise row 10 uses row 0. The
        // result lies in 0..height - 1 because cy was cut to the requested rectangle.
        int64_t bufferRow = bottomUp ? int64_t(height) + y - cy - 1 : int64_t(cy) - y;
        row(rasterAt(c, visible.left, cy), size_t(bufferRow) * stride + size_t(column) * pb, size_t(n));
    }
    return 0;
}

int32_t readRect(RasterCanvas* c, int32_t x, int32_t y, int32_t width, int32_t height, size_t stride,
                 uint8_t* buffer, int32_t bottomUp)
{
    size_t pb = size_t(rasterPixelBytes(c));
    // Reading is a plain copy into the buffer; the transfer mode plays no part.
    return bufferTransfer(c, x, y, width, height, stride, bottomUp,
                          [&](uint8_t* p, size_t at, size_t n) { memcpy(buffer + at, p, n * pb); });
}

int32_t writeRect(RasterCanvas* c, int32_t x, int32_t y, int32_t width, int32_t height, size_t stride,
                  const uint8_t* buffer, int32_t bottomUp)
{
    // The mode is taken once for the whole rectangle. Writes go through moveRow, so they can skip
    // zero pixels or xor, which reads do not.
    int32_t mode = rasterTransferType(c), pb = rasterPixelBytes(c);
    return bufferTransfer(c, x, y, width, height, stride, bottomUp,
                          [&](uint8_t* p, size_t at, size_t n) { moveRow(p, buffer + at, n, mode, pb); });
}

// Turns the visible part of the rectangle upside down through a row buffer.
int32_t flipRows(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    RasterRect v;
    // The rectangle is cut to the clip first and the visible part is flipped about its own middle.
    // When the clip removes rows on one side, the result differs from the visible part of a full
    // flip.
    if (width <= 0 || height <= 0 ||
        rasterIntersectRect(rectOf(x, y, width, height), rasterClipOf(canvas), &v) != 0)
        return -1;
    size_t n = size_t(v.right - v.left + 1) * size_t(rasterPixelBytes(canvas));
    uint8_t* row = static_cast<uint8_t*>(malloc(n));
    if (!row)
        return -1;
    // Rows are exchanged in pairs from the outside in. With an odd number of rows the middle one
    // stays put, and a single row ends the loop at once.
    for (int32_t top = v.top, bottom = v.bottom; top < bottom; ++top, --bottom) {
        memcpy(row, rasterAt(canvas, v.left, top), n);
        memcpy(rasterAt(canvas, v.left, top), rasterAt(canvas, v.left, bottom), n);
        memcpy(rasterAt(canvas, v.left, bottom), row, n);
    }
    free(row);
    return 0;
}

// Reverses the order of n pixels of pb bytes each.
void reversePixels(uint8_t* p, size_t n, size_t pb)
{
    // Needs n of at least 1, since n - 1 on an unsigned 0 would wrap to a huge index; the caller
    // passes the width of a non-empty rectangle. Pixels trade places but the bytes inside a pixel
    // keep their order, so colours are not altered.
    for (size_t i = 0, j = n - 1; i < j; ++i, --j)
        for (size_t b = 0; b < pb; ++b)
            std::swap(p[i * pb + b], p[j * pb + b]);
}

} // namespace

// Buffer rows are packed, width bytes apart. A negative width is turned into a stride of 0 before
// the unsigned cast, and bufferTransfer then refuses the rectangle with -1.
int32_t rasterCopyToBuffer(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint8_t* buffer, int32_t bottomUp)
{
    return rasterIs8(canvas)
               ? readRect(canvas, x, y, width, height, size_t(std::max(width, 0)), buffer, bottomUp)
               : 0;
}

// Uses the packed layout of rasterCopyToBuffer, so an area saved there goes back with the same
// rectangle and the same bottomUp value.
int32_t rasterCopyFromBuffer(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* buffer, int32_t bottomUp)
{
    return rasterIs8(canvas)
               ? writeRect(canvas, x, y, width, height, size_t(std::max(width, 0)), buffer, bottomUp)
               : 0;
}

// The stride precedes the height in the argument list and counts bytes, not pixels: 10 pixels need
// at least 30. A negative stride is turned away with 0 before it can become a huge unsigned value.
int32_t rasterReadRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t stride,
                       int32_t height, uint8_t* buffer, int32_t flip)
{
    return rasterIs24(canvas) && stride >= 0
               ? readRect(canvas, x, y, width, height, size_t(stride), buffer, flip)
               : 0;
}

int32_t rasterWriteRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t stride,
                        int32_t height, const uint8_t* buffer, int32_t flip)
{
    return rasterIs24(canvas) && stride >= 0
               ? writeRect(canvas, x, y, width, height, size_t(stride), buffer, flip)
               : 0;
}

int32_t rasterFlipVertical(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return rasterIs8(canvas) ? flipRows(canvas, x, y, width, height) : 0;
}

int32_t rasterFlipRect(RasterCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return rasterIs24(canvas) ? flipRows(canvas, x, y, width, height) : 0;
}

namespace
{

// The mirrored copy of either depth.
int32_t mirrorCopy(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                   int32_t sy, int32_t width, int32_t height, int32_t mirror)
{
    // One pixel size serves both canvases, as the two entry points admit pairs of equal depth.
    size_t pb = size_t(rasterPixelBytes(destination));
    bool mx = (mirror & kRasterMirrorX) != 0, my = (mirror & kRasterMirrorY) != 0;
    RasterRect inSource;
    // Result 1 means that the requested area is empty or misses the source; 2 means that nothing
    // falls inside the clip, and 5 that the row buffer could not be had.
    if (width <= 0 || height <= 0 ||
        rasterIntersectRect(rectOf(sx, sy, width, height),
                            RasterRect{0, 0, int32_t(source->width) - 1, int32_t(source->height) - 1},
                            &inSource) != 0)
        return 1;
    if (destination->pixels == source->pixels) {
        // In place: the source area, cut to the source and to the clip, mirrored within itself.
        RasterRect v;
        // Within one block dx and dy are not used: the area is mirrored where it lies. The source
        // coordinates are therefore cut by the destination's clip directly.
        if (rasterIntersectRect(inSource, rasterClipOf(destination), &v) != 0)
            return 2;
        size_t count = size_t(v.right - v.left + 1), n = count * pb;
        uint8_t* row = static_cast<uint8_t*>(malloc(n));
        if (!row)
            return 5;
        auto reverse = [&](int32_t y) { reversePixels(rasterAt(destination, v.left, y), count, pb); };
        if (my) {
            int32_t top = v.top, bottom = v.bottom;
            // The vertical mirror exchanges rows in pairs, and each row of the pair is reversed
            // right after the exchange, so both mirrors are done in a single pass.
            for (; top < bottom; ++top, --bottom) {
                memcpy(row, rasterAt(destination, v.left, top), n);
                memcpy(rasterAt(destination, v.left, top), rasterAt(destination, v.left, bottom), n);
                memcpy(rasterAt(destination, v.left, bottom), row, n);
                if (mx) {
                    reverse(top);
                    reverse(bottom);
                }
            }
            // An odd number of rows leaves a middle row that the pair loop did not reach; it keeps
            // its place but still needs its columns reversed.
            if (mx && top == bottom)
                reverse(top);
        } else if (mx) {
            for (int32_t y = v.top; y <= v.bottom; ++y)
                reverse(y);
        }
        free(row);
        rasterStoreLastBox(destination, v.left, v.top, v.right, v.bottom);
        return 0;
    }
    // Offset i reads source column sx + width - 1 - i when mirrored: in the source for i in
    // [sx + width - source width, sx + width - 1].
    RasterRange columns{0, int64_t(width) - 1};
    // Mirrored, with sx = 0, width = 4 and a source 3 wide, the range is [1, 4], which meets [0,
    // 3] at [1, 3]. Offset 1 reads column 2 and offset 3 reads column 0; offset 0 would need
    // column 3, so that destination pixel is left alone.
    columns = rasterRangeMeet(columns,
                              mx ? RasterRange{int64_t(sx) + width - source->width, int64_t(sx) + width - 1}
                                 : RasterRange{-int64_t(sx), int64_t(source->width) - 1 - sx});
    columns = rasterRangeMeet(
        columns, RasterRange{int64_t(destination->clipLeft) - dx, int64_t(destination->clipRight) - dx});
    RasterRange rows{0, int64_t(height) - 1};
    rows = rasterRangeMeet(rows,
                           my ? RasterRange{int64_t(sy) + height - source->height, int64_t(sy) + height - 1}
                              : RasterRange{-int64_t(sy), int64_t(source->height) - 1 - sy});
    rows = rasterRangeMeet(
        rows, RasterRange{int64_t(destination->clipTop) - dy, int64_t(destination->clipBottom) - dy});
    if (columns.empty() || rows.empty())
        return 2;
    // The mirror is taken over the full requested size, not the visible part, so clipping hides
    // pixels without moving the others. This differs from the in-place branch, which mirrors what
    // remains after cutting.
    for (int64_t j = rows.lo; j <= rows.hi; ++j) {
        int64_t sourceRow = my ? int64_t(sy) + height - 1 - j : int64_t(sy) + j;
        uint8_t* d = rasterAt(destination, int32_t(dx + columns.lo), int32_t(dy + j));
        const uint8_t* s = source->pixels + size_t(sourceRow) * source->rowLength;
        // The destination advances one pixel at a time while the source column runs up or down, so
        // a plain pixel copy serves both directions.
        for (int64_t i = columns.lo; i <= columns.hi; ++i, d += pb)
            memcpy(d, s + size_t(mx ? int64_t(sx) + width - 1 - i : int64_t(sx) + i) * pb, pb);
    }
    rasterStoreLastBox(destination, int32_t(dx + columns.lo), int32_t(dy + rows.lo), int32_t(dx + columns.hi),
                       int32_t(dy + rows.hi));
    return 0;
}

// The sheared copy of either depth.
int32_t shearCopy(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t shearX, int32_t shearY,
                  RasterCanvas* source, int32_t sx, int32_t sy, int32_t width, int32_t height)
{
    // With no shear on either axis nothing is copied, not even a straight copy, and the last box
    // keeps its old value.
    if ((shearX == 0 && shearY == 0) || width <= 0 || height <= 0)
        return 0;
    RasterCanvas* d = destination;
    size_t pb = size_t(rasterPixelBytes(destination));
    // Along the sheared axis: offsets k of the source run that lie in the source and land in the
    // clip once shifted.
    if (shearX != 0) {
        // A non-zero shearX takes this branch and returns, so shearY has no effect then. Whole
        // rows are shifted, and a row outside the source or the clip is skipped without ending the
        // copy.
        for (int64_t i = 0; i < height; ++i) {
            int64_t row = int64_t(sy) + i, to = int64_t(dy) + i;
            if (row < 0 || row >= source->height || to < d->clipTop || to > d->clipBottom)
                continue;
            // The shift grows with the row's place in the full height, so clipping does not change
            // the slant. With height 10 and shearX 20, row 0 is not shifted and row 5 moves 10
            // pixels to the right; a negative shearX moves rows left.
            int64_t start = int64_t(dx) + rasterMulDiv(int32_t(i), shearX, height);
            RasterRange k = visibleRange(width, sx, source->width, start, d->clipLeft, d->clipRight);
            if (!k.empty())
                memmove(rasterAt(d, int32_t(start + k.lo), int32_t(to)),
                        rasterAt(source, int32_t(sx + k.lo), int32_t(row)), size_t(k.size()) * pb);
        }
        // The box is worked out from the arguments, not from the pixels written: the straight
        // rectangle, widened by the shear on the side it leans to and by one pixel all round, then
        // cut to the clip.
        rasterStoreLastBox(
            d, std::max<int32_t>(d->clipLeft, rasterClamp32(int64_t(dx) - 1 + std::min(shearX, 0))),
            std::max<int32_t>(d->clipTop, rasterClamp32(int64_t(dy) - 1)),
            std::min<int32_t>(d->clipRight, rasterClamp32(int64_t(dx) + width + std::max(shearX, 0))),
            std::min<int32_t>(d->clipBottom, rasterClamp32(int64_t(dy) + height)));
        return 0;
    }
    // The vertical shear works column by column. Pixels of a column are not adjacent in memory, so
    // they are copied one at a time, and an empty range simply runs no turns of the inner loop.
    for (int64_t i = 0; i < width; ++i) {
        int64_t column = int64_t(sx) + i, to = int64_t(dx) + i;
        if (column < 0 || column >= source->width || to < d->clipLeft || to > d->clipRight)
            continue;
        int64_t start = int64_t(dy) + rasterMulDiv(int32_t(i), shearY, width);
        RasterRange k = visibleRange(height, sy, source->height, start, d->clipTop, d->clipBottom);
        for (int64_t r = k.lo; r <= k.hi; ++r)
            memmove(rasterAt(d, int32_t(to), int32_t(start + r)),
                    rasterAt(source, int32_t(column), int32_t(sy + r)), pb);
    }
    // The same box as for the horizontal shear, with the shear added to the top when negative and
    // to the bottom when positive.
    rasterStoreLastBox(
        d, std::max<int32_t>(d->clipLeft, rasterClamp32(int64_t(dx) - 1)),
        std::max<int32_t>(d->clipTop, rasterClamp32(int64_t(dy) - 1 + std::min(shearY, 0))),
        std::min<int32_t>(d->clipRight, rasterClamp32(int64_t(dx) + width)),
        std::min<int32_t>(d->clipBottom, rasterClamp32(int64_t(dy) + height + std::max(shearY, 0))));
    return 0;
}

} // namespace

// The 8-bit entry to mirrorCopy. The mirror bits may be combined, and with neither set the copy is
// straight.
int32_t rasterMirrorBlit(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                         int32_t sy, int32_t width, int32_t height, int32_t mirror)
{
    return bothAt(destination, source, 8)
               ? mirrorCopy(destination, dx, dy, source, sx, sy, width, height, mirror)
               : 0;
}

int32_t rasterMirror(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                     int32_t sy, int32_t width, int32_t height, int32_t mirror)
{
    return bothAt(destination, source, 24)
               ? mirrorCopy(destination, dx, dy, source, sx, sy, width, height, mirror)
               : 0;
}

// Gives 0 whether pixels were drawn or not; the last box is stored when a shear was carried out.
int32_t rasterShearBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t shearX, int32_t shearY,
                        RasterCanvas* source, int32_t sx, int32_t sy, int32_t width, int32_t height)
{
    return bothAt(destination, source, 8)
               ? shearCopy(destination, dx, dy, shearX, shearY, source, sx, sy, width, height)
               : 0;
}

int32_t rasterShear(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t shearX, int32_t shearY,
                    RasterCanvas* source, int32_t sx, int32_t sy, int32_t width, int32_t height)
{
    return bothAt(destination, source, 24)
               ? shearCopy(destination, dx, dy, shearX, shearY, source, sx, sy, width, height)
               : 0;
}

namespace
{

// Copies byte i of the row where allowed(i) says so.
template <typename Allowed>
uint8_t* rowCopyWhere(uint8_t* destination, const uint8_t* source, int32_t length, Allowed allowed)
{
    // The test runs just before its byte is written, so a predicate that looks at the destination
    // sees the value about to be replaced.
    for (int32_t i = 0; i < length; ++i)
        if (allowed(i))
            destination[i] = source[i];
    // Returns the position after the row, counting skipped bytes too, so calls can be chained
    // along a row. A negative length copies nothing and must not move the pointer backward, hence
    // the max.
    return destination + std::max(length, 0);
}

} // namespace

// The mask runs parallel to the row, one byte for each pixel, and a zero byte lets the pixel
// through.
uint8_t* rasterRowCopyMasked(uint8_t* destination, const uint8_t* source, int32_t length, const uint8_t* mask)
{
    return rowCopyWhere(destination, source, length, [&](int32_t i) { return mask[i] == 0; });
}

// The table is indexed by the source value, so it needs 256 entries. A non-zero entry makes that
// value transparent: with keyTable[5] = 1, source bytes of 5 leave the destination as it is.
uint8_t* rasterRowCopyKeyed(uint8_t* destination, const uint8_t* source, int32_t length,
                            const uint8_t* keyTable)
{
    return rowCopyWhere(destination, source, length, [&](int32_t i) { return !keyTable[source[i]]; });
}

// Here the table is indexed by the value already in the destination: a non-zero entry shields
// pixels of that value from being overwritten, whatever the source holds.
uint8_t* rasterRowCopyProtected(uint8_t* destination, const uint8_t* source, int32_t length,
                                const uint8_t* protectTable)
{
    return rowCopyWhere(destination, source, length,
                        [&](int32_t i) { return !protectTable[destination[i]]; });
}

// A byte is copied when both tables give 0. The protect table is consulted after the source value
// has passed the key table.
uint8_t* rasterRowCopyKeyedProtected(uint8_t* destination, const uint8_t* source, int32_t length,
                                     const uint8_t* keyTable, const uint8_t* protectTable)
{
    return rowCopyWhere(destination, source, length,
                        [&](int32_t i) { return !keyTable[source[i]] && !protectTable[destination[i]]; });
}
