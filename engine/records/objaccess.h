// Object accessors: parts and their fields, the first and last stitch, bounds,
// stitch colours and counts, stitch runs, state setters, and the families of the
// object type codes 2001-2089.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/records.h"

struct Path;
struct PathPoint;
struct PointF;

// The accessors down to objBlockList return pointers that still belong to the object, or null;
// callers must not free them.
ObjectPart* objPrimaryPart(EngObject* object);
ObjectPart* objSecondaryPart(EngObject* object);
int16_t* objPrimaryColorRef(EngObject* object);
int16_t* objSecondaryColorRef(EngObject* object);
StitchParams* objPrimaryParams(EngObject* object);
StitchParams* objSecondaryParams(EngObject* object);
EngRect* objPrimaryRect(EngObject* object);
EngRect* objSecondaryRect(EngObject* object);
int16_t* objStateRef(EngObject* object);
ItemList* objOutlines(EngObject* object);
ItemList* objRefNodes(EngObject* object);
LibBlock* objBlockRef(EngObject* object);
ItemList* objBlockList(EngObject* object);

int pathIsStitchPath(void* item);
// Null outs are allowed, and an end that nobody asks for is not looked up. On failure each given
// out is null.
int pathListStitchEnds(ItemList* list, Path** firstPath, PathPoint** firstPoint, Path** lastPath,
                       PathPoint** lastPoint);
int objFindStitchEnds(EngObject* object, Path** firstPath, PathPoint** firstPoint, Path** lastPath,
                      PathPoint** lastPoint);
// Copies positions instead of handing out pointers, so the result outlives changes to the Paths.
int objEndPoints(EngObject* object, PathPoint* entry, PathPoint* exit);

int objBounds(EngObject* object, EngRect* out);
int objPathBounds(EngObject* object, EngRect* out);
int objListBounds(ItemList* list, ListPredicate predicate, EngRect* out);
// freeObjects chooses between freeing the removed objects and leaving them to the caller, unlinked
// from shared outline nodes. out receives the bounds of what was removed.
int objListRemove(ItemList* list, ListPredicate predicate, int freeObjects, EngRect* out);

int objSetPrimaryColor(EngObject* object, int16_t colour);
int objSetSecondaryColor(EngObject* object, int16_t colour);
// colours must have room for 256 ints, even if fewer colours are expected; count may be null.
int pathListColors(ItemList* list, int* colours, int* count);
int objPrimaryColors(EngObject* object, int* colours, int* count);
int objSecondaryColors(EngObject* object, int* colours, int* count);
// table must have 256 entries, one for each attribute from 0 to 255.
int pathListRemapColors(ItemList* list, const int* table);
int objPrimaryRemapColors(EngObject* object, const int* table);
int objSecondaryRemapColors(EngObject* object, const int* table);
void objSyncPartColors(EngObject* object);
int partStitchCount(const ObjectPart* part);
int objStitchCount(const EngObject* object);
int objListStats(ItemList* list, ListPredicate predicate, int* colourCount, int* changeCount);

// The minimum comes before the length, the reverse of the order pathToStitches takes. The part's
// rectangle is not updated; partRefreshRect does that.
void partResampleStitches(ObjectPart* part, float minimum, float length);
void partResampleStitchesB(ObjectPart* part, float minimum, float length);
// The caller owns the returned Path. A length below 0.01 leaves the points unsplit.
Path* stitchSegment(const PointF* points, int count, float length, int16_t attribute);
// Returns 0 with the part unchanged if entry, exit and run are all absent or a Path cannot be
// built.
int partSetStitchRun(ObjectPart* part, const PointF* entry, const PointF* exit, float length,
                     const PointF* run, int runCount, int16_t attribute);
void objSwap(EngObject* a, EngObject* b);

int objTypeIsFillFamily(int type);
int objIsFillFamily(EngObject* object);
int objTypeIsRadial(int type);
int objIsRadial(EngObject* object);
int objTypeIsRadial2027(int type);
int partIsRadial2027(ObjectPart* part);
int objTypeIsLine(int type);
int objIsLine(EngObject* object);
int objTypeIsJump(int type);
int objIsJump(EngObject* object);
int objTypeIsMotif(int type);
int objTypeNeedsSplit(int type);
int objTypeIsSecondaryKind(int type);
int objTypeIs2004Set(int type);
int objTypeIs2018Set(int type);
int objIsType2040(EngObject* object);
int objIsSelectedManual(EngObject* object);
int objIsFrameMove(EngObject* object);
int objIs2039Mode45(EngObject* object);
// The order of the arguments matters: primary code 2002 accepts 2044 as second, but 2044 as
// primary accepts nothing.
int objTypeAllowsSecond(int type, int secondType);

void objSelect(EngObject* object);
void objDeselect(EngObject* object);
void objToggleSelect(EngObject* object);
void objLock(EngObject* object);
void objUnlock(EngObject* object);
int objListLockAll(ItemList* list);
int objListUnlockAll(ItemList* list);

// The marks last until the next call, whichever list that call is given.
EngObject* objListMarkLastTwo(ItemList* list, ListPredicate predicate);
int objIsMarkedEnd(EngObject* object);
