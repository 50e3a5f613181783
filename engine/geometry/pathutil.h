// Small operations on Paths and their points: point kinds and flag bits, point
// selection, conversion of an outline into stitches, and thinning of close points.
#pragma once

#include <cstdint>

#include "engine/geometry/pointrecords.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

struct Path;

int32_t ptKind(PathPoint p);
// Returns p itself, null included.
PathPoint* ptSetKind(PathPoint* p, int32_t code);
uint8_t ptFlags(PathPoint p);
void ptSetFlagByte(PathPoint* p, uint8_t value);
void ptAddFlags(PathPoint* p, uint8_t mask);
void ptClearFlags(PathPoint* p, uint8_t mask);
void pathAddFlags(Path* path, uint8_t mask);
void pathClearFlags(Path* path, uint8_t mask);
void pathListAddFlags(ItemList* list, ListPredicate predicate, uint8_t mask);
void pathListClearFlags(ItemList* list, ListPredicate predicate, uint8_t mask);
int32_t pathHasFlags(const Path* path, uint8_t mask);
int32_t ptsHaveNoMarks(int32_t count, const PathPoint* points);
// The array is malloc'd and belongs to the caller, who releases it with free. Null means no input,
// no accepted point or no memory.
PathPoint* ptsSelect(const PathPoint* points, int32_t count, PointPredicate predicate, int32_t* outCount);
// The new Path keeps the source's other fields; null when no point is selected.
Path* pathSelect(const Path* path, PointPredicate predicate);
// Gives a new Path, or null when there is nothing to resample; the source is unchanged.
Path* pathToStitches(const Path* path, float stitchLength, float minimumLength);
// Differs from pathToStitches only in passing random mode 1.
Path* pathToStitchesB(const Path* path, float stitchLength, float minimumLength);
// Shortens count but not the allocation.
void pathThinPoints(Path* path, float a, float b);
void pathThin(Path* path, float a);
void pathListThinPoints(ItemList* list, ListPredicate predicate, float a, float b);
void pathListThin(ItemList* list, ListPredicate predicate, float a);
