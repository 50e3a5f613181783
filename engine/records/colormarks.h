// Jump and colour-change marks written into the point kinds of a design's stitch paths before it
// goes to a machine, and the compaction of the design's colours.
//
// Sewing order: the objects of the design's object list in order; within an object its secondary
// part, then its primary part; within a part its stitch paths in list order. A stitch run is a Path
// of type 1004 with at least one point. The colour of a stitch path is its attribute.
#pragma once

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

// designMarkJumps, then the colour-change walk over the whole object list. 1 when the walk ended on
// a stitch path, 0 when there is no object list or no stitch path.
int designMarkJumpsAndColors(DesignRecord* design);
// A copy of an object's first stitch point with kind 42 in front of it when the move from the
// previous object's last stitch point (the design's start point for the first) takes more than one
// stitch of the maximum length.
void designMarkJumps(DesignRecord* design);
// The colour-change walk over the objects that pass the predicate (all with null), continuing from
// prev (a stitch run, or null). Returns the last stitch path met.
Path* objListMarkColorChanges(Path* prev, ItemList* objects, ListPredicate predicate);
// The walk over one object: before each stitch path, the trailing needle marks of the previous one
// are removed and, when the colour changes, a copy of its last point with the needle number of the
// new colour is appended. Returns the last stitch path met.
Path* objMarkColorChanges(Path* prev, EngObject* object);
// The walk over the object, continuing from the last stitch path of the object before it in the
// design's list (when that one has stitches). Returns the last stitch path met, or null.
Path* objMarkColorChangesFromPrevious(DesignRecord* design, EngObject* object);
// (colour mod 32) + 1, the sign of the remainder kept: 0-31 give 1-32, 32 gives 1, -1 gives 0.
int colorNeedleNumber(int colour);
// 1 for a stitch run.
int pathIsStitchRun(const Path* path);
// Renumbers the colours the stitch paths use to 0..n-1 in ascending order of their old numbers and
// reorders the palette and the thread entries to match (used colours first, then the others); the
// parts' colour words and the outline nodes' colours follow the same numbering. 1, or 0 when no
// colour is in use.
int designCompactColors(DesignRecord* design);
