// The value side of the stitch parameter tool bars: the blocks of values that a stitch object's
// ApplyParamPage reads and FillParamPage writes, in the bars' order, with the values they hold at
// construction, and the bar's identity (the group and type command ids it shows). They are plain
// classes without windows, so the stitch objects and their tests take them in every build; the
// tool bar (CTBStitch, interfacetool/tbstitch.h) carries one and binds its controls to it.
//
// ShowValues moves the values between the block and the bar's controls: save false shows the block
// in the controls, save true reads the controls back into it. A block without a bar keeps its
// values as they are in both directions.
//
// A block of a stitch type holds the field structs of its type's levels (stitches/stiparams_fill.h
// and its neighbours), the fields the stitch objects keep, and starts them from the levels' tables.
#pragma once

#include "platform/mfc/afx.h"
#include "stitches/defstipara.h"
#include "stitches/stiparams_fill.h"

// What a bar does with its controls when a stitch object exchanges values with its block.
class CTBControls
{
public:
    virtual ~CTBControls() = default;
    virtual int ShowValues(bool save) = 0;
};

// Every bar: the stitch-length flag and end mode of a stitch object, and the bar's identity.
class CTBValues
{
public:
    CTBValues() : m_bStitchFlag(0), m_nTieOffMode(0), m_nTypeId(0), m_nGroupId(0), m_pControls(NULL) {}
    virtual ~CTBValues() = default;

    int GetTypeId() const { return m_nTypeId; }
    int GetGroupId() const { return m_nGroupId; }
    int ShowValues(bool save) { return m_pControls != NULL ? m_pControls->ShowValues(save) : 1; }
    // The bar whose controls show this block; null detaches it.
    void SetControls(CTBControls* controls) { m_pControls = controls; }

    BYTE m_bStitchFlag; // the stitch-length flag of a stitch object
    int m_nTieOffMode;  // the end mode of a stitch object
    int m_nTypeId;      // command id of the type shown
    int m_nGroupId;     // command id of the group shown

private:
    CTBControls* m_pControls;
};

// The fill family: angle, stitch length and row spacing.
class CTBValues_Fill : public CTBValues, public FillFields
{
public:
    CTBValues_Fill() { stiParamsStart(kFillParams, static_cast<FillFields*>(this), true); }
};

// The tatami fill's bar (group 17420, type 17421).
class CTBValues_Fill_Fill : public CTBValues_Fill, public FillFillFields
{
public:
    CTBValues_Fill_Fill()
    {
        stiParamsStart(kFillFillParams, static_cast<FillFillFields*>(this), true);
        m_nGroupId = 17420;
        m_nTypeId = 17421;
    }
};

// The line family: stitch length and line spacing of a fresh CDefStiPara_Line.
class CTBValues_Line : public CTBValues
{
public:
    CTBValues_Line()
    {
        CDefStiPara_Line factory;
        StitchLength = factory.StitchLength;
        Width = factory.Width;
    }

    double StitchLength;
    double Width;
};

// The walking line's bar (group 17433, type 17434); the manual stitches use it too.
class CTBValues_Line_Walk : public CTBValues_Line
{
public:
    CTBValues_Line_Walk() : Corner(0)
    {
        m_nGroupId = 17433;
        m_nTypeId = 17434;
    }

    BYTE Corner;
};

// The double and bean lines' bars (types 17435 and 17436): the line percentage and the corner
// option.
class CTBValues_Line_Double : public CTBValues_Line
{
public:
    explicit CTBValues_Line_Double(int typeId = 17435) : Ratio(CDefStiPara_Line().RatioPercent), Corner(0)
    {
        m_nGroupId = 17433;
        m_nTypeId = typeId;
    }

    int Ratio; // percent
    BYTE Corner;
};

class CTBValues_Line_Bean : public CTBValues_Line_Double
{
public:
    CTBValues_Line_Bean() : CTBValues_Line_Double(17436) {}
};

// The E-type line's bar (type 17437): the prong length, the line percentage and two options (the
// side of the prongs, even spacing).
class CTBValues_Line_EType : public CTBValues_Line
{
public:
    CTBValues_Line_EType() : Side(0), EvenSpacing(0)
    {
        CDefStiPara_Line factory;
        EWidth = factory.EWidth;
        Ratio = factory.RatioPercent;
        m_nGroupId = 17433;
        m_nTypeId = 17437;
    }

    double EWidth;
    int Ratio;
    BYTE Side;
    BYTE EvenSpacing;
};

// The motif line's bar (special group 17454, type 17438): the motif size and the even-spacing
// option.
class CTBValues_Line_Motif : public CTBValues_Line
{
public:
    CTBValues_Line_Motif() : MotifSize(0), EvenSpacing(0)
    {
        m_nGroupId = 17454;
        m_nTypeId = 17438;
    }

    double MotifSize;
    BYTE EvenSpacing;
};

// The radial family (group 17427): the row-end adjustment in percent or millimetres, stitch
// length and row spacing of a fresh CDefStiPara_Radial, and the family option.
class CTBValues_Radial : public CTBValues
{
public:
    explicit CTBValues_Radial(int typeId = 0) : OptionFlag(0)
    {
        CDefStiPara_Radial factory;
        AdjustIsPercent = factory.AdjustIsPercent;
        AdjustPercent = factory.AdjustPercent;
        AdjustDistance = factory.AdjustDistance;
        StitchLength = factory.StitchLength;
        Spacing = factory.Spacing;
        m_nGroupId = 17427;
        m_nTypeId = typeId;
    }

    BYTE AdjustIsPercent; // 1: AdjustPercent applies, 0: AdjustDistance
    double AdjustPercent;
    double AdjustDistance;
    double StitchLength;
    double Spacing;
    BYTE OptionFlag;
};

// The underlay values that the radial line, two-line radial and radial pattern fill bars show.
struct TBRadialUnderlay {
    // The values of a fresh CDefStiPara_Radial.
    TBRadialUnderlay()
    {
        CDefStiPara_Radial factory;
        UnderlaySpacing = factory.UnderlaySpacing;
        UnderlayKind = factory.UnderlayKind;
        UnderlayPercent = factory.UnderlayPercent;
        UnderlayStitchLength = factory.UnderlayStitchLength;
    }

    double UnderlaySpacing;
    int UnderlayKind; // index of the underlay picture
    double UnderlayPercent;
    double UnderlayStitchLength;
};

// The radial line's bar (type 17428): its underlay, width, ratio and maximum spacing of a fresh
// CDefStiPara_Radial, and four options.
class CTBValues_Radial_Line : public CTBValues_Radial, public TBRadialUnderlay
{
public:
    CTBValues_Radial_Line() : CTBValues_Radial(17428), Flag1(0), ResampleVariant(0), SpacingClamp(0), Hold(0)
    {
        CDefStiPara_Radial factory;
        Width = factory.Width;
        Ratio = factory.RatioPercent;
        MaxSpacing = factory.MaxSpacing;
    }

    double Width;
    int Ratio; // percent
    double MaxSpacing;
    BYTE Flag1;
    BYTE ResampleVariant;
    BYTE SpacingClamp;
    BYTE Hold;
};

// The two-line radial's bar (type 17429; 17461 for the free-hand radial command).
class CTBValues_Radial_2Lines : public CTBValues_Radial, public TBRadialUnderlay
{
public:
    explicit CTBValues_Radial_2Lines(int typeId = 17429)
        : CTBValues_Radial(typeId), Flag1(0), FreeLength(0), ResampleVariant(0), SpacingClamp(0), Hold(0)
    {
        CDefStiPara_Radial factory;
        Divisions = factory.Divisions;
        AuxLength = factory.AuxLength;
        MaxSpacing = factory.MaxSpacing;
    }

    int Divisions;
    double AuxLength;
    double MaxSpacing;
    BYTE Flag1;
    BYTE FreeLength;
    BYTE ResampleVariant;
    BYTE SpacingClamp;
    BYTE Hold;
};

// The radial bleeds fill's bar (type 17430).
class CTBValues_Radial_BleedsFill : public CTBValues_Radial
{
public:
    CTBValues_Radial_BleedsFill()
        : CTBValues_Radial(17430), ExtraPercent(0), Divisions(3), AuxLength(0), BleedsPercentB(100),
          BleedsPercentA(70), BleedDirection(-1)
    {
    }

    double ExtraPercent;
    int Divisions;
    double AuxLength;
    int BleedsPercentB;
    int BleedsPercentA;
    int BleedDirection; // -1, 0 or 1
};

// The radial bleeds satin's bar (type 17431).
class CTBValues_Radial_BleedsSatin : public CTBValues_Radial
{
public:
    CTBValues_Radial_BleedsSatin()
        : CTBValues_Radial(17431), BleedsPercentB(100), BleedsPercentA(70), MaxSpacing(4.0),
          BleedDirection(-1), ResampleVariant(0), SpacingClamp(0)
    {
    }

    int BleedsPercentB;
    int BleedsPercentA;
    double MaxSpacing;
    int BleedDirection;
    BYTE ResampleVariant;
    BYTE SpacingClamp;
};

// The radial pattern fill's bar (type 17432).
class CTBValues_Radial_PatternFill : public CTBValues_Radial, public TBRadialUnderlay
{
public:
    CTBValues_Radial_PatternFill() : CTBValues_Radial(17432)
    {
        UnderlaySpacing = 4.0;
        UnderlayKind = 0;
        UnderlayPercent = 2.5;
        UnderlayStitchLength = 4.0;
    }
};

// The column fill's and the pattern fill's bars (types 17424 and 17425): the row-end adjustment,
// the extra value, the underlay and the short-stitch option. The column bar starts from values of
// its own (percent, no underlay); the pattern fill's from the fill part of the defaults.
class CTBValues_Fill_Column : public CTBValues_Fill, public FillColumnFields
{
public:
    CTBValues_Fill_Column()
    {
        stiParamsStart(kFillColumnParams, static_cast<FillColumnFields*>(this), true);
        m_nGroupId = 17420;
        m_nTypeId = 17424;
    }
};

class CTBValues_Fill_PatternFill : public CTBValues_Fill_Column
{
public:
    CTBValues_Fill_PatternFill()
    {
        stiParamsStart(kFillPatternParams, static_cast<FillColumnFields*>(this), true);
        m_nTypeId = 17425;
    }
};

// The Melco fill's bar (type 17474): the family's values only.
class CTBValues_Fill_Melco : public CTBValues_Fill
{
public:
    CTBValues_Fill_Melco()
    {
        m_nGroupId = 17420;
        m_nTypeId = 17474;
    }
};

// The fill bleeds' bar (type 17422).
class CTBValues_Fill_FillBleeds : public CTBValues_Fill, public FillBleedsFields, public BleedsFields
{
public:
    CTBValues_Fill_FillBleeds()
    {
        stiParamsStart(kFillBleedsParams, static_cast<FillBleedsFields*>(this), true);
        stiParamsStart(kFillBleedsBleedsParams, static_cast<BleedsFields*>(this), true);
        m_nGroupId = 17420;
        m_nTypeId = 17422;
    }
};

// The column bleeds' bar (type 17423).
class CTBValues_Fill_ColumnBleeds : public CTBValues_Fill, public BleedsFields
{
public:
    CTBValues_Fill_ColumnBleeds()
    {
        stiParamsStart(kColumnBleedsParams, static_cast<BleedsFields*>(this), true);
        m_nGroupId = 17420;
        m_nTypeId = 17423;
    }
};

// The motif fill's bar (special group 17454, type 17426): the motif lengths and the arrangement
// 1-4.
class CTBValues_Fill_Motif : public CTBValues_Fill, public FillMotifFields
{
public:
    CTBValues_Fill_Motif()
    {
        stiParamsStart(kFillMotifParams, static_cast<FillMotifFields*>(this), true);
        m_nGroupId = 17454;
        m_nTypeId = 17426;
    }
};

// The special family (group 17454): the special spacing.
class CTBValues_Special : public CTBValues, public SpecialFields
{
public:
    explicit CTBValues_Special(double spacing = 0.2, int typeId = 0)
    {
        stiParamsStart(kSpecialParams, static_cast<SpecialFields*>(this), true);
        Spacing = spacing;
        m_nGroupId = 17454;
        m_nTypeId = typeId;
    }
};

// The parallel stitch's bar (type 17459).
class CTBValues_Special_Parallel : public CTBValues_Special
{
public:
    CTBValues_Special_Parallel() : CTBValues_Special(CDefStiPara_Parallel().Spacing, 17459), RowCount(0)
    {
        StitchLength = CDefStiPara_Parallel().StitchLength;
    }

    double StitchLength;
    int RowCount;
};

// The contour stitch's bar (type 17457): the two contour lengths, stitch length and minimum length
// of a fresh CDefStiPara_Contour, the mode 1-8 and the alternate flag.
class CTBValues_Special_Contour : public CTBValues_Special
{
public:
    CTBValues_Special_Contour() : CTBValues_Special(CDefStiPara_Contour().Spacing, 17457), Mode(1), Flag(0)
    {
        CDefStiPara_Contour factory;
        ContourLengthA = factory.ContourLengthA;
        ContourLengthB = factory.ContourLengthB;
        StitchLength = factory.StitchLength;
        MinLength = factory.ContourLengthE;
    }

    double ContourLengthA;
    double ContourLengthB;
    double StitchLength;
    double MinLength;
    int Mode;
    int Flag;
};

// The cross stitch's bar (type 17455).
class CTBValues_Special_Cross : public CTBValues_Special, public CrossFields
{
public:
    CTBValues_Special_Cross() : CTBValues_Special(0.2, 17455)
    {
        stiParamsStart(kCrossHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kCrossParams, static_cast<CrossFields*>(this), true);
    }
};

// The gradual fill's bar (fill group 17420, type 17458; the special spacing first).
class CTBValues_Special_Gradual : public CTBValues_Special, public GradualFields
{
public:
    CTBValues_Special_Gradual()
    {
        stiParamsStart(kGradualHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kGradualParams, static_cast<GradualFields*>(this), true);
        m_nGroupId = 17420;
        m_nTypeId = 17458;
    }
};

// The multi-pattern's bar (type 17456): it shows nothing and holds, hidden, the fill values a
// multi-pattern object takes (MultiPatternBarFields).
class CTBValues_Special_MultiPattern : public CTBValues_Special, public MultiPatternBarFields
{
public:
    CTBValues_Special_MultiPattern() : CTBValues_Special(0.2, 17456)
    {
        stiParamsStart(kMultiPatternHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kMultiPatternParams, static_cast<MultiPatternBarFields*>(this), true);
    }
};

// The overlap part of a fill-bleeds object (type 17460, no stitch class of its own): the fill
// values of the overlap member of the default set, which nothing reads back, then the two bleed
// percentages and the bleed mode that the bar shows.
class CTBValues_Special_Overlap : public CTBValues_Special
{
public:
    CTBValues_Special_Overlap()
        : CTBValues_Special(0.2, 17460), AdjustIsPercent(1), AdjustPercent(0), AdjustDistance(0),
          ExtraPercent(0), Divisions(3), AuxLength(0), Angle(0), UnderlaySpacing(2.5), UnderlayReserved(0),
          UnderlayPercent(2), UnderlayStitchLength(4.0), StitchLength(2.5), BleedsPercentB(100),
          BleedsPercentA(70), BleedDirection(-1)
    {
    }

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    int ExtraPercent; // setting 16504
    int Divisions;    // rows per offset cycle
    double AuxLength; // row shift
    int Angle;
    double UnderlaySpacing;
    int UnderlayReserved; // written 0 by the frame
    int UnderlayPercent;  // underlay inset
    double UnderlayStitchLength;
    double StitchLength;
    int BleedsPercentB; // first bleed percentage, 16526
    int BleedsPercentA; // second bleed percentage, 16528
    int BleedDirection; // -1, 0 or 1 from option buttons 17207, 17208, 17209
};

// The change-settings bar's values (fixed group 17466 and type 17467), shown for a selection of
// stitch objects of different types: everything after the radial flag starts at zero, and a zero
// means that nothing was entered for that parameter.
class CTBValues_ChgSettgs : public CTBValues
{
public:
    CTBValues_ChgSettgs()
        : RadialFlag(0), AdjustIsPercent(0), AdjustPercent(0), AdjustDistance(0), ExtraPercent(0),
          Divisions(0), AuxLength(0), Width(0), Angle(0), UnderlaySpacing(0), UnderlayMode(0),
          UnderlayPercent(0), UnderlayStitchLength(0), StitchLength(0), Spacing(0)
    {
        m_nGroupId = 17466;
        m_nTypeId = 17467;
    }

    BYTE RadialFlag;      // 0 when the selection holds a radial or radial lettering object
    BYTE AdjustIsPercent; // 1: AdjustPercent applies, 0: AdjustDistance
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent;         // edit 16504
    int Divisions;               // rows per offset cycle, edit 16506
    double AuxLength;            // row shift, edit 16508
    double Width;                // edit 16530
    int Angle;                   // degrees, edit 16510
    double UnderlaySpacing;      // edit 16512
    int UnderlayMode;            // index of the underlay picture
    double UnderlayPercent;      // underlay inset, edit 16518
    double UnderlayStitchLength; // edit 16520
    double StitchLength;         // edit 16522
    double Spacing;              // row spacing, edit 16524
};
