// Stitch parameter records: the per-part parameter block, the design's table of
// twenty family records, the three parameter groups, validation and clamping.
#pragma once

#include <cstdint>

struct DesignRecord;
struct PathPoint;

#pragma pack(push, 1)
struct StitchParams {
    float maxStitchLength;
    float minStitchLength;
    float stitchLength;
    int16_t staggerCount;
    float randomLow;
    float randomHigh;
    float angle;
    float spacing;
    float extraLength1;
    float extraLength2;
    float extraValue1;
    float extraValue2;
    float compensation;
    float extraValue3;
    float runStitchLength;
    int32_t splitLongStitches;
    int32_t extraFlag;
    float extraValue4;
    float extraValue5;
    int32_t extraOption1;
    int32_t mode;
    int32_t extraOption2;
    int32_t extraOption3;
    int32_t reserved1;
    int32_t reserved2;
    int32_t reserved3;
    int32_t reserved4;
};
#pragma pack(pop)
static_assert(sizeof(StitchParams) == 106, "StitchParams is a 106-byte record");

enum { PARAM_TABLE_RECORDS = 20 };

// Twenty records in one heap block; record i serves the object types listed in
// designParamsForType.
struct ParamTable {
    StitchParams records[PARAM_TABLE_RECORDS];
};
static_assert(sizeof(ParamTable) == 20 * 106, "ParamTable is twenty packed records");

// Three groups of four integers kept beside the table.
struct ParamGroups {
    int32_t groups[3][4];
};
static_assert(sizeof(ParamGroups) == 48, "ParamGroups holds twelve integers");

StitchParams* paramsInit(StitchParams* p);
ParamTable* paramTableNew();
void paramTableInit(ParamTable* table);
void paramTableFree(ParamTable* table);
void paramTableCopy(ParamTable* dst, const ParamTable* src);
int paramsEqual(const StitchParams* a, const StitchParams* b);
StitchParams* designParamsForType(DesignRecord* design, int type);
int paramsValidate(DesignRecord* design, int type, const StitchParams* p);
int paramsClamp(float* spacing, float* angle, float* length, float* compensation, float* spacing2,
                float* length2, float* length3);
ParamGroups* paramGroupsNew();
void paramGroupsInit(ParamGroups* g);
void paramGroupsFree(ParamGroups* g);
void paramGroupsCopy(ParamGroups* dst, const ParamGroups* src);
int32_t* designParamGroupsForType(DesignRecord* design, int type);
void designCopyParams(DesignRecord* dst, const DesignRecord* src);
int paramsMoveCount(DesignRecord* design, PathPoint a, PathPoint b);
