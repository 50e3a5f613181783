// The value blocks of the lettering parameter bars (group 17439): after the stitch-length flag and
// end mode of every bar, the lettering options of the option bar (TrimEachChar and options A to D),
// then the values of one lettering stitch type in the bar's order. The five bars the factory makes (radial,
// fill, column and the two bleeds, types 17440 to 17444) start with the values their constructors set; the
// blocks of the other five types start from the factory values of their default parameters. Like the plain
// blocks (stitches/tbvalues.h) they hold no window.
#pragma once

#include "stitches/tbvalues.h"

// Every lettering bar: the per-character trim option and four lettering options, as the option
// buttons 17230 to 17245 set them.
class CTBValues_Font : public CTBValues
{
public:
    explicit CTBValues_Font(int typeId) : TrimEachChar(0), OptionA(1), OptionB(0), OptionC(1), OptionD(0)
    {
        m_nGroupId = 17439;
        m_nTypeId = typeId;
    }

    BYTE TrimEachChar; // 17231: 1, 17230: 0
    int OptionA;       // 17232 to 17235: 4, 3, 2, 1
    int OptionB;       // 17236 to 17239: 1, 2, 3, 0
    int OptionC;       // 17240 to 17243: 4, 1, 2, 3
    BYTE OptionD;      // 17244: 1, 17245: 0
};

// The fill lettering's bar (type 17441).
class CTBValues_Font_Fill : public CTBValues_Font
{
public:
    CTBValues_Font_Fill()
        : CTBValues_Font(17441), AdjustIsPercent(1), AdjustPercent(0), AdjustDistance(0), ExtraPercent(0),
          Divisions(0), AuxLength(0), Width(4.0), Angle(0), UnderlaySpacing(2.5), UnderlayMode(0),
          UnderlayPercent(4), UnderlayStitchLength(3.0), StitchLength(4.0), Spacing(0.2), BorderWidth(2.0),
          BorderType(0), BorderStitchLength(4.0), BorderSpacing(0.2)
    {
    }

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    int ExtraPercent;
    int Divisions;
    double AuxLength;
    double Width;
    int Angle;
    double UnderlaySpacing;
    int UnderlayMode;
    int UnderlayPercent;
    double UnderlayStitchLength;
    double StitchLength;
    double Spacing;
    double BorderWidth;
    int BorderType;
    double BorderStitchLength;
    double BorderSpacing;
};

// The column lettering's bar (type 17442).
class CTBValues_Font_Column : public CTBValues_Font
{
public:
    CTBValues_Font_Column()
        : CTBValues_Font(17442), UnderlaySpacing(4.0), UnderlayMode(0), UnderlayPercent(2),
          UnderlayStitchLength(4.0), StitchLength(4.0), Spacing(0.2), Width(2.0), Angle(0), BorderWidth(2.0),
          BorderType(0), BorderStitchLength(2.0), BorderSpacing(0.18), ShortStitchOption(0)
    {
    }

    double UnderlaySpacing;
    int UnderlayMode;
    int UnderlayPercent;
    double UnderlayStitchLength;
    double StitchLength;
    double Spacing;
    double Width;
    int Angle;
    double BorderWidth;
    int BorderType;
    double BorderStitchLength;
    double BorderSpacing;
    BYTE ShortStitchOption;
};

// The fill bleeds lettering's bar (type 17443).
class CTBValues_Font_FillBleeds : public CTBValues_Font
{
public:
    CTBValues_Font_FillBleeds()
        : CTBValues_Font(17443), BleedsPercentB(100), BleedsPercentA(70), AdjustIsPercent(1),
          AdjustPercent(0), AdjustDistance(0), ExtraPercent(0), Divisions(3), AuxLength(0), Angle(0),
          StitchLength(4.0), Spacing(0.2), BleedDirection(-1)
    {
    }

    int BleedsPercentB;
    int BleedsPercentA;
    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent; // a whole number
    int Divisions;
    double AuxLength;
    int Angle;
    double StitchLength;
    double Spacing;
    int BleedDirection;
};

// The column bleeds lettering's bar (type 17444).
class CTBValues_Font_ColumnBleeds : public CTBValues_Font
{
public:
    CTBValues_Font_ColumnBleeds()
        : CTBValues_Font(17444), BleedsPercentB(100), BleedsPercentA(70), Angle(0), StitchLength(4.0),
          Spacing(0.2), BleedDirection(-1)
    {
    }

    int BleedsPercentB;
    int BleedsPercentA;
    int Angle;
    double StitchLength;
    double Spacing;
    int BleedDirection;
};

// The pattern fill lettering's values (type 17446).
class CTBValues_Font_Pattern : public CTBValues_Font
{
public:
    CTBValues_Font_Pattern() : CTBValues_Font(17446)
    {
        CDefStiPara_FontFill f;
        Angle = f.Angle;
        StitchLength = f.StitchLength;
        Spacing = f.Spacing;
        AdjustIsPercent = f.AdjustIsPercent;
        AdjustPercent = f.AdjustPercent;
        AdjustDistance = f.AdjustDistance;
        ExtraPercent = f.ExtraPercent;
        UnderlaySpacing = f.UnderlaySpacing;
        UnderlayMode = f.UnderlayMode;
        UnderlayPercent = f.UnderlayPercent;
        UnderlayStitchLength = f.UnderlayStitchLength;
        BorderWidth = f.BorderWidth;
        BorderType = f.BorderType;
        BorderStitchLength = f.BorderStitchLength;
        BorderSpacing = f.BorderSpacing;
        ShortStitchOption = 0;
    }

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
    double BorderWidth;
    int BorderType;
    double BorderStitchLength;
    double BorderSpacing;
    BYTE ShortStitchOption;
};

// The motif fill lettering's values (type 17445).
class CTBValues_Font_Motif : public CTBValues_Font
{
public:
    CTBValues_Font_Motif() : CTBValues_Font(17445)
    {
        CDefStiPara_FontMotif m;
        CDefStiPara_FontFill f;
        Angle = m.Angle;
        MotifLengthA = m.MotifLengthA;
        MotifLengthB = m.MotifLengthB;
        MotifSize = m.MotifSize;
        MotifLengthD = m.MotifLengthD;
        BorderWidth = f.BorderWidth;
        BorderType = f.BorderType;
        BorderStitchLength = f.BorderStitchLength;
        BorderSpacing = f.BorderSpacing;
        MotifArrangement = 1;
    }

    int Angle;
    double MotifLengthA;
    double MotifLengthB;
    double MotifSize;
    double MotifLengthD;
    double BorderWidth;
    int BorderType;
    double BorderStitchLength;
    double BorderSpacing;
    int MotifArrangement;
};

// The gradual fill lettering's values (type 17447).
class CTBValues_Font_Gradual : public CTBValues_Font
{
public:
    CTBValues_Font_Gradual() : CTBValues_Font(17447)
    {
        CDefStiPara_FontFill f;
        Spacing = f.Spacing;
        AdjustIsPercent = f.AdjustIsPercent;
        AdjustPercent = f.AdjustPercent;
        AdjustDistance = f.AdjustDistance;
        ExtraPercent = f.ExtraPercent;
        Divisions = f.Divisions;
        AuxLength = f.AuxLength;
        MaxSpacing = f.MaxSpacing;
        Angle = f.Angle;
        StitchLength = f.StitchLength;
        BorderWidth = f.BorderWidth;
        BorderType = f.BorderType;
        BorderStitchLength = f.BorderStitchLength;
        BorderSpacing = f.BorderSpacing;
        GradientDirection = 1;
        ShortStitchOption = 0;
    }

    double Spacing;
    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    int ExtraPercent;
    int Divisions;
    double AuxLength;
    double MaxSpacing;
    int Angle;
    double StitchLength;
    double BorderWidth;
    int BorderType;
    double BorderStitchLength;
    double BorderSpacing;
    int GradientDirection;
    BYTE ShortStitchOption;
};

// The line lettering's values (type 17448). LineListPosition: 0 walk, 1 double, 2 E-type, 3 bean,
// 4 satin.
class CTBValues_Font_Line : public CTBValues_Font
{
public:
    CTBValues_Font_Line() : CTBValues_Font(17448), LineListPosition(0), Corner(0), Side(1), EvenSpacing(0)
    {
        CDefStiPara_FontLine l;
        StitchLength = l.StitchLength;
        Spacing = l.Spacing;
        Width = l.Width;
        RatioPercent = l.RatioPercent;
    }

    double StitchLength;
    double Spacing;
    double Width;
    int RatioPercent;
    int LineListPosition;
    BYTE Corner;
    BYTE Side;
    BYTE EvenSpacing;
};

// The motif line lettering's values (type 17453).
class CTBValues_Font_MotifLine : public CTBValues_Font
{
public:
    CTBValues_Font_MotifLine() : CTBValues_Font(17453), MotifSpacing(0), EvenSpacing(0) {}

    double MotifSpacing;
    BYTE EvenSpacing;
};

// The radial lettering's bar (type 17440): the factory values of CDefStiPara_FontRadial; the three
// radial flags start at 0.
class CTBValues_Font_Radial : public CTBValues_Font
{
public:
    CTBValues_Font_Radial() : CTBValues_Font(17440), FlagA(0), FlagB(0), FlagC(0)
    {
        CDefStiPara_FontRadial r;
        AdjustIsPercent = r.AdjustIsPercent;
        UnderlaySpacing = r.UnderlaySpacing;
        UnderlayKind = r.UnderlayKind;
        UnderlayPercent = r.UnderlayPercent;
        UnderlayStitchLength = r.UnderlayStitchLength;
        StitchLength = r.StitchLength;
        Spacing = r.Spacing;
        Width = r.Width;
        MaxSpacing = r.MaxSpacing;
        AdjustPercent = r.AdjustPercent;
        AdjustDistance = r.AdjustDistance;
    }

    BYTE AdjustIsPercent;
    double UnderlaySpacing;
    int UnderlayKind;
    int UnderlayPercent;
    double UnderlayStitchLength;
    double StitchLength;
    double Spacing;
    double Width;
    double MaxSpacing;
    double AdjustPercent;
    double AdjustDistance;
    BYTE FlagA; // options 17222 / 17223: the first flag
    BYTE FlagB; // options 17216 / 17217: the clamp flag
    BYTE FlagC; // options 17246 / 17247: the option flag
};

// The lettering shape bars of the typing and shaping commands (type 17471; 17472 and 17473 along
// objects): the size of the lettering being shaped, its width ratio, letter gap and line gap. The
// commands fill them from the lettering and apply what was read back.
class CTBValues_FontShape : public CTBValues
{
public:
    explicit CTBValues_FontShape(int typeId = 17471, int widthPercent = 0)
        : Height(10.0), WidthPercent(widthPercent), CharSpacing(0.0), LineSpacing(0.0)
    {
        m_nGroupId = 17439;
        m_nTypeId = typeId;
    }

    double Height;    // millimetres
    int WidthPercent; // width to height, percent
    double CharSpacing;
    double LineSpacing;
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
