// Cutting a shape into parts: the search and choice of cuts. After bridging a shape is one closed
// outline; column stitches need simple, roughly tubular parts, so the outline is cut by straight
// cuts between its own vertices until no vertex asks for a cut any more. Before this pass every
// corner-marked point carries the cut-from mark (0x40: a cut may start here) and every concave point
// the cut-to mark (0x80: a cut may end here). shapeCutIntoParts then repeats: for every part that
// still has a cut-from vertex, search the best cut, apply it (cutapply.h) and put the pieces in the
// part's place. Cuts are CutRecords (holebridge.h) whose two rings are the same outline.
//
// Part lists are ItemLists of PathNodes, each owning one closed Path. A node whose path still has a
// cut-from mark is pending and stays selected (state 2); a finished node is deselected (state 1);
// locked nodes keep their state.
//
// Flags (the pipeline's cut options): bit 0 allows the tip trim of outlineApplyCut, bit 1 the
// three-way split at sharp corners.
//
// State: cutFromSharpCorner keeps its best record in one module-wide CutRecord and returns its
// address (copy it before the next call); the ring scans use the geometry's module-wide cursors. One
// search runs at a time.
#pragma once

#include "engine/prepare/holebridge.h"
#include "engine/records/points.h"

#include <cstdint>

struct ItemList;
struct Path;
struct PathNode;

// A new part list holding a copy of the node, cut until no part is pending; no node of it is
// selected. The input node is not changed. Null when the copy or the list cannot be made.
ItemList* shapeCutIntoParts(const PathNode* node, int flags);
// Selects every node whose path has a cut-from mark and deselects the others.
void partsMarkPending(ItemList* list);
// One pass over the list: every selected node is cut once (its pieces take its place and are visited
// in the same pass) or, when it offers no cut, loses its cut-from marks and is deselected. 1, or 0 on
// memory failure.
int partsCutPending(ItemList* list, int flags);
// outlineCutSearch on the node's path, then partsMarkPending on the pieces; null when no cut was made.
ItemList* partCutOnce(PathNode* node, int flags);
// A new list of the pieces of the best cut of the path, or null when no cut exists. Changes the path
// in place: repeated points are dropped and the cut-from marks of vertices that cannot start a cut
// are cleared.
ItemList* outlineCutSearch(Path* path, int flags);
// Removes every point lying within 0.01 (in x and y) of the point before it, and, for a closed path
// type, a last point lying within 0.01 of the first.
void outlineDropRepeats(Path* path);

// 1 when the vertex is sharp (its folded angle between its neighbours is at most 80 degrees), with
// its two arms: the runs of edges on either side that stay within 20 degrees of the vertex's own
// edges, their far vertices and their lengths. Every output is optional.
int cornerArms(const PathPoint* points, int count, int vertex, int* armStart, int* armEnd,
               float* lengthBefore, float* lengthAfter);
// Offers the cut from vertex from (neighbours fromPrev, fromNext) to vertex to (toPrev, toNext) in both
// orientations to *best, when its score is below the limit and it passes the admissibility tests.
// 1 when the best record was replaced (its edgeCut then tells whether the start vertex is sharp).
int cutEvaluate(PathPoint* points, int count, int fromPrev, int from, int fromNext, int toPrev, int to,
                int toNext, double scoreLimit, CutRecord* best);
// 1 when the ring section on the scored side of the cut holds more than two points without the
// concave mark.
int cutSectionHasBody(PathPoint* points, int count, const CutRecord* record);
// The preferred cut of the two: square cuts first, then (between comparable scores) sharp starts when
// the rule is on, length, the corner marks, and finally the lower score; the score of the returned
// record goes to *score (when given).
CutRecord cutChooseBetterPart(const CutRecord* best, const CutRecord* candidate, double* score,
                              int sharpStartRule);
// 1 when the two cuts run nearly parallel (within 15 degrees) and lie within a tenth of the shorter
// one's length of each other.
int cutsParallelAndClose(const CutRecord* a, const CutRecord* b);
// The best cut ending at the sharp vertex from a cut-to vertex no farther than the length limit, or
// null; the record is module-wide.
const CutRecord* cutFromSharpCorner(PathPoint* points, int count, int vertex, float lengthLimit);
// Clears the cut-from (and, off corners, the cut-to) marks of the concave vertices on the straight
// stretches beside both ends of the chosen cut, up to half the cut's length away.
void cutClearNearbyMarks(Path* path, const CutRecord* record);
void cutClearMarksAlong(Path* path, int vertex, float cutLength);
