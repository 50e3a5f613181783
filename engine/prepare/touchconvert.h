// One-touch conversion of a punched region into design objects. The closed-shape pipeline
// (shapepipe.h) cuts the region's outlines into column parts; each part becomes a TouchPart of a
// TouchObject (region.h) whose outlines sit in slot 0 of their dual nodes; every part is sewn as a
// fill object of kind 2018 along a guide of rungs (pairrungs.h), and consecutive parts are joined by
// running-stitch objects of kind 2040. Every object is generated through the element dispatcher and
// added to the design, with the rails of its part added to the design's outlines.
//
// The objects of the parts are made by the caller's object maker: the automatic punching of the
// imaging side (punchMakeObject, imaging/punchobject.h) builds an object from the design's default
// parameters and generates it. It reaches the engine through this argument, since the engine links
// nothing of the imaging side. The maker receives the design's selected outlines as the object's
// outlines, the part's entry and exit points and a copy of its guide path, and the parameter hook.
//
// Run objects use the design's kind-2040 parameters with their stitch length replaced, for the run,
// by their spacingB field (the caller sets it to the connecting stitch length); with a spacingB that
// does not validate no run object is made, but the parts' objects still are. The conversion succeeds
// when at least one object was made; objects already added stay in the design when a later part
// fails. No error codes of its own; the dispatcher and the preparation steps store theirs. All
// temporary lists, copies and rail pairs are freed on every path. No state.
#pragma once

#include "engine/records/points.h"
#include "engine/records/rect.h"

#include <cstdint>

struct DesignRecord;
struct DualPathNode;
struct EngObject;
struct ItemList;
struct Path;
struct StitchParams;
struct TouchObject;
struct TouchPart;

// Called on the primary parameters of each object before they are validated; the result is not used.
typedef int32_t (*ObjectParamHook)(StitchParams* params, DesignRecord* design);
// Makes and generates an object of the kind from the design's selected outlines (entry, exit, guide
// and angle optional); the new object, not yet added to the design, or null.
typedef EngObject* (*ObjectMakerFn)(DesignRecord* design, int32_t kind, const PathPoint* entry,
                                    const PathPoint* exit, Path* guide, int16_t colour, const float* angle,
                                    ObjectParamHook hook);
struct TouchMaker {
    ObjectMakerFn make;
    ObjectParamHook hook; // passed on unchanged; may be null
};

// The region's outline nodes (the outer outline first) become objects. entry and exit are optional:
// without an entry the object starts at its first part's entry point, without an exit it ends at its
// last part's own exit point. bounds (optional) receives the rectangle of everything made. 1 when at
// least one object was made, else 0. The nodes are oriented, simplified and re-flagged by the
// pipeline; they stay the caller's.
int touchConvertRegion(DesignRecord* design, ItemList* nodes, const PathPoint* entry, const PathPoint* exit,
                       int16_t attribute, EngRect* bounds, TouchMaker maker);
// Groups the processed nodes of the closed-shape pipeline into column parts appended to the object:
// a node whose group word differs from the previous node's and has bit 30 set starts a new part. A
// group that cannot become a part (a node without points) is dropped and the later groups still
// become parts. The parts are made in slot 1 (their bounds are united into bounds, optional), then
// every node of every part, outlines and markers, exchanges its slots, so all end in slot 0. The
// group words of the nodes are cleared. 1, or 0 when an append failed or on a null object.
int touchObjectAddGroups(TouchObject* object, ItemList* processed, int16_t attribute, EngRect* bounds);
// The objects of every part with the connecting runs between them; needs the object's entry and exit
// markers. 1 when at least one object was made.
int touchObjectToElements(DesignRecord* design, TouchObject* object, int16_t attribute, EngRect* bounds,
                          TouchMaker maker);
// The kind-2018 object of one part, added to the design; its bounds united with its rails' go to
// bounds. The new object, or null.
EngObject* touchPartToElement(DesignRecord* design, TouchPart* part, int16_t attribute, EngRect* bounds,
                              TouchMaker maker);
// A kind-2040 run object along the points (at least 3.0 long), generated and added to the design
// (selected). The new object, or null.
EngObject* touchRunElement(DesignRecord* design, const PointF* points, int32_t count, int16_t attribute);
// A new kind-2040 object with the design's kind-2040 parameters (resampling and the extra flag on),
// validated; null when they do not validate.
EngObject* touchRunObjectNew(DesignRecord* design, int16_t attribute);
// A new automatic part from the nodes' paths (each in slot 1 of a dual node with the attribute).
// partKind 1: a column part of one or two outlines, a single outline getting its guide of rungs;
// other values: kind 0. Null when a node has no points or an add fails.
TouchPart* touchPartFromNodes(ItemList* nodes, int16_t attribute, int partKind);
// The path of the part's guide marker, made (replacing other guide markers) when it has none; null on
// failure.
Path* touchPartGuide(TouchPart* part);
// A new guide from the part's outlines in the slot: split at the column ends of its one outline, or
// between its two outlines. Null for another count or on failure.
DualPathNode* touchPartAutoGuide(TouchPart* part, int16_t attribute, int slot);
DualPathNode* touchPartPairGuide(TouchPart* part, int slot);
// The rails of the part as a new node list (free with nodeListFree and nodeFree): an automatic
// column part's one outline split at its column ends, else its outlines; automatic rails with their
// flag bytes cleared.
ItemList* touchPartRailNodes(TouchPart* part);
// Pushes the cut edges of every automatic column part with one outline and a guide outward by the
// distance. 1, or 0 for a non-column object or a distance below 0.01.
int touchObjectExtendCuts(TouchObject* object, float distance);
// objMarkKind43 on the design's last object; 0 without one.
int objMarkLastObject(DesignRecord* design);
// Exchanges the path and rectangle of slot 0 with those of slot 1.
void dualNodeSwapSlots(DualPathNode* node);
