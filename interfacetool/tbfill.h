// The fill-group parameter bars: the tatami fill (ID_STITCH_TATAMI_FILL), fill bleeds
// (ID_STITCH_FILL_BLEEDS), column bleeds (ID_STITCH_COLUMN_BLEEDS), column fill (ID_STITCH_COLUMN), pattern
// fill (ID_STITCH_PATTERN_FILL), gradual fill (ID_STITCH_GRADUAL_FILL) and the Melco fill
// (ID_STITCH_MELCO_FILL), and the motif fill's bar (ID_STITCH_MOTIF_FILL).
//
// A parameter has the same control id, label and label bitmap in every bar that shows it. The
// fill bars share their whole protocol (CTBStitchFillOf): each bar lists its controls once, group
// by group, its unit pair, its underlay combo and the option ids it reads; the value each edit
// shows, its format and range kind are the row of the bar type's tables that shows the edit's id
// (interfacetool/core/stibars.h). Creating, showing, reading back, clearing and the emptiness test
// all run over that list.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"

struct TBFillParts;

// The protocol of a fill bar over the parts its DescribeParts lists.
template <class F, class V> class CTBStitchFillOf : public CTBStitchOf<F, V>
{
public:
    // The small font and every control group; 0 when the font or a combo cannot be made.
    int CreateControls() override;
    // The family's step first, then the unit pair, every edit and the underlay combo (save false
    // shows them; save true reads the option values and every control back). Always 1.
    int ShowValues(bool save) override;
    // Zeroes every value but the option values.
    void ResetValues() override;
    // True while every value that ResetValues zeroes is zero (doubles within 0.0001).
    bool IsValid() override;

    // CBN_SELENDOK of the unit combo (IDC_UNIT_PERCENT to IDC_UNIT_MM): the edit's number goes into the value
    // of the unit shown before the pick, the edit then shows the picked unit's value.
    afx_msg void OnUnitSelEndOk(UINT id);
    // CBN_SELENDOK of the underlay combo (IDC_UNDERLAY_FIRST to IDC_UNDERLAY_LAST): the combo's id becomes
    // IDC_UNDERLAY_FIRST plus its index; the value is taken when the bar is read back.
    afx_msg void OnUnderlaySelEndOk(UINT id);

protected:
    virtual void DescribeParts(TBFillParts& parts) = 0;

private:
    // The bar's parts with the values of its edits.
    void Describe(TBFillParts& parts);
};

// The controls of group 1 of the bars with a unit pair: the unit combo (percent, millimetres) and
// its edit IDC_ROW_END_ADJUSTMENT, and setting IDC_ROW_END_SETTING.
struct TBFillUnitControls {
    CStaticCoverSep cover;
    CBitmapComboBox unitCombo;
    CTBStitchEdit unitEdit;
    CBitmapLabel label16503;
    CTBStitchEdit edit16504;
};

// A group of one or two labelled edits.
struct TBFillEditControls {
    CStaticCoverSep cover;
    CBitmapLabel label1;
    CTBStitchEdit edit1;
    CBitmapLabel label2;
    CTBStitchEdit edit2;
};

// The underlay: spacing IDC_UNDERLAY_SPACING and the picture combo IDC_UNDERLAY_FIRST to IDC_UNDERLAY_LAST
// (no, one, two layers), then the inset IDC_UNDERLAY_INSET and the stitch length IDC_UNDERLAY_STITCH_LENGTH.
struct TBFillUnderlayControls {
    CStaticCoverSep cover;
    CBitmapLabel label16511;
    CTBStitchEdit edit16512;
    CBitmapLabel label16513;
    CBitmapComboBox combo;
    TBFillEditControls inset;
};

// The controls of the column and pattern-fill bars.
struct TBFillColumnControls {
    TBFillUnitControls unit;
    TBFillEditControls angle; // IDC_ANGLE
    TBFillUnderlayControls underlay;
    TBFillEditControls length; // IDC_STITCH_LENGTH, IDC_ROW_SPACING
};

class CTBStitch_Fill_Fill : public CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_Fill>
{
    DECLARE_DYNAMIC(CTBStitch_Fill_Fill)
public:
    TBFillUnitControls unit;
    TBFillEditControls offset; // IDC_OFFSET_CYCLE, IDC_ROW_SHIFT
    TBFillEditControls angle;  // IDC_ANGLE
    TBFillUnderlayControls underlay;
    TBFillEditControls length; // IDC_STITCH_LENGTH, IDC_ROW_SPACING

protected:
    void DescribeParts(TBFillParts& parts) override;
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Fill_FillBleeds : public CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_FillBleeds>
{
public:
    // A bleeds fill starts with the stitch flag 1 and tie-off mode 2.
    CTBStitch_Fill_FillBleeds();

    TBFillUnitControls unit;
    TBFillEditControls offset; // IDC_OFFSET_CYCLE, IDC_ROW_SHIFT
    TBFillEditControls angle;  // IDC_ANGLE
    TBFillEditControls bleeds; // IDC_FIRST_BLEED, IDC_SECOND_BLEED
    TBFillEditControls length; // IDC_STITCH_LENGTH, IDC_ROW_SPACING

protected:
    void DescribeParts(TBFillParts& parts) override;
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Fill_ColumnBleeds : public CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_ColumnBleeds>
{
public:
    TBFillEditControls bleeds; // IDC_FIRST_BLEED, IDC_SECOND_BLEED
    TBFillEditControls length; // IDC_STITCH_LENGTH, IDC_ROW_SPACING
    TBFillEditControls angle;  // IDC_ANGLE

protected:
    void DescribeParts(TBFillParts& parts) override;
};

class CTBStitch_Fill_Column : public CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_Column>
{
public:
    TBFillColumnControls controls;

protected:
    void DescribeParts(TBFillParts& parts) override;
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Fill_PatternFill : public CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_PatternFill>
{
public:
    TBFillColumnControls controls;

protected:
    void DescribeParts(TBFillParts& parts) override;
    DECLARE_MESSAGE_MAP()
};

// The gradual fill's bar: a special-family bar whose row spacing is the family's.
class CTBStitch_Special_Gradual : public CTBStitchFillOf<CTBStitch_Special, CTBValues_Special_Gradual>
{
public:
    TBFillUnitControls unit;
    TBFillEditControls offset;  // IDC_OFFSET_CYCLE, IDC_ROW_SHIFT
    TBFillEditControls spacing; // IDC_SECOND_ROW_SPACING (second row spacing), IDC_ANGLE (angle)
    TBFillEditControls length;  // IDC_STITCH_LENGTH, IDC_ROW_SPACING

protected:
    void DescribeParts(TBFillParts& parts) override;
    DECLARE_MESSAGE_MAP()
};

// The Melco fill's bar: the family's stitch length, row spacing and angle only.
class CTBStitch_Fill_Melco : public CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_Melco>
{
public:
    TBFillEditControls length; // IDC_STITCH_LENGTH, IDC_ROW_SPACING
    TBFillEditControls angle;  // IDC_ANGLE

protected:
    void DescribeParts(TBFillParts& parts) override;
};
