/*
 * Plain geometry routines over points, number pairs and engine records, without shared state. The
 * array converters go through convertPoints, which allocates and checks while a small lambda per
 * routine maps one element; the caller owns the resulting array. Projection, distance and line
 * crossing build on one another through small heap points, where null means that nothing was
 * found. The table and index lookups work in fractional indices: the whole part names an entry and
 * the fraction the way to the next.
 */
#include "elements/geomhelp.h"

#include <cmath>
#include <new>

#include "elements/rectd.h"

namespace
{
// The same rounded full turn that the ellipse uses as its parameter range, so an angle equal to it
// compares equal in both places.
const double fullTurn = 6.2831852;

// Angles are normalised by repeated steps; values far out are first brought near.
void normalize(double* a, double turn, bool includeTurn)
{
    // Infinity would never leave the loops below, so non-finite input ends here as 0.
    if (!std::isfinite(*a)) {
        *a = 0.0;
        return;
    }
    // Near 1e300, adding or subtracting one turn no longer changes a double and the loops would
    // not end. fmod first brings the value within one turn of zero and keeps its sign.
    if (std::fabs(*a) > 1e6 * turn)
        *a = std::fmod(*a, turn);
    // In degrees, -90 becomes 270 here.
    while (*a < 0)
        *a += turn;
    // With includeTurn a value of exactly one turn is kept; otherwise it drops to 0, so 360 and
    // 720 degrees both give 0.
    if (includeTurn) {
        while (*a > turn)
            *a -= turn;
    } else {
        while (*a >= turn)
            *a -= turn;
    }
}
} // namespace

void geomNormalizeRadians(double* a)
{
    normalize(a, fullTurn, true);
}

void geomNormalizeDegrees(double* a)
{
    normalize(a, 360.0, false);
}

CPointD* geomCopyPoints(const CPointD* points, int n)
{
    if (points == NULL || n <= 0)
        return NULL;
    CPointD* copy = new CPointD[n];
    for (int i = 0; i < n; i++)
        copy[i] = points[i];
    return copy;
}

void geomPairsExtent(const double* pairs, int n, CPointD* min, CPointD* max)
{
    // With no pairs min and max keep what the caller put there, so set them beforehand if the
    // input can be empty.
    if (n <= 0 || pairs == NULL)
        return;
    min->Set(pairs[0], pairs[1]);
    max->Set(pairs[0], pairs[1]);
    for (int i = 1; i < n; i++) {
        double x = pairs[2 * i], y = pairs[2 * i + 1];
        if (x < min->x)
            min->x = x;
        if (x > max->x)
            max->x = x;
        if (y < min->y)
            min->y = y;
        if (y > max->y)
            max->y = y;
    }
}

void geomRectFromPairs(const double* pairs, int n, CRectD* r)
{
    // For empty input lo and hi stay default-constructed and the rectangle is still set from them,
    // whereas geomRectFromPoints leaves its rectangle untouched.
    CPointD lo, hi;
    geomPairsExtent(pairs, n, &lo, &hi);
    r->SetFromPoints(lo, hi);
}

void geomRectFromPoints(const CPointD* points, int n, CRectD* r)
{
    if (n <= 0 || points == NULL)
        return;
    double x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (int i = 1; i < n; i++) {
        if (points[i].x < x0)
            x0 = points[i].x;
        if (points[i].x > x1)
            x1 = points[i].x;
        if (points[i].y < y0)
            y0 = points[i].y;
        if (points[i].y > y1)
            y1 = points[i].y;
    }
    r->SetRect(x0, y0, x1, y1);
}

namespace
{
// Allocates count elements of Out, fills them by fill(p, i) for every i below n and stores the
// array in *out. False, storing nothing, for n <= 0, a null input or output, or no memory.
template <typename Out, typename In, typename Fill>
bool convertPoints(int n, int count, const In* in, Out** out, Fill fill)
{
    // n counts input elements and count the output elements to allocate; they differ when one
    // record becomes two doubles. The output pointer is written last, so after a failure the
    // caller's pointer is unchanged.
    if (n <= 0 || in == NULL || out == NULL)
        return false;
    Out* p = new (std::nothrow) Out[count];
    if (p == NULL)
        return false;
    for (int i = 0; i < n; i++)
        fill(p, i);
    *out = p;
    return true;
}
} // namespace

bool geomCopyPairsToPathPoints(int n, const double* pairs, PathPoint** out)
{
    return convertPoints(n, n, pairs, out, [pairs](PathPoint* p, int i) {
        p[i].x = (float)pairs[2 * i];
        p[i].y = (float)pairs[2 * i + 1];
    });
}

bool geomCopyPathPointsToPairs(int n, const PathPoint* in, double** out)
{
    // Two doubles per record, hence 2 * n elements: record i fills slots 2i and 2i + 1.
    return convertPoints(n, 2 * n, in, out, [in](double* p, int i) {
        p[2 * i] = in[i].x;
        p[2 * i + 1] = in[i].y;
    });
}

bool geomCopyPointsToPathPoints(int n, const CPointD* in, PathPoint** out)
{
    return convertPoints(n, n, in, out, [in](PathPoint* p, int i) {
        p[i].x = (float)in[i].x;
        p[i].y = (float)in[i].y;
    });
}

bool geomCopyPathPointsToPoints(int n, const PathPoint* in, CPointD** out)
{
    return convertPoints(n, n, in, out, [in](CPointD* p, int i) { p[i].Set(in[i].x, in[i].y); });
}

bool geomCopyPointsToPointF(int n, const CPointD* in, PointF** out)
{
    return convertPoints(n, n, in, out, [in](PointF* p, int i) {
        p[i].x = (float)in[i].x;
        p[i].y = (float)in[i].y;
    });
}

bool geomCopyPointFToPoints(int n, const PointF* in, CPointD** out)
{
    return convertPoints(n, n, in, out, [in](CPointD* p, int i) { p[i].Set(in[i].x, in[i].y); });
}

bool geomDesignToEnginePoints(int n, const CPointD* in, PointF** out, double height)
{
    // Scales millimetres to tenths and flips y about the design height: with height 100 the point
    // (12.5, 30) becomes (125, 700).
    return convertPoints(n, n, in, out, [in, height](PointF* p, int i) {
        p[i].x = (float)(in[i].x * 10.0);
        p[i].y = (float)((height - in[i].y) * 10.0);
    });
}

bool geomDesignToEnginePathPoints(int n, const CPointD* in, PathPoint** out, double height)
{
    return convertPoints(n, n, in, out, [in, height](PathPoint* p, int i) {
        p[i].x = (float)(in[i].x * 10.0);
        p[i].y = (float)((height - in[i].y) * 10.0);
        // kind and flags are cleared here, while the unscaled copies above assign x and y only.
        p[i].kind = 0;
        p[i].flags = 0;
    });
}

bool geomTenthsToPoints(int n, const PointF* in, CPointD** out, double height)
{
    // Inverse of geomDesignToEnginePoints for the same height: (125, 700) with height 100 gives
    // back (12.5, 30), up to float rounding.
    return convertPoints(
        n, n, in, out, [in, height](CPointD* p, int i) { p[i].Set(in[i].x * 0.1, height - in[i].y * 0.1); });
}

bool geomPathPointsToPoints(int n, const PathPoint* in, CPointD** out, double height)
{
    return convertPoints(
        n, n, in, out, [in, height](CPointD* p, int i) { p[i].Set(in[i].x * 0.1, height - in[i].y * 0.1); });
}

void geomBSplineToBezier(const double ctrl[4][2], double out[4][2])
{
    // One row per Bezier point, holding the weights of the four control points of a uniform cubic
    // B-spline segment. Each row sums to 1, so shifting the control points shifts the result
    // equally. Control x values 0, 6, 12, 18 give 6, 8, 10, 12.
    const double m[4][4] = {{1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0, 0.0},
                            {0.0, 2.0 / 3.0, 1.0 / 3.0, 0.0},
                            {0.0, 1.0 / 3.0, 2.0 / 3.0, 0.0},
                            {0.0, 1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0}};
    geomMatrixProduct(&m[0][0], &ctrl[0][0], 4, 4, 2, &out[0][0]);
}

void geomMatrixProduct(const double* a, const double* b, int n, int k, int m, double* out)
{
    // out is written while a and b are still being read, so it must not overlap either of them.
    for (int r = 0; r < n; r++)
        for (int c = 0; c < m; c++) {
            double s = 0.0;
            for (int i = 0; i < k; i++)
                s += a[r * k + i] * b[i * m + c];
            out[r * m + c] = s;
        }
}

short geomMatrixIndex(int row, int col, int last)
{
    // last is the highest column index, not the column count: row 2, column 1 with last 3 gives 2
    // * 4 + 1 = 9. The result has to fit in a short.
    return (short)(row * (last + 1) + col);
}

CPointD* geomProjectOntoSegment(CPointD p, CPointD a, CPointD b)
{
    double len = a.DistanceTo(b);
    // A segment this short has no usable direction, and the division by len * len below would blow
    // up.
    if (len < 0.00001)
        return NULL;
    CPointD d = b - a;
    // t is the foot of the perpendicular as a fraction of the segment. For a (0, 0), b (10, 0) and
    // p (4, 3) it is 40 / 100 = 0.4, so the foot is (4, 0).
    double t = (d.x * (p.x - a.x) + d.y * (p.y - a.y)) / (len * len);
    if (t < 0 || t > 1)
        return NULL;
    return new CPointD(a + d * t);
}

double geomDistanceToSegment(CPointD p, CPointD a, CPointD b)
{
    CPointD* q = geomProjectOntoSegment(p, a, b);
    // The large value means that p has no foot on the segment. The distance to the end points is
    // not considered, so compare against this value before using the result as a length.
    if (q == NULL)
        return 10000000.0;
    double d = p.DistanceTo(*q);
    delete q;
    return d;
}

CPointD* geomSegmentLineIntersection(CPointD p1, CPointD p2, CPointD q1, CPointD q2)
{
    // Cross product of the two directions. It grows with both lengths, so very short input counts
    // as parallel as well as truly parallel input.
    double r = (q2.x - q1.x) * (p2.y - p1.y) - (p2.x - p1.x) * (q2.y - q1.y);
    if (std::fabs(r) <= 0.001)
        return NULL;
    double t = ((q2.x - q1.x) * (q1.y - p1.y) - (q1.x - p1.x) * (q2.y - q1.y)) / r;
    // The slack lets the returned point lie slightly beyond p1 or p2.
    if (t < -0.001 || t > 1.001)
        return NULL;
    return new CPointD(p1 + (p2 - p1) * t);
}

bool geomFirstPolylineCrossing(int n, const CPointD* polyline, CPointD a, CPointD b, CPointD* out)
{
    if (polyline == NULL)
        return false;
    CPointD e = b - a;
    // Segments are tried in polyline order, so the crossing reported is the first along the
    // polyline, not the one nearest to a. Fewer than two points give no segment.
    for (int i = 0; i + 1 < n; i++) {
        CPointD p = polyline[i];
        CPointD d = polyline[i + 1] - p;
        double det = d.y * e.x - d.x * e.y;
        if (std::fabs(det) < 1e-7)
            continue;
        // a + e t = p + d s
        double t = (d.y * (p.x - a.x) - d.x * (p.y - a.y)) / det;
        double s = (e.y * (p.x - a.x) - e.x * (p.y - a.y)) / det;
        // A crossing at a itself does not count, so a ray that starts on the polyline does not
        // find its own start.
        if (std::fabs(t) < 0.0005)
            continue;
        if (t >= 0 && t <= 1 && s >= 0 && s <= 1) {
            *out = a + e * t;
            return true;
        }
    }
    return false;
}

int geomSegmentCrossing(CPointD a1, CPointD a2, float* ta, CPointD b1, CPointD b2, float* tb, CPointD* out)
{
    // -1024 lies outside the valid range 0 to 1 and stays in place when there is no crossing; out
    // is then left alone.
    if (ta != NULL)
        *ta = -1024.0f;
    if (tb != NULL)
        *tb = -1024.0f;
    // The differences are taken in double and only then narrowed, so coordinates far from the
    // origin keep their precision.
    float dax = (float)(a2.x - a1.x), day = (float)(a2.y - a1.y);
    float dbx = (float)(b2.x - b1.x), dby = (float)(b2.y - b1.y);
    float det = dbx * day - dax * dby;
    if (std::fabs(det) <= 0.0005f)
        return 0;
    float wx = (float)(b1.x - a1.x), wy = (float)(b1.y - a1.y);
    // a1 + da s = b1 + db u
    float s = (dbx * wy - dby * wx) / det;
    float u = (dax * wy - day * wx) / det;
    if (s < 0 || s > 1 || u < 0 || u > 1)
        return 0;
    if (out != NULL)
        out->Set(a1.x + (double)dax * s, a1.y + (double)day * s);
    if (ta != NULL)
        *ta = s;
    if (tb != NULL)
        *tb = u;
    return 1;
}

int geomSortWithIndex(double* values, int* order, int n)
{
    // order[i] ends as the original index of the value now at i: 5, 2, 9 becomes 2, 5, 9 with
    // order 1, 0, 2. Equal values may change their relative order.
    for (int i = 0; i < n; i++)
        order[i] = i;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (values[i] > values[j]) {
                double v = values[i];
                values[i] = values[j];
                values[j] = v;
                int o = order[i];
                order[i] = order[j];
                order[j] = o;
            }
    // The answer is the last valid index, -1 for an empty array, not the count.
    return n - 1;
}

void geomSortInts(int* values, int n)
{
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (values[i] > values[j]) {
                int v = values[i];
                values[i] = values[j];
                values[j] = v;
            }
}

bool geomRemoveInt(int* values, int key, int* n)
{
    for (int i = 0; i < *n; i++)
        if (values[i] == key) {
            // Only the first match goes. The later values move down one place, and the slot past
            // the new count keeps its old content.
            for (int j = i; j + 1 < *n; j++)
                values[j] = values[j + 1];
            (*n)--;
            return true;
        }
    return false;
}

namespace
{
double tableAt(const double* table, int n, double x, int which)
{
    if (n <= 0 || table == NULL)
        return 0.0;
    // x at or below -1 answers the first entry, and x from n - 1 upwards holds the last one, which
    // also keeps the read of entry i + 1 below inside the table.
    int i = (int)x;
    if (i < -1)
        i = -1;
    if (i > n - 1)
        i = n - 1;
    if (i == n - 1)
        return table[2 * i + which];
    if (i == -1)
        return table[which];
    return table[2 * i + which] + (x - i) * (table[2 * (i + 1) + which] - table[2 * i + which]);
}

template <typename Get> double indexOf(int n, double v, Get first)
{
    if (n <= 0)
        return 0.0;
    // Written negated so that NaN also gives 0.
    if (!(v > first(0)))
        return 0.0;
    // Expects ascending values. On reaching i, v is at least first(i - 1) and below first(i), so
    // the divisor is positive even among duplicates. Values 0, 10, 30 and v = 15 give 1 + 5 / 20 =
    // 1.25.
    for (int i = 1; i < n; i++)
        if (v < first(i))
            return i - 1 + (v - first(i - 1)) / (first(i) - first(i - 1));
    return n - 1;
}
} // namespace

double geomTableValueAt(const double* table, int n, double x)
{
    return tableAt(table, n, x, 0);
}

double geomTableSecondAt(const double* table, int n, double x)
{
    return tableAt(table, n, x, 1);
}

double geomTableIndexOf(const double* table, int n, double v)
{
    return indexOf(n, v, [&](int i) { return table[2 * i]; });
}

double geomPointsIndexOfX(const CPointD* points, int n, double x)
{
    return indexOf(n, x, [&](int i) { return points[i].x; });
}

CPointD geomPointAtIndex(const CPointD* points, int n, double s)
{
    if (n <= 0 || points == NULL)
        return CPointD();
    if (s > n - 1)
        s = n - 1;
    if (s < 0)
        s = 0;
    int i = (int)std::floor(s);
    // At the last point there is no successor to interpolate towards.
    if (i >= n - 1)
        return points[n - 1];
    return points[i] + (points[i + 1] - points[i]) * (s - i);
}
