// Objects of automatic punching: an engine object built for one punched region from the design's
// default stitch parameters of its kind (with the underlay the defaults ask for), prepared and
// generated through the engine's element entry. Also the parameter-hook slot through which the
// caller of a punching run may adjust every object's parameters before they are validated, and the
// rounding the punching code uses.
//
// punchMakeObject hands the region's entry point, exit point and column path (or guide) to the
// engine's preparation through the design record (punchEntry, punchExit, guidePath with punchMode
// set to 1) and restores the design's own guide path and mode before it returns; the entry and exit
// points keep the values given. Objects returned belong to the caller (objFree); nothing is added to
// the design here. Failures store no error of their own; the engine's validation and generation
// leave theirs in the design.
//
// State: the parameter-hook slot, one module-wide pointer, empty except while a punching run
// installs a hook. One punching run at a time.
#pragma once

#include "engine/prepare/touchconvert.h"
#include "engine/records/points.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct Path;

// A new object of the kind with its stitches generated from the design's selected outlines, or null.
// entry and exit (optional) become the design's entry and exit points; guide (optional) is the
// stored guide path for the preparation. angle (optional) is the stitch angle of a column kind. A
// failed generation of a column object with an underlay and one outline is tried once more
// without the underlay.
EngObject* punchMakeObject(DesignRecord* design, int32_t kind, const PathPoint* entry, const PathPoint* exit,
                           Path* guide, int16_t colour, const float* angle, ObjectParamHook hook);
// A new object of the kind: its primary part holds a copy of the design's default parameters for the
// kind (the colour in both colour words), its secondary part the underlay named by the defaults of
// kind 2046 (fill kinds) or 2044 (column kinds). The hook (optional) sees the primary parameters
// before validation. Null when the design has no defaults for the kind, or when validation fails.
EngObject* punchNewObject(DesignRecord* design, int32_t kind, int16_t colour, const float* angle,
                          ObjectParamHook hook);
// Keeps the underlay only when the prepared object is more than 1.1 underlay row spacings across;
// otherwise (also when the kind's preparation fails) the secondary part is freed. 1, or 0 for a null
// design, object or primary part.
int32_t punchPrepareObject(DesignRecord* design, EngObject* object);
// 1 when the object is of a column kind, has an underlay part and exactly one outline.
int32_t punchCanDropUnderlay(EngObject* object);

// Installs the hook in the slot (null empties it).
void punchSetParamHook(ObjectParamHook hook);
// The slot's hook applied to the record: its result; with the slot empty, 1 for a record, 0 for null.
int32_t punchForwardParams(StitchParams* params, DesignRecord* design);

// The nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3); saturated at the int range, 0
// for a value that is not a number.
int32_t punchRound(double value);
