// Point-kind codes of stitch points at the ends of objects (needle changes, trims,
// jumps, frame moves) and the design's stitch cursor.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/records.h"

struct DesignRecord;
struct Path;
struct PathPoint;
struct StitchCursor;

// Point-kind codes with a machine function of their own.
enum {
    KIND_PLAIN = 0,
    KIND_NEEDLE_CHANGE = 40,
    KIND_END_JUMP = 41,
    KIND_JUMP = 42,
    KIND_TRIM = 43,
    KIND_STOP = 44,
    KIND_SLOW = 45,
    KIND_SLOW2 = 46,
    KIND_FAST = 47,
    KIND_FRAME_IN = 48,
    KIND_FRAME_OUT = 49,
    KIND_BORDER_ON = 50,
    KIND_BORDER_OFF = 51,
    KIND_SEQUENCE_ON = 52,
    KIND_ANY = 63, // wildcard of the removal operations: any nonzero code
};

typedef int (*KindPredicate)(int code);

int isTrimCode(int code);
int isNeedleCode(int code);

int objFirstKind(EngObject* object, char* code);
int objLastKind(EngObject* object, char* code);
int objSetFirstKind(EngObject* object, int code);
int objSetLastKind(EngObject* object, int code);
int objPrependMarked(EngObject* object, int code);
int objAppendMarked(EngObject* object, int code);
int objDropFirstIfKind(EngObject* object, const int* code);
int objDropLastIfKind(EngObject* object, const int* code);
PathPoint* objFindLeadingKind(EngObject* object, int code);
PathPoint* objFindTrailingKind(EngObject* object, int code);
int objUpdateTrimFlag(EngObject* object);
int pathStripLeadingMarks(Path* path, KindPredicate predicate);
int pathStripTrailingMarks(Path* path, KindPredicate predicate);
int objStripLeadingMarks(EngObject* object, KindPredicate predicate);
int objStripTrailingMarks(EngObject* object, KindPredicate predicate);

PathPoint* designCursorPoint(DesignRecord* design);
int designSetCursorKind(DesignRecord* design, int code);
int designInsertAtCursor(DesignRecord* design, const PathPoint* point, int after);
StitchCursor* designCursorStep(DesignRecord* design, ListPredicate predicate, int steps);
void designSetStartPoint(DesignRecord* design);
