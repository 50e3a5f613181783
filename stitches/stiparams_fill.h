// The parameters of the fill family (stitches/fill.h, fillkinds.h, fillvariants.h) and of the
// special family's head (stitches/effects.h), one field list a class level, in the order the
// level's archive keeps them. Each row is a field's type, its name and what differs from the
// field's catalogue entry (stitches/stiparams.h); the list declares the field struct that the
// objects and their bars' value blocks share, and the level's table (stitches/stiparams_fill.cpp).
#pragma once

#include "stitches/stiparams.h"

// CStitch_Fill, CTBValues_Fill: the fill family's angle, stitch length and row spacing, and
// whether the top stitches end on the exit point (kept by the record only).
#define STI_FILL_FIELDS(P)                                                                                   \
    P(int, Angle, STI_FROM(Fill, Angle))                                                                     \
    P(double, StitchLength, STI_FROM(Fill, StitchLength))                                                    \
    P(double, Spacing, STI_FROM(Fill, Spacing))                                                              \
    P(BYTE, EndAtExit,                                                                                       \
      .starting(1)                                                                                           \
          .taken(kStiBarNone)                                                                                \
          .keeping(kStiNotStored)                                                                            \
          .recordFlag(0x100000)                                                                              \
          .recordRule(kStiRecEndAtExit))

// CStitch_Fill_Fill, CTBValues_Fill_Fill: the tatami fill's row-end adjustment, extra value (handed
// to the engine in hundredths), row offsets, underlay (UnderlayMode 0 none, 1 one layer at +90
// degrees, 2 two layers at +45 and -45) and short-stitch option.
#define STI_FILL_FILL_FIELDS(P)                                                                              \
    P(BYTE, AdjustIsPercent, STI_FROM(Fill, AdjustIsPercent).keeping(kStiStoredAny))                         \
    P(double, AdjustDistance, STI_FROM(Fill, AdjustDistance))                                                \
    P(double, AdjustPercent, STI_FROM(Fill, AdjustPercent))                                                  \
    P(double, ExtraPercent, STI_FROM(Fill, ExtraPercent))                                                    \
    P(int, Divisions, STI_FROM(Fill, Divisions))                                                             \
    P(double, AuxLength, STI_FROM(Fill, AuxLength))                                                          \
    P(double, UnderlaySpacing, STI_FROM(Fill, UnderlaySpacing))                                              \
    P(int, UnderlayMode, STI_FROM(Fill, UnderlayMode))                                                       \
    P(double, UnderlayPercent, STI_FROM(Fill, UnderlayPercent))                                              \
    P(double, UnderlayStitchLength, STI_FROM(Fill, UnderlayStitchLength))                                    \
    P(BYTE, ShortStitchOption, .starting(0).keeping(kStiStoredAny))

// CStitch_Fill_Column and CStitch_Fill_PatternFill, CTBValues_Fill_Column and
// CTBValues_Fill_PatternFill: the fields the column and pattern fills share, as the pattern fill
// keeps them (the column fill's table differs where stitches/stiparams_fill.cpp says).
#define STI_FILL_COLUMN_FIELDS(P)                                                                            \
    P(BYTE, AdjustIsPercent, STI_FROM(Fill, AdjustIsPercent).keeping(kStiStoredAny))                         \
    P(double, AdjustDistance, STI_FROM(Fill, AdjustDistance))                                                \
    P(double, AdjustPercent, STI_FROM(Fill, AdjustPercent))                                                  \
    P(double, ExtraPercent, STI_FROM(Fill, ExtraPercent))                                                    \
    P(double, UnderlaySpacing, STI_FROM(Fill, UnderlaySpacing))                                              \
    P(int, UnderlayMode, STI_FROM(Fill, UnderlayMode))                                                       \
    P(double, UnderlayPercent, STI_FROM(Fill, UnderlayPercent))                                              \
    P(double, UnderlayStitchLength, STI_FROM(Fill, UnderlayStitchLength))                                    \
    P(BYTE, ShortStitchOption, .starting(0).keeping(kStiStoredAny))

// CStitch_Fill_FillBleeds, CTBValues_Fill_FillBleeds: the bleeds fill's row-end adjustment, extra
// value and row offsets (its bleeds follow in STI_BLEEDS_FIELDS).
#define STI_FILL_BLEEDS_FIELDS(P)                                                                            \
    P(BYTE, AdjustIsPercent, STI_FROM(Fill, AdjustIsPercent))                                                \
    P(double, AdjustDistance, STI_FROM(Fill, AdjustDistance))                                                \
    P(double, AdjustPercent, STI_FROM(Fill, AdjustPercent))                                                  \
    P(double, ExtraPercent, STI_FROM(Fill, ExtraPercent))                                                    \
    P(int, Divisions, STI_FROM(Fill, Divisions))                                                             \
    P(double, AuxLength, STI_FROM(Fill, AuxLength))

// The bleeds of the fill and column bleeds (and their bars): the upper and the lower density
// percentage and the direction (-1, 0 or 1).
#define STI_BLEEDS_FIELDS(P)                                                                                 \
    P(int, BleedsPercentB, STI_FROM(Fill, BleedsPercentB))                                                   \
    P(int, BleedsPercentA, STI_FROM(Fill, BleedsPercentA))                                                   \
    P(int, BleedDirection, .starting(-1))

// CStitch_Fill_Melco: the rails generator's flags, the steps of its pattern it uses (clamped to
// 1..8 by the generator) and the pattern of eight 4-bit steps, the first in the top nibble. No bar
// holds them.
#define STI_FILL_MELCO_FIELDS(P)                                                                             \
    P(int, RailFlags, .starting(0).taken(kStiBarNone).recordAt(kStiAtSubByte + 14))                          \
    P(int, RailDivisions, .starting(2).taken(kStiBarNone).recordAt(kStiAtSubByte + 15))                      \
    P(uint32_t, RailPattern, .starting(0x999999).taken(kStiBarNone).recordAt(kStiAtSubU32 + 16))

// CStitch_Fill_Motif, CTBValues_Fill_Motif: the motif lengths and the arrangement 1-4.
#define STI_FILL_MOTIF_FIELDS(P)                                                                             \
    P(double, MotifLengthA,                                                                                  \
      STI_FROM(Motif, MotifLengthA)                                                                          \
          .recordAt(kStiAtSubFloat + 15)                                                                     \
          .shownBy(IDC_MOTIF_VALUE_1, kStiShowDecimal, 10))                                                  \
    P(double, MotifLengthB,                                                                                  \
      STI_FROM(Motif, MotifLengthB)                                                                          \
          .recordAt(kStiAtSubFloat + 19)                                                                     \
          .shownBy(IDC_MOTIF_VALUE_2, kStiShowDecimal, 11))                                                  \
    P(double, MotifSize,                                                                                     \
      STI_FROM(Motif, MotifSize)                                                                             \
          .recordAt(kStiAtSubFloat + 23)                                                                     \
          .shownBy(IDC_MOTIF_VALUE_3, kStiShowDecimal, 13))                                                  \
    P(double, MotifLengthD,                                                                                  \
      STI_FROM(Motif, MotifLengthD)                                                                          \
          .recordAt(kStiAtSubFloat + 27)                                                                     \
          .shownBy(IDC_MOTIF_VALUE_4, kStiShowDecimal, 12))                                                  \
    P(int, MotifArrangement, .starting(1))

// CStitch_Special, CTBValues_Special: the special family's row spacing, whose use and defaults
// are each type's.
#define STI_SPECIAL_FIELDS(P) P(double, Spacing, .starting(0.2))

// CStitch_Special_Cross, CTBValues_Special_Cross: stitch length and angle (handed to the grid walk
// as it is); the bar's stitch length edit keeps its own rule, its angle is a whole number 0 to 100.
#define STI_CROSS_FIELDS(P)                                                                                  \
    P(double, StitchLength, STI_FROM(Cross, StitchLength).unranged())                                        \
    P(int, Angle, STI_FROM(Cross, Angle).shownBy(IDC_ANGLE, kStiShowWhole).rangedOn(false, 0, 100))

// CStitch_Special_Gradual, CTBValues_Special_Gradual: the gradual fill's fields; MaxSpacing is the
// larger row spacing the rows run to, GradientDirection 1-4 the direction.
#define STI_GRADUAL_FIELDS(P)                                                                                \
    P(BYTE, AdjustIsPercent, STI_FROM(Fill, AdjustIsPercent))                                                \
    P(double, AdjustPercent, STI_FROM(Fill, AdjustPercent))                                                  \
    P(double, AdjustDistance, STI_FROM(Fill, AdjustDistance))                                                \
    P(int, ExtraPercent, STI_FROM(Fill, ExtraPercent).userRounded(STI_DEFAULT(Fill, ExtraPercent)))          \
    P(int, Divisions, STI_FROM(Fill, Divisions))                                                             \
    P(double, AuxLength, STI_FROM(Fill, AuxLength))                                                          \
    P(double, MaxSpacing, STI_FROM(Fill, MaxSpacing).shownBy(IDC_SECOND_ROW_SPACING, kStiShowDecimal))       \
    P(int, Angle, STI_FROM(Fill, Angle).shownBy(IDC_ANGLE, kStiShowWhole))                                   \
    P(double, StitchLength, STI_FROM(Fill, StitchLength))                                                    \
    P(int, GradientDirection, .starting(1))                                                                  \
    P(BYTE, ShortStitchOption, .starting(0))

// CStitch_Special_MultiPattern: its fill values under names of its own, none of them in a record;
// its bar keeps them as the fill names of MultiPatternBarFields (ApplyParamPage and FillParamPage
// map one to the other).
#define STI_MULTIPATTERN_FIELDS(P)                                                                           \
    P(BYTE, AdjustIsPercent,                                                                                 \
      .starting(0)                                                                                           \
          .barStarting(1)                                                                                    \
          .userDefault(STI_DEFAULT(Fill, AdjustIsPercent))                                                   \
          .keeping(kStiStoredAny)                                                                            \
          .unrecorded()                                                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, AdjustIsPercent)))                                     \
    P(double, AdjustDistance,                                                                                \
      .starting(0)                                                                                           \
          .userDefault(STI_DEFAULT(Fill, AdjustDistance))                                                    \
          .unkeyed()                                                                                         \
          .unrecorded()                                                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, AdjustDistance)))                                      \
    P(double, AdjustPercent,                                                                                 \
      .starting(0)                                                                                           \
          .userDefault(STI_DEFAULT(Fill, AdjustPercent))                                                     \
          .unkeyed()                                                                                         \
          .unrecorded()                                                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, AdjustPercent)))                                       \
    P(double, ExtraPercent,                                                                                  \
      .starting(0)                                                                                           \
          .userDefault(STI_DEFAULT(Fill, ExtraPercent))                                                      \
          .unkeyed()                                                                                         \
          .unrecorded()                                                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, ExtraPercent)))                                        \
    P(double, AuxLength,                                                                                     \
      .starting(0)                                                                                           \
          .barStarting(2.5)                                                                                  \
          .userDefault(STI_DEFAULT(Fill, UnderlaySpacing))                                                   \
          .unkeyed()                                                                                         \
          .unrecorded()                                                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, UnderlaySpacing)))                                     \
    P(int, MultiPatternMode,                                                                                 \
      .starting(0).userFixed(0).onBar(STI_BAR_FIELD(MultiPatternBarFields, UnderlayMode)))                   \
    P(double, MultiPatternValueA,                                                                            \
      .starting(0)                                                                                           \
          .barStarting(2.5)                                                                                  \
          .userDefault(STI_DEFAULT(Fill, UnderlayPercent))                                                   \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, UnderlayPercent)))                                     \
    P(double, MultiPatternValueB,                                                                            \
      .starting(0)                                                                                           \
          .barStarting(4.0)                                                                                  \
          .userDefault(STI_DEFAULT(Fill, UnderlayStitchLength))                                              \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, UnderlayStitchLength)))                                \
    P(int, Divisions,                                                                                        \
      .starting(0)                                                                                           \
          .userDefault(STI_DEFAULT(Fill, Angle))                                                             \
          .unkeyed()                                                                                         \
          .unrecorded()                                                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, Angle)))                                               \
    P(double, MultiPatternValueC,                                                                            \
      .starting(0)                                                                                           \
          .barStarting(2.0)                                                                                  \
          .userDefault(STI_DEFAULT(Fill, StitchLength))                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, StitchLength)))                                        \
    P(BYTE, ShortStitchOption,                                                                               \
      .starting(0)                                                                                           \
          .keeping(kStiStoredAny)                                                                            \
          .unrecorded()                                                                                      \
          .onBar(STI_BAR_FIELD(MultiPatternBarFields, PatternFlag)))

// The offset and kind of a field of another struct, for a row's onBar.
#define STI_BAR_FIELD(Struct, name) offsetof(Struct, name), stiKindOf<decltype(Struct::name)>()

struct FillFields {
    STI_FILL_FIELDS(STI_FIELD_MEMBER)
};
struct FillFillFields {
    STI_FILL_FILL_FIELDS(STI_FIELD_MEMBER)
};
struct FillColumnFields {
    STI_FILL_COLUMN_FIELDS(STI_FIELD_MEMBER)
};
struct FillBleedsFields {
    STI_FILL_BLEEDS_FIELDS(STI_FIELD_MEMBER)
};
struct BleedsFields {
    STI_BLEEDS_FIELDS(STI_FIELD_MEMBER)
};
struct FillMelcoFields {
    STI_FILL_MELCO_FIELDS(STI_FIELD_MEMBER)
};
struct FillMotifFields {
    STI_FILL_MOTIF_FIELDS(STI_FIELD_MEMBER)
};
struct SpecialFields {
    STI_SPECIAL_FIELDS(STI_FIELD_MEMBER)
};
struct CrossFields {
    STI_CROSS_FIELDS(STI_FIELD_MEMBER)
};
struct GradualFields {
    STI_GRADUAL_FIELDS(STI_FIELD_MEMBER)
};
struct MultiPatternFields {
    STI_MULTIPATTERN_FIELDS(STI_FIELD_MEMBER)
};
// The multi-pattern bar's values: the fill values a multi-pattern object takes, under the fill
// names, and the pattern flag of option buttons ID_OPTION_PATTERN_SINGLE (0) and ID_OPTION_PATTERN_SEVERAL
// (1). Its rows are the multi-pattern object's.
struct MultiPatternBarFields {
    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent; // setting IDC_ROW_END_SETTING
    int Angle;
    double UnderlaySpacing;
    int UnderlayMode;
    double UnderlayPercent; // underlay inset
    double UnderlayStitchLength;
    double StitchLength;
    BYTE PatternFlag;
};

extern const StiParamTable kFillParams;
extern const StiParamTable kFillFillParams;
extern const StiParamTable kFillColumnParams;
extern const StiParamTable kFillPatternParams;
extern const StiParamTable kFillBleedsParams;
extern const StiParamTable kFillBleedsBleedsParams;
extern const StiParamTable kColumnBleedsParams;
extern const StiParamTable kFillMelcoParams;
extern const StiParamTable kFillMotifParams;
extern const StiParamTable kSpecialParams;
extern const StiParamTable kCrossParams;
extern const StiParamTable kGradualParams;
extern const StiParamTable kMultiPatternParams;

// The defaults of head fields that a type starts or fills from parts of its own: the motif fill's
// angle (its stitch length and row spacing keep the bar's), and the row spacing of the cross,
// gradual fill and multi-pattern.
extern const StiParamTable kFillMotifHeadDefaults;
// The heads as the bars of those types show them: the motif fill's angle as "%d", the cross and
// parallel row spacing without a range kind.
extern const StiParamTable kFillMotifHeadShown;
extern const StiParamTable kSpecialHeadUnranged;
extern const StiParamTable kCrossHeadDefaults;
extern const StiParamTable kGradualHeadDefaults;
extern const StiParamTable kMultiPatternHeadDefaults;
// The motif fill's record keeps only the head's angle.
extern const StiParamTable kFillMotifHeadRecord;
