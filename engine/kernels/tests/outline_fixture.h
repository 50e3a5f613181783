// Outline lists for the line tests: contours given as point lists over one shared array.
#pragma once

#include "engine/records/contours.h"
#include "engine/records/points.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Packs the points of several contours into one array, each contour keeping a record with its
// closed or open code, start index and point count, and adds a square maker and double-precision
// distances for checking results.
struct Outline {
    std::vector<PointF> points;
    std::vector<ContourRecord> contours;

    Outline& add(const std::vector<PointF>& c, bool closed = false)
    {
        // The start index is the array's size before this contour's points go in, so the record
        // must come before the insert: after a four-point contour the next starts at 4.
        contours.push_back(
            ContourRecord{(int16_t)(closed ? 1006 : 1005), (int32_t)points.size(), (int32_t)c.size()});
        points.insert(points.end(), c.begin(), c.end());
        return *this;
    }
    int32_t n() const { return (int32_t)contours.size(); }
};

inline std::vector<PointF> squarePoints(float x0, float y0, float side)
{
    // The first corner is not repeated at the end.
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

inline double dist(PointF a, PointF b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

// Distance from p to the segment a-b.
inline double segmentDistance(PointF a, PointF b, PointF p)
{
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment without length takes t = 0, which avoids dividing by zero and measures to a.
    double t = len2 > 0 ? (((double)p.x - a.x) * dx + ((double)p.y - a.y) * dy) / len2 : 0;
    // Clamping measures to the nearer end when p projects past the segment: for (0, 0)-(10, 0) and
    // p (12, 3), t = 1.2 becomes 1.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}
