// Travel run along a two-rail piece: when the needle has to travel inside a piece of a column
// object (a letter stroke, a satin band, given by rails A and B) from a point P to a point Q, it
// lays short straight stitches from P into the band, then along the band's centre line at the
// stitch length, then out to Q. Each stitch along the centre line is shortened where its chord
// would come too close to a rail. The connecting runs (connectrun.h) lay one for every piece on
// their route.
//
// Points are PointF in engine units (0.1 mm, y down); two points are the same when |dx| < 0.01 and
// |dy| < 0.01. Inside the band means inside the outline of rail A followed by rail B walked
// backwards (geomPointInRailBand). The step unit u, by which approaches and stitches are lengthened
// and shortened, is the stitch length / 20 (0.1 when that is below 0.01, at most 10, at least 0.02
// where it is used).
//
// Runs are appended to the caller's growable array (pointarray.h) with pointsAppendUnique; what was
// appended before a failure stays there. The caller's rails are only read; every working array is
// freed before return. No state is kept between calls.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Appends the travel run from P to Q inside the piece: P, its entry point into the band, the
// approach to the centre line, the walk along it, the approach out and Q. Stitches along the centre
// line keep at least `clearance` from the rails. 1 on success; 0 when the rails cannot be prepared
// or memory fails. A piece whose centre line cannot be built gives P, P', Q' (P' and Q' the points
// where P and Q enter the band) and 1.
int32_t stitchRunAlongPiece(const PointF* a, int32_t nA, const PointF* b, int32_t nB, float px, float py,
                            float qx, float qy, PointF** run, int32_t* runCount, float stitchLength,
                            float clearance);

// The same run as a new exactly sized array from P to Q. Null with *count 0 for a null or empty
// rail, a stitch length not above 0.01, or on failure.
PointF* stitchPieceRun(const PointF* a, int32_t nA, const PointF* b, int32_t nB, float px, float py, float qx,
                       float qy, float stitchLength, float clearance, int32_t* count);

// Appends the straight run from a to b: a, points at equal steps no longer than the stitch length
// (+ 0.02), and b. 1, or 0 when memory fails or the run would take more than kPieceMaxSteps steps.
int32_t stitchAppendSegmentRun(PointF** run, int32_t* runCount, float ax, float ay, float bx, float by,
                               float stitchLength);

// The most steps one straight run may take.
constexpr int32_t kPieceMaxSteps = 1 << 20;

// Working copies of the rails, paired and oriented (stitchPairLists). Two closed rails are both
// re-opened at their nearest points, each from its paired copy so that both run the same way; with
// P and Q given (not null) they are re-opened again at P's place on both and turned so that the
// shorter way round from P to Q comes first. 1 with the copies (the caller frees them); 0 for a null
// or empty rail, a position that cannot be located on a re-opened ring, or no memory.
int32_t stitchPrepareRails(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* p,
                           const PointF* q, PointF** a2, int32_t* nA2, PointF** b2, int32_t* nB2,
                           int32_t* bothClosed);

// The point of rail Y that answers the point (px, py) near rail X: its arc position between the
// corner rungs of X and Y carried over in proportion. Y[0] when the rungs cannot be built; the point
// itself when both rails are empty.
PointF stitchCorrespondingPoint(const PointF* x, int32_t nX, float px, float py, const PointF* y, int32_t nY);

// New centre line of two rails: the midpoints of their corner rungs, worked out on copies scaled to
// a 1000-unit box (for pieces whose larger side lies between 0.01 and 1000). Null for a null or
// empty rail, no rungs or no memory.
PointF* stitchCentreLine(int32_t nA, const PointF* a, int32_t nB, const PointF* b, int32_t* count);

// Where the point (px, py) joins the centre line C: its nearest point, unless the way to it crosses
// a rail, in which case the nearest point of C that can be reached without crossing. *tailCount
// receives the number of points of C from the joining segment to C's end.
PointF stitchCentreEntry(const PointF* a, int32_t nA, const PointF* b, int32_t nB, const PointF* c,
                         int32_t nC, int32_t* tailCount, float px, float py);

// The arc length along the centre section S (S[0] the current join point) at which an approach from
// w should join it, at most half the section's length (halfLength) and three local band widths,
// shortened until the approach crosses neither rail section.
float stitchJoinDistance(const PointF* sa, int32_t nSA, const PointF* sb, int32_t nSB, const PointF* s,
                         int32_t nS, float wx, float wy, float stitchLength, float approach, float stepUnit,
                         float halfLength);

// The arc length of the next stitch along the centre section S from the point (px, py): as long as
// its chord is at most `length`, shortened by the step unit while the chord passes closer to a rail
// than the clearance or than the section bulges from it. S is written during the call and restored.
float stitchCentreStep(const PointF* sa, int32_t nSA, const PointF* sb, int32_t nSB, PointF* s, int32_t nS,
                       float px, float py, float length, float stepUnit, float clearance);
