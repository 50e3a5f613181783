/*
 * Covers a picture's cell grid with rows of triangular teeth whose thread length rises evenly with
 * the level of the cell. contourGenerateB checks its input, builds the level table and the step
 * tables, then hands the grid to the shared cell code, which gets traceEntryLayer as its callback
 * into contourTraceTeeth. The four direction functions reach the same tracer through teethOf, with
 * tables supplied by the caller. The tracer pairs a walker with a painter, and the painter appends
 * the points of one cell. Levels index the step tables directly, so both must be built for the
 * same range.
 */
#include "engine/areas/contourteeth.h"

#include "engine/areas/contourcells.h"
#include "engine/areas/contoursample.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Borrowed step tables, passed to the painters as the walker's context pointer. Both are indexed
// by level, so they must reach up to the highest level the walker can pass.
struct ToothTables {
    const double* amp;
    const int32_t* seg;
};

// Teeth along the base line of an axis cell, pointing to increasing across.
int32_t paintAxis(const ContourCellGrid* g, const void* context, ContourRowSet* rows, int32_t columns,
                  float r, float base, int32_t level, int32_t region)
{
    // The result has three meanings: -1 for a level without teeth, with nothing added, 0 when a
    // point could not be added, and nonzero when the cell is done. The test on m also keeps the
    // division by m below from seeing zero.
    const ToothTables* t = static_cast<const ToothTables*>(context);
    const int32_t m = t->seg[level];
    if (m < 1)
        return -1;
    const double a = t->amp[level];
    const float cellAlong = columns ? g->cellH : g->cellW, gapAlong = columns ? g->gapY : g->gapX;
    // Teeth share only the part of the cell before the gap. With a cell of 10, a gap of 2 and m =
    // 2, usable is 8 and half is 2, so the peaks lie at r + 2 and r + 6 with a valley at r + 4.
    const double usable = static_cast<double>(cellAlong) - gapAlong, half = usable / m / 2;
    const PointF first = contourClampPoint(contourAxisPoint(columns, r, base), g->extentW, g->extentH);
    if (!contourAddAway(rows, first, region, g->minStep, 1, nullptr))
        return 0;
    double x = r;
    for (int32_t i = 0; i < m; ++i) {
        x += half;
        if (!contourRowsAdd(
                rows, contourAxisPoint(columns, static_cast<float>(x), static_cast<float>(base + a)), region))
            return 0;
        // The valley after the last peak is left out here, because where the thread returns to the
        // base depends on the gap handled after the loop.
        if (i < m - 1) {
            x += half;
            if (!contourRowsAdd(rows, contourAxisPoint(columns, static_cast<float>(x), base), region))
                return 0;
        }
    }
    // A gap longer than minStep gets its own base point where the teeth end, so the gap is crossed
    // along the base. With a shorter gap the last peak drops straight to the end of the cell,
    // which avoids a stitch below minStep.
    if (gapAlong > g->minStep &&
        !contourRowsAdd(rows, contourAxisPoint(columns, static_cast<float>(r + usable), base), region))
        return 0;
    return contourRowsAdd(rows, contourAxisPoint(columns, r + cellAlong, base), region);
}

// Teeth over the whole cell of a diagonal row, each with its valley, then the base over the gap.
// A peak too near the last point is dropped with its valley, so the next teeth move half a tooth
// back.
int32_t paintDiagonal(const ContourCellGrid* g, const void* context, ContourRowSet* rows, PointF start,
                      PointF end, float turn, int32_t level, int32_t region)
{
    const ToothTables* t = static_cast<const ToothTables*>(context);
    const int32_t m = t->seg[level];
    if (m < 1)
        return -1;
    const float a = static_cast<float>(t->amp[level]);
    // Unlike paintAxis, this divides the whole cellW among the teeth without taking off a gap. The
    // base over the gap comes from the closing point at end.
    const double half = static_cast<double>(g->cellW) / m / 2;
    if (!contourAddAway(rows, start, region, g->minStep, 1, nullptr))
        return 0;
    double along = 0;
    for (int32_t i = 0; i < m; ++i) {
        along += half;
        int32_t stored = 0;
        if (!contourAddAway(rows, contourCellPoint(start, static_cast<float>(along), a, turn), region,
                            g->minStep, 0, &stored))
            return 0;
        // Skipping here leaves along at the dropped peak instead of its valley. With half = 2, a
        // first peak dropped at 2 puts the next one at 4 rather than 6. A zero in stored is not an
        // error, as failure is reported by the return value.
        if (!stored)
            continue;
        along += half;
        if (!contourAddAway(rows, contourCellPoint(start, static_cast<float>(along), 0, turn), region,
                            g->minStep, 0, nullptr))
            return 0;
    }
    return contourAddAway(rows, end, region, g->minStep, 0, nullptr);
}

// Common body of the four direction functions. It clears the count before any other test, so a
// caller that gets null also reads 0, and packs the arguments into a grid. The initializer is
// positional and must follow the member order of ContourCellGrid.
PointF* teethOf(int32_t direction, ItemList* outlines, const uint8_t* pixels, const uint8_t* mask,
                int32_t width, int32_t height, float extentW, float extentH, float cellW, float cellH,
                float minStep, float maxTravel, float gapX, float gapY, const uint8_t* levelTable,
                int32_t levels, const double* amp, const int32_t* seg, int32_t split, int32_t* countOut,
                ProgressAdvanceFn progressFn)
{
    if (!countOut)
        return nullptr;
    *countOut = 0;
    if (!amp || !seg)
        return nullptr;
    const ContourCellGrid g{outlines, pixels,    mask, width, height,     extentW, extentH, cellW,     cellH,
                            minStep,  maxTravel, gapX, gapY,  levelTable, levels,  split,   progressFn};
    return contourTraceTeeth(&g, direction, amp, seg, countOut);
}

// The step tables of the entry: x for rows along x, y for the other directions.
struct StepTables {
    // Each array has 256 entries, so a level stored in one byte cannot index past the end.
    double ampX[256], ampY[256];
    int32_t segX[256], segY[256];
};

// Adapter with the signature contourCellEntryTrace expects; context must be the StepTables of
// contourGenerateB. Both diagonals take the y tables, just as direction 0 does.
PointF* traceEntryLayer(const ContourCellGrid* grid, int32_t direction, const void* context, int32_t* count)
{
    const StepTables* t = static_cast<const StepTables*>(context);
    return direction == 1 ? contourTraceTeeth(grid, direction, t->ampX, t->segX, count)
                          : contourTraceTeeth(grid, direction, t->ampY, t->segY, count);
}

} // namespace

PointF* contourTraceTeeth(const ContourCellGrid* grid, int32_t direction, const double* amp,
                          const int32_t* seg, int32_t* count)
{
    *count = 0;
    // The readiness check gets a private copy, so the caller's const grid stays as it was.
    ContourCellGrid g = *grid;
    if (!amp || !seg || !contourCellGridReady(&g))
        return nullptr;
    // The tables struct lives in this frame, so the walkers may use the context pointer only until
    // they return.
    const ToothTables tables{amp, seg};
    switch (direction) {
    case 1:
        // The second argument is the columns flag: direction 1 advances by cellW and gapX,
        // direction 0 by cellH and gapY. The step tables must have been computed for that same
        // length and gap, or the teeth will not use the thread length meant for the level.
        return contourWalkAxis(&g, 0, 0, paintAxis, &tables, count);
    case 0:
        return contourWalkAxis(&g, 1, 0, paintAxis, &tables, count);
    case 2:
        return contourWalkDiagonal(&g, 1, g.cellW + g.gapX, paintDiagonal, &tables, count);
    case 3:
        return contourWalkDiagonal(&g, 0, g.cellW + g.gapX, paintDiagonal, &tables, count);
    default:
        return nullptr;
    }
}

int32_t contourGenerateB(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float stitchStep, float cellSize,
                         float maxTravel, float gapX, float gapY, int32_t direction, int32_t transparentIndex,
                         int32_t invert, int32_t split, int32_t, int32_t, PointF** pointsOut,
                         int32_t* countOut, ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn,
                         ProgressEndFn phaseEndFn, void* user)
{
    if (!pointsOut || !countOut)
        return 0;
    *pointsOut = nullptr;
    *countOut = 0;
    const ProgressCallbacks cb = progressWithDefaults(rangeFn, progressFn, phaseEndFn);
    float cellW = 0, cellH = 0;
    // The step is tested first because contourToothCount divides by it. Written as a negated >=,
    // the test also rejects NaN.
    if (!(stitchStep >= 0.01f) || !contourCellEntryReady(outlines, pixels, width, height, extentW, extentH,
                                                         cellSize, split, &cellW, &cellH))
        return 0;
    uint8_t table[256];
    const int32_t levels = contourLevelTable(palette, pixels, width, height, transparentIndex, invert, table);
    const int32_t K = contourToothCount(cellW, cellH, gapX, gapY, stitchStep);
    if (levels < 1 || K < 1)
        return 0;
    // This brings the levels into 0..16 K, the range the step tables are filled for. With K = 4
    // the top level is 64 and selects four teeth of full height.
    contourRequantize(table, levels, kContourLevelsPerTooth * K);
    StepTables steps;
    // The x tables measure teeth along cellW that rise within cellH less its gap, and the y tables
    // swap the two sides. K is within 1..15 here, so N is 16 to 240 and inside the range
    // contourCellSteps accepts.
    if (!contourCellSteps(cellW, gapX, static_cast<float>(K), cellH - gapY, kContourLevelsPerTooth,
                          steps.ampX, steps.segX) ||
        !contourCellSteps(cellH, gapY, static_cast<float>(K), cellW - gapX, kContourLevelsPerTooth,
                          steps.ampY, steps.segY))
        return 0;
    const ContourCellGrid g{outlines, pixels, nullptr, width,           height,    extentW,
                            extentH,  cellW,  cellH,   kContourMinCell, maxTravel, gapX,
                            gapY,     table,  levels,  split,           cb.advance};
    return contourCellEntryTrace(&g, direction, traceEntryLayer, &steps, cb, user, pointsOut, countOut);
}

int32_t contourToothCount(float cellW, float cellH, float gapX, float gapY, float stitchStep)
{
    // The smaller usable side decides, so K suits both axes. A 10 x 8 cell with gaps 1 and 2
    // leaves 9 and 6, and a step of 1.5 gives K = 4. The cap is applied before the cast, which
    // keeps a huge quotient from overflowing the integer.
    const double across = std::fmin(static_cast<double>(cellW) - gapX, static_cast<double>(cellH) - gapY);
    const double k = std::trunc(across / stitchStep);
    if (!(k >= 1))
        return 0;
    return k > kContourMaxTeeth ? kContourMaxTeeth : static_cast<int32_t>(k);
}

int32_t contourCellSteps(float cellLength, float gap, float K, float across, int32_t perStep, double* amp,
                         int32_t* seg)
{
    const double total = std::trunc(static_cast<double>(perStep) * K);
    // The limit of 254 keeps level 255 free for its transparent meaning.
    if (!amp || !seg || !(total >= 1) || total > 254)
        return 0;
    const int32_t n = static_cast<int32_t>(total);
    const double u = static_cast<double>(cellLength) - gap, d = across;
    // h is one flank of a tooth when K teeth stand at full height, so 2 K h is the longest thread
    // and u, the straight run, the shortest. l splits the difference into n equal steps. With u =
    // 6, d = 4, K = 1 and n = 16, h is 5 and l is (10 - 6) / 16 = 0.25.
    const double h = std::sqrt((u / K / 2) * (u / K / 2) + d * d);
    const double l = (2 * K * h - u) / n;
    amp[0] = 0;
    seg[0] = 0;
    int32_t m = 1;
    double o = u + l;
    for (int32_t i = 1; i <= n; ++i) {
        // A tooth is added only when the current count at full height d can no longer use up the
        // thread length o. m is kept between levels, so the tooth count never falls as the level
        // rises.
        while (m < K && o > 2 * m * std::sqrt((u / m / 2) * (u / m / 2) + d * d))
            ++m;
        seg[i] = m;
        // Solves the flank triangle for its height: o / m / 2 is the flank and u / m / 2 half the
        // tooth's base. In the example above, level 8 has o = 8 and a height of sqrt(16 - 9),
        // about 2.65, and level 16 reaches 4. The test on sq keeps rounding from passing a
        // negative number to sqrt.
        const double sq = (o / m / 2) * (o / m / 2) - (u / m / 2) * (u / m / 2);
        amp[i] = sq > 0 ? std::sqrt(sq) : 0;
        o += l;
    }
    for (int32_t i = n + 1; i < 256; ++i) {
        amp[i] = 0;
        seg[i] = 0;
    }
    return 1;
}

PointF* contourTeethRows(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                         int32_t height, float extentW, float extentH, float cellW, float cellH,
                         float minStep, float maxTravel, float gapX, float gapY, const uint8_t* levelTable,
                         int32_t levels, const double* amp, const int32_t* seg, int32_t split,
                         int32_t* countOut, ProgressAdvanceFn progressFn)
{
    return teethOf(1, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                   maxTravel, gapX, gapY, levelTable, levels, amp, seg, split, countOut, progressFn);
}

PointF* contourTeethColumns(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                            int32_t height, float extentW, float extentH, float cellW, float cellH,
                            float minStep, float maxTravel, float gapX, float gapY, const uint8_t* levelTable,
                            int32_t levels, const double* amp, const int32_t* seg, int32_t split,
                            int32_t* countOut, ProgressAdvanceFn progressFn)
{
    return teethOf(0, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                   maxTravel, gapX, gapY, levelTable, levels, amp, seg, split, countOut, progressFn);
}

PointF* contourTeethDiagonal45(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                               int32_t height, float extentW, float extentH, float cellW, float cellH,
                               float minStep, float maxTravel, float gapX, float gapY,
                               const uint8_t* levelTable, int32_t levels, const double* amp,
                               const int32_t* seg, int32_t split, int32_t* countOut,
                               ProgressAdvanceFn progressFn)
{
    return teethOf(2, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                   maxTravel, gapX, gapY, levelTable, levels, amp, seg, split, countOut, progressFn);
}

PointF* contourTeethDiagonal135(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                                int32_t height, float extentW, float extentH, float cellW, float cellH,
                                float minStep, float maxTravel, float gapX, float gapY,
                                const uint8_t* levelTable, int32_t levels, const double* amp,
                                const int32_t* seg, int32_t split, int32_t* countOut,
                                ProgressAdvanceFn progressFn)
{
    return teethOf(3, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                   maxTravel, gapX, gapY, levelTable, levels, amp, seg, split, countOut, progressFn);
}
