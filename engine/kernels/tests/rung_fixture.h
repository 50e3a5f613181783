// Rails, rung lists and the checks the rung-list tests share: lines, arcs and rings as point
// vectors, results taken over from the kernels (which malloc them), exact crossing tests in double
// precision.
#pragma once

#include "engine/kernels/tests/outline_fixture.h"
#include "engine/records/points.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using Points = std::vector<PointF>;

// A malloc'd result taken over into a vector (and freed); empty for null.
inline Points takePoints(PointF* data, int32_t count)
{
    Points v;
    if (data && count > 0)
        v.assign(data, data + count);
    free(data);
    return v;
}

// The result of a kernel that returns a new array and writes its count through the pointer it is
// handed: takeResult([&](int32_t* n) { return kernel(..., n); }).
template <class Kernel> Points takeResult(Kernel kernel)
{
    int32_t n = 0;
    PointF* data = kernel(&n);
    return takePoints(data, n);
}

// Rungs across the straight column between y = 0 (rail A) and y = 5 (rail B) at the given xs.
inline Points straightRungs(const std::vector<float>& xs)
{
    Points r;
    for (float x : xs) {
        r.push_back({x, 0});
        r.push_back({x, 5});
    }
    return r;
}

// n + 1 points evenly from (x0, y0) to (x1, y1).
inline Points linePoints(float x0, float y0, float x1, float y1, int n)
{
    Points v;
    for (int i = 0; i <= n; ++i)
        v.push_back(PointF{x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n});
    return v;
}

// n + 1 points of the arc of radius r about (cx, cy) from angle a0 to a1 (degrees, y down).
inline Points arcPoints(float cx, float cy, float r, double a0, double a1, int n)
{
    Points v;
    for (int i = 0; i <= n; ++i) {
        const double t = (a0 + (a1 - a0) * i / n) * M_PI / 180.0;
        v.push_back(PointF{(float)(cx + r * std::cos(t)), (float)(cy + r * std::sin(t))});
    }
    return v;
}

// A closed ring of n points about (cx, cy), its first point repeated at the end.
inline Points ringPoints(float cx, float cy, float r, int n)
{
    return arcPoints(cx, cy, r, 0, 360, n);
}

// Distance from p to the polyline.
inline double toPolyline(const Points& line, PointF p)
{
    if (line.size() == 1)
        return dist(line[0], p);
    double best = 1e30;
    for (size_t i = 1; i < line.size(); ++i)
        best = std::fmin(best, segmentDistance(line[i - 1], line[i], p));
    return best;
}

// True when the open segments a-b and c-d cross at a point inside both (touching ends, or a
// crossing within tol of an end, does not count).
inline bool crossProperly(PointF a, PointF b, PointF c, PointF d, double tol = 0.02)
{
    auto cross = [](PointF o, PointF p, PointF q) {
        return ((double)p.x - o.x) * ((double)q.y - o.y) - ((double)p.y - o.y) * ((double)q.x - o.x);
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return false;
    const double t = d1 / (d1 - d2);
    const PointF x{(float)(a.x + t * ((double)b.x - a.x)), (float)(a.y + t * ((double)b.y - a.y))};
    return dist(x, a) > tol && dist(x, b) > tol && dist(x, c) > tol && dist(x, d) > tol;
}

// True when the segment a-b meets the segment c-d (ends included, within tol).
inline bool meets(PointF a, PointF b, PointF c, PointF d, double tol = 0.02)
{
    if (crossProperly(a, b, c, d, 0))
        return true;
    return segmentDistance(c, d, a) <= tol || segmentDistance(c, d, b) <= tol ||
           segmentDistance(a, b, c) <= tol || segmentDistance(a, b, d) <= tol;
}

// Index pairs of rungs of the list that cross each other (empty when none do).
inline std::vector<std::pair<int, int>> crossingRungs(const Points& rungs)
{
    std::vector<std::pair<int, int>> found;
    const int n = (int)rungs.size() / 2;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (crossProperly(rungs[2 * i], rungs[2 * i + 1], rungs[2 * j], rungs[2 * j + 1]))
                found.push_back({i, j});
    return found;
}
