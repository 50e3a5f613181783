// Window-free arithmetic of the pattern editor's commands.
#include "editors/pattern/pateditgeom.h"

#include <algorithm>
#include <cmath>

#include "elements/ellipse.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"

namespace
{
// Pure calculations on points, boxes and needle rows: results go back through return values and
// out parameters, and nothing is kept between calls. The snapping and polygon functions work from
// the two points of a drag, and the growth functions turn a handle's drag into outward movement
// and then into a scale factor. The needle functions read a PatternRecord without changing it and
// bring rows and positions outside the tile back in through the two wrap functions.
const double kPi = 3.141592653589793;
// Below this a selection box has no extent along an axis.
const double kFlat = 0.001;

// Zero counts as positive, so the result is never 0 and multiplying by it keeps a distance's
// length.
double sign(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

// Which sides handle `id` moves: -1 the left (bottom) side, +1 the right (top), 0 neither.
bool handleSides(int id, int* sx, int* sy)
{
    // The sign turns a drag into outward growth: handle 107 has sx = -1, so a drag of dx = -3
    // moves the left side out by 3.
    switch (id) {
    case 107:
        *sx = -1, *sy = -1;
        return true;
    case 109:
        *sx = -1, *sy = 1;
        return true;
    case 111:
        *sx = 1, *sy = 1;
        return true;
    case 113:
        *sx = 1, *sy = -1;
        return true;
    case 115:
        *sx = -1, *sy = 0;
        return true;
    case 117:
        *sx = 1, *sy = 0;
        return true;
    case 119:
        *sx = 0, *sy = 1;
        return true;
    case 121:
        *sx = 0, *sy = -1;
        return true;
    default:
        return false;
    }
}

// A bad index, an unset row and a row without points all give null, so a caller holding a result
// may read its points and count without further checks.
const Path* rowOf(const PatternRecord* p, int row)
{
    if (!p || !p->rows || row < 0 || row >= p->rowCount)
        return nullptr;
    const Path* r = p->rows[row];
    return (r && r->points && r->count > 0) ? r : nullptr;
}

bool rowHasNeedles(const PatternRecord* p, int row)
{
    const Path* r = rowOf(p, row);
    // The first and last points of a row are not needles. Needles have the indices 1 to count - 2,
    // so a row of three points has one and a row of two has none.
    return r && r->count > 2;
}

// The next row from `row` on in `step` direction (row itself excluded, wrapping, itself last)
// that has needles; -1 when none has.
int nextNeedleRow(const PatternRecord* p, int row, int step)
{
    // With 4 rows, row 1 and step -1 the order tried is 0, 3, 2, 1.
    for (int k = 1; k <= p->rowCount; ++k) {
        const int r =
            patEditWrapIndex(static_cast<long long>(row) + static_cast<long long>(step) * k, p->rowCount);
        if (rowHasNeedles(p, r))
            return r;
    }
    return -1;
}
} // namespace

CPointD patEditConstrain45(const CPointD& p, const CPointD& m)
{
    const double dx = m.x - p.x, dy = m.y - p.y;
    const double d = std::max(std::fabs(dx), std::fabs(dy));
    // The vertical case comes first because dy / dx below needs a dx that is not zero.
    if (std::fabs(dx) <= 1e-7)
        return CPointD(p.x, m.y);
    if (std::fabs(dy) <= 1e-7)
        return CPointD(m.x, p.y);
    const double q = std::fabs(dy / dx);
    const double toRadians = kPi / 180.0;
    // q is the tangent of the drag's angle, compared with about 0.414 and 2.414. From (0, 0), m =
    // (10, 3) gives 0.3 and snaps to (10, 0); m = (10, -6) gives 0.6 and snaps to (10, -10).
    if (std::tan(22.5 * toRadians) > q)
        return CPointD(m.x, p.y);
    if (std::tan(67.5 * toRadians) >= q)
        return CPointD(p.x + sign(dx) * d, p.y + sign(dy) * d);
    return CPointD(p.x, m.y);
}

CPointD patEditConstrainSquare(const CPointD& p, const CPointD& m)
{
    const double dx = m.x - p.x, dy = m.y - p.y;
    if (dx * dy == 0.0)
        return p;
    // From (0, 0) toward (10, -6) the side is 6 and the corner (6, -6).
    const double d = std::min(std::fabs(dx), std::fabs(dy));
    return CPointD(p.x + sign(dx) * d, p.y + sign(dy) * d);
}

void patEditHexagonPoints(const CPointD& p1, const CPointD& p2, CPointD* out, int ctrl)
{
    const double mx = (p1.x + p2.x) / 2.0, my = (p1.y + p2.y) / 2.0;
    if (!ctrl) {
        // The third is signed, so the corners follow the drag upward as well as downward. For (0,
        // 0) and (6, 9) it is 3, with side corners at y = 3 and 6 and tips at (3, 0) and (3, 9).
        const double third = (p2.y - p1.y) / 3.0;
        out[0] = CPointD(p1.x, p1.y + third);
        out[1] = CPointD(p1.x, p1.y + 2.0 * third);
        out[2] = CPointD(mx, p2.y);
        out[3] = CPointD(p2.x, p1.y + 2.0 * third);
        out[4] = CPointD(p2.x, p1.y + third);
        out[5] = CPointD(mx, p1.y);
        return;
    }
    // Only the height counts here, so the hexagon may be wider or narrower than the rectangle. The
    // angle is 30 degrees: a height of 10 gives r = 5 and a width of about 8.66.
    const double r = std::fabs(p1.y - p2.y) / 2.0;
    const double c = std::cos(0.5235987756), s = std::sin(0.5235987756);
    out[0] = CPointD(mx - r * c, my + r * s);
    out[1] = CPointD(mx - r * c, my - r * s);
    out[2] = CPointD(mx, my - r);
    out[3] = CPointD(mx + r * c, my - r * s);
    out[4] = CPointD(mx + r * c, my + r * s);
    out[5] = CPointD(mx, my + r);
}

int patEditRegularPolygonPoints(const CPointD& p1, const CPointD& p2, int n, CPointD* out)
{
    if (n != 5 && n != 7 && n != 8)
        return 0;
    CEllipse ellipse;
    ellipse.SetFromCorners(p1, p2);
    // Corner 0 sits at a quarter turn; the extra half turn when p1.y is the smaller brings it over
    // to p1's side.
    ellipse.SetAngle(p1.y < p2.y ? 3.1415926536 : 0.0);
    for (int i = 0; i < n; ++i)
        out[i] = ellipse.PointAtParam(i * 6.2831853072 / n + 1.5707963268);
    return 1;
}

int patEditPolygonPoints(const CPointD& p1, const CPointD& p2, int n, CPointD* out, int ctrl)
{
    if (n < 3 || n > 8 || !out)
        return 0;
    const double mx = (p1.x + p2.x) / 2.0, my = (p1.y + p2.y) / 2.0;
    switch (n) {
    case 3:
        out[0] = CPointD(mx, p1.y);
        out[1] = CPointD(p1.x, p2.y);
        out[2] = p2;
        return 1;
    case 4:
        out[0] = CPointD(mx, p1.y);
        out[1] = CPointD(p1.x, my);
        out[2] = CPointD(mx, p2.y);
        out[3] = CPointD(p2.x, my);
        return 1;
    case 6:
        patEditHexagonPoints(p1, p2, out, ctrl);
        return 1;
    // After the range check only 5, 7 and 8 get here, the counts the callee accepts.
    default:
        return patEditRegularPolygonPoints(p1, p2, n, out);
    }
}

bool patEditHandleGrowth(int id, double w, double h, double dx, double dy, double* gx, double* gy)
{
    *gx = 0.0;
    *gy = 0.0;
    int sx = 0, sy = 0;
    if (!handleSides(id, &sx, &sy))
        return false;
    // Tested before the width, so a box flat both ways can still change its width.
    if (h < kFlat) {
        // A flat selection only gets wider or narrower.
        if (sx == 0)
            return false;
        *gx = sx * dx;
        return true;
    }
    if (w < kFlat) {
        if (sy == 0)
            return false;
        *gy = sy * dy;
        return true;
    }
    *gx = sx * dx;
    *gy = sy * dy;
    if (sx == 0 || sy == 0)
        return true;
    // A corner stops at the opposite side and keeps the proportions: the smaller relative growth
    // (or the larger shrink) sets both axes.
    *gx = std::max(*gx, -w);
    *gy = std::max(*gy, -h);
    // For w = 100, h = 50 and handle 111 dragged by (20, 5) the ratios are 0.2 and 0.1; 0.1 wins
    // and the growth is (10, 5).
    const double r = std::min(*gx / w, *gy / h);
    *gx = r * w;
    *gy = r * h;
    return true;
}

double patEditGrowthFactor(double grow, double size)
{
    // Written as a negation so that a NaN size also gives 1.
    if (!(size >= kFlat))
        return 1.0;
    // Both sides move, hence the 2: a size of 40 grown by 10 becomes 60, a factor of 1.5.
    return 1.0 + 2.0 * grow / size;
}

double patEditWrap(double v, double low, double range)
{
    if (!std::isfinite(v) || !(range > 0.0) || !std::isfinite(range))
        return low;
    // fmod keeps the sign of its first argument: -3 in a range of 10 stays -3 and becomes 7 after
    // the correction.
    double r = std::fmod(v - low, range);
    if (r < 0.0)
        r += range;
    if (r >= range) // -tiny + range rounds to range
        r = 0.0;
    return low + r;
}

int patEditWrapIndex(long long i, int count)
{
    if (count < 1)
        return 0;
    long long r = i % count;
    if (r < 0)
        r += count;
    return static_cast<int>(r);
}

bool patEditMoveNeedle(const PatternRecord* p, double x, double y, double dx, double dy, double* nx, int* row,
                       double* ny)
{
    if (!p || !p->rows || p->rowCount < 1 || !(p->rowPitch > 0.0f) || !(p->width > 0.0f))
        return false;
    // With a pitch of 5 and 4 rows, y wraps into [-2.5, 17.5). A needle moved to 18 becomes -2,
    // which rounds to row 0 at y 0.
    const double pitch = p->rowPitch;
    *nx = patEditWrap(x + dx, 0.0, p->width);
    // Rows span half a pitch on either side of their y; the tile repeats every row count x pitch.
    const double wrappedY = patEditWrap(y + dy, -pitch / 2.0, pitch * p->rowCount);
    *row = patEditWrapIndex(static_cast<long long>(std::floor(wrappedY / pitch + 0.5)), p->rowCount);
    *ny = *row * pitch;
    return true;
}

int patEditStepTarget(const PatternRecord* p, const uint32_t* selected, int count, int direction, int* row,
                      int* index)
{
    if (!p || !p->rows || p->rowCount < 1)
        return -1;
    int firstRow = -1, firstIndex = 0, lastRow = -1, lastIndex = 0;
    if (selected && count > 0) {
        firstRow = static_cast<int>(selected[0] >> 16);
        firstIndex = static_cast<int>(selected[0] & 0xFFFF);
        lastRow = static_cast<int>(selected[count - 1] >> 16);
        lastIndex = static_cast<int>(selected[count - 1] & 0xFFFF);
        // Words that no longer name a needle of the record count as no selection.
        const Path* a = rowOf(p, firstRow);
        const Path* b = rowOf(p, lastRow);
        if (!a || !b || firstIndex >= a->count || lastIndex >= b->count)
            firstRow = lastRow = -1;
    }
    // Without a selection the start is index 0, the point before the first needle: a step forward
    // gives index 1 of this row, a step back the last needle of the needle row before it.
    if (firstRow < 0) {
        const int r = rowHasNeedles(p, 0) ? 0 : nextNeedleRow(p, 0, 1);
        if (r < 0)
            return -1;
        firstRow = lastRow = r;
        firstIndex = lastIndex = 0;
    }
    if (direction > 0) {
        const int d = lastIndex + 1;
        // The row's last point is excluded: with 5 points the needles are 1 to 3, and a step from
        // 3 goes on to the next needle row.
        if (d < rowOf(p, lastRow)->count - 1) {
            *row = lastRow;
            *index = d;
            return 0;
        }
        // When no other row has needles this returns the same row, and the step wraps to its own
        // first needle.
        const int r = nextNeedleRow(p, lastRow, 1);
        if (r < 0)
            return -1;
        *row = r;
        *index = 1;
        return 0;
    }
    if (firstIndex > 1) {
        *row = firstRow;
        *index = std::min(firstIndex - 1, rowOf(p, firstRow)->count - 2);
        return 0;
    }
    const int r = nextNeedleRow(p, firstRow, -1);
    if (r < 0)
        return -1;
    *row = r;
    *index = rowOf(p, r)->count - 2;
    return 0;
}
