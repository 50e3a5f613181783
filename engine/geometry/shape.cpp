// Expansion of shape paths into plain polylines.
#include "engine/geometry/shape.h"

#include "engine/geometry/arcs.h"
#include "engine/geometry/spline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{

const double kDegToRad = 3.14159265358979 / 180;
// 72 steps of 5 degrees make the full turn, so the last point lies at 355 degrees and the first is
// not repeated. The 5.0 in shapeEllipse and shapeCircle has to change together with this count.
const int32_t kCirclePoints = 72;
// Sizes the two stack arrays of shapeStar, which rejects larger n before touching them.
const int32_t kMaxStar = 360;
// Must hold the largest count geomArcThrough3 can write at 5-degree steps, because that call is
// given no buffer size.
const int32_t kArcBuffer = 74;

void setPoint(PathPoint* p, double x, double y)
{
    p->x = (float)x;
    p->y = (float)y;
    p->kind = 0;
    p->flags = 0;
}

// Stored paths may hold any float: a shape of a value that is not finite has no points (its angles
// and step counts would be meaningless and their conversions to integers undefined).
bool allFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Works on references, so the caller's own variables are swapped. A caller that still needs the
// direction in which the box was drawn must keep a copy, as shapePolygon does.
void normaliseBox(float& x0, float& y0, float& x1, float& y1)
{
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
}

// Point of the ellipse with half axes a, b about (cx, cy) at the angle t (degrees).
void ellipsePoint(PathPoint* p, double cx, double cy, double a, double b, double t)
{
    double r = t * kDegToRad;
    p->x = (float)(cx + a * std::cos(r));
    p->y = (float)(cy + b * std::sin(r));
    p->kind = 0;
    p->flags = 0;
}

// Splits the points into maximal runs of equal kind byte; runs must hold count records.
int32_t splitRuns(const PathPoint* points, int32_t count, CurveRun* runs)
{
    // Kinds 0,0,1,1,1,2 give the runs (kind 0, first 0, count 2), (kind 1, first 2, count 3) and
    // (kind 2, first 5, count 1). Alternating kinds make one run per point, hence the room for
    // count records.
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (n > 0 && runs[n - 1].kind == points[i].kind) {
            ++runs[n - 1].count;
        } else {
            runs[n].kind = points[i].kind;
            runs[n].first = i;
            runs[n].count = 1;
            ++n;
        }
    }
    return n;
}

void copyPoints(const PathPoint* points, int32_t count, PathPoint* out, bool clearBytes)
{
    memcpy(out, points, sizeof(PathPoint) * (size_t)count);
    if (clearBytes) {
        for (int32_t i = 0; i < count; ++i)
            out[i].kind = out[i].flags = 0;
    }
}

} // namespace

int32_t shapeRectangle(float x0, float y0, float x1, float y1, PathPoint* out)
{
    if (!allFinite({x0, y0, x1, y1}))
        return 0;
    if (!out)
        return 4;
    normaliseBox(x0, y0, x1, y1);
    setPoint(&out[0], x0, y0);
    setPoint(&out[1], x1, y0);
    setPoint(&out[2], x1, y1);
    setPoint(&out[3], x0, y1);
    return 4;
}

// Walks the corners with a rotation recurrence instead of a sine and cosine per corner, then
// shifts the figure so that it touches the left side and the side at y0. With n below 1, n is
// returned and nothing is written.
int32_t shapePolygon(float x0, float y0, float x1, float y1, int16_t n, PathPoint* out)
{
    if (!allFinite({x0, y0, x1, y1}))
        return 0;
    if (!out || n < 1)
        return n;
    // The swaps go to copies, because y0 > y1 is tested again below to decide whether the figure
    // is mirrored.
    float left = x0, top = y0, right = x1, bottom = y1;
    if (x0 != x1 && y0 != y1)
        normaliseBox(left, top, right, bottom);
    float cx = (left + right) / 2, cy = (top + bottom) / 2;
    float rx = std::fabs(cx - left), ry = std::fabs(cy - top);
    float a = (360.0f / n) / 57.29578f;
    // A box of almost no height takes ratio 0, which avoids the division by ry. Both cross terms,
    // sr and si, are then 0 as well.
    float ratio = std::fabs(ry) < 0.01f ? 0.0f : rx / ry;
    float s = std::sin(a), c = std::cos(a);
    float sr = s * ratio;
    float si = std::fabs(ratio) < 0.01f ? 0.0f : s / ratio;
    // The first corner is the middle of the bottom side, offset (0, ry) from the centre.
    setPoint(&out[0], cx, bottom);
    float minX = out[0].x, minY = out[0].y;
    float u = 0, v = ry;
    for (int32_t k = 1; k < n; ++k) {
        // Rotates the offset by a with the cross terms scaled by rx / ry and ry / rx, so step k
        // gives (-rx sin ka, ry cos ka) and stays on the ellipse. Both new values need the old u
        // and v, hence the temporaries. For n = 4 in the box (0,0)-(10,10) the corners are (5,10),
        // (0,5), (5,0), (10,5).
        float un = u * c - v * sr;
        float vn = v * c + u * si;
        u = un;
        v = vn;
        setPoint(&out[k], cx + u, cy + v);
        if (out[k].x < minX)
            minX = out[k].x;
        if (out[k].y < minY)
            minY = out[k].y;
    }
    float side = top, tracked = minY;
    // A box drawn upward gets the figure mirrored about the centre line. The former minimum y
    // becomes the maximum, so it is matched with the bottom side instead of the top.
    if (y0 > y1) {
        for (int32_t k = 0; k < n; ++k)
            out[k].y = 2 * cy - out[k].y;
        tracked = 2 * cy - minY;
        side = bottom;
    }
    // A triangle in the box (0,0)-(10,10) has its minimum at about (0.67, 2.5), so it moves by
    // (-0.67, -2.5) and its first corner ends at about (4.33, 7.5). Drawn from y 10 to y 0 it is
    // mirrored, its base at y 7.5 moves down to 10 and its tip ends at 2.5.
    float shiftX = left - minX, shiftY = side - tracked;
    for (int32_t k = 0; k < n; ++k) {
        out[k].x += shiftX;
        out[k].y += shiftY;
    }
    return n;
}

int32_t shapeStar(float x0, float y0, float x1, float y1, int16_t n, PathPoint* out)
{
    if (n < 5 || n > kMaxStar || !allFinite({x0, y0, x1, y1}))
        return 0;
    // For n = 5 the step is 2 and the order 0, 2, 4, 1, 3. Odd n and multiples of 4 reach every
    // corner. Other even n do not: n = 6 has step 2 and returns to 0 after three corners, which
    // the visited test turns into a result of 0.
    int32_t step = n % 2 ? n / 2 : n / 2 - 1;
    int32_t order[kMaxStar];
    int32_t visited = 0, v = 0;
    do {
        order[visited++] = v;
        v = (v + step) % n;
    } while (v != 0 && visited < n);
    if (visited != n)
        return 0;
    if (out) {
        // The corners are built apart from out, since reordering them in place would overwrite
        // corners still to be read.
        PathPoint polygon[kMaxStar];
        shapePolygon(x0, y0, x1, y1, n, polygon);
        for (int32_t i = 0; i < n; ++i)
            out[i] = polygon[order[i]];
    }
    return n;
}

int32_t shapeEllipse(float x0, float y0, float x1, float y1, PathPoint* out)
{
    if (!allFinite({x0, y0, x1, y1}))
        return 0;
    if (!out)
        return kCirclePoints;
    normaliseBox(x0, y0, x1, y1);
    double cx = ((double)x0 + x1) / 2, cy = ((double)y0 + y1) / 2;
    double a = ((double)x1 - x0) / 2, b = ((double)y1 - y0) / 2;
    for (int32_t i = 0; i < kCirclePoints; ++i)
        ellipsePoint(&out[i], cx, cy, a, b, 5.0 * i);
    return kCirclePoints;
}

int32_t shapeCircle(float x0, float y0, float cx, float cy, PathPoint* out)
{
    if (!allFinite({x0, y0, cx, cy}))
        return 0;
    if (!out)
        return kCirclePoints;
    double r = std::hypot((double)x0 - cx, (double)y0 - cy);
    for (int32_t i = 0; i < kCirclePoints; ++i)
        ellipsePoint(&out[i], cx, cy, r, r, 5.0 * i);
    return kCirclePoints;
}

double shapeAngleOf(float cx, float cy, float px, float py)
{
    double dy = (double)py - cy, dx = (double)px - cx;
    double a;
    // The angle is first taken as an acute one from the absolute slope, with differences below
    // 0.01 treated as lying on an axis so that dx near 0 is never divided by. The quadrant tests
    // then place it: P straight below C gives 180 - 90 = 90, straight above gives 360 - 90 = 270.
    if (std::fabs(dy) < 0.01)
        a = 0;
    else if (std::fabs(dx) < 0.01)
        a = 90;
    else
        a = std::fabs(std::atan(dy / dx)) * 57.29578;
    if (px > cx && py >= cy)
        return a;
    if (px <= cx && py > cy)
        return 180 - a;
    if (px < cx && py <= cy)
        return 180 + a;
    // A point to the right of C and less than 0.01 above it gives exactly 360 here;
    // shapeEllipseArc folds that back to 0.
    if (px >= cx && py < cy)
        return 360 - a;
    // Reached when P coincides with C.
    return 0;
}

int32_t shapeEllipseArc(float x0, float y0, float x1, float y1, float start, float end, PathPoint* out)
{
    if (!allFinite({x0, y0, x1, y1, start, end}))
        return 0;
    // Into [0, 360) in one step, whatever the size of the angle.
    double s = std::fmod((double)start, 360.0), e = std::fmod((double)end, 360.0);
    if (s < 0)
        s += 360;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which would lie outside
    // the range.
    if (s >= 360)
        s = 0;
    if (e < 0)
        e += 360;
    if (e >= 360)
        e = 0;
    // The sweep ends up in (-360, 0], so the arc runs toward decreasing angles. From 90 to 0 it is
    // -90 with 19 points; from 0 to 90 it becomes -270 with 55 points. Equal angles give a sweep
    // of 0 and two identical points, not a full ellipse.
    double sweep = e - s;
    if (sweep > 0)
        sweep -= 360;
    int16_t n = (int16_t)(std::fabs(sweep) / 5);
    if (n == 0)
        n = 1;
    if (!out)
        return n + 1;
    normaliseBox(x0, y0, x1, y1);
    double cx = ((double)x0 + x1) / 2, cy = ((double)y0 + y1) / 2;
    double a = ((double)x1 - x0) / 2, b = ((double)y1 - y0) / 2;
    // The whole sweep is spread over n steps, so the last point lands on the end angle. A sweep of
    // -92 gives n = 18 and steps of about 5.11 degrees.
    double step = sweep / n;
    for (int32_t i = 0; i <= n; ++i) {
        double t = (s + i * step) * kDegToRad;
        double c = std::cos(t), sn = std::sin(t);
        // t is the true direction from the centre, and r is the distance to the ellipse in that
        // direction. ellipsePoint uses t as the ellipse parameter instead: with half axes 10 and 5
        // at 45 degrees it gives (7.07, 3.54), while this gives (4.47, 4.47).
        double den = std::sqrt(b * b * c * c + a * a * sn * sn);
        // A box without extent gives its centre rather than 0 / 0.
        double r = den > 0 ? a * b / den : 0;
        setPoint(&out[i], cx + r * c, cy + r * sn);
    }
    return n + 1;
}

int32_t shapeEllipseArcByPoints(float x0, float y0, float x1, float y1, float sx, float sy, float ex,
                                float ey, PathPoint* out)
{
    if (!allFinite({x0, y0, x1, y1, sx, sy, ex, ey}))
        return 0;
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float start = (float)shapeAngleOf(cx, cy, sx, sy);
    float end = (float)shapeAngleOf(cx, cy, ex, ey);
    return shapeEllipseArc(x0, y0, x1, y1, start, end, out);
}

int32_t shapeCircleArc(float cx, float cy, float sx, float sy, float ex, float ey, PathPoint* out)
{
    if (!allFinite({cx, cy, sx, sy, ex, ey}))
        return 0;
    float r = (float)std::hypot((double)sx - cx, (double)sy - cy);
    // The square box around C makes both half axes r. E supplies a direction only, so the arc need
    // not end at E itself.
    return shapeEllipseArcByPoints(cx - r, cy - r, cx + r, cy + r, sx, sy, ex, ey, out);
}

int32_t shapeArc3(float x0, float y0, float x1, float y1, float x2, float y2, PathPoint* out)
{
    if (!allFinite({x0, y0, x1, y1, x2, y2}))
        return 0;
    PointF arc[kArcBuffer];
    PointF p0 = {x0, y0}, p1 = {x1, y1}, p2 = {x2, y2};
    int32_t count = 0;
    geomArcThrough3(p0, p1, p2, 5, &count, out ? arc : nullptr);
    if (out) {
        for (int32_t i = 0; i < count; ++i)
            setPoint(&out[i], arc[i].x, arc[i].y);
    }
    return count;
}

// Neighbouring runs share their border points, and each run's range is widened or narrowed so that
// these come out once. For kinds 0,0,0,1,1,0,0 the first run copies points 0 and 1, the B-spline
// gets points 2 to 5, and the last run copies point 6. Reading s - 1 and s + len is valid because
// runs must lie back to back in points.
int32_t curveFitRuns(const PathPoint* points, const CurveRun* runs, int32_t runCount, PathPoint* out)
{
    int32_t total = 0;
    for (int32_t i = 0; i < runCount; ++i) {
        int32_t s = runs[i].first, len = runs[i].count;
        bool last = i == runCount - 1;
        PathPoint* dest = out ? out + total : nullptr;
        switch (runs[i].kind) {
        case 0:
            // The end points shared with neighbouring curve runs are produced by those runs.
            if (i > 0) {
                ++s;
                --len;
            }
            if (!last)
                --len;
            // A single straight point between two curves ends with len -1 and adds nothing, since
            // both curves already take it in.
            if (len > 0) {
                if (dest)
                    memcpy(dest, points + s, sizeof(PathPoint) * (size_t)len);
                total += len;
            }
            break;
        case 1:
            // A B-spline run reaches one point into each neighbour, whatever the neighbour's kind.
            if (i > 0) {
                --s;
                ++len;
            }
            if (!last)
                ++len;
            total += curveBSpline(0, points + s, len, dest);
            break;
        case 2: {
            // The spline takes in a border point from a straight neighbour only. Beside a B-spline
            // run it stays within its own points, because that run already reaches over to it.
            bool before = i > 0 && points[s - 1].kind == 0;
            bool after = !last && points[s + len].kind == 0;
            if (before) {
                --s;
                ++len;
            }
            if (after)
                ++len;
            total += curveInterpolatingSpline(0, points + s, len, dest);
            break;
        }
        default:
            break;
        }
    }
    if (out)
        curveInterpolatingSpline(0, points, 1, nullptr);
    return total;
}

int32_t curveFitMixed(int16_t closed, const PathPoint* points, int32_t count, PathPoint* out)
{
    if (!points || count < 1)
        return 0;
    // Too few points for a curve: they are copied with kind and flag bytes cleared, whatever their
    // kinds were.
    if (count < 3) {
        if (out)
            copyPoints(points, count, out, true);
        return count;
    }
    CurveRun* runs = (CurveRun*)malloc(sizeof(CurveRun) * (size_t)count);
    if (!runs)
        return 0;
    int32_t runCount = splitRuns(points, count, runs);
    int32_t result = 0;
    if (runCount == 1) {
        free(runs);
        switch (points[0].kind) {
        case 0:
            // An all-straight outline is copied with its bytes kept, and closed adds no point
            // here, unlike in the mixed case below.
            if (out)
                copyPoints(points, count, out, false);
            return count;
        case 1:
            return curveBSpline(closed, points, count, out);
        case 2:
            result = curveInterpolatingSpline(closed, points, count, out);
            if (out)
                curveInterpolatingSpline(closed, points, count, nullptr);
            return result;
        default:
            return 0;
        }
    }
    // Several runs. The count query runs the same merge and rotation as the filling call, so that
    // both give the same count.
    int32_t firstLen = runs[0].count;
    // Room for the moved copy of the first run behind the points, plus the one point that closing
    // adds.
    PathPoint* work = (PathPoint*)malloc(sizeof(PathPoint) * (size_t)(count + firstLen + 1));
    if (!work) {
        free(runs);
        return 0;
    }
    memcpy(work, points, sizeof(PathPoint) * (size_t)count);
    int32_t n = count;
    bool ok = true;
    if (closed) {
        // Two runs always differ in kind, so a merge needs at least three and leaves at least two.
        if (runs[0].kind == runs[runCount - 1].kind) {
            // The first run moves behind the last one and the two become one run.
            memcpy(work + n, work, sizeof(PathPoint) * (size_t)firstLen);
            memmove(work, work + firstLen, sizeof(PathPoint) * (size_t)n);
            runs[runCount - 1].count += firstLen;
            memmove(runs, runs + 1, sizeof(CurveRun) * (size_t)(runCount - 1));
            --runCount;
        }
        switch (runs[0].kind) {
        case 0:
            // Close with a straight segment back to the first point.
            work[n] = work[0];
            ++n;
            // The first and last runs differ in kind by now, so the added point extends a run that
            // is not straight and makes it end on the first point.
            ++runs[runCount - 1].count;
            break;
        case 1:
        case 2:
            // The first curve stretch starts from the last point.
            memmove(work + 1, work, sizeof(PathPoint) * (size_t)n);
            // After the shift the last point sits at index n. For closed kinds 0,0,1,1,0 the merge
            // gives points 2,3,4,0,1, and this step gives 1,2,3,4,0,1 with runs of 3 and 3.
            work[0] = work[n];
            ++n;
            ++runs[0].count;
            break;
        default:
            // A closed curve starting with another kind fails with 0, whereas curveFitRuns just
            // skips such a run.
            ok = false;
            break;
        }
    }
    if (ok) {
        int32_t first = 0;
        for (int32_t i = 0; i < runCount; ++i) {
            // Merging and inserting have moved the points, so the starts from splitRuns no longer
            // hold and are rebuilt from the counts.
            runs[i].first = first;
            first += runs[i].count;
        }
        result = curveFitRuns(work, runs, runCount, out);
    }
    free(work);
    free(runs);
    return result;
}

int32_t curveFitInterleaved(int16_t closed, const PathPoint* points, int32_t count, int16_t* closedA,
                            PathPoint* outA, int32_t* countA, int16_t* closedB, PathPoint* outB,
                            int32_t* countB)
{
    if (!points || count < 1)
        return 0;
    // The even positions are the larger half, (count + 1) / 2 points, which always fits.
    PathPoint* half = (PathPoint*)malloc(sizeof(PathPoint) * (size_t)(count / 2 + 1));
    if (!half)
        return 0;
    *closedA = closed;
    *closedB = closed;
    int32_t n = 0;
    for (int32_t i = 0; i < count; i += 2)
        half[n++] = points[i];
    *countA = curveFitMixed(closed, half, n, outA);
    // The buffer is reused for the odd positions once the first fit has returned. With count 1
    // this half is empty and *countB becomes 0, yet the function still returns 1.
    n = 0;
    for (int32_t i = 1; i < count; i += 2)
        half[n++] = points[i];
    *countB = curveFitMixed(closed, half, n, outB);
    free(half);
    return 1;
}

int32_t shapeToPoints(int32_t type, const PathPoint* points, int32_t count, int32_t shapeParam,
                      int16_t shapeParam2, int32_t* outType, PathPoint* out)
{
    (void)shapeParam;
    if (type == 1007 || type == 1008) {
        if (outType)
            *outType = type == 1008 ? 1006 : 1005;
        return curveFitMixed(pathTypeIsClosed(type), points, count, out);
    }
    // The first switch settles the points needed and the resulting type, so that the count is
    // checked before the second switch reads p[0] to p[3].
    int32_t least = 0, resultType = 1006;
    switch (type) {
    case 1009:
    case 1010:
    case 1011:
    case 1013:
    case 1025:
        least = 2;
        break;
    case 1012:
        least = 4;
        resultType = 1005;
        break;
    case 1014:
    case 1024:
        least = 3;
        resultType = 1005;
        break;
    default:
        // Not a shape: the points pass through with their own type.
        if (!points || count < 0)
            return 0;
        if (out)
            memcpy(out, points, sizeof(PathPoint) * (size_t)count);
        if (outType)
            *outType = type;
        return count;
    }
    if (!points || count < least)
        return 0;
    // Written before the shape is built, so outType is set even when the shape then returns 0, but
    // not when points are missing.
    if (outType)
        *outType = resultType;
    const PathPoint* p = points;
    switch (type) {
    case 1009:
        return shapeRectangle(p[0].x, p[0].y, p[1].x, p[1].y, out);
    case 1010:
        return shapePolygon(p[0].x, p[0].y, p[1].x, p[1].y, shapeParam2, out);
    case 1011:
        return shapeEllipse(p[0].x, p[0].y, p[1].x, p[1].y, out);
    case 1012:
        return shapeEllipseArcByPoints(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, out);
    case 1013:
        return shapeCircle(p[0].x, p[0].y, p[1].x, p[1].y, out);
    case 1014:
        return shapeCircleArc(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, out);
    case 1024:
        return shapeArc3(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, out);
    // Type 1025 is the one left, as the first switch has already returned for types it does not
    // list.
    default:
        return shapeStar(p[0].x, p[0].y, p[1].x, p[1].y, shapeParam2, out);
    }
}
