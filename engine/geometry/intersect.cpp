// Segment and polyline intersections on PointF.
#include "engine/geometry/intersect.h"

#include "engine/geometry/edgeindex.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/ptarray.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void setOut(PointF* out, PointF p)
{
    if (out)
        *out = p;
}

// Accepts a parameter up to 0.01 (in length) outside 0..1 and clamps it; false beyond that.
bool clampParameter(float* t, float lengthSquared)
{
    // The overshoot is compared squared, which saves a square root. With length 10 (lengthSquared
    // 100), t = -0.0005 overshoots by 0.005 and is clamped to 0, while t = -0.002 overshoots by
    // 0.02 and is refused.
    if (*t < 0) {
        if (*t * *t * lengthSquared > 0.0001)
            return false;
        *t = 0;
    } else if (*t > 1) {
        if ((*t - 1) * (*t - 1) * lengthSquared > 0.0001)
            return false;
        *t = 1;
    }
    return true;
}

} // namespace

// Solves a1 + t1 * d1 = a2 + t2 * d2 for the two parameters after a cheap box rejection, and falls
// back to endpoint tests when the directions are too close to parallel. out is written only when 1
// is returned.
int32_t geomSegmentIntersection(PointF a1, PointF b1, PointF a2, PointF b2, PointF* out)
{
    if (geomBoxGapSquared(a1.x, a1.y, b1.x, b1.y, a2.x, a2.y, b2.x, b2.y) > 0.0001)
        return 0;
    PointF d1{b1.x - a1.x, b1.y - a1.y};
    PointF d2{b2.x - a2.x, b2.y - a2.y};
    // The negated cross product of the two directions. It nears zero for parallel segments and
    // also for very short ones, since it scales with both lengths.
    float den = d1.x * (a2.y - b2.y) + d2.x * d1.y;
    if (std::fabs(den) < 0.01) {
        // Overlapping segments share a whole stretch, but one point is reported: the first
        // endpoint in this order that lies on the other segment. For (0, 0)-(10, 0) and (5,
        // 0)-(15, 0), b2 is off the first segment, so a2 = (5, 0) is the answer.
        if (geomPointOnSegment(a1, b1, b2)) {
            setOut(out, b2);
            return 1;
        }
        if (geomPointOnSegment(a1, b1, a2)) {
            setOut(out, a2);
            return 1;
        }
        if (geomPointOnSegment(a2, b2, a1)) {
            setOut(out, a1);
            return 1;
        }
        if (geomPointOnSegment(a2, b2, b1)) {
            setOut(out, b1);
            return 1;
        }
        return 0;
    }
    // For (0, 0)-(10, 0) and (4, -2)-(4, 2), den = -40, t1 = -16 / -40 = 0.4 and t2 = -20 / -40 =
    // 0.5, which gives the point (4, 0).
    float t1 = ((a2.x - a1.x) * (a2.y - b2.y) + d2.x * (a2.y - a1.y)) / den;
    if (!clampParameter(&t1, d1.x * d1.x + d1.y * d1.y))
        return 0;
    float t2 = (d1.x * (a2.y - a1.y) - (a2.x - a1.x) * d1.y) / den;
    if (!clampParameter(&t2, d2.x * d2.x + d2.y * d2.y))
        return 0;
    // The point is taken on the second segment with the clamped t2, so t1 serves only to accept or
    // refuse.
    setOut(out, PointF{a2.x + t2 * d2.x, a2.y + t2 * d2.y});
    return 1;
}

// Returns the first hit in index order, which need not be the one nearest to a. A single point has
// no segments and gives 0.
int32_t geomSegmentHitsPolyline(int32_t count, const PointF* points, PointF a, PointF b, PointF* out)
{
    if (!points || count < 1)
        return 0;
    for (int32_t i = 1; i < count; ++i) {
        if (geomSegmentIntersection(a, b, points[i - 1], points[i], out))
            return 1;
    }
    return 0;
}

// Finds crossings while disregarding mere contact at the ends: the segment and the polyline are
// both shortened by 0.02 at each end before they are intersected. A segment that ends square on
// the polyline then stops 0.02 short, beyond the 0.01 slack of geomSegmentIntersection.
int32_t geomSegmentCrossesPolyline(int32_t count, const PointF* points, PointF a, PointF b, PointF* out)
{
    if (!points || count < 2)
        return 0;
    // Runs of nearly coincident points at both ends are dropped, so that the first and last
    // segments are at least 0.02 long and can give up that much.
    int32_t first = 0;
    while (first < count - 1 && pointDist(points[first], points[first + 1]) < 0.02)
        ++first;
    if (first == count - 1)
        return 0;
    int32_t last = count - 1;
    while (last > first && pointDist(points[last], points[last - 1]) < 0.02)
        --last;
    int32_t n = last - first + 1;
    if (n < 2)
        return 0;
    const PointF* run = points + first;
    if (geomPolylineLength(n, run) < 0.02 || pointDist(a, b) < 0.02)
        return 0;
    PointF e1 = geomStepToward(a, b, 0.02f);
    PointF e2 = geomStepToward(b, a, 0.02f);
    // The polyline's ends moved inward, on local copies.
    PointF head = geomStepToward(run[0], run[1], 0.02f);
    PointF tail = geomStepToward(run[n - 1], run[n - 2], 0.02f);
    for (int32_t i = 1; i < n; ++i) {
        // Only the outer ends of the run are moved; inner vertices stay, so the polyline has no
        // gaps. When n is 2, the one segment uses both head and tail.
        PointF s0 = i - 1 == 0 ? head : run[i - 1];
        PointF s1 = i == n - 1 ? tail : run[i];
        if (geomSegmentIntersection(e1, e2, s0, s1, out))
            return 1;
    }
    return 0;
}

int32_t geomSegmentMeetsPolyline(int32_t closed, int32_t count, const PointF* points, PointF a, PointF b,
                                 PointF* out)
{
    if (!points || count < 1)
        return 0;
    // A single point is treated as closed, so the closing segment runs from the point to itself
    // and the point can still be met.
    if (count == 1)
        closed = 1;
    for (int32_t i = 1; i < count; ++i) {
        // The intersection's own first step, inline: most segments' boxes lie apart.
        const PointF p = points[i - 1], q = points[i];
        // The threshold must match the one in geomSegmentIntersection; a smaller one here would
        // skip segments that function accepts.
        if (geomBoxGapSquared(a.x, a.y, b.x, b.y, p.x, p.y, q.x, q.y) > 0.0001)
            continue;
        if (geomSegmentIntersection(a, b, p, q, out))
            return 1;
    }
    if (closed && geomSegmentIntersection(a, b, points[count - 1], points[0], out))
        return 1;
    // The segment's own ends get a last, looser check: the on-segment test allows 0.04 from the
    // line, where the intersection allows 0.01 past an end.
    if (geomPointOnPolylineClosable(closed, points, count, a)) {
        setOut(out, a);
        return 1;
    }
    if (geomPointOnPolylineClosable(closed, points, count, b)) {
        setOut(out, b);
        return 1;
    }
    return 0;
}

// Polylines from this many points on are indexed for the self-crossing test.
constexpr int32_t kSelfCrossingIndexed = 64;

// Walks the segments in order and returns the index i of the first one, ending at points[i + 1],
// that meets an earlier segment away from its own start; 0 means none. Segment 0 has nothing
// before it, so 0 is free for that use.
int32_t geomPolylineSelfCrossing(int32_t count, const PointF* points, PointF* out)
{
    if (!points || count < 3)
        return 0;
    bool closed = pointsCoincide(points[0], points[count - 1]);
    // Each step asks whether a segment meets the ones before it. Over a long polyline those near it
    // are found through an index of the segments, visited in their order, so the first one met is
    // the one the plain walk finds.
    GeomEdgeIndex index;
    const bool indexed = count >= kSelfCrossingIndexed && geomEdgeIndexBuild(&index, points, count);
    auto hitsBefore = [&](int32_t i, PointF a, PointF b, PointF* x) {
        // The first i + 1 points make up segments 0 to i - 1, the ones before segment i.
        if (!indexed)
            return geomSegmentHitsPolyline(i + 1, points, a, b, x);
        int32_t found = 0;
        geomEdgeIndexNearSegment(index, a, b, [&](int32_t j) {
            // Returning true ends the visit. Segments come in ascending order, so after the first
            // j >= i no earlier one can follow.
            if (j >= i)
                return true;
            found = geomSegmentIntersection(a, b, points[j], points[j + 1], x);
            return found != 0;
        });
        return found;
    };
    // End of the last segment that was not skipped. Steps are measured from here rather than from
    // points[i], so a run of tiny moves adds up to a real segment instead of being dropped piece
    // by piece.
    PointF tracked = points[1];
    int32_t answer = 0;
    PointF hit{0, 0};
    for (int32_t i = 1; i <= count - 2; ++i) {
        if (pointsCoincide(tracked, points[i + 1]))
            continue;
        PointF start = tracked;
        PointF x{0, 0};
        int32_t found = hitsBefore(i, start, points[i + 1], &x);
        tracked = points[i + 1];
        // The preceding segment ends at start, so a meeting there is the ordinary joint, not a
        // crossing.
        if (found && !pointsCoincide(x, start)) {
            answer = i;
            hit = x;
            break;
        }
    }
    // A closed polyline meets its first segment when it returns to its start, which is no crossing
    // if nothing but copies of that point follows. For the square (0, 0), (1, 0), (1, 1), (0, 1),
    // (0, 0), i = 3 hits at (0, 0) and the answer goes back to 0.
    if (answer && closed && pointsCoincide(hit, points[count - 1])) {
        bool onlyClosing = true;
        for (int32_t k = answer + 1; k < count; ++k) {
            if (!pointsCoincide(points[k], hit)) {
                onlyClosing = false;
                break;
            }
        }
        if (onlyClosing)
            answer = 0;
    }
    if (answer)
        setOut(out, hit);
    return answer;
}

// Unless two polylines meet, their least distance is reached at a vertex of one of them, so
// vertices of each are measured against the other. Returns -1 for null or empty input, and 0 with
// the same point in both outputs when they meet.
float geomPolylinesDistance(int32_t count1, const PointF* points1, PointF* out1, int32_t count2,
                            const PointF* points2, PointF* out2)
{
    if (!points1 || !points2 || count1 < 1 || count2 < 1)
        return -1.0f;
    float box1[4], box2[4];
    geomPointsExtent(points1, count1, &box1[0], &box1[1], &box1[2], &box1[3]);
    geomPointsExtent(points2, count2, &box2[0], &box2[1], &box2[2], &box2[3]);

    // The first vertex seeds best and both outputs, so they hold a valid pair even if nothing
    // nearer turns up.
    PointF nearest = points1[0];
    int32_t index = 0;
    setOut(out1, points1[0]);
    float best = geomNearestOnPolyline(0, count2, points2, &nearest, &index, points1[0]);
    setOut(out2, nearest);
    for (int32_t i = 1; i < count1; ++i) {
        PointF q = points1[i];
        PointF x{0, 0};
        if (geomSegmentHitsPolyline(count2, points2, points1[i - 1], q, &x)) {
            setOut(out1, x);
            setOut(out2, x);
            return 0.0f;
        }
        // No point of the second polyline is nearer than its box, so a vertex whose box gap is not
        // below best cannot improve it.
        if (geomBoxGap(q.x, q.y, q.x, q.y, box2[0], box2[1], box2[2], box2[3]) < best) {
            float d = geomNearestOnPolyline(0, count2, points2, &nearest, &index, q);
            if (d < best) {
                best = d;
                setOut(out1, q);
                setOut(out2, nearest);
            }
        }
    }
    // The second direction is needed because the nearest point may lie inside a segment of
    // points1. For (0, 0)-(10, 0) and (5, 3)-(5, 8) the first pass gives about 5.83; the vertex
    // (5, 3) then gives 3.
    for (int32_t i = 0; i < count2; ++i) {
        PointF q = points2[i];
        if (i > 0 && !(geomBoxGap(q.x, q.y, q.x, q.y, box1[0], box1[1], box1[2], box1[3]) < best))
            continue;
        float d = geomNearestOnPolyline(0, count1, points1, &nearest, &index, q);
        if (d < best) {
            best = d;
            setOut(out1, nearest);
            setOut(out2, q);
        }
    }
    return best;
}

// Tests each segment pair and returns a malloc'ed array that the caller must free. Null with a
// count of 0 stands both for no intersection and for refused input or failed allocation. Points
// follow the segments of points2, then those of points1.
PointF* geomPolylineIntersections(int32_t closed1, const PointF* points1, int32_t count1, int32_t closed2,
                                  const PointF* points2, int32_t count2, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    // INT32_MAX is refused because closing a polyline adds one to its count.
    if (!points1 || !points2 || count1 < 1 || count2 < 1 || count1 == INT32_MAX || count2 == INT32_MAX)
        return nullptr;
    int32_t n1 = count1 + (closed1 ? 1 : 0);
    int32_t n2 = count2 + (closed2 ? 1 : 0);
    // A pair of segments stores at most one point and there are (n1 - 1) * (n2 - 1) pairs, so this
    // room cannot run out and the loop needs no bounds check.
    size_t room = (size_t)n1 * (size_t)n2;
    if (room / (size_t)n2 != (size_t)n1 || room > SIZE_MAX / sizeof(PointF))
        return nullptr;
    PointF* copy1 = (PointF*)malloc((size_t)n1 * sizeof(PointF));
    PointF* copy2 = (PointF*)malloc((size_t)n2 * sizeof(PointF));
    PointF* found = (PointF*)malloc(room * sizeof(PointF));
    if (!copy1 || !copy2 || !found) {
        free(copy1);
        free(copy2);
        free(found);
        return nullptr;
    }
    memcpy(copy1, points1, (size_t)count1 * sizeof(PointF));
    if (closed1)
        copy1[count1] = points1[0];
    memcpy(copy2, points2, (size_t)count2 * sizeof(PointF));
    if (closed2)
        copy2[count2] = points2[0];

    int32_t stored = 0;
    for (int32_t j = 1; j < n2; ++j) {
        PointF q0 = copy2[j - 1], q1 = copy2[j];
        for (int32_t i = 1; i < n1; ++i) {
            PointF p0 = copy1[i - 1], p1 = copy1[i];
            PointF cand;
            // Endpoint contacts come before the general crossing, so a touch yields the exact
            // vertex, and parallel overlaps get a point too.
            if (geomPointOnSegment(p0, p1, q0))
                cand = q0;
            else if (geomPointOnSegment(p0, p1, q1))
                cand = q1;
            else if (geomPointOnSegment(q0, q1, p0))
                cand = p0;
            else if (geomPointOnSegment(q0, q1, p1))
                cand = p1;
            else if (!geomSegmentCrossing(p0.x, p0.y, p1.x, p1.y, q0.x, q0.y, q1.x, q1.y, &cand))
                continue;
            // A vertex contact is found again by the neighbouring segment. The comparison is with
            // the last stored point alone, so a place met again after a different point is stored
            // twice.
            if (stored > 0 && pointsCoincide(found[stored - 1], cand))
                continue;
            found[stored++] = cand;
        }
    }
    free(copy1);
    free(copy2);
    if (stored == 0) {
        free(found);
        return nullptr;
    }
    PointF* exact = (PointF*)realloc(found, (size_t)stored * sizeof(PointF));
    // A failed realloc leaves the old block valid, so the larger array is returned instead.
    if (!exact)
        exact = found;
    if (outCount)
        *outCount = stored;
    return exact;
}

// Each segment's ends must not lie strictly on the same side of the other's line. For (0, 0)-(4,
// 0) and (2, -1)-(2, 1), s1 = -4 and s2 = 4, then s3 = 4 and s4 = -4, so both products are
// negative and the lines are intersected.
int32_t geomSegmentCrossing(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
                            PointF* out)
{
    float ux = bx - ax, uy = by - ay;
    float s1 = ux * (cy - ay) - uy * (cx - ax);
    float s2 = ux * (dy - ay) - uy * (dx - ax);
    if (s1 * s2 > 0)
        return 0;
    float vx = dx - cx, vy = dy - cy;
    float s3 = vx * (ay - cy) - vy * (ax - cx);
    float s4 = vx * (by - cy) - vy * (bx - cx);
    if (s3 * s4 > 0)
        return 0;
    PointF p{0, 0};
    // Collinear segments give zero products and pass both side tests, even when they lie apart, so
    // the outcome for them rests on this call.
    if (!geomLineIntersection(ax, ay, bx, by, cx, cy, dx, dy, &p))
        return 0;
    setOut(out, p);
    return 1;
}
