// Radial column along a centre line.
#include "engine/kernels/centreradial.h"

#include "engine/geometry/centreline.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/rails.h"
#include "engine/kernels/rungkernels.h"
#include "engine/kernels/rungrespace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Evenings of the rows of a re-spaced piece.
const int32_t kQuadEvenings = 20;
// A pair is dropped when one of its rail's gaps is below this share of the other.
const float kUnevenShare = 0.2f;
// How far a tail may wander from its straight line, and how far back it is looked at.
const float kTailTolerance = 0.1f;
const int32_t kTailReach = 40;

// Within the box of segment p-q widened by 0.01, bounds included.
bool withinBox(PointF x, PointF p, PointF q)
{
    return x.x >= std::min(p.x, q.x) - 0.01f && x.x <= std::max(p.x, q.x) + 0.01f &&
           x.y >= std::min(p.y, q.y) - 0.01f && x.y <= std::max(p.y, q.y) + 0.01f;
}

float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// A rail that overhangs the other at one end of a quad: the first rows fan from the other rail's end
// point to the foot of it on the overhanging rail (x); with the mode on the fan ends a little beyond
// the foot (u on x, t along y). within: the foot falls within x's segment (the other way round is
// then not tried); overhang: it lies more than 3 spacings from x's end.
struct Wedge {
    bool within = false, overhang = false;
    PointF onX{}, onY{};
};

// The wedge's length t along the rail that runs on, limited by half the other rail's reach.
float wedgeLength(float d, float reach, float s)
{
    float t = clampf(d / 10, s, 3 * s);
    if (reach / 2 < t)
        t = clampf(reach / 2, s, 3 * s);
    return t;
}

// At the start of x0-x1: y0's foot on it lies beyond x0 (reach 3). The end of a quad is the start of
// its segments walked backwards (reach 2).
Wedge overhangWedge(PointF x0, PointF x1, PointF y0, PointF y1, float s, int32_t mode, float reach)
{
    Wedge w;
    const PointF f = geomProjectOnLine(y0, x0, x1);
    w.within = withinBox(f, x0, x1);
    const float d = pointDist(f, x0);
    if (!w.within || d <= 3 * s)
        return w;
    w.overhang = true;
    w.onX = f;
    w.onY = y0;
    if (mode) {
        PointF g = geomProjectOnLine(x1, y0, y1);
        if (!withinBox(g, y0, y1))
            g = y1;
        const float t = wedgeLength(d, pointDist(g, y0), s), u = t / 3;
        if (pointDist(x1, f) > reach * u && pointDist(y1, y0) > reach * t && d > 4 * s) {
            w.onX = geomStepToward(f, x1, u);
            w.onY = geomStepToward(y0, y1, t);
        }
    }
    return w;
}

// A growing zigzag of the quad.
struct Rows {
    PointF* p = nullptr;
    int32_t n = 0;
    ~Rows() { free(p); }
};

} // namespace

int32_t ptsAppendPairF(PointF** points, int32_t* count, PointF p, PointF q)
{
    if (*count >= 2 && pointsCoincide(p, (*points)[*count - 2]) && pointsCoincide(q, (*points)[*count - 1]))
        return 0;
    if (ptsAppendF(points, count, p.x, p.y) < 0 || ptsAppendF(points, count, q.x, q.y) < 0)
        return -1;
    return 0;
}

int32_t geomRadialRows(PointF a0, PointF a1, PointF b0, PointF b1, float s, float* stepA, float* stepB,
                       float* restA, float* restB, int32_t* count, PointF** zigzag)
{
    if (!(s >= 0.01f) || !stepA || !stepB || !restA || !restB || !count || !zigzag)
        return 0;
    const float sA = std::max(*stepA, *restA), sB = std::max(*stepB, *restB);
    const float fA = std::max(0.0f, (1 - *restA / (sA + 0.00001f)) * s);
    const float fB = std::max(0.0f, (1 - *restB / (sB + 0.00001f)) * s);
    const float lA = pointDist(a1, a0), lB = pointDist(b1, b0);
    if (fA > lA && fB > lB) {
        *restA += lA;
        *restB += lB;
        *stepA = sA;
        *stepB = sB;
        return 1;
    }
    // The first row: the longer rail leads when its first needle point falls on it.
    bool leadA = lA >= lB;
    if (leadA ? fA > lA : fB > lB)
        leadA = !leadA;
    const float fLead = leadA ? fA : fB, lLead = leadA ? lA : lB, lOther = leadA ? lB : lA;
    const float fOther = clampf(std::max(leadA ? fB : fA, lLead > 0 ? fLead * (lOther / lLead) : 0.0f), 0, s);
    const PointF p = leadA ? geomStepToward(a0, a1, fLead) : geomStepToward(a0, a1, fOther);
    const PointF q = leadA ? geomStepToward(b0, b1, fOther) : geomStepToward(b0, b1, fLead);
    if (ptsAppendPairF(zigzag, count, p, q) < 0)
        return 0;
    const float remA = pointDist(a1, p), remB = pointDist(b1, q);
    *restA = *restB = 0;
    const int32_t rows = (int32_t)(std::max(remA, remB) / s);
    if (rows == 0) {
        *restA = remA;
        *restB = remB;
        return 1;
    }
    const bool longerA = remA >= remB;
    const float longer = longerA ? remA : remB, shorter = longerA ? remB : remA;
    const float shortStep = shorter * ((float)rows * s / longer) / (float)rows;
    *stepA = longerA ? s : shortStep;
    *stepB = longerA ? shortStep : s;
    PointF lastA = p, lastB = q;
    for (int32_t i = 1; i <= rows; ++i) {
        lastA = geomStepToward(p, a1, (float)i * *stepA);
        lastB = geomStepToward(q, b1, (float)i * *stepB);
        if (ptsAppendPairF(zigzag, count, lastA, lastB) < 0)
            return 0;
    }
    *restA = pointDist(a1, lastA);
    *restB = pointDist(b1, lastB);
    return 1;
}

int32_t geomRadialQuad(PointF a0, PointF a1, PointF b0, PointF b1, float s, int32_t mode, float* stepA,
                       float* stepB, float* restA, float* restB, int32_t* count, PointF** zigzag)
{
    if (!(s >= 0.01f) || !count || !zigzag)
        return 0;
    Rows local;
    auto rows = [&](PointF p0, PointF p1, PointF q0, PointF q1) {
        return geomRadialRows(p0, p1, q0, q1, s, stepA, stepB, restA, restB, &local.n, &local.p) != 0;
    };

    // Start of the quad: the first rail overhangs, else perhaps the second (the same wedge with the
    // rails' roles exchanged).
    Wedge w = overhangWedge(a0, a1, b0, b1, s, mode, 3);
    bool firstOverhangs = w.within;
    if (!w.within)
        w = overhangWedge(b0, b1, a0, a1, s, mode, 3);
    if (w.overhang) {
        const PointF p = firstOverhangs ? w.onX : w.onY, q = firstOverhangs ? w.onY : w.onX;
        if (!rows(a0, p, b0, q))
            return 0;
        a0 = p;
        b0 = q;
    }

    // End of the quad, the same way round.
    w = overhangWedge(a1, a0, b1, b0, s, mode, 2);
    firstOverhangs = w.within;
    if (!w.within)
        w = overhangWedge(b1, b0, a1, a0, s, mode, 2);
    if (!w.overhang) {
        if (!rows(a0, a1, b0, b1))
            return 0;
    } else {
        const PointF p = firstOverhangs ? w.onX : w.onY, q = firstOverhangs ? w.onY : w.onX;
        if (!rows(a0, p, b0, q) || !rows(p, a1, q, b1))
            return 0;
    }

    // Hand the rows over.
    if (local.n < 2)
        return 1;
    if (!mode) {
        for (int32_t i = 0; i + 1 < local.n; i += 2)
            if (ptsAppendPairF(zigzag, count, local.p[i], local.p[i + 1]) < 0)
                return 0;
        return 1;
    }
    int32_t m = 0;
    PointF* r = stitchRespaceRungsOwnRails(local.n, local.p, &m, s, 0);
    if (!r)
        return 0;
    const int32_t c0 = *count;
    bool ok = true;
    for (int32_t i = 0; i + 1 < m && ok; i += 2) {
        const PointF p = r[i], q = r[i + 1];
        if (*count >= 2 && i + 3 < m) {
            const PointF pp = (*zigzag)[*count - 2], qp = (*zigzag)[*count - 1];
            const PointF pn = r[i + 2], qn = r[i + 3];
            const float d1 = pointDist(p, pp), d2 = pointDist(pn, p), d3 = pointDist(q, qp),
                        d4 = pointDist(qn, q);
            const bool uneven = d1 + d2 <= d3 + d4
                                    ? d3 / (d4 + 0.01f) < kUnevenShare || d4 / (d3 + 0.01f) < kUnevenShare
                                    : d1 / (d2 + 0.01f) < kUnevenShare || d2 / (d1 + 0.01f) < kUnevenShare;
            if (uneven)
                continue;
        }
        ok = ptsAppendPairF(zigzag, count, p, q) >= 0;
    }
    free(r);
    if (!ok)
        return 0;
    if (*count > c0) {
        const PointF railA[2] = {a0, a1}, railB[2] = {b0, b1};
        for (int32_t e = 0; e < kQuadEvenings; ++e)
            stitchEvenRungs(2, railA, 2, railB, *count - c0, *zigzag + c0);
    }
    return 1;
}

void geomStraightenZigzagTail(PointF* p, int32_t n)
{
    if (!p || n < 5)
        return;
    int32_t a = n - 1;
    for (int32_t i = n - 5; i >= 0; i -= 2) {
        bool straight = true;
        for (int32_t j = i + 2; j <= n - 3 && straight; j += 2)
            straight = geomPointSegmentDistance(p[i], p[n - 1], p[j]) <= kTailTolerance;
        if (!straight)
            break;
        a = i;
        if ((n - 1) - a > kTailReach)
            break;
    }
    if ((n - 1) - a < 4)
        return;
    for (int32_t pass = 0; pass < (n - 1) - a - 3; ++pass)
        for (int32_t k = n - 3; k >= a + 2; k -= 2)
            p[k] = geomMidpoint(p[k - 2], p[k + 2]);
}

void geomEvenOutVertex(PointF previous, PointF* current, PointF next)
{
    const float d1 = pointDist(previous, *current), d2 = pointDist(*current, next);
    if (std::fabs(d1 / (d1 + d2 + 0.000001f) - 0.5f) <= 0.05f)
        return;
    const PointF f = geomProjectOnLine(*current, previous, next);
    if (pointDist(f, *current) > 1 || !geomPointOnSegment(previous, next, f))
        return;
    *current = geomMidpoint(previous, next);
}

void geomSmoothZigzagSide(int32_t closed, PointF* p, int32_t n)
{
    if (!p || n < 5)
        return;
    for (int32_t i = 2; i <= n - 3; i += 2)
        geomEvenOutVertex(p[i - 2], &p[i], p[i + 2]);
    if (closed) {
        const int32_t m = 2 * ((n - 1) / 2);
        geomEvenOutVertex(p[m], &p[0], p[2]);
        geomEvenOutVertex(p[m - 2], &p[m], p[0]);
    }
}

PointF* geomCentreLineToRadial(int16_t closed, const PointF* points, int32_t count, float width, float ratio,
                               int32_t cornerLimit, float spacing, int32_t mode, PointF** firstRail,
                               int32_t* firstCount, PointF** secondRail, int32_t* secondCount,
                               int32_t* stitchCount)
{
    if (firstRail)
        *firstRail = nullptr;
    if (secondRail)
        *secondRail = nullptr;
    if (firstCount)
        *firstCount = 0;
    if (secondCount)
        *secondCount = 0;
    if (stitchCount)
        *stitchCount = 0;
    if (!points || count < 2 || !(width >= 0 && width <= 2000))
        return nullptr;
    float w = width;
    float box[4];
    if (!geomCentreLineBox(points, count, &w, box))
        return nullptr;
    int32_t preparedCount = 0;
    PointF* prepared = geomPrepareCentreLine(closed, points, count, w, &preparedCount);
    if (!prepared)
        return nullptr;
    int32_t n = 0;
    PointF* line = geomSimplifyPolyline(prepared, preparedCount, 0.1f, &n);
    free(prepared);
    if (!line)
        return nullptr;
    if (closed) {
        PointF* grown = static_cast<PointF*>(realloc(line, (size_t)(n + 1) * sizeof(PointF)));
        if (!grown) {
            free(line);
            return nullptr;
        }
        line = grown;
        if (n > 0 && !pointsCoincide(line[0], line[n - 1]))
            line[n++] = line[0];
    }
    if (n < 2) {
        free(line);
        return nullptr;
    }
    const size_t rungRoom = (size_t)(3 * n + 100);
    PointF* rungs = static_cast<PointF*>(calloc(2 * rungRoom, sizeof(PointF)));
    uint8_t* corner = static_cast<uint8_t*>(calloc((size_t)n, 1));
    PointF* zigzag = nullptr;
    int32_t zn = 0;
    auto fail = [&]() {
        free(line);
        free(rungs);
        free(corner);
        free(zigzag);
        return nullptr;
    };
    if (!rungs || !corner)
        return fail();
    geomOffsetRungsRadial(n, line, w, ratio, cornerLimit, rungs, corner);

    // The pieces between consecutive rungs, in the order their corner rungs are made, and the last.
    float stepA = spacing, stepB = spacing, restA = 0, restB = 0;
    auto quad = [&](int32_t i) {
        if (!closed && zn == 0 && ptsAppendPairF(&zigzag, &zn, rungs[2 * i], rungs[2 * i + 1]) < 0)
            return false;
        return geomRadialQuad(rungs[2 * i], rungs[2 * i + 2], rungs[2 * i + 1], rungs[2 * i + 3], spacing,
                              mode, &stepA, &stepB, &restA, &restB, &zn, &zigzag) != 0;
    };
    for (int32_t i = 1; i < n - 1; ++i)
        if (corner[i] && !quad(i - 1))
            return fail();
    if (!quad(n - 2))
        return fail();

    // Close the column on its last rung.
    const PointF lastA = rungs[2 * (n - 1)], lastB = rungs[2 * (n - 1) + 1];
    if (restA > spacing / 3 || restB > spacing / 3) {
        if (ptsAppendPairF(&zigzag, &zn, lastA, lastB) < 0)
            return fail();
        geomStraightenZigzagTail(zigzag, zn);
        geomStraightenZigzagTail(zigzag, zn - 1);
    } else if (!closed && zn > 2) {
        zigzag[zn - 2] = lastA;
        zigzag[zn - 1] = lastB;
        geomStraightenZigzagTail(zigzag, zn);
        geomStraightenZigzagTail(zigzag, zn - 1);
    }
    if (closed && zn >= 4 && (zn & 1) == 0 && pointsCoincide(zigzag[zn - 2], zigzag[0]) &&
        pointsCoincide(zigzag[zn - 1], zigzag[1]))
        zn -= 2;
    if (zn >= 2) {
        geomSmoothZigzagSide(closed, zigzag, zn);
        geomSmoothZigzagSide(closed, zigzag + 1, zn - 1);
    }
    free(line);
    line = nullptr;

    if (firstRail && firstCount && secondRail && secondCount) {
        if (!geomRailsFromRungs(rungs, n, box, firstRail, firstCount, secondRail, secondCount))
            return fail();
    }
    free(rungs);
    rungs = nullptr;
    free(corner);
    corner = nullptr;
    if (!zigzag || zn < 1) {
        free(zigzag);
        return nullptr;
    }
    if (stitchCount)
        *stitchCount = zn;
    return zigzag;
}
