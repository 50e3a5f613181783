/*
 * Checks stitch parameter records from their defaults and byte layout to lookup by type,
 * validation, clamping, comparison and copying between designs. The fixture hands each of its
 * tests a newly initialised design, and lookup returns pointers into that design's table, so a
 * test can edit a record and see later calls use the new value. Validation answers twice, with a
 * return flag and with an error code stored in the design, and the code has to be cleared before a
 * new check can be judged. Clamping, in contrast, changes the caller's values in place and reports
 * whether they were in range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/params.h"

namespace
{

// A new fixture object is made for each test, so edits to the table cannot leak into the next one.
// The design is a plain member, so the storage it points to has to be released piece by piece in
// TearDown.
struct ParamsDesign : ::testing::Test {
    DesignRecord d;
    void SetUp() override { designInit(&d); }
    void TearDown() override
    {
        // These tests add no outlines or objects, so the lists need no item callback.
        listDestroy(d.outlines, nullptr);
        listDestroy(d.objects, nullptr);
        paramTableFree(d.params);
        paramGroupsFree(d.groups);
        stitchCursorFree(d.cursor);
    }
};

TEST(ParamsRecord, FactoryDefaults)
{
    StitchParams p;
    // Fills the record with a nonzero pattern first, so a field that paramsInit fails to set shows
    // up instead of passing as a lucky zero.
    std::memset(&p, 0x5A, sizeof(p));
    EXPECT_EQ(&p, paramsInit(&p));
    // The unary plus yields a temporary copy. The record is packed, and the test macros take their
    // arguments by reference, which must not bind to a field that may be misaligned.
    EXPECT_FLOAT_EQ(120.0f, +p.maxStitchLength);
    EXPECT_FLOAT_EQ(2.0f, +p.minStitchLength);
    EXPECT_FLOAT_EQ(40.0f, +p.stitchLength);
    EXPECT_EQ(1, +p.staggerCount);
    EXPECT_FLOAT_EQ(0.7f, +p.randomLow);
    EXPECT_FLOAT_EQ(1.0f, +p.randomHigh);
    EXPECT_FLOAT_EQ(0.0f, +p.angle);
    EXPECT_FLOAT_EQ(2.5f, +p.spacing);
    EXPECT_FLOAT_EQ(20.0f, +p.extraLength1);
    EXPECT_FLOAT_EQ(1.0f, +p.extraLength2);
    EXPECT_FLOAT_EQ(30.0f, +p.runStitchLength);
    EXPECT_EQ(1, +p.splitLongStitches);
    EXPECT_EQ(0, +p.extraFlag);
    EXPECT_EQ(0, +p.mode);
    EXPECT_EQ(0, +p.reserved4);
    EXPECT_EQ(nullptr, paramsInit(nullptr));
}

// Pins the byte layout: staggerCount takes two bytes at 12, so the float after it starts at 14,
// which is not a multiple of four. Adding, resizing or reordering a field, or losing the packing,
// shifts the later offsets.
TEST(ParamsRecord, FieldOffsetsArePacked)
{
    EXPECT_EQ(12u, offsetof(StitchParams, staggerCount));
    EXPECT_EQ(14u, offsetof(StitchParams, randomLow));
    EXPECT_EQ(58u, offsetof(StitchParams, splitLongStitches));
    EXPECT_EQ(102u, offsetof(StitchParams, reserved4));
}

// Every table record against paramsInit plus its own values.
TEST(ParamsTable, RecordValues)
{
    ParamTable* t = paramTableNew();
    ASSERT_NE(nullptr, t);
    StitchParams f;
    paramsInit(&f);
    const StitchParams* r = t->records;

    EXPECT_FLOAT_EQ(50.0f, +r[0].spacing);
    EXPECT_FLOAT_EQ(0.05f, +r[0].extraValue2);
    EXPECT_FLOAT_EQ(25.0f, +r[1].spacing);
    EXPECT_EQ(3, +r[2].staggerCount);
    EXPECT_FLOAT_EQ(0.1f, +r[2].extraValue1);
    EXPECT_FLOAT_EQ(-3.0f, +r[3].compensation);
    EXPECT_FLOAT_EQ(18.0f, +r[3].extraLength2);
    EXPECT_FLOAT_EQ(10.0f, +r[4].extraLength2);
    EXPECT_FLOAT_EQ(2.8f, +r[5].extraValue5);
    EXPECT_FLOAT_EQ(80.0f, +r[5].extraValue2);
    EXPECT_FLOAT_EQ(0.5f, +r[6].randomHigh);
    EXPECT_FLOAT_EQ(0.0f, +r[6].extraLength2);
    EXPECT_FLOAT_EQ(0.0f, +r[7].extraLength2);
    // Records 8 and 12 carry no values of their own and must match the factory defaults.
    EXPECT_EQ(1, paramsEqual(&f, &r[8]));
    EXPECT_EQ(1, +r[9].mode);
    EXPECT_FLOAT_EQ(0.0f, +r[9].extraLength1);
    EXPECT_FLOAT_EQ(10.0f, +r[9].extraValue4);
    EXPECT_FLOAT_EQ(-45.0f, +r[10].angle);
    EXPECT_FLOAT_EQ(40.0f, +r[11].maxStitchLength);
    EXPECT_FLOAT_EQ(-20.0f, +r[11].angle);
    EXPECT_EQ(1, paramsEqual(&f, &r[12]));
    EXPECT_FLOAT_EQ(40.0f, +r[13].runStitchLength);
    EXPECT_FLOAT_EQ(10.0f, +r[13].extraLength1);
    EXPECT_FLOAT_EQ(2.2f, +r[14].spacing);
    EXPECT_FLOAT_EQ(0.0f, +r[14].extraValue5);
    // Compared exactly, so the stored value has to be the float product of 4 and 2.2, about 8.8,
    // and not merely a close rounding of it.
    EXPECT_EQ(4.0f * 2.2f, +r[15].extraValue5);
    EXPECT_FLOAT_EQ(-3.0f, +r[15].compensation);
    EXPECT_FLOAT_EQ(0.07f, +r[16].extraValue1);
    EXPECT_FLOAT_EQ(25.0f, +r[17].runStitchLength);
    EXPECT_FLOAT_EQ(2.3f, +r[18].spacing);
    EXPECT_FLOAT_EQ(10.0f, +r[19].spacing);
    EXPECT_FLOAT_EQ(40.0f, +r[19].stitchLength);

    ParamTable* c = paramTableNew();
    ASSERT_NE(nullptr, c);
    // Makes the target differ from the source, so the copy has something to overwrite.
    c->records[5].spacing = 9;
    paramTableCopy(c, t);
    // A byte comparison is stricter than paramsEqual, which lets small float differences through.
    EXPECT_EQ(0, std::memcmp(c, t, sizeof(ParamTable)));
    // A null source, like the null table freed below, only has to be accepted without a crash.
    paramTableCopy(c, nullptr);
    paramTableFree(c);
    paramTableFree(t);
    paramTableFree(nullptr);
}

TEST_F(ParamsDesign, LookupByType)
{
    // Several types share one record, for example 2018, 2032 and 2089 all use record 5, so an edit
    // made through one type is seen by the others. A record of -1 means the type has none; 2000
    // and 2090 probe just outside the range of types in use.
    struct Case {
        int type;
        int record;
    } cases[] = {{2043, 0},  {2046, 0},  {2053, 0},  {2044, 2},  {2045, 2},  {2002, 3},  {2007, 3},
                 {2009, 3},  {2012, 3},  {2017, 3},  {2042, 3},  {2018, 5},  {2032, 5},  {2089, 5},
                 {2033, 6},  {2037, 6},  {2040, 6},  {2054, 6},  {2055, 6},  {2082, 6},  {2041, 8},
                 {2088, 8},  {2008, 9},  {2011, 10}, {2038, 11}, {2039, 11}, {2010, 12}, {2065, 13},
                 {2066, 13}, {2056, 14}, {2064, 14}, {2069, 16}, {2076, 16}, {2067, 17}, {2068, 17},
                 {2077, 18}, {2081, 18}, {2001, -1}, {2083, -1}, {2085, -1}, {2086, -1}, {2087, -1},
                 {2000, -1}, {2090, -1}, {0, -1}};
    for (const Case& c : cases) {
        // The expected result is the address inside the design's table, not an equal copy, because
        // callers edit records through this pointer.
        StitchParams* p = designParamsForType(&d, c.type);
        if (c.record < 0)
            EXPECT_EQ(nullptr, p) << c.type;
        else
            EXPECT_EQ(&d.params->records[c.record], p) << c.type;
    }
    EXPECT_EQ(nullptr, designParamsForType(nullptr, 2002));

    EXPECT_EQ(d.groups->groups[1], designParamGroupsForType(&d, 2056));
    EXPECT_EQ(d.groups->groups[1], designParamGroupsForType(&d, 2064));
    EXPECT_EQ(d.groups->groups[0], designParamGroupsForType(&d, 2065));
    EXPECT_EQ(d.groups->groups[0], designParamGroupsForType(&d, 2066));
    // Having a parameter record does not imply having groups: 2067 uses record 17 but gets null
    // here.
    EXPECT_EQ(nullptr, designParamGroupsForType(&d, 2067));
    EXPECT_EQ(300, +d.groups->groups[1][0]);
    EXPECT_EQ(120, +d.groups->groups[2][0]);

    // The table is taken away only for one lookup. It must be put back, or TearDown would free
    // null and leak the real table.
    ParamTable* saved = d.params;
    d.params = nullptr;
    EXPECT_EQ(nullptr, designParamsForType(&d, 2002));
    d.params = saved;
}

// One broken field per row, validated for a type of each family.
TEST_F(ParamsDesign, ValidationCodes)
{
    enum Field { None, LongStitch, ShortStitch, LongRun, ShortRun, ThinSpacing, Random, Stagger, NoSplit };
    // The code depends on the type as well as on the fault: the same overlong stitch gives 75 for
    // type 2002 but 96 for 2046. Some types skip a check altogether, such as the random range for
    // 2034.
    struct Case {
        int type;
        Field field;
        int expect; // 0: valid
    } cases[] = {
        {2002, None, 0},         {2002, LongStitch, 75},  {2046, LongStitch, 96},  {2070, LongStitch, 96},
        {2002, ShortStitch, 76}, {2043, ShortStitch, 97}, {2067, ShortStitch, 97}, {2034, LongRun, 147},
        {2046, LongRun, 147},    {2018, ShortRun, 148},   {2018, ThinSpacing, 77}, {2053, ThinSpacing, 95},
        {2076, ThinSpacing, 95}, {2077, ThinSpacing, 77}, {2002, Random, 78},      {2034, Random, 0},
        {2040, Random, 0},       {2082, Random, 0},       {2038, Random, 78},      {2002, Stagger, 109},
        {2003, Stagger, 109},    {2022, Stagger, 109},    {2025, Stagger, 109},    {2031, Stagger, 109},
        {2004, Stagger, 0},      {2018, Stagger, 0},      {2002, NoSplit, 87},     {2006, NoSplit, 87},
        {2008, NoSplit, 87},     {2010, NoSplit, 87},     {2012, NoSplit, 87},     {2017, NoSplit, 87},
        {2044, NoSplit, 87},     {2045, NoSplit, 87},     {2007, NoSplit, 0},      {2011, NoSplit, 0},
        {2018, NoSplit, 0},      {2034, NoSplit, 0},
    };
    for (const Case& c : cases) {
        // Starts again from the defaults for each row, so the record has at most one fault and the
        // code can be tied to it.
        StitchParams p;
        paramsInit(&p);
        switch (c.field) {
        case None:
            break;
        case LongStitch:
            // Above the default maximum of 120; the short case below uses 1, under the default
            // minimum of 2.
            p.stitchLength = 130;
            break;
        case ShortStitch:
            p.stitchLength = 1;
            break;
        case LongRun:
            p.runStitchLength = 121;
            break;
        case ShortRun:
            p.runStitchLength = 1.5f;
            break;
        case ThinSpacing:
            // Just under 0.2, the smallest spacing that still passes.
            p.spacing = 0.19f;
            break;
        case Random:
            // Puts the upper end of the random range below the lower one, 0.5 against 0.7.
            p.randomHigh = 0.5f;
            p.randomLow = 0.7f;
            break;
        case Stagger:
            p.staggerCount = 0;
            break;
        case NoSplit:
            p.splitLongStitches = 0;
            break;
        }
        // Clears the code of the previous row, which would otherwise still be there when a valid
        // row expects 0.
        designSetError(&d, 0);
        EXPECT_EQ(c.expect == 0 ? 1 : 0, paramsValidate(&d, c.type, &p)) << c.type << " " << c.field;
        EXPECT_EQ(c.expect, designGetError(&d)) << c.type << " " << c.field;
    }
}

TEST_F(ParamsDesign, ValidationOrderAndBounds)
{
    StitchParams p;
    paramsInit(&p);
    // Equal values pass.
    p.stitchLength = p.maxStitchLength;
    p.runStitchLength = p.minStitchLength;
    // All three values now sit exactly on a limit: stitch length 120 at the maximum, run length 2
    // at the minimum and spacing at 0.2.
    p.spacing = 0.2f;
    EXPECT_EQ(1, paramsValidate(&d, 2002, &p));
    // The first failing step wins, and the record keeps its values.
    p.stitchLength = 200;
    // Two faults at once: the length alone would give 75 and the cleared split flag 87. Getting 75
    // shows that the length is checked first.
    p.splitLongStitches = 0;
    EXPECT_EQ(0, paramsValidate(&d, 2002, &p));
    EXPECT_EQ(75, designGetError(&d));
    EXPECT_FLOAT_EQ(200.0f, +p.stitchLength);
    // Null design or record: 0 without a code.
    designSetError(&d, 0);
    EXPECT_EQ(0, paramsValidate(nullptr, 2002, &p));
    EXPECT_EQ(0, paramsValidate(&d, 2002, nullptr));
    EXPECT_EQ(0, designGetError(&d));
    // Every factory table record is valid for the types that use it.
    for (int type = 2001; type <= 2089; ++type) {
        // Types without a record return null and are skipped.
        StitchParams* r = designParamsForType(&d, type);
        if (r) {
            EXPECT_EQ(1, paramsValidate(&d, type, r)) << type;
        }
    }
}

// Each argument may be null and is then ignored, which lets a test drive one value at a time. The
// result is 1 when no given value had to be pulled back to a limit.
TEST(ParamsClamp, RangesAndResult)
{
    struct Case {
        float in;
        float out;
        int inRange;
    };
    // spacing and spacing2: 0.5..200
    for (Case c :
         {Case{0.4f, 0.5f, 0}, Case{0.5f, 0.5f, 1}, Case{200.0f, 200.0f, 1}, Case{250.0f, 200.0f, 0}}) {
        // Two separate copies, because the first and fifth arguments share the same range and both
        // need checking.
        float a = c.in, b = c.in;
        EXPECT_EQ(c.inRange, paramsClamp(&a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(c.inRange, paramsClamp(nullptr, nullptr, nullptr, nullptr, &b, nullptr, nullptr));
        EXPECT_FLOAT_EQ(c.out, a);
        EXPECT_FLOAT_EQ(c.out, b);
    }
    // the three lengths: 0.5..240
    for (Case c :
         {Case{0.0f, 0.5f, 0}, Case{240.0f, 240.0f, 1}, Case{241.0f, 240.0f, 0}, Case{30.0f, 30.0f, 1}}) {
        float l1 = c.in, l2 = c.in, l3 = c.in;
        EXPECT_EQ(c.inRange, paramsClamp(nullptr, nullptr, &l1, nullptr, nullptr, &l2, &l3));
        EXPECT_FLOAT_EQ(c.out, l1);
        EXPECT_FLOAT_EQ(c.out, l2);
        EXPECT_FLOAT_EQ(c.out, l3);
    }
    // compensation: 1..2 when positive, -500..0 otherwise
    for (Case c : {Case{0.5f, 1.0f, 0}, Case{0.0f, 0.0f, 1}, Case{-600.0f, -500.0f, 0}, Case{1.5f, 1.5f, 1},
                   Case{3.0f, 2.0f, 0}, Case{-3.0f, -3.0f, 1}}) {
        // Zero belongs to the lower range and stays, but 0.5 counts as positive and is raised to
        // 1, so nothing strictly between 0 and 1 survives.
        float v = c.in;
        EXPECT_EQ(c.inRange, paramsClamp(nullptr, nullptr, nullptr, &v, nullptr, nullptr, nullptr)) << c.in;
        EXPECT_FLOAT_EQ(c.out, v);
    }
    // angle: remainder with the sign of the input, never a change
    for (Case c :
         {Case{-45.0f, -45.0f, 1}, Case{400.0f, 40.0f, 1}, Case{-725.0f, -5.0f, 1}, Case{360.0f, 0.0f, 1}}) {
        // Wrapping does not count as out of range: 400 becomes 40 and -725 becomes -5 after two
        // full turns are removed, yet the result is still 1.
        float v = c.in;
        EXPECT_EQ(1, paramsClamp(nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_FLOAT_EQ(c.out, v);
    }
    EXPECT_EQ(1, paramsClamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(ParamsRecord, Equality)
{
    StitchParams a, b;
    paramsInit(&a);
    paramsInit(&b);
    EXPECT_EQ(1, paramsEqual(&a, &b));
    // Differs from the default 2.5 by 0.009, which still counts as equal; 2.52 below differs by
    // 0.02 and does not.
    b.spacing = 2.509f;
    EXPECT_EQ(1, paramsEqual(&a, &b));
    b.spacing = 2.52f;
    EXPECT_EQ(0, paramsEqual(&a, &b));
    paramsInit(&b);
    a.staggerCount = 3;
    b.staggerCount = 4;
    EXPECT_EQ(0, paramsEqual(&a, &b));
    paramsInit(&a);
    paramsInit(&b);
    // Reserved fields take part in the comparison too, so records that differ only there are
    // unequal.
    b.reserved3 = 1;
    EXPECT_EQ(0, paramsEqual(&a, &b));
    EXPECT_EQ(1, paramsEqual(nullptr, nullptr));
    EXPECT_EQ(0, paramsEqual(&a, nullptr));
}

TEST_F(ParamsDesign, MoveCountAndCopy)
{
    PathPoint a = {0, 0, 0, 0};
    // A distance of 0.005 is treated as no move at all and needs no stitch.
    PathPoint b = {0.005f, 0, 0, 0};
    EXPECT_EQ(0, paramsMoveCount(&d, a, b));
    b.x = 120;
    EXPECT_EQ(1, paramsMoveCount(&d, a, b));
    // The count is rounded up: 250 divided by the default limit of 120 is a little over 2, so 3
    // stitches are needed.
    b.x = 250;
    EXPECT_EQ(3, paramsMoveCount(&d, a, b));
    // The limit comes from the record for type 2054, so lowering it to 50 raises the count to 250
    // / 50 = 5.
    designParamsForType(&d, 2054)->maxStitchLength = 50;
    EXPECT_EQ(5, paramsMoveCount(&d, a, b));
    // A limit this close to zero is not used as a divisor; the result of 3 matches the default of
    // 120. A null design below gives the same count.
    designParamsForType(&d, 2054)->maxStitchLength = 0.001f;
    EXPECT_EQ(3, paramsMoveCount(&d, a, b));
    EXPECT_EQ(3, paramsMoveCount(nullptr, a, b));
    // Dividing this distance by 120 gives far more than an int can hold, so the count stops at the
    // largest int.
    b.x = 3e38f;
    EXPECT_EQ(2147483647, paramsMoveCount(nullptr, a, b));

    DesignRecord e;
    designInit(&e);
    e.params->records[3].spacing = 7;
    e.groups->groups[2][3] = 99;
    // Copies values into the storage that d already has. The two designs must not share it, since
    // e is released below and d later in TearDown.
    designCopyParams(&d, &e);
    EXPECT_FLOAT_EQ(7.0f, +d.params->records[3].spacing);
    EXPECT_EQ(99, +d.groups->groups[2][3]);
    listDestroy(e.outlines, nullptr);
    listDestroy(e.objects, nullptr);
    paramTableFree(e.params);
    paramGroupsFree(e.groups);
    stitchCursorFree(e.cursor);
}

} // namespace
