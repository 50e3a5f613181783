// Queries over punch regions (touch objects): selection by marker path types, the
// points of marker paths, bounding rectangles, hit tests of a point with a
// tolerance and walks calling a function on every node, for one region and for
// lists of regions.
//
// Side flag (which): 1 uses a node's first Path and rectangle, 0 its second ones.
// A region's groups are its parts (first list: outlines, second list: markers);
// its own node list is its marker list. Null regions give 0 or null.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/points.h"
#include "engine/records/rect.h"
#include "engine/records/region.h"

enum {
    REGION_MARK_ON = 1017,      // selected when marker selection is set
    REGION_MARK_OFF = 1018,     // deselected when marker selection is set
    REGION_MARK_POINTS = 1019,  // marker points
    REGION_CORNER_FIRST = 1020, // 1020-1023: first points span the marker rectangle
    REGION_CORNER_LAST = 1023,
};

void regionSelectByMarker(TouchObject* region, int flag);
PathPoint* regionFindType1019Points(TouchObject* region, int which);
PathPoint* regionFindSelectedMarkerPoints(TouchObject* region, int which);
PathPoint* regionFindTypePoints(TouchObject* region, int which, int type);
int regionBounds(TouchObject* region, int which, int marker, EngRect* out);
int regionGroupBounds(TouchObject* region, int which, EngRect* out);
int regionMarkerBounds(TouchObject* region, int which, EngRect* out);
DualPathNode* regionHitNode(TouchObject* region, PathPoint q, float tolerance);
TouchPart* regionHitGroup(TouchObject* region, PathPoint q, float tolerance);
TouchObject* regionListHitNode(ItemList* list, PathPoint q, float tolerance, DualPathNode** node);
TouchObject* regionListHitGroup(ItemList* list, PathPoint q, float tolerance);
void regionForEachNode(TouchObject* region, DualNodeFn function, int32_t a, int32_t b, int32_t c, int32_t d);
void regionListForEachNode(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a, int32_t b,
                           int32_t c, int32_t d);
