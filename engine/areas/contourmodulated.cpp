/*
 * Turns a picture into swinging stitch lines: bands are laid over the design as rows, columns or
 * diagonals and cut into cells, and the grey under a cell decides how much thread it gets.
 * bandsAxis and bandsDiagonal walk the cells, sample each one with its four quarters, let
 * cellPoints place the points G and H, and collect them in a ContourRowSet that contourRowsOrder
 * turns into the result. A cell starts from the last point added, so the walk order is part of the
 * outcome. The swing directions also carry over from cell to cell and outlive a call;
 * contourGenerateModulated resets them, while the four contourModulated functions do not.
 */
#include "engine/areas/contourmodulated.h"

#include "engine/areas/contourrows.h"
#include "engine/areas/contoursample.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/polyline.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr double kSqrt2 = 1.41421356237309504880;

// The swing direction of the cell routine: 1 towards the larger cross coordinate.
int32_t rowToggle = 1;
// Rows and both diagonals share rowToggle; columns have this one. As both are plain globals,
// generations have to run one after another.
int32_t columnToggle = 1;

// Needs size >= 1; with size 0 it would return -1. The band walks check the picture size before
// sampling.
int32_t clampIndex(int32_t v, int32_t size)
{
    return v < 0 ? 0 : (v >= size ? size - 1 : v);
}

float distance(PointF a, PointF b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Inside and outside pixels of a block and the sum of the inside greys.
struct Tally {
    // 64 bits wide, so that the grey sum of a very large block cannot overflow.
    int64_t inside = 0, outside = 0, sum = 0;
};

void tallyBlock(const uint8_t* picture, const uint8_t* mask, int32_t width, const uint8_t* grey, int32_t x0,
                int32_t x1, int32_t y0, int32_t y1, Tally* t)
{
    // Both ends of the block are included and must already lie inside the picture, as nothing is
    // clamped here.
    for (int32_t y = y0; y <= y1; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = x0; x <= x1; ++x) {
            const uint8_t g = grey[picture[at + static_cast<size_t>(x)]];
            // A mask decides alone when there is one, and a pixel of grey 255 can then count as
            // inside. Without a mask, grey 255 itself marks the outside.
            if (mask ? mask[at + static_cast<size_t>(x)] != 0 : g != 255) {
                ++t->inside;
                t->sum += g;
            } else {
                ++t->outside;
            }
        }
    }
}

uint8_t greyOf(const Tally& t)
{
    if (t.inside + t.outside == 0)
        return 0;
    // A tie goes to the outside: 4 inside and 4 outside pixels give 255, while 6 inside with a sum
    // of 600 against 2 outside give 100. The callers treat 255 as an outside cell.
    if (t.inside <= t.outside)
        return 255;
    return static_cast<uint8_t>(contourRound(static_cast<double>(t.sum) / static_cast<double>(t.inside)));
}

// Quarter i of the n = last - first + 1 entries from first, at least one long and kept inside.
void quarter(int32_t first, int32_t last, int32_t i, int32_t* lo, int32_t* hi)
{
    // Eight entries from 0 split into 0-1, 2-3, 4-5 and 6-7. With a single entry the limits below
    // bring all four quarters back to that entry, so quarters of short ranges may overlap.
    const double n = static_cast<double>(last) - first + 1;
    *lo = first + contourRound(i * n / 4);
    *hi = first + contourRound((i + 1) * n / 4 - 1);
    if (*lo > last)
        *lo = last;
    if (*hi > last)
        *hi = last;
    if (*hi < *lo)
        *hi = *lo;
}

uint8_t maskAt(const uint8_t* mask, int32_t width, int32_t height, int32_t x, int32_t y)
{
    // Without a mask everything belongs to region 0.
    if (!mask)
        return 0;
    return mask[static_cast<size_t>(clampIndex(y, height)) * static_cast<size_t>(width) +
                static_cast<size_t>(clampIndex(x, width))];
}

// Block sampling with the quarters across rows (columns false: along y) or across columns.
int32_t sampleBlock(const uint8_t* picture, const uint8_t* mask, int32_t width, int32_t height,
                    const uint8_t* grey, float cx, float cy, float hx, float hy, bool acrossColumns,
                    uint8_t q[4], uint8_t* maskValue)
{
    *maskValue = maskAt(mask, width, height, contourRound(cx), contourRound(cy));
    // The window is clamped to the picture, so a cell at the border is judged by the pixels it
    // does cover. The mask value above comes from the centre pixel alone.
    const int32_t x0 = clampIndex(contourRound(static_cast<double>(cx) - hx), width);
    const int32_t x1 = clampIndex(contourRound(static_cast<double>(cx) + hx), width);
    const int32_t y0 = clampIndex(contourRound(static_cast<double>(cy) - hy), height);
    const int32_t y1 = clampIndex(contourRound(static_cast<double>(cy) + hy), height);
    for (int32_t i = 0; i < 4; ++i) {
        Tally t;
        int32_t lo = 0, hi = 0;
        if (acrossColumns) {
            quarter(x0, x1, i, &lo, &hi);
            tallyBlock(picture, mask, width, grey, lo, hi, y0, y1, &t);
        } else {
            quarter(y0, y1, i, &lo, &hi);
            tallyBlock(picture, mask, width, grey, x0, x1, lo, hi, &t);
        }
        q[i] = greyOf(t);
    }
    // The whole cell is counted afresh instead of adding up the quarters, which can overlap in
    // small blocks and would count pixels twice.
    Tally cell;
    tallyBlock(picture, mask, width, grey, x0, x1, y0, y1, &cell);
    return greyOf(cell);
}

// The quarter that holds the peak: the first of the largest greys.
int32_t peakQuarter(const uint8_t q[4], int32_t* lowest)
{
    // The strict comparison keeps the first of equal quarters: {10, 40, 40, 20} gives quarter 1
    // with a lowest of 10.
    int32_t k = 0;
    for (int32_t i = 1; i < 4; ++i)
        if (q[i] > q[k])
            k = i;
    int32_t low = 255;
    for (int32_t i = 0; i < 4; ++i)
        if (i != k && q[i] < low)
            low = q[i];
    *lowest = low;
    return k;
}

// The cell routine on one swing direction (rows: x along, y across).
void cellPoints(int32_t* toggle, float level, int32_t steep, PointF previous, PointF peak,
                const ContourRect& r, PointF* g, PointF* h)
{
    // Both points land on the far edge x1. The thread spent in the cell is to be level * (hc + d),
    // so a higher level means a wider swing. Callers with another orientation turn their
    // coordinates before and after.
    const float xr = r.x1, yMin = r.y0, yMax = r.y1;
    const double hc = static_cast<double>(yMax) - yMin, wc = static_cast<double>(r.x1) - r.x0;
    // Distance from the last point to the far corner on the side of the current swing. It reads
    // the toggle at each call, so it must be called again after the toggle changes.
    auto reach = [&]() { return distance(previous, PointF{xr, *toggle ? yMax : yMin}); };
    double d = reach();
    // A strong grey slope, or a level too high for one stitch to the corner, turns the swing
    // towards the peak; otherwise the old direction stays.
    if (steep || d / (hc + d) < level)
        *toggle = previous.y < peak.y ? 1 : 0;
    d = reach();
    if (!(d / (hc + d) < level)) {
        // One stitch is enough, so G and H coincide. With wc 3, hc 4, the last point at the near
        // corner (0, 0) and the swing towards yMax, d is 5; level 0.5 asks for 4.5, which leads to
        // y = sqrt(20.25 - 9) = 3.35.
        double rr = level * (hc + d);
        // A stitch cannot be shorter than the cell is long, and the root below would turn
        // negative. At level 0 this gives a straight stitch.
        if (rr < wc)
            rr = wc;
        const double s = std::sqrt(rr * rr - wc * wc);
        double y = *toggle ? previous.y + s : previous.y - s;
        y = y < yMin ? yMin : (y > yMax ? yMax : y);
        *g = *h = PointF{xr, static_cast<float>(y)};
        return;
    }
    // One stitch is too short here, so the thread goes out and comes back. On gentle greys it
    // first heads for the side with more room.
    if (!steep)
        *toggle = yMax - previous.y > previous.y - yMin ? 1 : 0;
    const double d2 = distance(previous, PointF{xr, yMax});
    const double l = level * (hc + d2);
    double hy;
    // The way over yMax is also taken when going straight across and down to yMin would not use up
    // the length l.
    if (*toggle || wc + std::fabs(static_cast<double>(previous.y) - yMin) <= l) {
        *g = PointF{xr, yMax};
        // What is left of l after reaching the corner is spent on the way back. In the example
        // above, level 0.8 gives l = 7.2 and d2 = 5, so G is (3, 4) and H is (3, 1.8).
        hy = yMax - std::fmax(0.0, l - d2);
    } else {
        *g = PointF{xr, previous.y};
        // G goes straight across, and the rest of l is laid from there towards yMin.
        hy = previous.y - std::fmax(0.0, l - wc);
    }
    hy = hy < yMin ? yMin : (hy > yMax ? yMax : hy);
    *h = PointF{xr, static_cast<float>(hy)};
}

PointF swapped(PointF p)
{
    return PointF{p.y, p.x};
}

// Keeps G and H inside [0, w] x [0, h]: a coordinate of G below 0 moves both that far only when H's
// is also below; one of H above the bound likewise.
void keepInside(PointF* g, PointF* hp, float w, float h)
{
    // Order matters for the pair: G is tested against 0 and H against the upper bound, and the
    // other point follows only if it is out on the same side.
    if (g->x < 0) {
        g->x = 0;
        if (hp->x < 0)
            hp->x = 0;
    }
    if (hp->x > w) {
        hp->x = w;
        if (g->x > w)
            g->x = w;
    }
    if (g->y < 0) {
        g->y = 0;
        if (hp->y < 0)
            hp->y = 0;
    }
    if (hp->y > h) {
        hp->y = h;
        if (g->y > h)
            g->y = h;
    }
}

// Appends the points of one cell: an outside cell continues the straight run (thinned to a band
// width), an inside cell ends it and adds G and H. 0 when memory runs out.
int32_t appendCell(ContourRowSet* rows, ContourRun* run, bool outside, PointF g, PointF h, int32_t region,
                   float bandWidth)
{
    if (outside)
        return contourRunStep(run, rows, g, h, region, bandWidth);
    // The open straight run has to be closed first, or its last point would land behind G and H.
    return contourRunEnd(run, rows, region) && contourRowsAdd(rows, g, region) &&
           contourRowsAdd(rows, h, region);
}

// Simplifies the band and moves it to the finished rows. 0 for a band without points or no memory.
int32_t endBand(ContourRowSet* rows, float step, float bandWidth)
{
    // Thinned once the band is complete, because the test for a point looks at its successor.
    contourSimplifyRow(rows->row, &rows->rowCount, step, 2 * bandWidth);
    return contourRowsEnd(rows);
}

bool bandsUsable(const uint8_t* picture, int32_t pw, int32_t ph, float W, float H, float step,
                 float bandWidth, float bandGap, const uint8_t* grey, int32_t levels)
{
    // A pitch below 0.01 (a gap of minus the band width or less) would never advance the bands.
    return levels >= 1 && picture && grey && pw > 0 && ph > 0 && W >= 0.01f && H >= 0.01f && step >= 0.01f &&
           bandWidth >= 0.01f && bandWidth + bandGap >= 0.01f;
}

// Rows (columns false) or columns: the same walk with the axes exchanged.
PointF* bandsAxis(bool columns, ItemList* outlines, const uint8_t* picture, const uint8_t* mask, int32_t pw,
                  int32_t ph, float W, float H, float step, float bandWidth, float bandGap,
                  const uint8_t* grey, int32_t levels, int32_t singleOutline, int32_t* countOut,
                  ProgressAdvanceFn advance)
{
    if (!countOut)
        return nullptr;
    *countOut = 0;
    if (!bandsUsable(picture, pw, ph, W, H, step, bandWidth, bandGap, grey, levels))
        return nullptr;
    const float pitch = bandWidth + bandGap, halfCell = step / 2;
    const double alongSize = columns ? ph : pw, acrossSize = columns ? pw : ph;
    // Cell sizes are scaled separately along and across the bands, so the picture may have other
    // proportions than the design.
    const double pixelStep = alongSize * step / (columns ? H : W);
    const double pixelPitch = acrossSize * pitch / (columns ? W : H);
    const float hAlong = pixelStep / 2 > 0 ? static_cast<float>(pixelStep / 2) : 0.0f;
    const float hAcross = pixelPitch / 2 > 0 ? static_cast<float>(pixelPitch / 2) : 0.0f;
    auto at = [columns](float along, float across) {
        return columns ? PointF{across, along} : PointF{along, across};
    };
    ContourRowSet rows;
    contourRowsInit(&rows, W, H);
    bool ok = true;
    for (int64_t j = 0; ok; ++j) {
        // Positions are computed from the index rather than summed, so rounding errors do not
        // build up. With H 100, ph 200, band width 8 and gap 2 the row centres fall on pixels 10,
        // 30 up to 190, which makes ten bands.
        const double acrossPx = hAcross + j * pixelPitch;
        if (!(acrossPx <= acrossSize))
            break;
        // A callback that returns 0 cancels: the points gathered so far are dropped and the result
        // is null with a count of 0.
        if (advance && advance(0, acrossPx / acrossSize) == 0) {
            ok = false;
            break;
        }
        // Bands sit at the start of their pitch: width 8 and gap 2 put the centres at 4, 14, 24.
        // The sampling window covers the full pitch, gap included.
        const float centre = static_cast<float>(bandWidth / 2.0 + j * static_cast<double>(pitch));
        ContourRun run{};
        for (int64_t k = 0; ok; ++k) {
            const double alongPx = hAlong + k * pixelStep;
            if (!(alongPx <= alongSize))
                break;
            const float along = static_cast<float>(k * static_cast<double>(step));
            uint8_t q[4], region = 0;
            const int32_t g =
                columns ? contourSampleCellColumn(picture, mask, pw, ph, grey, static_cast<float>(acrossPx),
                                                  static_cast<float>(alongPx), hAcross, hAlong, q, &region)
                        : contourSampleCell(picture, mask, pw, ph, grey, static_cast<float>(alongPx),
                                            static_cast<float>(acrossPx), hAlong, hAcross, q, &region);
            rows.used[region] = 1;
            // An outside cell keeps these two points on the centre line, which makes the thread
            // pass straight through.
            PointF G = at(along, centre), Hp = at(along + halfCell, centre);
            if (g <= 254) {
                // The cell rectangle is only half a step long, so G and H sit in the middle of the
                // step: at step 2 they lie at 1, 3, 5. The sampling window still spans the whole
                // step.
                const PointF lo = at(along, centre - bandWidth / 2),
                             hi = at(along + halfCell, centre + bandWidth / 2);
                const ContourRect rect{lo.x, lo.y, hi.x, hi.y};
                PointF peak;
                int32_t lowest = 0;
                const int32_t peakGrey = contourCellPeak(q, &rect, &peak, &lowest);
                // With 200 levels a difference of more than 20 between the peak and the lowest
                // quarter counts as steep.
                const int32_t steep = static_cast<double>(peakGrey - lowest) / levels > 0.1;
                PointF previous = at(along, centre);
                contourRowsLast(&rows, &previous);
                const float level = static_cast<float>(static_cast<double>(g) / levels);
                if (columns)
                    contourCellPointsColumn(level, steep, previous, peak, &rect, &G, &Hp);
                else
                    contourCellPoints(level, steep, previous, peak, &rect, &G, &Hp);
            }
            keepInside(&G, &Hp, W, H);
            ok = appendCell(&rows, &run, g > 254, G, Hp, region, bandWidth) != 0;
            // The negated loop condition picks out the last cell. A run still open there must be
            // closed now, since the next band starts with a fresh one.
            if (ok && run.active && !(alongPx + pixelStep <= alongSize))
                ok = contourRunEnd(&run, &rows, region) != 0;
        }
        // An empty band ends the whole generation with null. This happens when the step is more
        // than twice the design size along the band, as no cell centre then falls inside the
        // picture.
        ok = ok && endBand(&rows, step, bandWidth);
    }
    PointF* result = ok ? contourRowsOrder(&rows, singleOutline, outlines, countOut) : nullptr;
    contourRowsFree(&rows);
    return result;
}

// The diagonal bands: lines x + y = s (up) or x - y = s, each cell sampled on a cross segment that
// reaches from the step's middle towards the previous line, the cell routine run in a frame turned
// by 135 degrees about the step's start.
PointF* bandsDiagonal(bool up, ItemList* outlines, const uint8_t* picture, const uint8_t* mask, int32_t pw,
                      int32_t ph, float W, float H, float step, float bandWidth, float bandGap,
                      const uint8_t* grey, int32_t levels, int32_t singleOutline, int32_t* countOut,
                      ProgressAdvanceFn advance)
{
    if (!countOut)
        return nullptr;
    *countOut = 0;
    if (!bandsUsable(picture, pw, ph, W, H, step, bandWidth, bandGap, grey, levels))
        return nullptr;
    // Lines of constant x + y or x - y that are pitch apart cut the axes sqrt(2) times as far
    // apart: pitch 10 gives 14.14.
    const double pitch = static_cast<double>(bandWidth) + bandGap, a = kSqrt2 * pitch;
    const double pixelStep = pw * static_cast<double>(step) / W;
    const float hx = pixelStep / 2 > 0 ? static_cast<float>(pixelStep / 2) : 0.0f;
    const float sx = pw / W, sy = ph / H;
    const float turn = up ? -135.0f : 135.0f;
    // The first line has no predecessor to aim its cross segments at, so a corner of the design
    // serves as a segment of zero length.
    PointF previousA = up ? PointF{0, 0} : PointF{W, 0};
    PointF previousB = previousA;
    ContourRowSet rows;
    contourRowsInit(&rows, W, H);
    bool ok = true;
    ContourDiagonalWalk walk{up, a, step, pitch, W, H, 0};
    PointF start, end;
    double done = 0;
    while (ok && contourDiagonalNext(&walk, &start, &end, &done)) {
        if (advance && advance(0, done) == 0) {
            ok = false;
            break;
        }
        const double length = distance(start, end);
        // The start of the line is always added, so even a line too short for a single step has
        // points.
        ok = contourRowsAdd(&rows, start, 0) != 0;
        ContourRun run{};
        int32_t region = 0;
        PointF position = start;
        // A step is taken when it begins at least half a step before the end. At step 4 a line of
        // length 9 gets steps from 0 and 4; the one from 8 is left out and the end point closes
        // the line.
        for (int64_t k = 1; ok && (k - 1) * static_cast<double>(step) <= length - step / 2.0; ++k) {
            const PointF from = position;
            // Measured from the start of the line each time, so the steps do not drift.
            position = geomStepToward(start, end, static_cast<float>(k * static_cast<double>(step)));
            const PointF mid = geomMidpoint(from, position);
            const PointF cross =
                geomStepToward(mid, geomClosestOnSegment(previousA, previousB, mid), bandWidth);
            uint8_t q[4], value = 0;
            // The greys are read in pixels, while mid and cross stay in design units for the peak
            // below.
            const int32_t g =
                contourSampleSegment(picture, mask, pw, ph, grey, PointF{mid.x * sx, mid.y * sy},
                                     PointF{cross.x * sx, cross.y * sy}, hx, q, &value);
            rows.used[value] = 1;
            region = value;
            PointF G = from, Hp = position;
            // For an outside cell G and Hp are already design points and need no turning.
            if (g < 255) {
                // The peak height is taken on the cross segment in design units, unturned, as the
                // rows take it on their design-unit cell.
                float peakY = 0;
                int32_t lowest = 0;
                const int32_t peakGrey = contourSegmentPeak(q, mid, cross, &peakY, &lowest);
                const int32_t steep = static_cast<double>(peakGrey - lowest) / levels > 0.1;
                PointF previous = start;
                contourRowsLast(&rows, &previous);
                const ContourRect rect{std::fmin(from.x, position.x), std::fmin(from.y, position.y),
                                       std::fmin(from.x, position.x) + step,
                                       std::fmin(from.y, position.y) + bandWidth};
                geomRotatePoints(&previous, 1, from.x, from.y, turn);
                contourCellPoints(static_cast<float>(static_cast<double>(g) / levels), steep, previous,
                                  PointF{mid.x, peakY}, &rect, &G, &Hp);
                // The same pivot and the opposite angle bring the points back to design
                // coordinates; both must match the turn applied to previous.
                geomRotatePoints(&G, 1, from.x, from.y, -turn);
                geomRotatePoints(&Hp, 1, from.x, from.y, -turn);
            }
            // Each coordinate is clamped on its own here, unlike keepInside, which treats the
            // points as a pair.
            G = PointF{std::fmin(std::fmax(G.x, 0.0f), W), std::fmin(std::fmax(G.y, 0.0f), H)};
            Hp = PointF{std::fmin(std::fmax(Hp.x, 0.0f), W), std::fmin(std::fmax(Hp.y, 0.0f), H)};
            ok = appendCell(&rows, &run, g >= 255, G, Hp, region, bandWidth) != 0;
            if (ok && run.active && !(k * static_cast<double>(step) <= length - step / 2.0))
                ok = contourRunEnd(&run, &rows, region) != 0;
        }
        // The end point takes the region of the last cell sampled, or 0 if there was none.
        ok = ok && contourRowsAdd(&rows, end, region) && endBand(&rows, step, bandWidth);
        previousA = start;
        previousB = end;
    }
    PointF* result = ok ? contourRowsOrder(&rows, singleOutline, outlines, countOut) : nullptr;
    contourRowsFree(&rows);
    return result;
}

} // namespace

int32_t contourSampleCell(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                          int32_t pictureHeight, const uint8_t* grey, float cx, float cy, float hx, float hy,
                          uint8_t q[4], uint8_t* maskValue)
{
    return sampleBlock(picture, mask, pictureWidth, pictureHeight, grey, cx, cy, hx, hy, false, q, maskValue);
}

int32_t contourSampleCellColumn(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                                int32_t pictureHeight, const uint8_t* grey, float cx, float cy, float hx,
                                float hy, uint8_t q[4], uint8_t* maskValue)
{
    return sampleBlock(picture, mask, pictureWidth, pictureHeight, grey, cx, cy, hx, hy, true, q, maskValue);
}

int32_t contourSampleSegment(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                             int32_t pictureHeight, const uint8_t* grey, PointF p1, PointF p2, float hx,
                             uint8_t q[4], uint8_t* maskValue)
{
    // The quarters are numbered from the smaller y, whichever way the segment was given.
    // contourSegmentPeak counts the same way and would otherwise name the wrong end.
    if (p2.y < p1.y) {
        const PointF t = p1;
        p1 = p2;
        p2 = t;
    }
    int32_t mx = contourRound(static_cast<double>(p1.x) + p2.x) / 2;
    int32_t my = contourRound(static_cast<double>(p1.y) + p2.y) / 2;
    *maskValue = maskAt(mask, pictureWidth, pictureHeight, mx < 0 ? 0 : mx, my < 0 ? 0 : my);
    const double n = static_cast<double>(p2.y) - p1.y + 1;
    const int32_t lastRow = static_cast<int32_t>(std::fmin(std::trunc(p2.y), 2e9));
    Tally cell;
    for (int32_t i = 0; i < 4; ++i) {
        // Limited to 2e9 either way before the cast, because converting a value beyond the int
        // range is undefined.
        int32_t lo =
            static_cast<int32_t>(std::fmax(std::fmin(std::trunc(p1.y + contourRound(i * n / 4)), 2e9), -2e9));
        int32_t hi = static_cast<int32_t>(
            std::fmax(std::fmin(std::trunc(p1.y + contourRound((i + 1) * n / 4 - 1)), 2e9), -2e9));
        if (hi > lastRow)
            hi = lastRow;
        if (hi < lo)
            hi = lo;
        lo = clampIndex(lo, pictureHeight);
        hi = clampIndex(hi, pictureHeight);
        // Each quarter gets its own window centre, so the sampled area follows the slant in four
        // stairs: from x 0 to 8 the centres are 0, 2, 4 and 6.
        const int32_t xi = contourRound(p1.x + i * (static_cast<double>(p2.x) - p1.x) / 4);
        const int32_t x0 = clampIndex(contourRound(static_cast<double>(xi) - hx), pictureWidth);
        const int32_t x1 = clampIndex(contourRound(static_cast<double>(xi) + hx), pictureWidth);
        Tally t;
        tallyBlock(picture, mask, pictureWidth, grey, x0, x1, lo, hi, &t);
        q[i] = greyOf(t);
        // Here the cell is the sum of its quarters, so a pixel that falls into two of them counts
        // twice.
        cell.inside += t.inside;
        cell.outside += t.outside;
        cell.sum += t.sum;
    }
    return greyOf(cell);
}

int32_t contourCellPeak(const uint8_t q[4], const ContourRect* rect, PointF* peak, int32_t* lowest)
{
    // The peak lies at the centre of its quarter, at 1/8, 3/8, 5/8 or 7/8 of the height: quarter 2
    // of a cell from 0 to 8 gives 5.
    const int32_t k = peakQuarter(q, lowest);
    *peak = PointF{(rect->x0 + rect->x1) / 2, rect->y0 + (2 * k + 1) / 8.0f * (rect->y1 - rect->y0)};
    return q[k];
}

int32_t contourSegmentPeak(const uint8_t q[4], PointF a, PointF b, float* peakY, int32_t* lowest)
{
    // Counted from the smaller y: for ends at 20 and 12, quarter 0 gives 13.
    const int32_t k = peakQuarter(q, lowest);
    *peakY = std::fmin(a.y, b.y) + (2 * k + 1) / 8.0f * std::fabs(b.y - a.y);
    return q[k];
}

void contourCellPoints(float level, int32_t steep, PointF previous, PointF peak, const ContourRect* rect,
                       PointF* g, PointF* h)
{
    cellPoints(&rowToggle, level, steep, previous, peak, *rect, g, h);
}

void contourCellPointsColumn(float level, int32_t steep, PointF previous, PointF peak,
                             const ContourRect* rect, PointF* g, PointF* h)
{
    // Exchanging x and y turns a column cell into a row cell, so one routine serves both; G and H
    // are exchanged back afterwards.
    const ContourRect turned{rect->y0, rect->x0, rect->y1, rect->x1};
    cellPoints(&columnToggle, level, steep, swapped(previous), swapped(peak), turned, g, h);
    *g = swapped(*g);
    *h = swapped(*h);
}

void contourSimplifyRow(PathPoint* points, int32_t* count, float tolerance, float length)
{
    // Works in place: kept never runs ahead of j, so no point is overwritten before it has been
    // read. The first point always stays.
    const int32_t n = *count;
    if (!points || n < 2)
        return;
    auto d = [](const PathPoint& a, const PathPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    if (n == 2) {
        if (d(points[0], points[1]) < 0.01f)
            *count = 1;
        return;
    }
    int32_t kept = 1;
    for (int32_t j = 1; j < n - 1; ++j) {
        const PathPoint& last = points[kept - 1];
        const float dij = d(last, points[j]);
        // The tolerance is compared with the extra length of the detour over the point, not with
        // its distance from the line. At tolerance 1, (1, 0) between (0, 0) and (2, 0) goes, while
        // (1, 4) adds about 6.2 and stays. Where G and H coincide, G adds nothing and goes unless
        // it is at least length away.
        if (dij >= length ||
            std::fabs(dij + d(points[j], points[j + 1]) - d(last, points[j + 1])) > tolerance)
            points[kept++] = points[j];
    }
    // The end of the row is kept unless it practically coincides with the last point kept.
    if (d(points[kept - 1], points[n - 1]) > 0.01f)
        points[kept++] = points[n - 1];
    *count = kept;
}

PointF* contourModulatedRows(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                             int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                             float designHeight, float step, float bandWidth, float bandGap,
                             const uint8_t* grey, int32_t levels, int32_t singleOutline, int32_t* countOut,
                             ProgressAdvanceFn progressAdvance)
{
    // Neither resets the swing nor brackets the progress with begin and end; a caller that needs
    // repeatable stitches has to see to the former.
    return bandsAxis(false, outlines, picture, mask, pictureWidth, pictureHeight, designWidth, designHeight,
                     step, bandWidth, bandGap, grey, levels, singleOutline, countOut, progressAdvance);
}

PointF* contourModulatedColumns(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                                int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                float designHeight, float step, float bandWidth, float bandGap,
                                const uint8_t* grey, int32_t levels, int32_t singleOutline, int32_t* countOut,
                                ProgressAdvanceFn progressAdvance)
{
    return bandsAxis(true, outlines, picture, mask, pictureWidth, pictureHeight, designWidth, designHeight,
                     step, bandWidth, bandGap, grey, levels, singleOutline, countOut, progressAdvance);
}

PointF* contourModulatedDiagonalUp(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                                   int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                   float designHeight, float step, float bandWidth, float bandGap,
                                   const uint8_t* grey, int32_t levels, int32_t singleOutline,
                                   int32_t* countOut, ProgressAdvanceFn progressAdvance)
{
    return bandsDiagonal(true, outlines, picture, mask, pictureWidth, pictureHeight, designWidth,
                         designHeight, step, bandWidth, bandGap, grey, levels, singleOutline, countOut,
                         progressAdvance);
}

PointF* contourModulatedDiagonalDown(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                                     int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                     float designHeight, float step, float bandWidth, float bandGap,
                                     const uint8_t* grey, int32_t levels, int32_t singleOutline,
                                     int32_t* countOut, ProgressAdvanceFn progressAdvance)
{
    return bandsDiagonal(false, outlines, picture, mask, pictureWidth, pictureHeight, designWidth,
                         designHeight, step, bandWidth, bandGap, grey, levels, singleOutline, countOut,
                         progressAdvance);
}

PointF* contourGenerateModulated(ItemList* outlines, const uint8_t* palette, const uint8_t* picture,
                                 int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                 float designHeight, float stepLength, float bandWidth, float bandGap,
                                 int16_t direction, int32_t transparentIndex, int16_t invertGrey,
                                 int32_t singleOutline, int32_t, int32_t, int32_t* countOut,
                                 ProgressBeginFn progressBegin, ProgressAdvanceFn progressAdvance,
                                 ProgressEndFn progressEnd, void* userData)
{
    if (!countOut)
        return nullptr;
    *countOut = 0;
    const ProgressCallbacks cb = progressWithDefaults(progressBegin, progressAdvance, progressEnd);
    // Every generation starts from the same swing, so that the same design gives the same stitches.
    rowToggle = 1;
    // Reset before the input checks, so even a rejected call leaves the default swing behind.
    columnToggle = 1;
    if (!picture || pictureWidth <= 0 || pictureHeight <= 0 || !(designWidth >= 0.01f) ||
        !(designHeight >= 0.01f) || !(stepLength >= 0.01f) || !(bandWidth >= 0.01f) ||
        !(bandWidth + bandGap >= 0.01f))
        return nullptr;
    if (!contourSplitReady(outlines, singleOutline))
        return nullptr;
    uint8_t grey[256];
    const int32_t levels =
        contourLevelTable(palette, picture, pictureWidth, pictureHeight, transparentIndex, invertGrey, grey);
    if (levels < 1)
        return nullptr;
    // The mask is owned here from the moment contourEntryMask succeeds, and it must outlive the
    // band walk that samples it.
    uint8_t* mask = nullptr;
    double from = 0;
    if (!contourEntryMask(outlines, designWidth, designHeight, pictureWidth, pictureHeight, singleOutline,
                          contourSplitAngle(direction), cb, userData, &mask, &from))
        return nullptr;
    cb.begin(userData, from, 1.0);
    PointF* result = nullptr;
    // 0 means columns, 1 rows, 2 the lines x + y = s and 3 the lines x - y = s. Any other value
    // falls through and returns null with a count of 0, after begin and end have still been called
    // as a pair.
    if (direction == 0 || direction == 1)
        result = bandsAxis(direction == 0, outlines, picture, mask, pictureWidth, pictureHeight, designWidth,
                           designHeight, stepLength, bandWidth, bandGap, grey, levels, singleOutline,
                           countOut, cb.advance);
    else if (direction == 2 || direction == 3)
        result = bandsDiagonal(direction == 2, outlines, picture, mask, pictureWidth, pictureHeight,
                               designWidth, designHeight, stepLength, bandWidth, bandGap, grey, levels,
                               singleOutline, countOut, cb.advance);
    cb.end();
    std::free(mask);
    return result;
}
