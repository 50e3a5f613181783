/*
 * Covers a picture with parallel zigzag rows whose width follows the grey level sampled under each
 * stitch step. The public tracers and contourGenerateA pack their arguments into a Zigzag and pass
 * it to traceAxis or traceDiagonal. Both walk row by row and step by step: sample reads the level
 * and region, then pairStep adds two points on opposite sides of the row's centre line or extends
 * a straight travel run. The points gather in a ContourRowSet, which is ordered into the result
 * only if no step failed and progress was not cancelled. contourGenerateA also prepares the level
 * table and the split mask first.
 */
#include "engine/areas/contourzigzag.h"

#include "engine/areas/contourrows.h"
#include "engine/areas/contoursample.h"
#include "engine/geometry/geomprim.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr double kSqrt2 = 1.41421356237309504880;

// The tracer arguments shared by the four directions.
struct Zigzag {
    // The pointers are borrowed: nothing that takes a Zigzag frees them, so they must stay valid
    // until the trace returns.
    ItemList* outlines;
    const uint8_t* pixels;
    const uint8_t* mask;
    int32_t width, height;
    // pitch is the distance between neighbouring row centres, maxWidth plus the row gap. minWidth
    // and maxWidth are full widths, which pairStep halves to get the offset on each side.
    float extentW, extentH, step, maxWidth, minWidth, pitch;
    const uint8_t* table;
    int32_t levels;
    int32_t split;
    ProgressAdvanceFn progress;
};

// Each size is tested with >=, so NaN fails too. The minimums matter for more than quality: the
// extents are divisors, and a step or pitch of zero would keep the loops over samples and rows
// from advancing.
bool usable(const Zigzag& z)
{
    return z.levels >= 1 && z.pixels && z.table && z.width >= 1 && z.height >= 1 && z.extentW >= 0.01f &&
           z.extentH >= 0.01f && z.step >= 0.01f && z.maxWidth >= 0.01f && z.minWidth >= 0.01f &&
           z.maxWidth >= z.minWidth && z.pitch >= 0.01f;
}

PointF clampToPicture(PointF p, float w, float h)
{
    return PointF{p.x < 0 ? 0 : (p.x > w ? w : p.x), p.y < 0 ? 0 : (p.y > h ? h : p.y)};
}

// Lays the pair of one step: b1 + w u and b2 - w u, or a straight travel step when the sample is
// 255. 0 when memory runs out.
int32_t pairStep(const Zigzag& z, ContourRowSet* rows, ContourRun* run, PointF b1, PointF b2, PointF u,
                 int32_t level, int32_t region)
{
    // s is the growth of the half width per level. With widths 1 to 3 and 5 levels it is 2 / 4 / 2
    // = 0.25, so level 0 gives w = 0.5 and level 4 gives w = 1.5. A single level would divide by
    // zero, so it takes s = 0 and is laid at minWidth.
    const double s = z.levels > 1 ? (static_cast<double>(z.maxWidth) - z.minWidth) / (z.levels - 1) / 2 : 0;
    const float w = level < 255 ? static_cast<float>(level * s + z.minWidth / 2.0) : 0.0f;
    const PointF p1 = clampToPicture(PointF{b1.x + w * u.x, b1.y + w * u.y}, z.extentW, z.extentH);
    const PointF p2 = clampToPicture(PointF{b2.x - w * u.x, b2.y - w * u.y}, z.extentW, z.extentH);
    // Level 255 has w = 0, so both points lie on the centre line and go into the travel run
    // instead of becoming a zigzag pair.
    if (level >= 255)
        return contourRunStep(run, rows, p1, p2, region, z.maxWidth);
    // An open travel run has to be ended before the pair is added, because the rows are filled in
    // stitching order. The chain stops at the first failure.
    return contourRunEnd(run, rows, -1) && contourRowsAdd(rows, p1, region) &&
           contourRowsAdd(rows, p2, region);
}

int32_t sample(const Zigzag& z, ContourRowSet* rows, float px, float py, float rx, float ry, int32_t* region)
{
    uint8_t r = 0;
    const int32_t level =
        contourSampleWindow(z.pixels, z.mask, z.width, z.height, z.table, px, py, rx, ry, &r);
    // The region is marked as used for transparent samples as well. r is a byte, so the index
    // stays within 0..255.
    rows->used[r] = 1;
    *region = r;
    return level;
}

// Rows along x (columns false) or along y (columns true); the same walk with the axes exchanged.
PointF* traceAxis(const Zigzag& z, bool columns, int32_t* countOut)
{
    *countOut = 0;
    if (!usable(z))
        return nullptr;
    const float e = z.step, P = z.pitch;
    // cx and cy are the size of one sample window in pixels: one step along the row by one pitch
    // across it. A picture 100 pixels and 50 units wide with a step of 2 gives cx = 4 in a row
    // along x.
    const double cx =
        columns ? z.width * static_cast<double>(P) / z.extentW : z.width * static_cast<double>(e) / z.extentW;
    const double cy = columns ? z.height * static_cast<double>(e) / z.extentH
                              : z.height * static_cast<double>(P) / z.extentH;
    const float rx = cx / 2 > 0 ? static_cast<float>(cx / 2) : 0.0f;
    const float ry = cy / 2 > 0 ? static_cast<float>(cy / 2) : 0.0f;
    // Along a row / across the rows, in pixels.
    const double alongStep = columns ? cy : cx, acrossStep = columns ? cx : cy;
    const double alongHalf = columns ? ry : rx, acrossHalf = columns ? rx : ry;
    const double alongSize = columns ? z.height : z.width, acrossSize = columns ? z.width : z.height;
    // Unit vector across the row. The first point of a pair is shifted along it and the second
    // against it, so for rows along x they fall on the lower-y and higher-y side of the centre
    // line.
    const PointF u = columns ? PointF{-1, 0} : PointF{0, -1};
    ContourRowSet rows;
    contourRowsInit(&rows, z.extentW, z.extentH);
    bool ok = true;
    for (int64_t j = 0; ok; ++j) {
        // Samples sit at window centres, and each position is computed from the index rather than
        // summed, so rounding does not build up. With a window of 4 over 100 pixels, the same rule
        // along a row gives centres 2, 6, ... 98, which is 25 steps.
        const double across = acrossHalf + j * acrossStep;
        if (!(across <= acrossSize))
            break;
        // A zero from the callback cancels the trace; clearing ok leads to a null result while the
        // rows are still freed below.
        if (z.progress && z.progress(0, across / acrossSize) == 0) {
            ok = false;
            break;
        }
        // The stitched band comes first and the gap after it. With maxWidth 3 and a pitch of 4 the
        // centres are 1.5, 5.5 and so on, while each sample window covers the full pitch of 4.
        const float centre = static_cast<float>(z.maxWidth / 2.0 + j * static_cast<double>(P));
        // The run starts empty for each row, so travel is not carried from one row into the next.
        ContourRun run{};
        for (int64_t k = 0; ok; ++k) {
            const double along = alongHalf + k * alongStep;
            if (!(along <= alongSize))
                break;
            int32_t region = 0;
            const float px = static_cast<float>(columns ? across : along);
            const float py = static_cast<float>(columns ? along : across);
            const int32_t level = sample(z, &rows, px, py, rx, ry, &region);
            // The second point lies half a step after the first, which spaces the points evenly: a
            // step of 2 puts them at 0, 1, 2, 3 along the row, on alternating sides.
            const float a1 = static_cast<float>(k * static_cast<double>(e)), a2 = a1 + e / 2;
            const PointF b1 = columns ? PointF{centre, a1} : PointF{a1, centre};
            const PointF b2 = columns ? PointF{centre, a2} : PointF{a2, centre};
            ok = pairStep(z, &rows, &run, b1, b2, u, level, region) != 0;
        }
        ok = ok && contourRunEnd(&run, &rows, -1) && contourRowsEnd(&rows);
    }
    // Only a complete set of rows is ordered. Otherwise the result is null and the count keeps the
    // 0 set at the start.
    PointF* result = ok ? contourRowsOrder(&rows, z.split, z.outlines, countOut) : nullptr;
    contourRowsFree(&rows);
    return result;
}

// Rows at 45 degrees (up) or 135 degrees (down).
PointF* traceDiagonal(const Zigzag& z, bool up, int32_t* countOut)
{
    *countOut = 0;
    if (!usable(z))
        return nullptr;
    const float e = z.step, P = z.pitch, W = z.extentW, H = z.extentH;
    const double cx = z.width * static_cast<double>(e) / W, cy = z.height * static_cast<double>(P) / H;
    const float rx = cx / 2 > 0 ? static_cast<float>(cx / 2) : 0.0f;
    const float ry = cy / 2 > 0 ? static_cast<float>(cy / 2) : 0.0f;
    // Pixels per unit on each axis, needed because the diagonal walk works in picture units while
    // sampling works in pixels.
    const float sx = z.width / W, sy = z.height / H;
    const float r = static_cast<float>(1 / kSqrt2);
    // Perpendicular to the row and of length 1, so the offset w remains a true width on a
    // diagonal.
    const PointF u = up ? PointF{r, r} : PointF{-r, r};
    ContourRowSet rows;
    contourRowsInit(&rows, W, H);
    bool ok = true;
    // Diagonal rows that lie P apart cross a picture edge sqrt(2) P apart, so a pitch of 4
    // corresponds to about 5.66 along the edge.
    ContourDiagonalWalk walk{up, kSqrt2 * P, e, P, W, H, 0};
    PointF a, b;
    double done = 0;
    while (ok && contourDiagonalNext(&walk, &a, &b, &done)) {
        if (z.progress && z.progress(0, done) == 0) {
            ok = false;
            break;
        }
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // The row's first point is added before anything has been sampled, so it carries region 0.
        // The end point b takes the region of the last sample.
        ok = contourRowsAdd(&rows, a, 0) != 0;
        ContourRun run{};
        int32_t region = 0;
        // A step is laid only if at least half of it fits on the row. With a step of 2, a length
        // of 9 gives five steps and 8.5 gives four. A row shorter than half a step keeps just its
        // two end points.
        for (int64_t k = 1; ok && (k - 1) * static_cast<double>(e) <= length - e / 2.0; ++k) {
            // Here a pair spans a whole step, not half of one as in traceAxis, and the next pair
            // starts at the position along the row where this one ended. The level is read at the
            // midpoint between the two.
            const PointF b1 = geomStepToward(a, b, static_cast<float>((k - 1) * static_cast<double>(e)));
            const PointF b2 = geomStepToward(a, b, static_cast<float>(k * static_cast<double>(e)));
            const PointF mid = geomMidpoint(b1, b2);
            const int32_t level = sample(z, &rows, mid.x * sx, mid.y * sy, rx, ry, &region);
            ok = pairStep(z, &rows, &run, b1, b2, u, level, region) != 0;
        }
        ok =
            ok && contourRunEnd(&run, &rows, -1) && contourRowsAdd(&rows, b, region) && contourRowsEnd(&rows);
    }
    PointF* result = ok ? contourRowsOrder(&rows, z.split, z.outlines, countOut) : nullptr;
    contourRowsFree(&rows);
    return result;
}

// The initializer is positional and must follow the member order of Zigzag. A negative rowGap
// makes the pitch smaller than maxWidth, so rows at full width overlap.
Zigzag zigzagOf(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width, int32_t height,
                float extentW, float extentH, float stitchStep, float maxWidth, float minWidth, float rowGap,
                const uint8_t* greyTable, int32_t levels, int32_t split, ProgressAdvanceFn progressFn)
{
    return Zigzag{outlines,          pixels,    mask,       width,    height,
                  extentW,           extentH,   stitchStep, maxWidth, minWidth,
                  maxWidth + rowGap, greyTable, levels,     split,    progressFn};
}

} // namespace

PointF* contourZigzagRows(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                          int32_t height, float extentW, float extentH, float stitchStep, float maxWidth,
                          float minWidth, float rowGap, const uint8_t* greyTable, int32_t levels,
                          int32_t split, int32_t* countOut, ProgressAdvanceFn progressFn)
{
    // The null test has to come first, since the tracer writes *countOut before it checks anything
    // else. The other three direction functions need it for the same reason.
    if (!countOut)
        return nullptr;
    return traceAxis(zigzagOf(outlines, pixels, mask, width, height, extentW, extentH, stitchStep, maxWidth,
                              minWidth, rowGap, greyTable, levels, split, progressFn),
                     false, countOut);
}

PointF* contourZigzagColumns(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                             int32_t height, float extentW, float extentH, float stitchStep, float maxWidth,
                             float minWidth, float rowGap, const uint8_t* greyTable, int32_t levels,
                             int32_t split, int32_t* countOut, ProgressAdvanceFn progressFn)
{
    if (!countOut)
        return nullptr;
    return traceAxis(zigzagOf(outlines, pixels, mask, width, height, extentW, extentH, stitchStep, maxWidth,
                              minWidth, rowGap, greyTable, levels, split, progressFn),
                     true, countOut);
}

// Selects the rows whose across vector is (r, r); contourZigzagDiagonal135 passes false and gets
// (-r, r).
PointF* contourZigzagDiagonal45(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                                int32_t height, float extentW, float extentH, float stitchStep,
                                float maxWidth, float minWidth, float rowGap, const uint8_t* greyTable,
                                int32_t levels, int32_t split, int32_t* countOut,
                                ProgressAdvanceFn progressFn)
{
    if (!countOut)
        return nullptr;
    return traceDiagonal(zigzagOf(outlines, pixels, mask, width, height, extentW, extentH, stitchStep,
                                  maxWidth, minWidth, rowGap, greyTable, levels, split, progressFn),
                         true, countOut);
}

PointF* contourZigzagDiagonal135(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask,
                                 int32_t width, int32_t height, float extentW, float extentH,
                                 float stitchStep, float maxWidth, float minWidth, float rowGap,
                                 const uint8_t* greyTable, int32_t levels, int32_t split, int32_t* countOut,
                                 ProgressAdvanceFn progressFn)
{
    if (!countOut)
        return nullptr;
    return traceDiagonal(zigzagOf(outlines, pixels, mask, width, height, extentW, extentH, stitchStep,
                                  maxWidth, minWidth, rowGap, greyTable, levels, split, progressFn),
                         false, countOut);
}

PointF* contourGenerateA(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float stitchStep, float maxWidth,
                         float minWidth, float rowGap, int32_t direction, int32_t transparentIndex,
                         int32_t invert, int32_t split, int32_t, int32_t, int32_t* countOut,
                         ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn,
                         void* user)
{
    if (!countOut)
        return nullptr;
    *countOut = 0;
    const ProgressCallbacks cb = progressWithDefaults(rangeFn, progressFn, phaseEndFn);
    // A row pitch below 0.01 (a gap of -maxWidth or less) would never advance the rows.
    if (!pixels || width < 1 || height < 1 || !(extentW >= 0.01f) || !(extentH >= 0.01f) ||
        !(stitchStep >= 0.01f) || !(maxWidth >= 0.01f) || !(minWidth >= 0.01f) || maxWidth < minWidth ||
        !(maxWidth + rowGap >= 0.01f))
        return nullptr;
    // The cheap checks and the level table come before the mask, so these early returns have
    // nothing to free.
    if (!contourSplitReady(outlines, split))
        return nullptr;
    uint8_t table[256];
    const int32_t levels = contourLevelTable(palette, pixels, width, height, transparentIndex, invert, table);
    if (levels < 1)
        return nullptr;
    uint8_t* mask = nullptr;
    double from = 0;
    // Besides the mask, this fills from, which becomes the start of the progress range for the
    // tracing phase; that range ends at 1.0.
    if (!contourEntryMask(outlines, extentW, extentH, width, height, split, contourSplitAngle(direction), cb,
                          user, &mask, &from))
        return nullptr;
    cb.begin(user, from, 1.0);
    const Zigzag z = zigzagOf(outlines, pixels, mask, width, height, extentW, extentH, stitchStep, maxWidth,
                              minWidth, rowGap, table, levels, split, cb.advance);
    // A direction outside 0..3 matches neither branch and leaves the result null with a count of
    // 0.
    PointF* result = nullptr;
    if (direction == 1 || direction == 0)
        result = traceAxis(z, direction == 0, countOut);
    else if (direction == 2 || direction == 3)
        result = traceDiagonal(z, direction == 2, countOut);
    // Reached after success, failure and cancel alike, so each cb.begin made here gets its cb.end.
    // The mask is freed only now because z refers to it during the trace, and free accepts null if
    // none was made.
    cb.end();
    std::free(mask);
    return result;
}
