// Totals of a design's stitch objects: the number of needle points, the thread colours in use,
// the extents and the first entry and last exit point, the design summary with one entry per run
// of consecutive objects of the same colour, and the design stitch limit of 3600100 needle points
// that every command creating or enlarging stitch objects and the machine output apply.
//
// Both functions work on the stitch objects that CollectStitchObjects takes from the list (each
// member of a member group in place of its owner; colour indices folded into 0..31).
#pragma once

#include <cstdint>

class CDudList;

#pragma pack(push, 1)
// One run of consecutive stitch objects of one colour.
struct DesignSummaryEntry {
    uint8_t colour; // colour index modulo 32
    int32_t count;  // needle points of the run
    float length;   // thread length of the run, millimetres
};

// The summary's header; `changes + 1` entries follow it. One block from malloc, freed by its user
// with free; its size is 100 + 9 × (changes + 1) bytes.
struct DesignSummary {
    int32_t total;   // needle points (sum of the entries' counts)
    int32_t objects; // stitch objects summed
    int32_t colours; // different colours among the entries
    float length;    // thread length, millimetres
    float minX, minY, maxX, maxY;
    float width, height;
    float entryX, entryY; // entry point of the first object
    float exitX, exitY;   // exit point of the last object
    int32_t changes;      // number of entries minus one
    uint8_t zero[40];
};
#pragma pack(pop)
static_assert(sizeof(DesignSummaryEntry) == 9, "a summary entry is 9 bytes");
static_assert(sizeof(DesignSummary) == 100, "the summary header is 100 bytes");

// No design holds more needle points than this.
constexpr int kDesignStitchLimit = 3600100;

// Every output is optional: count, colours (the number of colour slots in use), minXY and maxXY
// (the extents), firstEntry and lastExit, each pair two floats. 0, or -1 with every output null
// (nothing read) or no stitch object with points (outputs 0, 0 and (-9999, -9999)).
int stitchGetDesignTotals(CDudList* list, int32_t* count, int16_t* colours, float* minXY, float* maxXY,
                          float* firstEntry, float* lastExit);

// A new summary, or null for a null list, a list without stitch objects with points, or no memory.
DesignSummary* stitchBuildDesignSummary(CDudList* list);

// The limit check of the commands and the machine output: true when the list's needle points plus
// `added` (the new object's GetTotalPointCount, or 0) stay within kDesignStitchLimit.
bool stitchWithinDesignLimit(CDudList* list, int64_t added);
