/*
 * Turns a picture into stitch points by tiling its rectangle with cells and walking them row by
 * row. An entry gets its cell sizes and checks from contourCellEntryReady, then
 * contourCellEntryTrace builds the mask, hands a copy of the grid to a tracer and closes the
 * progress phase. Both walks follow one scheme: store the row's first point, sample a level per
 * cell, let the painter lay the cell or cross it as empty, then store the row's end. The points
 * gather in one ContourRowSet, which contourRowsOrder turns into the result before the set is
 * freed.
 */
#include "engine/areas/contourcells.h"

#include "engine/areas/contoursample.h"
#include "engine/geometry/geomprim.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr double kSqrt2 = 1.41421356237309504880;
constexpr double kDegree = 3.14159265358979 / 180.0;

float distance(PointF a, PointF b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The level of a cell: its sample, with 255 (outside or transparent) taken as 0.
int32_t sampleCell(const ContourCellGrid* g, ContourRowSet* rows, float px, float py, float rx, float ry,
                   int32_t* region)
{
    uint8_t r = 0;
    const int32_t level =
        contourSampleWindow(g->pixels, g->mask, g->width, g->height, g->levels, px, py, rx, ry, &r);
    // The region is marked as used even when its cell turns out to be empty.
    rows->used[r] = 1;
    *region = r;
    // With 255 folded into 0, the walks need a single test, level >= 1, to tell a stitched cell
    // from an empty one.
    return level == 255 ? 0 : level;
}

// Crosses an empty cell: adds point when the row's last point lies farther than maxTravel from
// the probe. 0 when memory runs out.
int32_t crossEmpty(ContourRowSet* rows, PointF probe, PointF point, int32_t region, float maxTravel)
{
    // Nothing checks here that the row has a last point: both walks store the row's start before
    // its first cell.
    PointF last;
    contourRowsLast(rows, &last);
    return distance(last, probe) > maxTravel ? contourRowsAdd(rows, point, region) : 1;
}

} // namespace

int32_t contourCellSize(float extentW, float extentH, float cellSize, float* cellW, float* cellH)
{
    *cellW = 0;
    *cellH = 0;
    // Rounding the count and then dividing the extent by it makes the cells fit exactly: an extent
    // of 100 with cellSize 30 gives 3 cells of 33.3.
    const int32_t across = contourRound(static_cast<double>(extentW) / cellSize);
    const int32_t down = contourRound(static_cast<double>(extentH) / cellSize);
    // A cellSize above twice an extent would give no cell at all along it.
    if (across < 1 || down < 1)
        return 0;
    *cellW = extentW / static_cast<float>(across);
    *cellH = extentH / static_cast<float>(down);
    return 1;
}

int32_t contourCellEntryReady(ItemList* outlines, const uint8_t* pixels, int32_t width, int32_t height,
                              float extentW, float extentH, float cellSize, int32_t split, float* cellW,
                              float* cellH)
{
    // This comes first because the limits below test the sizes it computes. The caller's cellW and
    // cellH can therefore be filled in even when the result is 0.
    if (!contourCellSize(extentW, extentH, cellSize, cellW, cellH))
        return 0;
    // Each limit is written as !(x >= limit), so that a NaN fails it as well.
    if (!pixels || width < 1 || height < 1 || !(extentW >= 0.01f) || !(extentH >= 0.01f) ||
        !(*cellW >= kContourMinCell) || !(*cellH >= kContourMinCell))
        return 0;
    return contourSplitReady(outlines, split);
}

int32_t contourCellEntryTrace(const ContourCellGrid* grid, int32_t direction, ContourCellTracer trace,
                              const void* context, const ProgressCallbacks& cb, void* user,
                              PointF** pointsOut, int32_t* countOut)
{
    *pointsOut = nullptr;
    *countOut = 0;
    uint8_t* mask = nullptr;
    double from = 0;
    if (!contourEntryMask(grid->outlines, grid->extentW, grid->extentH, grid->width, grid->height,
                          grid->split, contourSplitAngle(direction), cb, user, &mask, &from))
        return 0;
    // The caller's grid is const, so the mask and the progress callback go into a copy, which
    // still points to the same pixels, levels and outlines.
    ContourCellGrid g = *grid;
    g.mask = mask;
    g.progress = cb.advance;
    // The mask phase has used the bar up to from, and the tracer gets the remainder.
    cb.begin(user, from, 1.0);
    int32_t ok = 1;
    if (direction >= 0 && direction <= 3) {
        *pointsOut = trace(&g, direction, context, countOut);
        ok = *pointsOut != nullptr;
    }
    // Success and failure both pass through here, so the phase is closed either way. The mask may
    // be freed only now, because g pointed to it during the trace.
    cb.end();
    std::free(mask);
    return ok;
}

// Run this before a walk: the walks divide by the extents and step by the cell sizes without
// testing them, and a cell size of 0 would never move them forward. It changes the grid it is
// given, so a tracer holding a const grid needs its own copy.
int32_t contourCellGridReady(ContourCellGrid* g)
{
    if (g->minStep < 1.2f)
        g->minStep = 1.2f;
    if (g->maxTravel < g->cellW)
        g->maxTravel = g->cellW;
    if (g->gapX < 1.0f)
        g->gapX = 1.0f;
    if (g->gapY < 1.0f)
        g->gapY = 1.0f;
    // The raised values are the ones compared, so a cell side below 1.2 fails even if the caller
    // asked for a smaller minStep.
    return g->levelCount >= 1 && g->pixels && g->levels && g->width >= 1 && g->height >= 1 &&
           g->extentW >= 0.01f && g->extentH >= 0.01f && g->cellW >= 0.01f && g->cellH >= 0.01f &&
           g->minStep >= 0.01f && g->cellW >= g->minStep && g->cellH >= g->minStep && g->cellW >= g->gapX &&
           g->cellH >= g->gapY;
}

PointF contourAxisPoint(int32_t columns, float along, float across)
{
    return columns ? PointF{across, along} : PointF{along, across};
}

PointF contourCellPoint(PointF start, float t, float a, float turn)
{
    // For a turn of -45, t = 10 moves by (7.07, -7.07) along the line and a = 10 by (-7.07,
    // -7.07), towards the corner (0, 0) where those rows begin. For +45, a = 10 moves by (7.07,
    // -7.07), towards (W, 0).
    const double c = std::cos(turn * kDegree), s = std::sin(turn * kDegree);
    return PointF{static_cast<float>(start.x + t * c + a * s), static_cast<float>(start.y + t * s - a * c)};
}

PointF contourClampPoint(PointF p, float extentW, float extentH)
{
    return PointF{p.x < 0 ? 0 : (p.x > extentW ? extentW : p.x),
                  p.y < 0 ? 0 : (p.y > extentH ? extentH : p.y)};
}

int32_t contourAddAway(ContourRowSet* rows, PointF p, int32_t region, float minStep, int32_t farther,
                       int32_t* stored)
{
    PointF last;
    bool add = true;
    if (contourRowsLast(rows, &last)) {
        const float d = distance(last, p);
        // The two modes differ only at equality: with minStep 2 and a distance of exactly 2,
        // farther skips the point and the other mode adds it.
        add = farther ? d > minStep : d >= minStep;
    }
    if (stored)
        *stored = add;
    return !add || contourRowsAdd(rows, p, region);
}

PointF* contourWalkAxis(const ContourCellGrid* g, int32_t columns, float baseOffset, ContourAxisPainter paint,
                        const void* context, int32_t* count)
{
    *count = 0;
    // Sampling works in pixels and stitching in extent units, so a cell has two sizes. With 100
    // pixels over an extent of 50, a cellW of 5 covers 10 pixels, and rx is 5.
    const double cx = g->width * static_cast<double>(g->cellW) / g->extentW;
    const double cy = g->height * static_cast<double>(g->cellH) / g->extentH;
    const float rx = static_cast<float>(cx / 2), ry = static_cast<float>(cy / 2);
    const double alongStep = columns ? cy : cx, acrossStep = columns ? cx : cy;
    const double alongHalf = columns ? ry : rx, acrossHalf = columns ? rx : ry;
    const double alongSize = columns ? g->height : g->width, acrossSize = columns ? g->width : g->height;
    const float cellAlong = columns ? g->cellH : g->cellW, cellAcross = columns ? g->cellW : g->cellH;
    const float extentAlong = columns ? g->extentH : g->extentW;
    ContourRowSet rows;
    contourRowsInit(&rows, g->extentW, g->extentH);
    bool ok = true;
    for (int64_t j = 0; ok; ++j) {
        // The loop runs over cell centres, each computed from j rather than summed up, so rounding
        // errors do not build up. With 100 pixels and a step of 10 the centres are 5 to 95; 105
        // ends the loop after ten rows.
        const double across = acrossHalf + j * acrossStep;
        if (!(across <= acrossSize))
            break;
        // A callback result of 0 cancels the walk; clearing ok makes the result null.
        if (g->progress && g->progress(0, across / acrossSize) == 0) {
            ok = false;
            break;
        }
        const float base = static_cast<float>(j * static_cast<double>(cellAcross) + baseOffset);
        // Every row starts on the picture's edge, and this point is what the first cell measures
        // its distance from.
        ok = contourRowsAdd(&rows, contourAxisPoint(columns, 0, base), 0) != 0;
        for (int64_t k = 0; ok; ++k) {
            const double along = alongHalf + k * alongStep;
            if (!(along <= alongSize))
                break;
            int32_t region = 0;
            const int32_t level = sampleCell(g, &rows, static_cast<float>(columns ? across : along),
                                             static_cast<float>(columns ? along : across), rx, ry, &region);
            const float r = static_cast<float>(k * static_cast<double>(cellAlong));
            int32_t painted = -1;
            if (level >= 1)
                painted = paint(g, context, &rows, columns, r, base, level, region);
            // The painter's -1 and an empty cell both arrive here. The probe is the cell's far end
            // and the point its start, so the stitch is set before the run gets too long: with
            // cells of 4, maxTravel 10 and the last point at 0, the cells ending at 4 and 8 add
            // nothing, and the one ending at 12 adds a point at 8.
            if (painted < 0)
                painted = crossEmpty(&rows, contourAxisPoint(columns, r + cellAlong, base),
                                     contourAxisPoint(columns, r, base), region, g->maxTravel);
            ok = painted != 0;
        }
        // The row's end is left out when the last stitch already lies within minStep of it, which
        // avoids a tiny closing stitch.
        ok = ok &&
             contourAddAway(&rows, contourAxisPoint(columns, extentAlong, base), 0, g->minStep, 1, nullptr) &&
             contourRowsEnd(&rows);
    }
    PointF* result = ok ? contourRowsOrder(&rows, g->split, g->outlines, count) : nullptr;
    contourRowsFree(&rows);
    return result;
}

PointF* contourWalkDiagonal(const ContourCellGrid* g, int32_t up, float cellStep,
                            ContourDiagonalPainter paint, const void* context, int32_t* count)
{
    *count = 0;
    const float W = g->extentW, H = g->extentH;
    // Lines at 45 degrees that cut an edge kSqrt2 * cellH apart lie cellH apart at right angles:
    // cellH 10 gives 14.14.
    const double pitch = kSqrt2 * g->cellH;
    const float rx = static_cast<float>(g->width * static_cast<double>(g->cellW) / W / 2);
    const float ry = static_cast<float>(g->height * static_cast<double>(g->cellH) / H / 2);
    const float sx = g->width / W, sy = g->height / H;
    const float turn = up ? -45.0f : 45.0f;
    // The first line has no predecessor, so the starting corner stands in as a line of zero
    // length.
    PointF previousA = up ? PointF{0, 0} : PointF{W, 0};
    PointF previousB = previousA;
    ContourRowSet rows;
    contourRowsInit(&rows, W, H);
    bool ok = true;
    ContourDiagonalWalk walk{up, pitch, pitch, pitch, W, H, 0};
    PointF a, b;
    double done = 0;
    while (ok && contourDiagonalNext(&walk, &a, &b, &done)) {
        if (g->progress && g->progress(0, done) == 0) {
            ok = false;
            break;
        }
        const double length = distance(a, b);
        ok = contourRowsAdd(&rows, a, 0) != 0;
        // A cell is laid only if at least half a cellW of the line remains at its start. With
        // cellStep and cellW both 10, a length of 34 gives cells at 0, 10 and 20, and a length of
        // 35 adds one at 30.
        for (int64_t k = 0; ok && k * static_cast<double>(cellStep) <= length - g->cellW / 2.0; ++k) {
            const PointF start = geomStepToward(a, b, static_cast<float>(k * static_cast<double>(cellStep)));
            const PointF end =
                geomStepToward(a, b, static_cast<float>((k + 1) * static_cast<double>(cellStep)));
            const PointF middle = geomMidpoint(start, end);
            // The cell fills the band between this line and the previous one, so the sample is
            // taken halfway between them, not on the line itself.
            const PointF centre = geomMidpoint(middle, geomClosestOnSegment(previousA, previousB, middle));
            int32_t region = 0;
            const int32_t level = sampleCell(g, &rows, centre.x * sx, centre.y * sy, rx, ry, &region);
            int32_t painted = -1;
            if (level >= 1)
                painted = paint(g, context, &rows, start, end, turn, level, region);
            if (painted < 0)
                painted = crossEmpty(&rows, end, end, region, g->maxTravel);
            ok = painted != 0;
        }
        ok = ok && contourAddAway(&rows, b, 0, g->minStep, 1, nullptr) && contourRowsEnd(&rows);
        // The next row's sample centres depend on this line, so both ends move on together.
        previousA = a;
        previousB = b;
    }
    PointF* result = ok ? contourRowsOrder(&rows, g->split, g->outlines, count) : nullptr;
    contourRowsFree(&rows);
    return result;
}
