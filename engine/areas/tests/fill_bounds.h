// How far a fill's needle points and stitches break the bounds of its region, measured exactly (in
// double precision, against the region as the caller gave it): needle points outside the region,
// the deepest part of a stitch inside a hole or outside the outline, and the longest stitch beyond
// a limit. Shared by the fill tests.
#pragma once

#include "engine/records/points.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fillbounds
{

// The bounds. A needle point on the outline (a row end, a snapped entry, a travel along the
// outline) lies on the outline as the engine sees it, which is not quite the outline given: the
// region is cleaned (a vertex within 0.02 of the line between its neighbours is dropped) and
// rounded to 0.01, rounded again in the row frame, and the output is rounded to 0.01, each
// rounding moving a point by up to 0.0071. So points are held to 0.045 (how many lie beyond 0.01
// and beyond 0.025 is reported as well), stitches to 0.05, lengths to 0.01 beyond the limit.
constexpr double kPointTolerance = 0.045;
constexpr double kPointReported = 0.01;
constexpr double kPointRounding = 0.025;
constexpr double kSegmentTolerance = 0.05;
constexpr double kLengthTolerance = 0.01;

struct P2 {
    double x, y;
};

using Ring = std::vector<P2>;

inline double segmentDistance(P2 a, P2 b, P2 p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Parameter t on a-b where it properly crosses c-d, or -1.
inline double crossingParameter(P2 a, P2 b, P2 c, P2 d)
{
    const double ex = b.x - a.x, ey = b.y - a.y, fx = d.x - c.x, fy = d.y - c.y;
    const double den = ex * fy - ey * fx;
    if (std::fabs(den) < 1e-12)
        return -1;
    const double t = ((c.x - a.x) * fy - (c.y - a.y) * fx) / den;
    const double u = ((c.x - a.x) * ey - (c.y - a.y) * ex) / den;
    return (t > 0 && t < 1 && u >= 0 && u <= 1) ? t : -1;
}

inline bool inRing(const Ring& r, P2 p)
{
    bool in = false;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        if ((r[i].y > p.y) != (r[j].y > p.y) &&
            p.x < r[j].x + (p.y - r[j].y) / (r[i].y - r[j].y) * (r[i].x - r[j].x))
            in = !in;
    }
    return in;
}

struct Region {
    const char* kind = "";
    std::vector<Ring> rings; // outline first, then holes

    void add(const std::vector<PointF>& contour)
    {
        Ring r;
        for (const PointF& p : contour)
            r.push_back(P2{p.x, p.y});
        rings.push_back(r);
    }
    bool inside(P2 p) const
    {
        if (!inRing(rings[0], p))
            return false;
        for (size_t h = 1; h < rings.size(); ++h)
            if (inRing(rings[h], p))
                return false;
        return true;
    }
    double distance(P2 p) const
    {
        double best = 1e300;
        for (const Ring& r : rings)
            for (size_t i = 0; i < r.size(); ++i)
                best = std::min(best, segmentDistance(r[i], r[(i + 1) % r.size()], p));
        return best;
    }
    // Every vertex at least `gap` from every edge that is not its own, no two edges crossing, and
    // the holes inside the outline and outside each other.
    bool clear(double gap) const
    {
        for (size_t a = 0; a < rings.size(); ++a) {
            const Ring& ra = rings[a];
            for (size_t i = 0; i < ra.size(); ++i) {
                for (size_t b = 0; b < rings.size(); ++b) {
                    const Ring& rb = rings[b];
                    for (size_t k = 0; k < rb.size(); ++k) {
                        const size_t k1 = (k + 1) % rb.size();
                        if (a == b && (k == i || k1 == i))
                            continue;
                        if (segmentDistance(rb[k], rb[k1], ra[i]) < gap)
                            return false;
                        if (a == b && (k == (i + 1) % ra.size() || k1 == i))
                            continue;
                        if (crossingParameter(ra[i], ra[(i + 1) % ra.size()], rb[k], rb[k1]) >= 0)
                            return false;
                    }
                }
            }
        }
        for (size_t h = 1; h < rings.size(); ++h) {
            if (!inRing(rings[0], rings[h][0]))
                return false;
            for (size_t g = 1; g < rings.size(); ++g)
                if (g != h && inRing(rings[g], rings[h][0]))
                    return false;
        }
        return true;
    }
    // The deepest a stretch t0..t1 of a-b that lies outside reaches from the boundary: branch and
    // bound. Along a line the distance to one edge is convex, so on a piece of the stretch it is at
    // most the larger of its values at the piece's ends, and the distance to the boundary at most
    // the smallest such value over the edges.
    double deepestOutside(P2 a, P2 b, double t0, double t1) const
    {
        auto at = [&](double t) { return P2{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; };
        auto bound = [&](double u, double v) {
            const P2 p = at(u), q = at(v);
            double best = 1e300;
            for (const Ring& r : rings)
                for (size_t i = 0; i < r.size(); ++i) {
                    const P2 c = r[i], d = r[(i + 1) % r.size()];
                    best = std::min(best, std::max(segmentDistance(c, d, p), segmentDistance(c, d, q)));
                }
            return best;
        };
        double best = 0;
        std::vector<std::pair<double, double>> stack{{t0, t1}};
        for (int guard = 0; !stack.empty() && guard < 100000; ++guard) {
            const auto [u, v] = stack.back();
            stack.pop_back();
            const double m = (u + v) / 2;
            best = std::max(best, distance(at(m)));
            if (bound(u, v) > best + 0.001) {
                stack.push_back({u, m});
                stack.push_back({m, v});
            }
        }
        return best;
    }
};

// How far the worst part of a fill breaks each bound (0 where it holds).
struct Measure {
    double pointOut = 0;   // needle point outside the region
    double holeDepth = 0;  // stitch inside a hole
    double outerDepth = 0; // stitch outside the outline
    double tooLong = 0;    // stitch beyond the limit

    void include(const Measure& o)
    {
        pointOut = std::max(pointOut, o.pointOut);
        holeDepth = std::max(holeDepth, o.holeDepth);
        outerDepth = std::max(outerDepth, o.outerDepth);
        tooLong = std::max(tooLong, o.tooLong);
    }
    bool holds() const
    {
        return pointOut <= kPointTolerance && holeDepth <= kSegmentTolerance &&
               outerDepth <= kSegmentTolerance && tooLong <= kLengthTolerance;
    }
};

// The needle point b and the stitch from a to b (a null for the first point).
inline Measure measureStitch(const Region& g, const P2* a, P2 b, double limit)
{
    Measure m;
    if (!g.inside(b))
        m.pointOut = g.distance(b);
    if (!a)
        return m;
    m.tooLong = std::max(0.0, std::hypot(b.x - a->x, b.y - a->y) - limit);
    std::vector<double> cuts{0.0, 1.0};
    for (const Ring& r : g.rings)
        for (size_t i = 0; i < r.size(); ++i) {
            const double t = crossingParameter(*a, b, r[i], r[(i + 1) % r.size()]);
            if (t >= 0)
                cuts.push_back(t);
        }
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 1; k < cuts.size(); ++k) {
        if (cuts[k] - cuts[k - 1] < 1e-9)
            continue;
        const double t = (cuts[k - 1] + cuts[k]) / 2;
        const P2 mid{a->x + t * (b.x - a->x), a->y + t * (b.y - a->y)};
        if (g.inside(mid))
            continue;
        const double depth = g.deepestOutside(*a, b, cuts[k - 1], cuts[k]);
        if (inRing(g.rings[0], mid))
            m.holeDepth = std::max(m.holeDepth, depth);
        else
            m.outerDepth = std::max(m.outerDepth, depth);
    }
    return m;
}

// The whole fill: the worst of its needle points and stitches.
inline Measure measureFill(const Region& g, const PointF* points, int count, double limit)
{
    Measure m;
    for (int i = 0; i < count; ++i) {
        const P2 a{i > 0 ? points[i - 1].x : 0.0, i > 0 ? points[i - 1].y : 0.0};
        m.include(measureStitch(g, i > 0 ? &a : nullptr, P2{points[i].x, points[i].y}, limit));
    }
    return m;
}

} // namespace fillbounds
