// Stretches, zooms, row-table copies, tiles and rotation.
#include "imaging/rasterscale.h"

#include "imaging/rasterblit.h"
#include "imaging/rastercore.h"
#include "imaging/rasterrange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The module-wide column and row tables: source coordinates per destination column and row.
int32_t* gColumns = nullptr;
// Capacity in entries, not bytes. The tables only grow and are refilled by each mappedBlit, so
// their contents mean nothing between calls, and two calls must not overlap in time.
size_t gColumnCount = 0;
int32_t* gRows = nullptr;
size_t gRowCount = 0;

bool growTable(int32_t** table, size_t* count, size_t need)
{
    if (need <= *count)
        return true;
    // The result goes to a separate variable because a failed realloc leaves the old block
    // allocated; table and count then still describe it.
    int32_t* grown = static_cast<int32_t*>(realloc(*table, need * sizeof(int32_t)));
    if (!grown)
        return false;
    *table = grown;
    *count = need;
    return true;
}

// No real row is negative, so -1 can mark a skipped row both in gRows and as the result of a row
// mapping.
constexpr int64_t kNoRow = -1;

int64_t floorMod(int64_t a, int64_t m)
{
    // The % operator takes the sign of the dividend, so -1 % 4 is -1 and becomes 3. The modulus
    // must be positive.
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

int64_t floorDiv(int64_t a, int64_t b)
{
    // Division truncates towards zero; an inexact quotient of mixed signs is moved down by one, so
    // -7 / 4 gives -2 instead of -1.
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

RasterRect canvasRect(const RasterCanvas* c)
{
    // Inclusive corners: a canvas of width 0 gives right = -1, an empty rectangle.
    return RasterRect{0, 0, int32_t(c->width) - 1, int32_t(c->height) - 1};
}

// A pixel block of either depth as the geometric copies see it.
struct View {
    uint8_t* pixels;
    // Bytes from one row to the next, which is separate from width * pixelBytes.
    uint32_t rowLength;
    int64_t width, height;
    size_t pixelBytes;
    uint8_t* row(int64_t y) const { return pixels + size_t(y) * rowLength; }
};

View viewOf(const RasterCanvas* c)
{
    // The view borrows the canvas's pixels, so it must not outlive them.
    return View{c->pixels, c->rowLength, c->width, c->height, size_t(rasterPixelBytes(c))};
}

// Both canvases drawable at the given depth.
bool bothAt(const RasterCanvas* a, const RasterCanvas* b, int32_t bits)
{
    return rasterIsDrawable(a) && rasterIsDrawable(b) && a->bitsPerPixel == bits && b->bitsPerPixel == bits;
}

// Besides steering mappedBlit, these values reach the outside as the result of rasterStretch24.
enum : int32_t {
    kMappedDone = 0,
    kMappedNoTable = 1,
    kMappedNothing = 2,
};

// Writes the destination rectangle (dx, dy, dw, dh), cut to bounds: destination pixel
// (dx + j, dy + i) takes source pixel (columnOf(j), rowOf(i)). Columns whose source lies outside the
// source are cut from the ends (columnOf is monotone or always inside); rows whose source lies
// outside are skipped. A plain copy; a destination row with the previous row's source row is a copy
// of it. kMappedNoTable when the tables cannot grow, kMappedNothing when nothing is visible.
template <typename ColumnOf, typename RowOf>
int32_t mappedBlit(View d, int64_t dx, int64_t dy, int64_t dw, int64_t dh, RasterRect bounds, View s,
                   ColumnOf columnOf, RowOf rowOf)
{
    // Ranges hold offsets within the destination rectangle, not canvas columns. With dx = -3, dw =
    // 10 and bounds 0 to 99, {0, 9} meets {3, 102} and leaves {3, 9}.
    RasterRange js =
        rasterRangeMeet(RasterRange{0, dw - 1}, RasterRange{bounds.left - dx, bounds.right - dx});
    RasterRange is =
        rasterRangeMeet(RasterRange{0, dh - 1}, RasterRange{bounds.top - dy, bounds.bottom - dy});
    if (js.empty() || is.empty())
        return kMappedNothing;
    auto columnInside = [&](int64_t j) {
        int64_t x = columnOf(j);
        return x >= 0 && x < s.width;
    };
    // Only the ends are tested. A new column mapping must therefore be monotone or stay inside the
    // source, or columns in the middle could read outside the row.
    while (!js.empty() && !columnInside(js.lo))
        ++js.lo;
    while (!js.empty() && !columnInside(js.hi))
        --js.hi;
    if (js.empty())
        return kMappedNothing;
    // Sized for the visible part only; entries are indexed from js.lo and is.lo.
    if (!growTable(&gColumns, &gColumnCount, size_t(js.size())) ||
        !growTable(&gRows, &gRowCount, size_t(is.size())))
        return kMappedNoTable;
    // Worked out once here, so that the mapping is not repeated for each row.
    for (int64_t j = js.lo; j <= js.hi; ++j)
        gColumns[j - js.lo] = int32_t(columnOf(j));
    bool any = false;
    for (int64_t i = is.lo; i <= is.hi; ++i) {
        int64_t y = rowOf(i);
        bool inside = y >= 0 && y < s.height;
        // The test is made in 64 bits before the narrowing, so a far-off row cannot wrap into a
        // valid one.
        gRows[i - is.lo] = inside ? int32_t(y) : int32_t(kNoRow);
        any = any || inside;
    }
    // Leaves before the first write when each row falls outside the source.
    if (!any)
        return kMappedNothing;
    size_t n = size_t(js.size()), pb = d.pixelBytes;
    const uint8_t* previous = nullptr;
    int32_t previousRow = int32_t(kNoRow);
    for (int64_t i = is.lo; i <= is.hi; ++i) {
        int32_t sourceRow = gRows[i - is.lo];
        if (sourceRow == kNoRow) {
            // After a gap the next row is gathered from the source again.
            previous = nullptr;
            continue;
        }
        uint8_t* out = d.row(dy + i) + size_t(dx + js.lo) * pb;
        const uint8_t* in = s.row(sourceRow);
        // Enlarging by 3 gathers one row and copies it twice. Within a single pixel block the
        // shortcut is off, because an earlier write may have changed the source row since it was
        // last read.
        if (previous && sourceRow == previousRow && d.pixels != s.pixels)
            memcpy(out, previous, n * pb);
        else if (pb == 3)
            run24Gather(out, in, gColumns, int32_t(n));
        else
            for (size_t j = 0; j < n; ++j)
                out[j] = in[gColumns[j]];
        previous = out;
        previousRow = sourceRow;
    }
    return kMappedDone;
}

// How one axis of a zoom maps destination offsets to source offsets.
struct Axis {
    int64_t factor; // > 0: each source pixel repeated factor times
    int64_t step;   // > 0: every step-th source pixel
    int64_t start;  // source offset of destination offset 0 when reducing (the half step or 0)
    // A factor of 3 maps 0, 1, 2, 3 to 0, 0, 0, 1. A step of 4 with the half step maps 0, 1, 2 to
    // 2, 6, 10, the middle of each group. The factor is tested first, so step and start count only
    // when it is 0.
    int64_t map(int64_t k) const { return factor > 0 ? k / factor : start + k * step; }
};

Axis enlarge(int64_t factor)
{
    // The floor of 1 matters when just one axis is enlarged: axesXY turns zooms 32 and 8 into
    // factors 2 and 0, and the second is then drawn at 1:1. A factor of 0 would also make map take
    // the reducing branch.
    return Axis{std::max<int64_t>(factor, 1), 0, 0};
}

Axis reduce(int64_t step, bool halfStep)
{
    return Axis{0, step, halfStep ? step / 2 : 0};
}

// The zoomed copy into (dx, dy, dw, dh) within the destination clip. With bottomUp the vertical
// replication is aligned at the bottom: destination row dh - 1 - k takes source row
// sy + sh - 1 - k / factor.
void zoomCopy(RasterCanvas* d, int32_t dx, int32_t dy, int32_t dw, int32_t dh, RasterCanvas* s, int32_t sx,
              int32_t sy, int32_t sh, Axis ax, Axis ay, bool bottomUp)
{
    auto columnOf = [&](int64_t j) { return int64_t(sx) + ax.map(j); };
    auto rowOf = [&](int64_t i) {
        // Counting from the last row puts an incomplete group at the top: factor 2 with dh = 5, sh
        // = 3 and sy = 0 gives rows 0, 1, 1, 2, 2 from top to bottom, where the other order gives
        // 0, 0, 1, 1, 2.
        if (bottomUp && ay.factor > 0)
            return int64_t(sy) + sh - 1 - (int64_t(dh) - 1 - i) / ay.factor;
        return int64_t(sy) + ay.map(i);
    };
    // The mapping result is dropped: having nothing visible is no error for a zoom.
    mappedBlit(viewOf(d), dx, dy, dw, dh, rasterClipOf(d), viewOf(s), columnOf, rowOf);
}

// The 1:1 transfer of either depth by the destination's transfer type.
void copyOneToOne(RasterCanvas* d, int32_t dx, int32_t dy, RasterCanvas* s, int32_t sx, int32_t sy, int32_t w,
                  int32_t h)
{
    if (d->bitsPerPixel == 24)
        rasterCopyRect(d, dx, dy, s, sx, sy, w, h);
    else
        rasterBlit(d, dx, dy, s, sx, sy, w, h);
}

// The zoom of either depth (the caller has checked the canvases).
int32_t zoomBlit(RasterCanvas* d, int32_t dx, int32_t dy, int32_t dw, int32_t dh, RasterCanvas* s, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh, int32_t zoom, int32_t bottomUp, int32_t unit)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return 1;
    // Must precede the divisions below, as unit / zoom would divide by zero.
    if (zoom <= 0)
        return 0;
    // Same size goes through the canvas's own transfer, not the plain copy of zoomCopy, and covers
    // the smaller of the two rectangles.
    if (zoom == unit) {
        copyOneToOne(d, dx, dy, s, sx, sy, std::min(dw, sw), std::min(dh, sh));
    } else if (zoom > unit) {
        // Only whole factors exist: with unit 16, a zoom of 40 gives 2, and 17 to 31 give 1.
        Axis a = enlarge(zoom / unit);
        zoomCopy(d, dx, dy, dw, dh, s, sx, sy, sh, a, a, bottomUp != 0);
    } else {
        // The step is truncated as well: unit 16 and zoom 5 give step 3 from offset 1, so source
        // offsets 1, 4, 7 are taken.
        Axis a = reduce(unit / zoom, true);
        zoomCopy(d, dx, dy, dw, dh, s, sx, sy, sh, a, a, false);
    }
    return 0;
}

// The two axes of rasterZoomBlitXY and the zoomed tiles: both enlarged when either zoom is above
// 16, else both reduced without the half step.
void axesXY(int32_t zoomX, int32_t zoomY, Axis* ax, Axis* ay)
{
    // The choice is made for both axes together. Zooms must be positive here, since the other
    // branch divides by them.
    if (zoomX > 16 || zoomY > 16) {
        *ax = enlarge(zoomX / 16);
        *ay = enlarge(zoomY / 16);
    } else {
        *ax = reduce(16 / zoomX, false);
        *ay = reduce(16 / zoomY, false);
    }
}

// The source rectangle of a tile cut to the source, the destination cut to the clip and the phase
// reduced into the source rectangle; false when either is empty.
bool tileFrame(RasterCanvas* d, int32_t dx, int32_t dy, int32_t dw, int32_t dh, RasterCanvas* s,
               int32_t* phaseX, int32_t* phaseY, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
               RasterRect* r, RasterRect* visible)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return false;
    // The far corner is inclusive and summed in 64 bits, then clamped to fit the rectangle's
    // fields.
    RasterRect source{sx, sy, rasterClamp32(int64_t(sx) + sw - 1), rasterClamp32(int64_t(sy) + sh - 1)};
    if (rasterIntersectRect(source, canvasRect(s), r) != 0)
        return false;
    RasterRect target{dx, dy, rasterClamp32(int64_t(dx) + dw - 1), rasterClamp32(int64_t(dy) + dh - 1)};
    if (rasterIntersectRect(target, rasterClipOf(d), visible) != 0)
        return false;
    *phaseX = int32_t(r->left + floorMod(int64_t(*phaseX) - r->left, int64_t(r->right) - r->left + 1));
    *phaseY = int32_t(r->top + floorMod(int64_t(*phaseY) - r->top, int64_t(r->bottom) - r->top + 1));
    // Both phases now lie inside r, whatever their sign was: with r.left = 10, a tile width of 4
    // and a phase of 8, floorMod(-2, 4) = 2 gives column 12.
    return true;
}

} // namespace

namespace
{

// The stretch of either depth: destination (dx, dy, dw, dh) from source (sx, sy, sw, sh), cut to
// both blocks.
int32_t stretch(View d, int32_t dx, int32_t dy, int32_t dw, int32_t dh, View s, int32_t sx, int32_t sy,
                int32_t sw, int32_t sh)
{
    // Also keeps dw and dh from being zero divisors in the mappings below.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return kMappedDone;
    RasterRect bounds{0, 0, rasterClamp32(d.width - 1), rasterClamp32(d.height - 1)};
    // Each offset is scaled on its own from the rectangle's corner, so no error adds up along the
    // row and clipping does not shift the picture. With sw = 3 and dw = 6, offset 4 takes source
    // offset 2.
    return mappedBlit(
        d, dx, dy, dw, dh, bounds, s, [&](int64_t j) { return int64_t(sx) + rasterMulDiv64(j, sw, dw); },
        [&](int64_t i) { return int64_t(sy) + rasterMulDiv64(i, sh, dh); });
}

// Destination row dy + i takes width pixels of source row rowNumbers[firstIndex + i] from sx.
void copyRows(RasterCanvas* d, int32_t dx, int32_t dy, RasterCanvas* s, int32_t sx, int32_t firstIndex,
              int32_t width, int32_t height, const int32_t* rowNumbers, int32_t rowNumberCount)
{
    mappedBlit(
        viewOf(d), dx, dy, width, height, canvasRect(d), viewOf(s),
        [&](int64_t j) { return int64_t(sx) + j; },
        [&](int64_t i) {
            // Indices beyond the table skip their row and leave the destination as it was; so do
            // table entries outside the source, which mappedBlit rejects. With firstIndex = 2, row
            // 3 uses entry 5.
            int64_t at = int64_t(firstIndex) + i;
            return (at >= 0 && at < rowNumberCount) ? int64_t(rowNumbers[at]) : kNoRow;
        });
    // The box is one pixel larger on each side: the last column drawn is dx + width - 1. It comes
    // from the requested rectangle, not from what was visible.
    rasterStoreLastBox(d, rasterClamp32(int64_t(dx) - 1), rasterClamp32(int64_t(dy) - 1),
                       rasterClamp32(int64_t(dx) + width), rasterClamp32(int64_t(dy) + height));
}

int32_t zoomXY(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
               RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoomX,
               int32_t zoomY, int32_t bottomUpOrder)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return 1;
    // Keeps zero zooms away from axesXY, which divides by them.
    if (zoomX <= 0 || zoomY <= 0)
        return 0;
    // 16 stands for 1:1. Both axes must have it to use the transfer type; a mixed pair is a plain
    // copy through zoomCopy.
    if (zoomX == 16 && zoomY == 16) {
        copyOneToOne(destination, dx, dy, source, sx, sy, std::min(dw, sw), std::min(dh, sh));
        return 0;
    }
    Axis ax, ay;
    axesXY(zoomX, zoomY, &ax, &ay);
    zoomCopy(destination, dx, dy, dw, dh, source, sx, sy, sh, ax, ay, bottomUpOrder != 0);
    return 0;
}

// Tiles the destination with the source rectangle at the phase, by the transfer type.
int32_t tile(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, RasterCanvas* source,
             int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy, int32_t sw, int32_t sh)
{
    RasterRect r, v;
    // On success the phases are already wrapped into r, which the run lengths below depend on.
    if (!tileFrame(destination, dx, dy, dw, dh, source, &phaseX, &phaseY, sx, sy, sw, sh, &r, &v))
        return -1;
    // Tiling within one pixel block uses the plain move mode, whatever transfer type the canvas
    // has set.
    int32_t mode = destination->pixels == source->pixels ? kRasterMoveCopy : rasterTransferType(destination);
    bool viaScratch = (destination->flags & kRasterScratchRows) != 0;
    int32_t pb = rasterPixelBytes(destination);
    int64_t tileHeight = int64_t(r.bottom) - r.top + 1;
    int64_t width = int64_t(v.right) - v.left + 1;
    for (int64_t b = 0; b <= int64_t(v.bottom) - v.top; ++b) {
        // Rows wrap inside the tile: r.top = 10, a height of 4 and phase 12 give rows 12, 13, 10,
        // 11, 12. Row 0 of the count is the first visible row.
        int32_t sourceRow = int32_t(r.top + floorMod(int64_t(phaseY) - r.top + b, tileHeight));
        int64_t a = 0, column = phaseX;
        while (a < width) {
            // The first run goes from the phase to the tile's right edge, later ones start at
            // r.left, and the last is cut to the space left. A tile of columns 0 to 3 at phase 2
            // fills 9 pixels in runs of 2, 4 and 3. As column never passes r.right, n is at least
            // 1 and the loop ends.
            int64_t n = std::min<int64_t>(r.right - column + 1, width - a);
            rasterMoveRectCore(destination->pixels, destination->rowLength, int32_t(v.left + a),
                               int32_t(v.top + b), source->pixels, source->rowLength, int32_t(column),
                               sourceRow, int32_t(n), 1, mode, viaScratch, pb);
            a += n;
            column = r.left;
        }
    }
    return 0;
}

// The zoomed tiling of either depth over the tile (sx, sy, sw, sh).
int32_t tileZoom(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                 RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy, int32_t sw,
                 int32_t sh, int32_t zoomX, int32_t zoomY)
{
    if (zoomX <= 0 || zoomY <= 0)
        return 0;
    // Unscaled tiles go to tile and so obey the transfer type; the scaled path below is a plain
    // copy.
    if (zoomX == 16 && zoomY == 16)
        return tile(destination, dx, dy, dw, dh, source, phaseX, phaseY, sx, sy, sw, sh);
    RasterRect r, v;
    if (!tileFrame(destination, dx, dy, dw, dh, source, &phaseX, &phaseY, sx, sy, sw, sh, &r, &v))
        return -1;
    Axis ax, ay;
    axesXY(zoomX, zoomY, &ax, &ay);
    int64_t tileWidth = int64_t(r.right) - r.left + 1, tileHeight = int64_t(r.bottom) - r.top + 1;
    int64_t columnFactor = ax.factor > 0 ? ax.factor : 1, rowFactor = ay.factor > 0 ? ay.factor : 1;
    // The advance is wrapped into the tile, so the result is always inside the source, as
    // mappedBlit requires of a mapping that is not monotone. Factor 2 with tile columns 0 to 2 at
    // phase 1 gives 1, 1, 2, 2, 0, 0; step 2 over 5 columns from phase 0 gives 0, 2, 4, 1, 3.
    auto columnOf = [&](int64_t a) {
        int64_t advance = ax.factor > 0 ? a / columnFactor : a * ax.step;
        return r.left + floorMod(int64_t(phaseX) - r.left + advance, tileWidth);
    };
    auto rowOf = [&](int64_t b) {
        int64_t advance = ay.factor > 0 ? b / rowFactor : b * ay.step;
        return r.top + floorMod(int64_t(phaseY) - r.top + advance, tileHeight);
    };
    // The visible rectangle serves as both target and bounds, so offset 0 is its corner and that
    // pixel takes the phase.
    mappedBlit(viewOf(destination), v.left, v.top, int64_t(v.right) - v.left + 1,
               int64_t(v.bottom) - v.top + 1, v, viewOf(source), columnOf, rowOf);
    return 0;
}

} // namespace

uint8_t* rasterExpandRow(uint8_t* destination, const uint8_t* source, int32_t destinationLength,
                         int32_t factor)
{
    if (destinationLength <= 0)
        return destination;
    if (factor <= 1) {
        // memmove allows the two rows to overlap, which the expanding loop below does not.
        memmove(destination, source, size_t(destinationLength));
        return destination;
    }
    // Whole groups first, then the remainder: length 10 and factor 4 write source[0] and source[1]
    // four times each and source[2] twice. source[k] is read only if there is a remainder.
    int32_t k = destinationLength / factor, r = destinationLength % factor;
    uint8_t* out = destination;
    for (int32_t i = 0; i < k; ++i, out += factor)
        memset(out, source[i], size_t(factor));
    if (r > 0)
        memset(out, source[k], size_t(r));
    return destination;
}

int32_t rasterStretchBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                          RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh)
{
    if (!bothAt(destination, source, 8) || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return 0;
    stretch(viewOf(destination), dx, dy, dw, dh, viewOf(source), sx, sy, sw, sh);
    // Based on the requested rectangle with a margin of one pixel, even where the copy was cut.
    rasterStoreLastBox(destination, rasterClamp32(int64_t(dx) - 1), rasterClamp32(int64_t(dy) - 1),
                       rasterClamp32(int64_t(dx) + dw), rasterClamp32(int64_t(dy) + dh));
    return 0;
}

int32_t rasterStretch24(uint8_t* destination, int32_t destinationWidth, uint32_t destinationRow,
                        int32_t destinationHeight, int32_t x, int32_t y, int32_t w, int32_t h,
                        const uint8_t* source, int32_t sourceWidth, uint32_t sourceRow, int32_t sourceHeight,
                        int32_t sx, int32_t sy, int32_t sw, int32_t sh)
{
    if (!destination || !source)
        return kMappedNothing;
    View d{destination, destinationRow, destinationWidth, destinationHeight, 3};
    // The cast only fits the shared View type; stretch reads this block and writes to the other.
    View s{const_cast<uint8_t*>(source), sourceRow, sourceWidth, sourceHeight, 3};
    return stretch(d, x, y, w, h, s, sx, sy, sw, sh);
}

int32_t rasterStretch(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh)
{
    if (!bothAt(destination, source, 24))
        return 0;
    // Sizes of zero or less are turned away inside stretch, before it divides.
    stretch(viewOf(destination), dx, dy, dw, dh, viewOf(source), sx, sy, sw, sh);
    rasterStoreLastBox(destination, rasterClamp32(int64_t(dx) - 1), rasterClamp32(int64_t(dy) - 1),
                       rasterClamp32(int64_t(dx) + dw), rasterClamp32(int64_t(dy) + dh));
    return 0;
}

int32_t rasterBlitRowsIndexed(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source,
                              int32_t sx, int32_t firstIndex, int32_t width, int32_t height,
                              const int32_t* rowNumbers, int32_t rowNumberCount)
{
    // A missing table, like a wrong depth, is passed over silently with result 0.
    if (bothAt(destination, source, 8) && rowNumbers)
        copyRows(destination, dx, dy, source, sx, firstIndex, width, height, rowNumbers, rowNumberCount);
    return 0;
}

int32_t rasterCopyRows(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                       int32_t firstIndex, int32_t width, int32_t height, const int32_t* rowTable,
                       int32_t tableLength)
{
    if (bothAt(destination, source, 24) && rowTable)
        copyRows(destination, dx, dy, source, sx, firstIndex, width, height, rowTable, tableLength);
    return 0;
}

int32_t rasterZoomBlit16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                         int32_t bottomUpOrder)
{
    if (!bothAt(destination, source, 8))
        return 0;
    // 16 is full size here, so 32 doubles and 8 halves.
    return zoomBlit(destination, dx, dy, dw, dh, source, sx, sy, sw, sh, zoom, bottomUpOrder, 16);
}

int32_t rasterZoomBlit256(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                          RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                          int32_t bottomUpOrder)
{
    if (!bothAt(destination, source, 8))
        return 0;
    // The finer unit does not give fractional enlargement: 512 doubles, but 384 still yields
    // factor 1. It does allow steps above 16, such as 256 / 8 = 32.
    return zoomBlit(destination, dx, dy, dw, dh, source, sx, sy, sw, sh, zoom, bottomUpOrder, 256);
}

int32_t rasterZoom16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                     int32_t bottomUpOrder)
{
    if (!bothAt(destination, source, 24))
        return 0;
    return zoomBlit(destination, dx, dy, dw, dh, source, sx, sy, sw, sh, zoom, bottomUpOrder, 16);
}

int32_t rasterZoom256(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoom,
                      int32_t bottomUpOrder)
{
    if (!bothAt(destination, source, 24))
        return 0;
    return zoomBlit(destination, dx, dy, dw, dh, source, sx, sy, sw, sh, zoom, bottomUpOrder, 256);
}

int32_t rasterZoomBlitXY(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoomX,
                         int32_t zoomY, int32_t bottomUpOrder)
{
    if (!bothAt(destination, source, 8))
        return 0;
    return zoomXY(destination, dx, dy, dw, dh, source, sx, sy, sw, sh, zoomX, zoomY, bottomUpOrder);
}

int32_t rasterZoomXY16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                       RasterCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t zoomX,
                       int32_t zoomY, int32_t bottomUpOrder)
{
    if (!bothAt(destination, source, 24))
        return 0;
    return zoomXY(destination, dx, dy, dw, dh, source, sx, sy, sw, sh, zoomX, zoomY, bottomUpOrder);
}

int32_t rasterTileBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                       RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh)
{
    if (!bothAt(destination, source, 8))
        return 0;
    return tile(destination, dx, dy, dw, dh, source, phaseX, phaseY, sx, sy, sw, sh);
}

int32_t rasterTileRect(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                       RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh)
{
    if (!bothAt(destination, source, 24))
        return 0;
    return tile(destination, dx, dy, dw, dh, source, phaseX, phaseY, sx, sy, sw, sh);
}

int32_t rasterTileZoomBlit(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                           int32_t sw, int32_t sh, int32_t zoomX, int32_t zoomY, int32_t bottomUpOrder)
{
    (void)bottomUpOrder;
    if (!bothAt(destination, source, 8))
        return 0;
    return tileZoom(destination, dx, dy, dw, dh, source, phaseX, phaseY, sx, sy, sw, sh, zoomX, zoomY);
}

int32_t rasterTileZoom16(RasterCanvas* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         RasterCanvas* source, int32_t phaseX, int32_t phaseY, int32_t sx, int32_t sy,
                         int32_t sw, int32_t sh, int32_t zoomX, int32_t zoomY, int32_t bottomUpOrder)
{
    (void)bottomUpOrder;
    // Two results share this exit: 0 for canvases of the wrong depth, -1 for an empty tile.
    if (!bothAt(destination, source, 24) || sw <= 0 || sh <= 0)
        return bothAt(destination, source, 24) ? -1 : 0;
    // This tiling leaves out the tile's last column and row; a tile one pixel wide or high keeps
    // its one column or row.
    RasterRect t;
    if (rasterIntersectRect(
            RasterRect{sx, sy, rasterClamp32(int64_t(sx) + sw - 1), rasterClamp32(int64_t(sy) + sh - 1)},
            canvasRect(source), &t) != 0)
        return -1;
    // The corners are inclusive, so right - left is already the width less one: columns 0 to 7
    // tile with 7, while a single column gives 0 and is raised to 1.
    int32_t w = std::max(t.right - t.left, 1), h = std::max(t.bottom - t.top, 1);
    return tileZoom(destination, dx, dy, dw, dh, source, phaseX, phaseY, t.left, t.top, w, h, zoomX, zoomY);
}

int64_t fixAffine(int32_t m0, int32_t m1, int32_t m2, int64_t x, int64_t y)
{
    // Coordinates and matrix are both 16.16, so each product carries 32 fraction bits and is
    // shifted back by 16. The offset m2 is already 16.16 and is added as it is.
    return ((int64_t(m0) * x) >> 16) + ((int64_t(m1) * y) >> 16) + m2;
}

int64_t fixAffineInt(int32_t m0, int32_t m1, int32_t m2, int64_t x, int64_t y)
{
    // Whole-number coordinates leave the product in 16.16, so nothing is shifted: m0 = 32768 (one
    // half) and x = 3 give 98304, which is 1.5.
    return int64_t(m2) + int64_t(m0) * x + int64_t(m1) * y;
}

namespace
{

// The 16.16 rotation matrix about (cx, cy): rows (m0, m1, m2) and (m3, m4, m5).
struct Rotation {
    int32_t m[6];
};

Rotation rotationAbout(double angle, int32_t cx, int32_t cy)
{
    // The angle is in degrees as 16.16, so 90 degrees is 90 * 65536; the factor is pi / 180.
    double t = angle * 0.01745329252 / 65536.0;
    double c = std::cos(t), s = std::sin(t);
    // Rounded to the nearest 1/65536: truncated, cos 180 degrees would be -65535/65536 and a half
    // turn would come out shifted by a pixel.
    auto fix = [](double v) { return int32_t(std::llround(v * 65536.0)); };
    Rotation r;
    r.m[0] = fix(c);
    r.m[1] = fix(-s);
    // The two offsets hold the centre still: c * cx - s * cy + cx * (1 - c) + cy * s is cx again,
    // and m[5] does the same for cy.
    r.m[2] = fix(cx * (1.0 - c) + cy * s);
    r.m[3] = fix(s);
    r.m[4] = fix(c);
    r.m[5] = fix(cy * (1.0 - c) - cx * s);
    return r;
}

bool fixRange(int64_t v)
{
    // The whole numbers that a 16.16 value can hold in 32 bits.
    return v >= -32768 && v <= 32767;
}

// The rotation of either depth.
int32_t rotate(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
               int32_t sy, int32_t sw, int32_t sh, int32_t cx, int32_t cy, int32_t angle)
{
    size_t pb = size_t(rasterPixelBytes(destination));
    // Without this the clamp to width - 1 and height - 1 further down would have no valid pixel to
    // name.
    if (source->width == 0 || source->height == 0)
        return 1;
    int64_t right = int64_t(sx) + sw - 1, bottom = int64_t(sy) + sh - 1;
    if (sw <= 0 || sh <= 0 || !fixRange(sx) || !fixRange(sy) || !fixRange(right) || !fixRange(bottom) ||
        !fixRange(cx) || !fixRange(cy))
        return 1;
    Rotation f = rotationAbout(angle, cx, cy);
    // The corners go round the rectangle, so each one and the next form an edge, and the last
    // joins the first.
    int64_t corner[4][2] = {{sx, sy}, {right, sy}, {right, bottom}, {sx, bottom}};
    int64_t px[4], py[4];
    for (int k = 0; k < 4; ++k) {
        int64_t x = corner[k][0] * 65536, y = corner[k][1] * 65536;
        px[k] = fixAffine(f.m[0], f.m[1], f.m[2], x, y);
        py[k] = fixAffine(f.m[3], f.m[4], f.m[5], x, y);
    }
    int64_t firstRow = INT64_MAX, lastRow = INT64_MIN, minX = INT64_MAX, maxX = INT64_MIN;
    for (int k = 0; k < 4; ++k) {
        firstRow = std::min(firstRow, py[k] / 65536);
        lastRow = std::max(lastRow, py[k] / 65536);
        minX = std::min(minX, px[k] / 65536);
        maxX = std::max(maxX, px[k] / 65536);
    }
    // A result less than two rows high is not drawn and counts as a failure.
    if (lastRow - firstRow + 1 < 2)
        return 1;
    // Only the rows that land inside the clip get a span.
    int64_t shiftX = int64_t(dx) - cx, shiftY = int64_t(dy) - cy;
    // Rows and columns are kept in the source's frame, and the shift moves the centre (cx, cy)
    // onto (dx, dy). With dy = 50 and cy = 10 the shift is 40, so a clip from row 0 starts at row
    // -40.
    RasterRange rows =
        rasterRangeMeet(RasterRange{firstRow, lastRow},
                        RasterRange{destination->clipTop - shiftY, destination->clipBottom - shiftY});
    if (!rows.empty()) {
        size_t n = size_t(rows.size());
        // Two values per visible row, the left and right edge in 16.16. The buffer belongs to this
        // block and is freed at its end, so an exit added in between must free it too.
        int64_t* spans = static_cast<int64_t*>(malloc(2 * n * sizeof(int64_t)));
        if (!spans)
            return 1;
        for (size_t i = 0; i < n; ++i) {
            // Left above right marks a row that no edge has touched; min and max in add then
            // replace both values.
            spans[2 * i] = INT64_MAX;
            spans[2 * i + 1] = INT64_MIN;
        }
        auto add = [&](int64_t row, int64_t x) {
            if (row < rows.lo || row > rows.hi)
                return;
            int64_t* s = spans + 2 * (row - rows.lo);
            s[0] = std::min(s[0], x);
            s[1] = std::max(s[1], x);
        };
        for (int k = 0; k < 4; ++k) {
            int k2 = (k + 1) % 4;
            int64_t ux = px[k], uy = py[k], lx = px[k2], ly = py[k2];
            // Each edge is made to run downwards, so the divisor ly - uy below is positive.
            if (uy > ly) {
                std::swap(ux, lx);
                std::swap(uy, ly);
            }
            int64_t top = uy / 65536, low = ly / 65536;
            // An edge within one row contributes both ends and skips the division, whose divisor
            // could be 0.
            if (top == low) {
                add(top, ux);
                add(top, lx);
                continue;
            }
            // Each edge adds the x where it crosses the row: from (0, 0) to (2, 4), row 2 gets
            // 65536, which is column 1. The loop is cut to the visible rows, so a steep edge far
            // outside costs nothing.
            for (int64_t row = std::max(top, rows.lo); row <= std::min(low, rows.hi); ++row)
                add(row, ux + rasterMulDiv64(row * 65536 - uy, lx - ux, ly - uy));
        }
        // The corners were turned forwards to find the shape; the pixels are fetched backwards
        // with the opposite angle, so each destination pixel gets exactly one source pixel and no
        // holes appear.
        Rotation inv = rotationAbout(-double(angle), cx, cy);
        for (int64_t row = rows.lo; row <= rows.hi; ++row) {
            const int64_t* s = spans + 2 * (row - rows.lo);
            if (s[0] > s[1])
                continue;
            // The left edge is rounded up and the right edge down, so only columns within the
            // shape are drawn: an edge at 1.5 (98304) starts at column 2, and one at 7.5 ends at
            // column 7.
            int64_t from = -floorDiv(-s[0], 65536), to = floorDiv(s[1], 65536);
            // The clip is moved into the source's frame to match the span; if nothing is left,
            // from passes to and the loop does not run.
            from = std::max<int64_t>(from, destination->clipLeft - shiftX);
            to = std::min<int64_t>(to, destination->clipRight - shiftX);
            uint8_t* out = destination->pixels + size_t(row + shiftY) * destination->rowLength;
            for (int64_t x = from; x <= to; ++x) {
                int64_t u = fixAffineInt(inv.m[0], inv.m[1], inv.m[2], x, row) / 65536;
                int64_t w = fixAffineInt(inv.m[3], inv.m[4], inv.m[5], x, row) / 65536;
                // Rounding of the matrix can put an edge pixel just outside the source, so the
                // coordinates are held to the canvas before the read.
                u = std::min<int64_t>(std::max<int64_t>(u, 0), source->width - 1);
                w = std::min<int64_t>(std::max<int64_t>(w, 0), source->height - 1);
                // One pixel size serves both sides, because the callers accept only canvases of
                // equal depth.
                memcpy(out + size_t(x + shiftX) * pb,
                       source->pixels + size_t(w) * source->rowLength + size_t(u) * pb, pb);
            }
        }
        free(spans);
    }
    // The rotated corners' box with a margin of one pixel, cut to the clip. It is stored even when
    // no row was visible.
    rasterStoreLastBox(destination,
                       rasterClamp32(std::max<int64_t>(destination->clipLeft, minX + shiftX - 1)),
                       rasterClamp32(std::max<int64_t>(destination->clipTop, firstRow + shiftY - 1)),
                       rasterClamp32(std::min<int64_t>(destination->clipRight, maxX + shiftX + 1)),
                       rasterClamp32(std::min<int64_t>(destination->clipBottom, lastRow + shiftY + 1)));
    return 0;
}

} // namespace

int32_t rasterRotateBlit(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                         int32_t sy, int32_t sw, int32_t sh, int32_t cx, int32_t cy, int32_t angle)
{
    // A canvas of the wrong depth gives 0, the same result as a finished rotation; 1 comes only
    // from rotate.
    return bothAt(destination, source, 8) ? rotate(destination, dx, dy, source, sx, sy, sw, sh, cx, cy, angle)
                                          : 0;
}

int32_t rasterRotate(RasterCanvas* destination, int32_t dx, int32_t dy, RasterCanvas* source, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh, int32_t cx, int32_t cy, int32_t angle)
{
    return bothAt(destination, source, 24)
               ? rotate(destination, dx, dy, source, sx, sy, sw, sh, cx, cy, angle)
               : 0;
}
