// Radial stitch generator.
#include "engine/kernels/radialgen.h"

#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/centreradial.h"
#include "engine/kernels/radialfinish.h"
#include "engine/kernels/radialunderlay.h"
#include "engine/kernels/rowfinish.h"
#include "engine/kernels/rungkernels.h"
#include "engine/kernels/spokerungs.h"
#include "engine/records/block.h"
#include "engine/records/params.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Entries of the generator's own width-to-spacing table.
const int32_t kTableEntries = 10;
// Half the width of an underlay line, as a share of the rung.
const float kLineHalf = 0.04f;
// The span of the table when neither its width nor a rung list gives one.
const float kDefaultTableSpan = 50.0f;
// The most drops from the front of the spoke list the retries try.
const int32_t kFrontDrops = 8;

float clamp01(float f)
{
    // NaN fails both comparisons and comes back as NaN.
    return f < 0 ? 0.0f : f > 1 ? 1.0f : f;
}

// The four underlay lines: fractions of every rung, and which are wanted.
struct Lines {
    float f[4][2] = {};
    bool wanted[4] = {};
    enum { kSideA, kSideB, kMiddle, kCentre };
};

// Lines requested by the underlay mode, and h (half the inset; the inset is replaced by it).
Lines underlayLines(int32_t mode, float* inset)
{
    Lines l;
    if (mode == 1 || mode == 5 || mode == 6) {
        l.f[Lines::kCentre][0] = 0.45f;
        l.f[Lines::kCentre][1] = 0.55f;
        l.wanted[Lines::kCentre] = true;
    }
    if (mode >= 2 && mode <= 9) {
        // An inset of 0.2 gives h 0.1: side A spans 0.06 to 0.14, side B 0.86 to 0.94, and the
        // middle strip fills 0.14 to 0.86. The halved inset goes back to the caller because the
        // underlay builders use it to trim the ends of an open column.
        const float h = clamp01(*inset) / 2;
        *inset = h;
        const float a0 = clamp01(h - kLineHalf), a1 = clamp01(h + kLineHalf);
        const float b0 = clamp01(1 - h - kLineHalf), b1 = clamp01(1 - h + kLineHalf);
        l.f[Lines::kMiddle][0] = clamp01(std::max(a0, a1));
        l.f[Lines::kMiddle][1] = clamp01(std::min(b0, b1));
        l.wanted[Lines::kMiddle] = true;
        if (mode <= 8) {
            l.f[Lines::kSideA][0] = a0;
            l.f[Lines::kSideA][1] = a1;
            l.f[Lines::kSideB][0] = b0;
            l.f[Lines::kSideB][1] = b1;
            l.wanted[Lines::kSideA] = l.wanted[Lines::kSideB] = true;
        }
    }
    return l;
}

// What the two entries share once the rails and the rung list are made.
struct Generation {
    int32_t closed = 0;
    PointF *railA = nullptr, *railB = nullptr, *rungs = nullptr;
    int32_t countA = 0, countB = 0, n = 0;
    PointF* underlay = nullptr;
    int32_t underlayCount = 0;
    float entryX = 0, entryY = 0;

    // Generation owns its four arrays. A step that replaces one must free the old array, and a
    // step that gives one away must null the pointer, or it would be freed twice.
    ~Generation()
    {
        free(railA);
        free(railB);
        free(rungs);
        free(underlay);
    }
};

bool progressGoesOn(RadialProgress progress, double fraction)
{
    return !progress || progress(0, fraction) != 0;
}

// The generator's own table: the spacing falls linearly from innerSpacing for the shortest rungs to
// rungSpacing for rungs of length span and beyond.
void buildTable(PointF* table, float span, float innerSpacing, float rungSpacing)
{
    for (int32_t i = 0; i < kTableEntries; ++i) {
        // With span 90, inner spacing 10 and rung spacing 4, entry 3 is width 30 with spacing 8,
        // and entry 9 is width 90 with spacing 4. An inner spacing below the rung spacing gives a
        // flat table at the rung spacing.
        table[i].x = std::max((float)i * span / (float)(kTableEntries - 1), 0.1f);
        table[i].y = std::max(
            innerSpacing - (float)i * (innerSpacing - rungSpacing) / (float)(kTableEntries - 1), rungSpacing);
    }
}

// The steps after the rung list: orientation, pattern repeat, underlay and finish, with the
// progress calls 0.5 and 0.7. The common parameters come from either block (Params is RadialParams or
// RadialLineParams). The result, or null.
template <class Params>
PointF* finishGeneration(Generation& g, Params& p, float h, const Lines& lines, const PointF* guideC,
                         int32_t countC, const PointF* guideD, int32_t countD, bool* finished)
{
    *finished = false;
    // A nonzero result means the two sides of the rungs have changed places, so the rails are
    // exchanged together with their counts.
    if (radialOrientRungs(g.rungs, g.n, p.entryX, p.entryY)) {
        std::swap(g.railA, g.railB);
        std::swap(g.countA, g.countB);
    }
    if (p.pattern && g.closed) {
        const int32_t rows = blockPatternRowCount(p.pattern);
        const int32_t pairs = g.n / 2;
        if (rows < 1)
            return nullptr;
        const int32_t target = radialPatternTarget(pairs, rows);
        // An odd trailing point is dropped, as target is compared with whole rungs of two points.
        // If the adjustment yields nothing, the generation goes on with the count it has.
        g.n = 2 * pairs;
        if (g.n != target) {
            PointF* adjusted =
                radialAdjustRungCount(g.railA, g.countA, g.railB, g.countB, g.rungs, g.n, target);
            if (adjusted) {
                free(g.rungs);
                g.rungs = adjusted;
                g.n = target;
            }
        }
    }
    if (!progressGoesOn(p.progress, 0.5))
        return nullptr;
    g.entryX = p.entryX;
    g.entryY = p.entryY;
    if (p.underlayMode != 0) {
        PointF* line[4] = {};
        int32_t count[4] = {};
        auto want = [&](int k) { return lines.wanted[k] ? &count[k] : nullptr; };
        const bool made =
            radialRungLines(g.rungs, g.n, lines.f[0][0], lines.f[0][1], &line[0], want(0), lines.f[1][0],
                            lines.f[1][1], &line[1], want(1), lines.f[2][0], lines.f[2][1], &line[2], want(2),
                            lines.f[3][0], lines.f[3][1], &line[3], want(3)) != 0;
        if (made) {
            const int32_t m = p.underlayMode;
            g.underlay =
                m == 9
                    ? radialUnderlayParallel(g.closed, g.railA, g.countA, g.railB, g.countB, p.rungSpacing,
                                             line[2], count[2], g.entryX, g.entryY, p.exitX, p.exitY,
                                             p.underlayStitchLength, h, p.underlaySpacing, &g.underlayCount)
                    : radialUnderlay(g.closed, g.railA, g.countA, g.railB, g.countB, p.rungSpacing, line[0],
                                     count[0], line[1], count[1], line[2], count[2], line[3], count[3],
                                     g.entryX, g.entryY, p.exitX, p.exitY, m, p.underlayStitchLength, h,
                                     p.underlaySpacing, &g.underlayCount);
        }
        for (PointF* l : line)
            free(l);
        if (!g.underlay)
            return nullptr;
        // The finish must start from the underlay's last point; with the caller's entry there
        // would be a jump between the two runs.
        g.entryX = g.underlay[g.underlayCount - 1].x;
        g.entryY = g.underlay[g.underlayCount - 1].y;
    }
    if (!progressGoesOn(p.progress, 0.7))
        return nullptr;
    *finished = true;
    // finished is already set here, so it tells the caller that no earlier step failed or
    // cancelled, not that there is a result. The row finish returns without using the spacing
    // table or the compensation, span and split settings.
    if (p.rowFinish)
        return radialFinishRows(g.closed, g.rungs, g.n, guideC, countC, guideD, countD, g.entryX, g.entryY,
                                p.exitX, p.exitY, p.rungSpacing, p.stitchLength, p.outCount);
    PointF own[kTableEntries];
    PointF* table = nullptr;
    int32_t tableCount = 0;
    if (p.useSpacingTable) {
        table = p.table;
        tableCount = p.tableCount;
        if (!table || tableCount < 1) {
            float span = kDefaultTableSpan;
            if (p.tableWidth >= 0.01f) {
                span = p.tableWidth;
            } else if (g.n >= 2) {
                // Neighbouring points are compared one step at a time, so the diagonals between
                // rungs are measured as well as the rungs.
                span = 0;
                for (int32_t i = 1; i < g.n; ++i)
                    span = std::max(span, pointDist(g.rungs[i - 1], g.rungs[i]));
            }
            buildTable(own, span, p.innerSpacing, p.rungSpacing);
            table = own;
            tableCount = kTableEntries;
        }
        radialSortTable(table, tableCount);
        int32_t c = 0;
        // The spaced list replaces the rungs only; the rails stay until the generation ends, and are
        // freed once.
        PointF* spaced = radialSpaceRungs(g.countA, g.railA, g.countB, g.railB, g.n, g.rungs, p.rungSpacing,
                                          table, tableCount, &c);
        // A failed or empty re-spacing keeps the old rungs, and the finish still gets the table.
        if (spaced && c > 0) {
            free(g.rungs);
            g.rungs = spaced;
            g.n = c;
        } else {
            free(spaced);
        }
    }
    return radialFinish(g.closed, g.rungs, g.n, p.rungSpacing, g.entryX, g.entryY, p.exitX, p.exitY,
                        p.stitchLength, p.compensation, p.spanMode, p.spanValue, table, tableCount, p.bleeds,
                        p.bleedDirection, p.bleedStart, p.bleedEnd, p.splitStitches, p.splitLength,
                        p.phasesPerLength, p.returnOffset, p.midReturns, p.pattern, p.outCount);
}

// Clamps of both entries, on the block's own copy.
template <class Params> void clampParams(Params& p)
{
    // The underlay spacing goes through the slot of the rung spacing and so gets the same range.
    // Without an underlay its two fields are left as given.
    paramsClamp(&p.rungSpacing, nullptr, nullptr, &p.compensation, &p.innerSpacing, &p.stitchLength, nullptr);
    if (p.underlayMode != 0)
        paramsClamp(&p.underlaySpacing, nullptr, &p.underlayStitchLength, nullptr, nullptr, nullptr, nullptr);
}

// Hands the underlay run over to the caller after a successful generation.
template <class Params> void handOverUnderlay(Generation& g, Params& p)
{
    // Nulling the pointer keeps the destructor from freeing what the caller now owns. If either
    // output pointer is null, the run stays with g and is freed.
    if (p.outUnderlay && p.outUnderlayCount && g.underlay) {
        *p.outUnderlay = g.underlay;
        *p.outUnderlayCount = g.underlayCount;
        g.underlay = nullptr;
    }
}

} // namespace

int32_t radialNextSpokeDrop(int32_t k, int32_t spokeCount)
{
    // For 20 points the drops are 2, 4, 6, 8, then 16, 14, 12, then -1. For 12 points they end
    // after 2, 4 and 6, as 6 is not below half the count.
    if (spokeCount < 8)
        return -1;
    if (k < kFrontDrops && k < spokeCount / 2)
        return k + 2;
    // k becomes the index of the last spoke, and the final return steps past it, so the last spoke
    // itself is kept.
    if (k == kFrontDrops)
        k = spokeCount - 2;
    // The drops from the end stop at the middle, eight points from the end, or at index 10. The
    // last bound also keeps k from coming back to 8, which would start these drops again without
    // end.
    if (k <= spokeCount / 2 || spokeCount - k >= 8 || k <= 10)
        return -1;
    return k - 2;
}

PointF* radialDropSpoke(const PointF* spokes, int32_t count, int32_t k, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !spokes || count < 0)
        return nullptr;
    // An odd k is rounded down to the first point of its spoke. With 10 points and k 5, j is 4:
    // points 0 to 3 and 6 to 9 are copied, 8 in all.
    const int32_t j = 2 * (k / 2);
    const bool drop = k / 2 > 0 && j <= count - 2;
    const int32_t m = drop ? count - 2 : count;
    if (m < 1)
        return nullptr;
    PointF* copy = static_cast<PointF*>(malloc((size_t)m * sizeof(PointF)));
    if (!copy)
        return nullptr;
    if (drop) {
        memcpy(copy, spokes, (size_t)j * sizeof(PointF));
        memcpy(copy + j, spokes + j + 2, (size_t)(count - j - 2) * sizeof(PointF));
    } else {
        memcpy(copy, spokes, (size_t)m * sizeof(PointF));
    }
    *outCount = m;
    return copy;
}

PointF* radialGenerate(RadialParams p)
{
    if (p.outUnderlay)
        *p.outUnderlay = nullptr;
    if (p.outUnderlayCount)
        *p.outUnderlayCount = 0;
    if (!p.outCount)
        return nullptr;
    *p.outCount = 0;
    clampParams(p);
    const Lines lines = underlayLines(p.underlayMode, &p.underlayInset);
    if (!progressGoesOn(p.progress, 0.1))
        return nullptr;

    // The rung list, retried without one spoke at a time.
    Generation g;
    // The first pass, with k 0, uses the full spoke list. A null copy still goes to the builder,
    // with a count of 0, so the builder decides what a missing list means.
    for (int32_t k = 0; k >= 0; k = radialNextSpokeDrop(k, p.spokeCount)) {
        int32_t m = 0;
        PointF* copy = radialDropSpoke(p.spokes, p.spokeCount, k, &m);
        g.rungs = radialRungsFromSpokes(p.railA, p.countA, p.railB, p.countB, copy, m, p.rungSpacing,
                                        p.pinned, p.spanMode > 1 ? 1 : 0, &g.closed, &g.n);
        free(copy);
        if (g.rungs)
            break;
    }
    if (!g.rungs)
        return nullptr;
    if (!progressGoesOn(p.progress, 0.4))
        return nullptr;

    // The seam of a ring; its closing rung repeats rung 0 and takes no part in the search.
    int32_t ringN = g.n;
    // Only the count for the search shrinks; g.n keeps the closing rung unless the ring is rebuilt
    // below.
    if (g.closed && ringN >= 4 && pointsCoincide(g.rungs[0], g.rungs[ringN - 2]) &&
        pointsCoincide(g.rungs[1], g.rungs[ringN - 1]))
        ringN -= 2;
    if (g.closed && ringN >= 6 && (ringN & 1) == 0) {
        const int32_t seam = radialSeamIndex(g.rungs, ringN, p.rungSpacing);
        int32_t m = 0;
        PointF* ring = geomRingFromIndex(g.rungs, ringN, seam, &m);
        if (!ring)
            return nullptr;
        free(g.rungs);
        g.rungs = ring;
        g.n = m;
        // Both rails are restarted at the ends of the new first rung, so that rails and rungs
        // begin at the same place.
        g.railA = geomSectionOfClosed(p.railA, p.countA, ring[0], &g.countA);
        g.railB = geomSectionOfClosed(p.railB, p.countB, ring[1], &g.countB);
    } else {
        // The rails are copied although nothing is joined to them, because g frees its rails and
        // the caller keeps its own.
        g.railA = geomConcatPoints(p.railA, p.countA, nullptr, 0, nullptr, 0, &g.countA);
        g.railB = geomConcatPoints(p.railB, p.countB, nullptr, 0, nullptr, 0, &g.countB);
    }
    if (!g.railA || g.countA < 1 || !g.railB || g.countB < 1 || !g.rungs || g.n < 2)
        return nullptr;

    bool finished = false;
    PointF* result =
        finishGeneration(g, p, p.underlayInset, lines, p.guideC, p.countC, p.guideD, p.countD, &finished);
    if (!result)
        return nullptr;
    // A cancel at this point must also clear the count that the finish has set. The underlay is
    // handed over only afterwards, so here it is still freed with g.
    if (!progressGoesOn(p.progress, 1.0)) {
        free(result);
        *p.outCount = 0;
        return nullptr;
    }
    handOverUnderlay(g, p);
    return result;
}

PointF* radialGenerateFromLine(RadialLineParams p)
{
    if (p.outUnderlay)
        *p.outUnderlay = nullptr;
    if (p.outUnderlayCount)
        *p.outUnderlayCount = 0;
    if (!p.outCount)
        return nullptr;
    *p.outCount = 0;
    if (!p.line || p.lineCount < 1)
        return nullptr;
    // A line whose ends meet is treated as a ring even without the flag; the change stays in this
    // copy of the block.
    if (!p.closed && p.lineCount > 1 && pointsCoincide(p.line[0], p.line[p.lineCount - 1]))
        p.closed = 1;
    clampParams(p);
    Lines lines = underlayLines(p.underlayMode, &p.underlayInset);
    const int32_t railFlag = p.spanMode < 2 && p.rowFinish == 0 ? 1 : 0;
    if (!progressGoesOn(p.progress, 0.1))
        return nullptr;

    // A compensation widens the column itself; the underlay lines keep their place in it.
    if (p.rowFinish == 0 && p.bleeds == 0 && std::fabs(p.compensation) >= 0.01f) {
        float newWidth = p.width;
        bool applies = false;
        if (p.compensation >= 0.01f) {
            applies = std::fabs(p.compensation - 1) > 0.01f;
            newWidth = p.width * std::clamp(p.compensation, 0.5f, 2.0f);
        } else {
            applies = std::fabs(p.compensation) > 0.01f;
            newWidth = p.width + std::clamp(std::fabs(p.compensation), 0.0f, 100.0f);
        }
        if (applies && newWidth > 0) {
            // The old column sits s inside the new one on each side. Width 40 with compensation
            // 1.5 becomes 60, so s is 10 and the fraction 0.14 becomes (10 + 5.6) / 60 = 0.26.
            const float s = (newWidth - p.width) / 2;
            for (auto& f : lines.f)
                for (float& v : f)
                    v = clamp01((s + v * p.width) / newWidth);
            p.width = newWidth;
            // The width now carries the compensation, and the finish would otherwise apply it a
            // second time.
            p.compensation = 0;
        }
    }

    Generation g;
    g.closed = p.closed ? 1 : 0;
    // The rails and rungs built here belong to g. No seam search follows, so a ring starts where
    // the builder begins it.
    g.rungs = geomCentreLineToRadial((int16_t)g.closed, p.line, p.lineCount, p.width, p.ratio, p.railOption,
                                     p.rungSpacing, railFlag, &g.railA, &g.countA, &g.railB, &g.countB, &g.n);
    if (!g.rungs)
        return nullptr;
    if (!progressGoesOn(p.progress, 0.4))
        return nullptr;

    // The last progress call follows the finish whatever it gave.
    bool finished = false;
    PointF* result = finishGeneration(g, p, p.underlayInset, lines, nullptr, 0, nullptr, 0, &finished);
    // When a step before the finish failed or cancelled, finished is false and the call with 1.0
    // is left out.
    const bool goOn = !finished || progressGoesOn(p.progress, 1.0);
    if (!result)
        return nullptr;
    if (!goOn) {
        free(result);
        *p.outCount = 0;
        return nullptr;
    }
    handOverUnderlay(g, p);
    return result;
}
