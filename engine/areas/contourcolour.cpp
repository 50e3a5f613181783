/*
 * Separates a palette picture into four inks and traces each one as a layer of cells at its own
 * angle. Both public generators bundle their outputs in ink order and call generateLayers, which
 * sizes the cells, builds the ink tables through contourInkTables and then takes the four layers
 * one after another from a table chosen by direction. The layers share the pixels, the cell sizes
 * and one mask buffer; what changes between them is the level table, the tracer direction and the
 * mask's contents. The first layer that fails ends the run.
 */
#include "engine/areas/contourcolour.h"

#include "engine/areas/contourcells.h"
#include "engine/areas/contoursample.h"
#include "engine/areas/contourshape.h"
#include "engine/areas/contourteeth.h"
#include "engine/records/node.h"

#include <cmath>
#include <cstdlib>

namespace
{

// These values index the ink tables as well as the arrays in Outputs, so the initialisers in
// contourGenerateD and contourGenerateE must list black, cyan, magenta and yellow in this order.
enum Ink { kBlack, kCyan, kMagenta, kYellow };

// One layer: its angle in degrees, its ink, and the choice of the tooth step tables (y tables) or
// of the shape rows' lower base line.
struct Layer {
    // The angle picks the tracer through directionOf and is also the split angle for the layer's
    // mask.
    int32_t angle;
    int32_t ink;
    int32_t other;
};

// Each row names every ink and every angle once, in stitching order. The last value is 1 exactly
// for 90 and 135 degrees. For direction 0 the first layer is black: tracer 0 with the y tables.
const Layer kToothLayers[4][4] = {
    {{90, kBlack, 1}, {45, kMagenta, 0}, {0, kYellow, 0}, {135, kCyan, 1}}, // direction 0
    {{0, kBlack, 0}, {45, kMagenta, 0}, {90, kYellow, 1}, {135, kCyan, 1}}, // direction 1
    {{0, kMagenta, 0}, {45, kBlack, 0}, {90, kCyan, 1}, {135, kYellow, 1}}, // direction 2
    {{90, kMagenta, 1}, {135, kBlack, 1}, {0, kCyan, 0}, {45, kYellow, 0}}, // direction 3
};
// Here the last value is 1 only where the 0-degree layer is stitched last, in directions 0 and 3.
const Layer kShapeLayers[4][4] = {
    {{90, kBlack, 0}, {135, kMagenta, 0}, {45, kCyan, 0}, {0, kYellow, 1}}, // direction 0
    {{0, kBlack, 0}, {45, kMagenta, 0}, {90, kCyan, 0}, {135, kYellow, 0}}, // direction 1
    {{0, kMagenta, 0}, {45, kBlack, 0}, {90, kYellow, 0}, {135, kCyan, 0}}, // direction 2
    {{90, kMagenta, 0}, {135, kBlack, 0}, {45, kYellow, 0}, {0, kCyan, 1}}, // direction 3
};

// The tracer direction of a layer angle: rows for 0, columns for 90, the diagonals for 45 and 135.
int32_t directionOf(int32_t angle)
{
    switch (angle) {
    case 90:
        return 0;
    case 45:
        return 2;
    case 135:
        return 3;
    default:
        return 1;
    }
}

// The four outputs in ink order.
struct Outputs {
    PointF** points[4];
    int32_t* counts[4];

    bool given() const
    {
        for (int32_t i = 0; i < 4; ++i)
            if (!points[i] || !counts[i])
                return false;
        return true;
    }
    void clear(bool release) const
    {
        for (int32_t i = 0; i < 4; ++i) {
            if (release)
                std::free(*points[i]);
            *points[i] = nullptr;
            *counts[i] = 0;
        }
    }
};

// The layers of both modes: teeth when stitchStep is given (above 0), figures otherwise.
int32_t generateLayers(bool teeth, ItemList* outlines, const uint8_t* palette, const uint8_t* pixels,
                       int32_t width, int32_t height, float extentW, float extentH, float stitchStep,
                       float cellSize, float maxTravel, float gapX, float gapY, int32_t direction,
                       int32_t transparentIndex, int32_t invert, int32_t split, const Outputs& out,
                       const ProgressCallbacks& cb, void* user)
{
    float cellW = 0, cellH = 0;
    if ((teeth && !(stitchStep >= 0.01f)) || !contourCellEntryReady(outlines, pixels, width, height, extentW,
                                                                    extentH, cellSize, split, &cellW, &cellH))
        return 0;
    // K is the tooth count for the cell, and each tooth adds kContourLevelsPerTooth levels, so the
    // range of the ink tables follows from the cell size. A K of 0 leaves top at 0 and ends the
    // call.
    const int32_t K = teeth ? contourToothCount(cellW, cellH, gapX, gapY, stitchStep) : 0;
    const int32_t top = teeth ? kContourLevelsPerTooth * K : kContourShapeTop;
    if (top <= 0)
        return 0;
    uint8_t inks[4][256];
    const int32_t levels =
        contourInkTables(palette, pixels, width, height, transparentIndex, invert, top, inks);
    if (levels < 1)
        return 0;
    // One entry for each value a uint8_t level can take. The figure mode neither fills nor reads
    // these tables.
    double ampX[256], ampY[256];
    int32_t segX[256], segY[256];
    // The second call swaps the cell's sides and gaps, because its teeth run along the height
    // instead of the width.
    if (teeth && (!contourCellSteps(cellW, gapX, static_cast<float>(K), cellH - gapY, kContourLevelsPerTooth,
                                    ampX, segX) ||
                  !contourCellSteps(cellH, gapY, static_cast<float>(K), cellW - gapX, kContourLevelsPerTooth,
                                    ampY, segY)))
        return 0;
    // This must stay ahead of the loop, where direction indexes tables of four rows. Since it
    // follows the other checks, bad input still gives 0 whatever the direction.
    if (direction < 0 || direction > 3)
        return 1;
    uint8_t* mask = nullptr;
    // Without selected outlines there is no mask, and the tracers get a null one. Widening to
    // size_t before multiplying keeps large pictures from overflowing int32_t.
    if (nodeListCountSelected(outlines) > 0) {
        mask = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height)));
        if (!mask)
            return 0;
    }
    // Four layers make eight phases with a mask and four without. With a mask, the second layer
    // prepares it from 0.25 to 0.375 and traces from 0.375 to 0.5.
    const double share = mask ? 1.0 / 8 : 1.0 / 4;
    double at = 0;
    bool ok = true;
    for (int32_t i = 0; i < 4 && ok; ++i) {
        const Layer layer = teeth ? kToothLayers[direction][i] : kShapeLayers[direction][i];
        if (mask) {
            // The buffer is refilled for every layer because the split angle changes with it.
            ok = contourMaskPhase(outlines, extentW, extentH, mask, width, height, split,
                                  static_cast<float>(layer.angle), cb, user, at, at + share) != 0;
            at += share;
            if (!ok)
                break;
        }
        // The initialiser is positional and must follow the field order of ContourCellGrid. The
        // ink's own table goes in as levels, which is how the same pixels give four different
        // layers.
        const ContourCellGrid g{outlines, pixels,          mask,   width,           height,    extentW,
                                extentH,  cellW,           cellH,  kContourMinCell, maxTravel, gapX,
                                gapY,     inks[layer.ink], levels, split,           cb.advance};
        cb.begin(user, at, at + share);
        const int32_t tracer = directionOf(layer.angle);
        PointF* points = nullptr;
        int32_t count = 0;
        if (teeth)
            points = layer.other ? contourTraceTeeth(&g, tracer, ampY, segY, &count)
                                 : contourTraceTeeth(&g, tracer, ampX, segX, &count);
        else
            points = contourTraceShapes(&g, tracer, !layer.other, &count);
        // The phase is closed before the result is tested, so a failed trace does not leave it
        // open.
        cb.end();
        at += share;
        *out.points[layer.ink] = points;
        *out.counts[layer.ink] = count;
        // A tracer reports failure through a null pointer, and that stops the loop before the next
        // layer.
        ok = points != nullptr;
    }
    std::free(mask);
    if (!ok) {
        out.clear(true);
        return 0;
    }
    if (teeth)
        cb.end();
    return 1;
}

} // namespace

// The order of the steps matters: black is reversed, all four tables are brought to the same
// range, the grey part is moved, and only then does invert act on black. An entry of 255 in the
// black table is transparent and is left alone throughout.
int32_t contourInkTables(const uint8_t* palette, const uint8_t* pixels, int32_t width, int32_t height,
                         int32_t transparentIndex, int32_t invert, int32_t top, uint8_t inks[4][256])
{
    const int32_t levels = contourGreyTables(palette, pixels, width, height, transparentIndex, inks[kBlack],
                                             inks[kCyan], inks[kMagenta], inks[kYellow]);
    if (levels < 1)
        return levels;
    uint8_t* black = inks[kBlack];
    for (int32_t i = 0; i < 256; ++i)
        if (black[i] != 255) {
            // Reverses the scale so that dark entries get high values: with 16 levels, 0 becomes
            // 15 and 15 becomes 0.
            const int32_t v = levels - 1 - black[i];
            black[i] = static_cast<uint8_t>(v < 0 ? 0 : v);
        }
    // The grey removal below compares and subtracts values across inks, which needs one common
    // range.
    for (int32_t k = 0; k < 4; ++k)
        contourRequantize(inks[k], levels, top);
    for (int32_t i = 0; i < 256; ++i) {
        if (black[i] == 255)
            continue;
        uint8_t* cmy[3] = {&inks[kCyan][i], &inks[kMagenta][i], &inks[kYellow][i]};
        const double c = *cmy[0], m = *cmy[1], y = *cmy[2];
        // The colours count as grey when each pair differs by at most a fifth: 10, 11 and 10 pass.
        // Black then carries the entry alone, at its full value. Three zeros pass too, since 0 <=
        // 0.
        if (std::fabs(c - m) <= 0.2 * m && std::fabs(m - y) <= 0.2 * y && std::fabs(y - c) <= 0.2 * c) {
            for (uint8_t* v : cmy)
                if (*v < 255)
                    *v = 0;
        } else {
            // The smallest colour is the grey share. With top 20, black 12 and colours 20, 10 and
            // 5, least is 5: black drops to 12 * 5 / 20 = 3 and the colours to 15, 5 and 0. A
            // colour entry with one ink at 0 loses its black entirely.
            const int32_t least = static_cast<int32_t>(std::fmin(c, std::fmin(m, y)));
            black[i] = static_cast<uint8_t>(black[i] * least / top);
            for (uint8_t* v : cmy)
                if (*v < 255)
                    *v = static_cast<uint8_t>(*v - least);
        }
    }
    // Turning black round comes last, because the grey removal relies on high values meaning dark.
    // With top 20, a black of 3 becomes 17.
    if (!invert)
        for (int32_t i = 0; i < 256; ++i)
            if (black[i] != 255)
                black[i] = static_cast<uint8_t>(top - black[i]);
    return levels;
}

int32_t contourGenerateD(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float stitchStep, float cellSize,
                         float maxTravel, float gapX, float gapY, int32_t direction, int32_t transparentIndex,
                         int32_t invert, int32_t split, int32_t, int32_t, PointF** blackOut,
                         int32_t* blackCount, PointF** cyanOut, int32_t* cyanCount, PointF** magentaOut,
                         int32_t* magentaCount, PointF** yellowOut, int32_t* yellowCount,
                         ProgressBeginFn rangeFn, ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn,
                         void* user)
{
    // The two unnamed int32_t arguments are accepted and ignored.
    const Outputs out{{blackOut, cyanOut, magentaOut, yellowOut},
                      {blackCount, cyanCount, magentaCount, yellowCount}};
    return generateLayers(true, outlines, palette, pixels, width, height, extentW, extentH, stitchStep,
                          cellSize, maxTravel, gapX, gapY, direction, transparentIndex, invert, split, out,
                          progressWithDefaults(rangeFn, progressFn, phaseEndFn), user);
}

int32_t contourGenerateE(ItemList* outlines, const uint8_t* palette, const uint8_t* pixels, int32_t width,
                         int32_t height, float extentW, float extentH, float cellSize, float maxTravel,
                         float gapX, float gapY, int32_t direction, int32_t transparentIndex, int32_t invert,
                         int32_t split, int32_t, int32_t, PointF** blackOut, int32_t* blackCount,
                         PointF** cyanOut, int32_t* cyanCount, PointF** magentaOut, int32_t* magentaCount,
                         PointF** yellowOut, int32_t* yellowCount, ProgressBeginFn rangeFn,
                         ProgressAdvanceFn progressFn, ProgressEndFn phaseEndFn, void* user)
{
    const Outputs out{{blackOut, cyanOut, magentaOut, yellowOut},
                      {blackCount, cyanCount, magentaCount, yellowCount}};
    // The 0 stands for stitchStep, which is read only when teeth is true.
    return generateLayers(false, outlines, palette, pixels, width, height, extentW, extentH, 0, cellSize,
                          maxTravel, gapX, gapY, direction, transparentIndex, invert, split, out,
                          progressWithDefaults(rangeFn, progressFn, phaseEndFn), user);
}
