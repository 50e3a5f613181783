// Rails from a centre line.
#include "engine/geometry/rails.h"

#include "engine/geometry/centreline.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/polyline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Offset segments of one rail: start and end point.
struct RailSegment {
    PointF a, b;
};

// A negative d moves to the other side, which is how the first rail is made from the same normal
// as the second.
PointF add(PointF p, PointF n, float d)
{
    PointF r = {p.x + n.x * d, p.y + n.y * d};
    return r;
}

float dist(PointF a, PointF b)
{
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool coincide(PointF a, PointF b)
{
    // Compared per axis, so two points up to about 0.014 apart on a diagonal still coincide.
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

PointF clampInto(PointF p, float minX, float minY, float maxX, float maxY)
{
    if (p.x < minX)
        p.x = minX;
    if (p.x > maxX)
        p.x = maxX;
    if (p.y < minY)
        p.y = minY;
    if (p.y > maxY)
        p.y = maxY;
    return p;
}

float clampRatio(float r)
{
    return r < 0 ? 0 : (r > 1 ? 1 : r);
}

// Angle at point v of a rail (180 straight on, small values a hairpin); whenNeighbourCoincides when
// a neighbour lies within the kernel's tolerance of the point.
float railAngle(const PointF* p, int32_t prev, int32_t v, int32_t next, float whenNeighbourCoincides)
{
    if (coincide(p[prev], p[v]) || coincide(p[next], p[v]))
        return whenNeighbourCoincides;
    float t = std::fabs(geomAngleAt(p[prev], p[v], p[next]));
    // Folds a reflex angle back, so 270 becomes 90 and the result does not depend on the turning
    // side.
    return t > 180 ? 360 - t : t;
}

// One untangling pass over rail `side` (0 first, 1 second) of the rungs.
void untangleRail(int32_t n, const PointF* c, PointF* rungs, int side)
{
    // Returns a reference: writing to R(i) changes the rung array, and the crossing tests below
    // see the moved points at once.
    auto R = [&](int32_t i) -> PointF& { return rungs[2 * i + side]; };
    auto cross = [&](int32_t l, int32_t m) {
        return geomRungsCross(rungs[2 * l + 1], rungs[2 * l], rungs[2 * m + 1], rungs[2 * m], nullptr);
    };
    // Bounds of the rail before anything is moved, widened by 0.1. They decide later whether a
    // computed fold point is plausible.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int32_t i = 0; i < n; ++i) {
        PointF p = R(i);
        if (i == 0 || p.x < minX)
            minX = p.x;
        if (i == 0 || p.y < minY)
            minY = p.y;
        if (i == 0 || p.x > maxX)
            maxX = p.x;
        if (i == 0 || p.y > maxY)
            maxY = p.y;
    }
    minX -= 0.1f;
    minY -= 0.1f;
    maxX += 0.1f;
    maxY += 0.1f;
    // Starts at 2 because the fold point needs the rail segment before the fold, e - 2 to e - 1.
    for (int32_t e = 2; e < n; ++e) {
        // A rail segment that runs against its centre segment, stands at a right angle to it or
        // has no length counts as folded.
        if (geomSameDirection(c[e - 1], c[e], R(e - 1), R(e)))
            continue;
        int32_t h = e + 1;
        // h ends as the end index of the first segment that runs forward again, or n when there is
        // none.
        while (h < n && !geomSameDirection(c[h - 1], c[h], R(h - 1), R(h)))
            ++h;
        PointF f;
        if (h == n) {
            // No forward segment follows, so the rest of the rail collapses onto its last point.
            f = R(n - 1);
        } else {
            // The fold point is where the line before the fold meets the line after it. With e = 3
            // and h = 4, lines R1-R2 and R3-R4 are intersected and R2 and R3 take the result.
            // Nearly parallel lines can meet far away; a point outside the bounds is replaced by
            // the start of the forward segment.
            geomLineIntersection4(R(e - 2), R(e - 1), R(h - 1), R(h), &f, nullptr, nullptr);
            if (f.x < minX || f.x > maxX || f.y < minY || f.y > maxY)
                f = R(h - 1);
        }
        for (int32_t i = e - 1; i <= h - 1; ++i)
            R(i) = f;
        // Moving points can make neighbouring rungs cross, so rungs are drawn onto f outwards,
        // first backward and then forward, until two neighbours no longer cross.
        for (int32_t l = e - 2; l >= 0 && cross(l, l + 1); --l)
            R(l) = f;
        for (int32_t l = h; l < n && cross(l, l - 1); ++l) {
            R(l) = f;
            ++h;
        }
        // With the loop's own step the scan resumes at segment h to h + 1, behind the stretch just
        // handled.
        e = h;
    }
}

} // namespace

// Turns the direction by swapping components: (0, 0) to (10, 0) gives (0, 1). Points no more than
// 0.001 apart give the tiny vector unscaled, so callers must skip such segments when they need
// length 1.
void geomUnitNormal(float x1, float y1, float x2, float y2, PointF* out)
{
    PointF v = {y1 - y2, x2 - x1};
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len > 0.001f) {
        v.x /= len;
        v.y /= len;
    }
    *out = v;
}

// Solves a + t (b - a) = c + u (d - c) by Cramer's rule; t and u may lie outside 0..1, since the
// lines are infinite. For (0, 0)-(10, 0) and (4, -5)-(4, 5), det is -100, t is 0.4, u is 0.5 and
// the point is (4, 0).
void geomLineIntersection4(PointF a, PointF b, PointF c, PointF d, PointF* out, float* t, float* u)
{
    float det = (b.x - a.x) * (c.y - d.y) - (b.y - a.y) * (c.x - d.x);
    float tt, uu;
    PointF p;
    // det grows with both segment lengths as well as with the angle, so two very short segments
    // can count as parallel at any angle.
    if (std::fabs(det) >= 0.001f) {
        tt = ((c.y - d.y) * (c.x - a.x) - (c.x - d.x) * (c.y - a.y)) / det;
        uu = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / det;
        p.x = a.x + tt * (b.x - a.x);
        p.y = a.y + tt * (b.y - a.y);
    } else {
        // Parallel lines, also two segments that reverse onto each other.
        p.x = ((a.x + b.x) / 2 + (c.x + d.x) / 2) / 2;
        // The mean of the four end points stands in for the intersection, with t and u set to the
        // end of the first segment and the start of the second.
        p.y = ((a.y + b.y) / 2 + (c.y + d.y) / 2) / 2;
        tt = 1;
        uu = 0;
    }
    *out = p;
    if (t)
        *t = tt;
    if (u)
        *u = uu;
}

// Same equations as geomLineIntersection4, but the crossing must lie on both segments, with a
// slack of 0.001 of each segment's length at its ends. Parallel rungs do not cross, even when they
// overlap.
int32_t geomRungsCross(PointF a, PointF b, PointF c, PointF d, float* t)
{
    float det = (b.x - a.x) * (c.y - d.y) - (b.y - a.y) * (c.x - d.x);
    if (std::fabs(det) < 0.001f) {
        if (t)
            *t = 0;
        return 0;
    }
    float qx = c.x - a.x, qy = c.y - a.y;
    float tt = ((c.y - d.y) * qx - (c.x - d.x) * qy) / det;
    float s = ((b.x - a.x) * qy - (b.y - a.y) * qx) / det;
    if (t)
        *t = tt;
    return s > -0.001f && s < 1.001f && tt > -0.001f && tt < 1.001f ? 1 : 0;
}

int32_t geomSameDirection(PointF a, PointF b, PointF c, PointF d)
{
    // The sign of the dot product: a right angle or a segment without length gives 0.
    return (b.x - a.x) * (d.x - c.x) + (b.y - a.y) * (d.y - c.y) > 0 ? 1 : 0;
}

void geomUntangleRails(int32_t count, const PointF* centre, PointF* rungs)
{
    // The order matters: the crossing tests read both rails, so the pass over the first rail
    // already sees the second one untangled.
    untangleRail(count, centre, rungs, 1);
    untangleRail(count, centre, rungs, 0);
}

namespace
{

// The offset loop of both rung builders. radialLimit: a mitre is pulled in only when it also lies
// farther from its offset segment's start than the centre segment is long; untangle: the folded
// stretches are drawn onto fold points afterwards; cornerMade (n entries, when given) marks each
// rung i - 1 made at the end of a segment longer than 0.001.
void offsetRungs(int32_t n, const PointF* p, float w, float r, int32_t cornerLimit, PointF* rungs,
                 bool radialLimit, bool untangle, uint8_t* cornerMade)
{
    r = clampRatio(r);
    // The two distances add up to w: w = 10 and r = 0.3 put the second rail 3 along the normal and
    // the first 7 against it.
    float d2 = w * r, d1 = (1 - r) * w;
    // Fewer than two points write no rungs at all.
    if (n < 2)
        return;
    if (cornerMade)
        memset(cornerMade, 0, (size_t)n);
    int32_t i0 = 1;
    // Finds the first segment long enough to give a direction; repeated points before it share
    // that segment's starting rung below.
    while (i0 < n && dist(p[i0], p[i0 - 1]) < 0.001f)
        ++i0;
    if (i0 == n) {
        // No segment to take a direction from: both rails stay on the points.
        for (int32_t i = 0; i < n; ++i)
            rungs[2 * i] = rungs[2 * i + 1] = p[i];
        return;
    }
    PointF nv;
    geomUnitNormal(p[i0 - 1].x, p[i0 - 1].y, p[i0].x, p[i0].y, &nv);
    RailSegment second = {add(p[i0 - 1], nv, d2), add(p[i0], nv, d2)};
    RailSegment first = {add(p[i0 - 1], nv, -d1), add(p[i0], nv, -d1)};
    PointF v = p[i0], segmentStart = p[i0 - 1];
    for (int32_t i = 0; i <= i0 - 1; ++i) {
        rungs[2 * i] = first.a;
        rungs[2 * i + 1] = second.a;
    }
    for (int32_t i = i0 + 1; i < n; ++i) {
        // A repeated point has no direction of its own, so its rung is the end of the current
        // offset segments, and first, second and v stay as they are for the next real corner.
        if (dist(p[i], p[i - 1]) < 0.001f) {
            rungs[2 * (i - 1)] = first.b;
            rungs[2 * (i - 1) + 1] = second.b;
            continue;
        }
        geomUnitNormal(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, &nv);
        RailSegment nextSecond = {add(p[i - 1], nv, d2), add(p[i], nv, d2)};
        RailSegment nextFirst = {add(p[i - 1], nv, -d1), add(p[i], nv, -d1)};
        PointF a, b;
        // The corner rung is made one step late, once the following segment is known: each rail's
        // point is where its two offset lines meet.
        geomLineIntersection4(first.a, first.b, nextFirst.a, nextFirst.b, &a, nullptr, nullptr);
        geomLineIntersection4(second.a, second.b, nextSecond.a, nextSecond.b, &b, nullptr, nullptr);
        if (cornerLimit) {
            const float centreLength = dist(v, segmentStart);
            // A mitre lies at distance d / cos(turn / 2) from the corner. A right angle gives
            // about 1.41 d and stays; the limit of 2 d is reached at a turn of 120 degrees, and
            // sharper corners are pulled in along the same ray.
            if (dist(a, v) > 2 * d1 && (!radialLimit || dist(a, first.a) > centreLength))
                a = geomStepToward(v, a, 2 * d1);
            if (dist(b, v) > 2 * d2 && (!radialLimit || dist(b, second.a) > centreLength))
                b = geomStepToward(v, b, 2 * d2);
        }
        rungs[2 * (i - 1)] = a;
        rungs[2 * (i - 1) + 1] = b;
        if (cornerMade)
            cornerMade[i - 1] = 1;
        first = nextFirst;
        second = nextSecond;
        segmentStart = p[i - 1];
        v = p[i];
    }
    // The last rung has no following segment, so it is the plain end of the last usable one.
    rungs[2 * (n - 1)] = first.b;
    rungs[2 * (n - 1) + 1] = second.b;
    if (untangle)
        geomUntangleRails(n, p, rungs);
}

} // namespace

void geomOffsetRungs(int32_t n, const PointF* p, float w, float r, int32_t cornerLimit, PointF* rungs)
{
    offsetRungs(n, p, w, r, cornerLimit, rungs, false, true, nullptr);
}

void geomOffsetRungsRadial(int32_t n, const PointF* p, float w, float r, int32_t cornerLimit, PointF* rungs,
                           uint8_t* cornerMade)
{
    offsetRungs(n, p, w, r, cornerLimit, rungs, true, false, cornerMade);
}

PointF* geomBuildRungs(int32_t n, const PointF* points, int32_t open, float w, float r, int32_t cornerLimit,
                       int32_t* rungCount)
{
    *rungCount = 0;
    if (!points || n < 2)
        return nullptr;
    // Two spare places for the points repeated on a closed line.
    PointF* p = (PointF*)malloc(sizeof(PointF) * (size_t)(n + 2));
    if (!p)
        return nullptr;
    memcpy(p, points, sizeof(PointF) * (size_t)n);
    if (!open) {
        // The seam vertex gets a mitred rung too: the line runs on over its first two points. A line
        // that already ends on its first point (as a reopened closed line does) gets only the second
        // point, so that no zero-length segment reaches the rails: it would count as a fold.
        if (dist(p[n - 1], p[0]) < 0.001f) {
            p[n] = p[1];
            n += 1;
        } else {
            p[n] = p[0];
            p[n + 1] = p[1];
            n += 2;
        }
    }
    PointF* rungs = (PointF*)malloc(sizeof(PointF) * 2 * (size_t)(3 * n + 100));
    if (!rungs) {
        free(p);
        return nullptr;
    }
    geomOffsetRungs(n, p, w, r, cornerLimit, rungs);
    int32_t count = n;
    if (!open) {
        // Begin and end on the same rung: the mitred rung of the repeated first point.
        rungs[0] = rungs[2 * (n - 2)];
        rungs[1] = rungs[2 * (n - 2) + 1];
        // The final rung only ends the run-on segment and is dropped. Four distinct points become
        // n = 6: rung 4 is the mitred seam, copied to rung 0, and rungs 0..4 are returned.
        count = n - 1;
    }
    free(p);
    *rungCount = count;
    return rungs;
}

// Looks for places where one rail stands still over three rungs while the other moves on, as
// happens around a fold point. If the moving rail is nearly straight there, its three points are
// merged into one; afterwards rungs equal to their predecessor on both rails are removed, so the
// rails stay paired and count can shrink.
void geomRailsRepairKinks(PointF* a, PointF* b, int32_t* count)
{
    if (!a || !b || !count || *count < 2)
        return;
    int32_t n = *count;
    for (int32_t i = 1; i <= n - 2; ++i) {
        bool aDead = coincide(a[i - 1], a[i]) && coincide(a[i], a[i + 1]);
        bool bDead = coincide(b[i - 1], b[i]) && coincide(b[i], b[i + 1]);
        bool aLive = !coincide(a[i - 1], a[i]) && !coincide(a[i], a[i + 1]);
        bool bLive = !coincide(b[i - 1], b[i]) && !coincide(b[i], b[i + 1]);
        PointF *live, *dead;
        if (bDead && aLive) {
            live = a;
            dead = b;
        } else if (aDead && bLive) {
            live = b;
            dead = a;
        } else {
            continue;
        }
        float angle = std::fabs(geomAngleAt(live[i - 1], live[i], live[i + 1]));
        // A moving side that bends by more than 15 degrees is a real corner around the standing
        // point and is kept.
        if (std::fabs(angle - 180) > 15)
            continue;
        // All three take the position farthest from the collapsed point, the later point winning ties.
        if (dist(live[i - 1], dead[i - 1]) <= dist(live[i], dead[i]))
            live[i - 1] = live[i];
        else
            live[i] = live[i - 1];
        if (dist(live[i + 1], dead[i + 1]) < dist(live[i], dead[i])) {
            live[i + 1] = live[i];
        } else {
            live[i - 1] = live[i + 1];
            live[i] = live[i + 1];
        }
    }
    int32_t kept = 1;
    for (int32_t j = 1; j < n; ++j) {
        // Compared with the last rung kept, not the last one read. A rung survives when either
        // rail has moved; dropping points on one rail alone would break the pairing by index.
        if (!coincide(a[j], a[kept - 1]) || !coincide(b[j], b[kept - 1])) {
            a[kept] = a[j];
            b[kept] = b[j];
            ++kept;
        }
    }
    *count = kept;
}

// Both reads and writes width: it is capped at the larger extent, so points that coincide give
// width 0. The margin on each side is twice extent plus width. A line spanning 100 by 20 with
// width 30 gets 260 left and right and 100 above and below.
int32_t geomCentreLineBox(const PointF* points, int32_t count, float* width, float* box)
{
    float minX, minY, maxX, maxY;
    if (!geomPointsExtent(points, count, &minX, &minY, &maxX, &maxY))
        return 0;
    float extW = std::fabs(maxX - minX), extH = std::fabs(maxY - minY);
    float larger = extW > extH ? extW : extH;
    if (larger < *width)
        *width = larger;
    box[0] = minX - 2 * (extW + *width);
    box[1] = minY - 2 * (extH + *width);
    box[2] = maxX + 2 * (extW + *width);
    box[3] = maxY + 2 * (extH + *width);
    return 1;
}

int32_t geomRailsFromRungs(PointF* rungs, int32_t rungCount, const float* box, PointF** firstRail,
                           int32_t* firstCount, PointF** secondRail, int32_t* secondCount)
{
    *firstRail = *secondRail = nullptr;
    *firstCount = *secondCount = 0;
    if (!rungs || rungCount < 1)
        return 0;
    PointF* a = (PointF*)malloc(sizeof(PointF) * (size_t)rungCount);
    PointF* b = (PointF*)malloc(sizeof(PointF) * (size_t)rungCount);
    if (!a || !b) {
        free(a);
        free(b);
        return 0;
    }
    // Changes the caller's rungs. Mitres can shoot far out, and clamping first lets points pressed
    // onto the same border spot merge in the next loop.
    for (int32_t i = 0; i < 2 * rungCount; ++i)
        rungs[i] = clampInto(rungs[i], box[0], box[1], box[2], box[3]);
    int32_t n = 0;
    for (int32_t i = 0; i < rungCount; ++i) {
        PointF fa = rungs[2 * i], sb = rungs[2 * i + 1];
        // The first rung is always kept, so n is at least 1 afterwards.
        if (n > 0 && coincide(fa, a[n - 1]) && coincide(sb, b[n - 1]))
            continue;
        a[n] = fa;
        b[n] = sb;
        ++n;
    }
    geomRailsRepairKinks(a, b, &n);
    *firstRail = a;
    *secondRail = b;
    *firstCount = *secondCount = n;
    return 1;
}

int32_t geomCentreLineToRails(double width, double ratio, int32_t cornerLimit, int16_t closed,
                              const PointF* points, int32_t count, PointF** firstRail, int32_t* firstCount,
                              PointF** secondRail, int32_t* secondCount)
{
    if (!firstRail || !firstCount || !secondRail || !secondCount)
        return 0;
    *firstRail = *secondRail = nullptr;
    *firstCount = *secondCount = 0;
    // Written as a negated range so that a NaN width is refused too.
    if (!(width >= 0 && width <= 2000) || !points)
        return 0;
    float w = (float)width;
    float box[4];
    // The box comes from the caller's points, before preparation and simplification, and w may
    // come back smaller; the later steps use that value.
    if (!geomCentreLineBox(points, count, &w, box))
        return 0;

    int32_t preparedCount = 0;
    PointF* prepared = geomPrepareCentreLine(closed, points, count, w, &preparedCount);
    if (!prepared)
        return 0;
    int32_t simpleCount = 0;
    // Runs before the offsetting, so the rungs are built from the simplified line; prepared can be
    // released straight after.
    PointF* simple = geomSimplifyPolyline(prepared, preparedCount, 0.1f, &simpleCount);
    free(prepared);
    if (!simple)
        return 0;
    float r = clampRatio((float)ratio);
    int32_t rungCount = 0;
    PointF* rungs = geomBuildRungs(simpleCount, simple, closed ? 0 : 1, w, r, cornerLimit, &rungCount);
    free(simple);
    if (!rungs || rungCount < 1) {
        free(rungs);
        return 0;
    }
    const int32_t ok =
        geomRailsFromRungs(rungs, rungCount, box, firstRail, firstCount, secondRail, secondCount);
    // The rails are separate allocations, owned by the caller on success; the rungs were just
    // working space.
    free(rungs);
    return ok;
}

// Cyclic copy: five points with start 2 come out as 2, 3, 4, 0, 1. The caller frees the result.
PointF* geomRotateCopyF(const PointF* points, int32_t count, int32_t start, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1 || start < 0 || start >= count)
        return nullptr;
    PointF* out = (PointF*)malloc(sizeof(PointF) * (size_t)count);
    if (!out)
        return nullptr;
    memcpy(out, points + start, sizeof(PointF) * (size_t)(count - start));
    memcpy(out + (count - start), points, sizeof(PointF) * (size_t)start);
    if (outCount)
        *outCount = count;
    return out;
}

// Replaces a sharp corner vertex on one rail by two points and repeats the opposite vertex, so
// both outputs keep the same count. Returns 1 with two malloc'd rails, or 0 with null outputs when
// nothing was split or the input or memory does not allow it.
int32_t geomRailsSplitCorners(int16_t closed, const PointF* railA, const PointF* railB, int32_t n,
                              PointF** outFirst, PointF** outSecond, int32_t* outCount, double ratio,
                              double width, int32_t angleMode, int32_t areaMode)
{
    if (outFirst)
        *outFirst = nullptr;
    if (outSecond)
        *outSecond = nullptr;
    if (outCount)
        *outCount = 0;
    if (!railA || !railB || n < 3 || !outFirst || !outSecond || !outCount)
        return 0;
    float w = (float)width, r = (float)ratio;
    PointF *a = nullptr, *b = nullptr;
    int32_t unused = 0;
    if (!closed) {
        a = geomCopyRangeF(railA, n, 0, n - 1, &unused);
        b = geomCopyRangeF(railB, n, 0, n - 1, &unused);
    } else {
        // A repeated closing rung is left out, so the modulo neighbours are real ones; it is not
        // put back in the output.
        if (coincide(railA[0], railA[n - 1]) && coincide(railB[0], railB[n - 1]))
            --n;
        int32_t s = -1;
        for (int32_t i = 0; i < n && s < 0; ++i) {
            int32_t prev = (i + n - 1) % n, next = (i + 1) % n;
            // The ring must start at a rung that is no corner, because the main loop copies the
            // first rung untested. Coinciding neighbours count as straight here, by the value 180.
            // Without such a rung the call gives up.
            bool plain = angleMode ? railAngle(railA, prev, i, next, 180) > 40 &&
                                         railAngle(railB, prev, i, next, 180) > 40
                                   : dist(railB[i], railA[i]) < 1.3f * w;
            if (plain)
                s = i;
        }
        if (s < 0)
            return 0;
        a = geomRotateCopyF(railA, n, s, &unused);
        b = geomRotateCopyF(railB, n, s, &unused);
        if (a && b && coincide(a[0], a[n - 1]) && coincide(b[0], b[n - 1]))
            --n;
    }
    if (!a || !b) {
        free(a);
        free(b);
        return 0;
    }
    bool splitA = true, splitB = true;
    if (areaMode) {
        float areaA = geomPolygonArea(a, n), areaB = geomPolygonArea(b, n);
        // Only the rail enclosing the smaller area may be split in this mode, with a tie going to
        // the first.
        splitA = areaA <= areaB;
        splitB = !splitA;
    }
    // Two places per rung are enough: the first rung is written once and each later one at most
    // twice.
    PointF* oa = (PointF*)malloc(sizeof(PointF) * 2 * (size_t)n);
    PointF* ob = (PointF*)malloc(sizeof(PointF) * 2 * (size_t)n);
    if (!oa || !ob) {
        free(oa);
        free(ob);
        free(a);
        free(b);
        return 0;
    }
    int32_t m = 0;
    oa[m] = a[0];
    ob[m] = b[0];
    ++m;
    // An open line keeps its last rung apart, since it has no next neighbour; a closed one tests
    // it with next wrapping to 0.
    int32_t last = closed ? n - 1 : n - 2;
    for (int32_t idx = 1; idx <= last; ++idx) {
        int32_t prev = (idx - 1) % n, next = (idx + 1) % n;
        float len = dist(b[idx], a[idx]);
        // Here coinciding neighbours give 0 and so count as sharp, the opposite of the start
        // search. In the other mode length decides: a mitred rung is w / cos(turn / 2) long and
        // passes 1.3 w at a turn of about 79 degrees.
        bool corner = angleMode
                          ? railAngle(a, prev, idx, next, 0) < 40 && railAngle(b, prev, idx, next, 0) < 40
                          : len > 1.3f * w;
        if (corner) {
            // Measured from the second rail by the ratio, which is the centre line's share of the
            // rung.
            PointF p = geomStepToward(b[idx], a[idx], len * r);
            PointF a1 = geomClosestOnSegment(a[prev], a[idx], p),
                   a2 = geomClosestOnSegment(a[idx], a[next], p);
            PointF b1 = geomClosestOnSegment(b[prev], b[idx], p),
                   b2 = geomClosestOnSegment(b[idx], b[next], p);
            // On the inner side of a bend both nearest points fall on the vertex; on the outer
            // side they are two feet. For a right angle with w = 10, r = 0.5 and p at the origin,
            // the outer vertex (5, 5) gives (5, 0) and (0, 5), while the inner (-5, -5) gives
            // itself twice.
            if (splitA && coincide(b1, b2) && !coincide(a1, a2)) {
                oa[m] = a1;
                ob[m++] = b[idx];
                oa[m] = a2;
                ob[m++] = b[idx];
                continue;
            }
            if (splitB && !coincide(b1, b2) && coincide(a1, a2)) {
                oa[m] = a[idx];
                ob[m++] = b1;
                oa[m] = a[idx];
                ob[m++] = b2;
                continue;
            }
        }
        oa[m] = a[idx];
        ob[m++] = b[idx];
    }
    if (!closed) {
        oa[m] = a[n - 1];
        ob[m++] = b[n - 1];
    }
    free(a);
    free(b);
    // Each split adds one rung, so an unchanged count means that no corner was replaced.
    if (m == n) {
        free(oa);
        free(ob);
        return 0;
    }
    *outFirst = oa;
    *outSecond = ob;
    *outCount = m;
    return 1;
}
