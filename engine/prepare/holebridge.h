// Hole bridging: joins every hole of a shape into the shape's outer outline through a bridge, a
// pair of coincident edges between a hole vertex and a vertex of another outline, so that the shape
// becomes one closed outline (around the outer boundary, along the bridge into the hole, around the
// hole and back). Each bridge is chosen among all admissible vertex pairs by how smoothly it
// continues the edges it joins. A shape of exactly two outlines whose outer outline has no concave
// vertex (a ring) is not bridged: it stays two outlines and is stitched as a ring.
//
// The pass runs after the orientation pass (outer outline orientation 0, holes 1) and after the
// concave marks (0x01) have been set. It writes the cut mark (0x04) on the ends of the first edge of
// every bridge, the twin cut mark (0x08) on the ends of the second, and the bridge mark (0x20) on the
// cut-marked ends; the concave marks of a merged ring are recomputed.
//
// CutRecord, its score and its square test also serve the cut search (cutsearch.h), where both
// vertices lie on one ring.
//
// Ownership: shapeBridgeHoles and shapeBridgeAll return new node lists of new nodes (free them with
// nodeListFree and nodeFree); the input nodes stay with the caller. The list walks keep no state of
// their own; the ring scans of the geometry that they call do, so one pass runs at a time.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct ItemList;
struct Path;
struct PathNode;

#pragma pack(push, 1)
// A candidate bridge or cut from a vertex of the first ring to a vertex of the second ring, with
// the neighbours that the scored junction uses. Read and passed by value.
struct CutRecord {
    int32_t fromPrev;   // neighbour of the first vertex that the scored junction uses; -1 when empty
    int32_t fromVertex; // the first vertex (on the hole for a bridge)
    int32_t fromNext;   // its other neighbour
    PathPoint fromPrevPt;
    PathPoint fromVertexPt;
    PathPoint fromNextPt;
    int32_t toPrev;   // neighbour of the second vertex that the scored junction does not use
    int32_t toVertex; // the second vertex (on the target outline for a bridge)
    int32_t toNext;   // its neighbour that the scored junction uses
    PathPoint toPrevPt;
    PathPoint toVertexPt;
    PathPoint toNextPt;
    int32_t side;           // 0 or 1: which of the two junctions of the pair of edges is scored
    double score;           // junction score in degrees, lower is better; -1.0 when not computed
    int32_t square;         // 1 when cutSquareTest passed
    double squareDeviation; // sum of the six deviations of cutSquareTest
    int32_t edgeCut;        // the cut search's sharp-start flag; 0 for a bridge
};
#pragma pack(pop)
static_assert(sizeof(CutRecord) == 3 * 4 + 3 * 10 + 3 * 4 + 3 * 10 + 4 + 8 + 4 + 8 + 4,
              "CutRecord is packed");

// Indices -1, side 0, score -1.0, edgeCut 0, the rest zero.
void cutRecordInit(CutRecord* record);
// 1 for a null record or when any of the six indices is negative.
int cutRecordIsEmpty(const CutRecord* record);

// The shape (outer outline first, holes after it) as a new list: a copy of a list of at most one
// node; a copy of a ring (two nodes, the outer one without a concave vertex) after every flag byte
// of both input nodes is cleared; otherwise the single merged outline of shapeBridgeAll. Null when
// the shape cannot be bridged or memory runs out. The input nodes' flag bytes end cleared.
ItemList* shapeBridgeHoles(ItemList* shape);
// A copy of the list bridged down to one node; null when a hole offers no admissible bridge.
ItemList* shapeBridgeAll(ItemList* list);
// Merges holes (from the last to the first) into other nodes of the list, in place, each into the
// remaining outline that offers the best bridge. 1, or 0 when a hole offers none (that hole is
// freed) or on memory failure.
int shapeBridgeLoop(ItemList* list);
// The preferred bridge from one of the hole's concave vertices to a vertex of the target; an empty
// record when none is admissible. remaining: the other outlines the bridge must not cross.
CutRecord bridgeBestFromHole(const PathNode* hole, const PathNode* target, ItemList* remaining);
// Offers the bridges from hole vertex c (neighbours a before, b after) to every admissible vertex
// of the target, in both junction orientations, to *best.
void bridgeBestAtVertex(const PathNode* hole, int a, int c, int b, const PathNode* target,
                        ItemList* remaining, CutRecord* best);
// 1 when segment p-q crosses the closed outline of a node of the list other than the excluded one
// at a point other than p.
int bridgeCrossesOthers(PathPoint p, PathPoint q, const PathNode* excluded, ItemList* list);
// The merged closed path: the target restarted at the record's second vertex followed by the hole
// restarted at its first vertex, with the bridge marks and fresh concave marks; type 1006 (1008 when
// a point carries kind marks) and the target's attribute. Null on memory failure.
Path* shapeSpliceBridge(const Path* hole, const Path* target, const CutRecord* record);

// Stores the junction score (the largest bend of the junction in degrees), square and
// squareDeviation in the record and returns the score; -1 for a record whose fromPrev, fromVertex,
// toVertex or toNext is negative.
double cutScore(CutRecord* record);
// 1 when both ends meet their edges at about right angles and the cut runs straight on at both
// (six angle tests); the sum of the deviations goes to *deviation (when given). 0 for an empty record.
int cutSquareTest(const CutRecord* record, double* deviation);
// The preferred record of the current best and a candidate: comparable scores let the shorter one
// win (the corner marks decide between near equals), else the lower score; on equal scores the
// candidate. The score of the returned record goes to *score (when given).
CutRecord cutChooseBetter(const CutRecord* best, const CutRecord* candidate, double* score);
