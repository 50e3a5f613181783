// Quadratic B-spline contours (the outline form of TrueType glyphs): expansion into chains, removal of
// one curve segment, and cutting two contours, or a contour and a polyline, at all their crossings.
//
// Compact contour: closed, n points, every point is a control point and the on-curve points are the
// midpoints of consecutive controls (cyclically), n segments; open, n points, the first and the last
// point lie on the curve and the inner points are controls with implied midpoints between them, n - 2
// segments. A chain is the expanded form: on, control, on, ..., on.
//
// A splitting returns, per contour, calloc'd arrays of piece pointers and piece counts and one malloc'd
// PointF array per piece (open compact contours); the caller frees every piece and both arrays. No
// crossing, or memory running out, gives 0 pieces with null outputs.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

#pragma pack(push, 1)
// Element of a chain or a polyline under splitting. Flag 1 marks an inserted crossing, flag 2 an
// on-curve point two places before or after a crossing.
struct QbspNode {
    uint8_t flags;
    float x;
    float y;
};
#pragma pack(pop)
static_assert(sizeof(QbspNode) == 9, "QbspNode is 9 bytes");

// With a null chain returns the chain length, 2n + 1 (closed) or 2n - 3 (open); with a chain writes it
// and returns 0. Contours too short (open below 3 points, closed below 1) give 0 and write nothing.
int32_t qbspToChain(const PointF* points, int32_t n, int32_t closed, PointF* chain);
// Removes the segment whose control point is points[index]: a closed contour comes back opened there
// as list A; an open one as the part before the segment (A) and the part after it (B), either of which
// may be empty (null, count 0). 0, or -1 when memory runs out or the contour or index is unusable.
int32_t qbspRemoveSegment(const PointF* points, int32_t n, int32_t closed, int32_t index, PointF** listA,
                          int32_t* countA, PointF** listB, int32_t* countB);
// Cuts contours A and B at their crossings (and at the on-curve points beside them). Returns the
// number of pieces of A plus those of B.
int32_t qbspCrossContours(const PointF* a, int32_t nA, int32_t closedA, const PointF* b, int32_t nB,
                          int32_t closedB, PointF*** piecesA, int32_t** countsA, int32_t* pieceCountA,
                          PointF*** piecesB, int32_t** countsB, int32_t* pieceCountB);
// Cuts a contour and a polyline at their crossings; the polyline is cut at the crossings only.
int32_t qbspCrossPolyline(const PointF* contour, int32_t n, int32_t closed, const PointF* polyline, int32_t m,
                          int32_t polylineClosed, PointF*** contourPieces, int32_t** contourCounts,
                          int32_t* contourPieceCount, PointF*** polylinePieces, int32_t** polylineCounts,
                          int32_t* polylinePieceCount);
// 1 when the boxes of the two point triples overlap (touching boxes do not).
int32_t qbspBoxesOverlap(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q0,
                         const PointF* q1, const PointF* q2);
// 1 when the box of the triple overlaps the box of the edge e0-e1.
int32_t qbspBoxOverlapsEdge(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* e0,
                            const PointF* e1);
// Cuts a chain at its flagged on-curve elements (marking the on-curve points beside each crossing
// first). Returns the number of pieces, 0 when there is nothing to cut.
int32_t qbspPackChain(QbspNode* chain, int32_t size, PointF*** pieces, int32_t** counts);
// Cuts a polyline at its flagged elements. Returns the number of pieces, 0 when there is nothing to cut.
int32_t qbspPackPolyline(const QbspNode* list, int32_t count, PointF*** pieces, int32_t** counts);
