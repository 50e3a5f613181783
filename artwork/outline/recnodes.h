// Element records to the engine's outline form: a node list holding the record's line, rails or
// sides, an entry point, an exit point and, for columns and fills, a guide path pairing the rails.
// Also the join of element record lists.
//
// Every node gets an identifier word (its third header word): the element index in the low 16 bits
// and a code by record type in the upper bits (0x01000000 run, 0x02000000 curved run, 0x0B000000
// column with 0x10000 added for rail B, 0x0C000000 arc column, 0x0D000000 curved column, 0x15000000
// fill).
//
// Module state: the last exit point (entries of later records start there) and the colour-change
// count; one import at a time, records in file order. recCountReset starts a file.
#pragma once

#include "machine/cnd/mcnd.h"

#include <cstdint>

struct ItemList;
struct Path;
struct PathNode;
struct PathPoint;

// Colour-change count to 0.
void recCountReset();

// The record's outline nodes (a new list the caller frees with its nodes), entry and exit points
// and guide path (a new Path or null; set to null first). The colour-change count grows by one for
// a record with the colour-change mark and is written to *colourCount. Null for an unknown type, a
// record with fewer points than its type needs (a run: 1; each rail or side: 1; an arc column: 5)
// or on memory failure (nothing left allocated).
ItemList* recToOutlineNodes(const OutlineRecord* record, int index, int* colourCount, PathPoint* entry,
                            PathPoint* exit, Path** guide);

// A new node whose path holds the points (kind byte `kind`, flag byte 0) with its rectangle; null
// for no points or on memory failure.
PathNode* recNodeFromPoints(const OutlinePoint* points, int count, uint8_t kind, int pathType,
                            int16_t attribute);

// Moves the added records to the end of the list and adds the counts; the added list is left empty
// with count 0. 1 when an argument is missing, the added list is empty or its count not positive.
int recListJoin(CircNode** list, int* count, CircNode** added, int* addedCount);
