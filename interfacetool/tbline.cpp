// The line-group parameter bars.
#include "interfacetool/tbline.h"

#include "interfacetool/tbbind.h"

namespace
{
// How a line bar is made of its tables.
template <class V> struct LineBarDef {
    const TBGroupDef* groups;
    const TBEditDef<V>* edits;
    const TBOptionDef<V>* options;
    int optionCount;
    int optionButtons; // the option bar's button count the options need, 0 any
    bool tips;         // the bar's own tool tips outside the main frame
};

template <class V> const LineBarDef<V>& lineBar();

template <> const LineBarDef<CTBValues_Line_Walk>& lineBar<CTBValues_Line_Walk>()
{
    using W = CTBValues_Line_Walk;
    static const TBGroupDef groups[] = {
        {59, {{1, 16521, 181}, {2, 16522}}},
    };
    static const TBEditDef<W> edits[] = {
        {17, kTBDecimal, &W::StitchLength, nullptr},
    };
    static const TBOptionDef<W> options[] = {{17224, &W::Corner, nullptr, 1},
                                             {17225, &W::Corner, nullptr, 0}};
    static const LineBarDef<W> def = {groups, edits, options, 2, 3, true};
    return def;
}

// The double and the bean line.
template <class V> const LineBarDef<V>& patternLineBar()
{
    static const TBGroupDef groups[] = {
        {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
        {59, {{1, 16507, 17700}, {2, 16508}}},
    };
    static const TBEditDef<V> edits[] = {
        {17, kTBDecimal, &V::StitchLength, nullptr},
        {16, kTBDecimal, &V::Width, nullptr},
        {23, kTBWhole, nullptr, &V::Ratio},
    };
    static const TBOptionDef<V> options[] = {{17224, &V::Corner, nullptr, 1},
                                             {17225, &V::Corner, nullptr, 0}};
    static const LineBarDef<V> def = {groups, edits, options, 2, 0, false};
    return def;
}

template <> const LineBarDef<CTBValues_Line_Double>& lineBar<CTBValues_Line_Double>()
{
    return patternLineBar<CTBValues_Line_Double>();
}

template <> const LineBarDef<CTBValues_Line_Bean>& lineBar<CTBValues_Line_Bean>()
{
    return patternLineBar<CTBValues_Line_Bean>();
}

template <> const LineBarDef<CTBValues_Line_EType>& lineBar<CTBValues_Line_EType>()
{
    using T = CTBValues_Line_EType;
    static const TBGroupDef groups[] = {
        {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
        {59, {{1, 16529, 189}, {2, 16530}, {1, 16507, 17700}, {2, 16508}}},
    };
    static const TBEditDef<T> edits[] = {
        {17, kTBDecimal, &T::StitchLength, nullptr},
        {16, kTBDecimal, &T::Width, nullptr},
        {24, kTBDecimal, &T::EWidth, nullptr},
        {23, kTBWhole, nullptr, &T::Ratio},
    };
    static const TBOptionDef<T> options[] = {
        {17226, &T::Side, nullptr, 1},
        {17227, &T::Side, nullptr, 0},
        {17228, &T::EvenSpacing, nullptr, 1},
        {17229, &T::EvenSpacing, nullptr, 0},
    };
    static const LineBarDef<T> def = {groups, edits, options, 4, 0, false};
    return def;
}
} // namespace

template <class V, int G, int L, int E> int CTBStitch_LineOf<V, G, L, E>::CreateControls()
{
    const LineBarDef<V>& def = lineBar<V>();
    if (!TBCreateGroups(this, def.groups, G, m_covers, m_labels, m_edits, NULL))
        return 0;
    TBSetRangeKinds(m_edits, def.edits, E);
    if (def.tips)
        this->InstallToolTips();
    return 1;
}

template <class V, int G, int L, int E> int CTBStitch_LineOf<V, G, L, E>::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    const LineBarDef<V>& def = lineBar<V>();
    if (save)
        TBReadOptions(this->m_pOptionBar, def.optionButtons, def.options, def.optionCount, this->Values);
    TBExchangeEdits(m_edits, def.edits, E, this->Values, save);
    return 1;
}

template <class V, int G, int L, int E> void CTBStitch_LineOf<V, G, L, E>::ResetValues()
{
    TBEditValuesCleared(lineBar<V>().edits, E, this->Values, true);
}

template <class V, int G, int L, int E> bool CTBStitch_LineOf<V, G, L, E>::IsValid()
{
    return CTBStitch::IsValid() && TBEditValuesCleared(lineBar<V>().edits, E, this->Values, false);
}

template class CTBStitch_LineOf<CTBValues_Line_Walk, 1, 1, 1>;
template class CTBStitch_LineOf<CTBValues_Line_Double, 2, 3, 3>;
template class CTBStitch_LineOf<CTBValues_Line_Bean, 2, 3, 3>;
template class CTBStitch_LineOf<CTBValues_Line_EType, 2, 4, 4>;
