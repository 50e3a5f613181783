// The value blocks of the lettering parameter bars (group 17439): after the stitch-length flag and
// end mode of every bar, the lettering options of the option bar (TrimEachChar and options A to D),
// then the values of one lettering stitch type in the bar's order. The five bars the factory makes (radial,
// fill, column and the two bleeds, types 17440 to 17444) start with the values their constructors set; the
// blocks of the other five types start from the factory values of their default parameters. Like the plain
// blocks (stitches/tbvalues.h) they hold no window.
#pragma once

#include "lettering/stiparams_font.h"
#include "stitches/tbvalues.h"

// Every lettering bar: the per-character trim option and four lettering options, as the option
// buttons 17230 to 17245 set them.
class CTBValues_Font : public CTBValues, public FontFields
{
public:
    explicit CTBValues_Font(int typeId) : OptionA(1), OptionB(0), OptionC(1), OptionD(0)
    {
        stiParamsStart(kFontParams, static_cast<FontFields*>(this), true);
        m_nGroupId = 17439;
        m_nTypeId = typeId;
    }

    // TrimEachChar: 17231 1, 17230 0.
    int OptionA;  // 17232 to 17235: 4, 3, 2, 1
    int OptionB;  // 17236 to 17239: 1, 2, 3, 0
    int OptionC;  // 17240 to 17243: 4, 1, 2, 3
    BYTE OptionD; // 17244: 1, 17245: 0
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

// The fill lettering's bar (type 17441).
class CTBValues_Font_Fill : public CTBValues_FontOf<17441, FontFillFields, FontBorderFields>
{
public:
    CTBValues_Font_Fill() : CTBValues_FontOf(kFontFillParams, kFontFillBorder) {}
};

// The column lettering's bar (type 17442).
class CTBValues_Font_Column : public CTBValues_FontOf<17442, FontColumnFields, FontBorderFields>
{
public:
    CTBValues_Font_Column() : CTBValues_FontOf(kFontColumnParams, kFontColumnBorder) {}
};

// The fill bleeds lettering's bar (type 17443).
class CTBValues_Font_FillBleeds : public CTBValues_FontOf<17443, FontFillBleedsFields>
{
public:
    CTBValues_Font_FillBleeds() : CTBValues_FontOf(kFontFillBleedsParams) {}
};

// The column bleeds lettering's bar (type 17444).
class CTBValues_Font_ColumnBleeds : public CTBValues_FontOf<17444, FontColumnBleedsFields>
{
public:
    CTBValues_Font_ColumnBleeds() : CTBValues_FontOf(kFontColumnBleedsParams) {}
};

// The pattern fill lettering's values (type 17446).
class CTBValues_Font_Pattern : public CTBValues_FontOf<17446, FontPatternBarFields, FontBorderFields>
{
public:
    CTBValues_Font_Pattern() : CTBValues_FontOf(kFontPatternParams, kFontPatternBorder) {}
};

// The motif fill lettering's values (type 17445).
class CTBValues_Font_Motif : public CTBValues_FontOf<17445, FontMotifFields, FontBorderFields>
{
public:
    CTBValues_Font_Motif() : CTBValues_FontOf(kFontMotifParams, kFontMotifBorder) {}
};

// The gradual fill lettering's values (type 17447).
class CTBValues_Font_Gradual : public CTBValues_FontOf<17447, FontGradualFields, FontBorderFields>
{
public:
    CTBValues_Font_Gradual() : CTBValues_FontOf(kFontGradualParams, kFontGradualBorder) {}
};

// The line lettering's values (type 17448). LineListPosition: 0 walk, 1 double, 2 E-type, 3 bean,
// 4 satin.
class CTBValues_Font_Line : public CTBValues_FontOf<17448, FontLineFields>
{
public:
    CTBValues_Font_Line() : CTBValues_FontOf(kFontLineParams), LineListPosition(0) {}

    int LineListPosition;
};

// The motif line lettering's values (type 17453).
class CTBValues_Font_MotifLine : public CTBValues_FontOf<17453, FontMotifLineFields>
{
public:
    CTBValues_Font_MotifLine() : CTBValues_FontOf(kFontMotifLineParams) {}
};

// The radial lettering's bar (type 17440): the factory values of the radial lettering part; the
// three radial flags start at 0.
class CTBValues_Font_Radial : public CTBValues_FontOf<17440, FontRadialFields, FontRadialBarFlags>
{
public:
    CTBValues_Font_Radial() : CTBValues_FontOf(kFontRadialParams, kFontRadialFlagParams) {}
};

// The lettering shape bars of the typing and shaping commands (type 17471; 17472 and 17473 along
// objects): the size of the lettering being shaped, its width ratio, letter gap and line gap. The
// commands fill them from the lettering and apply what was read back.
class CTBValues_FontShape : public CTBValues, public FontShapeFields
{
public:
    explicit CTBValues_FontShape(int typeId = 17471, int widthPercent = 0)
    {
        stiParamsStart(kFontShapeParams, static_cast<FontShapeFields*>(this), true);
        WidthPercent = widthPercent;
        m_nGroupId = 17439;
        m_nTypeId = typeId;
    }
};

// The typing command's bar (17471): the four edits take input only while ControlsEnabled is set.
class CTBValues_FontShape_Typing : public CTBValues_FontShape
{
public:
    CTBValues_FontShape_Typing() : ControlsEnabled(1) {}

    BYTE ControlsEnabled;
};

// The bar of the shape along objects (17472 along one, 17473 between two).
class CTBValues_FontShape_Object : public CTBValues_FontShape
{
public:
    CTBValues_FontShape_Object() : CTBValues_FontShape(17472, 100) {}
};
