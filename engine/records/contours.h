// Outlines as contour arrays for the area generators (one shared PointF array, one record per
// outline, the outer outline first), ordering an outline list so that the enclosing outline comes
// first, thinning contour arrays, and the outline questions asked of nodes and node lists: area,
// turning direction, reversal, nearest points and gaps. Unit conversions and an angle
// normalisation complete it.
//
// Shape Paths are expanded into polylines before any geometry. Arrays returned here come from
// malloc and are released by the caller with free.
#pragma once

#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One contour of a shared point array: its points are start .. start + count - 1.
struct ContourRecord {
    int16_t type; // low 16 bits of the path type as built (1005 or 1006 after expansion)
    int32_t start;
    int32_t count;
};
static_assert(sizeof(ContourRecord) == 10, "ContourRecord is 10 bytes");

// The outline block of an EngObject: its ownsOutlines word followed by its outline and reference
// node lists, laid out as in the object (pass &object->ownsOutlines).
struct ObjectOutlineBlock {
    int16_t ownsOutlines;
    ItemList* outlines;
    ItemList* refNodes;
};
#pragma pack(pop)
static_assert(offsetof(EngObject, outlines) - offsetof(EngObject, ownsOutlines) ==
                  offsetof(ObjectOutlineBlock, outlines),
              "outline block matches the object");
static_assert(offsetof(EngObject, refNodes) - offsetof(EngObject, ownsOutlines) ==
                  offsetof(ObjectOutlineBlock, refNodes),
              "outline block matches the object");

// Contours of the live nodes in order, each thinned (points closer than 0.8 merged, straight runs
// collapsed). 1 with the outputs (all cleared first); 0 for a list without live nodes, a failed
// expansion or no memory. Nodes without points are skipped.
int nodeListToContours(ItemList* list, PointF** points, ContourRecord** records, int* contourCount,
                       int* pointCount);
// Moves the live node that encloses all others to the front of the list. 1 when every live node is
// closed and one encloses the others, else 0 with the list unchanged.
int nodeListOuterFirst(ItemList* list);
// nodeListOuterFirst of the block's outline list, then nodeListToContours of it.
int objToContours(ObjectOutlineBlock* block, PointF** points, ContourRecord** records, int* contourCount,
                  int* pointCount);
// 1 when the inner outline lies inside the outer one (rectangle, then every point). A missing outer
// gives 0, a missing inner 1.
int nodeInsideNode(const PathNode* inner, const PathNode* outer);
// Cleans each contour with pointsClean and packs the contours together again, updating the records
// and the total. Without records the whole array is one contour. A record reaching outside the
// total is taken as empty.
void contoursClean(PointF* points, ContourRecord* records, int contourCount, int* pointCount, float distance);
// Moves points that lie closer than distance to a neighbour, on a straight run, onto their
// predecessor, then drops points equal (within 0.01) to the one kept before them.
void pointsClean(PointF* points, int* count, float distance);

double nodeArea(const PathNode* node);
// 1 when the trapezoid sum of the outline is positive.
int pathTurn(const Path* path);
int nodeTurn(const PathNode* node);
// Reverses the stored points in place.
void pathReverse(Path* path);
void nodeReverse(PathNode* node);
// Distance from q to the outline (closed by its own type) with the nearest point; -1 for null or
// no points.
float pathDistanceTo(const Path* path, PathPoint q, PathPoint* nearest);
float nodeDistanceTo(const PathNode* node, PathPoint q, PathPoint* nearest);
// Smallest distance between two outlines with the nearest points; -1 when either has no points.
float pathPathDistance(const Path* a, const Path* b, PathPoint* onA, PathPoint* onB);
float nodeNodeDistance(const PathNode* a, const PathNode* b, PathPoint* onA, PathPoint* onB);
// Index (over all items of the list) of the node nearest q, with the nearest point; -1 when none.
int nodeListNearest(ItemList* list, PathPoint q, PathPoint* nearest);
// Index of the list node nearest the given node, with the nearest points on both; -1 when none.
int nodeListNearestToNode(ItemList* list, const PathNode* node, PathPoint* onListNode, PathPoint* onNode);
// Smallest distance between a node of a and a node of b, truncated toward zero, with the points;
// -1 when none.
int nodeListsGap(ItemList* a, ItemList* b, PathPoint* inA, PathPoint* inB);

// Engine units (0.1 mm) to millimetres and back.
float engToMm(float value);
float mmToEng(float value);
// The negated angle brought into 0 <= a < 360; a value that is not finite gives 0.
float angleFlipNormalize(float angle);
