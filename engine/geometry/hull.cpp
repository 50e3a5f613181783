#include "engine/geometry/hull.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The points of the hull call in progress and its result stack of vertex indices.
const PointI* gPoints = nullptr;
PtrStack* gResult = nullptr;

// Products of coordinate differences of the full 32-bit range reach 2^64 and their sums more: the
// side and distance measures are formed in 128 bits, where no pair of points can overflow them.
using Wide = __int128;

// P lies strictly outside the directed edge A->B (the side away from the start polygon).
bool outside(const PointI& a, const PointI& b, const PointI& p)
{
    Wide s = (Wide)((int64_t)b.x - a.x) * ((int64_t)b.y + a.y) +
             (Wide)((int64_t)p.x - b.x) * ((int64_t)p.y + b.y) +
             (Wide)((int64_t)a.x - p.x) * ((int64_t)a.y + p.y);
    return s > 0;
}

// Twice the area of the triangle A, B, P: P's distance from the line A-B times the edge's length.
Wide farMeasure(const PointI& a, const PointI& b, const PointI& p)
{
    Wide m =
        (Wide)((int64_t)p.x - a.x) * ((int64_t)b.y - a.y) - (Wide)((int64_t)p.y - a.y) * ((int64_t)b.x - a.x);
    return m < 0 ? -m : m;
}

// The stack's values from the bottom up (push order), as point indices; null when empty or out of
// memory.
int32_t* readCandidates(PtrStack* stack, int32_t* n)
{
    *n = 0;
    if (stack == nullptr || stack->count <= 0)
        return nullptr;
    int32_t count = stack->count;
    int32_t* c = (int32_t*)malloc(sizeof(int32_t) * (size_t)count);
    if (c == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        uintptr_t v = 0;
        pstackPeek(&stack, count - 1 - i, &v);
        c[i] = (int32_t)v;
    }
    *n = count;
    return c;
}

// Makes the child edge from ia to ib and hands it the candidates outside it (cleared in the list when
// clear is set); an edge that got none keeps no candidate stack. Null when the node cannot be
// allocated.
HullEdge* makeChild(HullEdge* parent, int32_t ia, int32_t ib, int32_t* candidates, int32_t n, bool clear)
{
    HullEdge* child = (HullEdge*)calloc(1, sizeof(HullEdge));
    if (child == nullptr)
        return nullptr;
    child->parent = parent;
    child->ia = ia;
    child->a = gPoints[ia];
    child->ib = ib;
    child->b = gPoints[ib];
    child->candidates = pstackNew(0);
    if (child->candidates == nullptr)
        return child;
    for (int32_t i = 0; i < n; ++i) {
        if (candidates[i] < 0 || !outside(child->a, child->b, gPoints[candidates[i]]))
            continue;
        if (pstackPush(&child->candidates, (uintptr_t)candidates[i]) != 0)
            break;
        if (clear)
            candidates[i] = -1;
    }
    if (child->candidates->count == 0)
        pstackFree(&child->candidates);
    return child;
}

// Splits one edge at its farthest candidate into its two sub-edges, which take the candidates
// outside them; the edge's own candidates are released.
void splitEdge(HullEdge* edge)
{
    int32_t n = 0;
    int32_t* c = readCandidates(edge->candidates, &n);
    if (c != nullptr) {
        int32_t best = -1;
        Wide bestMeasure = -1;
        for (int32_t i = 0; i < n; ++i) {
            Wide m = farMeasure(edge->a, edge->b, gPoints[c[i]]);
            if (m > bestMeasure) {
                bestMeasure = m;
                best = i;
            }
        }
        int32_t split = c[best];
        c[best] = -1;
        edge->first = makeChild(edge, edge->ia, split, c, n, true);
        edge->second = makeChild(edge, split, edge->ib, c, n, false);
        free(c);
    }
    pstackFree(&edge->candidates);
}

// The node after e in the order of a walk of the tree under top (a node, then its first subtree,
// then its second), found by the parent links; null after the last. With release, every node
// whose subtree the step leaves behind is released (its candidates, and the node itself).
HullEdge* nextInTree(HullEdge* top, HullEdge* e, bool release)
{
    HullEdge* down = e->first != nullptr ? e->first : e->second;
    if (down != nullptr)
        return down;
    while (e != top) {
        HullEdge* p = e->parent;
        const bool fromFirst = p->first == e;
        if (release) {
            (fromFirst ? p->first : p->second) = nullptr;
            pstackFree(&e->candidates);
            free(e);
        }
        if (fromFirst && p->second != nullptr)
            return p->second;
        e = p;
    }
    return nullptr;
}

// Releases the subtree below top (and top itself when it has a parent; a start edge only loses its
// children). With collect, the start indices of the leaves are appended to the call's result in
// the walk's order.
void releaseTree(HullEdge* top, bool collect)
{
    for (HullEdge* e = top; e != nullptr; e = nextInTree(top, e, true)) {
        if (collect && (e->first == nullptr || e->second == nullptr))
            pstackPush(&gResult, (uintptr_t)e->ia);
    }
    pstackFree(&top->candidates);
    top->first = nullptr;
    top->second = nullptr;
    if (top->parent != nullptr)
        free(top);
}

} // namespace

void bitsSet(uint8_t* bits, int32_t i)
{
    bits[i / 8] |= (uint8_t)(1u << (i % 8));
}

int32_t bitsTest(const uint8_t* bits, int32_t i)
{
    return (bits[i / 8] >> (i % 8)) & 1;
}

int32_t geomHullInsideI(const PointI* polygon, int32_t k, int32_t x, int32_t y)
{
    if (polygon == nullptr)
        return 0;
    int32_t crossings = 0;
    for (int32_t i = 0; i < k; ++i) {
        const PointI& v = polygon[i];
        const PointI& w = polygon[i + 1];
        bool spans = (v.x <= x && x < w.x) || (w.x <= x && x < v.x);
        if (!spans)
            continue;
        // The crossing height, truncated towards zero like an integer division, in 128 bits.
        Wide yc = (Wide)((int64_t)w.y - v.y) * ((int64_t)x - v.x) / ((int64_t)w.x - v.x) + v.y;
        if (yc >= y)
            ++crossings;
    }
    return crossings & 1;
}

int32_t geomHullSubdivide(HullEdge* edge)
{
    // The tree is walked by its parent links rather than by recursion: its depth costs no stack.
    for (HullEdge* e = edge; e != nullptr; e = nextInTree(edge, e, false)) {
        if (e->candidates != nullptr)
            splitEdge(e);
    }
    return 0;
}

int32_t geomHullCollect(HullEdge* edge)
{
    if (edge != nullptr)
        releaseTree(edge, true);
    return 0;
}

int32_t geomConvexHull(const PointI* points, int32_t count, PointI** hull, int32_t* hullCount)
{
    *hull = nullptr;
    *hullCount = 0;
    if (points == nullptr || count < 3)
        return 1;

    // Extreme points: largest x, largest y, smallest x, smallest y; the first in input order wins.
    int32_t slots[4] = {0, 0, 0, 0};
    for (int32_t i = 1; i < count; ++i) {
        if (points[i].x > points[slots[0]].x)
            slots[0] = i;
        if (points[i].y > points[slots[1]].y)
            slots[1] = i;
        if (points[i].x < points[slots[2]].x)
            slots[2] = i;
        if (points[i].y < points[slots[3]].y)
            slots[3] = i;
    }
    bool filled[4] = {true, true, true, true};
    for (int32_t s = 1; s < 4; ++s) {
        for (int32_t e = 0; e < s && filled[s]; ++e) {
            if (!filled[e])
                continue;
            const PointI& p = points[slots[s]];
            const PointI& q = points[slots[e]];
            if (slots[s] == slots[e] || (p.x == q.x && p.y == q.y))
                filled[s] = false;
        }
    }
    int32_t start[5];
    int32_t k = 0;
    for (int32_t s = 0; s < 4; ++s) {
        if (filled[s])
            start[k++] = slots[s];
    }
    if (k < 2)
        return 2;
    start[k] = start[0];
    PointI polygon[5];
    for (int32_t i = 0; i <= k; ++i)
        polygon[i] = points[start[i]];

    uint8_t* marks = (uint8_t*)calloc((size_t)(count + 7) / 8, 1);
    if (marks == nullptr)
        return 3;
    for (int32_t i = 0; i < k; ++i)
        bitsSet(marks, start[i]);
    if (k > 2) {
        for (int32_t j = 0; j < count; ++j) {
            if (geomHullInsideI(polygon, k, points[j].x, points[j].y) == 1)
                bitsSet(marks, j);
        }
    }

    HullEdge edges[4];
    memset(edges, 0, sizeof edges);
    bool stacksFailed = false;
    for (int32_t e = 0; e < k; ++e) {
        HullEdge& edge = edges[e];
        edge.ia = start[e];
        edge.a = points[start[e]];
        edge.ib = start[e + 1];
        edge.b = points[start[e + 1]];
        if (stacksFailed)
            continue;
        edge.candidates = pstackNew(0);
        if (edge.candidates == nullptr) {
            stacksFailed = true;
            continue;
        }
        for (int32_t j = 0; j < count; ++j) {
            if (bitsTest(marks, j) || !outside(edge.a, edge.b, points[j]))
                continue;
            if (pstackPush(&edge.candidates, (uintptr_t)j) != 0)
                break;
            bitsSet(marks, j);
        }
    }
    free(marks);
    gPoints = points;

    for (int32_t e = 0; e < k; ++e) {
        if (edges[e].candidates == nullptr)
            continue;
        if (edges[e].candidates->count == 0)
            pstackFree(&edges[e].candidates);
        else
            geomHullSubdivide(&edges[e]);
    }

    gResult = pstackNew(0);
    if (gResult == nullptr) {
        for (int32_t e = 0; e < k; ++e)
            releaseTree(&edges[e], false);
        gPoints = nullptr;
        return 0;
    }
    for (int32_t e = 0; e < k; ++e)
        geomHullCollect(&edges[e]);

    int32_t h = gResult->count;
    if (h > 2) {
        PointI* out = (PointI*)malloc(sizeof(PointI) * (size_t)(h + 1));
        if (out != nullptr) {
            for (int32_t i = 0; i < h; ++i) {
                uintptr_t v = 0;
                pstackPeek(&gResult, h - 1 - i, &v);
                out[i] = points[(int32_t)v];
            }
            out[h] = out[0];
            *hull = out;
            *hullCount = h + 1;
        }
    }
    pstackFree(&gResult);
    gPoints = nullptr;
    return 0;
}

void geomHullFree(PointI* hull)
{
    free(hull);
}
