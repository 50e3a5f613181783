// Rings (closed polylines as point vectors) and outline node lists made of them, shared by the
// area generator tests.
#pragma once

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/points.h"
#include "engine/records/transform.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace areatest
{

using Ring = std::vector<PointF>;

inline Ring rectangle(float x0, float y0, float x1, float y1)
{
    return Ring{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline Ring circle(float cx, float cy, float r, int n)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        ring.push_back(
            PointF{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return ring;
}

// A star of `spikes` points of radius `outer` about (cx, cy) whose tips have the angle `tipDegrees`.
inline Ring star(float cx, float cy, float outer, int spikes, double tipDegrees)
{
    const double pi = 3.14159265358979, half = pi / spikes, t = std::tan(tipDegrees * pi / 360);
    const double inner = outer * t / (std::sin(half) + t * std::cos(half));
    Ring ring;
    for (int i = 0; i < 2 * spikes; ++i) {
        const double r = i % 2 ? inner : outer, a = i * half;
        ring.push_back(
            PointF{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return ring;
}

// A triangle with a base of `base` and a height of `height`, its tip turned by `degrees` about the
// middle of the base at (cx, cy).
inline Ring sliver(float cx, float cy, float base, float height, double degrees)
{
    const double a = degrees * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
    const double local[3][2] = {{-base / 2.0, 0}, {base / 2.0, 0}, {0, height}};
    Ring ring;
    for (const auto& q : local)
        ring.push_back(PointF{static_cast<float>(cx + q[0] * c - q[1] * s),
                              static_cast<float>(cy + q[0] * s + q[1] * c)});
    return ring;
}

// Distance from p to the nearest edge of the ring.
inline double ringDistance(const Ring& ring, PointF p)
{
    double best = 1e300;
    for (size_t i = 0; i < ring.size(); ++i) {
        const PointF a = ring[i], b = ring[(i + 1) % ring.size()];
        const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
        const double len2 = dx * dx + dy * dy;
        double t =
            len2 > 0 ? ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / len2
                     : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        best = std::fmin(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}

struct SharpShape {
    const char* name;
    Ring ring;
};

// Thin and spiky shapes and a concave comb (units of 0.1 mm), on which offsets and lattices meet
// their limits: slivers 1.3 mm wide, stars with tips of 4 to 15 degrees.
inline std::vector<SharpShape> sharpShapes()
{
    return {
        {"sliver 13 x 127", sliver(0, 0, 13, 127, 45)},
        {"sliver 20 x 300", sliver(0, 0, 20, 300, -20)},
        {"star of 5 with 15-degree tips", star(0, 0, 300, 5, 15)},
        {"star of 6 with 10-degree tips", star(0, 0, 400, 6, 10)},
        {"star of 8 with 4-degree tips", star(0, 0, 500, 8, 4)},
        {"comb",
         {{0, 0},
          {400, 0},
          {400, 300},
          {330, 300},
          {330, 60},
          {230, 60},
          {230, 300},
          {170, 300},
          {170, 60},
          {70, 60},
          {70, 300},
          {0, 300}}},
    };
}

inline void freeNode(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// An outline node list of the rings (closed polylines unless a type is given), selected when asked,
// freed with the holder.
struct Outlines {
    ItemList* list = nullptr;
    explicit Outlines(const std::vector<Ring>& rings, bool selected = false, int32_t type = 1006)
    {
        for (const Ring& ring : rings) {
            PathNode* node = nodeNewFromPointsF(ring.data(), static_cast<int32_t>(ring.size()), type, 0);
            if (selected)
                nodeSelect(node);
            if (!list)
                list = nodeListNew(node);
            else
                nodeListAppend(list, node);
        }
    }
    ~Outlines() { nodeListFree(list, freeNode); }
    Outlines(const Outlines&) = delete;
    Outlines& operator=(const Outlines&) = delete;
};

} // namespace areatest
