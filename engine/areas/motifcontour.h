// Motif fill: contour records and clipping.
//
// The motif fill lays copies of a small running-stitch figure over a region (one closed outer
// contour and any number of closed holes). This module holds what clips the placed copies to the
// region: the working copy of a contour or motif polyline (MotifContour), the inside tests of a
// point against a contour and against a region, the crossings of a segment with the region's
// contours, the four segment handlers (one per combination of inside and outside ends) that
// replace the outside parts of the path by walks along the contours, and the chain of output
// points with its shortest-stitch filter.
//
// State: one module-wide MotifState (motifState) shared by the motif modules (lattice, placement,
// generator): one motif generation runs at a time, on the caller's thread. motifResetState empties
// it at the start of a generation; the lattice fields are set anew by every generation and the
// remembered cell is the only value that outlives one.
//
// Ownership: a MotifContour owns its point array (malloc, room for count + 4 points); heap records
// are released with motifContourFree. The point and link chains belong to the state until the
// placement copies them into its result or frees them (motifFreePoints). The crossing list lives
// only during one segment handler.
//
// Units are engine units (0.1 mm, y down) on 32-bit float points.
#pragma once

#include "engine/records/path.h"
#include "engine/records/points.h"

#include <cstdint>

// Working copy of one closed contour or one motif polyline.
struct MotifContour {
    uint32_t pathType; // engine path type of the source Path; 1000 in an empty record
    int32_t minX;      // extremes truncated toward zero; 0, 0, -1, -1 in an empty record
    int32_t minY;
    int32_t maxX;
    int32_t maxY;
    int32_t count;
    PointF* points; // owned; null in an empty record
};

// Kinds of output points: a stitch point (filtered by the shortest stitch), a separator of
// separate copies (kept as it is) and the marker where the link from the start is put in.
enum { kMotifPointSeparator = 0, kMotifPointStitch = 1, kMotifPointLink = 2 };

// Link marker and separator coordinates.
constexpr float kMotifLinkMarker = -999.0f;
constexpr float kMotifSeparator = -1000.0f;

struct MotifPointNode {
    float x;
    float y;
    int32_t kind; // kMotifPoint*
    MotifPointNode* next;
};

// One crossing of a segment with a region contour, in a list by increasing key.
struct MotifCrossing {
    MotifContour* contour;
    float x;
    float y;
    int32_t index; // index of the contour in the region
    double key;    // squared distance from the segment's start
    MotifCrossing* next;
};

// One crossing of the crossing table (the crossings of one segment with one contour).
struct MotifTableEntry {
    MotifContour* contour;
    float x;
    float y;
    double key;
};

// A point on a contour of the region.
struct MotifContourPoint {
    MotifContour* contour; // null when none
    float x;
    float y;
};

struct MotifState {
    // Output: the point chain (every node counts, markers and separators included), the last
    // stitch point kept, the shortest stitch and the link chain of the placement.
    MotifPointNode* head;
    MotifPointNode* tail;
    int32_t pointCount;
    float lastX, lastY;
    double minStitchLength;
    MotifPointNode* linkHead;
    MotifPointNode* linkTail;
    int32_t linkCount;
    int32_t abort; // memory failure or cancelled progress: every loop stops
    // Clipping.
    int32_t prevInside;
    MotifContourPoint leave;   // where the path last left the region
    MotifContourPoint reentry; // where it last came back
    MotifTableEntry* table;    // grows as needed; kept between generations
    int32_t tableCount;
    int32_t tableCapacity;
    MotifCrossing* crossings;
    // Lattice.
    double latticeAngle; // radians, within [-pi/2, pi/2]
    double cosA, sinA, tanA;
    double cellWidth, cellHeight;
    float cellX, cellY; // the cell corner
    double motifWidth, motifHeight;
    float motifMinX, motifMinY;
    double outlineWidth, outlineHeight;
    float outlineMinX, outlineMinY;
    float originX, originY;
    double columnGap, rowGap;
    double columnShift, rowShift;
    double columnPitch, rowPitch;
    int32_t layoutMode;
    double shiftFraction;
    int32_t columnCount, rowCount;
    int32_t rowForward; // 1: the next row runs toward increasing column index
    int32_t separateCopies;
    float separatorX, separatorY;
    // Placement sequence.
    int32_t linkPending;
    float startX, startY;
    int32_t entryRow, entryColumn;
    MotifContour* exitContour;
    float exitX, exitY;
    int32_t exitRow, exitColumn;
    // Remembered cell: outlives a generation.
    double keptWidth, keptHeight;
    float keptMinX, keptMinY;
};

extern MotifState motifState;

// ---- Contour records ----

// Sets the record empty; null is ignored.
void motifContourInit(MotifContour* record);
// Frees the points, then sets the record empty.
void motifContourClear(MotifContour* record);
// Clears and frees a heap record; 0 for null, else 1.
int32_t motifContourFree(MotifContour* record);
// A new record (returned by value: the caller owns its point array) holding x and y of the Path's
// points, its type and its box. Empty for a null Path, one without points or on memory failure.
MotifContour motifContourFromPath(const Path* path);
// A new heap record with the same header and a new point array, reversed when reverse is non-zero.
// Null for a null record, no points or memory failure.
MotifContour* motifContourCopy(const MotifContour* record, int32_t reverse);

// ---- Inside tests ----

// 1 inside, 0 outside, onBoundary when the point lies on an edge.
int32_t motifPointInContour(float x, float y, const MotifContour* contour, int32_t onBoundary);
// 1 inside the region (outer contour first, holes after); points on an edge count as outside.
int32_t motifPointInRegion(float x, float y, MotifContour* const* region, int32_t n);

// ---- Crossings ----

// 1 with the crossing point in out when segment PQ meets edge E1E2 (not parallel), else 0.
int32_t motifSegmentsCross(PointF p, PointF q, PointF e1, PointF e2, PointF* out);
// Fills the crossing table with the crossings of PQ with the contour and returns their number (the
// table grows as needed); the first goes to firstOut when there is one. A memory failure sets
// abort.
int32_t motifContourCrossings(PointF p, PointF q, MotifContour* contour, MotifTableEntry* firstOut);
// Builds the state's crossing list of PQ with the region, by increasing distance from P. Returns
// the number of crossings found, those not listed because their distance equals a listed one's
// included; -1 with abort set on memory failure (nothing listed).
int32_t motifSegmentCrossings(PointF p, PointF q, MotifContour* const* region, int32_t n);
void motifFreeCrossings();

// ---- Output and walks ----

// Appends a point of the given kind: a stitch point within the shortest stitch of the last one is
// dropped. 1, or 0 (abort set) on memory failure.
int32_t motifEmitPoint(float x, float y, int32_t kind);
// Emits the contour's vertices between (x1, y1) and (x2, y2), both located on it within 1.0, the
// shorter way round. 1 on success, 0 when the contours are missing or differ, a point cannot be
// located or an emission failed.
int32_t motifWalkContour(MotifContour* contour1, float x1, float y1, MotifContour* contour2, float x2,
                         float y2);
// Appends a node to a chain (its head, tail and count); 0 (error 94, abort set) on memory failure.
int32_t motifChainAppend(MotifPointNode** head, MotifPointNode** tail, int32_t* count, float x, float y,
                         int32_t kind);
void motifFreePoints(MotifPointNode* head);
// Empties the state for a new generation (see the header comment).
void motifResetState();

// ---- Segment handlers: previous point (px, py), current point (cx, cy) ----

void motifClipInIn(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n);
void motifClipOutOut(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n);
void motifClipInOut(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n);
void motifClipOutIn(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n);

// The vertex index range walked from vertex index i to index e of a closed contour of n vertices:
// first, step (1 or -1) and count. Shared by the contour walks of the clipping and of the link.
void motifWalkRange(int32_t i, int32_t e, int32_t n, int32_t* first, int32_t* step, int32_t* count);
