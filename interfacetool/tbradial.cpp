// The radial-group parameter bars.
#include "interfacetool/tbradial.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/tbfields.h"
#include "interfacetool/tbids.h"
#include "interfacetool/unitbox.h"

#include <iterator>
#include <vector>

namespace
{

// Order counts: a picture's place here is the index shown for UnderlayKind, and
// IDC_RADIAL_PATTERN_FIRST plus that place is the id the combo carries.
const int kPatternPictures[] = {IDB_PICK_UNDERLAY_NONE, IDB_PICK_PATTERN_UNDERLAY};

// How a radial bar is made of its controls: the groups (whose edits show the values the tables of
// the bar's type bind to their ids, tbAddTableFields), the values shown by other means (the unit
// pair's values and the underlay's index), the unit pair, its underlay picture combo when it has
// one, and the option buttons it reads.
struct RadialParts {
    // The records point into the bar's own control members, so a RadialParts is built anew for
    // each call and must not outlive its bar.
    std::vector<TBControlGroup> groups;
    // radialParts adds just the unit pair's values and the underlay index; boundParts appends the
    // edits' values, so use its list for showing, clearing or testing.
    std::vector<TBField> fields;
    std::vector<TBOption> options;
    TBUnitPair unit = {};
    CBitmapComboBox* underlayCombo = NULL; // none when null
    UINT underlayFirst = 0;
    const int* underlayPictures = NULL;
    int underlayPictureCount = 0;
    // Needs underlayCombo to be set as well: installRadialTips uses it without a null test.
    bool tips = false; // the bar's own tool tips outside the main frame
};

// The unit pair of the bar and the clearing of its values.
template <class B> void setUnit(RadialParts& parts, B& bar, int combo, int edit)
{
    // The two indexes must name the same combo and edit that the bar's tbUnitGroup record holds,
    // or one pair would be created and another shown and read. In the radial line bar both places
    // use m_combos[1] and m_edits[7].
    parts.unit = tbUnitPair(bar.Values, bar.m_combos[combo], bar.m_edits[edit]);
    tbAddUnitFields(parts.unit, parts.fields);
}

// N is deduced from the array, so the count follows the table; only its address is kept, so the
// table needs static storage. As a template it asks for an UnderlayKind only of the value blocks
// it is called with.
template <class B, size_t N>
void setUnderlay(RadialParts& parts, B& bar, int combo, UINT firstId, const int (&pictures)[N])
{
    parts.underlayCombo = &bar.m_combos[combo];
    parts.underlayFirst = firstId;
    parts.underlayPictures = pictures;
    parts.underlayPictureCount = (int)N;
    parts.fields.push_back(tbPictureField(bar.Values.UnderlayKind, bar.m_combos[combo], firstId));
}

// The bar's own tool tips outside the main frame, the nine-picture combo's from string IDC_UNDERLAY_FIRST
// whatever index its id carries.
void installRadialTips(CTBStitch* bar, CBitmapComboBox* underlay)
{
    bar->InstallToolTips();
    if (bar->m_toolTips.m_hWnd == NULL || underlay->m_hWnd == NULL)
        return;
    // InstallToolTips has already added the combo under its current id, which moves with the
    // picked index; that entry goes first, so that the combo isn't registered twice.
    bar->m_toolTips.DelTool(underlay);
    bar->m_toolTips.AddToolById(underlay, IDC_UNDERLAY_FIRST);
}

// The option values the radial stitches share after their own.
template <class T> void addResampleOptions(std::vector<TBOption>& options, T& v)
{
    std::vector<TBOption> shared = {tbOption(ID_OPTION_RADIAL_RESAMPLE_OFF, v.ResampleVariant, 0),
                                    tbOption(ID_OPTION_RADIAL_RESAMPLE_ON, v.ResampleVariant, 1),
                                    tbOption(ID_OPTION_SPACING_CLAMP_ON, v.SpacingClamp, 1),
                                    tbOption(ID_OPTION_SPACING_CLAMP_OFF, v.SpacingClamp, 0)};
    options.insert(options.end(), shared.begin(), shared.end());
}

// Used by both bleeds bars. The direction is signed with the middle at zero: -1 left, 0 middle, 1
// right, the same coding that CTBStitch_Special_Overlap reads.
template <class T> void addBleedOptions(std::vector<TBOption>& options, T& v)
{
    std::vector<TBOption> bleeds = {tbOption(ID_OPTION_RADIAL_OPTION_ON, v.OptionFlag, 1),
                                    tbOption(ID_OPTION_RADIAL_OPTION_OFF, v.OptionFlag, 0),
                                    tbOption(ID_OPTION_BLEED_LEFT, v.BleedDirection, -1),
                                    tbOption(ID_OPTION_BLEED_MIDDLE, v.BleedDirection, 0),
                                    tbOption(ID_OPTION_BLEED_RIGHT, v.BleedDirection, 1)};
    options.insert(options.end(), bleeds.begin(), bleeds.end());
}

// The bar's template arguments pick the overload, so the value block and the four counts must
// agree here, in the header and in the instantiation at the end. They also limit the indexes used:
// 5 covers, 9 labels, 9 edits, 2 combos.
RadialParts radialParts(CTBStitch_RadialOf<CTBValues_Radial_Line, 5, 9, 9, 2>& bar)
{
    CTBValues_Radial_Line& v = bar.Values;
    CBitmapLabel* l = bar.m_labels;
    CTBStitchEdit* e = bar.m_edits;
    RadialParts parts;
    parts.groups = {
        tbGroup(&bar.m_covers[0], 59, &l[0], &e[0], IDC_UNDERLAY_SPACING, &l[1], &bar.m_combos[0],
                IDC_RADIAL_UNDERLAY_FIRST),
        tbGroup(&bar.m_covers[1], 59, &l[2], &e[1], IDC_UNDERLAY_INSET, &l[3], &e[2],
                IDC_UNDERLAY_STITCH_LENGTH),
        tbGroup(&bar.m_covers[2], 59, &l[4], &e[3], IDC_STITCH_LENGTH, &l[5], &e[4], IDC_ROW_SPACING),
        tbGroup(&bar.m_covers[3], 59, &l[6], &e[5], IDC_LENGTH, &l[7], &e[6], IDC_PERCENTAGE),
        tbUnitGroup(&bar.m_covers[4], &bar.m_combos[1], IDC_UNIT_PERCENT, &e[7], &l[8], &e[8], IDC_SPACING),
    };
    setUnit(parts, bar, 1, 7);
    setUnderlay(parts, bar, 0, IDC_RADIAL_UNDERLAY_FIRST, kTBRadialUnderlayPictures);
    // No family option here.
    parts.options = {tbOption(ID_OPTION_RADIAL_PLAIN, v.Flag1, 0),
                     tbOption(ID_OPTION_RADIAL_MARKED, v.Flag1, 1)};
    addResampleOptions(parts.options, v);
    parts.options.push_back(tbOption(ID_OPTION_RADIAL_HOLD_OFF, v.Hold, 0));
    parts.options.push_back(tbOption(ID_OPTION_RADIAL_HOLD_ON, v.Hold, 1));
    parts.tips = true;
    return parts;
}

RadialParts radialParts(CTBStitch_RadialOf<CTBValues_Radial_2Lines, 6, 9, 9, 2>& bar)
{
    CTBValues_Radial_2Lines& v = bar.Values;
    CBitmapLabel* l = bar.m_labels;
    CTBStitchEdit* e = bar.m_edits;
    RadialParts parts;
    parts.groups = {
        tbUnitGroup(&bar.m_covers[0], &bar.m_combos[0], IDC_UNIT_PERCENT, &e[0]),
        tbGroup(&bar.m_covers[1], 59, &l[0], &e[1], IDC_OFFSET_CYCLE, &l[1], &e[2], IDC_ROW_SHIFT),
        tbGroup(&bar.m_covers[2], 59, &l[2], &e[3], IDC_UNDERLAY_SPACING, &l[3], &bar.m_combos[1],
                IDC_RADIAL_UNDERLAY_FIRST),
        tbGroup(&bar.m_covers[3], 59, &l[4], &e[4], IDC_UNDERLAY_INSET, &l[5], &e[5],
                IDC_UNDERLAY_STITCH_LENGTH),
        tbGroup(&bar.m_covers[4], 59, &l[6], &e[6], IDC_STITCH_LENGTH, &l[7], &e[7], IDC_ROW_SPACING),
        tbGroup(&bar.m_covers[5], 59, &l[8], &e[8], IDC_SPACING),
    };
    setUnit(parts, bar, 0, 0);
    setUnderlay(parts, bar, 1, IDC_RADIAL_UNDERLAY_FIRST, kTBRadialUnderlayPictures);
    parts.options = {tbOption(ID_OPTION_RADIAL_OPTION_ON, v.OptionFlag, 1),
                     tbOption(ID_OPTION_RADIAL_OPTION_OFF, v.OptionFlag, 0),
                     tbOption(ID_OPTION_TWO_LINES_MARKED, v.Flag1, 1),
                     tbOption(ID_OPTION_TWO_LINES_PLAIN, v.Flag1, 0),
                     tbOption(ID_OPTION_TWO_LINES_FIXED, v.FreeLength, 0),
                     tbOption(ID_OPTION_TWO_LINES_FREE, v.FreeLength, 1)};
    addResampleOptions(parts.options, v);
    parts.options.push_back(tbOption(ID_OPTION_RADIAL_HOLD_OFF, v.Hold, 0));
    parts.options.push_back(tbOption(ID_OPTION_RADIAL_HOLD_ON, v.Hold, 1));
    parts.tips = true;
    return parts;
}

// There is no underlay picture, so underlayCombo stays null: CreateControls adds just the unit
// pictures and OnUnderlaySelEndOk would return at once.
RadialParts radialParts(CTBStitch_RadialOf<CTBValues_Radial_BleedsFill, 4, 7, 8, 1>& bar)
{
    CTBValues_Radial_BleedsFill& v = bar.Values;
    CBitmapLabel* l = bar.m_labels;
    CTBStitchEdit* e = bar.m_edits;
    RadialParts parts;
    parts.groups = {
        tbUnitGroup(&bar.m_covers[0], &bar.m_combos[0], IDC_UNIT_PERCENT, &e[0], &l[0], &e[1],
                    IDC_ROW_END_SETTING),
        tbGroup(&bar.m_covers[1], 59, &l[1], &e[2], IDC_OFFSET_CYCLE, &l[2], &e[3], IDC_ROW_SHIFT),
        tbGroup(&bar.m_covers[2], 59, &l[3], &e[4], IDC_FIRST_BLEED, &l[4], &e[5], IDC_SECOND_BLEED),
        tbGroup(&bar.m_covers[3], 59, &l[5], &e[6], IDC_STITCH_LENGTH, &l[6], &e[7], IDC_ROW_SPACING),
    };
    setUnit(parts, bar, 0, 0);
    addBleedOptions(parts.options, v);
    return parts;
}

RadialParts radialParts(CTBStitch_RadialOf<CTBValues_Radial_BleedsSatin, 3, 5, 6, 1>& bar)
{
    CTBValues_Radial_BleedsSatin& v = bar.Values;
    CBitmapLabel* l = bar.m_labels;
    CTBStitchEdit* e = bar.m_edits;
    RadialParts parts;
    parts.groups = {
        tbGroup(&bar.m_covers[0], 59, &l[0], &e[0], IDC_FIRST_BLEED, &l[1], &e[1], IDC_SECOND_BLEED),
        tbUnitGroup(&bar.m_covers[1], &bar.m_combos[0], IDC_UNIT_PERCENT, &e[2], &l[2], &e[3],
                    IDC_ROW_SPACING),
        tbGroup(&bar.m_covers[2], 59, &l[3], &e[4], IDC_STITCH_LENGTH, &l[4], &e[5], IDC_SPACING),
    };
    // The two bleed values take edits 0 and 1, so the unit edit is number 2 in this bar.
    setUnit(parts, bar, 0, 2);
    addBleedOptions(parts.options, v);
    addResampleOptions(parts.options, v);
    return parts;
}

RadialParts radialParts(CTBStitch_RadialOf<CTBValues_Radial_PatternFill, 4, 7, 6, 2>& bar)
{
    CTBValues_Radial_PatternFill& v = bar.Values;
    CBitmapLabel* l = bar.m_labels;
    CTBStitchEdit* e = bar.m_edits;
    RadialParts parts;
    parts.groups = {
        tbUnitGroup(&bar.m_covers[0], &bar.m_combos[0], IDC_UNIT_PERCENT, &e[0]),
        tbGroup(&bar.m_covers[1], 59, &l[0], &e[1], IDC_UNDERLAY_SPACING, &l[1], &bar.m_combos[1],
                IDC_RADIAL_PATTERN_FIRST),
        tbGroup(&bar.m_covers[2], 59, &l[2], &e[2], IDC_UNDERLAY_INSET, &l[3], &e[3],
                IDC_UNDERLAY_STITCH_LENGTH),
        tbGroup(&bar.m_covers[3], 59, &l[4], &e[4], IDC_STITCH_LENGTH, &l[5], &e[5], IDC_ROW_SPACING),
    };
    setUnit(parts, bar, 0, 0);
    // This first id must match the combo's group record and the bar's message map, because
    // ShowPictureIndex later adds the picked index to it.
    setUnderlay(parts, bar, 1, IDC_RADIAL_PATTERN_FIRST, kPatternPictures);
    parts.options = {tbOption(ID_OPTION_RADIAL_OPTION_ON, v.OptionFlag, 1),
                     tbOption(ID_OPTION_RADIAL_OPTION_OFF, v.OptionFlag, 0)};
    return parts;
}

// A bar's parts with the values of its edits.
template <class B> RadialParts boundParts(B& bar)
{
    // ShowValues, ResetValues and IsValid all take their fields from here, so they work on the
    // same set of values: unit and underlay first, then the edits' values found by the ids in the
    // group records.
    RadialParts parts = radialParts(bar);
    tbAddTableFields(bar.Values, parts.groups.data(), (int)parts.groups.size(), parts.fields);
    return parts;
}
} // namespace

// Needs the bar's two leading buttons to exist, as CreateControlGroups counts its separators from
// the type button. Values are not exchanged here, so the unbound parts are enough.
template <class V, int G, int L, int E, int C> int CTBStitch_RadialOf<V, G, L, E, C>::CreateControls()
{
    RadialParts parts = radialParts(*this);
    if (!this->CreateControlGroups(parts.groups.data(), (int)parts.groups.size()))
        return 0;
    tbAddPictures(*parts.unit.combo, kTBUnitPictures, (int)std::size(kTBUnitPictures));
    if (parts.underlayCombo != NULL)
        tbAddPictures(*parts.underlayCombo, parts.underlayPictures, parts.underlayPictureCount);
    *parts.unit.isPercent = 1;
    // The table ranges go first, so that the range kind given to the unit edit next is the one
    // that stays.
    tbSetTableRanges(this->Values, parts.groups.data(), (int)parts.groups.size());
    // The unit edit's range while it shows percent.
    parts.unit.edit->SetRangeKind(3);
    // Last, because InstallToolTips walks the child windows that exist at that moment.
    if (parts.tips)
        installRadialTips(this, parts.underlayCombo);
    return 1;
}

// The base call has to come first: when saving, it validates the text still being typed, and it
// sets m_pOptionBar, which tbReadOptions needs. The unit pair has its own exchange, since its one
// edit stands for either of two values.
template <class V, int G, int L, int E, int C> int CTBStitch_RadialOf<V, G, L, E, C>::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    RadialParts parts = boundParts(*this);
    if (save)
        tbReadOptions(this->m_pOptionBar, parts.options);
    if (parts.unit.combo->m_hWnd != NULL && parts.unit.edit->m_hWnd != NULL) {
        if (save)
            tbReadUnit(parts.unit);
        else
            SetUnitEditValue(parts.unit.combo, parts.unit.edit, *parts.unit.percent, *parts.unit.distance,
                             *parts.unit.isPercent, IDC_UNIT_PERCENT);
    }
    tbExchangeFields(parts.fields, save);
    return 1;
}

template <class V, int G, int L, int E, int C> void CTBStitch_RadialOf<V, G, L, E, C>::ResetValues()
{
    tbClearFields(boundParts(*this).fields);
}

// True means that nothing was entered: the fields that ResetValues zeroes must still be cleared.
// Options are not among those fields.
template <class V, int G, int L, int E, int C> bool CTBStitch_RadialOf<V, G, L, E, C>::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(boundParts(*this).fields);
}

// The id passed in isn't used: it varies with the unit shown, and the bar has just one unit pair
// to act on.
template <class V, int G, int L, int E, int C> void CTBStitch_RadialOf<V, G, L, E, C>::OnUnitSelEndOk(UINT)
{
    RadialParts parts = boundParts(*this);
    pickUnit(parts.unit, IDC_UNIT_PERCENT);
}

template <class V, int G, int L, int E, int C>
void CTBStitch_RadialOf<V, G, L, E, C>::OnUnderlaySelEndOk(UINT)
{
    RadialParts parts = boundParts(*this);
    if (parts.underlayCombo == NULL)
        return;
    // Selects the picture again, which sends no new notification, and moves the combo's id: the
    // third picture, index 2, gives underlayFirst + 2. With no selection, index -1, the id stays.
    CTBStitch::ShowPictureIndex(parts.underlayCombo, parts.underlayFirst, parts.underlayCombo->GetCurSel());
}

// The member definitions are in this source alone, so each set of arguments that the header
// derives a bar from needs its instantiation here. A new bar also needs a radialParts overload
// above and a message map below.
template class CTBStitch_RadialOf<CTBValues_Radial_Line, 5, 9, 9, 2>;
template class CTBStitch_RadialOf<CTBValues_Radial_2Lines, 6, 9, 9, 2>;
template class CTBStitch_RadialOf<CTBValues_Radial_BleedsFill, 4, 7, 8, 1>;
template class CTBStitch_RadialOf<CTBValues_Radial_BleedsSatin, 3, 5, 6, 1>;
template class CTBStitch_RadialOf<CTBValues_Radial_PatternFill, 4, 7, 6, 2>;

// Ranges and not single ids, because a combo's id moves with its picked index; a single id would
// miss the next pick. The map names CTBStitch_Radial as its base, since the template between them
// declares no map of its own.
BEGIN_MESSAGE_MAP(CTBStitch_Radial_Line, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_RADIAL_UNDERLAY_FIRST, IDC_RADIAL_UNDERLAY_LAST, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_2Lines, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_RADIAL_UNDERLAY_FIRST, IDC_RADIAL_UNDERLAY_LAST, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_BleedsFill, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_BleedsSatin, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_PatternFill, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_RADIAL_PATTERN_FIRST, IDC_RADIAL_PATTERN_LAST, OnUnderlaySelEndOk)
END_MESSAGE_MAP()
