// Matching two rails section by section.
#include "engine/kernels/railmatch.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/pointarray.h"

namespace
{

// The point at arc length d from the rail's first point; false when the rail ends first.
bool pointAlong(int32_t n, const PointF* rail, float d, PointF* out)
{
    // A distance this short is answered with the first point itself, without walking the rail.
    if (d < 0.01f) {
        *out = rail[0];
        return true;
    }
    int32_t index = 0;
    return geomAdvanceAlongPolyline(out, rail[0], d, n, rail, &index) == 1;
}

void clearOutputs(int32_t* countA, PointF** outA, int32_t* countB, PointF** outB)
{
    pointsFree(outA);
    pointsFree(outB);
    *countA = 0;
    *countB = 0;
}

} // namespace

int32_t stitchAppendMatchedPair(PointF** outA, int32_t* countA, PointF** outB, int32_t* countB, float ax,
                                float ay, float bx, float by)
{
    // Both ends must repeat for a pair to be dropped. When only one side repeats, the pair is
    // kept, so one point can face several points of the other rail.
    if (*outA && *outB && *countA > 0 && *countB > 0 &&
        pointsCoincide((*outA)[*countA - 1], PointF{ax, ay}) &&
        pointsCoincide((*outB)[*countB - 1], PointF{bx, by}))
        return 1;
    // A null output counts as empty, whatever its count says.
    const int32_t before = *outA ? *countA : 0;
    if (!pointsAppend(outA, countA, ax, ay))
        return 0;
    // The point already added to A is dropped by resetting its count, which keeps both outputs
    // equally long.
    if (!pointsAppend(outB, countB, bx, by)) {
        *countA = before;
        return 0;
    }
    return 1;
}

// Works like a merge of two sorted lists: each step takes the next vertex, from either rail, with
// the smaller fraction of its rail's length. With A of length 10 without inner vertices and B of
// length 20 with one at 5, that vertex has fraction 0.25 and faces the point at 2.5 on A.
int32_t stitchMatchSection(int32_t nA, const PointF* railA, int32_t nB, const PointF* railB, int32_t* countA,
                           PointF** outA, int32_t* countB, PointF** outB)
{
    if (!railA || !railB || nA < 1 || nB < 1)
        return 0;
    auto append = [&](PointF a, PointF b) {
        return stitchAppendMatchedPair(outA, countA, outB, countB, a.x, a.y, b.x, b.y);
    };
    if (!append(railA[0], railB[0]))
        return 0;
    const float lengthA = geomPolylineLength(nA, railA);
    const float lengthB = geomPolylineLength(nB, railB);
    int32_t i = 0, j = 0;
    float la = 0.0f, lb = 0.0f; // lengths of A up to vertex i and of B up to vertex j
    for (;;) {
        // This test and the one for B also keep lengths near zero out of the divisions below.
        if (i >= nA - 1 || lengthA < 0.01f) {
            for (int32_t m = j + 1; m < nB; ++m)
                if (!append(railA[nA - 1], railB[m]))
                    return 0;
            return 1;
        }
        if (j >= nB - 1 || lengthB < 0.01f) {
            for (int32_t m = i + 1; m < nA; ++m)
                if (!append(railA[m], railB[nB - 1]))
                    return 0;
            return 1;
        }
        const float nextA = la + pointDist(railA[i], railA[i + 1]);
        const float nextB = lb + pointDist(railB[j], railB[j + 1]);
        PointF partner;
        // On a tie B goes first; A's vertex at that fraction then gives the same pair again, which
        // the append drops.
        if (nextB / lengthB <= nextA / lengthA) {
            if (!pointAlong(nA, railA, lengthA * nextB / lengthB, &partner) || !append(partner, railB[j + 1]))
                return 0;
            lb = nextB;
            ++j;
        } else {
            if (!pointAlong(nB, railB, lengthB * nextA / lengthA, &partner) || !append(railA[i + 1], partner))
                return 0;
            la = nextA;
            ++i;
        }
    }
}

int32_t stitchMatchRailsByRungs(int32_t nA, PointF* railA, int32_t nB, PointF* railB, int32_t rungPoints,
                                const PointF* rungs, int32_t* outCountA, PointF** outA, int32_t* outCountB,
                                PointF** outB)
{
    if (!outCountA || !outA || !outCountB || !outB)
        return 0;
    *outA = nullptr;
    *outB = nullptr;
    *outCountA = 0;
    *outCountB = 0;
    if (!railA || !railB || nA < 1 || nB < 1 || !rungs || rungPoints < 4)
        return 0;
    PointF* a = railA;
    PointF* b = railB;
    int32_t leftA = nA, leftB = nB;
    bool failed = false;
    // Neighbouring sections share a rung, so 6 rung points (3 rungs) give two sections, with r at
    // 6 and then 4.
    for (int32_t k = 0, r = rungPoints; r > 3 && leftA > 0 && leftB > 0; ++k, r -= 2) {
        const PointF p0 = rungs[2 * k], p1 = rungs[2 * k + 1], p2 = rungs[2 * k + 2], p3 = rungs[2 * k + 3];
        int32_t i1 = 0, i2 = 0, j1 = 0, j2 = 0;
        if (geomLocateOnPolyline(leftA, a, &i1, &i2, p0, p2) < -0.01f ||
            geomLocateOnPolyline(leftB, b, &j1, &j2, p1, p3) < -0.01f)
            break;
        // One vertex past i2 is included, if there is one, as the slot for the end point. With i1
        // = 2, i2 = 5 and leftA = 10 the size is 5: vertices 2 to 6, where 2 becomes p0 and 6
        // becomes p2.
        const int32_t sizeA = i2 - i1 + (i2 < leftA - 1 ? 2 : 1);
        const int32_t sizeB = j2 - j1 + (j2 < leftB - 1 ? 2 : 1);
        // The sections' ends become the rung ends for the match; put back in the reverse order, so
        // that a section of one point gets its own point back.
        PointF* firstA = a + i1;
        PointF* lastA = a + i1 + sizeA - 1;
        PointF* firstB = b + j1;
        PointF* lastB = b + j1 + sizeB - 1;
        PointF ends[4] = {p0, p2, p1, p3};
        geomSwapPoints(firstA, &ends[0]);
        geomSwapPoints(lastA, &ends[1]);
        geomSwapPoints(firstB, &ends[2]);
        geomSwapPoints(lastB, &ends[3]);
        const int32_t matched =
            stitchMatchSection(sizeA, firstA, sizeB, firstB, outCountA, outA, outCountB, outB);
        // Restoring comes before the result is checked, so a failed match leaves the rails intact
        // too.
        geomSwapPoints(lastB, &ends[3]);
        geomSwapPoints(firstB, &ends[2]);
        geomSwapPoints(lastA, &ends[1]);
        geomSwapPoints(firstA, &ends[0]);
        if (!matched) {
            failed = true;
            break;
        }
        // The window moves to i2, the start of the segment holding p2, because the next section
        // begins inside that segment.
        a += i2;
        leftA -= i2;
        b += j2;
        leftB -= j2;
    }
    // Unlike a rung end that is not found, a failed section also discards the sections matched
    // before it.
    if (failed || *outCountA == 0 || *outCountB == 0) {
        clearOutputs(outCountA, outA, outCountB, outB);
        return 0;
    }
    return 1;
}
