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

#include "elements/stitchtypeids.h"
#include "platform/mfc/afx.h"
#include "stitches/defstipara.h"
#include "stitches/stiparams_fill.h"
#include "stitches/stiparams_line.h"
#include "stitches/stiparams_radial.h"
#include "stitches/stiparams_effects.h"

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

// The tatami fill's bar (group ID_STITCH_GROUP_FILL, type ID_STITCH_TATAMI_FILL).
class CTBValues_Fill_Fill : public CTBValues_Fill, public FillFillFields
{
public:
    CTBValues_Fill_Fill()
    {
        stiParamsStart(kFillFillParams, static_cast<FillFillFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_FILL;
        m_nTypeId = ID_STITCH_TATAMI_FILL;
    }
};

// The line family: stitch length and line spacing.
class CTBValues_Line : public CTBValues, public LineFields
{
public:
    CTBValues_Line() { stiParamsStart(kLineParams, static_cast<LineFields*>(this), true); }
};

// The walking line's bar (group ID_STITCH_GROUP_LINE, type ID_STITCH_WALK); the manual stitches use it too.
class CTBValues_Line_Walk : public CTBValues_Line, public LineWalkFields
{
public:
    CTBValues_Line_Walk()
    {
        stiParamsStart(kLineWalkParams, static_cast<LineWalkFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_LINE;
        m_nTypeId = ID_STITCH_WALK;
    }
};

// The double and bean lines' bars (types ID_STITCH_DOUBLE and ID_STITCH_BEAN): the line percentage and the
// corner option.
class CTBValues_Line_Double : public CTBValues_Line, public LineDoubleFields
{
public:
    explicit CTBValues_Line_Double(int typeId = ID_STITCH_DOUBLE)
    {
        stiParamsStart(kLineDoubleParams, static_cast<LineDoubleFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_LINE;
        m_nTypeId = typeId;
    }
};

class CTBValues_Line_Bean : public CTBValues_Line_Double
{
public:
    CTBValues_Line_Bean() : CTBValues_Line_Double(ID_STITCH_BEAN) {}
};

// The E-type line's bar (type ID_STITCH_ETYPE): the line percentage, the prong length and two options (the
// side of the prongs, even spacing).
class CTBValues_Line_EType : public CTBValues_Line, public LineETypeFields
{
public:
    CTBValues_Line_EType()
    {
        stiParamsStart(kLineETypeParams, static_cast<LineETypeFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_LINE;
        m_nTypeId = ID_STITCH_ETYPE;
    }
};

// The motif line's bar (special group ID_STITCH_GROUP_SPECIAL, type ID_STITCH_MOTIF_LINE): the motif size and
// the even-spacing option.
class CTBValues_Line_Motif : public CTBValues_Line, public LineMotifFields
{
public:
    CTBValues_Line_Motif()
    {
        stiParamsStart(kLineMotifParams, static_cast<LineMotifFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_SPECIAL;
        m_nTypeId = ID_STITCH_MOTIF_LINE;
    }
};

// The radial family (group ID_STITCH_GROUP_RADIAL): the row-end adjustment in percent or millimetres, stitch
// length, row spacing and the family option.
class CTBValues_Radial : public CTBValues, public RadialFields
{
public:
    explicit CTBValues_Radial(int typeId = 0)
    {
        stiParamsStart(kRadialParams, static_cast<RadialFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_RADIAL;
        m_nTypeId = typeId;
    }
};

// The radial line's bar (type ID_STITCH_RADIAL_LINE): its underlay, width, ratio, maximum spacing and four
// options.
class CTBValues_Radial_Line : public CTBValues_Radial, public RadialUnderlayFields, public RadialLineFields
{
public:
    CTBValues_Radial_Line() : CTBValues_Radial(ID_STITCH_RADIAL_LINE)
    {
        stiParamsStart(kRadialLineUnderlay, static_cast<RadialUnderlayFields*>(this), true);
        stiParamsStart(kRadialLineParams, static_cast<RadialLineFields*>(this), true);
    }
};

// The two-line radial's bar (type ID_STITCH_RADIAL_TWO_LINES; ID_STITCH_RADIAL_FREE_HAND for the free-hand
// radial command).
class CTBValues_Radial_2Lines : public CTBValues_Radial,
                                public RadialUnderlayFields,
                                public Radial2LinesFields
{
public:
    explicit CTBValues_Radial_2Lines(int typeId = ID_STITCH_RADIAL_TWO_LINES) : CTBValues_Radial(typeId)
    {
        stiParamsStart(kRadial2LinesUnderlay, static_cast<RadialUnderlayFields*>(this), true);
        stiParamsStart(kRadial2LinesParams, static_cast<Radial2LinesFields*>(this), true);
    }
};

// The radial bleeds fill's bar (type ID_STITCH_RADIAL_FILL_BLEEDS).
class CTBValues_Radial_BleedsFill : public CTBValues_Radial, public RadialBleedsFillFields
{
public:
    CTBValues_Radial_BleedsFill() : CTBValues_Radial(ID_STITCH_RADIAL_FILL_BLEEDS)
    {
        stiParamsStart(kRadialBleedsFillParams, static_cast<RadialBleedsFillFields*>(this), true);
    }
};

// The radial bleeds satin's bar (type ID_STITCH_RADIAL_SATIN_BLEEDS).
class CTBValues_Radial_BleedsSatin : public CTBValues_Radial, public RadialBleedsSatinFields
{
public:
    CTBValues_Radial_BleedsSatin() : CTBValues_Radial(ID_STITCH_RADIAL_SATIN_BLEEDS)
    {
        stiParamsStart(kRadialBleedsSatinParams, static_cast<RadialBleedsSatinFields*>(this), true);
    }
};

// The radial pattern fill's bar (type ID_STITCH_RADIAL_PATTERN_FILL).
class CTBValues_Radial_PatternFill : public CTBValues_Radial, public RadialUnderlayFields
{
public:
    CTBValues_Radial_PatternFill() : CTBValues_Radial(ID_STITCH_RADIAL_PATTERN_FILL)
    {
        stiParamsStart(kRadialPatternUnderlay, static_cast<RadialUnderlayFields*>(this), true);
    }
};

// The column fill's and the pattern fill's bars (types ID_STITCH_COLUMN and ID_STITCH_PATTERN_FILL): the
// row-end adjustment, the extra value, the underlay and the short-stitch option. The column bar starts from
// values of its own (percent, no underlay); the pattern fill's from the fill part of the defaults.
class CTBValues_Fill_Column : public CTBValues_Fill, public FillColumnFields
{
public:
    CTBValues_Fill_Column()
    {
        stiParamsStart(kFillColumnParams, static_cast<FillColumnFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_FILL;
        m_nTypeId = ID_STITCH_COLUMN;
    }
};

class CTBValues_Fill_PatternFill : public CTBValues_Fill_Column
{
public:
    CTBValues_Fill_PatternFill()
    {
        stiParamsStart(kFillPatternParams, static_cast<FillColumnFields*>(this), true);
        m_nTypeId = ID_STITCH_PATTERN_FILL;
    }
};

// The Melco fill's bar (type ID_STITCH_MELCO_FILL): the family's values only.
class CTBValues_Fill_Melco : public CTBValues_Fill
{
public:
    CTBValues_Fill_Melco()
    {
        m_nGroupId = ID_STITCH_GROUP_FILL;
        m_nTypeId = ID_STITCH_MELCO_FILL;
    }
};

// The fill bleeds' bar (type ID_STITCH_FILL_BLEEDS).
class CTBValues_Fill_FillBleeds : public CTBValues_Fill, public FillBleedsFields, public BleedsFields
{
public:
    CTBValues_Fill_FillBleeds()
    {
        stiParamsStart(kFillBleedsParams, static_cast<FillBleedsFields*>(this), true);
        stiParamsStart(kFillBleedsBleedsParams, static_cast<BleedsFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_FILL;
        m_nTypeId = ID_STITCH_FILL_BLEEDS;
    }
};

// The column bleeds' bar (type ID_STITCH_COLUMN_BLEEDS).
class CTBValues_Fill_ColumnBleeds : public CTBValues_Fill, public BleedsFields
{
public:
    CTBValues_Fill_ColumnBleeds()
    {
        stiParamsStart(kColumnBleedsParams, static_cast<BleedsFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_FILL;
        m_nTypeId = ID_STITCH_COLUMN_BLEEDS;
    }
};

// The motif fill's bar (special group ID_STITCH_GROUP_SPECIAL, type ID_STITCH_MOTIF_FILL): the motif lengths
// and the arrangement 1-4.
class CTBValues_Fill_Motif : public CTBValues_Fill, public FillMotifFields
{
public:
    CTBValues_Fill_Motif()
    {
        stiParamsStart(kFillMotifParams, static_cast<FillMotifFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_SPECIAL;
        m_nTypeId = ID_STITCH_MOTIF_FILL;
    }
};

// The special family (group ID_STITCH_GROUP_SPECIAL): the special spacing.
class CTBValues_Special : public CTBValues, public SpecialFields
{
public:
    explicit CTBValues_Special(int typeId = 0)
    {
        stiParamsStart(kSpecialParams, static_cast<SpecialFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_SPECIAL;
        m_nTypeId = typeId;
    }
};

// The parallel stitch's bar (type ID_STITCH_PARALLEL).
class CTBValues_Special_Parallel : public CTBValues_Special, public ParallelFields
{
public:
    CTBValues_Special_Parallel() : CTBValues_Special(ID_STITCH_PARALLEL)
    {
        stiParamsStart(kParallelHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kParallelParams, static_cast<ParallelFields*>(this), true);
    }
};

// The contour stitch's bar (type ID_STITCH_CONTOUR): the two contour lengths, stitch length and minimum
// length, the mode 1-8 and the alternate flag.
class CTBValues_Special_Contour : public CTBValues_Special, public ContourFields
{
public:
    CTBValues_Special_Contour() : CTBValues_Special(ID_STITCH_CONTOUR)
    {
        stiParamsStart(kContourHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kContourParams, static_cast<ContourFields*>(this), true);
    }
};

// The cross stitch's bar (type ID_STITCH_CROSS).
class CTBValues_Special_Cross : public CTBValues_Special, public CrossFields
{
public:
    CTBValues_Special_Cross() : CTBValues_Special(ID_STITCH_CROSS)
    {
        stiParamsStart(kCrossHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kCrossParams, static_cast<CrossFields*>(this), true);
    }
};

// The gradual fill's bar (fill group ID_STITCH_GROUP_FILL, type ID_STITCH_GRADUAL_FILL; the special spacing
// first).
class CTBValues_Special_Gradual : public CTBValues_Special, public GradualFields
{
public:
    CTBValues_Special_Gradual()
    {
        stiParamsStart(kGradualHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kGradualParams, static_cast<GradualFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_FILL;
        m_nTypeId = ID_STITCH_GRADUAL_FILL;
    }
};

// The multi-pattern's bar (type ID_STITCH_MULTI_PATTERN): it shows nothing and holds, hidden, the fill values
// a multi-pattern object takes (MultiPatternBarFields).
class CTBValues_Special_MultiPattern : public CTBValues_Special, public MultiPatternBarFields
{
public:
    CTBValues_Special_MultiPattern() : CTBValues_Special(ID_STITCH_MULTI_PATTERN)
    {
        stiParamsStart(kMultiPatternHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kMultiPatternParams, static_cast<MultiPatternBarFields*>(this), true);
    }
};

// The overlap part of a fill-bleeds object (type ID_STITCH_OVERLAP, no stitch class of its own).
class CTBValues_Special_Overlap : public CTBValues_Special, public OverlapFields
{
public:
    CTBValues_Special_Overlap() : CTBValues_Special(ID_STITCH_OVERLAP)
    {
        stiParamsStart(kOverlapHeadDefaults, static_cast<SpecialFields*>(this), true);
        stiParamsStart(kOverlapParams, static_cast<OverlapFields*>(this), true);
    }
};

// The change-settings bar's values (ChgSettgsFields).
class CTBValues_ChgSettgs : public CTBValues, public ChgSettgsFields
{
public:
    CTBValues_ChgSettgs()
    {
        stiParamsStart(kChgSettgsParams, static_cast<ChgSettgsFields*>(this), true);
        m_nGroupId = ID_STITCH_GROUP_MIXED;
        m_nTypeId = ID_STITCH_MIXED_SETTINGS;
    }
};
