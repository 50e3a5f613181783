// Segmentation of manual stitches into objects: walks all stitches of an object, cuts them at the
// zigzag runs, recognises each run as a column or fill with its own outlines and generated stitches,
// and keeps the stitches between runs as plain run objects (kind 2040). A recognised fill that
// encloses the plain run before it absorbs that run. Also: splitting a design's manual objects into
// runs with the side lines of each zigzag run added as outlines.
//
// Marks as in stitchruns.h (0x20 / 0x10 sides, 0x08 run start, 0x04 run end). A run's side 1 is the
// side of its first point; its start cap runs from side 1's first point to side 2's first point, its
// end cap between the two sides' last points. Side outlines carry the colour attributes 29 (side 1)
// and 30 (side 2).
//
// Results are new records owned by the caller: object lists (objListFree with objFree) and outline
// node lists (nodeListFree with nodeFree). Generation runs through the design, whose outline list is
// swapped for the run's outlines during the call and put back after it.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct EngRect;
struct ItemList;
struct ObjectPart;
struct Path;

// The objects and the outline nodes made so far.
struct SegmentResult {
    ItemList* objects;
    ItemList* nodes;
};

// Objects for the secondary part's stitches followed by the primary part's; the outline nodes of the
// recognised objects through nodes (optional). Null for a null object or when nothing was made.
ItemList* manualToObjects(DesignRecord* design, EngObject* object, ItemList** nodes);
ItemList* partToObjects(DesignRecord* design, EngObject* object, ObjectPart* part, ItemList** nodes);
// Clears the path's flag bytes (in place) and segments its points.
ItemList* pathToObjects(DesignRecord* design, EngObject* object, Path* path, ItemList** nodes);
// Marks the points in place (sides, run starts and ends) and walks them. 1, or 0 on failure (the
// result then empty).
int32_t pointsToObjects(DesignRecord* design, EngObject* object, PathPoint* points, int32_t count,
                        SegmentResult* result);
int32_t runsToObjects(DesignRecord* design, EngObject* object, const PathPoint* points, int32_t count,
                      SegmentResult* result);
// A kind-2040 object of the source's colour and parameters whose stitches are a copy of the points.
EngObject* objPlainRun(EngObject* object, const PathPoint* points, int32_t count);
// The recognised and generated object of one marked zigzag run, its outlines to nodes; absorbed
// (optional) is 1 when it encloses the plain run previous (optional), whose first point became its
// entry. Null when the run cannot be recognised.
EngObject* runRecognise(DesignRecord* design, EngObject* object, const PathPoint* run, int32_t count,
                        EngObject* previous, int32_t* absorbed, ItemList** nodes);
// Outlines of a marked run: with the fill flag each side is its own outline, else one closed outline
// around sides and caps. Null for a pen width below 0.01 or a side without points.
ItemList* columnOutlines(const PathPoint* points, int32_t count, int32_t colour, int32_t fill, float penWidth,
                         EngRect* rect);
// A smoothed copy of one side (cleaned and simplified at a resolution of 0.1 units, measured from the
// side's first point so that far coordinates keep their value), between the side's own first and last
// points, without points closer than 0.01 to the one before. Null on failure.
PathPoint* sideSmooth(const PathPoint* points, int32_t count, int32_t* outCount);
// 1 when the previous plain run lies inside the new object's region (its first point within 1.5 row
// spacings of it); the new object's entry point then becomes the run's first point.
int32_t objAbsorbsRun(EngObject* object, EngObject* previous);
// The two sides of a marked run (new arrays, kind and flag 0) and, when asked for, its caps. 1, or 0
// when the run is unmarked or memory runs out (every output then null and 0).
int32_t stitchColumnSides(const PathPoint* points, int32_t count, PathPoint** side1, int32_t* count1,
                          PathPoint** side2, int32_t* count2, PathPoint** startCap, int32_t* startCount,
                          PathPoint** endCap, int32_t* endCount);
// The two sides of a marked run as open outlines (attributes 29 and 30), as far as each has points.
ItemList* stitchSideNodes(const PathPoint* points, int32_t count);
// The side outlines of every kind-2040 object of the list, in one list.
ItemList* objListSideNodes(ItemList* objects);
// Splits every kind-2040 object of the design into run objects, inserted after it, and adds their
// side outlines to the design's outline list. 1, or 0 on failure (the runs of that object freed).
int32_t designSplitColumns(DesignRecord* design, float factor1, float factor2, float factor3, float factor4);
