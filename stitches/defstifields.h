// The fields of the default stitch parameters (stitches/defstipara.h), one field list a part.
// Like the stitch types' lists (stitches/stiparams.h), a row is a field's type, its name and what
// it is: its factory value, its clamp rule, its place in the settings record (stitches/records/
// defstirecord.h: the record field of its name, and from which version a record keeps it), its
// field in the older layout's body, and the row that shows it on a settings page and in the plain
// parameter dialog. The list declares the part's field struct and its table
// (stitches/defstifields.cpp); the parts' ResetDefaults, Validate and copies, the settings record's
// packing and reading, and the settings pages' rows (interfacetool/core/settingrows.h) run over
// the tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stitches/stiparams.h"

// How a part's field is kept in the record: the record field's width, and how a float reads back.
enum DefStiRecordRule : uint8_t {
    kDefStiRecRounded, // a float read back rounded to four decimals
    kDefStiRecExact,   // a float read back as it is
    kDefStiRecOwn,     // read by a rule of the part's own (the fill lettering's spacing bound)
};
enum DefStiWidth : uint8_t { kDefStiF32, kDefStiI16, kDefStiU8 };

template <class T> constexpr DefStiWidth defStiWidthOf();
template <> constexpr DefStiWidth defStiWidthOf<float>()
{
    return kDefStiF32;
}
template <> constexpr DefStiWidth defStiWidthOf<int16_t>()
{
    return kDefStiI16;
}
template <> constexpr DefStiWidth defStiWidthOf<uint8_t>()
{
    return kDefStiU8;
}

// The settings pages, in tab order (interfacetool/core/settingrows.h).
enum DefStiPage : uint8_t {
    kDefStiPageGeneral,
    kDefStiPageFill,
    kDefStiPageSatin,
    kDefStiPageLine,
    kDefStiPageMotif,
    kDefStiPageSatinfont,
    kDefStiPageFillfont,
    kDefStiPageCount,
    kDefStiPageNone = 0xFF,
};

// How a settings row shows its value: two decimals, a whole number, a combo of strings.
enum DefStiFormat : uint8_t {
    kDefStiTwo,
    kDefStiWhole,
    kDefStiComboUnderlayFill,
    kDefStiComboUnderlayRadial,
    kDefStiComboBorder
};

struct DefStiRow {
    const char* name = "";
    StiKind kind = kStiDouble;
    uint16_t offset = 0; // within the part's field struct

    double value = 0;       // the factory value
    int8_t doubleRule = -1; // ClampParamDouble's rule, -1 none
    int8_t intRule = -1;    // ClampParamInt's rule, -1 none

    // The record field of the same name within the part's record struct (-1 none), its width, how
    // it reads back, and the first version that keeps it (earlier ones leave the factory value).
    int16_t recordAt = -1;
    DefStiWidth width = kDefStiF32;
    DefStiRecordRule rule = kDefStiRecRounded;
    int16_t fromVersion = 0;

    // The older layout's body: the field there (-1 none) and its kind, or a value of the part's own.
    int16_t oldAt = -1;
    StiKind oldKind = kStiDouble;
    bool oldFixed = false;
    double oldValue = 0;

    // The settings page's row: page, control (0 kept without a control), label string, range and
    // format; the unit choice of the page when `radio`. The plain dialog's control and the control
    // that holds the value where the template lacks the first.
    DefStiPage page = kDefStiPageNone;
    uint16_t control = 0;
    uint16_t label = 0;
    double minimum = 0;
    double maximum = 0;
    DefStiFormat format = kDefStiTwo;
    bool radio = false;
    uint16_t dialog = 0;
    uint16_t dialogAlt = 0;

    constexpr DefStiRow clamped(int rule) const
    {
        DefStiRow f = *this;
        if (kind == kStiDouble)
            f.doubleRule = (int8_t)rule;
        else
            f.intRule = (int8_t)rule;
        return f;
    }
    constexpr DefStiRow exact() const
    {
        DefStiRow f = *this;
        f.rule = kDefStiRecExact;
        return f;
    }
    constexpr DefStiRow ownRule() const
    {
        DefStiRow f = *this;
        f.rule = kDefStiRecOwn;
        return f;
    }
    constexpr DefStiRow since(int version) const
    {
        DefStiRow f = *this;
        f.fromVersion = (int16_t)version;
        return f;
    }
    constexpr DefStiRow old(size_t at, StiKind k) const
    {
        DefStiRow f = *this;
        f.oldAt = (int16_t)at;
        f.oldKind = k;
        return f;
    }
    constexpr DefStiRow oldAs(double v) const
    {
        DefStiRow f = *this;
        f.oldFixed = true;
        f.oldValue = v;
        return f;
    }
    constexpr DefStiRow shown(DefStiPage p, int id, int labelString, double low, double high,
                              DefStiFormat how) const
    {
        DefStiRow f = *this;
        f.page = p;
        f.control = (uint16_t)id;
        f.label = (uint16_t)labelString;
        f.minimum = low;
        f.maximum = high;
        f.format = how;
        return f;
    }
    // Kept by the page and written back without a control.
    constexpr DefStiRow keptBy(DefStiPage p) const
    {
        DefStiRow f = *this;
        f.page = p;
        f.control = 0;
        return f;
    }
    constexpr DefStiRow unitOf(DefStiPage p) const
    {
        DefStiRow f = *this;
        f.page = p;
        f.radio = true;
        return f;
    }
    constexpr DefStiRow inDialog(int id, int alt = 0) const
    {
        DefStiRow f = *this;
        f.dialog = (uint16_t)id;
        f.dialogAlt = (uint16_t)alt;
        return f;
    }
};

// A row of that field of the part's struct (Fields) and record struct (Record), with its factory
// value.
#define DEFSTI_FIELD_ROW(type, name, value, ...)                                                             \
    defStiRow(#name, stiKindOf<type>(), offsetof(Fields, name), value, offsetof(Record, name),               \
              defStiWidthOf<decltype(Record::name)>()) __VA_ARGS__,
#define DEFSTI_FIELD_MEMBER(type, name, value, ...) type name;
// The field of the older layout's body for a row's old().
#define DEFSTI_OLD(name) offsetof(DefStiOldBody, name), stiKindOf<decltype(DefStiOldBody::name)>()

constexpr DefStiRow defStiRow(const char* name, StiKind kind, size_t offset, double value, size_t recordAt,
                              DefStiWidth width)
{
    DefStiRow f;
    f.name = name;
    f.kind = kind;
    f.offset = (uint16_t)offset;
    f.value = value;
    f.recordAt = (int16_t)recordAt;
    f.width = width;
    return f;
}

// The general part: the general stitch lengths (never clamped) and the manual lengths.
#define DEFSTI_GENERAL_FIELDS(P)                                                                             \
    P(double, MaxStitchLength, 12.0,                                                                         \
      .old(DEFSTI_OLD(generalMaxStitchLength))                                                               \
          .shown(kDefStiPageGeneral, 1798, 15707, 0, 99, kDefStiTwo)                                         \
          .inDialog(1798))                                                                                   \
    P(double, MinStitchLength, 0.15,                                                                         \
      .old(DEFSTI_OLD(generalMinStitchLength))                                                               \
          .shown(kDefStiPageGeneral, 1800, 15708, 0, 99, kDefStiTwo)                                         \
          .inDialog(1800))                                                                                   \
    P(double, ManualLengthA, 4.0,                                                                            \
      .clamped(34)                                                                                           \
          .old(DEFSTI_OLD(generalManualLengthA))                                                             \
          .shown(kDefStiPageGeneral, 1802, 15709, 0.5, 12.7, kDefStiTwo)                                     \
          .inDialog(1802))                                                                                   \
    P(double, ManualLengthB, 4.0,                                                                            \
      .clamped(34)                                                                                           \
          .exact()                                                                                           \
          .old(DEFSTI_OLD(generalManualLengthB))                                                             \
          .shown(kDefStiPageGeneral, 1804, 15710, 0.5, 12.7, kDefStiTwo)                                     \
          .inDialog(1804))

// The fill part (AdjustIsPercent 1: AdjustPercent applies, 0: AdjustDistance; UnderlayMode 0 none,
// 1 one layer, 2 two layers; MaxSpacing kept in whole millimetres).
#define DEFSTI_FILL_FIELDS(P)                                                                                \
    P(BYTE, AdjustIsPercent, 0, .old(DEFSTI_OLD(fillAdjustIsPercent)).unitOf(kDefStiPageFill))               \
    P(double, AdjustPercent, 0.0,                                                                            \
      .old(DEFSTI_OLD(fillAdjustPercent))                                                                    \
          .shown(kDefStiPageFill, 1807, 15713, 0, 50, kDefStiWhole)                                          \
          .inDialog(1807))                                                                                   \
    P(double, AdjustDistance, 0.4,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fillAdjustDistance))                                                               \
          .shown(kDefStiPageFill, 1809, 15712, 0, 50, kDefStiTwo)                                            \
          .inDialog(1809))                                                                                   \
    P(double, ExtraPercent, 0.0,                                                                             \
      .clamped(2)                                                                                            \
          .old(DEFSTI_OLD(fillExtraPercent))                                                                 \
          .shown(kDefStiPageFill, 1811, 15714, 0, 10, kDefStiWhole)                                          \
          .inDialog(1811))                                                                                   \
    P(double, AuxLength, 1.0,                                                                                \
      .clamped(5)                                                                                            \
          .old(DEFSTI_OLD(fillAuxLength))                                                                    \
          .shown(kDefStiPageFill, 1827, 15722, 0.01, 9.99, kDefStiTwo)                                       \
          .inDialog(1827))                                                                                   \
    P(int, Divisions, 3,                                                                                     \
      .clamped(6)                                                                                            \
          .old(DEFSTI_OLD(fillDivisions))                                                                    \
          .shown(kDefStiPageFill, 1833, 15725, 1, 20, kDefStiWhole)                                          \
          .inDialog(1833))                                                                                   \
    P(int, Angle, 0,                                                                                         \
      .clamped(7)                                                                                            \
          .old(DEFSTI_OLD(fillAngle))                                                                        \
          .shown(kDefStiPageFill, 1835, 15726, 0, 359, kDefStiWhole)                                         \
          .inDialog(1835))                                                                                   \
    P(double, UnderlayPercent, 10.0,                                                                         \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(fillUnderlayPercent))                                                              \
          .shown(kDefStiPageFill, 1819, 15718, 2, 50, kDefStiWhole)                                          \
          .inDialog(1819))                                                                                   \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(fillSpacing))                                                                      \
          .shown(kDefStiPageFill, 1821, 15719, 0.1, 9.99, kDefStiTwo)                                        \
          .inDialog(1821))                                                                                   \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(fillStitchLength))                                                                 \
          .shown(kDefStiPageFill, 1845, 15731, 0.5, 12.7, kDefStiTwo)                                        \
          .inDialog(1825, 1845))                                                                             \
    P(double, UnderlaySpacing, 2.0,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(fillUnderlaySpacing))                                                              \
          .shown(kDefStiPageFill, 1817, 15717, 0.5, 10, kDefStiTwo)                                          \
          .inDialog(1817))                                                                                   \
    P(double, UnderlayStitchLength, 3.5,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(fillUnderlayStitchLength))                                                         \
          .shown(kDefStiPageFill, 1813, 15715, 1, 12.7, kDefStiTwo)                                          \
          .inDialog(1813))                                                                                   \
    P(int, BleedsPercentA, 70,                                                                               \
      .clamped(8)                                                                                            \
          .old(DEFSTI_OLD(fillBleedsPercentA))                                                               \
          .shown(kDefStiPageFill, 1847, 15732, 10, 100, kDefStiWhole)                                        \
          .inDialog(1847))                                                                                   \
    P(int, BleedsPercentB, 100,                                                                              \
      .clamped(9)                                                                                            \
          .old(DEFSTI_OLD(fillBleedsPercentB))                                                               \
          .shown(kDefStiPageFill, 1849, 15733, 10, 100, kDefStiWhole)                                        \
          .inDialog(1849))                                                                                   \
    P(int, UnderlayMode, 1,                                                                                  \
      .clamped(0)                                                                                            \
          .old(DEFSTI_OLD(fillUnderlayMode))                                                                 \
          .shown(kDefStiPageFill, 1815, 15716, 0, 2, kDefStiComboUnderlayFill)                               \
          .inDialog(1815))                                                                                   \
    P(double, MaxSpacing, 1.0,                                                                               \
      .clamped(25)                                                                                           \
          .old(DEFSTI_OLD(fillMaxSpacing))                                                                   \
          .shown(kDefStiPageFill, 1851, 15734, 0.1, 9.99, kDefStiTwo)                                        \
          .inDialog(1851))

// The radial part (ReservedDistance is kept and stored; nothing else reads it; UnderlayKind 0
// none, 1 to 8 an underlay style).
#define DEFSTI_RADIAL_FIELDS(P)                                                                              \
    P(BYTE, AdjustIsPercent, 0, .old(DEFSTI_OLD(radialAdjustIsPercent)).unitOf(kDefStiPageSatin))            \
    P(double, AdjustPercent, 0.0,                                                                            \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(radialAdjustPercent))                                                              \
          .shown(kDefStiPageSatin, 1807, 15713, 0, 50, kDefStiWhole)                                         \
          .inDialog(1807))                                                                                   \
    P(double, AdjustDistance, 0.2,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(radialAdjustDistance))                                                             \
          .shown(kDefStiPageSatin, 1809, 15712, 0, 50, kDefStiTwo)                                           \
          .inDialog(1809))                                                                                   \
    P(double, ExtraPercent, 0.0, .clamped(2).old(DEFSTI_OLD(radialExtraPercent)).inDialog(1811))             \
    P(double, AuxLength, 1.0,                                                                                \
      .clamped(5)                                                                                            \
          .old(DEFSTI_OLD(radialAuxLength))                                                                  \
          .shown(kDefStiPageSatin, 1827, 15722, 0.01, 9.99, kDefStiTwo)                                      \
          .inDialog(1827))                                                                                   \
    P(int, Divisions, 3,                                                                                     \
      .clamped(6)                                                                                            \
          .old(DEFSTI_OLD(radialDivisions))                                                                  \
          .shown(kDefStiPageSatin, 1833, 15725, 1, 20, kDefStiWhole)                                         \
          .inDialog(1833))                                                                                   \
    P(double, UnderlayPercent, 10.0,                                                                         \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(radialUnderlayPercent))                                                            \
          .shown(kDefStiPageSatin, 1819, 15718, 2, 50, kDefStiWhole)                                         \
          .inDialog(1819))                                                                                   \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(radialSpacing))                                                                    \
          .shown(kDefStiPageSatin, 1821, 15719, 0.1, 9.99, kDefStiTwo)                                       \
          .inDialog(1821))                                                                                   \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(radialStitchLength))                                                               \
          .shown(kDefStiPageSatin, 1845, 15731, 0.5, 12.7, kDefStiTwo)                                       \
          .inDialog(1825, 1845))                                                                             \
    P(double, UnderlaySpacing, 2.0,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(radialUnderlaySpacing))                                                            \
          .shown(kDefStiPageSatin, 1817, 15717, 0.5, 10, kDefStiTwo)                                         \
          .inDialog(1817))                                                                                   \
    P(double, UnderlayStitchLength, 3.0,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(radialUnderlayStitchLength))                                                       \
          .shown(kDefStiPageSatin, 1813, 15715, 1, 12.7, kDefStiTwo)                                         \
          .inDialog(1813))                                                                                   \
    P(int, BleedsPercentA, 70, .clamped(8).old(DEFSTI_OLD(radialBleedsPercentA)).inDialog(1847))             \
    P(int, BleedsPercentB, 100, .clamped(9).old(DEFSTI_OLD(radialBleedsPercentB)).inDialog(1849))            \
    P(double, MaxSpacing, 1.0,                                                                               \
      .clamped(25)                                                                                           \
          .old(DEFSTI_OLD(radialMaxSpacing))                                                                 \
          .shown(kDefStiPageSatin, 1851, 15734, 0.1, 9.99, kDefStiTwo)                                       \
          .inDialog(1851))                                                                                   \
    P(int, RatioPercent, 50,                                                                                 \
      .clamped(23)                                                                                           \
          .old(DEFSTI_OLD(radialRatioPercent))                                                               \
          .shown(kDefStiPageSatin, 1829, 15724, 10, 100, kDefStiWhole)                                       \
          .inDialog(1829, 1831))                                                                             \
    P(double, Width, 2.0,                                                                                    \
      .clamped(24)                                                                                           \
          .old(DEFSTI_OLD(radialWidth))                                                                      \
          .shown(kDefStiPageSatin, 1885, 15760, 0.5, 12.7, kDefStiTwo)                                       \
          .inDialog(1823, 1885))                                                                             \
    P(double, ReservedDistance, 0.1, .clamped(36).exact().since(304))                                        \
    P(int, UnderlayKind, 5,                                                                                  \
      .clamped(1)                                                                                            \
          .old(DEFSTI_OLD(radialUnderlayKind))                                                               \
          .shown(kDefStiPageSatin, 1815, 15716, 0, 8, kDefStiComboUnderlayRadial)                            \
          .inDialog(1815))

// The line part.
#define DEFSTI_LINE_FIELDS(P)                                                                                \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(lineStitchLength))                                                                 \
          .shown(kDefStiPageLine, 1825, 15720, 0.5, 12.7, kDefStiTwo)                                        \
          .inDialog(1825, 1845))                                                                             \
    P(double, Width, 1.0,                                                                                    \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(lineWidth))                                                                        \
          .shown(kDefStiPageLine, 1821, 15719, 0.1, 9.99, kDefStiTwo)                                        \
          .inDialog(1821))                                                                                   \
    P(int, RatioPercent, 50,                                                                                 \
      .clamped(23)                                                                                           \
          .old(DEFSTI_OLD(lineRatioPercent))                                                                 \
          .shown(kDefStiPageLine, 1829, 15723, 10, 100, kDefStiWhole)                                        \
          .inDialog(1829, 1831))                                                                             \
    P(double, EWidth, 2.0,                                                                                   \
      .clamped(24)                                                                                           \
          .old(DEFSTI_OLD(lineEWidth))                                                                       \
          .shown(kDefStiPageLine, 1823, 15721, 0.5, 12.7, kDefStiTwo)                                        \
          .inDialog(1823, 1885))

// The fill lettering part (BorderType 0 none, 1 satin line, 2 walk, 3 double, 4 bean, 5 E-type;
// never clamped). Its spacing bound reads back above the spacing (stitches/defstifile.cpp).
#define DEFSTI_FONTFILL_FIELDS(P)                                                                            \
    P(BYTE, AdjustIsPercent, 0, .oldAs(0).unitOf(kDefStiPageFillfont))                                       \
    P(double, AdjustPercent, 0.0,                                                                            \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontFillAdjustPercent))                                                            \
          .shown(kDefStiPageFillfont, 1807, 15713, 0, 50, kDefStiWhole)                                      \
          .inDialog(1807))                                                                                   \
    P(double, AdjustDistance, 0.3,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontFillAdjustDistance))                                                           \
          .shown(kDefStiPageFillfont, 1809, 15712, 0, 50, kDefStiTwo)                                        \
          .inDialog(1809))                                                                                   \
    P(int, ExtraPercent, 0,                                                                                  \
      .clamped(2)                                                                                            \
          .old(DEFSTI_OLD(fontFillExtraPercent))                                                             \
          .shown(kDefStiPageFillfont, 1811, 15714, 0, 10, kDefStiWhole)                                      \
          .inDialog(1811))                                                                                   \
    P(double, AuxLength, 1.0,                                                                                \
      .clamped(5)                                                                                            \
          .old(DEFSTI_OLD(fontFillAuxLength))                                                                \
          .shown(kDefStiPageFillfont, 1827, 15722, 0.01, 9.99, kDefStiTwo)                                   \
          .inDialog(1827))                                                                                   \
    P(int, Divisions, 3,                                                                                     \
      .clamped(6)                                                                                            \
          .old(DEFSTI_OLD(fontFillDivisions))                                                                \
          .shown(kDefStiPageFillfont, 1833, 15725, 1, 20, kDefStiWhole)                                      \
          .inDialog(1833))                                                                                   \
    P(int, Angle, 0,                                                                                         \
      .clamped(7)                                                                                            \
          .old(DEFSTI_OLD(fontFillAngle))                                                                    \
          .shown(kDefStiPageFillfont, 1835, 15726, 0, 359, kDefStiWhole)                                     \
          .inDialog(1835))                                                                                   \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(fontFillSpacing))                                                                  \
          .shown(kDefStiPageFillfont, 1821, 15719, 0.1, 9.99, kDefStiTwo)                                    \
          .inDialog(1821))                                                                                   \
    P(double, MaxSpacing, 1.0, .clamped(25).ownRule())                                                       \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(fontFillStitchLength))                                                             \
          .shown(kDefStiPageFillfont, 1845, 15731, 0.5, 12.7, kDefStiTwo)                                    \
          .inDialog(1825, 1845))                                                                             \
    P(int, BleedsPercentA, 70, .clamped(8).old(DEFSTI_OLD(fontFillBleedsPercentA)).inDialog(1847))           \
    P(int, BleedsPercentB, 100, .clamped(9).old(DEFSTI_OLD(fontFillBleedsPercentB)).inDialog(1849))          \
    P(double, Width, 1.0, .clamped(24).old(DEFSTI_OLD(fontFillWidth)).inDialog(1823, 1885))                  \
    P(int, UnderlayMode, 1,                                                                                  \
      .clamped(0)                                                                                            \
          .old(DEFSTI_OLD(fontFillUnderlayMode))                                                             \
          .shown(kDefStiPageFillfont, 1815, 15716, 0, 2, kDefStiComboUnderlayFill)                           \
          .inDialog(1815))                                                                                   \
    P(int, UnderlayPercent, 10,                                                                              \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(fontFillUnderlayPercent))                                                          \
          .shown(kDefStiPageFillfont, 1819, 15718, 2, 50, kDefStiWhole)                                      \
          .inDialog(1819))                                                                                   \
    P(double, UnderlaySpacing, 1.5,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(fontFillUnderlaySpacing))                                                          \
          .shown(kDefStiPageFillfont, 1817, 15717, 0.5, 10, kDefStiTwo)                                      \
          .inDialog(1817))                                                                                   \
    P(double, UnderlayStitchLength, 3.0,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(fontFillUnderlayStitchLength))                                                     \
          .shown(kDefStiPageFillfont, 1813, 15715, 1, 12.7, kDefStiTwo)                                      \
          .inDialog(1813))                                                                                   \
    P(int, BorderType, 1,                                                                                    \
      .oldAs(0).shown(kDefStiPageFillfont, 1867, 15742, 0, 5, kDefStiComboBorder).inDialog(1867))            \
    P(int, BorderRatioPercent, 50,                                                                           \
      .clamped(23).since(257).shown(kDefStiPageFillfont, 1887, 15723, 10, 100, kDefStiWhole).inDialog(1887)) \
    P(double, BorderWidth, 1.5,                                                                              \
      .clamped(32)                                                                                           \
          .old(DEFSTI_OLD(fontFillBorderWidth))                                                              \
          .shown(kDefStiPageFillfont, 1853, 15739, 0.5, 12.7, kDefStiTwo)                                    \
          .inDialog(1853))                                                                                   \
    P(double, BorderStitchLength, 1.5,                                                                       \
      .clamped(31)                                                                                           \
          .old(DEFSTI_OLD(fontFillBorderStitchLength))                                                       \
          .shown(kDefStiPageFillfont, 1855, 15740, 0.5, 12.7, kDefStiTwo)                                    \
          .inDialog(1855))                                                                                   \
    P(double, BorderSpacing, 0.23,                                                                           \
      .clamped(33)                                                                                           \
          .old(DEFSTI_OLD(fontFillBorderSpacing))                                                            \
          .shown(kDefStiPageFillfont, 1857, 15741, 0.1, 9.99, kDefStiTwo)                                    \
          .inDialog(1857))                                                                                   \
    P(int, WidthPercent, 100,                                                                                \
      .clamped(26).since(352).shown(kDefStiPageGeneral, 1869, 15735, 20, 150, kDefStiWhole).inDialog(1859))  \
    P(double, Height, 25.4,                                                                                  \
      .clamped(27)                                                                                           \
          .old(DEFSTI_OLD(fontFillHeight))                                                                   \
          .shown(kDefStiPageGeneral, 1871, 15736, 3, 99.9, kDefStiTwo)                                       \
          .inDialog(1861))                                                                                   \
    P(double, CharSpacing, 1.0,                                                                              \
      .clamped(30)                                                                                           \
          .old(DEFSTI_OLD(fontFillCharSpacing))                                                              \
          .shown(kDefStiPageGeneral, 1873, 15737, 0, 99.9, kDefStiTwo)                                       \
          .inDialog(1863))                                                                                   \
    P(double, LineSpacing, 1.0,                                                                              \
      .clamped(28)                                                                                           \
          .old(DEFSTI_OLD(fontFillLineSpacing))                                                              \
          .shown(kDefStiPageGeneral, 1875, 15738, 0, 99.9, kDefStiTwo)                                       \
          .inDialog(1865))

// The radial lettering part.
#define DEFSTI_FONTRADIAL_FIELDS(P)                                                                          \
    P(BYTE, AdjustIsPercent, 0, .oldAs(0).unitOf(kDefStiPageSatinfont))                                      \
    P(double, AdjustPercent, 0.0,                                                                            \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontRadialAdjustPercent))                                                          \
          .shown(kDefStiPageSatinfont, 1807, 15713, 0, 50, kDefStiWhole)                                     \
          .inDialog(1807))                                                                                   \
    P(double, AdjustDistance, 0.2,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontRadialAdjustDistance))                                                         \
          .shown(kDefStiPageSatinfont, 1809, 15712, 0, 50, kDefStiTwo)                                       \
          .inDialog(1809))                                                                                   \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(fontRadialSpacing))                                                                \
          .shown(kDefStiPageSatinfont, 1821, 15719, 0.1, 9.99, kDefStiTwo)                                   \
          .inDialog(1821))                                                                                   \
    P(double, MaxSpacing, 1.0, .clamped(25).old(DEFSTI_OLD(fontRadialMaxSpacing)).inDialog(1851))            \
    P(double, StitchLength, 3.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(fontRadialStitchLength))                                                           \
          .shown(kDefStiPageSatinfont, 1825, 15720, 0.5, 12.7, kDefStiTwo)                                   \
          .inDialog(1825, 1845))                                                                             \
    P(double, Width, 2.0, .clamped(24).old(DEFSTI_OLD(fontRadialWidth)).inDialog(1823, 1885))                \
    P(int, RatioPercent, 50, .clamped(23).since(288).oldAs(50))                                              \
    P(int, WidthPercent, 100,                                                                                \
      .clamped(26).since(352).shown(kDefStiPageGeneral, 1877, 15735, 20, 150, kDefStiWhole).inDialog(1859))  \
    P(double, Height, 12.7,                                                                                  \
      .clamped(27)                                                                                           \
          .old(DEFSTI_OLD(fontRadialHeight))                                                                 \
          .shown(kDefStiPageGeneral, 1879, 15736, 3, 99.9, kDefStiTwo)                                       \
          .inDialog(1861))                                                                                   \
    P(double, CharSpacing, 1.0,                                                                              \
      .clamped(30)                                                                                           \
          .old(DEFSTI_OLD(fontRadialCharSpacing))                                                            \
          .shown(kDefStiPageGeneral, 1881, 15737, 0, 99.9, kDefStiTwo)                                       \
          .inDialog(1863))                                                                                   \
    P(double, LineSpacing, 1.0,                                                                              \
      .clamped(28)                                                                                           \
          .old(DEFSTI_OLD(fontRadialLineSpacing))                                                            \
          .shown(kDefStiPageGeneral, 1883, 15738, 0, 99.9, kDefStiTwo)                                       \
          .inDialog(1865))                                                                                   \
    P(int, UnderlayKind, 6,                                                                                  \
      .clamped(1)                                                                                            \
          .old(DEFSTI_OLD(fontRadialUnderlayKind))                                                           \
          .shown(kDefStiPageSatinfont, 1815, 15716, 0, 8, kDefStiComboUnderlayRadial)                        \
          .inDialog(1815))                                                                                   \
    P(int, UnderlayPercent, 10,                                                                              \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(fontRadialUnderlayPercent))                                                        \
          .shown(kDefStiPageSatinfont, 1819, 15718, 2, 50, kDefStiWhole)                                     \
          .inDialog(1819))                                                                                   \
    P(double, UnderlaySpacing, 1.5,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(fontRadialUnderlaySpacing))                                                        \
          .shown(kDefStiPageSatinfont, 1817, 15717, 0.5, 10, kDefStiTwo)                                     \
          .inDialog(1817))                                                                                   \
    P(double, UnderlayStitchLength, 2.0,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(fontRadialUnderlayStitchLength))                                                   \
          .shown(kDefStiPageSatinfont, 1813, 15715, 1, 12.7, kDefStiTwo)                                     \
          .inDialog(1813))

// The line lettering part, kept by records from version 288 on.
#define DEFSTI_FONTLINE_FIELDS(P)                                                                            \
    P(double, StitchLength, 4.0, .clamped(17).since(288))                                                    \
    P(double, Width, 1.0, .clamped(24).since(288))                                                           \
    P(double, Spacing, 0.19, .clamped(16).since(288))                                                        \
    P(int, RatioPercent, 50, .clamped(23).since(288))

// The motif lettering part, kept by records from version 288 on (its percentage from 336 on).
#define DEFSTI_FONTMOTIF_FIELDS(P)                                                                           \
    P(double, MotifLengthA, 0.0, .clamped(10).since(288))                                                    \
    P(double, MotifLengthB, 0.0, .clamped(11).since(288))                                                    \
    P(double, MotifSize, 0.0, .clamped(13).since(288))                                                       \
    P(double, MotifLengthD, 0.0, .clamped(12).since(288))                                                    \
    P(int, Angle, 0, .clamped(7).since(288))                                                                 \
    P(int, MotifPercent, 50, .clamped(37).since(336))

// The cross stitch part.
#define DEFSTI_CROSS_FIELDS(P)                                                                               \
    P(double, Spacing, 0.25, .clamped(16).old(DEFSTI_OLD(crossSpacing)).inDialog(1821))                      \
    P(double, StitchLength, 4.0, .clamped(17).old(DEFSTI_OLD(crossStitchLength)).inDialog(1825, 1845))       \
    P(int, Angle, 45, .clamped(7).old(DEFSTI_OLD(crossAngle)).inDialog(1835))

// The contour stitch part.
#define DEFSTI_CONTOUR_FIELDS(P)                                                                             \
    P(double, ContourLengthA, 0.0, .clamped(13).old(DEFSTI_OLD(contourContourLengthA)))                      \
    P(double, ContourLengthB, 0.0, .clamped(12).old(DEFSTI_OLD(contourContourLengthB)))                      \
    P(double, Spacing, 0.5, .clamped(16).old(DEFSTI_OLD(contourSpacing)))                                    \
    P(double, StitchLength, 4.0, .clamped(21).old(DEFSTI_OLD(contourStitchLength)))                          \
    P(double, ContourLengthE, 0.15, .clamped(22).old(DEFSTI_OLD(contourContourLengthE)))

// The motif part: the motif lengths of the motif lettering part, with the two integers in the
// other order; its angle is the fill part's in the older layout, its percentage kept by records
// from version 320 on.
#define DEFSTI_MOTIF_FIELDS(P)                                                                               \
    P(double, MotifLengthA, 0.0,                                                                             \
      .clamped(10)                                                                                           \
          .old(DEFSTI_OLD(motifMotifLengthA))                                                                \
          .shown(kDefStiPageMotif, 1837, 15727, 0, 99.9, kDefStiTwo)                                         \
          .inDialog(1837))                                                                                   \
    P(double, MotifLengthB, 0.0,                                                                             \
      .clamped(11)                                                                                           \
          .old(DEFSTI_OLD(motifMotifLengthB))                                                                \
          .shown(kDefStiPageMotif, 1839, 15728, 0, 99.9, kDefStiTwo)                                         \
          .inDialog(1839))                                                                                   \
    P(double, MotifSize, 0.0,                                                                                \
      .clamped(13).old(DEFSTI_OLD(motifMotifSize)).keptBy(kDefStiPageMotif).inDialog(1841))                  \
    P(double, MotifLengthD, 0.0,                                                                             \
      .clamped(12).old(DEFSTI_OLD(motifMotifLengthD)).keptBy(kDefStiPageMotif).inDialog(1843))               \
    P(int, MotifPercent, 50, .clamped(37).since(320).oldAs(50))                                              \
    P(int, Angle, 0, .clamped(7).old(DEFSTI_OLD(fillAngle)).keptBy(kDefStiPageMotif).inDialog(1835))

// The parallel stitch part, and the flow part of the same shape and rules, which no stitch type
// takes (kept by records from version 304 on).
#define DEFSTI_PARALLEL_FIELDS(P)                                                                            \
    P(double, StitchLength, 4.0, .clamped(17).old(DEFSTI_OLD(parallelStitchLength)))                         \
    P(double, Spacing, 0.25, .clamped(16).old(DEFSTI_OLD(parallelSpacing)))
#define DEFSTI_FLOW_FIELDS(P)                                                                                \
    P(double, StitchLength, 4.0, .clamped(17).since(304).oldAs(4.0))                                         \
    P(double, Spacing, 0.25, .clamped(16).since(304).oldAs(0.25))

// The overlap part: held, copied, reset, validated and stored with the rest; no stitch type takes
// it.
#define DEFSTI_OVERLAP_FIELDS(P)                                                                             \
    P(double, AdjustPercent, 0.0, .clamped(3).old(DEFSTI_OLD(overlapAdjustPercent)))                         \
    P(double, AdjustDistance, 0.0, .clamped(3).old(DEFSTI_OLD(overlapAdjustDistance)))                       \
    P(int, ExtraPercent, 0, .clamped(2).old(DEFSTI_OLD(overlapExtraPercent)))                                \
    P(int, Divisions, 1, .clamped(6).old(DEFSTI_OLD(overlapDivisions)))                                      \
    P(double, AuxLength, 0.1, .clamped(5).old(DEFSTI_OLD(overlapAuxLength)))                                 \
    P(int, Angle, 0, .clamped(7).old(DEFSTI_OLD(overlapAngle)))                                              \
    P(double, UnderlaySpacing, 2.5, .clamped(18).old(DEFSTI_OLD(overlapUnderlaySpacing)))                    \
    P(int, UnderlayPercent, 30, .clamped(19).old(DEFSTI_OLD(overlapUnderlayPercent)))                        \
    P(double, UnderlayStitchLength, 3.0, .clamped(20).old(DEFSTI_OLD(overlapUnderlayStitchLength)))          \
    P(double, StitchLength, 4.0, .clamped(17).old(DEFSTI_OLD(overlapStitchLength)))                          \
    P(double, Spacing, 0.25, .clamped(16).old(DEFSTI_OLD(overlapSpacing)))                                   \
    P(int, BleedsPercentB, 100, .clamped(9).old(DEFSTI_OLD(overlapBleedsPercentB)))                          \
    P(int, BleedsPercentA, 70, .clamped(8).old(DEFSTI_OLD(overlapBleedsPercentA)))

#define DEFSTI_FIELDS_STRUCT(Struct, LIST)                                                                   \
    struct Struct {                                                                                          \
        LIST(DEFSTI_FIELD_MEMBER)                                                                            \
    };
DEFSTI_FIELDS_STRUCT(DefStiGeneralFields, DEFSTI_GENERAL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFillFields, DEFSTI_FILL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiRadialFields, DEFSTI_RADIAL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiLineFields, DEFSTI_LINE_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontFillFields, DEFSTI_FONTFILL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontRadialFields, DEFSTI_FONTRADIAL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontLineFields, DEFSTI_FONTLINE_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontMotifFields, DEFSTI_FONTMOTIF_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiCrossFields, DEFSTI_CROSS_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiContourFields, DEFSTI_CONTOUR_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiMotifFields, DEFSTI_MOTIF_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiParallelFields, DEFSTI_PARALLEL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFlowFields, DEFSTI_FLOW_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiOverlapFields, DEFSTI_OVERLAP_FIELDS)

// A part's table: its rows, and where the part's fields and record lie in a set and a record.
struct DefStiPartTable {
    const DefStiRow* rows;
    int count;
    void* (*fields)(CDefStiPara& set);
    size_t recordAt; // the part's offset within the current-layout record
};

// The tables of the fourteen parts, and all of them in the set's order.
extern const DefStiPartTable kDefStiGeneralPart;
extern const DefStiPartTable kDefStiFillPart;
extern const DefStiPartTable kDefStiRadialPart;
extern const DefStiPartTable kDefStiLinePart;
extern const DefStiPartTable kDefStiFontFillPart;
extern const DefStiPartTable kDefStiFontRadialPart;
extern const DefStiPartTable kDefStiFontLinePart;
extern const DefStiPartTable kDefStiFontMotifPart;
extern const DefStiPartTable kDefStiCrossPart;
extern const DefStiPartTable kDefStiContourPart;
extern const DefStiPartTable kDefStiMotifPart;
extern const DefStiPartTable kDefStiParallelPart;
extern const DefStiPartTable kDefStiFlowPart;
extern const DefStiPartTable kDefStiOverlapPart;
extern const DefStiPartTable* const kDefStiParts[14];

// The value of a row's field in a part's struct, and a value stored into it (ints truncated, a
// flag 1 for any value other than 0 is not implied: the value is cast).
double defStiFieldGet(const DefStiRow& f, const void* fields);
void defStiFieldSet(const DefStiRow& f, void* fields, double value);
