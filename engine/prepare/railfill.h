// Rail-fill preparation and entry and exit snapping. The fill driver sews rows between two rails;
// this module prepares them for one prepared object (elemprep.h): it reads the object's entry and
// exit markers, builds the two rails either from a centre line (kinds 2027-2032 and 2089, whose
// single outline is the middle of a band) or from the object's outlines and cut path (the other
// fill kinds), snaps the chords onto the rails and lets the row generator sew between them. It also
// holds the snapping of entry and exit points onto outlines.
//
// Lists handed out are new malloc'd PointF arrays owned by the caller; nodes handed out are freed
// with nodeFree. Every builder returns 0 after freeing what it made, its list outputs null with
// counts 0.
//
// State: the snap distance, one module-wide float, initially 0 and changed only by
// outlinesSetSnapLimit. Snapping acts only while it is at least 0.01, so by default no point moves.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct EngObject;
struct ItemList;
struct Path;
struct PathNode;

// The first points of the marker list's entry (1001) and exit (1002) paths. 0 when the object is
// null or either marker is missing.
int objEntryExitPoints(EngObject* object, PointF* entry, PointF* exit);
// Rail 1, rail 2 and the cut path (type 1003) between them, built from the object's single live
// outline taken as a centre line. The width must be at least 0.01; the ratio is clamped to 0..1.
// 1 with three new nodes, else 0 with the outputs null.
int objRailsFromCentreLine(EngObject* object, float width, float ratio, int option, PathNode** rail1,
                           PathNode** rail2, PathNode** cut);
// The centre-line rails as float point lists with their closed flags, and the cut path's points as
// the chord table. 1, or 0.
int objRailPiecesFromCentreLine(EngObject* object, float width, float ratio, int option, int* closed1,
                                PointF** rail1, int* count1, int* closed2, PointF** rail2, int* count2,
                                PointF** chords, int* chordCount);
// The first and second outline paths of the outline list (the second may be null) and the first
// type-1003 path of the marker list. 1 when both lookups succeed. The paths stay the object's.
int objOutlinesAndCutPath(EngObject* object, Path** outline1, Path** outline2, Path** cut);
// objOutlinesAndCutPath, then outlineSplitPair on the outline (or two) and the cut path, with the
// outputs of outlineSplitPair. 0 when the object has no cut path.
int objRailPiecesFromOutlines(EngObject* object, int* aClosed, PointF** aPoints, int* aCount, int16_t* aAttr,
                              int* bClosed, PointF** bPoints, int* bCount, int16_t* bAttr, PointF** cap1,
                              int* cap1Count, PointF** cap2, int* cap2Count, PointF** cutPoints,
                              int* cutCount, int16_t* cutAttr);
// The rails, caps and rows of a fill object (kind: its object type code; width, ratio and option:
// the centre-line parameters of kinds 2027-2032 and 2089). Reads the markers into entry and exit
// (optional; written once the rails exist, snapped onto them), builds the rails (from the centre line, or
// from the outlines and cut path with their caps), snaps the marker points and the chords onto the rails and
// has the rows prepared between them. railA, railB and rows with their counts are required, the caps
// optional; a cap whose ends no longer meet the ends of the rails as used is dropped. 1 with new lists owned
// by the caller, or 0 with every output cleared (no marker, no rails, chords that cannot be snapped, rows of
// fewer than two points).
int objFillRails(int kind, EngObject* object, float width, float ratio, int option, PointF** railA,
                 int* railACount, PointF** railB, int* railBCount, PointF** cap1, int* cap1Count,
                 PointF** cap2, int* cap2Count, PointF** rows, int* rowCount, PointF* entry, PointF* exit);

// Moves the point onto the nearest point of the polyline when it lies at least 0.01 and at most the
// snap distance from it; nothing while the snap distance is below 0.01.
void outlineSnapPoint(int closed, const PointF* points, int count, PointF* point);
// Snaps the entry and then the exit point onto every live outline of the list in turn (later
// outlines act on the points as already moved). Either point may be null.
void outlinesSnapEntryExit(ItemList* list, PointF* entry, PointF* exit);
// The same for PathPoints: kind bytes kept, flag bytes cleared.
void outlinesSnapEntryExitMarks(ItemList* list, PathPoint* entry, PathPoint* exit);
// Sets the snap distance; a negative distance is ignored.
void outlinesSetSnapLimit(float distance);
