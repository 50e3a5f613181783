// Rail band tests and the chord test.
#include "engine/geometry/railband.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"

#include <cmath>

namespace
{

bool railsUsable(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m)
{
    return rail1 && rail2 && k >= 1 && m >= 1;
}

// Even-odd contribution of the edge u->v for the point (x, y).
int32_t edgeCounts(PointF u, PointF v, float x, float y)
{
    // The half-open span counts a vertex shared by two edges running the same way in x once. For
    // (x, y) = (5, 3) the edge (0, 0)-(10, 10) spans 5 and passes it at height 5 >= 3, so it
    // counts 1.
    bool spans = (u.x <= x && x < v.x) || (v.x <= x && x < u.x);
    // The division below needs a real width; edges no wider than 0.01 in x contribute nothing.
    if (!spans || std::fabs(v.x - u.x) <= 0.01f)
        return 0;
    float edgeY = u.y + (x - u.x) * (v.y - u.y) / (v.x - u.x);
    return edgeY >= y ? 1 : 0;
}

// Closest point of segment ab to p replaces the candidate when strictly nearer.
void improve(PointF a, PointF b, PointF p, PointF* best, float* bestDistance)
{
    PointF c = geomClosestOnSegment(a, b, p);
    float d = pointDist(c, p);
    // Strictly nearer, so on a tie the point found first stays.
    if (d < *bestDistance) {
        *bestDistance = d;
        *best = c;
    }
}

} // namespace

// Walks the closed ring once and sums the edges lying at or above the point; an odd sum means
// inside. A one-point rail skips its loop and the two joins still close the ring.
int32_t geomPointInRailBand(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m, float x, float y)
{
    if (!railsUsable(rail1, k, rail2, m))
        return 0;
    int32_t crossings = 0;
    for (int32_t i = 0; i + 1 < k; ++i)
        crossings += edgeCounts(rail1[i], rail1[i + 1], x, y);
    crossings += edgeCounts(rail1[k - 1], rail2[m - 1], x, y);
    for (int32_t j = m - 1; j > 0; --j)
        crossings += edgeCounts(rail2[j], rail2[j - 1], x, y);
    crossings += edgeCounts(rail2[0], rail1[0], x, y);
    return crossings % 2;
}

int32_t geomPointOnRailBand(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m, float x, float y)
{
    if (!railsUsable(rail1, k, rail2, m))
        return 0;
    // The joins are passed as two-point polylines, so the four sides go through the same test with
    // the same tolerance.
    PointF startJoin[2] = {rail2[0], rail1[0]};
    PointF endJoin[2] = {rail1[k - 1], rail2[m - 1]};
    return (geomHitsPolyline(0, 2, startJoin, x, y, 0.01) || geomHitsPolyline(0, 2, endJoin, x, y, 0.01) ||
            geomHitsPolyline(0, k, rail1, x, y, 0.01) || geomHitsPolyline(0, m, rail2, x, y, 0.01))
               ? 1
               : 0;
}

float geomNearestOnRailBand(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m, PointF p,
                            PointF* out)
{
    if (!railsUsable(rail1, k, rail2, m))
        return -1.0f;
    // Starts with the join of the two first points, which exists even when both rails have a
    // single point; best is therefore defined before the first comparison.
    PointF best = geomClosestOnSegment(rail2[0], rail1[0], p);
    float bestDistance = pointDist(best, p);
    // The loops start at 1 and pair each point with the one before it, so a one-point rail adds no
    // edge.
    for (int32_t i = 1; i < k; ++i)
        improve(rail1[i], rail1[i - 1], p, &best, &bestDistance);
    improve(rail1[k - 1], rail2[m - 1], p, &best, &bestDistance);
    for (int32_t j = 1; j < m; ++j)
        improve(rail2[j], rail2[j - 1], p, &best, &bestDistance);
    if (out)
        *out = best;
    return bestDistance;
}

// Trims points equal to a or b from both ends, then tests what is left. With five points, rail[0]
// at a and rail[4] at b, the stretch 1..3 is tested, so a join that starts on the rail is not
// reported merely for touching its own end.
int32_t geomSegmentHitsRailInterior(int32_t count, const PointF* rail, PointF a, PointF b)
{
    if (!rail || count < 1)
        return 0;
    int32_t first = 0;
    int32_t last = count - 1;
    // The front trimming stops at the last point. The trimming from the back may go past first,
    // and that empty stretch returns 0.
    while (first < last && pointsCoincide(rail[first], a))
        ++first;
    while (first < last && pointsCoincide(rail[first], b))
        ++first;
    while (last >= first && pointsCoincide(rail[last], a))
        --last;
    while (last >= first && pointsCoincide(rail[last], b))
        --last;
    if (last < first)
        return 0;
    return geomSegmentHitsPolyline(last - first + 1, rail + first, a, b, nullptr);
}

// Returns a sum rather than a mean, so values compare well only between calls on the same pair of
// rails.
float geomRailsSampledGap(const PointF* rail1, int32_t k, const PointF* rail2, int32_t m)
{
    if (!railsUsable(rail1, k, rail2, m))
        return 0.0f;
    float length1 = geomPolylineLengthClosable(0, k, rail1);
    float length2 = geomPolylineLengthClosable(0, m, rail2);
    float sum = 0.0f;
    for (int32_t i = 0; i < 50; ++i) {
        // Each sample walks from the rail's start again with a fresh index. The distance is a
        // share of the rail's own length: at length 200 the step is 4 and the last sample lies at
        // 196.
        PointF p1, p2;
        int32_t index1 = 0, index2 = 0;
        int32_t reached1 =
            geomAdvanceAlongPolyline(&p1, rail1[0], (float)i * length1 / 50.0f, k, rail1, &index1);
        int32_t reached2 =
            geomAdvanceAlongPolyline(&p2, rail2[0], (float)i * length2 / 50.0f, m, rail2, &index2);
        // A sample missed on either rail adds nothing to the sum.
        if (reached1 && reached2)
            sum += pointDist(p1, p2);
    }
    return sum;
}

// Tries cheap crossing tests on the end points first and compares sampled gaps when they do not
// decide. Rail 1 must be writable, and nothing else may read it during the call.
int32_t geomRailsSameDirection(PointF* rail1, int32_t k, const PointF* rail2, int32_t m)
{
    if (!railsUsable(rail1, k, rail2, m))
        return 1;
    PointF s1 = rail1[0], e1 = rail1[k - 1];
    PointF s2 = rail2[0], e2 = rail2[m - 1];
    if (!geomSegmentIntersection(s1, s2, e1, e2, nullptr)) {
        // Joins apart and diagonals crossing mean same direction. For (0, 0)-(10, 0) and (0,
        // 5)-(10, 5) the joins are x = 0 and x = 10, and the diagonals cross at (5, 2.5).
        if (geomSegmentIntersection(s1, e2, e1, s2, nullptr))
            return 1;
        bool joinsMeet =
            geomSegmentHitsRailInterior(k, rail1, s1, s2) || geomSegmentHitsRailInterior(m, rail2, s1, s2) ||
            geomSegmentHitsRailInterior(k, rail1, e1, e2) || geomSegmentHitsRailInterior(m, rail2, e1, e2);
        if (!joinsMeet)
            return 1;
        bool diagonalsMeet =
            geomSegmentHitsRailInterior(k, rail1, s1, e2) || geomSegmentHitsRailInterior(m, rail2, s1, e2) ||
            geomSegmentHitsRailInterior(k, rail1, e1, s2) || geomSegmentHitsRailInterior(m, rail2, e1, s2);
        // The joins run into a rail while the diagonals stay clear, so pairing start with end fits
        // better.
        if (!diagonalsMeet)
            return 0;
    }
    float g1 = geomRailsSampledGap(rail1, k, rail2, m);
    geomReversePoints(rail1, k);
    float g2 = geomRailsSampledGap(rail1, k, rail2, m);
    // Restores the caller's order; no return may be placed between the two reversals.
    geomReversePoints(rail1, k);
    // The smaller gap wins, and a tie keeps the present direction.
    return g1 <= g2 ? 1 : 0;
}

int32_t geomPointsWithinChord(const PathPoint* first, const PathPoint* points, int32_t count, float tolerance)
{
    PathPoint start, end;
    int32_t from, to;
    // With first given, the chord starts outside the array, so points[0] is itself tested and two
    // points suffice. Without it points[0] is the chord's start: for count 4, points 1 and 2 are
    // tested against the chord 0-3. Fewer points leave nothing to test and pass.
    if (first) {
        if (!points || count < 2)
            return 1;
        start = *first;
        from = 0;
    } else {
        if (!points || count < 3)
            return 1;
        start = points[0];
        from = 1;
    }
    end = points[count - 1];
    to = count - 2;
    for (int32_t i = from; i <= to; ++i) {
        // A distance equal to the tolerance still passes.
        if (geomPointSegmentDistance10(start, end, points[i]) > tolerance)
            return 0;
    }
    return 1;
}
