// The fill-group parameter bars.
#include "interfacetool/tbfill.h"

#include "Zuvo/unitbox.h"
#include "platform/decimal.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// How an edit shows its value and reads it back.
enum TBFillFormat : BYTE {
    kIntFormat,     // int, "%d", read as a whole number
    kAngleFormat,   // int, "%2d"
    kWholeFormat,   // double, "%d" of the value rounded half away from zero, read as a decimal
    kDecimalFormat, // double, "%.2f"
};

// One parameter of the bars: its edit's control id, its label and label bitmap, and its range
// kind. The same parameter has the same row in every bar.
struct ParamRow {
    UINT id;
    UINT labelId;
    int bitmap;
    int rangeKind;
};

const ParamRow kParams[] = {
    {16504, 16503, 167, 2},    // setting 16504
    {16506, 16505, 174, 6},    // rows per offset cycle
    {16508, 16507, 175, 5},    // row shift
    {16510, 16509, 176, 7},    // angle
    {16512, 16511, 177, 18},   // underlay spacing
    {16518, 16517, 179, 19},   // underlay inset
    {16520, 16519, 180, 20},   // underlay stitch length
    {16522, 16521, 181, 17},   // stitch length
    {16524, 16523, 182, 16},   // row spacing
    {16526, 16525, 187, 9},    // first bleed percentage
    {16528, 16527, 188, 8},    // second bleed percentage
    {16566, 16572, 17727, 25}, // second row spacing
};

const ParamRow& paramRow(UINT id)
{
    for (const ParamRow& row : kParams)
        if (row.id == id)
            return row;
    return kParams[0];
}

// A value of the block bound to an edit.
struct Bound {
    UINT id; // 0: no edit
    TBFillFormat format;
    void* value;
};

Bound integer(UINT id, int* value)
{
    return {id, kIntFormat, value};
}
Bound whole(UINT id, double* value)
{
    return {id, kWholeFormat, value};
}
Bound decimal(UINT id, double* value)
{
    return {id, kDecimalFormat, value};
}

enum { kUnitComboId = 16500, kUnitEditId = 16502, kUnderlayComboId = 16514 };
enum { kPercentPicture = 166, kMillimetrePicture = 183 };
const int kUnderlayPictures[] = {184, 185, 186};
// The range kind of the unit edit while it shows percent.
enum { kPercentKind = 3 };

// A value the option bar sets: the option id and what it sets the value to.
struct OptionRow {
    UINT id;
    BYTE* byteValue; // or
    int* intValue;
    int value;
};
} // namespace

// Everything a fill bar's protocol works on, listed by the bar's DescribeParts.
struct TBFillParts {
    TBControlGroup groups[6] = {};
    int groupCount = 0;
    struct Value {
        CTBStitchEdit* edit;
        Bound bound;
    } values[12] = {};
    int valueCount = 0;

    // The unit pair (none when the combo is null). The tatami bar makes its combo at the unit
    // the flag names; the others make it in percent and set the flag to match.
    CBitmapComboBox* unitCombo = NULL;
    CTBStitchEdit* unitEdit = NULL;
    BYTE* unitFlag = NULL;
    double* percent = NULL;
    double* millimetres = NULL;
    bool unitFollowsFlag = false;

    // The underlay combo (none when null); the tatami bar gives it the id of the index shown.
    CBitmapComboBox* underlayCombo = NULL;
    int* underlay = NULL;
    bool underlayTakesId = false;
    int underlayDropHeight = 100;

    OptionRow options[7] = {};
    int optionCount = 0;
    bool optionsNeedEnabledBar = false;
    bool toolTips = false;

    void addValue(CTBStitchEdit* edit, Bound bound)
    {
        if (bound.id != 0)
            values[valueCount++] = {edit, bound};
    }
    void addOption(UINT id, BYTE* target, int value) { options[optionCount++] = {id, target, NULL, value}; }
    void addOption(UINT id, int* target, int value) { options[optionCount++] = {id, NULL, target, value}; }
};

namespace
{
void setSlot(TBControlGroup& group, int slot, CWnd* control, BYTE kind, DWORD id)
{
    group.controls[slot] = control;
    group.kinds[slot] = kind;
    group.ids[slot] = id;
}

void setLabelledEdit(TBControlGroup& group, int slot, CBitmapLabel& label, CTBStitchEdit& edit, UINT id)
{
    const ParamRow& row = paramRow(id);
    setSlot(group, slot, &label, 1, MAKELONG(row.labelId, row.bitmap));
    setSlot(group, slot + 1, &edit, 2, id);
}

TBControlGroup& nextGroup(TBFillParts& parts, CStaticCoverSep& cover, int width)
{
    TBControlGroup& group = parts.groups[parts.groupCount++];
    group = TBControlGroup{};
    group.cover = &cover;
    group.width = width;
    return group;
}

// A group of one or two labelled edits, 59 pixels wide.
void addEdits(TBFillParts& parts, TBFillEditControls& c, Bound first, Bound second = Bound{})
{
    TBControlGroup& group = nextGroup(parts, c.cover, 59);
    setLabelledEdit(group, 0, c.label1, c.edit1, first.id);
    parts.addValue(&c.edit1, first);
    if (second.id != 0) {
        setLabelledEdit(group, 2, c.label2, c.edit2, second.id);
        parts.addValue(&c.edit2, second);
    }
}

// Group 1: the unit pair and setting 16504, 77 pixels wide.
template <class V> void addUnit(TBFillParts& parts, TBFillUnitControls& c, V& v, Bound setting)
{
    TBControlGroup& group = nextGroup(parts, c.cover, 77);
    setSlot(group, 0, &c.unitCombo, 3, kUnitComboId);
    setSlot(group, 1, &c.unitEdit, 2, kUnitEditId);
    setLabelledEdit(group, 2, c.label16503, c.edit16504, setting.id);
    parts.addValue(&c.edit16504, setting);
    parts.unitCombo = &c.unitCombo;
    parts.unitEdit = &c.unitEdit;
    parts.unitFlag = &v.AdjustIsPercent;
    parts.percent = &v.AdjustPercent;
    parts.millimetres = &v.AdjustDistance;
}

// Rows per offset cycle and row shift.
template <class V> void addOffset(TBFillParts& parts, TBFillEditControls& c, V& v)
{
    addEdits(parts, c, integer(16506, &v.Divisions), decimal(16508, &v.AuxLength));
}

// The underlay: spacing and combo, then inset and stitch length.
template <class V> void addUnderlay(TBFillParts& parts, TBFillUnderlayControls& c, V& v)
{
    TBControlGroup& group = nextGroup(parts, c.cover, 59);
    setLabelledEdit(group, 0, c.label16511, c.edit16512, 16512);
    parts.addValue(&c.edit16512, decimal(16512, &v.UnderlaySpacing));
    setSlot(group, 2, &c.label16513, 1, MAKELONG(16513, 178));
    setSlot(group, 3, &c.combo, 3, kUnderlayComboId);
    parts.underlayCombo = &c.combo;
    parts.underlay = &v.UnderlayMode;
    addEdits(parts, c.inset, whole(16518, &v.UnderlayPercent), decimal(16520, &v.UnderlayStitchLength));
}

// Stitch length and row spacing.
template <class V> void addLength(TBFillParts& parts, TBFillEditControls& c, V& v)
{
    addEdits(parts, c, decimal(16522, &v.StitchLength), decimal(16524, &v.Spacing));
}

template <class V> void addBleeds(TBFillParts& parts, TBFillEditControls& c, V& v)
{
    addEdits(parts, c, integer(16526, &v.BleedsPercentB), integer(16528, &v.BleedsPercentA));
}

void addAngle(TBFillParts& parts, TBFillEditControls& c, int* angle)
{
    addEdits(parts, c, Bound{16510, kAngleFormat, angle});
}

// The groups of the column and pattern-fill bars.
template <class V> void addColumnGroups(TBFillParts& parts, TBFillColumnControls& c, V& v)
{
    addUnit(parts, c.unit, v, whole(16504, &v.ExtraPercent));
    addAngle(parts, c.angle, &v.Angle);
    addUnderlay(parts, c.underlay, v);
    addLength(parts, c.length, v);
}

template <class V> void addBleedModes(TBFillParts& parts, V& v)
{
    parts.addOption(17207, &v.BleedDirection, -1);
    parts.addOption(17208, &v.BleedDirection, 0);
    parts.addOption(17209, &v.BleedDirection, 1);
}

void addShortStitchOptions(TBFillParts& parts, BYTE* option)
{
    parts.addOption(17205, option, 0);
    parts.addOption(17206, option, 1);
}

// The whole number a text starts with, as atoi reads it; saturated to the int range.
int readInt(const CString& text)
{
    long value = std::strtol(text, NULL, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

// Rounded half away from zero and held within the int range.
int roundedWhole(double value)
{
    if (!(value > (double)INT_MIN - 0.5))
        return INT_MIN;
    if (!(value < (double)INT_MAX + 0.5))
        return INT_MAX;
    return (int)std::lround(value);
}

void showValue(CTBStitchEdit* edit, const Bound& bound)
{
    char text[64];
    switch (bound.format) {
    case kIntFormat:
        std::snprintf(text, sizeof text, "%d", *(int*)bound.value);
        break;
    case kAngleFormat:
        std::snprintf(text, sizeof text, "%2d", *(int*)bound.value);
        break;
    case kWholeFormat:
        std::snprintf(text, sizeof text, "%d", roundedWhole(*(double*)bound.value));
        break;
    case kDecimalFormat:
        std::snprintf(text, sizeof text, "%.2f", *(double*)bound.value);
        break;
    }
    edit->SetWindowText(text);
}

void readValue(CTBStitchEdit* edit, const Bound& bound)
{
    CString text;
    edit->GetWindowText(text);
    if (bound.format == kIntFormat || bound.format == kAngleFormat)
        *(int*)bound.value = readInt(text);
    else
        *(double*)bound.value = decimalValue(text);
}

void clearValue(const Bound& bound)
{
    if (bound.format == kIntFormat || bound.format == kAngleFormat)
        *(int*)bound.value = 0;
    else
        *(double*)bound.value = 0.0;
}

bool isZero(double value)
{
    return std::fabs(value) <= 0.0001;
}

bool valueIsZero(const Bound& bound)
{
    if (bound.format == kIntFormat || bound.format == kAngleFormat)
        return *(int*)bound.value == 0;
    return isZero(*(double*)bound.value);
}

// The option values from the option bar's buttons from the third on.
void readOptions(const TBFillParts& parts, CWnd* optionBar)
{
    CToolBar* bar = dynamic_cast<CToolBar*>(optionBar);
    if (parts.optionCount == 0 || bar == NULL || bar->m_hWnd == NULL)
        return;
    if (parts.optionsNeedEnabledBar && !bar->IsWindowEnabled())
        return;
    int count = bar->GetCount();
    for (int i = 2; i < count; i++) {
        UINT id = bar->GetItemID(i);
        for (int k = 0; k < parts.optionCount; k++) {
            const OptionRow& o = parts.options[k];
            if (o.id != id)
                continue;
            if (o.byteValue != NULL)
                *o.byteValue = (BYTE)o.value;
            else
                *o.intValue = o.value;
        }
    }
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

template <class F, class V> int CTBStitchFillOf<F, V>::CreateControls()
{
    TBFillParts parts;
    DescribeParts(parts);
    int unitIndex = 0;
    if (parts.unitCombo != NULL && parts.unitFollowsFlag && *parts.unitFlag == 0)
        unitIndex = 1;
    if (parts.unitCombo != NULL)
        parts.groups[0].ids[0] = kUnitComboId + unitIndex;
    if (!this->CreateControlGroups(parts.groups, parts.groupCount))
        return 0;
    for (int i = 0; i < parts.valueCount; i++)
        parts.values[i].edit->SetRangeKind(paramRow(parts.values[i].bound.id).rangeKind);
    if (parts.unitCombo != NULL) {
        parts.unitCombo->AddBitmap(MAKEINTRESOURCE(kPercentPicture));
        parts.unitCombo->AddBitmap(MAKEINTRESOURCE(kMillimetrePicture));
        parts.unitCombo->SetCurSel(unitIndex);
        if (!parts.unitFollowsFlag)
            *parts.unitFlag = 1;
        parts.unitEdit->SetRangeKind(kPercentKind);
    }
    if (parts.underlayCombo != NULL) {
        for (int picture : kUnderlayPictures)
            parts.underlayCombo->AddBitmap(MAKEINTRESOURCE(picture));
        parts.underlayCombo->SetCurSel(0);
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
    DescribeParts(parts);
    if (save) {
        readOptions(parts, this->m_pOptionBar);
        if (parts.unitCombo != NULL && parts.unitCombo->m_hWnd != NULL) {
            CString text;
            parts.unitEdit->GetWindowText(text);
            if (parts.unitCombo->GetCurSel() == 0) {
                *parts.unitFlag = 1;
                *parts.percent = decimalValue(text);
            } else {
                *parts.unitFlag = 0;
                *parts.millimetres = decimalValue(text);
            }
        }
        for (int i = 0; i < parts.valueCount; i++)
            if (parts.values[i].edit->m_hWnd != NULL)
                readValue(parts.values[i].edit, parts.values[i].bound);
        if (parts.underlayCombo != NULL && parts.underlayCombo->m_hWnd != NULL)
            *parts.underlay = this->ReadPictureIndex(parts.underlayCombo, *parts.underlay);
        return 1;
    }
    if (parts.unitCombo != NULL)
        SetUnitEditValue(parts.unitCombo, parts.unitEdit, *parts.percent, *parts.millimetres, *parts.unitFlag,
                         kUnitComboId);
    for (int i = 0; i < parts.valueCount; i++)
        if (parts.values[i].edit->m_hWnd != NULL)
            showValue(parts.values[i].edit, parts.values[i].bound);
    CBitmapComboBox* underlay = parts.underlayCombo;
    if (underlay != NULL && underlay->m_hWnd != NULL) {
        if (parts.underlayTakesId)
            this->ShowPictureIndex(underlay, kUnderlayComboId, *parts.underlay);
        else
            underlay->SetCurSel(
                *parts.underlay >= 0 && *parts.underlay < underlay->GetCount() ? *parts.underlay : -1);
    }
    return 1;
}

template <class F, class V> void CTBStitchFillOf<F, V>::ResetValues()
{
    TBFillParts parts;
    DescribeParts(parts);
    if (parts.unitFlag != NULL) {
        *parts.unitFlag = 0;
        *parts.percent = 0.0;
        *parts.millimetres = 0.0;
    }
    for (int i = 0; i < parts.valueCount; i++)
        clearValue(parts.values[i].bound);
    if (parts.underlay != NULL)
        *parts.underlay = 0;
}

template <class F, class V> bool CTBStitchFillOf<F, V>::IsValid()
{
    if (!F::IsValid())
        return false;
    TBFillParts parts;
    DescribeParts(parts);
    if (parts.unitFlag != NULL &&
        (*parts.unitFlag != 0 || !isZero(*parts.percent) || !isZero(*parts.millimetres)))
        return false;
    for (int i = 0; i < parts.valueCount; i++)
        if (!valueIsZero(parts.values[i].bound))
            return false;
    return parts.underlay == NULL || *parts.underlay == 0;
}

template <class F, class V> void CTBStitchFillOf<F, V>::OnUnitSelEndOk(UINT)
{
    TBFillParts parts;
    DescribeParts(parts);
    if (parts.unitCombo == NULL)
        return;
    int percent = *parts.unitFlag;
    UnitComboSelEndOk(parts.unitCombo, parts.unitEdit, parts.percent, parts.millimetres, &percent,
                      kUnitComboId);
    *parts.unitFlag = (BYTE)percent;
}

template <class F, class V> void CTBStitchFillOf<F, V>::OnUnderlaySelEndOk(UINT)
{
    TBFillParts parts;
    DescribeParts(parts);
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
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16514, 16516, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Fill_Fill::DescribeParts(TBFillParts& parts)
{
    addUnit(parts, unit, Values, whole(16504, &Values.ExtraPercent));
    parts.unitFollowsFlag = true;
    addOffset(parts, offset, Values);
    addAngle(parts, angle, &Values.Angle);
    addUnderlay(parts, underlay, Values);
    parts.underlayTakesId = true;
    parts.underlayDropHeight = 200;
    addLength(parts, length, Values);
    addShortStitchOptions(parts, &Values.ShortStitchOption);
    parts.optionsNeedEnabledBar = true;
    parts.toolTips = true;
}

BEGIN_MESSAGE_MAP(CTBStitch_Fill_FillBleeds, CTBStitch_Fill)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
END_MESSAGE_MAP()

CTBStitch_Fill_FillBleeds::CTBStitch_Fill_FillBleeds()
{
    Values.m_bStitchFlag = 1;
    Values.m_nTieOffMode = 2;
}

void CTBStitch_Fill_FillBleeds::DescribeParts(TBFillParts& parts)
{
    addUnit(parts, unit, Values, whole(16504, &Values.ExtraPercent));
    addOffset(parts, offset, Values);
    addAngle(parts, angle, &Values.Angle);
    addBleeds(parts, bleeds, Values);
    addLength(parts, length, Values);
    addBleedModes(parts, Values);
    parts.optionsNeedEnabledBar = true;
    parts.toolTips = true;
}

void CTBStitch_Fill_ColumnBleeds::DescribeParts(TBFillParts& parts)
{
    addBleeds(parts, bleeds, Values);
    addLength(parts, length, Values);
    addAngle(parts, angle, &Values.Angle);
    addBleedModes(parts, Values);
}

BEGIN_MESSAGE_MAP(CTBStitch_Fill_Column, CTBStitch_Fill)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16514, 16516, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Fill_Column::DescribeParts(TBFillParts& parts)
{
    addColumnGroups(parts, controls, Values);
    parts.underlayDropHeight = 200;
    parts.addOption(17248, &Values.ShortStitchOption, 1);
    parts.addOption(17249, &Values.ShortStitchOption, 0);
}

BEGIN_MESSAGE_MAP(CTBStitch_Fill_PatternFill, CTBStitch_Fill)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16514, 16516, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Fill_PatternFill::DescribeParts(TBFillParts& parts)
{
    addColumnGroups(parts, controls, Values);
    addShortStitchOptions(parts, &Values.ShortStitchOption);
}

BEGIN_MESSAGE_MAP(CTBStitch_Special_Gradual, CTBStitch_Special)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
END_MESSAGE_MAP()

void CTBStitch_Special_Gradual::DescribeParts(TBFillParts& parts)
{
    addUnit(parts, unit, Values, integer(16504, &Values.ExtraPercent));
    addOffset(parts, offset, Values);
    addEdits(parts, spacing, decimal(16566, &Values.MaxSpacing), integer(16510, &Values.Angle));
    addLength(parts, length, Values);
    addShortStitchOptions(parts, &Values.ShortStitchOption);
    for (int option = 1; option <= 4; option++)
        parts.addOption(17264 + option, &Values.GradientDirection, option);
}

void CTBStitch_Fill_Melco::DescribeParts(TBFillParts& parts)
{
    addLength(parts, length, Values);
    addAngle(parts, angle, &Values.Angle);
    parts.toolTips = true;
}
