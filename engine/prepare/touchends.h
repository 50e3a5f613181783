// Part ends, rails and connections of the one-touch conversion. Before the parts of a TouchObject
// (region.h) are stitched, each needs an entry and an exit point, and a column part its two rails.
// touchPartEntry and touchPartExit give a part's markers, made from its main outline when missing;
// touchPartPlaceEnds places one part's markers so that the stitching arrives from the previous point
// and leaves toward the following parts; touchObjectRailPairs and touchPartRails turn parts into
// PointListPairs (pairnearest.h) for the connecting-run and nearest-point kernels;
// touchObjectsConnect joins the objects of a container through their nearest points.
//
// Outlines are read from slot 0 of their dual nodes. The main outline of a part: for a column part
// (kind not 0) the first outline for its start point and the last for its end point; for any other
// part the widest outline. Markers: part entry 1001 (attribute 43), part exit 1002 (attribute 42),
// object entry 1015 and exit 1016, one-point dual nodes made from x and y only. Connecting runs use
// the stitch length 40.0.
//
// Arrays handed out are malloc'd and owned by the caller (pairs: stitchFreePointListPairs). Failures
// give 0 or null, free every temporary array and set no engine error; marker creation failures fall
// back to the default markers. Markers that exist are never moved. No state.
#pragma once

#include "engine/kernels/pairnearest.h"
#include "engine/records/points.h"

#include <cstdint>

struct DualPathNode;
struct ItemList;
struct TouchObject;
struct TouchPart;

// The node with the widest rectangle (right - left): a later node replaces the choice when it is
// wider or, when it is not wider, taller (bottom - top). slotZero 1 compares the slot-0 rectangles,
// 0 the slot-1 rectangles.
// Null for an empty list.
DualPathNode* dualListWidest(ItemList* list, int slotZero);
// The first (last) point of the main outline's slot-0 path, flattened when a shape. 1, or 0.
int touchPartStartPoint(TouchPart* part, PathPoint* out);
int touchPartEndPoint(TouchPart* part, PathPoint* out);
// The point of the part's entry (exit) marker, made at the main outline's start (end) point when the
// part has none; null on failure.
PathPoint* touchPartEntry(TouchPart* part);
PathPoint* touchPartExit(TouchPart* part);
// A copy of the entry point of the first part (exit point of the last part). 1, or 0.
int touchObjectFirstEntry(TouchObject* object, PathPoint* out);
int touchObjectLastExit(TouchObject* object, PathPoint* out);
// Places the entry (arriving from previous) and the exit (leaving toward the next parts, or toward
// next for the last part) of part index; either output may be null (that end is then not placed).
// 1 with the markers' points, 0 for an object without parts or an index out of range.
int touchPartPlaceEnds(TouchObject* object, int index, float previousX, float previousY, float nextX,
                       float nextY, PathPoint** entry, PathPoint** exit);
// The rail pairs of the parts from start on (all 1) or of the last part only (all 0): a column
// object's parts give their two rails, others the points of their widest outline (simplified for
// automatic parts) as list A alone. A new array and its count, or null when no part gave a pair.
PointListPair* touchObjectRailPairs(TouchObject* object, int all, int start, int* count);
// The two rails of a column part: its two outlines, or its one outline split at its column ends
// (automatic parts) or along its guide's cut segments (drawn parts). 1 with two new arrays, else 0
// with the outputs null.
int touchPartRails(TouchPart* part, PointF** rail1, int* count1, PointF** rail2, int* count2);
// The slot's path flattened, simplified (outlineSimplify) and exported as dualNodeToPointsF does.
PointF* dualNodeToPointsFSimplified(const DualPathNode* node, int slot, int* closed, int* count);
// For a container (two 32-bit words, then a list of TouchObjects): sets every object's entry and
// exit markers from its first and last part and joins consecutive objects at the ends of a
// connecting run. 1, or 0 for an empty container.
int touchObjectsConnect(void* container);
// For a record (two 32-bit words, then a list of containers): touchObjectsConnect on each; 1 when any
// gave 1. The second argument is not read.
int touchContainersConnect(void* record, int32_t unused);
