// Edge tracing of a palette picture: every edge of one picture value (traceImageEdges), the edges of
// the single region under a seed pixel (traceRegionEdges) or of every region one by one
// (traceAllRegions) become outline nodes in output coordinates: a closed contour a node of type 1008,
// an open one of type 1007, with the caller's attribute. Also two small bitmap helpers, mirroring
// and rotating.
//
// Traced contours are kept in a circular doubly linked ring of TraceContour records while a picture
// is scanned; each record owns its packed points (contourtrace.h).
//
// Errors go to the caller's error out-parameter (0 on success): 61 no picture; 122 a picture side
// not positive or above 32767, or an output side below 0.1; 157 no memory; 31 no contour found.
// Node lists returned are new ItemLists of new PathNodes, freed by the caller. No state.
#pragma once

#include "imaging/contourtrace.h"

#include <cstdint>

struct ItemList;

struct TraceContour {
    TraceContour* previous;
    TraceContour* next;
    uint8_t flags; // bit 0: closed
    int16_t minX, minY, maxX, maxY;
    int32_t count;
    TracePoint* points; // owned
};

typedef int32_t (*TraceContourFreeFn)(TraceContour* record);
// Progress of traceAllRegions (fraction done); 0 cancels.
typedef int32_t (*TraceProgressFn)(double fraction);
// Called by traceAllRegions with the result list after each region that gave contours.
typedef void (*TraceRegionFn)(ItemList* list);

// Every edge of value in the picture, scaled to an output of outWidth x outHeight.
ItemList* traceImageEdges(const uint8_t* picture, int32_t width, int32_t height, int32_t value,
                          int32_t outWidth, int32_t outHeight, int16_t attribute, int32_t* error);
// The edges of the 8-connected region of pixel (x, y) (clamped into the picture); null with error
// 31 when the region cannot be marked (a seed of value 255).
ItemList* traceRegionEdges(const uint8_t* picture, int32_t width, int32_t height, int32_t x, int32_t y,
                           int32_t outWidth, int32_t outHeight, int16_t attribute, int32_t* error);
// The edges of every region, region by region. table (optional, 256 entries, not changed) maps the
// values first; values 254 and 255 are ignored. Each node carries the region's number in its first
// header word and the region's value in its second. Null without error change when progress
// cancels or a region cannot be marked.
ItemList* traceAllRegions(const uint8_t* picture, int32_t width, int32_t height, const uint8_t* table,
                          int32_t outWidth, int32_t outHeight, int16_t attribute, int32_t* error,
                          TraceProgressFn progress, TraceRegionFn perRegion);

// Copies source into target; pixels outside rect (corners in any order; null: the whole picture)
// become fill, and inside it, away from its border rows and columns, every pixel whose 8 source
// neighbours all hold value becomes fill. 0, or -1 for a non-positive size or null blocks.
int32_t traceHollow(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, int32_t value,
                    int32_t fill, const int32_t* rect);
// Traces every contour of value in a copy of the bitmap into the ring (head in *ring). 0; -1 when the
// copy cannot be made, value equals fill, or a contour cannot be traced for lack of memory (error
// 157, the ring emptied).
int32_t traceFindContours(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                          TraceContour** ring, int32_t* count, int32_t* error);
// Traces the contour through (x, y) in 4 directions, paints it with fill and reduces it; a new
// record, or null when it is too small, simplifies to 2 points or fewer, or on failure.
TraceContour* traceOneContour(uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                              int32_t x, int32_t y);
// A new record with room for n points (count n), or null.
TraceContour* traceContourNew(uint8_t flags, int32_t n);
// Sets the record's box from its points.
void traceContourBounds(TraceContour* record);
// 1 when no existing 8-neighbour of the pixel holds its value.
int32_t tracePixelIsolated(const uint8_t* bitmap, int32_t width, int32_t height, int32_t x, int32_t y);
int32_t traceContourFree(TraceContour* record);
// Inserts the record after the given one, as the only one of an empty ring, or at the end.
void traceRingInsert(TraceContour** head, TraceContour* after, TraceContour* record);
// Calls the free function on every record from the head on (stopping with -1 when it fails) and
// empties the ring. 0 or -1.
int32_t traceRingFree(TraceContour** head, TraceContourFreeFn freeFn);
int32_t traceContourListFree(TraceContour** head);

// Mirrors the first width bytes of every row in place (leftRight non-zero) or swaps rows top to
// bottom (rows rowLength bytes apart). 1, or 0 for a null bitmap, a non-positive size, a row length
// below the width or no memory.
int32_t imageMirror(uint8_t* bitmap, int32_t width, int32_t height, int32_t rowLength, int32_t leftRight);
// A new bitmap (height rows of rowLength bytes) holding the picture rotated about its centre by
// degrees (nearest pixel; uncovered pixels fill), or null.
uint8_t* imageRotate(const uint8_t* bitmap, int32_t width, int32_t height, int32_t rowLength, int32_t fill,
                     double degrees);
