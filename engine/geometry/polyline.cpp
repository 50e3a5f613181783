// Polyline location, nearest points and sections on PointF arrays.
#include "engine/geometry/polyline.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/pointruns.h"
#include "engine/geometry/polylinenearest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// The count is widened to size_t before the multiplication, so the byte size is not computed in 32
// bits. The caller owns the block and releases it with free.
PointF* allocPoints(int32_t n)
{
    if (n < 1)
        return nullptr;
    return (PointF*)malloc((size_t)n * sizeof(PointF));
}

// Puts a into slot ia and b into slot ib of the array, keeping what they replace, and puts the
// replaced points back. Restoring goes in the reverse order of the exchange: when both slots are
// the same, the point saved second is the a written first, and the original must be written last.
struct SectionSwap {
    // The array is borrowed and modified in place, so an exchange must be followed by restore on
    // every path before the caller returns.
    PointF* points;
    int32_t ia, ib;
    PointF savedA, savedB;

    void exchange(PointF a, PointF b)
    {
        savedA = points[ia];
        points[ia] = a;
        savedB = points[ib];
        points[ib] = b;
    }
    void restore()
    {
        points[ib] = savedB;
        points[ia] = savedA;
    }
};

// Shared body of the locate operations up to finding a's segment. Returns 1 and sets *s when the
// walk goes on; 0 with *result set when the answer is already known.
int32_t locateStart(int32_t count, const PointF* points, int32_t* ia, int32_t* ib, PointF a, PointF b,
                    int32_t* s, float* result)
{
    // Both outs are cleared before the checks, so a failed search leaves 0 in them rather than
    // stale values.
    if (ia)
        *ia = 0;
    if (ib)
        *ib = 0;
    if (!points || count < 1) {
        *result = -1.0f;
        return 0;
    }
    // One point has no segment to search, so both a and b must coincide with it to give a length
    // of 0.
    if (count == 1) {
        *result = (pointsCoincide(a, points[0]) && pointsCoincide(b, points[0])) ? 0.0f : -1.0f;
        return 0;
    }
    int32_t seg = -1;
    // The first segment that accepts a wins, which settles places the polyline passes more than
    // once.
    for (int32_t i = 0; i < count - 1; ++i) {
        if (geomPointOnSegment(points[i], points[i + 1], a)) {
            seg = i;
            break;
        }
    }
    if (seg < 0) {
        *result = -1.0f;
        return 0;
    }
    // A point on a shared vertex is found on the segment ending there, but the walk has to go on
    // from the one starting there. On x = 0, 10, 20 with a at 10, the search stops at segment 0
    // and this moves it to 1. Repeated points are stepped over in the same way.
    while (seg < count - 1 && pointsCoincide(a, points[seg + 1]))
        ++seg;
    if (ia)
        *ia = seg;
    // b starts out with a's segment; callers that find b further on overwrite this.
    if (ib)
        *ib = seg;
    // From the last vertex no segment leads on, so only a b at the same place can be found.
    // Returning here also guarantees that points[*s + 1] exists whenever 1 is returned.
    if (seg == count - 1) {
        *result = pointsCoincide(b, points[seg]) ? 0.0f : -1.0f;
        return 0;
    }
    *s = seg;
    return 1;
}

} // namespace

float geomNearestOnPolyline(int32_t closed, int32_t count, const PointF* points, PointF* nearest,
                            int32_t* index, PointF p)
{
    return polylineNearestOf(closed, count, points, nearest, index, p,
                             [](PointF a, PointF b, PointF q) { return geomClosestOnSegment(a, b, q); });
}

PointF geomNearestWithRest(const PointF* points, int32_t count, const PointF** rest, int32_t* restCount,
                           PointF p)
{
    PointF nearest = p;
    int32_t index = 0;
    // Failure is reported as -1, so comparing with -0.01 separates it from any real distance. rest
    // and restCount are not written in that case.
    if (geomNearestOnPolyline(0, count, points, &nearest, &index, p) < -0.01)
        return p;
    // This points into the caller's own array and must not be freed.
    if (rest)
        *rest = points + index;
    if (restCount)
        *restCount = count - index;
    return nearest;
}

PointF geomNearestPoint(int32_t closed, const PointF* points, int32_t count, PointF p)
{
    if (!points || count < 1)
        return p;
    PointF nearest = p;
    int32_t index = 0;
    geomNearestOnPolyline(closed, count, points, &nearest, &index, p);
    return nearest;
}

PointF geomNearestVertex(const PointF* points, int32_t count, int32_t* remaining, PointF p)
{
    if (!points || count < 1)
        return p;
    if (remaining)
        *remaining = count;
    PointF cand = points[0];
    float c = pointDist(p, cand);
    if (c < 0.01)
        return cand;
    for (int32_t i = 1; i < count; ++i) {
        float d = pointDist(p, points[i]);
        // The strict comparison keeps the earlier of two equally near vertices.
        if (d < c) {
            c = d;
            cand = points[i];
            // The count includes the vertex itself: vertex 3 of 5 points leaves 2.
            if (remaining)
                *remaining = count - i;
            if (c < 0.01)
                break;
        }
    }
    return cand;
}

// Projects p onto the polyline, then walks from the start, adding whole segments until one holds
// the projected point. Where the outline passes that point several times, the first passage gives
// the length.
float geomLengthToNearest(int32_t closed, int32_t count, const PointF* points, PointF p)
{
    if (!points || count < 1)
        return -1.0f;
    PointF n = geomNearestPoint(closed, points, count, p);
    if (count == 1)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < count - 1; ++i) {
        // The on-segment test's own first step, inline: most segments end it there.
        if (geomprim::inSegmentBox(points[i], points[i + 1], n) &&
            geomPointOnSegment(points[i], points[i + 1], n))
            return sum + pointDist(points[i], n);
        sum += pointDist(points[i], points[i + 1]);
    }
    // No open segment held the point, so it is taken to lie on the closing one. On a unit square
    // from (0,0) by (1,0) and (1,1) to (0,1), the point (0,0.5) gives 3 + 0.5 = 3.5.
    if (closed)
        return sum + pointDist(points[count - 1], n);
    return sum;
}

float geomLengthBetweenNearest(int32_t closed, int32_t count, const PointF* points, PointF p1, PointF p2)
{
    if (!points || count < 1)
        return -1.0f;
    PointF n1 = p1, n2 = p2;
    int32_t i1 = 0, i2 = 0;
    if (geomNearestOnPolyline(closed, count, points, &n1, &i1, p1) < -0.01)
        return -1.0f;
    if (geomNearestOnPolyline(closed, count, points, &n2, &i2, p2) < -0.01)
        return -1.0f;
    if (pointsCoincide(n1, n2))
        return 0.0f;
    // Puts the two places in walking order, because the sum below runs from n1 forward to n2. On a
    // shared segment the distance from its start vertex decides.
    if (i2 < i1 || (i2 == i1 && pointDist(points[i1], n1) > pointDist(points[i2], n2))) {
        PointF t = n1;
        n1 = n2;
        n2 = t;
        int32_t ti = i1;
        i1 = i2;
        i2 = ti;
    }
    float total = 0.0f;
    float running = 0.0f;
    // total covers the whole outline, while running collects the part between the places. On x =
    // 0, 10, 20 with n1 at 4 and n2 at 15, running goes -4, then 6 after segment 0, then 11 with
    // the last 5.
    for (int32_t g = 0; g < count - 1; ++g) {
        float seg = pointDist(points[g], points[g + 1]);
        total += seg;
        if (g < i1 || g > i2)
            continue;
        if (g == i1)
            running = -pointDist(points[g], n1);
        if (g < i2)
            running += seg;
        if (g == i2)
            running += pointDist(points[g], n2);
    }
    if (!closed)
        return running;
    total += pointDist(points[count - 1], points[0]);
    // The loop does not reach the closing segment, index count - 1, so its share is added here. If
    // n1 lies on it too, running has not been started yet and begins with n1's negative offset.
    if (i2 == count - 1) {
        if (i1 == count - 1)
            running = -pointDist(points[count - 1], n1);
        running += pointDist(points[count - 1], n2);
    }
    // The other way round is the perimeter less this one: with total 4 and running 3, the result
    // is 1.
    if (running < total / 2)
        return running;
    return total - running;
}

float geomLocateOnPolyline(int32_t count, const PointF* points, int32_t* ia, int32_t* ib, PointF a, PointF b)
{
    int32_t s = 0;
    float result = -1.0f;
    if (!locateStart(count, points, ia, ib, a, b, &s, &result))
        return result;
    // When b shares a's segment, the plain distance is the answer, even if b lies before a. *ib
    // then stays at a's segment, also when b coincides with its end vertex.
    if (geomPointOnSegment(points[s], points[s + 1], b))
        return std::fabs(pointDist(a, b));
    // The length starts with the rest of a's segment and grows by whole segments. On x = 0, 10,
    // 20, 30 with a at 4 and b at 25 it runs 6, 16, then 21, with *ib = 2.
    result = pointDist(a, points[s + 1]);
    for (int32_t t = s + 1; t < count - 1; ++t) {
        if (geomPointOnSegment(points[t], points[t + 1], b)) {
            result += pointDist(points[t], b);
            if (ib)
                *ib = pointsCoincide(b, points[t + 1]) ? t + 1 : t;
            return std::fabs(result);
        }
        result += pointDist(points[t], points[t + 1]);
    }
    return -1.0f;
}

// Scans to the end and lets each later hit replace the earlier one. On a square of side 10 whose
// start is repeated at its end, with a 1 past the start and b at the start, the first place gives
// 1 but this gives 9 + 10 + 10 + 10 = 39.
float geomLocateLastOnPolyline(int32_t count, const PointF* points, int32_t* ia, int32_t* ib, PointF a,
                               PointF b)
{
    int32_t s = 0;
    float result = -1.0f;
    if (!locateStart(count, points, ia, ib, a, b, &s, &result))
        return result;
    bool found = false;
    float candidate = 0.0f;
    int32_t candIndex = s;
    if (geomPointOnSegment(points[s], points[s + 1], b)) {
        found = true;
        candidate = pointDist(a, b);
        candIndex = s;
    }
    float running = pointDist(a, points[s + 1]);
    for (int32_t t = s + 1; t < count - 1; ++t) {
        // Later segments accept b within a tolerance of 0.03, whereas a's own segment above uses
        // the plain test.
        if (geomPointOnSegmentTol(points[t], points[t + 1], b, 0.03f)) {
            found = true;
            candidate = running + pointDist(points[t], b);
            candIndex = t;
        }
        running += pointDist(points[t], points[t + 1]);
    }
    if (!found)
        return -1.0f;
    // A b on the end vertex is reported as that vertex, the convention the section code relies on
    // when it sizes its array.
    if (candIndex + 1 < count && pointsCoincide(b, points[candIndex + 1]))
        ++candIndex;
    if (ib)
        *ib = candIndex;
    return std::fabs(candidate);
}

// Writes a and b over the vertices around the section, so the ordinary nearest search can run on
// that part of the array without a copy. Because of this, the array must be writable and not read
// by others during the call.
PointF geomNearestOnSection(int32_t count, PointF* points, PointF a, PointF b, PointF p)
{
    PointF result = a;
    if (count < 1 || !points || pointsCoincide(a, b))
        return result;
    int32_t ia = 0, ib = 0;
    if (geomLocateOnPolyline(count, points, &ia, &ib, a, b) < -0.01 || ib < ia)
        return result;
    // b lies between vertices ib and ib + 1, so it replaces the latter; on the last vertex it
    // replaces that vertex itself. On x = 0, 10, 20, 30 with a at 4 and b at 25, the searched
    // points are 4, 10, 20, 25.
    int32_t slot = (ib == count - 1) ? ib : ib + 1;
    SectionSwap swap{points, ia, slot, {0, 0}, {0, 0}};
    swap.exchange(a, b);
    PointF nearest = a;
    int32_t index = 0;
    if (geomNearestOnPolyline(0, slot - ia + 1, points + ia, &nearest, &index, p) >= -0.01)
        result = nearest;
    swap.restore();
    return result;
}

float geomSectionFarthestFromChord(int32_t count, PointF* points, PointF* farPoint, PointF a, PointF b,
                                   PointF* foot)
{
    const float kFailed = 32767.0f;
    if (count < 1 || !points)
        return kFailed;
    // The outs get defaults before the search, so they are set even when 32767 is returned for a
    // section that cannot be located.
    if (farPoint)
        *farPoint = points[0];
    if (foot)
        *foot = a;
    PointF la = a, lb = b;
    int32_t ia = 0, ib = 0;
    // If b does not follow a, the ends are repaired: both on the polyline means it runs the other
    // way, so they are exchanged. An end that is off the polyline is replaced by the polyline's
    // own start for a, or its last point for b.
    if (geomLocateOnPolyline(count, points, &ia, &ib, la, lb) < -0.01) {
        if (geomPointOnPolyline(points, count, la)) {
            if (geomPointOnPolyline(points, count, lb)) {
                PointF t = la;
                la = lb;
                lb = t;
            } else {
                lb = points[count - 1];
            }
        } else {
            la = points[0];
            if (!geomPointOnPolyline(points, count, lb))
                lb = points[count - 1];
        }
        if (geomLocateOnPolyline(count, points, &ia, &ib, la, lb) < -0.01)
            return kFailed;
    }
    // Counts vertices ia to ib, plus the end vertex of b's segment when there is one, since that
    // slot will hold the section's end.
    int32_t size = ib - ia + 1 + (ib < count - 1 ? 1 : 0);
    if (size < 1)
        return kFailed;
    SectionSwap swap{points, ia, ia + size - 1, {0, 0}, {0, 0}};
    swap.exchange(la, lb);
    PointF bestFar = points[ia];
    PointF bestFoot = a;
    float largest = 0.0f;
    for (int32_t k = 0; k < size; ++k) {
        PointF q = points[ia + k];
        // Distances are taken to the segment between the original a and b, not to la and lb, which
        // may have been exchanged or replaced. Squares are compared and the root is taken once at
        // the end.
        PointF f = geomClosestOnSegment(a, b, q);
        float d = pointDistSquared(q, f);
        if (d > largest) {
            largest = d;
            bestFar = q;
            bestFoot = f;
        }
    }
    swap.restore();
    if (farPoint)
        *farPoint = bestFar;
    if (foot)
        *foot = bestFoot;
    return std::sqrt(largest);
}

int32_t geomAdvanceAlongPolyline(PointF* out, PointF s, float d, int32_t count, const PointF* points,
                                 int32_t* index)
{
    if (out)
        *out = s;
    if (!index || count < 1 || !points || *index < 0)
        return 0;
    // Counts the points from the start vertex on. One point leaves nowhere to walk, and an index
    // past the end gives less than 1; both return 0 with *index unchanged.
    int32_t r = count - *index;
    if (r == 1 && out)
        *out = points[count - 1];
    if (r < 2)
        return 0;
    const PointF* rest = points + *index;
    int32_t j = *index; // walk's start vertex
    PointF start = s;
    // A start off the first segment is projected onto the remaining points, which may move it to a
    // later segment. The pointer difference turns the returned position back into an index of the
    // full array.
    if (!geomPointOnSegment(rest[0], rest[1], s)) {
        const PointF* restStart = rest;
        int32_t restCount = r;
        start = geomNearestWithRest(rest, r, &restStart, &restCount, s);
        j = (int32_t)(restStart - points);
    }
    if (out)
        *out = start;
    if (d < 0.01)
        return 0;
    // The goal is measured from vertex j instead of from start, so it can be compared with sums of
    // whole segments. On x = 0, 10, 20 with start 4 and d = 9 the target is 13; the walk stops at
    // acc = 20 and steps 3 on from x = 10.
    float target = d + pointDist(points[j], start);
    int32_t prev = j;
    float lengthBefore = 0.0f;
    float acc = 0.0f;
    while (count - j > 1 && acc < target) {
        prev = j;
        lengthBefore = acc;
        acc += pointDist(points[j], points[j + 1]);
        ++j;
    }
    PointF reached;
    int32_t result;
    if (acc >= target) {
        // Overshooting by less than 0.01 lands on the vertex itself, and coinciding vertices are
        // not stepped between because they give no usable direction.
        if (pointsCoincide(points[prev], points[j]) || acc == target || acc - target < 0.01)
            reached = points[j];
        else
            reached = geomStepToward(points[prev], points[j], target - lengthBefore);
        result = 1;
    } else {
        reached = points[count - 1];
        j = count - 1;
        // Ending less than 0.01 short of the target still counts as having covered the distance.
        result = (target - acc < 0.01) ? 1 : 0;
    }
    if (out)
        *out = reached;
    // j is the end vertex of the segment reached, so the index steps back to its start unless the
    // point coincides with j. The caller can pass it in again to continue the walk.
    int32_t newIndex = pointsCoincide(reached, points[j]) ? j : j - 1;
    if (newIndex < 0)
        newIndex = 0;
    if (newIndex > count - 1)
        newIndex = count - 1;
    *index = newIndex;
    return result;
}

namespace
{

PointF* sectionBetween(const PointF* points, int32_t count, PointF a, PointF b, int32_t* outCount,
                       bool toLast)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    // A section from the shared start and end point to itself is taken as the whole outline, not
    // as a single point.
    if (pointsCoincide(a, b) && pointsCoincide(a, points[0]) &&
        pointsCoincide(points[0], points[count - 1])) {
        PointF* copy = allocPoints(count);
        if (!copy)
            return nullptr;
        memcpy(copy, points, (size_t)count * sizeof(PointF));
        if (outCount)
            *outCount = count;
        return copy;
    }
    int32_t ia = 0, ib = 0;
    float len = toLast ? geomLocateLastOnPolyline(count, points, &ia, &ib, a, b)
                       : geomLocateOnPolyline(count, points, &ia, &ib, a, b);
    // Written as a negated comparison so that a length that is not a number is refused as well.
    if (!(len > -0.01) || ib < ia || ia < 0 || ib >= count)
        return nullptr;
    // Room for vertices ia to ib plus b; a then overwrites the first. On x = 0, 10, 20, 30 with a
    // at 4 and b at 25, ia = 0 and ib = 2 give four points: 4, 10, 20, 25.
    int32_t n = ib - ia + 2;
    PointF* section = allocPoints(n);
    if (!section)
        return nullptr;
    // When ib is the last vertex, the array has one point fewer than the section needs, so the
    // copy is limited to what exists.
    int32_t avail = count - ia;
    int32_t copied = avail < n ? avail : n;
    memcpy(section, points + ia, (size_t)copied * sizeof(PointF));
    if (copied < n)
        section[n - 1] = section[copied - 1];
    section[0] = a;
    section[n - 1] = b;
    // If b falls on the vertex before it, that vertex already ends the section and b is left out
    // of the count.
    if (pointsCoincide(section[n - 2], b))
        --n;
    if (outCount)
        *outCount = n;
    return section;
}

} // namespace

PointF* geomPolylineSection(const PointF* points, int32_t count, PointF a, PointF b, int32_t* outCount)
{
    return sectionBetween(points, count, a, b, outCount, false);
}

PointF* geomPolylineSectionWrap(const PointF* points, int32_t count, PointF a, PointF b, int32_t* outCount)
{
    return sectionBetween(points, count, a, b, outCount, true);
}

PointF* geomSectionOfClosed(const PointF* points, int32_t count, PointF a, int32_t* outCount)
{
    return geomSectionOfClosedAt(points, count, a, outCount, nullptr);
}

PointF* geomSectionOfClosedAt(const PointF* points, int32_t count, PointF a, int32_t* outCount, int32_t* at)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    // A temporary copy with the first point appended lets the open search cover the closing
    // segment too. Passing a as both ends asks only for its place, and ia can then be as large as
    // count.
    PointF* work = allocPoints(count + 1);
    if (!work)
        return nullptr;
    memcpy(work, points, (size_t)count * sizeof(PointF));
    work[count] = points[0];
    int32_t ia = 0, ib = 0;
    const bool located = geomLocateOnPolyline(count + 1, work, &ia, &ib, a, a) >= -0.01;
    free(work);
    if (!located)
        return nullptr;
    PointF* ring = geomRingCutAt(points, count, a, ia, outCount);
    if (ring && at)
        *at = ia;
    return ring;
}

PointF* geomRingCutAt(const PointF* points, int32_t count, PointF a, int32_t ia, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1 || ia < 0 || ia > count)
        return nullptr;
    // The most that can be written is a, count - ia points, ia + 1 points and a again, which is
    // count + 3 whatever ia is.
    PointF* ring = allocPoints(count + 3);
    if (!ring)
        return nullptr;
    // The outline with its first point again at its end.
    auto work = [&](int32_t k) { return k < count ? points[k] : points[0]; };
    int32_t n = 0;
    ring[n++] = a;
    int32_t added = 0;
    for (int32_t k = ia + 1; k <= count; ++k) {
        ring[n++] = work(k);
        ++added;
    }
    // The first run ends with the first point and the second starts with it, so one is dropped.
    // With ia == count the first run is empty and there is nothing to drop.
    if (added > 0 && pointsCoincide(ring[n - 1], work(0)))
        --n;
    for (int32_t k = 0; k <= ia; ++k)
        ring[n++] = work(k);
    // For a square P0 to P3 cut between P1 and P2, ia is 1 and the ring is a, P2, P3, P0, P1, a.
    // If P1 coincided with a, it would close the ring by itself.
    if (!pointsCoincide(ring[n - 1], a))
        ring[n++] = a;
    if (outCount)
        *outCount = n;
    return ring;
}

PointF* geomRingFromIndex(const PointF* points, int32_t count, int32_t a, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1 || a < 0 || a >= count)
        return nullptr;
    int32_t n = count;
    if (count > 1 && pointsCoincide(points[0], points[count - 1]))
        n = count - 1;
    // Reached when a names the ignored last point, which is the same place as index 0.
    if (a >= n)
        a = 0;
    PointF* ring = allocPoints(n + 1);
    if (!ring)
        return nullptr;
    int32_t k = 0;
    for (int32_t i = a; i < n; ++i)
        ring[k++] = points[i];
    for (int32_t i = 0; i < a; ++i)
        ring[k++] = points[i];
    ring[k++] = ring[0];
    if (outCount)
        *outCount = k;
    return ring;
}

PointF* geomCopyRangeF(const PointF* points, int32_t count, int32_t b, int32_t c, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    // These tests together imply at least one point, so n below is 1 or more.
    if (!points || b < 0 || b > c || c >= count)
        return nullptr;
    int32_t n = c - b + 1;
    PointF* copy = allocPoints(n);
    if (!copy)
        return nullptr;
    memcpy(copy, points + b, (size_t)n * sizeof(PointF));
    if (outCount)
        *outCount = n;
    return copy;
}

PointF* geomConcatPoints(const PointF* points1, int32_t count1, const PointF* points2, int32_t count2,
                         const PointF* points3, int32_t count3, int32_t* outCount)
{
    return concatPointRuns(points1, count1, points2, count2, points3, count3, outCount);
}

void geomSwapPoints(PointF* a, PointF* b)
{
    if (!a || !b)
        return;
    PointF t = *a;
    *a = *b;
    *b = t;
}

int32_t geomReversePoints(PointF* points, int32_t count)
{
    if (!points || count < 1)
        return 0;
    // With an odd count the middle point stays put: 5 points need 2 exchanges.
    int32_t half = count / 2;
    for (int32_t i = 0; i < half; ++i)
        geomSwapPoints(&points[i], &points[count - 1 - i]);
    return half;
}

void geomReversePointsInPlace(PointF* points, int32_t count)
{
    geomReversePoints(points, count);
}

double geomPointsReach(const PointF* points, int32_t count)
{
    double reach = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Tested explicitly because std::max compares with less-than, so a coordinate that is not
        // a number would drop out of the maximum unnoticed.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return std::numeric_limits<double>::infinity();
        reach = std::max(reach, std::max(std::fabs(static_cast<double>(points[i].x)),
                                         std::fabs(static_cast<double>(points[i].y))));
    }
    return reach;
}

void geomRotatePoints(PointF* points, int32_t count, float cx, float cy, float angle)
{
    if (!points || count < 1)
        return;
    double a = angle / 180.0 * 3.14159265358979;
    double c = std::cos(a);
    double s = std::sin(a);
    for (int32_t i = 0; i < count; ++i) {
        // Both offsets are taken before x is overwritten, since the new y needs the old x. With y
        // up, a positive angle turns counterclockwise: 90 degrees about the origin takes (1,0) to
        // about (0,1).
        double dx = points[i].x - cx;
        double dy = points[i].y - cy;
        points[i].x = (float)(cx + dx * c - dy * s);
        points[i].y = (float)(cy + dx * s + dy * c);
    }
}
