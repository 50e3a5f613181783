/*
 * Checks the translation between outline records and stitch parameters in both directions, the
 * object kinds chosen for a record, and the colour change marks. Records are created without
 * points, because only their header fields matter here, and RecordPtr releases them. The
 * round-trip tests convert a record to parameters and write these into a freshly initialised
 * second record, so limits applied on the way out show up in the values that come back.
 */
#include "artwork/outline/recparams.h"

#include "engine/records/params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{

struct RecordFree {
    void operator()(OutlineRecord* r) const { std::free(r); }
};
using RecordPtr = std::unique_ptr<OutlineRecord, RecordFree>;

RecordPtr record(int type)
{
    return RecordPtr(recNewElement(type, 0));
}

TEST(RecordKinds, TypesFlagsAndUnderlayKindsMapToObjectKinds)
{
    struct Case {
        int type;
        uint8_t marks;
        uint16_t flags;
        uint8_t underlayKind;
        int primary, secondary;
    };
    // Bit 0x0008 of the flags turns the underlay on and 0x0004 changes a column's primary kind
    // from 2018 to 2022. 2001 stands for no underlay: it results when the bit is clear, whatever
    // underlayKind says, and also for underlayKind 4. The fill ignores both bits.
    const Case cases[] = {
        {1, 0x00, 0, 0, 2034, 2001},    {1, 0x20, 0, 0, 2082, 2001},    {2, 0x10, 0, 0, 2082, 2001},
        {11, 0, 0x0000, 2, 2018, 2001}, {11, 0, 0x000C, 2, 2022, 2047}, {11, 0, 0x000C, 4, 2022, 2001},
        {13, 0, 0x0008, 1, 2018, 2048}, {14, 0, 0x0008, 3, 2018, 2046}, {21, 0, 0x000C, 0, 2042, 2001},
    };
    for (const Case& c : cases) {
        RecordPtr r = record(c.type);
        ASSERT_TRUE(r);
        r->marks = c.marks;
        r->flags = c.flags;
        // The column fields apply to types 11 to 14 only; writing them into a chain or fill record
        // would touch fields of another layout.
        if (c.type >= 11 && c.type <= 14)
            r->column.underlayKind = c.underlayKind;
        int p = 0, s = 0;
        EXPECT_EQ(0, recObjectKinds(r.get(), &p, &s));
        EXPECT_EQ(c.primary, p) << "type " << c.type;
        EXPECT_EQ(c.secondary, s) << "type " << c.type;
    }
    int p = 0, s = 0;
    EXPECT_EQ(1, recObjectKinds(nullptr, &p, &s));
    EXPECT_EQ(2001, p);
    EXPECT_EQ(2001, s);
}

TEST(RecordParams, ColumnValuesAreLimitedAndHalved)
{
    RecordPtr r = record(11);
    recInitColumn(r.get());
    r->column.spacing = 2000;
    r->stitchLength = 1500; // above the defaults' maximum of 120
    r->column.maximum = 1000;
    r->flags = kRecUnderlay | kRecModeTwo | kRecNoColumnFlag | kRecEndFlag;
    r->column.underlayKind = 2;
    r->column.underlayPercent = 30;
    r->column.underlaySpacing = 10;
    StitchParams p{}, s{};
    int has = 0;
    ASSERT_EQ(0, recToParams(r.get(), nullptr, &p, &s, &has));
    EXPECT_EQ(1, has);
    // Records count in tenths and the parameters hold half the spacing: 2000 is cut to 847, which
    // is 84.7, then halved to 42.35.
    EXPECT_FLOAT_EQ(84.7f / 2, +p.spacing);
    EXPECT_FLOAT_EQ(120.0f, +p.stitchLength) << "limited by the maximum the parameters held";
    EXPECT_FLOAT_EQ(120.0f, +p.maxStitchLength) << "the record's 100 is raised to the stitch length";
    EXPECT_EQ(0, +p.extraOption1);
    EXPECT_EQ(2, +p.extraFlag);
    EXPECT_EQ(1, +p.reserved4);
    // The underlay spacing has a lower limit: 10 is raised to 26, giving 2.6 before halving.
    EXPECT_FLOAT_EQ(2.6f / 2, +s.spacing);
    // The parameter holds the remainder of the percentage: 1 - 0.40 = 0.6.
    EXPECT_FLOAT_EQ(0.6f, +s.extraValue1) << "a percentage below 40 counts as 40";

    // Written back: the spacing saturates at 847, the underlay is flagged.
    RecordPtr back = record(11);
    recInitColumn(back.get());
    recFromParams(back.get(), &p, &s);
    EXPECT_EQ(847, back->column.spacing);
    EXPECT_EQ(1200, back->stitchLength);
    EXPECT_EQ(kRecUnderlay | kRecModeTwo | kRecNoColumnFlag | kRecEndFlag, back->flags);
    EXPECT_EQ(40, back->column.underlayPercent);
    EXPECT_EQ(26, back->column.underlaySpacing);
    // A null secondary set means no underlay, so writing into the same record must clear the bit
    // set by the call before.
    recFromParams(back.get(), &p, nullptr);
    EXPECT_EQ(0, back->flags & kRecUnderlay);
}

TEST(RecordParams, ValuesTooLargeOrNotNumbersSaturate)
{
    StitchParams p{};
    paramsInit(&p);
    RecordPtr line = record(1);
    recInitLine(line.get());
    // In tenths this is far above the 16-bit maximum of 65535. Converting an out-of-range float or
    // a NaN to an integer is undefined in C++, so the limit has to apply before the cast.
    p.stitchLength = 1e9f;
    recFromParams(line.get(), &p, nullptr);
    EXPECT_EQ(65535, line->stitchLength);
    p.stitchLength = std::nanf("");
    recFromParams(line.get(), &p, nullptr);
    EXPECT_EQ(0, line->stitchLength);
    p.stitchLength = -5.0f;
    recFromParams(line.get(), &p, nullptr);
    EXPECT_EQ(0, line->stitchLength);
    EXPECT_EQ(32767, recSatI16(1e6));
    EXPECT_EQ(-32768, recSatI16(-1e6));
}

TEST(RecordParams, FillKeepsAngleAndPatternBothWays)
{
    RecordPtr r = record(21);
    recInitFill(r.get());
    r->fill.angle = 450;
    r->fill.pattern = 0x12345678u;
    r->fill.patternLength = 3;
    // For a fill the flag word travels whole through extraOption3, unlike a column's flags, which
    // are spread over several parameters.
    r->flags = 0x0021;
    StitchParams p{};
    ASSERT_EQ(0, recToParams(r.get(), nullptr, &p, nullptr, nullptr));
    EXPECT_EQ(450, +p.extraOption1);
    EXPECT_EQ(0x12345678, +p.mode);
    EXPECT_EQ(3, +p.extraOption2);
    EXPECT_EQ(0x21, +p.extraOption3);
    EXPECT_EQ(0, +p.splitLongStitches);
    RecordPtr back = record(21);
    recInitFill(back.get());
    recFromParams(back.get(), &p, nullptr);
    EXPECT_EQ(450, back->fill.angle);
    EXPECT_EQ(0x12345678u, back->fill.pattern);
    EXPECT_EQ(0x21, back->flags) << "the flag word copy replaces the whole word";
    EXPECT_EQ(25, back->fill.spacing);
}

TEST(RecordParams, UnknownTypesAndNullRecordsAreRefused)
{
    StitchParams p{};
    EXPECT_EQ(1, recToParams(nullptr, nullptr, &p, nullptr, nullptr));
    RecordPtr r = record(1);
    // The type is changed after creation, so the record itself is valid and only its type is
    // unknown. That gives 3, whereas a null record gives 1.
    r->type = 7;
    EXPECT_EQ(3, recToParams(r.get(), nullptr, &p, nullptr, nullptr));
    EXPECT_EQ(nullptr, recFlagByte(r.get()));
    EXPECT_EQ(0, recMarkFlag(r.get()));
}

TEST(RecordColourMarks, ChangeOnlyWhenTheColourDiffersFromTheLast)
{
    RecordPtr a = record(1), b = record(11), c = record(21);
    // The last colour is state shared between calls; -1 means no colour yet, so the result does
    // not depend on earlier tests.
    recSetLastColour(-1);
    // Set beforehand to show that recMarkColour also clears a mark that does not apply.
    a->marks = kRecColourChange;
    recMarkColour(a.get(), 3);
    EXPECT_EQ(0, a->marks & kRecColourChange) << "nothing to change from at the start";
    recMarkColour(b.get(), 5);
    EXPECT_EQ(kRecColourChange, b->marks & kRecColourChange);
    recMarkColour(c.get(), 5);
    EXPECT_EQ(0, c->marks & kRecColourChange);
    // The first argument receives the mark and the second loses it.
    recMoveColourMark(a.get(), b.get());
    EXPECT_EQ(kRecColourChange, a->marks & kRecColourChange);
    EXPECT_EQ(0, b->marks & kRecColourChange);
}

} // namespace
