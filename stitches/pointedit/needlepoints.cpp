#include "stitches/pointedit/needlepoints.h"

#include "elements/element.h"
#include "engine/geometry/needleinsert.h"
#include "engine/records/path.h"
#include "stitches/stitchcodes.h"

#include <cstdlib>
#include <new>

namespace
{

// ContainsPoint's tolerance: a point on the area's edge counts as inside.
constexpr double kInsideTolerance = 0.00001;
// The engine measures in tenths of a millimetre; its merge distance is 0.7 mm.
constexpr double kEngineScale = 10.0;
constexpr float kMergeDistance = 7.0f;
// How far ahead an output point is looked for among the input points it may stand for: the
// insertion drops only points lying within the merge distance of the one before.
constexpr int32_t kMatchWindow = 256;

PathPoint toEngine(CPointD p, uint32_t word)
{
    PathPoint q = {};
    q.x = static_cast<float>(p.x * kEngineScale);
    q.y = static_cast<float>(p.y * kEngineScale);
    q.kind = static_cast<uint8_t>(word & STI_CODE_MASK);
    return q;
}

} // namespace

int32_t pointsFirstAfterUnderlay(const uint32_t* words, int32_t n)
{
    if (words == nullptr || n < 1)
        return 0;
    for (int32_t i = 0; i < n; i++)
        if ((words[i] & kPointAuxiliary) == 0)
            return i;
    return n;
}

int32_t pointsDeleteInside(const CPointD* knots, const uint32_t* words, int32_t n, CElement* area,
                           PointArrays* out)
{
    *out = PointArrays{0, nullptr, nullptr};
    if (knots == nullptr || words == nullptr || area == nullptr || n <= 2)
        return 0;
    int32_t s = pointsFirstAfterUnderlay(words, n);
    if (s >= n)
        return 0;
    int32_t kept = 0;
    bool* keep = new (std::nothrow) bool[n - s];
    if (keep == nullptr)
        return -1;
    for (int32_t i = s; i < n; i++) {
        keep[i - s] = area->ContainsPoint(knots[i], kInsideTolerance) == 0;
        if (keep[i - s])
            kept++;
    }
    if (kept == n - s) {
        delete[] keep;
        return 0;
    }
    // Nothing left after the underlay run: its first point stays.
    int32_t total = kept == 0 ? s + 1 : s + kept;
    if (pointArraysAlloc(out, total) != 0) {
        delete[] keep;
        return -1;
    }
    int32_t k = 0;
    for (int32_t i = 0; i < s; i++, k++) {
        out->knots[k] = knots[i];
        out->words[k] = words[i];
    }
    for (int32_t i = s; i < n && k < total; i++)
        if (keep[i - s] || kept == 0) {
            out->knots[k] = knots[i];
            out->words[k] = words[i];
            k++;
        }
    delete[] keep;
    return 1;
}

int32_t pointsInsertOnOutline(const CPointD* knots, const uint32_t* words, int32_t n, const CPointD* outline,
                              int32_t outlineCount, bool closed, PointArrays* out)
{
    *out = PointArrays{0, nullptr, nullptr};
    if (knots == nullptr || words == nullptr || n < 1 || outline == nullptr || outlineCount < 2)
        return -1;
    int32_t s = pointsFirstAfterUnderlay(words, n);
    int32_t m = n - s;
    if (m < 2)
        return 0;
    Path* path = pathNew(m);
    PathPoint* guide = static_cast<PathPoint*>(calloc(static_cast<size_t>(outlineCount), sizeof(PathPoint)));
    if (path == nullptr || guide == nullptr) {
        pathFree(path);
        free(guide);
        return -1;
    }
    for (int32_t i = 0; i < m; i++)
        path->points[i] = toEngine(knots[s + i], words[s + i]);
    path->count = m;
    for (int32_t i = 0; i < outlineCount; i++)
        guide[i] = toEngine(outline[i], 0);
    int32_t rebuilt = pathInsertPointsB(path, closed ? 1 : 0, guide, outlineCount, kMergeDistance);
    free(guide);
    if (!rebuilt || path->count <= m) {
        pathFree(path);
        return 0;
    }
    if (pointArraysAlloc(out, s + path->count) != 0) {
        pathFree(path);
        return -1;
    }
    for (int32_t i = 0; i < s; i++) {
        out->knots[i] = knots[i];
        out->words[i] = words[i];
    }
    // Each point of the result either stands for an input point it repeats exactly (in engine
    // units), which keeps its own coordinates and word, or is new.
    int32_t next = 0;
    for (int32_t i = 0; i < path->count; i++) {
        PathPoint q = path->points[i];
        int32_t found = -1;
        for (int32_t j = next; j < m && j < next + kMatchWindow; j++) {
            PathPoint p = toEngine(knots[s + j], words[s + j]);
            if (p.x == q.x && p.y == q.y && p.kind == q.kind) {
                found = j;
                break;
            }
        }
        CPointD& knot = out->knots[s + i];
        uint32_t& word = out->words[s + i];
        if (found >= 0) {
            knot = knots[s + found];
            word = words[s + found];
            next = found + 1;
        } else {
            knot = CPointD(q.x / kEngineScale, q.y / kEngineScale);
            word = q.kind;
        }
    }
    pathFree(path);
    return 1;
}
