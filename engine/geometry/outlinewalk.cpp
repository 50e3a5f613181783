// Sections of PathPoint outlines and walking along them.
#include "engine/geometry/outlinewalk.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

PathPoint* allocPoints(int32_t count)
{
    if (count < 1)
        return nullptr;
    return (PathPoint*)malloc((size_t)count * sizeof(PathPoint));
}

} // namespace

// Finds the first segment holding p1, then adds up lengths until a segment holds p2. With (0,0),
// (10,0), (20,0), p1 = (5,0) and p2 = (20,0) the result is 5 + 10 = 15, with indices 0 and 2.
float geomLocateOnPolyline10(int32_t count, const PathPoint* points, int32_t* index1, int32_t* index2,
                             PathPoint p1, PathPoint p2)
{
    if (index1)
        *index1 = 0;
    if (index2)
        *index2 = 0;
    if (!points || count <= 0)
        return -1.0f;
    if (count == 1)
        return (pointsCoincide(p1, points[0]) && pointsCoincide(p2, points[0])) ? 0.0f : -1.0f;
    int32_t i = -1;
    for (int32_t k = 0; k < count - 1; ++k) {
        if (geomPointOnSegment10(points[k], points[k + 1], p1)) {
            i = k;
            break;
        }
    }
    if (i < 0)
        return -1.0f;
    // A p1 on vertex 3 is first found at the end of segment 2; this moves i on to 3, so the search
    // for p2 starts behind the vertex. It can end on the last vertex, which has no segment after
    // it and is handled separately below.
    while (i < count - 1 && pointsCoincide(points[i + 1], p1))
        ++i;
    if (index1)
        *index1 = i;
    if (index2)
        *index2 = i;
    if (i == count - 1)
        return pointsCoincide(p2, points[i]) ? 0.0f : -1.0f;
    float result;
    // On a shared segment the plain distance is taken without checking direction, so the caller
    // must pass p2 at or after p1.
    if (geomPointOnSegment10(points[i], points[i + 1], p2)) {
        result = pointDist(p1, p2);
    } else {
        result = pointDist(p1, points[i + 1]);
        int32_t t = i + 1;
        for (; t < count - 1; ++t) {
            if (geomPointOnSegment10(points[t], points[t + 1], p2))
                break;
            result += pointDist(points[t], points[t + 1]);
        }
        // The loop ran out of segments: p2 is not on the line from p1 onward, even if it lies on
        // an earlier part.
        if (t >= count - 1)
            return -1.0f;
        result += pointDist(points[t], p2);
        if (index2)
            *index2 = pointsCoincide(p2, points[t + 1]) ? t + 1 : t;
    }
    if (result > -0.01f)
        result = std::fabs(result);
    return result;
}

// Works in lengths measured from vertex start: whole segments are added until the target is
// reached or passed, then the point is interpolated inside the last one. *index is both input and
// output, so a caller can continue from the point reached.
int32_t geomAdvanceAlongPolyline10(PathPoint* out, PathPoint p, float d, int32_t count,
                                   const PathPoint* points, int32_t* index)
{
    if (out)
        *out = p;
    if (!index || !points || count < 1 || *index < 0)
        return 0;
    int32_t start = *index;
    if (count - start < 2) {
        if (out)
            *out = points[count - 1];
        return 0;
    }
    PathPoint q = p;
    if (!geomPointOnSegment10(points[start], points[start + 1], p)) {
        const PathPoint* rest = points + start;
        int32_t restCount = count - start;
        // rest is preset to the current start, so a failed search leaves start unchanged. On
        // success start moves forward to the segment holding the projection.
        geomNearestWithRest10(&q, points + start, count - start, &rest, &restCount, p);
        start = (int32_t)(rest - points);
        if (out)
            *out = q;
    }
    if (d < 0.01f) {
        if (out)
            *out = p;
        return 0;
    }
    // The part of the segment before q is added to d because the loop below sums whole segments
    // from start.
    float target = pointDist(points[start], q) + d;
    int32_t cur = start;
    int32_t prev = start;
    float sum = 0.0f;
    float previousSum = 0.0f;
    while (count - cur > 1 && sum < target) {
        prev = cur;
        previousSum = sum;
        sum += pointDist(points[cur], points[cur + 1]);
        ++cur;
    }
    PathPoint answer;
    int32_t result;
    if (sum >= target) {
        const PathPoint& a = points[prev];
        const PathPoint& c = points[cur];
        if (pointsCoincide(a, c) || sum <= target || sum - target < 0.01f) {
            answer = c;
        } else {
            // u is the ratio of the part before the target to the part after it. With vertices at
            // x = 0, 10, 20, p at 4 and d = 9, the target is 13, u = 3/7 and x = (3/7 * 20 + 10) /
            // (10/7) = 13. The test above keeps the divisor from being nearly zero.
            float u = std::fabs(target - previousSum) / std::fabs(sum - target);
            // Copying c first gives the new point c's kind and flag bytes; only x and y are then
            // replaced.
            answer = c;
            answer.x = (u * c.x + a.x) / (1.0f + u);
            answer.y = (u * c.y + a.y) / (1.0f + u);
        }
        result = 1;
    } else {
        // The polyline ended early. The last vertex is the answer, and a shortfall under 0.01
        // still counts as reached.
        cur = count - 1;
        answer = points[cur];
        result = (target - sum < 0.01f) ? 1 : 0;
    }
    int32_t newIndex = pointsCoincide(answer, points[cur]) ? cur : cur - 1;
    if (newIndex < 0)
        newIndex = 0;
    if (newIndex > count - 1)
        newIndex = count - 1;
    *index = newIndex;
    if (out)
        *out = answer;
    return result;
}

PathPoint* geomRingSection10(int32_t closed, const PathPoint* points, int32_t count, int32_t a, int32_t b,
                             int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1 || a < 0 || b < 0 || a >= count || b >= count)
        return nullptr;
    PathPoint* result;
    int32_t n;
    if (closed && b < a) {
        // Both ends are included: with count 5, a = 3 and b = 1 this is (5 + 1 - 3) % 5 + 1 = 4
        // points, namely 3, 4, 0, 1.
        n = (count + b - a) % count + 1;
        result = allocPoints(n);
        if (!result)
            return nullptr;
        int32_t k = 0;
        for (int32_t i = a; i < count; ++i)
            result[k++] = points[i];
        for (int32_t i = 0; i <= b; ++i)
            result[k++] = points[i];
    } else {
        if (b < a)
            return nullptr;
        n = b - a + 1;
        result = allocPoints(n);
        if (!result)
            return nullptr;
        memcpy(result, points + a, (size_t)n * sizeof(PathPoint));
    }
    if (outCount)
        *outCount = n;
    return result;
}

PathPoint* geomPolylineSection10(const PathPoint* points, int32_t count, PathPoint p1, PathPoint p2,
                                 int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count <= 0)
        return nullptr;
    // When both points are the shared start and end of a closed run, the whole run is meant.
    // Locating them would give a length of 0 and lose it.
    if (pointsCoincide(p1, p2) && pointsCoincide(p1, points[0]) &&
        pointsCoincide(points[0], points[count - 1])) {
        PathPoint* copy = allocPoints(count);
        if (!copy)
            return nullptr;
        memcpy(copy, points, (size_t)count * sizeof(PathPoint));
        if (outCount)
            *outCount = count;
        return copy;
    }
    int32_t i1 = 0, i2 = 0;
    if (geomLocateOnPolyline10(count, points, &i1, &i2, p1, p2) <= -0.01f)
        return nullptr;
    // Room for p1, the vertices between and p2. With vertices at x = 0, 10, 20, p1 at 5 and p2 at
    // 20, i1 = 0 and i2 = 2 give 4 slots; the fourth lies past the array and is padded, and the
    // doubled end is trimmed below to leave 5, 10, 20.
    int32_t n = i2 - i1 + 2;
    if (n < 2)
        return nullptr;
    PathPoint* section = allocPoints(n);
    if (!section)
        return nullptr;
    int32_t copied = 0;
    for (int32_t k = 0; k < n && i1 + k < count; ++k)
        section[copied++] = points[i1 + k];
    for (int32_t k = copied; k < n; ++k)
        section[k] = section[copied - 1];
    section[0] = p1;
    section[n - 1] = p2;
    if (pointsCoincide(section[n - 2], section[n - 1]))
        --n;
    if (outCount)
        *outCount = n;
    return section;
}

PathPoint* geomOutlineStartAt(const PathPoint* points, int32_t count, PathPoint p, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count <= 0)
        return nullptr;
    PathPoint* work = allocPoints(count + 1);
    if (!work)
        return nullptr;
    memcpy(work, points, (size_t)count * sizeof(PathPoint));
    // Repeating point 0 turns the closing edge into an ordinary segment, so the open polyline
    // search can find p there too.
    work[count] = points[0];
    int32_t i = 0, unused = 0;
    if (geomLocateOnPolyline10(count + 1, work, &i, &unused, p, p) <= -0.01f) {
        free(work);
        return nullptr;
    }
    PathPoint* ring = allocPoints(count + 3);
    if (!ring) {
        free(work);
        return nullptr;
    }
    int32_t n = 0;
    ring[n++] = p;
    // The run after p's segment ends with the working copy's closing point, which repeats point 0;
    // point 0 follows again at once, so that copy is left out.
    for (int32_t k = i + 1; k < count; ++k)
        ring[n++] = work[k];
    for (int32_t k = 0; k <= i; ++k)
        ring[n++] = work[k];
    // If p equals vertex i, that vertex already closes the ring. On a four-point outline, p inside
    // segment 1 gives p, 2, 3, 0, 1, p, while p on vertex 2 gives p, 3, 0, 1, 2.
    if (!pointsCoincide(ring[n - 1], p))
        ring[n++] = p;
    free(work);
    if (outCount)
        *outCount = n;
    return ring;
}

PathPoint* geomRingStartAtIndex10(const PathPoint* points, int32_t count, int32_t a, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count <= 0 || a < 0 || a >= count)
        return nullptr;
    int32_t n = count;
    if (count > 1 && pointsCoincide(points[0], points[count - 1]) && points[0].kind == points[count - 1].kind)
        n = count - 1;
    // The dropped last point repeats point 0.
    if (a >= n)
        a = 0;
    // One extra slot for the repeated start: four points with a = 2 become 2, 3, 0, 1, 2.
    PathPoint* ring = allocPoints(n + 1);
    if (!ring)
        return nullptr;
    int32_t k = 0;
    for (int32_t i = a; i < n; ++i)
        ring[k++] = points[i];
    for (int32_t i = 0; i < a; ++i)
        ring[k++] = points[i];
    ring[k++] = points[a];
    if (outCount)
        *outCount = k;
    return ring;
}

// Distances are to the chord as a segment, not an endless line, and the strict comparison keeps
// the first of equal maxima. If b and c coincide, distances are measured to b.
float geomFarthestFromChord10(int32_t count, const PathPoint* points, int32_t b, int32_t c, int32_t* index)
{
    if (!points || count <= 0 || b < 0 || b >= count || c < 0 || c >= count || c < b)
        return -1.0f;
    float largest = 0.0f;
    int32_t at = b;
    for (int32_t k = b + 1; k <= c; ++k) {
        float d = geomPointSegmentDistance10(points[b], points[c], points[k]);
        if (d < -0.01f)
            return -1.0f;
        if (d > largest) {
            largest = d;
            at = k;
        }
    }
    if (index)
        *index = at;
    return largest;
}
