// Row assembly of the contour generators: every row tracer collects its stitches row by row as row
// points, and the rows are ordered into one stitch path here: plain order (every second row
// reversed), or, when the rows of one closed outline are laid piece by piece, region by region
// with travel along the outline between the regions.
//
// Row point: a PathPoint in engine units whose kind byte is 1 on the first point of a row and 0 on
// the others, and whose flag byte holds the region index of the sample that produced it (0 outside
// every region or on the picture border). Row points live in growable PathPoint arrays
// (pointarray.h). Appends clamp each point into the picture rectangle (0, 0)-(extentW, extentH).
//
// ContourRowSet is the working record of one tracer: the row being traced, the finished rows and
// the used-region table; the tracer owns it and frees it with contourRowsFree. ContourRun thins
// the straight stretches of a row over cells that are not stitched.
//
// No state is kept between calls. Results are new PointF arrays owned by the caller (free()).
#pragma once

#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

// One row over the row points: from a point of kind 1 up to the point before the next one.
struct ContourRow {
    PathPoint* first;
    int32_t count;
};

// Appends a clamped copy of the point (low byte of kindAndFlag the kind, high byte the flag)
// through pathPointsAppendNoBacktrack: x below 0 becomes 0 and x from extentW on extentW - 1; y
// below 0 becomes 0 and y above extentH extentH - 1 (y = extentH stays). 1, or 0 when the array
// cannot grow.
int32_t contourAppendRowPoint(PathPoint** data, int32_t* count, float x, float y, uint16_t kindAndFlag,
                              float extentW, float extentH);
// The same with kind 0 and the low byte of region as the flag.
int32_t contourAppendSample(PathPoint** data, int32_t* count, float x, float y, float extentW, float extentH,
                            int32_t region);
// The row points ordered into one stitch path (see the file comment); split order applies when
// split is non-zero and outlines are given, and clears the flag bytes of the points it collects.
// regionCount sizes the first output block only (the output grows as travel paths are added).
// Null with *countOut 0 for no points, no row start, no travel outline in split order, nothing
// collected, or no memory.
PointF* contourOrderRows(PathPoint* points, int32_t n, int32_t split, int32_t regionCount, ItemList* outlines,
                         int32_t* countOut);
// The travel outline of the first outline the predicate accepts: its first contour, cleaned,
// closed on its first point and resampled at 40.0 (minimum 5.0). Null when there is none.
PointF* contourTravelOutline(ItemList* outlines, ListPredicate predicate, int32_t* countOut);
// The shorter way along the closed outline from its point nearest A to its point nearest B (the
// forward way when both are equally long; the one point when both are the same). Null when the
// outline is null or empty or a section fails.
PointF* contourTravelBetween(const PointF* outline, int32_t n, float ax, float ay, float bx, float by,
                             int32_t* countOut);
// Copies (x, y) of every point of the region (its low byte; 0 collects nothing) out of all rows,
// in row order with odd rows reversed, clearing their flag bytes; a row left without flagged
// points gets count 0. The number of points copied.
int32_t contourCollectRegion(PathPoint* points, int32_t n, ContourRow* rows, int32_t rowCount, int32_t region,
                             PointF* out);

// ---- Working record of a row tracer ----

struct ContourRowSet {
    PathPoint* row; // the row being traced
    int32_t rowCount;
    PathPoint* points; // the finished rows
    int32_t count;
    uint8_t used[256]; // 1 for each region a sample fell in
    float extentW, extentH;
};

void contourRowsInit(ContourRowSet* rows, float extentW, float extentH);
// Adds a point to the current row (contourAppendSample). 1, or 0 when memory runs out.
int32_t contourRowsAdd(ContourRowSet* rows, PointF p, int32_t region);
// 1 with the last point of the current row; 0 when the row is empty.
int32_t contourRowsLast(const ContourRowSet* rows, PointF* last);
// Marks the first point of the current row as row start, appends the row to the finished rows
// (contourAppendRowPoint) and empties it. 0 for an empty row or when memory runs out.
int32_t contourRowsEnd(ContourRowSet* rows);
// contourOrderRows over the finished rows with the count of the used regions.
PointF* contourRowsOrder(ContourRowSet* rows, int32_t split, ItemList* outlines, int32_t* count);
void contourRowsFree(ContourRowSet* rows);

// A straight stretch of a row over cells that are not stitched.
struct ContourRun {
    int32_t active;
    int32_t holding;
    PointF start; // the last point added by the stretch
    PointF held;  // the end of the latest step, added when the stretch goes on far enough or ends
    int32_t heldRegion;
};

// One step from a to b over an unstitched cell: the first step of a stretch adds a and starts the
// run; a later step adds the held point when b lies farther than maxLength from the last added
// point. b is then held. 1, or 0 when memory runs out.
int32_t contourRunStep(ContourRun* run, ContourRowSet* rows, PointF a, PointF b, int32_t region,
                       float maxLength);
// Ends a stretch: adds the held point (with region when it is not negative, else with the region
// of its own step) and clears the run. 1, or 0 when memory runs out.
int32_t contourRunEnd(ContourRun* run, ContourRowSet* rows, int32_t region);

// ---- Diagonal row lines across the rectangle (0, 0)-(w, h) ----

// The lines of a diagonal walk: line j = 1, 2, ... lies on x + y = j spacing (up) or on
// x - y = w - j spacing; the walk goes on while the line before it (x + y = 0, or x - y = w, at
// first) lies below w + h - endUp (up) or above endDown - h. Start with line 0.
struct ContourDiagonalWalk {
    int32_t up;
    double spacing, endUp, endDown;
    float w, h;
    int64_t line; // lines given so far
};

// 1 with the next line's ends (contourLine45 or contourLine135) and the share of the walk done
// at it ((w - d) / (w + h) down, d / (w + h) up); 0 when the walk is over.
int32_t contourDiagonalNext(ContourDiagonalWalk* walk, PointF* a, PointF* b, double* done);

// The line x + y = d from a on the left or bottom edge to b on the top or right edge.
void contourLine45(float d, float w, float h, PointF* a, PointF* b);
// The line x - y = d from a on the top or left edge to b on the right or bottom edge.
void contourLine135(float d, float w, float h, PointF* a, PointF* b);
