// Design to machine stream: walks a design's stitch paths in sewing order, turns every point
// kind into machine functions through the chosen machine's code set, and writes the result as
// rounded relative steps in machine orientation (y upward) to a stream file. Moves longer than
// one record are split so that no piece exceeds 121 units.
//
// The writer keeps one needle position and one record buffer per process: one design is
// written at a time.
#pragma once

#include "engine/records/points.h"
#include "machine/mcodeset.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct DesignRecord;
struct ItemList;

// Longest step of one stream record before a move is split, and the most any piece may reach.
constexpr int kMstreamSplitStep = 120;
constexpr int kMstreamMaxPiece = 121;
constexpr int kMstreamBufferRecords = 300;

// Writes a design for a machine format key through mstreamWriteDesign. *error is set to 0 first.
// Keys 4-6 (Melco CND) go to the element-file export (artwork/outline/recexport.h), which writes
// the file itself and reports 27 or 28 through *error when the design is too wide or too high.
// 1 on success, 0 on failure.
int mstreamWrite(DesignRecord* design, const char* streamPath, int formatKey, MachineCodeSet* codeSet,
                 int startNumber, int count, int outlineFirst, int* error);
// The walk: 1 when the whole stream was written, 0 on any failure (the stream file is then
// removed). A null code set writes every function as itself. With outlineFirst the machine first
// traces the convex outline of all stitches (designStitchOutline) with jumps.
int mstreamWriteDesign(DesignRecord* design, const char* streamPath, MachineCodeSet* codeSet,
                       int outlineFirst);
// The same walk into memory: *stream receives the bytes the stream file would hold (emptied on
// failure). 1 or 0 as mstreamWriteDesign.
int mstreamWriteDesignBytes(DesignRecord* design, std::vector<uint8_t>* stream, MachineCodeSet* codeSet,
                            int outlineFirst);

// Sets the needle position (engine units, y downward) and empties the record buffer.
void mstreamSetPosition(float x, float y, int kindWord);
// The needle position as a point (kind from the kind word).
PathPoint mstreamGetPosition();
// Emits the functions of the points in order; points outside the design area are dropped, except
// that their functions (needle, trim, stop, speed, frame, border, sequence) are emitted at the
// current position without a move. `needle` (may be null) is the current needle byte. Returns the
// number of points visited.
int mstreamEmitPoints(DesignRecord* design, uint8_t* needle, PathPoint* points, int count,
                      MachineCodeSet* codeSet);
// Writes one function at a target point through the code set (the function itself without a set
// entry).
void mstreamEmitCode(float x, float y, int code, float height, MachineCodeSet* codeSet);
// Writes one code-set item.
void mstreamEmitItem(const MachineCodeItem* item, float height);
// Finds the expansion of every function in the code set once, for the walk that writes through it:
// mstreamEmitCode then takes them from this table instead of looking each one up (the set must not
// change while the table is in use). A null set ends the table's use.
void mstreamResolveCodes(MachineCodeSet* codeSet);
// Appends a record, splitting a move longer than 120 into pieces of at most 121, all JUMP but the
// last, which keeps the code.
void mstreamPutRecord(int dx, int dy, int code);
// Jumps from the needle position toward the target in steps of at most the design's move length;
// the last step only with emitLast.
void mstreamMoveTo(DesignRecord* design, PathPoint target, MachineCodeSet* codeSet, int emitLast);
// mstreamMoveTo without the last step, then a jump onto the end point when the needle is not there.
void mstreamMoveToEnd(DesignRecord* design, PathPoint end, MachineCodeSet* codeSet);
// Writes the buffered records. 0, or -1 once any write failed.
int mstreamFlush();
// The needle byte of the first stitch path of the first object that has one. 1 when found.
int mstreamFirstNeedle(ItemList* objects, uint8_t* needle);

// The colour runs the stream sews: mstreamStartRuns names the needle (1-32) the stream starts
// with and starts recording (any other value stops it, leaving no runs); every needle change
// emitted after it starts a run (kind 40, the change to the next needle, counts on from the
// needle before). mstreamSewnNeedles copies the needles of the first `room` runs (the first 256
// are kept) and answers the number of runs, 0 when none were recorded. The design walk records
// them; a colour change it leaves out (nothing sewn before the next) has no run.
void mstreamStartRuns(int needle);
int mstreamSewnNeedles(uint8_t* needles, int room);

// The open stream the writer appends to (null: records are only counted), and its failure state.
void mstreamAttach(FILE* file);
// The writer appends to bytes in memory instead, in the stream file's form (null: as a null file).
void mstreamAttachBytes(std::vector<uint8_t>* bytes);
int mstreamFailed();
