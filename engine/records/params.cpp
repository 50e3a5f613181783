/*
 * Fills, compares, checks and limits stitch parameter records, and finds the record or integer
 * group that serves an object type. A design holds one table and one set of groups; type lookups
 * return pointers into those blocks, so edits through them change the design itself. Table setup
 * gives every record common defaults before applying family-specific values. Validation reports
 * the first broken rule to the design as an error code, whereas clamping corrects loose values in
 * place and reports whether they were in range.
 */
#include "engine/records/params.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/records/design.h"

// Returns its argument, null included, so the call can be used inside an expression.
StitchParams* paramsInit(StitchParams* p)
{
    if (!p)
        return p;
    // Fields not assigned below, such as compensation, mode and the reserved ones, must start at
    // 0. paramsEqual compares them too, so leftover memory contents would make two fresh records
    // differ.
    std::memset(p, 0, sizeof(*p));
    p->maxStitchLength = 120.0f;
    p->minStitchLength = 2.0f;
    p->stitchLength = 40.0f;
    p->staggerCount = 1;
    p->randomLow = 0.7f;
    p->randomHigh = 1.0f;
    p->angle = 0.0f;
    p->spacing = 2.5f;
    p->extraLength1 = 20.0f;
    p->extraLength2 = 1.0f;
    p->runStitchLength = 30.0f;
    p->splitLongStitches = 1;
    return p;
}

// The loop must run before the overrides, because a table from paramTableNew is uninitialised
// memory and each block below sets only what differs from paramsInit. Records 8 and 12 have no
// block and keep the plain defaults.
void paramTableInit(ParamTable* table)
{
    if (!table)
        return;
    StitchParams* r = table->records;
    for (int i = 0; i < PARAM_TABLE_RECORDS; ++i)
        paramsInit(&r[i]);

    r[0].stitchLength = 30.0f;
    r[0].spacing = 50.0f;
    r[0].extraValue1 = 0.05f;
    r[0].extraValue2 = 0.05f;

    r[1].stitchLength = 30.0f;
    r[1].spacing = 25.0f;

    r[2].stitchLength = 30.0f;
    r[2].staggerCount = 3;
    r[2].spacing = 20.0f;
    r[2].extraLength2 = 10.0f;
    r[2].extraValue1 = 0.1f;
    r[2].extraValue2 = 0.1f;

    r[3].staggerCount = 3;
    r[3].spacing = 2.0f;
    r[3].extraLength2 = 18.0f;
    r[3].compensation = -3.0f;

    r[4].staggerCount = 3;
    r[4].extraLength2 = 10.0f;

    r[5].staggerCount = 3;
    r[5].spacing = 2.0f;
    r[5].extraLength2 = 27.0f;
    r[5].extraValue1 = 5.0f;
    r[5].extraValue2 = 80.0f;
    r[5].compensation = -2.0f;
    r[5].extraValue3 = 1.5f;
    r[5].extraValue4 = 0.5f;
    r[5].extraValue5 = 2.8f;

    // This puts randomHigh below the default randomLow of 0.7. paramsValidate accepts that because
    // the types served by record 6 are exactly those isLineType exempts from the order check.
    r[6].randomHigh = 0.5f;
    r[6].spacing = 10.0f;
    r[6].extraLength2 = 0.0f;

    r[7].extraLength2 = 0.0f;

    r[9].staggerCount = 3;
    r[9].spacing = 2.2f;
    r[9].extraLength1 = 0.0f;
    r[9].extraLength2 = 10.0f;
    r[9].extraValue4 = 10.0f;
    r[9].mode = 1;

    r[10].angle = -45.0f;

    // The lower maximum still covers the inherited runStitchLength of 30, which paramsValidate
    // also checks against it.
    r[11].maxStitchLength = 40.0f;
    r[11].stitchLength = 20.0f;
    r[11].angle = -20.0f;
    r[11].spacing = 5.0f;

    r[13].stitchLength = 30.0f;
    r[13].staggerCount = 3;
    r[13].spacing = 2.0f;
    r[13].extraLength1 = 10.0f;
    r[13].extraLength2 = 10.0f;
    r[13].extraValue1 = 5.0f;
    r[13].extraValue2 = 80.0f;
    r[13].compensation = -2.0f;
    r[13].extraValue3 = 1.5f;
    r[13].runStitchLength = 40.0f;
    r[13].extraValue4 = 0.5f;
    r[13].extraValue5 = 2.8f;

    r[14].staggerCount = 3;
    r[14].spacing = 2.2f;
    r[14].extraLength1 = 10.0f;
    r[14].extraLength2 = 18.0f;
    r[14].compensation = -3.0f;
    r[14].runStitchLength = 40.0f;

    // The copy must follow the complete setup of record 14. extraValue5 then derives from the
    // copied spacing: 4 * 2.2 = 8.8.
    r[15] = r[14];
    r[15].extraValue5 = 4.0f * r[15].spacing;

    r[16].stitchLength = 30.0f;
    r[16].spacing = 20.0f;
    r[16].extraValue1 = 0.07f;
    r[16].extraValue2 = 0.07f;

    r[17].stitchLength = 25.0f;
    r[17].staggerCount = 3;
    r[17].spacing = 25.0f;
    r[17].extraLength2 = 10.0f;
    r[17].extraValue1 = 0.1f;
    r[17].extraValue2 = 0.1f;
    r[17].runStitchLength = 25.0f;

    r[18].staggerCount = 3;
    r[18].spacing = 2.3f;
    r[18].extraLength1 = 10.0f;
    r[18].extraLength2 = 10.0f;
    r[18].runStitchLength = 40.0f;
    r[18].extraValue4 = 0.5f;

    r[19].spacing = 10.0f;
}

// The caller owns the block and releases it with paramTableFree; the result is null when
// allocation fails.
ParamTable* paramTableNew()
{
    ParamTable* t = static_cast<ParamTable*>(std::malloc(sizeof(ParamTable)));
    if (t)
        paramTableInit(t);
    return t;
}

void paramTableFree(ParamTable* table)
{
    std::free(table);
}

// Overwrites all twenty records in a block that dst already owns. Equal pointers are turned away
// because memcpy must not be given overlapping memory.
void paramTableCopy(ParamTable* dst, const ParamTable* src)
{
    if (!dst || !src || dst == src)
        return;
    std::memcpy(dst, src, sizeof(ParamTable));
}

// The tolerance is absolute, whatever the size of the values: 2.2 and 2.205 match, while 0.05 and
// 0.07 do not. A NaN matches nothing, itself included.
static bool floatNear(float a, float b)
{
    return std::fabs(a - b) <= 0.01f;
}

// Two null records are equal, and a null never equals a real one. Floats are compared with a
// tolerance and integers exactly. Every field takes part, so a field added to StitchParams needs
// an entry at the same position in both arrays of its kind.
int paramsEqual(const StitchParams* a, const StitchParams* b)
{
    if (!a && !b)
        return 1;
    if (!a || !b)
        return 0;
    const float fa[] = {a->maxStitchLength, a->minStitchLength, a->stitchLength, a->randomLow,
                        a->randomHigh,      a->angle,           a->spacing,      a->extraLength1,
                        a->extraLength2,    a->extraValue1,     a->extraValue2,  a->compensation,
                        a->extraValue3,     a->runStitchLength, a->extraValue4,  a->extraValue5};
    const float fb[] = {b->maxStitchLength, b->minStitchLength, b->stitchLength, b->randomLow,
                        b->randomHigh,      b->angle,           b->spacing,      b->extraLength1,
                        b->extraLength2,    b->extraValue1,     b->extraValue2,  b->compensation,
                        b->extraValue3,     b->runStitchLength, b->extraValue4,  b->extraValue5};
    for (size_t i = 0; i < sizeof(fa) / sizeof(fa[0]); ++i)
        if (!floatNear(fa[i], fb[i]))
            return 0;
    const int32_t ia[] = {
        a->staggerCount, a->splitLongStitches, a->extraFlag, a->extraOption1, a->extraOption2, a->mode,
        a->extraOption3, a->reserved1,         a->reserved2, a->reserved3,    a->reserved4};
    const int32_t ib[] = {
        b->staggerCount, b->splitLongStitches, b->extraFlag, b->extraOption1, b->extraOption2, b->mode,
        b->extraOption3, b->reserved1,         b->reserved2, b->reserved3,    b->reserved4};
    for (size_t i = 0; i < sizeof(ia) / sizeof(ia[0]); ++i)
        if (ia[i] != ib[i])
            return 0;
    return 1;
}

// The table record that serves an object type, or -1 for types without one.
static int paramRecordForType(int type)
{
    // The type sets in these tests do not overlap, so their order does not affect the result.
    // Several ranges have gaps served elsewhere: 2008, 2010 and 2011 go to records 9, 12 and 10,
    // although their neighbours 2007, 2009 and 2012 use record 3.
    if (type == 2043 || (type >= 2046 && type <= 2053))
        return 0;
    if (type == 2044 || type == 2045)
        return 2;
    if ((type >= 2002 && type <= 2007) || type == 2009 || (type >= 2012 && type <= 2017) || type == 2042)
        return 3;
    if ((type >= 2018 && type <= 2032) || type == 2089)
        return 5;
    if ((type >= 2033 && type <= 2037) || type == 2040 || type == 2054 || type == 2055 || type == 2082)
        return 6;
    if (type == 2041 || type == 2088)
        return 8;
    if (type == 2008)
        return 9;
    if (type == 2011)
        return 10;
    if (type == 2038 || type == 2039)
        return 11;
    if (type == 2010)
        return 12;
    if (type == 2065 || type == 2066)
        return 13;
    if (type >= 2056 && type <= 2064)
        return 14;
    if (type >= 2069 && type <= 2076)
        return 16;
    if (type == 2067 || type == 2068)
        return 17;
    if (type >= 2077 && type <= 2081)
        return 18;
    return -1;
}

// The result points into the design's table and must not be freed or kept after the table is
// released. Type 2045, for example, yields record 2.
StitchParams* designParamsForType(DesignRecord* design, int type)
{
    if (!design || !design->params)
        return nullptr;
    int i = paramRecordForType(type);
    return i < 0 ? nullptr : &design->params->records[i];
}

// Selects the alternative codes 95 to 97 in paramsValidate; these types are the ones served by
// records 0, 2, 16 and 17.
static bool isSecondaryFamilyType(int type)
{
    return (type >= 2043 && type <= 2053) || (type >= 2067 && type <= 2076);
}

static bool isLineType(int type)
{
    return (type >= 2033 && type <= 2037) || type == 2040 || type == 2054 || type == 2055 || type == 2082;
}

// Checks p, which need not belong to the design; the design only receives the error code. A null
// argument returns 0 without setting a code.
int paramsValidate(DesignRecord* design, int type, const StitchParams* p)
{
    if (!design || !p)
        return 0;
    const bool second = isSecondaryFamilyType(type);
    int code = 0;
    // The first failing test decides the code, so the order sets which problem is reported. A
    // stitchLength of 130 against a maximum of 120 gives 96 for type 2044 but 75 for type 2002,
    // even if the spacing is also too small.
    if (p->stitchLength > p->maxStitchLength)
        code = second ? 96 : 75;
    else if (p->stitchLength < p->minStitchLength)
        code = second ? 97 : 76;
    else if (p->runStitchLength > p->maxStitchLength)
        code = 147;
    else if (p->runStitchLength < p->minStitchLength)
        code = 148;
    else if (p->spacing < 0.2f)
        code = second ? 95 : 77;
    else if (p->randomHigh < p->randomLow && !isLineType(type))
        code = 78;
    else if ((type == 2002 || type == 2003 || (type >= 2022 && type <= 2025) || type == 2031) &&
             p->staggerCount <= 0)
        code = 109;
    else if (((type >= 2002 && type <= 2006) || (type >= 2008 && type <= 2010) ||
              (type >= 2012 && type <= 2017) || type == 2044 || type == 2045) &&
             p->splitLongStitches == 0)
        code = 87;
    if (code == 0)
        return 1;
    designSetError(design, code);
    return 0;
}

// Limits *v to lo..hi; false when it had to change it.
static bool clampValue(float* v, float lo, float hi)
{
    // A null pointer counts as in range, which lets callers of paramsClamp leave out values they
    // do not have.
    if (!v)
        return true;
    if (*v < lo) {
        *v = lo;
        return false;
    }
    if (*v > hi) {
        *v = hi;
        return false;
    }
    return true;
}

int paramsClamp(float* spacing, float* angle, float* length, float* compensation, float* spacing2,
                float* length2, float* length3)
{
    bool inRange = true;
    // The &= form makes each clamp run even after an earlier one has returned false; a
    // short-circuiting && would leave later values uncorrected.
    inRange &= clampValue(spacing, 0.5f, 200.0f);
    inRange &= clampValue(spacing2, 0.5f, 200.0f);
    inRange &= clampValue(length, 0.5f, 240.0f);
    inRange &= clampValue(length2, 0.5f, 240.0f);
    inRange &= clampValue(length3, 0.5f, 240.0f);
    // fmod keeps the sign, so 725 becomes 5 and -450 becomes -90. Wrapping does not count as out
    // of range in the result.
    if (angle)
        *angle = std::fmod(*angle, 360.0f);
    if (compensation) {
        // The sign selects the range: positive values are held to 1..2, others to -500..0. So 0.5
        // rises to 1, -600 rises to -500, and 0 stays as it is.
        if (*compensation > 0.0f)
            inRange &= clampValue(compensation, 1.0f, 2.0f);
        else
            inRange &= clampValue(compensation, -500.0f, 0.0f);
    }
    return inRange ? 1 : 0;
}

void paramGroupsInit(ParamGroups* g)
{
    if (!g)
        return;
    // Each row is one group, and the twelve integers fill ParamGroups exactly.
    static const int32_t factory[3][4] = {{120, 100, 10, 10}, {300, 100, 10, 10}, {120, 100, 10, 10}};
    std::memcpy(g->groups, factory, sizeof(factory));
}

ParamGroups* paramGroupsNew()
{
    ParamGroups* g = static_cast<ParamGroups*>(std::malloc(sizeof(ParamGroups)));
    if (g)
        paramGroupsInit(g);
    return g;
}

void paramGroupsFree(ParamGroups* g)
{
    std::free(g);
}

void paramGroupsCopy(ParamGroups* dst, const ParamGroups* src)
{
    if (!dst || !src || dst == src)
        return;
    std::memcpy(dst, src, sizeof(ParamGroups));
}

// Returns the first of four integers inside the design's own groups, or null for types without a
// group. Type 2060 gets row 1, which starts at 300 by default.
int32_t* designParamGroupsForType(DesignRecord* design, int type)
{
    if (!design || !design->groups)
        return nullptr;
    if (type >= 2056 && type <= 2064)
        return design->groups->groups[1];
    if (type == 2065 || type == 2066)
        return design->groups->groups[0];
    return nullptr;
}

// Copies contents between existing blocks and allocates nothing; a table or groups block missing
// on either side is skipped.
void designCopyParams(DesignRecord* dst, const DesignRecord* src)
{
    if (!dst || !src)
        return;
    paramTableCopy(dst->params, src->params);
    paramGroupsCopy(dst->groups, src->groups);
}

// Counts the moves needed to get from a to b when none may exceed the maximum length of type
// 2054's record. From (0,0) to (300,400) with 120, 500 / 120 is about 4.17, giving 5.
int paramsMoveCount(DesignRecord* design, PathPoint a, PathPoint b)
{
    float jump = 120.0f;
    const StitchParams* p = designParamsForType(design, 2054);
    // A missing record or a maximum near zero keeps the fallback of 120, so the division below
    // never sees zero.
    if (p && p->maxStitchLength >= 0.01f)
        jump = p->maxStitchLength;
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float d =
        static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    // The negated form also returns 0 for a NaN distance, which a plain d <= 0.01f would let
    // through.
    if (!(d > 0.01f))
        return 0;
    const double moves = std::ceil(static_cast<double>(d / jump));
    // Coordinates from files can be far out; never overflow the count.
    return moves < 2147483647.0 ? static_cast<int>(moves) : 2147483647;
}
