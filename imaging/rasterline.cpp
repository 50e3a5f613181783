// Segment clipping, thin lines, spans, rectangles and transfers along lines and frames.
#include "imaging/rasterline.h"

#include "imaging/rastercore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Draws lines, spans and rectangles on a canvas and copies the pixels under lines and outlines to
// or from a byte buffer. Canvas entry points check the canvas first, then cut the shape to its
// inclusive clip, and only then hand it to painters that write with no bounds check of their own.
// Lines go through rasterClipLine, while rectangles and outlines are split into spans that hspan
// and vspan cut one by one. Colour, draw mode, clip, protect table, pen and last box all live in
// the canvas, so a call depends on what earlier calls left there. Coordinates are widened to 64
// bits wherever a sum or difference of two 32-bit values could overflow.
struct Pt {
    int64_t x, y;
};

// Moves one end point of a slanted segment onto the rectangle. The intersections are computed from
// this end point's own coordinates and the segment's original extents.
bool clipEnd(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t dx, int64_t dy, Pt* p,
             bool* moved)
{
    // The copy keeps the unclipped point, because both lambdas measure from it even after a first
    // intersection has been found. dx and dy must both be non-zero, since each serves as a
    // divisor; rasterClipLine sends straight segments elsewhere.
    Pt q = *p;
    auto atRow = [&](int64_t e) { return Pt{q.x + rasterMulDiv64(e - q.y, dx, dy), e}; };
    auto atColumn = [&](int64_t e) { return Pt{e, q.y + rasterMulDiv64(e - q.x, dy, dx)}; };
    *moved = true;
    // A point above or below is first slid to the top or bottom row, and to a side column only if
    // it lands beside the rectangle. On 0..10 with dx = 20 and dy = 10, (-5, -5) lands on (5, 0)
    // and is done. (-10, -2) lands on (-6, 0), still left of the rectangle, so the left column is
    // tried and gives (0, 3).
    if (q.y < top || q.y > bottom) {
        bool above = q.y < top;
        Pt h = atRow(above ? top : bottom);
        // Only the far edge needs testing. The caller has already rejected segments with both ends
        // beyond one edge, so the segment heads toward the rectangle and meets the side column
        // after the near row.
        auto badColumnY = [&](const Pt& v) { return above ? v.y > bottom : v.y < top; };
        if (q.x < left) {
            // Starting left of the rectangle and reaching its row already past the right edge
            // means the segment passes the corner without touching it.
            if (h.x > right)
                return false;
            if (h.x < left) {
                h = atColumn(left);
                if (badColumnY(h))
                    return false;
            }
        } else if (q.x <= right) {
            // The segment began between the sides but left that range before reaching the row, and
            // it can't turn back, so it misses.
            if (h.x < left || h.x > right)
                return false;
        } else {
            if (h.x < left)
                return false;
            if (h.x > right) {
                h = atColumn(right);
                if (badColumnY(h))
                    return false;
            }
        }
        *p = h;
        return true;
    }
    // The row is already in range here, so one side column decides: an intersection above or below
    // the rectangle is a miss.
    if (q.x < left || q.x > right) {
        Pt v = atColumn(q.x < left ? left : right);
        if (v.y < top || v.y > bottom)
            return false;
        *p = v;
        return true;
    }
    *moved = false;
    return true;
}

// Clips a horizontal or vertical segment along its axis: a runs from a0 to a1, b is the fixed
// coordinate; [lo, hi] the range along the axis and [blo, bhi] across it.
int32_t clipStraight(int64_t lo, int64_t hi, int64_t blo, int64_t bhi, int32_t* a0, int32_t* a1, int32_t b,
                     int32_t* endMoved)
{
    if (b < blo || b > bhi)
        return -1;
    // The direction from a0 to a1 is kept, since callers treat the second end differently.
    // endMoved is only ever cleared here, so the caller must preset it to 1. With the range 0..9,
    // -3 to 20 becomes 0 to 9 and the flag stays 1, while 20 to 4 becomes 9 to 4 and clears it.
    if (*a0 < *a1) {
        if (*a0 > hi || *a1 < lo)
            return -1;
        *a0 = int32_t(std::max<int64_t>(*a0, lo));
        if (*a1 > hi)
            *a1 = int32_t(hi);
        else
            *endMoved = 0;
    } else if (*a0 > *a1) {
        if (*a1 > hi || *a0 < lo)
            return -1;
        *a0 = int32_t(std::min<int64_t>(*a0, hi));
        if (*a1 < lo)
            *a1 = int32_t(lo);
        else
            *endMoved = 0;
    } else {
        if (*a0 < lo || *a0 > hi)
            return -1;
        *endMoved = 0;
    }
    return 0;
}

// The plain or protected span after clipping (clipped coordinates inside the clip, n >= 1). The
// protect table speaks of 8-bit values; 24-bit spans are plain.
void paintRow(RasterCanvas* c, int32_t x, int32_t y, int64_t n, bool protect)
{
    uint8_t* p = rasterAt(c, x, y);
    // 24-bit pixels go to the run24 helpers and return early, so protect has no effect on them. A
    // draw mode other than set or exclusive-or leaves the pixels alone at both depths.
    if (c->bitsPerPixel == 24) {
        if (c->drawMode == kRasterSet)
            run24Fill(p, int32_t(n), c->color);
        else if (c->drawMode == kRasterXor)
            run24Xor(p, int32_t(n), c->color);
        return;
    }
    uint8_t color = uint8_t(c->color);
    if (c->drawMode == kRasterSet) {
        // The table is indexed by the value now in the pixel, not by the colour being painted; a
        // non-zero entry keeps that pixel.
        if (protect && c->protectTable) {
            for (int64_t i = 0; i < n; ++i)
                if (!c->protectTable[p[i]])
                    p[i] = color;
        } else {
            memset(p, color, size_t(n));
        }
    } else if (c->drawMode == kRasterXor) {
        for (int64_t i = 0; i < n; ++i)
            p[i] ^= color;
    }
}

// The vertical counterpart of paintRow, stepping by rowLength. It expects the same input: a column
// already clipped, with n at least 1.
void paintColumn(RasterCanvas* c, int32_t x, int32_t y, int64_t n, bool protect)
{
    uint8_t* p = rasterAt(c, x, y);
    if (c->bitsPerPixel == 24) {
        if (c->drawMode == kRasterSet)
            run24FillColumn(p, int32_t(n), c->rowLength, c->color);
        else if (c->drawMode == kRasterXor)
            run24XorColumn(p, int32_t(n), c->rowLength, c->color);
        return;
    }
    uint8_t color = uint8_t(c->color);
    for (int64_t i = 0; i < n; ++i, p += c->rowLength) {
        if (c->drawMode == kRasterSet) {
            if (!(protect && c->protectTable && c->protectTable[*p]))
                *p = color;
        } else if (c->drawMode == kRasterXor) {
            *p ^= color;
        }
    }
}

// The clipped horizontal span of a drawable canvas: 0 drawn, 1 outside, 2 nothing left.
int32_t hspan(RasterCanvas* c, int64_t x, int64_t y, int64_t length, bool protect)
{
    if (!rasterIsDrawable(c))
        return 1;
    // A span that ends exactly at the clip's left edge passes this test and is caught below as
    // nothing left. With clipLeft 10 and x = 5, length 4 returns 1, but length 5 is trimmed to 0
    // and returns 2.
    if (x > c->clipRight || x + length < c->clipLeft || y < c->clipTop || y > c->clipBottom)
        return 1;
    if (x < c->clipLeft) {
        length -= c->clipLeft - x;
        x = c->clipLeft;
    }
    if (length < 1)
        return 2;
    // The clip's right edge is inclusive, hence the + 1: with clipRight 9 and x = 7, at most 3
    // pixels remain.
    if (x + length > int64_t(c->clipRight) + 1)
        length = int64_t(c->clipRight) + 1 - x;
    if (length < 1)
        return 2;
    paintRow(c, int32_t(x), int32_t(y), length, protect);
    return 0;
}

// The clipped vertical span of a drawable canvas: 0 drawn, 1 otherwise.
int32_t vspan(RasterCanvas* c, int64_t x, int64_t y, int64_t length, bool protect)
{
    if (!rasterIsDrawable(c))
        return 1;
    // Works as hspan does along the other axis, except that a span trimmed to nothing also returns
    // 1, so callers can't tell the two cases apart.
    if (x < c->clipLeft || x > c->clipRight || y + length < c->clipTop || y > c->clipBottom)
        return 1;
    if (y < c->clipTop) {
        length -= c->clipTop - y;
        y = c->clipTop;
    }
    if (length <= 0)
        return 1;
    if (y + length > int64_t(c->clipBottom) + 1)
        length = int64_t(c->clipBottom) + 1 - y;
    if (length <= 0)
        return 1;
    paintColumn(c, int32_t(x), int32_t(y), length, protect);
    return 0;
}

bool protectOn(const RasterCanvas* c)
{
    return c->bitsPerPixel == 8 && (c->options & kRasterProtect) && c->protectTable;
}

// The run of a horizontal or vertical line from a0 to a1 along its axis: with drawEnd both ends,
// without it the second end left out. false when nothing is left.
bool straightRun(int32_t a0, int32_t a1, bool drawEnd, int64_t* from, int64_t* to)
{
    // The result runs upward whatever the direction, so to - from + 1 is the length. Without the
    // end, 2 to 5 gives 2..4 and 5 to 2 gives 3..5. Equal ends take the second branch and give an
    // empty run, so a single point without its end draws nothing.
    if (a0 < a1) {
        *from = a0;
        *to = drawEnd ? a1 : int64_t(a1) - 1;
    } else {
        *from = drawEnd ? a1 : int64_t(a1) + 1;
        *to = a0;
    }
    return *to >= *from;
}

// Moves the bytes along a clipped segment between the canvas and a buffer; returns the count.
template <typename Move>
int64_t transferLine(RasterCanvas* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Move move)
{
    if (!rasterIs8(c))
        return 0;
    if (rasterClipLine(c->clipLeft, c->clipTop, c->clipRight, c->clipBottom, &x0, &y0, &x1, &y1, nullptr) !=
        0)
        return 0;
    // The index counts only pixels inside the clip, starting at the first visible one. A write
    // therefore puts bytes back where a read took them only if the end points and the clip are the
    // same.
    int64_t n = 0;
    // This branch also handles a single point. It goes left to right even when the segment runs
    // the other way, so the byte order of a horizontal line doesn't depend on its direction.
    if (y0 == y1) {
        for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            move(rasterAt(c, x, y0), n++);
        return n;
    }
    int64_t count = std::max(std::llabs(int64_t(x1) - x0), std::llabs(int64_t(y1) - y0)) + 1;
    rasterBresenham(x0, y0, x1, y1, count, [&](int32_t x, int32_t y) {
        move(rasterAt(c, x, y), n++);
        return true;
    });
    return n;
}

// The four sides of a frame as line transfers, each advancing the buffer.
template <typename Line> void frameLines(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Line line)
{
    // The sides below rely on ordered corners. Each stops one pixel short of the corner where the
    // next begins: (0, 0)-(2, 1) gives 2 + 1 + 2 + 1 = 6 pixels, the whole outline. The bottom
    // side is passed right to left but, being horizontal, is still moved left to right.
    rasterOrderCorners(&x0, &y0, &x1, &y1);
    line(x0, y0, x1 - 1, y0);
    line(x1, y0, x1, y1 - 1);
    line(x1, y1, x0 + 1, y1);
    line(x0, y1, x0, y0 + 1);
}

} // namespace

// Straight segments are cut along their axis by clipStraight; slanted ones have each end moved
// separately by clipEnd. The early -1 returns for slanted segments leave *endMoved unwritten, so
// it should be read only after a result of 0.
int32_t rasterClipLine(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t* x0, int32_t* y0,
                       int32_t* x1, int32_t* y1, int32_t* endMoved)
{
    int32_t moved = 1;
    int32_t result;
    if (*y0 == *y1) {
        result = clipStraight(left, right, top, bottom, x0, x1, *y0, &moved);
    } else if (*x0 == *x1) {
        result = clipStraight(top, bottom, left, right, y0, y1, *x0, &moved);
    } else {
        Pt a{*x0, *y0}, b{*x1, *y1};
        // Both ends beyond the same edge: nothing of the segment can be inside.
        if ((a.y < top && b.y < top) || (a.y > bottom && b.y > bottom) || (a.x < left && b.x < left) ||
            (a.x > right && b.x > right))
            return -1;
        // Both ends are clipped with the extents of the whole segment. Taking them again after the
        // first end had moved would change the slope used for the second.
        int64_t dx = b.x - a.x, dy = b.y - a.y;
        bool startMoved = false, endWasMoved = false;
        if (!clipEnd(left, top, right, bottom, dx, dy, &a, &startMoved))
            return -1;
        *x0 = int32_t(a.x);
        *y0 = int32_t(a.y);
        if (!clipEnd(left, top, right, bottom, dx, dy, &b, &endWasMoved))
            return -1;
        *x1 = int32_t(b.x);
        *y1 = int32_t(b.y);
        moved = endWasMoved ? 1 : 0;
        // Such a remainder counts as nothing left although the end points were rewritten. On 0..10
        // the segment (-1, 1)-(1, -1) shrinks to (0, 0) at both ends and returns -1, so a slanted
        // line that only touches a corner isn't drawn.
        result = (*x1 == *x0 || *y1 == *y0) ? -1 : 0;
    }
    if (endMoved)
        *endMoved = moved;
    return result;
}

// Does no clipping: both end points must already lie inside the canvas. With drawEnd false the
// second end is left out, except on slanted 24-bit lines, which rasterLine24 draws with both ends.
void rasterThinLine(RasterCanvas* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool drawEnd)
{
    if (c->bitsPerPixel == 24) {
        rasterLine24(c->pixels, c->rowLength, x0, y0, x1, y1, c->color, c->drawMode, drawEnd ? 1 : 0);
        return;
    }
    if (c->drawMode != kRasterSet && c->drawMode != kRasterXor)
        return;
    if (y0 == y1 || x0 == x1) {
        int64_t from, to;
        if (!straightRun(y0 == y1 ? x0 : y0, y0 == y1 ? x1 : y1, drawEnd, &from, &to))
            return;
        if (y0 == y1)
            paintRow(c, int32_t(from), y0, to - from + 1, false);
        else
            paintColumn(c, x0, int32_t(from), to - from + 1, false);
        return;
    }
    int64_t major = std::max(std::llabs(int64_t(x1) - x0), std::llabs(int64_t(y1) - y0));
    uint8_t color = uint8_t(c->color);
    bool set = c->drawMode == kRasterSet;
    // The longer extent plus one is the number of points with both ends, so passing the extent
    // alone stops just before the end point.
    rasterBresenham(x0, y0, x1, y1, drawEnd ? major + 1 : major, [&](int32_t x, int32_t y) {
        uint8_t* p = rasterAt(c, x, y);
        *p = set ? color : uint8_t(*p ^ color);
        return true;
    });
}

void rasterLine24(uint8_t* pixels, uint32_t rowLength, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  int32_t color, int32_t drawMode, int32_t endIncluded)
{
    if (drawMode != kRasterSet && drawMode != kRasterXor)
        return;
    bool set = drawMode == kRasterSet;
    auto at = [&](int64_t x, int64_t y) { return pixels + size_t(y) * rowLength + size_t(x) * 3; };
    if (y0 == y1 || x0 == x1) {
        int64_t from, to;
        if (!straightRun(y0 == y1 ? x0 : y0, y0 == y1 ? x1 : y1, endIncluded != 0, &from, &to))
            return;
        int32_t n = int32_t(to - from + 1);
        if (y0 == y1)
            set ? run24Fill(at(from, y0), n, color) : run24Xor(at(from, y0), n, color);
        else
            set ? run24FillColumn(at(x0, from), n, rowLength, color)
                : run24XorColumn(at(x0, from), n, rowLength, color);
        return;
    }
    // A slanted line always gets both of its end points.
    int64_t major = std::max(std::llabs(int64_t(x1) - x0), std::llabs(int64_t(y1) - y0));
    rasterBresenham(x0, y0, x1, y1, major + 1, [&](int32_t x, int32_t y) {
        set ? run24Put(at(x, y), color) : run24XorPixel(at(x, y), color);
        return true;
    });
}

int32_t rasterLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIsDrawable(canvas))
        return 1;
    if (rasterClipLine(canvas->clipLeft, canvas->clipTop, canvas->clipRight, canvas->clipBottom, &x0, &y0,
                       &x1, &y1, nullptr) != 0)
        return 1;
    rasterThinLine(canvas, x0, y0, x1, y1, true);
    // Reached only when something was left after clipping, so a line wholly outside keeps the
    // previous last box.
    rasterStoreLastBox(canvas, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    return 0;
}

int32_t rasterMoveTo(RasterCanvas* canvas, int32_t x, int32_t y)
{
    if (rasterIsValid(canvas)) {
        canvas->penX = x;
        canvas->penY = y;
    }
    return 0;
}

int32_t rasterLineTo(RasterCanvas* canvas, int32_t x, int32_t y)
{
    if (!rasterIsValid(canvas))
        return 0;
    int32_t x0 = canvas->penX, y0 = canvas->penY, x1 = x, y1 = y;
    // The pen takes the unclipped target before any check that can return, so the next piece
    // starts from the true point even if this one wasn't visible.
    canvas->penX = x;
    canvas->penY = y;
    if (!rasterIsDrawable(canvas))
        return 0;
    int32_t moved = 0;
    if (rasterClipLine(canvas->clipLeft, canvas->clipTop, canvas->clipRight, canvas->clipBottom, &x0, &y0,
                       &x1, &y1, &moved) != 0)
        return 0;
    // An end moved by clipping is not where the next piece starts, so it must be drawn now. From
    // (0, 0) to (5, 0), an unclipped piece paints 0..4 and leaves (5, 0) to the next; with
    // clipRight 3 it paints 0..3, last pixel included.
    rasterThinLine(canvas, x0, y0, x1, y1, moved != 0);
    return 0;
}

int32_t rasterHSpan(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length)
{
    return rasterIs8(canvas) ? hspan(canvas, x, y, length, false) : 1;
}

int32_t rasterHSpanProtected(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length)
{
    return rasterIs8(canvas) ? hspan(canvas, x, y, length, true) : 1;
}

int32_t rasterVSpan(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length)
{
    return rasterIs8(canvas) ? vspan(canvas, x, y, length, false) : 1;
}

int32_t rasterVSpanProtected(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length)
{
    return rasterIs8(canvas) ? vspan(canvas, x, y, length, true) : 1;
}

int32_t rasterSpanH(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length)
{
    // Needs no depth test: hspan checks the canvas itself and paintRow picks the depth.
    return hspan(canvas, x, y, length, false);
}

int32_t rasterSpanV(RasterCanvas* canvas, int32_t x, int32_t y, int32_t length)
{
    return rasterIs24(canvas) ? vspan(canvas, x, y, length, false) : 1;
}

int32_t rasterSpanAuto(RasterCanvas* c, int64_t x, int64_t y, int64_t length)
{
    return hspan(c, x, y, length, protectOn(c));
}

namespace
{

// The four sides: vertical spans first, so in exclusive-or mode the corners end unchanged.
int32_t frameSides(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    bool protect = protectOn(canvas);
    int64_t left = std::min(x0, x1), top = std::min(y0, y1), right = std::max(x0, x1),
            bottom = std::max(y0, y1);
    // Each side is clipped on its own, so a frame partly outside still shows its visible parts.
    // Corners belong to two sides, and exclusive-or restores them: value 5 with colour 3 becomes
    // 6, then 5 again.
    vspan(canvas, x0, top, bottom - top + 1, protect);
    vspan(canvas, x1, top, bottom - top + 1, protect);
    hspan(canvas, left, y0, right - left + 1, protect);
    hspan(canvas, left, y1, right - left + 1, protect);
    rasterStoreLastBox(canvas, int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
    return 0;
}

} // namespace

int32_t rasterFrameRect(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return rasterIs8(canvas) ? frameSides(canvas, x0, y0, x1, y1) : 0;
}

int32_t rasterRectOutline(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return rasterIsDrawable(canvas) ? frameSides(canvas, x0, y0, x1, y1) : 0;
}

int32_t rasterFillRect(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIsDrawable(canvas))
        return 0;
    rasterOrderCorners(&x0, &y0, &x1, &y1);
    // The box is the whole ordered rectangle, not its clipped part, and is stored even if no row
    // falls inside the clip.
    rasterStoreLastBox(canvas, x0, y0, x1, y1);
    bool protect = protectOn(canvas);
    // Limiting the rows first keeps a very tall rectangle from looping over rows that hspan would
    // only refuse; columns are left for hspan to cut.
    int32_t from = std::max(y0, canvas->clipTop), to = std::min(y1, canvas->clipBottom);
    for (int64_t y = from; y <= to; ++y)
        hspan(canvas, x0, y, int64_t(x1) - x0 + 1, protect);
    return 0;
}

int32_t rasterWalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RasterVisit visit, void* userData)
{
    // With the end left out, the longer extent is exactly the number of visits: (0, 0)-(3, 1)
    // gives 3 and a single point gives 0. No canvas or clip is involved, so visit may get any
    // coordinates on the segment.
    int64_t major = std::max(std::llabs(int64_t(x1) - x0), std::llabs(int64_t(y1) - y0));
    bool done = rasterBresenham(x0, y0, x1, y1, major,
                                [&](int32_t x, int32_t y) { return visit(x, y, userData) == 0; });
    return done ? 0 : -1;
}

uint8_t* rasterReadLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t* buffer)
{
    return buffer + transferLine(canvas, x0, y0, x1, y1, [&](uint8_t* p, int64_t i) { buffer[i] = *p; });
}

const uint8_t* rasterWriteLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               const uint8_t* buffer)
{
    return buffer + transferLine(canvas, x0, y0, x1, y1, [&](uint8_t* p, int64_t i) { *p = buffer[i]; });
}

uint8_t* rasterReadFrame(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         uint8_t* buffer)
{
    // Each side's returned pointer is where the next side starts, so clipped sides leave no gaps
    // in the buffer. An unclipped rectangle of w x h, both at least 2, needs 2 * (w + h) - 4
    // bytes.
    frameLines(x0, y0, x1, y1, [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        buffer = rasterReadLine(canvas, a, b, c, d, buffer);
    });
    return buffer;
}

const uint8_t* rasterWriteFrame(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                const uint8_t* buffer)
{
    // Takes the sides in the same order as rasterReadFrame, so a buffer filled there goes back to
    // the same pixels if the rectangle and the clip haven't changed.
    frameLines(x0, y0, x1, y1, [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        buffer = rasterWriteLine(canvas, a, b, c, d, buffer);
    });
    return buffer;
}
