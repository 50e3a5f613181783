// Machine stitch-file import: a stitch stream (read from a machine file by a codec) becomes a new
// design. The stream's records become needle points, the points are cut into runs at function
// codes and needle changes, and each run becomes an engine object whose stitch path carries the
// point kinds the stream writer understands. In the converting mode the jump patterns that
// formats without a trim code use for a trim are recognised first, and jumps that only stand for
// a long stitch or a plain move are dropped again.
//
// State: one import at a time. The objects being built live in a module-wide list that goes to
// the new design (or is freed on failure) before the import returns; the current run is a row of
// the engine's point pool for the time of one walk. The caller owns the design returned.
#pragma once

#include "artwork/outline/cndimport.h"
#include "engine/records/points.h"
#include "machine/mfunc.h"

#include <cstdint>
#include <cstdio>

struct DesignRecord;
struct ItemList;

// Engine object types of imported runs.
constexpr int32_t kImportStitchRun = 2040; // a run with a stitch
constexpr int32_t kImportJumpRun = 2054;   // jumps and other points
constexpr int32_t kImportStopRun = 2055;   // such a run ended by STOP (plain mode) or FRAME_OUT
constexpr int32_t kImportNoObject = 2001;  // the run was empty or became a needle point
// Flag word of an object whose run ended with a trim.
constexpr int16_t kImportTrimFlag = 16;
// Point kinds of the import besides the stream writer's: a jump kept inside a stitch segment
// while a run is split, and a point to be removed (the whole kind byte).
constexpr uint8_t kImportKeptJump = 62;
constexpr uint8_t kImportRemove = 255;
// Record codes of the trim recognition: a jump that stands for TRIM then JUMP, and a small jump
// whose move is merged into the next kept record.
constexpr uint8_t kImportTrimJump = 126;
constexpr uint8_t kImportMerged = 127;

// A machine file's stream as a new design. Keys 4-6 (Melco CND element files) go to the element
// file import (artwork/outline/cndimport.h) with the options, callbacks and user value. Any other
// key reads `path` as a stream file (mimportStream). `options` non-null selects the converting
// mode. The two integers are not used.
DesignRecord* mimportDesign(const char* path, int32_t key, const void* options, int32_t unused1,
                            int32_t unused2, MimportRangeFn range, MimportStepFn step, MimportFinishFn finish,
                            const void* user);
// The stream file as a new design; null when the file cannot be read, is empty, yields no object
// or memory fails. The file is only read.
DesignRecord* mimportStream(const char* path, int32_t key, const void* options);

// Every whole record of an open stream file (from its start) in a new malloc'd array; null (and
// *count 0) when there is none or memory fails.
MachineStitch* mimportReadRecords(FILE* file, int32_t* count);
// Walks the file's records into the import's objects and places them (below); the first and last
// needle points come back placed. 1, or 0 when there is no record, none is left after cleaning,
// no pool row is free or memory fails.
int mimportWalk(FILE* file, int plain, int stopAsNeedle, int cleanJumps, float marginX, float marginY,
                PathPoint* first, PathPoint* last);
// Sets the point's kind (the low 6 bits of its kind byte) for a record code.
void mimportCodeKind(PathPoint* point, int code);
// Appends a point to the current run. 1, or 0 when no run is open or memory fails.
int mimportAddPoint(const PathPoint* point);
// Moves every object and the two points by the shift, then mirrors them in y about the integer
// centre of their new extent: the stream's y upward becomes the engine's y downward.
void mimportPlace(ItemList* objects, float shiftX, float shiftY, PathPoint* first, PathPoint* last);
// Break codes: 3-21, 24-30 and 32-34. Needle codes: 5-21.
int mimportIsBreakCode(int code);
int mimportIsNeedleCode(int code);
// Bit 3 and bit 2 of a value, as 1 or 0.
int mimportFlagBit3(int value);
int mimportFlagBit2(int value);

// ---- Runs ----

// Turns the current run into objects of the import list and empties it: the object type used,
// kImportNoObject when the run was empty or became a needle point of the previous object.
// `convert` drops jumps that only continue a straight stitch or a straight move; `keep` splits
// stitch runs at their jumps. -1 when the run cannot be emptied for the next one.
int32_t mimportFlushRun(int code, int needle, int convert, int keep);
// Appends an object of one stitch path (type 1004, colour) with the part type and flag word. 1,
// or 0 for no points or a memory failure (nothing is left made).
int mimportAddObject(const PathPoint* points, int32_t count, int colour, int32_t type, int flags);
// Adds a stitch run split at its jump segments (see the source); the last result of
// mimportAddObject. Without `keep` the run is one object. The points' kinds are changed.
int mimportAddStitchRun(PathPoint* points, int32_t count, int colour, int32_t type, int flags, int keep);
// Marks as kept jumps (62) the jumps next to a run's first and last point and around a lone
// non-jump point between jumps.
void mimportMarkRunJumps(PathPoint* points, int32_t count);
// Turns kept jumps back into jumps.
void mimportUnmarkJumps(PathPoint* points, int32_t count);
// Removes the points marked for removal (kind byte 255), keeping the order of the rest.
void mimportDropJumps(PathPoint* points, int32_t* count);
// The index where a run of at least 3 points bends once: the end of its longest straight prefix
// when the rest from there is straight too; 0 otherwise or for a wholly straight run.
int32_t mimportBendIndex(const PathPoint* points, int32_t count);
// The exit point of the last object imported so far, the point the next run leaves from: its last
// stitch point with kind and flag bytes 0, into *exit. 1, or 0 (exit untouched) when no object has
// been made, the last one has no stitch point or exit is null.
int mimportPrevExit(PathPoint* exit);

// ---- Trim recognition ----

// A cleaned copy of the records (malloc'd, *outCount records, at most count plus one per
// recognised trim-and-move): groups of three jumps become TRIM records, small jumps of a trim
// pattern are merged into the next record, and only the first trim of a jump sequence stays.
// Null for fewer than 3 records or a memory failure.
MachineStitch* mimportCleanJumps(const MachineStitch* records, int32_t count, int32_t* outCount);
// 1 when the records' steps, taken as points, lie within the tolerance of the segment from the
// first step to the last; 1 for at most 2 records, 0 for none.
int mimportStepsStraight(const MachineStitch* records, int32_t count, float tolerance);
