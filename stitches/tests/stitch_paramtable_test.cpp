// The engine parameter table from the default stitch parameters, read at the records' byte
// positions, and the rails built around a centre line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/records/params.h"
#include "stitch_fixture.h"
#include "stitches/paramtable.h"

namespace
{
float floatAt(const ParamTable& t, int record, int offset)
{
    float v;
    std::memcpy(&v, (const BYTE*)&t + record + offset, 4);
    return v;
}

int32_t intAt(const ParamTable& t, int record, int offset)
{
    int32_t v;
    std::memcpy(&v, (const BYTE*)&t + record + offset, 4);
    return v;
}

int16_t shortAt(const ParamTable& t, int record, int offset)
{
    int16_t v;
    std::memcpy(&v, (const BYTE*)&t + record + offset, 2);
    return v;
}

// A table of marker bytes, filled from the set.
ParamTable filledFrom(CDefStiPara& set)
{
    ParamTable t;
    std::memset(&t, 0x5A, sizeof(t));
    EXPECT_EQ(designParamsFromDefaults(&t, &set), 1);
    return t;
}
} // namespace

// The factory set fills the five records with their values and leaves the fifteen others alone.
TEST(ParamTableTest, FactorySet)
{
    CDefStiPara set;
    ParamTable t = filledFrom(set);
    const int filled[] = {0, 212, 318, 530, 636};
    for (int r = 0; r < PARAM_TABLE_RECORDS; r++) {
        int at = r * (int)sizeof(StitchParams);
        if (std::find(std::begin(filled), std::end(filled), at) != std::end(filled))
            continue;
        for (int i = 0; i < (int)sizeof(StitchParams); i++)
            ASSERT_EQ(((const BYTE*)&t)[at + i], 0x5A) << "record " << r << " byte " << i;
    }
    struct Want {
        int record, offset;
        float value;
    };
    Want floats[] = {// the fill record
                     {318, 0, 120},
                     {318, 4, 2},
                     {318, 8, 40},
                     {318, 14, 0.7f},
                     {318, 18, 1.0f},
                     {318, 22, 0},
                     {318, 26, 2},
                     {318, 34, 10},
                     {318, 46, -4},
                     {318, 54, 30},
                     // the fill underlay
                     {212, 8, 35},
                     {212, 26, 20},
                     {212, 54, 30},
                     // the radial underlay: stitch length, spacing and the percentage twice
                     {0, 8, 30},
                     {0, 26, 20},
                     {0, 38, 0.1f},
                     {0, 42, 0.1f},
                     // the radial record: width, 0.5 and the maximum spacing
                     {530, 8, 40},
                     {530, 26, 2},
                     {530, 30, 20},
                     {530, 46, -2},
                     {530, 66, 0.5f},
                     {530, 70, 10},
                     // the line record: the stitch length also at 66 and 70
                     {636, 8, 40},
                     {636, 18, 0.5f},
                     {636, 26, 10},
                     {636, 30, 20},
                     {636, 66, 40},
                     {636, 70, 40}};
    for (const Want& w : floats)
        EXPECT_FLOAT_EQ(floatAt(t, w.record, w.offset), w.value) << w.record << " + " << w.offset;
    EXPECT_EQ(shortAt(t, 318, 12), 3);
    EXPECT_EQ(shortAt(t, 530, 12), 3);
    EXPECT_EQ(intAt(t, 318, 58), 1);  // the reset's value
    EXPECT_EQ(intAt(t, 0, 86), 2050); // underlay kind 5
    EXPECT_EQ(intAt(t, 530, 86), 0);
    EXPECT_EQ(intAt(t, 636, 86), 0);
}

// Values of the set reach their positions: the percentage form of the adjustment, the underlay
// kinds by mode, a line stitch length.
TEST(ParamTableTest, SetValues)
{
    struct Case {
        const char* what;
        std::function<void(CDefStiPara&)> change;
        int record, offset;
        float value;
        bool isInt;
    };
    Case cases[] = {
        {"adjust percent", [](CDefStiPara& s) { s.Fill.AdjustIsPercent = 1, s.Fill.AdjustPercent = 25; }, 318,
         46, 0.25f, false},
        {"fill underlay mode 2", [](CDefStiPara& s) { s.Fill.UnderlayMode = 2; }, 212, 86, 2045, true},
        {"fill underlay mode 0", [](CDefStiPara& s) { s.Fill.UnderlayMode = 0; }, 212, 86, 2001, true},
        {"fill underlay mode 7", [](CDefStiPara& s) { s.Fill.UnderlayMode = 7; }, 212, 86, 0, true},
        {"radial underlay 0", [](CDefStiPara& s) { s.Radial.UnderlayKind = 0; }, 0, 86, 2001, true},
        {"radial underlay 8", [](CDefStiPara& s) { s.Radial.UnderlayKind = 8; }, 0, 86, 2053, true},
        {"line length", [](CDefStiPara& s) { s.Line.StitchLength = 2.5; }, 636, 8, 25, false},
        {"line length at 66", [](CDefStiPara& s) { s.Line.StitchLength = 2.5; }, 636, 66, 25, false},
        {"line length at 70", [](CDefStiPara& s) { s.Line.StitchLength = 2.5; }, 636, 70, 25, false}};
    for (const Case& c : cases) {
        CDefStiPara set;
        c.change(set);
        ParamTable t = filledFrom(set);
        if (c.isInt)
            EXPECT_EQ(intAt(t, c.record, c.offset), (int32_t)c.value) << c.what;
        else
            EXPECT_FLOAT_EQ(floatAt(t, c.record, c.offset), c.value) << c.what;
    }
    EXPECT_FLOAT_EQ(paramsAdjustValue(25, 0.4, 0x100), -4.0f); // only the low byte counts

    // Nothing without a table or a set; a converter given no set leaves its record as it was.
    CDefStiPara set;
    ParamTable t;
    std::memset(&t, 0x5A, sizeof(t));
    EXPECT_EQ(designParamsFromDefaults(NULL, &set), 0);
    EXPECT_EQ(designParamsFromDefaults(&t, NULL), 0);
    paramsFromFill(&t.records[3], NULL);
    EXPECT_EQ(((const BYTE*)&t)[318], 0x5A);
}

// Two rails of one count around an open and a closed centre line; a width the builder refuses
// leaves both rails without knots.
TEST(ParamTableTest, RailsFromCentreLine)
{
    CPly open(knots({CPointD(10, 50), CPointD(40, 50), CPointD(60, 70)}), 3);
    CPlygon ring(knots({CPointD(10, 10), CPointD(40, 10), CPointD(40, 40), CPointD(10, 40)}), 4);
    for (CPly* centre : {(CPly*)&open, (CPly*)&ring}) {
        CPly a, b;
        railsFromCentreLine(centre, 2.0, 50, &a, &b);
        ASSERT_GT(a.CPly::GetKnotCount(), 1);
        EXPECT_EQ(a.CPly::GetKnotCount(), b.CPly::GetKnotCount());
        // The rails lie a half width either side of the first centre segment.
        CPointD a0 = a.GetKnotArray()[0], b0 = b.GetKnotArray()[0];
        EXPECT_NEAR(std::fabs(a0.y - b0.y) + std::fabs(a0.x - b0.x), 2.0, 1e-3);
    }
    CPly a(CPointD(0, 0), CPointD(1, 1)), b(CPointD(0, 0), CPointD(1, 1));
    railsFromCentreLine(&open, 300.0, 50, &a, &b);
    EXPECT_EQ(a.CPly::GetKnotCount(), 0);
    EXPECT_EQ(b.CPly::GetKnotCount(), 0);
}
