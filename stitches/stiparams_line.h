// The parameters of the line family (stitches/line.h) and of the manual stitches
// (stitches/manual.h), one field list a class level, in the order the level's archive keeps them;
// see stitches/stiparams.h for the rows.
#pragma once

#include "stitches/stiparams.h"

// CStitch_Line, CTBValues_Line: the stitch length and the width (double and bean: between the
// two runs; E-type: advance of each prong), which parameter lists and records keep as the row
// spacing and the bars show in the row spacing's edit.
#define STI_LINE_FIELDS(P)                                                                                   \
    P(double, StitchLength, STI_FROM(Line, StitchLength))                                                    \
    P(double, Width,                                                                                         \
      STI_FROM(Line, Width).keyed(13).recordAt(30).shownBy(IDC_ROW_SPACING, kStiShowDecimal, 16))

// CStitch_Line_Walk, CTBValues_Line_Walk: the resampling keeps the outline's corners.
#define STI_LINE_WALK_FIELDS(P) P(BYTE, Corner, .starting(0))

// CStitch_Line_Double and CStitch_Line_Bean, CTBValues_Line_Double: the percent of the width on
// the first side and the corner option.
#define STI_LINE_DOUBLE_FIELDS(P)                                                                            \
    P(int, Ratio,                                                                                            \
      STI_FROM(Line, RatioPercent).keyed(5).recordRule(kStiRecOld71).shownBy(IDC_ROW_SHIFT, kStiShowWhole))  \
    P(BYTE, Corner, .starting(0))

// CStitch_Line_EType, CTBValues_Line_EType: the ratio, the prong length and two options (false
// puts the prongs on the other side of the line; the stitch length is evened so that the run
// divides evenly); the object starts with both options set, the bar with neither.
#define STI_LINE_ETYPE_FIELDS(P)                                                                             \
    P(int, Ratio,                                                                                            \
      STI_FROM(Line, RatioPercent).keyed(5).recordRule(kStiRecOld71).shownBy(IDC_ROW_SHIFT, kStiShowWhole))  \
    P(double, EWidth, STI_FROM(Line, EWidth).keyed(6).recordAt(34).shownBy(IDC_LENGTH, kStiShowDecimal, 24)) \
    P(BYTE, Side, .starting(1).barStarting(0))                                                               \
    P(BYTE, EvenSpacing, .starting(1).barStarting(0))

// CStitch_Line_Motif, CTBValues_Line_Motif: the spacing of the motif's copies and whether the
// repeat is evened so that the run divides evenly.
#define STI_LINE_MOTIF_FIELDS(P)                                                                             \
    P(double, MotifSize,                                                                                     \
      STI_FROM(Motif, MotifSize)                                                                             \
          .barStarting(0)                                                                                    \
          .recordAt(kStiAtSubFloat + 23)                                                                     \
          .shownBy(IDC_MOTIF_LINE_SPACING, kStiShowDecimal)                                                  \
          .rangedOn(true, 0, 99.9))                                                                          \
    P(BYTE, EvenSpacing, .starting(0).keeping(kStiStoredAny))

// CStitch_Manual: the length of the manual stitches, which the walking line's bar shows as its
// stitch length (taken from any line bar whatever onlySet asks).
#define STI_MANUAL_FIELDS(P)                                                                                 \
    P(double, m_dManualLength,                                                                               \
      STI_FROM(General, ManualLengthA)                                                                       \
          .noUserDefault()                                                                                   \
          .taken(kStiBarAlways)                                                                              \
          .keyed(12)                                                                                         \
          .recordAt(18)                                                                                      \
          .onBar(STI_BAR_FIELD(LineFields, StitchLength)))

struct LineFields {
    STI_LINE_FIELDS(STI_FIELD_MEMBER)
};
struct LineWalkFields {
    STI_LINE_WALK_FIELDS(STI_FIELD_MEMBER)
};
struct LineDoubleFields {
    STI_LINE_DOUBLE_FIELDS(STI_FIELD_MEMBER)
};
struct LineETypeFields {
    STI_LINE_ETYPE_FIELDS(STI_FIELD_MEMBER)
};
struct LineMotifFields {
    STI_LINE_MOTIF_FIELDS(STI_FIELD_MEMBER)
};
struct ManualFields {
    STI_MANUAL_FIELDS(STI_FIELD_MEMBER)
};

extern const StiParamTable kLineParams;
extern const StiParamTable kLineWalkParams;
extern const StiParamTable kLineDoubleParams;
extern const StiParamTable kLineETypeParams;
extern const StiParamTable kLineMotifParams;
extern const StiParamTable kManualParams;
// The walking line's bar takes the stitch length of the defaults only; the motif line's record
// keeps the stitch length in the row spacing's slot and never reads it back.
extern const StiParamTable kLineWalkHeadDefaults;
extern const StiParamTable kLineMotifHeadRecord;
