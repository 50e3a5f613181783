// Closed shapes for the preparation tests: letter-like outlines with and without holes as rings of
// points, node lists made of them (with group words) and holders that free what the tests make.
#pragma once

#include "engine/areas/tests/ring_fixture.h"
#include "engine/prepare/holebridge.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/points.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace preptest
{

using areatest::Ring;

inline Ring scaled(const Ring& ring, float scale, float dx = 0.0f, float dy = 0.0f)
{
    Ring out;
    for (const PointF& p : ring)
        out.push_back(PointF{p.x * scale + dx, p.y * scale + dy});
    return out;
}

// The ring run the other way round: a hole runs against its outer outline.
inline Ring reversed(Ring ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// A named shape: its outer outline first, then its holes (running the other way), with a larger
// side of 1.
struct Shape {
    std::string name;
    std::vector<Ring> rings;
    bool ring; // one convex outer outline with one hole: stitched as a ring
};

inline std::vector<Shape> letterShapes()
{
    const Ring square = areatest::rectangle(0, 0, 1, 1);
    const Ring band = areatest::rectangle(0, 0, 1, 0.2f);
    const Ring ell{{0, 0}, {0.6f, 0}, {0.6f, 0.2f}, {0.2f, 0.2f}, {0.2f, 1}, {0, 1}};
    const Ring wideEll{{0, 0}, {1, 0}, {1, 0.4f}, {0.4f, 0.4f}, {0.4f, 1}, {0, 1}};
    const Ring ach{{0, 0},    {0.2f, 0}, {0.2f, 0.4f}, {0.6f, 0.4f}, {0.6f, 0}, {0.8f, 0},
                   {0.8f, 1}, {0.6f, 1}, {0.6f, 0.6f}, {0.2f, 0.6f}, {0.2f, 1}, {0, 1}};
    return {
        {"square", {square}, false},
        {"band", {band}, false},
        {"ell", {ell}, false},
        {"ring",
         {areatest::circle(0.5f, 0.5f, 0.5f, 24), reversed(areatest::circle(0.5f, 0.5f, 0.25f, 16))},
         true},
        {"holed ell", {wideEll, reversed(areatest::rectangle(0.1f, 0.1f, 0.3f, 0.3f))}, false},
        {"H", {ach}, false},
        {"O",
         {areatest::circle(0.5f, 0.5f, 0.5f, 32), reversed(areatest::circle(0.5f, 0.5f, 0.3f, 20))},
         true},
    };
}

inline void freeNode(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// A node list of closed rings, every node with the given group word; freed with the holder.
struct Nodes {
    ItemList* list = nullptr;
    Nodes() : list(listNew(nullptr)) {}
    explicit Nodes(const std::vector<Ring>& rings, uint32_t group = 0) : list(listNew(nullptr))
    {
        add(rings, group);
    }
    Nodes& add(const std::vector<Ring>& rings, uint32_t group = 0)
    {
        for (const Ring& ring : rings)
            add(ring, group);
        return *this;
    }
    PathNode* add(const Ring& ring, uint32_t group = 0, int32_t type = 1006)
    {
        PathNode* node = nodeNewFromPointsF(ring.data(), static_cast<int32_t>(ring.size()), type, 7);
        node->reserved[1] = group;
        listAppend(list, node);
        return node;
    }
    std::vector<PathNode*> nodes() const
    {
        std::vector<PathNode*> out;
        for (void* item : itemListItems(list))
            out.push_back(static_cast<PathNode*>(item));
        return out;
    }
    ~Nodes() { nodeListFree(list, freeNode); }
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;
};

// Takes over a list of new nodes made by the code under test.
struct Owned {
    ItemList* list;
    explicit Owned(ItemList* l) : list(l) {}
    std::vector<PathNode*> nodes() const
    {
        std::vector<PathNode*> out;
        for (void* item : itemListItems(list))
            out.push_back(static_cast<PathNode*>(item));
        return out;
    }
    ~Owned() { nodeListFree(list, freeNode); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

// The points of a path as a vector (empty for none).
inline std::vector<PathPoint> pointsOf(const Path* path)
{
    if (!path || !path->points || path->count < 1)
        return {};
    return std::vector<PathPoint>(path->points, path->points + path->count);
}

// A scored cut record between the two points, its six indices set.
inline CutRecord recordBetween(PathPoint from, PathPoint to, double score, int fromVertex = 1,
                               int toVertex = 4, int square = 0)
{
    CutRecord r;
    cutRecordInit(&r);
    r.fromPrev = 0;
    r.fromVertex = fromVertex;
    r.fromNext = 2;
    r.toPrev = 3;
    r.toVertex = toVertex;
    r.toNext = 5;
    r.fromVertexPt = from;
    r.toVertexPt = to;
    r.score = score;
    r.square = square;
    return r;
}

} // namespace preptest
