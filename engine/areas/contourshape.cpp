/*
 * Draws a picture as rows of cells, each filled with a fixed zigzag figure chosen by the cell's
 * grey level. contourGenerateC prepares the level table and hands traceEntryLayer to
 * contourCellEntryTrace, while the four public tracers pack their arguments into a grid through
 * shapesOf. Both routes meet in contourTraceShapes, which picks an axis or diagonal walk and
 * passes it paintAxis or paintDiagonal as the callback that draws one cell. The callbacks look
 * their figure up with contourShapeFigure and append points to the walk's row set.
 */
#include "engine/areas/contourshape.h"

#include "engine/areas/contourcells.h"
#include "engine/areas/contoursample.h"

namespace
{

// The figures of levels 1..14, one after the other; figure i has i + 2 points.
const PointF kFigures[] = {
    // 1
    {0, 0},
    {0.5f, 1},
    {1, 0},
    // 2
    {0, 0},
    {1, 1},
    {0, 1},
    {1, 0},
    // 3
    {0, 0},
    {1, 1},
    {0.5f, 0},
    {0, 1},
    {1, 0},
    // 4
    {0, 0},
    {1, 1},
    {0, 1},
    {0.5f, 0},
    {0.5f, 1},
    {1, 0},
    // 5
    {0, 0},
    {1, 1},
    {0, 1},
    {0.5f, 0},
    {0.5f, 1},
    {0, 0.5f},
    {1, 0},
    // 6
    {0, 0},
    {1, 1},
    {0, 1},
    {0.5f, 0},
    {0.5f, 1},
    {1, 0.5f},
    {0, 0.5f},
    {1, 0},
    // 7
    {0, 0},
    {1, 1},
    {0.7f, 0},
    {0.5f, 1},
    {0.3f, 0},
    {0, 1},
    {1, 0.5f},
    {0, 0.5f},
    {1, 0},
    // 8
    {0, 0},
    {0.3f, 1},
    {0.3f, 0},
    {0.7f, 1},
    {0.7f, 0},
    {1, 1},
    {0, 1},
    {1, 0.5f},
    {0, 0.5f},
    {1, 0},
    // 9
    {0, 0},
    {1, 1},
    {0, 1},
    {0.3f, 0},
    {0.3f, 1},
    {0.7f, 0},
    {0.7f, 1},
    {0, 0.7f},
    {1, 0.5f},
    {0, 0.3f},
    {1, 0},
    // 10
    {0, 0},
    {0.3f, 1},
    {0.3f, 0},
    {0.7f, 1},
    {0.7f, 0},
    {1, 1},
    {0, 1},
    {1, 0.7f},
    {0, 0.7f},
    {1, 0.3f},
    {0, 0.3f},
    {1, 0},
    // 11
    {0, 0},
    {1, 1},
    {0.75f, 0},
    {0.7f, 1},
    {0.5f, 0},
    {0.3f, 1},
    {0.25f, 0},
    {0, 1},
    {1, 0.7f},
    {0, 0.7f},
    {1, 0.3f},
    {0, 0.3f},
    {1, 0},
    // 12
    {0, 0},
    {0.25f, 1},
    {0.25f, 0},
    {0.5f, 1},
    {0.5f, 0},
    {0.75f, 1},
    {0.75f, 0},
    {1, 1},
    {0, 1},
    {1, 0.7f},
    {0, 0.7f},
    {1, 0.3f},
    {0, 0.3f},
    {1, 0},
    // 13
    {0, 0},
    {0.75f, 1},
    {0.75f, 0},
    {0.5f, 1},
    {0.5f, 0},
    {0.25f, 1},
    {0.25f, 0},
    {0, 1},
    {1, 1},
    {0, 0.75f},
    {1, 0.7f},
    {0, 0.5f},
    {1, 0.3f},
    {0, 0.25f},
    {1, 0},
    // 14
    {0, 0},
    {0.25f, 1},
    {0.25f, 0},
    {0.5f, 1},
    {0.5f, 0},
    {0.75f, 1},
    {0.75f, 0},
    {1, 1},
    {0, 1},
    {1, 0.75f},
    {0, 0.75f},
    {1, 0.5f},
    {0, 0.5f},
    {1, 0.25f},
    {0, 0.25f},
    {1, 0},
};
// The sum of i + 2 for i = 1..14 is 105 + 28 = 133 points. This catches a point lost or added, but
// not one moved between neighbouring figures, which would shift where contourShapeFigure cuts
// them.
static_assert(sizeof(kFigures) / sizeof(kFigures[0]) == 14 * 15 / 2 + 2 * 14, "figure i holds i + 2 points");

// The figures of an axis cell, towards increasing across (fromTop) or decreasing across.
int32_t paintAxis(const ContourCellGrid* g, const void* context, ContourRowSet* rows, int32_t columns,
                  float r, float base, int32_t level, int32_t region)
{
    // Three outcomes must stay apart: -1 says the level has no figure, 0 says a point could not be
    // added, and otherwise the result of the last add is returned.
    int32_t n = 0;
    const PointF* figure = contourShapeFigure(level, &n);
    if (!figure)
        return -1;
    // context points to the fromTop value of contourTraceShapes, which lives until the walk
    // returns.
    const float sign = *static_cast<const int32_t*>(context) ? 1.0f : -1.0f;
    // For columns the cell's height runs along the line and its width across it, so sizes and gaps
    // swap together; the rest of the function then needs no case for direction.
    const float cellAlong = columns ? g->cellH : g->cellW, cellAcross = columns ? g->cellW : g->cellH;
    const float gapAlong = columns ? g->gapY : g->gapX, gapAcross = columns ? g->gapX : g->gapY;
    for (int32_t i = 0; i < n; ++i) {
        // With r = 20, a cell of 10 and a gap of 2, u = 0.5 lands at 20 + 0.5 * 8 = 24 along the
        // line. Taking the gap off first keeps the figure clear of the next cell.
        const PointF p = contourAxisPoint(columns, r + figure[i].x * (cellAlong - gapAlong),
                                          base + sign * figure[i].y * (cellAcross - gapAcross));
        // Clamping comes before the distance test, so points pushed together at the picture's edge
        // are thinned out by the minimum step.
        if (!contourAddAway(rows, contourClampPoint(p, g->extentW, g->extentH), region, g->minStep, 0,
                            nullptr))
            return 0;
    }
    // The figure's last point (1, 0) is this same spot, but it may have been dropped for being too
    // close to the one before. Adding it without a step limit makes the run across the gap start
    // on the base line instead of slanting.
    if (gapAlong > g->minStep &&
        !contourRowsAdd(rows, contourAxisPoint(columns, r + cellAlong - gapAlong, base), region))
        return 0;
    // Carries the line over the gap to where the next cell begins.
    return contourAddAway(rows, contourAxisPoint(columns, r + cellAlong, base), region, g->minStep, 0,
                          nullptr);
}

// Draws one cell of a diagonal row, with the same return values as paintAxis. The figure is laid
// out from start and placed by turn, so no swap of width and height is needed, and the context is
// unused.
int32_t paintDiagonal(const ContourCellGrid* g, const void*, ContourRowSet* rows, PointF start, PointF end,
                      float turn, int32_t level, int32_t region)
{
    int32_t n = 0;
    const PointF* figure = contourShapeFigure(level, &n);
    if (!figure)
        return -1;
    for (int32_t i = 0; i < n; ++i) {
        const PointF p = contourCellPoint(start, figure[i].x * (g->cellW - g->gapX),
                                          figure[i].y * (g->cellH - g->gapY), turn);
        if (!contourAddAway(rows, p, region, g->minStep, 0, nullptr))
            return 0;
    }
    // The closing point is the end handed in by the walk, not one computed from the cell size
    // here.
    return contourAddAway(rows, end, region, g->minStep, 0, nullptr);
}

// Fits contourTraceShapes to the layer callback of contourCellEntryTrace, with fromTop fixed at 1,
// so this entry draws its axis figures towards increasing coordinates.
PointF* traceEntryLayer(const ContourCellGrid* grid, int32_t direction, const void*, int32_t* count)
{
    return contourTraceShapes(grid, direction, 1, count);
}

PointF* shapesOf(int32_t direction, ItemList* outlines, const uint8_t* pixels, const uint8_t* mask,
                 int32_t width, int32_t height, float extentW, float extentH, float cellW, float cellH,
                 float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                 const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                 ProgressAdvanceFn progressFn)
{
    // Tested here because contourTraceShapes writes *count before anything else.
    if (!countOut)
        return nullptr;
    // The values are matched by position, so their order must follow the fields of
    // ContourCellGrid. The grid only borrows the caller's pointers and lives for this one call.
    const ContourCellGrid g{outlines, pixels,    mask, width, height,     extentW, extentH, cellW,     cellH,
                            minStep,  maxTravel, gapX, gapY,  levelTable, levels,  split,   progressFn};
    return contourTraceShapes(&g, direction, fromTop, countOut);
}

} // namespace

const PointF* contourShapeFigure(int32_t level, int32_t* count)
{
    *count = 0;
    // *count is already 0 here, so a caller that loops over the count does nothing for level 0 or
    // for 15 and above, including the transparent 255.
    if (level < 1 || level > kContourShapeTop)
        return nullptr;
    // Skips the figures of the lower levels: for level 3 that is 3 + 4 = 7 points, and the figure
    // is the next 5. The result points into the static table and must not be freed.
    int32_t start = 0;
    for (int32_t i = 1; i < level; ++i)
        start += i + 2;
    *count = level + 2;
    return kFigures + start;
}

PointF* contourTraceShapes(const ContourCellGrid* grid, int32_t direction, int32_t fromTop, int32_t* count)
{
    *count = 0;
    // The readiness check gets a copy, so the caller's const grid cannot change; everything after
    // it must read g, not grid.
    ContourCellGrid g = *grid;
    if (!contourCellGridReady(&g))
        return nullptr;
    // The direction codes are not in angular order: 1 is rows, 0 columns, 2 and 3 the diagonals.
    // Any other code gives null with a count of 0.
    switch (direction) {
    case 1:
        // With fromTop 0, cellH 10 and gapY 2 the base line lies 8 into the band, and a peak of v
        // = 1 drawn with negative sign reaches 8 - 8 = 0, the band's start. The offset here and
        // the sign in paintAxis must therefore change together.
        return contourWalkAxis(&g, 0, fromTop ? 0 : g.cellH - g.gapY, paintAxis, &fromTop, count);
    case 0:
        return contourWalkAxis(&g, 1, fromTop ? 0 : g.cellW - g.gapX, paintAxis, &fromTop, count);
    case 2:
        // No context is passed, as paintDiagonal reads none; fromTop has no effect on this path.
        return contourWalkDiagonal(&g, 1, g.cellW, paintDiagonal, nullptr, count);
    case 3:
        return contourWalkDiagonal(&g, 0, g.cellW, paintDiagonal, nullptr, count);
    default:
        return nullptr;
    }
}

int32_t contourGenerateC(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float cellSize, float maxTravel,
                         float gapX, float gapY, int32_t direction, int32_t transparentIndex, int32_t invert,
                         int32_t split, int32_t, int32_t, PointF** pointsOut, int32_t* countOut,
                         ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn,
                         void* user)
{
    // Tested before the outputs are cleared; from then on every early return leaves a null array
    // and a count of 0.
    if (!pointsOut || !countOut)
        return 0;
    *pointsOut = nullptr;
    *countOut = 0;
    const ProgressCallbacks cb = progressWithDefaults(rangeFn, progressFn, phaseEndFn);
    float cellW = 0, cellH = 0;
    // Must come before the grid is built, since it supplies cellW and cellH.
    if (!contourCellEntryReady(outlines, pixels, width, height, extentW, extentH, cellSize, split, &cellW,
                               &cellH))
        return 0;
    uint8_t table[256];
    // The palette is first checked in here: a null one gives -1, and a wholly transparent picture
    // gives 0. Both end the call without a result.
    const int32_t levels = contourLevelTable(palette, pixels, width, height, transparentIndex, invert, table);
    if (levels < 1)
        return 0;
    // With 29 levels, entry 13 becomes 13 * 14 / 28 = 6.5, rounded to figure 7, and entry 1
    // becomes 0.5, rounded to figure 1. Only entry 0 then falls to the empty level, while 255 is
    // left as it is.
    contourRequantize(table, levels, kContourShapeTop);
    // table is a local array, so the grid is valid only until this function returns.
    const ContourCellGrid g{outlines, pixels, nullptr, width,           height,    extentW,
                            extentH,  cellW,  cellH,   kContourMinCell, maxTravel, gapX,
                            gapY,     table,  levels,  split,           cb.advance};
    return contourCellEntryTrace(&g, direction, traceEntryLayer, nullptr, cb, user, pointsOut, countOut);
}

// The four tracers share one argument list and differ only in the direction code given to
// shapesOf.
PointF* contourShapeRows(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                         int32_t height, float extentW, float extentH, float cellW, float cellH,
                         float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                         const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                         ProgressAdvanceFn progressFn)
{
    return shapesOf(1, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                    maxTravel, gapX, gapY, fromTop, levelTable, levels, split, countOut, progressFn);
}

// cellW and cellH keep their picture meaning here; paintAxis does the swap for columns.
PointF* contourShapeColumns(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                            int32_t height, float extentW, float extentH, float cellW, float cellH,
                            float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                            const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                            ProgressAdvanceFn progressFn)
{
    return shapesOf(0, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                    maxTravel, gapX, gapY, fromTop, levelTable, levels, split, countOut, progressFn);
}

// fromTop is accepted to keep the signatures alike but does not alter the diagonal result.
PointF* contourShapeDiagonal45(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                               int32_t height, float extentW, float extentH, float cellW, float cellH,
                               float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                               const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                               ProgressAdvanceFn progressFn)
{
    return shapesOf(2, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                    maxTravel, gapX, gapY, fromTop, levelTable, levels, split, countOut, progressFn);
}

// Differs from the 45 degree tracer only in the flag that contourTraceShapes passes to
// contourWalkDiagonal, 0 instead of 1.
PointF* contourShapeDiagonal135(ItemList* outlines, const uint8_t* pixels, const uint8_t* mask, int32_t width,
                                int32_t height, float extentW, float extentH, float cellW, float cellH,
                                float minStep, float maxTravel, float gapX, float gapY, int32_t fromTop,
                                const uint8_t* levelTable, int32_t levels, int32_t split, int32_t* countOut,
                                ProgressAdvanceFn progressFn)
{
    return shapesOf(3, outlines, pixels, mask, width, height, extentW, extentH, cellW, cellH, minStep,
                    maxTravel, gapX, gapY, fromTop, levelTable, levels, split, countOut, progressFn);
}
