// Contour tracing of 8-bit bitmaps: following the boundary of a region of one value, painting the
// traced pixels, and reducing the chain of pixel positions to a short polygon (spikes removed,
// straight runs merged, two simplifiers with a distance tolerance). Works in pixel coordinates only;
// the callers convert to design units.
//
// Bitmaps are row-major, width bytes a row, rows adjacent, y down. A point is packed into 32 bits:
// x in the low 16 bits and y in the high 16 bits, both signed, so bitmaps up to 32767 pixels on
// each side can be traced (callers refuse larger ones). Direction codes: 0 east, 1 south-east, 2
// south, 3 south-west, 4 west, 5 north-west, 6 north, 7 north-east (clockwise on screen).
//
// Point arrays are malloc'd with a separate count and belong to the caller (free). Growing arrays
// hold 64 points and grow by 64; appending a point equal to the last one does nothing, so results
// never hold consecutive repeats. Every routine that returns a new array sets its count to 0 first
// and returns null on failure, leaving nothing allocated. No state.
#pragma once

#include <cstdint>

typedef uint32_t TracePoint;

inline TracePoint tracePoint(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(x))) |
           (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
inline int32_t tracePointX(TracePoint p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p & 0xFFFFu));
}
inline int32_t tracePointY(TracePoint p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p >> 16));
}

// Follows the boundary of the region holding value (compared as signed bytes) clockwise from start
// (Moore-neighbour following, 8 directions when eightDirections is non-zero, else 4). The closed
// chain start, ..., start, or a single point for an isolated pixel. Null when start lies outside the
// bitmap or holds another value, or on memory failure.
TracePoint* traceBoundary(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value,
                          TracePoint start, int32_t eightDirections, int32_t* count);
// Writes value at every point that lies inside the bitmap.
void tracePaint(uint8_t* bitmap, int32_t width, int32_t height, int32_t value, const TracePoint* points,
                int32_t count);
// Appends the point to a growing array (nothing when it repeats the last point). 0, or -1 when
// memory runs out (the array is left as it was).
int32_t traceAppendPoint(TracePoint** array, int32_t* count, TracePoint point);
// A copy without back-and-forth spikes (a point whose two neighbours coincide goes with one of
// them; cyclically for a closed chain, one whose first and last points are equal, which comes back
// closed). Null for fewer than 3 points, or when the spikes leave fewer than 3.
TracePoint* traceCleanContour(const TracePoint* points, int32_t count, int32_t* outCount);
// A copy holding only the first point, the points where the step direction changes and the last.
TracePoint* traceMergeRuns(const TracePoint* points, int32_t count, int32_t* outCount);
// The direction code of the step from a to b by the signs of its offsets; -1 when a equals b.
int32_t traceDirectionCode(TracePoint a, TracePoint b);
// A copy without consecutive repeats; null for a null array or a non-positive count.
TracePoint* traceCopyDistinct(const TracePoint* points, int32_t count, int32_t* outCount);
// 1 when any inner point of the run lies farther than tolerance from the chord of its end points.
int32_t traceRunDeviates(const TracePoint* points, int32_t count, double tolerance);
// Greedy simplification: walks forward, keeping the point before the first one that makes the
// current run deviate. The first and last points are kept.
TracePoint* traceSimplifyGreedy(const TracePoint* points, int32_t count, double tolerance, int32_t* outCount);
// Longest-run simplification: from each kept point the longest run that does not deviate, keeping
// its end. The first and last points are kept.
TracePoint* traceSimplifyLongest(const TracePoint* points, int32_t count, double tolerance,
                                 int32_t* outCount);
// The smallest and largest x and y of the points; (0, 0, -1, -1) for a null array or a non-positive
// count.
void traceBounds(const TracePoint* points, int32_t count, int32_t* minX, int32_t* minY, int32_t* maxX,
                 int32_t* maxY);
// (max x - min x + 1) x (max y - min y + 1); 0 for a null array or a non-positive count.
double traceBoxArea(const TracePoint* points, int32_t count);

// The reduction both contour scans apply: traces the contour through (x, y) (8 directions when
// eightDirections is non-zero, else 4), paints it with fill, removes its spikes (when clean is
// non-zero), merges its straight runs, drops it when its box is smaller than
// width x 40 x height / 1728000 pixels, and simplifies it twice with the tolerance 1.01. The points
// (at least 3), or null when the contour is dropped or on failure; failed (optional) is set to 1
// only when the contour could not be traced or reduced for lack of memory (the start pixel may then
// be left unpainted).
TracePoint* traceReduceContour(uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                               int32_t x, int32_t y, int32_t eightDirections, int32_t clean, int32_t* count,
                               int32_t* failed);
