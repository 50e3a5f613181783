// Element preparation: before the engine stitches one object of a design, a preparation step gives
// the object its outlines and its entry and exit points. A step takes the outlines selected in the
// design's node list and the entry point, exit point and stored guide path that the caller has put
// into the design record (punchEntry, punchExit, guidePath), and installs them on the object as two
// node lists: the outline list (the selected nodes, shared with the design: the object's
// ownsOutlines becomes 0) and the marker list (entry marker of path type 1001, exit marker 1002 and
// optionally a guide or cut path of type 1003, owned by the object). Each family of object kinds
// has its own step; designCheckObjectBounds checks the prepared object against the design area.
//
// Every step takes (design, object) and returns 1 when the object's lists were installed, else 0. A
// null design or object gives 0 and writes no error code. A step that fails leaves the object's
// lists and ownsOutlines as they were and frees every node and list it made (never the shared
// outline nodes). The error codes written (designSetError) are those listed per step; several
// failures write none, and the caller supplies its own.
//
// Replacing the lists: the previous outline list is destroyed (its nodes freed only when the
// object owned them), the previous marker list with every node freed. No state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct EngRect;
struct ItemList;
struct PathNode;

// Line kinds 2033-2037 and 2082: exactly one selected outline (error 24 for none, 53 for more); both
// markers carry the object's colour index as their attribute.
int linePrepareElement(DesignRecord* design, EngObject* object);
// Fill kinds 2018-2026: one or two selected outlines; the third marker is a copy of the stored guide
// path or, with two outlines and none stored, the cut path between them. No error codes.
int fillPrepareElement(DesignRecord* design, EngObject* object);
// Kinds 2027-2032 and 2089: exactly one selected outline. No error codes.
int fillGroupPrepareElement(DesignRecord* design, EngObject* object);
// Column kinds: every selected outline, all closed (error 23 for none, 8 for an open one) except for
// kind 2042, which takes exactly two of any kind and a copy of the stored guide path when there is
// one. Kind 2001 is refused.
int columnPrepareElement(DesignRecord* design, EngObject* object);
// Kind 2041: exactly one selected outline (23 for none, 53 for more), then columnPrepareElement.
int parallelPrepareElement(DesignRecord* design, EngObject* object);
// Kind 2088: exactly two selected outlines, one closed (the shape, listed first) and one open (the
// guide); 23 for none, 281 for a wrong selection (one outline included), 282 for a guide whose
// resampled ends lie closer than the part's short-stitch limit.
int guidedPrepareElement(DesignRecord* design, EngObject* object);
// Run kinds 2040, 2054 and 2055: no outline list; the markers are the first and last points of the
// stored guide path, which is cleaned in place (points within 0.01 of their successor removed), and
// a copy of the path follows them. No error codes.
int runPrepareElement(DesignRecord* design, EngObject* object);

// A new marker list: the entry marker (attribute 43) when entry is given, the exit marker (42) when
// exit is given, then the extra node when given. Null when all three are null or on failure (the
// markers made are freed, never the extra node).
ItemList* markerListNew(const PathPoint* entry, const PathPoint* exit, PathNode* extra);
// Installs the non-null outline nodes (in order; no list when all are null) and, when any of extra,
// entry and exit is given, a marker list of them. 1, or 0 with the object unchanged.
int objSetOutlinesAndMarkers(EngObject* object, PathNode* outline1, PathNode* outline2, PathNode* outline3,
                             PathNode* extra, const PathPoint* entry, const PathPoint* exit);
// 1 when the object lies within the design area (0, 0) to the design's width and height rounded up.
// With checkOutlines: the outline and marker nodes (error 27 when they reach beyond it horizontally,
// else 28), then for kinds 2027-2032 and 2089 the centre-line rails (66 when they cannot be built,
// then 27 or 28); with checkStitches: the stitches (66). The first failed test decides the code.
int designCheckObjectBounds(DesignRecord* design, EngObject* object, int checkOutlines, int checkStitches);
// The bounding rectangle of the two rails of a centre-line object (width, ratio and option from the
// primary part's parameters). 1, or 0 when they cannot be built.
int objRailBounds(EngObject* object, EngRect* out);
