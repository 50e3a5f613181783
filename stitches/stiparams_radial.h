// The parameters of the radial family (stitches/radial.h), one field list a class level, in the
// order the level's archive keeps them; see stitches/stiparams.h for the rows and
// stitches/stiparams_fill.h for the fill family.
#pragma once

#include "stitches/stiparams.h"

// CStitch_Radial, CTBValues_Radial: the row-end adjustment (AdjustIsPercent 1: AdjustPercent
// applies, 0: AdjustDistance), stitch length, row spacing and the family option.
#define STI_RADIAL_FIELDS(P)                                                                                 \
    P(BYTE, AdjustIsPercent, STI_FROM(Radial, AdjustIsPercent))                                              \
    P(double, AdjustDistance, STI_FROM(Radial, AdjustDistance))                                              \
    P(double, AdjustPercent, STI_FROM(Radial, AdjustPercent))                                                \
    P(double, StitchLength, STI_FROM(Radial, StitchLength))                                                  \
    P(double, Spacing, STI_FROM(Radial, Spacing))                                                            \
    P(BYTE, OptionFlag, .starting(0))

// The underlay of the radial line, the two-line radial and the radial pattern fill, and of their
// bars: UnderlayKind 0 none, 1 to 8 an underlay style (the index of the underlay picture).
#define STI_RADIAL_UNDERLAY_FIELDS(P)                                                                        \
    P(double, UnderlaySpacing, STI_FROM(Radial, UnderlaySpacing))                                            \
    P(int, UnderlayKind, STI_FROM(Radial, UnderlayKind))                                                     \
    P(double, UnderlayPercent, STI_FROM(Radial, UnderlayPercent))                                            \
    P(double, UnderlayStitchLength, STI_FROM(Radial, UnderlayStitchLength))

// CStitch_Radial_Line, CTBValues_Radial_Line (after the underlay): the band's width and the
// percent of it on one side, the rails builder's flag (no bar holds it, no archive keeps it), the
// largest spacing and four options; Flag1 is shown but never taken from a bar.
#define STI_RADIAL_LINE_FIELDS(P)                                                                            \
    P(double, Width, STI_FROM(Radial, Width))                                                                \
    P(int, Ratio, STI_FROM(Radial, RatioPercent).recordRule(kStiRecOld71))                                   \
    P(int, RailsFlag, .starting(0).taken(kStiBarNone).keeping(kStiNotStored).recordFlag(0x1000))             \
    P(double, MaxSpacing, STI_FROM(Radial, MaxSpacing))                                                      \
    P(BYTE, Flag1, .starting(0).taken(kStiBarShown).recordFlag(0x8))                                         \
    P(BYTE, ResampleVariant, .starting(0))                                                                   \
    P(BYTE, SpacingClamp, .starting(0))                                                                      \
    P(BYTE, Hold, .starting(0))

// CStitch_Radial_2Lines, CTBValues_Radial_2Lines: rows per offset cycle and row shift (stored
// before the underlay), the largest spacing and five options; Flag1 is shown but never taken from
// a bar.
#define STI_RADIAL_2LINES_FIELDS(P)                                                                          \
    P(int, Divisions, STI_FROM(Radial, Divisions))                                                           \
    P(double, AuxLength, STI_FROM(Radial, AuxLength))                                                        \
    P(double, MaxSpacing, STI_FROM(Radial, MaxSpacing))                                                      \
    P(BYTE, Flag1, .starting(0).taken(kStiBarShown).recordFlag(0x80))                                        \
    P(BYTE, FreeLength, .starting(0).taken(kStiBarAlways).recordFlag(0x100))                                 \
    P(BYTE, ResampleVariant, .starting(0))                                                                   \
    P(BYTE, SpacingClamp, .starting(0))                                                                      \
    P(BYTE, Hold, .starting(0))

// CStitch_Radial_BleedsFill, CTBValues_Radial_BleedsFill: the extra value (no record keeps it), the
// row offsets and the bleeds; the bar starts from values of its own.
#define STI_RADIAL_BLEEDSFILL_FIELDS(P)                                                                      \
    P(double, ExtraPercent, STI_FROM(Radial, ExtraPercent).barStarting(0).unrecorded())                      \
    P(int, Divisions, STI_FROM(Radial, Divisions).barStarting(3))                                            \
    P(double, AuxLength, STI_FROM(Radial, AuxLength).barStarting(0))                                         \
    P(int, BleedsPercentB, STI_FROM(Radial, BleedsPercentB).barStarting(100))                                \
    P(int, BleedsPercentA, STI_FROM(Radial, BleedsPercentA).barStarting(70))                                 \
    P(int, BleedDirection, .starting(-1))

// CStitch_Radial_BleedsSatin, CTBValues_Radial_BleedsSatin: the bleeds, the largest spacing and
// two options; the bar starts from values of its own.
#define STI_RADIAL_BLEEDSSATIN_FIELDS(P)                                                                     \
    P(int, BleedsPercentB, STI_FROM(Radial, BleedsPercentB).barStarting(100))                                \
    P(int, BleedsPercentA, STI_FROM(Radial, BleedsPercentA).barStarting(70))                                 \
    P(double, MaxSpacing, STI_FROM(Radial, MaxSpacing).barStarting(4.0))                                     \
    P(int, BleedDirection, .starting(-1))                                                                    \
    P(BYTE, ResampleVariant, .starting(0))                                                                   \
    P(BYTE, SpacingClamp, .starting(0))

struct RadialFields {
    STI_RADIAL_FIELDS(STI_FIELD_MEMBER)
};
struct RadialUnderlayFields {
    STI_RADIAL_UNDERLAY_FIELDS(STI_FIELD_MEMBER)
};
struct RadialLineFields {
    STI_RADIAL_LINE_FIELDS(STI_FIELD_MEMBER)
};
struct Radial2LinesFields {
    STI_RADIAL_2LINES_FIELDS(STI_FIELD_MEMBER)
};
struct RadialBleedsFillFields {
    STI_RADIAL_BLEEDSFILL_FIELDS(STI_FIELD_MEMBER)
};
struct RadialBleedsSatinFields {
    STI_RADIAL_BLEEDSSATIN_FIELDS(STI_FIELD_MEMBER)
};

extern const StiParamTable kRadialParams;
extern const StiParamTable kRadialLineParams;
extern const StiParamTable kRadial2LinesParams;
extern const StiParamTable kRadialBleedsFillParams;
extern const StiParamTable kRadialBleedsSatinParams;
// The underlay of each type that has one, taken from its own bar only; the pattern fill's bar
// starts from values of its own and shows the underlay in its two-picture combo.
extern const StiParamTable kRadialLineUnderlay;
extern const StiParamTable kRadial2LinesUnderlay;
extern const StiParamTable kRadialPatternUnderlay;
