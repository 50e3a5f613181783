// Applying cuts to a closed part outline. Once the cut search (cutsearch.h) has chosen a cut,
// outlineApplyCut divides the outline along it into two pieces, optionally replaces them by one
// ring with only a shallow cap trimmed off (pieceTrimCap), marks the new piece ends, and lets
// pieceSplitOnCutLine divide one piece once more where another sharp vertex lies on the cut line.
// outlineSplitAtSharpCorner is the second way of dividing: a sharp vertex without any admissible cut
// is split by a straight line through it into three pieces.
//
// Pieces are closed rings stored as new Paths (type 1006, or 1008 when a point carries kind marks;
// the attribute of the outline being cut) in new nodes of state 2 (selected), so that the parts loop
// examines them again. The ends of every new piece get the end marks: corner (0x02) and cut-from
// (0x40) cleared, concave (0x01) and cut-to (0x80) set when the ring does not turn the positive way
// there (ptTurnNotPositive at the end point's own index), else cleared; plus the cut (0x04) or twin
// cut (0x08) mark stated per operation.
//
// Ownership: lists returned are new lists of new nodes, owned by the caller (free them with
// nodeListFree and nodeFree). Every operation returns null when memory runs out or a piece would be
// empty, after freeing every piece it made. No state is kept here; the vertex tests use the cut
// search's cornerArms.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct CutRecord;
struct ItemList;
struct Path;
struct PathNode;

// The pieces of the path cut along the record's two vertices (coincident vertices, across a bridge
// seam, are first moved 0.02 apart along their edges): the selected piece (after pieceSplitOnCutLine)
// first, then the other. With trim, a cut whose smaller side is a shallow cap gives one ring instead.
ItemList* outlineApplyCut(Path* path, const CutRecord* record, int trim);
// The ring made of the cut-marked piece a and the twin-marked piece b (each listed from one cut end to
// the other) with only the tip of b cut off, when b is a shallow cap shorter than a; null otherwise.
// b is read and its end marks changed.
PathPoint* pieceTrimCap(const PathPoint* a, int countA, PathPoint* b, int countB, int* outCount);
// The node and, when it was split, a new node after it: a piece whose ends carry the cut mark is
// divided at the first sharp cut-from vertex lying within 0.1 of the cut line (the node's path is
// shortened in place). Null only on memory failure.
ItemList* pieceSplitOnCutLine(PathNode* node);
// 1 when, walking backward from vertex index down to 0 and forward up to the last point, some point
// on each side lies farther than distance + 0.01 from the segment lineStart-lineEnd.
int pieceLeavesLine(const PathPoint* points, int count, int index, PathPoint lineStart, PathPoint lineEnd,
                    float distance);
// Three pieces (the first possibly split further) from a straight line through the sharp corner
// whose arms run from armStart and to armEnd, or null when the line does not leave the body on both
// sides, the far side bulges out beyond the crossings, or for fewer than four points. The line is
// found on a turned copy; the points only lose the cut marks of the two edges it crosses.
ItemList* outlineSplitAtSharpCorner(PathPoint* points, int count, int armStart, int corner, int armEnd,
                                    int16_t attribute);
