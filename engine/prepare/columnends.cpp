/*
 * Decides where an outline should end as a column and marks those points with MARK_COLUMN_END.
 * shapeMarkColumnEnds prepares the corner marks and scales the path, then outlineFindColumnEnds
 * picks a method by the number of cut points and falls back on the corners when cuts give no
 * answer. The methods for cuts work on a chain whose first and last points are the two sides of
 * one cut, and compare possible splits by cost, where a negative cost means there is no valid
 * split. A path that comes back empty means no ends were found.
 */
#include "engine/prepare/columnends.h"

#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/prepare/outlinesimplify.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"
#include "engine/prepare/splitcost.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// How far the ends of a chain are moved inward while its splits are measured, so that the two
// points of the closing cut edge do not count as lying on each other's chain.
constexpr float kEndInset = 0.08f;

void markEnd(PathPoint* points, int i)
{
    points[i].flags = static_cast<uint8_t>(points[i].flags | MARK_COLUMN_END);
}

// The measuring of splits on a chain: a scratch buffer for the split costs, and the chain's two end
// points moved inward meanwhile, so that the two points of the closing cut edge do not count as
// lying on each other's chain. Both are undone when the measuring ends (restore, or leaving scope).
struct Measuring {
    PathPoint* points;
    int n;
    // Whole points are saved, flags included, so a mark set on either end while measuring is lost
    // on restore.
    PathPoint first, last;
    PathPoint* scratch;
    bool restored = false;
    // Needs at least two points, since each end steps towards its neighbour. When the allocation
    // fails scratch stays null, which callers must check; the ends are still put back on leaving
    // scope.
    Measuring(PathPoint* p, int count)
        : points(p), n(count), first(p[0]), last(p[count - 1]),
          scratch(static_cast<PathPoint*>(malloc(static_cast<size_t>(count) * sizeof(PathPoint))))
    {
        geomStepToward10(&points[0], first, points[1], kEndInset);
        geomStepToward10(&points[n - 1], last, points[n - 2], kEndInset);
    }
    // Frees the scratch buffer as well, so a caller's copy of that pointer is dead afterwards.
    // Repeated calls do nothing.
    void restore()
    {
        if (restored)
            return;
        points[0] = first;
        points[n - 1] = last;
        free(scratch);
        scratch = nullptr;
        restored = true;
    }
    ~Measuring() { restore(); }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;
};

// Re-orders the chain in place to run from index from forward round to index to (from > to); the
// points between them are dropped. Returns the new count.
int runFromRoundTo(PathPoint* points, int n, int from, int to)
{
    std::rotate(points, points + from, points + n);
    return n - from + to + 1;
}

void emptyPath(Path* path)
{
    pathReleasePoints(path);
    path->count = 0;
    path->capacity = 0;
}

// The path becomes the owner of the buffer, which must come from malloc because it is later
// released with free.
void takePoints(Path* path, PathPoint* points, int count)
{
    free(path->points);
    path->points = points;
    path->count = count;
    path->capacity = count;
}

int firstMarked(const PathPoint* points, int n, uint8_t mask)
{
    for (int i = 0; i < n; ++i)
        if (points[i].flags & mask)
            return i;
    return -1;
}

int lastMarked(const PathPoint* points, int n, uint8_t mask)
{
    for (int i = n - 1; i >= 0; --i)
        if (points[i].flags & mask)
            return i;
    return -1;
}

float lengthAlong(const PathPoint* points, int n, int a, int b)
{
    return geomLengthBetweenVertices(0, n, points, a, b);
}

} // namespace

// The index may lie outside the ring: -1 with 5 points means vertex 4. Without a ring the answer
// is 180, a straight line, so it does not pass for a corner.
float ptsVertexAngle(const PathPoint* ring, int n, int index)
{
    if (!ring || n < 1)
        return 180.0f;
    const int i = ((index % n) + n) % n;
    return foldedAngleAt(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]);
}

// The matches are not stored in parameter order: the second match goes to third, the third to
// fourth and the fourth to second. Matches at 0, 3, 6 and 9 give first 0, third 3, fourth 6,
// second 9. The return value counts all matches, also those beyond four, and a null predicate
// accepts every point.
int ptsFirstFourMatching(PathPoint* points, int n, PointPredicate predicate, int* first, int* second,
                         int* third, int* fourth)
{
    int* slots[4] = {first, third, fourth, second};
    for (int* slot : slots)
        if (slot)
            *slot = -1;
    if (!points || n < 1)
        return 0;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        if (predicate && !predicate(&points[i]))
            continue;
        if (found < 4 && slots[found])
            *slots[found] = i;
        ++found;
    }
    return found;
}

// Walks forward from a, adding up edges until the sum passes half the length, and returns the
// vertex where that edge starts. With edges of 10 and a length of 30, half is 15, so the answer is
// the vertex after a and the point lies 5 back from the next one. Returns -1 when the length is
// zero, as the sum then never exceeds half.
int outlineHalfwayPoint(const PathPoint* ring, int n, int a, int b, PathPoint* point)
{
    const float total = geomLengthBetweenVertices(1, n, ring, a, b);
    if (total < 0.0f)
        return -1;
    const float half = total / 2.0f;
    float sum = 0.0f;
    int k = a;
    for (int step = 0; step < n; ++step) {
        const int next = (k + 1) % n;
        sum += pointDist(ring[k], ring[next]);
        if (sum > half) {
            if (point)
                geomStepToward10(point, ring[next], ring[k], sum - half);
            return k;
        }
        k = next;
    }
    return -1;
}

// Looks for the second corner of a column end that has one corner at end, while partner is the
// other point of the split. From end it goes both ways to the nearest MARK_CUT_FROM vertex, takes
// a vertex about halfway there as candidate, and chooses between the two by split cost and bend.
// Returns -1 when there is no candidate or when a sharp tip should stay a single point; side tells
// the direction, 1 for forward.
int outlineOppositeEnd(const PathPoint* ring, int n, int end, int partner, int* side, PathPoint* scratch,
                       int excluded1, int excluded2, int excluded3)
{
    if (!ring || !scratch || n <= 2 || end < 0 || end >= n)
        return -1;
    auto excluded = [&](int i) { return i == excluded1 || i == excluded2 || i == excluded3; };
    auto marked = [&](int i) { return (ring[i].flags & MARK_CUT_FROM) != 0; };
    // The nearest non-excluded candidate in one direction, and the first unmarked vertex passed.
    auto walk = [&](int dir, int* unmarked) {
        *unmarked = -1;
        // Stops at partner, so each direction searches only its own side of the split.
        for (int step = 1; step < n; ++step) {
            const int i = ((end + dir * step) % n + n) % n;
            if (i == end || i == partner)
                break;
            if (excluded(i))
                continue;
            if (marked(i))
                return i;
            if (*unmarked < 0)
                *unmarked = i;
        }
        return -1;
    };
    int q = -1, p = -1;
    const int ahead = walk(1, &q);
    const int behind = walk(-1, &p);
    int forward = -1, backward = -1;
    float costF = -1.0f, costB = -1.0f;
    if (ahead >= 0) {
        const int h = outlineHalfwayPoint(ring, n, end, ahead, nullptr);
        if (h < 0)
            return -1;
        // The vertex after the halfway edge starts is taken going forward, its starting vertex
        // going backward, so both candidates lie on the side away from end.
        forward = (h + 1) % n;
        // A candidate that falls on partner cannot be split against it and keeps the cost -1.
        if (forward != partner)
            costF = outlineSplitCost(ring, n, forward, partner, -1.0f, 0, scratch);
    }
    if (q < 0)
        q = forward;
    if (behind >= 0) {
        backward = outlineHalfwayPoint(ring, n, behind, end, nullptr);
        if (backward < 0)
            return -1;
        if (backward != partner)
            costB = outlineSplitCost(ring, n, backward, partner, -1.0f, 0, scratch);
    }
    if (p < 0)
        p = backward;
    float angle = ptsVertexAngle(ring, n, end);
    if (forward >= 0 && backward >= 0) {
        // The corner may be rounded by short edges, so the angle seen from the two candidates also
        // counts and the smaller one decides.
        const float between = foldedAngleAt(ring[forward], ring[end], ring[backward]);
        if (between < angle)
            angle = between;
    }
    const bool sharp = angle <= 50.0f;
    bool takeForward;
    if (costF >= 0.0f && costB >= 0.0f) {
        const float cf = std::sqrt(costF);
        const float cb = std::sqrt(costB);
        const float bendF = std::fabs(180.0f - ptsVertexAngle(ring, n, forward));
        const float bendB = std::fabs(180.0f - ptsVertexAngle(ring, n, backward));
        // The cheaper side wins unless the dearer one costs less than 1.8 times as much and bends
        // more than twice as sharply. With cf 3 and cb 2, the limit 3 / 1.8 is about 1.67, so the
        // bends decide: 60 forward against 10 backward takes forward.
        if (cf >= cb)
            takeForward = !(cb <= cf / 1.8f || 2.0f * bendB >= bendF);
        else
            takeForward = cf <= cb / 1.8f || bendB <= 2.0f * bendF;
    } else {
        // With one valid cost that side is taken; with none the choice falls to backward, which
        // may be -1.
        takeForward = costF >= 0.0f;
    }
    if (side)
        *side = takeForward ? 1 : 0;
    const int chosen = takeForward ? forward : backward;
    if (!sharp || chosen < 0)
        return chosen;
    // At a sharp tip a nearly straight vertex is no second corner.
    if (ptsVertexAngle(ring, n, chosen) > 150.0f)
        return -1;
    int other = takeForward ? p : q;
    if (other < 0)
        other = partner;
    if (other < 0 || other >= n)
        return -1;
    // Also rejected when the outline's other side is clearly nearer to the candidate than the tip
    // is: 8 across and 10 to the tip gives 8.8 < 10.
    if (pointDist(ring[chosen], ring[other]) * 1.1f < pointDist(ring[chosen], ring[end]))
        return -1;
    return chosen;
}

// Takes the best split pair as the two column ends and seeks an opposite corner for each. The
// marks go onto the given ring before it is copied; the returned copy belongs to the caller.
PathPoint* outlineEndsFromCorners(PathPoint* ring, int n, int* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!ring || n <= 2)
        return nullptr;
    PathPoint* scratch = static_cast<PathPoint*>(malloc(static_cast<size_t>(n) * sizeof(PathPoint)));
    if (!scratch)
        return nullptr;
    int a = -1, b = -1;
    if (!outlineBestSplitPair(ring, n, &a, &b, scratch)) {
        free(scratch);
        return nullptr;
    }
    int side1 = 0, side2 = 0;
    int c1 = outlineOppositeEnd(ring, n, a, b, &side1, scratch, a, b, -1);
    if (c1 < 0)
        c1 = outlineOppositeEnd(ring, n, a, b, &side1, scratch, -1, -1, -1);
    // The corner found for a is barred here, so both ends do not claim the same vertex; the retry
    // lifts that when nothing else is found.
    int c2 = outlineOppositeEnd(ring, n, b, a, &side2, scratch, a, b, c1);
    if (c2 < 0)
        c2 = outlineOppositeEnd(ring, n, b, a, &side2, scratch, -1, -1, -1);
    free(scratch);
    markEnd(ring, a);
    markEnd(ring, b);
    if (c1 >= 0)
        markEnd(ring, c1);
    if (c2 >= 0)
        markEnd(ring, c2);
    // Starts at whichever corner of an end pair comes later going round, so the vertices between
    // the two corners fall at the tail of the chain. With side 1 the found corner lies after a and
    // becomes the start.
    int start = a;
    if (c1 >= 0)
        start = side1 == 1 ? c1 : a;
    else if (c2 >= 0)
        start = side2 == 1 ? c2 : b;
    int count = 0;
    PathPoint* out = geomRingStartAtIndex10(ring, n, start, &count);
    if (!out)
        return nullptr;
    if (outCount)
        *outCount = count - 1;
    return out;
}

// Tells whether the closing edge is a real end of the chain. If neither end angle reaches 170 it
// is; otherwise the closing edge nearly continues the outline at the straighter end, and it must
// be longer than the stretch from there to the next corner or cut. A gap of 6 against a stretch of
// 5 passes, 3 against 5 does not.
int outlineEndsAreApart(const PathPoint* points, int n)
{
    if (!points || n <= 2)
        return 1;
    const float a0 = ptsVertexAngle(points, n, 0);
    const float a1 = ptsVertexAngle(points, n, n - 1);
    if ((a0 > a1 ? a0 : a1) < 170.0f)
        return 1;
    const uint8_t mask = MARK_CUT_FROM | MARK_CORNER;
    float length;
    if (a0 > a1) {
        int k = 1;
        while (k < n - 1 && !(points[k].flags & mask))
            ++k;
        length = lengthAlong(points, n, 0, k);
    } else {
        int k = n - 2;
        while (k > 0 && !(points[k].flags & mask))
            --k;
        length = lengthAlong(points, n, k, n - 1);
    }
    return pointDist(points[0], points[n - 1]) > length ? 1 : 0;
}

// True when l lies so near one chain end that it adds no separate corner: d is its distance to
// that end, a the stretch beyond b on the other side. With d 1, a 7 and 5 between them, 6 < 7 and
// 4 < 5 hold; with a 6 it fails.
int endsTooClose(const PathPoint* points, int n, int b, int l)
{
    float a, between, d;
    if (b >= l) {
        a = lengthAlong(points, n, b, n - 1);
        between = lengthAlong(points, n, l, b);
        d = lengthAlong(points, n, 0, l);
    } else {
        a = lengthAlong(points, n, 0, b);
        between = lengthAlong(points, n, b, l);
        d = lengthAlong(points, n, l, n - 1);
    }
    return 6.0f * d < a && 4.0f * d < between ? 1 : 0;
}

// Treats the closing cut as one column end and searches the chain for the other. Nothing is marked
// unless it returns 1.
int outlineEndsOpen(PathPoint* points, int n)
{
    if (!points || n <= 2)
        return 0;
    Measuring measure(points, n);
    PathPoint* scratch = measure.scratch;
    if (!scratch)
        return 0;
    int m = -1, m1 = -1;
    const float e0 = outlineBestPartner(points, n, 0, &m, scratch, n - 1);
    if (e0 < 0.0f)
        return 0;
    const float e1 = outlineBestPartner(points, n, n - 1, &m1, scratch, 0);
    if (e1 < 0.0f)
        return 0;
    // The cheaper of the two chain ends decides the opposite point; a tie goes to point 0.
    const int end = e1 < e0 ? n - 1 : 0;
    const int mid = e1 < e0 ? m1 : m;
    const float cost = e1 < e0 ? e1 : e0;
    int unused = -1;
    const float h = outlineBestPartner(points, n, mid, &unused, scratch, -1);
    // If the found point has a partner of its own at less than half the cost, it belongs to
    // another split: cost 8 and h 3 give 6 < 8, a refusal.
    if (h < 0.0f || 2.0f * h < cost)
        return 0;
    int across = outlineOppositeEnd(points, n, mid, end, nullptr, scratch, 0, n - 1, -1);
    if (across < 0)
        across = outlineOppositeEnd(points, n, mid, end, nullptr, scratch, -1, -1, -1);
    // Must come before the marking, since it writes the saved end points back over any flags set
    // on them.
    measure.restore();
    markEnd(points, 0);
    markEnd(points, n - 1);
    markEnd(points, mid);
    if (across >= 0 && !endsTooClose(points, n, mid, across))
        markEnd(points, across);
    return 1;
}

// Weighs a column running between both cuts against one that uses a single cut and a free point
// opposite. Returns 1 when both cuts become ends. On 0 the chain may have been shortened to begin
// and end at the cut that was kept, ready for outlineEndsOpen.
int outlineEndsFromFourCuts(PathPoint* points, int n, int* outCount)
{
    if (outCount)
        *outCount = n;
    if (!points || n <= 2 || ptsCountMarked(points, n, MARK_CUT) != 4)
        return 0;
    int c1 = -1, c2 = -1, c3 = -1, c4 = -1;
    // The crossed arguments match the slot order of ptsFirstFourMatching, so c1 to c4 are in
    // rising order; c4 and c1 form the closing cut, c2 and c3 the inner one.
    ptsFirstFourMatching(points, n, ptHasCut, &c1, &c4, &c2, &c3);
    Measuring measure(points, n);
    PathPoint* scratch = measure.scratch;
    if (!scratch)
        return 0;
    const float pairCost = splitCostOfPairs(points, n, c4, c1, c2, c3, scratch);
    if (pairCost < 0.0f)
        return 0;
    int m = -1, m2 = -1;
    if (outlineBestPartner(points, n, c1, &m, scratch, c4) < 0.0f)
        return 0;
    // The -1 stands in place of a second index: this side of the split is the single point m.
    const float a1 = splitCostOfPairs(points, n, c4, c1, m, -1, scratch);
    if (outlineBestPartner(points, n, c3, &m2, scratch, c2) < 0.0f)
        return 0;
    const float a2 = splitCostOfPairs(points, n, c2, c3, m2, -1, scratch);
    if (a1 < 0.0f && a2 < 0.0f)
        return 0;
    // A pairing without a valid cost never wins the comparison.
    const float alt1 = a1 < 0.0f ? HUGE_VALF : a1;
    const float alt2 = a2 < 0.0f ? HUGE_VALF : a2;
    const float alternative = std::sqrt(alt1 < alt2 ? alt1 : alt2);
    measure.restore();
    ptsClearMarks(points, n, MARK_COLUMN_END);
    // Both cuts are kept as long as their root cost is below twice the alternative's: costs 9 and
    // 4 give 3 < 4, while 16 and 4 give 4 < 4 and fail.
    if (std::sqrt(pairCost) < 2.0f * alternative) {
        markEnd(points, c1);
        markEnd(points, c2);
        markEnd(points, c3);
        markEnd(points, c4);
        return 1;
    }
    if (alt1 >= alt2) {
        markEnd(points, c2);
        markEnd(points, c3);
        // The inner cut becomes the closing one and the points between c2 and c3 drop out. This
        // relies on the restore above, because the rotation moves the old end points.
        const int count = runFromRoundTo(points, n, c3, c2);
        if (outCount)
            *outCount = count;
    } else {
        markEnd(points, c4);
        markEnd(points, c1);
    }
    return 0;
}

// Takes cut points two at a time as cuts and measures every cut against each later one, keeping
// the cheapest combination as the two column ends. With 12 points and cuts at 0, 3, 4, 7, 8 and
// 11, the first pass measures (11,0) against (3,4) and (7,8), the second (3,4) against (7,8).
int outlineEndsFromManyCuts(PathPoint* points, int n, int* outCount)
{
    if (outCount)
        *outCount = n;
    if (!points || n <= 2)
        return 0;
    Measuring measure(points, n);
    PathPoint* scratch = measure.scratch;
    if (!scratch)
        return 0;
    struct Pair {
        int a, b;
    };
    Pair previous{n - 1, 0};
    float best = -1.0f;
    Pair bestPrevious{-1, -1}, bestPair{-1, -1};
    for (;;) {
        float passBest = -1.0f;
        Pair passPrevious{-1, -1}, passPair{-1, -1}, firstPair{-1, -1};
        int pairs = 0;
        int pending = -1;
        for (int i = previous.b + 1; i <= n - 2; ++i) {
            if (!(points[i].flags & MARK_CUT))
                continue;
            if (pending < 0) {
                pending = i;
                continue;
            }
            const Pair pair{pending, i};
            pending = -1;
            if (pairs++ == 0)
                firstPair = pair;
            const float cost = splitCostOfPairs(points, n, previous.a, previous.b, pair.a, pair.b, scratch);
            if (cost >= 0.0f && (passBest < 0.0f || cost < passBest)) {
                passBest = cost;
                passPrevious = previous;
                passPair = pair;
            }
        }
        if (passBest >= 0.0f && (best < 0.0f || passBest < best)) {
            best = passBest;
            bestPrevious = passPrevious;
            bestPair = passPair;
        }
        // With one pair or none left, the next pass would have nothing to compare. A cut point
        // without a partner is ignored.
        if (pairs <= 1)
            break;
        previous = firstPair;
    }
    measure.restore();
    if (best < 0.0f)
        return 0;
    markEnd(points, bestPrevious.a);
    markEnd(points, bestPrevious.b);
    markEnd(points, bestPair.a);
    markEnd(points, bestPair.b);
    // When the closing cut is not among the winners, the chain is turned so that the first winning
    // cut closes it.
    if (bestPrevious.a != n - 1) {
        const int count = runFromRoundTo(points, n, bestPrevious.b, bestPrevious.a);
        if (outCount)
            *outCount = count;
    }
    return 1;
}

// Brings the chain into a form that begins and ends with a cut, then tries the method for its
// number of cut points. With fewer than two cut points it goes straight to the corners, as it does
// when a cut method finds nothing.
void outlineFindColumnEnds(Path* path)
{
    if (!path || pathRecordPointsIn(path) == 0)
        return;
    int k = ptsCountMarked(path->points, path->count, MARK_CUT);
    if (k > 1) {
        if (!(path->points[0].flags & MARK_CUT)) {
            const int d = firstMarked(path->points, path->count, MARK_CUT);
            // The two points of a cut have to be neighbours. With cuts at 2 and 3 the chain
            // restarts at 3 and ends at 2, so this cut closes it.
            if (d + 1 >= path->count || !(path->points[d + 1].flags & MARK_CUT)) {
                emptyPath(path);
                return;
            }
            int count = 0;
            PathPoint* restarted = geomRingStartAtIndex10(path->points, path->count, d + 1, &count);
            if (!restarted) {
                emptyPath(path);
                return;
            }
            takePoints(path, restarted, count - 1);
        }
        if (!(path->points[path->count - 1].flags & MARK_CUT)) {
            const int e = lastMarked(path->points, path->count, MARK_CUT);
            if (e <= 0) {
                emptyPath(path);
                return;
            }
            // Drops the tail behind the last cut point; the count of cut points is taken afresh
            // below.
            path->count = e + 1;
        }
        k = ptsCountMarked(path->points, path->count, MARK_CUT);
        if (k == 4) {
            int count = path->count;
            const int done = outlineEndsFromFourCuts(path->points, path->count, &count);
            path->count = count;
            if (done)
                return;
        }
        if (k >= 2 && k <= 4) {
            // Runs at most twice, as the doubled chain has four points and a second failure leaves
            // the loop.
            while (outlineEndsAreApart(path->points, path->count)) {
                if (outlineEndsOpen(path->points, path->count))
                    return;
                if (path->count != 3)
                    break;
                // A three-point part gets its second point doubled and is tried once more.
                PathPoint* four = static_cast<PathPoint*>(malloc(4 * sizeof(PathPoint)));
                if (!four)
                    break;
                four[0] = path->points[0];
                four[1] = path->points[1];
                four[2] = path->points[1];
                four[3] = path->points[2];
                takePoints(path, four, 4);
            }
        } else if (k >= 5) {
            int count = path->count;
            const int done = outlineEndsFromManyCuts(path->points, path->count, &count);
            path->count = count;
            if (done)
                return;
        } else {
            emptyPath(path);
            return;
        }
    }
    int count = 0;
    PathPoint* ring = outlineEndsFromCorners(path->points, path->count, &count);
    if (!ring) {
        emptyPath(path);
        return;
    }
    takePoints(path, ring, count);
}

// Entry point for one node, which edits its path in place. The path is moved and scaled for the
// search, so fixed distances such as kEndInset apply to the scaled shape, and is scaled back
// afterwards.
void shapeMarkColumnEnds(PathNode* node)
{
    if (!node || !node->path || pathRecordPointsIn(node->path) == 0)
        return;
    Path* path = node->path;
    // MARK_CUT_TO holds the real corner marks while ptsMarkCorners writes its own into
    // MARK_CORNER. Those then move to MARK_CUT_FROM, where outlineOppositeEnd looks for them, and
    // the real ones return. Changing the order would lose one of the two sets.
    ptsCopyMark(path->points, path->count, MARK_CORNER, MARK_CUT_TO);
    ptsMarkCorners(1, path->points, path->count, ptIsNotConcave, 0, 150.0f);
    ptsCopyMark(path->points, path->count, MARK_CORNER, MARK_CUT_FROM);
    ptsCopyMark(path->points, path->count, MARK_CUT_TO, MARK_CORNER);
    ptsClearMarks(path->points, path->count, MARK_CUT_TO);
    EngRect r;
    rectOfPoints10(&r, path->points, path->count);
    const ShapeScale scale = shapeScaleOf(r);
    pathTranslate(path, -scale.mx, -scale.my, 0.0f);
    pathScale(path, scale.v, scale.v, 0.0f);
    outlineFindColumnEnds(path);
    // An emptied path has no points to mark or scale back. Otherwise the two borrowed marks are
    // set from the kind bits again, and the scaling is undone in reverse order: first the size,
    // then the position.
    if (pathRecordPointsIn(path) > 0) {
        ptsKindBitToMark(path->points, path->count, KIND_NEXT_TO_CUT_END, MARK_CUT_FROM);
        ptsKindBitToMark(path->points, path->count, KIND_AT_CUT_END, MARK_CUT_TO);
        pathScale(path, 1.0f / scale.v, 1.0f / scale.v, 0.0f);
        pathTranslate(path, scale.mx, scale.my, 0.0f);
    }
    // The points may have been cut down or removed, so the old rectangle cannot stay.
    if (!nodeRefreshRect(node))
        node->rect = rectEmpty();
}
