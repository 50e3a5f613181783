// Outline splitting and outline pairs: the rails that the fill and column generators sew between.
// A user gives them either two outlines (the two rails directly) or one closed outline plus a cut
// path, a path of type 1003 whose points taken two at a time are short cut segments drawn across
// the shape. outlineSplitPair turns either form into float point lists; with one outline it splits
// the outline along the cuts (outlineSplitByCuts, outlineCutChords) into two rails, two end caps and
// a chord table. outlinePairFromOutlines goes the other way: from two outlines it builds the cut
// path that joins them.
//
// A chord table is a PointF list of even length: entries 2k and 2k + 1 are the ends of chord k, in a
// finished split the first on rail 1 and the second on rail 2. An unpaired last point of a cut path
// is ignored (the tables handed out have even length). Caps are the two pieces of the outline cut
// off beyond the first and the last chord. Points are equal within 0.01.
//
// Every list handed out is a new malloc'd PointF array that the receiver frees. Every operation
// returns 0 or null on failure after freeing what it made; its outputs are then null with counts
// 0. No state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct Path;
struct PathNode;

// Converts outline a (required) and outline b (null for the one-outline form) into float point
// lists with their closed flags and attributes; shape paths are flattened first. The cut path is
// read (as it is) only when both cutPoints and cutCount are given. With b, the outlines are handed
// out as they are, with no caps. Without b, a is split along the cuts: a gets rail 1, b rail 2,
// both open (closed flags 0), cutPoints the chord table, bAttr the cut path's attribute, and the
// caps go to cap1 and cap2 (for an open outline, a cap spanning its open gap is dropped). Every
// output may be null; those given are cleared first. 1, or 0.
int outlineSplitPair(const Path* a, const Path* b, const Path* cut, int* aClosed, PointF** aPoints,
                     int* aCount, int16_t* aAttr, int* bClosed, PointF** bPoints, int* bCount, int16_t* bAttr,
                     PointF** cap1, int* cap1Count, PointF** cap2, int* cap2Count, PointF** cutPoints,
                     int* cutCount, int16_t* cutAttr);
// Splits the closed outline along the cut segments: rail 1 runs from the first chord's start to the
// second chord, rail 2 from the first chord's end to the second chord, both the same way; the chord
// table joins them. The four result lists are required, each cap optional (given when both of its
// pointers are). 1, or 0 when fewer than two chords fit.
int outlineSplitByCuts(const PointF* outline, int outlineCount, const PointF* cuts, int cutsCount,
                       PointF** rail1, int* rail1Count, PointF** rail2, int* rail2Count, PointF** chords,
                       int* chordsCount, PointF** cap1, int* cap1Count, PointF** cap2, int* cap2Count);
// The chords across the closed outline that the cut segments stand for: a segment with both ends on
// the outline as it is, otherwise moved onto the outline and extended to the outline's far side.
// A new chord table with its count, or null.
PointF* outlineCutChords(const PointF* outline, int outlineCount, const PointF* cuts, int cutsCount,
                         int* count);
// The scale at which guide rungs between two point lists are built: 1 when the union of their boxes
// measures 120 or more (larger side plus one, in whole units), else 120 divided by that size
// (integer division) kept within 4..16.
float outlinePairScale(const PointF* a, int aCount, const PointF* b, int bCount);
// A new node holding the cut path (type 1003, attribute 43) sewn as guide rungs between the two
// outlines, computed at a scale that brings small outlines to about 120 units and returned in the
// outlines' own units. status (optional) receives the rung builder's status (1 when its pairing of
// the outlines stopped early). Null on failure.
PathNode* outlinePairFromOutlines(const Path* outline1, const Path* outline2, int* status);
