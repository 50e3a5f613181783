/*
 * Turns four sampled sides into a 41 x 41 grid of points and carries points of a reference
 * rectangle through it. Side samples, corner grid and one ruled grid have to be in place before a
 * boxComplete function combines them into the warp grid. The results stay in the caller's
 * BoxWarpGrids, so a step that boxGridSteps leaves out reuses what an earlier update put there.
 */
#include "lettering/boxwarp.h"

#include <cmath>

#include "elements/geomhelp.h"

namespace
{
const double kEdge = 0.001; // grid units from the border still counted as on it
const double kOnPoint = 0.0001;

CPointD lerp(const CPointD& p, const CPointD& q, double f)
{
    return p + (q - p) * f;
}
} // namespace

int boxHandleClass(int handle, bool fiveKnot)
{
    // Five-knot sides give 16 knots with a corner every 4, three-knot sides 8 with one every 2;
    // the sides run bottom, right, top, left.
    int perSide = fiveKnot ? 4 : 2;
    if (handle < 0 || handle >= 4 * perSide)
        return 0;
    if (handle % perSide == 0)
        return 3;
    // With five knots, handle 6 gives 6 / 4 = 1, the right side, so class 1; handle 9 gives 2, the
    // top, so class 2.
    int side = handle / perSide;
    return side == 0 || side == 2 ? 2 : 1;
}

// The ruled grid holds one surface at a time: after a class 1 drag it spans bottom and top, after
// class 2 or 3 left and right. A second class 1 drag therefore needs only new left and right
// samples and the completion, while going from class 1 to class 2 must also build the other ruled
// surface.
unsigned boxGridSteps(int lastClass, int handleClass)
{
    const unsigned straightenAll = WARP_STRAIGHTEN | WARP_SAMPLE_ALL | WARP_RULED_LR | WARP_COMPLETE_BT;
    switch (lastClass) {
    case 0:
    case 3:
        if (handleClass == 1)
            return WARP_CORNER | WARP_SAMPLE_ALL | WARP_RULED_BT | WARP_COMPLETE_LR;
        if (handleClass == 2)
            return lastClass == 0 ? WARP_CORNER | WARP_SAMPLE_ALL | WARP_RULED_LR | WARP_COMPLETE_BT
                                  : WARP_CORNER | WARP_SAMPLE_BT | WARP_COMPLETE_BT;
        if (handleClass == 3)
            return WARP_CORNER | straightenAll;
        return 0;
    case 1:
        if (handleClass == 1)
            return WARP_SAMPLE_LR | WARP_COMPLETE_LR;
        if (handleClass == 2)
            return WARP_SAMPLE_BT | WARP_RULED_LR | WARP_COMPLETE_BT;
        return handleClass == 3 ? straightenAll : 0;
    case 2:
        if (handleClass == 1)
            return WARP_SAMPLE_LR | WARP_RULED_BT | WARP_COMPLETE_LR;
        if (handleClass == 2)
            return WARP_SAMPLE_BT | WARP_COMPLETE_BT;
        return handleClass == 3 ? straightenAll : 0;
    default:
        return 0;
    }
}

void boxParamTable(const double* pts, int n, double* table, int entries)
{
    if (pts == nullptr || table == nullptr)
        return;
    for (int i = 0; i < entries; i++) {
        for (int k = 0; k < n; k++) {
            double x = pts[2 * k];
            // The tolerance lets a point that rounding left just short of i count as reaching it.
            if (x > i - 0.00001) {
                if (k == 0) {
                    table[i] = 0.0;
                } else {
                    double x0 = pts[2 * (k - 1)];
                    double dx = x - x0;
                    // With x values 0, 0.4 and 1.2, entry 1 is first passed at k = 2 and becomes 1
                    // + (1 - 0.4) / 0.8 = 1.75. Two points at the same x would divide by zero, so
                    // the index itself is taken.
                    table[i] = dx != 0.0 ? (k - 1) + (i - x0) / dx : (double)k;
                }
                break;
            }
        }
    }
}

void boxSampleSide(const CPointD* pts, int n, const double* table, int direction, CPointD* out)
{
    if (pts == nullptr || n <= 0 || out == nullptr)
        return;
    for (int i = 0; i < kWarpSize; i++) {
        // Five points without a table: sample 10 lies at 10 * 4 / 40 = 1, the second point, and is
        // stored at 30 when the direction is negative.
        double t = table != nullptr ? table[i] : (double)i * (n - 1) / kWarpCells;
        out[direction < 0 ? kWarpCells - i : i] = geomPointAtIndex(pts, n, t);
    }
}

void boxSampleSidePairs(const double* pts, int n, const double* table, int direction, CPointD* out)
{
    if (pts == nullptr || n <= 0 || out == nullptr)
        return;
    CPointD* points = new CPointD[n];
    for (int k = 0; k < n; k++)
        points[k].Set(pts[2 * k], pts[2 * k + 1]);
    boxSampleSide(points, n, table, direction, out);
    delete[] points;
}

void boxCornerGrid(BoxWarpGrids* g, CPointD a, CPointD b, CPointD c, CPointD d)
{
    // p moves along the bottom and q along the top in the same column; the rows then divide the
    // line between them, so corner[0][0] is a and corner[40][40] is c.
    for (int col = 0; col < kWarpSize; col++) {
        CPointD p = lerp(a, b, col / 40.0);
        CPointD q = lerp(d, c, col / 40.0);
        for (int r = 0; r < kWarpSize; r++)
            g->corner[r][col] = lerp(p, q, r / 40.0);
    }
}

void boxRuledLeftRight(BoxWarpGrids* g)
{
    for (int i = 0; i < kWarpSize; i++)
        for (int j = 0; j < kWarpSize; j++)
            g->ruled[i][j] = lerp(g->left[i], g->right[i], j / 40.0);
}

void boxRuledBottomTop(BoxWarpGrids* g)
{
    for (int i = 0; i < kWarpSize; i++)
        for (int j = 0; j < kWarpSize; j++)
            g->ruled[j][i] = lerp(g->bottom[i], g->top[i], j / 40.0);
}

// Needs the left-right ruled grid. That surface and the bottom-top blend both contain the corner
// blend, so it is subtracted once. In row 0 the ruled and corner points cancel when the sides meet
// at the corners, which leaves bottom[i] exactly.
void boxCompleteBottomTop(BoxWarpGrids* g)
{
    for (int i = 0; i < kWarpSize; i++)
        for (int j = 0; j < kWarpSize; j++)
            g->warp[j][i] = g->ruled[j][i] + lerp(g->bottom[i], g->top[i], j / 40.0) - g->corner[j][i];
}

// The counterpart needs the bottom-top ruled grid; with the left-right one the same pair of sides
// would count twice.
void boxCompleteLeftRight(BoxWarpGrids* g)
{
    for (int i = 0; i < kWarpSize; i++)
        for (int j = 0; j < kWarpSize; j++)
            g->warp[i][j] = g->ruled[i][j] + lerp(g->left[i], g->right[i], j / 40.0) - g->corner[i][j];
}

bool boxWarpUsable(double width, double height)
{
    // An infinite side would pass the size tests alone.
    return std::isfinite(width) && std::isfinite(height) && width >= kWarpMinExtent &&
           height >= kWarpMinExtent;
}

namespace
{
// The warp grid at the fractional grid position (v along the rows, u along the columns).
CPointD gridPoint(const BoxWarpGrids* g, double v, double u)
{
    int r = (int)v, c = (int)u;
    const auto& w = g->warp;
    // The last row and the last column have no next cell, so a point exactly there is interpolated
    // along the border line.
    if (r == kWarpCells && c >= 0 && c < kWarpCells)
        return lerp(w[kWarpCells][c], w[kWarpCells][c + 1], u - c);
    if (c == kWarpCells && r >= 0 && r < kWarpCells)
        return lerp(w[r][kWarpCells], w[r + 1][kWarpCells], v - r);
    if (r == kWarpCells && c == kWarpCells)
        return w[kWarpCells][kWarpCells];
    // Clamping keeps r + 1 and c + 1 inside the 41 entries for positions off the grid.
    r = r < 0 ? 0 : r > kWarpCells - 1 ? kWarpCells - 1 : r;
    c = c < 0 ? 0 : c > kWarpCells - 1 ? kWarpCells - 1 : c;
    double fv = v - r, fu = u - c;
    CPointD t = lerp(w[r][c], w[r + 1][c], fv);
    CPointD o = lerp(w[r][c + 1], w[r + 1][c + 1], fv);
    CPointD m = lerp(w[r][c], w[r][c + 1], fu);
    CPointD n = lerp(w[r + 1][c], w[r + 1][c + 1], fu);
    // The line t-o crosses the cell at fraction fv and m-n at fraction fu; the bilinear point lies
    // on both. The crossing comes back as a heap object to delete, and without one the cell's
    // lower left corner is used.
    CPointD* x = geomSegmentLineIntersection(t, o, m, n);
    if (x == nullptr)
        return w[r][c];
    CPointD result = *x;
    delete x;
    return result;
}

// A value just inside the border moves onto it too: 39.9995 becomes 40, while 39.99 stays.
double clampToBorder(double v)
{
    if (v < kEdge)
        return 0.0;
    if (v > kWarpCells - kEdge)
        return kWarpCells;
    return v;
}
} // namespace

CPointD boxWarpPoint(const BoxWarpGrids* g, double left, double bottom, double width, double height,
                     CPointD p)
{
    if (!boxWarpUsable(width, height) || !std::isfinite(p.x) || !std::isfinite(p.y))
        return p;
    double u = (p.x - left) * kWarpCells / width;
    double v = (p.y - bottom) * kWarpCells / height;
    double vc = clampToBorder(v), uc = clampToBorder(u);
    if (vc == v && uc == u)
        return gridPoint(g, v, u);
    double d = std::sqrt((v - vc) * (v - vc) + (u - uc) * (u - uc));
    // The steps below divide by d, so points this close to the border are read from the grid
    // directly.
    if (d < kOnPoint)
        return gridPoint(g, v, u);
    // One grid unit back inward from the border point, then continued linearly outward.
    double nv = vc - (v - vc) / d, nu = uc - (u - uc) / d;
    // For v = 42 and u = 20 the border point is row 40, d is 2 and nv is 39; the result lies two
    // steps beyond b in the direction from row 39 to row 40.
    CPointD a = gridPoint(g, nv, nu);
    CPointD b = gridPoint(g, vc, uc);
    return b + (b - a) * d;
}

void boxStraighten(CPointD* k, int n)
{
    if (k == nullptr || n < 3)
        return;
    for (int i = 1; i < n - 1; i++)
        k[i] = lerp(k[0], k[n - 1], (double)i / (n - 1));
}
