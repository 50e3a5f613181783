// The spiral of the parallel stitch: first turn, growth turn by turn, lobes and loop removal.
#include "engine/kernels/parallelspiral.h"

#include "engine/geometry/hittest.h"
#include "engine/geometry/pointmetric.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

// Fills a closed shape with one inward spiral. parallelFirstTurn insets the ring gradually into a
// first turn and records which side is inside; growSpiral then copies such a turn into a buffer
// and has parallelGrowTurn append turns, each following the one before at one spacing. Growth ends
// when a turn leaves the bounds of the previous one, adds hardly any points, or pinches the shape
// into two lobes, which are filled by growing further spirals. Orientation, aspect, rings left and
// the recent count live in one shared state, so the orientation must be set before growing and two
// spirals cannot grow at the same time.
constexpr double kPi = 3.141592653589793;
constexpr float kTiny = 0.0001f;            // degenerate lengths, slopes and parameters
constexpr float kDropDistance = 1.4142135f; // points closer than this to the last are dropped
constexpr double kAimCosine = 0.8660254038; // cosine of 30 degrees

// Lobe spirals use this same state and overwrite the aspect, rings left and recent count. That
// works because the outer spiral either ends or starts afresh after a lobe fill.
ParallelState gState = {1, 1, 1.0f, 0};

float cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Side tests of the growth: the inside of the segment s -> s + d is cross >= 0 when the
// orientation is 1, cross < 0 when it is 0.
bool insideOfSegment(PointF s, float dx, float dy, PointF p)
{
    // For a segment running along +x and a point at greater y the cross product is positive, so
    // the point is inside for orientation 1. A point exactly on the line is inside only for
    // orientation 1.
    const float c = cross(dx, dy, p.x - s.x, p.y - s.y);
    return gState.orientation == 1 ? c >= 0 : c < 0;
}

PointF* copyPoints(const PointF* points, int32_t from, int32_t to)
{
    // The range ends before `to`. An empty or too large range gives null just like a failed
    // allocation; otherwise the caller frees the copy.
    PointF* copy = parallelNewPoints(to - from);
    if (copy)
        memcpy(copy, points + from, (size_t)(to - from) * sizeof(PointF));
    return copy;
}

// Offset of the segment s -> e moved the distance to its inside (orientation rule of the corner:
// cross >= 0 for orientation 1, <= 0 for 0), through the point `through`.
PointF insideOffset(PointF s, PointF e, PointF through, float distance)
{
    const float dx = e.x - s.x, dy = e.y - s.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no normal, so the point is returned unmoved.
    if (!(length > 0))
        return through;
    // For s (0,0), e (10,0), through s and distance 2 the first candidate is (0,2), with cross
    // product 20. Orientation 1 takes it; orientation 0 takes (0,-2).
    const float nx = -dy / length * distance, ny = dx / length * distance;
    const PointF plus{through.x + nx, through.y + ny};
    const float c = cross(dx, dy, plus.x - s.x, plus.y - s.y);
    if (gState.orientation == 1 ? c >= 0 : c <= 0)
        return plus;
    return PointF{through.x - nx, through.y - ny};
}

// Direction of the ray b -> p in radians, 0 .. 2 pi, with nearly vertical and horizontal rays
// taken as exactly so.
double rayAngle(PointF b, PointF p)
{
    const double dx = (double)p.x - b.x, dy = (double)p.y - b.y;
    if (std::fabs(dx) < kTiny)
        return dy >= 0 ? kPi / 2 : 3 * kPi / 2;
    // A ray just below the horizontal thus gives 0 instead of a value close to 2 pi.
    if (std::fabs(std::atan(dy / dx)) < kTiny)
        return dx > 0 ? 0 : kPi;
    const double a = std::atan2(dy, dx);
    return a < 0 ? a + 2 * kPi : a;
}

// Declared ahead because fillLobe calls it and it reaches fillLobe again through parallelGrowTurn:
// lobes inside lobes are filled by recursion.
PointF* growSpiral(const PointF* firstTurn, int32_t n, double spacing, int32_t* outCount,
                   int32_t cutFirstTurn, bool* outOfRoom);

// Copies points[from .. to - 1] of src, closes them with the extra point when given, grows a
// spiral inside and appends it from the end of that ring on to dst after *count. A lobe too small
// for a ring adds nothing; memory (or the size limit) running out fails.
bool fillLobe(const PointF* src, int32_t from, int32_t to, PointF* dst, int32_t* count, int32_t capacity,
              float spacing, const PointF* extra)
{
    if (to - from < 1)
        return true;
    // One place more than the range, for the extra closing point. The copy also lets src and dst
    // be the same array.
    PointF* ring = parallelNewPoints((int64_t)to - from + 1);
    if (!ring)
        return false;
    int32_t n = to - from;
    memcpy(ring, src + from, (size_t)n * sizeof(PointF));
    if (extra)
        ring[n++] = *extra;
    int32_t spiralCount = 0;
    bool outOfRoom = false;
    PointF* spiral = growSpiral(ring, n, spacing, &spiralCount, 0, &outOfRoom);
    free(ring);
    // Null without outOfRoom means the lobe was too small for a ring, which counts as success.
    if (!spiral)
        return !outOfRoom;
    const bool fits = (int64_t)*count + spiralCount < capacity;
    if (fits) {
        // The spiral starts with the n ring points; only its part from the ring's last point on is
        // appended. With n = 10 and 50 points in the spiral, 41 are copied from index 9.
        const int32_t added = spiralCount - (n - 1);
        memcpy(dst + *count, spiral + (n - 1), (size_t)added * sizeof(PointF));
        *count += added;
    }
    free(spiral);
    return fits;
}

// The first segment (j - 1 -> j) with j in [first, last] that is not degenerate; -1 when none.
int32_t firstUsableSegment(const PointF* points, int32_t first, int32_t last)
{
    // Segment j starts at point j - 1, so first must be at least 1. An empty range, first above
    // last, gives -1.
    for (int32_t j = first; j <= last; ++j)
        if (std::fabs(points[j].x - points[j - 1].x) >= kTiny ||
            std::fabs(points[j].y - points[j - 1].y) >= kTiny)
            return j;
    return -1;
}

// The advance along d from the newest point e that keeps one spacing from the segments
// (j - 1 -> j), j in [first, last]; *neck gets the limiting segment's j (or -1).
float searchAdvance(const PointF* points, int32_t first, int32_t last, PointF e, float dx, float dy,
                    float step, float ceiling, float spacing, int32_t* neck)
{
    *neck = -1;
    float t = step;
    float tried = step;
    // t counts in lengths of (dx, dy). Step 1 with ceiling 2 tries only 1; step 0.25 with ceiling
    // 1.25 tries 0.25, 0.5, 0.75 and 1. If every try is clear, the last one is the advance.
    for (; t < ceiling; t += step) {
        tried = t;
        const PointF candidate{e.x + t * dx, e.y + t * dy};
        int32_t nearest = -1;
        float nearestDistance = 0;
        for (int32_t j = first; j <= last; ++j) {
            const float sdx = points[j].x - points[j - 1].x, sdy = points[j].y - points[j - 1].y;
            if (std::fabs(sdx) < kTiny && std::fabs(sdy) < kTiny)
                continue;
            const float d = parallelSegmentDistance(points[j - 1], sdx, sdy, candidate);
            // A negative distance means the candidate does not lie beside this segment, so the
            // segment cannot limit it.
            if (d < 0 || d >= spacing)
                continue;
            if (nearest < 0 || d < nearestDistance) {
                nearest = j;
                nearestDistance = d;
            }
        }
        if (nearest < 0)
            continue;
        const PointF s = points[nearest - 1];
        const float sdx = points[nearest].x - s.x, sdy = points[nearest].y - s.y;
        float t1 = 0, t2 = 0, best = 0;
        // The larger positive solution on the inside wins. From e (5,0) along (0,10) towards the
        // segment (10,8) to (0,8) at spacing 3, the solutions are 1.1 and 0.5; for orientation 1
        // only 0.5 is inside, so the advance stops at y = 5. With no such solution it is 0.
        if (parallelSpacingSolve(e, dx, dy, s, sdx, sdy, spacing, &t1, &t2)) {
            for (float c : {t1, t2})
                if (c > 0 && c > best && insideOfSegment(s, sdx, sdy, PointF{e.x + c * dx, e.y + c * dy}))
                    best = c;
        }
        *neck = nearest;
        return best < 1.0f ? best : 1.0f;
    }
    return tried;
}

} // namespace

ParallelState* parallelState()
{
    // This is the live state, not a copy: a change made through it affects the next growth.
    return &gState;
}

PointF* parallelNewPoints(int64_t count)
{
    // Null stands for an empty request, one over the size limit, or no memory. The caller frees
    // the block.
    if (count < 1 || count > kParallelMaxPoints)
        return nullptr;
    return (PointF*)malloc((size_t)count * sizeof(PointF));
}

void parallelBounds(ParallelBounds* out, int32_t from, int32_t to, const PointF* points)
{
    *out = ParallelBounds{0, 0, 0, 0};
    // The range ends before `to`; an empty one leaves the all-zero box.
    if (from >= to)
        return;
    *out = ParallelBounds{points[from].x, points[from].x, points[from].y, points[from].y};
    for (int32_t i = from + 1; i < to; ++i) {
        out->minX = points[i].x < out->minX ? points[i].x : out->minX;
        out->maxX = points[i].x > out->maxX ? points[i].x : out->maxX;
        out->minY = points[i].y < out->minY ? points[i].y : out->minY;
        out->maxY = points[i].y > out->maxY ? points[i].y : out->maxY;
    }
}

float parallelSegmentDistance(PointF a, float dx, float dy, PointF p)
{
    const float lengthSquared = dx * dx + dy * dy;
    // Segments shorter than 0.01 have no usable direction.
    if (lengthSquared < kTiny)
        return -1;
    const float px = p.x - a.x, py = p.y - a.y;
    const float t = (px * dx + py * dy) / lengthSquared;
    // The foot of the perpendicular may lie up to a tenth of the segment's length beyond either
    // end. For a segment from (0,0) to (10,0), the point (10.5,3) gives 3 and (12,3) gives -1.
    if (!(t > -0.1f && t <= 1.1f))
        return -1;
    return std::fabs(cross(dx, dy, px, py)) / std::sqrt(lengthSquared);
}

void parallelDropClose(PointF* points, int32_t from, int32_t* count, float minDistance)
{
    if (from < 0 || *count <= from + 1)
        return;
    // Each point is compared with the last one kept, not with its neighbour in the array. With
    // points at x = 0, 1, 2, 3 and a minimum of 1.41, 0 and 2 stay. Point `from` is always kept,
    // while the final point may go.
    int32_t kept = from + 1;
    for (int32_t i = from + 1; i < *count; ++i)
        if (pointDist(points[kept - 1], points[i]) >= minDistance)
            points[kept++] = points[i];
    *count = kept;
}

float parallelLength(const PointF* points, int32_t from, int32_t to)
{
    // Open length: `to` is exclusive and no closing segment is added.
    double sum = 0;
    for (int32_t i = from; i + 1 < to; ++i)
        sum += pointDist(points[i], points[i + 1]);
    return (float)sum;
}

int32_t parallelCutLoops(PointF* points, int32_t from, int32_t* count)
{
    const int32_t n = *count;
    if (from < 0 || n <= from + 1)
        return n;
    int32_t written = from + 1;
    int32_t a = from + 1;
    while (a < n) {
        // The segment from the last written point to point a, against the later segments.
        const PointF s0 = points[written - 1];
        const float sdx = points[a].x - s0.x, sdy = points[a].y - s0.y;
        int32_t cut = -1;
        PointF crossing{0, 0};
        if (std::fabs(sdy) >= kTiny) {
            for (int32_t j = a + 1; j < n; ++j) {
                const PointF t0 = points[j - 1];
                const float tdx = points[j].x - t0.x, tdy = points[j].y - t0.y;
                if (std::fabs(tdy) < kTiny)
                    continue;
                const float den = cross(sdx, sdy, tdx, tdy);
                if (std::fabs(den) < kTiny)
                    continue;
                // u and v are the positions of the crossing along the two segments. Both must lie
                // strictly between 0 and 1, so the end point shared by neighbouring segments is
                // not taken for a crossing.
                const float u = cross(t0.x - s0.x, t0.y - s0.y, tdx, tdy) / den;
                const float v = cross(t0.x - s0.x, t0.y - s0.y, sdx, sdy) / den;
                if (u > 0 && u < 1 && v > 0 && v < 1) {
                    // The scan goes on after a hit, so the last crossing wins and the longest loop
                    // is cut in one go.
                    cut = j;
                    crossing = PointF{s0.x + u * sdx, s0.y + u * sdy};
                }
            }
        }
        if (cut >= 0) {
            // The path (0,0), (10,10), (10,0), (0,10) crosses itself at (5,5) and becomes (0,0),
            // (5,5), (0,10). The next segment tested runs from the crossing to point `cut`.
            // Writing never overtakes reading, so the work can be done in place.
            points[written++] = crossing;
            a = cut;
        } else {
            points[written++] = points[a++];
        }
    }
    *count = written;
    return written;
}

int32_t parallelFirstTurn(PointF* ring, int32_t* count, float spacing)
{
    const int32_t n = *count;
    if (!ring || n < 4)
        return 0;
    const float length = parallelLength(ring, 0, n - 2);
    // Written as a negated test so that a NaN length is refused too. Every return of 0 comes
    // before the ring or the orientation is changed.
    if (!((double)length >= 0.01))
        return 0;
    // The turn is written over the ring; the offsets are taken from the original.
    PointF* original = copyPoints(ring, 0, n);
    if (!original)
        return 0;
    double along = 0;
    for (int32_t k = 1; k <= n - 2; ++k) {
        // The inset grows with the distance travelled: halfway along the measured length it is
        // half the spacing. This lets the turn drift inwards instead of stepping in at its end.
        along += pointDist(original[k - 1], original[k]);
        PointF a, b;
        parallelOffsetVertex(original[k - 1], original[k], original[k + 1], (float)(spacing * along / length),
                             &a, &b);
        const PointF pk = original[k], next = original[k + 1];
        // Only the first vertex needs the polygon test. It fixes the orientation, from which the
        // later vertices pick their side with a single cross product.
        if (k == 1) {
            const PointF taken = geomPointInsidePolygon(a.x, a.y, original, n) ? a : b;
            gState.orientation =
                cross(next.x - pk.x, next.y - pk.y, taken.x - pk.x, taken.y - pk.y) >= 0 ? 1 : 0;
            ring[k] = taken;
        } else {
            const float c = cross(next.x - pk.x, next.y - pk.y, a.x - pk.x, a.y - pk.y);
            ring[k] = (gState.orientation == 1 ? c >= 0 : c <= 0) ? a : b;
        }
    }
    // The last point becomes the inset corner at the ring's start, a full spacing in from both the
    // last side and the new first segment, so the next turn starts inside this one.
    parallelOffsetCorner(original[n - 2], original[0], ring[1], spacing, &ring[n - 1]);
    free(original);
    return 1;
}

void parallelOffsetVertex(PointF a, PointF b, PointF c, float distance, PointF* p, PointF* q)
{
    // Half the sum of the two ray angles is the line that bisects the corner. It may point to
    // either side, so both results are returned and the caller picks one.
    const double angle = (rayAngle(b, a) + rayAngle(b, c)) / 2;
    const double cosine = std::cos(angle);
    // The tangent has no usable value for a vertical bisector, so the points go straight up and
    // down.
    if (std::fabs(cosine) < kTiny) {
        *p = PointF{b.x, b.y + distance};
        *q = PointF{b.x, b.y - distance};
        return;
    }
    const double slope = std::tan(angle);
    // distance is measured along the bisector: with slope 0.75 and distance 5, w is 4 and the
    // points are b + (4,3) and b - (4,3).
    const double w = distance / std::sqrt(slope * slope + 1);
    *p = PointF{(float)(b.x + w), (float)(b.y + slope * w)};
    *q = PointF{(float)(b.x - w), (float)(b.y - slope * w)};
}

void parallelOffsetCorner(PointF a, PointF b, PointF c, float distance, PointF* out)
{
    const float d1x = b.x - a.x, d1y = b.y - a.y; // a -> b
    const float d2x = c.x - b.x, d2y = c.y - b.y; // b -> c
    const bool vertical1 = std::fabs(d1x) < kTiny, vertical2 = std::fabs(d2x) < kTiny;
    bool parallel = vertical1 && vertical2;
    if (!vertical1 && !vertical2)
        parallel = std::fabs(d1y / d1x - d2y / d2x) < kTiny;
    const float den = cross(d1x, d1y, d2x, d2y);
    // Parallel lines have no single intersection, so b itself is moved along the normal of a -> b.
    if (parallel || den == 0) {
        *out = insideOffset(a, b, b, distance);
        return;
    }
    // Line 1 through the offset of a along a -> b, line 2 through the offset of c along b -> c.
    const PointF p1 = insideOffset(a, b, a, distance);
    const PointF p2 = insideOffset(b, c, c, distance);
    const float t = cross(p2.x - p1.x, p2.y - p1.y, d2x, d2y) / den;
    *out = PointF{p1.x + t * d1x, p1.y + t * d1y};
}

int32_t parallelSpacingSolve(PointF p, float dx, float dy, PointF s, float sdx, float sdy, float distance,
                             float* t1, float* t2)
{
    // Signed distance from the line along the unit normal (sdy, -sdx) / |sd|, turned so that it
    // matches x - (the line's x at that y) when sdy > 0, as in the line's form x = s.x + h (y - s.y).
    const double length = std::hypot((double)sdx, (double)sdy);
    if (!(length > 0))
        return 0;
    const double turn = sdy < 0 ? -1.0 : 1.0;
    const double nx = turn * sdy / length, ny = -turn * sdx / length;
    const double along = nx * dx + ny * dy;
    // Moving parallel to the line never changes the distance to it. t1 and t2 are then left unset,
    // so check the return value first.
    if (std::fabs(along) < 1e-12)
        return 0;
    // The signed distance of p from the unlimited line. t1 reaches +distance and t2 -distance;
    // either may be negative or lie beyond the segment, which the caller has to check.
    const double offset = nx * ((double)p.x - s.x) + ny * ((double)p.y - s.y);
    *t1 = (float)((distance - offset) / along);
    *t2 = (float)((-distance - offset) / along);
    return 1;
}

float parallelArea(const PointF* points, int32_t from, int32_t to)
{
    if (to - from < 2)
        return 0;
    double sum = 0;
    // Shoelace sum in which `to` is inclusive, unlike in parallelBounds and parallelLength. The
    // last edge runs from `to` back to `from`, and the sign, which depends on the winding, is
    // dropped at the end.
    for (int32_t i = from; i <= to; ++i) {
        const PointF p = points[i], q = points[i < to ? i + 1 : from];
        sum += (double)p.x * q.y - (double)q.x * p.y;
    }
    return (float)std::fabs(sum / 2);
}

int32_t parallelRingsLeft(const PointF* points, int32_t from, int32_t to, float spacing)
{
    if (!(spacing > 0))
        return 0;
    ParallelBounds b;
    parallelBounds(&b, from, to, points);
    const double w = (double)b.maxX - b.minX, h = (double)b.maxY - b.minY;
    // The shorter side of the box limits the number of rings: 100 by 40 at spacing 15 gives 2.
    const double rings = std::floor((w < h ? w : h) / spacing);
    return rings < INT32_MAX ? (rings > 0 ? (int32_t)rings : 0) : INT32_MAX;
}

float parallelAspect(const PointF* points, int32_t from, int32_t to)
{
    ParallelBounds b;
    parallelBounds(&b, from, to, points);
    const float w = b.maxX - b.minX, h = b.maxY - b.minY;
    // A flat or empty box counts as square, which avoids dividing by nearly zero. Otherwise the
    // result is the longer side over the shorter, so at least 1.
    if (!(w >= kTiny && h >= kTiny))
        return 1.0f;
    const float ratio = w / h;
    return ratio > 1 ? ratio : h / w;
}

int32_t parallelBoundsEscape(ParallelBounds old, ParallelBounds now)
{
    // Touching the old box is not an escape; passing it on one side is enough.
    return now.minX < old.minX || now.maxX > old.maxX || now.minY < old.minY || now.maxY > old.maxY;
}

void parallelRecentWindow(const PointF* points, int32_t newest, int32_t lowest, int32_t* recentCount,
                          float spacing)
{
    const PointF e = points[newest];
    // The points just laid down are naturally close to the newest one and must not be taken for a
    // neck. This is how far back along the path they count as recent: at spacing 10 and aspect 2
    // it is 40.
    const double reach = 2.0 * spacing * gState.aspect;
    const double far = reach * reach;
    // Squared distance from the newest point to the middle of segment (i - 1 -> i), or -1 when the
    // segment is too short to count.
    auto middleDistance = [&](int32_t i) -> double {
        const PointF a = points[i - 1], b = points[i];
        if (!(pointDistSquared(a, b) / 4 > kDropDistance))
            return -1;
        const double mx = ((double)a.x + b.x) / 2 - e.x, my = ((double)a.y + b.y) / 2 - e.y;
        return mx * mx + my * my;
    };
    int32_t i = newest;
    bool stopped = false;
    for (; i >= lowest + 4; --i) {
        const double here = middleDistance(i);
        if (here < 0 || !(here > far))
            continue;
        // Two consecutive segments must lie beyond the reach before the walk stops, so a single
        // far segment does not end the window.
        const double before = middleDistance(i - 1);
        if (before < 0 || !(before > far))
            continue;
        stopped = true;
        break;
    }
    if (!stopped) {
        // A turn with only a few points so far gets a window of 1, just the newest point.
        if (newest < lowest + 4)
            i = newest;
        *recentCount = newest - i + 1;
        return;
    }
    const double nearest = 16.0 * spacing * spacing;
    const double farthest = (double)spacing * gState.ringsLeft * spacing * gState.ringsLeft;
    // Widens the window while the path is between 4 spacings and ringsLeft spacings away, but not
    // into the first tenth or so of the turn. With fewer than 4 rings left no distance fits and
    // the window stays as it is.
    while (i > lowest + 3 + (newest - lowest - 3) / 10) {
        const PointF a = points[i - 1], b = points[i];
        const double mx = ((double)a.x + b.x) / 2 - e.x, my = ((double)a.y + b.y) / 2 - e.y;
        const double d = mx * mx + my * my;
        if (d < nearest || d > farthest)
            break;
        --i;
    }
    *recentCount = newest - i + 1;
}

int32_t parallelGrowTurn(PointF* points, int32_t from, int32_t* count, float spacing, int32_t capacity)
{
    const int32_t n = *count;
    // Each old segment adds at most one point, so room for the whole turn is checked once here. On
    // a return of 0, *count is unchanged.
    if ((int64_t)n + (n - 1) - from >= capacity)
        return 0;
    int32_t total = n;
    float step = 1.0f, ceiling = 2.0f;
    const double lobeArea = 9.0 * spacing * spacing;
    for (int32_t k = from; k <= n - 2; ++k) {
        const PointF e = points[total - 1];
        float dx = points[k + 1].x - points[k].x, dy = points[k + 1].y - points[k].y;
        // Leaves out the recent points, which would otherwise stop each advance at once.
        const int32_t last = total - gState.recentCount - 1;
        float advance = 0;
        int32_t neck = -1;
        bool search = true;
        const int32_t aim = firstUsableSegment(points, k + 2, last);
        if (aim >= 0) {
            PointF corner;
            // Aims at the inset corner between this segment and the next usable one, so that the
            // new turn bends where the old one does.
            parallelOffsetCorner(points[k], points[aim - 1], points[aim], spacing, &corner);
            const float vx = corner.x - e.x, vy = corner.y - e.y;
            const double v2 = (double)vx * vx + (double)vy * vy, d2 = (double)dx * dx + (double)dy * dy;
            const double dot = (double)vx * dx + (double)vy * dy;
            // If the corner is more than 30 degrees off the segment's direction, the path has
            // already reached or passed it. The advance stays 0 and the new point repeats the last
            // one.
            search = v2 > 0 && d2 > 0 && dot / std::sqrt(v2 * d2) > kAimCosine;
            // A corner three or more segment lengths away is not used as the target; the old
            // segment's own vector is kept.
            if (search && v2 < 9 * d2) {
                dx = vx;
                dy = vy;
            }
        }
        if (search)
            advance = searchAdvance(points, k + 2, last, e, dx, dy, step, ceiling, spacing, &neck);
        // Being limited by the very next segment is an ordinary corner, not a pinch.
        if (neck == k + 2)
            neck = -1;
        points[total++] = PointF{e.x + advance * dx, e.y + advance * dy};
        // A shortened advance means tight surroundings, so the next search uses finer steps; a
        // full advance returns to a single step.
        if (advance < 1.0f)
            step = advance <= 0.9f ? 0.25f : 0.5f;
        else
            step = 1.0f;
        ceiling = step + 1.0f;
        if (k == n - 2)
            parallelDropClose(points, n - 1, &total, kDropDistance);
        parallelRecentWindow(points, total - 1, n - 1, &gState.recentCount, spacing);
        if (neck < 0)
            continue;
        const int32_t j = neck;
        // Both parts must have an area of at least 9 squared spacings, or 900 at spacing 10.
        // Smaller ones are not worth a spiral of their own.
        if (j - k > 1 && total - j > 1 && parallelArea(points, k + 1, j - 1) >= lobeArea &&
            parallelArea(points, j - 1, total - 1) >= lobeArea) {
            // The shape pinches here into two lobes: fill the one ahead, then enter the other.
            const PointF newest = points[total - 1];
            if (!parallelFillLobe(points, j - 1, total, capacity, spacing, &total, -1, -1) ||
                !parallelEnterLobe(points, &total, k + 1, j, capacity, spacing, newest.x, newest.y))
                return 0;
            *count = total;
            return 2;
        }
        // No headway was possible and the parts are too small to split, so the old segments up to
        // the neck are skipped. This applies only when the neck lies in the first half of the
        // turn.
        if (advance < kTiny && j - 1 < (n - 1 + from) / 2)
            k = j - 1; // the next segment taken is j -> j + 1
    }
    *count = total;
    return 1;
}

int32_t parallelFillLobe(PointF* points, int32_t from, int32_t to, int32_t capacity, float spacing,
                         int32_t* count, float extraX, float extraY)
{
    const PointF extra{extraX, extraY};
    // The pair (-1, -1) stands for no closing point, so a real point with these coordinates cannot
    // be passed.
    const bool closed = !(extraX == -1 && extraY == -1);
    return fillLobe(points, from, to, points, count, capacity, spacing, closed ? &extra : nullptr);
}

int32_t parallelEnterLobe(PointF* points, int32_t* count, int32_t from, int32_t to, int32_t capacity,
                          float spacing, float lastX, float lastY)
{
    const int32_t q = to - from;
    if (q < 3)
        return 1;
    // A copy is needed because the two ends of the lobe are moved below while the originals in the
    // path must stay.
    PointF* lobe = copyPoints(points, from, to);
    if (!lobe)
        return 0;
    const double apart = 2.5 * spacing;
    int32_t s = 0;
    bool found = false;
    // Walks in from both ends of the lobe in quarter segments until its mouth is at least 2.5
    // spacings wide, 25 at spacing 10. A lobe that never gets that wide is left unfilled, which
    // still counts as success.
    while (!found && s <= q / 2 && s <= q - 2) {
        for (float u : {0.0f, 0.25f, 0.5f, 0.75f}) {
            const PointF l0 = lobe[s], l1 = lobe[s + 1], r0 = lobe[q - 1 - s], r1 = lobe[q - 2 - s];
            const PointF left{l0.x + u * (l1.x - l0.x), l0.y + u * (l1.y - l0.y)};
            const PointF right{r0.x + u * (r1.x - r0.x), r0.y + u * (r1.y - r0.y)};
            if (pointDist(left, right) >= apart) {
                lobe[s] = left;
                lobe[q - 1 - s] = right;
                found = true;
                break;
            }
        }
        if (!found)
            ++s;
    }
    bool result = true;
    if (found && q - 2 * s >= 3) {
        const PointF left = lobe[s], right = lobe[q - 1 - s];
        const float chord = pointDist(left, right);
        // m lies on the mouth, one spacing from its left end. The chord is at least 2.5 spacings
        // long here, so the division holds.
        const PointF m{left.x + (right.x - left.x) / chord * spacing,
                       left.y + (right.y - left.y) / chord * spacing};
        if ((int64_t)*count + 1 >= capacity) {
            result = false;
        } else {
            // A point halfway eases the path from the last stitch to m. m then closes the ring,
            // and since fillLobe appends from the ring's last point on, the lobe spiral continues
            // exactly there.
            points[(*count)++] = PointF{(lastX + m.x) / 2, (lastY + m.y) / 2};
            result = fillLobe(lobe, s, q - s, points, count, capacity, spacing, &m);
        }
    }
    free(lobe);
    return result;
}

int32_t parallelCutLoopsInPlace(PointF* points, int32_t from, int32_t to)
{
    const int32_t q = to - from;
    // Two segments that are not neighbours need at least four points.
    if (q < 4)
        return 1;
    PointF* cleaned = copyPoints(points, from, to);
    if (!cleaned)
        return 0;
    int32_t m = q;
    parallelCutLoops(cleaned, 0, &m);
    PointF* range = points + from;
    auto same = [](PointF a, PointF b) { return a.x == b.x && a.y == b.y; };
    int32_t i = 0, c = 0;
    // Puts the cleaned path back without changing the number of points, so the caller's count and
    // indexes stay valid. If a crossing X replaces B and C in A B C D, the range becomes A X D D:
    // the spare places repeat the point where both paths meet again.
    while (i < q && c < m) {
        if (same(cleaned[c], range[i])) {
            ++i;
            ++c;
            continue;
        }
        range[i++] = cleaned[c++];
        if (c >= m)
            break;
        const PointF resume = cleaned[c];
        while (i < q && !same(range[i], resume))
            range[i++] = resume;
    }
    free(cleaned);
    return 1;
}

PointF* parallelSpiral(const PointF* firstTurn, int32_t n, double spacing, int32_t* outCount,
                       int32_t cutFirstTurn)
{
    bool outOfRoom = false;
    // The caller frees the returned block. Null comes with a count of 0 and does not tell a shape
    // that is too small from a lack of memory.
    return growSpiral(firstTurn, n, spacing, outCount, cutFirstTurn, &outOfRoom);
}

namespace
{

// parallelSpiral, telling a shape without a ring to fill from memory or the size limit running out.
PointF* growSpiral(const PointF* firstTurn, int32_t n, double spacing, int32_t* outCount,
                   int32_t cutFirstTurn, bool* outOfRoom)
{
    *outCount = 0;
    *outOfRoom = false;
    if (!firstTurn || n < 2 || !(spacing > 0))
        return nullptr;
    const float space = (float)spacing;
    const int32_t rings = parallelRingsLeft(firstTurn, 0, n, space);
    // Returned with outOfRoom still false, which fillLobe takes as a lobe with nothing to fill.
    if (rings == 0)
        return nullptr;
    for (double factor = 1.0;; factor *= 2) {
        // With 5 rings and 100 points the first buffer holds 2000 points and the second 3000.
        // Growing ends at the size limit at the latest, so the loop cannot run forever.
        const double estimate = 2.0 * std::floor(factor * rings * n) + 1000;
        PointF* spiral =
            estimate <= (double)kParallelMaxPoints ? parallelNewPoints((int64_t)estimate) : nullptr;
        if (!spiral) {
            *outOfRoom = true;
            return nullptr;
        }
        const int32_t capacity = (int32_t)estimate;
        memcpy(spiral, firstTurn, (size_t)n * sizeof(PointF));
        int32_t count = n;
        // Reset for each attempt, since an earlier attempt or a lobe spiral may have left another
        // value.
        gState.recentCount = 1;
        ParallelBounds reference;
        parallelBounds(&reference, 0, n, spiral);
        int32_t start = 0;
        bool first = true;
        for (;;) {
            gState.aspect = parallelAspect(spiral, start, count);
            gState.ringsLeft = parallelRingsLeft(spiral, start, count, space);
            const int32_t before = count;
            const int32_t r = parallelGrowTurn(spiral, start, &count, space, capacity);
            // Whatever ran out, the attempt is thrown away and the spiral is grown again from the
            // first turn in a larger buffer.
            if (r == 0)
                break;
            // The last point of the old turn is also the first of the new one, so consecutive
            // turns join without a gap.
            start = before - 1;
            parallelDropClose(spiral, start, &count, kDropDistance);
            // Done once only, from the middle of the first turn to the end of the second. The
            // point count is kept, so start remains right.
            if (first && cutFirstTurn && !parallelCutLoopsInPlace(spiral, n / 2, count)) {
                free(spiral);
                *outOfRoom = true;
                return nullptr;
            }
            first = false;
            // Both lobes have been filled by spirals of their own, so there is nothing left to
            // grow.
            if (r == 2) {
                *outCount = count;
                return spiral;
            }
            // A turn that reaches outside the one before has run past the middle: it is cut back
            // and ends the spiral, also when it is the last, short turn.
            ParallelBounds turn;
            parallelBounds(&turn, start, count, spiral);
            const bool escaped = parallelBoundsEscape(reference, turn) != 0;
            if (escaped || count - before <= 2) {
                // Points are taken off the end until the rest fits. Point `start` belongs to the
                // old turn and lies within its bounds, so it is never removed.
                while (count > start && parallelBoundsEscape(reference, turn)) {
                    --count;
                    parallelBounds(&turn, start, count, spiral);
                }
                *outCount = count;
                return spiral;
            }
            // Each turn is checked against the one directly before it, so the permitted box
            // tightens as the spiral closes in.
            reference = turn;
        }
        free(spiral);
    }
}

} // namespace
