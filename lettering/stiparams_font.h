// The parameters of the lettering stitch types (lettering/fontstitch.h, fontfill.h, fontline.h)
// and the lettering's font values, one field list a class level, in the order the level's
// archive keeps them; see stitches/stiparams.h for the rows. The lettering bars (lettering/
// tbfontvalues.h) start from values of their own where the objects start from the lettering parts
// of the defaults. Only the tatami, column, bleeds and radial lettering store their parameters;
// the others load with their starting values.
#pragma once

#include "stitches/stiparams.h"

// CStitch_Font, CTBValues_Font: the last member of each character ends with a trim.
#define STI_FONT_FIELDS(P) P(BYTE, TrimEachChar, .starting(0).recordSubFlag(1))

// The border of the fill-like types (BorderType 1 satin line, 2 walk, 3 double, 4 bean, 5 E-type;
// any other value none) and of their bars; no bar shows BorderRatioPercent, and an archive read
// back gives it 50. The tables of each type say how its bar starts and where its record keeps it.
#define STI_FONT_BORDER_FIELDS(P)                                                                            \
    P(double, BorderWidth,                                                                                   \
      STI_FROM(FontFill, BorderWidth)                                                                        \
          .recordAt(kStiAtSubFloat + 15)                                                                     \
          .shownBy(IDC_LETTERING_STROKE_LENGTH, kStiShowDecimal, 32))                                        \
    P(int, BorderType, STI_FROM(FontFill, BorderType).recordAt(kStiAtSubByte + 14))                          \
    P(double, BorderStitchLength,                                                                            \
      STI_FROM(FontFill, BorderStitchLength)                                                                 \
          .recordAt(kStiAtSubFloat + 19)                                                                     \
          .shownBy(IDC_LETTERING_OUTLINE_LENGTH, kStiShowDecimal, 31))                                       \
    P(double, BorderSpacing,                                                                                 \
      STI_FROM(FontFill, BorderSpacing)                                                                      \
          .recordAt(kStiAtSubFloat + 23)                                                                     \
          .shownBy(IDC_LETTERING_ROW_SPACING, kStiShowDecimal, 33))                                          \
    P(int, BorderRatioPercent,                                                                               \
      STI_FROM(FontFill, BorderRatioPercent)                                                                 \
          .noUserDefault()                                                                                   \
          .taken(kStiBarNone)                                                                                \
          .keeping(kStiNotStored)                                                                            \
          .recordAt(71, kStiRecCount71))

// CStitch_Font_Fill, CTBValues_Font_Fill: the tatami lettering (Width is kept for the bar, which
// shows it but never gives it back nor clears it; the members do not use it). The lettering bars
// show the angle as "%d".
#define STI_FONT_FILL_FIELDS(P)                                                                              \
    P(BYTE, AdjustIsPercent, STI_FROM(FontFill, AdjustIsPercent).barStarting(1))                             \
    P(double, AdjustDistance, STI_FROM(FontFill, AdjustDistance).barStarting(0))                             \
    P(double, AdjustPercent, STI_FROM(FontFill, AdjustPercent).barStarting(0))                               \
    P(int, ExtraPercent, STI_FROM(FontFill, ExtraPercent).barStarting(0))                                    \
    P(int, Divisions, STI_FROM(FontFill, Divisions).barStarting(0))                                          \
    P(double, AuxLength, STI_FROM(FontFill, AuxLength).barStarting(0))                                       \
    P(double, Width, STI_FROM(FontFill, Width).barStarting(4.0).taken(kStiBarShown).keptByReset())           \
    P(int, Angle, STI_FROM(FontFill, Angle).barStarting(0).shownBy(IDC_ANGLE, kStiShowWhole))                \
    P(double, UnderlaySpacing, STI_FROM(FontFill, UnderlaySpacing).barStarting(2.5))                         \
    P(int, UnderlayMode, STI_FROM(FontFill, UnderlayMode).barStarting(0))                                    \
    P(int, UnderlayPercent, STI_FROM(FontFill, UnderlayPercent).barStarting(4))                              \
    P(double, UnderlayStitchLength, STI_FROM(FontFill, UnderlayStitchLength).barStarting(3.0))               \
    P(double, StitchLength, STI_FROM(FontFill, StitchLength).barStarting(4.0))                               \
    P(double, Spacing, STI_FROM(FontFill, Spacing).barStarting(0.2))

// CStitch_Font_Column, CTBValues_Font_Column: the column lettering; the short-stitch option is
// cleared by every generation and never stored. Its bar's edits, like those of the bleeds
// lettering, keep their own rule (no range kinds).
#define STI_FONT_COLUMN_FIELDS(P)                                                                            \
    P(double, Width, STI_FROM(FontFill, Width).barStarting(2.0))                                             \
    P(int, Angle, STI_FROM(FontFill, Angle).barStarting(0).shownBy(IDC_ANGLE, kStiShowWhole))                \
    P(double, UnderlaySpacing, STI_FROM(FontFill, UnderlaySpacing).barStarting(4.0))                         \
    P(int, UnderlayMode, STI_FROM(FontFill, UnderlayMode).barStarting(0))                                    \
    P(int, UnderlayPercent, STI_FROM(FontFill, UnderlayPercent).barStarting(2))                              \
    P(double, UnderlayStitchLength, STI_FROM(FontFill, UnderlayStitchLength).barStarting(4.0))               \
    P(double, StitchLength, STI_FROM(FontFill, StitchLength).barStarting(4.0))                               \
    P(double, Spacing, STI_FROM(FontFill, Spacing).barStarting(0.2))                                         \
    P(BYTE, ShortStitchOption, .starting(0).keeping(kStiNotStored).recordFlag(0x200).unshownOnBar())

// CStitch_Font_FillBleeds, CTBValues_Font_FillBleeds: the bleeds lettering (ExtraPercent a whole
// number; the bleed direction is not stored and starts at 0 on the object). The bleeds take whole
// numbers 0 to 100 on the bar.
#define STI_FONT_FILLBLEEDS_FIELDS(P)                                                                        \
    P(int, BleedsPercentB, STI_FROM(FontFill, BleedsPercentB).barStarting(100).rangedOn(false, 0, 100))      \
    P(int, BleedsPercentA, STI_FROM(FontFill, BleedsPercentA).barStarting(70).rangedOn(false, 0, 100))       \
    P(BYTE, AdjustIsPercent, STI_FROM(FontFill, AdjustIsPercent).barStarting(1))                             \
    P(double, AdjustDistance, STI_FROM(FontFill, AdjustDistance).barStarting(0))                             \
    P(double, AdjustPercent, STI_FROM(FontFill, AdjustPercent).barStarting(0))                               \
    P(double, ExtraPercent,                                                                                  \
      STI_FROM(FontFill, ExtraPercent)                                                                       \
          .barStarting(0)                                                                                    \
          .keyed(3, kStiKeyWhole)                                                                            \
          .shownBy(IDC_ROW_END_SETTING, kStiShowCut))                                                        \
    P(int, Divisions, STI_FROM(FontFill, Divisions).barStarting(3))                                          \
    P(double, AuxLength, STI_FROM(FontFill, AuxLength).barStarting(0))                                       \
    P(int, Angle, STI_FROM(FontFill, Angle).barStarting(0).shownBy(IDC_ANGLE, kStiShowWhole))                \
    P(double, StitchLength, STI_FROM(FontFill, StitchLength).barStarting(4.0))                               \
    P(double, Spacing, STI_FROM(FontFill, Spacing).barStarting(0.2))                                         \
    P(int, BleedDirection, .starting(0).barStarting(-1).keeping(kStiNotStored).unshownOnBar())

// CStitch_Font_ColumnBleeds, CTBValues_Font_ColumnBleeds: the angle, stitch length and spacing are
// taken from the bar whatever onlySet asks.
#define STI_FONT_COLUMNBLEEDS_FIELDS(P)                                                                      \
    P(int, BleedsPercentB, STI_FROM(FontFill, BleedsPercentB).barStarting(100).rangedOn(false, 0, 100))      \
    P(int, BleedsPercentA, STI_FROM(FontFill, BleedsPercentA).barStarting(70).rangedOn(false, 0, 100))       \
    P(int, Angle,                                                                                            \
      STI_FROM(FontFill, Angle).barStarting(0).taken(kStiBarAlways).shownBy(IDC_ANGLE, kStiShowWhole))       \
    P(double, StitchLength, STI_FROM(FontFill, StitchLength).barStarting(4.0).taken(kStiBarAlways))          \
    P(double, Spacing, STI_FROM(FontFill, Spacing).barStarting(0.2).taken(kStiBarAlways))                    \
    P(int, BleedDirection, .starting(0).barStarting(-1).keeping(kStiNotStored).unshownOnBar())

// CStitch_Font_Fill_Pattern: the pattern lettering (UnderlayPercent is held within 0..100 by
// generation). Its bar keeps the extra value as a decimal (FontPatternBarFields).
#define STI_FONT_PATTERN_FIELDS(P)                                                                           \
    P(int, Angle, STI_FONT_PATTERN_ROW(Angle))                                                               \
    P(double, StitchLength, STI_FONT_PATTERN_ROW(StitchLength))                                              \
    P(double, Spacing, STI_FONT_PATTERN_ROW(Spacing))                                                        \
    P(BYTE, AdjustIsPercent, STI_FONT_PATTERN_ROW(AdjustIsPercent))                                          \
    P(double, AdjustPercent, STI_FONT_PATTERN_ROW(AdjustPercent))                                            \
    P(double, AdjustDistance, STI_FONT_PATTERN_ROW(AdjustDistance))                                          \
    P(int, ExtraPercent, STI_FONT_PATTERN_ROW(ExtraPercent))                                                 \
    P(double, UnderlaySpacing, STI_FONT_PATTERN_ROW(UnderlaySpacing))                                        \
    P(int, UnderlayMode, STI_FONT_PATTERN_ROW(UnderlayMode))                                                 \
    P(double, UnderlayPercent, STI_FONT_PATTERN_ROW(UnderlayPercent).recordRule(kStiRecWhole))               \
    P(double, UnderlayStitchLength, STI_FONT_PATTERN_ROW(UnderlayStitchLength))                              \
    P(BYTE, ShortStitchOption,                                                                               \
      .starting(0)                                                                                           \
          .unkeyed()                                                                                         \
          .keeping(kStiNotStored)                                                                            \
          .recordFlag(0x400)                                                                                 \
          .onBar(STI_BAR_FIELD(FontPatternBarFields, ShortStitchOption)))
// A pattern lettering field: the lettering fill part's, on the bar's field of its name, without key
// or archive.
#define STI_FONT_PATTERN_ROW(name)                                                                           \
    STI_FROM(FontFill, name)                                                                                 \
        .noUserDefault()                                                                                     \
        .unkeyed()                                                                                           \
        .keeping(kStiNotStored)                                                                              \
        .onBar(STI_BAR_FIELD(FontPatternBarFields, name))

// CStitch_Font_Motif_Fill, CTBValues_Font_Motif: the motif lengths, the angle and the arrangement
// (the members get this value % 3 + 1).
#define STI_FONT_MOTIF_FIELDS(P)                                                                             \
    P(int, Angle, STI_FONT_PART_ROW(FontMotif, Angle))                                                       \
    P(double, MotifLengthA, STI_FONT_PART_ROW(FontMotif, MotifLengthA).recordAt(42))                         \
    P(double, MotifLengthB, STI_FONT_PART_ROW(FontMotif, MotifLengthB).recordAt(46))                         \
    P(double, MotifSize, STI_FONT_PART_ROW(FontMotif, MotifSize).recordAt(55))                               \
    P(double, MotifLengthD, STI_FONT_PART_ROW(FontMotif, MotifLengthD).recordAt(59))                         \
    P(int, MotifArrangement, .starting(1).keeping(kStiNotStored).recordAt(54, kStiRecRem3))

// CStitch_Font_Gradual_Fill, CTBValues_Font_Gradual: the gradual lettering (the members get the
// gradient direction % 4 + 1).
#define STI_FONT_GRADUAL_FIELDS(P)                                                                           \
    P(double, Spacing, STI_FONT_PART_ROW(FontFill, Spacing))                                                 \
    P(BYTE, AdjustIsPercent, STI_FONT_PART_ROW(FontFill, AdjustIsPercent))                                   \
    P(double, AdjustPercent, STI_FONT_PART_ROW(FontFill, AdjustPercent))                                     \
    P(double, AdjustDistance, STI_FONT_PART_ROW(FontFill, AdjustDistance))                                   \
    P(int, ExtraPercent, STI_FONT_PART_ROW(FontFill, ExtraPercent))                                          \
    P(int, Divisions, STI_FONT_PART_ROW(FontFill, Divisions))                                                \
    P(double, AuxLength, STI_FONT_PART_ROW(FontFill, AuxLength))                                             \
    P(double, MaxSpacing, STI_FONT_PART_ROW(FontFill, MaxSpacing))                                           \
    P(int, Angle, STI_FONT_PART_ROW(FontFill, Angle))                                                        \
    P(double, StitchLength, STI_FONT_PART_ROW(FontFill, StitchLength))                                       \
    P(int, GradientDirection, .starting(1).keeping(kStiNotStored).recordAt(73, kStiRecRem4))                 \
    P(BYTE, ShortStitchOption, .starting(0).keeping(kStiNotStored))
// A field of a lettering type that keeps no archive and takes no parameter list: the part's value,
// which the stitch bar's defaults do not load.
#define STI_FONT_PART_ROW(part, name) STI_FROM(part, name).noUserDefault().unkeyed().keeping(kStiNotStored)

// CStitch_Font_Line, CTBValues_Font_Line: what the line lettering's bar shows (Spacing is the
// satin's row spacing, the other kinds' line width; Width the satin's width, the E-type's E width,
// held within 0.05..2400 by generation; RatioPercent taken modulo 100 by generation).
#define STI_FONT_LINE_FIELDS(P)                                                                              \
    P(double, StitchLength, STI_FONT_PART_ROW(FontLine, StitchLength))                                       \
    P(double, Spacing, STI_FONT_PART_ROW(FontLine, Spacing))                                                 \
    P(double, Width, STI_FONT_PART_ROW(FontLine, Width))                                                     \
    P(int, RatioPercent, STI_FONT_PART_ROW(FontLine, RatioPercent).recordAt(71))                             \
    P(BYTE, Corner, .starting(0).keeping(kStiNotStored))                                                     \
    P(BYTE, Side, .starting(1).keeping(kStiNotStored))                                                       \
    P(BYTE, EvenSpacing, .starting(0).keeping(kStiNotStored))

// CStitch_Font_Line: the line kind (0 satin line, 1 walk, 2 double, 3 bean, 4 E-type; any other
// value walks; the bar shows it as its list position) and the satin's values, which no bar
// shows.
#define STI_FONT_LINE_OWN_FIELDS(P)                                                                          \
    P(int, LineKind, STI_FONT_LINE_ROW.starting(1).recordAt(73))                                             \
    P(BYTE, AdjustIsPercent, STI_FROM(FontRadial, AdjustIsPercent) STI_FONT_LINE_ROW)                        \
    P(double, AdjustPercent, STI_FROM(FontRadial, AdjustPercent) STI_FONT_LINE_ROW)                          \
    P(double, AdjustDistance, STI_FROM(FontRadial, AdjustDistance) STI_FONT_LINE_ROW)                        \
    P(double, MaxSpacing, STI_FROM(FontRadial, MaxSpacing) STI_FONT_LINE_ROW)                                \
    P(int, UnderlayKind, STI_FONT_LINE_ROW.starting(0))                                                      \
    P(int, UnderlayPercent, STI_FROM(Radial, UnderlayPercent) STI_FONT_LINE_ROW)                             \
    P(double, UnderlaySpacing, STI_FROM(Radial, UnderlaySpacing) STI_FONT_LINE_ROW)                          \
    P(double, UnderlayStitchLength, STI_FROM(Radial, UnderlayStitchLength) STI_FONT_LINE_ROW)                \
    P(BYTE, SpacingClamp, STI_FONT_LINE_ROW.starting(0))                                                     \
    P(BYTE, Flag1, STI_FONT_LINE_ROW.starting(0).recordFlag(0x8))                                            \
    P(BYTE, ResampleVariant, STI_FONT_LINE_ROW.starting(0))                                                  \
    P(BYTE, Hold, STI_FONT_LINE_ROW.starting(0))
#define STI_FONT_LINE_ROW .taken(kStiBarNone).noUserDefault().unkeyed().keeping(kStiNotStored)

// CStitch_Font_Motif_Line, CTBValues_Font_MotifLine: the motif spacing and the even spacing
// option.
#define STI_FONT_MOTIFLINE_FIELDS(P)                                                                         \
    P(double, MotifSpacing, .starting(0).keeping(kStiNotStored).recordAt(55))                                \
    P(BYTE, EvenSpacing, .starting(0).keeping(kStiNotStored))

// CStitch_Font_Radial, CTBValues_Font_Radial: the radial lettering (Width is kept for the bar,
// whose ResetValues keeps it; the members do not use it); its three flags follow in
// STI_FONT_RADIAL_FLAG_FIELDS.
#define STI_FONT_RADIAL_FIELDS(P)                                                                            \
    P(BYTE, AdjustIsPercent, STI_FROM(FontRadial, AdjustIsPercent))                                          \
    P(double, AdjustDistance, STI_FROM(FontRadial, AdjustDistance))                                          \
    P(double, AdjustPercent, STI_FROM(FontRadial, AdjustPercent))                                            \
    P(double, UnderlaySpacing, STI_FROM(FontRadial, UnderlaySpacing))                                        \
    P(int, UnderlayKind, STI_FROM(FontRadial, UnderlayKind))                                                 \
    P(int, UnderlayPercent, STI_FROM(FontRadial, UnderlayPercent))                                           \
    P(double, UnderlayStitchLength, STI_FROM(FontRadial, UnderlayStitchLength))                              \
    P(double, StitchLength, STI_FROM(FontRadial, StitchLength))                                              \
    P(double, Spacing, STI_FROM(FontRadial, Spacing))                                                        \
    P(double, Width, STI_FROM(FontRadial, Width).keptByReset())                                              \
    P(double, MaxSpacing, STI_FROM(FontRadial, MaxSpacing))

// The radial lettering's flags, which its bar keeps as FlagA (options ID_OPTION_TWO_LINES_FIXED /
// ID_OPTION_TWO_LINES_FREE), FlagB (ID_OPTION_LETTERING_CLAMP_ON / ID_OPTION_LETTERING_CLAMP_OFF, the clamp
// flag) and FlagC (ID_OPTION_RADIAL_OPTION_ON / ID_OPTION_RADIAL_OPTION_OFF, the option flag).
#define STI_FONT_RADIAL_FLAG_FIELDS(P)                                                                       \
    P(BYTE, FirstFlag,                                                                                       \
      .starting(0).taken(kStiBarAlways).recordFlag(0x100).onBar(STI_BAR_FIELD(FontRadialBarFlags, FlagA)))   \
    P(BYTE, ClampFlag,                                                                                       \
      .starting(0).taken(kStiBarAlways).recordFlag(0x20).onBar(STI_BAR_FIELD(FontRadialBarFlags, FlagB)))    \
    P(BYTE, OptionFlag, .starting(0).onBar(STI_BAR_FIELD(FontRadialBarFlags, FlagC)))

// CTBValues_FontShape: the size of the lettering being shaped, its width ratio (percent of the
// height), letter gap and line gap; the stitch bar's defaults take them from the radial or the
// fill lettering part.
#define STI_FONT_SHAPE_FIELDS(P)                                                                             \
    P(double, Height, .starting(10.0).userDefault(STI_DEFAULT(FontFill, Height)))                            \
    P(int, WidthPercent, .starting(0).userDefault(STI_DEFAULT(FontFill, WidthPercent)))                      \
    P(double, CharSpacing, .starting(0).userDefault(STI_DEFAULT(FontFill, CharSpacing)))                     \
    P(double, LineSpacing, .starting(0).userDefault(STI_DEFAULT(FontFill, LineSpacing)))

struct FontFields {
    STI_FONT_FIELDS(STI_FIELD_MEMBER)
};
struct FontBorderFields {
    STI_FONT_BORDER_FIELDS(STI_FIELD_MEMBER)
};
struct FontFillFields {
    STI_FONT_FILL_FIELDS(STI_FIELD_MEMBER)
};
struct FontColumnFields {
    STI_FONT_COLUMN_FIELDS(STI_FIELD_MEMBER)
};
struct FontFillBleedsFields {
    STI_FONT_FILLBLEEDS_FIELDS(STI_FIELD_MEMBER)
};
struct FontColumnBleedsFields {
    STI_FONT_COLUMNBLEEDS_FIELDS(STI_FIELD_MEMBER)
};
struct FontPatternFields {
    STI_FONT_PATTERN_FIELDS(STI_FIELD_MEMBER)
};
// The pattern lettering bar's values: the pattern lettering's fields with the extra value as a
// decimal.
struct FontPatternBarFields {
    int Angle;
    double StitchLength;
    double Spacing;
    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent;
    double UnderlaySpacing;
    int UnderlayMode;
    double UnderlayPercent;
    double UnderlayStitchLength;
    BYTE ShortStitchOption;
};
struct FontMotifFields {
    STI_FONT_MOTIF_FIELDS(STI_FIELD_MEMBER)
};
struct FontGradualFields {
    STI_FONT_GRADUAL_FIELDS(STI_FIELD_MEMBER)
};
struct FontLineFields {
    STI_FONT_LINE_FIELDS(STI_FIELD_MEMBER)
};
struct FontLineOwnFields {
    STI_FONT_LINE_OWN_FIELDS(STI_FIELD_MEMBER)
};
struct FontMotifLineFields {
    STI_FONT_MOTIFLINE_FIELDS(STI_FIELD_MEMBER)
};
struct FontRadialFields {
    STI_FONT_RADIAL_FIELDS(STI_FIELD_MEMBER)
};
struct FontRadialFlagFields {
    STI_FONT_RADIAL_FLAG_FIELDS(STI_FIELD_MEMBER)
};
struct FontRadialBarFlags {
    BYTE FlagA; // options ID_OPTION_TWO_LINES_FIXED / ID_OPTION_TWO_LINES_FREE: the first flag
    BYTE FlagB; // options ID_OPTION_LETTERING_CLAMP_ON / ID_OPTION_LETTERING_CLAMP_OFF: the clamp flag
    BYTE FlagC; // options ID_OPTION_RADIAL_OPTION_ON / ID_OPTION_RADIAL_OPTION_OFF: the option flag
};
struct FontShapeFields {
    STI_FONT_SHAPE_FIELDS(STI_FIELD_MEMBER)
};

extern const StiParamTable kFontParams;
extern const StiParamTable kFontFillParams;
extern const StiParamTable kFontColumnParams;
extern const StiParamTable kFontFillBleedsParams;
extern const StiParamTable kFontColumnBleedsParams;
extern const StiParamTable kFontPatternParams;
extern const StiParamTable kFontMotifParams;
extern const StiParamTable kFontGradualParams;
extern const StiParamTable kFontLineParams;
extern const StiParamTable kFontLineOwnParams;
extern const StiParamTable kFontMotifLineParams;
extern const StiParamTable kFontRadialParams;
extern const StiParamTable kFontRadialFlagParams;
// The border of each type that has one.
extern const StiParamTable kFontFillBorder;
extern const StiParamTable kFontColumnBorder;
extern const StiParamTable kFontPatternBorder;
extern const StiParamTable kFontMotifBorder;
extern const StiParamTable kFontGradualBorder;
// The font values of the shape bars, loaded from the fill or the radial lettering part.
extern const StiParamTable kFontShapeParams;
extern const StiParamTable kFontShapeRadialParams;
