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
