// Line resampling.
#include "engine/kernels/lineresample.h"

#include "engine/geometry/geomprim.h"
#include "platform/random15.h"

#include <cfloat>
#include <cmath>

namespace
{

// The step-evening search: accepted tries, and a bound on all tries so that a search whose start
// cannot be reproduced (an array the exact resampler did not make, or jitter) still ends.
const int32_t kEvenAcceptedTries = 100;
const int32_t kEvenMaxTries = 1000;

double distance(PointF a, PointF b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

// The contours of a walk: the first and last point of the walk and a check of its input.
struct Contours {
    int32_t n;
    const ContourRecord* table;
    const PointF* points;

    // 1 when there is a point to walk and every walked point is finite.
    bool valid() const
    {
        if (n < 1 || !table || !points)
            return false;
        bool any = false;
        for (int32_t c = 0; c < n; ++c) {
            const ContourRecord r = table[c];
            if (r.count <= 0)
                continue;
            if (r.start < 0)
                return false;
            for (int32_t k = 0; k < r.count; ++k)
                if (!std::isfinite(points[r.start + k].x) || !std::isfinite(points[r.start + k].y))
                    return false;
            any = true;
        }
        return any;
    }
    PointF first() const
    {
        for (int32_t c = 0; c < n; ++c)
            if (table[c].count > 0)
                return points[table[c].start];
        return PointF{0, 0};
    }
    PointF last() const
    {
        for (int32_t c = n - 1; c >= 0; --c)
            if (table[c].count > 0)
                return points[table[c].start + table[c].count - 1];
        return PointF{0, 0};
    }
};

// Output and state of one resampling walk.
struct Walk {
    PointF* out;
    int32_t capacity;
    int32_t count = 0;
    bool full = false;
    double step; // the nominal step
    double d;    // the current step (jittered or nominal)
    int32_t jitter;
    PointF prev{};  // source point from which the next interpolation starts
    double rem = 0; // distance from the last output point to prev, measured when prev was reached

    Walk(PointF* o, int32_t cap, double s, int32_t j) : out(o), capacity(cap), step(s), d(s), jitter(j) {}

    PointF last() const { return out[count - 1]; }
    bool put(PointF p)
    {
        if (count >= capacity) {
            full = true;
            return false;
        }
        out[count++] = p;
        return true;
    }
    bool put(double x, double y) { return put(PointF{(float)x, (float)y}); }
    // Room for m more points; m not a number counts as no room.
    bool room(double m)
    {
        if (!(m <= (double)capacity - count)) {
            full = true;
            return false;
        }
        return true;
    }
    // Checks the input and puts the walk's first point; false with *result set when the walk cannot
    // start (0 for bad input, kLineNoRoom for no room).
    bool begin(const Contours& cs, int32_t* result)
    {
        *result = 0;
        if (!out || !(step >= 0.01) || !std::isfinite(step) || !cs.valid())
            return false;
        prev = cs.first();
        if (!put(prev)) {
            *result = kLineNoRoom;
            return false;
        }
        return true;
    }
    void redraw()
    {
        if (jitter)
            d = 0.5 * step + std::fabs((random15Next() % 100) * 0.01) * step * 0.5;
    }
    // The needle point one step after the last, on the way from prev to p (dist = |p - last|).
    bool putInterpolated(PointF p, double dist)
    {
        const double den = dist - rem;
        const double t = den > 0 ? (d - rem) / den : 1.0;
        return put((1 - t) * prev.x + t * p.x, (1 - t) * prev.y + t * p.y);
    }
    // The end rule of an open walk: e is appended when it lies at least half a step beyond the last
    // needle point, else it takes that point's place.
    bool endOpen(PointF e)
    {
        redraw();
        if (rem >= d / 2)
            return put(e);
        out[count - 1] = e;
        return true;
    }
};

// The stitches at source point p (dist = |p - last|): the interpolated point, then the rest of the
// way towards p. The exact walk puts whole steps that stop short of p; the corner walk divides the
// rest into the nearest whole number of even pieces ending on p, or, when less than a step is left,
// moves its last points so that p is hit.
bool placeSteps(Walk& w, PointF p, double dist, bool corners)
{
    if (!w.putInterpolated(p, dist))
        return false;
    const double dist2 = distance(p, w.last());
    if (dist2 >= w.d) {
        double m = std::floor(dist2 / w.d);
        if (corners && dist2 - m * w.d > w.d / 2)
            m += 1;
        if (!w.room(m))
            return false;
        const PointF anchor = w.last();
        const int32_t pieces = (int32_t)m;
        if (corners) {
            const float inc = 1.0f / pieces;
            float f = 0;
            for (int32_t j = 1; j < pieces; ++j) {
                f += inc;
                w.put(anchor.x + f * ((double)p.x - anchor.x), anchor.y + f * ((double)p.y - anchor.y));
            }
            w.put(p);
        } else {
            const double s = w.d / dist2;
            for (int32_t k = 1; k <= pieces; ++k)
                w.put(anchor.x + (k * s) * ((double)p.x - anchor.x),
                      anchor.y + (k * s) * ((double)p.y - anchor.y));
        }
    } else if (corners && dist2 > w.d / 2) {
        const PointF before = w.out[w.count - 2];
        w.out[w.count - 1] = PointF{(before.x + p.x) / 2, (before.y + p.y) / 2};
        if (!w.put(p))
            return false;
    } else if (corners) {
        w.out[w.count - 1] = p;
    }
    w.rem = distance(p, w.last());
    return true;
}

int32_t walkResult(const Walk& w)
{
    return w.full ? kLineNoRoom : w.count;
}

} // namespace

int32_t lineResampleExact(int32_t nContours, const ContourRecord* contours, const PointF* points,
                          int32_t closed, float step, int32_t keepLast, int32_t jitter, PointF* out,
                          int32_t capacity)
{
    const Contours cs{nContours, contours, points};
    Walk w(out, capacity, step, jitter);
    int32_t refused = 0;
    if (!w.begin(cs, &refused))
        return refused;
    const PointF first = w.prev;
    for (int32_t c = 0; c < nContours; ++c) {
        const ContourRecord r = contours[c];
        if (r.count <= 0)
            continue;
        w.redraw();
        for (int32_t k = 0; k < r.count; ++k) {
            const PointF p = points[r.start + k];
            const double dist = distance(p, w.last());
            if (dist < w.d) {
                w.rem = dist;
                w.prev = p;
                continue;
            }
            if (!placeSteps(w, p, dist, false))
                return kLineNoRoom;
            w.prev = p;
        }
    }
    if (closed) {
        w.redraw();
        const double dist = distance(first, w.last());
        if (dist >= w.d && !placeSteps(w, first, dist, false))
            return kLineNoRoom;
        // The start point itself always stays.
        if (!keepLast && w.rem < w.d / 2 && w.count >= 2)
            --w.count;
    } else if (!w.endOpen(cs.last())) {
        return kLineNoRoom;
    }
    return walkResult(w);
}

int32_t lineResampleCorners(int32_t nContours, const ContourRecord* contours, const PointF* points,
                            int32_t closed, float step, int32_t keepLast, int32_t jitter, PointF* out,
                            int32_t capacity)
{
    const Contours cs{nContours, contours, points};
    Walk w(out, capacity, step, jitter);
    int32_t refused = 0;
    if (!w.begin(cs, &refused))
        return refused;
    const PointF first = w.prev;
    const float tol = step / 20;
    for (int32_t c = 0; c < nContours; ++c) {
        const ContourRecord r = contours[c];
        if (r.count <= 0)
            continue;
        const PointF* pts = points + r.start;
        int32_t g = 0; // the last corner or reached vertex of this contour
        for (int32_t k = 0; k < r.count; ++k) {
            const PointF p = pts[k];
            double dist = distance(p, w.last());
            w.redraw();
            // A vertex that the chord from the last needle point would cut off becomes a needle point.
            for (int32_t l = g; l <= k; ++l) {
                if (geomPointSegmentDistance(w.last(), p, pts[l]) >= tol) {
                    g = k > g ? k - 1 : k;
                    if (!w.put(pts[g]))
                        return kLineNoRoom;
                    w.prev = pts[g];
                    dist = distance(p, w.last());
                    w.rem = 0;
                    break;
                }
            }
            if (dist < w.d) {
                w.rem = dist;
            } else {
                if (!placeSteps(w, p, dist, true))
                    return kLineNoRoom;
                g = k;
            }
            w.prev = p;
            if (closed && k == r.count - 1 && g != k &&
                geomPointSegmentDistance(w.last(), pts[0], p) >= tol) {
                if (!w.put(p))
                    return kLineNoRoom;
                g = k;
                w.rem = 0;
            }
        }
    }
    if (closed) {
        w.redraw();
        const double dist = distance(first, w.last());
        if (dist >= w.d && !placeSteps(w, first, dist, true))
            return kLineNoRoom;
        if (!keepLast && w.rem < w.d / 2 && w.count >= 2 &&
            geomPointSegmentDistance(w.out[w.count - 2], first, w.last()) < tol)
            --w.count;
    } else if (!w.endOpen(cs.last())) {
        return kLineNoRoom;
    }
    return walkResult(w);
}

namespace
{

// Length of the last stitch (closed: the closing one) less the length of the first.
double endsDifference(const PointF* out, int32_t count, int32_t closed)
{
    const double lastStitch =
        closed ? distance(out[0], out[count - 1]) : distance(out[count - 1], out[count - 2]);
    return lastStitch - distance(out[1], out[0]);
}

} // namespace

int32_t lineEvenOutStep(int32_t nContours, const ContourRecord* contours, const PointF* points,
                        int32_t closed, float step, int32_t jitter, PointF* out, int32_t count,
                        int32_t capacity)
{
    if (!out || count < 2)
        return count;
    double diff = endsDifference(out, count, closed);
    const bool grow = diff >= 0;
    double best = std::fabs(diff);
    double bestStep = step;
    double h = 0.01;
    double t = step;
    double lastGood = step;
    int32_t accepted = 0;
    for (int32_t tries = 0; accepted < kEvenAcceptedTries && tries < kEvenMaxTries; ++tries) {
        t = grow ? t + t * h : t - t * h;
        const int32_t u =
            lineResampleExact(nContours, contours, points, closed, (float)t, 1, jitter, out, capacity);
        if (u == count && ((diff = endsDifference(out, count, closed)) >= 0) == grow) {
            if (std::fabs(diff) < best) {
                best = std::fabs(diff);
                bestStep = t;
            }
            lastGood = t;
            ++accepted;
        } else {
            t = lastGood;
            h /= 2;
        }
    }
    return lineResampleExact(nContours, contours, points, closed, (float)bestStep, 1, jitter, out, capacity);
}

int32_t lineResample(int32_t nContours, const ContourRecord* contours, const PointF* points, int32_t closed,
                     float step, int32_t keepLast, int32_t useCorners, PointF* out, int32_t capacity)
{
    if (useCorners)
        return lineResampleCorners(nContours, contours, points, closed, step, keepLast, 0, out, capacity);
    return lineResampleExact(nContours, contours, points, closed, step, keepLast, 0, out, capacity);
}

int32_t lineResampleOne(int32_t closed, const PointF* points, int32_t n, float step, int32_t keepLast,
                        int32_t useCorners, int32_t jitter, PointF* out, int32_t capacity)
{
    const ContourRecord contour{(int16_t)(closed ? 1006 : 1005), 0, n};
    if (useCorners)
        return lineResampleCorners(1, &contour, points, closed, step, keepLast, jitter, out, capacity);
    return lineResampleExact(1, &contour, points, closed, step, keepLast, jitter, out, capacity);
}

double lineWalkLength(int32_t nContours, const ContourRecord* contours, const PointF* points, int32_t closed)
{
    const Contours cs{nContours, contours, points};
    if (nContours < 1 || !contours || !points)
        return 0;
    PointF from = closed ? cs.last() : cs.first();
    double length = 0;
    for (int32_t c = 0; c < nContours; ++c) {
        const ContourRecord r = contours[c];
        if (r.count <= 0 || r.start < 0)
            continue;
        for (int32_t k = 0; k < r.count; ++k) {
            length += distance(from, points[r.start + k]);
            from = points[r.start + k];
        }
    }
    return length;
}

int64_t lineWorkSize(double length, int64_t nPoints, double step, int64_t factor, int64_t extra)
{
    const double steps = length / step + 2.0;
    if (!std::isfinite(steps) || steps < 0 || nPoints < 0 || steps > (double)kLineMaxPoints)
        return -1;
    const int64_t size = extra + factor * (nPoints + 2 * (int64_t)steps);
    return size > kLineMaxPoints ? -1 : size;
}

int32_t lineNearestIndex(int32_t n, const PointF* points, PointF p)
{
    if (n < 1 || !points)
        return 0;
    int32_t best = 0;
    double bestDist = DBL_MAX;
    for (int32_t k = 0; k < n; ++k) {
        const double dx = (double)points[k].x - p.x;
        const double dy = (double)points[k].y - p.y;
        const double dist = dx * dx + dy * dy;
        if (dist < bestDist) {
            bestDist = dist;
            best = k;
        }
    }
    return best;
}
