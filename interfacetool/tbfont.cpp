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
// Builds five lettering bars and moves their values between child windows, option buttons and a
// value block. Each bar describes its layout once, in groups(), and the shared template reads that
// description both to create the windows and to bind edits to block values, so the two cannot
// drift apart. CreateControls has to run before fields can be exchanged; until then a save picks
// up only the base's values and the option buttons. Unit and picture combos change their control
// id with the choice, which is why their messages are mapped over id ranges and why each first id
// recurs in several methods.
const UINT kUnitId = IDC_UNIT_PERCENT; // the unit combo: percent, millimetres at the next id
// The position in this array is the choice: the picture at index 2 goes with selection 2 and so
// with IDC_BORDER_TYPE_FIRST + 2. Reordering it changes what a stored border type looks like in
// both the fill and the column bar.
const int kBorderTypePictures[] = {IDB_PICK_LETTERING_1, IDB_PICK_LETTERING_2, IDB_PICK_LETTERING_3,
                                   IDB_PICK_LETTERING_4, IDB_PICK_LETTERING_5, IDB_PICK_LETTERING_6};
// The list of the column and radial bars' picture combos reaches this far below the slot.
const int kLongDropList = 200;

// Call it only once the combo has its window, as it measures the present one.
void lengthenDropList(CComboBox& combo)
{
    CRect r;
    combo.GetWindowRect(&r);
    // For a drop-down combo the height given here includes the open list, while GetWindowRect
    // reports the closed part. A slot 24 high is therefore passed as 224. SWP_NOMOVE makes the two
    // zeros irrelevant, so the screen coordinates in r need no conversion.
    combo.SetWindowPos(NULL, 0, 0, r.Width(), r.Height() + kLongDropList,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The lettering bars' own options are the option bar's buttons from the fourth on, read even while
// the bar is disabled.
const int kFirstOwnOption = 3;

// The bleed mode of the bleeds bars.
void readBleedDirection(CTBStitch* bar, int& direction)
{
    // All three options write to the same integer, taken by reference, so the result lands
    // directly in the caller's value block as -1, 0 or 1.
    tbReadOptions(bar->m_pOptionBar,
                  {tbOption(ID_OPTION_BLEED_LEFT, direction, -1),
                   tbOption(ID_OPTION_BLEED_MIDDLE, direction, 0),
                   tbOption(ID_OPTION_BLEED_RIGHT, direction, 1)},
                  kFirstOwnOption);
}

// The unit pair of a bar with a unit combo and its edit.
template <class B> TBUnitPair unitOf(B& bar)
{
    // The pair points into the bar's own block, so writing through it changes the bar's values
    // even when the pair itself is a temporary. B needs members with exactly these names.
    return tbUnitPair(bar.Values, bar.m_cUnit, bar.m_eAdjust);
}

// The unit pair read back, or shown: the unit the flag names with its value and kind, both ids
// telling the unit.
void exchangeUnit(const TBUnitPair& unit, bool save)
{
    // Saving goes from the controls to the block, otherwise from the block to the controls. The
    // flag selects which of the two numbers is shown.
    if (save)
        tbReadUnit(unit);
    else
        SetUnitEditValue(unit.combo, unit.edit, *unit.percent, *unit.distance, *unit.isPercent, kUnitId);
}

// A picture chosen in the combo: its id becomes the first id plus the choice.
void pickPicture(CComboBox& combo, UINT firstId)
{
    // GetCurSel counts from zero, so the third picture gives firstId + 2. The firstId must be the
    // one used for the same combo in groups() and OwnFields().
    CTBStitch::ShowPictureIndex(&combo, firstId, combo.GetCurSel());
}
} // namespace

// ---- CTBStitchFontOf ----

template <class V> std::vector<TBField> CTBStitchFontOf<V>::fields()
{
    // The list is built anew on each call, own fields first and then those the type's tables bind
    // to the edit ids. It holds references to controls and values of this bar, so it should not
    // outlive it.
    std::vector<TBField> fields = OwnFields();
    std::vector<TBControlGroup> shown = groups();
    tbAddTableFields(this->Values, shown.data(), (int)shown.size(), fields);
    return fields;
}

// Returns 1 on success; the CreateControls methods stop on 0 before they touch any combo.
template <class V> int CTBStitchFontOf<V>::MakeGroups()
{
    std::vector<TBControlGroup> made = groups();
    if (!this->CreateControlGroups(made.data(), (int)made.size()))
        return 0;
    // Ranges come after creation and use the same group list, so each edit id is matched with the
    // row it was made for.
    tbSetTableRanges(this->Values, made.data(), (int)made.size());
    return 1;
}

// Returns 1 on both paths, so the result does not tell whether the fields were exchanged.
template <class V> int CTBStitchFontOf<V>::ShowValues(bool save)
{
    CTBStitch_Font::ShowValues(save);
    if (save)
        ReadOptions();
    // The option buttons belong to another window and are read above regardless. The fields need
    // this bar's own edits and combos, so without them the block keeps its field values.
    if (!ControlsMade())
        return 1;
    // The unit pair follows the plain fields through its own hook, which does nothing in the two
    // column bars as they have no unit combo.
    tbExchangeFields(fields(), save);
    ExchangeUnit(save);
    return 1;
}

// Only the block is changed; the controls show the zeros after the next ShowValues(false). Values
// read from option buttons are not among the fields the bars add themselves.
template <class V> void CTBStitchFontOf<V>::ResetValues()
{
    tbClearFields(fields());
}

// This tests for emptiness, not for entries within range: one non-zero field makes it false. It
// uses the same list as ResetValues, and a false from the base ends the test before that list is
// built.
template <class V> bool CTBStitchFontOf<V>::IsValid()
{
    return CTBStitch_Font::IsValid() && tbFieldsCleared(fields());
}

// The template's members are defined in this source file, so other files can link only to the
// instantiations named here. A bar with a new value block needs its own line.
template class CTBStitchFontOf<CTBValues_Font_Radial>;
template class CTBStitchFontOf<CTBValues_Font_Fill>;
template class CTBStitchFontOf<CTBValues_Font_Column>;
template class CTBStitchFontOf<CTBValues_Font_FillBleeds>;
template class CTBStitchFontOf<CTBValues_Font_ColumnBleeds>;

// ---- CTBStitch_Font_Radial ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_Radial, CTBStitch_Font_Radial::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_RADIAL_UNDERLAY_FIRST, IDC_RADIAL_UNDERLAY_LAST, OnUnderlayPicked)
END_MESSAGE_MAP()

std::vector<TBControlGroup> CTBStitch_Font_Radial::groups()
{
    // The position of an edit in a group matters less than its id, which ties it to a table row.
    // The combos take the first id of their range, so they start on the first choice.
    return {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eUnderlaySpacing, IDC_UNDERLAY_SPACING, &m_labels[1],
                &m_cUnderlay, IDC_RADIAL_UNDERLAY_FIRST),
        tbGroup(&m_covers[1], 59, &m_labels[2], &m_eUnderlayPercent, IDC_UNDERLAY_INSET, &m_labels[3],
                &m_eUnderlayStitchLength, IDC_UNDERLAY_STITCH_LENGTH),
        tbGroup(&m_covers[2], 59, &m_labels[4], &m_eStitchLength, IDC_STITCH_LENGTH, &m_labels[5],
                &m_eSpacing, IDC_ROW_SPACING),
        tbGroup(&m_covers[3], 59, &m_labels[6], &m_eWidth, IDC_LENGTH, &m_labels[7], &m_eMaxSpacing,
                IDC_SPACING),
        tbUnitGroup(&m_covers[4], &m_cUnit, kUnitId, &m_eAdjust),
    };
}

// The combos can take pictures only once MakeGroups has given them windows. The unit flag is set
// to percent to agree with groups(), which creates the unit combo with the percent id.
int CTBStitch_Font_Radial::CreateControls()
{
    if (!MakeGroups())
        return 0;
    // The unit edit's range while it shows percent.
    m_eAdjust.SetRangeKind(3);
    tbAddPictures(m_cUnderlay, kTBRadialUnderlayPictures, (int)std::size(kTBRadialUnderlayPictures));
    lengthenDropList(m_cUnderlay);
    tbAddPictures(m_cUnit, kTBUnitPictures, (int)std::size(kTBUnitPictures));
    *unitOf(*this).isPercent = 1;
    InstallToolTips();
    return 1;
}

// This bar stores its underlay in UnderlayKind and counts from the radial ids, whereas the fill
// and column bars use UnderlayMode and IDC_UNDERLAY_FIRST.
std::vector<TBField> CTBStitch_Font_Radial::OwnFields()
{
    std::vector<TBField> own = {tbPictureField(Values.UnderlayKind, m_cUnderlay, IDC_RADIAL_UNDERLAY_FIRST)};
    tbAddUnitFields(unitOf(*this), own);
    return own;
}

// Three pairs of buttons set three flags. FlagA runs the other way round from what the order
// suggests: the first button of its pair stores 0 and the second 1.
void CTBStitch_Font_Radial::ReadOptions()
{
    tbReadOptions(m_pOptionBar,
                  {tbOption(ID_OPTION_LETTERING_CLAMP_ON, Values.FlagB, 1),
                   tbOption(ID_OPTION_LETTERING_CLAMP_OFF, Values.FlagB, 0),
                   tbOption(ID_OPTION_TWO_LINES_FIXED, Values.FlagA, 0),
                   tbOption(ID_OPTION_TWO_LINES_FREE, Values.FlagA, 1),
                   tbOption(ID_OPTION_RADIAL_OPTION_ON, Values.FlagC, 1),
                   tbOption(ID_OPTION_RADIAL_OPTION_OFF, Values.FlagC, 0)},
                  kFirstOwnOption);
}

// MFC keeps m_hWnd null until the window is created and again after it is destroyed, so one edit
// stands for the whole set.
bool CTBStitch_Font_Radial::ControlsMade()
{
    return m_eAdjust.m_hWnd != NULL;
}

void CTBStitch_Font_Radial::ExchangeUnit(bool save)
{
    exchangeUnit(unitOf(*this), save);
}

// The id argument is ignored because it only tells which unit was shown before the pick; the combo
// itself holds the new choice.
void CTBStitch_Font_Radial::OnUnitPicked(UINT)
{
    pickUnit(unitOf(*this), kUnitId);
}

void CTBStitch_Font_Radial::OnUnderlayPicked(UINT)
{
    pickPicture(m_cUnderlay, IDC_RADIAL_UNDERLAY_FIRST);
}

// ---- CTBStitch_Font_Fill ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_Fill, CTBStitch_Font_Fill::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlayPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_BORDER_TYPE_FIRST, IDC_BORDER_TYPE_LAST, OnBorderTypePicked)
END_MESSAGE_MAP()

std::vector<TBControlGroup> CTBStitch_Font_Fill::groups()
{
    // The eight groups use up labels 0 to 14, all that the header declares. Another labelled field
    // needs larger arrays there as well as an entry here.
    return {
        tbUnitGroup(&m_covers[0], &m_cUnit, kUnitId, &m_eAdjust, &m_labels[0], &m_eExtraPercent,
                    IDC_ROW_END_SETTING),
        tbGroup(&m_covers[1], 59, &m_labels[1], &m_eDivisions, IDC_OFFSET_CYCLE, &m_labels[2], &m_eAuxLength,
                IDC_ROW_SHIFT),
        tbGroup(&m_covers[2], 59, &m_labels[3], &m_eWidth, IDC_LENGTH, &m_labels[4], &m_eAngle, IDC_ANGLE),
        tbGroup(&m_covers[3], 59, &m_labels[5], &m_eUnderlaySpacing, IDC_UNDERLAY_SPACING, &m_labels[6],
                &m_cUnderlay, IDC_UNDERLAY_FIRST),
        tbGroup(&m_covers[4], 59, &m_labels[7], &m_eUnderlayPercent, IDC_UNDERLAY_INSET, &m_labels[8],
                &m_eUnderlayStitchLength, IDC_UNDERLAY_STITCH_LENGTH),
        tbGroup(&m_covers[5], 59, &m_labels[9], &m_eStitchLength, IDC_STITCH_LENGTH, &m_labels[10],
                &m_eSpacing, IDC_ROW_SPACING),
        tbGroup(&m_covers[6], 59, &m_labels[11], &m_eBorderWidth, IDC_LETTERING_STROKE_LENGTH, &m_labels[12],
                &m_cBorderType, IDC_BORDER_TYPE_FIRST),
        tbGroup(&m_covers[7], 59, &m_labels[13], &m_eBorderStitchLength, IDC_LETTERING_OUTLINE_LENGTH,
                &m_labels[14], &m_eBorderSpacing, IDC_LETTERING_ROW_SPACING),
    };
}

// Unlike the radial bar, this one leaves the unit flag in the block as it was and keeps the combo
// lists at their created height.
int CTBStitch_Font_Fill::CreateControls()
{
    if (!MakeGroups())
        return 0;
    // The unit edit's range while it shows percent.
    m_eAdjust.SetRangeKind(3);
    tbAddPictures(m_cUnit, kTBUnitPictures, (int)std::size(kTBUnitPictures));
    tbAddPictures(m_cUnderlay, kTBFillUnderlayPictures, (int)std::size(kTBFillUnderlayPictures));
    tbAddPictures(m_cBorderType, kBorderTypePictures, (int)std::size(kBorderTypePictures));
    InstallToolTips();
    return 1;
}

// Both picture combos and the unit pair are added by hand, as they are not plain edits bound
// through the tables.
std::vector<TBField> CTBStitch_Font_Fill::OwnFields()
{
    std::vector<TBField> own = {tbPictureField(Values.UnderlayMode, m_cUnderlay, IDC_UNDERLAY_FIRST),
                                tbPictureField(Values.BorderType, m_cBorderType, IDC_BORDER_TYPE_FIRST)};
    tbAddUnitFields(unitOf(*this), own);
    return own;
}

bool CTBStitch_Font_Fill::ControlsMade()
{
    return m_eAdjust.m_hWnd != NULL;
}

void CTBStitch_Font_Fill::ExchangeUnit(bool save)
{
    exchangeUnit(unitOf(*this), save);
}

void CTBStitch_Font_Fill::OnUnitPicked(UINT)
{
    pickUnit(unitOf(*this), kUnitId);
}

void CTBStitch_Font_Fill::OnUnderlayPicked(UINT)
{
    pickPicture(m_cUnderlay, IDC_UNDERLAY_FIRST);
}

void CTBStitch_Font_Fill::OnBorderTypePicked(UINT)
{
    pickPicture(m_cBorderType, IDC_BORDER_TYPE_FIRST);
}

// ---- CTBStitch_Font_Column ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_Column, CTBStitch_Font_Column::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlayPicked)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_BORDER_TYPE_FIRST, IDC_BORDER_TYPE_LAST, OnBorderTypePicked)
END_MESSAGE_MAP()

std::vector<TBControlGroup> CTBStitch_Font_Column::groups()
{
    // There is no unit group here, so the bar keeps the template's empty ExchangeUnit.
    return {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eUnderlaySpacing, IDC_UNDERLAY_SPACING, &m_labels[1],
                &m_cUnderlay, IDC_UNDERLAY_FIRST),
        tbGroup(&m_covers[1], 59, &m_labels[2], &m_eUnderlayPercent, IDC_UNDERLAY_INSET, &m_labels[3],
                &m_eUnderlayStitchLength, IDC_UNDERLAY_STITCH_LENGTH),
        tbGroup(&m_covers[2], 59, &m_labels[4], &m_eStitchLength, IDC_STITCH_LENGTH, &m_labels[5],
                &m_eSpacing, IDC_ROW_SPACING),
        tbGroup(&m_covers[3], 59, &m_labels[6], &m_eWidth, IDC_LENGTH, &m_labels[7], &m_eAngle, IDC_ANGLE),
        tbGroup(&m_covers[4], 59, &m_labels[8], &m_eBorderWidth, IDC_LETTERING_STROKE_LENGTH, &m_labels[9],
                &m_cBorderType, IDC_BORDER_TYPE_FIRST),
        tbGroup(&m_covers[5], 59, &m_labels[10], &m_eBorderStitchLength, IDC_LETTERING_OUTLINE_LENGTH,
                &m_labels[11], &m_eBorderSpacing, IDC_LETTERING_ROW_SPACING),
    };
}

// Each list is lengthened after its pictures are added; both steps need the windows made by
// MakeGroups.
int CTBStitch_Font_Column::CreateControls()
{
    if (!MakeGroups())
        return 0;
    tbAddPictures(m_cUnderlay, kTBFillUnderlayPictures, (int)std::size(kTBFillUnderlayPictures));
    lengthenDropList(m_cUnderlay);
    tbAddPictures(m_cBorderType, kBorderTypePictures, (int)std::size(kBorderTypePictures));
    lengthenDropList(m_cBorderType);
    return 1;
}

std::vector<TBField> CTBStitch_Font_Column::OwnFields()
{
    return {tbPictureField(Values.UnderlayMode, m_cUnderlay, IDC_UNDERLAY_FIRST),
            tbPictureField(Values.BorderType, m_cBorderType, IDC_BORDER_TYPE_FIRST)};
}

// One pair of buttons sets the one option, 1 for on and 0 for off. ShowValues calls this only when
// saving.
void CTBStitch_Font_Column::ReadOptions()
{
    tbReadOptions(m_pOptionBar,
                  {tbOption(ID_OPTION_COLUMN_SHORT_STITCHES_ON, Values.ShortStitchOption, 1),
                   tbOption(ID_OPTION_COLUMN_SHORT_STITCHES_OFF, Values.ShortStitchOption, 0)},
                  kFirstOwnOption);
}

// The angle edit is tested, as this bar has no unit edit.
bool CTBStitch_Font_Column::ControlsMade()
{
    return m_eAngle.m_hWnd != NULL;
}

void CTBStitch_Font_Column::OnUnderlayPicked(UINT)
{
    pickPicture(m_cUnderlay, IDC_UNDERLAY_FIRST);
}

void CTBStitch_Font_Column::OnBorderTypePicked(UINT)
{
    pickPicture(m_cBorderType, IDC_BORDER_TYPE_FIRST);
}

// ---- CTBStitch_Font_FillBleeds ----

BEGIN_MESSAGE_MAP(CTBStitch_Font_FillBleeds, CTBStitch_Font_FillBleeds::Base)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitPicked)
END_MESSAGE_MAP()

std::vector<TBControlGroup> CTBStitch_Font_FillBleeds::groups()
{
    // The id follows the stored unit: percent gives kUnitId, millimetres the next one. As groups()
    // runs again for each field list, the description keeps up with a unit changed later.
    UINT unitId = *unitOf(*this).isPercent ? kUnitId : kUnitId + 1;
    return {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eBleedsB, IDC_FIRST_BLEED, &m_labels[1], &m_eBleedsA,
                IDC_SECOND_BLEED),
        tbUnitGroup(&m_covers[1], &m_cUnit, unitId, &m_eAdjust, &m_labels[2], &m_eExtraPercent,
                    IDC_ROW_END_SETTING),
        tbGroup(&m_covers[2], 59, &m_labels[3], &m_eDivisions, IDC_OFFSET_CYCLE, &m_labels[4], &m_eAuxLength,
                IDC_ROW_SHIFT),
        tbGroup(&m_covers[3], 59, &m_labels[5], &m_eAngle, IDC_ANGLE),
        tbGroup(&m_covers[4], 59, &m_labels[6], &m_eStitchLength, IDC_STITCH_LENGTH, &m_labels[7],
                &m_eSpacing, IDC_ROW_SPACING),
    };
}

int CTBStitch_Font_FillBleeds::CreateControls()
{
    if (!MakeGroups())
        return 0;
    tbAddPictures(m_cUnit, kTBUnitPictures, (int)std::size(kTBUnitPictures));
    // The selection has to agree with the id chosen in groups(): 0 for percent, 1 for millimetres.
    m_cUnit.SetCurSel(*unitOf(*this).isPercent ? 0 : 1);
    return 1;
}

std::vector<TBField> CTBStitch_Font_FillBleeds::OwnFields()
{
    std::vector<TBField> own;
    tbAddUnitFields(unitOf(*this), own);
    return own;
}

void CTBStitch_Font_FillBleeds::ReadOptions()
{
    readBleedDirection(this, Values.BleedDirection);
}

bool CTBStitch_Font_FillBleeds::ControlsMade()
{
    return m_eAdjust.m_hWnd != NULL;
}

// Saving works as in the other unit bars; only showing differs.
void CTBStitch_Font_FillBleeds::ExchangeUnit(bool save)
{
    TBUnitPair unit = unitOf(*this);
    if (save) {
        tbReadUnit(unit);
    } else {
        // The unit shown by the combo's selection and id; the edit keeps its own id and kind.
        int shown = *unit.isPercent ? 0 : 1;
        // With the flag at 0 and a distance of 2.5, selection 1 and id kUnitId + 1 are set and the
        // edit shows 2.5. SetCurSel sends no selection notification, so OnUnitPicked does not run
        // from here.
        m_cUnit.SetCurSel(shown);
        m_cUnit.SetDlgCtrlID(kUnitId + shown);
        tbShowDouble(m_eAdjust, *unit.isPercent ? *unit.percent : *unit.distance);
    }
}

void CTBStitch_Font_FillBleeds::OnUnitPicked(UINT)
{
    pickUnit(unitOf(*this), kUnitId);
}

// ---- CTBStitch_Font_ColumnBleeds ----

std::vector<TBControlGroup> CTBStitch_Font_ColumnBleeds::groups()
{
    // With neither combos nor a unit pair, this bar needs no message map and no OwnFields; all its
    // fields come from the tables.
    return {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eBleedsB, IDC_FIRST_BLEED, &m_labels[1], &m_eBleedsA,
                IDC_SECOND_BLEED),
        tbGroup(&m_covers[1], 59, &m_labels[2], &m_eAngle, IDC_ANGLE),
        tbGroup(&m_covers[2], 59, &m_labels[3], &m_eStitchLength, IDC_STITCH_LENGTH, &m_labels[4],
                &m_eSpacing, IDC_ROW_SPACING),
    };
}

// No combos have to be filled, so the result of MakeGroups is passed straight on, 0 included.
int CTBStitch_Font_ColumnBleeds::CreateControls()
{
    return MakeGroups();
}

void CTBStitch_Font_ColumnBleeds::ReadOptions()
{
    readBleedDirection(this, Values.BleedDirection);
}

bool CTBStitch_Font_ColumnBleeds::ControlsMade()
{
    return m_eAngle.m_hWnd != NULL;
}
