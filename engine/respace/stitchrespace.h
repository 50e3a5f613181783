// Stitch-list re-spacing: finds the column runs of a list of needle points (respace.h), re-spaces
// each of them (columnrespace.h) with one of two step factors chosen by the column pattern test
// (columnstats.h), copies everything else unchanged and returns one new list. The wrappers apply it
// in place to the stitch paths of an engine object, all of them or none.
//
// A step factor is the fraction of a zigzag quad between two emitted stitches: 100 divided by a
// stitch-count percentage. sx and sy are the scale factors already applied to the points (1 and 1
// when none), so that stretched columns get back their density.
//
// Coordinates are engine units. Output arrays come from malloc and belong to the caller; their flag
// bytes still carry the working marks of the classification. No state, nothing reported.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct Path;
struct ObjectPart;
struct EngObject;

// Re-spaces a point list whose flag bytes are 0 (they are marked in place; nothing else changes).
// step applies to fill-like and unclassified column runs, altStep to runs that the column pattern
// test rates as satin (unsplit stitches or spread directions). New array and *outCount; null with
// *outCount 0 for a null array, count < 1 or when memory ran out (nothing half done).
PathPoint* respaceStitchPoints(PathPoint* points, int32_t count, float sx, float sy, float step,
                               float altStep, int32_t* outCount);
// The walk over marked points: runs between columns are copied, columns re-spaced. As
// respaceStitchPoints, on points already classified.
PathPoint* respaceRuns(const PathPoint* points, int32_t count, float sx, float sy, float step, float altStep,
                       int32_t* outCount);
// The re-spaced column run, or a plain copy of it when it cannot be re-spaced. Null with *outCount
// -1 when memory ran out, null with 0 for an empty run.
PathPoint* respaceColumnOrCopy(const PathPoint* run, int32_t runCount, float sx, float sy, float step,
                               int32_t* outCount);
// Appends chunkCount points to the buffer, growing it to count + chunk + 256 when they do not fit.
// 1 (also for an empty or missing chunk), 0 when memory ran out (the buffer as it was).
int32_t respaceAppendChunk(PathPoint** buffer, int32_t* count, int32_t* capacity, const PathPoint* chunk,
                           int32_t chunkCount);
// Shrinks the buffer to its count (frees it when empty). 1, or 0 when the capacity is below the count.
int32_t respaceTrimBuffer(PathPoint** buffer, int32_t count, int32_t* capacity);
// Clears the flag bytes of the path's points and re-spaces them; the path takes the new points (flag
// bytes 0). 1 when replaced; 0 for an empty path or when memory ran out (points kept).
int32_t respacePath(Path* path, float sx, float sy, float step, float altStep);
// Re-spaces every stitch path of the part and sets the part's rectangle to their union. All or
// nothing: 1 when at least one path was re-spaced, 0 when none was or memory ran out (then every
// path keeps its points).
int32_t respacePart(ObjectPart* part, float sx, float sy, float step, float altStep);
// Both parts of the object, all or nothing: 1 when a path was re-spaced, 0 for a null object, an
// object without stitch points or when memory ran out (then the object keeps all its points).
int32_t respaceEngineObject(EngObject* object, float sx, float sy, float step, float altStep);
