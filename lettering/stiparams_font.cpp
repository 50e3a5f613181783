// The tables of the lettering stitch types and of the lettering's font values.
#include "lettering/stiparams_font.h"

#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/tbfontvalues.h"
#include "stitches/defstipara.h"

namespace
{
// The rows of a table whose bar sets no range kinds on its edits.
template <size_t N> constexpr std::array<StiParam, N> unranged(std::array<StiParam, N> rows)
{
    // Each row method gives back a changed row, so the result is assigned. The array came in by
    // value, which leaves the table passed in as it was.
    for (StiParam& p : rows)
        p = p.unranged();
    return rows;
}

// The rows stand in the order of their field list, which is also the archive order of the level,
// so moving a field in a list changes what is stored.
constexpr auto kFont = STI_ROWS(FontFields, STI_FONT_FIELDS);
// This is the common base of the three border variants below; a change to its field list reaches
// all five border tables.
constexpr auto kBorder = STI_ROWS(FontBorderFields, STI_FONT_BORDER_FIELDS);
constexpr auto kFill = STI_ROWS(FontFillFields, STI_FONT_FILL_FIELDS);
constexpr auto kColumn = unranged(STI_ROWS(FontColumnFields, STI_FONT_COLUMN_FIELDS));
constexpr auto kFillBleeds = unranged(STI_ROWS(FontFillBleedsFields, STI_FONT_FILLBLEEDS_FIELDS));
constexpr auto kColumnBleeds = unranged(STI_ROWS(FontColumnBleedsFields, STI_FONT_COLUMNBLEEDS_FIELDS));
constexpr auto kPattern = STI_ROWS(FontPatternFields, STI_FONT_PATTERN_FIELDS);
constexpr auto kMotif = STI_ROWS(FontMotifFields, STI_FONT_MOTIF_FIELDS);
constexpr auto kGradual = STI_ROWS(FontGradualFields, STI_FONT_GRADUAL_FIELDS);
constexpr auto kLine = STI_ROWS(FontLineFields, STI_FONT_LINE_FIELDS);
// These values of the line lettering are apart from kLine because no bar takes part in them; their
// table below has no bar fields.
constexpr auto kLineOwn = STI_ROWS(FontLineOwnFields, STI_FONT_LINE_OWN_FIELDS);
constexpr auto kMotifLine = STI_ROWS(FontMotifLineFields, STI_FONT_MOTIFLINE_FIELDS);
constexpr auto kRadial = STI_ROWS(FontRadialFields, STI_FONT_RADIAL_FIELDS);
constexpr auto kRadialFlags = STI_ROWS(FontRadialFlagFields, STI_FONT_RADIAL_FLAG_FIELDS);
constexpr auto kShape = STI_ROWS(FontShapeFields, STI_FONT_SHAPE_FIELDS);

using Rows = std::array<StiParam, kBorder.size()>;

// The tatami lettering's bar starts its border with values of its own.
constexpr Rows fillBorderRows()
{
    // Works on a copy and picks rows by field name, so a field renamed in STI_FONT_BORDER_FIELDS
    // has to be renamed in these calls too. Only the bar's start changes; the object still starts
    // from the lettering fill part.
    Rows rows = kBorder;
    rows = stiChanged(rows, "BorderWidth", [](StiParam p) { return p.barStarting(2.0); });
    // Type 0 is none of the border kinds 1 to 5, so the bar starts without a border while width,
    // stitch length and spacing already hold usable values.
    rows = stiChanged(rows, "BorderType", [](StiParam p) { return p.barStarting(0); });
    rows = stiChanged(rows, "BorderStitchLength", [](StiParam p) { return p.barStarting(4.0); });
    rows = stiChanged(rows, "BorderSpacing", [](StiParam p) { return p.barStarting(0.2); });
    return rows;
}

// The column lettering's bar starts its border with values of its own, keeps its border type
// when the defaults are loaded and sets no range kinds.
constexpr Rows columnBorderRows()
{
    // The range kinds are dropped from all the rows first; the calls after it then alter single
    // rows of that result.
    Rows rows = unranged(kBorder);
    rows = stiChanged(rows, "BorderWidth", [](StiParam p) { return p.barStarting(2.0); });
    // Only the type is kept out of the defaults here; width, stitch length and spacing are still
    // loaded from them.
    rows = stiChanged(rows, "BorderType", [](StiParam p) { return p.barStarting(0).noUserDefault(); });
    rows = stiChanged(rows, "BorderStitchLength", [](StiParam p) { return p.barStarting(2.0); });
    // Stitch length and spacing differ from the tatami bar's: 2.0 against 4.0 and 0.18 against
    // 0.2.
    rows = stiChanged(rows, "BorderSpacing", [](StiParam p) { return p.barStarting(0.18); });
    return rows;
}

// The types that keep no archive: their border is neither stored nor loaded from the defaults, and
// their records keep no border count.
constexpr Rows unstoredBorderRows()
{
    Rows rows = kBorder;
    // Covers every border field, including any added to the list later. The bar's starting values
    // are left as the field list gives them, unlike in the two functions above.
    for (StiParam& p : rows)
        p = p.keeping(kStiNotStored).noUserDefault();
    // Only the ratio loses its place in the record; the other four fields keep the record
    // positions set in the field list.
    rows = stiChanged(rows, "BorderRatioPercent", [](StiParam p) { return p.unrecorded(); });
    return rows;
}

// One variant for the tatami lettering, one for the column lettering, and one shared by the
// pattern, motif and gradual lettering, so a change to the last touches three types.
constexpr auto kFillBorder = fillBorderRows();
constexpr auto kColumnBorder = columnBorderRows();
constexpr auto kUnstoredBorder = unstoredBorderRows();

// The shape bars along the radial lettering take the radial lettering part.
constexpr std::array<StiParam, kShape.size()> shapeRadialRows()
{
    // Replaces the source of the defaults in all four rows, which kShape takes from the fill part;
    // the starting values, such as the height of 10.0, stay. A field added to the shape list keeps
    // the fill part as its source unless it is also changed here.
    auto rows = kShape;
    rows =
        stiChanged(rows, "Height", [](StiParam p) { return p.userDefault(STI_DEFAULT(FontRadial, Height)); });
    rows = stiChanged(rows, "WidthPercent",
                      [](StiParam p) { return p.userDefault(STI_DEFAULT(FontRadial, WidthPercent)); });
    rows = stiChanged(rows, "CharSpacing",
                      [](StiParam p) { return p.userDefault(STI_DEFAULT(FontRadial, CharSpacing)); });
    rows = stiChanged(rows, "LineSpacing",
                      [](StiParam p) { return p.userDefault(STI_DEFAULT(FontRadial, LineSpacing)); });
    return rows;
}
constexpr auto kShapeRadial = shapeRadialRows();
} // namespace

// The tables from here on are visible to other sources only because the header declares them
// extern first; a constexpr object at namespace scope is otherwise local to its source. They point
// into the row arrays above, which last as long as the program.
constexpr StiParamTable kFontParams = STI_TABLE(kFont, CStitch_Font, CTBValues_Font, FontFields);
constexpr StiParamTable kFontFillParams =
    STI_TABLE(kFill, CStitch_Font_Fill, CTBValues_Font_Fill, FontFillFields);
constexpr StiParamTable kFontColumnParams =
    STI_TABLE(kColumn, CStitch_Font_Column, CTBValues_Font_Column, FontColumnFields);
constexpr StiParamTable kFontFillBleedsParams =
    STI_TABLE(kFillBleeds, CStitch_Font_FillBleeds, CTBValues_Font_FillBleeds, FontFillBleedsFields);
constexpr StiParamTable kFontColumnBleedsParams =
    STI_TABLE(kColumnBleeds, CStitch_Font_ColumnBleeds, CTBValues_Font_ColumnBleeds, FontColumnBleedsFields);
// Written out because object and bar use different field structures: ExtraPercent is an int in
// FontPatternFields and a double in FontPatternBarFields. Each row names its bar field through
// onBar.
constexpr StiParamTable kFontPatternParams = {kPattern.data(), int(kPattern.size()),
                                              &stiObjectFields<CStitch_Font_Fill_Pattern, FontPatternFields>,
                                              &stiBarFields<CTBValues_Font_Pattern, FontPatternBarFields>};
constexpr StiParamTable kFontMotifParams =
    STI_TABLE(kMotif, CStitch_Font_Motif_Fill, CTBValues_Font_Motif, FontMotifFields);
constexpr StiParamTable kFontGradualParams =
    STI_TABLE(kGradual, CStitch_Font_Gradual_Fill, CTBValues_Font_Gradual, FontGradualFields);
constexpr StiParamTable kFontLineParams =
    STI_TABLE(kLine, CStitch_Font_Line, CTBValues_Font_Line, FontLineFields);
// The bar side is null, which fits the rows: each is marked kStiBarNone. Code using this table has
// to expect the null.
constexpr StiParamTable kFontLineOwnParams = {
    kLineOwn.data(), int(kLineOwn.size()), &stiObjectFields<CStitch_Font_Line, FontLineOwnFields>, nullptr};
constexpr StiParamTable kFontMotifLineParams =
    STI_TABLE(kMotifLine, CStitch_Font_Motif_Line, CTBValues_Font_MotifLine, FontMotifLineFields);
constexpr StiParamTable kFontRadialParams =
    STI_TABLE(kRadial, CStitch_Font_Radial, CTBValues_Font_Radial, FontRadialFields);
// A second table over the same object and bar classes as kFontRadialParams. It is separate because
// the bar names its flags differently: FirstFlag, ClampFlag and OptionFlag pair with FlagA, FlagB
// and FlagC.
constexpr StiParamTable kFontRadialFlagParams = {kRadialFlags.data(), int(kRadialFlags.size()),
                                                 &stiObjectFields<CStitch_Font_Radial, FontRadialFlagFields>,
                                                 &stiBarFields<CTBValues_Font_Radial, FontRadialBarFlags>};
// The border tables use the same object and bar classes as the main table of their type, but reach
// them through FontBorderFields, so such a type is described by two tables together.
constexpr StiParamTable kFontFillBorder =
    STI_TABLE(kFillBorder, CStitch_Font_Fill, CTBValues_Font_Fill, FontBorderFields);
constexpr StiParamTable kFontColumnBorder =
    STI_TABLE(kColumnBorder, CStitch_Font_Column, CTBValues_Font_Column, FontBorderFields);
constexpr StiParamTable kFontPatternBorder =
    STI_TABLE(kUnstoredBorder, CStitch_Font_Fill_Pattern, CTBValues_Font_Pattern, FontBorderFields);
constexpr StiParamTable kFontMotifBorder =
    STI_TABLE(kUnstoredBorder, CStitch_Font_Motif_Fill, CTBValues_Font_Motif, FontBorderFields);
constexpr StiParamTable kFontGradualBorder =
    STI_TABLE(kUnstoredBorder, CStitch_Font_Gradual_Fill, CTBValues_Font_Gradual, FontBorderFields);
// Here the object side is null: these values exist on the shape bar only.
constexpr StiParamTable kFontShapeParams = {kShape.data(), int(kShape.size()), nullptr,
                                            &stiBarFields<CTBValues_FontShape, FontShapeFields>};
// Same bar class and fields as kFontShapeParams; the two differ only in which lettering part the
// defaults come from.
constexpr StiParamTable kFontShapeRadialParams = {kShapeRadial.data(), int(kShapeRadial.size()), nullptr,
                                                  &stiBarFields<CTBValues_FontShape, FontShapeFields>};
