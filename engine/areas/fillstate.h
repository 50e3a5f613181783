// The fill engine's one module record (shared by the fill modules only). Everything the fill engine
// keeps between calls lives here; see fillparams.h for the one-generation-at-a-time rule.
#pragma once

#include "engine/areas/fillparams.h"
#include "engine/areas/fillregion.h"
#include "engine/areas/fillrows.h"
#include "engine/geometry/resample.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

enum FillRowRoutine {
    kRowsStaggered,
    kRowsTable,
    kRowsPattern,
    kRowsTrimmed,
    kRowsZigzag,
    kRowsRagged,
    kRowsGrid,
    kRowsMerge
};

// An edge of the region being routed in (fillroute.h): its ends, its ring, its index in the ring
// (the edge from point index to the next), the first band of height it lies in, its line as
// nx x + ny y = offset with (nx, ny) of length 1 (0, 0, 0 for an edge of no length), and its
// length.
struct FillRouteEdge {
    PointF from, to;
    int32_t ring, index, firstBand;
    double nx, ny, offset, length;
};

// An edge as listed in a band of height: its box (the least and greatest of its ends' coordinates,
// as std::min and std::max give them) as left, -right, top, -bottom, so that one comparison of
// four numbers tells whether a box lies clear of another (fillroute.cpp), its ends again, its index
// in routeEdges and the first band it lies in, so that the bands' lists are read without going to
// the edges.
struct FillBandEdge {
    float box[4];
    PointF from, to;
    int32_t edge, firstBand;
};

// A place where two edges of the region being routed in come within twice the routing's reach of
// each other (fillroute.h): a box that holds every point within the reach of both (left, -right,
// top, -bottom, as FillBandEdge's).
struct FillCrowdedPlace {
    float box[4];
};

// A run of stitches of the scan's output known to lie inside the region (fillroute.h): the stitches
// from output point `from` to output point `to` (from < to), rows and the connections between them
// that their pieces hold strictly inside. The routing passes over them.
struct FillStitchRun {
    int32_t from, to;
};

// Frees a block of malloc (for blocks held by std::unique_ptr).
struct FillFree {
    void operator()(void* p) const { std::free(p); }
};

// The ring that travel inside a piece follows (fillorder.cpp): the piece (by address) and its
// count, the resampled outline (size points) and its plateaus.
struct FillTravelRing {
    const PointF* piece;
    int32_t count;
    std::unique_ptr<PointF, FillFree> points;
    int32_t size;
    PieceRowInfo plateaus;
    // Whether the left chain (bottom-left to top-left by increasing index) never goes down and
    // the right chain (top-right to bottom-right) never goes up, all heights numbers: a travel
    // then finds where its heights begin on each chain by halving instead of walking to them.
    bool leftMonotone = false;
    bool rightMonotone = false;
    // Whether every height is the same number: no edge crosses a height, so no point is inside.
    bool flat = false;
    // Whether every coordinate is a finite number.
    bool finite = false;
    // A ring made only where travels read it (partial): the resampling's runs of points and
    // whether each run is made; a point of a run not yet made is a stand-in: x not a number, y
    // the height of the run's last point. A run made 2 is a level run whose points all round to
    // that height: its stand-ins hold their heights, and its points but the last are needed only
    // where a travel's walk reads them.
    std::vector<GeomResampleRun> runs;
    std::vector<char> made; // 0 no, 1 yes, 2 level (its last point)
    // Per run: the least and greatest height its points can have before rounding.
    struct Heights {
        float least, greatest;
    };
    std::vector<Heights> runHeights;
    // The runs not yet made, by increasing index.
    std::vector<int32_t> unmade;
    // Whether some run is not yet made (the ring is partial).
    bool partial() const { return !unmade.empty(); }
};

struct FillModule {
    // Loaded parameters.
    FillParams params;
    int32_t style;
    FillRowRoutine rowRoutine;
    int32_t splitEven; // splitter of the zigzag styles: 1 even, 0 random
    int32_t followOutline;
    int32_t exactRowEnds;
    int32_t rowPatternMode;
    const int8_t* rowShifts;
    // Pattern description (kept by address).
    float patternRepeat;
    int32_t patternRowCount;
    const int16_t* patternCounts;
    const int16_t* patternStarts;
    const float* patternPositions;
    int32_t patternMaxCount;
    // Random phase of the random splitter.
    int32_t phasePosition;
    int32_t phaseLastDraw;
    // Merge target of style 11.
    PointF* mergeList;
    int32_t mergeCount;
    int32_t mergeKeepFirst;
    int32_t mergeDivisor;
    int32_t mergeProgress;
    int32_t mergeFirst;
    int32_t mergeLast;
    // A scan ends with a travel to its end point (fillSetEndTravel).
    int32_t endTravel;
    // Row-end recording of style 5.
    int32_t recordRowEnds;
    PointF* rowEnds;
    int32_t rowEndCount;
    // Grid walk routines of style 8.
    FillGridPieceFn gridPiece;
    FillGridConnectFn gridConnect;
    // Scan state (valid during one scan; null / empty outside it).
    int32_t error;
    float* rowTable;
    int32_t rowTableCount;
    int32_t pieceCount;
    PieceRecord* pieces;
    PointF* piecePoints;
    PieceLink* links;
    PointF* outBase;  // output buffer of the scan
    PointF* outLimit; // one past its end; null: the caller sized the buffer (no check)
    PointF current;   // where the needle is
    std::vector<int32_t> chain;
    std::vector<int32_t> path;
    int32_t chainPosition;
    int32_t visitDepth;
    // Work buffer of the grid walk's travel and the rings of the pieces travelled through (one
    // generation; freed when it ends).
    PointF* travelWork;
    int32_t travelWorkSize;
    std::vector<FillTravelRing> travelRings;
    // Room of the merge target of style 11 (points).
    int32_t mergeCapacity;
    // The region of the scan in the row frame, for keeping the stitches inside (fillroute.h): the
    // points of its contours, where each ring starts (plus one past the last), and its edges
    // listed by bands of height.
    std::vector<PointF> routePoints;
    std::vector<int32_t> routeRings;
    std::vector<FillRouteEdge> routeEdges;
    std::vector<int32_t> routeBandStart; // band b lists routeBandEdges[start[b] .. start[b + 1])
    std::vector<FillBandEdge> routeBandEdges;
    // Each ring's length from its first point to each point and round to the first again (ring r
    // from routeLengths[routeRings[r] + r] on, one entry more than it has points).
    std::vector<double> routeLengths;
    float routeTop, routeBandHeight;
    // A stitch whose ends lie this far on one side of an edge's line neither meets nor touches
    // the edge (fillroute.cpp).
    double routeClear;
    // Thin bands of height (from routeNearTop, routeNearHeight high) with the stretches of x that
    // lie within routeClear of the parts of the edges within routeClear of the band (from, to; by
    // rising x): band b lists routeNear[routeNearStart[b] .. routeNearStart[b + 1]). A stitch
    // within one band outside them meets no edge.
    std::vector<int32_t> routeNearStart;
    std::vector<std::pair<double, double>> routeNear;
    double routeNearTop, routeNearHeight;
    // The places where two edges of the region come within twice the routing's reach of each other
    // (fillroute.h), listed by the bands of height they reach: band b lists
    // routeCrowded[routeCrowdStart[b] .. routeCrowdStart[b + 1]). Set up in a scan that records
    // its stitches.
    std::vector<int32_t> routeCrowdStart;
    std::vector<FillCrowdedPlace> routeCrowded;
    // What the generation knows of its stitches (fillroute.h): kept while stitchRecord is set (by
    // the scan, for the routing), runs by rising point index, and the points dropped as short
    // since (by rising index before the drop).
    bool stitchRecord;
    std::vector<FillStitchRun> stitchRuns;
    std::vector<int32_t> stitchDropped;
    // Set (by tests) to make every scan route all its stitches, as when nothing is known of them.
    bool routeEveryStitch;
};

extern FillModule fillModule;

// Room left in the output buffer from out on (a large number without a limit).
int64_t fillRoomFrom(const PointF* out);
// Marks the output as full (error 1009).
void fillSetFull();
