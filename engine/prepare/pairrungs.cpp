/*
 * Stitches guide rungs between two rails and returns them as a point list or a path node. It
 * prefers the rails' middle sections and falls back to the whole outlines, works on enlarged
 * copies, and for two open sides first aligns their direction, thins them and frees touching ends.
 * The rungs may then be completed with the end points of the caps and are scaled back. Side lists
 * are owned by hand and pass to the caller only when all four side outputs are given.
 */
#include "engine/prepare/pairrungs.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointrecords.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/railband.h"
#include "engine/kernels/guiderungs.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/prepare/partorder.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/node.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Measured on the scaled sides, so at scale 10 it is 0.5 in the rails' own units.
constexpr float kRungSpacing = 5.0f;

// One side: a malloc'd list with its count and closed flag.
struct Side {
    // There is no destructor, so the list can be handed out by copying the pointer; every other
    // way out must call release, which may be repeated and leaves closed as it was.
    PointF* points = nullptr;
    int count = 0;
    int closed = 0;
    void release()
    {
        std::free(points);
        points = nullptr;
        count = 0;
    }
};

void scaleSide(Side& side, float factor, bool divide)
{
    for (int i = 0; i < side.count; ++i)
        side.points[i] = divide ? PointF{side.points[i].x / factor, side.points[i].y / factor}
                                : PointF{side.points[i].x * factor, side.points[i].y * factor};
}

// Keeps a point only when it lies at least limit from the last kept one (Euclidean), or, with
// square, when it lies 0.01 or more from it in x or in y.
void thinSide(Side& side, float limit, bool square)
{
    // Compacts in place, which works because kept never passes i. Distances count from the last
    // kept point: at limit 0.5, x = 0, 0.3, 0.6 keeps 0 and 0.6. The first point always stays, the
    // last one may go.
    int kept = side.count > 0 ? 1 : 0;
    for (int i = 1; i < side.count; ++i) {
        const PointF last = side.points[kept - 1];
        const PointF p = side.points[i];
        const bool near = square ? std::fabs(p.x - last.x) < 0.01f && std::fabs(p.y - last.y) < 0.01f
                                 : std::hypot(p.x - last.x, p.y - last.y) < limit;
        if (!near)
            side.points[kept++] = p;
    }
    side.count = kept;
}

bool pointOn(const PointF* points, int count, PointF p)
{
    // Tests the point as a segment of zero length.
    PointF hit{};
    return count > 0 && geomSegmentHitsPolyline(count, points, p, p, &hit) != 0;
}

// Moves the side's first and last points 0.5 along the side when they lie on the rest of the side or
// on the other side.
void freeSideEnds(Side& side, const Side& other)
{
    if (side.count <= 1)
        return;
    PointF* p = side.points;
    const int n = side.count;
    // The tested range leaves out the end itself, which would otherwise always hit. The last point
    // is tested after the first has possibly moved.
    if (pointOn(p + 1, n - 1, p[0]) || pointOn(other.points, other.count, p[0]))
        p[0] = geomStepToward(p[0], p[1], 0.5f);
    if (pointOn(p, n - 1, p[n - 1]) || pointOn(other.points, other.count, p[n - 1]))
        p[n - 1] = geomStepToward(p[n - 1], p[n - 2], 0.5f);
}

bool same(PointF a, PointF b)
{
    // Compares scaled values, so at scale 4 the tolerance is 0.0025 in the rails' own units.
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// The rung list with the cap's outer points before (start cap) or after (end cap) it when the rungs
// begin or end on the cap's inner points. cap: outer 1, outer 2, inner 1, inner 2 (scaled).
bool addCaps(std::vector<PointF>& rungs, const PathPoint* const start[4], const PathPoint* const end[4],
             float scale)
{
    // The rungs are still scaled, so cap points are scaled to match: (3, 2) at scale 4 is compared
    // as (12, 8). One absent point makes the whole cap unusable and it is skipped.
    auto unpack = [scale](const PathPoint* const cap[4], PointF out[4]) {
        for (int k = 0; k < 4; ++k) {
            if (!cap[k])
                return false;
            uint8_t kind = 0;
            const PointF p = geomPointUnpack(*cap[k], &kind);
            out[k] = PointF{p.x * scale, p.y * scale};
        }
        return true;
    };
    try {
        PointF c[4];
        if (unpack(start, c)) {
            // The outer pair is added in the same order in which the inner pair was matched, so
            // the new rung keeps each end on its own side. If neither order matches, no rung is
            // added.
            if (same(rungs[0], c[2]) && same(rungs[1], c[3]))
                rungs.insert(rungs.begin(), {c[0], c[1]});
            else if (same(rungs[0], c[3]) && same(rungs[1], c[2]))
                rungs.insert(rungs.begin(), {c[1], c[0]});
        }
        if (unpack(end, c)) {
            const size_t n = rungs.size();
            if (same(rungs[n - 2], c[2]) && same(rungs[n - 1], c[3]))
                rungs.insert(rungs.end(), {c[0], c[1]});
            else if (same(rungs[n - 2], c[3]) && same(rungs[n - 1], c[2]))
                rungs.insert(rungs.end(), {c[1], c[0]});
        }
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

PointF* outlinePairToStitches(const Path* railA, const Path* railB, int* closedA, PointF** sideA,
                              int* sideACount, int* closedB, PointF** sideB, int* sideBCount, int32_t* status,
                              int* count)
{
    clearOut(closedA, 0);
    clearOut(sideA, static_cast<PointF*>(nullptr));
    clearOut(sideACount, 0);
    clearOut(closedB, 0);
    clearOut(sideB, static_cast<PointF*>(nullptr));
    clearOut(sideBCount, 0);
    clearOut(count, 0);
    if (!railA || !railB)
        return nullptr;
    Side a, b;
    PathPoint* caps[8] = {};
    // On success the sides are only the middle sections, and caps holds the start cap in entries 0
    // to 3 and the end cap in 4 to 7.
    const bool middle = railsMiddleSections(railA, railB, &a.closed, &a.points, &a.count, &b.closed,
                                            &b.points, &b.count, &caps[0], &caps[1], &caps[2], &caps[3],
                                            &caps[4], &caps[5], &caps[6], &caps[7]) != 0;
    if (!middle && !outlineSplitPair(railA, railB, nullptr, &a.closed, &a.points, &a.count, nullptr,
                                     &b.closed, &b.points, &b.count, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    if (a.count < 1 || b.count < 1) {
        a.release();
        b.release();
        return nullptr;
    }
    const float scale = outlinePairScale(a.points, a.count, b.points, b.count);
    scaleSide(a, scale, false);
    scaleSide(b, scale, false);
    // Fixed before the sides may be read again below, so it keeps describing the lists that were
    // stitched.
    const bool open = !a.closed && !b.closed;
    if (open) {
        // Sides running in opposite directions would give crossing rungs, so b is turned to follow
        // a.
        if (!geomRailsSameDirection(a.points, a.count, b.points, b.count))
            geomReversePoints(b.points, b.count);
        thinSide(a, 0.5f, false);
        thinSide(b, 0.5f, false);
        // Side b is tested against a as already moved. A shifted end can land on its neighbour,
        // which is why a second thinning with the 0.01 test follows.
        freeSideEnds(a, b);
        freeSideEnds(b, a);
        thinSide(a, 0.0f, true);
        thinSide(b, 0.0f, true);
    }
    int32_t rungCount = 0;
    PointF* raw = stitchBetweenLists(a.closed, a.points, a.count, b.closed, b.points, b.count, kRungSpacing,
                                     &rungCount, status);
    const bool wantSides = sideA && sideACount && sideB && sideBCount;
    // The caller receives the whole outlines, not the middle sections, so they are read afresh and
    // unscaled. Otherwise the stitched sides are scaled back.
    if (wantSides && middle) {
        a.release();
        b.release();
        if (!raw || !outlineSplitPair(railA, railB, nullptr, &a.closed, &a.points, &a.count, nullptr,
                                      &b.closed, &b.points, &b.count, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr)) {
            std::free(raw);
            return nullptr;
        }
    } else if (wantSides) {
        scaleSide(a, scale, true);
        scaleSide(b, scale, true);
    }
    clearOut(closedA, a.closed);
    clearOut(closedB, b.closed);
    if (wantSides && raw) {
        *sideA = a.points;
        *sideACount = a.count;
        *sideB = b.points;
        *sideBCount = b.count;
    } else {
        a.release();
        b.release();
    }
    if (!raw)
        return nullptr;
    std::vector<PointF> rungs;
    // A failed allocation leaves the list empty, which ends in the cleanup for too few rungs below
    // instead of an exception leaving this function.
    try {
        rungs.assign(raw, raw + rungCount);
    } catch (...) {
        rungs.clear();
    }
    std::free(raw);
    // Caps exist only beside middle sections, and addCaps reads the first and last two points
    // without a check. Its result is not needed, since the rungs are usable without caps.
    if (rungs.size() > 1 && open && middle) {
        const PathPoint* const start[4] = {caps[0], caps[1], caps[2], caps[3]};
        const PathPoint* const end[4] = {caps[4], caps[5], caps[6], caps[7]};
        addCaps(rungs, start, end, scale);
    }
    if (rungs.size() < 2) {
        // The sides were already handed out above, so they have to be taken back for the failure
        // to leave no lists with the caller.
        if (wantSides) {
            std::free(*sideA);
            std::free(*sideB);
            *sideA = *sideB = nullptr;
            *sideACount = *sideBCount = 0;
        }
        return nullptr;
    }
    PointF* out = static_cast<PointF*>(std::malloc(rungs.size() * sizeof(PointF)));
    if (!out)
        return nullptr;
    for (size_t k = 0; k < rungs.size(); ++k)
        out[k] = PointF{rungs[k].x / scale, rungs[k].y / scale};
    clearOut(count, static_cast<int>(rungs.size()));
    return out;
}

PathNode* outlinePairToGuideNode(const Path* railA, const Path* railB, int32_t* status)
{
    int count = 0;
    // Null side outputs make the call release both sides itself, leaving only the rungs to free
    // here.
    PointF* rungs = outlinePairToStitches(railA, railB, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          status, &count);
    PathNode* node = rungs && count > 0 ? nodeNewFromPointsF(rungs, count, 1003, 43) : nullptr;
    std::free(rungs);
    return node;
}
