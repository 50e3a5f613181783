// Fill-pattern records: one tile of a pattern fill as a stack of equally spaced
// horizontal rows, each row a Path whose first and last points are the row ends
// and whose points between them are the needle positions. Creation, copy and
// release, the normalisation every edit ends with, the conversion to and from the
// compact BlockPattern form, and the editing operations of the pattern editor.
//
// Results are 1 or 0, or a new record or null; nothing prints or stores an error.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/points.h"

struct Path;
struct BlockPattern;
struct LibBlock;

#pragma pack(push, 1)
// The stored image of this record is 274 bytes with a 32-bit rows slot; in memory
// the slot is a real pointer.
struct PatternRecord {
    uint32_t id;    // caller's number for the pattern
    char name[256]; // pattern name; not terminated when all 256 bytes are used
    float rowPitch; // distance between two rows along y
    float width;    // length of every row along x
    int16_t rowCount;
    Path** rows; // rowCount row Paths owned by the record; a slot may be null
};
#pragma pack(pop)
static_assert(sizeof(PatternRecord) == 4 + 256 + 4 + 4 + 2 + sizeof(void*), "PatternRecord is packed");

// Length of the stored name: up to the first zero byte, at most 256.
int patternNameLength(const PatternRecord* p);

PatternRecord* patternNew(const char* name, uint32_t id, float rowPitch, float width, int rowCount);
void patternInit(PatternRecord* p);
void patternFree(PatternRecord* p);
void patternFreeRows(PatternRecord* p);
PatternRecord* patternCopy(const PatternRecord* p);
int patternNormalize(PatternRecord* p, float gap);

BlockPattern* patternToBlockPattern(const PatternRecord* p, char* name, uint32_t* id);
PatternRecord* patternFromBlockPattern(const BlockPattern* b, const char* name, uint32_t id);
PatternRecord* patternFromLibBlock(LibBlock* block, const char* name, uint32_t id);
LibBlock* patternToLibBlock(const PatternRecord* p, char* name, uint32_t* id);

int patternAddOutlineNeedles(PatternRecord* p, ItemList* nodes, ListPredicate predicate);
int patternAddNeedlesAlong(PatternRecord* p, int closed, const PathPoint* points, int count);
int patternInsertNeedle(PatternRecord* p, PathPoint point, int row, int after);
int patternDeleteNeedle(PatternRecord* p, int row, int index);

// The returned point is module-wide storage, overwritten by the next call.
PathPoint* patternHitPoint(const PatternRecord* p, PathPoint q, float tolerance, int* row, int* index);
PathPoint* patternHitNeedle(const PatternRecord* p, PathPoint q, float tolerance, int* row, int* index);

PatternRecord* patternCopyInRect(const PatternRecord* p, float x0, float y0, float x1, float y1);
int patternDeleteInRect(PatternRecord* p, float x0, float y0, float x1, float y1);
int patternMerge(PatternRecord* target, const PatternRecord* source);
int patternMirror(PatternRecord* p, int mirror, int reverse);
int patternShift(PatternRecord* p, float* dx, float* dy);
int patternSetOrigin(PatternRecord* p, float x, float y);
int patternCopyRectBy(PatternRecord* p, float x0, float y0, float x1, float y1, float dx, float dy);
int patternMoveRectBy(PatternRecord* p, float x0, float y0, float x1, float y1, float dx, float dy);
