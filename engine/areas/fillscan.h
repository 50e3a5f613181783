// The fill engine's region scan: fillScanRegion turns a region (outer contour first, then holes,
// as ContourRefs over one shared PointF array) into the needle points of a fill with the loaded
// parameters and style. The region is cleaned, rotated into the row frame (rows along x, shifted
// to positive coordinates, rounded to 0.01), decomposed into pieces, filled piece by piece with
// travel between them, cleaned of short stitches and rotated back.
//
// One scan runs at a time (module state; see fillparams.h). Every intermediate array is released
// before the scan returns, on every path; the caller's arrays are never changed.
#pragma once

#include "engine/areas/fillparams.h"
#include "engine/records/points.h"

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// Affine map x' = a x + b y + e, y' = c x + d y + f.
struct FillTransform {
    double a, b, c, d, e, f;
};

// Number of points (> 0) with the new array at *result (free with free()); 2 with {start, end}
// for a region thinner than one row; 0 when nothing was produced; a negative error code.
int32_t fillScanRegion(int32_t contourCount, const ContourRecord* contours, const PointF* points,
                       const PointF* start, const PointF* end, PointF** result);
// The last scan's error code (0 when it went well).
int32_t fillLastError();
// Thins the contours (points closer than 0.8 dropped, straight runs collapsed, rounded to 0.01)
// into new arrays. 1, or 0 on bad input or memory failure (outputs null / 0).
int32_t fillCleanContours(const PointF* points, const ContourRecord* contours, int32_t contourCount,
                          int32_t unused, PointF** newPoints, ContourRecord** newContours,
                          int32_t* newContourCount, int32_t* newPointCount);
// Moves vertices down by steps of 0.01 until no vertex has more than two earlier vertices within
// 0.01 of its height (at most 50 steps each).
void fillSeparateRows(int32_t contourCount, const ContourRecord* contours, PointF* points);
void fillBounds(int32_t count, const PointF* points, float* minX, float* minY, float* maxX, float* maxY);
void fillRotateToFrame(int32_t count, PointF* points, float angle, float shiftX, float shiftY, float* minX,
                       float* minY, float* maxX, float* maxY, FillTransform* transform);
int32_t fillTransformPoints(FillTransform t, int32_t count, PointF* points);
// The points of from mapped by t and rounded to hundredths, into to (which may be from): the points
// fillTransformPoints and then fillRoundPoints give, in one pass.
void fillMapAndRound(FillTransform t, int32_t count, const PointF* from, PointF* to);
void fillInvertTransform(FillTransform t, FillTransform* inverse);
// Estimated number of output points for a region of the given size; -1 when it exceeds the
// engine's limit or is not a number.
int32_t fillCapacity(float width, float height, int32_t piecePoints);
// Row-position table of styles 4, 9 and 10 (module state). 1 when built or not needed, 0 on
// memory failure or an empty table.
int32_t fillBuildRowTable(float top, float middle, float bottom);
void fillFreeRowTable();
void fillDropShort(int32_t* count, PointF* points);
void fillZeroTiny(int32_t count, PointF* points);
int32_t fillRoundPoints(PointF* points, int32_t count);
// Rounds each coordinate to 0.01 in single precision: std::round(v * 100) / 100 with float steps
// (halves away from zero, the sign of a zero kept).
void fillRoundHundredthsF(PointF* points, int32_t count);
// The least and greatest height of some points and whether their coordinates are all finite
// numbers (least and greatest are then meaningful).
struct FillHeightBounds {
    float least, greatest;
    bool finite;
};
// As fillRoundHundredthsF, and gives the bounds of the rounded points[0 .. bounded) (bounded at
// most count, at least 1; bounds left as they are when bounded is below 1 or bounds is null).
void fillRoundHundredthsBounds(PointF* points, int32_t count, int32_t bounded, FillHeightBounds* bounds);
#if defined(__SSE2__)
// The bounds of points taken two at a time in four lanes (x, y, x, y): the least and greatest
// heights from lanes 1 and 3 of lo and hi (as std::min and std::max take them), and whether every coordinate
// was a finite number (each lane of sum holds the sum of its coordinates times zero, which is zero only
// then).
inline FillHeightBounds fillLaneBounds(__m128 lo, __m128 hi, __m128 sum)
{
    alignas(16) float l[4], h[4], z[4];
    _mm_store_ps(l, lo);
    _mm_store_ps(h, hi);
    _mm_store_ps(z, sum);
    return FillHeightBounds{l[3] < l[1] ? l[3] : l[1], h[1] < h[3] ? h[3] : h[1],
                            z[0] == 0 && z[1] == 0 && z[2] == 0 && z[3] == 0};
}
#endif
// Rounds half away from zero (a zero keeps no sign: -0.0 gives 0.0, -0.3 gives -0.0). Below 2^30
// the floor of the non-negative |v| + 0.5 is its truncation by conversion, which needs no library
// call: every point of a scan is rounded this way, some twice.
inline double fillRoundHalfAway(double v)
{
    const double a = std::fabs(v);
    if (a < 1073741824.0) {
        const double t = static_cast<double>(static_cast<int32_t>(a + 0.5));
        return v < 0 ? -t : t;
    }
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}
