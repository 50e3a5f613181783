// The parameters of the special family's parallel and contour stitches (stitches/effects.h), of
// the overlap part of a fill-bleeds object and of the change-settings bar, which have bars but
// no stitch class, one field list a class level; see stitches/stiparams.h for the rows and
// stitches/stiparams_fill.h for the special family's head.
#pragma once

#include "stitches/stiparams.h"

// CStitch_Special_Parallel, CTBValues_Special_Parallel: the stitch length and the parallel
// percentage, which is stored and shown but never taken from a bar (the stitch bar's defaults set
// it to 100, the only value its edit takes, and its ResetValues keeps it). The stitch length edit
// keeps its own rule.
#define STI_PARALLEL_FIELDS(P)                                                                               \
    P(double, StitchLength, STI_FROM(Parallel, StitchLength).unranged())                                     \
    P(int, RowCount,                                                                                         \
      .starting(0)                                                                                           \
          .userFixed(100)                                                                                    \
          .taken(kStiBarShown)                                                                               \
          .keyed(5)                                                                                          \
          .recordAt(71)                                                                                      \
          .shownBy(IDC_ROW_SHIFT, kStiShowWhole)                                                             \
          .rangedOn(false, 100, 100)                                                                         \
          .keptByReset())

// CStitch_Special_Contour, CTBValues_Special_Contour: the two contour lengths, the stitch length,
// the shortest stitch of the resampling, the mode 1-8 and the alternate flag (0 or 1).
#define STI_CONTOUR_FIELDS(P)                                                                                \
    P(double, ContourLengthA,                                                                                \
      STI_FROM(Contour, ContourLengthA)                                                                      \
          .recordAt(kStiAtSubFloat + 17)                                                                     \
          .shownBy(IDC_MOTIF_VALUE_3, kStiShowDecimal, 13))                                                  \
    P(double, ContourLengthB,                                                                                \
      STI_FROM(Contour, ContourLengthB)                                                                      \
          .recordAt(kStiAtSubFloat + 21)                                                                     \
          .shownBy(IDC_CONTOUR_VALUE_2, kStiShowDecimal, 12))                                                \
    P(double, StitchLength,                                                                                  \
      STI_FROM(Contour, StitchLength)                                                                        \
          .unkeyed()                                                                                         \
          .recordAt(10)                                                                                      \
          .shownBy(IDC_CONTOUR_STITCH_LENGTH, kStiShowDecimal, 21))                                          \
    P(double, MinLength,                                                                                     \
      STI_FROM(Contour, ContourLengthE).recordAt(14).shownBy(IDC_CONTOUR_SPACING, kStiShowDecimal, 22))      \
    P(int, Mode, .starting(1).taken(kStiBarAlways).recordAt(kStiAtSubByte + 15, kStiRecRem10))               \
    P(int, Flag, .starting(0).taken(kStiBarAlways).recordAt(kStiAtSubByte + 16, kStiRecZeroOne))

// CTBValues_Special_Overlap (after the special head): the fill values of the overlap part of the
// default set, which nothing reads back, then the two bleed percentages and the bleed mode that
// the bar shows. The unit flag and the bleed mode keep their values when the defaults are loaded.
#define STI_OVERLAP_FIELDS(P)                                                                                \
    P(BYTE, AdjustIsPercent, .starting(1))                                                                   \
    P(double, AdjustPercent, .starting(0).userDefault(STI_DEFAULT(Overlap, AdjustPercent)))                  \
    P(double, AdjustDistance, .starting(0).userDefault(STI_DEFAULT(Overlap, AdjustDistance)))                \
    P(int, ExtraPercent, .starting(0).userDefault(STI_DEFAULT(Overlap, ExtraPercent)))                       \
    P(int, Divisions, .starting(3).userDefault(STI_DEFAULT(Overlap, Divisions)))                             \
    P(double, AuxLength, .starting(0).userDefault(STI_DEFAULT(Overlap, AuxLength)))                          \
    P(int, Angle, .starting(0).userDefault(STI_DEFAULT(Overlap, Angle)))                                     \
    P(double, UnderlaySpacing, .starting(2.5).userDefault(STI_DEFAULT(Overlap, UnderlaySpacing)))            \
    P(int, UnderlayReserved, .starting(0).userFixed(0))                                                      \
    P(int, UnderlayPercent, .starting(2).userDefault(STI_DEFAULT(Overlap, UnderlayPercent)))                 \
    P(double, UnderlayStitchLength, .starting(4.0).userDefault(STI_DEFAULT(Overlap, UnderlayStitchLength)))  \
    P(double, StitchLength, .starting(2.5).userDefault(STI_DEFAULT(Overlap, StitchLength)))                  \
    P(int, BleedsPercentB,                                                                                   \
      .starting(100).userDefault(STI_DEFAULT(Overlap, BleedsPercentB)).rangedOn(false, 0, 100))              \
    P(int, BleedsPercentA,                                                                                   \
      .starting(70).userDefault(STI_DEFAULT(Overlap, BleedsPercentA)).rangedOn(false, 0, 100))               \
    P(int, BleedDirection, .starting(-1))

// CTBValues_ChgSettgs, the change-settings bar (fixed group ID_STITCH_GROUP_MIXED and type
// ID_STITCH_MIXED_SETTINGS), shown for a selection of stitch objects of different types: every value starts
// at zero, and a zero means that nothing was entered for that parameter. The values entered reach the objects
// as the parameter items of their keys, in this order (RadialFlag is 0 when the selection holds a radial or
// radial lettering object).
#define STI_CHGSETTGS_FIELDS(P)                                                                              \
    P(BYTE, RadialFlag, .starting(0))                                                                        \
    P(BYTE, AdjustIsPercent, .starting(0))                                                                   \
    P(double, AdjustDistance, .starting(0))                                                                  \
    P(double, AdjustPercent, .starting(0))                                                                   \
    P(double, ExtraPercent, .starting(0))                                                                    \
    P(int, Divisions, .starting(0))                                                                          \
    P(double, AuxLength, .starting(0))                                                                       \
    P(double, Width, .starting(0))                                                                           \
    P(int, Angle, .starting(0))                                                                              \
    P(double, UnderlaySpacing, .starting(0))                                                                 \
    P(int, UnderlayMode, .starting(0))                                                                       \
    P(double, UnderlayPercent, .starting(0))                                                                 \
    P(double, UnderlayStitchLength, .starting(0))                                                            \
    P(double, StitchLength, .starting(0))                                                                    \
    P(double, Spacing, .starting(0))

struct ParallelFields {
    STI_PARALLEL_FIELDS(STI_FIELD_MEMBER)
};
struct ContourFields {
    STI_CONTOUR_FIELDS(STI_FIELD_MEMBER)
};
struct OverlapFields {
    STI_OVERLAP_FIELDS(STI_FIELD_MEMBER)
};
struct ChgSettgsFields {
    STI_CHGSETTGS_FIELDS(STI_FIELD_MEMBER)
};

extern const StiParamTable kParallelParams;
extern const StiParamTable kContourParams;
extern const StiParamTable kOverlapParams;
extern const StiParamTable kChgSettgsParams;
// The row spacing the parallel, contour and overlap types start from and fill from their parts.
extern const StiParamTable kParallelHeadDefaults;
extern const StiParamTable kContourHeadDefaults;
extern const StiParamTable kOverlapHeadDefaults;
