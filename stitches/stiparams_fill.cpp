// The tables of the fill family and of the special family's head.
#include "stitches/stiparams_fill.h"

#include "stitches/defstipara.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/tbvalues.h"

namespace
{
// Builds the rows of the fill and special families at compile time and ties them to the classes
// that hold their fields. A row's offset counts from the start of one field struct, so a table has
// to name the struct its rows were built with. One array can serve several classes, as the bleeds
// rows do, and a type's own defaults for inherited head fields come in small arrays beside the
// head's table. The column fill's rows are derived from the pattern fill's by changing them by
// name.
constexpr auto kFill = STI_ROWS(FillFields, STI_FILL_FIELDS);
constexpr auto kFillFill = STI_ROWS(FillFillFields, STI_FILL_FILL_FIELDS);
constexpr auto kPattern = STI_ROWS(FillColumnFields, STI_FILL_COLUMN_FIELDS);
constexpr auto kFillBleeds = STI_ROWS(FillBleedsFields, STI_FILL_BLEEDS_FIELDS);
constexpr auto kBleeds = STI_ROWS(BleedsFields, STI_BLEEDS_FIELDS);
constexpr auto kMelco = STI_ROWS(FillMelcoFields, STI_FILL_MELCO_FIELDS);
constexpr auto kMotif = STI_ROWS(FillMotifFields, STI_FILL_MOTIF_FIELDS);
constexpr auto kSpecial = STI_ROWS(SpecialFields, STI_SPECIAL_FIELDS);
constexpr auto kCross = STI_ROWS(CrossFields, STI_CROSS_FIELDS);
constexpr auto kGradual = STI_ROWS(GradualFields, STI_GRADUAL_FIELDS);
constexpr auto kMultiPattern = STI_ROWS(MultiPatternFields, STI_MULTIPATTERN_FIELDS);

// The column fill keeps the pattern fill's fields with its own flag bit and flags read back as set
// at 1 only; its bar starts from values of its own (percent, no underlay) and keeps its own
// underlay when the defaults are loaded.
constexpr std::array<StiParam, kPattern.size()> columnRows()
{
    // Works on a copy, so the pattern fill's table keeps the rows as listed; both tables still
    // describe the same FillColumnFields layout.
    auto rows = kPattern;
    // Each change picks its row by name, so a field renamed in STI_FILL_COLUMN_FIELDS has to be
    // renamed here too.
    rows =
        stiChanged(rows, "AdjustIsPercent", [](StiParam p) { return p.keeping(kStiStored).barStarting(1); });
    for (const char* zero : {"AdjustDistance", "AdjustPercent", "ExtraPercent"})
        rows = stiChanged(rows, zero, [](StiParam p) { return p.barStarting(0); });
    rows = stiChanged(rows, "UnderlaySpacing", [](StiParam p) { return p.barStarting(4.0); });
    // Mode 0 means no underlay; the spacing, inset and stitch length set around it still get bar
    // starting values of 4.0, 2.5 and 4.0.
    rows = stiChanged(rows, "UnderlayMode", [](StiParam p) { return p.barStarting(0).noUserDefault(); });
    rows = stiChanged(rows, "UnderlayPercent", [](StiParam p) { return p.barStarting(2.5); });
    rows = stiChanged(rows, "UnderlayStitchLength", [](StiParam p) { return p.barStarting(4.0); });
    rows = stiChanged(rows, "ShortStitchOption",
                      [](StiParam p) { return p.keeping(kStiStored).recordFlag(0x200); });
    return rows;
}
constexpr auto kColumn = columnRows();

// Head fields with the defaults of a type of their own: used for starting and for the stitch bar's
// defaults only (the head's table exchanges, keeps and records them).
constexpr StiParam headDefault(const char* name, StiKind kind, size_t offset)
{
    return stiParam(name, kind, offset).taken(kStiBarNone).keeping(kStiNotStored).unkeyed().unrecorded();
}

// All three rows start from the Fill defaults, but only the angle is filled from the Motif
// defaults afterwards; noUserDefault on the other two leaves the bar's stitch length and row
// spacing in place when the defaults are loaded.
constexpr std::array<StiParam, 3> kMotifHead = {
    headDefault("Angle", kStiInt, offsetof(FillFields, Angle))
        .fromDefault(STI_DEFAULT(Fill, Angle))
        .userDefault(STI_DEFAULT(Motif, Angle)),
    headDefault("StitchLength", kStiDouble, offsetof(FillFields, StitchLength))
        .fromDefault(STI_DEFAULT(Fill, StitchLength))
        .noUserDefault(),
    headDefault("Spacing", kStiDouble, offsetof(FillFields, Spacing))
        .fromDefault(STI_DEFAULT(Fill, Spacing))
        .noUserDefault(),
};
constexpr std::array<StiParam, 1> kCrossHead = {
    headDefault("Spacing", kStiDouble, offsetof(SpecialFields, Spacing))
        .fromDefault(STI_DEFAULT(Cross, Spacing))};
// The gradual object keeps the special family's spacing; its bar starts from the fill part's.
constexpr std::array<StiParam, 1> kGradualHead = {
    headDefault("Spacing", kStiDouble, offsetof(SpecialFields, Spacing))
        .starting(0.2)
        .barFromDefault(STI_DEFAULT(Fill, Spacing))
        .userDefault(STI_DEFAULT(Fill, Spacing))};
// Starts at 0.2 like the head's own row, while the stitch bar's defaults load the fill spacing;
// unlike the gradual row it names no separate start for the bar.
constexpr std::array<StiParam, 1> kMultiPatternHead = {
    headDefault("Spacing", kStiDouble, offsetof(SpecialFields, Spacing))
        .starting(0.2)
        .userDefault(STI_DEFAULT(Fill, Spacing))};
// Copies row 0 of STI_FILL_FIELDS, which is Angle, together with its record settings. Putting
// another field first in that list would change what the motif fill records.
constexpr std::array<StiParam, 1> kMotifHeadRecord = {kFill[0]};
constexpr std::array<StiParam, 1> kMotifHeadShown = {
    stiParam("Angle", kStiInt, offsetof(FillFields, Angle)).shownBy(IDC_ANGLE, kStiShowWhole)};
constexpr std::array<StiParam, 1> kSpecialUnranged = {
    stiParam("Spacing", kStiDouble, offsetof(SpecialFields, Spacing)).unranged()};
} // namespace

constexpr StiParamTable kFillParams = STI_TABLE(kFill, CStitch_Fill, CTBValues_Fill, FillFields);
constexpr StiParamTable kFillFillParams =
    STI_TABLE(kFillFill, CStitch_Fill_Fill, CTBValues_Fill_Fill, FillFillFields);
constexpr StiParamTable kFillColumnParams =
    STI_TABLE(kColumn, CStitch_Fill_Column, CTBValues_Fill_Column, FillColumnFields);
// The pattern fill takes a column bar too (the pattern fill's bar is one).
constexpr StiParamTable kFillPatternParams =
    STI_TABLE(kPattern, CStitch_Fill_PatternFill, CTBValues_Fill_Column, FillColumnFields);
constexpr StiParamTable kFillBleedsParams =
    STI_TABLE(kFillBleeds, CStitch_Fill_FillBleeds, CTBValues_Fill_FillBleeds, FillBleedsFields);
// The fill bleeds' and the column bleeds' bleeds, each taken from its own bar.
constexpr StiParamTable kFillBleedsBleedsParams =
    STI_TABLE(kBleeds, CStitch_Fill_FillBleeds, CTBValues_Fill_FillBleeds, BleedsFields);
// Reuses kBleeds: its offsets count inside BleedsFields, wherever that part lies in a class, so
// one array serves both objects and both bars.
constexpr StiParamTable kColumnBleedsParams =
    STI_TABLE(kBleeds, CStitch_Fill_ColumnBleeds, CTBValues_Fill_ColumnBleeds, BleedsFields);
// The bar side is null to match the rows, which are all marked kStiBarNone.
constexpr StiParamTable kFillMelcoParams = {kMelco.data(), int(kMelco.size()),
                                            &stiObjectFields<CStitch_Fill_Melco, FillMelcoFields>, nullptr};
constexpr StiParamTable kFillMotifParams =
    STI_TABLE(kMotif, CStitch_Fill_Motif, CTBValues_Fill_Motif, FillMotifFields);
constexpr StiParamTable kSpecialParams =
    STI_TABLE(kSpecial, CStitch_Special, CTBValues_Special, SpecialFields);
constexpr StiParamTable kCrossParams =
    STI_TABLE(kCross, CStitch_Special_Cross, CTBValues_Special_Cross, CrossFields);
constexpr StiParamTable kGradualParams =
    STI_TABLE(kGradual, CStitch_Special_Gradual, CTBValues_Special_Gradual, GradualFields);
// Written out because object and bar use different structs here. The rows' own offsets count in
// MultiPatternFields and their onBar offsets in MultiPatternBarFields, so the object's Divisions
// pairs with the bar's Angle, and its AuxLength with the bar's UnderlaySpacing.
constexpr StiParamTable kMultiPatternParams = {
    kMultiPattern.data(), int(kMultiPattern.size()),
    &stiObjectFields<CStitch_Special_MultiPattern, MultiPatternFields>,
    &stiBarFields<CTBValues_Special_MultiPattern, MultiPatternBarFields>};

constexpr StiParamTable kFillMotifHeadDefaults =
    STI_TABLE(kMotifHead, CStitch_Fill_Motif, CTBValues_Fill_Motif, FillFields);
constexpr StiParamTable kCrossHeadDefaults =
    STI_TABLE(kCrossHead, CStitch_Special_Cross, CTBValues_Special_Cross, SpecialFields);
constexpr StiParamTable kGradualHeadDefaults =
    STI_TABLE(kGradualHead, CStitch_Special_Gradual, CTBValues_Special_Gradual, SpecialFields);
constexpr StiParamTable kMultiPatternHeadDefaults =
    STI_TABLE(kMultiPatternHead, CStitch_Special_MultiPattern, CTBValues_Special_MultiPattern, SpecialFields);
// Has a bar side only, as its one row says how the angle is shown.
constexpr StiParamTable kFillMotifHeadShown = {kMotifHeadShown.data(), int(kMotifHeadShown.size()), nullptr,
                                               &stiBarFields<CTBValues_Fill, FillFields>};
constexpr StiParamTable kSpecialHeadUnranged = {kSpecialUnranged.data(), int(kSpecialUnranged.size()),
                                                nullptr, &stiBarFields<CTBValues_Special, SpecialFields>};
// The classes are the motif fill's but the struct is the head's FillFields, in which the row
// copied from kFill has its offset.
constexpr StiParamTable kFillMotifHeadRecord =
    STI_TABLE(kMotifHeadRecord, CStitch_Fill_Motif, CTBValues_Fill_Motif, FillFields);
