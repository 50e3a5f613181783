/*
 * Thins a path by deleting nodes that barely bend it. pathReduceNodes fixes the budget and the
 * closed flag once, then keeps calling ptsRemoveFlattestNode, which rescans the shortened array
 * and edits points and count in place. The two share one running value, the deviation of the last
 * winner, so a sudden jump in sharpness ends the loop.
 */
#include "engine/geometry/nodereduce.h"

#include "engine/geometry/pathpointgeom.h"

#include <cmath>
#include <cstring>

namespace
{

const float kMaxDeviation = 20.0f;
const float kMaxGrowth = 5.0f;

float deviationAt(const PathPoint& before, const PathPoint& node, const PathPoint& after)
{
    float angle = std::fabs(geomAngleAt10(before, node, after));
    // The raw difference can come near 360 either way, so it is folded first: node (10,0) between
    // (0,0) and (20,1) gives 174.3, a deviation of 5.7.
    if (angle > 180.0f)
        angle = 360.0f - angle;
    return std::fabs(angle - 180.0f);
}

bool sameKind(const PathPoint& a, const PathPoint& b, const PathPoint& c)
{
    return a.kind == b.kind && b.kind == c.kind;
}

} // namespace

int32_t ptsRemoveFlattestNode(int32_t closed, PathPoint* points, int32_t* count, float* previous)
{
    if (count == nullptr || points == nullptr || *count < 3)
        return 0;
    int32_t n = *count;
    int32_t best = -1;
    float bestDeviation = 0.0f;
    auto consider = [&](int32_t i, int32_t before, int32_t after, bool inclusive) {
        if (!sameKind(points[before], points[i], points[after]))
            return;
        float d = deviationAt(points[before], points[i], points[after]);
        if (inclusive ? d > kMaxDeviation : d >= kMaxDeviation)
            return;
        if (best < 0 || d < bestDeviation) {
            best = i;
            bestDeviation = d;
        }
    };
    for (int32_t i = 1; i <= n - 2; ++i)
        consider(i, i - 1, i + 1, true);
    if (closed) {
        consider(0, n - 1, 1, false);
        consider(n - 1, n - 2, 0, false);
    }
    if (best < 0)
        return 0;
    if (previous != nullptr) {
        // Growth is measured against the last winner, not the first: 2, 6, 10 pass in turn, while
        // 12 after 6 stops.
        bool tooSharp = bestDeviation - *previous > kMaxGrowth;
        *previous = bestDeviation;
        if (tooSharp)
            return 0;
    }
    memmove(points + best, points + best + 1, sizeof(PathPoint) * (size_t)(n - best - 1));
    *count = n - 1;
    return 1;
}

int32_t pathReduceNodes(Path* path)
{
    if (path == nullptr || path->points == nullptr || path->type < 1004 || path->type > 1008 ||
        path->count <= 2)
        return 0;
    int32_t budget = path->count / 3;
    int32_t closed = pathIsClosed(path);
    // 180 exceeds any deviation that can win, so the first removal cannot fail the growth test.
    float previous = 180.0f;
    int32_t removed = 0;
    while (budget > 0 && ptsRemoveFlattestNode(closed, path->points, &path->count, &previous) == 1) {
        removed = 1;
        --budget;
    }
    return removed;
}
