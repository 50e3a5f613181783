// Plane helpers of the class layer: angle normalising, extents of point arrays,
// conversions between design points (millimetres, y up) and engine point records
// (tenths of a millimetre, y down from the design height H), B-spline to Bezier
// conversion, segment projections and crossings, small sorts and interpolation.
#pragma once

#include "elements/pointd.h"
#include "engine/records/points.h"

class CRectD;

// Into [0, 6.2831852] (the full turn used throughout); non-finite values become 0.
void geomNormalizeRadians(double* a);
// Into [0, 360); non-finite values become 0.
void geomNormalizeDegrees(double* a);

void geomPairsExtent(const double* pairs, int n, CPointD* min, CPointD* max);
void geomRectFromPairs(const double* pairs, int n, CRectD* r);
void geomRectFromPoints(const CPointD* points, int n, CRectD* r);

// A new array (array new) holding the n points; null for n <= 0 or no points.
CPointD* geomCopyPoints(const CPointD* points, int n);

// Each answers true with a new array (array new) in *out; false for a zero count,
// a null input or output pointer.
bool geomCopyPairsToPathPoints(int n, const double* pairs, PathPoint** out);
bool geomCopyPathPointsToPairs(int n, const PathPoint* in, double** out);
bool geomCopyPointsToPathPoints(int n, const CPointD* in, PathPoint** out);
bool geomCopyPathPointsToPoints(int n, const PathPoint* in, CPointD** out);
bool geomCopyPointsToPointF(int n, const CPointD* in, PointF** out);
bool geomCopyPointFToPoints(int n, const PointF* in, CPointD** out);
bool geomDesignToEnginePoints(int n, const CPointD* in, PointF** out, double height);
bool geomDesignToEnginePathPoints(int n, const CPointD* in, PathPoint** out, double height);
bool geomTenthsToPoints(int n, const PointF* in, CPointD** out, double height);
bool geomPathPointsToPoints(int n, const PathPoint* in, CPointD** out, double height);

void geomBSplineToBezier(const double ctrl[4][2], double out[4][2]);
// out (n x m) = A (n x k) x B (k x m), matrices stored row by row.
void geomMatrixProduct(const double* a, const double* b, int n, int k, int m, double* out);
short geomMatrixIndex(int row, int col, int last);

// A new point (owned by the caller), or null when p does not project onto the segment.
CPointD* geomProjectOntoSegment(CPointD p, CPointD a, CPointD b);
double geomDistanceToSegment(CPointD p, CPointD a, CPointD b);
// Crossing of the segment p1 p2 (with a slack of 0.001) with the unlimited line q1 q2; new point or null.
CPointD* geomSegmentLineIntersection(CPointD p1, CPointD p2, CPointD q1, CPointD q2);
bool geomFirstPolylineCrossing(int n, const CPointD* polyline, CPointD a, CPointD b, CPointD* out);
int geomSegmentCrossing(CPointD a1, CPointD a2, float* ta, CPointD b1, CPointD b2, float* tb, CPointD* out);

int geomSortWithIndex(double* values, int* order, int n);
void geomSortInts(int* values, int n);
bool geomRemoveInt(int* values, int key, int* n);

double geomTableValueAt(const double* table, int n, double x);
double geomTableSecondAt(const double* table, int n, double x);
double geomTableIndexOf(const double* table, int n, double v);
double geomPointsIndexOfX(const CPointD* points, int n, double x);
CPointD geomPointAtIndex(const CPointD* points, int n, double s);
