// Picking in the engine's records: which Path, node or object lies under a point
// within a tolerance (vertex, control-point and segment modes), which point or
// segment was hit, and which Paths lie wholly inside a polygon.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/points.h"
#include "engine/records/records.h"

// Declares a layered set of point and polygon queries, in which the Path and node queries take a
// single record, and the list, part and object queries take a container and return the matching
// record. Where a query has an index parameter, the hit position comes back through that pointer,
// separately from the returned record or int. Lists are passed without const, and a list carries
// its own walking position, so a query should not be assumed to leave a walk in progress
// undisturbed.
struct Path;

// These are the values for the mode argument of pathHitTest. That argument is a plain int, so the
// compiler does not reject other numbers.
enum { HIT_VERTEX = 0, HIT_CONTROL = 1, HIT_SEGMENT = 2 };

PathPoint pathNearestPoint(const Path* path, PathPoint q);
int pathInsidePolygon(const Path* path, const PathPoint* polygon, int n);
int pathHitTest(const Path* path, PathPoint q, float tolerance, int mode, int* index);
int pathHitVertex(const Path* path, PathPoint q, float tolerance, int* index);
int pathHitControl(const Path* path, PathPoint q, float tolerance, int* index);
int pathHitSegment(const Path* path, PathPoint q, float tolerance, int* index);
int curveControlIndex(const Path* curve, const PathPoint* expanded, int count, int hit);

Path* pathListFindInside(ItemList* list, const PathPoint* polygon, int n);
Path* pathListHitVertex(ItemList* list, PathPoint q, float tolerance, int* index);
Path* pathListHitControl(ItemList* list, PathPoint q, float tolerance, int* index);
Path* pathListHitSegment(ItemList* list, PathPoint q, float tolerance, int* index);

int nodeInsidePolygon(const PathNode* node, const PathPoint* polygon, int n);
int nodeHitControl(const PathNode* node, PathPoint q, float tolerance, int* index);
int nodeHitVertex(const PathNode* node, PathPoint q, float tolerance);
int nodeHitSegment(const PathNode* node, PathPoint q, float tolerance);
PathNode* nodeListHitControl(ItemList* list, PathPoint q, float tolerance, int* index);
PathNode* nodeListHitVertex(ItemList* list, PathPoint q, float tolerance);
// Returns a list instead of a single node, so the caller receives an ItemList in addition to the
// nodes it refers to.
ItemList* nodeListHitSegments(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance, int all);

Path* partFindPathInside(ObjectPart* part, const PathPoint* polygon, int n);
int objInsidePolygon(EngObject* object, const PathPoint* polygon, int n);
Path* partHitVertex(ObjectPart* part, PathPoint q, float tolerance, int* index);
Path* partHitSegment(ObjectPart* part, PathPoint q, float tolerance, int* index);
Path* objPrimaryHitVertex(EngObject* object, PathPoint q, float tolerance, int* index);
Path* objSecondaryHitVertex(EngObject* object, PathPoint q, float tolerance, int* index);
Path* objPrimaryHitSegment(EngObject* object, PathPoint q, float tolerance, int* index);
Path* objSecondaryHitSegment(EngObject* object, PathPoint q, float tolerance, int* index);
// searchSecondary comes before searchPrimary, and both are plain ints, so swapped arguments still
// compile.
Path* objHitVertex(EngObject* object, PathPoint q, float tolerance, int searchSecondary, int searchPrimary,
                   int* index);
Path* objHitSegment(EngObject* object, PathPoint q, float tolerance, int searchSecondary, int searchPrimary,
                    int* index);
// An object hit has three parts: the object is returned, while the Path and the index within it
// come back through the last two pointers.
EngObject* objListHitVertex(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance,
                            int searchSecondary, int searchPrimary, Path** path, int* index);
EngObject* objListHitSegment(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance,
                             int searchSecondary, int searchPrimary, Path** path, int* index);
// There is no path or index output here, so the caller learns which objects were hit but not
// where.
ItemList* objListHitSegments(ItemList* list, ListPredicate predicate, PathPoint q, float tolerance,
                             int searchSecondary, int searchPrimary, int all);
