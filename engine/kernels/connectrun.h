// Connecting runs through touching pieces. A lettering object or a font radial object is a set of
// pieces (the strokes of a letter), each a PointListPair of two rails; pieces that belong together
// touch. When the needle comes to a set from a point or from another piece, the connecting travel
// run finds where the source is nearest to the set (pairnearest.h), a route from that piece through
// touching pieces to the set's first piece (or to a given point), and lays a travel run inside each
// piece of the route (piecerun.h), so that the run stays inside the set's pieces.
//
// The route has the fewest pieces; among routes with as many pieces, the one with the shortest
// straight length from the start through the crossings between pieces, the first found on equal
// lengths. Routes are searched depth first in link order, no further than the fewest pieces a
// breadth-first pass finds (routes with more pieces never win), so the search stays quick on densely
// touching sets.
//
// Points are PointF in engine units (0.1 mm, y down); two points are the same when |dx| < 0.01 and
// |dy| < 0.01. Inside the band of a piece means inside its rail A followed by its rail B walked
// backwards; its outline adds the segments joining the rails' first points and their last points.
// The set is only read (stitchConnectPointsAligned may reverse the list B of the pieces it visits).
// Runs are returned as new exactly sized malloc'd arrays owned by the caller (free). A set in which
// the start cannot reach the end is no failure: the run is the start point alone and *outFound 0.
// No state is kept between calls.
#pragma once

#include "engine/kernels/pairnearest.h"
#include "engine/records/points.h"

#include <cstdint>

// Links of one piece of the working set: piece neighbours[j] touches it at touchFirst[j] and
// touchSecond[j] (equal where they touch at one place). The arrays are rows of shared blocks.
struct PieceLinks {
    int32_t* neighbours;
    PointF* touchFirst;
    PointF* touchSecond;
    int32_t count;
};

// The run from the source's point nearest the set (written to *outSourcePoint, which is required)
// through the set to piece 0, or to *target when given (in: the point to reach; out: where the run
// ended). 1 with the run (*outFound 1 when a route exists); 0 for a null source or set, a stitch
// length below 0.01, a failed nearest-point search or no memory.
int32_t stitchConnectSets(const PointListPair* source, const PointListPair* set, int32_t setCount,
                          PointF* target, PointF* outSourcePoint, PointF** outRun, int32_t* outCount,
                          float stitchLength, int32_t* outFound);

// stitchConnectSets from the single point (startX, startY).
int32_t stitchConnectPoint(float startX, float startY, PointF* target, const PointListPair* set,
                           int32_t setCount, PointF** outRun, int32_t* outCount, float stitchLength,
                           int32_t* outFound);

// The run from `from` to `to` through the set: from the piece nearest `from` (at `from` when it lies
// inside that piece, else at the piece's point nearest it) to the piece nearest `to`. With
// includeEnds, `from` and `to` themselves begin and end the run. *outFound is 0 when no route exists
// or `from` lies outside its piece.
int32_t stitchConnectPoints(PointF from, PointF to, const PointListPair* set, int32_t setCount,
                            PointF** outRun, int32_t* outCount, float stitchLength, int32_t includeEnds,
                            int32_t* outFound);

// As stitchConnectPoints, except: a looked-up piece whose rails run opposite ways gets its list B
// reversed in place; the points on the set are the nearest points of the pieces' band outlines (the
// given points when inside); a run of one point without a route is dropped (1 with no run); and only
// `to` is added at the ends.
int32_t stitchConnectPointsAligned(PointF from, PointF to, const PointListPair* set, int32_t setCount,
                                   PointF** outRun, int32_t* outCount, float stitchLength,
                                   int32_t includeEnds, int32_t* outFound);

// The run from (x, y), moved to the nearer of the nearest points of the start piece's rails (B when
// equally near), to the end piece. 0 for a stitch length below 0.01.
int32_t stitchRouteFromPoint(const PointListPair* set, int32_t setCount, float x, float y, int32_t startPiece,
                             int32_t endPiece, PointF* target, PointF** outRun, int32_t* outCount,
                             float stitchLength, int32_t* outFound);

// The route builder: from (startX, startY) on the start piece to the end piece (to *target on it
// when given: a target inside the end piece's band is reached itself, one outside is moved onto the
// nearer rail). 0 for a stitch length below 0.01, bad piece indices or no memory.
int32_t stitchRouteRun(const PointListPair* set, int32_t setCount, float startX, float startY,
                       int32_t startPiece, int32_t endPiece, PointF* target, PointF** outRun,
                       int32_t* outCount, float stitchLength, int32_t* outFound);

// Where a line touches the lists A and B of a piece: 0, 1 or 2 touch points (the points of the line
// within 0.01 of each list; one when both are the same point).
int32_t stitchTouchPoints(const PointF* line, int32_t nLine, const PointF* a, int32_t nA, const PointF* b,
                          int32_t nB, PointF* out1, PointF* out2);
// 1 when piece 1 (A1, B1) touches piece 2 (A2, B2), with two touch points (equal for one).
int32_t stitchPairTouch(const PointF* a1, int32_t nA1, const PointF* b1, int32_t nB1, const PointF* a2,
                        int32_t nA2, const PointF* b2, int32_t nB2, PointF* out1, PointF* out2);
// Fills the links of the n pieces (rows of the three n x n blocks), each link stored in both
// pieces in the order the pairs (i, j), i < j, are examined.
void stitchBuildLinks(const PointListPair* pieces, int32_t n, PieceLinks* links, int32_t* neighbours,
                      PointF* touchFirst, PointF* touchSecond);
// The best route from piece `from` to a piece that touches piece `end` over the links: the fewest
// pieces, then the shortest stitchRouteLength (with the end piece appended), then the first found
// depth first in link order. Writes the route without the end piece (room for n entries) and its
// count; 1 when one exists, else 0 with the count 0.
int32_t stitchSearchRoutes(const PointListPair* pieces, int32_t n, const PieceLinks* links, int32_t from,
                           int32_t end, float startX, float startY, int32_t* route, int32_t* routeCount);
// The straight length from the start through the crossings of the route (the midpoints of the
// touch points, the touch point nearer the current position on the last step).
float stitchRouteLength(const PointListPair* pieces, int32_t n, float startX, float startY,
                        const PieceLinks* links, const int32_t* route, int32_t routeCount);
