// The value blocks of the lettering parameter bars (group ID_STITCH_GROUP_LETTERING): after the stitch-length
// flag and end mode of every bar, the lettering options of the option bar (TrimEachChar and options A to D),
// then the values of one lettering stitch type in the bar's order. The five bars the factory makes (radial,
// fill, column and the two bleeds, types ID_STITCH_LETTERING_RADIAL to ID_STITCH_LETTERING_COLUMN_BLEEDS)
// start with the values their constructors set; the blocks of the other five types start from the factory
// values of their default parameters. Like the plain blocks (stitches/tbvalues.h) they hold no window.
#pragma once

#include "elements/stitchtypeids.h"
#include "lettering/stiparams_font.h"
#include "stitches/tbvalues.h"

// Every lettering bar: the per-character trim option and four lettering options, as the option
// buttons ID_OPTION_LETTERS_JOINED to ID_OPTION_KERNING_OFF set them.
class CTBValues_Font : public CTBValues, public FontFields
{
public:
    explicit CTBValues_Font(int typeId) : OptionA(1), OptionB(0), OptionC(1), OptionD(0)
    {
        stiParamsStart(kFontParams, static_cast<FontFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_LETTERING;
        m_nTypeId = typeId;
    }

    // TrimEachChar: ID_OPTION_LETTERS_TRIMMED 1, ID_OPTION_LETTERS_JOINED 0.
    int OptionA;  // ID_OPTION_GUIDE_CURVE_FIVE to ID_OPTION_GUIDE_LINE_THREE: 4, 3, 2, 1
    int OptionB;  // ID_OPTION_ALIGN_LEFT to ID_OPTION_ALIGN_FULL: 1, 2, 3, 0
    int OptionC;  // ID_OPTION_LETTERING_CHOICE_4 to ID_OPTION_LETTERING_CHOICE_3: 4, 1, 2, 3
    BYTE OptionD; // ID_OPTION_KERNING_ON: 1, ID_OPTION_KERNING_OFF: 0
};

// A lettering bar of the type id holding the field structs of its levels, each started from its
// level's table (the tables in the order of the structs).
template <int TypeId, class... Fields> class CTBValues_FontOf : public CTBValues_Font, public Fields...
{
protected:
    template <class... Tables> explicit CTBValues_FontOf(const Tables&... tables) : CTBValues_Font(TypeId)
    {
        static_assert(sizeof...(Tables) == sizeof...(Fields), "one table a struct");
        (stiParamsStart(tables, static_cast<Fields*>(this), true), ...);
    }
};

// The fill lettering's bar (type ID_STITCH_LETTERING_FILL).
class CTBValues_Font_Fill
    : public CTBValues_FontOf<ID_STITCH_LETTERING_FILL, FontFillFields, FontBorderFields>
{
public:
    CTBValues_Font_Fill() : CTBValues_FontOf(kFontFillParams, kFontFillBorder) {}
};

// The column lettering's bar (type ID_STITCH_LETTERING_COLUMN).
class CTBValues_Font_Column
    : public CTBValues_FontOf<ID_STITCH_LETTERING_COLUMN, FontColumnFields, FontBorderFields>
{
public:
    CTBValues_Font_Column() : CTBValues_FontOf(kFontColumnParams, kFontColumnBorder) {}
};

// The fill bleeds lettering's bar (type ID_STITCH_LETTERING_FILL_BLEEDS).
class CTBValues_Font_FillBleeds
    : public CTBValues_FontOf<ID_STITCH_LETTERING_FILL_BLEEDS, FontFillBleedsFields>
{
public:
    CTBValues_Font_FillBleeds() : CTBValues_FontOf(kFontFillBleedsParams) {}
};

// The column bleeds lettering's bar (type ID_STITCH_LETTERING_COLUMN_BLEEDS).
class CTBValues_Font_ColumnBleeds
    : public CTBValues_FontOf<ID_STITCH_LETTERING_COLUMN_BLEEDS, FontColumnBleedsFields>
{
public:
    CTBValues_Font_ColumnBleeds() : CTBValues_FontOf(kFontColumnBleedsParams) {}
};

// The pattern fill lettering's values (type ID_STITCH_LETTERING_PATTERN_FILL).
class CTBValues_Font_Pattern
    : public CTBValues_FontOf<ID_STITCH_LETTERING_PATTERN_FILL, FontPatternBarFields, FontBorderFields>
{
public:
    CTBValues_Font_Pattern() : CTBValues_FontOf(kFontPatternParams, kFontPatternBorder) {}
};

// The motif fill lettering's values (type ID_STITCH_LETTERING_MOTIF_FILL).
class CTBValues_Font_Motif
    : public CTBValues_FontOf<ID_STITCH_LETTERING_MOTIF_FILL, FontMotifFields, FontBorderFields>
{
public:
    CTBValues_Font_Motif() : CTBValues_FontOf(kFontMotifParams, kFontMotifBorder) {}
};

// The gradual fill lettering's values (type ID_STITCH_LETTERING_GRADUAL_FILL).
class CTBValues_Font_Gradual
    : public CTBValues_FontOf<ID_STITCH_LETTERING_GRADUAL_FILL, FontGradualFields, FontBorderFields>
{
public:
    CTBValues_Font_Gradual() : CTBValues_FontOf(kFontGradualParams, kFontGradualBorder) {}
};

// The line lettering's values (type ID_STITCH_LETTERING_LINE). LineListPosition: 0 walk, 1 double, 2 E-type,
// 3 bean, 4 satin.
class CTBValues_Font_Line : public CTBValues_FontOf<ID_STITCH_LETTERING_LINE, FontLineFields>
{
public:
    CTBValues_Font_Line() : CTBValues_FontOf(kFontLineParams), LineListPosition(0) {}

    int LineListPosition;
};

// The motif line lettering's values (type ID_STITCH_LETTERING_MOTIF_LINE).
class CTBValues_Font_MotifLine : public CTBValues_FontOf<ID_STITCH_LETTERING_MOTIF_LINE, FontMotifLineFields>
{
public:
    CTBValues_Font_MotifLine() : CTBValues_FontOf(kFontMotifLineParams) {}
};

// The radial lettering's bar (type ID_STITCH_LETTERING_RADIAL): the factory values of the radial lettering
// part; the three radial flags start at 0.
class CTBValues_Font_Radial
    : public CTBValues_FontOf<ID_STITCH_LETTERING_RADIAL, FontRadialFields, FontRadialBarFlags>
{
public:
    CTBValues_Font_Radial() : CTBValues_FontOf(kFontRadialParams, kFontRadialFlagParams) {}
};

// The lettering shape bars of the typing and shaping commands (type ID_STITCH_LETTERING_SHAPE;
// ID_STITCH_LETTERING_ALONG_ONE and ID_STITCH_LETTERING_BETWEEN_TWO along objects): the size of the lettering
// being shaped, its width ratio, letter gap and line gap. The commands fill them from the lettering and apply
// what was read back.
class CTBValues_FontShape : public CTBValues, public FontShapeFields
{
public:
    explicit CTBValues_FontShape(int typeId = ID_STITCH_LETTERING_SHAPE, int widthPercent = 0)
    {
        stiParamsStart(kFontShapeParams, static_cast<FontShapeFields*>(this), true);
        WidthPercent = widthPercent;
        m_nGroupId = ID_STITCH_GROUP_LETTERING;
        m_nTypeId = typeId;
    }
};

// The typing command's bar (ID_STITCH_LETTERING_SHAPE): the four edits take input only while ControlsEnabled
// is set.
class CTBValues_FontShape_Typing : public CTBValues_FontShape
{
public:
    CTBValues_FontShape_Typing() : ControlsEnabled(1) {}

    BYTE ControlsEnabled;
};

// The bar of the shape along objects (ID_STITCH_LETTERING_ALONG_ONE along one,
// ID_STITCH_LETTERING_BETWEEN_TWO between two).
class CTBValues_FontShape_Object : public CTBValues_FontShape
{
public:
    CTBValues_FontShape_Object() : CTBValues_FontShape(ID_STITCH_LETTERING_ALONG_ONE, 100) {}
};
