// Centre-line preparation and polyline simplification.
#include "engine/geometry/centreline.h"

#include "engine/geometry/geomprim.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Tidies a centre line and thins out polylines. Preparation copies the points, opens a closed
// line, drops near-duplicates, then scans for sharp vertices and collapses nearly straight points
// around them. Collapsed points stay in the array as copies, so indices hold during the scan, and
// a second duplicate pass removes them. Simplification runs two chord tests in turn, both built on
// geomRunLeavesChord and both storing points through the append functions.
const int32_t kBlock = 64;
const float kDegToRad = 0.017453277777777776f;

float dist(PointF a, PointF b)
{
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Angle at vertex v: 180 straight on, small values a hairpin.
float theta(const PointF* p, int32_t v)
{
    // Folds a reflex angle back, so 270 and 90 both read as 90. Both neighbours are read, so v
    // must be an interior index.
    float t = std::fabs(geomAngleAt(p[v - 1], p[v], p[v + 1]));
    return t > 180 ? 360 - t : t;
}

// The same, counting a vertex with a neighbour within 0.01 as straight on.
float thetaOrStraight(const PointF* p, int32_t v)
{
    if (dist(p[v], p[v - 1]) <= 0.01f || dist(p[v + 1], p[v]) <= 0.01f)
        return 180;
    return theta(p, v);
}

// Keeps the first point and each further point that lies 0.1 or more from the last kept one.
int32_t dropNearDuplicates(PointF* p, int32_t n)
{
    if (n < 1)
        return n;
    int32_t m = 1;
    for (int32_t i = 1; i < n; ++i) {
        // The distance runs from the last kept point, so small steps add up: at x = 0, 0.06 and
        // 0.12 the second is dropped and the third kept. The last point gets no special
        // protection.
        if (dist(p[i], p[m - 1]) >= 0.1f)
            p[m++] = p[i];
    }
    return m;
}

} // namespace

int32_t ptsAppendF(PointF** points, int32_t* count, float x, float y)
{
    int32_t n = *count;
    // Capacity is not stored: it is taken to be the count rounded up to a multiple of 64. At n =
    // 64 the block counts as full and grows to 128 points, so an array trimmed to its exact size
    // must not be passed in.
    if (!*points || (n > 0 && n % kBlock == 0)) {
        int32_t room = (n / kBlock + 1) * kBlock;
        PointF* grown = (PointF*)realloc(*points, sizeof(PointF) * (size_t)room);
        if (!grown)
            return -1;
        *points = grown;
    }
    (*points)[n].x = x;
    (*points)[n].y = y;
    *count = n + 1;
    return 0;
}

int32_t ptsAppendDistinctF(PointF** points, int32_t* count, float x, float y)
{
    if (*count > 0 && *points && (*points)[*count - 1].x == x && (*points)[*count - 1].y == y)
        return 0;
    return ptsAppendF(points, count, x, y);
}

void geomStraightenNearCorner(PointF* p, int32_t a, int32_t k, int32_t b, float reach)
{
    float s = 0;
    // Walks back from the corner until the summed edge length passes reach, and moves a up to the
    // last vertex still inside it.
    for (int32_t i = k; i >= a + 1; --i) {
        s += dist(p[i - 1], p[i]);
        if (s > reach) {
            a = i;
            break;
        }
    }
    if (k - a > 1) {
        // Runs away from the corner so that copies can chain: once p[k - 1] has the corner's
        // position, p[k - 2] is judged against that and can take it too. With a = 5 and k = 10,
        // vertices 9, 8 and 7 are candidates.
        for (int32_t j = k - 1; j >= a + 2; --j) {
            if (thetaOrStraight(p, j) > 170)
                p[j] = p[j + 1];
        }
    }
    s = 0;
    for (int32_t i = k; i <= b - 1; ++i) {
        s += dist(p[i + 1], p[i]);
        if (s > reach) {
            b = i;
            break;
        }
    }
    if (b - k > 1) {
        for (int32_t j = k + 1; j <= b - 2; ++j) {
            if (thetaOrStraight(p, j) > 170)
                p[j] = p[j - 1];
        }
    }
}

PointF* geomPrepareCentreLine(int16_t closed, const PointF* points, int32_t n, float w, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || n < 2)
        return nullptr;
    PointF* p = (PointF*)malloc(sizeof(PointF) * (size_t)(n + 2));
    if (!p)
        return nullptr;
    int32_t m = n;
    if (!closed) {
        memcpy(p, points, sizeof(PointF) * (size_t)n);
    } else {
        // Reopen at the middle of the longest edge (the first of equals), the closing edge included.
        int32_t b = 0;
        float longest = dist(points[0], points[1 % n]);
        for (int32_t i = 1; i < n; ++i) {
            float len = dist(points[i], points[(i + 1) % n]);
            if (len > longest) {
                longest = len;
                b = i;
            }
        }
        // The seam point is stored at both ends, hence the two extra places in the block. With n =
        // 4 and b = 1 the copy reads mid, 2, 3, 0, 1, mid.
        PointF mid = geomMidpoint(points[b], points[(b + 1) % n]);
        m = 0;
        p[m++] = mid;
        for (int32_t i = b + 1; i < n; ++i)
            p[m++] = points[i];
        for (int32_t i = 0; i <= b; ++i)
            p[m++] = points[i];
        p[m++] = mid;
    }
    m = dropNearDuplicates(p, m);

    // Corner scan: straighten the stretch around each sharp vertex, bounded by the previous corner
    // and the next sharp vertex.
    int32_t prev = 0, k = 0, i = 0;
    float t;
    while (true) {
        ++i;
        t = 45;
        // prev equals k only until the first sharp vertex is found; later rounds take over the
        // previous e as their k.
        if (prev == k) {
            if (i >= m - 1)
                break;
            t = theta(p, i);
            if (t > 90) {
                if (i < m - 1)
                    continue;
                break;
            }
            k = i;
        }
        int32_t e = k;
        for (int32_t j = k + 1; j <= m - 2; ++j) {
            t = theta(p, j);
            if (t <= 90) {
                e = j;
                break;
            }
        }
        bool last = false;
        if (e == k) {
            e = m - 1;
            last = true;
        }
        if (prev < k && k < e) {
            float tn = std::tan(t / 2 * kDegToRad);
            // The reach is held between w and 3w: t = 90 gives 1.5w, while t = 30 gives about 4.2w
            // and is cut to 3w. The 0.01 test avoids dividing by a tangent near zero.
            float reach = std::fabs(tn) > 0.01f ? w / std::fabs(tn) + w / 2 : 3 * w;
            if (reach < w)
                reach = w;
            if (reach > 3 * w)
                reach = 3 * w;
            geomStraightenNearCorner(p, prev, k, e, reach);
        }
        prev = k;
        k = e;
        i = e;
        if (last || i >= m - 1)
            break;
    }
    m = dropNearDuplicates(p, m);
    if (outCount)
        *outCount = m;
    return p;
}

int32_t geomRunLeavesChord(const PointF* p, int32_t n, float tolerance)
{
    if (!p || n < 3)
        return 0;
    for (int32_t i = 1; i <= n - 2; ++i) {
        if (geomPointSegmentDistance(p[0], p[n - 1], p[i]) > tolerance)
            return 1;
    }
    return 0;
}

// Keeps the first point, the anchors that pickAnchors hands to keep, and the last point (each only
// where it differs from the one before); a failed append frees the result.
template <class PickAnchors>
static PointF* simplifyKeepingEnds(const PointF* p, int32_t n, int32_t* outCount, PickAnchors pickAnchors)
{
    if (outCount)
        *outCount = 0;
    if (!p || n < 1)
        return nullptr;
    PointF* out = nullptr;
    int32_t count = 0;
    auto keep = [&out, &count](PointF q) { return ptsAppendDistinctF(&out, &count, q.x, q.y) == 0; };
    bool ok = keep(p[0]);
    if (ok && n > 1) {
        ok = pickAnchors(keep);
        if (ok)
            ok = keep(p[n - 1]);
    }
    if (!ok) {
        free(out);
        return nullptr;
    }
    if (outCount)
        *outCount = count;
    return out;
}

PointF* geomSimplifyAnchored(const PointF* p, int32_t n, float tolerance, int32_t* outCount)
{
    return simplifyKeepingEnds(p, n, outCount, [p, n, tolerance](auto keep) {
        bool ok = true;
        int32_t s = 0;
        for (int32_t i = 1; ok && i <= n - 1; ++i) {
            // A run of two points never leaves its chord, so the retest passes and the loop moves
            // on: if p[0..5] fails, p[4] becomes the anchor and p[4..5] holds.
            if (geomRunLeavesChord(p + s, i - s + 1, tolerance)) {
                ok = keep(p[i - 1]);
                s = i - 1;
                --i; // test the same point against the new anchor
            }
        }
        return ok;
    });
}

PointF* geomSimplifyLongestChord(const PointF* p, int32_t n, float tolerance, int32_t* outCount)
{
    return simplifyKeepingEnds(p, n, outCount, [p, n, tolerance](auto keep) {
        bool ok = true;
        int32_t s = 0;
        while (ok && s < n - 1) {
            int32_t len = n - s;
            // Stops at len = 2 at the latest, because runs shorter than three points give 0, so s
            // advances by at least one each round.
            while (geomRunLeavesChord(p + s, len, tolerance))
                --len;
            ok = keep(p[s + len - 1]);
            s = s + len - 1;
        }
        return ok;
    });
}

PointF* geomSimplifyPolyline(const PointF* points, int32_t count, float tolerance, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    int32_t n1 = 0;
    PointF* first = geomSimplifyAnchored(points, count, tolerance, &n1);
    if (!first)
        return nullptr;
    int32_t n2 = 0;
    // Works on the points left by the first pass, so the tolerance is measured against those and
    // not against the input.
    PointF* second = geomSimplifyLongestChord(first, n1, tolerance, &n2);
    free(first);
    if (second && outCount)
        *outCount = n2;
    return second;
}
