// The tables of the radial family.
#include "stitches/stiparams_radial.h"

#include "stitches/defstipara.h"
#include "stitches/radial.h"
#include "stitches/tbvalues.h"

namespace
{
// Each list is paired with the struct expanded from it. Passing another struct would take the
// offsets from the wrong layout.
constexpr auto kRadial = STI_ROWS(RadialFields, STI_RADIAL_FIELDS);
constexpr auto kUnderlay = STI_ROWS(RadialUnderlayFields, STI_RADIAL_UNDERLAY_FIELDS);
constexpr auto kLine = STI_ROWS(RadialLineFields, STI_RADIAL_LINE_FIELDS);
constexpr auto k2Lines = STI_ROWS(Radial2LinesFields, STI_RADIAL_2LINES_FIELDS);
constexpr auto kBleedsFill = STI_ROWS(RadialBleedsFillFields, STI_RADIAL_BLEEDSFILL_FIELDS);
constexpr auto kBleedsSatin = STI_ROWS(RadialBleedsSatinFields, STI_RADIAL_BLEEDSSATIN_FIELDS);

// The pattern fill's bar starts without underlay and shows its kind in combo IDC_RADIAL_PATTERN_FIRST.
constexpr std::array<StiParam, kUnderlay.size()> patternUnderlayRows()
{
    // The changes go into a copy, since the radial line and the two-line radial keep using
    // kUnderlay as it is.
    auto rows = kUnderlay;
    // Rows are picked by name, so the string has to match the field's name in the list. The result
    // is assigned back each time, which lets the changes build on one another.
    rows = stiChanged(rows, "UnderlaySpacing", [](StiParam p) { return p.barStarting(4.0); });
    // Kind 0 means no underlay, yet the spacing, percent and stitch length still get starting
    // values of their own.
    rows = stiChanged(rows, "UnderlayKind", [](StiParam p) {
        return p.barStarting(0).shownBy(IDC_RADIAL_PATTERN_FIRST, kStiShowPicture);
    });
    rows = stiChanged(rows, "UnderlayPercent", [](StiParam p) { return p.barStarting(2.5); });
    rows = stiChanged(rows, "UnderlayStitchLength", [](StiParam p) { return p.barStarting(4.0); });
    return rows;
}
// Evaluated at compile time, so kUnderlay and the function have to stand above it.
constexpr auto kPatternUnderlay = patternUnderlayRows();
} // namespace

constexpr StiParamTable kRadialParams = STI_TABLE(kRadial, CStitch_Radial, CTBValues_Radial, RadialFields);
constexpr StiParamTable kRadialLineParams =
    STI_TABLE(kLine, CStitch_Radial_Line, CTBValues_Radial_Line, RadialLineFields);
constexpr StiParamTable kRadial2LinesParams =
    STI_TABLE(k2Lines, CStitch_Radial_2Lines, CTBValues_Radial_2Lines, Radial2LinesFields);
constexpr StiParamTable kRadialBleedsFillParams =
    STI_TABLE(kBleedsFill, CStitch_Radial_BleedsFill, CTBValues_Radial_BleedsFill, RadialBleedsFillFields);
constexpr StiParamTable kRadialBleedsSatinParams = STI_TABLE(
    kBleedsSatin, CStitch_Radial_BleedsSatin, CTBValues_Radial_BleedsSatin, RadialBleedsSatinFields);
// This table and the next share one set of rows and differ in the object and bar classes they
// reach the fields through. A change to the shared underlay list therefore affects both types.
constexpr StiParamTable kRadialLineUnderlay =
    STI_TABLE(kUnderlay, CStitch_Radial_Line, CTBValues_Radial_Line, RadialUnderlayFields);
constexpr StiParamTable kRadial2LinesUnderlay =
    STI_TABLE(kUnderlay, CStitch_Radial_2Lines, CTBValues_Radial_2Lines, RadialUnderlayFields);
constexpr StiParamTable kRadialPatternUnderlay = STI_TABLE(
    kPatternUnderlay, CStitch_Radial_PatternFill, CTBValues_Radial_PatternFill, RadialUnderlayFields);
