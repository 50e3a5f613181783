// The lettering parameter bars: their control groups, the exchange between the controls and the
// value block, and the unit and picture choices.
#include "interfacetool/tbfont.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/tbids.h"
#include "interfacetool/unitbox.h"

#include <iterator>
#include <vector>

namespace
{
const UINT kUnitId = 16500;           // the unit combo and its edit: 16500 percent, 16501 millimetres
const UINT kUnderlayId = 16514;       // three underlay pictures: 16514 to 16516
const UINT kRadialUnderlayId = 16535; // nine underlay pictures: 16535 to 16543
const UINT kBorderTypeId = 16556;     // six pictures: 16556 to 16561
const int kUnitPictures[] = {166, 183};
const int kUnderlayPictures[] = {184, 185, 186};
const int kRadialUnderlayPictures[] = {184, 192, 193, 194, 195, 196, 197, 198, 199};
const int kBorderTypePictures[] = {IDB_PICK_LETTERING_1, IDB_PICK_LETTERING_2, IDB_PICK_LETTERING_3,
                                   IDB_PICK_LETTERING_4, IDB_PICK_LETTERING_5, IDB_PICK_LETTERING_6};
// The list of the column and radial bars' picture combos reaches this far below the slot.
const int kLongDropList = 200;

void lengthenDropList(CComboBox& combo)
{
    CRect r;
    combo.GetWindowRect(&r);
    combo.SetWindowPos(NULL, 0, 0, r.Width(), r.Height() + kLongDropList,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The lettering bars' own options are the option bar's buttons from the fourth on, read even while
// the bar is disabled.
const int kFirstOwnOption = 3;

// The bleed mode of the bleeds bars.
void readBleedDirection(CTBStitch* bar, int& direction)
{
    tbReadOptions(bar->m_pOptionBar,
                  {tbOption(ID_OPTION_BLEED_LEFT, direction, -1),
                   tbOption(ID_OPTION_BLEED_MIDDLE, direction, 0),
                   tbOption(ID_OPTION_BLEED_RIGHT, direction, 1)},
                  kFirstOwnOption);
}

// A unit picked in the combo: the edit's number goes into the value of the unit shown before the
// pick, the picked unit's value is shown with its format and kind.
void pickUnit(CComboBox& combo, CStNumEdit& edit, BYTE* isPercent, double* percent, double* distance)
{
    int wholeUnit = *isPercent;
    UnitComboSelEndOk(&combo, &edit, percent, distance, &wholeUnit, kUnitId);
    *isPercent = (BYTE)(wholeUnit != 0);
}

// A picture chosen in the combo: its id becomes the first id plus the choice.
void pickPicture(CComboBox& combo, UINT firstId)
{
    CTBStitch::ShowPictureIndex(&combo, firstId, combo.GetCurSel());
}
} // namespace

// ---- CTBStitch_Font_Radial ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_Radial, CTBStitch_Font_Radial::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_RADIAL_UNDERLAY_FIRST, IDC_RADIAL_UNDERLAY_LAST, OnUnderlayPicked)
END_MESSAGE_MAP()

int CTBStitch_Font_Radial::CreateControls()
{
    TBControlGroup groups[] = {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eUnderlaySpacing, 16512, &m_labels[1], &m_cUnderlay,
                kRadialUnderlayId),
        tbGroup(&m_covers[1], 59, &m_labels[2], &m_eUnderlayPercent, 16518, &m_labels[3],
                &m_eUnderlayStitchLength, 16520),
        tbGroup(&m_covers[2], 59, &m_labels[4], &m_eStitchLength, 16522, &m_labels[5], &m_eSpacing, 16524),
        tbGroup(&m_covers[3], 59, &m_labels[6], &m_eWidth, 16530, &m_labels[7], &m_eMaxSpacing, 16534),
        {&m_covers[4], 77, {&m_cUnit, &m_eAdjust, NULL, NULL}, {3, 2, 0, 0}, {kUnitId, 16502, 0, 0}},
    };
    if (!CreateControlGroups(groups, (int)(sizeof groups / sizeof groups[0])))
        return 0;
    m_eUnderlaySpacing.SetRangeKind(18);
    m_eUnderlayPercent.SetRangeKind(19);
    m_eUnderlayStitchLength.SetRangeKind(20);
    m_eStitchLength.SetRangeKind(17);
    m_eSpacing.SetRangeKind(16);
    m_eWidth.SetRangeKind(24);
    m_eMaxSpacing.SetRangeKind(25);
    m_eAdjust.SetRangeKind(3);
    tbAddPictures(m_cUnderlay, kRadialUnderlayPictures, (int)std::size(kRadialUnderlayPictures));
    lengthenDropList(m_cUnderlay);
    tbAddPictures(m_cUnit, kUnitPictures, (int)std::size(kUnitPictures));
    Values.AdjustIsPercent = 1;
    InstallToolTips();
    return 1;
}

std::vector<TBField> CTBStitch_Font_Radial::fields()
{
    CTBValues_Font_Radial& v = Values;
    return {tbClearedField(v.AdjustIsPercent),
            tbField(v.UnderlaySpacing, m_eUnderlaySpacing),
            tbPictureField(v.UnderlayKind, m_cUnderlay, kRadialUnderlayId),
            tbField(v.UnderlayPercent, m_eUnderlayPercent),
            tbField(v.UnderlayStitchLength, m_eUnderlayStitchLength),
            tbField(v.StitchLength, m_eStitchLength),
            tbField(v.Spacing, m_eSpacing),
            tbField(v.Width, m_eWidth, false),
            tbField(v.MaxSpacing, m_eMaxSpacing),
            tbClearedField(v.AdjustPercent),
            tbClearedField(v.AdjustDistance)};
}

int CTBStitch_Font_Radial::ShowValues(bool save)
{
    CTBStitch_Font::ShowValues(save);
    CTBValues_Font_Radial& v = Values;
    if (save) {
        tbReadOptions(m_pOptionBar,
                      {tbOption(ID_OPTION_LETTERING_CLAMP_ON, v.FlagB, 1),
                       tbOption(ID_OPTION_LETTERING_CLAMP_OFF, v.FlagB, 0),
                       tbOption(ID_OPTION_TWO_LINES_FIXED, v.FlagA, 0),
                       tbOption(ID_OPTION_TWO_LINES_FREE, v.FlagA, 1),
                       tbOption(ID_OPTION_RADIAL_OPTION_ON, v.FlagC, 1),
                       tbOption(ID_OPTION_RADIAL_OPTION_OFF, v.FlagC, 0)},
                      kFirstOwnOption);
    }
    if (m_eAdjust.m_hWnd == NULL)
        return 1;
    tbExchangeFields(fields(), save);
    if (save)
        tbReadUnit(m_cUnit, m_eAdjust, &v.AdjustIsPercent, &v.AdjustPercent, &v.AdjustDistance);
    else
        SetUnitEditValue(&m_cUnit, &m_eAdjust, v.AdjustPercent, v.AdjustDistance, v.AdjustIsPercent, kUnitId);
    return 1;
}

void CTBStitch_Font_Radial::ResetValues()
{
    tbClearFields(fields());
}

bool CTBStitch_Font_Radial::IsValid()
{
    return CTBStitch_Font::IsValid() && tbFieldsCleared(fields());
}

void CTBStitch_Font_Radial::OnUnitPicked(UINT)
{
    pickUnit(m_cUnit, m_eAdjust, &Values.AdjustIsPercent, &Values.AdjustPercent, &Values.AdjustDistance);
}

void CTBStitch_Font_Radial::OnUnderlayPicked(UINT)
{
    pickPicture(m_cUnderlay, kRadialUnderlayId);
}

// ---- CTBStitch_Font_Fill ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_Fill, CTBStitch_Font_Fill::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlayPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_BORDER_TYPE_FIRST, IDC_BORDER_TYPE_LAST, OnBorderTypePicked)
END_MESSAGE_MAP()

int CTBStitch_Font_Fill::CreateControls()
{
    TBControlGroup groups[] = {
        {&m_covers[0],
         77,
         {&m_cUnit, &m_eAdjust, &m_labels[0], &m_eExtraPercent},
         {3, 2, 1, 2},
         {kUnitId, 16502, tbLabelOf(16504), 16504}},
        tbGroup(&m_covers[1], 59, &m_labels[1], &m_eDivisions, 16506, &m_labels[2], &m_eAuxLength, 16508),
        tbGroup(&m_covers[2], 59, &m_labels[3], &m_eWidth, 16530, &m_labels[4], &m_eAngle, 16510),
        tbGroup(&m_covers[3], 59, &m_labels[5], &m_eUnderlaySpacing, 16512, &m_labels[6], &m_cUnderlay,
                kUnderlayId),
        tbGroup(&m_covers[4], 59, &m_labels[7], &m_eUnderlayPercent, 16518, &m_labels[8],
                &m_eUnderlayStitchLength, 16520),
        tbGroup(&m_covers[5], 59, &m_labels[9], &m_eStitchLength, 16522, &m_labels[10], &m_eSpacing, 16524),
        tbGroup(&m_covers[6], 59, &m_labels[11], &m_eBorderWidth, 16563, &m_labels[12], &m_cBorderType,
                kBorderTypeId),
        tbGroup(&m_covers[7], 59, &m_labels[13], &m_eBorderStitchLength, 16562, &m_labels[14],
                &m_eBorderSpacing, 16567),
    };
    if (!CreateControlGroups(groups, (int)(sizeof groups / sizeof groups[0])))
        return 0;
    m_eAdjust.SetRangeKind(3);
    m_eExtraPercent.SetRangeKind(2);
    m_eDivisions.SetRangeKind(6);
    m_eAuxLength.SetRangeKind(5);
    m_eWidth.SetRangeKind(24);
    m_eAngle.SetRangeKind(7);
    m_eUnderlaySpacing.SetRangeKind(18);
    m_eUnderlayPercent.SetRangeKind(19);
    m_eUnderlayStitchLength.SetRangeKind(20);
    m_eStitchLength.SetRangeKind(17);
    m_eSpacing.SetRangeKind(16);
    m_eBorderWidth.SetRangeKind(32);
    m_eBorderStitchLength.SetRangeKind(31);
    m_eBorderSpacing.SetRangeKind(33);
    tbAddPictures(m_cUnit, kUnitPictures, (int)std::size(kUnitPictures));
    tbAddPictures(m_cUnderlay, kUnderlayPictures, (int)std::size(kUnderlayPictures));
    tbAddPictures(m_cBorderType, kBorderTypePictures, (int)std::size(kBorderTypePictures));
    InstallToolTips();
    return 1;
}

std::vector<TBField> CTBStitch_Font_Fill::fields()
{
    CTBValues_Font_Fill& v = Values;
    return {tbClearedField(v.AdjustIsPercent),
            tbClearedField(v.AdjustPercent),
            tbClearedField(v.AdjustDistance),
            tbField(v.ExtraPercent, m_eExtraPercent),
            tbField(v.Divisions, m_eDivisions),
            tbField(v.AuxLength, m_eAuxLength),
            tbField(v.Width, m_eWidth, false),
            tbField(v.Angle, m_eAngle),
            tbField(v.UnderlaySpacing, m_eUnderlaySpacing),
            tbPictureField(v.UnderlayMode, m_cUnderlay, kUnderlayId),
            tbField(v.UnderlayPercent, m_eUnderlayPercent),
            tbField(v.UnderlayStitchLength, m_eUnderlayStitchLength),
            tbField(v.StitchLength, m_eStitchLength),
            tbField(v.Spacing, m_eSpacing),
            tbField(v.BorderWidth, m_eBorderWidth),
            tbPictureField(v.BorderType, m_cBorderType, kBorderTypeId),
            tbField(v.BorderStitchLength, m_eBorderStitchLength),
            tbField(v.BorderSpacing, m_eBorderSpacing)};
}

int CTBStitch_Font_Fill::ShowValues(bool save)
{
    CTBStitch_Font::ShowValues(save);
    if (m_eAdjust.m_hWnd == NULL)
        return 1;
    CTBValues_Font_Fill& v = Values;
    if (save)
        tbReadUnit(m_cUnit, m_eAdjust, &v.AdjustIsPercent, &v.AdjustPercent, &v.AdjustDistance);
    else
        SetUnitEditValue(&m_cUnit, &m_eAdjust, v.AdjustPercent, v.AdjustDistance, v.AdjustIsPercent, kUnitId);
    tbExchangeFields(fields(), save);
    return 1;
}

void CTBStitch_Font_Fill::ResetValues()
{
    tbClearFields(fields());
}

bool CTBStitch_Font_Fill::IsValid()
{
    return CTBStitch_Font::IsValid() && tbFieldsCleared(fields());
}

void CTBStitch_Font_Fill::OnUnitPicked(UINT)
{
    pickUnit(m_cUnit, m_eAdjust, &Values.AdjustIsPercent, &Values.AdjustPercent, &Values.AdjustDistance);
}

void CTBStitch_Font_Fill::OnUnderlayPicked(UINT)
{
    pickPicture(m_cUnderlay, kUnderlayId);
}

void CTBStitch_Font_Fill::OnBorderTypePicked(UINT)
{
    pickPicture(m_cBorderType, kBorderTypeId);
}

// ---- CTBStitch_Font_Column ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_Column, CTBStitch_Font_Column::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlayPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_BORDER_TYPE_FIRST, IDC_BORDER_TYPE_LAST, OnBorderTypePicked)
END_MESSAGE_MAP()

int CTBStitch_Font_Column::CreateControls()
{
    TBControlGroup groups[] = {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eUnderlaySpacing, 16512, &m_labels[1], &m_cUnderlay,
                kUnderlayId),
        tbGroup(&m_covers[1], 59, &m_labels[2], &m_eUnderlayPercent, 16518, &m_labels[3],
                &m_eUnderlayStitchLength, 16520),
        tbGroup(&m_covers[2], 59, &m_labels[4], &m_eStitchLength, 16522, &m_labels[5], &m_eSpacing, 16524),
        tbGroup(&m_covers[3], 59, &m_labels[6], &m_eWidth, 16530, &m_labels[7], &m_eAngle, 16510),
        tbGroup(&m_covers[4], 59, &m_labels[8], &m_eBorderWidth, 16563, &m_labels[9], &m_cBorderType,
                kBorderTypeId),
        tbGroup(&m_covers[5], 59, &m_labels[10], &m_eBorderStitchLength, 16562, &m_labels[11],
                &m_eBorderSpacing, 16567),
    };
    if (!CreateControlGroups(groups, (int)(sizeof groups / sizeof groups[0])))
        return 0;
    tbAddPictures(m_cUnderlay, kUnderlayPictures, (int)std::size(kUnderlayPictures));
    lengthenDropList(m_cUnderlay);
    tbAddPictures(m_cBorderType, kBorderTypePictures, (int)std::size(kBorderTypePictures));
    lengthenDropList(m_cBorderType);
    return 1;
}

std::vector<TBField> CTBStitch_Font_Column::fields()
{
    CTBValues_Font_Column& v = Values;
    return {tbField(v.UnderlaySpacing, m_eUnderlaySpacing),
            tbPictureField(v.UnderlayMode, m_cUnderlay, kUnderlayId),
            tbField(v.UnderlayPercent, m_eUnderlayPercent),
            tbField(v.UnderlayStitchLength, m_eUnderlayStitchLength),
            tbField(v.StitchLength, m_eStitchLength),
            tbField(v.Spacing, m_eSpacing),
            tbField(v.Width, m_eWidth),
            tbField(v.Angle, m_eAngle),
            tbField(v.BorderWidth, m_eBorderWidth),
            tbPictureField(v.BorderType, m_cBorderType, kBorderTypeId),
            tbField(v.BorderStitchLength, m_eBorderStitchLength),
            tbField(v.BorderSpacing, m_eBorderSpacing)};
}

int CTBStitch_Font_Column::ShowValues(bool save)
{
    CTBStitch_Font::ShowValues(save);
    if (save) {
        tbReadOptions(m_pOptionBar,
                      {tbOption(ID_OPTION_COLUMN_SHORT_STITCHES_ON, Values.ShortStitchOption, 1),
                       tbOption(ID_OPTION_COLUMN_SHORT_STITCHES_OFF, Values.ShortStitchOption, 0)},
                      kFirstOwnOption);
    }
    if (m_eAngle.m_hWnd == NULL)
        return 1;
    tbExchangeFields(fields(), save);
    return 1;
}

void CTBStitch_Font_Column::ResetValues()
{
    // Every value but the column flag of the option bar.
    tbClearFields(fields());
}

bool CTBStitch_Font_Column::IsValid()
{
    return CTBStitch_Font::IsValid() && tbFieldsCleared(fields());
}

void CTBStitch_Font_Column::OnUnderlayPicked(UINT)
{
    pickPicture(m_cUnderlay, kUnderlayId);
}

void CTBStitch_Font_Column::OnBorderTypePicked(UINT)
{
    pickPicture(m_cBorderType, kBorderTypeId);
}

// ---- CTBStitch_Font_FillBleeds ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_FillBleeds, CTBStitch_Font_FillBleeds::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitPicked)
END_MESSAGE_MAP()

int CTBStitch_Font_FillBleeds::CreateControls()
{
    UINT unitId = Values.AdjustIsPercent ? kUnitId : kUnitId + 1;
    TBControlGroup groups[] = {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eBleedsB, 16526, &m_labels[1], &m_eBleedsA, 16528),
        {&m_covers[1],
         77,
         {&m_cUnit, &m_eAdjust, &m_labels[2], &m_eExtraPercent},
         {3, 2, 1, 2},
         {unitId, 16502, tbLabelOf(16504), 16504}},
        tbGroup(&m_covers[2], 59, &m_labels[3], &m_eDivisions, 16506, &m_labels[4], &m_eAuxLength, 16508),
        tbGroup(&m_covers[3], 59, &m_labels[5], &m_eAngle, 16510),
        tbGroup(&m_covers[4], 59, &m_labels[6], &m_eStitchLength, 16522, &m_labels[7], &m_eSpacing, 16524),
    };
    if (!CreateControlGroups(groups, (int)(sizeof groups / sizeof groups[0])))
        return 0;
    // Kind 0 is the edits' own rule, decimals 0 to 10.
    m_eExtraPercent.SetRangeKind(0);
    m_eDivisions.SetRangeKind(0);
    m_eAngle.SetRangeKind(0);
    m_eBleedsB.SetRange(false, 0, 100);
    m_eBleedsA.SetRange(false, 0, 100);
    tbAddPictures(m_cUnit, kUnitPictures, (int)std::size(kUnitPictures));
    m_cUnit.SetCurSel(Values.AdjustIsPercent ? 0 : 1);
    return 1;
}

std::vector<TBField> CTBStitch_Font_FillBleeds::fields()
{
    CTBValues_Font_FillBleeds& v = Values;
    return {tbField(v.BleedsPercentB, m_eBleedsB),
            tbField(v.BleedsPercentA, m_eBleedsA),
            tbClearedField(v.AdjustIsPercent),
            tbClearedField(v.AdjustPercent),
            tbClearedField(v.AdjustDistance),
            tbWholeField(v.ExtraPercent, m_eExtraPercent),
            tbField(v.Divisions, m_eDivisions),
            tbField(v.AuxLength, m_eAuxLength),
            tbField(v.Angle, m_eAngle),
            tbField(v.StitchLength, m_eStitchLength),
            tbField(v.Spacing, m_eSpacing)};
}

int CTBStitch_Font_FillBleeds::ShowValues(bool save)
{
    CTBStitch_Font::ShowValues(save);
    CTBValues_Font_FillBleeds& v = Values;
    if (save)
        readBleedDirection(this, v.BleedDirection);
    if (m_eAdjust.m_hWnd == NULL)
        return 1;
    tbExchangeFields(fields(), save);
    if (save) {
        tbReadUnit(m_cUnit, m_eAdjust, &v.AdjustIsPercent, &v.AdjustPercent, &v.AdjustDistance);
    } else {
        // The unit shown by the combo's selection and id; the edit keeps its own id and kind.
        int unit = v.AdjustIsPercent ? 0 : 1;
        m_cUnit.SetCurSel(unit);
        m_cUnit.SetDlgCtrlID(kUnitId + unit);
        tbShowDouble(m_eAdjust, v.AdjustIsPercent ? v.AdjustPercent : v.AdjustDistance);
    }
    return 1;
}

void CTBStitch_Font_FillBleeds::ResetValues()
{
    // Every value but the bleed mode of the option bar.
    tbClearFields(fields());
}

bool CTBStitch_Font_FillBleeds::IsValid()
{
    return CTBStitch_Font::IsValid() && tbFieldsCleared(fields());
}

void CTBStitch_Font_FillBleeds::OnUnitPicked(UINT)
{
    pickUnit(m_cUnit, m_eAdjust, &Values.AdjustIsPercent, &Values.AdjustPercent, &Values.AdjustDistance);
}

// ---- CTBStitch_Font_ColumnBleeds ----

int CTBStitch_Font_ColumnBleeds::CreateControls()
{
    TBControlGroup groups[] = {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eBleedsB, 16526, &m_labels[1], &m_eBleedsA, 16528),
        tbGroup(&m_covers[1], 59, &m_labels[2], &m_eAngle, 16510),
        tbGroup(&m_covers[2], 59, &m_labels[3], &m_eStitchLength, 16522, &m_labels[4], &m_eSpacing, 16524),
    };
    if (!CreateControlGroups(groups, (int)(sizeof groups / sizeof groups[0])))
        return 0;
    m_eBleedsB.SetRange(false, 0, 100);
    m_eBleedsA.SetRange(false, 0, 100);
    return 1;
}

std::vector<TBField> CTBStitch_Font_ColumnBleeds::fields()
{
    CTBValues_Font_ColumnBleeds& v = Values;
    return {tbField(v.BleedsPercentB, m_eBleedsB), tbField(v.BleedsPercentA, m_eBleedsA),
            tbField(v.Angle, m_eAngle), tbField(v.StitchLength, m_eStitchLength),
            tbField(v.Spacing, m_eSpacing)};
}

int CTBStitch_Font_ColumnBleeds::ShowValues(bool save)
{
    CTBStitch_Font::ShowValues(save);
    if (save)
        readBleedDirection(this, Values.BleedDirection);
    if (m_eAngle.m_hWnd != NULL) {
        tbExchangeFields(fields(), save);
    }
    return 1;
}

void CTBStitch_Font_ColumnBleeds::ResetValues()
{
    // Every value but the bleed mode of the option bar.
    tbClearFields(fields());
}

bool CTBStitch_Font_ColumnBleeds::IsValid()
{
    return CTBStitch_Font::IsValid() && tbFieldsCleared(fields());
}
