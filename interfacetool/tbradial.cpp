// The radial-group parameter bars.
#include "interfacetool/tbradial.h"

#include "Zuvo/unitbox.h"
#include "interfacetool/tbbind.h"

namespace
{
constexpr UINT kUnitId = 16500;
constexpr UINT kUnderlayFirst = 16535;
constexpr UINT kPatternFirst = 16552;

const int kUnitPictures[] = {166, 183};
const int kUnderlayPictures[] = {184, 192, 193, 194, 195, 196, 197, 198, 199};
const int kPatternPictures[] = {184, 214};

// How a radial bar is made of its tables: the groups, the edits in control order, where the unit
// pair sits among its edits and combos, its underlay picture combo when it has one, and the option
// buttons it reads.
template <class V> struct RadialBarDef {
    const TBGroupDef* groups;
    const TBEditDef<V>* edits;
    int unitEdit;
    int unitCombo;
    int underlayCombo; // -1: none
    UINT underlayFirst;
    const int* underlayPictures;
    int underlayPictureCount;
    int V::*underlayIndex;
    const TBOptionDef<V>* options;
    int optionCount;
    bool tips; // the bar's own tool tips outside the main frame
};

template <class V> const RadialBarDef<V>& radialBar();

// The bar's own tool tips outside the main frame, the nine-picture combo's from string 16514
// whatever index its id carries.
void installRadialTips(CTBStitch* bar, CBitmapComboBox* underlay)
{
    bar->InstallToolTips();
    if (bar->m_toolTips.m_hWnd == NULL || underlay->m_hWnd == NULL)
        return;
    bar->m_toolTips.DelTool(underlay);
    bar->m_toolTips.AddToolById(underlay, 16514);
}

template <> const RadialBarDef<CTBValues_Radial_Line>& radialBar<CTBValues_Radial_Line>()
{
    using T = CTBValues_Radial_Line;
    static const TBGroupDef groups[] = {
        {59, {{1, 16511, 177}, {2, 16512}, {1, 16513, 178}, {3, 16535}}},
        {59, {{1, 16517, 179}, {2, 16518}, {1, 16519, 180}, {2, 16520}}},
        {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
        {59, {{1, 16529, 189}, {2, 16530}, {1, 16531, 190}, {2, 16532}}},
        {77, {{3, 16500}, {2, 16502}, {1, 16533, 191}, {2, 16534}}},
    };
    static const TBEditDef<T> edits[] = {
        {18, kTBDecimal, &T::UnderlaySpacing, nullptr},
        {19, kTBRounded, &T::UnderlayPercent, nullptr},
        {20, kTBDecimal, &T::UnderlayStitchLength, nullptr},
        {17, kTBDecimal, &T::StitchLength, nullptr},
        {16, kTBDecimal, &T::Spacing, nullptr},
        {24, kTBDecimal, &T::Width, nullptr},
        {23, kTBWhole, nullptr, &T::Ratio},
        {3, kTBUnit, nullptr, nullptr},
        {25, kTBDecimal, &T::MaxSpacing, nullptr},
    };
    // No family option here.
    static const TBOptionDef<T> options[] = {
        {17210, &T::Flag1, nullptr, 0},
        {17211, &T::Flag1, nullptr, 1},
        {17212, &T::ResampleVariant, nullptr, 0},
        {17213, &T::ResampleVariant, nullptr, 1},
        {17214, &T::SpacingClamp, nullptr, 1},
        {17215, &T::SpacingClamp, nullptr, 0},
        {17218, &T::Hold, nullptr, 0},
        {17219, &T::Hold, nullptr, 1},
    };
    static const RadialBarDef<T> def = {
        groups, edits, 7, 1, 0, kUnderlayFirst, kUnderlayPictures, 9, &T::UnderlayKind, options, 8, true};
    return def;
}

template <> const RadialBarDef<CTBValues_Radial_2Lines>& radialBar<CTBValues_Radial_2Lines>()
{
    using T = CTBValues_Radial_2Lines;
    static const TBGroupDef groups[] = {
        {77, {{3, 16500}, {2, 16502}}},
        {59, {{1, 16505, 174}, {2, 16506}, {1, 16507, 175}, {2, 16508}}},
        {59, {{1, 16511, 177}, {2, 16512}, {1, 16513, 178}, {3, 16535}}},
        {59, {{1, 16517, 179}, {2, 16518}, {1, 16519, 180}, {2, 16520}}},
        {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
        {59, {{1, 16533, 191}, {2, 16534}}},
    };
    static const TBEditDef<T> edits[] = {
        {3, kTBUnit, nullptr, nullptr},
        {6, kTBWhole, nullptr, &T::Divisions},
        {5, kTBDecimal, &T::AuxLength, nullptr},
        {18, kTBDecimal, &T::UnderlaySpacing, nullptr},
        {19, kTBRounded, &T::UnderlayPercent, nullptr},
        {20, kTBDecimal, &T::UnderlayStitchLength, nullptr},
        {17, kTBDecimal, &T::StitchLength, nullptr},
        {16, kTBDecimal, &T::Spacing, nullptr},
        {25, kTBDecimal, &T::MaxSpacing, nullptr},
    };
    static const TBOptionDef<T> options[] = {
        {17246, &T::OptionFlag, nullptr, 1},
        {17247, &T::OptionFlag, nullptr, 0},
        {17220, &T::Flag1, nullptr, 1},
        {17221, &T::Flag1, nullptr, 0},
        {17222, &T::FreeLength, nullptr, 0},
        {17223, &T::FreeLength, nullptr, 1},
        {17212, &T::ResampleVariant, nullptr, 0},
        {17213, &T::ResampleVariant, nullptr, 1},
        {17214, &T::SpacingClamp, nullptr, 1},
        {17215, &T::SpacingClamp, nullptr, 0},
        {17218, &T::Hold, nullptr, 0},
        {17219, &T::Hold, nullptr, 1},
    };
    static const RadialBarDef<T> def = {
        groups, edits, 0, 0, 1, kUnderlayFirst, kUnderlayPictures, 9, &T::UnderlayKind, options, 12, true};
    return def;
}

template <> const RadialBarDef<CTBValues_Radial_BleedsFill>& radialBar<CTBValues_Radial_BleedsFill>()
{
    using T = CTBValues_Radial_BleedsFill;
    static const TBGroupDef groups[] = {
        {77, {{3, 16500}, {2, 16502}, {1, 16503, 167}, {2, 16504}}},
        {59, {{1, 16505, 174}, {2, 16506}, {1, 16507, 175}, {2, 16508}}},
        {59, {{1, 16525, 187}, {2, 16526}, {1, 16527, 188}, {2, 16528}}},
        {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
    };
    static const TBEditDef<T> edits[] = {
        {3, kTBUnit, nullptr, nullptr},
        {2, kTBRounded, &T::ExtraPercent, nullptr},
        {6, kTBWhole, nullptr, &T::Divisions},
        {5, kTBDecimal, &T::AuxLength, nullptr},
        {9, kTBWhole, nullptr, &T::BleedsPercentB},
        {8, kTBWhole, nullptr, &T::BleedsPercentA},
        {17, kTBDecimal, &T::StitchLength, nullptr},
        {16, kTBDecimal, &T::Spacing, nullptr},
    };
    static const TBOptionDef<T> options[] = {
        {17246, &T::OptionFlag, nullptr, 1},      {17247, &T::OptionFlag, nullptr, 0},
        {17207, nullptr, &T::BleedDirection, -1}, {17208, nullptr, &T::BleedDirection, 0},
        {17209, nullptr, &T::BleedDirection, 1},
    };
    static const RadialBarDef<T> def = {groups, edits, 0, 0, -1, 0, NULL, 0, nullptr, options, 5, false};
    return def;
}

template <> const RadialBarDef<CTBValues_Radial_BleedsSatin>& radialBar<CTBValues_Radial_BleedsSatin>()
{
    using T = CTBValues_Radial_BleedsSatin;
    static const TBGroupDef groups[] = {
        {59, {{1, 16525, 187}, {2, 16526}, {1, 16527, 188}, {2, 16528}}},
        {77, {{3, 16500}, {2, 16502}, {1, 16523, 182}, {2, 16524}}},
        {59, {{1, 16521, 181}, {2, 16522}, {1, 16533, 191}, {2, 16534}}},
    };
    static const TBEditDef<T> edits[] = {
        {9, kTBWhole, nullptr, &T::BleedsPercentB},
        {8, kTBWhole, nullptr, &T::BleedsPercentA},
        {3, kTBUnit, nullptr, nullptr},
        {16, kTBDecimal, &T::Spacing, nullptr},
        {17, kTBDecimal, &T::StitchLength, nullptr},
        {25, kTBDecimal, &T::MaxSpacing, nullptr},
    };
    static const TBOptionDef<T> options[] = {
        {17246, &T::OptionFlag, nullptr, 1},      {17247, &T::OptionFlag, nullptr, 0},
        {17207, nullptr, &T::BleedDirection, -1}, {17208, nullptr, &T::BleedDirection, 0},
        {17209, nullptr, &T::BleedDirection, 1},  {17212, &T::ResampleVariant, nullptr, 0},
        {17213, &T::ResampleVariant, nullptr, 1}, {17214, &T::SpacingClamp, nullptr, 1},
        {17215, &T::SpacingClamp, nullptr, 0},
    };
    static const RadialBarDef<T> def = {groups, edits, 2, 0, -1, 0, NULL, 0, nullptr, options, 9, false};
    return def;
}

template <> const RadialBarDef<CTBValues_Radial_PatternFill>& radialBar<CTBValues_Radial_PatternFill>()
{
    using T = CTBValues_Radial_PatternFill;
    static const TBGroupDef groups[] = {
        {77, {{3, 16500}, {2, 16502}}},
        {59, {{1, 16511, 177}, {2, 16512}, {1, 16513, 178}, {3, 16552}}},
        {59, {{1, 16517, 179}, {2, 16518}, {1, 16519, 180}, {2, 16520}}},
        {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
    };
    static const TBEditDef<T> edits[] = {
        {3, kTBUnit, nullptr, nullptr},
        {18, kTBDecimal, &T::UnderlaySpacing, nullptr},
        {19, kTBRounded, &T::UnderlayPercent, nullptr},
        {20, kTBDecimal, &T::UnderlayStitchLength, nullptr},
        {17, kTBDecimal, &T::StitchLength, nullptr},
        {16, kTBDecimal, &T::Spacing, nullptr},
    };
    static const TBOptionDef<T> options[] = {{17246, &T::OptionFlag, nullptr, 1},
                                             {17247, &T::OptionFlag, nullptr, 0}};
    static const RadialBarDef<T> def = {
        groups, edits, 0, 0, 1, kPatternFirst, kPatternPictures, 2, &T::UnderlayKind, options, 2, false};
    return def;
}
} // namespace

template <class V, int G, int L, int E, int C> int CTBStitch_RadialOf<V, G, L, E, C>::CreateControls()
{
    const RadialBarDef<V>& def = radialBar<V>();
    if (!TBCreateGroups(this, def.groups, G, m_covers, m_labels, m_edits, m_combos))
        return 0;
    TBFillPictures(&m_combos[def.unitCombo], kUnitPictures, 2);
    if (def.underlayCombo >= 0)
        TBFillPictures(&m_combos[def.underlayCombo], def.underlayPictures, def.underlayPictureCount);
    this->Values.AdjustIsPercent = 1;
    TBSetRangeKinds(m_edits, def.edits, E);
    if (def.tips)
        installRadialTips(this, &m_combos[def.underlayCombo]);
    return 1;
}

template <class V, int G, int L, int E, int C> int CTBStitch_RadialOf<V, G, L, E, C>::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    const RadialBarDef<V>& def = radialBar<V>();
    V& values = this->Values;
    if (save)
        TBReadOptions(this->m_pOptionBar, 0, def.options, def.optionCount, values);
    CBitmapComboBox& unitCombo = m_combos[def.unitCombo];
    CTBStitchEdit& unitEdit = m_edits[def.unitEdit];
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
    if (def.underlayCombo >= 0 && m_combos[def.underlayCombo].m_hWnd != NULL) {
        CBitmapComboBox* combo = &m_combos[def.underlayCombo];
        if (save)
            values.*def.underlayIndex = CTBStitch::ReadPictureIndex(combo, values.*def.underlayIndex);
        else
            CTBStitch::ShowPictureIndex(combo, def.underlayFirst, values.*def.underlayIndex);
    }
    TBExchangeEdits(m_edits, def.edits, E, values, save);
    return 1;
}

template <class V, int G, int L, int E, int C> void CTBStitch_RadialOf<V, G, L, E, C>::ResetValues()
{
    const RadialBarDef<V>& def = radialBar<V>();
    V& values = this->Values;
    values.AdjustIsPercent = 0;
    values.AdjustPercent = 0.0;
    values.AdjustDistance = 0.0;
    if (def.underlayIndex != nullptr)
        values.*def.underlayIndex = 0;
    TBEditValuesCleared(def.edits, E, values, true);
}

template <class V, int G, int L, int E, int C> bool CTBStitch_RadialOf<V, G, L, E, C>::IsValid()
{
    const RadialBarDef<V>& def = radialBar<V>();
    V& values = this->Values;
    if (!CTBStitch::IsValid() || values.AdjustIsPercent != 0 || std::fabs(values.AdjustPercent) > kTBZero ||
        std::fabs(values.AdjustDistance) > kTBZero)
        return false;
    if (def.underlayIndex != nullptr && values.*def.underlayIndex != 0)
        return false;
    return TBEditValuesCleared(def.edits, E, values, false);
}

template <class V, int G, int L, int E, int C> void CTBStitch_RadialOf<V, G, L, E, C>::OnUnitSelEndOk(UINT)
{
    const RadialBarDef<V>& def = radialBar<V>();
    int percent = this->Values.AdjustIsPercent;
    UnitComboSelEndOk(&m_combos[def.unitCombo], &m_edits[def.unitEdit], &this->Values.AdjustPercent,
                      &this->Values.AdjustDistance, &percent, kUnitId);
    this->Values.AdjustIsPercent = (BYTE)percent;
}

template <class V, int G, int L, int E, int C>
void CTBStitch_RadialOf<V, G, L, E, C>::OnUnderlaySelEndOk(UINT)
{
    const RadialBarDef<V>& def = radialBar<V>();
    if (def.underlayCombo < 0)
        return;
    CBitmapComboBox* combo = &m_combos[def.underlayCombo];
    CTBStitch::ShowPictureIndex(combo, def.underlayFirst, combo->GetCurSel());
}

template class CTBStitch_RadialOf<CTBValues_Radial_Line, 5, 9, 9, 2>;
template class CTBStitch_RadialOf<CTBValues_Radial_2Lines, 6, 9, 9, 2>;
template class CTBStitch_RadialOf<CTBValues_Radial_BleedsFill, 4, 7, 8, 1>;
template class CTBStitch_RadialOf<CTBValues_Radial_BleedsSatin, 3, 5, 6, 1>;
template class CTBStitch_RadialOf<CTBValues_Radial_PatternFill, 4, 7, 6, 2>;

BEGIN_MESSAGE_MAP(CTBStitch_Radial_Line, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16535, 16543, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_2Lines, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16535, 16543, OnUnderlaySelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_BleedsFill, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_BleedsSatin, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTBStitch_Radial_PatternFill, CTBStitch_Radial)
ON_CONTROL_RANGE(CBN_SELENDOK, 16500, 16501, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, 16552, 16553, OnUnderlaySelEndOk)
END_MESSAGE_MAP()
