// The engine's design record: the whole design between two guard texts, its
// thread table and palette, the stitch cursor and small design-level queries.
#pragma once

#include <cstdint>

#include "engine/records/points.h"
#include "engine/records/rect.h"

struct ItemList;
struct Path;
struct EngObject;
struct ObjectPart;
struct ParamTable;
struct ParamGroups;
struct EditSnapshot;
struct TextBlock;
struct PatternRecord;

#define DESIGN_GUARD_TEXT "WVESK_dsgnInfo1"

#pragma pack(push, 1)
// Thread texts of one palette colour.
struct ThreadEntry {
    char name[32];
    char number[32];
    char partNumber[32];
    char price[16];
    char code1[16];
    char code2[16];
};

// Free-standing thread record; nothing in the engine keeps one.
struct ThreadRecord {
    uint8_t head[9];
    ThreadEntry entry;
    uint8_t tail[16];
};

// One stitch point of the design, for the stitch-editing commands.
struct StitchCursor {
    EngObject* object;
    ObjectPart* part;
    Path* path;
    int32_t index;
    int32_t word1;
    int32_t word2;
};

// A block kept for other subsystems; only initialised and copied here.
struct DesignExtInfo {
    int32_t value1;
    int32_t value2;
    char text1[64];
    int32_t value3;
    int32_t table[64];
    int32_t value4;
    int32_t value5;
    char text2[64];
};

struct DesignRecord {
    char guard[16];
    char name[15];
    int32_t created;
    int32_t modified;
    char info1[32];
    int32_t info1Size;
    char info2[64];
    int32_t info2Size;
    char info3[128];
    int32_t info3Size;
    char info4[64];
    int32_t info4Size;
    DesignExtInfo extInfo;
    ItemList* outlines;
    ItemList* objects;
    float width;
    float height;
    float marginX;
    float marginY;
    PathPoint startPoint;
    PathPoint endPoint;
    PathPoint currentPoint;
    int16_t colourWords[3];
    int32_t colourCount;
    uint8_t palette[768];
    ThreadEntry threads[256];
    int32_t imagePaletteCount;
    uint8_t imagePalette[768];
    int32_t punchMode;
    int32_t punchWord;
    PathPoint punchEntry;
    PathPoint punchExit;
    Path* guidePath;
    PathPoint punchPoint;
    ParamTable* params;
    ParamGroups* groups;
    int32_t errorCode;
    uint8_t* image;
    int32_t imageWidth;
    int32_t imageHeight;
    int32_t imageResX;
    int32_t imageResY;
    float imageScaleX;
    float imageScaleY;
    EditSnapshot* snapshot;
    int32_t editFlag;
    ItemList* editPaths;
    EngObject* editObject;
    ItemList* editNodes;
    TextBlock* text;
    PatternRecord* pattern1;
    PatternRecord* pattern2;
    int32_t patternWord;
    StitchCursor* cursor;
    int32_t editCount1;
    int32_t editCount2;
    ParamTable* paramsBackup;
    ParamGroups* groupsBackup;
    char guard2[16];
};

// Flag record standing beside the design record; nothing in the engine makes one.
struct DesignFlagRecord {
    int32_t words[5];
    uint8_t zero[16];
};
#pragma pack(pop)

static_assert(sizeof(ThreadEntry) == 144, "ThreadEntry is 144 bytes");
static_assert(sizeof(ThreadRecord) == 169, "ThreadRecord is 9 + 144 + 16 bytes");
static_assert(sizeof(StitchCursor) == 3 * sizeof(void*) + 12,
              "StitchCursor packs three pointers and three words");
static_assert(sizeof(DesignExtInfo) == 4 + 4 + 64 + 4 + 256 + 4 + 4 + 64, "extInfo block");
static_assert(sizeof(PathPoint) == 10, "PathPoint is 10 bytes");
static_assert(sizeof(DesignRecord) ==
                  16 + 15 + 4 + 4 + (32 + 4) + (64 + 4) + (128 + 4) + (64 + 4) // guard, name, times, info
                      + sizeof(DesignExtInfo) + 2 * sizeof(void*)              // extInfo, lists
                      + 4 * 4 + 3 * 10 + 3 * 2 + 4 + 768                       // area, points, colours
                      + 256 * sizeof(ThreadEntry) + 4 + 768 + 4 + 4 + 2 * 10 // threads, image palette, punch
                      + sizeof(void*) + 10 + 2 * sizeof(void*) + 4        // guide, punchPoint, params, error
                      + sizeof(void*) + 4 * 4 + 2 * 4 + sizeof(void*) + 4 // image, snapshot, editFlag
                      + 6 * sizeof(void*) + 4 + sizeof(void*) + 4 + 4     // edit, text, patterns, cursor
                      + 2 * sizeof(void*) + 16,                           // backups, guard2
              "DesignRecord is packed without gaps");
static_assert(sizeof(DesignFlagRecord) == 36, "flag record");

// Fills every field with its value when made: both guards, the default palette
// and thread texts, two empty lists, a parameter table, groups and a cursor.
// A list, table or cursor that cannot be made is left null.
void designInit(DesignRecord* d);

int designIsValid(const DesignRecord* d);
void designInfoClear(DesignRecord* d);
EngObject* designLastObject(DesignRecord* d);
int designPointInArea(const DesignRecord* d, float x, float y);
int designWorkRect(const DesignRecord* d, EngRect* out);
int designRectInWork(const DesignRecord* d, const EngRect* r);
DesignRecord* designSetError(DesignRecord* d, int code);
int designGetError(const DesignRecord* d);
ThreadEntry* designThread(DesignRecord* d, int i);

void threadEntryClear(ThreadEntry* e);
void threadEntryDefaults(ThreadEntry* e, int i);
void threadEntryCopy(ThreadEntry* dst, const ThreadEntry* src);
int threadEntryCompare(const ThreadEntry* a, const ThreadEntry* b);
ThreadRecord* threadRecordNew();
void threadRecordFree(ThreadRecord* r);

StitchCursor* stitchCursorNew();
void stitchCursorFree(StitchCursor* c);
int stitchCursorSwap(StitchCursor* a, StitchCursor* b);

void engineIgnoreError(int code);
void engineIgnoreErrorNone();

DesignFlagRecord* designFlagRecordNew();
void designFlagRecordFree(DesignFlagRecord* f);
int designFlagRecordHasBit(const DesignFlagRecord* f);
