// Editing of an artwork tree beyond building it: moving the marked strokes out into a new tree
// (cut), discarding emptied containers (prune), joining, splitting and reversing strokes, merging
// and splitting contours, merging designs, setting colours level by level and remapping the stroke
// colours to another palette. Every operation keeps the counts, parent pointers, current-child
// pointers and boxes of arttree.h consistent.
//
// Operations that would corrupt a ring or lose strokes are refused with 1: a self merge, a split
// at a stroke of another contour or into a contour that already holds strokes. A stroke joined to
// itself is copied before it grows.
//
// A colour table for palette remapping holds 256 16-bit entries: the low byte is the new index for
// an old index, bit 15 marks a new index as used.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

// Moves the marked strokes into a new record of the same level (a copy of the record's fields
// without children) returned in out. 0 with the new record; 1 when the record has no children; 2
// when memory is short; 3 when nothing was marked (out null). One level up, each child is cut in
// turn: its cut joins the new record and an emptied child is freed. The record itself is never
// freed by a cut.
int32_t artContourCutMarked(ArtContour* contour, ArtContour** out);
int32_t artObjectCutMarked(ArtObject* object, ArtObject** out);
int32_t artGroupCutMarked(ArtGroup* group, ArtGroup** out);
int32_t artDesignCutMarked(ArtDesign* design, ArtDesign** out);

// Free the empty contours of an object; the objects of a group left without contours; the groups
// of a design left without objects, and the design itself when no group remains (the pointer is
// then null). 0.
int32_t artObjectPrune(ArtObject* object);
int32_t artGroupPrune(ArtGroup* group);
int32_t artDesignPrune(ArtDesign** design);

// A keeps its control points 0 .. a (a = -1: all of them) and receives B's points b .. end after
// them. 0; 1 for a null stroke; 2 when a is below -1 or not below A's count, or b is negative or
// beyond B's count; 3 when A cannot grow (A unchanged).
int32_t artStrokeJoin(ArtStroke* a, int32_t indexA, const ArtStroke* b, int32_t indexB);
// Reverses the order of the control points in place. 1 for null, else 0.
int32_t artStrokeReverse(ArtStroke* stroke);
// The new stroke in out (a copy at depth 0) gets points a .. end and the stroke keeps points 0 .. a.
// 0; 1 for a null stroke or a not above 0; 2 when a is not below count - 1; 3 when the copy fails;
// 4 when a point array cannot be resized (nothing changed).
int32_t artStrokeSplit(ArtStroke* stroke, int32_t index, ArtStroke** out);

// Moves B's strokes (from B's current stroke round its ring) into A just before A's current stroke
// (its first when unset); A's box becomes the union of both, B is left empty. 0; 1 for a null
// contour or A = B.
int32_t artContourMerge(ArtContour* a, ArtContour* b);
// Reverses the order of the strokes and the points of each; the current stroke stays. 0.
int32_t artContourReverse(ArtContour* contour);
// The stroke and the strokes after it up to A's last move to the empty contour B; both current
// strokes become their first; boxes stay. 0; 1 for a null argument, a stroke not of A, B = A or a
// B that holds strokes.
int32_t artContourSplit(ArtContour* a, ArtStroke* stroke, ArtContour* b);
// Moves B's groups to the end of A, frees B and sets its pointer to null. 0; 1 for a null design
// or A = B.
int32_t artDesignMerge(ArtDesign* a, ArtDesign** b);

// The record's colour byte and that of everything below; nothing for a container without a first
// child (the design has no colour of its own). 0.
int32_t artStrokeSetColor(ArtStroke* stroke, uint8_t colour);
int32_t artContourSetColor(ArtContour* contour, uint8_t colour);
int32_t artObjectSetColor(ArtObject* object, uint8_t colour);
int32_t artGroupSetColor(ArtGroup* group, uint8_t colour);
int32_t artDesignSetColor(ArtDesign* design, uint8_t colour);

// Mode 0 copies the design's palette into palette (256 RGB triples). Mode 1 gives every stroke the
// index of the palette entry nearest to its old colour, with that entry's RGB, and makes the
// palette the design's; mode 2 keeps the indices and takes the RGB from the design's own palette.
// Modes 1 and 2 set the colour count to the number of distinct colours used. Nothing for a design
// without groups or another mode. 0.
int32_t artDesignRemapPalette(ArtDesign* design, int32_t mode, uint8_t* palette);
