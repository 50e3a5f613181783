// The radial-group parameter bars.
#include "interfacetool/tbradial.h"

#include "Zuvo/stringload.h"
#include "Zuvo/unitbox.h"
#include "interfacetool/tbbind.h"

#include <cstring>

namespace
{
constexpr UINT kUnitId = 16500;
constexpr UINT kUnderlayFirst = 16535;
constexpr UINT kPatternFirst = 16552;

const int kUnitPictures[] = {166, 183};
const int kUnderlayPictures[] = {184, 192, 193, 194, 195, 196, 197, 198, 199};
const int kPatternPictures[] = {184, 214};

// How a radial bar is made of its tables: the groups, the edits in control order, where the unit
// pair sits among its edits and combos, and its underlay picture combo when it has one.
template <class V> struct RadialBarDef {
    const TBGroupDef* groups;
    int groupCount;
    const TBEditDef<V>* edits;
    int editCount;
    int unitEdit;
    int unitCombo;
    int underlayCombo; // -1: none
    UINT underlayFirst;
    const int* underlayPictures;
    int underlayPictureCount;
    int V::*underlayIndex;
};

template <class V>
int createRadialControls(CTBStitch* bar, const RadialBarDef<V>& def, CStaticCoverSep* covers,
                         CBitmapLabel* labels, CTBStitchEdit* edits, CBitmapComboBox* combos, V& values)
{
    if (!TBCreateGroups(bar, def.groups, def.groupCount, covers, labels, edits, combos))
        return 0;
    TBFillPictures(&combos[def.unitCombo], kUnitPictures, 2);
    if (def.underlayCombo >= 0)
        TBFillPictures(&combos[def.underlayCombo], def.underlayPictures, def.underlayPictureCount);
    // The unit combo starts at percent.
    values.AdjustIsPercent = 1;
    TBSetRangeKinds(edits, def.edits, def.editCount);
    return 1;
}

template <class V>
void exchangeRadial(const RadialBarDef<V>& def, CTBStitchEdit* edits, CBitmapComboBox* combos, V& values,
                    bool save)
{
    CBitmapComboBox& unitCombo = combos[def.unitCombo];
    CTBStitchEdit& unitEdit = edits[def.unitEdit];
    if (unitCombo.m_hWnd != NULL && unitEdit.m_hWnd != NULL) {
        if (save) {
            CString text;
            unitEdit.GetWindowText(text);
            if (unitCombo.GetCurSel() == 0) {
                values.AdjustIsPercent = 1;
                values.AdjustPercent = std::atof(text);
            } else {
                values.AdjustIsPercent = 0;
                values.AdjustDistance = std::atof(text);
            }
        } else {
            SetUnitEditValue(&unitCombo, &unitEdit, values.AdjustPercent, values.AdjustDistance,
                             values.AdjustIsPercent, kUnitId);
        }
    }
    if (def.underlayCombo >= 0 && combos[def.underlayCombo].m_hWnd != NULL) {
        CBitmapComboBox* combo = &combos[def.underlayCombo];
        if (save)
            values.*def.underlayIndex = CTBStitch::ReadPictureIndex(combo, values.*def.underlayIndex);
        else
            CTBStitch::ShowPictureIndex(combo, def.underlayFirst, values.*def.underlayIndex);
    }
    TBExchangeEdits(edits, def.edits, def.editCount, values, save);
}

// Zeroes (clear) or tests for zero the unit pair and every value the bar shows.
template <class V> bool radialCleared(const RadialBarDef<V>& def, V& values, bool clear)
{
    if (clear) {
        values.AdjustIsPercent = 0;
        values.AdjustPercent = 0.0;
        values.AdjustDistance = 0.0;
        if (def.underlayIndex != nullptr)
            values.*def.underlayIndex = 0;
    }
    bool cleared = values.AdjustIsPercent == 0 && std::fabs(values.AdjustPercent) <= kTBZero &&
                   std::fabs(values.AdjustDistance) <= kTBZero;
    if (def.underlayIndex != nullptr)
        cleared = cleared && values.*def.underlayIndex == 0;
    return TBEditValuesCleared(def.edits, def.editCount, values, clear) && cleared;
}

// The user picked a unit: the number typed goes into the unit shown so far, the edit shows the
// picked unit's value.
template <class V>
void unitPicked(const RadialBarDef<V>& def, CTBStitchEdit* edits, CBitmapComboBox* combos, V& values)
{
    int percent = values.AdjustIsPercent;
    UnitComboSelEndOk(&combos[def.unitCombo], &edits[def.unitEdit], &values.AdjustPercent,
                      &values.AdjustDistance, &percent, kUnitId);
    values.AdjustIsPercent = (BYTE)percent;
}

// The user picked an underlay picture: the combo's id names it.
template <class V> void underlayPicked(const RadialBarDef<V>& def, CBitmapComboBox* combos)
{
    CBitmapComboBox* combo = &combos[def.underlayCombo];
    CTBStitch::ShowPictureIndex(combo, def.underlayFirst, combo->GetCurSel());
}

// The bar's own tool tips outside the main frame, the nine-picture combo's from string 16514
// whatever index its id carries.
void installRadialTips(CTBStitch* bar, CBitmapComboBox* underlay)
{
    bar->InstallToolTips();
    if (bar->m_toolTips.m_hWnd == NULL || underlay->m_hWnd == NULL)
        return;
    char text[300];
    LoadStringBuf(16514, text, sizeof text);
    if (char* end = std::strchr(text, '\n'))
        *end = '\0';
    bar->m_toolTips.DelTool(underlay);
    if (text[0] != '\0')
        bar->m_toolTips.AddTool(underlay, text);
}

using Line = CTBValues_Radial_Line;
const TBGroupDef kLineGroups[] = {
    {59, {{1, 16511, 177}, {2, 16512}, {1, 16513, 178}, {3, 16535}}},
    {59, {{1, 16517, 179}, {2, 16518}, {1, 16519, 180}, {2, 16520}}},
    {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
    {59, {{1, 16529, 189}, {2, 16530}, {1, 16531, 190}, {2, 16532}}},
    {77, {{3, 16500}, {2, 16502}, {1, 16533, 191}, {2, 16534}}},
};
const TBEditDef<Line> kLineEdits[] = {
    {18, kTBDecimal, &Line::UnderlaySpacing, nullptr},
    {19, kTBRounded, &Line::UnderlayPercent, nullptr},
    {20, kTBDecimal, &Line::UnderlayStitchLength, nullptr},
    {17, kTBDecimal, &Line::StitchLength, nullptr},
    {16, kTBDecimal, &Line::Spacing, nullptr},
    {24, kTBDecimal, &Line::Width, nullptr},
    {23, kTBWhole, nullptr, &Line::Ratio},
    {3, kTBUnit, nullptr, nullptr},
    {25, kTBDecimal, &Line::MaxSpacing, nullptr},
};
const RadialBarDef<Line> kLine = {kLineGroups,       5, kLineEdits,         9, 7, 1, 0, kUnderlayFirst,
                                  kUnderlayPictures, 9, &Line::UnderlayKind};

using TwoLines = CTBValues_Radial_2Lines;
const TBGroupDef k2LinesGroups[] = {
    {77, {{3, 16500}, {2, 16502}}},
    {59, {{1, 16505, 174}, {2, 16506}, {1, 16507, 175}, {2, 16508}}},
    {59, {{1, 16511, 177}, {2, 16512}, {1, 16513, 178}, {3, 16535}}},
    {59, {{1, 16517, 179}, {2, 16518}, {1, 16519, 180}, {2, 16520}}},
    {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
    {59, {{1, 16533, 191}, {2, 16534}}},
};
const TBEditDef<TwoLines> k2LinesEdits[] = {
    {3, kTBUnit, nullptr, nullptr},
    {6, kTBWhole, nullptr, &TwoLines::Divisions},
    {5, kTBDecimal, &TwoLines::AuxLength, nullptr},
    {18, kTBDecimal, &TwoLines::UnderlaySpacing, nullptr},
    {19, kTBRounded, &TwoLines::UnderlayPercent, nullptr},
    {20, kTBDecimal, &TwoLines::UnderlayStitchLength, nullptr},
    {17, kTBDecimal, &TwoLines::StitchLength, nullptr},
    {16, kTBDecimal, &TwoLines::Spacing, nullptr},
    {25, kTBDecimal, &TwoLines::MaxSpacing, nullptr},
};
const RadialBarDef<TwoLines> k2Lines = {
    k2LinesGroups,     6, k2LinesEdits,           9, 0, 0, 1, kUnderlayFirst,
    kUnderlayPictures, 9, &TwoLines::UnderlayKind};

using BleedsFill = CTBValues_Radial_BleedsFill;
const TBGroupDef kBleedsFillGroups[] = {
    {77, {{3, 16500}, {2, 16502}, {1, 16503, 167}, {2, 16504}}},
    {59, {{1, 16505, 174}, {2, 16506}, {1, 16507, 175}, {2, 16508}}},
    {59, {{1, 16525, 187}, {2, 16526}, {1, 16527, 188}, {2, 16528}}},
    {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
};
const TBEditDef<BleedsFill> kBleedsFillEdits[] = {
    {3, kTBUnit, nullptr, nullptr},
    {2, kTBRounded, &BleedsFill::ExtraPercent, nullptr},
    {6, kTBWhole, nullptr, &BleedsFill::Divisions},
    {5, kTBDecimal, &BleedsFill::AuxLength, nullptr},
    {9, kTBWhole, nullptr, &BleedsFill::BleedsPercentB},
    {8, kTBWhole, nullptr, &BleedsFill::BleedsPercentA},
    {17, kTBDecimal, &BleedsFill::StitchLength, nullptr},
    {16, kTBDecimal, &BleedsFill::Spacing, nullptr},
};
const RadialBarDef<BleedsFill> kBleedsFill = {
    kBleedsFillGroups, 4, kBleedsFillEdits, 8, 0, 0, -1, 0, NULL, 0, nullptr};

using BleedsSatin = CTBValues_Radial_BleedsSatin;
const TBGroupDef kBleedsSatinGroups[] = {
    {59, {{1, 16525, 187}, {2, 16526}, {1, 16527, 188}, {2, 16528}}},
    {77, {{3, 16500}, {2, 16502}, {1, 16523, 182}, {2, 16524}}},
    {59, {{1, 16521, 181}, {2, 16522}, {1, 16533, 191}, {2, 16534}}},
};
const TBEditDef<BleedsSatin> kBleedsSatinEdits[] = {
    {9, kTBWhole, nullptr, &BleedsSatin::BleedsPercentB},
    {8, kTBWhole, nullptr, &BleedsSatin::BleedsPercentA},
    {3, kTBUnit, nullptr, nullptr},
    {16, kTBDecimal, &BleedsSatin::Spacing, nullptr},
    {17, kTBDecimal, &BleedsSatin::StitchLength, nullptr},
    {25, kTBDecimal, &BleedsSatin::MaxSpacing, nullptr},
};
const RadialBarDef<BleedsSatin> kBleedsSatin = {
    kBleedsSatinGroups, 3, kBleedsSatinEdits, 6, 2, 0, -1, 0, NULL, 0, nullptr};

using PatternFill = CTBValues_Radial_PatternFill;
const TBGroupDef kPatternFillGroups[] = {
    {77, {{3, 16500}, {2, 16502}}},
    {59, {{1, 16511, 177}, {2, 16512}, {1, 16513, 178}, {3, 16552}}},
    {59, {{1, 16517, 179}, {2, 16518}, {1, 16519, 180}, {2, 16520}}},
    {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
};
const TBEditDef<PatternFill> kPatternFillEdits[] = {
    {3, kTBUnit, nullptr, nullptr},
    {18, kTBDecimal, &PatternFill::UnderlaySpacing, nullptr},
    {19, kTBRounded, &PatternFill::UnderlayPercent, nullptr},
    {20, kTBDecimal, &PatternFill::UnderlayStitchLength, nullptr},
    {17, kTBDecimal, &PatternFill::StitchLength, nullptr},
    {16, kTBDecimal, &PatternFill::Spacing, nullptr},
};
const RadialBarDef<PatternFill> kPatternFill = {
    kPatternFillGroups, 4, kPatternFillEdits,         6, 0, 0, 1, kPatternFirst,
    kPatternPictures,   2, &PatternFill::UnderlayKind};
} // namespace

BEGIN_MESSAGE_MAP(CTBStitch_Radial_Line, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16535, 16543, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

int CTBStitch_Radial_Line::CreateControls()
{
    if (!createRadialControls(this, kLine, m_covers, m_labels, m_edits, m_combos, Values))
        return 0;
    installRadialTips(this, &m_combos[kLine.underlayCombo]);
    return 1;
}

int CTBStitch_Radial_Line::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        // The family option stays as it is.
        const TBOptionRule rules[] = {
            {17210, &Values.Flag1, nullptr, 0},
            {17211, &Values.Flag1, nullptr, 1},
            {17212, &Values.ResampleVariant, nullptr, 0},
            {17213, &Values.ResampleVariant, nullptr, 1},
            {17214, &Values.SpacingClamp, nullptr, 1},
            {17215, &Values.SpacingClamp, nullptr, 0},
            {17218, &Values.Hold, nullptr, 0},
            {17219, &Values.Hold, nullptr, 1},
        };
        TBReadOptions(m_pOptionBar, 0, rules, 8);
    }
    exchangeRadial(kLine, m_edits, m_combos, Values, save);
    return 1;
}

void CTBStitch_Radial_Line::ResetValues()
{
    radialCleared(kLine, Values, true);
}

bool CTBStitch_Radial_Line::IsValid()
{
    return CTBStitch::IsValid() && radialCleared(kLine, Values, false);
}

void CTBStitch_Radial_Line::OnUnitSelEndOk(UINT)
{
    unitPicked(kLine, m_edits, m_combos, Values);
}

void CTBStitch_Radial_Line::OnUnderlaySelEndOk(UINT)
{
    underlayPicked(kLine, m_combos);
}

BEGIN_MESSAGE_MAP(CTBStitch_Radial_2Lines, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16535, 16543, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

int CTBStitch_Radial_2Lines::CreateControls()
{
    if (!createRadialControls(this, k2Lines, m_covers, m_labels, m_edits, m_combos, Values))
        return 0;
    installRadialTips(this, &m_combos[k2Lines.underlayCombo]);
    return 1;
}

int CTBStitch_Radial_2Lines::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        const TBOptionRule rules[] = {
            {17246, &Values.OptionFlag, nullptr, 1},
            {17247, &Values.OptionFlag, nullptr, 0},
            {17220, &Values.Flag1, nullptr, 1},
            {17221, &Values.Flag1, nullptr, 0},
            {17222, &Values.FreeLength, nullptr, 0},
            {17223, &Values.FreeLength, nullptr, 1},
            {17212, &Values.ResampleVariant, nullptr, 0},
            {17213, &Values.ResampleVariant, nullptr, 1},
            {17214, &Values.SpacingClamp, nullptr, 1},
            {17215, &Values.SpacingClamp, nullptr, 0},
            {17218, &Values.Hold, nullptr, 0},
            {17219, &Values.Hold, nullptr, 1},
        };
        TBReadOptions(m_pOptionBar, 0, rules, 12);
    }
    exchangeRadial(k2Lines, m_edits, m_combos, Values, save);
    return 1;
}

void CTBStitch_Radial_2Lines::ResetValues()
{
    radialCleared(k2Lines, Values, true);
}

bool CTBStitch_Radial_2Lines::IsValid()
{
    return CTBStitch::IsValid() && radialCleared(k2Lines, Values, false);
}

void CTBStitch_Radial_2Lines::OnUnitSelEndOk(UINT)
{
    unitPicked(k2Lines, m_edits, m_combos, Values);
}

void CTBStitch_Radial_2Lines::OnUnderlaySelEndOk(UINT)
{
    underlayPicked(k2Lines, m_combos);
}

BEGIN_MESSAGE_MAP(CTBStitch_Radial_BleedsFill, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
END_MESSAGE_MAP()

int CTBStitch_Radial_BleedsFill::CreateControls()
{
    return createRadialControls(this, kBleedsFill, m_covers, m_labels, m_edits, m_combos, Values);
}

int CTBStitch_Radial_BleedsFill::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        const TBOptionRule rules[] = {
            {17246, &Values.OptionFlag, nullptr, 1},      {17247, &Values.OptionFlag, nullptr, 0},
            {17207, nullptr, &Values.BleedDirection, -1}, {17208, nullptr, &Values.BleedDirection, 0},
            {17209, nullptr, &Values.BleedDirection, 1},
        };
        TBReadOptions(m_pOptionBar, 0, rules, 5);
    }
    exchangeRadial(kBleedsFill, m_edits, m_combos, Values, save);
    return 1;
}

void CTBStitch_Radial_BleedsFill::ResetValues()
{
    radialCleared(kBleedsFill, Values, true);
}

bool CTBStitch_Radial_BleedsFill::IsValid()
{
    return CTBStitch::IsValid() && radialCleared(kBleedsFill, Values, false);
}

void CTBStitch_Radial_BleedsFill::OnUnitSelEndOk(UINT)
{
    unitPicked(kBleedsFill, m_edits, m_combos, Values);
}

BEGIN_MESSAGE_MAP(CTBStitch_Radial_BleedsSatin, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
END_MESSAGE_MAP()

int CTBStitch_Radial_BleedsSatin::CreateControls()
{
    return createRadialControls(this, kBleedsSatin, m_covers, m_labels, m_edits, m_combos, Values);
}

int CTBStitch_Radial_BleedsSatin::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        const TBOptionRule rules[] = {
            {17246, &Values.OptionFlag, nullptr, 1},      {17247, &Values.OptionFlag, nullptr, 0},
            {17207, nullptr, &Values.BleedDirection, -1}, {17208, nullptr, &Values.BleedDirection, 0},
            {17209, nullptr, &Values.BleedDirection, 1},  {17212, &Values.ResampleVariant, nullptr, 0},
            {17213, &Values.ResampleVariant, nullptr, 1}, {17214, &Values.SpacingClamp, nullptr, 1},
            {17215, &Values.SpacingClamp, nullptr, 0},
        };
        TBReadOptions(m_pOptionBar, 0, rules, 9);
    }
    exchangeRadial(kBleedsSatin, m_edits, m_combos, Values, save);
    return 1;
}

void CTBStitch_Radial_BleedsSatin::ResetValues()
{
    radialCleared(kBleedsSatin, Values, true);
}

bool CTBStitch_Radial_BleedsSatin::IsValid()
{
    return CTBStitch::IsValid() && radialCleared(kBleedsSatin, Values, false);
}

void CTBStitch_Radial_BleedsSatin::OnUnitSelEndOk(UINT)
{
    unitPicked(kBleedsSatin, m_edits, m_combos, Values);
}

BEGIN_MESSAGE_MAP(CTBStitch_Radial_PatternFill, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16552, 16553, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

int CTBStitch_Radial_PatternFill::CreateControls()
{
    return createRadialControls(this, kPatternFill, m_covers, m_labels, m_edits, m_combos, Values);
}

int CTBStitch_Radial_PatternFill::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        const TBOptionRule rules[] = {{17246, &Values.OptionFlag, nullptr, 1},
                                      {17247, &Values.OptionFlag, nullptr, 0}};
        TBReadOptions(m_pOptionBar, 0, rules, 2);
    }
    exchangeRadial(kPatternFill, m_edits, m_combos, Values, save);
    return 1;
}

void CTBStitch_Radial_PatternFill::ResetValues()
{
    radialCleared(kPatternFill, Values, true);
}

bool CTBStitch_Radial_PatternFill::IsValid()
{
    return CTBStitch::IsValid() && radialCleared(kPatternFill, Values, false);
}

void CTBStitch_Radial_PatternFill::OnUnitSelEndOk(UINT)
{
    unitPicked(kPatternFill, m_edits, m_combos, Values);
}

void CTBStitch_Radial_PatternFill::OnUnderlaySelEndOk(UINT)
{
    underlayPicked(kPatternFill, m_combos);
}
