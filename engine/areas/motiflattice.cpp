/*
 * Builds a rotated grid of cells over the outer outline, then walks its rows and hands the
 * segments of the placed motif copies to the clipping handlers. The steps share motifState, so
 * their order matters: motifLatticeBegin, the motif's extent, motifCellFrame, the cell size,
 * motifLatticeFinish, then the row passes. motifCellFrame sets the cosA, sinA and tanA from which
 * motifLatticeFinish finds the origin through motifOutlineFrame. During a pass one previous point
 * runs on from copy to copy, so the segments joining two copies are clipped like those of the
 * motif itself.
 */
#include "engine/areas/motiflattice.h"

#include "engine/records/design.h"
#include "engine/records/rectedge.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Engine error reported on a memory failure in the setup of a pass.
constexpr int kMotifErrSetup = 62;
constexpr double kExtremeStart = 2147483647.0;

// Points of the lines of slope tanA (c = y - x tanA) and of the perpendicular lines
// (h = y + x / tanA) through the extreme points of a contour. Each running extreme is held as an
// integer truncated toward zero; a point replaces it when its value lies beyond that integer.
struct Extremes {
    // Indices into the contour's points; -1 means no point has beaten the start value, as with an
    // empty contour.
    int32_t low = -1, high = -1, nearest = -1, farthest = -1;
};

// Divides by tanA, so callers must deal with a horizontal lattice first. Both frame functions do
// that before they get here.
Extremes findExtremes(const MotifContour* c, double tanA)
{
    Extremes e;
    double lowC = kExtremeStart, highC = -kExtremeStart, nearH = kExtremeStart, farH = -kExtremeStart;
    for (int32_t i = 0; i < c->count; ++i) {
        const double x = c->points[i].x, y = c->points[i].y;
        const double cv = y - x * tanA, hv = y + x / tanA;
        // Because the extreme is kept truncated, values 5.7 and then 5.3 both pass the test
        // against 5 and the later point wins. The index found can thus be up to one unit short of
        // the true extreme.
        if (cv > highC)
            highC = edgeToInt(cv), e.high = i;
        if (cv < lowC)
            lowC = edgeToInt(cv), e.low = i;
        if (hv > farH)
            farH = edgeToInt(hv), e.farthest = i;
        if (hv < nearH)
            nearH = edgeToInt(hv), e.nearest = i;
    }
    return e;
}

bool complete(const Extremes& e)
{
    return e.low >= 0 && e.high >= 0 && e.nearest >= 0 && e.farthest >= 0;
}

// Meeting point of the line of slope tanA through a with the perpendicular line through b.
PointF meet(PointF a, PointF b, double tanA)
{
    // The lines are y = tanA x + b1 and y = b2 - x / tanA; setting them equal gives x. With tanA
    // 1, a (0, 0) and b (2, 0), b1 is 0, b2 is 2 and they meet at (1, 1).
    const double b1 = a.y - tanA * a.x;
    const double b2 = b.y + b.x / tanA;
    const double x = (b2 - b1) / (tanA + 1.0 / tanA);
    return PointF{static_cast<float>(x), static_cast<float>(tanA * x + b1)};
}

// Ceiling as the lattice counts take it: the value truncated, plus 1 when that is below it.
double countUp(double v)
{
    // 3.2 gives 4 and 3.0 stays 3. The result stays a double so that an infinite or huge count
    // survives until motifLatticeFinish can reject it.
    const double t = std::trunc(v);
    return t < v ? t + 1 : t;
}

int32_t toCell(double v)
{
    return edgeToInt(std::trunc(v));
}

// The row's shift along the rows and its column end (one more column in the shifted modes).
void rowShift(int32_t r, int32_t columnEnd, double* shift, int32_t* end)
{
    const MotifState& s = motifState;
    *shift = 0.0;
    *end = columnEnd;
    // Rows start at -1, and in C++ -1 % 2 is -1, so the test against 0 shifts row -1 like the
    // other odd rows. The extra column goes to unshifted rows too.
    if (s.layoutMode == 1 || s.layoutMode == 2) {
        if (r % 2 != 0)
            *shift = s.columnPitch / 2;
        *end = columnEnd + 1;
    } else if (s.layoutMode == 3 && s.shiftFraction > 0.00001) {
        *shift = std::fmod(s.columnPitch * s.shiftFraction * r, s.columnPitch);
        *end = columnEnd + 1;
    }
}

// Places one copy of the motif at (m, n), handing each segment to the clipping.
void placeCopy(const MotifContour* motif, float m, float n, PointF* previous, MotifContour* const* region,
               int32_t regionCount)
{
    MotifState& s = motifState;
    const int32_t count = motif->count;
    for (int32_t k = 0; k < count && !s.abort; ++k) {
        // A backward row walks the points from last to first, so each copy ends on the side where
        // the next copy of that row begins.
        const PointF uv = motif->points[s.rowForward ? k : count - 1 - k];
        const float q = static_cast<float>(uv.x * s.cosA - uv.y * s.sinA + m);
        const float r = static_cast<float>(uv.x * s.sinA + uv.y * s.cosA + n);
        const int32_t inside = motifPointInRegion(q, r, region, regionCount);
        // The segment starts at the previous point, which for k = 0 belongs to the copy before.
        // This function moves previous on but does not write prevInside itself.
        if (s.prevInside && inside)
            motifClipInIn(previous->x, previous->y, q, r, region, regionCount);
        else if (s.prevInside)
            motifClipInOut(previous->x, previous->y, q, r, region, regionCount);
        else if (inside)
            motifClipOutIn(previous->x, previous->y, q, r, region, regionCount);
        else
            motifClipOutOut(previous->x, previous->y, q, r, region, regionCount);
        if (s.abort)
            return;
        *previous = PointF{q, r};
    }
}

// One pass of a row's columns for one motif contour.
void passColumns(const MotifContour* motif, int32_t firstColumn, int32_t end, double shift, double k,
                 PointF* previous, MotifContour* const* region, int32_t regionCount)
{
    MotifState& s = motifState;
    for (int32_t j = firstColumn; j < end && !s.abort; ++j) {
        // Mirrors the column for a backward row: with firstColumn -1 and end 4, j = -1 gives
        // column 3 and j = 3 gives column -1.
        const int32_t c = s.rowForward ? j : firstColumn + end - 1 - j;
        const double l = shift + s.columnShift + s.columnPitch * c;
        const float m = static_cast<float>(s.originX + l * s.cosA - k * s.sinA);
        const float n = static_cast<float>(s.originY + l * s.sinA + k * s.cosA);
        // A skipped copy leaves previous untouched, so the next copy placed is joined straight
        // from the last one placed.
        if (motifCellFarOutside(m, n))
            continue;
        placeCopy(motif, m, n, previous, region, regionCount);
        if (s.abort)
            return;
        if (s.separateCopies) {
            s.prevInside = 1;
            if (!motifEmitPoint(s.separatorX, s.separatorY, kMotifPointSeparator))
                return;
        }
    }
}

} // namespace

void motifSetLayout(int32_t mode, double fraction)
{
    MotifState& s = motifState;
    s.layoutMode = mode;
    if (mode == 3)
        s.shiftFraction = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    else
        s.shiftFraction = 0.0;
}

void motifSetColumnGap(double gap)
{
    motifState.columnGap = gap;
}

void motifSetRowGap(double gap)
{
    motifState.rowGap = gap;
}

void motifSetColumnShift(double shift)
{
    motifState.columnShift = shift;
}

void motifSetRowShift(double shift)
{
    motifState.rowShift = shift;
}

// Height comes before width in the parameters. The outputs are cleared before the checks, so they
// hold defined values even when 0 is returned.
int32_t motifContourExtent(const MotifContour* contour, double* height, double* width, PointF* min)
{
    *height = *width = 0.0;
    *min = PointF{0.0f, 0.0f};
    if (!contour || !contour->points || contour->count <= 0)
        return 0;
    double x0 = kExtremeStart, y0 = kExtremeStart, x1 = -kExtremeStart, y1 = -kExtremeStart;
    for (int32_t i = 0; i < contour->count; ++i) {
        const PointF p = contour->points[i];
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    *height = y1 - y0;
    *width = x1 - x0;
    *min = PointF{static_cast<float>(x0), static_cast<float>(y0)};
    // Only the height decides: a vertical line passes with width 0, while a horizontal one returns
    // 0 with its width and corner still filled in.
    return *height > 0.001 ? 1 : 0;
}

int32_t motifCellFrame(const MotifContour* motif, double angle)
{
    MotifState& s = motifState;
    if (!motif)
        return -1;
    if (motif->count < 2 || !motif->points)
        return -3;
    // Angles within 0.01 radians, about 0.57 degrees, count as horizontal. This also keeps tanA
    // away from 0 before findExtremes divides by it.
    if (std::fabs(angle) <= 0.01) {
        s.cosA = 1.0, s.sinA = 0.0, s.tanA = 0.0;
        s.cellX = s.motifMinX, s.cellY = s.motifMinY;
        return 1;
    }
    if (std::fabs(std::cos(angle)) <= 0.0001) {
        // The huge but finite tangent fails the near-zero test on tanA in motifOutlineFrame, so
        // the test on cosA there picks the vertical case as well.
        s.cosA = 0.0, s.sinA = 1.0, s.tanA = 4294967295.0;
        s.cellX = static_cast<float>(s.motifMinX + s.motifWidth);
        s.cellY = s.motifMinY;
        return 1;
    }
    s.tanA = std::tan(angle);
    s.cosA = std::cos(angle);
    s.sinA = std::sin(angle);
    const Extremes e = findExtremes(motif, s.tanA);
    if (!complete(e))
        return -9;
    const PointF corner = meet(motif->points[e.low], motif->points[e.nearest], s.tanA);
    s.cellX = corner.x;
    s.cellY = corner.y;
    return 1;
}

int32_t motifOutlineFrame(const MotifContour* outer)
{
    MotifState& s = motifState;
    if (std::fabs(s.tanA) <= 0.0001) {
        s.originX = s.outlineMinX, s.originY = s.outlineMinY;
        return 1;
    }
    // With cosA 0 and sinA 1, K grows toward smaller x. The rows therefore start at the right
    // edge, and the origin is the box's right end at its smallest y.
    if (std::fabs(s.cosA) <= 0.0001) {
        s.originX = static_cast<float>(s.outlineMinX + s.outlineWidth);
        s.originY = s.outlineMinY;
        return 1;
    }
    if (!outer || !outer->points || outer->count <= 0)
        return 0;
    const Extremes e = findExtremes(outer, s.tanA);
    if (!complete(e))
        return 0;
    // For the lattice, y - x tanA equals K / cosA and y + x / tanA equals L / sinA, apart from
    // constants. cosA is positive here, so the low point has the smallest K. sinA has the sign of
    // tanA, so with a negative slope the smallest L belongs to the largest second value, the
    // farthest point.
    const PointF origin =
        meet(outer->points[e.low], outer->points[s.tanA >= 0 ? e.nearest : e.farthest], s.tanA);
    s.originX = origin.x;
    s.originY = origin.y;
    return 1;
}

void motifPointCell(float x, float y, int32_t* column, int32_t* row)
{
    const MotifState& s = motifState;
    // Inverts the lattice formula: dy - dx tanA is K / cosA, which gives both K and L. Near
    // vertical that would divide by about 0, so the axes are read directly. Rows run leftward
    // there, hence the absolute value: originX 100, x 75 and pitch 10 give row 2.
    if (std::fabs(s.cosA) > 0.01) {
        const double dx = static_cast<double>(x) - s.originX, dy = static_cast<double>(y) - s.originY;
        *column = toCell((dx / s.cosA + (dy - dx * s.tanA) * s.sinA) / s.columnPitch);
        *row = toCell((dy - dx * s.tanA) * s.cosA / s.rowPitch);
    } else {
        *row = toCell(std::fabs(static_cast<double>(x) - s.originX) / s.rowPitch);
        *column = toCell(std::fabs(static_cast<double>(y) - s.originY) / s.columnPitch);
    }
}

int32_t motifCellFarOutside(float m, float n)
{
    const MotifState& s = motifState;
    // The larger pitch is used on both axes because a turned cell can reach along either.
    const double pitch = std::fmax(s.columnPitch, s.rowPitch);
    return (m + pitch < s.outlineMinX || n + pitch < s.outlineMinY ||
            s.outlineMinX + s.outlineWidth <= m - pitch || s.outlineMinY + s.outlineHeight <= n - pitch)
               ? 1
               : 0;
}

double motifLatticeBegin(double angle, int32_t separate, double minStitchLength, double columnGap,
                         double rowGap, const MotifContour* outer)
{
    MotifState& s = motifState;
    const double c = std::cos(angle);
    double lattice;
    // Folds the angle into the half turn around 0, since rows are stitched both ways anyway: 170
    // degrees becomes -10. Close to vertical it snaps to exactly plus or minus 90 degrees.
    if (std::fabs(c) > 0.01)
        lattice = std::atan(std::tan(angle));
    else
        lattice = c >= 0 ? 3.14159265358979 / 2 : -3.14159265358979 / 2;
    s.latticeAngle = lattice;
    s.separateCopies = separate == 1 ? 1 : 0;
    s.minStitchLength = minStitchLength;
    motifResetState();
    motifSetColumnGap(columnGap);
    motifSetRowGap(rowGap);
    PointF min;
    motifContourExtent(outer, &s.outlineHeight, &s.outlineWidth, &min);
    s.outlineMinX = min.x;
    s.outlineMinY = min.y;
    return lattice;
}

int32_t motifLatticeFinish(const MotifContour* outer, double columnShift, double rowShift)
{
    MotifState& s = motifState;
    if (!motifOutlineFrame(outer))
        return -9;
    // Halves the state in place, so a second call without a fresh motifLatticeBegin and cell size
    // would halve again.
    if (s.layoutMode == 2) {
        s.cellHeight /= 2;
        s.rowGap /= 2;
    }
    s.columnPitch = s.cellWidth + s.columnGap;
    s.rowPitch = s.cellHeight + s.rowGap;
    // A pitch of (nearly) nothing would divide by zero or never advance: no lattice.
    if (!(s.columnPitch >= 0.01) || !(s.rowPitch >= 0.01))
        return -5;
    // Needs the checked pitches. fmod keeps the sign: with a pitch of 10, a shift of 25 becomes 5
    // and -25 becomes -5.
    motifSetColumnShift(std::fmod(columnShift, s.columnPitch));
    motifSetRowShift(std::fmod(rowShift, s.rowPitch));
    // The lattice angle itself: the frame rounds cosA and sinA near 0 and 90 degrees.
    const double along = std::fabs(std::cos(s.latticeAngle)), across = std::fabs(std::sin(s.latticeAngle));
    // Projects the outline's box onto the lattice directions. A box 100 wide and 50 high at 30
    // degrees spans 0.866 x 50 + 0.5 x 100 = 93.3 across the rows, so a row pitch of 10 gives 10
    // rows.
    double rows = countUp((along * s.outlineHeight + across * s.outlineWidth) / s.rowPitch);
    double columns = countUp((along * s.outlineWidth + across * s.outlineHeight) / s.columnPitch);
    if (s.layoutMode == 2) {
        rows += 2;
        columns += 2;
    }
    // Written as a negated test so that NaN fails too, before the casts to int32_t. Each count is
    // also limited alone, because a count of 0 would hide a huge other one in the product.
    if (!(rows <= kMotifMaxCells && columns <= kMotifMaxCells && rows * columns <= kMotifMaxCells))
        return -5;
    s.rowCount = static_cast<int32_t>(rows);
    s.columnCount = static_cast<int32_t>(columns);
    return 1;
}

int32_t motifRowPass(int32_t firstColumn, int32_t firstRow, int32_t columnEnd, int32_t rowEnd,
                     MotifContour* outer, MotifContour** holes, int32_t holeCount, const MotifContour* motif,
                     int32_t forward, ProgressAdvanceFn advance)
{
    // The cast only fits the array type; the pass reads the motif's points and does not write
    // them.
    MotifContour* const motifs[1] = {const_cast<MotifContour*>(motif)};
    return motifRowPassRun(firstColumn, firstRow, columnEnd, rowEnd, outer, holes, holeCount, motifs, 1,
                           forward, advance);
}

int32_t motifRowPassRun(int32_t firstColumn, int32_t firstRow, int32_t columnEnd, int32_t rowEnd,
                        MotifContour* outer, MotifContour** holes, int32_t holeCount,
                        MotifContour* const* motifs, int32_t motifCount, int32_t forward,
                        ProgressAdvanceFn advance)
{
    MotifState& s = motifState;
    if (!motifs || motifCount < 1 || !motifs[0] || !motifs[0]->points || motifs[0]->count < 1)
        return 0;
    if (holeCount < 0 || (holeCount > 0 && !holes))
        holeCount = 0;
    const int32_t regionCount = 1 + holeCount;
    MotifContour** region = static_cast<MotifContour**>(std::malloc(sizeof(MotifContour*) * regionCount));
    if (!region) {
        engineIgnoreError(kMotifErrSetup);
        return 0;
    }
    region[0] = outer;
    for (int32_t k = 0; k < holeCount; ++k)
        region[1 + k] = holes[k];
    // The first previous point: the motif's first (or last) point in the first cell handled.
    const MotifContour* first = motifs[0];
    // Seeds the previous point from the end of the motif and the corner cell where this pass
    // starts, so the first segment has a start and a known inside state.
    const PointF e = first->points[s.rowForward ? 0 : first->count - 1];
    const double l = s.columnShift + s.columnPitch * (s.rowForward ? firstColumn : columnEnd - 1);
    const double d = s.rowShift + s.rowPitch * (forward ? firstRow : rowEnd - 1);
    PointF previous{static_cast<float>(e.x - s.cellX + s.originX + l * s.cosA - d * s.sinA),
                    static_cast<float>(e.y - s.cellY + s.originY + l * s.sinA + d * s.cosA)};
    s.prevInside = motifPointInRegion(previous.x, previous.y, region, regionCount);
    const int32_t span = rowEnd - firstRow;
    // An empty range, such as firstRow equal to rowEnd, places nothing and still succeeds unless
    // abort is set. placeSequence relies on this when the exit lies in the last row.
    for (int32_t step = 0; step < span && !s.abort; ++step) {
        const int32_t r = forward ? firstRow + step : rowEnd - 1 - step;
        if (advance && advance(0, static_cast<double>(step) / span) == 0) {
            s.abort = 1;
            break;
        }
        double shift;
        int32_t end;
        rowShift(r, columnEnd, &shift, &end);
        const double k = s.rowShift + s.rowPitch * r;
        for (int32_t m = 0; m < motifCount && !s.abort; ++m) {
            if (!motifs[m] || !motifs[m]->points || motifs[m]->count < 1)
                continue;
            passColumns(motifs[m], firstColumn, end, shift, k, &previous, region, regionCount);
            // Flips once per contour, not per row: two contours leave each row starting in the
            // same direction as the one before. The direction also carries over into the next
            // pass.
            s.rowForward = !s.rowForward;
        }
    }
    std::free(region);
    return s.abort ? 0 : 1;
}
