// The fill-group parameter bars.
#include "interfacetool/tbfill.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/tbfields.h"
#include "interfacetool/tbids.h"
#include "interfacetool/unitbox.h"

#include <iterator>
#include <vector>

namespace
{
enum {
    kUnitComboId = IDC_UNIT_PERCENT,
    kUnitEditId = IDC_ROW_END_ADJUSTMENT,
    kUnderlayComboId = IDC_UNDERLAY_FIRST
};
// The range kind of the unit edit while it shows percent.
enum { kPercentKind = 3 };
} // namespace

// Everything a fill bar's protocol works on, listed by the bar's DescribeParts: the groups, whose
// edits show the values the tables of the bar's type bind to their ids (tbAddTableFields), and
// the values shown by other means.
struct TBFillParts {
    TBControlGroup groups[6] = {};
    int groupCount = 0;
    // The values with their controls; the unit pair's values and the underlay's index among them.
    std::vector<TBField> fields;

    // The unit pair (none when the combo is null). The tatami bar makes its combo at the unit
    // the flag names; the others make it in percent and set the flag to match.
    TBUnitPair unit = {};
    bool unitFollowsFlag = false;

    // The underlay combo (none when null).
    CBitmapComboBox* underlayCombo = NULL;
    int underlayDropHeight = 100;

    std::vector<TBOption> options;
    bool optionsNeedEnabledBar = false;
    bool toolTips = false;
};

namespace
{
TBControlGroup& nextGroup(TBFillParts& parts, const TBControlGroup& group)
{
    TBControlGroup& added = parts.groups[parts.groupCount++];
    added = group;
    return added;
}

// A group of one or two labelled edits, 59 pixels wide.
void addEdits(TBFillParts& parts, TBFillEditControls& c, UINT first, UINT second = 0)
{
    if (second != 0)
        nextGroup(parts, tbGroup(&c.cover, 59, &c.label1, &c.edit1, first, &c.label2, &c.edit2, second));
    else
        nextGroup(parts, tbGroup(&c.cover, 59, &c.label1, &c.edit1, first));
}

// Group 1: the unit pair and setting IDC_ROW_END_SETTING, 77 pixels wide.
void addUnit(TBFillParts& parts, TBFillUnitControls& c, CTBValues& v)
{
    nextGroup(parts, tbUnitGroup(&c.cover, &c.unitCombo, kUnitComboId, &c.unitEdit, &c.label16503,
                                 &c.edit16504, IDC_ROW_END_SETTING));
    parts.unit = tbUnitPair(v, c.unitCombo, c.unitEdit);
    tbAddUnitFields(parts.unit, parts.fields);
}

// Rows per offset cycle and row shift.
void addOffset(TBFillParts& parts, TBFillEditControls& c)
{
    addEdits(parts, c, IDC_OFFSET_CYCLE, IDC_ROW_SHIFT);
}

// The underlay: spacing and combo, then inset and stitch length. The tatami bar's combo takes the
// id of the index shown (takesId).
template <class V> void addUnderlay(TBFillParts& parts, TBFillUnderlayControls& c, V& v, bool takesId = false)
{
    nextGroup(parts, tbGroup(&c.cover, 59, &c.label16511, &c.edit16512, IDC_UNDERLAY_SPACING, &c.label16513,
                             &c.combo, kUnderlayComboId));
    parts.underlayCombo = &c.combo;
    parts.fields.push_back(tbPictureField(v.UnderlayMode, c.combo, takesId ? kUnderlayComboId : 0));
    addEdits(parts, c.inset, IDC_UNDERLAY_INSET, IDC_UNDERLAY_STITCH_LENGTH);
}

// Stitch length and row spacing.
void addLength(TBFillParts& parts, TBFillEditControls& c)
{
    addEdits(parts, c, IDC_STITCH_LENGTH, IDC_ROW_SPACING);
}

void addBleeds(TBFillParts& parts, TBFillEditControls& c)
{
    addEdits(parts, c, IDC_FIRST_BLEED, IDC_SECOND_BLEED);
}

void addAngle(TBFillParts& parts, TBFillEditControls& c)
{
    addEdits(parts, c, IDC_ANGLE);
}

// The groups of the column and pattern-fill bars.
template <class V> void addColumnGroups(TBFillParts& parts, TBFillColumnControls& c, V& v)
{
    addUnit(parts, c.unit, v);
    addAngle(parts, c.angle);
    addUnderlay(parts, c.underlay, v);
    addLength(parts, c.length);
}

template <class V> void addBleedModes(TBFillParts& parts, V& v)
{
    parts.options.push_back(tbOption(ID_OPTION_BLEED_LEFT, v.BleedDirection, -1));
    parts.options.push_back(tbOption(ID_OPTION_BLEED_MIDDLE, v.BleedDirection, 0));
    parts.options.push_back(tbOption(ID_OPTION_BLEED_RIGHT, v.BleedDirection, 1));
}

void addShortStitchOptions(TBFillParts& parts, BYTE& option)
{
    parts.options.push_back(tbOption(ID_OPTION_SHORT_STITCHES_OFF, option, 0));
    parts.options.push_back(tbOption(ID_OPTION_SHORT_STITCHES_ON, option, 1));
}

// The drop-down list of a combo made by the control groups reaches 100 pixels below it; a longer
// one is made by growing the combo's window until its list reaches as far as asked (the list
// follows the window's height less the field).
void setDropHeight(CComboBox* combo, int height)
{
    if (height == 100 || combo->m_hWnd == NULL)
        return;
    CRect list, window;
    combo->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
    combo->GetWindowRect(&window);
    const int target = list.bottom + height - 100;
    int windowHeight = list.Height() + window.Height() + height - 100;
    for (int step = 0; step < 2 && list.bottom != target; step++) {
        windowHeight += target - list.bottom;
        combo->SetWindowPos(NULL, 0, 0, window.Width(), windowHeight,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        combo->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
    }
}
} // namespace

template <class F, class V> void CTBStitchFillOf<F, V>::Describe(TBFillParts& parts)
{
    DescribeParts(parts);
    tbAddTableFields(this->Values, parts.groups, parts.groupCount, parts.fields);
}

template <class F, class V> int CTBStitchFillOf<F, V>::CreateControls()
{
    TBFillParts parts;
    DescribeParts(parts);
    int unitIndex = 0;
    if (parts.unit.combo != NULL && parts.unitFollowsFlag && *parts.unit.isPercent == 0)
        unitIndex = 1;
    if (parts.unit.combo != NULL)
        parts.groups[0].ids[0] = kUnitComboId + unitIndex;
    if (!this->CreateControlGroups(parts.groups, parts.groupCount))
        return 0;
    tbSetTableRanges(this->Values, parts.groups, parts.groupCount);
    if (parts.unit.combo != NULL) {
        tbAddPictures(*parts.unit.combo, kTBUnitPictures, (int)std::size(kTBUnitPictures));
        parts.unit.combo->SetCurSel(unitIndex);
        if (!parts.unitFollowsFlag)
            *parts.unit.isPercent = 1;
        parts.unit.edit->SetRangeKind(kPercentKind);
    }
    if (parts.underlayCombo != NULL) {
        tbAddPictures(*parts.underlayCombo, kTBFillUnderlayPictures, (int)std::size(kTBFillUnderlayPictures));
        setDropHeight(parts.underlayCombo, parts.underlayDropHeight);
    }
    if (parts.toolTips)
        this->InstallToolTips();
    return 1;
}

template <class F, class V> int CTBStitchFillOf<F, V>::ShowValues(bool save)
{
    F::ShowValues(save);
    TBFillParts parts;
    Describe(parts);
    if (save) {
        tbReadOptions(this->m_pOptionBar, parts.options, 2, 0, parts.optionsNeedEnabledBar);
        if (parts.unit.combo != NULL && parts.unit.combo->m_hWnd != NULL)
            tbReadUnit(parts.unit);
    } else if (parts.unit.combo != NULL) {
        SetUnitEditValue(parts.unit.combo, parts.unit.edit, *parts.unit.percent, *parts.unit.distance,
                         *parts.unit.isPercent, kUnitComboId);
    }
    tbExchangeFields(parts.fields, save);
    return 1;
}

template <class F, class V> void CTBStitchFillOf<F, V>::ResetValues()
{
    TBFillParts parts;
    Describe(parts);
    tbClearFields(parts.fields);
}

template <class F, class V> bool CTBStitchFillOf<F, V>::IsValid()
{
    if (!F::IsValid())
        return false;
    TBFillParts parts;
    Describe(parts);
    return tbFieldsCleared(parts.fields);
}

template <class F, class V> void CTBStitchFillOf<F, V>::OnUnitSelEndOk(UINT)
{
    TBFillParts parts;
    Describe(parts);
    if (parts.unit.combo == NULL)
        return;
    pickUnit(parts.unit, kUnitComboId);
}

template <class F, class V> void CTBStitchFillOf<F, V>::OnUnderlaySelEndOk(UINT)
{
    TBFillParts parts;
    Describe(parts);
    if (parts.underlayCombo != NULL)
        this->ShowPictureIndex(parts.underlayCombo, kUnderlayComboId, parts.underlayCombo->GetCurSel());
}

template class CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_Fill>;
template class CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_FillBleeds>;
template class CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_ColumnBleeds>;
template class CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_Column>;
template class CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_PatternFill>;
template class CTBStitchFillOf<CTBStitch_Special, CTBValues_Special_Gradual>;
template class CTBStitchFillOf<CTBStitch_Fill, CTBValues_Fill_Melco>;

// ---- the bars ----

IMPLEMENT_DYNAMIC(CTBStitch_Fill_Fill, CTBStitch_Fill)

BEGIN_MESSAGE_MAP(CTBStitch_Fill_Fill, CTBStitch_Fill)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Fill_Fill::DescribeParts(TBFillParts& parts)
{
    addUnit(parts, unit, Values);
    parts.unitFollowsFlag = true;
    addOffset(parts, offset);
    addAngle(parts, angle);
    addUnderlay(parts, underlay, Values, true);
    parts.underlayDropHeight = 200;
    addLength(parts, length);
    addShortStitchOptions(parts, Values.ShortStitchOption);
    parts.optionsNeedEnabledBar = true;
    parts.toolTips = true;
}

BEGIN_MESSAGE_MAP(CTBStitch_Fill_FillBleeds, CTBStitch_Fill)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
END_MESSAGE_MAP()

CTBStitch_Fill_FillBleeds::CTBStitch_Fill_FillBleeds()
{
    Values.m_bStitchFlag = 1;
    Values.m_nTieOffMode = 2;
}

void CTBStitch_Fill_FillBleeds::DescribeParts(TBFillParts& parts)
{
    addUnit(parts, unit, Values);
    addOffset(parts, offset);
    addAngle(parts, angle);
    addBleeds(parts, bleeds);
    addLength(parts, length);
    addBleedModes(parts, Values);
    parts.optionsNeedEnabledBar = true;
    parts.toolTips = true;
}

void CTBStitch_Fill_ColumnBleeds::DescribeParts(TBFillParts& parts)
{
    addBleeds(parts, bleeds);
    addLength(parts, length);
    addAngle(parts, angle);
    addBleedModes(parts, Values);
}

BEGIN_MESSAGE_MAP(CTBStitch_Fill_Column, CTBStitch_Fill)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Fill_Column::DescribeParts(TBFillParts& parts)
{
    addColumnGroups(parts, controls, Values);
    parts.underlayDropHeight = 200;
    parts.options.push_back(tbOption(ID_OPTION_COLUMN_SHORT_STITCHES_ON, Values.ShortStitchOption, 1));
    parts.options.push_back(tbOption(ID_OPTION_COLUMN_SHORT_STITCHES_OFF, Values.ShortStitchOption, 0));
}

BEGIN_MESSAGE_MAP(CTBStitch_Fill_PatternFill, CTBStitch_Fill)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Fill_PatternFill::DescribeParts(TBFillParts& parts)
{
    addColumnGroups(parts, controls, Values);
    addShortStitchOptions(parts, Values.ShortStitchOption);
}

BEGIN_MESSAGE_MAP(CTBStitch_Special_Gradual, CTBStitch_Special)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Special_Gradual::DescribeParts(TBFillParts& parts)
{
    addUnit(parts, unit, Values);
    addOffset(parts, offset);
    addEdits(parts, spacing, IDC_SECOND_ROW_SPACING, IDC_ANGLE);
    addLength(parts, length);
    addShortStitchOptions(parts, Values.ShortStitchOption);
    for (int option = 1; option <= 4; option++)
        parts.options.push_back(
            tbOption(ID_OPTION_GRADIENT_RIGHT + option - 1, Values.GradientDirection, option));
}

void CTBStitch_Fill_Melco::DescribeParts(TBFillParts& parts)
{
    addLength(parts, length);
    addAngle(parts, angle);
    parts.toolTips = true;
}
