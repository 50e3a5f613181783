// The driver of the column kinds (2002-2006, 2008-2010, 2012-2017) and of the underlay kinds 2044
// and 2045 given as objects. They are stitched by the scan-line fill engine with a fill style chosen
// by the kind. columnDriveElement sews the optional underlay (the secondary part, kind 2044 or 2045)
// first, steering its start through the entry marker, then the primary part, so that the top layer
// starts where the underlay ended; columnFillObject turns one part's parameters into the fill
// engine's block, scans the object's outline contours and stores the result as the part's stitch run.
//
// Fill style and underlay flag by kind: 2002 and 2003 style 1; 2004 and 2009 style 3 (block pattern);
// 2005 style 2; 2006 style 7; 2008 style 9; 2010 and 2015-2017 style 5; 2012-2014 style 6; 2044 and
// 2045 style 4 with the underlay flag. Float parameters that go into the block's integer fields are
// truncated and saturated; one that is not a number fails the fill.
//
// State: two reference-object slots, read for kinds 2009 (columnFillReference) and 2010
// (columnFillFillReference), initially empty; the fill engine's module state (one fill at a time);
// the point handed out by nodeListGuideStart. The marker points are changed only for the duration of
// each columnFillObject call and restored before columnDriveElement returns, also on failure.
//
// Results: 1 or 0. The driver stores no error code. Temporary buffers are freed on every path. A
// failed second layer of kind 2045 removes the whole secondary part; a failed first layer leaves it
// with what the fill stored.
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/points.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct LibBlock;
struct ObjectPart;

int columnDriveElement(DesignRecord* design, EngObject* object, int32_t optionA, int32_t optionB,
                       ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end, void* user);
// One layer: the part's stitches from the object's outlines, between the entry marker and (with
// withExit 1) the exit marker. block: the library block of the pattern kinds, or null. optionA
// (kind 2009) and optionB (kind 2010) go to the object-level fills. The result of the store, or 0.
int columnFillObject(DesignRecord* design, ObjectPart* part, EngObject* object, LibBlock* block, int withExit,
                     int32_t optionA, int32_t optionB);

EngObject* columnFillReference();
EngObject* columnFillFillReference();
void columnSetFillReference(EngObject* object);
void columnSetFillFillReference(EngObject* object);

// The first point of the marker list's guide path (type 1003), copied into a module-wide point;
// null when there is no such path or it has no points.
const PointF* nodeListGuideStart(EngObject* object);
