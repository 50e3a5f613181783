// Segment and polyline crossings on PathPoint arrays.
#include "engine/geometry/crossings10.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/ptarray.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Finds where segments and polylines meet, how far apart two polylines are and whether two rails
// run the same way. Many of the tests rest on geomSegmentIntersection10, which forgives small
// gaps; the outline and section tests add the rule that a meeting at a, the start of the tested
// segment, does not count. geomPolylineCrossings10 uses a sign test instead and returns a malloc'd
// array, which geomSegmentCutPoints10 extends with nearest points and sorts by distance from a
// shared reference point.
PathPoint plain(float x, float y)
{
    return PathPoint{x, y, 0, 0};
}

void setOut(PathPoint* out, PathPoint p)
{
    if (out)
        *out = p;
}

// (b - a) x (c - a).
float cross(PathPoint a, PathPoint b, PathPoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The meeting of segment ab with segment cd when it is not a.
int32_t meetsAwayFrom(PathPoint a, PathPoint b, PathPoint c, PathPoint d, PathPoint* out)
{
    // A segment that starts on the outline touches it at a, and that touch must not count as a
    // crossing. b gets no such exemption, so swapping a and b can change the result.
    PathPoint m;
    if (!geomSegmentIntersection10(a, b, c, d, &m) || pointsCoincide(m, a))
        return 0;
    setOut(out, m);
    return 1;
}

// Vertex a alone as the section: on ab and not a itself.
int32_t vertexOnSegment(PathPoint v, PathPoint a, PathPoint b, PathPoint* out)
{
    if (!geomPointOnSegment10(a, b, v) || pointsCoincide(v, a))
        return 0;
    setOut(out, v);
    return 1;
}

// Reference point of the cut-point sort.
PathPoint gCutReference;

int compareByReference(const void* l, const void* r)
{
    // qsort passes no context to its comparison function, so the reference point sits in
    // gCutReference; it must be set before the sort and stay unchanged until the sort ends.
    float dl = pointDist(gCutReference, *(const PathPoint*)l);
    float dr = pointDist(gCutReference, *(const PathPoint*)r);
    return dl < dr ? -1 : (dl > dr ? 1 : 0);
}

} // namespace

int32_t geomSegmentIntersection10(PathPoint a, PathPoint b, PathPoint c, PathPoint d, PathPoint* out)
{
    if (std::fmax(a.x, b.x) < std::fmin(c.x, d.x) || std::fmax(c.x, d.x) < std::fmin(a.x, b.x) ||
        std::fmax(a.y, b.y) < std::fmin(c.y, d.y) || std::fmax(c.y, d.y) < std::fmin(a.y, b.y))
        return 0;
    PathPoint m;
    // Solves a + t (b - a) = c + s (d - c). The size of den is the product of both lengths and the
    // sine of the angle between them, so short segments count as parallel too: lengths 0.1 and
    // 0.05 at a right angle give 0.005, and only the end-point tests below are tried.
    float den = (b.x - a.x) * (c.y - d.y) + (d.x - c.x) * (b.y - a.y);
    if (std::fabs(den) >= 0.01f) {
        // This is the squared length, so t * t * lengthAB is the squared distance past a, checked
        // against 0.01 squared. On a segment 10 long, t = -0.0005 is 0.005 outside and passes; t =
        // -0.002 is 0.02 outside and fails.
        float lengthAB = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        float t = ((c.x - a.x) * (c.y - d.y) + (d.x - c.x) * (c.y - a.y)) / den;
        if (t < 0 && t * t * lengthAB > 0.0001f)
            return 0;
        if (t > 1 && (t - 1) * (t - 1) * lengthAB > 0.0001f)
            return 0;
        float lengthCD = (d.x - c.x) * (d.x - c.x) + (d.y - c.y) * (d.y - c.y);
        float s = ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / den;
        if (s < 0) {
            if (s * s * lengthCD > 0.0001f)
                return 0;
            s = 0;
        } else if (s > 1) {
            if ((s - 1) * (s - 1) * lengthCD > 0.0001f)
                return 0;
            s = 1;
        }
        m = plain(c.x + (d.x - c.x) * s, c.y + (d.y - c.y) * s);
    } else if (geomPointOnSegment10(a, b, d)) {
        m = d;
    } else if (geomPointOnSegment10(a, b, c)) {
        m = c;
    } else if (geomPointOnSegment10(c, d, a)) {
        m = a;
    } else if (geomPointOnSegment10(c, d, b)) {
        m = b;
    } else {
        return 0;
    }
    m.kind = 0;
    m.flags = 0;
    setOut(out, m);
    return 1;
}

int32_t geomSegmentsCross10(PathPoint a, PathPoint b, PathPoint c, PathPoint d, PathPoint* out)
{
    // A positive product puts c and d strictly on the same side of ab. Zero, an end on the line,
    // passes; collinear segments pass both tests, so for them geomLineIntersection10 decides.
    if (cross(a, b, c) * cross(a, b, d) > 0)
        return 0;
    if (cross(c, d, a) * cross(c, d, b) > 0)
        return 0;
    PathPoint m;
    if (!geomLineIntersection10(a, b, c, d, &m))
        return 0;
    setOut(out, m);
    return 1;
}

int32_t geomSegmentHitsPolyline10(int32_t count, const PathPoint* points, PathPoint a, PathPoint b,
                                  PathPoint* out)
{
    if (!points || count <= 0)
        return 0;
    // The first hit in polyline order is returned, which need not be the one nearest to a. A
    // single point has no segment and gives 0.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (geomSegmentIntersection10(a, b, points[i], points[i + 1], out))
            return 1;
    }
    return 0;
}

int32_t geomSegmentCrossesOutline10(int32_t closed, int32_t count, const PathPoint* points, PathPoint a,
                                    PathPoint b, PathPoint* out)
{
    if (!points || count < 2)
        return 0;
    if (count == 2)
        return meetsAwayFrom(a, b, points[0], points[1], out);
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (meetsAwayFrom(a, b, points[i], points[i + 1], out))
            return 1;
    }
    if (closed && meetsAwayFrom(a, b, points[count - 1], points[0], out))
        return 1;
    return 0;
}

int32_t geomSegmentCrossesSection10(int32_t closed, int32_t count, const PathPoint* points, int32_t from,
                                    int32_t to, PathPoint a, PathPoint b, PathPoint* out)
{
    if (!points || count <= 0 || from < 0 || from >= count || to < 0 || to >= count)
        return 0;
    if (from == to)
        return vertexOnSegment(points[from], a, b, out);
    if (closed) {
        // Walks forward with wrap-around: with count 6, from 4 and to 1, the segments are 4-5, 5-0
        // and 0-1.
        for (int32_t i = from; i != to; i = (i + 1) % count) {
            if (meetsAwayFrom(a, b, points[i], points[(i + 1) % count], out))
                return 1;
        }
        return 0;
    }
    for (int32_t i = from; i < to; ++i) {
        if (meetsAwayFrom(a, b, points[i], points[i + 1], out))
            return 1;
    }
    return 0;
}

int32_t geomSegmentCrossesSectionIf10(int32_t closed, int32_t count, PathPoint* points, int32_t from,
                                      int32_t to, PointPredicate predicate, PathPoint a, PathPoint b,
                                      PathPoint* out)
{
    if (!points || count <= 0 || from < 0 || from >= count || to < 0 || to >= count)
        return 0;
    if (from == to)
        return vertexOnSegment(points[from], a, b, out);
    if (!closed && to < from)
        return 0;
    int32_t previous = -1;
    for (int32_t i = from;; i = (i + 1) % count) {
        // Rejected points are skipped and their accepted neighbours joined directly: if 3 is
        // rejected between 2 and 5, the tested segments are 2-4 and 4-5. A null predicate accepts
        // every point.
        if (!predicate || predicate(&points[i])) {
            if (previous >= 0 && meetsAwayFrom(a, b, points[previous], points[i], out))
                return 1;
            previous = i;
        }
        if (i == to)
            break;
    }
    return 0;
}

int32_t geomSegmentCrossesPolylineStrict10(int32_t closed, int32_t count, const PathPoint* points,
                                           PathPoint a, PathPoint b, PathPoint* out)
{
    if (!points || count < 2)
        return 0;
    int32_t first = 0;
    // Near-coincident points are trimmed from both ends, so that the first two and the last two
    // points left are at least 0.02 apart and the steps below have a direction to follow.
    while (first < count - 1 && pointDist(points[first], points[first + 1]) < 0.02f)
        ++first;
    if (first == count - 1)
        return 0;
    int32_t last = count - 1;
    while (last > first && pointDist(points[last], points[last - 1]) < 0.02f)
        --last;
    int32_t n = last - first + 1;
    if (n < 2)
        return 0;
    const PathPoint* run = points + first;
    if (geomPolylineLength10(closed, n, run) < 0.02f || pointDist(a, b) < 0.02f)
        return 0;
    PathPoint e1, e2;
    // The ends of the segment, and the free ends of an open polyline, are pulled in by 0.02 so
    // that a mere touch at an end is left out. A closed run has no free ends and keeps its points.
    geomStepToward10(&e1, a, b, 0.02f);
    geomStepToward10(&e2, b, a, 0.02f);
    PathPoint head = run[0];
    PathPoint tail = run[n - 1];
    if (!closed) {
        geomStepToward10(&head, run[0], run[1], 0.02f);
        geomStepToward10(&tail, run[n - 1], run[n - 2], 0.02f);
    }
    for (int32_t i = 1; i < n; ++i) {
        PathPoint s0 = i - 1 == 0 ? head : run[i - 1];
        PathPoint s1 = i == n - 1 ? tail : run[i];
        if (geomSegmentIntersection10(e1, e2, s0, s1, out))
            return 1;
    }
    if (closed && geomSegmentIntersection10(e1, e2, head, tail, out))
        return 1;
    return 0;
}

int32_t geomLinkCrossesRail10(int32_t count, const PathPoint* points, PathPoint a, PathPoint b)
{
    if (!points || count <= 0)
        return 0;
    int32_t first = 0;
    int32_t last = count - 1;
    // Where the link ends on an end of the rail, that shared point would count as a crossing, so
    // points at a or b are peeled off both ends. Such points in the middle of the rail stay and
    // can still be hit.
    while (first <= last && pointsCoincide(points[first], a))
        ++first;
    while (first <= last && pointsCoincide(points[first], b))
        ++first;
    while (last >= first && pointsCoincide(points[last], a))
        --last;
    while (last >= first && pointsCoincide(points[last], b))
        --last;
    if (last < first)
        return 0;
    return geomSegmentHitsPolyline10(last - first + 1, points + first, a, b, nullptr);
}

PathPoint* geomPolylineCrossings10(int32_t closedA, const PathPoint* a, int32_t countA, int32_t closedB,
                                   const PathPoint* b, int32_t countB, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!a || !b || countA <= 0 || countB <= 0)
        return nullptr;
    // Each pair of segments yields at most one point, and a polyline has at most as many segments
    // as points, so this room is enough. The product is taken in 64 bits so that it cannot
    // overflow before the limit check.
    int64_t room = (int64_t)countA * (int64_t)countB;
    if (room > (int64_t)(INT32_MAX / (int32_t)sizeof(PathPoint)))
        return nullptr;
    PathPoint* found = (PathPoint*)malloc((size_t)room * sizeof(PathPoint));
    if (!found)
        return nullptr;
    // Segment i of a polyline joins point i to point i + 1; a closed one has the closing segment too.
    int32_t segmentsA = countA - 1 + (closedA ? 1 : 0);
    int32_t segmentsB = countB - 1 + (closedB ? 1 : 0);
    int32_t n = 0;
    for (int32_t j = 0; j < segmentsB; ++j) {
        PathPoint b0 = b[j], b1 = b[(j + 1) % countB];
        for (int32_t i = 0; i < segmentsA; ++i) {
            PathPoint a0 = a[i], a1 = a[(i + 1) % countA];
            PathPoint m;
            // End points lying on the other segment are tried first, so a touch at a vertex gives
            // that vertex itself, kind and flags included, and not a computed point.
            if (geomPointOnSegment10(a0, a1, b0))
                m = b0;
            else if (geomPointOnSegment10(a0, a1, b1))
                m = b1;
            else if (geomPointOnSegment10(b0, b1, a0))
                m = a0;
            else if (geomPointOnSegment10(b0, b1, a1))
                m = a1;
            else if (!geomSegmentsCross10(a0, a1, b0, b1, &m))
                continue;
            // Only the previous entry is compared, so a crossing at a vertex shared by two
            // segments can appear twice when another crossing is found in between.
            if (n > 0 && pointsCoincide(found[n - 1], m))
                continue;
            if (n < room)
                found[n++] = m;
        }
    }
    if (n == 0) {
        free(found);
        return nullptr;
    }
    PathPoint* trimmed = (PathPoint*)realloc(found, (size_t)n * sizeof(PathPoint));
    if (trimmed)
        found = trimmed;
    if (outCount)
        *outCount = n;
    return found;
}

int32_t geomFirstSelfCrossing10(int32_t closed, int32_t count, const PathPoint* points, PathPoint* out)
{
    if (!points || count <= 2)
        return 0;
    if (!closed && pointsCoincide(points[0], points[count - 1]))
        closed = 1;
    PathPoint last = points[1];
    int32_t result = 0;
    PathPoint meeting{0, 0, 0, 0};
    // last equals points[s] here. The edge from it to points[s + 1] is tested against the part
    // already walked, points[0] to points[s]; it touches the previous edge at last, so that
    // meeting is ignored. As s starts at 1, a result of 0 can mean no crossing.
    for (int32_t s = 1; s <= count - 2; ++s) {
        if (!pointsCoincide(points[s + 1], last)) {
            PathPoint m;
            if (geomSegmentHitsPolyline10(s + 1, points, last, points[s + 1], &m) &&
                !pointsCoincide(m, last)) {
                result = s;
                meeting = m;
                break;
            }
        }
        last = points[s + 1];
    }
    // Returning to the start is not a crossing. For a square stored as corners 0, 1, 2, 3, 0, the
    // edge s = 3 meets the first edge at points[4]; no later point differs from it, so the result
    // goes back to 0.
    if (result && closed && pointsCoincide(meeting, points[count - 1])) {
        bool allSame = true;
        for (int32_t k = result + 2; k < count; ++k)
            allSame = allSame && pointsCoincide(points[k], meeting);
        if (allSame)
            result = 0;
    }
    if (result)
        setOut(out, meeting);
    return result;
}

float geomPolylinesDistance10(int32_t closedA, int32_t countA, const PathPoint* a, PathPoint* outA,
                              int32_t closedB, int32_t countB, const PathPoint* b, PathPoint* outB)
{
    if (!a || !b || countA <= 0 || countB <= 0)
        return -1.0f;
    float boxA[4], boxB[4];
    geomPointsExtent10(a, countA, &boxA[0], &boxA[1], &boxA[2], &boxA[3]);
    geomPointsExtent10(b, countB, &boxB[0], &boxB[1], &boxB[2], &boxB[3]);
    PathPoint bestA = a[0];
    PathPoint bestB = b[0];
    PathPoint nearest;
    int32_t index = 0;
    float best = geomNearestOnOutline(closedB, countB, b, &nearest, &index, a[0]);
    if (best >= 0)
        bestB = nearest;
    int32_t segmentsA = countA - 1 + ((closedA && countA > 1) ? 1 : 0);
    for (int32_t i = 0; i < segmentsA; ++i) {
        PathPoint s0 = a[i], s1 = a[(i + 1) % countA];
        PathPoint m;
        if (geomSegmentHitsPolyline10(countB, b, s0, s1, &m)) {
            setOut(outA, m);
            setOut(outB, m);
            return 0.0f;
        }
        // The gap to the box of b cannot exceed the distance to b, so a point whose gap is not
        // below best is skipped. Testing vertices is enough, because two segments that do not
        // cross are closest at an end of one of them; hence the second loop over b.
        if (geomBoxGap(s1.x, s1.y, s1.x, s1.y, boxB[0], boxB[1], boxB[2], boxB[3]) < best) {
            float d = geomNearestOnOutline(closedB, countB, b, &nearest, &index, s1);
            if (d >= 0 && d < best) {
                best = d;
                bestA = s1;
                bestB = nearest;
            }
        }
    }
    for (int32_t j = 0; j < countB; ++j) {
        PathPoint q = b[j];
        if (j > 0 && !(geomBoxGap(q.x, q.y, q.x, q.y, boxA[0], boxA[1], boxA[2], boxA[3]) < best))
            continue;
        float d = geomNearestOnOutline(closedA, countA, a, &nearest, &index, q);
        if (d >= 0 && d < best) {
            best = d;
            bestA = nearest;
            bestB = q;
        }
    }
    setOut(outA, bestA);
    setOut(outB, bestB);
    return best;
}

float geomRailGapSum10(const PathPoint* p, int32_t countP, const PathPoint* q, int32_t countQ)
{
    if (!p || !q || countP <= 0 || countQ <= 0)
        return 0.0f;
    float lengthP = geomPolylineLength10(0, countP, p);
    float lengthQ = geomPolylineLength10(0, countQ, q);
    float sum = 0.0f;
    // Samples each rail at i/50 of its own length, up to 49/50, so i = 25 compares the halfway
    // points. The sum is not averaged: it serves to compare arrangements of the same two rails,
    // not as a distance.
    for (int32_t i = 0; i < 50; ++i) {
        PathPoint onP, onQ;
        int32_t indexP = 0, indexQ = 0;
        int32_t reachedP =
            geomAdvanceAlongPolyline10(&onP, p[0], (float)i * lengthP / 50.0f, countP, p, &indexP);
        int32_t reachedQ =
            geomAdvanceAlongPolyline10(&onQ, q[0], (float)i * lengthQ / 50.0f, countQ, q, &indexQ);
        if (reachedP && reachedQ)
            sum += pointDist(onP, onQ);
    }
    return sum;
}

int32_t geomRailsSameDirection10(PathPoint* p, int32_t countP, const PathPoint* q, int32_t countQ)
{
    if (!p || !q || countP <= 0 || countQ <= 0)
        return 1;
    PathPoint p0 = p[0], p1 = p[countP - 1];
    PathPoint q0 = q[0], q1 = q[countQ - 1];
    bool bySums = geomSegmentIntersection10(p0, q0, p1, q1, nullptr) != 0;
    if (!bySums) {
        // For rails (0, 0)-(10, 0) and (0, 1)-(10, 1) the links at x = 0 and x = 10 stay apart
        // while the diagonals cross, so the answer is 1. Had the links crossed, the gap sums would
        // decide.
        if (geomSegmentIntersection10(p0, q1, p1, q0, nullptr))
            return 1;
        bool joinsMeet = geomLinkCrossesRail10(countP, p, p0, q0) ||
                         geomLinkCrossesRail10(countQ, q, p0, q0) ||
                         geomLinkCrossesRail10(countP, p, p1, q1) || geomLinkCrossesRail10(countQ, q, p1, q1);
        if (!joinsMeet)
            return 1;
        bool diagonalsMeet =
            geomLinkCrossesRail10(countP, p, p0, q1) || geomLinkCrossesRail10(countQ, q, p0, q1) ||
            geomLinkCrossesRail10(countP, p, p1, q0) || geomLinkCrossesRail10(countQ, q, p1, q0);
        if (!diagonalsMeet)
            return 0;
    }
    float g1 = geomRailGapSum10(p, countP, q, countQ);
    // p is reversed in place for the second sum and then turned back, so it must be writable. With
    // p from (0, 0) to (10, 0) and q from (10, 1) to (0, 1), the reversed gaps are all 1, g2 is 50
    // and g1 is larger, giving 0. Equal sums give 1.
    geomReversePoints10(p, countP);
    float g2 = geomRailGapSum10(p, countP, q, countQ);
    geomReversePoints10(p, countP);
    return g1 <= g2 ? 1 : 0;
}

PathPoint* geomSegmentCutPoints10(int32_t closed, const PathPoint* points, int32_t count, PathPoint p1,
                                  PathPoint p2, float reach, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    p1.kind = p1.flags = 0;
    p2.kind = p2.flags = 0;
    PathPoint n1 = p1, n2 = p2;
    int32_t index = 0;
    float raw1 = geomNearestOnOutline(1, count, points, &n1, &index, p1);
    float raw2 = geomNearestOnOutline(1, count, points, &n2, &index, p2);
    // A search with a negative result is given the other distance plus 1000, which ranks it behind
    // a successful one.
    float d1 = raw1 < -0.01f ? std::fabs(raw2) + 1000.0f : raw1;
    float d2 = raw2 < -0.01f ? std::fabs(raw1) + 1000.0f : raw2;
    PathPoint candidates[2];
    int32_t candidateCount = 0;
    if (d1 < d2) {
        if (d1 <= reach)
            candidates[candidateCount++] = n1;
        if (d2 <= reach)
            candidates[candidateCount++] = n2;
    } else if (d2 < d1) {
        if (d2 <= reach)
            candidates[candidateCount++] = n2;
        if (d1 <= reach)
            candidates[candidateCount++] = n1;
    }
    PathPoint cut[2] = {p1, p2};
    int32_t crossingCount = 0;
    PathPoint* crossings = geomPolylineCrossings10(closed, points, count, 0, cut, 2, &crossingCount);
    if (!crossings) {
        if (candidateCount == 0)
            return nullptr;
        PathPoint* result = (PathPoint*)malloc((size_t)candidateCount * sizeof(PathPoint));
        if (!result)
            return nullptr;
        memcpy(result, candidates, (size_t)candidateCount * sizeof(PathPoint));
        if (outCount)
            *outCount = candidateCount;
        return result;
    }
    PathPoint* result = (PathPoint*)malloc((size_t)(crossingCount + 2) * sizeof(PathPoint));
    if (!result) {
        free(crossings);
        return nullptr;
    }
    memcpy(result, crossings, (size_t)crossingCount * sizeof(PathPoint));
    free(crossings);
    int32_t n = crossingCount;
    // Candidates come nearer first, and each accepted one joins the comparison, so when two lie
    // within reach of each other the nearer one stays. The block has two spare places for them.
    for (int32_t c = 0; c < candidateCount; ++c) {
        bool apart = true;
        for (int32_t k = 0; k < n && apart; ++k)
            apart = pointDist(result[k], candidates[c]) > reach;
        if (apart)
            result[n++] = candidates[c];
    }
    // The reference lies beyond p1, so that rising distance orders the cuts from p1 toward p2. A
    // candidate may lie behind p1; measured from p1 itself, points 3 behind and 3 ahead would tie.
    // With p1 = (0, 0), p2 = (10, 0) and reach 5 the step from p2 is 115, aiming at (-105, 0).
    geomStepToward10(&gCutReference, p2, p1, pointDist(p1, p2) + reach + 100.0f);
    qsort(result, (size_t)n, sizeof(PathPoint), compareByReference);
    if (outCount)
        *outCount = n;
    return result;
}
