// Generator drivers of the run, line, parallel, motif, grid-walk and rail kinds. A driver sits
// between the element dispatcher (elemdispatch.h) and one stitch generator: it collects what the
// generator needs from the prepared object (outline contours, entry and exit markers, library block)
// and from the primary part's parameters, brackets the generator with the progress callbacks and
// stores the generated points in the primary part as one stitch path (type 1004) from the entry to
// the exit, short stitches removed.
//
// Kinds: runDriveElement 2040, 2054 and 2055 (the run path of the marker list, resampled);
// lineDriveElement 2033-2036 and 2082; parallelDriveElement 2041; motifFillDriveElement 2007;
// motifLineDriveElement 2037; gridWalkDriveElement 2011; railsDriveElement 2042.
//
// Results: 1 on success, 0 on failure; motifLineDriveElement gives -2 when the motif does not fit
// its line. The drivers store no error code. progressBegin and progressEnd are called when not null,
// always as a pair; progressAdvance goes to the generators that take it. A failing driver leaves the
// part's stitch list as it was before the store (the dispatcher has cleared it), except that the
// line, parallel and grid-walk drivers free the secondary part (underlay) first. Every array a driver
// allocates is freed on every path. Drivers keep no state; the generators keep theirs (fill engine,
// rail buffer, motif state), so one generation runs at a time.
#pragma once

#include "engine/areas/progress.h"

struct DesignRecord;
struct EngObject;
struct ObjectPart;
struct Path;

int runDriveElement(EngObject* object);
int lineDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                     void* user);
int parallelDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                         ProgressEndFn end, void* user);
int motifFillDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end, void* user);
int motifLineDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end, void* user);
int gridWalkDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                         ProgressEndFn end, void* user);
int railsDriveElement(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user);

// pathToStitches (path, length, 0): a new stitch path, or null.
Path* pathResampleAt(const Path* path, float length);
// The grid-walk fill of the object's outlines stored in the part (run length: the part's travel
// length). 1, or 0 (also for a parameter that is not a number).
int gridWalkFillObject(ObjectPart* part, EngObject* object);
// The rows between the object's two rails along the four-point guide path of its marker list,
// stored in the part between the marker points. Coordinates go to the generator in 1/1024 units,
// saturated (a coordinate too large for the generator fails it). 1, or 0.
int railsFillObject(DesignRecord* design, ObjectPart* part, EngObject* object);
