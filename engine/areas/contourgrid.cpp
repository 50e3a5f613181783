/*
 * Bends a regular grid of points to the greys of a picture and returns it as one continuous path.
 * contourGenerateGrid cleans up the spacings, prepares the grey table and the mask, and hands them
 * to contourGridWarp, which does the geometry. There each point is sampled, warpLine shifts the
 * points of each row in x, the grid is sampled again at its new places, and warpLine then shifts
 * each column in y. That order matters, because a warp reads the greys stored by the sampling
 * before it. The finished grid is written out twice, by rows and then by columns.
 */
#include "engine/areas/contourgrid.h"

#include "engine/areas/contoursample.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

#pragma pack(push, 1)
// The grey belongs to the place where the point was last sampled. Moving x or y makes it stale, so
// Sampler::at has to run again before another warp reads it.
struct GridPoint {
    float x, y;
    uint8_t grey;
    uint8_t mask;
};
#pragma pack(pop)

// A NaN v comes out as lo, because fmax and fmin return the operand that is a number.
float keepIn(float v, float lo, float hi)
{
    return std::fmin(hi, std::fmax(lo, v));
}

// The picture under the grid.
struct Sampler {
    const uint8_t* picture;
    const uint8_t* mask;
    int32_t width, height;
    const uint8_t* grey;
    // sx and sy turn design units into picture pixels; hx and hy are half the sampling window,
    // already in pixels.
    float sx, sy, hx, hy;

    void at(GridPoint* g) const
    {
        g->mask = 0;
        g->grey = static_cast<uint8_t>(
            contourSampleWindow(picture, mask, width, height, grey, g->x * sx, g->y * sy, hx, hy, &g->mask));
    }
};

// Moves the inner points of one grid line (n points, the i-th at line[i * stride]) so that equal
// shares of the line's grey-weighted length fall between them. along selects x (0) or y (1).
void warpLine(GridPoint* line, int32_t n, int32_t stride, bool alongY, float spacing, double weight,
              float limit, double* length, float* moved)
{
    auto pos = [&](int32_t i) { return alongY ? line[i * stride].y : line[i * stride].x; };
    length[0] = 0;
    for (int32_t i = 1; i < n; ++i) {
        // Grey lengthens a segment, so dark and light stretches get different shares. With spacing
        // 10 and a weight that maps 255 to 10, a segment counts 14.1 at grey 255 and 10 at grey 0,
        // and points gather where the grey is high.
        const double g = line[i * stride].grey * weight;
        length[i] = length[i - 1] + std::sqrt(g * g + static_cast<double>(spacing) * spacing);
    }
    const double step = length[n - 1] / n;
    int32_t hit = 1;
    for (int32_t i = 1; i < n - 1; ++i) {
        const double target = i * step;
        // Targets rise with i, so hit never has to go back and one pass serves the whole line.
        while (hit < n && length[hit] < target)
            ++hit;
        moved[i] = pos(i);
        if (hit < n && length[hit - 1] < target && length[hit] > length[hit - 1]) {
            // With lengths 0, 10, 30 and a target of 20, hit is 2 and f is 0.5, halfway between
            // points 1 and 2.
            const double f = (target - length[hit - 1]) / (length[hit] - length[hit - 1]);
            moved[i] = keepIn(static_cast<float>(pos(hit - 1) + f * (pos(hit) - pos(hit - 1))), 0, limit);
        }
    }
    // Written back only now, because the interpolation above still needs the old positions of
    // points already handled.
    for (int32_t i = 1; i < n - 1; ++i) {
        if (alongY)
            line[i * stride].y = moved[i];
        else
            line[i * stride].x = moved[i];
    }
}

} // namespace

PointF* contourGridWarp(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                        int32_t pictureHeight, float designWidth, float designHeight, float columnSpacing,
                        float rowSpacing, float thirdSpacing, float warpStrength, const uint8_t* grey,
                        int32_t levels, int32_t* countOut)
{
    if (!countOut)
        return nullptr;
    *countOut = 0;
    // Grid coordinates run from 0 to the design size minus 1, so a design must measure at least
    // about 1.01 units each way.
    const float wm = designWidth - 1, hm = designHeight - 1;
    if (levels < 1 || !picture || !grey || pictureWidth <= 0 || pictureHeight <= 0 || !(wm >= 0.01f) ||
        !(hm >= 0.01f) || !(columnSpacing >= 0.01f) || !(rowSpacing >= 0.01f) || !(thirdSpacing >= 0.01f))
        return nullptr;
    // At least two lines each way, which keeps p - 1 and q - 1 from being zero. The spacing is
    // then stretched to reach the far edge: 99 units at spacing 10 give 10 columns, 11 apart.
    const double pc = std::fmax(2.0, std::trunc(wm / columnSpacing + 1));
    const double qc = std::fmax(2.0, std::trunc(hm / rowSpacing + 1));
    // The output holds 2 p q points; a grid beyond the int range cannot be returned.
    if (2 * pc * qc > INT32_MAX)
        return nullptr;
    const int32_t p = static_cast<int32_t>(pc), q = static_cast<int32_t>(qc);
    const float dx = wm / (p - 1), dy = hm / (q - 1);
    const float sx = pictureWidth / wm, sy = pictureHeight / hm;
    const Sampler sampler{picture,
                          mask,
                          pictureWidth,
                          pictureHeight,
                          grey,
                          sx,
                          sy,
                          std::fmax(0.0f, dx * sx / 2),
                          std::fmax(0.0f, dy * sy / 2)};
    // Both scratch buffers serve rows and columns alike, so they are sized for the longer of the
    // two.
    const int32_t line = p > q ? p : q;
    GridPoint* grid = static_cast<GridPoint*>(std::malloc(sizeof(GridPoint) * static_cast<size_t>(p) * q));
    double* length = static_cast<double*>(std::malloc(sizeof(double) * static_cast<size_t>(line)));
    float* moved = static_cast<float*>(std::malloc(sizeof(float) * static_cast<size_t>(line)));
    PointF* out = static_cast<PointF*>(std::malloc(sizeof(PointF) * 2 * static_cast<size_t>(p) * q));
    if (!grid || !length || !moved || !out) {
        std::free(grid);
        std::free(length);
        std::free(moved);
        std::free(out);
        return nullptr;
    }
    auto cell = [&](int32_t c, int32_t r) -> GridPoint& { return grid[static_cast<size_t>(r) * p + c]; };
    for (int32_t r = 0; r < q; ++r)
        for (int32_t c = 0; c < p; ++c) {
            GridPoint& g = cell(c, r);
            // Rounding in c * dx could put the last column slightly past the edge.
            g.x = keepIn(c * dx, 0, wm);
            g.y = keepIn(r * dy, 0, hm);
            sampler.at(&g);
        }
    // At strength 1 a full grey of 255 weighs a thirtieth of the shorter side, so the pull scales
    // with the design.
    const double weight = warpStrength * (std::fmin(wm, hm) / 30) / 255;
    for (int32_t r = 0; r < q; ++r)
        warpLine(&cell(0, r), p, 1, false, dx, weight, wm, length, moved);
    // The rows have shifted the points in x, and the column warp must see the grey under the new
    // places.
    for (int32_t i = 0; i < p * q; ++i)
        sampler.at(&grid[i]);
    // A column is the same array read with stride p, starting in row 0.
    for (int32_t c = 0; c < p; ++c)
        warpLine(&cell(c, 0), q, p, true, dy, weight, hm, length, moved);
    int32_t n = 0;
    for (int32_t r = 0; r < q; ++r)
        for (int32_t k = 0; k < p; ++k) {
            // Even rows run left to right and odd rows back, so each row starts beside the end of
            // the one before.
            const GridPoint& g = cell(r % 2 == 0 ? k : p - 1 - k, r);
            out[n++] = PointF{g.x, g.y};
        }
    // The columns continue where the rows ended: at the last column when q is odd, else the first.
    for (int32_t k = 0; k < p; ++k) {
        const int32_t c = q % 2 == 1 ? p - 1 - k : k;
        // The first column walked always runs upward, since the rows ended at its bottom point;
        // that point therefore appears twice in a row. Later columns alternate. With p = 3 and q =
        // 2 the rows end at column 0, which goes up, then column 1 down and column 2 up.
        const bool upward = q % 2 == 1 ? (c % 2 == (p - 1) % 2) : c % 2 == 0;
        for (int32_t i = 0; i < q; ++i) {
            const GridPoint& g = cell(c, upward ? q - 1 - i : i);
            out[n++] = PointF{g.x, g.y};
        }
    }
    std::free(grid);
    std::free(length);
    std::free(moved);
    *countOut = n;
    return out;
}

PointF* contourGenerateGrid(ItemList* outlines, const uint8_t* palette, const uint8_t* picture,
                            int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                            float designHeight, float columnSpacing, float rowSpacing, float thirdSpacing,
                            float warpStrength, int32_t transparentIndex, int32_t invertGrey,
                            int32_t singleOutline, int32_t, int32_t, int32_t* countOut,
                            ProgressBeginFn progressBegin, ProgressAdvanceFn progressAdvance,
                            ProgressEndFn progressEnd, void* userData)
{
    if (!countOut)
        return nullptr;
    *countOut = 0;
    const ProgressCallbacks cb = progressWithDefaults(progressBegin, progressAdvance, progressEnd);
    if (!picture || pictureWidth <= 0 || pictureHeight <= 0 || !(designWidth >= 0.01f) ||
        !(designHeight >= 0.01f))
        return nullptr;
    // A column spacing of 30 gives 15, and one of 3 gives 1.5, which is raised to 2.
    const float columns = keepIn(columnSpacing / 2, 2, 100), rows = keepIn(rowSpacing / 2, 2, 100);
    const float third = keepIn(thirdSpacing, 2, 120), warp = keepIn(warpStrength, 0.1f, 3);
    if (!contourSplitReady(outlines, singleOutline))
        return nullptr;
    uint8_t grey[256];
    const int32_t levels =
        contourLevelTable(palette, picture, pictureWidth, pictureHeight, transparentIndex, invertGrey, grey);
    if (levels < 1)
        return nullptr;
    uint8_t* mask = nullptr;
    double from = 0;
    if (!contourEntryMask(outlines, designWidth, designHeight, pictureWidth, pictureHeight, singleOutline, 0,
                          cb, userData, &mask, &from))
        return nullptr;
    // Progress resumes at the fraction handed back by the mask step. The warp itself reports no
    // steps in between, and end follows even when the warp returns null.
    cb.begin(userData, from, 1.0);
    PointF* result = contourGridWarp(picture, mask, pictureWidth, pictureHeight, designWidth, designHeight,
                                     columns, rows, third, warp, grey, levels, countOut);
    cb.end();
    std::free(mask);
    return result;
}
