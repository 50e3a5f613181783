// The program's current motif, the motif element-list helpers, and the Motif Library dialog as the
// stitch commands reach it.
//
// The current motif is one list of polylines with a palette of 256 RGB triples, loaded at start-up
// from the file the "Motif" data-folder entry names (motifLoadCurrent), replaced by the Motif
// Library's Apply (motifSetCurrent) and freed at exit (motifFreeCurrent). Stitch commands take
// clones whose colours are mapped onto the design's thread colours; the clones never refer back.
// motifLoadCurrent and motifSetCurrent read the shell's data folders and the motif document, so
// they are built with the Win32 side of the editors (editors/motif/motifdoc.cpp); the rest is window-free.
#pragma once

#include "platform/mfc/afx.h"

class CDudList;
class CRectD;
class MotifDoc;

// Frees the current motif and reads the file the "Motif" data-folder entry names into it. A file
// that cannot be read leaves no current motif.
void motifLoadCurrent();
// Deletes the current motif's elements and list and zeroes its palette; nothing without one.
void motifFreeCurrent();
// Makes clones of the document's elements and a copy of its palette the current motif. 0,
// changing nothing, for a null document or one without elements; else 1.
int motifSetCurrent(MotifDoc* doc);
// Makes the list (taken over, with its elements) and the 768-byte palette the current motif,
// freeing the previous one. A null or empty list leaves none (an empty list is deleted).
void motifTakeCurrent(CDudList* elements, const BYTE* palette);
// The current motif's palette (768 bytes; zero without a current motif).
const BYTE* motifCurrentPalette();

// A new list (the caller's) of clones of the motif that stitch objects sew: while the Motif Editor
// is open and its motif has elements, clones of those with their colours unchanged; else clones of
// the current motif, each clone's colour the nearest of the count RGB triples of the palette. Null
// without either, or when the current motif is empty.
CDudList* motifCloneCurrentElements(const BYTE* palette, int count);
// The open Motif Editor names the element list of the motif it shows through this function (null
// when it closes); motifCloneCurrentElements clones that list first.
void motifSetEditorElementsSource(CDudList* (*source)());

// The index of the target entry nearest in RGB to source entry index: the first exact match, else
// the last of the entries at the smallest distance (0 when index is outside the 256 entries or
// the source bytes). sourceBytes is the source palette's length in bytes.
int motifNearestColor(int index, const BYTE* source, int sourceBytes, const BYTE* target, int count);

// 0 when the two motif lists are equal (same counts, colours, box sizes and knots within 0.001
// mm), 1 when they differ or one is null, -1 when an element is not a polyline.
int motifCompareElementLists(CDudList* first, CDudList* second);

// The union of the elements' bounding boxes; (-1, -1, -1, -1) for a null or empty list.
CRectD GetListBounds(CDudList* list);
