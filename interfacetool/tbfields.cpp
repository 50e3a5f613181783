/*
 * Moves values between the blocks of the stitch parameter bars and their controls. A bar describes
 * its controls as groups; the table rows of its block turn the groups' edits into a list of
 * fields, each an untyped value pointer with a kind that tells how to cast, show, read and clear
 * it. The same list then serves exchange, reset and the check for entered values. Unit pairs and
 * option bar buttons have their own readers, because there a combo or a button id decides what is
 * stored. Fields and pairs point into the block and the bar and own nothing.
 */
#include "interfacetool/tbfields.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/core/stibars.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbids.h"
#include "interfacetool/unitbox.h"
#include "platform/decimal.h"

#include <climits>
#include <cmath>
#include <cstdio>

TBField tbField(double& value, CWnd& control, bool cleared)
{
    return {kTBDouble, &value, &control, 0, cleared};
}

TBField tbField(int& value, CWnd& control, bool cleared)
{
    return {kTBInt, &value, &control, 0, cleared};
}

// For a double handled as a whole number: 2.7 is shown as 2, and saving then stores 2.0.
TBField tbWholeField(double& value, CWnd& control, bool cleared)
{
    return {kTBWholeDouble, &value, &control, 0, cleared};
}

// A nonzero firstId is the control id of picture 0 and sends showing through ShowPictureIndex;
// with 0 only the selection is set.
TBField tbPictureField(int& value, CComboBox& combo, UINT firstId, bool cleared)
{
    return {kTBPicture, &value, &combo, firstId, cleared};
}

// Has no control, so the field takes part in clearing and checking but not in the exchange.
TBField tbClearedField(double& value)
{
    return {kTBDouble, &value, NULL, 0, true};
}

TBField tbClearedField(BYTE& value)
{
    return {kTBByte, &value, NULL, 0, true};
}

namespace
{
// Each edit of the groups with the block's value that a row shows on it.
template <class Fn> void eachTableEdit(CTBValues& block, const TBControlGroup* groups, int groupCount, Fn fn)
{
    // A group has four slots, two rows of a label or combo followed by a control.
    for (int g = 0; g < groupCount; g++)
        for (int k = 0; k < 4; k++) {
            const TBControlGroup& group = groups[g];
            // Kind 2 marks an edit; labels (1) and combos (3) are passed over, as are empty slots.
            if (group.kinds[k] != 2 || group.controls[k] == NULL)
                continue;
            StiBarValue v = stiBarValueOf(&block, (int)group.ids[k]);
            // An edit whose id has no row in the block's table is left out, so its owner must
            // handle it.
            if (v.value != NULL)
                fn(*group.controls[k], v);
        }
}

// The kind must fit the type behind the value pointer, since the exchange and the clearing cast by
// it alone. Any way of showing not listed is taken as a double with two decimals.
TBFieldKind fieldKindOf(StiShow show)
{
    switch (show) {
    case kStiShowWhole:
        return kTBInt;
    case kStiShowAngle:
        return kTBAngle;
    case kStiShowRounded:
        return kTBRounded;
    case kStiShowCut:
        return kTBWholeDouble;
    case kStiShowPicture:
        return kTBPicture;
    default:
        return kTBDouble;
    }
}
} // namespace

void tbAddTableFields(CTBValues& block, const TBControlGroup* groups, int groupCount,
                      std::vector<TBField>& fields)
{
    // Appends to the fields already in the list. A value marked keptOnReset is neither zeroed by
    // tbClearFields nor counted by tbFieldsCleared.
    eachTableEdit(block, groups, groupCount, [&](CWnd& edit, const StiBarValue& v) {
        fields.push_back({fieldKindOf(v.show), v.value, &edit, 0, !v.keptOnReset});
    });
}

void tbSetTableRanges(CTBValues& block, const TBControlGroup* groups, int groupCount)
{
    eachTableEdit(block, groups, groupCount, [](CWnd& edit, const StiBarValue& v) {
        // The records hold plain CWnd pointers; an edit that is no CStNumEdit takes no range.
        CStNumEdit* numbers = dynamic_cast<CStNumEdit*>(&edit);
        if (numbers == NULL)
            return;
        // A row's own limits win over a shared range kind, and a negative kind leaves the edit's
        // range as it is.
        if (v.ownRange)
            numbers->SetRange(v.rangeIsFloat, v.rangeMinimum, v.rangeMaximum);
        else if (v.range >= 0)
            numbers->SetRangeKind(v.range);
    });
}

namespace
{
void showText(CWnd& edit, const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    edit.SetWindowText(text);
}

void showChoice(CComboBox& combo, int index)
{
    // An index without a picture clears the selection instead of showing a wrong one.
    combo.SetCurSel(index >= 0 && index < combo.GetCount() ? index : -1);
}
} // namespace

void tbExchangeFields(const std::vector<TBField>& fields, bool save)
{
    for (const TBField& f : fields) {
        // Without a window there is nothing to read, so the value stays as it was even when
        // saving.
        if (f.control == NULL || f.control->m_hWnd == NULL)
            continue;
        // Both casts come from the same pointer; only the one that fits the kind may be
        // dereferenced.
        double* d = (double*)f.value;
        int* n = (int*)f.value;
        switch (f.kind) {
        case kTBDouble:
            // Saving takes what the text says, so a value shown with two decimals loses the rest:
            // 1.234 is shown as 1.23.
            if (save)
                *d = tbReadDouble(*f.control);
            else
                tbShowDouble(*f.control, *d);
            break;
        case kTBInt:
        // An angle differs from an int only when shown, padded to two places: 5 becomes " 5".
        case kTBAngle:
            if (save)
                *n = tbReadInt(*f.control);
            else if (f.kind == kTBInt)
                tbShowInt(*f.control, *n);
            else
                showText(*f.control, "%2d", *n);
            break;
        case kTBRounded:
            // Only showing rounds. 2.6 appears as 3, but decimals typed by the user are kept on
            // saving.
            if (save)
                *d = tbReadDouble(*f.control);
            else
                tbShowInt(*f.control, tbRoundedOf(*d));
            break;
        case kTBWholeDouble:
            // Cuts in both directions, unlike the rounded kind: 2.6 appears as 2.
            if (save)
                *d = tbReadInt(*f.control);
            else
                tbShowInt(*f.control, tbWholeOf(*d));
            break;
        case kTBPicture:
            if (save)
                *n = CTBStitch::ReadPictureIndex((CComboBox*)f.control, *n);
            else if (f.firstId != 0)
                CTBStitch::ShowPictureIndex((CComboBox*)f.control, f.firstId, *n);
            else
                showChoice(*(CComboBox*)f.control, *n);
            break;
        case kTBByte:
            break;
        }
    }
}

// Also reaches fields without a control, which the exchange skips. The controls are not redrawn.
void tbClearFields(const std::vector<TBField>& fields)
{
    for (const TBField& f : fields) {
        if (!f.cleared)
            continue;
        switch (f.kind) {
        case kTBDouble:
        case kTBRounded:
        case kTBWholeDouble:
            *(double*)f.value = 0;
            break;
        case kTBInt:
        case kTBAngle:
        case kTBPicture:
            *(int*)f.value = 0;
            break;
        case kTBByte:
            *(BYTE*)f.value = 0;
            break;
        }
    }
}

// True for an empty list and for one whose fields are all kept on reset.
bool tbFieldsCleared(const std::vector<TBField>& fields)
{
    for (const TBField& f : fields) {
        if (!f.cleared)
            continue;
        bool zero = true;
        switch (f.kind) {
        case kTBDouble:
        case kTBRounded:
            // The tolerance lies far below the two decimals an edit shows: 0.00005 counts as zero,
            // 0.01 as entered.
            zero = std::fabs(*(double*)f.value) <= 0.0001;
            break;
        case kTBWholeDouble:
            zero = *(double*)f.value == 0.0;
            break;
        case kTBInt:
        case kTBAngle:
        case kTBPicture:
            zero = *(int*)f.value == 0;
            break;
        case kTBByte:
            zero = *(BYTE*)f.value == 0;
            break;
        }
        if (!zero)
            return false;
    }
    return true;
}

// Exactly one of the two pointers is set in an option, and tbReadOptions picks the type to write
// by testing byteValue.
TBOption tbOption(UINT id, BYTE& value, int setTo)
{
    return {id, &value, NULL, setTo};
}

TBOption tbOption(UINT id, int& value, int setTo)
{
    return {id, NULL, &value, setTo};
}

void tbReadOptions(CWnd* optionBar, const std::vector<TBOption>& options, int firstButton, int buttonCount,
                   bool needEnabled)
{
    CToolBar* bar = dynamic_cast<CToolBar*>(optionBar);
    if (options.empty() || bar == NULL || !::IsWindow(bar->m_hWnd))
        return;
    // With needEnabled, a disabled bar leaves every value unchanged.
    if (needEnabled && !bar->IsWindowEnabled())
        return;
    int count = bar->GetCount();
    // A nonzero buttonCount accepts only a bar with exactly that many buttons; 0 accepts any
    // number.
    if (buttonCount != 0 && count != buttonCount)
        return;
    for (int b = firstButton; b < count; b++) {
        UINT id = bar->GetItemID(b);
        // The search goes on after a match, so one button can set several values. If two buttons
        // set the same value, the later one wins.
        for (const TBOption& o : options) {
            if (o.id != id)
                continue;
            if (o.byteValue != NULL)
                *o.byteValue = (BYTE)o.value;
            else
                *o.intValue = o.value;
        }
    }
}

TBUnitPair tbUnitPair(CTBValues& block, CBitmapComboBox& combo, CStNumEdit& edit)
{
    StiBarUnitPair values = stiBarUnitPairOf(&block);
    // The functions that take the pair dereference these pointers without testing them.
    ASSERT(values.isPercent != NULL && values.percent != NULL && values.distance != NULL);
    return {&combo, &edit, values.isPercent, values.percent, values.distance};
}

void tbAddUnitFields(const TBUnitPair& unit, std::vector<TBField>& fields)
{
    // The choice of unit is cleared with the two numbers, so a reset pair stands at isPercent 0,
    // and a pair left on percent does not count as cleared.
    fields.push_back(tbClearedField(*unit.isPercent));
    fields.push_back(tbClearedField(*unit.percent));
    fields.push_back(tbClearedField(*unit.distance));
}

void tbReadUnit(const TBUnitPair& unit)
{
    // Entry 0 is percent, by the order of kTBUnitPictures. Only the chosen value is written: 12.5
    // under percent sets percent to 12.5 and leaves distance alone. No selection (-1) counts as
    // distance.
    if (unit.combo->GetCurSel() == 0) {
        *unit.isPercent = 1;
        *unit.percent = tbReadDouble(*unit.edit);
    } else {
        *unit.isPercent = 0;
        *unit.distance = tbReadDouble(*unit.edit);
    }
}

void pickUnit(const TBUnitPair& unit, int baseId)
{
    // UnitComboSelEndOk works on an int while the block holds a byte, so the flag passes through a
    // local; handing over the byte's address would overwrite its neighbours.
    int wholeUnit = *unit.isPercent;
    UnitComboSelEndOk(unit.combo, unit.edit, unit.percent, unit.distance, &wholeUnit, baseId);
    *unit.isPercent = (BYTE)wholeUnit;
}

void tbShowInt(CWnd& edit, int value)
{
    showText(edit, "%d", value);
}

void tbShowDouble(CWnd& edit, double value)
{
    char text[64];
    // The size limit matters for very large doubles, whose digits would not fit; their text is cut
    // off.
    std::snprintf(text, sizeof text, "%.2f", value);
    edit.SetWindowText(text);
}

double tbReadDouble(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return decimalValue(text);
}

int tbWholeOf(double value)
{
    // Converting a double beyond the int range is undefined in C++, so such values stop at the
    // limits. Others are cut toward zero: -2.7 gives -2.
    if (value >= (double)INT_MAX)
        return INT_MAX;
    if (value <= (double)INT_MIN)
        return INT_MIN;
    return (int)value;
}

int tbRoundedOf(double value)
{
    // Written as negated comparisons so that NaN, which fails every comparison, ends here as
    // INT_MIN and never reaches lround. The half leaves room for values that still round to a
    // limit. Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    if (!(value > (double)INT_MIN - 0.5))
        return INT_MIN;
    if (!(value < (double)INT_MAX + 0.5))
        return INT_MAX;
    return (int)std::lround(value);
}

int tbReadInt(CWnd& edit)
{
    // Decimals in the text are cut, not rounded: 7.9 reads as 7.
    return tbWholeOf(tbReadDouble(edit));
}

// The order is fixed: tbReadUnit takes entry 0 as percent.
const int kTBUnitPictures[2] = {IDB_PICK_PERCENT, IDB_PICK_MILLIMETRES};
// In both underlay lists the position of a picture is the index stored in the block, so reordering
// changes what stored values mean.
const int kTBFillUnderlayPictures[3] = {IDB_PICK_UNDERLAY_NONE, IDB_PICK_UNDERLAY_ONE, IDB_PICK_UNDERLAY_TWO};
const int kTBRadialUnderlayPictures[9] = {
    IDB_PICK_UNDERLAY_NONE,     IDB_PICK_RADIAL_UNDERLAY_1, IDB_PICK_RADIAL_UNDERLAY_2,
    IDB_PICK_RADIAL_UNDERLAY_3, IDB_PICK_RADIAL_UNDERLAY_4, IDB_PICK_RADIAL_UNDERLAY_5,
    IDB_PICK_RADIAL_UNDERLAY_6, IDB_PICK_RADIAL_UNDERLAY_7, IDB_PICK_RADIAL_UNDERLAY_8};

void tbAddPictures(CBitmapComboBox& combo, const int* pictures, int count)
{
    if (combo.m_hWnd == NULL)
        return;
    // Pictures are appended, so a second call on the same combo would list them twice.
    for (int i = 0; i < count; i++)
        combo.AddBitmap(MAKEINTRESOURCEA(pictures[i]));
    combo.SetCurSel(0);
}

namespace
{
struct ParameterLabel {
    UINT control;
    UINT label;
    int picture;
};
// Combos whose control id moves with the selection are listed under the first id of their run
// only, so groups must be described with that id.
const ParameterLabel kLabels[] = {
    {IDC_ROW_END_SETTING, IDS_ROW_END_SETTING, IDB_LABEL_FILL_SETTING},
    {IDC_OFFSET_CYCLE, IDS_OFFSET_CYCLE, IDB_LABEL_OFFSET_ROWS},
    {IDC_ROW_SHIFT, IDS_ROW_SHIFT, IDB_LABEL_ROW_SHIFT},
    {IDC_ANGLE, IDS_ANGLE, IDB_LABEL_ANGLE},
    {IDC_UNDERLAY_SPACING, IDS_UNDERLAY_SPACING, IDB_LABEL_UNDERLAY_SPACING},
    {IDC_UNDERLAY_FIRST, IDS_UNDERLAY, IDB_LABEL_UNDERLAY},
    {IDC_RADIAL_UNDERLAY_FIRST, IDS_UNDERLAY, IDB_LABEL_UNDERLAY},
    {IDC_UNDERLAY_INSET, IDS_UNDERLAY_INSET, IDB_LABEL_UNDERLAY_INSET},
    {IDC_UNDERLAY_STITCH_LENGTH, IDS_UNDERLAY_STITCH_LENGTH, IDB_LABEL_UNDERLAY_LENGTH},
    {IDC_STITCH_LENGTH, IDS_STITCH_LENGTH, IDB_LABEL_STITCH_LENGTH},
    {IDC_ROW_SPACING, IDS_ROW_SPACING, IDB_LABEL_ROW_SPACING},
    {IDC_FIRST_BLEED, IDS_FIRST_BLEED, IDB_LABEL_BLEED_FIRST},
    {IDC_SECOND_BLEED, IDS_SECOND_BLEED, IDB_LABEL_BLEED_SECOND},
    {IDC_LENGTH, IDS_LENGTH, IDB_LABEL_LENGTH_SETTING},
    {IDC_SPACING, IDS_SPACING, IDB_LABEL_SPACING_SETTING},
    {IDC_BORDER_TYPE_FIRST, IDS_LETTERING_COLUMN, IDB_LABEL_LETTERING_CHOICE},
    {IDC_LETTERING_OUTLINE_LENGTH, IDS_LETTERING_OUTLINE_LENGTH, IDB_LABEL_LETTERING_2},
    {IDC_LETTERING_STROKE_LENGTH, IDS_LETTERING_STROKE_LENGTH, IDB_LABEL_LETTERING_1},
    {IDC_LETTERING_ROW_SPACING, IDS_LETTERING_ROW_SPACING, IDB_LABEL_LETTERING_3},
    {IDC_CHANGE_PERCENT, IDS_CHANGE_PERCENT, IDB_LABEL_CHANGE_COUNT_PERCENT},
    {IDC_CHANGE_WIDTH, IDS_CHANGE_WIDTH, IDB_LABEL_CHANGE_WIDTH},
    {IDC_CHANGE_WIDTH_PERCENT, IDS_CHANGE_WIDTH_PERCENT, IDB_LABEL_CHANGE_WIDTH_PERCENT},
    {IDC_CHANGE_HEIGHT, IDS_CHANGE_HEIGHT, IDB_LABEL_CHANGE_HEIGHT},
    {IDC_CHANGE_HEIGHT_PERCENT, IDS_CHANGE_HEIGHT_PERCENT, IDB_LABEL_CHANGE_HEIGHT_PERCENT},
    {IDC_CHANGE_FIRST_DENSITY, IDS_CHANGE_FIRST_DENSITY, IDB_LABEL_CHANGE_DENSITY_FIRST},
    {IDC_CHANGE_SECOND_DENSITY, IDS_CHANGE_SECOND_DENSITY, IDB_LABEL_CHANGE_DENSITY_SECOND},
    {IDC_LETTERING_SIZE, IDS_LETTERING_SIZE, IDB_LABEL_LETTERING_SIZE},
    {IDC_LETTERING_WIDTH_RATIO, IDS_LETTERING_WIDTH_RATIO, IDB_LABEL_WIDTH_PERCENT},
    {IDC_LETTERING_LETTER_GAP, IDS_LETTERING_LETTER_GAP, IDB_LABEL_LETTER_GAP},
    {IDC_LETTERING_LINE_GAP, IDS_LETTERING_LINE_GAP, IDB_LABEL_LINE_GAP},
    {IDC_PERCENTAGE, IDS_PERCENTAGE, IDB_LABEL_PERCENT_SETTING},
    {IDC_RADIAL_PATTERN_FIRST, IDS_UNDERLAY, IDB_LABEL_UNDERLAY},
    {IDC_SECOND_ROW_SPACING, IDS_SECOND_ROW_SPACING, IDB_LABEL_SECOND_SPACING},
};

BYTE kindOf(CWnd* control)
{
    // Gives the slot kinds of a control group: 3 for a combo, 2 for anything else. Slots of kind 2
    // are the ones matched with the block's table.
    return dynamic_cast<CComboBox*>(control) != NULL ? 3 : 2;
}

void addSecondRow(TBControlGroup& group, CBitmapLabel* label, CWnd* control, UINT id)
{
    // Without a second control the slots stay zero and the group has one row.
    if (control == NULL)
        return;
    group.controls[2] = label;
    group.controls[3] = control;
    group.kinds[2] = 1;
    group.kinds[3] = kindOf(control);
    group.ids[2] = tbLabelOf(id);
    group.ids[3] = id;
}
} // namespace

DWORD tbLabelOf(UINT controlId)
{
    // Packs the label id into the low word and its picture into the high word, the form a label
    // slot's id takes. An id that is not listed gives 0.
    for (const ParameterLabel& l : kLabels)
        if (l.control == controlId)
            return MAKELONG(l.label, l.picture);
    return 0;
}

TBControlGroup tbGroup(CStaticCoverSep* cover, int width, CBitmapLabel* label1, CWnd* control1, UINT id1,
                       CBitmapLabel* label2, CWnd* control2, UINT id2)
{
    TBControlGroup group = {cover,
                            width,
                            {label1, control1, NULL, NULL},
                            {1, kindOf(control1), 0, 0},
                            {tbLabelOf(id1), id1, 0, 0}};
    // Fills slots 2 and 3 when there is a second control.
    addSecondRow(group, label2, control2, id2);
    return group;
}

TBControlGroup tbUnitGroup(CStaticCoverSep* cover, CComboBox* combo, UINT comboId, CWnd* edit,
                           CBitmapLabel* label2, CWnd* control2, UINT id2)
{
    // The combo takes the first slot in place of a label, so this row has no entry from kLabels,
    // and the edit's id is the same for every unit pair.
    TBControlGroup group = {
        cover, 77, {combo, edit, NULL, NULL}, {3, 2, 0, 0}, {comboId, IDC_ROW_END_ADJUSTMENT, 0, 0}};
    addSecondRow(group, label2, control2, id2);
    return group;
}
